// The Programming screen's presenter without widgets: where each opening ends (state, tabs, panel,
// the model's current keys, the selected node), node and right clicks with the leave-controller
// check, the buttons by user level, the sensor question and the way to a site's sensors.

#include "ProgramNetwork.h"
#include "ScriptedBoxes.h"

#include "programming/ProgramPresenter.h"

#include "core/LongWork.h"
#include "core/ResourceTexts.h"

#include <gtest/gtest.h>

#include <thread>

using namespace zamo::programming;
using zamo::Level;
using zamo::ProgramState;
using zamtest::BoxKind;

namespace {

// The screen's widgets as the presenter sees them: what was selected and shown.
struct FakeProgramView : ProgramView {
    QString selectedNode = QStringLiteral("-");
    int viewTab = -1;
    int panel = -1;
    std::function<int()> selectedTab;
    // How often the tree was given new nodes to show.
    int treeFills = 0;
    void treeChanged() override
    {
        ++treeFills;
        selectedNode.clear();
    }
    // How often the tree was told of an edit of its nodes, and the last edit.
    int treeEdits = 0;
    ProgramTreeEdit lastEdit;
    void treeEdited(const ProgramTreeEdit& edit) override
    {
        ++treeEdits;
        lastEdit = edit;
    }
    void selectNode(const QString& key) override { selectedNode = key; }
    void tabsChanged() override { viewTab = selectedTab(); }
    void selectTab(int index) override { viewTab = index; }
    void showPanel(int p) override { panel = p; }
    void busyPointer(bool) override {}
    void relayout() override {}
    // The panel fills, in the order of everything the presenter did.
    QStringList* log = nullptr;
    void fillHardware(zamo::DeviceRef d) override { *log << QStringLiteral("fill H %1").arg(zamo::toText(d)); }
    void fillScheduling(qint32 id) override { *log << QStringLiteral("fill Y %1").arg(id); }
    void fillNonWater(zamo::DeviceRef d) override { *log << QStringLiteral("fill N %1").arg(zamo::toText(d)); }
    void setButtons(bool add, bool remove, bool settings) override
    {
        *log << QStringLiteral("buttons(%1,%2,%3)").arg(add).arg(remove).arg(settings);
    }
};

// Long work as the program runs it, seen from the presenter: each run's title and stages, and the
// work done on another thread while the caller waits.
struct CountingLongWork : zamo::LongWork {
    QStringList runs;
    zamo::LongWorkEnd run(const zamo::LongWorkSpec& spec, const Work& work) override
    {
        runs << spec.title + QLatin1Char('|') + spec.stages.join(QLatin1Char('|'));
        zam::WorkProgress progress;
        std::thread worker([&] { work(progress); });
        worker.join();
        return zamo::LongWorkEnd::Done;
    }
};

struct Presenter {
    zamtest::ProgramNetwork net;
    std::shared_ptr<zamo::TextProvider> texts = zamo::createTextProvider(0);
    zamtest::ScriptedBoxes boxes{texts};
    zamo::Privilege userLevel = zamo::Privilege::Administrator;
    zamo::EnumScreenType activeScreen = zamo::eProgramScreen;
    zamo::SensorAnswer sensorAnswer = zamo::SensorAnswer::Later;
    QStringList calls;
    FakeProgramView view;
    QString& selectedNode = view.selectedNode;
    int& viewTab = view.viewTab;
    int& panel = view.panel;
    // What a pop-up's chosen item does while it is open.
    std::function<void(int popup)> duringPopup;
    // The model's current keys while each pop-up was open.
    QStringList keysInPopup;
    std::unique_ptr<ProgramPresenter> mgr;

    CountingLongWork longWork;

    Presenter()
    {
        ProgramPresenter::Seams s;
        static_cast<zamo::programming::PresenterSeams&>(s) = net.presenterSeams(*texts, boxes, userLevel);
        s.longWork = &longWork;
        s.showSensorDialog = [this] {
            calls << QStringLiteral("SensorQuestion");
            return sensorAnswer;
        };
        net.ops.add(zamo::op::RunVerificationIfDue, [this](bool forced) {
            calls << QStringLiteral("RunVerificationIfDue(%1,%2)").arg(forced).arg(net.verify->ControllerLostFocus());
        });
        net.ops.add(zamo::op::ShowPopup, [this](zamo::EnumPopupKind kind, qint32 targetID) {
            calls << QStringLiteral("popup(%1,%2)").arg(kind).arg(targetID);
            keysInPopup << net.system->Sites()->CurrentKey() + QLatin1Char(',') +
                               net.system->Controllers()->CurrentKey();
            if (duringPopup) duringPopup(kind);
        });
        net.ops.add(zamo::op::ActiveScreen, [this] { return activeScreen; });
        net.ops.add(zamo::op::SyncSiteFull, [this](qint32 siteID) {
            calls << QStringLiteral("SyncSiteFull(%1)").arg(zam::Sites::keyOf(siteID));
        });
        view.log = &calls;
        view.selectedTab = [this] { return mgr->selectedTab(); };
        mgr = std::make_unique<ProgramPresenter>(net.ports(), std::move(s), view);
    }

    // GoToProgram's steps as the screen runs them.
    void open(Level level, qint32 id)
    {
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
    QString fills() const { return calls.filter(QStringLiteral("fill ")).join(QLatin1Char('|')); }
    QString sitesKey() const { return net.system->Sites()->CurrentKey(); }
    QString controllersKey() const { return net.system->Controllers()->CurrentKey(); }
};

} // namespace

TEST(ProgramPresenter, opening_table_stateTabsPanelKeysAndNode)
{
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
        {Level::System,
         1,
         {1, Level::System},
         {"S", "H"},
         "S",
         "fill N System:1",
         ProgramPresenter::kNonWaterPanel,
         "NONE",
         "NONE",
         "S1"},
        // The ID of the system is the system's, whatever the route gave.
        {Level::System,
         77,
         {1, Level::System},
         {"S", "H"},
         "S",
         "fill N System:1",
         ProgramPresenter::kNonWaterPanel,
         "NONE",
         "NONE",
         "S1"},
        {Level::Site,
         20,
         {20, Level::Site},
         {"L", "H"},
         "L",
         "fill N Site:20",
         ProgramPresenter::kNonWaterPanel,
         "SIT20",
         "NONE",
         "L20"},
        {Level::Site,
         100000,
         {100000, Level::Site},
         {"L", "H"},
         "L",
         "fill N Site:100000",
         ProgramPresenter::kNonWaterPanel,
         "SIT100000",
         "NONE",
         "L100000"},
        {Level::Controller,
         102,
         {102, Level::Controller},
         {"Y", "C", "H"},
         "H",
         "fill H Controller:102",
         ProgramPresenter::kHardwarePanel,
         "SIT10",
         "CON102",
         "C102"},
        {Level::Controller,
         2000000,
         {2000000, Level::Controller},
         {"Y", "C", "H"},
         "H",
         "fill H Controller:2000000",
         ProgramPresenter::kHardwarePanel,
         "SIT100000",
         "CON2000000",
         "C2000000"},
        {Level::Programs,
         202,
         {202, Level::Controller},
         {"Y", "C", "H"},
         "Y",
         "fill Y 202",
         ProgramPresenter::kSchedulingPanel,
         "SIT20",
         "CON202",
         "C202"},
        // A site interface's place without a model shows its site.
        {Level::Controller,
         100,
         {10, Level::Site},
         {"L", "H"},
         "L",
         "fill N Site:10",
         ProgramPresenter::kNonWaterPanel,
         "SIT10",
         "CON100",
         "L10"},
        {Level::Programs,
         100,
         {10, Level::Site},
         {"L", "H"},
         "L",
         "fill N Site:10",
         ProgramPresenter::kNonWaterPanel,
         "SIT10",
         "CON100",
         "L10"},
        // A device that is gone shows the system.
        {Level::Site,
         55,
         {1, Level::System},
         {"S", "H"},
         "S",
         "fill N System:1",
         ProgramPresenter::kNonWaterPanel,
         "NONE",
         "NONE",
         "S1"},
        {Level::Controller,
         777,
         {1, Level::System},
         {"S", "H"},
         "S",
         "fill N System:1",
         ProgramPresenter::kNonWaterPanel,
         "NONE",
         "NONE",
         "S1"},
        {static_cast<Level>(3),
         102,
         {1, Level::System},
         {"S", "H"},
         "S",
         "fill N System:1",
         ProgramPresenter::kNonWaterPanel,
         "NONE",
         "NONE",
         "S1"},
    };
    for (const auto& c : cases) {
        Presenter p;
        p.open(c.level, c.id);
        const std::string what = zamo::toText({c.level, c.id}).toStdString();
        EXPECT_EQ(p.mgr->state(), c.state) << what;
        EXPECT_EQ(p.tabKeys(), c.tabs) << what;
        EXPECT_EQ(p.mgr->selectedTabKey(), c.selectedTab) << what;
        EXPECT_EQ(p.viewTab, p.mgr->selectedTab()) << what;
        EXPECT_EQ(p.fills(), c.fill) << what;
        EXPECT_EQ(p.panel, c.panel) << what;
        EXPECT_EQ(p.sitesKey(), c.siteKey) << what;
        EXPECT_EQ(p.controllersKey(), c.controllerKey) << what;
        EXPECT_EQ(p.selectedNode, c.node) << what;
    }
}

TEST(ProgramPresenter, hardwareCommand_afterOpening_showsTheHardwareTab)
{
    Presenter p;
    p.open(Level::Site, 20);
    p.calls.clear();
    p.mgr->ShowHardwareTab();
    EXPECT_EQ(p.mgr->selectedTabKey(), "H");
    EXPECT_EQ(p.fills(), "fill H Site:20");
    EXPECT_EQ(p.panel, ProgramPresenter::kHardwarePanel);
}

TEST(ProgramPresenter, nodeClick_opensTheFirstTab_andChecksTheControllerLeft)
{
    Presenter p;
    p.open(Level::System, 1);
    p.calls.clear();
    // A controller: its Scheduling tab (never Hardware); no controller was worked on before.
    p.mgr->ProgramTreeNodeClick("C102", Level::Controller);
    EXPECT_EQ(p.mgr->selectedTabKey(), "Y");
    EXPECT_EQ(p.fills(), "fill Y 102");
    EXPECT_EQ(p.net.verify->LastControllerKey(), "CON102");
    EXPECT_EQ(p.net.verify->LastObjectType(), "Controller");
    EXPECT_EQ(p.sitesKey(), "SIT10");
    EXPECT_TRUE(p.calls.filter("RunVerification").isEmpty());

    // The same controller again: it did not lose the focus, nothing runs.
    p.net.verify->setControllerLostFocus(true);
    p.mgr->ProgramTreeNodeClick("C102", Level::Controller);
    EXPECT_FALSE(p.net.verify->ControllerLostFocus());
    EXPECT_TRUE(p.calls.filter("RunVerification").isEmpty());

    // Another controller, a site, the system: each leaves the controller worked on.
    const struct {
        QString key;
        Level tag;
        QString firstTab;
        QString objectType;
    } leaves[] = {{"C203", Level::Controller, "Y", "Controller"},
                  {"L20", Level::Site, "L", "Location"},
                  {"S1", Level::System, "S", "System"}};
    for (const auto& l : leaves) {
        p.calls.clear();
        p.mgr->ProgramTreeNodeClick(l.key, l.tag);
        EXPECT_EQ(p.calls.filter("RunVerification"), QStringList{"RunVerificationIfDue(0,1)"}) << l.key.toStdString();
        EXPECT_EQ(p.mgr->selectedTabKey(), l.firstTab) << l.key.toStdString();
        EXPECT_EQ(p.net.verify->LastObjectType(), l.objectType);
    }
    EXPECT_EQ(p.controllersKey(), "NONE"); // the site's click cleared it
}

TEST(ProgramPresenter, rightClickOnAnotherDevice_popupActsOnIt_andTheKeysNameTheShownDevice)
{
    Presenter p;
    p.open(Level::Controller, 102);
    p.net.verify->setLastControllerKey(QStringLiteral("CON102"));
    p.calls.clear();
    p.mgr->ProgramTreeRightClick("C202");
    // The pop-up was handed the controller right-clicked, after the leave-controller check; the
    // model's current keys went on naming the device shown.
    EXPECT_EQ(p.calls, (QStringList{"RunVerificationIfDue(0,1)", "popup(3,202)"}));
    EXPECT_EQ(p.keysInPopup, QStringList{"SIT10,CON102"});
    EXPECT_EQ(p.controllersKey(), "CON102");
    EXPECT_EQ(p.sitesKey(), "SIT10");
    EXPECT_EQ(p.selectedNode, "C102");
    EXPECT_EQ(p.mgr->state(), (ProgramState{102, Level::Controller}));

    p.calls.clear();
    p.mgr->ProgramTreeRightClick("L20");
    EXPECT_EQ(p.calls.last(), "popup(2,20)");
    EXPECT_EQ(p.keysInPopup.last(), "SIT10,CON102");

    // A blank area: the sort pop-up and nothing else.
    p.calls.clear();
    p.mgr->ProgramTreeRightClick("None");
    EXPECT_EQ(p.calls, QStringList{"popup(0,0)"});
    EXPECT_EQ(p.mgr->state(), (ProgramState{102, Level::Controller}));

    // A command that walked other devices (a transmission does): back on the same device, the keys
    // name it again.
    p.duringPopup = [&](int) {
        p.net.system->Sites()->setCurrentKey(QStringLiteral("SIT20"));
        p.net.system->Controllers()->setCurrentKey(QStringLiteral("CON202"));
    };
    p.mgr->ProgramTreeRightClick("L20");
    EXPECT_EQ(p.sitesKey(), "SIT10");
    EXPECT_EQ(p.controllersKey(), "CON102");

    // An item that opened the screen on the device right-clicked keeps its keys.
    p.duringPopup = [&](int) {
        p.mgr->setState({202, Level::Controller});
        p.mgr->RefreshProgramScreen();
    };
    p.mgr->ProgramTreeRightClick("C202");
    EXPECT_EQ(p.controllersKey(), "CON202");
    EXPECT_EQ(p.sitesKey(), "SIT20");
}

// A command of the pop-up that changed the network (the save state told through the notifier): back
// on the same device, the panel shows it; a command that changed nothing leaves the panel alone.
TEST(ProgramPresenter, popupCommandThatMarkedTheNetwork_fillsTheShownPanelAgain)
{
    Presenter p;
    p.open(Level::Controller, 102);
    p.calls.clear();
    p.mgr->ProgramTreeRightClick("C202");
    EXPECT_EQ(p.fills(), "");
    p.duringPopup = [&](int) { p.mgr->saveStateChanged(); };
    p.mgr->ProgramTreeRightClick("C202");
    EXPECT_EQ(p.fills(), "fill H Controller:102");
}

TEST(ProgramPresenter, buttonsByUserLevel)
{
    Presenter p;
    p.open(Level::System, 1);
    EXPECT_EQ(p.calls.filter("buttons").last(), "buttons(1,1,1)");
    p.userLevel = zamo::Privilege::User;
    p.mgr->userLevelChecked();
    EXPECT_EQ(p.calls.filter("buttons").last(), "buttons(0,0,0)");
    // An administrator on a network without sites: Delete has nothing to delete.
    p.userLevel = zamo::Privilege::Administrator;
    while (p.net.system->Sites()->count() > 0) p.net.system->Sites()->Remove(1);
    p.mgr->RefreshProgramButtons();
    EXPECT_EQ(p.calls.filter("buttons").last(), "buttons(1,0,1)");
}

TEST(ProgramPresenter, userLevelChange_fillsTheShownPanelAgain_onlyWhenItChanged)
{
    Presenter p;
    p.open(Level::Site, 10);
    p.mgr->ShowHardwareTab();
    p.calls.clear();
    p.mgr->userLevelChecked();
    EXPECT_EQ(p.fills(), "");
    p.userLevel = zamo::Privilege::User;
    p.mgr->userLevelChecked();
    EXPECT_EQ(p.fills(), "fill H Site:10");
}

TEST(ProgramPresenter, sensorQuestion_onceForAllEdits_yesSynchronizesTheirSite_forAnAdministratorOnly)
{
    Presenter p;
    p.open(Level::Site, 20);
    EXPECT_FALSE(p.mgr->SensorSettingsChanged());
    p.mgr->sensorSettingsChanged(10);
    p.mgr->sensorSettingsChanged(10);
    EXPECT_TRUE(p.mgr->SensorSettingsChanged());
    p.calls.clear();
    p.sensorAnswer = zamo::SensorAnswer::SendNow;
    p.mgr->AskSendSensorSettings();
    EXPECT_EQ(p.calls, (QStringList{"SensorQuestion", "SyncSiteFull(SIT10)"}));
    EXPECT_FALSE(p.mgr->SensorSettingsChanged());

    // No: nothing sent, nothing asked until the next edit.
    p.mgr->sensorSettingsChanged(20);
    p.sensorAnswer = zamo::SensorAnswer::Later;
    p.calls.clear();
    p.mgr->AskSendSensorSettings();
    EXPECT_EQ(p.calls, QStringList{"SensorQuestion"});
    EXPECT_FALSE(p.mgr->SensorSettingsChanged());

    // A user who is no longer an administrator is told, and nothing is sent.
    p.mgr->sensorSettingsChanged(20);
    p.userLevel = zamo::Privilege::User;
    p.sensorAnswer = zamo::SensorAnswer::SendNow;
    p.calls.clear();
    p.boxes.expectBox(BoxKind::Standard, 734, zamo::MessageBoxes::Ok);
    p.mgr->AskSendSensorSettings();
    EXPECT_EQ(p.calls, QStringList{"SensorQuestion"});
}

TEST(ProgramPresenter, goToSensorSetup_fromASiteInterfacesController_opensItsSitesHardwareTab)
{
    Presenter p;
    p.open(Level::Controller, 201);
    p.calls.clear();
    p.mgr->GoToSensorSetup();
    EXPECT_EQ(p.mgr->state(), (ProgramState{20, Level::Site}));
    EXPECT_EQ(p.sitesKey(), "SIT20");
    EXPECT_EQ(p.mgr->selectedTabKey(), "H");
    EXPECT_EQ(p.viewTab, p.mgr->selectedTab());
    EXPECT_EQ(p.selectedNode, "L20");
    EXPECT_EQ(p.fills(), "fill H Site:20");
}

TEST(ProgramPresenter, rename_rebuildsTreeAndTabs_keepingTheTabShown)
{
    Presenter p;
    p.open(Level::System, 1);
    p.mgr->ShowHardwareTab();
    p.net.system->setSystemName(QStringLiteral("Hill Farm"));
    p.calls.clear();
    const int fills = p.view.treeFills;
    p.mgr->namesChanged();
    EXPECT_EQ(p.mgr->nodes().front().text, "Hill Farm");
    // The system's node alone, in place: the tree is not filled again.
    EXPECT_EQ(p.view.treeFills, fills);
    EXPECT_EQ(p.view.treeEdits, 1);
    EXPECT_EQ(p.view.lastEdit, (ProgramTreeEdit{0, 1, 1, true}));
    EXPECT_EQ(p.mgr->tabs().front().caption, "Hill Farm - Non Water Windows");
    EXPECT_EQ(p.mgr->selectedTabKey(), "H");
    EXPECT_EQ(p.viewTab, 1);
    EXPECT_EQ(p.fills(), ""); // the panel is not filled again
}

// The tree is filled when its nodes change, not at every opening: an opening on the network as the
// tree shows it keeps the tree's items (a maximal network's are ten thousand) and selects the device.
TEST(ProgramPresenter, openingAgain_onAnUnchangedNetwork_keepsTheTree_aChangeFillsIt)
{
    Presenter p;
    p.open(Level::System, 1);
    ASSERT_EQ(p.view.treeFills, 1);
    const auto shown = p.mgr->nodes();
    const struct {
        Level level;
        qint32 id;
        QString node;
    } openings[] = {{Level::Site, 20, "L20"}, {Level::System, 1, "S1"}, {Level::Site, 20, "L20"}};
    for (const auto& o : openings) {
        p.view.selectedNode = QStringLiteral("-");
        p.open(o.level, o.id);
        EXPECT_EQ(p.view.treeFills, 1) << o.node.toStdString();
        EXPECT_EQ(p.selectedNode, o.node);
        EXPECT_EQ(p.mgr->nodes(), shown);
    }
    // A name changed and marked in the network, as every edit marks it: the next opening shows it.
    p.net.system->setSystemName(QStringLiteral("Hill Farm"));
    p.net.system->setsaveDirty(true);
    p.open(Level::System, 1);
    // Its node alone changes, in place.
    EXPECT_EQ(p.view.treeFills, 1);
    EXPECT_EQ(p.view.treeEdits, 1);
    EXPECT_EQ(p.view.lastEdit, (ProgramTreeEdit{0, 1, 1, true}));
    EXPECT_EQ(p.mgr->nodes().front().text, "Hill Farm");
    EXPECT_EQ(p.selectedNode, "S1");
    // Another network's collections in place of the ones the tree was built from (a file opened).
    p.net.system->setSites(std::make_shared<zam::Sites>());
    p.open(Level::System, 1);
    EXPECT_EQ(p.view.treeFills, 2);
    EXPECT_EQ(p.view.treeEdits, 1);
    EXPECT_EQ(p.mgr->nodes().size(), 1u);
}

// The opening reads the network for the tree as long work, before the screen switches, and only
// when the tree does not show the network as it is; the tree then shows what the work read.
TEST(ProgramPresenter, prepareTree_readsTheNetworkAsLongWork_onlyWhenTheTreeIsNotCurrent)
{
    Presenter p;
    const auto opening = [&p](Level level, qint32 id) {
        p.mgr->prepareTree();
        p.open(level, id);
    };
    const QString run = QStringLiteral("Program|Reading the network's sites and controllers");
    opening(Level::System, 1);
    EXPECT_EQ(p.longWork.runs, QStringList{run});
    EXPECT_EQ(p.mgr->nodes(), buildProgramTreeNodes(*p.net.system));
    EXPECT_EQ(p.view.treeFills, 1);
    // Opened again on the network as the tree shows it: no work, no fill.
    opening(Level::Site, 20);
    EXPECT_EQ(p.longWork.runs.size(), 1);
    EXPECT_EQ(p.view.treeFills, 1);
    EXPECT_EQ(p.selectedNode, "L20");
    // A marked change: read again as long work, and shown.
    p.net.system->setSystemName(QStringLiteral("Hill Farm"));
    p.net.system->setsaveDirty(true);
    opening(Level::System, 1);
    EXPECT_EQ(p.longWork.runs.size(), 2);
    EXPECT_EQ(p.view.treeFills, 1);
    EXPECT_EQ(p.view.treeEdits, 1);
    EXPECT_EQ(p.mgr->nodes().front().text, "Hill Farm");
    // Read, then the network changed before the screen opened: the nodes are read again there.
    p.net.system->setSystemName(QStringLiteral("Dale Farm"));
    p.net.system->setsaveDirty(true);
    p.mgr->prepareTree();
    p.net.system->setSystemName(QStringLiteral("Vale Farm"));
    p.net.system->setsaveDirty(true);
    p.open(Level::System, 1);
    EXPECT_EQ(p.mgr->nodes().front().text, "Vale Farm");
}
