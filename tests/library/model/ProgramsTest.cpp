/*
 * Builds programs and water windows in memory, calls them through their public methods and reads
 * the results back. Calls that should fail go through errorOf, whose result is compared with an
 * error number. addProgram files a program with empty collections of its own; the
 * ProgramsByLocalID fixture then adds start times and run times to it, so that a lookup by number
 * shows as a change of the nested collection's current key.
 */
#include "ProgramFixture.h"

#include "zamcore/cProgram.h"
#include "zamcore/cWaterWindow.h"
#include "zamplatform/Numeric.h"

#include <gtest/gtest.h>

using namespace zam;
using fx::errorOf;

namespace {
// Files a program of controller 3 with newly made collections, so that two programs never share
// start times, run times or events. The ids used within one Programs must differ, or Add raises
// the duplicate key error.
Programs::Ptr addProgram(Programs& programs, qint32 id, qint32 localID, QString* key = nullptr)
{
    return programs.Add(id, localID, 3, true, false, false, true, false, true, false, true, false, false, false, false,
                        0, DateTime::zero(), true, std::make_shared<StartTimes>(), std::make_shared<RunTimes>(),
                        std::make_shared<Events>(), key);
}
} // namespace

TEST(cProgram, newProgram_holdsNoFlagsNoNumbersAndNoCollections)
{
    cProgram p;
    EXPECT_EQ(p.ProgramID(), 0);
    EXPECT_EQ(p.IntervalDays(), 0);
    EXPECT_EQ(p.FirstDate(), DateTime::zero());
    EXPECT_FALSE(p.Weekday_p() || p.Odd() || p.Even() || p.Interval() || p.EveryOtherDay() || p.ModifiedFlag());
    for (int d = eSunday; d <= eSaturday; ++d) EXPECT_FALSE(p.WaterDay(static_cast<EnumDayNames>(d)));
    // The has calls are asked because reading StartTimes() or RunTimes() would itself create the
    // collection. Events_prg() creates nothing and stays null until a collection is attached.
    EXPECT_FALSE(p.hasStartTimes());
    EXPECT_FALSE(p.hasRunTimes());
    EXPECT_EQ(p.Events_prg(), nullptr);
}

// Creating a program (as every load does, possibly on a worker) must leave the shared generator alone.
TEST(cProgram, creation_leavesTheGeneratorAlone)
{
    randomSource()->reseed(42);
    const double expected = rnd();

    randomSource()->reseed(42);
    cProgram p;
    Programs programs;
    programs.Add(1, 1, 1, true, false, false, true, true, true, true, true, true, true, false, false, 0,
                 DateTime::zero(), false, nullptr, nullptr, nullptr);
    // This must still be the first number after seed 42. A single draw or a reseed while the
    // objects were built or added would give another one.
    EXPECT_EQ(rnd(), expected);
}

TEST(cProgram, collections_areCreatedEmptyOnFirstReadAndThenKept)
{
    cProgram p;
    auto sts = p.StartTimes();
    auto rts = p.RunTimes();
    ASSERT_TRUE(sts && rts);
    EXPECT_EQ(sts->count(), 0);
    // The pointers are compared, not the contents: were a new collection made at each read,
    // entries added through one read would be missing at the next.
    EXPECT_EQ(p.StartTimes(), sts);
    EXPECT_EQ(p.RunTimes(), rts);
    auto other = std::make_shared<StartTimes>();
    p.setStartTimes(other);
    EXPECT_EQ(p.StartTimes(), other);
}

// The four kind flags as they are set on a program, and the kind it must then report.
struct KindCase {
    bool weekday, odd, even, interval;
    ScheduleTypes_ZAM expected;
};

// Weekday wins over odd, odd over even, and even over interval; with no flag set the answer is
// weekday too. So odd, even and interval together read as odd.
TEST(cProgram, scheduleTypeRead_followsTheOrderOfPrecedence)
{
    const KindCase cases[] = {
        {false, false, false, false, Weekday_st}, {true, true, true, true, Weekday_st},
        {false, true, true, true, odd_st},        {false, false, true, true, even_st},
        {false, false, false, true, interval_st},
    };
    for (const auto& c : cases) {
        cProgram p;
        p.setWeekday_p(c.weekday);
        p.setOdd(c.odd);
        p.setEven(c.even);
        p.setInterval(c.interval);
        EXPECT_EQ(p.ScheduleType(), c.expected);
    }
}

TEST(cProgram, scheduleTypeAssigned_setsOneKindFlagAndOnlyIntervalClearsTheDays)
{
    cProgram p;
    p.setMonday(true);
    p.setIntervalDays(5);
    p.setEveryOtherDay(true);
    p.setScheduleType(odd_st);
    EXPECT_TRUE(p.Odd());
    EXPECT_FALSE(p.Weekday_p() || p.Even() || p.Interval());
    p.setScheduleType(even_st);
    EXPECT_TRUE(p.Even());
    EXPECT_FALSE(p.Weekday_p() || p.Odd() || p.Interval());
    // Monday and the 5 interval days were set before the kind went to odd and even, and both must
    // still be there on the return to weekday.
    p.setScheduleType(Weekday_st);
    EXPECT_TRUE(p.Weekday_p());
    EXPECT_TRUE(p.Monday());
    EXPECT_EQ(p.IntervalDays(), 5);
    // Choosing interval sets the interval days to 0 and clears the chosen day, so a caller has to
    // set the length after the kind, not before. EveryOtherDay survives, and none of these setters
    // raises the modified flag.
    p.setScheduleType(interval_st);
    EXPECT_TRUE(p.Interval());
    EXPECT_FALSE(p.Weekday_p() || p.Odd() || p.Even());
    EXPECT_EQ(p.IntervalDays(), 0);
    EXPECT_FALSE(p.Monday());
    EXPECT_TRUE(p.EveryOtherDay());
    EXPECT_FALSE(p.ModifiedFlag());
    // A value outside the kinds tested here raises nothing and leaves the program at interval.
    p.setScheduleType(static_cast<ScheduleTypes_ZAM>(7));
    EXPECT_EQ(p.ScheduleType(), interval_st);
}

TEST(cProgram, waterDay_selectsOneDayFlag)
{
    cProgram p;
    for (int d = eSunday; d <= eSaturday; ++d) {
        p.setWaterDay(static_cast<EnumDayNames>(d), true);
        EXPECT_TRUE(p.WaterDay(static_cast<EnumDayNames>(d)));
    }
    EXPECT_TRUE(p.Sunday() && p.Monday() && p.Tuesday() && p.Wednesday() && p.Thursday() && p.Friday() && p.Saturday());
    // Beyond the seven weekdays the same call reaches the even and odd flags.
    p.setWaterDay(eEvenDay, true);
    EXPECT_TRUE(p.Even());
    EXPECT_FALSE(p.Odd());
    p.setWaterDay(eOddDay, true);
    EXPECT_TRUE(p.Odd());
    EXPECT_TRUE(p.WaterDay(eOddDay));
    // Interval and never are accepted without an error but store nothing: both read back false,
    // and the interval flag stays off.
    p.setWaterDay(eIntervalDay, true);
    p.setWaterDay(eNeverDay, true);
    EXPECT_FALSE(p.WaterDay(eIntervalDay));
    EXPECT_FALSE(p.WaterDay(eNeverDay));
    EXPECT_FALSE(p.Interval());
}

TEST(cProgram, clearExistingEvents_withoutEventsRaisesObjectNotSet)
{
    cProgram p;
    EXPECT_EQ(errorOf([&] { p.ClearExistingEvents(); }), errObjectNotSet);
    // Clearing needs an attached collection. It empties that collection in place, so the program
    // still holds it afterwards.
    p.setEvents_prg(std::make_shared<Events>());
    p.Events_prg()->Add(1, 1, 1, 1, 1, DateTime(), DateTime(), 1, 1);
    p.ClearExistingEvents();
    EXPECT_EQ(p.Events_prg()->count(), 0);
}

TEST(Programs, add_assignsEveryFieldAndAttachesTheGivenCollections)
{
    Programs programs;
    auto sts = std::make_shared<StartTimes>();
    auto rts = std::make_shared<RunTimes>();
    auto evs = std::make_shared<Events>();
    QString key;
    // The day flags alternate from Sunday to Saturday, so a shift by one place within the week
    // would show in the reads below.
    auto p = programs.Add(7, 2, 3, false, true, true, true, false, true, false, true, false, true, false, true, 4,
                          DateTime::fromParts(2024, 6, 1), true, sts, rts, evs, &key);
    EXPECT_EQ(key, QStringLiteral("PRO7"));
    // The key is "PRO" followed by the program's id, and the lookup ignores case.
    EXPECT_EQ(programs.Item(QStringLiteral("pro7")), p);
    EXPECT_EQ(p->ProgramID(), 7);
    EXPECT_EQ(p->LocalID(), 2);
    EXPECT_EQ(p->ControllerID(), 3);
    EXPECT_FALSE(p->Weekday_p());
    EXPECT_TRUE(p->EveryOtherDay());
    EXPECT_TRUE(p->Interval());
    EXPECT_TRUE(p->Sunday());
    EXPECT_FALSE(p->Monday());
    EXPECT_TRUE(p->Tuesday());
    EXPECT_FALSE(p->Wednesday());
    EXPECT_TRUE(p->Thursday());
    EXPECT_FALSE(p->Friday());
    EXPECT_TRUE(p->Saturday());
    EXPECT_FALSE(p->Odd());
    EXPECT_TRUE(p->Even());
    EXPECT_EQ(p->IntervalDays(), 4);
    EXPECT_EQ(p->FirstDate(), DateTime::fromParts(2024, 6, 1));
    EXPECT_TRUE(p->ModifiedFlag());
    // Pointer equality: the program holds the collections it was given, not copies, so later
    // changes made through sts, rts or evs show in the program.
    EXPECT_EQ(p->StartTimes(), sts);
    EXPECT_EQ(p->RunTimes(), rts);
    EXPECT_EQ(p->Events_prg(), evs);
}

TEST(Programs, addTakenId_raisesDuplicateKeyAfterWritingTheKey)
{
    Programs programs;
    addProgram(programs, 7, 1);
    QString key;
    EXPECT_EQ(errorOf([&] { addProgram(programs, 7, 2, &key); }), errDuplicateKey);
    // The key is written before the insertion fails, so a filled key does not mean that the
    // program was added. The count shows that the second one was not kept.
    EXPECT_EQ(key, QStringLiteral("PRO7"));
    EXPECT_EQ(programs.count(), 1);
}

TEST(Programs, itemMiss_raisesMinus1000AndCurrentKeyCannotReturnToNone)
{
    Programs programs;
    addProgram(programs, 7, 1);
    QString source, description;
    // The message quotes the argument as it was asked for, and the source names the property that
    // raised the error.
    EXPECT_EQ(errorOf([&] { programs.Item(2); }, &source, &description), errElementNotFound);
    EXPECT_EQ(source, QStringLiteral("Programs.Item [get]"));
    EXPECT_EQ(description, QStringLiteral("Element '2' not found in collection."));
    programs.setCurrentKey(QStringLiteral("PRO7"));
    // Once a real key is current, "NONE" is ignored without an error. The sites collection differs
    // here: it does accept the return to "NONE".
    programs.setCurrentKey(QStringLiteral("NONE"));
    EXPECT_EQ(programs.CurrentKey(), QStringLiteral("PRO7"));
}

namespace {
// Holds when a call of NextID() on the type compiles, so a missing method becomes a false value
// instead of a build failure.
template <class C>
concept HasNextID = requires(C& c)
{
    c.NextID();
};
} // namespace

TEST(Programs, keepsNoIdCounterOfItsOwn)
{
    // A program's ID comes from the root object's counter; unlike start times and run times the
    // programs collection offers no counter of its own.
    EXPECT_FALSE(HasNextID<Programs>);
    // These two show that the concept can be true; otherwise the false result above would prove
    // nothing.
    EXPECT_TRUE(HasNextID<StartTimes>);
    EXPECT_TRUE(HasNextID<RunTimes>);
}

class ProgramsByLocalID : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Ids and local numbers differ on purpose: slot 3 has id 703 and station 5 has id 7005, so
        // the current key tells which entry a lookup chose.
        program = addProgram(programs, 7, 1);
        for (qint32 slot = 1; slot <= 4; ++slot)
            program->StartTimes()->Add(700 + slot, slot, 7, QStringLiteral("OFF"), true);
        for (qint32 station = 1; station <= 6; ++station) program->RunTimes()->Add(7000 + station, station, 7, 0, -1);
    }
    Programs programs;
    Programs::Ptr program;
};

TEST_F(ProgramsByLocalID, noCurrentProgram_answersFalseAndTouchesNothing)
{
    // Slot 3 and station 3 both exist, so false comes from there being no current program and no
    // key given. Adding a program does not make it current.
    EXPECT_FALSE(programs.StartTimeByLocalID(3));
    EXPECT_FALSE(programs.RunTimeByLocalID(3));
    EXPECT_EQ(program->StartTimes()->CurrentKey(), QStringLiteral("NONE"));
}

TEST_F(ProgramsByLocalID, startTimeByNumber_selectsTheSlotOfTheNamedProgram)
{
    EXPECT_TRUE(programs.StartTimeByLocalID(3, QStringLiteral("PRO7")));
    EXPECT_EQ(program->StartTimes()->CurrentKey(), QStringLiteral("STT703"));
    // The fixture has slots 1 to 4 only. A miss answers false and leaves the earlier selection, so
    // a caller must look at the result before using the current key.
    EXPECT_FALSE(programs.StartTimeByLocalID(9, QStringLiteral("PRO7")));
    EXPECT_EQ(program->StartTimes()->CurrentKey(), QStringLiteral("STT703"));
}

TEST_F(ProgramsByLocalID, runTimeByNumber_selectsTheStationsRunTimeOfTheCurrentProgram)
{
    // With no key passed, the lookup uses the program that is current in the collection.
    programs.setCurrentKey(QStringLiteral("PRO7"));
    EXPECT_TRUE(programs.RunTimeByLocalID(5));
    EXPECT_EQ(program->RunTimes()->CurrentKey(), QStringLiteral("RUN7005"));
}

TEST_F(ProgramsByLocalID, unknownProgramKey_raisesTheStoresMissingKeyError)
{
    // A program key that is not there raises an error, whereas a missing slot only answers false.
    // The number also differs from the errElementNotFound that Item raises.
    const int err = errorOf([&] { programs.StartTimeByLocalID(3, QStringLiteral("PRO99")); });
    EXPECT_EQ(err, errInvalidProcedureCall);
    EXPECT_EQ(errorOf([&] { programs.RunTimeByLocalID(3, QStringLiteral("PRO99")); }), errInvalidProcedureCall);
}

TEST(Programs, runTimeUsage_givesTheProgramLetterOfEveryRunTime)
{
    Programs programs;
    for (qint32 id = 1; id <= 3; ++id) {
        auto p = addProgram(programs, id, id);
        for (qint32 station = 1; station <= 12; ++station) p->RunTimes()->Add(id * 100 + station, station, id, 5, 0);
    }
    // Three programs with twelve run times each give 36 letters, program after program, one letter
    // for each run time.
    EXPECT_EQ(programs.RunTimeUsage(QVariant(4)),
              QString(12, QLatin1Char('A')) + QString(12, QLatin1Char('B')) + QString(12, QLatin1Char('C')));
    // Text that is no number raises a type mismatch. 40000 is a number but lies above 32767, the
    // top of a signed 16-bit integer, and raises overflow.
    EXPECT_EQ(errorOf([&] { programs.RunTimeUsage(QVariant(QStringLiteral("abc"))); }), errTypeMismatch);
    EXPECT_EQ(errorOf([&] { programs.RunTimeUsage(QVariant(40000)); }), errOverflow);
    EXPECT_TRUE(programs.ObjectsAsXML().isEmpty());
}

TEST(cWaterWindow, newRecordHoldsZeros_andWindowAtTimeIsAlwaysNonWater)
{
    cWaterWindow w;
    EXPECT_EQ(w.WaterWindowID(), 0);
    EXPECT_EQ(w.WeekDayNumber(), 0);
    EXPECT_EQ(w.StartTime(), DateTime::zero());
    EXPECT_FALSE(w.EnableFlag());
    // The text is not checked: null and unreadable times get the same answer as a real one and
    // raise nothing.
    for (const QString& t : {QString(), QStringLiteral("6:00 AM"), QStringLiteral("garbage")})
        EXPECT_EQ(w.WindowAtTime(t), NonWater_wwt);
    w.setWaterWindowID(3);
    w.setDeviceID(4);
    w.setDeviceType(eControllerType);
    w.setWeekDayNumber(2);
    w.setStartTime(DateTime::fromTimeOfDay(6, 0));
    w.setEndTime(DateTime::fromTimeOfDay(8, 0));
    w.setWindowType(1);
    w.setEnableFlag(true);
    // 7:00 AM lies inside this enabled window from 6:00 to 8:00, and the answer is still the same:
    // it does not depend on the record's times, type or flag.
    EXPECT_EQ(w.WindowAtTime(QStringLiteral("7:00 AM")), NonWater_wwt);
    EXPECT_EQ(w.WaterWindowID(), 3);
    EXPECT_EQ(w.DeviceID(), 4);
    EXPECT_EQ(w.DeviceType(), eControllerType);
    EXPECT_EQ(w.WeekDayNumber(), 2);
    EXPECT_EQ(w.EndTime(), DateTime::fromTimeOfDay(8, 0));
    EXPECT_EQ(w.WindowType(), 1);
    EXPECT_TRUE(w.EnableFlag());
}
