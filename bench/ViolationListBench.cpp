// The network's violation list alone, on the violations of one verified maximal day of the
// prediction benchmark's controllers (100 sites of 100 controllers, some 800,000 rows): written from
// nothing into fresh memory, as after the first day of a run, and written again after one more row,
// as after each further day (the unchanged rows copied from the last list). The verification that
// records the violations runs once, before the timing.
#include "support/BenchMain.h"
#include "support/VerificationSite.h"
#include "zamcore/CVerifyMgr.h"
#include "zamcore/Controllers.h"
#include "zamcore/cController.h"
#include "zamcore/cSystem.h"
#include "zamcore/cVerFunctions.h"
#include "zamplatform/Clock.h"
#include "zamplatform/Random.h"

#include <benchmark/benchmark.h>
#include <memory>

using namespace zam;
using namespace zambench;

namespace {

std::shared_ptr<cSystem> verifiedMaximalDay()
{
    setClock(std::make_shared<FixedClock>(kFirstDay.addSeconds(9 * 3600)));
    randomSource()->reseed(12345);
    auto system = makeNetwork(100, makeLargeController);
    auto manager = std::make_shared<CVerifyMgr>();
    cVerFunctions engine;
    QString list;
    engine.Verify(system, VerifyRequest{.start = kFirstDay, .manager = manager}, list);
    setClock(nullptr);
    return system;
}

void report(benchmark::State& state, const QString& list)
{
    state.counters["list_MiB"] = static_cast<double>(list.size()) * 2 / (1 << 20);
    state.counters["peak_MiB"] = zambench::peakResidentMiB();
}

void BM_ViolationListLargeMaximalDay(benchmark::State& state)
{
    auto system = verifiedMaximalDay();
    QString list;
    for (auto _ : state) {
        state.PauseTiming();
        list = QString();
        system->ClearViolationData(); // no last list and no room: the list goes into fresh memory
        state.ResumeTiming();
        list = system->Violations();
    }
    report(state, list);
}

void BM_ViolationListLargeMaximalDayAgain(benchmark::State& state)
{
    auto system = verifiedMaximalDay();
    const std::shared_ptr<cController> first = *system->Controllers()->begin();
    QString type = QStringLiteral("Maximum Flow");
    QString list = system->Violations();
    for (auto _ : state) {
        state.PauseTiming();
        list = QString(); // the caller lets the last list go, as a run of days does
        first->AddViolation(QStringLiteral("Controller"), first->ControllerID(), QStringLiteral("Controller"), type,
                            kFirstDay.addSeconds(3600), kFirstDay.addSeconds(3660));
        state.ResumeTiming();
        list = system->Violations();
    }
    report(state, list);
}

} // namespace

BENCHMARK(BM_ViolationListLargeMaximalDay)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ViolationListLargeMaximalDayAgain)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    return zambench::runBenchmarks(argc, argv);
}
