#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <map>
#include <memory>

namespace zam::db {

// The number every failure of the database layer is raised with (the generic failure code
// 0x80004005); the description carries the database's own text of what failed.
constexpr int errDatabase = -2147467259;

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
// the text does not prepare (a missing table or column) or when a run fails.
class Statement {
public:
    Statement(Connection& connection, const QString& sql);
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds the value of the 0-based placeholder `pos`. 16-bit integers and single-precision
    // numbers are widened first, so that they reach the database as numbers and not as text.
    Statement& bind(int pos, const QVariant& value)
    {
        switch (value.typeId()) {
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            m_query.bindValue(pos, QVariant(value.toInt()));
            break;
        case QMetaType::Float:
            m_query.bindValue(pos, QVariant(static_cast<double>(value.toFloat())));
            break;
        default:
            m_query.bindValue(pos, value);
        }
        return *this;
    }
    void exec();
    bool next() { return m_query.next(); }
    QVariant value(int column) const { return m_query.value(column); }
    QSqlQuery& query() { return m_query; }
    // Runs it and answers the first column of the first row (an invalid value when there is no row).
    QVariant scalar();

private:
    Connection& m_connection;
    QSqlQuery m_query;
    QString m_sql;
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
