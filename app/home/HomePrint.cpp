#include "HomePrint.h"

#include "HomeContent.h"

#include "core/GlobalValues.h"
#include "core/TextProvider.h"
#include "reports/PagedPrintout.h"
#include "reports/TextFit.h"

#include "zamcore/Controllers.h"
#include "zamcore/cController.h"
#include "zamcore/cSite.h"
#include "zamcore/cSystem.h"
#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace zamo::home {

using GlobalValues::FormatID2;
using GlobalValues::GetCommTypeName;
using GlobalValues::GetControllerTypeName;

namespace {

// Whole twips, half to even as the printer's values were rounded.
int whole(double v)
{
    return static_cast<int>(std::nearbyint(v));
}

// The page as both printouts measure it, and their running values.
class Pages {
public:
    // first: the number of the document's first page within the printout; total: the printout's pages.
    Pages(PrinterSurface& surface, const HomePrintContext& context, int first, int total)
        : m_surface(surface), m_texts(context.texts), m_page(first), m_total(total)
    {
        W = whole(surface.ScaleWidth());
        const int height = whole(surface.ScaleHeight());
        const int lineHeight = std::max(1, whole(surface.TextHeight(QStringLiteral("T"))));
        L = (height - whole(surface.ScaleTop())) / lineHeight;
        // Fewer lines than a page's header and footer need: nothing sensible can be laid out.
        if (L <= 8) zam::raiseRuntime(zam::errOverflow, QStringLiteral("HomeMgr"));
    }

    // Each line ends at the page's right edge: a longer text is cut there with an ellipsis.
    void line(const QString& text = QString()) { at(0, text); }
    void indented(int tabs, const QString& text) { at(tabs * kTabTwips, text); }
    void at(double x, const QString& text)
    {
        m_surface.setCurrentX(x);
        m_surface.Print(elidedText(m_surface, text, W - x));
    }
    void fill()
    {
        while (counter <= L - 3) {
            line(QStringLiteral(" "));
            ++counter;
        }
    }
    QString footer() const { return pageNumberText(m_texts.text(179), m_texts.text(682), m_page, m_total); }
    void breakPage()
    {
        counter = 0;
        line(QStringLiteral(" "));
        line(footer());
        m_surface.NewPage();
        ++m_page;
    }
    void end()
    {
        fill();
        line(QStringLiteral("  "));
        line(footer());
        m_surface.EndDoc();
    }

    int W = 0;
    int L = 0;
    int counter = 0;

private:
    PrinterSurface& m_surface;
    const TextProvider& m_texts;
    int m_page;
    int m_total;
};

QString numbered(qint32 localID, const QString& name)
{
    return QStringLiteral("(") + FormatID2(localID) + QStringLiteral(") ") + name;
}

template <typename Fn>
void reraising(const QString& prefix, Fn&& fn)
{
    try {
        fn();
    } catch (const zam::ZamError& e) {
        throw e.prefixed(prefix);
    }
}

const QString kGap = QStringLiteral("  ");

// The date line that heads both printouts: the label, a blank and today.
QString dateLine(const HomePrintContext& context)
{
    return context.texts.text(634).trimmed() + QLatin1Char(' ') + zam::Regional::shortDate(context.today);
}

// The information's head: the date, the system's name and its counts, as the Home screen counts them.
void printSystemTotals(Pages& pages, const HomePrintContext& context)
{
    const auto& texts = context.texts;
    const auto& system = context.system;
    const HomeCounts counts = homeCounts(system);
    const qint32 S = system.Sites()->count();
    pages.line(dateLine(context));
    pages.line(QStringLiteral(" "));
    pages.line(texts.text(683).trimmed() + kGap + system.SystemName());
    // Every site is served by one site interface.
    pages.line(texts.text(668).trimmed() + kGap + QString::number(S));
    pages.line(texts.text(1280).trimmed() + kGap + QString::number(S));
    pages.line(texts.text(669).trimmed() + kGap + QString::number(counts.controllers));
    pages.line(texts.text(670).trimmed() + kGap + QString::number(counts.stations));
    pages.counter = 7;
}

// A site's block: its name, ID and connection, each of its controllers, and their count.
void printSiteBlock(Pages& pages, const HomePrintContext& context, zam::cSite& site)
{
    const auto& texts = context.texts;
    const auto breakPage = [&] {
        pages.fill();
        pages.breakPage();
    };
    if (pages.counter >= pages.L - 8) breakPage();
    pages.line();
    pages.line();
    QString connection = GetCommTypeName(texts, site.CommType());
    if (site.CommType() == zam::eModemComm) connection += QStringLiteral("  (") + site.PhoneNumber() + QLatin1Char(')');
    pages.indented(1, texts.text(639) + kGap + site.SiteName());
    pages.indented(1, texts.text(686) + kGap + FormatID2(site.LocalID()));
    pages.indented(1, texts.text(687) + kGap + connection);
    // The block counts its closing count line now, on the page where it starts.
    pages.counter += 6;
    bool brokeInside = false;
    for (const auto& c : *context.system.Controllers()) {
        if (c->LocationID() != site.sitEID() || !isShownController(*c)) continue;
        if (pages.counter >= pages.L - 7) {
            breakPage();
            brokeInside = true;
        }
        pages.line();
        pages.indented(2, texts.text(640) + kGap + c->ControllerName());
        pages.indented(2, texts.text(688) + kGap + FormatID2(c->LocalID()));
        pages.indented(2, texts.text(525) + kGap + GetControllerTypeName(c->ControllerType()));
        pages.indented(2, texts.text(128) + kGap + QString::number(c->NumberOfStations()));
        pages.counter += 5;
    }
    pages.indented(1, texts.text(461) + kGap + QString::number(homeCounts(context.system, site.sitEID()).controllers));
    // When the controllers ran onto a new page, the count line lands there and is counted
    // there too; otherwise that page would hold one line more than counted and its footer
    // would spill onto a page of its own.
    if (brokeInside) ++pages.counter;
}

// The system tree listing laid out on its pages, the first numbered `first` of `total`.
void listLayout(PrinterSurface& out, const HomePrintContext& context, int first, int total)
{
    Pages pages(out, context, first, total);
    pages.line(dateLine(context));
    pages.line(QStringLiteral(" "));
    pages.line(context.system.SystemName());
    pages.counter = 3;
    const auto controllers = context.system.Controllers();
    const int third = pages.W / 3;
    for (const auto& site : *context.system.Sites()) {
        if (pages.counter >= pages.L - 3) pages.breakPage();
        pages.at(third, numbered(site->LocalID(), site->SiteName()));
        ++pages.counter;
        for (const auto& c : *controllers) {
            if (c->LocationID() != site->sitEID() || !isShownController(*c)) continue;
            if (pages.counter >= pages.L - 3) pages.breakPage();
            pages.at(third * 2, numbered(c->LocalID(), c->ControllerName()));
            ++pages.counter;
        }
    }
    pages.end();
}

// The information pages laid out, the first numbered `first` of `total`.
void informationLayout(PrinterSurface& out, const HomePrintContext& context, int first, int total)
{
    Pages pages(out, context, first, total);
    printSystemTotals(pages, context);
    for (const auto& site : *context.system.Sites()) printSiteBlock(pages, context, *site);
    pages.end();
}

using HomeLayout = void (*)(PrinterSurface&, const HomePrintContext&, int, int);

// One of the two printouts and what its errors are prefixed with.
struct HomeDocument {
    HomeLayout layout;
    const char* errorPrefix;
};
constexpr HomeDocument kList{listLayout, "Print List: "};
constexpr HomeDocument kInformation{informationLayout, "PrintHomeInformation: "};

// The documents printed one after the other as one printout: their pages are numbered through, each
// footer saying its page among all of them.
void printDocuments(PrinterSurface& surface, const HomePrintContext& context,
                    std::initializer_list<HomeDocument> documents)
{
    std::vector<int> pages;
    for (const HomeDocument& d : documents)
        reraising(QLatin1String(d.errorPrefix), [&] {
            pages.push_back(countPages(surface, [&](PrinterSurface& out, int) { d.layout(out, context, 1, 0); }));
        });
    int total = 0;
    for (const int n : pages) total += n;
    int first = 1;
    std::size_t k = 0;
    for (const HomeDocument& d : documents) {
        reraising(QLatin1String(d.errorPrefix), [&] { d.layout(surface, context, first, total); });
        first += pages[k++];
    }
}

} // namespace

void PrintHomeList(PrinterSurface& surface, const HomePrintContext& context)
{
    printDocuments(surface, context, {kList});
}

void PrintHomeInformation(PrinterSurface& surface, const HomePrintContext& context)
{
    printDocuments(surface, context, {kInformation});
}

void PrintHomeSelection(PrinterSurface& surface, const HomePrintContext& context, bool systemTree,
                        bool systemInformation)
{
    if (systemTree && systemInformation)
        printDocuments(surface, context, {kList, kInformation});
    else if (systemTree)
        printDocuments(surface, context, {kList});
    else if (systemInformation)
        printDocuments(surface, context, {kInformation});
}

} // namespace zamo::home
