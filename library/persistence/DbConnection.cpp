/*
 * Opens one database file, sets the connection up, and runs statements and transactions on it,
 * raising errors that tell a lock and a full disk from other failures. Connection checks the path
 * by mode, opens it through Qt's SQLite driver, then reads the schema and applies settings and
 * guards before it counts as open. A Statement settles on one of two paths when it is prepared,
 * SQLite's own functions on the connection's handle or a QSqlQuery, and forwards binds, runs and
 * reads to it. Statements and transactions refer back to their Connection, so they must end before
 * it does.
 */
#include "DbConnection.h"

#include "zamplatform/ZamError.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlRecord>
#include <QUrl>
#include <algorithm>
#include <atomic>

#include <sys/stat.h>

namespace zam::db {

namespace {

Q_LOGGING_CATEGORY(lcConnection, "zamo.db.connection")

QString nextConnectionName()
{
    // Atomic, so that connections made on several threads at once still get different names; Qt
    // would replace an existing connection if a name came up twice. The first name ends in 1,
    // since the counter is raised before it is read.
    static std::atomic<quint64> counter{0};
    return QStringLiteral("zamcore-db-%1").arg(++counter);
}

// Whether a failure is the lock of another connection or program that outlasted the wait for it.
bool isBusy(int code)
{
    // SQLite's extended codes keep the primary code in the low byte: 517 (a busy snapshot) is
    // 0x205, and 0x205 & 0xff gives 5, plain busy.
    const int primary = code & 0xff;
    return primary == sqlite::BUSY || primary == sqlite::LOCKED;
}
bool isBusy(const QSqlError& error)
{
    // Qt hands the native code over as text. An error without one does not convert, ok stays
    // false, and the failure counts as no lock.
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok && isBusy(code);
}

// Whether a failure is the disk under the file running out of room.
bool isFull(int code)
{
    // The low byte alone is compared here too, so an extended code of the same family still counts
    // as a full disk.
    return (code & 0xff) == sqlite::FULL;
}
bool isFull(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok && isFull(code);
}

// What failed on an open database: the disk's room, or the database's own failure.
ZamErrorDetail workDetail(const QString& path, bool full)
{
    return ZamErrorDetail::databaseWork(path, full ? ZamErrorDetail::Failure::DiskFull
                                                   : ZamErrorDetail::Failure::Unspecified);
}

[[noreturn]] void raiseInUse(const QString& source, const QString& path, const QString& text)
{
    raise(errFileInUse, source,
          QStringLiteral("The database file '%1' is in use by another program (%2).").arg(path, text),
          ZamErrorDetail::databaseFile(path, ZamErrorDetail::Failure::InUse));
}

// What is at a path that is no file, in a few words ("a folder"); empty for a file.
QString kindOfNonFile(const QString& path)
{
    // stat follows symbolic links, so a link is judged by its target. A path that cannot be
    // examined answers empty, just as a regular file does.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    if (S_ISDIR(st.st_mode)) return QStringLiteral("a folder");
    if (S_ISFIFO(st.st_mode)) return QStringLiteral("a named pipe");
    if (S_ISSOCK(st.st_mode)) return QStringLiteral("a socket");
    // What remains after the tests above is chiefly character and block devices.
    return QStringLiteral("a device");
}

// Said once per process: a file's triggers and views could then run on its connections, and only
// the refusal of a schema holding them keeps them away.
void logUnguarded()
{
    static std::atomic<bool> logged{false};
    // exchange answers the former value, so of several threads arriving together just one sees
    // false and writes the line.
    if (!logged.exchange(true))
        qCWarning(lcConnection, "the SQLite library's connection settings cannot be reached: a database file's "
                                "triggers and views are refused, not switched off");
}

QString errorText(const QSqlError& error)
{
    // The database's text leads and the driver's follows in parentheses, giving for example
    // "database is locked (Unable to fetch row)". Where one is empty or both are equal, a single
    // text is returned.
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.driverText();
    else if (!error.driverText().isEmpty() && error.driverText() != text)
        text += QStringLiteral(" (") + error.driverText() + QLatin1Char(')');
    return text;
}

} // namespace

namespace {

// Refuses, before a connection is made, what is at path when the mode does not take it.
void refuseByMode(const QString& path, const QString& source, Connection::Mode mode)
{
    using Mode = Connection::Mode;
    using Failure = ZamErrorDetail::Failure;
    // exists, isFile and size look through a symbolic link to its target; isSymLink alone speaks
    // of the link itself.
    const QFileInfo info(path);
    const auto refuse = [&](const QString& text, Failure failure) {
        // raise does not return, so each check below may count on the earlier ones having passed.
        raise(errDatabase, source, text, ZamErrorDetail::databaseFile(path, failure));
    };
    // The checks run from missing to no file to empty, so that the error names the first true
    // reason; a folder must not be reported by its size.
    if (mode == Mode::Existing || mode == Mode::Inspect) {
        if (path.isEmpty() || !info.exists())
            refuse(QStringLiteral("Could not find file '%1'.").arg(path), Failure::Missing);
        if (!info.isFile())
            refuse(QStringLiteral("'%1' is %2, not a database file.").arg(path, kindOfNonFile(path)),
                   Failure::NotAFile);
        // SQLite takes a file of 0 bytes for a valid empty database, so the schema read after
        // opening would not catch this one.
        if (info.size() == 0)
            refuse(QStringLiteral("The file '%1' is not a database.").arg(path), Failure::NotADatabase);
    } else if (mode == Mode::EmptyFile) {
        // The link is asked about separately, because a link to an empty file would pass the other
        // two tests.
        if (!info.isFile() || info.isSymLink() || info.size() != 0)
            refuse(QStringLiteral("The file '%1' is no empty file.").arg(path), Failure::NotEmpty);
    } else if (info.exists()) {
        // Mode::CreateNew: whatever exists at the path is refused, a folder as much as a file.
        refuse(QStringLiteral("The file '%1' already exists.").arg(path), Failure::AlreadyExists);
    }
}

// The first failure of the statements that tell a database from anything else (the first read of
// the schema) and set the connection up; none when all ran.
QSqlError firstFailure(QSqlDatabase& db)
{
    QSqlQuery probe(db);
    // SQLite does not read the file's header until a statement needs it, which makes this the
    // first real look at the content. count(*) yields a row even for an empty schema, so a missing
    // row is a failure as well.
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !probe.next()) return probe.lastError();
    // The settings run in the order of the array, and the first that fails ends the setup with its
    // error.
    for (const char* setting : kConnectionSettings) {
        QSqlQuery q(db);
        if (!q.exec(QString::fromLatin1(setting))) return q.lastError();
    }
    return {};
}

// Sets kFileCodeGuards on the open connection; false where the library's settings cannot be
// reached (the refusal of a schema holding what the program never makes then stands alone).
bool guardAgainstFileCode(const QSqlDatabase& db)
{
    const sqlite::DbConfig config = sqlite::dbConfig(db);
    sqlite::sqlite3* handle = sqlite::handle(db);
    if (!config || !handle) return false;
    bool ok = true;
    // The call stands before "&& ok", so every guard is still attempted after one has failed. The
    // null pointer says that the resulting setting need not be written back.
    for (const FileCodeGuard& guard : kFileCodeGuards)
        ok = config(handle, guard.option, guard.value, static_cast<int*>(nullptr)) == sqlite::OK && ok;
    return ok;
}

} // namespace

std::vector<SchemaKind> foreignSchemaKinds(QSqlDatabase& db)
{
    // Virtual tables are the tables without pages of their own.
    QSqlQuery q(db);
    // Rows are read once from first to last, so Qt need not keep those already passed.
    q.setForwardOnly(true);
    std::vector<SchemaKind> kinds;
    // DISTINCT gives each type once however many objects there are. The rootpage test is tied to
    // tables because views and triggers have no root page either and would otherwise be matched by
    // it too.
    if (!q.exec(QStringLiteral("SELECT DISTINCT type FROM sqlite_master WHERE type IN ('trigger', 'view') "
                               "OR (type = 'table' AND rootpage = 0)")))
        return kinds;
    while (q.next()) {
        const QString type = q.value(0).toString();
        kinds.push_back(type == QLatin1String("trigger") ? SchemaKind::Trigger
                        : type == QLatin1String("view")  ? SchemaKind::View
                                                         : SchemaKind::VirtualTable);
    }
    // DISTINCT promises no order; sorting by the enumerators makes the answer the same for the
    // same kinds.
    std::sort(kinds.begin(), kinds.end());
    return kinds;
}

// A constructor that raises gets no destructor call, so each failure after addDatabase has to
// release the handle and remove the connection name itself before raising.
Connection::Connection(const QString& path, const QString& source, Mode mode, const QString& vfs)
    : m_path(path), m_source(source), m_name(nextConnectionName())
{
    // Comes before anything is registered with Qt, so a refusal here leaves nothing to undo.
    refuseByMode(path, source, mode);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    if (!m_db.isValid()) {
        // Qt expects no QSqlDatabase to refer to a connection when it is removed, so the member is
        // emptied first.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        raise(errDatabase, source, QStringLiteral("The database driver is not available."),
              ZamErrorDetail::databaseFile(path, ZamErrorDetail::Failure::NotOpened));
    }
    if (vfs.isEmpty()) {
        m_db.setDatabaseName(path);
        // A statement that meets another connection's lock retries for up to 5000 milliseconds
        // before it fails as busy.
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    } else {
        // Named in the database library's URI form, every character of the path but '/' escaped.
        m_db.setDatabaseName(QStringLiteral("file:") +
                             QString::fromLatin1(QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/")) +
                             QStringLiteral("?vfs=") + QString::fromLatin1(QUrl::toPercentEncoding(vfs)));
        // The options are set as one string, so the timeout is repeated. QSQLITE_OPEN_URI has the
        // name read as a URI; a path ending in "a b?.db" arrives as "a%20b%3F.db", so its question
        // mark does not start the parameters.
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_URI"));
    }
    if (!m_db.open()) {
        // The text is taken while m_db still refers to the failed connection; emptying the handle
        // would lose it.
        const QString text = errorText(m_db.lastError());
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        raise(errDatabase, source, QStringLiteral("Could not open '%1': %2").arg(path, text),
              ZamErrorDetail::databaseFile(path, ZamErrorDetail::Failure::NotOpened));
    }
    // The driver opens any file; the first read of the schema is what tells a database from
    // anything else, and a file another program holds from one that is no database.
    const QSqlError failure = firstFailure(m_db);
    // Guards and the schema check run only on a file that has proved to be a database.
    // Mode::Inspect skips the check but still gets the guards.
    const bool guarded = !failure.isValid() && guardAgainstFileCode(m_db);
    const bool foreign = !failure.isValid() && mode != Mode::Inspect && !foreignSchemaKinds(m_db).empty();
    if (!failure.isValid() && !foreign) {
        // Missing guards do not refuse the file by themselves: the connection stays open and the
        // log tells of it.
        if (!guarded) logUnguarded();
        return;
    }
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
    if (foreign)
        raise(errDatabase, source,
              QStringLiteral("The file '%1' holds triggers, views or virtual tables, which this program never "
                             "makes.")
                  .arg(path),
              ZamErrorDetail::databaseFile(path, ZamErrorDetail::Failure::ForeignObjects));
    // A lock held past the timeout also makes the first read fail, so it is ruled out before the
    // file is called no database.
    if (isBusy(failure)) raiseInUse(source, path, errorText(failure));
    raise(errDatabase, source, QStringLiteral("The file '%1' is not a database.").arg(path),
          ZamErrorDetail::databaseFile(path, ZamErrorDetail::Failure::NotADatabase));
}

Connection::~Connection()
{
    // Cached statements go first: they are prepared on this handle, and SQLite does not fully
    // close a connection that still has unfinalized statements. Left to the member's own
    // destruction they would outlive the close.
    m_cache.clear();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

void Connection::exec(const QString& sql)
{
    // The query is local, so its statement is released on return and holds no lock afterwards.
    QSqlQuery q(m_db);
    if (!q.exec(sql)) raiseError(q.lastError(), sql);
}

// The out parameters are written only on failure, so callers initialise them. Failure is told by
// the result instead of raised, which lets the transaction destructors use this.
bool Connection::tryExec(const QString& sql, QString* error, bool* busy, bool* full)
{
    QSqlQuery q(m_db);
    if (q.exec(sql)) return true;
    if (error) *error = errorText(q.lastError());
    if (busy) *busy = isBusy(q.lastError());
    if (full) *full = isFull(q.lastError());
    return false;
}

Statement& Connection::cached(const QString& sql)
{
    // The exact text is the key, so a difference in spacing prepares a second statement. The
    // returned reference stays valid as others are added, since the map holds pointers. Values
    // bound by an earlier user are still bound.
    auto it = m_cache.find(sql);
    if (it == m_cache.end()) it = m_cache.emplace(sql, std::make_unique<Statement>(*this, sql)).first;
    return *it->second;
}

void Connection::raiseError(const QSqlError& error, const QString& what) const
{
    // A lock is raised as errFileInUse and does not reach the general error below.
    if (isBusy(error)) raiseInUse(m_source, m_path, errorText(error));
    QString text = errorText(error);
    if (text.isEmpty()) text = QStringLiteral("Database error");
    raise(errDatabase, m_source, text + QStringLiteral(" [") + what.simplified() + QLatin1Char(']'),
          workDetail(m_path, isFull(error)));
}

namespace {

// The database library's own entry points. A statement is reset as soon as its run ends (values
// can only be bound to a reset one); one left half-read is reset when bound again or run again.
class NativeStatement final : public StatementPath {
public:
    // The statement is prepared on the handle that Qt's driver opened, so it shares the
    // connection's settings and transaction with statements run through QSqlQuery.
    NativeStatement(Connection& connection, const QString& sql, const sqlite::Api* api)
        : m_connection(connection), m_sql(sql), m_api(api)
    {
        const QByteArray text = sql.toUtf8();
        sqlite::sqlite3_stmt* stmt = nullptr;
        const int rc = m_api->prepare_v2(sqlite::handle(connection.database()), text.constData(),
                                         static_cast<int>(text.size()), &stmt, nullptr);
        if (rc != sqlite::OK) {
            // check raises, and the destructor does not run for an object whose constructor
            // raised, so a statement is finalized here.
            if (stmt) m_api->finalize(stmt);
            check(rc);
        }
        m_stmt = stmt;
    }
    ~NativeStatement() override { m_api->finalize(m_stmt); }

    // Here and in the other binds, SQLite counts placeholders from 1 and callers from 0: pos 0
    // becomes 1. Any code other than 0 is a failure.
    void bindInt(int pos, int value) override
    {
        ready();
        if (const int rc = m_api->bind_int(m_stmt, pos + 1, value)) check(rc);
    }
    void bindInt64(int pos, long long value) override
    {
        ready();
        if (const int rc = m_api->bind_int64(m_stmt, pos + 1, value)) check(rc);
    }
    void bindDouble(int pos, double value) override
    {
        ready();
        if (const int rc = m_api->bind_double(m_stmt, pos + 1, value)) check(rc);
    }
    // A null text binds Null, while an empty one that is not null is stored as an empty text.
    void bindText(int pos, const QString& value) override
    {
        if (value.isNull()) return bindNull(pos);
        ready();
        // A short text of ASCII characters alone (most texts a save writes) is handed over as the
        // UTF-8 the file stores, the same bytes the library would make of its UTF-16 at more cost.
        const qsizetype n = value.size();
        // The loop stops at the first character from 0x80 on. "abc" reaches i == n and is bound as
        // 3 bytes; "aé" stops at i = 1 and goes on to the UTF-16 call with 2 * 2 = 4 bytes.
        if (n <= kShortText) {
            char bytes[kShortText];
            const ushort* chars = value.utf16();
            qsizetype i = 0;
            for (; i < n && chars[i] < 0x80; ++i) bytes[i] = static_cast<char>(chars[i]);
            if (i == n) {
                // transient has the library copy the bytes during the call, which is needed
                // because the buffer ends with this block.
                if (const int rc = m_api->bind_text(m_stmt, pos + 1, bytes, static_cast<int>(n), sqlite::transient()))
                    check(rc);
                return;
            }
        }
        if (const int rc = m_api->bind_text16(m_stmt, pos + 1, value.utf16(), static_cast<int>(value.size() * 2),
                                              sqlite::transient()))
            check(rc);
    }
    void bindBlob(int pos, const QByteArray& value) override
    {
        ready();
        if (const int rc = m_api->bind_blob(m_stmt, pos + 1, value.constData(), static_cast<int>(value.size()),
                                            sqlite::transient()))
            check(rc);
    }
    void bindNull(int pos) override
    {
        ready();
        if (const int rc = m_api->bind_null(m_stmt, pos + 1)) check(rc);
    }

    // Takes the first step at once, so a write is carried out and its failure raised here without
    // a call to next(). When that step lands on a row, the row is kept for the first next().
    void exec() override
    {
        // Without this, stepping a half-read statement would go on with the old run instead of
        // starting anew.
        if (!m_done) m_api->reset(m_stmt);
        const int rc = m_api->step(m_stmt);
        if (rc == sqlite::ROW) {
            m_rowPending = true;
            m_done = false;
            return;
        }
        m_rowPending = false;
        m_done = true;
        // Reset and flags come before check, which does not return: after a failure the statement
        // can still be bound and run again.
        m_api->reset(m_stmt);
        if (rc != sqlite::DONE) check(rc);
    }
    bool next() override
    {
        // With two rows, exec() steps onto the first; next() hands it out without stepping, the
        // second next() steps to the second row, and the third finds the end, resets and answers
        // false.
        if (m_rowPending) {
            m_rowPending = false;
            return true;
        }
        // Stepping a finished statement would run it again from the start, so calls past the end
        // stop here.
        if (m_done) return false;
        const int rc = m_api->step(m_stmt);
        if (rc == sqlite::ROW) return true;
        m_done = true;
        m_api->reset(m_stmt);
        if (rc != sqlite::DONE) check(rc);
        return false;
    }
    QVariant value(int column) const override
    {
        // The stored value's own type decides, not the column's declared one, so rows of one
        // column may differ. Null falls to the default and gives an invalid QVariant.
        switch (m_api->column_type(m_stmt, column)) {
        case sqlite::INTEGER: return QVariant(static_cast<qlonglong>(m_api->column_int64(m_stmt, column)));
        case sqlite::FLOAT: return QVariant(m_api->column_double(m_stmt, column));
        case sqlite::TEXT: return QVariant(columnText(column));
        case sqlite::BLOB: {
            const auto* data = static_cast<const char*>(m_api->column_blob(m_stmt, column));
            return QVariant(QByteArray(data, m_api->column_bytes(m_stmt, column)));
        }
        default: return QVariant();
        }
    }
    int columnCount() const override { return m_api->column_count(m_stmt); }
    // Bound values survive. next() answers false until the next exec().
    void reset() override
    {
        m_api->reset(m_stmt);
        m_rowPending = false;
        m_done = true;
    }
    bool isNative() const override { return true; }
    sqlite::sqlite3_stmt* nativeHandle() const override { return m_stmt; }
    int columnType(int column) const override { return m_api->column_type(m_stmt, column); }
    qint64 columnInteger(int column) const override { return m_api->column_int64(m_stmt, column); }
    double columnDouble(int column) const override { return m_api->column_double(m_stmt, column); }
    QString columnText(int column) const override
    {
        // The text is fetched in a statement of its own because arguments are evaluated in no
        // fixed order: column_text may convert the value, and column_bytes must count the
        // converted bytes. Passing the length keeps zero characters inside a text.
        const auto* text = reinterpret_cast<const char*>(m_api->column_text(m_stmt, column));
        return QString::fromUtf8(text, m_api->column_bytes(m_stmt, column));
    }
    QByteArrayView columnUtf8(int column) const override
    {
        const auto* text = reinterpret_cast<const char*>(m_api->column_text(m_stmt, column));
        return QByteArrayView(text, m_api->column_bytes(m_stmt, column));
    }

private:
    // Counted in UTF-16 units. An ASCII unit becomes one byte, so a text of this length just fills
    // the buffer.
    static constexpr qsizetype kShortText = 256;

    // Binding ends a run whose rows are still being read.
    void ready()
    {
        // SQLite refuses to bind to a statement in mid-run. A new or finished one has m_done set
        // and costs no extra reset.
        if (!m_done) reset();
    }
    [[noreturn]] void check(int rc)
    {
        // The message belongs to the connection, not to this statement, so it is read before any
        // further call could replace it.
        const char* msg = m_api->errmsg(sqlite::handle(m_connection.database()));
        if (isBusy(rc))
            raiseInUse(m_connection.source(), m_connection.path(), QString::fromUtf8(msg && *msg ? msg : "locked"));
        raise(errDatabase, m_connection.source(),
              QString::fromUtf8(msg && *msg ? msg : "Database error") + QStringLiteral(" (%1) [").arg(rc) +
                  m_sql.simplified() + QLatin1Char(']'),
              workDetail(m_connection.path(), isFull(rc)));
    }

    Connection& m_connection;
    QString m_sql;
    const sqlite::Api* m_api;
    sqlite::sqlite3_stmt* m_stmt = nullptr;
    // A pending row implies that m_done is false. Both false means that the run is under way and
    // its first row has been handed out.
    bool m_rowPending = false; // exec() has stepped onto the first row
    bool m_done = true;        // no row is left to read
};

// Qt's layer alone: a forward-only prepared QSqlQuery.
class QtStatement final : public StatementPath {
public:
    QtStatement(Connection& connection, const QString& sql)
        : m_connection(connection), m_sql(sql), m_query(connection.database())
    {
        // Must be set before prepare to take effect.
        m_query.setForwardOnly(true);
        if (!m_query.prepare(sql)) m_connection.raiseError(m_query.lastError(), sql);
    }

    void bindInt(int pos, int value) override { m_query.bindValue(pos, QVariant(value)); }
    void bindInt64(int pos, long long value) override
    {
        m_query.bindValue(pos, QVariant(static_cast<qlonglong>(value)));
    }
    void bindDouble(int pos, double value) override { m_query.bindValue(pos, QVariant(value)); }
    void bindText(int pos, const QString& value) override { m_query.bindValue(pos, value); }
    void bindBlob(int pos, const QByteArray& value) override { m_query.bindValue(pos, value); }
    void bindNull(int pos) override { m_query.bindValue(pos, QVariant()); }

    void exec() override
    {
        if (!m_query.exec()) m_connection.raiseError(m_query.lastError(), m_sql);
    }
    bool next() override
    {
        if (m_query.next()) return true;
        // QSqlQuery answers false both at the end of the rows and on a failure; the error alone
        // tells them apart, so a read that broke off is not taken for a complete one.
        if (m_query.lastError().isValid()) m_connection.raiseError(m_query.lastError(), m_sql);
        return false;
    }
    QVariant value(int column) const override { return m_query.value(column); }
    int columnCount() const override { return m_query.record().count(); }
    // finish frees the result and its locks but keeps the query prepared and its values bound.
    void reset() override { m_query.finish(); }
    bool isNative() const override { return false; }

private:
    Connection& m_connection;
    QString m_sql;
    QSqlQuery m_query;
};

} // namespace

Statement::Statement(Connection& connection, const QString& sql)
{
    // The choice holds for the statement's life. m_api and m_stmt are set together or both stay
    // null, which the inline native getters rely on; m_stmt is only borrowed, as m_path finalizes
    // it.
    if (const sqlite::Api* api = sqlite::api(connection.database())) {
        m_path = std::make_unique<NativeStatement>(connection, sql, api);
        m_api = api;
        m_stmt = m_path->nativeHandle();
    } else {
        m_path = std::make_unique<QtStatement>(connection, sql);
    }
}

Statement::~Statement() = default;

Statement& Statement::bind(int pos, const QVariant& value)
{
    if (!value.isValid() || value.isNull()) return bindNull(pos);
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Int: return bind(pos, value.toInt());
    // An unsigned int takes the 64-bit path because values above 2147483647 do not fit an int:
    // 4294967295 stays what it is.
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return bind(pos, static_cast<long long>(value.toLongLong()));
    case QMetaType::Float:
    case QMetaType::Double: return bind(pos, value.toDouble());
    // Read in place to spare a copy; the typed overload then handles a null text.
    case QMetaType::QString: return bind(pos, *static_cast<const QString*>(value.constData()));
    case QMetaType::QByteArray: m_path->bindBlob(pos, value.toByteArray()); return *this;
    // Other types are stored as Qt's text for them. One that Qt cannot convert gives a null
    // QString and so binds Null.
    default: return bind(pos, value.toString());
    }
}

QVariant Statement::scalar()
{
    exec();
    QVariant v;
    // The value is taken before reset(), which gives up the row. Later rows are never read, and
    // the reset keeps a half-read query from holding its lock.
    if (next()) v = value(0);
    reset();
    return v;
}

Transaction::Transaction(Connection& connection)
{
    // If BEGIN fails, exec raises, no object comes to be and no ROLLBACK is sent.
    connection.exec(QStringLiteral("BEGIN IMMEDIATE"));
    m_connection = &connection;
}

Transaction::~Transaction()
{
    // May run while another error is being raised, so the rollback goes through tryExec and its
    // result is ignored.
    if (m_connection) m_connection->tryExec(QStringLiteral("ROLLBACK"));
}

Transaction::Transaction(Transaction&& other) noexcept : m_connection(other.m_connection)
{
    // Emptied so that just one of the two objects ends the transaction.
    other.m_connection = nullptr;
}

Transaction& Transaction::operator=(Transaction&& other) noexcept
{
    // Without this test, a move onto itself would roll back its own open transaction.
    if (this != &other) {
        if (m_connection) m_connection->tryExec(QStringLiteral("ROLLBACK"));
        m_connection = other.m_connection;
        other.m_connection = nullptr;
    }
    return *this;
}

void Transaction::commit()
{
    if (!m_connection)
        raise(errDatabase, QStringLiteral("Transaction.commit"), QStringLiteral("No transaction is active."));
    // Kept aside because m_connection is cleared before the errors below still need the source and
    // path.
    Connection* c = m_connection;
    QString error;
    bool busy = false;
    bool full = false;
    if (!c->tryExec(QStringLiteral("COMMIT"), &error, &busy, &full)) {
        // A commit that fails leaves the transaction open; end it here so that nothing is kept.
        c->tryExec(QStringLiteral("ROLLBACK"));
        // Cleared before raising, so the destructor does not send a second ROLLBACK. The error,
        // busy and full values were taken from the COMMIT and are untouched by the rollback.
        m_connection = nullptr;
        if (busy) raiseInUse(c->source(), c->path(), error);
        raise(errDatabase, c->source(), error + QStringLiteral(" [COMMIT]"), workDetail(c->path(), full));
    }
    m_connection = nullptr;
}

void Transaction::rollback()
{
    // Does nothing after a commit or an earlier rollback, so it may be called either way.
    if (!m_connection) return;
    m_connection->tryExec(QStringLiteral("ROLLBACK"));
    m_connection = nullptr;
}

ReadTransaction::ReadTransaction(Connection& connection) : m_connection(connection)
{
    // DEFERRED takes no lock yet: the state that is seen is fixed by the first read, not by this
    // line.
    connection.exec(QStringLiteral("BEGIN DEFERRED"));
}

ReadTransaction::~ReadTransaction()
{
    // Nothing was written, so ROLLBACK undoes nothing and only ends the read and its shared lock;
    // a failure is not raised from the destructor.
    m_connection.tryExec(QStringLiteral("ROLLBACK"));
}

} // namespace zam::db
