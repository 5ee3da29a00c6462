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

// One cycle of one station: the working record of the sequencing.
struct Cycle {
    qint32 sequence = 0;   // the order in which cycles water: pass by pass, slot by slot
    qint32 slot = 0;       // 0-based index into the runSlots
    qint32 duration = 0;   // seconds, the valve delay included
    qint32 soak = 0;       // seconds the station must rest after this cycle
    qint32 previous = -1;  // index of the same station's cycle before this one
    qint64 start = 0;      // seconds from the start of the run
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

// The run of a program once started, worked out in steps: the run-time slots with their stations,
// the cycles of each slot, their sequence (which gives the total) and, on request, the events filed.
struct RunPlan {
    std::vector<RunTimeSlot> runSlots;
    std::vector<Cycle> cycles;
    std::vector<qint32> order; // indexes into cycles, in the order they water
    qint64 total = 0;
    qint64 plainSum = 0;
    // Working room of the steps, and where the events go.
    std::vector<qint32> stationsWithCycles;
    std::vector<FirstOfLocal> firstOfLocal;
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
        m_plan->cycles.clear();
        m_plan->order.clear();
        m_plan->total = 0;
        m_plan->plainSum = 0;
        m_plan->stationsWithCycles.clear();
        m_plan->firstOfLocal.clear();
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
    bool stationsRead = false;
    for (const auto& rt : runTimes) {
        if (rt->RunTime() <= 0) continue;
        if (!stations) raiseRuntime(errObjectNotSet, kSource);
        if (!stationsRead) {
            stationsRead = true;
            firstOfLocal.reserve(static_cast<size_t>(stations->count()));
            for (const auto& candidate : *stations) {
                const qint32 local = candidate->LocalID();
                if (std::none_of(firstOfLocal.begin(), firstOfLocal.end(), [&](const FirstOfLocal& f) { return f.localID == local; }))
                    firstOfLocal.push_back(FirstOfLocal{local, candidate->StationID()});
            }
        }
        // The station filed under "STA" & the StationID of the first station with the run time's
        // LocalID (StationKeyByLocalID, then Item), found without making the key's text; a miss
        // raises what those raise.
        std::shared_ptr<cStation> station;
        const qint32 local = rt->LocalID();
        const auto first = std::find_if(firstOfLocal.begin(), firstOfLocal.end(), [&](const FirstOfLocal& f) { return f.localID == local; });
        if (first != firstOfLocal.end()) station = stations->findTagged("STA", first->stationID);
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

// Step 2: each slot's run split into cycles of its station's cycle time, numbered so that the
// sequence waters pass by pass, slot by slot. allRunTimes counts the zero-minute run times too.
void buildCycles(RunPlan& plan, qint32 allRunTimes, qint32 stationDelay)
{
    qint32 lastSequence = 0;
    std::vector<qint32>& stationsWithCycles = plan.stationsWithCycles;
    for (size_t index = 0; index < plan.runSlots.size(); ++index) {
        const RunTimeSlot& slot = plan.runSlots[index];
        const qint32 i = static_cast<qint32>(index) + 1; // 1-based slot index
        if (slot.runSeconds <= 0 || slot.cycleSeconds < 0) continue;
        // Two run times of one program on the same station cannot be interleaved.
        if (std::find(stationsWithCycles.begin(), stationsWithCycles.end(), slot.stationID) != stationsWithCycles.end())
            raiseRuntime(errDuplicateKey, kSource);
        stationsWithCycles.push_back(slot.stationID);

        if (slot.cycleSeconds == 0) {
            // No cycling: one run, in the pass of the cycle handed out just before.
            plan.cycles.push_back(Cycle{lastSequence + 1, i - 1, toInt32(qint64(slot.runSeconds) + stationDelay, kSource),
                                        slot.soakSeconds, -1, 0});
            lastSequence = lastSequence + 1;
            continue;
        }
        // Rounded up in 64 bits: a run close to the 32-bit limit must not wrap.
        const qint32 n = slot.runSeconds < slot.cycleSeconds
                             ? 1
                             : static_cast<qint32>((qint64(slot.runSeconds) + slot.cycleSeconds - 1) / slot.cycleSeconds);
        qint32 previous = -1;
        for (qint32 k = 1; k <= n; ++k) {
            qint32 duration = slot.cycleSeconds;
            if (n == 1)
                duration = slot.runSeconds;
            else if (k == n)
                duration = slot.runSeconds - (n - 1) * slot.cycleSeconds;
            const qint32 sequence = toInt32(static_cast<qint64>(i) + static_cast<qint64>(k - 1) * allRunTimes, kSource);
            plan.cycles.push_back(
                Cycle{sequence, i - 1, toInt32(qint64(duration) + stationDelay, kSource), slot.soakSeconds, previous, 0});
            previous = static_cast<qint32>(plan.cycles.size()) - 1;
            lastSequence = sequence;
        }
    }
}

// Step 3: the cycles water in sequence order, a cycle waiting until its station has soaked; the
// total is the end of the last cycle plus its soak.
void sequenceCycles(RunPlan& plan)
{
    auto& cycles = plan.cycles;
    plan.order.resize(cycles.size());
    for (size_t k = 0; k < plan.order.size(); ++k) plan.order[k] = static_cast<qint32>(k);
    std::sort(plan.order.begin(), plan.order.end(), [&](qint32 a, qint32 b) {
        return cycles[static_cast<size_t>(a)].sequence < cycles[static_cast<size_t>(b)].sequence;
    });
    for (size_t k = 1; k < plan.order.size(); ++k) {
        if (cycles[static_cast<size_t>(plan.order[k])].sequence == cycles[static_cast<size_t>(plan.order[k - 1])].sequence)
            raiseRuntime(errDuplicateKey, kSource);
    }
    qint64 t = 0;
    for (qint32 idx : plan.order) {
        Cycle& c = cycles[static_cast<size_t>(idx)];
        qint64 start = t;
        if (c.previous >= 0) {
            const Cycle& p = cycles[static_cast<size_t>(c.previous)];
            const qint64 rested = p.start + p.duration + p.soak;
            if (rested > t) start = rested;
        }
        c.start = start;
        t = start + c.duration;
    }
    plan.total = toInt32(t + cycles[static_cast<size_t>(plan.order.back())].soak, kSource);
}

// Where each cycle's events go, in watering order.
void placeCycles(RunPlan& plan)
{
    plan.placements.reserve(plan.order.size());
    for (qint32 idx : plan.order) {
        const Cycle& c = plan.cycles[static_cast<size_t>(idx)];
        plan.placements.push_back(Placement{c.slot, toInt32(c.start, kSource), c.duration});
    }
}

// Step 4: one event per cycle and per start time that is a time of day, on the water day.
void fileEvents(cProgram& program, const std::vector<RunTimeSlot>& runSlots, const std::vector<Placement>& placements,
                DateTime waterDay)
{
    struct Start {
        qint32 id;
        qint32 seconds; // -1: not a time of day
        bool off;
    };
    std::vector<Start> starts;
    for (const auto& st : *program.StartTimes())
        starts.push_back(Start{st->StartTimeID(), st->StartTimeSAM(), st->StartTime() == QLatin1String("OFF")});
    // A day's events are filed into room taken at once.
    qsizetype perCycle = 0;
    for (const Start& s : starts) {
        if (s.off) continue;
        if (s.seconds < 0) break;
        ++perCycle;
    }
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
            if (s.off) continue;
            if (s.seconds < 0) break; // a slot that is not a time of day ends this cycle's events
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
        buildCycles(plan, runTimes->count(), 0);
        if (plan.cycles.empty() || !program.watersOn(day)) return 0;
        // A run whose total does not fit answers 0 and files nothing.
        sequenceCycles(plan);
    } catch (const ZamError&) {
        return 0;
    }
    // As fileEvents: the start times of day up to the first that is not one, the "OFF" ones skipped.
    qint64 starts = 0;
    for (const auto& st : *program.StartTimes()) {
        if (st->StartTime() == QLatin1String("OFF")) continue;
        if (st->StartTimeSAM() < 0) break;
        ++starts;
    }
    return starts * static_cast<qint64>(plan.cycles.size());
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
        buildCycles(plan, m_RunTimes->count(), stationDelay);
        if (lParam & rtPlainSum) return toInt32(plan.plainSum, kSource);
        if (plan.cycles.empty()) return 0;
        sequenceCycles(plan);
        if (buildEvents && !fromDate.isNoDate() && m_Events && watersOn(fromDate)) placeCycles(plan);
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
    const qint32 planned = st.StartTimeSAM();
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

bool hasPrediction(const cStartTime& st)
{
    return !st.PredictedStart().isEmpty() && st.PredictedStart() != QLatin1String("NONE");
}

} // namespace

void cProgram::ApplyPredictedStartTimes()
{
    if (!m_Events || m_Events->count() == 0) return;
    auto sts = StartTimes();
    ModelInternals::updateEvents(*m_Events, [&](ModelInternals::EventRecord& ev) {
        if (ev.startTimeID == 0) return; // an event of no start time
        const auto st = sts->Item(KeyedCollection<cStartTime>::makeKey(QStringLiteral("STT"), ev.startTimeID));
        if (!hasPrediction(*st)) return;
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
        if (hasPrediction(*s.startTime))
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
