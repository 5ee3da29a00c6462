// The Home screen's rules without widgets: refreshes, the keys the mouse hands over and the pop-ups
// and screens they open, the right-click zones of the list, hover, the tooltip's states, the back
// stack record, the filter commands, and what each command shows the window.
#include "HomeNetwork.h"

#include "home/HomeMgr.h"

#include "ScriptedBoxes.h"
#include "core/NetworkNotifier.h"
#include "core/ResourceTexts.h"
#include "mainwindow/Operations.h"

#include <gtest/gtest.h>

#include <algorithm>

using zamo::HomeMgr;
using zamtest::HomeNetwork;

namespace {

// Drives the Home presenter through the calls a window would make and checks what it asks the
// window to show. The fixture connects a HomeMgr to a network, to a recording view that stands in
// for both the window and its tooltip, and to operations that note which pop-up or screen was
// requested. Two states are compared throughout: what the presenter holds, read through home, and
// what the view was last handed. The order of refreshes matters, because rebuilding the tree
// repairs a selected key whose site is gone, while rebuilding the list with such a key fails with
// a message box.
std::vector<std::string> describe(const zamo::home::HomeTree& tree)
{
    std::vector<std::string> lines;
    for (const auto& n : tree.nodes) lines.push_back(n.key.toStdString() + " " + n.text.toStdString());
    lines.push_back("selected " + tree.selectedKey.toStdString());
    return lines;
}

// Takes the label and each row's key and text. Icons and the other cells are left out, so two
// lists that differ only there count as equal.
std::vector<std::string> describe(const zamo::home::HomeListContent& list)
{
    std::vector<std::string> lines{"label " + list.label.toStdString()};
    for (const auto& r : list.rows) lines.push_back(r.key.toStdString() + " " + r.text().toStdString());
    return lines;
}

// The window's side: the regions shown, in order ("tree", "list", "listView <mode>", "row <key>"), the
// content each was last shown, and the tooltip's box and timer.
class RecordingHomeView : public zamo::HomeView, public zamo::home::HomeTipView {
public:
    // The order of the calls is part of what the tests check. The tooltip calls below add nothing
    // here, so a tip never disturbs a comparison of regions.
    std::vector<std::string> shown;
    zamo::home::HomeTree tree;
    zamo::home::HomeListContent list;
    // The node the list was shown for, as handed over with it.
    QString listNode;
    zamo::home::HomeListSort sort;
    QString selectedRow;
    QString tipText;
    int tipLines = 0;
    bool tipVisible = false;
    QPoint tipAt;
    int timerMs = 0; // 0: stopped
    // The answer tipGeometry() gives for whatever item is asked about. Left empty, it stands for
    // an item that has no place on screen.
    std::optional<zamo::home::TipGeometry> geometry;

    void showTree(const zamo::home::HomeTree& t) override
    {
        shown.emplace_back("tree");
        tree = t;
    }
    void showList(const zamo::home::HomeListContent& l, const QString& nodeKey,
                  const zamo::home::HomeListSort& s) override
    {
        shown.emplace_back("list");
        list = l;
        listNode = nodeKey;
        sort = s;
    }
    // Records the mode as its number, so LargeIcons reads "listView 0".
    void showListView(zamo::ListView mode) override { shown.push_back("listView " + std::to_string(int(mode))); }
    void showSelectedRow(const QString& key) override
    {
        shown.push_back("row " + key.toStdString());
        selectedRow = key;
    }
    void showTipText(const QString& text, int lines) override
    {
        tipText = text;
        tipLines = lines;
    }
    void showTipAt(QPoint topLeft) override
    {
        tipAt = topLeft;
        tipVisible = true;
    }
    void hideTip() override { tipVisible = false; }
    // A fixed size, so that the tests can work out by hand where the tip must land.
    QSize tipSize() const override { return {280, 160}; }
    void startTipTimer(int ms) override { timerMs = ms; }
    // 0 marks a stopped timer, so a test can tell stopped from armed by one value. No real time
    // passes: tests call HomeTipTimer() themselves.
    void stopTipTimer() override { timerMs = 0; }
    std::optional<zamo::home::TipGeometry> tipGeometry(const QString&) const override { return geometry; }
};

// The members are public because the commands of the ShowCase table are plain lambdas outside the
// class and reach into the fixture they are given.
class HomeMgrTest : public ::testing::Test {
public:
    HomeNetwork net;
    std::shared_ptr<zamo::TextProvider> texts = zamo::createTextProvider(0);
    zamtest::ScriptedBoxes boxes{texts};
    std::vector<int> popups;
    std::vector<qint32> targets; // the device each pop-up was opened for (0 for none)
    std::vector<zamo::DeviceRef> programs;
    // What the presenter is told when it asks which screen is in front. Changing it during a
    // pop-up plays a command that leaves Home.
    zamo::EnumScreenType activeScreen = zamo::eHomeScreen;
    // Runs while the pop-up is open and plays the menu command the user picks. When empty, the
    // menu closes without a command.
    std::function<void()> onPopup;
    RecordingHomeView view;
    zamo::Operations ops;
    zamo::NetworkNotifier notifier;

    // Declared after the network, boxes, view, operations and notifier it is given. Members are
    // destroyed in reverse order, so the presenter goes first, while those still exist.
    std::unique_ptr<HomeMgr> home;

    void SetUp() override
    {
        // An operation the presenter runs without a handler below fails the test by name, so an
        // unexpected request does not pass unnoticed.
        ops.setMissing([](const QString& name) { ADD_FAILURE() << "routine " << name.toStdString(); });
        ops.add(zamo::op::ShowPopup, [this](zamo::EnumPopupKind kind, qint32 targetID) {
            // The request is recorded before onPopup runs, so it is on record whatever the played
            // command does.
            popups.push_back(kind);
            targets.push_back(targetID);
            if (onPopup) onPopup();
        });
        ops.add(zamo::op::GoToProgram, [this](zamo::DeviceRef device) { programs.push_back(device); });
        ops.add(zamo::op::ActiveScreen, [this] { return activeScreen; });
        const zamo::ScreenPorts ports{*net.system, net.verify.get(), ops, notifier};
        // The view is passed twice, once as the window and once as the tooltip's view.
        home = std::make_unique<HomeMgr>(ports, HomeMgr::Seams{texts.get(), &boxes}, view, view);
    }

    // Reads the presenter's list, not the copy the view was handed; HomeShowTest compares the two.
    std::vector<std::string> listKeys() const
    {
        std::vector<std::string> keys;
        for (const auto& r : home->list().rows) keys.push_back(r.key.toStdString());
        return keys;
    }
    // Counts whole entries, so "list" does not match "listView 0".
    long shownCount(const std::string& region) const
    {
        return std::count(view.shown.begin(), view.shown.end(), region);
    }
};

// Column left edges in pixels: name 0, type 167, sensors 247, alarms 327, status 407, verification 487.
const std::array<int, 6> kLefts = {0, 167, 247, 327, 407, 487};

TEST_F(HomeMgrTest, nodeClick_listsTheSitesControllers)
{
    home->RefreshTreeData();
    home->RefreshListData();
    EXPECT_EQ(listKeys(), (std::vector<std::string>{"LL10", "LL20", "LL100000"}));
    home->HomeTreeNodeClick(QStringLiteral("TL10"));
    EXPECT_EQ(home->SelectedKey(), "TL10");
    EXPECT_EQ(listKeys(), (std::vector<std::string>{"LC101", "LC102"}));
    EXPECT_EQ(home->list().label, "North (01)");
    // One showing for the explicit refresh and one for the click: a node click rebuilds the list
    // without a further call.
    EXPECT_EQ(shownCount("list"), 2);
}

TEST_F(HomeMgrTest, refreshOfAGoneSite_showsTheSystemAfterTheTreeRebuild)
{
    home->HomeTreeNodeClick(QStringLiteral("TL20"));
    net.system->Sites()->Remove(QStringLiteral("SIT20"));
    // The tree has to come first. It moves the selection from the removed TL20 to TS1, and the
    // list is then built for the system.
    home->RefreshTreeData();
    home->RefreshListData();
    EXPECT_EQ(home->SelectedKey(), "TS1");
    EXPECT_EQ(home->tree().selectedKey, "TS1");
    EXPECT_EQ(listKeys(), (std::vector<std::string>{"LL10", "LL100000"}));
}

TEST_F(HomeMgrTest, listRefreshFailure_showsItsBoxAndLeavesTheListEmpty)
{
    home->HomeTreeNodeClick(QStringLiteral("TL10"));
    // The site goes without a tree rebuild, so the selected key still names it when the list is
    // refreshed.
    net.system->Sites()->Remove(QStringLiteral("SIT10"));
    // The expectation is set before the call because the box is answered while RefreshListData
    // runs. The error of the collection ends there and does not reach the caller.
    boxes.expectBoxText(zamtest::BoxKind::Standard, QStringLiteral("HomeMgr.RefreshListData -1000 Element 'SIT10'"),
                        zamo::MessageBoxes::Ok);
    home->RefreshListData();
    EXPECT_TRUE(home->list().rows.empty());
}

// Empty space gives the sort menu and the system node its own, both without a device, so their
// target is 0. A site node passes its ID, and the right-clicked node ends up selected.
TEST_F(HomeMgrTest, treeRightClick_opensThePopupOfTheNodeKind)
{
    home->HomeTreeRightClick(QStringLiteral("None"));
    home->HomeTreeRightClick(QStringLiteral("TS1"));
    home->HomeTreeRightClick(QStringLiteral("TL20"));
    EXPECT_EQ(popups, (std::vector<int>{zamo::ePopupSort, zamo::ePopupSystem, zamo::ePopupSite}));
    EXPECT_EQ(targets, (std::vector<qint32>{0, 0, 20}));
    EXPECT_EQ(home->SelectedKey(), "TL20");
}

// Three double-clicks, two screens: "None" opens nothing. Both IDs are above 65535, so a 16-bit ID
// on the way would show up as a wrong number. A site row opens at the Site level, a controller row
// at the Programs level.
TEST_F(HomeMgrTest, doubleClick_opensTheProgrammingScreenWith32BitIds)
{
    home->HomeListDoubleClick(QStringLiteral("None"));
    home->HomeListDoubleClick(QStringLiteral("LL100000"));
    home->HomeListDoubleClick(QStringLiteral("LC70001"));
    EXPECT_EQ(programs, (std::vector<zamo::DeviceRef>{{zamo::Level::Site, 100000}, {zamo::Level::Programs, 70001}}));
}

TEST_F(HomeMgrTest, controllerRowRightClick_opensItsMenuAndRebuildsWhileHomeStaysActive)
{
    home->HomeTreeNodeClick(QStringLiteral("TL10"));
    // Taken after the node click, so that only what the right-clicks show is counted.
    const long before = shownCount("tree");
    home->HomeListRightClick(QStringLiteral("LC101"));
    EXPECT_EQ(popups.back(), zamo::ePopupController);
    EXPECT_EQ(targets.back(), 101);
    home->HomeListRightClick(QStringLiteral("LL20"));
    EXPECT_EQ(popups.back(), zamo::ePopupSite);
    EXPECT_EQ(targets.back(), 20);
    // Two menus but one rebuild: the controller row's menu is followed by one, the site row's menu
    // is not.
    EXPECT_EQ(shownCount("tree"), before + 1);
    // A command that switched to another screen leaves the Home tree and list as they were.
    onPopup = [this] { activeScreen = zamo::eProgramScreen; };
    home->HomeListRightClick(QStringLiteral("LC102"));
    EXPECT_EQ(shownCount("tree"), before + 1);
}

// A right press on the list: where it lands, the row at its height, what opens and which row ends
// selected.
struct PressCase {
    const char* name;
    // The pointer's distance from the list's left edge in pixels, compared with kLefts.
    int x;
    // The key of the row under the pointer, or "None" below the last row.
    const char* row;
    std::vector<int> popups;
    const char* selected; // "" when none
    qint32 target;        // the device the pop-up was opened for (0 for none or no device)
};

class HomeListPressTest : public HomeMgrTest, public ::testing::WithParamInterface<PressCase> {};

// The press goes in with the row already worked out, so no height is needed. When no pop-up is
// expected the target list must be empty too, not hold a 0.
TEST_P(HomeListPressTest, rightPress)
{
    const auto& c = GetParam();
    home->HomeTreeNodeClick(QStringLiteral("TL10"));
    home->listMousePress(HomeMgr::eRightButton, c.x, kLefts, QStringLiteral("Alarms"), QString::fromLatin1(c.row));
    EXPECT_EQ(popups, c.popups);
    EXPECT_EQ(view.selectedRow, c.selected);
    EXPECT_EQ(targets, c.popups.empty() ? std::vector<qint32>{} : std::vector<qint32>{c.target});
}

// The column is found from x: 340 lies between 327 and 407, so it is Alarms, and 500 is past 487,
// so it is Verification. An x of exactly 327 does not count as Alarms and opens the row's own
// menu. Sensors and Status open nothing, yet still select the row. Verification opens with or
// without a row below the pointer and passes no device, hence its target 0.
INSTANTIATE_TEST_SUITE_P(
    Zones, HomeListPressTest,
    ::testing::Values(PressCase{"ControllerAlarmsCell", 340, "LC102", {zamo::ePopupAlarm}, "LC102", 102},
                      PressCase{"ControllerVerificationCell", 500, "LC101", {zamo::ePopupVerify}, "LC101", 0},
                      PressCase{"ControllerSensorsCell", 250, "LC101", {}, "LC101", 0},
                      PressCase{"ControllerStatusCell", 410, "LC101", {}, "LC101", 0},
                      PressCase{"ControllerNameCell", 20, "LC101", {zamo::ePopupController}, "LC101", 101},
                      PressCase{"AlarmsLeftEdgeIsNoZone", 327, "LC101", {zamo::ePopupController}, "LC101", 101},
                      PressCase{"BelowLastRowInAlarms", 340, "None", {}, "", 0},
                      PressCase{"BelowLastRowInStatus", 410, "None", {}, "", 0},
                      PressCase{"BelowLastRowInVerification", 500, "None", {zamo::ePopupVerify}, "", 0},
                      PressCase{"BelowLastRowInName", 20, "None", {}, "", 0},
                      // A site row has no controller of its own for the alarm items: its Alarms cell opens the
                      // site's own menu.
                      PressCase{"SiteAlarmsCell", 340, "LL10", {zamo::ePopupSite}, "LL10", 10}),
    [](const auto& info) { return std::string(info.param.name); });

// The same x of 500 would open the verification menu with the right button. With the left one, the
// single region shown is the row.
TEST_F(HomeMgrTest, leftPressOnAnyCell_selectsTheRowOnly)
{
    home->listMousePress(HomeMgr::eLeftButton, 500, kLefts, QStringLiteral("Alarms"), QStringLiteral("LC101"));
    EXPECT_EQ(view.shown, (std::vector<std::string>{"row LC101"}));
    EXPECT_TRUE(popups.empty());
}

// At 340 under the Alarms header this press would open the alarm menu. With another header text
// the column is ignored and the controller's menu opens.
TEST_F(HomeMgrTest, zonesAreTestedOnlyUnderTheAlarmsHeader)
{
    home->listMousePress(HomeMgr::eRightButton, 340, kLefts, QStringLiteral("Something else"), QStringLiteral("LC101"));
    EXPECT_EQ(popups, (std::vector<int>{zamo::ePopupController}));
}

TEST_F(HomeMgrTest, columnClick_sortsTheShownList)
{
    // The sort needs rows to work on, so the list is built before the header is clicked.
    home->RefreshListData();
    home->columnClick(1);
    home->columnClick(1);
    EXPECT_EQ(listKeys(), (std::vector<std::string>{"LL100000", "LL20", "LL10"}));
    // The order holds through a rebuild.
    home->RefreshListData();
    // The sorting belongs to the presenter and not to one list, so newly built rows are put in the
    // chosen order again.
    EXPECT_EQ(listKeys(), (std::vector<std::string>{"LL100000", "LL20", "LL10"}));
}

TEST_F(HomeMgrTest, tooltip_armedAfterOneSecondShownBesideTheItemThenHidden)
{
    // Preparing the tip fills in its text and starts the one-second wait; nothing is visible yet.
    home->HomeShowToolTip(QStringLiteral("TS1"));
    EXPECT_EQ(view.timerMs, 1000);
    EXPECT_FALSE(view.tipVisible);
    EXPECT_EQ(view.tipLines, 4);
    EXPECT_EQ(home->tip().key(), "TS1");
    // The pointer still rests on the item: the box appears at its lower right corner.
    view.geometry = zamo::home::TipGeometry{10, 20, 110, 36, QPoint(50, 30), QPoint(6, 3), QSize(800, 600)};
    home->HomeTipTimer();
    EXPECT_TRUE(view.tipVisible);
    // The item's lower right corner (110, 36) plus the offset (6, 3) gives (116, 39). The tip fits
    // the 800 by 600 window there, so it is not moved.
    EXPECT_EQ(view.tipAt, QPoint(116, 39));
    // One handler serves both ticks. The first shows the tip and restarts the timer for 15
    // seconds, the second hides it and stops the timer. pending() is false only between the two.
    EXPECT_EQ(view.timerMs, 15000);
    EXPECT_FALSE(home->tip().pending());
    // 15 seconds later it goes.
    home->HomeTipTimer();
    EXPECT_FALSE(view.tipVisible);
    EXPECT_EQ(view.timerMs, 0);
    EXPECT_TRUE(home->tip().pending());
    EXPECT_EQ(home->tip().key(), "");
}

TEST_F(HomeMgrTest, tooltip_pointerLeftTheItem_nothingShows)
{
    home->HomeShowToolTip(QStringLiteral("LL10"));
    // The item spans 10 to 110 and the pointer is at 110, so the right edge no longer belongs to
    // the item. The tick then stops the timer and shows nothing.
    view.geometry = zamo::home::TipGeometry{10, 20, 110, 36, QPoint(110, 30), QPoint(0, 0), QSize(800, 600)};
    home->HomeTipTimer();
    EXPECT_FALSE(view.tipVisible);
    EXPECT_EQ(view.timerMs, 0);
    view.geometry.reset(); // no selected tree node
    home->HomeShowToolTip(QStringLiteral("TS1"));
    home->HomeTipTimer();
    EXPECT_FALSE(view.tipVisible);
}

// Each direction flips when the tip would pass the window's edge. From 700, 700 + 280 = 980
// exceeds 800, so the left side becomes 420. From 520 the sum is exactly 800 and the tip stays.
// From 521 it is 801 and the tip moves to 241. Heights follow the same rule: 441 + 160 = 601 gives
// 281.
TEST_F(HomeMgrTest, tooltip_nearTheWindowsEdges_goesLeftAndAbove)
{
    EXPECT_EQ(zamo::home::placeTip(QPoint(700, 500), QSize(280, 160), QSize(800, 600)), QPoint(420, 340));
    EXPECT_EQ(zamo::home::placeTip(QPoint(520, 440), QSize(280, 160), QSize(800, 600)), QPoint(520, 440));
    EXPECT_EQ(zamo::home::placeTip(QPoint(521, 441), QSize(280, 160), QSize(800, 600)), QPoint(241, 281));
}

// A controller or site that no longer exists has nothing to describe. The tip prepared before
// keeps its text and key and is not cleared or half replaced.
TEST_F(HomeMgrTest, tooltip_ofAGoneItem_leavesEverythingAsItWas)
{
    home->HomeShowToolTip(QStringLiteral("LC101"));
    const QString text = view.tipText;
    home->HomeShowToolTip(QStringLiteral("LC999"));
    home->HomeShowToolTip(QStringLiteral("LL999"));
    EXPECT_EQ(view.tipText, text);
    EXPECT_EQ(home->tip().key(), "LC101");
}

TEST_F(HomeMgrTest, hover_preparesTheSelectedItemsTipOnceAndHidesElsewhere)
{
    // The pointer is over row 1 and row 1 is selected, the condition for a tip. The position is
    // given with the size of the area, 400 by 300, which the border check needs.
    home->hover(true, 50, 30, 400, 300, 1, QStringLiteral("LL20"), 1);
    EXPECT_EQ(view.timerMs, 1000);
    EXPECT_EQ(home->tip().key(), "LL20");
    // 7 is a mark no code sets, so finding it unchanged proves that the timer was not started
    // again.
    view.timerMs = 7; // moving within the same item prepares nothing again
    home->hover(true, 60, 31, 400, 300, 1, QStringLiteral("LL20"), 1);
    EXPECT_EQ(view.timerMs, 7);
    // Row 2 is under the pointer while row 1 is selected. The waiting tip is dropped and its key
    // cleared, which lets the same row prepare a tip again later.
    home->hover(true, 60, 50, 400, 300, 2, QStringLiteral("LL100000"), 1);
    EXPECT_EQ(view.timerMs, 0);
    EXPECT_EQ(home->tip().key(), "");
    // Back on the selected row from another one: prepared again.
    home->hover(true, 60, 31, 400, 300, 1, QStringLiteral("LL20"), 1);
    EXPECT_EQ(view.timerMs, 1000);
    // Through the 15-pixel border: hidden.
    home->hover(true, 10, 31, 400, 300, 1, QStringLiteral("LL20"), 1);
    // An x of 10 is inside the border of 15, so the tip goes although the selected row is still
    // under the pointer. The border catches a pointer on its way out of the list.
    EXPECT_EQ(view.timerMs, 0);
    // Nothing selected: hidden.
    home->hover(false, 60, 31, 400, 300, 0, QStringLiteral("TS1"), -1);
    EXPECT_EQ(view.timerMs, 0);
}

TEST_F(HomeMgrTest, stateRecord_viewFiltersAndKey_restored)
{
    home->HomeTreeNodeClick(QStringLiteral("TL20"));
    home->setListViewMode(zamo::ListView::List);
    home->setFilter(HomeMgr::eFilterAlarms, false);
    const zamo::HomeState saved = home->saveState();
    // The five flags follow the order of the filters; the third is the alarms filter switched off
    // above.
    EXPECT_EQ(saved, (zamo::HomeState{zamo::ListView::List, {true, true, false, true, true}, QStringLiteral("TL20")}));
    // Key, filter and view mode are all changed, so that each check below can pass only through
    // restoreState().
    home->HomeTreeNodeClick(QStringLiteral("TS1"));
    home->setFilter(HomeMgr::eFilterAlarms, true);
    home->setListViewMode(zamo::ListView::Report);
    view.shown.clear();
    // Restoring sets the key and the filters but shows neither the tree nor the list. Whoever
    // calls it has to refresh both to bring the restored site on screen.
    home->restoreState(saved);
    EXPECT_EQ(home->SelectedKey(), "TL20");
    EXPECT_FALSE(home->filter(HomeMgr::eFilterAlarms));
    EXPECT_EQ(home->ListViewMode(), zamo::ListView::List);
    // The window shows the mode restored, whichever it showed since.
    EXPECT_EQ(view.shown, (std::vector<std::string>{"listView " + std::to_string(int(zamo::ListView::List))}));
}

// Switching a filter rebuilds the tree and the list but leaves the entries alone, even with the
// controllers filter off.
TEST_F(HomeMgrTest, filterCommand_rebuildsButShowsTheSameEntries)
{
    home->RefreshListData();
    const auto before = listKeys();
    const long trees = shownCount("tree");
    home->setFilter(HomeMgr::eFilterControllers, false);
    EXPECT_EQ(shownCount("tree"), trees + 1);
    EXPECT_EQ(listKeys(), before);
    // The return value says whether the mode changed. Report is the mode at the start, so setting
    // it gives false, and LargeIcons gives true only the first time.
    EXPECT_FALSE(home->setListViewMode(zamo::ListView::Report));
    EXPECT_TRUE(home->setListViewMode(zamo::ListView::LargeIcons));
    EXPECT_FALSE(home->setListViewMode(zamo::ListView::LargeIcons));
}

// A command and the regions it shows, in order. Each starts on North's list (the tree and the list
// shown), and ends with the window showing the tree, the list and its sorting as the presenter then
// holds them: a rebuild that fails shows what it left (nothing) after its box, never the last content.
struct ShowCase {
    const char* name;
    // Takes the fixture as a parameter because the table is made outside the tests, where no
    // fixture can be captured.
    std::function<void(HomeMgrTest&)> command;
    // The exact calls in order. An empty list means that the command must show nothing at all.
    std::vector<std::string> shown;
    size_t rows; // the rows the list shows at the end
};

// Google Test finds this function by its name and uses it to print a case in its messages. The
// type has no other printed form, so without it the raw bytes would be shown.
void PrintTo(const ShowCase& c, std::ostream* os)
{
    *os << c.name;
}

class HomeShowTest : public HomeMgrTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(HomeShowTest, commandEndsWithTheWindowShowingTheStateAsItThenIs)
{
    const auto& c = GetParam();
    home->RefreshTreeData();
    home->HomeTreeNodeClick(QStringLiteral("TL10"));
    // Makes sure the starting point really is North's two rows; otherwise a command that shows
    // nothing could pass against an empty list.
    ASSERT_EQ(view.list.rows.size(), 2u);
    // Drops the showings of the preparation, so that only those of the command are compared.
    view.shown.clear();
    c.command(*this);
    EXPECT_EQ(view.shown, c.shown);
    // Comparing the view with the presenter catches a command that changes the state and forgets
    // to show it. The fixed row count below catches both being wrong in the same way.
    EXPECT_EQ(describe(view.tree), describe(home->tree()));
    EXPECT_EQ(describe(view.list), describe(home->list()));
    EXPECT_EQ(view.list.rows.size(), c.rows);
    EXPECT_EQ(view.listNode, home->SelectedKey());
    // The view was handed the sorting along with the list. A stale one would put the header's mark
    // on the wrong column or in the wrong direction.
    EXPECT_EQ(view.sort.sorted(), home->sort().sorted());
    EXPECT_EQ(view.sort.sortKey(), home->sort().sortKey());
    EXPECT_EQ(view.sort.ascending(), home->sort().ascending());
}

// The tree comes before the list, because its rebuild settles the selected key the list is then
// built for.
const auto kBoth = std::vector<std::string>{"tree", "list"};

INSTANTIATE_TEST_SUITE_P(
    Commands, HomeShowTest,
    ::testing::Values(
        ShowCase{"NodeClick", [](HomeMgrTest& t) { t.home->HomeTreeNodeClick(QStringLiteral("TL20")); }, {"list"}, 1},
        ShowCase{"ColumnClickTwice",
                 [](HomeMgrTest& t) {
                     // Every header click shows the list again, so two clicks give two entries.
                     t.home->columnClick(1);
                     t.home->columnClick(1);
                 },
                 {"list", "list"},
                 2},
        ShowCase{"Filter", [](HomeMgrTest& t) { t.home->setFilter(HomeMgr::eFilterAlarms, false); }, kBoth, 2},
        ShowCase{"ViewChanged",
                 [](HomeMgrTest& t) { t.home->setListViewMode(zamo::ListView::LargeIcons); },
                 {"listView 0", "list"},
                 2},
        ShowCase{"ViewAlreadyThatOne", [](HomeMgrTest& t) { t.home->setListViewMode(zamo::ListView::Report); }, {}, 2},
        ShowCase{"RowPressed",
                 [](HomeMgrTest& t) {
                     // A press at 20 falls in the Name column. A left press marks the row and does
                     // not rebuild the list.
                     t.home->listMousePress(HomeMgr::eLeftButton, 20, kLefts, QStringLiteral("Alarms"),
                                            QStringLiteral("LC102"));
                 },
                 {"row LC102"},
                 2},
        ShowCase{"ControllerMenu", [](HomeMgrTest& t) { t.home->HomeListRightClick(QStringLiteral("LC101")); }, kBoth,
                 2},
        // The menu's command went to another screen: Home is not in front and shows nothing new.
        ShowCase{"ControllerMenuLeftHome",
                 [](HomeMgrTest& t) {
                     // The screen changes while the menu is open, so the presenter has to ask for
                     // the active screen after the menu returns. Asked before, it would still get
                     // Home and rebuild.
                     t.onPopup = [&t] { t.activeScreen = zamo::eProgramScreen; };
                     t.home->HomeListRightClick(QStringLiteral("LC101"));
                 },
                 {},
                 2},
        // The menu's command removed the site on show: the tree falls back to the system, the list
        // shows its sites.
        ShowCase{"ControllerMenuRemovedTheSite",
                 [](HomeMgrTest& t) {
                     // The site vanishes while its own controller's menu is open. The rebuild that
                     // follows finds TL10 gone, selects the system and lists the two sites left,
                     // LL20 and LL100000.
                     t.onPopup = [&t] { t.net.system->Sites()->Remove(QStringLiteral("SIT10")); };
                     t.home->HomeListRightClick(QStringLiteral("LC101"));
                 },
                 kBoth, 2},
        ShowCase{"NodeClickOnAGoneSite",
                 [](HomeMgrTest& t) {
                     // The site is removed without a tree refresh, as if the click came from a
                     // node still on screen. A click rebuilds the list alone, so no fallback takes
                     // place and the list ends empty after its box.
                     t.net.system->Sites()->Remove(QStringLiteral("SIT20"));
                     t.boxes.expectBoxText(zamtest::BoxKind::Standard, QStringLiteral("HomeMgr.RefreshListData"),
                                           zamo::MessageBoxes::Ok);
                     t.home->HomeTreeNodeClick(QStringLiteral("TL20"));
                 },
                 {"list"},
                 0},
        // A key that names no device: neither the tree nor the list can be built, and both are shown
        // as left.
        ShowCase{"FilterOnAKeyThatIsNoDevice",
                 [](HomeMgrTest& t) {
                     // Meant for the node click, which already fails to build a list for this key.
                     t.boxes.expectBoxText(zamtest::BoxKind::Standard, QStringLiteral("HomeMgr.RefreshListData"),
                                           zamo::MessageBoxes::Ok);
                     t.home->HomeTreeNodeClick(QStringLiteral("TLx"));
                     // The failing click has shown the empty list once. Clearing the record leaves
                     // just what the filter command shows.
                     t.view.shown.clear();
                     // "TLx" has no number after its letters, so it is not taken for a deleted
                     // site. The tree raises an error and does not fall back to the system, and
                     // the key stays as it is.
                     t.boxes.expectBoxText(zamtest::BoxKind::Standard, QStringLiteral("HomeMgr.RefreshTreeData"),
                                           zamo::MessageBoxes::Ok);
                     // The failure of the tree does not stop the command: the list is tried next,
                     // with the same key, and brings up a second box.
                     t.boxes.expectBoxText(zamtest::BoxKind::Standard, QStringLiteral("HomeMgr.RefreshListData"),
                                           zamo::MessageBoxes::Ok);
                     t.home->setFilter(HomeMgr::eFilterSensors, false);
                 },
                 kBoth, 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
