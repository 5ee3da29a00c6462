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
    // The automatic run's branch of the verification command, unless the Programming screen
    // registered the whole command (both branches) already.
    if (!ops.has(op::StartVerification)) {
        ops.add(op::StartVerification, [&s] {
            if (s.verifyMgr && s.verifyMgr->RunningAuto())
                startAutomaticVerification(s);
        });
    }
}

} // namespace zamo
