/*
 * Turns stored codes into the words the user reads, and holds a few small helpers for dates, site
 * numbers and labels. Most functions take the code as the position in a fixed table: tables of
 * text numbers are answered through TextProvider, tables of words are answered as they stand. A
 * code outside its table raises an error in some functions and gives an empty, substitute or zero
 * answer in others, so a caller has to know which it uses. Nothing is kept between calls.
 */
#include "GlobalValues.h"

#include "Labels.h"
#include "TextProvider.h"

#include "zamcore/Controllers.h"
#include "zamcore/cController.h"
#include "zamcore/cSite.h"
#include "zamcore/cSystem.h"
#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

#include <QDate>
#include <array>

namespace zamo::GlobalValues {

namespace {

// The table's length is the range check, so an added entry widens the accepted codes by itself;
// source names the calling function in the error raised.
template <size_t N>
QString fromTable(const TextProvider& texts, const std::array<int, N>& numbers, int value, const char* source)
{
    if (value < 0 || value >= static_cast<int>(N))
        zam::raiseRuntime(zam::errSubscriptOutOfRange, QLatin1String(source));
    return texts.text(numbers[static_cast<size_t>(value)]);
}

// As fromTable(), but the words are in the source as UTF-8, which the accented weekday names need.
template <size_t N>
QString fromWords(const std::array<const char*, N>& words, int value, const char* source)
{
    if (value < 0 || value >= static_cast<int>(N))
        zam::raiseRuntime(zam::errSubscriptOutOfRange, QLatin1String(source));
    return QString::fromUtf8(words[static_cast<size_t>(value)]);
}

} // namespace

// An empty shortTimeFormat takes the regional short time. With weekly the order is weekday, time,
// date.
QString WindowTimeText(zam::DateTime t, bool weekly, const QString& shortTimeFormat)
{
    const QString time =
        shortTimeFormat.isEmpty() ? zam::Regional::shortTime(t) : zam::Regional::format(t, shortTimeFormat);
    QString text = time + QLatin1Char(' ') + zam::Regional::shortDate(t);
    if (weekly) text = zam::Regional::format(t, QStringLiteral("dddd")) + QLatin1Char(' ') + text;
    return text;
}

// An unknown code gives no value instead of an error. Codes 2 to 4 here have the texts that
// GetRecurrenceName() gives for 1 to 3, so the two kinds of code must not be exchanged.
std::optional<QString> GetRepeatTypeName(const TextProvider& texts, int value)
{
    static constexpr std::array<int, 5> kTexts{890, 659, 228, 227, 226};
    if (value < 0 || value > 4) return std::nullopt;
    return texts.text(kTexts[static_cast<size_t>(value)]);
}

QString GetControllerTypeName(int value)
{
    static constexpr std::array<const char*, 6> kNames{"None", "Dax", "Vosk", "Kelvo", "Other", "Jeb"};
    return fromWords(kNames, value, "GetControllerTypeName");
}

QString GetCommTypeName(const TextProvider& texts, int value)
{
    return fromTable(texts, std::array<int, 2>{892, 893}, value, "GetCommTypeName");
}

QString GetSensorTypeName(int value)
{
    static constexpr std::array<const char*, 6> kNames{"None",   "Rain-Tesk/Zavi-Tesk", "Freeze-Tesk", "Wind-Tesk",
                                                       "Ventra", "Flow-Tesk Zamo"};
    return fromWords(kNames, value, "GetSensorTypeName");
}

// Code 0 is caught before the name table, whose "None" is the same in every language.
QString ControllerTypeCaption(const TextProvider& texts, int value)
{
    return value == 0 ? texts.text(2250) : GetControllerTypeName(value);
}

QString MasterValveText(const TextProvider& texts, bool on)
{
    return texts.text(on ? 1534 : 1533);
}

QString SensorTypeCaption(const TextProvider& texts, int value)
{
    return value == 0 ? texts.text(2250) : GetSensorTypeName(value);
}

QString GetAlarmActionName(const TextProvider& texts, int value)
{
    return fromTable(texts, std::array<int, 3>{950, 951, 952}, value, "GetAlarmActionName");
}

// Codes 1 to 3 and 129 to 131 both lead to sensor slots 1 to 3: 130 gives slot 2. Any other code
// returns empty before the controller is looked up.
QString GetAlarmSensorPrefix(const zam::cSystem& system, int alarmCode, const QString& controllerKey)
{
    int slot = 0;
    if (alarmCode >= 1 && alarmCode <= 3)
        slot = alarmCode;
    else if (alarmCode >= 129 && alarmCode <= 131)
        slot = alarmCode - 128;
    else
        return {};
    const auto controller = system.Controllers()->Item(controllerKey);
    return GetSensorTypeName(controller->SensorType(static_cast<qint16>(slot))) + QStringLiteral(" - ");
}

// The text numbers fall as the code rises: 0 gives text 363, 3 gives 360.
QString GetProgramName(const TextProvider& texts, int value)
{
    return fromTable(texts, std::array<int, 4>{363, 362, 361, 360}, value, "GetProgramName");
}

QString GetFlowUnitName(const TextProvider& texts, int value)
{
    return fromTable(texts, std::array<int, 4>{949, 948, 371, 370}, value, "GetFlowUnitName");
}

QString GetWaterDayTypeName(const TextProvider& texts, int value)
{
    return fromTable(texts, std::array<int, 4>{889, 308, 309, 313}, value, "GetWaterDayTypeName");
}

QString GetRecurrenceName(const TextProvider& texts, int value)
{
    return fromTable(texts, std::array<int, 4>{266, 228, 227, 226}, value, "GetRecurrenceName");
}

// The rows are chosen by the language setting, in the order English, French, Italian, German,
// Spanish. Index 0 is Sunday, and 7 to 10 follow the weekdays with even, odd, interval and never.
// An unknown language gives an empty text, while a wrong index raises an error.
QString GetWeekdayName(int languageSetting, int index)
{
    using Words = std::array<const char*, 11>;
    static const std::array<Words, 5> kWords{{
        {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Even", "Odd", "Interval",
         "Never"},
        {"Dimanche", "Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi", "Pair", "Impair", "Intervalle",
         "Jamais"},
        {"Domenica", "Lunedì", "Martedì", "Mercoledì", "Giovedì", "Venerdì", "Sabato", "Pari", "Dispari", "Interv.",
         "Mai"},
        {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Gerade", "Ungerade",
         "Intervall", "Nie"},
        {"Domingo", "Lunes", "Martes", "Miércoles", "Jueves", "Viernes", "Sábado", "Par", "Impar", "Intervalo",
         "Nunca"},
    }};
    if (languageSetting < 0 || languageSetting > 4) return {};
    return fromWords(kWords[static_cast<size_t>(languageSetting)], index, "GetWeekdayName");
}

// French, Italian and Spanish write weekdays small within a sentence, English and German do not:
// index 1 gives "lundi" but "Montag".
QString WeekdayInLine(int languageSetting, int index)
{
    QString word = GetWeekdayName(languageSetting, index);
    constexpr int kFrench = 1, kItalian = 2, kSpanish = 4;
    if (!word.isEmpty() && (languageSetting == kFrench || languageSetting == kItalian || languageSetting == kSpanish))
        word[0] = word[0].toLower();
    return word;
}

// Each range of codes maps onto consecutive text numbers: 2 gives 898, 33 gives 1054, 130 gives
// 895 and 201 gives 1042. All other codes share text 1044.
QString GetAlarmCodeText(const TextProvider& texts, int code)
{
    if (code >= 1 && code <= 3) return texts.text(896 + code);
    if (code >= 32 && code <= 35) return texts.text(1053 + code - 32);
    if (code >= 129 && code <= 131) return texts.text(894 + code - 129);
    if (code >= 200 && code <= 202) return texts.text(1041 + code - 200);
    return texts.text(1044);
}

QString GetSyncPeriodName(const TextProvider& texts, int index)
{
    static constexpr std::array<int, 8> kTexts{652, 653, 654, 655, 656, 657, 658, 659};
    if (index < 0 || index > 7) return texts.text(661);
    return texts.text(kTexts[static_cast<size_t>(index)]);
}

// The positions match those in GetSyncPeriodName(): index 3 is text 655 there and 240 minutes
// here. An index out of range gives 0, the same as index 0.
int GetSyncPeriodMinutes(int index)
{
    static constexpr std::array<int, 8> kMinutes{0, 60, 120, 240, 360, 480, 720, 1440};
    if (index < 0 || index > 7) return 0;
    return kMinutes[static_cast<size_t>(index)];
}

// The single pass finds the lowest free number only when the sites come in ascending LocalID
// order: 1, 2, 4 gives 3. No sites gives 1.
qint16 NextSiteLocal(const zam::Sites& sites)
{
    qint32 counter = 1;
    for (const auto& site : sites) {
        if (site->LocalID() == counter) ++counter;
    }
    return static_cast<qint16>(counter);
}

// A date of value 0 counts as not set and is replaced by today in the caller's own variable.
qint16 DaysInMonth(zam::DateTime& date, zam::DateTime today)
{
    if (date.value() == 0.0) date = today;
    const QDate d = date.toQDateTime().date();
    return static_cast<qint16>(d.daysInMonth());
}

// Only a single character is padded: 7 becomes "07", while 12 and 123 stay as they are.
QString FormatID2(qint32 number)
{
    const QString text = QString::number(number);
    return text.trimmed().size() == 1 ? QStringLiteral("0") + text : text;
}

} // namespace zamo::GlobalValues

namespace zamo {

// For example, 7 and "North" give "(07) North".
QString deviceLabel(qint64 localID, const QString& name)
{
    return QLatin1Char('(') + GlobalValues::FormatID2(qint32(localID)) + QStringLiteral(") ") + name;
}

} // namespace zamo
