/*
 * Checks on which days a program waters, for weekday, odd, even and interval schedules, and how
 * many days remain until an interval program's next water day. Most tests build a program with
 * schedule() and compare its answer with a date worked out by hand, often around month ends, leap
 * days and year ends. Tests whose answers depend on the current day first pin it with fx::Pinned,
 * which has to stay in scope while the program is asked. Whole-year walks check the single-day and
 * next-day questions over longer spans.
 */
#include "ModelInternals.h"
#include "ProgramFixture.h"

#include <gtest/gtest.h>

using namespace zam;
using fx::errorOf;

namespace {
DateTime d(int y, int m, int day)
{
    return DateTime::fromParts(y, m, day);
}

// The defaults set no day flag, an interval of 0 and the zero date, so a case names only what its
// kind of schedule uses.
std::shared_ptr<cProgram> schedule(ScheduleTypes_ZAM kind, std::initializer_list<EnumDayNames> days = {},
                                   qint32 intervalDays = 0, DateTime firstDate = DateTime::zero())
{
    auto p = std::make_shared<cProgram>();
    p->setScheduleType(kind);
    for (auto day : days) p->setWaterDay(day, true);
    p->setIntervalDays(intervalDays);
    p->setFirstDate(firstDate);
    return p;
}

// Water days of a schedule over a whole year, by asking each day whether it is one.
int waterDaysIn(const cProgram& p, int year)
{
    int n = 0;
    // Ends when the year changes, so the 366th day of a leap year is asked too.
    for (DateTime day = d(year, 1, 1); day.year() == year; day = day.addDays(1))
        if (p.watersOn(day)) ++n;
    return n;
}

// Has a time of day on purpose of the cases without a date: their expected texts show a date
// alone, so the 10:00 must not reach the answer.
const DateTime kToday = DateTime::fromParts(2024, 6, 5, 10, 0); // a Wednesday
} // namespace

// The expected text is a date, or NONE when no water day is found among the days tested.
struct NextCase {
    const char* what;
    std::shared_ptr<cProgram> program;
    DateTime from;
    const char* expected;
};

TEST(NextWaterDate, casesByScheduleKind)
{
    fx::Pinned pinned(kToday);
    // The search starts with the day asked, so a Monday program asked on a Monday answers that
    // same day. It tests 32 days: from 4 June, 5 July is 31 days ahead and is found, while 9 July
    // is 35 ahead and gives NONE. Intervals also count backwards: every 3 days from 10 June
    // includes 7 and 4 June. A kind of 9 still follows the day flags, and Friday gives 7 June.
    const NextCase cases[] = {
        {"no kind and no day flags", std::make_shared<cProgram>(), d(2024, 6, 4), "NONE"},
        {"no kind flag, Friday set", schedule(static_cast<ScheduleTypes_ZAM>(9), {eFriday}), d(2024, 6, 4), "6/7/2024"},
        {"Monday only, asked on a Tuesday", schedule(Weekday_st, {eMonday}), d(2024, 6, 4), "6/10/2024"},
        {"Monday only, asked on a Monday", schedule(Weekday_st, {eMonday}), d(2024, 6, 10), "6/10/2024"},
        {"weekday without days", schedule(Weekday_st), d(2024, 6, 4), "NONE"},
        {"odd on an odd day", schedule(odd_st), d(2024, 1, 31), "1/31/2024"},
        {"odd on the 30th of a 31-day month", schedule(odd_st), d(2024, 5, 30), "5/31/2024"},
        {"odd on the 30th of a 30-day month", schedule(odd_st), d(2024, 4, 30), "5/1/2024"},
        {"odd on 28 February of a common year", schedule(odd_st), d(2023, 2, 28), "3/1/2023"},
        {"odd on 28 February of a leap year", schedule(odd_st), d(2024, 2, 28), "2/29/2024"},
        {"even on the 31st", schedule(even_st), d(2024, 1, 31), "2/1/2024"},
        {"even on 29 February", schedule(even_st), d(2024, 2, 29), "3/1/2024"},
        {"even on 31 December", schedule(even_st), d(2024, 12, 31), "1/1/2025"},
        {"even on an even day", schedule(even_st), d(2024, 6, 30), "6/30/2024"},
        {"interval of 0 days", schedule(interval_st, {}, 0, d(2024, 6, 1)), d(2024, 6, 4), "NONE"},
        {"interval counted back from a later first date", schedule(interval_st, {}, 3, d(2024, 6, 10)), d(2024, 6, 4),
         "6/4/2024"},
        {"interval, next water day 35 days ahead", schedule(interval_st, {}, 40, d(2024, 7, 9)), d(2024, 6, 4), "NONE"},
        {"interval, last of the 32 days tested", schedule(interval_st, {}, 40, d(2024, 7, 5)), d(2024, 6, 4),
         "7/5/2024"},
        {"interval across a month change", schedule(interval_st, {}, 3, d(2024, 1, 30)), d(2024, 1, 31), "2/2/2024"},
        {"interval landing on 29 February", schedule(interval_st, {}, 3, d(2024, 1, 30)), d(2024, 2, 28), "2/29/2024"},
        {"interval from 1 March", schedule(interval_st, {}, 3, d(2024, 1, 30)), d(2024, 3, 1), "3/3/2024"},
        {"interval across a year end", schedule(interval_st, {}, 7, d(2024, 12, 30)), d(2025, 1, 1), "1/6/2025"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.program->NextWaterDate(c.from), QString::fromUtf8(c.expected)) << c.what;
}

TEST(NextWaterDate, noDate_countsFromToday)
{
    fx::Pinned pinned(kToday);
    // The 5th is odd, so an even schedule moves on to the 6th. The two below answer today itself:
    // it is a Wednesday, and 1, 3 and 5 June are two days apart.
    EXPECT_EQ(schedule(even_st)->NextWaterDate(), QStringLiteral("6/6/2024"));
    EXPECT_EQ(schedule(Weekday_st, {eWednesday})->NextWaterDate(DateTime::noDate()), QStringLiteral("6/5/2024"));
    EXPECT_EQ(schedule(interval_st, {}, 2, d(2024, 6, 1))->NextWaterDate(), QStringLiteral("6/5/2024"));
}

TEST(NextWaterDate, timeOfDayOfTheDayAskedStaysExceptForIntervals)
{
    const DateTime morning = DateTime::fromParts(2024, 6, 4, 8, 30);
    // Weekday and odd schedules step on from the moment asked and keep its 8:30. The interval
    // answer is a bare date, though 4 June, three days after the first date, is the day asked.
    EXPECT_EQ(schedule(Weekday_st, {eMonday})->NextWaterDate(morning), QStringLiteral("6/10/2024 8:30:00 AM"));
    EXPECT_EQ(schedule(odd_st)->NextWaterDate(morning), QStringLiteral("6/5/2024 8:30:00 AM"));
    EXPECT_EQ(schedule(interval_st, {}, 3, d(2024, 6, 1))->NextWaterDate(morning), QStringLiteral("6/4/2024"));
    // The text must read back as the same moment: six days after Tuesday 4 June at 8:30.
    EXPECT_EQ(Regional::parse(schedule(Weekday_st, {eMonday})->NextWaterDate(morning)), morning.addDays(6));
}

struct YearCase {
    const char* what;
    std::shared_ptr<cProgram> program;
    int year;
    int waterDays;
};

TEST(WaterDays, wholeYearCounts)
{
    // The even days of 2024 are the other 366 - 187 = 179. As 366 is 52 weeks and 2 days, Monday
    // and Tuesday come 53 times, so Monday, Wednesday and Friday make 53 + 52 + 52 = 157. Every
    // third day falls on offsets 0 to 363, which is 122 days; every 31st from 1 December 2023
    // meets 1 January and then offsets up to 341, which is 12.
    const YearCase cases[] = {
        // 2024 is a leap year starting on a Monday: 7 months of 31 days (16 odd days each), 4 of 30
        // (15) and a February of 29 (15).
        {"odd days of 2024", schedule(odd_st), 2024, 187},
        {"even days of 2024", schedule(even_st), 2024, 179},
        {"odd days of 2023", schedule(odd_st), 2023, 186},
        {"Mondays of 2024", schedule(Weekday_st, {eMonday}), 2024, 53},
        {"Monday, Wednesday and Friday of 2024", schedule(Weekday_st, {eMonday, eWednesday, eFriday}), 2024, 157},
        {"every day of 2024",
         schedule(Weekday_st, {eSunday, eMonday, eTuesday, eWednesday, eThursday, eFriday, eSaturday}), 2024, 366},
        {"every third day of 2024 from 1 January", schedule(interval_st, {}, 3, d(2024, 1, 1)), 2024, 122},
        {"every 31st day of 2024 from a first date in 2023", schedule(interval_st, {}, 31, d(2023, 12, 1)), 2024, 12},
    };
    for (const auto& c : cases) EXPECT_EQ(waterDaysIn(*c.program, c.year), c.waterDays) << c.what;
}

TEST(WaterDays, leapDayAndMonthEnds)
{
    EXPECT_TRUE(schedule(odd_st)->watersOn(d(2024, 2, 29)));
    EXPECT_FALSE(schedule(even_st)->watersOn(d(2024, 2, 29)));
    EXPECT_TRUE(schedule(Weekday_st, {eThursday})->watersOn(d(2024, 2, 29)));
    // Odd days run 31st then 1st: two water days in a row at the end of a 31-day month.
    EXPECT_TRUE(schedule(odd_st)->watersOn(d(2024, 1, 31)));
    EXPECT_TRUE(schedule(odd_st)->watersOn(d(2024, 2, 1)));
    // The same month change seen from the even side: two days in a row without water.
    EXPECT_FALSE(schedule(even_st)->watersOn(d(2024, 1, 31)));
    EXPECT_FALSE(schedule(even_st)->watersOn(d(2024, 2, 1)));
}

TEST(WaterDays, intervalProgram_watersEveryNthDayThroughMonthChanges)
{
    for (qint32 interval : {2, 3, 5, 7, 10, 31}) {
        auto p = schedule(interval_st, {}, interval, d(2024, 1, 30));
        // Asked from before the first date, so the interval counts back: 7 days give 2 January, 28
        // days before the 30th. The result can be read without a check because no interval here
        // exceeds 31 days, which the search still reaches.
        DateTime day = *p->nextWaterDay(d(2024, 1, 1));
        EXPECT_EQ(DateTime::dayDiff(d(2024, 1, 30), day) % interval, 0);
        while (day.year() == 2024) {
            // Asks from the day after, since a water day is its own answer and the walk would not
            // move on.
            const auto next = p->nextWaterDay(day.addDays(1));
            // Has to stop the test when it fails, because the next line reads the value.
            ASSERT_TRUE(next.has_value());
            ASSERT_EQ(DateTime::dayDiff(day, *next), interval) << interval << " from " << day.value();
            day = *next;
        }
    }
}

struct RemainingCase {
    const char* what;
    DateTime today;
    DateTime firstDate;
    qint32 intervalDays;
    qint16 expected;
};

TEST(RemainingDays, casesFromTheFirstDate)
{
    // A first date still ahead gives the plain distance, whatever the interval. From a past one
    // the days run to the next multiple: 1 to 5 June is 4 days, 4 % 3 leaves 1, so 2 remain; on 7
    // June the 6 days divide evenly and 0 remain. An interval of 0 with a past first date gives 0.
    const RemainingCase cases[] = {
        {"first date three days ahead, no interval", kToday, d(2024, 6, 8), 0, 3},
        {"first date three days ahead, any interval", kToday, d(2024, 6, 8), 5, 3},
        {"first date today", kToday, d(2024, 6, 5), 4, 0},
        {"first date past, no interval", kToday, d(2024, 6, 1), 0, 0},
        {"1 June every 3 days, on 5 June", kToday, d(2024, 6, 1), 3, 2},
        {"1 June every 3 days, on 7 June", d(2024, 6, 7), d(2024, 6, 1), 3, 0},
        {"30 January every 3 days, on 1 March", d(2024, 3, 1), d(2024, 1, 30), 3, 2},
        {"unset first date, no interval", kToday, DateTime::zero(), 0, 0},
    };
    for (const auto& c : cases) {
        // Each case has its own today, pinned for one pass of the loop.
        fx::Pinned pinned(c.today);
        cProgram p;
        p.setFirstDate(c.firstDate);
        p.setIntervalDays(c.intervalDays);
        EXPECT_EQ(p.RemainingDays(), c.expected) << c.what;
    }
}

TEST(RemainingDays, unsetFirstDateWithAnInterval_countsInThirtyTwoBits)
{
    fx::Pinned pinned(kToday);
    cProgram p;
    p.setScheduleType(interval_st);
    p.setFirstDate(DateTime::zero());
    p.setIntervalDays(7);
    const qint64 span = DateTime::today().dayNumber(); // far beyond 16 bits' 32767 days
    ASSERT_GT(span, 32767);
    // The outer remainder turns a full 7 into 0 when today is itself a water day. A span that
    // leaves 3 gives 4.
    EXPECT_EQ(p.RemainingDays(), static_cast<qint16>((7 - span % 7) % 7));
    const DateTime next = DateTime::today().addDays(p.RemainingDays());
    EXPECT_TRUE(p.watersOn(next));
}

TEST(RemainingDays, answerBeyondSixteenBits_raisesOverflow)
{
    fx::Pinned pinned(kToday);
    cProgram p;
    // A first date ahead is answered by its distance, and 40000 is more than the 32767 that the
    // qint16 result can hold.
    p.setFirstDate(DateTime::today().addDays(40000));
    EXPECT_EQ(errorOf([&] { p.RemainingDays(); }), errOverflow);
}

TEST(RemainingDays, assigned_movesTheFirstDateOnlyWhenTheValueChanges)
{
    fx::Pinned pinned(kToday);
    cProgram p;
    p.setFirstDate(d(2024, 6, 1));
    p.setIntervalDays(3);
    // On 5 June the answer is already 2, so this assignment must change neither the first date nor
    // the modified flag.
    p.setRemainingDays(2);
    EXPECT_EQ(p.FirstDate(), d(2024, 6, 1));
    EXPECT_FALSE(p.ModifiedFlag());
    // A different value sets the first date to today plus that many days: 5 June + 5 is 10 June.
    p.setRemainingDays(5);
    EXPECT_EQ(p.FirstDate(), d(2024, 6, 10));
    EXPECT_TRUE(p.ModifiedFlag());
    EXPECT_EQ(p.RemainingDays(), 5);

    cProgram unset; // an unset first date no longer fails the assignment
    unset.setIntervalDays(7);
    unset.setRemainingDays(1);
    EXPECT_EQ(unset.FirstDate(), d(2024, 6, 6));
}

TEST(NextOddEvenWaterDate, skipsThe31stAnd29February)
{
    fx::Pinned pinned(kToday);
    // Unlike NextWaterDate, this search begins after the day given and passes over the 31st and 29
    // February. Schedules that are neither odd nor even give NA.
    EXPECT_EQ(ModelInternals::nextOddEvenWaterDate(*schedule(Weekday_st), d(2024, 1, 29)), QStringLiteral("NA"));
    // The 29th is odd but is the day given, the 30th is even and the 31st is skipped, which leaves
    // 1 February.
    EXPECT_EQ(ModelInternals::nextOddEvenWaterDate(*schedule(odd_st), d(2024, 1, 29)), QStringLiteral("2/1/2024"));
    EXPECT_EQ(ModelInternals::nextOddEvenWaterDate(*schedule(even_st), d(2024, 2, 27)), QStringLiteral("2/28/2024"));
    // 29 February and 1 March are both odd, so the next even day is the 2nd.
    EXPECT_EQ(ModelInternals::nextOddEvenWaterDate(*schedule(even_st), d(2024, 2, 28)), QStringLiteral("3/2/2024"));
    EXPECT_EQ(ModelInternals::nextOddEvenWaterDate(*schedule(odd_st), d(2024, 2, 27)), QStringLiteral("3/1/2024"));
    EXPECT_EQ(ModelInternals::nextOddEvenWaterDate(*schedule(odd_st), d(2023, 2, 27)), QStringLiteral("3/1/2023"));
    // Without a date it starts from today, 5 June, which does not count itself.
    EXPECT_EQ(ModelInternals::nextOddEvenWaterDate(*schedule(odd_st)), QStringLiteral("6/7/2024"));
}
