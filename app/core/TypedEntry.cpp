/*
 * Reads typed numbers, durations, times of day and dates, and words the messages for those it
 * refuses. A reader trims the text, matches it whole against a pattern, then checks the parts in
 * turn and returns at the first refusal. For durations, times and dates the caller passes that
 * reading on to the matching refusal function, which picks the text by its refusal;
 * numberRefusalText needs only the rule. Nothing is kept between calls but compiled patterns, so a
 * message must be given the same typed text and limits as the reading it explains.
 */
#include "core/TypedEntry.h"

#include "core/TextProvider.h"

#include "zamplatform/Regional.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>

namespace zamo {

namespace {

// More digits than any entry takes: such a number is out of range whatever its rule.
constexpr int kMostDigits = 15;

// The typed text as the refusal quotes it (the text tables hold the quotation marks).
QString quoted(const QString& typed)
{
    return quotedEntry(typed);
}

// Hours are neither padded nor wrapped at a day, minutes fill two digits: 65 gives "1:05", 1500
// gives "25:00".
QString hoursMinutesText(qint64 minutes)
{
    return QString::number(minutes / 60) + QLatin1Char(':') +
           QStringLiteral("%1").arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// The AM or PM marker at the end of a time, and the time before it.
struct Marker {
    QString body;
    int half = 0; // 0 none, 1 AM, 2 PM
};

// Gives back the whole text with half 0 when no marker fits; stray letters then stay in the body,
// and readTimeOfDay's patterns refuse them.
Marker splitMarker(const QString& text, const QLocale& locale)
{
    const QString lower = text.toLower();
    const struct {
        QString word;
        int half;
    } words[] = {
        {locale.amText().toLower(), 1}, {locale.pmText().toLower(), 2}, {QStringLiteral("am"), 1},
        {QStringLiteral("pm"), 2},      {QStringLiteral("a"), 1},       {QStringLiteral("p"), 2},
    };
    for (const auto& w : words) {
        // Every text ends with an empty word, so a locale without an AM word would otherwise turn
        // each plain time into a morning one.
        if (w.word.isEmpty() || !lower.endsWith(w.word)) continue;
        const QString body = text.left(text.size() - w.word.size()).trimmed();
        // A word glued to digits or set off by a blank; never a letter of something longer.
        if (body.isEmpty() || !body.back().isDigit()) continue;
        return {body, w.half};
    }
    return {text, 0};
}

// Hours and minutes from a run of digits typed alone: one or two digits are the hours, three or four
// the hours followed by two digits of minutes ("7" 7:00, "630" 6:30, "1830" 18:30).
void digitsAsTime(const QString& digits, int& hours, int& minutes)
{
    // The caller's pattern lets through one to four digits, so the conversion cannot overflow. The
    // length decides, not the value: "0030" is 0:30, while "30" is hour 30, which the caller
    // refuses. "675" comes out as 6 and 75, refused there too.
    const int n = digits.toInt();
    if (digits.size() <= 2) {
        hours = n;
        minutes = 0;
    } else {
        hours = n / 100;
        minutes = n % 100;
    }
}

} // namespace

QString quotedEntry(const QString& typed)
{
    const QString t = typed.trimmed();
    if (t.size() <= kMostQuoted) return t;
    // Never half of a character written with two code units.
    const qsizetype cut = t.at(kMostQuoted - 1).isHighSurrogate() ? kMostQuoted - 1 : kMostQuoted;
    return t.left(cut) + QChar(0x2026);
}

// ---- numbers ---------------------------------------------------------------------------------------

NumberReading readNumber(const QString& typed, const NumberRule& rule, const QLocale& locale)
{
    const QString t = typed.trimmed();
    if (t.isEmpty()) return {std::nullopt, EntryRefusal::Empty};
    const QString point = locale.decimalPoint();
    // The decimal sign is escaped because a bare point in a pattern matches any character, and
    // "1x5" would pass as 1.5. The pattern depends on the locale, so it is built at each call.
    const QString pattern = QStringLiteral("^(-?)([0-9]*)(?:%1([0-9]*))?$").arg(QRegularExpression::escape(point));
    const QRegularExpressionMatch m = QRegularExpression(pattern).match(t);
    if (!m.hasMatch()) return {std::nullopt, EntryRefusal::Unreadable};
    const QString whole = m.captured(2);
    QString fraction = m.captured(3);
    // Each part of the pattern is optional, so a lone "-" or a lone decimal sign matches it; ".5"
    // and "5." have digits on one side and go on.
    if (whole.isEmpty() && fraction.isEmpty()) return {std::nullopt, EntryRefusal::Unreadable};
    while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
    // Counted after the closing zeros are gone, as they do not change the value: with one decimal
    // allowed "2.50" passes and "2.55" does not, and "3.0" passes as a whole number.
    if (fraction.size() > rule.decimals) return {std::nullopt, EntryRefusal::TooManyDecimals};
    if (whole.size() > kMostDigits) return {std::nullopt, EntryRefusal::OutOfRange};
    // Rebuilt in the C locale's form, whatever sign was typed: "-,50" in a comma locale becomes
    // "-0.5".
    const QString plain = m.captured(1) + (whole.isEmpty() ? QStringLiteral("0") : whole) +
                          (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction);
    bool ok = false;
    double value = QLocale::c().toDouble(plain, &ok);
    if (!ok || !std::isfinite(value)) return {std::nullopt, EntryRefusal::Unreadable};
    // Minus zero compares equal to zero, so this assignment replaces it with the positive one.
    if (value == 0) value = 0; // no "-0"
    if (value < rule.lowest || value > rule.highest) return {std::nullopt, EntryRefusal::OutOfRange};
    return {value, EntryRefusal::None};
}

QString numberText(double value, int decimals, const QLocale& locale)
{
    QLocale plain = locale;
    // readNumber refuses group separators, so a number written with them could not be typed back.
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = plain.toString(value, 'f', std::max(0, decimals));
    const QString point = plain.decimalPoint();
    // Zeros go only after a decimal sign; without this test 100 at no decimals would shrink to
    // "1".
    if (text.contains(point)) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(point)) text.chop(point.size());
    }
    // A small negative number can round to this: -0.04 at one decimal is "-0.0", cut to "-0".
    if (text == QLatin1String("-0")) text = QStringLiteral("0");
    return text;
}

QString numberRefusalText(const TextProvider& texts, const QString& typed, const NumberRule& rule,
                          const QLocale& locale)
{
    const QString lowest = numberText(rule.lowest, rule.decimals, locale);
    const QString highest = numberText(rule.highest, rule.decimals, locale);
    // The arguments go in through one call, which fills all places in a single pass; with chained
    // calls a "%2" inside the typed text would be taken for a place to fill.
    if (rule.decimals <= 0) return texts.text(1205).arg(quoted(typed), lowest, highest);
    return texts.text(1206).arg(quoted(typed), lowest, highest, QString::number(rule.decimals), locale.decimalPoint());
}

double decimalOfSingle(float value)
{
    // Infinity and NaN have no decimal digits to recover. Here and at both failures below, the
    // plain widened value is the answer.
    if (!std::isfinite(value)) return double(value);
    char buffer[64];
    // With no precision given, to_chars writes the fewest digits that read back to the same float.
    // 0.1f is written "0.1" and read as the double 0.1, where plain widening gives about
    // 0.10000000149.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (written.ec != std::errc()) return double(value);
    // Read back as written, whatever the C library's numeric region: strtod under a region whose
    // decimal sign is a comma stopped at the point and gave 25 for 25.5.
    double decimal = 0;
    if (std::from_chars(buffer, written.ptr, decimal).ec != std::errc()) return double(value);
    return decimal;
}

// ---- durations -------------------------------------------------------------------------------------

DurationReading readDuration(const QString& typed, qint64 maximumMinutes)
{
    const QString t = typed.trimmed();
    if (t.isEmpty()) return {0, EntryRefusal::None};
    static const QRegularExpression minutesAlone(QStringLiteral("^[0-9]+$"));
    static const QRegularExpression hoursMinutes(QStringLiteral("^([0-9]+):([0-9]{2})$"));
    qint64 minutes = 0;
    if (minutesAlone.match(t).hasMatch()) {
        // Checked before converting, because toLongLong gives 0 for a number too large, and that
        // would pass as no time at all.
        if (t.size() > kMostDigits) return {std::nullopt, EntryRefusal::OutOfRange};
        minutes = t.toLongLong();
    } else if (const auto m = hoursMinutes.match(t); m.hasMatch()) {
        const qint64 after = m.captured(2).toLongLong();
        // "1:75" is refused rather than carried over to 135 minutes; 75 typed alone is a plain
        // count of minutes and passes.
        if (after >= 60) return {std::nullopt, EntryRefusal::MinutesPastHour};
        // Multiplying by 60 adds up to two digits, so 13 digits of hours keep the total within the
        // same 15 digits.
        if (m.captured(1).size() > kMostDigits - 2) return {std::nullopt, EntryRefusal::OutOfRange};
        minutes = m.captured(1).toLongLong() * 60 + after;
    } else {
        return {std::nullopt, EntryRefusal::Unreadable};
    }
    if (minutes > maximumMinutes) return {std::nullopt, EntryRefusal::OutOfRange};
    return {minutes, EntryRefusal::None};
}

QString durationRefusalText(const TextProvider& texts, const QString& typed, const DurationReading& reading,
                            qint64 maximumMinutes, const QString& program, const QString& model)
{
    switch (reading.refusal) {
    case EntryRefusal::MinutesPastHour: return texts.text(1202).arg(quoted(typed));
    case EntryRefusal::OutOfRange:
        // The maximum is given in both forms the entry takes: 600 is shown as "10:00" and as
        // "600".
        return texts.text(1204).arg(quoted(typed), program, model, hoursMinutesText(maximumMinutes),
                                    QString::number(maximumMinutes));
    default: return texts.text(1200).arg(quoted(typed));
    }
}

// ---- times of day ----------------------------------------------------------------------------------

TimeOfDayReading readTimeOfDay(const QString& typed, const QLocale& locale, TimeSeconds seconds)
{
    TimeOfDayReading r;
    const QString t = typed.trimmed();
    if (t.isEmpty() || t.compare(QLatin1String("OFF"), Qt::CaseInsensitive) == 0) {
        r.off = true;
        return r;
    }
    // The marker comes off first, so the patterns below have only digits and colons to match.
    const Marker marked = splitMarker(t, locale);
    static const QRegularExpression withColon(QStringLiteral("^([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))?$"));
    static const QRegularExpression digitsAlone(QStringLiteral("^[0-9]{1,4}$"));
    int hours = 0, minutes = 0;
    if (const auto m = withColon.match(marked.body); m.hasMatch()) {
        hours = m.captured(1).toInt();
        minutes = m.captured(2).toInt();
        // Tells absent seconds from typed zeros: "6:30:00" is refused too where seconds are not
        // taken.
        if (m.hasCaptured(3)) {
            if (seconds == TimeSeconds::Refused) {
                r.refusal = EntryRefusal::Unreadable;
                return r;
            }
            // Stored before its range is checked, so a refused reading may hold 75 here; use it
            // only once ok() is true.
            r.second = m.captured(3).toInt();
        }
    } else if (digitsAlone.match(marked.body).hasMatch()) {
        digitsAsTime(marked.body, hours, minutes);
    } else {
        r.refusal = EntryRefusal::Unreadable;
        return r;
    }
    // Covers both forms, and comes before the hours: "25:75" is refused for its minutes.
    if (minutes >= 60) {
        r.refusal = EntryRefusal::MinutesPastHour;
        return r;
    }
    if (r.second >= 60) {
        r.refusal = EntryRefusal::SecondsPastMinute;
        return r;
    }
    if (marked.half == 0) {
        if (hours >= 24) {
            r.refusal = EntryRefusal::HoursPastDay;
            return r;
        }
    } else {
        if (hours < 1 || hours > 12) {
            r.refusal = EntryRefusal::HoursPastDay;
            return r;
        }
        // The remainder turns 12 into 0 before the afternoon's 12 is added: 12:30 AM is minute 30,
        // 12:30 PM is 750 and 6 PM is 1080.
        hours = hours % 12 + (marked.half == 2 ? 12 : 0);
    }
    // Set only here, past every check, so a refused reading has no minute and ok() is false.
    r.minuteOfDay = hours * 60 + minutes;
    return r;
}

QString timeOfDayText(int minuteOfDay, bool twelveHour)
{
    // The hour goes in on the 24-hour count for both forms (1110 splits into 18 and 30); the
    // pattern alone makes the difference.
    const zam::DateTime t = zam::DateTime::fromTimeOfDay(minuteOfDay / 60, minuteOfDay % 60);
    return zam::Regional::format(t, twelveHour ? QStringLiteral("hh:mm AM/PM") : QStringLiteral("HH:mm"));
}

QString timeOfDayRefusalText(const TextProvider& texts, const QString& typed, const TimeOfDayReading& reading)
{
    switch (reading.refusal) {
    case EntryRefusal::MinutesPastHour: return texts.text(1202).arg(quoted(typed));
    case EntryRefusal::HoursPastDay: return texts.text(1203).arg(quoted(typed));
    case EntryRefusal::SecondsPastMinute: return texts.text(1496).arg(quoted(typed));
    default: return texts.text(1201).arg(quoted(typed));
    }
}

QString pickedTimeRefusalText(const TextProvider& texts, const QString& typed, const TimeOfDayReading& reading,
                              bool twelveHour)
{
    // OFF reads as ok() with no refusal, so it is tested by its flag. The example is an evening
    // time, whose two forms differ: "06:30 PM" and "18:30".
    if (reading.refusal == EntryRefusal::Unreadable || reading.off)
        return texts.text(1497).arg(quoted(typed), timeOfDayText(18 * 60 + 30, twelveHour));
    return timeOfDayRefusalText(texts, typed, reading);
}

// ---- dates ---------------------------------------------------------------------------------------

QString dateRefusalText(const TextProvider& texts, QDate date, DateRole role, const DateRange& range)
{
    const auto written = [](QDate d) { return zam::Regional::shortDate(zam::DateTime::fromDate(d)); };
    return texts.text(role == DateRole::Start ? 1406 : 1407)
        .arg(written(date), written(range.earliest), written(range.latest));
}

DateOrder dateOrderOf(const QString& pattern)
{
    // Case matters: in Qt's patterns "M" is the month and "m" the minute. A missing letter gives
    // -1, hence the tests against 0 below; a pattern fitting neither test counts as day first.
    const qsizetype d = pattern.indexOf(QLatin1Char('d')), m = pattern.indexOf(QLatin1Char('M')),
                    y = pattern.indexOf(QLatin1Char('y'));
    if (y >= 0 && (d < 0 || y < d) && (m < 0 || y < m)) return DateOrder::YearMonthDay;
    if (m >= 0 && d >= 0 && m < d) return DateOrder::MonthDayYear;
    return DateOrder::DayMonthYear;
}

DateReading readDate(const QString& typed, DateOrder order)
{
    DateReading r;
    // Three groups of digits; around and between them anything but letters (a region's separators,
    // blanks, the point after a year).
    static const QRegularExpression groups(
        QStringLiteral("^[^\\p{L}0-9]*([0-9]+)[^\\p{L}0-9]+([0-9]+)[^\\p{L}0-9]+([0-9]+)[^\\p{L}0-9]*$"));
    const QRegularExpressionMatch m = groups.match(typed.trimmed());
    if (!m.hasMatch()) {
        r.refusal = EntryRefusal::Unreadable;
        return r;
    }
    // Numbers of the capture groups, counted from 1. For "12/31/2026" read month first, the swap
    // takes the day from group 2 and the month from group 1.
    int dayAt = 1, monthAt = 2, yearAt = 3;
    if (order == DateOrder::MonthDayYear) std::swap(dayAt, monthAt);
    if (order == DateOrder::YearMonthDay) {
        yearAt = 1;
        monthAt = 2;
        dayAt = 3;
    }
    const QString day = m.captured(dayAt), month = m.captured(monthAt), year = m.captured(yearAt);
    // The limits on length also keep the conversions from overflowing. Year "0000" is refused
    // here, as QDate has no year 0.
    if (day.size() > 2 || month.size() > 2 || year.size() != 4 || year.toInt() < 1) {
        r.refusal = EntryRefusal::Unreadable;
        return r;
    }
    // Year and month are kept before the day is checked, because typedDateRefusalText names them
    // when the day does not exist.
    r.year = year.toInt();
    r.month = month.toInt();
    if (r.month < 1 || r.month > 12) {
        r.refusal = EntryRefusal::NoSuchMonth;
        return r;
    }
    // QDate knows the month lengths and leap years: 29 February is valid in 2028 and not in 2026,
    // and day 0 never is.
    const QDate date(r.year, r.month, day.toInt());
    if (!date.isValid()) {
        r.refusal = EntryRefusal::NoSuchDay;
        return r;
    }
    r.date = date;
    return r;
}

QString typedDateRefusalText(const TextProvider& texts, const QString& typed, const DateReading& reading, DateRole role)
{
    const bool start = role == DateRole::Start;
    switch (reading.refusal) {
    case EntryRefusal::NoSuchDay: {
        // Relies on readDate giving NoSuchDay only after the year and month have passed. The 1st
        // exists in every month, so the length can be asked of it: 28 for February 2026.
        const int days = QDate(reading.year, reading.month, 1).daysInMonth();
        return texts.text(start ? 1490 : 1491)
            .arg(quoted(typed), zam::Regional::monthName(reading.month), QString::number(reading.year),
                 QString::number(days));
    }
    case EntryRefusal::NoSuchMonth: return texts.text(start ? 1492 : 1493).arg(quoted(typed));
    default: {
        // 24 December: a day above 12, so that the example shows which part is the day.
        const QString example = zam::Regional::shortDate(zam::DateTime::fromDate(QDate(2026, 12, 24)));
        return texts.text(start ? 1494 : 1495).arg(quoted(typed), example);
    }
    }
}

} // namespace zamo
