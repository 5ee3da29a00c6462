#include "OverviewMonth.h"

#include "CheckTreeModel.h"

#include "zamcore/Controllers.h"
#include "zamcore/HistoricalEvent.h"
#include "zamcore/NonWaterWindow.h"
#include "zamcore/cAlarm.h"
#include "zamcore/cController.h"
#include "zamcore/cEvent.h"
#include "zamcore/cNote.h"
#include "zamcore/cProgram.h"
#include "zamcore/cSystem.h"
#include "zamcore/cVerFunctions.h"
#include "zamplatform/Regional.h"

namespace zamo::overview {

void MonthSink::historical(const zam::HistoricalEvent& event, const zam::cSite&, const zam::cController&)
{
    m_marker.SetWatering(event.EventDate(), event.StartTime(), event.Duration());
}

void MonthSink::predicted(const zam::cEvent& event, const zam::cSite&, const zam::cController&)
{
    m_marker.SetWatering(event.EventDate(), event.StartTime(), event.Duration());
}

void MonthSink::alarm(const zam::cAlarm& alarm, const zam::cSite&, const zam::cController&)
{
    const zam::DateTime date = zam::Regional::parse(alarm.AlarmDate());
    m_marker.SetAlarm(date, zam::Regional::parse(alarm.StartTime()));
}

void MonthSink::window(const zam::NonWaterWindow& window, WindowLevel, const zam::cSite*, const zam::cController*)
{
    m_marker.SetNonWW(window.StartTime(), window.EndTime(), zam::NonWaterWindows::keyOf(window.NonWWID()),
                      window.Repeat());
}

void markNotes(const zam::Notes& notes, Month month, MonthMarker& marker)
{
    const zam::DateTime first = month.first();
    for (const auto& note : notes)
        for (const int day : noteMarkDays(*note, month)) marker.AddNote(first.addDays(day - 1));
}

void clearPredictedEvents(zam::cSystem& system)
{
    for (const auto& c : *system.Controllers())
        for (const auto& program : *c->Programs()) program->ClearExistingEvents();
}

int predictMonth(const PredictionRun& run, const CheckTreeModel& tree, zam::DateTime today, zam::DateTime displayed)
{
    const std::vector<zam::DateTime> days = predictionDays(today, displayed);
    if (days.empty()) return 0;
    tree.excludeUnchecked(*run.system);
    clearPredictedEvents(*run.system);
    QString violations;
    for (const zam::DateTime day : days)
        run.verFunctions->Verify(run.system, day, violations, 24, QStringLiteral("NONE"),
                                 zam::cVerFunctions::vfPredictionOnly, run.verifyMgr);
    return int(days.size());
}

} // namespace zamo::overview
