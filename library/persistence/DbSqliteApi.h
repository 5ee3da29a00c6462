#pragma once

#include <QByteArray>
#include <QSqlDatabase>

// The SQLite library's own entry points, reached through the connection Qt's driver opened
// (QSqlDriver::handle()). Statements run once per row of a large table (the save of a maximal
// network writes 2.8 million rows) go through them: Qt's binding of each value costs more than the
// database's own work. Connections, settings and transactions stay with Qt's driver, and every
// value is still a bound parameter.
//
// The functions are taken from the very library the driver's plugin uses (found from the plugin's
// own module), and are used only when no other definition of them comes first in the process and
// that library reports the same version and source as the one serving the driver's connection, so
// the handle and the functions always belong together. Where they cannot be reached or do not
// match (another driver build, another platform, a second copy of the library in the process),
// api() answers null and statements use Qt's layer alone.
namespace zam::db::sqlite {

struct sqlite3;
struct sqlite3_stmt;
using destructor = void (*)(void*);

// Result and type codes of the library's stable interface.
constexpr int OK = 0;
constexpr int ROW = 100;
constexpr int DONE = 101;
constexpr int INTEGER = 1;
constexpr int FLOAT = 2;
constexpr int TEXT = 3;
constexpr int BLOB = 4;
constexpr int NULL_ = 5;
// The destructor value that makes the library copy a bound text at once.
inline destructor transient() { return reinterpret_cast<destructor>(static_cast<intptr_t>(-1)); }

struct Api {
    int (*prepare_v2)(sqlite3*, const char*, int, sqlite3_stmt**, const char**);
    int (*finalize)(sqlite3_stmt*);
    int (*reset)(sqlite3_stmt*);
    int (*clear_bindings)(sqlite3_stmt*);
    int (*step)(sqlite3_stmt*);
    int (*bind_int)(sqlite3_stmt*, int, int);
    int (*bind_int64)(sqlite3_stmt*, int, long long);
    int (*bind_double)(sqlite3_stmt*, int, double);
    int (*bind_text)(sqlite3_stmt*, int, const char*, int, destructor);
    int (*bind_text16)(sqlite3_stmt*, int, const void*, int, destructor);
    int (*bind_blob)(sqlite3_stmt*, int, const void*, int, destructor);
    int (*bind_null)(sqlite3_stmt*, int);
    int (*column_count)(sqlite3_stmt*);
    int (*column_type)(sqlite3_stmt*, int);
    long long (*column_int64)(sqlite3_stmt*, int);
    double (*column_double)(sqlite3_stmt*, int);
    const unsigned char* (*column_text)(sqlite3_stmt*, int);
    const void* (*column_blob)(sqlite3_stmt*, int);
    int (*column_bytes)(sqlite3_stmt*, int);
    const char* (*errmsg)(sqlite3*);
};

// The entry points for an open connection of Qt's SQLite driver, or null.
const Api* api(const QSqlDatabase& db);
// The connection's own handle, or null.
sqlite3* handle(const QSqlDatabase& db);

// Whether entry points of a library that reports this version number (3.40.1 is 3040001) and
// source id may serve the connections of db's driver: the driver's own library, asked through the
// driver, must report the same.
bool matchesDriver(const QSqlDatabase& db, int versionNumber, const QByteArray& sourceId);

// For tests and measurements: whether statements go through the library's entry points (the
// default when they can be reached) or through Qt's layer alone.
void setNativeEnabled(bool enabled);
bool nativeEnabled();

} // namespace zam::db::sqlite
