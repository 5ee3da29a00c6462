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

QString asHeading(const QString& text)
{
    QString heading = text;
    for (;;) {
        const qsizetype before = heading.size();
        while (!heading.isEmpty() &&
               (heading.back().isSpace() || heading.back() == QChar(0x00A0) || heading.back() == QChar(0x202F)))
            heading.chop(1);
        if (heading.endsWith(u':')) heading.chop(1);
        if (heading.size() == before) return heading.trimmed();
    }
}

QString asLabel(const TextProvider& texts, const QString& text)
{
    return texts.text(1760).arg(asHeading(text));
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
