/*
 * Builds the analysis screen from the run's services and hands it to the main window. The ports
 * are gathered before the screen is constructed, so a service that fails its need() check raises
 * while no screen exists yet.
 */
#include "AnalysisWiring.h"

#include "AnalysisScreen.h"

#include "core/AppServices.h"
#include "mainwindow/frmMain.h"
#include "reports/PrintMgr.h"
#include "ui/Modal.h"

namespace zamo {

namespace {
// Where a service the screen needs and the run did not make is reported.
constexpr const char* kSource = "AnalysisScreen";
} // namespace

AnalysisScreenPorts analysisScreenPortsOf(AppServices& services)
{
    AppServices& s = services;
    PredictionPorts network = predictionPortsOf(s, kSource);
    // These three calls only check, and their results are dropped. Printing needs it here because
    // its shared pointer goes into the ports below without a need() of its own.
    need(s.system, kSource);
    need(s.verifyMgr, kSource);
    need(s.printing, "PrintMgr");
    return {std::move(network),
            need(s.settingsMgr, kSource),
            need(s.texts, kSource),
            need(s.boxes, kSource),
            s.clock,
            std::make_shared<ui::ServicesModal>(s),
            s.printing};
}

std::unique_ptr<Screen> makeAnalysisScreen(MainContext& context, AppServices& services)
{
    return std::make_unique<AnalysisScreen>(context, analysisScreenPortsOf(services));
}

void registerAnalysisScreen(AppServices& services, frmMain& window)
{
    window.setScreen(makeAnalysisScreen(window.context(), services));
}

} // namespace zamo
