#pragma once

#include "PrintOptionsDialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;

namespace zamo {

// The Programming screen's print options: what to print and for which site and controller. The
// program's Print on the Programming screen asks nothing, so nothing shows this dialog yet; its
// lists are filled by its caller.
class frmPrintProgramOptions : public PrintOptionsDialog, private PrintOptionsView<PrintProgramOptionsState> {
    Q_OBJECT
public:
    explicit frmPrintProgramOptions(const PrintOptionsPorts& ports, QWidget* parent = nullptr);

    bool SystemOnly() const { return m_state.SystemOnly(); }
    void setSystemOnly(bool on) { m_state.setSystemOnly(on); }
    void ClearLocationList() { m_state.ClearLocationList(); }
    void ClearControllerList() { m_state.ClearControllerList(); }
    void AddItemToLocationList(const QString& text) { m_state.AddItemToLocationList(text); }
    void AddItemToControllerList(const QString& text) { m_state.AddItemToControllerList(text); }
    int SelectedLocation() const { return m_state.SelectedLocation(); }
    void setSelectedLocation(int index) { m_state.setSelectedLocation(index); }
    int SelectedController() const { return m_state.SelectedController(); }
    void setSelectedController(int index) { m_state.setSelectedController(index); }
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
    void showChoices(const PrintProgramOptionsState& choices) override;

private:
    PrintProgramOptionsState m_state;
};

} // namespace zamo
