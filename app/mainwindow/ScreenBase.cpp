/*
 * Fixes the order of a screen's show, hide and open steps, with ScreenMgr holding the back stack
 * and the derived class supplying page and state.
 */
#include "ScreenBase.h"

#include "ScreenMgr.h"
#include "ToolbarMgr.h"

#include "core/AppServices.h"

namespace zamo {

ScreenProtocol::ScreenProtocol(MainContext& context, EnumScreenType number, ScreenProcedures procedures)
    : m_context(context), m_number(number), m_procedures(std::move(procedures))
{}

void ScreenProtocol::showScreen()
{
    ui::guarded(*m_context.services.boxes, m_procedures.shape, m_procedures.show, [&] {
        page();
        m_context.toolbar.setToolbarForScreen(m_number);
        m_context.screens.setFrameVisible(m_number, true);
        if (m_context.screens.GetSBBackFlag()) {
            if (auto saved = m_context.screens.GetSBScreenInfo()) restoreSaved(*saved);
        }
        buildScreen();
        // Last, so an error in the steps above leaves the earlier screen number in place, by which
        // GoSBBack notices that the re-opening failed.
        m_context.screens.SetSBActiveScreen(m_number);
    });
}

void ScreenProtocol::hideScreen()
{
    ui::guarded(*m_context.services.boxes, m_procedures.shape, m_procedures.hide, [&] {
        m_context.screens.SaveSBScreenInfo(savedState());
        m_context.screens.setFrameVisible(m_number, false);
        leaveScreen();
    });
}

bool ScreenProtocol::openScreen(const OpenRule& rule, const std::function<void()>& prepare)
{
    // The old screen is hidden before prepare runs, so a screen re-opening itself saves its old
    // state before prepare replaces it.
    return zamo::openScreen(m_context, rule, [&] {
        if (prepare) prepare();
        showScreen();
    });
}

} // namespace zamo
