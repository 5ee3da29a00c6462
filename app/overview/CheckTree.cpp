#include "CheckTree.h"

#include "ui/DialogParts.h"

#include <QHeaderView>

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
    for (const Node& n : nodes) {
        QTreeWidgetItem* parentItem =
            n.parent >= 0 && size_t(n.parent) < m_items.size() ? m_items[size_t(n.parent)] : nullptr;
        auto* item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(this);
        item->setText(0, n.text);
        item->setData(0, kKeyRole, n.key);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, n.checked ? Qt::Checked : Qt::Unchecked);
        m_items.push_back(item);
    }
    expandAll();
    m_fromCode = false;
}

QTreeWidgetItem* CheckTree::itemOf(const QString& key) const
{
    for (QTreeWidgetItem* item : m_items)
        if (item->data(0, kKeyRole).toString() == key) return item;
    return nullptr;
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
