// The check tree widget: filled and set from code silently, the user's checks signalled, and the
// Overview's tree model driving it.
#include "overview/CheckTree.h"
#include "OverviewNetwork.h"
#include "overview/CheckTreeModel.h"

#include <gtest/gtest.h>

using zamo::CheckTree;

namespace {

std::vector<CheckTree::Node> nodesOf(const zamo::overview::CheckTreeModel& model)
{
    std::vector<CheckTree::Node> out;
    for (const auto& n : model.nodes()) out.push_back({n.key, n.text, n.checked, n.parent});
    return out;
}

TEST(CheckTree, userChecksAreSignalled_codeChecksAreNot)
{
    zamtest::OverviewNetwork net;
    zamo::overview::CheckTreeModel model;
    model.build(*net.system);
    CheckTree tree;
    std::vector<std::pair<QString, bool>> spy;
    QObject::connect(&tree, &CheckTree::nodeChecked, [&](const QString& key, bool on) { spy.emplace_back(key, on); });
    tree.setNodes(nodesOf(model));
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 3);
    EXPECT_EQ(tree.itemOf(QStringLiteral("C70001"))->text(0), QStringLiteral("Orchard (02)"));
    EXPECT_EQ(tree.itemOf(QStringLiteral("C70001"))->parent(), tree.itemOf(QStringLiteral("L20")));
    tree.setChecked(QStringLiteral("C101"), false);
    EXPECT_FALSE(tree.isChecked(QStringLiteral("C101")));
    EXPECT_TRUE(spy.empty());

    // A click on a check box reaches the item through its model, as here.
    const QModelIndex index = tree.model()->index(0, 0, tree.model()->index(0, 0, tree.model()->index(0, 0)));
    ASSERT_EQ(index.data(Qt::UserRole).toString(), QStringLiteral("C101"));
    tree.model()->setData(index, Qt::Checked, Qt::CheckStateRole);
    ASSERT_EQ(spy.size(), 1u);
    EXPECT_EQ(spy[0].first, QStringLiteral("C101"));
    EXPECT_TRUE(spy[0].second);

    tree.selectKey(QStringLiteral("L20"));
    EXPECT_EQ(tree.selectedKey(), QStringLiteral("L20"));
    tree.selectKey(QStringLiteral("L999"));
    EXPECT_EQ(tree.selectedKey(), QStringLiteral("L20")); // an unknown key leaves the current node
}

} // namespace

namespace {

// Every node's state set at once: each node takes its own, silently, and the user's checks are
// signalled again afterwards.
TEST(CheckTree, allStatesSetAtOnce_eachNodeTakesItsOwn_silently)
{
    zamtest::OverviewNetwork net;
    zamo::overview::CheckTreeModel model;
    model.build(*net.system);
    const std::vector<CheckTree::Node> nodes = nodesOf(model);
    CheckTree tree;
    std::vector<QString> spy;
    QObject::connect(&tree, &CheckTree::nodeChecked, [&](const QString& key, bool) { spy.push_back(key); });
    tree.setNodes(nodes);
    ASSERT_GE(nodes.size(), 4u);
    // Every other node checked.
    std::vector<bool> states;
    for (size_t i = 0; i < nodes.size(); ++i) states.push_back(i % 2 == 0);
    tree.setAllChecked(states);
    for (size_t i = 0; i < nodes.size(); ++i) {
        const QTreeWidgetItem* item = tree.itemOf(nodes[i].key);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->checkState(0), states[i] ? Qt::Checked : Qt::Unchecked) << nodes[i].key.toStdString();
        // The model the view reads answers the same.
        const QModelIndex index = tree.indexFromItem(item);
        EXPECT_EQ(index.data(Qt::CheckStateRole).toInt(), int(states[i] ? Qt::Checked : Qt::Unchecked));
        EXPECT_TRUE(item->parent() == nullptr || item->parent()->isExpanded());
    }
    EXPECT_TRUE(spy.empty());

    // The user's click is signalled as before.
    const QModelIndex first = tree.indexFromItem(tree.itemOf(nodes[1].key));
    tree.model()->setData(first, Qt::Checked, Qt::CheckStateRole);
    ASSERT_EQ(spy.size(), 1u);
    EXPECT_EQ(spy[0], nodes[1].key);
}

} // namespace
