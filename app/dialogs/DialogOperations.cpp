#include "DialogOperations.h"

#include "AutoVerification.h"
#include "DialogBoxMgr.h"

#include "core/AppServices.h"
#include "mainwindow/frmMain.h"

#include "zamcore/CVerifyMgr.h"

namespace zamo {

void registerDialogOperations(AppServices& services, frmMain& window)
{
    AppServices& s = services;
    s.unloadAllDialogs = [&s] { UnloadAllDialogs(s); };

    Operations& ops = window.operations();
    ops.add(op::ShowHelp, [&s] { ShowHelp(s); });
    ops.add(op::RunVerificationIfDue, [&s](bool force) { RunVerificationIfDue(s, force); });
    // The automatic run's branch of the verification command; the manual branch, with its set-up
    // window, belongs to the Programming screen and is registered there over this one.
    ops.add(op::StartVerification, [&s] {
        if (s.verifyMgr && s.verifyMgr->RunningAuto())
            startAutomaticVerification(s);
    });
}

} // namespace zamo
