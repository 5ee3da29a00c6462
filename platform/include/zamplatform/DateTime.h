#pragma once

#include <QDateTime>
#include <QtGlobal>
#include <compare>

namespace zam {

// The date-time value of the model: days counted from 30 December 1899 with the time of day as
// the fraction. Before the epoch the whole part counts days back and the fraction is still the
// time of day forward (-1.25 is 29 December 1899, 06:00), as stored files expect. Times are kept to
// the second: every part read from the value is rounded to the nearest second first.
class DateTime {
public:
    constexpr DateTime() = default;
    constexpr explicit DateTime(double value) : m_value(value) {}

    constexpr double value() const { return m_value; }

    static DateTime fromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    static DateTime fromDate(const QDate& date);
    static DateTime fromTime(const QTime& time);
    static DateTime fromQDateTime(const QDateTime& dt);
    static DateTime fromDayAndSeconds(qint64 day, qint64 secondsOfDay);
    static DateTime fromTimeOfDay(int hour, int minute, int second = 0);

    // 30 December 1899, 00:00: the value of an unset date.
    static constexpr DateTime zero() { return DateTime(0.0); }
    // 1 January 1900: passed for an optional date to mean "no date given, work from today".
    static constexpr DateTime noDate() { return DateTime(2.0); }
    bool isNoDate() const { return m_value == 2.0; }

    // The injectable clock's present moment, and its date at midnight.
    static DateTime now();
    static DateTime today();

    QDateTime toQDateTime() const;
    QDate date() const;
    QTime time() const;

    // Whole days from the epoch and seconds past midnight, after rounding to the second.
    qint64 dayNumber() const;
    int secondsOfDay() const;

    int year() const;
    int month() const;
    int day() const;
    int hour() const;
    int minute() const;
    int second() const;
    // 1 = Sunday ... 7 = Saturday.
    int weekday() const;

    DateTime datePart() const;
    DateTime timePart() const;

    // Steps: a day step keeps the time of day; a month step keeps day and time, a day the target
    // month lacks becoming its last; a year step turns 29 February into 28 February where needed.
    DateTime addDays(qint64 days) const;
    DateTime addMonths(int months) const;
    DateTime addYears(int years) const;
    DateTime addSeconds(qint64 seconds) const;
    DateTime addMinutes(qint64 minutes) const { return addSeconds(minutes * 60); }
    DateTime addHours(qint64 hours) const { return addSeconds(hours * 3600); }

    // Differences: days count midnights between the calendar dates, months the month boundaries,
    // years the calendar years. Positive when `to` is later.
    static qint64 dayDiff(DateTime from, DateTime to);
    static int monthDiff(DateTime from, DateTime to);
    static int yearDiff(DateTime from, DateTime to);
    static qint64 secondDiff(DateTime from, DateTime to);
    static qint64 minuteDiff(DateTime from, DateTime to);

    // Seconds from the epoch on a straight line (unlike value() before the epoch).
    qint64 linearSeconds() const;
    static DateTime fromLinearSeconds(qint64 seconds);

    friend bool operator==(DateTime a, DateTime b) { return a.m_value == b.m_value; }
    friend auto operator<=>(DateTime a, DateTime b) { return a.m_value <=> b.m_value; }

private:
    double m_value = 0.0;
};

} // namespace zam
