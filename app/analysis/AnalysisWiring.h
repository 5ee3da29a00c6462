#pragma once

namespace zamo {

struct AppServices;
class frmMain;

// The Analysis screen's part of the main window: its screen in place of the placeholder page (before
// the window loads), with the chart of the chosen period, its export and its printout.
void registerAnalysisScreen(AppServices& services, frmMain& window);

} // namespace zamo
