#pragma once

// The screens of the main window whose parts are still to come, as pages of the screen switch's
// protocol with their open routines and their typed states; and the
// routines those parts will register, as placeholders that do nothing (or answer "none"), so that
// every routine the window can reach is registered. Each screen's part replaces its placeholder
// page and routines when it is wired in (app/program/ProgramWiring.cpp).

#include "mainwindow/PageScreen.h"

namespace zamo {

class Operations;
class frmMain;

// The Programming screen's state: the device it shows (level 0 system, 1 site, 2 controller, 4 a
// controller's programs, and its ID).
struct ProgramState {
    int level = 0;
    qint32 id = 1;
    bool operator==(const ProgramState&) const = default;
};

class ProgramPage : public PageScreen<ProgramState> {
public:
    explicit ProgramPage(MainContext& context);
    void registerOperations(Operations& ops) override;
    void initializeScreen() override;

    // The Scheduling panel's values, set at the window's load: the time-format setting ("12 Hour",
    // "24 Hour" or "") for its start-time entry, which summary cell its input field edits (0 start
    // time, 2 cycle, 3 soak; 4 after the load) and a guard flag of its editor handlers.
    const QString& timeFormatSetting() const { return m_timeFormatSetting; }
    int SummaryEditKind() const { return m_SummaryEditKind; }
    void setSummaryEditKind(int kind) { m_SummaryEditKind = kind; }
    bool UnwantedFocus() const { return m_UnwantedFocus; }
    void setUnwantedFocus(bool v) { m_UnwantedFocus = v; }

private:
    QString m_timeFormatSetting;
    int m_SummaryEditKind = 0;
    bool m_UnwantedFocus = false;
};

// The Analysis screen's state (its items come with the screen).
struct AnalysisState {};

class AnalysisPage : public PageScreen<AnalysisState> {
public:
    explicit AnalysisPage(MainContext& context);
    void registerOperations(Operations& ops) override;
};

// The two pages plugged into the window (before its load).
void installPlaceholderScreens(frmMain& window);
// The routines of the parts still to come.
void registerPlaceholderRoutines(Operations& ops);

} // namespace zamo
