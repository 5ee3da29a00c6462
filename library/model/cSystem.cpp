#include "zamcore/cSystem.h"

#include "RunSplit.h"

#include "zamcore/Controllers.h"
#include "zamcore/NonWaterWindow.h"
#include "zamcore/ViolationList.h"
#include "zamcore/cNote.h"
#include "zamcore/cOffDate.h"
#include "zamcore/cSite.h"
#include "zamcore/cStation.h"
#include "zamcore/modThing.h"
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
    : m_Controllers(std::make_shared<zam::Controllers>()), m_Sites(std::make_shared<zam::Sites>()),
      m_OffDates(std::make_shared<zam::OffDates>()), m_Notes(std::make_shared<zam::Notes>())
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

QString cSystem::NextWaterDate() const
{
    return NextWaterDateAfterThisDate(DateTime::today());
}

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
    if (ControllerID != -1)
        return cons->Item(QStringLiteral("CON") + QString::number(ControllerID))->Stations()->count();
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

void cSystem::setNotes(std::shared_ptr<zam::Notes> v)
{
    m_Notes = v ? std::move(v) : std::make_shared<zam::Notes>();
}

void cSystem::setOffDates(std::shared_ptr<zam::OffDates> v)
{
    m_OffDates = v ? std::move(v) : std::make_shared<zam::OffDates>();
}

void cSystem::setSites(std::shared_ptr<zam::Sites> v)
{
    m_Sites = v ? std::move(v) : std::make_shared<zam::Sites>();
}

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
        while (part < parts && sum * static_cast<qint64>(parts) >= total * static_cast<qint64>(part))
            firsts[part++] = i + 1;
    }
    return firsts;
}

// The room a list of that many characters is given: room for it to grow eightfold, at most by
// kMostGrowth. A list grows in its own room while its caller lets each one go; when the caller
// keeps them, rooms alternate between the days of a run (each day's list is written into the room
// of the list before the last). Pages never written cost no memory, so the larger the room the
// fewer fresh rooms a growing run writes into, each of whose pages is cleared on its first touch.
constexpr qsizetype kMostGrowth = qsizetype(64) << 20;
qsizetype roomFor(qsizetype size)
{
    return size + std::min<qsizetype>(7 * size, kMostGrowth);
}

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

// One list of violations, written in phases: which rows of the last list each site and controller
// keeps (gather), how long each one's rows are and where they lie (layOut), then the text, grown in
// the last list's own room where it can (shiftInPlace) or written afresh (writeFresh).
//
// Every site row comes first, then every controller row: the text of mergedViolations(sites,
// controllers). A list of a whole network is hundreds of megabytes and a run of days writes it after
// every day, so it is written straight into one text, each entity's rows that were in the last list
// copied from there (or moved within it) and only the rows added since written anew.
class cSystem::ViolationListBuild {
public:
    explicit ViolationListBuild(cSystem& system)
        : m_system(system), m_formatKey(ViolationList::startTextFormatKey()),
          m_last(std::exchange(system.m_violations, QString())),
          m_lastSlices(std::exchange(system.m_violationSlices, {})),
          m_copyLast(!m_last.isEmpty() && m_formatKey == system.m_violationsFormat)
    {}

    const QString& write()
    {
        gather();
        chooseThreads();
        layOut();
        if (m_copyLast && shiftInPlace())
            keepGrownList();
        else
            writeFresh();
        return m_system.m_violations;
    }

private:
    // What an entity with rows takes: its rows in the last list, if they still are its first rows,
    // and the rows written anew.
    struct Part {
        std::shared_ptr<const VerifiableEntity> entity;
        ViolationSlice slice;
        const ViolationSlice* old = nullptr;
        qsizetype rowsLength = 0; // of the rows written anew
    };
    // One thread's run of entities while the list grows in place: where its rows of the last list
    // begin and end, and the end of those kept aside (and where they are kept).
    struct Run {
        qsizetype from = 0, to = 0, asideEnd = 0, asideAt = 0;
    };

    static qint32 newFrom(const Part& part) { return part.old ? part.old->count : 0; }
    static void put(QChar* to, const QChar* from, qsizetype size)
    {
        if (size > 0) std::memcpy(to, from, static_cast<size_t>(size) * sizeof(QChar));
    }

    const ViolationSlice* lastSliceOf(const VerifiableEntity* e);
    void take(const std::shared_ptr<const VerifiableEntity>& e);
    void gather();
    void chooseThreads();
    void layOut();
    bool fitsInPlace() const;
    std::vector<Run> runsInPlace(qsizetype& aside) const;
    bool shiftInPlace();
    void keepGrownList();
    void writeFresh();
    void keepSlices();

    cSystem& m_system;
    const QString m_formatKey;
    const QString& m_header = ViolationList::listHeaderXml();
    const QString& m_footer = ViolationList::listFooterXml();
    QString m_last;
    std::vector<ViolationSlice> m_lastSlices;
    const bool m_copyLast;
    // The entities come in the same order as last time unless the network changed; a map finds them
    // otherwise.
    size_t m_cursor = 0;
    std::unordered_map<const VerifiableEntity*, size_t> m_lastIndex;
    std::vector<Part> m_parts;
    qsizetype m_copied = 0;
    qint64 m_newRows = 0;
    unsigned m_measureThreads = 1;
    unsigned m_threads = 1;
    std::vector<size_t> m_firsts; // the first entity of each writing thread
    qsizetype m_footerAt = 0;
    qsizetype m_size = 0;
};

const cSystem::ViolationSlice* cSystem::ViolationListBuild::lastSliceOf(const VerifiableEntity* e)
{
    if (!m_copyLast) return nullptr;
    size_t at = m_lastSlices.size();
    if (m_cursor < m_lastSlices.size() && m_lastSlices[m_cursor].entity.lock().get() == e) {
        at = m_cursor++;
    } else {
        if (m_lastIndex.empty()) {
            for (size_t i = 0; i < m_lastSlices.size(); ++i)
                if (auto held = m_lastSlices[i].entity.lock()) m_lastIndex.emplace(held.get(), i);
        }
        const auto found = m_lastIndex.find(e);
        // A slice whose entity is gone cannot be found: a new entity at the same address is not the
        // one it was written for.
        if (found != m_lastIndex.end() && m_lastSlices[found->second].entity.lock().get() == e) at = found->second;
    }
    return at < m_lastSlices.size() ? &m_lastSlices[at] : nullptr;
}

void cSystem::ViolationListBuild::take(const std::shared_ptr<const VerifiableEntity>& e)
{
    const qint32 count = e->ViolationCount();
    if (count == 0) return;
    Part part{e, ViolationSlice{e, e->violationGeneration(), count, e->ViolationEntityName(), 0, 0}, nullptr, 0};
    const ViolationSlice* old = lastSliceOf(e.get());
    if (old && old->generation == part.slice.generation && old->count <= count && old->name == part.slice.name) {
        part.old = old;
        m_copied += old->length;
    }
    m_newRows += count - newFrom(part);
    m_parts.push_back(std::move(part));
}

void cSystem::ViolationListBuild::gather()
{
    for (const auto& site : *m_system.Sites())
        if (site) take(site);
    for (const auto& controller : *m_system.Controllers())
        if (controller) take(controller);
}

void cSystem::ViolationListBuild::chooseThreads()
{
    const qint64 writing = m_newRows * kRowWeight;
    const unsigned most = m_system.m_violationListThreads > 0
                              ? m_system.m_violationListThreads
                              : std::min(kMostThreads, std::max(1u, std::thread::hardware_concurrency()));
    m_measureThreads = writing < kSplitFrom ? 1u : most;
    m_threads = m_copied + writing < kSplitFrom ? 1u : writing < m_copied ? std::min(kMostCopyThreads, most) : most;
}

// The length of each entity's new rows, then where each entity's rows lie; each entity is measured
// and written by one thread, and every thread puts its entities' text where it belongs, so that the
// list is the same text whatever the number of threads.
void cSystem::ViolationListBuild::layOut()
{
    std::vector<qint64> weights;
    weights.reserve(m_parts.size());
    for (const Part& part : m_parts) weights.push_back(part.slice.count - newFrom(part));
    const std::vector<size_t> firsts = shareOut(weights, m_measureThreads);
    runSplit(m_measureThreads, [&](size_t t) {
        ViolationRowsWriter writer(m_formatKey);
        for (size_t i = firsts[t]; i < firsts[t + 1]; ++i) {
            Part& part = m_parts[i];
            part.rowsLength = part.entity->violationRowsXmlLength(newFrom(part), part.slice.name, writer);
        }
    });
    qsizetype at = m_header.size();
    weights.clear();
    for (Part& part : m_parts) {
        part.slice.offset = at;
        part.slice.length = (part.old ? part.old->length : 0) + part.rowsLength;
        at += part.slice.length;
        // Copying a character costs a fraction of writing one.
        weights.push_back(part.slice.length + 3 * part.rowsLength);
    }
    m_firsts = shareOut(weights, m_threads);
    m_footerAt = at;
    m_size = at + m_footer.size();
}

// When nobody else holds the last list and its room is large enough, the new list is made in that
// room: each entity's rows stay its first rows and move towards the end by what the entities before
// it gained, and the rows added since are written behind them. That holds when every entity's rows
// start no earlier than they did, and each one's place lies past the rows of the last list that the
// entities before it still need. A list of a run of days then grows in one room, instead of being
// copied into fresh room every day.
bool cSystem::ViolationListBuild::fitsInPlace() const
{
    if (!m_last.isDetached() || m_last.capacity() < m_size) return false;
    qsizetype oldEnd = m_header.size();
    for (const Part& part : m_parts) {
        const qsizetype from = part.old ? part.old->offset : oldEnd;
        if (from < oldEnd || part.slice.offset < from) return false;
        if (part.old) oldEnd = from + part.old->length;
    }
    return true;
}

// Each thread's run: the rows of its run that lie below where its run begins now are kept aside
// (the runs before it write up to there); `aside` is their total length.
std::vector<cSystem::ViolationListBuild::Run> cSystem::ViolationListBuild::runsInPlace(qsizetype& aside) const
{
    std::vector<Run> runs(m_threads);
    aside = 0;
    for (size_t t = 0; t < m_threads; ++t) {
        Run& run = runs[t];
        bool any = false;
        for (size_t i = m_firsts[t]; i < m_firsts[t + 1]; ++i) {
            if (!m_parts[i].old) continue;
            if (!any) run.from = m_parts[i].old->offset;
            any = true;
            run.to = m_parts[i].old->offset + m_parts[i].old->length;
        }
        const qsizetype begins = m_firsts[t] < m_parts.size() ? m_parts[m_firsts[t]].slice.offset : m_size;
        run.asideEnd = any ? std::clamp(begins, run.from, run.to) : run.from;
        run.asideAt = aside;
        aside += run.asideEnd - run.from;
    }
    return runs;
}

// Each thread moves its run of entities from the last one back (a move never meets rows still to be
// moved), after keeping aside the rows of its run that lie below where its run begins now. Any
// number of threads gives the same text.
bool cSystem::ViolationListBuild::shiftInPlace()
{
    if (!fitsInPlace()) return false;
    qsizetype aside = 0;
    const std::vector<Run> runs = runsInPlace(aside);
    std::vector<char16_t>& keptRoom = m_system.m_violationsAside;
    if (keptRoom.size() < static_cast<size_t>(aside)) keptRoom.resize(static_cast<size_t>(aside));
    m_last.resize(m_size);
    QChar* const out = m_last.data();
    QChar* const kept = reinterpret_cast<QChar*>(keptRoom.data());
    runSplit(m_threads, [&](size_t t) {
        const Run& run = runs[t];
        put(kept + run.asideAt, out + run.from, run.asideEnd - run.from);
    });
    runSplit(m_threads, [&](size_t t) {
        const Run& run = runs[t];
        ViolationRowsWriter writer(m_formatKey);
        for (size_t i = m_firsts[t + 1]; i-- > m_firsts[t];) {
            const Part& part = m_parts[i];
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
}

void cSystem::ViolationListBuild::keepGrownList()
{
    QChar* const out = m_last.data();
    put(out, m_header.constData(), m_header.size());
    put(out + m_footerAt, m_footer.constData(), m_footer.size());
    m_system.m_violations = std::move(m_last);
    m_system.m_violationsRoom = QString(); // a second room is not needed while the list grows in place
    // The room for rows kept aside (per thread, at most what the list grew by before its run) is kept
    // for the next day unless it is large (a large network's day).
    constexpr size_t kMostAsideKept = size_t(16) << 20;
    if (m_system.m_violationsAside.size() > kMostAsideKept) std::vector<char16_t>().swap(m_system.m_violationsAside);
    keepSlices();
}

void cSystem::ViolationListBuild::writeFresh()
{
    QString& text = m_system.m_violations;
    makeRoom(text, std::exchange(m_system.m_violationsRoom, QString()), m_size);
    QChar* const out = text.data();
    put(out, m_header.constData(), m_header.size());
    put(out + m_footerAt, m_footer.constData(), m_footer.size());
    runSplit(m_threads, [&](size_t t) {
        ViolationRowsWriter writer(m_formatKey);
        for (size_t i = m_firsts[t]; i < m_firsts[t + 1]; ++i) {
            const Part& part = m_parts[i];
            QChar* to = out + part.slice.offset;
            if (part.old) {
                put(to, m_last.constData() + part.old->offset, part.old->length);
                to += part.old->length;
            }
            part.entity->writeViolationRowsXml(to, newFrom(part), part.slice.name, writer);
        }
    });
    keepSlices();
    // The last list's room serves the next list, unless a caller still holds that text or it is
    // larger than a fresh room for the list would be.
    if (m_last.capacity() <= roomFor(text.size()) + 4096) m_system.m_violationsRoom = m_last;
}

void cSystem::ViolationListBuild::keepSlices()
{
    m_system.m_violationSlices.reserve(m_parts.size());
    for (Part& part : m_parts) m_system.m_violationSlices.push_back(std::move(part.slice));
    m_system.m_violationsFormat = m_formatKey;
}

QString cSystem::Violations()
{
    return ViolationListBuild(*this).write();
}

QString cSystem::lastViolations()
{
    ViolationListBuild(*this).write();
    // Handed out whole: the next run clears what it was written from before it writes its own, so
    // nothing of it serves a next list, and a whole network's is hundreds of megabytes.
    QString list = std::exchange(m_violations, QString());
    cSystem::ClearViolationData(); // where its rows lay, and the rooms
    // Held by the caller alone here (a list a caller still holds is never written into): made
    // smaller in place. Were it shared, it keeps its room rather than be copied.
    if (list.isDetached()) list.squeeze();
    return list;
}

// The predicted-event buffer.

const PredEventUDT& cSystem::predEventAtCursor(const char* member) const
{
    if (m_predCursor < 0 || m_predCursor >= static_cast<qint32>(m_predEvents.size()))
        raiseRuntime(errSubscriptOutOfRange, QStringLiteral("cSystem.") + QLatin1String(member));
    return m_predEvents[static_cast<size_t>(m_predCursor)];
}

qint32 cSystem::PredEventID() const
{
    return predEventAtCursor("PredEventID").iEventID;
}
qint32 cSystem::PredEventLocalID() const
{
    return predEventAtCursor("PredEventLocalID").iLocalID;
}
qint32 cSystem::PredEventStationID() const
{
    return predEventAtCursor("PredEventStationID").iStationID;
}
qint16 cSystem::PredEventProgramLocalID() const
{
    return predEventAtCursor("PredEventProgramLocalID").iProgramLocalID;
}
DateTime cSystem::PredEventDate() const
{
    return predEventAtCursor("PredEventDate").dDate;
}
DateTime cSystem::PredEventStartTime() const
{
    return predEventAtCursor("PredEventStartTime").dStartTime;
}
qint16 cSystem::PredEventDuration() const
{
    return predEventAtCursor("PredEventDuration").iDuration;
}
float cSystem::PredEventWaterFlowFactor() const
{
    return predEventAtCursor("PredEventWaterFlowFactor").sgWaterFlowFactor;
}

qint16 cSystem::NumberOfPredictedEvents() const
{
    return static_cast<qint16>(m_predCount);
}
bool cSystem::PredEventEmptyRecord() const
{
    return m_predCount == 0;
}
bool cSystem::PredEventRecordBOF() const
{
    return PredEventEmptyRecord() || m_predCursor == -1;
}
bool cSystem::PredEventRecordEOF() const
{
    return PredEventEmptyRecord() || m_predCursor > m_predCount - 1;
}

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
