// What memory a verification may take: asked of the system before a run, so that a run that cannot
// fit is refused at its start instead of being ended by the system half-way.
#include "PredictedStartTimes.h"

#include <QByteArray>
#include <QFile>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <limits>

namespace zam {

namespace {

std::atomic<qint64> gTestAvailable{-1};

// "MemAvailable:   12345678 kB" from /proc/meminfo, in bytes; -1 when absent.
qint64 systemAvailable()
{
    QFile f(QStringLiteral("/proc/meminfo"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray text = f.readAll();
    const qsizetype at = text.indexOf("MemAvailable:");
    if (at < 0) return -1;
    const qsizetype end = text.indexOf('\n', at);
    const QByteArray line = text.mid(at + 13, end < 0 ? -1 : end - at - 13).trimmed();
    bool ok = false;
    const qint64 kb = line.split(' ').value(0).toLongLong(&ok);
    return ok ? kb * 1024 : -1;
}

qint64 readNumber(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    bool ok = false;
    const qint64 v = f.readAll().trimmed().toLongLong(&ok); // "max" is no number: no limit
    return ok ? v : -1;
}

// What is left under the process's control-group limit (version 2), -1 when it has none.
qint64 groupAvailable()
{
    const qint64 limit = readNumber(QStringLiteral("/sys/fs/cgroup/memory.max"));
    if (limit < 0) return -1;
    const qint64 used = readNumber(QStringLiteral("/sys/fs/cgroup/memory.current"));
    return used < 0 ? limit : std::max<qint64>(limit - used, 0);
}

// The address space the process takes now, in bytes (the first field of /proc/self/statm, in
// pages); -1 when it cannot be told.
qint64 addressSpaceInUse()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    bool ok = false;
    const qint64 pages = f.readAll().split(' ').value(0).toLongLong(&ok);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return ok && pageSize > 0 ? pages * pageSize : -1;
}

// What is left under the process's address-space limit (setrlimit RLIMIT_AS), -1 when it has none.
// Memory the process's allocator reserved but has not touched counts as taken: under such a limit a
// reservation fails as an allocation does.
qint64 addressSpaceAvailable()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return -1;
    const qint64 used = addressSpaceInUse();
    const qint64 cap = limit.rlim_cur > rlim_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                                   : qint64(limit.rlim_cur);
    return used < 0 ? cap : std::max<qint64>(cap - used, 0);
}

// The smaller of two answers, where -1 is no answer.
qint64 smallerKnown(qint64 a, qint64 b)
{
    if (a < 0) return b;
    if (b < 0) return a;
    return std::min(a, b);
}

} // namespace

qint64 AvailableMemoryBytes()
{
    const qint64 forced = gTestAvailable.load();
    if (forced >= 0) return forced;
    return smallerKnown(smallerKnown(systemAvailable(), groupAvailable()), addressSpaceAvailable());
}

void setAvailableMemoryForTesting(qint64 bytes)
{
    gTestAvailable.store(bytes < 0 ? -1 : bytes);
}

} // namespace zam
