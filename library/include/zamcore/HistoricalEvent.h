#pragma once

#include "zamcore/KeyedCollection.h"
#include "zamplatform/DateTime.h"

#include <QString>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace zam {

// One row of the watering history: a past watering event, or for older days one summary row per
// controller and day (station and program 0, duration and water summed over the day).
class HistoricalEvent {
public:
    // The station's flow; in a summary row the day's water quantity.
    qint32 WaterFlow() const { return m_waterFlow; }
    void setWaterFlow(qint32 v) { m_waterFlow = v; }
    // Seconds; in a summary row the day's summed duration.
    qint32 Duration() const { return m_duration; }
    void setDuration(qint32 v) { m_duration = v; }
    DateTime StartTime() const { return m_startTime; }
    void setStartTime(DateTime v) { m_startTime = v; }
    DateTime EventDate() const { return m_eventDate; }
    void setEventDate(DateTime v) { m_eventDate = v; }
    // Program number, 1 = A; 0 in a summary row.
    qint32 ProgramLocalID() const { return m_programLocalID; }
    void setProgramLocalID(qint32 v) { m_programLocalID = v; }
    // 0 in a summary row.
    qint32 StationID() const { return m_stationID; }
    void setStationID(qint32 v) { m_stationID = v; }
    qint32 ControllerID() const { return m_controllerID; }
    void setControllerID(qint32 v) { m_controllerID = v; }
    qint32 HistID() const { return m_histID; }
    void setHistID(qint32 v) { m_histID = v; }
    // Not filled from the table; stays 0.
    qint32 StartTimeID() const { return m_startTimeID; }
    void setStartTimeID(qint32 v) { m_startTimeID = v; }

private:
    qint32 m_histID = 0;
    qint32 m_controllerID = 0;
    qint32 m_stationID = 0;
    qint32 m_programLocalID = 0;
    DateTime m_eventDate;
    DateTime m_startTime;
    qint32 m_duration = 0;
    qint32 m_waterFlow = 0;
    qint32 m_startTimeID = 0;
};

// The history rows of one controller, read fresh for each use: filled by CreateHistoricalEvents and
// read by position or by key ("EVE" & HistID). It has no current key, no Add, Remove or ID counter.
class HistoricalEvents : private KeyedCollection<HistoricalEvent> {
public:
    using Ptr = KeyedCollection<HistoricalEvent>::Ptr;

    HistoricalEvents();

    using KeyedCollection<HistoricalEvent>::count;
    using KeyedCollection<HistoricalEvent>::Item;

    // Appends the controller's rows from the database file at path to what is already held. A row
    // whose HistID is already held fails with the duplicate-key error.
    // Defined in persistence/HistoricalStore.cpp.
    void CreateHistoricalEvents(qint32 ctlrID, const QString& path);

private:
    friend class ModelInternals;
    // Files one loaded row under "EVE" & HistID; a HistID already held raises the duplicate-key error
    // (457) and leaves the collection unchanged.
    void addLoaded(Ptr event);
};

// The history rows of several controllers whose StartTime lies in a period, read together: what a
// screen shows for a month or a day, without reading each controller's whole history. The rows of
// each controller come in the order CreateHistoricalEvents gives them (by HistID), so a reader sees
// the rows a whole-history read would show for the period, in the same order.
class HistoryRange {
public:
    // Reads the rows of the controllers whose StartTime is at or after `from` and before `to`, in one
    // connection with one prepared statement run once per controller (the controller and the period
    // are bound values; the table's index by controller and start time finds the rows). An ID given
    // twice is read once. A failure raises the store's error, its description prefixed by
    // "Error in ReadHistoryRange: ", and reads nothing.
    // Defined in persistence/HistoricalStore.cpp.
    static HistoryRange read(const QString& path, const std::vector<qint32>& controllerIDs, DateTime from, DateTime to);

    // Hands each row read would give to onRow, without keeping them: for a sum over a long period.
    // Every controller's rows come in the order read keeps them; with many controllers asked their
    // rows interleave, in the order they are stored. An error onRow raises ends the read and is
    // raised as the store's are.
    static void visit(const QString& path, const std::vector<qint32>& controllerIDs, DateTime from, DateTime to,
                      const std::function<void(const HistoricalEvent&)>& onRow);

    // The rows of one controller (none when it has none in the period or was not asked for).
    const std::vector<HistoricalEvent>& of(qint32 controllerID) const;
    // The rows of every controller read.
    qsizetype rowCount() const { return m_count; }

private:
    std::unordered_map<qint32, std::vector<HistoricalEvent>> m_rows;
    qsizetype m_count = 0;
};

// The rows HistoryRange::visit hands out, taken one at a time by the caller's own loop: for a sum
// over a long period of a whole network, with no call through a function object and nothing made
// per row. Same rows, same order, same errors (raised by the constructor or next()) as visit.
// Holds its connection to the file until it is destroyed.
// Defined in persistence/HistoricalStore.cpp.
class HistoryCursor {
public:
    // What each row is filled with: every column; or only what places a watering in time (HistID,
    // ControllerID, StartTime, Duration; the rest stays 0), for a calendar that marks days by it and
    // has the store decode half of each row's columns or fewer.
    enum class Fields { All, Timing };

    HistoryCursor(const QString& path, const std::vector<qint32>& controllerIDs, DateTime from, DateTime to,
                  Fields fields = Fields::All);
    ~HistoryCursor();
    HistoryCursor(const HistoryCursor&) = delete;
    HistoryCursor& operator=(const HistoryCursor&) = delete;

    // Puts the next row into row and answers true; false once every row was handed out.
    bool next(HistoricalEvent& row);
    // Where the last row's controller stands in the controllerIDs given (its first place, for an
    // ID given twice): a caller keeps what it needs of each controller by that position.
    qsizetype slot() const;
    // How many of the controllers asked for have had every row handed out: a few are read one after
    // the other, and the count moves with each; a pass over the whole table for many knows only at
    // its end. A caller shows how far a long read is by it.
    qsizetype controllersRead() const;

    class Reader;

private:
    std::unique_ptr<Reader> m_reader;
};

} // namespace zam
