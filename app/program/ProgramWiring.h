#pragma once

#include "shell/MainModule.h"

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

// The main window made before it is loaded: frmMain as the run's main window (AppServices::window),
// the program's services, and the program wired onto it. What is made keeps the run's network object
// and its verification manager, never anything read from them: where start-up reads the file ahead,
// it makes the window while the file is read into another object, whose content the run's object
// then takes. The window owns no dialog until it shows.
std::unique_ptr<frmMain> makeMainWindow(AppServices& services);

// Loads a window makeMainWindow made, on the network start-up has opened, and empties the back
// stack. False when the load failed (its box was shown): the program ends.
bool loadMainWindow(AppServices& services, frmMain& window);

// The start-up's main-window factory in one step: makeMainWindow and loadMainWindow. Null when the
// load failed.
std::unique_ptr<QMainWindow> createMainWindow(AppServices& services);

// The start-up's two steps of the same (StartOptions::mainWindowSteps): makeMainWindow while the
// network is read, loadMainWindow once it is open.
MainWindowSteps programWindowSteps();

} // namespace zamo
