// The user manual names what the user sees in the words the program shows, in each language: every
// control, window, menu item or column it sets in bold is a text of that language's table (a
// caption's accelerator mark, a closing colon and a trailing ellipsis aside; a menu path "File > Print"
// item by item), and the same text as the English page names at that place, so that a translation
// names the control the English names; every message it quotes is a text of the table, whole or by
// its beginning (cut short with "...", or its first sentences). What the user types or presses is set as a key (<kbd>),
// a term the manual defines as such (<dfn>): neither is looked up.
#include "core/ResourceTexts.h"
#include "core/TextProvider.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

#include <vector>

namespace {

const QString kManual = QStringLiteral(ZAMO_HELP_SOURCE_DIR);

struct Quotes {
    const char* language;
    QString open;
    QString close;
};

// How each language's pages quote a message.
const Quotes kQuotes[] = {{"en", QStringLiteral("\u201C"), QStringLiteral("\u201D")},
                          {"fr", QStringLiteral("\u00AB"), QStringLiteral("\u00BB")},
                          {"it", QStringLiteral("\u00AB"), QStringLiteral("\u00BB")},
                          {"de", QStringLiteral("\u201E"), QStringLiteral("\u201C")},
                          {"es", QStringLiteral("\u00AB"), QStringLiteral("\u00BB")}};

QString decoded(QString html)
{
    html.replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&nbsp;"), QStringLiteral(" "))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return html;
}

// A text as the user reads it: no accelerator mark, blanks and line breaks as one blank, no colon
// or ellipsis at its end.
QString readAs(QString text)
{
    static const QRegularExpression accelerator(QStringLiteral("&(?!&)"));
    text.remove(accelerator).replace(QStringLiteral("&&"), QStringLiteral("&"));
    text.replace(QStringLiteral("\\n"), QStringLiteral(" "));
    for (QChar& c : text)
        if (c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F)) c = u' ';
    text = text.simplified();
    for (;;) {
        const QString before = text;
        if (text.endsWith(u':')) text.chop(1);
        if (text.endsWith(QChar(0x2026))) text.chop(1);
        if (text.endsWith(QLatin1String("..."))) text.chop(3);
        text = text.trimmed();
        if (text == before) return text;
    }
}

// A language's texts as the user reads them: by their reading, the numbers that read so; and those
// with placeholders as patterns.
struct Table {
    QHash<QString, QSet<int>> numbers;
    std::vector<QRegularExpression> patterns;
    QStringList all;

    explicit Table(int language)
    {
        const auto provider = zamo::createTextProvider(language);
        const auto& texts = static_cast<const zamo::ResourceTextProvider&>(*provider).all();
        static const QRegularExpression placeholder(QStringLiteral(R"(%\d)"));
        for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
            const QString text = readAs(it.value());
            all << text;
            numbers[text].insert(it.key());
            if (text.contains(placeholder)) {
                QString pattern = QRegularExpression::escape(text);
                pattern.replace(QRegularExpression(QStringLiteral(R"(%\d)")), QStringLiteral(".+"));
                patterns.emplace_back(QStringLiteral("^") + pattern + QStringLiteral("$"));
            }
        }
    }

    bool has(const QString& text) const
    {
        if (numbers.contains(text)) return true;
        for (const QRegularExpression& p : patterns)
            if (p.match(text).hasMatch()) return true;
        return false;
    }
    // A message quoted by its beginning: cut short with "...", or up to the end of a sentence, or up to
    // what it adds in brackets.
    bool begins(const QString& text, bool cutShort) const
    {
        static const QRegularExpression sentenceEnd(QStringLiteral(R"([.?!]$)"));
        for (const QString& t : all)
            if (t.startsWith(text) &&
                (cutShort || text.contains(sentenceEnd) || t.mid(text.size()).startsWith(QLatin1String(" ("))))
                return true;
        return false;
    }
};

bool hasLetters(const QString& text)
{
    for (const QChar c : text)
        if (c.isLetter()) return true;
    return false;
}

QString readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString decodedItem(const QString& html)
{
    return decoded(html).simplified();
}

// The items a page sets in bold, in order; a menu path item by item.
QStringList boldItems(const QString& html)
{
    static const QRegularExpression bold(QStringLiteral(R"(<b>(.*?)</b>)"),
                                         QRegularExpression::DotMatchesEverythingOption);
    QStringList items;
    for (auto it = bold.globalMatch(html); it.hasNext();)
        for (const QString& item : decodedItem(it.next().captured(1)).split(QStringLiteral(" > ")))
            items << readAs(item);
    return items;
}

// The messages a page quotes, in its language's quotation marks.
QStringList quotedTexts(const QString& html, const Quotes& quotes)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    const QString prose = decoded(QString(html).remove(tag));
    const QRegularExpression quoted(QRegularExpression::escape(quotes.open) + QStringLiteral("\\s*(.*?)\\s*") +
                                        QRegularExpression::escape(quotes.close),
                                    QRegularExpression::DotMatchesEverythingOption);
    QStringList texts;
    for (auto it = quoted.globalMatch(prose); it.hasNext();) texts << it.next().captured(1).simplified();
    return texts;
}

QStringList manualPages()
{
    return QDir(kManual + QStringLiteral("/en")).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
}

QString page(const char* language, const QString& name)
{
    return readFile(kManual + QLatin1Char('/') + QLatin1String(language) + QLatin1Char('/') + name);
}

} // namespace

TEST(ManualWords, everyBoldItem_isTheTextTheEnglishPageNamesThere_inThePagesLanguage)
{
    const Table english(0);
    ASSERT_FALSE(manualPages().isEmpty());
    int checked = 0;
    for (int language = 0; language < 5; ++language) {
        const char* code = kQuotes[language].language;
        ASSERT_EQ(zamo::languageCode(language), QLatin1String(code));
        const Table table(language);
        QStringList wrong;
        for (const QString& name : manualPages()) {
            const QStringList ours = boldItems(page(code, name));
            const QStringList theirs = boldItems(page("en", name));
            if (ours.size() != theirs.size()) {
                wrong << QStringLiteral("%1: %2 bold items, the English page %3")
                             .arg(name)
                             .arg(ours.size())
                             .arg(theirs.size());
                continue;
            }
            for (qsizetype k = 0; k < ours.size(); ++k) {
                if (!hasLetters(theirs[k]) && ours[k] == theirs[k]) continue; // "<<", ">>"
                ++checked;
                // A text of this language whose English is what the English page names here.
                bool same = false;
                for (const int n : table.numbers.value(ours[k]))
                    same = same || english.numbers.value(theirs[k]).contains(n);
                if (!same)
                    wrong << name + QStringLiteral(": <b>") + ours[k] + QStringLiteral("</b> for <b>") + theirs[k] +
                                 QStringLiteral("</b>");
            }
        }
        EXPECT_TRUE(wrong.isEmpty()) << code << ": " << wrong.size() << " bold items not the screen's\n  "
                                     << wrong.join(QStringLiteral("\n  ")).toStdString();
    }
    EXPECT_GT(checked, 500); // the pages do name what they explain
}

TEST(ManualWords, everyQuotedMessage_isATextOfThePagesLanguage)
{
    int checked = 0;
    for (int language = 0; language < 5; ++language) {
        const Quotes& quotes = kQuotes[language];
        const Table table(language);
        QStringList missing;
        for (const QString& name : manualPages()) {
            for (const QString& quoted : quotedTexts(page(quotes.language, name), quotes)) {
                if (!hasLetters(quoted)) continue;
                ++checked;
                const bool cutShort = quoted.endsWith(QChar(0x2026)) || quoted.endsWith(QLatin1String("..."));
                const QString text = cutShort ? readAs(quoted) : quoted;
                if (!table.has(readAs(text)) && !table.begins(text, cutShort))
                    missing << name + QStringLiteral(": ") + quotes.open + quoted + quotes.close;
            }
        }
        EXPECT_TRUE(missing.isEmpty()) << quotes.language << ": " << missing.size() << " not in the table\n  "
                                       << missing.join(QStringLiteral("\n  ")).toStdString();
    }
    EXPECT_GT(checked, 80);
}

// The pages on the Programming screen's tabs name a station's cycle and soak as the Scheduling tab's
// run-time grid heads them (texts 941 and 942), wherever they name the two together: "cycle and X"
// says X in the grid's word, whatever article or preposition stands between.
TEST(ManualWords, cycleAndSoak_areNamedAsTheSchedulingTabHeadsThem)
{
    const struct {
        int language;
        const char* joined; // the language's "and" and what may stand before the second word
    } languages[] = {{0, "and"},
                     {1, "et(?:\\s+(?:de\\s+la|de|la|le|d'|l'))?"},
                     {2, "e(?:\\s+(?:di|la|il))?"},
                     {3, "und"},
                     {4, "y(?:\\s+(?:de\\s+la|de|la|el))?"}};
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    int checked = 0;
    for (const auto& l : languages) {
        const auto texts = zamo::createTextProvider(l.language);
        const QString cycle = readAs(texts->text(941)).toLower();
        const QString soak = readAs(texts->text(942)).toLower();
        const QRegularExpression pair(QStringLiteral("\\b") + QRegularExpression::escape(cycle) +
                                          QStringLiteral("\\s+") + QLatin1String(l.joined) +
                                          QStringLiteral("\\s*(\\p{L}+)"),
                                      QRegularExpression::CaseInsensitiveOption);
        const char* code = kQuotes[l.language].language;
        for (const QString& name : {QStringLiteral("programming.html"), QStringLiteral("scheduling.html")}) {
            const QString prose = decoded(page(code, name).remove(tag)).simplified();
            for (auto it = pair.globalMatch(prose); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                ++checked;
                EXPECT_EQ(m.captured(1).toLower(), soak)
                    << code << "/" << name.toStdString() << ": \"" << m.captured(0).toStdString() << "\"";
            }
        }
    }
    EXPECT_GT(checked, 10);
}
