#include "zamcore/cEvent.h"

#include "zamplatform/Numeric.h"
#include "zamplatform/Random.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_set>

namespace zam {

void cEvent::setRunPlacement(DateTime waterDay, qint32 plannedStartSeconds, qint32 runOffsetSeconds)
{
    m_hasPlacement = true;
    m_WaterDay = waterDay.datePart();
    m_PlannedStart = plannedStartSeconds;
    m_RunOffset = runOffsetSeconds;
}

Events::Events()
{
    static_assert(sizeof(Stored) == 12, "an event is stored in 12 bytes, its ID among them");
    static_assert(sizeof(Events) <= 80, "an empty collection keeps its records, key, next ID and one pointer");
}
Events::~Events()
{
    endFiling();
}

namespace {

quint32 idHash(qint32 id)
{
    return static_cast<quint32>((static_cast<quint64>(static_cast<quint32>(id)) * 0x9E3779B97F4A7C15ull) >> 32);
}

// The ID an event key names: "EVE" in any letter case and the ID written as its own text (no sign
// but a minus, no leading zero), as Add files it; nothing for any other text.
std::optional<qint32> idOfKey(QStringView key)
{
    const qsizetype n = key.size();
    if (n < 4 || n > 14) return std::nullopt;
    auto is = [&](qsizetype i, char16_t lower) { return key[i].unicode() == lower || key[i].unicode() == lower - 32; };
    if (!is(0, u'e') || !is(1, u'v') || !is(2, u'e')) return std::nullopt;
    qsizetype i = 3;
    const bool negative = key[i] == QLatin1Char('-');
    if (negative) ++i;
    if (i >= n || (key[i] == QLatin1Char('0') && (n - i > 1 || negative))) return std::nullopt;
    qint64 value = 0;
    for (; i < n; ++i) {
        const char16_t d = key[i].unicode();
        if (d < u'0' || d > u'9') return std::nullopt;
        value = value * 10 + (d - u'0');
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max()) return std::nullopt;
    return static_cast<qint32>(value);
}

QString keyOf(qint32 id)
{
    return QStringLiteral("EVE") + QString::number(id);
}

// Marks of event IDs: a bit for each ID a prediction's draw can ask for (0 to kMarkedIDs - 1) in
// words of 32 (kMarkWords of them, clear between uses), any other ID in a set of its own (only the
// last resort files one, above every ID held, so it is rarely asked about).
constexpr qint32 kMarkedIDs = 500002;
constexpr size_t kMarkWords = (kMarkedIDs + 31) / 32;
bool markable(qint32 id)
{
    return id >= 0 && id < kMarkedIDs;
}
struct IDMarks {
    qint32* words;
    std::unordered_set<qint32>& others;

    void mark(qint32 id) const
    {
        if (markable(id))
            words[static_cast<size_t>(id) >> 5] = static_cast<qint32>(
                static_cast<quint32>(words[static_cast<size_t>(id) >> 5]) | (1u << (static_cast<quint32>(id) & 31)));
        else
            others.insert(id);
    }
    bool marked(qint32 id) const
    {
        if (markable(id))
            return (static_cast<quint32>(words[static_cast<size_t>(id) >> 5]) &
                    (1u << (static_cast<quint32>(id) & 31))) != 0;
        return others.count(id) != 0;
    }
    void unmark(qint32 id) const
    {
        if (markable(id))
            words[static_cast<size_t>(id) >> 5] = static_cast<qint32>(
                static_cast<quint32>(words[static_cast<size_t>(id) >> 5]) & ~(1u << (static_cast<quint32>(id) & 31)));
        else
            others.erase(id);
    }
    // Clears the word of a marked ID whole (so every mark in it must be this use's); the set is the
    // owner's to clear.
    void clearWordOf(qint32 id) const
    {
        if (markable(id)) words[static_cast<size_t>(id) >> 5] = 0;
    }
};

} // namespace

// The marks a filing thread lends to one batch at a time.
struct Events::FilingMarks {
    std::vector<qint32> words;
    std::unordered_set<qint32> others;
    const Events* owner = nullptr;
    IDMarks marks() { return IDMarks{words.data(), others}; }
};

void Events::fetchMarkOf(qint32 id) const
{
    if (m_d && m_d->held && markable(id)) __builtin_prefetch(m_d->held->words.data() + (static_cast<size_t>(id) >> 5));
}

Events::FilingMarks* Events::heldMarks() const
{
    if (!m_d) return nullptr;
    if (m_d->held) return m_d->held.get();
    if (m_records.size() < kKeepMarksFrom) return nullptr;
    m_d->held = std::make_unique<FilingMarks>();
    m_d->held->words.assign(kMarkWords, 0);
    const IDMarks marks = m_d->held->marks();
    for (size_t i = 0; i < m_records.size(); ++i) marks.mark(filedID(i));
    return m_d->held.get();
}

Events::Record Events::fromEvent(const cEvent& e)
{
    Record r;
    r.startTime = e.StartTime();
    r.startSeconds = r.startTime.linearSeconds();
    r.eventDate = e.EventDate();
    r.eventID = e.EventID();
    r.localID = e.LocalID();
    r.startTimeID = e.StartTimeID();
    r.stationID = e.StationID();
    r.programLocalID = e.ProgramLocalID();
    r.duration = e.Duration();
    r.waterFlowFactor = e.WaterFlowFactor();
    if (e.hasRunPlacement()) {
        r.waterDay = static_cast<qint32>(e.waterDay().dayNumber());
        r.plannedStart = e.plannedStartSeconds();
        r.runOffset = e.runOffsetSeconds();
    }
    return r;
}

void Events::toEvent(const Record& r, cEvent& e)
{
    e.setStartTime(r.startTime);
    e.setEventDate(r.eventDate);
    e.setEventID(r.eventID);
    e.setLocalID(r.localID);
    e.setStartTimeID(r.startTimeID);
    e.setStationID(r.stationID);
    e.setProgramLocalID(r.programLocalID);
    e.setDuration(r.duration);
    e.setWaterFlowFactor(r.waterFlowFactor);
    if (r.placed()) e.setRunPlacement(DateTime::fromDayAndSeconds(r.waterDay, 0), r.plannedStart, r.runOffset);
}

Events::Record Events::current(size_t position) const
{
    if (!m_d->made.empty() && m_d->made[position]) return fromEvent(*m_d->made[position]);
    return unpack(position);
}

Events::Record Events::unpack(size_t position) const
{
    const Stored& s = m_records[position];
    Record r;
    if (s.outOfLine()) {
        const OutOfLine::Entry& entry = m_d->outOfLine->entries[s.low];
        r = entry.record;
        r.eventID = entry.id;
        r.startSeconds = r.startTime.linearSeconds();
        return r;
    }
    const StationShape& station = m_d->stations.items[s.field(Stored::kStationShift, Stored::kStationBits)];
    const StartShape& start = m_d->starts.items[s.field(Stored::kStartShift, Stored::kStartBits)];
    const qint32 day =
        m_d->baseDay + static_cast<qint32>(s.field(Stored::kDayShift, Stored::kDayBits)) - Stored::kDayBias;
    r.eventID = static_cast<qint32>(s.field(0, Stored::kIDBits));
    r.localID = station.localID;
    r.stationID = station.stationID;
    r.waterFlowFactor = station.waterFlowFactor;
    r.startTimeID = start.startTimeID;
    r.plannedStart = start.plannedStart;
    r.programLocalID = start.programLocalID;
    r.duration = static_cast<qint32>(s.field(Stored::kDurationShift, Stored::kDurationBits));
    r.runOffset = start.startStored ? start.shift : s.value;
    const qint64 seconds = start.startStored ? qint64(s.value) : qint64(start.shift) + s.value;
    r.eventDate = DateTime(static_cast<double>(day));
    r.startTime = DateTime::fromDayAndSeconds(day, seconds);
    r.startSeconds = qint64(day) * 86400 + seconds;
    r.waterDay = day;
    return r;
}

template <class Shape, size_t Limit>
std::optional<quint16> Events::ShapeTable<Shape, Limit>::number(const Shape& shape)
{
    if (!index.empty()) {
        const size_t mask = index.size() - 1;
        for (size_t slot = shape.hash() & mask; index[slot] != 0; slot = (slot + 1) & mask)
            if (items[index[slot] - 1u] == shape) return static_cast<quint16>(index[slot] - 1u);
    }
    // The index keeps number + 1 in 16 bits.
    static_assert(Limit < 0xFFFF);
    if (items.size() >= Limit) return std::nullopt;
    items.push_back(shape);
    if (items.size() * 2 > index.size())
        reindex();
    else
        place(items.size() - 1);
    return static_cast<quint16>(items.size() - 1);
}

template <class Shape, size_t Limit>
void Events::ShapeTable<Shape, Limit>::place(size_t number)
{
    const size_t mask = index.size() - 1;
    size_t slot = items[number].hash() & mask;
    while (index[slot] != 0) slot = (slot + 1) & mask;
    index[slot] = static_cast<quint16>(number + 1);
}

template <class Shape, size_t Limit>
void Events::ShapeTable<Shape, Limit>::reindex()
{
    size_t width = 16;
    while (items.size() * 2 > width) width *= 2;
    index.assign(width, 0);
    for (size_t n = 0; n < items.size(); ++n) place(n);
}

template <class Shape, size_t Limit>
void Events::ShapeTable<Shape, Limit>::keepOnly(const std::vector<bool>& used, std::vector<quint16>& renumbered)
{
    renumbered.assign(items.size(), 0);
    size_t kept = 0;
    for (size_t n = 0; n < items.size(); ++n) {
        if (!used[n]) continue;
        renumbered[n] = static_cast<quint16>(kept);
        items[kept++] = items[n];
    }
    items.resize(kept);
    reindex();
}

bool Events::compactStarts()
{
    // Each sweep reads every record; at least an eighth of a record packed for each keeps the
    // sweeps' share of the packs' work small, also when a sweep frees few shapes.
    if (m_d->packsSinceCompaction * 8 < m_records.size()) return false;
    m_d->packsSinceCompaction = 0;
    const quint64 fieldMask = ((quint64(1) << Stored::kStartBits) - 1) << Stored::kStartShift;
    std::vector<bool> used(m_d->starts.items.size(), false);
    for (const Stored& s : m_records)
        if (!s.outOfLine()) used[s.field(Stored::kStartShift, Stored::kStartBits)] = true;
    std::vector<quint16> renumbered;
    m_d->starts.keepOnly(used, renumbered);
    for (Stored& s : m_records) {
        if (s.outOfLine()) continue;
        const quint64 b = s.bits();
        s.setBits((b & ~fieldMask) |
                  (quint64(renumbered[(b & fieldMask) >> Stored::kStartShift]) << Stored::kStartShift));
    }
    return true;
}

void Events::releaseOutOfLine(const Stored& s)
{
    if (!s.outOfLine()) return;
    const quint32 place = s.low;
    m_d->outOfLine->entries[place] = OutOfLine::Entry();
    m_d->outOfLine->free.push_back(place);
}

std::optional<Events::InLine> Events::inLineFields(const Record& r, qint32 id) const
{
    // A whole day within reach of a day number (the same value to the bit: not -0), with the water
    // day the same day or no placement at all, and a start a whole number of seconds from it that
    // reads back to the bit, fits in line when every number fits its field. A whole day's value is
    // its day number.
    const double date = r.eventDate.value();
    const bool wholeDay =
        date > std::numeric_limits<qint32>::min() && date <= std::numeric_limits<qint32>::max() &&
        std::bit_cast<quint64>(static_cast<double>(static_cast<qint32>(date))) == std::bit_cast<quint64>(date);
    if (!wholeDay) return std::nullopt;
    const auto day = static_cast<qint32>(date);
    if ((r.placed() && r.waterDay != day) || id < 0 || id >= (1 << Stored::kIDBits) || r.duration < 0 ||
        r.duration >= (1 << Stored::kDurationBits))
        return std::nullopt;
    // The first day stored in line is the one the others are counted from.
    const qint64 dayOffset = qint64(day) - (m_d->hasBaseDay ? m_d->baseDay : day) + Stored::kDayBias;
    if (dayOffset < 0 || dayOffset >= (1 << Stored::kDayBits)) return std::nullopt;
    const std::optional<qint64> seconds = secondsIntoDay(r.startTime, day);
    if (!seconds) return std::nullopt;
    // A placed event keeps its offset into the run, its start shape where the run starts; any
    // other keeps its start's seconds, the shape its offset.
    const qint64 shift = r.placed() ? *seconds - r.runOffset : r.runOffset;
    if (shift < std::numeric_limits<qint32>::min() || shift > std::numeric_limits<qint32>::max()) return std::nullopt;
    const StartShape start{r.startTimeID, r.plannedStart, r.programLocalID, static_cast<qint32>(shift), !r.placed()};
    return InLine{day, dayOffset, start, r.placed() ? r.runOffset : static_cast<qint32>(*seconds)};
}

std::optional<qint64> Events::secondsIntoDay(DateTime startTime, qint32 day)
{
    const double start = startTime.value();
    if (!std::isfinite(start) || std::abs(start - day) >= 20000.0) return std::nullopt;
    const qint64 seconds = startTime.linearSeconds() - qint64(day) * 86400;
    if (seconds < std::numeric_limits<qint32>::min() || seconds > std::numeric_limits<qint32>::max() ||
        std::bit_cast<quint64>(DateTime::fromDayAndSeconds(day, seconds).value()) != std::bit_cast<quint64>(start))
        return std::nullopt;
    return seconds;
}

std::optional<Events::ShapeNumbers> Events::shapeNumbers(const Record& r, const StartShape& start, const Stored& old)
{
    // A pass that moves events keeps their shapes: the tables are asked only for a new one.
    const bool wasInLine = !old.outOfLine();
    const StationShape st{r.localID, r.stationID, r.waterFlowFactor};
    const std::optional<quint16> station =
        wasInLine
            ? m_d->stations.number(st, static_cast<quint16>(old.field(Stored::kStationShift, Stored::kStationBits)))
            : m_d->stations.number(st);
    std::optional<quint16> startNumber =
        wasInLine ? m_d->starts.number(start, static_cast<quint16>(old.field(Stored::kStartShift, Stored::kStartBits)))
                  : m_d->starts.number(start);
    // A full start table may hold shapes that passes moving starts left unused.
    if (!startNumber && compactStarts()) startNumber = m_d->starts.number(start);
    if (!station || !startNumber) return std::nullopt;
    return ShapeNumbers{*station, *startNumber};
}

void Events::storeInLine(Stored& s, const InLine& fit, ShapeNumbers numbers, qint32 duration, qint32 id)
{
    releaseOutOfLine(s);
    if (!m_d->hasBaseDay) {
        m_d->baseDay = fit.day;
        m_d->hasBaseDay = true;
    }
    s.setBits(static_cast<quint64>(id) | (quint64(numbers.station) << Stored::kStationShift) |
              (quint64(numbers.start) << Stored::kStartShift) |
              (static_cast<quint64>(fit.dayOffset) << Stored::kDayShift) |
              (static_cast<quint64>(duration) << Stored::kDurationShift));
    s.value = fit.value;
}

void Events::storeOutOfLine(Stored& s, const Record& r, qint32 id)
{
    // A record already kept out of line keeps its place there.
    if (s.outOfLine()) {
        m_d->outOfLine->entries[s.low].record = r;
        return;
    }
    if (!m_d->outOfLine) m_d->outOfLine = std::make_unique<OutOfLine>();
    quint32 place = 0;
    if (!m_d->outOfLine->free.empty()) {
        place = m_d->outOfLine->free.back();
        m_d->outOfLine->free.pop_back();
        m_d->outOfLine->entries[place] = OutOfLine::Entry{id, r};
    } else {
        place = static_cast<quint32>(m_d->outOfLine->entries.size());
        m_d->outOfLine->entries.push_back(OutOfLine::Entry{id, r});
    }
    s = Stored();
    s.setBits(Stored::kOutOfLine | place);
}

void Events::pack(size_t position, const Record& r, qint32 id)
{
    if (position / kBlock < m_d->blocks.size()) m_d->blocks[position / kBlock].known = false;
    Stored& s = m_records[position];
    const std::optional<InLine> fit = inLineFields(r, id);
    ++m_d->packsSinceCompaction;
    const std::optional<ShapeNumbers> numbers = fit ? shapeNumbers(r, fit->start, s) : std::nullopt;
    if (numbers)
        storeInLine(s, *fit, *numbers, r.duration, id);
    else
        storeOutOfLine(s, r, id);
}

bool Events::flowsWithin(qint32 bound) const
{
    if (!m_d) return true;
    const auto within = [bound](qint32 flow) { return flow >= -bound && flow <= bound; };
    for (const StationShape& s : m_d->stations.items)
        if (!within(s.waterFlowFactor)) return false;
    if (m_d->outOfLine)
        for (const OutOfLine::Entry& entry : m_d->outOfLine->entries)
            if (!within(entry.record.waterFlowFactor)) return false; // a free place holds no flow
    for (const Ptr& e : m_d->made)
        if (e && !within(e->WaterFlowFactor())) return false;
    return true;
}

void Events::summarize(Block& k, const Record& r, bool first)
{
    const double start = r.startTime.value();
    const double ends = start + (std::max<qint64>(r.duration, 0) + 120) / 86400.0;
    if (first) {
        k = Block();
        k.minStart = start;
        k.maxEnd = ends;
        k.minWaterDay = k.maxWaterDay = r.waterDay;
    }
    k.minStart = std::min(k.minStart, start);
    k.maxEnd = std::max(k.maxEnd, ends);
    if (r.placed()) {
        k.minWaterDay = std::min(k.minWaterDay, r.waterDay);
        k.maxWaterDay = std::max(k.maxWaterDay, r.waterDay);
    } else {
        k.allPlaced = false;
    }
}

Events::Ptr Events::made(size_t position) const
{
    if (m_d->made.empty()) m_d->made.resize(m_records.size());
    Ptr& p = m_d->made[position];
    if (!p) {
        p = std::make_shared<cEvent>();
        toEvent(unpack(position), *p);
    }
    return p;
}

// The index is open addressing on the filed ID with linear probing, at most two thirds full, its
// slots 16 bits wide while the positions fit (a program's day is a few hundred events; the index
// costs about 3 bytes an event instead of the 16 of a power-of-two table of 32-bit slots).
size_t Events::homeSlot(qint32 id) const
{
    return static_cast<size_t>((static_cast<quint64>(idHash(id)) * m_d->slotCount) >> 32);
}

qsizetype Events::positionOfID(qint32 id) const
{
    if (m_records.empty()) return -1;
    if (!indexed()) rebuildIndex(m_records.size());
    // One probe loop per slot width, the width chosen once.
    const auto probe = [&](const auto* table) -> qsizetype {
        for (size_t s = homeSlot(id);; s = s + 1 == m_d->slotCount ? 0 : s + 1) {
            const quint32 v = table[s];
            if (v == 0) return -1;
            if (filedID(v - 1) == id) return static_cast<qsizetype>(v - 1);
        }
    };
    return m_d->narrowSlots.empty() ? probe(m_d->wideSlots.data()) : probe(m_d->narrowSlots.data());
}

qsizetype Events::indexOf(QStringView key) const
{
    const auto id = idOfKey(key);
    return id ? positionOfID(*id) : -1;
}

void Events::insertSlot(size_t position) const
{
    const auto place = [&](auto* table, auto value) {
        size_t s = homeSlot(filedID(position));
        while (table[s] != 0) s = s + 1 == m_d->slotCount ? 0 : s + 1;
        table[s] = value;
    };
    if (m_d->narrowSlots.empty())
        place(m_d->wideSlots.data(), static_cast<quint32>(position + 1));
    else
        place(m_d->narrowSlots.data(), static_cast<quint16>(position + 1));
}

bool Events::indexFits(size_t records) const
{
    return records * 3 <= m_d->slotCount * 2;
}

void Events::rebuildIndex(size_t capacity) const
{
    capacity = std::max(capacity, m_records.size());
    m_d->slotCount = std::max<size_t>(16, capacity * 3 / 2 + 1);
    m_d->narrowSlots.clear();
    m_d->wideSlots.clear();
    if (capacity < 0xFFFF)
        m_d->narrowSlots.assign(m_d->slotCount, 0);
    else
        m_d->wideSlots.assign(m_d->slotCount, 0);
    for (size_t i = 0; i < m_records.size(); ++i) insertSlot(i);
}

void Events::dropIndex()
{
    if (!m_d) return;
    m_d->narrowSlots = Array<quint16>();
    m_d->wideSlots = Array<quint32>();
    m_d->slotCount = 0;
}

void Events::reserve(qsizetype events)
{
    if (events <= 0) return;
    const size_t n = static_cast<size_t>(events);
    m_records.reserve(n);
    if (m_d && !m_d->made.empty()) m_d->made.reserve(n);
    if (indexed() && !indexFits(n)) rebuildIndex(n);
}

void Events::prepareToFile(size_t more)
{
    if (more == 0) return;
    const size_t held = m_records.size(), total = held + more;
    if (m_records.capacity() < total) {
        // As the records would grow one by one (at least doubling), but in one step; the first
        // batch of an empty collection takes just its room.
        const size_t room = std::max(total, 2 * m_records.capacity());
        m_records.reserve(room);
        if (m_d && !m_d->made.empty()) m_d->made.reserve(room);
    }
    if (!indexed()) return;
    if (!indexFits(total)) rebuildIndex(held == 0 ? total : std::max(total, 2 * held));
    // Each lookup lands on a random slot and a random ID: one or two cache misses each. When the
    // batch is large for the index (a program's day filed beside a month of its days), one sweep
    // over both costs far less than those misses.
    const char* slotData = m_d->narrowSlots.empty() ? reinterpret_cast<const char*>(m_d->wideSlots.data())
                                                    : reinterpret_cast<const char*>(m_d->narrowSlots.data());
    const size_t slotBytes = m_d->slotCount * (m_d->narrowSlots.empty() ? sizeof(quint32) : sizeof(quint16));
    const size_t idBytes = held * sizeof(Stored);
    constexpr size_t kLine = 64;
    if ((slotBytes + idBytes) / kLine > 8 * more) return;
    const char* ids = reinterpret_cast<const char*>(m_records.data());
    for (size_t at = 0; at < slotBytes; at += kLine) __builtin_prefetch(slotData + at);
    for (size_t at = 0; at < idBytes; at += kLine) __builtin_prefetch(ids + at);
}

void Events::beginFiling(size_t more)
{
    prepareToFile(more);
    // With an index, or many events held beside the batch (a program's day filed beside a month of
    // its days), the index answers: marking every ID held would cost more.
    if ((m_d && m_d->filing) || indexed() || more == 0 || m_records.size() > 32 * more || heldMarks()) return;
    static thread_local FilingMarks lent;
    if (lent.owner) return; // lent to another collection's batch on this thread
    if (lent.words.size() != kMarkWords) lent.words.assign(kMarkWords, 0);
    lent.owner = this;
    detail().filing = &lent;
    const IDMarks marks = lent.marks();
    for (size_t i = 0; i < m_records.size(); ++i) marks.mark(filedID(i));
}

void Events::endFiling()
{
    if (!m_d || !m_d->filing) return;
    // Every ID marked is one a record is filed under: the batch only adds.
    const IDMarks marks = m_d->filing->marks();
    for (size_t i = 0; i < m_records.size(); ++i) marks.clearWordOf(filedID(i));
    m_d->filing->others.clear();
    m_d->filing->owner = nullptr;
    m_d->filing = nullptr;
}

qint32 Events::freshID(double draw)
{
    return static_cast<qint32>(roundHalfEven(draw * 100000.0));
}

qint64 Events::highestEventID() const
{
    qint64 highest = 0;
    for (size_t i = 0; i < m_records.size(); ++i) highest = std::max<qint64>(highest, current(i).eventID);
    return highest;
}

size_t Events::file(Record record, QString* sKey)
{
    // A taken ID is drawn afresh from the running generator (reseeding it here would repeat the
    // same draws within one clock tick); the last resort is one above the highest ID held.
    const auto id = chooseID(
        record.eventID,
        [&](qint32 candidate) {
            if (sKey) *sKey = keyOf(candidate);
            if (m_d && m_d->filing) return m_d->filing->marks().marked(candidate);
            if (m_d && m_d->held) return m_d->held->marks().marked(candidate);
            return positionOfID(candidate) >= 0;
        },
        [] { return rnd(); }, [&] { return highestEventID(); });
    if (!id) raiseRuntime(errDuplicateKey, QStringLiteral("Events.Add"));
    detail();
    m_records.push_back(Stored());
    pack(m_records.size() - 1, record, *id);
    if (!m_d->made.empty()) m_d->made.emplace_back();
    if (m_d->filing) m_d->filing->marks().mark(*id);
    if (m_d->held) m_d->held->marks().mark(*id);
    // Without an index the next lookup makes one from the records, this one among them.
    if (indexed()) {
        if (!indexFits(m_records.size()))
            rebuildIndex(m_records.size() * 2);
        else
            insertSlot(m_records.size() - 1);
    }
    return m_records.size() - 1;
}

// The draws of a preview: the library's generator stepped on from a state. The generator's states
// follow one another whatever is taken, so the IDs the next draws will ask about are known: where
// the collection keeps marks of its IDs, the marks for them (a cache miss each, in marks of a month
// of days) are fetched some draws ahead, as the first ask of an event and as a draw afresh.
class Events::PreviewDraws {
public:
    PreviewDraws(std::uint32_t state, const qint32* keptWords, qint32 (*firstID)(double))
        : m_state(state), m_ahead(state), m_keptWords(keptWords), m_firstID(firstID)
    {
        for (int k = 0; k < kAhead; ++k) m_ahead = LcgRandom::step(m_ahead);
    }
    // (Written out in the draw: a helper doing nothing but fetching would be dropped as having no effect.)
    double operator()()
    {
        m_state = LcgRandom::step(m_state);
        if (m_keptWords) {
            m_ahead = LcgRandom::step(m_ahead);
            const qint32 first = m_firstID(LcgRandom::value(m_ahead)), fresh = freshID(LcgRandom::value(m_ahead));
            if (markable(first)) __builtin_prefetch(m_keptWords + (static_cast<size_t>(first) >> 5));
            if (markable(fresh)) __builtin_prefetch(m_keptWords + (static_cast<size_t>(fresh) >> 5));
        }
        return LcgRandom::value(m_state);
    }
    std::uint32_t state() const { return m_state; }

private:
    static constexpr int kAhead = 32;
    std::uint32_t m_state;
    std::uint32_t m_ahead;
    const qint32* m_keptWords;
    qint32 (*m_firstID)(double);
};

bool Events::marksHeldInPreview(qint64 count, const FilingMarks* kept) const
{
    // The IDs held are marked too when they are not many beside the batch (a program's day filed
    // beside a month of its days), or have no index to look them up in (as the filing then marks
    // them): two passes over them cost less than a lookup in the index for every ID asked about,
    // each a cache miss or two, and far less than making the index. A collection that keeps marks
    // of its IDs answers from them.
    return !kept && !m_records.empty() && (!indexed() || m_records.size() <= 32 * static_cast<size_t>(count));
}

std::uint32_t Events::previewFiling(qint64 count, std::uint32_t state, qint32 (*firstID)(double),
                                    std::vector<qint32>& scratch) const
{
    if (count <= 0) return state;
    // The IDs the batch has filed so far, marked in scratch's first words (kept clear between
    // calls), and after them the IDs the batch marked, to clear them again at the end.
    if (scratch.size() < kMarkWords) scratch.assign(kMarkWords, 0);
    scratch.resize(kMarkWords);
    std::unordered_set<qint32> others;
    FilingMarks* const kept = heldMarks();
    const bool heldMarked = marksHeldInPreview(count, kept);
    // (The words move when scratch grows: each use reads them afresh.)
    const auto marks = [&] { return IDMarks{scratch.data(), others}; };
    const auto held = [&](qint32 c) {
        if (kept) return kept->marks().marked(c);
        return positionOfID(c) >= 0;
    };
    if (heldMarked)
        for (size_t i = 0; i < m_records.size(); ++i) marks().mark(filedID(i));
    qint64 batchHighest = 0;
    std::optional<qint64> heldHighest;
    const auto inBatch = [&](qint32 id) { return marks().marked(id); };
    PreviewDraws draw(state, kept ? kept->words.data() : nullptr, firstID);
    for (qint64 i = 0; i < count; ++i) {
        const qint32 wanted = firstID(draw());
        const auto id = chooseID(
            wanted, [&](qint32 c) { return heldMarked ? inBatch(c) : held(c) || inBatch(c); }, draw,
            [&] {
                if (!heldHighest) heldHighest = highestEventID();
                return std::max(*heldHighest, batchHighest);
            });
        if (!id) break;
        marks().mark(*id);
        if (markable(*id)) scratch.push_back(*id);
        batchHighest = std::max<qint64>(batchHighest, *id);
    }
    // Every word a mark was set in is cleared whole: all its marks are this call's.
    for (size_t k = kMarkWords; k < scratch.size(); ++k) marks().clearWordOf(scratch[k]);
    scratch.resize(kMarkWords);
    if (heldMarked)
        for (size_t i = 0; i < m_records.size(); ++i) marks().clearWordOf(filedID(i));
    return draw.state();
}

void Events::truncate(size_t count)
{
    if (count >= m_records.size()) return;
    endFiling();
    if (m_d->held) {
        const IDMarks marks = m_d->held->marks();
        for (size_t i = count; i < m_records.size(); ++i) marks.unmark(filedID(i));
    }
    for (size_t i = count; i < m_records.size(); ++i) releaseOutOfLine(m_records[i]);
    m_records.resize(count);
    if (!m_d->made.empty()) m_d->made.resize(count);
    m_d->blocks.clear();
    dropIndex();
}

Events::Ptr Events::Add(qint32 EventID, qint32 LocalID, qint32 StartTimeID, qint32 StationID, qint32 ProgramLocalID,
                        DateTime EventDate, DateTime StartTime, qint32 Duration, qint32 WaterFlowFactor, QString* sKey)
{
    Record r;
    r.eventID = EventID;
    r.localID = LocalID;
    r.startTimeID = StartTimeID;
    r.stationID = StationID;
    r.programLocalID = ProgramLocalID;
    r.eventDate = EventDate;
    r.startTime = StartTime;
    r.duration = Duration;
    r.waterFlowFactor = WaterFlowFactor;
    return made(file(r, sKey));
}

Events::Ptr Events::Item(const IndexKey& index) const
{
    qsizetype pos = -1;
    if (index.isKey()) {
        pos = indexOf(index.key());
    } else {
        const qint64 p = index.position();
        if (p >= 1 && p <= static_cast<qint64>(m_records.size())) pos = static_cast<qsizetype>(p - 1);
    }
    if (pos < 0) {
        raise(errElementNotFound, QStringLiteral("Events.Item [get]"),
              QStringLiteral("Element '") + index.toText() + QStringLiteral("' not found in collection."),
              ZamErrorDetail::elementNotFound(index.toText()));
    }
    return made(static_cast<size_t>(pos));
}

Events::Ptr Events::find(const QString& key) const
{
    const qsizetype pos = indexOf(key);
    return pos >= 0 ? made(static_cast<size_t>(pos)) : Ptr();
}

void Events::Remove(const IndexKey& index)
{
    qsizetype pos = -1;
    if (index.isKey()) {
        pos = indexOf(index.key());
        if (pos < 0) raiseRuntime(errInvalidProcedureCall, QStringLiteral("Events.Remove"));
    } else {
        const qint64 p = index.position();
        if (p < 1 || p > static_cast<qint64>(m_records.size()))
            raiseRuntime(errSubscriptOutOfRange, QStringLiteral("Events.Remove"));
        pos = static_cast<qsizetype>(p - 1);
    }
    endFiling();
    m_d->blocks.clear();
    if (m_d->held) m_d->held->marks().unmark(filedID(static_cast<size_t>(pos)));
    releaseOutOfLine(m_records[static_cast<size_t>(pos)]);
    m_records.erase(m_records.begin() + pos);
    if (!m_d->made.empty()) m_d->made.erase(m_d->made.begin() + pos);
    dropIndex();
}

void Events::setCurrentKey(const QString& key)
{
    if (indexOf(key) >= 0) m_currentKey = key;
}

QString Events::keyAt(qint32 position) const
{
    const auto at = static_cast<size_t>(position - 1);
    (void)m_records.at(at); // out of range raises as a vector's at() does
    return keyOf(filedID(at));
}

const QString& Events::className() const
{
    static const QString name = QStringLiteral("Events");
    return name;
}

void Events::clear()
{
    endFiling();
    m_records.clear();
    m_d.reset();
}

Events::Detail& Events::detail()
{
    if (!m_d) m_d = std::make_unique<Detail>();
    return *m_d;
}

void Events::RemoveAll()
{
    clear();
}

} // namespace zam
