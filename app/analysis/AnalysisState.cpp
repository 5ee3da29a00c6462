/*
 * Gives the Analysis screen its first state, the display names of its choices and the date limits
 * of its pickers. The functions keep no data of their own: the current day, the texts and the flow
 * setting come from the caller. Evaluation and time unit names are looked up by text number, while
 * volume units are fixed strings. An unlisted evaluation type or time unit raises, but an unlisted
 * flow setting gives an empty string.
 */
#include "AnalysisState.h"

#include "core/TextProvider.h"

#include "zamcore/cSystem.h"
#include "zamplatform/ZamError.h"

#include <QDate>

namespace zamo::analysis {

AnalysisState initialAnalysisState(zam::DateTime today, const zam::cSystem* system)
{
    AnalysisState s;
    // Second 0 drops the time of day, so both range ends fall on the same midnight.
    s.RangeStart = zam::DateTime::fromDayAndSeconds(today.dayNumber(), 0);
    s.RangeEnd = s.RangeStart;
    // Without a root object the price starts at zero.
    s.CostValue = system ? system->WaterCost() : 0.0f;
    return s;
}

QString EvaluationName(const TextProvider& texts, EvalTypes type)
{
    switch (type) {
    case eWaterFlow: return texts.text(456);
    case eCost: return texts.text(970);
    case eTime: return texts.text(2051);
    default: zam::raiseRuntime(zam::errInvalidProcedureCall, QStringLiteral("EvaluationName"));
    }
}

QString TimeUnitName(const TextProvider& texts, TimeUnits position)
{
    switch (position) {
    case eHours: return texts.text(973);
    case eMinutes: return texts.text(974);
    default: zam::raiseRuntime(zam::errInvalidProcedureCall, QStringLiteral("TimeUnitName"));
    }
}

QString TimeUnitAfterValue(const TextProvider& texts, TimeUnits position)
{
    switch (position) {
    case eHours: return texts.text(2131);
    case eMinutes: return texts.text(2132);
    default: zam::raiseRuntime(zam::errInvalidProcedureCall, QStringLiteral("TimeUnitAfterValue"));
    }
}

QString volumeUnitText(FlowSetting flowSetting)
{
    switch (flowSetting) {
    case FlowSetting::Gallons: return QStringLiteral("Gal");
    case FlowSetting::Litres: return QStringLiteral("L");
    case FlowSetting::CubicMetres: return QStringLiteral("m³");
    }
    return {}; // a number no setting has (a settings file edited by hand)
}

QString costUnitText(FlowSetting flowSetting)
{
    // Gallons alone differ from volumeUnitText; an unlisted setting stays empty here too.
    return flowSetting == FlowSetting::Gallons ? QStringLiteral("G") : volumeUnitText(flowSetting);
}

namespace {
// The same month and day `years` away, formed as a date serial: a day the month lacks runs on
// into the next month (29 February gives 1 March).
zam::DateTime sameDay(zam::DateTime today, int years)
{
    const QDate t = today.toQDateTime().date();
    // Counting from the 1st keeps the date valid: 29 February 2024 with years -1 gives 1 February
    // 2023 plus 28 days, 1 March 2023.
    const QDate first(t.year() + years, t.month(), 1);
    return zam::DateTime::fromDate(first.addDays(t.day() - 1));
}
} // namespace

zam::DateTime earliestStart(zam::DateTime today)
{
    return sameDay(today, -1);
}
zam::DateTime latestEnd(zam::DateTime today)
{
    return sameDay(today, 1);
}

} // namespace zamo::analysis
