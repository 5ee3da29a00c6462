#include "CheckTree.h"

#include "ui/DialogParts.h"

#include <QHeaderView>
#include <QSignalBlocker>

#include <algorithm>

namespace zamo {

namespace {
constexpr int kKeyRole = Qt::UserRole;
}

CheckTree::CheckTree(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    header()->hide();
    ui::scrollRatherThanElide(this);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeWidget::itemChanged, this, &CheckTree::onItemChanged);
}

void CheckTree::setNodes(const std::vector<Node>& nodes)
{
    m_fromCode = true;
    clear();
    m_items.clear();
    m_byKey.clear();
    m_items.reserve(nodes.size());
    m_byKey.reserve(qsizetype(nodes.size()));
    // The items are put together outside the tree and added to it at once: an item added to the
    // tree one by one tells the view of every row.
    QList<QTreeWidgetItem*> roots;
    for (const Node& n : nodes) {
        QTreeWidgetItem* parentItem =
            n.parent >= 0 && size_t(n.parent) < m_items.size() ? m_items[size_t(n.parent)] : nullptr;
        auto* item = new QTreeWidgetItem;
        item->setText(0, n.text);
        item->setData(0, kKeyRole, n.key);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, n.checked ? Qt::Checked : Qt::Unchecked);
        if (parentItem)
            parentItem->addChild(item);
        else
            roots.append(item);
        m_items.push_back(item);
        if (!m_byKey.contains(n.key)) m_byKey.insert(n.key, item); // the first node of a key
    }
    addTopLevelItems(roots);
    expandAll();
    m_fromCode = false;
}

QTreeWidgetItem* CheckTree::itemOf(const QString& key) const
{
    return m_byKey.value(key, nullptr);
}

void CheckTree::setAllChecked(const std::vector<bool>& checked)
{
    m_fromCode = true;
    bool changed = false;
    {
        // The view is told once, by a repaint, not of every row as its state changes.
        const QSignalBlocker quiet(model());
        const size_t n = std::min(checked.size(), m_items.size());
        for (size_t i = 0; i < n; ++i) {
            const Qt::CheckState state = checked[i] ? Qt::Checked : Qt::Unchecked;
            if (m_items[i]->checkState(0) == state) continue;
            m_items[i]->setCheckState(0, state);
            changed = true;
        }
    }
    if (changed) viewport()->update();
    m_fromCode = false;
}

void CheckTree::setChecked(const QString& key, bool checked)
{
    if (QTreeWidgetItem* item = itemOf(key)) {
        m_fromCode = true;
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
        m_fromCode = false;
    }
}

bool CheckTree::isChecked(const QString& key) const
{
    const QTreeWidgetItem* item = itemOf(key);
    return item && item->checkState(0) == Qt::Checked;
}

void CheckTree::selectKey(const QString& key)
{
    if (QTreeWidgetItem* item = itemOf(key)) setCurrentItem(item);
}

QString CheckTree::selectedKey() const
{
    const QTreeWidgetItem* item = currentItem();
    return item ? item->data(0, kKeyRole).toString() : QString();
}

void CheckTree::onItemChanged(QTreeWidgetItem* item, int column)
{
    if (m_fromCode || column != 0 || !item) return;
    emit nodeChecked(item->data(0, kKeyRole).toString(), item->checkState(0) == Qt::Checked);
}

} // namespace zamo
