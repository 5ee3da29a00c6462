#pragma once

// A stand-in for the Overview screen in tests of the main window and of other screens: a caption
// page that opens like the Overview (refused without stations), keeps its view and display flags,
// and keeps the toolbar's check buttons and the View menu in step with them.

#include "PageScreen.h"
#include "mainwindow/MenuMgr.h"
#include "mainwindow/Operations.h"
#include "mainwindow/ToolbarMgr.h"
#include "mainwindow/frmMain.h"

namespace zamtest {

struct TestOverviewState {
    int viewMode = 0;
    bool alarms = true;
    bool watering = true;
    bool notes = true;
    bool nonWW = true;
    bool operator==(const TestOverviewState&) const = default;
};

class TestOverviewPage : public zamtest::PageScreen<TestOverviewState> {
public:
    explicit TestOverviewPage(zamo::MainContext& context)
        : PageScreen(context, zamo::eOverviewScreen, QStringLiteral("fraOverviewScreen"),
                     {QStringLiteral("OverMgr.ShowOverviewScreen"), QStringLiteral("OverMgr.HideOverviewScreen")})
    {}
    void registerOperations(zamo::Operations& ops) override
    {
        namespace op = zamo::op;
        ops.add(op::GoToOverview, [this](zamo::DeviceRef, bool alarmsOnly) {
            openScreen({zamo::eOverviewScreen, QStringLiteral("Overview"), false, true, 723}, [&] {
                m_state = TestOverviewState{alarmsOnly ? 1 : 0, true, !alarmsOnly, !alarmsOnly, !alarmsOnly};
            });
        });
        ops.add(op::ShowReportView, [this] { setViewMode(1); });
        ops.add(op::ShowMonthView, [this] { setViewMode(0); });
        ops.add(op::ToggleWatering, [this] { toggle(&TestOverviewState::watering, QStringLiteral("Watering"), 6); });
        ops.add(op::ToggleAlarms, [this] { toggle(&TestOverviewState::alarms, QStringLiteral("Alarms"), 7); });
        ops.add(op::ToggleNotes, [this] { toggle(&TestOverviewState::notes, QStringLiteral("Notes"), 8); });
        ops.add(op::ToggleNonWW, [this] { toggle(&TestOverviewState::nonWW, QStringLiteral("NonWW"), 9); });
        ops.add(op::RefreshOverviewToolbar, [this] { refreshToolbar(); });
        for (const auto* routine : {&op::AddDayNote, &op::EditDayNotes, &op::ShowIrrigationSummary})
            ops.add(*routine, [] {});
        ops.add(op::ShowUnreadAlarms, [](qint32, qint32) {});
    }

protected:
    void buildScreen() override
    {
        refreshToolbar();
        m_context.toolbar.RefreshSettingsButton();
    }

private:
    void setViewMode(int mode)
    {
        m_state.viewMode = mode;
        refreshToolbar();
    }
    // The flag follows its toolbar button's pressed state; the View menu's item follows the flag.
    void toggle(bool TestOverviewState::*flag, const QString& button, int viewIndex)
    {
        const bool on = m_context.toolbar.buttonPressed(button);
        m_state.*flag = on;
        m_context.menus.setChecked(zamo::mnuView, viewIndex, on);
    }
    void refreshToolbar()
    {
        auto& tb = m_context.toolbar;
        tb.setButtonPressed(QStringLiteral("Notes"), m_state.notes);
        tb.setButtonPressed(QStringLiteral("Alarms"), m_state.alarms);
        tb.setButtonPressed(QStringLiteral("Watering"), m_state.watering);
        tb.setButtonPressed(QStringLiteral("NonWW"), m_state.nonWW);
        tb.setButtonPressed(m_state.viewMode == 1 ? QStringLiteral("Report") : QStringLiteral("Month"), true);
        m_context.menus.setChecked(zamo::mnuView, 6, m_state.watering);
        m_context.menus.setChecked(zamo::mnuView, 7, m_state.alarms);
        m_context.menus.setChecked(zamo::mnuView, 8, m_state.notes);
        m_context.menus.setChecked(zamo::mnuView, 9, m_state.nonWW);
    }
};

// The Programming screen's frame alone, for a window whose test needs none of its controls: the
// language captions find its frame as they find the program's, and no routine of its own.
struct TestProgrammingFrameState {
    bool operator==(const TestProgrammingFrameState&) const = default;
};
class TestProgrammingFrame : public zamtest::PageScreen<TestProgrammingFrameState> {
public:
    explicit TestProgrammingFrame(zamo::MainContext& context)
        : PageScreen(context, zamo::eProgramScreen, QStringLiteral("fraProgramScreen"),
                     {QStringLiteral("ProgMgr.ShowProgramScreen"), QStringLiteral("ProgMgr.HideProgramScreen")})
    {}
    void registerOperations(zamo::Operations&) override {}
};

// A stand-in for the Analysis screen: a caption page that opens like it (refused without stations).
struct TestAnalysisState {
    bool operator==(const TestAnalysisState&) const = default;
};

class TestAnalysisPage : public zamtest::PageScreen<TestAnalysisState> {
public:
    explicit TestAnalysisPage(zamo::MainContext& context)
        : PageScreen(
              context, zamo::eAnalysisScreen, QStringLiteral("fraAnalysisScreen"),
              {QStringLiteral("AnalysisMgr.ShowAnalysisScreen"), QStringLiteral("AnalysisMgr.HideAnalysisScreen")})
    {}
    void registerOperations(zamo::Operations& ops) override
    {
        ops.add(zamo::op::GoToAnalysis, [this] {
            if (openScreen({zamo::eAnalysisScreen, QStringLiteral("Analysis"), false, true, 615}))
                m_context.toolbar.RefreshSettingsButton();
        });
    }
};

// The program's placeholder pages with the Overview and Analysis stand-ins beside them, for a window
// whose Home page is in place already (the window files its pages in the order they come); the
// Programming screen's frame too unless the window has that screen already.
inline void installPlaceholderPages(zamo::frmMain& window)
{
    window.setScreen(std::make_unique<TestAnalysisPage>(window.context()));
    window.setScreen(std::make_unique<TestOverviewPage>(window.context()));
    if (!window.screen(zamo::eProgramScreen))
        window.setScreen(std::make_unique<TestProgrammingFrame>(window.context()));
}

} // namespace zamtest
