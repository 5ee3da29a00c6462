#pragma once

#include <QMainWindow>

#include <memory>

namespace zamo {

struct AppServices;
class frmMain;

// The composition of the program: every part registers its routines and fills its seams of the run
// on the one main window. One line per part; a part still to come adds its own line here.
void wireProgram(AppServices& services, frmMain& window);

// The start-up's main-window factory: makes frmMain on the network start-up has opened, wires the
// program onto it, loads it and empties the back stack. Null when the load failed (its box was
// shown): the program ends.
std::unique_ptr<QMainWindow> createMainWindow(AppServices& services);

} // namespace zamo
