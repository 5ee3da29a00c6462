#pragma once

namespace zamo {

struct AppServices;
class frmMain;

// The Programming screen plugged into the main window, with its routines (GoToProgram, the Hardware
// tab, the tree's selection, the sensor question, the commit of pending typing).
void registerProgrammingScreen(AppServices& services, frmMain& window);

} // namespace zamo
