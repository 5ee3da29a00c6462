#include "TestMessages.h"
#include "zamcore/IVerify.h"
#include "zamcore/VerifiableEntity.h"
#include "zamcore/ViolationList.h"
#include "zamplatform/MessageSink.h"
#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

#include <gtest/gtest.h>
#include <limits>

#include <malloc.h>

using namespace zam;

namespace {

// The smallest entity: a flow limit, a local number and a name.
class Entity : public VerifiableEntity {
public:
    Entity(qint32 localID, QString name, qint32 limit = 0) : localID(localID), name(std::move(name)), limit(limit) {}
    qint32 WaterFlow() const override { return limit; }
    QString ViolationEntityName() const override { return entityNameText(localID, name); }
    qint32 localID;
    QString name;
    qint32 limit;
};

const DateTime kDay = DateTime::fromParts(2007, 6, 1);

void add(VerifiableEntity& e, const char* type, qint32 id, const char* kind, qint32 fromMinute, qint32 toMinute)
{
    QString k = QString::fromLatin1(kind);
    e.AddViolation(QString::fromLatin1(type), id, QString::fromLatin1(type), k, kDay.addMinutes(fromMinute),
                   kDay.addMinutes(toMinute));
}

} // namespace

TEST(VerificationEntity, publishedInterface_doesNothing)
{
    IVerify v;
    v.setExclude(true);
    v.setViolations(QStringLiteral("x"));
    v.setFlowViolation(true);
    v.setWindowViolation(true);
    v.setSimFlow(5);
    v.setFlowViolationStart(kDay);
    v.setFlowViolationEnd(kDay);
    v.setWindowViolationStart(kDay);
    v.setWindowViolationEnd(kDay);
    v.setIsRunning(true);
    QString type = QStringLiteral("Maximum Flow");
    EXPECT_FALSE(v.AddViolation("Site", 1, "Site", type, kDay, kDay).isValid());
    EXPECT_FALSE(v.ClearViolationData().isValid());
    EXPECT_FALSE(v.Verify(0).isValid());
    EXPECT_FALSE(v.Exclude());
    EXPECT_EQ(v.Violations(), QString());
    EXPECT_FALSE(v.FlowViolation());
    EXPECT_FALSE(v.WindowViolation());
    EXPECT_EQ(v.SimFlow(), 0);
    EXPECT_EQ(v.FlowViolationStart(), DateTime::zero());
    EXPECT_EQ(v.FlowViolationEnd(), DateTime::zero());
    EXPECT_EQ(v.WindowViolationStart(), DateTime::zero());
    EXPECT_EQ(v.WindowViolationEnd(), DateTime::zero());
    EXPECT_EQ(v.WaterFlow(), 0);
    EXPECT_FALSE(v.IsRunning());
}

TEST(VerificationEntity, newEntity_startsEmpty)
{
    Entity e(1, "A");
    EXPECT_EQ(e.ViolationCount(), 0);
    EXPECT_EQ(e.ViolationCapacity(), 1);
    EXPECT_FALSE(e.Exclude());
    EXPECT_FALSE(e.FlowViolation());
    EXPECT_FALSE(e.WindowViolation());
    EXPECT_FALSE(e.IsRunning());
    EXPECT_EQ(e.SimFlow(), 0);
    EXPECT_EQ(e.FlowViolationStart(), DateTime::zero());
    EXPECT_EQ(e.WindowViolationEnd(), DateTime::zero());
    EXPECT_EQ(e.StoredViolations(), QString());
    // Its list is a list without rows, never the empty text.
    const QString list = e.Violations();
    EXPECT_EQ(list, ViolationList::emptyXml());
    EXPECT_EQ(e.StoredViolations(), list);
}

TEST(VerificationEntity, storeGrowsFiveAtATime_andClearLeavesAPlaceholder)
{
    Entity e(1, "A");
    e.ClearViolationData();
    EXPECT_EQ(e.ViolationRecordAt(1).EntityType(), QStringLiteral("NONE"));
    EXPECT_EQ(e.ViolationCapacity(), 1);
    const struct {
        int added;
        int capacity;
    } steps[] = {{1, 1}, {2, 6}, {6, 6}, {7, 11}, {11, 11}, {12, 16}};
    int added = 0;
    for (const auto& s : steps) {
        for (; added < s.added; ++added) add(e, "Site", 9, "Maximum Flow", added, added + 1);
        EXPECT_EQ(e.ViolationCount(), s.added);
        EXPECT_EQ(e.ViolationCapacity(), s.capacity) << s.added;
    }
    // The first record replaced the placeholder; records keep their order.
    EXPECT_EQ(e.ViolationRecordAt(1).EntityType(), QStringLiteral("Site"));
    EXPECT_EQ(e.ViolationRecordAt(12).ViolationEnd, kDay.addMinutes(12));
    EXPECT_THROW(e.ViolationRecordAt(17), ZamError);
    EXPECT_THROW(e.ViolationRecordAt(0), ZamError);
}

namespace {
// The bytes the C library's allocator has handed out and not had back, blocks mapped on their own included.
size_t heapInUse()
{
    const struct mallinfo2 heap = mallinfo2();
    return heap.uordblks + heap.hblkhd;
}
} // namespace

// Cleared, the store gives back the room its records took, not only its placeholder's: a whole
// network's violations take hundreds of megabytes, which stayed with the entities until they were
// filled again.
TEST(VerificationEntity, clearedStore_givesBackTheRoomOfItsRecords)
{
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the C library's own allocator only";
#endif
    constexpr int kRecords = 100000;
    const size_t before = heapInUse();
    Entity e(1, "A");
    for (int i = 0; i < kRecords; ++i) add(e, "Site", 9, "Maximum Flow", i % 1000, i % 1000 + 1);
    const size_t records = heapInUse() - before;
    ASSERT_GE(records, kRecords * sizeof(ViolationRecord));
    e.ClearViolationData();
    EXPECT_EQ(e.ViolationCapacity(), 1);
    EXPECT_LT(heapInUse() - before, records / 100);
}

// A record holds the engine's codes for the level and kind; the texts the published interface takes
// are read once, and a text the engine does not write is kept as given and listed so.
TEST(VerificationEntity, record_holdsTheCodes_andListsTheirTexts)
{
    using verify::MarkKind;
    using verify::MarkLevel;
    const struct {
        const char* level;
        const char* kind;
        std::optional<MarkLevel> code;
        std::optional<MarkKind> kindCode;
    } cases[] = {
        {"Site", "Maximum Flow", MarkLevel::Site, MarkKind::Flow},
        {"Controller", "Non Water Window", MarkLevel::Controller, MarkKind::Window},
        {"site", "Leak", std::nullopt, std::nullopt},
        {"", "", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        Entity e(3, "North");
        add(e, c.level, 7, c.kind, 10, 20);
        const ViolationRecord& r = e.ViolationRecordAt(1);
        EXPECT_EQ(r.level, c.code) << c.level;
        EXPECT_EQ(r.kind, c.kindCode) << c.kind;
        EXPECT_EQ(r.ViolationLevel(), QString::fromLatin1(c.level));
        EXPECT_EQ(r.ViolationType(), QString::fromLatin1(c.kind));
        const ViolationRows rows = e.ViolationListRows();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].violationlevel(), QString::fromLatin1(c.level));
        EXPECT_EQ(rows[0].violationtype(), QString::fromLatin1(c.kind));
        EXPECT_EQ(rows[0].level, c.code);
        EXPECT_EQ(rows[0].kind, c.kindCode);
        // The list text says the same as a list made from the rows.
        EXPECT_EQ(e.Violations(), ViolationList::toXml(rows)) << c.level;
    }
    // The engine's own entry takes the codes: the same record as through the texts.
    Entity typed(3, "North"), texts(3, "North");
    typed.addViolation(verify::EntityKind::Site, 7, MarkLevel::Site, MarkKind::Flow, kDay.addMinutes(10),
                       kDay.addMinutes(20));
    add(texts, "Site", 7, "Maximum Flow", 10, 20);
    EXPECT_EQ(typed.ViolationRecordAt(1), texts.ViolationRecordAt(1));
    EXPECT_EQ(typed.Violations(), texts.Violations());
}

// The published entry takes the entity type as text: the engine's texts become its codes, any other
// text is kept as given (never refused), and the list shows each as it was given, character for
// character as before the record held codes.
TEST(VerificationEntity, publishedEntityType_readIntoTheCode_otherTextsKept_listTextUnchanged)
{
    const struct {
        const char* entityType;
        qint32 id;
        const char* level;
        const char* kind;
        std::optional<verify::EntityKind> code;
        const char* row;
    } cases[] = {
        {"Site", 7, "Site", "Maximum Flow", verify::EntityKind::Site,
         "\t\t<z:row entitytype=\"Site\" entityid=\"7\" entityname=\"(3) North\" "
         "violationstart=\"6/1/2007 12:10:00 AM\" violationend=\"2007-06-01T00:20:00\" "
         "violationtype=\"Maximum Flow\" violationlevel=\"Site\"/>\n"},
        {"Controller", 101, "Controller", "Non Water Window", verify::EntityKind::Controller,
         "\t\t<z:row entitytype=\"Controller\" entityid=\"101\" entityname=\"(3) North\" "
         "violationstart=\"6/1/2007 12:10:00 AM\" violationend=\"2007-06-01T00:20:00\" "
         "violationtype=\"Non Water Window\" violationlevel=\"Controller\"/>\n"},
        {"controller", -3, "Zone", "Leak", std::nullopt,
         "\t\t<z:row entitytype=\"controller\" entityid=\"-3\" entityname=\"(3) North\" "
         "violationstart=\"6/1/2007 12:10:00 AM\" violationend=\"2007-06-01T00:20:00\" "
         "violationtype=\"Leak\" violationlevel=\"Zone\"/>\n"},
        {"Pump <\"A\" & B>", 0, "", "", std::nullopt,
         "\t\t<z:row entitytype=\"Pump &lt;&quot;A&quot; &amp; B&gt;\" entityid=\"0\" entityname=\"(3) North\" "
         "violationstart=\"6/1/2007 12:10:00 AM\" violationend=\"2007-06-01T00:20:00\" "
         "violationtype=\"\" violationlevel=\"\"/>\n"},
        {"", 1, "Site", "Maximum Flow", std::nullopt,
         "\t\t<z:row entitytype=\"\" entityid=\"1\" entityname=\"(3) North\" "
         "violationstart=\"6/1/2007 12:10:00 AM\" violationend=\"2007-06-01T00:20:00\" "
         "violationtype=\"Maximum Flow\" violationlevel=\"Site\"/>\n"},
    };
    Entity all(3, "North");
    QString allRows;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entityType);
        Entity e(3, "North");
        QString kind = QString::fromUtf8(c.kind);
        e.AddViolation(QString::fromUtf8(c.entityType), c.id, QString::fromUtf8(c.level), kind, kDay.addMinutes(10),
                       kDay.addMinutes(20));
        QString kindAgain = kind;
        all.AddViolation(QString::fromUtf8(c.entityType), c.id, QString::fromUtf8(c.level), kindAgain,
                         kDay.addMinutes(10), kDay.addMinutes(20));
        const ViolationRecord& r = e.ViolationRecordAt(1);
        EXPECT_EQ(r.entity, c.code);
        EXPECT_EQ(r.EntityType(), QString::fromUtf8(c.entityType));
        const ViolationRows rows = e.ViolationListRows();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].entity, c.code);
        EXPECT_EQ(rows[0].entitytype(), QString::fromUtf8(c.entityType));
        EXPECT_EQ(e.Violations(), ViolationList::wrapRows(QString::fromUtf8(c.row)));
        allRows += QString::fromUtf8(c.row);
    }
    // Rows written after one another, with the texts kept between rows, are the same text.
    EXPECT_EQ(all.Violations(), ViolationList::wrapRows(allRows));
    // A cleared store's placeholder is no entity's.
    all.ClearViolationData();
    EXPECT_EQ(all.ViolationRecordAt(1).entity, std::nullopt);
    EXPECT_EQ(all.ViolationRecordAt(1).EntityType(), QStringLiteral("NONE"));
}

TEST(VerificationEntity, clear_resetsStoreAndFlowOnly)
{
    Entity e(1, "A");
    e.setExclude(true);
    e.setFlowViolation(true);
    e.setFlowViolationStart(kDay.addMinutes(5));
    e.setWindowViolation(true);
    e.setWindowViolationStart(kDay.addMinutes(6));
    e.setSimFlow(40);
    e.setIsRunning(true);
    add(e, "Site", 1, "Maximum Flow", 1, 2);
    const QString stored = e.Violations();
    e.ClearViolationData();
    EXPECT_EQ(e.ViolationCount(), 0);
    EXPECT_EQ(e.SimFlow(), 0);
    EXPECT_TRUE(e.Exclude());
    EXPECT_TRUE(e.FlowViolation());
    EXPECT_EQ(e.FlowViolationStart(), kDay.addMinutes(5));
    EXPECT_TRUE(e.WindowViolation());
    EXPECT_EQ(e.WindowViolationStart(), kDay.addMinutes(6));
    EXPECT_TRUE(e.IsRunning());
    EXPECT_EQ(e.StoredViolations(), stored);
    // The next read rebuilds the list from the emptied store.
    EXPECT_EQ(e.Violations(), ViolationList::emptyXml());
}

TEST(VerificationEntity, running_isACountOfEvents)
{
    Entity e(1, "A");
    e.startEvent(10);
    e.startEvent(5);
    EXPECT_TRUE(e.IsRunning());
    EXPECT_EQ(e.RunningCount(), 2);
    EXPECT_EQ(e.SimFlow(), 15);
    e.endEvent(10);
    // The second event still runs.
    EXPECT_TRUE(e.IsRunning());
    EXPECT_EQ(e.SimFlow(), 5);
    e.endEvent(5);
    EXPECT_FALSE(e.IsRunning());
    EXPECT_EQ(e.SimFlow(), 0);
    // An end without a start does not make the count negative.
    e.setIsRunning(false);
    EXPECT_EQ(e.RunningCount(), 0);
    e.setIsRunning(true);
    EXPECT_TRUE(e.IsRunning());
    // A flow beyond 32 bits is an overflow and leaves the entity as it was.
    e.setSimFlow(2147483000);
    EXPECT_THROW(e.startEvent(1000), ZamError);
    EXPECT_EQ(e.SimFlow(), 2147483000);
    EXPECT_EQ(e.RunningCount(), 1);
}

TEST(VerificationEntity, countRunning_isThatManyStartsThenThatManyEnds)
{
    constexpr qint32 kMost = std::numeric_limits<qint32>::max();
    struct Case {
        qint32 before;
        qint64 started, ended;
    };
    const Case cases[] = {{0, 0, 0},         {0, 3, 1},         {2, 0, 5},    {1, 4, 4},
                          {kMost - 2, 5, 0}, {kMost - 2, 5, 3}, {kMost, 1, 1}};
    for (const Case& c : cases) {
        Entity looped(1, QStringLiteral("a")), counted(2, QStringLiteral("b"));
        // Both start from the same count, set at once (counting up to near the limit one start at
        // a time would take seconds).
        for (Entity* e : {&looped, &counted}) e->countRunning(c.before, 0);
        ASSERT_EQ(looped.RunningCount(), c.before);
        for (qint64 k = 0; k < c.started; ++k) looped.setIsRunning(true);
        for (qint64 k = 0; k < c.ended; ++k) looped.setIsRunning(false);
        counted.countRunning(c.started, c.ended);
        EXPECT_EQ(counted.RunningCount(), looped.RunningCount()) << c.before << " +" << c.started << " -" << c.ended;
    }
}

TEST(VerificationEntity, list_takesThePresentNameAndKeepsRecordedFields)
{
    Entity e(3, QStringLiteral("Pépé"));
    add(e, "Controller", 77, "Non Water Window", 10, 20);
    add(e, "Controller", 77, "Maximum Flow", 30, 45);
    ASSERT_EQ(ViolationList::fromXml(e.Violations())->at(0).entityname, QStringLiteral("(3) Pépé"));
    e.localID = 4;
    e.name = QStringLiteral("Niño"); // renamed after the violations were recorded
    const auto rows = ViolationList::fromXml(e.Violations());
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 2u);
    const ViolationRow expected0 = ViolationList::rowOfTexts(
        QStringLiteral("Controller"), 77, QStringLiteral("(4) Niño"), ViolationList::startText(kDay.addMinutes(10)),
        kDay.addMinutes(20), QStringLiteral("Non Water Window"), QStringLiteral("Controller"));
    EXPECT_EQ((*rows)[0], expected0);
    EXPECT_EQ((*rows)[1].violationtype(), QStringLiteral("Maximum Flow"));
    EXPECT_EQ((*rows)[1].startDateTime(), kDay.addMinutes(30));
    EXPECT_EQ((*rows)[1].violationend, kDay.addMinutes(45));
    // A row added later joins the rows already written.
    add(e, "Controller", 77, "Maximum Flow", 50, 55);
    EXPECT_EQ(ViolationList::fromXml(e.Violations())->size(), 3u);
    // Other regional settings write the start in their own form.
    Regional::setLocale(QLocale(QLocale::German, QLocale::Germany));
    const auto german = ViolationList::fromXml(e.Violations());
    EXPECT_EQ((*german)[0].violationstart, Regional::toText(kDay.addMinutes(10)));
    EXPECT_EQ((*german)[0].startDateTime(), kDay.addMinutes(10));
    Regional::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(ViolationList::fromXml(e.Violations())->at(0).violationstart,
              ViolationList::startText(kDay.addMinutes(10)));
    // An assigned text is stored; the next read rebuilds it.
    e.setViolations(QStringLiteral("anything"));
    EXPECT_EQ(e.StoredViolations(), QStringLiteral("anything"));
    EXPECT_NE(e.Violations(), QStringLiteral("anything"));
}

TEST(VerificationEntity, verify_tellsTheUserItIsNotPermitted)
{
    zamtest::expectMessage(MessageSink::Kind::Information,
                           QStringLiteral("This object does not permit direct verification."),
                           QStringLiteral("Invalid Implementation"));
    Entity e(1, "A");
    EXPECT_FALSE(e.Verify(0).isValid());
    EXPECT_EQ(zamtest::shownMessages().size(), 1u);
}

TEST(VerificationEntity, merge_keepsRangeOrderThenMemberOrderThenRecordOrder)
{
    // Sites in the order B, A; two controllers; violations found controller, site, controller.
    auto siteB = std::make_shared<Entity>(2, "B");
    auto siteA = std::make_shared<Entity>(1, "A");
    auto con = std::make_shared<Entity>(5, "C");
    auto quiet = std::make_shared<Entity>(6, "D");
    add(*con, "Controller", 50, "Maximum Flow", 1, 2);
    add(*siteA, "Site", 10, "Maximum Flow", 3, 4);
    add(*con, "Controller", 50, "Non Water Window", 5, 6);
    add(*siteB, "Site", 20, "Maximum Flow", 7, 8);
    const std::vector<std::shared_ptr<Entity>> sites{siteB, siteA};
    const std::vector<std::shared_ptr<Entity>> controllers{con, quiet};

    const auto all = ViolationList::fromXml(mergedViolations(sites, controllers));
    ASSERT_TRUE(all.has_value());
    std::vector<std::pair<qint64, QString>> got;
    for (const auto& r : *all) got.emplace_back(r.entityid, r.violationtype());
    const std::vector<std::pair<qint64, QString>> expected{
        {20, "Maximum Flow"}, {10, "Maximum Flow"}, {50, "Maximum Flow"}, {50, "Non Water Window"}};
    EXPECT_EQ(got, expected);

    EXPECT_EQ(ViolationList::fromXml(mergedViolations(sites))->size(), 2u);
    // Nothing anywhere: a list without rows.
    const std::vector<std::shared_ptr<Entity>> none{quiet};
    EXPECT_EQ(mergedViolations(none), ViolationList::emptyXml());

    // Members seen only through the interface merge by their list text.
    const std::vector<std::shared_ptr<IVerify>> asInterface{siteB, con};
    EXPECT_EQ(ViolationList::fromXml(mergedViolations(asInterface))->size(), 3u);
}

// The rows of many entities gathered into one list: the list makes its room ahead as it grows, as a
// vector does, so that a whole network's rows are not moved again for each site and controller.
TEST(VerificationEntity, gatheringManyEntitiesRows_theListGrowsItsRoomAhead)
{
    std::vector<std::shared_ptr<Entity>> controllers;
    for (int i = 1; i <= 1000; ++i) {
        controllers.push_back(std::make_shared<Entity>(i, QStringLiteral("C%1").arg(i)));
        add(*controllers.back(), "Controller", i, "Maximum Flow", 1, 2);
        add(*controllers.back(), "Controller", i, "Non Water Window", 3, 4);
    }
    ViolationRows rows;
    int growths = 0;
    for (const auto& c : controllers) {
        const size_t room = rows.capacity();
        c->appendViolationListRows(rows);
        if (rows.capacity() != room) ++growths;
    }
    ASSERT_EQ(rows.size(), 2000u);
    EXPECT_EQ(rows.back().entityid, 1000);
    EXPECT_LE(growths, 20) << "the list's room was made anew " << growths << " times for 1000 entities";
    EXPECT_EQ(mergedViolationRows(controllers), rows);
}
