// The list window's printout.
#include "PrintMgr.h"

#include "PrinterSurface.h"

#include "core/AppServices.h"

#include "zamplatform/Numeric.h"
#include "zamplatform/ZamError.h"

namespace zamo::PrintMgr {

namespace {

// The alarm list is recognised by its English caption, and its description column by its English
// header: in other languages the alarm list prints in equal columns.
const QString kAlarmCaption = QStringLiteral("Alarm Information");
const QString kDescriptionHeader = QStringLiteral("Description");
// The average character width the cut takes, in twips.
constexpr int kAverageCharWidth = 120;
// The sub-item of the alarm list's description.
constexpr int kDescriptionSubItem = 4;
constexpr int kDivisionByZero = 11;

// The first n characters of a text, never splitting a character made of two UTF-16 units.
QString firstChars(const QString& text, int n)
{
    if (n <= 0) return QString();
    if (n < text.size() && text.at(n - 1).isHighSurrogate()) --n;
    return text.left(n);
}

// A text wider than its column: cut to the characters the column holds at the average width, with
// a mark when the cell is a sub-item.
QString fitted(const PrinterSurface& surface, const QString& text, int limit, bool mark)
{
    if (surface.TextWidth(text) <= limit) return text;
    QString cut = firstChars(text, limit / kAverageCharWidth);
    if (mark) cut += QStringLiteral("...");
    return cut;
}

// Starts a new page when a row's line would cross the page's foot, so the whole row goes there.
void keepRowOnPage(PrinterSurface& surface)
{
    if (surface.CurrentY() > 0.0 && surface.CurrentY() + surface.TextHeight() > surface.ScaleHeight())
        surface.NewPage();
}

void printCell(PrinterSurface& surface, double x, double y, const QString& text)
{
    surface.setCurrentX(x);
    surface.setCurrentY(y);
    surface.Print(text);
    surface.setCurrentY(y);
}

void printList(PrinterSurface& surface, const DisplayListSnapshot& list)
{
    const qint64 pageWidth = zam::roundHalfEven(surface.ScaleWidth());
    const bool alarmLayout = list.caption == kAlarmCaption;
    const int n = int(list.headers.size());

    // Title, centred on its width in the regular weight.
    const qint64 titleWidth = zam::roundHalfEven(surface.TextWidth(list.caption));
    surface.setCurrentX(double(pageWidth / 2 - titleWidth / 2));
    surface.setFontBold(true);
    surface.Print(list.caption);
    surface.setFontBold(false);
    surface.Print();
    surface.Print();

    const int columns = alarmLayout ? n + 1 : n;
    if (columns == 0)
        zam::raise(kDivisionByZero, QStringLiteral("PrintDisplayList"), QStringLiteral("Division by zero"));
    const int w = zam::toInt16(pageWidth / columns, QStringLiteral("PrintDisplayList"));

    keepRowOnPage(surface);
    double y = surface.CurrentY();
    for (int c = 0; c < n; ++c) {
        const QString& header = list.headers.at(c);
        const int limit = alarmLayout && header == kDescriptionHeader ? 2 * w : w;
        printCell(surface, double(c) * w, y, fitted(surface, header, limit, false));
    }
    surface.Print();

    for (const QStringList& row : list.rows) {
        keepRowOnPage(surface);
        y = surface.CurrentY();
        for (int k = 0; k < row.size(); ++k) {
            const int limit = alarmLayout && k == kDescriptionSubItem ? 2 * w : w;
            printCell(surface, double(k) * w, y, fitted(surface, row.at(k), limit, k > 0));
        }
        surface.Print();
    }
    surface.EndDoc();
}

} // namespace

void PrintDisplayList(PrinterSurface& surface, const DisplayListSnapshot& list)
{
    try {
        printList(surface, list);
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
    // The list window's status texts are fixed, the same in every language.
    std::function<void()> run = printoutRun(
        app, [list](PrinterSurface& s) { PrintDisplayList(s, list); }, list.caption);
    if (!run) return;
    runInStatusWindow(app, StatusWindowJob{StatusJob::PrintList, QStringLiteral("Print"), QStringLiteral("Printing..."),
                                           std::move(run)});
}

} // namespace zamo::PrintMgr
