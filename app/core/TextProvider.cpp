#include "TextProvider.h"

#include "zamcore/LibraryErrors.h"
#include "zamplatform/ZamError.h"

namespace zamo {

QString withoutAccelerator(const QString& caption)
{
    QString plain;
    plain.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            if (i + 1 < caption.size() && caption[i + 1] == u'&') {
                plain += u'&';
                ++i;
            }
            continue;
        }
        plain += caption[i];
    }
    return plain;
}

QString MapTextProvider::text(int number) const
{
    auto it = m_texts.constFind(number);
    if (it == m_texts.constEnd())
        zam::raise(zam::errElementNotFound, QStringLiteral("TextProvider.text"),
                   QStringLiteral("Missing text %1").arg(number));
    return *it;
}

} // namespace zamo
