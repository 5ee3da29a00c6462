#pragma once

namespace zamo {

struct AppServices;
class frmMain;

// The Overview screen's part of the main window: its screen in place of the placeholder page (before
// the window loads), with the tree of checked devices, the calendar, the report and their printout.
void registerOverviewScreen(AppServices& services, frmMain& window);

} // namespace zamo
