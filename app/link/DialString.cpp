/*
 * Checks dial strings against a fixed character set and masks control characters in text meant for
 * display.
 */
#include "link/DialString.h"

namespace zamo {

bool isValidDialString(const QString& number)
{
    if (number.isEmpty() || number.size() > kMaxDialLength) return false;
    static const QString kAllowed = QStringLiteral("0123456789 *#,WPT!@-()wpt");
    for (QChar c : number) {
        if (!kAllowed.contains(c)) return false;
    }
    return true;
}

QString printableText(const QString& text)
{
    QString out;
    // Cuts at 40 + 10 = 50 characters.
    for (QChar c : text.left(kMaxDialLength + 10))
        out += (c.unicode() < 32 || c.unicode() == 127) ? QLatin1Char('?') : c;
    return out;
}

} // namespace zamo
