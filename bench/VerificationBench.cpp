// Verifying watering against flow limits and non-water windows: a month (31 one-day calls, as the
// verification screens make them) of one site of 100 controllers, and one day of a maximal network
// of 100 sites of 100 controllers. The prediction-only runs show how much of a verification is the
// building of the day's events and how much the simulation and the checks.
//
// Every controller has 24 stations (flows 3 to 8) and three programs that water every day:
// A at 6:40 AM and 8:00 PM on all stations for 5 minutes, B at 10:30 PM on 12 stations for 10 minutes
// (past midnight), C at 2:30 PM on 8 stations for 3 minutes: 68 events a day. Every tenth
// controller has a limit (6) below two of its stations' flows; every twentieth also runs a program D
// at 6:00 AM on 4 stations, inside the system's daily non-water window (5:30 to 6:30 AM). Each
// site has a limit of 600 (exceeded while all its controllers run A together) and a daily window
// from 2:00 to 2:10 PM that nobody waters in.
//
// The same runs again on the prediction benchmark's controllers (48 stations, 4 programs of 8 start
// times every three hours, every fourth station cycling: 1,920 events a controller a day): a month
// of one site (5.95 million events) and one day of the maximal network (19.2 million events).
// Each run reports the process's peak resident memory beside its time (run one benchmark per
// process for the peak of that operation alone).
#include "ModelInternals.h"
#include "support/BenchMain.h"
#include "support/VerificationSite.h"
#include "zamcore/CVerifyMgr.h"
#include "zamcore/Controllers.h"
#include "zamcore/NonWaterWindow.h"
#include "zamcore/ViolationList.h"
#include "zamcore/WorkProgress.h"
#include "zamcore/cController.h"
#include "zamcore/cEvent.h"
#include "zamcore/cProgram.h"
#include "zamcore/cRunTime.h"
#include "zamcore/cSite.h"
#include "zamcore/cStartTime.h"
#include "zamcore/cStation.h"
#include "zamcore/cSystem.h"
#include "zamcore/cVerFunctions.h"
#include "zamplatform/Clock.h"
#include "zamplatform/Random.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QTemporaryDir>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <thread>

using namespace zam;
using namespace zambench;

namespace {

void prepare(cSystem& system, cVerFunctions& engine, CVerifyMgr& manager, const std::shared_ptr<cSystem>& ptr)
{
    for (const auto& c : *system.Controllers())
        for (const auto& p : *c->Programs()) p->ClearExistingEvents();
    engine.ClearViolationData(ptr);
    manager.ClearViolationDics();
    randomSource()->reseed(12345);
}

void runVerification(benchmark::State& state, int sites, int days, VerifyScope scope,
                     ControllerMaker make = makeController, unsigned threads = 0)
{
    setClock(std::make_shared<FixedClock>(kFirstDay.addSeconds(9 * 3600)));
    auto system = makeNetwork(sites, make);
    auto manager = std::make_shared<CVerifyMgr>();
    cVerFunctions engine;
    engine.setThreadCount(threads);
    double events = 0, violations = 0, peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepare(*system, engine, *manager, system);
        state.ResumeTiming();
        QString list;
        for (int d = 0; d < days; ++d)
            engine.Verify(system, VerifyRequest{.start = kFirstDay.addDays(d), .scope = scope, .manager = manager},
                          list);
        // The event trace is written beside the calls: its last lines are waited for inside the timing.
        engine.waitForTrace();
        state.PauseTiming();
        // The peak is read before the list is parsed for counting: the parse is the benchmark's own.
        peak = zambench::peakResidentMiB();
        events += system->Controllers()->TotalEventCount();
        violations += static_cast<double>(ViolationList::fromXml(list)->size());
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["events"] = events / n;
    state.counters["violations"] = violations / n;
    state.counters["controllers"] = static_cast<double>(system->Controllers()->count());
    state.counters["peak_MiB"] = peak;
    setClock(nullptr);
}

void BM_VerifySiteMonth(benchmark::State& state)
{
    runVerification(state, 1, 31, VerifyScope::Full);
}
void BM_PredictSiteMonth(benchmark::State& state)
{
    runVerification(state, 1, 31, VerifyScope::PredictionOnly);
}
void BM_VerifyMaximalDay(benchmark::State& state)
{
    runVerification(state, 100, 1, VerifyScope::Full);
}
void BM_PredictMaximalDay(benchmark::State& state)
{
    runVerification(state, 100, 1, VerifyScope::PredictionOnly);
}
void BM_VerifyLargeSiteMonth(benchmark::State& state)
{
    runVerification(state, 1, 31, VerifyScope::Full, makeLargeController);
}
void BM_VerifyLargeMaximalDay(benchmark::State& state)
{
    runVerification(state, 100, 1, VerifyScope::Full, makeLargeController);
}
// The same day replayed on the calling thread alone: the figure the threads are measured against.
void BM_VerifyLargeMaximalDayOneThread(benchmark::State& state)
{
    runVerification(state, 100, 1, VerifyScope::Full, makeLargeController, 1);
}
// The maximal day watched as the program's progress window watches it (its controllers, the filing,
// the replay and, with the argument 1, the trace still being written after the replay in a stage
// of its own), its count sampled every 2 ms: how long the count stood still at most, and for how
// long before the call ended (the event trace written, as the program writes it), and in which stage
// it stood longest. The day is verified without its list, as the program verifies each day.
void BM_VerifyLargeMaximalDayWatched(benchmark::State& state)
{
    setClock(std::make_shared<FixedClock>(kFirstDay.addSeconds(9 * 3600)));
    auto system = makeNetwork(100, makeLargeController);
    auto manager = std::make_shared<CVerifyMgr>();
    cVerFunctions engine;
    double longest = 0, atEnd = 0, lastStage = 0, longestStage = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepare(*system, engine, *manager, system);
        state.ResumeTiming();
        WorkProgress progress;
        progress.setStage(0, cVerFunctions::PredictedControllerCount(*system));
        std::atomic<bool> over{false};
        qint64 stillLongest = 0, stillSince = 0;
        int stillStage = 0;
        QElapsedTimer clock;
        clock.start();
        std::thread watcher([&] {
            int stage = progress.stage();
            qint64 done = progress.done();
            while (!over.load()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                const int s = progress.stage();
                const qint64 d = progress.done();
                const qint64 now = clock.elapsed();
                if (s != stage || d != done) {
                    stage = s;
                    done = d;
                    stillSince = now;
                }
                if (now - stillSince > stillLongest) {
                    stillLongest = now - stillSince;
                    stillStage = s;
                }
            }
        });
        VerifyRequest request{.start = kFirstDay, .scope = VerifyScope::NoList, .manager = manager};
        request.filingStage = 1;
        request.replayStage = 2;
        if (state.range(0) == 1) request.traceStage = 3;
        engine.setProgress(&progress);
        QString list;
        engine.Verify(system, request, list);
        engine.waitForTrace();
        engine.setProgress(nullptr);
        over.store(true);
        watcher.join();
        longest = static_cast<double>(stillLongest);
        atEnd = static_cast<double>(clock.elapsed() - stillSince);
        lastStage = progress.stage();
        longestStage = stillStage;
    }
    state.counters["still_longest_ms"] = longest;
    state.counters["still_at_end_ms"] = atEnd;
    state.counters["last_stage"] = lastStage;
    state.counters["still_longest_stage"] = longestStage;
    setClock(nullptr);
}
void BM_PredictLargeMaximalDay(benchmark::State& state)
{
    runVerification(state, 100, 1, VerifyScope::PredictionOnly, makeLargeController);
}

} // namespace

BENCHMARK(BM_VerifySiteMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PredictSiteMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerifyMaximalDay)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PredictMaximalDay)->Unit(benchmark::kMillisecond)->Iterations(2);
// One iteration each: the first (cold) run is the figure that matters; its memory is new to the process.
BENCHMARK(BM_VerifyLargeSiteMonth)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_VerifyLargeMaximalDay)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_VerifyLargeMaximalDayOneThread)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PredictLargeMaximalDay)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_VerifyLargeMaximalDayWatched)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime()->Arg(0)->Arg(1);

int main(int argc, char** argv)
{
    return zambench::runBenchmarks(argc, argv);
}
