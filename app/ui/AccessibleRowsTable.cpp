#include "ui/AccessibleRowsTable.h"

#include "ui/UniformRowsView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>

#include <algorithm>
#include <limits>
#include <set>
#include <utility>
#include <vector>

namespace zamo::ui {

namespace {

int rowsOf(const UniformRowsView& view)
{
    return view.model() ? view.model()->rowCount(view.rootIndex()) : 0;
}

int columnsOf(const UniformRowsView& view)
{
    return view.model() ? view.model()->columnCount(view.rootIndex()) : 0;
}

// The rows of headings before the cells: one while the header shows.
int headingRows(const UniformRowsView& view)
{
    return view.horizontalHeader()->isHidden() ? 0 : 1;
}

// The child number of a place in the table: the headings first, then the cells row by row (-1 past
// the numbers a child can have).
int childOf(const UniformRowsView& view, int row, int column)
{
    const qint64 child = qint64(row + headingRows(view)) * columnsOf(view) + column;
    return child <= std::numeric_limits<int>::max() ? int(child) : -1;
}

// The text a reader says for a value the model gives: its own text for a reader where it has one.
QString spoken(const QVariant& forReader, const QVariant& shown)
{
    const QString own = forReader.toString();
    return own.isEmpty() ? shown.toString() : own;
}

class RowsTable;

// A cell of the table, or with row -1 a column's heading: made when a reader asks for it and kept by the
// table until its rows change. It holds its place, not a model index, and reads the model whenever it is
// asked, so that it says what its place shows.
class RowsCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    RowsCell(UniformRowsView* view, int row, int column) : m_view(view), m_row(row), m_column(column) {}

    bool isValid() const override
    {
        return m_view && m_row >= -1 && m_row < rowsOf(*m_view) && m_column >= 0 && m_column < columnsOf(*m_view) &&
               (m_row >= 0 || headingRows(*m_view) > 0);
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        QAccessibleInterface* table = parent();
        return table ? table->window() : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override { return m_row < 0 ? QAccessible::ColumnHeader : QAccessible::Cell; }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableCellInterface && m_row >= 0 ? static_cast<QAccessibleTableCellInterface*>(this)
                                                                     : nullptr;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid()) return {};
        const QAbstractItemModel& model = *m_view->model();
        if (m_row < 0)
            return kind == QAccessible::Name
                       ? spoken(model.headerData(m_column, Qt::Horizontal, Qt::AccessibleTextRole),
                                model.headerData(m_column, Qt::Horizontal, Qt::DisplayRole))
                       : QString();
        const QModelIndex at = index();
        if (kind == QAccessible::Name) return spoken(at.data(Qt::AccessibleTextRole), at.data(Qt::DisplayRole));
        if (kind == QAccessible::Description) return at.data(Qt::AccessibleDescriptionRole).toString();
        return {};
    }

    QRect rect() const override
    {
        if (!isValid()) return {};
        if (m_row < 0) {
            const QHeaderView* header = m_view->horizontalHeader();
            const QPoint at = header->viewport()->mapToGlobal(QPoint(header->sectionViewportPosition(m_column), 0));
            return {at, QSize(header->sectionSize(m_column), header->height())};
        }
        const QRect shown = m_view->visualRect(index());
        return shown.isEmpty() ? QRect() : QRect(m_view->viewport()->mapToGlobal(shown.topLeft()), shown.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        // A cell out of the viewport is not on the screen (the list shows only the rows in sight), and no
        // cell of a hidden list is.
        const bool inSight = m_view->isVisible() && !m_view->horizontalHeader()->isSectionHidden(m_column) &&
                             (m_row < 0 || m_view->viewport()->rect().intersects(m_view->visualRect(index())));
        s.invisible = !inSight;
        s.offscreen = !inSight;
        if (m_row < 0) return s;
        const QModelIndex at = index();
        if (!(at.flags() & Qt::ItemIsEnabled)) s.disabled = true;
        const QAbstractItemView::SelectionMode mode = m_view->selectionMode();
        s.selectable = mode != QAbstractItemView::NoSelection;
        s.multiSelectable = mode == QAbstractItemView::MultiSelection || mode == QAbstractItemView::ExtendedSelection;
        s.extSelectable =
            mode == QAbstractItemView::ExtendedSelection || mode == QAbstractItemView::ContiguousSelection;
        s.selected = isSelected();
        s.focusable = true;
        s.focused = m_view->hasFocus() && m_view->currentIndex() == at;
        return s;
    }

    bool isSelected() const override
    {
        return isValid() && m_row >= 0 && m_view->selectionModel() && m_view->selectionModel()->isSelected(index());
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

    const UniformRowsView* view() const { return m_view.data(); }

private:
    QModelIndex index() const { return m_view->model()->index(m_row, m_column, m_view->rootIndex()); }

    QPointer<UniformRowsView> m_view;
    int m_row;
    int m_column;
};

// The list as a table: its rows and columns are the model's, its children its headings and then its
// cells, each made when asked and kept by place until the rows change (nothing is made or kept for a
// row nobody asked about).
class RowsTable : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit RowsTable(UniformRowsView* view) : QAccessibleWidget(view, QAccessible::Table) {}
    ~RowsTable() override { release(); }
    RowsTable(const RowsTable&) = delete;
    RowsTable& operator=(const RowsTable&) = delete;

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this)
                                                   : QAccessibleWidget::interface_cast(type);
    }

    int childCount() const override
    {
        const qint64 cells = qint64(rowsOf(view()) + headingRows(view())) * columnsOf(view());
        return int(std::min<qint64>(cells, std::numeric_limits<int>::max()));
    }
    QAccessibleInterface* child(int index) const override
    {
        const int columns = columnsOf(view());
        if (index < 0 || columns == 0) return nullptr;
        return cell(index / columns - headingRows(view()), index % columns);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const auto* c = dynamic_cast<const RowsCell*>(child);
        if (!c || c->view() != &view() || !c->isValid()) return -1;
        return childOf(view(), c->role() == QAccessible::ColumnHeader ? -1 : c->rowIndex(), c->columnIndex());
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint global(x, y);
        const QHeaderView* header = view().horizontalHeader();
        if (header->isVisible()) {
            const QPoint inHeader = header->viewport()->mapFromGlobal(global);
            if (header->viewport()->rect().contains(inHeader)) return cell(-1, header->logicalIndexAt(inHeader));
        }
        const QPoint inRows = view().viewport()->mapFromGlobal(global);
        if (!view().viewport()->rect().contains(inRows)) return nullptr;
        const QModelIndex at = view().indexAt(inRows);
        return at.isValid() ? cell(at.row(), at.column()) : nullptr;
    }
    // The cell the keyboard is on.
    QAccessibleInterface* focusChild() const override
    {
        const QModelIndex current = view().currentIndex();
        return current.isValid() ? cell(current.row(), current.column()) : nullptr;
    }

    // The table's name is its caption: the list is named as every control is, and has no summary.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override { return row >= 0 ? cell(row, column) : nullptr; }
    int rowCount() const override { return rowsOf(view()); }
    int columnCount() const override { return columnsOf(view()); }
    QString columnDescription(int column) const override
    {
        const QAbstractItemModel* model = view().model();
        return model ? spoken(model->headerData(column, Qt::Horizontal, Qt::AccessibleTextRole),
                              model->headerData(column, Qt::Horizontal, Qt::DisplayRole))
                     : QString();
    }
    QString rowDescription(int row) const override
    {
        const QAbstractItemModel* model = view().model();
        return model ? model->headerData(row, Qt::Vertical, Qt::DisplayRole).toString() : QString();
    }

    int selectedCellCount() const override
    {
        qint64 count = 0;
        for (const QItemSelectionRange& range : selection()) count += qint64(range.height()) * range.width();
        return int(std::min<qint64>(count, std::numeric_limits<int>::max()));
    }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> cells;
        for (const QItemSelectionRange& range : selection())
            for (int row = range.top(); row <= range.bottom(); ++row)
                for (int column = range.left(); column <= range.right(); ++column)
                    if (QAccessibleInterface* c = cell(row, column)) cells << c;
        return cells;
    }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    QList<int> selectedRows() const override
    {
        // The rows a range holds, each told once, that are selected whole.
        std::set<int> rows;
        for (const QItemSelectionRange& range : selection())
            for (int row = range.top(); row <= range.bottom(); ++row) rows.insert(row);
        QList<int> whole;
        for (const int row : rows)
            if (isRowSelected(row)) whole << row;
        return whole;
    }
    int selectedColumnCount() const override { return int(selectedColumns().size()); }
    QList<int> selectedColumns() const override
    {
        QList<int> whole;
        for (int column = 0; column < columnCount(); ++column)
            if (isColumnSelected(column)) whole << column;
        return whole;
    }
    bool isRowSelected(int row) const override
    {
        const QItemSelectionModel* chosen = view().selectionModel();
        return chosen && row >= 0 && row < rowCount() && chosen->isRowSelected(row, view().rootIndex());
    }
    // A column is selected when the ranges that cross it reach from the first row to the last: read from
    // the ranges, not row by row down a list of millions.
    bool isColumnSelected(int column) const override
    {
        const int rows = rowCount();
        if (rows == 0 || column < 0 || column >= columnCount()) return false;
        std::vector<std::pair<int, int>> spans;
        for (const QItemSelectionRange& range : selection())
            if (range.left() <= column && column <= range.right()) spans.emplace_back(range.top(), range.bottom());
        std::sort(spans.begin(), spans.end());
        int next = 0;
        for (const auto& [top, bottom] : spans) {
            if (top > next) return false;
            next = std::max(next, bottom + 1);
        }
        return next >= rows;
    }
    // The list selects rows: a row is chosen as a click chooses it, a column never.
    bool selectRow(int row) override
    {
        QItemSelectionModel* chosen = view().selectionModel();
        if (!chosen || row < 0 || row >= rowCount() || view().selectionMode() == QAbstractItemView::NoSelection)
            return false;
        const QModelIndex first = view().model()->index(row, 0, view().rootIndex());
        QItemSelectionModel::SelectionFlags how = QItemSelectionModel::Select | QItemSelectionModel::Rows;
        if (view().selectionMode() == QAbstractItemView::SingleSelection) how |= QItemSelectionModel::Clear;
        chosen->select(first, how);
        return true;
    }
    bool unselectRow(int row) override
    {
        QItemSelectionModel* chosen = view().selectionModel();
        if (!chosen || row < 0 || row >= rowCount()) return false;
        chosen->select(view().model()->index(row, 0, view().rootIndex()),
                       QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        return true;
    }
    bool selectColumn(int) override { return false; }
    bool unselectColumn(int) override { return false; }

    // A cell says what its place shows, so a change of the data keeps the cells; a change of the rows or
    // columns lets them go (a reader holding one asks again).
    void modelChange(QAccessibleTableModelChangeEvent* event) override
    {
        if (event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged) release();
    }

    // The heading of a column (null while the header is hidden).
    QAccessibleInterface* heading(int column) const { return cell(-1, column); }

private:
    UniformRowsView& view() const { return *static_cast<UniformRowsView*>(widget()); }

    // The selection's ranges of the list's own rows.
    QList<QItemSelectionRange> selection() const
    {
        QList<QItemSelectionRange> ranges;
        if (const QItemSelectionModel* chosen = view().selectionModel())
            for (const QItemSelectionRange& range : chosen->selection())
                if (range.isValid() && range.parent() == view().rootIndex()) ranges << range;
        return ranges;
    }

    // The cell at a place (row -1: the heading), made the first time it is asked for.
    RowsCell* cell(int row, int column) const
    {
        if (row < -1 || row >= rowsOf(view()) || column < 0 || column >= columnsOf(view())) return nullptr;
        if (row < 0 && headingRows(view()) == 0) return nullptr;
        const quint64 key = (quint64(quint32(row + 1)) << 32) | quint32(column);
        // A number the platform has let go of may be another interface's since: the cell is the one kept
        // only where it still stands at the place.
        if (const auto kept = m_cells.constFind(key); kept != m_cells.cend())
            if (auto* made = dynamic_cast<RowsCell*>(QAccessible::accessibleInterface(kept.value()));
                made && made->view() == &view() && made->rowIndex() == row && made->columnIndex() == column)
                return made;
        auto* made = new RowsCell(&view(), row, column);
        m_cells.insert(key, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    void release()
    {
        const QHash<quint64, QAccessible::Id> cells = std::exchange(m_cells, {});
        for (const QAccessible::Id id : cells) QAccessible::deleteAccessibleInterface(id);
    }

    mutable QHash<quint64, QAccessible::Id> m_cells;
};

QList<QAccessibleInterface*> RowsCell::columnHeaderCells() const
{
    const auto* table = m_view ? dynamic_cast<RowsTable*>(parent()) : nullptr;
    QAccessibleInterface* heading = table && m_row >= 0 ? table->heading(m_column) : nullptr;
    return heading ? QList<QAccessibleInterface*>{heading} : QList<QAccessibleInterface*>{};
}

QAccessibleInterface* rowsTableFor(const QString& className, QObject* object)
{
    if (className != QLatin1String(UniformRowsView::staticMetaObject.className())) return nullptr;
    auto* view = qobject_cast<UniformRowsView*>(object);
    return view ? new RowsTable(view) : nullptr;
}

} // namespace

void installAccessibleRowsTable()
{
    static const bool installed = [] {
        QAccessible::installFactory(rowsTableFor);
        return true;
    }();
    (void)installed;
}

int accessibleChildOf(const UniformRowsView& view, const QModelIndex& index)
{
    return index.isValid() && index.model() == view.model() && index.parent() == view.rootIndex()
               ? childOf(view, index.row(), index.column())
               : -1;
}

} // namespace zamo::ui
