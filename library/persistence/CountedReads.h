#pragma once

#include "DbSqliteApi.h"

#include <QSqlDatabase>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <functional>

// The bytes a connection reads from its database file, counted as the database library reads them:
// a check of a whole file runs for seconds inside one step of the library, where nothing else could
// tell how far it has come. The counting is a file system of the library's own kind (a VFS) that
// hands every call on to the default one and adds up what its database files read.
namespace zam::db {

class CountedReads {
public:
    // The name the counting file system is opened by (a connection's "vfs" URI parameter), once it
    // has been made known to the library that serves db's connections; empty where it cannot be.
    static QString vfsName(const QSqlDatabase& db);

    // While an object lives, the database files this thread opens through the counting file system
    // add what they read to it. Made before the connection opens, gone after it closes.
    CountedReads();
    ~CountedReads();
    CountedReads(const CountedReads&) = delete;
    CountedReads& operator=(const CountedReads&) = delete;

    // The bytes read so far, from any thread.
    qint64 bytes() const { return m_bytes.load(std::memory_order_relaxed); }
    // Told the bytes read so far after every read, on the reading thread.
    void tell(std::function<void(qint64)> told) { m_told = std::move(told); }
    void add(qint64 bytes)
    {
        const qint64 now = m_bytes.fetch_add(bytes, std::memory_order_relaxed) + bytes;
        if (m_told) m_told(now);
    }

private:
    std::atomic<qint64> m_bytes{0};
    std::function<void(qint64)> m_told;
    CountedReads* m_outer = nullptr;
};

} // namespace zam::db
