#include "AnalysisPrint.h"

#include "core/TextProvider.h"
#include "reports/PrinterSurface.h"
#include "reports/TextFit.h"

#include <cmath>

namespace zamo::analysis {

namespace {
constexpr double kFrameWidth = 6000; // the framed block, centred
constexpr double kMargin = 1440;     // one inch each side of the picture
constexpr double kTop = 720;
constexpr double kGap = 240;
} // namespace

AnalysisPrintLayout analysisPrintLayout(double width, double height, double lineHeight)
{
    AnalysisPrintLayout l;
    const double T = std::trunc(lineHeight);
    l.frameLeft = std::trunc((width - kFrameWidth) / 2);
    l.frameHeight = (T + kGap) * 7 + kGap;
    l.frameTop = height - l.frameHeight - kTop;
    l.picture = QRectF(kMargin, kTop, width - 2 * kMargin, l.frameTop - 4 * kGap);
    l.frame = QRectF(l.frameLeft, l.frameTop, kFrameWidth, l.frameHeight);
    l.textX = l.frameLeft + kGap;
    // Four blank steps under the frame's top, then one line and a step between the texts.
    for (int i = 0; i < 4; ++i) l.textY[i] = l.frameTop + 4 * kGap + i * (T + kGap);
    return l;
}

void PrintAnalysis(PrinterSurface& surface, const TextProvider& texts, const AnalysisPrintText& text,
                   const std::function<void(PrinterSurface&, const QRectF&)>& paintChart)
{
    const AnalysisPrintLayout l =
        analysisPrintLayout(surface.ScaleWidth(), surface.ScaleHeight(), surface.TextHeight(QStringLiteral("T")));
    const QString title = texts.text(637);
    surface.setCurrentX(std::trunc((surface.ScaleWidth() - surface.TextWidth(title)) / 2));
    surface.setCurrentY(0);
    surface.Print(title);
    if (paintChart) paintChart(surface, l.picture);
    surface.Box(l.frame.left(), l.frame.top(), l.frame.right(), l.frame.bottom());
    const QString lines[4] = {
        texts.text(324) + QLatin1Char(' ') + text.startDate, texts.text(325) + QLatin1Char(' ') + text.endDate,
        texts.text(639) + QLatin1Char(' ') + text.site, texts.text(640) + QLatin1Char(' ') + text.controller};
    // Each line stays inside the frame: a long site or controller name is cut at its right side.
    const double room = l.frame.right() - kGap - l.textX;
    for (int i = 0; i < 4; ++i) {
        surface.setCurrentX(l.textX);
        surface.setCurrentY(l.textY[i]);
        surface.Print(elidedText(surface, lines[i], room));
    }
    surface.EndDoc();
}

} // namespace zamo::analysis
