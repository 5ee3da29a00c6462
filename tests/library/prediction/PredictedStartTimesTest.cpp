/*
 * Programs are stacked into a chain so that no two of the first three water at once, and these
 * tests check the starts that come out. A test builds programs through the fixture, runs
 * SetPredictedStartTimes over them, then reads the predicted start of each slot and, where a day
 * was given, the start of the events built for it. Applying the predicted starts to a program's
 * events is also tested by itself, since repeating it must leave them where they are. The clock
 * stands on a Monday, from which next water dates are counted when no day is given.
 */
#include "ModelInternals.h"
#include "ProgramFixture.h"

#include "PredictedStartTimes.h"

#include <gtest/gtest.h>

using namespace zam;
using fx::addRun;
using fx::addStart;
using fx::errorOf;
using fx::secondsOf;

namespace {
constexpr qint32 kVerifyDay = 0x86; // build the day's events, keep earlier days' events
const DateTime kMonday = DateTime::fromParts(2024, 6, 3, 9, 0);
// Midnight of the day, so that adding the seconds of a time of day gives the exact moment an event
// should start.
const DateTime kWednesday = DateTime::fromParts(2024, 6, 5);
const DateTime kThursday = DateTime::fromParts(2024, 6, 6);

// Hours are not wrapped at 24: hm(25, 30) is 91800, the seconds of 1:30 AM counted from the
// midnight before.
constexpr qint32 hm(int h, int m)
{
    return h * 3600 + m * 60;
}

// One controller: station 1 and the programs added by the tests, each watering station 1.
class Stacking : public ::testing::Test {
protected:
    // Slots are numbered from 1 in the order of the texts. The program waters every day until
    // onlyOn narrows it.
    std::shared_ptr<cProgram> program(qint32 programID, qint32 localID, std::initializer_list<const char*> starts,
                                      qint32 minutes)
    {
        auto p = programs->Add(programID, localID, 1, true, false, false, true, true, true, true, true, true, true,
                               false, false, 0, DateTime::zero(), false, std::make_shared<StartTimes>(),
                               std::make_shared<RunTimes>(), std::make_shared<Events>());
        qint32 slot = 1;
        for (const char* s : starts) addStart(*p, slot++, QString::fromUtf8(s));
        addRun(*p, 1, minutes);
        return p;
    }
    // All seven days are cleared first, so an empty list leaves a program with no water day and
    // therefore no next water date.
    static void onlyOn(cProgram& p, std::initializer_list<EnumDayNames> days)
    {
        for (int d = eSunday; d <= eSaturday; ++d) p.setWaterDay(static_cast<EnumDayNames>(d), false);
        for (auto d : days) p.setWaterDay(d, true);
    }
    // Read from the text, which holds a time of day only: a start pushed to 25:30 comes back as
    // 1:30. Where the day matters, use predictedStartSeconds or the events.
    static qint32 predicted(cProgram& p, qint32 slot = 1)
    {
        return secondsOf(p.StartTimes()->Item(slot)->PredictedStart());
    }
    // Start of every event of a start-time slot, in order.
    static std::vector<DateTime> eventStarts(const cProgram& p, qint32 slot)
    {
        std::vector<DateTime> v;
        // Start time IDs are the program's ID times 100 plus the slot, so slot 2 of program 11 is
        // 1102.
        for (const auto& e : fx::sortedEvents(*p.Events_prg()))
            if (e->StartTimeID() == p.ProgramID() * 100 + slot) v.push_back(e->StartTime());
        return v;
    }

    fx::Pinned pinned{kMonday};
    std::shared_ptr<Programs> programs = std::make_shared<Programs>();
    std::shared_ptr<Stations> stations = fx::makeStations({{1, 0, 0, 5.0f}});
};
} // namespace

// A runs from 6:00 to 7:00, so B's 6:30 waits until 7:00. B then ends at 7:30, before C's 8:00,
// and C keeps its own start.
TEST_F(Stacking, workedExample_delaysOnlyTheOverlappingProgram)
{
    auto a = program(11, 1, {"6:00 AM"}, 60);
    auto b = program(12, 2, {"6:30 AM"}, 30);
    auto c = program(13, 3, {"8:00 AM"}, 20);
    SetPredictedStartTimes(programs, stations);
    EXPECT_EQ(predicted(*a), hm(6, 0));
    EXPECT_EQ(predicted(*b), hm(7, 0));
    EXPECT_EQ(predicted(*c), hm(8, 0));
    EXPECT_EQ(b->StartTimes()->Item(1)->PredictedStart(), QStringLiteral("7:00:00 AM"));
}

// A start time given to the second keeps its seconds: the stacking starts it then, a program after
// it is pushed to the second its run ends, and the day's events start at it.
TEST_F(Stacking, startWithSeconds_isStackedAndWateredFromItsSecond)
{
    auto a = program(11, 1, {"6:30:15 PM"}, 60);
    auto b = program(12, 2, {"6:45 PM"}, 30);
    EXPECT_EQ(a->StartTimes()->Item(1)->StartTimeSAM(), hm(18, 30) + 15);
    SetPredictedStartTimes(programs, stations);
    EXPECT_EQ(predicted(*a), hm(18, 30) + 15);
    EXPECT_EQ(predicted(*b), hm(19, 30) + 15);
    EXPECT_EQ(a->StartTimes()->Item(1)->PredictedStart(), QStringLiteral("6:30:15 PM"));
    // The first call only predicted; giving a day and kVerifyDay also builds that day's events,
    // already moved to the predicted starts.
    SetPredictedStartTimes(programs, stations, kVerifyDay, kWednesday);
    ASSERT_EQ(eventStarts(*a, 1).size(), 1u);
    ASSERT_EQ(eventStarts(*b, 1).size(), 1u);
    EXPECT_EQ(eventStarts(*a, 1)[0], kWednesday.addSeconds(hm(18, 30) + 15));
    EXPECT_EQ(eventStarts(*b, 1)[0], kWednesday.addSeconds(hm(19, 30) + 15));
}

TEST_F(Stacking, equalStarts_goToTheLowerProgramIdFirst)
{
    // Added in reverse, so that the order of the collection cannot settle the tie in A's favour.
    auto b = program(12, 2, {"6:00 AM"}, 30);
    auto a = program(11, 1, {"6:00 AM"}, 30);
    SetPredictedStartTimes(programs, stations);
    EXPECT_EQ(predicted(*a), hm(6, 0));
    EXPECT_EQ(predicted(*b), hm(6, 30));
}

TEST_F(Stacking, fourthProgram_isNeverDelayedAndDelaysNobody)
{
    auto a = program(11, 1, {"6:00 AM"}, 60);
    // D would run from 6:15 to 7:45. In the chain it would have to wait for A until 7:00, and C's
    // 7:40, which lies inside D's run but after B's end at 7:30, would be pushed back. D is added
    // second, so its place in the collection is not what keeps it out.
    auto d = program(14, 4, {"6:15 AM"}, 90);
    auto b = program(12, 2, {"6:30 AM"}, 30);
    auto c = program(13, 3, {"7:40 AM"}, 10);
    SetPredictedStartTimes(programs, stations);
    EXPECT_EQ(predicted(*a), hm(6, 0));
    EXPECT_EQ(predicted(*d), hm(6, 15));
    EXPECT_EQ(predicted(*b), hm(7, 0));
    EXPECT_EQ(predicted(*c), hm(7, 40));
}

TEST_F(Stacking, twoStartsOfOneProgram_chainLikeTwoPrograms)
{
    // The first start runs until 7:00 and pushes the second from 6:30. "OFF" is no time of day: it
    // takes no part and its predicted text stays empty.
    auto a = program(11, 1, {"6:00 AM", "6:30 AM", "OFF"}, 60);
    SetPredictedStartTimes(programs, stations);
    EXPECT_EQ(predicted(*a, 1), hm(6, 0));
    EXPECT_EQ(predicted(*a, 2), hm(7, 0));
    EXPECT_TRUE(a->StartTimes()->Item(3)->PredictedStart().isEmpty());
}

TEST_F(Stacking, chainPastMidnight_givesTheTimeOnTheNextDay)
{
    auto a = program(11, 1, {"11:00 PM"}, 150);
    auto b = program(12, 2, {"11:30 PM"}, 10);
    SetPredictedStartTimes(programs, stations);
    // 11:00 PM plus 150 minutes is 25:30. The text wraps to 1:30 AM, while the seconds keep
    // counting from the first midnight and so still tell the day.
    EXPECT_EQ(predicted(*b), hm(1, 30));
    EXPECT_EQ(b->StartTimes()->Item(1)->predictedStartSeconds(), hm(25, 30));

    // Now A ends exactly at midnight, the edge where the text must turn to 12:00:00 AM. Stacking
    // again starts from B's own 11:30 PM, not from the 1:30 AM predicted before.
    a->RunTimes()->Item(1)->setRunTime(60);
    SetPredictedStartTimes(programs, stations);
    EXPECT_EQ(predicted(*b), 0);
    EXPECT_EQ(b->StartTimes()->Item(1)->PredictedStart(), QStringLiteral("12:00:00 AM"));
}

TEST_F(Stacking, programWithoutNextWaterDate_keepsItsOwnStart)
{
    auto a = program(11, 1, {"6:00 AM"}, 60);
    auto b = program(12, 2, {"6:30 AM"}, 30);
    // B's 6:30 falls inside A's run, but without a water date it shares no day with A. Its own
    // start is still written as the predicted one.
    onlyOn(*b, {});
    SetPredictedStartTimes(programs, stations);
    EXPECT_EQ(predicted(*a), hm(6, 0));
    EXPECT_EQ(predicted(*b), hm(6, 30));
}

TEST_F(Stacking, programsOfDifferentNextWaterDates_areNotChained)
{
    auto a = program(11, 1, {"6:00 AM"}, 60);
    auto b = program(12, 2, {"6:30 AM"}, 30);
    // The times of day overlap, but the runs fall on different dates, so B has nothing to wait
    // for.
    onlyOn(*a, {eMonday});
    onlyOn(*b, {eTuesday});
    SetPredictedStartTimes(programs, stations);
    EXPECT_EQ(predicted(*b), hm(6, 30));
}

TEST_F(Stacking, nothingRunsLongEnough_writesNoPredictedStart)
{
    auto a = program(11, 1, {"6:00 AM"}, 1);
    // A marker text: if it is still there after the call, nothing was written and nothing was
    // cleared.
    ModelInternals::setPredictedStart(*a->StartTimes()->Item(1), QStringLiteral("earlier"));
    SetPredictedStartTimes(programs, stations, 2, DateTime::noDate(), 50); // 30 seconds: 0 minutes
    EXPECT_EQ(a->StartTimes()->Item(1)->PredictedStart(), QStringLiteral("earlier"));
    // At 50 percent B would run 30 minutes but has no start, and A has a start but runs 0 minutes,
    // so there is still nothing to stack.
    auto b = program(12, 2, {"OFF"}, 60);
    SetPredictedStartTimes(programs, stations, 2, DateTime::noDate(), 50);
    EXPECT_TRUE(b->StartTimes()->Item(1)->PredictedStart().isEmpty());
    SetPredictedStartTimes(programs, stations, 2, DateTime::noDate(), 150); // 90 seconds: 2 minutes
    EXPECT_EQ(predicted(*a), hm(6, 0));
}

TEST_F(Stacking, givenDay_stacksTheProgramsThatWaterOnThatDay)
{
    // Today is Monday: counted from today A's next water date is Monday and B's Wednesday, yet on
    // Wednesday both water and B waits for A.
    auto a = program(11, 1, {"6:00 AM"}, 60);
    auto b = program(12, 2, {"6:30 AM"}, 30);
    onlyOn(*a, {eMonday, eWednesday});
    onlyOn(*b, {eWednesday});
    SetPredictedStartTimes(programs, stations, kVerifyDay, kWednesday);
    EXPECT_EQ(predicted(*b), hm(7, 0));
    ASSERT_EQ(eventStarts(*b, 1).size(), 1u);
    EXPECT_EQ(eventStarts(*b, 1)[0], kWednesday.addSeconds(hm(7, 0)));
    EXPECT_EQ(eventStarts(*a, 1)[0], kWednesday.addSeconds(hm(6, 0)));
    for (const auto& p : *programs)
        for (const auto& e : *p->Events_prg()) EXPECT_EQ(e->EventDate(), kWednesday);

    // Without a day the stacking stays on the next water dates counted from today.
    SetPredictedStartTimes(programs, stations);
    EXPECT_EQ(predicted(*b), hm(6, 30));
}

TEST_F(Stacking, applyingPredictedStartsAgain_changesNothing)
{
    auto a = program(11, 1, {"6:00 AM", "6:30 AM"}, 60);
    auto b = program(12, 2, {"6:30 AM"}, 30);
    a->RunTimes()->Add(1102, 2, 11, 20, -1);
    stations->Add(102, 2, 1, QStringLiteral("Station"), 5.0f, 0, false, 0, 0, true, false);
    SetPredictedStartTimes(programs, stations, kVerifyDay, kWednesday);
    auto snapshot = [&] {
        std::vector<double> v;
        for (const auto& p : *programs)
            for (const auto& e : *p->Events_prg()) v.push_back(e->StartTime().value());
        return v;
    };
    const auto first = snapshot();
    // Two starts of A on two stations give four events, and B gives one.
    ASSERT_EQ(first.size(), 5u);
    // Slot 2 of A waits for slot 1 (80 minutes) and is moved once, not once per entry of A.
    EXPECT_EQ(eventStarts(*a, 2)[0], kWednesday.addSeconds(hm(7, 20)));
    // A's second start runs 80 minutes from 7:20, so B moves from 6:30 to 8:40.
    EXPECT_EQ(eventStarts(*b, 1)[0], kWednesday.addSeconds(hm(8, 40)));

    // A move added to where an event already stands would push it further each round: slot 2 of A
    // by another 50 minutes, B by another 130.
    for (int round = 0; round < 3; ++round)
        for (const auto& p : *programs) ModelInternals::applyPredictedStartTimes(*p);
    EXPECT_EQ(snapshot(), first);
    // Without the flag to build events, stacking the same day again must also leave the existing
    // ones in place.
    SetPredictedStartTimes(programs, stations, 2, kWednesday);
    EXPECT_EQ(snapshot(), first);
}

TEST_F(Stacking, startPushedPastMidnight_movesItsEventsLaterOnTheNextDay)
{
    auto a = program(11, 1, {"11:00 PM"}, 120);
    auto b = program(12, 2, {"11:30 PM"}, 30);
    SetPredictedStartTimes(programs, stations, kVerifyDay, kWednesday);
    EXPECT_EQ(predicted(*b), hm(1, 0));
    ASSERT_EQ(eventStarts(*b, 1).size(), 1u);
    EXPECT_EQ(eventStarts(*b, 1)[0], kThursday.addSeconds(hm(1, 0)));
    ModelInternals::applyPredictedStartTimes(*b);
    EXPECT_EQ(eventStarts(*b, 1)[0], kThursday.addSeconds(hm(1, 0)));
    // The event date remains the water day the run belongs to, even though the run itself starts
    // on Thursday.
    EXPECT_EQ(b->Events_prg()->Item(1)->EventDate(), kWednesday);
}

TEST_F(Stacking, textOnlyPredictionEarlierThanTheStart_isReadAsTheNextDay)
{
    auto b = program(12, 2, {"11:30 PM"}, 30);
    SetPredictedStartTimes(programs, stations, kVerifyDay, kWednesday);
    // An event a caller already holds is the one that moves.
    const auto held = b->Events_prg()->Item(1);
    // 1:00 AM is earlier than the program's own 11:30 PM, so the events move 90 minutes later, not
    // 22 and a half hours back. The second application must not add another day.
    ModelInternals::setPredictedStart(*b->StartTimes()->Item(1), QStringLiteral("1:00 AM"));
    ModelInternals::applyPredictedStartTimes(*b);
    ModelInternals::applyPredictedStartTimes(*b);
    EXPECT_EQ(eventStarts(*b, 1)[0], kThursday.addSeconds(hm(1, 0)));
    EXPECT_EQ(held->StartTime(), kThursday.addSeconds(hm(1, 0)));
    EXPECT_EQ(held, b->Events_prg()->Item(1));
}

TEST_F(Stacking, daysVerifiedOneAfterAnother_keepEachDaysStarts)
{
    auto a = program(11, 1, {"6:00 AM"}, 60);
    auto b = program(12, 2, {"6:30 AM"}, 30);
    onlyOn(*a, {eWednesday});
    onlyOn(*b, {eWednesday, eThursday});
    SetPredictedStartTimes(programs, stations, kVerifyDay, kWednesday);
    // Thursday's stacking gives B a predicted start of 6:30 again, yet its Wednesday event must
    // keep the 7:00 it was given when A ran before it.
    SetPredictedStartTimes(programs, stations, kVerifyDay, kThursday);
    const auto starts = eventStarts(*b, 1);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0], kWednesday.addSeconds(hm(7, 0)));
    EXPECT_EQ(starts[1], kThursday.addSeconds(hm(6, 30)));
    EXPECT_EQ(eventStarts(*a, 1).size(), 1u);
    // A takes part in no stacking on Thursday: its start shows its own time, its Wednesday events stay.
    EXPECT_EQ(predicted(*a), hm(6, 0));
    ModelInternals::applyPredictedStartTimes(*a);
    EXPECT_EQ(eventStarts(*a, 1)[0], kWednesday.addSeconds(hm(6, 0)));
}

TEST_F(Stacking, failures_reachTheCaller)
{
    EXPECT_EQ(errorOf([&] { SetPredictedStartTimes(nullptr, stations); }), errObjectNotSet);
    auto a = program(11, 1, {"6:00 AM"}, 60);
    // A predicted start that differs from the program's own 6:00 gives the application something
    // to move; an event still at 6:00 afterwards was really passed over.
    ModelInternals::setPredictedStart(*a->StartTimes()->Item(1), QStringLiteral("7:00 AM"));
    // Start time 999 belongs to no slot of the program, whose only one is 1101, so the application
    // fails instead of skipping the event.
    a->Events_prg()->Add(5, 1, 999, 101, 1, kWednesday, kWednesday.addSeconds(hm(6, 0)), 60, 5);
    EXPECT_NE(errorOf([&] { ModelInternals::applyPredictedStartTimes(*a); }), 0);
    // An event of no start time is passed over.
    a->Events_prg()->RemoveAll();
    a->Events_prg()->Add(5, 1, 0, 101, 1, kWednesday, kWednesday.addSeconds(hm(6, 0)), 60, 5);
    EXPECT_NO_THROW(ModelInternals::applyPredictedStartTimes(*a));
    EXPECT_EQ(a->Events_prg()->Item(1)->StartTime(), kWednesday.addSeconds(hm(6, 0)));
    // A loaded event whose start lies beyond any calendar cannot be placed, and stays where it was.
    a->Events_prg()->RemoveAll();
    ModelInternals::EventRecord far;
    far.eventID = 6;
    far.startTimeID = a->StartTimes()->Item(1)->StartTimeID();
    far.eventDate = DateTime(4.0e9);
    far.startTime = DateTime(4.0e9);
    ModelInternals::fileEvent(*a->Events_prg(), far);
    QString source;
    EXPECT_EQ(errorOf([&] { ModelInternals::applyPredictedStartTimes(*a); }, &source), errOverflow);
    EXPECT_EQ(source, QStringLiteral("cProgram.ApplyPredictedStartTimes"));
    EXPECT_EQ(a->Events_prg()->Item(1)->StartTime(), DateTime(4.0e9));
    EXPECT_FALSE(a->Events_prg()->Item(1)->hasRunPlacement());
}

TEST_F(Stacking, chainBeyondThirtyTwoBitsOfSeconds_raisesOverflow)
{
    // A runs 35791394 minutes (7 seconds below the 32-bit limit of seconds), so B would start
    // beyond it: the stacking fails instead of writing a start wrapped round to a negative one.
    auto a = program(11, 1, {"6:00 AM"}, 35791394);
    auto b = program(12, 2, {"6:30 AM"}, 30);
    // A's end would be 21600 + 2147483640 = 2147505240 seconds, above the limit of 2147483647.
    EXPECT_EQ(errorOf([&] { SetPredictedStartTimes(programs, stations, kVerifyDay, kWednesday); }), errOverflow);
    // What was written before the failure stays written.
    EXPECT_EQ(predicted(*a), hm(6, 0));
    EXPECT_TRUE(b->StartTimes()->Item(1)->PredictedStart().isEmpty());
}
