#pragma once

#include "zamplatform/DateTime.h"
#include "zamplatform/ZamError.h"

#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace zam {

// The short time format for a system time format: "hh:mm AM/PM" for a 12-hour one, "H:mm" or
// "HH:mm" for a 24-hour one, "" for a format it does not know. Changes nothing: the database load
// asks it for its own call, so that two models opened on two threads share no format.
QString ShortTimeFormatFor(const QString& windowsTimeFormat);
// The same for the system's time format as it is now; "" (and the user told) when it cannot be read.
QString SystemShortTimeFormat();

// The program's copy of the short time format ("hh:mm AM/PM", "H:mm" or "HH:mm"); empty until
// GetTimeFormatSetting has recognised the system's format. Process-wide: the program sets it on its
// main thread at start-up, before any worker runs; the library itself never reads or writes it.
const QString& gShortTimeFormat();

// Reads the system's time format and sets gShortTimeFormat from it. Returns "12 Hour", "24 Hour",
// or "" for a format it does not know (gShortTimeFormat then keeps its value).
QString GetTimeFormatSetting();
// The same judgement on a given format, for the program's own copy and for tests.
QString GetTimeFormatSetting(const QString& windowsTimeFormat);

// One value of the settings store by its registry path ("Software\\Brevik Ruvirevudi\\Zamo\\Settings")
// and value name; "" when the key or value is missing or the value is longer than 49 characters.
QString ReadRegistryString(const QString& subKey, const QString& valueName);

// Compare two variants as the classic runtime does: numbers by value, texts by character code;
// a number against a text that is no number raises error 13.
int CompareVariants(const QVariant& a, const QVariant& b);

// Exchanges values[i] and values[j]; an index outside the array raises error 9.
template <class T>
void SwapVariants(std::vector<T>& values, qint64 i, qint64 j)
{
    const qint64 n = static_cast<qint64>(values.size());
    if (i < 0 || j < 0 || i >= n || j >= n)
        raiseRuntime(errSubscriptOutOfRange, QStringLiteral("modThing.SwapVariants"));
    T copy = values[static_cast<size_t>(j)];
    values[static_cast<size_t>(j)] = values[static_cast<size_t>(i)];
    values[static_cast<size_t>(i)] = std::move(copy);
}

namespace detail {
inline int compareValues(const QVariant& a, const QVariant& b)
{
    return CompareVariants(a, b);
}
template <class T>
int compareValues(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}
} // namespace detail

// Sorts values[low..high] ascending in place (0-based bounds; -2 stands for the array's own bound).
template <class T>
void QuickSortVariants(std::vector<T>& values, qint64 low = -2, qint64 high = -2)
{
    if (low == -2) low = 0;
    if (high == -2) high = static_cast<qint64>(values.size()) - 1;
    if (low >= high) return;
    const qint64 n = static_cast<qint64>(values.size());
    if (low < 0 || high >= n) raiseRuntime(errSubscriptOutOfRange, QStringLiteral("modThing.QuickSortVariants"));
    const qint64 mid = (low + high) / 2;
    const T pivot = values[static_cast<size_t>(mid)];
    qint64 i = low, j = high;
    do {
        while (detail::compareValues(values[static_cast<size_t>(i)], pivot) < 0) ++i;
        while (detail::compareValues(values[static_cast<size_t>(j)], pivot) > 0) --j;
        if (i <= j) {
            SwapVariants(values, i, j);
            ++i;
            --j;
        }
    } while (i <= j);
    if (j <= mid) {
        QuickSortVariants(values, low, j);
        QuickSortVariants(values, i, high);
    } else {
        QuickSortVariants(values, i, high);
        QuickSortVariants(values, low, j);
    }
}

// The value a text column is saved with: an empty text becomes the integer 1, the empty marker that
// the load reads back as an empty text; any other text is kept.
QVariant StringToDbValue(const QString& text);

// A time of day from seconds after midnight; outside 0 to 86399 the fallback 1 January 2000, 00:00.
DateTime SecondsToTime(qint32 seconds);

// The key of the first station (in collection order) whose LocalID matches; error 448 when none does.
template <class StationsT>
QString StationKeyByLocalID(qint32 localID, const StationsT& stations)
{
    for (const auto& station : stations) {
        if (station->LocalID() == localID) return QStringLiteral("STA") + QString::number(station->StationID());
    }
    raise(errNamedArgumentNotFound, QStringLiteral("modThing.StationKeyByLocalID"),
          QStringLiteral("Named Argument Not Found: [") + QString::number(localID) + QStringLiteral("]."));
}

} // namespace zam
