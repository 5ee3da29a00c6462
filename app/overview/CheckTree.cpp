#include "CheckTree.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QHeaderView>

#include <algorithm>
#include <utility>

namespace zamo {

namespace {
constexpr int kKeyRole = Qt::UserRole;
}

// The nodes as the view reads them: the list given, kept as it came, with each node's place among its
// siblings and its children in flat tables (no list of its own per node), a node's position in the
// list its model index's id.
class CheckTree::Items : public QAbstractItemModel {
public:
    explicit Items(CheckTree& tree) : QAbstractItemModel(&tree), m_tree(tree) {}

    void reset(std::vector<Node> nodes)
    {
        beginResetModel();
        m_nodes = std::move(nodes);
        m_byKey.clear();
        m_lookups = 0;
        const size_t n = m_nodes.size();
        // A parent given after its child (or none) makes the node a root.
        for (size_t i = 0; i < n; ++i)
            if (m_nodes[i].parent < 0 || m_nodes[i].parent >= int(i)) m_nodes[i].parent = -1;
        // Each parent's children follow one another in m_children from m_first[parent + 1] on (the
        // roots from m_first[0]), in the order given.
        m_first.assign(n + 2, 0);
        for (const Node& node : m_nodes) ++m_first[slotOf(node.parent) + 1];
        for (size_t i = 1; i < m_first.size(); ++i) m_first[i] += m_first[i - 1];
        m_children.resize(n);
        m_row.resize(n);
        std::vector<int> next(m_first.begin(), m_first.end() - 1);
        for (size_t i = 0; i < n; ++i) {
            int& slot = next[slotOf(m_nodes[i].parent)];
            m_row[i] = slot - m_first[slotOf(m_nodes[i].parent)];
            m_children[size_t(slot++)] = int(i);
        }
        endResetModel();
    }

    // The node of the key (the first of a key). A few looks read the list; the keys are indexed only
    // when more come (a user's check of a site sets each of its controllers), not with each fill.
    int find(const QString& key) const
    {
        if (m_byKey.isEmpty() && ++m_lookups <= kLooksUnindexed) {
            for (size_t i = 0; i < m_nodes.size(); ++i)
                if (m_nodes[i].key == key) return int(i);
            return -1;
        }
        if (m_byKey.isEmpty()) {
            m_byKey.reserve(qsizetype(m_nodes.size()));
            for (size_t i = 0; i < m_nodes.size(); ++i)
                if (!m_byKey.contains(m_nodes[i].key)) m_byKey.insert(m_nodes[i].key, int(i));
        }
        return m_byKey.value(key, -1);
    }
    QModelIndex indexAt(int node) const
    {
        return node < 0 ? QModelIndex() : createIndex(m_row[size_t(node)], 0, quintptr(node));
    }
    size_t count() const { return m_nodes.size(); }
    bool checked(int node) const { return m_nodes[size_t(node)].checked; }

    // A state set from code: the view repaints the row, nobody is told.
    bool setQuietly(int node, bool checked)
    {
        bool& state = m_nodes[size_t(node)].checked;
        const bool changed = state != checked;
        state = checked;
        return changed;
    }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override
    {
        if (column != 0 || row < 0 || row >= childCount(parent)) return {};
        return createIndex(row, 0, quintptr(m_children[size_t(firstChild(parent)) + size_t(row)]));
    }
    QModelIndex parent(const QModelIndex& child) const override
    {
        return child.isValid() ? indexAt(m_nodes[size_t(child.internalId())].parent) : QModelIndex();
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.column() > 0 ? 0 : childCount(parent);
    }
    int columnCount(const QModelIndex& /*parent*/ = QModelIndex()) const override { return 1; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid()) return {};
        const Node& n = m_nodes[size_t(index.internalId())];
        switch (role) {
        case Qt::DisplayRole: return n.text;
        case Qt::CheckStateRole: return int(n.checked ? Qt::Checked : Qt::Unchecked);
        case kKeyRole: return n.key;
        default: return {};
        }
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid()) return Qt::NoItemFlags;
        const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
        // A leaf says so: the view's expanding of the whole tree passes it by rather than keeping it
        // among the expanded nodes (a whole network's ten thousand controllers).
        return childCount(index) == 0 ? flags | Qt::ItemNeverHasChildren : flags;
    }

    // The view's own check: the user's click or key.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || role != Qt::CheckStateRole) return false;
        const int node = int(index.internalId());
        const bool checked = value.toInt() == Qt::Checked;
        if (!setQuietly(node, checked)) return true;
        emit dataChanged(index, index, {Qt::CheckStateRole});
        const QString key = m_nodes[size_t(node)].key; // the listener may fill the tree anew
        emit m_tree.nodeChecked(key, checked);
        return true;
    }

private:
    // How many looks for a key read the list before the keys are indexed.
    static constexpr int kLooksUnindexed = 8;

    // The place of a parent's children in m_first: the roots' (no parent) first, then one per node.
    static size_t slotOf(int parent) { return parent < 0 ? 0 : size_t(parent) + 1; }
    // The children of a node (the roots for an invalid index) start at m_children[firstChild].
    int firstChild(const QModelIndex& parent) const
    {
        return m_first[parent.isValid() ? size_t(parent.internalId()) + 1 : 0];
    }
    int childCount(const QModelIndex& parent) const
    {
        const size_t slot = parent.isValid() ? size_t(parent.internalId()) + 1 : 0;
        return m_first[slot + 1] - m_first[slot];
    }

    CheckTree& m_tree;
    std::vector<Node> m_nodes;
    std::vector<int> m_first{0, 0}; // the roots' slot, then one per node
    std::vector<int> m_children;
    std::vector<int> m_row; // among its parent's children (or the roots)
    mutable QHash<QString, int> m_byKey;
    mutable int m_lookups = 0;
};

CheckTree::CheckTree(QWidget* parent) : QTreeView(parent), m_items(new Items(*this))
{
    setModel(m_items);
    header()->hide();
    // A name wider than the tree scrolls rather than being cut: the column takes the width of the
    // widest name once a fill (setNodes), not again at each layout of the view (each a look at a
    // thousand rows of a whole network's tree).
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Every node is one line of text beside its check box: the rows' height is asked of one row.
    setUniformRowHeights(true);
}

CheckTree::~CheckTree() = default;

void CheckTree::setNodes(std::vector<Node> nodes)
{
    m_items->reset(std::move(nodes));
    expandAll();
    resizeColumnToContents(0);
}

QModelIndex CheckTree::indexOf(const QString& key) const
{
    return m_items->indexAt(m_items->find(key));
}

void CheckTree::setAllChecked(const std::vector<bool>& checked)
{
    bool changed = false;
    const size_t n = std::min(checked.size(), m_items->count());
    for (size_t i = 0; i < n; ++i) changed = m_items->setQuietly(int(i), checked[i]) || changed;
    // The view is told once, by a repaint, not of every row as its state changes.
    if (changed) viewport()->update();
}

void CheckTree::setChecked(const QString& key, bool checked)
{
    const int node = m_items->find(key);
    if (node >= 0 && m_items->setQuietly(node, checked)) update(m_items->indexAt(node));
}

bool CheckTree::isChecked(const QString& key) const
{
    const int node = m_items->find(key);
    return node >= 0 && m_items->checked(node);
}

void CheckTree::selectKey(const QString& key)
{
    if (const QModelIndex index = indexOf(key); index.isValid()) setCurrentIndex(index);
}

QString CheckTree::selectedKey() const
{
    return currentIndex().data(kKeyRole).toString();
}

} // namespace zamo
