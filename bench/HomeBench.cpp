// The Home screen on a maximal network (100 sites of 100 controllers, each with 48 stations): the
// tree, the list of the system's sites and the list of one site's controllers, as plain contents and
// as the screen builds them into its controls, the redrawing of a site's list while it scrolls,
// Print from Home through the program's runner of long work, and Print Preview from Home.
#include "NetworkFixture.h"
#include "support/BenchMain.h"
#include "support/EventLoopWatch.h"
#include "support/NoBoxes.h"
#include "support/PreviewSeen.h"
#include "support/ProgressSeen.h"
#include "support/Sizes.h"

#include "core/AppServices.h"
#include "core/ResourceTexts.h"
#include "home/HomeContent.h"
#include "home/HomePrintJob.h"
#include "home/HomeScreen.h"
#include "home/HomeWiring.h"
#include "mainwindow/frmMain.h"
#include "program/ProgramMemory.h"
#include "reports/PrintMgr.h"
#include "reports/PrinterSurface.h"
#include "ui/LongWorkWindow.h"
#include "ui/Modal.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/cSystem.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

namespace {

const zamfixture::NetworkSize kMaximal = zambench::maximalNetwork();
// A site in the middle of the network.
const QString kSiteKey = QStringLiteral("TL%1").arg(zambench::scaled(50, 2));

// One network and one main window with the Home screen for all the benchmarks.
struct Maximal {
    zamo::AppServices services;
    std::unique_ptr<zamo::frmMain> window;
    zamo::HomeScreen* home = nullptr;

    Maximal()
    {
        services.texts = zamo::createTextProvider(0);
        services.boxes = std::make_shared<zambench::NoBoxes>();
        services.system = std::make_shared<zam::cSystem>();
        services.verifyMgr = std::make_shared<zam::CVerifyMgr>();
        services.printing = std::make_shared<zamo::PrintServices>();
        zamfixture::buildNetwork(*services.system, kMaximal);
        window = std::make_unique<zamo::frmMain>(services);
        window->setDatabaseOpener(std::make_unique<zamo::NetworkAlreadyOpen>());
        auto screen = std::make_unique<zamo::HomeScreen>(window->context(), zamo::homeScreenPortsOf(services));
        home = screen.get();
        window->setScreen(std::move(screen));
        window->load();
        window->screens().InitializeSB();
        window->resize(1024, 720);
        window->show();
        QApplication::processEvents();
    }
    // Made once and never taken down: its window cannot outlive the application object, which
    // the program's end destroys before any static.
    static Maximal& get()
    {
        static Maximal* m = new Maximal;
        return *m;
    }
    zamo::home::HomeCellSource source() const { return {*services.system, services.verifyMgr.get(), *services.texts}; }
};

void BM_HomeTreeContents(benchmark::State& state)
{
    auto& m = Maximal::get();
    for (auto _ : state) {
        QString selected = QStringLiteral("TS1");
        benchmark::DoNotOptimize(zamo::home::buildHomeTree(*m.services.system, selected));
    }
}
BENCHMARK(BM_HomeTreeContents)->Unit(benchmark::kMillisecond);

void BM_HomeSitesListContents(benchmark::State& state)
{
    auto& m = Maximal::get();
    for (auto _ : state) benchmark::DoNotOptimize(zamo::home::buildHomeList(m.source(), QStringLiteral("TS1")));
}
BENCHMARK(BM_HomeSitesListContents)->Unit(benchmark::kMillisecond);

void BM_HomeSiteControllersContents(benchmark::State& state)
{
    auto& m = Maximal::get();
    for (auto _ : state) benchmark::DoNotOptimize(zamo::home::buildHomeList(m.source(), kSiteKey));
}
BENCHMARK(BM_HomeSiteControllersContents)->Unit(benchmark::kMillisecond);

// What a display of the Home screen does: the tree and the list rebuilt into their controls.
void BM_HomeScreenRefreshSystem(benchmark::State& state)
{
    auto& m = Maximal::get();
    m.home->mgr().HomeTreeNodeClick(QStringLiteral("TS1"));
    for (auto _ : state) {
        m.home->mgr().RefreshTreeData();
        m.home->mgr().RefreshListData();
    }
    state.counters["rows"] = m.home->list()->topLevelItemCount();
}
BENCHMARK(BM_HomeScreenRefreshSystem)->Unit(benchmark::kMillisecond);

void BM_HomeScreenSiteClick(benchmark::State& state)
{
    auto& m = Maximal::get();
    for (auto _ : state) m.home->mgr().HomeTreeNodeClick(kSiteKey);
    state.counters["rows"] = m.home->list()->topLevelItemCount();
}
BENCHMARK(BM_HomeScreenSiteClick)->Unit(benchmark::kMillisecond);

// A site's list scrolled one page at a time, each position drawn.
void BM_HomeSiteListScroll(benchmark::State& state)
{
    auto& m = Maximal::get();
    m.home->mgr().HomeTreeNodeClick(kSiteKey);
    QScrollBar* bar = m.home->list()->verticalScrollBar();
    int value = 0;
    for (auto _ : state) {
        value = value >= bar->maximum() ? 0 : value + bar->pageStep();
        bar->setValue(value);
        benchmark::DoNotOptimize(m.home->list()->viewport()->grab());
    }
}
BENCHMARK(BM_HomeSiteListScroll)->Unit(benchmark::kMillisecond);

// Print from Home (the system tree and the system information of the whole network) to a PDF file as
// the Print command runs it (/1): long work on a worker thread under the progress window
// (offscreen), which counts the pages as they are counted and then laid out; /0 the same printout
// run on this thread, as the status window ran it before. This thread's event loop watched from the
// command to its return (longest_wait_ms, waits_over_200ms) and what the window showed
// (progress_frames, progress_percent).
void BM_PrintHomeWindow(benchmark::State& state)
{
    auto& m = Maximal::get();
    auto runner = std::make_shared<zamo::ui::WindowLongWork>(*m.services.texts,
                                                             std::make_shared<zamo::ui::ServicesModal>(m.services));
    m.services.longWork = runner;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("home.pdf"));
    int pages = 0;
    const zamo::PrintJob home = zamo::home::homePrintJob(*m.services.system, *m.services.texts, m.services.clock, [] {
        return zamo::home::HomePrintChoice{true, true};
    });
    const zamo::PrintJob job = [&](zamo::PrinterSurface& surface) {
        home(surface);
        pages = surface.Page();
    };
    zambench::EventLoopWatch watch;
    zambench::WaitCounters waits;
    zambench::ProgressSeen progress(*runner);
    for (auto _ : state) {
        pages = 0;
        waits.watched(watch, [&] {
            if (state.range(0) == 0)
                zamo::PrintMgr::runOnTarget(zamo::PrintTarget::pdfFile(pdf), job);
            else
                zamo::PrintMgr::runPrintoutAsLongWork(m.services, m.services.texts->text(336),
                                                      zamo::PrintTarget::pdfFile(pdf), job);
        });
        if (pages == 0) {
            state.SkipWithError("the printout failed");
            break;
        }
    }
    state.counters["pages"] = pages;
    state.counters["pdf_MiB"] = double(QFileInfo(pdf).size()) / double(1 << 20);
    waits.report(state);
    progress.report(state);
}
BENCHMARK(BM_PrintHomeWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Print Preview from Home as the command runs it (/1): the printout laid out as long work on a worker
// thread under the progress window (offscreen), its pages recorded, and the program's preview window
// then showing the pages in view; /0 the same pages shown in Qt's preview dialog, which plays every
// page into a picture on this thread before it shows, as the command did before. Measured from the
// command to the window shown and gone through to its last page, with this thread's event loop
// watched; to_last_ms is going to the last page alone, scroll_step_ms the longest step of the scroll
// bar dragged from the first page to the last in PreviewSeen::kScrollSteps steps.
void BM_PreviewHome(benchmark::State& state)
{
    auto& m = Maximal::get();
    auto runner = std::make_shared<zamo::ui::WindowLongWork>(*m.services.texts,
                                                             std::make_shared<zamo::ui::ServicesModal>(m.services));
    m.services.longWork = runner;
    int pages = 0;
    const zamo::PrintJob home = zamo::home::homePrintJob(*m.services.system, *m.services.texts, m.services.clock, [] {
        return zamo::home::HomePrintChoice{true, true};
    });
    const zamo::PrintJob job = [&](zamo::PrinterSurface& surface) {
        home(surface);
        pages = surface.Page();
    };
    zambench::PreviewSeen seen;
    m.services.execDialog = [&](QDialog& dialog) { return seen.see(dialog); };
    const QString title = m.services.texts->text(336);
    zambench::EventLoopWatch watch;
    zambench::WaitCounters waits;
    for (auto _ : state) {
        pages = 0;
        seen = {};
        waits.watched(watch, [&] {
            if (state.range(0) == 0)
                zambench::previewInQtDialog(m.services, title, job);
            else
                zamo::PrintMgr::previewAsLongWork(m.services, title, job);
        });
    }
    m.services.execDialog = nullptr;
    if (pages == 0 || seen.pages != pages) state.SkipWithError("the preview did not show every page");
    state.counters["pages"] = pages;
    state.counters["to_last_ms"] = seen.toLastMs;
    state.counters["scroll_step_ms"] = seen.scrollStepMs;
    waits.report(state);
}
BENCHMARK(BM_PreviewHome)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    zamo::setAllocatorThresholds(); // as the program starts
    return zambench::runBenchmarks<QApplication>(argc, argv);
}
