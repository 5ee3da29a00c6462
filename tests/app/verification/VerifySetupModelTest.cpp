// The set-up dialog's rules: the list and its flags, the user's ticks, the day count, the start and
// the clearing of the previous results.
#include "OverviewNetwork.h"

#include "verification/VerifySetupModel.h"

#include "zamcore/cEvent.h"
#include "zamcore/cProgram.h"

#include <gtest/gtest.h>

#include <algorithm>

using zamo::verification::VerifySetupModel;

namespace {

// Each test gets a new network and a new model, so flags written by one test can't reach the next.
// The model is not bound to the network until a test calls build; the static rules take the system
// directly.
struct SetupTest : ::testing::Test {
    zamtest::OverviewNetwork net;
    VerifySetupModel model;

    // Exclusion flags of every site and controller, model 0 included, by key.
    std::map<QString, bool> flags() const { return flagsOf(*net.system); }
    // Takes the system as an argument so that the clearing test can read a network of its own
    // instead of the fixture's. Sites and controllers share one map without clashing because their
    // keys differ in prefix, such as SIT10 and CON101.
    static std::map<QString, bool> flagsOf(const zam::cSystem& system)
    {
        std::map<QString, bool> out;
        for (const auto& s : *system.Sites()) out[zam::Sites::keyOf(s->sitEID())] = s->Exclude();
        for (const auto& c : *system.Controllers()) out[zam::Controllers::keyOf(c->ControllerID())] = c->Exclude();
        return out;
    }
    // Sets the flags of the model 0 controllers too, which lets a test tell "left alone" (still
    // true) from "included" (now false).
    void excludeEverything()
    {
        for (const auto& s : *net.system->Sites()) s->setExclude(true);
        for (const auto& c : *net.system->Controllers()) c->setExclude(true);
    }
};

} // namespace

TEST_F(SetupTest, freshList_overFlagsAPredictionLeft_showsAllTicked_andIncludesThemAll)
{
    // Must come before build: with every flag already true, ticked nodes and false flags can only
    // be the work of build itself.
    excludeEverything();
    model.build(*net.system);

    std::vector<std::tuple<QString, QString, int>> shape;
    for (const auto& n : model.nodes()) {
        EXPECT_TRUE(n.ticked) << n.key.toStdString();
        // The parent is a position in the node list, not an ID, and -1 marks a site. Orchard has
        // parent 1 because South is the second node; this works out simply because all sites
        // precede the controllers.
        shape.emplace_back(n.key, n.text, n.parent);
    }
    // Sites in their order (one without controllers too), controllers of a model under their site.
    const std::vector<std::tuple<QString, QString, int>> expected{
        {"SIT10", "North", -1}, {"SIT20", "South", -1}, {"SIT100000", "East", -1},
        {"CON101", "Lawn", 0},  {"CON102", "Beds", 0},  {"CON70001", "Orchard", 1}};
    EXPECT_EQ(shape, expected);
    // Every listed item takes part; the site interfaces (model 0) are not listed and keep their flags.
    const std::map<QString, bool> want{{"SIT10", false}, {"SIT20", false},    {"SIT100000", false},
                                       {"CON100", true}, {"CON101", false},   {"CON102", false},
                                       {"CON200", true}, {"CON70001", false}, {"CON300", true}};
    EXPECT_EQ(flags(), want);
}

TEST_F(SetupTest, userTicks_carryFromSitesToControllers_andBringALeftOutSiteBack)
{
    // The reported order is checked as well as the content. Clearing a site names its controllers
    // first and the site last, while ticking a controller of a cleared site names the site first.
    struct Step {
        const char* key;
        bool tick;
        std::vector<QString> changed; // in the order the model reports them
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        // Checked against both the ticks and the network's flags. For example, clearing SIT10
        // leaves out SIT10, CON101 and CON102; ticking CON101 then brings back SIT10 and CON101,
        // so only CON102 remains here.
        std::vector<QString> excluded; // the listed items left out afterwards
    } cases[] = {
        {"clear a site: it and its controllers",
         {{"SIT10", false, {"CON101", "CON102", "SIT10"}}},
         {"SIT10", "CON101", "CON102"}},
        {"clear then tick a site: all back",
         {{"SIT10", false, {"CON101", "CON102", "SIT10"}}, {"SIT10", true, {"CON101", "CON102", "SIT10"}}},
         {}},
        {"clear a controller: only it", {{"CON102", false, {"CON102"}}}, {"CON102"}},
        {"tick a controller of a cleared site: the site comes back, its sibling stays out",
         {{"SIT10", false, {"CON101", "CON102", "SIT10"}}, {"CON101", true, {"SIT10", "CON101"}}},
         {"CON102"}},
        {"a site without controllers: only its flag", {{"SIT100000", false, {"SIT100000"}}}, {"SIT100000"}},
        {"an unknown key: nothing", {{"CON999", false, {}}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A network for each case, because ticks are written through to the system's flags and
        // would otherwise carry over into the next case.
        zamtest::OverviewNetwork fresh;
        VerifySetupModel m;
        m.build(*fresh.system);
        for (const Step& s : c.steps) EXPECT_EQ(m.userTick(QString::fromLatin1(s.key), s.tick), s.changed);
        for (const auto& n : m.nodes()) {
            const bool out = std::find(c.excluded.begin(), c.excluded.end(), n.key) != c.excluded.end();
            EXPECT_EQ(n.ticked, !out) << n.key.toStdString();
            // Sites and controllers are looked up by ID in separate collections, so the parent
            // decides which one to ask. The flag is the opposite of the tick, and the two must
            // agree after every sequence of steps.
            const bool flag = n.parent < 0 ? fresh.sit(n.id)->Exclude() : fresh.con(n.id)->Exclude();
            EXPECT_EQ(flag, out) << n.key.toStdString();
        }
        // The site interfaces are never touched.
        for (qint32 hub : {100, 200, 300}) EXPECT_FALSE(fresh.con(hub)->Exclude());
    }
}

// The count stays within 1 to 31: down from 1 gives 31, and up from 31 gives 1.
TEST_F(SetupTest, dayCount_startsAtOne_andWrapsBothWays)
{
    EXPECT_EQ(model.days(), 1);
    model.down();
    EXPECT_EQ(model.days(), 31);
    model.up();
    EXPECT_EQ(model.days(), 1);
    // Thirty steps up from 1 land exactly on 31, which shows that no value is skipped and that the
    // wrap comes only on the next step.
    for (int i = 0; i < 30; ++i) model.up();
    EXPECT_EQ(model.days(), 31);
    model.up();
    EXPECT_EQ(model.days(), 1);
    model.up();
    model.down();
    EXPECT_EQ(model.days(), 1);
}

// Midnight must equal the date built without a time, and the second case keeps hours, minutes and
// seconds on a leap day.
TEST_F(SetupTest, start_isTheChosenDayAtTheChosenTime)
{
    EXPECT_EQ(VerifySetupModel::startOf(QDate(2024, 5, 15), QTime(0, 0, 0)), zam::DateTime::fromParts(2024, 5, 15));
    EXPECT_EQ(VerifySetupModel::startOf(QDate(2024, 2, 29), QTime(13, 45, 10)),
              zam::DateTime::fromParts(2024, 2, 29, 13, 45, 10));
}

// The Verify dialog's clearing, and the closed results window's taking of what the run made its
// results from: both leave every program without events and every site and controller without
// violations (model 0 too), each program's next event ID and the exclusion flags as they were; the
// taking hands over what it took.
TEST_F(SetupTest, clearing_emptiesEveryProgramAndViolationStore_modelZeroToo_andKeepsTheFlags)
{
    // Both ways of emptying run through the same set-up and checks; they differ only in whether
    // the removed results are handed back.
    struct Case {
        const char* name;
        bool taking;
    };
    for (const Case& k : {Case{"clearResults", false}, Case{"takeResults", true}}) {
        SCOPED_TRACE(k.name);
        zamtest::OverviewNetwork net; // each case its own
        // A site interface with a program of its own, and events on every program.
        auto hub = net.con(100);
        // Without this program on a model 0 controller, an implementation that skipped those
        // controllers' programs could still pass.
        hub->Programs()->Add(900, 1, 100, true, false, false, true, true, true, true, true, true, true, false, false, 0,
                             zam::DateTime::noDate(), false, std::make_shared<zam::StartTimes>(),
                             std::make_shared<zam::RunTimes>(), std::make_shared<zam::Events>());
        qint32 eventID = 1;
        qint64 programs = 0;
        std::map<const zam::cProgram*, qint32> nextIDs;
        const zam::DateTime d = zam::DateTime::fromParts(2024, 5, 15, 6, 0);
        for (const auto& c : *net.system->Controllers())
            for (const auto& p : *c->Programs()) {
                // A program may have no event collection yet. One is created so that every program
                // has something to lose and the checks below can dereference it.
                if (!p->Events_prg()) p->setEvents_prg(std::make_shared<zam::Events>());
                p->Events_prg()->Add(eventID++, 1, 1, 1, p->LocalID(), d.datePart(), d, 600, 10);
                // Read after the event is added, so a clearing that also restarted the numbering
                // would be noticed. The key is the program's address, so the same program objects
                // must still be there afterwards.
                nextIDs[p.get()] = p->Events_prg()->NextID();
                ++programs;
            }
        // Guards against a network with too few programs, where the loops would prove little.
        ASSERT_GT(programs, 4);
        qint64 violations = 0;
        for (const auto& c : *net.system->Controllers()) {
            // Flows are set to non-zero values first, otherwise the later checks for 0 would pass
            // without any clearing.
            c->setSimFlow(40);
            c->addViolation(zam::verify::EntityKind::Controller, c->ControllerID(), zam::verify::MarkLevel::Controller,
                            zam::verify::MarkKind::Flow, d, d.addSeconds(600));
            ++violations;
        }
        for (const auto& s : *net.system->Sites()) s->setSimFlow(70);
        // One controller and one site are left out so that the flags are mixed; resetting them all
        // to either value would then show up.
        net.con(102)->setExclude(true);
        net.sit(20)->setExclude(true);
        const auto before = flagsOf(*net.system);

        // Stays empty when the results are only cleared, which is why both totals are expected to
        // be 0 in that case.
        VerifySetupModel::TakenResults taken;
        if (k.taking)
            taken = VerifySetupModel::takeResults(*net.system);
        else
            VerifySetupModel::clearResults(*net.system);

        for (const auto& c : *net.system->Controllers()) {
            EXPECT_EQ(c->SimFlow(), 0) << c->ControllerID();
            EXPECT_EQ(c->ViolationCount(), 0) << c->ControllerID();
            for (const auto& p : *c->Programs()) {
                EXPECT_EQ(p->Events_prg()->count(), 0) << c->ControllerID();
                EXPECT_EQ(p->Events_prg()->NextID(), nextIDs[p.get()]) << c->ControllerID();
            }
        }
        for (const auto& s : *net.system->Sites()) EXPECT_EQ(s->SimFlow(), 0) << s->sitEID();
        EXPECT_EQ(flagsOf(*net.system), before);
        qint64 eventsTaken = 0, violationsTaken = 0;
        for (const auto& events : taken.events) eventsTaken += events->count();
        // Records with entity ID 0 are not counted as violations, so the total can be compared
        // with the one violation added to each controller.
        for (const auto& v : taken.violations)
            violationsTaken += std::count_if(v.records.begin(), v.records.end(),
                                             [](const zam::ViolationRecord& r) { return r.entityID != 0; });
        // Each program was given one event, so the number of events taken equals the number of
        // programs.
        EXPECT_EQ(eventsTaken, k.taking ? programs : 0);
        EXPECT_EQ(violationsTaken, k.taking ? violations : 0);
    }
}

TEST_F(SetupTest, includeAll_clearsTheFlagsOfSitesAndControllersOfAModel)
{
    excludeEverything();
    VerifySetupModel::includeAll(*net.system);
    // Only the three model 0 controllers keep the exclusion set beforehand; every other key must
    // have become false.
    for (const auto& [key, excluded] : flags())
        EXPECT_EQ(excluded, key == "CON100" || key == "CON200" || key == "CON300") << key.toStdString();
}
