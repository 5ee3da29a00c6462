#pragma once

// A small network builder for the verification tests: sites, controllers with one program whose
// events the test places itself (or whose start and run times the prediction turns into events),
// non-water windows, and readers of the run's results.

#include "ModelInternals.h"
#include "zamcore/CVerifyMgr.h"
#include "zamcore/Controllers.h"
#include "zamcore/NonWaterWindow.h"
#include "zamcore/ViolationList.h"
#include "zamcore/cController.h"
#include "zamcore/cEvent.h"
#include "zamcore/cProgram.h"
#include "zamcore/cRunTime.h"
#include "zamcore/cSite.h"
#include "zamcore/cStartTime.h"
#include "zamcore/cStation.h"
#include "zamcore/cSystem.h"
#include "zamcore/cVerFunctions.h"
#include "zamplatform/ProgramFolder.h"
#include "zamplatform/Regional.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace vnet {

using namespace zam;

// 1 June 2007, a Friday, at midnight: the first day verified.
inline DateTime day(int n = 0)
{
    return DateTime::fromParts(2007, 6, 1).addDays(n);
}
// A minute of a day, counted from that day's midnight (may run past 24:00).
inline DateTime at(int dayIndex, int hour, int minute, int second = 0)
{
    return day(dayIndex).addSeconds(qint64(hour) * 3600 + qint64(minute) * 60 + second);
}

class Network {
public:
    Network() : system(std::make_shared<cSystem>()), manager(std::make_shared<CVerifyMgr>())
    {
        system->setNonWaterBlocks(std::make_shared<NonWaterWindows>());
    }

    std::shared_ptr<cSite> site(qint32 sitEID, qint32 localID, const QString& name, qint32 limit)
    {
        auto s = system->Sites()->AddDefault(1, localID, sitEID, name, eHardwireComm);
        s->setWaterFlow(limit);
        return s;
    }

    // A powered controller with one program (A) that holds no start time, so the prediction adds
    // nothing to the events a test places.
    std::shared_ptr<cController> controller(qint32 id, qint32 sitEID, qint32 localID, const QString& name, float limit,
                                            EnumControllerType type = eVoskController)
    {
        auto c = std::make_shared<cController>();
        c->setControllerID(id);
        c->setLocationID(sitEID);
        c->setLocalID(localID);
        c->setControllerName(name);
        c->setControllerType(type);
        c->setWaterFlow(limit);
        c->setPowerState(true);
        c->setSeasonAdjust(100);
        c->setStations(std::make_shared<Stations>());
        auto programs = std::make_shared<Programs>();
        auto p = std::make_shared<cProgram>();
        p->setProgramID(id * 10 + 1);
        p->setLocalID(1);
        p->setControllerID(id);
        p->setStartTimes(std::make_shared<StartTimes>());
        p->setRunTimes(std::make_shared<RunTimes>());
        p->setEvents_prg(std::make_shared<Events>());
        ModelInternals::addWithKey(*programs, QStringLiteral("PRO") + QString::number(p->ProgramID()), p);
        c->setPrograms(programs);
        ModelInternals::addWithKey(*system->Controllers(), QStringLiteral("CON") + QString::number(id), c);
        return c;
    }

    // A powered controller whose program A waters every day: each of its stations for `minutes`
    // (10 at flow 10 each) at every start time given (texts of the regional long time).
    std::shared_ptr<cController> watering(qint32 id, qint32 sitEID, const QStringList& startTimes,
                                          const std::vector<qint16>& minutes)
    {
        auto c = controller(id, sitEID, id, QStringLiteral("C%1").arg(id), 1000.0f);
        auto programs = std::make_shared<Programs>();
        const qint32 programID = id * 10 + 1;
        auto a = programs->Add(programID, 1, id, true, false, false, true, true, true, true, true, true, true, false,
                               false, 0, DateTime::zero(), false, std::make_shared<StartTimes>(),
                               std::make_shared<RunTimes>(), std::make_shared<Events>());
        for (qint32 k = 1; k <= qint32(startTimes.size()); ++k)
            a->StartTimes()->Add(programID * 100 + k, k, programID, startTimes[k - 1], true);
        for (qint32 s = 1; s <= qint32(minutes.size()); ++s) {
            c->Stations()->Add(id * 100 + s, s, id, QStringLiteral("S%1").arg(s), 10.0f, 0, false, 0, 0, true, false);
            a->RunTimes()->Add(programID * 1000 + s, s, programID, minutes[size_t(s - 1)], -1);
        }
        c->setPrograms(programs);
        return c;
    }

    // Places an event of `seconds` at `flow` on station 1 of the controller's first program.
    void event(const std::shared_ptr<cController>& c, qint32 eventID, DateTime start, qint32 seconds, qint32 flow,
               qint32 stationID = 1)
    {
        auto p = c->Programs()->Item(IndexKey(qint64(1)));
        p->Events_prg()->Add(eventID, 1, 0, stationID, p->LocalID(), start.datePart(), start, seconds, flow);
    }

    static void window(const std::shared_ptr<NonWaterWindows>& owner, qint32 id, qint32 deviceType, qint32 deviceID,
                       DateTime from, DateTime to, qint32 repeat = 0)
    {
        owner->Add(id, deviceID, deviceType, Regional::toText(from), Regional::toText(to), repeat, QString());
    }

    // One call, as the program makes it; the tests read the event trace right after, so the call
    // also waits for it to be in its file (whichever way it ends).
    qint32 verify(DateTime start, QString& list, qint16 hours = 24, qint32 options = 0)
    {
        struct TraceWritten {
            cVerFunctions& engine;
            ~TraceWritten() { engine.waitForTrace(); }
        } traceWritten{engine};
        return engine.Verify(system, start, list, hours, QStringLiteral("NONE"), options, manager);
    }

    // Verifies the first `days` days, one call each as the program makes them, each expected to
    // end normally; the violation list after each call.
    QStringList verifyDays(int days)
    {
        QStringList lists;
        for (int d = 0; d < days; ++d) {
            QString list;
            EXPECT_EQ(verify(day(d), list), cVerFunctions::vrDone);
            lists << list;
        }
        return lists;
    }

    // Prepares a verification as the program does: clears every controller's and site's data and
    // the manager's sets.
    void clear()
    {
        for (const auto& c : *system->Controllers())
            for (const auto& p : *c->Programs()) p->ClearExistingEvents();
        engine.ClearViolationData(system);
        manager->ClearViolationDics();
    }

    qint32 eventCount(const std::shared_ptr<cController>& c) const
    {
        qint32 n = 0;
        for (const auto& p : *c->Programs()) n += p->Events_prg()->count();
        return n;
    }

    std::shared_ptr<cSystem> system;
    std::shared_ptr<CVerifyMgr> manager;
    cVerFunctions engine;
};

// A violation row as the tests compare it.
struct Expected {
    const char* type; // "Site" or "Controller"
    qint64 id;
    const char* name;
    DateTime start;
    DateTime end;
    const char* kind; // "Maximum Flow" or "Non Water Window"

    ViolationRow row() const
    {
        return ViolationList::rowOfTexts(QString::fromLatin1(type), id, QString::fromUtf8(name),
                                         ViolationList::startText(start), end, QString::fromLatin1(kind),
                                         QString::fromLatin1(type));
    }
};

inline std::string describe(const ViolationRow& r)
{
    return QStringLiteral("%1 %2 %3 [%4 - %5] %6 (%7)")
        .arg(r.entitytype())
        .arg(r.entityid)
        .arg(r.entityname, r.violationstart, Regional::toText(r.violationend), r.violationtype(), r.violationlevel())
        .toStdString();
}

inline void expectRows(const QString& xml, const std::vector<Expected>& expected)
{
    const auto rows = ViolationList::fromXml(xml);
    ASSERT_TRUE(rows.has_value());
    std::string got;
    for (const auto& r : *rows) got += describe(r) + "\n";
    ASSERT_EQ(rows->size(), expected.size()) << got;
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ((*rows)[i], expected[i].row()) << "row " << i << "\n" << got;
}

// The lines of a trace file in the program folder.
inline QStringList traceLines(const QString& name)
{
    QFile f(ProgramFolder::file(name));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

} // namespace vnet
