// The Programming screen's presenter without widgets: where each opening ends (state, tabs, panel,
// the model's current keys, the selected node), node and right clicks with the leave-controller
// check, the buttons by user level, the sensor question and the way to a site's sensors.

#include "ProgramNetwork.h"
#include "ScriptedBoxes.h"

#include "programming/ProgramMgr.h"

#include "core/ResourceTexts.h"

#include <gtest/gtest.h>

using namespace zamo::programming;
using zamo::Level;
using zamo::ProgramState;
using zamtest::BoxKind;

namespace {

// Runs a ProgramMgr on the test network, with seams that write into calls and a view that stores
// what it was last told. Member order counts: boxes is built from texts, and mgr comes last so
// that it is destroyed before the network, texts and boxes it works with. The lambdas capture
// this, so the object must stay where it was built.
struct Presenter {
    zamtest::ProgramNetwork net;
    std::shared_ptr<zamo::TextProvider> texts = zamo::createTextProvider(0);
    zamtest::ScriptedBoxes boxes{texts};
    // Handed to presenterSeams by the constructor. Tests change it afterwards and expect the
    // presenter to notice, so it has to be read at each check and not copied once. 2 is an
    // administrator here, 0 a user whose buttons are all off.
    int userLevel = 2;
    int activeScreen = 2;
    // 1 sends the settings, 2 leaves them unsent.
    int sensorAnswer = 2;
    // All seams share this one list, so a test can compare the order of calls across them. Tests
    // clear it after the opening to see one step alone.
    QStringList calls;
    // The dash is no node's key, so a test can tell "nothing was selected" from a real selection.
    // The -1 of viewTab and panel does the same for indexes.
    QString selectedNode = QStringLiteral("-");
    int viewTab = -1;
    int panel = -1;
    // What a pop-up's chosen item does while it is open.
    std::function<void(int popup)> duringPopup;
    std::unique_ptr<ProgramMgr> mgr;

    Presenter()
    {
        ProgramMgr::Seams s;
        // Assigns the base part of s alone and leaves the members of Seams itself to the lines
        // below. It stays first because it would overwrite a base member set earlier.
        static_cast<zamo::programming::PresenterSeams&>(s) = net.presenterSeams(*texts, boxes, userLevel);
        // Reads the lost-focus flag at the moment of the call, so "RunVerificationIfDue(0,1)"
        // means not forced, with the flag already raised. Raising the flag after the call would
        // log (0,0) and fail the tests.
        s.runVerificationIfDue = [this](bool forced) {
            calls << QStringLiteral("RunVerificationIfDue(%1,%2)").arg(forced).arg(net.verify->ControllerLostFocus());
        };
        s.showPopup = [this](int popup) {
            // The keys are read while the pop-up is open, because the right click puts them back
            // afterwards and a later look would miss the change.
            calls << QStringLiteral("popup(%1,%2,%3)")
                         .arg(popup)
                         .arg(net.system->Sites()->CurrentKey(), net.system->Controllers()->CurrentKey());
            if (duringPopup) duringPopup(popup);
        };
        s.activeScreen = [this] { return activeScreen; };
        s.showSensorDialog = [this] {
            calls << QStringLiteral("SensorQuestion");
            return sensorAnswer;
        };
        s.syncSiteFull = [this](qint32 siteID) { calls << QStringLiteral("SyncSiteFull(%1)").arg(zam::Sites::keyOf(siteID)); };
        s.setButtons = [this](bool add, bool remove, bool settings) {
            calls << QStringLiteral("buttons(%1,%2,%3)").arg(add).arg(remove).arg(settings);
        };
        s.fillHardware = [this](zamo::DeviceRef d) { calls << QStringLiteral("fill H %1").arg(zamo::toText(d)); };
        s.fillScheduling = [this](qint32 id) { calls << QStringLiteral("fill Y %1").arg(id); };
        s.fillNonWater = [this](zamo::DeviceRef d) { calls << QStringLiteral("fill N %1").arg(zamo::toText(d)); };
        ProgramMgr::View v;
        v.selectNode = [this](const QString& key) { selectedNode = key; };
        // Asks the presenter for its index, whereas selectTab is handed one. It must not fire from
        // ProgramMgr's constructor: mgr is still empty until make_unique has returned.
        v.tabsChanged = [this] { viewTab = mgr->selectedTab(); };
        v.selectTab = [this](int index) { viewTab = index; };
        v.showPanel = [this](int p) { panel = p; };
        mgr = std::make_unique<ProgramMgr>(std::move(s), std::move(v));
    }

    // GoToProgram's steps as the screen runs them.
    void open(Level level, qint32 id)
    {
        // The place given here need not be the one shown: {55, Site} ends as {1, System}. The node
        // is therefore selected last, from what the first two steps settled, and not from id.
        mgr->setState({id, level});
        mgr->RefreshProgramScreen();
        mgr->selectShownNode();
    }
    QStringList tabKeys() const
    {
        QStringList keys;
        for (const auto& t : mgr->tabs()) keys << t.key;
        return keys;
    }
    // Joins all panel fills, so a panel filled twice gives "a|b" and fails a comparison with one
    // fill. No fill gives an empty string.
    QString fills() const { return calls.filter(QStringLiteral("fill ")).join(QLatin1Char('|')); }
    QString sitesKey() const { return net.system->Sites()->CurrentKey(); }
    QString controllersKey() const { return net.system->Controllers()->CurrentKey(); }
};

} // namespace

TEST(ProgramMgr, opening_table_stateTabsPanelKeysAndNode)
{
    // Level and id are what the route asks for, the other fields what must come of it.
    // Level::Programs is a way in and not a state: 202 ends at Level::Controller on tab Y, while
    // Level::Controller opens a controller on tab H.
    const struct {
        Level level;
        qint32 id;
        ProgramState state;
        QStringList tabs;
        QString selectedTab;
        QString fill;
        int panel;
        QString siteKey, controllerKey, node;
    } cases[] = {
        {Level::System, 1, {1, Level::System}, {"S", "H"}, "S", "fill N System:1", ProgramMgr::kNonWaterPanel, "NONE", "NONE", "S1"},
        // The ID of the system is the system's, whatever the route gave.
        {Level::System, 77, {1, Level::System}, {"S", "H"}, "S", "fill N System:1", ProgramMgr::kNonWaterPanel, "NONE", "NONE", "S1"},
        {Level::Site, 20, {20, Level::Site}, {"L", "H"}, "L", "fill N Site:20", ProgramMgr::kNonWaterPanel, "SIT20", "NONE", "L20"},
        {Level::Site, 100000, {100000, Level::Site}, {"L", "H"}, "L", "fill N Site:100000", ProgramMgr::kNonWaterPanel, "SIT100000", "NONE",
         "L100000"},
        {Level::Controller, 102, {102, Level::Controller}, {"Y", "C", "H"}, "H", "fill H Controller:102", ProgramMgr::kHardwarePanel, "SIT10", "CON102", "C102"},
        {Level::Controller, 2000000, {2000000, Level::Controller}, {"Y", "C", "H"}, "H", "fill H Controller:2000000", ProgramMgr::kHardwarePanel, "SIT100000",
         "CON2000000", "C2000000"},
        {Level::Programs, 202, {202, Level::Controller}, {"Y", "C", "H"}, "Y", "fill Y 202", ProgramMgr::kSchedulingPanel, "SIT20", "CON202", "C202"},
        // A site interface's place without a model shows its site.
        {Level::Controller, 100, {10, Level::Site}, {"L", "H"}, "L", "fill N Site:10", ProgramMgr::kNonWaterPanel, "SIT10", "CON100", "L10"},
        {Level::Programs, 100, {10, Level::Site}, {"L", "H"}, "L", "fill N Site:10", ProgramMgr::kNonWaterPanel, "SIT10", "CON100", "L10"},
        // A device that is gone shows the system.
        {Level::Site, 55, {1, Level::System}, {"S", "H"}, "S", "fill N System:1", ProgramMgr::kNonWaterPanel, "NONE", "NONE", "S1"},
        {Level::Controller, 777, {1, Level::System}, {"S", "H"}, "S", "fill N System:1", ProgramMgr::kNonWaterPanel, "NONE", "NONE", "S1"},
        {static_cast<Level>(3), 102, {1, Level::System}, {"S", "H"}, "S", "fill N System:1", ProgramMgr::kNonWaterPanel, "NONE", "NONE", "S1"},
    };
    for (const auto& c : cases) {
        // A new presenter for each row, so that keys, log and selection of the row before cannot
        // satisfy this one.
        Presenter p;
        p.open(c.level, c.id);
        const std::string what = zamo::toText({c.level, c.id}).toStdString();
        EXPECT_EQ(p.mgr->state(), c.state) << what;
        EXPECT_EQ(p.tabKeys(), c.tabs) << what;
        EXPECT_EQ(p.mgr->selectedTabKey(), c.selectedTab) << what;
        // The view's index is compared with the presenter's, since the two are stored apart and
        // could drift.
        EXPECT_EQ(p.viewTab, p.mgr->selectedTab()) << what;
        EXPECT_EQ(p.fills(), c.fill) << what;
        EXPECT_EQ(p.panel, c.panel) << what;
        EXPECT_EQ(p.sitesKey(), c.siteKey) << what;
        EXPECT_EQ(p.controllersKey(), c.controllerKey) << what;
        EXPECT_EQ(p.selectedNode, c.node) << what;
    }
}

TEST(ProgramMgr, hardwareCommand_afterOpening_showsTheHardwareTab)
{
    Presenter p;
    p.open(Level::Site, 20);
    // The opening has already logged "fill N Site:20"; without this the fill of the tab change
    // would not stand alone.
    p.calls.clear();
    p.mgr->ShowHardwareTab();
    EXPECT_EQ(p.mgr->selectedTabKey(), "H");
    EXPECT_EQ(p.fills(), "fill H Site:20");
    EXPECT_EQ(p.panel, ProgramMgr::kHardwarePanel);
}

TEST(ProgramMgr, nodeClick_opensTheFirstTab_andChecksTheControllerLeft)
{
    Presenter p;
    p.open(Level::System, 1);
    p.calls.clear();
    // A controller: its Scheduling tab (never Hardware); no controller was worked on before.
    p.mgr->ProgramTreeNodeClick("C102", Level::Controller);
    EXPECT_EQ(p.mgr->selectedTabKey(), "Y");
    EXPECT_EQ(p.fills(), "fill Y 102");
    // The click itself records the controller worked on. The clicks below are measured against
    // this key.
    EXPECT_EQ(p.net.verify->LastControllerKey(), "CON102");
    EXPECT_EQ(p.net.verify->LastObjectType(), "Controller");
    EXPECT_EQ(p.sitesKey(), "SIT10");
    EXPECT_TRUE(p.calls.filter("RunVerification").isEmpty());

    // The same controller again: it did not lose the focus, nothing runs.
    p.net.verify->setControllerLostFocus(true);
    p.mgr->ProgramTreeNodeClick("C102", Level::Controller);
    // The flag was raised by hand just before, so false here shows that the click lowered it.
    EXPECT_FALSE(p.net.verify->ControllerLostFocus());
    EXPECT_TRUE(p.calls.filter("RunVerification").isEmpty());

    // Another controller, a site, the system: each leaves the controller worked on.
    const struct {
        QString key;
        Level tag;
        QString firstTab;
        QString objectType;
    } leaves[] = {{"C203", Level::Controller, "Y", "Controller"}, {"L20", Level::Site, "L", "Location"}, {"S1", Level::System, "S", "System"}};
    for (const auto& l : leaves) {
        p.calls.clear();
        p.mgr->ProgramTreeNodeClick(l.key, l.tag);
        // One unforced check for each click. The system's round follows a site and not a
        // controller, yet still expects the check: with this seam, which only logs, the controller
        // left stays remembered after the click on the site.
        EXPECT_EQ(p.calls.filter("RunVerification"), QStringList{"RunVerificationIfDue(0,1)"}) << l.key.toStdString();
        EXPECT_EQ(p.mgr->selectedTabKey(), l.firstTab) << l.key.toStdString();
        EXPECT_EQ(p.net.verify->LastObjectType(), l.objectType);
    }
    EXPECT_EQ(p.controllersKey(), "NONE"); // the site's click cleared it
}

TEST(ProgramMgr, rightClickOnAnotherDevice_popupActsOnIt_thenTheKeysNameTheShownDeviceAgain)
{
    Presenter p;
    p.open(Level::Controller, 102);
    // Makes 102 the controller worked on, so that a right click on 202 counts as leaving it.
    p.net.verify->setLastControllerKey(QStringLiteral("CON102"));
    p.calls.clear();
    // While this pop-up is open only the controller key moves, to CON202. The site key stays
    // SIT10, although the opening table puts 202 under site 20.
    p.mgr->ProgramTreeRightClick("C202");
    // The pop-up ran on the controller right-clicked, after the leave-controller check.
    EXPECT_EQ(p.calls, (QStringList{"RunVerificationIfDue(0,1)", "popup(3,SIT10,CON202)"}));
    EXPECT_EQ(p.controllersKey(), "CON102");
    EXPECT_EQ(p.sitesKey(), "SIT10");
    EXPECT_EQ(p.selectedNode, "C102");
    EXPECT_EQ(p.mgr->state(), (ProgramState{102, Level::Controller}));

    p.calls.clear();
    p.mgr->ProgramTreeRightClick("L20");
    // For a site it is the other way round: the site key moves to SIT20 and the controller key
    // stays CON102.
    EXPECT_EQ(p.calls.last(), "popup(2,SIT20,CON102)");
    EXPECT_EQ(p.sitesKey(), "SIT10");

    // A blank area: the sort pop-up and nothing else.
    p.calls.clear();
    p.mgr->ProgramTreeRightClick("None");
    // The whole log is compared, so a leave-controller check on a blank area would fail here.
    EXPECT_EQ(p.calls, QStringList{"popup(0,SIT10,CON102)"});
    EXPECT_EQ(p.mgr->state(), (ProgramState{102, Level::Controller}));

    // An item that opened the screen on the device right-clicked keeps its keys.
    p.duringPopup = [&](int) {
        // Runs inside the right click. Since the screen now shows 202, the right click must not
        // put back the keys of 102 when the pop-up closes; it may do so only while the device
        // shown is still the same.
        p.mgr->setState({202, Level::Controller});
        p.mgr->RefreshProgramScreen();
    };
    p.mgr->ProgramTreeRightClick("C202");
    EXPECT_EQ(p.controllersKey(), "CON202");
    EXPECT_EQ(p.sitesKey(), "SIT20");
}

TEST(ProgramMgr, buttonsByUserLevel)
{
    Presenter p;
    p.open(Level::System, 1);
    // The digits are add, remove and settings. Only the last entry counts, as an opening may set
    // the buttons more than once.
    EXPECT_EQ(p.calls.filter("buttons").last(), "buttons(1,1,1)");
    p.userLevel = 0;
    p.mgr->userLevelChecked();
    EXPECT_EQ(p.calls.filter("buttons").last(), "buttons(0,0,0)");
    // An administrator on a network without sites: Delete has nothing to delete.
    p.userLevel = 2;
    while (p.net.system->Sites()->count() > 0) p.net.system->Sites()->Remove(1);
    // With level 2 and no sites left, only the middle digit drops.
    p.mgr->RefreshProgramButtons();
    EXPECT_EQ(p.calls.filter("buttons").last(), "buttons(1,0,1)");
}

TEST(ProgramMgr, userLevelChange_fillsTheShownPanelAgain_onlyWhenItChanged)
{
    Presenter p;
    p.open(Level::Site, 10);
    p.mgr->ShowHardwareTab();
    p.calls.clear();
    // The level is still the 2 of the opening, so this check must leave the panel alone.
    p.mgr->userLevelChecked();
    EXPECT_EQ(p.fills(), "");
    p.userLevel = 0;
    p.mgr->userLevelChecked();
    // The refill is for the Hardware tab that was showing, not for the site's first tab.
    EXPECT_EQ(p.fills(), "fill H Site:10");
}

TEST(ProgramMgr, sensorQuestion_onceForAllEdits_yesSynchronizesTheirSite_forAnAdministratorOnly)
{
    Presenter p;
    p.open(Level::Site, 20);
    EXPECT_FALSE(p.mgr->SensorSettingsChanged());
    // Site 10 is edited while site 20 is on the screen, so the site synchronized below has to come
    // from the edit. The second edit must add neither a question nor a synchronization.
    p.mgr->sensorSettingsChanged(10);
    p.mgr->sensorSettingsChanged(10);
    EXPECT_TRUE(p.mgr->SensorSettingsChanged());
    p.calls.clear();
    p.sensorAnswer = 1;
    p.mgr->AskSendSensorSettings();
    EXPECT_EQ(p.calls, (QStringList{"SensorQuestion", "SyncSiteFull(SIT10)"}));
    // Asking lowers the mark. The refusal below lowers it too, or the same edit would be asked
    // about again.
    EXPECT_FALSE(p.mgr->SensorSettingsChanged());

    // No: nothing sent, nothing asked until the next edit.
    p.mgr->sensorSettingsChanged(20);
    p.sensorAnswer = 2;
    p.calls.clear();
    p.mgr->AskSendSensorSettings();
    EXPECT_EQ(p.calls, QStringList{"SensorQuestion"});
    EXPECT_FALSE(p.mgr->SensorSettingsChanged());

    // A user who is no longer an administrator is told, and nothing is sent.
    p.mgr->sensorSettingsChanged(20);
    // The level drops after the edit was made, so it has to be checked when the answer comes and
    // not when the edit is noted.
    p.userLevel = 0;
    p.sensorAnswer = 1;
    p.calls.clear();
    // The box has to be announced before the call that shows it.
    p.boxes.expectBox(BoxKind::Standard, 734, zamo::MessageBoxes::Ok);
    p.mgr->AskSendSensorSettings();
    EXPECT_EQ(p.calls, QStringList{"SensorQuestion"});
}

TEST(ProgramMgr, goToSensorSetup_fromASiteInterfacesController_opensItsSitesHardwareTab)
{
    Presenter p;
    // 201 belongs to site 20, which the presenter must find from the controller, as
    // GoToSensorSetup is given no site.
    p.open(Level::Controller, 201);
    p.calls.clear();
    p.mgr->GoToSensorSetup();
    EXPECT_EQ(p.mgr->state(), (ProgramState{20, Level::Site}));
    EXPECT_EQ(p.sitesKey(), "SIT20");
    EXPECT_EQ(p.mgr->selectedTabKey(), "H");
    EXPECT_EQ(p.viewTab, p.mgr->selectedTab());
    EXPECT_EQ(p.selectedNode, "L20");
    // A single fill: the site's first tab, L, is not filled on the way to H.
    EXPECT_EQ(p.fills(), "fill H Site:20");
}

TEST(ProgramMgr, rename_rebuildsTreeAndTabs_keepingTheTabShown)
{
    Presenter p;
    p.open(Level::System, 1);
    p.mgr->ShowHardwareTab();
    p.net.system->setSystemName(QStringLiteral("Hill Farm"));
    p.calls.clear();
    // The new name was set straight in the model; this call makes the presenter read it again.
    p.mgr->namesChanged();
    EXPECT_EQ(p.mgr->nodes().front().text, "Hill Farm");
    EXPECT_EQ(p.mgr->tabs().front().caption, "Hill Farm - Non Water Windows");
    EXPECT_EQ(p.mgr->selectedTabKey(), "H");
    // The tabs are S and H, so H keeps index 1 after the rebuild, and the view must not fall back
    // to 0.
    EXPECT_EQ(p.viewTab, 1);
    EXPECT_EQ(p.fills(), ""); // the panel is not filled again
}
