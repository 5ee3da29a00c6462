// The Home screen on a maximal network (100 sites of 100 controllers, each with 48 stations): the
// tree, the list of the system's sites and the list of one site's controllers, as plain contents and
// as the screen builds them into its controls, and the redrawing of a site's list while it scrolls.
#include "NetworkFixture.h"
#include "support/BenchMain.h"
#include "support/NoBoxes.h"
#include "support/Sizes.h"

#include "core/AppServices.h"
#include "core/ResourceTexts.h"
#include "home/HomeContent.h"
#include "home/HomeScreen.h"
#include "mainwindow/frmMain.h"
#include "reports/PrintMgr.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/cSystem.h"

#include <QApplication>
#include <QScrollBar>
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
        auto screen = std::make_unique<zamo::HomeScreen>(window->context(), services);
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

} // namespace

int main(int argc, char** argv)
{
    return zambench::runBenchmarks<QApplication>(argc, argv);
}
