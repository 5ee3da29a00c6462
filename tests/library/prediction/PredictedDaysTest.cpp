// The day-by-day prediction the screens ask for: the day before the period brings the runs that go on
// past its midnight, every day's events are let go before the next day, and every site and controller
// takes part but those the caller leaves out.
#include "VerificationNetwork.h"

#include "zamcore/BulkAllocator.h"
#include "zamcore/PredictedDays.h"
#include "zamcore/WorkProgress.h"
#include "zamcore/cStation.h"

#include <gtest/gtest.h>
#include <map>
#include <utility>

using namespace vnet;

namespace {

// A site of two controllers: Evening's program A waters every day from 11:30 PM, three stations of
// 25 minutes one after the other (23:30, 23:55, 00:20; the run ends at 00:45); Morning's at 6:00 AM,
// one station of 10 minutes.
struct EveningNetwork {
    Network net;
    std::shared_ptr<cController> evening, morning;

    EveningNetwork()
    {
        net.site(1, 1, QStringLiteral("Site"), 1000);
        net.site(2, 2, QStringLiteral("Other"), 1000);
        evening = programmed(5, 1, QStringLiteral("11:30 PM"), {25, 25, 25});
        morning = programmed(6, 2, QStringLiteral("6:00 AM"), {10});
    }

    std::shared_ptr<cController> programmed(qint32 id, qint32 site, const QString& start,
                                            const std::vector<qint16>& minutes)
    {
        auto c = net.controller(id, site, id, QStringLiteral("C%1").arg(id), 1000.0f);
        auto programs = std::make_shared<Programs>();
        const qint32 programID = id * 10 + 1;
        auto a = programs->Add(programID, 1, id, true, false, false, true, true, true, true, true, true, true, false,
                               false, 0, DateTime::zero(), false, std::make_shared<StartTimes>(),
                               std::make_shared<RunTimes>(), std::make_shared<Events>());
        a->StartTimes()->Add(programID * 100 + 1, 1, programID, start, true);
        for (qint32 s = 1; s <= qint32(minutes.size()); ++s) {
            c->Stations()->Add(id * 100 + s, s, id, QStringLiteral("S%1").arg(s), 10.0f, 0, false, 0, 0, true, false);
            a->RunTimes()->Add(programID * 1000 + s, s, programID, minutes[size_t(s - 1)], -1);
        }
        c->setPrograms(programs);
        return c;
    }

    PredictedDays predictor() { return PredictedDays(net.engine, net.system, net.manager); }
};

// Records what the prediction hands over: the seconds of watering starting on each day, by
// controller, and whether an event ever came after the day of its start was done.
struct Recorder : PredictedDays::Visitor {
    std::map<std::pair<qint32, qint64>, qint64> seconds; // (controller, start day) -> seconds
    std::vector<qint64> done;
    bool lateEvent = false;
    // Events whose start came in whole seconds, and those whose seconds were not their start's.
    int events = 0, inSeconds = 0, secondsAmiss = 0;
    void event(const cController& c, int, const cProgram&, int, const PredictedEvent& e) override
    {
        seconds[{c.ControllerID(), e.startDay()}] += e.duration;
        ++events;
        if (e.linearStart != PredictedEvent::kSecondsNotKept) ++inSeconds;
        if (e.startSeconds() != e.startTime.linearSeconds()) ++secondsAmiss;
        if (!done.empty() && e.startDay() <= done.back()) lateEvent = true;
    }
    void dayDone(DateTime day) override { done.push_back(day.dayNumber()); }
    qint64 on(qint32 controller, int dayIndex) const
    {
        const auto it = seconds.find({controller, day(dayIndex).dayNumber()});
        return it == seconds.end() ? 0 : it->second;
    }
};

TEST(PredictedDays, aRunPastMidnight_givesTheNextDayTheSameMinutes_whateverPeriodItIsAskedIn)
{
    EveningNetwork n;
    struct Period {
        int first, last;
    };
    // Day 1 alone, within a longer period, as the last day, and from the day before.
    for (const Period p : {Period{1, 1}, Period{1, 3}, Period{0, 1}, Period{-3, 5}}) {
        SCOPED_TRACE(testing::Message() << p.first << ".." << p.last);
        Recorder r;
        PredictedDays predictor = n.predictor();
        EXPECT_EQ(predictor.run({day(p.first), day(p.last), {}}, r), p.last - p.first + 2);
        // Day 1 has the station of the evening before that starts at 00:20, and its own two of the
        // evening: 75 minutes of Evening, beside the 10 of Morning.
        EXPECT_EQ(r.on(5, 1), 75 * 60);
        EXPECT_EQ(r.on(6, 1), 10 * 60);
        // The day before the period is handed over with its own run (the caller counts by start);
        // Morning's runs of that day end before its midnight, so it is not predicted on it.
        EXPECT_EQ(r.on(5, p.first - 1), 50 * 60);
        EXPECT_EQ(r.on(6, p.first - 1), 0);
        EXPECT_FALSE(r.lateEvent);
        ASSERT_FALSE(r.done.empty());
        EXPECT_EQ(r.done.front(), day(p.first - 1).dayNumber());
        EXPECT_EQ(r.done.back(), day(p.last).dayNumber());
        // Nothing starting after the period: the last day's run past midnight is not handed over.
        EXPECT_EQ(r.on(5, p.last + 1), 0);
        // Every event comes with its start in whole seconds, the seconds of its start's moment.
        EXPECT_GT(r.events, 0);
        EXPECT_EQ(r.inSeconds, r.events);
        EXPECT_EQ(r.secondsAmiss, 0);
        // The programs hold nothing afterwards.
        EXPECT_EQ(n.net.eventCount(n.evening), 0);
        EXPECT_EQ(n.net.eventCount(n.morning), 0);
    }
    // A period that ends before it begins predicts nothing.
    Recorder none;
    PredictedDays predictor = n.predictor();
    EXPECT_EQ(predictor.run({day(2), day(1), {}}, none), 0);
    EXPECT_TRUE(none.seconds.empty());
}

// A station that cycles: 40 minutes in cycles of 10 with soaks of 20 from 11:00 PM (23:00, 23:30,
// 00:00, 00:30): the run goes past midnight by its soaks alone, and the next day gets its two cycles
// after midnight whatever the period.
TEST(PredictedDays, aRunThatGoesPastMidnightByItsSoaks_givesTheNextDayItsCycles)
{
    EveningNetwork n;
    auto soaking = n.programmed(7, 1, QStringLiteral("11:00 PM"), {40});
    soaking->Stations()->Item(1)->setCycleTime(10);
    soaking->Stations()->Item(1)->setSoakTime(20);
    for (const auto& [first, last] : {std::pair{1, 1}, std::pair{0, 2}}) {
        Recorder r;
        PredictedDays predictor = n.predictor();
        predictor.run({day(first), day(last), {}}, r);
        EXPECT_EQ(r.on(7, 1), 40 * 60) << first << ".." << last;
    }
}

TEST(PredictedDays, startsFromEverythingIncluded_andLeavesOutWhatTheCallerLeavesOut)
{
    EveningNetwork n;
    // What a verification set-up left unticked.
    n.net.system->Sites()->byID(2)->setExclude(true);
    n.evening->setExclude(true);
    Recorder all;
    PredictedDays predictor = n.predictor();
    predictor.run({day(1), day(1), {}}, all);
    EXPECT_EQ(all.on(5, 1), 75 * 60);
    EXPECT_EQ(all.on(6, 1), 10 * 60);
    EXPECT_FALSE(n.net.system->Sites()->byID(2)->Exclude());

    Recorder some;
    predictor.run({day(1), day(1), [](const cController& c) { return c.ControllerID() == 6; }}, some);
    EXPECT_EQ(some.on(5, 1), 0);
    EXPECT_EQ(some.on(6, 1), 10 * 60);
    EXPECT_TRUE(n.evening->Exclude());
    EXPECT_FALSE(n.morning->Exclude());
}

// A watched run counts the controllers taking part on each day predicted, the day before included,
// and a stop asked for between two days ends it with errCancelled and the programs emptied.
TEST(PredictedDays, aWatchedRun_countsControllerDays_andStopsBetweenDaysWhenAsked)
{
    EveningNetwork n;
    WorkProgress progress;
    Recorder r;
    PredictedDays predictor = n.predictor();
    predictor.run({day(1), day(3), {}, &progress}, r);
    EXPECT_EQ(progress.total(), 2 * 4);
    EXPECT_EQ(progress.done(), progress.total());

    struct StopAfterFirstDay : Recorder {
        WorkProgress& progress;
        explicit StopAfterFirstDay(WorkProgress& p) : progress(p) {}
        void dayDone(DateTime d) override
        {
            Recorder::dayDone(d);
            progress.cancel();
        }
    };
    WorkProgress stopping;
    StopAfterFirstDay stopper(stopping);
    try {
        predictor.run({day(1), day(3), {}, &stopping}, stopper);
        FAIL() << "the run went on after the stop";
    } catch (const ZamError& e) {
        EXPECT_EQ(e.number(), errCancelled);
    }
    EXPECT_EQ(stopper.done.size(), 1u);
    EXPECT_EQ(n.net.eventCount(n.evening), 0);
    EXPECT_EQ(n.net.eventCount(n.morning), 0);
}

// Asked to count every pass, a run counts four steps per controller-day: the engine's start of the
// day, its prediction of the controller, its invalidation pass, then the hand-over of its events, so
// that the count moves between two controllers of a day's hand-over (a whole network's day takes
// seconds to hand over).
TEST(PredictedDays, aRunCountingTheHandOver_movesBetweenTwoControllersOfADay)
{
    EveningNetwork n;
    struct Counts : Recorder {
        const WorkProgress& progress;
        // The count at each controller's first event of a day, by day and controller.
        std::map<std::pair<qint64, qint32>, qint64> atFirst;
        explicit Counts(const WorkProgress& p) : progress(p) {}
        void event(const cController& c, int position, const cProgram& program, int programPosition,
                   const PredictedEvent& e) override
        {
            Recorder::event(c, position, program, programPosition, e);
            atFirst.try_emplace({qint64(done.size()), c.ControllerID()}, progress.done());
        }
    };
    WorkProgress progress;
    Counts counts(progress);
    PredictedDays::Request request{day(1), day(3), {}, &progress};
    request.handOverCounted = true;
    n.predictor().run(request, counts);
    EXPECT_EQ(progress.total(), 4 * 2 * 4);
    EXPECT_EQ(progress.done(), progress.total());
    // On each of the period's days the morning's events come after the evening's were counted.
    for (qint64 d = 1; d <= 3; ++d) {
        SCOPED_TRACE(d);
        ASSERT_TRUE(counts.atFirst.contains({d, n.evening->ControllerID()}));
        ASSERT_TRUE(counts.atFirst.contains({d, n.morning->ControllerID()}));
        EXPECT_EQ(counts.atFirst.at({d, n.morning->ControllerID()}),
                  counts.atFirst.at({d, n.evening->ControllerID()}) + 1);
    }
}

// The engine's passes over the controllers around their prediction count too: its start of the day
// (the day's events counted) and its invalidation pass (what the programs hold counted), each
// controller taking part once in each. A whole network's pass takes seconds on a busy machine, and a
// count that stood still through them would look like work that stopped. At the first event handed
// over on each day, both controllers have been counted three times that day (only the evening's on the
// day before, which predicts only the runs past its midnight).
TEST(PredictedDays, aRunCountingEveryPass_countsTheEnginesDayStartAndInvalidationPass)
{
    EveningNetwork n;
    struct FirstOfDay : Recorder {
        const WorkProgress& progress;
        std::map<qint64, qint64> atFirst; // days done -> the count at the day's first event
        explicit FirstOfDay(const WorkProgress& p) : progress(p) {}
        void event(const cController& c, int position, const cProgram& program, int programPosition,
                   const PredictedEvent& e) override
        {
            Recorder::event(c, position, program, programPosition, e);
            atFirst.try_emplace(qint64(done.size()), progress.done());
        }
    };
    WorkProgress progress;
    FirstOfDay first(progress);
    PredictedDays::Request request{day(1), day(3), {}, &progress};
    request.handOverCounted = true;
    n.predictor().run(request, first);
    constexpr qint64 kStepsPerControllerDay = 4;
    const qint64 perDay = kStepsPerControllerDay * 2;
    ASSERT_EQ(first.atFirst.size(), 4u);
    EXPECT_EQ(first.atFirst.at(0), 3); // the day before: the evening's start, prediction and pass
    for (qint64 d = 1; d <= 3; ++d) EXPECT_EQ(first.atFirst.at(d), d * perDay + 3 * 2) << d;
    EXPECT_EQ(progress.done(), 4 * perDay);

    // Counted one step per controller-day, the engine counts its prediction alone.
    WorkProgress once;
    FirstOfDay plain(once);
    n.predictor().run({day(1), day(3), {}, &once}, plain);
    EXPECT_EQ(once.total(), 2 * 4);
    for (qint64 d = 1; d <= 3; ++d) EXPECT_EQ(plain.atFirst.at(d), d * 2 + 2) << d;
}

// A stop asked for while a day's events are handed over is seen before the next controller's: none of
// the controllers after the one being handed over comes, and the run ends with errCancelled.
TEST(PredictedDays, aStopWhileADayIsHandedOver_endsItBeforeTheNextController)
{
    EveningNetwork n;
    struct StopAtFirstEventOfDay : Recorder {
        WorkProgress& progress;
        qint64 stopDay;
        std::vector<qint32> afterStop; // the controllers of the events that came after the stop
        StopAtFirstEventOfDay(WorkProgress& p, qint64 d) : progress(p), stopDay(d) {}
        void event(const cController& c, int position, const cProgram& program, int programPosition,
                   const PredictedEvent& e) override
        {
            if (progress.cancelled()) afterStop.push_back(c.ControllerID());
            Recorder::event(c, position, program, programPosition, e);
            // In the day's own hand-over, not the day before's (whose runs past midnight start on it).
            if (!done.empty() && e.startDay() == stopDay) progress.cancel();
        }
    };
    WorkProgress progress;
    StopAtFirstEventOfDay stopper(progress, day(1).dayNumber());
    PredictedDays predictor = n.predictor();
    try {
        predictor.run({day(1), day(3), {}, &progress}, stopper);
        FAIL() << "the run went on after the stop";
    } catch (const ZamError& e) {
        EXPECT_EQ(e.number(), errCancelled);
    }
    // The evening's own events of the day were being handed over; the morning's did not come.
    ASSERT_FALSE(stopper.seconds.empty());
    for (const qint32 id : stopper.afterStop) EXPECT_EQ(id, n.evening->ControllerID());
    EXPECT_EQ(stopper.on(n.morning->ControllerID(), 1), 0);
    EXPECT_TRUE(stopper.done.size() <= 1u);
    EXPECT_EQ(n.net.eventCount(n.evening), 0);
    EXPECT_EQ(n.net.eventCount(n.morning), 0);
}

// Once a run is over, the room its events took is given back, not kept in the programs for another
// run: a prediction on several threads carves that room from large blocks, none of which is held
// afterwards.
TEST(PredictedDays, aRunOver_holdsNoLargeBlockOfItsEvents)
{
    if (!bulk::carves()) GTEST_SKIP() << "this build gives every block a heap block of its own";
    EveningNetwork n;
    // Sixty controllers of 48 one-minute stations from 8 starts: some 23,000 events a day, shared
    // out among threads.
    const QStringList starts = {QStringLiteral("12:30 AM"), QStringLiteral("2:30 AM"), QStringLiteral("4:30 AM"),
                                QStringLiteral("6:30 AM"),  QStringLiteral("8:30 AM"), QStringLiteral("10:30 AM"),
                                QStringLiteral("12:30 PM"), QStringLiteral("2:30 PM")};
    for (qint32 id = 100; id < 160; ++id) {
        auto c = n.programmed(id, 2, starts.front(), std::vector<qint16>(48, 1));
        const qint32 programID = id * 10 + 1;
        for (qint32 slot = 2; slot <= qint32(starts.size()); ++slot)
            c->Programs()->Item(1)->StartTimes()->Add(programID * 100 + slot, slot, programID, starts[slot - 1], true);
    }
    const size_t held = bulk::chunksHeld();
    struct Counted : PredictedDays::Visitor {
        qint64 events = 0;
        void event(const cController&, int, const cProgram&, int, const PredictedEvent&) override { ++events; }
    } counted;
    PredictedDays predictor = n.predictor();
    predictor.run({day(1), day(2), {}}, counted);
    EXPECT_GT(counted.events, 2 * 60 * 48 * 8 - 1);
    EXPECT_EQ(bulk::chunksHeld(), held);
}

} // namespace
