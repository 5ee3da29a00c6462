#pragma once

#include "DbValues.h"

#include <QString>
#include <QtGlobal>
#include <cmath>
#include <optional>

// The columns of the model's tables, each written once: the column table. From a table's list come
// the text of its INSERT (every column, in this order), the text of the loader's SELECT (the
// columns it reads, in the same order), the positions the binds and reads use
// (Stations::CycleTime), and what each column may hold (its Kind), which the opening checks of
// every value it reads and the save of every value it could not otherwise store unchanged: a file
// either opens and saves back unchanged, or is refused at open with the table, column, row and
// value (errValueRefused). A column added here is added to the save and the load at once; only its
// value remains to be bound and read.
//
// Each list is X(Table, Column, Kind). A table whose last columns are written but never read (a
// column a file of an older schema may lack) says from which column on in loaded().
// clang-format off
#define ZAM_DB_SYSTEMS(X)                                                                                              \
    X(Systems, SystemID, Whole) X(Systems, SystemName, Text) X(Systems, BaseUnitPort, Short)                           \
    X(Systems, ModemPort, Short) X(Systems, syncPeriod, Short) X(Systems, SyncStartTime, Date)                         \
    X(Systems, LastSyncDate, Date) X(Systems, LastSyncTime, Date) X(Systems, SpecialistName, Text)                     \
    X(Systems, SpecialistAccount, Text) X(Systems, SpecialistAddress, Text) X(Systems, SpecialistPhone, Text)          \
    X(Systems, SpecialistFax, Text) X(Systems, SpecialistEmail, Text)

#define ZAM_DB_LOCATIONS(X)                                                                                            \
    X(Locations, LocationID, Whole) X(Locations, LocalID, Whole) X(Locations, SystemID, Whole)                         \
    X(Locations, LocationName, Text) X(Locations, RFID, Whole) X(Locations, Description, Text)                        \
    X(Locations, WaterFlow, Whole) X(Locations, WaterFlowUnits, Whole) X(Locations, CommType, Whole)                  \
    X(Locations, PhoneNumber, Text) X(Locations, RepairFlag, YesNo) X(Locations, DamagedDate, Date)                    \
    X(Locations, DamagedTime, Date) X(Locations, StartFlag, YesNo)

// The sensor columns are grouped by kind, slot 1 to 3 in a row, so that slot n is kind + (n - 1).
#define ZAM_DB_CONTROLLERS(X)                                                                                          \
    X(Controllers, ControllerID, Whole) X(Controllers, LocalID, Whole) X(Controllers, LocationID, Whole)               \
    X(Controllers, ControllerName, Text) X(Controllers, Description, TextOrNull) X(Controllers, Type, Whole)          \
    X(Controllers, NumberOfStations, Count) X(Controllers, WaterFlow, Single) X(Controllers, WaterFlowUnits, Short)   \
    X(Controllers, Sensor1response, Whole) X(Controllers, Sensor2response, Whole)                                     \
    X(Controllers, Sensor3response, Whole) X(Controllers, Sensor1Type, Short) X(Controllers, Sensor2Type, Short)      \
    X(Controllers, Sensor3Type, Short) X(Controllers, Sensor1TriggerDelay, Whole)                                     \
    X(Controllers, Sensor2TriggerDelay, Whole) X(Controllers, Sensor3TriggerDelay, Whole)                             \
    X(Controllers, Sensor1ShutdownTime, Whole) X(Controllers, Sensor2ShutdownTime, Whole)                             \
    X(Controllers, Sensor3ShutdownTime, Whole) X(Controllers, SeasonAdjust, Short) X(Controllers, ValveDelay, Whole)  \
    X(Controllers, RepairFlag, YesNo) X(Controllers, DamagedDate, DateTextOrNull)                                     \
    X(Controllers, DamagedTime, DateTextOrNull) X(Controllers, PowerState, YesNo) X(Controllers, RainOffDays, Whole)  \
    X(Controllers, OffDate, DateTextOrNull) X(Controllers, UpdateDate, DateTextOrNull)                                \
    X(Controllers, UpdateTime, DateTextOrNull) X(Controllers, KillFlag, YesNo) X(Controllers, ModifiedFlag, YesNo)    \
    X(Controllers, NewVoskFlag, YesNo)

#define ZAM_DB_STATIONS(X)                                                                                             \
    X(Stations, StationID, Whole) X(Stations, LocalID, Whole) X(Stations, ControllerID, Whole)                         \
    X(Stations, StationName, Text) X(Stations, WaterFlow, Single) X(Stations, WaterFlowUnits, WholeOrNull)            \
    X(Stations, MasterValve, YesNo) X(Stations, CycleTime, Short) X(Stations, SoakTime, Short)                        \
    X(Stations, ActiveFlag, YesNo) X(Stations, ModifiedFlag, YesNo)

// The weekday columns are in a row, Sunday first, so that day d is Sunday + d.
#define ZAM_DB_PROGRAMS(X)                                                                                             \
    X(Programs, ProgramID, Whole) X(Programs, LocalID, Whole) X(Programs, ControllerID, Whole)                         \
    X(Programs, Weekday, YesNo) X(Programs, EveryOtherDay, YesNo) X(Programs, Interval, YesNo)                        \
    X(Programs, Sunday, YesNo) X(Programs, Monday, YesNo) X(Programs, Tuesday, YesNo) X(Programs, Wednesday, YesNo)  \
    X(Programs, Thursday, YesNo) X(Programs, Friday, YesNo) X(Programs, Saturday, YesNo) X(Programs, Odd, YesNo)      \
    X(Programs, Even, YesNo) X(Programs, IntervalDays, Whole) X(Programs, FirstDate, Date)                            \
    X(Programs, ModifiedFlag, YesNo)

#define ZAM_DB_RUNTIMES(X)                                                                                             \
    X(RunTimes, RunTimeID, Whole) X(RunTimes, LocalID, Whole) X(RunTimes, ProgramID, Whole)                            \
    X(RunTimes, RunTime, Whole) X(RunTimes, ModifiedFlag, Whole)

// StartTime is read as text; the load checks the time in it when it sorts a program's times.
#define ZAM_DB_STARTTIMES(X)                                                                                           \
    X(StartTimes, StartTimeID, Whole) X(StartTimes, LocalID, Whole) X(StartTimes, ProgramID, Whole)                    \
    X(StartTimes, StartTime, TimeOrNull) X(StartTimes, ModifiedFlag, YesNo)

#define ZAM_DB_ALARMS(X)                                                                                               \
    X(Alarms, AlarmID, Whole) X(Alarms, LocalID, Whole) X(Alarms, ControllerID, Whole) X(Alarms, Type, Whole)          \
    X(Alarms, Date, Text) X(Alarms, StartTime, Text) X(Alarms, Duration, Whole) X(Alarms, CompleteFlag, YesNo)        \
    X(Alarms, NotReadFlag, YesNo) X(Alarms, LocationID, WholeOrNull)

#define ZAM_DB_EVENTS(X)                                                                                               \
    X(Events, EventID, Whole) X(Events, LocalID, Whole) X(Events, StartTimeID, Whole) X(Events, StationID, Whole)      \
    X(Events, ProgramLocalID, Whole) X(Events, EventDate, Date) X(Events, StartTime, Date)                            \
    X(Events, Duration, Whole) X(Events, WaterFlowFactor, Whole)

#define ZAM_DB_NONWATERWINDOWS(X)                                                                                      \
    X(NonWaterWindows, NonWWID, Whole) X(NonWaterWindows, DeviceID, Whole) X(NonWaterWindows, DeviceType, Whole)       \
    X(NonWaterWindows, StartTime, Date) X(NonWaterWindows, EndTime, Date) X(NonWaterWindows, Repeat, Whole)           \
    X(NonWaterWindows, Note, Text)

#define ZAM_DB_OFFDATES(X)                                                                                             \
    X(OffDates, OffDateID, Whole) X(OffDates, DeviceID, Whole) X(OffDates, DeviceType, Whole) X(OffDates, Date, Date)  \
    X(OffDates, Note, Text) X(OffDates, Recurrence, Whole)

#define ZAM_DB_NOTES(X)                                                                                                \
    X(Notes, NoteID, Whole) X(Notes, Date, Date) X(Notes, Message, Text) X(Notes, Recurrence, Short)
// clang-format on

namespace zam::db {

// What a column may hold. The numbers and dates refuse Null (the model would have to guess one); a
// text reads it as the empty text and a yes/no as no, as the save then writes them.
enum class Kind : unsigned char {
    Whole,          // a whole number of 32 bits (IDs, counts, codes)
    Short,          // a whole number of 16 bits
    Count,          // a whole number of 32 bits, 0 or more (a number of stations: the save trims to it)
    Single,         // a number a single-precision value holds
    YesNo,          // a whole number, 0 for no (stored -1 for yes); Null is no
    Date,           // a date-time value, or a text the regional forms read as one
    Text,           // a text (a number stored there reads as its text); Null is the empty text
    WholeOrNull,    // a whole number of 32 bits, or Null
    TextOrNull,     // a text, or Null
    DateTextOrNull, // a date-time value, a text the regional forms read as one, an empty text, or Null
    TimeOrNull,     // a text of a time of day, "OFF" or Null (both an empty slot)
};

// A column as the reads name it: its position in the statement, what it may hold, and the
// "Table.Column" names of the statement's columns, of which the first is the table's ID column
// (which names the row of a value refused). Small enough to pass in registers: it is handed to a
// reading for every value of every row.
struct ColumnRef {
    int pos;
    Kind kind;
    const char* const* names;

    const char* name() const { return names[pos]; }
};

#define ZAM_DB_COLUMN_ENUM(table, column, kind) column,
#define ZAM_DB_COLUMN_NAME(table, column, kind) #column,
#define ZAM_DB_COLUMN_QUALIFIED(table, column, kind) #table "." #column,
#define ZAM_DB_COLUMN_KIND(table, column, kind) Kind::kind,
#define ZAM_DB_TABLE(Table, LIST)                                                                                      \
    struct Table {                                                                                                     \
        enum Column : int { LIST(ZAM_DB_COLUMN_ENUM) kColumnCount };                                                   \
        static constexpr const char* kName = #Table;                                                                   \
        static constexpr const char* kColumns[kColumnCount] = {LIST(ZAM_DB_COLUMN_NAME)};                              \
        static constexpr const char* kQualified[kColumnCount] = {LIST(ZAM_DB_COLUMN_QUALIFIED)};                       \
        static constexpr Kind kKinds[kColumnCount] = {LIST(ZAM_DB_COLUMN_KIND)};                                       \
        static constexpr ColumnRef col(Column c) { return ColumnRef{c, kKinds[c], kQualified}; }                       \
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
inline int loaded()
{
    return T::kColumnCount;
}
template <>
inline int loaded<Alarms>()
{
    return Alarms::LocationID;
}
} // namespace tables

#undef ZAM_DB_TABLE
#undef ZAM_DB_COLUMN_KIND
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

// Refuses a file this library could not read and save back unchanged, before anything is read from
// it or written to it: one of a newer version (errNewerSchema, naming its version and the
// library's), or one whose tables hold a column the column table does not have (errUnknownColumn,
// naming table and column; Events, emptied by every save, and the history are not looked at). A
// table that is missing is left to the reads, which fail on it.
void checkFileSchema(Connection& cn);

// ---- Reading a value by the column table ----------------------------------------------------------
// Each reading takes what the column's kind allows and refuses anything else with errValueRefused
// (its description names the table, column, row and value; the source is left for the entry
// point, see withSource). A value of the expected type is taken at once, on the database
// library's own path without a QVariant in between, so a file that holds what it should is read
// as fast as without the checks.

namespace detail {
[[noreturn]] void refuse(const Statement& q, ColumnRef c);
qint64 readWholeSlow(const Statement& q, ColumnRef c);
double readNumberSlow(const Statement& q, ColumnRef c);
QString readTextSlow(const Statement& q, ColumnRef c);
DateTime readDateSlow(const Statement& q, ColumnRef c);
QString readDateTextSlow(const Statement& q, ColumnRef c);
} // namespace detail

// What a column of the kind may hold, as a refusal says it ("a whole number of 0 or more").
QString neededText(Kind kind);
// The refusal of a value the model holds, for the save: "<Table.Column> of the row with <ID
// column> <id> holds <value>; it may hold only <what the kind allows>."
[[noreturn]] void refuseModelValue(ColumnRef c, qint64 rowID, const QString& value);
// The refusal of a value read outside a row's statement (a table's highest ID): the row named by
// its ID, the value as the file holds it.
[[noreturn]] void refuseRowValue(ColumnRef c, const QVariant& rowID, const QVariant& value);
// A whole number from a stored value of any type (12.0 and "12" are 12), or none.
std::optional<qint64> wholeNumber(const QVariant& v);

inline qint64 readInt64(const Statement& q, ColumnRef c)
{
    if (q.nativeType(c.pos) == sqlite::INTEGER) return q.nativeInteger(c.pos);
    return detail::readWholeSlow(q, c);
}
inline qint32 readInt32(const Statement& q, ColumnRef c)
{
    const qint64 x = readInt64(q, c);
    if (x < INT32_MIN || x > INT32_MAX) detail::refuse(q, c);
    return static_cast<qint32>(x);
}
inline qint16 readInt16(const Statement& q, ColumnRef c)
{
    const qint64 x = readInt64(q, c);
    if (x < INT16_MIN || x > INT16_MAX) detail::refuse(q, c);
    return static_cast<qint16>(x);
}
// A column of kind Count (checked here rather than in every reading of a whole number).
inline qint32 readCount(const Statement& q, ColumnRef c)
{
    const qint32 x = readInt32(q, c);
    if (x < 0) detail::refuse(q, c);
    return x;
}
inline bool readBool(const Statement& q, ColumnRef c)
{
    return readInt64(q, c) != 0;
}
inline double readDouble(const Statement& q, ColumnRef c)
{
    const int t = q.nativeType(c.pos);
    if (t == sqlite::FLOAT) {
        const double d = q.nativeDouble(c.pos);
        if (!std::isfinite(d)) detail::refuse(q, c);
        return d;
    }
    if (t == sqlite::INTEGER) return static_cast<double>(q.nativeInteger(c.pos));
    return detail::readNumberSlow(q, c);
}
inline float readSingle(const Statement& q, ColumnRef c)
{
    const float f = static_cast<float>(readDouble(q, c));
    if (!std::isfinite(f)) detail::refuse(q, c);
    return f;
}
inline QString readText(const Statement& q, ColumnRef c)
{
    if (q.nativeType(c.pos) == sqlite::TEXT) return q.nativeText(c.pos);
    return detail::readTextSlow(q, c);
}
inline DateTime readDate(const Statement& q, ColumnRef c)
{
    const int t = q.nativeType(c.pos);
    if (t == sqlite::FLOAT) {
        const double d = q.nativeDouble(c.pos);
        if (!std::isfinite(d)) detail::refuse(q, c);
        return DateTime(d);
    }
    if (t == sqlite::INTEGER) return DateTime(static_cast<double>(q.nativeInteger(c.pos)));
    return detail::readDateSlow(q, c);
}
inline bool isNull(const Statement& q, ColumnRef c)
{
    return isNull(q, c.pos);
}
// A date held as text by the model (the controller's five): the regional text of a stored value,
// or of a text the regional forms read; with `emptyMarker` the number 1, Null and a blank text
// read as the empty text.
inline QString readDateText(const Statement& q, ColumnRef c, bool emptyMarker)
{
    if (!emptyMarker) return readDateText(q.value(c.pos), c.name(), false);
    return detail::readDateTextSlow(q, c);
}

} // namespace zam::db
