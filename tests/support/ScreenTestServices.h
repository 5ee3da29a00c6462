#pragma once

// The run context of a screen's test inside the main window: a fresh database in the program
// folder, the texts of a language, scripted boxes, a pinned clock, the network and the engines;
// and a watering stored in that database's history.

#include "EngineServices.h"
#include "ScriptedBoxes.h"

#include "core/AppServices.h"
#include "core/CommReport.h"
#include "core/DatabaseFile.h"
#include "core/ResourceTexts.h"
#include "dialogs/DialogBoxMgr.h"
#include "reports/PrintMgr.h"
#include "zamcore/CVerifyMgr.h"
#include "zamcore/DbSchema.h"
#include "zamcore/cVerFunctions.h"
#include "zamplatform/Clock.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>

namespace zamtest {

// Fills services for a screen's test and pins the clock of the library; answers the boxes.
inline std::shared_ptr<ScriptedBoxes> makeScreenServices(zamo::AppServices& services,
                                                         std::shared_ptr<zam::cSystem> system,
                                                         const std::shared_ptr<zam::FixedClock>& clock, int language)
{
    zam::setClock(clock);
    QDir().mkpath(QFileInfo(zamo::DatabaseUpkeep::databasePath()).path());
    QFile::remove(zamo::DatabaseUpkeep::databasePath());
    zam::db::Schema::createTemplate(zamo::DatabaseUpkeep::databasePath());
    auto boxes = makeEngineServices(services, std::move(system), clock, language);
    services.printing = std::make_shared<zamo::PrintServices>();
    services.commReport = std::make_shared<zamo::CommReport>(clock);
    services.dialogs = std::make_shared<zamo::DialogSet>(zamo::dialogPortsOf(services));
    return boxes;
}

// A watering row in the history of the program's database (program A).
inline void storeHistoryRow(qint32 controller, qint32 station, zam::DateTime start, qint32 seconds, qint32 flow)
{
    const QString name = QStringLiteral("history");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(zamo::DatabaseUpkeep::databasePath());
        EXPECT_TRUE(db.open());
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO HistoricalEvents (LocalID, StationID, ProgramLocalID, StartTime, "
                                 "Duration, WaterFlow, EventDate) VALUES (?, ?, 1, ?, ?, ?, ?)"));
        for (const QVariant& v : {QVariant(controller), QVariant(station), QVariant(start.value()), QVariant(seconds),
                                  QVariant(flow), QVariant(double(start.dayNumber()))})
            q.addBindValue(v);
        EXPECT_TRUE(q.exec());
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace zamtest
