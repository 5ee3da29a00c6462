#include "link/DialString.h"

namespace zamo {

bool isValidDialString(const QString& number)
{
    if (number.isEmpty() || number.size() > kMaxDialLength)
        return false;
    static const QString kAllowed = QStringLiteral("0123456789 *#,WPT!@-()wpt");
    for (QChar c : number) {
        if (!kAllowed.contains(c))
            return false;
    }
    return true;
}

} // namespace zamo
