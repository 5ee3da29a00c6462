#pragma once

#include "DbSqliteApi.h"
#include "zamcore/DbFileCheck.h"
#include "zamcore/LibraryErrors.h"

#include <QByteArrayView>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <map>
#include <memory>
#include <vector>

namespace zam::db {

// Settings of every connection:
// - journal_mode DELETE: the rollback journal, so that after every commit the file alone holds the
//   whole committed state (the program copies that one file for its backups and its template);
//   a write-ahead log would leave committed data in a side file until the next checkpoint.
// - synchronous FULL: a commit returns only when the journal and the file are on the disk, so a
//   save that reported success survives a power cut, and one cut short is rolled back next time.
// - cache_size: up to 32 MB of pages in memory (the default is 2 MB), so that a save of a large
//   network seldom spills dirty pages (and syncs the journal) half-way through its transaction;
//   a larger cache gains nothing measurable and costs the memory.
// - temp_store MEMORY: sorts and temporary indexes never touch the disk.
inline constexpr const char* kConnectionSettings[] = {
    "PRAGMA journal_mode = DELETE",
    "PRAGMA synchronous = FULL",
    "PRAGMA cache_size = -32768",
    "PRAGMA temp_store = MEMORY",
};

// What a connection allows the file's own schema (sqlite3_db_config): nothing a file brings may run
// against the user's data or be taken for the program's own tables. Defensive: the schema cannot be
// written around the library's checks (writable_schema, page writes); not trusted: functions and
// virtual tables named in the schema run only where harmless; triggers and views of the file are not
// used at all (the program makes neither).
struct FileCodeGuard {
    int option;
    int value;
};
inline constexpr FileCodeGuard kFileCodeGuards[] = {
    {SQLITE_DBCONFIG_DEFENSIVE, 1},
    {SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0},
    {SQLITE_DBCONFIG_ENABLE_TRIGGER, 0},
    {SQLITE_DBCONFIG_ENABLE_VIEW, 0},
};

// One connection to the database file, alive for one operation. Every operation of the library
// opens its own, under a name no other connection uses, and closes and removes it before it
// returns, so no connection outlives a call. Queries made on it must be gone before it is.
class Statement;

// The kinds of schema objects (zamcore/DbFileCheck.h) an open connection's file holds that this
// program never makes: those kinds an open connection's file holds, each once; none when its schema cannot be read.
std::vector<SchemaKind> foreignSchemaKinds(QSqlDatabase& db);

class Connection {
public:
    enum class Mode {
        Existing,  // the file must exist and be a database; it is never created
        CreateNew, // the file must not exist; an empty database is made there
        EmptyFile, // the file must be an empty file (one its caller made); a database is made in it
        Inspect,   // as Existing, but a schema holding what this program never makes is not refused: for
                   // a look at what the file holds (foreignSchemaKinds), never for reading its data
    };

    // Opens the file at path. Refuses (error errDatabase, with `source`) a missing file, a folder or
    // anything else that is no file (saying what it is), an empty file and a file that is not a
    // database: the driver would otherwise make a new empty database in its place. A file another
    // program holds past the wait for it is errFileInUse, here and in every statement run on it.
    // Nothing a file brings runs on a connection (kFileCodeGuards), and a file whose schema holds
    // triggers, views or virtual tables, which this program never makes, is refused too (errDatabase),
    // but for Mode::Inspect. vfs, where given, names the database library's file system the file is
    // opened through.
    Connection(const QString& path, const QString& source, Mode mode = Mode::Existing, const QString& vfs = {});
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    QSqlDatabase& database() { return m_db; }
    const QString& path() const { return m_path; }
    // The procedure errors of this connection are raised under.
    const QString& source() const { return m_source; }

    // Runs a statement of the library's own (no values in it); raises errDatabase on failure.
    void exec(const QString& sql);
    // Runs a caller's statement and tells whether it ran; the database's text goes to *error, and
    // whether another connection's lock stopped it to *busy, whether the disk was full to *full.
    bool tryExec(const QString& sql, QString* error = nullptr, bool* busy = nullptr, bool* full = nullptr);

    // A statement prepared once per connection and kept until the connection ends: for statements
    // run once per row of a large table.
    Statement& cached(const QString& sql);

    // Raises errDatabase with the database's text of the failure and what was being done.
    [[noreturn]] void raiseError(const QSqlError& error, const QString& what) const;

private:
    QString m_path;
    QString m_source;
    QString m_name;
    QSqlDatabase m_db;
    std::map<QString, std::unique_ptr<Statement>> m_cache;
};

// How a statement runs: on the database library's own entry points (NativeStatement) or on a
// forward-only QSqlQuery (QtStatement). Both give the same values; Statement picks one when it is
// prepared and forwards to it.
class StatementPath {
public:
    virtual ~StatementPath() = default;
    // Placeholders are 0-based; a null text binds Null.
    virtual void bindInt(int pos, int value) = 0;
    virtual void bindInt64(int pos, long long value) = 0;
    virtual void bindDouble(int pos, double value) = 0;
    virtual void bindText(int pos, const QString& value) = 0;
    virtual void bindBlob(int pos, const QByteArray& value) = 0;
    virtual void bindNull(int pos) = 0;
    virtual void exec() = 0;
    virtual bool next() = 0;
    virtual QVariant value(int column) const = 0;
    virtual int columnCount() const = 0;
    virtual void reset() = 0;
    virtual bool isNative() const = 0;
    // The kind of a column's value in the current row (sqlite::INTEGER, FLOAT, TEXT, BLOB, NULL_)
    // and the value itself without a QVariant in between; -1 where the path cannot tell.
    virtual int columnType(int) const { return -1; }
    virtual qint64 columnInteger(int column) const { return value(column).toLongLong(); }
    virtual double columnDouble(int column) const { return value(column).toDouble(); }
    virtual QString columnText(int column) const { return value(column).toString(); }
    // A text column's stored bytes (UTF-8), valid until the statement moves on; empty where the
    // path cannot give them.
    virtual QByteArrayView columnUtf8(int) const { return {}; }
    // The database library's own statement behind this path, or null.
    virtual sqlite::sqlite3_stmt* nativeHandle() const { return nullptr; }
};

// A forward-only prepared statement whose values are all bound parameters. Raises errDatabase when
// the text does not prepare (a missing table or column) or when a run or a step fails. It runs on
// the database library's own entry points when they can be reached (see DbSqliteApi.h), else on a
// forward-only QSqlQuery; both give the same values.
class Statement {
public:
    Statement(Connection& connection, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds the value of the 0-based placeholder `pos`; it stays bound for later runs until bound
    // again. Binding ends a run whose rows are still being read. A null QVariant or null QString
    // binds Null; 16-bit integers and single-precision numbers reach the database as numbers.
    Statement& bind(int pos, int value)
    {
        m_path->bindInt(pos, value);
        return *this;
    }
    Statement& bind(int pos, long long value)
    {
        m_path->bindInt64(pos, value);
        return *this;
    }
    Statement& bind(int pos, long value) { return bind(pos, static_cast<long long>(value)); }
    Statement& bind(int pos, double value)
    {
        m_path->bindDouble(pos, value);
        return *this;
    }
    Statement& bind(int pos, const QString& value)
    {
        m_path->bindText(pos, value);
        return *this;
    }
    Statement& bind(int pos, const QVariant& value);
    Statement& bindNull(int pos)
    {
        m_path->bindNull(pos);
        return *this;
    }

    // Runs the statement; a query's rows are then read with next() and value().
    void exec() { m_path->exec(); }
    bool next() { return m_path->next(); }
    // A column of the current row: a qlonglong, a double, a QString, a QByteArray, or a null value.
    QVariant value(int column) const { return m_path->value(column); }
    int columnCount() const { return m_path->columnCount(); }
    // Ends the current run (releases what a half-read query holds).
    void reset() { m_path->reset(); }
    // Runs it and answers the first column of the first row (an invalid value when there is no row).
    QVariant scalar();

    // Whether this statement runs on the database library's own entry points.
    bool isNative() const { return m_path->isNative(); }
    // On that path, the kind of a column's value in the current row (sqlite::INTEGER, FLOAT, TEXT,
    // BLOB, NULL_), and the value itself without a QVariant in between; -1 on Qt's layer. Called
    // for every column of every row a large read takes, they reach the library's entry points
    // directly.
    int nativeType(int column) const { return m_api ? m_api->column_type(m_stmt, column) : m_path->columnType(column); }
    qint64 nativeInteger(int column) const
    {
        return m_api ? m_api->column_int64(m_stmt, column) : m_path->columnInteger(column);
    }
    double nativeDouble(int column) const
    {
        return m_api ? m_api->column_double(m_stmt, column) : m_path->columnDouble(column);
    }
    QString nativeText(int column) const { return m_path->columnText(column); }
    // On that path, a text column's stored UTF-8 bytes, valid until the next step or reset.
    QByteArrayView nativeUtf8(int column) const { return m_path->columnUtf8(column); }
    // On that path, its entry points and its statement; null on Qt's layer.
    const sqlite::Api* nativeApi() const { return m_api; }
    sqlite::sqlite3_stmt* nativeStatement() const { return m_stmt; }

private:
    std::unique_ptr<StatementPath> m_path;
    // On the library's own path, its entry points and statement; null on Qt's layer.
    const sqlite::Api* m_api = nullptr;
    sqlite::sqlite3_stmt* m_stmt = nullptr;
};

// A write transaction that is rolled back unless committed: a failure anywhere between begin and
// commit leaves the file as it was. Move-only, so it can be handed to a helper and back.
class Transaction {
public:
    // Begins at once with the write lock taken, so that a second writer fails here and not half-way.
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(Transaction&& other) noexcept;
    Transaction& operator=(Transaction&& other) noexcept;
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();
    bool active() const { return m_connection != nullptr; }

private:
    Connection* m_connection = nullptr;
};

// A read transaction: from its first read to its end every read sees one state of the file, and no
// writer can commit in between (the shared lock it holds keeps them waiting). Ended by its
// destructor, so it needs no commit; nothing is written under it.
class ReadTransaction {
public:
    explicit ReadTransaction(Connection& connection);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;

private:
    Connection& m_connection;
};

} // namespace zam::db
