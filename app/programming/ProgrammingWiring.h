#pragma once

#include <memory>

namespace zamo {

struct AppServices;
class frmMain;
struct MainContext;
struct ProgrammingScreenPorts;
class Screen;

// The Programming screen's ports over the run's context: its slots, each read at its use (one the run
// has not filled raises there).
ProgrammingScreenPorts programmingScreenPortsOf(AppServices& services);

// The Programming screen over the run's context, for frmMain::setScreen.
std::unique_ptr<Screen> makeProgrammingScreen(MainContext& context, AppServices& services);

// The Programming screen plugged into the main window, with its routines (GoToProgram, the Hardware
// tab, the tree's selection, the sensor question, the commit of pending typing).
void registerProgrammingScreen(AppServices& services, frmMain& window);

} // namespace zamo
