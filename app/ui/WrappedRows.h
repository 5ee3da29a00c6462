#pragma once

#include <QStyledItemDelegate>

class QTreeView;

namespace zamo::ui {

// Rows as high as their cells' texts need at their columns' widths when the view wraps its texts: a
// text wrapped onto more lines makes its row higher (a tree on its own measures every cell as one
// line). The view measures rows of differing heights only with uniform row heights off; a view that
// keeps them uniform (it then measures one row) gives every row the height its tallest one needs.
class WrappedRows : public QStyledItemDelegate {
public:
    explicit WrappedRows(QTreeView* tree);
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setLeastHeight(int height) { m_leastHeight = height; }

private:
    QTreeView* m_tree;
    int m_leastHeight = 0;
};

// The size a text takes wrapped at its words within a width, as a view's style sets it: line under
// line, each as high as the font's ascent and descent, as wide as its widest line (wider than the
// width where one word is).
QSize wrappedTextSize(const QString& text, const QFont& font, int width);

} // namespace zamo::ui
