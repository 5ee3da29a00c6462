// The Overview's device tree: building, propagation of user checks, exclusion flags, opening keys.
#include "overview/CheckTreeModel.h"
#include "OverviewNetwork.h"

#include <gtest/gtest.h>

using zamo::overview::CheckTreeModel;

namespace {

// Keys come out in the order of nodes(), so the expected lists in these tests check the order as
// well as the set: a parent stands before its children, as in S1, L10, C101.
QStringList checkedKeys(const CheckTreeModel& tree)
{
    QStringList out;
    for (const auto& n : tree.nodes())
        if (n.checked) out << n.key;
    return out;
}

TEST(CheckTreeModel, build_givesTheSystemSitesAndControllersOfAModel_allChecked)
{
    zamtest::OverviewNetwork net;
    CheckTreeModel tree;
    tree.build(*net.system);
    QStringList keys, texts;
    for (const auto& n : tree.nodes()) {
        keys << n.key;
        texts << n.text;
        EXPECT_TRUE(n.checked);
    }
    // Depth-first order: each site is followed by its own controllers before the next site starts.
    // L100000 has none and so ends the list alone.
    EXPECT_EQ(keys, (QStringList{"S1", "L10", "C101", "C102", "L20", "C70001", "L100000"}));
    EXPECT_EQ(texts, (QStringList{"Green Valley", "North (01)", "Lawn (02)", "Beds (03)", "South (02)", "Orchard (02)",
                                  "East (03)"}));
    // Links are positions in nodes(), not keys or ids: node 1 is L10 and its children 2 and 3 are
    // C101 and C102. Below, node 5 is C70001 under node 4, L20.
    EXPECT_EQ(tree.nodes()[1].children, (std::vector<int>{2, 3}));
    EXPECT_EQ(tree.nodes()[5].parent, 4);
}

TEST(CheckTreeModel, userCheck_carriesToTheSubtree_andAncestorsFollowTheirLeaves)
{
    zamtest::OverviewNetwork net;
    CheckTreeModel tree;
    tree.build(*net.system);
    struct Step {
        const char* what;
        QString key;
        bool checked;
        QStringList after;
    };
    // The steps share one tree, and each starts from the state the step before it left, so they
    // can't be reordered or removed singly. Unchecking C70001, for example, clears L20, which has
    // no other controller, while S1 stays checked through C101.
    const Step steps[] = {
        {"one controller of an unchecked tree", "C101", true, {"S1", "L10", "C101"}},
        {"a second controller", "C70001", true, {"S1", "L10", "C101", "L20", "C70001"}},
        {"the only checked controller of a site", "C70001", false, {"S1", "L10", "C101"}},
        {"a site without controllers counts as a leaf", "L100000", true, {"S1", "L10", "C101", "L100000"}},
        {"a site's check carries to its controllers", "L10", true, {"S1", "L10", "C101", "C102", "L100000"}},
        {"unchecking a site with controllers", "L10", false, {"S1", "L100000"}},
        {"the last leaf", "L100000", false, {}},
        {"the system checks everything", "S1", true, {"S1", "L10", "C101", "C102", "L20", "C70001", "L100000"}},
        {"and unchecks everything", "S1", false, {}},
    };
    // build() leaves every node checked, so the tree is cleared for the first step.
    tree.setAll(false);
    for (const Step& s : steps) {
        EXPECT_TRUE(tree.userCheck(s.key, s.checked)) << s.what;
        EXPECT_EQ(checkedKeys(tree), s.after) << s.what;
    }
    EXPECT_FALSE(tree.userCheck(QStringLiteral("C999"), true));
    // A site whose controllers are all unchecked is unchecked whatever it was before.
    tree.setAll(true);
    tree.userCheck(QStringLiteral("C101"), false);
    tree.userCheck(QStringLiteral("C102"), false);
    EXPECT_FALSE(tree.isChecked(QStringLiteral("L10")));
    // The system stays checked because leaves under other sites, C70001 and L100000, still are.
    EXPECT_TRUE(tree.isChecked(QStringLiteral("S1")));
}

TEST(CheckTreeModel, excludeUnchecked_setsTheFlagsOfControllersWithANodeOnly)
{
    zamtest::OverviewNetwork net;
    CheckTreeModel tree;
    tree.build(*net.system);
    // Both flags are set beforehand, so finding them still set shows that the call didn't clear
    // them.
    net.con(100)->setExclude(true);
    net.sit(10)->setExclude(true);
    tree.setAll(false);
    tree.userCheck(QStringLiteral("C102"), true);
    tree.excludeUnchecked(*net.system);
    EXPECT_TRUE(net.con(101)->Exclude());
    EXPECT_FALSE(net.con(102)->Exclude());
    EXPECT_TRUE(net.con(70001)->Exclude());
    EXPECT_TRUE(net.con(100)->Exclude()); // no node: kept
    EXPECT_TRUE(net.sit(10)->Exclude());  // sites: kept
    // The first pass left 101 and 70001 excluded, so this one shows that a checked node also
    // clears the flag.
    tree.setAll(true);
    tree.excludeUnchecked(*net.system);
    for (const qint32 id : {101, 102, 70001}) EXPECT_FALSE(net.con(id)->Exclude()) << id;
}

TEST(CheckTreeModel, openingKey_aSiteInterfaceOpensItsSite)
{
    zamtest::OverviewNetwork net;
    CheckTreeModel tree;
    tree.build(*net.system);
    using zamo::Level;
    struct Case {
        zamo::DeviceRef device;
        QString key;
    };
    // The programs of a controller have no node of their own either.
    const Case cases[] = {
        {{Level::System, 1}, "S1"},        {{Level::Site, 20}, "L20"},     {{Level::Controller, 70001}, "C70001"},
        {{Level::Controller, 200}, "L20"}, {{Level::Controller, 555}, ""}, {{Level::Site, 7}, ""},
        {{Level::Programs, 70001}, ""},    {{Level::System, 2}, ""}};
    // An empty key means there is no node to open. A null QString equals "" too, so either passes.
    for (const Case& c : cases)
        EXPECT_EQ(tree.openingKey(*net.system, c.device), c.key) << zamo::toText(c.device).toStdString();
}

} // namespace
