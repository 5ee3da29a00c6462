// The verification engine's calls: Verify from its start to the list it writes, and the clearing
// of the violation data. The steps live beside it: the day's prediction (VerifyPrediction.cpp), the
// memory guard (MemoryBudget.cpp), the filing of the replay arrays (VerifyFiling.cpp), the replay
// (VerifyReplay.cpp), its split among threads (VerifyGroups.cpp) and the log files (VerifyTrace.cpp).
#include "zamcore/cVerFunctions.h"

#include "VerifyRun.h"
#include "zamcore/Controllers.h"
#include "zamcore/ViolationList.h"
#include "zamcore/WorkProgress.h"
#include "zamcore/cController.h"
#include "zamcore/cSite.h"
#include "zamcore/cSystem.h"
#include "zamplatform/ZamError.h"

#include <utility>

namespace zam {

cVerFunctions::cVerFunctions()
    : m_tracePieceBytes(verify::kAnalysisChunk), m_traceLinesBacklog(verify::kLinesBacklog),
      m_traceAsideMostBytes(KeptArrays::kMostBytes)
{}

cVerFunctions::~cVerFunctions() = default;

void cVerFunctions::ClearViolationData(const std::shared_ptr<cSystem>& ptrSystem)
{
    if (!ptrSystem) raiseRuntime(errObjectNotSet, QStringLiteral("cVerFunctions.ClearViolationData"));
    for (const auto& controller : *ptrSystem->Controllers()) controller->ClearViolationData();
    for (const auto& site : *ptrSystem->Sites()) site->ClearViolationData();
}

VerifyOutcome cVerFunctions::Verify(const std::shared_ptr<cSystem>& ptrSystem, const VerifyRequest& request,
                                    QString& XMLList)
{
    if (!ptrSystem) raiseRuntime(errObjectNotSet, QStringLiteral("cVerFunctions.Verify"));
    // A window of negative length has no minutes to simulate.
    if (request.hours < 0)
        raise(errInvalidProcedureCall, QStringLiteral("cVerFunctions.Verify"),
              QStringLiteral("The number of hours to verify cannot be negative."));

    // A stop asked for before the call changes nothing.
    checkCancelled(m_progress, "cVerFunctions.Verify");
    Run run;
    StartRun(run, ptrSystem, request.start, request.hours, request.manager);
    run.predictionOnly = request.scope == VerifyScope::PredictionOnly;
    if (request.passesCounted && run.predictionOnly) run.passProgress = m_progress;
    if (m_progress && !run.predictionOnly) {
        if (request.filingStage >= 0) run.filingProgress = m_progress;
        if (request.replayStage >= 0) run.replayProgress = m_progress;
        run.filingStage = request.filingStage;
        run.replayStage = request.replayStage;
        run.traceCount.watch(m_progress, request.traceStage);
    }
    CountDayEvents(run);
    EnsureMemoryFits(run);
    PredictEvents(run);
    WriteBenchmarkLog(QStringLiteral("Verify Predicted Starts: ") + QString::number(run.lap()));

    // A prediction alone replays nothing: its events are only counted, as the array would hold them.
    if (run.predictionOnly) {
        CountHeldEvents(run);
    } else {
        // The last run's arrays, if kept, take this run's events (grown where they must be).
        run.keptArrays = std::exchange(m_keptArrays, {});
        BuildSimulatedEventArray(run);
    }
    WriteBenchmarkLog(QStringLiteral("Verify Build Simulated Event Array: ") + QString::number(run.lap()));

    const qint32 invalid = InvalidateEvents(run);
    if (run.heldCount > 0 && invalid == run.heldCount) return VerifyOutcome::AllOutsideWindow;
    WriteBenchmarkLog(QStringLiteral("Verify Invalidate Events: ") + QString::number(run.lap()));

    if (run.predictionOnly) {
        XMLList = EmptyViolationsXML();
        return VerifyOutcome::Done;
    }
    SimulateAndList(run, XMLList, request.scope != VerifyScope::NoList);
    return VerifyOutcome::Done;
}

qint32 cVerFunctions::Verify(const std::shared_ptr<cSystem>& ptrSystem, DateTime dtStartDate, QString& XMLList,
                             qint16 iHours, const QString& sParam, qint32 vParam,
                             const std::shared_ptr<CVerifyMgr>& oVerifyMgr)
{
    Q_UNUSED(sParam);
    // The options by position are the request's scope; a prediction alone writes no list either way.
    VerifyScope scope = VerifyScope::Full;
    if (vParam & vfPredictionOnly)
        scope = VerifyScope::PredictionOnly;
    else if (vParam & vfNoList)
        scope = VerifyScope::NoList;
    const VerifyOutcome outcome = Verify(ptrSystem, VerifyRequest{dtStartDate, iHours, scope, oVerifyMgr}, XMLList);
    return outcome == VerifyOutcome::AllOutsideWindow ? vrAllOutsideWindow : vrDone;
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

size_t cVerFunctions::keptBytes()
{
    size_t bytes = static_cast<size_t>(m_analysisBuffer.capacity());
    for (const QByteArray& piece : m_tracePieces) bytes += static_cast<size_t>(piece.capacity());
    if (m_analysisLines) bytes += m_analysisLines->bytes();
    for (const auto& kept : m_keptArrays) bytes += verify::replayArrayBytes(*kept);
    if (m_analysisWriter) bytes += m_analysisWriter->keptBytes();
    return bytes;
}

void cVerFunctions::releaseKept()
{
    // Whatever waits goes to the writer first (nothing does once Verify returned).
    FlushAnalysisLog(false);
    m_analysisBuffer = QByteArray();
    std::vector<QByteArray>().swap(m_tracePieces);
    m_analysisLines.reset();
    m_keptArrays.clear();
    if (m_analysisWriter) m_analysisWriter->releaseKept();
}

QString cVerFunctions::GetViolationsXML(const Run& run) const
{
    return run.system->Violations();
}

QString cVerFunctions::EmptyViolationsXML()
{
    return ViolationList::emptyXml();
}

} // namespace zam
