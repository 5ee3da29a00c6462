#pragma once

#include <memory>

namespace zamo {

struct AppServices;
class frmMain;
struct HomeScreenPorts;
struct MainContext;
class Screen;

// The Home screen's ports over the run's context; raises "Object variable not set" for one the run
// has not made.
HomeScreenPorts homeScreenPortsOf(AppServices& services);

// The Home screen over the run's context, for frmMain::setScreen.
std::unique_ptr<Screen> makeHomeScreen(MainContext& context, AppServices& services);

// The Home screen's part of the main window: its screen in place of the placeholder page (before
// the window loads), which registers the Home routines and its print entry.
void registerHomeScreen(AppServices& services, frmMain& window);

} // namespace zamo
