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
    Empty,           // nothing typed where a value is needed
    Unreadable,      // letters, signs or a form the reader does not know
    MinutesPastHour, // 60 or more after a colon
    HoursPastDay,    // 24 or more (or 0 or above 12 with AM or PM)
    OutOfRange,      // a number outside its rule, a duration above its maximum
    TooManyDecimals, // more decimals than the value keeps (any for a whole number)
};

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
    bool off = false;               // "OFF" or nothing typed: no time
    EntryRefusal refusal = EntryRefusal::None;
    bool ok() const { return off || minuteOfDay.has_value(); }
};

// A time of day: "6:30", "06:30", "18:30", digits alone read as hours and minutes from the right
// ("630" 6:30, "1830" 18:30, "45" 0:45), each with an optional AM or PM (English or the locale's
// words; "6 PM" is 18:00). Without AM or PM the hours run 0 to 23, with it 1 to 12. "OFF" or an
// empty text is no time. The reading is the same under the 12- and the 24-hour setting; the setting
// only decides how the time is written back (timeOfDayText).
TimeOfDayReading readTimeOfDay(const QString& typed, const QLocale& locale);
// "06:30 PM" (twelveHour) or "18:30".
QString timeOfDayText(int minuteOfDay, bool twelveHour);
QString timeOfDayRefusalText(const TextProvider& texts, const QString& typed, const TimeOfDayReading& reading);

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

} // namespace zamo
