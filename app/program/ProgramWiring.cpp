#include "ProgramWiring.h"

#include "analysis/AnalysisWiring.h"
#include "core/AppServices.h"
#include "core/CommReport.h"
#include "dialogs/DialogBoxMgr.h"
#include "dialogs/DialogOperations.h"
#include "home/HomeWiring.h"
#include "link/QtLinkPort.h"
#include "mainwindow/frmMain.h"
#include "overview/OverviewWiring.h"
#include "programming/ProgrammingWiring.h"
#include "reports/PrintMgr.h"
#include "reports/PrintOperations.h"
#include "reports/ReportOperations.h"
#include "shell/ShellOperations.h"
#include "sync/SyncMgr.h"
#include "sync/SyncServices.h"
#include "syncui/SyncWiring.h"
#include "ui/AccessibleNames.h"
#include "ui/ScreenFit.h"
#include "verification/VerificationWiring.h"

#include "zamcore/cVerFunctions.h"

namespace zamo {

void makeProgramServices(AppServices& services)
{
    AppServices& s = services;
    if (!s.verFunctions) s.verFunctions = std::make_shared<zam::cVerFunctions>();
    if (!s.commReport) s.commReport = std::make_shared<CommReport>(s.clock);
    if (!s.dialogs) s.dialogs = std::make_shared<DialogSet>(dialogPortsOf(s));
    if (!s.printing) s.printing = std::make_shared<PrintServices>();
    // The serial port and its timer, the synchronization manager and its first link object.
    if (!s.linkControls) s.linkControls = createLinkControls(s.settings);
    if (!s.syncMgr) s.syncMgr = std::make_shared<SyncMgr>(syncMgrPortsOf(s));
    startSyncServices(s);
}

void wireProgram(AppServices& services, frmMain& window)
{
    // Screens first: the window loads them after the wiring. Each makes its page, a step of its own.
    for (const auto registerScreen : {registerHomeScreen, registerProgrammingScreen, registerOverviewScreen,
                                      registerVerificationScreens, registerAnalysisScreen}) {
        registerScreen(services, window);
        betweenBuildSteps();
    }
    registerDialogOperations(services, window);
    registerShellOperations(services, window);
    registerPrintOperations(services, window);
    registerReportOperations(services, window);
    registerSyncOperations(services, window);
    window.operations().setMissing(&Operations::raiseMissing);
}

std::unique_ptr<frmMain> makeMainWindow(AppServices& services)
{
    // Also where the window is made without the program's application object (tools, tests).
    ui::installAccessibleNames();
    ui::installScreenFit();
    auto window = std::make_unique<frmMain>(services);
    window->ownDialogsOnceShown();
    betweenBuildSteps();
    // Start-up opens the network itself (and shows its box when it cannot): the window's load works on
    // that model instead of reading the file a second time.
    if (services.system) window->setDatabaseOpener(std::make_unique<NetworkAlreadyOpen>());
    services.window = window.get();
    makeProgramServices(services);
    betweenBuildSteps();
    wireProgram(services, *window);
    // The settings' look of the toolbar is the wiring's to apply.
    window->measureToolbars();
    return window;
}

bool loadMainWindow(AppServices& services, frmMain& window)
{
    // The synchronization manager took the modem's port from the network when it was made, which may
    // have been before the network was read.
    if (services.syncMgr) services.syncMgr->RefreshModemPort();
    if (!window.load()) return false;
    window.screens().InitializeSB();
    return true;
}

std::unique_ptr<QMainWindow> createMainWindow(AppServices& services)
{
    auto window = makeMainWindow(services);
    if (!loadMainWindow(services, *window)) return nullptr;
    return window;
}

MainWindowSteps programWindowSteps()
{
    return {[](AppServices& services) -> std::unique_ptr<QMainWindow> { return makeMainWindow(services); },
            [](AppServices& services, QMainWindow& window) {
                // The window the first step made.
                return loadMainWindow(services, static_cast<frmMain&>(window));
            }};
}

} // namespace zamo
