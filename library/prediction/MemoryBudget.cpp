// What memory a verification may take: asked of the system before a run, so that a run that cannot
// fit is refused at its start instead of being ended by the system half-way.
#include "PredictedStartTimes.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <atomic>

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

} // namespace

qint64 AvailableMemoryBytes()
{
    const qint64 forced = gTestAvailable.load();
    if (forced >= 0) return forced;
    const qint64 system = systemAvailable();
    const qint64 group = groupAvailable();
    if (system < 0) return group;
    if (group < 0) return system;
    return std::min(system, group);
}

void setAvailableMemoryForTesting(qint64 bytes) { gTestAvailable.store(bytes < 0 ? -1 : bytes); }

} // namespace zam
