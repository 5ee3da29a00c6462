#include "Components.h"

#include "zamcore/CVerifyMgr.h"

#include <gtest/gtest.h>

using namespace zamo;
using zamtest::BoxKind;
using zamtest::Components;

namespace {

// Gives the hidden items as indexes into menuDefs, the same numbers that menuClick takes.
QList<int> hiddenItems(const MenuMgr& menus, int menu)
{
    QList<int> hidden;
    for (int i = 0; i < int(MenuMgr::menuDefs(menu).size()); ++i)
        if (!menus.item(menu, i).visible) hidden << i;
    return hidden;
}

// The captions of the visible slots, in slot order.
QStringList visiblePopup(const MenuMgr& menus)
{
    QStringList captions;
    for (int slot = 0; slot < MenuMgr::kPopupSlots; ++slot)
        if (menus.popupSlot(slot).visible) captions << menus.popupSlot(slot).caption;
    return captions;
}

// The routines that pop-up items may run, navigation and notes included. HasVerResults is not
// among them: it gives an answer, so the test that needs it adds it.
const auto kAllSync = std::tie(
    op::SyncSystemDateTime, op::SyncSystemSeasonAdjust, op::SyncSystemRainOff, op::SyncSystemOnOff, op::SyncSystemFull,
    op::SyncSiteDateTime, op::SyncSiteSeasonAdjust, op::SyncSiteRainOff, op::SyncSiteOnOff, op::SyncSiteFull,
    op::SyncControllerDateTime, op::SyncControllerSeasonAdjust, op::SyncControllerRainOff, op::SyncControllerOnOff,
    op::SyncControllerFull, op::SyncControllerRunProgram, op::SyncControllerRunStations, op::SyncControllerStationsOff,
    op::SyncControllerRepair, op::SyncControllerResetSensors, op::GoToOverview, op::GoToProgram, op::ShowHardwareTab,
    op::AddDayNote, op::EditDayNotes, op::ShowUnreadAlarms, op::ShowVerResults, op::ShowWizard);

} // namespace

// Opens pop-ups without a real menu on screen. A test sets chosen first, then opens a pop-up, and
// the item has run by the time the call returns.
class Menus : public ::testing::Test {
protected:
    Components c;
    int chosen = -1;
    QStringList shown; // the visible captions each time a pop-up was shown
    void SetUp() override
    {
        c.rec.record(c.ops, kAllSync);
        // The screens are told of a change through the notifier, in the order of the calls.
        QObject::connect(c.ctx.services.notifier.get(), &NetworkNotifier::devicesChanged, [this](DeviceRef device) {
            c.rec.calls << QStringLiteral("devicesChanged(%1)").arg(toText(device));
        });
        // Captions are noted before the choice is returned, so shown gets an entry even when
        // nothing is chosen or the item is refused.
        c.menus.setPopupShower([this] {
            shown << visiblePopup(c.menus).join(QLatin1Char('|'));
            return chosen;
        });
    }
    // The device menus open on site 7 and controller 72 of the test network.
    void open(EnumPopupKind kind)
    {
        // Kinds without a device of their own get 0. The system pop-up finds its target itself:
        // its items run for System:1.
        const qint32 target = kind == ePopupSite ? 7 : (kind == ePopupController || kind == ePopupAlarm) ? 72 : 0;
        c.menus.ShowPopup(kind, target);
    }
};

TEST_F(Menus, setMenusForScreen_hidesTheItemsOfEachScreen)
{
    struct Case {
        const char* name;
        // Indexes of the hidden items. In Tools, 0, 1 and 2 send Program, Overview and Analysis,
        // and each of these screens hides its own.
        QList<int> view, tools;
    } cases[] = {
        {"Home", {2, 3, 4, 5, 6, 7, 8, 9}, {2, 6, 7, 9, 10}},
        {"Program", {2, 3, 4, 5, 6, 7, 8, 9}, {0, 6}},
        {"Overview", {}, {1, 6, 7, 9, 10}},
        {"Analysis", {2, 3, 4, 5, 6, 7, 8, 9}, {2, 7, 9, 10}},
    };
    for (const auto& k : cases) {
        // The screens follow one another without a reset, so a call must also bring back what the
        // last one hid: item 0 of Tools, hidden for Program, is visible again for Overview.
        c.menus.SetMenusForScreen(QString::fromLatin1(k.name));
        EXPECT_EQ(hiddenItems(c.menus, mnuView), k.view) << k.name;
        EXPECT_EQ(hiddenItems(c.menus, mnuTools), k.tools) << k.name;
        EXPECT_TRUE(hiddenItems(c.menus, mnuFile).isEmpty());
    }
    c.menus.SetMenusForScreen(QStringLiteral("Analysis"));
    // An unknown name, wrong case included, or an empty one changes nothing: the items hidden for
    // Analysis stay hidden.
    c.menus.SetMenusForScreen(QStringLiteral("home"));
    c.menus.SetMenusForScreen(QString());
    EXPECT_EQ(hiddenItems(c.menus, mnuTools), (QList<int>{2, 7, 9, 10}));
    c.menus.ShowAllMenus();
    EXPECT_TRUE(hiddenItems(c.menus, mnuView).isEmpty());
    EXPECT_TRUE(hiddenItems(c.menus, mnuTools).isEmpty());
}

TEST_F(Menus, popupKinds_showTheirItems)
{
    struct Case {
        EnumPopupKind kind;
        // Visible captions joined by a bar, with "-" for a separator. They are compared character
        // by character, so the space at the end of "Set Ra&in Off Days " counts.
        QString captions;
    } cases[] = {
        {ePopupSort, "Sort by &ID|Sort by &Name"},
        {ePopupSystem,
         "&Overview|&Alarms|-|Set System &Date/Time|Set System Season Ad&just|Set System Ra&in Off Days|-|"
         "&Turn System On/Off|S&ynchronize System|-|&Configure Hardware"},
        {ePopupSite, "&Overview|&Alarms|-|Set Site &Date/Time|Set Site Season Ad&just|Set Site Ra&in Off Days|-|"
                     "&Turn Site On/Off|S&ynchronize Site|-|&Configure Hardware"},
        {ePopupController,
         "&Program|-|&Overview|&Alarms|-|Set &Date/Time|Set Season Ad&just|Set Ra&in Off Days |-|&Turn On/Off|"
         "S&ynchronize Controller|-|Run Pro&gram|Run &Station|Stop Statio&ns|-|&Repair|R&eset Sensors|-|"
         "&Configure Hardware"},
        {ePopupNote, "&Add a Special Events Note|&Edit a Special Events Note"},
        {ePopupAlarm, "&Show Unread Alarms|Clear Alarms"},
        {ePopupVerify, "Verification Results Summary"},
    };
    for (const auto& k : cases) {
        shown.clear();
        // chosen is still -1, so the pop-up is shown and closed and no routine may run.
        open(k.kind);
        ASSERT_EQ(shown.size(), 1) << k.kind;
        EXPECT_EQ(shown[0], k.captions) << k.kind;
        EXPECT_EQ(c.menus.PopupKind(), k.kind);
    }
    EXPECT_TRUE(c.rec.calls.isEmpty());
}

TEST_F(Menus, controllerPopup_itemsByModel_andTarget)
{
    // Controllers 70 and 71 offer less than 72 does. 71 lacks season adjustment and rain off days;
    // 70 keeps only the overview, the alarms and the hardware. A group left without items loses
    // its separator too.
    const std::pair<const char*, const char*> cases[] = {
        {"CON70", "&Overview|&Alarms|-|&Configure Hardware"},
        {"CON71", "&Program|-|&Overview|&Alarms|-|Set &Date/Time|-|&Turn On/Off|S&ynchronize Controller|-|Run Pro&gram|"
                  "Run &Station|Stop Statio&ns|-|&Repair|R&eset Sensors|-|&Configure Hardware"},
    };
    for (const auto& [key, captions] : cases) {
        shown.clear();
        // Cuts the three letters off the key: CON70 gives ID 70.
        c.menus.ShowControllerPopup(QString::fromLatin1(key).mid(3).toInt());
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0], QString::fromLatin1(captions)) << key;
        EXPECT_EQ(c.menus.PopupTargetID(), QString::fromLatin1(key).mid(3).toInt());
    }
}

TEST_F(Menus, siteOrControllerNotInTheNetwork_showsNothingAndKeepsKindAndTarget)
{
    // Gives the menu a known kind and target, so that a refused pop-up which still changed them
    // would be noticed.
    c.menus.ShowSystemPopup();
    ASSERT_EQ(c.menus.PopupKind(), ePopupSystem);
    ASSERT_EQ(c.menus.PopupTargetID(), 1);
    shown.clear();
    c.menus.ShowSitePopup(999);
    c.menus.ShowControllerPopup(999);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(c.menus.PopupKind(), ePopupSystem);
    EXPECT_EQ(c.menus.PopupTargetID(), 1);
}

TEST_F(Menus, administratorItems_byUserLevel)
{
    struct Case {
        EnumPopupKind kind;
        // All kinds share one row of slots, so the number has meaning only together with the kind:
        // slot 9 is the overview for a site and turning on or off for a controller.
        int slot;
        // Two calls are joined by a bar, in the order they run. The alarm item takes the site as
        // well, found from controller 72: (7,72).
        const char* call; // what runs for an administrator
        bool administrator;
    } cases[] = {
        {ePopupSystem, 9, "GoToOverview(System:1,false)", false},
        {ePopupSystem, 10, "GoToOverview(System:1,true)", false},
        {ePopupSystem, 12, "SyncSystemDateTime", true},
        {ePopupSystem, 14, "SyncSystemRainOff", true},
        {ePopupSystem, 16, "SyncSystemOnOff", true},
        {ePopupSystem, 17, "SyncSystemFull", true},
        {ePopupSystem, 19, "GoToProgram(System:1)|ShowHardwareTab", false},
        {ePopupSite, 9, "GoToOverview(Site:7,false)", false},
        {ePopupSite, 10, "GoToOverview(Site:7,true)", false},
        {ePopupSite, 12, "SyncSiteDateTime(7,false)", true},
        {ePopupSite, 14, "SyncSiteRainOff(7)", true},
        {ePopupSite, 16, "SyncSiteOnOff(7)", true},
        {ePopupSite, 17, "SyncSiteFull(7)", true},
        {ePopupSite, 19, "GoToProgram(Site:7)|ShowHardwareTab", false},
        {ePopupController, 0, "GoToProgram(Programs:72)", true},
        {ePopupController, 2, "GoToOverview(Controller:72,false)", false},
        {ePopupController, 3, "GoToOverview(Controller:72,true)", false},
        {ePopupController, 5, "SyncControllerDateTime(72)", true},
        {ePopupController, 7, "SyncControllerRainOff(72)", true},
        {ePopupController, 9, "SyncControllerOnOff(72)", true},
        {ePopupController, 10, "SyncControllerFull(72)", true},
        {ePopupController, 12, "SyncControllerRunProgram(72)", true},
        {ePopupController, 13, "SyncControllerRunStations(72)", true},
        {ePopupController, 14, "SyncControllerStationsOff(72)", true},
        {ePopupController, 16, "SyncControllerRepair(72)", true},
        {ePopupController, 17, "SyncControllerResetSensors(72)", true},
        {ePopupController, 19, "GoToProgram(Controller:72)|ShowHardwareTab", false},
        {ePopupNote, 18, "AddDayNote", false},
        {ePopupNote, 19, "EditDayNotes", false},
        {ePopupAlarm, 18, "ShowUnreadAlarms(7,72)", false},
    };
    for (const auto& k : cases) {
        for (const zamo::Privilege level : {zamo::Privilege::Administrator, zamo::Privilege::User}) {
            c.ctx.userLevel = level;
            chosen = k.slot;
            c.rec.calls.clear();
            // Only an item marked for administrators is refused, and only to a normal user; the
            // other items must run at both levels.
            const bool refused = k.administrator && level == zamo::Privilege::User;
            // Announced before the pop-up opens, because the refusal is shown while open is still
            // running.
            if (refused) c.ctx.boxes->expectBox(BoxKind::Standard, 734, MessageBoxes::Ok);
            open(k.kind);
            c.ctx.boxes->verify();
            EXPECT_EQ(c.rec.calls.join('|'), refused ? QString() : QString::fromLatin1(k.call))
                << k.call << (level == zamo::Privilege::User ? " as a user" : " as administrator");
        }
    }
}

TEST_F(Menus, seasonAdjust_tellsTheScreensWhichDeviceWasAdjusted_onEveryScreen)
{
    // Built from the network's own ID, so the notice is compared with the system really loaded.
    const QString system = QStringLiteral("devicesChanged(System:%1)").arg(c.ctx.services.system->SystemID());
    for (EnumScreenType screen : {eHomeScreen, eProgramScreen}) {
        SCOPED_TRACE(screen);
        c.screens.SetSBActiveScreen(screen);
        // Season adjustment is slot 13 for the system and a site, and slot 6 for a controller.
        // Slot 13 holds on the programming screen too, where the wizard is added in front.
        chosen = 13;
        c.rec.calls.clear();
        c.menus.ShowSystemPopup();
        // The notice must follow the adjustment: a screen told earlier would read the old values.
        EXPECT_EQ(c.rec.calls, (QStringList{"SyncSystemSeasonAdjust", system}));
        c.rec.calls.clear();
        open(ePopupSite);
        EXPECT_EQ(c.rec.calls, (QStringList{"SyncSiteSeasonAdjust(7)", "devicesChanged(Site:7)"}));
        c.rec.calls.clear();
        chosen = 6;
        open(ePopupController);
        EXPECT_EQ(c.rec.calls, (QStringList{"SyncControllerSeasonAdjust(72)", "devicesChanged(Controller:72)"}));
    }
    // Refused: nothing was adjusted, nobody is told.
    c.ctx.userLevel = zamo::Privilege::User;
    c.rec.calls.clear();
    c.ctx.boxes->expectBox(BoxKind::Standard, 734, MessageBoxes::Ok);
    open(ePopupController);
    c.ctx.boxes->verify();
    EXPECT_TRUE(c.rec.calls.isEmpty()) << c.rec.calls.join('|').toStdString();
}

TEST_F(Menus, systemPopupOfTheProgrammingScreen_offersTheWizardFirst)
{
    const QString system = QStringLiteral("&Overview|&Alarms|-|Set System &Date/Time|Set System Season Ad&just|"
                                          "Set System Ra&in Off Days|-|&Turn System On/Off|S&ynchronize System|-|"
                                          "&Configure Hardware");
    c.screens.SetSBActiveScreen(eProgramScreen);
    chosen = kPopupWizardSlot;
    c.menus.ShowSystemPopup();
    // The wizard and a separator stand before the usual entries, which stay as they are.
    EXPECT_EQ(shown.value(0), QStringLiteral("Programming Wizard|-|") + system);
    // The wizard asks for the user level itself: the pop-up runs it for every user.
    EXPECT_EQ(c.rec.calls, QStringList{"ShowWizard"});
    // Not a site's pop-up, nor the system's on another screen.
    c.rec.calls.clear();
    // chosen is still the wizard's slot, so these two pop-ups return it although they do not offer
    // it, and nothing may run.
    open(ePopupSite);
    c.screens.SetSBActiveScreen(eHomeScreen);
    c.menus.ShowSystemPopup();
    // One entry for each pop-up opened so far; the last, at index 2, is the system's on the home
    // screen.
    ASSERT_EQ(shown.size(), 3) << shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(shown.value(2).toStdString(), system.toStdString());
    EXPECT_TRUE(c.rec.calls.isEmpty());
}

TEST_F(Menus, sortItems_changeNothing_unlistedIndexDoesNothing)
{
    for (int slot : {18, 19}) {
        chosen = slot;
        c.menus.ShowSortPopup();
    }
    chosen = 11; // a separator
    c.menus.ShowSystemPopup();
    // Called directly with an index the system pop-up does not list, as no shown entry could
    // return it.
    c.menus.PopupMenuClick(4);
    EXPECT_TRUE(c.rec.calls.isEmpty());
}

TEST_F(Menus, clearAlarms_marksTheControllersAlarmsRead_andSetsTheSaveMark)
{
    auto alarms = c.ctx.services.system->Controllers()->Item(QStringLiteral("CON72"))->Alarms();
    // The loop below reads items 1 to 3, as the collection counts from one, so the number is made
    // certain first.
    ASSERT_EQ(alarms->count(), 3);
    // Cleared beforehand, so that a mark found afterwards can only come from the click.
    c.ctx.services.system->setsaveDirty(false);
    chosen = 19;
    c.ctx.userLevel = zamo::Privilege::User; // no level check
    open(ePopupAlarm);
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(alarms->Item(i)->NotReadFlag()) << i;
    // Three alarms are marked read but the screens are told once, for the controller as a whole.
    EXPECT_EQ(c.rec.calls, QStringList{"devicesChanged(Controller:72)"});
    EXPECT_TRUE(c.ctx.services.system->saveDirty());
}

TEST_F(Menus, clearAlarmsOfAControllerNotInTheNetwork_endsWithABox)
{
    chosen = 19;
    // Unlike the site and controller pop-ups, this one opens for an ID not in the network. The
    // lookup fails only when the item runs, and the error ends in a box with the menu's own
    // prefix.
    c.ctx.boxes->expectBoxText(BoxKind::Standard, QStringLiteral("PopupMenuClick, MenuMgr - Element 'CON999'"),
                               MessageBoxes::Ok);
    c.menus.ShowAlarmPopup(999);
    // The failure comes before the notice, so no screen is told of a change.
    EXPECT_TRUE(c.rec.calls.isEmpty());
}

TEST_F(Menus, verificationSummary_showsTheLastResultsOnlyAfterARun)
{
    // Captured by reference, so the second pop-up gets the new answer from the same routine.
    bool haveResults = false;
    c.ops.add(op::HasVerResults, [&] { return haveResults; });
    chosen = 19;
    c.menus.ShowVerifyPopup();
    // The item is offered and chosen even without results; the check is made when it runs.
    EXPECT_TRUE(c.rec.calls.isEmpty());
    haveResults = true;
    c.menus.ShowVerifyPopup();
    EXPECT_EQ(c.rec.calls, QStringList{"ShowVerResults"});
}

TEST_F(Menus, popupAsCreated_functionCaptionsWithSlotsOneAndTwoHidden)
{
    // New components in which no pop-up has been opened, so the slots still have their first
    // captions and visibility.
    Components fresh;
    EXPECT_EQ(fresh.menus.popupSlot(0).caption, QStringLiteral("Function"));
    EXPECT_EQ(fresh.menus.popupSlot(1).caption, QStringLiteral("Function "));
    EXPECT_FALSE(fresh.menus.popupSlot(1).visible);
    EXPECT_FALSE(fresh.menus.popupSlot(2).visible);
    EXPECT_TRUE(fresh.menus.popupSlot(3).visible);
}
