#pragma once

#include "Pager.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace zamo {

class PrinterSurface;
class TextProvider;

// A word or words as a column's heading: no colon and no blank at its end ("Model:" heads "Model").
QString asHeading(const QString& text);
// A label beside its value, by the one rule of the language (text 1760): French sets a blank before
// the colon ("Port du modem :"), the others none ("Modem Port:"); a text that has its colon already
// gets it the same way.
QString asLabel(const TextProvider& texts, const QString& text);

// The page layout of the printed configuration reports, on a printer surface in twips: the title
// block, rows of cells at column positions, the grey band behind a report's first block, and the
// printouts' one pager (Pager: the line count, the page-break test with the heading rows repeated at a
// page's top, the filler lines and the "Page n" footer, the end of the document). The layout counts lines itself, as
// the reports say, and prints with the surface's current font, changing only bold. Every text stays in its room: a cell
// up to the next column (the row's last cell up to the page's edge), a title line across the page; what does not fit is
// cut with an ellipsis, or wrapped where the row is given more than one line.
class ReportPageEngine {
public:
    // A cell of a row: its text and how many value offset units (W) it stands right of its column.
    struct Cell {
        QString text;
        int offsetW = 0;
    };

    // W: the width of the letter "W" in the report window's font, in twips (numbers move by it).
    // pageNumber writes a page's footer from its number (pageNumberText).
    ReportPageEngine(PrinterSurface& out, double valueOffsetUnit, std::function<QString(int page)> pageNumber);

    // Title, date and (when given) name line centred in bold, the two rules under them and two empty
    // lines; line count 5, page 1.
    void titleBlock(const QString& title, const QString& date, const std::optional<QString>& nameLine);
    // Column width := page width / columns, remainder dropped.
    void setColumns(int columns);
    // The light grey band from a quarter line above the current line to a quarter line below the third
    // (or the given number of lines).
    void band(int lines = 3);
    // Labels and their values, in as many side-by-side columns of pairs as asked, filled downwards: the
    // labels in bold, each column's labels as wide as its widest (up to half the column, or two thirds
    // where a label's longest word needs it), the values
    // beside them; a label or value wider than its room wraps onto further lines of its own. The
    // position ends at the left edge under the block. pairLines tells how many lines it takes.
    using Pair = std::pair<QString, QString>;
    void pairs(const std::vector<Pair>& pairs, int columns);
    int pairLines(const std::vector<Pair>& pairs, int columns) const;
    // One row: the first cell at the current position, every other at its column position (+ its
    // offset) on the same line; the position ends at the left edge of the next line. With lines > 1
    // a cell wider than its room wraps onto the lines under it, which the caller keeps free. Returns
    // the lines the row takes.
    int row(const std::vector<Cell>& cells, int lines = 1);
    // A row of column headings, placed as row() places its cells: each heading broken only between
    // its words onto the lines under it, in a smaller font where a word is wider than its column
    // (fittedHeading). The position ends at the left edge under its last line. Returns the lines it
    // took.
    int headingRow(const std::vector<Cell>& cells);
    // The lines headingRow would take for the headings at the left edge, nothing printed.
    int headingRowLines(const std::vector<Cell>& cells) const;
    // A row whose cells wrap onto as many lines as the longest of them needs (a long name or
    // description; at most three): the position ends at the left edge under its last line. Returns
    // the lines it took.
    int wrappedRow(const std::vector<Cell>& cells);
    // The lines wrappedRow would take for the cells at the left edge, nothing printed.
    int wrappedRowLines(const std::vector<Cell>& cells) const;
    void emptyLine();
    void setBold(bool on);

    // The page-break test before a row group (Pager::keep): keepLines, the lines (as counted) that
    // must stand on this page together, so that a heading and its first row are never parted; when
    // they would run into the foot, the page is filled, its footer printed, and the next begins with
    // the heading rows in force.
    void breakTest(int keepLines = 1) { m_pager.keep(keepLines); }
    // The heading rows printed again at the top of every page their rows go on to (Pager).
    Pager& pager() { return m_pager; }
    // Filler lines, the footer and the end of the document.
    void endDocument() { m_pager.endDocument(); }

    int lineCount() const { return m_pager.lineCount(); }
    void setLineCount(int count) { m_pager.setLineCount(count); }
    void addLines(int count) { m_pager.addLines(count); }
    int linesPerPage() const { return m_pager.linesPerPage(); }
    int pageNumber() const { return m_pager.pageNumber(); }
    int pageWidth() const { return m_pageWidth; }
    int lineHeight() const { return m_lineHeight; }

    // A whole number as a printed number: a blank for the sign of a non-negative value.
    static QString integerText(qint64 value);

private:
    // Where pairs() puts the labels and values of one column of pairs, and how they wrap.
    struct PairColumn {
        double left = 0;
        double labelRoom = 0;
        double valueLeft = 0;
        double valueRoom = 0;
    };
    PairColumn pairColumn(const std::vector<Pair>& pairs, int column, int columns, int rows) const;
    // The lines of each row of pairs: its label and value wrapped, for each column.
    using PairRows = std::vector<std::vector<std::pair<QStringList, QStringList>>>;
    PairRows pairRows(const std::vector<Pair>& pairs, int columns) const;
    // A cell's lines and the font they are printed in (0: the current one).
    struct CellLines {
        QStringList lines;
        double fontSize = 0;
    };
    // The room of a row's cell: from x up to the next column, the last up to the page's edge.
    double cellRight(int left, int column, int columns) const;
    CellLines cellLines(const Cell& c, double room, int lines, bool heading) const;
    int printRow(const std::vector<Cell>& cells, int lines, bool headings);
    int rowLines(const std::vector<Cell>& cells, int lines, bool headings) const;
    void centred(const QString& text);

    PrinterSurface& m_out;
    double m_w;
    int m_pageWidth = 0;
    int m_lineHeight = 1;
    int m_columnWidth = 0;
    Pager m_pager;
};

} // namespace zamo
