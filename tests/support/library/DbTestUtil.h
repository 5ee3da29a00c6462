#pragma once

// Small helpers of the persistence tests: files made from the schema, statements run past the
// library, and a dump of every table to tell whether a file changed.
#include "DbConnection.h"
#include "DbValues.h"
#include "zamcore/DbSchema.h"
#include "zamplatform/ZamError.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <initializer_list>

namespace zamtest {

// Puts statements on one path (the library's entry points or Qt's layer) for a scope, then back to
// the path they were on (CI runs the persistence tests with ZAMO_SQLITE_NATIVE=0 too).
class StatementPath {
public:
    explicit StatementPath(bool native) : m_was(zam::db::sqlite::nativeEnabled())
    {
        zam::db::sqlite::setNativeEnabled(native);
    }
    ~StatementPath() { zam::db::sqlite::setNativeEnabled(m_was); }
    StatementPath(const StatementPath&) = delete;
    StatementPath& operator=(const StatementPath&) = delete;

private:
    bool m_was;
};

inline const QStringList& allTables()
{
    static const QStringList tables = {
        QStringLiteral("Systems"),     QStringLiteral("SystemValues"),    QStringLiteral("Locations"),
        QStringLiteral("Controllers"), QStringLiteral("Stations"),        QStringLiteral("Alarms"),
        QStringLiteral("Programs"),    QStringLiteral("RunTimes"),        QStringLiteral("StartTimes"),
        QStringLiteral("Events"),      QStringLiteral("NonWaterWindows"), QStringLiteral("OffDates"),
        QStringLiteral("Notes"),       QStringLiteral("HistoricalEvents")};
    return tables;
}

// Runs one statement with bound values on the file.
inline void exec(const QString& path, const QString& sql, std::initializer_list<QVariant> values = {})
{
    zam::db::Connection c(path, QStringLiteral("test"));
    zam::db::Statement q(c, sql);
    int i = 0;
    for (const QVariant& v : values) q.bind(i++, v);
    q.exec();
}

// Runs statements on the file as another program's client of the database would: a connection of its
// own, without this program's settings or refusals (what a tool or a person puts into the file).
inline bool execAsAnotherProgram(const QString& path, const QStringList& statements)
{
    const QString name = QStringLiteral("another-program");
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ok = db.open();
        for (const QString& sql : statements) ok = ok && QSqlQuery(db).exec(sql);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// Every row of the rows a query gives, each as one text ("a|b|<null>").
inline QStringList rows(const QString& path, const QString& sql, std::initializer_list<QVariant> values = {})
{
    zam::db::Connection c(path, QStringLiteral("test"));
    zam::db::Statement q(c, sql);
    int i = 0;
    for (const QVariant& v : values) q.bind(i++, v);
    q.exec();
    QStringList out;
    while (q.next()) {
        QStringList cells;
        const int n = q.columnCount();
        for (int k = 0; k < n; ++k) {
            const QVariant v = q.value(k);
            cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Inserts one whole row: the columns given take their values, every other column of the table the
// empty value of its declared kind (0 for INTEGER and REAL, "" for TEXT), so that no column holds a
// Null the test did not ask for.
inline void insertRow(const QString& path, const QString& table, const QVariantMap& values)
{
    zam::db::Connection c(path, QStringLiteral("test"));
    QStringList names;
    QVariantList bound;
    {
        zam::db::Statement info(
            c, QStringLiteral("SELECT name, type FROM pragma_table_info('%1') ORDER BY cid").arg(table));
        info.exec();
        while (info.next()) {
            const QString name = info.value(0).toString();
            const QString type = info.value(1).toString().toUpper();
            QVariant v = QVariant(qlonglong(0));
            if (type.startsWith(QLatin1String("REAL")))
                v = QVariant(0.0);
            else if (type.startsWith(QLatin1String("TEXT")))
                v = QVariant(QStringLiteral(""));
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                if (it.key().compare(name, Qt::CaseInsensitive) == 0) v = it.value();
            names << name;
            bound << v;
        }
    }
    QStringList marks;
    for (int i = 0; i < names.size(); ++i) marks << QStringLiteral("?");
    zam::db::Statement q(c, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    for (int i = 0; i < bound.size(); ++i) q.bind(i, bound[i]);
    q.exec();
}

inline qint64 count(const QString& path, const QString& table)
{
    zam::db::Connection c(path, QStringLiteral("test"));
    zam::db::Statement q(c, QStringLiteral("SELECT count(*) FROM ") + table);
    return zam::db::readInt64(q.scalar(), "count");
}

// Overwrites the first page of a table with bytes that mean nothing, as a failing disk or another
// program's write into the middle of the file would; the header and every other page stay.
inline void overwriteFirstPageOf(const QString& path, const QString& table)
{
    const qint64 pageSize = rows(path, QStringLiteral("PRAGMA page_size")).value(0).toLongLong();
    const qint64 root =
        rows(path, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"), {table}).value(0).toLongLong();
    QFile file(path);
    if (pageSize <= 0 || root <= 1 || !file.open(QIODevice::ReadWrite) || !file.seek((root - 1) * pageSize) ||
        file.write(QByteArray(pageSize, '\x5a')) != pageSize)
        throw zam::ZamError(-1, QStringLiteral("overwriteFirstPageOf"), QStringLiteral("could not damage ") + path);
}

// The whole content of a file, table by table, in row order: the network and what the file stores
// beside it, but for the file's own marks that every save draws anew or carries from the model (the
// network's identity and the time of the last save), which the tests of those marks read themselves.
inline QStringList dump(const QString& path)
{
    QStringList out;
    for (const QString& t : allTables()) {
        out << QStringLiteral("== ") + t;
        const QString marks = t == QLatin1String("SystemValues") ? QStringLiteral(" WHERE ItemKey NOT IN ('%1', '%2')")
                                                                       .arg(QLatin1String(zam::db::kNetworkIdentityKey),
                                                                            QLatin1String(zam::db::kLastSavedKey))
                                                                 : QString();
        out << rows(path, QStringLiteral("SELECT * FROM ") + t + marks + QStringLiteral(" ORDER BY rowid"));
    }
    return out;
}

// The error a call raises (number 0 when none).
inline zam::ZamError errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const zam::ZamError& e) {
        return e;
    }
    return zam::ZamError(0, QString(), QString());
}

} // namespace zamtest
