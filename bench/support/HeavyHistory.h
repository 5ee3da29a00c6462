#pragma once

// Watering history as heavy as a maximal network's: 68 runs a controller a day (one every 20 minutes
// from midnight, stations and programs in turn, 10 minutes each) for the days before a day, written
// straight through SQLite in one transaction with the table's indexes built once afterwards (tens of
// millions of rows are written in a minute or so instead of ten). A file made once can be kept for
// later processes: give its path in ZAMO_BENCH_HISTORY; a file there with the same plan beside it
// (its ".plan" file) is used as it is.

#include "zamcore/DbSchema.h"
#include "zamplatform/DateTime.h"

#include <QFile>
#include <QString>
#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace zambench {

constexpr int kRunsPerControllerDay = 68;

struct HeavyHistoryPlan {
    std::vector<qint32> controllerIDs;
    std::vector<qint32> firstStationIDs; // each controller's first station (its stations follow)
    zam::DateTime firstDay;
    int days = 31;
    int stations = 48;

    QString text() const
    {
        return QStringLiteral("%1 controllers from %2, %3 days from %4, %5 runs a day")
            .arg(controllerIDs.size())
            .arg(controllerIDs.empty() ? 0 : controllerIDs.front())
            .arg(days)
            .arg(firstDay.dayNumber())
            .arg(kRunsPerControllerDay);
    }
};

inline void sqliteCheck(int rc, sqlite3* db, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
}

inline void sqliteExec(sqlite3* db, const char* sql)
{
    sqliteCheck(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db, sql);
}

// Makes (or keeps) the database at path with the plan's history; answers the rows it holds.
inline qint64 heavyHistory(const QString& path, const HeavyHistoryPlan& plan)
{
    const qint64 rows = qint64(plan.controllerIDs.size()) * plan.days * kRunsPerControllerDay;
    QFile planFile(path + QStringLiteral(".plan"));
    if (QFile::exists(path) && planFile.open(QIODevice::ReadOnly) &&
        QString::fromUtf8(planFile.readAll()) == plan.text())
        return rows;
    planFile.close();
    QFile::remove(path);
    zam::db::Schema::createTemplate(path);
    sqlite3* db = nullptr;
    sqliteCheck(sqlite3_open(path.toUtf8().constData(), &db), db, "open");
    sqliteExec(db, "PRAGMA journal_mode = OFF");
    sqliteExec(db, "PRAGMA synchronous = OFF");
    sqliteExec(db, "DROP INDEX HistoricalEventsByController");
    sqliteExec(db, "DROP INDEX HistoricalEventsByDate");
    sqliteExec(db, "BEGIN");
    sqlite3_stmt* insert = nullptr;
    sqliteCheck(sqlite3_prepare_v2(db,
                                   "INSERT INTO HistoricalEvents (LocalID, StationID, ProgramLocalID, StartTime, "
                                   "Duration, WaterFlow, EventDate) VALUES (?, ?, ?, ?, ?, ?, ?)",
                                   -1, &insert, nullptr),
                db, "prepare");
    // Day by day, as the synchronization stores a day's watering of every controller.
    for (int d = 0; d < plan.days; ++d) {
        const zam::DateTime day = plan.firstDay.addDays(d);
        for (size_t c = 0; c < plan.controllerIDs.size(); ++c)
            for (int run = 0; run < kRunsPerControllerDay; ++run) {
                sqlite3_bind_int(insert, 1, plan.controllerIDs[c]);
                sqlite3_bind_int(insert, 2, plan.firstStationIDs[c] + run % plan.stations);
                sqlite3_bind_int(insert, 3, 1 + run % 4);
                sqlite3_bind_double(insert, 4, day.addMinutes(20 * run).value());
                sqlite3_bind_int(insert, 5, 600);
                sqlite3_bind_int(insert, 6, 12);
                sqlite3_bind_double(insert, 7, day.value());
                sqliteCheck(sqlite3_step(insert), db, "insert");
                sqlite3_reset(insert);
            }
    }
    sqlite3_finalize(insert);
    sqliteExec(db, "COMMIT");
    sqliteExec(db, "CREATE INDEX HistoricalEventsByController ON HistoricalEvents (LocalID, StartTime)");
    sqliteExec(db, "CREATE INDEX HistoricalEventsByDate ON HistoricalEvents (EventDate)");
    sqlite3_close(db);
    if (planFile.open(QIODevice::WriteOnly)) planFile.write(plan.text().toUtf8());
    return rows;
}

} // namespace zambench
