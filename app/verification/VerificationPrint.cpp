#include "VerificationPrint.h"

#include "ScheduleChart.h"
#include "ViolationTableModel.h"

#include "reports/PrinterSurface.h"
#include "reports/TextFit.h"

#include "zamplatform/DateTime.h"
#include "zamplatform/Regional.h"

#include <QColor>
#include <cmath>

namespace zamo::verification {

namespace {
// The printed fields: name, start, end, type, level (the grid's columns 2 to 6).
constexpr int kFirstPrintedField = 2;
// How far below the header line's top the rule runs, beyond the line itself.
constexpr double kRuleGap = 20;
// Room kept free between a text and the next column, and inside a chart's cells.
constexpr double kTextGap = 90;
constexpr double kCellPad = 60;

// A bar's text (its program's letter) centred in the bar, cut to it; nothing when even the
// ellipsis does not fit, as the screen leaves a too narrow bar without it.
void barText(PrinterSurface& surface, const QString& whole, double x0, double x1, double top, double height)
{
    const QString text = elidedText(surface, whole, x1 - x0 - kTextGap);
    if (text.isEmpty()) return;
    surface.setCurrentX(x0 + (x1 - x0 - surface.TextWidth(text)) / 2);
    surface.setCurrentY(top + (height - surface.TextHeight()) / 2);
    surface.Print(text);
}
} // namespace

QColor colourOf(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

ViolationListPrinter::Metrics ViolationListPrinter::metricsOf(const PrinterSurface& surface)
{
    Metrics m;
    m.pageWidth = std::nearbyint(surface.ScaleWidth() * 0.95);
    m.lineHeight = std::nearbyint(surface.TextHeight(QStringLiteral("M")));
    m.linesPerPage = int((std::nearbyint(surface.ScaleHeight()) - surface.ScaleTop()) / m.lineHeight) - 4;
    m.columnStep = std::nearbyint(surface.ScaleWidth() / 5);
    return m;
}

// A text of a column, cut before the next column (the last before the page's printed width).
void ViolationListPrinter::printAt(double x, double y, const QString& text)
{
    m_surface.setCurrentX(x);
    m_surface.setCurrentY(y);
    m_surface.Print(elidedText(m_surface, text, columnRight(x) - x));
}

double ViolationListPrinter::columnRight(double x) const
{
    return x + m_m.columnStep < m_m.pageWidth ? x + m_m.columnStep - kTextGap : m_m.pageWidth;
}

bool ViolationListPrinter::PrintViolationList(const zam::ViolationRows& rows)
{
    if (rows.empty()) return false;
    m_m = metricsOf(m_surface);
    PrintReportTitle();
    int counter = 3;
    PrintViolationHeader();
    for (const zam::ViolationRow& row : rows) {
        if (counter == m_m.linesPerPage) {
            m_surface.NewPage();
            PrintViolationHeader();
            counter = 3;
        }
        PrintViolationRow(row, counter);
        ++counter;
    }
    m_surface.EndDoc();
    return true;
}

void ViolationListPrinter::PrintReportTitle()
{
    const double x0 = m_surface.CurrentX(), y0 = m_surface.CurrentY();
    m_surface.setFontBold(true);
    const double top = y0 + std::floor(m_m.lineHeight / 2);
    m_surface.FillBox(x0, top, x0 + m_m.pageWidth, top + 2 * m_m.lineHeight, QColor(224, 224, 224));
    const QString title = resultsTitle(m_texts);
    m_surface.setCurrentX((m_m.pageWidth - m_surface.TextWidth(title)) / 2);
    m_surface.setCurrentY(y0 + m_m.lineHeight);
    m_surface.Print(title);
    m_surface.setFontBold(false);
}

void ViolationListPrinter::PrintViolationHeader()
{
    // The headings keep their one line above the rule: one wider than its column is printed in a
    // smaller font, its words whole.
    const PrinterSurface::TextStyle style = m_surface.style();
    for (int c = 0; c < 5; ++c) {
        const double x = c * m_m.columnStep;
        const QString heading = m_texts.text(kHeadings[c]);
        shrinkFontToFit(
            m_surface, [&] { return m_surface.TextWidth(heading); }, columnRight(x) - x);
        printAt(x, 3 * m_m.lineHeight, heading);
        m_surface.setStyle(style);
    }
    const double y = 4 * m_m.lineHeight + kRuleGap;
    m_surface.Line(0, y, m_m.pageWidth, y);
}

QString ViolationListPrinter::printedField(const zam::ViolationRow& row, int field) const
{
    // Paper says a row as the grid does.
    return ViolationTableModel::shownText(m_texts, row, field);
}

void ViolationListPrinter::PrintViolationRow(const zam::ViolationRow& row, int counter)
{
    for (int c = 0; c < 5; ++c)
        printAt(c * m_m.columnStep, (counter + 1) * m_m.lineHeight, printedField(row, kFirstPrintedField + c));
}

namespace {

// Where a printed chart's pieces go: a caption column (at least 2160 twips), then the days side by
// side; rows of bars below a header of dates and hours.
struct ChartPages {
    double lh = 0;
    double captionWidth = 2160;
    double rowHeight = 0;
    double headerHeight = 0;
    int daysPerPage = 1;
    double dayWidth = 0;
    int rowsPerPage = 1;
    // The page's first day and row, and how many of each it holds.
    int d0 = 0, dn = 0, r0 = 0, rn = 0;
    // Where the chart starts on a page: below the title's line and a line's gap, when it has a title.
    double top = 0;

    ChartPages(const PrinterSurface& surface, const ScheduleChartModel& chart, bool titled)
    {
        // The captions' column as wide as its longest caption needs, up to a third of the page.
        PrinterSurface::TextStyle style = surface.style();
        for (const ChartRow& row : chart.rows()) {
            style.bold = row.emphasis;
            captionWidth = std::max(captionWidth, surface.textWidthIn(style, row.caption) + 2 * kCellPad);
        }
        captionWidth = std::min(captionWidth, std::floor(surface.ScaleWidth() / 3));
        lh = std::nearbyint(surface.TextHeight(QStringLiteral("M")));
        rowHeight = std::nearbyint(lh * 1.5);
        headerHeight = 2 * lh + 60;
        top = titled ? 2 * lh : 0;
        // At least three inches a day, so that the hour marks stay readable.
        daysPerPage = std::max(1, int((surface.ScaleWidth() - captionWidth) / 4320));
        dayWidth = std::floor((surface.ScaleWidth() - captionWidth) / daysPerPage);
        rowsPerPage = std::max(1, int((surface.ScaleHeight() - top - headerHeight) / rowHeight));
    }
    double right() const { return captionWidth + dn * dayWidth; }
    double bottom() const { return top + headerHeight + rn * rowHeight; }
};

// The page's dates and hour marks, with the lines between its days.
void printChartHeader(PrinterSurface& surface, const ScheduleChartModel& chart, const ChartPages& p)
{
    for (int d = 0; d < p.dn; ++d) {
        const double x = p.captionWidth + d * p.dayWidth;
        const zam::DateTime day(double(chart.firstDay() + p.d0 + d));
        surface.setFontBold(true);
        surface.setCurrentX(x + kCellPad);
        surface.setCurrentY(p.top);
        surface.Print(elidedText(surface, zam::Regional::shortDate(day), p.dayWidth - 2 * kCellPad));
        surface.setFontBold(false);
        for (int h = 0; h < 24; h += 6) {
            surface.setCurrentX(x + h * p.dayWidth / 24 + 30);
            surface.setCurrentY(p.top + p.lh);
            surface.Print(chart.hourLabel(h));
        }
        surface.Line(x, p.top, x, p.bottom());
    }
    surface.Line(p.right(), p.top, p.right(), p.bottom());
    surface.Line(0, p.top + p.headerHeight, p.right(), p.top + p.headerHeight);
}

// A row's bars on the page's days, top at y.
void printChartBars(PrinterSurface& surface, const ScheduleChartModel& chart, const ChartPages& p, const ChartRow& row,
                    double y)
{
    for (const ChartBar* drawn : ScheduleChartModel::paintOrder(row)) {
        const ChartBar& bar = *drawn;
        const QColor colour = colourOf(chart.colourOf(bar.style));
        for (const DaySegment& seg : chart.segments(bar)) {
            const qint64 d = seg.day - chart.firstDay() - p.d0;
            if (d < 0 || d >= p.dn) continue;
            const double x0 = p.captionWidth + d * p.dayWidth + seg.fromMinute * p.dayWidth / 1440;
            const double x1 = p.captionWidth + d * p.dayWidth + seg.toMinute * p.dayWidth / 1440;
            if (x1 <= x0) {
                surface.Line(x0, y + 30, x0, y + p.rowHeight - 30);
                continue;
            }
            surface.FillBox(x0, y + 40, x1, y + p.rowHeight - 40, colour);
            // The bar's program letter, as the screen writes it on the bar.
            if (!bar.text.isEmpty()) barText(surface, bar.text, x0, x1, y, p.rowHeight);
        }
    }
}

// The page's rows: each caption, its rule and its bars.
void printChartRows(PrinterSurface& surface, const ScheduleChartModel& chart, const ChartPages& p)
{
    for (int r = 0; r < p.rn; ++r) {
        const ChartRow& row = chart.rows()[size_t(p.r0) + size_t(r)];
        const double y = p.top + p.headerHeight + r * p.rowHeight;
        surface.setFontBold(row.emphasis);
        surface.setCurrentX(kCellPad);
        surface.setCurrentY(y + (p.rowHeight - p.lh) / 2);
        surface.Print(elidedText(surface, row.caption, p.captionWidth - 2 * kCellPad));
        surface.setFontBold(false);
        surface.Line(0, y + p.rowHeight, p.right(), y + p.rowHeight);
        printChartBars(surface, chart, p, row, y);
    }
}

// The title centred in bold on the page's first line.
void printChartTitle(PrinterSurface& surface, const QString& title)
{
    surface.setFontBold(true);
    const QString shown = elidedText(surface, title, surface.ScaleWidth());
    surface.setCurrentX(std::max(0.0, (surface.ScaleWidth() - surface.TextWidth(shown)) / 2));
    surface.setCurrentY(0);
    surface.Print(shown);
    surface.setFontBold(false);
}

} // namespace

void printChart(PrinterSurface& surface, const ScheduleChartModel& chart, const QString& title)
{
    const int days = chart.dayCount();
    const int rows = int(chart.rows().size());
    if (days == 0 || rows == 0) return;
    ChartPages p(surface, chart, !title.isEmpty());
    bool first = true;
    for (p.d0 = 0; p.d0 < days; p.d0 += p.daysPerPage) {
        p.dn = std::min(p.daysPerPage, days - p.d0);
        for (p.r0 = 0; p.r0 < rows; p.r0 += p.rowsPerPage) {
            p.rn = std::min(p.rowsPerPage, rows - p.r0);
            if (!first) surface.NewPage();
            first = false;
            if (!title.isEmpty()) printChartTitle(surface, title);
            printChartHeader(surface, chart, p);
            printChartRows(surface, chart, p);
        }
    }
    surface.EndDoc();
}

QString resultsTitle(const TextProvider& texts)
{
    return withoutAccelerator(texts.text(192));
}

void printResults(PrinterSurface& surface, const ScheduleChartModel& chart, const zam::ViolationRows& rows,
                  const TextProvider& texts)
{
    printChart(surface, chart, resultsTitle(texts));
    ViolationListPrinter(surface, texts).PrintViolationList(rows);
}

} // namespace zamo::verification
