#include "zamcore/cVerFunctions.h"

#include "LargeBlock.h"
#include "ModelInternals.h"
#include "PredictedStartTimes.h"
#include "RunSplit.h"
#include "TraceWriter.h"
#include "zamcore/BulkAllocator.h"
#include "zamcore/CVerifyMgr.h"
#include "zamcore/Controllers.h"
#include "zamcore/NonWaterWindow.h"
#include "zamcore/ViolationList.h"
#include "zamcore/cController.h"
#include "zamcore/cEvent.h"
#include "zamcore/cProgram.h"
#include "zamcore/cSite.h"
#include "zamcore/cSystem.h"
#include "zamplatform/Numeric.h"
#include "zamplatform/ProgramFolder.h"
#include "zamplatform/Random.h"
#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

#include <QElapsedTimer>
#include <QHash>
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zam {

namespace {

const QString kController = QStringLiteral("Controller");
const QString kSite = QStringLiteral("Site");
const QString kMaximumFlow = QStringLiteral("Maximum Flow");
const QString kNonWaterWindow = QStringLiteral("Non Water Window");

// Marks handed to the manager: levels and kinds.
constexpr int kLevelSystem = 0, kLevelSite = 1, kLevelController = 2;
constexpr int kKindFlow = 0, kKindWindow = 1;
// The system's mark always carries this ID, whatever the system's database ID.
constexpr qint32 kSystemMarkID = 1;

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

// The margin of the quick test of whether an event lies outside the window (two minutes, in days).
constexpr double kReplayMargin = 120.0 / 86400.0;

// Whether a run of held events lies wholly outside the window from windowStart to windowEnd (date
// values), by the quick test of ReplayMinutes on the raw date values.
bool blockOutsideWindow(const ModelInternals::EventBlock& b, double windowStart, double windowEnd)
{
    return b.minStart >= 0 && windowStart >= 0 && (b.minStart > windowEnd + kReplayMargin || b.maxEnd < windowStart);
}

// An event's flow factor as the replay counts it: through a single-precision value, rounded half to
// even; error 6 where that does not fit 32 bits.
qint32 replayFlow(qint32 waterFlowFactor)
{
    return toInt32(roundHalfEven(static_cast<float>(waterFlowFactor)), QStringLiteral("cVerFunctions.Verify"));
}

// The event trace is written in pieces of this many bytes.
constexpr qsizetype kAnalysisChunk = 1 << 20;
// Lines are handed to the writer for it to make their text while fewer pieces than this wait for
// it; beyond, the run's thread makes the text itself.
constexpr size_t kLinesBacklog = 8;

// A text put into a great many trace lines (a minute's start of line, a controller's end of line),
// kept with zeros behind it: a short one is copied in one move of a fixed size, which the compiler
// makes a few register moves, instead of a call to copy its exact length. The room behind the line
// being written is enough for such a move (see putTraceLine).
struct TraceText {
    static constexpr qsizetype kMove = 64;
    QByteArray padded; // the text, then kMove zeros
    qsizetype size = 0;

    TraceText() = default;
    explicit TraceText(const QByteArray& text) : padded(text + QByteArray(kMove, '\0')), size(text.size()) {}
    bool isNull() const { return padded.isNull(); }
    char* putAt(char* to) const
    {
        if (size <= kMove)
            std::memcpy(to, padded.constData(), kMove);
        else
            std::memcpy(to, padded.constData(), static_cast<size_t>(size));
        return to + size;
    }
};

// The start of a trace line of the minute whose date-and-time text is given, for an event starting
// ("Adding") and for one ending ("Expiring").
struct TraceMinute {
    TraceText adding;
    TraceText expiring;
    explicit TraceMinute(const QByteArray& minuteText = {})
        : adding("[Adding Event] @ (" + minuteText + ") "), expiring("[Expiring Event] @ (" + minuteText + ") ")
    {}
};

// A controller's end of a trace line.
TraceText traceLineEnd(const cController& controller)
{
    return TraceText(" : Ctlr Desc = " + controller.ControllerName().toUtf8() + '\n');
}

// The number of a number's decimal digits: from its bit width, corrected by the power of ten at
// that width. u | 1 has the digits' count of u (an odd number never ends just below a power of
// ten), and 0 gets its one digit.
size_t decimalDigits(quint32 u)
{
    static constexpr std::array<quint32, 10> kPowers{1,      10,      100,      1000,      10000,
                                                     100000, 1000000, 10000000, 100000000, 1000000000};
    const int width = std::bit_width(u | 1u);
    const unsigned guess = static_cast<unsigned>(width * 1233) >> 12; // about width * log10(2)
    return guess + ((u | 1u) >= kPowers[guess] ? 1 : 0);
}

size_t integerLength(qint32 v)
{
    return v >= 0 ? decimalDigits(static_cast<quint32>(v)) : 1 + decimalDigits(0u - static_cast<quint32>(v));
}

// Writes a number's decimal digits at `to` and returns the end: the digits are written two a step
// from the last, where they belong.
char* writeDecimal(char* to, quint32 u)
{
    static constexpr auto kPairs = [] {
        std::array<char, 200> pairs{};
        for (size_t i = 0; i < 100; ++i) {
            pairs[2 * i] = static_cast<char>('0' + i / 10);
            pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
        return pairs;
    }();
    char* const end = to + decimalDigits(u);
    char* d = end;
    while (u >= 100) {
        const quint32 q = u / 100;
        d -= 2;
        std::memcpy(d, kPairs.data() + 2 * static_cast<size_t>(u - q * 100), 2);
        u = q;
    }
    if (u >= 10)
        std::memcpy(d - 2, kPairs.data() + 2 * static_cast<size_t>(u), 2);
    else
        d[-1] = static_cast<char>('0' + u);
    return end;
}

char* writeInteger(char* to, qint32 v)
{
    if (v >= 0) return writeDecimal(to, static_cast<quint32>(v));
    *to = '-';
    return writeDecimal(to + 1, 0u - static_cast<quint32>(v));
}

// The texts of a trace line between its numbers (putTraceLine writes them, traceLineLength counts them).
constexpr std::string_view kStationLabel = ", StationID = ";
constexpr std::string_view kFlowLabel = " : q = ";

// Puts one line of the event trace after the first `used` bytes of out and returns the bytes then
// in use. The line is put together in place: the buffer is sized to its room once (it is written
// out in large pieces) and only the count of bytes in use moves; the numbers are written without
// making texts of their own.
template <class Event>
qsizetype putTraceLine(QByteArray& out, qsizetype used, const TraceMinute& minute, const TraceText& lineEnd,
                       const Event& e, bool adding)
{
    const TraceText& start = adding ? minute.adding : minute.expiring;
    // Three numbers of eleven characters at most (or a flow's longer text), the texts between them,
    // and the room of a fixed-size move behind the last text.
    const qsizetype longest = start.size + lineEnd.size + 128 + TraceText::kMove;
    if (out.size() < used + longest) {
        out.truncate(used);
        out.reserve(std::max<qsizetype>(2 * kAnalysisChunk, 2 * (used + longest)));
        out.resize(out.capacity());
    }
    char* const begin = out.data() + used;
    char* p = start.putAt(begin);
    p = writeInteger(p, e.EventID);
    std::memcpy(p, kStationLabel.data(), kStationLabel.size());
    p = writeInteger(p + kStationLabel.size(), e.StationID);
    std::memcpy(p, kFlowLabel.data(), kFlowLabel.size());
    p += kFlowLabel.size();
    // The flow as a plain decimal number (whole flows without a fraction; six digits at most).
    if (std::abs(static_cast<qint64>(e.Flow)) < 1000000) {
        p = writeInteger(p, e.Flow);
    } else {
        const QByteArray text = QByteArray::number(static_cast<double>(e.Flow));
        std::memcpy(p, text.constData(), static_cast<size_t>(text.size()));
        p += text.size();
    }
    p = lineEnd.putAt(p);
    return used + (p - begin);
}

// The bytes of the trace line putTraceLine puts.
template <class Event>
qsizetype traceLineLength(const TraceMinute& minute, const TraceText& lineEnd, const Event& e, bool adding)
{
    const qsizetype flow = std::abs(static_cast<qint64>(e.Flow)) < 1000000
                               ? static_cast<qsizetype>(integerLength(e.Flow))
                               : QByteArray::number(static_cast<double>(e.Flow)).size();
    return (adding ? minute.adding.size : minute.expiring.size) + static_cast<qsizetype>(integerLength(e.EventID)) +
           static_cast<qsizetype>(kStationLabel.size() + integerLength(e.StationID) + kFlowLabel.size()) + flow +
           lineEnd.size;
}

// Trace lines of a replay on one thread as it hands them over: the numbers of each line, the
// starts of its minutes and its controllers' ends of line; the writer's thread makes their text.
class ReplayTraceLines final : public TraceLines {
public:
    struct Line {
        qint32 EventID;
        qint32 StationID;
        qint32 Flow;
        quint32 endAndKind; // index into ends, times two; plus one for an event starting
        quint32 minute;     // index into minutes
    };
    std::vector<Line> lines;
    std::vector<TraceMinute> minutes;
    std::shared_ptr<const std::vector<TraceText>> ends;

    qsizetype putText(QByteArray& text, qsizetype used) const override
    {
        for (const Line& l : lines)
            used = putTraceLine(text, used, minutes[l.minute], (*ends)[l.endAndKind >> 1], l, (l.endAndKind & 1) != 0);
        return used;
    }
    void clear() override
    {
        lines.clear();
        minutes.clear();
        ends.reset();
    }
};

// Division rounding up, for negative numerators too.
qint64 ceilDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && ((a > 0) == (b > 0))) ? q + 1 : q;
}

// How many threads a run may use: the engine's setting, 0 for one per core.
unsigned threadsFor(unsigned setting)
{
    return setting ? setting : std::max(1u, std::thread::hardware_concurrency());
}

// Whether a run of held events lies wholly outside the window (see blockOutsideWindow).
struct OutsideWindow {
    double start = 0;
    double end = 0;
    bool operator()(const ModelInternals::EventBlock& b) const { return blockOutsideWindow(b, start, end); }
};

// The bounds of `parts` consecutive runs of `size` collections of about equal events (countOf(i):
// the i-th collection's, total: all of them): part p is from bounds[p] up to bounds[p + 1].
template <class CountOf>
std::vector<size_t> equalParts(size_t size, qint64 total, size_t parts, CountOf countOf)
{
    std::vector<size_t> bounds{0};
    qint64 sum = 0;
    for (size_t i = 0; i < size && bounds.size() < parts; ++i) {
        sum += countOf(i);
        if (sum * static_cast<qint64>(parts) >= total * static_cast<qint64>(bounds.size())) bounds.push_back(i + 1);
    }
    while (bounds.size() <= parts) bounds.push_back(size);
    return bounds;
}

// A flow limit of 0 (or below) is no limit: such an entity never exceeds it and is always below it.
bool exceedsLimit(qint32 flow, qint32 limit)
{
    return limit > 0 && flow > limit;
}
bool belowLimit(qint32 flow, qint32 limit)
{
    return limit <= 0 || flow < limit;
}

} // namespace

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
    TraceText traceEnd; // the end of the controller's lines in the event trace
    // The windows that apply to the controller, in the order they are scanned: the system's, its
    // site's, its own; made when it is first asked about. They are Run::slotWindows[windowsBegin]
    // onwards (indexes into Run::windows), all slots' in one array that stays in the cache.
    bool windowsKnown = false;
    quint32 windowsBegin = 0;
    quint32 windowCount = 0;
    quint32 systemWindowCount = 0;
};

// Everything one call works with; nothing of it outlives the call.
namespace {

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

} // namespace

struct cVerFunctions::KeptArrays {
    // At most this many bytes are kept between runs: a site's day, never a network's.
    static constexpr size_t kMostBytes = size_t(64) << 20;

    LargeArray<SimulatedEvent> events;
    LargeArray<quint8> states;
    LargeArray<qint32> changeAt;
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

    std::vector<ControllerSlot> controllerSlots;
    std::vector<std::shared_ptr<cSite>> siteSlots; // in the Sites collection's order
    std::vector<qint64> siteTouchedMinute;

    // The predicted events held by the programs, and those of them outside the window (a prediction
    // alone may stop counting those at the first event that runs in it: it then notes none).
    qint64 heldCount = 0;
    qint32 invalidCount = 0;

    // The events that run in the window, in list order (controllers, programs, events; those
    // outside it are only counted), and the state of each.
    LargeArray<SimulatedEvent> events;
    LargeArray<quint8> states;

    // The state changes minute by minute: those of minute m are the positions changeAt[k] for k
    // from changeStart[m] up to changeStart[m + 1], in ascending order; a position appears at most
    // once a minute.
    std::vector<qint64> changeStart;
    LargeArray<qint32> changeAt;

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
    TraceMinute tracedMinuteStart;
    // The ends of the trace lines of the run's controllers (by slot), made on its first line.
    std::shared_ptr<const std::vector<TraceText>> traceEnds;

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
    struct Mark {
        qint32 level = 0;
        qint32 kind = 0;
        qint32 id = 0;
    };
    std::vector<Mark> marks;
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

cVerFunctions::cVerFunctions() : m_tracePieceBytes(kAnalysisChunk), m_traceLinesBacklog(kLinesBacklog)
{}

cVerFunctions::~cVerFunctions() = default;

void cVerFunctions::waitForTrace()
{
    FlushAnalysisLog(true);
}

void cVerFunctions::SetPredictedStartTimes(const std::shared_ptr<Programs>& ptrPrograms,
                                           const std::shared_ptr<Stations>& ptrStations, qint32 lParam,
                                           DateTime fromDate, qint16 SeasonalAdjust)
{
    zam::SetPredictedStartTimes(ptrPrograms, ptrStations, lParam, fromDate, SeasonalAdjust);
}

void cVerFunctions::SetAllPredictedStartTimes(const std::shared_ptr<Controllers>& ptrControllers, qint32 lParam,
                                              DateTime fromDate, qint16 SeasonalAdjust, unsigned threads)
{
    if (!ptrControllers) raiseRuntime(errObjectNotSet, QStringLiteral("cVerFunctions.SetAllPredictedStartTimes"));
    std::vector<cController*> list;
    list.reserve(static_cast<size_t>(ptrControllers->count()));
    for (const auto& c : *ptrControllers) list.push_back(c.get());
    // A thread is worth starting for a few hundred controllers (each takes some microseconds).
    constexpr size_t kControllersPerThread = 256;
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    const size_t parts = std::clamp<size_t>(list.size() / kControllersPerThread, 1, threads);
    struct Failure {
        size_t index = std::numeric_limits<size_t>::max();
        std::exception_ptr error;
    };
    std::vector<Failure> failures(parts);
    // Every controller's next water dates are counted from the same today, read from the clock once.
    const DateTime today = fromDate.isNoDate() ? DateTime::today() : DateTime();
    runSplit(parts, [&](size_t part) {
        const size_t first = list.size() * part / parts;
        const size_t last = list.size() * (part + 1) / parts;
        PredictedStartsCache cache;
        for (size_t i = first; i < last; ++i) {
            try {
                zam::SetPredictedStartTimes(list[i]->Programs(), list[i]->Stations(), lParam, fromDate, SeasonalAdjust,
                                            today, cache);
            } catch (...) {
                if (!failures[part].error) failures[part] = Failure{i, std::current_exception()};
            }
        }
    });
    for (const Failure& f : failures)
        if (f.error) std::rethrow_exception(f.error); // the parts are in the collection's order
}

void cVerFunctions::ClearViolationData(const std::shared_ptr<cSystem>& ptrSystem)
{
    if (!ptrSystem) raiseRuntime(errObjectNotSet, QStringLiteral("cVerFunctions.ClearViolationData"));
    for (const auto& controller : *ptrSystem->Controllers()) controller->ClearViolationData();
    for (const auto& site : *ptrSystem->Sites()) site->ClearViolationData();
}

qint32 cVerFunctions::Verify(const std::shared_ptr<cSystem>& ptrSystem, DateTime dtStartDate, QString& XMLList,
                             qint16 iHours, const QString& sParam, qint32 vParam,
                             const std::shared_ptr<CVerifyMgr>& oVerifyMgr)
{
    Q_UNUSED(sParam);
    if (!ptrSystem) raiseRuntime(errObjectNotSet, QStringLiteral("cVerFunctions.Verify"));
    // A window of negative length has no minutes to simulate.
    if (iHours < 0)
        raise(errInvalidProcedureCall, QStringLiteral("cVerFunctions.Verify"),
              QStringLiteral("The number of hours to verify cannot be negative."));

    Run run;
    StartRun(run, ptrSystem, dtStartDate, iHours, oVerifyMgr);
    run.predictionOnly = (vParam & vfPredictionOnly) != 0;
    CountDayEvents(run);
    EnsureMemoryFits(run);
    PredictEvents(run);
    WriteBenchmarkLog(QStringLiteral("Verify Predicted Starts: ") + QString::number(run.lap()));

    // A prediction alone replays nothing: its events are only counted, as the array would hold them.
    if (vParam & vfPredictionOnly) {
        CountHeldEvents(run);
    } else {
        // The last run's arrays, if kept, take this run's events (grown where they must be).
        run.keptArrays = std::exchange(m_keptArrays, {});
        BuildSimulatedEventArray(run);
    }
    WriteBenchmarkLog(QStringLiteral("Verify Build Simulated Event Array: ") + QString::number(run.lap()));

    const qint32 invalid = InvalidateEvents(run);
    if (run.heldCount > 0 && invalid == run.heldCount) return vrAllOutsideWindow;
    WriteBenchmarkLog(QStringLiteral("Verify Invalidate Events: ") + QString::number(run.lap()));

    if (vParam & vfPredictionOnly) {
        XMLList = EmptyViolationsXML();
        return vrDone;
    }
    SimulateAndList(run, XMLList, !(vParam & vfNoList));
    return vrDone;
}

void cVerFunctions::StartRun(Run& run, const std::shared_ptr<cSystem>& system, DateTime start, qint16 hours,
                             const std::shared_ptr<CVerifyMgr>& manager)
{
    run.clock.start();
    run.system = system;
    run.sites = system->Sites();
    run.controllers = system->Controllers();
    run.manager = manager;
    run.systemWindows = system->NonWaterBlocks();
    run.start = start;
    run.startSecond = start.linearSeconds();
    run.minutes = qint64(hours) * 60;
    run.endSecond = run.startSecond + run.minutes * 60;
    run.windowEndValue = DateTime::fromLinearSeconds(run.endSecond).value();
}

void cVerFunctions::SimulateAndList(Run& run, QString& XMLList, bool writeList)
{
    // Whichever way the rest ends, every line of the event trace is with its writer when Verify
    // returns; the writer puts them in the file beside the caller's next work (see waitForTrace).
    struct TraceHandedOver {
        cVerFunctions& engine;
        Run& run;
        ~TraceHandedOver()
        {
            run.traceAside.join();
            engine.FlushAnalysisLog(false);
        }
    } traceHandedOver{*this, run};
    SimulateEvents(run);
    WriteBenchmarkLog(QStringLiteral("Verify Simulate: ") + QString::number(run.lap()));
    // The replay's arrays go before the list is written (a maximal day's list is hundreds of
    // megabytes of its own), unless the trace is still being made from them: the list is made
    // meanwhile, and they go once it is done.
    const bool traceAside = run.traceAside.thread.joinable();
    if (!traceAside) KeepArrays(run);
    // The caller's copy of the last list is let go first, so that the system writes the new one
    // into the room of the old.
    if (writeList) {
        XMLList = QString();
        XMLList = GetViolationsXML(run);
    }
    if (traceAside) {
        run.traceAside.join();
        if (run.traceError) {
            if (writeList) XMLList = QString();
            std::rethrow_exception(run.traceError);
        }
        KeepArrays(run);
    }
}

void cVerFunctions::KeepArrays(Run& run)
{
    // Small arrays are kept for the next run, the others given back.
    std::vector<std::unique_ptr<KeptArrays>> kept;
    size_t keptBytes = 0;
    const auto keep = [&](Run& from) {
        kept.push_back(std::make_unique<KeptArrays>());
        kept.back()->events.swap(from.events);
        kept.back()->states.swap(from.states);
        kept.back()->changeAt.swap(from.changeAt);
        keptBytes += replayArrayBytes(*kept.back());
    };
    if (run.groups.empty()) keep(run);
    for (const auto& group : run.groups) keep(*group);
    if (keptBytes <= KeptArrays::kMostBytes) {
        for (const auto& arrays : kept) {
            arrays->events.clear();
            arrays->states.clear();
            arrays->changeAt.clear();
        }
        m_keptArrays = std::move(kept);
    }
    kept.clear();
    std::vector<qint64>().swap(run.changeStart);
    run.groups.clear();
}

void cVerFunctions::CountDayEvents(Run& run)
{
    // Controllers whose events are cleared (off, excluded, or their site excluded) are not counted.
    std::vector<const cController*> counted;
    for (const auto& controller : *run.controllers) {
        const cController& c = *controller; // the const getters create nothing
        const auto site = run.sites->find(QStringLiteral("SIT") + QString::number(c.LocationID()));
        if (c.IsOff() || c.Exclude() || (site && site->Exclude())) continue;
        if (run.dayEvents.try_emplace(&c).second) counted.push_back(&c);
    }
    // Counting only reads the model, so the controllers are shared out among threads; each writes
    // only its own controllers' counts.
    const auto count = [&](size_t first, size_t last) {
        for (size_t i = first; i < last; ++i) {
            const cController& c = *counted[i];
            std::vector<qint64>& out = run.dayEvents.find(&c)->second;
            const auto stations = c.Stations();
            for (const auto& program : *c.Programs())
                out.push_back(DayEventCount(*program, stations.get(), run.start, c.SeasonAdjust()));
        }
    };
    constexpr size_t kControllersPerPart = 16; // a quarter of a millisecond of counting or more
    const unsigned threads = threadsFor(m_threadCount);
    const size_t parts = std::clamp<size_t>(counted.size() / kControllersPerPart, 1, threads);
    if (parts < 2) {
        count(0, counted.size());
        return;
    }
    runSplit(parts, [&](size_t part) { count(counted.size() * part / parts, counted.size() * (part + 1) / parts); });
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

void cVerFunctions::PredictEvents(Run& run)
{
    // Which controllers are predicted and which have their events cleared, in the collection's
    // order. The site is looked up for every controller: a controller whose site is missing ends
    // the run there, once those before it are predicted.
    std::vector<cController*> predicted;
    std::exception_ptr failure;
    try {
        for (const auto& controller : *run.controllers) {
            const auto site =
                run.sites->Item(IndexKey(QStringLiteral("SIT") + QString::number(controller->LocationID())));
            if (controller->IsOff() || controller->Exclude() || site->Exclude()) {
                for (const auto& program : *controller->Programs()) program->ClearExistingEvents();
            } else {
                predicted.push_back(controller.get());
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    PredictControllers(predicted, run.start, run.dayEvents);
    if (failure) std::rethrow_exception(failure);
}

namespace {

void predictController(cController& c, DateTime day)
{
    zam::SetPredictedStartTimes(c.Programs(), c.Stations(), cVerFunctions::kPredictionParam, day, c.SeasonAdjust());
}

void predictInTurn(const std::vector<cController*>& list, DateTime day)
{
    for (cController* c : list) predictController(*c, day);
}

} // namespace

// The look-ahead of PredictControllers and the threads that predict from it (see there).
class cVerFunctions::PredictionPreview {
public:
    PredictionPreview(const std::vector<cController*>& list, DateTime day, const DayEventCounts& counted)
        : m_list(list), m_day(day), m_plan(list.size()), m_countsOf(list.size(), nullptr), m_ended(list.size())
    {
        listWrites(counted);
    }

    // Whether the model shares what a controller's prediction writes (its programs, their start
    // times and events) between two controllers: such a model is predicted in turn.
    bool sharesWrites() const { return m_shared; }

    // The events the day's prediction files into every program of the list.
    qint64 totalEvents() const
    {
        qint64 total = 0;
        for (size_t k = 0; k < m_list.size(); ++k) {
            size_t index = 0;
            for (const auto& program : *m_list[k]->Programs())
                if (const size_t i = index++; program->Events_prg()) total += dayEvents(k, i, *program);
        }
        return total;
    }

    // Predicts the list on `parts` threads from the generator's state; counts in `again` the
    // controllers predicted again, in turn, because one before them drew otherwise than previewed.
    void predictInParts(size_t parts, LcgRandom& lcg, size_t& again)
    {
        m_held.assign(m_programsListed, 0);
        m_state = lcg.state();
        std::vector<Failure> failures(parts);
        runSplit(parts, [&](size_t part) { runPart(part, failures[part]); });
        if (m_previewError) std::rethrow_exception(m_previewError);
        // Every controller was predicted; the first failure in the collection's order is raised.
        const auto first = std::min_element(failures.begin(), failures.end(),
                                            [](const Failure& a, const Failure& b) { return a.index < b.index; });
        if (first->error) {
            lcg.setState(m_plan.back().last);
            std::rethrow_exception(first->error);
        }
        predictAgainAfterMismatch(lcg, again);
    }

private:
    // Per controller: its first state, its last as the preview has it, the events it files and
    // where its programs' held counts begin in m_held.
    struct Planned {
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        qint64 events = 0;
        size_t heldBegin = 0;
    };
    struct Failure {
        size_t index = std::numeric_limits<size_t>::max();
        std::exception_ptr error;
    };

    void own(const void* object, size_t k)
    {
        if (object && m_writtenBy.try_emplace(object, k).first->second != k) m_shared = true;
    }

    void listWrites(const DayEventCounts& counted)
    {
        for (size_t k = 0; k < m_list.size(); ++k) {
            cController& c = *m_list[k];
            own(c.Programs().get(), k);
            size_t programs = 0;
            for (const auto& program : *c.Programs()) {
                ++programs;
                own(program.get(), k);
                if (program->hasStartTimes()) own(program->StartTimes().get(), k);
                own(program->Events_prg().get(), k);
            }
            m_plan[k].heldBegin = m_programsListed;
            m_programsListed += programs;
            if (const auto found = counted.find(&c); found != counted.end()) m_countsOf[k] = &found->second;
        }
    }

    // A program's day as CountDayEvents counted it (counted again should one be missing).
    qint64 dayEvents(size_t k, size_t index, cProgram& program) const
    {
        const std::vector<qint64>* counts = m_countsOf[k];
        return counts && index < counts->size()
                   ? (*counts)[index]
                   : DayEventCount(program, m_list[k]->Stations().get(), m_day, m_list[k]->SeasonAdjust());
    }

    // The previewed controllers are published through m_previewed: a controller is taken up by a
    // thread only once its plan is in. A thread that finds its controller not yet previewed sleeps
    // until it is (counted in m_waiting, so that the preview wakes threads only when one sleeps).
    void publish(size_t count)
    {
        m_previewed.store(count);
        if (m_waiting.load() > 0) m_previewed.notify_all();
    }

    void preview(size_t k)
    {
        cController& c = *m_list[k];
        Planned& p = m_plan[k];
        p.first = m_state;
        size_t programIndex = 0;
        for (const auto& program : *c.Programs()) {
            const size_t index = programIndex++;
            const auto& events = program->Events_prg();
            m_held[p.heldBegin + index] = events ? events->count() : 0;
            if (!events) continue;
            const qint64 n = dayEvents(k, index, *program);
            m_state = ModelInternals::previewPredictionDraws(*events, n, m_state, m_scratch);
            p.events += n;
        }
        p.last = m_state;
        publish(k + 1);
    }

    // Waits until controller k is previewed; false when the preview failed instead.
    bool awaitPreview(size_t k)
    {
        for (size_t seen = m_previewed.load(); seen <= k; seen = m_previewed.load()) {
            ++m_waiting;
            m_previewed.wait(seen);
            --m_waiting;
        }
        return !m_previewFailed.load();
    }

    void runPart(size_t part, Failure& failure)
    {
        if (part == 0) {
            // The calling thread previews the controllers, then takes its share of what is left.
            try {
                for (size_t k = 0; k < m_list.size(); ++k) preview(k);
            } catch (...) {
                m_previewError = std::current_exception();
                m_previewFailed.store(true);
                publish(m_list.size());
                return;
            }
        }
        // Each thread files its controllers' events into large blocks of its own (see Events).
        const bulk::Scope blocks;
        for (size_t k = m_next.fetch_add(1); k < m_list.size(); k = m_next.fetch_add(1)) {
            if (!awaitPreview(k)) return;
            ThreadRandom draws(m_plan[k].first);
            try {
                predictController(*m_list[k], m_day);
            } catch (...) {
                if (!failure.error) failure = Failure{k, std::current_exception()};
            }
            m_ended[k] = draws.state();
        }
    }

    // From the first controller that drew otherwise than previewed on, those after it started from
    // the wrong state: they are predicted again, in turn.
    void predictAgainAfterMismatch(LcgRandom& lcg, size_t& again)
    {
        size_t k = 0;
        while (k < m_list.size() && m_ended[k] == m_plan[k].last) ++k;
        if (k == m_list.size()) {
            lcg.setState(m_plan.back().last);
            return;
        }
        lcg.setState(m_ended[k]);
        for (size_t j = k + 1; j < m_list.size(); ++j) {
            size_t h = m_plan[j].heldBegin;
            for (const auto& program : *m_list[j]->Programs()) {
                if (const auto& events = program->Events_prg()) ModelInternals::truncateEvents(*events, m_held[h]);
                ++h;
            }
            predictController(*m_list[j], m_day);
            ++again;
        }
    }

    const std::vector<cController*>& m_list;
    const DateTime m_day;
    std::vector<Planned> m_plan;
    std::vector<const std::vector<qint64>*> m_countsOf;
    std::unordered_map<const void*, size_t> m_writtenBy;
    bool m_shared = false;
    size_t m_programsListed = 0;
    std::vector<qsizetype> m_held; // each program's events before the prediction, by heldBegin
    std::vector<qint32> m_scratch;
    std::uint32_t m_state = 0;
    std::vector<std::uint32_t> m_ended; // each controller's state after its prediction
    std::atomic<size_t> m_previewed{0};
    std::atomic<int> m_waiting{0};
    std::atomic<size_t> m_next{0};
    std::atomic<bool> m_previewFailed{false};
    std::exception_ptr m_previewError;
};

// Each controller's prediction is its own but for the library's generator, which draws every
// event's ID: one after the other, controller by controller. The draws each controller will make
// are worked out first (a quick pass that only counts and draws), so that each controller, on
// whichever thread, draws from its own starting state exactly what it would have drawn in turn.
// That pass runs on the calling thread while the others take the controllers up in order as it
// reaches them. What each one drew is checked against the preview; from a controller that drew
// otherwise on, the controllers are predicted again in turn.
void cVerFunctions::PredictControllers(const std::vector<cController*>& list, DateTime day,
                                       const DayEventCounts& counted)
{
    m_predictedAgain = 0;
    auto* lcg = dynamic_cast<LcgRandom*>(randomSource().get());
    const unsigned threads = threadsFor(m_threadCount);
    if (!lcg || threads < 2 || list.size() < 2) {
        predictInTurn(list, day);
        return;
    }
    PredictionPreview preview(list, day, counted);
    if (preview.sharesWrites()) {
        predictInTurn(list, day);
        return;
    }
    // A thread is worth its start for some thousands of events (a millisecond or two of work).
    constexpr qint64 kEventsPerPart = 8192;
    const size_t parts = static_cast<size_t>(std::clamp<qint64>(preview.totalEvents() / kEventsPerPart, 1, threads));
    if (parts < 2) {
        predictInTurn(list, day);
        return;
    }
    preview.predictInParts(parts, *lcg, m_predictedAgain);
}

// One part of the held events as FileEvents files them: what its first pass counted, then where
// its next event and, minute by minute, its next state change go.
struct cVerFunctions::FilingPart {
    qint64 held = 0, invalid = 0, replayed = 0;
    std::vector<qint64> changes;
    size_t position = 0;
    std::vector<qint32> runningAtEnd;
    std::exception_ptr error;
};

struct cVerFunctions::HeldEvent {
    const ModelInternals::EventRecord& record;
};

// The collections of held events in the order they are filed, with the run's slot of the
// controller each belongs to; whether each is listed once (reading a collection notes what it
// found in it, so only then may parts be read on threads of their own), and the events they hold.
struct cVerFunctions::HeldSources {
    std::vector<const Events*> events;
    std::vector<qint32> slotOf; // by position in events
    bool once = true;
    qint64 total = 0;

    // By the run's controller slots.
    static HeldSources bySlot(const Run& run)
    {
        HeldSources sources;
        std::unordered_set<const Events*> seen;
        for (size_t slotIndex = 0; slotIndex < run.controllerSlots.size(); ++slotIndex)
            for (const auto& program : *run.controllerSlots[slotIndex].controller->Programs())
                if (const auto& events = program->Events_prg())
                    sources.add(events.get(), static_cast<qint32>(slotIndex), seen);
        return sources;
    }
    // By the system's controllers (no slot).
    static HeldSources byController(const Run& run)
    {
        HeldSources sources;
        std::unordered_set<const Events*> seen;
        for (const auto& controller : *run.controllers)
            for (const auto& program : *controller->Programs())
                if (const auto& events = program->Events_prg()) sources.add(events.get(), -1, seen);
        return sources;
    }

private:
    void add(const Events* collection, qint32 slot, std::unordered_set<const Events*>& seen)
    {
        events.push_back(collection);
        slotOf.push_back(slot);
        once = seen.insert(collection).second && once;
        total += collection->count();
    }
};

void cVerFunctions::TakeKeptArrays(Run& into, Run& from, size_t k)
{
    if (k >= from.keptArrays.size() || !from.keptArrays[k]) return;
    const std::unique_ptr<KeptArrays> kept = std::move(from.keptArrays[k]);
    into.events.swap(kept->events);
    into.states.swap(kept->states);
    into.changeAt.swap(kept->changeAt);
}

void cVerFunctions::BuildSimulatedEventArray(Run& run)
{
    QHash<const cSite*, qint32> siteIndex;
    for (const auto& site : *run.sites) {
        siteIndex.insert(site.get(), static_cast<qint32>(run.siteSlots.size()));
        run.siteSlots.push_back(site);
    }
    run.siteTouchedMinute.assign(run.siteSlots.size(), -1);

    run.controllerSlots.reserve(static_cast<size_t>(run.controllers->count()));
    for (const auto& controller : *run.controllers) {
        ControllerSlot slot;
        slot.controller = controller;
        slot.site = run.sites->find(QStringLiteral("SIT") + QString::number(controller->LocationID()));
        slot.siteSlot = slot.site ? siteIndex.value(slot.site.get(), -1) : -1;
        slot.checked = controller->ControllerType() != eNoController;
        slot.running = controller->IsRunning();
        slot.windowOpen = controller->WindowViolation();
        run.controllerSlots.push_back(std::move(slot));
    }
    if (PrepareGroups(run)) return;
    TakeKeptArrays(run, run, 0);
    FileEvents(run);
}

void cVerFunctions::FileEvents(Run& run)
{
    run.events.clear();
    run.states.clear();
    run.heldCount = 0;
    run.invalidCount = 0;
    // Two passes over the held events: the first counts those that run in the window and the state
    // changes of each minute, so that the second files each event and its changes straight into
    // arrays of their final size (a maximal day's would otherwise be grown, copied and sorted).
    //
    // A run that is not already one group of a split one has its collections shared out in
    // consecutive parts among threads (a site's month holds millions of events on one site): each
    // part counts its own, and then files its events from where the parts before it end, each
    // minute's changes after theirs, so that the arrays are those one pass in order fills.
    const HeldSources sources = HeldSources::bySlot(run);
    const size_t parts = FilingParts(run, sources);
    const std::vector<size_t> bounds =
        equalParts(sources.events.size(), sources.total, parts, [&](size_t i) { return sources.events[i]->count(); });
    std::vector<FilingPart> counts(parts);
    const auto count = [&](size_t part) {
        CountFilingPart(run, sources, bounds[part], bounds[part + 1], counts[part]);
    };
    const auto file = [&](size_t part) { FileFilingPart(run, sources, bounds[part], bounds[part + 1], counts[part]); };
    if (parts < 2)
        count(0);
    else
        runSplit(parts, count);
    SizeReplayArrays(run, counts);
    if (parts < 2)
        file(0);
    else
        runSplit(parts, file);
    // What one pass in order would have raised first: the first failing part's error.
    for (FilingPart& c : counts) {
        if (c.error) std::rethrow_exception(c.error);
        run.runningAtEnd.insert(run.runningAtEnd.end(), c.runningAtEnd.begin(), c.runningAtEnd.end());
    }
}

// The threads are worth their start when the window holds many events: the day's prediction files
// most of those it holds (a month's earlier days are passed over by their summaries); with nothing
// predicted, every held event counts. Each thread keeps a count for every minute of the window, so a
// window of more minutes than events stays on one thread. Reading a collection notes what it found
// in it, so the collections are shared out only when each is listed once.
size_t cVerFunctions::FilingParts(const Run& run, const HeldSources& sources) const
{
    qint64 expected = 0;
    for (const auto& [controller, programs] : run.dayEvents)
        for (const qint64 n : programs) expected += n;
    if (expected == 0) expected = sources.total;
    const unsigned threads = threadsFor(m_threadCount);
    if (!run.inGroup && sources.once && expected >= std::max<qint64>(m_parallelMinimum, 1) && run.minutes <= expected)
        return std::clamp<size_t>(sources.events.size(), 1, threads);
    return 1;
}

// The first pass over a part's collections: the events it holds, those outside the window, and
// the state changes of each minute. Runs of events that all lie outside the window, by the quick
// test of ReplayMinutes, are counted without being looked at one by one.
void cVerFunctions::CountFilingPart(const Run& run, const HeldSources& sources, size_t first, size_t last,
                                    FilingPart& c)
{
    const OutsideWindow outside{run.start.value(), run.windowEndValue};
    c.changes.assign(static_cast<size_t>(run.minutes), 0);
    for (size_t i = first; i < last; ++i) {
        ModelInternals::readEvents(
            *sources.events[i], outside,
            [&](const ModelInternals::EventRecord& e) {
                ++c.held;
                qint64 startsAt = 0, endsAt = 0;
                if (!ReplayMinutes(run, HeldEvent{e}, startsAt, endsAt)) {
                    ++c.invalid;
                    return;
                }
                ++c.replayed;
                if (startsAt < run.minutes) ++c.changes[static_cast<size_t>(startsAt)];
                if (endsAt < run.minutes) ++c.changes[static_cast<size_t>(endsAt)];
            },
            [&](size_t n) {
                c.held += static_cast<qint64>(n);
                c.invalid += static_cast<qint64>(n);
            });
    }
}

// Sizes the replay arrays from what the parts counted, and gives each part where its first event
// and, minute by minute, its first state change go: after those of the parts before it.
void cVerFunctions::SizeReplayArrays(Run& run, std::vector<FilingPart>& counts)
{
    const size_t minutes = static_cast<size_t>(run.minutes);
    qint64 replayed = 0;
    run.changeStart.assign(minutes + 2, 0);
    for (FilingPart& c : counts) {
        run.heldCount += c.held;
        run.invalidCount += static_cast<qint32>(c.invalid);
        c.position = static_cast<size_t>(replayed);
        replayed += c.replayed;
        for (size_t m = 0; m < minutes; ++m) run.changeStart[m + 1] += c.changes[m];
    }
    if (replayed > std::numeric_limits<qint32>::max())
        raiseRuntime(errOverflow, QStringLiteral("cVerFunctions.Verify"));
    for (size_t m = 1; m < run.changeStart.size(); ++m) run.changeStart[m] += run.changeStart[m - 1];
    std::vector<qint64> next(run.changeStart.begin(), run.changeStart.begin() + static_cast<qsizetype>(minutes));
    for (FilingPart& c : counts)
        for (size_t m = 0; m < minutes; ++m) {
            const qint64 changes = c.changes[m];
            c.changes[m] = next[m];
            next[m] += changes;
        }
    run.changeAt.assign(static_cast<size_t>(run.changeStart.back()), 0);
    if (run.inGroup) run.endChange.assign(run.changeAt.size(), false);
    run.events.resize(static_cast<size_t>(replayed));
    run.states.assign(static_cast<size_t>(replayed), Pending);
}

// The second pass: files a part's events where the first pass placed them; a failure is kept in
// the part, for the run to raise the first in order.
void cVerFunctions::FileFilingPart(Run& run, const HeldSources& sources, size_t first, size_t last, FilingPart& c)
{
    const OutsideWindow outside{run.start.value(), run.windowEndValue};
    try {
        for (size_t i = first; i < last; ++i)
            ModelInternals::readEvents(
                *sources.events[i], outside,
                [&](const ModelInternals::EventRecord& e) {
                    AddSimulatedEvent(run, HeldEvent{e}, sources.slotOf[i], c);
                },
                [](size_t) {});
    } catch (...) {
        c.error = std::current_exception();
    }
}

void cVerFunctions::CountHeldEvents(Run& run)
{
    // The collections in the order the array would file them.
    const HeldSources sources = HeldSources::byController(run);
    if (CountWithoutReplay(run, sources)) return;
    constexpr qint64 kEventsPerPart = 1 << 16;
    const unsigned threads = threadsFor(m_threadCount);
    const size_t parts =
        sources.once ? static_cast<size_t>(std::clamp<qint64>(sources.total / kEventsPerPart, 1, threads)) : 1;
    const std::vector<size_t> bounds =
        equalParts(sources.events.size(), sources.total, parts, [&](size_t i) { return sources.events[i]->count(); });
    std::vector<FilingPart> counts(parts);
    const auto count = [&](size_t part) {
        CountReplayable(run, sources, bounds[part], bounds[part + 1], counts[part]);
    };
    if (parts < 2)
        count(0);
    else
        runSplit(parts, count);
    // What one pass in order would have raised first: the first failing part's error.
    qint64 held = 0, invalid = 0, replayed = 0;
    for (const FilingPart& c : counts) {
        if (c.error) std::rethrow_exception(c.error);
        held += c.held;
        invalid += c.invalid;
        replayed += c.replayed;
    }
    run.heldCount = held;
    run.invalidCount = static_cast<qint32>(invalid);
    if (replayed > std::numeric_limits<qint32>::max())
        raiseRuntime(errOverflow, QStringLiteral("cVerFunctions.Verify"));
}

// What the answer needs is whether every held event lies outside the window, and what the array
// would have raised: a flow the replay cannot count (only beyond kSafeFlow) or more events than it
// can number. When neither can arise, the count is the collections' own and the walk stops at the
// first event that runs in the window (on a day's prediction, the first one read); false when the
// events must be counted one by one.
bool cVerFunctions::CountWithoutReplay(Run& run, const HeldSources& sources)
{
    constexpr qint32 kSafeFlow = 1 << 30;
    const auto& collections = sources.events;
    if (sources.total > std::numeric_limits<qint32>::max() ||
        !std::all_of(collections.begin(), collections.end(),
                     [](const Events* events) { return ModelInternals::eventFlowsWithin(*events, kSafeFlow); }))
        return false;
    const OutsideWindow outside{run.start.value(), run.windowEndValue};
    const bool anyRuns = std::any_of(collections.begin(), collections.end(), [&](const Events* events) {
        return ModelInternals::anyEvent(*events, outside, [&](const ModelInternals::EventRecord& e) {
            qint64 startsAt = 0, endsAt = 0;
            return ReplayMinutes(run, HeldEvent{e}, startsAt, endsAt);
        });
    });
    run.heldCount = sources.total;
    run.invalidCount = anyRuns ? 0 : static_cast<qint32>(sources.total);
    return true;
}

// Counts a part's events one by one as the array would file them, raising (into the part) what
// filing them would raise.
void cVerFunctions::CountReplayable(const Run& run, const HeldSources& sources, size_t first, size_t last,
                                    FilingPart& c)
{
    const OutsideWindow outside{run.start.value(), run.windowEndValue};
    try {
        for (size_t i = first; i < last; ++i) {
            ModelInternals::readEvents(
                *sources.events[i], outside,
                [&](const ModelInternals::EventRecord& e) {
                    ++c.held;
                    qint64 startsAt = 0, endsAt = 0;
                    if (!ReplayMinutes(run, HeldEvent{e}, startsAt, endsAt)) {
                        ++c.invalid;
                        return;
                    }
                    ++c.replayed;
                    (void)replayFlow(e.waterFlowFactor); // a flow the replay could not count raises here as there
                },
                [&](size_t n) {
                    c.held += static_cast<qint64>(n);
                    c.invalid += static_cast<qint64>(n);
                });
        }
    } catch (...) {
        c.error = std::current_exception();
    }
}

// The steps of PrepareGroups. The groups are runs of consecutive units (sites, or a lone site's
// controllers) of about the same number of held events.
struct cVerFunctions::SiteGroups {
    // Whether the run may be split at all: threads to split it among, sites, and the manager with
    // every one of its sets, so that no group can fail part-way.
    static bool maySplit(const Run& run, unsigned threads, bool apart)
    {
        if (threads <= 1 || run.siteSlots.empty() || (apart && run.controllerSlots.size() < 2) || !run.manager)
            return false;
        const CVerifyMgr& manager = *run.manager;
        return manager.FlowViolationsByController() && manager.FlowViolationsBySite() &&
               manager.FlowViolationsBySystem() && manager.NWWViolationsByController() &&
               manager.NWWViolationsBySite() && manager.NWWViolationsBySystem();
    }

    static qint32 unitOf(const Run& run, bool apart, size_t slot)
    {
        return apart ? static_cast<qint32>(slot) : run.controllerSlots[slot].siteSlot;
    }

    // The held events of each unit (weight) and of all; -1 when the run cannot be split by units: a
    // controller's site is not in the system, or a collection of events is held by controllers of
    // two units (reading it notes what it found in it, so two groups would read it at once).
    static qint64 weighUnits(const Run& run, bool apart, std::vector<qint64>& weight)
    {
        weight.assign(apart ? run.controllerSlots.size() : run.siteSlots.size(), 0);
        qint64 total = 0;
        std::unordered_map<const Events*, qint32> readBy;
        for (size_t s = 0; s < run.controllerSlots.size(); ++s) {
            const ControllerSlot& slot = run.controllerSlots[s];
            if (slot.siteSlot < 0) return -1;
            const qint32 unit = unitOf(run, apart, s);
            qint64 n = 0;
            for (const auto& program : *slot.controller->Programs())
                if (const auto& events = program->Events_prg()) {
                    if (readBy.try_emplace(events.get(), unit).first->second != unit) return -1;
                    n += events->count();
                }
            weight[static_cast<size_t>(unit)] += n;
            total += n;
        }
        return total;
    }

    // Makes the run's groups: each unit goes to the part its middle event falls in (parts that get
    // no unit are left out), with its sites and controllers. False when fewer than two groups form.
    static bool form(Run& run, bool apart, const std::vector<qint64>& weight, qint64 total, unsigned threads)
    {
        const size_t unitCount = weight.size();
        const qint64 parts = std::min<qint64>(threads, static_cast<qint64>(unitCount));
        std::vector<size_t> groupOfUnit(unitCount);
        std::vector<qint32> localSite(run.siteSlots.size(), -1);
        qint64 before = 0, lastPart = -1;
        for (size_t i = 0; i < unitCount; ++i) {
            const qint64 part = std::min(parts - 1, (before + weight[i] / 2) * parts / total);
            before += weight[i];
            if (part != lastPart) {
                lastPart = part;
                run.groups.push_back(makeGroup(run));
            }
            groupOfUnit[i] = run.groups.size() - 1;
            if (apart) continue;
            Run& group = *run.groups.back();
            localSite[i] = static_cast<qint32>(group.siteSlots.size());
            group.siteSlots.push_back(run.siteSlots[i]);
        }
        if (run.groups.size() < 2) return false;
        for (size_t s = 0; s < run.controllerSlots.size(); ++s) {
            const ControllerSlot& slot = run.controllerSlots[s];
            Run& group = *run.groups[groupOfUnit[static_cast<size_t>(unitOf(run, apart, s))]];
            group.controllerSlots.push_back(slot);
            group.controllerSlots.back().siteSlot = localSite[static_cast<size_t>(slot.siteSlot)];
            group.globalSlot.push_back(static_cast<qint32>(s));
        }
        for (size_t g = 0; g < run.groups.size(); ++g) {
            Run& group = *run.groups[g];
            TakeKeptArrays(group, run, g);
            group.siteTouchedMinute.assign(group.siteSlots.size(), -1);
            if (apart) {
                group.siteApart = true;
                group.siteChanges.assign(static_cast<size_t>(run.minutes) + 1, Run::SiteChange{});
            }
        }
        return true;
    }

    // Each group files its own events; a group whose events the one thread would refuse (a flow
    // that is no 32-bit number, a sum that could overflow) sends the whole run back to it (false).
    static bool fileEach(cVerFunctions& engine, Run& run, bool apart)
    {
        std::vector<char> fits(run.groups.size(), 0);
        std::vector<qint64> flows(run.groups.size(), 0);
        runSplit(run.groups.size(), [&](size_t g) {
            Run& group = *run.groups[g];
            try {
                engine.FileEvents(group);
            } catch (...) {
                return;
            }
            fits[g] = flowsCannotOverflow(group, flows[g]) ? 1 : 0;
        });
        qint64 replayed = 0, held = 0, invalid = 0, flow = 0;
        bool allFit = true;
        for (size_t g = 0; g < run.groups.size(); ++g) {
            const Run& group = *run.groups[g];
            replayed += static_cast<qint64>(group.events.size());
            held += group.heldCount;
            invalid += group.invalidCount;
            flow += flows[g];
            allFit = allFit && fits[g];
        }
        // A lone site takes every group's events: neither its flow nor its count of running events
        // may leave 32 bits, whatever order one thread would have taken them in.
        constexpr qint64 kMost = std::numeric_limits<qint32>::max();
        if (apart) {
            const cSite& site = *run.siteSlots.front();
            allFit = allFit && std::abs(static_cast<qint64>(site.SimFlow())) + flow <= kMost &&
                     static_cast<qint64>(site.RunningCount()) + replayed <= kMost;
        }
        if (!allFit || replayed > kMost) return false;
        run.heldCount = held;
        run.invalidCount = static_cast<qint32>(invalid);
        return true;
    }
};

bool cVerFunctions::PrepareGroups(Run& run)
{
    // Sites are independent in the replay: an event's flow goes to its controller and the
    // controller's site, the windows are only read, each violation goes to its own entity's list
    // and the manager's sets do not depend on the order of marks. So groups of whole sites (with
    // their controllers) replay apart, each with its own arrays. A lone site's controllers are
    // grouped instead: what they change of the site is only summed, minute by minute, and the site
    // replayed from the sums afterwards (ReplaySiteApart). That is done only where no group can
    // fail part-way, so that what one thread would have left behind on an error never arises: the
    // manager and its sets are there, every controller's site is in the system, and no flow or
    // count can overflow (checked once each group's events are known).
    m_lastGroupCount = 1;
    const unsigned threads = threadsFor(m_threadCount);
    const bool apart = run.siteSlots.size() == 1;
    if (!SiteGroups::maySplit(run, threads, apart)) return false;
    std::vector<qint64> weight;
    const qint64 total = SiteGroups::weighUnits(run, apart, weight);
    if (total < 0 || total < std::max<qint64>(m_parallelMinimum, 1)) return false;
    if (!SiteGroups::form(run, apart, weight, total, threads) || !SiteGroups::fileEach(*this, run, apart)) {
        run.groups.clear();
        return false;
    }
    m_lastGroupCount = run.groups.size();
    return true;
}

std::unique_ptr<cVerFunctions::Run> cVerFunctions::makeGroup(const Run& run)
{
    auto group = std::make_unique<Run>();
    group->system = run.system;
    group->sites = run.sites;
    group->controllers = run.controllers;
    group->manager = run.manager;
    group->systemWindows = run.systemWindows;
    group->start = run.start;
    group->startSecond = run.startSecond;
    group->endSecond = run.endSecond;
    group->windowEndValue = run.windowEndValue;
    group->minutes = run.minutes;
    group->inGroup = true;
    return group;
}

// Whether no controller's or site's flow can leave 32 bits while the group replays: each starts
// from its present flow and changes by at most the sum of its events' flows.
bool cVerFunctions::flowsCannotOverflow(const Run& group, qint64& flowSum)
{
    std::vector<qint64> controllerSum(group.controllerSlots.size(), 0), siteSum(group.siteSlots.size(), 0);
    for (const SimulatedEvent& e : group.events) {
        const qint64 flow = std::abs(static_cast<qint64>(e.Flow));
        const size_t slot = static_cast<size_t>(e.Controller);
        controllerSum[slot] += flow;
        flowSum += flow;
        // (A lone site split by its controllers is checked on the whole run's events.)
        if (const qint32 site = group.controllerSlots[slot].siteSlot; site >= 0)
            siteSum[static_cast<size_t>(site)] += flow;
    }
    constexpr qint64 kMost = std::numeric_limits<qint32>::max();
    for (size_t i = 0; i < controllerSum.size(); ++i)
        if (std::abs(static_cast<qint64>(group.controllerSlots[i].controller->SimFlow())) + controllerSum[i] > kMost)
            return false;
    for (size_t i = 0; i < siteSum.size(); ++i)
        if (std::abs(static_cast<qint64>(group.siteSlots[i]->SimFlow())) + siteSum[i] > kMost) return false;
    return true;
}

bool cVerFunctions::ReplayMinutes(const Run& run, const HeldEvent& held, qint64& startsAt, qint64& endsAt)
{
    const ModelInternals::EventRecord& e = held.record;
    // Most events a verification of several days holds belong to earlier days: events that end
    // well before the window, or start well after it, are told apart on the raw date values first
    // (two minutes of margin; the values are linear from the epoch on).
    const double v = e.startTime.value();
    const double windowStart = run.start.value();
    if (v >= 0 && windowStart >= 0 &&
        (v > run.windowEndValue + kReplayMargin || v + (std::max<qint64>(e.duration, 0) + 120) / 86400.0 < windowStart))
        return false;

    const qint64 startSecond = e.startTime.linearSeconds();
    const qint64 s = startSecond - run.startSecond;
    const qint64 minutes = static_cast<qint64>(roundHalfEven(e.duration / 60.0));
    // An event starts at the first simulated minute at or after its start, and ends at the first
    // minute at or after its start plus its minutes, but never in the minute it started.
    const qint64 first = ceilDiv(s, 60);
    endsAt = std::max(first + 1, ceilDiv(s + minutes * 60, 60));
    if (s >= 0 && startSecond <= run.endSecond) {
        startsAt = first;
    } else if (s < 0 && endsAt > 0) {
        // Began before the window and still runs at its start: it runs from the first minute.
        startsAt = 0;
    } else {
        return false;
    }
    return true;
}

void cVerFunctions::AddSimulatedEvent(Run& run, const HeldEvent& held, qint32 slotIndex, FilingPart& part)
{
    qint64 startsAt = 0, endsAt = 0;
    if (!ReplayMinutes(run, held, startsAt, endsAt)) return;
    const ModelInternals::EventRecord& e = held.record;
    SimulatedEvent& r = run.events[part.position];
    r.EventID = e.eventID;
    r.StationID = e.stationID;
    r.Flow = replayFlow(e.waterFlowFactor);
    r.Controller = slotIndex;
    const qint32 position = static_cast<qint32>(part.position++);
    std::vector<qint64>& nextPlace = part.changes;
    if (startsAt < run.minutes)
        run.changeAt[static_cast<size_t>(nextPlace[static_cast<size_t>(startsAt)]++)] = position;
    if (endsAt < run.minutes) {
        const size_t place = static_cast<size_t>(nextPlace[static_cast<size_t>(endsAt)]++);
        run.changeAt[place] = position;
        if (run.inGroup) run.endChange[place] = true;
    } else if (run.inGroup && startsAt < run.minutes) {
        part.runningAtEnd.push_back(position);
    }
}

qint32 cVerFunctions::InvalidateEvents(Run& run)
{
    // Each event was marked, and each state change put under its minute, as the list was built.
    return run.invalidCount;
}

void cVerFunctions::SimulateEvents(Run& run)
{
    if (run.minutes <= 0) return;
    if (!run.groups.empty()) {
        SimulateGroups(run);
        return;
    }
    try {
        SimulateMinutes(run);
    } catch (...) {
        AbandonReplay(run);
        FlushAnalysisLog(true);
        throw;
    }
}

void cVerFunctions::SimulateGroups(Run& run)
{
    // The trace is written beside the replay from the groups' arrays, which no group changes; the
    // controllers' names are taken before the threads start.
    // The trace file is opened (emptied) only when there is a line to write, as on one thread.
    bool lines = false;
    for (const auto& group : run.groups) lines = lines || !group->changeAt.empty() || !group->runningAtEnd.empty();
    const bool tracing = lines && !m_analysisCut && (m_analysisOpen || (!m_analysisTried && analysisLog()));
    if (tracing)
        for (auto& group : run.groups)
            for (auto& slot : group->controllerSlots)
                if (slot.traceEnd.isNull()) slot.traceEnd = traceLineEnd(*slot.controller);
    const size_t n = run.groups.size();
    // The trace of a run whose arrays the engine keeps (a site's day) goes on while Verify makes the
    // list, which does not need it; a larger run's arrays are given back first (see Verify).
    size_t arrayBytes = 0;
    for (const auto& group : run.groups) arrayBytes += replayArrayBytes(*group);
    if (tracing && arrayBytes <= KeptArrays::kMostBytes) {
        try {
            run.traceAside.thread = std::thread([this, &run] {
                try {
                    TraceGroups(run, true);
                } catch (...) {
                    run.traceError = std::current_exception();
                }
            });
        } catch (const std::system_error&) {
            // No thread to be had: the trace is written beside the replay, as for a larger run.
        }
    }
    const bool traceBeside = tracing && !run.traceAside.thread.joinable();
    std::vector<std::exception_ptr> errors(n + 1);
    runSplit(traceBeside ? n + 1 : n, [&](size_t part) {
        try {
            if (part < n)
                SimulateMinutes(*run.groups[part]);
            else
                TraceGroups(run, false);
        } catch (...) {
            errors[part] = std::current_exception();
        }
    });
    // The manager's marks, in the groups' order (its sets do not depend on it).
    for (const auto& group : run.groups)
        for (const Run::Mark& m : group->marks) run.manager->AddViolation(m.level, m.kind, m.id);
    for (size_t g = 0; g < n; ++g) {
        if (!errors[g]) continue;
        run.traceAside.join();
        for (const auto& group : run.groups) AbandonReplay(*group);
        // (A lone site replayed apart has taken nothing of the groups yet.)
        if (run.groups.front()->siteApart) AbandonReplay(run);
        FlushAnalysisLog(true);
        std::rethrow_exception(errors[g]);
    }
    if (run.groups.front()->siteApart) ReplaySiteApart(run);
    if (errors[n]) std::rethrow_exception(errors[n]);
}

void cVerFunctions::ReplaySiteApart(Run& run)
{
    // The site takes, minute by minute, what the events of all its controllers changed of it, and
    // is checked where one thread checks it: at the first minute and at every minute one of its
    // controllers' events starts or ends. At the window's end its open violation closes. PrepareGroups
    // made sure that its flow and its count of running events stay within 32 bits throughout, so the
    // order in which one thread takes a minute's events changes nothing of where they leave it.
    cSite& site = *run.siteSlots.front();
    const auto take = [&](size_t minute) {
        Run::SiteChange sum;
        for (const auto& group : run.groups) {
            const Run::SiteChange& change = group->siteChanges[minute];
            sum.flow += change.flow;
            sum.started += change.started;
            sum.ended += change.ended;
            sum.touched = sum.touched || change.touched;
        }
        if (!sum.touched) return false;
        site.setSimFlow(static_cast<qint32>(site.SimFlow() + sum.flow));
        site.countRunning(sum.started, sum.ended);
        return true;
    };
    for (qint64 minute = 0; minute < run.minutes; ++minute)
        if (take(static_cast<size_t>(minute)) || minute == 0)
            CheckFlowViolation(run, site, true, site.sitEID(), 0,
                               DateTime::fromLinearSeconds(run.startSecond + minute * 60), false);
    take(static_cast<size_t>(run.minutes));
    CheckFlowViolation(run, site, true, site.sitEID(), 0, DateTime::fromLinearSeconds(run.endSecond), true);
}

void cVerFunctions::TraceGroups(Run& run, bool handOver)
{
    // One thread writes an event's line as it starts ("Adding") and as it ends ("Expiring"),
    // minute by minute and within a minute in the order of the events' positions (controller,
    // program, event); whatever still runs at the window's end is ended there in the same order.
    // The lines depend only on the groups' arrays, so pieces of consecutive minutes are written
    // at once on several threads and handed to the trace in order; the trace stops at its limit
    // as it does when one thread writes it.
    const size_t n = run.groups.size();
    std::vector<qint64> pieceStart{0};
    qint64 lines = 0;
    for (qint64 minute = 0; minute < run.minutes; ++minute) {
        for (const auto& group : run.groups)
            lines +=
                group->changeStart[static_cast<size_t>(minute) + 1] - group->changeStart[static_cast<size_t>(minute)];
        if (lines >= m_traceLinesPerPiece) {
            pieceStart.push_back(minute + 1);
            lines = 0;
        }
    }
    // The window's end is a minute of its own: its lines are the events still running.
    if (pieceStart.back() != run.minutes) pieceStart.push_back(run.minutes);
    pieceStart.push_back(run.minutes + 1);

    const size_t pieces = pieceStart.size() - 1;
    const size_t workers = std::max<size_t>(1, std::min<size_t>(pieces, n));
    // The pieces' buffers are the engine's: the next run fills them again rather than fresh memory.
    if (m_tracePieces.size() < workers) m_tracePieces.resize(workers);
    std::vector<qsizetype> used(workers, 0);
    for (size_t first = 0; first < pieces && !m_analysisCut; first += workers) {
        const size_t count = std::min(workers, pieces - first);
        runSplit(count, [&](size_t k) {
            used[k] = TracePiece(run, pieceStart[first + k], pieceStart[first + k + 1], m_tracePieces[k]);
        });
        for (size_t k = 0; k < count && !m_analysisCut; ++k) AppendAnalysisLog(m_tracePieces[k], used[k], handOver);
    }
}

// The merge of TracePiece: a group's changes of a minute are in position order already and no two
// groups share a controller, so the groups' changes are merged by their controllers' slots.
struct cVerFunctions::TraceMerge {
    struct Head {
        const qint32* at = nullptr;
        const qint32* end = nullptr;
    };
    static constexpr qint32 kNone = std::numeric_limits<qint32>::max(); // a group with nothing more this minute

    const Run& run;
    std::vector<Head> heads;
    std::vector<qint32> headSlot; // each group's next controller slot, read once per line

    explicit TraceMerge(const Run& r) : run(r), heads(r.groups.size()), headSlot(r.groups.size(), kNone) {}

    qint32 slotOf(size_t g, qint32 position) const
    {
        const Run& group = *run.groups[g];
        return group.globalSlot[static_cast<size_t>(group.events[static_cast<size_t>(position)].Controller)];
    }

    // Sets each group's head on its changes of the minute (at the window's end, the events still
    // running); false when no group has any.
    bool startMinute(qint64 minute, bool windowEnd)
    {
        bool changes = false;
        for (size_t g = 0; g < heads.size(); ++g) {
            const Run& group = *run.groups[g];
            if (windowEnd) {
                const qint32* at = group.runningAtEnd.data();
                heads[g] = Head{at, at + group.runningAtEnd.size()};
            } else {
                const qint32* at = group.changeAt.data();
                heads[g] = Head{at + group.changeStart[static_cast<size_t>(minute)],
                                at + group.changeStart[static_cast<size_t>(minute) + 1]};
            }
            changes = changes || heads[g].at != heads[g].end;
        }
        return changes;
    }

    // The group with the lowest next slot (heads.size() when none has more), and the lowest slot
    // of the others.
    size_t nextGroup(qint32& bestSlot, qint32& nextSlot) const
    {
        size_t best = heads.size();
        bestSlot = kNone;
        nextSlot = kNone;
        for (size_t g = 0; g < heads.size(); ++g) {
            const qint32 slot = headSlot[g];
            if (slot < bestSlot) {
                nextSlot = bestSlot;
                bestSlot = slot;
                best = g;
            } else if (slot < nextSlot) {
                nextSlot = slot;
            }
        }
        return best;
    }

    // Puts the lines of the minute set by startMinute after the first `used` bytes of out.
    qsizetype putMinute(QByteArray& out, qsizetype used, const TraceMinute& minuteStart, bool windowEnd)
    {
        for (size_t g = 0; g < heads.size(); ++g)
            headSlot[g] = heads[g].at == heads[g].end ? kNone : slotOf(g, *heads[g].at);
        for (;;) {
            qint32 bestSlot = kNone, nextSlot = kNone;
            const size_t best = nextGroup(bestSlot, nextSlot);
            if (best == heads.size()) break;
            // That group's changes come next, up to the first controller of another group.
            const Run& group = *run.groups[best];
            Head& h = heads[best];
            qint32 slot = bestSlot;
            while (slot < nextSlot) {
                // The events of a minute lie scattered over the group's records: each is fetched
                // some lines ahead.
                constexpr qint64 kRecordAhead = 16;
                if (h.end - h.at > kRecordAhead)
                    __builtin_prefetch(&group.events[static_cast<size_t>(h.at[kRecordAhead])]);
                const size_t position = static_cast<size_t>(*h.at);
                const SimulatedEvent& e = group.events[position];
                const bool adding = !windowEnd && !group.endChange[static_cast<size_t>(h.at - group.changeAt.data())];
                const TraceText& lineEnd = group.controllerSlots[static_cast<size_t>(e.Controller)].traceEnd;
                used = putTraceLine(out, used, minuteStart, lineEnd, e, adding);
                ++h.at;
                slot = h.at == h.end ? kNone : slotOf(best, *h.at);
            }
            headSlot[best] = slot;
        }
        return used;
    }
};

qsizetype cVerFunctions::TracePiece(const Run& run, qint64 firstMinute, qint64 endMinute, QByteArray& out)
{
    TraceMerge merge(run);
    qsizetype used = 0;
    for (qint64 minute = firstMinute; minute < endMinute; ++minute) {
        const bool windowEnd = minute == run.minutes;
        if (!merge.startMinute(minute, windowEnd)) continue;
        const TraceMinute minuteStart(
            Regional::toText(DateTime::fromLinearSeconds(run.startSecond + minute * 60)).toUtf8());
        used = merge.putMinute(out, used, minuteStart, windowEnd);
    }
    return used;
}

void cVerFunctions::AbandonReplay(Run& run)
{
    // The run ends with an error; the flow of the events it had started comes off again, so that
    // no entity stays watering into later runs.
    for (size_t i = 0; i < run.events.size(); ++i) {
        if (run.states[i] != Running) continue;
        run.states[i] = Expired;
        const ControllerSlot& slot = run.controllerSlots[static_cast<size_t>(run.events[i].Controller)];
        slot.controller->endEvent(run.events[i].Flow);
        if (slot.site && !run.siteApart) slot.site->endEvent(run.events[i].Flow);
    }
    // Nor does a violation this run opened stay open: the next run would close it at its own first
    // minute and record a violation that began in another window.
    for (auto& slot : run.controllerSlots) {
        slot.controller->setFlowViolation(false);
        slot.controller->setWindowViolation(false);
    }
    for (const auto& site : run.siteSlots) site->setFlowViolation(false);
}

void cVerFunctions::SimulateMinutes(Run& run)
{
    qint64 minute = 0;
    while (minute < run.minutes) {
        const DateTime t = DateTime::fromLinearSeconds(run.startSecond + minute * 60);
        UpdateEventStates(run, minute, t);
        CheckViolations(run, minute, t, minute == 0);
        // While something runs every minute is checked (a non-water window may begin at any
        // minute); otherwise nothing can change before the next event starts or ends.
        qint64 next = minute + 1;
        if (run.runningControllers.empty()) {
            while (next < run.minutes &&
                   run.changeStart[static_cast<size_t>(next)] == run.changeStart[static_cast<size_t>(next) + 1])
                ++next;
        }
        minute = next;
    }

    // The window's end: whatever still runs ends here, and every violation still open is closed
    // and recorded now, so that nothing passes into the next window.
    const DateTime end = DateTime::fromLinearSeconds(run.endSecond);
    const qint64 endMinute = (run.endSecond - run.startSecond) / 60;
    for (size_t i = 0; i < run.events.size(); ++i)
        if (run.states[i] == Running) ApplyEventFlow(run, i, false, endMinute, end);
    CloseOpenViolations(run, end);
    // The trace's last lines are written while the list is made, and after.
    if (!run.inGroup) FlushAnalysisLog(false);
}

void cVerFunctions::UpdateEventStates(Run& run, qint64 minute, DateTime t)
{
    run.touchedControllers.clear();
    run.touchedSites.clear();
    const qint64 last = run.changeStart[static_cast<size_t>(minute) + 1];
    // A minute of a maximal day changes some 27,000 events of 10,000 controllers, scattered over
    // memory: each event's record is fetched a few changes ahead, and its controller's state a
    // little later, when the record is there to say which controller it is.
    constexpr qint64 kRecordAhead = 16, kControllerAhead = 8;
    for (qint64 k = run.changeStart[static_cast<size_t>(minute)]; k < last; ++k) {
        if (k + kRecordAhead < last) {
            const size_t j = static_cast<size_t>(run.changeAt[static_cast<size_t>(k + kRecordAhead)]);
            __builtin_prefetch(&run.events[j]);
            __builtin_prefetch(&run.states[j]);
        }
        if (k + kControllerAhead < last) {
            const size_t j = static_cast<size_t>(run.changeAt[static_cast<size_t>(k + kControllerAhead)]);
            const ControllerSlot& ahead = run.controllerSlots[static_cast<size_t>(run.events[j].Controller)];
            __builtin_prefetch(ahead.controller->eventStateAddress(), 1);
        }
        const size_t i = static_cast<size_t>(run.changeAt[static_cast<size_t>(k)]);
        const quint8 state = run.states[i];
        if (state == Pending)
            ApplyEventFlow(run, i, true, minute, t);
        else if (state == Running)
            ApplyEventFlow(run, i, false, minute, t);
    }
}

void cVerFunctions::ApplyEventFlow(Run& run, size_t record, bool adding, qint64 minute, DateTime t)
{
    const SimulatedEvent& e = run.events[record];
    const qint32 flow = e.Flow;
    const qint32 slotIndex = e.Controller;
    ControllerSlot& slot = run.controllerSlots[static_cast<size_t>(slotIndex)];

    // First on the controller, then on its site (a controller whose site is not in the system
    // still counts its own flow). The record is Running only once both carry its flow.
    if (adding) {
        slot.controller->startEvent(flow);
        if (slot.site && run.siteApart) {
            Run::SiteChange& change = run.siteChanges[static_cast<size_t>(minute)];
            change.flow += flow;
            ++change.started;
            change.touched = true;
        } else if (slot.site) {
            try {
                slot.site->startEvent(flow);
            } catch (...) {
                slot.controller->endEvent(flow);
                throw;
            }
        }
        run.states[record] = Running;
    } else {
        run.states[record] = Expired;
        slot.controller->endEvent(flow);
        if (slot.site && run.siteApart) {
            Run::SiteChange& change = run.siteChanges[static_cast<size_t>(minute)];
            change.flow -= flow;
            ++change.ended;
            change.touched = true;
        } else if (slot.site) {
            slot.site->endEvent(flow);
        }
    }
    slot.running = slot.controller->IsRunning();
    if (slot.touchedMinute != minute) {
        slot.touchedMinute = minute;
        run.touchedControllers.push_back(slotIndex);
    }
    if (adding && !slot.listedRunning) {
        slot.listedRunning = true;
        run.runningControllers.push_back(slotIndex);
    }
    if (slot.site && slot.siteSlot >= 0 && run.siteTouchedMinute[static_cast<size_t>(slot.siteSlot)] != minute) {
        run.siteTouchedMinute[static_cast<size_t>(slot.siteSlot)] = minute;
        run.touchedSites.push_back(slot.siteSlot);
    }

    if (!run.inGroup) WriteAnalysisLog(run, slot, e, adding, minute, t);
}

void cVerFunctions::CheckViolations(Run& run, qint64 minute, DateTime t, bool all)
{
    if (all) {
        for (auto& slot : run.controllerSlots) CheckControllerViolations(run, slot, minute, t, true);
        for (const auto& site : run.siteSlots) CheckFlowViolation(run, *site, true, site->sitEID(), 0, t, false);
        return;
    }
    // The controllers whose events started or ended this minute, then those still running (each
    // once); a controller that stopped running leaves the running list here.
    for (const qint32 i : run.touchedControllers)
        CheckControllerViolations(run, run.controllerSlots[size_t(i)], minute, t, true);
    size_t kept = 0;
    for (size_t k = 0; k < run.runningControllers.size(); ++k) {
        const qint32 i = run.runningControllers[k];
        ControllerSlot& slot = run.controllerSlots[size_t(i)];
        if (!slot.running) {
            slot.listedRunning = false;
            continue;
        }
        run.runningControllers[kept++] = i;
        if (slot.touchedMinute != minute) CheckControllerViolations(run, slot, minute, t, false);
    }
    run.runningControllers.resize(kept);
    for (const qint32 i : run.touchedSites) {
        cSite& site = *run.siteSlots[size_t(i)];
        CheckFlowViolation(run, site, true, site.sitEID(), 0, t, false);
    }
}

void cVerFunctions::CheckControllerViolations(Run& run, ControllerSlot& slot, qint64 minute, DateTime t,
                                              bool flowChanged)
{
    if (!slot.checked) return;
    // The flow check gives the same answer until the controller's flow changes.
    if (flowChanged) {
        cController& c = *slot.controller;
        CheckFlowViolation(run, c, false, c.ControllerID(), c.LocationID(), t, false);
    }
    CheckWindowViolation(run, slot, IsInNonWaterWindow(run, slot, minute, t), t);
}

void cVerFunctions::CheckWindowViolation(Run& run, ControllerSlot& slot, bool inWindow, DateTime t)
{
    // Nothing opens or closes while the answer stays what it was.
    if (inWindow == slot.windowOpen) return;
    cController& c = *slot.controller;
    const bool w = inWindow;
    if (!c.WindowViolation()) {
        if (w) {
            c.setWindowViolation(true);
            c.setWindowViolationStart(t);
        }
    } else if (!w) {
        c.setWindowViolation(false);
        c.setWindowViolationEnd(t);
        if (c.WindowViolationEnd() >= c.WindowViolationStart()) {
            QString kind = kNonWaterWindow;
            c.AddViolation(kController, c.ControllerID(), kController, kind, c.WindowViolationStart(),
                           c.WindowViolationEnd());
            if (!run.manager) raiseRuntime(errObjectNotSet, QStringLiteral("cVerFunctions.CheckViolations"));
            markViolation(run, kLevelSite, kKindWindow, c.LocationID());
            markViolation(run, kLevelController, kKindWindow, c.ControllerID());
        }
    }
    slot.windowOpen = c.WindowViolation();
}

void cVerFunctions::markViolation(Run& run, qint32 level, qint32 kind, qint32 id)
{
    if (run.inGroup)
        run.marks.push_back(Run::Mark{level, kind, id});
    else
        run.manager->AddViolation(level, kind, id);
}

void cVerFunctions::CheckFlowViolation(Run& run, VerifiableEntity& entity, bool isSite, qint32 entityID,
                                       qint32 locationID, DateTime t, bool forceClose)
{
    const QString& kind = isSite ? kSite : kController;
    const qint32 flow = entity.SimFlow();
    const qint32 limit = entity.WaterFlow();
    if (!entity.FlowViolation()) {
        if (!forceClose && flow != 0 && exceedsLimit(flow, limit)) {
            entity.setFlowViolation(true);
            entity.setFlowViolationStart(t);
        }
        return;
    }
    // An open violation stays open while the flow is at the limit: it closes below it.
    if (!forceClose && !belowLimit(flow, limit)) return;
    entity.setFlowViolation(false);
    entity.setFlowViolationEnd(t);
    QString type = kMaximumFlow;
    entity.AddViolation(kind, entityID, kind, type, entity.FlowViolationStart(), entity.FlowViolationEnd());
    if (!run.manager) raiseRuntime(errObjectNotSet, QStringLiteral("cVerFunctions.CheckFlowViolation"));
    if (isSite) {
        markViolation(run, kLevelSite, kKindFlow, entityID);
        markViolation(run, kLevelSystem, kKindFlow, kSystemMarkID);
    } else {
        markViolation(run, kLevelController, kKindFlow, entityID);
        markViolation(run, kLevelSite, kKindFlow, locationID);
    }
}

bool cVerFunctions::IsInNonWaterWindow(Run& run, ControllerSlot& slot, qint64 minute, DateTime t)
{
    // Only a watering controller can water inside a window.
    if (!slot.running) return false;
    const cController& c = *slot.controller;
    if (!slot.windowsKnown) {
        slot.windowsKnown = true;
        const size_t begin = run.slotWindows.size();
        ScanNonWaterWindows(run, run.systemWindows.get(), c, run.slotWindows);
        slot.systemWindowCount = static_cast<quint32>(run.slotWindows.size() - begin);
        if (slot.site) ScanNonWaterWindows(run, slot.site->NonWaterBlocks().get(), c, run.slotWindows);
        ScanNonWaterWindows(run, c.NonWaterBlocks().get(), c, run.slotWindows);
        slot.windowsBegin = static_cast<quint32>(begin);
        slot.windowCount = static_cast<quint32>(run.slotWindows.size() - begin);
    }
    const qint32* windows = run.slotWindows.data() + slot.windowsBegin;
    for (quint32 k = 0; k < slot.windowCount; ++k) {
        if (k == slot.systemWindowCount && !slot.site) break;
        Run::WindowAnswer& answer = run.windows[static_cast<size_t>(windows[k])];
        if (answer.minute != minute) {
            answer.minute = minute;
            answer.active = answer.window->IsActiveAtTime(t);
        }
        if (answer.active) return true;
    }
    // The site's windows are looked for through the site: a controller whose site is missing fails
    // here, as the site's lookup fails everywhere else.
    if (!slot.site)
        raise(errElementNotFound, QStringLiteral("Sites.Item [get]"),
              QStringLiteral("Element 'SIT") + QString::number(c.LocationID()) +
                  QStringLiteral("' not found in collection."));
    return false;
}

void cVerFunctions::ScanNonWaterWindows(Run& run, const NonWaterWindows* windows, const cController& controller,
                                        std::vector<qint32>& applying)
{
    if (!windows) return;
    for (const auto& window : *windows) {
        const qint32 type = window->DeviceType();
        // Each window is judged by itself, whichever collection holds it.
        const bool applies = type == eSystemType ||
                             (type == eLocationType && window->DeviceID() == controller.LocationID()) ||
                             (type == eControllerType && window->DeviceID() == controller.ControllerID());
        if (!applies) continue;
        auto [it, added] = run.windowIndex.try_emplace(window.get(), static_cast<qint32>(run.windows.size()));
        if (added) run.windows.push_back(Run::WindowAnswer{window.get(), -1, false});
        applying.push_back(it->second);
    }
}

void cVerFunctions::CloseOpenViolations(Run& run, DateTime t)
{
    for (auto& slot : run.controllerSlots) {
        if (!slot.checked) continue;
        cController& c = *slot.controller;
        CheckFlowViolation(run, c, false, c.ControllerID(), c.LocationID(), t, true);
        CheckWindowViolation(run, slot, false, t);
    }
    for (const auto& site : run.siteSlots) CheckFlowViolation(run, *site, true, site->sitEID(), 0, t, true);
}

QString cVerFunctions::GetViolationsXML(const Run& run) const
{
    return run.system->Violations();
}

QString cVerFunctions::EmptyViolationsXML()
{
    return ViolationList::emptyXml();
}

namespace {

// An old trace at least this large is put aside rather than emptied in place: giving back the
// pages of a gigabyte takes the better part of a second, which the run is not kept waiting for.
constexpr off_t kPutAsideFrom = 1 << 20;

// Opens a trace file of the program folder afresh: never through a link planted at its name (its
// target would be emptied) and never waiting on a named pipe; anything there but a plain file is
// left alone, and the trace is then not written, as when the folder cannot be written.
//
// With oldFile, a large old trace is not emptied but unnamed, and a new file made in its place
// with its permissions: the old file's storage is given back when its last handle closes, and
// that handle is left in oldFile for the caller to close off the run's thread. It is also left
// there when the open fails after the old file lost its name.
bool openTrace(QFile& file, const QString& path, int* oldFile = nullptr)
{
    const QByteArray name = QFile::encodeName(path);
    int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // A file of several names is emptied in place, as its other names see it emptied; and only the
    // file just opened loses its name (not one put in its place meanwhile).
    struct stat named {};
    if (oldFile && st.st_size >= kPutAsideFrom && st.st_nlink == 1 && ::lstat(name.constData(), &named) == 0 &&
        named.st_dev == st.st_dev && named.st_ino == st.st_ino && ::unlink(name.constData()) == 0) {
        *oldFile = fd;
        fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        // Should the old permissions not take, the new file keeps the narrower ones it was made with.
        if (::fstat(fd, &named) == 0 && (named.st_mode & 07777) != (st.st_mode & 07777))
            static_cast<void>(::fchmod(fd, st.st_mode & 07777));
    }
    if (::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (file.open(fd, QIODevice::WriteOnly | QIODevice::Text, QFileDevice::AutoCloseHandle)) return true;
    ::close(fd);
    return false;
}

} // namespace

void cVerFunctions::WriteBenchmarkLog(const QString& line)
{
    if (!m_benchmarkTried) {
        m_benchmarkTried = true;
        openTrace(m_benchmarkLog, ProgramFolder::file(QStringLiteral("Benchmark.DBG")));
    }
    if (!m_benchmarkLog.isOpen()) return;
    m_benchmarkLog.write((line + QLatin1Char('\n')).toUtf8());
    m_benchmarkLog.flush();
}

QFile* cVerFunctions::analysisLog()
{
    // Once open, the file is the writer's: whether it is open is kept here rather than asked of it.
    if (!m_analysisTried) {
        m_analysisTried = true;
        int oldFile = -1;
        m_analysisOpen = openTrace(m_analysisLog, ProgramFolder::file(QStringLiteral("Analysis.DAT")), &oldFile);
        if (oldFile >= 0) analysisWriter().closeAside(oldFile);
    }
    return m_analysisOpen ? &m_analysisLog : nullptr;
}

TraceWriter& cVerFunctions::analysisWriter()
{
    if (!m_analysisWriter) m_analysisWriter = std::make_unique<TraceWriter>(m_analysisLog);
    return *m_analysisWriter;
}

void cVerFunctions::WriteAnalysisLog(Run& run, ControllerSlot& slot, const SimulatedEvent& e, bool adding,
                                     qint64 minute, DateTime t)
{
    if (m_analysisCut || (!m_analysisOpen && (m_analysisTried || !analysisLog()))) return;
    if (m_analysisUsed > 0) FlushAnalysisLog(false); // text written before goes first
    if (!run.traceEnds) {
        auto ends = std::make_shared<std::vector<TraceText>>();
        ends->reserve(run.controllerSlots.size());
        for (const auto& s : run.controllerSlots) ends->push_back(traceLineEnd(*s.controller));
        run.traceEnds = std::move(ends);
    }
    // Lines handed over come back from the writer (emptied) as lines of this kind; a piece holds
    // the lines of one run.
    if (m_analysisLineBytes > 0 && static_cast<ReplayTraceLines&>(*m_analysisLines).ends != run.traceEnds)
        FlushAnalysisLog(false);
    if (!m_analysisLines) m_analysisLines = std::make_unique<ReplayTraceLines>();
    auto& pending = static_cast<ReplayTraceLines&>(*m_analysisLines);
    if (pending.ends != run.traceEnds) {
        pending.clear();
        pending.ends = run.traceEnds;
    }
    if (run.tracedMinute != minute) {
        run.tracedMinute = minute;
        run.tracedMinuteStart = TraceMinute(Regional::toText(t).toUtf8());
        pending.minutes.push_back(run.tracedMinuteStart);
    } else if (pending.minutes.empty()) {
        pending.minutes.push_back(run.tracedMinuteStart);
    }
    const size_t slotIndex = static_cast<size_t>(&slot - run.controllerSlots.data());
    const qsizetype length = traceLineLength(pending.minutes.back(), (*run.traceEnds)[slotIndex], e, adding);
    if (m_analysisWritten + m_analysisLineBytes + length > m_analysisLimit) {
        // This line would pass the limit: the trace ends with the lines before it and a line that
        // says where and why it stops.
        CutAnalysisLog(0);
        return;
    }
    pending.lines.push_back(ReplayTraceLines::Line{e.EventID, e.StationID, e.Flow,
                                                   static_cast<quint32>(slotIndex * 2 + (adding ? 1 : 0)),
                                                   static_cast<quint32>(pending.minutes.size() - 1)});
    m_analysisLineBytes += length;
    if (m_analysisLineBytes >= m_tracePieceBytes) FlushAnalysisLog(false);
}

void cVerFunctions::CutAnalysisLog(qsizetype kept)
{
    if (m_analysisLineBytes > 0) FlushAnalysisLog(false); // the lines before go first
    QByteArray& out = m_analysisBuffer;
    out.truncate(kept);
    out += "[Trace cut] The event trace stops here: it reached its limit of ";
    out += QByteArray::number(m_analysisLimit);
    out += " bytes. The verification went on; its results are complete.\n";
    m_analysisUsed = out.size();
    FlushAnalysisLog(false);
    m_analysisCut = true;
}

void cVerFunctions::AppendAnalysisLog(QByteArray& text, qsizetype size, bool handOver)
{
    if (size == 0 || m_analysisCut || (!m_analysisOpen && (m_analysisTried || !analysisLog()))) return;
    if (m_analysisLineBytes > 0) FlushAnalysisLog(false); // the lines before go first
    const qint64 room = m_analysisLimit - m_analysisWritten - m_analysisUsed;
    // A piece handed over goes to the writer as it is, after the text before it, when it is of a
    // good size and fits; its buffer is replaced by one the writer has written (or an empty one).
    if (handOver && size <= room && size >= kAnalysisChunk / 2) {
        FlushAnalysisLog(false);
        text.truncate(size);
        m_analysisWritten += size;
        analysisWriter().post(text);
        return;
    }
    // Smaller pieces are copied into the trace's own buffers, which its writer hands back for reuse:
    // copying costs less than touching fresh memory for every piece.
    qsizetype take = size;
    const bool cut = size > room;
    if (cut) {
        // The trace keeps the whole lines that fit, then says where and why it stops.
        take = 0;
        for (qsizetype i = static_cast<qsizetype>(std::max<qint64>(room, 0)) - 1; i >= 0; --i) {
            if (text.at(i) == '\n') {
                take = i + 1;
                break;
            }
        }
    }
    for (qsizetype from = 0; from < take;) {
        const qsizetype step = std::min(take - from, kAnalysisChunk);
        QByteArray& out = m_analysisBuffer;
        if (out.size() < m_analysisUsed + step) {
            out.truncate(m_analysisUsed);
            out.reserve(std::max<qsizetype>(2 * kAnalysisChunk, m_analysisUsed + step));
            out.resize(out.capacity());
        }
        std::memcpy(out.data() + m_analysisUsed, text.constData() + from, static_cast<size_t>(step));
        m_analysisUsed += step;
        from += step;
        if (m_analysisUsed >= kAnalysisChunk) FlushAnalysisLog(false);
    }
    if (cut) CutAnalysisLog(m_analysisUsed);
}

void cVerFunctions::FlushAnalysisLog(bool finish)
{
    // At most one of lines and text waits (each is handed over before the other is added to).
    if (m_analysisLineBytes > 0) {
        if (m_analysisOpen) {
            m_analysisWritten += m_analysisLineBytes;
            if (analysisWriter().backlog() < m_traceLinesBacklog) {
                m_analysisWriter->post(m_analysisLines);
            } else {
                // The writer falls behind (a long replay on one thread outruns the system taking
                // in the file): the run's thread makes this piece's text rather than wait.
                m_analysisBuffer.truncate(m_analysisLines->putText(m_analysisBuffer, 0));
                m_analysisLines->clear();
                m_analysisWriter->post(m_analysisBuffer);
            }
        } else {
            m_analysisLines->clear();
        }
        m_analysisLineBytes = 0;
    }
    if (m_analysisUsed > 0) {
        m_analysisBuffer.truncate(m_analysisUsed);
        m_analysisUsed = 0;
        if (m_analysisOpen) {
            m_analysisWritten += m_analysisBuffer.size();
            analysisWriter().post(m_analysisBuffer);
        } else {
            m_analysisBuffer.truncate(0);
        }
    }
    if (finish && m_analysisWriter) m_analysisWriter->wait();
}

} // namespace zam
