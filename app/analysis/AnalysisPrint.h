#pragma once

// The one-page printout of the Analysis screen: the title, the chart's picture and a framed block
// with the period and the site and controller shown.

#include <QRectF>
#include <QString>
#include <functional>

namespace zamo {

class PrinterSurface;
class TextProvider;

namespace analysis {

// The page's geometry in twips for a page W × H whose line is T high.
struct AnalysisPrintLayout {
    double frameLeft = 0;   // g
    double frameHeight = 0; // F
    double frameTop = 0;    // e
    QRectF picture;
    QRectF frame;
    double textX = 0;
    double textY[4] = {0, 0, 0, 0};
};
AnalysisPrintLayout analysisPrintLayout(double width, double height, double lineHeight);

// What the block says: the pickers' dates as shown and the lists' texts.
struct AnalysisPrintText {
    QString startDate;
    QString endDate;
    QString site;
    QString controller;
};

// Prints the page and ends the document; paintChart draws the chart scaled into the rectangle.
void PrintAnalysis(PrinterSurface& surface, const TextProvider& texts, const AnalysisPrintText& text,
                   const std::function<void(PrinterSurface&, const QRectF&)>& paintChart);

} // namespace analysis
} // namespace zamo
