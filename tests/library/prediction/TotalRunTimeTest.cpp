/*
 * Checks ReturnTotalRunTime, which answers how many seconds a program takes and, given the build
 * bit and a date, fills the program's event collection. The tests pass stations, option bits, a
 * valve delay in seconds, a day and a season percentage, then compare the answer and the events
 * left behind. The fixture holds a three-station program whose schedule is worked out by hand,
 * while the plain tests build small programs for one rule apiece. Events stay on the program
 * between calls, so the order of calls within a test matters.
 */
#include "ModelInternals.h"
#include "PredictedStartTimes.h"
#include "ProgramFixture.h"

#include <gtest/gtest.h>

using namespace zam;
using fx::addRun;
using fx::addStart;
using fx::makeProgram;
using fx::makeStations;

namespace {
constexpr qint32 kBuild = rtBuildEvents;                           // 0x04
constexpr qint32 kBuildKeep = rtBuildEvents | rtKeepEvents | 0x02; // 0x86, as the verification run asks
// Two days before kDay, so an event dated from today can be told from one dated by the day asked
// for.
const DateTime kToday = DateTime::fromParts(2024, 6, 3, 9, 0);     // a Monday
const DateTime kDay = DateTime::fromParts(2024, 6, 5);             // a Wednesday

// The event fields that the schedule decides, copied out so that tests can compare them by
// position.
struct Seen {
    qint32 stationLocalID;
    DateTime start;
    qint32 duration;
};

// Goes through the fixture's sorted view, so expected lists do not depend on the order in which
// the collection was filled.
std::vector<Seen> seen(const cProgram& p)
{
    std::vector<Seen> v;
    for (const auto& e : fx::sortedEvents(*p.Events_prg())) v.push_back({e->LocalID(), e->StartTime(), e->Duration()});
    return v;
}

// Counts from the midnight passed in: 6, 18, 20 is 22700 seconds into that day.
DateTime at(DateTime day, int h, int m, int s = 0)
{
    return day.addSeconds(h * 3600 + m * 60 + s);
}

// The worked example: station 1 for 10 minutes (cycle 4, soak 5), station 2 for 6 (no cycling,
// soak 2), station 3 for 3 (cycle 4, soak 5).
class WorkedExample : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The columns are local number, cycle minutes, soak minutes and flow. Two flows are exact
        // halves so that the rounding rule shows in the events.
        stations = makeStations({{1, 4, 5, 2.5f}, {2, 0, 2, 3.5f}, {3, 4, 5, 7.4f}});
        program = makeProgram(7, 2);
        addRun(*program, 1, 10);
        addRun(*program, 2, 6);
        addRun(*program, 3, 3);
        addStart(*program, 1, QStringLiteral("6:00 AM"));
        // An OFF slot yields no events, so the five cycles give 5 events and not 10. Some tests
        // give this slot a time to get a second start.
        addStart(*program, 2, QStringLiteral("OFF"));
    }
    // A member and not a local of SetUp, so that it is in place before the program is made and
    // lasts through the test body.
    fx::Pinned pinned{kToday};
    std::shared_ptr<Stations> stations;
    std::shared_ptr<cProgram> program;
};
} // namespace

TEST_F(WorkedExample, sequencedTotalIsSeventeenHundredTwentySeconds)
{
    // With 10 seconds of delay per cycle: 1a 0-250, 3 250-440, 1b 550-800, 1c 1100-1230, 2
    // 1230-1600, then station 2's soak of 120 gives 1720. Station 1's last soak ends earlier, at
    // 1530.
    EXPECT_EQ(program->ReturnTotalRunTime(stations, 2, 10), 1720);
    // Without the valve delay: 1a 0-240, 3 240-420, 1b 540-780, 1c 1080-1200, 2 1200-1560, soak 120.
    EXPECT_EQ(program->ReturnTotalRunTime(stations), 1680);
    // Neither call carried the build bit, so a total can be asked for without creating events.
    EXPECT_EQ(program->Events_prg()->count(), 0);
}

TEST_F(WorkedExample, plainSumIgnoresCyclesSoaksAndDelays)
{
    // 600 + 360 + 180 seconds; the delay of 10 passed here must not show.
    EXPECT_EQ(program->ReturnTotalRunTime(stations, 1, 10), 1140);
}

TEST_F(WorkedExample, eventsOfAWaterDayStartAtTheSequencedOffsets)
{
    // A duration includes the valve delay, so a 240 second cycle lasts 250. Station 1's second
    // cycle starts at 250 + 300 of soak = 550, which is 6:09:10. The final soak counts in the
    // total but makes no event of its own.
    EXPECT_EQ(program->ReturnTotalRunTime(stations, kBuild, 10, kDay), 1720);
    const auto events = seen(*program);
    ASSERT_EQ(events.size(), 5u);
    const Seen expected[] = {
        {1, at(kDay, 6, 0, 0), 250},   {3, at(kDay, 6, 4, 10), 190},  {1, at(kDay, 6, 9, 10), 250},
        {1, at(kDay, 6, 18, 20), 130}, {2, at(kDay, 6, 20, 30), 370},
    };
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(events[i].stationLocalID, expected[i].stationLocalID) << i;
        EXPECT_EQ(events[i].start, expected[i].start) << i;
        EXPECT_EQ(events[i].duration, expected[i].duration) << i;
    }
}

TEST_F(WorkedExample, eventFieldsComeFromStationStartTimeAndProgram)
{
    program->ReturnTotalRunTime(stations, kBuild, 10, kDay);
    for (const auto& e : *program->Events_prg()) {
        // Station IDs differ from local numbers by 100 in this fixture, so storing one in place of
        // the other would fail here.
        EXPECT_EQ(e->StationID(), 100 + e->LocalID());
        EXPECT_EQ(e->ProgramLocalID(), 2);
        // 701 is slot 1 of program 7; slot 2 is OFF and contributes nothing.
        EXPECT_EQ(e->StartTimeID(), 701);
        EXPECT_EQ(e->EventDate(), kDay); // the day built, not the next water date from today
        EXPECT_GE(e->EventID(), 1);
        EXPECT_LE(e->EventID(), 500001);
        // Flows rounded half to even: 2.5 -> 2, 3.5 -> 4, 7.4 -> 7.
        const qint32 flows[] = {0, 2, 4, 7};
        // Local numbers start at 1, so entry 0 is a filler.
        EXPECT_EQ(e->WaterFlowFactor(), flows[e->LocalID()]);
    }
}

TEST_F(WorkedExample, twoStartTimesGiveTwoEventsPerCycleAtTheSameOffsets)
{
    program->StartTimes()->Item(2)->setStartTime(QStringLiteral("8:00 PM"));
    program->ReturnTotalRunTime(stations, kBuild, 10, kDay);
    ASSERT_EQ(program->Events_prg()->count(), 10);
    for (const auto& e : *program->Events_prg()) {
        const DateTime base = at(kDay, e->StartTimeID() == 701 ? 6 : 20, 0);
        const qint64 offset = DateTime::secondDiff(base, e->StartTime());
        // These are the starts of the five cycles counted from either start time; the second start
        // repeats the schedule and does not continue it.
        EXPECT_TRUE(offset == 0 || offset == 250 || offset == 550 || offset == 1100 || offset == 1230) << offset;
    }
}

// The start times are walked in slot order for each cycle, and the walk stops at a text that is no
// time. Slot 3 is valid but lies behind the bad slot 2, so only the 6:00 AM events exist. The
// total does not depend on start times.
TEST_F(WorkedExample, startTextThatIsNoTime_endsTheEventsOfEachCycleThere)
{
    program->StartTimes()->Item(2)->setStartTime(QStringLiteral("garbage"));
    addStart(*program, 3, QStringLiteral("8:00 PM"));
    EXPECT_EQ(program->ReturnTotalRunTime(stations, kBuild, 10, kDay), 1720);
    EXPECT_EQ(program->Events_prg()->count(), 5);
}

// The events follow the slot's time as it was read when set, never its text read again: a slot
// filed with a minute and a text that says something else (as no opening makes one) starts at
// the minute; an "OFF" slot filed as a minute waters too.
TEST_F(WorkedExample, events_followTheSlotsTime_notItsText)
{
    const auto filed = {std::pair{1, QStringLiteral("garbage")}, std::pair{2, QStringLiteral("OFF")}};
    // Files slot 1 at minute 480 (8:00) and slot 2 at minute 960 (16:00), each beside a text that
    // contradicts it.
    for (const auto& [slot, text] : filed)
        ModelInternals::shareStartTime(*program->StartTimes()->Item(slot),
                                       SlotTime::at(*MinuteOfDay::of(8 * 60 * slot)), SharedText(text));
    EXPECT_EQ(program->ReturnTotalRunTime(stations, kBuild, 10, kDay), 1720);
    ASSERT_EQ(program->Events_prg()->count(), 10);
    EXPECT_EQ(fx::sortedEvents(*program->Events_prg()).front()->StartTime(), at(kDay, 8, 0));
    // The last cycle starts 1230 seconds into the run, and 16:00 plus 20:30 is 16:20:30.
    EXPECT_EQ(fx::sortedEvents(*program->Events_prg()).back()->StartTime(), at(kDay, 16, 20, 30));
    // The separate count has to agree with the events built, so it too must go by the filed time
    // and not the text.
    EXPECT_EQ(DayEventCount(*program, stations.get(), kDay, 100), 10);
}

TEST_F(WorkedExample, bitFourAloneRemovesOldEventsAndWithEightyKeepsThem)
{
    program->ReturnTotalRunTime(stations, kBuild, 10, kDay);
    // The keep bit adds the 5 events of the next day to the 5 already there.
    program->ReturnTotalRunTime(stations, kBuildKeep, 10, kDay.addDays(1));
    EXPECT_EQ(program->Events_prg()->count(), 10);
    // Without the keep bit the whole collection is emptied first, the next day's events included,
    // before 5 new ones are added.
    program->ReturnTotalRunTime(stations, kBuild, 10, kDay);
    EXPECT_EQ(program->Events_prg()->count(), 5);
}

TEST_F(WorkedExample, plainSumWithBitFour_removesEventsAndBuildsNone)
{
    program->ReturnTotalRunTime(stations, kBuild, 10, kDay);
    // 5 is the plain sum bit with the build bit. The old events go, but a plain sum has no cycle
    // order from which to make new ones.
    EXPECT_EQ(program->ReturnTotalRunTime(stations, 5, 10, kDay), 1140);
    EXPECT_EQ(program->Events_prg()->count(), 0);
}

// The water day check governs only the adding of events. Removal still follows the keep bit, and
// the total is answered either way.
TEST_F(WorkedExample, notAWaterDay_removesEventsAddsNoneAndStillAnswers)
{
    program->ReturnTotalRunTime(stations, kBuild, 10, kDay);
    program->setScheduleType(Weekday_st);
    program->setWednesday(false);
    EXPECT_EQ(program->ReturnTotalRunTime(stations, kBuildKeep, 10, kDay), 1720);
    EXPECT_EQ(program->Events_prg()->count(), 5);
    EXPECT_EQ(program->ReturnTotalRunTime(stations, kBuild, 10, kDay), 1720);
    EXPECT_EQ(program->Events_prg()->count(), 0);
}

TEST_F(WorkedExample, noDateGiven_buildsNoEvents)
{
    // The build bit alone is not enough: without a date there is no day to place the events on,
    // yet the total is still worked out.
    EXPECT_EQ(program->ReturnTotalRunTime(stations, kBuild, 10, DateTime::noDate()), 1720);
    EXPECT_EQ(program->Events_prg()->count(), 0);
}

// One run time without its station fails the whole call; the other three stations are not summed
// up as a partial answer. The plain sum fails in the same way.
TEST_F(WorkedExample, runTimeOfAMissingStation_answersZeroWithNoEvents)
{
    addRun(*program, 9, 5);
    EXPECT_EQ(program->ReturnTotalRunTime(stations, kBuild, 10, kDay), 0);
    EXPECT_EQ(program->ReturnTotalRunTime(stations, 1, 10, kDay), 0);
    EXPECT_EQ(program->Events_prg()->count(), 0);
    EXPECT_EQ(program->ReturnTotalRunTime(nullptr, 2, 10), 0);
}

TEST_F(WorkedExample, twoRunTimesOnOneStation_answerZero)
{
    // Station 1 already has its 10 minute run time from SetUp, so this makes a duplicate, which
    // fails the call and is not merged.
    program->RunTimes()->Add(9999, 1, 7, 5, -1);
    EXPECT_EQ(program->ReturnTotalRunTime(stations, kBuild, 10, kDay), 0);
    EXPECT_EQ(program->Events_prg()->count(), 0);
}

TEST(TotalRunTime, nothingToRun_answersZero)
{
    auto stations = makeStations({{1, 0, 0, 0.0f}, {2, 0, 0, 0.0f}});
    cProgram bare;
    EXPECT_EQ(bare.ReturnTotalRunTime(stations), 0);
    EXPECT_FALSE(bare.hasRunTimes()); // asking does not create the collection

    auto p = makeProgram(1, 1);
    EXPECT_EQ(p->ReturnTotalRunTime(stations), 0);
    addRun(*p, 1, 0);
    addRun(*p, 2, 0);
    EXPECT_EQ(p->ReturnTotalRunTime(stations), 0);
    EXPECT_EQ(p->ReturnTotalRunTime(stations, 1), 0);
    // With 10 minutes on station 1, the zeros that follow come from the season percentage of 0 and
    // no longer from empty run times.
    p->RunTimes()->Item(1)->setRunTime(10);
    EXPECT_EQ(p->ReturnTotalRunTime(stations, 2, 0, DateTime::noDate(), 0), 0);
    EXPECT_EQ(p->ReturnTotalRunTime(stations, 1, 0, DateTime::noDate(), 0), 0);
}

struct SeasonCase {
    qint32 minutes;
    qint16 seasonAdjust;
    qint32 seconds;
};

TEST(TotalRunTime, seasonAdjustScalesTheRunToWholeSeconds)
{
    // The result is rounded, not cut off: 1 minute at 101% is 60.6 seconds and gives 61, and 3
    // minutes at 1% is 1.8 and gives 2.
    const SeasonCase cases[] = {{1, 150, 90}, {1, 101, 61}, {10, 100, 600}, {10, 55, 330}, {3, 1, 2}, {7, 250, 1050}};
    for (const auto& c : cases) {
        auto stations = makeStations({{1, 0, 0, 0.0f}});
        auto p = makeProgram(1, 1);
        addRun(*p, 1, c.minutes);
        EXPECT_EQ(p->ReturnTotalRunTime(stations, 2, 0, DateTime::noDate(), c.seasonAdjust), c.seconds)
            << c.minutes << " min at " << c.seasonAdjust << "%";
        EXPECT_EQ(p->ReturnTotalRunTime(stations, 1, 0, DateTime::noDate(), c.seasonAdjust), c.seconds);
    }
}

struct CycleCase {
    qint32 minutes;
    qint16 cycle;
    std::vector<qint32> durations;
};

// The last cycle takes what is left: 10 minutes in cycles of 4 give 240, 240 and 120 seconds. An
// exact multiple leaves no empty cycle behind, and a cycle time of 0 means one unbroken run.
TEST(TotalRunTime, runIsSplitIntoCyclesOfTheCycleTime)
{
    fx::Pinned pinned(kToday);
    const CycleCase cases[] = {
        {8, 4, {240, 240}}, {10, 4, {240, 240, 120}}, {3, 4, {180}}, {4, 4, {240}}, {5, 0, {300}}};
    for (const auto& c : cases) {
        auto stations = makeStations({{1, c.cycle, 0, 0.0f}});
        auto p = makeProgram(1, 1);
        addRun(*p, 1, c.minutes);
        addStart(*p, 1, QStringLiteral("6:00 AM"));
        p->ReturnTotalRunTime(stations, kBuild, 0, kDay);
        std::vector<qint32> durations;
        for (const auto& e : seen(*p)) durations.push_back(e.duration);
        EXPECT_EQ(durations, c.durations) << c.minutes << " min, cycle " << c.cycle;
    }
}

TEST(TotalRunTime, oneStationSoaksBetweenItsCycles)
{
    fx::Pinned pinned(kToday);
    auto stations = makeStations({{1, 4, 5, 0.0f}});
    auto p = makeProgram(1, 1);
    addRun(*p, 1, 12);
    addStart(*p, 1, QStringLiteral("6:00 AM"));
    // Three cycles of 240 seconds and three soaks of 300, the one after the last cycle included,
    // make 1620. With no other station to fill the soaks, they are spent waiting.
    EXPECT_EQ(p->ReturnTotalRunTime(stations, kBuild, 0, kDay), 1620);
    const auto events = seen(*p);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].start, at(kDay, 6, 0));
    EXPECT_EQ(events[1].start, at(kDay, 6, 9));
    EXPECT_EQ(events[2].start, at(kDay, 6, 18));
    // A valve delay of 10 seconds counts once per cycle; the plain sum ignores it.
    EXPECT_EQ(p->ReturnTotalRunTime(stations, 2, 10), 1650);
    EXPECT_EQ(p->ReturnTotalRunTime(stations, 1, 10), 720);
}

// Soaks run alongside the other station's watering. Added end to end, the four cycles and four
// soaks would come to 1200 seconds instead of 1020.
TEST(TotalRunTime, soakThatEndsWhileOthersWater_costsNothing)
{
    auto stations = makeStations({{1, 4, 1, 0.0f}, {2, 4, 1, 0.0f}});
    auto p = makeProgram(1, 1);
    addRun(*p, 1, 8);
    addRun(*p, 2, 8);
    // 1a 0-240, 2a 240-480, 1b 480-720 (rested at 300), 2b 720-960, then the last soak of 60.
    EXPECT_EQ(p->ReturnTotalRunTime(stations), 1020);
}

TEST(TotalRunTime, soakOfAStationWithoutCyclingCountsWhenItEndsTheRun)
{
    auto stations = makeStations({{1, 0, 2, 0.0f}});
    auto p = makeProgram(1, 1);
    addRun(*p, 1, 5);
    // 300 seconds of watering plus 120 of soak.
    EXPECT_EQ(p->ReturnTotalRunTime(stations), 420);
}

// The total and the plain sum differ here. The cycled total leaves station 1 out, giving 0 and
// then 120, while the plain sum still counts its 300 seconds: 300 + 120 = 420.
TEST(TotalRunTime, negativeCycleTime_givesThatStationNoCycles)
{
    auto stations = makeStations({{1, -1, 0, 0.0f}, {2, 0, 0, 0.0f}});
    auto p = makeProgram(1, 1);
    addRun(*p, 1, 5);
    EXPECT_EQ(p->ReturnTotalRunTime(stations), 0);
    addRun(*p, 2, 2);
    EXPECT_EQ(p->ReturnTotalRunTime(stations), 120);
    EXPECT_EQ(p->ReturnTotalRunTime(stations, 1), 420);
}

// 547 minutes are 32820 seconds, more than 16 bits can hold, so the 600 minutes used here would
// come out wrong if the seconds were kept in a qint16.
TEST(TotalRunTime, cycleAndSoakAboveFiveHundredFortySixMinutes_countInThirtyTwoBits)
{
    fx::Pinned pinned(kToday);
    auto stations = makeStations({{1, 600, 600, 0.0f}});
    auto p = makeProgram(1, 1);
    addRun(*p, 1, 1200);
    addStart(*p, 1, QStringLiteral("12:00 AM"));
    // Two cycles of 36000 s with 36000 s of soak between them and after the last.
    EXPECT_EQ(p->ReturnTotalRunTime(stations, kBuild, 0, kDay), 144000);
    const auto events = seen(*p);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].start, kDay);
    EXPECT_EQ(events[0].duration, 36000);
    EXPECT_EQ(events[1].start, kDay.addSeconds(72000));
    EXPECT_EQ(events[1].duration, 36000);
}

TEST(TotalRunTime, runPassingMidnight_continuesOnTheNextDay)
{
    fx::Pinned pinned(kToday);
    auto stations = makeStations({{1, 0, 0, 0.0f}, {2, 0, 0, 0.0f}});
    auto p = makeProgram(1, 1);
    addRun(*p, 1, 15);
    addRun(*p, 2, 15);
    addStart(*p, 1, QStringLiteral("11:50 PM"));
    p->ReturnTotalRunTime(stations, kBuild, 0, kDay);
    const auto events = seen(*p);
    ASSERT_EQ(events.size(), 2u);
    // 23:50 plus the first station's 15 minutes is 00:05 the next day. The event date stays the
    // day the run began, so it can differ from the date of the start time.
    EXPECT_EQ(events[1].start, at(kDay.addDays(1), 0, 5));
    for (const auto& e : *p->Events_prg()) EXPECT_EQ(e->EventDate(), kDay);
}

TEST(TotalRunTime, eventsOfAGivenDayCarryThatDayNotTheNextWaterDateFromToday)
{
    fx::Pinned pinned(kToday); // Monday
    auto stations = makeStations({{1, 0, 0, 0.0f}});
    auto p = makeProgram(1, 1);
    for (int day = eSunday; day <= eSaturday; ++day) p->setWaterDay(static_cast<EnumDayNames>(day), false);
    // Monday is today and a water day too, so looking up the next water date from today would give
    // Monday. Only the day passed in leads to Wednesday.
    p->setMonday(true);
    p->setWednesday(true);
    addRun(*p, 1, 5);
    addStart(*p, 1, QStringLiteral("6:00 AM"));
    p->ReturnTotalRunTime(stations, kBuild, 0, kDay);
    ASSERT_EQ(p->Events_prg()->count(), 1);
    EXPECT_EQ(p->Events_prg()->Item(1)->EventDate(), kDay);
    EXPECT_EQ(p->Events_prg()->Item(1)->StartTime(), at(kDay, 6, 0));
}

// Whether the given day is a water day is decided for that day itself, so the result does not
// depend on the limited search ahead from today.
TEST(TotalRunTime, intervalLongerThanTheSearch_stillBuildsEventsOnItsWaterDay)
{
    fx::Pinned pinned(kToday);
    auto stations = makeStations({{1, 0, 0, 0.0f}});
    auto p = makeProgram(1, 1);
    p->setScheduleType(interval_st);
    p->setIntervalDays(40);
    const DateTime waterDay = kToday.datePart().addDays(35);
    p->setFirstDate(waterDay);
    addRun(*p, 1, 5);
    addStart(*p, 1, QStringLiteral("6:00 AM"));
    EXPECT_EQ(p->NextWaterDate(), QStringLiteral("NONE")); // 35 days ahead: beyond the 32 searched
    EXPECT_EQ(p->ReturnTotalRunTime(stations, kBuild, 0, waterDay), 300);
    ASSERT_EQ(p->Events_prg()->count(), 1);
    EXPECT_EQ(p->Events_prg()->Item(1)->EventDate(), waterDay);
}

TEST(TotalRunTime, runOrValveDelayNearTheThirtyTwoBitLimit_neverWrapsAround)
{
    // 35791394 minutes are 2147483640 seconds, 7 below the 32-bit limit.
    const struct Case {
        qint16 cycleMinutes;
        // Added once per cycle. With no cycling, 2147483640 + 100 is 93 past the 32-bit limit, and
        // the call answers 0 instead of a negative number.
        qint32 stationDelay;
        qint32 total;
    } cases[] = {
        {32767, 0, 2147483640}, // 1093 cycles of 1966020 s (the last 589800 s), no soak
        {0, 100, 0},            // the run plus its valve delay leaves 32 bits: the call fails
        {0, 2147483647, 0},
        {32767, 2147483647, 0},
    };
    for (const auto& c : cases) {
        auto stations = makeStations({{1, c.cycleMinutes, 0, 0.0f}});
        auto p = makeProgram(1, 1);
        addRun(*p, 1, 35791394);
        EXPECT_EQ(p->ReturnTotalRunTime(stations, 2, c.stationDelay), c.total)
            << "cycle " << c.cycleMinutes << ", delay " << c.stationDelay;
    }
}

// The plain sum is answered only for a run that could also be cycled: two run times on one station
// fail the run, and the plain sum answers 0 like the total.
TEST_F(WorkedExample, plainSumOfARunThatCannotBeCycled_isZero)
{
    EXPECT_EQ(program->ReturnTotalRunTime(stations, rtPlainSum), 1140);
    addRun(*program, 4, 2);
    program->RunTimes()->Item(4)->setLocalID(1); // a second run time on station 1
    EXPECT_EQ(program->ReturnTotalRunTime(stations, rtPlainSum), 0);
    EXPECT_EQ(program->ReturnTotalRunTime(stations), 0);
}
