// The verification results window's rules on the verification benchmark's networks: taking a run's
// violation list (parsing it, counting it, the grid's rows) and drawing its first report, the System
// report, on the chart model, as the window does when a run hands over. Two runs: a month of the
// site of 100 controllers, and one day of the maximal network of 100 sites of 100 controllers. A
// third figure draws the Controller report of the busiest controller over the month. The
// verification itself runs once, before timing.
//
// BM_MaximalSecondRunWindow runs the verification by hand of one day of the maximal network (100
// sites of 100 controllers of 48 stations, 4 programs of 8 start times) twice through the program's
// runner, its long work under the progress window and its results in the results window, and
// watches this thread's loop in the second run, whose results window takes the place of the
// first's: longest_wait_ms is the longest time the windows went unpainted in it, show_results_ms
// the time the results took to show (the last window let go, the new one made and filled).
// BM_MaximalSecondRunWindow/1 does the same with the automatic verification of one day (forced).
//
// BM_MaximalResultsResident runs the verification by hand of one day of the maximal network twice, as
// the program runs it (the earlier results cleared as the Verify dialog's OK clears them, the results
// window shown when the run ends, the program's allocator settings),
// with the process's resident memory before the first run (rss_before_MiB), while each run's
// results window is up (rss_open_1_MiB, rss_open_2_MiB) and three seconds after it closed, the
// event loop turning meanwhile (rss_closed_1_MiB, rss_closed_2_MiB), with the allocator's bytes in
// use then (heap_used_closed_1_MiB, heap_used_closed_2_MiB: what is live, beside what the heaps keep
// resident) and the large blocks the events are carved from (bulk_chunks_closed_1, _2, 32 MiB
// each); with the heap's bytes in use after the second (heap_used_MiB) and what the network's
// programs still hold of the day's predicted events (held_events); rss_settled_1_MiB and
// rss_settled_2_MiB twenty seconds after each closed. ZAMO_BENCH_BREAKDOWN=1 then lets go of what
// stays holder by holder (breakDownWhatStays). ZAMO_BENCH_SITES=N builds the network of N sites instead of 100.
// ZAMO_BENCH_END_CLOSED=1 ends the process at once three seconds after the second window closed,
// nothing let go: a heap profiler then lists what was held at that moment as never freed.
//
// BM_MaximalResultsPrint runs the verification by hand of one day of the maximal network once, then
// presses the results window's Print five times with a PDF file as the target, the file question
// answered with Cancel: before_box_ms is the time from the press to the file question, press_ms the
// longest time this thread's loop went without turning from the press to its return (min, median
// and max of the five presses).
#include "support/BenchMain.h"
#include "support/EventLoopWatch.h"
#include "support/NoBoxes.h"
#include "support/VerificationSite.h"

#include "ModelInternals.h"
#include "ResidentMemory.h"

#include "core/AppServices.h"
#include "core/ResourceTexts.h"
#include "program/ProgramMemory.h"
#include "ui/LongWorkWindow.h"
#include "verification/ChartBuilder.h"
#include "verification/ScheduleChart.h"
#include "verification/VerResultsPresenter.h"
#include "verification/VerificationRunner.h"
#include "verification/VerificationWindows.h"
#include "verification/VerificationWiring.h"
#include "verification/VerifySetupModel.h"
#include "verification/frmVerResults.h"

#include "zamcore/BulkAllocator.h"
#include "zamcore/CVerifyMgr.h"
#include "zamcore/cVerFunctions.h"
#include "zamplatform/Clock.h"

#include "reports/PrintMgr.h"
#include "reports/PrintTarget.h"

#include "zamcore/Controllers.h"
#include "zamcore/cController.h"
#include "zamcore/cEvent.h"
#include "zamcore/cProgram.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <malloc.h>

using namespace zam;
using namespace zambench;
using namespace zamo::verification;

namespace {

struct Run {
    std::shared_ptr<cSystem> system;
    QString xml;
    int days = 0;
};

Run verified(int sites, int days)
{
    setClock(std::make_shared<FixedClock>(kFirstDay.addSeconds(9 * 3600)));
    Run run{makeNetwork(sites), QString(), days};
    auto manager = std::make_shared<CVerifyMgr>();
    cVerFunctions engine;
    for (int d = 0; d < days; ++d)
        engine.Verify(run.system, VerifyRequest{.start = kFirstDay.addDays(d), .manager = manager}, run.xml);
    return run;
}

// The machine's one-minute load average when the figure was taken (other work skews the times).
double loadAverage()
{
    double load = -1;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) load = -1;
        std::fclose(f);
    }
    return load;
}

// The window without its widgets: the report drawn on the chart model, the grid's rows counted.
struct ChartView : VerResultsView, ResultsChartView {
    ScheduleChartModel chart;
    const cSystem* system = nullptr;
    const VerResultsPresenter* results = nullptr;
    double gridRows = 0;

    void showChoices(const ReportChoices&) override {}
    void showRows(const ViolationRows& rows, bool) override { gridRows = double(rows.size()); }
    void showNoEvents(bool) override {}
    void drawReport(const ReportRequest& r) override
    {
        ChartBuilder(chart, *this, *system, results->violationRows(), kFirstDay, {}).BuildReport(r);
    }
};

void fillWindow(benchmark::State& state, const Run& run, ReportKind kind)
{
    double violations = 0, rows = 0, bars = 0;
    for (auto _ : state) {
        ChartView view;
        view.system = run.system.get();
        ScheduleChartModel& chart = view.chart;
        CVerifyMgr manager;
        VerResultsPresenter results(&manager, view);
        view.results = &results;
        results.setVerificationDay(kFirstDay);
        results.setXMLViolationList(run.xml);
        results.setDaysToVerify(run.days);
        chart.setFirstDate(results.VerificationDay());
        chart.setLastDay(results.lastDay());
        results.showForm(*run.system, false, 0);
        if (kind != kSystemReport) {
            results.chooseReport(kind);
            results.runReport();
        }
        ChartBuilder::setupStyles(chart);
        violations = manager.TotalViolations();
        rows = view.gridRows;
        bars = 0;
        for (const auto& r : chart.rows()) bars += double(r.bars.size());
        benchmark::DoNotOptimize(bars);
    }
    state.counters["violations"] = violations;
    state.counters["grid_rows"] = rows;
    state.counters["chart_bars"] = bars;
    state.counters["load_1min"] = loadAverage();
}

void BM_SiteMonthSystemReport(benchmark::State& state)
{
    static const Run run = verified(1, 31);
    fillWindow(state, run, kSystemReport);
}
void BM_SiteMonthControllerReport(benchmark::State& state)
{
    static const Run run = verified(1, 31);
    fillWindow(state, run, kControllerReport);
}
void BM_MaximalDaySystemReport(benchmark::State& state)
{
    static const Run run = verified(100, 1);
    fillWindow(state, run, kSystemReport);
}

// The runner's windows as the program has them, the results kept hidden (a run by hand shows them
// modally, after they are made) and no status window; how long the results took to show.
struct TimedWindows : VerificationView {
    explicit TimedWindows(zamo::AppServices& services) : windows(zamo::verificationWindowsPortsOf(services)) {}
    zamo::VerificationWindows windows;
    double showResultsMs = 0;

    void askReminder() override {}
    void beginWait() override { windows.beginWait(); }
    void endWait() override { windows.endWait(); }
    void letScreensRepaint() override {}
    void showResults(RunResult result, bool) override
    {
        QElapsedTimer timer;
        timer.start();
        windows.showResults(std::move(result), false);
        showResultsMs = double(timer.nsecsElapsed()) / 1e6;
    }
    void showStatusWindow(const std::shared_ptr<cSystem>&) override {}
};

// The program's services over the maximal network, verifying one day from the benchmark's first day.
zamo::AppServices maximalNetworkServices()
{
    setClock(std::make_shared<FixedClock>(kFirstDay.addSeconds(9 * 3600)));
    zamo::AppServices services;
    services.texts = zamo::createTextProvider(0);
    services.boxes = std::make_shared<NoBoxes>();
    // ZAMO_BENCH_SITES: fewer sites of the same controllers, where a figure's pattern shows sooner.
    const int sites = qEnvironmentVariableIntValue("ZAMO_BENCH_SITES");
    services.system = makeNetwork(sites > 0 ? sites : 100, makeLargeController);
    services.verifyMgr = std::make_shared<CVerifyMgr>();
    services.verFunctions = std::make_shared<cVerFunctions>();
    services.verification->storeDaysToVerify(1);
    return services;
}

void BM_MaximalSecondRunWindow(benchmark::State& state)
{
    const bool automatic = state.range(0) == 1;
    zamo::AppServices services = maximalNetworkServices();
    auto longWork = std::make_shared<zamo::ui::WindowLongWork>(*services.texts);
    services.longWork = longWork;
    TimedWindows view(services);
    VerificationRunner runner(zamo::verificationRunnerPortsOf(services), view, *longWork);
    EventLoopWatch watch;
    WaitCounters waits;
    double firstShowMs = 0, secondShowMs = 0;
    const auto run = [&] {
        if (automatic)
            runner.runIfDue(true);
        else
            runner.verify(services.system, kFirstDay, 1);
    };
    for (auto _ : state) {
        run();
        firstShowMs = view.showResultsMs;
        waits.watched(watch, run);
        secondShowMs = view.showResultsMs;
    }
    const zamo::frmVerResults* results = view.windows.lastResults();
    state.counters["violations"] = results ? results->presenter().totalViolations() : 0;
    state.counters["first_show_results_ms"] = firstShowMs;
    state.counters["show_results_ms"] = secondShowMs;
    waits.report(state);
    state.counters["load_1min"] = loadAverage();
}

// The event loop turned for a while, as the program's would be while the user looks at the screen.
void turnEventLoopFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
}

// The bytes the allocator has handed out and not had back, blocks mapped on their own included.
double heapUsedMiB()
{
    const struct mallinfo2 heap = mallinfo2();
    return double(heap.uordblks + heap.hblkhd) / double(1 << 20);
}

// The predicted events the network's programs hold.
double heldEvents(const cSystem& system)
{
    double held = 0;
    for (const auto& c : *system.Controllers())
        for (const auto& program : *c->Programs())
            if (const auto& events = program->Events_prg()) held += double(events->count());
    return held;
}

// What stays of a run once its results window closed, let go of holder by holder after the figures
// were taken (ZAMO_BENCH_BREAKDOWN=1): the allocator's bytes in use each let go of, as counters
// freed_<holder>_MiB; the list's text is packed, one copy shared by the manager and the window
// (the network keeps none), so it shows where both let go. The large blocks the run carved stay
// counted apart (bulk_chunks_left, 32 MiB each, not among the allocator's bytes).
void breakDownWhatStays(benchmark::State& state, zamo::AppServices& services, zamo::VerificationWindows& windows)
{
    state.counters["list_text_chars"] = double(services.verifyMgr->lastVerificationList().length());
    state.counters["list_packed_MiB"] = double(services.verifyMgr->lastVerificationList().packedBytes()) / (1 << 20);
    double last = heapUsedMiB();
    const auto freed = [&](const std::string& holder) {
        zamo::giveBackFreeMemory();
        const double now = heapUsedMiB();
        state.counters["freed_" + holder + "_MiB"] = last - now;
        last = now;
    };
    services.verifyMgr->setLastVerificationXML(QString());
    if (zamo::frmVerResults* results = windows.lastResults())
        const_cast<zamo::verification::VerResultsPresenter&>(results->presenter()).letGoOfListText();
    freed("manager_and_window_text");
    services.verifyMgr->ClearViolationDics();
    freed("dictionaries");
    for (const auto& controller : *services.system->Controllers()) controller->ClearViolationData();
    for (const auto& site : *services.system->Sites()) site->ClearViolationData();
    freed("violation_data");
    for (const auto& controller : *services.system->Controllers())
        for (const auto& program : *controller->Programs()) program->ClearExistingEvents();
    freed("events");
    // Emptied, the programs' events keep the room of their records for the next filing: the large
    // blocks the day's records were carved from stay until that room goes too.
    state.counters["bulk_chunks_events_cleared"] = double(zam::bulk::chunksHeld());
    for (const auto& controller : *services.system->Controllers())
        for (const auto& program : *controller->Programs())
            if (const auto& events = program->Events_prg()) ModelInternals::releaseEvents(*events);
    freed("events_room");
    state.counters["bulk_chunks_events_room_let_go"] = double(zam::bulk::chunksHeld());
    services.system->ClearViolationData();
    freed("network_list");
    services.verFunctions.reset();
    freed("engine");
    delete windows.lastResults();
    windows.release().wait();
    freed("window");
    state.counters["heap_left_MiB"] = last;
    state.counters["bulk_chunks_left"] = double(zam::bulk::chunksHeld());
}

void BM_MaximalResultsResident(benchmark::State& state)
{
    zamo::AppServices services = maximalNetworkServices();
    auto longWork = std::make_shared<zamo::ui::WindowLongWork>(*services.texts);
    services.longWork = longWork;
    zamo::VerificationWindows windows(zamo::verificationWindowsPortsOf(services));
    std::vector<double> open;
    // The results window up as the user sees it: shown, painted, then closed.
    services.execDialog = [&](QDialog& dialog) {
        dialog.show();
        turnEventLoopFor(500);
        open.push_back(zamtest::residentMiB());
        dialog.hide();
        return 0;
    };
    VerificationRunner runner(zamo::verificationRunnerPortsOf(services), windows, *longWork);
    double before = 0;
    std::vector<double> closed, settled, closedHeap, closedChunks;
    for (auto _ : state) {
        turnEventLoopFor(1000);
        before = zamtest::residentMiB();
        for (int run = 0; run < 2; ++run) {
            // The Verify dialog's OK clears the earlier results before the run, as the program runs it.
            VerifySetupModel::clearResults(*services.system);
            runner.verify(services.system, kFirstDay, 1);
            turnEventLoopFor(3000);
            closed.push_back(zamtest::residentMiB());
            closedHeap.push_back(heapUsedMiB());
            closedChunks.push_back(double(zam::bulk::chunksHeld()));
            if (run == 1 && qEnvironmentVariableIntValue("ZAMO_BENCH_END_CLOSED") == 1) {
                std::fflush(nullptr);
                std::_Exit(0);
            }
            turnEventLoopFor(17000);
            settled.push_back(zamtest::residentMiB());
        }
    }
    if (open.size() != 2 || closed.size() != 2 || settled.size() != 2) {
        state.SkipWithError("the results window did not show twice");
        return;
    }
    state.counters["rss_before_MiB"] = before;
    state.counters["rss_open_1_MiB"] = open[0];
    state.counters["rss_closed_1_MiB"] = closed[0];
    state.counters["rss_open_2_MiB"] = open[1];
    state.counters["rss_closed_2_MiB"] = closed[1];
    state.counters["rss_settled_1_MiB"] = settled[0];
    state.counters["rss_settled_2_MiB"] = settled[1];
    state.counters["heap_used_closed_1_MiB"] = closedHeap[0];
    state.counters["heap_used_closed_2_MiB"] = closedHeap[1];
    state.counters["heap_used_MiB"] = heapUsedMiB();
    state.counters["bulk_chunks_closed_1"] = closedChunks[0];
    state.counters["bulk_chunks_closed_2"] = closedChunks[1];
    state.counters["held_events"] = heldEvents(*services.system);
    // ZAMO_BENCH_MALLOC_STATS=1: the allocator's heaps, one by one, on the error stream.
    if (qEnvironmentVariableIntValue("ZAMO_BENCH_MALLOC_STATS") == 1) malloc_stats();
    if (qEnvironmentVariableIntValue("ZAMO_BENCH_BREAKDOWN") == 1) breakDownWhatStays(state, services, windows);
    state.counters["load_1min"] = loadAverage();
}

// The minimum, median and max of a benchmark's figures, as counters named <name>_min and so on.
void reportSpread(benchmark::State& state, const std::string& name, std::vector<double> figures)
{
    if (figures.empty()) return;
    std::sort(figures.begin(), figures.end());
    state.counters[name + "_min"] = figures.front();
    state.counters[name + "_median"] = figures[figures.size() / 2];
    state.counters[name + "_max"] = figures.back();
}

void BM_MaximalResultsPrint(benchmark::State& state)
{
    zamo::AppServices services = maximalNetworkServices();
    services.printing = std::make_shared<zamo::PrintServices>();
    services.printTarget =
        std::make_shared<zamo::PrintTarget>(zamo::PrintTarget::pdfFile(QStringLiteral("/tmp/x.pdf")));
    auto longWork = std::make_shared<zamo::ui::WindowLongWork>(*services.texts);
    services.longWork = longWork;
    TimedWindows view(services);
    VerificationRunner runner(zamo::verificationRunnerPortsOf(services), view, *longWork);
    QElapsedTimer pressed;
    double beforeBox = 0;
    zamo::PrintMgr::services(services).askPdfFile = [&](zamo::AppServices&, const QString&) {
        beforeBox = double(pressed.nsecsElapsed()) / 1e6;
        return QString();
    };
    EventLoopWatch watch;
    WaitCounters waits;
    std::vector<double> beforeBoxMs, pressMs;
    for (auto _ : state) {
        runner.verify(services.system, kFirstDay, 1);
        const zamo::frmVerResults* results = view.windows.lastResults();
        if (!results) {
            state.SkipWithError("no results window");
            return;
        }
        auto* print = results->findChild<QPushButton*>(QStringLiteral("cmdPrint"));
        for (int press = 0; press < 5; ++press) {
            waits.watched(watch, [&] {
                pressed.start();
                print->click();
            });
            beforeBoxMs.push_back(beforeBox);
            pressMs.push_back(watch.longestWaitMs());
        }
        state.counters["violations"] = results->presenter().totalViolations();
    }
    reportSpread(state, "before_box_ms", beforeBoxMs);
    reportSpread(state, "press_ms", pressMs);
    waits.report(state);
    state.counters["load_1min"] = loadAverage();
}

} // namespace

BENCHMARK(BM_SiteMonthSystemReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SiteMonthControllerReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaximalDaySystemReport)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_MaximalSecondRunWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_MaximalResultsResident)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_MaximalResultsPrint)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char** argv)
{
    zamo::setAllocatorThresholds(); // as the program starts
    return zambench::runBenchmarks<QApplication>(argc, argv);
}
