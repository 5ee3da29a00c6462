// The five text tables as the program ships them: complete, alike in their numbers, and faithful to
// the English where the program relies on the exact shape of a text (the blanks at which it joins a
// text to a number or a name, accelerators, placeholders); and every number the program's code
// asks for is there.
#include "core/ResourceTexts.h"
#include "core/TextProvider.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <vector>

#ifndef ZAMO_APP_SOURCE_DIR
#error "ZAMO_APP_SOURCE_DIR must name the program's source folder"
#endif

namespace {

constexpr int kLanguages = 5;
constexpr int kFirstText = 103;
// The numbers the text tables may use: the first is the lowest in use, the last the end of the range.
constexpr int kLastText = 2359;

const std::vector<std::shared_ptr<zamo::TextProvider>>& providers()
{
    static const std::vector<std::shared_ptr<zamo::TextProvider>> all = [] {
        std::vector<std::shared_ptr<zamo::TextProvider>> made;
        for (int language = 0; language < kLanguages; ++language) made.push_back(zamo::createTextProvider(language));
        return made;
    }();
    return all;
}

const QHash<int, QString>& table(int language)
{
    return static_cast<const zamo::ResourceTextProvider&>(*providers()[language]).all();
}

QList<int> sortedNumbers(const QHash<int, QString>& texts)
{
    QList<int> numbers = texts.keys();
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

int leadingBlanks(const QString& text)
{
    int n = 0;
    while (n < text.size() && text[n] == u' ') ++n;
    return n;
}

int trailingBlanks(const QString& text)
{
    int n = 0;
    while (n < text.size() && text[text.size() - 1 - n] == u' ') ++n;
    return n;
}

// Accelerator marks: an "&" that is not part of a doubled "&&" (a literal ampersand).
int acceleratorCount(const QString& text)
{
    int count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') continue;
        if (i + 1 < text.size() && text[i + 1] == u'&') {
            ++i;
            continue;
        }
        ++count;
    }
    return count;
}

// What the program fills in or formats around: "%1"-style arguments, "<name>" markers, "#" markers
// and percent signs, as a sorted list so that their order may change in a translation.
QStringList placeholders(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(%\d+|<[A-Za-z_]\w*>|#|%)"));
    QStringList found;
    for (auto it = pattern.globalMatch(text); it.hasNext();) found << it.next().captured(0);
    found.sort();
    return found;
}

// The calls of the documented convention (TextProvider.h): T(n), text(n) and textNo(n) with a
// decimal literal. Returns number -> first place it was found.
std::map<int, QString> textNumbersIn(const QString& source, const QString& where)
{
    static const QRegularExpression call(QStringLiteral(R"(\b(?:T|text|textNo)\s*\(\s*(\d+)\s*\))"));
    std::map<int, QString> found;
    for (auto it = call.globalMatch(source); it.hasNext();) {
        const auto match = it.next();
        const int line = int(source.left(match.capturedStart()).count(u'\n')) + 1;
        found.emplace(match.captured(1).toInt(), QStringLiteral("%1:%2").arg(where).arg(line));
    }
    return found;
}

// Each source file of the program (path and text); how many were read.
int forEachProgramSource(const std::function<void(const QString&, const QString&)>& visit)
{
    int files = 0;
    QDirIterator it(QStringLiteral(ZAMO_APP_SOURCE_DIR), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            ADD_FAILURE() << "cannot read " << path.toStdString();
            continue;
        }
        ++files;
        visit(path, QString::fromUtf8(file.readAll()));
    }
    return files;
}

std::map<int, QString> textNumbersAskedForByTheProgram(int* filesScanned)
{
    std::map<int, QString> found;
    *filesScanned = forEachProgramSource([&](const QString& path, const QString& source) {
        const auto inFile = textNumbersIn(source, path);
        found.insert(inFile.begin(), inFile.end());
    });
    return found;
}

// Where the program's code writes a colon straight after a text of the tables ("T(662) + \": [\""): such a
// colon misses the language's own rule (text 1760), which the tables' checks cannot see.
std::vector<QString> colonsJoinedInCode(const QString& source, const QString& where)
{
    static const QRegularExpression joined(
        QStringLiteral(R"(\b(?:T|text)\s*\(\s*\d+\s*\)\s*\+\s*)"
                       R"((?:(?:QStringLiteral|QLatin1String|QLatin1StringView|QString)\s*\(\s*u?"\s*:|)"
                       R"((?:QLatin1Char|QChar)\s*\(\s*u?':'))"));
    std::vector<QString> found;
    for (auto it = joined.globalMatch(source); it.hasNext();) {
        const auto match = it.next();
        const int line = int(source.left(match.capturedStart()).count(u'\n')) + 1;
        found.push_back(QStringLiteral("%1:%2").arg(where).arg(line));
    }
    return found;
}

std::vector<QString> colonsJoinedInTheProgram(int* filesScanned)
{
    std::vector<QString> found;
    *filesScanned = forEachProgramSource([&](const QString& path, const QString& source) {
        const auto inFile = colonsJoinedInCode(source, path);
        found.insert(found.end(), inFile.begin(), inFile.end());
    });
    return found;
}

} // namespace

TEST(TextTables, allFive_load_withTheWholeRange)
{
    ASSERT_EQ(providers().size(), std::size_t(kLanguages));
    for (int language = 0; language < kLanguages; ++language) {
        EXPECT_EQ(providers()[language]->languageIndex(), language);
        EXPECT_GT(table(language).size(), 700) << zamo::languageCode(language).toStdString();
    }
    const QList<int> numbers = sortedNumbers(table(0));
    EXPECT_EQ(numbers.front(), kFirstText);
    EXPECT_LE(numbers.back(), kLastText);
}

TEST(TextTables, everyLanguage_hasExactlyTheEnglishNumbers)
{
    const QList<int> english = sortedNumbers(table(0));
    for (int language = 1; language < kLanguages; ++language) {
        const QList<int> other = sortedNumbers(table(language));
        QStringList missing, extra;
        for (int n : english)
            if (!table(language).contains(n)) missing << QString::number(n);
        for (int n : other)
            if (!table(0).contains(n)) extra << QString::number(n);
        EXPECT_TRUE(missing.isEmpty()) << zamo::languageCode(language).toStdString() << " lacks "
                                       << missing.join(u' ').toStdString();
        EXPECT_TRUE(extra.isEmpty()) << zamo::languageCode(language).toStdString() << " has extra "
                                     << extra.join(u' ').toStdString();
    }
}

TEST(TextTables, everyText_isInRange_andNotBlank_inEveryLanguage)
{
    for (int n : sortedNumbers(table(0))) {
        EXPECT_GE(n, kFirstText);
        EXPECT_LE(n, kLastText);
        for (int language = 0; language < kLanguages; ++language) {
            ASSERT_TRUE(providers()[language]->has(n));
            EXPECT_FALSE(providers()[language]->text(n).trimmed().isEmpty())
                << "text " << n << " in " << zamo::languageCode(language).toStdString();
        }
    }
}

TEST(TextTables, translations_keepBlanksAtTheEnds_placeholders_andAccelerators)
{
    for (auto it = table(0).cbegin(); it != table(0).cend(); ++it) {
        const QString& english = it.value();
        for (int language = 1; language < kLanguages; ++language) {
            const QString translated = table(language).value(it.key());
            const std::string where = "text " + std::to_string(it.key()) + " in " +
                                      zamo::languageCode(language).toStdString() + ": \"" + translated.toStdString() +
                                      "\"";
            EXPECT_EQ(leadingBlanks(translated), leadingBlanks(english)) << where;
            EXPECT_EQ(trailingBlanks(translated), trailingBlanks(english)) << where;
            EXPECT_EQ(placeholders(translated), placeholders(english)) << where;
            EXPECT_EQ(acceleratorCount(translated), acceleratorCount(english)) << where;
            if (acceleratorCount(translated) > 0) {
                const qsizetype mark = translated.indexOf(u'&');
                ASSERT_LT(mark + 1, translated.size()) << where;
                EXPECT_TRUE(translated[mark + 1].isLetterOrNumber()) << where;
            }
        }
    }
}

TEST(TextTables, wordingsTheProgramJoinsAt_keepTheirShape)
{
    // Texts the program puts together with numbers, names and other texts.
    const auto& en = table(0);
    EXPECT_EQ(en.value(104), QStringLiteral("&OK"));
    EXPECT_EQ(en.value(184), QStringLiteral("Closing in "));
    EXPECT_EQ(en.value(864), QStringLiteral(" seconds... "));
    EXPECT_EQ(en.value(663).left(1), QStringLiteral(" "));
    EXPECT_EQ(en.value(994), QStringLiteral("Zamo Communication Log: "));
    EXPECT_EQ(en.value(1007), QStringLiteral("Entries did not match.  Please retype both passwords."));
    EXPECT_EQ(en.value(218), QStringLiteral("Set the value for the season adjust (10%-150%)"));
    EXPECT_TRUE(en.value(115).startsWith(QStringLiteral("Zamo ")));
    EXPECT_EQ(en.value(115), en.value(863));
    // Program letters run downwards: 363 is A, 360 is D.
    EXPECT_EQ(en.value(363), QStringLiteral("Program A"));
    EXPECT_EQ(en.value(360), QStringLiteral("Program D"));
    EXPECT_EQ(table(1).value(430), QStringLiteral("Oui"));
    EXPECT_EQ(table(3).value(125), QStringLiteral("Abb&rechen"));
}

// Window titles as they are spelt, and the same in every language where a title repeats (the
// product's full name is also the About box's).
TEST(TextTables, titles_spelledRight_andTheProductNameAlikeWhereItRepeats)
{
    EXPECT_EQ(zamo::withoutAccelerator(table(0).value(192)), QStringLiteral("Verification Results Summary"));
    for (int language = 0; language < kLanguages; ++language)
        EXPECT_EQ(table(language).value(115), table(language).value(863)) << zamo::languageCode(language).toStdString();
}

// Words of the user interface stay as the system words them, in English. Text 540 heads a controller's
// data sheet; it was once reworded to "Controller Details" and must keep its shipped wording, compared
// here by the SHA-1 of its UTF-8 bytes.
TEST(TextTables, interfaceWords_areAsTheSystemWordsThem)
{
    const QString heading = table(0).value(540);
    EXPECT_NE(heading, QStringLiteral("Controller Details"));
    EXPECT_TRUE(heading.startsWith(QStringLiteral("Controller ")));
    EXPECT_EQ(QCryptographicHash::hash(heading.toUtf8(), QCryptographicHash::Sha1).toHex(),
              QByteArray("39bdebfef6208d15145092f67215ece12f3bd96c"));
}

// A message that sends the user elsewhere names the place in the words the screen shows there: the
// system's Hardware tab and its Murn Port or Modem Port frame.
TEST(TextTables, messagesNameThePlaceAPortIsChosen_inTheScreensWords)
{
    const struct {
        int message;
        int field;
    } cases[] = {{1530, 535}, {1531, 529}, {2130, 535}, {2130, 529}};
    for (int language = 0; language < kLanguages; ++language)
        for (const auto& c : cases) {
            const QString message = table(language).value(c.message);
            const std::string where = "text " + std::to_string(c.message) + " in " +
                                      zamo::languageCode(language).toStdString() + ": \"" + message.toStdString() +
                                      "\"";
            EXPECT_TRUE(message.contains(zamo::withoutAccelerator(table(language).value(1012)))) << where;
            EXPECT_TRUE(message.contains(zamo::withoutAccelerator(table(language).value(c.field)))) << where;
        }
}

// The delay between two stations' watering has one name in each language, the Scheduling tab's (text
// 521): the wizard's prompt and the warning of a delay cut on sending use it, and no other word for it.
TEST(TextTables, theStationDelay_isNamedAsTheSchedulingTabNamesIt)
{
    for (int language = 0; language < kLanguages; ++language) {
        const QString name = table(language).value(521).trimmed();
        ASSERT_FALSE(name.isEmpty());
        for (const int text : {471, 1085}) {
            const QString wording = table(language).value(text);
            EXPECT_TRUE(wording.contains(name, Qt::CaseInsensitive))
                << "text " << text << " in " << zamo::languageCode(language).toStdString() << ": \""
                << wording.toStdString() << "\" does not say \"" << name.toStdString() << "\"";
        }
    }
}

// A field the wizard, the new-controller window and the Home printout name is captioned as the Hardware
// tab captions it (the site's type of communication, its phone number, the controller's model), and the
// wizard's flow prompts name the program as its title does, not as "the Zam tool".
TEST(TextTables, theWizardsFields_areCaptionedAsTheHardwareTabCaptionsThem)
{
    const struct {
        int wizard;
        int tab;
    } same[] = {{483, 275}, {687, 275}, {484, 276}, {129, 759}, {525, 759}};
    for (int language = 0; language < kLanguages; ++language) {
        const auto& texts = table(language);
        const std::string in = " in " + zamo::languageCode(language).toStdString();
        for (const auto& c : same) EXPECT_EQ(texts.value(c.wizard), texts.value(c.tab)) << "text " << c.wizard << in;
        for (const int prompt : {485, 503, 509}) {
            EXPECT_TRUE(texts.value(prompt).contains(QStringLiteral("Zamo"))) << "text " << prompt << in;
            EXPECT_TRUE(texts.value(prompt).endsWith(QStringLiteral(").")))
                << "text " << prompt << in << ": \"" << texts.value(prompt).toStdString() << "\"";
        }
    }
}

// Soak has one name in each language: the Scheduling tab's column (text 942) is the word of the
// wizard's page (295), its prompt (448) and field (451), the printed summary (980) and the warning
// of a soak cut on sending (1851), and the printed column head (935) says it too, or shortens it
// with a dot ("DURÉE INFILTR."); none of the rain delay's texts (its own cut warning 1849 too) uses
// it, so that a user never reads the rain delay's word for soak.
TEST(TextTables, soak_hasOneNameInEachLanguage_andItIsNotTheRainDelays)
{
    for (int language = 0; language < kLanguages; ++language) {
        const auto& texts = table(language);
        const QString word = texts.value(942).trimmed();
        const std::string where = zamo::languageCode(language).toStdString() + " \"" + word.toStdString() + "\"";
        ASSERT_FALSE(word.isEmpty());
        for (const int text : {295, 448, 451, 980, 1851})
            EXPECT_TRUE(texts.value(text).contains(word, Qt::CaseInsensitive))
                << where << ": text " << text << " \"" << texts.value(text).toStdString() << "\"";
        const QString head = texts.value(935).trimmed();
        QString shortened = head.split(u' ').last();
        const bool dotted = shortened.endsWith(u'.');
        if (dotted) shortened.chop(1);
        EXPECT_TRUE(head.contains(word, Qt::CaseInsensitive) ||
                    (dotted && word.toUpper().startsWith(shortened) && shortened.size() >= 4))
            << where << ": text 935 \"" << head.toStdString() << "\"";
        for (const int text : {215, 216, 238, 701, 707, 713, 801, 802, 804, 1849})
            EXPECT_FALSE(texts.value(text).contains(word, Qt::CaseInsensitive))
                << where << ": the rain delay's text " << text << " \"" << texts.value(text).toStdString() << "\"";
    }
}

// Italian addresses the user in one form, the impersonal infinitive ("Selezionare meno dispositivi"),
// never in the plural "voi" ("Selezionate", "avete inserito").
TEST(TextTables, italian_addressesTheUserInOneForm)
{
    static const QRegularExpression sentenceStart(QStringLiteral(R"((^|[.!?:;]\s+)(\p{Lu}\p{Ll}+(ate|ete|ite))\b)"));
    static const QRegularExpression plural(QStringLiteral(R"(\b(avete|siete|volete|potete|dovete|vostr[oaie])\b)"),
                                           QRegularExpression::CaseInsensitiveOption);
    for (auto it = table(2).cbegin(); it != table(2).cend(); ++it) {
        EXPECT_FALSE(plural.match(it.value()).hasMatch()) << it.key() << " \"" << it.value().toStdString() << "\"";
        EXPECT_FALSE(sentenceStart.match(it.value()).hasMatch())
            << it.key() << " \"" << it.value().toStdString() << "\"";
    }
}

// Nor in the familiar singular: "Sì: cercare il file", never "Sì: cerca il file" (a button's own name
// before its colon, "Annulla:", is no address).
TEST(TextTables, italian_neverAddressesTheUserAsTu)
{
    static const QRegularExpression tu(
        QStringLiteral(R"((^|[.!?:;]\s+|\n)(cerca|inizia|chiudi|scegli|premi|inserisci|digita|attendi|riprova)\s)"),
        QRegularExpression::CaseInsensitiveOption);
    for (auto it = table(2).cbegin(); it != table(2).cend(); ++it)
        EXPECT_FALSE(tu.match(it.value()).hasMatch()) << it.key() << " \"" << it.value().toStdString() << "\"";
}

// English and Italian set a percent sign against its number ("150%"); French, German and Spanish set
// it apart by a no-break space ("150 %"), as the percent text 2254 of each language does.
TEST(TextTables, percentSign_setAsEachLanguageSetsIt)
{
    static const QRegularExpression apart(QStringLiteral(R"((\d|%\d)[\s\x{00A0}]%(?!\d))"));
    static const QRegularExpression against(QStringLiteral(R"((\d|%\d)%(?!\d))"));
    for (int language = 0; language < kLanguages; ++language) {
        const bool together = language == 0 || language == 2;
        for (auto it = table(language).cbegin(); it != table(language).cend(); ++it)
            EXPECT_FALSE((together ? apart : against).match(it.value()).hasMatch())
                << zamo::languageCode(language).toStdString() << " " << it.key() << " \"" << it.value().toStdString()
                << "\"";
    }
}

// German declines the site interface: "des Standort-Interfaces", never "des Standort-Interface".
TEST(TextTables, german_theSiteInterfaceTakesItsGenitive)
{
    static const QRegularExpression bare(QStringLiteral(R"(\b(des|eines)\s+\S+-Interface\b(?!s))"));
    for (auto it = table(3).cbegin(); it != table(3).cend(); ++it)
        EXPECT_FALSE(bare.match(it.value()).hasMatch()) << it.key() << " \"" << it.value().toStdString() << "\"";
}

// French typography, one rule over the whole table as on paper: a blank before ":", ";", "!" and "?"
// (not inside a time such as "HH:MM", nor in a port's own name "Com1:"), a blank between a number
// and "%", and a weekday in lower case inside a line.
TEST(TextTables, french_setsItsBlanksAndWeekdaysByOneRule)
{
    static const QRegularExpression tightPunctuation(QStringLiteral(R"([^\s\x{00A0}\x{202F}][:;!?])"));
    static const QRegularExpression portName(QStringLiteral(R"(^Com\d:$)"));
    static const QRegularExpression tightPercent(QStringLiteral(R"(\d%)"));
    static const QRegularExpression weekdayInLine(
        QStringLiteral(R"(\S\s+(Lundi|Mardi|Mercredi|Jeudi|Vendredi|Samedi|Dimanche)\b)"));
    for (auto it = table(1).cbegin(); it != table(1).cend(); ++it) {
        const QString& text = it.value();
        const std::string where = std::to_string(it.key()) + " \"" + text.toStdString() + "\"";
        for (auto m = tightPunctuation.globalMatch(text); m.hasNext();) {
            const qsizetype mark = m.next().capturedEnd() - 1;
            // "HH:MM", "6:30", "http://": a colon between two words is no punctuation.
            const bool inWord = text[mark] == u':' && mark + 1 < text.size() &&
                                (text[mark + 1].isLetterOrNumber() || text[mark + 1] == u'/');
            EXPECT_TRUE(inWord || portName.match(text).hasMatch()) << where;
        }
        EXPECT_FALSE(tightPercent.match(text).hasMatch()) << where;
        EXPECT_FALSE(weekdayInLine.match(text).hasMatch()) << where;
    }
}

// The French blank before a closing mark (":", ";", "!", "?", "%", "»") and after "«" is a no-break
// space, so that a caption or a message that wraps never starts a line with the mark alone ("Durée de
// pause" / ": 5"); the rule's own text (1760) that joins a label to its colon keeps it too.
TEST(TextTables, french_blanksAtItsMarks_areNoBreakSpaces)
{
    // A plain blank after a word, before a closing mark (a percent sign, not a "%1" argument), or after
    // an opening guillemet.
    static const QRegularExpression breakable(QStringLiteral(R"((?<=\S) (?=[:;!?\x{00BB}]|%(?!\d))|(?<=\x{00AB}) )"));
    int marks = 0;
    for (auto it = table(1).cbegin(); it != table(1).cend(); ++it) {
        const QString& text = it.value();
        marks += int(text.count(QChar(0x00A0)));
        EXPECT_FALSE(breakable.match(text).hasMatch()) << it.key() << " \"" << text.toStdString() << "\"";
    }
    EXPECT_GT(marks, 200);
    EXPECT_EQ(table(1).value(1760), QStringLiteral("%1\u00A0:"));
}

// A colon the code sets after a text goes through the language's rule (labelled, colonLabel), so that
// French gets its no-break space there as everywhere ("données : [C:\\...]").
TEST(TextTables, colonScan_findsATextJoinedToAColonInCode)
{
    const QString sample = QStringLiteral("box(services.T(662) + QStringLiteral(\": [\") + path);\n"
                                          "line = m_texts.text( 12 ) + QLatin1Char(':');\n"
                                          "fine = labelled(texts, T(662), path) + T(663);\n"
                                          "clock = T(986) + hours + QLatin1Char(':') + minutes;\n"
                                          "icon = QStringLiteral(\":/icons/a.png\");\n");
    EXPECT_EQ(colonsJoinedInCode(sample, QStringLiteral("sample")),
              (std::vector<QString>{QStringLiteral("sample:1"), QStringLiteral("sample:2")}));
}

TEST(TextTables, noTextOfTheProgram_isJoinedToAColonInCode)
{
    int files = 0;
    const auto found = colonsJoinedInTheProgram(&files);
    ASSERT_GT(files, 0) << "no sources under " << ZAMO_APP_SOURCE_DIR;
    for (const QString& where : found) ADD_FAILURE() << "a colon joined to a text at " << where.toStdString();
}

TEST(TextTables, sourceScan_findsEveryDocumentedForm)
{
    const QString sample = QStringLiteral("label->setText(services.T(690));\n"
                                          "box(texts->text( 691 ), m_texts.text(104));\n"
                                          "static const int kColumns[] = {zamo::textNo(134), textNo(135)};\n"
                                          "int notAText = MaxT(999); // another function's name\n");
    const auto found = textNumbersIn(sample, QStringLiteral("sample"));
    std::vector<int> numbers;
    for (const auto& [n, where] : found) numbers.push_back(n);
    EXPECT_EQ(numbers, (std::vector<int>{104, 134, 135, 690, 691}));
    EXPECT_EQ(found.at(134), QStringLiteral("sample:3"));
}

TEST(TextTables, everyNumberTheProgramAsksFor_isInAllFiveTables)
{
    int files = 0;
    const auto asked = textNumbersAskedForByTheProgram(&files);
    ASSERT_GT(files, 0) << "no sources under " << ZAMO_APP_SOURCE_DIR;
    // The convention's own examples in TextProvider.h are found at least.
    ASSERT_FALSE(asked.empty());
    for (const auto& [number, where] : asked)
        for (int language = 0; language < kLanguages; ++language)
            EXPECT_TRUE(providers()[language]->has(number))
                << "text " << number << " asked for at " << where.toStdString() << " is missing in "
                << zamo::languageCode(language).toStdString();
    std::cout << "[ info ] " << asked.size() << " text numbers asked for in " << files << " files\n";
}
