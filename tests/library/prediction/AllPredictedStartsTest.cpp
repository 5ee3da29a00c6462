// The predicted starts of every controller worked out at once (as leaving a stepped cycle or soak
// does) against each controller worked out alone: the same texts, seconds and run dates and the
// same events moved, whatever the controllers' texts and on any number of threads; and one
// reading of the clock for all of them.
#include "NetworkFixture.h"

#include "zamcore/cEvent.h"
#include "zamcore/cVerFunctions.h"
#include "zamplatform/Clock.h"
#include "zamplatform/Random.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace zam;

namespace {

const DateTime kNow = DateTime::fromParts(2024, 6, 3, 9, 0); // a Monday

using Start = std::tuple<QString, qint32, double>;
using Placed = std::tuple<qint32, double, qint32>;

struct Outcome {
    std::vector<Start> starts;
    std::vector<Placed> events;
};

// A network of 30 controllers whose programs differ: starts late in the evening (their chains
// pass midnight), starts that are no time of day, and each program's events of its next water
// day built, so that the stacking moves them.
std::shared_ptr<cSystem> network()
{
    randomSource()->reseed(7); // the events draw the same IDs in every copy
    auto sys = std::make_shared<cSystem>();
    zamfixture::buildNetwork(*sys, zamfixture::NetworkSize{3, 10, 6, 4, 4, 0, 0});
    int k = 0;
    for (const auto& c : *sys->Controllers()) {
        ++k;
        for (const auto& p : *c->Programs()) {
            if (k % 3 == 1)
                p->StartTimes()->Item(1)->setStartTime(QStringLiteral("11:%1 PM").arg(10 + k, 2, 10, QLatin1Char('0')));
            if (k % 7 == 2) p->StartTimes()->Item(2)->setStartTime(QStringLiteral("soon"));
            if (const auto next = p->nextWaterDay()) p->ReturnTotalRunTime(c->Stations(), 0x86, 0, next->datePart());
        }
    }
    return sys;
}

Outcome outcome(const cSystem& sys)
{
    Outcome out;
    for (const auto& c : *sys.Controllers())
        for (const auto& p : *c->Programs()) {
            for (const auto& st : *p->StartTimes())
                out.starts.emplace_back(st->PredictedStart(), st->predictedStartSeconds(),
                                        st->predictedRunDate().value());
            for (const auto& e : *p->Events_prg())
                out.events.emplace_back(e->EventID(), e->StartTime().value(), e->Duration());
        }
    return out;
}

TEST(AllPredictedStarts, allControllersAtOnce_writeWhatEachWritesAlone)
{
    setClock(std::make_shared<FixedClock>(kNow));
    cVerFunctions engine;
    const auto alone = network();
    for (const auto& c : *alone->Controllers())
        engine.SetPredictedStartTimes(c->Programs(), c->Stations(), 2, DateTime::noDate(), 100);
    const Outcome expected = outcome(*alone);
    size_t stacked = 0, past = 0, moved = 0;
    for (const auto& [text, seconds, runDate] : expected.starts) {
        if (runDate != 0.0) ++stacked;
        if (seconds >= 86400) ++past;
    }
    for (const auto& e : expected.events) moved += std::get<1>(e) != 0.0;
    ASSERT_GT(stacked, 100u);
    ASSERT_GT(past, 5u);
    ASSERT_GT(moved, 1000u);

    for (const unsigned threads : {1u, 3u}) {
        const auto together = network();
        engine.SetAllPredictedStartTimes(together->Controllers(), 2, DateTime::noDate(), 100, threads);
        const Outcome got = outcome(*together);
        EXPECT_EQ(got.starts, expected.starts) << threads;
        EXPECT_EQ(got.events, expected.events) << threads;
    }
    setClock(nullptr);
}

// A clock whose day turns at every reading.
class TurningClock : public Clock {
public:
    DateTime now() const override { return kNow.addDays(m_reads++); }
    int reads() const { return m_reads; }

private:
    mutable int m_reads = 0;
};

TEST(AllPredictedStarts, allControllersAtOnce_countTheirNextWaterDatesFromOneReadingOfTheClock)
{
    auto turning = std::make_shared<TurningClock>();
    setClock(turning);
    const auto sys = network();
    const int readsBefore = turning->reads();
    cVerFunctions engine;
    engine.SetAllPredictedStartTimes(sys->Controllers(), 2, DateTime::noDate(), 100, 2);
    EXPECT_EQ(turning->reads(), readsBefore + 1);
    const DateTime today = kNow.addDays(readsBefore).datePart();
    size_t checked = 0;
    for (const auto& c : *sys->Controllers())
        for (const auto& p : *c->Programs())
            for (const auto& st : *p->StartTimes()) {
                if (st->predictedRunDate() == DateTime()) continue;
                EXPECT_EQ(st->predictedRunDate(), p->nextWaterDay(today)->datePart());
                ++checked;
            }
    EXPECT_GT(checked, 100u);
    setClock(nullptr);
}

} // namespace
