#pragma once

#include "zamplatform/DateTime.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

namespace zam::Regional {

// The locale whose formats dates and times are written and read in: the user's, unless a test (or
// the program's own setting) overrides it. setLocale(std::nullopt) drops the override.
QLocale locale();
void setLocale(std::optional<QLocale> loc);

// The language month and weekday names are written in: the program's own (chosen in its settings),
// while the order, widths and separators of dates and times stay the locale's. std::nullopt (the
// default) writes them in the locale's own language.
void setNamesLanguage(std::optional<QLocale::Language> language);
// The locale that writes those names: the names' language in the locale's territory (a date
// picker shows its month and day names in it).
QLocale namesLocale();
// Full month name (1 to 12) and weekday initials from Sunday ("SMTWTFS" in English), as the names'
// language writes them.
QString monthName(int month);
QStringList weekdayInitials();

// Patterns in Qt's notation. Years always have four digits: a two-digit year would turn 2030 into
// 1930 on the way back.
QString shortDatePattern();
QString longTimePattern();
QString shortTimePattern();

QString shortDate(DateTime t);
QString longTime(DateTime t);
QString shortTime(DateTime t);
// The general text of a date-time: the date alone at midnight, the time alone on day zero, else both.
QString toText(DateTime t);
// A programmed start time as every window and printout writes it: in the program's short time format
// ("HH:mm", "H:mm" or "hh:mm AM/PM"), without seconds; "HH:mm" while the program has none.
QString startTime(DateTime t, const QString& shortTimeFormat);
// A pattern in the classic notation ("hh:mm AM/PM", "H:mm", "mm/dd/yyyy") in Qt's ("hh:mm AP").
QString qtPattern(const QString& pattern);
// The pattern of a time picker that shows a start time as startTime writes it (Qt's notation).
QString startTimePattern(const QString& shortTimeFormat);
// Format with a pattern in the classic notation ("hh:mm AM/PM", "H:mm", "mm/dd/yyyy", "Short Date").
QString format(DateTime t, const QString& pattern);

// A number as the region writes it: its decimal sign, no group separators. fixedNumber has exactly
// that many decimals (120.00, 12,50); the format and precision of number are QLocale's ('g' with 7
// significant digits, 'E' for an exponent in capitals).
QString fixedNumber(double value, int decimals);
QString number(double value, char format, int precision);
QString decimalSign();

// The system's time format in the classic notation ("h:mm:ss tt", "H:mm:ss", "HH:mm:ss"), from which
// the 12- or 24-hour setting is judged.
QString systemTimeFormat();

// Reads a date, a time or both. Takes the locale's date order, slashes in US order ("1/1/2001"),
// ISO dates, 12- and 24-hour times with or without seconds and AM/PM in English or the locale's
// words. A text that is no date-time raises error 13.
DateTime parse(const QString& text);
bool tryParse(const QString& text, DateTime& out);
// As parse, but an empty (or blank) text is "no date" rather than an error.
std::optional<DateTime> parseOrEmpty(const QString& text);

} // namespace zam::Regional
