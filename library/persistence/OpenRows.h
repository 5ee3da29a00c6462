#pragma once

// The rows of the tables below a controller as the opening reads them: each table read once, in
// one block of memory, and handed out per owner (OpenDB.cpp and the files beside it).
#include "DbConnection.h"
#include "DbTables.h"
#include "DbValues.h"
#include "LargeBlock.h"
#include "zamcore/BulkAllocator.h"
#include "zamcore/WorkProgress.h"
#include "zamplatform/ZamError.h"

#include <QString>
#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace zam::opening {

// The procedure every failure of the opening is raised under.
inline const QString kSource = QStringLiteral("cSystem.OpenDB");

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

// Tells the opening's progress, where it has one, of the rows read: in batches, since several
// threads read at once and a count per row would have them queue for it.
class RowsRead {
public:
    explicit RowsRead(WorkProgress* progress) : m_progress(progress) {}
    ~RowsRead() { flush(); }
    RowsRead(const RowsRead&) = delete;
    RowsRead& operator=(const RowsRead&) = delete;
    void row()
    {
        if (m_progress && ++m_pending == kBatch) flush();
    }
    void flush()
    {
        if (m_progress && m_pending > 0) m_progress->advance(m_pending);
        m_pending = 0;
    }

private:
    static constexpr qint64 kBatch = 4096;
    WorkProgress* m_progress;
    qint64 m_pending = 0;
};

// Puts a table's rows in the order of their owners and, within an owner, of orderKey, and notes each
// owner's run of rows.
template <class Row, class Key, class OwnerKey, class OrderKey>
void indexByOwner(Table<Row, Key>& t, OwnerKey ownerKey, OrderKey orderKey)
{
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
}

// Reads every row of a statement. ownerOf reads a row's owner from the statement (a row whose
// owner cannot be read belongs to no owner and is passed over, as an owner query would never have
// found it), read the row itself (given the owner already read, where it takes it, so that the
// owner's column is not read twice); ownerKey and orderKey give a read row's owner and its place
// among the owner's rows. Every row stepped over counts for progress.
template <class Row, class Key, class OwnerOf, class Read, class OwnerKey, class OrderKey>
Table<Row, Key> readTable(db::Connection& cn, const char* table, const QString& columns, OwnerOf ownerOf, Read read,
                          OwnerKey ownerKey, OrderKey orderKey, WorkProgress* progress)
{
    Table<Row, Key> t;
    RowsRead counted(progress);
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
            counted.row();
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
    indexByOwner(t, ownerKey, orderKey);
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
inline qint64 ownerKey(qint32 deviceType, qint32 deviceID)
{
    return (static_cast<qint64>(deviceType) << 32) | static_cast<quint32>(deviceID);
}

} // namespace zam::opening
