#include "ProgramFixture.h"

#include "zamcore/cEvent.h"
#include "zamplatform/Numeric.h"

#include <gtest/gtest.h>
#include <limits>

using namespace zam;
using fx::errorOf;

namespace {
// A generator that always answers the same value: every redraw lands on the same ID.
class ConstantRandom : public RandomSource {
public:
    explicit ConstantRandom(double v) : m_v(v) {}
    double next() override { return m_v; }
    void reseed(std::uint32_t) override {}

private:
    double m_v;
};

struct ConstantRandomScope {
    explicit ConstantRandomScope(double v) { setRandomSource(std::make_shared<ConstantRandom>(v)); }
    ~ConstantRandomScope() { setRandomSource(nullptr); }
};

Events::Ptr addWithId(Events& events, qint32 id, QString* key = nullptr)
{
    return events.Add(id, 1, 2, 3, 4, DateTime::fromParts(2024, 3, 3), DateTime::fromParts(2024, 3, 3, 6), 60, 5, key);
}
} // namespace

TEST(cEvent, newRecord_holdsZerosAndNoViolation)
{
    cEvent e;
    EXPECT_EQ(e.EventID(), 0);
    EXPECT_EQ(e.Duration(), 0);
    EXPECT_EQ(e.StartTime(), DateTime::zero());
    EXPECT_EQ(e.CycleCount(), 0);
    EXPECT_FALSE(e.Scheduled());
    EXPECT_EQ(e.PreviousCycle(), nullptr);
    EXPECT_FALSE(e.FlowViolation());
    EXPECT_FALSE(e.WindowViolation());
    EXPECT_TRUE(e.Violations().isEmpty());
    EXPECT_FALSE(e.hasRunPlacement());
}

TEST(cEvent, cycleFields_areWritableAndReadable)
{
    cEvent e;
    auto prev = std::make_shared<cEvent>();
    e.setStartTimeLocalSeconds(550);
    e.setSoakDuration(300);
    e.setPreviousEventID(3);
    e.setScheduled(true);
    e.setCycleCount(3);
    e.setPreviousCycle(prev);
    e.setParentRuntimeArrIndex(1);
    e.setNextRuntimeOKTimeToSched(7);
    e.setNextCycleOKTimeToSched(8);
    EXPECT_EQ(e.StartTimeLocalSeconds(), 550);
    EXPECT_EQ(e.SoakDuration(), 300);
    EXPECT_EQ(e.PreviousEventID(), 3);
    EXPECT_TRUE(e.Scheduled());
    EXPECT_EQ(e.CycleCount(), 3);
    EXPECT_EQ(e.PreviousCycle(), prev);
    EXPECT_EQ(e.ParentRuntimeArrIndex(), 1);
    EXPECT_EQ(e.NextRuntimeOKTimeToSched(), 7);
    EXPECT_EQ(e.NextCycleOKTimeToSched(), 8);
}

TEST(Events, add_assignsEveryFieldAndFilesUnderEveAndId)
{
    Events events;
    QString key;
    auto e = events.Add(77, 5, 901, 105, 2, DateTime::fromParts(2024, 3, 3), DateTime::fromParts(2024, 3, 3, 6, 4, 10),
                        190, 12, &key);
    ASSERT_TRUE(e);
    EXPECT_EQ(key, QStringLiteral("EVE77"));
    EXPECT_EQ(events.Item(QStringLiteral("EVE77")), e);
    EXPECT_EQ(e->EventID(), 77);
    EXPECT_EQ(e->LocalID(), 5);
    EXPECT_EQ(e->StartTimeID(), 901);
    EXPECT_EQ(e->StationID(), 105);
    EXPECT_EQ(e->ProgramLocalID(), 2);
    EXPECT_EQ(e->EventDate(), DateTime::fromParts(2024, 3, 3));
    EXPECT_EQ(e->StartTime(), DateTime::fromParts(2024, 3, 3, 6, 4, 10));
    EXPECT_EQ(e->Duration(), 190);
    EXPECT_EQ(e->WaterFlowFactor(), 12);
}

TEST(Events, addTakenId_refilesUnderTheNextDrawOfTheRunningGenerator)
{
    fx::Pinned pinned(DateTime::fromParts(2024, 6, 5, 10), 999);
    Events events;
    addWithId(events, 7);
    // What the running generator gives next, worked out on a second generator with the same seed.
    LcgRandom twin;
    twin.reseed(999);
    const qint32 expected = static_cast<qint32>(roundHalfEven(twin.next() * 100000.0));
    QString key;
    auto e = addWithId(events, 7, &key);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->EventID(), expected);
    EXPECT_EQ(key, QStringLiteral("EVE") + QString::number(expected));
    EXPECT_EQ(events.count(), 2);
    EXPECT_EQ(events.Item(key), e);
}

TEST(Events, repeatedCollisionsWithinOneClockTick_getDifferentIds)
{
    // With the clock standing still, reseeding from it would hand out the same ID again and again.
    fx::Pinned pinned(DateTime::fromParts(2024, 6, 5, 10));
    Events events;
    addWithId(events, 7);
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(addWithId(events, 7));
    EXPECT_EQ(events.count(), 21);
}

TEST(Events, everyRandomIdTaken_fallsBackToOneAboveTheHighest)
{
    ConstantRandomScope constant(0.5); // every redraw is 50000
    Events events;
    addWithId(events, 7);
    addWithId(events, 50000);
    addWithId(events, 60000);
    auto e = addWithId(events, 7);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->EventID(), 60001);
    EXPECT_EQ(events.count(), 4);
}

TEST(Events, noFreeIdAtAll_raisesAndLeavesTheCollectionUnchanged)
{
    ConstantRandomScope constant(0.5);
    Events events;
    const qint32 highest = std::numeric_limits<qint32>::max();
    addWithId(events, 7);
    addWithId(events, 50000);
    addWithId(events, highest);
    QString source;
    EXPECT_EQ(errorOf([&] { addWithId(events, 7); }, &source), errDuplicateKey);
    EXPECT_EQ(source, QStringLiteral("Events.Add"));
    EXPECT_EQ(events.count(), 3);
}

TEST(Events, removeAll_emptiesAndIsHarmlessOnAnEmptyCollection)
{
    Events events;
    EXPECT_NO_THROW(events.RemoveAll());
    EXPECT_EQ(events.count(), 0);
    for (qint32 id = 1; id <= 5; ++id) addWithId(events, id);
    events.RemoveAll();
    EXPECT_EQ(events.count(), 0);
}

TEST(Events, itemMiss_raisesMinus1000FromEventsItem)
{
    Events events;
    QString source, description;
    EXPECT_EQ(errorOf([&] { events.Item(QStringLiteral("EVE3")); }, &source, &description), errElementNotFound);
    EXPECT_EQ(source, QStringLiteral("Events.Item [get]"));
    EXPECT_EQ(description, QStringLiteral("Element 'EVE3' not found in collection."));
    EXPECT_EQ(events.NextID(), 0);
    EXPECT_TRUE(events.ObjectsAsXML().isEmpty());
}
