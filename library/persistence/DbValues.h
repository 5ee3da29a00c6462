#pragma once

#include "DbConnection.h"
#include "zamplatform/DateTime.h"
#include "zamplatform/ZamError.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>

// Conversions between the model's values and the database's columns (see DbSchema.h for how each
// kind of value is stored). The readings here are lenient with what a value may be: a Null reads
// as "" for a text, 0 for a number, false for a yes/no and the date-time value 0 for a date; a
// number stored as text is taken as that number. A value that cannot be converted raises 13 (type
// mismatch), one too large for its type 6 (overflow); the description names the column
// ("Stations.CycleTime") and the source is left empty for the entry point (withSource) to fill in.
// The opening of the model reads through the column table instead (DbTables.h), which refuses
// what its column may not hold.
namespace zam::db {

// Runs fn; an error raised without a source (the value conversions below) leaves with `source`, the
// "Class.Member" of the entry point that was reading or writing.
template <class Fn>
decltype(auto) withSource(const QString& source, Fn&& fn)
{
    try {
        return fn();
    } catch (const ZamError& e) {
        if (!e.source().isEmpty()) throw;
        throw ZamError(e.number(), source, e.description(), e.detail());
    }
}

namespace detail {
[[noreturn]] void raiseMismatch(const char* column, const QVariant& v);
[[noreturn]] void raiseOverflow(const char* column);
qint64 readInt64Slow(const QVariant& v, const char* column);
// A number from a text column or a text value: the C form first ("12.5"), then the regional one.
bool textToDouble(const QString& s, double& out);
} // namespace detail

inline qint64 readInt64(const QVariant& v, const char* column)
{
    if (v.typeId() == QMetaType::LongLong && !v.isNull()) return *static_cast<const qlonglong*>(v.constData());
    return detail::readInt64Slow(v, column);
}

inline qint32 readInt32(const QVariant& v, const char* column)
{
    const qint64 x = readInt64(v, column);
    if (x < INT32_MIN || x > INT32_MAX) detail::raiseOverflow(column);
    return static_cast<qint32>(x);
}

inline qint16 readInt16(const QVariant& v, const char* column)
{
    const qint64 x = readInt64(v, column);
    if (x < INT16_MIN || x > INT16_MAX) detail::raiseOverflow(column);
    return static_cast<qint16>(x);
}

double readDouble(const QVariant& v, const char* column);
inline float readSingle(const QVariant& v, const char* column)
{
    return static_cast<float>(readDouble(v, column));
}

// Yes is any value but 0 (the file stores -1).
inline bool readBool(const QVariant& v, const char* column)
{
    return readInt64(v, column) != 0;
}

inline QString readText(const QVariant& v)
{
    if (v.isNull()) return QString(QLatin1String(""));
    if (v.typeId() == QMetaType::QString) return *static_cast<const QString*>(v.constData());
    return v.toString();
}

// A date-time column into a date-time value. A text (as a statement of the program may have
// written) is read in the regional forms.
DateTime readDate(const QVariant& v, const char* column);

// A date-time column into the model's text of it: the regional general form of the value (a time
// alone on day 0, a date alone at midnight, else both), or where that form would not read back as
// the same value, the same parts in the numeric form "yyyy-MM-dd HH:mm:ss". With `emptyMarker`, the
// number 1 reads as an empty text, as Null does. A text that is no date-time is kept as it is.
QString readDateText(const QVariant& v, const char* column, bool emptyMarker);

// Values for binding. Text is never bound as Null: an empty text is stored as an empty text.
inline QString text(const QString& s)
{
    return s.isNull() ? QString(QLatin1String("")) : s;
}
// Yes is stored as -1, no as 0.
inline int yesNo(bool b)
{
    return b ? -1 : 0;
}
inline double date(DateTime t)
{
    return t.value();
}
// A typed Null of a date-time column.
QVariant nullDate();
// The model's text of a date-time into its column: an empty text is the number 1 with
// `emptyMarker` and Null otherwise; any other text is read in the regional forms and stored as its
// value. A text that is no date-time raises 13 with the column as source.
QVariant dateText(const QString& s, const char* column, bool emptyMarker);

// The same readings straight from a column of a statement's current row: on the database library's
// own path an integer, number or text is taken as it is, without a QVariant in between.
inline qint64 readInt64(const Statement& q, int col, const char* column)
{
    if (q.nativeType(col) == sqlite::INTEGER) return q.nativeInteger(col);
    return readInt64(q.value(col), column);
}
inline qint32 readInt32(const Statement& q, int col, const char* column)
{
    const qint64 x = readInt64(q, col, column);
    if (x < INT32_MIN || x > INT32_MAX) detail::raiseOverflow(column);
    return static_cast<qint32>(x);
}
inline qint16 readInt16(const Statement& q, int col, const char* column)
{
    const qint64 x = readInt64(q, col, column);
    if (x < INT16_MIN || x > INT16_MAX) detail::raiseOverflow(column);
    return static_cast<qint16>(x);
}
inline bool readBool(const Statement& q, int col, const char* column)
{
    return readInt64(q, col, column) != 0;
}
inline double readDouble(const Statement& q, int col, const char* column)
{
    const int t = q.nativeType(col);
    if (t == sqlite::FLOAT) return q.nativeDouble(col);
    if (t == sqlite::INTEGER) return static_cast<double>(q.nativeInteger(col));
    return readDouble(q.value(col), column);
}
inline float readSingle(const Statement& q, int col, const char* column)
{
    return static_cast<float>(readDouble(q, col, column));
}
inline QString readText(const Statement& q, int col)
{
    if (q.nativeType(col) == sqlite::TEXT) return q.nativeText(col);
    return readText(q.value(col));
}
inline DateTime readDate(const Statement& q, int col, const char* column)
{
    const int t = q.nativeType(col);
    if (t == sqlite::FLOAT) return DateTime(q.nativeDouble(col));
    if (t == sqlite::INTEGER) return DateTime(static_cast<double>(q.nativeInteger(col)));
    return readDate(q.value(col), column);
}
// Whether the column of the current row is Null.
inline bool isNull(const Statement& q, int col)
{
    const int t = q.nativeType(col);
    if (t >= 0) return t == sqlite::NULL_;
    return q.value(col).isNull();
}

} // namespace zam::db
