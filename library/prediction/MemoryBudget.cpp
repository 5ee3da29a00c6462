// What memory a verification may take: asked of the system before a run, so that a run that cannot
// fit is refused at its start instead of being ended by the system half-way; and the engine's
// guard, which weighs a day's events against it.
#include "PredictedStartTimes.h"
#include "VerifyRun.h"

#include "zamcore/cController.h"
#include "zamcore/cEvent.h"
#include "zamcore/cProgram.h"
#include "zamcore/cVerFunctions.h"
#include "zamplatform/ZamError.h"

#include <QByteArray>
#include <QFile>

#include <sys/resource.h>
#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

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
qint64 addressSpaceAvailable()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return -1;
    const qint64 cap = limit.rlim_cur > rlim_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                                                   : qint64(limit.rlim_cur);
    return addressSpaceLeft(cap, addressSpaceInUse(), ReusableAddressSpaceBytes());
}

// The smaller of two answers, where -1 is no answer.
qint64 smallerKnown(qint64 a, qint64 b)
{
    if (a < 0) return b;
    if (b < 0) return a;
    return std::min(a, b);
}

// The memory one predicted event takes while held by its program (12 bytes stored with its ID, about
// 3 of index, and room for the list to double while it grows over the days of a month), and
// while the verification replays it (its simulated record, state and two state changes: 25 bytes).
// The violations the run finds come on top. The run is refused when the day's events cannot fit.
constexpr qint64 kBytesPerPredictedEvent = 64;
constexpr qint64 kBytesPerSimulatedEvent = 32;
// A prediction alone replays nothing and files its day beside what is held: its new events' records
// with their index and the filing's working room, 19 bytes an event measured on a maximal network's
// day of 19 million events; the held records may be copied once as their lists grow.
constexpr qint64 kBytesPerPredictionOnlyEvent = 20;
constexpr qint64 kBytesPerHeldRecord = 12;

} // namespace

qint64 addressSpaceLeft(qint64 limit, qint64 inUse, qint64 reusable)
{
    if (inUse < 0) return limit;
    const qint64 left = limit - inUse + std::max<qint64>(reusable, 0);
    return std::clamp<qint64>(left, 0, limit);
}

qint64 ReusableAddressSpaceBytes()
{
    qint64 reserved = 0;
    QFile f(QStringLiteral("/proc/self/maps"));
    if (f.open(QIODevice::ReadOnly)) {
        // "start-end perms offset dev inode [path]": anonymous mappings without access have no path.
        for (const QByteArray& line : f.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() != 5 || fields[1] != "---p" || fields[4] != "0") continue;
            const QList<QByteArray> range = fields[0].split('-');
            bool ok1 = false, ok2 = false;
            const qint64 from = range.value(0).toLongLong(&ok1, 16), to = range.value(1).toLongLong(&ok2, 16);
            if (ok1 && ok2 && to > from) reserved += to - from;
        }
    }
#ifdef __GLIBC__
    const struct mallinfo2 heap = mallinfo2();
    reserved += qint64(heap.fordblks);
#endif
    return reserved;
}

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

void cVerFunctions::EnsureMemoryFits(const Run& run)
{
    const qint64 available = AvailableMemoryBytes();
    if (available < 0) return; // the system does not say: the run goes ahead as always
    qint64 held = 0, added = 0;
    for (const auto& [controller, counts] : run.dayEvents) {
        for (const auto& program : *controller->Programs())
            if (const auto& events = program->Events_prg()) held += events->count();
        for (const qint64 n : counts) added += n;
    }
    const qint64 needed = run.predictionOnly
                              ? added * kBytesPerPredictionOnlyEvent + held * kBytesPerHeldRecord
                              : added * kBytesPerPredictedEvent + (held + added) * kBytesPerSimulatedEvent;
    if (needed <= available) return;
    auto gib = [](qint64 bytes) { return QString::number(static_cast<double>(bytes) / double(1 << 30), 'f', 1); };
    raise(errOutOfMemory, QStringLiteral("cVerFunctions.Verify"),
          QStringLiteral("Verifying this day needs about %1 GB of memory for %2 predicted events (%3 in all with "
                         "those already held), but only %4 GB are available. Verify fewer controllers at once.")
              .arg(gib(needed))
              .arg(added)
              .arg(held + added)
              .arg(gib(available)));
}

} // namespace zam
