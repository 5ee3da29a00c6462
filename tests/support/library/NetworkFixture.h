/*
 * Fills a cSystem with predictable data whose amount is set by NetworkSize. buildNetwork sets the
 * root's values and empty collections, then works down through sites and controllers to stations,
 * programs and alarms, calling addWindows for each owner of windows and startText for real start
 * times. One set of running ID counters serves the whole build, and their end values become the
 * network's next IDs. Values come from loop indexes, so equal sizes give equal networks as long as
 * the regional formats stay the same.
 */
#pragma once

// A network with every kind of stored object, of a chosen size, and a field-by-field comparison of
// two networks as the database keeps them. Shared by the persistence tests and the save/open
// benchmark.
#include "zamcore/Controllers.h"
#include "zamcore/NonWaterWindow.h"
#include "zamcore/cAlarm.h"
#include "zamcore/cController.h"
#include "zamcore/cEvent.h"
#include "zamcore/cNote.h"
#include "zamcore/cOffDate.h"
#include "zamcore/cProgram.h"
#include "zamcore/cSite.h"
#include "zamcore/cStation.h"
#include "zamcore/cSystem.h"
#include "zamcore/modThing.h"
#include "zamplatform/Regional.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace zamfixture {

using namespace zam;

// The counts multiply. The defaults give 4 controllers, 16 stations, 16 programs, 64 run times
// (one per station in each program), 64 start times, 8 alarms and 7 windows (1 for the system, 2
// for sites, 4 for controllers).
struct NetworkSize {
    int sites = 2;
    int controllersPerSite = 2;
    int stations = 4;
    int programs = 4;
    int startTimes = 4; // of which the last one or two are "OFF"
    int alarms = 2;     // per controller
    int windows = 1;    // per owner (system, site, controller)
};

// The text a start time has after a load: the short time format of the running system.
inline QString startText(int hour, int minute)
{
    GetTimeFormatSetting();
    return Regional::format(DateTime::fromTimeOfDay(hour, minute), gShortTimeFormat());
}

// Takes `nextID` by reference and advances it, so windows of different owners never share an ID.
inline void addWindows(NonWaterWindows& windows, qint32& nextID, qint32 deviceID, qint32 deviceType, int count)
{
    for (int i = 0; i < count; ++i) {
        // The day stays between 1 and 27: window 27 starts on 1 April again. Each window runs from
        // 22:30 to 5:30 the next day, so it crosses midnight but never leaves April.
        const DateTime start = DateTime::fromParts(2024, 4, 1 + i % 27, 22, 30);
        const DateTime end = start.addHours(7);
        auto w = windows.Add(nextID++, deviceID, deviceType, Regional::toText(start), Regional::toText(end), i % 5,
                             QStringLiteral("window %1 of %2/%3").arg(i).arg(deviceType).arg(deviceID));
        // Add takes the times as regional text; the setters then give the same two moments as
        // DateTime values.
        w->setStartTime(start);
        w->setEndTime(end);
    }
}

// Builds the network into a fresh root object and sets its ID counters past the IDs used.
inline void buildNetwork(cSystem& sys, const NetworkSize& n)
{
    // Each counter holds the next free ID and is advanced as it is used. They live outside the
    // loops because IDs must be unique over the whole network, not just within one parent.
    qint32 siteID = 1, controllerID = 1, stationID = 1, programID = 1, runTimeID = 1, startTimeID = 1, alarmID = 1,
           windowID = 1, offDateID = 1, noteID = 1;

    sys.setSystemID(1);
    // The apostrophe, the dash and the umlaut make a quoting or encoding loss visible when the
    // networks are compared.
    sys.setSystemName(QStringLiteral("Parc O'Neill – Zürich"));
    sys.setBaseUnitPort(2);
    sys.setModemPort(3);
    sys.setSyncPeriod(5);
    sys.setSyncStartTime(DateTime::fromTimeOfDay(19, 30));
    sys.setLastSyncDate(DateTime::fromParts(2024, 3, 6));
    sys.setLastSyncTime(DateTime::fromTimeOfDay(7, 15, 42));
    sys.setSpecialistName(QStringLiteral("Ann Smith"));
    sys.setSpecialistAccount(QStringLiteral("ACC-17"));
    sys.setSpecialistAddress(QStringLiteral("1 Main St\nSpringfield"));
    sys.setSpecialistPhone(QStringLiteral("555-0100"));
    // A null string. Qt's == treats null and empty strings as equal, so the comparison accepts
    // either after a load.
    sys.setSpecialistFax(QString());
    sys.setSpecialistEmail(QStringLiteral("ann@example.org"));
    sys.setWaterCost(12.75f);
    sys.setWaterCostUnitSize(1000);

    // The new collections must be in place before anything is added, since the code below adds
    // through sys.Sites() and its siblings; replacing them later would drop the items.
    sys.setControllers(std::make_shared<Controllers>());
    sys.setSites(std::make_shared<Sites>());
    sys.setOffDates(std::make_shared<OffDates>());
    sys.setNotes(std::make_shared<Notes>());
    auto sysWindows = std::make_shared<NonWaterWindows>();
    addWindows(*sysWindows, windowID, sys.SystemID(), eSystemType, n.windows);
    sys.setNonWaterBlocks(sysWindows);
    sys.OffDates()->Add(offDateID++, sys.SystemID(), eSystemType, DateTime::fromParts(2024, 12, 25),
                        QStringLiteral("Xmas"), 4);

    for (int s = 0; s < n.sites; ++s) {
        const qint32 sid = siteID++;
        auto siteWindows = std::make_shared<NonWaterWindows>();
        addWindows(*siteWindows, windowID, sid, eLocationType, n.windows);
        // Remainders keep the date and time valid for any number of sites: s = 13 gives 2 February
        // 2023 and 13:05. Even sites have a description and no phone number, odd sites the
        // reverse.
        sys.Sites()->Add(sid, sid, s + 1, sys.SystemID(), QStringLiteral("Site %1").arg(s + 1), 1000 + s,
                         s % 2 ? QString() : QStringLiteral("North field"), 300 + s, 1 + s % 3, s % 2,
                         s % 2 ? QStringLiteral("555-01%1").arg(s) : QString(), s % 2 == 1,
                         DateTime::fromParts(2023, 1 + s % 12, 2), DateTime::fromTimeOfDay(s % 24, 5), s % 3 != 0,
                         siteWindows);
        sys.OffDates()->Add(offDateID++, sid, eLocationType, DateTime::fromParts(2024, 7, 4), QString(), 0);

        for (int k = 0; k < n.controllersPerSite; ++k) {
            auto c = std::make_shared<cController>();
            const qint32 cid = controllerID++;
            c->setControllerID(cid);
            // The local ID restarts at 1 in each site while `cid` keeps counting: by default the
            // first controller of site 2 has ID 3 and local ID 1.
            c->setLocalID(k + 1);
            c->setLocationID(sid);
            c->setControllerName(QStringLiteral("Controller %1-%2").arg(s + 1).arg(k + 1));
            c->setDesciption(k % 2 ? QString() : QStringLiteral("by the gate"));
            const auto type = static_cast<EnumControllerType>(1 + (cid % 3));
            c->setControllerType(type);
            // The type cycles with `cid`. An eDaxController always gets 100; other types get 80 to
            // 119, depending on `k`.
            c->setSeasonAdjust(type == eDaxController ? qint16(100) : qint16(80 + k % 40));
            c->setNumberOfStations(n.stations);
            c->setWaterFlow(25.5f + static_cast<float>(k));
            c->setWaterFlowUnits(static_cast<qint16>(1 + k % 3));
            c->setValveDelay(k % 10);
            c->setRepairFlag(k % 5 == 0);
            // Controllers with an even ID get all five date and time texts, those with an odd ID
            // get null strings, so both cases are stored.
            const bool dated = cid % 2 == 0;
            c->setDamagedDate(dated ? Regional::toText(DateTime::fromParts(2024, 2, 29)) : QString());
            c->setDamagedTime(dated ? Regional::toText(DateTime::fromTimeOfDay(13, 14, 15)) : QString());
            c->setPowerState(k % 4 != 0);
            c->setRainOffDays(k % 7);
            c->setOffDate(dated ? Regional::toText(DateTime::fromParts(2024, 3, 1)) : QString());
            c->setUpdateDate(dated ? Regional::toText(DateTime::fromParts(2024, 3, 5, 6, 10)) : QString());
            c->setUpdateTime(dated ? Regional::toText(DateTime::fromTimeOfDay(6, 10)) : QString());
            c->setKillFlag(k % 6 == 1);
            c->setModifiedFlag(k % 2 == 0);
            // True first at k = 2, so it takes three controllers per site to have one with this
            // flag set; the default of two leaves it false throughout.
            c->setNewVoskFlag(k % 3 == 2);
            for (qint16 slot = 1; slot <= cController::kSensorSlots; ++slot) {
                c->setSensorResponse(slot, (k + slot) % 4);
                c->setSensorType(slot, static_cast<qint16>((k + slot) % 6));
                c->setSensorTriggerDelay(slot, slot * 5);
                c->setSensorShutdownTime(slot, slot * 60 + k);
            }

            auto stations = std::make_shared<Stations>();
            for (int st = 0; st < n.stations; ++st) {
                stations->Add(stationID++, st + 1, cid, QStringLiteral("Zone %1").arg(st + 1),
                              1.5f + static_cast<float>(st), 1 + st % 2, st == 0, static_cast<qint16>(st % 15),
                              static_cast<qint16>(st % 10), st % 7 != 6, st % 2 == 1);
            }
            c->setStations(stations);

            auto programs = std::make_shared<Programs>();
            for (int p = 0; p < n.programs; ++p) {
                const qint32 pid = programID++;
                auto runTimes = std::make_shared<RunTimes>();
                // One run time per station, tied to it by the local ID st + 1. The last argument
                // cycles through -1, 0 and 1, so more than two distinct values are stored.
                for (int st = 0; st < n.stations; ++st)
                    runTimes->Add(runTimeID++, st + 1, pid, (st * 7 + p) % 120,
                                  st % 3 == 0 ? -1 : (st % 3 == 1 ? 0 : 1));
                auto startTimes = std::make_shared<StartTimes>();
                // With four start times, even programs end in one "OFF" and odd ones in two: p = 1
                // gives 4:15, 7:15, OFF, OFF. Up to eight start times keep the last real hour at
                // 22.
                for (int t = 0; t < n.startTimes; ++t) {
                    // Real times ascending, then "OFF": the order a load gives them.
                    const bool off = t >= n.startTimes - 1 - (p % 2);
                    startTimes->Add(startTimeID++, t + 1, pid,
                                    off ? QStringLiteral("OFF") : startText(4 + t * 3, (p * 15) % 60), t % 2 == 0);
                }
                // The first three flags choose a different schedule for p = 0, 1 and 2; from p = 3
                // on none of them is set. The date stays within January for up to 22 programs.
                programs->Add(pid, p + 1, cid, p == 0, p == 1, p == 2, true, p % 2 == 0, false, true, false, p == 3,
                              true, p == 1, p == 2, 2 + p, DateTime::fromParts(2024, 1, 10 + p), p % 2 == 1, startTimes,
                              runTimes, std::make_shared<Events>());
            }
            c->setPrograms(programs);

            auto alarms = std::make_shared<Alarms>();
            for (int a = 0; a < n.alarms; ++a) {
                // These dates are fixed text, not built with Regional as the controller's are, so
                // they are the same under any regional setting.
                alarms->Add(alarmID++, a + 1, cid, a % 9, QStringLiteral("3/4/2005"),
                            QStringLiteral("3/4/2005 6:10:00 AM"), a * 10, a % 2 == 0, a % 2 == 1);
            }
            c->setAlarms(alarms);

            auto windows = std::make_shared<NonWaterWindows>();
            addWindows(*windows, windowID, cid, eControllerType, n.windows);
            c->setNonWaterBlocks(windows);

            // Added only once its IDs and child collections are set, so whatever AddByObject reads
            // from the controller is already there.
            sys.Controllers()->AddByObject(c);
            if (k == 0)
                sys.OffDates()->Add(offDateID++, cid, eControllerType, DateTime::fromParts(2024, 8, 15),
                                    QStringLiteral("off"), 1);
        }
    }
    sys.Notes()->Add(noteID++, DateTime::fromParts(2024, 3, 8, 9, 30), QStringLiteral("Check the pump; it's noisy"), 0);
    sys.Notes()->Add(noteID++, DateTime::fromParts(2024, 5, 1), QString(), 3);

    // Each counter is set to the first unused ID. By default that is 5 for controllers, 17 for
    // stations and 6 for off dates; events stay at 1 because none are created.
    sys.setNextID(Systems_tt, 2);
    sys.setNextID(Sites_tt, siteID);
    sys.setNextID(Controllers_tt, controllerID);
    sys.setNextID(Stations_tt, stationID);
    sys.setNextID(Programs_tt, programID);
    sys.setNextID(RunTimes_tt, runTimeID);
    sys.setNextID(StartTimes_tt, startTimeID);
    sys.setNextID(Alarm_tt, alarmID);
    sys.setNextID(WaterWindow_tt, windowID);
    sys.setNextID(OffDates_tt, offDateID);
    sys.setNextID(Notes_tt, noteID);
    sys.setNextID(Events_tt, 1);
}

} // namespace zamfixture
