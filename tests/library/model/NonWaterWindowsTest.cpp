/*
 * Checks when a repeating time window is active, when it next occurs and on which dates it starts,
 * then how the NonWaterWindows collection files such windows. The date rules are driven by tables:
 * each row names a WindowSpec, make() turns it into a NonWaterWindow, and the test asks one
 * question of it and labels a failure with the row's text. The collection tests go through Add,
 * from regional texts or from dates, and look the results up again. Regional's locale is shared by
 * the whole process, so tests that change it put the earlier one back at the end.
 */
#include "TestErrors.h"
#include "zamcore/NonWaterWindow.h"

#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zam;
using zamtest::errorOf;

namespace {

// Built from the calendar directly (not through the library's conversions) so that the tables below
// can be plain constants, whatever order the program's statics are set up in.
DateTime at(int y, int mo, int d, int h = 0, int mi = 0)
{
    // Days are counted from 30 December 1899, so 1 June 2025 is day 45809; the time of day is
    // passed as seconds, 08:30 being 30600.
    return DateTime::fromDayAndSeconds(QDate(y, mo, d).toJulianDay() - QDate(1899, 12, 30).toJulianDay(),
                                       h * 3600 + mi * 60);
}

// One start and end give the first occurrence; the later ones follow from the repeat code.
struct WindowSpec {
    DateTime start;
    DateTime end;
    qint32 repeat;
};

// Sets only what the date rules need; the IDs, device type and note stay as a new record has them.
NonWaterWindow make(const WindowSpec& s)
{
    NonWaterWindow w;
    w.setStartTime(s.start);
    w.setEndTime(s.end);
    w.setRepeat(s.repeat);
    return w;
}

// The windows the tables below use.
const WindowSpec onceMay{at(2025, 5, 10, 8), at(2025, 5, 10, 12), once};
const WindowSpec dailyMorning{at(2025, 6, 1, 8), at(2025, 6, 1, 10), daily};
// The end lies on the next day, so each occurrence lasts 8 hours across midnight, and a moment in
// the small hours belongs to the night that began the day before.
const WindowSpec dailyOvernight{at(2025, 6, 1, 22), at(2025, 6, 2, 6), daily};
const WindowSpec weeklyMonday{at(2025, 3, 3, 8), at(2025, 3, 3, 10), weekly};     // Monday
const WindowSpec weeklySatNight{at(2025, 3, 22, 22), at(2025, 3, 23, 6), weekly}; // Saturday to Sunday
// Lasts 8 days while repeating every 7, so each occurrence overlaps the next by one day.
const WindowSpec weeklyLong{at(2025, 3, 3, 8), at(2025, 3, 11, 8), weekly};       // longer than a week
// Day 31 is missing from some months; there the occurrence moves to the month's last day, and it
// returns to the 31st when the month has one.
const WindowSpec monthly31st{at(2025, 1, 31, 10), at(2025, 1, 31, 11), monthly};
const WindowSpec monthly31stLeap{at(2024, 1, 31, 10), at(2024, 1, 31, 11), monthly};
const WindowSpec monthlyOverMonthEnd{at(2025, 1, 31, 22), at(2025, 2, 1, 6), monthly};
// February 2025 has no 30th, so the start moves back to the 28th. The end must move with it to 1
// March 06:00 to keep the 8 hours; clamping the end day on its own would give a different length.
const WindowSpec monthly30thNight{at(2025, 1, 30, 22), at(2025, 1, 31, 6), monthly};
// Falls on 28 February in common years and on the 29th in leap years, not on both.
const WindowSpec annualLeapDay{at(2024, 2, 29, 8), at(2024, 2, 29, 18), anually};
const WindowSpec annualNewYear{at(2024, 12, 31, 22), at(2025, 1, 1, 6), anually};
// Repeat code 7 matches none of the named repetitions, so only the first occurrence counts for
// IsActiveAtTime.
const WindowSpec unknownRepeat{at(2025, 6, 1, 8), at(2025, 6, 1, 10), 7};
const WindowSpec dailyInsideOut{at(2025, 6, 1, 10), at(2025, 6, 1, 8), daily}; // end before start

// Each row is one moment asked of one window, with the text that identifies it in a failure.
struct ActiveCase {
    const char* what;
    WindowSpec window;
    DateTime t;
    bool active;
};

// Both ends belong to the window, so 12:00 is inside onceMay and 12:01 is not. Several rows need
// the occurrence that started in an earlier period: 1 April 05:00 lies in the night from 31 March
// 22:00, and 24 March 07:00 lies in the weeklyLong occurrence of 17 March 08:00 to 25 March 08:00,
// an hour before the next one starts. Checking only the occurrence that starts on the day asked
// about would miss these.
const ActiveCase activeCases[] = {
    {"once: at its start", onceMay, at(2025, 5, 10, 8), true},
    {"once: at its end", onceMay, at(2025, 5, 10, 12), true},
    {"once: a minute before", onceMay, at(2025, 5, 10, 7, 59), false},
    {"once: a minute after", onceMay, at(2025, 5, 10, 12, 1), false},
    {"once: next day", onceMay, at(2025, 5, 11, 9), false},
    {"once: a year later", onceMay, at(2026, 5, 10, 9), false},
    {"daily: later day inside", dailyMorning, at(2025, 6, 20, 9), true},
    {"daily: later day after", dailyMorning, at(2025, 6, 20, 10, 30), false},
    {"daily: later day before", dailyMorning, at(2025, 6, 20, 7), false},
    {"daily: day before the first", dailyMorning, at(2025, 5, 31, 9), false},
    {"daily overnight: first night", dailyOvernight, at(2025, 6, 2, 3), true},
    {"daily overnight: before the first", dailyOvernight, at(2025, 6, 1, 3), false},
    {"daily overnight: later night, small hours", dailyOvernight, at(2025, 6, 20, 3), true},
    {"daily overnight: later night, evening", dailyOvernight, at(2025, 6, 20, 23), true},
    {"daily overnight: later night, at its end", dailyOvernight, at(2025, 6, 20, 6), true},
    {"daily overnight: a minute after its end", dailyOvernight, at(2025, 6, 20, 6, 1), false},
    {"daily overnight: midday", dailyOvernight, at(2025, 6, 20, 12), false},
    {"daily overnight: a minute before its start", dailyOvernight, at(2025, 6, 20, 21, 59), false},
    {"daily overnight: a year later", dailyOvernight, at(2026, 1, 1, 0), true},
    {"weekly: two weeks on", weeklyMonday, at(2025, 3, 17, 9), true},
    {"weekly: other weekday", weeklyMonday, at(2025, 3, 13, 9), false},
    {"weekly: the Monday before the first", weeklyMonday, at(2025, 2, 24, 9), false},
    {"weekly overnight: later Sunday small hours", weeklySatNight, at(2025, 4, 6, 3), true},
    {"weekly overnight: later Saturday night", weeklySatNight, at(2025, 4, 5, 23), true},
    {"weekly overnight: Saturday evening before it", weeklySatNight, at(2025, 4, 5, 21), false},
    {"weekly overnight: Sunday morning after it", weeklySatNight, at(2025, 4, 6, 7), false},
    {"weekly overnight: Monday", weeklySatNight, at(2025, 4, 7, 3), false},
    {"weekly, longer than a week: overlap day", weeklyLong, at(2025, 3, 24, 7), true},
    {"monthly: clamped to 28 February", monthly31st, at(2025, 2, 28, 10, 30), true},
    {"monthly: 29 February in a leap year", monthly31stLeap, at(2024, 2, 29, 10, 30), true},
    {"monthly: clamped to 30 April", monthly31st, at(2025, 4, 30, 10, 30), true},
    {"monthly: back to 31 March", monthly31st, at(2025, 3, 31, 10, 30), true},
    {"monthly: mid-month", monthly31st, at(2025, 2, 15, 10, 30), false},
    {"monthly: after the clamped end", monthly31st, at(2025, 2, 28, 11, 1), false},
    {"monthly over month end: 1 March small hours", monthlyOverMonthEnd, at(2025, 3, 1, 3), true},
    {"monthly over month end: 28 February night", monthlyOverMonthEnd, at(2025, 2, 28, 23), true},
    {"monthly over month end: 1 April small hours", monthlyOverMonthEnd, at(2025, 4, 1, 5), true},
    {"monthly over month end: 1 May small hours", monthlyOverMonthEnd, at(2025, 5, 1, 3), true},
    {"monthly over month end: 1 April morning", monthlyOverMonthEnd, at(2025, 4, 1, 7), false},
    {"monthly over month end: mid-month night", monthlyOverMonthEnd, at(2025, 3, 15, 3), false},
    {"monthly from the 30th: clamped start keeps its length", monthly30thNight, at(2025, 3, 1, 5), true},
    {"monthly from the 30th: clamped night", monthly30thNight, at(2025, 2, 28, 23), true},
    {"annual leap day: 28 February of a common year", annualLeapDay, at(2025, 2, 28, 12), true},
    {"annual leap day: 1 March of a common year", annualLeapDay, at(2025, 3, 1, 12), false},
    {"annual leap day: next leap day", annualLeapDay, at(2028, 2, 29, 12), true},
    {"annual leap day: 28 February of a leap year", annualLeapDay, at(2028, 2, 28, 12), false},
    {"annual over year end: first night", annualNewYear, at(2025, 1, 1, 3), true},
    {"annual over year end: later New Year small hours", annualNewYear, at(2027, 1, 1, 3), true},
    {"annual over year end: later New Year's Eve", annualNewYear, at(2026, 12, 31, 23), true},
    {"annual over year end: later New Year morning", annualNewYear, at(2027, 1, 1, 7), false},
    {"unknown repetition: first occurrence", unknownRepeat, at(2025, 6, 1, 9), true},
    {"unknown repetition: later day", unknownRepeat, at(2025, 6, 2, 9), false},
    {"end before start: never", dailyInsideOut, at(2025, 6, 5, 9), false},
};

} // namespace

TEST(NonWaterWindow, isActiveAtTime_table)
{
    // Ties at() to the library's own conversion first; if the two disagreed, the failures in the
    // table would say nothing about the windows, so the test stops here.
    ASSERT_EQ(at(2025, 5, 10, 8, 30), DateTime::fromParts(2025, 5, 10, 8, 30));
    for (const ActiveCase& c : activeCases) {
        const NonWaterWindow w = make(c.window);
        EXPECT_EQ(w.IsActiveAtTime(c.t), c.active) << c.what;
    }
}

// A repetition runs forward from the first occurrence, not backward. One moment is a minute too
// early on the first day, the other a year too early but at an hour inside the window, so only the
// start date can rule it out.
TEST(NonWaterWindow, beforeFirstOccurrence_noRepetitionIsActive)
{
    // The codes run from 0 to 5, which takes in anually (4) as well as a value past it.
    for (qint32 r = 0; r <= 5; ++r) {
        const NonWaterWindow w = make({at(2025, 6, 1, 8), at(2025, 6, 1, 10), r});
        EXPECT_FALSE(w.IsActiveAtTime(at(2025, 6, 1, 7, 59))) << r;
        EXPECT_FALSE(w.IsActiveAtTime(at(2024, 6, 1, 9))) << r;
    }
}

TEST(NonWaterWindow, overnightDaily_activeEveryNightForAMonth)
{
    const NonWaterWindow w = make(dailyOvernight);
    // Starts at day 2 because 02:00 on 1 June comes before the first night at 22:00. Each later
    // day is probed at the tail of one night, in the next night and in the gap between.
    for (int day = 2; day <= 30; ++day) {
        EXPECT_TRUE(w.IsActiveAtTime(at(2025, 6, day, 2))) << day;
        EXPECT_TRUE(w.IsActiveAtTime(at(2025, 6, day, 22, 30))) << day;
        EXPECT_FALSE(w.IsActiveAtTime(at(2025, 6, day, 14))) << day;
    }
}

namespace {
// pov is the moment NextTimes looks from; the two expected values are the bounds of the occurrence
// it should report.
struct NextCase {
    const char* what;
    WindowSpec window;
    DateTime pov;
    DateTime expectStart;
    DateTime expectEnd;
};

// Passed in as dtS and dtE, to see where NextTimes leaves them alone.
const DateTime sentinelS = at(2000, 1, 1, 1);
// Differs from the start sentinel by an hour, so a swap of the two outputs would show as well.
const DateTime sentinelE = at(2000, 1, 1, 2);

// An occurrence in progress wins over the coming one: from 20 June 03:00 dailyOvernight gives the
// night that began on 19 June, and from 12:00 the night of the 20th. After its end, dailyMorning
// moves on to the next day. A window that does not repeat reports its past occurrence, so callers
// cannot take the result to lie in the future. Before the first occurrence, or after it with an
// unknown repetition, both outputs keep what the caller put in.
const NextCase nextCases[] = {
    {"weekly: next Monday", weeklyMonday, at(2025, 3, 13, 9), at(2025, 3, 17, 8), at(2025, 3, 17, 10)},
    {"weekly: this Monday, in progress", weeklyMonday, at(2025, 3, 17, 9), at(2025, 3, 17, 8), at(2025, 3, 17, 10)},
    {"monthly: clamped to 28 February", monthly31st, at(2025, 2, 15), at(2025, 2, 28, 10), at(2025, 2, 28, 11)},
    {"monthly: clamped to 29 February", monthly31stLeap, at(2024, 2, 15), at(2024, 2, 29, 10), at(2024, 2, 29, 11)},
    {"monthly over month end: the February night", monthlyOverMonthEnd, at(2025, 3, 1, 3), at(2025, 2, 28, 22),
     at(2025, 3, 1, 6)},
    {"monthly from the 30th: clamped start, same length", monthly30thNight, at(2025, 2, 20), at(2025, 2, 28, 22),
     at(2025, 3, 1, 6)},
    {"daily overnight: the night in progress", dailyOvernight, at(2025, 6, 20, 3), at(2025, 6, 19, 22),
     at(2025, 6, 20, 6)},
    {"daily overnight: the coming night", dailyOvernight, at(2025, 6, 20, 12), at(2025, 6, 20, 22), at(2025, 6, 21, 6)},
    {"daily: later the same day comes tomorrow's", dailyMorning, at(2025, 6, 20, 11), at(2025, 6, 21, 8),
     at(2025, 6, 21, 10)},
    {"annual leap day: common year", annualLeapDay, at(2025, 1, 1), at(2025, 2, 28, 8), at(2025, 2, 28, 18)},
    {"annual over year end: the night in progress", annualNewYear, at(2026, 1, 1, 3), at(2025, 12, 31, 22),
     at(2026, 1, 1, 6)},
    {"first occurrence in progress", dailyMorning, at(2025, 6, 1, 9), at(2025, 6, 1, 8), at(2025, 6, 1, 10)},
    {"once, after it: the past occurrence", onceMay, at(2025, 7, 1), at(2025, 5, 10, 8), at(2025, 5, 10, 12)},
    {"before the first occurrence: unchanged", weeklyMonday, at(2025, 3, 1), sentinelS, sentinelE},
    {"unknown repetition after it: unchanged", unknownRepeat, at(2025, 6, 5), sentinelS, sentinelE},
};
} // namespace

TEST(NonWaterWindow, nextTimes_table)
{
    for (const NextCase& c : nextCases) {
        const NonWaterWindow w = make(c.window);
        // Set afresh for each row, so that an unchanged output cannot be mistaken for a result
        // left by the row before.
        DateTime s = sentinelS, e = sentinelE;
        w.NextTimes(s, e, c.pov);
        EXPECT_EQ(s.linearSeconds(), c.expectStart.linearSeconds())
            << c.what << ": start " << qPrintable(Regional::toText(s));
        EXPECT_EQ(e.linearSeconds(), c.expectEnd.linearSeconds())
            << c.what << ": end " << qPrintable(Regional::toText(e));
    }
}

namespace {
// The date may carry a time of day; the rows at 23:59 and 15:00 show that it has no influence.
struct RunsCase {
    const char* what;
    WindowSpec window;
    DateTime d;
    bool runs;
};

// The question here is whether an occurrence starts on the date, within the rules of its
// repetition. 30 March is false for monthly31st because March has a 31st, while 30 April is true
// because April does not. 31 December 2024 has the right day but comes before the first
// occurrence. With an unknown repetition even the window's own day is false, unlike
// IsActiveAtTime, which accepts the first occurrence.
const RunsCase runsCases[] = {
    {"once: its day", onceMay, at(2025, 5, 10), true},
    {"once: its day, late", onceMay, at(2025, 5, 10, 23, 59), true},
    {"once: next day", onceMay, at(2025, 5, 11), false},
    {"once: a year later", onceMay, at(2026, 5, 10), false},
    {"daily: later day", dailyMorning, at(2025, 6, 20), true},
    {"daily: years later", dailyMorning, at(2030, 1, 1), true},
    {"daily: before the first", dailyMorning, at(2025, 5, 31), false},
    {"daily overnight: starts each day", dailyOvernight, at(2025, 6, 20), true},
    {"weekly: same weekday", weeklyMonday, at(2025, 3, 17, 15), true},
    {"weekly: other weekday", weeklyMonday, at(2025, 3, 13), false},
    {"weekly: same weekday before the first", weeklyMonday, at(2025, 2, 24), false},
    {"monthly: its first day", monthly31st, at(2025, 1, 31), true},
    {"monthly: clamped 28 February", monthly31st, at(2025, 2, 28), true},
    {"monthly: 27 February", monthly31st, at(2025, 2, 27), false},
    {"monthly: 31 March", monthly31st, at(2025, 3, 31), true},
    {"monthly: 30 March", monthly31st, at(2025, 3, 30), false},
    {"monthly: clamped 30 April", monthly31st, at(2025, 4, 30), true},
    {"monthly: 31 December before the first", monthly31st, at(2024, 12, 31), false},
    {"annual leap day: 28 February of a common year", annualLeapDay, at(2025, 2, 28), true},
    {"annual leap day: 1 March of a common year", annualLeapDay, at(2025, 3, 1), false},
    {"annual leap day: next leap day", annualLeapDay, at(2028, 2, 29), true},
    {"annual leap day: 28 February of a leap year", annualLeapDay, at(2028, 2, 28), false},
    {"unknown repetition: its own day", unknownRepeat, at(2025, 6, 1), false},
};
} // namespace

TEST(NonWaterWindow, runsOnDate_table)
{
    for (const RunsCase& c : runsCases) {
        const NonWaterWindow w = make(c.window);
        EXPECT_EQ(w.RunsOnDate(c.d), c.runs) << c.what;
    }
}

TEST(NonWaterWindow, newRecord_holdsZerosAndTheEffectiveTimesAreTheFirstOccurrence)
{
    NonWaterWindow w;
    EXPECT_EQ(w.NonWWID(), 0);
    EXPECT_EQ(w.DeviceID(), 0);
    EXPECT_EQ(w.DeviceType(), 0);
    EXPECT_EQ(w.Repeat(), 0);
    EXPECT_EQ(w.StartTime(), DateTime::zero());
    EXPECT_EQ(w.EndTime(), DateTime::zero());
    EXPECT_TRUE(w.Note().isEmpty());

    // The order of these setters carries no meaning for the checks, as the effective times are
    // read after all of them are set.
    w.setStartTime(at(2025, 6, 1, 22));
    w.setEndTime(at(2025, 6, 2, 6));
    w.setRepeat(anually);
    w.setNote(QStringLiteral("mowing"));
    w.setDeviceType(eControllerType);
    // Negative device IDs are held as given.
    w.setDeviceID(-4);
    w.setNonWWID(70000);
    // Until something else sets them, the effective times read as the first occurrence, even for a
    // window that repeats.
    EXPECT_EQ(w.NextEffectiveStart(), at(2025, 6, 1, 22));
    EXPECT_EQ(w.NextEffectiveEnd(), at(2025, 6, 2, 6));
    EXPECT_EQ(w.Repeat(), 4);
    EXPECT_EQ(w.Note(), QStringLiteral("mowing"));
    EXPECT_EQ(w.DeviceType(), 2);
    EXPECT_EQ(w.DeviceID(), -4);
    EXPECT_EQ(w.NonWWID(), 70000);
}

namespace {

// Writes a moment as the current locale shows it, date and time joined by one space, which is the
// form the text version of Add reads. It has to be called after the locale is set and before it
// changes again.
QString text(DateTime t)
{
    return Regional::shortDate(t) + QLatin1Char(' ') + Regional::longTime(t);
}

// Windows of a collection have no ID counter; a history reader keeps nothing else.
template <class C>
concept HasNextID = requires(C& c)
{
    c.NextID();
};
// The build fails here if the collection gains an ID counter; callers have to supply the ID to Add
// themselves.
static_assert(!HasNextID<NonWaterWindows>);
} // namespace

TEST(NonWaterWindows, add_readsRegionalTextsAndFilesUnderWAT)
{
    NonWaterWindows c;
    auto w = c.Add(100000, 7, eLocationType, text(at(2025, 6, 1, 22)), text(at(2025, 6, 2, 6, 30)), daily,
                   QStringLiteral("night"));
    ASSERT_EQ(c.count(), 1);
    // The key is WAT followed by the ID, and the object found is the very one Add returned, not a
    // copy.
    EXPECT_EQ(c.Item("WAT100000"), w);
    EXPECT_EQ(c.Item(1), w);
    EXPECT_EQ(w->NonWWID(), 100000);
    EXPECT_EQ(w->DeviceID(), 7);
    EXPECT_EQ(w->DeviceType(), eLocationType);
    EXPECT_EQ(w->StartTime(), at(2025, 6, 1, 22));
    EXPECT_EQ(w->EndTime(), at(2025, 6, 2, 6, 30));
    EXPECT_EQ(w->Repeat(), daily);
    EXPECT_EQ(w->Note(), QStringLiteral("night"));
    // The window added is live at once: 9 June 05:00 falls in the night that began on 8 June at
    // 22:00 and ends at 06:30.
    EXPECT_TRUE(w->IsActiveAtTime(at(2025, 6, 9, 5)));
    // The XML text is empty even though the collection holds a window.
    EXPECT_EQ(c.ObjectsAsXML(), QString());
}

TEST(NonWaterWindows, add_readsTheTextsInTheUsersLocale)
{
    // Kept for the last line of the test, because the setting would otherwise carry over into
    // tests that run later.
    const QLocale before = Regional::locale();
    for (const char* name : {"en_US", "de_DE", "fr_FR", "en_GB"}) {
        Regional::setLocale(QLocale(QLatin1String(name)));
        NonWaterWindows c;
        // The date is ambiguous on purpose: 3 November is month first in en_US and day first in
        // en_GB, so reading it in the wrong order would give 11 March. The texts are made inside
        // the loop, in the same locale that Add reads them in.
        auto w = c.Add(1, 0, eSystemType, text(at(2025, 11, 3, 21, 15)), text(at(2025, 11, 4, 5, 45)), weekly, {});
        EXPECT_EQ(w->StartTime(), at(2025, 11, 3, 21, 15)) << name;
        EXPECT_EQ(w->EndTime(), at(2025, 11, 4, 5, 45)) << name;
    }
    Regional::setLocale(before);
}

// From dates: no text on the way, so the seconds and a date far from today come through whole in any
// locale, and an end before the start is filed as given.
TEST(NonWaterWindows, add_fromDates_keepsThemExactly_inEveryLocale)
{
    const QLocale before = Regional::locale();
    // The first row runs from 31 May 2025 08:59:59 to seven seconds past midnight on 1 June, which
    // would lose its seconds if cut to minutes. The last ends a day before it starts.
    const struct {
        DateTime start;
        DateTime end;
    } cases[] = {
        {DateTime::fromDayAndSeconds(45808, 8 * 3600 + 59 * 60 + 59), DateTime::fromDayAndSeconds(45809, 7)},
        {at(1999, 12, 31, 23, 45), at(2000, 1, 1)},
        {at(2031, 2, 28, 20), at(2031, 2, 27, 6)},
    };
    for (const char* name : {"en_US", "fr_FR", "ja_JP"}) {
        Regional::setLocale(QLocale(QLatin1String(name)));
        NonWaterWindows c;
        // Raised before each Add, so every locale files 41, 42 and 43 in a new collection.
        qint32 id = 40;
        for (const auto& w : cases) {
            auto added = c.Add(++id, 3, eControllerType, w.start, w.end, monthly, QStringLiteral("pump"));
            EXPECT_EQ(added->StartTime(), w.start) << name;
            EXPECT_EQ(added->EndTime(), w.end) << name;
            EXPECT_EQ(added->DeviceType(), eControllerType);
            // The text key, the numeric ID and keyOf must agree on one entry; keyOf needs no
            // collection, so a key can be built before anything is filed.
            EXPECT_EQ(c.Item(QStringLiteral("WAT%1").arg(id)), added);
            EXPECT_EQ(c.byID(id), added);
            EXPECT_EQ(NonWaterWindows::keyOf(id), QStringLiteral("WAT%1").arg(id));
        }
        // ID 41 was taken by the first row of the loop, so different dates do not help; the count
        // of 3 below shows that nothing was added.
        EXPECT_EQ(errorOf([&] { c.Add(41, 3, eControllerType, at(2025, 1, 1), at(2025, 1, 2), once, {}); }),
                  errDuplicateKey);
        EXPECT_EQ(c.count(), 3);
        // findByID answers a miss with null, where Item raises an error.
        EXPECT_EQ(c.findByID(99), nullptr);
        // Selecting by number stores the text key, so CurrentKey reads the same as if WAT42 had
        // been set directly.
        c.setCurrentID(42);
        EXPECT_EQ(c.CurrentKey(), QStringLiteral("WAT42"));
    }
    Regional::setLocale(before);
}

TEST(NonWaterWindows, add_badTextRaisesTypeMismatchAndFilesNothing)
{
    NonWaterWindows c;
    const QString good = text(at(2025, 6, 1, 8));
    // The bad text is tried as the start, then as the end, then as an empty end. Both texts have
    // to be read before the window is filed, or a bad end would leave a half-made entry under
    // WAT1.
    EXPECT_EQ(errorOf([&] { c.Add(1, 0, eSystemType, QStringLiteral("not a date"), good, once, {}); }),
              errTypeMismatch);
    EXPECT_EQ(errorOf([&] { c.Add(1, 0, eSystemType, good, QStringLiteral("31/31/2025 25:00"), once, {}); }),
              errTypeMismatch);
    EXPECT_EQ(errorOf([&] { c.Add(1, 0, eSystemType, good, QString(), once, {}); }), errTypeMismatch);
    EXPECT_EQ(c.count(), 0);
    EXPECT_FALSE(c.containsKey(QStringLiteral("WAT1")));
}

TEST(NonWaterWindows, add_duplicateIdRaisesAndKeepsTheFirst)
{
    NonWaterWindows c;
    const QString t = text(at(2025, 6, 1, 8));
    auto first = c.Add(5, 0, eSystemType, t, t, once, QStringLiteral("first"));
    // The dates are the same in both calls, so only the ID and the note tell them apart; the note
    // checked below proves that the first window was not overwritten.
    EXPECT_EQ(errorOf([&] { c.Add(5, 0, eSystemType, t, t, once, QStringLiteral("second")); }), errDuplicateKey);
    EXPECT_EQ(c.count(), 1);
    EXPECT_EQ(c.Item("WAT5")->Note(), QStringLiteral("first"));
}

TEST(NonWaterWindows, currentKey_acceptsNoneDirectlyAndFiledKeysOnly)
{
    NonWaterWindows c;
    const QString t = text(at(2025, 6, 1, 8));
    c.Add(5, 0, eSystemType, t, t, once, {});
    c.Add(-2, 0, eSystemType, t, t, once, {});
    // With nothing chosen the current key is the word NONE, not an empty text, and adding windows
    // does not select one.
    EXPECT_EQ(c.CurrentKey(), QStringLiteral("NONE"));

    // The match ignores letter case, but the key is kept as the caller wrote it, so comparing
    // CurrentKey with a filed key must ignore case too.
    c.setCurrentKey(QStringLiteral("wat5"));
    EXPECT_EQ(c.CurrentKey(), QStringLiteral("wat5"));
    // A key that is not filed is ignored without an error, and the earlier choice stands.
    c.setCurrentKey(QStringLiteral("WAT99"));
    EXPECT_EQ(c.CurrentKey(), QStringLiteral("wat5"));
    // A text of digits is taken as a key and not as position 1, though a window does sit there.
    c.setCurrentKey(QStringLiteral("1"));
    EXPECT_EQ(c.CurrentKey(), QStringLiteral("wat5"));
    // NONE is accepted although no window is filed under it; this is the way to clear the choice.
    c.setCurrentKey(QStringLiteral("NONE"));
    EXPECT_EQ(c.CurrentKey(), QStringLiteral("NONE"));
    c.setCurrentKey(QStringLiteral("WAT-2"));
    EXPECT_EQ(c.CurrentKey(), QStringLiteral("WAT-2"));
}

TEST(NonWaterWindows, itemAndRemoveMisses_passTheStoreErrorOn)
{
    NonWaterWindows c;
    const QString t = text(at(2025, 6, 1, 8));
    c.Add(5, 0, eSystemType, t, t, once, {});
    c.Add(6, 0, eSystemType, t, t, once, {});
    // Two positions just outside 1 to 2 and one key not filed; Item and Remove must both refuse
    // each of them and leave the count at 2.
    for (const IndexKey& miss : {IndexKey(0), IndexKey(3), IndexKey("WAT7")}) {
        const int n = errorOf([&] { c.Item(miss); });
        EXPECT_NE(n, 0) << qPrintable(miss.toText());
        EXPECT_NE(n, errElementNotFound) << qPrintable(miss.toText());
        EXPECT_NE(errorOf([&] { c.Remove(miss); }), 0) << qPrintable(miss.toText());
    }
    EXPECT_EQ(c.count(), 2);

    c.setCurrentKey(QStringLiteral("WAT5"));
    // Removal finds the key in any letter case but does not touch the current key. WAT5 stays
    // selected with no window behind it, so Item on the current key now raises, and a caller who
    // removes the current window has to choose again.
    c.Remove(QStringLiteral("wat5"));
    EXPECT_EQ(c.count(), 1);
    EXPECT_EQ(c.CurrentKey(), QStringLiteral("WAT5"));
    EXPECT_NE(errorOf([&] { c.Item(c.CurrentKey()); }), 0);
    // Positions close up after a removal, so window 6 moves from position 2 to 1; a position noted
    // earlier may then name another window.
    EXPECT_EQ(c.Item(1)->NonWWID(), 6);
}
