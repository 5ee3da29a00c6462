// The verification engine's replay arrays: the predicted events the programs hold, filed by the
// minutes they start and end in the run's window (on several threads for a large window), counted
// alone for a prediction that replays nothing, and kept for the next run when they are small.
#include "zamcore/cVerFunctions.h"

#include "ModelInternals.h"
#include "RunSplit.h"
#include "VerifyRun.h"
#include "zamcore/Controllers.h"
#include "zamcore/WorkProgress.h"
#include "zamcore/cController.h"
#include "zamcore/cProgram.h"
#include "zamcore/cSite.h"
#include "zamcore/cSystem.h"
#include "zamplatform/Numeric.h"
#include "zamplatform/ZamError.h"

#include <QHash>
#include <algorithm>
#include <exception>
#include <limits>
#include <unordered_set>
#include <vector>

namespace zam {

using verify::threadsFor;

namespace {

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

// Division rounding up, for negative numerators too.
qint64 ceilDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && ((a > 0) == (b > 0))) ? q + 1 : q;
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

} // namespace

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
    // By the system's controllers (no slot). Each controller the day predicted counts once in the
    // run's pass progress (if any) as its collections are listed.
    static HeldSources byController(const Run& run)
    {
        HeldSources sources;
        std::unordered_set<const Events*> seen;
        for (const auto& controller : *run.controllers) {
            for (const auto& program : *controller->Programs())
                if (const auto& events = program->Events_prg()) sources.add(events.get(), -1, seen);
            if (run.passProgress && run.dayEvents.count(controller.get()) > 0) run.passProgress->advance();
        }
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
    if (run.filingProgress) {
        // Each held event is read twice: once as it is counted, once as it is filed.
        qint64 held = 0;
        for (const auto& slot : run.controllerSlots)
            for (const auto& program : *slot.controller->Programs())
                if (const auto& events = program->Events_prg()) held += events->count();
        run.filingProgress->setStage(run.filingStage, 2 * held);
    }
    if (PrepareGroups(run)) return;
    // (Groups that could not replay apart may have counted some of their events already.)
    if (run.filingProgress) run.filingProgress->setDone(0);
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
        CountPart(run, sources, bounds[part], bounds[part + 1], counts[part], Count::Changes);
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

// The one count of the held events as the replay takes them, for both passes that only count: the
// events a part's collections hold, those outside the window and those the replay takes up. For the
// filing's first pass (Count::Changes) also the state changes of each minute; for a prediction that
// replays nothing (Count::Flows) each replayed event's flow is read as filing it would read it, so
// that a flow the replay could not count raises here as there. Runs of events that all lie outside
// the window, by the quick test of ReplayMinutes, are counted without being looked at one by one.
// What it raises is kept in the part.
void cVerFunctions::CountPart(const Run& run, const HeldSources& sources, size_t first, size_t last, FilingPart& c,
                              Count count)
{
    const OutsideWindow outside{run.start.value(), run.windowEndValue};
    if (count == Count::Changes) c.changes.assign(static_cast<size_t>(run.minutes), 0);
    verify::BatchedCount counted(count == Count::Changes ? run.filingProgress : nullptr);
    try {
        for (size_t i = first; i < last; ++i) {
            counted.add(sources.events[i]->count());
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
                    if (count == Count::Flows) {
                        (void)replayFlow(e.waterFlowFactor);
                        return;
                    }
                    if (startsAt < run.minutes) ++c.changes[static_cast<size_t>(startsAt)];
                    if (endsAt < run.minutes) ++c.changes[static_cast<size_t>(endsAt)];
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
    verify::BatchedCount counted(run.filingProgress);
    try {
        for (size_t i = first; i < last; ++i) {
            counted.add(sources.events[i]->count());
            ModelInternals::readEvents(
                *sources.events[i], outside,
                [&](const ModelInternals::EventRecord& e) {
                    AddSimulatedEvent(run, HeldEvent{e}, sources.slotOf[i], c);
                },
                [](size_t) {});
        }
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
        CountPart(run, sources, bounds[part], bounds[part + 1], counts[part], Count::Flows);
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
        keptBytes += verify::replayArrayBytes(*kept.back());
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

} // namespace zam
