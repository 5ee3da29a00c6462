/*
 * Reads and writes single values in a network's database file, opening a new connection for each
 * call. Initialize has to succeed first: it probes the SystemValues table and keeps the path the
 * other methods use. SetSystemValue and runBound write inside a transaction and commit through
 * OwnChange, so that the owning model's tie to the file follows the change. Some methods raise
 * errors again under their own name, while SQLAction and the setters built on runBound answer
 * false.
 */
#include "zamcore/SystemDbOps.h"

#include "DbConnection.h"
#include "DbValues.h"
#include "SaveStamp.h"
#include "zamplatform/ZamError.h"

namespace zam {

namespace {
const QString kGet = QStringLiteral("SystemDbOps.GetSystemValue");
const QString kSet = QStringLiteral("SystemDbOps.SetSystemValue");
const QString kInit = QStringLiteral("SystemDbOps.Initialize");
const QString kHasColumn = QStringLiteral("SystemDbOps.HasColumn");

// Only the source is replaced; number, description and detail pass through. Being noreturn, it
// lets methods that return a value end in a catch block without a return.
[[noreturn]] void reraise(const ZamError& e, const QString& source)
{
    throw ZamError(e.number(), source, e.description(), e.detail());
}
} // namespace

void SystemDbOps::requireInitialized(const QString& source) const
{
    if (!m_initialized) raiseRuntime(errObjectNotSet, source);
}

void SystemDbOps::Initialize(const QString& path)
{
    try {
        db::Connection c(path, kInit);
        // Both columns are named, so a file that lacks the table or either column fails here
        // instead of at a later call.
        db::Statement probe(c, QStringLiteral("SELECT ItemKey, ItemValue FROM SystemValues"));
        probe.exec();
    } catch (const ZamError& e) {
        reraise(e, kInit);
    }
    // Set only after the probe passed: a failed call leaves an earlier path and state in force.
    m_path = path;
    m_initialized = true;
}

QString SystemDbOps::GetSystemValue(const QString& strKey, const QString& strDefaultValue) const
{
    requireInitialized(kGet);
    // A null default becomes an empty, non-null string, so the fallback is never null.
    const QString fallback = strDefaultValue.isNull() ? QString(QLatin1String("")) : strDefaultValue;
    try {
        db::Connection c(m_path, kGet);
        // If a key is stored twice, the row with the lowest rowid answers, which keeps the result
        // the same from call to call.
        db::Statement q(c,
                        QStringLiteral("SELECT ItemValue FROM SystemValues WHERE ItemKey = ? ORDER BY rowid LIMIT 1"));
        q.bind(0, db::text(strKey)).exec();
        if (!q.next()) return fallback;
        const QVariant v = q.value(0);
        // A stored NULL counts as a missing key.
        if (v.isNull()) return fallback;
        return db::readText(v);
    } catch (const ZamError& e) {
        reraise(e, kGet);
    }
}

void SystemDbOps::SetSystemValue(const QString& strKey, const QString& strValue)
{
    requireInitialized(kSet);
    try {
        db::Connection c(m_path, kSet);
        db::Transaction tx(c);
        // Made after the transaction begins and before the first write, since it records the
        // file's state as the change finds it.
        db::OwnChange own(c, m_path, m_owner);
        db::Statement count(c, QStringLiteral("SELECT count(*) FROM SystemValues WHERE ItemKey = ?"));
        count.bind(0, db::text(strKey));
        // The number of rows picks the path: 1 is updated in place, 0 is inserted, and 2 or more
        // are deleted and then inserted once.
        const qint64 rows = db::readInt64(count.scalar(), "SystemValues.ItemKey");
        if (rows == 1) {
            db::Statement update(
                c, QStringLiteral("UPDATE SystemValues SET ItemKey = ?, ItemValue = ? WHERE ItemKey = ?"));
            update.bind(0, db::text(strKey)).bind(1, db::text(strValue)).bind(2, db::text(strKey)).exec();
        } else {
            // A key stored twice is made whole again: every row of it goes and one is written.
            if (rows > 1) {
                db::Statement remove(c, QStringLiteral("DELETE FROM SystemValues WHERE ItemKey = ?"));
                remove.bind(0, db::text(strKey)).exec();
            }
            db::Statement insert(c, QStringLiteral("INSERT INTO SystemValues (ItemKey, ItemValue) VALUES (?, ?)"));
            insert.bind(0, db::text(strKey)).bind(1, db::text(strValue)).exec();
        }
        own.commit(tx);
    } catch (const ZamError& e) {
        reraise(e, kSet);
    }
}

bool SystemDbOps::SQLAction(const QString& sSQL)
{
    // Answers false where the reading methods would raise; a failed connection does the same
    // below.
    if (!m_initialized) return false;
    try {
        db::Connection c(m_path, QStringLiteral("SQLAction"));
        return c.tryExec(sSQL);
    } catch (const ZamError&) {
        return false;
    }
}

bool SystemDbOps::HasColumn(const QString& table, const QString& column) const
{
    requireInitialized(kHasColumn);
    try {
        db::Connection c(m_path, kHasColumn);
        db::Statement q(c, QStringLiteral("SELECT count(*) FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"));
        q.bind(0, db::text(table)).bind(1, db::text(column));
        return db::readInt64(q.scalar(), "pragma_table_info") > 0;
    } catch (const ZamError& e) {
        reraise(e, kHasColumn);
    }
}

// Binds the values to the question marks in list order and commits as one own change. True means
// the statement ran and was committed, not that a row matched: an unknown ControllerID also gives
// true.
bool SystemDbOps::runBound(const QString& sql, std::initializer_list<QVariant> values)
{
    if (!m_initialized) return false;
    try {
        db::Connection c(m_path, QStringLiteral("SQLAction"));
        db::Transaction tx(c);
        db::OwnChange own(c, m_path, m_owner);
        {
            // The inner block ends the statement before the commit, so that it is no longer in use
            // by then.
            db::Statement q(c, sql);
            int i = 0;
            for (const QVariant& v : values) q.bind(i++, v);
            q.exec();
        }
        own.commit(tx);
        return true;
    } catch (const ZamError&) {
        return false;
    }
}

bool SystemDbOps::SetControllerUpdateDate(qint32 controllerID, qint32 locationID, DateTime updateDate)
{
    return runBound(QStringLiteral("UPDATE Controllers SET UpdateDate = ? WHERE ControllerID = ? AND LocationID = ?"),
                    {db::date(updateDate), controllerID, locationID});
}

bool SystemDbOps::SetControllerUpdateTime(qint32 controllerID, qint32 locationID, DateTime updateTime)
{
    return runBound(QStringLiteral("UPDATE Controllers SET UpdateTime = ? WHERE ControllerID = ? AND LocationID = ?"),
                    {db::date(updateTime), controllerID, locationID});
}

bool SystemDbOps::SetLastSyncDate(DateTime lastSyncDate)
{
    // There is no WHERE clause, so every row of Systems gets the date.
    return runBound(QStringLiteral("UPDATE Systems SET LastSyncDate = ?"), {db::date(lastSyncDate)});
}

bool SystemDbOps::SetLastSyncTime(DateTime lastSyncTime)
{
    return runBound(QStringLiteral("UPDATE Systems SET LastSyncTime = ?"), {db::date(lastSyncTime)});
}

} // namespace zam
