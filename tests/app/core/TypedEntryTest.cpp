// The readers of typed entries: a duration, a time of day and a number by its rule, each form they
// take, each limit and one past it, empty text, blanks, letters and signs, the 12- and 24-hour
// setting and the regional decimal sign; and the texts of their refusals.

#include "core/TypedEntry.h"
#include "core/ResourceTexts.h"
#include "core/TextProvider.h"

#include "zamplatform/Regional.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

using zamo::EntryRefusal;

namespace {

// Pins the region to US English around each test. The date and duration wordings below are handed
// no locale, yet their English sentences are compared letter for letter, so the result must not
// hang on the region of the machine that runs the tests.
class TypedEntryTest : public ::testing::Test {
protected:
    // GoogleTest calls this before each test body, so a test that needs another region can hand
    // its own QLocale to the reader, as the number tests do with French and German, and leave this
    // setting alone.
    void SetUp() override { zam::Regional::setLocale(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // The setting is made through a static call and so outlives the fixture object. Clearing it
    // here, which GoogleTest does even after a failed assertion in the body, keeps US English from
    // leaking into tests of other fixtures in the same program.
    void TearDown() override { zam::Regional::setLocale(std::nullopt); }
};

// Handed to the readers that take a locale as a parameter. It names the same region as SetUp does;
// change both together, or entries would be read by one region's rules and worded by another's.
const QLocale kUs(QLocale::English, QLocale::UnitedStates);

} // namespace

// ---- durations -------------------------------------------------------------------------------------

TEST_F(TypedEntryTest, duration_everyFormEachLimitAndOnePast)
{
    // One row: the text, the longest duration allowed in minutes, and what must come back. A row
    // holds either minutes with EntryRefusal::None or no minutes with a refusal; a new row should
    // keep to that, as the loop derives the expected ok() from the minutes alone.
    struct Case {
        const char* typed;
        qint64 maximum;
        // Optional, because 0 is a real reading ("0:00", "0" and an empty entry) and must stay
        // distinct from a refused entry.
        std::optional<qint64> minutes;
        EntryRefusal refusal;
    };
    const auto none = std::nullopt;
    // A colon form counts hours times 60 plus minutes: "1:40" is 60 + 40 = 100, one past a maximum
    // of 99, while "1:39" just fits. The minutes' own limit is separate from the maximum: "1:60"
    // would be 120, well under 720, and is still refused. The long rows guard the arithmetic:
    // "99999:59" is 5,999,999 minutes, and twenty nines do not fit a qint64, yet both must come
    // out as out of range, neither wrapped to a small number nor called unreadable.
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
        // Adds the typed text to the message of a failure in this pass of the loop; without it a
        // failed comparison would not tell which row it came from.
        SCOPED_TRACE(c.typed);
        const zamo::DurationReading r = zamo::readDuration(QString::fromLatin1(c.typed), c.maximum);
        EXPECT_EQ(r.minutes, c.minutes);
        EXPECT_EQ(r.refusal, c.refusal);
        // ok() must agree with the presence of minutes, also for the empty entry, which is
        // accepted as 0 minutes.
        EXPECT_EQ(r.ok(), c.minutes.has_value());
    }
}

TEST_F(TypedEntryTest, duration_refusalsSayWhatIsAllowed)
{
    // Index 0 is English, the language in which the whole sentences are compared.
    const auto texts = zamo::createTextProvider(0);
    // 3:00 is 180 minutes against a maximum of 120, so this reading carries OutOfRange and is used
    // again for every language further down.
    const zamo::DurationReading above = zamo::readDuration(QStringLiteral("3:00"), 120);
    // The entry is passed with a leading blank and must be quoted without it. The maximum is named
    // in both forms, 120 minutes being 2:00.
    EXPECT_EQ(zamo::durationRefusalText(*texts, QStringLiteral(" 3:00"), above, 120, QStringLiteral("A"),
                                        QStringLiteral("Vosk")),
              QStringLiteral("\u201C"
                             "3:00\u201D is longer than program A of a Vosk controller can run: at most 2:00 "
                             "(120 minutes). The run time was not changed."));
    // 1:75 would come to 135 minutes and so break the maximum of 120 as well. The minutes after
    // the colon are judged first, so the user is told of the slip in typing and not of the limit.
    const zamo::DurationReading minutes = zamo::readDuration(QStringLiteral("1:75"), 120);
    EXPECT_EQ(zamo::durationRefusalText(*texts, QStringLiteral("1:75"), minutes, 120, QStringLiteral("A"), {}),
              QStringLiteral("\u201C"
                             "1:75\u201D cannot be used: the minutes after the colon run from 00 to 59."));
    // Letters give no number to set against a limit, so the wording only has to say that this is
    // no run time; a fragment is compared here and not the full sentence.
    const zamo::DurationReading letters = zamo::readDuration(QStringLiteral("abc"), 120);
    EXPECT_TRUE(zamo::durationRefusalText(*texts, QStringLiteral("abc"), letters, 120, QStringLiteral("A"), {})
                    .contains(QStringLiteral("is not a run time")));
    // Every language has the texts, each taking its values.
    for (int language = 0; language < 5; ++language) {
        // The reading made above is reused as it is: it holds a result and no words, so only the
        // text provider changes from one language to the next.
        const auto t = zamo::createTextProvider(language);
        const QString text = zamo::durationRefusalText(*t, QStringLiteral("3:00"), above, 120, QStringLiteral("A"),
                                                       QStringLiteral("Vosk"));
        // Both forms of the maximum must appear, which shows that the translated text took its
        // values.
        EXPECT_TRUE(text.contains(QStringLiteral("2:00")) && text.contains(QStringLiteral("120"))) << language;
        // A percent sign left in the sentence would be a placeholder such as "%1" that no value
        // has filled.
        EXPECT_FALSE(text.contains(QLatin1Char('%'))) << language;
    }
}

// ---- times of day ----------------------------------------------------------------------------------

TEST_F(TypedEntryTest, timeOfDay_everyFormEachLimitAndOnePast_underBothSettings)
{
    // Each row is one of three outcomes: a minute of the day, off (no start wanted), or a refusal.
    // Off is no refusal, so its rows have no minute and still expect EntryRefusal::None.
    struct Case {
        const char* typed;
        // Counted from midnight, 0 to 1439: "18:30" is 18 × 60 + 30 = 1110.
        std::optional<int> minute; // of the day
        bool off;
        EntryRefusal refusal;
        // This and the next field are left empty in rows without a minute; the loop moves on
        // before it would compare them.
        const char* twelve;     // as the 12-hour setting shows it
        const char* twentyFour; // as the 24-hour setting shows it
    };
    const auto none = std::nullopt;
    // In three or four digits the last two are the minutes: "630" is 6:30, or 390, and "100" is
    // 1:00, or 60. One or two digits are hours, so "45" is refused for its hours, although the
    // duration reader takes the same text as 45 minutes. With AM or PM the hours run from 1 to 12:
    // "12 AM" is 0 and "12:59 PM" is 779, while "13:00 PM" and "0:30 AM" are refused even though
    // 13 and 0 are good hours on their own.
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
        // digits alone: one or two are the hours, three or four the hours and the minutes
        {"7", 420, false, EntryRefusal::None, "07:00 AM", "07:00"},
        {"18", 1080, false, EntryRefusal::None, "06:00 PM", "18:00"},
        {"0", 0, false, EntryRefusal::None, "12:00 AM", "00:00"},
        {"00", 0, false, EntryRefusal::None, "12:00 AM", "00:00"},
        {"23", 1380, false, EntryRefusal::None, "11:00 PM", "23:00"},
        {"24", none, false, EntryRefusal::HoursPastDay, "", ""},
        {"45", none, false, EntryRefusal::HoursPastDay, "", ""},
        {"7 PM", 1140, false, EntryRefusal::None, "07:00 PM", "19:00"},
        {"12 AM", 0, false, EntryRefusal::None, "12:00 AM", "00:00"},
        {"000", 0, false, EntryRefusal::None, "12:00 AM", "00:00"},
        {"100", 60, false, EntryRefusal::None, "01:00 AM", "01:00"},
        // midnight and noon, with and without AM or PM
        {"0:00", 0, false, EntryRefusal::None, "12:00 AM", "00:00"},
        {"12:00 AM", 0, false, EntryRefusal::None, "12:00 AM", "00:00"},
        {"12:00", 720, false, EntryRefusal::None, "12:00 PM", "12:00"},
        {"12:00 PM", 720, false, EntryRefusal::None, "12:00 PM", "12:00"},
        {"12:59 PM", 779, false, EntryRefusal::None, "12:59 PM", "12:59"},
        // the hours' and minutes' last values and one past each
        {"23:59", 1439, false, EntryRefusal::None, "11:59 PM", "23:59"},
        {"2359", 1439, false, EntryRefusal::None, "11:59 PM", "23:59"},
        {"2360", none, false, EntryRefusal::MinutesPastHour, "", ""},
        {"24:00", none, false, EntryRefusal::HoursPastDay, "", ""},
        {"25:00", none, false, EntryRefusal::HoursPastDay, "", ""},
        {"2400", none, false, EntryRefusal::HoursPastDay, "", ""},
        {"12:60", none, false, EntryRefusal::MinutesPastHour, "", ""},
        {"9:75", none, false, EntryRefusal::MinutesPastHour, "", ""},
        {"1260", none, false, EntryRefusal::MinutesPastHour, "", ""},
        {"75", none, false, EntryRefusal::HoursPastDay, "", ""},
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
        // The seconds argument is left out here, and the row "6:30:00" expects Unreadable, so the
        // reader's default has to be to refuse seconds.
        const zamo::TimeOfDayReading r = zamo::readTimeOfDay(QString::fromLatin1(c.typed), kUs);
        EXPECT_EQ(r.minuteOfDay, c.minute);
        EXPECT_EQ(r.off, c.off);
        EXPECT_EQ(r.refusal, c.refusal);
        // Off and refused rows have no time to write back, and reading the empty optional below
        // would be undefined behaviour.
        if (!c.minute) continue;
        // The setting decides the form written back, never the time read.
        EXPECT_EQ(zamo::timeOfDayText(*c.minute, true), QLatin1String(c.twelve));
        EXPECT_EQ(zamo::timeOfDayText(*c.minute, false), QLatin1String(c.twentyFour));
        // The round trip: whatever timeOfDayText writes must read back as the same minute, or a
        // field would change its value merely by being shown and read again. 1110 is written
        // "06:30 PM" and "18:30", and both must give 1110. Midnight is the delicate one, as "12:00
        // AM" has to return to 0 and not to 720.
        EXPECT_EQ(zamo::readTimeOfDay(zamo::timeOfDayText(*c.minute, true), kUs).minuteOfDay, c.minute);
        EXPECT_EQ(zamo::readTimeOfDay(zamo::timeOfDayText(*c.minute, false), kUs).minuteOfDay, c.minute);
    }
}

TEST_F(TypedEntryTest, timeOfDay_refusalTexts)
{
    const auto texts = zamo::createTextProvider(0);
    // Reads and words the same text in one step, so that the quoted entry and the reading behind
    // the refusal cannot drift apart.
    const auto text = [&](const char* typed) {
        const QString t = QString::fromLatin1(typed);
        return zamo::timeOfDayRefusalText(*texts, t, zamo::readTimeOfDay(t, kUs));
    };
    // The sentence gives both ranges of hours, since the entry alone does not show which clock the
    // user had in mind.
    EXPECT_EQ(text("25:00"), QStringLiteral("\u201C"
                                            "25:00\u201D cannot be used: the hours of a time of day run from 0 "
                                            "to 23, or from 1 to 12 with AM or PM."));
    EXPECT_TRUE(text("12:60").contains(QStringLiteral("00 to 59")));
    EXPECT_TRUE(text("half past six").contains(QStringLiteral("is not a start time")));
}

// A time picker that shows seconds takes them (the start time of a verified period); nowhere else is
// a time with seconds a time of day.
TEST_F(TypedEntryTest, timeOfDay_withSeconds_onlyWhereTheyAreTaken)
{
    // As in the table above, with the seconds beside the minute. In refused rows the 0 for the
    // second is only a filler and is not compared.
    struct Case {
        const char* typed;
        zamo::TimeSeconds seconds;
        std::optional<int> minute;
        int second;
        EntryRefusal refusal;
    };
    const auto none = std::nullopt;
    const auto taken = zamo::TimeSeconds::Taken, refused = zamo::TimeSeconds::Refused;
    // "6:30:15" stands here twice, once with seconds taken and once refused, to show that the mode
    // alone decides. Taking seconds does not demand them: "6:30" reads as second 0. Each part is
    // refused for its own limit, so "6:30:60" names the seconds and "6:60:00" the minutes, and a
    // lone digit as in "6:30:5" is unreadable, just as "6:3" is.
    const Case cases[] = {
        {"6:30:15", taken, 390, 15, EntryRefusal::None},
        {"6:30:59 PM", taken, 1110, 59, EntryRefusal::None},
        {"23:59:59", taken, 1439, 59, EntryRefusal::None},
        {"6:30", taken, 390, 0, EntryRefusal::None},
        {"6:30:60", taken, none, 0, EntryRefusal::SecondsPastMinute},
        {"6:60:00", taken, none, 0, EntryRefusal::MinutesPastHour},
        {"25:00:00", taken, none, 0, EntryRefusal::HoursPastDay},
        {"13:00:00 PM", taken, none, 0, EntryRefusal::HoursPastDay},
        {"6:30:5", taken, none, 0, EntryRefusal::Unreadable},
        {"6:30:15", refused, none, 0, EntryRefusal::Unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const zamo::TimeOfDayReading r = zamo::readTimeOfDay(QString::fromLatin1(c.typed), kUs, c.seconds);
        EXPECT_EQ(r.minuteOfDay, c.minute);
        EXPECT_EQ(r.refusal, c.refusal);
        // The second has a meaning only beside a minute that was read, so it is compared just for
        // those rows.
        if (c.minute) {
            EXPECT_EQ(r.second, c.second);
        }
    }
    const auto texts = zamo::createTextProvider(0);
    // twelveHour chooses only the form of the example in the sentence; the reading takes AM and PM
    // either way.
    const auto refusal = [&](const char* typed, bool twelveHour) {
        const QString t = QString::fromLatin1(typed);
        return zamo::pickedTimeRefusalText(*texts, t, zamo::readTimeOfDay(t, kUs, taken), twelveHour);
    };
    // The hours and minutes are good here, so the sentence speaks of the seconds alone.
    EXPECT_EQ(refusal("6:30:60", false),
              QStringLiteral("\u201C"
                             "6:30:60\u201D cannot be used: the seconds run from 00 to 59."));
    // A picker offers no OFF: a part left empty asks for hours and minutes in the picker's form.
    EXPECT_EQ(refusal(":30 PM", true), QStringLiteral("\u201C"
                                                      ":30 PM\u201D is not a time of day: type its hours and "
                                                      "minutes, as 06:30 PM."));
    // "as 18:30." is nine characters long, so right(9) cuts out just the example at the end. The
    // 24-hour form must show an hour past 12, and without PM.
    EXPECT_EQ(refusal("18:", false).right(9), QStringLiteral("as 18:30."));
    // Where a part is there but past its limit, the picker uses the same words as an ordinary time
    // field. Only the wording for an unreadable time differs, because that of the ordinary field
    // speaks of a start time.
    EXPECT_EQ(refusal("12:60 PM", true),
              zamo::timeOfDayRefusalText(*texts, QStringLiteral("12:60 PM"),
                                         zamo::readTimeOfDay(QStringLiteral("12:60 PM"), kUs)));
}

// ---- dates -----------------------------------------------------------------------------------------

// A date typed in each of the three orders: a day that exists is read as typed; a day past the end of
// its month, day 0, month 0 or 13 are refused, never moved to another day.
TEST_F(TypedEntryTest, date_inEachOrder_impossibleDaysRefused_neverMoved)
{
    using zamo::DateOrder;
    const auto dmy = DateOrder::DayMonthYear, mdy = DateOrder::MonthDayYear, ymd = DateOrder::YearMonthDay;
    // The order is part of each row because the same digits can be a good date in one order and
    // none in another.
    struct Case {
        const char* typed;
        DateOrder order;
        // An empty {} makes a null QDate, which the loop compares with the null date it puts in
        // place of a missing value.
        QDate date; // invalid: refused
        EntryRefusal refusal;
    };
    // The order given is never swapped to save an entry: "12/13/2026" is refused in day-month-year
    // for its month 13, although month-day-year would read it as 13 December. The leap years
    // follow the Gregorian rule: 2000 divides by 400 and has a 29 February, 1900 divides by 100
    // only and has none. The year needs four digits, so "26" is not completed to 2026, while day
    // and month may have one or two. Blanks after the dots and a closing dot are taken, as in
    // "2026. 01. 05.".
    const Case cases[] = {
        // days that exist, each month's last day among them
        {"31/12/2026", dmy, {2026, 12, 31}, EntryRefusal::None},
        {"12/31/2026", mdy, {2026, 12, 31}, EntryRefusal::None},
        {"2026-12-31", ymd, {2026, 12, 31}, EntryRefusal::None},
        {"5.1.2026", dmy, {2026, 1, 5}, EntryRefusal::None},
        {"1/5/2026", mdy, {2026, 1, 5}, EntryRefusal::None},
        {"2026. 01. 05.", ymd, {2026, 1, 5}, EntryRefusal::None},
        {"28/02/2026", dmy, {2026, 2, 28}, EntryRefusal::None},
        {"29/02/2024", dmy, {2024, 2, 29}, EntryRefusal::None},
        {"02/29/2000", mdy, {2000, 2, 29}, EntryRefusal::None},
        {"30/04/2026", dmy, {2026, 4, 30}, EntryRefusal::None},
        {" 1/1/1001 ", dmy, {1001, 1, 1}, EntryRefusal::None},
        // one day past the month's last, in each order
        {"29/02/2026", dmy, {}, EntryRefusal::NoSuchDay},
        {"02/29/2026", mdy, {}, EntryRefusal::NoSuchDay},
        {"2026-02-29", ymd, {}, EntryRefusal::NoSuchDay},
        {"29/02/1900", dmy, {}, EntryRefusal::NoSuchDay},
        {"31/04/2026", dmy, {}, EntryRefusal::NoSuchDay},
        {"04/31/2026", mdy, {}, EntryRefusal::NoSuchDay},
        {"2026/04/31", ymd, {}, EntryRefusal::NoSuchDay},
        {"32/01/2026", dmy, {}, EntryRefusal::NoSuchDay},
        {"0/05/2026", dmy, {}, EntryRefusal::NoSuchDay},
        {"05/00/2026", mdy, {}, EntryRefusal::NoSuchDay},
        // months that do not exist
        {"15/13/2026", dmy, {}, EntryRefusal::NoSuchMonth},
        {"13/15/2026", mdy, {}, EntryRefusal::NoSuchMonth},
        {"2026-13-01", ymd, {}, EntryRefusal::NoSuchMonth},
        {"15/0/2026", dmy, {}, EntryRefusal::NoSuchMonth},
        {"12/13/2026", dmy, {}, EntryRefusal::NoSuchMonth},
        // what is no date
        {"", dmy, {}, EntryRefusal::Unreadable},
        {"/05/2026", dmy, {}, EntryRefusal::Unreadable},
        {"15/05/", dmy, {}, EntryRefusal::Unreadable},
        {"15/05/0000", dmy, {}, EntryRefusal::Unreadable},
        {"15/05/20265", dmy, {}, EntryRefusal::Unreadable},
        {"15/05/26", dmy, {}, EntryRefusal::Unreadable},
        {"15/05/026", dmy, {}, EntryRefusal::Unreadable},
        {"150/05/2026", dmy, {}, EntryRefusal::Unreadable},
        {"15/May/2026", dmy, {}, EntryRefusal::Unreadable},
        {"15052026", dmy, {}, EntryRefusal::Unreadable},
        {"15/05/2026/1", dmy, {}, EntryRefusal::Unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const zamo::DateReading r = zamo::readDate(QString::fromLatin1(c.typed), c.order);
        // value_or turns a refused reading into a null QDate, and two null dates compare equal, so
        // one line checks both the dates read and the dates refused.
        EXPECT_EQ(r.date.value_or(QDate()), c.date);
        EXPECT_EQ(r.refusal, c.refusal);
    }
}

TEST_F(TypedEntryTest, date_orderOfTheRegionsPatterns)
{
    // Only the sequence of day, month and year in the pattern counts: neither the separator nor
    // the number of letters ("M" or "MM") may change the answer.
    EXPECT_EQ(zamo::dateOrderOf(QStringLiteral("M/d/yyyy")), zamo::DateOrder::MonthDayYear);
    EXPECT_EQ(zamo::dateOrderOf(QStringLiteral("dd/MM/yyyy")), zamo::DateOrder::DayMonthYear);
    EXPECT_EQ(zamo::dateOrderOf(QStringLiteral("dd.MM.yyyy")), zamo::DateOrder::DayMonthYear);
    EXPECT_EQ(zamo::dateOrderOf(QStringLiteral("yyyy-MM-dd")), zamo::DateOrder::YearMonthDay);
    EXPECT_EQ(zamo::dateOrderOf(QStringLiteral("yyyy/M/d")), zamo::DateOrder::YearMonthDay);
}

// The box quotes the date as typed and says what is wrong with it, for the start and the end of a
// period, in every language.
TEST_F(TypedEntryTest, date_refusalTexts_quoteTheDateAndSayWhatTheMonthHolds)
{
    const auto en = zamo::createTextProvider(0);
    // The order decides how the text is read; the role decides whether the sentence speaks of the
    // start date or the end date.
    const auto text = [&](const char* typed, zamo::DateOrder order, zamo::DateRole role) {
        const QString t = QString::fromLatin1(typed);
        return zamo::typedDateRefusalText(*en, t, zamo::readDate(t, order), role);
    };
    const auto mdy = zamo::DateOrder::MonthDayYear;
    // 2026 is no leap year, so February is said to end at 28. The month and the year are named
    // because the last day depends on both.
    EXPECT_EQ(text("2/29/2026", mdy, zamo::DateRole::Start),
              QStringLiteral("\u201C"
                             "2/29/2026\u201D cannot be the start date: the days of February 2026 run from 1 to 28."));
    EXPECT_EQ(text("4/31/2026", mdy, zamo::DateRole::End),
              QStringLiteral("\u201C"
                             "4/31/2026\u201D cannot be the end date: the days of April 2026 run from 1 to 30."));
    // With month 13 there is no month whose days could be named, so the sentence gives the range
    // of the months instead.
    EXPECT_EQ(text("13/1/2026", mdy, zamo::DateRole::Start),
              QStringLiteral("\u201C"
                             "13/1/2026\u201D cannot be the start date: the months run from 1 to 12."));
    // The middle part is missing, so this is unreadable and the answer shows a date to copy. In
    // 12/24/2026 the 24 cannot be a month, which makes the order plain.
    EXPECT_EQ(text("1//2026", mdy, zamo::DateRole::End),
              QStringLiteral("\u201C"
                             "1//2026\u201D cannot be the end date: type its day, month and year, as 12/24/2026."));
    // Read once, in day-month-year order, and worded in each language below; the order plays no
    // part in the loop.
    const zamo::DateReading feb = zamo::readDate(QStringLiteral("29/02/2026"), zamo::DateOrder::DayMonthYear);
    for (int language = 0; language < 5; ++language) {
        SCOPED_TRACE(language);
        // The language of the month names is set apart from that of the texts, so both have to
        // change together, or a French sentence would name an English month. The array follows the
        // provider's numbering: 0 English, 1 French, 2 Italian, 3 German, 4 Spanish. A new
        // language needs its entry here, as at() throws past the end.
        zam::Regional::setNamesLanguage(
            std::array{QLocale::English, QLocale::French, QLocale::Italian, QLocale::German, QLocale::Spanish}.at(
                size_t(language)));
        const auto t = zamo::createTextProvider(language);
        for (const zamo::DateRole role : {zamo::DateRole::Start, zamo::DateRole::End}) {
            const QString said = zamo::typedDateRefusalText(*t, QStringLiteral("29/02/2026"), feb, role);
            // The 28 is not part of the typed date, so finding it shows that the month's last day
            // was worked out and filled in; the month's name is looked up in the language set
            // above.
            EXPECT_TRUE(said.contains(QStringLiteral("29/02/2026")) && said.contains(QStringLiteral("2026")) &&
                        said.contains(QStringLiteral("28")) && said.contains(zam::Regional::monthName(2)))
                << said.toStdString();
            EXPECT_FALSE(said.contains(QLatin1Char('%'))) << said.toStdString();
        }
    }
    // TearDown resets only the locale, so the names' language has to be put back here; otherwise
    // the last pass would leave Spanish month names to later tests.
    zam::Regional::setNamesLanguage(std::nullopt);
}

// ---- quoting ---------------------------------------------------------------------------------------

// Every refusal quotes at most the first 40 characters of what was typed, with an ellipsis when it
// cuts: a paste of 10,000 digits makes a box of ordinary width.
TEST_F(TypedEntryTest, refusals_quoteAtMostFortyCharacters)
{
    const QString paste(10000, QLatin1Char('9'));
    const QString forty(40, QLatin1Char('9'));
    // The ellipsis comes on top of the forty, so a cut quote is 41 characters long.
    EXPECT_EQ(zamo::quotedEntry(paste), forty + QChar(0x2026));
    // The blanks at the ends go before the count: 44 characters are passed, 40 remain, and nothing
    // is cut or marked.
    EXPECT_EQ(zamo::quotedEntry(QStringLiteral("  ") + forty + QStringLiteral("  ")), forty); // forty: whole
    EXPECT_EQ(zamo::quotedEntry(forty + QLatin1Char('9')), forty + QChar(0x2026));
    // A character of two code units is never cut in half.
    const QString emoji = QString(39, QLatin1Char('a')) + QString::fromUtf8("\xF0\x9F\x98\x80") + QLatin1Char('b');
    // QString counts UTF-16 code units, and this emoji takes two of them, the 40th and the 41st. A
    // cut at exactly 40 would leave half a character, so the quote stops after the 39 letters.
    EXPECT_EQ(zamo::quotedEntry(emoji), QString(39, QLatin1Char('a')) + QChar(0x2026));

    const auto en = zamo::createTextProvider(0);
    // The cut quote with its quotation marks, as each of the English sentences below must begin.
    const QString quoted = QStringLiteral("\u201C") + forty + QChar(0x2026) + QStringLiteral("\u201D");
    // One entry for each way of wording a refusal. The same paste fails for different reasons:
    // past the maximum as a duration, for its minutes once ":75" follows, and unreadable as a time
    // or a date. The two number rules differ in their decimals, 0 and 2, and so lead to the two
    // wordings for whole and decimal numbers.
    const QStringList texts = {
        zamo::numberRefusalText(*en, paste, {0, 9999, 0}, kUs),
        zamo::numberRefusalText(*en, paste, {0, 9999, 2}, kUs),
        zamo::durationRefusalText(*en, paste, zamo::readDuration(paste, 120), 120, QStringLiteral("A"), {}),
        zamo::durationRefusalText(*en, paste + QStringLiteral(":75"), zamo::readDuration(paste + ":75", 120), 120,
                                  QStringLiteral("A"), {}),
        zamo::timeOfDayRefusalText(*en, paste, zamo::readTimeOfDay(paste, kUs)),
        zamo::pickedTimeRefusalText(*en, paste, zamo::readTimeOfDay(paste, kUs), false),
        zamo::typedDateRefusalText(*en, paste, zamo::readDate(paste, zamo::DateOrder::DayMonthYear),
                                   zamo::DateRole::Start),
    };
    for (const QString& text : texts) {
        EXPECT_TRUE(text.startsWith(quoted)) << text.left(60).toStdString();
        // The quote takes 43 characters with its marks and ellipsis, which leaves at most 156 for
        // the sentence. A text that put in the paste a second time, uncut, would go far past the
        // limit.
        EXPECT_LT(text.size(), 200) << text.left(60).toStdString();
    }
}

// ---- numbers ---------------------------------------------------------------------------------------

TEST_F(TypedEntryTest, number_byItsRule_regionalSignOnly_nothingChangedIntoRange)
{
    // A rule is the least value, the greatest value and the number of decimals allowed, so this
    // one takes whole numbers from 1 to 31.
    const zamo::NumberRule days{1, 31, 0};
    const zamo::NumberRule flow{0, 9999, 2};
    // The upper end is the greatest 32-bit signed integer, so one more must be refused as out of
    // range and not wrap to a negative number.
    const zamo::NumberRule amount{1, 2147483647, 0};
    const QLocale fr(QLocale::French, QLocale::France);
    // German writes a comma for decimals and a dot between thousands, which makes "1.000" the
    // telling case: it must be read neither as 1 nor as 1000.
    const QLocale de(QLocale::German, QLocale::Germany);
    struct Case {
        const char* typed;
        zamo::NumberRule rule;
        QLocale locale;
        // Compared exactly as a double. That holds for these rows because their fractions, such as
        // 12.25 and 0.5, have an exact binary form.
        std::optional<double> value;
        EntryRefusal refusal;
    };
    const auto none = std::nullopt;
    // An entry is never bent to fit: "3.7" is not rounded to 4, nor "32" lowered to 31. Decimals
    // count only if they carry a value, so "3.0" passes a rule of whole numbers. A minus sign is
    // readable and leads to the range ("-5" is out of range, "-0" is 0), whereas a plus sign, an
    // exponent or a grouping sign makes the entry unreadable.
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
        // The locale is part of the message because "2,5" and "2.5" appear under more than one
        // region with different outcomes.
        SCOPED_TRACE(testing::Message() << c.typed << " in " << c.locale.name().toStdString());
        const zamo::NumberReading r = zamo::readNumber(QString::fromLatin1(c.typed), c.rule, c.locale);
        EXPECT_EQ(r.value, c.value);
        EXPECT_EQ(r.refusal, c.refusal);
    }
}

TEST_F(TypedEntryTest, number_refusalNamesTheRangeInTheRegionalForm)
{
    const auto en = zamo::createTextProvider(0);
    // 3.7 lies between 1 and 31, so the range alone would not explain the refusal; the words
    // "whole number" do. The function is given the rule and not the reading, so the sentence
    // states what is allowed.
    EXPECT_EQ(zamo::numberRefusalText(*en, QStringLiteral("3.7"), {1, 31, 0}, kUs),
              QStringLiteral("\u201C"
                             "3.7\u201D cannot be used here: type a whole number from 1 to 31."));
    // With decimals allowed, the sentence also quotes the region's decimal sign, since typing
    // another region's sign is a likely cause of the refusal.
    EXPECT_EQ(zamo::numberRefusalText(*en, QStringLiteral("1e39"), {0, 9999, 2}, kUs),
              QStringLiteral("\u201C"
                             "1e39\u201D cannot be used here: type a number from 0 to 9999, with at most 2 "
                             "decimals after the \u201C.\u201D."));
    const auto fr = zamo::createTextProvider(1);
    const QString french = zamo::numberRefusalText(*fr, QStringLiteral("2.5"), {0, 99999.99, 2},
                                                   QLocale(QLocale::French, QLocale::France));
    // The limit is written as the user could type it: with the French comma and without a blank
    // between the thousands, which the number reader would refuse.
    EXPECT_TRUE(french.contains(QStringLiteral("99999,99"))) << french.toStdString();
    // The decimal sign stands in French quotation marks, with a no-break space on each side of it.
    EXPECT_TRUE(french.contains(QStringLiteral("\u00AB\u00A0,\u00A0\u00BB"))) << french.toStdString();
}

TEST_F(TypedEntryTest, aSingleShowsAsTheDecimalItWasTypedAs)
{
    // A float holds 2.1 as about 2.0999999, and plain widening to double would keep that error.
    // decimalOfSingle must return the very double that the typed decimal gives, hence the exact
    // comparison. 12.25, 1234.5 and 0 have an exact form in a float and must come through
    // unchanged.
    for (const double typed : {2.1, 0.1, 9999.99, 12.25, 0.0, 1234.5, 0.01})
        EXPECT_EQ(zamo::decimalOfSingle(float(typed)), typed) << typed;
    // The same repair seen from the screen: the field has to show 2.1 and not a row of nines.
    EXPECT_EQ(zamo::numberText(zamo::decimalOfSingle(2.1f), 10, kUs), QStringLiteral("2.1"));
}
