#pragma once

#include "zamplatform/DateTime.h"

#include <QtGlobal>
#include <memory>
#include <vector>

namespace zam {

class Programs;
class Stations;
class cProgram;
class cStartTime;

// A start time of a program stacked on a water day.
struct StackedStart {
    const cStartTime* startTime;
    DateTime waterDay;
};

// Moves the program's events of each start (those of its water day) to the start's prediction, as
// cProgram::applyPredictedStart does for one start, in one pass over the events. The starts are
// distinct start times of the program.
void ApplyPredictedStarts(cProgram& program, const std::vector<StackedStart>& starts);

// Works out when each start time of one controller's programs really starts: a controller waters
// one program at a time, so a start that falls while another program of the same controller is
// still running waits until it ends (the fourth program, D, is never delayed and delays nobody).
// Writes each start time's PredictedStart and moves the programs' predicted events to it.
//
// lParam, fromDate and SeasonalAdjust are handed to cProgram::ReturnTotalRunTime (with lParam 0x86
// and a day, that builds the day's predicted events). With fromDate noDate() the programs are
// stacked on their next water dates counted from today; with a day given, the programs that water
// on that day are stacked on it. Errors reach the caller unchanged. This is the engine behind
// cVerFunctions::SetPredictedStartTimes.
void SetPredictedStartTimes(const std::shared_ptr<Programs>& ptrPrograms, const std::shared_ptr<Stations>& ptrStations,
                            qint32 lParam = 2, DateTime fromDate = DateTime::noDate(), qint16 SeasonalAdjust = 100);

// What working out the starts of many controllers one after the other on one thread keeps from one
// controller to the next: the working room of the stacking.
class PredictedStartsCache {
public:
    PredictedStartsCache();
    ~PredictedStartsCache();
    PredictedStartsCache(const PredictedStartsCache&) = delete;
    PredictedStartsCache& operator=(const PredictedStartsCache&) = delete;

    struct Room;
    Room& room() { return *m_room; }

private:
    std::unique_ptr<Room> m_room;
};

// The same for a caller that stacks many controllers at one moment: today's date read once (the
// clock is a slow read; with fromDate noDate() the next water dates are counted from `today`), and
// the cache of the thread.
void SetPredictedStartTimes(const std::shared_ptr<Programs>& ptrPrograms, const std::shared_ptr<Stations>& ptrStations,
                            qint32 lParam, DateTime fromDate, qint16 SeasonalAdjust, DateTime today,
                            PredictedStartsCache& cache);

// When the day's runs of one controller's programs end at the latest, in seconds after the day's
// midnight: each start stacked as SetPredictedStartTimes stacks it, plus its program's run length
// (every event of a run starts before its start plus that length). -1 when nothing waters on the
// day. Reads the programs only: nothing is written or filed.
qint64 LatestRunEnd(const std::shared_ptr<Programs>& ptrPrograms, const std::shared_ptr<Stations>& ptrStations,
                    DateTime day, qint16 SeasonalAdjust);

// How many predicted events ReturnTotalRunTime with lParam 0x86 would file for the program on that
// day (one per cycle and start time of day), without filing any: 0 where it would file none or its
// arithmetic fails. Exact: lets a verification know its size, and the draws of its event IDs,
// before it starts.
qint64 DayEventCount(cProgram& program, const Stations* stations, DateTime day, qint16 SeasonalAdjust);

// The memory a verification may still take, in bytes: what the system reports available, within the
// process's memory limit (control group) and what is left of its address-space limit (RLIMIT_AS)
// when it has them; -1 when it cannot be told.
qint64 AvailableMemoryBytes();
// Tests set what AvailableMemoryBytes answers (a negative value gives the system's answer again).
void setAvailableMemoryForTesting(qint64 bytes);

// The address space the process holds but no longer uses, which its next work takes again before it
// asks the system for more: what the allocator holds free (the room earlier work let go of), and
// what it reserved and never touched (a worker thread's heap is reserved whole, then made usable as
// it grows: anonymous mappings without access). Under an address-space limit a prediction fits in
// it as in what the limit leaves: right after a plot is built, the same plot fits again.
qint64 ReusableAddressSpaceBytes();
// What is left under an address-space limit of `limit` bytes when the process takes `inUse` (-1: not
// known) of which `reusable` is held unused; never below 0 nor above the limit.
qint64 addressSpaceLeft(qint64 limit, qint64 inUse, qint64 reusable);

} // namespace zam
