// The Overview and the Analysis screen on the whole of a maximal network (100 sites of 100
// controllers, each with 48 stations and 4 programs of 8 start times) with watering history as heavy
// as a maximal network's (68 runs a controller a day for the 31 days before today, which is the 15th
// of the month: some 10 million stored rows in the month shown), each beside the library's
// prediction of the same days as its floor, with the peak resident memory of the process (run one
// benchmark per process for the peak of one: --benchmark_filter).
//   - BM_OverviewWholeNetworkMonth: "View All" then "Update Overview" of the current month in the Month
//     view through the presenter's own path (its long work on this thread: the day-by-day prediction
//     of today to the month's end with the day before, the stored watering read and marked, the
//     calendar's marks shown); floor BM_PredictWholeNetworkMonth (the same days);
//   - BM_OverviewReportSiteMonth: a maximal site checked in the Report view of the month ahead (its
//     controllers' month predicted, the list of some 6.5 million rows built); floor
//     BM_PredictSiteMonth; BM_OverviewReportSiteFill: the same list built again from the rows kept
//     (what a site checked again costs), with the list's bytes a row;
//   - BM_AnalysisOpenWholeNetwork: the plot the Analysis screen makes when it opens (today, the whole
//     network); floors BM_PredictWholeNetworkToday (the same days: the day before and today) and
//     BM_VerifyWholeNetworkToday (one prediction-only Verify of today);
//   - BM_OverviewOpenTree, BM_OverviewViewAll, BM_OverviewSwitchView: the device tree's widget filled
//     with the network's 10,101 nodes, all checked at once, all unchecked at once;
//   - BM_OverviewWholeNetworkMonthWindow/0, BM_OverviewReportSiteMonthWindow,
//     BM_OverviewReportSiteFillWindow, BM_AnalysisOpenWholeNetworkWindow: the same Update Overview,
//     check of a maximal site, check of it again and Analysis plot (the screen's state shown, then
//     the plot) through the program's runner of long work (the work on a worker thread, the progress
//     window up offscreen), with how long this thread's event loop went without turning from the
//     command to its return: the longest wait (longest_wait_ms, and when it began,
//     longest_wait_at_ms) and the waits over 200 ms (waits_over_200ms), each a time the windows stay
//     unpainted, and what the progress window showed (its frames, progress_frames, and the highest
//     percentage of its meter, progress_percent). What this thread does before the work and after it
//     counts; the screens' widgets are stand-ins that keep what they are shown.
//     BM_OverviewWholeNetworkMonthWindow/1 watches a second Update Overview in a row (the first's
//     month let go when the new one takes its place); its time is the two updates'.
//   - BM_ResidentAfterLongWork/W/G: the resident memory kept after Update Overview (W 0), the same
//     cancelled halfway (1) and the Overview's printout of a day cancelled once ten pages are laid
//     out (2), through the program's runner with (G 1) or without (0) the allocator's free memory
//     given back as the work ends (rss_before_MiB, rss_after_MiB, rss_kept_MiB, and the heap's
//     bytes in use and free); one process each, the program's allocator settings made at its start
//     (not with ZAMO_BENCH_NO_THRESHOLDS=1).
//   - BM_CancelOverviewPrintout/0 and /1: how soon Cancel stops the Overview's printout of the whole
//     network's day pressed while the day is predicted, and once its pages are laid out (stop_ms).
// ZAMO_WHOLE_NETWORK_SITES=N builds N sites instead of 100 (for a quick look on a busy machine);
// ZAMO_BENCH_HISTORY=FILE keeps the history's database (some 2 GB at 100 sites) for later processes;
// with ZAMO_BENCH_SAVE_NETWORK=1 as well the network is saved into it, a database the program opens.
// ZAMO_BENCH_HISTORY_DAYS=D stores D days before today instead of 31, ZAMO_BENCH_HISTORY_EVERY=K the
// history of every K-th controller only (a year of history that fits a disk: D 365, K 10).
// Every result carries the machine's load average at its end (/proc/loadavg).
//
// Release build and one run, five repetitions each:
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZAMO_BUILD_TESTS=OFF
//   cmake --build build-release --target bench_WholeNetworkBench
//   B="OverviewWholeNetworkMonth PredictWholeNetworkMonth AnalysisOpenWholeNetwork PredictWholeNetworkToday"
//   B="$B VerifyWholeNetworkToday OverviewOpenTree OverviewViewAll OverviewSwitchView"
//   B="$B OverviewWholeNetworkMonthWindow/0 OverviewWholeNetworkMonthWindow/1 OverviewReportSiteMonthWindow"
//   B="$B OverviewReportSiteFillWindow AnalysisOpenWholeNetworkWindow"
//   for b in $B; do build-release/bench/bench_WholeNetworkBench --benchmark_filter="BM_$b/" --benchmark_repetitions=5;
//   done
// A figure beside its floor on a busy machine: five alternating pairs, one process each, pinned to
// two cores, with each pair's ratio and load and min / median / max:
//   ZAMO_BENCH_HISTORY=/var/tmp/zamo-history.mdb bench/pairs.sh build-release/bench/bench_WholeNetworkBench
//     OverviewWholeNetworkMonth PredictWholeNetworkMonth   (one command line)
#include "support/BenchMain.h"
#include "support/EventLoopWatch.h"
#include "support/HeavyHistory.h"
#include "support/HistoryStore.h"
#include "support/NoBoxes.h"
#include "support/ProgressSeen.h"
#include "support/Sizes.h"
#include "support/Spread.h"
#include "support/VerificationSite.h"

#include "analysis/AnalysisData.h"
#include "analysis/AnalysisMgr.h"
#include "core/AppServices.h"
#include "core/NetworkNotifier.h"
#include "core/ResourceTexts.h"
#include "overview/CheckTree.h"
#include "overview/IrrigationSummary.h"
#include "overview/OverMgr.h"
#include "overview/OverviewMonth.h"
#include "program/ProgramMemory.h"
#include "reports/PrintMgr.h"
#include "reports/PrintTarget.h"

#include "core/LongWork.h"
#include "core/SettingsMgr.h"
#include "mainwindow/Operations.h"
#include "ui/LongWorkWindow.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/DbSchema.h"
#include "zamcore/PredictedDays.h"
#include "zamcore/WorkProgress.h"
#include "zamcore/cVerFunctions.h"
#include "zamplatform/Clock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <vector>

using namespace zam;
using namespace zambench;

namespace {

// Today of the benchmark: the 15th of the month shown (June 2024), the month ahead is July.
const DateTime kToday = kFirstDay.addDays(14);
const DateTime kMonthAhead = kFirstDay.addMonths(1);

double loadAverage()
{
    double load = -1.0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) load = -1.0;
        std::fclose(f);
    }
    return load;
}

// A figure of /proc/self/status ("VmRSS", "VmHWM"...) in MiB; -1 when absent.
double statusMiB(const char* field)
{
    double mib = -1;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        const size_t n = std::strlen(field);
        long kib = -1;
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, field, n) == 0 && line[n] == ':' && std::sscanf(line + n + 1, "%ld", &kib) == 1) {
                mib = double(kib) / 1024.0;
                break;
            }
        std::fclose(f);
    }
    return mib;
}

// Sets the resident high-water mark back to what the process holds now.
void resetPeakResident()
{
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

int siteCount()
{
    const int n = qEnvironmentVariableIntValue("ZAMO_WHOLE_NETWORK_SITES");
    return n > 0 ? std::min(n, 100) : 100;
}

// The network, its stored watering of the 31 days before today and the program's engine, made once
// per process; the Overview's ports on them.
struct WholeNetwork {
    QTemporaryDir dir;
    QString path = qEnvironmentVariableIsEmpty("ZAMO_BENCH_HISTORY") ? dir.filePath(QStringLiteral("DareV.mdb"))
                                                                     : qEnvironmentVariable("ZAMO_BENCH_HISTORY");
    std::shared_ptr<cSystem> system = makeNetwork(siteCount(), makeLargeController);
    std::shared_ptr<CVerifyMgr> manager = std::make_shared<CVerifyMgr>();
    cVerFunctions engine;
    std::shared_ptr<zamo::TextProvider> texts = zamo::createTextProvider(0);
    zambench::NoBoxes boxes;
    zamo::analysis::EnginePrediction analysisPrediction{engine, system, manager};
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(kToday.addSeconds(9 * 3600));
    zamo::overview::EnginePrediction prediction{engine, system, manager};
    zamo::DirectLongWork longWork;
    zamo::NetworkNotifier notifier;
    zamo::Operations ops;
    zamo::BusyState busy;
    zamo::SettingsMgr settings;
    // The program's runner of long work, its progress window offscreen, as the program sets it up.
    zamo::AppServices app = [this] {
        zamo::AppServices s;
        s.texts = texts;
        s.boxes = std::make_shared<zambench::NoBoxes>();
        s.clock = clock;
        return s;
    }();
    zamo::ui::WindowLongWork windowWork{*texts};
    qint64 historyRows = 0;
    double setupMiB = 0;

    WholeNetwork()
    {
        setClock(clock);
        system->setSystemID(1); // its sites' system
        HeavyHistoryPlan plan;
        // Every controller's history, or every n-th's (ZAMO_BENCH_HISTORY_EVERY) over more days
        // (ZAMO_BENCH_HISTORY_DAYS): a year of a tenth of the controllers is a file of some 1.7 GB.
        const int every = std::max(1, qEnvironmentVariableIntValue("ZAMO_BENCH_HISTORY_EVERY"));
        const int days = qEnvironmentVariableIntValue("ZAMO_BENCH_HISTORY_DAYS");
        int position = 0;
        for (const auto& c : *system->Controllers()) {
            if (position++ % every != 0) continue;
            plan.controllerIDs.push_back(c->ControllerID());
            plan.firstStationIDs.push_back(c->Stations()->Item(1)->StationID());
        }
        plan.days = days > 0 ? days : 31;
        plan.firstDay = kToday.addDays(-plan.days);
        historyRows = heavyHistory(path, plan);
        // The network saved beside its history: a database the program opens (Data/DareV.mdb under
        // ZAMO_HOME), for trying the screens by hand on it.
        if (!qEnvironmentVariableIsEmpty("ZAMO_BENCH_SAVE_NETWORK")) system->SaveDB(path);
        setupMiB = peakResidentMiB();
    }
    static WholeNetwork& get()
    {
        static WholeNetwork* n = new WholeNetwork; // kept to the end of the process
        return *n;
    }

    // The Overview's ports with the long work run on this thread, or by the runner given.
    zamo::overview::OverMgr::Ports ports() { return ports(longWork); }
    zamo::overview::OverMgr::Ports ports(zamo::LongWork& runner)
    {
        return {*system, prediction, runner, notifier, ops, busy};
    }
    zamo::overview::OverMgr::Seams seams()
    {
        return {texts.get(), &boxes, clock, [this] { return path; }};
    }
    zamo::analysis::AnalysisData analysis()
    {
        return zamo::analysis::AnalysisData({*system, analysisPrediction, *manager, notifier}, {path, clock});
    }
};

void finish(benchmark::State& state, const WholeNetwork& n)
{
    state.counters["peak_MiB"] = peakResidentMiB();
    state.counters["setup_MiB"] = n.setupMiB;
    state.counters["load"] = loadAverage();
}

// The month's day cells as the calendar keeps them: a watering mark a day.
struct DayCells : zamo::overview::MonthMarker {
    std::array<bool, 32> watering{};
    qint64 marks = 0;
    void SetWatering(DateTime, DateTime start, qint32 duration) override
    {
        for (DateTime day = start.datePart(); day <= DateTime::fromLinearSeconds(start.linearSeconds() + duration);
             day = day.addDays(1)) {
            const qint64 i = day.dayNumber() - kFirstDay.dayNumber();
            if (i >= 0 && i < 32) watering[size_t(i)] = true;
            ++marks;
        }
    }
    void SetAlarm(DateTime, DateTime) override { ++marks; }
    void SetNonWW(DateTime, DateTime, const QString&, qint32) override { ++marks; }
    void AddNote(DateTime) override { ++marks; }
};

// The Overview's window as far as the measures need it: the calendar's cells and the report's rows.
struct OverviewWindow : zamo::overview::OverviewView {
    DayCells cells;
    void showTree(const std::vector<zamo::overview::CheckTreeModel::Node>&, const QString&) override {}
    void showChecks(const std::vector<zamo::overview::CheckTreeModel::Node>&) override {}
    void showToolbar(const zamo::overview::OverviewState&) override {}
    void showMenu(const zamo::overview::OverviewState&) override {}
    void hideViews() override {}
    void showDate(DateTime) override {}
    zamo::overview::MonthMarker& showMonth(DateTime, DateTime) override
    {
        cells = {};
        return cells;
    }
    void showReport(DateTime, std::shared_ptr<const zamo::overview::ReportList> rows,
                    zamo::overview::ReportShown) override
    {
        report = std::move(rows);
    }
    void showReportOrder(int, std::vector<quint32>) override {}
    std::shared_ptr<const zamo::overview::ReportList> report;
};

// A visitor that keeps nothing: the prediction alone.
struct NoVisitor : PredictedDays::Visitor {
    qint64 events = 0;
    void event(const cController&, int, const cProgram&, int, const PredictedEvent&) override { ++events; }
};

void BM_OverviewWholeNetworkMonth(benchmark::State& state)
{
    WholeNetwork& n = WholeNetwork::get();
    qint64 marks = 0;
    int days = 0;
    for (auto _ : state) {
        OverviewWindow window;
        zamo::overview::OverMgr mgr(n.ports(), n.seams(), window);
        mgr.open({zamo::Level::System, n.system->SystemID()}, false);
        mgr.setState({zamo::overview::eMonthView, {}, kToday});
        mgr.setAllChecks(true); // View All
        if (!mgr.update()) {    // Update Overview
            state.SkipWithError("the update was cancelled");
            break;
        }
        marks = window.cells.marks;
        days = int(zamo::overview::predictionDays(kToday, kToday).size());
    }
    state.counters["days"] = days;
    state.counters["marks"] = double(marks);
    state.counters["history_rows"] = double(n.historyRows);
    finish(state, n);
}

// The same Update Overview through the program's runner, its progress window up while the work runs
// on a worker thread; this thread's event loop watched from the command to its return. With the
// range 1, the Update Overview watched is the second in a row: the month predicted by the first is
// let go when the second's takes its place.
void BM_OverviewWholeNetworkMonthWindow(benchmark::State& state)
{
    WholeNetwork& n = WholeNetwork::get();
    const bool again = state.range(0) == 1;
    EventLoopWatch watch;
    WaitCounters waits;
    ProgressSeen progress(n.windowWork);
    qint64 marks = 0;
    for (auto _ : state) {
        OverviewWindow window;
        zamo::overview::OverMgr mgr(n.ports(n.windowWork), n.seams(), window);
        mgr.open({zamo::Level::System, n.system->SystemID()}, false);
        mgr.setState({zamo::overview::eMonthView, {}, kToday});
        mgr.setAllChecks(true); // View All
        progress.setCounting(false);
        bool done = !again || mgr.update();
        progress.setCounting(true);
        if (done) {
            done = waits.watched(watch, [&] { return mgr.update(); }); // Update Overview
        }
        if (!done) {
            state.SkipWithError("the update was cancelled");
            break;
        }
        marks = window.cells.marks;
    }
    state.counters["marks"] = double(marks);
    waits.report(state);
    progress.report(state);
    finish(state, n);
}

// The library's prediction of the same days: today to the month's end with the day before, nothing
// kept.
void BM_PredictWholeNetworkMonth(benchmark::State& state)
{
    WholeNetwork& n = WholeNetwork::get();
    NoVisitor none;
    int days = 0;
    for (auto _ : state) {
        PredictedDays predictor(n.engine, n.system, n.manager);
        days = predictor.run({kToday, kFirstDay.addMonths(1).addDays(-1), {}}, none);
    }
    state.counters["days"] = days;
    state.counters["events"] = double(none.events) / double(state.iterations());
    finish(state, n);
}

// The Report view of the month ahead with the first site checked, as the user's check refreshes it.
struct SiteReport {
    OverviewWindow window;
    zamo::overview::OverMgr mgr;
    explicit SiteReport(WholeNetwork& n) : SiteReport(n, n.longWork) {}
    SiteReport(WholeNetwork& n, zamo::LongWork& runner) : mgr(n.ports(runner), n.seams(), window)
    {
        mgr.open({zamo::Level::System, n.system->SystemID()}, false);
        mgr.setState({zamo::overview::eReportView, {true, false, false, false}, kMonthAhead});
        mgr.switchView(zamo::overview::eReportView);
        mgr.userCheck(zamo::overview::CheckTreeModel::siteKey(1), true);
    }
};

void reportCounters(benchmark::State& state, const zamo::overview::ReportList& list)
{
    state.counters["rows"] = double(list.size());
    state.counters["bytes_per_row"] = list.empty() ? 0.0 : double(list.bytes()) / double(list.size());
}

void BM_OverviewReportSiteMonth(benchmark::State& state)
{
    WholeNetwork& n = WholeNetwork::get();
    std::shared_ptr<const zamo::overview::ReportList> list;
    for (auto _ : state) {
        SiteReport report(n);
        report.mgr.refreshReport();
        list = report.window.report;
    }
    if (list) reportCounters(state, *list);
    finish(state, n);
}

// The same check of a maximal site through the program's runner, this thread's loop watched.
void BM_OverviewReportSiteMonthWindow(benchmark::State& state)
{
    WholeNetwork& n = WholeNetwork::get();
    EventLoopWatch watch;
    WaitCounters waits;
    ProgressSeen progress(n.windowWork);
    std::shared_ptr<const zamo::overview::ReportList> list;
    for (auto _ : state) {
        SiteReport report(n, n.windowWork);
        const bool done = waits.watched(watch, [&] { return report.mgr.refreshReport(); });
        if (!done) {
            state.SkipWithError("the report was cancelled");
            break;
        }
        list = report.window.report;
    }
    if (list) reportCounters(state, *list);
    waits.report(state);
    progress.report(state);
    finish(state, n);
}

void BM_OverviewReportSiteFill(benchmark::State& state)
{
    WholeNetwork& n = WholeNetwork::get();
    SiteReport report(n);
    report.mgr.refreshReport(); // the site's rows predicted and kept
    for (auto _ : state) {
        // The site unchecked and checked again: its rows are kept, the list is made anew.
        report.mgr.userCheck(zamo::overview::CheckTreeModel::siteKey(1), false);
        report.mgr.userCheck(zamo::overview::CheckTreeModel::siteKey(1), true);
        report.mgr.refreshReport();
    }
    reportCounters(state, *report.window.report);
    finish(state, n);
}

// The same check again through the program's runner, this thread's loop watched.
void BM_OverviewReportSiteFillWindow(benchmark::State& state)
{
    WholeNetwork& n = WholeNetwork::get();
    SiteReport report(n, n.windowWork);
    bool done = report.mgr.refreshReport(); // the site's rows predicted and kept
    EventLoopWatch watch;
    WaitCounters waits;
    ProgressSeen progress(n.windowWork);
    for (auto _ : state) {
        if (!done) break;
        done = waits.watched(watch, [&] {
            report.mgr.userCheck(zamo::overview::CheckTreeModel::siteKey(1), false);
            report.mgr.userCheck(zamo::overview::CheckTreeModel::siteKey(1), true);
            return report.mgr.refreshReport();
        });
    }
    if (!done) state.SkipWithError("the report was cancelled");
    reportCounters(state, *report.window.report);
    waits.report(state);
    progress.report(state);
    finish(state, n);
}

// The library's prediction of the site's days of the month ahead.
void BM_PredictSiteMonth(benchmark::State& state)
{
    WholeNetwork& n = WholeNetwork::get();
    NoVisitor none;
    for (auto _ : state) {
        PredictedDays predictor(n.engine, n.system, n.manager);
        predictor.run({kMonthAhead, kMonthAhead.addMonths(1).addDays(-1),
                       [](const cController& c) { return c.LocationID() == 1; }},
                      none);
    }
    state.counters["events"] = double(none.events) / double(state.iterations());
    finish(state, n);
}

void BM_AnalysisOpenWholeNetwork(benchmark::State& state)
{
    WholeNetwork& n = WholeNetwork::get();
    zamo::analysis::PlotRequest r;
    r.first = r.last = kToday;
    double total = 0;
    for (auto _ : state) {
        // As the screen hands it to the progress window: counted, and stopping if asked.
        WorkProgress progress;
        const zamo::analysis::PlotOutcome plot =
            n.analysis().BuildArray(r.evalType, r.unitChoice, r.first, r.last, r.filter, &progress);
        if (plot.failure != zamo::analysis::PlotFailure::None) {
            state.SkipWithError("the plot failed");
            break;
        }
        total = plot.values.total();
    }
    state.counters["water"] = total;
    finish(state, n);
}

// The Analysis screen's plots as far as the measure needs them: the water of the last one.
struct PlotsShown : zamo::analysis::AnalysisView {
    double total = -1;
    void showPeriod(DateTime, DateTime) override {}
    void showEvaluationType(zamo::analysis::EvalTypes) override {}
    void showSites(const std::vector<zamo::analysis::ListEntry>&, int) override {}
    void showControllers(const std::vector<zamo::analysis::ListEntry>&, int) override {}
    void showUnits(const zamo::analysis::UnitGroup&, int) override {}
    void showPlot(const zamo::analysis::DayValues& values) override { total = values.total(); }
};

// The same plot as the screen's presenter makes it when the screen shows (its state shown, then the
// plot as long work) through the program's runner, this thread's loop watched.
void BM_AnalysisOpenWholeNetworkWindow(benchmark::State& state)
{
    WholeNetwork& n = WholeNetwork::get();
    EventLoopWatch watch;
    WaitCounters waits;
    ProgressSeen progress(n.windowWork);
    double total = 0;
    for (auto _ : state) {
        PlotsShown view;
        zamo::analysis::AnalysisMgr mgr(
            {{*n.system, n.analysisPrediction, *n.manager, n.notifier}, n.windowWork, n.ops, n.settings, *n.texts},
            {&n.boxes, n.clock, n.path, {}}, view);
        mgr.initialize(kToday); // today, the water, every site
        const bool done = waits.watched(watch, [&] {
            mgr.showState();
            return mgr.AnalysisPlotData({}, zamo::analysis::PlotCause::Showing);
        });
        if (!done) {
            state.SkipWithError("the plot was cancelled");
            break;
        }
        total = view.total;
    }
    state.counters["water"] = total;
    waits.report(state);
    progress.report(state);
    finish(state, n);
}

// The same days as the Analysis screen's: the day before and today.
void BM_PredictWholeNetworkToday(benchmark::State& state)
{
    WholeNetwork& n = WholeNetwork::get();
    NoVisitor none;
    for (auto _ : state) {
        PredictedDays predictor(n.engine, n.system, n.manager);
        predictor.run({kToday, kToday, {}}, none);
    }
    finish(state, n);
}

// One prediction-only Verify of today. Its counters check the memory guard's estimate against the
// memory the day took, per event predicted: the heap's bytes in use after the Verify (the day's
// events held by their programs) less those before it, and the resident high-water mark of the
// process, set back to what it holds just before the Verify (/proc/self/clear_refs), less what it
// held before (the first run's: later runs reuse the memory the allocator kept).
void BM_VerifyWholeNetworkToday(benchmark::State& state)
{
    WholeNetwork& n = WholeNetwork::get();
    qint64 events = 0;
    std::vector<double> perEvent;
    double heldPerEvent = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PredictedDays::clearAll(*n.system);
        const double before = statusMiB("VmRSS");
        const double heapBefore = double(mallinfo2().uordblks);
        resetPeakResident();
        state.ResumeTiming();
        QString list;
        n.engine.Verify(
            n.system, VerifyRequest{.start = kToday, .scope = VerifyScope::PredictionOnly, .manager = n.manager}, list);
        state.PauseTiming();
        events = n.system->Controllers()->TotalEventCount();
        if (events > 0) {
            perEvent.push_back((statusMiB("VmHWM") - before) * 1048576.0 / double(events));
            heldPerEvent = (double(mallinfo2().uordblks) - heapBefore) / double(events);
        }
        PredictedDays::clearAll(*n.system);
        state.ResumeTiming();
    }
    state.counters["events"] = double(events);
    state.counters["resident_bytes_per_event"] =
        perEvent.empty() ? 0 : *std::max_element(perEvent.begin(), perEvent.end());
    state.counters["held_bytes_per_event"] = heldPerEvent;
    state.counters["guard_bytes_per_event"] = 20; // the engine's estimate for a prediction-only day
    finish(state, n);
}

// The device tree's widget: the nodes the Overview builds for the network.
struct Tree {
    zamo::overview::CheckTreeModel model;
    std::vector<zamo::CheckTree::Node> nodes;
    zamo::CheckTree widget;
    explicit Tree(const cSystem& system)
    {
        model.build(system);
        for (const auto& node : model.nodes()) nodes.push_back({node.key, node.text, node.checked, node.parent});
        widget.resize(300, 600);
        widget.show();
    }
    void sync()
    {
        std::vector<bool> checked;
        for (const auto& node : model.nodes()) checked.push_back(node.checked);
        widget.setAllChecked(checked);
        QApplication::processEvents();
    }
};

void BM_OverviewOpenTree(benchmark::State& state)
{
    WholeNetwork& n = WholeNetwork::get();
    Tree tree(*n.system);
    for (auto _ : state) {
        tree.model.build(*n.system);
        tree.widget.setNodes(tree.nodes);
        tree.model.setAll(false);
        tree.sync();
    }
    state.counters["nodes"] = double(tree.nodes.size());
    finish(state, n);
}

void BM_OverviewViewAll(benchmark::State& state)
{
    WholeNetwork& n = WholeNetwork::get();
    Tree tree(*n.system);
    tree.widget.setNodes(tree.nodes);
    for (auto _ : state) {
        state.PauseTiming();
        tree.model.setAll(false);
        tree.sync();
        state.ResumeTiming();
        tree.model.setAll(true);
        tree.sync();
    }
    finish(state, n);
}

void BM_OverviewSwitchView(benchmark::State& state)
{
    WholeNetwork& n = WholeNetwork::get();
    Tree tree(*n.system);
    tree.widget.setNodes(tree.nodes);
    OverviewWindow window;
    zamo::overview::OverMgr mgr(n.ports(), n.seams(), window);
    mgr.open({zamo::Level::System, n.system->SystemID()}, false);
    for (auto _ : state) {
        state.PauseTiming();
        tree.model.setAll(true);
        tree.sync();
        state.ResumeTiming();
        // The switch unchecks every node; the refresh of a tree with nothing checked shows nothing.
        mgr.switchView(zamo::overview::eReportView);
        tree.model.setAll(false);
        tree.sync();
        mgr.refreshReport();
        benchmark::DoNotOptimize(window.report);
    }
    finish(state, n);
}

// The resident memory the process keeps after long work run through the program's runner, with the
// runner giving the allocator's free memory back to the system as the work ends (range(1) 1) or not
// (0): rss_before_MiB just before the command, rss_after_MiB once it returned, and their difference.
// range(0) chooses the work: 0 Update Overview of the whole network's month (the month kept, as the
// screen keeps it), 1 the same cancelled once its prediction is half done, 2 the Overview's printout
// of the whole network's day cancelled once ten pages are laid out (the prediction of the day and its
// waterings handed over before). The program's allocator settings are made at the process's start,
// as the program makes them (not with ZAMO_BENCH_NO_THRESHOLDS=1). One process a figure
// (--benchmark_filter), the network smaller with ZAMO_WHOLE_NETWORK_SITES.
void BM_ResidentAfterLongWork(benchmark::State& state)
{
    WholeNetwork& n = WholeNetwork::get();
    const int work = int(state.range(0));
    auto shared = std::make_shared<zamo::ui::WindowLongWork>(*n.app.texts);
    zamo::ui::WindowLongWork& runner = *shared;
    n.app.longWork = shared; // the printout's runner
    runner.setGiveBackMemory(state.range(1) == 1);
    const QString pagesPrefix = n.texts->text(1453).section(QStringLiteral("%1"), 0, 0);
    runner.setWatch([&](const zamo::LongWorkFrame& frame) {
        if (work == 1) return frame.percent >= 50;
        if (work == 2 && frame.caption.startsWith(pagesPrefix))
            return frame.caption.mid(pagesPrefix.size()).section(QLatin1Char(' '), 0, 0).toInt() >= 10;
        return false;
    });
    QTemporaryDir out;
    double before = 0, after = 0, heapBefore = 0;
    bool cancelled = false;
    for (auto _ : state) {
        OverviewWindow window;
        zamo::overview::OverMgr mgr(n.ports(runner), n.seams(), window);
        mgr.open({zamo::Level::System, n.system->SystemID()}, false);
        mgr.setState({zamo::overview::eMonthView, {}, kToday});
        mgr.setAllChecks(true); // View All
        before = statusMiB("VmRSS");
        heapBefore = double(mallinfo2().uordblks) / double(1 << 20);
        if (work < 2) {
            cancelled = !mgr.update(); // Update Overview
        } else {
            zamo::overview::SummaryOptions options;
            options.startDate = options.endDate = kToday;
            const zamo::PrintJob job = [&](zamo::PrinterSurface& surface) {
                zamo::overview::PrintSystemIrrigationSummary(surface, *n.system, *n.texts, options, &n.prediction,
                                                             kToday);
            };
            const QString pdf = out.filePath(QStringLiteral("summary.pdf"));
            zamo::PrintMgr::runPrintoutAsLongWork(n.app, n.texts->text(339), zamo::PrintTarget::pdfFile(pdf), job);
            cancelled = !QFile::exists(pdf);
        }
        after = statusMiB("VmRSS");
    }
    const struct mallinfo2 heap = mallinfo2();
    state.counters["heap_used_before_MiB"] = heapBefore;
    state.counters["heap_used_MiB"] = double(heap.uordblks) / double(1 << 20);
    state.counters["heap_free_MiB"] = double(heap.fordblks) / double(1 << 20);
    state.counters["mapped_MiB"] = double(heap.hblkhd) / double(1 << 20);
    // At the smallest size the work may end before the window is up to be cancelled.
    if (cancelled != (work > 0) && !(smallest() && !cancelled))
        state.SkipWithError(cancelled ? "the work was cancelled" : "the work ran to its end");
    state.counters["rss_before_MiB"] = before;
    state.counters["rss_after_MiB"] = after;
    state.counters["rss_kept_MiB"] = after - before;
    finish(state, n);
}

// How soon Cancel stops the Overview's printout of the whole network's day, through the program's
// runner: stop_ms from the press (the progress window's frame that showed the stage) to the command's
// return. range(0) 0: pressed while the day is predicted (half the controllers done), 1: pressed once
// the day is laid out (the first frame counting pages after the prediction was shown).
void BM_CancelOverviewPrintout(benchmark::State& state)
{
    WholeNetwork& n = WholeNetwork::get();
    auto runner = std::make_shared<zamo::ui::WindowLongWork>(*n.app.texts);
    n.app.longWork = runner;
    const QString pagesPrefix = n.texts->text(1453).section(QStringLiteral("%1"), 0, 0);
    const QString predictingPrefix = n.texts->text(1981).section(QStringLiteral("%1"), 0, 0);
    QElapsedTimer sincePress;
    bool predicted = false;
    runner->setWatch([&](const zamo::LongWorkFrame& frame) {
        if (sincePress.isValid()) return false;
        bool press = false;
        if (frame.caption.startsWith(predictingPrefix)) {
            predicted = true;
            press = state.range(0) == 0 && frame.percent >= 50;
        } else if (frame.caption.startsWith(pagesPrefix)) {
            press = state.range(0) == 1 && predicted;
        }
        if (press) sincePress.start();
        return press;
    });
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("summary.pdf"));
    zamo::overview::SummaryOptions options;
    options.startDate = options.endDate = kToday;
    const zamo::PrintJob job = [&](zamo::PrinterSurface& surface) {
        zamo::overview::PrintSystemIrrigationSummary(surface, *n.system, *n.texts, options, &n.prediction, kToday);
    };
    double stopMs = -1;
    for (auto _ : state) {
        sincePress.invalidate();
        predicted = false;
        zamo::PrintMgr::runPrintoutAsLongWork(n.app, n.texts->text(339), zamo::PrintTarget::pdfFile(pdf), job);
        stopMs = sincePress.isValid() ? double(sincePress.nsecsElapsed()) / 1e6 : -1;
    }
    // At the smallest size the printout may end before the window is up to be cancelled.
    if ((stopMs < 0 || QFile::exists(pdf)) && !smallest()) state.SkipWithError("the printout was not cancelled");
    state.counters["stop_ms"] = stopMs;
    finish(state, n);
}

// The Overview's printout of the whole network's day (today) to a PDF file as the Print command runs it,
// through the program's runner (the work on a worker thread, the progress window up offscreen), stopped
// by Cancel once enough of it is seen: range(0) 0 once the counting pass has laid out ten pages (the day
// before and the day predicted, their waterings handed over, sorted and kept for the printing pass),
// 1 once the printing pass has laid out ten pages after the day's waterings were read back (the whole
// counting pass before them: many minutes). The time is the command's; longest_still_ms the longest time
// the progress window's caption stood still, the caption it showed meanwhile as the label, with this
// thread's event loop watched (longest_wait_ms, waits_over_200ms). Its floor is
// BM_PredictWholeNetworkToday, the library's prediction of the same two days.
void BM_OverviewDayPrintoutWindow(benchmark::State& state)
{
    WholeNetwork& n = WholeNetwork::get();
    auto runner = std::make_shared<zamo::ui::WindowLongWork>(*n.app.texts);
    n.app.longWork = runner;
    const QString predictingPrefix = n.texts->text(1981).section(QStringLiteral("%1"), 0, 0);
    const QString readingPrefix = n.texts->text(2349).section(QStringLiteral("%1"), 0, 0);
    const QString pagesPrefix = n.texts->text(1453).section(QStringLiteral("%1"), 0, 0);
    ProgressSeen progress(*runner);
    // The stage that comes before the pages stopped at: the prediction (counting pass) or the reading
    // back (printing pass).
    const QString beforePrefix = state.range(0) == 0 ? predictingPrefix : readingPrefix;
    bool before = false;
    progress.setCancelWhen([&](const zamo::LongWorkFrame& frame) {
        if (frame.caption.startsWith(beforePrefix)) before = true;
        if (!before || !frame.caption.startsWith(pagesPrefix)) return false;
        return frame.caption.mid(pagesPrefix.size()).section(QLatin1Char(' '), 0, 0).remove(QLatin1Char(',')).toInt() >=
               10;
    });
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("summary.pdf"));
    zamo::overview::SummaryOptions options;
    options.startDate = options.endDate = kToday;
    const zamo::PrintJob job = [&](zamo::PrinterSurface& surface) {
        zamo::overview::PrintSystemIrrigationSummary(surface, *n.system, *n.texts, options, &n.prediction, kToday);
    };
    EventLoopWatch watch;
    WaitCounters waits;
    for (auto _ : state) {
        before = false;
        waits.watched(watch, [&] {
            zamo::PrintMgr::runPrintoutAsLongWork(n.app, n.texts->text(339), zamo::PrintTarget::pdfFile(pdf), job);
        });
    }
    waits.report(state);
    progress.report(state);
    finish(state, n);
}

} // namespace

BENCHMARK(BM_CancelOverviewPrintout)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_OverviewDayPrintoutWindow)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Apply(zambench::spread)
    ->UseRealTime();
BENCHMARK(BM_ResidentAfterLongWork)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_OverviewWholeNetworkMonth)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OverviewWholeNetworkMonthWindow)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_PredictWholeNetworkMonth)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OverviewReportSiteMonth)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OverviewReportSiteMonthWindow)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_OverviewReportSiteFill)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OverviewReportSiteFillWindow)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PredictSiteMonth)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AnalysisOpenWholeNetwork)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AnalysisOpenWholeNetworkWindow)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_PredictWholeNetworkToday)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_VerifyWholeNetworkToday)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OverviewOpenTree)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OverviewViewAll)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OverviewSwitchView)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("ZAMO_BENCH_NO_THRESHOLDS")) zamo::setAllocatorThresholds();
    return zambench::runBenchmarks<QApplication>(argc, argv);
}
