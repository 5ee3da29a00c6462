#include "PagedPrintout.h"

#include "zamcore/WorkProgress.h"

namespace zamo {

namespace {

// A surface with another surface's page and text metrics that draws nothing and counts the pages:
// a page break (asked for, or the paper advance of a line below the foot) starts the next one.
class PageCounter : public PrinterSurface {
public:
    explicit PageCounter(const PrinterSurface& page) : PrinterSurface(page.FontName()), m_page(page)
    {
        setStyle(page.style());
        // The count is watched as the printout is: each page counted shows, and a stop ends it.
        setProgress(page.progress());
    }
    double ScaleWidth() const override { return m_page.ScaleWidth(); }
    double ScaleHeight() const override { return m_page.ScaleHeight(); }
    // Measured in this surface's current font, on the real device.
    double TextWidth(const QString& text) const override { return m_page.textWidthIn(style(), text); }
    double TextHeight(const QString& text) const override { return m_page.textHeightIn(style(), text); }
    int pages = 1;

protected:
    void drawText(double, double, const QString&) override {}
    void drawLine(double, double, double, double) override {}
    void drawBox(double, double, double, double, bool, const QColor&) override {}
    void drawImage(const QImage&, const QRectF&) override {}
    void drawPicture(const QPicture&, const QRectF&) override {}
    void pageBreak() override { ++pages; }
    void documentEnd() override {}
    void documentAbort() override {}

private:
    const PrinterSurface& m_page;
};

} // namespace

QString pageNumberText(const QString& pageWord, const QString& ofWord, int page, int total)
{
    return pageWord + QLatin1Char(' ') + QString::number(page) + QLatin1Char(' ') + ofWord + QLatin1Char(' ') +
           QString::number(total);
}

int countPages(const PrinterSurface& surface, const PagedLayout& layout)
{
    zam::WorkProgress* progress = surface.progress();
    if (progress) progress->setStage(PrinterSurface::kCountingStage, 0);
    PageCounter counter(surface);
    layout(counter, 0);
    return counter.pages;
}

void printWithPageTotal(PrinterSurface& surface, const PagedLayout& layout)
{
    const int total = countPages(surface, layout);
    // The pages are laid out now, the meter showing how far, the surface's earlier documents counted.
    if (zam::WorkProgress* progress = surface.progress()) {
        progress->setStage(PrinterSurface::kPagesStage, surface.pagesLaidOut() + total);
        progress->setDone(surface.pagesLaidOut());
    }
    layout(surface, total);
}

} // namespace zamo
