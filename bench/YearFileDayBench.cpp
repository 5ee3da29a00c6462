// Two commands of a real day on the maximal network (100 sites of 100 controllers, each with 48
// stations and 4 programs) with a year of stored watering, each through the program's runner of long
// work (the work on a worker thread, the progress window up offscreen) and beside its floor measured
// in the same run, as pairs taken one after the other so that both meet the machine's load alike:
// - BM_DayPrintoutYear/0: the Overview's printout of the day after the stored year to a PDF file, as
//   its Print command runs it (the day predicted, its pages counted, then written); floor_ms the
//   library's prediction of the same day; /1 the same printout with Cancel pressed once the printing
//   pass has shown its count for three seconds: the prediction, the pages' count and the start of
//   the printing pass, where the work changes hands, in a fraction of the whole's time;
// - BM_AnalysisYear: the Analysis screen's plot of the same day as it shows (the screen's state, then
//   the plot as long work); floor_ms the same prediction.
// Each reports min, median and max of its runs and of its floor, the ratio of the medians, the
// machine's load average (/proc/loadavg) at the start and the end, the longest time the progress
// window's count stood still (longest_still_ms, with the caption it showed meanwhile as the label)
// and the longest wait of this thread's event loop (longest_wait_ms).
//
// ZAMO_BENCH_KEEP_PDF=FILE keeps the last printout's PDF there.
// With ZAMO_EVENT_LOOP_LOG=FILE the program's own log of its event loop is written as well.
// The year file is the one bench_YearFileBench takes (ZAMO_BENCH_YEAR_FILE), made by
// bench_WholeNetworkBench; it is copied once into this program's folder, never changed where it lies.
// Its history ends the day before the printed day. At the smallest size without it, a small network
// without history stands for it.
//   ZAMO_BENCH_YEAR_FILE=/var/tmp/year.mdb build-release/bench/bench_YearFileDayBench
#include "NetworkFixture.h"
#include "support/BenchMain.h"
#include "support/EventLoopWatch.h"
#include "support/NoBoxes.h"
#include "support/ProgressSeen.h"
#include "support/Sizes.h"
#include "support/VerificationSite.h"

#include "analysis/AnalysisData.h"
#include "analysis/AnalysisMgr.h"
#include "core/AppServices.h"
#include "core/DatabaseFile.h"
#include "core/NetworkNotifier.h"
#include "core/ResourceTexts.h"
#include "core/SettingsMgr.h"
#include "mainwindow/Operations.h"
#include "overview/IrrigationSummary.h"
#include "overview/OverviewMonth.h"
#include "reports/PrintMgr.h"
#include "reports/PrintTarget.h"
#include "reports/PrinterSurface.h"
#include "ui/EventLoopLog.h"
#include "ui/LongWorkWindow.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/DbSchema.h"
#include "zamcore/PredictedDays.h"
#include "zamcore/cSystem.h"
#include "zamcore/cVerFunctions.h"
#include "zamplatform/Clock.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace zam;

namespace {

// Pairs of a run: five, or ZAMO_BENCH_PAIRS (the whole printout of the maximal network's day writes
// some 480,000 pages and takes minutes).
int pairs()
{
    const int n = qEnvironmentVariableIntValue("ZAMO_BENCH_PAIRS");
    return n > 0 ? n : 5;
}

// The printed day: the day after the year file's stored watering (its "today").
const DateTime kDay = zambench::kFirstDay.addDays(14);

double loadAverage()
{
    double load = -1;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) load = -1;
        std::fclose(f);
    }
    return load;
}

double medianOf(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// min, median and max of a figure's runs, as counters named after it.
void report(benchmark::State& state, const std::string& name, std::vector<double> v)
{
    if (v.empty()) return;
    std::sort(v.begin(), v.end());
    state.counters[name + "_min"] = v.front();
    state.counters[name + "_median"] = medianOf(v);
    state.counters[name + "_max"] = v.back();
}

void reportPairs(benchmark::State& state, const std::vector<double>& runs, const std::vector<double>& floors,
                 double loadBefore)
{
    report(state, "ms", runs);
    report(state, "floor_ms", floors);
    state.counters["ratio_of_medians"] = medianOf(floors) > 0 ? medianOf(runs) / medianOf(floors) : 0;
    state.counters["load_start"] = loadBefore;
    state.counters["load_end"] = loadAverage();
}

double msSince(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// The year file copied into the program's folder as its database (once a process), or empty with
// the reason given to the state.
QString placeYearFile(benchmark::State& state)
{
    const QString source = qEnvironmentVariable("ZAMO_BENCH_YEAR_FILE");
    const QString db = zamo::DatabaseUpkeep::databasePath();
    static bool placed = false;
    if (placed) return db;
    QDir().mkpath(QFileInfo(db).path());
    QFile::remove(db);
    if (source.isEmpty() && zambench::smallest()) {
        // CI's run of every benchmark at its smallest size: a small network without history.
        zam::db::Schema::createTemplate(db);
        cSystem small;
        zamfixture::buildNetwork(small, zambench::maximalNetwork());
        if (!small.SaveDB(db)) {
            state.SkipWithError("the small network could not be saved");
            return {};
        }
    } else if (source.isEmpty() || !QFileInfo(source).isFile()) {
        state.SkipWithError("ZAMO_BENCH_YEAR_FILE does not name the year file");
        return {};
    } else if (!QFile::copy(source, db)) {
        state.SkipWithError("the year file could not be copied");
        return {};
    }
    placed = true;
    return db;
}

// A prediction that only counts what it is handed.
struct CountedEvents : PredictedDays::Visitor {
    qint64 events = 0;
    void event(const cController&, int, const cProgram&, int, const PredictedEvent&) override { ++events; }
};

// The year file's network opened as the program opens it, with what its Overview and Analysis
// screens work with; made once a process.
struct YearNetwork {
    QString path;
    std::shared_ptr<cSystem> system = std::make_shared<cSystem>();
    std::shared_ptr<CVerifyMgr> manager = std::make_shared<CVerifyMgr>();
    cVerFunctions engine;
    std::shared_ptr<zamo::TextProvider> texts = zamo::createTextProvider(0);
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(kDay.addSeconds(9 * 3600));
    zamo::overview::EnginePrediction overviewPrediction{engine, system, manager};
    zamo::analysis::EnginePrediction analysisPrediction{engine, system, manager};
    zamo::NetworkNotifier notifier;
    zamo::Operations ops;
    zamo::SettingsMgr settings;
    zambench::NoBoxes boxes;
    std::shared_ptr<zamo::ui::WindowLongWork> runner = std::make_shared<zamo::ui::WindowLongWork>(*texts);
    zamo::AppServices app;
    // The program's own log of its event loop and counts, when ZAMO_EVENT_LOOP_LOG names its file:
    // where each count stood still, line by line.
    std::unique_ptr<zamo::ui::EventLoopLog> log = zamo::ui::EventLoopLog::fromEnvironment();
    bool opened = false;

    explicit YearNetwork(const QString& db) : path(db)
    {
        setClock(clock);
        if (log) log->watchInput();
        opened = system->OpenDB(db) && !system->LoadedInPart();
        app.texts = texts;
        app.boxes = std::make_shared<zambench::NoBoxes>();
        app.clock = clock;
        app.system = system;
        app.printing = std::make_shared<zamo::PrintServices>(); // as the program's run has them
        app.longWork = runner;
    }

    // The library's prediction of the printed day (with the day before, as the commands predict it).
    double predictionMs()
    {
        CountedEvents counted;
        QElapsedTimer t;
        t.start();
        PredictedDays(engine, system, manager).run({kDay, kDay, {}}, counted);
        const double ms = msSince(t);
        return counted.events > 0 ? ms : -1;
    }
};

YearNetwork* yearNetwork(benchmark::State& state)
{
    static std::unique_ptr<YearNetwork> n;
    if (!n) {
        const QString db = placeYearFile(state);
        if (db.isEmpty()) return nullptr;
        n = std::make_unique<YearNetwork>(db);
    }
    if (!n->opened) {
        state.SkipWithError("the year file's network did not open whole");
        return nullptr;
    }
    return n.get();
}

// Boxes for the printout's failures, counted: a printout that showed one did not print.
struct CountedBoxes : zambench::NoBoxes {
    int shown = 0;
    int msgBox(const QString& text, Buttons buttons, Icon icon, const QString& title) override
    {
        ++shown;
        return NoBoxes::msgBox(text, buttons, icon, title);
    }
};

void BM_DayPrintoutYear(benchmark::State& state)
{
    YearNetwork* n = yearNetwork(state);
    if (!n) return;
    auto boxes = std::make_shared<CountedBoxes>();
    n->app.boxes = boxes;
    const QString pdf = QFileInfo(n->path).dir().filePath(QStringLiteral("day-printout.pdf"));
    const zamo::PrintTarget target = zamo::PrintTarget::pdfFile(pdf);
    zamo::overview::SummaryOptions options;
    options.startDate = options.endDate = kDay;
    int pages = 0;
    const zamo::PrintJob job = [&](zamo::PrinterSurface& surface) {
        zamo::overview::PrintSystemIrrigationSummary(surface, *n->system, *n->texts, options, &n->overviewPrediction,
                                                     n->clock->now());
        pages = surface.Page();
    };
    zambench::EventLoopWatch watch;
    zambench::WaitCounters waits;
    zambench::ProgressSeen progress(*n->runner);
    // The printing pass lays out its pages against the total the count found: its meter shows a
    // percentage, the count's none.
    const QString laying = n->texts->text(1453).section(QStringLiteral("%1"), 0, 0);
    const bool stopEarly = state.range(0) == 1;
    QElapsedTimer printingFor;
    if (stopEarly)
        progress.setCancelWhen([&](const zamo::LongWorkFrame& frame) {
            if (!frame.caption.startsWith(laying) || frame.percent < 0) return false;
            if (!printingFor.isValid()) printingFor.start();
            return printingFor.elapsed() >= 3000;
        });
    const double loadBefore = loadAverage();
    std::vector<double> runs, floors;
    for (auto _ : state) {
        for (int pair = 0; pair < pairs(); ++pair) {
            const double floor = n->predictionMs();
            if (floor < 0) {
                state.SkipWithError("the day's prediction handed over no watering");
                return;
            }
            floors.push_back(floor);
            pages = 0;
            printingFor.invalidate();
            QFile::remove(pdf);
            QElapsedTimer t;
            t.start();
            waits.watched(watch,
                          [&] { zamo::PrintMgr::runPrintoutAsLongWork(n->app, n->texts->text(339), target, job); });
            runs.push_back(msSince(t));
            // A printout stopped in its printing pass writes no file; one that ends first (a small
            // network's) is whole.
            const bool stopped = stopEarly && printingFor.isValid();
            if (boxes->shown > 0 || (!stopped && (pages == 0 || !QFileInfo(pdf).isFile()))) {
                state.SkipWithError("the printout failed");
                return;
            }
        }
    }
    reportPairs(state, runs, floors, loadBefore);
    waits.report(state);
    progress.report(state);
    state.counters["pages"] = pages;
    state.counters["pdf_MiB"] = double(QFileInfo(pdf).size()) / double(1 << 20);
    // The last PDF kept for a look (ZAMO_BENCH_KEEP_PDF names where), else let go.
    const QString kept = qEnvironmentVariable("ZAMO_BENCH_KEEP_PDF");
    if (!kept.isEmpty()) {
        QFile::remove(kept);
        QFile::rename(pdf, kept);
    }
    QFile::remove(pdf);
}
BENCHMARK(BM_DayPrintoutYear)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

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

void BM_AnalysisYear(benchmark::State& state)
{
    YearNetwork* n = yearNetwork(state);
    if (!n) return;
    zambench::EventLoopWatch watch;
    zambench::WaitCounters waits;
    zambench::ProgressSeen progress(*n->runner);
    const double loadBefore = loadAverage();
    std::vector<double> runs, floors;
    double water = 0;
    for (auto _ : state) {
        for (int pair = 0; pair < pairs(); ++pair) {
            const double floor = n->predictionMs();
            if (floor < 0) {
                state.SkipWithError("the day's prediction handed over no watering");
                return;
            }
            floors.push_back(floor);
            PlotsShown view;
            zamo::analysis::AnalysisMgr mgr({{*n->system, n->analysisPrediction, *n->manager, n->notifier},
                                             *n->runner,
                                             n->ops,
                                             n->settings,
                                             *n->texts},
                                            {&n->boxes, n->clock, n->path, {}}, view);
            mgr.initialize(kDay); // today, the water, every site
            QElapsedTimer t;
            t.start();
            const bool done = waits.watched(watch, [&] {
                mgr.showState();
                return mgr.AnalysisPlotData({}, zamo::analysis::PlotCause::Showing);
            });
            runs.push_back(msSince(t));
            if (!done || view.total <= 0) {
                state.SkipWithError("the plot was cancelled or showed no water");
                return;
            }
            water = view.total;
        }
    }
    reportPairs(state, runs, floors, loadBefore);
    waits.report(state);
    progress.report(state);
    state.counters["water"] = water;
}
BENCHMARK(BM_AnalysisYear)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return zambench::runBenchmarks<QApplication>(argc, argv);
}
