// The per-model table: programming of a new controller, station limits and their offers in whole
// modules, the station-count stepper, run-time maxima and the station-delay range.

#include "zamcore/ModelShape.h"

#include <gtest/gtest.h>

using namespace zam;

namespace {
using Counts = std::vector<qint32>;
}

// Values without a shape of their own, including -1 and 99 outside the known models, must give a
// usable all-zero shape, so callers can read its fields without checking the model first.
TEST(ModelShape, table_perModel_andTheEmptyShapeForEveryOtherValue)
{
    const struct {
        int model;
        qint16 programs, startTimes;
        qint32 module, fewest, most, maxABC, maxD;
        bool minutes, masterValve;
    } cases[] = {
        {eDaxController, 3, 4, 3, 6, 9, 99, 99, true, false},
        {eVoskController, 4, 8, 4, 8, 48, 120, 720, false, true},
        {eKelvoController, 3, 4, 3, 3, 12, 360, 360, false, true},
        {eNoController, 0, 0, 0, 0, 0, 0, 0, false, false},
        {eOtherController, 0, 0, 0, 0, 0, 0, 0, false, false},
        {eJebCommand, 0, 0, 0, 0, 0, 0, 0, false, false},
        {-1, 0, 0, 0, 0, 0, 0, 0, false, false},
        {99, 0, 0, 0, 0, 0, 0, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        const ModelShape& s = modelShapeOf(c.model);
        EXPECT_EQ(s.programs, c.programs);
        EXPECT_EQ(s.startTimes, c.startTimes);
        EXPECT_EQ(s.moduleSize, c.module);
        EXPECT_EQ(s.fewestStations, c.fewest);
        EXPECT_EQ(s.mostStations, c.most);
        // Programs 1 and 3 share one limit and program 4 has its own: for Vosk 120 against 720.
        // Dax has three programs, yet asking for a fourth still answers 99.
        EXPECT_EQ(s.runTimeMax(1), c.maxABC);
        EXPECT_EQ(s.runTimeMax(3), c.maxABC);
        EXPECT_EQ(s.runTimeMax(4), c.maxD);
        EXPECT_EQ(s.runTimeInMinutes, c.minutes);
        EXPECT_EQ(s.hasMasterValve, c.masterValve);
        // Having stations follows from a module size above zero, so the empty shape reports none.
        EXPECT_EQ(s.hasStations(), c.module > 0);
    }
}

TEST(ModelShape, stationCounts_andTheStepperWrapsAtBothEnds)
{
    EXPECT_EQ(stationCountsOf(eDaxController), (Counts{6, 9}));
    EXPECT_EQ(stationCountsOf(eKelvoController), (Counts{3, 6, 9, 12}));
    // From 8 to 48 in steps of 4 gives (48 - 8) / 4 + 1 = 11 counts, both ends included.
    EXPECT_EQ(stationCountsOf(eVoskController).size(), 11u);
    EXPECT_EQ(stationCountsOf(eVoskController).back(), 48);
    EXPECT_TRUE(stationCountsOf(eNoController).empty());

    // Past the largest count the stepper goes to the smallest, and below the smallest to the
    // largest. Off the grid, Vosk 10 becomes 14 and is not pulled to 12; Kelvo 15 + 3 = 18 exceeds
    // 12 and gives 3; Kelvo 2 - 3 = -1 falls below 3 and gives 12. A model without stations
    // returns the count it was given.
    const struct {
        int model;
        qint32 shown;
        int direction;
        qint32 expected;
    } steps[] = {
        {eDaxController, 6, +1, 9},
        {eDaxController, 9, +1, 6},
        {eDaxController, 6, -1, 9},
        {eVoskController, 8, +1, 12},
        {eVoskController, 48, +1, 8},
        {eVoskController, 8, -1, 48},
        {eVoskController, 44, -1, 40},
        {eKelvoController, 3, +1, 6},
        {eKelvoController, 12, +1, 3},
        {eKelvoController, 3, -1, 12},
        // A count off the module grid steps by a module and wraps by the range alone.
        {eVoskController, 10, +1, 14},
        {eKelvoController, 15, +1, 3},
        {eKelvoController, 2, -1, 12},
        {eNoController, 5, +1, 5},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << s.model << " " << s.shown << " " << s.direction);
        EXPECT_EQ(steppedStationCount(s.model, s.shown, s.direction), s.expected);
    }
}

// What can be added is the room up to the model's most stations, and what can be removed is the
// surplus over its fewest, both cut to whole modules. Vosk at 44 can add 48 - 44 = 4 and remove up
// to 44 - 8 = 36. At 10 the room of 38 gives 36 as its largest offer, while the surplus of 2 is
// less than a module, so nothing can go.
TEST(ModelShape, stationsToAddAndRemove_inWholeModules_largestFirst)
{
    const struct {
        int model;
        qint32 held;
        Counts add, remove;
    } cases[] = {
        {eDaxController, 6, {3}, {}},
        {eDaxController, 9, {}, {3}},
        {eVoskController, 8, {40, 36, 32, 28, 24, 20, 16, 12, 8, 4}, {}},
        {eVoskController, 44, {4}, {36, 32, 28, 24, 20, 16, 12, 8, 4}},
        {eVoskController, 48, {}, {40, 36, 32, 28, 24, 20, 16, 12, 8, 4}},
        // Kelvo tops out at 12 stations: 6 offers 6 and 3.
        {eKelvoController, 3, {9, 6, 3}, {}},
        {eKelvoController, 6, {6, 3}, {3}},
        {eKelvoController, 12, {}, {9, 6, 3}},
        // A stored larger Kelvo keeps its stations: nothing more is added, modules may go.
        {eKelvoController, 15, {}, {12, 9, 6, 3}},
        // A count off the grid counts its whole modules.
        {eVoskController, 10, {36, 32, 28, 24, 20, 16, 12, 8, 4}, {}},
        {eNoController, 0, {}, {}},
        {eOtherController, 8, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << " holding " << c.held);
        EXPECT_EQ(stationsToAdd(c.model, c.held), c.add);
        EXPECT_EQ(stationsToRemove(c.model, c.held), c.remove);
    }
}

// The production flag changes the limit for Vosk alone, 36000 against 100; the Kelvo rows give
// 14400 with either value. Clamping works at both ends, so -5 becomes 0, and a maximum of 0, as
// for Dax, turns a delay of 30 into 0.
TEST(ModelShape, valveDelayRange_byModelAndVoskProduction)
{
    const struct {
        int model;
        bool newVosk;
        qint32 delay, max, clamped;
    } cases[] = {
        {eVoskController, true, 40000, 36000, 36000},
        {eVoskController, true, 600, 36000, 600},
        {eVoskController, false, 600, 100, 100},
        {eVoskController, false, 45, 100, 45},
        {eKelvoController, false, 20000, 14400, 14400},
        {eKelvoController, true, -5, 14400, 0},
        {eDaxController, false, 30, 0, 0},
        {eNoController, false, 30, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << " " << c.newVosk << " " << c.delay);
        EXPECT_EQ(valveDelayMax(c.model, c.newVosk), c.max);
        EXPECT_EQ(clampedValveDelay(c.model, c.newVosk, c.delay), c.clamped);
    }
}
