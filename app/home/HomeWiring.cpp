/*
 * Joins the Home screen to the main window: registerHomeScreen has makeHomeScreen build the screen
 * over the ports gathered by homeScreenPortsOf, and hands the result to the window.
 */
#include "HomeWiring.h"

#include "HomeScreen.h"

#include "core/AppServices.h"
#include "mainwindow/frmMain.h"
#include "reports/PrintMgr.h"
#include "ui/Modal.h"

namespace zamo {

HomeScreenPorts homeScreenPortsOf(AppServices& services)
{
    AppServices& s = services;
    // PrintMgr is checked ahead of the list, which passes s.printing itself.
    need(s.printing, "PrintMgr");
    return {need(s.texts, "HomeScreen"),
            need(s.boxes, "HomeScreen"),
            *s.notifier,
            s.clock,
            s.printing,
            std::make_shared<ui::ServicesModal>(s),
            std::make_shared<PrintOptionsOfRun>(s)};
}

std::unique_ptr<Screen> makeHomeScreen(MainContext& context, AppServices& services)
{
    return std::make_unique<HomeScreen>(context, homeScreenPortsOf(services));
}

void registerHomeScreen(AppServices& services, frmMain& window)
{
    window.setScreen(makeHomeScreen(window.context(), services));
}

} // namespace zamo
