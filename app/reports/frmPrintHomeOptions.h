#pragma once

#include "PrintOptionsDialog.h"

class QCheckBox;
class QGroupBox;

namespace zamo {

// The Home screen's print options: the system tree and the system information.
class frmPrintHomeOptions : public PrintOptionsDialog, private PrintOptionsView<PrintHomeOptionsState> {
    Q_OBJECT
public:
    explicit frmPrintHomeOptions(const PrintOptionsPorts& ports, QWidget* parent = nullptr);

    bool SystemInformation() const { return m_state.SystemInformation(); }
    bool SystemTree() const { return m_state.SystemTree(); }
    const PrintHomeOptionsState& state() const { return m_state; }

    QGroupBox* fraInformation = nullptr;
    QCheckBox* chkSystemTree = nullptr;
    QCheckBox* chkSystemInformation = nullptr;

protected:
    void applyTexts() override;
    void showChoices(const PrintHomeOptionsState& choices) override;

private:
    PrintHomeOptionsState m_state;
};

// Shows the Home print options over the main window; true when the user chose to print.
bool ShowPrintHomeOptions(frmPrintHomeOptions& dialog);

} // namespace zamo
