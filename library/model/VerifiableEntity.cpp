/*
 * Collects the violations of one entity and delivers them as rows or as XML text, and keeps count
 * of its running events and their flow. Records go into a store that grows in steps, with a
 * separate count telling how many are real. The XML of rows already written is kept and only
 * extended, as long as the entity's name and the regional format stay the same. Writing takes two
 * passes over the records, one to measure and one to fill, and both draw their values from the
 * same writer. Clearing resets the records, the count, the kept text and the flow together.
 */
#include "zamcore/VerifiableEntity.h"

#include "zamplatform/MessageSink.h"
#include "zamplatform/Numeric.h"
#include "zamplatform/ZamError.h"

#include <algorithm>
#include <array>
#include <bit>
#include <functional>
#include <limits>
#include <utility>

namespace zam {

namespace {

// The regional text of a violation's start, as it stands in the list. The many entities of a
// network mostly start their violations at the same few minutes, so each thread remembers the texts
// it made lately, for the regional format they were made in (useFormat, before the first text of
// a list).
struct StartTexts {
    QString formatKey;
    std::array<std::pair<double, QString>, 1024> texts;

    void useFormat(const QString& key)
    {
        if (formatKey == key) return;
        formatKey = key;
        // A cleared text is null, which is how of() recognises a slot that has to be made anew.
        for (auto& entry : texts) entry.second.clear();
    }
    const QString& of(DateTime t)
    {
        const double v = t.value();
        // Each time has just one possible slot, so two times that fall on the same slot replace
        // each other. That costs a new formatting but never gives a wrong text, because the stored
        // time is compared as well.
        auto& entry = texts[std::hash<double>{}(v) % texts.size()];
        // Bits are compared rather than numbers: 0.0 and -0.0 are equal and share a slot but stay
        // apart here, and a NaN can match itself.
        if (entry.second.isNull() || std::bit_cast<quint64>(entry.first) != std::bit_cast<quint64>(v)) {
            entry.first = v;
            entry.second = ViolationList::escapedValue(ViolationList::startText(t));
        }
        return entry.second;
    }
};

StartTexts& startTexts()
{
    thread_local StartTexts texts;
    return texts;
}

} // namespace

ViolationRowsWriter::ViolationRowsWriter(const QString& formatKey) : m_formatKey(formatKey)
{}

QStringView ViolationRowsWriter::Escaped::of(const QString& value)
{
    // A value is recognised by its buffer and length, not by its characters, so a text repeated
    // from row to row is escaped once. The buffer must stay alive and unchanged between calls for
    // this to hold.
    if (value.constData() != data || value.size() != size) {
        data = value.constData();
        size = value.size();
        text = ViolationList::escapedValue(value);
    }
    return text;
}

ViolationList::RowWriter::Values ViolationRowsWriter::values(const ViolationRecord& r, QStringView name)
{
    // The start text belongs to this thread's cache and the escaped texts to this writer. A later
    // call may replace them, so use one row's values before asking for the next.
    return {m_entityType.of(r.EntityType()),   r.entityID,     name,
            startTexts().of(r.ViolationStart), r.ViolationEnd, m_type.of(r.ViolationType()),
            m_level.of(r.ViolationLevel())};
}

namespace {
// The store grows by five records at a time: upper bounds 1, 6, 11, 16, ...
constexpr qint32 kGrowth = 5;
} // namespace

// Position 1 exists from the beginning, even before a violation is added.
VerifiableEntity::VerifiableEntity() : m_records(1)
{}

VerifiableEntity::~VerifiableEntity() = default;

QVariant VerifiableEntity::ClearViolationData()
{
    takeViolationData();
    return {};
}

VerifiableEntity::ViolationData VerifiableEntity::takeViolationData()
{
    // The old records and text are moved out rather than destroyed here, so the caller decides
    // when their memory is freed. ClearViolationData drops them at once.
    ViolationData taken;
    // A fresh store of one placeholder record, which the next AddViolation overwrites; the room of
    // the records before goes (a whole network's violations take hundreds of megabytes).
    taken.records = std::exchange(m_records, std::vector<ViolationRecord>(1));
    static const QString placeholder = QStringLiteral("NONE");
    m_records[0].otherEntityType = placeholder;
    m_records[0].entityID = 0;
    m_violationCount = 0;
    // Changes at every clearing, whereas the count can come back to an earlier value.
    ++m_violationGeneration;
    m_simFlow = 0;
    taken.rowsText = std::exchange(m_rowsText, QString());
    m_rowsTextCount = 0;
    return taken;
}

QVariant VerifiableEntity::Verify(qint32 lParam)
{
    Q_UNUSED(lParam);
    tellUser(MessageSink::Kind::Information, QStringLiteral("This object does not permit direct verification."),
             QStringLiteral("Invalid Implementation"));
    return {};
}

QVariant VerifiableEntity::AddViolation(const QString& EntityType, qint32 entityID, const QString& ViolationLevel,
                                        QString& ViolationType, DateTime ViolationStart, DateTime ViolationEnd)
{
    ViolationRecord r{verify::entityOf(EntityType),
                      entityID,
                      verify::levelOf(ViolationLevel),
                      verify::kindOf(ViolationType),
                      ViolationStart,
                      ViolationEnd,
                      {},
                      {},
                      {}};
    // A text with a known code is stored as the code alone. Any other text is kept word for word,
    // so that it comes out again as it was given.
    if (!r.entity) r.otherEntityType = EntityType;
    if (!r.level) r.otherLevel = ViolationLevel;
    if (!r.kind) r.otherType = ViolationType;
    addViolationRecord(r);
    return {};
}

void VerifiableEntity::addViolation(verify::EntityKind entity, qint32 entityID, verify::MarkLevel level,
                                    verify::MarkKind kind, DateTime ViolationStart, DateTime ViolationEnd)
{
    addViolationRecord(ViolationRecord{entity, entityID, level, kind, ViolationStart, ViolationEnd, {}, {}, {}});
}

void VerifiableEntity::addViolationRecord(const ViolationRecord& record)
{
    // Tested before the addition below, which would overflow at the largest count.
    if (m_violationCount == std::numeric_limits<qint32>::max())
        raiseRuntime(errOverflow, QStringLiteral("IVerify.AddViolation"));
    const qint32 position = m_violationCount + 1;
    // The second violation finds room for 1 and resizes to 2 + 5 - 1 = 6; the seventh resizes to
    // 11. The records beyond the count are blank.
    if (position > static_cast<qint32>(m_records.size())) m_records.resize(static_cast<size_t>(position) + kGrowth - 1);
    m_violationCount = position;
    m_records[static_cast<size_t>(position - 1)] = record;
}

QString VerifiableEntity::Violations()
{
    QString rowsXml;
    appendViolationRowsXml(rowsXml, ViolationList::startTextFormatKey());
    m_storedList = ViolationList::wrapRows(rowsXml);
    return m_storedList;
}

void VerifiableEntity::setIsRunning(bool value)
{
    // A count, not a flag: two calls with true need two with false. It stops at 0 and at the
    // largest value instead of wrapping.
    if (value) {
        if (m_runningCount < std::numeric_limits<qint32>::max()) ++m_runningCount;
    } else if (m_runningCount > 0) {
        --m_runningCount;
    }
}

void VerifiableEntity::countRunning(qint64 started, qint64 ended)
{
    constexpr qint64 kMost = std::numeric_limits<qint32>::max();
    // All starts are applied before the ends, and negative arguments count as 0. With 1 running, 2
    // started and 5 ended, the count rises to 3 and then stops at 0.
    const qint64 up = std::min(kMost, qint64(m_runningCount) + std::max<qint64>(started, 0));
    m_runningCount = static_cast<qint32>(std::max<qint64>(0, up - std::max<qint64>(ended, 0)));
}

void VerifiableEntity::startEvent(qint32 flow)
{
    // Added in 64 bits and narrowed before anything changes, so an error raised by the narrowing
    // leaves both the running count and the flow as they were. endEvent keeps the same order.
    const qint32 sum = toInt32(qint64(m_simFlow) + flow, QStringLiteral("IVerify.SimFlow"));
    setIsRunning(true);
    m_simFlow = sum;
}

void VerifiableEntity::endEvent(qint32 flow)
{
    const qint32 rest = toInt32(qint64(m_simFlow) - flow, QStringLiteral("IVerify.SimFlow"));
    setIsRunning(false);
    m_simFlow = rest;
}

const ViolationRecord& VerifiableEntity::ViolationRecordAt(qint32 position) const
{
    // The limit is the size of the store, not the count of violations: with 2 violations in a
    // store of 6, positions 3 to 6 give blank records.
    if (position < 1 || position > static_cast<qint32>(m_records.size()))
        raiseRuntime(errSubscriptOutOfRange, QStringLiteral("IVerify.ViolationRecords"));
    return m_records[static_cast<size_t>(position - 1)];
}

ViolationRows VerifiableEntity::ViolationListRows() const
{
    ViolationRows rows;
    appendViolationListRows(rows);
    return rows;
}

void VerifiableEntity::appendViolationListRows(ViolationRows& rows) const
{
    if (m_violationCount == 0) return;
    // The name is taken once per list: it is the entity's present name for every row.
    const QString name = ViolationEntityName();
    // Room made ahead as the vector itself would make it: a list gathered from every site and
    // controller of a network grows by each one's rows, and room made to the exact size each time
    // would move the whole list again for each of them.
    const size_t wanted = rows.size() + static_cast<size_t>(m_violationCount);
    if (wanted > rows.capacity()) rows.reserve(std::max(wanted, 2 * rows.capacity()));
    for (qint32 i = 0; i < m_violationCount; ++i) {
        const ViolationRecord& r = m_records[static_cast<size_t>(i)];
        // The start goes in twice, as the regional text for the list and as the time itself, so
        // that startDateTime need not parse the text.
        rows.push_back(ViolationRow{r.entity, r.entityID, name, ViolationList::startText(r.ViolationStart),
                                    r.ViolationEnd, r.kind, r.level, r.otherType, r.otherLevel, r.ViolationStart,
                                    r.otherEntityType});
    }
}

void VerifiableEntity::appendViolationRowsXml(QString& out, const QString& formatKey) const
{
    out += violationRowsXml(formatKey);
}

const QString& VerifiableEntity::violationRowsXml(const QString& formatKey) const
{
    if (m_violationCount == 0) {
        m_rowsText.clear();
        m_rowsTextCount = 0;
        return m_rowsText;
    }
    const QString name = ViolationEntityName();
    // The kept text is good only for the same name and format, and only while it holds no more
    // rows than there are violations. Otherwise it is built again from the first record.
    if (m_rowsTextCount > m_violationCount || name != m_rowsTextName || formatKey != m_rowsTextFormat) {
        m_rowsText.clear();
        m_rowsTextCount = 0;
        m_rowsTextName = name;
        m_rowsTextFormat = formatKey;
    }
    // With 3 rows in the text and 5 violations, only the records at indexes 3 and 4 are written.
    // This changes members in a const method, so two threads must not call it on one entity at the
    // same time.
    appendViolationRowsXmlFrom(m_rowsText, m_rowsTextCount, name, formatKey);
    m_rowsTextCount = m_violationCount;
    return m_rowsText;
}

void VerifiableEntity::appendViolationRowsXmlFrom(QString& out, qint32 from, const QString& name,
                                                  const QString& formatKey) const
{
    ViolationRowsWriter writer(formatKey);
    const qsizetype at = out.size();
    // Measured first so that the text grows once, to the exact size. The same writer serves both
    // passes, which must see the same values or the text would be over- or underfilled.
    const qsizetype length = violationRowsXmlLength(from, name, writer);
    if (length == 0) return;
    out.resize(at + length);
    writeViolationRowsXml(out.data() + at, from, name, writer);
}

qsizetype VerifiableEntity::violationRowsXmlLength(qint32 from, const QString& name, ViolationRowsWriter& writer) const
{
    if (std::max(from, 0) >= m_violationCount) return 0;
    // Needed in both passes, because the cache belongs to the thread: another list may have
    // changed its format in between, or the other pass may run on a different thread.
    startTexts().useFormat(writer.m_formatKey);
    const QStringView escapedName = writer.m_name.of(name);
    qsizetype length = 0;
    for (qint32 i = std::max(from, 0); i < m_violationCount; ++i)
        length += writer.m_row.length(writer.values(m_records[static_cast<size_t>(i)], escapedName));
    return length;
}

QChar* VerifiableEntity::writeViolationRowsXml(QChar* to, qint32 from, const QString& name,
                                               ViolationRowsWriter& writer) const
{
    // The caller provides the room that violationRowsXmlLength gave for the same arguments. The
    // result points just behind the last character written, where a further entity's rows can
    // follow. A negative start index counts as 0.
    if (std::max(from, 0) >= m_violationCount) return to;
    startTexts().useFormat(writer.m_formatKey);
    const QStringView escapedName = writer.m_name.of(name);
    for (qint32 i = std::max(from, 0); i < m_violationCount; ++i)
        to = writer.m_row.write(to, writer.values(m_records[static_cast<size_t>(i)], escapedName));
    return to;
}

QString VerifiableEntity::entityNameText(qint64 localID, const QString& name)
{
    return QStringLiteral("(") + QString::number(localID) + QStringLiteral(") ") + name;
}

} // namespace zam
