#include "zamcore/SharedText.h"
#include "zamcore/cStartTime.h"
#include "zamcore/cStation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

using namespace zam;

// Null and empty stay apart, as the save writes them apart.
TEST(SharedTextTest, NullAndEmpty_StayApart)
{
    const SharedText none;
    EXPECT_TRUE(none.text().isNull());
    const SharedText empty{QStringLiteral("")};
    EXPECT_TRUE(empty.text().isEmpty());
    EXPECT_FALSE(empty.text().isNull());
    SharedText t{QStringLiteral("Zone 1")};
    t.set(QString());
    EXPECT_TRUE(t.text().isNull());
    t.set(QStringLiteral(""));
    EXPECT_FALSE(t.text().isNull());
    EXPECT_TRUE(t.text().isEmpty());
}

// Copies share one text; setting one holder's text leaves every other holder's as it was, however
// the copy was made.
TEST(SharedTextTest, SetOnACopy_ChangesThatCopyAlone)
{
    const SharedText first{QStringLiteral("Zone 1")};
    SharedText copied(first);
    SharedText assigned;
    assigned = first;
    SharedText source(first);
    const SharedText moved(std::move(source));
    ASSERT_TRUE(copied.sharesWith(first));
    ASSERT_TRUE(assigned.sharesWith(first));
    ASSERT_TRUE(moved.sharesWith(first));

    copied.set(QStringLiteral("Front"));
    assigned.set(QStringLiteral("Back"));
    EXPECT_EQ(first.text(), QStringLiteral("Zone 1"));
    EXPECT_EQ(moved.text(), QStringLiteral("Zone 1"));
    EXPECT_EQ(copied.text(), QStringLiteral("Front"));
    EXPECT_EQ(assigned.text(), QStringLiteral("Back"));
    EXPECT_FALSE(copied.sharesWith(first));
    EXPECT_TRUE(moved.sharesWith(first));

    // Its own text set to itself, or a text it shares set again, keeps the value.
    copied.set(copied.text());
    EXPECT_EQ(copied.text(), QStringLiteral("Front"));
    SharedText sharing(moved);
    sharing.set(sharing.text());
    EXPECT_EQ(sharing.text(), QStringLiteral("Zone 1"));
    EXPECT_EQ(moved.text(), QStringLiteral("Zone 1"));
    EXPECT_EQ(first.text(), QStringLiteral("Zone 1"));
}

// The model's objects that hold such texts copy them as values: a copy's change is its own.
TEST(SharedTextTest, ModelObjects_CopyTheirTextsAsValues)
{
    cStation station;
    station.setStationName(QStringLiteral("Lawn"));
    cStation stationCopy = station;
    stationCopy.setStationName(QStringLiteral("Beds"));
    EXPECT_EQ(station.StationName(), QStringLiteral("Lawn"));
    EXPECT_EQ(stationCopy.StationName(), QStringLiteral("Beds"));

    cStartTime slot;
    slot.setStartTime(QStringLiteral("6:00 AM"));
    cStartTime slotCopy(slot);
    slotCopy.setStartTime(QStringLiteral("OFF"));
    EXPECT_EQ(slot.StartTime(), QStringLiteral("6:00 AM"));
    EXPECT_EQ(slotCopy.StartTime(), QStringLiteral("OFF"));
    EXPECT_EQ(slot.StartTimeSAM(), 6 * 3600);
}

// Holders on several threads copy and let go of one text at once (the sanitizer builds watch the
// count); the text lives as long as a holder does.
TEST(SharedTextTest, HoldersOnSeveralThreads_ShareOneText)
{
    SharedText shared{QStringLiteral("Zone 1")};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([shared, &wrong] {
            for (int i = 0; i < 10000; ++i) {
                SharedText copy(shared);
                if (copy.text() != QStringLiteral("Zone 1")) ++wrong;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
    SharedText last(shared);
    shared.set(QString());
    EXPECT_EQ(last.text(), QStringLiteral("Zone 1"));
}
