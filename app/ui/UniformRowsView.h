#pragma once

#include <QAbstractItemView>

class QHeaderView;

namespace zamo::ui {

// A list of rows of one height under a header of columns, over a table model, for lists of millions of
// rows: a row's place is its number times the height, so the view keeps nothing per row (a table view's
// row header keeps an entry for each, made again at every reset of the model) and a new model or a new
// content costs the same whatever its length. It paints, finds and scrolls to only the rows in sight.
// The vertical scroll bar counts rows (its range and page the list's real length); the keyboard moves
// the current row (arrows, Page Up and Down, Home and End with or without Ctrl) and Left and Right the
// current column; a click selects the row under the pointer; the focus shows as a mark around the
// current row. A screen reader meets it as a table of the model's cells (AccessibleRowsTable.h) and is
// told of each cell the keyboard moves to.
class UniformRowsView : public QAbstractItemView {
    Q_OBJECT
public:
    explicit UniformRowsView(QWidget* parent = nullptr);
    // The header's signals stop reaching the view before the view's part of the object is gone: a
    // shown view's QWidget part hides its children as it ends, and the header tells its geometries.
    ~UniformRowsView() override;
    UniformRowsView(const UniformRowsView&) = delete;
    UniformRowsView& operator=(const UniformRowsView&) = delete;

    void setModel(QAbstractItemModel* model) override;
    // The column headings; their sections give the columns' widths and order.
    QHeaderView* horizontalHeader() const { return m_header; }
    int rowHeight() const { return m_rowHeight; }
    void setRowHeight(int px);
    // The first row in sight, and how many rows the viewport shows whole (at least 1).
    int topRow() const;
    int rowsPerPage() const;
    // The row at a height of the viewport (-1 where there is none).
    int rowAt(int y) const;

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    int sizeHintForRow(int row) const override;
    int sizeHintForColumn(int column) const override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void paintEvent(QPaintEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    int rowCount() const;
    int columnCount() const;
    // The shown column beside a column in the header's order (step -1 or 1), or the column itself at
    // either end.
    int nextShownColumn(int column, int step) const;
    // The viewport's rectangle of the rows first..last (those out of sight left out).
    QRect rowsRect(int first, int last) const;

    QHeaderView* m_header = nullptr;
    int m_rowHeight = 20;
    bool m_laying = false;
};

} // namespace zamo::ui
