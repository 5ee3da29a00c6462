#pragma once

#include "core/TextProvider.h"
#include "zamcore/ViolationList.h"
#include <QColor>

namespace zamo {

class PrinterSurface;

namespace verification {

class ScheduleChartModel;

// The colour of a 0x00BBGGRR value (red in the lowest byte).
QColor colourOf(quint32 bgr);

// The printed list of violations: a grey title band on the first page, the five column headings with
// a rule on every page, then one line per violation, new pages as needed.
class ViolationListPrinter {
public:
    // The measures of a page, in twips, from the surface.
    struct Metrics {
        double pageWidth = 0;  // 0.95 of the printable width
        double lineHeight = 0; // the height of "M"
        int linesPerPage = 0;  // lines that fit, less 4
        double columnStep = 0; // a fifth of the printable width
    };
    // The heading text numbers of the five printed columns.
    static constexpr int kHeadings[5] = {textNo(158), textNo(204), textNo(205), textNo(206), textNo(207)};

    ViolationListPrinter(PrinterSurface& surface, const TextProvider& texts) : m_surface(surface), m_texts(texts) {}

    static Metrics metricsOf(const PrinterSurface& surface);
    // Prints the rows as one document and ends it; no rows: nothing, no document (false).
    bool PrintViolationList(const zam::ViolationRows& rows);

private:
    void PrintReportTitle();
    void PrintViolationHeader();
    void PrintViolationRow(const zam::ViolationRow& row, int counter);
    // A row's field as paper shows it: the kind and level of the violation in the program's language.
    QString printedField(const zam::ViolationRow& row, int field) const;
    void printAt(double x, double y, const QString& text);
    // Where the room of a column starting at x ends: before the next column, the last at the page's
    // printed width.
    double columnRight(double x) const;

    PrinterSurface& m_surface;
    const TextProvider& m_texts;
    Metrics m_m;
};

// Prints the chart page by page: as many whole days across a page as fit at a readable scale and as
// many rows down, the row captions and the day and hour headings repeated on every page, under the
// title (when one is given) on every page. Ends the document. An empty chart prints nothing.
void printChart(PrinterSurface& surface, const ScheduleChartModel& chart, const QString& title = {});

// The results' title in the language, as the results window is titled: it heads their printout and
// names the PDF file they are proposed to be printed to.
QString resultsTitle(const TextProvider& texts);

// The results window's printout: the chart under the results' title, then the violations shown.
void printResults(PrinterSurface& surface, const ScheduleChartModel& chart, const zam::ViolationRows& rows,
                  const TextProvider& texts);

} // namespace verification
} // namespace zamo
