/*
 * Composes the toolbar for the active screen and keeps it in step with the View menu and the user
 * level. Each screen's set method refills four parallel lists of keys, captions, tips and styles,
 * and RebuildToolbar then replaces the view's buttons from them; a hidden bar keeps the lists
 * until it is shown. Pressed and enabled states are not in the lists, so they have to be set again
 * after a rebuild.
 */
#include "ToolbarMgr.h"

#include "MenuMgr.h"
#include "Operations.h"
#include "ScreenMgr.h"

#include "core/AppServices.h"

namespace zamo {

ToolbarMgr::ToolbarMgr(const AppServices& services, Operations& ops, ScreenMgr& screens, MenuMgr& menus)
    : m_services(services), m_ops(ops), m_screens(screens), m_menus(menus)
{}

void ToolbarMgr::clearLists()
{
    // One index addresses the same button in all four lists, so they are emptied and filled
    // together.
    m_ButtonKeys.clear();
    m_ButtonCaptions.clear();
    m_ButtonTips.clear();
    m_ButtonStyles.clear();
}

void ToolbarMgr::add(const QString& key, int textNumber, int style, int tipNumber)
{
    // The caption is fetched when the list is built, so it is in the language of the run.
    const QString caption = m_services.T(textNumber);
    m_ButtonKeys << key;
    m_ButtonCaptions << caption;
    // Without a tip number the caption doubles as the tooltip: Home passes only 1025, while Back
    // shows 1536 and gives 593 as its tip.
    m_ButtonTips << withoutAccelerator(tipNumber > 0 ? m_services.T(tipNumber) : caption);
    m_ButtonStyles << style;
}

void ToolbarMgr::addSeparator()
{
    // RebuildToolbar recognises this key; the empty caption and tip keep the lists equally long.
    m_ButtonKeys << QStringLiteral("Separator");
    m_ButtonCaptions << QString();
    m_ButtonTips << QString();
    m_ButtonStyles << tbrSeparator;
}

void ToolbarMgr::InitToolbar()
{
    clearLists();
    if (m_view) m_view->setToolbarVisible(false);
    m_ToolbarHeight = 0;
}

void ToolbarMgr::ShowToolbar()
{
    // Visibility comes first, as RebuildToolbar builds nothing while the bar is hidden.
    if (m_view) m_view->setToolbarVisible(true);
    RebuildToolbar();
}

void ToolbarMgr::AddCommonHeadButtons()
{
    add(QStringLiteral("Home"), 1025, tbrDefault);
    // The bar's own texts, in every language the command's whole words as the menu has them (the window
    // opens wide enough for them); the tooltips give the menu's wording.
    // Back's tooltip is the View menu's item: text 1029 is also the wizard's "< Back", a page's step.
    add(QStringLiteral("Back"), 1536, tbrDefault, 593);
    add(QStringLiteral("Print"), 1030, tbrDefault);
    add(QStringLiteral("Synchronize"), 1537, tbrDefault, 1031);
    // With its access-key marker, as the menu words it.
    add(QStringLiteral("Save"), 1538, tbrDefault, 589);
    addSeparator();
}

void ToolbarMgr::AddCommonTailButtons()
{
    addSeparator();
    add(QStringLiteral("Login"), 1541, tbrDefault, 1033);
    add(QStringLiteral("Settings"), 1542, tbrDefault, 1034);
    add(QStringLiteral("Help"), 1035, tbrDefault);
}

void ToolbarMgr::SetHomeToolbar()
{
    clearLists();
    AddCommonHeadButtons();
    add(QStringLiteral("Program"), 144, tbrDefault);
    add(QStringLiteral("Overview"), 345, tbrDefault);
    add(QStringLiteral("Analysis"), 343, tbrDefault);
    AddCommonTailButtons();
    // Only now, with the list complete, so that the view is rebuilt once per screen change.
    RebuildToolbar();
}

void ToolbarMgr::SetProgramToolbar()
{
    clearLists();
    AddCommonHeadButtons();
    add(QStringLiteral("Add"), 564, tbrDefault);
    add(QStringLiteral("Delete"), 163, tbrDefault);
    addSeparator();
    add(QStringLiteral("Verify"), 185, tbrDefault);
    addSeparator();
    add(QStringLiteral("Overview"), 345, tbrDefault);
    add(QStringLiteral("Analysis"), 343, tbrDefault);
    AddCommonTailButtons();
    RebuildToolbar();
}

void ToolbarMgr::SetOverviewToolbar()
{
    clearLists();
    AddCommonHeadButtons();
    // Report and Month share the group style; the four tbrCheck buttons below carry the keys of
    // viewOptionKey, by which ToggleViewOption finds them.
    add(QStringLiteral("Report"), 160, tbrButtonGroup);
    add(QStringLiteral("Month"), 1026, tbrButtonGroup);
    addSeparator();
    add(QStringLiteral("Watering"), 1539, tbrCheck, 1027);
    add(QStringLiteral("Alarms"), 322, tbrCheck);
    add(QStringLiteral("Notes"), 151, tbrCheck);
    add(QStringLiteral("NonWW"), 1540, tbrCheck, 287);
    addSeparator();
    add(QStringLiteral("Program"), 944, tbrDefault);
    add(QStringLiteral("Analysis"), 343, tbrDefault);
    AddCommonTailButtons();
    RebuildToolbar();
}

void ToolbarMgr::SetAnalysisToolbar()
{
    clearLists();
    AddCommonHeadButtons();
    add(QStringLiteral("Export"), 1028, tbrDefault);
    add(QStringLiteral("Program"), 944, tbrDefault);
    add(QStringLiteral("Overview"), 345, tbrDefault);
    AddCommonTailButtons();
    RebuildToolbar();
}

void ToolbarMgr::setToolbarForScreen(EnumScreenType screen)
{
    switch (screen) {
    case eHomeScreen: SetHomeToolbar(); break;
    case eProgramScreen: SetProgramToolbar(); break;
    case eOverviewScreen: SetOverviewToolbar(); break;
    case eAnalysisScreen: SetAnalysisToolbar(); break;
    // A number without a toolbar, such as eNoScreen, leaves the present buttons standing.
    default: break;
    }
}

void ToolbarMgr::RebuildToolbar()
{
    if (!m_view || !m_view->toolbarVisible()) {
        m_ToolbarHeight = 0; // the lists stay for the next rebuild
        return;
    }
    m_ToolbarHeight = m_ToolbarIconOnly ? kHeightIconOnly : kHeightWithText;
    m_view->setIconOnly(m_ToolbarIconOnly);
    m_view->removeAllButtons();
    for (int i = 0; i < m_ButtonKeys.size(); ++i) {
        if (m_ButtonKeys[i] == QLatin1String("Separator")) {
            // The marker key stays inside this class: the view is given an empty key and the
            // separator style.
            m_view->addButton(QString(), QString(), m_ButtonStyles[i], QString());
            continue;
        }
        // The tooltip carries the caption also in the icons-only look, as plain text.
        const QString caption = m_ToolbarIconOnly ? QString() : m_ButtonCaptions[i];
        m_view->addButton(m_ButtonKeys[i], caption, m_ButtonStyles[i], m_ButtonTips[i]);
    }
    // A new button starts enabled: Settings keeps following the user level across screen changes.
    m_view->setButtonEnabled(QStringLiteral("Settings"), mayAdminister(m_services, false));
    m_view->fitToWindow();
}

// Maps the View menu's item index to a toolbar key, so that both switches of one option stay
// matched; an index outside 6 to 9 has no button and gives an empty string.
QString ToolbarMgr::viewOptionKey(int index)
{
    switch (index) {
    case 6: return QStringLiteral("Watering");
    case 7: return QStringLiteral("Alarms");
    case 8: return QStringLiteral("Notes");
    case 9: return QStringLiteral("NonWW");
    default: return {};
    }
}

void ToolbarMgr::ToggleViewOption(int index)
{
    // The menu item holds the state and the button follows: with item 7 checked, the call unchecks
    // it and releases Alarms. Item 5 would change in the menu only.
    const bool checked = !m_menus.item(mnuView, index).checked;
    m_menus.setChecked(mnuView, index, checked);
    const QString key = viewOptionKey(index);
    if (!key.isEmpty() && m_view) m_view->setButtonPressed(key, checked);
}

void ToolbarMgr::RefreshSettingsButton()
{
    // The screen's own refresh routine runs first, so the level check below has the last word on
    // the Settings button and the Tools menu item.
    switch (m_screens.GetSBActiveScreen()) {
    case eOverviewScreen: m_ops.run(op::RefreshOverviewToolbar); break;
    case eProgramScreen: m_ops.run(op::RefreshProgramButtons); break;
    default: break;
    }
    const bool allowed = mayAdminister(m_services, false);
    if (m_view) m_view->setButtonEnabled(QStringLiteral("Settings"), allowed);
    m_menus.setEnabled(mnuTools, 3, allowed);
}

void ToolbarMgr::setButtonPressed(const QString& key, bool pressed)
{
    if (m_view) m_view->setButtonPressed(key, pressed);
}

void ToolbarMgr::setButtonEnabled(const QString& key, bool enabled)
{
    if (m_view) m_view->setButtonEnabled(key, enabled);
}

bool ToolbarMgr::buttonPressed(const QString& key) const
{
    // Without a view no button counts as pressed.
    return m_view && m_view->buttonPressed(key);
}

} // namespace zamo
