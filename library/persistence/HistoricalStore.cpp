// The store of past watering (table HistoricalEvents): today's predicted events kept as history,
// the compaction of old days into one summary row per controller and day, and the read of one
// controller's history.
#include "zamcore/HistoricalEvent.h"
#include "zamcore/cSystem.h"

#include "DbConnection.h"
#include "DbValues.h"
#include "SaveStamp.h"
#include "zamcore/Controllers.h"
#include "zamcore/WaterAmount.h"
#include "zamcore/cController.h"
#include "zamcore/cEvent.h"
#include "zamcore/cProgram.h"
#include "zamcore/cStation.h"
#include "zamplatform/Numeric.h"
#include "zamplatform/ZamError.h"

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zam {

namespace {

const QString kSaveSource = QStringLiteral("cSystem.SaveHistoricalEvents");
const QString kReadSource = QStringLiteral("HistoricalEvents.CreateHistoricalEvents");
const QString kRangeSource = QStringLiteral("HistoryRange.read");

// Detail rows are kept for 31 days either side of today; older days are folded into summaries.
constexpr qint64 kKeptDays = 31;

struct DetailRow {
    qint64 histID;
    qint32 stationID;
    DateTime startTime;
    qint32 duration;
    qint32 waterFlow;
    DateTime eventDate;
};

// Water of one folded row, counted by its station's unit code (WaterAmount.h); a station its
// controller no longer has, or one whose code has no rule, counts per minute, the unit a station
// without one is loaded with.
double waterOf(const DetailRow& r, const Stations& stations)
{
    FlowBasis basis = FlowBasis::PerMinute;
    if (const auto st = stations.find(KeyedCollection<cStation>::makeKey(QStringLiteral("STA"), r.stationID)))
        basis = StationFlowBasis(st->WaterFlowUnits()).value_or(FlowBasis::PerMinute);
    return WaterAmount(r.duration, r.waterFlow, basis);
}

// The columns of a history read, in the order historyRow takes them.
constexpr const char* kHistorySelect = "SELECT HistID, LocalID, Duration, EventDate, ProgramLocalID, StartTime, "
                                       "StationID, WaterFlow FROM HistoricalEvents ";

// A statement's columns read by the lenient readings (DbValues.h).
class LenientColumns {
public:
    explicit LenientColumns(const db::Statement& q) : m_q(q) {}
    qint32 int32(int col, const char* column) const { return db::readInt32(m_q, col, column); }
    DateTime date(int col, const char* column) const { return db::readDate(m_q, col, column); }

private:
    const db::Statement& m_q;
};

// The same readings for a pass over many rows: on the database library's own path a column's kind
// and value come from one call (sqlite3_column_value), where each other column call takes the
// connection's lock once more; an integer or number is taken as it is, and every other kind, or a
// statement on Qt's layer, goes to the lenient readings. The value is read at once, before the
// statement moves on, by the one thread that uses the connection (as every connection of the
// library is used).
class FastColumns {
public:
    explicit FastColumns(const db::Statement& q) : m_q(q), m_api(q.nativeApi()), m_stmt(q.nativeStatement()) {}
    qint32 int32(int col, const char* column) const
    {
        if (m_api) {
            db::sqlite::sqlite3_value* v = m_api->column_value(m_stmt, col);
            if (m_api->value_type(v) == db::sqlite::INTEGER) {
                const qint64 x = m_api->value_int64(v);
                if (x >= INT32_MIN && x <= INT32_MAX) return static_cast<qint32>(x);
            }
        }
        return db::readInt32(m_q, col, column);
    }
    DateTime date(int col, const char* column) const
    {
        if (m_api) {
            db::sqlite::sqlite3_value* v = m_api->column_value(m_stmt, col);
            const int type = m_api->value_type(v);
            if (type == db::sqlite::FLOAT) return DateTime(m_api->value_double(v));
            if (type == db::sqlite::INTEGER) return DateTime(static_cast<double>(m_api->value_int64(v)));
        }
        return db::readDate(m_q, col, column);
    }

private:
    const db::Statement& m_q;
    const db::sqlite::Api* m_api;
    db::sqlite::sqlite3_stmt* m_stmt;
};

template <class Columns>
HistoricalEvent historyRow(const Columns& c)
{
    HistoricalEvent ev;
    ev.setHistID(c.int32(0, "HistoricalEvents.HistID"));
    ev.setControllerID(c.int32(1, "HistoricalEvents.LocalID"));
    ev.setDuration(c.int32(2, "HistoricalEvents.Duration"));
    ev.setEventDate(c.date(3, "HistoricalEvents.EventDate"));
    ev.setProgramLocalID(c.int32(4, "HistoricalEvents.ProgramLocalID"));
    ev.setStartTime(c.date(5, "HistoricalEvents.StartTime"));
    ev.setStationID(c.int32(6, "HistoricalEvents.StationID"));
    ev.setWaterFlow(c.int32(7, "HistoricalEvents.WaterFlow"));
    return ev;
}

// The columns of a read of the rows' timing (HistoryCursor::Fields::Timing), in the order timingRow
// takes them: of many controllers at once, and of one (its ID is the one bound, not read back).
constexpr const char* kTimingSelect = "SELECT HistID, StartTime, Duration, LocalID FROM HistoricalEvents ";
constexpr const char* kTimingOfOneSelect = "SELECT HistID, StartTime, Duration FROM HistoricalEvents ";

// A row of kTimingSelect; the controller is given where the statement leaves it out.
template <class Columns>
HistoricalEvent timingRow(const Columns& c, qint32 controllerID)
{
    HistoricalEvent ev;
    ev.setHistID(c.int32(0, "HistoricalEvents.HistID"));
    ev.setStartTime(c.date(1, "HistoricalEvents.StartTime"));
    ev.setDuration(c.int32(2, "HistoricalEvents.Duration"));
    ev.setControllerID(controllerID);
    return ev;
}

// Detail rows dated more than 31 days before or after today, by controller.
std::unordered_map<qint32, std::vector<DetailRow>> oldDetailRows(db::Connection& cn, DateTime today)
{
    std::unordered_map<qint32, std::vector<DetailRow>> byController;
    db::Statement q(cn,
                    QStringLiteral("SELECT HistID, LocalID, StationID, StartTime, Duration, WaterFlow, EventDate "
                                   "FROM HistoricalEvents WHERE StationID <> 0 AND (EventDate < ? OR EventDate >= ?) "
                                   "ORDER BY HistID"));
    q.bind(0, db::date(today.addDays(-kKeptDays))).bind(1, db::date(today.addDays(kKeptDays + 1))).exec();
    while (q.next()) {
        const qint32 controllerID = db::readInt32(q.value(1), "HistoricalEvents.LocalID");
        byController[controllerID].push_back(DetailRow{db::readInt64(q.value(0), "HistoricalEvents.HistID"),
                                                       db::readInt32(q.value(2), "HistoricalEvents.StationID"),
                                                       db::readDate(q.value(3), "HistoricalEvents.StartTime"),
                                                       db::readInt32(q.value(4), "HistoricalEvents.Duration"),
                                                       db::readInt32(q.value(5), "HistoricalEvents.WaterFlow"),
                                                       db::readDate(q.value(6), "HistoricalEvents.EventDate")});
    }
    return byController;
}

void CompactHistoricalEvents(const cSystem& system, db::Connection& cn)
{
    const DateTime today = DateTime::today();
    const qint64 todayDay = today.dayNumber();
    const std::unordered_map<qint32, std::vector<DetailRow>> byController = oldDetailRows(cn, today);
    if (byController.empty()) return;

    db::Statement remove(cn, QStringLiteral("DELETE FROM HistoricalEvents WHERE HistID = ?"));
    db::Statement summary(
        cn, QStringLiteral("INSERT INTO HistoricalEvents (LocalID, StationID, ProgramLocalID, StartTime, Duration, "
                           "WaterFlow, EventDate) VALUES (?, 0, 0, ?, ?, ?, ?)"));
    // Rows of controllers that are no longer in the model stay as they are: nothing tells how to
    // count their water.
    for (const auto& controller : *system.Controllers()) {
        const auto it = byController.find(controller->ControllerID());
        if (it == byController.end()) continue;
        const auto stations = controller->Stations();

        struct Day {
            DateTime earliest = DateTime::fromTimeOfDay(23, 59);
            double water = 0.0;
            double duration = 0.0;
        };
        std::map<qint64, Day> days; // past days only, in date order
        for (const DetailRow& r : it->second) {
            const qint64 day = r.eventDate.dayNumber();
            // A row dated ahead of today is no history of anything: it goes without a summary.
            if (day < todayDay) {
                Day& d = days[day];
                d.water += waterOf(r, *stations);
                d.duration += r.duration;
                if (r.startTime.secondsOfDay() < d.earliest.secondsOfDay()) d.earliest = r.startTime;
            }
            remove.bind(0, r.histID).exec();
        }
        for (const auto& [day, d] : days) {
            summary.bind(0, controller->ControllerID())
                .bind(1, db::date(d.earliest))
                .bind(2, toInt32(roundHalfEven(d.duration), kSaveSource))
                .bind(3, toInt32(roundHalfEven(d.water), kSaveSource))
                .bind(4, db::date(DateTime::fromDayAndSeconds(day, 0)))
                .exec();
        }
    }
}

void SaveTodaysHistoricalEvents(const cSystem& system, db::Connection& cn)
{
    const DateTime today = DateTime::today();
    // Today's rows of an earlier call are replaced, not added to.
    db::Statement clear(cn, QStringLiteral("DELETE FROM HistoricalEvents WHERE EventDate >= ? AND EventDate < ?"));
    clear.bind(0, db::date(today)).bind(1, db::date(today.addDays(1))).exec();

    db::Statement ins(
        cn, QStringLiteral("INSERT INTO HistoricalEvents (LocalID, StationID, ProgramLocalID, StartTime, Duration, "
                           "WaterFlow, EventDate) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    for (const auto& controller : *system.Controllers()) {
        for (const auto& program : *controller->Programs()) {
            const auto& events = program->Events_prg();
            if (!events) continue;
            for (const auto& ev : *events) {
                // Each event keeps its own start; one that carries a time of day only is put on today.
                DateTime start = ev->StartTime();
                if (start.dayNumber() == 0) start = today.addSeconds(start.secondsOfDay());
                ins.bind(0, controller->ControllerID())
                    .bind(1, ev->StationID())
                    .bind(2, ev->ProgramLocalID())
                    .bind(3, db::date(start))
                    .bind(4, ev->Duration())
                    .bind(5, ev->WaterFlowFactor())
                    .bind(6, db::date(today))
                    .exec();
            }
        }
    }
}

} // namespace

void cSystem::SaveHistoricalEvents(const QString& path)
{
    db::withSource(kSaveSource, [&] {
        db::Connection cn(path, kSaveSource);
        // Both steps or neither: on any failure the table holds what it held before the call.
        db::Transaction tx(cn);
        // The history is this network's own: its next save does not take it for another program's.
        db::OwnChange own(cn, path, this);
        CompactHistoricalEvents(*this, cn);
        SaveTodaysHistoricalEvents(*this, cn);
        own.commit(tx);
    });
}

void HistoricalEvents::CreateHistoricalEvents(qint32 ctlrID, const QString& path)
{
    try {
        db::Connection cn(path, kReadSource);
        db::Statement q(cn, QString::fromLatin1(kHistorySelect) + QStringLiteral("WHERE LocalID = ? ORDER BY HistID"));
        q.bind(0, ctlrID).exec();
        while (q.next()) {
            addLoaded(std::make_shared<HistoricalEvent>(historyRow(LenientColumns(q))));
        }
    } catch (const ZamError& e) {
        const ZamError sourced(e.number(), e.source().isEmpty() ? kReadSource : e.source(), e.description(),
                               e.detail());
        throw sourced.prefixed(QStringLiteral("Error in CreateHistoricalEvents: "));
    }
}

const std::vector<HistoricalEvent>& HistoryRange::of(qint32 controllerID) const
{
    static const std::vector<HistoricalEvent> kNone;
    const auto it = m_rows.find(controllerID);
    return it == m_rows.end() ? kNone : it->second;
}

namespace {

// Where each asked controller stands in the list of IDs given (its first place): a table over the
// range of the IDs where they lie close together, as a network's IDs do, else a map.
class ControllerSlots {
public:
    explicit ControllerSlots(const std::vector<qint32>& ids)
    {
        if (ids.empty()) return;
        const auto [lo, hi] = std::minmax_element(ids.begin(), ids.end());
        const qint64 range = qint64(*hi) - qint64(*lo) + 1;
        if (range <= qint64(ids.size()) * 4 + 4096) {
            m_first = *lo;
            m_table.assign(size_t(range), -1);
            for (size_t k = ids.size(); k-- > 0;) m_table[size_t(qint64(ids[k]) - m_first)] = qint32(k);
        } else {
            for (size_t k = 0; k < ids.size(); ++k) m_map.try_emplace(ids[k], qint32(k));
        }
    }

    // The controller's place, or -1 when it was not asked for.
    qint32 of(qint32 id) const
    {
        const qint64 at = qint64(id) - m_first;
        if (at >= 0 && at < qint64(m_table.size())) return m_table[size_t(at)];
        if (m_map.empty()) return -1;
        const auto it = m_map.find(id);
        return it == m_map.end() ? -1 : it->second;
    }

private:
    qint64 m_first = 0;
    std::vector<qint32> m_table;
    std::unordered_map<qint32, qint32> m_map;
};

ZamError rangeError(const ZamError& e)
{
    const ZamError sourced(e.number(), e.source().isEmpty() ? kRangeSource : e.source(), e.description(), e.detail());
    return sourced.prefixed(QStringLiteral("Error in ReadHistoryRange: "));
}

} // namespace

// Reads the rows of the asked controllers whose StartTime lies in [from, to), every controller's
// rows in HistID order, as a whole-history read gives them. For many controllers one pass over the
// table in HistID order (the rows of the period and the summary rows around it are read once, in
// the order they are stored, the controllers' rows interleaved); for a few, the index by controller
// and start time finds each one's rows, handed out one controller after the other. Errors are the
// store's own, unprefixed.
class HistoryCursor::Reader {
public:
    Reader(const QString& path, const std::vector<qint32>& controllerIDs, DateTime from, DateTime to,
           Fields fields = Fields::All)
        : m_cn(path, kRangeSource), m_slots(controllerIDs), m_timing(fields == Fields::Timing)
    {
        // Each page is read once: a large cache would only take fresh memory for every page it
        // holds and let it go unused (the library's default cache serves a save).
        m_cn.exec(QStringLiteral("PRAGMA cache_size = -2000"));
        constexpr size_t kOnePassFrom = 32;
        const std::unordered_set<qint32> asked(controllerIDs.begin(), controllerIDs.end());
        m_asked = qsizetype(asked.size());
        if (asked.size() >= kOnePassFrom) {
            m_onePass = true;
            m_q.emplace(m_cn, QString::fromLatin1(m_timing ? kTimingSelect : kHistorySelect) +
                                  QStringLiteral("WHERE StartTime >= ? AND StartTime < ? ORDER BY HistID"));
            m_q->bind(0, db::date(from)).bind(1, db::date(to)).exec();
        } else {
            m_order.assign(asked.begin(), asked.end());
            m_q.emplace(m_cn, QString::fromLatin1(m_timing ? kTimingOfOneSelect : kHistorySelect) +
                                  QStringLiteral("WHERE LocalID = ? AND StartTime >= ? AND StartTime < ?"));
            m_q->bind(1, db::date(from)).bind(2, db::date(to));
        }
    }

    bool next(HistoricalEvent& row)
    {
        if (m_onePass) {
            const FastColumns columns(*m_q);
            const int idColumn = m_timing ? 3 : 1;
            while (m_q->next()) {
                const qint32 id = columns.int32(idColumn, "HistoricalEvents.LocalID");
                const qint32 slot = m_slots.of(id);
                if (slot < 0) continue;
                row = m_timing ? timingRow(columns, id) : historyRow(columns);
                m_slot = slot;
                return true;
            }
            m_passDone = true;
            return false;
        }
        while (m_pos == m_rows.size()) {
            if (m_nextController == m_order.size()) return false;
            readController(m_order[m_nextController++]);
        }
        row = m_rows[m_pos++];
        return true;
    }

    qsizetype slot() const { return m_slot; }
    qsizetype controllersRead() const
    {
        if (m_onePass) return m_passDone ? m_asked : 0;
        // The controller whose rows are being handed out is not done until its last one is.
        return qsizetype(m_nextController) - (m_pos < m_rows.size() ? 1 : 0);
    }

private:
    void readController(qint32 id)
    {
        m_rows.clear();
        m_pos = 0;
        m_slot = m_slots.of(id);
        m_q->bind(0, id).exec();
        const FastColumns columns(*m_q);
        if (m_timing)
            while (m_q->next()) m_rows.push_back(timingRow(columns, id));
        else
            while (m_q->next()) m_rows.push_back(historyRow(columns));
        // The index gives a controller's rows by start time; they are handed out by HistID.
        std::sort(m_rows.begin(), m_rows.end(),
                  [](const HistoricalEvent& a, const HistoricalEvent& b) { return a.HistID() < b.HistID(); });
    }

    db::Connection m_cn;
    ControllerSlots m_slots;
    bool m_timing = false; // Fields::Timing: kTimingSelect's columns only
    std::optional<db::Statement> m_q;
    bool m_onePass = false;
    bool m_passDone = false;
    qsizetype m_asked = 0; // the controllers asked for, each once
    qsizetype m_slot = -1;
    // A few controllers: their IDs in the order they are read, and the rows of the one being handed out.
    std::vector<qint32> m_order;
    size_t m_nextController = 0;
    std::vector<HistoricalEvent> m_rows;
    size_t m_pos = 0;
};

HistoryCursor::HistoryCursor(const QString& path, const std::vector<qint32>& controllerIDs, DateTime from, DateTime to,
                             Fields fields)
{
    try {
        m_reader = std::make_unique<Reader>(path, controllerIDs, from, to, fields);
    } catch (const ZamError& e) {
        throw rangeError(e);
    }
}

HistoryCursor::~HistoryCursor() = default;

bool HistoryCursor::next(HistoricalEvent& row)
{
    try {
        return m_reader->next(row);
    } catch (const ZamError& e) {
        throw rangeError(e);
    }
}

qsizetype HistoryCursor::slot() const
{
    return m_reader->slot();
}

qsizetype HistoryCursor::controllersRead() const
{
    return m_reader->controllersRead();
}

namespace {

// Hands each row of the period to onRow; an error of the read or of onRow is raised prefixed by
// "Error in ReadHistoryRange: ".
template <class OnRow>
void readRange(const QString& path, const std::vector<qint32>& controllerIDs, DateTime from, DateTime to, OnRow&& onRow)
{
    try {
        HistoryCursor::Reader reader(path, controllerIDs, from, to);
        HistoricalEvent row;
        while (reader.next(row)) onRow(row);
    } catch (const ZamError& e) {
        throw rangeError(e);
    }
}

} // namespace

HistoryRange HistoryRange::read(const QString& path, const std::vector<qint32>& controllerIDs, DateTime from,
                                DateTime to)
{
    HistoryRange range;
    for (const qint32 id : controllerIDs) range.m_rows.try_emplace(id);
    readRange(path, controllerIDs, from, to, [&](const HistoricalEvent& row) {
        range.m_rows[row.ControllerID()].push_back(row);
        ++range.m_count;
    });
    return range;
}

void HistoryRange::visit(const QString& path, const std::vector<qint32>& controllerIDs, DateTime from, DateTime to,
                         const std::function<void(const HistoricalEvent&)>& onRow)
{
    readRange(path, controllerIDs, from, to, [&](const HistoricalEvent& row) { onRow(row); });
}

} // namespace zam
