#include "TestErrors.h"
#include "VerificationNetwork.h"

#include "zamplatform/Clock.h"
#include "zamplatform/Random.h"
#include "zamplatform/ZamError.h"

#include <gtest/gtest.h>

using namespace zam;
using namespace vnet;

namespace {

// Two sites, four controllers (one without a model), events placed by hand, and windows owned by
// the system, a site and a controller:
//
//   site 10 "Café Norte" limit 30: controller 101 "Jardín ü" limit 20, controller 102 "Back" no limit
//   site 20 "Ñandú" limit 50:       controller 201 "Orchard" limit 10, controller 202 without a model
//
//   101: 06:00 30 min flow 15, overlapping 06:10 10 min flow 10; 03:02 2 min flow 1
//   102: 06:15 20 min flow 12
//   201: 23:50 30 min flow 12 (runs past midnight)
//   202: 12:00 10 min flow 100 (counts on its site only)
//
//   system: daily 03:00-03:05 for everyone; 06:30-06:31 for controller 102 only
//   site 20: 23:55 to 00:10 the next day, for the site's controllers
//   controller 101: 06:25-06:40
class VerificationRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        s10 = net.site(10, 1, QStringLiteral("Café Norte"), 30);
        s20 = net.site(20, 2, QStringLiteral("Ñandú"), 50);
        c101 = net.controller(101, 10, 1, QStringLiteral("Jardín ü"), 20.4f);
        c102 = net.controller(102, 10, 2, QStringLiteral("Back"), 0.0f, eDaxController);
        c201 = net.controller(201, 20, 1, QStringLiteral("Orchard"), 10.0f, eKelvoController);
        c202 = net.controller(202, 20, 2, QStringLiteral("Pump"), 5.0f, eNoController);

        net.event(c101, 1, at(0, 6, 0), 30 * 60, 15);
        net.event(c101, 2, at(0, 6, 10), 10 * 60, 10);
        net.event(c101, 6, at(0, 3, 2), 2 * 60, 1);
        net.event(c102, 3, at(0, 6, 15), 20 * 60, 12);
        net.event(c201, 4, at(0, 23, 50), 30 * 60, 12);
        net.event(c202, 5, at(0, 12, 0), 10 * 60, 100);

        Network::window(net.system->NonWaterBlocks(), 1, eSystemType, 1, at(0, 3, 0), at(0, 3, 5), 1 /* daily */);
        Network::window(net.system->NonWaterBlocks(), 2, eControllerType, 102, at(0, 6, 30), at(0, 6, 31));
        Network::window(s20->NonWaterBlocks(), 3, eLocationType, 20, at(0, 23, 55), at(1, 0, 10));
        Network::window(c101->NonWaterBlocks(), 4, eControllerType, 101, at(0, 6, 25), at(0, 6, 40));
    }

    // The rows of the first day, in the system list's order: sites, then controllers, each
    // entity's rows in the order they were found.
    std::vector<Expected> firstDay() const
    {
        return {
            {"Site", 10, "(1) Café Norte", at(0, 6, 15), at(0, 6, 20), "Maximum Flow"},
            {"Site", 20, "(2) Ñandú", at(0, 12, 0), at(0, 12, 10), "Maximum Flow"},
            {"Controller", 101, "(1) Jardín ü", at(0, 3, 2), at(0, 3, 4), "Non Water Window"},
            {"Controller", 101, "(1) Jardín ü", at(0, 6, 10), at(0, 6, 20), "Maximum Flow"},
            // The overlapping events keep 101 running until 06:30, inside its own window from 06:25.
            {"Controller", 101, "(1) Jardín ü", at(0, 6, 25), at(0, 6, 30), "Non Water Window"},
            {"Controller", 102, "(2) Back", at(0, 6, 30), at(0, 6, 32), "Non Water Window"},
            // Still open at the end of the day: closed and recorded at midnight.
            {"Controller", 201, "(1) Orchard", at(0, 23, 50), at(1, 0, 0), "Maximum Flow"},
            {"Controller", 201, "(1) Orchard", at(0, 23, 55), at(1, 0, 0), "Non Water Window"},
        };
    }

    Network net;
    std::shared_ptr<cSite> s10, s20;
    std::shared_ptr<cController> c101, c102, c201, c202;
};

} // namespace

TEST_F(VerificationRun, oneDay_findsEveryViolationWithItsEntityTimesAndKind)
{
    QString list = QStringLiteral("caller's text");
    EXPECT_EQ(net.verify(day(0), list), cVerFunctions::vrDone);
    expectRows(list, firstDay());

    // Nothing is left running or open, and no flow remains on any entity.
    for (const auto& c : {c101, c102, c201, c202}) {
        EXPECT_EQ(c->SimFlow(), 0) << c->ControllerID();
        EXPECT_FALSE(c->IsRunning()) << c->ControllerID();
        EXPECT_FALSE(c->FlowViolation()) << c->ControllerID();
        EXPECT_FALSE(c->WindowViolation()) << c->ControllerID();
    }
    for (const auto& s : {s10, s20}) {
        EXPECT_EQ(s->SimFlow(), 0);
        EXPECT_FALSE(s->FlowViolation());
    }
    // A controller without a model gets no row although its flow is far above its limit.
    EXPECT_EQ(c202->ViolationCount(), 0);
}

TEST_F(VerificationRun, oneDay_marksTheManagersSets)
{
    QString list;
    net.verify(day(0), list);
    const CVerifyMgr& m = *net.manager;
    EXPECT_EQ(*m.FlowViolationsByController(), (ViolationDictionary{{101, 101}, {201, 201}}));
    EXPECT_EQ(*m.FlowViolationsBySite(), (ViolationDictionary{{10, 10}, {20, 20}}));
    EXPECT_EQ(*m.FlowViolationsBySystem(), (ViolationDictionary{{1, 1}}));
    EXPECT_EQ(*m.NWWViolationsByController(), (ViolationDictionary{{101, 101}, {102, 102}, {201, 201}}));
    EXPECT_EQ(*m.NWWViolationsBySite(), (ViolationDictionary{{10, 10}, {20, 20}}));
    EXPECT_TRUE(m.NWWViolationsBySystem()->empty());
}

TEST_F(VerificationRun, severalDays_continueTheEventAcrossMidnightAndAccumulate)
{
    QString list;
    EXPECT_EQ(net.verify(day(0), list), cVerFunctions::vrDone);
    EXPECT_EQ(net.verify(day(1), list), cVerFunctions::vrDone);
    std::vector<Expected> expected = firstDay();
    // The event of 23:50 runs on from the second day's first minute until 00:20, inside the site's
    // window until its end at 00:10 (the window's last minute counts).
    expected.push_back({"Controller", 201, "(1) Orchard", at(1, 0, 0), at(1, 0, 11), "Non Water Window"});
    expected.push_back({"Controller", 201, "(1) Orchard", at(1, 0, 0), at(1, 0, 20), "Maximum Flow"});
    expectRows(list, expected);

    // A third day has only events of earlier days, all over: every event is outside the window.
    QString third = QStringLiteral("kept");
    EXPECT_EQ(net.verify(day(2), third), cVerFunctions::vrAllOutsideWindow);
    EXPECT_EQ(third, QStringLiteral("kept"));
    for (const auto& s : {s10, s20}) EXPECT_EQ(s->SimFlow(), 0);
}

TEST_F(VerificationRun, aWindowOfTwoDays_isOneContinuousViolation)
{
    QString list;
    EXPECT_EQ(net.verify(day(0), list, 48), cVerFunctions::vrDone);
    std::vector<Expected> expected = firstDay();
    expected[6] = {"Controller", 201, "(1) Orchard", at(0, 23, 50), at(1, 0, 20), "Maximum Flow"};
    expected[7] = {"Controller", 201, "(1) Orchard", at(0, 23, 55), at(1, 0, 11), "Non Water Window"};
    std::swap(expected[6], expected[7]); // the window violation closes first
    expectRows(list, expected);
}

TEST_F(VerificationRun, theListSurvivesTheXmlTextWithAccents)
{
    QString list;
    net.verify(day(0), list);
    const auto rows = ViolationList::fromXml(list);
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ(ViolationList::toXml(*rows), list);
    EXPECT_TRUE(list.contains(QStringLiteral("(1) Café Norte")));
    EXPECT_TRUE(list.contains(QStringLiteral("(2) Ñandú")));
    EXPECT_TRUE(list.contains(QStringLiteral("(1) Jardín ü")));
    // The results window's selections: site rows by level, window rows by kind.
    EXPECT_EQ(ViolationList::filter(*rows, QStringLiteral("violationlevel"), QStringLiteral("Site")).size(), 2u);
    EXPECT_EQ(ViolationList::filter(*rows, QStringLiteral("violationtype"), QStringLiteral("Non Water Window")).size(),
              4u);
    // Each entity's own list holds its rows only.
    const auto mine = ViolationList::fromXml(c101->Violations());
    ASSERT_TRUE(mine.has_value());
    EXPECT_EQ(mine->size(), 3u);
}

TEST_F(VerificationRun, clearingBetweenVerifications_startsAFreshList)
{
    QString list;
    net.verify(day(0), list);
    net.clear();
    EXPECT_EQ(net.eventCount(c101), 0);
    EXPECT_EQ(net.verify(day(0), list), cVerFunctions::vrDone);
    expectRows(list, {});
    EXPECT_TRUE(net.manager->FlowViolationsByController()->empty());
}

TEST_F(VerificationRun, predictionOnly_buildsEventsAndHandsOutAnEmptyList)
{
    QString list;
    EXPECT_EQ(net.verify(day(0), list, 24, cVerFunctions::vfPredictionOnly), cVerFunctions::vrDone);
    EXPECT_EQ(list, ViolationList::emptyXml());
    EXPECT_EQ(net.eventCount(c101), 3);
    EXPECT_EQ(c101->ViolationCount(), 0);
    EXPECT_EQ(c101->SimFlow(), 0);
    EXPECT_TRUE(net.manager->FlowViolationsBySite()->empty());
}

// Without the list, the days are verified just the same: the list the caller writes at the end of
// the run is the one the last day would have handed out.
TEST_F(VerificationRun, noList_verifiesTheDaysAndLeavesTheListToTheCaller)
{
    QString list = QStringLiteral("kept");
    EXPECT_EQ(net.verify(day(0), list, 24, cVerFunctions::vfNoList), cVerFunctions::vrDone);
    EXPECT_EQ(net.verify(day(1), list, 24, cVerFunctions::vfNoList), cVerFunctions::vrDone);
    EXPECT_EQ(list, QStringLiteral("kept"));
    std::vector<Expected> expected = firstDay();
    expected.push_back({"Controller", 201, "(1) Orchard", at(1, 0, 0), at(1, 0, 11), "Non Water Window"});
    expected.push_back({"Controller", 201, "(1) Orchard", at(1, 0, 0), at(1, 0, 20), "Maximum Flow"});
    expectRows(net.system->Violations(), expected);
}

TEST_F(VerificationRun, excludedSiteOrController_losesItsEvents)
{
    s10->setExclude(true);
    c201->setExclude(true);
    QString list;
    EXPECT_EQ(net.verify(day(0), list), cVerFunctions::vrDone);
    EXPECT_EQ(net.eventCount(c101), 0);
    EXPECT_EQ(net.eventCount(c102), 0);
    EXPECT_EQ(net.eventCount(c201), 0);
    EXPECT_EQ(net.eventCount(c202), 1);
    expectRows(list, {{"Site", 20, "(2) Ñandú", at(0, 12, 0), at(0, 12, 10), "Maximum Flow"}});
}

TEST_F(VerificationRun, switchedOffController_losesItsEvents)
{
    c202->setPowerState(false);
    QString list;
    net.verify(day(0), list);
    EXPECT_EQ(net.eventCount(c202), 0);
    EXPECT_EQ(
        ViolationList::filter(*ViolationList::fromXml(list), QStringLiteral("entityid"), QStringLiteral("20")).size(),
        0u);
}

TEST_F(VerificationRun, withoutAManager_aViolationRaises91)
{
    QString list;
    try {
        net.engine.Verify(net.system, day(0), list, 24, QStringLiteral("NONE"), 0, nullptr);
        FAIL() << "no error";
    } catch (const ZamError& e) {
        EXPECT_EQ(e.number(), errObjectNotSet);
    }
    // The run stopped at the first violation it recorded (101's window violation at 03:04); the
    // flow of the events it had started came off again.
    EXPECT_EQ(c101->ViolationCount(), 1);
    for (const auto& c : {c101, c102, c201, c202}) {
        EXPECT_EQ(c->RunningCount(), 0);
        EXPECT_EQ(c->SimFlow(), 0);
    }
    EXPECT_EQ(s10->SimFlow(), 0);
    // Prediction only needs no manager.
    EXPECT_EQ(net.engine.Verify(net.system, day(0), list, 24, QStringLiteral("NONE"), cVerFunctions::vfPredictionOnly),
              cVerFunctions::vrDone);
}

TEST_F(VerificationRun, negativeHours_raise5AndChangeNothing)
{
    QString list = QStringLiteral("kept");
    try {
        net.verify(day(0), list, -1);
        FAIL() << "no error";
    } catch (const ZamError& e) {
        EXPECT_EQ(e.number(), errInvalidProcedureCall);
    }
    EXPECT_EQ(list, QStringLiteral("kept"));
    EXPECT_EQ(net.eventCount(c101), 3);
}

TEST_F(VerificationRun, clearViolationData_clearsControllersAndSites)
{
    QString list;
    net.verify(day(0), list);
    ASSERT_GT(c101->ViolationCount(), 0);
    net.engine.ClearViolationData(net.system);
    for (const auto& c : {c101, c102, c201, c202}) EXPECT_EQ(c->ViolationCount(), 0);
    EXPECT_EQ(s10->ViolationCount(), 0);
    EXPECT_EQ(s20->ViolationCount(), 0);
    expectRows(net.system->Violations(), {});
}

// The run's own prediction: a controller whose program A waters every day at 6:00 AM, station 1
// for 10 minutes at 15 and station 2 for 5 minutes at 8; limit 12; a window from 06:12 to 06:20.
TEST(VerificationRunPredicted, programsOfTheDayAreBuiltAndVerified)
{
    Network net;
    net.site(1, 1, QStringLiteral("Site"), 100);
    auto c = net.controller(5, 1, 1, QStringLiteral("Front"), 12.0f);
    c->Stations()->Add(501, 1, 5, QStringLiteral("S1"), 15.0f, 0, false, 0, 0, true, false);
    c->Stations()->Add(502, 2, 5, QStringLiteral("S2"), 8.0f, 0, false, 0, 0, true, false);
    auto programs = std::make_shared<Programs>();
    auto a = programs->Add(51, 1, 5, true, false, false, true, true, true, true, true, true, true, false, false, 0,
                           DateTime::zero(), false, std::make_shared<StartTimes>(), std::make_shared<RunTimes>(),
                           std::make_shared<Events>());
    a->StartTimes()->Add(5101, 1, 51, QStringLiteral("6:00 AM"), true);
    a->RunTimes()->Add(51001, 1, 51, 10, -1);
    a->RunTimes()->Add(51002, 2, 51, 5, -1);
    c->setPrograms(programs);
    Network::window(c->NonWaterBlocks(), 1, eControllerType, 5, at(0, 6, 12), at(0, 6, 20), 1);

    QString list;
    ASSERT_EQ(net.verify(day(0), list), cVerFunctions::vrDone);
    ASSERT_EQ(a->Events_prg()->count(), 2);
    expectRows(list, {
                         {"Controller", 5, "(1) Front", at(0, 6, 0), at(0, 6, 10), "Maximum Flow"},
                         {"Controller", 5, "(1) Front", at(0, 6, 12), at(0, 6, 15), "Non Water Window"},
                     });

    // The next day is built beside the first one's events and adds the same two violations.
    ASSERT_EQ(net.verify(day(1), list), cVerFunctions::vrDone);
    EXPECT_EQ(a->Events_prg()->count(), 4);
    expectRows(list, {
                         {"Controller", 5, "(1) Front", at(0, 6, 0), at(0, 6, 10), "Maximum Flow"},
                         {"Controller", 5, "(1) Front", at(0, 6, 12), at(0, 6, 15), "Non Water Window"},
                         {"Controller", 5, "(1) Front", at(1, 6, 0), at(1, 6, 10), "Maximum Flow"},
                         {"Controller", 5, "(1) Front", at(1, 6, 12), at(1, 6, 15), "Non Water Window"},
                     });
}

TEST(VerificationRunFailure, failedRun_leavesNoViolationOpenForTheNextRun)
{
    // Controller 7 is above its limit from 06:00 to 06:30; controller 8 waters inside its window
    // from 06:05, and that violation is the first to close (06:07). Without a manager the run fails
    // there, while 7's flow violation is open.
    Network net;
    net.site(1, 1, QStringLiteral("Site"), 1000);
    auto c7 = net.controller(7, 1, 1, QStringLiteral("Seven"), 20.0f);
    auto c8 = net.controller(8, 1, 2, QStringLiteral("Eight"), 1000.0f);
    Network::window(c8->NonWaterBlocks(), 1, eControllerType, 8, at(0, 6, 5), at(0, 6, 6));
    net.event(c7, 1, at(0, 6, 0), 30 * 60, 25);
    net.event(c8, 2, at(0, 6, 0), 10 * 60, 1);
    QString list;
    const auto withoutManager = [&] {
        net.engine.Verify(net.system, day(0), list, 24, QStringLiteral("NONE"), 0, nullptr);
    };
    EXPECT_EQ(zamtest::errorOf(withoutManager), errObjectNotSet);
    EXPECT_FALSE(c7->FlowViolation());
    EXPECT_FALSE(c8->WindowViolation());

    // Verified again, with the manager: only what this run finds.
    net.engine.ClearViolationData(net.system);
    EXPECT_EQ(net.verify(day(0), list), cVerFunctions::vrDone);
    expectRows(list, {
                         {"Controller", 7, "(1) Seven", at(0, 6, 0), at(0, 6, 30), "Maximum Flow"},
                         {"Controller", 8, "(2) Eight", at(0, 6, 5), at(0, 6, 7), "Non Water Window"},
                     });
}

// Days verified one after another pass over runs of earlier days' events without looking at each;
// a program whose events were handed out as objects is looked at event by event. Both must give
// the same violations and the same trace, also for events of the evening before that run past
// midnight into the day verified.
TEST(VerificationRunHeldEvents, earlierDaysPassedOver_giveTheSameResultsAsLookingAtEach)
{
    auto run = [](bool handOutEvents) {
        // Both runs draw the same event IDs: the clock the generator is seeded from stands still.
        setClock(std::make_shared<FixedClock>(DateTime::fromParts(2007, 5, 31, 9)));
        randomSource()->reseed(4242);
        Network net;
        net.site(1, 1, QStringLiteral("Site"), 100);
        auto c = net.controller(5, 1, 1, QStringLiteral("Front"), 40.0f);
        auto programs = std::make_shared<Programs>();
        auto a = programs->Add(51, 1, 5, true, false, false, true, true, true, true, true, true, true, false, false, 0,
                               DateTime::zero(), false, std::make_shared<StartTimes>(), std::make_shared<RunTimes>(),
                               std::make_shared<Events>());
        for (qint32 s = 1; s <= 24; ++s) {
            c->Stations()->Add(500 + s, s, 5, QStringLiteral("S%1").arg(s), 15.0f + s % 3 * 20, 0, false, 0, 0, true,
                               false);
            a->RunTimes()->Add(51000 + s, s, 51, 1 + s % 2, -1);
        }
        // Fifteen starts through the day and one late in the evening that waters past midnight.
        for (qint32 slot = 1; slot <= 15; ++slot)
            a->StartTimes()->Add(
                5100 + slot, slot, 51,
                QStringLiteral("%1:00 %2").arg(slot > 12 ? slot - 12 : slot).arg(slot < 12 ? "AM" : "PM"), true);
        a->StartTimes()->Add(5116, 16, 51, QStringLiteral("11:40 PM"), true);
        c->setPrograms(programs);
        Network::window(c->NonWaterBlocks(), 1, eControllerType, 5, at(0, 0, 10), at(0, 0, 20), 1);

        QString list;
        QStringList trace;
        for (int d = 0; d < 4; ++d) {
            EXPECT_EQ(net.verify(day(d), list), cVerFunctions::vrDone);
            if (handOutEvents) {
                EXPECT_TRUE(a->Events_prg()->Item(1));
            }
        }
        EXPECT_EQ(a->Events_prg()->count(), 4 * 16 * 24);
        setClock(nullptr);
        return std::make_pair(list, traceLines(QStringLiteral("Analysis.DAT")));
    };
    const auto passedOver = run(false);
    const auto eachLookedAt = run(true);
    ASSERT_GT(ViolationList::fromXml(passedOver.first)->size(), 100u);
    EXPECT_EQ(passedOver.first, eachLookedAt.first);
    ASSERT_GT(passedOver.second.size(), 1000);
    EXPECT_EQ(passedOver.second, eachLookedAt.second);
    // The evening's events reach into the next day's window: the trace shows them ending there.
    EXPECT_TRUE(passedOver.second.filter(QStringLiteral("[Expiring Event] @ (6/2/2007 12:")).size() > 0);
}
