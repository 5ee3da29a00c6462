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

// The nodes as the view reads them: one list, each node with its place among its siblings and its
// children, a node's position in the list its model index's id.
class CheckTree::Items : public QAbstractItemModel {
public:
    explicit Items(CheckTree& tree) : QAbstractItemModel(&tree), m_tree(tree) {}

    void reset(std::vector<Node> nodes)
    {
        beginResetModel();
        m_nodes.clear();
        m_roots.clear();
        m_byKey.clear();
        m_indexed = false;
        m_nodes.reserve(nodes.size());
        for (Node& n : nodes) {
            const int index = int(m_nodes.size());
            const bool hasParent = n.parent >= 0 && n.parent < index;
            std::vector<int>& siblings = hasParent ? m_nodes[size_t(n.parent)].children : m_roots;
            m_nodes.push_back(
                {std::move(n.key), std::move(n.text), n.checked, hasParent ? n.parent : -1, int(siblings.size()), {}});
            siblings.push_back(index);
        }
        endResetModel();
    }

    // The node of the key (the first of a key). The keys are indexed at the first look, not with each
    // fill: a dialog that is only looked at and closed needs none.
    int find(const QString& key) const
    {
        if (!m_indexed) {
            m_byKey.reserve(qsizetype(m_nodes.size()));
            for (size_t i = 0; i < m_nodes.size(); ++i)
                if (!m_byKey.contains(m_nodes[i].key)) m_byKey.insert(m_nodes[i].key, int(i));
            m_indexed = true;
        }
        return m_byKey.value(key, -1);
    }
    QModelIndex indexAt(int node) const
    {
        return node < 0 ? QModelIndex() : createIndex(m_nodes[size_t(node)].row, 0, quintptr(node));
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
        if (column != 0 || row < 0) return {};
        const std::vector<int>& list = parent.isValid() ? at(parent).children : m_roots;
        return size_t(row) < list.size() ? createIndex(row, 0, quintptr(list[size_t(row)])) : QModelIndex();
    }
    QModelIndex parent(const QModelIndex& child) const override
    {
        return child.isValid() ? indexAt(at(child).parent) : QModelIndex();
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        if (!parent.isValid()) return int(m_roots.size());
        return parent.column() == 0 ? int(at(parent).children.size()) : 0;
    }
    int columnCount(const QModelIndex& /*parent*/ = QModelIndex()) const override { return 1; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid()) return {};
        const Kept& n = at(index);
        switch (role) {
        case Qt::DisplayRole: return n.text;
        case Qt::CheckStateRole: return int(n.checked ? Qt::Checked : Qt::Unchecked);
        case kKeyRole: return n.key;
        default: return {};
        }
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable : Qt::NoItemFlags;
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
    struct Kept {
        QString key;
        QString text;
        bool checked = true;
        int parent = -1;
        int row = 0; // among its parent's children (or the roots)
        std::vector<int> children;
    };
    const Kept& at(const QModelIndex& index) const { return m_nodes[size_t(index.internalId())]; }

    CheckTree& m_tree;
    std::vector<Kept> m_nodes;
    std::vector<int> m_roots;
    mutable QHash<QString, int> m_byKey;
    mutable bool m_indexed = false;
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
