#include "PageScreen.h"

#include "MenuMgr.h"
#include "Operations.h"
#include "ToolbarMgr.h"

#include "core/AppServices.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace zamo {

namespace {

// A screen's frame. Its caption (set from the text tables) is not drawn as a border title; a page
// still waiting for its content shows it in the middle, so that the user sees which screen is up.
class PageFrame : public QFrame {
public:
    QPointer<QLabel> content;

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::WindowTitleChange && content)
            content->setText(windowTitle());
        QFrame::changeEvent(event);
    }
};

} // namespace

PageScreen::PageScreen(MainContext& context, int number, const QString& frameName, int stateLength)
    : m_context(context), m_number(number), m_frameName(frameName)
{
    for (int i = 0; i < stateLength; ++i)
        m_state << QVariant();
}

QWidget* PageScreen::page()
{
    if (!m_frame) {
        auto* frame = new PageFrame;
        m_frame = frame;
        m_frame->setObjectName(m_frameName);
        m_frame->setFrameShape(QFrame::StyledPanel);
        auto* layout = new QVBoxLayout(m_frame);
        m_content = new QLabel(m_frame);
        m_content->setObjectName(m_frameName + QStringLiteral("Content"));
        m_content->setAlignment(Qt::AlignCenter);
        m_content->setWordWrap(true);
        QFont font = m_content->font();
        font.setPointSizeF(font.pointSizeF() * 1.6);
        m_content->setFont(font);
        m_content->setStyleSheet(QStringLiteral("color: #8a93a0"));
        frame->content = m_content;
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
        ops.add(op::GoToHome, [this] {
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
        ops.add(op::GoToProgram, [this](int level, qint32 id) {
            const QVariantList device = {level, id};
            openScreen(m_context, {eProgramScreen, QStringLiteral("Program"), true, true, 0}, [this, device] {
                m_state = device; // the show routine replaces it with the saved values on Back
                showScreen();
            });
        });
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
        ops.add(op::GoToOverview, [this](int, qint32, bool alarmsOnly) {
            openScreen(m_context, {eOverviewScreen, QStringLiteral("Overview"), false, true, 723},
                       [this, alarmsOnly] {
                           m_state[kViewMode] = alarmsOnly ? 1 : 0;
                           m_state[kAlarms] = true;
                           for (int flag : {kWatering, kNotes, kNonWW})
                               m_state[flag] = !alarmsOnly;
                           showScreen();
                       });
        });
        ops.add(op::ShowReportView, [this] { setViewMode(1); });
        ops.add(op::ShowMonthView, [this] { setViewMode(0); });
        ops.add(op::ToggleWatering, [this] { toggle(kWatering, QStringLiteral("Watering"), 6); });
        ops.add(op::ToggleAlarms, [this] { toggle(kAlarms, QStringLiteral("Alarms"), 7); });
        ops.add(op::ToggleNotes, [this] { toggle(kNotes, QStringLiteral("Notes"), 8); });
        ops.add(op::ToggleNonWW, [this] { toggle(kNonWW, QStringLiteral("NonWW"), 9); });
        ops.add(op::RefreshOverviewToolbar, [this] { refreshToolbar(); });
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
        ops.add(op::GoToAnalysis, [this] {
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
