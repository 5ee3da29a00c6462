#include "DialogOperations.h"

#include "DialogBoxMgr.h"

#include "core/AppServices.h"
#include "mainwindow/frmMain.h"

namespace zamo {

void registerDialogOperations(AppServices& services, frmMain& window)
{
    AppServices& s = services;
    s.unloadAllDialogs = [&s] { UnloadAllDialogs(s); };

    Operations& ops = window.operations();
    ops.add(op::ShowHelp, [&s] { ShowHelp(s); });
}

} // namespace zamo
