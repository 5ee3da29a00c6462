#include "TestEnvironment.h"
#include "TestErrors.h"
#include "TestMessages.h"

#include "zamcore/Controllers.h"
#include "zamcore/NonWaterWindow.h"
#include "zamcore/ViolationList.h"
#include "zamcore/cNote.h"
#include "zamcore/cOffDate.h"
#include "zamcore/cSite.h"
#include "zamcore/cStation.h"
#include "zamcore/cSystem.h"
#include "zamplatform/MessageSink.h"
#include "zamplatform/Regional.h"

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>
#include <utility>

using namespace zam;
using zamtest::errorOf;

namespace {

std::shared_ptr<cSite> addSite(cSystem& sys, qint32 id, qint32 localID, const QString& name = QString())
{
    return sys.Sites()->Add(id, id, localID, sys.SystemID(), name, 0, QString(), 0, 0, eHardwireComm, QString(), false,
                            DateTime(), DateTime(), false, std::make_shared<NonWaterWindows>());
}

std::shared_ptr<cController> addController(cSystem& sys, qint32 id, qint32 site, qint32 localID, int stations = 0)
{
    auto c = std::make_shared<cController>();
    c->setControllerID(id);
    c->setLocationID(site);
    c->setLocalID(localID);
    for (int t = 1; t <= stations; ++t)
        c->Stations()->Add(id * 100 + t, t, id, QString(), 0, 0, true, 0, 0, true, false);
    return sys.Controllers()->AddByObject(c);
}

// Records violations one after another, each a second after the last, and gives the list the
// system's violations make when written from nothing.
struct Violations {
    explicit Violations(cSystem& s) : sys(s) {}
    void add(VerifiableEntity& e, bool flowLimit)
    {
        ++second;
        QString type = flowLimit ? QStringLiteral("Maximum Flow") : QStringLiteral("Non Water Window");
        e.AddViolation(QStringLiteral("Controller"), second, QStringLiteral("Controller"), type,
                       start.addSeconds(second), start.addSeconds(second + 60));
    }
    QString expected() const { return ViolationList::toXml(mergedViolationRows(*sys.Sites(), *sys.Controllers())); }

    cSystem& sys;
    const DateTime start = DateTime::fromParts(2024, 3, 7, 6);
    int second = 0;
};

// One site and 40 controllers with long names, 250 rows each: a list of some megabytes, large
// enough for several threads to share out its writing.
struct LargeNetwork {
    explicit LargeNetwork(unsigned threads = 0)
    {
        sys.setViolationListThreads(threads);
        site = addSite(sys, 7, 1, QStringLiteral("Hill"));
        for (qint32 k = 1; k <= 40; ++k) {
            controllers.push_back(addController(sys, 100 + k, 7, k));
            controllers.back()->setControllerName(QStringLiteral("Controller with a long name %1").arg(k));
        }
        for (int row = 0; row < 250; ++row) {
            v.add(*site, true);
            for (auto& c : controllers) v.add(*c, row % 2 != 0);
        }
    }

    cSystem sys;
    std::shared_ptr<cSite> site;
    std::vector<std::shared_ptr<cController>> controllers;
    Violations v{sys};
};

} // namespace

TEST(SystemTest, newObject_defaults)
{
    cSystem sys;
    EXPECT_FALSE(sys.saveDirty());
    EXPECT_TRUE(sys.ShowCommErrorWindow());
    EXPECT_EQ(sys.SyncCMDType(), CMDStandard);
    for (int t = 1; t <= cSystem::kCounterCount; ++t) EXPECT_EQ(sys.NextID(t), 0) << t;
    EXPECT_FALSE(sys.NonWaterBlocks());
    EXPECT_FALSE(sys.LoadedInPart());
    EXPECT_EQ(sys.SystemID(), 0);
    EXPECT_EQ(sys.SystemName(), QString());
    EXPECT_EQ(sys.BaseUnitPort(), 0);
    EXPECT_EQ(sys.ModemPort(), 0);
    EXPECT_EQ(sys.SyncPeriod(), 0);
    EXPECT_EQ(sys.SyncStartTime(), DateTime::zero());
    EXPECT_EQ(sys.LastSyncDate(), DateTime::zero());
    EXPECT_EQ(sys.WaterCost(), 0.0f);
    EXPECT_EQ(sys.WaterCostUnitSize(), 0);
    EXPECT_EQ(sys.NextWaterDate(), QString());
    EXPECT_EQ(sys.NextWaterDateAfterThisDate(DateTime::fromParts(2024, 1, 1)), QString());
    EXPECT_EQ(static_cast<IXMLPersist&>(sys).ObjectsAsXML(), QString());

    sys.setLoadedInPart(true);
    EXPECT_TRUE(sys.LoadedInPart());
}

// Every change marked for the save counts, also on a model already marked; clearing the mark (a
// save) counts nothing: a view that noted the count knows whether the model changed since.
TEST(SystemTest, changesMarked_areCounted)
{
    zam::cSystem sys;
    EXPECT_EQ(sys.changeCount(), 0u);
    sys.setsaveDirty(true);
    sys.setsaveDirty(true);
    EXPECT_EQ(sys.changeCount(), 2u);
    sys.setsaveDirty(false);
    EXPECT_EQ(sys.changeCount(), 2u);
    EXPECT_FALSE(sys.saveDirty());
    sys.setsaveDirty(true);
    EXPECT_EQ(sys.changeCount(), 3u);
}

TEST(SystemTest, collectionGetters_createOnceAndSettersReplace)
{
    cSystem sys;
    auto sites = sys.Sites();
    ASSERT_TRUE(sites);
    EXPECT_EQ(sites->count(), 0);
    EXPECT_EQ(sites->CurrentKey(), QStringLiteral("NONE"));
    EXPECT_EQ(sys.Sites(), sites);
    EXPECT_EQ(sys.Controllers(), sys.Controllers());
    EXPECT_EQ(sys.Notes(), sys.Notes());
    EXPECT_EQ(sys.OffDates(), sys.OffDates());

    auto other = std::make_shared<Controllers>();
    sys.setControllers(other);
    EXPECT_EQ(sys.Controllers(), other);
    sys.setSites(nullptr);
    auto fresh = sys.Sites();
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, sites);

    auto windows = std::make_shared<NonWaterWindows>();
    sys.setNonWaterBlocks(windows);
    EXPECT_EQ(sys.NonWaterBlocks(), windows);
}

TEST(SystemTest, nextID_table)
{
    cSystem sys;
    for (int t = 1; t <= 13; ++t) sys.setNextID(t, 1000 + t);
    for (int t = 1; t <= 13; ++t) EXPECT_EQ(sys.NextID(t), 1000 + t);
    sys.setNextID(Controllers_tt, 2147483647);
    EXPECT_EQ(sys.NextID(Controllers_tt), 2147483647);
    for (int bad : {0, 14, -1}) {
        EXPECT_EQ(errorOf([&] { sys.setNextID(bad, 5); }), errSubscriptOutOfRange) << bad;
        EXPECT_EQ(errorOf([&] { sys.NextID(bad); }), errSubscriptOutOfRange) << bad;
    }
    EXPECT_EQ(sys.NextID(Systems_tt), 1001);
    EXPECT_EQ(sys.NextID(13), 1013);
}

TEST(SystemTest, nextControllerLocalID_table)
{
    cSystem sys;
    addSite(sys, 7, 1);
    addSite(sys, 8, 2);
    addSite(sys, 9, 3);
    addController(sys, 1, 7, 1);
    addController(sys, 2, 7, 2);
    addController(sys, 3, 8, 3);
    addController(sys, 4, 7, 5);

    struct Case {
        const char* what;
        const char* current;
        const char* key;
        qint32 result;
        int error;
        const char* keyAfter;
    } cases[] = {
        {"numbers 1, 2, 5: the next is 6", "NONE", "SIT7", 6, 0, "SIT7"},
        {"the other site", "NONE", "SIT8", 4, 0, "SIT8"},
        {"a site without controllers", "NONE", "SIT9", 1, 0, "SIT9"},
        {"the current site", "SIT7", "CURR", 6, 0, "SIT7"},
        {"no current site", "NONE", "CURR", 0, errNoCurrentSiteRecord, "NONE"},
        {"a key no site has", "SIT8", "SIT99", 0, errElementNotFound, "SIT99"},
    };
    for (const auto& c : cases) {
        sys.Sites()->setCurrentKey(QString::fromLatin1(c.current));
        QString key = QString::fromLatin1(c.key);
        qint32 result = 0;
        QString source, description;
        EXPECT_EQ(errorOf([&] { result = sys.NextControllerLocalID(key); }, &source, &description), c.error) << c.what;
        if (!c.error) {
            EXPECT_EQ(result, c.result) << c.what;
        }
        EXPECT_EQ(key, QString::fromLatin1(c.keyAfter)) << c.what;
        if (c.error == errNoCurrentSiteRecord) {
            EXPECT_EQ(source, QStringLiteral("cSystem.NextControllerLocalID"));
            EXPECT_EQ(description, QStringLiteral("No current record for sites."));
        }
    }
    sys.Sites()->setCurrentKey(QStringLiteral("SIT8"));
    EXPECT_EQ(sys.NextControllerLocalID(), 4);

    // Without any controller no site is looked up: 1 whatever the key.
    cSystem empty;
    QString key = QStringLiteral("SIT99");
    EXPECT_EQ(empty.NextControllerLocalID(key), 1);
}

TEST(SystemTest, controllerByLocalID_table)
{
    cSystem sys;
    addSite(sys, 7, 1);
    addSite(sys, 8, 2);
    addController(sys, 11, 7, 3);
    addController(sys, 12, 8, 1);
    addController(sys, 13, 8, 3);
    addController(sys, 14, 8, 3); // a second number 3 on the site: the first one is taken

    struct Case {
        const char* what;
        const char* currentSite;
        qint32 localID;
        const char* key;
        bool result;
        int error;
        const char* currentController; // Controllers.CurrentKey afterwards
    } cases[] = {
        {"number 3 on the current site 8", "SIT8", 3, "CURR", true, 0, "CON13"},
        {"number 3 on the current site 7", "SIT7", 3, "CURR", true, 0, "CON11"},
        {"by explicit key", "NONE", 1, "sit8", true, 0, "CON12"},
        {"no controller numbered 4", "SIT8", 4, "CURR", false, 0, "CON12"},
        {"number 1 is on the other site", "SIT7", 1, "CURR", false, 0, "CON12"},
        {"no current site", "NONE", 3, "CURR", false, errNoSiteCurrent, "CON12"},
        {"a key no site has", "SIT7", 3, "SIT99", false, errElementNotFound, "CON12"},
    };
    for (const auto& c : cases) {
        sys.Sites()->setCurrentKey(QString::fromLatin1(c.currentSite));
        bool result = !c.result;
        QString source, description;
        EXPECT_EQ(errorOf([&] { result = sys.ControllerByLocalID(c.localID, QString::fromLatin1(c.key)); }, &source,
                          &description),
                  c.error)
            << c.what;
        if (!c.error) {
            EXPECT_EQ(result, c.result) << c.what;
        }
        EXPECT_EQ(sys.Controllers()->CurrentKey(), QString::fromLatin1(c.currentController)) << c.what;
        if (c.error == errNoSiteCurrent) {
            EXPECT_EQ(source, QStringLiteral("cSystem.ControllerByLocalID"));
            EXPECT_EQ(description, QStringLiteral("No site current."));
        }
    }
    // With no controller at all a key no site has still fails.
    cSystem empty;
    EXPECT_EQ(errorOf([&] { empty.ControllerByLocalID(1, QStringLiteral("SIT1")); }), errElementNotFound);
}

TEST(SystemTest, totalNumberStationsAndSensors)
{
    cSystem sys;
    EXPECT_EQ(sys.TotalNumberStations(), 0);
    EXPECT_EQ(sys.TotalNumberSensors(), 0);
    auto a = addController(sys, 1, 7, 1, 4);
    auto b = addController(sys, 2, 7, 2, 2);
    addController(sys, 3, 7, 3, 0);
    a->setSensorType(1, eRainSensor);
    a->setSensorType(3, eFlowSensor);
    b->setSensorType(2, eWindSensor);
    EXPECT_EQ(sys.TotalNumberStations(-1), 6);
    EXPECT_EQ(sys.TotalNumberStations(1), 4);
    EXPECT_EQ(sys.TotalNumberStations(3), 0);
    EXPECT_EQ(sys.TotalNumberSensors(-1), 3);
    EXPECT_EQ(sys.TotalNumberSensors(1), 2);
    EXPECT_EQ(sys.TotalNumberSensors(3), 0);

    QString source, description;
    EXPECT_EQ(errorOf([&] { sys.TotalNumberStations(9); }, &source, &description), errElementNotFound);
    EXPECT_EQ(source, QStringLiteral("Controllers.Item [get]"));
    EXPECT_EQ(description, QStringLiteral("Element 'CON9' not found in collection."));
    EXPECT_EQ(errorOf([&] { sys.TotalNumberSensors(9); }, &source, &description), errElementNotFound);
    EXPECT_EQ(description, QStringLiteral("Element 'CON9' not found in collection."));
}

TEST(SystemTest, predictedEventBuffer_staysEmpty)
{
    cSystem sys;
    for (int call = 1; call <= 2; ++call) {
        zamtest::expectMessage(MessageSink::Kind::Information, QStringLiteral("CreatePredictedEventBuffer Inactive"),
                               QStringLiteral("Inactive Component"));
        sys.CreatePredictedEventBuffer(DateTime::fromTimeOfDay(6, 0), DateTime::fromParts(2024, 1, 1),
                                       DateTime::fromParts(2024, 1, 7));
        ASSERT_EQ(zamtest::shownMessages().size(), static_cast<size_t>(call));

        EXPECT_EQ(sys.NumberOfPredictedEvents(), 0);
        EXPECT_TRUE(sys.PredEventEmptyRecord());
        EXPECT_TRUE(sys.PredEventRecordBOF());
        EXPECT_TRUE(sys.PredEventRecordEOF());
        EXPECT_FALSE(sys.PredEventMoveFirst());
        EXPECT_FALSE(sys.PredEventMoveLast());
        EXPECT_FALSE(sys.PredEventMoveNext());
        EXPECT_FALSE(sys.PredEventMovePrevious());
        const std::function<void()> reads[] = {
            [&] { sys.PredEventID(); },        [&] { sys.PredEventLocalID(); },
            [&] { sys.PredEventStationID(); }, [&] { sys.PredEventProgramLocalID(); },
            [&] { sys.PredEventDate(); },      [&] { sys.PredEventStartTime(); },
            [&] { sys.PredEventDuration(); },  [&] { sys.PredEventWaterFlowFactor(); },
            [&] { sys.FindPredEventByID(1); }, [&] { sys.FindPredEventByDate(DateTime::fromParts(2024, 1, 1)); },
        };
        for (const auto& read : reads) EXPECT_EQ(errorOf(read), errSubscriptOutOfRange);
    }
}

TEST(SystemTest, predictedEventBuffer_holdsIdsIn32Bits)
{
    // Event IDs run up to 100000 and station IDs are database IDs: neither fits 16 bits.
    EXPECT_TRUE((std::is_same_v<decltype(PredEventUDT::iEventID), qint32>));
    EXPECT_TRUE((std::is_same_v<decltype(PredEventUDT::iStationID), qint32>));
    EXPECT_TRUE((std::is_same_v<decltype(std::declval<const cSystem&>().PredEventStationID()), qint32>));
    EXPECT_TRUE((std::is_same_v<decltype(&cSystem::FindPredEventByID), bool (cSystem::*)(qint32)>));
}

TEST(SystemTest, violations_siteRowsBeforeControllerRows)
{
    cSystem sys;
    // A new system has a list without rows, not an empty text.
    const QString none = sys.IVerify_Violations();
    ASSERT_FALSE(none.isEmpty());
    EXPECT_EQ(ViolationList::fromXml(none)->size(), 0u);

    auto site = addSite(sys, 7, 1, QStringLiteral("Hill"));
    auto ctl = addController(sys, 3, 7, 2);
    ctl->setControllerName(QStringLiteral("North"));
    QString flow = QStringLiteral("Maximum Flow"), window = QStringLiteral("Non Water Window");
    const DateTime t = DateTime::fromParts(2024, 3, 7, 6);
    // Found in the order controller, site, controller.
    ctl->AddViolation(QStringLiteral("Controller"), 3, QStringLiteral("Controller"), flow, t, t.addMinutes(1));
    site->AddViolation(QStringLiteral("Site"), 7, QStringLiteral("Site"), flow, t, t.addMinutes(2));
    ctl->AddViolation(QStringLiteral("Controller"), 3, QStringLiteral("Controller"), window, t, t.addMinutes(3));

    const auto rows = ViolationList::fromXml(sys.Violations());
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ((*rows)[0].entitytype(), QStringLiteral("Site"));
    EXPECT_EQ((*rows)[0].entityname, QStringLiteral("(1) Hill"));
    EXPECT_EQ((*rows)[1].entityname, QStringLiteral("(2) North"));
    EXPECT_EQ((*rows)[1].violationtype(), QStringLiteral("Maximum Flow"));
    EXPECT_EQ((*rows)[2].violationtype(), QStringLiteral("Non Water Window"));

    // The root object keeps no verification state besides its list.
    sys.setExclude(true);
    EXPECT_FALSE(sys.Exclude());
    sys.setFlowViolation(true);
    EXPECT_FALSE(sys.IVerify_FlowViolation());
    EXPECT_FALSE(sys.IVerify_WindowViolation());
    EXPECT_EQ(sys.ClearViolationData(), QVariant());
    EXPECT_EQ(ctl->ViolationCount(), 2);
}

// The system's list is written again after every change of the violations, copying what it can
// from the last list; after each kind of change it must be the list written from nothing.
TEST(SystemTest, violations_writtenAgain_matchTheListWrittenFromScratch)
{
    cSystem sys;
    auto hill = addSite(sys, 7, 1, QStringLiteral("Hill"));
    auto vale = addSite(sys, 8, 2, QStringLiteral("Vale"));
    auto north = addController(sys, 3, 7, 2);
    auto south = addController(sys, 4, 8, 5);
    auto east = addController(sys, 5, 8, 6);
    north->setControllerName(QStringLiteral("North"));
    south->setControllerName(QStringLiteral("South"));
    east->setControllerName(QStringLiteral("East"));
    Violations v(sys);
    const bool flow = true, window = false;
    auto add = [&](VerifiableEntity& e, bool type) { v.add(e, type); };
    auto expected = [&] { return v.expected(); };

    add(*north, flow);
    add(*hill, flow);
    add(*south, window);
    ASSERT_EQ(sys.Violations(), expected());

    // A caller keeps each list it was given; those lists do not change afterwards.
    std::vector<std::pair<QString, QString>> kept;
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"rows added to some entities",
         [&] {
             add(*north, window);
             add(*vale, flow);
             add(*north, flow);
         }},
        {"nothing changed", [] {}},
        {"an entity renamed",
         [&] {
             south->setControllerName(QStringLiteral("Far South"));
             add(*east, flow);
         }},
        {"an entity cleared and given as many other rows",
         [&] {
             north->ClearViolationData();
             add(*north, window);
             add(*north, window);
             add(*north, flow);
         }},
        {"an entity cleared and given fewer rows",
         [&] {
             hill->ClearViolationData();
             add(*south, flow);
         }},
        {"an entity replaced by a new one with rows",
         [&] {
             sys.Controllers()->Remove(IndexKey(QStringLiteral("CON3")));
             north.reset();
             auto west = addController(sys, 9, 7, 9);
             west->setControllerName(QStringLiteral("West"));
             add(*west, flow);
         }},
        {"a site removed",
         [&] {
             sys.Sites()->Remove(IndexKey(qint64(1)));
             hill.reset();
             add(*east, window);
         }},
        {"the regional format changed",
         [&] {
             Regional::setLocale(QLocale(QLocale::German, QLocale::Germany));
             add(*vale, window);
         }},
        {"the format back and the system's list cleared",
         [&] {
             Regional::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
             sys.ClearViolationData();
             add(*south, window);
         }},
    };
    for (const auto& [what, change] : steps) {
        change();
        // Written twice: the first list is let go, so the next but one is written into its room.
        EXPECT_EQ(sys.Violations(), expected()) << what;
        const QString list = sys.Violations();
        EXPECT_EQ(list, expected()) << what;
        kept.emplace_back(list, expected());
    }
    for (const auto& [list, wanted] : kept) EXPECT_EQ(list, wanted);
    Regional::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
}

// A network's list of some megabytes, written again after a few rows were added, is put together
// by several threads; it must still be the list written from nothing.
TEST(SystemTest, violations_ofALargeNetwork_writtenAgainByThreads_matchTheListWrittenFromScratch)
{
    LargeNetwork net;
    cSystem& sys = net.sys;
    auto& site = net.site;
    auto& controllers = net.controllers;
    const bool flow = true, window = false;
    auto add = [&](VerifiableEntity& e, bool type) { net.v.add(e, type); };
    auto expected = [&] { return net.v.expected(); };
    {
        const QString first = sys.Violations();
        ASSERT_GT(first.size(), qsizetype(2) << 20); // large enough to be shared out
        ASSERT_EQ(first, expected());
    }

    // A few rows added here and there, one entity renamed and one cleared and given new rows;
    // three times, the first list let go (its room serves the third) and the others kept (a list
    // handed out does not change).
    std::vector<std::pair<QString, QString>> kept;
    for (int round = 0; round < 3; ++round) {
        for (size_t k = 0; k < controllers.size(); k += 7) add(*controllers[k], flow);
        add(*site, window);
        controllers[3 + round]->setControllerName(QStringLiteral("Renamed %1").arg(round));
        controllers[20 + round]->ClearViolationData();
        add(*controllers[20 + round], window);
        const QString list = sys.Violations();
        EXPECT_EQ(list, expected()) << "round " << round;
        kept.emplace_back(list, expected());
    }
    for (const auto& [list, wanted] : kept) EXPECT_EQ(list, wanted);
}

// A list its caller lets go before the next one is written grows in its own room: the entities'
// rows move towards the end, each run of entities moved by a thread of its own. After each kind of
// change the list must be the list written from nothing, with any number of threads; where rows
// were only added, the list stays in the room it had.
TEST(SystemTest, violations_letGo_growInTheirOwnRoom_andMatchTheListWrittenFromScratch)
{
    for (const unsigned threads : {1u, 3u, 8u}) {
        SCOPED_TRACE(threads);
        LargeNetwork net(threads);
        cSystem& sys = net.sys;
        auto& site = net.site;
        auto& controllers = net.controllers;
        Violations& v = net.v;
        const bool flow = true, window = false;
        // Room for the list to grow: it is written once into fresh room, and let go.
        quintptr room = [&] {
            const QString first = sys.Violations();
            EXPECT_GT(first.size(), qsizetype(2) << 20); // large enough to be shared out
            EXPECT_EQ(first, v.expected());
            return reinterpret_cast<quintptr>(first.constData());
        }();
        struct Step {
            const char* what;
            std::function<void()> change;
            bool sameRoom; // rows only added: the list is made in the room of the last one
        };
        const std::vector<Step> steps = {
            {"rows added here and there",
             [&] {
                 for (size_t k = 0; k < controllers.size(); k += 7) v.add(*controllers[k], flow);
                 v.add(*site, window);
             },
             true},
            {"many rows on the first entity, a few on every other: every run moves by more than it holds",
             [&] {
                 for (int row = 0; row < 3000; ++row) v.add(*site, row % 3 != 0);
                 for (auto& c : controllers) v.add(*c, window);
             },
             true},
            {"a few rows on every entity",
             [&] {
                 v.add(*site, flow);
                 for (auto& c : controllers) v.add(*c, flow);
             },
             true},
            {"rows on the last entity alone", [&] { v.add(*controllers.back(), window); }, true},
            {"nothing changed", [] {}, true},
            {"an entity renamed shorter and one cleared",
             [&] {
                 controllers[5]->setControllerName(QStringLiteral("C"));
                 controllers[30]->ClearViolationData();
                 v.add(*controllers[30], flow);
                 v.add(*controllers[2], flow);
             },
             false},
            {"rows added again after that",
             [&] {
                 for (auto& c : controllers) v.add(*c, flow);
             },
             true},
        };
        for (const Step& step : steps) {
            step.change();
            const QString list = sys.Violations();
            EXPECT_EQ(list, v.expected()) << step.what;
            if (step.sameRoom) {
                EXPECT_EQ(reinterpret_cast<quintptr>(list.constData()), room) << step.what;
            }
            room = reinterpret_cast<quintptr>(list.constData());
        }
    }
}

// A run's last list keeps no room to grow in, nor the list before it, also when written again while
// a caller still holds the last one; the network keeps no copy of it (the caller's is the only one).
TEST(SystemTest, lastViolations_keepNoRoomToGrow_andMatchTheListWrittenFromScratch)
{
    for (const unsigned threads : {1u, 3u}) {
        SCOPED_TRACE(threads);
        LargeNetwork net(threads);
        const QString first = net.sys.Violations();
        EXPECT_GT(first.capacity(), first.size() + (qsizetype(1) << 20)); // written with room to grow
        net.v.add(*net.controllers[3], true);
        const QString last = net.sys.lastViolations();
        EXPECT_EQ(last, net.v.expected());
        EXPECT_TRUE(last.isDetached());
        EXPECT_LE(last.capacity(), last.size() + 64);
        const QString again = net.sys.lastViolations(); // written again while the last is held
        EXPECT_EQ(again, last);
        EXPECT_TRUE(again.isDetached());
        EXPECT_LE(again.capacity(), again.size() + 64);
    }
}

// A network's list with rows enough to be written by several threads (each entity's rows by one)
// is the text one thread writes: the same network's list kept to the calling thread, and the list
// written row by row. Names and types that need escaping, entities with no rows, and entities
// removed between two lists.
TEST(SystemTest, violations_writtenByThreads_areTheTextOneThreadWrites)
{
    struct Network {
        cSystem sys;
        std::vector<std::shared_ptr<cSite>> sites;
        std::vector<std::shared_ptr<cController>> controllers;
        int n = 0;

        explicit Network(unsigned threads)
        {
            sys.setViolationListThreads(threads);
            for (qint32 s = 1; s <= 3; ++s)
                sites.push_back(addSite(sys, 10 + s, s, QStringLiteral("Site \"%1\" <&>").arg(s)));
            for (qint32 k = 1; k <= 60; ++k) {
                controllers.push_back(addController(sys, 100 + k, 11 + k % 3, k));
                controllers.back()->setControllerName(k % 7 ? QStringLiteral("Valve row %1").arg(k)
                                                            : QStringLiteral("Tab\there & \"quoted\" %1").arg(k));
            }
        }
        void add(VerifiableEntity& e, const QString& level)
        {
            ++n;
            const DateTime start = DateTime::fromParts(2024, 3, 7, 5, 30);
            QString type = n % 3 ? QStringLiteral("Maximum Flow") : QStringLiteral("Non Water Window");
            // Starts on a few minutes shared by many rows, ends across midnight; IDs of any sign.
            e.AddViolation(level, n % 11 == 0 ? -n : 2000000000 - n, level, type, start.addSeconds(60 * (n % 17)),
                           start.addSeconds(60 * (n % 1500)));
        }
        void addToController(size_t k) { add(*controllers[k], QStringLiteral("Controller")); }
        void addToSite(size_t s) { add(*sites[s], QStringLiteral("Site")); }
        QString rowByRow() const { return ViolationList::toXml(mergedViolationRows(*sys.Sites(), *sys.Controllers())); }
    };
    Network one(1), several(6);
    const std::vector<std::pair<const char*, std::function<void(Network&)>>> steps = {
        {"the first list",
         [](Network& net) {
             // The second site and every fifth controller have no rows.
             for (int round = 0; round < 120; ++round) {
                 net.addToSite(0);
                 net.addToSite(2);
                 for (size_t k = 0; k < net.controllers.size(); ++k)
                     if (k % 5 != 4) net.addToController(k);
             }
         }},
        {"rows added, one entity with none before, entities removed, one cleared",
         [](Network& net) {
             for (size_t k = 0; k < net.controllers.size(); k += 3) net.addToController(k);
             net.addToController(4);
             net.addToSite(1);
             net.sys.Controllers()->Remove(IndexKey(QStringLiteral("CON110")));
             net.sys.Controllers()->Remove(IndexKey(QStringLiteral("CON115")));
             net.controllers[12]->ClearViolationData();
             net.addToController(12);
         }},
        {"a site removed, the first list's room used again",
         [](Network& net) {
             net.sys.Sites()->Remove(IndexKey(qint64(1)));
             for (size_t k = 1; k < net.controllers.size(); k += 4) net.addToController(k);
         }},
    };
    std::vector<std::pair<QString, QString>> kept; // each list handed out, and the text it had
    for (const auto& [what, change] : steps) {
        change(one);
        change(several);
        const QString list = several.sys.Violations();
        // Large enough that the first list is written by several threads and the next ones, mostly
        // copied, are put together by several threads too.
        EXPECT_GT(list.size(), qsizetype(1) << 20) << what;
        EXPECT_EQ(list, one.sys.Violations()) << what;
        const QString wanted = several.rowByRow();
        EXPECT_EQ(list, wanted) << what;
        kept.emplace_back(list, wanted);
        if (kept.size() == 2) kept.front() = {}; // let go: its room serves the third list
    }
    for (const auto& [list, wanted] : kept) EXPECT_EQ(list, wanted); // a list handed out does not change
}
