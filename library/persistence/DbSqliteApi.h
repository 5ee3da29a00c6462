#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <sqlite3.h>

// The SQLite library's own entry points, reached through the connection Qt's driver opened
// (QSqlDriver::handle()). Statements run once per row of a large table (the save of a maximal
// network writes 2.8 million rows) go through them: Qt's binding of each value costs more than the
// database's own work. Connections, settings and transactions stay with Qt's driver, and every
// value is still a bound parameter.
//
// The prototypes are the library's own (<sqlite3.h>), but the functions are not linked: they are
// taken from the very library the driver's plugin uses (its module found through the driver's type
// information), and used only when no other definition of them comes first in the process and that
// library reports the same version and source as the one serving the driver's connection, so the
// handle and the functions always belong together. Where they cannot be reached or do not match
// (another driver build, another platform, a second copy of the library in the process), or when
// the environment sets ZAMO_SQLITE_NATIVE=0, api() answers null and statements use Qt's layer
// alone. Which path is in use, and why, is logged once (category zamo.db.sqlite).
namespace zam::db::sqlite {

using sqlite3 = ::sqlite3;
using sqlite3_stmt = ::sqlite3_stmt;
using sqlite3_value = ::sqlite3_value;
using destructor = sqlite3_destructor_type;

// Result and type codes of the library's stable interface.
constexpr int OK = SQLITE_OK;
constexpr int ROW = SQLITE_ROW;
constexpr int DONE = SQLITE_DONE;
// Another connection holds the file (a lock that outlasted the wait for it).
constexpr int BUSY = SQLITE_BUSY;
constexpr int LOCKED = SQLITE_LOCKED;
// The disk under the file has no room left.
constexpr int FULL = SQLITE_FULL;
constexpr int INTEGER = SQLITE_INTEGER;
constexpr int FLOAT = SQLITE_FLOAT;
constexpr int TEXT = SQLITE_TEXT;
constexpr int BLOB = SQLITE_BLOB;
constexpr int NULL_ = SQLITE_NULL;
// The destructor value that makes the library copy a bound text at once.
inline destructor transient()
{
    return SQLITE_TRANSIENT;
}

struct Api {
    decltype(&::sqlite3_prepare_v2) prepare_v2;
    decltype(&::sqlite3_finalize) finalize;
    decltype(&::sqlite3_reset) reset;
    decltype(&::sqlite3_clear_bindings) clear_bindings;
    decltype(&::sqlite3_step) step;
    decltype(&::sqlite3_bind_int) bind_int;
    decltype(&::sqlite3_bind_int64) bind_int64;
    decltype(&::sqlite3_bind_double) bind_double;
    decltype(&::sqlite3_bind_text) bind_text;
    decltype(&::sqlite3_bind_text16) bind_text16;
    decltype(&::sqlite3_bind_blob) bind_blob;
    decltype(&::sqlite3_bind_null) bind_null;
    decltype(&::sqlite3_column_count) column_count;
    decltype(&::sqlite3_column_type) column_type;
    decltype(&::sqlite3_column_int64) column_int64;
    decltype(&::sqlite3_column_double) column_double;
    decltype(&::sqlite3_column_text) column_text;
    decltype(&::sqlite3_column_blob) column_blob;
    decltype(&::sqlite3_column_bytes) column_bytes;
    decltype(&::sqlite3_column_value) column_value;
    decltype(&::sqlite3_value_type) value_type;
    decltype(&::sqlite3_value_int64) value_int64;
    decltype(&::sqlite3_value_double) value_double;
    decltype(&::sqlite3_errmsg) errmsg;
    decltype(&::sqlite3_file_control) file_control;
    decltype(&::sqlite3_db_config) db_config;
    decltype(&::sqlite3_progress_handler) progress_handler;
    decltype(&::sqlite3_vfs_find) vfs_find;
    decltype(&::sqlite3_vfs_register) vfs_register;
};

// The entry points for an open connection of Qt's SQLite driver, or null.
const Api* api(const QSqlDatabase& db);
// The connection's own handle, or null.
sqlite3* handle(const QSqlDatabase& db);

// The library's control of a connection's open files (sqlite3_file_control), taken like the entry
// points above but whichever path statements take (ZAMO_SQLITE_NATIVE=0 included): reading the
// file's header through it is no statement. Null where the entry points cannot be reached.
using FileControl = decltype(&::sqlite3_file_control);
FileControl fileControl(const QSqlDatabase& db);

// The library's settings of a connection (sqlite3_db_config), taken as fileControl is: what a
// connection allows a file's own schema to do. Null where the entry points cannot be reached.
using DbConfig = decltype(&::sqlite3_db_config);
DbConfig dbConfig(const QSqlDatabase& db);

// The library's watch over a long statement of a connection (sqlite3_progress_handler) and its
// file systems (sqlite3_vfs_find, sqlite3_vfs_register), taken like fileControl(): a check of a
// whole file tells how far it has read through them. Null where the entry points cannot be reached.
struct Watch {
    decltype(&::sqlite3_progress_handler) progress_handler;
    decltype(&::sqlite3_vfs_find) vfs_find;
    decltype(&::sqlite3_vfs_register) vfs_register;
};
const Watch* watch(const QSqlDatabase& db);

// Whether entry points of a library that reports this version number (3.40.1 is 3040001) and
// source id may serve the connections of db's driver: the driver's own library, asked through the
// driver, must report the same.
bool matchesDriver(const QSqlDatabase& db, int versionNumber, const QByteArray& sourceId);

// For tests and measurements: whether statements go through the library's entry points (the
// default when they can be reached and ZAMO_SQLITE_NATIVE is not 0) or through Qt's layer alone.
void setNativeEnabled(bool enabled);
bool nativeEnabled();

} // namespace zam::db::sqlite
