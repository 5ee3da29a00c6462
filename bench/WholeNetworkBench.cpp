// The Overview and the Analysis screen on the whole of a maximal network (100 sites of 100
// controllers, each with 48 stations and 4 programs of 8 start times, a month of stored watering),
// each beside the library's prediction of the same days as its floor, with the peak resident memory
// of the process (run one benchmark per process for the peak of one: --benchmark_filter).
//   - BM_OverviewWholeNetworkMonth: "View All" then "Update Overview" of a month ahead in the Month
//     view (the day-by-day prediction of the month with the day before it, the walk over the stored
//     and predicted watering marked on the month's days); floor BM_PredictWholeNetworkMonth;
//   - BM_AnalysisOpenWholeNetwork: the plot the Analysis screen makes when it opens (today, the whole
//     network); floors BM_PredictWholeNetworkToday (the same days: the day before and today) and
//     BM_VerifyWholeNetworkToday (one prediction-only Verify of today);
//   - BM_OverviewOpenTree, BM_OverviewViewAll, BM_OverviewSwitchView: the device tree's widget filled
//     with the network's 10,101 nodes, all checked at once, all unchecked at once.
// ZAMO_WHOLE_NETWORK_SITES=N builds N sites instead of 100 (for a quick look on a busy machine).
// Every result carries the machine's load average at its end (/proc/loadavg).
//
// Release build and one run, five repetitions each:
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DZAMO_BUILD_TESTS=OFF
//   cmake --build build-release --target bench_WholeNetworkBench
//   B="OverviewWholeNetworkMonth PredictWholeNetworkMonth AnalysisOpenWholeNetwork PredictWholeNetworkToday"
//   B="$B VerifyWholeNetworkToday OverviewOpenTree OverviewViewAll OverviewSwitchView"
//   for b in $B; do build-release/bench/bench_WholeNetworkBench --benchmark_filter="BM_$b/" --benchmark_repetitions=5;
//   done
// A figure beside its floor on a busy machine: five alternating pairs, one process each, pinned to
// two cores, with each pair's ratio and load and min / median / max (a process at 100 sites leaves
// about 100 MB of files in its temporary folder, which pairs.sh removes):
//   ZAMO_WHOLE_NETWORK_SITES=100 bench/pairs.sh build-release/bench/bench_WholeNetworkBench
//     OverviewWholeNetworkMonth PredictWholeNetworkMonth   (one command line)
#include "support/BenchMain.h"
#include "support/HistoryStore.h"
#include "support/VerificationSite.h"

#include "analysis/AnalysisData.h"
#include "core/NetworkNotifier.h"
#include "core/ResourceTexts.h"
#include "overview/CheckTree.h"
#include "overview/OverMgr.h"
#include "overview/OverviewMonth.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/DbSchema.h"
#include "zamcore/PredictedDays.h"
#include "zamcore/WorkProgress.h"
#include "zamcore/cVerFunctions.h"
#include "zamplatform/Clock.h"

#include <QApplication>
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

// Today of the benchmark: the day before the month shown, which lies ahead.
const DateTime kToday = kFirstDay.addDays(-1);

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

// The network, its month of stored watering (four a controller a day, from the day before the month)
// and the program's engine, made once per process.
struct WholeNetwork {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("DareV.mdb"));
    std::shared_ptr<cSystem> system = makeNetwork(siteCount(), makeLargeController);
    std::shared_ptr<CVerifyMgr> manager = std::make_shared<CVerifyMgr>();
    cVerFunctions engine;
    std::shared_ptr<zamo::TextProvider> texts = zamo::createTextProvider(0);
    zamo::analysis::EnginePrediction analysisPrediction{engine, system, manager};
    zamo::NetworkNotifier notifier;
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(kToday.addSeconds(9 * 3600));
    qint64 historyRows = 0;
    double setupMiB = 0;

    WholeNetwork()
    {
        setClock(clock);
        db::Schema::createTemplate(path);
        historyRows = storeHistory(path, [this](const AddRow& add) {
            for (const auto& c : *system->Controllers())
                for (int d = -1; d < 30; ++d) {
                    const DateTime day = kFirstDay.addDays(d);
                    for (qint32 program = 1; program <= 4; ++program) {
                        const auto station = c->Stations()->Item(program);
                        add({QVariant(c->ControllerID()), QVariant(station->StationID()), QVariant(program),
                             QVariant(day.addMinutes(120 + 180 * program).value()), QVariant(600), QVariant(12.0),
                             QVariant(day.value())});
                    }
                }
        });
        setupMiB = peakResidentMiB();
    }
    static WholeNetwork& get()
    {
        static WholeNetwork* n = new WholeNetwork; // kept to the end of the process
        return *n;
    }

    zamo::overview::PredictFn prediction()
    {
        return zamo::overview::enginePrediction([this] {
            return zamo::overview::PredictionRun{system, &engine, manager};
        });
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
    size_t reportRows = 0;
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
    void showReport(DateTime, zamo::overview::ReportList rows) override { reportRows = rows.rows.size(); }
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
        zamo::overview::OverMgr mgr({[&n] { return n.system.get(); }, n.texts.get(), [&n] { return n.path; },
                                     n.prediction(), [&n] { return n.clock->now(); }},
                                    window);
        mgr.open({zamo::Level::System, n.system->SystemID()}, false);
        mgr.setState({zamo::overview::eMonthView, {}, kFirstDay});
        mgr.setAllChecks(true); // View All
        days = mgr.predict();   // Update Overview
        mgr.refreshMonth();
        marks = window.cells.marks;
    }
    state.counters["days"] = days;
    state.counters["marks"] = double(marks);
    state.counters["history_rows"] = double(n.historyRows);
    finish(state, n);
}

// The library's prediction of the same days: the month with the day before it, nothing kept.
void BM_PredictWholeNetworkMonth(benchmark::State& state)
{
    WholeNetwork& n = WholeNetwork::get();
    NoVisitor none;
    int days = 0;
    for (auto _ : state) {
        PredictedDays predictor(n.engine, n.system, n.manager);
        days = predictor.run({kFirstDay, kFirstDay.addMonths(1).addDays(-1), {}}, none);
    }
    state.counters["days"] = days;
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
        n.engine.Verify(n.system, kToday, list, 24, QStringLiteral("NONE"), cVerFunctions::vfPredictionOnly, n.manager);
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
    zamo::overview::OverMgr mgr(
        {[&n] { return n.system.get(); }, n.texts.get(), [&n] { return n.path; }, {}, [&n] { return n.clock->now(); }},
        window);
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
        benchmark::DoNotOptimize(window.reportRows);
    }
    finish(state, n);
}

} // namespace

BENCHMARK(BM_OverviewWholeNetworkMonth)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PredictWholeNetworkMonth)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AnalysisOpenWholeNetwork)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PredictWholeNetworkToday)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_VerifyWholeNetworkToday)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OverviewOpenTree)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OverviewViewAll)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OverviewSwitchView)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    return zambench::runBenchmarks<QApplication>(argc, argv);
}
