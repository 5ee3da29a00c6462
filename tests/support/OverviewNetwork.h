#pragma once

// A small network for the tests of the Overview and of the screens that show its watering (Analysis,
// verification), built through the library's public API:
//   system "Green Valley" (ID 1)
//   site (01) North, sitEID 10
//     site interface CON100 (model 0), freeze sensor 1 reporting only
//     (02) Lawn, Vosk CON101, 4 stations
//     (03) Beds, Dax CON102, 2 stations
//   site (02) South, sitEID 20
//     site interface CON200
//     (02) Orchard, Kelvo CON70001, 3 stations
//   site (03) East, sitEID 100000, only its site interface CON300
// Station IDs follow one counter from 1: Lawn 1-4, Beds 5-6, Orchard 7-9; each is named "Valve" and
// its local number.

#include "NetworkBuilder.h"

#include "core/TextProvider.h"
#include "zamcore/Controllers.h"
#include "zamcore/cAlarm.h"
#include "zamcore/cController.h"
#include "zamcore/cProgram.h"
#include "zamcore/cRunTime.h"
#include "zamcore/cSite.h"
#include "zamcore/cStartTime.h"
#include "zamcore/cStation.h"
#include "zamcore/cSystem.h"

#include <memory>
#include <ostream>

namespace zamtest {

struct OverviewNetwork : NetworkBuilder {

    OverviewNetwork()
    {
        system->setSystemID(1);
        system->setSystemName(QStringLiteral("Green Valley"));
        site(10, 1, QStringLiteral("North"));
        auto northHub = hub(100, 10);
        northHub->setSensorType(1, zam::eFreezeSensor);
        northHub->setSensorResponse(1, 0);
        controller(101, 10, 2, zam::eVoskController, QStringLiteral("Lawn"), 4);
        controller(102, 10, 3, zam::eDaxController, QStringLiteral("Beds"), 2);
        site(20, 2, QStringLiteral("South"));
        hub(200, 20);
        controller(70001, 20, 2, zam::eKelvoController, QStringLiteral("Orchard"), 3);
        site(100000, 3, QStringLiteral("East"));
        hub(300, 100000);
    }

    std::shared_ptr<zam::cSite> site(qint32 id, qint32 localID, const QString& name)
    {
        return addSite(id, localID, name);
    }
    std::shared_ptr<zam::cController> hub(qint32 id, qint32 siteID) { return addSiteInterface(id, siteID); }
    // Its stations named "Valve" and their number.
    std::shared_ptr<zam::cController> controller(qint32 id, qint32 siteID, qint32 localID, zam::EnumControllerType type,
                                                 const QString& name, qint16 stations)
    {
        auto c = addController(id, siteID, localID, type, name, stations);
        for (const auto& st : *c->Stations()) st->setStationName(QStringLiteral("Valve %1").arg(st->LocalID()));
        return c;
    }

    // Lawn's stations 1 to 3 (IDs 1 to 3) given a flow unit of each kind: per minute, per hour, none.
    void lawnFlowUnitsOfEachKind()
    {
        for (qint32 unit = 1; unit <= 3; ++unit) con(101)->Stations()->byID(unit)->setWaterFlowUnits(unit);
    }

    // Lawn's program A (or that of another controller) waters every day from `start`: stations 1 to 3
    // for 25 minutes each, one after the other, at 10 a minute (from 11:30 PM: 23:30, 23:55 and 00:20,
    // the run ending at 00:45).
    void eveningRun(const QString& start = QStringLiteral("11:30 PM"), qint32 controllerID = 101)
    {
        auto lawn = con(controllerID);
        lawn->setPowerState(true);
        auto program = lawn->Programs()->Item(1);
        for (auto set : {&zam::cProgram::setSunday, &zam::cProgram::setMonday, &zam::cProgram::setTuesday,
                         &zam::cProgram::setWednesday, &zam::cProgram::setThursday, &zam::cProgram::setFriday,
                         &zam::cProgram::setSaturday})
            ((*program).*set)(true);
        program->StartTimes()->Item(1)->setStartTime(start);
        for (const auto& rt : *program->RunTimes()) rt->setRunTime(rt->LocalID() <= 3 ? 25 : 0);
        for (const auto& st : *lawn->Stations()) {
            st->setWaterFlow(10.0f);
            st->setWaterFlowUnits(1);
        }
    }
};

// The English texts the Overview's rows use.
inline std::shared_ptr<zamo::MapTextProvider> overviewTexts()
{
    return std::make_shared<zamo::MapTextProvider>(
        QHash<int, QString>{{164, QStringLiteral("Special Event Notes ")},
                            {180, QStringLiteral("Site")},
                            {181, QStringLiteral("Controller")},
                            {142, QStringLiteral("Station")},
                            {579, QStringLiteral("Start Date")},
                            {143, QStringLiteral("Start Time")},
                            {149, QStringLiteral("End Time")},
                            {524, QStringLiteral("Run Time (HH:MM)")},
                            {139, QStringLiteral("Description")},
                            {624, QStringLiteral("Total water flow")},
                            {288, QStringLiteral("NA")},
                            {996, QStringLiteral("Total")},
                            {997, QStringLiteral("ALL")},
                            {998, QStringLiteral("Global Non WW")},
                            {724, QStringLiteral("Global Sensor")},
                            {363, QStringLiteral("Program A")},
                            {362, QStringLiteral("Program B")},
                            {361, QStringLiteral("Program C")},
                            {360, QStringLiteral("Program D")},
                            {266, QStringLiteral("Never")},
                            {228, QStringLiteral("Weekly")},
                            {227, QStringLiteral("Monthly")},
                            {226, QStringLiteral("Yearly")},
                            {890, QStringLiteral("Once")},
                            {659, QStringLiteral("Daily")},
                            {950, QStringLiteral("Report only")},
                            {951, QStringLiteral("Shutdown controller")},
                            {952, QStringLiteral("Shutdown site")},
                            {897, QStringLiteral("Sensor 1 alarm")},
                            {898, QStringLiteral("Sensor 2 alarm")},
                            {899, QStringLiteral("Sensor 3 alarm")},
                            {894, QStringLiteral("Sensor 1 closed")},
                            {895, QStringLiteral("Sensor 2 closed")},
                            {896, QStringLiteral("Sensor 3 closed")},
                            {1044, QStringLiteral("Unknown alarm")},
                            {444, QStringLiteral("None")},
                            {2250, QStringLiteral("None")},
                            {2251, QStringLiteral("None")},
                            {141, QStringLiteral("Watering Event Information")},
                            {345, QStringLiteral("Overview")},
                            {567, QStringLiteral("Update Overview")},
                            {1450, QStringLiteral("%1 of %2 predicted")},
                            {1981, QStringLiteral("%1 of %2 steps predicted")},
                            {1451, QStringLiteral("%1 of %2 read")},
                            {1452, QStringLiteral("%1 of %2 sorted")},
                            {2140, QStringLiteral("%1 of %2 marked")}});
}

} // namespace zamtest

// Texts in test messages as text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE
