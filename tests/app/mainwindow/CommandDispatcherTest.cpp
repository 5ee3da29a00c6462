/*
 * Clicks the main window's toolbar keys and menu items one after another and checks which routines
 * run, in what order and with what arguments. The fixture registers recorders for the routines, so
 * a click leaves text in c.rec.calls, while effects on the window itself, such as a beep or a
 * close, land in c.window. Many tests call ClickToolbar directly. Those about the busy state and
 * the sensor question enter through toolbarButtonClick or menuClick, where these come first. A
 * test that needs a routine to answer, fail or change state adds its own in place of the recorder.
 */
#include "Components.h"

#include "core/SettingsMgr.h"
#include "zamcore/CVerifyMgr.h"
#include "zamcore/DbSchema.h"
#include "zamplatform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace zamo;
using zamtest::BoxKind;
using zamtest::Components;

namespace {

// The routines the recorder stands in for. One left out is not recorded, so a wrong call to it
// would not show in c.rec.calls. Those asked for a value, such as HomeTreeSelectedKey or
// SensorSettingsChanged, are not listed: the tests that need them add their own answers.
const auto kAllOps = std::tie(
    op::GoToHome, op::GoToProgram, op::GoToOverview, op::GoToAnalysis, op::ShowHardwareTab, op::RefreshProgramButtons,
    op::RefreshOverviewToolbar, op::ClickAlarmsHomeToolbar, op::ClickIconsHomeToolbar, op::ClickListHomeToolbar,
    op::ClickControllersHomeToolbar, op::ClickSensorsHomeToolbar, op::ClickOffHomeToolbar, op::ClickRepairsHomeToolbar,
    op::AddDevice, op::DeleteDevice, op::ShowWizard, op::ShowConfigReport, op::ShowIrrigationSummary,
    op::StartVerification, op::AskSendSensorSettings, op::ShowReportView, op::ShowMonthView, op::ToggleWatering,
    op::ToggleAlarms, op::ToggleNotes, op::ToggleNonWW, op::ExportAnalysisCSV, op::DoPrint, op::DoPrintPreview,
    op::ShowPrintSetup, op::ShowLoginDialog, op::ShowSettingsDialog, op::ShowHelp, op::ShowAboutDialog,
    op::SaveSettings, op::RunVerificationIfDue, op::SyncSystemFull);

// One toolbar key with the calls it makes on the home screen while no tree key is registered.
struct KeyCase {
    const char* key;
    QStringList calls; // after the leave-controller check, if the key has one
    // Expected answer of hasLeaveControllerCheck. When true, a controller left before the click
    // puts RunVerificationIfDue(false) ahead of the calls.
    bool leaveCheck;
};

} // namespace

// Builds new components for each test, so a replaced routine, a flag or an active screen set by
// one test does not reach the next. A test starts on the home screen unless it chooses another.
class Dispatcher : public ::testing::Test {
protected:
    Components c;
    void SetUp() override
    {
        // Must come before a test adds its own routines: the routine added last for an op is the
        // one that runs.
        c.rec.record(c.ops, kAllOps);
        c.ctx.services.verifyMgr = std::make_shared<zam::CVerifyMgr>();
        c.screens.InitializeSB();
        c.screens.SetSBActiveScreen(eHomeScreen);
    }
};

TEST_F(Dispatcher, eachKey_runsItsStepsInOrder)
{
    // Home is active and no tree key is registered, so Program and Hardware fall back to System:1.
    // Back has no calls of its own here: with a controller left it gives only
    // RunVerificationIfDue(false).
    const KeyCase cases[] = {
        {"Home", {"GoToHome"}, true},
        {"Back", {}, true},
        {"Print", {"DoPrint"}, true},
        {"PrintPreview", {"DoPrintPreview"}, true},
        {"PrintSetup", {"ShowPrintSetup"}, false},
        {"Synchronize", {"GoToHome", "SyncSystemFull"}, true},
        {"Login", {"ShowLoginDialog"}, false},
        {"Settings", {"ShowSettingsDialog"}, false},
        {"Help", {"ShowHelp"}, false},
        {"About", {"ShowAboutDialog"}, false},
        {"Icons", {"ClickIconsHomeToolbar"}, false},
        {"List", {"ClickListHomeToolbar"}, false},
        {"Controllers", {"ClickControllersHomeToolbar"}, false},
        {"Sensors", {"ClickSensorsHomeToolbar"}, false},
        {"Alarms", {"ClickAlarmsHomeToolbar"}, false},
        {"Off", {"ClickOffHomeToolbar"}, false},
        {"Repairs", {"ClickRepairsHomeToolbar"}, false},
        {"Program", {"GoToProgram(System:1)"}, false},
        {"Hardware", {"GoToProgram(System:1)", "ShowHardwareTab"}, true},
        {"Overview", {"GoToOverview(System:1,false)"}, true},
        {"Analysis", {"GoToAnalysis"}, true},
        {"Add", {"AddDevice"}, true},
        {"Delete", {"DeleteDevice"}, true},
        {"Verify", {"StartVerification"}, false},
        {"Wizard", {"ShowWizard"}, true},
        {"Report", {"ShowReportView"}, true},
        {"Month", {"ShowMonthView"}, false},
        {"Watering", {"ToggleWatering"}, false},
        {"Notes", {"ToggleNotes"}, false},
        {"NonWW", {"ToggleNonWW"}, false},
        {"Export", {"ExportAnalysisCSV"}, false},
        {"IrrReport", {"ShowConfigReport"}, false},
        {"ConfigReport", {"ShowIrrigationSummary"}, false},
    };
    for (const auto& k : cases) {
        // Runs each key with and without a controller left behind. With CON72 left, Synchronize
        // gives RunVerificationIfDue(false), GoToHome, SyncSystemFull; PrintSetup has no check and
        // gives ShowPrintSetup both times.
        for (bool leftController : {false, true}) {
            c.ctx.services.verifyMgr->setLastControllerKey(leftController ? QStringLiteral("CON72") : QString());
            // The click may set this flag, so it is reset each time; otherwise one key's result
            // would be read as the next one's.
            c.ctx.services.verifyMgr->setControllerLostFocus(false);
            c.rec.calls.clear();
            c.dispatcher.ClickToolbar(QString::fromLatin1(k.key));
            QStringList expected = k.calls;
            if (k.leaveCheck && leftController) expected.prepend(QStringLiteral("RunVerificationIfDue(false)"));
            EXPECT_EQ(c.rec.calls, expected) << k.key << " left controller " << leftController;
            // The flag is raised only if the key has the check and a controller was really left;
            // either alone leaves it down.
            EXPECT_EQ(c.ctx.services.verifyMgr->ControllerLostFocus(), k.leaveCheck && leftController) << k.key;
            EXPECT_EQ(CommandDispatcher::hasLeaveControllerCheck(QString::fromLatin1(k.key)), k.leaveCheck) << k.key;
        }
    }
}

TEST_F(Dispatcher, unknownEmptyOrMiscasedKey_doesNothing)
{
    // A controller counts as left, so a check run by mistake for an unknown key would show as a
    // recorded call or a raised flag.
    c.ctx.services.verifyMgr->setLastControllerKey(QStringLiteral("CON72"));
    // Keys are compared with case: "Home" is known, "home" and "HOME" are not.
    for (const char* key : {"", "home", "HOME", "Separator", "Sync All", "Reports"}) {
        c.dispatcher.ClickToolbar(QString::fromLatin1(key));
        EXPECT_FALSE(CommandDispatcher::knownKey(QString::fromLatin1(key))) << key;
    }
    EXPECT_TRUE(c.rec.calls.isEmpty()) << c.rec.calls.join(' ').toStdString();
    EXPECT_TRUE(c.window.isEmpty());
    EXPECT_FALSE(c.ctx.services.verifyMgr->ControllerLostFocus());
}

TEST_F(Dispatcher, keyWithNoRoutineRegistered_doesNothing)
{
    // These components skip the fixture's recording, so the clicks find no routine. They must pass
    // over the gap and leave the active screen as it was.
    Components bare;
    bare.screens.SetSBActiveScreen(eHomeScreen);
    for (const char* key : {"Home", "Print", "Add", "Overview", "Export", "Report", "Login"})
        bare.dispatcher.ClickToolbar(QString::fromLatin1(key));
    EXPECT_EQ(bare.screens.GetSBActiveScreen(), eHomeScreen);
}

// While long work holds the busy state, a button or a menu item runs nothing: the window beeps.
TEST_F(Dispatcher, whileBusy_clicksRunNothing_andTheWindowBeeps)
{
    {
        // The busy state lasts as long as this object. The end of the block releases it, and the
        // same Exit click then closes the window.
        const BusyScope busy(*c.ctx.services.busy, QStringLiteral("printout"));
        c.dispatcher.toolbarButtonClick(QStringLiteral("Exit"));
        c.dispatcher.menuClick(mnuFile, 0);
        EXPECT_EQ(c.window, (QStringList{"beep", "beep"}));
        EXPECT_TRUE(c.rec.calls.isEmpty());
    }
    c.dispatcher.toolbarButtonClick(QStringLiteral("Exit"));
    // The two beeps are still in the list, so only the last entry is compared.
    EXPECT_EQ(c.window.last(), QStringLiteral("close"));
}

TEST_F(Dispatcher, exitClosesTheWindow_verifySetsTheStatusPanel)
{
    c.dispatcher.ClickToolbar(QStringLiteral("Exit"));
    EXPECT_EQ(c.window, QStringList{"close"});

    c.window.clear();
    // Set beforehand so that the routine below can prove the dispatcher clears it before the
    // verification starts.
    c.ctx.services.verifyMgr->setRunningAuto(true);
    // Takes the place of the recorder and looks at the state in the middle of the command: the
    // automatic flag is already down and the status is 0. The violation total it leaves decides
    // the panel after it returns.
    c.ops.add(op::StartVerification, [&] {
        EXPECT_FALSE(c.ctx.services.verifyMgr->RunningAuto());
        EXPECT_EQ(c.ctx.services.verifyMgr->VerStatus().toInt(), 0);
        c.ctx.services.verifyMgr->setTotalViolations(0);
    });
    c.dispatcher.ClickToolbar(QStringLiteral("Verify"));
    // No violations give status 1, and the panel text is emptied.
    EXPECT_EQ(c.window, (QStringList{"AppStatus(1)", "AppStatusText()"}));
    EXPECT_EQ(c.ctx.services.verifyMgr->VerStatus().toInt(), 1);

    c.window.clear();
    // Any earlier routine for this op is replaced. Three violations turn the panel to status 2.
    c.ops.add(op::StartVerification, [&] { c.ctx.services.verifyMgr->setTotalViolations(3); });
    c.dispatcher.ClickToolbar(QStringLiteral("Verify"));
    EXPECT_EQ(c.window, (QStringList{"AppStatus(2)", "AppStatusText()"}));
}

TEST_F(Dispatcher, alarmsKey_reachesHomeFilterOnHomeAndOverviewElsewhere)
{
    // The same key has two meanings, chosen by the active screen at the time of the click.
    const std::pair<EnumScreenType, const char*> cases[] = {
        {eHomeScreen, "ClickAlarmsHomeToolbar"},
        {eProgramScreen, "ToggleAlarms"},
        {eOverviewScreen, "ToggleAlarms"},
        {eAnalysisScreen, "ToggleAlarms"},
    };
    for (const auto& [screen, call] : cases) {
        c.screens.SetSBActiveScreen(screen);
        c.rec.calls.clear();
        c.dispatcher.ClickToolbar(QStringLiteral("Alarms"));
        EXPECT_EQ(c.rec.calls, QStringList{QString::fromLatin1(call)}) << screen;
    }
}

TEST_F(Dispatcher, programKey_opensTheDeviceSelectedInTheHomeTree)
{
    // The letter after the T gives the kind of device and the digits its ID: TL7 is site 7, TS1
    // the system, TC72 controller 72. An empty key, with nothing selected, falls back to the
    // system.
    const std::pair<const char*, const char*> cases[] = {
        {"TL7", "GoToProgram(Site:7)"},
        {"TS1", "GoToProgram(System:1)"},
        {"TC72", "GoToProgram(Controller:72)"},
        {"", "GoToProgram(System:1)"},
    };
    // The selection in the home tree counts on the overview and analysis screens too, not just
    // while home is showing.
    for (EnumScreenType screen : {eHomeScreen, eOverviewScreen, eAnalysisScreen}) {
        c.screens.SetSBActiveScreen(screen);
        for (const auto& [key, call] : cases) {
            // The key is copied into the lambda by an initializer, since a structured binding
            // cannot be captured by reference in C++17.
            c.ops.add(op::HomeTreeSelectedKey, [key = QString::fromLatin1(key)] { return key; });
            c.rec.calls.clear();
            c.dispatcher.ClickToolbar(QStringLiteral("Program"));
            EXPECT_EQ(c.rec.calls, QStringList{QString::fromLatin1(call)}) << key << " on " << screen;
        }
    }
}

TEST_F(Dispatcher, hardwareKey_choosesTheDeviceByTheActiveScreen)
{
    c.ops.add(op::HomeTreeSelectedKey, [] { return QStringLiteral("TL7"); });
    // The keys of this tree come without the leading T and are read all the same: C72 gives
    // Controller:72.
    c.ops.add(op::ProgramTreeSelectedKey, [] { return QStringLiteral("C72"); });
    // Captured by reference below, so each case changes the answers without registering the
    // routines again.
    qint32 analysisSite = 0, analysisController = 0;
    c.ops.add(op::AnalysisSiteID, [&] { return analysisSite; });
    c.ops.add(op::AnalysisControllerID, [&] { return analysisController; });

    struct Case {
        EnumScreenType screen;
        // Zero means none chosen. On the analysis screen the controller wins over the site: 7 and
        // 72 give Controller:72, 7 and 0 give Site:7, and two zeros give the system. The overview
        // ignores both and takes the system.
        qint32 site, controller;
        const char* call;
    } cases[] = {
        {eHomeScreen, 0, 0, "GoToProgram(Site:7)"},        {eProgramScreen, 0, 0, "GoToProgram(Controller:72)"},
        {eOverviewScreen, 7, 72, "GoToProgram(System:1)"}, {eAnalysisScreen, 7, 72, "GoToProgram(Controller:72)"},
        {eAnalysisScreen, 7, 0, "GoToProgram(Site:7)"},    {eAnalysisScreen, 0, 0, "GoToProgram(System:1)"},
    };
    for (const auto& k : cases) {
        c.screens.SetSBActiveScreen(k.screen);
        analysisSite = k.site;
        analysisController = k.controller;
        c.rec.calls.clear();
        c.dispatcher.ClickToolbar(QStringLiteral("Hardware"));
        // The device must be opened before its hardware tab is shown, so the order counts.
        EXPECT_EQ(c.rec.calls, (QStringList{QString::fromLatin1(k.call), "ShowHardwareTab"})) << k.screen;
    }
}

TEST_F(Dispatcher, loginLeavingNormalUserOnProgramming_returnsHome)
{
    // The recorded login dialog does not change the level, so the value set here stands for the
    // level after the login.
    c.ctx.userLevel = zamo::Privilege::User;
    c.screens.SetSBActiveScreen(eProgramScreen);
    c.dispatcher.ClickToolbar(QStringLiteral("Login"));
    // The buttons are refreshed first, then a normal user is sent away from the programming
    // screen.
    EXPECT_EQ(c.rec.calls, (QStringList{"ShowLoginDialog", "RefreshProgramButtons", "GoToHome"}));

    c.rec.calls.clear();
    c.screens.SetSBActiveScreen(eOverviewScreen);
    c.dispatcher.ClickToolbar(QStringLiteral("Login"));
    // The overview stays open to a normal user; only its toolbar is refreshed.
    EXPECT_EQ(c.rec.calls, (QStringList{"ShowLoginDialog", "RefreshOverviewToolbar"}));

    c.rec.calls.clear();
    c.ctx.userLevel = zamo::Privilege::Administrator;
    c.screens.SetSBActiveScreen(eProgramScreen);
    c.dispatcher.ClickToolbar(QStringLiteral("Login"));
    EXPECT_EQ(c.rec.calls, (QStringList{"ShowLoginDialog", "RefreshProgramButtons"}));
}

TEST_F(Dispatcher, failingStep_endsTheCommandWithItsBox)
{
    // Replaces the recorder, so GoToHome leaves no entry of its own and the list stays empty
    // unless the second step runs.
    c.ops.add(op::GoToHome, [] {
        zam::raise(-1000, QStringLiteral("Sites.Item [get]"),
                   QStringLiteral("Element 'SIT9' not found in collection."));
    });
    // The box puts the dispatcher's prefix straight before the description of the error. It is
    // announced before the click because it is shown and answered within the click.
    c.ctx.boxes->expectBoxText(BoxKind::Standard,
                               QStringLiteral("ClickToolbar, ToolbarMgr - Element 'SIT9' not found in collection."),
                               MessageBoxes::Ok);
    c.dispatcher.ClickToolbar(QStringLiteral("Synchronize"));
    EXPECT_TRUE(c.rec.calls.isEmpty()); // SyncSystemFull did not run
}

TEST_F(Dispatcher, save_writesTheNetworkClearsTheMarkAndSavesSettings)
{
    // The save tests work on the real database path, so each removes the file before it starts and
    // again at the end.
    const QString path = CommandDispatcher::databasePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    // Save writes into an existing database with the program's tables, so one is laid down first.
    zam::db::Schema::createTemplate(path);
    c.ctx.services.system->setsaveDirty(true);
    c.dispatcher.ClickToolbar(QStringLiteral("Save"));
    // SaveSettings is recorded only when the network was written; the tests of a failed save
    // expect it to be absent.
    EXPECT_EQ(c.rec.calls, (QStringList{"SaveSettings"}));
    EXPECT_FALSE(c.ctx.services.system->saveDirty());

    // The saved network reads back.
    zam::cSystem reread;
    reread.OpenDB(path);
    // The counts are those of the test network: one site and three controllers.
    EXPECT_EQ(reread.Sites()->count(), 1);
    EXPECT_EQ(reread.Controllers()->count(), 3);
    QFile::remove(path);
}

TEST_F(Dispatcher, failedSave_keepsTheMarkAndWritesNoSettings)
{
    const QString path = CommandDispatcher::databasePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    {
        // The inner block closes the file, so the text is on disk before Save tries to open it as
        // a database.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("this is not a database");
    }
    c.ctx.services.system->setsaveDirty(true);
    // Only the prefix is given, so the test does not depend on the wording of the database error.
    c.ctx.boxes->expectBoxText(BoxKind::Standard, QStringLiteral("ClickToolbar, ToolbarMgr - "), MessageBoxes::Ok);
    c.dispatcher.ClickToolbar(QStringLiteral("Save"));
    // No settings are written.
    EXPECT_TRUE(c.rec.calls.isEmpty());
    // The mark must survive the failure: it is what still tells that the edits are not on disk.
    EXPECT_TRUE(c.ctx.services.system->saveDirty());
    QFile::remove(path);
}

// Another program saved the file after this one last read or saved it: Save says so in its own box
// and writes nothing; the edits stay, marked for the save, and no settings are written. The box
// offers to keep them in a new file beside the database, named in it; No leaves everything so.
TEST_F(Dispatcher, saveOverAnotherProgramsSave_saysSo_keepsTheEditsAndWritesNothing)
{
    const QString path = CommandDispatcher::databasePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    zam::db::Schema::createTemplate(path);
    // The first save makes the file the one this network knows. The second network then opens and
    // saves it, so the file on disk is no longer the one last seen here.
    ASSERT_TRUE(c.ctx.services.system->SaveDB(path));
    zam::cSystem other;
    ASSERT_TRUE(other.OpenDB(path));
    other.setSystemName(QStringLiteral("Saved by the other program"));
    ASSERT_TRUE(other.SaveDB(path));

    // The box takes its message from text 1230 and its title from 1231; both are set so that they
    // can be compared below.
    c.ctx.texts->set(1230, QStringLiteral("Another program saved the database file after Zamo opened it."));
    c.ctx.texts->set(1231, QStringLiteral("Database Not Saved"));
    c.ctx.services.system->setSystemName(QStringLiteral("Edited here"));
    c.ctx.services.system->setsaveDirty(true);
    c.ctx.boxes->expectBox(BoxKind::Standard, 1230, MessageBoxes::No);
    c.dispatcher.ClickToolbar(QStringLiteral("Save"));
    c.ctx.boxes->verify();
    // Stops the test when no box was shown, before the first entry is read.
    ASSERT_EQ(c.ctx.boxes->shown().size(), 1u);
    EXPECT_EQ(c.ctx.boxes->shown()[0].title, QStringLiteral("Database Not Saved"));
    EXPECT_EQ(c.ctx.boxes->shown()[0].buttonsOrStyle, MessageBoxes::YesNo);
    // The path appears with the platform's own separators, so it is converted before the
    // comparison.
    EXPECT_TRUE(c.ctx.boxes->shown()[0].text.contains(QDir::toNativeSeparators(path)));
    EXPECT_TRUE(c.ctx.boxes->shown()[0].text.contains(QStringLiteral("DareV-kept.mdb")));
    EXPECT_TRUE(c.rec.calls.isEmpty());
    EXPECT_TRUE(c.ctx.services.system->saveDirty());
    EXPECT_EQ(c.ctx.services.system->SystemName(), QStringLiteral("Edited here"));
    // Answering No must not create the file that the box offered.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(path).dir().filePath(QStringLiteral("DareV-kept.mdb"))));
    zam::cSystem reread;
    reread.OpenDB(path);
    // The name on disk is still the other program's, which proves nothing was written over it.
    EXPECT_EQ(reread.SystemName(), QStringLiteral("Saved by the other program"));
    QFile::remove(path);
}

TEST_F(Dispatcher, menuItems_sendTheirKeys)
{
    struct Case {
        int menu;
        QStringList keys; // by index; "" sends nothing
    } cases[] = {
        {mnuFile, {"Login", "", "Save", "Print", "PrintPreview", "PrintSetup", "", "Exit"}},
        {mnuView, {"Back", "Home", "", "Report", "Month", "", "", "", "", ""}},
        {mnuReports, {"ConfigReport", "IrrReport"}},
        {mnuTools,
         {"Program", "Overview", "Analysis", "Settings", "Hardware", "", "Export", "Verify", "Synchronize", "",
          "Wizard"}},
        {mnuHelp, {"Help", "", "About"}},
    };
    for (const auto& k : cases) {
        // The table must cover the whole menu: an item added to or taken from a menu stops the
        // test here, before the keys are compared by index.
        ASSERT_EQ(int(MenuMgr::menuDefs(k.menu).size()), k.keys.size()) << k.menu;
        for (int i = 0; i < k.keys.size(); ++i)
            EXPECT_EQ(CommandDispatcher::menuKey(k.menu, i), k.keys[i]) << k.menu << "/" << i;
    }
    // A number that belongs to no menu gives an empty list.
    EXPECT_TRUE(MenuMgr::menuDefs(1).empty());
}

TEST_F(Dispatcher, menuClicks_reachTheDispatcher_viewDisplayItemsAndWebPageDoNot)
{
    c.dispatcher.menuClick(mnuTools, 1);
    c.dispatcher.menuClick(mnuReports, 0);
    c.dispatcher.menuClick(mnuFile, 1); // separator
    c.dispatcher.menuClick(mnuHelp, 0);
    // Four clicks give three calls, as the separator sends no key. Item 0 of the reports menu
    // sends ConfigReport, which runs ShowIrrigationSummary.
    EXPECT_EQ(c.rec.calls, (QStringList{"GoToOverview(System:1,false)", "ShowIrrigationSummary", "ShowHelp"}));

    c.rec.calls.clear();
    // This item has no key: the click sets its check mark and calls no routine.
    c.dispatcher.menuClick(mnuView, 8);
    EXPECT_TRUE(c.rec.calls.isEmpty());
    EXPECT_TRUE(c.menus.item(mnuView, 8).checked);
    // No address in the settings, or the placeholder: the item opens nothing.
    auto store = std::make_shared<MemorySettingsStore>();
    // The store is put in after the dispatcher was built and changed between clicks, so the
    // address has to be read anew at each click.
    c.ctx.services.settings = store;
    c.dispatcher.menuClick(mnuHelp, 1);
    store->writeString(zam::SettingsStore::kSettingsKey, QStringLiteral("WebSite"),
                       QStringLiteral("https://zamo.example.org/"));
    c.dispatcher.menuClick(mnuHelp, 1);
    EXPECT_TRUE(c.window.isEmpty());
    store->writeString(zam::SettingsStore::kSettingsKey, QStringLiteral("WebSite"),
                       QStringLiteral("https://irrigation.example.net/zamo"));
    c.dispatcher.menuClick(mnuHelp, 1);
    EXPECT_EQ(c.window, QStringList{"web(https://irrigation.example.net/zamo)"});
}

TEST_F(Dispatcher, pendingSensorQuestion_runsBeforeToolbarAndMenuCommandsButNotHelp)
{
    // Plays the unsent sensor changes; the question below clears it, as an answer would.
    bool changed = true;
    c.ops.add(op::SensorSettingsChanged, [&] { return changed; });
    c.ops.add(op::AskSendSensorSettings, [&] {
        // This routine replaces the recorder, so it enters its own name to keep the order visible.
        c.rec.calls << QStringLiteral("AskSendSensorSettings");
        changed = false;
    });
    c.dispatcher.toolbarButtonClick(QStringLiteral("Overview"));
    EXPECT_EQ(c.rec.calls, (QStringList{"AskSendSensorSettings", "GoToOverview(System:1,false)"}));

    for (int menu : {int(mnuFile), int(mnuView), int(mnuReports), int(mnuTools)}) {
        // The question of the previous pass cleared the mark, so it is set again for each menu.
        changed = true;
        c.rec.calls.clear();
        c.dispatcher.menuClick(menu, 1); // a separator in File and View: the question still runs
        // value(0) gives an empty string for an empty list, so a missing question fails the
        // comparison instead of reading past the end.
        EXPECT_EQ(c.rec.calls.value(0), QStringLiteral("AskSendSensorSettings")) << menu;
    }
    changed = true;
    c.rec.calls.clear();
    c.dispatcher.menuClick(mnuHelp, 0);
    // The changes are still pending here, yet Help runs alone and leaves the question for a later
    // click.
    EXPECT_EQ(c.rec.calls, QStringList{"ShowHelp"});
}

// The sensor question belongs to a screen still to come: a failure of it is reported in the
// dispatcher's box, never carried out of the click, and the command still runs.
TEST_F(Dispatcher, failingSensorQuestion_isReported_andTheCommandStillRuns)
{
    // The return type is written out because the body only raises; without it the lambda would be
    // deduced to return nothing.
    c.ops.add(op::SensorSettingsChanged,
              []() -> bool { zam::raise(-3333, QStringLiteral("Sites"), QStringLiteral("No site current.")); });
    c.ctx.boxes->expectBoxText(BoxKind::Standard, QStringLiteral("ClickToolbar, ToolbarMgr - No site current."),
                               MessageBoxes::Ok);
    c.dispatcher.toolbarButtonClick(QStringLiteral("Overview"));
    EXPECT_EQ(c.rec.calls, QStringList{"GoToOverview(System:1,false)"});
}
