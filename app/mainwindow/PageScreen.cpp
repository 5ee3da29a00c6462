#include "PageScreen.h"

#include "MenuMgr.h"
#include "Operations.h"
#include "ToolbarMgr.h"

#include "core/AppServices.h"

#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace zamo {

PageScreen::PageScreen(MainContext& context, int number, const QString& frameName, int stateLength)
    : m_context(context), m_number(number), m_frameName(frameName)
{
    for (int i = 0; i < stateLength; ++i)
        m_state << QVariant();
}

QWidget* PageScreen::page()
{
    if (!m_frame) {
        m_frame = new QGroupBox;
        m_frame->setObjectName(m_frameName);
        auto* layout = new QVBoxLayout(m_frame);
        m_content = new QLabel(m_frame);
        m_content->setObjectName(m_frameName + QStringLiteral("Content"));
        m_content->setAlignment(Qt::AlignCenter);
        m_content->setWordWrap(true);
        layout->addWidget(m_content);
    }
    return m_frame;
}

void PageScreen::buildScreen() {}

void PageScreen::showScreen()
{
    m_context.toolbar.setToolbarForScreen(m_number);
    if (m_context.setFrameVisible)
        m_context.setFrameVisible(m_number, true);
    if (m_context.screens.GetSBBackFlag()) {
        if (auto saved = m_context.screens.GetSBScreenInfo())
            restoreState(*saved);
    }
    buildScreen();
    m_context.screens.SetSBActiveScreen(m_number);
}

void PageScreen::hideScreen()
{
    m_context.screens.SaveSBScreenInfo(saveState());
    if (m_context.setFrameVisible)
        m_context.setFrameVisible(m_number, false);
}

namespace {

class HomePage : public PageScreen {
public:
    explicit HomePage(MainContext& c) : PageScreen(c, eHomeScreen, QStringLiteral("fraHomeScreen"), 7) {}
    void registerOperations(Operations& ops) override
    {
        ops.addVoid(op::GoToHome, [this](const QVariantList&) {
            openScreen(m_context, {eHomeScreen, QStringLiteral("Home"), false, false, 0}, [this] { showScreen(); });
        });
    }
};

class ProgramPage : public PageScreen {
public:
    explicit ProgramPage(MainContext& c) : PageScreen(c, eProgramScreen, QStringLiteral("fraProgramScreen"), 2)
    {
        m_state = {0, 1}; // the system level, device 1
    }
    void registerOperations(Operations& ops) override
    {
        ops.addVoid(op::GoToProgram, [this](const QVariantList& args) {
            const QVariantList device = {args.value(0, 0).toInt(), args.value(1, 0).toInt()};
            openScreen(m_context, {eProgramScreen, QStringLiteral("Program"), true, true, 0}, [this, device] {
                m_state = device; // the show routine replaces it with the saved values on Back
                showScreen();
            });
        });
    }

protected:
    void buildScreen() override
    {
        if (m_content)
            m_content->setText(QStringLiteral("%1 / %2").arg(m_state.value(0).toInt()).arg(m_state.value(1).toInt()));
    }
};

// View mode 0 month, 1 report; then the Alarms, Watering, Notes and NonWW flags; then the shown
// date and time.
class OverviewPage : public PageScreen {
public:
    enum { kViewMode = 0, kAlarms, kWatering, kNotes, kNonWW, kDate, kTime };
    explicit OverviewPage(MainContext& c) : PageScreen(c, eOverviewScreen, QStringLiteral("fraOverviewScreen"), 7)
    {
        m_state = {0, true, true, true, true, QVariant(), QVariant()};
    }
    void registerOperations(Operations& ops) override
    {
        ops.addVoid(op::GoToOverview, [this](const QVariantList& args) {
            const bool alarmsOnly = args.value(2, false).toBool();
            openScreen(m_context, {eOverviewScreen, QStringLiteral("Overview"), false, true, 723},
                       [this, alarmsOnly] {
                           m_state[kViewMode] = alarmsOnly ? 1 : 0;
                           m_state[kAlarms] = true;
                           for (int flag : {kWatering, kNotes, kNonWW})
                               m_state[flag] = !alarmsOnly;
                           showScreen();
                       });
        });
        ops.addVoid(op::ShowReportView, [this](const QVariantList&) { setViewMode(1); });
        ops.addVoid(op::ShowMonthView, [this](const QVariantList&) { setViewMode(0); });
        ops.addVoid(op::ToggleWatering, [this](const QVariantList&) { toggle(kWatering, QStringLiteral("Watering"), 6); });
        ops.addVoid(op::ToggleAlarms, [this](const QVariantList&) { toggle(kAlarms, QStringLiteral("Alarms"), 7); });
        ops.addVoid(op::ToggleNotes, [this](const QVariantList&) { toggle(kNotes, QStringLiteral("Notes"), 8); });
        ops.addVoid(op::ToggleNonWW, [this](const QVariantList&) { toggle(kNonWW, QStringLiteral("NonWW"), 9); });
        ops.addVoid(op::RefreshOverviewToolbar, [this](const QVariantList&) { refreshToolbar(); });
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
        m_state[kViewMode] = mode;
        refreshToolbar();
    }
    // The display flag follows the pressed state of its toolbar button, and the View menu's check
    // item follows the flag.
    void toggle(int flag, const QString& key, int viewIndex)
    {
        const bool on = m_context.toolbar.buttonPressed(key);
        m_state[flag] = on;
        m_context.menus.setChecked(mnuView, viewIndex, on);
    }
    void refreshToolbar()
    {
        auto& tb = m_context.toolbar;
        tb.setButtonPressed(QStringLiteral("Notes"), m_state[kNotes].toBool());
        tb.setButtonPressed(QStringLiteral("Alarms"), m_state[kAlarms].toBool());
        tb.setButtonPressed(QStringLiteral("Watering"), m_state[kWatering].toBool());
        tb.setButtonPressed(QStringLiteral("NonWW"), m_state[kNonWW].toBool());
        const bool report = m_state[kViewMode].toInt() == 1;
        tb.setButtonPressed(report ? QStringLiteral("Report") : QStringLiteral("Month"), true);
        m_context.menus.setChecked(mnuView, 6, m_state[kWatering].toBool());
        m_context.menus.setChecked(mnuView, 7, m_state[kAlarms].toBool());
        m_context.menus.setChecked(mnuView, 8, m_state[kNotes].toBool());
        m_context.menus.setChecked(mnuView, 9, m_state[kNonWW].toBool());
    }
};

class AnalysisPage : public PageScreen {
public:
    explicit AnalysisPage(MainContext& c) : PageScreen(c, eAnalysisScreen, QStringLiteral("fraAnalysisScreen"), 9) {}
    void registerOperations(Operations& ops) override
    {
        ops.addVoid(op::GoToAnalysis, [this](const QVariantList&) {
            if (openScreen(m_context, {eAnalysisScreen, QStringLiteral("Analysis"), false, true, 615},
                           [this] { showScreen(); }))
                m_context.toolbar.RefreshSettingsButton();
        });
    }
};

} // namespace

std::unique_ptr<PageScreen> makeHomePage(MainContext& c) { return std::make_unique<HomePage>(c); }
std::unique_ptr<PageScreen> makeProgramPage(MainContext& c) { return std::make_unique<ProgramPage>(c); }
std::unique_ptr<PageScreen> makeOverviewPage(MainContext& c) { return std::make_unique<OverviewPage>(c); }
std::unique_ptr<PageScreen> makeAnalysisPage(MainContext& c) { return std::make_unique<AnalysisPage>(c); }

} // namespace zamo
