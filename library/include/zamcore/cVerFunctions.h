#pragma once

#if defined(ZAMCORE_LAYER) && ZAMCORE_LAYER < 2
#error "The model layer does not use the verification engine"
#endif

#include "zamcore/ViolationCodes.h"
#include "zamplatform/DateTime.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace zam {

class TraceLines;
class TraceWriter;
class cSystem;
class cController;
class cSite;
class CVerifyMgr;
class NonWaterWindows;
class VerifiableEntity;
class Programs;
class cEvent;
class Stations;
class Controllers;
class WorkProgress;

// What a verification is asked for (cVerFunctions::Verify's options, by name): the whole run; the
// run without the list (a run of several days writes the system's list once, at its end); or the
// day's events predicted and nothing replayed.
enum class VerifyScope { Full, NoList, PredictionOnly };

// One call of Verify: the window of `hours` hours from `start`, what is asked of it, and the
// manager the violations are marked in (a run that replays needs it).
struct VerifyRequest {
    DateTime start;
    qint16 hours = 24;
    VerifyScope scope = VerifyScope::Full;
    std::shared_ptr<CVerifyMgr> manager;
    // Whether a prediction alone (PredictionOnly) counts the passes over the controllers around
    // their prediction in the engine's progress (setProgress) as well: each controller taking part
    // then counts once as the day's events are counted (the run's start), once as it is predicted
    // and once as what its programs hold is counted (the invalidation pass), three steps instead of
    // one. A whole network's pass takes seconds on a busy machine; counted, the work shows it moves.
    bool passesCounted = false;
    // The stages of the engine's progress (setProgress) that count the two steps after the
    // prediction of a run that replays, as the work goes on (-1: that step is not counted): the
    // filing of the held events into the replay's arrays, each held event counting once in each of
    // its two passes; and the replay, each start and end of an event in the window counting one.
    // Each step sets its stage with its total as it begins and ends with its count at the total.
    int filingStage = -1;
    int replayStage = -1;
    // The stage that counts the event trace still being written once the replay has ended (-1: not
    // counted). A run split among threads writes its trace from the replay's arrays beside the
    // replay, and a large day's trace takes seconds longer than the replay: the stage is set as the
    // last group's replay ends, its total the lines of the window's trace, and each line counts one
    // as it is handed to the trace's writer. A trace cut at its limit ends its count there (the
    // total becomes the lines written). A run on one thread writes its trace as it replays and never
    // sets this stage.
    int traceStage = -1;
};

// How a Verify ended: done, or with every event outside the window (the list untouched).
enum class VerifyOutcome { Done, AllOutsideWindow };

// What the predicted starts are worked out for: each program's next water day counted from today
// (no day), or the given day; and the season adjust to run the programs at, in percent.
struct PredictedStartsRequest {
    static constexpr qint16 kAsEntered = 100; // the run times as they are stored
    std::optional<DateTime> day;
    qint16 seasonAdjust = kAsEntered;
};

// The verification engine. Verify predicts the watering events of every controller for one window
// (normally a day) and replays them minute by minute, adding each running event's flow to its
// controller and its site; flows above a limit and watering inside a non-water window become
// violations on those entities, handed back as the system's violation list. With the option
// vfPredictionOnly it only builds the day's events into the programs, for the screens that show them.
//
// The program keeps one engine for its whole run; between calls the engine keeps only its two trace
// files open ("Benchmark.DBG": the time of each step, "Analysis.DAT": every event start and end,
// both in the program folder). The verification state itself lives in the sites and controllers.
// The event trace stops at kAnalysisLimit bytes with a last line saying it was cut there (one
// maximal day alone writes almost 3 GB); the verification itself goes on unchanged. Its lines are
// written on a thread of their own: when Verify returns they are all handed over, and the file has
// the last of them shortly after (a run of days writes a day's trace beside the next day's
// prediction). waitForTrace returns once they are in the file, and the engine's end waits for them.
class cVerFunctions {
public:
    // Verify's options: predict the events without simulating them; simulate them without writing the
    // violation list (XMLList untouched: a run of several days writes the system's list once, at its
    // end, with cSystem::Violations).
    static constexpr qint32 vfPredictionOnly = 16;
    static constexpr qint32 vfNoList = 32;
    // The prediction the run asks for: the day's events built (4) beside those the programs already
    // hold (0x80), on top of the run-time total (2).
    static constexpr qint32 kPredictionParam = 0x86;
    // The predicted starts' own option: the programs' run-time total alone.
    static constexpr qint32 kRunTimeTotal = 2;

    // Results of Verify.
    static constexpr qint32 vrDone = 1;
    static constexpr qint32 vrAllOutsideWindow = 2;

    // The size at which the event trace stops (1 GiB), its cut line not counted.
    static constexpr qint64 kAnalysisLimit = qint64(1) << 30;

    // States of a simulated event.
    enum EventState : qint32 { Pending = 1, Running = 2, Expired = 4, Invalid = 8 };

    cVerFunctions();
    ~cVerFunctions();
    cVerFunctions(const cVerFunctions&) = delete;
    cVerFunctions& operator=(const cVerFunctions&) = delete;

    // Verifies the window of iHours hours from dtStartDate (see the class comment). Returns vrDone,
    // or vrAllOutsideWindow (XMLList untouched) when events exist and none of them falls in the
    // window. XMLList receives the system's violation list (every violation since the sites and
    // controllers were last cleared) or, with vfPredictionOnly, an empty list; it is emptied just
    // before the list is written, so a failure there leaves it empty. With vfNoList it is untouched.
    //
    // Every event still running at the end of the window is ended there and every violation still
    // open is closed and recorded at the window's end, so no flow or open violation passes into the
    // next call; an event that began before the window and still runs at its start runs from its
    // first minute. A run that fails takes its flows off again and leaves no violation open (what
    // it recorded stays). A negative iHours raises error 5. A run whose events cannot fit in the
    // memory the system has available is refused before anything changes, with error 7 naming the
    // events and the memory it would need. The simulation needs oVerifyMgr (error 91 when
    // a violation is to be marked without it). sParam is not used.
    qint32 Verify(const std::shared_ptr<cSystem>& ptrSystem, DateTime dtStartDate, QString& XMLList, qint16 iHours = 24,
                  const QString& sParam = QStringLiteral("NONE"), qint32 vParam = 0,
                  const std::shared_ptr<CVerifyMgr>& oVerifyMgr = nullptr);

    // The same call by name; XMLList as above.
    VerifyOutcome Verify(const std::shared_ptr<cSystem>& ptrSystem, const VerifyRequest& request, QString& XMLList);

    // Where Verify tells how far it is and learns that it must stop (none: nobody watches; the
    // engine does not own it). Each controller whose day is predicted counts one as its prediction
    // ends (PredictedControllerCount tells how many a call predicts); a stop is seen when the call
    // starts and between two controllers, and raises errCancelled with the events filed by the
    // call taken off the programs again and the library's generator where it stood. Once the day's
    // events are predicted, the call runs to its end.
    WorkProgress* progress() const { return m_progress; }
    void setProgress(WorkProgress* progress) { m_progress = progress; }
    // The controllers a verification of the system predicts: those on, not left out, whose site
    // (if it is in the system) is not left out.
    static qint32 PredictedControllerCount(const cSystem& system);

    // Returns once every line of the event trace handed over so far is in its file.
    void waitForTrace();

    // The bytes the engine keeps from its last run for its next: the event trace's buffers (those
    // the trace's writer has written among them) and a small run's replay arrays. A verification of
    // several days fills them again day after day instead of fresh memory; a maximal day's trace
    // buffers are some hundred megabytes.
    size_t keptBytes();
    // Lets go of them once a verification is over (the next may be far off); those of the trace's
    // writer as soon as it has written what it was handed. Not while Verify runs.
    void releaseKept();

    // How many threads Verify may use: 0 (the default) for one per core of the machine, 1 to work
    // on the calling thread alone. Every count gives the same events, violations, trace and totals.
    unsigned threadCount() const { return m_threadCount; }
    void setThreadCount(unsigned n) { m_threadCount = n; }

    // Clears the violation data of every controller, then of every site.
    void ClearViolationData(const std::shared_ptr<cSystem>& ptrSystem);

    // The predicted starts of one controller's programs (see zam::SetPredictedStartTimes).
    void SetPredictedStartTimes(const std::shared_ptr<Programs>& ptrPrograms,
                                const std::shared_ptr<Stations>& ptrStations, qint32 lParam = 2,
                                DateTime fromDate = DateTime::noDate(), qint16 SeasonalAdjust = 100);
    // The same for every controller of the collection, the controllers shared out among the machine's
    // cores (each controller's programs and stations are its own). Every controller is predicted
    // even when one fails; the failure of the first in the collection's order is raised at the end,
    // so what is written and raised does not depend on the number of threads.
    void SetAllPredictedStartTimes(const std::shared_ptr<Controllers>& ptrControllers, qint32 lParam = 2,
                                   DateTime fromDate = DateTime::noDate(), qint16 SeasonalAdjust = 100,
                                   unsigned threads = 0);
    // The same two by name: the programs' run-time total (lParam 2) for the request's day.
    void SetPredictedStartTimes(const std::shared_ptr<Programs>& ptrPrograms,
                                const std::shared_ptr<Stations>& ptrStations, const PredictedStartsRequest& request);
    void SetAllPredictedStartTimes(const std::shared_ptr<Controllers>& ptrControllers,
                                   const PredictedStartsRequest& request, unsigned threads = 0);

private:
    friend class VerFunctionsInternals;
    struct Run;
    struct ControllerSlot;
    struct HeldEvent; // a predicted event as its program holds it

    // One predicted event as the run replays it: what the flow checks and the event trace need of
    // it (its state is kept beside it). A maximal day replays 19 million of these.
    struct SimulatedEvent {
        qint32 EventID = 0;
        qint32 StationID = 0;
        qint32 Flow = 0;       // the event's flow factor as a whole number
        qint32 Controller = 0; // the run's slot of its controller
    };

    // Refuses (error 7) a run whose predicted events and their simulation cannot fit in the memory
    // available, before anything is predicted.
    void EnsureMemoryFits(const Run& run);
    // The run's window and the objects it works on.
    static void StartRun(Run& run, const std::shared_ptr<cSystem>& system, DateTime start, qint16 hours,
                         const std::shared_ptr<CVerifyMgr>& manager);
    // Replays the run's events and writes the violation list into XMLList (with writeList).
    void SimulateAndList(Run& run, QString& XMLList, bool writeList);
    // The events the day's prediction will file into each program, for every controller that is
    // predicted (Run::dayEvents).
    void CountDayEvents(Run& run);
    void PredictEvents(Run& run);
    // Predicts the day's events of each controller of the list, on as many threads as are worth it;
    // counted holds the events each program will file, as CountDayEvents found them.
    using DayEventCounts = std::unordered_map<const cController*, std::vector<qint64>>;
    void PredictControllers(const std::vector<cController*>& list, DateTime day, const DayEventCounts& counted);
    void PredictControllersOn(const std::vector<cController*>& list, DateTime day, const DayEventCounts& counted);
    // Whether a controller's day is predicted: on, not left out, nor its site (when it has one).
    static bool TakesPart(const cController& controller, const cSite* site);
    class PredictionPreview;
    void BuildSimulatedEventArray(Run& run);
    // What BuildSimulatedEventArray finds of the held events (held, outside the window), with the
    // same failures, for a run that replays nothing.
    void CountHeldEvents(Run& run);
    struct HeldSources;
    struct FilingPart;
    // Files the held events of the run's controller slots into its replay arrays: in how many parts,
    // each part's first pass (counts), the arrays sized from the counts, each part's second pass.
    void FileEvents(Run& run);
    size_t FilingParts(const Run& run, const HeldSources& sources) const;
    // Counts a part's held events as the replay takes them (see CountPart): with the state changes
    // of each minute for the filing, or with each replayed flow read for a run that replays nothing.
    enum class Count { Changes, Flows };
    static void CountPart(const Run& run, const HeldSources& sources, size_t first, size_t last, FilingPart& part,
                          Count count);
    static void SizeReplayArrays(Run& run, std::vector<FilingPart>& parts);
    void FileFilingPart(Run& run, const HeldSources& sources, size_t first, size_t last, FilingPart& part);
    // CountHeldEvents' answer from the collections alone, where that is safe (false: it is not);
    // else part by part, event by event.
    static bool CountWithoutReplay(Run& run, const HeldSources& sources);
    // Splits the run by sites (a lone site by its controllers) into groups replayed on threads of
    // their own, each group's events filed; false (nothing split) where the run stays on the
    // calling thread.
    bool PrepareGroups(Run& run);
    struct SiteGroups;
    // (flowSum: the sum of the group's events' flows, each taken as positive.)
    static bool flowsCannotOverflow(const Run& group, qint64& flowSum);
    // Keeps the run's replay arrays for the next run when they are small, else gives them back.
    void KeepArrays(Run& run);
    // The replay arrays the engine kept from its last run (the k-th set of from's) go to into.
    static void TakeKeptArrays(Run& into, Run& from, size_t k);
    // A group of the run: its window and the objects it works on, none of its sites yet.
    static std::unique_ptr<Run> makeGroup(const Run& run);
    // Where a held event runs in the window: false when it does not; else the minute it starts and
    // the minute it ends (either may be the window's last minute or beyond it).
    static bool ReplayMinutes(const Run& run, const HeldEvent& held, qint64& startsAt, qint64& endsAt);
    void AddSimulatedEvent(Run& run, const HeldEvent& held, qint32 slotIndex, FilingPart& part);
    qint32 InvalidateEvents(Run& run);
    void SimulateEvents(Run& run);
    void SimulateGroups(Run& run);
    // Whether the groups' replay writes the event trace; when it does, its count is started, and a
    // run whose arrays the engine keeps has the trace written on a thread of its own (traceAside).
    bool StartGroupsTrace(Run& run);
    // The lone site of a run split by its controllers, replayed from what the groups noted of it.
    void ReplaySiteApart(Run& run);
    // Writes the event trace of a run split into groups, in the order one thread writes it;
    // TracePiece puts the lines of the minutes from firstMinute up to endMinute into out. With
    // handOver, the pieces go to the writer as they are (a small run's: the writer's written pieces
    // come back for the next run); else they are copied, and their buffers filled again at once.
    void TraceGroups(Run& run, bool handOver);
    static qsizetype TracePiece(const Run& run, qint64 firstMinute, qint64 endMinute, QByteArray& out);
    struct TraceMerge;
    static void AbandonReplay(Run& run);
    // Marks an entity's violation for the manager: at once, or in a group once every group has ended.
    static void markViolation(Run& run, verify::MarkLevel level, verify::MarkKind kind, qint32 id);
    void SimulateMinutes(Run& run);
    void UpdateEventStates(Run& run, qint64 minute, DateTime t);
    void ApplyEventFlow(Run& run, size_t record, bool adding, qint64 minute, DateTime t);
    void CheckViolations(Run& run, qint64 minute, DateTime t, bool all);
    void CheckControllerViolations(Run& run, ControllerSlot& slot, qint64 minute, DateTime t, bool flowChanged);
    void CheckFlowViolation(Run& run, VerifiableEntity& entity, bool isSite, qint32 entityID, qint32 locationID,
                            DateTime t, bool forceClose);
    void CheckWindowViolation(Run& run, ControllerSlot& slot, bool inWindow, DateTime t);
    // Whether the controller waters inside a window that applies to it (the system's windows, then
    // its site's, then its own). ScanNonWaterWindows lists the windows of one collection that apply.
    bool IsInNonWaterWindow(Run& run, ControllerSlot& slot, qint64 minute, DateTime t);
    static void ScanNonWaterWindows(Run& run, const NonWaterWindows* windows, const cController& controller,
                                    std::vector<qint32>& applying);
    void CloseOpenViolations(Run& run, DateTime t);
    QString GetViolationsXML(const Run& run) const;
    static QString EmptyViolationsXML();

    void WriteBenchmarkLog(const QString& line);
    // The event trace, opened (emptied) on its first line; null when it cannot be written.
    QFile* analysisLog();
    // The trace's writer, made on first use.
    TraceWriter& analysisWriter();
    // One line of the event trace: "[Adding Event] @ (<minute>) <EventID>, StationID = <id> : q = <flow>
    // : Ctlr Desc = <controller name>", or "[Expiring Event] ..." when the event ends.
    void WriteAnalysisLog(Run& run, ControllerSlot& slot, const SimulatedEvent& e, bool adding, qint64 minute,
                          DateTime t);
    // Hands the lines gathered to the trace's writer; with finish, returns once all are in the file.
    void FlushAnalysisLog(bool finish);
    // Ends the trace after the first `kept` bytes of the lines gathered, with a line saying why.
    void CutAnalysisLog(qsizetype kept);
    // Adds the first `size` bytes of text (whole lines) to the trace, up to its limit. With
    // handOver, a large piece goes to the writer whole: text is then left with a buffer to fill next.
    void AppendAnalysisLog(QByteArray& text, qsizetype size, bool handOver = false);

    QFile m_benchmarkLog;
    QFile m_analysisLog;
    bool m_benchmarkTried = false;
    bool m_analysisTried = false;
    bool m_analysisOpen = false;
    QByteArray m_analysisBuffer;           // lines not yet handed to the writer; handed over before Verify returns
    std::vector<QByteArray> m_tracePieces; // the buffers of a split run's trace pieces (TraceGroups)
    qsizetype m_analysisUsed = 0;          // the bytes of that buffer the lines take (the rest is room)
    qint64 m_analysisWritten = 0;          // bytes of the trace file so far, the buffer not counted
    qint64 m_analysisLimit = kAnalysisLimit;
    bool m_analysisCut = false; // the trace reached its limit: nothing more is written to it
    // Lines of a replay on one thread not yet handed to the writer, whose thread makes their text,
    // and the bytes that text takes. Lines and text go to the writer in their order: either waits
    // only while the other has nothing waiting.
    std::unique_ptr<TraceLines> m_analysisLines;
    qint64 m_analysisLineBytes = 0;
    qint64 m_tracePieceBytes;   // lines handed over at a time (in bytes of their text)
    size_t m_traceLinesBacklog; // pieces waiting from which the run's thread makes their text
    // Writes the trace's pieces beside the run (made on the first piece); declared after the file,
    // so it finishes writing before the file closes.
    std::unique_ptr<TraceWriter> m_analysisWriter;
    unsigned m_threadCount = 0;
    WorkProgress* m_progress = nullptr;
    size_t m_predictedAgain = 0; // see VerFunctionsInternals::predictedAgain
    // The fewest held events for which a run is split among threads; and how many groups the last
    // run was split into (1: on the calling thread).
    qint64 m_parallelMinimum = 50000;
    // A run split into groups writes its trace in pieces of minutes of about this many lines each.
    qint64 m_traceLinesPerPiece = 16384;
    // The most bytes of replay arrays for which a split run's trace is written on a thread of its
    // own while the list is made (the arrays are then kept); beyond, it is written beside the replay.
    size_t m_traceAsideMostBytes;
    size_t m_lastGroupCount = 0;
    // The replay's arrays of the last run, emptied, when they are small (a site's day): a month
    // verified day by day fills them afresh every day, and memory written before costs no faults.
    // A run split into groups keeps one set per group.
    struct KeptArrays;
    std::vector<std::unique_ptr<KeptArrays>> m_keptArrays;
};

} // namespace zam
