/*
 * Builds history rows in memory and checks how the HistoricalEvents collection files and finds
 * them. Rows enter through ModelInternals::addLoaded, since the tests fill the collection as a
 * load would, and come back through Item by position or by text key. Misses and refused rows are
 * read as error numbers through errorOf, which lets a test compare the number and then go on to
 * check that the collection is unchanged.
 */
#include "ModelInternals.h"
#include "TestErrors.h"
#include "zamcore/HistoricalEvent.h"

#include "zamplatform/ZamError.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zam;
using zamtest::errorOf;

namespace {

std::shared_ptr<HistoricalEvent> row(qint32 histID, qint32 controllerID, qint32 stationID)
{
    auto e = std::make_shared<HistoricalEvent>();
    e->setHistID(histID);
    e->setControllerID(controllerID);
    e->setStationID(stationID);
    e->setProgramLocalID(2);
    e->setEventDate(DateTime::fromParts(2025, 6, 1));
    e->setStartTime(DateTime::fromParts(2025, 6, 1, 5, 30));
    e->setDuration(600);
    e->setWaterFlow(15);
    return e;
}

// The history is read only: no current key, no removal, no ID counter.
template <class C>
concept HasCurrentKey = requires(C& c)
{
    c.CurrentKey();
};
template <class C>
concept HasRemove = requires(C& c)
{
    c.Remove(1);
};
template <class C>
concept HasNextID = requires(C& c)
{
    c.NextID();
};
// Checked while compiling: giving the collection one of these members stops the build here instead
// of failing a test at run time.
static_assert(!HasCurrentKey<HistoricalEvents>);
static_assert(!HasRemove<HistoricalEvents>);
static_assert(!HasNextID<HistoricalEvents>);

} // namespace

TEST(HistoricalEvents, newCollection_isEmptyAndItemMissesWithTheStoreError)
{
    HistoricalEvents h;
    EXPECT_EQ(h.count(), 0);
    const int n = errorOf([&] { h.Item(1); });
    EXPECT_NE(n, 0);
    // The miss must surface as the store's own error, so code that tests for errElementNotFound
    // does not catch it.
    EXPECT_NE(n, errElementNotFound);
}

TEST(HistoricalEvents, loadedRows_areReachedByPositionAndByEVEKey)
{
    HistoricalEvents h;
    auto a = row(100001, 7, 31);
    // A negative ID is filed with its sign, so this row's key is EVE-5; the lookup below also
    // shows that letter case does not matter.
    auto b = row(-5, 7, 0);
    ModelInternals::addLoaded(h, a);
    ModelInternals::addLoaded(h, b);
    ASSERT_EQ(h.count(), 2);
    EXPECT_EQ(h.Item(1), a);
    EXPECT_EQ(h.Item(2), b);
    EXPECT_EQ(h.Item("EVE100001"), a);
    EXPECT_EQ(h.Item("eve-5"), b);
    // Positions run from 1 to 2 here, so 0 and 3 fall just outside. EVE7 misses because 7 is the
    // controller ID, which plays no part in the key.
    for (const IndexKey& miss : {IndexKey(0), IndexKey(3), IndexKey("EVE7")})
        EXPECT_NE(errorOf([&] { h.Item(miss); }), 0) << qPrintable(miss.toText());

    const auto& r = h.Item(1);
    EXPECT_EQ(r->HistID(), 100001);
    EXPECT_EQ(r->ControllerID(), 7);
    EXPECT_EQ(r->StationID(), 31);
    EXPECT_EQ(r->ProgramLocalID(), 2);
    EXPECT_EQ(r->EventDate(), DateTime::fromParts(2025, 6, 1));
    EXPECT_EQ(r->StartTime(), DateTime::fromParts(2025, 6, 1, 5, 30));
    EXPECT_EQ(r->Duration(), 600);
    EXPECT_EQ(r->WaterFlow(), 15);
    // row() leaves this field unset, so it still holds the zero of a new record.
    EXPECT_EQ(r->StartTimeID(), 0);
}

TEST(HistoricalEvents, aRowAlreadyHeld_raisesDuplicateKeyAndKeepsTheFirst)
{
    HistoricalEvents h;
    auto first = row(9, 7, 31);
    ModelInternals::addLoaded(h, first);
    // Controller and station differ from the first row, yet the equal history ID alone makes it a
    // duplicate.
    EXPECT_EQ(errorOf([&] { ModelInternals::addLoaded(h, row(9, 8, 32)); }), errDuplicateKey);
    EXPECT_EQ(h.count(), 1);
    EXPECT_EQ(h.Item("EVE9"), first);
    // A null row is refused with a different error from a duplicate, and the count stays at 1.
    EXPECT_EQ(errorOf([&] { ModelInternals::addLoaded(h, nullptr); }), errObjectNotSet);
    EXPECT_EQ(h.count(), 1);
}

TEST(HistoricalEvent, newRecord_holdsZeros)
{
    HistoricalEvent e;
    EXPECT_EQ(e.HistID(), 0);
    EXPECT_EQ(e.ControllerID(), 0);
    EXPECT_EQ(e.StationID(), 0);
    EXPECT_EQ(e.ProgramLocalID(), 0);
    EXPECT_EQ(e.EventDate(), DateTime::zero());
    EXPECT_EQ(e.StartTime(), DateTime::zero());
    EXPECT_EQ(e.Duration(), 0);
    EXPECT_EQ(e.WaterFlow(), 0);
    EXPECT_EQ(e.StartTimeID(), 0);
    e.setStartTimeID(4);
    EXPECT_EQ(e.StartTimeID(), 4);
}
