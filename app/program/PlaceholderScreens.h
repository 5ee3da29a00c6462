#pragma once

// The screens of the main window whose parts are still to come, as pages of the screen switch's
// protocol with their open routines and their typed states; and the
// routines those parts will register, as placeholders that do nothing (or answer "none"), so that
// every routine the window can reach is registered. Each screen's part replaces its placeholder
// page and routines when it is wired in (app/program/ProgramWiring.cpp).

#include "mainwindow/PageScreen.h"

namespace zamo {

class Operations;
class frmMain;

// The pages plugged into the window (before its load).
void installPlaceholderScreens(frmMain& window);
// The routines of the parts still to come.
void registerPlaceholderRoutines(Operations& ops);

} // namespace zamo
