// Start-up to the shown main window: on the template's empty network, and on a maximal network
// (100 sites of 100 controllers, each with 48 stations and 4 programs) beside the library's own
// opening of that file, so that what start-up adds to the open can be read off.
#include "NetworkFixture.h"
#include "support/BenchMain.h"
#include "support/FreshProcess.h"
#include "support/ProgramStart.h"
#include "support/Sizes.h"

#include "core/AppServices.h"
#include "core/DatabaseFile.h"
#include "core/PasswordMgr.h"
#include "core/SecurityStore.h"
#include "core/SettingsMgr.h"
#include "program/ProgramWiring.h"
#include "shell/MainModule.h"

#include "zamcore/DbSchema.h"
#include "zamcore/cSystem.h"
#include "zamplatform/ProgramFolder.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

using zambench::prepareSettings;
using zambench::startProgram;

const zamfixture::NetworkSize kMaximal = zambench::maximalNetwork();

// One start, timed up to the shown main window or, with toFirstPaint, up to its first paint.
bool startOnce(benchmark::State& state, bool toFirstPaint = false)
{
    zamo::AppServices services;
    zamo::MainModule module(services);
    const QString stopped = startProgram(services, module, toFirstPaint);
    if (!stopped.isEmpty()) {
        state.SkipWithError(stopped.toStdString().c_str());
        return false;
    }
    benchmark::DoNotOptimize(module.mainWindow());
    state.PauseTiming();
    return true;
}

void useDatabase(const std::function<void(const QString&)>& make)
{
    QDir().mkpath(zam::ProgramFolder::file(QStringLiteral("Data")));
    const QString db = zamo::DatabaseUpkeep::databasePath();
    QFile::remove(db);
    make(db);
}

void BM_StartupSample(benchmark::State& state)
{
    prepareSettings();
    useDatabase([](const QString& db) { zam::db::Schema::createTemplate(db); });
    for (auto _ : state) {
        if (!startOnce(state)) break;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupSample)->Unit(benchmark::kMillisecond);

void makeMaximal(const QString& db)
{
    static bool made = false;
    static const QString kept = QDir::temp().filePath(QStringLiteral("zamo-bench-maximal.mdb"));
    if (!made) {
        QFile::remove(kept);
        zam::cSystem sys;
        zamfixture::buildNetwork(sys, kMaximal);
        zam::db::Schema::createTemplate(kept);
        sys.SaveDB(kept);
        made = true;
    }
    QFile::copy(kept, db);
}

void BM_OpenMaximalLibraryOnly(benchmark::State& state)
{
    useDatabase(makeMaximal);
    for (auto _ : state) {
        zam::cSystem sys;
        sys.OpenDB(zamo::DatabaseUpkeep::databasePath());
        benchmark::DoNotOptimize(sys.Controllers()->count());
    }
}
BENCHMARK(BM_OpenMaximalLibraryOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StartupMaximal(benchmark::State& state)
{
    prepareSettings();
    useDatabase(makeMaximal);
    for (auto _ : state) {
        if (!startOnce(state)) break;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupMaximal)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the user waits for: from the start to the first paint of the main window with Home's content.
void BM_StartupMaximalToFirstPaint(benchmark::State& state)
{
    prepareSettings();
    useDatabase(makeMaximal);
    for (auto _ : state) {
        if (!startOnce(state, true)) break;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupMaximalToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3);

// What a user waits for, in processes of their own as the program starts: the program's start to the
// first paint of Home's content, beside the library's opening of the same file alone. Each child is
// this program started again (nothing of the network is in memory yet); both are timed from their
// start, so starting a process counts in both.
void BM_StartupMaximalFreshProcess(benchmark::State& state)
{
    prepareSettings();
    useDatabase(makeMaximal);
    const QString db = zamo::DatabaseUpkeep::databasePath();
    std::vector<double> opens, paints, beyond, openPeaks, paintPeaks;
    for (auto _ : state) {
        const zambench::ChildStamp open = zambench::stampOfFreshProcess({QStringLiteral("--open-only"), db});
        const zambench::ChildStamp paint = zambench::stampOfFreshProcess({QStringLiteral("--to-first-paint")});
        if (!open.ok || !paint.ok) {
            state.SkipWithError((open.ok ? paint.error : open.error).toStdString().c_str());
            break;
        }
        opens.push_back(open.ms);
        paints.push_back(paint.ms);
        beyond.push_back(paint.ms - open.ms);
        openPeaks.push_back(open.figures.value(0).toDouble());
        paintPeaks.push_back(paint.figures.value(0).toDouble());
        state.SetIterationTime(paint.ms / 1000.0);
    }
    // Medians: on a shared machine one slow child says more about the machine than about start-up.
    const auto median = [](std::vector<double> v) {
        if (v.empty()) return 0.0;
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    };
    state.counters["open_ms"] = median(opens);
    state.counters["paint_ms"] = median(paints);
    state.counters["over_open_ms"] = median(beyond);
    // Peak resident memory of each child: the largest, and the least and median beside it.
    const auto least = [](const std::vector<double>& v) {
        return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
    };
    const auto most = [](const std::vector<double>& v) {
        return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
    };
    state.counters["open_peak_MiB"] = most(openPeaks);
    state.counters["open_peak_min_MiB"] = least(openPeaks);
    state.counters["open_peak_median_MiB"] = median(openPeaks);
    state.counters["paint_peak_MiB"] = most(paintPeaks);
    state.counters["paint_peak_min_MiB"] = least(paintPeaks);
    state.counters["paint_peak_median_MiB"] = median(paintPeaks);
}
BENCHMARK(BM_StartupMaximalFreshProcess)->Unit(benchmark::kMillisecond)->Iterations(7)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    return zambench::startChildOrBenchmarks(argc, argv);
}
