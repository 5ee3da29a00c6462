// The Programming screen's device tree and tab strip: filled from the presenter's nodes and tabs, kept
// wide enough for the names, and the clicks, keys and pop-ups they forward to the presenter.
#include "ProgrammingScreen.h"
#include "ProgrammingScreenCommon.h"

#include "mainwindow/MenuMgr.h"
#include "ui/FillScope.h"
#include "ui/Guard.h"
#include "ui/NetworkIcons.h"
#include "ui/Twips.h"
#include "ui/WaitCursor.h"
#include "ui/WrappedRows.h"

#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace zamo {

using namespace programming;

namespace {

// How far the tree indents a row of that depth (a decorated root indents its top level too).
int nodeIndentation(const QTreeWidget& tree, int depth)
{
    const int rootLevel = tree.rootIsDecorated() ? 1 : 0;
    return tree.indentation() * (depth + rootLevel);
}

// The width an item's name takes in the tree's column as the tree lays it out: its text and icon,
// indented for its depth.
int nodeItemWidth(const QTreeWidget& tree, QTreeWidgetItem* item, int depth)
{
    return tree.sizeHintForIndex(tree.indexFromItem(item)).width() + nodeIndentation(tree, depth);
}

int depthOf(const QTreeWidgetItem* item)
{
    int depth = 0;
    for (const QTreeWidgetItem* p = item->parent(); p; p = p->parent()) ++depth;
    return depth;
}

// The width the tree's column needs for its widest name as the tree shows it (icon, margins,
// indentation), found once when the tree is filled rather than by laying rows out at every resize: each
// name's width is added up from its characters' (each character measured once), and the widest few of
// each depth by that sum are measured whole as the tree lays them out (kerning moves a name by a pixel
// or two, never past names a character wider). Those measured are kept in samples.
int widestNodeWidth(const QTreeWidget& tree, std::vector<TreeNameSample>& samples)
{
    constexpr size_t kMeasuredPerDepth = 48;
    const QFontMetrics metrics(tree.font());
    QHash<char16_t, int> advances;
    const auto roughWidth = [&](const QString& text) {
        int width = 0;
        for (const QChar c : text) {
            auto it = advances.constFind(c.unicode());
            if (it == advances.constEnd()) it = advances.insert(c.unicode(), metrics.horizontalAdvance(c));
            width += *it;
        }
        return width;
    };
    // The items of each depth with their rough widths (the tree has one column, the names).
    constexpr int kNames = 0;
    std::vector<std::vector<std::pair<int, QTreeWidgetItem*>>> depths;
    const std::function<void(QTreeWidgetItem*, size_t)> visit = [&](QTreeWidgetItem* item, size_t depth) {
        if (depths.size() <= depth) depths.resize(depth + 1);
        depths[depth].emplace_back(roughWidth(item->text(kNames)), item);
        for (int c = 0; c < item->childCount(); ++c) visit(item->child(c), depth + 1);
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i) visit(tree.topLevelItem(i), 0);
    int widest = 0;
    samples.clear();
    for (size_t depth = 0; depth < depths.size(); ++depth) {
        auto& items = depths[depth];
        const auto measured = items.begin() + std::ptrdiff_t(std::min(kMeasuredPerDepth, items.size()));
        std::partial_sort(items.begin(), measured, items.end(),
                          [](const auto& a, const auto& b) { return a.first > b.first; });
        const int indentation = nodeIndentation(tree, int(depth));
        for (auto it = items.begin(); it != measured; ++it) {
            const QString text = it->second->text(kNames);
            const int row = tree.sizeHintForIndex(tree.indexFromItem(it->second)).width();
            widest = std::max(widest, row + indentation);
            samples.push_back({text, indentation, row - metrics.horizontalAdvance(text)});
        }
    }
    return widest;
}

// The hourglass of a panel's fill.
std::optional<ui::WaitCursor>& fillCursor()
{
    static std::optional<ui::WaitCursor> cursor;
    return cursor;
}

} // namespace

void ProgrammingScreen::showNode(QTreeWidgetItem* item, const ProgramNode& node)
{
    item->setText(0, node.text);
    // Three pictures for ten thousand nodes: each looked up once.
    auto icon = m_icons.constFind(node.image);
    if (icon == m_icons.constEnd()) icon = m_icons.insert(node.image, ui::networkIcon(node.image));
    item->setIcon(0, *icon);
    item->setData(0, kKeyRole, node.key);
    item->setData(0, kTagRole, levelNumber(node.tag));
}

void ProgrammingScreen::fillTree()
{
    const ui::FillScope filling(m_fill);
    const QSignalBlocker blocker(m_tree);
    m_tree->clear();
    const auto& nodes = m_mgr->nodes();
    m_items.clear();
    m_items.reserve(nodes.size());
    QList<QTreeWidgetItem*> top;
    for (const ProgramNode& node : nodes) {
        auto* item = new QTreeWidgetItem;
        showNode(item, node);
        if (node.parent >= 0)
            m_items[size_t(node.parent)]->addChild(item);
        else
            top << item;
        m_items.push_back(item);
    }
    m_tree->addTopLevelItems(top);
    // Every controller node is visible: its site is open.
    for (QTreeWidgetItem* item : top)
        if (item->childCount() > 0) item->setExpanded(true);
    m_tree->setCurrentItem(nullptr);
    // Each name measured on one line.
    m_tree->setWordWrap(false);
    if (auto* rows = dynamic_cast<ui::WrappedRows*>(m_tree->itemDelegate())) rows->setLeastHeight(0);
    m_oneLineRow = top.isEmpty() ? 0 : m_tree->sizeHintForIndex(m_tree->indexFromItem(top.first())).height();
    fitTreeColumn(widestNodeWidth(*m_tree, m_nameSamples));
}

// A rename changes its item's text; an add or a delete makes or removes the items of its nodes, at their
// places, and opens the site a controller was added to. The column follows a name wider than it at once,
// and is measured again only when the name it was as wide as narrowed or went, or when the names wrap and
// one of the edit's is wider than the tree (the rows' height follows the name wrapped onto most lines).
void ProgrammingScreen::treeEdited(const ProgramTreeEdit& edit)
{
    const ui::FillScope filling(m_fill);
    const QSignalBlocker blocker(m_tree);
    const auto& nodes = m_mgr->nodes();
    // Names are measured on one line: a wrapped row's width is the tree's.
    const bool wrapped = m_tree->wordWrap();
    if (wrapped) m_tree->setWordWrap(false);
    bool narrowed = false;
    const auto widthOf = [this](QTreeWidgetItem* item) { return nodeItemWidth(*m_tree, item, depthOf(item)); };
    const auto first = m_items.begin() + edit.first;
    // The widest items of the edit, before and after it.
    for (auto it = first; it != first + edit.removed; ++it) narrowed = narrowed || widthOf(*it) >= m_nameColumn;
    if (edit.inPlace) {
        for (size_t k = size_t(edit.first); k < size_t(edit.first) + size_t(edit.inserted); ++k)
            showNode(m_items[k], nodes[k]);
    } else {
        // Last first: a site's controllers go before it.
        for (auto it = first + edit.removed; it != first; --it) delete *(it - 1);
        const auto made = m_items.erase(first, first + edit.removed);
        m_items.insert(made, size_t(edit.inserted), nullptr);
        for (int k = edit.first; k < edit.first + edit.inserted; ++k) insertNodeItem(k);
    }
    int widest = 0;
    for (int k = edit.first; k < edit.first + edit.inserted; ++k)
        widest = std::max(widest, widthOf(m_items[size_t(k)]));
    // Measured anew, the column decides whether the names wrap (fitNamesToTree); otherwise they wrap
    // again as they did.
    if ((narrowed && widest < m_nameColumn) || widest > m_nameColumn ||
        (wrapped && widest > m_tree->viewport()->width()))
        fitTreeColumn(widestNodeWidth(*m_tree, m_nameSamples));
    else if (wrapped)
        m_tree->setWordWrap(true);
}

// The item of the node at that index, made and placed among its siblings as the nodes order them.
void ProgrammingScreen::insertNodeItem(int index)
{
    const auto& nodes = m_mgr->nodes();
    const ProgramNode& node = nodes[size_t(index)];
    auto* item = new QTreeWidgetItem;
    showNode(item, node);
    m_items[size_t(index)] = item;
    int place = 0;
    for (int k = node.parent + 1; k < index; ++k) place += nodes[size_t(k)].parent == node.parent ? 1 : 0;
    if (node.parent < 0) {
        m_tree->insertTopLevelItem(place, item);
        return;
    }
    QTreeWidgetItem* parent = m_items[size_t(node.parent)];
    parent->insertChild(place, item);
    parent->setExpanded(true);
}

// The tree is kept wide enough for its widest name on one line (a new controller's name in a longer
// language is wider than the design's tree); a longer one than its least width takes the room the strip
// leaves, and wraps only beyond that (fitNamesToTree).
void ProgrammingScreen::fitTreeColumn(int column)
{
    m_nameColumn = column;
    // The tree's width counts its scroll bar down the side: a tree of many rows has one.
    const int bar = m_tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_tree);
    const int widest = column + 2 * m_tree->frameWidth() + bar + ui::px(m_tree, 60);
    m_widestNode = ui::twipsOf(m_tree, widest);
    keepLeastSize();
    relayout();
    fitNamesToTree();
}

// Where the tree has less room than its widest name needs (a name in capitals at its full length on a
// small screen: the strip beside the tree keeps its panel's width), the names wrap at their words onto
// more lines within the tree's width rather than scroll out of sight; otherwise each stands on one line.
// The rows stay of one height, that of the name wrapped onto the most lines, so that a resize measures
// a few names rather than every row of a maximal network's tree.
void ProgrammingScreen::fitNamesToTree()
{
    const int room = m_tree->viewport()->width();
    const bool wrap = m_nameColumn > room;
    const int column = wrap ? room : m_nameColumn;
    int rowHeight = 0;
    if (wrap) {
        const QFont& font = m_tree->font();
        const int oneLine = ui::wrappedTextSize(QStringLiteral("X"), font, room).height();
        int tallest = oneLine;
        for (const TreeNameSample& name : m_nameSamples)
            tallest = std::max(tallest,
                               ui::wrappedTextSize(name.text, font, column - name.indentation - name.beside).height());
        rowHeight = m_oneLineRow + tallest - oneLine;
    }
    // The tree's delegate measures its rows (a test may count what it measures).
    if (auto* rows = dynamic_cast<ui::WrappedRows*>(m_tree->itemDelegate())) rows->setLeastHeight(rowHeight);
    if (wrap == m_tree->wordWrap() && column == m_tree->columnWidth(0) && rowHeight == m_wrappedRow) return;
    m_wrappedRow = rowHeight;
    m_tree->setWordWrap(wrap);
    m_tree->header()->resizeSection(0, column);
    // The tree measures its rows' height when it lays them out, not when its column changes width.
    m_tree->doItemsLayout();
}

void ProgrammingScreen::selectNode(const QString& key)
{
    const ui::FillScope filling(m_fill);
    const QSignalBlocker blocker(m_tree);
    QTreeWidgetItem* item = treeItem(key);
    m_tree->setCurrentItem(item);
    if (item) m_tree->scrollToItem(item);
}

void ProgrammingScreen::selectTab(int index)
{
    const ui::FillScope filling(m_fill);
    m_tabs->setCurrentIndex(index);
}

void ProgrammingScreen::busyPointer(bool busy)
{
    if (busy)
        fillCursor().emplace();
    else
        fillCursor().reset();
}

QTreeWidgetItem* ProgrammingScreen::treeItem(const QString& key) const
{
    if (key.isEmpty()) return nullptr;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* site = m_tree->topLevelItem(i);
        if (keyOf(site) == key) return site;
        for (int c = 0; c < site->childCount(); ++c)
            if (keyOf(site->child(c)) == key) return site->child(c);
    }
    return nullptr;
}

void ProgrammingScreen::fillTabs()
{
    const ui::FillScope filling(m_fill);
    const QSignalBlocker blocker(m_tabs);
    while (m_tabs->count() > 0) m_tabs->removeTab(0);
    m_firstTabCaption.clear();
    for (const ProgramTab& tab : m_mgr->tabs()) {
        if (m_tabs->count() == 0) m_firstTabCaption = tab.caption;
        const int index = m_tabs->addTab(tab.caption);
        m_tabs->setTabData(index, tab.key);
        m_tabs->setTabToolTip(index, tab.caption);
    }
    if (m_mgr->selectedTab() >= 0) m_tabs->setCurrentIndex(m_mgr->selectedTab());
    m_tabs->setVisible(true);
    relayout();
}

void ProgrammingScreen::nodeClick(QTreeWidgetItem* item)
{
    if (!item) return;
    const QString key = keyOf(item);
    const Level tag = levelOf(item->data(0, kTagRole).toInt());
    ui::guarded(boxes(), kShape, QStringLiteral("frmMain.tvwProgramTree_NodeClick"),
                [&] { m_mgr->ProgramTreeNodeClick(key, tag); });
}

void ProgrammingScreen::sensorQuestion()
{
    ui::guarded(boxes(), kShape, QStringLiteral("frmMain.tvwProgramTree_GotFocus"), [&] {
        if (m_mgr->SensorSettingsChanged()) m_mgr->AskSendSensorSettings();
    });
}

void ProgrammingScreen::treeMouse(QMouseEvent* event)
{
    // The right click takes what was typed, and asks the pending sensor question, as focus on the
    // tree would.
    CommitPendingEdits();
    sensorQuestion();
    QTreeWidgetItem* node = m_tree->itemAt(event->position().toPoint());
    if (node) {
        // Selected by the right click without opening its device.
        const ui::FillScope filling(m_fill);
        m_tree->setCurrentItem(node);
    }
    const QString key = node ? keyOf(node) : QStringLiteral("None");
    ui::guarded(boxes(), kShape, QStringLiteral("frmMain.tvwProgramTree_MouseDown"),
                [&] { m_mgr->ProgramTreeRightClick(key); });
}

// Without a mouse: the Menu key and Shift+F10 open the current node's pop-up, as a right click on it
// does, beside the node rather than at the pointer.
bool ProgrammingScreen::treeKey(QKeyEvent* key)
{
    const bool menuKey =
        key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
    if (!menuKey) return false;
    CommitPendingEdits();
    sensorQuestion();
    QTreeWidgetItem* node = m_tree->currentItem();
    const QRect row = node ? m_tree->visualItemRect(node) : QRect();
    m_context.menus.setPopupPlace(m_tree->viewport()->mapToGlobal(node ? row.bottomLeft() : QPoint(0, 0)));
    const QString nodeKey = node ? keyOf(node) : QStringLiteral("None");
    ui::guarded(boxes(), kShape, QStringLiteral("frmMain.tvwProgramTree_MouseDown"),
                [&] { m_mgr->ProgramTreeRightClick(nodeKey); });
    m_context.menus.setPopupPlace(std::nullopt);
    return true;
}

} // namespace zamo
