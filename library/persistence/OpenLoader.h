#pragma once

// The opening's builder of the model: reads the system, its sites and controllers and everything
// below them into the model, and counts what it had to leave out. OpenNetworkTables.cpp holds the
// network's tables, OpenProgramTables.cpp the programs' and OpenTableReads.cpp the reads ahead.
#include "OpenRows.h"
#include "OpenTableReads.h"
#include "OpenTexts.h"

#include "zamcore/NonWaterWindow.h"
#include "zamcore/cSystem.h"

#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

namespace zam {
class cController;
class Stations;
class Programs;
class Alarms;
class StartTimes;
} // namespace zam

namespace zam::opening {

class Loader {
public:
    // Counts the rows it reads to progress, where given one.
    Loader(cSystem& system, db::Connection& cn, WorkProgress* progress = nullptr)
        : m_sys(system), m_cn(cn), m_progress(progress)
    {}

    void LoadSystemData();
    void InitRunTimeNextID();
    void LoadControllers();
    void LoadSites();
    void LoadOffDates();
    void LoadNotes();
    void InitNextIDs();
    // Starts reading the largest tables on up to `helpers` helper threads, each on a connection of
    // its own to the file at path.
    void ReadAheadOn(const QString& path, unsigned helpers);
    // The rows left out because their owner is missing, per table (tables without any left out).
    std::vector<cSystem::OrphanCount> orphans();

private:
    // The rows of a table the loads never read, every one of them without an owner.
    qint64 unreadTableRows(const char* table);

    // LoadSystemData's steps: the system's row (or a new system's values), its stored values.
    void LoadSystemRow();
    void NewSystemRow();
    void LoadSystemValues();
    // LoadControllers' steps: the IDs of the file's sites, a controller's columns and its sensors.
    std::unordered_set<qint32> ReadSiteIDs();
    void ReadControllerRow(db::Statement& q, cController& c);
    void ReadControllerSensors(db::Statement& q, cController& c);

    void LoadNonWaterWindows(qint32 deviceID, NonWaterWindows& target, qint32 deviceType);
    std::shared_ptr<Stations> LoadStations(qint32 controllerID);
    std::shared_ptr<Programs> LoadPrograms(const cController& controller);
    std::shared_ptr<Alarms> LoadAlarms(qint32 controllerID);
    std::shared_ptr<zam::StartTimes> LoadStartTimes(qint32 programID);
    Table<WindowRow, qint64>& windows();
    qint32 highestID(db::ColumnRef id);

    cSystem& m_sys;
    db::Connection& m_cn;
    WorkProgress* m_progress;
    std::optional<Table<WindowRow, qint64>> m_windows;
    std::optional<Table<cStation>> m_stations;
    std::optional<Table<ProgramRow>> m_programs;
    std::optional<Table<cRunTime>> m_runTimes;
    std::optional<Table<cStartTime>> m_startTimes;
    std::optional<Table<EventRow>> m_events;
    std::optional<Table<AlarmRow>> m_alarms;
    qint16 m_flowSetting = 0;
    qint64 m_controllersWithoutSite = 0;
    StartTimeTexts m_startTexts;
    TextPool m_texts;
    DateTexts m_dateTexts;
    // Tables being read on helper threads (each helper is joined when its table is taken or the
    // loader goes).
    ReadAhead<Table<cRunTime>> m_runTimesAhead;
    ReadAhead<Table<cStation>> m_stationsAhead;
    ReadAhead<Table<cStartTime>> m_startTimesAhead;
    ReadAhead<ProgramTables> m_programsAhead;
};

} // namespace zam::opening
