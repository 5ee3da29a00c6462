#include "HomeWiring.h"

#include "HomeScreen.h"

#include "mainwindow/frmMain.h"

namespace zamo {

void registerHomeScreen(AppServices& services, frmMain& window)
{
    window.setScreen(makeHomeScreen(window.context(), services));
}

} // namespace zamo
