#pragma once

#include "PrintOptionsDialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;

namespace zamo {

// The Programming screen's print options: what to print and for which site and controller. The
// program's Print on the Programming screen asks nothing, so nothing shows this dialog yet; its
// lists are filled by its caller.
class frmPrintProgramOptions : public PrintOptionsDialog {
    Q_OBJECT
public:
    explicit frmPrintProgramOptions(AppServices& services, QWidget* parent = nullptr);

    bool SystemOnly() const { return m_state.SystemOnly(); }
    void setSystemOnly(bool on);
    void ClearLocationList();
    void ClearControllerList();
    void AddItemToLocationList(const QString& text);
    void AddItemToControllerList(const QString& text);
    int SelectedLocation() const { return m_state.SelectedLocation(); }
    void setSelectedLocation(int index);
    int SelectedController() const { return m_state.SelectedController(); }
    void setSelectedController(int index);
    bool DeviceConfiguration() const { return m_state.DeviceConfiguration(); }
    bool DevicePrograms() const { return m_state.DevicePrograms(); }
    PrintProgramOptionsState& state() { return m_state; }

    QGroupBox* fraInformation = nullptr;
    QCheckBox* chkDeviceConfiguration = nullptr;
    QCheckBox* chkDevicePrograms = nullptr;
    QCheckBox* chkOffDates = nullptr;
    QCheckBox* chkSystemOnly = nullptr;
    QGroupBox* fraDevices = nullptr;
    QComboBox* cmbLocationSelection = nullptr;
    QComboBox* cmbControllerSelection = nullptr;

protected:
    void applyTexts() override;
    void showState() override;

private:
    PrintProgramOptionsState m_state;
};

} // namespace zamo
