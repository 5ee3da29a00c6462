#include "ScreenMgr.h"

#include "core/AppServices.h"
#include "ui/Guard.h"

namespace zamo {

ScreenMgr::ScreenMgr(const AppServices& services, ProgramVersion version) : m_services(services), m_version(version)
{}

namespace {
// Every operation reports its own failure in an OK box ("<module.procedure> <number> <description>")
// and then returns its empty result, so its caller carries on.
constexpr ui::BoxShape kShape = ui::BoxShape::SourceNumber;
} // namespace

void ScreenMgr::InitializeSB()
{
    ui::guarded(*m_services.boxes, kShape, QStringLiteral("ScreenMgr.InitializeSB"), [&] {
        m_SBActiveScreen = eNoScreen;
        m_SBBackFlag = false;
        m_SBStackTop = 0;
        for (auto& info : m_SBScreenInfo) info.reset();
    });
}

QString ScreenMgr::captionFor(const QString& screenTitle) const
{
    return m_services.T(115) + QStringLiteral(" v.") + QString::number(m_version.major) + QLatin1Char('.') +
           QString::number(m_version.minor) + QLatin1Char('.') + QString::number(m_version.revision) +
           QStringLiteral(" - ") + screenTitle;
}

void ScreenMgr::SetSBActiveScreen(EnumScreenType screen)
{
    ui::guarded(*m_services.boxes, kShape, QStringLiteral("ScreenMgr.SetSBActiveScreen"), [&] {
        m_SBActiveScreen = screen;
        // No screen: a dialog has taken over the window (Settings, a synchronization). The caption
        // keeps the title of the screen behind it rather than reading "... v.0.1.0 - ".
        if (screen == eNoScreen && !m_lastCaption.isEmpty()) return;
        m_lastCaption = captionFor(GetScreenTitle());
        if (m_view) m_view->showCaption(m_lastCaption);
    });
}

EnumScreenType ScreenMgr::GetSBActiveScreen() const
{
    return m_SBActiveScreen;
}

bool ScreenMgr::GetSBBackFlag()
{
    return m_SBBackFlag;
}

void ScreenMgr::SaveSBScreenInfo(const ScreenState& info)
{
    ui::guarded(*m_services.boxes, kShape, QStringLiteral("ScreenMgr.SaveSBScreenInfo"), [&] {
        if (m_SBBackFlag) return;
        // Six slots and no count: the seventh push without a pop lands in slot 1 again, so an
        // overflowed stack holds only its newest entry.
        ++m_SBStackTop;
        if (m_SBStackTop > kStackSlots) m_SBStackTop = 1;
        m_SBScreenType[m_SBStackTop - 1] = m_SBActiveScreen;
        m_SBScreenInfo[m_SBStackTop - 1] = ScreenState(info); // a copy: later changes stay out
    });
}

std::optional<ScreenState> ScreenMgr::GetSBScreenInfo()
{
    std::optional<ScreenState> result;
    ui::guarded(*m_services.boxes, kShape, QStringLiteral("ScreenMgr.GetSBScreenInfo"), [&] {
        if (!m_SBBackFlag || m_SBStackTop == 0) return;
        result = m_SBScreenInfo[m_SBStackTop - 1];
        --m_SBStackTop;
    });
    return result;
}

void ScreenMgr::HideSBActiveScreen()
{
    ui::guarded(*m_services.boxes, kShape, QStringLiteral("ScreenMgr.HideSBActiveScreen"), [&] {
        if (isScreen(m_SBActiveScreen) && m_view) m_view->hideScreen(m_SBActiveScreen);
    });
}

void ScreenMgr::GoSBBack()
{
    ui::guarded(*m_services.boxes, kShape, QStringLiteral("ScreenMgr.GoSBBack"), [&] {
        if (m_SBStackTop == 0) return;
        m_SBBackFlag = true;
        // The flag is cleared however the re-opening ends, so that a failure cannot leave every
        // later push ignored.
        struct ClearFlag {
            bool& flag;
            ~ClearFlag() { flag = false; }
        } clear{m_SBBackFlag};
        const EnumScreenType left = m_SBActiveScreen;
        if (left != eNoScreen) HideSBActiveScreen();
        QString key;
        switch (m_SBScreenType[m_SBStackTop - 1]) {
        case eHomeScreen: key = QStringLiteral("Home"); break;
        case eProgramScreen: key = QStringLiteral("Program"); break;
        case eOverviewScreen: key = QStringLiteral("Overview"); break;
        case eAnalysisScreen: key = QStringLiteral("Analysis"); break;
        default: return;
        }
        if (m_commands) m_commands->ClickToolbar(key);
        // The target refused to open (no stations left for the Overview or the Analysis): the screen
        // that was hidden is still the active one and keeps its state, so it is shown again rather
        // than leaving the window without a screen; the entry stays on the stack.
        if (left != eNoScreen && m_SBActiveScreen == left && m_view) m_view->reshowScreen(left);
    });
}

void ScreenMgr::setFrameVisible(EnumScreenType screen, bool visible)
{
    if (m_view) m_view->setFrameVisible(screen, visible);
}

QString ScreenMgr::GetScreenTitle() const
{
    switch (m_SBActiveScreen) {
    case eHomeScreen: return m_services.T(1025);
    case eProgramScreen: return m_services.T(944);
    case eOverviewScreen: return m_services.T(349);
    case eAnalysisScreen: return m_services.T(343);
    default: return {};
    }
}

} // namespace zamo
