#pragma once

#include "zamcore/IVerify.h"
#include "zamcore/ViolationList.h"
#include "zamplatform/DateTime.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

namespace zam {

// One finished violation as an entity records it: the entity type, level and kind as the engine's
// codes.
struct ViolationRecord {
    std::optional<verify::EntityKind> entity; // none: otherEntityType
    qint32 entityID = 0;
    std::optional<verify::MarkLevel> level; // none: otherLevel
    std::optional<verify::MarkKind> kind;   // none: otherType
    DateTime ViolationStart;
    DateTime ViolationEnd;
    // A level or kind given through the published AddViolation as a text the engine does not write,
    // kept as it was given for the list to show; empty beside a code.
    QString otherLevel;
    QString otherType;
    // The same for the entity type; also the placeholder's "NONE" (ClearViolationData), which is no
    // entity's.
    QString otherEntityType;

    // The texts a list shows for the entity type, the level and the kind.
    const QString& EntityType() const { return entity ? verify::entityText(*entity) : otherEntityType; }
    const QString& ViolationLevel() const { return level ? verify::levelText(*level) : otherLevel; }
    const QString& ViolationType() const { return kind ? verify::kindText(*kind) : otherType; }

    friend bool operator==(const ViolationRecord&, const ViolationRecord&) = default;
};

// Writes entities' rows of a violation list straight into room set aside for them: one writer per
// thread and list, for the regional format of that list (formatKey:
// ViolationList::startTextFormatKey()). It keeps the texts many rows share in their list form.
class ViolationRowsWriter {
public:
    explicit ViolationRowsWriter(const QString& formatKey);

private:
    friend class VerifiableEntity;
    // A text as it stands in the list, escaped once for as long as the same text is given again.
    struct Escaped {
        const QChar* data = nullptr;
        qsizetype size = -1;
        QString text;
        QStringView of(const QString& value);
    };
    ViolationList::RowWriter::Values values(const ViolationRecord& r, QStringView name);

    QString m_formatKey;
    ViolationList::RowWriter m_row;
    Escaped m_name, m_entityType, m_type, m_level;
};

// The verification state of an entity that a run can verify on its own: a site or a controller.
// It holds the violations found since the last clearing, the flow and the number of events the run
// has running on it, and the flow and non-water-window violations open on it.
//
// A derived class supplies its flow limit (WaterFlow) and the "(<LocalID>) <name>" text its rows
// carry (ViolationEntityName); everything else is kept here.
class VerifiableEntity : public IVerify {
public:
    VerifiableEntity();
    ~VerifiableEntity() override;

    // Empties the violation store and sets SimFlow to 0; the open violations, their times, the
    // running count, Exclude and the stored list keep their values.
    QVariant ClearViolationData() override;
    // What ClearViolationData lets go of: the records and the rows' text made from them.
    struct ViolationData {
        std::vector<ViolationRecord> records;
        QString rowsText;
    };
    // ClearViolationData, with what it lets go of handed to the caller, who lets go of it where it
    // likes (a whole network's violations take a while to free).
    ViolationData takeViolationData();
    // Entities are verified by the run only: tells the user so.
    QVariant Verify(qint32 lParam) override;
    // Appends one finished violation (the store grows five records at a time). The entity type, level
    // and kind texts are read into the engine's codes here, once; a text the engine does not write is
    // kept as given and listed so.
    QVariant AddViolation(const QString& EntityType, qint32 entityID, const QString& ViolationLevel,
                          QString& ViolationType, DateTime ViolationStart, DateTime ViolationEnd) override;
    // The same for the engine, which has the codes.
    void addViolation(verify::EntityKind entity, qint32 entityID, verify::MarkLevel level, verify::MarkKind kind,
                      DateTime ViolationStart, DateTime ViolationEnd);
    // Appends a record as it was read from a store (ViolationRecordAt).
    void addViolationRecord(const ViolationRecord& record);

    bool Exclude() const override { return m_exclude; }
    void setExclude(bool value) override { m_exclude = value; }

    // Builds the entity's list from its store (names as they are now), stores it and returns it.
    QString Violations() override;
    // Stores a text as the list; the next read rebuilds it from the store.
    void setViolations(const QString& text) override { m_storedList = text; }

    bool FlowViolation() const override { return m_flowViolation; }
    bool WindowViolation() const override { return m_windowViolation; }
    void setFlowViolation(bool value) override { m_flowViolation = value; }
    void setWindowViolation(bool value) override { m_windowViolation = value; }

    qint32 SimFlow() const override { return m_simFlow; }
    void setSimFlow(qint32 value) override { m_simFlow = value; }

    DateTime FlowViolationStart() const override { return m_flowStart; }
    void setFlowViolationStart(DateTime t) override { m_flowStart = t; }
    DateTime FlowViolationEnd() const override { return m_flowEnd; }
    void setFlowViolationEnd(DateTime t) override { m_flowEnd = t; }
    DateTime WindowViolationStart() const override { return m_windowStart; }
    void setWindowViolationStart(DateTime t) override { m_windowStart = t; }
    DateTime WindowViolationEnd() const override { return m_windowEnd; }
    void setWindowViolationEnd(DateTime t) override { m_windowEnd = t; }

    // The flow limit, a whole number: a site's WaterFlow, a controller's rounded half to even
    // (error 6 when it does not fit 32 bits). 0 means no limit.
    qint32 WaterFlow() const override = 0;

    // Running is a count of the events the run has started and not yet ended here, so that two
    // overlapping events keep the entity running until the last one ends. Setting True counts one
    // more event started, setting False one event ended (never below 0).
    bool IsRunning() const override { return m_runningCount > 0; }
    void setIsRunning(bool value) override;
    qint32 RunningCount() const { return m_runningCount; }
    // What setting IsRunning to True `started` times and then to False `ended` times does, at once.
    void countRunning(qint64 started, qint64 ended);

    // The run's start and end of one event here: the count and the flow move together (a flow
    // outside 32 bits raises error 6 and changes nothing).
    void startEvent(qint32 flow);
    void endEvent(qint32 flow);
    // Where the state those two change lies, for a replay that fetches it ahead of time.
    const void* eventStateAddress() const { return &m_simFlow; }

    // The same operations under the names the entity classes also publish.
    bool IVerify_FlowViolation() const { return FlowViolation(); }
    bool IVerify_WindowViolation() const { return WindowViolation(); }
    QString IVerify_Violations() { return Violations(); }

    // The "(<LocalID>) <name>" text of the list's entityname field, from the entity's present values.
    virtual QString ViolationEntityName() const = 0;

    // The store: records 1..ViolationCount are in use; the capacity is the upper bound (1, 6, 11, ...).
    qint32 ViolationCount() const { return m_violationCount; }
    qint32 ViolationCapacity() const { return static_cast<qint32>(m_records.size()); }
    // Record at a 1-based position up to the capacity (error 9 outside).
    const ViolationRecord& ViolationRecordAt(qint32 position) const;

    // The text last stored by a Violations read or assignment.
    const QString& StoredViolations() const { return m_storedList; }

    // The list's rows of this entity, in the order they were recorded.
    ViolationRows ViolationListRows() const;
    void appendViolationListRows(ViolationRows& rows) const;
    // The same rows as list text (ViolationList::appendRowXml), appended to out. The text of the
    // rows already written is kept and only new rows are written, until the entity's name or the
    // regional format (formatKey: ViolationList::startTextFormatKey()) changes.
    void appendViolationRowsXml(QString& out, const QString& formatKey) const;
    // Brings that text up to date and returns it.
    const QString& violationRowsXml(const QString& formatKey) const;
    // The text of the rows from the 0-based position `from` on, written under the given name,
    // appended to out (no text is kept).
    void appendViolationRowsXmlFrom(QString& out, qint32 from, const QString& name, const QString& formatKey) const;
    // The same rows put down in place: the length of their text, and the text written at `to`
    // (which returns where it ends). Any number of entities may be written at once, each on one
    // thread with that thread's writer.
    qsizetype violationRowsXmlLength(qint32 from, const QString& name, ViolationRowsWriter& writer) const;
    QChar* writeViolationRowsXml(QChar* to, qint32 from, const QString& name, ViolationRowsWriter& writer) const;
    // Changes each time the violations are cleared: rows written before then are no longer this
    // entity's rows, whatever their number.
    quint64 violationGeneration() const { return m_violationGeneration; }

protected:
    // "(" LocalID ") " name, as the entityname field shows it.
    static QString entityNameText(qint64 localID, const QString& name);

private:
    std::vector<ViolationRecord> m_records; // index 0 is position 1
    qint32 m_violationCount = 0;
    quint64 m_violationGeneration = 0;
    QString m_storedList;
    bool m_exclude = false;
    bool m_flowViolation = false;
    bool m_windowViolation = false;
    qint32 m_simFlow = 0;
    qint32 m_runningCount = 0;
    DateTime m_flowStart;
    DateTime m_flowEnd;
    DateTime m_windowStart;
    DateTime m_windowEnd;

    // The rows' text as last written: for the first m_rowsTextCount records, with this name and format.
    mutable QString m_rowsText;
    mutable qint32 m_rowsTextCount = 0;
    mutable QString m_rowsTextName;
    mutable QString m_rowsTextFormat;
};

namespace detail {
template <class Range>
void appendMemberViolationRows(ViolationRows& rows, const Range& members)
{
    for (const auto& member : members) {
        if (!member) continue;
        using Member = std::remove_cvref_t<decltype(*member)>;
        if constexpr (std::is_base_of_v<VerifiableEntity, Member>) {
            static_cast<const VerifiableEntity&>(*member).appendViolationListRows(rows);
        } else {
            // Any other IVerify: take its rows back from its list text.
            if (auto theirs = ViolationList::fromXml(const_cast<Member&>(*member).Violations()))
                rows.insert(rows.end(), theirs->begin(), theirs->end());
        }
    }
}

// Collects each member's rows as text (or, for a member that is no VerifiableEntity, its rows
// written anew) and the total length.
template <class Range>
void collectMemberViolationsXml(std::vector<QString>& pieces, qsizetype& length, const QString& formatKey,
                                const Range& members)
{
    for (const auto& member : members) {
        if (!member) continue;
        using Member = std::remove_cvref_t<decltype(*member)>;
        if constexpr (std::is_base_of_v<VerifiableEntity, Member>) {
            const QString& text = static_cast<const VerifiableEntity&>(*member).violationRowsXml(formatKey);
            if (text.isEmpty()) continue;
            pieces.push_back(text);
            length += text.size();
        } else {
            if (auto theirs = ViolationList::fromXml(const_cast<Member&>(*member).Violations())) {
                QString text;
                for (const auto& row : *theirs) ViolationList::appendRowXml(text, row);
                length += text.size();
                pieces.push_back(std::move(text));
            }
        }
    }
}
} // namespace detail

// The merged rows of several ranges of entities (each a range of pointers to sites or controllers,
// such as a Sites or Controllers collection): the first range's members in their order, each
// member's rows in the order it recorded them, then the next range.
template <class... Ranges>
ViolationRows mergedViolationRows(const Ranges&... ranges)
{
    ViolationRows rows;
    (detail::appendMemberViolationRows(rows, ranges), ...);
    return rows;
}

// The merged list text of Sites (mergedViolations(sites)), Controllers (mergedViolations(controllers))
// and the root object (mergedViolations(sites, controllers): every site row before every controller
// row). With no violation it is the text of a list without rows. mergeViolationsInto writes it
// into a text the caller keeps: when nobody else holds that text its room is used again (a
// network's list is hundreds of megabytes, and fresh memory costs more than the copy).
template <class... Ranges>
void mergeViolationsInto(QString& text, const Ranges&... ranges)
{
    const QString formatKey = ViolationList::startTextFormatKey();
    std::vector<QString> pieces;
    qsizetype length = 0;
    (detail::collectMemberViolationsXml(pieces, length, formatKey, ranges), ...);
    ViolationList::wrapRowsInto(text, pieces, length);
}

template <class... Ranges>
QString mergedViolations(const Ranges&... ranges)
{
    QString text;
    mergeViolationsInto(text, ranges...);
    return text;
}

} // namespace zam
