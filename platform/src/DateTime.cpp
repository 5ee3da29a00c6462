/*
 * Converts between calendar dates, times of day and the fractional day number, and steps and
 * compares such values. Reading goes through split, which yields a day and whole seconds; building
 * goes through fromDayAndSeconds, which joins the two again. Steps of days, months and years
 * change the day and put the time of day back. Steps and differences in seconds or minutes go
 * through linearSeconds instead, because before the epoch the stored value does not grow evenly
 * with time.
 */
#include "zamplatform/DateTime.h"

#include <limits>

#include "zamplatform/Clock.h"
#include "zamplatform/ZamError.h"

#include <cmath>

namespace zam {

namespace {
constexpr qint64 kSecondsPerDay = 86400;
// Day 0, 30 December 1899, as a constant: other files build dates while they are initialised.
constexpr QDate kEpoch = QDate::fromJulianDay(2415019);
static_assert(kEpoch.toJulianDay() == 2415019);

// The fraction runs forward on both sides of the epoch, so it is measured as a distance from the
// whole part: -1.25 gives day -1 and 21600 seconds. With a whole part of 0 the sign is lost, so
// -0.25 reads like 0.25.
void split(double value, qint64& day, qint64& seconds)
{
    // Every date the program meets lies well inside 2^52 days: its whole days and seconds are taken
    // without calls into the maths library (the predictions split hundreds of millions of times).
    // Toward zero is the floor of a positive value and the ceiling of a negative one; a fraction is
    // exact below 2^52, and half a second or more rounds up, as llround rounds a positive value.
    constexpr double kWhole = 4503599627370496.0; // 2^52
    if (value > -kWhole && value < kWhole) {
        day = static_cast<qint64>(value);
        const double x = value >= 0 ? (value - static_cast<double>(day)) * kSecondsPerDay
                                    : (static_cast<double>(day) - value) * kSecondsPerDay;
        seconds = static_cast<qint64>(x);
        if (x - static_cast<double>(seconds) >= 0.5) ++seconds;
    } else if (value >= 0) {
        day = static_cast<qint64>(std::floor(value));
        seconds = std::llround((value - static_cast<double>(day)) * kSecondsPerDay);
    } else {
        day = static_cast<qint64>(std::ceil(value));
        seconds = std::llround((static_cast<double>(day) - value) * kSecondsPerDay);
    }
    // Rounding can reach a full day: 1.999999 gives 86400 seconds on day 1, which must become day
    // 2 at 00:00. Negative values carry upwards too, since their time of day also runs forward.
    if (seconds >= kSecondsPerDay) {
        seconds -= kSecondsPerDay;
        ++day;
    }
}
} // namespace

DateTime DateTime::fromDayAndSeconds(qint64 day, qint64 secondsOfDay)
{
    // Seconds within the day, the usual case, need no division.
    if (secondsOfDay < 0 || secondsOfDay >= kSecondsPerDay) {
        // Whole days move into the day first. Division truncates toward zero, so a negative rest
        // still has to borrow a day: day 0 with -1 second becomes day -1 with 86399 seconds.
        day += secondsOfDay / kSecondsPerDay;
        secondsOfDay %= kSecondsPerDay;
        if (secondsOfDay < 0) {
            secondsOfDay += kSecondsPerDay;
            --day;
        }
    }
    const double frac = static_cast<double>(secondsOfDay) / kSecondsPerDay;
    // For a negative day the fraction is subtracted, the form split reads back: day -1 with 21600
    // seconds is -1.25.
    return DateTime(day >= 0 ? static_cast<double>(day) + frac : static_cast<double>(day) - frac);
}

DateTime DateTime::fromParts(int year, int month, int day, int hour, int minute, int second)
{
    const QDate d(year, month, day);
    if (!d.isValid() || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        raiseRuntime(errInvalidProcedureCall, QStringLiteral("DateTime.fromParts"));
    return fromDayAndSeconds(kEpoch.daysTo(d), hour * 3600 + minute * 60 + second);
}

DateTime DateTime::fromDate(const QDate& date)
{
    if (!date.isValid()) raiseRuntime(errInvalidProcedureCall, QStringLiteral("DateTime.fromDate"));
    return fromDayAndSeconds(kEpoch.daysTo(date), 0);
}

DateTime DateTime::fromTime(const QTime& time)
{
    if (!time.isValid()) raiseRuntime(errInvalidProcedureCall, QStringLiteral("DateTime.fromTime"));
    // Milliseconds are cut off, not rounded, so 23:59:59.999 stays within its day.
    return fromDayAndSeconds(0, time.msecsSinceStartOfDay() / 1000);
}

// Unlike fromParts it checks no ranges: hour 25 carries over and gives day 1, 01:00.
DateTime DateTime::fromTimeOfDay(int hour, int minute, int second)
{
    return fromDayAndSeconds(0, hour * 3600 + minute * 60 + second);
}

DateTime DateTime::fromQDateTime(const QDateTime& dt)
{
    if (!dt.isValid()) raiseRuntime(errInvalidProcedureCall, QStringLiteral("DateTime.fromQDateTime"));
    return fromDayAndSeconds(kEpoch.daysTo(dt.date()), dt.time().msecsSinceStartOfDay() / 1000);
}

DateTime DateTime::now()
{
    return clock()->now();
}

DateTime DateTime::today()
{
    return now().datePart();
}

qint64 DateTime::dayNumber() const
{
    qint64 d, s;
    split(m_value, d, s);
    return d;
}

int DateTime::secondsOfDay() const
{
    qint64 d, s;
    split(m_value, d, s);
    return static_cast<int>(s);
}

QDate DateTime::date() const
{
    return kEpoch.addDays(dayNumber());
}
QTime DateTime::time() const
{
    return QTime::fromMSecsSinceStartOfDay(secondsOfDay() * 1000);
}
QDateTime DateTime::toQDateTime() const
{
    return QDateTime(date(), time());
}

int DateTime::year() const
{
    return date().year();
}
int DateTime::month() const
{
    return date().month();
}
int DateTime::day() const
{
    return date().day();
}
int DateTime::hour() const
{
    return secondsOfDay() / 3600;
}
int DateTime::minute() const
{
    return secondsOfDay() % 3600 / 60;
}
int DateTime::second() const
{
    return secondsOfDay() % 60;
}
int DateTime::weekday() const
{
    // Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 0, so it comes out as 1 and
    // Saturday as 7.
    return date().dayOfWeek() % 7 + 1;
}

DateTime DateTime::datePart() const
{
    return fromDayAndSeconds(dayNumber(), 0);
}
DateTime DateTime::timePart() const
{
    return fromDayAndSeconds(0, secondsOfDay());
}

DateTime DateTime::addDays(qint64 days) const
{
    return fromDayAndSeconds(dayNumber() + days, secondsOfDay());
}

DateTime DateTime::addMonths(int months) const
{
    return fromDayAndSeconds(kEpoch.daysTo(date().addMonths(months)), secondsOfDay());
}

DateTime DateTime::addYears(int years) const
{
    return fromDayAndSeconds(kEpoch.daysTo(date().addYears(years)), secondsOfDay());
}

qint64 DateTime::linearSeconds() const
{
    qint64 d, s;
    split(m_value, d, s);
    // A date beyond every calendar (a null or damaged stored value) saturates instead of overflowing.
    qint64 out = 0;
    if (__builtin_mul_overflow(d, qint64(kSecondsPerDay), &out) || __builtin_add_overflow(out, s, &out))
        return d < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    return out;
}

DateTime DateTime::fromLinearSeconds(qint64 seconds)
{
    qint64 day = seconds / kSecondsPerDay;
    qint64 rest = seconds % kSecondsPerDay;
    if (rest < 0) {
        rest += kSecondsPerDay;
        --day;
    }
    return fromDayAndSeconds(day, rest);
}

DateTime DateTime::addSeconds(qint64 seconds) const
{
    // Adding to the value directly would run backwards before the epoch. One hour added to -1.25
    // goes from -64800 to -61200 linear seconds, which is day -1 at 07:00.
    return fromLinearSeconds(linearSeconds() + seconds);
}

qint64 DateTime::dayDiff(DateTime from, DateTime to)
{
    return to.dayNumber() - from.dayNumber();
}

int DateTime::monthDiff(DateTime from, DateTime to)
{
    const QDate a = from.date(), b = to.date();
    return 12 * (b.year() - a.year()) + (b.month() - a.month());
}

int DateTime::yearDiff(DateTime from, DateTime to)
{
    return to.year() - from.year();
}

qint64 DateTime::secondDiff(DateTime from, DateTime to)
{
    return to.linearSeconds() - from.linearSeconds();
}

qint64 DateTime::minuteDiff(DateTime from, DateTime to)
{
    // Minute boundaries crossed, as a whole-minute difference of the two times.
    auto minutes = [](DateTime t) {
        const qint64 s = t.linearSeconds();
        // Rounds down for negative seconds as well, so that every minute is 60 seconds long: -1
        // and -60 both give -1, -61 gives -2. Plain division would put -59 to 59 all in minute 0.
        return s >= 0 ? s / 60 : -((-s + 59) / 60);
    };
    return minutes(to) - minutes(from);
}

} // namespace zam
