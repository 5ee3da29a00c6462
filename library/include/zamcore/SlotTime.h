#pragma once

#include "zamcore/MinuteOfDay.h"
#include "zamplatform/DateTime.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace zam {

// What a start slot holds: a time of day to the second, "off" (an empty slot, written "OFF") or "none"
// (a text that is neither, which only the published setter can give a slot; such a slot has no start,
// and the starts of its program after it do not run that day). The slot's text is made from it where
// a file or a caller reads one.
class SlotTime {
public:
    // None.
    constexpr SlotTime() = default;

    static constexpr SlotTime at(MinuteOfDay minute) { return SlotTime(minute.secondsOfDay()); }
    // The time of day of a value to the second (its day ignored).
    static SlotTime ofTime(DateTime t) { return SlotTime(t.secondsOfDay()); }
    static constexpr SlotTime off() { return SlotTime(kOff); }
    static constexpr SlotTime none() { return SlotTime(kNone); }
    // The minute, or off when there is none: what an editor writes into a slot.
    static constexpr SlotTime minuteOrOff(std::optional<MinuteOfDay> minute) { return minute ? at(*minute) : off(); }
    // The slot a text stands for: "OFF" (exactly) is off; a time of day is that time with its
    // seconds (the prediction starts the slot at them; the controller and the Scheduling tab see
    // its minute); any other text is none.
    static SlotTime read(const QString& text);

    constexpr bool isOff() const { return code() == kOff; }
    constexpr bool isNone() const { return code() == kNone; }
    // The minute the time falls in (its seconds dropped).
    constexpr std::optional<MinuteOfDay> minute() const
    {
        if (code() < 0) return std::nullopt;
        return MinuteOfDay::of(code() / 60);
    }
    // Seconds after midnight, hour x 3600 + minute x 60 + second; -1 for off and none.
    constexpr qint32 secondsOfDay() const { return code() < 0 ? -1 : code(); }

    // The text of the time in the short time format given, or "OFF"; none has no text of its own.
    QString text(const QString& shortTimeFormat) const;

    friend constexpr bool operator==(SlotTime a, SlotTime b) { return a.code() == b.code(); }

private:
    static constexpr qint32 kOff = -1, kNone = -2;
    // The code (seconds, kOff or kNone) plus two in three bytes, so that zero is none and a start
    // slot, 320,000 of them in a large network, stays within 32 bytes.
    constexpr explicit SlotTime(qint32 code)
        : m_bytes{quint8((code + 2) & 0xff), quint8(((code + 2) >> 8) & 0xff), quint8(((code + 2) >> 16) & 0xff)}
    {}
    constexpr qint32 code() const
    {
        return (qint32(m_bytes[0]) | qint32(m_bytes[1]) << 8 | qint32(m_bytes[2]) << 16) - 2;
    }
    quint8 m_bytes[3] = {0, 0, 0};
};

} // namespace zam
