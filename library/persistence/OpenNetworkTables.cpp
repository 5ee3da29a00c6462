// The opening's reads of the network's own tables: the system and its values, the sites, the
// controllers with their stations and alarms, the non-water windows of every level, the off dates
// and notes, the ID counters and the rows left out for want of an owner.
#include "OpenLoader.h"

#include "ModelInternals.h"

#include "DbTables.h"
#include "ModelStore.h"
#include "zamcore/Controllers.h"
#include "zamcore/DbSchema.h"
#include "zamcore/cAlarm.h"
#include "zamcore/cController.h"
#include "zamcore/cNote.h"
#include "zamcore/cOffDate.h"
#include "zamcore/cSite.h"
#include "zamcore/modThing.h"
#include "zamplatform/ZamError.h"

#include <QLatin1String>

namespace zam::opening {

namespace tbl = db::tables;

// The row comes first because LoadNonWaterWindows looks the windows up by SystemID(), which
// LoadSystemRow or NewSystemRow has just set. OpenDB runs the whole method as one step, so a value
// refused in the row or in the stored values also leaves the system's windows unread, while the
// opening goes on with the controllers.
void Loader::LoadSystemData()
{
    LoadSystemRow();
    LoadSystemValues();
    // A second opening on the same object replaces the windows of the collection already there.
    auto blocks = m_sys.NonWaterBlocks();
    if (!blocks) {
        blocks = std::make_shared<NonWaterWindows>();
        m_sys.setNonWaterBlocks(blocks);
    } else {
        // OpenDB makes new Controllers, Sites, OffDates and Notes for each opening but not this
        // collection. Without the clear, the windows of the file opened before would be mixed with
        // those of this one.
        blocks->clear();
    }
    LoadNonWaterWindows(m_sys.SystemID(), *blocks, eSystemType);
}

void Loader::LoadSystemRow()
{
    // Only the row with the lowest rowid becomes the system; further rows are neither read nor
    // reported.
    db::Statement q(m_cn, db::selectSql<tbl::Systems>(QStringLiteral("ORDER BY rowid LIMIT 1")));
    q.exec();
    if (!q.next()) {
        NewSystemRow();
        return;
    }
    // One row is counted here whatever the table holds, to agree with rowsToRead, which takes
    // min(count(*), 1) of Systems into the total.
    RowsRead(m_progress).row();
    m_sys.setSystemID(db::readInt32(q, tbl::Systems::col(tbl::Systems::SystemID)));
    m_sys.setSystemName(db::readText(q, tbl::Systems::col(tbl::Systems::SystemName)));
    m_sys.setBaseUnitPort(db::readInt16(q, tbl::Systems::col(tbl::Systems::BaseUnitPort)));
    m_sys.setModemPort(db::readInt16(q, tbl::Systems::col(tbl::Systems::ModemPort)));
    m_sys.setSyncPeriod(db::readInt16(q, tbl::Systems::col(tbl::Systems::syncPeriod)));
    m_sys.setSyncStartTime(db::readDate(q, tbl::Systems::col(tbl::Systems::SyncStartTime)));
    m_sys.setLastSyncDate(db::readDate(q, tbl::Systems::col(tbl::Systems::LastSyncDate)));
    m_sys.setLastSyncTime(db::readDate(q, tbl::Systems::col(tbl::Systems::LastSyncTime)));
    m_sys.setSpecialistName(db::readText(q, tbl::Systems::col(tbl::Systems::SpecialistName)));
    m_sys.setSpecialistAccount(db::readText(q, tbl::Systems::col(tbl::Systems::SpecialistAccount)));
    m_sys.setSpecialistAddress(db::readText(q, tbl::Systems::col(tbl::Systems::SpecialistAddress)));
    m_sys.setSpecialistPhone(db::readText(q, tbl::Systems::col(tbl::Systems::SpecialistPhone)));
    m_sys.setSpecialistFax(db::readText(q, tbl::Systems::col(tbl::Systems::SpecialistFax)));
    m_sys.setSpecialistEmail(db::readText(q, tbl::Systems::col(tbl::Systems::SpecialistEmail)));
}

// A file without a system row: a new system. Its ID is the first ID of the table, the one the
// Systems counter will hold once the counters are read.
void Loader::NewSystemRow()
{
    const DateTime now = DateTime::now();
    m_sys.setSystemID(1);
    m_sys.setSystemName(QStringLiteral("Zamo Central"));
    m_sys.setBaseUnitPort(0);
    m_sys.setModemPort(0);
    m_sys.setSyncPeriod(0);
    m_sys.setSyncStartTime(DateTime::fromTimeOfDay(19, 0));
    m_sys.setLastSyncDate(now.datePart());
    m_sys.setLastSyncTime(now.timePart());
    // The six setters can share one loop because they have the same signature, which the braced
    // list needs to deduce a single pointer type. A setter with another parameter type has to be
    // called on its own.
    for (auto set : {&cSystem::setSpecialistName, &cSystem::setSpecialistAccount, &cSystem::setSpecialistAddress,
                     &cSystem::setSpecialistPhone, &cSystem::setSpecialistFax, &cSystem::setSpecialistEmail})
        (m_sys.*set)(QString(QLatin1String("")));
}

// The water's cost and its unit size, where the file has any system values.
void Loader::LoadSystemValues()
{
    // Emptied before the early return below, so a file without system values, or without the
    // identity's key, does not keep the identity of a file opened earlier on the same object.
    m_sys.setNetworkIdentity(QString());
    db::Statement count(m_cn, QStringLiteral("SELECT count(*) FROM SystemValues"));
    // With no rows at all, the cost and the unit size keep what the system object already holds.
    // With rows but without the key in question, each is set to 0 further down.
    if (db::readInt64(count.scalar(), "SystemValues") <= 0) return;
    // One prepared statement serves three keys in turn, so it has to be reset before the next key
    // is bound. Should a key be stored twice, the row with the lower rowid wins.
    db::Statement q(m_cn,
                    QStringLiteral("SELECT ItemValue FROM SystemValues WHERE ItemKey = ? ORDER BY rowid LIMIT 1"));
    // The two values are read as the columns they stand for (the save writes them as text).
    static constexpr const char* kCost[] = {"SystemValues.ItemValue of WaterCost"};
    static constexpr const char* kUnit[] = {"SystemValues.ItemValue of WaterCostUnitSize"};
    // Both references give column 0, the single result column of the query above, and differ in
    // the kind of number expected there: a single-precision value for the cost, a whole number for
    // the unit size.
    constexpr db::ColumnRef cost{0, db::Kind::Single, kCost};
    constexpr db::ColumnRef unit{0, db::Kind::Whole, kUnit};
    q.bind(0, QStringLiteral("WaterCost")).exec();
    m_sys.setWaterCost(q.next() ? db::readSingle(q, cost) : 0.0f);
    q.reset();
    q.bind(0, QStringLiteral("WaterCostUnitSize")).exec();
    m_sys.setWaterCostUnitSize(q.next() ? db::readInt32(q, unit) : 0);
    q.reset();
    q.bind(0, QString::fromLatin1(db::kNetworkIdentityKey)).exec();
    if (q.next()) m_sys.setNetworkIdentity(q.value(0).toString().trimmed());
}

// Reads NonWaterWindows whole on the first call and keeps it in m_windows, from which the system,
// the controllers and the sites then take their rows without another query. m_windows is set only
// when the read has succeeded, so after a failure the next caller tries the read again and its
// step fails in turn if the cause remains.
Table<WindowRow, qint64>& Loader::windows()
{
    if (!m_windows) {
        m_windows = readTable<WindowRow, qint64>(
            m_cn, "NonWaterWindows", db::loadedColumns<tbl::NonWaterWindows>(),
            [](db::Statement& q) {
                // The owner is the pair of device type and device ID, since systems, sites and
                // controllers number their rows separately: site 3 and controller 3 may both exist
                // and must not get each other's windows. The key built here from the statement and
                // the one built below from the finished row have to be formed alike.
                return ownerKey(db::readInt32(q, tbl::NonWaterWindows::col(tbl::NonWaterWindows::DeviceType)),
                                db::readInt32(q, tbl::NonWaterWindows::col(tbl::NonWaterWindows::DeviceID)));
            },
            [this](db::Statement& q) {
                // The values are given by position, so their order here has to follow the order of
                // WindowRow's fields; several neighbours have the same type and a swap would still
                // compile.
                return WindowRow{db::readInt32(q, tbl::NonWaterWindows::col(tbl::NonWaterWindows::NonWWID)),
                                 db::readInt32(q, tbl::NonWaterWindows::col(tbl::NonWaterWindows::DeviceID)),
                                 db::readInt32(q, tbl::NonWaterWindows::col(tbl::NonWaterWindows::DeviceType)),
                                 db::readDate(q, tbl::NonWaterWindows::col(tbl::NonWaterWindows::StartTime)),
                                 db::readDate(q, tbl::NonWaterWindows::col(tbl::NonWaterWindows::EndTime)),
                                 db::readInt32(q, tbl::NonWaterWindows::col(tbl::NonWaterWindows::Repeat)),
                                 m_texts.text(q, tbl::NonWaterWindows::col(tbl::NonWaterWindows::Note))};
            },
            [](const WindowRow& r) { return ownerKey(r.deviceType, r.deviceID); }, [](const WindowRow&) { return 0; },
            m_progress);
    }
    return *m_windows;
}

// Adds the windows of one owner to target without emptying it first, so the caller passes a new
// collection or clears the old one, as LoadSystemData does. An owner without windows leaves target
// as it was.
void Loader::LoadNonWaterWindows(qint32 deviceID, NonWaterWindows& target, qint32 deviceType)
{
    // Filed as NonWaterWindows.Add files them, but with the stored values themselves: a trip through
    // the regional text would lose what that text cannot say, and fail the load in a locale whose
    // text of a date does not read back.
    for (const WindowRow& r : windows().of(ownerKey(deviceType, deviceID))) {
        auto w = made<NonWaterWindow>();
        w->setNonWWID(r.id);
        w->setDeviceID(r.deviceID);
        w->setDeviceType(r.deviceType);
        w->setStartTime(r.start);
        w->setEndTime(r.end);
        w->setRepeat(r.repeat);
        w->setNote(r.note);
        ModelInternals::addWithKey(target, NonWaterWindows::keyOf(r.id), std::move(w));
    }
}

// Returns the number after the highest one stored, which is the next ID to give out: a highest
// StationID of 41 gives 42. The query is built from the column's qualified name, split at the dot,
// so "Stations.StationID" becomes SELECT max(StationID) FROM Stations. A column whose name lacks
// the table part cannot be passed here.
qint32 Loader::highestID(db::ColumnRef id)
{
    const QString qualified = QLatin1String(id.name());
    const qsizetype dot = qualified.indexOf(QLatin1Char('.'));
    const QString sql = QStringLiteral("SELECT max(%1) FROM %2").arg(qualified.mid(dot + 1), qualified.left(dot));
    db::Statement q(m_cn, sql);
    const QVariant v = q.scalar();
    // max() over an empty table is NULL, so numbering starts at 1.
    if (v.isNull()) return 1;
    return db::withSource(kSource, [&] {
        // IDs are 32-bit: a highest ID outside them is refused as any value its column may not
        // hold, and the highest there is leaves no number for the next row.
        const std::optional<qint64> highest = db::wholeNumber(v);
        // Compared as 64-bit numbers, before anything is narrowed. The refusal has to throw,
        // because the lines after it use the value of highest without another check.
        if (!highest || *highest > INT32_MAX || *highest < INT32_MIN) db::refuseRowValue(id, v, v);
        if (*highest == INT32_MAX)
            raise(errOverflow, QString(),
                  QStringLiteral("%1 of the row with %2 %3 holds %3, the highest ID there is, so no new row could be "
                                 "given one.")
                      .arg(qualified, qualified.mid(dot + 1))
                      .arg(*highest));
        // The sum is formed in 64 bits and fits the 32-bit result because INT32_MAX was turned
        // away above: the largest value that gets here, 2147483646, gives 2147483647.
        return static_cast<qint32>(*highest + 1);
    });
}

// The run times' counter is set apart from the others so that it already stands when
// LoadControllers reads the programs; InitNextIDs does not cover it, so an opening needs both
// calls. OpenDB calls the two outside its steps: a failure here ends the opening with an
// exception, where a failed step would let it go on.
void Loader::InitRunTimeNextID()
{
    m_sys.setNextID(RunTimes_tt, highestID(tbl::RunTimes::col(tbl::RunTimes::RunTimeID)));
}

// The counters come from the tables in the file and not from the model just built. They therefore
// also lie above the IDs of rows that were left out for want of an owner, and a new row cannot be
// given the number of one of those.
void Loader::InitNextIDs()
{
    const std::pair<TableType, db::ColumnRef> counters[] = {
        {Systems_tt, tbl::Systems::col(tbl::Systems::SystemID)},
        {Controllers_tt, tbl::Controllers::col(tbl::Controllers::ControllerID)},
        {Sites_tt, tbl::Locations::col(tbl::Locations::LocationID)},
        {OffDates_tt, tbl::OffDates::col(tbl::OffDates::OffDateID)},
        {Notes_tt, tbl::Notes::col(tbl::Notes::NoteID)},
        {Events_tt, tbl::Events::col(tbl::Events::EventID)},
        {Alarm_tt, tbl::Alarms::col(tbl::Alarms::AlarmID)},
        {WaterWindow_tt, tbl::NonWaterWindows::col(tbl::NonWaterWindows::NonWWID)},
        {Programs_tt, tbl::Programs::col(tbl::Programs::ProgramID)},
        {Stations_tt, tbl::Stations::col(tbl::Stations::StationID)},
        {StartTimes_tt, tbl::StartTimes::col(tbl::StartTimes::StartTimeID)},
    };
    for (const auto& [table, id] : counters) m_sys.setNextID(table, highestID(id));
}

// The table name goes into the SQL text as it is, because a name cannot be bound as a parameter;
// orphans() passes fixed literals. The same name labels the value for readInt64.
qint64 Loader::unreadTableRows(const char* table)
{
    db::Statement q(m_cn, QStringLiteral("SELECT count(*) FROM ") + QString::fromLatin1(table));
    return db::readInt64(q.scalar(), table);
}

// Has to run after the loads, since it relies on what they left behind: the controllers skipped by
// LoadControllers and the tables kept in the loader. If, say, each controller in the file lacks
// its site, LoadStations is never called, m_stations stays unset and the whole of Stations is
// counted by query.
std::vector<cSystem::OrphanCount> Loader::orphans()
{
    // A table read for no owner at all (no controller, or no program) is all orphans; events are
    // not counted: every save empties their table.
    const std::pair<const char*, qint64> counts[] = {
        {"Controllers", m_controllersWithoutSite},
        {"Stations", m_stations ? m_stations->orphans() : unreadTableRows("Stations")},
        {"Programs", m_programs ? m_programs->orphans() : unreadTableRows("Programs")},
        {"RunTimes", m_runTimes ? m_runTimes->orphans() : unreadTableRows("RunTimes")},
        {"StartTimes", m_startTimes ? m_startTimes->orphans() : unreadTableRows("StartTimes")},
        {"Alarms", m_alarms ? m_alarms->orphans() : unreadTableRows("Alarms")},
        {"NonWaterWindows", m_windows ? m_windows->orphans() : unreadTableRows("NonWaterWindows")},
    };
    std::vector<cSystem::OrphanCount> out;
    // Tables with nothing left out are not listed, so an empty result means that no row was
    // counted as an orphan; OpenDB then sets no path for a copy of the file.
    for (const auto& [table, rows] : counts)
        if (rows > 0) out.push_back({QString::fromLatin1(table), rows});
    return out;
}

// Serves one controller from the stations table, which is obtained once, on the first call.
// m_flowSetting has to be set by then, as LoadControllers does before its loop, because it goes
// into the reading of the whole table and a later change would not reach the rows.
std::shared_ptr<Stations> Loader::LoadStations(qint32 controllerID)
{
    if (!m_stations) {
        // If a helper thread was reading this table, its result is taken over, waiting for it if
        // need be. Otherwise take() yields nothing and the table is read here on the opening's own
        // connection.
        if (auto ahead = m_stationsAhead.take())
            m_stations = std::move(ahead);
        else
            m_stations = readStations(m_cn, m_texts, m_flowSetting, m_progress);
    }
    auto stations = made<Stations>();
    const std::span<cStation> rows = m_stations->of(controllerID);
    stations->reserve(static_cast<qsizetype>(rows.size()));
    for (cStation& s : rows) ModelInternals::addWithKey(*stations, "STA", s.StationID(), m_stations->item(s));
    return stations;
}

// Works like LoadStations, with one read of the whole table on the first call and a lookup for
// each controller after that. Alarms has no read ahead, so it is always read on the opening's
// connection.
std::shared_ptr<Alarms> Loader::LoadAlarms(qint32 controllerID)
{
    if (!m_alarms) {
        m_alarms = readTable<AlarmRow, qint32>(
            m_cn, "Alarms", db::loadedColumns<tbl::Alarms>(),
            [](db::Statement& q) { return db::readInt32(q, tbl::Alarms::col(tbl::Alarms::ControllerID)); },
            [this](db::Statement& q) {
                // The order has to match AlarmRow's fields. Date and start time are taken as text
                // and not turned into date values, so text that is no valid date is not refused on
                // that account here.
                return AlarmRow{db::readInt32(q, tbl::Alarms::col(tbl::Alarms::AlarmID)),
                                db::readInt32(q, tbl::Alarms::col(tbl::Alarms::LocalID)),
                                db::readInt32(q, tbl::Alarms::col(tbl::Alarms::ControllerID)),
                                db::readInt32(q, tbl::Alarms::col(tbl::Alarms::Type)),
                                m_texts.text(q, tbl::Alarms::col(tbl::Alarms::Date)),
                                m_texts.text(q, tbl::Alarms::col(tbl::Alarms::StartTime)),
                                db::readInt32(q, tbl::Alarms::col(tbl::Alarms::Duration)),
                                db::readBool(q, tbl::Alarms::col(tbl::Alarms::CompleteFlag)),
                                db::readBool(q, tbl::Alarms::col(tbl::Alarms::NotReadFlag))};
            },
            [](const AlarmRow& r) { return r.controllerID; }, [](const AlarmRow&) { return 0; }, m_progress);
    }
    auto alarms = made<Alarms>();
    const auto alarmRows = m_alarms->of(controllerID);
    alarms->reserve(static_cast<qsizetype>(alarmRows.size()));
    for (const AlarmRow& a : alarmRows)
        alarms->Add(a.id, a.localID, a.controllerID, a.type, a.date, a.startTime, a.duration, a.complete, a.notRead);
    return alarms;
}

// Walks the controllers in order of their IDs and builds each with its stations, programs, alarms
// and windows. The child tables are read whole when the first controller asks for them, so the
// loop does not query them again for each controller. An exception ends the loop: controllers
// filed before it stay in the model, the current one and those after it are missing, and OpenDB
// marks the model as loaded in part.
void Loader::LoadControllers()
{
    // A controller of a site the file does not have is left out with everything below it, as the
    // rows of a missing owner are (their count is told, and the save drops them).
    const std::unordered_set<qint32> siteIDs = ReadSiteIDs();
    db::Statement q(m_cn, db::selectSql<tbl::Controllers>(QStringLiteral("ORDER BY ControllerID, LocalID")));
    q.exec();
    RowsRead counted(m_progress);
    // Both settings are fetched once, ahead of the loop, because the children's loads that the
    // first controller triggers depend on them.
    m_startTexts.setFormat(SystemShortTimeFormat());
    m_flowSetting = flowUnitSetting();
    const auto controllers = m_sys.Controllers();

    while (q.next()) {
        // Counted before the site is checked: rowsToRead includes the controllers that are left
        // out, and the meter would fall short if they were not counted.
        counted.row();
        // The controller is filed only once all its children are read: a failure drops it whole.
        auto c = made<cController>();
        // The IDs are read ahead of the other columns so that the site can be checked first. For a
        // controller that is left out nothing further is read, and a bad value in its other
        // columns cannot fail the step.
        c->setControllerID(db::readInt32(q, tbl::Controllers::col(tbl::Controllers::ControllerID)));
        c->setLocalID(db::readInt32(q, tbl::Controllers::col(tbl::Controllers::LocalID)));
        c->setLocationID(db::readInt32(q, tbl::Controllers::col(tbl::Controllers::LocationID)));
        if (!siteIDs.count(c->LocationID())) {
            ++m_controllersWithoutSite;
            continue;
        }
        ReadControllerRow(q, *c);
        ReadControllerSensors(q, *c);
        c->setStations(LoadStations(c->ControllerID()));
        // LoadPrograms receives the controller itself and not just its ID, so it is called once
        // the controller's own columns, sensors and stations are in place.
        c->setPrograms(LoadPrograms(*c));
        c->setAlarms(LoadAlarms(c->ControllerID()));
        auto blocks = made<NonWaterWindows>();
        LoadNonWaterWindows(c->ControllerID(), *blocks, eControllerType);
        c->setNonWaterBlocks(std::move(blocks));

        controllers->AddByObject(std::move(c));
    }
}

// Asks the file and not the model, because OpenDB loads the sites after the controllers and the
// Sites collection is still empty at this point. The rows are not counted for the progress here,
// since LoadSites counts the same ones.
std::unordered_set<qint32> Loader::ReadSiteIDs()
{
    std::unordered_set<qint32> siteIDs;
    // The query has a single result column, yet it is read through the table's own reference for
    // LocationID. That works as long as LocationID is the first column of the Locations layout.
    db::Statement sites(m_cn, QStringLiteral("SELECT LocationID FROM Locations"));
    sites.exec();
    while (sites.next()) siteIDs.insert(db::readInt32(sites, tbl::Locations::col(tbl::Locations::LocationID)));
    return siteIDs;
}

// The controller's own columns but its IDs and sensors.
void Loader::ReadControllerRow(db::Statement& q, cController& c)
{
    c.setControllerName(m_texts.text(q, tbl::Controllers::col(tbl::Controllers::ControllerName)));
    // The description may hold the empty marker 1 (kept as the text "1" by a text column).
    const QString desc = m_texts.text(q, tbl::Controllers::col(tbl::Controllers::Description));
    // Trimmed only for the comparison: " 1 " becomes an empty description, while "12" or a text
    // with blanks around it is kept exactly as stored.
    c.setDesciption(desc.trimmed() == QLatin1String("1") ? QString(QLatin1String("")) : desc);
    c.setControllerType(
        static_cast<EnumControllerType>(db::readInt32(q, tbl::Controllers::col(tbl::Controllers::Type))));
    // The one model whose season adjust is fixed at 100 %.
    c.setSeasonAdjust(c.ControllerType() == eDaxController
                          ? qint16(100)
                          : db::readInt16(q, tbl::Controllers::col(tbl::Controllers::SeasonAdjust)));
    c.setNumberOfStations(db::readCount(q, tbl::Controllers::col(tbl::Controllers::NumberOfStations)));
    c.setWaterFlow(db::readSingle(q, tbl::Controllers::col(tbl::Controllers::WaterFlow)));
    const qint16 units = db::readInt16(q, tbl::Controllers::col(tbl::Controllers::WaterFlowUnits));
    // A stored 0 is taken as unit 1, and other values are kept. LoadSites applies the same rule to
    // the sites.
    c.setWaterFlowUnits(units == 0 ? qint16(1) : units);
    c.setValveDelay(db::readInt32(q, tbl::Controllers::col(tbl::Controllers::ValveDelay)));
    c.setRepairFlag(db::readBool(q, tbl::Controllers::col(tbl::Controllers::RepairFlag)));
    c.setNewVoskFlag(db::readBool(q, tbl::Controllers::col(tbl::Controllers::NewVoskFlag)));
    // The controller's dates and times are kept as text, through the pool for date texts, whereas
    // LoadSites reads the sites' damaged date and time as date values.
    c.setDamagedDate(m_dateTexts.text(q, tbl::Controllers::col(tbl::Controllers::DamagedDate)));
    c.setDamagedTime(m_dateTexts.text(q, tbl::Controllers::col(tbl::Controllers::DamagedTime)));
    c.setPowerState(db::readBool(q, tbl::Controllers::col(tbl::Controllers::PowerState)));
    c.setRainOffDays(db::readInt32(q, tbl::Controllers::col(tbl::Controllers::RainOffDays)));
    c.setOffDate(m_dateTexts.text(q, tbl::Controllers::col(tbl::Controllers::OffDate)));
    c.setUpdateDate(m_dateTexts.text(q, tbl::Controllers::col(tbl::Controllers::UpdateDate)));
    c.setUpdateTime(m_dateTexts.text(q, tbl::Controllers::col(tbl::Controllers::UpdateTime)));
    c.setKillFlag(db::readBool(q, tbl::Controllers::col(tbl::Controllers::KillFlag)));
    c.setModifiedFlag(db::readBool(q, tbl::Controllers::col(tbl::Controllers::ModifiedFlag)));
}

// Sensor slots count from 1, and each slot has its own column for each of the four properties. The
// column is found by arithmetic on the enum: for n = 3 the type is in Sensor1Type + 2. The columns
// of one property must therefore stay next to each other and in slot order in the Controllers
// layout, with at least kSensorSlots of them.
void Loader::ReadControllerSensors(db::Statement& q, cController& c)
{
    using C = tbl::Controllers;
    for (qint16 n = 1; n <= cController::kSensorSlots; ++n) {
        const auto slot = [n](C::Column first) { return C::col(static_cast<C::Column>(first + n - 1)); };
        c.setSensorResponse(n, db::readInt32(q, slot(C::Sensor1response)));
        c.setSensorShutdownTime(n, db::readInt32(q, slot(C::Sensor1ShutdownTime)));
        c.setSensorTriggerDelay(n, db::readInt32(q, slot(C::Sensor1TriggerDelay)));
        c.setSensorType(n, db::readInt16(q, slot(C::Sensor1Type)));
    }
}

// Files the sites in order of LocalID, with LocationID deciding between equal ones. Sites are
// taken whatever their SystemID says; it is passed on and not compared with the system that was
// loaded.
void Loader::LoadSites()
{
    db::Statement q(m_cn, db::selectSql<tbl::Locations>(QStringLiteral("ORDER BY LocalID, LocationID")));
    q.exec();
    RowsRead counted(m_progress);
    const auto sites = m_sys.Sites();
    while (q.next()) {
        counted.row();
        const qint32 id = db::readInt32(q, tbl::Locations::col(tbl::Locations::LocationID));
        const qint32 localID = db::readInt32(q, tbl::Locations::col(tbl::Locations::LocalID));
        const qint32 systemID = db::readInt32(q, tbl::Locations::col(tbl::Locations::SystemID));
        const QString name = db::readText(q, tbl::Locations::col(tbl::Locations::LocationName));
        const qint32 rfid = db::readInt32(q, tbl::Locations::col(tbl::Locations::RFID));
        const QString description = db::readText(q, tbl::Locations::col(tbl::Locations::Description));
        const qint32 flow = db::readInt32(q, tbl::Locations::col(tbl::Locations::WaterFlow));
        const qint32 units = db::readInt32(q, tbl::Locations::col(tbl::Locations::WaterFlowUnits));
        const qint32 commType = db::readInt32(q, tbl::Locations::col(tbl::Locations::CommType));
        const QString phone = db::readText(q, tbl::Locations::col(tbl::Locations::PhoneNumber));
        const bool repair = db::readBool(q, tbl::Locations::col(tbl::Locations::RepairFlag));
        const DateTime damagedDate = db::readDate(q, tbl::Locations::col(tbl::Locations::DamagedDate));
        const DateTime damagedTime = db::readDate(q, tbl::Locations::col(tbl::Locations::DamagedTime));
        const bool start = db::readBool(q, tbl::Locations::col(tbl::Locations::StartFlag));
        auto blocks = std::make_shared<NonWaterWindows>();
        // Read before the site is added, so a failure in the windows leaves this site out instead
        // of filing it without them; the sites added before it stay.
        LoadNonWaterWindows(id, *blocks, eLocationType);
        sites->Add(id, id, localID, systemID, name, rfid, description, flow, units == 0 ? 1 : units, commType, phone,
                   repair, damagedDate, damagedTime, start, std::move(blocks));
    }
}

// Off dates of every device type go into one collection on the system, each carrying its device ID
// and type. Their owners are not looked up here, so an off date whose device is missing is still
// loaded and does not appear among the orphans.
void Loader::LoadOffDates()
{
    db::Statement q(m_cn, db::selectSql<tbl::OffDates>(QStringLiteral("ORDER BY OffDateID")));
    q.exec();
    RowsRead counted(m_progress);
    const auto offDates = m_sys.OffDates();
    while (q.next()) {
        counted.row();
        offDates->Add(db::readInt32(q, tbl::OffDates::col(tbl::OffDates::OffDateID)),
                      db::readInt32(q, tbl::OffDates::col(tbl::OffDates::DeviceID)),
                      db::readInt32(q, tbl::OffDates::col(tbl::OffDates::DeviceType)),
                      db::readDate(q, tbl::OffDates::col(tbl::OffDates::Date)),
                      db::readText(q, tbl::OffDates::col(tbl::OffDates::Note)),
                      db::readInt32(q, tbl::OffDates::col(tbl::OffDates::Recurrence)));
    }
}

// Notes carry no device, so there is no owner to check and nothing to leave out. An exception at
// one row ends the step with the notes before it, in NoteID order, already in the model.
void Loader::LoadNotes()
{
    db::Statement q(m_cn, db::selectSql<tbl::Notes>(QStringLiteral("ORDER BY NoteID")));
    q.exec();
    RowsRead counted(m_progress);
    const auto notes = m_sys.Notes();
    while (q.next()) {
        counted.row();
        notes->Add(db::readInt32(q, tbl::Notes::col(tbl::Notes::NoteID)),
                   db::readDate(q, tbl::Notes::col(tbl::Notes::Date)),
                   db::readText(q, tbl::Notes::col(tbl::Notes::Message)),
                   db::readInt16(q, tbl::Notes::col(tbl::Notes::Recurrence)));
    }
}

} // namespace zam::opening
