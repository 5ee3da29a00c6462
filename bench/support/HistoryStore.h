#pragma once

// Stored watering history for the benchmarks: rows written to a database file in one transaction.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <stdexcept>

namespace zambench {

using AddRow = std::function<void(std::initializer_list<QVariant>)>;

// Stores history rows in one transaction: fill calls add once a row with the row's values (LocalID,
// StationID, ProgramLocalID, StartTime, Duration, WaterFlow, EventDate). Returns the rows stored.
inline qint64 storeHistory(const QString& path, const std::function<void(const AddRow&)>& fill)
{
    qint64 rows = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench"));
        db.setDatabaseName(path);
        if (!db.open()) throw std::runtime_error("cannot open the bench database");
        db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO HistoricalEvents (LocalID, StationID, ProgramLocalID, StartTime, "
                                 "Duration, WaterFlow, EventDate) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        fill([&](std::initializer_list<QVariant> values) {
            for (const QVariant& v : values) q.addBindValue(v);
            if (!q.exec()) throw std::runtime_error("cannot store a history row");
            ++rows;
        });
        db.commit();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    return rows;
}

} // namespace zambench
