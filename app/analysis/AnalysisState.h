#pragma once

// What the Analysis screen keeps between visits and what Back brings again, and the names its
// chart, export and printout give to evaluation types, time units and volume units.

#include "core/FlowSetting.h"
#include "zamplatform/DateTime.h"

#include <QString>

namespace zam {
class cSystem;
} // namespace zam

namespace zamo {

class TextProvider;

namespace analysis {

// Evaluation types: the day's water, its cost, its run time. The published names stand in the
// namespace as before; a type is no number (qToUnderlying gives its position in the list).
enum class EvalTypes : qint32 { eWaterFlow = 0, eCost = 1, eTime = 2 };
using enum EvalTypes;
// The units run times are plotted in, by their position in the time unit list. The water and cost
// lists hold one unit each, at the first position (eHours).
enum class TimeUnits : qint32 { eHours = 0, eMinutes = 1 };
using enum TimeUnits;

// The nine items the screen keeps and Back restores. The site and controller choices are IDs
// (0: all), never list positions.
struct AnalysisState {
    zam::DateTime RangeStart;
    zam::DateTime RangeEnd;
    qint32 SpareSetting = 0; // kept with the state; nothing reads it
    EvalTypes EvalType = eWaterFlow;
    qint32 ChartStyle = 0;         // 0 bars
    TimeUnits UnitChoice = eHours; // the choice of the unit list
    float CostValue = 0.0f;
    qint32 SiteChoice = 0;
    qint32 ControllerChoice = 0;
    bool operator==(const AnalysisState&) const = default;
};

// The state of the first opening: today to today, water flow, all sites and controllers, the price
// of the root object.
AnalysisState initialAnalysisState(zam::DateTime today, const zam::cSystem* system);

// Text 456 "Water flow", 970 "Cost" or 2051 "Time" (a length of time); another type raises (invalid procedure call).
QString EvaluationName(const TextProvider& texts, EvalTypes type);
// Text 973 "Hour" or 974 "Min"; another position raises.
QString TimeUnitName(const TextProvider& texts, TimeUnits position);
// The unit as it follows a number or stands in a title's brackets, where French and the others write
// it in small letters: text 2131 "hours" or 2132 "min"; another position raises.
QString TimeUnitAfterValue(const TextProvider& texts, TimeUnits position);
// The volume the flows count in, by the flow-unit setting: "Gal", "L", "m³"; empty for another.
QString volumeUnitText(FlowSetting flowSetting);
// The same as the cost's unit list shows it: "G", "L", "m³".
QString costUnitText(FlowSetting flowSetting);

// The earliest start the pickers allow (the same day one year back, 29 February giving 1 March)
// and the latest end (the same day one year ahead).
zam::DateTime earliestStart(zam::DateTime today);
zam::DateTime latestEnd(zam::DateTime today);

} // namespace analysis
} // namespace zamo
