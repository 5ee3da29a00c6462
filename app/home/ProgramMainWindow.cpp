/*
 * Builds and loads the main window, then joins printing and the status window to it. The Home
 * screen, database opener and exit handler are in place before load runs, and the print routing
 * follows once load has succeeded.
 */
#include "ProgramMainWindow.h"

#include "HomeScreen.h"

#include "core/AppServices.h"
#include "core/SettingsMgr.h"
#include "dialogs/DialogBoxMgr.h"
#include "dialogs/frmStatusWindow.h"
#include "mainwindow/Operations.h"
#include "mainwindow/frmMain.h"
#include "reports/PrintMgr.h"
#include "shell/MainModule.h"

#include "zamplatform/ZamError.h"

namespace zamo {

std::unique_ptr<QMainWindow> makeProgramMainWindow(AppServices& services)
{
    auto window = std::make_unique<frmMain>(services);
    window->setScreen(makeHomeScreen(window->context(), services));
    // Start-up has opened the network already.
    window->setDatabaseOpener([](zam::cSystem&, const QString&) {});
    // The handlers below keep this plain pointer because ownership leaves through the return
    // value; moving the unique_ptr does not move the frmMain, so the address stays good for as
    // long as the window lives.
    frmMain* w = window.get();
    window->setExitHandler([&services, w] { return ExitFunction(services, w); });
    if (services.settingsMgr) window->toolbar().SetToolbarText(services.settingsMgr->GetToolbarText());
    // When the load fails, raise leaves the function and the unique_ptr destroys the window.
    if (!window->load()) zam::raise(-1, QStringLiteral("frmMain.Form_Load"), QStringLiteral("Database Not Found"));
    window->screens().InitializeSB();
    // Print and Print Setup through the print services; print dialogs open over the main window, and
    // print jobs run in the status window.
    if (!services.mainWindow) services.mainWindow = w;
    PrintServices& print = PrintMgr::services(services);
    print.dialogParent = w;
    print.statusWindow = [&services](const StatusWindowJob& job) {
        frmStatusWindow& status = dialogsOf(services).statusWindow();
        status.setJobBody(job.code, job.run);
        switch (job.code) {
        case frmStatusWindow::kPrintHome:
            status.PrintHomeStatusWindow();
            break;
        case frmStatusWindow::kPrintProgram:
            status.PrintProgramStatusWindow();
            break;
        case frmStatusWindow::kPrintOverview:
            status.PrintOverviewStatusWindow();
            break;
        case frmStatusWindow::kPrintAnalysis:
            status.PrintAnalysisStatusWindow();
            break;
        case frmStatusWindow::kPrintList:
            status.printListStatusWindow();
            break;
        // A code with no routine of its own runs the job directly.
        default:
            job.run();
            break;
        }
    };
    // The active screen is looked up at each print, not fixed here.
    window->operations().addVoid(op::DoPrint, [&services, w](const QVariantList&) {
        PrintMgr::DoPrint(services, w->screens().GetSBActiveScreen());
    });
    window->operations().addVoid(op::ShowPrintSetup,
                                 [&services](const QVariantList&) { PrintMgr::ShowPrintSetup(services); });
    return window;
}

} // namespace zamo
