#pragma once

#include "DbSqliteApi.h"
#include "zamcore/LibraryErrors.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <map>
#include <memory>

namespace zam::db {

// One connection to the database file, alive for one operation. Every operation of the library
// opens its own, under a name no other connection uses, and closes and removes it before it
// returns, so no connection outlives a call. Queries made on it must be gone before it is.
class Statement;

class Connection {
public:
    enum class Mode {
        Existing,  // the file must exist and be a database; it is never created
        CreateNew, // the file must not exist; an empty database is made there
    };

    // Opens the file at path. Refuses (error errDatabase, with `source`) a missing file, a folder, an
    // empty file and a file that is not a database: the driver would otherwise make a new empty
    // database in its place.
    Connection(const QString& path, const QString& source, Mode mode = Mode::Existing);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    QSqlDatabase& database() { return m_db; }
    const QString& path() const { return m_path; }
    // The procedure errors of this connection are raised under.
    const QString& source() const { return m_source; }

    // Runs a statement of the library's own (no values in it); raises errDatabase on failure.
    void exec(const QString& sql);
    // Runs a caller's statement and tells whether it ran; the database's text goes to *error.
    bool tryExec(const QString& sql, QString* error = nullptr);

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
    // again. Binding ends a run whose rows are still being read. A null QVariant or null QString binds Null; 16-bit integers and single-precision
    // numbers reach the database as numbers.
    Statement& bind(int pos, int value)
    {
        if (!m_stmt) return bindQt(pos, QVariant(value));
        if (!m_done) reset();
        if (const int rc = m_api->bind_int(m_stmt, pos + 1, value)) check(rc);
        return *this;
    }
    Statement& bind(int pos, long long value)
    {
        if (!m_stmt) return bindQt(pos, QVariant(static_cast<qlonglong>(value)));
        if (!m_done) reset();
        if (const int rc = m_api->bind_int64(m_stmt, pos + 1, value)) check(rc);
        return *this;
    }
    Statement& bind(int pos, long value) { return bind(pos, static_cast<long long>(value)); }
    Statement& bind(int pos, double value)
    {
        if (!m_stmt) return bindQt(pos, QVariant(value));
        if (!m_done) reset();
        if (const int rc = m_api->bind_double(m_stmt, pos + 1, value)) check(rc);
        return *this;
    }
    Statement& bind(int pos, const QString& value);
    Statement& bind(int pos, const QVariant& value);
    Statement& bindNull(int pos);

    // Runs the statement; a query's rows are then read with next() and value().
    void exec();
    bool next();
    // A column of the current row: a qlonglong, a double, a QString, a QByteArray, or a null value.
    QVariant value(int column) const;
    int columnCount() const;
    // Ends the current run (releases what a half-read query holds).
    void reset();
    // Runs it and answers the first column of the first row (an invalid value when there is no row).
    QVariant scalar();

    // Whether this statement runs on the database library's own entry points.
    bool isNative() const { return m_stmt != nullptr; }
    // On that path, the kind of a column's value in the current row (sqlite::INTEGER, FLOAT, TEXT,
    // BLOB, NULL_), and the value itself without a QVariant in between; -1 on Qt's layer.
    int nativeType(int column) const { return m_stmt ? m_api->column_type(m_stmt, column) : -1; }
    qint64 nativeInteger(int column) const { return m_api->column_int64(m_stmt, column); }
    double nativeDouble(int column) const { return m_api->column_double(m_stmt, column); }
    QString nativeText(int column) const
    {
        const auto* text = reinterpret_cast<const char*>(m_api->column_text(m_stmt, column));
        return QString::fromUtf8(text, m_api->column_bytes(m_stmt, column));
    }

private:
    [[noreturn]] void check(int rc);
    Statement& bindQt(int pos, const QVariant& value);

    Connection& m_connection;
    QString m_sql;
    const sqlite::Api* m_api = nullptr;
    sqlite::sqlite3_stmt* m_stmt = nullptr;
    bool m_rowPending = false; // exec() has stepped onto the first row
    bool m_done = true;        // no row is left to read
    std::unique_ptr<QSqlQuery> m_query;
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

} // namespace zam::db
