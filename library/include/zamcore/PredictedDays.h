#pragma once

#if defined(ZAMCORE_LAYER) && ZAMCORE_LAYER < 2
#error "The model layer does not use the verification engine"
#endif

#include "zamplatform/DateTime.h"

#include <QtGlobal>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace zam {

class cController;
class cProgram;
class cSystem;
class cVerFunctions;
class CVerifyMgr;
class Events;
class WorkProgress;

// The memory a prediction may still take, in bytes: what the system reports available, within the
// process's control group and address-space limits when it has them; -1 when it cannot be told. The
// engine refuses a day that cannot fit in it (the out-of-memory error, 7); what a screen keeps of
// the days is its own to weigh against it.
qint64 AvailableMemoryBytes();

// What a screen reads of one predicted event, taken from the record its program stores it in (no
// cEvent is made for it).
struct PredictedEvent {
    DateTime startTime;
    DateTime eventDate;
    qint32 duration = 0; // seconds, the valve delay included
    qint32 waterFlowFactor = 0;
    qint32 stationID = 0;
    qint32 programLocalID = 0;
    qint32 startTimeID = 0;
    qint32 eventID = 0;
    // The start in seconds from day 0's midnight as the prediction hands it over, taken from the
    // whole seconds the program stores (no split of startTime); kSecondsNotKept where an event was
    // made from its start's date alone. Read it through startSeconds().
    qint64 linearStart = kSecondsNotKept;
    static constexpr qint64 kSecondsNotKept = std::numeric_limits<qint64>::min();

    // The start's day number.
    qint64 startDay() const { return startTime.dayNumber(); }
    // The start in seconds from day 0's midnight: startTime.linearSeconds(), without the split where
    // the prediction handed it over.
    qint64 startSeconds() const { return linearStart != kSecondsNotKept ? linearStart : startTime.linearSeconds(); }
};

// The prediction of a period of whole days for the screens that show it: every day is predicted on its
// own (a prediction-only Verify of 24 hours), its events handed over, and let go before the next day
// is predicted, so that what the programs hold never grows past one day.
//
// A run of the evening before can go on past midnight: the day before the period is predicted too
// (for the controllers whose runs of that day can reach past its midnight: their starts stacked, a
// start plus its program's run length beyond 24:00), so that the period's first day gets those
// stations that start after midnight, whatever period it is asked in. Every event of the predicted days that starts
// before the period's end is handed over, those of the day before included (a caller that counts by start passes over
// the ones that start before the period; the calendar marks the days they run into).
//
// Exclusions: the run starts from everything included, sites and controllers alike; a controller is
// then excluded when the caller's `included` answers false. So nothing a verification set-up chose
// reaches it. The controllers' flags stay as the run set them for the period's days.
class PredictedDays {
public:
    struct Request {
        DateTime first; // the period's first day (its time of day is ignored)
        DateTime last;  // its last day; a last before first predicts nothing
        // Which controllers take part; all when empty. Asked once for each controller, in the
        // system's order, before the first day is predicted.
        std::function<bool(const cController&)> included;
        // Where the run tells how far it is and learns that it must stop; none when nobody watches.
        // The total is the controllers taking part times the days predicted (the day before
        // included), each counted as the engine predicts it (those a day leaves out once the day is
        // done); a stop raises errCancelled between two controllers, as they are predicted and as
        // their events are handed over, with the programs emptied as on any failure.
        WorkProgress* progress = nullptr;
        // Whether every pass over the controllers of a day counts, the hand-over included: then every
        // controller-day is four steps, as the engine starts the day (counts its events), as it
        // predicts it, as it counts what the programs hold (its invalidation pass) and as its events
        // are handed over (the total is four times as large). A large network's day is millions of
        // events, and each pass over its ten thousand controllers takes seconds on a busy machine;
        // counted, the work shows it moves all the while.
        bool handOverCounted = false;
    };

    // What the caller does with the events. Events come day by day in the order of the prediction:
    // controllers in the system's order, each program in order, each program's events in the order
    // it holds them. After dayDone(day) no event starting on or before that day comes any more.
    class Visitor {
    public:
        virtual ~Visitor() = default;
        virtual void event(const cController& controller, int controllerPosition, const cProgram& program,
                           int programPosition, const PredictedEvent& event) = 0;
        virtual void dayDone(DateTime /*day*/) {}
    };

    PredictedDays(cVerFunctions& engine, std::shared_ptr<cSystem> system, std::shared_ptr<CVerifyMgr> verifyMgr);

    // Predicts the period as above; answers the number of days predicted (the day before counted).
    // The programs hold no predicted event afterwards, also when the run fails; the engine's errors
    // (the memory guard's among them) pass to the caller.
    int run(const Request& request, Visitor& visitor);

    // Empties the predicted events of every program of every controller.
    static void clearAll(cSystem& system);
    // The same, and gives up the room the events took, which emptying keeps for the next filing: a
    // whole network's day is millions of events, carved from large blocks that go back to the
    // system once nothing else holds them.
    static void releaseAll(cSystem& system);
    // The same, with what it lets go of handed to the caller, who lets go of it where it likes.
    static std::vector<std::unique_ptr<Events>> takeAll(cSystem& system);
    // Every site and controller takes part again.
    static void includeEverything(cSystem& system);

private:
    void handOver(const Request& request, Visitor& visitor) const;

    cVerFunctions& m_engine;
    std::shared_ptr<cSystem> m_system;
    std::shared_ptr<CVerifyMgr> m_verifyMgr;
};

} // namespace zam
