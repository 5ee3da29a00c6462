/*
 * Binds the verification runs to the program's services and registers them as operations. The
 * ports mostly hold references into the services, so the services must outlive the runs, and a
 * network opened later is the one verified. The operations share one set of runs, so the results
 * window a run leaves is the one reopened later.
 */
#include "VerificationWiring.h"

#include "VerificationWindows.h"
#include "frmVerifyList.h"

#include "core/AppServices.h"
#include "mainwindow/Operations.h"
#include "mainwindow/frmMain.h"
#include "reports/PrintMgr.h"
#include "ui/Modal.h"

#include "zamcore/CVerifyMgr.h"

namespace zamo {

verification::VerificationRunnerPorts verificationRunnerPortsOf(AppServices& services)
{
    AppServices& s = services;
    // The busy state and the verification settings are dereferenced here, so both must exist
    // before the ports are made; the other slots may still be empty.
    return {s.system, s.verFunctions, s.verifyMgr, s.texts, s.boxes, s.clock, *s.busy, s.window, *s.verification};
}

VerificationWindowsPorts verificationWindowsPortsOf(AppServices& services)
{
    AppServices& s = services;
    auto modal = std::make_shared<ui::ServicesModal>(s);
    // One object serves as both modal runner and window owner.
    return {verificationRunnerPortsOf(s), s.longWork, s.dialogs, modal, modal, std::make_shared<PrintingOfRun>(s)};
}

void registerVerificationScreens(AppServices& services, frmMain& window)
{
    // The runs bind their runner to the long work as they are built, so that service must be set
    // by now.
    registerVerificationRoutines(services, window.operations(),
                                 std::make_shared<VerificationRuns>(verificationWindowsPortsOf(services)));
}

void registerVerificationRoutines(AppServices& services, Operations& ops, const std::shared_ptr<VerificationRuns>& runs)
{
    // A fresh dialog for every Verify: true when the user confirmed, with the start and day count.
    ops.add(op::ShowVerifyForm, [&services](zam::DateTime& start, int& days) {
        // Declared before the dialog, which uses it, so that it is destroyed after it.
        ui::ServicesModal modal(services);
        frmVerifyList dialog({need(services.texts, "frmVerifyList"), need(services.boxes, "frmVerifyList"),
                              services.clock.get(), services.verifyMgr.get(), modal},
                             dialogOwnerOf(services));
        dialog.ShowVerifyForm(services.system);
        // On Cancel the caller's start and day count stay untouched.
        if (dialog.Cancelled()) return false;
        start = dialog.StartDate();
        days = dialog.DaysToVerify();
        return true;
    });
    ops.add(op::RunVerification,
            [&services, runs](zam::DateTime start, int days) { runs->runner.verify(services.system, start, days); });
    ops.add(op::ClearVerificationData, [runs] { runs->runner.clearForAutomaticRun(); });
    ops.add(op::RunVerificationIfDue, [runs](bool force) { runs->runner.runIfDue(force); });
    // The automatic run's branch of the verification command, unless the Programming screen
    // registered the whole command (both branches) already.
    if (!ops.has(op::StartVerification)) {
        ops.add(op::StartVerification, [&services, runs] {
            // Without a manager, or when it is not running automatically, the command does nothing
            // here.
            if (services.verifyMgr && services.verifyMgr->RunningAuto()) runs->runner.startAutomatic();
        });
    }
    ops.add(op::HasVerResults, [runs] { return runs->windows.lastResults() != nullptr; });
    ops.add(op::ShowVerResults, [runs] { runs->windows.showLastResults(); });
}

} // namespace zamo
