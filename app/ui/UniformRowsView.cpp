/*
 * Shows a model as a table whose rows share one height, so a row's place is plain arithmetic and
 * no per-row sizes are stored or searched. The vertical scroll bar holds the number of the top
 * row, while the header holds the columns' order, widths and horizontal offset in pixels.
 * updateGeometries() sets both bars from the model and the header; painting, hit testing,
 * scrolling and selection then read them back. Changes in the row count schedule a delayed layout,
 * and code that needs the bars right at once must run that layout first, as scrollTo() does.
 */
#include "UniformRowsView.h"

#include "ui/AccessibleRowsTable.h"

#include <QAccessible>
#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>

namespace zamo::ui {

namespace {

// The row band a height falls in, rounded down (a height above the viewport is a band before it).
int bandOf(int y, int height)
{
    // Integer division drops toward zero, which would put y = -1 in band 0. With a height of 20,
    // -1 and -20 give band -1, and -21 gives -2.
    return y >= 0 ? y / height : -((-y + height - 1) / height);
}

} // namespace

UniformRowsView::UniformRowsView(QWidget* parent) : QAbstractItemView(parent)
{
    installAccessibleRowsTable();
    m_header = new QHeaderView(Qt::Horizontal, this);
    m_header->setHighlightSections(false);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setVerticalScrollMode(ScrollPerItem);
    setHorizontalScrollMode(ScrollPerPixel);
    // The cells take their places from the header, so a column resized, moved or laid out anew
    // needs the bars' ranges worked out again and the cells repainted.
    const auto relayout = [this] {
        updateGeometries();
        viewport()->update();
    };
    connect(m_header, &QHeaderView::sectionResized, this, relayout);
    connect(m_header, &QHeaderView::sectionMoved, this, relayout);
    connect(m_header, &QHeaderView::geometriesChanged, this, relayout);
    m_rowHeight = std::max(1, fontMetrics().height() + 4);
}

UniformRowsView::~UniformRowsView()
{
    // The header is a child and is destroyed after this class's part of the view; a signal it sent
    // then would run the relayout on a half-destroyed object.
    m_header->disconnect(this);
}

void UniformRowsView::setModel(QAbstractItemModel* model)
{
    QAbstractItemView::setModel(model);
    // The header must follow the same model as the view, since its section numbers are used as the
    // model's column numbers.
    m_header->setModel(model);
}

void UniformRowsView::setRowHeight(int px)
{
    // The height divides in many places here, so it may never be 0.
    m_rowHeight = std::max(1, px);
    updateGeometries();
    viewport()->update();
}

int UniformRowsView::rowCount() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

int UniformRowsView::columnCount() const
{
    return model() ? model()->columnCount(rootIndex()) : 0;
}

int UniformRowsView::topRow() const
{
    return verticalScrollBar()->value();
}

int UniformRowsView::rowsPerPage() const
{
    // Counts whole rows: a viewport of 110 pixels with rows of 20 gives 5, the cut sixth left out.
    // At least 1, so paging still moves in a very low viewport.
    return std::max(1, viewport()->height() / m_rowHeight);
}

int UniformRowsView::rowAt(int y) const
{
    if (y < 0) return -1;
    // With top row 10 and rows of 20, y = 45 gives 10 + 2 = 12. The space below the last row gives
    // -1.
    const int row = topRow() + y / m_rowHeight;
    return row < rowCount() ? row : -1;
}

QRect UniformRowsView::visualRect(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != model() || index.parent() != rootIndex() || isIndexHidden(index))
        return {};
    const int column = index.column();
    // A row scrolled out of sight still gets a rectangle, outside the viewport: above the top row
    // its y is negative.
    return {m_header->sectionViewportPosition(column), (index.row() - topRow()) * m_rowHeight,
            m_header->sectionSize(column), m_rowHeight};
}

void UniformRowsView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid() || index.model() != model()) return;
    // The bars follow the model's last change before they move.
    executeDelayedItemsLayout();
    const int row = index.row();
    const int top = topRow();
    const int page = rowsPerPage();
    int wanted = top;
    switch (hint) {
    case PositionAtTop: wanted = row; break;
    case PositionAtBottom: wanted = row - page + 1; break;
    case PositionAtCenter: wanted = row - page / 2; break;
    case EnsureVisible:
        if (row < top)
            wanted = row;
        else if (row >= top + page)
            wanted = row - page + 1;
        break;
    }
    // The bar limits the value to its range, so a wanted row below 0 or past the last page needs
    // no check here.
    verticalScrollBar()->setValue(wanted);
    if (isIndexHidden(index)) return;
    // The column whole where the viewport is wide enough, else its left edge.
    const int left = m_header->sectionPosition(index.column());
    const int right = left + m_header->sectionSize(index.column());
    QScrollBar* bar = horizontalScrollBar();
    // Positions are in the header's whole length, as the bar's value is. A column from 300 to 400
    // in a viewport of 250 scrolls to 150; one wider than the viewport makes the right-hand term
    // exceed left, and left is taken.
    if (left < bar->value())
        bar->setValue(left);
    else if (right > bar->value() + viewport()->width())
        bar->setValue(std::min(left, right - viewport()->width()));
}

QModelIndex UniformRowsView::indexAt(const QPoint& point) const
{
    const int row = rowAt(point.y());
    const int column = m_header->logicalIndexAt(point.x());
    // Without a model rowAt() gives -1, so the model is not reached below.
    if (row < 0 || column < 0) return {};
    return model()->index(row, column, rootIndex());
}

int UniformRowsView::sizeHintForRow(int row) const
{
    return row >= 0 && row < rowCount() ? m_rowHeight : -1;
}

int UniformRowsView::sizeHintForColumn(int column) const
{
    // As wide as the cells in sight need: a long list is never read whole for a width.
    if (!model() || column < 0 || column >= columnCount()) return -1;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    int widest = -1;
    // The rows in sight as the list will lay them out: a content shorter than the one scrolled through
    // is measured from where the scroll bar will come to rest, before it has.
    const int first = std::max(0, std::min(topRow(), rowCount() - rowsPerPage()));
    // One row more than a page, to take in the row cut by the lower edge. If 20 rows remain after
    // scrolling to row 90 with a page of 5, rows 15 to 19 are measured.
    const int last = std::min(rowCount() - 1, first + rowsPerPage());
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, column, rootIndex());
        widest = std::max(widest, itemDelegateForIndex(index)->sizeHint(option, index).width());
    }
    return widest;
}

int UniformRowsView::nextShownColumn(int column, int step) const
{
    // Steps through the columns in the order seen, not the model's, and passes over hidden ones.
    // Column -1 with step 1 starts at the first place; where no shown column lies that way, the
    // column given comes back.
    for (int visual = m_header->visualIndex(column) + step; visual >= 0 && visual < m_header->count(); visual += step) {
        const int logical = m_header->logicalIndex(visual);
        if (!m_header->isSectionHidden(logical)) return logical;
    }
    return column;
}

QModelIndex UniformRowsView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int rows = rowCount();
    if (rows == 0 || columnCount() == 0) return {};
    const QModelIndex current = currentIndex();
    // With no current cell, whatever the key, the cursor goes to the first row and its first shown
    // column, or column 0 if all are hidden.
    if (!current.isValid()) return model()->index(0, std::max(0, nextShownColumn(-1, 1)), rootIndex());
    int row = current.row();
    int column = current.column();
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious: --row; break;
    case MoveDown:
    case MoveNext: ++row; break;
    case MovePageUp: row -= rowsPerPage(); break;
    case MovePageDown: row += rowsPerPage(); break;
    case MoveHome: row = 0; break;
    case MoveEnd: row = rows - 1; break;
    case MoveLeft: column = nextShownColumn(column, -1); break;
    case MoveRight: column = nextShownColumn(column, 1); break;
    }
    // Steps past either end stop at it: a page of 5 up from row 2 gives -3, hence row 0.
    return model()->index(std::clamp(row, 0, rows - 1), column, rootIndex());
}

int UniformRowsView::horizontalOffset() const
{
    return m_header->offset();
}

int UniformRowsView::verticalOffset() const
{
    // In pixels, as the base class expects, though the bar counts rows.
    return topRow() * m_rowHeight;
}

bool UniformRowsView::isIndexHidden(const QModelIndex& index) const
{
    return m_header->isSectionHidden(index.column());
}

void UniformRowsView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    const int rows = rowCount();
    const int columns = columnCount();
    if (rows == 0 || columns == 0 || !selectionModel()) return;
    const QRect r = rect.normalized();
    // The rectangle may reach outside the viewport during a drag: with top row 10, y = -1 means
    // row 9. Bands beyond the list are held to its first or last row.
    const int first = std::clamp(topRow() + bandOf(r.top(), m_rowHeight), 0, rows - 1);
    const int last = std::clamp(topRow() + bandOf(r.bottom(), m_rowHeight), 0, rows - 1);
    // Spans all the model's columns whatever the rectangle's width, so whole rows are selected
    // even when columns are moved or hidden.
    const QItemSelection rowsChosen(model()->index(first, 0, rootIndex()),
                                    model()->index(last, columns - 1, rootIndex()));
    selectionModel()->select(rowsChosen, command);
}

QRect UniformRowsView::rowsRect(int first, int last) const
{
    const int top = topRow();
    first = std::max(first, top);
    // Cutting the range to the rows in sight keeps the pixel products small for a selection of a
    // very long list. The extra row covers the one cut by the lower edge.
    last = std::min(last, top + viewport()->height() / m_rowHeight + 1);
    if (first > last) return {};
    return {0, (first - top) * m_rowHeight, viewport()->width(), (last - first + 1) * m_rowHeight};
}

QRegion UniformRowsView::visualRegionForSelection(const QItemSelection& selection) const
{
    QRegion region;
    for (const QItemSelectionRange& range : selection)
        if (range.isValid() && range.parent() == rootIndex()) region += rowsRect(range.top(), range.bottom());
    return region;
}

void UniformRowsView::paintEvent(QPaintEvent* event)
{
    const int rows = rowCount();
    if (rows == 0 || m_header->count() == 0) return;
    QPainter painter(viewport());
    QStyleOptionViewItem base;
    initViewItemOption(&base);
    const QRect area = event->rect();
    const int top = topRow();
    // Just the rows and columns the exposed area touches are painted, so the cost does not grow
    // with the list's length.
    const int first = top + std::max(0, area.top()) / m_rowHeight;
    const int last = std::min(rows - 1, top + std::max(0, area.bottom()) / m_rowHeight);
    int firstVisual = m_header->visualIndexAt(area.left());
    int lastVisual = m_header->visualIndexAt(area.right());
    // An edge beyond the sections gives -1; the range then runs to the first or last column.
    if (firstVisual < 0) firstVisual = 0;
    if (lastVisual < 0) lastVisual = m_header->count() - 1;
    const QModelIndex current = currentIndex();
    const QItemSelectionModel* selected = selectionModel();
    const int rowLeft = m_header->sectionViewportPosition(m_header->logicalIndex(0));
    for (int row = first; row <= last; ++row) {
        const int y = (row - top) * m_rowHeight;
        bool rowSelected = false;
        for (int visual = firstVisual; visual <= lastVisual; ++visual) {
            const int column = m_header->logicalIndex(visual);
            if (m_header->isSectionHidden(column)) continue;
            const QModelIndex index = model()->index(row, column, rootIndex());
            QStyleOptionViewItem option = base;
            option.rect =
                QRect(m_header->sectionViewportPosition(column), y, m_header->sectionSize(column), m_rowHeight);
            // The base option describes the view as a whole, so these marks are taken off and
            // selection is set again per cell. Focus is drawn once for the row, below.
            option.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
            if (selected && selected->isSelected(index)) {
                option.state |= QStyle::State_Selected;
                rowSelected = true;
            }
            // The state is taken away but never added, so a disabled view keeps its enabled cells
            // drawn as disabled.
            if (!(model()->flags(index) & Qt::ItemIsEnabled)) option.state &= ~QStyle::State_Enabled;
            itemDelegateForIndex(index)->paint(&painter, option, index);
        }
        // The focus marks the current row across its columns.
        if (hasFocus() && current.isValid() && current.row() == row) {
            // Drawn after the row's cells, which would otherwise paint over it.
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(base);
            // Some styles draw the focus frame only when this state is set.
            focus.state |= QStyle::State_KeyboardFocusChange;
            focus.rect = QRect(rowLeft, y, m_header->length(), m_rowHeight);
            focus.backgroundColor = palette().color(rowSelected ? QPalette::Highlight : QPalette::Base);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }
}

void UniformRowsView::updateGeometries()
{
    // Changing the margins, the header's geometry or the bars can lead back here through the
    // header's signals; the flag stops that recursion.
    if (m_laying) return;
    m_laying = true;
    const int headerHeight = m_header->isHidden()
                                 ? 0
                                 : std::clamp(m_header->sizeHint().height(), m_header->minimumHeight(),
                                              std::max(m_header->minimumHeight(), m_header->maximumHeight()));
    // The margins come first, because they move and resize the viewport whose geometry is read
    // next. The header fills the strip left above it.
    setViewportMargins(0, headerHeight, 0, 0);
    const QRect area = viewport()->geometry();
    m_header->setGeometry(area.left(), area.top() - headerHeight, area.width(), headerHeight);
    // The vertical bar counts rows: its range and page say the list's length in rows.
    const int page = rowsPerPage();
    QScrollBar* rows = verticalScrollBar();
    rows->setSingleStep(1);
    rows->setPageStep(page);
    // The last value puts the final full page in sight: 100 rows with a page of 5 give 0 to 95.
    rows->setRange(0, std::max(0, rowCount() - page));
    QScrollBar* columns = horizontalScrollBar();
    columns->setSingleStep(std::max(1, m_rowHeight));
    columns->setPageStep(area.width());
    columns->setRange(0, std::max(0, m_header->length() - area.width()));
    // Read after the range is set, since a shorter range may have pulled the value back.
    m_header->setOffset(columns->value());
    m_laying = false;
    QAbstractItemView::updateGeometries();
}

void UniformRowsView::scrollContentsBy(int dx, int)
{
    if (dx != 0) m_header->setOffset(horizontalScrollBar()->value());
    // The vertical distance arrives in rows, not pixels, so the viewport is not shifted by it but
    // repainted whole from the new top row.
    viewport()->update();
}

void UniformRowsView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    // The layout waits for the event loop, so a burst of insertions costs one pass instead of one
    // each.
    scheduleDelayedItemsLayout();
}

void UniformRowsView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    // The rows are still in the model at this point; the delayed layout counts them after they
    // have gone.
    scheduleDelayedItemsLayout();
}

void UniformRowsView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QAbstractItemView::currentChanged(current, previous);
    // A screen reader reads the cell the keyboard moved to, once the list has scrolled to it: told as
    // the platform's tables tell it, the view's focus at the cell's child number. A row chosen while
    // the keyboard is elsewhere (a report filled as its kind is chosen) does not take the reader away
    // from the control the user is on; once the list gets the focus, the reader asks for its cell.
    if (!QAccessible::isActive() || !hasFocus()) return;
    const int child = accessibleChildOf(*this, current);
    if (child < 0) return;
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

} // namespace zamo::ui
