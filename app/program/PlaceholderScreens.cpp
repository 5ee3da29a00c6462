#include "PlaceholderScreens.h"

#include "mainwindow/MenuMgr.h"
#include "mainwindow/Operations.h"
#include "mainwindow/ToolbarMgr.h"
#include "mainwindow/frmMain.h"


namespace zamo {

OverviewPage::OverviewPage(MainContext& context)
    : PageScreen(context, eOverviewScreen, QStringLiteral("fraOverviewScreen"),
                 {QStringLiteral("OverMgr.ShowOverviewScreen"), QStringLiteral("OverMgr.HideOverviewScreen")})
{
}

void OverviewPage::registerOperations(Operations& ops)
{
    ops.add(op::GoToOverview, [this](int, qint32, bool alarmsOnly) {
        // Alarms only: the report of alarms; otherwise the month with all four kinds.
        openScreen({eOverviewScreen, QStringLiteral("Overview"), false, true, 723}, [&] {
            m_state = OverviewState{alarmsOnly ? 1 : 0, true, !alarmsOnly, !alarmsOnly, !alarmsOnly};
        });
    });
    ops.add(op::ShowReportView, [this] { setViewMode(1); });
    ops.add(op::ShowMonthView, [this] { setViewMode(0); });
    ops.add(op::ToggleWatering, [this] { toggle(&OverviewState::watering, QStringLiteral("Watering"), 6); });
    ops.add(op::ToggleAlarms, [this] { toggle(&OverviewState::alarms, QStringLiteral("Alarms"), 7); });
    ops.add(op::ToggleNotes, [this] { toggle(&OverviewState::notes, QStringLiteral("Notes"), 8); });
    ops.add(op::ToggleNonWW, [this] { toggle(&OverviewState::nonWW, QStringLiteral("NonWW"), 9); });
    ops.add(op::RefreshOverviewToolbar, [this] { refreshToolbar(); });
}

void OverviewPage::buildScreen()
{
    refreshToolbar();
    m_context.toolbar.RefreshSettingsButton();
}

void OverviewPage::setViewMode(int mode)
{
    m_state.viewMode = mode;
    refreshToolbar();
}

// The display flag follows the pressed state of its toolbar button, and the View menu's check item
// follows the flag.
void OverviewPage::toggle(bool OverviewState::*flag, const QString& button, int viewIndex)
{
    const bool on = m_context.toolbar.buttonPressed(button);
    m_state.*flag = on;
    m_context.menus.setChecked(mnuView, viewIndex, on);
}

void OverviewPage::refreshToolbar()
{
    auto& tb = m_context.toolbar;
    tb.setButtonPressed(QStringLiteral("Notes"), m_state.notes);
    tb.setButtonPressed(QStringLiteral("Alarms"), m_state.alarms);
    tb.setButtonPressed(QStringLiteral("Watering"), m_state.watering);
    tb.setButtonPressed(QStringLiteral("NonWW"), m_state.nonWW);
    tb.setButtonPressed(m_state.viewMode == 1 ? QStringLiteral("Report") : QStringLiteral("Month"), true);
    m_context.menus.setChecked(mnuView, 6, m_state.watering);
    m_context.menus.setChecked(mnuView, 7, m_state.alarms);
    m_context.menus.setChecked(mnuView, 8, m_state.notes);
    m_context.menus.setChecked(mnuView, 9, m_state.nonWW);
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
    window.setScreen(std::make_unique<OverviewPage>(window.context()));
    window.setScreen(std::make_unique<AnalysisPage>(window.context()));
}

void registerPlaceholderRoutines(Operations& ops)
{
    // The Overview's and the reports'.
    for (const auto* routine : {&op::AddDayNote, &op::EditDayNotes, &op::ShowConfigReport})
        ops.add(*routine, [] {});
    // The verification screens' set-up window (until it comes, a run by hand is not started) and the
    // programming and configuration sheets of the reports (until they come, nothing is drawn).
    ops.add(op::ShowVerifyForm, [](zam::DateTime&, int&) { return false; });
    ops.add(op::PrintControllerSheet, [](PrinterSurface&, int, qint32) {});
    ops.add(op::PrintDeviceSheet, [](PrinterSurface&, int, qint32) {});
    ops.add(op::ShowUnreadAlarms, [](const QString&, const QString&) {});
    // The Analysis screen's (no site or controller chosen).
    ops.add(op::ExportAnalysisCSV, [] {});
    ops.add(op::AnalysisSiteID, [] { return qint32(0); });
    ops.add(op::AnalysisControllerID, [] { return qint32(0); });
    // The verification results window's (no results yet).
    ops.add(op::HasVerResults, [] { return false; });
    ops.add(op::ShowVerResults, [] {});
}

} // namespace zamo
