#pragma once

// The Hardware tab's presenter: it lays the tab out for the level shown, fills the system, site or
// controller panel with the sensors, and takes every edit of them into the model. It reaches the
// widgets through HardwareView, the network, the port tests' routines and the notifier through its
// ports, and the settings and boxes through its Seams; tests drive it with fakes of the view and seams.

#include "HardwareContent.h"
#include "programming/ProgramContent.h"
#include "ui/FillScope.h"
#include "zamcore/ModelFwd.h"

#include <functional>

namespace zamo {

class BusyState;
class MessageBoxes;
class TextProvider;

namespace programming {

// What the presenter asks of the Hardware tab's widgets.
class HardwareView {
public:
    virtual ~HardwareView() = default;
    // Hides every sub-frame, then shows the level's with their captions and fixed lists.
    virtual void showLayout(const HardwareLayoutContent& layout) = 0;
    virtual void showSystem(const SystemHardwareFill& fill) = 0;
    virtual void showSite(const SiteHardwareFill& fill) = 0;
    // The controller's own frames (name, model, flow, stations), shown for that controller by the
    // controller panel before its sensors.
    virtual void showControllerFrames(qint32 controllerID, bool admin) = 0;
    // Shows the sensor frame, or the cover frame instead.
    virtual void showSensors(const SensorFill& fill) = 0;
    virtual void showSensorRow(int input, const SensorRowFill& row) = 0;
    // A text put back into its field (cut to its length).
    virtual void setFieldText(TextField field, const QString& text) = 0;
    // The site's flow entry: the entry raises its change event, as for a value the user typed.
    virtual void setSiteFlow(double flow) = 0;
    virtual void setSitePhone(bool labelEnabled, bool enabled, const QString& text) = 0;
    virtual void setSyncStart(const QString& text) = 0;
    virtual void setSyncPeriod(const QString& text) = 0;
    // The days-to-verify entry: its change event follows.
    virtual void setDaysToVerify(int days) = 0;
    // A port test runs: both Test buttons off and the hourglass, or both back.
    virtual void setTesting(bool testing) = 0;
};

class HardwarePresenter {
public:
    // The automatic verification settings are read and stored through PresenterSeams::verification.
    using Seams = PresenterSeams;

    // The routines it runs: the port tests with their own outcome boxes (TestMurnPort,
    // TestModemPort) and RefreshModemPort, the synchronization's copy of the modem port.
    HardwarePresenter(ScreenPorts ports, Seams seams, HardwareView& view);

    // The days to verify as the setting holds them, from the panel's making on (its entry starts at
    // 0, which it would show until the system's first fill).
    void ShowDaysToVerifySetting();

    // The tab shown for a device: the layout of its level, then its panel's fill.
    void LayoutHardwareTab(DeviceRef device);
    void FillHardwareTab(DeviceRef device);

    // True while the site or controller panel holds the shown device's values: the flow entries'
    // and the sensor lists' change events are the user's only then.
    bool HardwarePanelReady() const { return m_ready; }
    // Holds HardwarePanelReady off for a write into a control whose change event must not commit,
    // and gives it back as it was.
    class ReadyHold {
    public:
        explicit ReadyHold(HardwarePresenter& mgr) : m_mgr(mgr), m_kept(mgr.m_ready) { mgr.m_ready = false; }
        ~ReadyHold() { m_mgr.m_ready = m_kept; }
        ReadyHold(const ReadyHold&) = delete;
        ReadyHold& operator=(const ReadyHold&) = delete;

    private:
        HardwarePresenter& m_mgr;
        bool m_kept;
    };

    // ---- the text fields: a key press (Enter commits), leaving the field, and the commit itself.
    void fieldKeyPress(TextField field, bool enter, const QString& text);
    void fieldLeft(TextField field, const QString& text);
    void commitField(TextField field, const QString& text);
    TextFieldGate& gate() { return m_gate; }

    // ---- system panel
    void ChangeMurnPort(int option);
    void ChangeModemPort(int option);
    void StepSyncStartTime(int direction);
    void StepSyncPeriod(int direction);
    void TestMurnPort();
    void TestModemPort();
    void ChangeVerify(bool on);
    void DaysToVerifyChanged(double value);

    // ---- site panel
    void EditSiteFlow(double value);
    void ChangeSiteFlowUnit(int index);
    void ChangeSiteCommType(const QString& chosenText);
    void EditSitePhoneNumber(const QString& text);

    // ---- sensors
    void EditSensorType(int input, int typeIndex);
    void EditSensorResponse(int input, int responseIndex);
    void StepSensorTriggerDelay(int step, int input);
    void StepSensorShutdownTime(int step, int input);
    // The controller whose inputs the frame shows (0: none).
    qint32 sensorControllerID() const { return m_sensors.controllerID; }
    const SensorFill& sensors() const { return m_sensors; }

    DeviceRef shownDevice() const { return {m_level, m_deviceID}; }

private:
    zam::cSite* shownSite() const;
    zam::cController* shownController() const;
    void FillSystemHardware();
    void FillSiteHardware();
    void FillControllerHardware();
    void DisplaySensorSettings();
    zam::cController* sensorController() const;
    // The controller whose sensor input (0 to 2) an edit may change: none for another input, without
    // a controller, or for a user who is no administrator (told so in a box).
    zam::cController* editedSensorController(int input) const;
    void sensorEdited();
    void markChanged(bool watering);
    void runPortTest(const QString& procedure, const std::function<void()>& test);

    ScreenPorts m_ports;
    Seams m_seams;
    HardwareView& m_view;
    TextFieldGate m_gate;
    SensorFill m_sensors;
    Level m_level = Level::System;
    qint32 m_deviceID = 0;
    bool m_ready = false;
    ui::FillState m_fill;
    int m_syncPeriod = 0;
};

} // namespace programming
} // namespace zamo
