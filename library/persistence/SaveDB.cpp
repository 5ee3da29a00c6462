// The save of the whole model into the database file, in one transaction: cSystem::SaveDB and its
// steps. Every table of the model is emptied and written again from the objects in memory; the
// history and the schema version are left alone.
#include "zamcore/cSystem.h"

#include "zamcore/Controllers.h"
#include "DbConnection.h"
#include "DbValues.h"
#include "ModelStore.h"
#include "zamcore/NonWaterWindow.h"
#include "zamcore/cAlarm.h"
#include "zamcore/cController.h"
#include "zamcore/cNote.h"
#include "zamcore/cOffDate.h"
#include "zamcore/cProgram.h"
#include "zamcore/cSite.h"
#include "zamcore/cStation.h"
#include "zamplatform/ZamError.h"

#include <array>
#include <charconv>

namespace zam {

namespace {

const QString kSource = QStringLiteral("cSystem.SaveDB");

const QString kInsertWindow = QStringLiteral(
    "INSERT INTO NonWaterWindows (NonWWID, DeviceID, DeviceType, StartTime, EndTime, Repeat, Note) VALUES (?, ?, ?, ?, ?, ?, ?)");
const QString kInsertStation = QStringLiteral(
    "INSERT INTO Stations (StationID, LocalID, ControllerID, StationName, WaterFlow, WaterFlowUnits, MasterValve, "
    "CycleTime, SoakTime, ActiveFlag, ModifiedFlag) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
const QString kInsertController = QStringLiteral(
    "INSERT INTO Controllers (ControllerID, LocalID, LocationID, ControllerName, Description, Type, NumberOfStations, "
    "WaterFlow, WaterFlowUnits, Sensor1response, Sensor2response, Sensor3response, Sensor1Type, Sensor2Type, "
    "Sensor3Type, Sensor1TriggerDelay, Sensor2TriggerDelay, Sensor3TriggerDelay, Sensor1ShutdownTime, "
    "Sensor2ShutdownTime, Sensor3ShutdownTime, SeasonAdjust, ValveDelay, RepairFlag, DamagedDate, DamagedTime, "
    "PowerState, RainOffDays, OffDate, UpdateDate, UpdateTime, KillFlag, ModifiedFlag, NewVoskFlag) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
const QString kInsertProgram = QStringLiteral(
    "INSERT INTO Programs (ProgramID, LocalID, ControllerID, Weekday, EveryOtherDay, Interval, Sunday, Monday, "
    "Tuesday, Wednesday, Thursday, Friday, Saturday, Odd, Even, IntervalDays, FirstDate, ModifiedFlag) "
    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
const QString kInsertRunTime = QStringLiteral(
    "INSERT INTO RunTimes (RunTimeID, LocalID, ProgramID, RunTime, ModifiedFlag) VALUES (?, ?, ?, ?, ?)");
const QString kInsertStartTime = QStringLiteral(
    "INSERT INTO StartTimes (StartTimeID, LocalID, ProgramID, StartTime, ModifiedFlag) VALUES (?, ?, ?, ?, ?)");
const QString kInsertAlarm = QStringLiteral(
    "INSERT INTO Alarms (AlarmID, LocalID, ControllerID, Type, Date, StartTime, Duration, CompleteFlag, NotReadFlag, "
    "LocationID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
const QString kInsertSite = QStringLiteral(
    "INSERT INTO Locations (LocationID, LocalID, SystemID, LocationName, RFID, Description, WaterFlow, WaterFlowUnits, "
    "CommType, PhoneNumber, RepairFlag, DamagedDate, DamagedTime, StartFlag) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

// The shortest text that reads back as the same single-precision number ("12.5", not "12.5000000").
QString singleText(float v)
{
    std::array<char, 32> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v);
    return QString::fromLatin1(buf.data(), static_cast<qsizetype>(res.ptr - buf.data()));
}

void addWindows(const NonWaterWindows* windows, db::Connection& cn)
{
    if (!windows) return;
    db::Statement& ins = cn.cached(kInsertWindow);
    // Owner and type come from the window itself, never from the object that holds it.
    for (const auto& w : *windows) {
        ins.bind(0, w->NonWWID())
            .bind(1, w->DeviceID())
            .bind(2, w->DeviceType())
            .bind(3, db::date(w->StartTime()))
            .bind(4, db::date(w->EndTime()))
            .bind(5, w->Repeat())
            .bind(6, db::text(w->Note()))
            .exec();
    }
}

// Trims the run times beyond the controller's station count (from the last position) and writes
// those that remain. The trimming changes the model and marks it as unsaved.
void SaveRunTimeData(cSystem& system, cProgram& program, db::Connection& cn)
{
    const auto controller =
        system.Controllers()->Item(KeyedCollection<cController>::makeKey(QStringLiteral("CON"), program.ControllerID()));
    const auto runTimes = program.RunTimes();
    if (controller->NumberOfStations() < runTimes->count()) {
        system.setsaveDirty(true);
        while (runTimes->count() != controller->NumberOfStations()) runTimes->Remove(runTimes->count());
    }
    db::Statement& ins = cn.cached(kInsertRunTime);
    for (const auto& rt : *runTimes) {
        ins.bind(0, rt->RunTimeID())
            .bind(1, rt->LocalID())
            .bind(2, rt->ProgramID())
            .bind(3, rt->RunTime())
            .bind(4, rt->ModifiedFlag())
            .exec();
    }
}

void SaveStartTimeData(cProgram& program, db::Connection& cn)
{
    db::Statement& ins = cn.cached(kInsertStartTime);
    for (const auto& st : *program.StartTimes()) {
        ins.bind(0, st->StartTimeID())
            .bind(1, st->LocalID())
            .bind(2, st->ProgramID())
            .bind(3, db::text(st->StartTime()))
            .bind(4, db::yesNo(st->ModifiedFlag()))
            .exec();
    }
}

void SaveProgramData(cSystem& system, const cController& controller, db::Connection& cn)
{
    db::Statement& ins = cn.cached(kInsertProgram);
    for (const auto& p : *controller.Programs()) {
        ins.bind(0, p->ProgramID())
            .bind(1, p->LocalID())
            .bind(2, p->ControllerID())
            .bind(3, db::yesNo(p->Weekday_p()))
            .bind(4, db::yesNo(p->EveryOtherDay()))
            .bind(5, db::yesNo(p->Interval()))
            .bind(6, db::yesNo(p->Sunday()))
            .bind(7, db::yesNo(p->Monday()))
            .bind(8, db::yesNo(p->Tuesday()))
            .bind(9, db::yesNo(p->Wednesday()))
            .bind(10, db::yesNo(p->Thursday()))
            .bind(11, db::yesNo(p->Friday()))
            .bind(12, db::yesNo(p->Saturday()))
            .bind(13, db::yesNo(p->Odd()))
            .bind(14, db::yesNo(p->Even()))
            .bind(15, p->IntervalDays())
            .bind(16, db::date(p->FirstDate()))
            .bind(17, db::yesNo(p->ModifiedFlag()))
            .exec();
        SaveRunTimeData(system, *p, cn);
        SaveStartTimeData(*p, cn);
        // Predicted events are not stored: table Events stays empty after a save.
    }
}

void SaveAlarmData(const cController& controller, db::Connection& cn)
{
    db::Statement& ins = cn.cached(kInsertAlarm);
    for (const auto& a : *controller.Alarms()) {
        ins.bind(0, a->AlarmID())
            .bind(1, a->LocalID())
            .bind(2, a->ControllerID())
            .bind(3, a->AlarmType())
            .bind(4, db::text(a->AlarmDate()))
            .bind(5, db::text(a->StartTime()))
            .bind(6, a->Duration())
            .bind(7, db::yesNo(a->CompleteFlag()))
            .bind(8, db::yesNo(a->NotReadFlag()))
            // The site of the controller that holds the alarm now.
            .bind(9, controller.LocationID())
            .exec();
    }
}

void SaveControllerData(cSystem& system, db::Connection& cn)
{
    for (const char* table : {"RunTimes", "StartTimes", "Events", "Programs", "Alarms", "Stations", "Controllers"})
        cn.exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));

    db::Statement& ins = cn.cached(kInsertController);
    for (const auto& c : *system.Controllers()) {
        ins.bind(0, c->ControllerID())
            .bind(1, c->LocalID())
            .bind(2, c->LocationID())
            .bind(3, db::text(c->ControllerName()))
            .bind(4, db::text(c->Desciption()))
            .bind(5, static_cast<qint32>(c->ControllerType()))
            .bind(6, c->NumberOfStations())
            .bind(7, c->WaterFlowSingle())
            .bind(8, c->WaterFlowUnits());
        for (qint16 n = 1; n <= cController::kSensorSlots; ++n) {
            ins.bind(9 + n - 1, c->SensorResponse(n));
            ins.bind(12 + n - 1, c->SensorType(n));
            ins.bind(15 + n - 1, c->SensorTriggerDelay(n));
            ins.bind(18 + n - 1, c->SensorShutdownTime(n));
        }
        // The five dates held as text: an empty one is stored as the empty marker 1.
        ins.bind(21, c->SeasonAdjust())
            .bind(22, c->ValveDelay())
            .bind(23, db::yesNo(c->RepairFlag()))
            .bind(24, db::dateText(c->DamagedDate(), "Controllers.DamagedDate", true))
            .bind(25, db::dateText(c->DamagedTime(), "Controllers.DamagedTime", true))
            .bind(26, db::yesNo(c->PowerState()))
            .bind(27, c->RainOffDays())
            .bind(28, db::dateText(c->OffDate(), "Controllers.OffDate", true))
            .bind(29, db::dateText(c->UpdateDate(), "Controllers.UpdateDate", true))
            .bind(30, db::dateText(c->UpdateTime(), "Controllers.UpdateTime", true))
            .bind(31, db::yesNo(c->KillFlag()))
            .bind(32, db::yesNo(c->ModifiedFlag()))
            .bind(33, db::yesNo(c->NewVoskFlag()))
            .exec();

        SaveProgramData(system, *c, cn);
        SaveAlarmData(*c, cn);
        db::SaveStationData(*c, cn);
        addWindows(c->NonWaterBlocks().get(), cn);
    }
}

void SaveSiteData(const cSystem& system, db::Connection& cn)
{
    cn.exec(QStringLiteral("DELETE FROM Locations"));
    db::Statement& ins = cn.cached(kInsertSite);
    for (const auto& s : *system.Sites()) {
        ins.bind(0, s->sitEID())
            .bind(1, s->LocalID())
            .bind(2, s->SystemID())
            .bind(3, db::text(s->SiteName()))
            .bind(4, s->RFID())
            .bind(5, db::text(s->Description()))
            .bind(6, s->WaterFlow())
            .bind(7, s->WaterFlowUnits())
            .bind(8, s->CommType())
            .bind(9, db::text(s->PhoneNumber()))
            .bind(10, db::yesNo(s->RepairFlag()))
            .bind(11, db::date(s->DamagedDate()))
            .bind(12, db::date(s->DamagedTime()))
            .bind(13, db::yesNo(s->StartFlag()))
            .exec();
        addWindows(s->NonWaterBlocks().get(), cn);
    }
}

void SaveOffDates(const cSystem& system, db::Connection& cn)
{
    cn.exec(QStringLiteral("DELETE FROM OffDates"));
    db::Statement ins(cn, QStringLiteral(
                              "INSERT INTO OffDates (OffDateID, DeviceID, DeviceType, Date, Note, Recurrence) VALUES (?, ?, ?, ?, ?, ?)"));
    for (const auto& o : *system.OffDates()) {
        ins.bind(0, o->OffDateID())
            .bind(1, o->DeviceID())
            .bind(2, o->DeviceType())
            .bind(3, db::date(o->OffDateDate()))
            .bind(4, db::text(o->Note()))
            .bind(5, o->Recurrence())
            .exec();
    }
}

void SaveNotes(const cSystem& system, db::Connection& cn)
{
    cn.exec(QStringLiteral("DELETE FROM Notes"));
    db::Statement ins(cn, QStringLiteral("INSERT INTO Notes (NoteID, Date, Message, Recurrence) VALUES (?, ?, ?, ?)"));
    for (const auto& n : *system.Notes()) {
        ins.bind(0, n->NoteID()).bind(1, db::date(n->NoteDate())).bind(2, db::text(n->NoteMessage())).bind(3, n->Recurrence()).exec();
    }
}

} // namespace

namespace db {

void SaveSystemData(const cSystem& system, Connection& cn)
{
    cn.exec(QStringLiteral("DELETE FROM Systems"));
    Statement sys(cn, QStringLiteral(
                          "INSERT INTO Systems (SystemID, SystemName, BaseUnitPort, ModemPort, syncPeriod, SyncStartTime, "
                          "LastSyncDate, LastSyncTime, SpecialistName, SpecialistAccount, SpecialistAddress, "
                          "SpecialistPhone, SpecialistFax, SpecialistEmail) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    sys.bind(0, system.SystemID())
        .bind(1, text(system.SystemName()))
        .bind(2, system.BaseUnitPort())
        .bind(3, system.ModemPort())
        .bind(4, system.SyncPeriod())
        .bind(5, date(system.SyncStartTime()))
        .bind(6, date(system.LastSyncDate()))
        .bind(7, date(system.LastSyncTime()))
        .bind(8, text(system.SpecialistName()))
        .bind(9, text(system.SpecialistAccount()))
        .bind(10, text(system.SpecialistAddress()))
        .bind(11, text(system.SpecialistPhone()))
        .bind(12, text(system.SpecialistFax()))
        .bind(13, text(system.SpecialistEmail()))
        .exec();

    // Every value but the schema version goes (the program writes its own version again at start).
    Statement clear(cn, QStringLiteral("DELETE FROM SystemValues WHERE ItemKey <> ?"));
    clear.bind(0, QStringLiteral("DBVERSION")).exec();
    Statement value(cn, QStringLiteral("INSERT INTO SystemValues (ItemKey, ItemValue) VALUES (?, ?)"));
    value.bind(0, QStringLiteral("WaterCost")).bind(1, singleText(system.WaterCost())).exec();
    value.bind(0, QStringLiteral("WaterCostUnitSize")).bind(1, QString::number(system.WaterCostUnitSize())).exec();

    cn.exec(QStringLiteral("DELETE FROM NonWaterWindows"));
    addWindows(system.NonWaterBlocks().get(), cn);
}

void SaveStationData(const cController& controller, Connection& cn)
{
    Statement& ins = cn.cached(kInsertStation);
    for (const auto& s : *controller.Stations()) {
        ins.bind(0, s->StationID())
            .bind(1, s->LocalID())
            .bind(2, s->ControllerID())
            .bind(3, text(s->StationName()))
            .bind(4, s->WaterFlow())
            .bind(5, s->WaterFlowUnits())
            .bind(6, yesNo(s->MasterValve()))
            .bind(7, s->CycleTime())
            .bind(8, s->SoakTime())
            .bind(9, yesNo(s->ActiveFlag()))
            .bind(10, yesNo(s->ModifiedFlag()))
            .exec();
    }
}

} // namespace db

bool cSystem::SaveDB(const QString& fileName)
{
    if (LoadedInPart()) {
        raise(errTableLoad, kSource,
              QStringLiteral("The network was read only in part from its database, so saving it would erase what "
                             "could not be read. The file '%1' was not changed.")
                  .arg(fileName));
    }
    db::withSource(kSource, [&] {
        db::Connection cn(fileName, kSource);
        // Rolled back by its destructor when any step raises: the file then holds what it held before.
        db::Transaction tx(cn);
        db::SaveSystemData(*this, cn);
        SaveControllerData(*this, cn);
        SaveSiteData(*this, cn);
        SaveOffDates(*this, cn);
        SaveNotes(*this, cn);
        tx.commit();
    });
    return true;
}

} // namespace zam
