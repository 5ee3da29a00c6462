#include "zamcore/cVerFunctions.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/Controllers.h"
#include "zamcore/NonWaterWindow.h"
#include "zamcore/PredictedStartTimes.h"
#include "zamcore/ViolationList.h"
#include "zamcore/cController.h"
#include "zamcore/cEvent.h"
#include "zamcore/cProgram.h"
#include "zamcore/cSite.h"
#include "zamcore/cSystem.h"
#include "zamplatform/Numeric.h"
#include "zamplatform/ProgramFolder.h"
#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

#include <QElapsedTimer>
#include <QHash>
#include <algorithm>
#include <limits>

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

// Division rounding up, for negative numerators too.
qint64 ceilDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && ((a > 0) == (b > 0))) ? q + 1 : q;
}

// A flow limit of 0 (or below) is no limit: such an entity never exceeds it and is always below it.
bool exceedsLimit(qint32 flow, qint32 limit) { return limit > 0 && flow > limit; }
bool belowLimit(qint32 flow, qint32 limit) { return limit <= 0 || flow < limit; }

} // namespace

// One controller as the run sees it, with its site resolved once.
struct cVerFunctions::ControllerSlot {
    std::shared_ptr<cController> controller;
    std::shared_ptr<cSite> site;
    qint32 siteSlot = -1;
    bool checked = false;   // has a model: the checks look at it
    bool listedRunning = false;
    qint64 touchedMinute = -1;
};

// Everything one call works with; nothing of it outlives the call.
struct cVerFunctions::Run {
    std::shared_ptr<cSystem> system;
    std::shared_ptr<Sites> sites;
    std::shared_ptr<Controllers> controllers;
    std::shared_ptr<CVerifyMgr> manager;
    DateTime start;
    qint64 startSecond = 0;
    qint64 endSecond = 0;
    qint64 minutes = 0;

    std::vector<ControllerSlot> controllerSlots;
    std::vector<std::shared_ptr<cSite>> siteSlots; // in the Sites collection's order
    std::vector<qint64> siteTouchedMinute;

    // The simulated events and, beside each, its controller and site slots, its whole flow and the
    // minutes (from the window start) at which it starts and ends.
    std::vector<SimulatedEvent> events;
    std::vector<qint32> eventController;
    std::vector<qint32> eventFlow;
    std::vector<qint64> startMinute;
    std::vector<qint64> endMinute;

    // State changes in time order: (minute, position), a position appearing at most once a minute.
    std::vector<std::pair<qint64, qint32>> changes;
    size_t nextChange = 0;

    std::vector<qint32> touchedControllers;
    std::vector<qint32> touchedSites;
    std::vector<qint32> runningControllers;

    // The time-of-day text of the minute being traced, made once per minute.
    qint64 tracedMinute = std::numeric_limits<qint64>::min();
    QString tracedMinuteText;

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

cVerFunctions::cVerFunctions() = default;

cVerFunctions::~cVerFunctions() = default;

void cVerFunctions::SetPredictedStartTimes(const std::shared_ptr<Programs>& ptrPrograms,
                                           const std::shared_ptr<Stations>& ptrStations, qint32 lParam,
                                           DateTime fromDate, qint16 SeasonalAdjust)
{
    zam::SetPredictedStartTimes(ptrPrograms, ptrStations, lParam, fromDate, SeasonalAdjust);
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
    run.clock.start();
    run.system = ptrSystem;
    run.sites = ptrSystem->Sites();
    run.controllers = ptrSystem->Controllers();
    run.manager = oVerifyMgr;
    run.start = dtStartDate;
    run.startSecond = dtStartDate.linearSeconds();
    run.minutes = qint64(iHours) * 60;
    run.endSecond = run.startSecond + run.minutes * 60;

    PredictEvents(run);
    WriteBenchmarkLog(QStringLiteral("Verify Predicted Starts: ") + QString::number(run.lap()));

    BuildSimulatedEventArray(run);
    WriteBenchmarkLog(QStringLiteral("Verify Build Simulated Event Array: ") + QString::number(run.lap()));

    const qint32 invalid = InvalidateEvents(run);
    if (!run.events.empty() && invalid == static_cast<qint32>(run.events.size())) return vrAllOutsideWindow;
    WriteBenchmarkLog(QStringLiteral("Verify Invalidate Events: ") + QString::number(run.lap()));

    if (vParam & vfPredictionOnly) {
        XMLList = EmptyViolationsXML();
        return vrDone;
    }

    SimulateEvents(run);
    WriteBenchmarkLog(QStringLiteral("Verify Simulate: ") + QString::number(run.lap()));
    XMLList = GetViolationsXML(run);
    return vrDone;
}

void cVerFunctions::PredictEvents(Run& run)
{
    for (const auto& controller : *run.controllers) {
        // The site is looked up for every controller: a controller whose site is missing ends the run.
        const auto site = run.sites->Item(IndexKey(QStringLiteral("SIT") + QString::number(controller->LocationID())));
        const bool leftOut = controller->IsOff() || controller->Exclude() || site->Exclude();
        if (leftOut) {
            for (const auto& program : *controller->Programs()) program->ClearExistingEvents();
        } else {
            zam::SetPredictedStartTimes(controller->Programs(), controller->Stations(), kPredictionParam, run.start,
                                        controller->SeasonAdjust());
        }
    }
}

void cVerFunctions::BuildSimulatedEventArray(Run& run)
{
    QHash<const cSite*, qint32> siteIndex;
    for (const auto& site : *run.sites) {
        siteIndex.insert(site.get(), static_cast<qint32>(run.siteSlots.size()));
        run.siteSlots.push_back(site);
    }
    run.siteTouchedMinute.assign(run.siteSlots.size(), -1);

    const qint32 total = run.controllers->TotalEventCount();
    run.events.reserve(static_cast<size_t>(std::max(total, 0)));
    run.controllerSlots.reserve(static_cast<size_t>(run.controllers->count()));

    for (const auto& controller : *run.controllers) {
        ControllerSlot slot;
        slot.controller = controller;
        slot.site = run.sites->find(QStringLiteral("SIT") + QString::number(controller->LocationID()));
        slot.siteSlot = slot.site ? siteIndex.value(slot.site.get(), -1) : -1;
        slot.checked = controller->ControllerType() != eNoController;
        const qint32 slotIndex = static_cast<qint32>(run.controllerSlots.size());
        run.controllerSlots.push_back(std::move(slot));

        for (const auto& program : *controller->Programs()) {
            const auto& events = program->Events_prg();
            if (!events) continue;
            for (const auto& e : *events) {
                SimulatedEvent s;
                s.EventID = e->EventID();
                s.LocalID = e->LocalID();
                s.StationID = e->StationID();
                s.ControllerID = controller->ControllerID();
                s.LocationID = controller->LocationID();
                s.ProgramLocalID = e->ProgramLocalID();
                s.EventDate = e->EventDate();
                s.StartTime = e->StartTime();
                s.DurationMinutes = toInt32(roundHalfEven(e->Duration() / 60.0), QStringLiteral("cVerFunctions.Verify"));
                s.Flow = static_cast<float>(e->WaterFlowFactor());
                run.events.push_back(s);
                run.eventController.push_back(slotIndex);
                run.eventFlow.push_back(toInt32(roundHalfEven(s.Flow), QStringLiteral("cVerFunctions.Verify")));
            }
        }
    }
}

qint32 cVerFunctions::InvalidateEvents(Run& run)
{
    const size_t n = run.events.size();
    run.startMinute.assign(n, 0);
    run.endMinute.assign(n, 0);
    run.changes.clear();
    run.changes.reserve(2 * n);
    qint32 invalid = 0;
    for (size_t i = 0; i < n; ++i) {
        SimulatedEvent& e = run.events[i];
        const qint64 s = e.StartTime.linearSeconds() - run.startSecond;
        // An event starts at the first simulated minute at or after its start, and ends at the first
        // minute at or after its start plus its minutes, but never in the minute it started.
        const qint64 first = ceilDiv(s, 60);
        const qint64 last = std::max(first + 1, ceilDiv(s + qint64(e.DurationMinutes) * 60, 60));
        qint64 startsAt = -1;
        if (s >= 0 && e.StartTime.linearSeconds() <= run.endSecond) {
            startsAt = first;
        } else if (s < 0 && last > 0) {
            // Began before the window and still runs at its start: it runs from the first minute.
            startsAt = 0;
        }
        if (startsAt < 0) {
            e.State = Invalid;
            ++invalid;
            continue;
        }
        e.State = Pending;
        run.startMinute[i] = startsAt;
        run.endMinute[i] = last;
        if (startsAt < run.minutes) run.changes.emplace_back(startsAt, static_cast<qint32>(i));
        if (last < run.minutes) run.changes.emplace_back(last, static_cast<qint32>(i));
    }
    std::sort(run.changes.begin(), run.changes.end());
    run.nextChange = 0;
    return invalid;
}

void cVerFunctions::SimulateEvents(Run& run)
{
    if (run.minutes <= 0) return;
    qint64 minute = 0;
    while (minute < run.minutes) {
        const DateTime t = DateTime::fromLinearSeconds(run.startSecond + minute * 60);
        UpdateEventStates(run, minute, t);
        CheckViolations(run, t, minute == 0);
        // While something runs every minute is checked (a non-water window may begin at any
        // minute); otherwise nothing can change before the next event starts or ends.
        qint64 next = minute + 1;
        if (run.runningControllers.empty()) {
            next = run.nextChange < run.changes.size() ? run.changes[run.nextChange].first : run.minutes;
            next = std::max(next, minute + 1);
        }
        minute = next;
    }

    // The window's end: whatever still runs ends here, and every violation still open is closed
    // and recorded now, so that nothing passes into the next window.
    const DateTime end = DateTime::fromLinearSeconds(run.endSecond);
    for (size_t i = 0; i < run.events.size(); ++i)
        if (run.events[i].State == Running) ApplyEventFlow(run, i, false, end);
    CloseOpenViolations(run, end);
    if (m_analysisLog.isOpen()) m_analysisLog.flush();
}

void cVerFunctions::UpdateEventStates(Run& run, qint64 minute, DateTime t)
{
    run.touchedControllers.clear();
    run.touchedSites.clear();
    while (run.nextChange < run.changes.size() && run.changes[run.nextChange].first == minute) {
        const size_t i = static_cast<size_t>(run.changes[run.nextChange].second);
        ++run.nextChange;
        const qint32 state = run.events[i].State;
        if (state == Pending) ApplyEventFlow(run, i, true, t);
        else if (state == Running) ApplyEventFlow(run, i, false, t);
    }
}

void cVerFunctions::ApplyEventFlow(Run& run, size_t record, bool adding, DateTime t)
{
    SimulatedEvent& e = run.events[record];
    e.State = adding ? Running : Expired;
    const qint32 flow = run.eventFlow[record];
    const qint32 slotIndex = run.eventController[record];
    ControllerSlot& slot = run.controllerSlots[static_cast<size_t>(slotIndex)];
    const qint64 minute = (t.linearSeconds() - run.startSecond) / 60;

    if (adding) slot.controller->startEvent(flow);
    else slot.controller->endEvent(flow);
    if (slot.touchedMinute != minute) {
        slot.touchedMinute = minute;
        run.touchedControllers.push_back(slotIndex);
    }
    if (adding && !slot.listedRunning) {
        slot.listedRunning = true;
        run.runningControllers.push_back(slotIndex);
    }
    // A controller whose site is not in the system still counts its own flow.
    if (slot.site) {
        if (adding) slot.site->startEvent(flow);
        else slot.site->endEvent(flow);
        if (slot.siteSlot >= 0 && run.siteTouchedMinute[static_cast<size_t>(slot.siteSlot)] != minute) {
            run.siteTouchedMinute[static_cast<size_t>(slot.siteSlot)] = minute;
            run.touchedSites.push_back(slot.siteSlot);
        }
    }

    if (run.tracedMinute != minute) {
        run.tracedMinute = minute;
        run.tracedMinuteText = Regional::toText(t);
    }
    WriteAnalysisLog((adding ? QStringLiteral("[Adding Event] @ (") : QStringLiteral("[Expiring Event] @ (")) +
                     run.tracedMinuteText + QStringLiteral(") ") + QString::number(e.EventID) +
                     QStringLiteral(", StationID = ") + QString::number(e.StationID) + QStringLiteral(" : q = ") +
                     QString::number(double(e.Flow)) + QStringLiteral(" : Ctlr Desc = ") +
                     slot.controller->ControllerName());
}

void cVerFunctions::CheckViolations(Run& run, DateTime t, bool all)
{
    if (all) {
        for (auto& slot : run.controllerSlots) CheckControllerViolations(run, slot, t);
        for (const auto& site : run.siteSlots) CheckFlowViolation(run, *site, true, site->sitEID(), 0, t, false);
        return;
    }
    // The controllers whose events started or ended this minute, then those still running (each
    // once); a controller that stopped running leaves the running list here.
    const qint64 minute = (t.linearSeconds() - run.startSecond) / 60;
    for (const qint32 i : run.touchedControllers) CheckControllerViolations(run, run.controllerSlots[size_t(i)], t);
    size_t kept = 0;
    for (size_t k = 0; k < run.runningControllers.size(); ++k) {
        const qint32 i = run.runningControllers[k];
        ControllerSlot& slot = run.controllerSlots[size_t(i)];
        if (!slot.controller->IsRunning()) {
            slot.listedRunning = false;
            continue;
        }
        run.runningControllers[kept++] = i;
        if (slot.touchedMinute != minute) CheckControllerViolations(run, slot, t);
    }
    run.runningControllers.resize(kept);
    for (const qint32 i : run.touchedSites) {
        cSite& site = *run.siteSlots[size_t(i)];
        CheckFlowViolation(run, site, true, site.sitEID(), 0, t, false);
    }
}

void cVerFunctions::CheckControllerViolations(Run& run, ControllerSlot& slot, DateTime t)
{
    if (!slot.checked) return;
    cController& c = *slot.controller;
    CheckFlowViolation(run, c, false, c.ControllerID(), c.LocationID(), t, false);
    const bool w = IsInNonWaterWindow(run, slot, t);
    CheckWindowViolation(run, c, w, t);
}

void cVerFunctions::CheckWindowViolation(Run& run, cController& c, bool inWindow, DateTime t)
{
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
            run.manager->AddViolation(kLevelSite, kKindWindow, c.LocationID());
            run.manager->AddViolation(kLevelController, kKindWindow, c.ControllerID());
        }
    }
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
        run.manager->AddViolation(kLevelSite, kKindFlow, entityID);
        run.manager->AddViolation(kLevelSystem, kKindFlow, kSystemMarkID);
    } else {
        run.manager->AddViolation(kLevelController, kKindFlow, entityID);
        run.manager->AddViolation(kLevelSite, kKindFlow, locationID);
    }
}

bool cVerFunctions::IsInNonWaterWindow(const Run& run, const ControllerSlot& slot, DateTime t) const
{
    const cController& c = *slot.controller;
    // Only a watering controller can water inside a window.
    if (!c.IsRunning()) return false;
    if (ScanNonWaterWindows(run.system->NonWaterBlocks().get(), c, t)) return true;
    if (!slot.site)
        raise(errElementNotFound, QStringLiteral("Sites.Item [get]"),
              QStringLiteral("Element 'SIT") + QString::number(c.LocationID()) + QStringLiteral("' not found in collection."));
    if (ScanNonWaterWindows(slot.site->NonWaterBlocks().get(), c, t)) return true;
    return ScanNonWaterWindows(c.NonWaterBlocks().get(), c, t);
}

bool cVerFunctions::ScanNonWaterWindows(const NonWaterWindows* windows, const cController& controller, DateTime t)
{
    if (!windows) return false;
    for (const auto& window : *windows) {
        const qint32 type = window->DeviceType();
        const bool applies = type == eSystemType ||
                             (type == eLocationType && window->DeviceID() == controller.LocationID()) ||
                             (type == eControllerType && window->DeviceID() == controller.ControllerID());
        if (applies && controller.IsRunning() && window->IsActiveAtTime(t)) return true;
    }
    return false;
}

void cVerFunctions::CloseOpenViolations(Run& run, DateTime t)
{
    for (auto& slot : run.controllerSlots) {
        if (!slot.checked) continue;
        cController& c = *slot.controller;
        CheckFlowViolation(run, c, false, c.ControllerID(), c.LocationID(), t, true);
        CheckWindowViolation(run, c, false, t);
    }
    for (const auto& site : run.siteSlots) CheckFlowViolation(run, *site, true, site->sitEID(), 0, t, true);
}

QString cVerFunctions::GetViolationsXML(const Run& run) const { return run.system->Violations(); }

QString cVerFunctions::EmptyViolationsXML() { return ViolationList::emptyXml(); }

void cVerFunctions::WriteBenchmarkLog(const QString& line)
{
    if (!m_benchmarkTried) {
        m_benchmarkTried = true;
        m_benchmarkLog.setFileName(ProgramFolder::file(QStringLiteral("Benchmark.DBG")));
        m_benchmarkLog.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    }
    if (!m_benchmarkLog.isOpen()) return;
    m_benchmarkLog.write((line + QLatin1Char('\n')).toUtf8());
    m_benchmarkLog.flush();
}

void cVerFunctions::WriteAnalysisLog(const QString& line)
{
    if (!m_analysisTried) {
        m_analysisTried = true;
        m_analysisLog.setFileName(ProgramFolder::file(QStringLiteral("Analysis.DAT")));
        m_analysisLog.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text);
    }
    if (!m_analysisLog.isOpen()) return;
    m_analysisLog.write((line + QLatin1Char('\n')).toUtf8());
}

} // namespace zam
