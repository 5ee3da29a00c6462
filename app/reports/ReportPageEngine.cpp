/*
 * Lays out report pages on a PrinterSurface: title block, shaded bands, columns of label and value
 * pairs, and rows of cells that wrap. Pairs, bands and rows start from the surface's current
 * position, so X must stand at the left margin before them. The measuring methods share their
 * wrapping code with the printing ones, so a height asked for beforehand fits what is printed as
 * long as the font and position are the same. Page width and line height are taken once, at
 * construction, and setColumns must run before rows are measured or printed.
 */
#include "ReportPageEngine.h"

#include "PrinterSurface.h"
#include "TextFit.h"

#include "core/TextProvider.h"

#include <QColor>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace zamo {

// Strips trailing spaces and colons in turn until a pass removes nothing. "Zone :" loses its
// colon, then the space before it, and the third pass returns "Zone".
QString asHeading(const QString& text)
{
    QString heading = text;
    for (;;) {
        const qsizetype before = heading.size();
        while (!heading.isEmpty() &&
               (heading.back().isSpace() || heading.back() == QChar(0x00A0) || heading.back() == QChar(0x202F)))
            heading.chop(1);
        if (heading.endsWith(u':')) heading.chop(1);
        if (heading.size() == before) return heading.trimmed();
    }
}

QString asLabel(const TextProvider& texts, const QString& text)
{
    // The text is reduced to a heading first, so "Zone" and "Zone :" give the same label.
    return texts.text(1760).arg(asHeading(text));
}

namespace {

// Whole twips, halves to the even neighbour.
int twips(double value)
{
    return int(std::nearbyint(value));
}

const QColor kBandColour(224, 224, 224);
// The second rule under the title stands this far below the first.
constexpr int kRuleGap = 60;
// Room kept free between a cell's text and the next column.
constexpr double kCellGap = 90;

} // namespace

namespace {

int lineHeightOf(const PrinterSurface& out)
{
    // At least 1, because the constructor divides the page height by it.
    return std::max(1, twips(out.TextHeight(QStringLiteral("T"))));
}

} // namespace

// The line height comes from the font set at this moment, so the font must be chosen before
// construction. The division drops a partial last line: a height of 11520 twips below the top with
// lines of 240 gives 48 lines.
ReportPageEngine::ReportPageEngine(PrinterSurface& out, double valueOffsetUnit,
                                   std::function<QString(int page)> pageNumber)
    : m_out(out), m_w(valueOffsetUnit), m_pageWidth(twips(out.ScaleWidth())), m_lineHeight(lineHeightOf(out)),
      m_pager(out, (twips(out.ScaleHeight()) - twips(out.ScaleTop())) / lineHeightOf(out), std::move(pageNumber))
{}

QString ReportPageEngine::integerText(qint64 value)
{
    // A space stands where a negative number has its minus sign: 5 gives " 5" and -5 gives "-5".
    return (value < 0 ? QString() : QStringLiteral(" ")) + QString::number(value);
}

void ReportPageEngine::centred(const QString& whole)
{
    const QString text = elidedText(m_out, whole, m_pageWidth);
    // Counted from X = 0, not from where the caller stood: a text 1200 wide on a page of 15120
    // starts at 6960.
    m_out.setCurrentX(double(float((m_pageWidth - m_out.TextWidth(text)) / 2.0)));
    m_out.Print(text);
}

void ReportPageEngine::titleBlock(const QString& title, const QString& date, const std::optional<QString>& nameLine)
{
    const int left = twips(m_out.CurrentX());
    m_out.setFontBold(true);
    centred(title);
    centred(date);
    if (nameLine) centred(*nameLine);
    m_out.setFontBold(false);
    const int rule = twips(m_out.CurrentY());
    m_out.Line(left, rule + 1, left + m_pageWidth, rule + 1);
    m_out.Line(left, rule + 1 + kRuleGap, left + m_pageWidth, rule + 1 + kRuleGap);
    // Back to the text's end, so that the two empty lines are counted from there and not from the
    // rules.
    m_out.setCurrentX(left);
    m_out.setCurrentY(rule);
    m_out.Print();
    m_out.Print();
    // Three texts and two empty lines make five; the count is the same without a name line.
    m_pager.setLineCount(5);
}

void ReportPageEngine::setColumns(int columns)
{
    // Whole division: 15120 twips in 11 columns gives 1374 each and leaves 6 over, which fall to a
    // row's last cell, as cellRight ends it at the page edge.
    m_columnWidth = m_pageWidth / columns;
}

void ReportPageEngine::band(int lines)
{
    const double left = twips(m_out.CurrentX());
    const double top = twips(m_out.CurrentY());
    // The band reaches a quarter line above and below its text. With lines of 240 and top at 1000,
    // one line is shaded from 940 to 1300. The position is put back afterwards, so the band must
    // be drawn before the text that stands on it.
    const double bandTop = top - m_lineHeight / 4.0;
    m_out.FillBox(left, bandTop, left + m_pageWidth, bandTop + (lines + 0.5) * m_lineHeight, kBandColour);
    m_out.setCurrentX(left);
    m_out.setCurrentY(top);
}

ReportPageEngine::PairColumn ReportPageEngine::pairColumn(const std::vector<Pair>& pairs, int column, int columns,
                                                          int rows) const
{
    PairColumn c;
    const double width = double(m_pageWidth) / columns;
    c.left = twips(m_out.CurrentX()) + column * width;
    double widest = 0;
    double widestWord = 0;
    const bool bold = m_out.FontBold();
    // Labels are printed bold, so they are measured bold; the caller's setting is restored below.
    m_out.setFontBold(true);
    for (int r = 0; r < rows; ++r)
        if (const std::size_t k = std::size_t(column) * std::size_t(rows) + std::size_t(r); k < pairs.size()) {
            widest = std::max(widest, m_out.TextWidth(pairs[k].first));
            for (const QString& word : pairs[k].first.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                widestWord = std::max(widestWord, m_out.TextWidth(word));
        }
    m_out.setFontBold(bold);
    // Half the column, or more where a label's one word needs it whole (German
    // "Synchronisierungsintervall:"), up to two thirds: a label is broken only between its words.
    const double half = width / 2 - kCellGap;
    // For a column 7560 wide, half is 3690 and the two-thirds limit 4950. With a widest label of
    // 5000 and a longest word of 4200, labels get 4200, values start 4290 from the column's left
    // and have 3180.
    c.labelRoom = std::min(widest, std::max(half, std::min(widestWord, width * 2 / 3 - kCellGap)));
    c.valueLeft = c.left + c.labelRoom + kCellGap;
    c.valueRoom = std::max(0.0, c.left + width - kCellGap - c.valueLeft);
    return c;
}

ReportPageEngine::PairRows ReportPageEngine::pairRows(const std::vector<Pair>& pairs, int columns) const
{
    constexpr int kMostLines = 3;
    // Rounded up, and filled column by column: 7 pairs in 3 columns make 3 rows, with 3, 3 and 1
    // pairs in the columns. Only later columns can run short, so a cell's index in its row is also
    // its column.
    const int rows = int((pairs.size() + std::size_t(columns) - 1) / std::size_t(columns));
    PairRows out(static_cast<std::size_t>(rows));
    const bool bold = m_out.FontBold();
    for (int column = 0; column < columns; ++column) {
        const PairColumn c = pairColumn(pairs, column, columns, rows);
        for (int r = 0; r < rows; ++r) {
            const std::size_t k = std::size_t(column) * std::size_t(rows) + std::size_t(r);
            if (k >= pairs.size()) break;
            m_out.setFontBold(true);
            QStringList label = wrappedText(m_out, pairs[k].first, c.labelRoom, kMostLines);
            m_out.setFontBold(false);
            QStringList value = wrappedText(m_out, pairs[k].second, c.valueRoom, kMostLines);
            out[std::size_t(r)].emplace_back(std::move(label), std::move(value));
        }
    }
    m_out.setFontBold(bold);
    return out;
}

int ReportPageEngine::pairLines(const std::vector<Pair>& pairs, int columns) const
{
    // A row is as high as its tallest label or value, the same rule by which pairs() moves down.
    int lines = 0;
    for (const auto& row : pairRows(pairs, columns)) {
        qsizetype most = 1;
        for (const auto& [label, value] : row) most = std::max({most, label.size(), value.size()});
        lines += int(most);
    }
    return lines;
}

void ReportPageEngine::pairs(const std::vector<Pair>& pairs, int columns)
{
    const auto rows = pairRows(pairs, columns);
    const int perColumn = int(rows.size());
    std::vector<PairColumn> placed;
    // Placed before anything is printed, because pairColumn takes the left margin from the current
    // X, which printing moves.
    for (int column = 0; column < columns; ++column) placed.push_back(pairColumn(pairs, column, columns, perColumn));
    const double left = twips(m_out.CurrentX());
    double y = twips(m_out.CurrentY());
    const bool bold = m_out.FontBold();
    for (const auto& row : rows) {
        qsizetype most = 1;
        for (std::size_t column = 0; column < row.size(); ++column) {
            const auto& [label, value] = row[column];
            most = std::max({most, label.size(), value.size()});
            m_out.setFontBold(true);
            for (qsizetype i = 0; i < label.size(); ++i) {
                m_out.setCurrentX(placed[column].left);
                m_out.setCurrentY(y + double(i) * m_lineHeight);
                m_out.Print(label[i]);
            }
            m_out.setFontBold(false);
            for (qsizetype i = 0; i < value.size(); ++i) {
                m_out.setCurrentX(placed[column].valueLeft);
                m_out.setCurrentY(y + double(i) * m_lineHeight);
                m_out.Print(value[i]);
            }
        }
        y += double(most) * m_lineHeight;
    }
    m_out.setFontBold(bold);
    m_out.setCurrentX(left);
    m_out.setCurrentY(y);
}

int ReportPageEngine::wrappedRow(const std::vector<Cell>& cells)
{
    constexpr int kMostLines = 3;
    const int lines = row(cells, kMostLines);
    // row() leaves the position one line down however far its cells wrapped, so the further lines
    // are added here.
    m_out.setCurrentY(m_out.CurrentY() + double(lines - 1) * m_lineHeight);
    return lines;
}

int ReportPageEngine::wrappedRowLines(const std::vector<Cell>& cells) const
{
    // Must equal the limit in wrappedRow, or the measured height would differ from the printed
    // one.
    constexpr int kMostLines = 3;
    return rowLines(cells, kMostLines, false);
}

int ReportPageEngine::headingRow(const std::vector<Cell>& cells)
{
    // The limit of 0 is not used for headings: fittedHeading chooses both the lines and the font
    // size.
    const int lines = printRow(cells, 0, true);
    m_out.setCurrentY(m_out.CurrentY() + double(lines - 1) * m_lineHeight);
    return lines;
}

int ReportPageEngine::headingRowLines(const std::vector<Cell>& cells) const
{
    return rowLines(cells, 0, true);
}

int ReportPageEngine::row(const std::vector<Cell>& cells, int lines)
{
    return printRow(cells, lines, false);
}

double ReportPageEngine::cellRight(int left, int column, int columns) const
{
    // In four columns of 3780 the first cell ends at 3690, keeping the gap, and the last at the
    // page edge of 15120. The last cell is judged by the row's own cell count, so a row with fewer
    // cells than columns lets it run across the rest.
    return column + 1 == columns ? left + m_pageWidth : left + (column + 1) * m_columnWidth - kCellGap;
}

ReportPageEngine::CellLines ReportPageEngine::cellLines(const Cell& c, double room, int lines, bool heading) const
{
    // An offset can push a cell's start past its right edge, which would make the room negative.
    room = std::max(0.0, room);
    // Size 0 marks an ordinary cell, for which printRow skips its correction of the position.
    if (!heading) return {wrappedText(m_out, c.text, room, lines), 0};
    FittedHeading fitted = fittedHeading(m_out, c.text, room);
    return {std::move(fitted.lines), fitted.fontSize};
}

int ReportPageEngine::rowLines(const std::vector<Cell>& cells, int lines, bool headings) const
{
    qsizetype taken = 1;
    int column = 0;
    for (const Cell& c : cells) {
        // As in printRow, the first cell's offset is ignored. The left margin can be 0 here
        // because only the distance to the right edge counts.
        const double x = column > 0 ? column * m_columnWidth + c.offsetW * m_w : 0.0;
        taken =
            std::max(taken, cellLines(c, cellRight(0, column, int(cells.size())) - x, lines, headings).lines.size());
        ++column;
    }
    return int(taken);
}

int ReportPageEngine::printRow(const std::vector<Cell>& cells, int lines, bool headings)
{
    const int left = twips(m_out.CurrentX());
    const int position = twips(m_out.CurrentY());
    const double fontSize = m_out.FontSize();
    const double lineStep = m_out.TextHeight();
    // Each cell's first line, printed as a row always was: the last print leaves the position on the
    // next line. The lines a cell wraps onto follow under it, in the cell's font.
    std::vector<std::tuple<QStringList, double, double>> wrapped;
    int column = 0;
    for (const Cell& c : cells) {
        if (column > 0) {
            // The previous cell's print moved down a line, so each further cell goes back to the
            // row's top.
            m_out.setCurrentY(position);
            m_out.setCurrentX(left + column * m_columnWidth + c.offsetW * m_w);
        }
        const double x = m_out.CurrentX();
        CellLines cell = cellLines(c, cellRight(left, column, int(cells.size())) - x, lines, headings);
        m_out.setFontSize(cell.fontSize);
        // Needs at least one line from cellLines, even for an empty text, since takeFirst may not
        // be called on an empty list.
        m_out.Print(cell.lines.takeFirst());
        // A heading in a smaller font still leaves the position a line of the row's font lower.
        if (cell.fontSize > 0 && cell.fontSize != fontSize) m_out.setCurrentY(position + lineStep);
        m_out.setFontSize(fontSize);
        if (!cell.lines.isEmpty()) wrapped.emplace_back(cell.lines, x, cell.fontSize);
        ++column;
    }
    // Kept so that the wrapped lines below do not change where the row leaves the position.
    const double nextX = m_out.CurrentX(), nextY = m_out.CurrentY();
    qsizetype taken = 1;
    for (const auto& [parts, x, size] : wrapped) {
        m_out.setFontSize(size);
        for (qsizetype i = 0; i < parts.size(); ++i) {
            m_out.setCurrentX(x);
            m_out.setCurrentY(position + double(i + 1) * m_lineHeight);
            m_out.Print(parts[i]);
        }
        m_out.setFontSize(fontSize);
        taken = std::max(taken, parts.size() + 1);
    }
    m_out.setCurrentX(nextX);
    m_out.setCurrentY(nextY);
    return int(taken);
}

void ReportPageEngine::emptyLine()
{
    m_out.Print();
}

void ReportPageEngine::setBold(bool on)
{
    m_out.setFontBold(on);
}

} // namespace zamo
