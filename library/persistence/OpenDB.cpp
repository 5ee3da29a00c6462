// The one read of the database file into the model: cSystem::OpenDB and its steps.
#include "zamcore/cSystem.h"

#include "ModelInternals.h"

#include "DbConnection.h"
#include "DbTables.h"
#include "DbValues.h"
#include "LargeBlock.h"
#include "ModelStore.h"
#include "SaveStamp.h"
#include "zamcore/BulkAllocator.h"
#include "zamcore/Controllers.h"
#include "zamcore/NonWaterWindow.h"
#include "zamcore/cAlarm.h"
#include "zamcore/cController.h"
#include "zamcore/cNote.h"
#include "zamcore/cOffDate.h"
#include "zamcore/cProgram.h"
#include "zamcore/cRunTime.h"
#include "zamcore/cSite.h"
#include "zamcore/cStartTime.h"
#include "zamcore/cStation.h"
#include "zamcore/modThing.h"
#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

#include <QHash>
#include <QLoggingCategory>
#include <algorithm>
#include <bit>
#include <cmath>
#include <future>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace zam {

namespace tbl = db::tables;

namespace {

Q_LOGGING_CATEGORY(lcOpen, "zamo.persistence.open")

const QString kSource = QStringLiteral("cSystem.OpenDB");

// ---------------------------------------------------------------------------------------------
// Rows of the tables below a controller, read once per opening and handed out per owner. Reading
// each table in one pass (in ID order) instead of one query per controller and program keeps the
// opening of a large network to a few seconds; what a failure does is unchanged: a table that
// cannot be read, or a row whose values cannot be converted, fails the load of the first owner
// that needs it, exactly where a query per owner would have failed.
//
// The rows of the largest tables (run times, stations, start times) are read straight into the
// model's own objects, all the rows of a table in one block of memory that is taken from the
// system at once (on huge pages where the kernel offers them for it): the items of every
// collection filled from the table share that block and its one count of owners, instead of each
// being a heap object with a count of its own, and no row is copied once read. The block goes
// when the last of its items is let go; an item removed before then keeps its few bytes in it
// until that time (never more than the opening read).

// A model object the opening makes, with its count of owners, in the opening's bulk memory.
template <class T>
std::shared_ptr<T> made()
{
    return std::allocate_shared<T>(BulkAllocator<T>());
}

// A table's rows, in one block of memory made for as many rows as the table has.
template <class Row>
class RowBlock {
public:
    // A large block's pages are touched by a helper thread while the rows are read, so that the
    // kernel clears them on another core (largeblock::Prefetch).
    explicit RowBlock(size_t capacity) : m_capacity(std::max<size_t>(capacity, 1))
    {
        m_rows = static_cast<Row*>(
            largeblock::take(m_capacity * sizeof(Row), alignof(Row), largeblock::LastPage::AsWritten));
        m_prefetch.start(m_rows, m_capacity * sizeof(Row));
    }
    ~RowBlock()
    {
        std::destroy(m_rows, m_rows + m_size);
        m_prefetch.stop();
        largeblock::give(m_rows, m_capacity * sizeof(Row), alignof(Row));
    }
    RowBlock(const RowBlock&) = delete;
    RowBlock& operator=(const RowBlock&) = delete;

    // Made for the table's count, read in the same transaction; grows only if more rows come.
    void push_back(Row&& row)
    {
        if (m_size == m_capacity) grow();
        m_prefetch.reach(m_rows + m_size + 1);
        new (m_rows + m_size) Row(std::move(row));
        ++m_size;
    }
    Row* begin() { return m_rows; }
    Row* end() { return m_rows + m_size; }
    Row& operator[](size_t i) { return m_rows[i]; }
    size_t size() const { return m_size; }

private:
    void grow()
    {
        const size_t capacity = m_capacity * 2;
        Row* rows =
            static_cast<Row*>(largeblock::take(capacity * sizeof(Row), alignof(Row), largeblock::LastPage::AsWritten));
        std::uninitialized_move(m_rows, m_rows + m_size, rows);
        std::destroy(m_rows, m_rows + m_size);
        m_prefetch.stop();
        largeblock::give(m_rows, m_capacity * sizeof(Row), alignof(Row));
        m_prefetch.start(rows, capacity * sizeof(Row), 0, m_size * sizeof(Row));
        m_rows = rows;
        m_capacity = capacity;
    }

    largeblock::Prefetch m_prefetch;
    Row* m_rows = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

// An owner's rows are handed out once; those of owners nobody asked for (a station of a controller
// the file does not have) are the table's orphans, which the save would drop.
template <class Row, class Key = qint32>
struct Table {
    struct Range {
        Key owner;
        bool asked;
        size_t first, last;
    };
    std::shared_ptr<RowBlock<Row>> rows;      // by owner, then in the order asked for, then in ID order
    std::vector<Range> ranges;                // in the order of their owners, as the rows are
    std::unordered_map<Key, ZamError> errors; // first row of the owner that could not be read
    std::unordered_map<Key, size_t> unread;   // rows of such an owner not in rows
    size_t ownerless = 0;                     // rows whose owner could not be read
    std::optional<ZamError> tableError;       // the table itself could not be read

    // An owner's rows (none when it has no rows).
    std::span<Row> of(Key owner)
    {
        check(owner);
        const auto it = std::lower_bound(ranges.begin(), ranges.end(), owner,
                                         [](const Range& r, Key key) { return r.owner < key; });
        if (it == ranges.end() || it->owner != owner) return {};
        it->asked = true;
        return std::span<Row>(rows->begin() + it->first, it->last - it->first);
    }

    // The pointer to a row the collection holds: it shares the table's block.
    std::shared_ptr<Row> item(Row& row) const { return std::shared_ptr<Row>(rows, &row); }

    // The rows of the owners nobody asked for.
    qint64 orphans() const
    {
        size_t n = ownerless;
        for (const Range& range : ranges)
            if (!range.asked) n += range.last - range.first;
        for (const auto& [owner, count] : unread) n += count;
        return static_cast<qint64>(n);
    }

private:
    void check(Key owner)
    {
        if (tableError) throw *tableError;
        if (!unread.empty()) unread.erase(owner);
        if (const auto e = errors.find(owner); e != errors.end()) throw e->second;
    }
};

// Reads every row of a statement. ownerOf reads a row's owner from the statement (a row whose
// owner cannot be read belongs to no owner and is passed over, as an owner query would never have
// found it), read the row itself (given the owner already read, where it takes it, so that the
// owner's column is not read twice); ownerKey and orderKey give a read row's owner and its place
// among the owner's rows.
template <class Row, class Key, class OwnerOf, class Read, class OwnerKey, class OrderKey>
Table<Row, Key> readTable(db::Connection& cn, const char* table, const QString& columns, OwnerOf ownerOf, Read read,
                          OwnerKey ownerKey, OrderKey orderKey)
{
    Table<Row, Key> t;
    try {
        const QString name = QString::fromLatin1(table);
        db::Statement count(cn, QStringLiteral("SELECT count(*) FROM ") + name);
        t.rows = std::make_shared<RowBlock<Row>>(
            static_cast<size_t>(std::max<qint64>(db::readInt64(count.scalar(), table), 0)));
        // In ID order: the order of the rows where no other is asked for.
        db::Statement q(cn, QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + name +
                                QStringLiteral(" ORDER BY rowid"));
        q.exec();
        while (q.next()) {
            Key owner;
            try {
                owner = ownerOf(q);
            } catch (const ZamError&) {
                ++t.ownerless;
                continue;
            }
            if (!t.errors.empty() && t.errors.count(owner)) {
                ++t.unread[owner];
                continue;
            }
            try {
                if constexpr (std::is_invocable_v<Read, db::Statement&, Key>)
                    t.rows->push_back(read(q, owner));
                else
                    t.rows->push_back(read(q));
            } catch (const ZamError& e) {
                t.errors.emplace(owner, e);
                ++t.unread[owner];
            }
        }
    } catch (const ZamError& e) {
        t.tableError = e;
        return t;
    }
    // Rows the save wrote are in this order already; others are put in it, keeping ID order within.
    auto before = [&](const Row& a, const Row& b) {
        const Key oa = ownerKey(a), ob = ownerKey(b);
        return oa != ob ? oa < ob : orderKey(a) < orderKey(b);
    };
    RowBlock<Row>& rows = *t.rows;
    if (!std::is_sorted(rows.begin(), rows.end(), before)) std::stable_sort(rows.begin(), rows.end(), before);
    // Each owner's run of rows; an owner with a row that could not be read is answered by its error.
    size_t owners = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        if (i == 0 || ownerKey(rows[i]) != ownerKey(rows[i - 1])) ++owners;
    t.ranges.reserve(owners);
    for (size_t i = 0; i < rows.size();) {
        const Key owner = ownerKey(rows[i]);
        size_t j = i + 1;
        while (j < rows.size() && ownerKey(rows[j]) == owner) ++j;
        t.ranges.push_back(typename Table<Row, Key>::Range{owner, false, i, j});
        i = j;
    }
    return t;
}

// The flags after the wider members: 40 bytes a program instead of 48.
struct ProgramRow {
    qint32 id, localID, controllerID, intervalDays;
    DateTime firstDate;
    bool weekday, everyOtherDay, interval;
    bool days[7];
    bool odd, even;
    bool modified;
};
static_assert(sizeof(ProgramRow) <= 40);

struct EventRow {
    qint32 id, localID, startTimeID, stationID, programLocalID;
    DateTime eventDate, startTime;
    qint32 duration, waterFlowFactor;
};

struct AlarmRow {
    qint32 id, localID, controllerID, type;
    QString date, startTime;
    qint32 duration;
    bool complete, notRead;
};

struct WindowRow {
    qint32 id, deviceID, deviceType;
    DateTime start, end;
    qint32 repeat;
    QString note;
};

// A window's owner: its device type and ID in one key.
qint64 ownerKey(qint32 deviceType, qint32 deviceID)
{
    return (static_cast<qint64>(deviceType) << 32) | static_cast<quint32>(deviceID);
}

// The flow unit a station is loaded with, by the flow-unit setting (0 gallons, 1 litres per minute,
// 2 cubic metres per hour) and what its column holds.
qint32 stationFlowUnits(qint16 setting, bool unitsNull, qint32 units)
{
    switch (setting) {
    case 0: return unitsNull ? 1 : (units == 1 || units == 2 ? units : 1);
    case 1: return 1;
    case 2: return unitsNull ? 1 : 0;
    default: return 0;
    }
}

// Texts that repeat from row to row (station and controller names such as "Zone 1", empty
// descriptions and notes, start times, alarm dates) are made once per opening and shared by every
// item that holds them (a copied QString shares its characters, and a change to one item's text
// makes that item a text of its own), instead of one heap text per row. Only short texts are kept,
// and only so many different ones.
class TextPool {
public:
    // The text column of the current row, as db::readText reads it.
    QString text(const db::Statement& q, db::ColumnRef c) { return held(q, c).text(); }
    // The same as the model's rows hold it: one box for each text the pool keeps.
    SharedText held(const db::Statement& q, db::ColumnRef c)
    {
        if (q.nativeType(c.pos) != db::sqlite::TEXT) return shared(db::readText(q, c));
        const QByteArrayView bytes = q.nativeUtf8(c.pos);
        if (bytes.size() > kLongest) return SharedText(QString::fromUtf8(bytes.data(), bytes.size()));
        const std::string_view key(bytes.data(), static_cast<size_t>(bytes.size()));
        if (const auto it = m_texts.find(key); it != m_texts.end()) return it->second;
        SharedText s(QString::fromUtf8(bytes.data(), bytes.size()));
        if (m_texts.size() < kMost) m_texts.emplace(std::string(key), s);
        return s;
    }

private:
    // A text read through Qt's layer (a QString of its own already): the pooled one in its place.
    // Null and empty texts are kept apart (one box for the empty text).
    SharedText shared(const QString& s)
    {
        if (s.isNull()) return SharedText();
        if (s.isEmpty()) {
            if (m_empty.text().isNull()) m_empty = SharedText(s);
            return m_empty;
        }
        if (s.size() > kLongest) return SharedText(s);
        if (const auto it = m_read.constFind(s); it != m_read.cend()) return *it;
        SharedText held(s);
        if (static_cast<size_t>(m_read.size()) < kMost) m_read.insert(s, held);
        return held;
    }

    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    static constexpr qsizetype kLongest = 64;
    static constexpr size_t kMost = 65536;
    std::unordered_map<std::string, SharedText, Hash, std::equal_to<>> m_texts;
    QHash<QString, SharedText> m_read;
    SharedText m_empty;
};

// The flow-unit setting; missing or not a number reads as 0 (gallons), the setting's default.
qint16 flowUnitSetting()
{
    const QString text = ReadRegistryString(Controllers::kSettingsPath, QStringLiteral("WaterFlowSetting")).trimmed();
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < INT16_MIN || v > INT16_MAX) return 0;
    return static_cast<qint16>(v);
}

// Start-time texts are rewritten in the short time format of this opening (worked out for it alone,
// never shared with another model); the few distinct texts of a network are converted once each.
class StartTimeTexts {
public:
    void setFormat(const QString& shortFormat) { m_format = shortFormat; }

    // The time of day of a text, as it reads back after being written in the short time format (a
    // minutes-only format drops the seconds). Not a time: error 13.
    DateTime timeOf(const QString& text)
    {
        if (const auto it = m_times.constFind(text); it != m_times.cend()) return *it;
        const DateTime once = Regional::parse(text).timePart();
        const DateTime t = Regional::parse(Regional::format(once, m_format)).timePart();
        m_times.insert(text, t);
        return t;
    }
    // The text of a time of day, one box for each (the slots of one time share it).
    SharedText textOf(DateTime t)
    {
        const int key = t.secondsOfDay();
        if (const auto it = m_texts.constFind(key); it != m_texts.cend()) return *it;
        const SharedText s(Regional::format(t, m_format));
        m_texts.insert(key, s);
        return s;
    }
    // The text of an empty slot.
    const SharedText& off() const { return m_off; }

private:
    QString m_format;
    QHash<QString, DateTime> m_times;
    QHash<int, SharedText> m_texts;
    SharedText m_off{QStringLiteral("OFF")};
};

// The controllers' dates are held as the regional text of their stored value (db::readDateText,
// with 1 as the empty marker); the values that repeat from controller to controller are
// converted once per opening (its regional formats do not change while it runs).
class DateTexts {
public:
    QString text(const db::Statement& q, db::ColumnRef c)
    {
        const int type = q.nativeType(c.pos);
        if (type != db::sqlite::FLOAT && type != db::sqlite::INTEGER) return db::readDateText(q, c, true);
        const double value =
            type == db::sqlite::FLOAT ? q.nativeDouble(c.pos) : static_cast<double>(q.nativeInteger(c.pos));
        if (!std::isfinite(value)) return db::readDateText(q, c, true); // refused there
        const quint64 key = std::bit_cast<quint64>(value);
        if (const auto it = m_texts.find(key); it != m_texts.end()) return it->second;
        QString s = db::readDateText(QVariant(value), c.name(), true);
        if (m_texts.size() < kMost) m_texts.emplace(key, s);
        return s;
    }

private:
    static constexpr size_t kMost = 4096;
    std::unordered_map<quint64, QString> m_texts;
};

// The tables read whole, each from a connection and the texts of the thread reading it alone, so
// that any of them can be read on a helper thread (ReadAhead).

Table<cStation> readStations(db::Connection& cn, TextPool& texts, qint16 flowSetting)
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
            const bool unitsNull = db::isNull(q, S::col(S::WaterFlowUnits));
            r.setWaterFlowUnits(stationFlowUnits(flowSetting, unitsNull, db::readInt32(q, S::col(S::WaterFlowUnits))));
            r.setMasterValve(db::readBool(q, S::col(S::MasterValve)));
            r.setCycleTime(db::readInt16(q, S::col(S::CycleTime)));
            r.setSoakTime(db::readInt16(q, S::col(S::SoakTime)));
            r.setActiveFlag(db::readBool(q, S::col(S::ActiveFlag)));
            r.setModifiedFlag(db::readBool(q, S::col(S::ModifiedFlag)));
            return r;
        },
        [](const cStation& r) { return r.ControllerID(); }, [](const cStation& r) { return r.LocalID(); });
}

// Read with their stored text; number and text are set once the program's slots are known.
Table<cStartTime> readStartTimes(db::Connection& cn, TextPool& texts)
{
    using S = tbl::StartTimes;
    return readTable<cStartTime, qint32>(
        cn, "StartTimes", db::loadedColumns<S>(),
        [](db::Statement& q) { return db::readInt32(q, S::col(S::ProgramID)); },
        [&texts](db::Statement& q, qint32 programID) {
            cStartTime r;
            ModelInternals::shareStartTime(r, texts.held(q, S::col(S::StartTime)));
            r.setStartTimeID(db::readInt32(q, S::col(S::StartTimeID)));
            r.setProgramID(programID);
            r.setModifiedFlag(db::readBool(q, S::col(S::ModifiedFlag)));
            return r;
        },
        [](const cStartTime& r) { return r.ProgramID(); }, [](const cStartTime&) { return 0; });
}

Table<ProgramRow> readPrograms(db::Connection& cn)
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
            for (int d = 0; d < 7; ++d) r.days[d] = db::readBool(q, P::col(static_cast<P::Column>(P::Sunday + d)));
            r.odd = db::readBool(q, P::col(P::Odd));
            r.even = db::readBool(q, P::col(P::Even));
            r.intervalDays = db::readInt32(q, P::col(P::IntervalDays));
            r.firstDate = db::readDate(q, P::col(P::FirstDate));
            r.modified = db::readBool(q, P::col(P::ModifiedFlag));
            return r;
        },
        [](const ProgramRow& r) { return r.controllerID; }, [](const ProgramRow& r) { return r.localID; });
}

Table<cRunTime> readRunTimes(db::Connection& cn)
{
    using R = tbl::RunTimes;
    return readTable<cRunTime, qint32>(
        cn, "RunTimes", db::loadedColumns<R>(), [](db::Statement& q) { return db::readInt32(q, R::col(R::ProgramID)); },
        [](db::Statement& q, qint32 programID) {
            cRunTime r;
            r.setRunTimeID(db::readInt32(q, R::col(R::RunTimeID)));
            r.setLocalID(db::readInt32(q, R::col(R::LocalID)));
            r.setProgramID(programID);
            r.setRunTime(db::readInt32(q, R::col(R::RunTime)));
            r.setModifiedFlag(db::readInt32(q, R::col(R::ModifiedFlag)));
            return r;
        },
        [](const cRunTime& r) { return r.ProgramID(); }, [](const cRunTime& r) { return r.LocalID(); });
}

Table<EventRow> readEvents(db::Connection& cn)
{
    using E = tbl::Events;
    return readTable<EventRow, qint32>(
        cn, "Events", db::loadedColumns<E>(),
        [](db::Statement& q) { return db::readInt32(q, E::col(E::ProgramLocalID)); },
        [](db::Statement& q) {
            return EventRow{db::readInt32(q, E::col(E::EventID)),        db::readInt32(q, E::col(E::LocalID)),
                            db::readInt32(q, E::col(E::StartTimeID)),    db::readInt32(q, E::col(E::StationID)),
                            db::readInt32(q, E::col(E::ProgramLocalID)), db::readDate(q, E::col(E::EventDate)),
                            db::readDate(q, E::col(E::StartTime)),       db::readInt32(q, E::col(E::Duration)),
                            db::readInt32(q, E::col(E::WaterFlowFactor))};
        },
        [](const EventRow& r) { return r.programLocalID; }, [](const EventRow&) { return 0; });
}

// The programs and their events, read together (both are small beside the tables below them).
struct ProgramTables {
    Table<ProgramRow> programs;
    Table<EventRow> events;
};

// Whether a table read on a helper thread can stand for the read of the opening's own connection:
// a table that could not be read at all is read again there (the helper's failure may be its own,
// such as another program holding the file when it began), so that the opening fails as it always
// did. Rows that could not be converted fail alike on any connection and are kept as read.
template <class Row, class Key>
bool readInFull(const Table<Row, Key>& t)
{
    return !t.tableError;
}
bool readInFull(const ProgramTables& t)
{
    return readInFull(t.programs) && readInFull(t.events);
}

// A table read ahead on a helper thread, on a connection of its own. The opening's own read
// transaction is taken (and has read) before any helper starts and is held until every helper is
// joined, so that no save can commit in between: with the rollback journal a writer commits only
// when no connection holds the shared lock. Each helper's connection therefore reads the state the
// opening's own does. A helper that cannot connect or read leaves its table to the opening's own
// connection, which then reads it as it always did.
template <class T>
class ReadAhead {
public:
    ReadAhead() = default;
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;
    // Waits for the helper: a table is never left being read past the opening.
    ~ReadAhead()
    {
        if (m_result.valid()) m_result.wait();
    }

    // read(connection) reads the table on the helper's thread.
    template <class Read>
    void start(const QString& path, Read read)
    {
        try {
            m_result = std::async(std::launch::async, [path, read = std::move(read)]() -> std::optional<T> {
                try {
                    db::Connection cn(path, kSource);
                    cn.exec(QStringLiteral("PRAGMA cache_size = -128"));
                    db::ReadTransaction snapshot(cn);
                    std::optional<T> t(read(cn));
                    if (!readInFull(*t)) t.reset();
                    return t;
                } catch (const ZamError&) {
                    return std::nullopt;
                }
            });
        } catch (const std::system_error&) {
            // No thread to be had: the table is read on the opening's own thread.
        }
    }

    // The table read ahead, or nothing (never started, or left to the opening's own connection).
    // Anything else the helper raised (memory ran out) is raised here, where the read would have
    // raised it.
    std::optional<T> take()
    {
        if (!m_result.valid()) return std::nullopt;
        return m_result.get();
    }

private:
    std::future<std::optional<T>> m_result;
};

class Loader {
public:
    Loader(cSystem& system, db::Connection& cn) : m_sys(system), m_cn(cn) {}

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

// ---------------------------------------------------------------------------------------------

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
        blocks->clear();
    }
    LoadNonWaterWindows(m_sys.SystemID(), *blocks, eSystemType);
}

void Loader::LoadSystemRow()
{
    db::Statement q(m_cn, db::selectSql<tbl::Systems>(QStringLiteral("ORDER BY rowid LIMIT 1")));
    q.exec();
    if (!q.next()) {
        NewSystemRow();
        return;
    }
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
    for (auto set : {&cSystem::setSpecialistName, &cSystem::setSpecialistAccount, &cSystem::setSpecialistAddress,
                     &cSystem::setSpecialistPhone, &cSystem::setSpecialistFax, &cSystem::setSpecialistEmail})
        (m_sys.*set)(QString(QLatin1String("")));
}

// The water's cost and its unit size, where the file has any system values.
void Loader::LoadSystemValues()
{
    db::Statement count(m_cn, QStringLiteral("SELECT count(*) FROM SystemValues"));
    if (db::readInt64(count.scalar(), "SystemValues") <= 0) return;
    db::Statement q(m_cn,
                    QStringLiteral("SELECT ItemValue FROM SystemValues WHERE ItemKey = ? ORDER BY rowid LIMIT 1"));
    // The two values are read as the columns they stand for (the save writes them as text).
    static constexpr const char* kCost[] = {"SystemValues.ItemValue of WaterCost"};
    static constexpr const char* kUnit[] = {"SystemValues.ItemValue of WaterCostUnitSize"};
    constexpr db::ColumnRef cost{0, db::Kind::Single, kCost};
    constexpr db::ColumnRef unit{0, db::Kind::Whole, kUnit};
    q.bind(0, QStringLiteral("WaterCost")).exec();
    m_sys.setWaterCost(q.next() ? db::readSingle(q, cost) : 0.0f);
    q.reset();
    q.bind(0, QStringLiteral("WaterCostUnitSize")).exec();
    m_sys.setWaterCostUnitSize(q.next() ? db::readInt32(q, unit) : 0);
}

Table<WindowRow, qint64>& Loader::windows()
{
    if (!m_windows) {
        m_windows = readTable<WindowRow, qint64>(
            m_cn, "NonWaterWindows", db::loadedColumns<tbl::NonWaterWindows>(),
            [](db::Statement& q) {
                return ownerKey(db::readInt32(q, tbl::NonWaterWindows::col(tbl::NonWaterWindows::DeviceType)),
                                db::readInt32(q, tbl::NonWaterWindows::col(tbl::NonWaterWindows::DeviceID)));
            },
            [this](db::Statement& q) {
                return WindowRow{db::readInt32(q, tbl::NonWaterWindows::col(tbl::NonWaterWindows::NonWWID)),
                                 db::readInt32(q, tbl::NonWaterWindows::col(tbl::NonWaterWindows::DeviceID)),
                                 db::readInt32(q, tbl::NonWaterWindows::col(tbl::NonWaterWindows::DeviceType)),
                                 db::readDate(q, tbl::NonWaterWindows::col(tbl::NonWaterWindows::StartTime)),
                                 db::readDate(q, tbl::NonWaterWindows::col(tbl::NonWaterWindows::EndTime)),
                                 db::readInt32(q, tbl::NonWaterWindows::col(tbl::NonWaterWindows::Repeat)),
                                 m_texts.text(q, tbl::NonWaterWindows::col(tbl::NonWaterWindows::Note))};
            },
            [](const WindowRow& r) { return ownerKey(r.deviceType, r.deviceID); }, [](const WindowRow&) { return 0; });
    }
    return *m_windows;
}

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

qint32 Loader::highestID(db::ColumnRef id)
{
    const QString qualified = QLatin1String(id.name());
    const qsizetype dot = qualified.indexOf(QLatin1Char('.'));
    const QString sql = QStringLiteral("SELECT max(%1) FROM %2").arg(qualified.mid(dot + 1), qualified.left(dot));
    db::Statement q(m_cn, sql);
    const QVariant v = q.scalar();
    if (v.isNull()) return 1;
    return db::withSource(kSource, [&] {
        // IDs are 32-bit: a highest ID outside them is refused as any value its column may not
        // hold, and the highest there is leaves no number for the next row.
        const std::optional<qint64> highest = db::wholeNumber(v);
        if (!highest || *highest > INT32_MAX || *highest < INT32_MIN) db::refuseRowValue(id, v, v);
        if (*highest == INT32_MAX)
            raise(errOverflow, QString(),
                  QStringLiteral("%1 of the row with %2 %3 holds %3, the highest ID there is, so no new row could be "
                                 "given one.")
                      .arg(qualified, qualified.mid(dot + 1))
                      .arg(*highest));
        return static_cast<qint32>(*highest + 1);
    });
}

void Loader::ReadAheadOn(const QString& path, unsigned helpers)
{
    // The largest tables first, where there are fewer helpers than tables.
    if (helpers >= 1) m_runTimesAhead.start(path, [](db::Connection& cn) { return readRunTimes(cn); });
    if (helpers >= 2) {
        const qint16 flowSetting = flowUnitSetting();
        m_stationsAhead.start(path, [flowSetting](db::Connection& cn) {
            TextPool texts;
            return readStations(cn, texts, flowSetting);
        });
    }
    if (helpers >= 3) {
        m_startTimesAhead.start(path, [](db::Connection& cn) {
            TextPool texts;
            return readStartTimes(cn, texts);
        });
    }
    if (helpers >= 4)
        m_programsAhead.start(path, [](db::Connection& cn) { return ProgramTables{readPrograms(cn), readEvents(cn)}; });
}

void Loader::InitRunTimeNextID()
{
    m_sys.setNextID(RunTimes_tt, highestID(tbl::RunTimes::col(tbl::RunTimes::RunTimeID)));
}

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

qint64 Loader::unreadTableRows(const char* table)
{
    db::Statement q(m_cn, QStringLiteral("SELECT count(*) FROM ") + QString::fromLatin1(table));
    return db::readInt64(q.scalar(), table);
}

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
    for (const auto& [table, rows] : counts)
        if (rows > 0) out.push_back({QString::fromLatin1(table), rows});
    return out;
}

// ---------------------------------------------------------------------------------------------

std::shared_ptr<Stations> Loader::LoadStations(qint32 controllerID)
{
    if (!m_stations) {
        if (auto ahead = m_stationsAhead.take())
            m_stations = std::move(ahead);
        else
            m_stations = readStations(m_cn, m_texts, m_flowSetting);
    }
    auto stations = made<Stations>();
    const std::span<cStation> rows = m_stations->of(controllerID);
    stations->reserve(static_cast<qsizetype>(rows.size()));
    for (cStation& s : rows) ModelInternals::addWithKey(*stations, "STA", s.StationID(), m_stations->item(s));
    return stations;
}

std::shared_ptr<zam::StartTimes> Loader::LoadStartTimes(qint32 programID)
{
    using S = tbl::StartTimes;
    if (!m_startTimes) {
        if (auto ahead = m_startTimesAhead.take())
            m_startTimes = std::move(ahead);
        else
            m_startTimes = readStartTimes(m_cn, m_texts);
    }
    // The real times move to the first slots in ascending order and the empty slots ("OFF", Null
    // or blank) go last; each row keeps its ID and send mark.
    const std::span<cStartTime> rows = m_startTimes->of(programID);
    std::vector<DateTime> times;
    times.reserve(rows.size());
    for (const cStartTime& row : rows) {
        const QString& text = row.StartTime();
        if (text == QLatin1String("OFF") || text.trimmed().isEmpty()) continue;
        try {
            times.push_back(m_startTexts.timeOf(text));
        } catch (const ZamError&) {
            db::refuseModelValue(S::col(S::StartTime), row.StartTimeID(), text);
        }
    }
    std::sort(times.begin(), times.end());
    auto sts = made<zam::StartTimes>();
    sts->reserve(static_cast<qsizetype>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        cStartTime& st = rows[i];
        st.setLocalID(static_cast<qint32>(i + 1));
        ModelInternals::shareStartTime(st, i < times.size() ? m_startTexts.textOf(times[i]) : m_startTexts.off());
        ModelInternals::addWithKey(*sts, "STT", st.StartTimeID(), m_startTimes->item(st));
    }
    return sts;
}

std::shared_ptr<Programs> Loader::LoadPrograms(const cController& controller)
{
    if (!m_programs) {
        if (auto ahead = m_programsAhead.take()) {
            m_programs = std::move(ahead->programs);
            m_events = std::move(ahead->events);
        } else {
            m_programs = readPrograms(m_cn);
        }
        if (auto ahead = m_runTimesAhead.take())
            m_runTimes = std::move(ahead);
        else
            m_runTimes = readRunTimes(m_cn);
        if (!m_events) m_events = readEvents(m_cn);
    }
    auto programs = made<Programs>();
    const auto programRows = m_programs->of(controller.ControllerID());
    programs->reserve(static_cast<qsizetype>(programRows.size()));
    for (const ProgramRow& p : programRows) {
        // Run times are numbered 1, 2, 3... in the order of their stored numbers; the stored number
        // only orders them.
        auto runTimes = made<RunTimes>();
        const std::span<cRunTime> runTimeRows = m_runTimes->of(p.id);
        runTimes->reserve(static_cast<qsizetype>(runTimeRows.size()));
        for (size_t i = 0; i < runTimeRows.size(); ++i) {
            runTimeRows[i].setLocalID(static_cast<qint32>(i + 1));
            ModelInternals::addWithKey(*runTimes, "RUN", runTimeRows[i].RunTimeID(), m_runTimes->item(runTimeRows[i]));
        }

        auto startTimes = LoadStartTimes(p.id);

        // A program's events are those whose ProgramLocalID holds its ProgramID.
        auto events = made<Events>();
        const auto eventRows = m_events->of(p.id);
        events->reserve(static_cast<qsizetype>(eventRows.size()));
        for (const EventRow& e : eventRows) {
            ModelInternals::EventRecord r;
            r.eventID = e.id;
            r.localID = e.localID;
            r.startTimeID = e.startTimeID;
            r.stationID = e.stationID;
            r.programLocalID = e.programLocalID;
            r.eventDate = e.eventDate;
            r.startTime = e.startTime;
            r.duration = e.duration;
            r.waterFlowFactor = e.waterFlowFactor;
            ModelInternals::fileEvent(*events, r);
        }

        programs->Add(p.id, p.localID, p.controllerID, p.weekday, p.everyOtherDay, p.interval, p.days[0], p.days[1],
                      p.days[2], p.days[3], p.days[4], p.days[5], p.days[6], p.odd, p.even, p.intervalDays, p.firstDate,
                      p.modified, std::move(startTimes), std::move(runTimes), std::move(events));
    }
    return programs;
}

std::shared_ptr<Alarms> Loader::LoadAlarms(qint32 controllerID)
{
    if (!m_alarms) {
        m_alarms = readTable<AlarmRow, qint32>(
            m_cn, "Alarms", db::loadedColumns<tbl::Alarms>(),
            [](db::Statement& q) { return db::readInt32(q, tbl::Alarms::col(tbl::Alarms::ControllerID)); },
            [this](db::Statement& q) {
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
            [](const AlarmRow& r) { return r.controllerID; }, [](const AlarmRow&) { return 0; });
    }
    auto alarms = made<Alarms>();
    const auto alarmRows = m_alarms->of(controllerID);
    alarms->reserve(static_cast<qsizetype>(alarmRows.size()));
    for (const AlarmRow& a : alarmRows)
        alarms->Add(a.id, a.localID, a.controllerID, a.type, a.date, a.startTime, a.duration, a.complete, a.notRead);
    return alarms;
}

void Loader::LoadControllers()
{
    // A controller of a site the file does not have is left out with everything below it, as the
    // rows of a missing owner are (their count is told, and the save drops them).
    const std::unordered_set<qint32> siteIDs = ReadSiteIDs();
    db::Statement q(m_cn, db::selectSql<tbl::Controllers>(QStringLiteral("ORDER BY ControllerID, LocalID")));
    q.exec();
    m_startTexts.setFormat(SystemShortTimeFormat());
    m_flowSetting = flowUnitSetting();
    const auto controllers = m_sys.Controllers();

    while (q.next()) {
        // The controller is filed only once all its children are read: a failure drops it whole.
        auto c = made<cController>();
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
        c->setPrograms(LoadPrograms(*c));
        c->setAlarms(LoadAlarms(c->ControllerID()));
        auto blocks = made<NonWaterWindows>();
        LoadNonWaterWindows(c->ControllerID(), *blocks, eControllerType);
        c->setNonWaterBlocks(std::move(blocks));

        controllers->AddByObject(std::move(c));
    }
}

std::unordered_set<qint32> Loader::ReadSiteIDs()
{
    std::unordered_set<qint32> siteIDs;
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
    c.setWaterFlowUnits(units == 0 ? qint16(1) : units);
    c.setValveDelay(db::readInt32(q, tbl::Controllers::col(tbl::Controllers::ValveDelay)));
    c.setRepairFlag(db::readBool(q, tbl::Controllers::col(tbl::Controllers::RepairFlag)));
    c.setNewVoskFlag(db::readBool(q, tbl::Controllers::col(tbl::Controllers::NewVoskFlag)));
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

void Loader::LoadSites()
{
    db::Statement q(m_cn, db::selectSql<tbl::Locations>(QStringLiteral("ORDER BY LocalID, LocationID")));
    q.exec();
    const auto sites = m_sys.Sites();
    while (q.next()) {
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
        LoadNonWaterWindows(id, *blocks, eLocationType);
        sites->Add(id, id, localID, systemID, name, rfid, description, flow, units == 0 ? 1 : units, commType, phone,
                   repair, damagedDate, damagedTime, start, std::move(blocks));
    }
}

void Loader::LoadOffDates()
{
    db::Statement q(m_cn, db::selectSql<tbl::OffDates>(QStringLiteral("ORDER BY OffDateID")));
    q.exec();
    const auto offDates = m_sys.OffDates();
    while (q.next()) {
        offDates->Add(db::readInt32(q, tbl::OffDates::col(tbl::OffDates::OffDateID)),
                      db::readInt32(q, tbl::OffDates::col(tbl::OffDates::DeviceID)),
                      db::readInt32(q, tbl::OffDates::col(tbl::OffDates::DeviceType)),
                      db::readDate(q, tbl::OffDates::col(tbl::OffDates::Date)),
                      db::readText(q, tbl::OffDates::col(tbl::OffDates::Note)),
                      db::readInt32(q, tbl::OffDates::col(tbl::OffDates::Recurrence)));
    }
}

void Loader::LoadNotes()
{
    db::Statement q(m_cn, db::selectSql<tbl::Notes>(QStringLiteral("ORDER BY NoteID")));
    q.exec();
    const auto notes = m_sys.Notes();
    while (q.next()) {
        notes->Add(db::readInt32(q, tbl::Notes::col(tbl::Notes::NoteID)),
                   db::readDate(q, tbl::Notes::col(tbl::Notes::Date)),
                   db::readText(q, tbl::Notes::col(tbl::Notes::Message)),
                   db::readInt16(q, tbl::Notes::col(tbl::Notes::Recurrence)));
    }
}

// How many helper threads read tables ahead for this opening: none on Qt's statement layer (its
// connections are kept to one thread), with one core, or for a file too small to gain from them.
unsigned openHelpers(db::Connection& cn, unsigned threads)
{
    constexpr unsigned kTablesReadAhead = 4;
    constexpr qint64 kLargeFrom = 20000; // run times
    if (threads == 1 || !db::sqlite::api(cn.database())) return 0;
    if (threads > 1) return std::min(threads - 1, kTablesReadAhead);
    const unsigned cores = std::thread::hardware_concurrency();
    if (cores < 2) return 0;
    try {
        db::Statement q(cn, QStringLiteral("SELECT max(rowid) FROM RunTimes"));
        const QVariant last = q.scalar();
        if (last.isNull() || last.toLongLong() < kLargeFrom) return 0;
    } catch (const ZamError&) {
        return 0; // the table is left to the opening, which says what is wrong with it
    }
    return std::min(kTablesReadAhead, cores - 1); // one core stays with the calling thread
}

// What the opening read through and let go (rows of the tables it only passed through, the texts
// of its pools, its helpers' connections) stays with the heap, resident, unless it is given back
// to the system; the program draws its windows on top of the model next.
void giveBackFreeHeap()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// One step of an opening: a step that fails is reported as -40 with the cause's source and
// description and the opening goes on with the next one. The first cause is kept, with its own
// number, as the system's LoadProblem.
template <class Body>
void loadStep(cSystem& system, const char* name, Body&& body)
{
    try {
        body();
    } catch (const ZamError& e) {
        system.setLoadedInPart(true);
        const QString source = e.source().isEmpty() ? kSource : e.source();
        if (system.LoadProblem().number() == 0) system.setLoadProblem(ZamError(e.number(), source, e.description()));
        const ZamError marked(errTableLoad, source, e.description());
        qCWarning(lcOpen, "%s did not load in full: %s", name, marked.what());
    }
}

} // namespace

bool cSystem::OpenDB(const QString& fileName)
{
    // Cleared here and set by any step that does not run to its end: a model loaded only in part
    // must never be saved back over the file it came from.
    setLoadedInPart(false);
    clearLoadProblem();
    setOrphanRows({}, QString());

    const auto step = [this](const char* name, auto&& body) { loadStep(*this, name, body); };

    try {
        step("ResetCollections", [this] {
            setControllers(std::make_shared<zam::Controllers>());
            setSites(std::make_shared<zam::Sites>());
            setOffDates(std::make_shared<zam::OffDates>());
            setNotes(std::make_shared<zam::Notes>());
        });

        db::Connection cn(fileName, kSource);
        // Every table is read once from start to end: a small page cache reads as fast as the
        // large one the connections keep for saving, and spares its 30 MB at the opening's peak.
        cn.exec(QStringLiteral("PRAGMA cache_size = -256"));
        // One state of the file: a save by another connection cannot land between two tables.
        db::ReadTransaction snapshot(cn);
        // A file this version could not save back unchanged is not read at all.
        db::checkFileSchema(cn);
        // The file and its save count as read: a later save finds whether another program saved it
        // in between.
        const std::optional<db::FileIdentity> file = db::fileIdentity(fileName);
        m_savedFile = file ? SavedFile{file->device, file->inode, db::saveCount(cn), true} : SavedFile{};
        // The model's many small blocks are carved from large ones while it is read.
        const bulk::Scope bulkMemory;
        Loader load(*this, cn);
        if (const unsigned helpers = openHelpers(cn, openThreads())) load.ReadAheadOn(fileName, helpers);
        step("LoadSystemData", [&] { load.LoadSystemData(); });
        load.InitRunTimeNextID();
        step("LoadControllers", [&] { load.LoadControllers(); });
        step("LoadSites", [&] { load.LoadSites(); });
        step("LoadOffDates", [&] { load.LoadOffDates(); });
        step("LoadNotes", [&] { load.LoadNotes(); });
        load.InitNextIDs();
        step("orphans", [&] {
            std::vector<OrphanCount> orphans = load.orphans();
            setOrphanRows(orphans, orphans.empty() ? QString() : db::orphanCopyPath(fileName));
        });
    } catch (const ZamError& e) {
        setLoadedInPart(true);
        setLoadProblem(e);
        throw;
    } catch (...) {
        setLoadedInPart(true);
        throw;
    }
    giveBackFreeHeap();
    return true;
}

} // namespace zam
