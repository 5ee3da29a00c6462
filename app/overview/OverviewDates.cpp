/*
 * Places notes and non-water windows on the days of a displayed month and works out which days its
 * prediction covers. A stored repeat code first passes through noteRecurrence or windowRecurrence,
 * and a code without a meaning there puts the item on no day. noteMarkDays asks noteFallsOn day by
 * day, while nonWWMarkedDays leaves the recurrence to the library's window and spreads each
 * occurrence over its days. Nothing is kept between calls.
 */
#include "OverviewDates.h"

#include "zamcore/Enums.h"
#include "zamcore/NonWaterWindow.h"
#include "zamcore/cNote.h"

#include <algorithm>

namespace zamo::overview {

using zam::DateTime;

namespace {
// The longest stretch of days one occurrence of a window is marked over.
constexpr qint64 kLongestOccurrenceDays = 31;
} // namespace

int Month::days() const
{
    return int(DateTime::dayDiff(first(), first().addMonths(1)));
}

std::vector<DateTime> predictionDays(DateTime today, DateTime displayed)
{
    const Month month = Month::of(displayed);
    const DateTime first = month.first();
    const DateTime last = first.addDays(month.days() - 1);
    // The time of day is dropped, or 15:00 on the month's last day would compare later than `last`
    // and that day would get no prediction.
    const DateTime day = DateTime::fromDayAndSeconds(today.dayNumber(), 0);
    std::vector<DateTime> days;
    if (day > last) return days; // the month is over: nothing to predict
    for (DateTime d = day < first ? first : day; d <= last; d = d.addDays(1)) days.push_back(d);
    return days;
}

std::optional<Recurrence> noteRecurrence(qint32 code)
{
    switch (code) {
    case zam::eOneNote: return Recurrence::Once;
    case zam::eANoteEveryWeek: return Recurrence::Weekly;
    case zam::eANoteEveryMonth: return Recurrence::Monthly;
    case zam::eANoteEveryYear: return Recurrence::Yearly;
    default: return std::nullopt;
    }
}

std::optional<Recurrence> windowRecurrence(qint32 code)
{
    // The same number differs between the two sets: 1 is weekly for a note and daily for a window.
    switch (code) {
    case zam::once: return Recurrence::Once;
    case zam::daily: return Recurrence::Daily;
    case zam::weekly: return Recurrence::Weekly;
    case zam::monthly: return Recurrence::Monthly;
    case zam::anually: return Recurrence::Yearly;
    default: return std::nullopt;
    }
}

bool noteFallsOn(const zam::cNote& note, DateTime day, NoteReading reading)
{
    const auto recurrence = noteRecurrence(note.Recurrence());
    if (!recurrence) return false;
    const DateTime n = note.NoteDate();
    const bool started = n.dayNumber() <= day.dayNumber();
    switch (*recurrence) {
    case Recurrence::Once: return n.dayNumber() == day.dayNumber();
    case Recurrence::Weekly: return started && n.weekday() == day.weekday();
    case Recurrence::Monthly:
        // With the day of the month equal, the difference in months alone tells whether the note
        // had begun.
        return n.day() == day.day() && (reading == NoteReading::Dialogs || DateTime::monthDiff(n, day) >= 0);
    case Recurrence::Yearly:
        return n.day() == day.day() && n.month() == day.month() &&
               (reading == NoteReading::Dialogs || n.year() <= day.year());
    case Recurrence::Daily: return false; // notes have no daily recurrence
    }
    return false;
}

std::vector<int> noteMarkDays(const zam::cNote& note, Month month)
{
    std::vector<int> days;
    const DateTime first = month.first();
    for (int d = 0; d < month.days(); ++d)
        if (noteFallsOn(note, first.addDays(d), NoteReading::Calendar)) days.push_back(d + 1);
    return days;
}

bool occursInMonth(Recurrence recurrence, DateTime start, Month month)
{
    // Only year and month are compared, so a start on the 30th already counts for the whole of its
    // month.
    const bool startedBy = start.year() < month.year || (start.year() == month.year && start.month() <= month.month);
    switch (recurrence) {
    case Recurrence::Once: return month.contains(start);
    case Recurrence::Daily:
    case Recurrence::Weekly:
    case Recurrence::Monthly: return startedBy;
    case Recurrence::Yearly: return start.month() == month.month && start.year() <= month.year;
    }
    return false;
}

std::vector<int> nonWWMarkedDays(DateTime start, DateTime end, qint32 repeat, Month month)
{
    std::vector<int> days;
    if (!windowRecurrence(repeat)) return days;
    zam::NonWaterWindow window;
    window.setStartTime(start);
    window.setEndTime(end);
    window.setRepeat(repeat);

    const qint64 length = std::max<qint64>(0, DateTime::secondDiff(start, end));
    const qint64 firstDay = month.first().dayNumber();
    const qint64 lastDay = firstDay + month.days() - 1;
    // Every occurrence that can reach the month starts at most 31 days before its first day. The
    // library's recurrence says on which days an occurrence starts; it keeps the first start's time.
    for (qint64 day = firstDay - kLongestOccurrenceDays; day <= lastDay; ++day) {
        if (!window.RunsOnDate(DateTime::fromDayAndSeconds(day, 0))) continue;
        const DateTime occurrence = DateTime::fromDayAndSeconds(day, start.secondsOfDay());
        // The end day counts even when the occurrence ends at its first second: 20:00 to 00:00
        // marks two days. The cap leaves 31 days, the start day included.
        const qint64 endDay = std::min(DateTime::fromLinearSeconds(occurrence.linearSeconds() + length).dayNumber(),
                                       day + kLongestOccurrenceDays - 1);
        // Clipped to the month: a three-day occurrence from 30 May gives June only its 1st.
        for (qint64 d = std::max(day, firstDay); d <= std::min(endDay, lastDay); ++d)
            days.push_back(int(d - firstDay + 1));
    }
    // Occurrences of three days or more interleave (1, 2, 3, then 2, 3, 4 for a daily window),
    // hence the sort.
    std::sort(days.begin(), days.end());
    return days;
}

} // namespace zamo::overview
