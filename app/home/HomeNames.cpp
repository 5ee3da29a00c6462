/*
 * Turns numeric values into display text. The name lookups hand a table to one of two helpers,
 * which use the value as a zero-based index: fromWords returns the fixed word, fromTexts asks the
 * given TextProvider for the text whose number it finds.
 */
#include "HomeNames.h"

#include "core/TextProvider.h"

#include "zamplatform/ZamError.h"

#include <array>

namespace zamo::home {

namespace {

template <size_t N>
QString fromWords(const std::array<const char*, N>& words, int value, const char* source)
{
    // Negatives are refused before the cast to size_t, which would turn -1 into a huge index.
    if (value < 0 || value >= static_cast<int>(N))
        zam::raiseRuntime(zam::errSubscriptOutOfRange, QString::fromLatin1(source));
    return QString::fromLatin1(words[static_cast<size_t>(value)]);
}

template <size_t N>
QString fromTexts(const TextProvider& texts, const std::array<int, N>& numbers, int value, const char* source)
{
    if (value < 0 || value >= static_cast<int>(N))
        zam::raiseRuntime(zam::errSubscriptOutOfRange, QString::fromLatin1(source));
    return texts.text(numbers[static_cast<size_t>(value)]);
}

} // namespace

QString FormatID2(qint32 number)
{
    // The length counts the sign too: 0 gives "00", but -5 stays "-5".
    const QString text = QString::number(number);
    return text.size() == 1 ? QStringLiteral("0") + text : text;
}

QString GetControllerTypeName(int value)
{
    // A word's position is its value, 3 giving "Kelvo", so inserting one in the middle would
    // rename those after it.
    static constexpr std::array<const char*, 6> kNames{"None", "Dax", "Vosk", "Kelvo", "Other", "Jeb"};
    return fromWords(kNames, value, "GetControllerTypeName");
}

QString GetCommTypeName(const TextProvider& texts, int value)
{
    return fromTexts(texts, std::array<int, 2>{textNo(892), textNo(893)}, value, "GetCommTypeName");
}

QString GetSensorTypeName(int value)
{
    static constexpr std::array<const char*, 6> kNames{"None",   "Rain-Tesk/Zavi-Tesk", "Freeze-Tesk", "Wind-Tesk",
                                                       "Ventra", "Flow-Tesk Zamo"};
    return fromWords(kNames, value, "GetSensorTypeName");
}

QString GetAlarmActionName(const TextProvider& texts, int value)
{
    // Value 2 picks textNo(952); 3 equals the table's size and raises.
    return fromTexts(texts, std::array<int, 3>{textNo(950), textNo(951), textNo(952)}, value, "GetAlarmActionName");
}

} // namespace zamo::home
