#pragma once

// What the Analysis chart shows for a plot: the two series (days before today, today on), a short
// date under each bar, the axis titles, the title line with the period's total; and where the
// screen's parts go in its frame.

#include "AnalysisData.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <vector>

namespace zamo {

class TextProvider;

namespace analysis {

struct AnalysisChart {
    QStringList dayLabels;
    std::vector<double> pastSeries;
    std::vector<double> predictedSeries;
    QString pastName;      // text 621
    QString predictedName; // text 622
    QString categoryTitle; // text 623
    QString valueTitle;
    QString titleLine;
    double total = 0.0;
};

// The chart of a plot. The evaluation and unit are those the values were plotted as.
AnalysisChart buildAnalysisChart(const DayValues& values, const TextProvider& texts);

// The caption over the chart: the site entry and the controller entry as the lists show them.
QString plotCaption(const QString& siteText, const QString& controllerText);

// The screen's parts in twips inside its frame of width W and height H.
struct AnalysisGeometry {
    QRect chart;
    QRect tools;
    QRect title;
};
// The labels frame under the tools is not built; its height still places the chart's foot and the
// tools frame (1575 twips).
AnalysisGeometry analysisLayout(int width, int height);

// The frame of the screen inside the main window: under the toolbar, above the status bar.
QRect analysisFrame(int innerWidth, int innerHeight, int toolbarHeight, int statusBarHeight);

} // namespace analysis
} // namespace zamo
