#pragma once

#include <memory>

namespace zamo {

struct AppServices;
class frmMain;
struct MainContext;
struct OverviewScreenPorts;
class Screen;

// The Overview screen's ports over the run's context; raises "Object variable not set" for one the
// run has not made (the open network among them).
OverviewScreenPorts overviewScreenPortsOf(AppServices& services);

// The Overview screen over the run's context, for frmMain::setScreen.
std::unique_ptr<Screen> makeOverviewScreen(MainContext& context, AppServices& services);

// The Overview screen's part of the main window: its screen in place of the placeholder page (before
// the window loads), with the tree of checked devices, the calendar, the report and their printout.
void registerOverviewScreen(AppServices& services, frmMain& window);

} // namespace zamo
