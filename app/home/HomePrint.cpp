#include "HomePrint.h"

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
    Pages(PrinterSurface& surface, const HomePrintContext& context, int total)
        : m_surface(surface), m_texts(context.texts), m_total(total)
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
    QString footer() const
    {
        return m_texts.text(179) + QLatin1Char(' ') + QString::number(m_page) + QLatin1Char(' ') + m_texts.text(682) +
               QLatin1Char(' ') + QString::number(m_total);
    }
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
    int m_page = 1;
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
        throw zam::ZamError(e.number(), e.source(), prefix + e.description());
    }
}

} // namespace

void PrintHomeList(PrinterSurface& surface, const HomePrintContext& context)
{
    reraising(QStringLiteral("Print List: "), [&] {
        printWithPageTotal(surface, [&](PrinterSurface& out, int total) {
            const auto& texts = context.texts;
            Pages pages(out, context, total);
            pages.line(texts.text(634) + zam::Regional::shortDate(context.today));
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
                    if (c->LocationID() != site->sitEID() || c->ControllerType() == zam::eNoController) continue;
                    if (pages.counter >= pages.L - 3) pages.breakPage();
                    pages.at(third * 2, numbered(c->LocalID(), c->ControllerName()));
                    ++pages.counter;
                }
            }
            pages.end();
        });
    });
}

void PrintHomeInformation(PrinterSurface& surface, const HomePrintContext& context)
{
    reraising(QStringLiteral("PrintHomeInformation: "), [&] {
        printWithPageTotal(surface, [&](PrinterSurface& out, int total) {
            const auto& texts = context.texts;
            const auto& system = context.system;
            const auto controllers = system.Controllers();
            const qint32 C = controllers->count();
            const qint32 S = system.Sites()->count();
            qint32 stations = 0;
            for (const auto& c : *controllers)
                stations += c->NumberOfStations();
            const QString gap = QStringLiteral("  ");

            Pages pages(out, context, total);
            pages.line(texts.text(634) + zam::Regional::shortDate(context.today));
            pages.line(QStringLiteral(" "));
            pages.line(texts.text(683) + gap + system.SystemName());
            // Every site is served by one site interface, which the controllers' collection holds as
            // the site's entry of model 0: C counts those entries with the controllers.
            pages.line(texts.text(668) + gap + QString::number(S));
            pages.line(texts.text(1280) + gap + QString::number(S));
            pages.line(texts.text(669) + gap + QString::number(C));
            pages.line(texts.text(670) + gap + QString::number(stations));
            pages.counter = 7;
            auto breakPage = [&] {
                pages.fill();
                pages.breakPage();
            };
            for (const auto& site : *system.Sites()) {
                if (pages.counter >= pages.L - 8) breakPage();
                pages.line();
                pages.line();
                QString connection = GetCommTypeName(texts, site->CommType());
                if (site->CommType() == zam::eModemComm)
                    connection += QStringLiteral("  (") + site->PhoneNumber() + QLatin1Char(')');
                pages.indented(1, texts.text(639) + gap + site->SiteName());
                pages.indented(1, texts.text(686) + gap + FormatID2(site->LocalID()));
                pages.indented(1, texts.text(687) + gap + connection);
                // The block counts its closing count line now, on the page where it starts.
                pages.counter += 6;
                bool brokeInside = false;
                qint32 k = 0;
                for (const auto& c : *controllers) {
                    if (c->LocationID() != site->sitEID()) continue;
                    ++k;
                    if (c->ControllerType() == zam::eNoController) continue;
                    if (pages.counter >= pages.L - 7) {
                        breakPage();
                        brokeInside = true;
                    }
                    pages.line();
                    pages.indented(2, texts.text(640) + gap + c->ControllerName());
                    pages.indented(2, texts.text(688) + gap + FormatID2(c->LocalID()));
                    pages.indented(2, texts.text(525) + gap + GetControllerTypeName(c->ControllerType()));
                    pages.indented(2, texts.text(128) + gap + QString::number(c->NumberOfStations()));
                    pages.counter += 5;
                }
                pages.indented(1, texts.text(461) + gap + QString::number(k));
                // When the controllers ran onto a new page, the count line lands there and is counted
                // there too; otherwise that page would hold one line more than counted and its footer
                // would spill onto a page of its own.
                if (brokeInside) ++pages.counter;
            }
            pages.end();
        });
    });
}

void PrintHomeSelection(PrinterSurface& surface, const HomePrintContext& context, bool systemTree,
                        bool systemInformation)
{
    if (systemTree) PrintHomeList(surface, context);
    if (systemInformation) PrintHomeInformation(surface, context);
}

} // namespace zamo::home
