#pragma once

#include "PrintOptionsDialog.h"

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;

namespace zamo {

// The Overview screen's print options: the kinds of items of the irrigation summary and its period.
class frmPrintOverviewOptions : public PrintOptionsDialog, private PrintOptionsView<PrintOverviewOptionsState> {
    Q_OBJECT
public:
    explicit frmPrintOverviewOptions(const PrintOptionsPorts& ports, QWidget* parent = nullptr);

    bool WateringEvents() const { return m_state.WateringEvents(); }
    bool NonWaterWins() const { return m_state.NonWaterWins(); }
    bool Alarms() const { return m_state.Alarms(); }
    bool notes() const { return m_state.notes(); }
    zam::DateTime StartDate() const { return m_state.StartDate(); }
    void setStartDate(zam::DateTime date);
    zam::DateTime EndDate() const { return m_state.EndDate(); }
    void setEndDate(zam::DateTime date);
    const PrintOverviewOptionsState& state() const { return m_state; }

    QGroupBox* fraInformation = nullptr;
    QCheckBox* chkWateringEvent = nullptr;
    QCheckBox* chkNonWWs = nullptr;
    QCheckBox* chkAlarm = nullptr;
    QCheckBox* chkNote = nullptr;
    QGroupBox* fraDates = nullptr;
    QLabel* lblStartDate = nullptr;
    QDateEdit* dtpStartDate = nullptr;
    QLabel* lblEndDate = nullptr;
    QDateEdit* dtpEndDate = nullptr;

protected:
    void applyTexts() override;
    bool takeTyped() override;
    void showChoices(const PrintOverviewOptionsState& choices) override;

private:
    PrintOverviewOptionsState m_state;
};

// Assigns the period, shows the Overview print options over the main window; true when the user
// chose to print.
bool ShowPrintOverviewOptions(frmPrintOverviewOptions& dialog, zam::DateTime startDate, zam::DateTime endDate);

} // namespace zamo
