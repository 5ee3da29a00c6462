#pragma once

#include "zamcore/MinuteOfDay.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace zam {

// What a start slot holds: a minute of day, "off" (an empty slot, written "OFF") or "none" (a text
// that is neither, which only the published setter can give a slot; such a slot has no start, and
// the starts of its program after it do not run that day). The slot's text is made from it where a
// file or a caller reads one.
class SlotTime {
public:
    // None.
    constexpr SlotTime() = default;

    static constexpr SlotTime at(MinuteOfDay minute) { return SlotTime(qint16(minute.minutes())); }
    static constexpr SlotTime off() { return SlotTime(kOff); }
    static constexpr SlotTime none() { return SlotTime(kNone); }
    // The minute, or off when there is none: what an editor writes into a slot.
    static constexpr SlotTime minuteOrOff(std::optional<MinuteOfDay> minute) { return minute ? at(*minute) : off(); }
    // The slot a text stands for: "OFF" (exactly) is off; a time of day is its minute (seconds
    // dropped: a slot keeps whole minutes, as its short time format and the controller do); any
    // other text is none.
    static SlotTime read(const QString& text);

    constexpr bool isOff() const { return m_code == kOff; }
    constexpr bool isNone() const { return m_code == kNone; }
    constexpr std::optional<MinuteOfDay> minute() const
    {
        if (m_code < 0) return std::nullopt;
        return MinuteOfDay::of(m_code);
    }
    // Seconds after midnight of the minute; -1 for off and none.
    constexpr qint32 secondsOfDay() const { return m_code < 0 ? -1 : qint32(m_code) * 60; }

    // The text of a minute in the short time format given, or "OFF"; none has no text of its own.
    QString text(const QString& shortTimeFormat) const;

    friend constexpr bool operator==(SlotTime a, SlotTime b) { return a.m_code == b.m_code; }

private:
    static constexpr qint16 kOff = -1, kNone = -2;
    constexpr explicit SlotTime(qint16 code) : m_code(code) {}
    qint16 m_code = kNone;
};

} // namespace zam
