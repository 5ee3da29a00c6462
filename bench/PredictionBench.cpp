// Predicting one day's watering for a maximal network: 100 sites of 100 controllers, each with 48
// stations and 4 programs of 8 start times. Reports predicted events per second.
#include "PredictedStartTimes.h"
#include "support/BenchMain.h"
#include "support/Sizes.h"
#include "zamcore/cProgram.h"
#include "zamcore/cStation.h"
#include "zamplatform/Clock.h"
#include "zamplatform/Random.h"
#include "zamplatform/Regional.h"

#include <QLocale>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace zam;

namespace {

const int kControllersPerSite = zambench::scaled(100, 2);
const int kStations = zambench::scaled(48, 4);
constexpr int kPrograms = 4;
constexpr int kStartTimes = 8;
constexpr qint32 kVerifyDay = 0x86; // build the day's events, keep those already built

struct Controller {
    std::shared_ptr<Programs> programs;
    std::shared_ptr<Stations> stations;
};

// One controller's programming: every fourth station cycles; programs water every day from
// staggered start times, so the stacking has real overlaps to resolve.
Controller makeController(qint32 controllerID, qint32& nextID)
{
    // nextID is taken by reference and advanced for every station, program, start time and run
    // time, so their IDs stay distinct across all controllers sharing the counter.
    Controller c{std::make_shared<Programs>(), std::make_shared<Stations>()};
    for (qint32 s = 1; s <= kStations; ++s) {
        const bool cycles = s % 4 == 0;
        c.stations->Add(nextID++, s, controllerID, QStringLiteral("Station"), 3.5f + s % 5, 0, false,
                        static_cast<qint16>(cycles ? 1 : 0), static_cast<qint16>(cycles ? 2 : 0), true, false);
    }
    for (qint32 p = 1; p <= kPrograms; ++p) {
        const qint32 programID = nextID++;
        auto program =
            c.programs->Add(programID, p, controllerID, true, false, false, true, true, true, true, true, true, true,
                            false, false, 0, DateTime::zero(), false, std::make_shared<StartTimes>(),
                            std::make_shared<RunTimes>(), std::make_shared<Events>());
        for (qint32 slot = 1; slot <= kStartTimes; ++slot) {
            // Slot 8 of program 4 gives 7 * 180 + 3 * 20 = 1320, written as "22:00", so the last
            // start still falls within the day. Minutes are padded to two digits: program 2, slot
            // 1 gives "0:20".
            const int minutes = (slot - 1) * 180 + (p - 1) * 20; // every three hours, programs 20 minutes apart
            program->StartTimes()->Add(
                nextID++, slot, programID,
                QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0')), true);
        }
        // Run times repeat 2, 3, 1 over the station numbers, so every station has a nonzero run
        // time in every program.
        for (qint32 s = 1; s <= kStations; ++s) program->RunTimes()->Add(nextID++, s, programID, 1 + s % 3, -1);
    }
    return c;
}

// Keeps one network between calls, because the benchmark library may call the function several
// times per argument while settling the iteration count. A different site count clears and
// rebuilds it, which invalidates references to the old controllers.
std::vector<Controller>& network(int sites)
{
    static std::vector<Controller> controllers;
    static int built = 0;
    if (built != sites) {
        controllers.clear();
        qint32 nextID = 1;
        for (int i = 0; i < sites * kControllersPerSite; ++i) controllers.push_back(makeController(i + 1, nextID));
        built = sites;
    }
    return controllers;
}

void BM_PredictOneDay(benchmark::State& state)
{
    // A fixed clock keeps the prediction, two days ahead, independent of the date of the run.
    setClock(std::make_shared<FixedClock>(DateTime::fromParts(2024, 6, 3, 9)));
    auto& controllers = network(zambench::scaled(static_cast<int>(state.range(0)), 1));
    const DateTime day = DateTime::fromParts(2024, 6, 5);
    double events = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The verify day keeps events already built, so without this clearing later iterations
        // would have less to build. It runs with timing paused.
        for (auto& c : controllers)
            for (const auto& p : *c.programs) p->ClearExistingEvents();
        // Reseeding gives each iteration the same random sequence, and so comparable work.
        randomSource()->reseed(12345);
        state.ResumeTiming();
        for (auto& c : controllers) SetPredictedStartTimes(c.programs, c.stations, kVerifyDay, day, 100);
        state.PauseTiming();
        // Each pass starts from cleared events, so the sum grows by one day's events per
        // iteration; dividing by the iterations below gives events_per_day.
        for (auto& c : controllers)
            for (const auto& p : *c.programs) events += p->Events_prg()->count();
        state.ResumeTiming();
    }
    state.counters["events"] = benchmark::Counter(events, benchmark::Counter::kIsRate);
    state.counters["controllers"] = benchmark::Counter(
        static_cast<double>(controllers.size()) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["events_per_day"] = static_cast<double>(events) / static_cast<double>(state.iterations());
    state.counters["peak_MiB"] = zambench::peakResidentMiB();
    // The controllers outlive this call in network(), so the last pass's events are removed here.
    for (auto& c : controllers)
        for (const auto& p : *c.programs) p->ClearExistingEvents();
    setClock(nullptr);
}

} // namespace

// The arguments are site counts, scaled before network() gets them.
BENCHMARK(BM_PredictOneDay)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return zambench::runBenchmarks(argc, argv);
}
