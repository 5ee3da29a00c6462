#include "CountedReads.h"

#include <QSqlDriver>
#include <QVariant>

#include <mutex>

namespace zam::db {

namespace {

constexpr const char* kVfsName = "zamo-counted";

// The count that database files opened on this thread add to, or none.
thread_local CountedReads* t_counting = nullptr;

// A file of the counting file system: the default file system's file follows it in the same block
// (the library gives each file szOsFile bytes).
struct CountedFile {
    sqlite3_file base;
    CountedReads* count;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

CountedFile* counted(sqlite3_file* f)
{
    return reinterpret_cast<CountedFile*>(f);
}

sqlite3_file* real(sqlite3_file* f)
{
    return counted(f)->real();
}

int xClose(sqlite3_file* f)
{
    const int rc = real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}
int xRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset)
{
    const int rc = real(f)->pMethods->xRead(real(f), buffer, amount, offset);
    if (counted(f)->count && (rc == SQLITE_OK || rc == SQLITE_IOERR_SHORT_READ)) counted(f)->count->add(amount);
    return rc;
}
int xWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset)
{
    return real(f)->pMethods->xWrite(real(f), buffer, amount, offset);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    return real(f)->pMethods->xTruncate(real(f), size);
}
int xSync(sqlite3_file* f, int flags)
{
    return real(f)->pMethods->xSync(real(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return real(f)->pMethods->xFileSize(real(f), size);
}
int xLock(sqlite3_file* f, int level)
{
    return real(f)->pMethods->xLock(real(f), level);
}
int xUnlock(sqlite3_file* f, int level)
{
    return real(f)->pMethods->xUnlock(real(f), level);
}
int xCheckReservedLock(sqlite3_file* f, int* out)
{
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg)
{
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int xSectorSize(sqlite3_file* f)
{
    return real(f)->pMethods->xSectorSize(real(f));
}
int xDeviceCharacteristics(sqlite3_file* f)
{
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out)
{
    return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void xShmBarrier(sqlite3_file* f)
{
    real(f)->pMethods->xShmBarrier(real(f));
}
int xShmUnmap(sqlite3_file* f, int deleteFlag)
{
    return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}
// Pages handed out from a memory map are no reads: the library then reads nothing through xRead,
// so the map is declined and every page comes through the count.
int xFetch(sqlite3_file*, sqlite3_int64, int, void** out)
{
    *out = nullptr;
    return SQLITE_OK;
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page)
{
    return real(f)->pMethods->xUnfetch(real(f), offset, page);
}

const sqlite3_io_methods kMethods = {
    3,
    xClose,
    xRead,
    xWrite,
    xTruncate,
    xSync,
    xFileSize,
    xLock,
    xUnlock,
    xCheckReservedLock,
    xFileControl,
    xSectorSize,
    xDeviceCharacteristics,
    xShmMap,
    xShmLock,
    xShmBarrier,
    xShmUnmap,
    xFetch,
    xUnfetch,
};

sqlite3_vfs g_vfs{};

sqlite3_vfs* defaultVfs()
{
    return static_cast<sqlite3_vfs*>(g_vfs.pAppData);
}

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    CountedFile* file = counted(f);
    file->count = (flags & SQLITE_OPEN_MAIN_DB) ? t_counting : nullptr;
    const int rc = defaultVfs()->xOpen(defaultVfs(), name, file->real(), flags, outFlags);
    // The library closes a file whose opening failed only when it has methods.
    f->pMethods = rc == SQLITE_OK && file->real()->pMethods ? &kMethods : nullptr;
    if (rc != SQLITE_OK && file->real()->pMethods) file->real()->pMethods->xClose(file->real());
    return rc;
}

// Made known to the library that serves db's connections, once per process; false where its entry
// points cannot be reached. The counting file system belongs to that library: its entry points are
// taken from the driver's own library, as every other one (DbSqliteApi.h).
bool registered(const QSqlDatabase& db)
{
    static std::mutex mutex;
    static bool ok = false;
    const std::lock_guard lock(mutex);
    if (ok) return true;
    const sqlite::Watch* watch = sqlite::watch(db);
    if (!watch) return false;
    sqlite3_vfs* base = watch->vfs_find(nullptr);
    if (!base) return false;
    g_vfs = *base;
    g_vfs.pNext = nullptr;
    g_vfs.zName = kVfsName;
    g_vfs.pAppData = base;
    g_vfs.szOsFile = int(sizeof(CountedFile)) + base->szOsFile;
    g_vfs.xOpen = xOpen;
    ok = watch->vfs_register(&g_vfs, 0) == SQLITE_OK;
    return ok;
}

} // namespace

QString CountedReads::vfsName(const QSqlDatabase& db)
{
    return registered(db) ? QString::fromLatin1(kVfsName) : QString();
}

CountedReads::CountedReads() : m_outer(t_counting)
{
    t_counting = this;
}

CountedReads::~CountedReads()
{
    t_counting = m_outer;
}

} // namespace zam::db
