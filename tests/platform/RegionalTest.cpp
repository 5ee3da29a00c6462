/*
 * Checks how dates and times are written and read under different regions, and how month and
 * weekday names can follow another language. The region and the names language are settings of the
 * module, shared by all its calls, so a test selects a region, then formats, parses or does both,
 * and the fixture resets the two settings afterwards. Many cases write a value and read it back;
 * others fix exact texts, refused input, or results that must change when the region does.
 */
#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

#include <gtest/gtest.h>

using zam::DateTime;
namespace Regional = zam::Regional;

namespace {
DateTime dt(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return DateTime::fromParts(y, mo, d, h, mi, s);
}

// Both settings outlive a test, so TearDown puts them back even when an assertion has ended the
// test early.
class RegionalTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Regional::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        // With no names language set, names come from the region again.
        Regional::setNamesLanguage(std::nullopt);
    }
    void use(const char* name) { Regional::setLocale(QLocale(QString::fromLatin1(name))); }
};
} // namespace

TEST_F(RegionalTest, enUS_writesFourDigitYearsAndTwelveHourTimes)
{
    use("en_US");
    EXPECT_EQ(Regional::shortDate(dt(2030, 3, 5)), QStringLiteral("3/5/2030"));
    EXPECT_EQ(Regional::longTime(dt(2030, 3, 5, 14, 7, 9)), QStringLiteral("2:07:09 PM"));
    // A value at midnight is written as a date alone, one on day zero as a time alone, and one
    // with both parts as date, space, time.
    EXPECT_EQ(Regional::toText(dt(2030, 3, 5)), QStringLiteral("3/5/2030"));
    EXPECT_EQ(Regional::toText(DateTime::fromTimeOfDay(6, 0)), QStringLiteral("6:00:00 AM"));
    EXPECT_EQ(Regional::toText(dt(2030, 3, 5, 6, 0)), QStringLiteral("3/5/2030 6:00:00 AM"));
    EXPECT_EQ(Regional::systemTimeFormat(), QStringLiteral("h:mm:ss tt"));
}

TEST_F(RegionalTest, deDE_writesDayFirstAndTwentyFourHours)
{
    use("de_DE");
    EXPECT_EQ(Regional::shortDate(dt(2030, 3, 5)), QStringLiteral("05.03.2030"));
    EXPECT_EQ(Regional::longTime(dt(2030, 3, 5, 14, 7, 9)), QStringLiteral("14:07:09"));
    EXPECT_EQ(Regional::systemTimeFormat(), QStringLiteral("HH:mm:ss"));
}

TEST_F(RegionalTest, longTime_writtenAgain_followsTheLocaleAndTheTime)
{
    // Texts written lately are remembered: a change of locale, or another time that shares their
    // place (256 seconds apart), must still give its own text.
    const DateTime t = dt(2030, 3, 5, 14, 7, 9), near = t.addSeconds(256);
    // The order matters: each row changes the locale, the time or both from the row before, and
    // earlier pairs come back, so a remembered text given out for the wrong locale or time would
    // show.
    const struct {
        const char* locale;
        DateTime time;
        const char* text;
    } cases[] = {
        {"en_US", t, "2:07:09 PM"},    {"de_DE", t, "14:07:09"},   {"en_US", t, "2:07:09 PM"},
        {"en_US", near, "2:11:25 PM"}, {"en_US", t, "2:07:09 PM"}, {"de_DE", near, "14:11:25"},
    };
    for (const auto& c : cases) {
        use(c.locale);
        EXPECT_EQ(Regional::longTime(c.time), QString::fromLatin1(c.text)) << c.locale << " " << c.text;
    }
}

TEST_F(RegionalTest, roundTrip_inBothLocales)
{
    // Noon and half past midnight are the awkward hours of a twelve-hour clock: both are written
    // with 12, and only the AM or PM tells them apart.
    const DateTime samples[] = {dt(2030, 3, 5), dt(2024, 2, 29, 23, 59, 59), DateTime::fromTimeOfDay(12, 0),
                                DateTime::fromTimeOfDay(0, 0, 1), dt(1999, 12, 31, 0, 30)};
    for (const char* loc : {"en_US", "de_DE"}) {
        use(loc);
        for (const DateTime t : samples) {
            const QString text = Regional::toText(t);
            EXPECT_EQ(Regional::parse(text), t) << loc << " " << text.toStdString();
        }
    }
}

TEST_F(RegionalTest, everyLocaleReadsBackWhatItWrites)
{
    // Locales whose own patterns carry words, zones, era suffixes, dotted times, other digits or
    // direction marks: what this module writes in them must still read back to the same value.
    const char* locales[] = {"en_US", "en_GB", "de_DE", "fr_FR", "it_IT", "es_ES", "fi_FI", "da_DK",
                             "fr_CA", "fr_CH", "ja_JP", "ko_KR", "zh_TW", "ar_EG", "fa_IR", "th_TH",
                             "bg_BG", "hu_HU", "id_ID", "nl_NL", "sv_SE", "he_IL", "hi_IN"};
    // 13:14:15 has an hour above 12 and three different parts, so a lost afternoon marker or
    // swapped parts change the value read back.
    const DateTime samples[] = {dt(2030, 3, 5), dt(2024, 2, 29, 23, 59, 59), DateTime::fromTimeOfDay(13, 14, 15),
                                DateTime::fromTimeOfDay(0, 0, 1), dt(1999, 12, 31, 0, 30)};
    for (const char* loc : locales) {
        use(loc);
        for (const DateTime t : samples) {
            const QString text = Regional::toText(t);
            DateTime back;
            // tryParse reports failure by its result, so one bad locale is recorded with its text
            // and the loop goes on; parse would throw.
            EXPECT_TRUE(Regional::tryParse(text, back) && back == t) << loc << " '" << text.toStdString() << "'";
        }
        // Whatever the locale's own pattern looks like, the time format is one of these four:
        // colons between the parts, with or without a leading zero, and the marker at the end for
        // twelve hours.
        EXPECT_TRUE(Regional::systemTimeFormat() == QLatin1String("H:mm:ss") ||
                    Regional::systemTimeFormat() == QLatin1String("HH:mm:ss") ||
                    Regional::systemTimeFormat() == QLatin1String("h:mm:ss tt") ||
                    Regional::systemTimeFormat() == QLatin1String("hh:mm:ss tt"))
            << loc << " " << Regional::systemTimeFormat().toStdString();
    }
}

// A text, the locale it is read in, and the value it must give.
struct ParseCase {
    const char* locale;
    const char* text;
    DateTime expected;
};

TEST_F(RegionalTest, parse_isTolerantOfFormsAndFixedUsTexts)
{
    // The same digits depend on the locale: 5.3.2004 is 5 March in de_DE, while 5.3.2030 in en_US
    // is 3 May. Two-digit years turn over between 29, read as 2029, and 30, read as 1930. Texts
    // with the year first, and AM or PM in a twenty-four-hour locale, are accepted too.
    const ParseCase cases[] = {
        {"en_US", "1/1/2001", dt(2001, 1, 1)},
        {"de_DE", "1/1/2001", dt(2001, 1, 1)},
        {"de_DE", "5/3/2004", dt(2004, 5, 3)}, // slashes in a dotted locale read in US order
        {"de_DE", "5.3.2004", dt(2004, 3, 5)},
        {"en_US", "12:00:00 PM", DateTime::fromTimeOfDay(12, 0)},
        {"de_DE", "12:00:00 PM", DateTime::fromTimeOfDay(12, 0)},
        {"en_US", "12:00 AM", DateTime::fromTimeOfDay(0, 0)},
        {"en_US", "6:30", DateTime::fromTimeOfDay(6, 30)},
        {"en_US", "18:45:10", DateTime::fromTimeOfDay(18, 45, 10)},
        {"en_US", "07:05 pm", DateTime::fromTimeOfDay(19, 5)},
        {"en_US", "3/5/2030 6:00 AM", dt(2030, 3, 5, 6)},
        {"de_DE", "05.03.2030 18:00", dt(2030, 3, 5, 18)},
        {"en_US", "1/1/2000 12:00 AM", dt(2000, 1, 1)},
        {"en_US", "2024-02-29", dt(2024, 2, 29)},
        {"en_US", "2024-02-29T08:15:00", dt(2024, 2, 29, 8, 15)},
        {"en_US", "1/1/29", dt(2029, 1, 1)},
        {"en_US", "1/1/30", dt(1930, 1, 1)},
        {"fi_FI", "13.14.15", DateTime::fromTimeOfDay(13, 14, 15)},
        {"fi_FI", "5.3.2030 6.07", dt(2030, 3, 5, 6, 7)},
        {"en_US", "5.3.2030", dt(2030, 5, 3)},
        {"en_US", "6:30PM", DateTime::fromTimeOfDay(18, 30)},
    };
    for (const auto& c : cases) {
        use(c.locale);
        DateTime got;
        // A text that cannot be read ends the whole test, as there is no value to compare; the
        // rows after it are not tried.
        ASSERT_TRUE(Regional::tryParse(QString::fromLatin1(c.text), got)) << c.locale << " " << c.text;
        EXPECT_EQ(got.toQDateTime(), c.expected.toQDateTime()) << c.locale << " " << c.text;
    }
}

// A text read again gives what it gives in the locale in force at that time, and a text that is no
// date stays none, however often it is read.
TEST_F(RegionalTest, parse_readsATextAgainInTheLocaleInForceEachTime)
{
    // The first round meets the texts new and the later ones meet them again, so an answer
    // remembered without its locale would be wrong here.
    for (int round = 0; round < 3; ++round) {
        for (const auto& c :
             {ParseCase{"en_US", "5.3.2004", dt(2004, 5, 3)}, ParseCase{"de_DE", "5.3.2004", dt(2004, 3, 5)},
              ParseCase{"fi_FI", "13.14.15", DateTime::fromTimeOfDay(13, 14, 15)}}) {
            use(c.locale);
            DateTime got;
            ASSERT_TRUE(Regional::tryParse(QString::fromLatin1(c.text), got)) << c.locale << " " << c.text;
            EXPECT_EQ(got.toQDateTime(), c.expected.toQDateTime()) << c.locale << " " << c.text << " " << round;
        }
        use("en_US");
        // A date unlike any expected above, to show that a failed read leaves the caller's value
        // alone.
        DateTime untouched = dt(2001, 1, 1);
        // Finnish reads this same text as a time just above; en_US must still refuse it.
        EXPECT_FALSE(Regional::tryParse(QStringLiteral("13.14.15"), untouched)) << round;
        EXPECT_FALSE(Regional::tryParse(QStringLiteral("abc"), untouched)) << round;
        EXPECT_EQ(untouched, dt(2001, 1, 1));
    }
}

TEST_F(RegionalTest, parse_refusesWhatIsNoDateWithError13)
{
    // Among the near misses are minute 61, 30 February, hour 25, an hour of 13 with PM, a bare
    // number and a date without a year.
    for (const char* bad : {"", "   ", "abc", "13:61", "2/30/2024", "25:00", "13:00 PM", "7", "1/2"}) {
        try {
            Regional::parse(QString::fromLatin1(bad));
            // Reached when parse returns without throwing, which is itself the failure.
            ADD_FAILURE() << "parsed '" << bad << "'";
        } catch (const zam::ZamError& e) {
            EXPECT_EQ(e.number(), 13) << bad;
        }
    }
    // Blank text gives an empty optional here, where parse raises an error for it.
    EXPECT_FALSE(Regional::parseOrEmpty(QString()).has_value());
    EXPECT_FALSE(Regional::parseOrEmpty(QStringLiteral("  ")).has_value());
}

TEST_F(RegionalTest, classicPatterns)
{
    use("en_US");
    // Month 7, day 4, hour 15, minute 5 and second 9 all differ, so a mixed-up field shows in the
    // text.
    const DateTime t = dt(2024, 7, 4, 15, 5, 9);
    // The AM/PM marker turns hh into a twelve-hour field: 15:05 becomes 03:05 PM, while hh:mm:ss
    // below, with no marker, gives 15:05:09.
    EXPECT_EQ(Regional::format(t, QStringLiteral("hh:mm AM/PM")), QStringLiteral("03:05 PM"));
    EXPECT_EQ(Regional::format(t, QStringLiteral("H:mm")), QStringLiteral("15:05"));
    // An hour below ten is needed to see the leading zero that HH adds.
    EXPECT_EQ(Regional::format(dt(2024, 7, 4, 6, 5), QStringLiteral("HH:mm")), QStringLiteral("06:05"));
    // mm is the month here but the minutes after an hour, so its meaning comes from its place in
    // the pattern.
    EXPECT_EQ(Regional::format(t, QStringLiteral("mm/dd/yyyy")), QStringLiteral("07/04/2024"));
    EXPECT_EQ(Regional::format(t, QStringLiteral("hh:mm:ss")), QStringLiteral("15:05:09"));
    // A named pattern gives the region's own short date, without leading zeros in en_US.
    EXPECT_EQ(Regional::format(t, QStringLiteral("Short Date")), QStringLiteral("7/4/2024"));
}

// Month and weekday names follow the program's language, while the order and separators of dates
// and the AM/PM of times stay the region's.
TEST_F(RegionalTest, namesLanguage_writesTheNames_theRegionKeepsTheFormats)
{
    use("en_US");
    EXPECT_EQ(Regional::format(dt(2026, 12, 14), QStringLiteral("mmmm, yyyy")), QStringLiteral("December, 2026"));
    // The list starts with Sunday, and does so in the other languages below as well.
    EXPECT_EQ(Regional::weekdayInitials(), QStringList({"S", "M", "T", "W", "T", "F", "S"}));
    struct Case {
        QLocale::Language language;
        const char* month;
        QStringList initials;
    };
    // Month names are held as UTF-8 because of the accent in "décembre", so they are converted
    // with fromUtf8 and not fromLatin1.
    const Case cases[] = {{QLocale::French, "décembre", {"D", "L", "M", "M", "J", "V", "S"}},
                          {QLocale::German, "Dezember", {"S", "M", "D", "M", "D", "F", "S"}},
                          {QLocale::Italian, "dicembre", {"D", "L", "M", "M", "G", "V", "S"}},
                          {QLocale::Spanish, "diciembre", {"D", "L", "M", "M", "J", "V", "S"}}};
    for (const Case& c : cases) {
        // Adds the month name to any failure in this pass, which tells the languages apart.
        SCOPED_TRACE(c.month);
        // The region stays en_US throughout the loop; the names language alone changes.
        Regional::setNamesLanguage(c.language);
        EXPECT_EQ(Regional::format(dt(2026, 12, 14, 9, 30), QStringLiteral("mmmm, yyyy")),
                  QString::fromUtf8(c.month) + QStringLiteral(", 2026"));
        // Months count from 1, so 12 is December.
        EXPECT_EQ(Regional::monthName(12), QString::fromUtf8(c.month));
        EXPECT_EQ(Regional::weekdayInitials(), c.initials);
        // The region's own forms of dates and times.
        EXPECT_EQ(Regional::shortDate(dt(2026, 12, 14)), QStringLiteral("12/14/2026"));
        EXPECT_EQ(Regional::longTime(dt(2026, 12, 14, 14, 7, 9)), QStringLiteral("2:07:09 PM"));
        EXPECT_EQ(Regional::namesLocale().language(), c.language);
    }
    // A day-first region keeps its order under English names.
    use("fr_FR");
    // Set after the region, so it also shows that the names language holds over a region of
    // another language.
    Regional::setNamesLanguage(QLocale::English);
    EXPECT_EQ(Regional::shortDate(dt(2026, 12, 14)), QStringLiteral("14/12/2026"));
    EXPECT_EQ(Regional::format(dt(2026, 12, 14), QStringLiteral("mmmm, yyyy")), QStringLiteral("December, 2026"));
    // Clearing the language while fr_FR is still in force must bring the French name back.
    Regional::setNamesLanguage(std::nullopt);
    EXPECT_EQ(Regional::monthName(12), QStringLiteral("décembre"));
}
