/*
 * Switches the main window from one screen to another. openScreen checks first whether there is
 * anything to do and whether the network has stations, then hides the active screen and runs the
 * caller's show routine; the helpers supply the station check and the references a presenter works
 * with.
 */
#include "Screen.h"

#include "MenuMgr.h"

#include "core/AppServices.h"
#include "ui/WaitCursor.h"
#include "zamcore/Controllers.h"
#include "zamcore/cController.h"
#include "zamcore/cStation.h"
#include "zamcore/cSystem.h"

#include <QCoreApplication>

namespace zamo {

ScreenPorts screenPortsOf(MainContext& context)
{
    const AppServices& s = context.services;
    return {need(s.system, "ScreenPorts"), s.verifyMgr.get(), context.ops, need(s.notifier, "ScreenPorts")};
}

bool anyControllerHasStations(const zam::cSystem* system)
{
    // No open network counts as having no stations, so openScreen refuses instead of failing.
    if (!system) return false;
    auto controllers = system->Controllers();
    // Controllers are numbered from 1, so count itself is the last valid index.
    for (qint32 i = 1; i <= controllers->count(); ++i)
        if (controllers->Item(int(i))->Stations()->count() > 0) return true;
    return false;
}

bool openScreen(MainContext& context, const OpenRule& rule, const std::function<void()>& showRoutine)
{
    if (!rule.reopenWhenActive && context.screens.GetSBActiveScreen() == rule.screen) return false;
    if (rule.menusFirst) context.menus.SetMenusForScreen(rule.menuName);
    if (rule.refusalTitle != 0 && !anyControllerHasStations(context.services.system.get())) {
        // The screen shown stays, with the menus already switched.
        context.services.boxes->msgBox(context.services.T(614), MessageBoxes::OkOnly, MessageBoxes::Exclamation,
                                       context.services.T(rule.refusalTitle));
        return false;
    }
    ui::WaitCursor wait;
    const BusyScope busy(*context.services.busy, QStringLiteral("screen switch"));
    // Must come before showRoutine: the leaving screen's state is pushed under the active screen's
    // number, which showing the next one overwrites.
    context.screens.HideSBActiveScreen();
    // The hidden frame is painted away; no user input is taken in the middle of the switch.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    showRoutine();
    if (!rule.menusFirst) context.menus.SetMenusForScreen(rule.menuName);
    return true;
}

} // namespace zamo
