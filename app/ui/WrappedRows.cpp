#include "WrappedRows.h"

#include <QHeaderView>
#include <QTextLayout>
#include <QTreeView>

#include <algorithm>
#include <cmath>

namespace zamo::ui {

WrappedRows::WrappedRows(QTreeView* tree) : QStyledItemDelegate(tree), m_tree(tree)
{}

QSize WrappedRows::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem cell = option;
    if (m_tree->wordWrap()) {
        // The style wraps only inside a whole rectangle: the width the row gives the cell (the column's,
        // less the indentation of the item's depth in the tree's column), any height.
        int width = m_tree->columnWidth(index.column());
        if (m_tree->header()->visualIndex(index.column()) == m_tree->treePosition()) {
            int depth = m_tree->rootIsDecorated() ? 1 : 0;
            for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) ++depth;
            width -= depth * m_tree->indentation();
        }
        cell.rect = QRect(0, 0, std::max(1, width), std::max(1, cell.rect.height()));
    }
    const QSize size = QStyledItemDelegate::sizeHint(cell, index);
    return {size.width(), std::max(size.height(), m_leastHeight)};
}

QSize wrappedTextSize(const QString& text, const QFont& font, int width)
{
    QTextLayout layout(text, font);
    QTextOption wrap;
    wrap.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(wrap);
    qreal height = 0;
    qreal widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1, width));
        height += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return {int(std::ceil(widest)), int(std::ceil(height))};
}

} // namespace zamo::ui
