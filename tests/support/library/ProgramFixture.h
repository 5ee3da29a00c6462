#pragma once

// Small builders for the tests of programs and their prediction: a pinned clock and generator, a
// controller's stations and programs with their start times and run times.

#include "TestErrors.h"
#include "zamcore/cEvent.h"
#include "zamcore/cProgram.h"
#include "zamcore/cStation.h"
#include "zamplatform/Clock.h"
#include "zamplatform/DateTime.h"
#include "zamplatform/Random.h"
#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

#include <functional>
#include <memory>
#include <vector>

namespace fx {

using namespace zam;
using zamtest::errorOf;

// Pins "now" and the generator for the lifetime of the object.
class Pinned {
public:
    explicit Pinned(DateTime now, std::uint32_t seed = 12345) : m_clock(std::make_shared<FixedClock>(now))
    {
        setClock(m_clock);
        randomSource()->reseed(seed);
    }
    ~Pinned() { setClock(nullptr); }
    FixedClock& clock() { return *m_clock; }

private:
    std::shared_ptr<FixedClock> m_clock;
};

struct StationSpec {
    qint32 localID;
    qint16 cycleMinutes = 0;
    qint16 soakMinutes = 0;
    float flow = 0.0f;
};

// Stations with IDs 100 + LocalID.
inline std::shared_ptr<Stations> makeStations(const std::vector<StationSpec>& specs)
{
    auto s = std::make_shared<Stations>();
    for (const auto& sp : specs)
        s->Add(100 + sp.localID, sp.localID, 1, QStringLiteral("Station"), sp.flow, 0, false, sp.cycleMinutes,
               sp.soakMinutes, true, false);
    return s;
}

// A program that waters every day of the week, with empty collections of its own.
inline std::shared_ptr<cProgram> makeProgram(qint32 programID, qint32 localID)
{
    auto p = std::make_shared<cProgram>();
    p->setProgramID(programID);
    p->setLocalID(localID);
    p->setControllerID(1);
    p->setScheduleType(Weekday_st);
    for (int d = eSunday; d <= eSaturday; ++d) p->setWaterDay(static_cast<EnumDayNames>(d), true);
    p->setStartTimes(std::make_shared<StartTimes>());
    p->setRunTimes(std::make_shared<RunTimes>());
    p->setEvents_prg(std::make_shared<Events>());
    return p;
}

// Start time IDs and run time IDs are derived from the program's ID so that they never clash.
inline std::shared_ptr<cStartTime> addStart(cProgram& p, qint32 slot, const QString& text)
{
    return p.StartTimes()->Add(p.ProgramID() * 100 + slot, slot, p.ProgramID(), text, true);
}

inline std::shared_ptr<cRunTime> addRun(cProgram& p, qint32 stationLocalID, qint32 minutes)
{
    return p.RunTimes()->Add(p.ProgramID() * 1000 + stationLocalID, stationLocalID, p.ProgramID(), minutes, -1);
}

inline qint32 secondsOf(const QString& timeText)
{
    return Regional::parse(timeText).secondsOfDay();
}

// The events of a program sorted by start, for checks that do not depend on random IDs.
inline std::vector<std::shared_ptr<cEvent>> sortedEvents(const Events& events)
{
    std::vector<std::shared_ptr<cEvent>> v;
    for (const auto& e : events) v.push_back(e);
    std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a->StartTime() < b->StartTime(); });
    return v;
}

} // namespace fx
