#pragma once

// What the Analysis chart shows for a plot: the two series (days before today, today on), a short
// date under each bar, the axis titles, the title line with the period's total; and where the
// screen's parts go in its frame.

#include "AnalysisData.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>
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

// The angle of the day labels under the bars: level (0) while each label, with the chart's padding
// around it, fits in its day's share of the plot's width, on its side (-90) otherwise. A level label may stand out of
// the plot by half its width, which narrows the plot: labels on their side turn level again only
// with a further label's width to spare, so a resize near the limit does not flip them back and forth.
int dayLabelAngle(double widestLabel, qsizetype days, double plotWidth, int currentAngle);

// The caption over the chart: the site entry and the controller entry as the lists show them.
QString plotCaption(const QString& siteText, const QString& controllerText);

// An axis title in the lines it is shown in: whole on one line while `advance` (the width of a text
// in the title's font) says it fits in `room`; otherwise broken at the blank that leaves the shorter
// longest line (the unit in brackets goes to the second line). A title without a blank stays whole.
QStringList axisTitleLines(const QString& title, double room, const std::function<double(const QString&)>& advance);

// The box a plot that failed ends in: its text, with the error's own words, and its title.
struct PlotErrorBox {
    QString text;
    QString title;
};
PlotErrorBox plotErrorBox(const TextProvider& texts, const QString& description);

// The screen's parts in twips inside its frame of width W and height H.
struct AnalysisGeometry {
    QRect chart;
    QRect tools;
    QRect title;
};
// The tools frame stands whole at the foot of the frame (the labels frame under it is not built), the
// chart above it.
AnalysisGeometry analysisLayout(int width, int height);
// The smallest frame the screen is laid out in (the main window keeps to it): the tools frame whole,
// and a chart tall enough for its day labels.
QSize analysisMinimumFrame();

// The frame of the screen inside the main window: under the toolbar, above the status bar.
QRect analysisFrame(int innerWidth, int innerHeight, int toolbarHeight, int statusBarHeight);

} // namespace analysis
} // namespace zamo
