#pragma once

// What a user types into an entry, read whole once the entry closes: a number within its rule, a
// duration in minutes, a time of day. Each reader is a pure function that either gives the value as
// typed or says why it refuses it; nothing is ever cut, rounded or guessed into range. The texts of
// the refusals come from the text tables and name what is allowed.

#include <QDate>
#include <QLocale>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace zamo {

class TextProvider;

// Why a typed text was not taken.
enum class EntryRefusal {
    None,
    Empty,             // nothing typed where a value is needed
    Unreadable,        // letters, signs or a form the reader does not know
    MinutesPastHour,   // 60 or more after a colon
    HoursPastDay,      // 24 or more (or 0 or above 12 with AM or PM)
    OutOfRange,        // a number outside its rule, a duration above its maximum
    TooManyDecimals,   // more decimals than the value keeps (any for a whole number)
    SecondsPastMinute, // 60 or more seconds after the minutes
    NoSuchMonth,       // a month 0 or above 12
    NoSuchDay,         // a day 0 or past the last day of its month ("29/02/2026", "31/04/2026")
};

// A typed text as a refusal quotes it: without the blanks around it, and no more than its first
// kMostQuoted characters followed by an ellipsis (a box quoting a whole paste of thousands of digits
// would be as wide as the paste).
inline constexpr int kMostQuoted = 40;
QString quotedEntry(const QString& typed);

// ---- numbers ---------------------------------------------------------------------------------------

// The values a number entry takes: lowest to highest, with at most this many decimals (0: whole).
struct NumberRule {
    double lowest = 0;
    double highest = 0;
    int decimals = 0;
};

struct NumberReading {
    std::optional<double> value;
    EntryRefusal refusal = EntryRefusal::None;
    bool ok() const { return value.has_value(); }
};

// Digits with an optional minus and the locale's decimal sign. No group separators, exponents,
// "inf" or other signs: such a text is refused, never read as something else.
NumberReading readNumber(const QString& typed, const NumberRule& rule, const QLocale& locale);
// A number as the locale writes it, without group separators and without trailing zeros.
QString numberText(double value, int decimals, const QLocale& locale);
// The box's text for a refused number: what was typed and the rule (range, decimals, decimal sign).
QString numberRefusalText(const TextProvider& texts, const QString& typed, const NumberRule& rule,
                          const QLocale& locale);

// The decimal a single-precision value was typed as: the shortest decimal that reads back to the
// same single (2.1f gives 2.1, not 2.0999999046).
double decimalOfSingle(float value);

// ---- durations -------------------------------------------------------------------------------------

struct DurationReading {
    std::optional<qint64> minutes;
    EntryRefusal refusal = EntryRefusal::None;
    bool ok() const { return minutes.has_value(); }
};

// A duration: hours and minutes "H:MM" or "HH:MM" (two digits of minutes, 00 to 59), or minutes
// alone ("45", "90"). Blanks around it are ignored; an empty text is no time (0). Above
// maximumMinutes it is refused, not cut.
DurationReading readDuration(const QString& typed, qint64 maximumMinutes);
// The refusal's text of a run time; a time above the maximum names it with the program's letter and
// the controller's model.
QString durationRefusalText(const TextProvider& texts, const QString& typed, const DurationReading& reading,
                            qint64 maximumMinutes, const QString& program, const QString& model);

// ---- times of day ----------------------------------------------------------------------------------

struct TimeOfDayReading {
    std::optional<int> minuteOfDay; // 0 to 1439
    int second = 0;                 // 0 to 59, where seconds are taken
    bool off = false;               // "OFF" or nothing typed: no time
    EntryRefusal refusal = EntryRefusal::None;
    bool ok() const { return off || minuteOfDay.has_value(); }
};

// Whether a time of day may carry seconds ("6:30:15"): a time picker that shows them takes them; a
// start time does not.
enum class TimeSeconds { Refused, Taken };

// A time of day: "6:30", "06:30", "18:30", or digits alone: one or two are the hours ("7" 7:00, "18"
// 18:00), three or four the hours and two digits of minutes ("630" 6:30, "1830" 18:30); each with an
// optional AM or PM (English or the locale's words; "6 PM" is 18:00). Without AM or PM the hours run
// 0 to 23, with it 1 to 12. "OFF" or an empty text is no time. The reading is the same under the 12-
// and the 24-hour setting; the setting only decides how the time is written back (timeOfDayText).
TimeOfDayReading readTimeOfDay(const QString& typed, const QLocale& locale, TimeSeconds seconds = TimeSeconds::Refused);
// "06:30 PM" (twelveHour) or "18:30".
QString timeOfDayText(int minuteOfDay, bool twelveHour);
QString timeOfDayRefusalText(const TextProvider& texts, const QString& typed, const TimeOfDayReading& reading);
// The same for a time picker, where OFF is no choice: a text with a part left empty asks for the
// hours and minutes, with an example in the picker's form (twelveHour).
QString pickedTimeRefusalText(const TextProvider& texts, const QString& typed, const TimeOfDayReading& reading,
                              bool twelveHour);

// ---- dates ---------------------------------------------------------------------------------------

// The days a date entry takes, both ends included. A date picker holds no narrower range than its
// calendar's own: a range on the picker would refuse a day or a month typed on the way to a date
// inside it ("01" of "01/01/2027" while the earliest day is 15/12/2026) and leave another date than
// the one typed. The picker takes what is typed; the date is checked against its range when taken.
struct DateRange {
    QDate earliest;
    QDate latest;
    bool holds(QDate date) const { return date.isValid() && date >= earliest && date <= latest; }
};

// Which date of a period a refusal names.
enum class DateRole { Start, End };

// The box's text for a date outside its range: the date, which end of the period it is, and the range.
QString dateRefusalText(const TextProvider& texts, QDate date, DateRole role, const DateRange& range);

// The order a region writes the day, the month and the year in.
enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };
// The order of a date pattern in Qt's notation ("dd/MM/yyyy", "M/d/yyyy", "yyyy-MM-dd").
DateOrder dateOrderOf(const QString& pattern);

struct DateReading {
    std::optional<QDate> date;
    EntryRefusal refusal = EntryRefusal::None;
    int year = 0, month = 0; // as typed, for a refusal that names the month
    bool ok() const { return date.has_value(); }
};

// A date typed as the region writes it: three groups of digits in its order, with any signs but
// letters between them ("31/12/2026", "12/31/2026", "2026-12-31", "5.1.2026"); the day and the month
// of one or two digits, the year of four (the program writes every year whole: "26" is no year it
// could tell from 1926). A day or a month that does not exist is refused, never moved to another day
// ("29/02/2026" is not 28/02/2026, month 13 is not January).
DateReading readDate(const QString& typed, DateOrder order);
// The box's text for a typed date that is no day of the calendar: what was typed, which end of the
// period it is, and what the month holds (an example of the region's form when a part is missing).
QString typedDateRefusalText(const TextProvider& texts, const QString& typed, const DateReading& reading,
                             DateRole role);

} // namespace zamo
