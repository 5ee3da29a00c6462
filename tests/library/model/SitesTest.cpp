/*
 * Tests a collection of sites and the single site record at a fixed moment. The SitesTest fixture
 * sets the clock before each test and hands null to the clock and random source setters
 * afterwards, because both are shared beyond one test. Sites are filed through addSite, and
 * order() shows the sequence they are in. Controllers live in a separate collection that is passed
 * to a site's queries, which pick out those whose location is that site.
 */
#include "TestEnvironment.h"
#include "TestErrors.h"

#include "zamcore/Controllers.h"
#include "zamcore/NonWaterWindow.h"
#include "zamcore/ViolationList.h"
#include "zamcore/cAlarm.h"
#include "zamcore/cSite.h"
#include "zamplatform/Clock.h"
#include "zamplatform/Random.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

using namespace zam;
using zamtest::errorOf;

namespace {

// A generator that answers a script and records how it was seeded.
class ScriptedRandom : public RandomSource {
public:
    // The script must hold at least as many values as the tested code draws, since next() takes
    // from the front and front() on an empty deque is undefined.
    explicit ScriptedRandom(std::deque<double> values) : m_values(std::move(values)) {}
    double next() override
    {
        const double v = m_values.front();
        m_values.pop_front();
        return v;
    }
    // Only notes the seed; the scripted values stay as they are, so a test decides the draws and
    // can still check what the seed was.
    void reseed(std::uint32_t seed) override { seeds.push_back(seed); }
    std::vector<std::uint32_t> seeds;

private:
    std::deque<double> m_values;
};

// Thursday 7 March 2024, 14:05:09.
const DateTime kNow = DateTime::fromParts(2024, 3, 7, 14, 5, 9);

class SitesTest : public ::testing::Test {
protected:
    void SetUp() override { setClock(clock); }
    void TearDown() override
    {
        // A fixed clock or a scripted generator left in place would carry over into the tests that
        // run next in the same process.
        setClock(nullptr);
        setRandomSource(nullptr);
    }

    // Uses id for the first two identifiers alike, so the site is found under "SIT" plus id. Each
    // site gets its own empty collection of windows.
    Sites::Ptr addSite(qint32 id, qint32 localID, const QString& name = QString())
    {
        return sites.Add(id, id, localID, 1, name, 0, QString(), 0, 0, eHardwireComm, QString(), false, DateTime(),
                         DateTime(), false, std::make_shared<NonWaterWindows>());
    }
    // Gives the sitEIDs in iteration order, which is what a sort changes while the keys stay the
    // same.
    std::vector<qint32> order() const
    {
        std::vector<qint32> ids;
        for (const auto& s : sites) ids.push_back(s->sitEID());
        return ids;
    }

    // Kept as a FixedClock, not only handed to setClock, so that a test can move the time with
    // set().
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(kNow);
    Sites sites;
};

} // namespace

TEST_F(SitesTest, addDefault_fieldsOfTheNewSite)
{
    sites.setCurrentKey(QStringLiteral("NONE"));
    auto site = sites.AddDefault(1, 3, 12, QStringLiteral("Hill"), eModemComm);
    EXPECT_EQ(sites.Item("SIT12"), site);
    EXPECT_EQ(site->sitEID(), 12);
    EXPECT_EQ(site->LocalID(), 3);
    EXPECT_EQ(site->SystemID(), 1);
    EXPECT_EQ(site->SiteName(), QStringLiteral("Hill"));
    EXPECT_EQ(site->CommType(), eModemComm);
    EXPECT_TRUE(site->StartFlag());
    EXPECT_EQ(site->WaterFlow(), 0);
    EXPECT_EQ(site->WaterFlowUnits(), 0);
    EXPECT_EQ(site->Description(), QString());
    EXPECT_EQ(site->PhoneNumber(), QString());
    EXPECT_FALSE(site->RepairFlag());
    // The fixed moment is stored in two halves: the day in DamagedDate and 14:05:09 in
    // DamagedTime.
    EXPECT_EQ(site->DamagedDate(), DateTime::fromParts(2024, 3, 7));
    EXPECT_EQ(site->DamagedTime(), DateTime::fromTimeOfDay(14, 5, 9));
    ASSERT_TRUE(site->NonWaterBlocks());
    EXPECT_EQ(site->NonWaterBlocks()->count(), 0);
    // No script is set here, so only the range is checked, along with the two refused values 0 and
    // -1.
    EXPECT_GE(site->RFID(), -32000);
    EXPECT_LE(site->RFID(), 31999);
    EXPECT_NE(site->RFID(), 0);
    EXPECT_NE(site->RFID(), -1);
    // Adding a site does not make it the current one.
    EXPECT_EQ(sites.CurrentKey(), QStringLiteral("NONE"));
    // Local number 4 is free, but sitEID 12 is taken, and that alone decides.
    EXPECT_EQ(errorOf([&] { sites.AddDefault(1, 4, 12, QString(), eHardwireComm); }), errDuplicateKey);
    EXPECT_EQ(sites.count(), 1);
}

TEST_F(SitesTest, newRadioID_seedsFromTheClockAndSkipsZeroAndMinusOne)
{
    // 0.5 gives 0 and 0.4999999 gives -1, both refused; 0.0 gives the lowest identity.
    auto scripted = std::make_shared<ScriptedRandom>(std::deque<double>{0.5, 0.4999999, 0.0});
    setRandomSource(scripted);
    // The expected identities fit the floor of value × 64000 - 32000: 0.5 gives 32000 - 32000 = 0,
    // 0.4999999 gives 31999 - 32000 = -1, and 0.0 gives -32000. Three values are drawn but one
    // seed is recorded, so a refused draw is repeated without seeding again.
    EXPECT_EQ(Sites::NewRadioID(), -32000);
    // ((((weekday 5 * 7 + day 7) * 24 + 14 h) * 60 + 5 min) * 60 + 9 s
    ASSERT_EQ(scripted->seeds.size(), 1u);
    // In numbers: 5 × 7 + 7 = 42, 42 × 24 + 14 = 1022, 1022 × 60 + 5 = 61325, 61325 × 60 + 9 =
    // 3679509. Thursday counts as 5, with Sunday as 1. Month and year take no part, so the same
    // weekday, day number and time in another month give the same seed.
    EXPECT_EQ(scripted->seeds[0], 3679509u);

    // The top of the range: 0.9999999 × 64000 has the floor 63999, and 63999 - 32000 = 31999.
    setRandomSource(std::make_shared<ScriptedRandom>(std::deque<double>{0.9999999}));
    EXPECT_EQ(Sites::NewRadioID(), 31999);

    // The same moment gives the same identity; any moment gives one in range.
    setRandomSource(nullptr);
    const qint32 first = Sites::NewRadioID();
    EXPECT_EQ(Sites::NewRadioID(), first);
    for (int s = 0; s < 2000; s += 7) {
        // Moves through 286 moments, up to 193515 seconds after the start, so the seeds cover more
        // than two days at uneven times.
        clock->set(kNow.addSeconds(s * 97));
        const qint32 id = Sites::NewRadioID();
        EXPECT_TRUE(id >= -32000 && id <= 31999 && id != 0 && id != -1) << id;
    }
}

// The local numbers must differ and lie within 1 to 32767; otherwise the sort raises overflow and
// the sites stay in the order they had. With the numbers 3, 1, 2 the sites 100, 101, 102 end as
// 101, 102, 100.
TEST_F(SitesTest, sortByLocalID_table)
{
    struct Case {
        const char* what;
        std::vector<qint32> localIDs; // the site with sitEID 100 + i has localIDs[i]
        std::vector<qint32> sorted;   // sitEIDs afterwards
        // Zero stands for a sort that raises nothing.
        int error;
    } cases[] = {
        {"3, 1, 2", {3, 1, 2}, {101, 102, 100}, 0},
        {"already in order", {1, 2, 3}, {100, 101, 102}, 0},
        {"gaps are skipped", {5, 1, 2}, {101, 102, 100}, 0},
        {"highest number", {32767, 1}, {101, 100}, 0},
        {"empty", {}, {}, 0},
        {"two sites numbered 2", {2, 1, 2}, {100, 101, 102}, errOverflow},
        {"a site numbered 0", {1, 0}, {100, 101}, errOverflow},
        {"a negative number", {-1, 1}, {100, 101}, errOverflow},
        {"beyond 32767", {1, 40000}, {100, 101}, errOverflow},
    };
    for (const auto& c : cases) {
        sites.clear();
        // One collection serves all the rows, so the selection is set back too: the row without
        // sites expects "NONE".
        sites.setCurrentKey(QStringLiteral("NONE"));
        for (size_t i = 0; i < c.localIDs.size(); ++i) addSite(100 + static_cast<qint32>(i), c.localIDs[i]);
        if (!c.localIDs.empty()) sites.setCurrentKey(QStringLiteral("SIT100"));
        // 9 is a marker that differs from every id used here, to show that sorting leaves the id
        // counter alone.
        sites.setNextID(9);
        EXPECT_EQ(errorOf([&] { sites.SortByLocalID(); }), c.error) << c.what;
        EXPECT_EQ(order(), c.sorted) << c.what;
        // The selection goes by key, not by position: in the first row SIT100 moves from first to
        // last and is still current.
        EXPECT_EQ(sites.CurrentKey(), c.localIDs.empty() ? QStringLiteral("NONE") : QStringLiteral("SIT100")) << c.what;
        EXPECT_EQ(sites.NextID(), 9) << c.what;
        // Keys still find their sites.
        for (const auto& s : sites)
            EXPECT_EQ(sites.Item(QStringLiteral("SIT") + QString::number(s->sitEID())), s) << c.what;
    }
}

TEST_F(SitesTest, siteByLocalIDAndExists)
{
    // Ids and local numbers run opposite ways, so local number 1 must select SIT8 and not the site
    // that was added first.
    addSite(7, 2);
    addSite(8, 1);
    EXPECT_FALSE(sites.SiteByLocalID(5));
    EXPECT_EQ(sites.CurrentKey(), QStringLiteral("NONE"));
    EXPECT_TRUE(sites.SiteByLocalID(1));
    EXPECT_EQ(sites.CurrentKey(), QStringLiteral("SIT8"));
    // A miss keeps the selection made before it, just as the first miss kept "NONE".
    EXPECT_FALSE(sites.SiteByLocalID(3));
    EXPECT_EQ(sites.CurrentKey(), QStringLiteral("SIT8"));

    EXPECT_TRUE(sites.Exists(QStringLiteral("SIT7")));
    EXPECT_TRUE(sites.Exists(QStringLiteral("sit7")));
    EXPECT_FALSE(sites.Exists(QStringLiteral("SIT9")));
    // A null key answers false instead of raising an error.
    EXPECT_FALSE(sites.Exists(QString()));
}

TEST_F(SitesTest, add_filesUnderSitEIDAndHoldsTheWindowsGiven)
{
    auto windows = std::make_shared<NonWaterWindows>();
    QString key;
    // The first two numbers differ so that the key shows which of them files the site: 12 does,
    // and 99 finds nothing.
    auto site = sites.Add(12, 99, 4, 1, QStringLiteral("Vale"), 321, QStringLiteral("d"), 40, 2, eModemComm,
                          QStringLiteral("555"), true, DateTime::fromParts(2024, 1, 2), DateTime::fromTimeOfDay(3, 4),
                          true, windows, &key);
    EXPECT_EQ(key, QStringLiteral("SIT12"));
    EXPECT_EQ(sites.Item("SIT12"), site);
    EXPECT_FALSE(sites.Exists(QStringLiteral("SIT99")));
    EXPECT_EQ(site->NonWaterBlocks(), windows);
    EXPECT_EQ(site->RFID(), 321);
    EXPECT_EQ(site->WaterFlow(), 40);
    EXPECT_EQ(site->WaterFlowUnits(), 2);
    EXPECT_EQ(site->PhoneNumber(), QStringLiteral("555"));
    EXPECT_TRUE(site->RepairFlag());
    EXPECT_EQ(site->DamagedDate(), DateTime::fromParts(2024, 1, 2));
    EXPECT_EQ(site->DamagedTime(), DateTime::fromTimeOfDay(3, 4));

    QString key2;
    EXPECT_EQ(errorOf([&] {
                  sites.Add(12, 12, 5, 1, QString(), 0, QString(), 0, 0, 0, QString(), false, DateTime(), DateTime(),
                            false, nullptr, &key2);
              }),
              errDuplicateKey);
    // As with programs, the key is written before the duplicate is refused, and the collection
    // keeps its one site.
    EXPECT_EQ(key2, QStringLiteral("SIT12"));
    EXPECT_EQ(sites.count(), 1);
}

TEST_F(SitesTest, itemMissAndCurrentKey)
{
    addSite(7, 1);
    QString source, description;
    EXPECT_EQ(errorOf([&] { sites.Item("SIT8"); }, &source, &description), errElementNotFound);
    EXPECT_EQ(source, QStringLiteral("Sites.Item [get]"));
    EXPECT_EQ(description, QStringLiteral("Element 'SIT8' not found in collection."));
    sites.setCurrentKey(QStringLiteral("SIT7"));
    // Selecting an unknown key is ignored without an error, while asking Item for the same key
    // raises one.
    sites.setCurrentKey(QStringLiteral("SIT8"));
    EXPECT_EQ(sites.CurrentKey(), QStringLiteral("SIT7"));
    sites.setCurrentKey(QStringLiteral("NONE"));
    EXPECT_EQ(sites.CurrentKey(), QStringLiteral("NONE"));
    EXPECT_EQ(sites.ObjectsAsXML(), QString());
}

namespace {
// What one controller contributes to the status of its site; site is the sitEID it is placed at.
struct ControllerSetup {
    qint32 site;
    bool power;
    bool sensor;
    bool repair;
    int unreadAlarms;
    int readAlarms;
};

void addController(Controllers& cons, qint32 id, const ControllerSetup& s)
{
    auto c = std::make_shared<cController>();
    c->setControllerID(id);
    c->setLocationID(s.site);
    c->setPowerState(s.power);
    // Every controller gets an off date, also those with power. The plain one still gives status
    // 0, so the date alone does not count as being off.
    c->setOffDate(QStringLiteral("3/7/2024"));
    if (s.sensor) c->setSensorType(2, eRainSensor);
    c->setRepairFlag(s.repair);
    qint32 alarm = 0;
    for (int i = 0; i < s.unreadAlarms + s.readAlarms; ++i) {
        ++alarm;
        // The last argument marks an alarm as unread. The unread ones come first: with 2 unread
        // and 1 read, the alarms 1 and 2 get true and 3 gets false.
        c->Alarms()->Add(alarm, alarm, id, eAlarmSens1, QString(), QString(), 0, false, i < s.unreadAlarms);
    }
    cons.AddByObject(c);
}
} // namespace

// The status is a sum of flags: 1 for a sensor, 2 for a controller that is off, 4 for repair and 8
// for unread alarms. Off with two unread alarms is 2 + 8 = 10. Flags of several controllers are
// combined, not added up, so two controllers with all four still give 15.
TEST_F(SitesTest, statusValue_table)
{
    const ControllerSetup plain{7, true, false, false, 0, 0};
    struct Case {
        const char* what;
        std::vector<ControllerSetup> controllers;
        qint32 status;
    } cases[] = {
        {"no controllers", {}, 0},
        {"one plain controller", {plain}, 0},
        {"a sensor", {{7, true, true, false, 0, 0}}, 1},
        {"off with two unread alarms", {{7, false, false, false, 2, 0}}, 10},
        {"needs repair", {{7, true, false, true, 0, 0}}, 4},
        {"read alarms only", {{7, true, false, false, 0, 3}}, 0},
        {"flags from two controllers", {{7, true, true, false, 0, 0}, {7, false, false, true, 0, 0}}, 7},
        {"each flag counts once", {{7, false, true, true, 1, 0}, {7, false, true, true, 1, 0}}, 15},
        {"other sites do not count", {{8, false, true, true, 1, 0}, plain}, 0},
    };
    auto site = addSite(7, 1);
    for (const auto& c : cases) {
        // Each row has its own controllers, while the one site serves them all, because the status
        // is worked out from the collection passed in.
        Controllers cons;
        qint32 id = 1;
        for (const auto& setup : c.controllers) addController(cons, id++, setup);
        EXPECT_EQ(site->StatusValue(cons), c.status) << c.what;
        // The single queries must agree with bits 1 and 2 of the combined value.
        EXPECT_EQ(site->HasSensor(cons), (c.status & 1) != 0) << c.what;
        EXPECT_EQ(site->HasControllersOff(cons), (c.status & 2) != 0) << c.what;
    }
}

TEST_F(SitesTest, hasGlobalSensor_findsTheLastSuchController)
{
    auto site = addSite(7, 1);
    Controllers cons;
    // Controllers 1, 2 and 4 stand at site 7, and 3 stands at site 8.
    for (qint32 id = 1; id <= 4; ++id) addController(cons, id, {id == 3 ? 8 : 7, true, false, false, 0, 0});
    QString found = QStringLiteral("unchanged");
    EXPECT_FALSE(site->HasGlobalSensor(cons, found));
    // On a miss the output text is left untouched, so a caller has to go by the returned value.
    EXPECT_EQ(found, QStringLiteral("unchanged"));

    cons.Item("CON1")->setSensorResponse(3, eGlobalResp);
    cons.Item("CON2")->setSensorResponse(1, eLocalResp);
    cons.Item("CON3")->setSensorResponse(1, eGlobalResp); // another site
    EXPECT_TRUE(site->HasGlobalSensor(cons, found));
    // CON2 responds only locally and CON3 stands at another site, which leaves CON1. The sensor's
    // own number does not matter.
    EXPECT_EQ(found, QStringLiteral("CON1"));
    cons.Item("CON4")->setSensorResponse(2, eGlobalResp);
    EXPECT_TRUE(site->HasGlobalSensor(cons, found));
    // CON1 still qualifies, but CON4 comes later in the collection and replaces it.
    EXPECT_EQ(found, QStringLiteral("CON4"));
}

TEST_F(SitesTest, violations_mergeTheSitesInCollectionOrder)
{
    // B is added first although its numbers are higher, so its rows must come first even though
    // A's violation is recorded earlier.
    auto b = addSite(2, 2, QStringLiteral("B"));
    auto a = addSite(1, 1, QStringLiteral("A"));
    // With nothing recorded the text still parses, into an empty list and not a null one.
    EXPECT_EQ(ViolationList::fromXml(sites.Violations())->size(), 0u);
    QString type = QStringLiteral("Maximum Flow");
    const DateTime t = DateTime::fromParts(2024, 3, 7, 6);
    a->AddViolation(QStringLiteral("Site"), 1, QStringLiteral("Site"), type, t, t.addMinutes(5));
    b->AddViolation(QStringLiteral("Site"), 2, QStringLiteral("Site"), type, t, t.addMinutes(9));
    b->AddViolation(QStringLiteral("Site"), 2, QStringLiteral("Site"), type, t, t.addMinutes(10));
    const auto rows = ViolationList::fromXml(sites.IVerify_Violations());
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ((*rows)[0].entityname, QStringLiteral("(2) B"));
    EXPECT_EQ((*rows)[0].violationend, t.addMinutes(9));
    EXPECT_EQ((*rows)[1].violationend, t.addMinutes(10));
    EXPECT_EQ((*rows)[2].entityname, QStringLiteral("(1) A"));
    // The collection holds no state of its own and keeps the members' records on clearing.
    sites.setExclude(true);
    EXPECT_FALSE(sites.Exclude());
    sites.ClearViolationData();
    // Clearing through the collection leaves both of B's records in place.
    EXPECT_EQ(b->ViolationCount(), 2);
}

// A site keeps the program's link object without owning it: a link object must not outlive the
// window whose port it uses, and the site then reads null instead of keeping it alive.
TEST(cSite, hubObject_isNotOwnedAndReadsNullOnceGone)
{
    cSite site;
    EXPECT_EQ(site.HubObject(), nullptr);
    auto window = std::make_unique<QObject>();
    // The window is the hub's QObject parent, so destroying the window deletes the hub.
    auto* hub = new QObject(window.get());
    site.setHubObject(hub);
    EXPECT_EQ(site.HubObject(), hub);
    window.reset();
    // The site must notice the deletion by itself, as nothing tells it to let go; a plain pointer
    // would still hold the old address here.
    EXPECT_EQ(site.HubObject(), nullptr);
    site.setHubObject(nullptr);
    EXPECT_EQ(site.HubObject(), nullptr);
}
