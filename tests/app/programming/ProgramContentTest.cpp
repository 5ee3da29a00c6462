// The Programming screen's content as plain values: the tree's nodes in their order, the tabs for a
// level, and the layout with its splitter arithmetic in twips.

#include "ProgramNetwork.h"

#include "programming/ProgramContent.h"
#include "programming/device/DeviceEditor.h"

#include "core/HelpMgr.h"
#include "core/ResourceTexts.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace zamo::programming;
using zamo::Level;
using zamo::ProgramState;
using zamo::programming::DeviceEditor;

namespace {

QStringList keysOf(const std::vector<ProgramNode>& nodes)
{
    QStringList keys;
    for (const auto& n : nodes) keys << n.key;
    return keys;
}

const ProgramNode* node(const std::vector<ProgramNode>& nodes, const QString& key)
{
    for (const auto& n : nodes)
        if (n.key == key) return &n;
    return nullptr;
}

} // namespace

TEST(ProgramTree, nodesInOrder_controllersUnderTheirSite_numberOneFirst_noModelNoNode)
{
    zamtest::ProgramNetwork net;
    const auto nodes = buildProgramTreeNodes(*net.system);
    // North: 3 then 2 as the collection holds them (no number 1 with a model); South: 3, 1, 2 shows
    // 1, 2, 3; the hub place of North (model 0) has no node.
    EXPECT_EQ(keysOf(nodes),
              (QStringList{"S1", "L10", "C103", "C102", "L20", "C201", "C202", "C203", "L100000", "C2000000"}));
    const ProgramNode* system = node(nodes, "S1");
    ASSERT_TRUE(system);
    EXPECT_EQ(system->text, "Green Valley");
    EXPECT_EQ(system->image, "System");
    EXPECT_EQ(system->tag, Level::System);
    const ProgramNode* east = node(nodes, "L100000");
    ASSERT_TRUE(east);
    EXPECT_EQ(east->text, " (07) East");
    EXPECT_EQ(east->image, "Location");
    EXPECT_EQ(east->tag, Level::Site);
    EXPECT_EQ(east->parent, -1);
    const ProgramNode* meadow = node(nodes, "C2000000");
    ASSERT_TRUE(meadow);
    EXPECT_EQ(meadow->text, " (02) Meadow");
    EXPECT_EQ(meadow->tag, Level::Controller);
    EXPECT_EQ(nodes[size_t(meadow->parent)].key, "L100000");
    EXPECT_EQ(nodeKind("C2000000"), "C");
    EXPECT_EQ(nodeID("C2000000"), 2000000);
}

TEST(ProgramTree, orderRule_table)
{
    // LocalIDs in collection order -> as shown: each after the one taken before it, number 1 first.
    const struct {
        std::vector<int> collection;
        QStringList shown;
    } cases[] = {
        {{3, 1, 2}, {"C1", "C2", "C3"}},          {{2, 3}, {"C2", "C3"}},          {{1}, {"C1"}},
        {{3, 1, 4, 2}, {"C1", "C4", "C2", "C3"}}, {{5, 6, 1}, {"C1", "C5", "C6"}},
    };
    for (const auto& c : cases) {
        zam::cSystem system;
        system.setSystemID(1);
        system.Sites()->AddDefault(1, 1, 9, QStringLiteral("Only"), zam::eHardwireComm);
        qint32 p = 1, s = 1, r = 1, t = 1;
        for (int local : c.collection)
            system.Controllers()->AddDefault(local, 9, local, zam::eVoskController, 4, 8, 8, p, s, r, t);
        // A site whose only controller has no model has a node and no children.
        zam::EnumControllerType none = zam::eNoController;
        system.Sites()->AddDefault(1, 2, 8, QStringLiteral("Empty"), zam::eModemComm);
        system.Controllers()->AddEmptySiteInterface(99, 8, 1, none);
        QStringList shown = keysOf(buildProgramTreeNodes(system));
        EXPECT_EQ(shown.takeLast(), "L8");
        shown.removeFirst();
        shown.removeFirst();
        EXPECT_EQ(shown, c.shown) << c.collection.size();
    }
}

namespace {

// Nodes from a short description: "S", then "L<n>" a site and "C<n>" a controller of the site before
// it, each with "=<text>" when its text is not its key.
std::vector<ProgramNode> treeOf(const QString& description)
{
    std::vector<ProgramNode> nodes;
    int site = -1;
    for (const QString& part : description.split(' ')) {
        const QString key = part.section('=', 0, 0);
        const QString text = part.contains('=') ? part.section('=', 1) : key;
        const QChar kind = key.front();
        const Level tag = kind == 'S' ? Level::System : kind == 'L' ? Level::Site : Level::Controller;
        const int parent = tag == Level::Controller ? site : -1;
        if (tag == Level::Site) site = int(nodes.size());
        nodes.push_back({key, text, QString(kind), tag, parent});
    }
    return nodes;
}

// What a tree that showed the earlier nodes shows after the edit: its first nodes, the edit's nodes of
// the later build and its last nodes, each with its parent's key and text.
QStringList edited(const std::vector<ProgramNode>& before, const std::vector<ProgramNode>& after,
                   const ProgramTreeEdit& e)
{
    const auto row = [](const std::vector<ProgramNode>& nodes, size_t i) {
        const ProgramNode& n = nodes[i];
        return (n.parent >= 0 ? nodes[size_t(n.parent)].key : QString()) + '/' + n.key + '=' + n.text;
    };
    QStringList rows;
    for (int i = 0; i < e.first; ++i) rows << row(before, size_t(i));
    for (int i = e.first; i < e.first + e.inserted; ++i) rows << row(after, size_t(i));
    for (int i = e.first + e.removed; i < int(before.size()); ++i) rows << row(before, size_t(i));
    return rows;
}

QStringList rowsOf(const std::vector<ProgramNode>& nodes)
{
    return edited(nodes, nodes, {int(nodes.size()), 0, 0, false});
}

} // namespace

// From one build of the tree to the next: the nodes that differ, as few as the builds allow, in place
// where the same devices only changed their texts; none where a node that stays would lose its parent.
TEST(ProgramTree, editBetweenBuilds_table)
{
    const QString tree = QStringLiteral("S L1=A C1 C2 L2=B C3");
    const struct {
        const char* what;
        QString after;
        std::optional<ProgramTreeEdit> edit;
    } cases[] = {
        {"unchanged", tree, ProgramTreeEdit{6, 0, 0, false}},
        {"controller renamed", "S L1=A C1 C2=b L2=B C3", ProgramTreeEdit{3, 1, 1, true}},
        {"site renamed", "S L1=North C1 C2 L2=B C3", ProgramTreeEdit{1, 1, 1, true}},
        {"system renamed", "S=Farm L1=A C1 C2 L2=B C3", ProgramTreeEdit{0, 1, 1, true}},
        {"controller added", "S L1=A C1 C2 C9 L2=B C3", ProgramTreeEdit{4, 0, 1, false}},
        {"controller added first", "S L1=A C9 C1 C2 L2=B C3", ProgramTreeEdit{2, 0, 1, false}},
        {"controller deleted", "S L1=A C2 L2=B C3", ProgramTreeEdit{2, 1, 0, false}},
        {"site deleted", "S L2=B C3", ProgramTreeEdit{1, 3, 0, false}},
        {"last site deleted", "S L1=A C1 C2", ProgramTreeEdit{4, 2, 0, false}},
        {"site added", "S L1=A C1 C2 L2=B C3 L3=C C4 C5", ProgramTreeEdit{6, 0, 3, false}},
        {"controller moved", "S L1=A C2 L2=B C3 C1", ProgramTreeEdit{2, 4, 4, false}},
        {"site given another key", "S L9=A C1 C2 L2=B C3", std::nullopt},
    };
    const std::vector<ProgramNode> before = treeOf(tree);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<ProgramNode> after = treeOf(c.after);
        const std::optional<ProgramTreeEdit> edit = programTreeEdit(before, after);
        ASSERT_EQ(edit.has_value(), c.edit.has_value());
        if (!edit) continue;
        EXPECT_EQ(*edit, *c.edit) << edit->first << ' ' << edit->removed << ' ' << edit->inserted << ' '
                                  << edit->inPlace;
        EXPECT_EQ(edited(before, after, *edit), rowsOf(after));
    }
}

// After a change of one site (or of the system alone), reading that site's nodes again and taking the
// others from the nodes shown gives the nodes a whole reading gives: renames, adds and deletes of
// controllers and sites.
TEST(ProgramTree, rereadOfOneSite_isTheWholeReading_table)
{
    const struct {
        const char* what;
        std::function<qint32(zamtest::ProgramNetwork&, DeviceEditor&)> change; // the site it changed, or 0
    } cases[] = {
        {"nothing", [](auto&, auto&) { return 0; }},
        {"system renamed",
         [](zamtest::ProgramNetwork& net, auto&) {
             net.system->setSystemName("Hill Farm");
             return 0;
         }},
        {"controller renamed",
         [](zamtest::ProgramNetwork& net, auto&) {
             net.con(202)->setControllerName("Orchard");
             return 20;
         }},
        {"site renamed",
         [](zamtest::ProgramNetwork& net, auto&) {
             net.sit(10)->setSiteName("Northfield");
             return 10;
         }},
        {"controller added",
         [](auto&, DeviceEditor& e) { return e.AddController(20, zam::eVoskController, 8).done() ? 20 : -1; }},
        {"controller deleted", [](auto&, DeviceEditor& e) { return e.DeleteController(202).done() ? 20 : -1; }},
        {"site deleted", [](auto&, DeviceEditor& e) { return e.DeleteSite(10).done() ? 0 : -1; }},
        {"site added",
         [](auto&, DeviceEditor& e) {
             const zamo::programming::DeviceChange made = e.AddSite();
             return made.done() ? made.id : -1;
         }},
    };
    const auto texts = zamo::createTextProvider(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zamtest::ProgramNetwork net;
        for (int table = 1; table <= 12; ++table) net.system->setNextID(table, 3000000);
        const std::vector<ProgramNode> shown = buildProgramTreeNodes(*net.system);
        DeviceEditor editor(*net.system, *texts);
        const qint32 site = c.change(net, editor);
        ASSERT_GE(site, 0);
        const std::vector<ProgramNode> whole = buildProgramTreeNodes(*net.system);
        EXPECT_EQ(keysOf(rereadProgramTreeNodes(*net.system, shown, site)), keysOf(whole));
        EXPECT_EQ(rereadProgramTreeNodes(*net.system, shown, site), whole);
    }
}

TEST(ProgramTabs, byDevice_table)
{
    zamtest::ProgramNetwork net;
    const auto texts = zamo::createTextProvider(0);
    const struct {
        Level level;
        qint32 id;
        QStringList keys;
        QStringList captions;
        int selected;
        Level levelAfter;
    } cases[] = {
        {Level::System, 1, {"S", "H"}, {"Green Valley - Non Water Windows", "Hardware"}, 0, Level::System},
        {Level::Site, 100000, {"L", "H"}, {"(07) East - Non Water Windows", "Hardware"}, 0, Level::Site},
        {Level::Site, 30, {}, {}, -1, Level::Site},
        {Level::Controller,
         102,
         {"Y", "C", "H"},
         {"(02) Lawn - Scheduling", "Non Water Windows", "Hardware"},
         2,
         Level::Controller},
        {Level::Programs,
         102,
         {"Y", "C", "H"},
         {"(02) Lawn - Scheduling", "Non Water Windows", "Hardware"},
         0,
         Level::Controller},
        {Level::Controller, 20, {}, {}, -1, Level::Controller},
    };
    // The model's current site and controller name another device: the tabs are the device's own.
    net.system->Sites()->setCurrentKey(QStringLiteral("SIT20"));
    net.system->Controllers()->setCurrentKey(QStringLiteral("CON201"));
    for (const auto& c : cases) {
        zamo::DeviceRef device{c.level, c.id};
        const ProgramTabs tabs = buildProgramTabs(*net.system, *texts, device);
        const Level level = device.level;
        QStringList keys, captions;
        for (const auto& t : tabs.tabs) {
            keys << t.key;
            captions << t.caption;
            // Every tab has its own page in the manual.
            EXPECT_NE(zamo::findHelpTopic(programTabHelpTopic(t.key)), nullptr) << t.key.toStdString();
        }
        EXPECT_EQ(keys, c.keys) << zamo::levelNumber(c.level) << " " << c.id;
        EXPECT_EQ(captions, c.captions) << zamo::levelNumber(c.level);
        EXPECT_EQ(tabs.tabs.empty() ? -1 : std::max(tabs.selected, 0), c.selected) << zamo::levelNumber(c.level);
        EXPECT_EQ(level, c.levelAfter) << zamo::levelNumber(c.level);
    }
    EXPECT_EQ(programTabHelpTopic(QStringLiteral("Q")), QString());
}

TEST(ProgramLayout, layoutFollowsTheSplitter_panelsUnderTheStripsTabs)
{
    // Until the user moves the splitter the tree is as wide as its widest name needs (here its least
    // width), whatever the frame's width: the strip has the rest.
    const int left = ProgramLayout::initialSplitterLeft(12195);
    EXPECT_EQ(left, ProgramLayout::kLeftmostSplitter);
    EXPECT_EQ(ProgramLayout::initialSplitterLeft(20000), ProgramLayout::kLeftmostSplitter);
    EXPECT_EQ(ProgramLayout::initialSplitterLeft(28800, 3000), ProgramLayout::kTreeLeft + 3000);
    // A name wider than the tree's most least width takes the room the strip leaves, and no more.
    const struct {
        int frame, widest, splitter;
    } wide[] = {
        {28800, 6000, ProgramLayout::kTreeLeft + 6000},
        {15000, 6000, 15000 - ProgramLayout::kRightRoom},
        {14040, 20000, ProgramLayout::kTreeLeft + ProgramLayout::kMostLeastTree},
    };
    for (const auto& w : wide)
        EXPECT_EQ(ProgramLayout::initialSplitterLeft(w.frame, w.widest), w.splitter) << w.frame << " " << w.widest;
    // A frame too narrow for both: the tree keeps its narrowest width.
    EXPECT_EQ(ProgramLayout::initialSplitterLeft(10000), ProgramLayout::kLeftmostSplitter);
    const ProgramGeometry g = ProgramLayout::layout(12195, 7500, left);
    EXPECT_EQ(g.tree, QRect(120, 90, left - 120, 7320));
    EXPECT_EQ(g.splitter, QRect(left, 90, 60, 7320));
    const int strip = left + 60 + 30;
    EXPECT_EQ(g.tabStrip, QRect(strip, 90, 12195 - strip - 30, 7320));
    // Centred across the strip, right under it (no tabs here), down to the strip's foot.
    EXPECT_EQ(g.panel, QRect(strip + (12195 - strip - 30 - 8775) / 2, 150, 8775, 7500 - 90 - 60 - 150));
    // A frame too small for anything: nothing negative, nothing fails.
    const ProgramGeometry tiny = ProgramLayout::layout(300, 100, 50);
    EXPECT_GE(tiny.tree.width(), 0);
    EXPECT_GE(tiny.tree.height(), 0);
    EXPECT_GE(tiny.tabStrip.width(), 0);
}

// The panels stand right under the strip's tabs, never centred with blank bands above and below: as
// high as the design's panel in a low frame, down to the strip's foot in a higher one; the smallest
// frame holds the tree at its narrowest, the strip and a panel whole.
TEST(ProgramLayout, panelsStandUnderTheTabs_growWithTheFrame_andTheSmallestFrameHoldsEverything)
{
    const int tabs = 420;
    const ProgramGeometry low = ProgramLayout::layout(12195, 7000, 3000, tabs);
    EXPECT_EQ(low.panel.top(), 90 + tabs + 60);
    EXPECT_EQ(low.panel.height(), ProgramLayout::kPanelHeight);
    const ProgramGeometry high = ProgramLayout::layout(12195, 15000, 3000, tabs);
    EXPECT_EQ(high.panel.top(), 90 + tabs + 60);
    EXPECT_EQ(high.panel.bottom() + 1, 15000 - 90 - 60);
    EXPECT_LE(high.panel.bottom(), high.tabStrip.bottom());
    const QSize least = ProgramLayout::minimumFrame(tabs);
    const int left = ProgramLayout::initialSplitterLeft(least.width());
    EXPECT_EQ(left, ProgramLayout::kLeftmostSplitter);
    const ProgramGeometry g = ProgramLayout::layout(least.width(), least.height(), left, tabs);
    EXPECT_EQ(g.tree.width(), ProgramLayout::kLeftmostSplitter - 120);
    EXPECT_GE(g.panel.left(), g.tabStrip.left());
    EXPECT_LE(g.panel.right(), g.tabStrip.right());
    EXPECT_GE(g.panel.top(), 90 + tabs);
    EXPECT_LE(g.panel.bottom(), least.height());
}

TEST(ProgramLayout, splitter_dragStopsAtBothEnds_layoutKeepsItWithinTheSameBounds_table)
{
    const int width = 14000; // rightmost place 14000 - 9120 = 4880
    const struct {
        int left, x, expected;
    } drags[] = {{3000, 100, 3100}, {3000, -700, 2400}, {2500, -5000, 2400}, {3000, 5000, 4880}, {4800, 80, 4880}};
    for (const auto& d : drags)
        EXPECT_EQ(ProgramLayout::movedSplitter(d.left, d.x, width), d.expected) << d.left << " " << d.x;
    EXPECT_EQ(ProgramLayout::splitterOnLayout(5000, width), 4880);
    EXPECT_EQ(ProgramLayout::splitterOnLayout(3000, width), 3000); // within the bounds: left where it is
    // A splitter placed while the frame was narrower (before the window had its size) comes back to
    // the leftmost place, so the tree never vanishes.
    EXPECT_EQ(ProgramLayout::splitterOnLayout(120, width), 2400);
    EXPECT_EQ(ProgramLayout::splitterOnLayout(3000, 10000), 2400);
}

// The tree's least width follows its widest name within its bounds, and moves the splitter's leftmost
// place and the smallest frame with it; a resize keeps the tree as wide as the user made it, so that
// what a larger window adds goes to the strip.
TEST(ProgramLayout, treeKeepsItsWidth_andTheStripTakesWhatALargerWindowAdds_table)
{
    const int leastDefault = ProgramLayout::kLeftmostSplitter - ProgramLayout::kTreeLeft;
    const struct {
        int widest, least;
    } names[] = {{0, leastDefault}, {leastDefault + 500, leastDefault + 500}, {20000, ProgramLayout::kMostLeastTree}};
    for (const auto& n : names) {
        SCOPED_TRACE(n.widest);
        EXPECT_EQ(ProgramLayout::leastTree(n.widest), n.least);
        EXPECT_EQ(ProgramLayout::movedSplitter(3000, -3000, 20000, n.widest), ProgramLayout::kTreeLeft + n.least);
        EXPECT_EQ(ProgramLayout::minimumFrame(300, n.widest).width(),
                  ProgramLayout::kTreeLeft + n.least + ProgramLayout::kRightRoom);
    }
    const struct {
        int tree, width, leastTree, splitter;
    } resizes[] = {
        {4000, 14000, leastDefault, 4120},                    // the tree keeps 4000: the strip has the rest
        {4000, 30000, leastDefault, 4120},                    // a larger window: all of it to the strip
        {4000, 11000, leastDefault, 2400},                    // too narrow for the strip: the tree keeps its least
        {3000, 14000, 4200, ProgramLayout::kTreeLeft + 4200}, // a wider name widens the tree
        {9000, 14000, leastDefault, 14000 - ProgramLayout::kRightRoom}, // the strip never below its room
    };
    for (const auto& r : resizes)
        EXPECT_EQ(ProgramLayout::splitterKeepingTree(r.tree, r.width, r.leastTree), r.splitter)
            << r.tree << " " << r.width << " " << r.leastTree;
}

TEST(ProgramState, backStackHoldsTheDeviceIDFirst)
{
    const ProgramState state{.ProgramDeviceID = 2000000, .ProgramLevel = zamo::Level::Controller};
    EXPECT_EQ(state.ProgramDeviceID, 2000000);
    EXPECT_EQ(state.ProgramLevel, zamo::Level::Controller);
    EXPECT_EQ(sizeof(ProgramState), sizeof(qint32) + sizeof(int));
}
