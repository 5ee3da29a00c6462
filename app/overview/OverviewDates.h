#pragma once

// The calendar arithmetic of the Overview screen: which days a month's prediction covers, and on
// which days of a displayed month a note or a non-water window is marked or listed.

#include "zamplatform/DateTime.h"

#include <QtGlobal>
#include <optional>
#include <vector>

namespace zam {
class cNote;
} // namespace zam

namespace zamo::overview {

// A displayed month (its year and month number).
struct Month {
    int year = 0;
    int month = 0;
    static Month of(zam::DateTime d) { return {d.year(), d.month()}; }
    zam::DateTime first() const { return zam::DateTime::fromParts(year, month, 1); }
    int days() const;
    bool contains(zam::DateTime d) const { return d.year() == year && d.month() == month; }
    bool operator==(const Month&) const = default;
};

// A moment's whole days and seconds as zam::DateTime takes them (dayNumber, secondsOfDay and
// linearSeconds, and the day its linear seconds fall on), worked out inline for the moments from the
// epoch on: the Overview asks them of every predicted event and stored watering of a month, hundreds
// of millions on a large network, where the library's calls took more time than the marks they
// serve. Other moments take the library's own answers.
struct MomentSeconds {
    qint64 day = 0;          // zam::DateTime::dayNumber
    qint64 secondsOfDay = 0; // zam::DateTime::secondsOfDay
    qint64 linear = 0;       // zam::DateTime::linearSeconds
    qint64 linearDay = 0;    // the day of the linear seconds (the floor of linear / 86400)

    static MomentSeconds of(zam::DateTime t)
    {
        constexpr double kWhole = 4503599627370496.0; // 2^52: below it a fraction is exact
        constexpr qint64 kDay = 86400;
        const double v = t.value();
        if (v >= 0 && v < kWhole) {
            qint64 day = static_cast<qint64>(v);
            const double x = (v - static_cast<double>(day)) * static_cast<double>(kDay);
            qint64 s = static_cast<qint64>(x);
            // Half a second or more rounds up, taken without a branch the values would make random.
            s += static_cast<qint64>(x - static_cast<double>(s) >= 0.5);
            if (s >= kDay) {
                s -= kDay;
                ++day;
            }
            return {day, s, day * kDay + s, day};
        }
        const qint64 linear = t.linearSeconds();
        const qint64 linearDay = linear / kDay - (linear % kDay < 0 ? 1 : 0);
        return {t.dayNumber(), t.secondsOfDay(), linear, linearDay};
    }
};

// The day the linear seconds fall on (MomentSeconds::linearDay): what the Overview takes of a
// predicted event's start as the prediction hands it over in whole seconds
// (zam::PredictedEvent::startSeconds), with no split of a date.
inline qint64 linearDayOf(qint64 linearSeconds)
{
    constexpr qint64 kDay = 86400;
    return linearSeconds / kDay - (linearSeconds % kDay < 0 ? 1 : 0);
}

// The whole minutes a watering runs as the calendar counts them: a half to the even minute (as
// zam::roundHalfEven of the seconds over 60 rounds), a negative duration as none. Whole numbers
// only: the calendar counts this for every predicted event of a month.
inline qint64 calendarMinutes(qint32 durationSeconds)
{
    if (durationSeconds <= 0) return 0;
    const qint64 minutes = durationSeconds / 60;
    const qint64 rest = durationSeconds % 60;
    return minutes + ((rest > 30 || (rest == 30 && (minutes & 1) != 0)) ? 1 : 0);
}

// The days the prediction of the displayed month asks the engine for, one at a time, at 00:00:
// from today through the month's last day when the month is the current one, every day of a month
// ahead, none for a month that is over.
std::vector<zam::DateTime> predictionDays(zam::DateTime today, zam::DateTime displayed);

// How an item repeats. Notes store 0 once, 1 weekly, 2 monthly, 3 yearly; non-water windows 0 once,
// 1 daily, 2 weekly, 3 monthly, 4 yearly. None for a stored code without a meaning.
enum class Recurrence { Once, Daily, Weekly, Monthly, Yearly };
std::optional<Recurrence> noteRecurrence(qint32 code);
std::optional<Recurrence> windowRecurrence(qint32 code);

// Where a note's recurrence is asked about. The screens read it apart, and this names each reading:
//   Calendar: the marks of the month: a repeating note occurs from its own date on (weekly on its
//             weekday, monthly on its day of the month, yearly on its day and month), never on a day
//             the month lacks;
//   Dialogs:  the note dialogs' question whether a note applies to a day, and the printed summary:
//             weekly from its own date on, monthly and yearly on every matching day whatever the year.
enum class NoteReading { Calendar, Dialogs };
bool noteFallsOn(const zam::cNote& note, zam::DateTime day, NoteReading reading);

// The days of the month (1 to 31, ascending) on which the calendar marks the note.
std::vector<int> noteMarkDays(const zam::cNote& note, Month month);

// Whether an item starting at `start` and repeating so occurs in the month, the report's test for
// notes and non-water windows: once in its month; daily, weekly and monthly from its month on; yearly
// in its month of every year from its year on.
bool occursInMonth(Recurrence recurrence, zam::DateTime start, Month month);

// The days of the month on which a non-water window is marked: a day is marked once for each
// occurrence of the window (by the library's recurrence) that overlaps it, so a day two occurrences
// cover appears twice. An occurrence counts at most 31 days from its start; one whose end comes
// before its start counts its start day alone. An unknown repeat code marks nothing. Ascending.
std::vector<int> nonWWMarkedDays(zam::DateTime start, zam::DateTime end, qint32 repeat, Month month);

} // namespace zamo::overview
