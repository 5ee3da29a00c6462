// Saving and opening a maximal network: 100 sites of 100 controllers, each with 48 stations and 4
// programs of 8 start times (1.92 million run-time rows, 2.8 million rows in all). Beside them, the
// floors the save is measured against: the very rows the save writes, into the same 13 tables,
// through the database library alone (BM_FloorSaveSameRows); and 1.92 million rows put into one
// table by one prepared insert in one transaction, through the database library directly, through
// the library's statement layer on those same entry points, and through Qt's QSqlQuery alone. Every
// file has the settings of the library's own connections. The opening is measured against the
// database library alone reading every row of those tables (BM_FloorReadSameRows).
// BM_SaveMaximalWindow is the program's Save of the same network over the file that holds it, as
// the command runs it (on a worker thread under the progress window, offscreen), with how long this
// thread's event loop went without turning from the command to its return: the longest wait
// (longest_wait_ms) and the waits over 200 ms (waits_over_200ms), and what the progress window
// showed (progress_frames, progress_percent).
//
// With ZAMO_BENCH_SMALLEST=1 (as every benchmark program takes it) the network is 2 sites of 2
// controllers and every benchmark runs in seconds. A benchmark that cannot measure (a save refused, a
// file that does not open) ends in an error, and the program then exits with a failure.
#include "NetworkFixture.h"
#include "support/BenchMain.h"
#include "support/EventLoopWatch.h"
#include "support/NoBoxes.h"
#include "support/ProgressSeen.h"

#include "core/AppServices.h"
#include "core/DatabaseFile.h"
#include "core/ResourceTexts.h"
#include "ui/LongWorkWindow.h"

#include "DbConnection.h"
#include "DbSqliteApi.h"
#include "zamcore/CVerifyMgr.h"
#include "zamcore/DbFileCheck.h"
#include "zamcore/DbSchema.h"
#include "zamcore/WorkProgress.h"
#include "zamcore/cVerFunctions.h"
#include "zamplatform/Clock.h"
#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace zam;

namespace {

// The network measured: the maximal one, or 2 sites of 2 controllers at the smallest size.
zamfixture::NetworkSize maximalSize()
{
    return qEnvironmentVariableIntValue("ZAMO_BENCH_SMALLEST") == 1 ? zamfixture::NetworkSize{2, 2, 48, 4, 8, 2, 1}
                                                                    : zamfixture::NetworkSize{100, 100, 48, 4, 8, 2, 1};
}

// As many rows as the network's run times.
qint64 floorRows()
{
    const zamfixture::NetworkSize size = maximalSize();
    return qint64(size.sites) * size.controllersPerSite * size.stations * size.programs;
}

QTemporaryDir& workDir()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/zamo-bench-XXXXXX"));
    return dir;
}

cSystem& maximalNetwork()
{
    static cSystem* sys = [] {
        auto* s = new cSystem;
        zamfixture::buildNetwork(*s, maximalSize());
        return s;
    }();
    return *sys;
}

qint64 storedRows(const cSystem& sys)
{
    qint64 n = 1 + sys.Sites()->count() + sys.OffDates()->count() + sys.Notes()->count() + sys.Controllers()->count();
    for (const auto& c : *sys.Controllers()) {
        n += c->Stations()->count() + c->Alarms()->count() + c->NonWaterBlocks()->count();
        for (const auto& p : *c->Programs()) n += 1 + p->RunTimes()->count() + p->StartTimes()->count();
    }
    return n;
}

const char* const kFloorInsert =
    "INSERT INTO RunTimes (RunTimeID, LocalID, ProgramID, RunTime, ModifiedFlag) VALUES (?, ?, ?, ?, ?)";

void createFloorTable(db::Connection& cn)
{
    cn.exec(QStringLiteral("CREATE TABLE RunTimes (RunTimeID INTEGER PRIMARY KEY, LocalID INTEGER, ProgramID INTEGER, "
                           "RunTime INTEGER, ModifiedFlag INTEGER)"));
}

// The floor: the database library itself, one prepared insert, one transaction, on a connection
// with the library's settings.
void BM_FloorInsertSqlite(benchmark::State& state)
{
    const qint64 rows = floorRows();
    const QString path = workDir().filePath(QStringLiteral("floor-c.db"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(path);
        db::Connection cn(path, QStringLiteral("bench"), db::Connection::Mode::CreateNew);
        createFloorTable(cn);
        const db::sqlite::Api* api = db::sqlite::api(cn.database());
        if (!api) {
            state.SkipWithError("the database library's entry points cannot be reached");
            break;
        }
        db::sqlite::sqlite3* h = db::sqlite::handle(cn.database());
        state.ResumeTiming();

        db::Transaction tx(cn);
        db::sqlite::sqlite3_stmt* st = nullptr;
        api->prepare_v2(h, kFloorInsert, -1, &st, nullptr);
        for (qint64 i = 1; i <= rows; ++i) {
            api->bind_int(st, 1, static_cast<int>(i));
            api->bind_int(st, 2, static_cast<int>(i % 48 + 1));
            api->bind_int(st, 3, static_cast<int>(i / 48 + 1));
            api->bind_int(st, 4, static_cast<int>(i % 120));
            api->bind_int(st, 5, -1);
            if (api->step(st) != db::sqlite::DONE) {
                state.SkipWithError("insert failed");
                break;
            }
            api->reset(st);
        }
        api->finalize(st);
        tx.commit();
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// The same rows through the library's statement layer: on the database library's entry points
// (range 1) and on Qt's QSqlQuery alone (range 0).
void BM_FloorInsertStatement(benchmark::State& state)
{
    const qint64 rows = floorRows();
    db::sqlite::setNativeEnabled(state.range(0) == 1);
    const QString path = workDir().filePath(QStringLiteral("floor-qt.db"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(path);
        {
            db::Connection cn(path, QStringLiteral("bench"), db::Connection::Mode::CreateNew);
            createFloorTable(cn);
            state.ResumeTiming();
            db::Transaction tx(cn);
            db::Statement ins(cn, QString::fromLatin1(kFloorInsert));
            for (qint64 i = 1; i <= rows; ++i) {
                ins.bind(0, static_cast<qint32>(i))
                    .bind(1, static_cast<qint32>(i % 48 + 1))
                    .bind(2, static_cast<qint32>(i / 48 + 1))
                    .bind(3, static_cast<qint32>(i % 120))
                    .bind(4, -1)
                    .exec();
            }
            tx.commit();
        }
    }
    state.counters["rows"] = static_cast<double>(rows);
    db::sqlite::setNativeEnabled(true);
}

// Writes the maximal network into a new file at path (one there is removed first), leaving the
// network tied to the file it was last saved to: for the files the benchmarks read or copy.
void writeMaximalCopy(const QString& path)
{
    QFile::remove(path);
    maximalNetwork().SaveCopyDB(path);
}

// Saving the maximal network: into the template (the first save of a new file, first range 0) and
// over a file that already holds it (every later save, first range 1); on the database library's
// entry points (second range 1) or on Qt's layer alone (0); telling its progress (third range 1, as
// the program's Save does) or not (0). A first save goes into a new file at a
// path of its own each time: a file made anew at the path the network was saved to is another file
// than the one it saved, which its save refuses to write over.
void BM_SaveMaximal(benchmark::State& state)
{
    cSystem& sys = maximalNetwork();
    const bool over = state.range(0) == 1;
    db::sqlite::setNativeEnabled(state.range(1) == 1);
    WorkProgress progress;
    WorkProgress* told = state.range(2) == 1 ? &progress : nullptr;
    QString path = workDir().filePath(QStringLiteral("save-over-%1-%2.mdb").arg(state.range(1)).arg(state.range(2)));
    try {
        if (over) {
            QFile::remove(path);
            db::Schema::createTemplate(path);
            sys.SaveDB(path);
        }
        int made = 0;
        for (auto _ : state) {
            if (!over) {
                state.PauseTiming();
                // The file saved last goes only once the next one is made: made after, the new file
                // could take its inode, and pass for the same file with a save count of its own.
                const QString saved = path;
                path = workDir().filePath(QStringLiteral("save-new-%1.mdb").arg(++made));
                db::Schema::createTemplate(path);
                QFile::remove(saved);
                state.ResumeTiming();
            }
            sys.SaveDB(path, told);
        }
    } catch (const ZamError& e) {
        state.SkipWithError(e.what());
    }
    state.counters["rows"] = static_cast<double>(storedRows(sys));
    state.counters["file_MB"] = static_cast<double>(QFile(path).size()) / (1024.0 * 1024.0);
    db::sqlite::setNativeEnabled(true);
}

// The program's Save of the maximal network over the program's database file, which holds it already
// (every save after the first), through the program's runner of long work.
void BM_SaveMaximalWindow(benchmark::State& state)
{
    cSystem& sys = maximalNetwork();
    zamo::AppServices app;
    app.texts = zamo::createTextProvider(0);
    app.boxes = std::make_shared<zambench::NoBoxes>();
    app.system = std::shared_ptr<cSystem>(&sys, [](cSystem*) {}); // the process keeps the network
    auto runner = std::make_shared<zamo::ui::WindowLongWork>(*app.texts);
    app.longWork = runner;
    const QString path = zamo::DatabaseUpkeep::databasePath();
    zambench::EventLoopWatch watch;
    zambench::WaitCounters waits;
    zambench::ProgressSeen progress(*runner);
    try {
        // The file is made once a process: made anew at the same path for a later repetition, it
        // would be another file than the one the network was saved into, which the save refuses.
        static const bool made = [&] {
            QDir().mkpath(QFileInfo(path).path());
            QFile::remove(path);
            db::Schema::createTemplate(path);
            sys.SaveDB(path);
            return true;
        }();
        (void)made;
        for (auto _ : state) {
            const bool saved = waits.watched(
                watch, [&] { return zamo::DatabaseUpkeep::saveNetwork(zamo::databaseFilePortsOf(app), {}); });
            if (!saved) {
                state.SkipWithError("the save was refused");
                break;
            }
        }
    } catch (const ZamError& e) {
        state.SkipWithError(e.what());
    }
    state.counters["rows"] = static_cast<double>(storedRows(sys));
    state.counters["file_MB"] = static_cast<double>(QFile(path).size()) / (1024.0 * 1024.0);
    waits.report(state);
    progress.report(state);
}

// ---------------------------------------------------------------------------------------------
// The same-rows floor of the save: what the database library alone costs to write exactly what a
// save of the maximal network writes. The rows are taken from a file the save itself wrote (so no
// table, column or row is left out, and every value has the type the save gave it), held in memory
// outside the measurement, and written in the timed part as a program using the database library
// directly would: one connection with the library's settings, one transaction, the save's DELETE
// of each of its 13 tables, then per table one prepared INSERT of every column, stepped once per
// row with the values bound (texts in UTF-8, as stored). The rows go table by table in ID order;
// the save writes the same rows controller by controller.

struct FloorValue {
    int type = SQLITE_NULL;
    union {
        sqlite3_int64 i;
        double d;
        struct {
            quint32 offset, size;
        } text;
    };
    FloorValue() : i(0) {}
};

struct FloorTable {
    std::string deleteSql;
    std::string insertSql;
    int columns = 0;
    std::vector<FloorValue> values; // row after row
    std::string texts;              // the text values, one after another
    qint64 rows() const { return columns ? static_cast<qint64>(values.size()) / columns : 0; }
};

// The tables as the save empties them, in its order. SystemValues keeps the schema version.
struct FloorTableSpec {
    const char* name;
    const char* where;
};
const FloorTableSpec kSavedTables[] = {
    {"Systems", ""},         {"SystemValues", " WHERE ItemKey <> 'DBVERSION'"},
    {"NonWaterWindows", ""}, {"RunTimes", ""},
    {"StartTimes", ""},      {"Events", ""},
    {"Programs", ""},        {"Alarms", ""},
    {"Stations", ""},        {"Controllers", ""},
    {"Locations", ""},       {"OffDates", ""},
    {"Notes", ""},
};
// The order they are written in (the save's order of first write).
const char* const kWriteOrder[] = {"Systems",  "SystemValues", "NonWaterWindows", "Controllers", "Programs",
                                   "RunTimes", "StartTimes",   "Alarms",          "Stations",    "Locations",
                                   "OffDates", "Notes",        "Events"};

struct SameRows {
    std::vector<std::pair<std::string, FloorTable>> tables; // in kSavedTables' order
    qint64 rows = 0;
    QString error;

    FloorTable* find(const char* name)
    {
        for (auto& [n, t] : tables)
            if (n == name) return &t;
        return nullptr;
    }
};

void floorCheck(int rc, sqlite3* db, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
}

// Every row of the save's tables in a file the save wrote, with each value's stored type.
SameRows readSameRows(const QString& path)
{
    SameRows r;
    sqlite3* db = nullptr;
    try {
        floorCheck(sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr), db, "open");
        for (const FloorTableSpec& spec : kSavedTables) {
            FloorTable t;
            t.deleteSql = std::string("DELETE FROM ") + spec.name + spec.where;
            sqlite3_stmt* q = nullptr;
            const std::string select = std::string("SELECT * FROM ") + spec.name + spec.where + " ORDER BY rowid";
            floorCheck(sqlite3_prepare_v2(db, select.c_str(), -1, &q, nullptr), db, select.c_str());
            t.columns = sqlite3_column_count(q);
            std::string columns, params;
            for (int c = 0; c < t.columns; ++c) {
                columns += (c ? ", " : "") + std::string(sqlite3_column_name(q, c));
                params += c ? ", ?" : "?";
            }
            t.insertSql = std::string("INSERT INTO ") + spec.name + " (" + columns + ") VALUES (" + params + ")";
            int rc;
            while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
                for (int c = 0; c < t.columns; ++c) {
                    FloorValue v;
                    v.type = sqlite3_column_type(q, c);
                    switch (v.type) {
                    case SQLITE_INTEGER: v.i = sqlite3_column_int64(q, c); break;
                    case SQLITE_FLOAT: v.d = sqlite3_column_double(q, c); break;
                    case SQLITE_TEXT: {
                        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(q, c));
                        v.text.offset = static_cast<quint32>(t.texts.size());
                        v.text.size = static_cast<quint32>(sqlite3_column_bytes(q, c));
                        t.texts.append(text, v.text.size);
                        break;
                    }
                    case SQLITE_NULL: break;
                    default: throw std::runtime_error(std::string("a value the save does not write in ") + spec.name);
                    }
                    t.values.push_back(v);
                }
            }
            sqlite3_finalize(q);
            floorCheck(rc, db, select.c_str());
            r.rows += t.rows();
            r.tables.emplace_back(spec.name, std::move(t));
        }
    } catch (const std::exception& e) {
        r.error = QString::fromUtf8(e.what());
    }
    sqlite3_close(db);
    return r;
}

// The timed part: the whole write, from opening the file to closing it.
[[gnu::noinline]] void writeSameRows(const QString& path, SameRows& rows)
{
    sqlite3* db = nullptr;
    try {
        floorCheck(
            sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr), db,
            "open");
        sqlite3_busy_timeout(db, 5000);
        for (const char* setting : db::kConnectionSettings)
            floorCheck(sqlite3_exec(db, setting, nullptr, nullptr, nullptr), db, setting);
        floorCheck(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db, "BEGIN");
        for (auto& [name, t] : rows.tables)
            floorCheck(sqlite3_exec(db, t.deleteSql.c_str(), nullptr, nullptr, nullptr), db, t.deleteSql.c_str());
        for (const char* name : kWriteOrder) {
            FloorTable& t = *rows.find(name);
            if (t.values.empty()) continue;
            sqlite3_stmt* ins = nullptr;
            floorCheck(sqlite3_prepare_v2(db, t.insertSql.c_str(), -1, &ins, nullptr), db, t.insertSql.c_str());
            const FloorValue* v = t.values.data();
            for (qint64 row = 0, n = t.rows(); row < n; ++row) {
                for (int c = 1; c <= t.columns; ++c, ++v) {
                    switch (v->type) {
                    case SQLITE_INTEGER: sqlite3_bind_int64(ins, c, v->i); break;
                    case SQLITE_FLOAT: sqlite3_bind_double(ins, c, v->d); break;
                    case SQLITE_TEXT:
                        sqlite3_bind_text(ins, c, t.texts.data() + v->text.offset, static_cast<int>(v->text.size),
                                          SQLITE_STATIC);
                        break;
                    default: sqlite3_bind_null(ins, c); break;
                    }
                }
                const int rc = sqlite3_step(ins);
                if (rc != SQLITE_DONE) {
                    sqlite3_finalize(ins);
                    floorCheck(rc, db, t.insertSql.c_str());
                }
                sqlite3_reset(ins);
            }
            sqlite3_finalize(ins);
        }
        floorCheck(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "COMMIT");
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    floorCheck(sqlite3_close(db), nullptr, "close");
}

// Ranges as BM_SaveMaximal's first: 0 into the template, 1 over a file that holds the network.
void BM_FloorSaveSameRows(benchmark::State& state)
{
    const bool over = state.range(0) == 1;
    const QString source = workDir().filePath(QStringLiteral("same-rows-source.mdb"));
    const QString path = workDir().filePath(QStringLiteral("same-rows.mdb"));
    try {
        writeMaximalCopy(source);
    } catch (const ZamError& e) {
        state.SkipWithError(e.what());
        return;
    }
    SameRows rows = readSameRows(source);
    if (!rows.error.isEmpty()) {
        state.SkipWithError(rows.error.toStdString().c_str());
        return;
    }
    if (over) {
        QFile::remove(path);
        QFile::copy(source, path);
    }
    for (auto _ : state) {
        if (!over) {
            state.PauseTiming();
            QFile::remove(path);
            db::Schema::createTemplate(path);
            state.ResumeTiming();
        }
        try {
            writeSameRows(path, rows);
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
    state.counters["rows"] = static_cast<double>(rows.rows);
    state.counters["tables"] = static_cast<double>(rows.tables.size());
    state.counters["file_MB"] = static_cast<double>(QFile(path).size()) / (1024.0 * 1024.0);
}

// The file the opening benchmarks read: the maximal network, saved once per run. Empty, with the
// benchmark ended in an error, when it cannot be written.
QString maximalFile(benchmark::State& state)
{
    const QString path = workDir().filePath(QStringLiteral("open.mdb"));
    try {
        if (!QFile::exists(path)) writeMaximalCopy(path);
    } catch (const ZamError& e) {
        state.SkipWithError(e.what());
        return {};
    }
    return path;
}

// The read floor of the opening: the database library alone reading every row of every table the
// opening reads (the save's tables and the history's none), each value with its type and then its
// value as that type, the texts as their bytes, with the connection settings of the library.
void BM_FloorReadSameRows(benchmark::State& state)
{
    const QString path = maximalFile(state);
    if (path.isEmpty()) return;
    qint64 rows = 0, sum = 0;
    for (auto _ : state) {
        rows = 0;
        sqlite3* db = nullptr;
        try {
            floorCheck(
                sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr),
                db, "open");
            for (const char* setting : db::kConnectionSettings)
                floorCheck(sqlite3_exec(db, setting, nullptr, nullptr, nullptr), db, setting);
            floorCheck(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "BEGIN");
            for (const FloorTableSpec& spec : kSavedTables) {
                const std::string select = std::string("SELECT * FROM ") + spec.name + " ORDER BY rowid";
                sqlite3_stmt* q = nullptr;
                floorCheck(sqlite3_prepare_v2(db, select.c_str(), -1, &q, nullptr), db, select.c_str());
                const int columns = sqlite3_column_count(q);
                int rc;
                while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
                    ++rows;
                    for (int c = 0; c < columns; ++c) {
                        switch (sqlite3_column_type(q, c)) {
                        case SQLITE_INTEGER: sum += sqlite3_column_int64(q, c); break;
                        case SQLITE_FLOAT: sum += static_cast<qint64>(sqlite3_column_double(q, c)); break;
                        case SQLITE_TEXT: sum += *sqlite3_column_text(q, c) + sqlite3_column_bytes(q, c); break;
                        default: break;
                        }
                    }
                }
                sqlite3_finalize(q);
                floorCheck(rc, db, select.c_str());
            }
            floorCheck(sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr), db, "ROLLBACK");
        } catch (const std::exception& e) {
            sqlite3_close(db);
            state.SkipWithError(e.what());
            break;
        }
        sqlite3_close(db);
    }
    benchmark::DoNotOptimize(sum);
    state.counters["rows"] = static_cast<double>(rows);
}

// The exit's backup of the maximal file: its copy alone (range 0), as before, or the copy and the
// check that it is a whole database before it may replace the backup (1).
void BM_BackupMaximal(benchmark::State& state)
{
    const QString path = maximalFile(state);
    if (path.isEmpty()) return;
    const QString copy = workDir().filePath(QStringLiteral("backup.partial"));
    for (auto _ : state) {
        QFile::remove(copy);
        if (!QFile::copy(path, copy)) {
            state.SkipWithError("the file could not be copied");
            break;
        }
        if (state.range(0) == 1 && db::wholeDatabaseProblem(copy)) {
            state.SkipWithError("the copy is not a whole database");
            break;
        }
    }
    QFile::remove(copy);
    state.counters["file_MB"] = static_cast<double>(QFile(path).size()) / (1024.0 * 1024.0);
}

// On the database library's entry points (range 1) or on Qt's layer alone (0); telling its progress
// (second range 1, as the program's opening does) or not (0).
void BM_OpenMaximal(benchmark::State& state)
{
    const QString path = maximalFile(state);
    if (path.isEmpty()) return;
    db::sqlite::setNativeEnabled(state.range(0) == 1);
    WorkProgress progress;
    WorkProgress* told = state.range(1) == 1 ? &progress : nullptr;
    qint64 rows = 0;
    // The first opening of the process also pays for taking its memory from the system (page
    // faults); later ones reuse what the model freed. Both are shown.
    double first = 0, later = 0;
    int n = 0;
    for (auto _ : state) {
        auto sys = std::make_unique<cSystem>();
        QElapsedTimer t;
        t.start();
        try {
            sys->OpenDB(path, told);
        } catch (const ZamError& e) {
            state.SkipWithError(e.what());
            break;
        }
        const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        (n++ == 0 ? first : later) += ms;
        if (sys->LoadedInPart()) state.SkipWithError("the network was loaded only in part");
        rows = storedRows(*sys);
        sys.reset(); // taking the model down is not part of the opening
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["first_ms"] = first;
    if (n > 1) state.counters["later_ms"] = later / (n - 1);
    db::sqlite::setNativeEnabled(true);
}

// The first opening of a maximal file in a process of its own, as the program's start opens it:
// nothing in the process has taken memory before, so every page the model needs is new. The child
// (this program with --open-only) reports its opening time and its peak resident memory.
void BM_OpenMaximalFreshProcess(benchmark::State& state)
{
    const QString path = maximalFile(state);
    if (path.isEmpty()) return;
    double peak = 0, total = 0;
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--open-only"), path});
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            state.SkipWithError("the opening process failed");
            break;
        }
        const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
        const double ms = figures.value(0).toDouble();
        peak = std::max(peak, figures.value(1).toDouble());
        total += ms;
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["open_ms"] = total / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["peak_MiB"] = peak;
}

// Verifying one day of this maximal network: its programs make about 13,000 events a controller a
// day, 130 million in all. Where that cannot fit in the memory available the verification refuses
// at its start (error 7); the run is then reported as skipped with the refusal's text.
void BM_VerifyMaximalNetworkDay(benchmark::State& state)
{
    setClock(std::make_shared<FixedClock>(DateTime::fromParts(2024, 6, 3, 9)));
    auto system = std::shared_ptr<cSystem>(&maximalNetwork(), [](cSystem*) {});
    auto manager = std::make_shared<CVerifyMgr>();
    cVerFunctions engine;
    for (auto _ : state) {
        QString list;
        try {
            engine.Verify(system, VerifyRequest{.start = DateTime::fromParts(2024, 6, 5), .manager = manager}, list);
            engine.waitForTrace(); // the event trace's last lines, written beside the call, are timed too
        } catch (const ZamError& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
    state.counters["events"] = static_cast<double>(system->Controllers()->TotalEventCount());
    state.counters["peak_MiB"] = zambench::peakResidentMiB();
    setClock(nullptr);
}

// The child of BM_OpenMaximalFreshProcess: opens the file once and prints "<ms> <peak MiB>".
int openOnly(int argc, char** argv, const QString& path)
{
    zam::Regional::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    QCoreApplication app(argc, argv);
    cSystem sys;
    QElapsedTimer t;
    t.start();
    try {
        sys.OpenDB(path);
    } catch (const ZamError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
    std::printf("%.1f %.1f\n", ms, zambench::peakResidentMiB());
    return sys.LoadedInPart() ? 1 : 0;
}

// Writes the maximal network into a new file (for profiling the opening with --open-only).
int writeMaximal(int argc, char** argv, const QString& path)
{
    zam::Regional::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    QCoreApplication app(argc, argv);
    try {
        db::Schema::createTemplate(path);
        maximalNetwork().SaveDB(path);
    } catch (const ZamError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

// Opens a file and saves the network into a new one (for comparing what two builds write).
int resave(int argc, char** argv, const QString& from, const QString& to)
{
    zam::Regional::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    QCoreApplication app(argc, argv);
    try {
        cSystem sys;
        sys.OpenDB(from);
        if (sys.LoadedInPart()) return 1;
        db::Schema::createTemplate(to);
        sys.SaveDB(to);
    } catch (const ZamError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

} // namespace

BENCHMARK(BM_FloorInsertSqlite)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FloorInsertStatement)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SaveMaximal)
    ->Args({0, 1, 0})
    ->Args({1, 1, 0})
    ->Args({1, 1, 1})
    ->Args({1, 0, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(BM_SaveMaximalWindow)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FloorSaveSameRows)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_FloorReadSameRows)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_OpenMaximal)
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(BM_BackupMaximal)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_OpenMaximalFreshProcess)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_VerifyMaximalNetworkDay)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--open-only") == 0)
        return openOnly(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], "--write-maximal") == 0)
        return writeMaximal(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc == 4 && std::strcmp(argv[1], "--resave") == 0)
        return resave(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    return zambench::runBenchmarks<QApplication>(argc, argv);
}
