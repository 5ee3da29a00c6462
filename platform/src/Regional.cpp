#include "zamplatform/Regional.h"

#include "zamplatform/ZamError.h"

#include <QRegularExpression>
#include <array>

namespace zam::Regional {

namespace {
std::optional<QLocale>& overrideLocale()
{
    static std::optional<QLocale> loc;
    return loc;
}

std::optional<QLocale::Language>& namesLanguage()
{
    static std::optional<QLocale::Language> language;
    return language;
}

// The parts of a locale's own pattern this module keeps. Locales write times with words
// ("13 h 14 min"), time zones, day-period letters or literal suffixes that would not read back, so
// patterns are rebuilt from the fields alone: the locale's order, widths and separator for dates;
// 12- or 24-hour, hour width and separator for times.
struct TimeShape {
    QString hour = QStringLiteral("H"); // h, hh, H or HH
    QChar separator = QLatin1Char(':');
    bool twelveHour = false;
};

TimeShape timeShape()
{
    const QString p = locale().timeFormat(QLocale::LongFormat);
    TimeShape shape;
    // Outside quoted literals: which hour letter, how wide, and whether an AM/PM marker is there.
    bool quoted = false;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QChar c = p.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            continue;
        }
        if (quoted) continue;
        if (c == QLatin1Char('A') || c == QLatin1Char('a')) shape.twelveHour = true;
        if ((c == QLatin1Char('h') || c == QLatin1Char('H')) && shape.hour == QLatin1String("H")) {
            qsizetype j = i;
            while (j < p.size() && p.at(j) == c) ++j;
            shape.hour = QString(qMin<qsizetype>(j - i, 2), c);
            // The separator is what stands between the hour and the minutes when it is ':' or '.'.
            if (j < p.size() && (p.at(j) == QLatin1Char('.') || p.at(j) == QLatin1Char(':'))) shape.separator = p.at(j);
            i = j - 1;
        }
    }
    if (shape.twelveHour)
        shape.hour = shape.hour.toLower();
    else
        shape.hour = shape.hour.toUpper();
    return shape;
}

QString timePattern(bool seconds)
{
    const TimeShape shape = timeShape();
    QString p = shape.hour + shape.separator + QStringLiteral("mm");
    if (seconds) p += shape.separator + QStringLiteral("ss");
    if (shape.twelveHour) p += QStringLiteral(" AP");
    return p;
}

int twoDigitYear(int y)
{
    return y < 30 ? 2000 + y : 1900 + y;
}

// Order of day, month and year in the locale's short date pattern: "DMY", "MDY" or "YMD".
QString dateOrder()
{
    const QString p = shortDatePattern();
    const qsizetype d = p.indexOf(QLatin1Char('d')), m = p.indexOf(QLatin1Char('M')), y = p.indexOf(QLatin1Char('y'));
    if (y >= 0 && y < d && y < m) return QStringLiteral("YMD");
    if (m >= 0 && d >= 0 && m < d) return QStringLiteral("MDY");
    return QStringLiteral("DMY");
}

QChar dateSeparator()
{
    for (QChar c : shortDatePattern())
        if (!c.isLetter()) return c;
    return QLatin1Char('/');
}

// Digits of any script as ASCII digits, and without the direction marks some locales put between
// the fields, so that what the locale writes reads back.
QString normalised(const QString& input)
{
    QString out;
    out.reserve(input.size());
    for (QChar c : input) {
        const char16_t u = c.unicode();
        if (u == 0x200E || u == 0x200F || u == 0x061C) continue;
        if (c.isDigit() && u > 0x7F && c.digitValue() >= 0)
            out += QChar(u'0' + c.digitValue());
        else
            out += c;
    }
    return out.simplified();
}

bool parseDatePart(const QString& text, QDate& out)
{
    static const QRegularExpression re(
        QStringLiteral("^(\\d{1,4})\\s*([./-])\\s*(\\d{1,2})\\s*\\2\\s*(\\d{1,4})\\.?$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) {
        // Last resort: the locale's own long and short forms (month names and the like).
        for (auto f : {QLocale::LongFormat, QLocale::ShortFormat}) {
            const QDate d = locale().toDate(text, f);
            if (d.isValid()) {
                out = d;
                return true;
            }
        }
        return false;
    }
    const QString a = m.captured(1), c = m.captured(4);
    const int n1 = a.toInt(), n2 = m.captured(3).toInt(), n3 = c.toInt();
    const QChar sep = m.captured(2).at(0);
    int y, mo, d;
    QString order = dateOrder();
    if (a.size() == 4)
        order = QStringLiteral("YMD");
    else if (sep != dateSeparator() && sep == QLatin1Char('/'))
        order = QStringLiteral("MDY");
    if (order == QLatin1String("YMD")) {
        y = n1;
        mo = n2;
        d = n3;
        if (a.size() <= 2) y = twoDigitYear(y);
    } else {
        if (order == QLatin1String("MDY")) {
            mo = n1;
            d = n2;
        } else {
            d = n1;
            mo = n2;
        }
        y = n3;
        if (c.size() <= 2)
            y = twoDigitYear(y);
        else if (c.size() == 3)
            return false;
    }
    const QDate date(y, mo, d);
    if (!date.isValid()) return false;
    out = date;
    return true;
}

bool parseTimePart(const QString& text, int& seconds)
{
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})(?:[:.](\\d{1,2}))?(?:[:.](\\d{1,2}))?\\s*(.*)$"));
    const auto m = re.match(text);
    if (!m.hasMatch()) return false;
    int h = m.captured(1).toInt();
    const bool hasMinutes = m.capturedLength(2) > 0;
    const int mi = hasMinutes ? m.captured(2).toInt() : 0;
    const int s = m.capturedLength(3) > 0 ? m.captured(3).toInt() : 0;
    QString suffix = m.captured(4).trimmed();
    if (!hasMinutes && suffix.isEmpty()) return false; // a bare number is no time
    if (mi > 59 || s > 59) return false;
    if (!suffix.isEmpty()) {
        const QString low = suffix.toLower().remove(QLatin1Char('.')).remove(QLatin1Char(' '));
        const QLocale loc = locale();
        const auto same = [&](const QString& word) {
            return !word.isEmpty() && low == word.toLower().remove(QLatin1Char('.')).remove(QLatin1Char(' '));
        };
        bool pm;
        if (low == QLatin1String("am") || low == QLatin1String("a") || same(loc.amText()))
            pm = false;
        else if (low == QLatin1String("pm") || low == QLatin1String("p") || same(loc.pmText()))
            pm = true;
        else
            return false;
        if (h < 1 || h > 12) return false;
        if (h == 12) h = 0;
        if (pm) h += 12;
    }
    if (h > 23) return false;
    seconds = h * 3600 + mi * 60 + s;
    return true;
}
} // namespace

QLocale locale()
{
    return overrideLocale() ? *overrideLocale() : QLocale();
}

void setLocale(std::optional<QLocale> loc)
{
    overrideLocale() = std::move(loc);
}

void setNamesLanguage(std::optional<QLocale::Language> language)
{
    namesLanguage() = language;
}

QLocale namesLocale()
{
    const QLocale region = locale();
    if (!namesLanguage() || *namesLanguage() == region.language()) return region;
    // Where the language is not written in that territory, Qt takes the language's own.
    return QLocale(*namesLanguage(), region.territory());
}

QString monthName(int month)
{
    return namesLocale().standaloneMonthName(month, QLocale::LongFormat);
}

QStringList weekdayInitials()
{
    const QLocale names = namesLocale();
    QStringList initials;
    // Qt counts the days from Monday (1) to Sunday (7).
    for (int day : {7, 1, 2, 3, 4, 5, 6})
        initials << names.standaloneDayName(day, QLocale::NarrowFormat).left(1).toUpper();
    return initials;
}

QString shortDatePattern()
{
    // The locale's order of day, month and year with its widths and separator; the year always has
    // four digits, and literal text (era words, direction marks) is left out.
    const QString p = locale().dateFormat(QLocale::ShortFormat);
    QStringList fields;
    QChar separator;
    bool quoted = false;
    for (qsizetype i = 0; i < p.size();) {
        const QChar c = p.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            ++i;
            continue;
        }
        if (!quoted && (c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y'))) {
            qsizetype j = i;
            while (j < p.size() && p.at(j) == c) ++j;
            if (c == QLatin1Char('y'))
                fields << QStringLiteral("yyyy");
            else
                fields << QString(qMin<qsizetype>(j - i, 2), c);
            i = j;
            continue;
        }
        if (!quoted && separator.isNull() && !fields.isEmpty() &&
            (c == QLatin1Char('/') || c == QLatin1Char('.') || c == QLatin1Char('-')))
            separator = c;
        ++i;
    }
    if (fields.size() != 3) return QStringLiteral("M/d/yyyy");
    if (separator.isNull()) separator = QLatin1Char('/');
    return fields.join(separator);
}

QString longTimePattern()
{
    return timePattern(true);
}
QString shortTimePattern()
{
    return timePattern(false);
}

QString shortDate(DateTime t)
{
    return locale().toString(t.date(), shortDatePattern());
}
QString longTime(DateTime t)
{
    // The same times of day are written again and again (every predicted start of a network, every
    // minute of a trace): each thread remembers the texts it wrote lately, for the locale it wrote
    // them in.
    struct Entry {
        int seconds = -1;
        QString text;
    };
    struct Cache {
        QLocale locale;
        QString pattern; // the locale's, which only a change of locale changes
        std::array<Entry, 256> entries;
    };
    thread_local Cache cache;
    const QLocale current = locale();
    if (!(cache.locale == current) || cache.pattern.isNull()) {
        cache.locale = current;
        cache.pattern = longTimePattern();
        for (Entry& e : cache.entries) e = Entry();
    }
    const int seconds = t.secondsOfDay();
    Entry& e = cache.entries[static_cast<size_t>(seconds) % cache.entries.size()];
    if (e.seconds != seconds) {
        e.text = current.toString(t.time(), cache.pattern);
        e.seconds = seconds;
    }
    return e.text;
}
QString shortTime(DateTime t)
{
    return locale().toString(t.time(), shortTimePattern());
}

QString toText(DateTime t)
{
    const bool noTime = t.secondsOfDay() == 0;
    const bool noDate = t.dayNumber() == 0;
    if (noDate && !noTime) return longTime(t);
    if (noTime) return shortDate(t);
    return shortDate(t) + QLatin1Char(' ') + longTime(t);
}

QString startTime(DateTime t, const QString& shortTimeFormat)
{
    return format(t, shortTimeFormat.isEmpty() ? QStringLiteral("HH:mm") : shortTimeFormat);
}

QString qtPattern(const QString& pattern)
{
    // Translate the classic pattern to Qt's: m after an hour or before seconds is minutes, else month.
    QString out;
    bool ampm = false;
    bool lastWasHour = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        if (pattern.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            out += pattern.at(i).isUpper() ? QStringLiteral("AP") : QStringLiteral("ap");
            ampm = true;
            i += 5;
            continue;
        }
        const QChar lc = c.toLower();
        if (lc == QLatin1Char('d') || lc == QLatin1Char('m') || lc == QLatin1Char('y') || lc == QLatin1Char('h') ||
            lc == QLatin1Char('s') || lc == QLatin1Char('n')) {
            qsizetype j = i;
            while (j < pattern.size() && pattern.at(j).toLower() == lc) ++j;
            const qsizetype len = j - i;
            if (lc == QLatin1Char('m')) {
                QString rest = pattern.mid(j).trimmed();
                const bool minute = lastWasHour || rest.startsWith(QLatin1String(":s"), Qt::CaseInsensitive) ||
                                    rest.startsWith(QLatin1String(":S"));
                out += minute && len <= 2 ? QString(len, QLatin1Char('m')) : QString(len, QLatin1Char('M'));
                lastWasHour = false;
            } else if (lc == QLatin1Char('n')) {
                out += QString(len, QLatin1Char('m'));
            } else if (lc == QLatin1Char('h')) {
                out += QString(len, QLatin1Char('H'));
                lastWasHour = true;
            } else {
                out += QString(len, lc);
                if (lc != QLatin1Char('s')) lastWasHour = false;
            }
            i = j;
            continue;
        }
        if (c.isLetter()) {
            out += QLatin1Char('\'') + QString(c) + QLatin1Char('\'');
        } else {
            out += c;
        }
        ++i;
    }
    if (ampm) out.replace(QLatin1Char('H'), QLatin1Char('h'));
    return out;
}

QString startTimePattern(const QString& shortTimeFormat)
{
    return qtPattern(shortTimeFormat.isEmpty() ? QStringLiteral("HH:mm") : shortTimeFormat);
}

QString format(DateTime t, const QString& pattern)
{
    const QString named = pattern.toLower();
    if (named == QLatin1String("short date")) return shortDate(t);
    if (named == QLatin1String("long time")) return longTime(t);
    if (named == QLatin1String("short time")) return locale().toString(t.time(), QStringLiteral("HH:mm"));
    if (named == QLatin1String("general date") || pattern.isEmpty()) return toText(t);

    const QString out = qtPattern(pattern);
    // Month and weekday names in the names' language; numbers, separators and the AM/PM words in the
    // locale's.
    const bool names = out.contains(QLatin1String("MMM")) || out.contains(QLatin1String("ddd"));
    return (names ? namesLocale() : locale()).toString(t.toQDateTime(), out);
}

namespace {
QLocale numberLocale()
{
    QLocale loc = locale();
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    return loc;
}
} // namespace

QString fixedNumber(double value, int decimals)
{
    return numberLocale().toString(value, 'f', decimals);
}
QString number(double value, char format, int precision)
{
    return numberLocale().toString(value, format, precision);
}
QString decimalSign()
{
    return locale().decimalPoint();
}

QString systemTimeFormat()
{
    const TimeShape shape = timeShape();
    return shape.hour + QStringLiteral(":mm:ss") + (shape.twelveHour ? QStringLiteral(" tt") : QString());
}

namespace {
bool parseText(const QString& input, DateTime& out);
} // namespace

bool tryParse(const QString& input, DateTime& out)
{
    // The same few texts are read again and again (a network's start times, thousands of times a
    // day predicted): each thread remembers what it read lately, for the locale it read it in.
    struct Entry {
        QString text;
        DateTime value;
        bool ok = false;
    };
    struct Cache {
        QLocale locale;
        std::array<Entry, 512> entries;
    };
    if (input.isEmpty()) return parseText(input, out);
    thread_local Cache cache;
    const QLocale current = locale();
    if (!(cache.locale == current)) {
        cache.locale = current;
        for (Entry& e : cache.entries) e.text = QString();
    }
    Entry& e = cache.entries[qHash(input) % cache.entries.size()];
    if (e.text.isNull() || e.text != input) {
        e.ok = parseText(input, e.value);
        e.text = input;
    }
    if (e.ok) out = e.value;
    return e.ok;
}

namespace {
bool parseText(const QString& input, DateTime& out)
{
    const QString text = normalised(input);
    if (text.isEmpty()) return false;

    // ISO form with a T between date and time.
    static const QRegularExpression iso(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})T(.+)$"));
    QString datePart, timePart;
    if (const auto m = iso.match(text); m.hasMatch()) {
        datePart = m.captured(1);
        timePart = m.captured(2);
    } else {
        // The time is the tail that holds a colon (or a lone hour with AM/PM); the rest is the date.
        static const QRegularExpression timeTail(QStringLiteral(
            "(?:^|\\s)(\\d{1,2}(?:[:.]\\d{1,2}){1,2}(?:\\s*[^\\d\\s.:]\\S*)?|\\d{1,2}\\s*(?:[AaPp]\\.?[Mm]?\\.?))$"));
        const auto tail = timeTail.match(text);
        if (tail.hasMatch()) {
            timePart = tail.captured(1);
            datePart = text.left(tail.capturedStart(1)).trimmed();
            // "1.2.03" alone looks like a time with dots: it is one only where the locale writes times
            // that way ("13.14.15"), else a date with a two-digit year.
            if (datePart.isEmpty() && timePart.count(QLatin1Char('.')) == 2 && !timePart.contains(QLatin1Char(':')) &&
                timeShape().separator != QLatin1Char('.')) {
                datePart = timePart;
                timePart.clear();
            }
        } else {
            datePart = text;
        }
    }

    qint64 day = 0;
    int seconds = 0;
    if (!datePart.isEmpty()) {
        QDate d;
        if (!parseDatePart(datePart, d)) return false;
        day = QDate(1899, 12, 30).daysTo(d);
    }
    if (!timePart.isEmpty() && !parseTimePart(timePart, seconds)) return false;
    out = DateTime::fromDayAndSeconds(day, seconds);
    return true;
}
} // namespace

DateTime parse(const QString& text)
{
    DateTime t;
    if (!tryParse(text, t))
        raise(errTypeMismatch, QStringLiteral("Regional.parse"), ZamError::standardText(errTypeMismatch));
    return t;
}

std::optional<DateTime> parseOrEmpty(const QString& text)
{
    if (text.trimmed().isEmpty()) return std::nullopt;
    return parse(text);
}

} // namespace zam::Regional
