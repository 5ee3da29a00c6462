// The Programming screen on a maximal network (100 sites of 100 controllers, each with 48 stations):
// the device tree and the tab strip, as plain contents and as the screen builds them into its
// controls. Both are rebuilt after every rename, add and delete of a device. And the Scheduling tab
// of the last controller, a 48-station Vosk: one run-time commit (typing commits on every keystroke)
// and the recomputing of every controller's predicted starts that leaving a stepped cycle runs.
#include "NetworkFixture.h"
#include "support/BenchMain.h"
#include "support/NoBoxes.h"
#include "support/Sizes.h"
#include "support/Spread.h"

#include "core/AppServices.h"
#include "core/ResourceTexts.h"
#include "core/SeasonAdjustLimit.h"
#include "mainwindow/Operations.h"
#include "mainwindow/frmMain.h"
#include "programming/ProgramContent.h"
#include "programming/ProgrammingScreen.h"
#include "programming/ProgrammingWiring.h"
#include "programming/scheduling/SchedulePresenter.h"
#include "reports/PrintMgr.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/Controllers.h"
#include "zamcore/cController.h"
#include "zamcore/cSystem.h"
#include "zamcore/cVerFunctions.h"

#include <QApplication>
#include <QTabBar>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <sys/resource.h>

namespace {

const zamfixture::NetworkSize kMaximal = zambench::maximalNetwork();
// The last controller of the last site: the tree's last node.
const qint32 kLastController = kMaximal.sites * kMaximal.controllersPerSite;

// One network and one main window with the Programming screen for all the benchmarks, opened on the
// last controller's Hardware tab as an administrator.
struct Maximal {
    zamo::AppServices services;
    std::unique_ptr<zamo::frmMain> window;
    zamo::ProgrammingScreen* screen = nullptr;

    Maximal()
    {
        services.texts = zamo::createTextProvider(0);
        services.boxes = std::make_shared<zambench::NoBoxes>();
        services.system = std::make_shared<zam::cSystem>();
        services.verifyMgr = std::make_shared<zam::CVerifyMgr>();
        services.verFunctions = std::make_shared<zam::cVerFunctions>();
        services.printing = std::make_shared<zamo::PrintServices>();
        services.hasPrivilege = [](zamo::Privilege, bool) { return true; };
        zamfixture::buildNetwork(*services.system, kMaximal);
        window = std::make_unique<zamo::frmMain>(services);
        services.window = window.get();
        window->setDatabaseOpener(std::make_unique<zamo::NetworkAlreadyOpen>());
        auto made =
            std::make_unique<zamo::ProgrammingScreen>(window->context(), zamo::programmingScreenPortsOf(services));
        screen = made.get();
        window->setScreen(std::move(made));
        // The other parts' routines the screen may reach do nothing here.
        window->operations().add(zamo::op::RunVerificationIfDue, [](bool) {});
        window->load();
        window->screens().InitializeSB();
        window->resize(1024, 720);
        window->show();
        window->operations().run(zamo::op::GoToProgram, {zamo::Level::Controller, kLastController});
        QApplication::processEvents();
    }
    // Made once and never taken down: its window cannot outlive the application object, which
    // the program's end destroys before any static.
    static Maximal& get()
    {
        static Maximal* m = new Maximal;
        return *m;
    }
};

// The CPU time of every thread of the process so far, in milliseconds.
double processCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double loadAverage()
{
    double load = -1.0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) load = -1.0;
        std::fclose(f);
    }
    return load;
}

int treeItems(const QTreeWidget& tree)
{
    int n = tree.topLevelItemCount();
    for (int i = 0; i < tree.topLevelItemCount(); ++i) n += tree.topLevelItem(i)->childCount();
    return n;
}

// The node list alone, from the model.
void BM_ProgramTreeNodes(benchmark::State& state)
{
    auto& m = Maximal::get();
    std::size_t nodes = 0;
    for (auto _ : state) {
        const auto built = zamo::programming::buildProgramTreeNodes(*m.services.system);
        nodes = built.size();
        benchmark::DoNotOptimize(built.data());
    }
    state.counters["nodes"] = double(nodes);
}
BENCHMARK(BM_ProgramTreeNodes)->Unit(benchmark::kMillisecond);

// The tab list alone, for the last controller (found by its key in the collection).
void BM_ProgramTabsContents(benchmark::State& state)
{
    auto& m = Maximal::get();
    for (auto _ : state) {
        zamo::DeviceRef device{zamo::Level::Controller, kLastController};
        benchmark::DoNotOptimize(zamo::programming::buildProgramTabs(*m.services.system, *m.services.texts, device));
    }
}
BENCHMARK(BM_ProgramTabsContents)->Unit(benchmark::kMicrosecond);

// BuildProgramTree as the screen runs it: the nodes built, the tree widget emptied and filled, the
// current device set again.
void BM_BuildProgramTree(benchmark::State& state)
{
    auto& m = Maximal::get();
    for (auto _ : state) {
        m.screen->mgr().BuildProgramTree();
        QApplication::processEvents();
    }
    state.counters["items"] = treeItems(*m.screen->tree());
}
BENCHMARK(BM_BuildProgramTree)->Unit(benchmark::kMillisecond);

// BuildProgramTabs as the screen runs it: the strip emptied and filled with the controller's tabs.
void BM_BuildProgramTabs(benchmark::State& state)
{
    auto& m = Maximal::get();
    for (auto _ : state) {
        m.screen->mgr().BuildProgramTabs();
        QApplication::processEvents();
    }
    state.counters["tabs"] = m.screen->tabs()->count();
}
BENCHMARK(BM_BuildProgramTabs)->Unit(benchmark::kMicrosecond);

// What a rename does: tree and strip rebuilt, the shown node selected and scrolled to, its tab kept.
void BM_ProgramRenameRefresh(benchmark::State& state)
{
    auto& m = Maximal::get();
    for (auto _ : state) {
        m.screen->mgr().namesChanged();
        QApplication::processEvents();
    }
    state.counters["items"] = treeItems(*m.screen->tree());
}
BENCHMARK(BM_ProgramRenameRefresh)->Unit(benchmark::kMillisecond);

// The whole opening as the Program command does it: layout, tree, tabs and the Hardware panel of the
// last controller filled, its node selected and scrolled to.
void BM_GoToProgram(benchmark::State& state)
{
    auto& m = Maximal::get();
    for (auto _ : state) {
        m.window->operations().run(zamo::op::GoToProgram, {zamo::Level::Controller, kLastController});
        QApplication::processEvents();
    }
    state.counters["items"] = treeItems(*m.screen->tree());
}
BENCHMARK(BM_GoToProgram)->Unit(benchmark::kMillisecond);

// This thread's own processor time so far, in milliseconds.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// The first visit of the screen as Tools > Program makes it, in a main window made and shown as the
// program's start makes it (its screens initialised, the Home screen's place empty): the routine and
// the first paint of what it shows, this thread's own processor time (the time reported), with the
// routine alone (routine_cpu_ms) and the paint after it (paint_cpu_ms). Five windows, each visited once.
void BM_FirstGoToProgram(benchmark::State& state)
{
    auto& m = Maximal::get();
    double routineMs = 0;
    double paintMs = 0;
    for (auto _ : state) {
        zamo::AppServices services;
        services.texts = m.services.texts;
        services.boxes = m.services.boxes;
        services.system = m.services.system;
        services.verifyMgr = m.services.verifyMgr;
        services.verFunctions = m.services.verFunctions;
        services.printing = std::make_shared<zamo::PrintServices>();
        services.hasPrivilege = [](zamo::Privilege, bool) { return true; };
        auto window = std::make_unique<zamo::frmMain>(services);
        services.window = window.get();
        window->setDatabaseOpener(std::make_unique<zamo::NetworkAlreadyOpen>());
        window->setScreen(
            std::make_unique<zamo::ProgrammingScreen>(window->context(), zamo::programmingScreenPortsOf(services)));
        window->operations().add(zamo::op::RunVerificationIfDue, [](bool) {});
        window->load();
        window->screens().InitializeSB();
        window->resize(1024, 720);
        window->show();
        QApplication::processEvents();
        const double start = threadCpuMs();
        window->operations().run(zamo::op::GoToProgram, {zamo::Level::Controller, kLastController});
        const double routine = threadCpuMs();
        QApplication::processEvents();
        const double painted = threadCpuMs();
        state.SetIterationTime((painted - start) / 1000.0);
        routineMs += routine - start;
        paintMs += painted - routine;
        window->hide();
        window.reset();
        QApplication::processEvents();
    }
    const double runs = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["routine_cpu_ms"] = routineMs / runs;
    state.counters["paint_cpu_ms"] = paintMs / runs;
    state.counters["loadavg"] = loadAverage();
}
BENCHMARK(BM_FirstGoToProgram)->Unit(benchmark::kMillisecond)->Iterations(1)->Apply(zambench::spread)->UseManualTime();

// Season adjust for all sites as its command checks the percentage chosen: the limit read from every
// controller of the network, then the percentage checked twice (by the window's OK, then by the command
// before it loads the images), at a percentage every run holds.
void BM_SeasonAdjustCheckAllSites(benchmark::State& state)
{
    auto& m = Maximal::get();
    std::vector<std::shared_ptr<zam::cController>> targets;
    for (const auto& c : *m.services.system->Controllers()) targets.push_back(c);
    std::size_t refused = 0;
    for (auto _ : state) {
        const zamo::SeasonAdjustLimit limit(targets);
        for (int check = 0; check < 2; ++check) refused += limit.refusal(100, *m.services.texts).has_value() ? 1 : 0;
    }
    if (refused > 0) state.SkipWithError("a run of the network cannot take 100 %");
    state.counters["controllers"] = double(targets.size());
    state.counters["loadavg"] = loadAverage();
}
BENCHMARK(BM_SeasonAdjustCheckAllSites)->Unit(benchmark::kMillisecond)->Iterations(5)->Apply(zambench::spread);

// One run-time entry's commit as it closes on the last station (48), program A: read, stored, the
// tab refreshed, the Vosk rule applied, the predicted rows recomputed and the panel redrawn.
void BM_RunTimeCommit(benchmark::State& state)
{
    auto& m = Maximal::get();
    m.window->operations().run(zamo::op::GoToProgram, {zamo::Level::Programs, kLastController});
    QApplication::processEvents();
    auto& schedule = m.screen->schedule();
    if (schedule.controller()->ControllerType() != zam::eVoskController ||
        schedule.content().runGrid.rows != kMaximal.stations) {
        state.SkipWithError("the last controller is not a Vosk with every station");
        return;
    }
    // The last station's first program whose cell takes a run time (a Vosk station runs in one
    // program only: its other programs' cells are greyed).
    const int row = kMaximal.stations - 1;
    int col = 1;
    while (col <= 4 && schedule.editorAt(zamo::programming::WhichGrid::Run, row, col).kind !=
                           zamo::programming::EditorKind::RunTime)
        ++col;
    if (col > 4) {
        state.SkipWithError("no program of the last station takes a run time");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        const QString typed = (i++ % 2) ? QStringLiteral("0:25") : QStringLiteral("0:35");
        if (!schedule.CommitRunTime(row, col, typed)) {
            state.SkipWithError("the run time was refused");
            return;
        }
        QApplication::processEvents();
    }
    state.counters["stations"] = schedule.content().runGrid.rows;
}
BENCHMARK(BM_RunTimeCommit)->Unit(benchmark::kMillisecond);

// A stepped cycle cell's commit as its stepper closes: the predicted starts of all 10,000
// controllers recomputed, then the tab's predicted rows.
void BM_LeaveSteppedCycle(benchmark::State& state)
{
    auto& m = Maximal::get();
    m.window->operations().run(zamo::op::GoToProgram, {zamo::Level::Programs, kLastController});
    QApplication::processEvents();
    auto& schedule = m.screen->schedule();
    int i = 0;
    const double cpuBefore = processCpuMs();
    for (auto _ : state) {
        const int shown = schedule.content().runGrid.at(0, 6).text.toInt();
        schedule.EditSummaryCycleSoak(0, 6, zamo::programming::steppedCycleSoak(shown, (i++ % 2) ? -1 : +1));
        QApplication::processEvents();
    }
    state.counters["controllers"] = double(m.services.system->Controllers()->count());
    // The work of every thread, which the machine's load does not stretch as it does the time.
    state.counters["cpu_ms_all_threads"] = (processCpuMs() - cpuBefore) / double(state.iterations());
    state.counters["loadavg"] = loadAverage();
}
BENCHMARK(BM_LeaveSteppedCycle)->Unit(benchmark::kMillisecond)->Iterations(5)->Apply(zambench::spread);

} // namespace

int main(int argc, char** argv)
{
    return zambench::runBenchmarks<QApplication>(argc, argv);
}
