/*
 * Turns a language index into a provider of that language's texts: the index gives a code, the
 * code a resource path, and the whole table is parsed into a hash before the provider is made. A
 * malformed table therefore fails at creation, a missing number only when it is asked for.
 */
#include "ResourceTexts.h"

#include "zamcore/LibraryErrors.h"
#include "zamplatform/ZamError.h"

#include <QFile>
#include <QLocale>
#include <QTextStream>

// Stands outside the namespace because Q_INIT_RESOURCE declares the resource's function where it
// is used; inside zamo it would name one that does not exist and fail to link.
static void initTextResources()
{
    Q_INIT_RESOURCE(texts);
}

namespace zamo {

namespace {

QString unescape(QStringView raw, bool* ok)
{
    QString out;
    out.reserve(raw.size());
    *ok = true;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        QChar c = raw[i];
        if (c != u'\\') {
            out += c;
            continue;
        }
        // Steps onto the character after the backslash, so that two backslashes and an n give a
        // backslash and an n, not a line break.
        if (++i >= raw.size()) {
            *ok = false;
            break;
        }
        switch (raw[i].unicode()) {
        case 't': out += u'\t'; break;
        case 'n': out += u'\n'; break;
        case 'r': out += u'\r'; break;
        case '\\': out += u'\\'; break;
        default: *ok = false; return out;
        }
    }
    return out;
}

} // namespace

QString languageCode(int languageIndex)
{
    static const char* const codes[] = {"en", "fr", "it", "de", "es"};
    if (languageIndex < 0 || languageIndex > 4) return {};
    return QString::fromLatin1(codes[languageIndex]);
}

int languageIndexOfRegion(const QLocale& region)
{
    // Starts at 1 because English is also the fallback: a Dutch region matches none and gives 0.
    for (int i = 1; i <= 4; ++i)
        if (QLocale(languageCode(i)).language() == region.language()) return i;
    return 0;
}

QHash<int, QString> ResourceTextProvider::readTable(const QString& resourcePath)
{
    initTextResources();
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly))
        zam::raise(zam::errFileNotFound, QStringLiteral("TextProvider.readTable"),
                   QStringLiteral("Text table %1 cannot be read").arg(resourcePath));
    QHash<int, QString> texts;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    int lineNumber = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine();
        ++lineNumber;
        // Only a truly empty line is skipped: one of blanks alone has no tab and is refused below.
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const qsizetype tab = line.indexOf(u'\t');
        bool numberOk = false, textOk = false;
        const int number = tab > 0 ? QStringView(line).left(tab).toInt(&numberOk) : 0;
        const QString text = tab > 0 ? unescape(QStringView(line).mid(tab + 1), &textOk) : QString();
        // No tab, or one at the very start, leaves both flags false, so such a line is refused
        // like a bad number, a bad escape or a number given twice.
        if (!numberOk || !textOk || texts.contains(number))
            zam::raise(zam::errTypeMismatch, QStringLiteral("TextProvider.readTable"),
                       QStringLiteral("%1 line %2 is not a text entry").arg(resourcePath).arg(lineNumber));
        texts.insert(number, text);
    }
    return texts;
}

QString textInTable(const QHash<int, QString>& table, int number)
{
    auto it = table.constFind(number);
    if (it == table.constEnd())
        zam::raise(zam::errElementNotFound, QStringLiteral("TextProvider.text"),
                   QStringLiteral("Missing text %1").arg(number));
    return *it;
}

QString ResourceTextProvider::text(int number) const
{
    return textInTable(m_texts, number);
}

std::shared_ptr<TextProvider> createTextProvider(int languageIndex)
{
    const QString code = languageCode(languageIndex);
    if (code.isEmpty())
        zam::raise(zam::errSubscriptOutOfRange, QStringLiteral("TextProvider.create"),
                   QStringLiteral("No language %1").arg(languageIndex));
    auto texts = ResourceTextProvider::readTable(QStringLiteral(":/texts/%1.txt").arg(code));
    return std::shared_ptr<TextProvider>(new ResourceTextProvider(std::move(texts), languageIndex));
}

} // namespace zamo
