#pragma once

// The screens of the main window whose parts are still to come (Overview, Analysis), as pages of the
// screen switch's protocol with their open routines, their typed states and the Overview's display
// flags; and the routines those parts will register, as placeholders that do nothing (or answer
// "none"), so that every routine the window can reach is registered. Each screen's part replaces its
// placeholder page and routines when it is wired in (app/program/ProgramWiring.cpp).

#include "mainwindow/PageScreen.h"

namespace zamo {

class Operations;
class frmMain;

// The Overview's state: view mode 0 month, 1 report, and the four display flags.
struct OverviewState {
    int viewMode = 0;
    bool alarms = true;
    bool watering = true;
    bool notes = true;
    bool nonWW = true;
    bool operator==(const OverviewState&) const = default;
};

class OverviewPage : public PageScreen<OverviewState> {
public:
    explicit OverviewPage(MainContext& context);
    void registerOperations(Operations& ops) override;

protected:
    void buildScreen() override;

private:
    void setViewMode(int mode);
    void toggle(bool OverviewState::*flag, const QString& button, int viewIndex);
    void refreshToolbar();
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
