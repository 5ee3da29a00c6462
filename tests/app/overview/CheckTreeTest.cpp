// The check tree widget: filled and set from code silently, the user's checks signalled, the
// Overview's tree model driving it, and a whole network's tree filled and scrolled through without
// a look at each of its rows.
#include "overview/CheckTree.h"
#include "CheckTreeClicks.h"
#include "OverviewNetwork.h"
#include "overview/CheckTreeModel.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTest>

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
    const QAbstractItemModel& items = *tree.model();
    ASSERT_EQ(items.rowCount(), 1);
    const QModelIndex system = items.index(0, 0);
    EXPECT_EQ(items.rowCount(system), 3);
    const QModelIndex orchard = tree.indexOf(QStringLiteral("C70001"));
    EXPECT_EQ(orchard.data().toString(), QStringLiteral("Orchard (02)"));
    EXPECT_EQ(orchard.parent(), tree.indexOf(QStringLiteral("L20")));
    EXPECT_EQ(tree.indexOf(QStringLiteral("L20")).parent(), system);
    EXPECT_TRUE(tree.isExpanded(system));
    EXPECT_FALSE(tree.indexOf(QStringLiteral("C999")).isValid());
    tree.setChecked(QStringLiteral("C101"), false);
    EXPECT_FALSE(tree.isChecked(QStringLiteral("C101")));
    EXPECT_TRUE(spy.empty());

    // A click on a check box reaches the node through the view's model, as here.
    const QModelIndex index = items.index(0, 0, items.index(0, 0, system));
    ASSERT_EQ(index.data(Qt::UserRole).toString(), QStringLiteral("C101"));
    EXPECT_EQ(index.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_TRUE(index.flags().testFlag(Qt::ItemIsUserCheckable));
    tree.model()->setData(index, Qt::Checked, Qt::CheckStateRole);
    ASSERT_EQ(spy.size(), 1u);
    EXPECT_EQ(spy[0].first, QStringLiteral("C101"));
    EXPECT_TRUE(spy[0].second);
    EXPECT_TRUE(tree.isChecked(QStringLiteral("C101")));

    tree.selectKey(QStringLiteral("L20"));
    EXPECT_EQ(tree.selectedKey(), QStringLiteral("L20"));
    tree.selectKey(QStringLiteral("L999"));
    EXPECT_EQ(tree.selectedKey(), QStringLiteral("L20")); // an unknown key leaves the current node
}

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
        const QModelIndex index = tree.indexOf(nodes[i].key);
        ASSERT_TRUE(index.isValid()) << nodes[i].key.toStdString();
        EXPECT_EQ(tree.isChecked(nodes[i].key), states[i]) << nodes[i].key.toStdString();
        // The model the view reads answers the same.
        EXPECT_EQ(index.data(Qt::CheckStateRole).toInt(), int(states[i] ? Qt::Checked : Qt::Unchecked));
        EXPECT_TRUE(!index.parent().isValid() || tree.isExpanded(index.parent()));
    }
    EXPECT_TRUE(spy.empty());

    // The user's click is signalled as before.
    ASSERT_TRUE(zamtest::userCheck(tree, nodes[1].key, true));
    ASSERT_EQ(spy.size(), 1u);
    EXPECT_EQ(spy[0], nodes[1].key);
}

// Counts the rows whose size the view asks of its delegate.
class CountingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        ++asked;
        return QStyledItemDelegate::sizeHint(option, index);
    }
    mutable int asked = 0;
};

// A whole network's tree (a system, 100 sites of 100 controllers) taken to its end with Ctrl+End: the
// view asks the size of no row again (every row is one line of the same height). Asked of each of its
// 10,101 rows, an End took a quarter of a second. The fill asks only what the column needs for the
// widest name, once: a thousand rows at most (the header's precision), not every row.
constexpr int kSites = 100, kControllersPerSite = 100;

// A whole network's tree: a system, 100 sites of 100 controllers.
std::vector<CheckTree::Node> wholeNetwork()
{
    std::vector<CheckTree::Node> nodes{{QStringLiteral("S1"), QStringLiteral("Network"), true, -1}};
    for (int s = 1; s <= kSites; ++s) {
        const int site = int(nodes.size());
        nodes.push_back({QStringLiteral("L%1").arg(s), QStringLiteral("Site %1 (%2)").arg(s).arg(s), true, 0});
        for (int c = 1; c <= kControllersPerSite; ++c) {
            const int id = s * 1000 + c;
            nodes.push_back(
                {QStringLiteral("C%1").arg(id), QStringLiteral("Controller %1 (%2)").arg(c).arg(c), true, site});
        }
    }
    return nodes;
}

TEST(CheckTree, aWholeNetworksTree_isFilledAndScrolledToItsEnd_withoutAskingEachRowsSize)
{
    std::vector<CheckTree::Node> nodes = wholeNetwork();
    const int rows = int(nodes.size());
    const QString last = nodes.back().key;
    CheckTree tree;
    CountingDelegate delegate;
    tree.setItemDelegate(&delegate);
    tree.resize(300, 600);
    tree.show();
    tree.setNodes(std::move(nodes));
    tree.selectKey(QStringLiteral("S1"));
    QApplication::processEvents();
    const int askedToFill = delegate.asked;
    delegate.asked = 0;
    tree.setFocus();
    QTest::keyClick(&tree, Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(tree.selectedKey(), last);
    EXPECT_LE(askedToFill, tree.header()->resizeContentsPrecision() + 1) << "rows " << rows;
    EXPECT_GT(tree.widestName(), 0);
    EXPECT_LT(delegate.asked, 50) << "rows " << rows;
    tree.setItemDelegate(nullptr);
}

// A whole network's fill expands the system and its sites, and passes the controllers by: the view kept
// each of the ten thousand among its expanded nodes (a persistent index apiece), which was most of the
// time the Overview and the Verify dialog took to open.
TEST(CheckTree, aWholeNetworksFill_expandsOnlyTheNodesWithChildren)
{
    const std::vector<CheckTree::Node> nodes = wholeNetwork();
    CheckTree tree;
    int expanded = 0;
    QObject::connect(&tree, &QTreeView::expanded, [&](const QModelIndex&) { ++expanded; });
    tree.setNodes(nodes);
    EXPECT_EQ(expanded, 1 + kSites);
    for (const auto& node : nodes) {
        const QModelIndex index = tree.indexOf(node.key);
        ASSERT_TRUE(index.isValid()) << node.key.toStdString();
        const bool leaf = node.key.startsWith(QLatin1Char('C'));
        EXPECT_EQ(index.flags().testFlag(Qt::ItemNeverHasChildren), leaf) << node.key.toStdString();
        EXPECT_EQ(tree.isExpanded(index), !leaf) << node.key.toStdString();
        EXPECT_EQ(index.data().toString(), node.text);
    }
    EXPECT_EQ(tree.model()->rowCount(tree.indexOf(QStringLiteral("L7"))), kControllersPerSite);
    EXPECT_EQ(tree.indexOf(QStringLiteral("C7042")).row(), 41);
}

} // namespace
