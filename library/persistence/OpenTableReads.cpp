/*
 * Reads five tables whole, each into rows grouped by owner: the controller for stations and
 * programs, the program for start times, run times and events. Every reader hands readTable its
 * columns, a way to find a row's owner, a way to build the row, and the keys that group and order
 * the result. A value that cannot be converted does not stop the read; its error is kept and
 * raised when that owner's rows are asked for. ReadAheadOn runs these same readers on helper
 * threads, and the loader later takes their results or calls the reader on its own connection.
 */
#include "OpenTableReads.h"

#include "ModelInternals.h"
#include "OpenLoader.h"

#include "DbTables.h"
#include "zamcore/Controllers.h"
#include "zamcore/modThing.h"

namespace zam::opening {

namespace tbl = db::tables;

namespace {

// The flow unit a station is loaded with, by the flow-unit setting (0 gallons, 1 litres per minute,
// 2 cubic metres per hour) and what its column holds.
qint32 stationFlowUnits(qint16 setting, bool unitsNull, qint32 units)
{
    switch (setting) {
    // Only 1 and 2 are kept as stored: 2 stays 2, while 0, 7 or Null becomes 1.
    case 0: return unitsNull ? 1 : (units == 1 || units == 2 ? units : 1);
    case 1: return 1;
    // The stored number is ignored and only its presence counts: Null gives 1, and any value, even
    // 2, gives 0.
    case 2: return unitsNull ? 1 : 0;
    default: return 0;
    }
}

} // namespace

// The flow-unit setting; missing or not a number reads as 0 (gallons), the setting's default.
qint16 flowUnitSetting()
{
    const QString text = ReadRegistryString(Controllers::kSettingsPath, QStringLiteral("WaterFlowSetting")).trimmed();
    bool ok = false;
    const int v = text.toInt(&ok);
    // A text such as 40000 parses as an int but would wrap to -25536 in a qint16 and land in the
    // default case of stationFlowUnits; it is read as 0 instead. Empty text fails toInt and ends
    // here too.
    if (!ok || v < INT16_MIN || v > INT16_MAX) return 0;
    return static_cast<qint16>(v);
}

// The setting is passed in rather than read here, so every station of one read is converted by the
// same value. Within a controller the rows are ordered by LocalID.
Table<cStation> readStations(db::Connection& cn, TextPool& texts, qint16 flowSetting, WorkProgress* progress)
{
    using S = tbl::Stations;
    return readTable<cStation, qint32>(
        cn, "Stations", db::loadedColumns<S>(),
        [](db::Statement& q) { return db::readInt32(q, S::col(S::ControllerID)); },
        [&texts, flowSetting](db::Statement& q, qint32 controllerID) {
            // Filed as Stations.Add files them, with the flow unit of the setting.
            cStation r;
            r.setStationID(db::readInt32(q, S::col(S::StationID)));
            r.setLocalID(db::readInt32(q, S::col(S::LocalID)));
            r.setControllerID(controllerID);
            ModelInternals::shareStationName(r, texts.held(q, S::col(S::StationName)));
            r.setWaterFlow(db::readSingle(q, S::col(S::WaterFlow)));
            // Asked for separately from the number because under setting 2 a Null and a stored 0
            // lead to different units, 1 and 0.
            const bool unitsNull = db::isNull(q, S::col(S::WaterFlowUnits));
            r.setWaterFlowUnits(stationFlowUnits(flowSetting, unitsNull, db::readInt32(q, S::col(S::WaterFlowUnits))));
            r.setMasterValve(db::readBool(q, S::col(S::MasterValve)));
            r.setCycleTime(db::readInt16(q, S::col(S::CycleTime)));
            r.setSoakTime(db::readInt16(q, S::col(S::SoakTime)));
            r.setActiveFlag(db::readBool(q, S::col(S::ActiveFlag)));
            r.setModifiedFlag(db::readBool(q, S::col(S::ModifiedFlag)));
            return r;
        },
        [](const cStation& r) { return r.ControllerID(); }, [](const cStation& r) { return r.LocalID(); }, progress);
}

Table<cStartTime> readStartTimes(db::Connection& cn, TextPool& texts, WorkProgress* progress)
{
    using S = tbl::StartTimes;
    // The constant order key at the end makes all rows of a program equal, so the stable sort
    // groups them and leaves them in rowid order. LoadStartTimes relies on that when it numbers
    // the slots.
    return readTable<cStartTime, qint32>(
        cn, "StartTimes", db::loadedColumns<S>(),
        [](db::Statement& q) { return db::readInt32(q, S::col(S::ProgramID)); },
        [&texts](db::Statement& q, qint32 programID) {
            cStartTime r;
            // The text is kept as stored, even if it is no valid time; LoadStartTimes parses it,
            // so a bad time fails only the program that owns it.
            ModelInternals::shareStartTime(r, texts.held(q, S::col(S::StartTime)));
            r.setStartTimeID(db::readInt32(q, S::col(S::StartTimeID)));
            r.setProgramID(programID);
            r.setModifiedFlag(db::readBool(q, S::col(S::ModifiedFlag)));
            return r;
        },
        [](const cStartTime& r) { return r.ProgramID(); }, [](const cStartTime&) { return 0; }, progress);
}

Table<ProgramRow> readPrograms(db::Connection& cn, WorkProgress* progress)
{
    using P = tbl::Programs;
    return readTable<ProgramRow, qint32>(
        cn, "Programs", db::loadedColumns<P>(),
        [](db::Statement& q) { return db::readInt32(q, P::col(P::ControllerID)); },
        [](db::Statement& q, qint32 controllerID) {
            ProgramRow r{};
            r.id = db::readInt32(q, P::col(P::ProgramID));
            r.localID = db::readInt32(q, P::col(P::LocalID));
            r.controllerID = controllerID;
            r.weekday = db::readBool(q, P::col(P::Weekday));
            r.everyOtherDay = db::readBool(q, P::col(P::EveryOtherDay));
            r.interval = db::readBool(q, P::col(P::Interval));
            // Relies on the seven day columns following one another in the Column enumeration from
            // Sunday on; d = 3 reads the third column after Sunday. Moving one of them would put
            // flags under the wrong day.
            for (int d = 0; d < 7; ++d) r.days[d] = db::readBool(q, P::col(static_cast<P::Column>(P::Sunday + d)));
            r.odd = db::readBool(q, P::col(P::Odd));
            r.even = db::readBool(q, P::col(P::Even));
            r.intervalDays = db::readInt32(q, P::col(P::IntervalDays));
            r.firstDate = db::readDate(q, P::col(P::FirstDate));
            r.modified = db::readBool(q, P::col(P::ModifiedFlag));
            return r;
        },
        [](const ProgramRow& r) { return r.controllerID; }, [](const ProgramRow& r) { return r.localID; }, progress);
}

Table<cRunTime> readRunTimes(db::Connection& cn, WorkProgress* progress)
{
    using R = tbl::RunTimes;
    return readTable<cRunTime, qint32>(
        cn, "RunTimes", db::loadedColumns<R>(), [](db::Statement& q) { return db::readInt32(q, R::col(R::ProgramID)); },
        [](db::Statement& q, qint32 programID) {
            cRunTime r;
            r.setRunTimeID(db::readInt32(q, R::col(R::RunTimeID)));
            // Needed as the sort key below, so it must hold the stored number until the rows are
            // indexed; LoadPrograms then replaces it with the position.
            r.setLocalID(db::readInt32(q, R::col(R::LocalID)));
            r.setProgramID(programID);
            r.setRunTime(db::readInt32(q, R::col(R::RunTime)));
            r.setModifiedFlag(db::readInt32(q, R::col(R::ModifiedFlag)));
            return r;
        },
        [](const cRunTime& r) { return r.ProgramID(); }, [](const cRunTime& r) { return r.LocalID(); }, progress);
}

Table<EventRow> readEvents(db::Connection& cn, WorkProgress* progress)
{
    using E = tbl::Events;
    return readTable<EventRow, qint32>(
        cn, "Events", db::loadedColumns<E>(),
        [](db::Statement& q) { return db::readInt32(q, E::col(E::ProgramLocalID)); },
        [](db::Statement& q) {
            // The values must follow the member order of EventRow: most are qint32, so two swapped
            // ones would still compile. This reader takes no owner argument, so readTable calls it
            // with the statement alone and ProgramLocalID is read again here.
            return EventRow{db::readInt32(q, E::col(E::EventID)),        db::readInt32(q, E::col(E::LocalID)),
                            db::readInt32(q, E::col(E::StartTimeID)),    db::readInt32(q, E::col(E::StationID)),
                            db::readInt32(q, E::col(E::ProgramLocalID)), db::readDate(q, E::col(E::EventDate)),
                            db::readDate(q, E::col(E::StartTime)),       db::readInt32(q, E::col(E::Duration)),
                            db::readInt32(q, E::col(E::WaterFlowFactor))};
        },
        [](const EventRow& r) { return r.programLocalID; }, [](const EventRow&) { return 0; }, progress);
}

// The thresholds add up: 3 helpers take run times, stations and start times, and leave programs
// and events to the opening's own connection. With 0 nothing starts, and each take() returns
// nothing.
void Loader::ReadAheadOn(const QString& path, unsigned helpers)
{
    // The largest tables first, where there are fewer helpers than tables.
    // The progress is counted from every helper (its counts are atomic).
    WorkProgress* progress = m_progress;
    if (helpers >= 1)
        m_runTimesAhead.start(path, [progress](db::Connection& cn) { return readRunTimes(cn, progress); });
    if (helpers >= 2) {
        // Read once on the calling thread and captured by value, so the helper does not touch the
        // settings.
        const qint16 flowSetting = flowUnitSetting();
        m_stationsAhead.start(path, [flowSetting, progress](db::Connection& cn) {
            // A pool of the helper's own, since the opening's thread may be using its pool at the
            // same time.
            TextPool texts;
            return readStations(cn, texts, flowSetting, progress);
        });
    }
    if (helpers >= 3) {
        m_startTimesAhead.start(path, [progress](db::Connection& cn) {
            TextPool texts;
            return readStartTimes(cn, texts, progress);
        });
    }
    if (helpers >= 4) {
        m_programsAhead.start(path, [progress](db::Connection& cn) {
            // Braced values are evaluated left to right, so programs are read before events, on
            // one connection and in one transaction. If either table cannot be read, readInFull
            // rejects the pair and both are read again by the loader.
            return ProgramTables{readPrograms(cn, progress), readEvents(cn, progress)};
        });
    }
}

} // namespace zam::opening
