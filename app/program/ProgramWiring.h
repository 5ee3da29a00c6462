#pragma once

#include <QMainWindow>

#include <memory>

namespace zamo {

struct AppServices;
class frmMain;

// The services of the run the program's parts share, each made once here (start-up has made the
// shell's, the network and its verification manager before): the verification engine, the
// communication report, the dialog set, the print services, the link and the synchronization
// manager. A service already there (a test's fake) is kept.
void makeProgramServices(AppServices& services);

// The composition of the program: every part registers its routines and fills its seams of the run
// on the one main window. One line per part; a part still to come adds its own line here. The
// window's registry is strict afterwards: running a routine nobody registered raises.
void wireProgram(AppServices& services, frmMain& window);

// The start-up's main-window factory: makes frmMain on the network start-up has opened, makes it the
// run's main window (AppServices::window), makes the program's services, wires the program onto it,
// loads it and empties the back stack. Null when the load failed (its box was shown): the program
// ends.
std::unique_ptr<QMainWindow> createMainWindow(AppServices& services);

} // namespace zamo
