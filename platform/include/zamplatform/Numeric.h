#pragma once

#include <QString>
#include <QtGlobal>

namespace zam {

namespace detail {
// roundHalfEven for any value: error 6 (overflow) for one beyond 64 bits, infinite or not a number.
qint64 roundHalfEvenAny(double value);
} // namespace detail

// A fractional value made whole: to the nearest, a half to the even neighbour. Values below 2^52 in
// size (every one the library rounds in its passes over many events) are rounded inline: adding
// 2^52 leaves no fraction in a double, and the addition rounds as the default mode does, to the
// nearest with ties to even; taking 2^52 off again is exact.
inline qint64 roundHalfEven(double value)
{
    constexpr double kNoFraction = 4503599627370496.0; // 2^52
    if (value >= 0 && value < kNoFraction) return static_cast<qint64>((value + kNoFraction) - kNoFraction);
    if (value < 0 && value > -kNoFraction) return static_cast<qint64>((value - kNoFraction) + kNoFraction);
    return detail::roundHalfEvenAny(value);
}

// Checked narrowing: a value that does not fit raises error 6 (overflow).
qint16 toInt16(qint64 value, const QString& source = {});
qint32 toInt32(qint64 value, const QString& source = {});
qint16 toInt16(double value, const QString& source = {});
qint32 toInt32(double value, const QString& source = {});

} // namespace zam
