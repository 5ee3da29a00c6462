/*
 * Builds the Overview screen from the run's services and puts it into the main window. The ports
 * are gathered before the screen is made, so an error raised there leaves the window's current
 * screen in place.
 */
#include "OverviewWiring.h"

#include "OverviewScreen.h"

#include "core/AppServices.h"
#include "dialogs/DialogBoxMgr.h"
#include "mainwindow/frmMain.h"
#include "reports/PrintMgr.h"
#include "ui/Modal.h"

namespace zamo {

OverviewScreenPorts overviewScreenPortsOf(AppServices& services)
{
    AppServices& s = services;
    // Texts and boxes go through need; the clock, printing and dialogs are passed on as the
    // services hold them.
    return {predictionPortsOf(s, "OverMgr"),
            need(s.texts, "OverviewScreen"),
            need(s.boxes, "OverviewScreen"),
            s.clock,
            s.printing,
            s.dialogs,
            std::make_shared<ui::ServicesModal>(s),
            std::make_shared<PrintOptionsOfRun>(s)};
}

std::unique_ptr<Screen> makeOverviewScreen(MainContext& context, AppServices& services)
{
    return std::make_unique<OverviewScreen>(context, overviewScreenPortsOf(services));
}

void registerOverviewScreen(AppServices& services, frmMain& window)
{
    window.setScreen(makeOverviewScreen(window.context(), services));
}

} // namespace zamo
