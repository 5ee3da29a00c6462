#pragma once

namespace zamo {

struct AppServices;
class frmMain;

// The Home screen's part of the main window: its screen in place of the placeholder page (before
// the window loads), which registers the Home routines and its print entry.
void registerHomeScreen(AppServices& services, frmMain& window);

} // namespace zamo
