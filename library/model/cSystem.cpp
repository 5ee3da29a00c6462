#include "zamcore/cSystem.h"

#include "RunSplit.h"

#include "zamcore/Controllers.h"
#include "zamcore/NonWaterWindow.h"
#include "zamcore/cNote.h"
#include "zamcore/cOffDate.h"
#include "zamcore/cSite.h"
#include "zamcore/cStation.h"
#include "zamcore/modThing.h"
#include "zamcore/ViolationList.h"
#include "zamplatform/MessageSink.h"
#include "zamplatform/ZamError.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>

#if defined(__unix__)
#include <sys/mman.h>
#endif

namespace zam {

namespace {
const QString kCurr = QStringLiteral("CURR");
const QString kNone = QStringLiteral("NONE");
} // namespace

cSystem::cSystem()
    : m_Controllers(std::make_shared<zam::Controllers>()),
      m_Sites(std::make_shared<zam::Sites>()),
      m_OffDates(std::make_shared<zam::OffDates>()),
      m_Notes(std::make_shared<zam::Notes>())
{
    m_ShowCommErrorWindow = true;
}

cSystem::~cSystem()
{
    m_Notes.reset();
    m_OffDates.reset();
    m_Sites.reset();
    m_Controllers.reset();
}

QString cSystem::NextWaterDate() const { return NextWaterDateAfterThisDate(DateTime::today()); }

QString cSystem::NextWaterDateAfterThisDate(DateTime dRefDate) const
{
    Q_UNUSED(dRefDate);
    return {};
}

void cSystem::CreatePredictedEventBuffer(DateTime dPredictorStartTime, DateTime dPredictorStartDate,
                                         DateTime dPredictorEndDate)
{
    Q_UNUSED(dPredictorStartTime);
    Q_UNUSED(dPredictorStartDate);
    Q_UNUSED(dPredictorEndDate);
    tellUser(MessageSink::Kind::Information, QStringLiteral("CreatePredictedEventBuffer Inactive"),
             QStringLiteral("Inactive Component"));
}

qint32 cSystem::NextControllerLocalID()
{
    QString key = kCurr;
    return NextControllerLocalID(key);
}

qint32 cSystem::NextControllerLocalID(QString& siteKey)
{
    const auto sites = Sites();
    if (siteKey == kCurr) {
        siteKey = sites->CurrentKey();
        if (siteKey == kNone) {
            raise(errNoCurrentSiteRecord, QStringLiteral("cSystem.NextControllerLocalID"),
                  QStringLiteral("No current record for sites."));
        }
    }
    qint32 best = -1;
    // The site is looked up only when there is a controller to compare with it.
    std::shared_ptr<cSite> site;
    for (const auto& c : *Controllers()) {
        if (!site) site = sites->Item(siteKey);
        if (c->LocationID() == site->sitEID() && best < c->LocalID()) best = c->LocalID();
    }
    return best == -1 ? 1 : best + 1;
}

bool cSystem::ControllerByLocalID(qint32 LocalID, const QString& siteKey)
{
    const auto sites = Sites();
    QString key = siteKey;
    if (key == kCurr) {
        key = sites->CurrentKey();
        if (key == kNone) {
            raise(errNoSiteCurrent, QStringLiteral("cSystem.ControllerByLocalID"), QStringLiteral("No site current."));
        }
    }
    const auto site = sites->Item(key);
    const auto cons = Controllers();
    for (const auto& c : *cons) {
        if (c->LocationID() == site->sitEID() && c->LocalID() == LocalID) {
            cons->setCurrentKey(QStringLiteral("CON") + QString::number(c->ControllerID()));
            return true;
        }
    }
    return false;
}

qint32 cSystem::TotalNumberStations(qint32 ControllerID) const
{
    const auto cons = Controllers();
    if (ControllerID != -1) return cons->Item(QStringLiteral("CON") + QString::number(ControllerID))->Stations()->count();
    qint32 n = 0;
    for (const auto& c : *cons) n += c->Stations()->count();
    return n;
}

qint32 cSystem::TotalNumberSensors(qint32 ControllerID) const
{
    const auto cons = Controllers();
    const auto sensorsOf = [](const cController& c) {
        qint32 n = 0;
        for (qint16 i = 1; i <= cController::kSensorSlots; ++i)
            if (c.SensorType(i) != eNoSensor) ++n;
        return n;
    };
    if (ControllerID != -1) return sensorsOf(*cons->Item(QStringLiteral("CON") + QString::number(ControllerID)));
    qint32 n = 0;
    for (const auto& c : *cons) n += sensorsOf(*c);
    return n;
}

void cSystem::checkTableIndex(int eTable) const
{
    if (eTable < 1 || eTable > kCounterCount) raiseRuntime(errSubscriptOutOfRange, QStringLiteral("cSystem.NextID"));
}

qint32 cSystem::NextID(int eTable) const
{
    checkTableIndex(eTable);
    return m_NextID[static_cast<size_t>(eTable - 1)];
}

void cSystem::setNextID(int eTable, qint32 value)
{
    checkTableIndex(eTable);
    m_NextID[static_cast<size_t>(eTable - 1)] = value;
}

void cSystem::setNotes(std::shared_ptr<zam::Notes> v) { m_Notes = v ? std::move(v) : std::make_shared<zam::Notes>(); }

void cSystem::setOffDates(std::shared_ptr<zam::OffDates> v)
{
    m_OffDates = v ? std::move(v) : std::make_shared<zam::OffDates>();
}

void cSystem::setSites(std::shared_ptr<zam::Sites> v) { m_Sites = v ? std::move(v) : std::make_shared<zam::Sites>(); }

void cSystem::setControllers(std::shared_ptr<zam::Controllers> v)
{
    m_Controllers = v ? std::move(v) : std::make_shared<zam::Controllers>();
}

QVariant cSystem::ClearViolationData()
{
    m_violations.clear();
    m_violationSlices.clear();
    m_violationsRoom.clear();
    std::vector<char16_t>().swap(m_violationsAside);
    return {};
}

namespace {

// Work of less than this (characters copied from the last list, and new rows at the weight of
// kRowWeight characters each) is done on the calling thread alone. Writing rows takes up to
// kMostThreads threads; a list mostly copied from the last one is memory-bound work that a few
// threads do as fast as more (kMostCopyThreads).
constexpr qint64 kSplitFrom = qint64(1) << 20;
constexpr qint64 kRowWeight = 4 * 200;
constexpr unsigned kMostThreads = 8;
constexpr unsigned kMostCopyThreads = 4;

// Shares items out among parts in runs of about equal weight: the first item of each part.
std::vector<size_t> shareOut(const std::vector<qint64>& weights, size_t parts)
{
    qint64 total = 0;
    for (const qint64 w : weights) total += w;
    std::vector<size_t> firsts(parts + 1, weights.size());
    firsts[0] = 0;
    qint64 sum = 0;
    size_t part = 1;
    for (size_t i = 0; i < weights.size() && part < parts; ++i) {
        sum += weights[i];
        while (part < parts && sum * static_cast<qint64>(parts) >= total * static_cast<qint64>(part)) firsts[part++] = i + 1;
    }
    return firsts;
}

// The room a list of that many characters is given: room for it to grow eightfold, at most by
// kMostGrowth. A list grows in its own room while its caller lets each one go; when the caller
// keeps them, rooms alternate between the days of a run (each day's list is written into the room
// of the list before the last). Pages never written cost no memory, so the larger the room the
// fewer fresh rooms a growing run writes into, each of whose pages is cleared on its first touch.
constexpr qsizetype kMostGrowth = qsizetype(64) << 20;
qsizetype roomFor(qsizetype size) { return size + std::min<qsizetype>(7 * size, kMostGrowth); }

// Room of that many characters for a list, its characters not yet written: the room of `room`
// when nobody else holds it and it is large enough but not larger than a fresh one would be, else
// fresh memory. Fresh room of some megabytes is marked for transparent huge pages before its first
// touch (one fault per 2 MiB instead of 512); where the kernel offers none the mark does nothing.
void makeRoom(QString& text, QString&& room, qsizetype size)
{
    if (room.isDetached() && room.capacity() >= size && room.capacity() <= roomFor(size) + 4096) {
        text = std::move(room);
        text.resize(size);
        return;
    }
    room = QString();
    text = QString();
    const qsizetype capacity = roomFor(size);
    text.reserve(capacity);
#if defined(__unix__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;
    const auto first = reinterpret_cast<std::uintptr_t>(text.constData());
    const std::uintptr_t from = (first + kHugePage - 1) / kHugePage * kHugePage;
    const std::uintptr_t to = (first + static_cast<std::uintptr_t>(capacity) * sizeof(QChar)) / kHugePage * kHugePage;
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#endif
    text.resize(size);
}

} // namespace

QString cSystem::Violations()
{
    // Every site row first, then every controller row: the text of mergedViolations(sites,
    // controllers). A list of a whole network is hundreds of megabytes and a run of days writes it
    // after every day, so it is written straight into one text, each entity's rows that were in
    // the last list copied from there (or moved within it, see shiftInPlace) and only the rows
    // added since written anew.
    const QString formatKey = ViolationList::startTextFormatKey();
    QString last = std::exchange(m_violations, QString());
    std::vector<ViolationSlice> lastSlices = std::exchange(m_violationSlices, {});
    const bool copyLast = !last.isEmpty() && formatKey == m_violationsFormat;

    // The entities come in the same order as last time unless the network changed; a map finds
    // them otherwise.
    size_t cursor = 0;
    std::unordered_map<const VerifiableEntity*, size_t> lastIndex;
    auto lastSliceOf = [&](const VerifiableEntity* e) -> const ViolationSlice* {
        if (!copyLast) return nullptr;
        size_t at = lastSlices.size();
        if (cursor < lastSlices.size() && lastSlices[cursor].entity.lock().get() == e) {
            at = cursor++;
        } else {
            if (lastIndex.empty()) {
                for (size_t i = 0; i < lastSlices.size(); ++i)
                    if (auto held = lastSlices[i].entity.lock()) lastIndex.emplace(held.get(), i);
            }
            const auto found = lastIndex.find(e);
            // A slice whose entity is gone cannot be found: a new entity at the same address is
            // not the one it was written for.
            if (found != lastIndex.end() && lastSlices[found->second].entity.lock().get() == e) at = found->second;
        }
        return at < lastSlices.size() ? &lastSlices[at] : nullptr;
    };

    // What each entity with rows takes: its rows in the last list, if they still are its first
    // rows, and the rows written anew.
    struct Part {
        std::shared_ptr<const VerifiableEntity> entity;
        ViolationSlice slice;
        const ViolationSlice* old = nullptr;
        qsizetype rowsLength = 0; // of the rows written anew
    };
    std::vector<Part> parts;
    qsizetype copied = 0;
    qint64 newRows = 0;
    auto take = [&](const std::shared_ptr<const VerifiableEntity>& e) {
        const qint32 count = e->ViolationCount();
        if (count == 0) return;
        Part part{e, ViolationSlice{e, e->violationGeneration(), count, e->ViolationEntityName(), 0, 0}, nullptr, 0};
        const ViolationSlice* old = lastSliceOf(e.get());
        if (old && old->generation == part.slice.generation && old->count <= count && old->name == part.slice.name) {
            part.old = old;
            copied += old->length;
        }
        newRows += count - (part.old ? part.old->count : 0);
        parts.push_back(std::move(part));
    };
    for (const auto& site : *Sites())
        if (site) take(site);
    for (const auto& controller : *Controllers())
        if (controller) take(controller);

    const QString& header = ViolationList::listHeaderXml();
    const QString& footer = ViolationList::listFooterXml();
    const qint64 writing = newRows * kRowWeight;
    const unsigned most = m_violationListThreads > 0
                              ? m_violationListThreads
                              : std::min(kMostThreads, std::max(1u, std::thread::hardware_concurrency()));
    const unsigned measureThreads = writing < kSplitFrom ? 1u : most;
    const unsigned threads = copied + writing < kSplitFrom ? 1u
                             : writing < copied          ? std::min(kMostCopyThreads, most)
                                                         : most;
    auto newFrom = [](const Part& part) { return part.old ? part.old->count : 0; };

    // The length of each entity's new rows, then where each entity's rows lie; each entity is
    // measured and written by one thread, and every thread puts its entities' text where it belongs,
    // so that the list is the same text whatever the number of threads.
    std::vector<qint64> weights;
    weights.reserve(parts.size());
    for (const Part& part : parts) weights.push_back(part.slice.count - newFrom(part));
    std::vector<size_t> firsts = shareOut(weights, measureThreads);
    runSplit(measureThreads, [&](size_t t) {
        ViolationRowsWriter writer(formatKey);
        for (size_t i = firsts[t]; i < firsts[t + 1]; ++i) {
            Part& part = parts[i];
            part.rowsLength = part.entity->violationRowsXmlLength(newFrom(part), part.slice.name, writer);
        }
    });
    qsizetype at = header.size();
    weights.clear();
    for (Part& part : parts) {
        part.slice.offset = at;
        part.slice.length = (part.old ? part.old->length : 0) + part.rowsLength;
        at += part.slice.length;
        // Copying a character costs a fraction of writing one.
        weights.push_back(part.slice.length + 3 * part.rowsLength);
    }

    auto put = [](QChar* to, const QChar* from, qsizetype size) {
        if (size > 0) std::memcpy(to, from, static_cast<size_t>(size) * sizeof(QChar));
    };
    firsts = shareOut(weights, threads);
    const qsizetype size = at + footer.size();

    // When nobody else holds the last list and its room is large enough, the new list is made in
    // that room: each entity's rows stay its first rows and move towards the end by what the
    // entities before it gained, and the rows added since are written behind them. That holds when
    // every entity's rows start no earlier than they did, and each one's place lies past the rows
    // of the last list that the entities before it still need. A list of a run of days then grows
    // in one room, instead of being copied into fresh room every day.
    //
    // Each thread moves its run of entities from the last one back (a move never meets rows still
    // to be moved), after keeping aside the rows of its run that lie below where its run begins
    // now: the runs before it write up to there. Any number of threads gives the same text.
    const auto shiftInPlace = [&]() {
        if (!last.isDetached() || last.capacity() < size) return false;
        qsizetype oldEnd = header.size();
        for (const Part& part : parts) {
            const qsizetype from = part.old ? part.old->offset : oldEnd;
            if (from < oldEnd || part.slice.offset < from) return false;
            if (part.old) oldEnd = from + part.old->length;
        }
        // Per run: where its rows of the last list begin and end, and the end of those kept aside.
        struct Run {
            qsizetype from = 0, to = 0, asideEnd = 0, asideAt = 0;
        };
        std::vector<Run> runs(threads);
        qsizetype aside = 0;
        for (size_t t = 0; t < threads; ++t) {
            Run& run = runs[t];
            bool any = false;
            for (size_t i = firsts[t]; i < firsts[t + 1]; ++i) {
                if (!parts[i].old) continue;
                if (!any) run.from = parts[i].old->offset;
                any = true;
                run.to = parts[i].old->offset + parts[i].old->length;
            }
            const qsizetype begins = firsts[t] < parts.size() ? parts[firsts[t]].slice.offset : size;
            run.asideEnd = any ? std::clamp(begins, run.from, run.to) : run.from;
            run.asideAt = aside;
            aside += run.asideEnd - run.from;
        }
        if (m_violationsAside.size() < static_cast<size_t>(aside)) m_violationsAside.resize(static_cast<size_t>(aside));
        last.resize(size);
        QChar* const out = last.data();
        QChar* const kept = reinterpret_cast<QChar*>(m_violationsAside.data());
        runSplit(threads, [&](size_t t) {
            const Run& run = runs[t];
            put(kept + run.asideAt, out + run.from, run.asideEnd - run.from);
        });
        runSplit(threads, [&](size_t t) {
            const Run& run = runs[t];
            ViolationRowsWriter writer(formatKey);
            for (size_t i = firsts[t + 1]; i-- > firsts[t];) {
                const Part& part = parts[i];
                QChar* to = out + part.slice.offset;
                if (part.old) {
                    // The rows still in place move first, then those kept aside go before them.
                    const qsizetype from = part.old->offset, length = part.old->length;
                    const qsizetype inPlace = std::clamp(run.asideEnd, from, from + length);
                    if (from + length > inPlace)
                        std::memmove(to + (inPlace - from), out + inPlace,
                                     static_cast<size_t>(from + length - inPlace) * sizeof(QChar));
                    put(to, kept + run.asideAt + (from - run.from), inPlace - from);
                    to += length;
                }
                part.entity->writeViolationRowsXml(to, newFrom(part), part.slice.name, writer);
            }
        });
        return true;
    };
    if (copyLast && shiftInPlace()) {
        QChar* const out = last.data();
        put(out, header.constData(), header.size());
        put(out + at, footer.constData(), footer.size());
        m_violations = std::move(last);
        m_violationsRoom = QString(); // a second room is not needed while the list grows in place
        // The room for rows kept aside (per thread, at most what the list grew by before its run)
        // is kept for the next day unless it is large (a large network's day).
        constexpr size_t kMostAsideKept = size_t(16) << 20;
        if (m_violationsAside.size() > kMostAsideKept) std::vector<char16_t>().swap(m_violationsAside);
        m_violationSlices.reserve(parts.size());
        for (Part& part : parts) m_violationSlices.push_back(std::move(part.slice));
        m_violationsFormat = formatKey;
        return m_violations;
    }

    QString& text = m_violations;
    makeRoom(text, std::exchange(m_violationsRoom, QString()), size);
    QChar* const out = text.data();
    put(out, header.constData(), header.size());
    put(out + at, footer.constData(), footer.size());
    runSplit(threads, [&](size_t t) {
        ViolationRowsWriter writer(formatKey);
        for (size_t i = firsts[t]; i < firsts[t + 1]; ++i) {
            const Part& part = parts[i];
            QChar* to = out + part.slice.offset;
            if (part.old) {
                put(to, last.constData() + part.old->offset, part.old->length);
                to += part.old->length;
            }
            part.entity->writeViolationRowsXml(to, newFrom(part), part.slice.name, writer);
        }
    });
    m_violationSlices.reserve(parts.size());
    for (Part& part : parts) m_violationSlices.push_back(std::move(part.slice));

    m_violationsFormat = formatKey;
    // The last list's room serves the next list, unless a caller still holds that text or it is
    // larger than a fresh room for the list would be.
    if (last.capacity() <= roomFor(text.size()) + 4096) m_violationsRoom = last;
    return m_violations;
}

// The predicted-event buffer.

const PredEventUDT& cSystem::predEventAtCursor(const char* member) const
{
    if (m_predCursor < 0 || m_predCursor >= static_cast<qint32>(m_predEvents.size()))
        raiseRuntime(errSubscriptOutOfRange, QStringLiteral("cSystem.") + QLatin1String(member));
    return m_predEvents[static_cast<size_t>(m_predCursor)];
}

qint32 cSystem::PredEventID() const { return predEventAtCursor("PredEventID").iEventID; }
qint32 cSystem::PredEventLocalID() const { return predEventAtCursor("PredEventLocalID").iLocalID; }
qint32 cSystem::PredEventStationID() const { return predEventAtCursor("PredEventStationID").iStationID; }
qint16 cSystem::PredEventProgramLocalID() const { return predEventAtCursor("PredEventProgramLocalID").iProgramLocalID; }
DateTime cSystem::PredEventDate() const { return predEventAtCursor("PredEventDate").dDate; }
DateTime cSystem::PredEventStartTime() const { return predEventAtCursor("PredEventStartTime").dStartTime; }
qint16 cSystem::PredEventDuration() const { return predEventAtCursor("PredEventDuration").iDuration; }
float cSystem::PredEventWaterFlowFactor() const { return predEventAtCursor("PredEventWaterFlowFactor").sgWaterFlowFactor; }

qint16 cSystem::NumberOfPredictedEvents() const { return static_cast<qint16>(m_predCount); }
bool cSystem::PredEventEmptyRecord() const { return m_predCount == 0; }
bool cSystem::PredEventRecordBOF() const { return PredEventEmptyRecord() || m_predCursor == -1; }
bool cSystem::PredEventRecordEOF() const { return PredEventEmptyRecord() || m_predCursor > m_predCount - 1; }

bool cSystem::PredEventMoveFirst()
{
    if (!PredEventEmptyRecord()) m_predCursor = 0;
    return false;
}

bool cSystem::PredEventMoveLast()
{
    if (!PredEventEmptyRecord()) m_predCursor = m_predCount - 1;
    return false;
}

bool cSystem::PredEventMoveNext()
{
    if (PredEventRecordEOF()) return false;
    ++m_predCursor;
    return true;
}

bool cSystem::PredEventMovePrevious()
{
    if (PredEventRecordBOF()) return false;
    --m_predCursor;
    return true;
}

bool cSystem::FindPredEventByID(qint32 iID)
{
    if (m_predEvents.empty()) raiseRuntime(errSubscriptOutOfRange, QStringLiteral("cSystem.FindPredEventByID"));
    for (qint32 i = 0; i < m_predCount; ++i) {
        if (m_predEvents[static_cast<size_t>(i)].iEventID == iID) {
            m_predCursor = i;
            return true;
        }
    }
    return false;
}

bool cSystem::FindPredEventByDate(DateTime dDate)
{
    if (m_predEvents.empty()) raiseRuntime(errSubscriptOutOfRange, QStringLiteral("cSystem.FindPredEventByDate"));
    for (qint32 i = 0; i < m_predCount; ++i) {
        if (m_predEvents[static_cast<size_t>(i)].dDate.datePart() == dDate.datePart()) {
            m_predCursor = i;
            return true;
        }
    }
    return false;
}

} // namespace zam
