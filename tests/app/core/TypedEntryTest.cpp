// The readers of typed entries: a duration, a time of day and a number by its rule, each form they
// take, each limit and one past it, empty text, blanks, letters and signs, the 12- and 24-hour
// setting and the regional decimal sign; and the texts of their refusals.

#include "core/TypedEntry.h"
#include "core/ResourceTexts.h"
#include "core/TextProvider.h"

#include "zamplatform/Regional.h"

#include <gtest/gtest.h>

#include <limits>

using zamo::EntryRefusal;

namespace {

class TypedEntryTest : public ::testing::Test {
protected:
    void SetUp() override { zam::Regional::setLocale(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { zam::Regional::setLocale(std::nullopt); }
};

const QLocale kUs(QLocale::English, QLocale::UnitedStates);

} // namespace

// ---- durations -------------------------------------------------------------------------------------

TEST_F(TypedEntryTest, duration_everyFormEachLimitAndOnePast)
{
    struct Case {
        const char* typed;
        qint64 maximum;
        std::optional<qint64> minutes;
        EntryRefusal refusal;
    };
    const auto none = std::nullopt;
    const Case cases[] = {
        // hours and minutes, one or two digits of hours
        {"1:30", 720, 90, EntryRefusal::None},
        {"01:30", 720, 90, EntryRefusal::None},
        {"12:00", 720, 720, EntryRefusal::None},
        {"0:10", 99, 10, EntryRefusal::None},
        {"0:00", 120, 0, EntryRefusal::None},
        // minutes alone
        {"45", 120, 45, EntryRefusal::None},
        {"90", 99, 90, EntryRefusal::None},
        {"0", 99, 0, EntryRefusal::None},
        // the model's maximum and one past it, in both forms
        {"99", 99, 99, EntryRefusal::None},
        {"100", 99, none, EntryRefusal::OutOfRange},
        {"1:39", 99, 99, EntryRefusal::None},
        {"1:40", 99, none, EntryRefusal::OutOfRange},
        {"2:00", 120, 120, EntryRefusal::None},
        {"2:01", 120, none, EntryRefusal::OutOfRange},
        {"2:30", 120, none, EntryRefusal::OutOfRange},
        {"3:00", 120, none, EntryRefusal::OutOfRange},
        {"6:00", 360, 360, EntryRefusal::None},
        {"6:01", 360, none, EntryRefusal::OutOfRange},
        {"12:01", 720, none, EntryRefusal::OutOfRange},
        {"13:20", 720, none, EntryRefusal::OutOfRange},
        {"99999:59", 720, none, EntryRefusal::OutOfRange},
        {"99999999999", 720, none, EntryRefusal::OutOfRange},
        {"99999999999999999999", 720, none, EntryRefusal::OutOfRange},
        // minutes after a colon: 59 and one past it
        {"1:59", 720, 119, EntryRefusal::None},
        {"1:60", 720, none, EntryRefusal::MinutesPastHour},
        {"1:75", 720, none, EntryRefusal::MinutesPastHour},
        // empty and blanks: no time
        {"", 120, 0, EntryRefusal::None},
        {"   ", 120, 0, EntryRefusal::None},
        {" 1:30 ", 720, 90, EntryRefusal::None},
        // what is no duration
        {"1 : 30", 720, none, EntryRefusal::Unreadable},
        {"1:5", 720, none, EntryRefusal::Unreadable},
        {"1:075", 720, none, EntryRefusal::Unreadable},
        {":30", 720, none, EntryRefusal::Unreadable},
        {"1:30:00", 720, none, EntryRefusal::Unreadable},
        {"-5", 720, none, EntryRefusal::Unreadable},
        {"1.5", 720, none, EntryRefusal::Unreadable},
        {"abc", 720, none, EntryRefusal::Unreadable},
        {"1h30", 720, none, EntryRefusal::Unreadable},
        {"1e3", 720, none, EntryRefusal::Unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const zamo::DurationReading r = zamo::readDuration(QString::fromLatin1(c.typed), c.maximum);
        EXPECT_EQ(r.minutes, c.minutes);
        EXPECT_EQ(r.refusal, c.refusal);
        EXPECT_EQ(r.ok(), c.minutes.has_value());
    }
}

TEST_F(TypedEntryTest, duration_refusalsSayWhatIsAllowed)
{
    const auto texts = zamo::createTextProvider(0);
    const zamo::DurationReading above = zamo::readDuration(QStringLiteral("3:00"), 120);
    EXPECT_EQ(zamo::durationRefusalText(*texts, QStringLiteral(" 3:00"), above, 120, QStringLiteral("A"),
                                        QStringLiteral("Vosk")),
              QStringLiteral("\u201C"
                             "3:00\u201D is longer than program A of a Vosk controller can run: at most 2:00 "
                             "(120 minutes). The run time was not changed."));
    const zamo::DurationReading minutes = zamo::readDuration(QStringLiteral("1:75"), 120);
    EXPECT_EQ(zamo::durationRefusalText(*texts, QStringLiteral("1:75"), minutes, 120, QStringLiteral("A"), {}),
              QStringLiteral("\u201C"
                             "1:75\u201D cannot be used: the minutes after the colon run from 00 to 59."));
    const zamo::DurationReading letters = zamo::readDuration(QStringLiteral("abc"), 120);
    EXPECT_TRUE(zamo::durationRefusalText(*texts, QStringLiteral("abc"), letters, 120, QStringLiteral("A"), {})
                    .contains(QStringLiteral("is not a run time")));
    // Every language has the texts, each taking its values.
    for (int language = 0; language < 5; ++language) {
        const auto t = zamo::createTextProvider(language);
        const QString text = zamo::durationRefusalText(*t, QStringLiteral("3:00"), above, 120, QStringLiteral("A"),
                                                       QStringLiteral("Vosk"));
        EXPECT_TRUE(text.contains(QStringLiteral("2:00")) && text.contains(QStringLiteral("120"))) << language;
        EXPECT_FALSE(text.contains(QLatin1Char('%'))) << language;
    }
}

// ---- times of day ----------------------------------------------------------------------------------

TEST_F(TypedEntryTest, timeOfDay_everyFormEachLimitAndOnePast_underBothSettings)
{
    struct Case {
        const char* typed;
        std::optional<int> minute; // of the day
        bool off;
        EntryRefusal refusal;
        const char* twelve;     // as the 12-hour setting shows it
        const char* twentyFour; // as the 24-hour setting shows it
    };
    const auto none = std::nullopt;
    const Case cases[] = {
        {"6:30", 390, false, EntryRefusal::None, "06:30 AM", "06:30"},
        {"06:30", 390, false, EntryRefusal::None, "06:30 AM", "06:30"},
        {"630", 390, false, EntryRefusal::None, "06:30 AM", "06:30"},
        {"0630", 390, false, EntryRefusal::None, "06:30 AM", "06:30"},
        {"18:30", 1110, false, EntryRefusal::None, "06:30 PM", "18:30"},
        {"1830", 1110, false, EntryRefusal::None, "06:30 PM", "18:30"},
        {"6:30 PM", 1110, false, EntryRefusal::None, "06:30 PM", "18:30"},
        {"6:30pm", 1110, false, EntryRefusal::None, "06:30 PM", "18:30"},
        {"6:30 p", 1110, false, EntryRefusal::None, "06:30 PM", "18:30"},
        {"630 PM", 1110, false, EntryRefusal::None, "06:30 PM", "18:30"},
        {"6 PM", 1080, false, EntryRefusal::None, "06:00 PM", "18:00"},
        {"6:30 AM", 390, false, EntryRefusal::None, "06:30 AM", "06:30"},
        {"45", 45, false, EntryRefusal::None, "12:45 AM", "00:45"},
        {"5", 5, false, EntryRefusal::None, "12:05 AM", "00:05"},
        // midnight and noon, with and without AM or PM
        {"0:00", 0, false, EntryRefusal::None, "12:00 AM", "00:00"},
        {"12:00 AM", 0, false, EntryRefusal::None, "12:00 AM", "00:00"},
        {"12:00", 720, false, EntryRefusal::None, "12:00 PM", "12:00"},
        {"12:00 PM", 720, false, EntryRefusal::None, "12:00 PM", "12:00"},
        {"12:59 PM", 779, false, EntryRefusal::None, "12:59 PM", "12:59"},
        // the hours' and minutes' last values and one past each
        {"23:59", 1439, false, EntryRefusal::None, "11:59 PM", "23:59"},
        {"2359", 1439, false, EntryRefusal::None, "11:59 PM", "23:59"},
        {"24:00", none, false, EntryRefusal::HoursPastDay, "", ""},
        {"25:00", none, false, EntryRefusal::HoursPastDay, "", ""},
        {"2400", none, false, EntryRefusal::HoursPastDay, "", ""},
        {"12:60", none, false, EntryRefusal::MinutesPastHour, "", ""},
        {"1260", none, false, EntryRefusal::MinutesPastHour, "", ""},
        {"75", none, false, EntryRefusal::MinutesPastHour, "", ""},
        {"13:00 PM", none, false, EntryRefusal::HoursPastDay, "", ""},
        {"0:30 AM", none, false, EntryRefusal::HoursPastDay, "", ""},
        // no start: empty, blanks, OFF in any case
        {"", none, true, EntryRefusal::None, "", ""},
        {"  ", none, true, EntryRefusal::None, "", ""},
        {"OFF", none, true, EntryRefusal::None, "", ""},
        {"off", none, true, EntryRefusal::None, "", ""},
        {" 6:30 ", 390, false, EntryRefusal::None, "06:30 AM", "06:30"},
        // what is no time of day
        {"6 : 30", none, false, EntryRefusal::Unreadable, "", ""},
        {"6:3", none, false, EntryRefusal::Unreadable, "", ""},
        {"12345", none, false, EntryRefusal::Unreadable, "", ""},
        {"6:30:00", none, false, EntryRefusal::Unreadable, "", ""},
        {"6.30", none, false, EntryRefusal::Unreadable, "", ""},
        {"-6:30", none, false, EntryRefusal::Unreadable, "", ""},
        {"noon", none, false, EntryRefusal::Unreadable, "", ""},
        {"6:30 XM", none, false, EntryRefusal::Unreadable, "", ""},
        {"PM", none, false, EntryRefusal::Unreadable, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const zamo::TimeOfDayReading r = zamo::readTimeOfDay(QString::fromLatin1(c.typed), kUs);
        EXPECT_EQ(r.minuteOfDay, c.minute);
        EXPECT_EQ(r.off, c.off);
        EXPECT_EQ(r.refusal, c.refusal);
        if (!c.minute) continue;
        // The setting decides the form written back, never the time read.
        EXPECT_EQ(zamo::timeOfDayText(*c.minute, true), QLatin1String(c.twelve));
        EXPECT_EQ(zamo::timeOfDayText(*c.minute, false), QLatin1String(c.twentyFour));
        EXPECT_EQ(zamo::readTimeOfDay(zamo::timeOfDayText(*c.minute, true), kUs).minuteOfDay, c.minute);
        EXPECT_EQ(zamo::readTimeOfDay(zamo::timeOfDayText(*c.minute, false), kUs).minuteOfDay, c.minute);
    }
}

TEST_F(TypedEntryTest, timeOfDay_refusalTexts)
{
    const auto texts = zamo::createTextProvider(0);
    const auto text = [&](const char* typed) {
        const QString t = QString::fromLatin1(typed);
        return zamo::timeOfDayRefusalText(*texts, t, zamo::readTimeOfDay(t, kUs));
    };
    EXPECT_EQ(text("25:00"), QStringLiteral("\u201C"
                                            "25:00\u201D cannot be used: the hours of a time of day run from 0 "
                                            "to 23, or from 1 to 12 with AM or PM."));
    EXPECT_TRUE(text("12:60").contains(QStringLiteral("00 to 59")));
    EXPECT_TRUE(text("half past six").contains(QStringLiteral("is not a start time")));
}

// ---- numbers ---------------------------------------------------------------------------------------

TEST_F(TypedEntryTest, number_byItsRule_regionalSignOnly_nothingChangedIntoRange)
{
    const zamo::NumberRule days{1, 31, 0};
    const zamo::NumberRule flow{0, 9999, 2};
    const zamo::NumberRule amount{1, 2147483647, 0};
    const QLocale fr(QLocale::French, QLocale::France);
    const QLocale de(QLocale::German, QLocale::Germany);
    struct Case {
        const char* typed;
        zamo::NumberRule rule;
        QLocale locale;
        std::optional<double> value;
        EntryRefusal refusal;
    };
    const auto none = std::nullopt;
    const Case cases[] = {
        // whole numbers: each end and one past it
        {"1", days, kUs, 1, EntryRefusal::None},
        {"31", days, kUs, 31, EntryRefusal::None},
        {"0", days, kUs, none, EntryRefusal::OutOfRange},
        {"32", days, kUs, none, EntryRefusal::OutOfRange},
        {"-5", days, kUs, none, EntryRefusal::OutOfRange},
        {"3.7", days, kUs, none, EntryRefusal::TooManyDecimals},
        {"3.0", days, kUs, 3, EntryRefusal::None},
        {"99999999999", days, kUs, none, EntryRefusal::OutOfRange},
        {"2.5", amount, kUs, none, EntryRefusal::TooManyDecimals},
        {"1500.5", amount, kUs, none, EntryRefusal::TooManyDecimals},
        {"2147483647", amount, kUs, 2147483647.0, EntryRefusal::None},
        {"2147483648", amount, kUs, none, EntryRefusal::OutOfRange},
        // decimals: the rule's number of them and one more
        {"12.5", flow, kUs, 12.5, EntryRefusal::None},
        {"12.25", flow, kUs, 12.25, EntryRefusal::None},
        {"12.255", flow, kUs, none, EntryRefusal::TooManyDecimals},
        {".5", flow, kUs, 0.5, EntryRefusal::None},
        {"7.", flow, kUs, 7, EntryRefusal::None},
        {"9999", flow, kUs, 9999, EntryRefusal::None},
        {"9999.01", flow, kUs, none, EntryRefusal::OutOfRange},
        {"0", flow, kUs, 0, EntryRefusal::None},
        {"-3.5", flow, kUs, none, EntryRefusal::OutOfRange},
        {"-0", flow, kUs, 0, EntryRefusal::None},
        // the regional decimal sign, and only it
        {"2,5", flow, fr, 2.5, EntryRefusal::None},
        {"2.5", flow, fr, none, EntryRefusal::Unreadable},
        {"2,5", flow, de, 2.5, EntryRefusal::None},
        {"1.000", flow, de, none, EntryRefusal::Unreadable},
        {"2,5", flow, kUs, none, EntryRefusal::Unreadable},
        {"1,000", amount, kUs, none, EntryRefusal::Unreadable},
        // empty, blanks, letters and signs
        {"", flow, kUs, none, EntryRefusal::Empty},
        {"   ", flow, kUs, none, EntryRefusal::Empty},
        {" 7 ", flow, kUs, 7, EntryRefusal::None},
        {"7 5", flow, kUs, none, EntryRefusal::Unreadable},
        {"abc", flow, kUs, none, EntryRefusal::Unreadable},
        {"1e39", flow, kUs, none, EntryRefusal::Unreadable},
        {"1e3", flow, kUs, none, EntryRefusal::Unreadable},
        {"inf", flow, kUs, none, EntryRefusal::Unreadable},
        {"nan", flow, kUs, none, EntryRefusal::Unreadable},
        {"+5", flow, kUs, none, EntryRefusal::Unreadable},
        {"-", flow, kUs, none, EntryRefusal::Unreadable},
        {".", flow, kUs, none, EntryRefusal::Unreadable},
        {"0x10", flow, kUs, none, EntryRefusal::Unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed << " in " << c.locale.name().toStdString());
        const zamo::NumberReading r = zamo::readNumber(QString::fromLatin1(c.typed), c.rule, c.locale);
        EXPECT_EQ(r.value, c.value);
        EXPECT_EQ(r.refusal, c.refusal);
    }
}

TEST_F(TypedEntryTest, number_refusalNamesTheRangeInTheRegionalForm)
{
    const auto en = zamo::createTextProvider(0);
    EXPECT_EQ(zamo::numberRefusalText(*en, QStringLiteral("3.7"), {1, 31, 0}, kUs),
              QStringLiteral("\u201C"
                             "3.7\u201D cannot be used here: type a whole number from 1 to 31."));
    EXPECT_EQ(zamo::numberRefusalText(*en, QStringLiteral("1e39"), {0, 9999, 2}, kUs),
              QStringLiteral("\u201C"
                             "1e39\u201D cannot be used here: type a number from 0 to 9999, with at most 2 "
                             "decimals after the \u201C.\u201D."));
    const auto fr = zamo::createTextProvider(1);
    const QString french = zamo::numberRefusalText(*fr, QStringLiteral("2.5"), {0, 99999.99, 2},
                                                   QLocale(QLocale::French, QLocale::France));
    EXPECT_TRUE(french.contains(QStringLiteral("99999,99"))) << french.toStdString();
    EXPECT_TRUE(french.contains(QStringLiteral("\u00AB , \u00BB"))) << french.toStdString();
}

TEST_F(TypedEntryTest, aSingleShowsAsTheDecimalItWasTypedAs)
{
    for (const double typed : {2.1, 0.1, 9999.99, 12.25, 0.0, 1234.5, 0.01})
        EXPECT_EQ(zamo::decimalOfSingle(float(typed)), typed) << typed;
    EXPECT_EQ(zamo::numberText(zamo::decimalOfSingle(2.1f), 10, kUs), QStringLiteral("2.1"));
}
