#include "ProgramWiring.h"

#include "core/AppServices.h"
#include "dialogs/DialogOperations.h"
#include "home/HomeWiring.h"
#include "mainwindow/frmMain.h"
#include "program/PlaceholderScreens.h"
#include "reports/PrintOperations.h"
#include "shell/ShellOperations.h"
#include "sync/SyncServices.h"
#include "syncui/SyncOperations.h"

namespace zamo {

void wireProgram(AppServices& services, frmMain& window)
{
    // The screens and routines of the parts still to come first: each part wired below replaces what
    // it provides.
    installPlaceholderScreens(window);
    registerPlaceholderRoutines(window.operations());
    // Screens first: the window loads them after the wiring.
    registerHomeScreen(services, window);
    registerDialogOperations(services, window);
    registerShellOperations(services, window);
    registerPrintOperations(services, window);
    startSyncServices(services);
    registerSyncOperations(services, window);
}

std::unique_ptr<QMainWindow> createMainWindow(AppServices& services)
{
    auto window = std::make_unique<frmMain>(services);
    // Start-up has opened the network already (and shown its box when it could not): the window's
    // load works on that model instead of reading the file a second time.
    if (services.system)
        window->setDatabaseOpener([](zam::cSystem&, const QString&) {});
    wireProgram(services, *window);
    if (!window->load())
        return nullptr;
    window->screens().InitializeSB();
    return window;
}

} // namespace zamo
