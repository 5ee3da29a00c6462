#pragma once

// A printed sheet page: labels, rounded rectangles, circles, frames and grids placed in twips and
// painted on a printer surface as one page. A sheet is filled as a window of controls would be, by
// name, and then printed whole: a page larger than the screen prints entire, and nothing waits on
// the event loop.

#include "TextFit.h"

#include <QRect>
#include <QString>
#include <QtGlobal>
#include <map>
#include <vector>

namespace zamo {

class PrinterSurface;

enum class SheetAlign { LeftCentre, Centre, RightCentre };

struct SheetLabel {
    QRect rect;
    QString text;
    SheetAlign align = SheetAlign::Centre;
    bool visible = true;
    bool bold = false;
    double fontSize = 0.0; // points; 0 is the sheet's default font
    // Sized to its text from its left and top (the device sheet's lines).
    bool autoSize = false;
    // The widest a label sized to its text may grow (0: no limit). A text wider than the label's
    // room is cut with an ellipsis: a label never prints past its box or this width.
    int maxWidth = 0;
    // Lines a text wider than the box may wrap onto: the first stands where a one-line text would,
    // the others under it, below the box (the sheet keeps that room free).
    int lines = 1;
    // A label beside others of its kind on one line (the programs' schedule lines): room is kept free
    // at either end, and a text wider than what is left is printed in a smaller font (down to
    // kSmallestShrunkFont), so that neighbours never run together and the words stay whole.
    bool shrinkToFit = false;
    // Labels shrunk to fit that stand in one heading row share a group (0: none): each of them is
    // printed at the smallest size any of them needed, so that no heading stands out smaller.
    int fitGroup = 0;
};

struct SheetShape {
    enum class Kind { RoundedRectangle, Circle };
    Kind kind = Kind::RoundedRectangle;
    QRect rect;
    int borderWidth = 1;
    bool visible = true;
};

// A frame: a captioned border around a group of controls.
struct SheetFrame {
    QRect rect;
    QString caption;
    bool visible = true;
};

// A grid of text cells: its rows and columns, the width and alignment of each column, the height
// of each row, and each cell's text (and alignment where a cell has its own). A cell outside the
// grid's rows or columns is refused (error 381). A cell's text stays inside its cell: it wraps at
// blanks onto as many lines as the row's height holds and is cut with an ellipsis past them.
class SheetGrid {
public:
    QRect rect;
    bool visible = true;

    void Clear();
    void setRows(int rows);
    void setCols(int cols);
    int Rows() const { return m_rows; }
    int Cols() const { return m_cols; }
    void setColWidth(int col, int twips);
    int ColWidth(int col) const;
    void setColAlignment(int col, SheetAlign align);
    SheetAlign ColAlignment(int col) const;
    void setRowHeight(int row, int twips);
    int RowHeight(int row) const;
    void setText(int row, int col, const QString& text);
    void setCellAlignment(int row, int col, SheetAlign align);
    QString TextMatrix(int row, int col) const;
    SheetAlign cellAlignment(int row, int col) const;

private:
    void check(int row, int col) const;
    int m_rows = 0;
    int m_cols = 0;
    std::vector<int> m_colWidths;
    std::vector<SheetAlign> m_colAligns;
    std::vector<int> m_rowHeights;
    std::map<std::pair<int, int>, QString> m_cells;
    std::map<std::pair<int, int>, SheetAlign> m_cellAligns;
};

// One page: its size and named items. Items are painted in the order they were added within their
// kind: frames, shapes, grids, then labels on top.
class SheetPage {
public:
    int width = 0;
    int height = 0;

    SheetLabel& label(const QString& name) { return m_labels[name]; }
    SheetShape& shape(const QString& name) { return m_shapes[name]; }
    SheetFrame& frame(const QString& name) { return m_frames[name]; }
    SheetGrid& grid(const QString& name) { return m_grids[name]; }
    const SheetLabel* findLabel(const QString& name) const;
    const SheetShape* findShape(const QString& name) const;
    const SheetFrame* findFrame(const QString& name) const;
    const SheetGrid* findGrid(const QString& name) const;
    // "name(index)": the name of an item of a control array.
    static QString item(const char* name, int index);

    // Paints the page on the surface (the surface's current page) in the surface's font at the
    // sheet's size; labels sized to their text are measured in it. The surface's font is kept.
    void paint(PrinterSurface& out) const;

private:
    std::map<QString, SheetLabel> m_labels;
    std::map<QString, SheetShape> m_shapes;
    std::map<QString, SheetFrame> m_frames;
    std::map<QString, SheetGrid> m_grids;
};

// The size a sheet prints its texts in, in points: the small size of the controllers' charts and
// windows that the sheets reproduce, which their cells were laid out for. A label may have its own.
constexpr double kSheetFontSize = 8.0;

// Half of (outer - inner), the difference first rounded (halves to even), the half's fraction dropped.
int centredOffset(double outer, double inner);

// Room for text in a grid cell of a width: the cell less its margins; and the width of a cell whose
// room holds a text of a width.
double sheetCellRoom(int cellWidth);
int sheetCellWidth(double textWidth);

} // namespace zamo
