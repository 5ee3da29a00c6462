// The Analysis screen's plots on the verification benchmark's network with a year of history: the
// last 31 days as detail rows (the prediction's own events, stored as the synchronization stores
// them: about 68 runs a controller a day) and one summary row a controller a day before them, as the
// history keeping leaves them.
//   - a plot of the 365 past days (the work the screen hands to its progress window, counted as it
//     goes) beside one pass of SQLite's C interface over the same period's
//     rows, every column read (the floor);
//   - the same plot with nothing counting its progress (what the count costs);
//   - a plot of 31 days from today beside its 31 prediction-only Verify calls alone.
// The network has one site of 100 controllers by default; ZAMO_ANALYSIS_SITES=N builds N sites (the
// largest network, 100, stores about 24 million rows and takes long to set up). Every result carries
// the machine's load average at its end (/proc/loadavg): compare figures of one run only.
#include "support/BenchMain.h"
#include "support/HistoryStore.h"
#include "support/Spread.h"
#include "support/VerificationSite.h"

#include "analysis/AnalysisData.h"
#include "core/NetworkNotifier.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/DbSchema.h"
#include "zamcore/HistoricalEvent.h"
#include "zamcore/WorkProgress.h"
#include "zamcore/cVerFunctions.h"
#include "zamplatform/Clock.h"

#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>
#include <stdexcept>
#include <string>

using namespace zam;
using namespace zambench;
using namespace zamo::analysis;

namespace {

// Today of the benchmark: a year after the prediction's first day.
const DateTime kToday = kFirstDay.addDays(365);

double loadAverage()
{
    double load = -1.0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) load = -1.0;
        std::fclose(f);
    }
    return load;
}

int siteCount()
{
    const int n = qEnvironmentVariableIntValue("ZAMO_ANALYSIS_SITES");
    return n > 0 ? std::min(n, 100) : 1;
}

struct YearOfHistory {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("DareV.mdb"));
    std::shared_ptr<cSystem> system = makeNetwork(siteCount());
    std::shared_ptr<CVerifyMgr> manager = std::make_shared<CVerifyMgr>();
    cVerFunctions engine;
    EnginePrediction prediction{engine, system, manager};
    zamo::NetworkNotifier notifier;
    qint64 rows = 0;

    YearOfHistory()
    {
        db::Schema::createTemplate(path);
        // 31 days of the prediction, stored as the 31 days before today.
        QString list;
        for (int d = 0; d < 31; ++d)
            engine.Verify(
                system,
                VerifyRequest{.start = kFirstDay.addDays(d), .scope = VerifyScope::PredictionOnly, .manager = manager},
                list);
        const qint64 shift = DateTime::dayDiff(kFirstDay, kToday.addDays(-31));
        rows = storeHistory(path, [&](const AddRow& add) {
            for (const auto& c : *system->Controllers()) {
                for (const auto& p : *c->Programs())
                    for (qint32 i = 1; i <= p->Events_prg()->count(); ++i) {
                        const auto e = p->Events_prg()->Item(i);
                        add({QVariant(c->ControllerID()), QVariant(e->StationID()), QVariant(e->ProgramLocalID()),
                             QVariant(e->StartTime().addDays(shift).value()), QVariant(e->Duration()),
                             QVariant(e->WaterFlowFactor()), QVariant(e->EventDate().addDays(shift).value())});
                    }
                // The older days: one summary row a day.
                for (int d = 32; d <= 365; ++d) {
                    const DateTime day = kToday.addDays(-d);
                    add({QVariant(c->ControllerID()), QVariant(0), QVariant(0), QVariant(day.addMinutes(400).value()),
                         QVariant(40800), QVariant(5000), QVariant(day.value())});
                }
            }
        });
        // The prediction is stored: the plots start without it, as the screen opens without one.
        for (const auto& c : *system->Controllers())
            for (const auto& p : *c->Programs()) p->ClearExistingEvents();
        setClock(std::make_shared<FixedClock>(kToday.addSeconds(9 * 3600)));
    }
    ~YearOfHistory() { setClock(nullptr); }

    AnalysisData data() { return AnalysisData({*system, prediction, *manager, notifier}, {path, zam::clock()}); }
};

YearOfHistory& history()
{
    static YearOfHistory h;
    return h;
}

void finish(benchmark::State& state)
{
    state.counters["history_rows"] = double(history().rows);
    state.counters["controllers"] = double(history().system->Controllers()->count());
    state.counters["loadavg"] = loadAverage();
}

void BM_AnalysisPlotPastYear(benchmark::State& state)
{
    YearOfHistory& h = history();
    PlotRequest r;
    r.first = kToday.addDays(-365);
    r.last = kToday.addDays(-1);
    double total = 0;
    for (auto _ : state) {
        // As the screen hands it to the progress window: counted, and stopping if asked.
        WorkProgress progress;
        total = h.data().BuildArray(r.evalType, r.unitChoice, r.first, r.last, r.filter, &progress).values.total();
    }
    state.counters["total"] = total;
    finish(state);
}

// The same plot with nothing counting its progress or watching for a stop: what the count costs.
void BM_AnalysisPlotPastYearUncounted(benchmark::State& state)
{
    YearOfHistory& h = history();
    PlotRequest r;
    r.first = kToday.addDays(-365);
    r.last = kToday.addDays(-1);
    double total = 0;
    for (auto _ : state)
        total = h.data().BuildArray(r.evalType, r.unitChoice, r.first, r.last, r.filter).values.total();
    state.counters["total"] = total;
    finish(state);
}

// The floor: one pass of SQLite over the period's rows through its C interface, in the order the
// plot reads them, every column read as the number it holds and summed; the connection is this
// thread's alone (no lock per call).
void BM_SqlitePassPastYear(benchmark::State& state)
{
    YearOfHistory& h = history();
    const auto check = [](int rc, sqlite3* db, const char* what) {
        if (rc != SQLITE_OK) throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
    };
    qint64 rows = 0;
    for (auto _ : state) {
        rows = 0;
        double sum = 0;
        sqlite3* db = nullptr;
        check(sqlite3_open_v2(h.path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr),
              db, "open");
        sqlite3_stmt* q = nullptr;
        check(
            sqlite3_prepare_v2(db,
                               "SELECT HistID, LocalID, Duration, EventDate, ProgramLocalID, StartTime, StationID, "
                               "WaterFlow FROM HistoricalEvents WHERE StartTime >= ? AND StartTime < ? ORDER BY HistID",
                               -1, &q, nullptr),
            db, "prepare");
        sqlite3_bind_double(q, 1, kToday.addDays(-365).value());
        sqlite3_bind_double(q, 2, kToday.value());
        while (sqlite3_step(q) == SQLITE_ROW) {
            const qint64 ids = sqlite3_column_int64(q, 0) + sqlite3_column_int64(q, 1) + sqlite3_column_int64(q, 4) +
                               sqlite3_column_int64(q, 6);
            sum += double(ids) + sqlite3_column_double(q, 3) + sqlite3_column_double(q, 5) +
                   double(sqlite3_column_int64(q, 2)) * double(sqlite3_column_int64(q, 7));
            ++rows;
        }
        sqlite3_finalize(q);
        sqlite3_close(db);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["rows_read"] = double(rows);
    finish(state);
}

// The library's read of the period's rows of every controller alone, which the plot includes.
void BM_HistoryRangeReadPastYear(benchmark::State& state)
{
    YearOfHistory& h = history();
    std::vector<qint32> ids;
    for (const auto& c : *h.system->Controllers()) ids.push_back(c->ControllerID());
    qint64 rows = 0;
    for (auto _ : state) rows = HistoryRange::read(h.path, ids, kToday.addDays(-365), kToday).rowCount();
    state.counters["rows_read"] = double(rows);
    finish(state);
}

void BM_AnalysisPlotNext31Days(benchmark::State& state)
{
    YearOfHistory& h = history();
    PlotRequest r;
    r.first = kToday;
    r.last = kToday.addDays(30);
    for (auto _ : state) {
        WorkProgress progress;
        benchmark::DoNotOptimize(
            h.data().BuildArray(r.evalType, r.unitChoice, r.first, r.last, r.filter, &progress).values.total());
    }
    state.counters["predicted_events"] = double(h.system->Controllers()->TotalEventCount());
    finish(state);
}

// The plot's 31 prediction-only Verify calls alone.
void BM_Verify31Days(benchmark::State& state)
{
    YearOfHistory& h = history();
    for (auto _ : state) {
        AnalysisData data = h.data();
        benchmark::DoNotOptimize(data.PredictAnalysisEvents({}, kToday, kToday.addDays(30)));
    }
    finish(state);
}

} // namespace

// The past year beside its floor: min, median and max of five runs each.
BENCHMARK(BM_SqlitePassPastYear)->Unit(benchmark::kMillisecond)->Iterations(3)->Apply(zambench::spread);
BENCHMARK(BM_HistoryRangeReadPastYear)->Unit(benchmark::kMillisecond)->Iterations(3)->Apply(zambench::spread);
BENCHMARK(BM_AnalysisPlotPastYear)->Unit(benchmark::kMillisecond)->Iterations(3)->Apply(zambench::spread);
BENCHMARK(BM_AnalysisPlotPastYearUncounted)->Unit(benchmark::kMillisecond)->Iterations(3)->Apply(zambench::spread);
BENCHMARK(BM_Verify31Days)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AnalysisPlotNext31Days)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    return zambench::runBenchmarks(argc, argv);
}
