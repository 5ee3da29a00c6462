#include "ProgrammingWiring.h"

#include "ProgrammingScreen.h"

#include "mainwindow/frmMain.h"

namespace zamo {

void registerProgrammingScreen(AppServices& services, frmMain& window)
{
    window.setScreen(makeProgrammingScreen(window.context(), services));
}

} // namespace zamo
