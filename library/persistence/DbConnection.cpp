#include "zamcore/DbConnection.h"

#include "zamplatform/ZamError.h"

#include <QFileInfo>
#include <atomic>

namespace zam::db {

namespace {

QString nextConnectionName()
{
    static std::atomic<quint64> counter{0};
    return QStringLiteral("zamcore-db-%1").arg(++counter);
}

QString errorText(const QSqlError& error)
{
    QString text = error.databaseText();
    if (text.isEmpty()) text = error.driverText();
    else if (!error.driverText().isEmpty() && error.driverText() != text) text += QStringLiteral(" (") + error.driverText() + QLatin1Char(')');
    return text;
}

// Settings of every connection:
// - journal_mode DELETE: the rollback journal, so that after every commit the file alone holds the
//   whole committed state (the program copies that one file for its backups and its template);
//   a write-ahead log would leave committed data in a side file until the next checkpoint.
// - synchronous FULL: a commit returns only when the journal and the file are on the disk, so a
//   save that reported success survives a power cut, and one cut short is rolled back next time.
// - cache_size: up to 256 MB of pages in memory, so that a save of a large network does not spill
//   dirty pages (and sync the journal) half-way through its transaction. Pages are taken only as
//   they are used.
// - temp_store MEMORY: sorts and temporary indexes never touch the disk.
const char* const kSettings[] = {
    "PRAGMA journal_mode = DELETE",
    "PRAGMA synchronous = FULL",
    "PRAGMA cache_size = -262144",
    "PRAGMA temp_store = MEMORY",
};

} // namespace

Connection::Connection(const QString& path, const QString& source, Mode mode)
    : m_path(path), m_source(source), m_name(nextConnectionName())
{
    const QFileInfo info(path);
    if (mode == Mode::Existing) {
        if (path.isEmpty() || !info.exists() || !info.isFile())
            raise(errDatabase, source, QStringLiteral("Could not find file '%1'.").arg(path));
        if (info.size() == 0)
            raise(errDatabase, source, QStringLiteral("The file '%1' is not a database.").arg(path));
    } else if (info.exists()) {
        raise(errDatabase, source, QStringLiteral("The file '%1' already exists.").arg(path));
    }

    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    if (!m_db.isValid()) {
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        raise(errDatabase, source, QStringLiteral("The database driver is not available."));
    }
    m_db.setDatabaseName(path);
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!m_db.open()) {
        const QString text = errorText(m_db.lastError());
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        raise(errDatabase, source, QStringLiteral("Could not open '%1': %2").arg(path, text));
    }

    // The driver opens any file; the first read of the schema is what tells a database from
    // anything else.
    bool ok = false;
    {
        QSqlQuery probe(m_db);
        ok = probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) && probe.next();
    }
    if (ok) {
        for (const char* setting : kSettings) {
            QSqlQuery q(m_db);
            if (!q.exec(QString::fromLatin1(setting))) {
                ok = false;
                break;
            }
        }
    }
    if (!ok) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        raise(errDatabase, source, QStringLiteral("The file '%1' is not a database.").arg(path));
    }
}

Connection::~Connection()
{
    m_cache.clear();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

void Connection::exec(const QString& sql)
{
    QSqlQuery q(m_db);
    if (!q.exec(sql)) raiseError(q.lastError(), sql);
}

bool Connection::tryExec(const QString& sql, QString* error)
{
    QSqlQuery q(m_db);
    if (q.exec(sql)) return true;
    if (error) *error = errorText(q.lastError());
    return false;
}

Statement& Connection::cached(const QString& sql)
{
    auto it = m_cache.find(sql);
    if (it == m_cache.end()) it = m_cache.emplace(sql, std::make_unique<Statement>(*this, sql)).first;
    return *it->second;
}

void Connection::raiseError(const QSqlError& error, const QString& what) const
{
    QString text = errorText(error);
    if (text.isEmpty()) text = QStringLiteral("Database error");
    raise(errDatabase, m_source, text + QStringLiteral(" [") + what.simplified() + QLatin1Char(']'));
}

Statement::Statement(Connection& connection, const QString& sql)
    : m_connection(connection), m_query(connection.database()), m_sql(sql)
{
    m_query.setForwardOnly(true);
    if (!m_query.prepare(sql)) m_connection.raiseError(m_query.lastError(), sql);
}

void Statement::exec()
{
    if (!m_query.exec()) m_connection.raiseError(m_query.lastError(), m_sql);
}

QVariant Statement::scalar()
{
    exec();
    QVariant v;
    if (m_query.next()) v = m_query.value(0);
    m_query.finish();
    return v;
}

Transaction::Transaction(Connection& connection)
{
    connection.exec(QStringLiteral("BEGIN IMMEDIATE"));
    m_connection = &connection;
}

Transaction::~Transaction()
{
    if (m_connection) m_connection->tryExec(QStringLiteral("ROLLBACK"));
}

Transaction::Transaction(Transaction&& other) noexcept : m_connection(other.m_connection)
{
    other.m_connection = nullptr;
}

Transaction& Transaction::operator=(Transaction&& other) noexcept
{
    if (this != &other) {
        if (m_connection) m_connection->tryExec(QStringLiteral("ROLLBACK"));
        m_connection = other.m_connection;
        other.m_connection = nullptr;
    }
    return *this;
}

void Transaction::commit()
{
    if (!m_connection) raise(errDatabase, QString(), QStringLiteral("No transaction is active."));
    Connection* c = m_connection;
    QString error;
    if (!c->tryExec(QStringLiteral("COMMIT"), &error)) {
        // A commit that fails leaves the transaction open; end it here so that nothing is kept.
        c->tryExec(QStringLiteral("ROLLBACK"));
        m_connection = nullptr;
        raise(errDatabase, c->source(), error + QStringLiteral(" [COMMIT]"));
    }
    m_connection = nullptr;
}

void Transaction::rollback()
{
    if (!m_connection) return;
    m_connection->tryExec(QStringLiteral("ROLLBACK"));
    m_connection = nullptr;
}

} // namespace zam::db
