// The list window's printout.
#include "PrintMgr.h"

#include "PagedPrintout.h"
#include "PrinterSurface.h"
#include "TextFit.h"

#include "core/AppServices.h"
#include "ui/Guard.h"

#include "zamplatform/Numeric.h"
#include "zamplatform/ZamError.h"

#include <algorithm>
#include <vector>

namespace zamo::PrintMgr {

namespace {

// Room kept free between a column's text and the next column.
constexpr double kColumnGap = 150;
// A cell wraps onto at most this many lines; a longer text ends cut.
constexpr int kCellLines = 6;
constexpr int kDivisionByZero = 11;

// What a column's texts ask of its width: the widest whole text, and the widest word (below which
// a text can only be broken inside a word).
struct ColumnNeed {
    double whole = 0;
    double word = 0;
};

std::vector<ColumnNeed> columnNeeds(const PrinterSurface& surface, const DisplayListSnapshot& list, int columns)
{
    std::vector<ColumnNeed> needs(static_cast<std::size_t>(columns));
    auto take = [&](int c, const QString& text) {
        ColumnNeed& need = needs[std::size_t(c)];
        need.whole = std::max(need.whole, surface.TextWidth(text));
        for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            need.word = std::max(need.word, surface.TextWidth(word));
    };
    for (int c = 0; c < columns; ++c) take(c, list.headers.value(c));
    for (const QStringList& row : list.rows)
        for (int c = 0; c < columns && c < row.size(); ++c) take(c, row.at(c));
    return needs;
}

// The columns' widths across the page. When every text fits on one line the spare room is shared
// out equally. Otherwise the columns whose texts fit an equal share keep just their width, and the
// others share what is left in proportion to their texts, none below its widest word, so that a long
// text wraps in its own column instead of running into the next; only words wider than the page
// holds side by side make every column narrower.
std::vector<double> columnWidths(const std::vector<ColumnNeed>& needs, double page)
{
    const std::size_t n = needs.size();
    std::vector<double> natural(n), least(n), widths(n, 0.0);
    double total = 0;
    for (std::size_t c = 0; c < n; ++c) {
        natural[c] = needs[c].whole + kColumnGap;
        least[c] = std::min(natural[c], needs[c].word + kColumnGap);
        total += natural[c];
    }
    if (total <= page) {
        for (std::size_t c = 0; c < n; ++c) widths[c] = natural[c] + (page - total) / double(n);
        return widths;
    }
    std::vector<bool> fixed(n, false);
    double room = page;
    auto fix = [&](std::size_t c, double width) {
        widths[c] = width;
        fixed[c] = true;
        room -= width;
    };
    for (bool more = true; more;) {
        more = false;
        const auto open = std::count(fixed.begin(), fixed.end(), false);
        const double share = open > 0 ? room / double(open) : 0.0;
        for (std::size_t c = 0; c < n; ++c)
            if (!fixed[c] && natural[c] <= share) fix(c, natural[c]), more = true;
    }
    for (bool more = true; more;) {
        more = false;
        double wanted = 0;
        for (std::size_t c = 0; c < n; ++c)
            if (!fixed[c]) wanted += natural[c];
        for (std::size_t c = 0; c < n; ++c)
            if (!fixed[c] && room * natural[c] / wanted < least[c]) fix(c, least[c]), more = true;
        if (!more)
            for (std::size_t c = 0; c < n; ++c)
                if (!fixed[c]) widths[c] = room * natural[c] / wanted;
    }
    total = 0;
    for (const double w : widths) total += w;
    if (total > page)
        for (double& w : widths) w *= page / total;
    return widths;
}

void printCell(PrinterSurface& surface, double x, double y, const QString& text)
{
    surface.setCurrentX(x);
    surface.setCurrentY(y);
    surface.Print(text);
}

// One row: each cell wrapped in its column, the row as tall as its tallest cell. A row that would
// cross the page's foot starts the next page, under the column headers again.
class ListTable {
public:
    ListTable(PrinterSurface& surface, const DisplayListSnapshot& list, int columns)
        : m_surface(surface), m_headers(list.headers)
    {
        const std::vector<double> widths =
            columnWidths(columnNeeds(surface, list, columns), double(zam::roundHalfEven(surface.ScaleWidth())));
        double x = 0;
        for (const double w : widths) {
            m_left.push_back(x);
            m_room.push_back(std::max(0.0, w - kColumnGap));
            x += w;
        }
    }

    // The column headers, each broken only between its words, in a smaller font where a word is
    // wider than its column.
    void headerRow() { row(m_headers, false, true); }
    void row(const QStringList& cells, bool headersOnANewPage = true, bool headers = false)
    {
        std::vector<QStringList> wrapped;
        std::vector<double> fontSizes(m_left.size(), m_surface.FontSize());
        qsizetype lines = 1;
        for (std::size_t c = 0; c < m_left.size(); ++c) {
            const QString text = cells.value(qsizetype(c));
            if (headers) {
                FittedHeading heading = fittedHeading(m_surface, text, m_room[c]);
                wrapped.push_back(std::move(heading.lines));
                fontSizes[c] = heading.fontSize;
            } else {
                wrapped.push_back(wrappedText(m_surface, text, m_room[c], kCellLines));
            }
            lines = std::max(lines, wrapped.back().size());
        }
        const double height = m_surface.TextHeight();
        if (m_surface.CurrentY() > 0.0 && m_surface.CurrentY() + double(lines) * height > m_surface.ScaleHeight()) {
            m_surface.NewPage();
            if (headersOnANewPage) headerRow();
        }
        const double y = m_surface.CurrentY();
        const double fontSize = m_surface.FontSize();
        for (std::size_t c = 0; c < wrapped.size(); ++c) {
            m_surface.setFontSize(fontSizes[c]);
            for (qsizetype i = 0; i < wrapped[c].size(); ++i)
                if (!wrapped[c][i].isEmpty()) printCell(m_surface, m_left[c], y + double(i) * height, wrapped[c][i]);
        }
        m_surface.setFontSize(fontSize);
        m_surface.setCurrentX(0);
        m_surface.setCurrentY(y + double(lines) * height);
    }

private:
    PrinterSurface& m_surface;
    QStringList m_headers;
    std::vector<double> m_left;
    std::vector<double> m_room;
};

void printList(PrinterSurface& surface, const DisplayListSnapshot& list)
{
    const qint64 pageWidth = zam::roundHalfEven(surface.ScaleWidth());
    // Title, centred on its width in the regular weight.
    const QString title = elidedText(surface, list.caption, double(pageWidth));
    const qint64 titleWidth = zam::roundHalfEven(surface.TextWidth(title));
    const qint64 titleLeft = pageWidth / 2 - titleWidth / 2; // whole twips, as the printer placed it
    surface.setCurrentX(double(titleLeft));
    surface.setFontBold(true);
    surface.Print(title);
    surface.setFontBold(false);
    surface.Print();
    surface.Print();

    int columns = int(list.headers.size());
    for (const QStringList& row : list.rows) columns = std::max(columns, int(row.size()));
    if (columns == 0)
        zam::raise(kDivisionByZero, QStringLiteral("PrintDisplayList"), QStringLiteral("Division by zero"));
    ListTable table(surface, list, columns);
    table.headerRow();
    for (const QStringList& row : list.rows) table.row(row);
    surface.EndDoc();
}

} // namespace

void PrintDisplayList(PrinterSurface& surface, const DisplayListSnapshot& list)
{
    try {
        // Its pages counted first, so that the progress of a long list shows how far it is.
        printWithPageTotal(surface, [&list](PrinterSurface& out, int) { printList(out, list); });
    } catch (const zam::ZamError& e) {
        throw e.prefixed(QStringLiteral("Print List: "));
    }
}

void ShowPrintListStatus(AppServices& app, const DisplayListSnapshot& list, bool preview)
{
    PrintServices& print = services(app);
    const bool wasPreviewing = print.previewing;
    print.previewing = preview;
    struct Restore {
        PrintServices& print;
        bool previewing;
        ~Restore() { print.previewing = previewing; }
    } restore{print, wasPreviewing};
    // Long work under the progress window, as the screens' printouts: a list of a whole network runs
    // to thousands of pages. The window's title is the list window's fixed one, the same in every
    // language; a failure of the printout itself shows as the status window showed it.
    const PrintJob job = [list](PrinterSurface& s) { PrintDisplayList(s, list); };
    ui::guarded(*app.boxes, ui::BoxShape::ErrorInProcedure, QStringLiteral("Form_Activate of Form frmStatusWindow"),
                [&] { runOnCurrentTarget(app, job, list.caption, QStringLiteral("Print")); });
}

} // namespace zamo::PrintMgr
