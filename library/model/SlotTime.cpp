#include "zamcore/SlotTime.h"

#include "zamplatform/Regional.h"

namespace zam {

SlotTime SlotTime::read(const QString& text)
{
    if (text == QLatin1String("OFF")) return off();
    DateTime t;
    if (!Regional::tryParse(text, t)) return none();
    return at(MinuteOfDay::ofTime(t));
}

QString SlotTime::text(const QString& shortTimeFormat) const
{
    if (const std::optional<MinuteOfDay> m = minute()) return Regional::format(m->time(), shortTimeFormat);
    return isOff() ? QStringLiteral("OFF") : QString();
}

} // namespace zam
