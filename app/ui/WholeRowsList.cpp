#include "ui/WholeRowsList.h"

namespace zamo::ui {

WholeRowsList::WholeRowsList(QWidget* parent) : QListWidget(parent)
{}

void WholeRowsList::resizeEvent(QResizeEvent* event)
{
    fitWholeRows();
    QListWidget::resizeEvent(event);
}

void WholeRowsList::rowsInserted(const QModelIndex& parent, int start, int end)
{
    QListWidget::rowsInserted(parent, start, end);
    fitWholeRows();
}

void WholeRowsList::fitWholeRows()
{
    const int row = count() > 0 ? sizeHintForRow(0) : 0;
    if (row <= 0) return;
    const int inner = height() - 2 * frameWidth();
    // At least one row, even where the list is lower than a row.
    const int spare = inner > row ? inner % row : 0;
    if (viewportMargins().bottom() != spare) setViewportMargins(0, 0, 0, spare);
}

} // namespace zamo::ui
