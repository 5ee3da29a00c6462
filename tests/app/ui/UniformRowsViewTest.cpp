// The list of rows of one height: what a new content costs whatever its length, where each row and
// column is found and shown, and how the keys and the scroll bars move through a list with a hidden and
// a moved column; and how a screen reader meets its rows, as a table's cells.
#include "ui/UniformRowsView.h"

#include <QAbstractTableModel>
#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

// Qt tells accessibility events only while the platform says a screen reader listens, which the
// offscreen platform never does; Qt's own tests switch it on through the platform's accessibility
// object, whose class is not among the installed headers. The three members are declared here as the
// Qt library exports them (its private interface of this version).
class QPlatformAccessibility {
public:
    void setActive(bool active);
};
class QPlatformIntegration {
public:
    QPlatformAccessibility* accessibility() const;
};
class QGuiApplicationPrivate {
public:
    static QPlatformIntegration* platform_integration;
};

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
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, orientation, role);
        return QStringLiteral("Heading %1").arg(section);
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

namespace {

// What a screen reader is told while the test runs: the focus events on a list's cells, by the name of
// the cell they point at.
struct ReaderEvents {
    static std::vector<QString>& focused()
    {
        static std::vector<QString> names;
        return names;
    }
    static void record(QAccessibleEvent* event)
    {
        // The list's own focus (no child) is the platform's, as for any control.
        if (event->type() != QAccessible::Focus || event->child() < 0 ||
            !qobject_cast<zamo::ui::UniformRowsView*>(event->object()))
            return;
        QAccessibleInterface* at = event->accessibleInterface();
        focused().push_back(at && at->role() == QAccessible::Cell ? at->text(QAccessible::Name) : QStringLiteral("-"));
    }
    ReaderEvents()
    {
        QAccessible::installUpdateHandler(record);
        QGuiApplicationPrivate::platform_integration->accessibility()->setActive(true);
        focused().clear();
    }
    ~ReaderEvents()
    {
        QGuiApplicationPrivate::platform_integration->accessibility()->setActive(false);
        QAccessible::installUpdateHandler(nullptr);
    }
    ReaderEvents(const ReaderEvents&) = delete;
    ReaderEvents& operator=(const ReaderEvents&) = delete;
};

QAccessibleTableInterface* tableOf(QWidget& view)
{
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&view);
    return list ? list->tableInterface() : nullptr;
}

} // namespace

// A screen reader meets the rows as a table's cells, a short list and one of three million rows alike:
// the table counts the model's rows and columns, each cell says the model's text and its column's
// heading, and only the cells asked for are read (nothing is made or read for each row).
TEST(UniformRowsView, aScreenReaderMeetsTheRowsAsATablesCells_whateverTheirLength)
{
    for (const int rows : {100, 3'000'000}) {
        SCOPED_TRACE(rows);
        Shown s(rows);
        s.model.asked = 0;
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&s.view);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->role(), QAccessible::Table);
        QAccessibleTableInterface* table = list->tableInterface();
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->rowCount(), rows);
        EXPECT_EQ(table->columnCount(), 5);
        // The headings' row, then the cells row by row.
        EXPECT_EQ(list->childCount(), (rows + 1) * 5);
        const struct {
            int row;
            int column;
        } places[] = {{0, 0}, {rows / 2, 3}, {rows - 1, 4}};
        for (const auto& at : places) {
            QAccessibleInterface* cell = table->cellAt(at.row, at.column);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->role(), QAccessible::Cell);
            EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("%1:%2").arg(at.row).arg(at.column));
            EXPECT_EQ(cell->parent(), list);
            const int child = list->indexOfChild(cell);
            EXPECT_EQ(child, (at.row + 1) * 5 + at.column);
            EXPECT_EQ(list->child(child), cell) << "a cell asked for again is the one made before";
            QAccessibleTableCellInterface* place = cell->tableCellInterface();
            ASSERT_NE(place, nullptr);
            EXPECT_EQ(place->rowIndex(), at.row);
            EXPECT_EQ(place->columnIndex(), at.column);
            const QList<QAccessibleInterface*> headings = place->columnHeaderCells();
            ASSERT_EQ(headings.size(), 1);
            EXPECT_EQ(headings.front()->role(), QAccessible::ColumnHeader);
            EXPECT_EQ(headings.front()->text(QAccessible::Name), QStringLiteral("Heading %1").arg(at.column));
            EXPECT_EQ(list->indexOfChild(headings.front()), at.column);
        }
        EXPECT_EQ(table->columnDescription(2), QStringLiteral("Heading 2"));
        EXPECT_EQ(table->cellAt(rows, 0), nullptr);
        EXPECT_EQ(s.model.asked, 3) << "cells read besides those asked for";
        // A cell in sight is on the screen where the view draws it; one scrolled away is not.
        EXPECT_FALSE(table->cellAt(0, 0)->state().invisible);
        EXPECT_TRUE(table->cellAt(rows - 1, 0)->state().invisible);
        const QRect drawn = s.view.visualRect(s.model.index(0, 1));
        EXPECT_EQ(table->cellAt(0, 1)->rect(), QRect(s.view.viewport()->mapToGlobal(drawn.topLeft()), drawn.size()));
        EXPECT_EQ(list->childAt(table->cellAt(0, 1)->rect().center().x(), table->cellAt(0, 1)->rect().center().y()),
                  table->cellAt(0, 1));
    }
}

// The row a click selects is the table's selected row, each of its cells selected; a reader that
// selects a row selects it in the list.
TEST(UniformRowsView, aClickedRow_isTheTablesSelectedRow)
{
    Shown s(1000);
    QAccessibleTableInterface* table = tableOf(s.view);
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->selectedRows().isEmpty());
    QTest::mouseClick(s.view.viewport(), Qt::LeftButton, {}, s.view.visualRect(s.model.index(4, 1)).center());
    EXPECT_EQ(table->selectedRows(), QList<int>{4});
    EXPECT_EQ(table->selectedRowCount(), 1);
    EXPECT_TRUE(table->isRowSelected(4));
    EXPECT_FALSE(table->isRowSelected(5));
    EXPECT_EQ(table->selectedCellCount(), 5);
    const QList<QAccessibleInterface*> cells = table->selectedCells();
    ASSERT_EQ(cells.size(), 5);
    for (QAccessibleInterface* cell : cells) {
        EXPECT_EQ(cell->tableCellInterface()->rowIndex(), 4);
        EXPECT_TRUE(cell->state().selected);
    }
    EXPECT_FALSE(table->cellAt(5, 1)->state().selected);
    EXPECT_TRUE(table->selectedColumns().isEmpty());

    EXPECT_TRUE(table->selectRow(7));
    EXPECT_EQ(table->selectedRows(), QList<int>{7}) << "the list chooses one row at a time";
    EXPECT_TRUE(s.view.selectionModel()->isRowSelected(7, QModelIndex()));
}

// Each row the keyboard moves to is told to a screen reader as the focus on the current cell, a list
// of three million rows as any other, and the table's focus is that cell; a row chosen while the list
// has not the keyboard is not told.
TEST(UniformRowsView, theKeyboardsMove_isToldAsTheFocusOnTheCurrentCell)
{
    Shown s(3'000'000);
    ReaderEvents reader;
    s.view.clearFocus();
    s.view.setCurrentIndex(s.model.index(3, 2));
    EXPECT_TRUE(ReaderEvents::focused().empty()) << "a row chosen while the keyboard is elsewhere";
    s.view.setFocus();
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString cell;
    } steps[] = {
        {Qt::Key_Down, {}, QStringLiteral("4:2")},
        {Qt::Key_Right, {}, QStringLiteral("4:3")},
        {Qt::Key_End, Qt::ControlModifier, QStringLiteral("2999999:3")},
        {Qt::Key_Up, {}, QStringLiteral("2999998:3")},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.cell.toStdString());
        ReaderEvents::focused().clear();
        QTest::keyClick(&s.view, step.key, step.modifiers);
        EXPECT_EQ(ReaderEvents::focused(), std::vector<QString>{step.cell});
        QAccessibleInterface* focus = QAccessible::queryAccessibleInterface(&s.view)->focusChild();
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(focus->text(QAccessible::Name), step.cell);
        EXPECT_TRUE(focus->state().focused);
        EXPECT_FALSE(focus->state().invisible) << "the cell is told once the list has scrolled to it";
    }
}

// The cells a reader asked for are let go when the rows change, and those asked for then say the new
// rows.
TEST(UniformRowsView, theCellsAskedFor_areLetGoWhenTheRowsChange)
{
    Shown s(1000);
    ReaderEvents reader;
    QAccessibleTableInterface* table = tableOf(s.view);
    ASSERT_NE(table, nullptr);
    const QAccessible::Id asked = QAccessible::uniqueId(table->cellAt(900, 1));
    ASSERT_NE(QAccessible::accessibleInterface(asked), nullptr);
    s.model.setRows(10);
    QApplication::processEvents();
    EXPECT_EQ(QAccessible::accessibleInterface(asked), nullptr);
    EXPECT_EQ(table->rowCount(), 10);
    EXPECT_EQ(table->cellAt(900, 1), nullptr);
    ASSERT_NE(table->cellAt(9, 1), nullptr);
    EXPECT_EQ(table->cellAt(9, 1)->text(QAccessible::Name), QStringLiteral("9:1"));
}

// A column's width is what the texts of the rows in sight need, read from those rows only: a list of
// three million rows reads a page of them, and the longer texts of its last rows once it has scrolled
// to them.
TEST(UniformRowsView, aColumnsWidth_readsTheRowsInSightOnly)
{
    Shown s(3'000'000);
    s.model.asked = 0;
    const int atTop = s.view.sizeHintForColumn(1);
    EXPECT_GT(atTop, 0);
    EXPECT_LE(s.model.asked, s.view.rowsPerPage() + 1);
    s.view.scrollTo(s.model.index(2'999'999, 1));
    s.model.asked = 0;
    EXPECT_GT(s.view.sizeHintForColumn(1), atTop) << "\"2999999:1\" is wider than the first rows' texts";
    EXPECT_LE(s.model.asked, s.view.rowsPerPage() + 1);
    // A shorter content set while the list was scrolled far down is measured at once, before the
    // list has laid it out: its rows are those in sight then.
    s.model.setRows(12);
    EXPECT_EQ(s.view.sizeHintForColumn(1), s.view.sizeHintForIndex(s.model.index(11, 1)).width());
}
