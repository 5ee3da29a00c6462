#pragma once

// A small network for the Home screen's tests, built through the library's public API:
//   system "Green Valley"
//   site (01) North, sitEID 10, hardwire, description "Main field"
//     hub entry CON100 (model 0)
//     (02) Lawn, Vosk CON101, 12 stations, rain sensor (shut down controller), 80 %, 2 unread alarms
//     (03) Beds, Dax CON102, 6 stations, switched off since 3/1/2026 with 3 rain-off days
//   site (02) South, sitEID 20, modem 555-0100
//     hub entry CON200 (model 0) with a freeze sensor (report only) and 1 unread alarm
//     (02) Orchard, Kelvo CON70001, 8 stations, damaged on 2/14/2026, updated 2/20/2026
//   site (03) East, sitEID 100000, hardwire, only its hub entry CON300
// on a clock pinned at 3 March 2026, 10:00.

#include "NetworkBuilder.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/Controllers.h"
#include "zamcore/cAlarm.h"
#include "zamcore/cController.h"
#include "zamcore/cSite.h"
#include "zamcore/cSystem.h"
#include "zamplatform/Clock.h"

#include <memory>

namespace zamtest {

inline zam::DateTime homeTestNow()
{
    return zam::DateTime::fromParts(2026, 3, 3, 10, 0, 0);
}

struct HomeNetwork : NetworkBuilder {
    std::shared_ptr<zam::FixedClock> clock = std::make_shared<zam::FixedClock>(homeTestNow());
    std::shared_ptr<zam::CVerifyMgr> verify = std::make_shared<zam::CVerifyMgr>();

    HomeNetwork()
    {
        zam::setClock(clock);
        system->setSystemID(1);
        system->setSystemName(QStringLiteral("Green Valley"));
        auto north = addSite(10, 1, QStringLiteral("North"), zam::eHardwireComm);
        north->setDescription(QStringLiteral("Main field"));
        hub(100, 10);
        auto lawn = controller(101, 10, 2, zam::eVoskController, QStringLiteral("Lawn"), 12);
        lawn->setSensorType(1, zam::eRainSensor);
        lawn->setSensorResponse(1, 1);
        lawn->setSeasonAdjust(80);
        alarm(lawn, 1);
        alarm(lawn, 2);
        auto beds = controller(102, 10, 3, zam::eDaxController, QStringLiteral("Beds"), 6);
        beds->setPowerState(false);
        beds->setOffDate(QStringLiteral("3/1/2026"));
        beds->setRainOffDays(3);

        auto south = addSite(20, 2, QStringLiteral("South"), zam::eModemComm);
        south->setPhoneNumber(QStringLiteral("555-0100"));
        auto southHub = hub(200, 20);
        southHub->setSensorType(1, zam::eFreezeSensor);
        southHub->setSensorResponse(1, 0);
        alarm(southHub, 3);
        auto orchard = controller(70001, 20, 2, zam::eKelvoController, QStringLiteral("Orchard"), 8);
        orchard->setRepairFlag(true);
        orchard->setDamagedDate(QStringLiteral("2/14/2026"));
        orchard->setUpdateDate(QStringLiteral("2/20/2026"));

        addSite(100000, 3, QStringLiteral("East"), zam::eHardwireComm);
        hub(300, 100000);
    }
    ~HomeNetwork() { zam::setClock(nullptr); }

    std::shared_ptr<zam::cController> hub(qint32 id, qint32 siteID) { return addSiteInterface(id, siteID); }
    std::shared_ptr<zam::cController> controller(qint32 id, qint32 siteID, qint32 localID, zam::EnumControllerType type,
                                                 const QString& name, qint16 stations)
    {
        return addController(id, siteID, localID, type, name, stations);
    }
    void alarm(const std::shared_ptr<zam::cController>& c, qint32 id)
    {
        c->Alarms()->Add(id, id, c->ControllerID(), 1, QStringLiteral("3/2/2026"), QStringLiteral("6:00:00 AM"), 10,
                         true, true);
    }
    std::shared_ptr<zam::cController> con(qint32 id) const
    {
        return system->Controllers()->Item(QStringLiteral("CON") + QString::number(id));
    }
    std::shared_ptr<zam::cSite> site(qint32 id) const
    {
        return system->Sites()->Item(QStringLiteral("SIT") + QString::number(id));
    }
};

} // namespace zamtest
