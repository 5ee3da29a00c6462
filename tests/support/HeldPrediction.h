#pragma once

// A stand-in for the day-by-day prediction (zam::PredictedDays) in the screens' tests: it hands over
// the events a test filed into the programs itself, as the engine hands over those it predicts. For
// each day from the day before the period to its last: the events whose water day (EventDate) is that
// day and that start before the period's end, controllers and programs in their order, then
// dayDone(day). Only included controllers hand over events; `included` is asked once for each
// controller before the first day, and sets the controllers' exclusion flags as the engine's run does
// (sites all included). The events stay in the programs: they are the test's data. `days` counts
// the days handed over.

#include "zamcore/Controllers.h"
#include "zamcore/PredictedDays.h"
#include "zamcore/cController.h"
#include "zamcore/cEvent.h"
#include "zamcore/cProgram.h"
#include "zamcore/cSite.h"
#include "zamcore/cSystem.h"

#include <functional>
#include <memory>

namespace zamtest {

using Prediction = std::function<void(const zam::PredictedDays::Request&, zam::PredictedDays::Visitor&)>;

inline Prediction heldPrediction(std::shared_ptr<zam::cSystem> system, std::shared_ptr<int> days = {})
{
    return [system, days](const zam::PredictedDays::Request& request, zam::PredictedDays::Visitor& visitor) {
        zam::PredictedDays::includeEverything(*system);
        for (const auto& c : *system->Controllers()) c->setExclude(request.included && !request.included(*c));
        const zam::DateTime first = request.first.datePart(), last = request.last.datePart();
        if (last < first) return;
        const zam::DateTime end = last.addDays(1);
        for (zam::DateTime day = first.addDays(-1); day <= last; day = day.addDays(1)) {
            int controllerPosition = 0;
            for (const auto& c : *system->Controllers()) {
                ++controllerPosition;
                if (c->Exclude()) continue;
                int programPosition = 0;
                for (const auto& program : *c->Programs()) {
                    ++programPosition;
                    if (!program->Events_prg()) continue;
                    for (const auto& e : *program->Events_prg()) {
                        if (e->EventDate().dayNumber() != day.dayNumber() || !(e->StartTime() < end)) continue;
                        zam::PredictedEvent p;
                        p.startTime = e->StartTime();
                        p.eventDate = e->EventDate();
                        p.duration = e->Duration();
                        p.waterFlowFactor = e->WaterFlowFactor();
                        p.stationID = e->StationID();
                        p.programLocalID = e->ProgramLocalID();
                        p.startTimeID = e->StartTimeID();
                        p.eventID = e->EventID();
                        visitor.event(*c, controllerPosition, *program, programPosition, p);
                    }
                }
            }
            if (days) ++*days;
            visitor.dayDone(day);
        }
    };
}

} // namespace zamtest
