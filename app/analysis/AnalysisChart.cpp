#include "AnalysisChart.h"

#include "core/Labels.h"
#include "core/TextProvider.h"

#include "zamplatform/Regional.h"

#include <QLocale>

#include <algorithm>

namespace zamo::analysis {

namespace {

constexpr int kToolsWidth = 11655;
constexpr int kToolsHeight = 2295;
constexpr int kChartTop = 450;
constexpr int kChartLeft = 600;
constexpr int kMinChartHeight = 4200; // room for the axes with upright day labels under the bars
constexpr int kHoursDecimals = 2;     // a total of run time in hours: see buildAnalysisChart

// The total in the region's form with its group separators, as the chart's value axis shows its numbers
// ("175,006.0 Gal" under an axis reading "200,000.0").
QString fixed(double value, int decimals)
{
    return zam::Regional::locale().toString(value, 'f', decimals);
}

} // namespace

AnalysisChart buildAnalysisChart(const DayValues& values, const TextProvider& texts)
{
    AnalysisChart c;
    c.pastName = texts.text(621);
    c.predictedName = texts.text(622);
    c.categoryTitle = texts.text(623);
    for (qsizetype i = 0; i < values.days(); ++i) {
        c.dayLabels << zam::Regional::shortDate(values.first.addDays(i));
        c.pastSeries.push_back(values.pastValue(i));
        c.predictedSeries.push_back(values.predictedValue(i));
    }
    c.total = values.total();
    const QString name = EvaluationName(texts, values.evalType);
    switch (values.evalType) {
    case eWaterFlow: {
        const QString unit = volumeUnitText(values.flowSetting);
        c.valueTitle = name + QStringLiteral(" (") + unit + QLatin1Char(')');
        c.titleLine =
            colonLabel(texts, texts.text(624)) + QStringLiteral("  ") + fixed(c.total, 1) + QLatin1Char(' ') + unit;
        break;
    }
    case eCost:
        c.valueTitle = name;
        c.titleLine = texts.text(625) + QStringLiteral("  ") + fixed(c.total, 2);
        break;
    case eTime: {
        const QString unit = TimeUnitAfterValue(texts, values.unitChoice == eMinutes ? eMinutes : eHours);
        c.valueTitle = name + QStringLiteral(" (") + unit + QLatin1Char(')');
        // Hours with two decimals: a hundredth of an hour is 36 s, finer than the whole minutes run times
        // are counted in, so no total of a minute or more reads 0 and none is off by more than 18 s.
        c.titleLine = texts.text(319) + QStringLiteral("  ") +
                      fixed(c.total, values.unitChoice == eMinutes ? 1 : kHoursDecimals) + QLatin1Char(' ') + unit;
        break;
    }
    default: break;
    }
    return c;
}

int dayLabelAngle(double widestLabel, qsizetype days, double plotWidth, int currentAngle)
{
    // Pixels a level label needs beside its text: the chart's padding on either side and the
    // margins of the text item.
    constexpr double kGap = 24.0;
    if (days <= 0) return currentAngle;
    const double needed = double(days) * (widestLabel + kGap) + (currentAngle == 0 ? 0.0 : widestLabel);
    return needed <= plotWidth ? 0 : -90;
}

QString plotCaption(const QString& siteText, const QString& controllerText)
{
    return siteText + QStringLiteral("    |    ") + controllerText;
}

QStringList axisTitleLines(const QString& title, double room, const std::function<double(const QString&)>& advance)
{
    if (advance(title) <= room) return {title};
    QStringList best{title};
    double bestLongest = advance(title);
    for (qsizetype at = title.indexOf(u' '); at >= 0; at = title.indexOf(u' ', at + 1)) {
        const QString first = title.left(at).trimmed();
        const QString second = title.mid(at + 1).trimmed();
        if (first.isEmpty() || second.isEmpty()) continue;
        const double longest = std::max(advance(first), advance(second));
        // Of equal breaks the last: a unit in brackets stays whole on the second line.
        if (longest <= bestLongest) {
            bestLongest = longest;
            best = {first, second};
        }
    }
    return best;
}

PlotErrorBox plotErrorBox(const TextProvider& texts, const QString& description)
{
    return {texts.text(1404).arg(description, QStringLiteral("AnalysisPlotData")), texts.text(1403)};
}

AnalysisGeometry analysisLayout(int width, int height)
{
    AnalysisGeometry g;
    // The tools frame whole at the foot of the frame, the chart down to it.
    g.tools = QRect(kChartLeft - 220, height - kToolsHeight - 60, kToolsWidth, kToolsHeight);
    g.chart = QRect(kChartLeft, kChartTop, width - 2 * kChartLeft, g.tools.top() - kChartTop - 60);
    g.title = QRect(kChartLeft, 240, 5295, 255);
    return g;
}

QSize analysisMinimumFrame()
{
    return {kChartLeft - 220 + kToolsWidth + 120, kChartTop + kMinChartHeight + 60 + kToolsHeight + 60};
}

QRect analysisFrame(int innerWidth, int innerHeight, int toolbarHeight, int statusBarHeight)
{
    return QRect(0, toolbarHeight, innerWidth, innerHeight - statusBarHeight - toolbarHeight);
}

} // namespace zamo::analysis
