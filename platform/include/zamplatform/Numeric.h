#pragma once

#include <QString>
#include <QtGlobal>

namespace zam {

// A fractional value made whole: to the nearest, a half to the even neighbour.
qint64 roundHalfEven(double value);

// Checked narrowing: a value that does not fit raises error 6 (overflow).
qint16 toInt16(qint64 value, const QString& source = {});
qint32 toInt32(qint64 value, const QString& source = {});
qint16 toInt16(double value, const QString& source = {});
qint32 toInt32(double value, const QString& source = {});

} // namespace zam
