#pragma once

#include "DbValues.h"

#include <QString>
#include <QtGlobal>

// The columns of the model's tables, each written once. From a table's list come the text of its
// INSERT (every column, in this order), the text of the loader's SELECT (the columns it reads, in
// the same order) and the positions the binds and reads use (Stations::CycleTime), so a column added
// here is added to the save and the load at once; only its value remains to be bound and read.
//
// Each list is X(Table, Column). A table whose last columns are written but never read (a column a
// file of an older schema may lack) says from which column on in kLoaded.
#define ZAM_DB_SYSTEMS(X)                                                                                              \
    X(Systems, SystemID) X(Systems, SystemName) X(Systems, BaseUnitPort) X(Systems, ModemPort) X(Systems, syncPeriod)   \
    X(Systems, SyncStartTime) X(Systems, LastSyncDate) X(Systems, LastSyncTime) X(Systems, SpecialistName)           \
    X(Systems, SpecialistAccount) X(Systems, SpecialistAddress) X(Systems, SpecialistPhone) X(Systems, SpecialistFax) \
    X(Systems, SpecialistEmail)

#define ZAM_DB_LOCATIONS(X)                                                                                            \
    X(Locations, LocationID) X(Locations, LocalID) X(Locations, SystemID) X(Locations, LocationName)                   \
    X(Locations, RFID) X(Locations, Description) X(Locations, WaterFlow) X(Locations, WaterFlowUnits)                 \
    X(Locations, CommType) X(Locations, PhoneNumber) X(Locations, RepairFlag) X(Locations, DamagedDate)              \
    X(Locations, DamagedTime) X(Locations, StartFlag)

// The sensor columns are grouped by kind, slot 1 to 3 in a row, so that slot n is kind + (n - 1).
#define ZAM_DB_CONTROLLERS(X)                                                                                          \
    X(Controllers, ControllerID) X(Controllers, LocalID) X(Controllers, LocationID) X(Controllers, ControllerName)     \
    X(Controllers, Description) X(Controllers, Type) X(Controllers, NumberOfStations) X(Controllers, WaterFlow)       \
    X(Controllers, WaterFlowUnits) X(Controllers, Sensor1response) X(Controllers, Sensor2response)                   \
    X(Controllers, Sensor3response) X(Controllers, Sensor1Type) X(Controllers, Sensor2Type)                          \
    X(Controllers, Sensor3Type) X(Controllers, Sensor1TriggerDelay) X(Controllers, Sensor2TriggerDelay)              \
    X(Controllers, Sensor3TriggerDelay) X(Controllers, Sensor1ShutdownTime) X(Controllers, Sensor2ShutdownTime)      \
    X(Controllers, Sensor3ShutdownTime) X(Controllers, SeasonAdjust) X(Controllers, ValveDelay)                      \
    X(Controllers, RepairFlag) X(Controllers, DamagedDate) X(Controllers, DamagedTime) X(Controllers, PowerState)    \
    X(Controllers, RainOffDays) X(Controllers, OffDate) X(Controllers, UpdateDate) X(Controllers, UpdateTime)        \
    X(Controllers, KillFlag) X(Controllers, ModifiedFlag) X(Controllers, NewVoskFlag)

#define ZAM_DB_STATIONS(X)                                                                                             \
    X(Stations, StationID) X(Stations, LocalID) X(Stations, ControllerID) X(Stations, StationName)                     \
    X(Stations, WaterFlow) X(Stations, WaterFlowUnits) X(Stations, MasterValve) X(Stations, CycleTime)               \
    X(Stations, SoakTime) X(Stations, ActiveFlag) X(Stations, ModifiedFlag)

// The weekday columns are in a row, Sunday first, so that day d is Sunday + d.
#define ZAM_DB_PROGRAMS(X)                                                                                             \
    X(Programs, ProgramID) X(Programs, LocalID) X(Programs, ControllerID) X(Programs, Weekday)                         \
    X(Programs, EveryOtherDay) X(Programs, Interval) X(Programs, Sunday) X(Programs, Monday) X(Programs, Tuesday)     \
    X(Programs, Wednesday) X(Programs, Thursday) X(Programs, Friday) X(Programs, Saturday) X(Programs, Odd)          \
    X(Programs, Even) X(Programs, IntervalDays) X(Programs, FirstDate) X(Programs, ModifiedFlag)

#define ZAM_DB_RUNTIMES(X)                                                                                             \
    X(RunTimes, RunTimeID) X(RunTimes, LocalID) X(RunTimes, ProgramID) X(RunTimes, RunTime) X(RunTimes, ModifiedFlag)

#define ZAM_DB_STARTTIMES(X)                                                                                           \
    X(StartTimes, StartTimeID) X(StartTimes, LocalID) X(StartTimes, ProgramID) X(StartTimes, StartTime)                \
    X(StartTimes, ModifiedFlag)

#define ZAM_DB_ALARMS(X)                                                                                               \
    X(Alarms, AlarmID) X(Alarms, LocalID) X(Alarms, ControllerID) X(Alarms, Type) X(Alarms, Date)                      \
    X(Alarms, StartTime) X(Alarms, Duration) X(Alarms, CompleteFlag) X(Alarms, NotReadFlag) X(Alarms, LocationID)

#define ZAM_DB_EVENTS(X)                                                                                               \
    X(Events, EventID) X(Events, LocalID) X(Events, StartTimeID) X(Events, StationID) X(Events, ProgramLocalID)        \
    X(Events, EventDate) X(Events, StartTime) X(Events, Duration) X(Events, WaterFlowFactor)

#define ZAM_DB_NONWATERWINDOWS(X)                                                                                      \
    X(NonWaterWindows, NonWWID) X(NonWaterWindows, DeviceID) X(NonWaterWindows, DeviceType)                            \
    X(NonWaterWindows, StartTime) X(NonWaterWindows, EndTime) X(NonWaterWindows, Repeat) X(NonWaterWindows, Note)

#define ZAM_DB_OFFDATES(X)                                                                                             \
    X(OffDates, OffDateID) X(OffDates, DeviceID) X(OffDates, DeviceType) X(OffDates, Date) X(OffDates, Note)           \
    X(OffDates, Recurrence)

#define ZAM_DB_NOTES(X) X(Notes, NoteID) X(Notes, Date) X(Notes, Message) X(Notes, Recurrence)

namespace zam::db {

// A column as the reads name it: its position in the statement and its "Table.Column" name.
struct ColumnRef {
    int pos;
    const char* name;
};

#define ZAM_DB_COLUMN_ENUM(table, column) column,
#define ZAM_DB_COLUMN_NAME(table, column) #column,
#define ZAM_DB_COLUMN_QUALIFIED(table, column) #table "." #column,
#define ZAM_DB_TABLE(Table, LIST)                                                                                      \
    struct Table {                                                                                                     \
        enum Column : int { LIST(ZAM_DB_COLUMN_ENUM) kColumnCount };                                                   \
        static constexpr const char* kName = #Table;                                                                   \
        static constexpr const char* kColumns[kColumnCount] = {LIST(ZAM_DB_COLUMN_NAME)};                              \
        static constexpr const char* kQualified[kColumnCount] = {LIST(ZAM_DB_COLUMN_QUALIFIED)};                       \
        static constexpr ColumnRef col(Column c) { return ColumnRef{c, kQualified[c]}; }                               \
    };

namespace tables {
ZAM_DB_TABLE(Systems, ZAM_DB_SYSTEMS)
ZAM_DB_TABLE(Locations, ZAM_DB_LOCATIONS)
ZAM_DB_TABLE(Controllers, ZAM_DB_CONTROLLERS)
ZAM_DB_TABLE(Stations, ZAM_DB_STATIONS)
ZAM_DB_TABLE(Programs, ZAM_DB_PROGRAMS)
ZAM_DB_TABLE(RunTimes, ZAM_DB_RUNTIMES)
ZAM_DB_TABLE(StartTimes, ZAM_DB_STARTTIMES)
ZAM_DB_TABLE(Alarms, ZAM_DB_ALARMS)
ZAM_DB_TABLE(Events, ZAM_DB_EVENTS)
ZAM_DB_TABLE(NonWaterWindows, ZAM_DB_NONWATERWINDOWS)
ZAM_DB_TABLE(OffDates, ZAM_DB_OFFDATES)
ZAM_DB_TABLE(Notes, ZAM_DB_NOTES)

// The columns the load reads: all but Alarms.LocationID, which the save writes and a file of an
// older schema may lack (the program's upgrade adds it).
template <class T>
inline int loaded() { return T::kColumnCount; }
template <>
inline int loaded<Alarms>() { return Alarms::LocationID; }
} // namespace tables

#undef ZAM_DB_TABLE
#undef ZAM_DB_COLUMN_QUALIFIED
#undef ZAM_DB_COLUMN_NAME
#undef ZAM_DB_COLUMN_ENUM

// "INSERT INTO T (every column) VALUES (?, ...)", made once (the save asks for it per owner).
template <class T>
const QString& insertSql()
{
    static const QString sql = [] {
        QString columns, values;
        for (int i = 0; i < T::kColumnCount; ++i) {
            if (i) {
                columns += QStringLiteral(", ");
                values += QStringLiteral(", ");
            }
            columns += QLatin1String(T::kColumns[i]);
            values += QLatin1Char('?');
        }
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(QLatin1String(T::kName), columns, values);
    }();
    return sql;
}

// The columns the load reads, in their order ("A, B, C").
template <class T>
QString loadedColumns()
{
    QString columns;
    for (int i = 0; i < tables::loaded<T>(); ++i) {
        if (i) columns += QStringLiteral(", ");
        columns += QLatin1String(T::kColumns[i]);
    }
    return columns;
}

// "SELECT (the columns the load reads) FROM T" and what follows (an ORDER BY).
template <class T>
QString selectSql(const QString& rest = QString())
{
    QString sql = QStringLiteral("SELECT ") + loadedColumns<T>() + QStringLiteral(" FROM ") + QLatin1String(T::kName);
    if (!rest.isEmpty()) sql += QLatin1Char(' ') + rest;
    return sql;
}

// The readings of DbValues.h by column.
inline qint64 readInt64(const Statement& q, ColumnRef c) { return readInt64(q, c.pos, c.name); }
inline qint32 readInt32(const Statement& q, ColumnRef c) { return readInt32(q, c.pos, c.name); }
inline qint16 readInt16(const Statement& q, ColumnRef c) { return readInt16(q, c.pos, c.name); }
inline bool readBool(const Statement& q, ColumnRef c) { return readBool(q, c.pos, c.name); }
inline double readDouble(const Statement& q, ColumnRef c) { return readDouble(q, c.pos, c.name); }
inline float readSingle(const Statement& q, ColumnRef c) { return readSingle(q, c.pos, c.name); }
inline QString readText(const Statement& q, ColumnRef c) { return readText(q, c.pos); }
inline DateTime readDate(const Statement& q, ColumnRef c) { return readDate(q, c.pos, c.name); }
inline bool isNull(const Statement& q, ColumnRef c) { return isNull(q, c.pos); }
inline QVariant dateText(const QString& s, ColumnRef c, bool emptyMarker) { return dateText(s, c.name, emptyMarker); }
inline QString readDateText(const Statement& q, ColumnRef c, bool emptyMarker)
{
    return readDateText(q.value(c.pos), c.name, emptyMarker);
}

} // namespace zam::db
