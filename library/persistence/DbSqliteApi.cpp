#include "DbSqliteApi.h"

#include <QLoggingCategory>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <atomic>
#include <typeinfo>

#if defined(__unix__)
#include <dlfcn.h>
#define ZAM_HAVE_DLFCN 1
#endif

namespace zam::db::sqlite {

namespace {

Q_LOGGING_CATEGORY(lcSqlite, "zamo.db.sqlite")

// On unless the environment asks for Qt's path (ZAMO_SQLITE_NATIVE=0), for diagnosis.
bool enabledByEnvironment()
{
    return qEnvironmentVariable("ZAMO_SQLITE_NATIVE") != QLatin1String("0");
}

std::atomic<bool> g_enabled{enabledByEnvironment()};

// Says once per process which path statements take and why.
void logPath(bool native, const char* why)
{
    static std::atomic<bool> logged{false};
    if (logged.exchange(true)) return;
    if (native)
        qCInfo(lcSqlite, "statements run on the SQLite library's own entry points: %s", why);
    else
        qCInfo(lcSqlite, "statements run on Qt's SQL layer: %s", why);
}

#ifdef ZAM_HAVE_DLFCN
// Resolves every entry point from the module that holds the driver's code: dlsym on that module's
// handle searches it and the libraries it was linked with. Those are the functions the driver
// itself calls unless the process's global scope defines them first (the driver's own calls are
// bound there before its own libraries), so an entry point found there too must be the same one;
// and the library found must report the same version and source as the one that serves the
// driver's connection. Otherwise a handle of one library could reach functions of another.
bool resolve(const QSqlDatabase& db, Api& api, const char*& why)
{
    const QSqlDriver* driver = db.driver();
    Dl_info info{};
    // The type information of the driver's class is emitted with the class's code, in the module
    // that defines it: the driver plugin.
    const std::type_info& type = typeid(*driver);
    why = "the driver's module cannot be found";
    if (!dladdr(static_cast<const void*>(&type), &info) || !info.dli_fname) return false;
    void* module = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    if (!module) return false;
    // The module stays open for the life of the process, as the driver's plugin does.
    bool ok = true;
    auto get = [&](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(module, name));
        ok = ok && fn != nullptr;
    };
    get(api.prepare_v2, "sqlite3_prepare_v2");
    get(api.finalize, "sqlite3_finalize");
    get(api.reset, "sqlite3_reset");
    get(api.clear_bindings, "sqlite3_clear_bindings");
    get(api.step, "sqlite3_step");
    get(api.bind_int, "sqlite3_bind_int");
    get(api.bind_int64, "sqlite3_bind_int64");
    get(api.bind_double, "sqlite3_bind_double");
    get(api.bind_text, "sqlite3_bind_text");
    get(api.bind_text16, "sqlite3_bind_text16");
    get(api.bind_blob, "sqlite3_bind_blob");
    get(api.bind_null, "sqlite3_bind_null");
    get(api.column_count, "sqlite3_column_count");
    get(api.column_type, "sqlite3_column_type");
    get(api.column_int64, "sqlite3_column_int64");
    get(api.column_double, "sqlite3_column_double");
    get(api.column_text, "sqlite3_column_text");
    get(api.column_blob, "sqlite3_column_blob");
    get(api.column_bytes, "sqlite3_column_bytes");
    get(api.column_value, "sqlite3_column_value");
    get(api.value_type, "sqlite3_value_type");
    get(api.value_int64, "sqlite3_value_int64");
    get(api.value_double, "sqlite3_value_double");
    get(api.errmsg, "sqlite3_errmsg");
    get(api.file_control, "sqlite3_file_control");
    get(api.db_config, "sqlite3_db_config");
    get(api.progress_handler, "sqlite3_progress_handler");
    get(api.vfs_find, "sqlite3_vfs_find");
    get(api.vfs_register, "sqlite3_vfs_register");
    why = "the driver's module does not hold the SQLite entry points";
    if (!ok) return false;
    // The same definition as the process's global scope, where it has one.
    why = "another SQLite library comes first in the process";
    if (void* global = dlsym(RTLD_DEFAULT, "sqlite3_prepare_v2");
        global && global != reinterpret_cast<void*>(api.prepare_v2))
        return false;

    decltype(&::sqlite3_libversion_number) libversion_number = nullptr;
    decltype(&::sqlite3_sourceid) sourceid = nullptr;
    get(libversion_number, "sqlite3_libversion_number");
    get(sourceid, "sqlite3_sourceid");
    why = "the library found is not the one serving the driver's connections";
    if (!ok || !matchesDriver(db, libversion_number(), QByteArray(sourceid()))) return false;
    why = "they are the driver's own library";
    return true;
}
#endif

} // namespace

sqlite3* handle(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver()) return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

namespace {

struct Resolved {
    Api api{};
    Watch watch{};
    bool ok = false;
    const char* why = "";
};

// One driver plugin serves every connection of the process: its entry points are resolved once,
// on the first open connection that asks. Null where they cannot be looked up at all.
const Resolved* resolved(const QSqlDatabase& db)
{
#ifdef ZAM_HAVE_DLFCN
    static const Resolved r = [&] {
        Resolved x;
        x.ok = resolve(db, x.api, x.why);
        x.watch = {x.api.progress_handler, x.api.vfs_find, x.api.vfs_register};
        return x;
    }();
    return &r;
#else
    Q_UNUSED(db);
    return nullptr;
#endif
}

} // namespace

const Api* api(const QSqlDatabase& db)
{
    if (!g_enabled.load()) {
        logPath(false, enabledByEnvironment() ? "switched off" : "ZAMO_SQLITE_NATIVE=0");
        return nullptr;
    }
    if (!handle(db)) return nullptr;
    const Resolved* r = resolved(db);
    if (!r) {
        logPath(false, "the entry points cannot be looked up on this platform");
        return nullptr;
    }
    logPath(r->ok, r->why);
    return r->ok ? &r->api : nullptr;
}

FileControl fileControl(const QSqlDatabase& db)
{
    if (!handle(db)) return nullptr;
    const Resolved* r = resolved(db);
    return r && r->ok ? r->api.file_control : nullptr;
}

DbConfig dbConfig(const QSqlDatabase& db)
{
    if (!handle(db)) return nullptr;
    const Resolved* r = resolved(db);
    return r && r->ok ? r->api.db_config : nullptr;
}

const Watch* watch(const QSqlDatabase& db)
{
    if (!handle(db)) return nullptr;
    const Resolved* r = resolved(db);
    return r && r->ok ? &r->watch : nullptr;
}

bool matchesDriver(const QSqlDatabase& db, int versionNumber, const QByteArray& sourceId)
{
    if (!db.isOpen()) return false;
    // Asked of the driver's own library, through the driver.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT sqlite_version(), sqlite_source_id()")) || !q.next()) return false;
    // "3.40.1" is the number 3040001.
    const QStringList parts = q.value(0).toString().split(QLatin1Char('.'));
    if (parts.size() < 3) return false;
    int number = 0;
    for (int i = 0; i < 3; ++i) {
        bool isNumber = false;
        const int part = parts.at(i).toInt(&isNumber);
        if (!isNumber) return false;
        number = number * 1000 + part;
    }
    return number == versionNumber && q.value(1).toString().toLatin1() == sourceId;
}

void setNativeEnabled(bool enabled)
{
    g_enabled.store(enabled);
}
bool nativeEnabled()
{
    return g_enabled.load();
}

} // namespace zam::db::sqlite
