#pragma once

// The one pager of the printouts that count their lines (the configuration reports and the Overview's
// irrigation summary). A page holds linesPerPage lines of the surface's font: its body, then its foot
// (filler lines down to three lines above the page's end, a spacer line and "Page n of m").
//
// The heading rows in force (a day's band, a table's title and column headings) are one list, by
// level: each is printed where it first stands and again at the top of every page its rows go on to,
// so that every page says what it continues. A heading and what must stand with it (its first row)
// are kept together: a block that would run into the foot goes to the next page whole.
//
//     Pager pager(out, linesPerPage, pageNumber);
//     pager.clearHeadings(0);           // a new day: nothing of the last one is repeated
//     pager.keep(band + heading + firstRow);
//     pager.setHeading(0, [&] { dayBand(day); }); // prints it, and again on every later page
//     pager.setHeading(1, [&] { heading(...); });
//     for (row : rows) { pager.keep(rowLines); printRow(row); }
//     pager.endDocument();

#include <QString>

#include <functional>
#include <vector>

namespace zamo {

class PrinterSurface;

class Pager {
public:
    // A heading row: prints itself at the current position and counts its lines (addLines).
    using Heading = std::function<void()>;

    // pageNumber writes a page's foot from its number (pageNumberText).
    Pager(PrinterSurface& out, int linesPerPage, std::function<QString(int page)> pageNumber);

    int lineCount() const { return m_lineCount; }
    void setLineCount(int count) { m_lineCount = count; }
    void addLines(int count) { m_lineCount += count; }
    int linesPerPage() const { return m_linesPerPage; }
    // The lines of a page's body: what stands below them is the foot.
    int bodyLines() const { return m_linesPerPage - kFootLines; }
    int pageNumber() const { return m_page; }

    // Before a block of lines that must stand on one page (a row; a heading with its first row): when
    // it would run into the foot, the page ends and the next begins with the heading rows in force. A
    // block taller than a whole page starts on the page it finds, when that page holds only its
    // headings.
    void keep(int lines);
    // Prints the heading of a level and keeps it in force, with those above it; the deeper ones end.
    void setHeading(int level, Heading heading);
    // The headings of this level and the deeper ones end (a new day, a new table).
    void clearHeadings(int fromLevel);
    // Filler lines, the foot and the end of the document.
    void endDocument();

private:
    // Three lines under the body: the last filler line's room, a spacer line and the page's number.
    static constexpr int kFootLines = 3;

    void footer(const QString& spacer);

    PrinterSurface& m_out;
    int m_linesPerPage;
    std::function<QString(int)> m_pageNumber;
    int m_lineCount = 0;
    int m_page = 1;
    // The lines the page's repeated headings took at its top: a page holding no more than them takes
    // the next block whatever its height.
    int m_topLines = -1;
    std::vector<Heading> m_headings;
};

} // namespace zamo
