#include "DialogOperations.h"

#include "AutoVerification.h"
#include "DialogBoxMgr.h"

#include "core/AppServices.h"
#include "mainwindow/frmMain.h"

#include "zamcore/CVerifyMgr.h"

#include <QPointer>

namespace zamo {

void registerDialogOperations(AppServices& services, frmMain& window)
{
    AppServices& s = services;
    s.mainWindow = &window;
    // The window may go before the services (a test, the end of the run): then no dialog has an owner.
    QObject::connect(&window, &QObject::destroyed, [&s, w = &window] {
        if (s.mainWindow == w)
            s.mainWindow = nullptr;
    });
    const QPointer<frmMain> guard(&window);
    s.setAppStatus = [guard](int state) {
        if (guard)
            guard->setAppStatus(state);
    };
    s.showAppStatusText = [guard](const QString& text) {
        if (guard)
            guard->ShowAppStatusText(text);
    };
    s.mainWindowVisible = [guard] { return guard && guard->isVisible(); };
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
