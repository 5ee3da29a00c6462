/*
 * Pins down a date held as a double: the whole part counts days from 30 December 1899 and the
 * fraction is the time of day. Values are built from parts, raw doubles or QDateTime, then read
 * back through the accessors, the calendar steps and the differences, mostly from tables whose
 * rows name themselves on failure. The last test replaces the clock behind now() and today(),
 * which is shared state, and has to put the default back before it ends.
 */
#include "zamplatform/DateTime.h"
#include "zamplatform/Clock.h"

#include <gtest/gtest.h>

using zam::DateTime;

namespace {
// Time parts left out are zero, so dt(2024, 1, 1) is midnight at the start of that day.
DateTime dt(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return DateTime::fromParts(y, mo, d, h, mi, s);
}
} // namespace

TEST(DateTime, epochAndKnownValues_matchTheDayCount)
{
    EXPECT_EQ(dt(1899, 12, 30).value(), 0.0);
    // Day 0 is 30 December 1899 and day 1 is 31 December, so the new year starts at 2.
    EXPECT_EQ(dt(1900, 1, 1).value(), 2.0);
    EXPECT_EQ(DateTime::noDate(), dt(1900, 1, 1));
    EXPECT_EQ(dt(2000, 1, 1).value(), 36526.0);
    EXPECT_DOUBLE_EQ(dt(2000, 1, 1, 18).value(), 36526.75);
    // Before the epoch the whole part counts back and the fraction is still the time forward.
    EXPECT_DOUBLE_EQ(dt(1899, 12, 29, 6).value(), -1.25);
    // The whole part is cut towards zero, giving day -1 (29 December), and the size of the
    // fraction, 0.25, gives 06:00. Taking the floor instead would give day -2 and 18:00.
    EXPECT_EQ(DateTime(-1.25).hour(), 6);
    EXPECT_EQ(DateTime(-1.25).day(), 29);
}

// A stored value whose fraction is not a whole second: the nearest second, half a second up (away
// from the day's start, before the epoch as after it), the day's last half second into the next day.
TEST(DateTime, fractionsOfASecond_roundToTheNearestSecond_halfUp)
{
    constexpr auto sec = [](double seconds) { return seconds / 86400.0; };
    // Exact halves are tried near day 0. Added to 45000, a fraction loses low bits and a tie may
    // not survive, so those rows stand a hundredth of a second to either side. With a whole part
    // of zero the sign says nothing about the day: -0.25 is day 0 at 21600 seconds, the same as
    // 0.25.
    const struct {
        double value;
        qint64 day;
        int seconds;
    } cases[] = {
        {sec(10.5), 0, 11},
        {sec(86399.5), 1, 0},
        {sec(-10.5), 0, 11},
        {45000 + sec(10.51), 45000, 11},
        {45000 + sec(10.49), 45000, 10},
        {45000 + sec(86399.51), 45001, 0},
        {45000 + sec(86399.49), 45000, 86399},
        {-1 - sec(10.51), -1, 11},
        {-1 - sec(10.49), -1, 10},
        {-0.25, 0, 21600},
        {1e16, 10000000000000000, 0}, // past 2^52 days: no fraction left
    };
    for (const auto& c : cases) {
        const DateTime t(c.value);
        EXPECT_EQ(t.dayNumber(), c.day) << c.value;
        EXPECT_EQ(t.secondsOfDay(), c.seconds) << c.value;
    }
}

TEST(DateTime, qdatetimeRoundTrip_isExactToTheSecond)
{
    // The last sample lies before the epoch: 1 December 1899 is day -29, and 13:30 is 0.5625 of a
    // day, so it is stored as -29.5625.
    const QDateTime samples[] = {
        QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)),
        QDateTime(QDate(1999, 12, 31), QTime(0, 0, 1)),
        QDateTime(QDate(2038, 1, 19), QTime(3, 14, 7)),
        QDateTime(QDate(1899, 12, 1), QTime(13, 30, 0)),
    };
    for (const auto& q : samples) {
        // A time such as 23:59:59 is no exact binary fraction of a day, so the trip back depends
        // on rounding to the nearest second.
        const DateTime t = DateTime::fromQDateTime(q);
        EXPECT_EQ(t.toQDateTime(), q) << q.toString(Qt::ISODate).toStdString();
    }
}

TEST(DateTime, partsAndWeekday)
{
    const DateTime t = dt(2026, 12, 12, 18, 25, 58); // a Saturday
    EXPECT_EQ(t.year(), 2026);
    EXPECT_EQ(t.month(), 12);
    EXPECT_EQ(t.day(), 12);
    EXPECT_EQ(t.hour(), 18);
    EXPECT_EQ(t.minute(), 25);
    EXPECT_EQ(t.second(), 58);
    EXPECT_EQ(t.weekday(), 7);
    EXPECT_EQ(dt(2026, 12, 13).weekday(), 1); // Sunday is 1
    EXPECT_EQ(t.datePart(), dt(2026, 12, 12));
    EXPECT_EQ(t.timePart(), DateTime::fromTimeOfDay(18, 25, 58));
}

// One calendar step: the unit picks the method to call, and n is the signed count passed to it.
struct StepCase {
    const char* name;
    DateTime from;
    char unit; // d, m, y, s
    qint64 n;
    DateTime expected;
};

TEST(DateTime, steps_keepTimeAndClampToMonthEnd)
{
    // A day the target month lacks becomes that month's last day: 31 January plus one month is 28
    // February in 2023 and 29 February in 2024. The time of day stays as it was.
    const StepCase cases[] = {
        {"day keeps time", dt(2024, 2, 28, 22, 30), 'd', 1, dt(2024, 2, 29, 22, 30)},
        {"day over year end", dt(2023, 12, 31, 6), 'd', 1, dt(2024, 1, 1, 6)},
        {"day backwards", dt(2024, 3, 1), 'd', -1, dt(2024, 2, 29)},
        {"month to shorter month", dt(2023, 1, 31, 10), 'm', 1, dt(2023, 2, 28, 10)},
        {"month to leap February", dt(2024, 1, 31, 10), 'm', 1, dt(2024, 2, 29, 10)},
        {"month backwards", dt(2024, 3, 31), 'm', -1, dt(2024, 2, 29)},
        {"month over year end", dt(2024, 11, 30, 8), 'm', 3, dt(2025, 2, 28, 8)},
        {"year from 29 February", dt(2024, 2, 29, 12), 'y', 1, dt(2025, 2, 28, 12)},
        {"year to leap year", dt(2024, 2, 29), 'y', 4, dt(2028, 2, 29)},
        {"seconds over midnight", dt(2024, 5, 1, 23, 59, 30), 's', 45, dt(2024, 5, 2, 0, 0, 15)},
        {"seconds back over midnight", dt(2024, 5, 2, 0, 0, 15), 's', -45, dt(2024, 5, 1, 23, 59, 30)},
    };
    for (const auto& c : cases) {
        DateTime got;
        // Any letter other than d, m or y falls through to seconds, so a new unit needs its own
        // case here.
        switch (c.unit) {
        case 'd': got = c.from.addDays(c.n); break;
        case 'm': got = c.from.addMonths(static_cast<int>(c.n)); break;
        case 'y': got = c.from.addYears(static_cast<int>(c.n)); break;
        default: got = c.from.addSeconds(c.n); break;
        }
        EXPECT_EQ(got.toQDateTime(), c.expected.toQDateTime()) << c.name;
    }
}

// The expected numbers are b minus a, hence negative when b is the earlier date.
struct DiffCase {
    const char* name;
    DateTime a, b;
    qint64 days;
    int months, years;
};

TEST(DateTime, differences_countBoundariesNotDurations)
{
    // Smaller units are ignored: from 23:00 on 31 December to 01:00 on 1 January is two hours, yet
    // counts as one day, one month and one year. The whole year from 15 March 2023 has 366 days
    // because it contains 29 February 2024.
    const DiffCase cases[] = {
        {"one second over midnight", dt(2024, 1, 1, 23, 59, 59), dt(2024, 1, 2), 1, 0, 0},
        {"same day", dt(2024, 1, 1, 0, 0), dt(2024, 1, 1, 23, 59), 0, 0, 0},
        {"month boundary", dt(2024, 1, 31), dt(2024, 2, 1), 1, 1, 0},
        {"year boundary", dt(2023, 12, 31, 23), dt(2024, 1, 1, 1), 1, 1, 1},
        {"leap February", dt(2024, 2, 1), dt(2024, 3, 1), 29, 1, 0},
        {"backwards", dt(2024, 3, 1), dt(2024, 2, 1), -29, -1, 0},
        {"whole year", dt(2023, 3, 15), dt(2024, 3, 15), 366, 12, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateTime::dayDiff(c.a, c.b), c.days) << c.name;
        EXPECT_EQ(DateTime::monthDiff(c.a, c.b), c.months) << c.name;
        EXPECT_EQ(DateTime::yearDiff(c.a, c.b), c.years) << c.name;
    }
}

TEST(DateTime, clockCanBePinned)
{
    // The pointer is kept so that the clock can still be moved after it is installed.
    auto fixed = std::make_shared<zam::FixedClock>(dt(2025, 6, 1, 7, 30));
    zam::setClock(fixed);
    EXPECT_EQ(DateTime::now(), dt(2025, 6, 1, 7, 30));
    EXPECT_EQ(DateTime::today(), dt(2025, 6, 1));
    // Seventeen hours after 07:30 is 00:30 on the next day, so today() must move on by one.
    fixed->advanceSeconds(17 * 3600);
    EXPECT_EQ(DateTime::today(), dt(2025, 6, 2));
    // Null brings back a running clock; without this the pinned time would leak into tests that
    // run later.
    zam::setClock(nullptr);
    EXPECT_GT(DateTime::now().year(), 2000);
}
