// A day's rows as a prediction hands them over, in runs, taken in the printed order a block at a time:
// the order is the stable one, every block is told as it is done (so a count moves all the while a
// large day is taken), the day never moves as it grows, and a stop raised while it is taken ends it.
#include "overview/DayRuns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

using zamo::overview::DayRuns;

namespace {

// A row: its printed place (the controller and program it belongs to) and when it was handed over.
struct Row {
    int key = 0;
    std::size_t handedOver = 0;
};
struct ByKey {
    bool operator()(const Row& a, const Row& b) const { return a.key < b.key; }
};
using Day = DayRuns<Row, ByKey>;

// A large day handed over in `runs` runs, each in the printed order: run r holds the keys r, r + s,
// r + 2 s... (s 1 or 2 by turns, so that the runs hold equal rows and interleave), every
// `repeat`-th key twice (equals within a run too).
std::vector<Row> generatedDay(std::size_t rows, int runs, int repeat)
{
    std::vector<Row> out;
    const std::size_t perRun = rows / std::size_t(runs);
    for (int r = 0; r < runs; ++r) {
        const std::size_t count = r + 1 == runs ? rows - perRun * std::size_t(runs - 1) : perRun;
        const int step = 1 + r % 2;
        int key = r;
        for (std::size_t k = 0; k < count; ++k) {
            out.push_back({key, out.size()});
            if (repeat == 0 || k % std::size_t(repeat) != 0) key += step;
        }
    }
    return out;
}

TEST(DayRuns, aLargeDay_isTakenInTheStableOrder_eachBlockToldAsItIsDone)
{
    struct Case {
        const char* name;
        std::size_t rows;
        int runs;
        int repeat;
        std::size_t blockRows;
    };
    const Case cases[] = {
        {"one run, as the day itself hands over", 3 * Day::kBlockRows + 123, 1, 0, Day::kBlockRows},
        {"the day before's runs past midnight, then the day's", 3 * Day::kBlockRows + 123, 2, 0, Day::kBlockRows},
        {"many runs with equal rows across them", 2 * Day::kBlockRows + 7, 7, 3, 10000},
        {"rows fewer than a block", 500, 3, 2, Day::kBlockRows},
        {"blocks of one row", 40, 4, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Row> handed = generatedDay(c.rows, c.runs, c.repeat);
        Day day;
        for (const Row& r : handed) day.add(r);
        ASSERT_EQ(day.size(), c.rows);
        EXPECT_EQ(day.runs(), std::size_t(c.runs));

        std::vector<std::size_t> told; // the count after each block, as a progress would show it
        const std::vector<Row> taken = day.take(
            [&](const std::vector<Row>& inOrder, std::size_t from, std::size_t to) {
                EXPECT_EQ(from, told.empty() ? 0 : told.back());
                EXPECT_EQ(inOrder.size(), to); // told as soon as the block is done, not at the end
                EXPECT_LE(to - from, c.blockRows);
                told.push_back(to);
            },
            c.blockRows);

        std::vector<Row> expected = handed;
        std::stable_sort(expected.begin(), expected.end(), ByKey{});
        ASSERT_EQ(taken.size(), expected.size());
        for (std::size_t k = 0; k < taken.size(); ++k) {
            ASSERT_EQ(taken[k].key, expected[k].key) << k;
            ASSERT_EQ(taken[k].handedOver, expected[k].handedOver) << k;
        }
        EXPECT_EQ(told.size(), (c.rows + c.blockRows - 1) / c.blockRows);
        EXPECT_EQ(told.back(), c.rows);
        EXPECT_EQ(day.size(), 0u);
    }
}

// A day of millions of rows grows without being moved whole to a larger place: the rows handed over
// first stay where they were put.
TEST(DayRuns, aGrowingDay_neverMovesWhatItHolds)
{
    Day day;
    day.add({0, 0});
    const Row* first = &day.at(0);
    for (std::size_t k = 1; k < 40 * Day::kBlockRows; ++k) {
        day.add({int(k), k});
        if (k % Day::kBlockRows == 0) {
            ASSERT_EQ(&day.at(0), first) << k;
        }
    }
    EXPECT_EQ(&day.at(0), first);
    EXPECT_EQ(day.at(40 * Day::kBlockRows - 1).key, int(40 * Day::kBlockRows - 1));
}

// A stop raised as a block is told ends the taking there.
TEST(DayRuns, aStopRaisedAsABlockIsTold_endsTheTaking)
{
    Day day;
    for (const Row& r : generatedDay(5 * Day::kBlockRows, 2, 0)) day.add(r);
    int blocks = 0;
    EXPECT_THROW(day.take([&](const std::vector<Row>&, std::size_t, std::size_t to) {
        ++blocks;
        if (to >= 2 * Day::kBlockRows) throw std::runtime_error("stopped");
    }),
                 std::runtime_error);
    EXPECT_EQ(blocks, 2);
}

} // namespace
