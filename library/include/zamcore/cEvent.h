#pragma once

#include "zamcore/BulkAllocator.h"
#include "zamcore/IXMLPersist.h"
#include "zamcore/IndexKey.h"
#include "zamcore/KeyedCollection.h"
#include "zamplatform/DateTime.h"

#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace zam {

// A predicted watering event: one station of one program waters from StartTime for Duration
// seconds at WaterFlowFactor. The run-time arithmetic also uses the record as its working record
// for one cycle of one station (the fields from StartTimeLocalSeconds on).
class cEvent {
public:
    qint32 WaterFlowFactor() const { return m_WaterFlowFactor; }
    void setWaterFlowFactor(qint32 v) { m_WaterFlowFactor = v; }
    // Seconds, the valve delay included.
    qint32 Duration() const { return m_Duration; }
    void setDuration(qint32 v) { m_Duration = v; }
    DateTime StartTime() const { return m_StartTime; }
    void setStartTime(DateTime v) { m_StartTime = v; }
    DateTime EventDate() const { return m_EventDate; }
    void setEventDate(DateTime v) { m_EventDate = v; }
    qint32 ProgramLocalID() const { return m_ProgramLocalID; }
    void setProgramLocalID(qint32 v) { m_ProgramLocalID = v; }
    qint32 StationID() const { return m_StationID; }
    void setStationID(qint32 v) { m_StationID = v; }
    qint32 LocalID() const { return m_LocalID; }
    void setLocalID(qint32 v) { m_LocalID = v; }
    qint32 EventID() const { return m_EventID; }
    void setEventID(qint32 v) { m_EventID = v; }
    // Never set by the library: an event carries no violation of its own.
    bool FlowViolation() const { return false; }
    bool WindowViolation() const { return false; }
    QString Violations() const { return {}; }
    qint32 StartTimeID() const { return m_StartTimeID; }
    void setStartTimeID(qint32 v) { m_StartTimeID = v; }
    qint32 StartTimeLocalSeconds() const { return m_StartTimeLocalSeconds; }
    void setStartTimeLocalSeconds(qint32 v) { m_StartTimeLocalSeconds = v; }
    qint32 SoakDuration() const { return m_SoakDuration; }
    void setSoakDuration(qint32 v) { m_SoakDuration = v; }
    qint32 NextRuntimeOKTimeToSched() const { return m_NextRuntimeOKTimeToSched; }
    void setNextRuntimeOKTimeToSched(qint32 v) { m_NextRuntimeOKTimeToSched = v; }
    qint32 NextCycleOKTimeToSched() const { return m_NextCycleOKTimeToSched; }
    void setNextCycleOKTimeToSched(qint32 v) { m_NextCycleOKTimeToSched = v; }
    qint32 PreviousEventID() const { return m_PreviousEventID; }
    void setPreviousEventID(qint32 v) { m_PreviousEventID = v; }
    bool Scheduled() const { return m_Scheduled; }
    void setScheduled(bool v) { m_Scheduled = v; }
    qint16 CycleCount() const { return m_CycleCount; }
    void setCycleCount(qint16 v) { m_CycleCount = v; }
    const std::shared_ptr<cEvent>& PreviousCycle() const { return m_PreviousCycle; }
    void setPreviousCycle(std::shared_ptr<cEvent> v) { m_PreviousCycle = std::move(v); }
    qint32 ParentRuntimeArrIndex() const { return m_ParentRuntimeArrIndex; }
    void setParentRuntimeArrIndex(qint32 v) { m_ParentRuntimeArrIndex = v; }

    // Where a predicted event sits in its program's run, so that moving it to its start time's
    // predicted start is computed from scratch each time (applying twice changes nothing). waterDay
    // is the day the run belongs to (midnight), runOffsetSeconds the event's offset from the start
    // of the run, plannedStartSeconds the programmed start time of day. Set by the prediction only.
    bool hasRunPlacement() const { return m_hasPlacement; }
    DateTime waterDay() const { return m_WaterDay; }
    qint32 runOffsetSeconds() const { return m_RunOffset; }
    qint32 plannedStartSeconds() const { return m_PlannedStart; }

private:
    friend class ModelInternals;
    friend class Events;
    void setRunPlacement(DateTime waterDay, qint32 plannedStartSeconds, qint32 runOffsetSeconds);

    // Wide members first, then the 32-bit ones, then the small ones: no padding between them (a
    // maximal day holds 19 million events; each byte here is 19 MB).
    DateTime m_StartTime;
    DateTime m_EventDate;
    DateTime m_WaterDay;
    std::shared_ptr<cEvent> m_PreviousCycle;
    qint32 m_WaterFlowFactor = 0;
    qint32 m_Duration = 0;
    qint32 m_ProgramLocalID = 0;
    qint32 m_StationID = 0;
    qint32 m_LocalID = 0;
    qint32 m_EventID = 0;
    qint32 m_StartTimeID = 0;
    qint32 m_StartTimeLocalSeconds = 0;
    qint32 m_SoakDuration = 0;
    qint32 m_NextRuntimeOKTimeToSched = 0;
    qint32 m_NextCycleOKTimeToSched = 0;
    qint32 m_PreviousEventID = 0;
    qint32 m_ParentRuntimeArrIndex = 0;
    qint32 m_PlannedStart = 0;
    qint32 m_RunOffset = 0;
    qint16 m_CycleCount = 0;
    bool m_Scheduled = false;
    bool m_hasPlacement = false;
};

// The predicted events of one program, filed under "EVE" & EventID; a miss in Item raises -1000
// "Events.Item [get]".
//
// A maximal day's prediction files some 19 million events, so the collection keeps each as a
// compact record (12 bytes with its ID; the index of its keys, about 3 bytes more, is made at the
// first lookup by key) and makes its cEvent only when a caller asks for one (Item, find, Add,
// iteration). From then on that cEvent is the event: asking again gives the same object, and what
// is set on it is what the library reads. Making one changes the collection, even from a const
// member: like the rest of a model, a collection belongs to one thread at a time.
class Events : public IXMLPersist {
public:
    using Ptr = std::shared_ptr<cEvent>;

    Events();
    ~Events() override;
    Events(const Events&) = delete;
    Events& operator=(const Events&) = delete;

    // Files a new event under its own ID; when that ID is taken, under fresh IDs drawn from the
    // library's generator (0 to 100000), and as a last resort under one above the highest ID filed.
    // Returns the event with the ID it was filed under; raises 457 (duplicate key) when no attempt
    // succeeds, so no event is ever dropped unnoticed. sKey receives the key last tried.
    Ptr Add(qint32 EventID, qint32 LocalID, qint32 StartTimeID, qint32 StationID, qint32 ProgramLocalID,
            DateTime EventDate, DateTime StartTime, qint32 Duration, qint32 WaterFlowFactor, QString* sKey = nullptr);
    // Removes every event.
    void RemoveAll();

    // The event under a key ("EVE" & ID, any letter case) or at a 1-based position.
    Ptr Item(const IndexKey& index) const;
    qint32 count() const { return static_cast<qint32>(m_records.size()); }
    // Removes the event with that key (5 on a miss) or position (9 out of range); CurrentKey stays.
    void Remove(const IndexKey& index);

    const QString& CurrentKey() const { return m_currentKey; }
    // Takes the text when an event is filed under it; otherwise keeps the previous value silently.
    void setCurrentKey(const QString& key);
    qint32 NextID() const { return m_nextID; }
    void setNextID(qint32 id) { m_nextID = id; }

    bool containsKey(const QString& key) const { return indexOf(key) >= 0; }
    // The event under a key, or null.
    Ptr find(const QString& key) const;
    // The key an event is filed under, at a 1-based position.
    QString keyAt(qint32 position) const;
    // Makes room for that many events in all.
    void reserve(qsizetype events);
    void clear();
    const QString& className() const;

    // Range-for over the events in position order (each made on the way).
    class const_iterator {
    public:
        const_iterator(const Events* owner, size_t position) : m_owner(owner), m_pos(position) {}
        Ptr operator*() const { return m_owner->made(m_pos); }
        const_iterator& operator++()
        {
            ++m_pos;
            return *this;
        }
        bool operator!=(const const_iterator& o) const { return m_pos != o.m_pos; }
        bool operator==(const const_iterator& o) const { return m_pos == o.m_pos; }

    private:
        const Events* m_owner;
        size_t m_pos;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, m_records.size()); }

private:
    friend class ModelInternals;

    // An event as the library's own passes see it (the collection stores it more tightly). A run
    // placement is the water day's day number, the programmed start and the offset into the run.
    struct Record {
        DateTime startTime;
        DateTime eventDate;
        qint32 eventID = 0;
        qint32 localID = 0;
        qint32 startTimeID = 0;
        qint32 stationID = 0;
        qint32 programLocalID = 0;
        qint32 duration = 0;
        qint32 waterFlowFactor = 0;
        qint32 waterDay = 0;
        qint32 plannedStart = kNotPlaced;
        qint32 runOffset = 0;
        // The start in seconds from day 0's midnight (DateTime::linearSeconds), set as the collection
        // reads an event (from the whole seconds it stores, no split of the date needed); a record
        // to be filed need not carry it.
        qint64 startSeconds = 0;

        static constexpr qint32 kNotPlaced = std::numeric_limits<qint32>::min();
        bool placed() const { return plannedStart != kNotPlaced; }
    };

    // How an event is stored: 12 bytes, the ID it is filed under among them (also when a made
    // cEvent's EventID was changed afterwards). What an event shares with the other events of its
    // station (station and flow) and of its start time's run (start time, program, programmed
    // start, and where the run starts) is kept once in the collection's two small tables; the
    // record holds their numbers. A predicted event's date is a whole day, its water day the same
    // day and its start a whole number of seconds from that day's midnight, so the three are a
    // day, kept as its distance from the collection's first such day, and a count of seconds: the
    // run's start (shared by every event of that start time on that day) plus the event's offset
    // into the run, which the record keeps. An event without a placement keeps its start's seconds
    // instead, its start shape the offset (0: such events of one start time share one shape).
    // `bits()` holds the ID (20 bits), the station's number (10), the start's number (8), the day
    // (9: from 256 days before the first to 255 after), the duration (16) and the out-of-line mark.
    // An event that does not fit (other dates or start, a number beyond its field, a table full)
    // is kept whole beside the records, the low 32 bits of `bits()` then holding its place there.
    struct Stored {
        quint32 low = 0, high = 0; // bits(), in two halves: a record is aligned on 4 bytes
        qint32 value = 0;          // the run offset, or for an event without a placement its start's seconds

        static constexpr int kIDBits = 20, kStationBits = 10, kStartBits = 8, kDayBits = 9, kDurationBits = 16;
        static constexpr int kStationShift = kIDBits, kStartShift = kStationShift + kStationBits,
                             kDayShift = kStartShift + kStartBits, kDurationShift = kDayShift + kDayBits;
        static_assert(kDurationShift + kDurationBits == 63, "the fields fill all bits but the mark");
        static constexpr quint64 kOutOfLine = quint64(1) << 63;
        static constexpr qint32 kDayBias = 1 << (kDayBits - 1);

        quint64 bits() const { return (quint64(high) << 32) | low; }
        void setBits(quint64 b)
        {
            low = static_cast<quint32>(b);
            high = static_cast<quint32>(b >> 32);
        }
        bool outOfLine() const { return (high & (kOutOfLine >> 32)) != 0; }
        quint32 field(int shift, int width) const
        {
            return static_cast<quint32>((bits() >> shift) & ((quint64(1) << width) - 1));
        }
    };
    static constexpr quint64 mix(quint64 h, qint32 v)
    {
        return ((h ^ static_cast<quint32>(v)) * 0xFF51AFD7ED558CCDull) ^ (h >> 29);
    }
    struct StationShape {
        qint32 localID = 0;
        qint32 stationID = 0;
        qint32 waterFlowFactor = 0;
        bool operator==(const StationShape&) const = default;
        quint64 hash() const { return mix(mix(mix(0x9E3779B97F4A7C15ull, localID), stationID), waterFlowFactor); }
    };
    // A placed event's start is the run's start (`shift`, seconds from the water day's midnight)
    // plus the record's value; with `startStored` the value is the start's seconds and `shift`
    // the run offset.
    struct StartShape {
        qint32 startTimeID = 0;
        qint32 plannedStart = Record::kNotPlaced;
        qint32 programLocalID = 0;
        qint32 shift = 0;
        bool startStored = false;
        bool operator==(const StartShape&) const = default;
        quint64 hash() const
        {
            return mix(mix(mix(mix(mix(0x9E3779B97F4A7C15ull, startTimeID), plannedStart), programLocalID), shift),
                       startStored);
        }
    };
    // A table of shapes, each kept once: a program's day has a shape per station and per start time.
    template <class Shape, size_t Limit>
    struct ShapeTable {
        std::vector<Shape> items;
        std::vector<quint16> index; // open addressing by hash: number + 1, 0 free
        // The shape's number, added when new; nothing when the table holds all it can number
        // (Limit shapes: the record's field holds no more).
        std::optional<quint16> number(const Shape& shape);
        // The same for a record that held shape `known` before: kept while it is still that shape.
        std::optional<quint16> number(const Shape& shape, quint16 known)
        {
            if (known < items.size() && items[known] == shape) return known;
            return number(shape);
        }
        // Keeps only the shapes `used` marks, in their order; `renumbered` receives each one's new number.
        void keepOnly(const std::vector<bool>& used, std::vector<quint16>& renumbered);

    private:
        void place(size_t number);
        void reindex();
    };
    // Gives up the start shapes no in-line record uses any more (passes that move starts leave
    // the old ones behind), when the packs since the last time make the sweep over the records
    // worth it; says whether it did.
    bool compactStarts();

    // Files a record under its ID (or a fresh one, as Add); returns its position.
    size_t file(Record record, QString* sKey);
    // The ID a new event is filed under: the one it asks for when free, else the first free one of
    // up to 15 fresh draws (freshID of the library's generator), else one above the highest event
    // ID held (highest(), at least 0). taken(id) tells whether an ID is filed. Nothing when no ID is
    // free. Filing and the preview of a prediction's draws both choose through this.
    static qint32 freshID(double draw);
    template <class Taken, class Draw, class Highest>
    static std::optional<qint32> chooseID(qint32 wanted, Taken&& taken, Draw&& draw, Highest&& highest)
    {
        if (!taken(wanted)) return wanted;
        for (int attempt = 0; attempt < 15; ++attempt) {
            const qint32 id = freshID(draw());
            if (!taken(id)) return id;
        }
        const qint64 h = highest();
        if (h < std::numeric_limits<qint32>::max() && !taken(static_cast<qint32>(h + 1)))
            return static_cast<qint32>(h + 1);
        return std::nullopt;
    }
    // The highest event ID held (a made cEvent's own), at least 0.
    qint64 highestEventID() const;
    // Where the library's generator (LcgRandom's state) stands after filing `count` new events one
    // after the other, each asking for firstID(draw) and a taken one drawn afresh as file() draws;
    // from `state`, the collection unchanged. Stops where filing would fail. scratch is room to reuse.
    std::uint32_t previewFiling(qint64 count, std::uint32_t state, qint32 (*firstID)(double),
                                std::vector<qint32>& scratch) const;
    // Takes the collection back to its first `count` events.
    void truncate(size_t count);
    // Readies the collection for that many more records filed one after the other: room taken at
    // once, and an index kept grown and brought into the cache when the lookups would touch most of
    // it anyway.
    void prepareToFile(size_t more);
    // A batch of that many filings (a program's predicted day): prepareToFile, and while the
    // collection keeps no index and holds few events beside the batch, whether an ID is taken is
    // answered from marks kept by the filing thread (the IDs held and filed) instead of an index
    // built for it. endFiling gives the marks back; a Remove, truncate or clear in between does too.
    struct FilingMarks;
    void beginFiling(size_t more);
    void endFiling();
    // previewFiling's draws, and whether it marks the IDs held beside the batch's (kept: the marks
    // the collection keeps, if any).
    class PreviewDraws;
    bool marksHeldInPreview(qint64 count, const FilingMarks* kept) const;
    // The event at a position as it stands (from its cEvent when one was made).
    Record current(size_t position) const;
    Record unpack(size_t position) const;
    // Stores what a pass changed (everything but the filed ID).
    void pack(size_t position, const Record& r) { pack(position, r, filedID(position)); }
    // Stores an event filed under id at a position (a new record there is all zeros).
    void pack(size_t position, const Record& r, qint32 id);
    // What a record keeps in line: its day, that day's distance from the first one stored (biased),
    // its start shape and the record's value.
    struct InLine {
        qint32 day = 0;
        qint64 dayOffset = 0;
        StartShape start;
        qint32 value = 0;
    };
    struct ShapeNumbers {
        quint16 station = 0;
        quint16 start = 0;
    };
    // pack's steps: the fields of a record that fits in line (nothing when a number does not fit
    // its field); a start's whole seconds from a day's midnight when they read back to the bit; the
    // numbers of its shapes, the ones the record held kept while they still match (nothing when a
    // table is full); and the record stored in line or whole beside the records.
    std::optional<InLine> inLineFields(const Record& r, qint32 id) const;
    static std::optional<qint64> secondsIntoDay(DateTime startTime, qint32 day);
    std::optional<ShapeNumbers> shapeNumbers(const Record& r, const StartShape& start, const Stored& old);
    void storeInLine(Stored& s, const InLine& fit, ShapeNumbers numbers, qint32 duration, qint32 id);
    void storeOutOfLine(Stored& s, const Record& r, qint32 id);
    // The ID the record at a position is filed under (asked for every ID a lookup or a draw tests).
    qint32 filedID(size_t position) const
    {
        const Stored& s = m_records[position];
        if (s.outOfLine()) [[unlikely]]
            return m_d->outOfLine->entries[s.low].id;
        return static_cast<qint32>(s.field(0, Stored::kIDBits));
    }
    // How many events are kept out of line.
    size_t keptOutOfLine() const
    {
        return m_d && m_d->outOfLine ? m_d->outOfLine->entries.size() - m_d->outOfLine->free.size() : 0;
    }
    // Gives up a record's place out of line, if it has one.
    void releaseOutOfLine(const Stored& s);
    // Every event in position order, for a pass that may change its start time and placement
    // (what it changes reaches a made cEvent too).
    // What the events of each run of kBlock positions have in common, so that a pass can step over
    // whole runs it has nothing to do with (a month's verification holds thirty days of events and
    // works on one).
    struct Block {
        double minStart = 0; // smallest start time value
        double maxEnd = 0;   // largest start time value plus the duration (at least 0) and 120 s, in days
        qint32 minWaterDay = 0;
        qint32 maxWaterDay = 0;
        bool allPlaced = true;
        bool known = false;
    };
    static constexpr size_t kBlock = 256;

    // Every event in position order, for a pass that may change its start time and placement
    // (what it changes reaches a made cEvent too). A run of events for which skip(block) is true
    // is passed over; while any cEvent was made, none is.
    template <class Skip, class F>
    void update(Skip&& skip, F&& f)
    {
        const size_t n = m_records.size();
        for (size_t begin = 0; begin < n; begin += kBlock) {
            const size_t b = begin / kBlock, end = std::min(n, begin + kBlock);
            if (summaryKnown(b) && skip(m_d->blocks[b])) continue;
            Block k;
            for (size_t i = begin; i < end; ++i) {
                if (!m_d->made.empty() && m_d->made[i]) {
                    Record r = fromEvent(*m_d->made[i]);
                    f(r);
                    toEvent(r, *m_d->made[i]);
                    summarize(k, r, i == begin);
                } else {
                    Record r = unpack(i);
                    f(r);
                    pack(i, r);
                    summarize(k, r, i == begin);
                }
            }
            keepSummary(b, k);
        }
    }
    // The same for a pass that only reads; skipped(n) hears of each run of n events passed over.
    template <class Skip, class F, class Skipped>
    void read(Skip&& skip, F&& f, Skipped&& skipped) const
    {
        readUntil(
            skip,
            [&](const Record& r) {
                f(r);
                return false;
            },
            skipped);
    }
    // Whether any event, in position order, answers true to found; runs of events for which
    // skip(block) is true are passed over. Stops at the first that does.
    template <class Skip, class Found>
    bool any(Skip&& skip, Found&& found) const
    {
        return readUntil(skip, found, [](size_t) {});
    }
    // Reads the events in position order until one answers true to found (and says whether one did).
    template <class Skip, class Found, class Skipped>
    bool readUntil(Skip&& skip, Found&& found, Skipped&& skipped) const
    {
        const size_t n = m_records.size();
        for (size_t begin = 0; begin < n; begin += kBlock) {
            const size_t b = begin / kBlock, end = std::min(n, begin + kBlock);
            if (summaryKnown(b) && skip(m_d->blocks[b])) {
                skipped(end - begin);
                continue;
            }
            Block k;
            for (size_t i = begin; i < end; ++i) {
                const Record r = current(i);
                if (found(r)) return true;
                summarize(k, r, i == begin);
            }
            keepSummary(b, k);
        }
        return false;
    }
    // Whether every event's flow factor lies within -bound..bound (a made cEvent's own, an event kept
    // out of line included). Answers from the station table, so it may say no for a flow that an
    // event no longer has, never yes for one an event has.
    bool flowsWithin(qint32 bound) const;
    // A run's summary is made as a pass visits it, and trusted by the next pass while none of its
    // events has changed and no cEvent was made.
    static void summarize(Block& k, const Record& r, bool first);
    bool summaryKnown(size_t b) const { return m_d->made.empty() && b < m_d->blocks.size() && m_d->blocks[b].known; }
    void keepSummary(size_t b, const Block& k) const
    {
        if (b >= m_d->blocks.size()) m_d->blocks.resize(b + 1);
        m_d->blocks[b] = k;
        m_d->blocks[b].known = true;
    }

    static Record fromEvent(const cEvent& e);
    static void toEvent(const Record& r, cEvent& e);
    Ptr made(size_t position) const;

    qsizetype indexOf(QStringView key) const;
    // The position of the record filed under id, or -1; the index is made here when there is none.
    qsizetype positionOfID(qint32 id) const;
    size_t homeSlot(qint32 id) const;
    void insertSlot(size_t position) const;
    bool indexed() const { return m_d && m_d->slotCount != 0; }
    bool indexFits(size_t records) const;
    // Makes an index with room for that many events (at least those held) and fills it.
    void rebuildIndex(size_t capacity) const;
    // Gives up the index (made again from the records when next needed).
    void dropIndex();

    // The arrays a day's prediction fills come from the bulk allocator: a prediction on worker
    // threads carves them from large blocks instead of growing each thread's heap page by page.
    template <class T>
    using Array = std::vector<T, BulkAllocator<T>>;
    Array<Stored> m_records;
    // The events stored out of line, whole, with the ID each is filed under; a place freed is used
    // again. Made at the first (a program's events seldom have any).
    struct OutOfLine {
        struct Entry {
            qint32 id = 0;
            Record record;
        };
        std::vector<Entry> entries;
        std::vector<quint32> free;
    };
    // Everything but the records that a collection needs once events were filed in it. A maximal
    // network holds 40,000 collections, nearly all empty after an open: they keep only a null
    // pointer to it. Made at the first filing and given up by clear().
    struct Detail {
        // The day the records' days are counted from: the first in-line event's, kept until cleared.
        qint32 baseDay = 0;
        bool hasBaseDay = false;
        ShapeTable<StationShape, size_t(1) << Stored::kStationBits> stations;
        ShapeTable<StartShape, size_t(1) << Stored::kStartBits> starts;
        // The summary of each run of kBlock positions, as far as asked for.
        std::vector<Block> blocks;
        std::unique_ptr<OutOfLine> outOfLine;
        // Beside each record its cEvent once one was made; empty while none was.
        std::vector<Ptr> made;
        // Position + 1 of the record in each slot of the index, 0 for a free slot: narrow slots
        // while the positions fit in 16 bits, wide ones beyond. No slots at all (slotCount 0) while
        // no key was looked up since the collection was filled by a prediction: a maximal network's
        // day holds some 100 million events, and their index would cost a third of a gigabyte that
        // the passes over them never read. The first lookup makes it, even from a const member.
        Array<quint16> narrowSlots;
        Array<quint32> wideSlots;
        size_t slotCount = 0;
        // Records packed since the start table was last compacted.
        size_t packsSinceCompaction = 0;
        // The filing thread's marks while a batch uses them (beginFiling).
        FilingMarks* filing = nullptr;
        // Marks of every ID filed, kept once the collection holds many events (heldMarks) and from
        // then on brought up to date by each filing and removal: a day filed beside a month of days
        // then asks them instead of marking every ID held anew for each batch and each preview.
        std::unique_ptr<FilingMarks> held;
    };
    // The marks of the IDs filed, made now when the collection holds enough events for them to
    // pay (kKeepMarksFrom); null while it holds fewer.
    FilingMarks* heldMarks() const;
    // Brings into the cache the mark a filing under id would test, where the collection keeps marks.
    void fetchMarkOf(qint32 id) const;
    static constexpr size_t kKeepMarksFrom = 4096;
    // Null while nothing was filed (and after clear()); every member that reaches a record may
    // use it, since a record exists only once it was made.
    std::unique_ptr<Detail> m_d;
    Detail& detail();
    QString m_currentKey = QStringLiteral("NONE");
    qint32 m_nextID = 0;
};

} // namespace zam
