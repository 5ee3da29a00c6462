#include "PlaceholderScreens.h"

#include "mainwindow/MenuMgr.h"
#include "mainwindow/Operations.h"
#include "mainwindow/ToolbarMgr.h"
#include "mainwindow/frmMain.h"

#include "zamcore/modThing.h"

namespace zamo {

ProgramPage::ProgramPage(MainContext& context)
    : PageScreen(context, eProgramScreen, QStringLiteral("fraProgramScreen"),
                 {QStringLiteral("ProgMgr.ShowProgramScreen"), QStringLiteral("ProgMgr.HideProgramScreen")})
{
}

void ProgramPage::registerOperations(Operations& ops)
{
    ops.add(op::GoToProgram, [this](int level, qint32 id) {
        // Opens again at the new device even when active; on Back the saved device replaces it.
        openScreen({eProgramScreen, QStringLiteral("Program"), true, true, 0}, [&] { m_state = {level, id}; });
    });
}

void ProgramPage::initializeScreen()
{
    m_timeFormatSetting = zam::GetTimeFormatSetting();
    m_SummaryEditKind = 4;
}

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
    window.setScreen(std::make_unique<ProgramPage>(window.context()));
    window.setScreen(std::make_unique<AnalysisPage>(window.context()));
}

void registerPlaceholderRoutines(Operations& ops)
{
    // The Programming screen's (its tree's selection is none until it is built).
    for (const auto* routine : {&op::ShowHardwareTab, &op::RefreshProgramButtons, &op::AddDevice, &op::DeleteDevice,
                                &op::ShowWizard, &op::AskSendSensorSettings})
        ops.add(*routine, [] {});
    ops.add(op::ProgramTreeSelectedKey, [] { return QString(); });
    ops.add(op::SensorSettingsChanged, [] { return false; });
    // The reports'.
    ops.add(op::ShowConfigReport, [] {});
    // The Analysis screen's (no site or controller chosen).
    ops.add(op::ExportAnalysisCSV, [] {});
    ops.add(op::AnalysisSiteID, [] { return qint32(0); });
    ops.add(op::AnalysisControllerID, [] { return qint32(0); });
    // The verification results window's (no results yet).
    ops.add(op::HasVerResults, [] { return false; });
    ops.add(op::ShowVerResults, [] {});
}

} // namespace zamo
