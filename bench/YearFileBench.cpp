// The long moments of a real day on the maximal network (100 sites of 100 controllers, each with 48
// stations and 4 programs) with a year of stored watering, each beside its floor measured in the same
// run, as pairs taken one after the other so that both meet the machine's load alike:
// - BM_ExitBackupYear: the exit's backup (copied and checked under the progress window) beside a
//   plain copy of the file and its check (floor_ms);
// - BM_StartupYear: the program's start to the first paint of Home's content, in a process of its
//   own, beside the library's own opening of the file in another (floor_ms);
// - BM_SaveYear: the program's Save of the network over its file (under the progress window)
//   beside the library's own save of the same network over a copy of the same file (floor_ms).
// Each reports min, median and max of its runs and of its floor, the ratio of the medians, the
// machine's load average (/proc/loadavg) at the start and the end, and where a window is up, the
// longest time its count stood still (longest_still_ms) and the longest wait of the window's event
// loop (longest_wait_ms).
//
// The year file is made by bench_WholeNetworkBench (ZAMO_BENCH_HISTORY=FILE ZAMO_BENCH_HISTORY_DAYS=365
// ZAMO_BENCH_HISTORY_EVERY=10 ZAMO_BENCH_SAVE_NETWORK=1) and given here in ZAMO_BENCH_YEAR_FILE; it is
// copied once into this program's folder (it is written to), never changed where it lies.
//   ZAMO_BENCH_YEAR_FILE=/var/tmp/year.mdb build-release/bench/bench_YearFileBench
#include "NetworkFixture.h"
#include "support/BenchMain.h"
#include "support/EventLoopWatch.h"
#include "support/FreshProcess.h"
#include "support/NoBoxes.h"
#include "support/ProgramStart.h"
#include "support/ProgressSeen.h"
#include "support/Sizes.h"

#include "core/AppServices.h"
#include "core/DatabaseFile.h"
#include "core/ResourceTexts.h"
#include "ui/LongWorkWindow.h"

#include "zamcore/DbFileCheck.h"
#include "zamcore/DbSchema.h"
#include "zamcore/cSystem.h"
#include "zamplatform/ProgramFolder.h"
#include "zamplatform/ZamError.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kPairs = 5;

double loadAverage()
{
    double load = -1;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) load = -1;
        std::fclose(f);
    }
    return load;
}

// min, median and max of a figure's runs, as counters named after it.
void report(benchmark::State& state, const char* name, std::vector<double> v)
{
    if (v.empty()) return;
    std::sort(v.begin(), v.end());
    const double median = v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
    const std::string n(name);
    state.counters[n + "_min"] = v.front();
    state.counters[n + "_median"] = median;
    state.counters[n + "_max"] = v.back();
}

double medianOf(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void reportPairs(benchmark::State& state, const std::vector<double>& runs, const std::vector<double>& floors,
                 double loadBefore)
{
    report(state, "ms", runs);
    report(state, "floor_ms", floors);
    std::vector<double> ratios;
    for (size_t i = 0; i < std::min(runs.size(), floors.size()); ++i) ratios.push_back(runs[i] / floors[i]);
    report(state, "ratio", ratios);
    state.counters["ratio_of_medians"] = medianOf(floors) > 0 ? medianOf(runs) / medianOf(floors) : 0;
    state.counters["load_start"] = loadBefore;
    state.counters["load_end"] = loadAverage();
}

// The copy's pages written out before anything is measured: left to the kernel, the writing of its
// 1.8 GB goes on through the first pairs and weighs on both sides at random.
bool onTheDisk(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && ::fsync(file.handle()) == 0;
}

// The year file copied into the program's folder as its database (once a process), or empty with
// the reason given to the state.
QString placeYearFile(benchmark::State& state)
{
    const QString source = qEnvironmentVariable("ZAMO_BENCH_YEAR_FILE");
    const QString db = zamo::DatabaseUpkeep::databasePath();
    static bool placed = false;
    if (source.isEmpty() && zambench::smallest()) {
        // CI's run of every benchmark at its smallest size: a small network without history stands
        // for the year file, so that the moments still run.
        if (!placed) {
            QDir().mkpath(QFileInfo(db).path());
            QFile::remove(db);
            zam::db::Schema::createTemplate(db);
            zam::cSystem small;
            zamfixture::buildNetwork(small, zambench::maximalNetwork());
            if (!small.SaveDB(db)) {
                state.SkipWithError("the small network could not be saved");
                return {};
            }
            placed = true;
        }
        return db;
    }
    if (source.isEmpty() || !QFileInfo(source).isFile()) {
        state.SkipWithError("ZAMO_BENCH_YEAR_FILE does not name the year file");
        return {};
    }
    if (!placed) {
        QDir().mkpath(QFileInfo(db).path());
        QFile::remove(db);
        if (!QFile::copy(source, db) || !onTheDisk(db)) {
            state.SkipWithError("the year file could not be copied");
            return {};
        }
        placed = true;
    }
    return db;
}

double msSince(const QElapsedTimer& t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// The floor of the exit: a plain copy of the file and the database library's check of the copy.
double copyAndCheck(const QString& db, const QString& scratch)
{
    QFile::remove(scratch);
    QElapsedTimer t;
    t.start();
    if (!QFile::copy(db, scratch)) return -1;
    if (zam::db::wholeDatabaseProblem(scratch)) return -1;
    const double ms = msSince(t);
    QFile::remove(scratch);
    return ms;
}

void BM_ExitBackupYear(benchmark::State& state)
{
    const QString db = placeYearFile(state);
    if (db.isEmpty()) return;
    zamo::AppServices app;
    app.texts = zamo::createTextProvider(0);
    app.boxes = std::make_shared<zambench::NoBoxes>();
    // The exit backs up only a network the run opened (or saved) whole.
    app.system = std::make_shared<zam::cSystem>();
    if (!app.system->OpenDB(db) || app.system->LoadedInPart()) {
        state.SkipWithError("the year file's network did not open whole");
        return;
    }
    auto runner = std::make_shared<zamo::ui::WindowLongWork>(*app.texts);
    app.longWork = runner;
    zambench::EventLoopWatch watch;
    zambench::WaitCounters waits;
    zambench::ProgressSeen progress(*runner);
    const QString scratch = QFileInfo(db).dir().filePath(QStringLiteral("floor-copy.mdb"));
    const double loadBefore = loadAverage();
    std::vector<double> runs, floors;
    for (auto _ : state) {
        for (int pair = 0; pair < kPairs; ++pair) {
            const double floor = copyAndCheck(db, scratch);
            if (floor < 0) {
                state.SkipWithError("the floor's copy failed or was not whole");
                return;
            }
            floors.push_back(floor);
            QFile::remove(zamo::DatabaseUpkeep::backupPath());
            QElapsedTimer t;
            t.start();
            waits.watched(watch, [&] { zamo::DatabaseUpkeep::DatabaseBackup(zamo::databaseFilePortsOf(app)); });
            runs.push_back(msSince(t));
            if (QFileInfo(zamo::DatabaseUpkeep::backupPath()).size() != QFileInfo(db).size()) {
                state.SkipWithError("the backup was not made");
                return;
            }
        }
    }
    reportPairs(state, runs, floors, loadBefore);
    waits.report(state);
    progress.report(state);
    state.counters["file_MB"] = double(QFileInfo(db).size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ExitBackupYear)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_StartupYear(benchmark::State& state)
{
    const QString db = placeYearFile(state);
    if (db.isEmpty()) return;
    zambench::prepareSettings();
    const double loadBefore = loadAverage();
    std::vector<double> runs, floors;
    for (auto _ : state) {
        for (int pair = 0; pair < kPairs; ++pair) {
            const zambench::ChildStamp open = zambench::stampOfFreshProcess({QStringLiteral("--open-only"), db});
            const zambench::ChildStamp paint = zambench::stampOfFreshProcess({QStringLiteral("--to-first-paint")});
            if (!open.ok || !paint.ok) {
                state.SkipWithError((open.ok ? paint.error : open.error).toStdString().c_str());
                return;
            }
            floors.push_back(open.ms);
            runs.push_back(paint.ms);
        }
    }
    reportPairs(state, runs, floors, loadBefore);
}
BENCHMARK(BM_StartupYear)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_SaveYear(benchmark::State& state)
{
    const QString db = placeYearFile(state);
    if (db.isEmpty()) return;
    auto network = std::make_shared<zam::cSystem>();
    try {
        network->OpenDB(db);
    } catch (const zam::ZamError& e) {
        state.SkipWithError(e.what());
        return;
    }
    zamo::AppServices app;
    app.texts = zamo::createTextProvider(0);
    app.boxes = std::make_shared<zambench::NoBoxes>();
    app.system = network;
    auto runner = std::make_shared<zamo::ui::WindowLongWork>(*app.texts);
    app.longWork = runner;
    zambench::EventLoopWatch watch;
    zambench::WaitCounters waits;
    zambench::ProgressSeen progress(*runner);
    // The library's own save goes over a copy of the same file, opened into a network of its own.
    const QString other = QFileInfo(db).dir().filePath(QStringLiteral("floor-save.mdb"));
    QFile::remove(other);
    if (!QFile::copy(db, other)) {
        state.SkipWithError("the year file could not be copied for the floor");
        return;
    }
    zam::cSystem floorNetwork;
    floorNetwork.OpenDB(other);
    const double loadBefore = loadAverage();
    std::vector<double> runs, floors;
    for (auto _ : state) {
        for (int pair = 0; pair < kPairs; ++pair) {
            QElapsedTimer f;
            f.start();
            if (!floorNetwork.SaveDB(other)) {
                state.SkipWithError("the library's save failed");
                return;
            }
            floors.push_back(msSince(f));
            QElapsedTimer t;
            t.start();
            const bool saved = waits.watched(
                watch, [&] { return zamo::DatabaseUpkeep::saveNetwork(zamo::databaseFilePortsOf(app), {}); });
            runs.push_back(msSince(t));
            if (!saved) {
                state.SkipWithError("the program's save was refused");
                return;
            }
        }
    }
    QFile::remove(other);
    reportPairs(state, runs, floors, loadBefore);
    waits.report(state);
    progress.report(state);
}
BENCHMARK(BM_SaveYear)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return zambench::startChildOrBenchmarks(argc, argv);
}
