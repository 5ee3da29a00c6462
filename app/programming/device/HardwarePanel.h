#pragma once

// The Hardware tab's widgets (fraHardwareConfiguration): the eleven sub-frames of the system, site
// and controller levels with their controls, shown as HardwarePresenter says and forwarding every edit to
// it. The controller's own frames (fraHardwareControllerConfiguration, fraHardwareStationInfo) are
// laid out here and filled by the controller panel through controllerFrame() and stationFrame().

#include "HardwarePresenter.h"

#include "ui/FillScope.h"

#include <QFrame>
#include <QHash>
#include <array>
#include <functional>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

namespace zamo {

class MessageBoxes;
class MultiEntry;
class ocxInputDevice;

namespace programming {

class ControllerPanel;

class HardwarePanel : public QFrame, public HardwareView {
    Q_OBJECT
public:
    HardwarePanel(MessageBoxes& boxes, QWidget* parent);

    // The presenter the controls forward to.
    void setMgr(HardwarePresenter* mgr) { m_mgr = mgr; }

    // Takes typing not yet committed in the field that has the focus, as leaving it would (before a
    // command, a tree click or a screen switch). False when no field of the panel had any.
    bool commitPending();

    // HardwareView
    void showLayout(const HardwareLayoutContent& layout) override;
    void showSystem(const SystemHardwareFill& fill) override;
    void showSite(const SiteHardwareFill& fill) override;
    void showControllerFrames(qint32 controllerID, bool admin) override;
    void showSensors(const SensorFill& fill) override;
    void showSensorRow(int input, const SensorRowFill& row) override;
    void setFieldText(TextField field, const QString& text) override;
    void setSiteFlow(double flow) override;
    void setSitePhone(bool labelEnabled, bool enabled, const QString& text) override;
    void setSyncStart(const QString& text) override;
    void setSyncPeriod(const QString& text) override;
    void setDaysToVerify(int days) override;
    void setTesting(bool testing) override;

    // The controller panel's two frames (empty until it fills them).
    QGroupBox* controllerFrame() const { return m_controllerFrame; }
    QGroupBox* stationFrame() const { return m_stationFrame; }
    // Makes an editor of the controller panel a member of the text-field family (its keys, leaving
    // and pending typing commit through HardwarePresenter).
    void addTextField(TextField field, QWidget* editor);
    // The panel that fills the controller's two frames and takes its own pending typing (the station
    // name) when one of its fields has the focus.
    void setControllerPanel(ControllerPanel* panel) { m_controllerPanel = panel; }

signals:
    // The sensor cover's button (a controller numbered 1): its site's sensors asked for. The receiver
    // reports its errors as the panel's controls do ("cmdGoToSensor_Click of Form frmMain").
    void sensorSetupAsked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QGroupBox* frame(const char* name, int left, int top, int width, int height, QWidget* parent = nullptr);
    QLabel* label(const char* name, QWidget* parent, bool wrap = false);
    void addNameRow(QGridLayout* layout, const char* labelName, TextField field, QWidget* frame);
    void buildSystemFrames();
    void buildSystemNameFrame();
    void buildProffFrame();
    void buildCommFrame();
    QGroupBox* portFrame(QGroupBox* comm, QVBoxLayout* commColumn, const char* name, const char* option,
                         const char* test, QButtonGroup*& group, QPushButton*& button);
    void buildPortFrames(QGroupBox* comm, QVBoxLayout* commColumn);
    void buildSyncRow(QGroupBox* comm, QVBoxLayout* commColumn);
    void buildVerificationFrame(QGroupBox* comm, QVBoxLayout* commColumn);
    void buildSiteFrames();
    void buildControllerFrames();
    void buildSensorFrames();
    QWidget* buildSensorRow(int i, QWidget* sensors);
    void connectSensor(int i);
    void buildSensorCover();
    void nameRepeatedControls();
    QString fieldText(TextField field) const;
    void guarded(const char* procedure, const std::function<void()>& fn);
    static void selectOption(QButtonGroup* group, int option);

    MessageBoxes& m_boxes;
    HardwarePresenter* m_mgr = nullptr;
    ControllerPanel* m_controllerPanel = nullptr;
    ui::FillState m_fill;

    QHash<QString, QGroupBox*> m_frames;
    std::map<TextField, QWidget*> m_fields;
    QHash<QObject*, TextField> m_fieldOf;

    // system
    QButtonGroup* m_murnPorts = nullptr;
    QButtonGroup* m_modemPorts = nullptr;
    QPushButton* m_cmdVerifyComPort = nullptr;
    QPushButton* m_cmdVerifyModemPort = nullptr;
    QGroupBox* m_fraMurn = nullptr;
    QGroupBox* m_fraModem = nullptr;
    ocxInputDevice* m_txtSystemSyncStartTime = nullptr;
    ocxInputDevice* m_txtSystemSyncPeriod = nullptr;
    QRadioButton* m_optVerify[2] = {};
    MultiEntry* m_meDaysToVerify = nullptr;
    // site
    MultiEntry* m_meLocationFlow = nullptr;
    QComboBox* m_cmbLocationWaterFlowUnit = nullptr;
    QComboBox* m_cmbLocationCommType = nullptr;
    QLabel* m_lblLocationPhoneNumber = nullptr;
    QLineEdit* m_txtLocationPhoneNumber = nullptr;
    // controller
    QGroupBox* m_controllerFrame = nullptr;
    QGroupBox* m_stationFrame = nullptr;
    // sensors
    struct SensorControls {
        QLabel* config = nullptr;
        QLabel* typeLabel = nullptr;
        QComboBox* type = nullptr;
        QLabel* responseLabel = nullptr;
        QComboBox* response = nullptr;
        QLabel* delayLabel = nullptr;
        ocxInputDevice* delay = nullptr;
        QLabel* periodLabel = nullptr;
        ocxInputDevice* period = nullptr;
    };
    std::array<SensorControls, 3> m_sensors;
    QLabel* m_lblSensorCoverNote = nullptr;
    QPushButton* m_cmdGoToSensor = nullptr;
};

} // namespace programming
} // namespace zamo
