#include "OverviewWiring.h"

#include "OverviewScreen.h"

#include "mainwindow/frmMain.h"

namespace zamo {

void registerOverviewScreen(AppServices& services, frmMain& window)
{
    window.setScreen(makeOverviewScreen(window.context(), services));
}

} // namespace zamo
