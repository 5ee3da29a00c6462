/*
 * Defines the tables and indexes of a database file as SQL text and builds new files from them.
 * One cached statement list feeds both the creation of a schema on an open connection and the
 * making of whole files, where a fill step adds the first rows inside the same transaction as the
 * tables. A failed build throws on to the caller, and a file that was not there before is removed.
 * The schema version is stored in template files, and a stored version can be compared with the
 * one known here.
 */
#include "zamcore/DbSchema.h"

#include "DbConnection.h"
#include "zamplatform/DateTime.h"
#include "zamplatform/ZamError.h"

#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace zam::db::Schema {

// Goes into a template's DBVERSION row and is the known side of isNewer. Keep it in a form
// versionParts reads, one or two numbers: with "1.1.0" here, isNewer would answer false for every
// file.
QString version()
{
    return QStringLiteral("1.1");
}

namespace {
// "2" or "2.0" as (2, 0); false for any other form.
bool versionParts(const QString& text, int& major, int& minor)
{
    // An empty text splits into one empty part, which toInt then refuses, so it ends as false like
    // any other text that is not a number.
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.isEmpty() || parts.size() > 2) return false;
    bool ok = false;
    major = parts[0].toInt(&ok);
    if (!ok || major < 0) return false;
    // A lone major number counts as minor 0, so "2" and "2.0" compare as equal.
    minor = 0;
    if (parts.size() == 2) {
        minor = parts[1].toInt(&ok);
        if (!ok || minor < 0) return false;
    }
    return true;
}
} // namespace

// Compares the parts as numbers, major first: against "1.1", both "1.10" (minor 10) and "2" are
// newer, while "1.1" and "1.0" are not. A text that cannot be read gives false, so false does not
// prove that the stored version is known.
bool isNewer(const QString& storedVersion)
{
    int major = 0, minor = 0, knownMajor = 0, knownMinor = 0;
    if (!versionParts(storedVersion, major, minor) || !versionParts(version(), knownMajor, knownMinor)) return false;
    return major > knownMajor || (major == knownMajor && minor > knownMinor);
}

namespace {

// The tables of the network's devices: the system, its sites, controllers and stations.
QStringList deviceTables()
{
    // The file check takes its table names from these texts by the pattern "CREATE TABLE", one
    // space, the name, one space. Keep that form, or a table drops out of the check; a table added
    // here makes files without it count as lacking tables. No foreign keys are declared, so SQLite
    // does not check links such as Stations.ControllerID.
    return {
        QStringLiteral("CREATE TABLE Systems ("
                       "SystemID INTEGER PRIMARY KEY, SystemName TEXT, BaseUnitPort INTEGER, ModemPort INTEGER, "
                       "syncPeriod INTEGER, SyncStartTime REAL, LastSyncDate REAL, LastSyncTime REAL, "
                       "SpecialistName TEXT, SpecialistAccount TEXT, SpecialistAddress TEXT, SpecialistPhone TEXT, "
                       "SpecialistFax TEXT, SpecialistEmail TEXT)"),
        // A key is expected once, but the table itself does not forbid a second row: the upgrade
        // and SetSystemValue deal with one.
        QStringLiteral("CREATE TABLE SystemValues (ItemKey TEXT COLLATE NOCASE, ItemValue TEXT NULL)"),
        QStringLiteral("CREATE TABLE Locations ("
                       "LocationID INTEGER PRIMARY KEY, LocalID INTEGER, SystemID INTEGER, LocationName TEXT, "
                       "RFID INTEGER, Description TEXT, WaterFlow INTEGER, WaterFlowUnits INTEGER, CommType INTEGER, "
                       "PhoneNumber TEXT, RepairFlag INTEGER, DamagedDate REAL, DamagedTime REAL, StartFlag INTEGER)"),
        QStringLiteral("CREATE TABLE Controllers ("
                       "ControllerID INTEGER PRIMARY KEY, LocalID INTEGER, LocationID INTEGER, ControllerName TEXT, "
                       "Description TEXT NULL, Type INTEGER, NumberOfStations INTEGER, WaterFlow REAL, "
                       "WaterFlowUnits INTEGER, "
                       "Sensor1response INTEGER, Sensor2response INTEGER, Sensor3response INTEGER, "
                       "Sensor1Type INTEGER, Sensor2Type INTEGER, Sensor3Type INTEGER, "
                       "Sensor1TriggerDelay INTEGER, Sensor2TriggerDelay INTEGER, Sensor3TriggerDelay INTEGER, "
                       "Sensor1ShutdownTime INTEGER, Sensor2ShutdownTime INTEGER, Sensor3ShutdownTime INTEGER, "
                       "SeasonAdjust INTEGER, ValveDelay INTEGER, RepairFlag INTEGER, "
                       "DamagedDate REAL NULL, DamagedTime REAL NULL, PowerState INTEGER, RainOffDays INTEGER, "
                       "OffDate REAL NULL, UpdateDate REAL NULL, UpdateTime REAL NULL, "
                       "KillFlag INTEGER, ModifiedFlag INTEGER, NewVoskFlag INTEGER)"),
        QStringLiteral("CREATE TABLE Stations ("
                       "StationID INTEGER PRIMARY KEY, LocalID INTEGER, ControllerID INTEGER, StationName TEXT, "
                       "WaterFlow REAL, WaterFlowUnits INTEGER NULL, MasterValve INTEGER, CycleTime INTEGER, "
                       "SoakTime INTEGER, ActiveFlag INTEGER, ModifiedFlag INTEGER)"),
    };
}

// The tables of what the devices hold and did: alarms, programs, events, windows, notes, history.
QStringList scheduleTables()
{
    // HistoricalEvents is the one table with AUTOINCREMENT: SQLite does not give the ID of a
    // deleted row to a later one, which the plain INTEGER PRIMARY KEY of the other tables does not
    // promise. The index statements must come after the table they name, since the list is run in
    // order.
    return {
        QStringLiteral("CREATE TABLE Alarms ("
                       "AlarmID INTEGER PRIMARY KEY, LocalID INTEGER, ControllerID INTEGER, Type INTEGER, "
                       "Date TEXT, StartTime TEXT, Duration INTEGER, CompleteFlag INTEGER, NotReadFlag INTEGER, "
                       "LocationID INTEGER NULL)"),
        QStringLiteral("CREATE TABLE Programs ("
                       "ProgramID INTEGER PRIMARY KEY, LocalID INTEGER, ControllerID INTEGER, Weekday INTEGER, "
                       "EveryOtherDay INTEGER, Interval INTEGER, Sunday INTEGER, Monday INTEGER, Tuesday INTEGER, "
                       "Wednesday INTEGER, Thursday INTEGER, Friday INTEGER, Saturday INTEGER, Odd INTEGER, "
                       "Even INTEGER, IntervalDays INTEGER, FirstDate REAL, ModifiedFlag INTEGER)"),
        QStringLiteral("CREATE TABLE RunTimes ("
                       "RunTimeID INTEGER PRIMARY KEY, LocalID INTEGER, ProgramID INTEGER, RunTime INTEGER, "
                       "ModifiedFlag INTEGER)"),
        QStringLiteral("CREATE TABLE StartTimes ("
                       "StartTimeID INTEGER PRIMARY KEY, LocalID INTEGER, ProgramID INTEGER, StartTime TEXT NULL, "
                       "ModifiedFlag INTEGER)"),
        QStringLiteral("CREATE TABLE Events ("
                       "EventID INTEGER PRIMARY KEY, LocalID INTEGER, StartTimeID INTEGER, StationID INTEGER, "
                       "ProgramLocalID INTEGER, EventDate REAL, StartTime REAL, Duration INTEGER, "
                       "WaterFlowFactor INTEGER)"),
        QStringLiteral("CREATE TABLE NonWaterWindows ("
                       "NonWWID INTEGER PRIMARY KEY, DeviceID INTEGER, DeviceType INTEGER, StartTime REAL, "
                       "EndTime REAL, Repeat INTEGER, Note TEXT)"),
        QStringLiteral("CREATE TABLE OffDates ("
                       "OffDateID INTEGER PRIMARY KEY, DeviceID INTEGER, DeviceType INTEGER, Date REAL, Note TEXT, "
                       "Recurrence INTEGER)"),
        QStringLiteral("CREATE TABLE Notes ("
                       "NoteID INTEGER PRIMARY KEY, Date REAL, Message TEXT, Recurrence INTEGER)"),
        QStringLiteral("CREATE TABLE HistoricalEvents ("
                       "HistID INTEGER CONSTRAINT PkKey PRIMARY KEY AUTOINCREMENT, LocalID INTEGER, "
                       "StationID INTEGER, ProgramLocalID INTEGER, StartTime REAL, Duration INTEGER, "
                       "WaterFlow INTEGER, EventDate REAL)"),
        // The history is read per controller (whole, or for a period by start time) and compacted
        // by date.
        QStringLiteral("CREATE INDEX HistoricalEventsByController ON HistoricalEvents (LocalID, StartTime)"),
        QStringLiteral("CREATE INDEX HistoricalEventsByDate ON HistoricalEvents (EventDate)"),
    };
}

} // namespace

const QStringList& statements()
{
    // Built on the first call and kept for the life of the process, so the returned reference
    // stays valid.
    static const QStringList list = deviceTables() + scheduleTables();
    return list;
}

void create(Connection& connection)
{
    // One transaction spans all the statements, and commit is reached only when each of them has
    // run without throwing.
    Transaction tx(connection);
    for (const QString& sql : statements()) connection.exec(sql);
    tx.commit();
}

namespace {

// Fill is called with the open connection after the tables exist and before the commit, so it can
// insert rows but must leave the transaction to this function.
template <class Fill>
void makeFile(const QString& path, const QString& source, Fill fill,
              Connection::Mode mode = Connection::Mode::CreateNew)
{
    // Must be asked before the connection is opened, because opening may itself make the file and
    // the answer decides whether a failure removes it.
    const bool existed = QFileInfo::exists(path);
    try {
        // Declared inside the try block so that the transaction and then the connection are
        // destroyed before the handler runs; the file is closed by the time it is removed.
        Connection c(path, source, mode);
        Transaction tx(c);
        for (const QString& sql : statements()) c.exec(sql);
        fill(c);
        tx.commit();
    } catch (const ZamError&) {
        // Only a file this call made is removed; an existing one was refused before it was touched.
        if (!existed) QFile::remove(path);
        // The caller gets the original error; the result of the removal is not looked at.
        throw;
    }
}

} // namespace

// Makes the tables and indexes without any rows, not even DBVERSION or a network identity, so
// storedSystem finds no system in such a file.
void createEmpty(const QString& path)
{
    makeFile(path, QStringLiteral("Schema.createEmpty"), [](Connection&) {});
}

namespace {

// The template's one system with its default settings, and the schema version.
void fillTemplate(Connection& c)
{
    Statement version(c, QStringLiteral("INSERT INTO SystemValues (ItemKey, ItemValue) VALUES (?, ?)"));
    // The local statement hides the function of the same name, hence the qualified call. The same
    // statement is bound anew and run again for the next row.
    version.bind(0, QStringLiteral("DBVERSION")).bind(1, Schema::version()).exec();
    version.bind(0, QString::fromLatin1(kNetworkIdentityKey)).bind(1, newNetworkIdentity()).exec();

    // The system a new user starts from: ID 1, the first ID of the table; never synchronized
    // (the date-time value 0).
    Statement system(c,
                     QStringLiteral("INSERT INTO Systems (SystemID, SystemName, BaseUnitPort, ModemPort, syncPeriod, "
                                    "SyncStartTime, LastSyncDate, LastSyncTime, SpecialistName, SpecialistAccount, "
                                    "SpecialistAddress, SpecialistPhone, SpecialistFax, SpecialistEmail) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Bind positions count from 0 and follow the column list above, so a column added there shifts
    // the numbers after it.
    system.bind(0, 1)
        .bind(1, QStringLiteral("Zamo Central"))
        .bind(2, 0)
        .bind(3, 0)
        .bind(4, 0)
        .bind(5, DateTime::fromTimeOfDay(19, 0).value())
        .bind(6, 0.0)
        .bind(7, 0.0);
    // Positions 8 to 13 are the six specialist columns, SpecialistName to SpecialistEmail.
    for (int i = 8; i <= 13; ++i) system.bind(i, QStringLiteral(""));
    system.exec();
}

} // namespace

void createTemplate(const QString& path)
{
    makeFile(path, QStringLiteral("Schema.createTemplate"), fillTemplate);
}

// Unlike createTemplate, this fills a file the caller already has. Since that file existed
// beforehand, a failure leaves it in place.
void createTemplateIn(const QString& emptyFile)
{
    makeFile(emptyFile, QStringLiteral("Schema.createTemplate"), fillTemplate, Connection::Mode::EmptyFile);
}

} // namespace zam::db::Schema

namespace zam::db {

// Each call gives a new random UUID and stores nothing, so two templates get different identities
// and a caller must keep the value it receives.
QString newNetworkIdentity()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace zam::db
