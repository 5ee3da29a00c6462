#pragma once

#include <memory>

namespace zamo {

struct AnalysisScreenPorts;
struct AppServices;
class frmMain;
struct MainContext;
class Screen;

// The Analysis screen's ports over the run's context; raises "Object variable not set" for one the
// run has not made (the open network among them).
AnalysisScreenPorts analysisScreenPortsOf(AppServices& services);

// The Analysis screen over the run's context, for frmMain::setScreen.
std::unique_ptr<Screen> makeAnalysisScreen(MainContext& context, AppServices& services);

// The Analysis screen's part of the main window: its screen in place of the placeholder page (before
// the window loads), with the chart of the chosen period, its export and its printout.
void registerAnalysisScreen(AppServices& services, frmMain& window);

} // namespace zamo
