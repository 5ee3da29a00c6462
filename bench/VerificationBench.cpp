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
#include "zamcore/CVerifyMgr.h"
#include "zamcore/Controllers.h"
#include "zamcore/NonWaterWindow.h"
#include "zamcore/ViolationList.h"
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

#include <QLocale>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace zam;

namespace {

constexpr int kControllersPerSite = 100;
constexpr int kStations = 24;
const DateTime kFirstDay = DateTime::fromParts(2024, 6, 1);

struct ProgramPlan {
    qint32 localID;
    std::vector<const char*> starts;
    qint32 stations;
    qint32 minutes;
};

const ProgramPlan kPrograms[] = {
    {1, {"6:40 AM", "8:00 PM"}, 24, 5},
    {2, {"10:30 PM"}, 12, 10},
    {3, {"2:30 PM"}, 8, 3},
};
const ProgramPlan kEarlyProgram = {4, {"6:00 AM"}, 4, 5};

std::shared_ptr<cController> makeController(qint32 id, qint32 sitEID, qint32 localID, qint32& nextID)
{
    auto c = std::make_shared<cController>();
    c->setControllerID(id);
    c->setLocationID(sitEID);
    c->setLocalID(localID);
    c->setControllerName(QStringLiteral("Controller %1").arg(localID));
    c->setControllerType(eVoskController);
    c->setPowerState(true);
    c->setSeasonAdjust(100);
    c->setWaterFlow(localID % 10 == 0 ? 6.0f : 10.0f);
    auto stations = std::make_shared<Stations>();
    for (qint32 s = 1; s <= kStations; ++s)
        stations->Add(nextID++, s, id, QStringLiteral("Station"), 3.0f + s % 6, 0, false, 0, 0, true, false);
    c->setStations(stations);
    auto programs = std::make_shared<Programs>();
    std::vector<ProgramPlan> plans(std::begin(kPrograms), std::end(kPrograms));
    if (localID % 20 == 0) plans.push_back(kEarlyProgram);
    for (const auto& plan : plans) {
        const qint32 programID = nextID++;
        auto p = programs->Add(programID, plan.localID, id, true, false, false, true, true, true, true, true, true, true,
                               false, false, 0, DateTime::zero(), false, std::make_shared<StartTimes>(),
                               std::make_shared<RunTimes>(), std::make_shared<Events>());
        qint32 slot = 1;
        for (const char* start : plan.starts)
            p->StartTimes()->Add(nextID++, slot++, programID, QString::fromLatin1(start), true);
        for (qint32 s = 1; s <= plan.stations; ++s) p->RunTimes()->Add(nextID++, s, programID, plan.minutes, -1);
    }
    c->setPrograms(programs);
    return c;
}

// A controller of the prediction benchmark: every fourth station cycles, programs water every day
// from staggered start times, every three hours, 20 minutes apart.
std::shared_ptr<cController> makeLargeController(qint32 id, qint32 sitEID, qint32 localID, qint32& nextID)
{
    constexpr int kLargeStations = 48, kLargePrograms = 4, kLargeStartTimes = 8;
    auto c = std::make_shared<cController>();
    c->setControllerID(id);
    c->setLocationID(sitEID);
    c->setLocalID(localID);
    c->setControllerName(QStringLiteral("Controller %1").arg(localID));
    c->setControllerType(eVoskController);
    c->setPowerState(true);
    c->setSeasonAdjust(100);
    c->setWaterFlow(localID % 10 == 0 ? 6.0f : 10.0f);
    auto stations = std::make_shared<Stations>();
    for (qint32 s = 1; s <= kLargeStations; ++s) {
        const bool cycles = s % 4 == 0;
        stations->Add(nextID++, s, id, QStringLiteral("Station"), 3.5f + s % 5, 0, false,
                      static_cast<qint16>(cycles ? 1 : 0), static_cast<qint16>(cycles ? 2 : 0), true, false);
    }
    c->setStations(stations);
    auto programs = std::make_shared<Programs>();
    for (qint32 p = 1; p <= kLargePrograms; ++p) {
        const qint32 programID = nextID++;
        auto program = programs->Add(programID, p, id, true, false, false, true, true, true, true, true, true, true,
                                     false, false, 0, DateTime::zero(), false, std::make_shared<StartTimes>(),
                                     std::make_shared<RunTimes>(), std::make_shared<Events>());
        for (qint32 slot = 1; slot <= kLargeStartTimes; ++slot) {
            const int minutes = (slot - 1) * 180 + (p - 1) * 20;
            program->StartTimes()->Add(nextID++, slot, programID,
                                       QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0')),
                                       true);
        }
        for (qint32 s = 1; s <= kLargeStations; ++s) program->RunTimes()->Add(nextID++, s, programID, 1 + s % 3, -1);
    }
    c->setPrograms(programs);
    return c;
}

using ControllerMaker = std::shared_ptr<cController> (*)(qint32, qint32, qint32, qint32&);

std::shared_ptr<cSystem> makeNetwork(int sites, ControllerMaker make = makeController)
{
    auto system = std::make_shared<cSystem>();
    auto systemWindows = std::make_shared<NonWaterWindows>();
    systemWindows->Add(1, 1, eSystemType, kFirstDay.addMinutes(330), kFirstDay.addMinutes(390), 1, QString());
    system->setNonWaterBlocks(systemWindows);
    qint32 nextID = 1000;
    for (int s = 1; s <= sites; ++s) {
        auto site = system->Sites()->AddDefault(1, s, s, QStringLiteral("Site %1").arg(s), eHardwireComm);
        site->setWaterFlow(600);
        site->NonWaterBlocks()->Add(100 + s, s, eLocationType, kFirstDay.addMinutes(840), kFirstDay.addMinutes(850), 1,
                                    QString());
        for (int k = 1; k <= kControllersPerSite; ++k) {
            const qint32 id = s * 1000 + k;
            zam::ModelInternals::addWithKey(*system->Controllers(), QStringLiteral("CON") + QString::number(id),
                                            make(id, s, k, nextID));
        }
    }
    return system;
}

void prepare(cSystem& system, cVerFunctions& engine, CVerifyMgr& manager, const std::shared_ptr<cSystem>& ptr)
{
    for (const auto& c : *system.Controllers())
        for (const auto& p : *c->Programs()) p->ClearExistingEvents();
    engine.ClearViolationData(ptr);
    manager.ClearViolationDics();
    randomSource()->reseed(12345);
}

void runVerification(benchmark::State& state, int sites, int days, qint32 options,
                     ControllerMaker make = makeController)
{
    setClock(std::make_shared<FixedClock>(kFirstDay.addSeconds(9 * 3600)));
    auto system = makeNetwork(sites, make);
    auto manager = std::make_shared<CVerifyMgr>();
    cVerFunctions engine;
    double events = 0, violations = 0, peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepare(*system, engine, *manager, system);
        state.ResumeTiming();
        QString list;
        for (int d = 0; d < days; ++d)
            engine.Verify(system, kFirstDay.addDays(d), list, 24, QStringLiteral("NONE"), options, manager);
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

void BM_VerifySiteMonth(benchmark::State& state) { runVerification(state, 1, 31, 0); }
void BM_PredictSiteMonth(benchmark::State& state) { runVerification(state, 1, 31, cVerFunctions::vfPredictionOnly); }
void BM_VerifyMaximalDay(benchmark::State& state) { runVerification(state, 100, 1, 0); }
void BM_PredictMaximalDay(benchmark::State& state) { runVerification(state, 100, 1, cVerFunctions::vfPredictionOnly); }
void BM_VerifyLargeSiteMonth(benchmark::State& state) { runVerification(state, 1, 31, 0, makeLargeController); }
void BM_VerifyLargeMaximalDay(benchmark::State& state) { runVerification(state, 100, 1, 0, makeLargeController); }
void BM_PredictLargeMaximalDay(benchmark::State& state)
{
    runVerification(state, 100, 1, cVerFunctions::vfPredictionOnly, makeLargeController);
}

} // namespace

BENCHMARK(BM_VerifySiteMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PredictSiteMonth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerifyMaximalDay)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PredictMaximalDay)->Unit(benchmark::kMillisecond)->Iterations(2);
// One iteration each: the first (cold) run is the figure that matters; its memory is new to the process.
BENCHMARK(BM_VerifyLargeSiteMonth)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_VerifyLargeMaximalDay)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PredictLargeMaximalDay)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) { return zambench::runBenchmarks(argc, argv); }
