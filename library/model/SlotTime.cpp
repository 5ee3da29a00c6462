/*
 * Converts slot text into a time of day, OFF or none, and back again. Text that is neither OFF nor
 * a readable time becomes none.
 */
#include "zamcore/SlotTime.h"

#include "zamplatform/Regional.h"

namespace zam {

SlotTime SlotTime::read(const QString& text)
{
    // The match is exact: "off" goes on to the time parser.
    if (text == QLatin1String("OFF")) return off();
    DateTime t;
    if (!Regional::tryParse(text, t)) return none();
    return ofTime(t);
}

QString SlotTime::text(const QString& shortTimeFormat) const
{
    if (secondsOfDay() >= 0) return Regional::format(DateTime::fromDayAndSeconds(0, secondsOfDay()), shortTimeFormat);
    return isOff() ? QStringLiteral("OFF") : QString();
}

} // namespace zam
