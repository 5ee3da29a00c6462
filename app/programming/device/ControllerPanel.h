#pragma once

// The controller's frames of the Hardware tab (fraHardwareControllerConfiguration and
// fraHardwareStationInfo, laid out by HardwarePanel): the controller's name, description, model,
// later-Vosk box, flow and unit, and the station list with one station's name, flow, unit and master
// valve. It shows what ControllerPresenter fills and forwards the user's edits to it.

#include "ControllerPresenter.h"

#include "ui/FillScope.h"

#include <QObject>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace zamo {

class MessageBoxes;
class MultiEntry;

namespace programming {

class HardwarePanel;

class ControllerPanel : public QObject, public ControllerView {
    Q_OBJECT
public:
    ControllerPanel(HardwarePanel& hardware, MessageBoxes& boxes);

    void setMgr(ControllerPresenter* mgr) { m_mgr = mgr; }
    // The Hardware tab at a controller: its frames filled by the presenter.
    void fillFrames(qint32 controllerID, bool admin);
    // Takes typing not yet committed in the station name (before a command, a click elsewhere).
    bool commitPending(QWidget* focused);

    // ControllerView
    void showController(const ControllerFill& fill) override;
    void setControllerFlow(double flow) override;
    void selectModel(zam::EnumControllerType model) override;
    void showStationList(const StationListFill& fill) override;
    void selectStationRow(int row) override;
    void showStationDetails(const StationDetailsFill& fill) override;
    void setStationFlow(double flow) override;
    void setStationName(const QString& name) override;
    void setStationRow(int row, const QString& text) override;
    void setMasterValve(bool checked) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControllerFrame();
    void buildStationFrame();
    void tabIntoSensorsLast();
    void buildHiddenCycleSoak(QGroupBox* frame);
    void guarded(const char* procedure, const std::function<void()>& fn);
    void commitStationName();

    HardwarePanel& m_hardware;
    MessageBoxes& m_boxes;
    ControllerPresenter* m_mgr = nullptr;
    ui::FillState m_fill;
    bool m_nameTyped = false;

    QComboBox* m_cmbControllerType = nullptr;
    QCheckBox* m_chkControllerVoskVersion = nullptr;
    QLineEdit* m_txtDeviceContName = nullptr;
    MultiEntry* m_meControllerFlow = nullptr;
    QComboBox* m_cmbControllerWaterFlowUnit = nullptr;
    QListWidget* m_lstStationList = nullptr;
    QLabel* m_lblStationNumberOfStations = nullptr;
    QLabel* m_lblStationNumber = nullptr;
    QLineEdit* m_txtStationName = nullptr;
    MultiEntry* m_meStationFlow = nullptr;
    QComboBox* m_cmbStationWaterFlowUnit = nullptr;
    QCheckBox* m_chkStationMasterValve = nullptr;
    QList<QWidget*> m_cycleSoak;
};

} // namespace programming
} // namespace zamo
