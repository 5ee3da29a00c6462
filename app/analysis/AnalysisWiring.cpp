#include "AnalysisWiring.h"

#include "AnalysisScreen.h"

#include "mainwindow/frmMain.h"

namespace zamo {

void registerAnalysisScreen(AppServices& services, frmMain& window)
{
    window.setScreen(makeAnalysisScreen(window.context(), services));
}

} // namespace zamo
