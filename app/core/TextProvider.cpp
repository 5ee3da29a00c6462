#include "TextProvider.h"

#include "zamcore/LibraryErrors.h"
#include "zamplatform/ZamError.h"

namespace zamo {

QString MapTextProvider::text(int number) const
{
    auto it = m_texts.constFind(number);
    if (it == m_texts.constEnd())
        zam::raise(zam::errElementNotFound, QStringLiteral("TextProvider.text"),
                   QStringLiteral("Missing text %1").arg(number));
    return *it;
}

} // namespace zamo
