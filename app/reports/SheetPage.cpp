#include "SheetPage.h"

#include "PrinterSurface.h"
#include "TextFit.h"

#include "zamplatform/ZamError.h"

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <map>

namespace zamo {

namespace {

// The runtime's "Subscript out of range" of a grid asked for a cell it does not have.
constexpr int kBadGridIndex = 381;
// Rounding of the rounded rectangles' corners, in twips.
constexpr double kCornerRadius = 120.0;
// Segments of a quarter circle when curves are drawn as lines.
constexpr int kArcSegments = 6;

void arc(PrinterSurface& out, double cx, double cy, double rx, double ry, double fromDegrees, double spanDegrees,
         int segments)
{
    double x = cx + rx * std::cos(qDegreesToRadians(fromDegrees));
    double y = cy - ry * std::sin(qDegreesToRadians(fromDegrees));
    for (int i = 1; i <= segments; ++i) {
        const double a = qDegreesToRadians(fromDegrees + spanDegrees * i / segments);
        const double nx = cx + rx * std::cos(a);
        const double ny = cy - ry * std::sin(a);
        out.Line(x, y, nx, ny);
        x = nx;
        y = ny;
    }
}

void paintShape(PrinterSurface& out, const SheetShape& s)
{
    const QRectF r(s.rect);
    // A wider border is drawn as nested outlines.
    for (int w = 0; w < std::max(1, s.borderWidth); ++w) {
        const QRectF b = r.adjusted(w * 10.0, w * 10.0, -w * 10.0, -w * 10.0);
        if (s.kind == SheetShape::Kind::Circle) {
            // A circle as the platform draws it: the largest circle centred in the rectangle.
            const double radius = std::min(b.width(), b.height()) / 2.0;
            arc(out, b.center().x(), b.center().y(), radius, radius, 0, 360, 4 * kArcSegments);
            continue;
        }
        const double k = std::min({kCornerRadius, b.width() / 2.0, b.height() / 2.0});
        out.Line(b.left() + k, b.top(), b.right() - k, b.top());
        out.Line(b.right(), b.top() + k, b.right(), b.bottom() - k);
        out.Line(b.right() - k, b.bottom(), b.left() + k, b.bottom());
        out.Line(b.left(), b.bottom() - k, b.left(), b.top() + k);
        arc(out, b.right() - k, b.top() + k, k, k, 0, 90, kArcSegments);
        arc(out, b.left() + k, b.top() + k, k, k, 90, 90, kArcSegments);
        arc(out, b.left() + k, b.bottom() - k, k, k, 180, 90, kArcSegments);
        arc(out, b.right() - k, b.bottom() - k, k, k, 270, 90, kArcSegments);
    }
}

// Lines of text in a box, as a block vertically centred, each aligned as asked; lines wider than
// the box are cut.
void paintLines(PrinterSurface& out, const QRectF& box, const QStringList& lines, SheetAlign align)
{
    const double height = out.TextHeight();
    double y = box.top() + (box.height() - height * double(lines.size())) / 2.0;
    for (const QString& whole : lines) {
        const QString text = elidedText(out, whole, box.width());
        const double width = out.TextWidth(text);
        double x = box.left();
        if (align == SheetAlign::Centre) x = box.left() + (box.width() - width) / 2.0;
        if (align == SheetAlign::RightCentre) x = box.right() - width;
        if (!text.isEmpty()) {
            out.setCurrentX(x);
            out.setCurrentY(y);
            out.Print(text);
        }
        y += height;
    }
}

// A text in a box on one line, vertically centred, aligned as asked, cut to the box's width.
void paintText(PrinterSurface& out, const QRectF& box, const QString& text, SheetAlign align)
{
    if (text.isEmpty()) return;
    paintLines(out, box, {text}, align);
}

// A text wrapped to the box's width onto at most that many lines, the first where a one-line text
// stands, the others under it.
void paintWrapped(PrinterSurface& out, const QRectF& box, const QString& text, SheetAlign align, int lines)
{
    if (text.isEmpty()) return;
    const double height = out.TextHeight();
    const QStringList wrapped = wrappedText(out, text, box.width(), lines);
    const QRectF first(box.left(), box.top() + (box.height() - height) / 2.0, box.width(), height);
    for (qsizetype k = 0; k < wrapped.size(); ++k)
        paintLines(out, first.translated(0, double(k) * height), {wrapped[k]}, align);
}

// The room of a label kept apart from its neighbours, with the surface's font made smaller where the
// text would not fit it otherwise.
QRectF shrunkToFit(PrinterSurface& out, const QRectF& box, const QString& text, PrinterSurface::TextStyle& style)
{
    // Room kept free at either end: a blank of the sheet's font, about.
    constexpr double kLabelGap = 60.0;
    const QRectF room = box.adjusted(kLabelGap, 0, -kLabelGap, 0);
    shrinkFontToFit(
        out, [&] { return out.TextWidth(text); }, room.width());
    style = out.style();
    return room;
}

// A cell's text, wrapped onto the lines its height holds.
void paintCell(PrinterSurface& out, const QRectF& box, const QString& text, SheetAlign align)
{
    if (text.isEmpty()) return;
    const int lines = std::max(1, int(box.height() / std::max(1.0, out.TextHeight())));
    paintLines(out, box, wrappedText(out, text, box.width(), lines), align);
}

// Where a frame's caption stands in its top line, and the room around it, in twips.
constexpr double kFrameCaptionLeft = 90.0;
constexpr double kFrameCaptionPad = 30.0;

// Cell margin inside a grid, in twips.
constexpr double kCellMargin = 45.0;

void paintGrid(PrinterSurface& out, const SheetGrid& g)
{
    double y = g.rect.top();
    for (int r = 0; r < g.Rows(); ++r) {
        double x = g.rect.left();
        const double h = g.RowHeight(r);
        for (int c = 0; c < g.Cols(); ++c) {
            const double w = g.ColWidth(c);
            out.Box(x, y, x + w, y + h);
            paintCell(out, QRectF(x + kCellMargin, y, sheetCellRoom(int(w)), h), g.TextMatrix(r, c),
                      g.cellAlignment(r, c));
            x += w;
        }
        y += h;
    }
}

// A frame: its border with a gap in its top line where the caption stands.
void paintFrame(PrinterSurface& out, const SheetFrame& f)
{
    const QRectF r(f.rect);
    // A caption longer than the frame's top line is cut to it.
    const QString caption =
        elidedText(out, f.caption, std::max(0.0, r.width() - 2 * (kFrameCaptionLeft + kFrameCaptionPad)));
    const double captionHeight = out.TextHeight(caption);
    const double captionWidth = caption.isEmpty() ? 0.0 : out.TextWidth(caption) + 2 * kFrameCaptionPad;
    const double top = r.top() + captionHeight / 2.0;
    out.Line(r.left(), top, r.left() + kFrameCaptionLeft, top);
    out.Line(std::min(r.right(), r.left() + kFrameCaptionLeft + captionWidth), top, r.right(), top);
    out.Line(r.right(), top, r.right(), r.bottom());
    out.Line(r.right(), r.bottom(), r.left(), r.bottom());
    out.Line(r.left(), r.bottom(), r.left(), top);
    paintText(out, QRectF(r.left() + kFrameCaptionLeft + kFrameCaptionPad, r.top(), captionWidth, captionHeight),
              caption, SheetAlign::LeftCentre);
}

} // namespace

int centredOffset(double outer, double inner)
{
    return int(std::nearbyint(outer - inner)) / 2;
}

double sheetCellRoom(int cellWidth)
{
    return std::max(0.0, cellWidth - 2 * kCellMargin);
}

int sheetCellWidth(double textWidth)
{
    return int(std::ceil(textWidth + 2 * kCellMargin));
}

void SheetGrid::Clear()
{
    m_cells.clear();
    m_cellAligns.clear();
}

void SheetGrid::setRows(int rows)
{
    m_rows = std::max(0, rows);
    m_rowHeights.resize(std::size_t(m_rows), 240);
}

void SheetGrid::setCols(int cols)
{
    m_cols = std::max(0, cols);
    m_colWidths.resize(std::size_t(m_cols), 960);
    m_colAligns.resize(std::size_t(m_cols), SheetAlign::LeftCentre);
}

void SheetGrid::check(int row, int col) const
{
    if (row < 0 || row >= m_rows || col < 0 || col >= m_cols)
        zam::raise(kBadGridIndex, QStringLiteral("MSHFlexGrid"), QStringLiteral("Subscript out of range"));
}

void SheetGrid::setColWidth(int col, int twips)
{
    check(0, col);
    m_colWidths[std::size_t(col)] = twips;
}

int SheetGrid::ColWidth(int col) const
{
    return col >= 0 && col < m_cols ? m_colWidths[std::size_t(col)] : 0;
}

void SheetGrid::setColAlignment(int col, SheetAlign align)
{
    check(0, col);
    m_colAligns[std::size_t(col)] = align;
}

SheetAlign SheetGrid::ColAlignment(int col) const
{
    return col >= 0 && col < m_cols ? m_colAligns[std::size_t(col)] : SheetAlign::LeftCentre;
}

void SheetGrid::setRowHeight(int row, int twips)
{
    check(row, 0);
    m_rowHeights[std::size_t(row)] = twips;
}

int SheetGrid::RowHeight(int row) const
{
    return row >= 0 && row < m_rows ? m_rowHeights[std::size_t(row)] : 0;
}

void SheetGrid::setText(int row, int col, const QString& text)
{
    check(row, col);
    m_cells[{row, col}] = text;
}

void SheetGrid::setCellAlignment(int row, int col, SheetAlign align)
{
    check(row, col);
    m_cellAligns[{row, col}] = align;
}

QString SheetGrid::TextMatrix(int row, int col) const
{
    const auto it = m_cells.find({row, col});
    return it == m_cells.end() ? QString() : it->second;
}

SheetAlign SheetGrid::cellAlignment(int row, int col) const
{
    const auto it = m_cellAligns.find({row, col});
    return it == m_cellAligns.end() ? ColAlignment(col) : it->second;
}

template <typename Map>
static const typename Map::mapped_type* findIn(const Map& map, const QString& name)
{
    const auto it = map.find(name);
    return it == map.end() ? nullptr : &it->second;
}

const SheetLabel* SheetPage::findLabel(const QString& name) const
{
    return findIn(m_labels, name);
}
const SheetShape* SheetPage::findShape(const QString& name) const
{
    return findIn(m_shapes, name);
}
const SheetFrame* SheetPage::findFrame(const QString& name) const
{
    return findIn(m_frames, name);
}
const SheetGrid* SheetPage::findGrid(const QString& name) const
{
    return findIn(m_grids, name);
}

QString SheetPage::item(const char* name, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

void SheetPage::paint(PrinterSurface& out) const
{
    const PrinterSurface::TextStyle outer = out.style();
    PrinterSurface::TextStyle style = outer;
    style.fontSize = kSheetFontSize;
    out.setStyle(style);
    for (const auto& [name, f] : m_frames)
        if (f.visible) paintFrame(out, f);
    for (const auto& [name, s] : m_shapes)
        if (s.visible) paintShape(out, s);
    for (const auto& [name, g] : m_grids)
        if (g.visible) paintGrid(out, g);
    const auto labelStyleOf = [&style](const SheetLabel& l) {
        PrinterSurface::TextStyle labelStyle = style;
        labelStyle.bold = l.bold;
        if (l.fontSize > 0) labelStyle.fontSize = l.fontSize;
        return labelStyle;
    };
    // The size each group of headings is printed at: the smallest any of its labels needed.
    std::map<int, double> groupSizes;
    for (const auto& [name, l] : m_labels) {
        if (!l.visible || !l.shrinkToFit || l.fitGroup == 0) continue;
        PrinterSurface::TextStyle labelStyle = labelStyleOf(l);
        out.setStyle(labelStyle);
        shrunkToFit(out, QRectF(l.rect), l.text, labelStyle);
        const auto [at, added] = groupSizes.try_emplace(l.fitGroup, labelStyle.fontSize);
        if (!added) at->second = std::min(at->second, labelStyle.fontSize);
    }
    for (const auto& [name, l] : m_labels) {
        if (!l.visible) continue;
        PrinterSurface::TextStyle labelStyle = labelStyleOf(l);
        out.setStyle(labelStyle);
        QRectF box(l.rect);
        if (l.shrinkToFit) box = shrunkToFit(out, box, l.text, labelStyle);
        if (l.shrinkToFit && l.fitGroup != 0) {
            labelStyle.fontSize = groupSizes.at(l.fitGroup);
            out.setStyle(labelStyle);
        }
        if (l.autoSize) {
            const double width = out.TextWidth(l.text);
            box.setSize(QSizeF(l.maxWidth > 0 ? std::min<double>(width, l.maxWidth) : width, out.TextHeight(l.text)));
        }
        if (l.lines > 1)
            paintWrapped(out, box, l.text, l.align, l.lines);
        else
            paintText(out, box, l.text, l.align);
        out.setStyle(style);
    }
    out.setStyle(outer);
}

} // namespace zamo
