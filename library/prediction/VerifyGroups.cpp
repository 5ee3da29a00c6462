// The verification engine's split of a run among threads: groups of whole sites replayed apart
// (a lone site by groups of its controllers, the site replayed afterwards from what they noted),
// and the checks that make sure no group can fail where one thread would not.
#include "zamcore/cVerFunctions.h"

#include "RunSplit.h"
#include "VerifyRun.h"
#include "zamcore/CVerifyMgr.h"
#include "zamcore/cController.h"
#include "zamcore/cProgram.h"
#include "zamcore/cSite.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <limits>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

namespace zam {

using verify::threadsFor;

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
    group->filingProgress = run.filingProgress;
    group->replayProgress = run.replayProgress;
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

bool cVerFunctions::StartGroupsTrace(Run& run)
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
                if (slot.traceEnd.isNull()) slot.traceEnd = verify::traceLineEnd(*slot.controller);
    if (tracing) {
        // Each start and end of an event in the window is a line, and each event still running at
        // its end another.
        qint64 traceLines = 0;
        for (const auto& group : run.groups)
            traceLines += static_cast<qint64>(group->changeAt.size() + group->runningAtEnd.size());
        run.traceCount.start(traceLines);
    }
    // The trace of a run whose arrays the engine keeps (a site's day) goes on while Verify makes the
    // list, which does not need it; a larger run's arrays are given back first (see Verify).
    size_t arrayBytes = 0;
    for (const auto& group : run.groups) arrayBytes += verify::replayArrayBytes(*group);
    if (tracing && arrayBytes <= m_traceAsideMostBytes) {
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
    return tracing;
}

void cVerFunctions::SimulateGroups(Run& run)
{
    // A trace begun by StartGroupsTrace and not handed to a thread of its own is written beside the
    // replay, as one more part of the split.
    const bool tracing = StartGroupsTrace(run);
    const size_t n = run.groups.size();
    const bool traceBeside = tracing && !run.traceAside.thread.joinable();
    std::vector<std::exception_ptr> errors(n + 1);
    // The trace may outlast the replay: the last group to end hands the progress on to its count.
    std::atomic<size_t> replaying{n};
    runSplit(traceBeside ? n + 1 : n, [&](size_t part) {
        try {
            if (part < n)
                SimulateMinutes(*run.groups[part]);
            else
                TraceGroups(run, false);
        } catch (...) {
            errors[part] = std::current_exception();
        }
        if (part < n && replaying.fetch_sub(1) == 1) run.traceCount.replayEnded();
    });
    // The manager's marks, in the groups' order (its sets do not depend on it).
    for (const auto& group : run.groups)
        for (const verify::Mark& m : group->marks) verify::addMark(*run.manager, m);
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

} // namespace zam
