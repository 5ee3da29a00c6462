// A watched verification: each controller whose day is predicted counts in the progress, and a stop
// asked for is seen between two controllers, ending the call with errCancelled and what it filed
// taken off the programs again, the generator back where it stood and nothing replayed or marked.
#include "VerFunctionsInternals.h"
#include "VerificationNetwork.h"

#include "zamcore/PredictedDays.h"
#include "zamcore/WorkProgress.h"
#include "zamplatform/Random.h"

#include "zamplatform/ProgramFolder.h"

#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

using namespace vnet;

namespace {

// Controllers of one site whose program A waters every day: `stations` stations of 10 minutes
// each at every one of `starts` start times from 6:00 AM, an hour apart; above the site's limit, so
// a replay of the day would find violations.
struct WateringNetwork {
    Network net;
    std::vector<std::shared_ptr<cController>> controllers;

    explicit WateringNetwork(int count, int stations = 2, int starts = 1)
    {
        net.site(1, 1, QStringLiteral("Site"), 5);
        QStringList times;
        for (int k = 0; k < starts; ++k) times << Regional::longTime(DateTime::fromTimeOfDay(6 + k, 0));
        for (int i = 0; i < count; ++i)
            controllers.push_back(net.watering(10 + i, 1, times, std::vector<qint16>(size_t(stations), 10)));
    }

    qint64 events() const
    {
        qint64 n = 0;
        for (const auto& c : controllers) n += net.eventCount(c);
        return n;
    }
    bool anyViolation() const
    {
        if (!net.system->Sites()->Item(IndexKey(QStringLiteral("SIT1")))->ViolationListRows().empty()) return true;
        for (const auto& c : controllers)
            if (!c->ViolationListRows().empty()) return true;
        const auto& m = *net.manager;
        return !m.FlowViolationsBySite()->empty() || !m.FlowViolationsBySystem()->empty();
    }
};

// The library's generator, which asks the watched work to stop at its first draw: the stop comes
// while the first controller's events are filed.
class StopAtFirstDraw : public LcgRandom {
public:
    explicit StopAtFirstDraw(WorkProgress& progress) : LcgRandom(12345), m_progress(progress) {}
    double next() override
    {
        m_progress.cancel();
        return LcgRandom::next();
    }

private:
    WorkProgress& m_progress;
};

// Puts a generator in place for a test and the one before back after it.
struct GeneratorInPlace {
    std::shared_ptr<RandomSource> before = randomSource();
    explicit GeneratorInPlace(std::shared_ptr<RandomSource> source) { setRandomSource(std::move(source)); }
    ~GeneratorInPlace() { setRandomSource(before); }
};

// Samples the stage of a progress on a thread of its own until end(): the stages as a progress
// window would see them, in the order seen.
class StageWatch {
public:
    explicit StageWatch(const WorkProgress& progress)
        : m_thread([this, &progress] {
              while (!m_over.load()) {
                  const int stage = progress.stage();
                  if (m_stages.empty() || m_stages.back() != stage) m_stages.push_back(stage);
                  std::this_thread::yield();
              }
          })
    {}
    ~StageWatch() { end(); }
    StageWatch(const StageWatch&) = delete;
    StageWatch& operator=(const StageWatch&) = delete;
    std::vector<int> end()
    {
        m_over.store(true);
        if (m_thread.joinable()) m_thread.join();
        return m_stages;
    }

private:
    std::atomic<bool> m_over{false};
    std::vector<int> m_stages;
    std::thread m_thread; // last: it starts once the rest is made
};

// A watched run of the day on the engine, with the generator of the unwatched runs: stage 0 counts the
// predicted controllers, the filing is stage 1, the replay and the trace take the stages given (-1:
// none). The list it made and the stages a progress window saw while it went on.
struct StagedRun {
    QString list;
    std::vector<int> stages;
};
StagedRun verifyStaged(cVerFunctions& engine, WateringNetwork& n, WorkProgress& progress, int replayStage,
                       int traceStage = -1)
{
    progress.setStage(0, cVerFunctions::PredictedControllerCount(*n.net.system));
    StageWatch watch(progress);
    VerifyRequest request{day(0), 24, VerifyScope::Full, n.net.manager};
    request.filingStage = 1;
    request.replayStage = replayStage;
    request.traceStage = traceStage;
    StagedRun run;
    {
        const GeneratorInPlace generator(std::make_shared<LcgRandom>(7));
        engine.setProgress(&progress);
        EXPECT_EQ(engine.Verify(n.net.system, request, run.list), VerifyOutcome::Done);
        engine.setProgress(nullptr);
        engine.waitForTrace();
    }
    run.stages = watch.end();
    return run;
}

qint32 verifyWatched(WateringNetwork& n, WorkProgress& progress, QString& list)
{
    n.net.engine.setProgress(&progress);
    struct Unwatched {
        cVerFunctions& engine;
        ~Unwatched() { engine.setProgress(nullptr); }
    } unwatched{n.net.engine};
    return n.net.verify(day(0), list);
}

} // namespace

TEST(VerificationProgress, eachControllerPredicted_countsOne_thoseLeftOutNone)
{
    WateringNetwork n(4);
    n.controllers[1]->setExclude(true);
    n.controllers[2]->setPowerState(false);
    ASSERT_EQ(cVerFunctions::PredictedControllerCount(*n.net.system), 2);
    const GeneratorInPlace generator(std::make_shared<LcgRandom>(7));
    for (const unsigned threads : {1u, 4u}) {
        n.net.clear();
        n.net.engine.setThreadCount(threads);
        WorkProgress progress;
        progress.setStage(0, cVerFunctions::PredictedControllerCount(*n.net.system));
        QString list;
        EXPECT_EQ(verifyWatched(n, progress, list), cVerFunctions::vrDone) << threads;
        EXPECT_EQ(progress.done(), 2) << threads;
        EXPECT_TRUE(n.anyViolation()) << threads;
    }
}

TEST(VerificationProgress, aStopDuringAControllersPrediction_endsTheCallBeforeTheNextController_andTakesBackItsDay)
{
    WateringNetwork n(3);
    n.net.clear();
    // An event held from before the call stays; only what the call filed goes.
    n.net.event(n.controllers[0], 77, at(0, 1, 0), 600, 1);
    n.net.engine.setThreadCount(1);
    WorkProgress progress;
    const auto generator = std::make_shared<StopAtFirstDraw>(progress);
    const GeneratorInPlace inPlace(generator);
    const std::uint32_t stateBefore = generator->state();
    QString list = QStringLiteral("the caller's list");
    try {
        verifyWatched(n, progress, list);
        FAIL() << "the call went on after the stop";
    } catch (const ZamError& e) {
        EXPECT_EQ(e.number(), errCancelled);
    }
    EXPECT_EQ(progress.done(), 1); // the first controller was predicted, the second not begun
    EXPECT_EQ(n.net.eventCount(n.controllers[0]), 1);
    EXPECT_EQ(n.net.eventCount(n.controllers[1]), 0);
    EXPECT_EQ(n.net.eventCount(n.controllers[2]), 0);
    EXPECT_EQ(generator->state(), stateBefore);
    EXPECT_FALSE(n.anyViolation());
    EXPECT_EQ(list, QStringLiteral("the caller's list"));
}

TEST(VerificationProgress, aStopAskedBeforeTheCall_changesNothing)
{
    WateringNetwork n(2);
    n.net.clear();
    WorkProgress progress;
    progress.cancel();
    QString list;
    try {
        verifyWatched(n, progress, list);
        FAIL() << "the call ran although a stop was asked for";
    } catch (const ZamError& e) {
        EXPECT_EQ(e.number(), errCancelled);
    }
    EXPECT_EQ(progress.done(), 0);
    EXPECT_EQ(n.events(), 0);
    EXPECT_FALSE(n.anyViolation());
}

// On several threads the stop is seen by each thread before it takes up its next controller; every
// controller's events filed by the call are taken back, whichever threads predicted them. The stop
// is asked for once the first controller is counted, from another thread, so a call may end before
// it is seen: the call is made until one is stopped.
TEST(VerificationProgress, aStopOnSeveralThreads_takesBackEveryControllersDay)
{
    WateringNetwork n(400, 24, 8);
    n.net.engine.setThreadCount(4);
    const GeneratorInPlace generator(std::make_shared<LcgRandom>(7));
    int stopped = 0;
    for (int attempt = 0; attempt < 10 && stopped == 0; ++attempt) {
        n.net.clear();
        WorkProgress progress;
        std::atomic<bool> over{false};
        std::thread watcher([&] {
            while (!over.load() && progress.done() < 1) std::this_thread::yield();
            progress.cancel();
        });
        QString list;
        try {
            verifyWatched(n, progress, list);
        } catch (const ZamError& e) {
            EXPECT_EQ(e.number(), errCancelled);
            ++stopped;
            EXPECT_LT(progress.done(), 400);
            EXPECT_EQ(n.events(), 0);
            EXPECT_FALSE(n.anyViolation());
        }
        over.store(true);
        watcher.join();
    }
    EXPECT_EQ(stopped, 1);
}

// The day-by-day prediction counts its controllers as the engine predicts them: the counts move
// within a day, and every controller of every day is counted by the end.
TEST(VerificationProgress, predictedDays_countEachControllerAsItIsPredicted)
{
    WateringNetwork n(3);
    n.net.engine.setThreadCount(1);
    WorkProgress progress;
    std::vector<qint64> seen;
    struct Watch : PredictedDays::Visitor {
        WorkProgress& progress;
        std::vector<qint64>& seen;
        Watch(WorkProgress& p, std::vector<qint64>& s) : progress(p), seen(s) {}
        void event(const cController&, int, const cProgram&, int, const PredictedEvent&) override {}
        void dayDone(DateTime) override { seen.push_back(progress.done()); }
    } watch(progress, seen);
    PredictedDays predictor(n.net.engine, n.net.system, n.net.manager);
    predictor.run({day(1), day(2), {}, &progress}, watch);
    EXPECT_EQ(progress.total(), 3 * 3);
    // The day before predicts none of them (nothing runs past its midnight): they count at its end.
    EXPECT_EQ(seen, (std::vector<qint64>{0, 6, 9}));
    EXPECT_EQ(progress.done(), progress.total());
    EXPECT_EQ(n.net.engine.progress(), nullptr);
}

// A run that replays counts the two steps after the prediction in the stages it is given, so that
// the count moves on after the last controller: the filing reads each held event twice (it counts,
// then files), the replay counts each start and end of an event in the window. Each step begins
// its stage with its total and ends it at the total; the stages follow one another. On one thread,
// with the filing shared among threads and split into groups alike; a step given no stage counts
// nothing, and the list is the one an unwatched run writes.
TEST(VerificationProgress, theFilingAndTheReplay_countInStagesOfTheirOwn)
{
    struct Case {
        const char* name;
        unsigned threads;
        qint64 parallelMinimum;
        int replayStage;
    };
    const Case cases[] = {{"one thread", 1, 50000, 2},
                          {"threads, split", 4, 1, 2},
                          {"filing alone, one thread", 1, 50000, -1},
                          {"filing alone, split", 4, 1, -1}};
    // 80 controllers of 12 stations, watering from 6:00 AM at 6 start times an hour apart: every
    // event starts and ends within the day, more than a few thousand of them.
    WateringNetwork n(80, 12, 6);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        n.net.engine.setThreadCount(c.threads);
        VerFunctionsInternals::setParallelMinimum(n.net.engine, c.parallelMinimum);
        n.net.clear();
        QString unwatched;
        {
            const GeneratorInPlace generator(std::make_shared<LcgRandom>(7));
            ASSERT_EQ(n.net.verify(day(0), unwatched), cVerFunctions::vrDone);
        }
        n.net.clear();
        WorkProgress progress;
        // The stages as the progress window would see them, sampled while the run goes on.
        const auto [list, stages] = verifyStaged(n.net.engine, n, progress, c.replayStage);
        const qint64 events = n.events();
        ASSERT_GT(events, 4096);
        EXPECT_EQ(list, unwatched);
        EXPECT_TRUE(n.anyViolation());
        EXPECT_EQ(VerFunctionsInternals::lastGroupCount(n.net.engine) > 1, c.threads > 1);
        // Every event is read twice as it is filed; in the replay each starts and ends in the day.
        EXPECT_EQ(progress.stage(), c.replayStage < 0 ? 1 : 2);
        EXPECT_EQ(progress.total(), 2 * events);
        EXPECT_EQ(progress.done(), 2 * events);
        ASSERT_FALSE(stages.empty());
        EXPECT_TRUE(std::is_sorted(stages.begin(), stages.end()));
        EXPECT_LE(stages.back(), progress.stage());
    }
}

namespace {
QByteArray traceFile()
{
    QFile f(ProgramFolder::file(QStringLiteral("Analysis.DAT")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(cannot be read)");
}
} // namespace

// A run split among threads writes its event trace from the replay's arrays, beside the replay (a
// large run) or while the list is made (a small one), and the trace may go on for seconds after
// the replay's count reached its total: it counts its lines in a stage of its own, set as the
// replay ends, which reaches its total (the lines of the trace, or those before the cut where the
// trace stops at its limit). The stages only go forward, and the trace is the one a single thread
// writes, byte for byte.
TEST(VerificationProgress, aSplitRunsTrace_countsItsLinesInAStageOfItsOwn_toItsTotal)
{
    WateringNetwork n(80, 12, 6);
    n.net.engine.setThreadCount(1);
    n.net.clear();
    QString oneThreadList;
    {
        const GeneratorInPlace generator(std::make_shared<LcgRandom>(7));
        ASSERT_EQ(n.net.verify(day(0), oneThreadList), cVerFunctions::vrDone);
        n.net.engine.waitForTrace();
    }
    const QByteArray oneThreadTrace = traceFile();
    const qint64 lines = oneThreadTrace.count('\n');
    ASSERT_EQ(lines, 2 * n.events());
    const qint64 cutAt = oneThreadTrace.size() / 3;
    struct Case {
        const char* name;
        size_t asideMostBytes; // 0: beside the replay
        qint64 limit;
    };
    const Case cases[] = {{"while the list is made", size_t(64) << 20, cVerFunctions::kAnalysisLimit},
                          {"beside the replay", 0, cVerFunctions::kAnalysisLimit},
                          {"while the list is made, cut", size_t(64) << 20, cutAt},
                          {"beside the replay, cut", 0, cutAt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cVerFunctions engine;
        engine.setThreadCount(4);
        VerFunctionsInternals::setParallelMinimum(engine, 1);
        VerFunctionsInternals::setTraceLinesPerPiece(engine, 64);
        VerFunctionsInternals::setTraceAsideMostBytes(engine, c.asideMostBytes);
        VerFunctionsInternals::setAnalysisLimit(engine, c.limit);
        n.net.clear();
        WorkProgress progress;
        const auto [list, stages] = verifyStaged(engine, n, progress, 2, 3);
        EXPECT_GT(VerFunctionsInternals::lastGroupCount(engine), 1u);
        EXPECT_EQ(list, oneThreadList);
        const QByteArray trace = traceFile();
        QByteArray expected = oneThreadTrace;
        if (c.limit < oneThreadTrace.size()) {
            expected.truncate(oneThreadTrace.lastIndexOf('\n', c.limit - 1) + 1);
            expected += "[Trace cut] The event trace stops here: it reached its limit of " +
                        QByteArray::number(c.limit) + " bytes. The verification went on; its results are complete.\n";
        }
        EXPECT_EQ(trace.toStdString(), expected.toStdString());
        // The trace's stage is the last, at its total: every line, or the whole pieces before the cut.
        EXPECT_EQ(progress.stage(), 3);
        EXPECT_EQ(progress.done(), progress.total());
        if (c.limit < oneThreadTrace.size()) {
            EXPECT_GT(progress.total(), 0);
            EXPECT_LE(progress.total(), expected.count('\n') - 1);
        } else {
            EXPECT_EQ(progress.total(), lines);
        }
        ASSERT_FALSE(stages.empty());
        EXPECT_TRUE(std::is_sorted(stages.begin(), stages.end()));
        EXPECT_EQ(stages.back(), 3);
    }
}

// The engine keeps its trace buffers (and a small run's replay arrays) from run to run, so that the
// days of a verification fill them again instead of fresh memory; once the verification is over
// it lets go of them, those its trace's writer keeps as well, also while the writer is still busy
// with the last lines. The next run writes the same trace and list as before.
TEST(EngineKeptBuffers, letGoOfOnceTheVerificationIsOver_theNextRunUnchanged)
{
    WateringNetwork n(80, 12, 6);
    struct Case {
        const char* name;
        unsigned threads;
        bool writerBusy; // let go of at once, the trace still being written
    };
    const Case cases[] = {{"one thread", 1, false}, {"split", 4, false}, {"split, writer busy", 4, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cVerFunctions engine;
        engine.setThreadCount(c.threads);
        VerFunctionsInternals::setParallelMinimum(engine, 1);
        VerFunctionsInternals::setTraceLinesPerPiece(engine, 64);
        VerFunctionsInternals::setTracePieceBytes(engine, 4096);
        const auto verify = [&](QString& list) {
            n.net.clear();
            const GeneratorInPlace generator(std::make_shared<LcgRandom>(7));
            ASSERT_EQ(engine.Verify(n.net.system, VerifyRequest{day(0), 24, VerifyScope::Full, n.net.manager}, list),
                      VerifyOutcome::Done);
        };
        QString first;
        verify(first);
        engine.waitForTrace();
        const QByteArray trace = traceFile();
        ASSERT_EQ(trace.count('\n'), 2 * n.events());
        EXPECT_GT(engine.keptBytes(), size_t(64) << 10);
        QString second;
        verify(second);
        if (!c.writerBusy) engine.waitForTrace();
        engine.releaseKept();
        engine.waitForTrace();
        EXPECT_EQ(engine.keptBytes(), 0u);
        EXPECT_EQ(second, first);
        // The engine's trace goes on from run to run in the same file.
        EXPECT_TRUE(traceFile() == trace + trace);
        // Let go of, they are made again as the next run needs them.
        QString third;
        verify(third);
        engine.waitForTrace();
        EXPECT_EQ(third, first);
        EXPECT_TRUE(traceFile() == trace + trace + trace);
        EXPECT_GT(engine.keptBytes(), 0u);
    }
}
