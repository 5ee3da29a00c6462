// The save of the whole model into the database file, in one transaction: cSystem::SaveDB and its
// steps. Every table of the model is emptied and written again from the objects in memory; the
// history and the schema version are left alone.
#include "zamcore/cSystem.h"

#include "DbConnection.h"
#include "DbTables.h"
#include "DbValues.h"
#include "ModelStore.h"
#include "SaveStamp.h"
#include "zamcore/Controllers.h"
#include "zamcore/DbSchema.h"
#include "zamcore/NonWaterWindow.h"
#include "zamcore/WorkProgress.h"
#include "zamcore/cAlarm.h"
#include "zamcore/cController.h"
#include "zamcore/cNote.h"
#include "zamcore/cOffDate.h"
#include "zamcore/cProgram.h"
#include "zamcore/cSite.h"
#include "zamcore/cStation.h"
#include "zamplatform/DateTime.h"
#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QStringList>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace zam {

namespace tbl = db::tables;

namespace {

const QString kSource = QStringLiteral("cSystem.SaveDB");
const QString kCopySource = QStringLiteral("cSystem.SaveCopyDB");

qint64 windowRows(const NonWaterWindows* windows)
{
    return windows ? windows->count() : 0;
}

// The rows a save writes for one controller and everything below it (its run times only up to its
// station count).
qint64 controllerRows(const cController& controller)
{
    qint64 rows = 1 + controller.Stations()->count() + controller.Alarms()->count() +
                  windowRows(controller.NonWaterBlocks().get());
    const auto programs = controller.Programs();
    for (const auto& p : *programs)
        rows += 1 + std::min<qint64>(p->RunTimes()->count(), std::max(controller.NumberOfStations(), 0)) +
                p->StartTimes()->count();
    return rows;
}

// The controllers' tables, emptied before the controllers are written again: children first.
constexpr std::array<const char*, 7> kControllerTables{"RunTimes", "StartTimes", "Events",     "Programs",
                                                       "Alarms",   "Stations",   "Controllers"};

// The progress of a save, where it has one: the rows written of those to write, told part by part
// (the system, each controller, the sites, the off dates, the notes). Each of the controllers'
// tables emptied counts as one more: on a large file their emptying takes a while of its own.
class SaveProgress {
public:
    SaveProgress(WorkProgress* progress, const cSystem& system) : m_progress(progress)
    {
        if (!m_progress) return;
        qint64 total = systemRows(system) + system.OffDates()->count() + system.Notes()->count() +
                       qint64(kControllerTables.size());
        for (const auto& c : *system.Controllers()) total += controllerRows(*c);
        for (const auto& s : *system.Sites()) total += 1 + windowRows(s->NonWaterBlocks().get());
        m_progress->setStage(0, total);
    }
    // The rows of the system's own tables: its row, its two values and its windows.
    static qint64 systemRows(const cSystem& system) { return 3 + windowRows(system.NonWaterBlocks().get()); }
    void wrote(qint64 rows) const
    {
        if (m_progress) m_progress->advance(rows);
    }
    bool counts() const { return m_progress != nullptr; }

private:
    WorkProgress* m_progress;
};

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
    db::Statement& ins = cn.cached(db::insertSql<tbl::NonWaterWindows>());
    // Owner and type come from the window itself, never from the object that holds it.
    for (const auto& w : *windows) {
        ins.bind(tbl::NonWaterWindows::NonWWID, w->NonWWID())
            .bind(tbl::NonWaterWindows::DeviceID, w->DeviceID())
            .bind(tbl::NonWaterWindows::DeviceType, w->DeviceType())
            .bind(tbl::NonWaterWindows::StartTime, db::date(w->StartTime()))
            .bind(tbl::NonWaterWindows::EndTime, db::date(w->EndTime()))
            .bind(tbl::NonWaterWindows::Repeat, w->Repeat())
            .bind(tbl::NonWaterWindows::Note, db::text(w->Note()))
            .exec();
    }
}

// Run times beyond a controller's station count: written no more, and taken out of the model (from
// the last position) once the save has been committed, so that a save that fails leaves the model
// as it was.
struct Trim {
    std::shared_ptr<RunTimes> runTimes;
    qint32 keep;
};

// Writes the run times within the controller's station count and notes the others for trimming.
void SaveRunTimeData(cSystem& system, cProgram& program, db::Connection& cn, std::vector<Trim>& trims)
{
    const auto controller = system.Controllers()->Item(
        KeyedCollection<cController>::makeKey(QStringLiteral("CON"), program.ControllerID()));
    const auto runTimes = program.RunTimes();
    qint32 keep = runTimes->count();
    if (controller->NumberOfStations() < keep) {
        keep = controller->NumberOfStations();
        trims.push_back({runTimes, keep});
    }
    db::Statement& ins = cn.cached(db::insertSql<tbl::RunTimes>());
    qint32 written = 0;
    for (const auto& rt : *runTimes) {
        if (written++ == keep) break;
        ins.bind(tbl::RunTimes::RunTimeID, rt->RunTimeID())
            .bind(tbl::RunTimes::LocalID, rt->LocalID())
            .bind(tbl::RunTimes::ProgramID, rt->ProgramID())
            .bind(tbl::RunTimes::RunTime, rt->RunTime())
            .bind(tbl::RunTimes::ModifiedFlag, rt->ModifiedFlag())
            .exec();
    }
}

void SaveStartTimeData(cProgram& program, db::Connection& cn)
{
    db::Statement& ins = cn.cached(db::insertSql<tbl::StartTimes>());
    for (const auto& st : *program.StartTimes()) {
        ins.bind(tbl::StartTimes::StartTimeID, st->StartTimeID())
            .bind(tbl::StartTimes::LocalID, st->LocalID())
            .bind(tbl::StartTimes::ProgramID, st->ProgramID())
            .bind(tbl::StartTimes::StartTime, db::text(st->StartTime()))
            .bind(tbl::StartTimes::ModifiedFlag, db::yesNo(st->ModifiedFlag()))
            .exec();
    }
}

void SaveProgramData(cSystem& system, const cController& controller, db::Connection& cn, std::vector<Trim>& trims)
{
    db::Statement& ins = cn.cached(db::insertSql<tbl::Programs>());
    // Held for the loop: a controller without the collection answers a fresh one.
    const auto programs = controller.Programs();
    for (const auto& p : *programs) {
        ins.bind(tbl::Programs::ProgramID, p->ProgramID())
            .bind(tbl::Programs::LocalID, p->LocalID())
            .bind(tbl::Programs::ControllerID, p->ControllerID())
            .bind(tbl::Programs::Weekday, db::yesNo(p->Weekday_p()))
            .bind(tbl::Programs::EveryOtherDay, db::yesNo(p->EveryOtherDay()))
            .bind(tbl::Programs::Interval, db::yesNo(p->Interval()))
            .bind(tbl::Programs::Sunday, db::yesNo(p->Sunday()))
            .bind(tbl::Programs::Monday, db::yesNo(p->Monday()))
            .bind(tbl::Programs::Tuesday, db::yesNo(p->Tuesday()))
            .bind(tbl::Programs::Wednesday, db::yesNo(p->Wednesday()))
            .bind(tbl::Programs::Thursday, db::yesNo(p->Thursday()))
            .bind(tbl::Programs::Friday, db::yesNo(p->Friday()))
            .bind(tbl::Programs::Saturday, db::yesNo(p->Saturday()))
            .bind(tbl::Programs::Odd, db::yesNo(p->Odd()))
            .bind(tbl::Programs::Even, db::yesNo(p->Even()))
            .bind(tbl::Programs::IntervalDays, p->IntervalDays())
            .bind(tbl::Programs::FirstDate, db::date(p->FirstDate()))
            .bind(tbl::Programs::ModifiedFlag, db::yesNo(p->ModifiedFlag()))
            .exec();
        SaveRunTimeData(system, *p, cn, trims);
        SaveStartTimeData(*p, cn);
        // Predicted events are not stored: table Events stays empty after a save.
    }
}

void SaveAlarmData(const cController& controller, db::Connection& cn)
{
    db::Statement& ins = cn.cached(db::insertSql<tbl::Alarms>());
    // Held for the loop: a controller without alarms (one added since the load) answers a fresh
    // collection that would go before the loop ran.
    const auto alarms = controller.Alarms();
    for (const auto& a : *alarms) {
        ins.bind(tbl::Alarms::AlarmID, a->AlarmID())
            .bind(tbl::Alarms::LocalID, a->LocalID())
            .bind(tbl::Alarms::ControllerID, a->ControllerID())
            .bind(tbl::Alarms::Type, a->AlarmType())
            .bind(tbl::Alarms::Date, db::text(a->AlarmDate()))
            .bind(tbl::Alarms::StartTime, db::text(a->StartTime()))
            .bind(tbl::Alarms::Duration, a->Duration())
            .bind(tbl::Alarms::CompleteFlag, db::yesNo(a->CompleteFlag()))
            .bind(tbl::Alarms::NotReadFlag, db::yesNo(a->NotReadFlag()))
            // The site of the controller that holds the alarm now.
            .bind(tbl::Alarms::LocationID, controller.LocationID())
            .exec();
    }
}

// The controllers' dates are held as text and stored as the value that text reads as in the
// regional forms (an empty one as the empty marker 1); the texts that repeat from controller to
// controller are read once per save. A text that reads as no date is refused (errValueRefused).
class DateValues {
public:
    QVariant value(const QString& text, db::ColumnRef c, qint32 controllerID)
    {
        if (text.isEmpty()) return QVariant(1.0);
        if (const auto it = m_values.constFind(text); it != m_values.cend()) return QVariant(*it);
        DateTime t;
        if (!Regional::tryParse(text, t)) db::refuseModelValue(c, controllerID, text);
        if (m_values.size() < kMost) m_values.insert(text, t.value());
        return QVariant(t.value());
    }

private:
    static constexpr qsizetype kMost = 4096;
    QHash<QString, double> m_values;
};

// Refuses, before anything is written or trimmed, the values of the model the column table does not
// allow: a negative station count, a controller date that reads as no date.
void checkModel(const cSystem& system, DateValues& dates)
{
    using C = tbl::Controllers;
    for (const auto& c : *system.Controllers()) {
        if (c->NumberOfStations() < 0)
            db::refuseModelValue(C::col(C::NumberOfStations), c->ControllerID(),
                                 QString::number(c->NumberOfStations()));
        dates.value(c->DamagedDate(), C::col(C::DamagedDate), c->ControllerID());
        dates.value(c->DamagedTime(), C::col(C::DamagedTime), c->ControllerID());
        dates.value(c->OffDate(), C::col(C::OffDate), c->ControllerID());
        dates.value(c->UpdateDate(), C::col(C::UpdateDate), c->ControllerID());
        dates.value(c->UpdateTime(), C::col(C::UpdateTime), c->ControllerID());
    }
}

void SaveControllerData(cSystem& system, db::Connection& cn, DateValues& dates, std::vector<Trim>& trims,
                        const SaveProgress& progress)
{
    for (const char* table : kControllerTables) {
        cn.exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
        progress.wrote(1);
    }

    using C = tbl::Controllers;
    db::Statement& ins = cn.cached(db::insertSql<tbl::Controllers>());
    for (const auto& c : *system.Controllers()) {
        const qint32 id = c->ControllerID();
        ins.bind(tbl::Controllers::ControllerID, id)
            .bind(tbl::Controllers::LocalID, c->LocalID())
            .bind(tbl::Controllers::LocationID, c->LocationID())
            .bind(tbl::Controllers::ControllerName, db::text(c->ControllerName()))
            .bind(tbl::Controllers::Description, db::text(c->Desciption()))
            .bind(tbl::Controllers::Type, static_cast<qint32>(c->ControllerType()))
            .bind(tbl::Controllers::NumberOfStations, c->NumberOfStations())
            .bind(tbl::Controllers::WaterFlow, c->WaterFlowSingle())
            .bind(tbl::Controllers::WaterFlowUnits, c->WaterFlowUnits());
        for (qint16 n = 1; n <= cController::kSensorSlots; ++n) {
            ins.bind(tbl::Controllers::Sensor1response + n - 1, c->SensorResponse(n));
            ins.bind(tbl::Controllers::Sensor1Type + n - 1, c->SensorType(n));
            ins.bind(tbl::Controllers::Sensor1TriggerDelay + n - 1, c->SensorTriggerDelay(n));
            ins.bind(tbl::Controllers::Sensor1ShutdownTime + n - 1, c->SensorShutdownTime(n));
        }
        // The five dates held as text: an empty one is stored as the empty marker 1.
        ins.bind(tbl::Controllers::SeasonAdjust, c->SeasonAdjust())
            .bind(tbl::Controllers::ValveDelay, c->ValveDelay())
            .bind(tbl::Controllers::RepairFlag, db::yesNo(c->RepairFlag()))
            .bind(tbl::Controllers::DamagedDate, dates.value(c->DamagedDate(), C::col(C::DamagedDate), id))
            .bind(tbl::Controllers::DamagedTime, dates.value(c->DamagedTime(), C::col(C::DamagedTime), id))
            .bind(tbl::Controllers::PowerState, db::yesNo(c->PowerState()))
            .bind(tbl::Controllers::RainOffDays, c->RainOffDays())
            .bind(tbl::Controllers::OffDate, dates.value(c->OffDate(), C::col(C::OffDate), id))
            .bind(tbl::Controllers::UpdateDate, dates.value(c->UpdateDate(), C::col(C::UpdateDate), id))
            .bind(tbl::Controllers::UpdateTime, dates.value(c->UpdateTime(), C::col(C::UpdateTime), id))
            .bind(tbl::Controllers::KillFlag, db::yesNo(c->KillFlag()))
            .bind(tbl::Controllers::ModifiedFlag, db::yesNo(c->ModifiedFlag()))
            .bind(tbl::Controllers::NewVoskFlag, db::yesNo(c->NewVoskFlag()))
            .exec();

        SaveProgramData(system, *c, cn, trims);
        SaveAlarmData(*c, cn);
        db::SaveStationData(*c, cn);
        addWindows(c->NonWaterBlocks().get(), cn);
        if (progress.counts()) progress.wrote(controllerRows(*c));
    }
}

void SaveSiteData(const cSystem& system, db::Connection& cn)
{
    cn.exec(QStringLiteral("DELETE FROM Locations"));
    db::Statement& ins = cn.cached(db::insertSql<tbl::Locations>());
    for (const auto& s : *system.Sites()) {
        ins.bind(tbl::Locations::LocationID, s->sitEID())
            .bind(tbl::Locations::LocalID, s->LocalID())
            .bind(tbl::Locations::SystemID, s->SystemID())
            .bind(tbl::Locations::LocationName, db::text(s->SiteName()))
            .bind(tbl::Locations::RFID, s->RFID())
            .bind(tbl::Locations::Description, db::text(s->Description()))
            .bind(tbl::Locations::WaterFlow, s->WaterFlow())
            .bind(tbl::Locations::WaterFlowUnits, s->WaterFlowUnits())
            .bind(tbl::Locations::CommType, s->CommType())
            .bind(tbl::Locations::PhoneNumber, db::text(s->PhoneNumber()))
            .bind(tbl::Locations::RepairFlag, db::yesNo(s->RepairFlag()))
            .bind(tbl::Locations::DamagedDate, db::date(s->DamagedDate()))
            .bind(tbl::Locations::DamagedTime, db::date(s->DamagedTime()))
            .bind(tbl::Locations::StartFlag, db::yesNo(s->StartFlag()))
            .exec();
        addWindows(s->NonWaterBlocks().get(), cn);
    }
}

void SaveOffDates(const cSystem& system, db::Connection& cn)
{
    cn.exec(QStringLiteral("DELETE FROM OffDates"));
    db::Statement ins(cn, db::insertSql<tbl::OffDates>());
    for (const auto& o : *system.OffDates()) {
        ins.bind(tbl::OffDates::OffDateID, o->OffDateID())
            .bind(tbl::OffDates::DeviceID, o->DeviceID())
            .bind(tbl::OffDates::DeviceType, o->DeviceType())
            .bind(tbl::OffDates::Date, db::date(o->OffDateDate()))
            .bind(tbl::OffDates::Note, db::text(o->Note()))
            .bind(tbl::OffDates::Recurrence, o->Recurrence())
            .exec();
    }
}

void SaveNotes(const cSystem& system, db::Connection& cn)
{
    cn.exec(QStringLiteral("DELETE FROM Notes"));
    db::Statement ins(cn, db::insertSql<tbl::Notes>());
    for (const auto& n : *system.Notes()) {
        ins.bind(tbl::Notes::NoteID, n->NoteID())
            .bind(tbl::Notes::Date, db::date(n->NoteDate()))
            .bind(tbl::Notes::Message, db::text(n->NoteMessage()))
            .bind(tbl::Notes::Recurrence, n->Recurrence())
            .exec();
    }
}

} // namespace

namespace db {

void SaveSystemData(const cSystem& system, Connection& cn)
{
    cn.exec(QStringLiteral("DELETE FROM Systems"));
    Statement sys(cn, db::insertSql<tbl::Systems>());
    sys.bind(tbl::Systems::SystemID, system.SystemID())
        .bind(tbl::Systems::SystemName, text(system.SystemName()))
        .bind(tbl::Systems::BaseUnitPort, system.BaseUnitPort())
        .bind(tbl::Systems::ModemPort, system.ModemPort())
        .bind(tbl::Systems::syncPeriod, system.SyncPeriod())
        .bind(tbl::Systems::SyncStartTime, date(system.SyncStartTime()))
        .bind(tbl::Systems::LastSyncDate, date(system.LastSyncDate()))
        .bind(tbl::Systems::LastSyncTime, date(system.LastSyncTime()))
        .bind(tbl::Systems::SpecialistName, text(system.SpecialistName()))
        .bind(tbl::Systems::SpecialistAccount, text(system.SpecialistAccount()))
        .bind(tbl::Systems::SpecialistAddress, text(system.SpecialistAddress()))
        .bind(tbl::Systems::SpecialistPhone, text(system.SpecialistPhone()))
        .bind(tbl::Systems::SpecialistFax, text(system.SpecialistFax()))
        .bind(tbl::Systems::SpecialistEmail, text(system.SpecialistEmail()))
        .exec();

    // Every value but the schema version goes (the program writes its own version again at start).
    Statement clear(cn, QStringLiteral("DELETE FROM SystemValues WHERE ItemKey <> ?"));
    clear.bind(0, QStringLiteral("DBVERSION")).exec();
    Statement value(cn, QStringLiteral("INSERT INTO SystemValues (ItemKey, ItemValue) VALUES (?, ?)"));
    value.bind(0, QStringLiteral("WaterCost")).bind(1, singleText(system.WaterCost())).exec();
    value.bind(0, QStringLiteral("WaterCostUnitSize")).bind(1, QString::number(system.WaterCostUnitSize())).exec();
    if (!system.NetworkIdentity().isEmpty())
        value.bind(0, QString::fromLatin1(kNetworkIdentityKey)).bind(1, system.NetworkIdentity()).exec();
    value.bind(0, QString::fromLatin1(kLastSavedKey))
        .bind(1, DateTime::now().toQDateTime().toString(Qt::ISODate))
        .exec();

    cn.exec(QStringLiteral("DELETE FROM NonWaterWindows"));
    addWindows(system.NonWaterBlocks().get(), cn);
}

void SaveStationData(const cController& controller, Connection& cn)
{
    Statement& ins = cn.cached(db::insertSql<tbl::Stations>());
    const auto stations = controller.Stations();
    for (const auto& s : *stations) {
        ins.bind(tbl::Stations::StationID, s->StationID())
            .bind(tbl::Stations::LocalID, s->LocalID())
            .bind(tbl::Stations::ControllerID, s->ControllerID())
            .bind(tbl::Stations::StationName, text(s->StationName()))
            .bind(tbl::Stations::WaterFlow, s->WaterFlow())
            .bind(tbl::Stations::WaterFlowUnits, s->WaterFlowUnits())
            .bind(tbl::Stations::MasterValve, yesNo(s->MasterValve()))
            .bind(tbl::Stations::CycleTime, s->CycleTime())
            .bind(tbl::Stations::SoakTime, s->SoakTime())
            .bind(tbl::Stations::ActiveFlag, yesNo(s->ActiveFlag()))
            .bind(tbl::Stations::ModifiedFlag, yesNo(s->ModifiedFlag()))
            .exec();
    }
}

QString orphanCopyPath(const QString& fileName)
{
    const QFileInfo file(fileName);
    const QString stem = file.completeBaseName() + QStringLiteral("-before-cleanup");
    const QString suffix = file.suffix().isEmpty() ? QString() : QLatin1Char('.') + file.suffix();
    for (int n = 1;; ++n) {
        const QString name = stem + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + suffix;
        const QString path = file.dir().filePath(name);
        // A dangling link counts as taken: the copy is never written through one.
        if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink()) return path;
    }
}

namespace {

// Copies the file as it is to `copy` (or the next free name beside it when that one was taken
// since): through a temporary file renamed into place, readable by its owner only.
void keepCopy(const QString& fileName, const QString& copy)
{
    const QString target = QFileInfo(copy).exists() || QFileInfo(copy).isSymLink() ? orphanCopyPath(fileName) : copy;
    QFile source(fileName);
    QSaveFile out(target);
    out.setDirectWriteFallback(false);
    QString problem;
    if (!source.open(QIODevice::ReadOnly))
        problem = source.errorString();
    else if (!out.open(QIODevice::WriteOnly))
        problem = out.errorString();
    else {
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QByteArray chunk;
        while (problem.isEmpty() && !(chunk = source.read(1 << 20)).isEmpty())
            if (out.write(chunk) != chunk.size()) problem = out.errorString();
        if (problem.isEmpty() && source.error() != QFileDevice::NoError) problem = source.errorString();
        if (problem.isEmpty() && !out.commit()) problem = out.errorString();
    }
    if (!problem.isEmpty())
        raise(errDatabase, kSource,
              QStringLiteral("The copy of '%1' to keep before removing the rows without an owner could not be "
                             "made at '%2': %3. The file was not changed.")
                  .arg(fileName, target, problem),
              ZamErrorDetail::databaseFile(fileName, ZamErrorDetail::Failure::CopyNotMade));
}

} // namespace

} // namespace db

namespace {

// Every table of the model, written into the save's open connection under its transaction.
void writeNetwork(cSystem& system, db::Connection& cn, DateValues& dates, std::vector<Trim>& trims,
                  const SaveProgress& progress)
{
    db::SaveSystemData(system, cn);
    progress.wrote(SaveProgress::systemRows(system));
    SaveControllerData(system, cn, dates, trims, progress);
    SaveSiteData(system, cn);
    if (progress.counts())
        for (const auto& s : *system.Sites()) progress.wrote(1 + windowRows(s->NonWaterBlocks().get()));
    SaveOffDates(system, cn);
    progress.wrote(system.OffDates()->count());
    SaveNotes(system, cn);
    progress.wrote(system.Notes()->count());
}

// A network read only in part is written nowhere: it would stand for the whole one.
void refusePartialNetwork(const cSystem& system, const QString& fileName, const QString& source)
{
    if (!system.LoadedInPart()) return;
    raise(errTableLoad, source,
          QStringLiteral("The network was read only in part from its database, so saving it would erase what "
                         "could not be read. The file '%1' was not changed.")
              .arg(fileName));
}

void refuseUnacceptedOrphans(const cSystem& system, const QString& fileName)
{
    if (system.OrphanRows().empty() || system.OrphanRemovalAccepted()) return;
    QStringList counts;
    for (const cSystem::OrphanCount& o : system.OrphanRows())
        counts << QStringLiteral("%1: %2").arg(o.table).arg(o.rows);
    raise(errOrphanRows, kSource,
          QStringLiteral("The file '%1' holds rows whose owner is missing (%2); a save would remove them, and "
                         "their removal has not been accepted. The file was not changed.")
              .arg(fileName, counts.join(QStringLiteral(", "))));
}

bool taken(const QString& path)
{
    // A dangling link counts as taken: nothing is ever written through one.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// A name beside `fileName` that no file has, under which its file is made before it gets its name.
QString partialPath(const QString& fileName)
{
    const QFileInfo file(fileName);
    for (;;) {
        const QString name = QStringLiteral(".%1.%2.partial")
                                 .arg(file.fileName(), QString::number(QRandomGenerator::global()->generate64(), 36));
        const QString path = file.dir().filePath(name);
        if (!taken(path)) return path;
    }
}

// Gives the finished file at `from` the name `to`, only while no file (nor link) has that name: a
// hard link where the file system has them, else a rename that refuses to replace.
void giveName(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    int error = 0;
    if (::link(source.constData(), target.constData()) != 0) {
        error = errno;
        // No hard links on this file system: a rename that refuses to replace.
        if (error != EEXIST)
            error = ::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0
                        ? 0
                        : errno;
    }
    if (error == EEXIST)
        raise(errDatabase, kCopySource,
              QStringLiteral("The file '%1' already exists; the network was not written into it.").arg(to),
              ZamErrorDetail::databaseFile(to, ZamErrorDetail::Failure::AlreadyExists));
    if (error != 0)
        raise(errDatabase, kCopySource,
              QStringLiteral("The new file could not be given the name '%1': %2. The network was not written into it.")
                  .arg(to, QString::fromLocal8Bit(std::strerror(error))),
              ZamErrorDetail::databaseFile(to, error == ENOSPC ? ZamErrorDetail::Failure::DiskFull
                                                               : ZamErrorDetail::Failure::NotNamed));
}

// The columns of HistoricalEvents in the schema `schema` of the connection.
QStringList historyColumns(db::Connection& cn, const QString& schema)
{
    QStringList out;
    QSqlQuery q(cn.database());
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("PRAGMA %1.table_info(HistoricalEvents)").arg(schema))) return out;
    while (q.next()) out << q.value(1).toString();
    return out;
}

// Copies the stored watering of the database file at `from` into the new file of cn, rows and
// numbers as they are (the columns both files know). Attached outside any transaction of cn: a
// file cannot be attached within one; the copy is then one statement, whole or not at all.
void carryHistory(db::Connection& cn, const QString& from)
{
    {
        db::Statement attach(cn, QStringLiteral("ATTACH DATABASE ? AS carried"));
        attach.bind(0, from);
        attach.exec();
    }
    try {
        QStringList columns;
        const QStringList theirs = historyColumns(cn, QStringLiteral("carried"));
        for (const QString& c : historyColumns(cn, QStringLiteral("main")))
            if (theirs.contains(c, Qt::CaseInsensitive)) columns << c;
        if (columns.isEmpty())
            raise(errDatabase, kCopySource,
                  QStringLiteral("The file '%1' holds no watering history to carry.").arg(from),
                  ZamErrorDetail::databaseFile(from, ZamErrorDetail::Failure::NoHistory));
        const QString list = columns.join(QStringLiteral(", "));
        cn.exec(
            QStringLiteral("INSERT INTO main.HistoricalEvents (%1) SELECT %1 FROM carried.HistoricalEvents").arg(list));
    } catch (...) {
        cn.tryExec(QStringLiteral("DETACH DATABASE carried"));
        throw;
    }
    cn.exec(QStringLiteral("DETACH DATABASE carried"));
}

} // namespace

bool cSystem::SaveDB(const QString& fileName, WorkProgress* progress)
{
    refusePartialNetwork(*this, fileName, kSource);
    refuseUnacceptedOrphans(*this, fileName);
    const bool removesOrphans = !OrphanRows().empty();
    std::vector<Trim> trims;
    db::FileState before;
    qint32 saves = 0;
    // A file without an identity gets one with its first save; the network takes it only once saved.
    const QString identity = NetworkIdentity();
    if (identity.isEmpty()) setNetworkIdentity(db::newNetworkIdentity());
    auto keepIdentity = qScopeGuard([&] { setNetworkIdentity(identity); });
    db::withSource(kSource, [&] {
        DateValues dates;
        checkModel(*this, dates);
        const SaveProgress counted(progress, *this);
        db::Connection cn(fileName, kSource);
        // Rolled back by its destructor when any step raises: the file then holds what it held before.
        db::Transaction tx(cn);
        // Nothing is written into a file whose columns this version does not all know.
        db::checkFileSchema(cn);
        // Nor over what another program wrote into this same file since this model last read or
        // saved it, nor over another file put in its place (the write lock is held: no other
        // commit can come in between).
        before = db::FileTie::check(*this, cn, fileName, kSource);
        // The write lock is held: the copy is the file as it was before this save.
        if (removesOrphans) db::keepCopy(fileName, OrphanCopyPath());
        writeNetwork(*this, cn, dates, trims, counted);
        saves = db::newSaveToken(before.saves);
        db::setSaveCount(cn, saves);
        tx.commit();
    });
    keepIdentity.dismiss();
    db::FileTie::saved(*this, before, saves);
    for (const Trim& t : trims) {
        while (t.runTimes->count() > t.keep) t.runTimes->Remove(t.runTimes->count());
    }
    if (!trims.empty()) setsaveDirty(true);
    if (removesOrphans) setOrphanRows({}, QString());
    return true;
}

namespace {

// Writes the network, and the stored watering of historyFrom where given, into the empty file made
// by makeFile at path; raises what the writes raise.
void writeCopy(cSystem& system, const QString& path, WorkProgress* progress, const QString& historyFrom,
               const std::function<void(const QString&)>& makeFile)
{
    DateValues dates;
    checkModel(system, dates);
    const SaveProgress counted(progress, system);
    makeFile(path);
    db::Connection cn(path, kCopySource);
    {
        db::Transaction tx(cn);
        // The run times past a controller's station count are left out of the copy as out of any
        // save, but the model keeps them until its own file is saved.
        std::vector<Trim> trims;
        writeNetwork(system, cn, dates, trims, counted);
        tx.commit();
    }
    if (!historyFrom.isEmpty()) carryHistory(cn, historyFrom);
}

} // namespace

bool cSystem::SaveCopyDB(const QString& fileName, WorkProgress* progress, const QString& historyFrom)
{
    refusePartialNetwork(*this, fileName, kCopySource);
    if (taken(fileName))
        raise(errDatabase, kCopySource,
              QStringLiteral("The file '%1' already exists; the network was not written into it.").arg(fileName),
              ZamErrorDetail::databaseFile(fileName, ZamErrorDetail::Failure::AlreadyExists));
    const QString partial = partialPath(fileName);
    try {
        db::withSource(kCopySource, [&] {
            writeCopy(*this, partial, progress, historyFrom, [](const QString& p) { db::Schema::createTemplate(p); });
            giveName(partial, fileName);
        });
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    QFile::remove(partial);
    return true;
}

bool cSystem::SaveCopyInto(const QString& emptyFile, WorkProgress* progress, const QString& historyFrom)
{
    refusePartialNetwork(*this, emptyFile, kCopySource);
    db::withSource(kCopySource, [&] {
        writeCopy(*this, emptyFile, progress, historyFrom, [](const QString& p) { db::Schema::createTemplateIn(p); });
    });
    return true;
}

} // namespace zam
