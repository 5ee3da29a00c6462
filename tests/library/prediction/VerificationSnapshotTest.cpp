// A snapshot of what a verification changes: restored after days of verification (and after a
// clearing of the results), the network is as it was when it was taken; dropped, the run's work
// stays.
#include "VerificationNetwork.h"

#include "zamcore/VerificationSnapshot.h"
#include "zamplatform/Random.h"

#include <gtest/gtest.h>

using namespace vnet;

namespace {

// What a test compares of a network before and after: every site's and controller's rows and
// verification state, every program's events (IDs and starts, in order) and its start times'
// predicted starts, the manager's sets and the generator's state.
struct Look {
    std::vector<ViolationRows> rows;
    std::vector<std::vector<qint64>> state; // flags, flow, running count, times
    std::vector<std::vector<std::pair<qint32, double>>> events;
    std::vector<QString> predicted;
    std::vector<ViolationDictionary> sets;
    std::uint32_t generator = 0;
    friend bool operator==(const Look&, const Look&) = default;
};

std::vector<qint64> stateOf(const VerifiableEntity& e)
{
    return {e.Exclude(),
            e.FlowViolation(),
            e.WindowViolation(),
            e.SimFlow(),
            e.RunningCount(),
            qint64(e.FlowViolationStart().value() * 86400),
            qint64(e.WindowViolationEnd().value() * 86400)};
}

Look look(Network& n)
{
    Look l;
    for (const auto& s : *n.system->Sites()) {
        l.rows.push_back(s->ViolationListRows());
        l.state.push_back(stateOf(*s));
    }
    for (const auto& c : *n.system->Controllers()) {
        l.rows.push_back(c->ViolationListRows());
        l.state.push_back(stateOf(*c));
        for (const auto& p : *c->Programs()) {
            std::vector<std::pair<qint32, double>> events;
            ModelInternals::readEvents(*p->Events_prg(), [&](const ModelInternals::EventRecord& r) {
                events.emplace_back(r.eventID, r.startTime.value());
            });
            l.events.push_back(std::move(events));
            for (const auto& slot : *p->StartTimes())
                l.predicted.push_back(slot->PredictedStart() + QString::number(slot->predictedStartSeconds()));
        }
    }
    const CVerifyMgr& m = *n.manager;
    for (const auto& set : {m.FlowViolationsByController(), m.FlowViolationsBySite(), m.FlowViolationsBySystem(),
                            m.NWWViolationsByController(), m.NWWViolationsBySite(), m.NWWViolationsBySystem()})
        l.sets.push_back(*set);
    l.generator = static_cast<LcgRandom&>(*randomSource()).state();
    return l;
}

// Two controllers of a site above its limit from 6:00 AM, one of them inside its own daily window.
struct Watering : ::testing::Test {
    Network net;
    std::shared_ptr<RandomSource> before = randomSource();
    std::shared_ptr<cController> lawn, beds;

    Watering()
    {
        setRandomSource(std::make_shared<LcgRandom>(99));
        net.site(1, 1, QStringLiteral("Site"), 15);
        lawn = net.watering(5, 1, {Regional::longTime(DateTime::fromTimeOfDay(6, 0))}, {10, 10});
        beds = net.watering(6, 1, {Regional::longTime(DateTime::fromTimeOfDay(6, 5))}, {10});
        Network::window(lawn->NonWaterBlocks(), 1, eControllerType, 5, at(0, 6, 0), at(0, 6, 30), daily);
    }
    ~Watering() override { setRandomSource(before); }

    // The previous results: two days verified, the list written.
    void verifyEarlierDays()
    {
        net.clear();
        net.verifyDays(2);
    }
    void verifyLaterDays()
    {
        for (int d = 3; d < 5; ++d) {
            QString list;
            net.verify(day(d), list, 24, cVerFunctions::vfNoList);
        }
    }
};

} // namespace

TEST_F(Watering, restoredAfterAClearingAndDaysVerified_theNetworkIsAsItWas)
{
    struct Case {
        const char* name;
        VerificationSnapshot::HeldEvents held;
        bool clearFirst;
    };
    const Case cases[] = {
        {"the results cleared for the run", VerificationSnapshot::HeldEvents::Cleared, true},
        {"the held events kept for the run", VerificationSnapshot::HeldEvents::Kept, false},
    };
    for (const Case& c : cases) {
        verifyEarlierDays();
        lawn->setExclude(false);
        const Look was = look(net);
        ASSERT_FALSE(was.rows[1].empty()) << c.name; // the earlier days left violations and events
        VerificationSnapshot snapshot(*net.system, net.manager.get(), c.held);
        if (c.clearFirst) net.clear();
        beds->setExclude(true);
        verifyLaterDays();
        ASSERT_NE(look(net), was) << c.name;
        snapshot.restore();
        EXPECT_EQ(look(net), was) << c.name;
        snapshot.restore(); // a second time changes nothing
        EXPECT_EQ(look(net), was) << c.name;
    }
}

// With the held events kept, the run adds to the very events the programs held: its results are
// those of a run without a snapshot.
TEST_F(Watering, keptEvents_giveTheRunTheSameResults_andADroppedSnapshotLeavesThem)
{
    const std::uint32_t generator = static_cast<LcgRandom&>(*randomSource()).state();
    verifyEarlierDays();
    const Look start = look(net);
    {
        VerificationSnapshot snapshot(*net.system, net.manager.get(), VerificationSnapshot::HeldEvents::Kept);
        verifyLaterDays();
    }
    const Look withSnapshot = look(net);

    // The same from the same start, without a snapshot.
    static_cast<LcgRandom&>(*randomSource()).setState(generator);
    verifyEarlierDays();
    ASSERT_EQ(look(net), start);
    verifyLaterDays();
    EXPECT_EQ(look(net), withSnapshot);
}
