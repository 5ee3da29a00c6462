#pragma once

#include "zamplatform/DateTime.h"

#include <QtGlobal>
#include <compare>
#include <optional>

namespace zam {

// A time of day in whole minutes after midnight, 0 to 1439: what a start slot holds when it has a
// time (SlotTime, which also holds "off" and "none"; the slot's text is the published form of it,
// in the short time format).
class MinuteOfDay {
public:
    static constexpr int kPerDay = 1440;

    constexpr MinuteOfDay() = default;

    // The minute, when 0 <= minutes < 1440.
    static constexpr std::optional<MinuteOfDay> of(int minutes)
    {
        if (minutes < 0 || minutes >= kPerDay) return std::nullopt;
        return MinuteOfDay(minutes);
    }
    // The minute a time of day falls in (its seconds dropped, its day ignored).
    static MinuteOfDay ofTime(DateTime t) { return MinuteOfDay(t.secondsOfDay() / 60); }
    // The minute a count of seconds after some midnight falls in, on the day it reaches (a start
    // pushed past midnight shows its time on the next day).
    static constexpr MinuteOfDay ofSeconds(qint64 seconds)
    {
        return MinuteOfDay(int(((seconds % 86400) + 86400) % 86400 / 60));
    }

    constexpr int minutes() const { return m_minutes; }
    constexpr int hour() const { return m_minutes / 60; }
    constexpr int minute() const { return m_minutes % 60; }
    constexpr qint32 secondsOfDay() const { return qint32(m_minutes) * 60; }
    // The time of day on day zero, for the regional formats.
    DateTime time() const { return DateTime::fromDayAndSeconds(0, secondsOfDay()); }
    // The minute that many minutes later, round the clock.
    constexpr MinuteOfDay plus(qint64 minutes) const
    {
        return MinuteOfDay(int(((m_minutes + minutes) % kPerDay + kPerDay) % kPerDay));
    }

    friend constexpr bool operator==(MinuteOfDay a, MinuteOfDay b) { return a.m_minutes == b.m_minutes; }
    friend constexpr std::strong_ordering operator<=>(MinuteOfDay a, MinuteOfDay b)
    {
        return a.m_minutes <=> b.m_minutes;
    }

private:
    constexpr explicit MinuteOfDay(int minutes) : m_minutes(qint16(minutes)) {}
    qint16 m_minutes = 0;
};

} // namespace zam
