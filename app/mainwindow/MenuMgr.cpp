/*
 * Keeps the state of the menu bar and of one shared context menu, and turns a chosen context item
 * into a call of a routine held by Operations. Setters store the new state first and then pass it
 * through notify to the view, if one is attached. A builder fills the slots and, for a device's
 * menu, notes the target; showPopup then records the kind, waits for the choice and hands the slot
 * to PopupMenuClick. From there kind, slot number and target select the routine and its arguments,
 * so they have to be set before the choice is acted on.
 */
#include "MenuMgr.h"

#include "Operations.h"
#include "ScreenMgr.h"

#include "core/AppServices.h"
#include "ui/Guard.h"

#include "zamcore/Controllers.h"
#include "zamcore/cAlarm.h"
#include "zamcore/cController.h"
#include "zamcore/cSite.h"
#include "zamcore/cSystem.h"
#include "zamplatform/ZamError.h"

namespace zamo {

namespace {

// An item's place in its list is the index that the setters take, and separators count too: here
// the separator is 1, so Save is 2. Adding or moving a row shifts the indices after it.
const std::vector<MenuItemDef> kFile = {
    {223, "&Login", "Login"},
    {0, "-", ""},
    {589, "&Save", "Save"},
    {193, "&Print", "Print"},
    {1070, "Print Pre&view", "PrintPreview"},
    {738, "Print Setup", "PrintSetup"},
    {0, "-", ""},
    {590, "E&xit", "Exit"},
};
// Items 6 to 9 flip their check mark and the matching toolbar button; they send no key.
const std::vector<MenuItemDef> kView = {
    {593, "&Back", "Back"},   {594, "&Home", "Home"}, {0, "-", ""},        {595, "&Report", "Report"},
    {956, "&Month", "Month"}, {0, "-", ""},           {957, "&Water", ""}, {958, "&Alarms", ""},
    {959, "&Notes", ""},      {960, "Non&WW", ""},
};
// The Irrigation Summary item sends "ConfigReport" and the Configuration Report item "IrrReport";
// the dispatcher gives each key the action that matches the item's caption.
const std::vector<MenuItemDef> kReports = {
    {596, "&Irrigation Summary Report", "ConfigReport"},
    {962, "&Configuration Report", "IrrReport"},
};
// SetMenusForScreen names these rows by number: 2 is Analysis, 6 the CSV export, 7 Verify, 9 the
// last separator and 10 the wizard. The wizard's place has to stay equal to kToolsWizardItem.
const std::vector<MenuItemDef> kTools = {
    {598, "&Program", "Program"},           {965, "&Overview", "Overview"},
    {966, "&Analysis", "Analysis"},         {967, "&Settings", "Settings"},
    {599, "&Hardware", "Hardware"},         {0, "-", ""},
    {963, "&CSV File Export", "Export"},    {964, "&Verify", "Verify"},
    {600, "S&ynchronize", "Synchronize"},   {0, "-", ""},
    {428, "Programming &Wizard", "Wizard"},
};
// Item 1 opens the maker's web page and sends no key.
const std::vector<MenuItemDef> kHelp = {
    {602, "&Zamo Help", "Help"},
    {603, "&Brevik Web Site", ""},
    {604, "&About Zamo", "About"},
};
// menuDefs returns a reference, so its answer for an index that is no menu must be an object that
// outlives the call.
const std::vector<MenuItemDef> kNone;

} // namespace

const std::vector<int>& MenuMgr::mainMenus()
{
    // Index 1 is left out, so a loop over the menus has to take its indices from this list instead
    // of counting from 0.
    static const std::vector<int> menus{mnuFile, mnuView, mnuReports, mnuTools, mnuHelp};
    return menus;
}

const std::vector<MenuItemDef>& MenuMgr::menuDefs(int menu)
{
    switch (menu) {
    case mnuFile: return kFile;
    case mnuView: return kView;
    case mnuReports: return kReports;
    case mnuTools: return kTools;
    case mnuHelp: return kHelp;
    default: return kNone;
    }
}

// An index that is no menu gives 0, the number that marks a separator in the item lists and so
// stands for no caption.
int MenuMgr::menuTitleText(int menu)
{
    switch (menu) {
    case mnuFile: return 587;
    case mnuView: return 592;
    case mnuReports: return 961;
    case mnuTools: return 597;
    case mnuHelp: return 601;
    default: return 0;
    }
}

QString MenuMgr::menuTitleLayoutCaption(int menu)
{
    switch (menu) {
    case mnuFile: return QStringLiteral("&File");
    case mnuView: return QStringLiteral("&View");
    case mnuReports: return QStringLiteral("&Reports");
    case mnuTools: return QStringLiteral("&Tools");
    case mnuHelp: return QStringLiteral("&Help");
    default: return {};
    }
}

MenuMgr::MenuMgr(const AppServices& services, Operations& ops, ScreenMgr& screens)
    : m_services(services), m_ops(ops), m_screens(screens)
{
    // The starting state is written straight into the members, as no view can be attached yet.
    // setView does not replay it, so a view has to read the first captions itself through item and
    // titleCaption. Entry 1 of both arrays stays empty.
    for (int menu : mainMenus()) {
        m_titles[menu] = menuTitleLayoutCaption(menu);
        for (const auto& def : menuDefs(menu)) m_items[menu].push_back({QString::fromUtf8(def.layoutCaption)});
    }
    // The pop-up as the window is created with it.
    for (int slot = 0; slot < kPopupSlots; ++slot) m_popup[slot].caption = QStringLiteral("Function");
    // These are starting values only: fillPopup hides slots 0 to 18 and rewrites the ones its menu
    // uses before that menu is shown.
    m_popup[1].caption = QStringLiteral("Function ");
    m_popup[1].visible = false;
    m_popup[2].visible = false;
}

// A menu outside 0 to 5 raises std::out_of_range here. Index 1 passes, but its list is empty, so
// the item lookup that follows in the setters raises instead.
std::vector<MenuItemState>& MenuMgr::items(int menu)
{
    return m_items.at(menu);
}

const MenuItemState& MenuMgr::item(int menu, int index) const
{
    return m_items.at(menu).at(index);
}

// Menu -1 means the pop-up, with index as the slot; index -1 means the menu's title. The state is
// read back from the members, so a caller must store the change before it calls this.
void MenuMgr::notify(int menu, int index)
{
    if (!m_view) return;
    if (menu == -1)
        m_view->showPopupSlot(index, popupSlot(index));
    else if (index == -1)
        m_view->showMenuTitle(menu, titleCaption(menu));
    else
        m_view->showMenuItem(menu, index, item(menu, index));
}

void MenuMgr::setCaption(int menu, int index, const QString& caption)
{
    items(menu).at(index).caption = caption;
    notify(menu, index);
}

void MenuMgr::setChecked(int menu, int index, bool checked)
{
    items(menu).at(index).checked = checked;
    notify(menu, index);
}

void MenuMgr::setEnabled(int menu, int index, bool enabled)
{
    items(menu).at(index).enabled = enabled;
    notify(menu, index);
}

void MenuMgr::setVisible(int menu, int index, bool visible)
{
    auto& item = items(menu).at(index);
    // Whole menus are run through at each screen change, so items that already have the wanted
    // visibility are not reported to the view again.
    if (item.visible == visible) return;
    item.visible = visible;
    notify(menu, index);
}

const QString& MenuMgr::titleCaption(int menu) const
{
    return m_titles.at(menu);
}

void MenuMgr::setTitleCaption(int menu, const QString& caption)
{
    m_titles.at(menu) = caption;
    notify(menu, -1);
}

void MenuMgr::ShowAllMenus()
{
    for (int menu : {int(mnuView), int(mnuTools)})
        for (int i = 0; i < int(m_items[menu].size()); ++i) setVisible(menu, i, true);
}

void MenuMgr::SetMenusForScreen(const QString& screenName)
{
    std::vector<int> view;
    std::vector<int> tools;
    // Everything in the View menu after Back and Home, the separators included, so that none is
    // left standing alone.
    const std::vector<int> viewDisplayItems{2, 3, 4, 5, 6, 7, 8, 9};
    // The wizard and its separator belong to the Programming screen.
    const int wizard = kToolsWizardItem;
    if (screenName == QLatin1String("Home")) {
        view = viewDisplayItems;
        tools = {2, 6, 7, wizard - 1, wizard};
    } else if (screenName == QLatin1String("Program")) {
        view = viewDisplayItems;
        tools = {0, 6};
    } else if (screenName == QLatin1String("Overview")) {
        tools = {1, 6, 7, wizard - 1, wizard};
    } else if (screenName == QLatin1String("Analysis")) {
        view = viewDisplayItems;
        tools = {2, 7, wizard - 1, wizard};
    } else {
        return;
    }
    // The items hidden for the previous screen must come back before the new ones are hidden. From
    // Home to Program, for example, Tools items 2, 7, 9 and 10 reappear and stay, while 6 is shown
    // and then hidden again, together with 0.
    ShowAllMenus();
    for (int i : view) setVisible(mnuView, i, false);
    for (int i : tools) setVisible(mnuTools, i, false);
}

// ---- the pop-up ----

void MenuMgr::setPopupSlot(int slot, const QString& caption, bool visible, bool enabled)
{
    m_popup[slot] = {caption, visible, enabled, false};
    notify(-1, slot);
}

void MenuMgr::setPopupVisible(int slot, bool visible)
{
    m_popup[slot].visible = visible;
    notify(-1, slot);
}

// Slot 19 is left as it is; it needs no hiding because each builder's list fills it anew.
void MenuMgr::HidePopupItems()
{
    for (int slot = 0; slot <= 18; ++slot) setPopupVisible(slot, false);
}

// Hides the slots of the menu before, then writes those in defs, so slots not named there stay
// hidden. With enable true each listed slot is enabled; with false it keeps the enabled state it
// had. Captions are fetched anew at each filling, and text number 0 becomes a separator.
void MenuMgr::fillPopup(const std::vector<PopupDef>& defs, bool enable)
{
    HidePopupItems();
    for (const auto& def : defs) {
        const QString caption = def.textNumber ? m_services.T(def.textNumber) : QStringLiteral("-");
        setPopupSlot(def.slot, caption, true, enable ? true : m_popup[def.slot].enabled);
    }
}

void MenuMgr::showPopup(EnumPopupKind kind)
{
    // No pop-up while long work holds the busy state.
    if (m_services.busy->held()) {
        if (m_services.window) m_services.window->beep();
        return;
    }
    // PopupMenuClick picks the action by this kind, so it is set before the wait for the choice.
    m_PopupKind = kind;
    // Without a shower the result is the same as for a menu closed without a choice: -1, and no
    // action runs.
    const int chosen = m_showPopup ? m_showPopup() : -1;
    if (chosen >= 0) PopupMenuClick(chosen);
}

void MenuMgr::ShowSortPopup()
{
    fillPopup({{18, 695}, {19, 696}}, false);
    showPopup(ePopupSort);
}

// The slot number, not the place in defs, decides which slot a text goes to. The wizard and its
// separator use slots 7 and 8, just ahead of the first regular item in slot 9; on other screens
// both stay hidden.
void MenuMgr::ShowSystemPopup()
{
    std::vector<PopupDef> defs{{9, 697}, {10, 698}, {11, 0},   {12, 699}, {13, 700}, {14, 701},
                               {15, 0},  {16, 702}, {17, 703}, {18, 0},   {19, 704}};
    // On the Programming screen's tree the system also offers the wizard.
    if (m_screens.GetSBActiveScreen() == eProgramScreen) defs.insert(defs.begin(), {{kPopupWizardSlot, 428}, {8, 0}});
    fillPopup(defs, true);
    m_PopupTargetID = m_services.system->SystemID();
    showPopup(ePopupSystem);
}

void MenuMgr::ShowSitePopup(qint32 siteID)
{
    fillPopup({{9, 697},
               {10, 698},
               {11, 0},
               {12, 705},
               {13, 706},
               {14, 707},
               {15, 0},
               {16, 708},
               {17, 709},
               {18, 0},
               {19, 704}},
              true);
    // An unknown site ends here, before the target or the kind is changed, and no menu opens.
    if (!m_services.system->Sites()->findByID(siteID)) return;
    m_PopupTargetID = siteID;
    showPopup(ePopupSite);
}

// All twenty slots are filled first and then thinned out by controller type. The order matters,
// since fillPopup makes every listed slot visible again. For eNoController only slots 2, 3, 18 and
// 19 remain.
void MenuMgr::ShowControllerPopup(qint32 controllerID)
{
    fillPopup({{0, 710},  {1, 0},  {2, 697},  {3, 698},  {4, 0},    {5, 711}, {6, 712},  {7, 713},  {8, 0},  {9, 714},
               {10, 715}, {11, 0}, {12, 716}, {13, 717}, {14, 718}, {15, 0},  {16, 719}, {17, 720}, {18, 0}, {19, 704}},
              true);
    const auto controller = m_services.system->Controllers()->findByID(controllerID);
    if (!controller) return;
    switch (controller->ControllerType()) {
    case zam::eNoController: // a site interface's own entry: Overview, Alarms, Configure Hardware
        for (int slot = 4; slot <= 17; ++slot) setPopupVisible(slot, false);
        setPopupVisible(0, false);
        setPopupVisible(1, false);
        break;
    case zam::eDaxController: // no season adjust or rain-off days on this model
        setPopupVisible(6, false);
        setPopupVisible(7, false);
        break;
    default: break;
    }
    m_PopupTargetID = controller->ControllerID();
    showPopup(ePopupController);
}

void MenuMgr::ShowNotePopup()
{
    fillPopup({{18, 721}, {19, 722}}, false);
    showPopup(ePopupNote);
}

void MenuMgr::ShowAlarmPopup(qint32 controllerID)
{
    fillPopup({{18, 1050}, {19, 995}}, false);
    // The ID is stored without a lookup; showUnreadAlarms looks for the controller only once its
    // item is chosen.
    m_PopupTargetID = controllerID;
    showPopup(ePopupAlarm);
}

void MenuMgr::ShowVerifyPopup()
{
    fillPopup({{19, 192}}, false);
    showPopup(ePopupVerify);
}

void MenuMgr::ShowPopup(EnumPopupKind kind, qint32 targetID)
{
    switch (kind) {
    case ePopupSort: ShowSortPopup(); break;
    case ePopupSystem: ShowSystemPopup(); break;
    case ePopupSite: ShowSitePopup(targetID); break;
    case ePopupController: ShowControllerPopup(targetID); break;
    case ePopupNote: ShowNotePopup(); break;
    case ePopupAlarm: ShowAlarmPopup(targetID); break;
    case ePopupVerify: ShowVerifyPopup(); break;
    }
}

bool MenuMgr::privileged()
{
    return mayAdminister(m_services, true);
}

void MenuMgr::configureHardware(Level level)
{
    // The Programming screen is opened at the target first, so that the hardware tab is then
    // selected for that device.
    m_ops.run(op::GoToProgram, {level, m_PopupTargetID});
    m_ops.run(op::ShowHardwareTab);
}

void MenuMgr::deviceChanged(DeviceRef device)
{
    emit m_services.notifier->devicesChanged(device);
}

void MenuMgr::PopupMenuClick(int index)
{
    // The synchronization commands, screens and dialogs report their own failures; what an item's
    // action leaves unreported (a raised error of the model, say) ends the item with this box.
    ui::guarded(*m_services.boxes, ui::BoxShape::SourceDash, QStringLiteral("PopupMenuClick, MenuMgr"),
                [&] { runPopupItem(index); });
}

// Slots without an action, separators among them, fall through to the default branches, so an
// index of that sort does nothing.
void MenuMgr::runPopupItem(int index)
{
    switch (m_PopupKind) {
    case ePopupSort: break; // both items only close the menu
    case ePopupSystem:
    case ePopupSite: runNetworkItem(index, m_PopupKind == ePopupSystem); break;
    case ePopupController: runControllerItem(index); break;
    case ePopupNote:
        if (index == 18)
            PopupAddNote();
        else if (index == 19)
            PopupEditNote();
        break;
    case ePopupAlarm:
        if (index == 18)
            showUnreadAlarms();
        else if (index == 19)
            ClearControllerAlarms();
        break;
    case ePopupVerify:
        // The results window is asked for only when there are results to show; otherwise the
        // choice just closes the menu.
        if (index == 19 && m_ops.run(op::HasVerResults)) m_ops.run(op::ShowVerResults);
        break;
    default: break;
    }
}

// A field command checks the user level itself before it runs.
template <typename Routine, typename... Args>
bool MenuMgr::runPrivileged(const Routine& routine, Args... args)
{
    // False means the user level was refused and the routine did not run. True means only that it
    // ran and returned, not that the command reached the device; a raised error leaves through
    // PopupMenuClick's guard.
    if (!privileged()) return false;
    m_ops.run(routine, args...);
    return true;
}

void MenuMgr::runNetworkItem(int index, bool system)
{
    // The target is copied once, so the command and the notice after it name the same device even
    // if another pop-up changes the member meanwhile.
    const qint32 id = m_PopupTargetID;
    const Level level = system ? Level::System : Level::Site;
    switch (index) {
    case kPopupWizardSlot:
        // Offered on the Programming screen only; the wizard checks the user level itself.
        if (system && m_popup[kPopupWizardSlot].visible) m_ops.run(op::ShowWizard);
        break;
    case 9: m_ops.run(op::GoToOverview, {level, id}, false); break;
    case 10: m_ops.run(op::GoToOverview, {level, id}, true); break;
    case 12:
        // The system and site menus share their slot numbers, and the flag selects the routine.
        // The false passed for a site asks for the ordinary run, not the quiet one.
        if (system)
            runPrivileged(op::SyncSystemDateTime);
        else
            runPrivileged(op::SyncSiteDateTime, id, false);
        break;
    case 13:
        // The screens are told only if the command was allowed to run. Slot 13 on site 12, for
        // example, runs SyncSiteSeasonAdjust with 12 and then reports Level::Site with 12.
        if (system ? runPrivileged(op::SyncSystemSeasonAdjust) : runPrivileged(op::SyncSiteSeasonAdjust, id))
            deviceChanged({level, id});
        break;
    case 14: system ? runPrivileged(op::SyncSystemRainOff) : runPrivileged(op::SyncSiteRainOff, id); break;
    case 16: system ? runPrivileged(op::SyncSystemOnOff) : runPrivileged(op::SyncSiteOnOff, id); break;
    case 17: system ? runPrivileged(op::SyncSystemFull) : runPrivileged(op::SyncSiteFull, id); break;
    case 19: configureHardware(level); break;
    default: break;
    }
}

void MenuMgr::runControllerItem(int index)
{
    const qint32 id = m_PopupTargetID;
    // This menu has its own numbering: slot 12 runs a program here but sets date and time in the
    // system and site menus. The numbers must match the slots filled in ShowControllerPopup.
    switch (index) {
    // Level::Programs opens the controller at its programs, whereas configureHardware passes
    // Level::Controller for slot 19.
    case 0: runPrivileged(op::GoToProgram, DeviceRef{Level::Programs, id}); break;
    case 2: m_ops.run(op::GoToOverview, {Level::Controller, id}, false); break;
    case 3: m_ops.run(op::GoToOverview, {Level::Controller, id}, true); break;
    case 5: runPrivileged(op::SyncControllerDateTime, id); break;
    case 6:
        if (runPrivileged(op::SyncControllerSeasonAdjust, id)) deviceChanged({Level::Controller, id});
        break;
    case 7: runPrivileged(op::SyncControllerRainOff, id); break;
    case 9: runPrivileged(op::SyncControllerOnOff, id); break;
    case 10: runPrivileged(op::SyncControllerFull, id); break;
    case 12: runPrivileged(op::SyncControllerRunProgram, id); break;
    case 13: runPrivileged(op::SyncControllerRunStations, id); break;
    case 14: runPrivileged(op::SyncControllerStationsOff, id); break;
    case 16: runPrivileged(op::SyncControllerRepair, id); break;
    case 17: runPrivileged(op::SyncControllerResetSensors, id); break;
    case 19: configureHardware(Level::Controller); break;
    default: break;
    }
}

void MenuMgr::ClearControllerAlarms()
{
    const auto controller = m_services.system->Controllers()->Item(zam::Controllers::keyOf(m_PopupTargetID));
    auto alarms = controller->Alarms();
    // The alarm collection counts from 1, so the loop runs up to and including count.
    for (qint32 i = 1; i <= alarms->count(); ++i) alarms->Item(int(i))->setNotReadFlag(false);
    // The read marks are part of the network: without the save mark they would be lost at exit.
    if (alarms->count() > 0) markUnsaved(*m_services.system, m_services.notifier.get());
    // The notice goes out even when the list was empty; only the save mark depends on there being
    // alarms.
    deviceChanged({Level::Controller, controller->ControllerID()});
}

void MenuMgr::showUnreadAlarms()
{
    // The controller's own alarms, under its own site; a controller no longer there has none to list.
    const auto controller = m_services.system->Controllers()->findByID(m_PopupTargetID);
    if (!controller) return;
    m_ops.run(op::ShowUnreadAlarms, controller->LocationID(), controller->ControllerID());
}

void MenuMgr::PopupAddNote()
{
    m_ops.run(op::AddDayNote);
}

void MenuMgr::PopupEditNote()
{
    m_ops.run(op::EditDayNotes);
}

} // namespace zamo
