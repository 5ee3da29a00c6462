// The reports on a maximal network (100 sites of 100 controllers, each with 48 stations): the rows of
// the on-screen System report (about 500,000) built alone, as the window keeps them and every one
// made; built and shown in the configuration report window's list, on opening and after a change of
// the model; the window's opening as the user waits for it (BM_ConfigReportOpening: five openings,
// each the longest time this thread's loop went without turning from creating the window until it
// is shown and painted, min, median and max, beside the same on a network of one controller); the list scrolled to its
// end, which makes the last site's rows (BM_ConfigReportScrolledToTheEnd: the longest wait of that scroll); and the
// printed Site report of one site of 100 controllers (about 5,000
// rows) written to a PDF file.
#include "NetworkFixture.h"
#include "support/BenchMain.h"
#include "support/EventLoopWatch.h"
#include "support/NoBoxes.h"
#include "support/Sizes.h"

#include "core/AppServices.h"
#include "core/HelpMgr.h"
#include "core/ResourceTexts.h"
#include "reports/ConfigReportPrint.h"
#include "reports/ConfigReportRows.h"
#include "reports/PrintMgr.h"
#include "reports/PrintTarget.h"
#include "reports/frmConfigReport.h"

#include "zamcore/Controllers.h"
#include "zamcore/cController.h"
#include "zamcore/cStation.h"
#include "zamcore/cSystem.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

namespace {

const zamfixture::NetworkSize kMaximal = zambench::maximalNetwork();

struct Maximal {
    zamo::AppServices services;
    // The report window prints and opens its manual through the run's services.
    zamo::PrintingOfRun printing{services};
    zamo::HelpOfRun help{services};

    explicit Maximal(const zamfixture::NetworkSize& size = kMaximal)
    {
        services.texts = zamo::createTextProvider(0);
        services.boxes = std::make_shared<zambench::NoBoxes>();
        services.system = std::make_shared<zam::cSystem>();
        zamfixture::buildNetwork(*services.system, size);
    }
    zamo::ConfigReportPorts ports()
    {
        return {
            *services.system, *services.texts, *services.boxes, services.clock.get(), *services.busy, printing, help};
    }
    static Maximal& get()
    {
        static Maximal m;
        return m;
    }
};

// The System report as the window keeps it: the header, site and controller rows made, each
// station's row made when the list paints it.
void BM_ConfigSystemReportRows(benchmark::State& state)
{
    auto& m = Maximal::get();
    qsizetype rows = 0;
    for (auto _ : state) {
        zamo::configreport::ReportRows out;
        zamo::configreport::appendSystemReport(out, *m.services.system, *m.services.texts);
        rows = out.size();
        benchmark::DoNotOptimize(out.size());
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ConfigSystemReportRows)->Unit(benchmark::kMillisecond);

// Every row of the System report made at once, as a printout or a comparison takes them.
void BM_ConfigSystemReportAllRowsMade(benchmark::State& state)
{
    auto& m = Maximal::get();
    std::size_t rows = 0;
    for (auto _ : state) {
        zamo::configreport::ConfigRows out;
        zamo::configreport::appendSystemReport(out, *m.services.system, *m.services.texts);
        rows = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ConfigSystemReportAllRowsMade)->Unit(benchmark::kMillisecond);

// The window opens on the System report: its rows built and shown in the list, painted once.
void BM_ConfigSystemReportShown(benchmark::State& state)
{
    auto& m = Maximal::get();
    for (auto _ : state) {
        zamo::frmConfigReport window(m.ports());
        window.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.presenter().rows().size());
    }
}
BENCHMARK(BM_ConfigSystemReportShown)->Unit(benchmark::kMillisecond);

// Opening the window on the System report, five times, each watched from the window's creation until
// it is shown and its first paint done.
void BM_ConfigReportOpening(benchmark::State& state)
{
    auto& m = Maximal::get();
    // The floor: the same window opened on a network of one site with one controller of 48 stations.
    static Maximal floor(zamfixture::NetworkSize{1, 1, kMaximal.stations, 4, 8, 2, 1});
    zambench::EventLoopWatch watch;
    zambench::WaitCounters waits;
    std::vector<double> opening;
    std::vector<double> floorOpening;
    const auto open = [&](Maximal& on, zambench::WaitCounters* counted) {
        std::unique_ptr<zamo::frmConfigReport> window;
        const auto show = [&] {
            window = std::make_unique<zamo::frmConfigReport>(on.ports());
            window->show();
            QApplication::processEvents();
        };
        if (counted) {
            counted->watched(watch, show);
        } else {
            watch.start();
            show();
            watch.stop();
        }
        benchmark::DoNotOptimize(window->presenter().rows().size());
        return watch.longestWaitMs();
    };
    for (auto _ : state) {
        for (int run = 0; run < 5; ++run) {
            opening.push_back(open(m, &waits));
            floorOpening.push_back(open(floor, nullptr));
        }
    }
    const auto spread = [&state](std::vector<double>& values, const std::string& name) {
        std::sort(values.begin(), values.end());
        state.counters[name + "_ms_min"] = values.front();
        state.counters[name + "_ms_median"] = values[values.size() / 2];
        state.counters[name + "_ms_max"] = values.back();
    };
    spread(opening, "opening");
    spread(floorOpening, "floor");
    waits.report(state);
    double load = -1;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) load = -1;
        std::fclose(f);
    }
    state.counters["load_1min"] = load;
}
BENCHMARK(BM_ConfigReportOpening)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The list scrolled to its end at once: the report knows its length, so one scroll reaches the last
// row and makes the last site's section.
void BM_ConfigReportScrolledToTheEnd(benchmark::State& state)
{
    auto& m = Maximal::get();
    zambench::EventLoopWatch watch;
    zambench::WaitCounters waits;
    int scrolls = 0;
    qsizetype rows = 0;
    for (auto _ : state) {
        zamo::frmConfigReport window(m.ports());
        window.show();
        QApplication::processEvents();
        auto* list = window.findChild<QAbstractItemView*>(QStringLiteral("lvwConfigReport"));
        QScrollBar* scroll = list->verticalScrollBar();
        waits.watched(watch, [&] {
            scroll->setValue(scroll->maximum());
            QApplication::processEvents();
        });
        scrolls = 1;
        rows = list->model()->rowCount();
    }
    state.counters["scrolls"] = scrolls;
    state.counters["rows"] = double(rows);
    waits.report(state);
}
BENCHMARK(BM_ConfigReportScrolledToTheEnd)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The window open on the System report while a station is renamed in the main window: the report
// built again and painted.
void BM_ConfigSystemReportRefreshed(benchmark::State& state)
{
    auto& m = Maximal::get();
    zamo::frmConfigReport window(m.ports());
    window.show();
    QApplication::processEvents();
    const auto station = *(*m.services.system->Controllers()->begin())->Stations()->begin();
    int round = 0;
    for (auto _ : state) {
        station->setStationName(QStringLiteral("Renamed %1").arg(++round));
        m.services.system->setsaveDirty(true);
        window.refreshIfChanged();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.presenter().rows().size());
    }
}
BENCHMARK(BM_ConfigSystemReportRefreshed)->Unit(benchmark::kMillisecond);

// The printed Site report of a site of 100 controllers of 48 stations, to a PDF file.
void BM_ConfigSiteReportPdf(benchmark::State& state)
{
    auto& m = Maximal::get();
    QTemporaryDir dir;
    const auto site = *m.services.system->Sites()->begin();
    const zamo::ConfigPrintSource source{*m.services.system, *m.services.texts, QStringLiteral("3/3/2026"), 150.0};
    for (auto _ : state) {
        zamo::printOnTarget(zamo::PrintTarget::pdfFile(dir.filePath(QStringLiteral("site.pdf"))),
                            [&](zamo::PrinterSurface& out) {
                                zamo::PrintConfigReport(out, source, QStringLiteral("Site"), site->sitEID());
                            });
    }
}
BENCHMARK(BM_ConfigSiteReportPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return zambench::runBenchmarks<QApplication>(argc, argv);
}
