#pragma once

// A watering that breaks a rule every day, on the Overview's test network: Lawn's program A waters
// station 1 every day from 06:00 for an hour, inside Lawn's daily non-water window from 05:30 to
// 07:00, so a verification finds one window violation of Lawn a day. Nothing else waters.

#include "OverviewNetwork.h"

#include "zamcore/NonWaterWindow.h"
#include "zamcore/cProgram.h"
#include "zamcore/cRunTime.h"
#include "zamcore/cStartTime.h"
#include "zamplatform/Regional.h"

namespace vertest {

inline void wateringIntoAWindow(zamtest::OverviewNetwork& net)
{
    for (const auto& c : *net.system->Controllers()) {
        c->setPowerState(true);
        for (const auto& p : *c->Programs()) {
            p->setScheduleType(zam::Weekday_st);
            for (const auto& s : *p->StartTimes()) s->setStartTime(QStringLiteral("OFF"));
            for (const auto& r : *p->RunTimes()) r->setRunTime(0);
        }
    }
    auto lawn = net.con(101);
    lawn->setSeasonAdjust(100);
    auto& a = **lawn->Programs()->begin();
    a.setSunday(true), a.setMonday(true), a.setTuesday(true), a.setWednesday(true);
    a.setThursday(true), a.setFriday(true), a.setSaturday(true);
    (*a.StartTimes()->begin())->setStartTime(zam::Regional::longTime(zam::DateTime::fromTimeOfDay(6, 0)));
    for (const auto& r : *a.RunTimes()) r->setRunTime(r->LocalID() == 1 ? 60 : 0);
    lawn->NonWaterBlocks()->Add(1, 101, 2, zam::DateTime::fromParts(2024, 1, 1, 5, 30),
                                zam::DateTime::fromParts(2024, 1, 1, 7, 0), zam::daily, QString());
}

} // namespace vertest
