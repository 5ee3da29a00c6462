#include "core/TypedEntry.h"

#include "core/TextProvider.h"

#include "zamplatform/Regional.h"

#include <QRegularExpression>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace zamo {

namespace {

// More digits than any entry takes: such a number is out of range whatever its rule.
constexpr int kMostDigits = 15;

// The typed text as the refusal quotes it (the text tables hold the quotation marks).
QString quoted(const QString& typed)
{
    return typed.trimmed();
}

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
        if (w.word.isEmpty() || !lower.endsWith(w.word)) continue;
        const QString body = text.left(text.size() - w.word.size()).trimmed();
        // A word glued to digits or set off by a blank; never a letter of something longer.
        if (body.isEmpty() || !body.back().isDigit()) continue;
        return {body, w.half};
    }
    return {text, 0};
}

} // namespace

// ---- numbers ---------------------------------------------------------------------------------------

NumberReading readNumber(const QString& typed, const NumberRule& rule, const QLocale& locale)
{
    const QString t = typed.trimmed();
    if (t.isEmpty()) return {std::nullopt, EntryRefusal::Empty};
    const QString point = locale.decimalPoint();
    const QString pattern = QStringLiteral("^(-?)([0-9]*)(?:%1([0-9]*))?$").arg(QRegularExpression::escape(point));
    const QRegularExpressionMatch m = QRegularExpression(pattern).match(t);
    if (!m.hasMatch()) return {std::nullopt, EntryRefusal::Unreadable};
    const QString whole = m.captured(2);
    QString fraction = m.captured(3);
    if (whole.isEmpty() && fraction.isEmpty()) return {std::nullopt, EntryRefusal::Unreadable};
    while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
    if (fraction.size() > rule.decimals) return {std::nullopt, EntryRefusal::TooManyDecimals};
    if (whole.size() > kMostDigits) return {std::nullopt, EntryRefusal::OutOfRange};
    const QString plain = m.captured(1) + (whole.isEmpty() ? QStringLiteral("0") : whole) +
                          (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction);
    bool ok = false;
    double value = QLocale::c().toDouble(plain, &ok);
    if (!ok || !std::isfinite(value)) return {std::nullopt, EntryRefusal::Unreadable};
    if (value == 0) value = 0; // no "-0"
    if (value < rule.lowest || value > rule.highest) return {std::nullopt, EntryRefusal::OutOfRange};
    return {value, EntryRefusal::None};
}

QString numberText(double value, int decimals, const QLocale& locale)
{
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = plain.toString(value, 'f', std::max(0, decimals));
    const QString point = plain.decimalPoint();
    if (text.contains(point)) {
        while (text.endsWith(QLatin1Char('0'))) text.chop(1);
        if (text.endsWith(point)) text.chop(point.size());
    }
    if (text == QLatin1String("-0")) text = QStringLiteral("0");
    return text;
}

QString numberRefusalText(const TextProvider& texts, const QString& typed, const NumberRule& rule,
                          const QLocale& locale)
{
    const QString lowest = numberText(rule.lowest, rule.decimals, locale);
    const QString highest = numberText(rule.highest, rule.decimals, locale);
    if (rule.decimals <= 0) return texts.text(1205).arg(quoted(typed), lowest, highest);
    return texts.text(1206).arg(quoted(typed), lowest, highest, QString::number(rule.decimals), locale.decimalPoint());
}

double decimalOfSingle(float value)
{
    if (!std::isfinite(value)) return double(value);
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (written.ec != std::errc()) return double(value);
    return std::strtod(std::string(buffer, written.ptr).c_str(), nullptr);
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
        if (t.size() > kMostDigits) return {std::nullopt, EntryRefusal::OutOfRange};
        minutes = t.toLongLong();
    } else if (const auto m = hoursMinutes.match(t); m.hasMatch()) {
        const qint64 after = m.captured(2).toLongLong();
        if (after >= 60) return {std::nullopt, EntryRefusal::MinutesPastHour};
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
        return texts.text(1204).arg(quoted(typed), program, model, hoursMinutesText(maximumMinutes),
                                    QString::number(maximumMinutes));
    default: return texts.text(1200).arg(quoted(typed));
    }
}

// ---- times of day ----------------------------------------------------------------------------------

TimeOfDayReading readTimeOfDay(const QString& typed, const QLocale& locale)
{
    TimeOfDayReading r;
    const QString t = typed.trimmed();
    if (t.isEmpty() || t.compare(QLatin1String("OFF"), Qt::CaseInsensitive) == 0) {
        r.off = true;
        return r;
    }
    const Marker marked = splitMarker(t, locale);
    static const QRegularExpression withColon(QStringLiteral("^([0-9]{1,2}):([0-9]{2})$"));
    static const QRegularExpression digitsAlone(QStringLiteral("^[0-9]{1,4}$"));
    int hours = 0, minutes = 0;
    if (const auto m = withColon.match(marked.body); m.hasMatch()) {
        hours = m.captured(1).toInt();
        minutes = m.captured(2).toInt();
    } else if (digitsAlone.match(marked.body).hasMatch()) {
        const int n = marked.body.toInt();
        // "6 PM" names an hour; without AM or PM digits read as hours and minutes from the right.
        if (marked.half != 0 && marked.body.size() <= 2) {
            hours = n;
        } else {
            hours = n / 100;
            minutes = n % 100;
        }
    } else {
        r.refusal = EntryRefusal::Unreadable;
        return r;
    }
    if (minutes >= 60) {
        r.refusal = EntryRefusal::MinutesPastHour;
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
        hours = hours % 12 + (marked.half == 2 ? 12 : 0);
    }
    r.minuteOfDay = hours * 60 + minutes;
    return r;
}

QString timeOfDayText(int minuteOfDay, bool twelveHour)
{
    const zam::DateTime t = zam::DateTime::fromTimeOfDay(minuteOfDay / 60, minuteOfDay % 60);
    return zam::Regional::format(t, twelveHour ? QStringLiteral("hh:mm AM/PM") : QStringLiteral("HH:mm"));
}

QString timeOfDayRefusalText(const TextProvider& texts, const QString& typed, const TimeOfDayReading& reading)
{
    switch (reading.refusal) {
    case EntryRefusal::MinutesPastHour: return texts.text(1202).arg(quoted(typed));
    case EntryRefusal::HoursPastDay: return texts.text(1203).arg(quoted(typed));
    default: return texts.text(1201).arg(quoted(typed));
    }
}

// ---- dates ---------------------------------------------------------------------------------------

QString dateRefusalText(const TextProvider& texts, QDate date, DateRole role, const DateRange& range)
{
    const auto written = [](QDate d) { return zam::Regional::shortDate(zam::DateTime::fromDate(d)); };
    return texts.text(role == DateRole::Start ? 1406 : 1407)
        .arg(written(date), written(range.earliest), written(range.latest));
}

} // namespace zamo
