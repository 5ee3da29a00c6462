// Stacking of one controller's programs: a controller waters one program at a time, so a start that
// falls while another program still runs waits for it to end.
#include "PredictedStartTimes.h"

#include "ModelInternals.h"

#include "zamcore/cProgram.h"
#include "zamcore/cStation.h"
#include "zamcore/modThing.h"
#include "zamplatform/Numeric.h"
#include "zamplatform/Regional.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace zam {

namespace {

constexpr qint64 kSecondsPerDay = 86400;
// The fourth program (D) runs on its own: it is never delayed and delays nobody.
constexpr qint32 kIndependentProgram = 4;

struct PredictedStartSlot {
    std::shared_ptr<cProgram> program;
    std::shared_ptr<cStartTime> startTime;
    qint32 programid = 0;
    qint64 starttime = 0; // seconds after the run date's midnight; may pass 86400 once stacked
    qint32 localID = 0;
    qint32 duration = 0;  // minutes
    std::optional<DateTime> rundate;
    bool stacked = false;
};

// A time of day as the system writes one; a start pushed past midnight shows its time on the next day.
QString timeOfDayText(qint64 seconds)
{
    return Regional::longTime(SecondsToTime(static_cast<qint32>(seconds % kSecondsPerDay)));
}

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

// Every start time in use of every program that runs, stacked on its run date: the list
// SetPredictedStartTimes writes, each slot with its program's run length (totals[i] seconds).
std::vector<PredictedStartSlot> stackedSlots(const std::shared_ptr<Programs>& ptrPrograms,
                                             const std::shared_ptr<Stations>& ptrStations, qint32 lParam,
                                             DateTime fromDate, qint16 SeasonalAdjust, std::vector<qint32>* totals)
{
    const bool dayGiven = !fromDate.isNoDate();
    const DateTime day = fromDate.datePart();

    // Collect every start time in use of every program that runs.
    std::vector<PredictedStartSlot> list;
    qsizetype startCount = 0;
    for (const auto& program : *ptrPrograms)
        if (program->hasStartTimes()) startCount += program->StartTimes()->count();
    list.reserve(static_cast<size_t>(startCount));
    std::vector<std::pair<const cProgram*, qint32>> lengths;
    for (const auto& program : *ptrPrograms) {
        const qint32 total = program->ReturnTotalRunTime(ptrStations, lParam, 0, fromDate, SeasonalAdjust, DateTime::zero());
        const qint32 duration = static_cast<qint32>(roundHalfEven(total / 60.0));
        if (duration == 0) continue;
        lengths.emplace_back(program.get(), total);
        // With a day given the programs are stacked on that day when they water on it; otherwise
        // on their next water date counted from today.
        std::optional<DateTime> rundate;
        if (dayGiven) {
            if (program->watersOn(day)) rundate = day;
        } else if (const auto next = program->nextWaterDay(DateTime::noDate())) {
            rundate = next->datePart();
        }
        for (const auto& st : *program->StartTimes()) {
            if (st->StartTime() == QLatin1String("OFF")) continue;
            const qint32 sam = st->StartTimeSAM();
            if (sam < 0) continue; // not a time of day: nothing to stack or predict
            PredictedStartSlot e;
            e.program = program;
            e.startTime = st;
            e.programid = program->ProgramID();
            e.starttime = sam;
            e.localID = program->LocalID();
            e.duration = duration;
            e.rundate = rundate;
            list.push_back(std::move(e));
        }
    }
    if (list.empty()) return list;

    // By run date, then start, then program ID: equal starts go to the lower program ID first.
    std::stable_sort(list.begin(), list.end(), [](const PredictedStartSlot& a, const PredictedStartSlot& b) {
        const double da = a.rundate ? a.rundate->value() : -1.0e9;
        const double db = b.rundate ? b.rundate->value() : -1.0e9;
        if (da != db) return da < db;
        if (a.starttime != b.starttime) return a.starttime < b.starttime;
        return a.programid < b.programid;
    });

    std::vector<DateTime> days;
    for (const auto& e : list)
        if (e.rundate && (days.empty() || days.back() != *e.rundate)) days.push_back(*e.rundate);
    for (DateTime d : days) stackDay(list, d);
    if (totals) {
        totals->clear();
        for (const auto& e : list) {
            const auto it = std::find_if(lengths.begin(), lengths.end(), [&](const auto& l) { return l.first == e.program.get(); });
            totals->push_back(it == lengths.end() ? 0 : it->second);
        }
    }
    return list;
}

} // namespace

qint64 LatestRunEnd(const std::shared_ptr<Programs>& ptrPrograms, const std::shared_ptr<Stations>& ptrStations,
                    DateTime day, qint16 SeasonalAdjust)
{
    if (!ptrPrograms) return -1;
    std::vector<qint32> totals;
    const std::vector<PredictedStartSlot> list = stackedSlots(ptrPrograms, ptrStations, 2, day, SeasonalAdjust, &totals);
    qint64 latest = -1;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].stacked) latest = std::max(latest, list[i].starttime + totals[i]);
    return latest;
}

void SetPredictedStartTimes(const std::shared_ptr<Programs>& ptrPrograms, const std::shared_ptr<Stations>& ptrStations,
                            qint32 lParam, DateTime fromDate, qint16 SeasonalAdjust)
{
    if (!ptrPrograms) raiseRuntime(errObjectNotSet, QStringLiteral("cVerFunctions.SetPredictedStartTimes"));
    std::vector<PredictedStartSlot> list = stackedSlots(ptrPrograms, ptrStations, lParam, fromDate, SeasonalAdjust, nullptr);
    if (list.empty()) return;

    // Write each predicted start and move the events of that start on that day to it. A start that
    // took part in no day's stacking predicts its own time and moves nothing.
    // The events are moved program by program, each in one pass over its events, once every start
    // is written (or, when a start fails, those written before it, as a start-by-start move would).
    std::vector<std::pair<cProgram*, std::vector<StackedStart>>> moves;
    moves.reserve(static_cast<size_t>(ptrPrograms->count()));
    auto moveAll = [&] {
        for (auto& [program, starts] : moves) ApplyPredictedStarts(*program, starts);
    };
    try {
        for (const auto& e : list) {
            const QString text = timeOfDayText(e.starttime);
            if (e.stacked) {
                // A chain beyond 32 bits of seconds is an overflow, not a start wrapped to a negative one.
                const qint32 seconds = toInt32(e.starttime, QStringLiteral("cVerFunctions.SetPredictedStartTimes"));
                ModelInternals::setPredictedStart(*e.startTime, text, seconds, *e.rundate);
                auto it = std::find_if(moves.begin(), moves.end(), [&](const auto& m) { return m.first == e.program.get(); });
                if (it == moves.end()) it = moves.insert(moves.end(), {e.program.get(), {}});
                it->second.push_back(StackedStart{e.startTime.get(), *e.rundate});
            } else {
                ModelInternals::setPredictedStart(*e.startTime, text, static_cast<qint32>(e.starttime), DateTime::zero());
            }
        }
    } catch (...) {
        moveAll();
        throw;
    }
    moveAll();
}

} // namespace zam
