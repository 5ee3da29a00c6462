#include "PlaceholderScreens.h"

#include "mainwindow/MenuMgr.h"
#include "mainwindow/Operations.h"
#include "mainwindow/ToolbarMgr.h"
#include "mainwindow/frmMain.h"


namespace zamo {

AnalysisPage::AnalysisPage(MainContext& context)
    : PageScreen(context, eAnalysisScreen, QStringLiteral("fraAnalysisScreen"),
                 {QStringLiteral("AnalysisMgr.ShowAnalysisScreen"), QStringLiteral("AnalysisMgr.HideAnalysisScreen")})
{
}

void AnalysisPage::registerOperations(Operations& ops)
{
    ops.add(op::GoToAnalysis, [this] {
        if (openScreen({eAnalysisScreen, QStringLiteral("Analysis"), false, true, 615}))
            m_context.toolbar.RefreshSettingsButton();
    });
}

void installPlaceholderScreens(frmMain& window)
{
    window.setScreen(std::make_unique<AnalysisPage>(window.context()));
}

void registerPlaceholderRoutines(Operations& ops)
{
    // The Analysis screen's (no site or controller chosen).
    ops.add(op::ExportAnalysisCSV, [] {});
    ops.add(op::AnalysisSiteID, [] { return qint32(0); });
    ops.add(op::AnalysisControllerID, [] { return qint32(0); });
}

} // namespace zamo
