#pragma once

// A network for the Programming screen's tests, built through the library's public API:
//   system "Green Valley" (ID 1), two system non-water windows
//   site (01) North, sitEID 10, hardwire, flow 120 GPM (unit 1)
//     hub place CON100 (model 0, number 1) with a wind sensor on input 2 (startup 40 s, 10 min)
//     (03) Beds, Dax CON103
//     (02) Lawn, Vosk CON102 with a rain sensor on input 1
//   site (02) South, sitEID 20, modem 555-0100, flow 0 and no unit yet
//     in collection order: (03) Orchard Kelvo CON203, (01) Pump house Vosk CON201, (02) Vines Dax CON202
//   site (07) East, sitEID 100000, modem, no controller numbered 1
//     (02) Meadow, Vosk CON2000000
// on a clock pinned at 3 March 2026, 10:00, in the en_US locale.

#include "NetworkBuilder.h"

#include "core/MessageBoxes.h"
#include "core/NetworkNotifier.h"
#include "core/TextProvider.h"
#include "mainwindow/Operations.h"
#include "programming/ProgramContent.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/Controllers.h"
#include "zamcore/NonWaterWindow.h"
#include "zamcore/cController.h"
#include "zamcore/cSite.h"
#include "zamcore/cSystem.h"
#include "zamplatform/Clock.h"
#include "zamplatform/Regional.h"

#include <memory>

namespace zamtest {

inline zam::DateTime programTestNow()
{
    return zam::DateTime::fromParts(2026, 3, 3, 10, 0, 0);
}

struct ProgramNetwork : NetworkBuilder {
    std::shared_ptr<zam::FixedClock> clock = std::make_shared<zam::FixedClock>(programTestNow());
    std::shared_ptr<zam::CVerifyMgr> verify = std::make_shared<zam::CVerifyMgr>();
    // The routines the presenters run (a test registers those it answers) and the notifier they tell.
    zamo::Operations ops;
    zamo::NetworkNotifier notifier;

    ProgramNetwork()
    {
        zam::setClock(clock);
        zam::Regional::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        system->setSystemID(1);
        system->setSystemName(QStringLiteral("Green Valley"));
        system->setNonWaterBlocks(std::make_shared<zam::NonWaterWindows>());
        system->setNextID(zam::WaterWindow_tt, 500);
        // Once, over yesterday (no longer listed); and weekly from Monday 2 March 20:00 to 22:30.
        system->NonWaterBlocks()->Add(401, 1, zam::eSystemType, zam::DateTime::fromParts(2026, 3, 1, 6, 0),
                                      zam::DateTime::fromParts(2026, 3, 2, 8, 0), zam::once, QStringLiteral("Past"));
        system->NonWaterBlocks()->Add(402, 1, zam::eSystemType, zam::DateTime::fromParts(2026, 3, 2, 20, 0),
                                      zam::DateTime::fromParts(2026, 3, 2, 22, 30), zam::weekly,
                                      QStringLiteral("Mowing"));

        auto north = site(10, 1, QStringLiteral("North"), zam::eHardwireComm);
        north->setWaterFlow(120);
        north->setWaterFlowUnits(1);
        auto hub = hubPlace(100, 10);
        hub->setSensorType(2, zam::eWindSensor);
        hub->setSensorResponse(2, 2);
        hub->setSensorTriggerDelay(2, 40);
        hub->setSensorShutdownTime(2, 10);
        controller(103, 10, 3, zam::eDaxController, QStringLiteral("Beds"), 6);
        auto lawn = controller(102, 10, 2, zam::eVoskController, QStringLiteral("Lawn"), 8);
        lawn->setSensorType(1, zam::eRainSensor);
        lawn->setSensorResponse(1, 1);

        auto south = site(20, 2, QStringLiteral("South"), zam::eModemComm);
        south->setPhoneNumber(QStringLiteral("555-0100"));
        controller(203, 20, 3, zam::eKelvoController, QStringLiteral("Orchard"), 6);
        controller(201, 20, 1, zam::eVoskController, QStringLiteral("Pump house"), 8);
        controller(202, 20, 2, zam::eDaxController, QStringLiteral("Vines"), 6);

        site(100000, 7, QStringLiteral("East"), zam::eModemComm);
        controller(2000000, 100000, 2, zam::eVoskController, QStringLiteral("Meadow"), 8);
    }
    ~ProgramNetwork()
    {
        zam::setClock(nullptr);
        zam::Regional::setLocale(std::nullopt);
    }

    std::shared_ptr<zam::cSite> site(qint32 id, qint32 localID, const QString& name, zam::EnumCommType comm)
    {
        return addSite(id, localID, name, comm);
    }
    std::shared_ptr<zam::cController> hubPlace(qint32 id, qint32 siteID) { return addSiteInterface(id, siteID); }
    std::shared_ptr<zam::cController> controller(qint32 id, qint32 siteID, qint32 localID, zam::EnumControllerType type,
                                                 const QString& name, qint16 stations)
    {
        return addController(id, siteID, localID, type, name, stations);
    }

    // The ports every presenter works on: this network, its verification manager, the routines and the
    // notifier above.
    zamo::ScreenPorts ports() { return {*system, verify.get(), ops, notifier}; }

    // The seams every presenter shares: a user at userLevel (which the test may change); a refusal
    // with a message shows text 734 as the program does.
    zamo::programming::PresenterSeams presenterSeams(const zamo::TextProvider& texts, zamo::MessageBoxes& boxes,
                                                     const zamo::Privilege& userLevel)
    {
        zamo::programming::PresenterSeams s;
        s.texts = &texts;
        s.boxes = &boxes;
        s.hasPrivilege = [&texts, &boxes, &userLevel](zamo::Privilege required, bool showMessage) {
            const bool granted = userLevel >= required;
            if (!granted && showMessage)
                boxes.msgBox(texts.text(734), zamo::MessageBoxes::OkOnly, zamo::MessageBoxes::Critical,
                             texts.text(735));
            return granted;
        };
        return s;
    }
};

} // namespace zamtest
