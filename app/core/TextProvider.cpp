/*
 * Builds small pieces of interface text. The colon and percent patterns go through textOr, which
 * gives the English pattern when the provider is null or lacks the number, so a sparse table
 * raises nothing there.
 */
#include "TextProvider.h"

#include "Labels.h"
#include "ResourceTexts.h"

namespace zamo {

QString withoutAccelerator(const QString& caption)
{
    QString plain;
    plain.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&') {
            // Both marks of a pair are taken at once, or the second would be dropped as an
            // accelerator: "A&&B" gives "A&B".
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

QString colonLabel(const TextProvider& texts, const QString& label)
{
    QString bare = label;
    const auto blank = [](QChar c) { return c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F); };
    while (!bare.isEmpty() && (blank(bare.back()) || bare.back() == u':')) bare.chop(1);
    // A table without the rule (a test's) writes the colon as English does.
    return textOr(&texts, textNo(1760), QStringLiteral("%1:")).arg(bare);
}

QString labelled(const TextProvider& texts, const QString& label, const QString& value)
{
    return colonLabel(texts, label) + QLatin1Char(' ') + value;
}

QString isolated(const QString& userText)
{
    // Unicode's first-strong isolate and its closing mark: a right-to-left name cannot reorder the
    // words around it.
    return QChar(0x2068) + userText + QChar(0x2069);
}

QString textOr(const TextProvider* texts, int number, const QString& english)
{
    return texts && texts->has(number) ? texts->text(number) : english;
}

QString percentText(const TextProvider& texts, const QString& number)
{
    return textOr(&texts, textNo(2254), QStringLiteral("%1%")).arg(number);
}

QString MapTextProvider::text(int number) const
{
    return textInTable(m_texts, number);
}

} // namespace zamo
