/*
 * Carries the items of an Overview walk and the notes to the month calendar, and runs the engine's
 * prediction. MonthSink and markNotes turn each item into calls on a MonthMarker. MonthMarks is
 * such a marker itself: it gathers the calls into slots numbered by day, and showOn replays what
 * is left onto another marker.
 */
#include "OverviewMonth.h"

#include "CheckTreeModel.h"

#include "zamcore/Controllers.h"
#include "zamcore/NonWaterWindow.h"
#include "zamcore/cAlarm.h"
#include "zamcore/cController.h"
#include "zamcore/cNote.h"
#include "zamcore/cSystem.h"
#include "zamcore/cVerFunctions.h"
#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

#include <algorithm>

namespace zamo::overview {

void MonthSink::historical(const WateringRecord& row, const WateringOwner&)
{
    m_marker.SetWatering(row.start.datePart(), row.start, row.duration);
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
    // dayWindowLines finds the window again by this same key.
    m_marker.SetNonWW(window.StartTime(), window.EndTime(), zam::NonWaterWindows::keyOf(window.NonWWID()),
                      window.Repeat());
}

void markNotes(const zam::Notes& notes, Month month, MonthMarker& marker)
{
    const zam::DateTime first = month.first();
    for (const auto& note : notes)
        for (const int day : noteMarkDays(*note, month)) marker.AddNote(first.addDays(day - 1));
}

// ---- MonthMarks -------------------------------------------------------------------------------------

int MonthMarks::slot(zam::DateTime day) const
{
    return slotOfDay(day.dayNumber());
}

int MonthMarks::slotOfDay(qint64 dayNumber) const
{
    // For June, 31 May gives 0, the 1st gives 1 and the 30th gives 30. Without a month m_days is
    // -1, so no index passes both tests.
    const qint64 at = dayNumber - m_firstDay + 1;
    return at >= 0 && at <= m_days ? int(at) : -1;
}

void MonthMarks::SetWatering(zam::DateTime, zam::DateTime start, qint32 durationSeconds)
{
    // The calendar's count: whole minutes, a half to the even one, from the start's time of day.
    const qint64 minutes = calendarMinutes(durationSeconds);
    const MomentSeconds moment = MomentSeconds::of(start);
    const qint64 end = moment.secondsOfDay + minutes * 60;
    const int at = slotOfDay(moment.day);
    // A watering that starts earlier still (a run of more than a day) is marked as the calendar would.
    if (at < 0) {
        // The whole days in `end` tell how far the watering reaches: 3000 minutes from 22:00 on 29
        // May give 259200 seconds, 3 days, which is 1 June.
        if (moment.day + end / 86400 >= m_firstDay) m_longer.push_back({start, durationSeconds, end});
        return;
    }
    Watering& w = m_watering[size_t(at)];
    // A free slot has end -1, so even a watering of no length at midnight (end 0) takes it. Of two
    // that end alike the first stays.
    if (end > w.end) w = {start, durationSeconds, end};
}

void MonthMarks::SetAlarm(zam::DateTime alarmDate, zam::DateTime)
{
    const int at = slot(alarmDate.datePart());
    // Index 0 is the day before the 1st, kept for waterings alone; an alarm there marks nothing.
    if (at > 0) m_alarms[size_t(at)] = true;
}

void MonthMarks::SetNonWW(zam::DateTime start, zam::DateTime end, const QString& key, qint32 repeat)
{
    m_windows.push_back({start, end, key, repeat});
}

void MonthMarks::AddNote(zam::DateTime noteDate)
{
    const int at = slot(noteDate.datePart());
    if (at > 0) m_notes[size_t(at)] = true;
}

bool MonthMarks::empty() const
{
    const auto none = [](bool b) { return !b; };
    return m_windows.empty() && m_longer.empty() &&
           std::all_of(m_watering.begin(), m_watering.end(), [](const Watering& w) { return w.end < 0; }) &&
           std::all_of(m_alarms.begin(), m_alarms.end(), none) && std::all_of(m_notes.begin(), m_notes.end(), none);
}

void MonthMarks::showOn(MonthMarker& calendar) const
{
    for (const Watering& w : m_longer) calendar.SetWatering(w.start.datePart(), w.start, w.duration);
    for (const Watering& w : m_watering)
        if (w.end >= 0) calendar.SetWatering(w.start.datePart(), w.start, w.duration);
    const zam::DateTime before = m_month.first().addDays(-1);
    // Index i stands for the i-th, counted from the day before the 1st. The alarm's time was not
    // kept, so its day stands in for both arguments.
    for (size_t i = 1; i < m_alarms.size(); ++i)
        if (m_alarms[i]) calendar.SetAlarm(before.addDays(qint64(i)), before.addDays(qint64(i)));
    for (const Window& w : m_windows) calendar.SetNonWW(w.start, w.end, w.key, w.repeat);
    for (size_t i = 1; i < m_notes.size(); ++i)
        if (m_notes[i]) calendar.AddNote(before.addDays(qint64(i)));
}

// ---- EnginePrediction -------------------------------------------------------------------------------

void EnginePrediction::predict(const zam::PredictedDays::Request& request, zam::PredictedDays::Visitor& visitor)
{
    // The predictor is made anew for each request.
    zam::PredictedDays(m_engine, m_network, m_verifyMgr).run(request, visitor);
}

} // namespace zamo::overview
