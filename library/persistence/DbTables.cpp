#include "DbTables.h"

#include "zamcore/DbSchema.h"
#include "zamplatform/Regional.h"

#include <QSet>
#include <optional>

namespace zam::db {

namespace {

// Null is refused where the model would have to guess a number or a date (0 stations would make
// the save drop run times). A text reads it as the empty text and a yes/no as no: the values the
// save then writes mean what the Null meant.
bool nullAllowed(Kind kind)
{
    switch (kind) {
    case Kind::Text:
    case Kind::YesNo:
    case Kind::WholeOrNull:
    case Kind::TextOrNull:
    case Kind::DateTextOrNull:
    case Kind::TimeOrNull: return true;
    default: return false;
    }
}

// A value as a refusal shows it: Null, a number as it stands, a text in quotes (a long one cut).
QString shown(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return QStringLiteral("Null");
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double: return v.toString();
    case QMetaType::QByteArray: return QStringLiteral("%1 bytes of binary data").arg(v.toByteArray().size());
    default: {
        QString t = v.toString();
        if (t.size() > 60) t = t.left(57) + QStringLiteral("...");
        return QLatin1Char('\'') + t + QLatin1Char('\'');
    }
    }
}

// "ControllerID" of "Controllers.ControllerID", the statement's first column.
QString idColumn(ColumnRef c)
{
    const QString first = QLatin1String(c.names[0]);
    return first.mid(first.indexOf(QLatin1Char('.')) + 1);
}

[[noreturn]] void raiseRefused(ColumnRef c, const QString& row, const QString& value)
{
    raise(errValueRefused, QString(),
          QStringLiteral("%1%2 holds %3; it may hold only %4.")
              .arg(QLatin1String(c.name()), row, value, neededText(c.kind)));
}

// A whole number from a value of any type, or false.
bool wholeOf(const QVariant& v, qint64& out)
{
    double d = 0;
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int: out = v.toLongLong(); return true;
    case QMetaType::Double: d = v.toDouble(); break;
    case QMetaType::QString:
        if (!detail::textToDouble(v.toString(), d)) return false;
        break;
    default: return false;
    }
    // Only a whole number reads back as itself: 12.5 would be stored again as 12.
    if (!std::isfinite(d) || d != std::trunc(d) || d < -9.2e18 || d > 9.2e18) return false;
    out = static_cast<qint64>(d);
    return true;
}

} // namespace

namespace {

// The columns a table has in the file, in lower case; empty when the table is missing.
QStringList columnsInFile(Connection& cn, const char* table)
{
    Statement q(cn, QStringLiteral("SELECT name FROM pragma_table_info(?)"));
    q.bind(0, QString::fromLatin1(table)).exec();
    QStringList names;
    while (q.next()) names << readText(q.value(0));
    return names;
}

// Table SystemValues, whose rows the save writes by key.
struct SystemValuesColumns {
    static constexpr const char* kName = "SystemValues";
    static constexpr const char* kColumns[] = {"ItemKey", "ItemValue"};
};

template <class T>
void checkColumns(Connection& cn)
{
    QSet<QString> known;
    for (const char* c : T::kColumns) known.insert(QString::fromLatin1(c).toLower());
    for (const QString& name : columnsInFile(cn, T::kName)) {
        if (!known.contains(name.toLower()))
            raise(errUnknownColumn, cn.source(),
                  QStringLiteral("Table %1 of the file '%2' has a column %3 that this version of the program does "
                                 "not know; a save would lose its values, so the file was neither read nor written.")
                      .arg(QLatin1String(T::kName), cn.path(), name));
    }
}

} // namespace

void checkFileSchema(Connection& cn)
{
    QString stored;
    try {
        Statement q(cn, QStringLiteral(
                            "SELECT ItemValue FROM SystemValues WHERE ItemKey = 'DBVERSION' ORDER BY rowid LIMIT 1"));
        stored = readText(q.scalar());
    } catch (const ZamError& e) {
        if (e.number() == errFileInUse) throw;
        // No table of values: the reads report it.
    }
    if (Schema::isNewer(stored))
        raise(errNewerSchema, cn.source(),
              QStringLiteral("The file '%1' was written by a newer version of the program: its database version is "
                             "%2, and this version reads database versions up to %3. It was neither read nor written.")
                  .arg(cn.path(), stored.trimmed(), Schema::version()));

    using namespace tables;
    checkColumns<Systems>(cn);
    checkColumns<Locations>(cn);
    checkColumns<Controllers>(cn);
    checkColumns<Stations>(cn);
    checkColumns<Programs>(cn);
    checkColumns<RunTimes>(cn);
    checkColumns<StartTimes>(cn);
    checkColumns<Alarms>(cn);
    checkColumns<NonWaterWindows>(cn);
    checkColumns<OffDates>(cn);
    checkColumns<Notes>(cn);
    checkColumns<SystemValuesColumns>(cn);
}

QString neededText(Kind kind)
{
    switch (kind) {
    case Kind::Whole: return QStringLiteral("a whole number from -2147483648 to 2147483647");
    case Kind::Short: return QStringLiteral("a whole number from -32768 to 32767");
    case Kind::Count: return QStringLiteral("a whole number of 0 or more");
    case Kind::Single: return QStringLiteral("a number");
    case Kind::YesNo: return QStringLiteral("a yes/no value (a whole number)");
    case Kind::Date: return QStringLiteral("a date and time");
    case Kind::Text: return QStringLiteral("a text");
    case Kind::WholeOrNull: return QStringLiteral("a whole number or nothing");
    case Kind::TextOrNull: return QStringLiteral("a text or nothing");
    case Kind::DateTextOrNull: return QStringLiteral("a date and time or nothing");
    case Kind::TimeOrNull: return QStringLiteral("a time of day, \"OFF\" or nothing");
    }
    return {};
}

void refuseModelValue(ColumnRef c, qint64 rowID, const QString& value)
{
    raiseRefused(c, QStringLiteral(" of the row with %1 %2").arg(idColumn(c)).arg(rowID), shown(QVariant(value)));
}

void refuseRowValue(ColumnRef c, const QVariant& rowID, const QVariant& value)
{
    raiseRefused(c, QStringLiteral(" of the row with %1 %2").arg(idColumn(c), shown(rowID)), shown(value));
}

std::optional<qint64> wholeNumber(const QVariant& v)
{
    qint64 x = 0;
    if (!wholeOf(v, x)) return std::nullopt;
    return x;
}

namespace detail {

void refuse(const Statement& q, ColumnRef c)
{
    // Column 0 is the row's ID (a statement that reads one value alone names no row).
    QString row;
    if (c.pos != 0) {
        const QVariant id = q.value(0);
        row = QStringLiteral(" of the row with %1 %2")
                  .arg(idColumn(c), id.isNull() ? QStringLiteral("Null") : id.toString());
    }
    raiseRefused(c, row, shown(q.value(c.pos)));
}

// The column's value, or none for a Null its kind allows (read as its empty value); a Null it does
// not allow is refused.
std::optional<QVariant> valueOf(const Statement& q, ColumnRef c, const QVariant& v)
{
    if (v.isValid() && !v.isNull()) return v;
    if (!nullAllowed(c.kind)) refuse(q, c);
    return std::nullopt;
}

qint64 readWholeSlow(const Statement& q, ColumnRef c)
{
    // Qt's layer gives every value as a QVariant: the usual one is taken at once.
    const QVariant value = q.value(c.pos);
    if (value.typeId() == QMetaType::LongLong && !value.isNull()) {
        const qint64 x = *static_cast<const qlonglong*>(value.constData());
        if (c.kind == Kind::Count && x < 0) refuse(q, c);
        return x;
    }
    const auto v = valueOf(q, c, value);
    if (!v) return 0;
    qint64 x = 0;
    if (!wholeOf(*v, x) || (c.kind == Kind::Count && x < 0)) refuse(q, c);
    return x;
}

double readNumberSlow(const Statement& q, ColumnRef c)
{
    const QVariant value = q.value(c.pos);
    if (value.typeId() == QMetaType::Double && !value.isNull()) {
        const double d = *static_cast<const double*>(value.constData());
        if (!std::isfinite(d)) refuse(q, c);
        return d;
    }
    const auto v = valueOf(q, c, value);
    if (!v) return 0.0;
    double d = 0;
    switch (v->typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int: return v->toDouble();
    case QMetaType::Double: d = v->toDouble(); break;
    case QMetaType::QString:
        if (!detail::textToDouble(v->toString(), d)) refuse(q, c);
        break;
    default: refuse(q, c);
    }
    if (!std::isfinite(d)) refuse(q, c);
    return d;
}

QString readTextSlow(const Statement& q, ColumnRef c)
{
    const QVariant value = q.value(c.pos);
    if (value.typeId() == QMetaType::QString && !value.isNull()) return *static_cast<const QString*>(value.constData());
    const auto v = valueOf(q, c, value);
    if (!v) return QString(QLatin1String(""));
    // Binary data would not be stored again as itself.
    if (v->typeId() == QMetaType::QByteArray) refuse(q, c);
    return readText(*v);
}

DateTime readDateSlow(const Statement& q, ColumnRef c)
{
    const QVariant v = valueOf(q, c, q.value(c.pos)).value_or(QVariant());
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (!std::isfinite(d)) refuse(q, c);
        return DateTime(d);
    }
    case QMetaType::QString: {
        // A text a statement of the program wrote (the synchronization stamps).
        DateTime t;
        if (!Regional::tryParse(v.toString(), t)) refuse(q, c);
        return t;
    }
    default: refuse(q, c);
    }
}

QString readDateTextSlow(const Statement& q, ColumnRef c)
{
    const QVariant v = q.value(c.pos);
    if (!v.isValid() || v.isNull()) return QString(QLatin1String(""));
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        if (!std::isfinite(v.toDouble())) refuse(q, c);
        return readDateText(v, c.name(), true);
    case QMetaType::QString: {
        const QString s = v.toString();
        if (s.trimmed().isEmpty()) return QString(QLatin1String(""));
        // The save stores the value this text reads as: a text that reads as none could not be saved.
        DateTime t;
        if (!Regional::tryParse(s, t)) refuse(q, c);
        return readDateText(v, c.name(), true);
    }
    default: refuse(q, c);
    }
}

} // namespace detail

} // namespace zam::db
