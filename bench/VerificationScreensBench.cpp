// The verification results window's rules on the verification benchmark's networks: taking a run's
// violation list (parsing it, counting it, the grid's rows) and drawing its first report, the System
// report, on the chart model, as the window does when a run hands over. Two runs: a month of the
// site of 100 controllers, and one day of the maximal network of 100 sites of 100 controllers. A
// third figure draws the Controller report of the busiest controller over the month. The
// verification itself runs once, before timing.
#include "support/BenchMain.h"
#include "support/VerificationSite.h"

#include "verification/ChartBuilder.h"
#include "verification/ScheduleChart.h"
#include "verification/VerResultsPresenter.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/cVerFunctions.h"
#include "zamplatform/Clock.h"

#include <benchmark/benchmark.h>
#include <cstdio>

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

} // namespace

BENCHMARK(BM_SiteMonthSystemReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SiteMonthControllerReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MaximalDaySystemReport)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv)
{
    return zambench::runBenchmarks(argc, argv);
}
