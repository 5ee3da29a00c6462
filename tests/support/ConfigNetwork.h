#pragma once

// A small network for the configuration report's tests, built through the library's public API:
//   system 1 "Green Valley", specialist Pat Rivers (no e-mail, no fax), hardwire unit on port 1,
//   modem port 0, synchronization every 3 hours from 6:30 AM
//   site (07) North, sitEID 10, hardwire, "Main field", 120
//     (12) Lawn, Vosk CON101, "Front", flow 20, 3 stations: (01) Front lawn 2.5 / 5 / 10 with the
//          master valve, (02) Roses, (03) Hedge
//     (100) Beds, Dax CON102, no stations
//   site (00) South, sitEID 20, modem, no description, 0
//     (01) Orchard, Kelvo CON70001, 4 stations "Station 1" to "Station 4" (filed between Lawn and
//          Beds in the collection)
//   CON999: a controller of site 55, which the system does not hold

#include "NetworkBuilder.h"

#include "zamcore/Controllers.h"
#include "zamcore/cController.h"
#include "zamcore/cSite.h"
#include "zamcore/cStation.h"
#include "zamcore/cSystem.h"

#include <memory>

namespace zamtest {

struct ConfigNetwork : NetworkBuilder {

    ConfigNetwork()
    {
        system->setSystemID(1);
        system->setSystemName(QStringLiteral("Green Valley"));
        system->setSpecialistName(QStringLiteral("Pat Rivers"));
        system->setSpecialistAddress(QStringLiteral("1 Main St"));
        system->setSpecialistPhone(QStringLiteral("555-0100"));
        system->setSpecialistAccount(QStringLiteral("A-7"));
        system->setBaseUnitPort(1);
        system->setModemPort(0);
        system->setSyncPeriod(3);
        system->setSyncStartTime(zam::DateTime::fromParts(1899, 12, 30, 6, 30, 0));

        auto north = site(10, 7, QStringLiteral("North"), zam::eHardwireComm);
        north->setDescription(QStringLiteral("Main field"));
        north->setWaterFlow(120);
        auto lawn = controller(101, 10, 12, zam::eVoskController, QStringLiteral("Lawn"), 3);
        lawn->setDesciption(QStringLiteral("Front"));
        lawn->setWaterFlow(20.0f);
        const char* names[] = {"Front lawn", "Roses", "Hedge"};
        int i = 0;
        for (const auto& station : *lawn->Stations()) station->setStationName(QLatin1String(names[i++]));
        auto front = lawn->Stations()->Item(1);
        front->setWaterFlow(2.5f);
        front->setCycleTime(5);
        front->setSoakTime(10);
        front->setMasterValve(true);
        controller(70001, 20, 1, zam::eKelvoController, QStringLiteral("Orchard"), 4);
        controller(102, 10, 100, zam::eDaxController, QStringLiteral("Beds"), 0);
        auto south = site(20, 0, QStringLiteral("South"), zam::eModemComm);
        south->setWaterFlow(0);
        controller(999, 55, 1, zam::eVoskController, QStringLiteral("Stray"), 1);
    }

    std::shared_ptr<zam::cSite> site(qint32 id, qint32 localID, const QString& name, zam::EnumCommType comm)
    {
        return addSite(id, localID, name, comm);
    }
    std::shared_ptr<zam::cController> controller(qint32 id, qint32 siteID, qint32 localID, zam::EnumControllerType type,
                                                 const QString& name, qint16 stations)
    {
        // Vosk controllers keep four programs, the other models three.
        const int programs = type == zam::eVoskController ? 4 : 3;
        auto c = addController(id, siteID, localID, type, name, stations, programs);
        // Names and valves of our own, whatever the library's defaults.
        for (const auto& station : *c->Stations()) {
            station->setStationName(QStringLiteral("Station %1").arg(station->LocalID()));
            station->setMasterValve(false);
        }
        return c;
    }
};

} // namespace zamtest
