#include "OverviewMonth.h"

#include "CheckTreeModel.h"

#include "zamcore/Controllers.h"
#include "zamcore/HistoricalEvent.h"
#include "zamcore/NonWaterWindow.h"
#include "zamcore/cAlarm.h"
#include "zamcore/cController.h"
#include "zamcore/cNote.h"
#include "zamcore/cSystem.h"
#include "zamcore/cVerFunctions.h"
#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

namespace zamo::overview {

void MonthSink::historical(const zam::HistoricalEvent& event, const zam::cSite&, const zam::cController&)
{
    m_marker.SetWatering(event.EventDate(), event.StartTime(), event.Duration());
}

void MonthSink::predicted(const PredictedMonth::Controller& kept, const zam::cSite&, const zam::cController&)
{
    for (const PredictedMonth::Mark& m : kept.marks)
        if (m.set) m_marker.SetWatering(m.start.datePart(), m.start, m.duration);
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

PredictFn enginePrediction(std::function<PredictionRun()> run)
{
    return [run = std::move(run)](const zam::PredictedDays::Request& request, zam::PredictedDays::Visitor& visitor) {
        const PredictionRun r = run();
        if (!r.verFunctions) zam::raiseRuntime(zam::errObjectNotSet, QStringLiteral("OverMgr"));
        zam::PredictedDays(*r.verFunctions, r.system, r.verifyMgr).run(request, visitor);
    };
}

} // namespace zamo::overview
