/*
 * Assembles the Programming screen from the run's services. Registration asks for a screen over
 * the window's context, which in turn gathers the ports, so the services reach the screen only
 * through that bundle.
 */
#include "ProgrammingWiring.h"

#include "ProgrammingScreen.h"

#include "core/AppServices.h"
#include "core/HelpMgr.h"
#include "dialogs/DialogOperations.h"
#include "mainwindow/frmMain.h"

namespace zamo {

ProgrammingScreenPorts programmingScreenPortsOf(AppServices& services)
{
    AppServices& s = services;
    // The values are matched by position, so their order must follow ProgrammingScreenPorts.
    return {dialogPortsOf(s),
            s.dialogs,
            s.verFunctions,
            s.verifyMgr,
            *s.busy,
            s.clock,
            s.settingsMgr,
            s.hasPrivilege,
            *s.verification,
            s.printing,
            std::make_shared<HelpOfRun>(s)};
}

std::unique_ptr<Screen> makeProgrammingScreen(MainContext& context, AppServices& services)
{
    return std::make_unique<ProgrammingScreen>(context, programmingScreenPortsOf(services));
}

void registerProgrammingScreen(AppServices& services, frmMain& window)
{
    window.setScreen(makeProgrammingScreen(window.context(), services));
}

} // namespace zamo
