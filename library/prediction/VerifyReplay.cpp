// The verification engine's replay: the run's events minute by minute, each one's flow added to its
// controller and its site as it starts and taken off as it ends, and the checks of every minute that
// open and close the flow and non-water-window violations and mark them for the manager.
#include "zamcore/cVerFunctions.h"

#include "VerifyRun.h"
#include "zamcore/CVerifyMgr.h"
#include "zamcore/NonWaterWindow.h"
#include "zamcore/VerifiableEntity.h"
#include "zamcore/cController.h"
#include "zamcore/cSite.h"
#include "zamplatform/ZamError.h"

#include <vector>

namespace zam {

using verify::MarkKind;
using verify::MarkLevel;

namespace {

// The system's mark always carries this ID, whatever the system's database ID.
constexpr qint32 kSystemMarkID = 1;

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

void cVerFunctions::SimulateEvents(Run& run)
{
    if (run.minutes <= 0) return;
    if (run.replayProgress) {
        size_t changes = run.changeAt.size();
        for (const auto& group : run.groups) changes += group->changeAt.size();
        run.replayProgress->setStage(run.replayStage, static_cast<qint64>(changes));
    }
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
    verify::BatchedCount replayed(run.replayProgress);
    while (minute < run.minutes) {
        const DateTime t = DateTime::fromLinearSeconds(run.startSecond + minute * 60);
        UpdateEventStates(run, minute, t);
        replayed.add(run.changeStart[static_cast<size_t>(minute) + 1] - run.changeStart[static_cast<size_t>(minute)]);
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
            c.addViolation(verify::EntityKind::Controller, c.ControllerID(), MarkLevel::Controller, MarkKind::Window,
                           c.WindowViolationStart(), c.WindowViolationEnd());
            if (!run.manager) raiseRuntime(errObjectNotSet, QStringLiteral("cVerFunctions.CheckViolations"));
            markViolation(run, MarkLevel::Site, MarkKind::Window, c.LocationID());
            markViolation(run, MarkLevel::Controller, MarkKind::Window, c.ControllerID());
        }
    }
    slot.windowOpen = c.WindowViolation();
}

void cVerFunctions::markViolation(Run& run, MarkLevel level, MarkKind kind, qint32 id)
{
    if (run.inGroup)
        run.marks.push_back(verify::Mark{level, kind, id});
    else
        verify::addMark(*run.manager, verify::Mark{level, kind, id});
}

void cVerFunctions::CheckFlowViolation(Run& run, VerifiableEntity& entity, bool isSite, qint32 entityID,
                                       qint32 locationID, DateTime t, bool forceClose)
{
    const verify::EntityKind entityType = isSite ? verify::EntityKind::Site : verify::EntityKind::Controller;
    const MarkLevel level = isSite ? MarkLevel::Site : MarkLevel::Controller;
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
    entity.addViolation(entityType, entityID, level, MarkKind::Flow, entity.FlowViolationStart(),
                        entity.FlowViolationEnd());
    if (!run.manager) raiseRuntime(errObjectNotSet, QStringLiteral("cVerFunctions.CheckFlowViolation"));
    if (isSite) {
        markViolation(run, MarkLevel::Site, MarkKind::Flow, entityID);
        markViolation(run, MarkLevel::System, MarkKind::Flow, kSystemMarkID);
    } else {
        markViolation(run, MarkLevel::Controller, MarkKind::Flow, entityID);
        markViolation(run, MarkLevel::Site, MarkKind::Flow, locationID);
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
                  QStringLiteral("' not found in collection."),
              ZamErrorDetail::elementNotFound(QStringLiteral("SIT") + QString::number(c.LocationID())));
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

} // namespace zam
