// The list of rows of one height: what a new content costs whatever its length, where each row and
// column is found and shown, and how the keys and the scroll bars move through a list with a hidden and
// a moved column.
#include "ui/UniformRowsView.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A table of any length whose cells are made when asked; it counts what it was asked.
class CountingRows : public QAbstractTableModel {
public:
    int rows = 0;
    mutable int asked = 0;
    void setRows(int n)
    {
        beginResetModel();
        rows = n;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : rows; }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : 5; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole) return {};
        ++asked;
        return QStringLiteral("%1:%2").arg(index.row()).arg(index.column());
    }
};

// The view with the region of a selection in reach.
struct RowsView : zamo::ui::UniformRowsView {
    using zamo::ui::UniformRowsView::visualRegionForSelection;
};

struct Shown {
    CountingRows model;
    RowsView view;
    explicit Shown(int rows, QSize size = {500, 300})
    {
        model.rows = rows;
        view.setModel(&model);
        view.setRowHeight(20);
        for (int c = 0; c < 5; ++c) view.horizontalHeader()->resizeSection(c, 150);
        view.resize(size);
        view.show();
        QApplication::processEvents();
        view.viewport()->installEventFilter(&paints);
    }
    // The cells a new content of n rows asks for in each paint, shown and painted.
    int askedForContent(int n)
    {
        model.asked = 0;
        paints.count = 0;
        model.setRows(n);
        QApplication::processEvents();
        view.viewport()->repaint();
        return paints.count > 0 ? model.asked / paints.count : -1;
    }
    struct Paints : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) ++count;
            return false;
        }
    } paints;
    Shown(const Shown&) = delete;
    Shown& operator=(const Shown&) = delete;
    ~Shown() { view.viewport()->removeEventFilter(&paints); }
};

} // namespace

// A content of three million rows asks for the cells in sight only, as a content of a hundred does, and
// leaves no header with a section a row; the scroll bar counts every row.
TEST(UniformRowsView, aNewContent_costsTheRowsInSight_whateverItsLength)
{
    Shown s(10);
    const int hundred = s.askedForContent(100);
    const int millions = s.askedForContent(3'000'000);
    // The cells of the rows in sight, of the columns in sight.
    const int width = s.view.viewport()->width();
    int columns = 0;
    for (int c = 0; c < 5; ++c) columns += s.view.horizontalHeader()->sectionViewportPosition(c) < width ? 1 : 0;
    EXPECT_EQ(hundred, (s.view.viewport()->height() + 19) / 20 * columns);
    EXPECT_EQ(millions, hundred);
    for (const QHeaderView* header : s.view.findChildren<QHeaderView*>()) EXPECT_LE(header->count(), 5);
    const QScrollBar* bar = s.view.verticalScrollBar();
    EXPECT_EQ(bar->maximum() + bar->pageStep(), 3'000'000);
    EXPECT_EQ(bar->pageStep(), s.view.rowsPerPage());
}

// Each row in sight is found where it is drawn, before and after the list scrolls, and scrollTo puts a
// row where it is asked to.
TEST(UniformRowsView, rowsAreFoundWhereTheyAreDrawn_table)
{
    Shown s(1'000'000);
    const struct {
        int row;
        QAbstractItemView::ScrollHint hint;
        int top;
    } cases[] = {
        {500'000, QAbstractItemView::PositionAtTop, 500'000},
        {500'000, QAbstractItemView::EnsureVisible, 500'000},
        {499'999, QAbstractItemView::EnsureVisible, 499'999},
        {600'000, QAbstractItemView::EnsureVisible, 600'000 - s.view.rowsPerPage() + 1},
        {700'000, QAbstractItemView::PositionAtBottom, 700'000 - s.view.rowsPerPage() + 1},
        {800'000, QAbstractItemView::PositionAtCenter, 800'000 - s.view.rowsPerPage() / 2},
        {999'999, QAbstractItemView::PositionAtTop, 1'000'000 - s.view.rowsPerPage()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const QModelIndex index = s.model.index(c.row, 2);
        s.view.scrollTo(index, c.hint);
        EXPECT_EQ(s.view.topRow(), c.top);
        const QRect rect = s.view.visualRect(index);
        EXPECT_TRUE(s.view.viewport()->rect().contains(rect.center()));
        EXPECT_EQ(s.view.indexAt(rect.center()), index);
        EXPECT_EQ(s.view.rowAt(rect.top()), c.row);
    }
    EXPECT_EQ(s.view.rowAt(s.view.viewport()->height() + 10'000), -1);
    EXPECT_EQ(s.view.rowAt(-1), -1);
}

// Left and Right pass over a hidden column and follow the header's order; the column reached is
// scrolled into sight and the header scrolls with the rows.
TEST(UniformRowsView, leftAndRight_followTheShownColumnsInTheHeadersOrder)
{
    Shown s(50, {300, 300});
    QHeaderView* header = s.view.horizontalHeader();
    header->hideSection(1);
    header->moveSection(4, 2); // shown order: 0, (1), 4, 2, 3
    s.view.setFocus();
    s.view.setCurrentIndex(s.model.index(3, 0));
    const struct {
        Qt::Key key;
        int column;
    } steps[] = {{Qt::Key_Right, 4}, {Qt::Key_Right, 2}, {Qt::Key_Right, 3}, {Qt::Key_Right, 3},
                 {Qt::Key_Left, 2},  {Qt::Key_Left, 4},  {Qt::Key_Left, 0},  {Qt::Key_Left, 0}};
    for (const auto& step : steps) {
        QTest::keyClick(&s.view, step.key);
        const QModelIndex current = s.view.currentIndex();
        EXPECT_EQ(current.column(), step.column);
        EXPECT_EQ(current.row(), 3);
        const QRect rect = s.view.visualRect(current);
        EXPECT_GE(rect.left(), 0) << "column " << step.column;
        EXPECT_LE(rect.right(), s.view.viewport()->width()) << "column " << step.column;
        EXPECT_EQ(header->offset(), s.view.horizontalScrollBar()->value());
    }
}

// The selected row's region is where the row is drawn while it is in sight, and nothing once it is out
// of sight.
TEST(UniformRowsView, theSelectedRowsRegion_isTheRowInSight)
{
    Shown s(1000);
    s.view.setCurrentIndex(s.model.index(5, 1));
    ASSERT_TRUE(s.view.selectionModel()->isRowSelected(5, QModelIndex()));
    const QItemSelection selected = s.view.selectionModel()->selection();
    const QRect row(0, 5 * 20, s.view.viewport()->width(), 20);
    EXPECT_EQ(s.view.visualRegionForSelection(selected), QRegion(row));
    s.view.scrollTo(s.model.index(500, 0), QAbstractItemView::PositionAtTop);
    EXPECT_TRUE(s.view.visualRegionForSelection(selected).isEmpty());
}
