/*
 * Builds whole watering networks in memory through the model's own setters and collections,
 * reading no file. makeNetwork sets up the system, its sites and their non-water windows, then
 * calls a maker function for each controller, which returns it complete with stations, programs,
 * start times and run times. One ID counter passes by reference through every maker call, so no
 * two of those child items share a number. Nothing is random: names, flows and times follow from
 * the indexes, so the same arguments at the same size give the same network.
 */
#pragma once

// The verification benchmark's network, shared by the benchmarks that run on it (verification,
// Overview): sites of 100 controllers, each with 24 stations and three programs that water every
// day (68 events a controller a day), limits and non-water windows; or the prediction benchmark's
// larger controllers. See bench/VerificationBench.cpp for the plan.

#include "ModelInternals.h"
#include "Sizes.h"
#include "zamcore/Controllers.h"
#include "zamcore/NonWaterWindow.h"
#include "zamcore/cController.h"
#include "zamcore/cEvent.h"
#include "zamcore/cProgram.h"
#include "zamcore/cRunTime.h"
#include "zamcore/cSite.h"
#include "zamcore/cStartTime.h"
#include "zamcore/cStation.h"
#include "zamcore/cSystem.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace zambench {

using namespace zam;

constexpr int kControllersPerSite = 100;
constexpr int kStations = 24;
inline const DateTime kFirstDay = DateTime::fromParts(2024, 6, 1);

// One program to be made: each text in starts becomes a start time, and stations 1 up to the
// stations count get a run time of that many minutes. The count must stay within kStations, or run
// times would name stations the controller does not have.
struct ProgramPlan {
    qint32 localID;
    std::vector<const char*> starts;
    qint32 stations;
    qint32 minutes;
};

// The day's events are starts times stations, summed: 2 x 24 + 12 + 8 = 68. No start lies in a
// window set by makeNetwork (5:30 to 6:30 and 14:00 to 14:10), so moving one changes what a
// verification finds.
inline const ProgramPlan kPrograms[] = {
    {1, {"6:40 AM", "8:00 PM"}, 24, 5},
    {2, {"10:30 PM"}, 12, 10},
    {3, {"2:30 PM"}, 8, 3},
};
// Starts inside the system's 5:30 to 6:30 window, unlike the programs above; every twentieth
// controller gets it.
inline const ProgramPlan kEarlyProgram = {4, {"6:00 AM"}, 4, 5};

inline std::shared_ptr<cController> makeController(qint32 id, qint32 sitEID, qint32 localID, qint32& nextID)
{
    auto c = std::make_shared<cController>();
    c->setControllerID(id);
    c->setLocationID(sitEID);
    c->setLocalID(localID);
    c->setControllerName(QStringLiteral("Controller %1").arg(localID));
    c->setControllerType(eVoskController);
    c->setPowerState(true);
    c->setSeasonAdjust(100);
    // Station values below run from 3 to 8, so 7 and 8 exceed the 6.0 of every tenth controller
    // while none exceeds 10.0.
    c->setWaterFlow(localID % 10 == 0 ? 6.0f : 10.0f);
    c->setNumberOfStations(kStations);
    auto stations = std::make_shared<Stations>();
    for (qint32 s = 1; s <= kStations; ++s)
        stations->Add(nextID++, s, id, QStringLiteral("Station"), 3.0f + s % 6, 0, false, 0, 0, true, false);
    c->setStations(stations);
    auto programs = std::make_shared<Programs>();
    std::vector<ProgramPlan> plans(std::begin(kPrograms), std::end(kPrograms));
    if (localID % 20 == 0) plans.push_back(kEarlyProgram);
    for (const auto& plan : plans) {
        // Taken before the Add because the start times and run times below must carry it as their
        // parent's ID.
        const qint32 programID = nextID++;
        auto p = programs->Add(programID, plan.localID, id, true, false, false, true, true, true, true, true, true,
                               true, false, false, 0, DateTime::zero(), false, std::make_shared<StartTimes>(),
                               std::make_shared<RunTimes>(), std::make_shared<Events>());
        qint32 slot = 1;
        for (const char* start : plan.starts)
            p->StartTimes()->Add(nextID++, slot++, programID, QString::fromLatin1(start), true);
        for (qint32 s = 1; s <= plan.stations; ++s) p->RunTimes()->Add(nextID++, s, programID, plan.minutes, -1);
    }
    c->setPrograms(programs);
    return c;
}

// A controller of the prediction benchmark: every fourth station cycles, programs water every day
// from staggered start times, every three hours, 20 minutes apart.
inline std::shared_ptr<cController> makeLargeController(qint32 id, qint32 sitEID, qint32 localID, qint32& nextID)
{
    constexpr int kLargeStations = 48, kLargePrograms = 4, kLargeStartTimes = 8;
    auto c = std::make_shared<cController>();
    c->setControllerID(id);
    c->setLocationID(sitEID);
    c->setLocalID(localID);
    c->setControllerName(QStringLiteral("Controller %1").arg(localID));
    c->setControllerType(eVoskController);
    c->setPowerState(true);
    c->setSeasonAdjust(100);
    c->setWaterFlow(localID % 10 == 0 ? 6.0f : 10.0f);
    // The station count as the program keeps it: a save writes the run times up to it.
    c->setNumberOfStations(kLargeStations);
    auto stations = std::make_shared<Stations>();
    for (qint32 s = 1; s <= kLargeStations; ++s) {
        // Stations 4, 8, up to 48 cycle, 12 of the 48.
        const bool cycles = s % 4 == 0;
        stations->Add(nextID++, s, id, QStringLiteral("Station"), 3.5f + s % 5, 0, false,
                      static_cast<qint16>(cycles ? 1 : 0), static_cast<qint16>(cycles ? 2 : 0), true, false);
    }
    c->setStations(stations);
    auto programs = std::make_shared<Programs>();
    for (qint32 p = 1; p <= kLargePrograms; ++p) {
        const qint32 programID = nextID++;
        auto program = programs->Add(programID, p, id, true, false, false, true, true, true, true, true, true, true,
                                     false, false, 0, DateTime::zero(), false, std::make_shared<StartTimes>(),
                                     std::make_shared<RunTimes>(), std::make_shared<Events>());
        for (qint32 slot = 1; slot <= kLargeStartTimes; ++slot) {
            // Minutes after midnight: slot 2 of program 3 gives 180 + 40 = 220, written "3:40";
            // the last, slot 8 of program 4, gives 1320, "22:00", still within the day.
            const int minutes = (slot - 1) * 180 + (p - 1) * 20;
            program->StartTimes()->Add(
                nextID++, slot, programID,
                QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0')), true);
        }
        for (qint32 s = 1; s <= kLargeStations; ++s) program->RunTimes()->Add(nextID++, s, programID, 1 + s % 3, -1);
    }
    c->setPrograms(programs);
    return c;
}

using ControllerMaker = std::shared_ptr<cController> (*)(qint32, qint32, qint32, qint32&);

// At the smallest size (Sizes.h) a network keeps at most two sites of two controllers.
inline std::shared_ptr<cSystem> makeNetwork(int sites, ControllerMaker make = makeController)
{
    // The inner min keeps a request for one site at one. With two controllers a site, the local
    // numbers never reach 10 or 20, so the low flow and the early program do not occur at the
    // smallest size.
    sites = scaled(sites, std::min(sites, 2));
    const int controllersPerSite = scaled(kControllersPerSite, 2);
    auto system = std::make_shared<cSystem>();
    system->setSystemName(QStringLiteral("Network"));
    auto systemWindows = std::make_shared<NonWaterWindows>();
    systemWindows->Add(1, 1, eSystemType, kFirstDay.addMinutes(330), kFirstDay.addMinutes(390), 1, QString());
    system->setNonWaterBlocks(systemWindows);
    qint32 nextID = 1000;
    for (int s = 1; s <= sites; ++s) {
        auto site = system->Sites()->AddDefault(1, s, s, QStringLiteral("Site %1").arg(s), eHardwireComm);
        site->setWaterFlow(600);
        site->NonWaterBlocks()->Add(100 + s, s, eLocationType, kFirstDay.addMinutes(840), kFirstDay.addMinutes(850), 1,
                                    QString());
        for (int k = 1; k <= controllersPerSite; ++k) {
            // Site 2, controller 5 gives 2005, filed as "CON2005". Site ranges stay apart while a
            // site has fewer than 1000 controllers, and the maker must set this same ID for key
            // and controller to agree.
            const qint32 id = s * 1000 + k;
            zam::ModelInternals::addWithKey(*system->Controllers(), QStringLiteral("CON") + QString::number(id),
                                            make(id, s, k, nextID));
        }
    }
    return system;
}

} // namespace zambench
