// The reports on a maximal network (100 sites of 100 controllers, each with 48 stations): the rows of
// the on-screen System report (about 500,000) built alone, as the window keeps them and every one
// made; built and shown in the configuration report window's list, on opening and after a change of
// the model; and the printed Site report of one site of 100 controllers (about 5,000 rows) written
// to a PDF file.
#include "NetworkFixture.h"
#include "support/BenchMain.h"
#include "support/NoBoxes.h"
#include "support/Sizes.h"

#include "core/AppServices.h"
#include "core/ResourceTexts.h"
#include "reports/ConfigReportPrint.h"
#include "reports/ConfigReportRows.h"
#include "reports/PrintTarget.h"
#include "reports/frmConfigReport.h"

#include "zamcore/Controllers.h"
#include "zamcore/cController.h"
#include "zamcore/cStation.h"
#include "zamcore/cSystem.h"

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const zamfixture::NetworkSize kMaximal = zambench::maximalNetwork();

struct Maximal {
    zamo::AppServices services;

    Maximal()
    {
        services.texts = zamo::createTextProvider(0);
        services.boxes = std::make_shared<zambench::NoBoxes>();
        services.system = std::make_shared<zam::cSystem>();
        zamfixture::buildNetwork(*services.system, kMaximal);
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
        zamo::frmConfigReport window(m.services);
        window.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.presenter().rows().size());
    }
}
BENCHMARK(BM_ConfigSystemReportShown)->Unit(benchmark::kMillisecond);

// The window open on the System report while a station is renamed in the main window: the report
// built again and painted.
void BM_ConfigSystemReportRefreshed(benchmark::State& state)
{
    auto& m = Maximal::get();
    zamo::frmConfigReport window(m.services);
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
