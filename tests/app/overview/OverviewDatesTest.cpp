// The calendar arithmetic of the Overview: prediction days, note marks, window marks, month tests.
#include "overview/OverviewDates.h"

#include "zamcore/NonWaterWindow.h"
#include "zamcore/cNote.h"
#include "zamplatform/Numeric.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <set>

using namespace zamo::overview;
using zam::DateTime;

namespace {

// Hour and minute default to 0, so a bare date in the tables below means midnight at the start of
// that day.
DateTime d(int y, int m, int day, int h = 0, int min = 0)
{
    return DateTime::fromParts(y, m, day, h, min);
}

// Both ends are included: range(10, 12) gives 10, 11, 12. A start above the end gives an empty
// list.
std::vector<int> range(int from, int to)
{
    std::vector<int> out;
    for (int i = from; i <= to; ++i) out.push_back(i);
    return out;
}

// Sorts the parts but keeps duplicates. A day covered by two occurrences therefore stands twice in
// the expected list, which the overlapping weekly window below relies on.
std::vector<int> join(std::initializer_list<std::vector<int>> parts)
{
    std::vector<int> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    std::sort(out.begin(), out.end());
    return out;
}

// Takes the recurrence as a raw number rather than an enum value, so a case can pass one that has
// no meaning, such as 7.
zam::cNote note(DateTime date, qint16 recurrence)
{
    zam::cNote n;
    n.setNoteDate(date);
    n.setRecurrence(recurrence);
    return n;
}

TEST(OverviewDates, predictionDays_coverTodayToMonthEnd_aMonthAhead_andNothingForAMonthThatIsOver)
{
    // The first field is compared only when count is above zero; the months that are over leave it
    // as a default DateTime.
    struct Case {
        const char* what;
        DateTime today;
        DateTime displayed;
        int count;
        DateTime first;
    };
    // The count runs from today, or from the 1st for a month ahead, to the month's last day
    // inclusive: from 10 June it is 30 - 10 + 1 = 21. Today's time of day must be dropped, so 10
    // June 14:30 still gives a first entry of 10 June at midnight. The day within the displayed
    // date has no effect: 3 June and 20 July each stand for their whole month.
    const Case cases[] = {
        {"10th of a 30-day month", d(2025, 6, 10, 14, 30), d(2025, 6, 3), 21, d(2025, 6, 10)},
        {"last day of the month", d(2025, 6, 30, 23, 59), d(2025, 6, 1), 1, d(2025, 6, 30)},
        {"next month of 31 days", d(2025, 6, 10), d(2025, 7, 20), 31, d(2025, 7, 1)},
        {"a February ahead", d(2025, 12, 31), d(2026, 2, 14), 28, d(2026, 2, 1)},
        {"a leap February, first day", d(2024, 2, 1, 8), d(2024, 2, 29), 29, d(2024, 2, 1)},
        {"month over", d(2025, 6, 10), d(2025, 5, 31), 0, DateTime()},
        {"month of last year", d(2025, 1, 2), d(2024, 12, 31), 0, DateTime()},
    };
    for (const Case& c : cases) {
        const auto days = predictionDays(c.today, c.displayed);
        // A wrong count ends the test here, before the checks on the first and last entry.
        ASSERT_EQ(int(days.size()), c.count) << c.what;
        // An empty list has no front or back to read.
        if (days.empty()) continue;
        EXPECT_EQ(days.front(), c.first) << c.what;
        EXPECT_EQ(days.back(), Month::of(c.displayed).first().addDays(Month::of(c.displayed).days() - 1)) << c.what;
        // With both ends fixed above, a step of exactly one day between neighbours rules out gaps
        // and repeats. The first entry's midnight is already covered by the comparison with
        // c.first.
        for (size_t i = 1; i < days.size(); ++i) {
            EXPECT_EQ(DateTime::dayDiff(days[i - 1], days[i]), 1) << c.what;
            EXPECT_EQ(days[i].secondsOfDay(), 0) << c.what;
        }
    }
}

TEST(OverviewDates, noteMarkDays_byRecurrence_neverRollingIntoTheNextMonth)
{
    struct Case {
        const char* what;
        DateTime date;
        qint16 recurrence;
        Month month;
        std::vector<int> days;
    };
    // Note recurrences count 0 once, 1 weekly, 2 monthly, 3 yearly, which is not the numbering the
    // windows use further down. Weekly marks step by seven days across month ends: 31 March plus 7
    // is 7 April, hence 7, 14, 21, 28. A day the month lacks gives no mark at all, so the 31st is
    // skipped in April and 29 February in 2025; windows differ, as they fall back to the last day.
    const Case cases[] = {
        {"once, in the month", d(2025, 3, 14), 0, {2025, 3}, {14}},
        {"once, same month another year", d(2024, 3, 14), 0, {2025, 3}, {}},
        {"weekly from the 10th", d(2025, 3, 10), 1, {2025, 3}, {10, 17, 24, 31}},
        {"weekly, a later month", d(2025, 3, 10), 1, {2025, 4}, {7, 14, 21, 28}},
        {"weekly, an earlier month", d(2025, 3, 10), 1, {2025, 2}, {}},
        {"monthly on the 31st in a 30-day month", d(2025, 1, 31), 2, {2025, 4}, {}},
        {"monthly on the 31st in May", d(2025, 1, 31), 2, {2025, 5}, {31}},
        {"monthly, next year", d(2024, 11, 5), 2, {2025, 2}, {5}},
        {"monthly, before its month", d(2025, 6, 5), 2, {2025, 5}, {}},
        {"yearly in its month", d(2023, 7, 4), 3, {2025, 7}, {4}},
        {"yearly, another month", d(2023, 7, 4), 3, {2025, 8}, {}},
        {"yearly, before its year", d(2026, 7, 4), 3, {2025, 7}, {}},
        {"yearly 29 February, no leap year", d(2024, 2, 29), 3, {2025, 2}, {}},
        {"yearly 29 February, leap year", d(2024, 2, 29), 3, {2028, 2}, {29}},
        {"unknown recurrence", d(2025, 3, 10), 7, {2025, 3}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(noteMarkDays(note(c.date, c.recurrence), c.month), c.days) << c.what;
}

TEST(OverviewDates, noteFallsOn_theDialogsReadMonthlyAndYearlyNotesWhateverTheirStart)
{
    // 5 May has the right day of the month but lies before the note's start on 5 June, so the
    // start date alone separates the two readings.
    const zam::cNote monthly = note(d(2025, 6, 5), 2);
    EXPECT_TRUE(noteFallsOn(monthly, d(2025, 5, 5), NoteReading::Dialogs));
    EXPECT_FALSE(noteFallsOn(monthly, d(2025, 5, 5), NoteReading::Calendar));
    // 29 May and 12 June are seven days either side of the start, the same weekday. For weekly
    // notes both readings respect the start.
    const zam::cNote weekly = note(d(2025, 6, 5), 1);
    for (const auto reading : {NoteReading::Dialogs, NoteReading::Calendar}) {
        EXPECT_FALSE(noteFallsOn(weekly, d(2025, 5, 29), reading));
        EXPECT_TRUE(noteFallsOn(weekly, d(2025, 6, 12), reading));
    }
}

TEST(OverviewDates, occursInMonth_byRecurrence)
{
    struct Case {
        Recurrence r;
        DateTime start;
        Month month;
        bool occurs;
    };
    // The start itself counts as an occurrence, so a weekly item beginning on 31 January occurs in
    // January. A late hour on the last day, 31 March 23:00, must still belong to March.
    const Case cases[] = {
        {Recurrence::Once, d(2025, 3, 31, 23), {2025, 3}, true}, {Recurrence::Once, d(2025, 3, 31), {2025, 4}, false},
        {Recurrence::Daily, d(2024, 12, 1), {2025, 1}, true},    {Recurrence::Daily, d(2025, 2, 1), {2025, 1}, false},
        {Recurrence::Weekly, d(2025, 1, 31), {2025, 1}, true},   {Recurrence::Monthly, d(2025, 2, 1), {2025, 1}, false},
        {Recurrence::Yearly, d(2020, 5, 9), {2025, 5}, true},    {Recurrence::Yearly, d(2020, 5, 9), {2025, 6}, false},
        {Recurrence::Yearly, d(2026, 5, 9), {2025, 5}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(occursInMonth(c.r, c.start, c.month), c.occurs) << c.start.year() << "-" << c.start.month();
}

// Shared by the two window tests. The second one leaves month and days empty, because it runs each
// window over its own list of months and takes the expected days from the library.
struct WindowCase {
    const char* what;
    DateTime start;
    DateTime end;
    qint32 repeat;
    Month month;
    std::vector<int> days;
};

TEST(OverviewDates, nonWWMarkedDays_markEachOccurrenceOverlappingADay)
{
    // Window repeats count 0 once, 1 daily, 2 weekly, 3 monthly, 4 yearly; 5 marks nothing. A
    // repeated occurrence keeps the window's length, not its end date: 25 January to 5 February is
    // 11 days, so the one from 25 February ends on 8 March. A start day the month lacks moves to
    // its last day, the 31st to 30 April. An end before the start marks the start day alone. A
    // long window is cut at 31 days including its start: from 20 February that is 9 days in
    // February and 22 in March.
    const WindowCase cases[] = {
        {"once over a month end, April", d(2025, 3, 28, 10), d(2025, 4, 2, 6), 0, {2025, 4}, {1, 2}},
        {"once over a month end, March", d(2025, 3, 28, 10), d(2025, 4, 2, 6), 0, {2025, 3}, {28, 29, 30, 31}},
        {"daily from the 10th", d(2025, 3, 10, 8), d(2025, 3, 10, 10), 1, {2025, 3}, range(10, 31)},
        {"daily, the next month", d(2025, 3, 10, 8), d(2025, 3, 10, 10), 1, {2025, 4}, range(1, 30)},
        {"daily, before it starts", d(2025, 3, 10, 8), d(2025, 3, 10, 10), 1, {2025, 2}, {}},
        // October 2025 begins on a Wednesday; the window ran Monday 9:00 to Wednesday 17:00 from September on.
        {"weekly Monday to Wednesday",
         d(2025, 9, 1, 9),
         d(2025, 9, 3, 17),
         2,
         {2025, 10},
         join({{1}, range(6, 8), range(13, 15), range(20, 22), range(27, 29)})},
        {"weekly Tuesday", d(2025, 9, 2, 8), d(2025, 9, 2, 12), 2, {2025, 10}, {7, 14, 21, 28}},
        // September 2025 begins on a Monday: a Friday-to-Monday window covers its weekends whole.
        {"weekly Friday to Monday",
         d(2025, 8, 1, 18),
         d(2025, 8, 4, 6),
         2,
         {2025, 9},
         join({{1}, range(5, 8), range(12, 15), range(19, 22), range(26, 29)})},
        {"weekly running into the next month",
         d(2025, 5, 2, 18),
         d(2025, 5, 5, 6),
         2,
         {2025, 6},
         join({range(1, 2), range(6, 9), range(13, 16), range(20, 23), range(27, 30)})},
        {"weekly of ten days overlaps itself",
         d(2025, 6, 1, 0),
         d(2025, 6, 10, 12),
         2,
         {2025, 6},
         join({range(1, 10), range(8, 17), range(15, 24), range(22, 30), range(29, 30)})},
        {"monthly 10th to 12th", d(2025, 1, 10, 6), d(2025, 1, 12, 6), 3, {2025, 7}, {10, 11, 12}},
        {"monthly 25 January to 5 February, January", d(2025, 1, 25), d(2025, 2, 5), 3, {2025, 1}, range(25, 31)},
        {"monthly 25 January to 5 February, March",
         d(2025, 1, 25),
         d(2025, 2, 5),
         3,
         {2025, 3},
         join({range(1, 8), range(25, 31)})},
        {"monthly on the 31st in a 30-day month", d(2025, 1, 31, 8), d(2025, 1, 31, 9), 3, {2025, 4}, {30}},
        {"yearly 20 to 24 December", d(2023, 12, 20), d(2023, 12, 24), 4, {2025, 12}, range(20, 24)},
        {"yearly, another month", d(2023, 12, 20), d(2023, 12, 24), 4, {2025, 11}, {}},
        {"yearly into the next month", d(2023, 3, 25), d(2023, 4, 5), 4, {2025, 4}, range(1, 5)},
        {"yearly 29 February in 2025", d(2024, 2, 29, 6), d(2024, 2, 29, 8), 4, {2025, 2}, {28}},
        {"repeat 5", d(2025, 3, 1), d(2025, 3, 2), 5, {2025, 3}, {}},
        {"once, end before start", d(2025, 3, 12, 10), d(2025, 3, 2, 6), 0, {2025, 3}, {12}},
        {"once, longer than 31 days", d(2025, 2, 20), d(2025, 6, 1), 0, {2025, 3}, range(1, 22)},
    };
    // Compares whole vectors, so order and repeats count: in the ten-day weekly case, 8, 9 and 10
    // June are each expected twice, once for the occurrence from the 1st and once for that from
    // the 8th.
    for (const WindowCase& c : cases) EXPECT_EQ(nonWWMarkedDays(c.start, c.end, c.repeat, c.month), c.days) << c.what;
}

// The marks agree with the library's own test of whether a window is active: a day is marked
// exactly when the window is active at some minute of it.
TEST(OverviewDates, nonWWMarkedDays_agreeWithWhenTheLibrarySaysTheWindowIsActive)
{
    // These windows cross a midnight, a month end or a year end, or overlap themselves. For the
    // one ending at 0:00, the library decides whether the following day counts as active.
    const WindowCase windows[] = {
        {"once", d(2025, 3, 28, 10), d(2025, 4, 2, 6), 0, {}, {}},
        {"daily over midnight", d(2025, 3, 10, 23), d(2025, 3, 11, 1), 1, {}, {}},
        {"weekly Friday to Monday", d(2025, 8, 1, 18), d(2025, 8, 4, 6), 2, {}, {}},
        {"weekly of ten days", d(2025, 6, 1, 0), d(2025, 6, 10, 12), 2, {}, {}},
        {"monthly over a month end", d(2025, 1, 25), d(2025, 2, 5), 3, {}, {}},
        {"monthly from the 31st", d(2025, 1, 31, 22), d(2025, 2, 1, 2), 3, {}, {}},
        {"yearly over the new year", d(2023, 12, 28), d(2024, 1, 3), 4, {}, {}},
        {"ends at midnight", d(2025, 3, 3, 22), d(2025, 3, 4, 0), 1, {}, {}},
    };
    // December 2025 and January 2026 let the yearly window be seen on both sides of the new year.
    const Month months[] = {{2025, 1}, {2025, 2}, {2025, 3}, {2025, 4}, {2025, 12}, {2026, 1}};
    for (const WindowCase& w : windows) {
        zam::NonWaterWindow window;
        window.setStartTime(w.start);
        window.setEndTime(w.end);
        window.setRepeat(w.repeat);
        for (const Month& m : months) {
            const auto marked = nonWWMarkedDays(w.start, w.end, w.repeat, m);
            // The library only says active or not, so the repeated marks of overlapping
            // occurrences are collapsed before comparing.
            const std::set<int> markedSet(marked.begin(), marked.end());
            std::set<int> active;
            // Probing whole minutes is enough because the windows above start and end on whole
            // minutes.
            for (int day = 1; day <= m.days(); ++day)
                for (int minute = 0; minute < 1440; ++minute)
                    if (window.IsActiveAtTime(DateTime::fromParts(m.year, m.month, day, minute / 60, minute % 60))) {
                        active.insert(day);
                        // Leaves the minute loop only; one active minute settles the day, and the
                        // scan goes on with the next one.
                        break;
                    }
            EXPECT_EQ(markedSet, active) << w.what << " " << m.year << "-" << m.month;
        }
    }
}

} // namespace

// The inline days and seconds agree with the library's for every kind of moment: whole seconds and
// their neighbours a rounding away (a half second, just under and over it), the last second of a
// day, moments before the epoch and far ahead, and a million moments spread over the
// centuries a network meets.
TEST(OverviewDates, momentSeconds_agreeWithTheLibrarysDaysAndSeconds)
{
    // A failed ASSERT returns from this lambda, not from the test, so the remaining values are
    // still checked.
    const auto check = [](double value) {
        const zam::DateTime t(value);
        const MomentSeconds m = MomentSeconds::of(t);
        const qint64 linear = t.linearSeconds();
        ASSERT_EQ(m.day, t.dayNumber()) << value;
        ASSERT_EQ(m.secondsOfDay, t.secondsOfDay()) << value;
        ASSERT_EQ(m.linear, linear) << value;
        // Division in C++ truncates towards zero, so a negative remainder needs one day less to
        // give the floor: -1 gives 0 - 1 = -1, -86400 gives exactly -1, and -86401 gives -1 - 1 =
        // -2.
        ASSERT_EQ(m.linearDay, linear / 86400 - (linear % 86400 < 0 ? 1 : 0)) << value;
    };
    const double day = 45458; // 15 June 2024
    // nextafter gives the closest representable double on either side, so the half-second cases
    // differ by the smallest possible step. The values just before day + 1 test whether rounding
    // up to 86400 seconds is handled as the library does.
    const std::vector<double> cases{0.0,
                                    day,
                                    day + 1.0 / 86400,
                                    day + 0.5 / 86400,
                                    std::nextafter(day + 0.5 / 86400, day),
                                    std::nextafter(day + 0.5 / 86400, day + 1),
                                    day + 86399.0 / 86400,
                                    day + 86399.5 / 86400,
                                    std::nextafter(day + 1, day),
                                    -1.25,
                                    -day - 0.75,
                                    1e12 + 0.3};
    for (const double v : cases) check(v);
    // The fixed seed repeats the same sequence on each run, so a failing value can be reproduced.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> moments(-1000.0, 200000.0);
    for (int i = 0; i < 1'000'000; ++i) check(moments(random));
    // Whole seconds that have passed through a double. As 13 shares no factor with 86400, the
    // first 86400 steps meet each second of the day once; the 100,000 steps together span about 15
    // days.
    for (int i = 0; i < 100'000; ++i) check(zam::DateTime::fromLinearSeconds(qint64(day) * 86400 + i * 13).value());
}

// The day of a predicted start taken from its whole seconds is the day its moment gives, before the
// epoch and after; the calendar's whole minutes are the library's rounding of the seconds over 60,
// half minutes to the even one, for every duration a station runs and some beyond.
TEST(OverviewDates, wholeSecondsAndMinutes_agreeWithTheMomentAndTheLibrarysRounding)
{
    // The values sit on and beside day boundaries, where truncation and floor part for negative
    // seconds: -1 and -86400 belong to day -1, -86401 to day -2.
    for (const qint64 linear : {qint64(0), qint64(1), qint64(86399), qint64(86400), qint64(-1), qint64(-86400),
                                qint64(-86401), qint64(45458) * 86400 + 86399, qint64(45459) * 86400}) {
        EXPECT_EQ(linearDayOf(linear), MomentSeconds::of(zam::DateTime::fromLinearSeconds(linear)).linearDay) << linear;
    }
    // Covers a little over two days on each side of a midnight. The step of 7 keeps the run short
    // while still moving through differing seconds of the minute.
    for (qint64 linear = qint64(45458) * 86400 - 200'000; linear < qint64(45458) * 86400 + 200'000; linear += 7)
        ASSERT_EQ(linearDayOf(linear), MomentSeconds::of(zam::DateTime::fromLinearSeconds(linear)).linearDay) << linear;
    // The reference for calendarMinutes: negative durations become 0, and halves go to the even
    // minute, so 30 seconds give 0, 90 give 2 and 150 give 2.
    const auto rounded = [](qint32 seconds) {
        return std::max<qint64>(0, zam::roundHalfEven(static_cast<double>(seconds) / 60.0));
    };
    for (qint32 seconds = -200; seconds <= 400'000; ++seconds)
        ASSERT_EQ(calendarMinutes(seconds), rounded(seconds)) << seconds;
    // At the limits, adding 30 before dividing would overflow 32 bits for the maximum. The last
    // three values are exact halves: 2'147'483'610 / 60 is 35'791'393.5 and goes up to 35'791'394,
    // while 2'147'483'550 / 60 is 35'791'392.5 and goes down to 35'791'392.
    for (const qint32 seconds : {std::numeric_limits<qint32>::max(), std::numeric_limits<qint32>::min(), 2'147'483'610,
                                 2'147'483'550, 1'000'000'050})
        EXPECT_EQ(calendarMinutes(seconds), rounded(seconds)) << seconds;
}
