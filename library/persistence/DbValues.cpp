/*
 * Turns database values into the model's numbers, dates and date texts, and model texts back into
 * values for binding. Each reading settles Null first, then takes the stored types it handles
 * directly, and sends what remains through its text form. Numbers in text go through one shared
 * parser. Failures are raised with an empty source, which withSource fills in, so calls belong
 * inside it.
 */
#include "DbValues.h"

#include "zamplatform/Numeric.h"
#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

#include <cmath>

namespace zam::db {

namespace detail {

void raiseMismatch(const char* column, const QVariant& v)
{
    // Both arguments go in with one arg call, so a held value that itself contains "%1" is not
    // substituted again.
    raise(errTypeMismatch, QString(),
          ZamError::standardText(errTypeMismatch) +
              QStringLiteral(": column %1 holds '%2'.").arg(QString::fromLatin1(column), v.toString()));
}

void raiseOverflow(const char* column)
{
    raise(errOverflow, QString(),
          ZamError::standardText(errOverflow) + QStringLiteral(": column %1.").arg(QString::fromLatin1(column)));
}

bool textToDouble(const QString& s, double& out)
{
    const QString t = s.trimmed();
    if (t.isEmpty()) return false;
    bool ok = false;
    out = t.toDouble(&ok);
    // Tried only once the C form fails, so a text valid in both forms takes its C value: "1.234"
    // is 1.234 even where the dot groups thousands.
    if (!ok) out = Regional::locale().toDouble(t, &ok);
    return ok && std::isfinite(out);
}

qint64 readInt64Slow(const QVariant& v, const char* column)
{
    // A typed Null still reports its type, so this test must precede the switch.
    if (v.isNull() || !v.isValid()) return 0;
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool: return v.toLongLong();
    case QMetaType::Double: {
        const double d = v.toDouble();
        // The bound lies just inside qint64's limit of about 9.223e18, so the rounded value fits.
        // NaN passes both comparisons, hence the separate finite test.
        if (!std::isfinite(d) || d < -9.2e18 || d > 9.2e18) raiseOverflow(column);
        return roundHalfEven(d);
    }
    default: {
        double d = 0;
        if (!textToDouble(v.toString(), d)) raiseMismatch(column, v);
        if (d < -9.2e18 || d > 9.2e18) raiseOverflow(column);
        return roundHalfEven(d);
    }
    }
}

} // namespace detail

double readDouble(const QVariant& v, const char* column)
{
    if (v.isNull() || !v.isValid()) return 0.0;
    switch (v.typeId()) {
    case QMetaType::Double: return *static_cast<const double*>(v.constData());
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool: return v.toDouble();
    default: {
        double d = 0;
        if (!detail::textToDouble(v.toString(), d)) detail::raiseMismatch(column, v);
        return d;
    }
    }
}

DateTime readDate(const QVariant& v, const char* column)
{
    if (v.isNull() || !v.isValid()) return DateTime::zero();
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Int: return DateTime(v.toDouble());
    default: {
        DateTime t;
        if (!Regional::tryParse(v.toString(), t)) detail::raiseMismatch(column, v);
        return t;
    }
    }
}

QString readDateText(const QVariant& v, const char* column, bool emptyMarker)
{
    Q_UNUSED(column);
    if (v.isNull() || !v.isValid()) return QString(QLatin1String(""));
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Int: {
        const double d = v.toDouble();
        // Only exactly 1 is the marker; 1.5 still reads as a date-time.
        if (emptyMarker && d == 1.0) return QString(QLatin1String(""));
        return Regional::toText(DateTime(d));
    }
    default: {
        const QString s = v.toString();
        if (s.trimmed().isEmpty()) return QString(QLatin1String(""));
        DateTime t;
        if (Regional::tryParse(s, t)) {
            if (emptyMarker && t.value() == 1.0) return QString(QLatin1String(""));
            return Regional::toText(t);
        }
        return s;
    }
    }
}

QVariant nullDate()
{
    return QVariant(QMetaType::fromType<double>());
}

QVariant dateText(const QString& s, const char* column, bool emptyMarker)
{
    // With the marker, "" is bound as 1.0, which readDateText turns back into "" when given the
    // same flag.
    if (s.isEmpty()) return emptyMarker ? QVariant(1.0) : nullDate();
    DateTime t;
    if (!Regional::tryParse(s, t)) detail::raiseMismatch(column, QVariant(s));
    return QVariant(t.value());
}

} // namespace zam::db
