// How long a program runs once started, and the predicted watering events of one of its days.
#include "zamcore/cProgram.h"

#include "ModelInternals.h"
#include "PredictedStartTimes.h"

#include "zamcore/SeasonAdjust.h"
#include "zamcore/cStation.h"
#include "zamcore/modThing.h"
#include "zamplatform/Numeric.h"
#include "zamplatform/Random.h"
#include "zamplatform/Regional.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace zam {

namespace {

constexpr qint64 kSecondsPerDay = 86400;

// One run time of the program with a run above 0 minutes, as the sequencing needs it.
struct RunTimeSlot {
    qint32 stationLocalID = 0;
    qint32 runSeconds = 0;
    qint32 cycleSeconds = 0;
    qint32 soakSeconds = 0;
    qint32 stationID = 0;
    float waterFlow = 0.0f;
};

// One slot's share of the run: cycles of its station's cycle time, the last one the rest of the
// run, or one run when the station does not cycle.
struct SlotRun {
    qint32 slot = 0;         // 0-based index into the runSlots
    qint32 passes = 0;       // its number of cycles
    qint32 duration = 0;     // seconds of each cycle but the last, the valve delay included
    qint32 lastDuration = 0; // seconds of the last cycle, the valve delay included
    qint32 soak = 0;         // seconds the station must rest after each cycle
    bool cycles = false;     // its station cycles
    qint64 sequence = 0;     // when it does not: the sequence of its one run
};

// Where a cycle's predicted events go: its slot, its offset in the run and its duration.
struct Placement {
    qint32 slot;
    qint32 offset;
    qint32 duration;
};

const QString kSource = QStringLiteral("cProgram.ReturnTotalRunTime");

// The StationID of the first station with a LocalID.
struct FirstOfLocal {
    qint32 localID;
    qint32 stationID;
};

// LocalIDs below this (every usual one) find their first station through a table.
constexpr qint32 kTabledLocals = 256;
struct TabledStation {
    qint32 stationID = 0;
    bool present = false;
};

// The run of a program once started, worked out in steps: the run-time slots with their stations,
// the cycles of each slot, their sequence (which gives the total) and, on request, the events filed.
struct RunPlan {
    std::vector<RunTimeSlot> runSlots;
    std::vector<SlotRun> runs;
    qint64 allRunTimes = 0; // the program's run times, zero-minute ones included: the passes' stride
    qint64 cycleCount = 0;
    qint64 total = 0;
    qint64 plainSum = 0;
    // Working room of the steps, and where the events go.
    std::vector<qint32> stationsWithCycles;
    std::vector<FirstOfLocal> firstOfLocal;        // LocalIDs beyond the table
    std::vector<TabledStation> firstOfTabledLocal; // by LocalID
    std::vector<qint32> runOfSlot;                 // by slot: its run when its station cycles, else -1
    std::vector<qint32> nonCycling;                // runs of stations that do not cycle, by sequence
    std::vector<qint32> active;                    // runs of cycling stations with passes left, in slot order
    std::vector<qint64> ready;                     // by run: when its station has soaked after its last cycle
    std::vector<Placement> placements;
};

// The thread's plan, emptied, while it is held: a day's prediction works out some 40,000 runs one
// after the other on each thread, and would otherwise take and give back the same small blocks of
// memory for each. A second holder on one thread (none is expected) gets a plan of its own.
class HeldPlan {
public:
    HeldPlan()
    {
        thread_local RunPlan shared;
        if (t_held) {
            m_own = std::make_unique<RunPlan>();
            m_plan = m_own.get();
            return;
        }
        t_held = true;
        m_plan = &shared;
        m_plan->runSlots.clear();
        m_plan->runs.clear();
        m_plan->allRunTimes = 0;
        m_plan->cycleCount = 0;
        m_plan->total = 0;
        m_plan->plainSum = 0;
        m_plan->stationsWithCycles.clear();
        m_plan->firstOfLocal.clear();
        m_plan->runOfSlot.clear();
        m_plan->nonCycling.clear();
        m_plan->active.clear();
        m_plan->ready.clear();
        m_plan->placements.clear();
    }
    ~HeldPlan()
    {
        if (!m_own) t_held = false;
    }
    HeldPlan(const HeldPlan&) = delete;
    HeldPlan& operator=(const HeldPlan&) = delete;
    RunPlan& operator*() const { return *m_plan; }

private:
    static thread_local bool t_held;
    RunPlan* m_plan = nullptr;
    std::unique_ptr<RunPlan> m_own;
};
thread_local bool HeldPlan::t_held = false;

// Step 1: one slot per run time of more than 0 minutes, with its station's cycle, soak and flow.
void collectSlots(RunPlan& plan, const RunTimes& runTimes, const Stations* stations, qint16 seasonalAdjust)
{
    const float seasonFactor = PredictionSeasonFactor(seasonalAdjust);
    // The StationID of the first station with each LocalID, in the stations' order: read once, as
    // every run time looks its station up.
    std::vector<FirstOfLocal>& firstOfLocal = plan.firstOfLocal;
    std::vector<TabledStation>& tabled = plan.firstOfTabledLocal;
    const auto tabledLocal = [](qint32 local) { return local >= 0 && local < kTabledLocals; };
    bool stationsRead = false;
    for (const auto& rt : runTimes) {
        if (rt->RunTime() <= 0) continue;
        if (!stations) raiseRuntime(errObjectNotSet, kSource);
        if (!stationsRead) {
            stationsRead = true;
            tabled.assign(static_cast<size_t>(kTabledLocals), TabledStation{});
            for (const auto& candidate : *stations) {
                const qint32 local = candidate->LocalID();
                if (tabledLocal(local)) {
                    TabledStation& t = tabled[static_cast<size_t>(local)];
                    if (!t.present) t = TabledStation{candidate->StationID(), true};
                } else if (std::none_of(firstOfLocal.begin(), firstOfLocal.end(),
                                        [&](const FirstOfLocal& f) { return f.localID == local; })) {
                    firstOfLocal.push_back(FirstOfLocal{local, candidate->StationID()});
                }
            }
        }
        // The station filed under "STA" & the StationID of the first station with the run time's
        // LocalID (StationKeyByLocalID, then Item), found without making the key's text; a miss
        // raises what those raise.
        std::shared_ptr<cStation> station;
        const qint32 local = rt->LocalID();
        if (tabledLocal(local)) {
            const TabledStation& t = tabled[static_cast<size_t>(local)];
            if (t.present) station = stations->findTagged("STA", t.stationID);
        } else {
            const auto first = std::find_if(firstOfLocal.begin(), firstOfLocal.end(),
                                            [&](const FirstOfLocal& f) { return f.localID == local; });
            if (first != firstOfLocal.end()) station = stations->findTagged("STA", first->stationID);
        }
        if (!station) station = stations->Item(StationKeyByLocalID(rt->LocalID(), *stations));
        RunTimeSlot slot;
        slot.stationLocalID = rt->LocalID();
        slot.runSeconds = toInt32(PredictedRunSeconds(rt->RunTime(), seasonFactor), kSource);
        // Minutes to seconds in 32 bits: a cycle or soak of more than 546 minutes is still valid.
        slot.cycleSeconds = static_cast<qint32>(station->CycleTime()) * 60;
        slot.soakSeconds = static_cast<qint32>(station->SoakTime()) * 60;
        slot.stationID = station->StationID();
        slot.waterFlow = station->WaterFlow();
        plan.runSlots.push_back(slot);
        if (slot.runSeconds > 0) plan.plainSum += slot.runSeconds;
    }
}

// Step 2: each slot's run split into cycles of its station's cycle time. The cycles water pass by
// pass, slot by slot: cycle k of the slot at 1-based position i has the sequence i + (k - 1) x
// allRunTimes (allRunTimes counts the zero-minute run times too); a station that does not cycle
// runs once, with the sequence after the last one handed out before it. Every duration with its
// valve delay and every sequence must fit in 32 bits.
void buildRuns(RunPlan& plan, qint32 allRunTimes, qint32 stationDelay)
{
    plan.allRunTimes = allRunTimes;
    plan.runOfSlot.assign(plan.runSlots.size(), -1);
    qint64 lastSequence = 0;
    std::vector<qint32>& stationsWithCycles = plan.stationsWithCycles;
    for (size_t index = 0; index < plan.runSlots.size(); ++index) {
        const RunTimeSlot& slot = plan.runSlots[index];
        const qint64 i = static_cast<qint64>(index) + 1; // 1-based slot index
        if (slot.runSeconds <= 0 || slot.cycleSeconds < 0) continue;
        // Two run times of one program on the same station cannot be interleaved.
        if (std::find(stationsWithCycles.begin(), stationsWithCycles.end(), slot.stationID) != stationsWithCycles.end())
            raiseRuntime(errDuplicateKey, kSource);
        stationsWithCycles.push_back(slot.stationID);

        SlotRun run;
        run.slot = static_cast<qint32>(index);
        run.soak = slot.soakSeconds;
        if (slot.cycleSeconds == 0) {
            // No cycling: one run, in the pass of the cycle handed out just before.
            run.passes = 1;
            run.duration = run.lastDuration = toInt32(qint64(slot.runSeconds) + stationDelay, kSource);
            run.sequence = toInt32(lastSequence + 1, kSource);
            lastSequence = run.sequence;
            plan.nonCycling.push_back(static_cast<qint32>(plan.runs.size()));
        } else {
            // Rounded up in 64 bits: a run close to the 32-bit limit must not wrap.
            const qint32 n =
                slot.runSeconds < slot.cycleSeconds
                    ? 1
                    : static_cast<qint32>((qint64(slot.runSeconds) + slot.cycleSeconds - 1) / slot.cycleSeconds);
            run.passes = n;
            run.cycles = true;
            run.duration = toInt32(qint64(n == 1 ? slot.runSeconds : slot.cycleSeconds) + stationDelay, kSource);
            run.lastDuration =
                toInt32(qint64(n == 1 ? slot.runSeconds : slot.runSeconds - (n - 1) * slot.cycleSeconds) + stationDelay,
                        kSource);
            lastSequence = toInt32(i + static_cast<qint64>(n - 1) * allRunTimes, kSource);
            plan.runOfSlot[index] = static_cast<qint32>(plan.runs.size());
        }
        plan.cycleCount += run.passes;
        plan.runs.push_back(run);
    }
}

// The runs of stations that do not cycle, in sequence order; a sequence handed out twice (or one
// a cycle of another slot has too) raises the duplicate-key error.
void orderNonCycling(RunPlan& plan)
{
    auto& list = plan.nonCycling;
    std::sort(list.begin(), list.end(), [&](qint32 a, qint32 b) {
        return plan.runs[static_cast<size_t>(a)].sequence < plan.runs[static_cast<size_t>(b)].sequence;
    });
    for (size_t k = 0; k < list.size(); ++k) {
        const qint64 sequence = plan.runs[static_cast<size_t>(list[k])].sequence;
        if (k > 0 && sequence == plan.runs[static_cast<size_t>(list[k - 1])].sequence)
            raiseRuntime(errDuplicateKey, kSource);
        // The cycle with that sequence, if any: pass (sequence - 1) / allRunTimes + 1 of slot
        // (sequence - 1) mod allRunTimes.
        const qint64 slot = (sequence - 1) % plan.allRunTimes;
        const qint64 pass = (sequence - 1) / plan.allRunTimes + 1;
        if (slot < static_cast<qint64>(plan.runOfSlot.size())) {
            const qint32 run = plan.runOfSlot[static_cast<size_t>(slot)];
            if (run >= 0 && plan.runs[static_cast<size_t>(run)].passes >= pass) raiseRuntime(errDuplicateKey, kSource);
        }
    }
}

// Step 3: the cycles water in sequence order, a cycle waiting until its station has soaked; the
// total is the end of the last cycle plus its soak. The cycles are taken in that order as they are
// made, pass by pass, the runs of stations that do not cycle fitted in by their sequence. With
// place, each cycle's events go to the placements, in that order.
void sequenceRuns(RunPlan& plan, bool place)
{
    orderNonCycling(plan);
    plan.ready.assign(plan.runs.size(), 0);
    plan.active.clear();
    for (size_t r = 0; r < plan.runs.size(); ++r)
        if (plan.runs[r].cycles) plan.active.push_back(static_cast<qint32>(r));
    if (place) plan.placements.reserve(static_cast<size_t>(plan.cycleCount));

    qint64 t = 0;
    qint32 lastSoak = 0;
    const auto water = [&](qint32 runIndex, qint32 duration, qint64 start) {
        const SlotRun& run = plan.runs[static_cast<size_t>(runIndex)];
        plan.ready[static_cast<size_t>(runIndex)] = start + duration + run.soak;
        t = start + duration;
        lastSoak = run.soak;
        if (place) plan.placements.push_back(Placement{run.slot, toInt32(start, kSource), duration});
    };
    size_t nextNonCycling = 0;
    const auto waterNonCyclingBefore = [&](qint64 sequence) {
        for (; nextNonCycling < plan.nonCycling.size(); ++nextNonCycling) {
            const qint32 r = plan.nonCycling[nextNonCycling];
            const SlotRun& run = plan.runs[static_cast<size_t>(r)];
            if (run.sequence >= sequence) break;
            water(r, run.duration, t);
        }
    };
    for (qint64 pass = 1; !plan.active.empty(); ++pass) {
        const qint64 passStart = (pass - 1) * plan.allRunTimes;
        for (const qint32 r : plan.active) {
            const SlotRun& run = plan.runs[static_cast<size_t>(r)];
            waterNonCyclingBefore(run.slot + 1 + passStart);
            qint64 start = t;
            if (pass > 1 && plan.ready[static_cast<size_t>(r)] > t) start = plan.ready[static_cast<size_t>(r)];
            water(r, pass == run.passes ? run.lastDuration : run.duration, start);
        }
        std::erase_if(plan.active, [&](qint32 r) { return plan.runs[static_cast<size_t>(r)].passes <= pass; });
    }
    waterNonCyclingBefore(std::numeric_limits<qint64>::max());
    plan.total = toInt32(t + lastSoak, kSource);
}

// Step 4: one event per cycle and per start time that is a time of day, on the water day.
void fileEvents(cProgram& program, const std::vector<RunTimeSlot>& runSlots, const std::vector<Placement>& placements,
                DateTime waterDay)
{
    struct Start {
        qint32 id;
        qint32 seconds;
    };
    // The starts of a day: the slots' minutes up to the first slot that is none, the off ones skipped.
    std::vector<Start> starts;
    for (const auto& st : *program.StartTimes()) {
        const SlotTime time = st->slotTime();
        if (time.isOff()) continue;
        if (time.isNone()) break;
        starts.push_back(Start{st->StartTimeID(), time.secondsOfDay()});
    }
    // A day's events are filed into room taken at once.
    const auto perCycle = static_cast<qsizetype>(starts.size());
    Events& events = *program.Events_prg();
    const ModelInternals::FilingBatch batch(events, perCycle * static_cast<qsizetype>(placements.size()));
    // Each event draws its ID from the library's sequence, so the IDs the next events ask for are
    // known ahead (but for the rare ID drawn afresh): whether each is taken is a cache miss in the
    // marks of a month of days, fetched some events before.
    constexpr int kAhead = 24;
    std::optional<std::uint32_t> ahead = rndState();
    if (ahead)
        for (int k = 0; k < kAhead; ++k) *ahead = LcgRandom::step(*ahead);
    for (const Placement& pl : placements) {
        const RunTimeSlot& slot = runSlots[static_cast<size_t>(pl.slot)];
        const qint32 flow = static_cast<qint32>(roundHalfEven(slot.waterFlow));
        for (const Start& s : starts) {
            const DateTime start = waterDay.addSeconds(static_cast<qint64>(s.seconds) + pl.offset);
            if (ahead) {
                *ahead = LcgRandom::step(*ahead);
                ModelInternals::fetchMarkOf(events, ModelInternals::predictedEventID(LcgRandom::value(*ahead)));
            }
            ModelInternals::EventRecord r;
            r.eventID = ModelInternals::predictedEventID(rnd());
            r.localID = slot.stationLocalID;
            r.startTimeID = s.id;
            r.stationID = slot.stationID;
            r.programLocalID = program.LocalID();
            r.eventDate = waterDay;
            r.startTime = start;
            r.duration = pl.duration;
            r.waterFlowFactor = flow;
            ModelInternals::placeEvent(r, waterDay, s.seconds, pl.offset);
            ModelInternals::fileEvent(events, r);
        }
    }
}

} // namespace

qint64 DayEventCount(cProgram& program, const Stations* stations, DateTime day, qint16 SeasonalAdjust)
{
    // The collections are only read where held (their getters would create them).
    if (!program.hasRunTimes() || !program.hasStartTimes() || !program.Events_prg() || day.isNoDate()) return 0;
    const auto runTimes = program.RunTimes();
    if (runTimes->count() == 0) return 0;
    const HeldPlan held;
    RunPlan& plan = *held;
    try {
        collectSlots(plan, *runTimes, stations, SeasonalAdjust);
        buildRuns(plan, runTimes->count(), 0);
        if (plan.cycleCount == 0 || !program.watersOn(day)) return 0;
        // A run whose total does not fit answers 0 and files nothing.
        sequenceRuns(plan, false);
    } catch (const ZamError&) {
        return 0;
    }
    // As fileEvents: the slots' minutes up to the first slot that is none, the off ones skipped.
    qint64 starts = 0;
    for (const auto& st : *program.StartTimes()) {
        const SlotTime time = st->slotTime();
        if (time.isOff()) continue;
        if (time.isNone()) break;
        ++starts;
    }
    return starts * plan.cycleCount;
}

qint32 cProgram::ReturnTotalRunTime(const std::shared_ptr<Stations>& ptrStations, qint32 lParam, qint32 stationDelay,
                                    DateTime fromDate, qint16 SeasonalAdjust, DateTime progDate)
{
    Q_UNUSED(progDate);
    if (!m_RunTimes || m_RunTimes->count() == 0) return 0;

    const bool buildEvents = (lParam & rtBuildEvents) != 0;
    if (buildEvents && !(lParam & rtKeepEvents)) {
        if (!m_Events) return 0; // nothing to empty or fill: the call fails like any other
        m_Events->RemoveAll();
    }

    // The arithmetic answers 0 on any failure (a station missing, a value beyond its type, a
    // station twice in the run); nothing of it has changed the program.
    const HeldPlan held;
    RunPlan& plan = *held;
    try {
        collectSlots(plan, *m_RunTimes, ptrStations.get(), SeasonalAdjust);
        // The cycles are built for the plain sum too: a run that cannot be cycled answers 0 either way.
        buildRuns(plan, m_RunTimes->count(), stationDelay);
        if (lParam & rtPlainSum) return toInt32(plan.plainSum, kSource);
        if (plan.cycleCount == 0) return 0;
        sequenceRuns(plan, buildEvents && !fromDate.isNoDate() && m_Events && watersOn(fromDate));
    } catch (const ZamError&) {
        return 0;
    }

    // Filing the events stays outside that catch: an event that cannot be filed is a failure the
    // caller must see, not a quiet total of 0.
    if (!plan.placements.empty()) fileEvents(*this, plan.runSlots, plan.placements, fromDate.datePart());
    return static_cast<qint32>(plan.total);
}

namespace {

// The start in seconds after its water day's midnight that a predicted start stands for: the
// stacked seconds when known, else the text's time of day, on the next day when it is earlier than
// the programmed start (the stacking only ever delays a start).
qint64 predictedSeconds(const cStartTime& st, qint32 plannedStartSeconds)
{
    if (st.predictedStartSeconds() >= 0) return st.predictedStartSeconds();
    const qint64 s = Regional::parse(st.PredictedStart()).secondsOfDay();
    return s < plannedStartSeconds ? s + kSecondsPerDay : s;
}

// Events that came from elsewhere (loaded, copied) learn their place in the run from where they
// stand now, once; from then on moving them is idempotent like any other.
void ensurePlacement(ModelInternals::EventRecord& ev, const cStartTime& st)
{
    if (ev.placed()) return;
    const qint32 planned = st.slotTime().secondsOfDay();
    if (planned < 0) raiseRuntime(errTypeMismatch, QStringLiteral("cProgram.ApplyPredictedStartTimes"));
    DateTime day = ev.startTime.datePart();
    qint64 offset = static_cast<qint64>(ev.startTime.secondsOfDay()) - planned;
    if (offset < 0) {
        day = day.addDays(-1);
        offset += kSecondsPerDay;
    }
    // A placement keeps its day as a 32-bit day number: a start beyond any calendar cannot be placed.
    toInt32(day.dayNumber(), QStringLiteral("cProgram.ApplyPredictedStartTimes"));
    ModelInternals::placeEvent(ev, day, planned, static_cast<qint32>(offset));
}

void place(ModelInternals::EventRecord& ev, qint64 startSeconds)
{
    ev.startTime = DateTime::fromDayAndSeconds(ev.waterDay, startSeconds + ev.runOffset);
}

} // namespace

void cProgram::ApplyPredictedStartTimes()
{
    if (!m_Events || m_Events->count() == 0) return;
    auto sts = StartTimes();
    ModelInternals::updateEvents(*m_Events, [&](ModelInternals::EventRecord& ev) {
        if (ev.startTimeID == 0) return; // an event of no start time
        const auto st = sts->Item(KeyedCollection<cStartTime>::makeKey(QStringLiteral("STT"), ev.startTimeID));
        if (!st->hasPredictedStart()) return;
        // A start stacked on a day but taking part in none: its events (of other days) stay.
        if (st->predictedStartSeconds() >= 0 && st->predictedRunDate() == DateTime::zero()) return;
        ensurePlacement(ev, *st);
        if (st->predictedStartSeconds() >= 0 && ModelInternals::waterDayOf(ev) != st->predictedRunDate()) return;
        place(ev, predictedSeconds(*st, ev.plannedStart));
    });
}

void cProgram::applyPredictedStart(const cStartTime& startTime, DateTime waterDay)
{
    ApplyPredictedStarts(*this, {StackedStart{&startTime, waterDay}});
}

void ApplyPredictedStarts(cProgram& program, const std::vector<StackedStart>& starts)
{
    const auto& events = program.Events_prg();
    if (!events) return;
    // The starts that have a prediction, each with its day's midnight: one pass over the events
    // moves those of all of them (a program holds a few start times and, over a month of
    // verification, tens of thousands of events).
    struct Predicted {
        const cStartTime* startTime;
        qint32 id;
        qint64 waterDay; // day number
    };
    std::vector<Predicted> predicted;
    for (const StackedStart& s : starts)
        if (s.startTime->hasPredictedStart())
            predicted.push_back(Predicted{s.startTime, s.startTime->StartTimeID(), s.waterDay.dayNumber()});
    if (predicted.empty()) return;
    // A run of events all placed on other days than these starts' has nothing to move.
    auto nothingToMove = [&](const ModelInternals::EventBlock& b) {
        if (!b.allPlaced) return false;
        for (const Predicted& p : predicted)
            if (p.waterDay >= b.minWaterDay && p.waterDay <= b.maxWaterDay) return false;
        return true;
    };
    ModelInternals::updateEvents(*events, nothingToMove, [&](ModelInternals::EventRecord& ev) {
        const Predicted* match = nullptr;
        for (const Predicted& p : predicted) {
            if (p.id == ev.startTimeID) {
                match = &p;
                break;
            }
        }
        if (!match) return;
        ensurePlacement(ev, *match->startTime);
        if (ev.waterDay != match->waterDay) return;
        place(ev, predictedSeconds(*match->startTime, ev.plannedStart));
    });
}

} // namespace zam
