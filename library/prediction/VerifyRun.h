#pragma once

// What one verification call works with (cVerFunctions::Run) and the controller slots and replay
// arrays it is made of: shared by the engine's files (the call itself, the day's prediction, the
// filing of the replay arrays, the replay, its split among threads and the event trace). Nothing of
// a run outlives its call but the arrays the engine keeps for the next one.

#include "zamcore/CVerifyMgr.h"
#include "zamcore/ViolationCodes.h"
#include "zamcore/WorkProgress.h"
#include "zamcore/cVerFunctions.h"

#include "LargeBlock.h"
#include "TraceLine.h"

#include <QElapsedTimer>
#include <algorithm>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace zam {

class NonWaterWindow;
class NonWaterWindows;
class Sites;

namespace verify {

// How many threads a run may use: the engine's setting, 0 for one per core.
inline unsigned threadsFor(unsigned setting)
{
    return setting ? setting : std::max(1u, std::thread::hardware_concurrency());
}

// The replay's largest arrays: a maximal day's are hundreds of megabytes, filled at once, so they
// are taken as large blocks on huge pages where the kernel offers them (see LargeBlock) instead of
// being faulted in 4 KiB at a time. Under the address checker they come from the heap, for it to
// watch their ends.
template <class T>
struct LargeArrayAllocator {
    using value_type = T;
    static constexpr std::size_t kAlignment = 16;
    static_assert(alignof(T) <= kAlignment);
    LargeArrayAllocator() noexcept = default;
    template <class U>
    LargeArrayAllocator(const LargeArrayAllocator<U>&) noexcept
    {}
    T* allocate(std::size_t n)
    {
#if defined(__SANITIZE_ADDRESS__)
        return std::allocator<T>().allocate(n);
#else
        return static_cast<T*>(largeblock::take(n * sizeof(T), kAlignment));
#endif
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
#if defined(__SANITIZE_ADDRESS__)
        std::allocator<T>().deallocate(p, n);
#else
        largeblock::give(p, n * sizeof(T), kAlignment);
#endif
    }
    template <class U>
    bool operator==(const LargeArrayAllocator<U>&) const noexcept
    {
        return true;
    }
};
template <class T>
using LargeArray = std::vector<T, LargeArrayAllocator<T>>;

// The bytes of a run's replay arrays (or of those kept from one), as they are taken.
template <class Arrays>
size_t replayArrayBytes(const Arrays& a)
{
    const auto bytes = [](const auto& array) { return array.capacity() * sizeof(*array.data()); };
    return bytes(a.events) + bytes(a.states) + bytes(a.changeAt);
}

// The marks the replay hands to the verification manager: the level of the entity marked, the kind
// of its violation (zamcore/ViolationCodes.h) and its ID.
struct Mark {
    MarkLevel level = MarkLevel::System;
    MarkKind kind = MarkKind::Flow;
    qint32 id = 0;
};

// Hands a mark to the manager, which takes the level and kind as the numbers they stand for.
inline void addMark(CVerifyMgr& manager, const Mark& mark)
{
    manager.AddViolation(static_cast<qint32>(mark.level), static_cast<qint32>(mark.kind), mark.id);
}

} // namespace verify

// One controller as the run sees it, with its site resolved once.
struct cVerFunctions::ControllerSlot {
    std::shared_ptr<cController> controller;
    std::shared_ptr<cSite> site;
    qint32 siteSlot = -1;
    bool checked = false; // has a model: the checks look at it
    bool listedRunning = false;
    // The controller's IsRunning and WindowViolation as the run last left them (nothing else
    // changes them while it runs): the checks of every minute read these, not the controller.
    bool running = false;
    bool windowOpen = false;
    qint64 touchedMinute = -1;
    verify::TraceText traceEnd; // the end of the controller's lines in the event trace
    // The windows that apply to the controller, in the order they are scanned: the system's, its
    // site's, its own; made when it is first asked about. They are Run::slotWindows[windowsBegin]
    // onwards (indexes into Run::windows), all slots' in one array that stays in the cache.
    bool windowsKnown = false;
    quint32 windowsBegin = 0;
    quint32 windowCount = 0;
    quint32 systemWindowCount = 0;
};

namespace verify {
// Counts work into a progress (none: nowhere) a few thousand at a time, the rest as it ends: the
// steps that count their events share one count among their threads.
class BatchedCount {
public:
    explicit BatchedCount(WorkProgress* progress) : m_progress(progress) {}
    ~BatchedCount() { flush(); }
    BatchedCount(const BatchedCount&) = delete;
    BatchedCount& operator=(const BatchedCount&) = delete;
    void add(qint64 n)
    {
        m_pending += n;
        if (m_pending >= kBatch) flush();
    }

private:
    static constexpr qint64 kBatch = 4096;
    void flush()
    {
        if (m_progress && m_pending > 0) m_progress->advance(m_pending);
        m_pending = 0;
    }
    WorkProgress* m_progress;
    qint64 m_pending = 0;
};

// Counts the lines of a split run's event trace as they are handed to its writer, into the stage
// given for them (VerifyRequest::traceStage) once the replay has ended: before that the replay's
// own count is shown, and the lines handed over meanwhile are counted in as the stage is set. The
// trace's thread counts, the replay's last thread sets the stage.
class TraceCount {
public:
    // Where the count goes (none: nowhere); before the run's threads start.
    void watch(WorkProgress* progress, int stage)
    {
        m_progress = stage >= 0 ? progress : nullptr;
        m_stage = stage;
    }
    // The lines the trace is to get; before the trace's thread starts.
    void start(qint64 lines) { m_total = lines; }
    void add(qint64 lines)
    {
        const std::lock_guard lock(m_mutex);
        m_done += lines;
        if (m_shown) m_progress->setDone(m_done);
    }
    // The trace stopped at its limit: the lines written are all it gets.
    void cut()
    {
        const std::lock_guard lock(m_mutex);
        m_total = m_done;
        if (m_shown) m_progress->setTotal(m_total);
    }
    void replayEnded()
    {
        const std::lock_guard lock(m_mutex);
        if (!m_progress || m_total <= 0) return;
        m_shown = true;
        m_progress->setStage(m_stage, m_total);
        m_progress->setDone(m_done);
    }

private:
    std::mutex m_mutex;
    WorkProgress* m_progress = nullptr;
    int m_stage = -1;
    qint64 m_total = 0;
    qint64 m_done = 0;
    bool m_shown = false;
};
} // namespace verify

struct cVerFunctions::KeptArrays {
    // At most this many bytes are kept between runs: a site's day, never a network's.
    static constexpr size_t kMostBytes = size_t(64) << 20;

    verify::LargeArray<SimulatedEvent> events;
    verify::LargeArray<quint8> states;
    verify::LargeArray<qint32> changeAt;
};

struct cVerFunctions::Run {
    std::shared_ptr<cSystem> system;
    std::shared_ptr<Sites> sites;
    std::shared_ptr<Controllers> controllers;
    std::shared_ptr<CVerifyMgr> manager;
    DateTime start;
    qint64 startSecond = 0;
    qint64 endSecond = 0;
    double windowEndValue = 0;
    qint64 minutes = 0;
    bool predictionOnly = false; // events predicted and counted, none replayed
    // Where the passes around the prediction count each controller (VerifyRequest::passesCounted);
    // none when they are not counted.
    WorkProgress* passProgress = nullptr;
    // Where the filing and the replay count their work (VerifyRequest::filingStage, replayStage);
    // none when that step is not counted. A group counts into its whole run's.
    WorkProgress* filingProgress = nullptr;
    WorkProgress* replayProgress = nullptr;
    int filingStage = -1;
    int replayStage = -1;

    std::vector<ControllerSlot> controllerSlots;
    std::vector<std::shared_ptr<cSite>> siteSlots; // in the Sites collection's order
    std::vector<qint64> siteTouchedMinute;

    // The predicted events held by the programs, and those of them outside the window (a prediction
    // alone may stop counting those at the first event that runs in it: it then notes none).
    qint64 heldCount = 0;
    qint32 invalidCount = 0;

    // The events that run in the window, in list order (controllers, programs, events; those
    // outside it are only counted), and the state of each.
    verify::LargeArray<SimulatedEvent> events;
    verify::LargeArray<quint8> states;

    // The state changes minute by minute: those of minute m are the positions changeAt[k] for k
    // from changeStart[m] up to changeStart[m + 1], in ascending order; a position appears at most
    // once a minute.
    std::vector<qint64> changeStart;
    verify::LargeArray<qint32> changeAt;

    std::vector<qint32> touchedControllers;
    std::vector<qint32> touchedSites;
    std::vector<qint32> runningControllers;

    // The non-water windows asked about so far, each with whether it is in force as last asked at
    // a minute: the same system or site window is asked about for many controllers in one minute.
    struct WindowAnswer {
        const NonWaterWindow* window = nullptr;
        qint64 minute = -1;
        bool active = false;
    };
    std::vector<WindowAnswer> windows;
    std::vector<qint32> slotWindows;
    std::unordered_map<const NonWaterWindow*, qint32> windowIndex;
    std::shared_ptr<NonWaterWindows> systemWindows;

    // The start of the trace lines of the minute being traced, made once per minute.
    qint64 tracedMinute = std::numeric_limits<qint64>::min();
    verify::TraceMinute tracedMinuteStart;
    // The ends of the trace lines of the run's controllers (by slot), made on its first line.
    std::shared_ptr<const std::vector<verify::TraceText>> traceEnds;

    // A run split by sites (see PrepareGroups): each group is a run of its own over some of the
    // sites and their controllers, replayed on a thread of its own; the whole run then keeps no
    // events itself. In a group, globalSlot gives each of its controller slots the slot the
    // controller has in the whole run (the trace's order); the manager's marks wait in marks until
    // every group has ended, and the trace is written from the groups' arrays, not as they replay.
    std::vector<std::unique_ptr<Run>> groups;
    std::vector<qint32> globalSlot;
    bool inGroup = false;
    // For the trace of a group: which of changeAt's entries end their event, and the events still
    // running at the window's end, in position order.
    std::vector<bool> endChange;
    std::vector<qint32> runningAtEnd;
    std::vector<verify::Mark> marks;
    // A lone site's run split by its controllers: the groups leave the site's flow alone and note,
    // minute by minute, what their events change of it (the window's end the last entry); the site
    // is replayed from those notes once every group has ended (see ReplaySiteApart).
    bool siteApart = false;
    struct SiteChange {
        qint64 flow = 0;
        qint64 started = 0;
        qint64 ended = 0;
        bool touched = false;
    };
    std::vector<SiteChange> siteChanges;

    // The arrays the engine kept from its last run: the first for a run on one thread, one for each
    // group of a split run.
    std::vector<std::unique_ptr<KeptArrays>> keptArrays;

    // The trace of a small split run, written from the groups' arrays on a thread of its own while
    // the list is made (see SimulateGroups); what it raised. The thread is joined before the groups
    // go, whichever way the run ends.
    struct JoinedThread {
        std::thread thread;
        JoinedThread() = default;
        JoinedThread(const JoinedThread&) = delete;
        JoinedThread& operator=(const JoinedThread&) = delete;
        ~JoinedThread() { join(); }
        void join()
        {
            if (thread.joinable()) thread.join();
        }
    };
    JoinedThread traceAside;
    std::exception_ptr traceError;
    // The lines of that trace, or of one written beside the replay, handed to the writer so far.
    verify::TraceCount traceCount;

    // The events the day's prediction will file into each program of each controller that is not
    // left out (DayEventCount, in the order of its programs), counted once before anything is
    // predicted: for the memory check and the look-ahead of the prediction's threads.
    DayEventCounts dayEvents;

    QElapsedTimer clock;
    qint64 lapStart = 0;
    qint64 lap()
    {
        const qint64 now = clock.elapsed();
        const qint64 spent = now - lapStart;
        lapStart = now;
        return spent;
    }
};

} // namespace zam
