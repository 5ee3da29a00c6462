// Stacking of one controller's programs: a controller waters one program at a time, so a start that
// falls while another program still runs waits for it to end.
#include "PredictedStartTimes.h"

#include "ModelInternals.h"

#include "zamcore/cProgram.h"
#include "zamcore/cStation.h"
#include "zamcore/modThing.h"
#include "zamplatform/Numeric.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace zam {

namespace {

// The fourth program (D) runs on its own: it is never delayed and delays nobody.
constexpr qint32 kIndependentProgram = 4;

struct PredictedStartSlot {
    cProgram* program = nullptr;
    cStartTime* startTime = nullptr;
    qint32 position = 0; // in the programs' and start times' order
    qint32 programid = 0;
    qint64 starttime = 0; // seconds after the run date's midnight; may pass 86400 once stacked
    qint32 localID = 0;
    qint32 duration = 0; // minutes
    qint32 total = 0;    // the program's run length, seconds
    std::optional<DateTime> rundate;
    bool stacked = false;
};

} // namespace

struct PredictedStartsCache::Room {
    std::vector<PredictedStartSlot> list;
    std::vector<DateTime> days;
    std::vector<std::pair<cProgram*, std::vector<StackedStart>>> moves;
};

PredictedStartsCache::PredictedStartsCache() : m_room(std::make_unique<Room>())
{}
PredictedStartsCache::~PredictedStartsCache() = default;

namespace {

void stackDay(std::vector<PredictedStartSlot>& list, DateTime day)
{
    // No start is earlier than the day's first, so the first program handled keeps its start.
    qint64 runningEnd = std::numeric_limits<qint64>::min();
    for (PredictedStartSlot& e : list) {
        if (!e.rundate || *e.rundate != day) continue;
        if (e.localID != kIndependentProgram) {
            if (e.starttime > runningEnd)
                runningEnd = e.starttime;
            else
                e.starttime = runningEnd;
            runningEnd += static_cast<qint64>(e.duration) * 60;
        }
        e.stacked = true;
    }
}

} // namespace

namespace {

// Every start time in use of every program that runs, stacked on its run date, into room.list: the
// list SetPredictedStartTimes writes, each slot with its program's run length.
void stackSlots(const std::shared_ptr<Programs>& ptrPrograms, const std::shared_ptr<Stations>& ptrStations,
                qint32 lParam, DateTime fromDate, qint16 SeasonalAdjust, DateTime today,
                PredictedStartsCache::Room& room)
{
    const bool dayGiven = !fromDate.isNoDate();
    const DateTime day = fromDate.datePart();

    // Collect every start time in use of every program that runs.
    std::vector<PredictedStartSlot>& list = room.list;
    list.clear();
    for (const auto& program : *ptrPrograms) {
        const qint32 total =
            program->ReturnTotalRunTime(ptrStations, lParam, 0, fromDate, SeasonalAdjust, DateTime::zero());
        const qint32 duration = static_cast<qint32>(roundHalfEven(total / 60.0));
        if (duration == 0) continue;
        // With a day given the programs are stacked on that day when they water on it; otherwise
        // on their next water date counted from today.
        std::optional<DateTime> rundate;
        if (dayGiven) {
            if (program->watersOn(day)) rundate = day;
        } else if (const auto next = program->nextWaterDay(today)) {
            rundate = next->datePart();
        }
        for (const auto& st : *program->StartTimes()) {
            const qint32 sam = st->slotTime().secondsOfDay();
            if (sam < 0) continue; // off or none: nothing to stack or predict
            PredictedStartSlot e;
            e.program = program.get();
            e.startTime = st.get();
            e.position = static_cast<qint32>(list.size());
            e.programid = program->ProgramID();
            e.starttime = sam;
            e.localID = program->LocalID();
            e.duration = duration;
            e.total = total;
            e.rundate = rundate;
            list.push_back(e);
        }
    }
    if (list.empty()) return;

    // By run date, then start, then program ID: equal starts go to the lower program ID first, and
    // equal ones keep their order.
    std::sort(list.begin(), list.end(), [](const PredictedStartSlot& a, const PredictedStartSlot& b) {
        const double da = a.rundate ? a.rundate->value() : -1.0e9;
        const double db = b.rundate ? b.rundate->value() : -1.0e9;
        if (da != db) return da < db;
        if (a.starttime != b.starttime) return a.starttime < b.starttime;
        if (a.programid != b.programid) return a.programid < b.programid;
        return a.position < b.position;
    });

    std::vector<DateTime>& days = room.days;
    days.clear();
    for (const auto& e : list)
        if (e.rundate && (days.empty() || days.back() != *e.rundate)) days.push_back(*e.rundate);
    for (DateTime d : days) stackDay(list, d);
}

} // namespace

qint64 LatestRunEnd(const std::shared_ptr<Programs>& ptrPrograms, const std::shared_ptr<Stations>& ptrStations,
                    DateTime day, qint16 SeasonalAdjust)
{
    if (!ptrPrograms) return -1;
    PredictedStartsCache cache;
    stackSlots(ptrPrograms, ptrStations, 2, day, SeasonalAdjust, day.isNoDate() ? DateTime::today() : DateTime(),
               cache.room());
    qint64 latest = -1;
    for (const PredictedStartSlot& e : cache.room().list)
        if (e.stacked) latest = std::max(latest, e.starttime + e.total);
    return latest;
}

void SetPredictedStartTimes(const std::shared_ptr<Programs>& ptrPrograms, const std::shared_ptr<Stations>& ptrStations,
                            qint32 lParam, DateTime fromDate, qint16 SeasonalAdjust)
{
    if (!ptrPrograms) raiseRuntime(errObjectNotSet, QStringLiteral("cVerFunctions.SetPredictedStartTimes"));
    PredictedStartsCache cache;
    SetPredictedStartTimes(ptrPrograms, ptrStations, lParam, fromDate, SeasonalAdjust,
                           fromDate.isNoDate() ? DateTime::today() : DateTime(), cache);
}

void SetPredictedStartTimes(const std::shared_ptr<Programs>& ptrPrograms, const std::shared_ptr<Stations>& ptrStations,
                            qint32 lParam, DateTime fromDate, qint16 SeasonalAdjust, DateTime today,
                            PredictedStartsCache& cache)
{
    if (!ptrPrograms) raiseRuntime(errObjectNotSet, QStringLiteral("cVerFunctions.SetPredictedStartTimes"));
    PredictedStartsCache::Room& room = cache.room();
    stackSlots(ptrPrograms, ptrStations, lParam, fromDate, SeasonalAdjust, today, room);
    const std::vector<PredictedStartSlot>& list = room.list;
    if (list.empty()) return;

    // Write each predicted start and move the events of that start on that day to it. A start that
    // took part in no day's stacking predicts its own time and moves nothing.
    // The events are moved program by program, each in one pass over its events, once every start
    // is written (or, when a start fails, those written before it, as a start-by-start move would).
    auto& moves = room.moves;
    size_t moving = 0; // the programs in moves: its first entries, their lists kept for their room
    auto moveAll = [&] {
        for (size_t k = 0; k < moving; ++k) ApplyPredictedStarts(*moves[k].first, moves[k].second);
    };
    try {
        for (const auto& e : list) {
            if (e.stacked) {
                // A chain beyond 32 bits of seconds is an overflow, not a start wrapped to a negative one.
                const qint32 seconds = toInt32(e.starttime, QStringLiteral("cVerFunctions.SetPredictedStartTimes"));
                ModelInternals::setPredictedStart(*e.startTime, seconds, *e.rundate);
                auto it = std::find_if(moves.begin(), moves.begin() + std::ptrdiff_t(moving),
                                       [&](const auto& m) { return m.first == e.program; });
                if (it == moves.begin() + std::ptrdiff_t(moving)) {
                    if (moving == moves.size()) moves.emplace_back();
                    it = moves.begin() + std::ptrdiff_t(moving++);
                    it->first = e.program;
                    it->second.clear();
                }
                it->second.push_back(StackedStart{e.startTime, *e.rundate});
            } else {
                ModelInternals::setPredictedStart(*e.startTime, static_cast<qint32>(e.starttime), DateTime::zero());
            }
        }
    } catch (...) {
        moveAll();
        throw;
    }
    moveAll();
}

} // namespace zam
