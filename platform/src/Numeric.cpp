/*
 * Narrows wide integers and doubles to 16 or 32 bits, raising errOverflow where a value does not
 * fit instead of letting it wrap.
 */
#include "zamplatform/Numeric.h"

#include "zamplatform/ZamError.h"

#include <cmath>
#include <limits>

namespace zam {

qint64 detail::roundHalfEvenAny(double value)
{
    // The limit lies just below 2^63 (about 9.22e18), so the cast below stays defined; NaN and the
    // infinities fail isfinite.
    if (!std::isfinite(value) || std::fabs(value) > 9.2e18) raiseRuntime(errOverflow);
    return static_cast<qint64>(std::nearbyint(value)); // the default rounding mode is to nearest, ties to even
}

qint16 toInt16(qint64 value, const QString& source)
{
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        raiseRuntime(errOverflow, source);
    return static_cast<qint16>(value);
}

qint32 toInt32(qint64 value, const QString& source)
{
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        raiseRuntime(errOverflow, source);
    return static_cast<qint32>(value);
}

qint16 toInt16(double value, const QString& source)
{
    // The range is checked after rounding: 32767.4 passes as 32767, 32767.5 becomes 32768 and
    // overflows.
    return toInt16(roundHalfEven(value), source);
}
qint32 toInt32(double value, const QString& source)
{
    return toInt32(roundHalfEven(value), source);
}

} // namespace zam
