/*
 * Exercises a single cController with a clock the tests set themselves: whether it is off today,
 * its three sensor slots, its counts, and the collections it owns. Those collections come into
 * being on the first read through a non-const controller, and several counting methods raise an
 * error until that has happened. Many tests therefore call a method on the bare object first and
 * fill the collection afterwards. Values wider than a method's integer type are expected to raise
 * an overflow error instead of being cut off.
 */
#include "TestEnvironment.h"
#include "TestErrors.h"

#include "zamcore/NonWaterWindow.h"
#include "zamcore/cAlarm.h"
#include "zamcore/cController.h"
#include "zamcore/cEvent.h"
#include "zamcore/cProgram.h"
#include "zamcore/cStation.h"
#include "zamplatform/Clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

using namespace zam;
using zamtest::errorOf;

namespace {

// The clock is global to the program, so the fixture puts its own in before a test and takes it
// out afterwards; otherwise a later test would read this fixed time.
class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override { setClock(clock); }
    void TearDown() override { setClock(nullptr); }
    std::shared_ptr<FixedClock> clock = std::make_shared<FixedClock>(DateTime::fromParts(2024, 3, 7, 14, 5, 9));
};

} // namespace

TEST_F(ControllerTest, isOff_table)
{
    // A controller is off when its power is off, or when the rain-off days are not 0 and the whole
    // days from the off date to today are at most that number. With 3 days and 3/4 on 3/7 the
    // difference is 3, so it is off; from 3/3 it is 4, so it is on. The same comparison explains
    // the negative rows: a date two days ahead gives -2, which is not above -2, while one day
    // ahead gives -1, which is.
    struct Case {
        const char* what;
        DateTime today;
        bool power;
        qint32 rainOffDays;
        const char* offDate;
        bool off;
    } cases[] = {
        {"switched off, no date", DateTime::fromParts(2024, 3, 7, 9), false, 0, "", true},
        {"switched off, unreadable date", DateTime::fromParts(2024, 3, 7, 9), false, 5, "garbage", true},
        {"on, no rain-off, valid date", DateTime::fromParts(2024, 3, 7, 9), true, 0, "3/7/2024", false},
        {"on, no rain-off, unreadable date is not read", DateTime::fromParts(2024, 3, 7, 9), true, 0, "garbage", false},
        {"rain-off 3 from three days ago", DateTime::fromParts(2024, 3, 7, 9), true, 3, "3/4/2024", true},
        {"rain-off 3 from four days ago", DateTime::fromParts(2024, 3, 7, 9), true, 3, "3/3/2024", false},
        {"rain-off 2 from the 7th, on the 7th", DateTime::fromParts(2024, 3, 7, 0), true, 2, "3/7/2024", true},
        {"rain-off 2 from the 7th, on the 9th", DateTime::fromParts(2024, 3, 9, 23, 59), true, 2, "3/7/2024", true},
        {"rain-off 2 from the 7th, on the 10th", DateTime::fromParts(2024, 3, 10, 0), true, 2, "3/7/2024", false},
        {"times of day play no part", DateTime::fromParts(2024, 3, 7, 0, 1), true, 1, "3/6/2024 11:59:00 PM", true},
        {"rain-off with an empty date", DateTime::fromParts(2024, 3, 7, 9), true, 3, "", false},
        {"rain-off with a blank date", DateTime::fromParts(2024, 3, 7, 9), true, 3, "   ", false},
        {"rain-off with an unreadable date", DateTime::fromParts(2024, 3, 7, 9), true, 3, "not a date", false},
        {"negative: date two days ahead", DateTime::fromParts(2024, 3, 7, 9), true, -2, "3/9/2024", true},
        {"negative: date one day ahead", DateTime::fromParts(2024, 3, 7, 9), true, -2, "3/8/2024", false},
    };
    for (const auto& c : cases) {
        // IsOff reads today's date from the clock, so the clock has to be set before the call
        // further down.
        clock->set(c.today);
        cController ctl;
        ctl.setPowerState(c.power);
        ctl.setRainOffDays(c.rainOffDays);
        ctl.setOffDate(QString::fromLatin1(c.offDate));
        // Starts as the opposite of the expected answer, so a call that throws before assigning
        // cannot pass by chance.
        bool off = !c.off;
        EXPECT_EQ(errorOf([&] { off = ctl.IsOff(); }), 0) << c.what;
        EXPECT_EQ(off, c.off) << c.what;
    }
}

TEST_F(ControllerTest, isOff_rainOffDaysBeyond16Bits_overflows)
{
    cController ctl;
    ctl.setPowerState(true);
    ctl.setOffDate(QStringLiteral("3/7/2024"));
    // The setter takes the wide value without complaint; the error comes when IsOff brings it down
    // to 16 bits.
    ctl.setRainOffDays(40000);
    EXPECT_EQ(errorOf([&] { ctl.IsOff(); }), errOverflow);
    // 32767 is the largest 16-bit value. The off date is today, a difference of 0, so the
    // controller is off.
    ctl.setRainOffDays(32767);
    EXPECT_TRUE(ctl.IsOff());
}

TEST_F(ControllerTest, sensorSlots_badIndexRaisesInvalidIndexFromEveryAccessor)
{
    cController ctl;
    // Four getters and four setters share one index check. A new slot field needs its pair here to
    // be covered.
    const std::function<void(qint16)> accessors[] = {
        [&](qint16 i) { ctl.SensorResponse(i); },     [&](qint16 i) { ctl.setSensorResponse(i, 1); },
        [&](qint16 i) { ctl.SensorType(i); },         [&](qint16 i) { ctl.setSensorType(i, 1); },
        [&](qint16 i) { ctl.SensorTriggerDelay(i); }, [&](qint16 i) { ctl.setSensorTriggerDelay(i, 1); },
        [&](qint16 i) { ctl.SensorShutdownTime(i); }, [&](qint16 i) { ctl.setSensorShutdownTime(i, 1); },
    };
    int n = 0;
    for (const auto& access : accessors) {
        // The slots are numbered 1 to 3, so 0 and 4 are the nearest wrong indexes on either side.
        for (qint16 index : {qint16(0), qint16(4), qint16(-1)}) {
            QString source, description;
            EXPECT_EQ(errorOf([&] { access(index); }, &source, &description), errInvalidIndex)
                << "accessor " << n << " index " << index;
            // The error names SensorResponse as its source whichever accessor was called, so the
            // source does not tell which field was asked for.
            EXPECT_EQ(source, QStringLiteral("cController.SensorResponse"));
            EXPECT_EQ(description, QStringLiteral("Invalid Index"));
        }
        for (qint16 index = 1; index <= 3; ++index) EXPECT_EQ(errorOf([&] { access(index); }), 0) << "accessor " << n;
        ++n;
    }
}

TEST_F(ControllerTest, sensorSlots_storeTheirFieldsAndCountSensors)
{
    cController ctl;
    EXPECT_EQ(ctl.ReturnNumberSensors(), 0);
    // The count comes from the slots whose type is not eNoSensor, in whatever order they are
    // filled; slot 3 alone gives 1.
    ctl.setSensorType(3, eFlowSensor);
    EXPECT_EQ(ctl.ReturnNumberSensors(), 1);
    ctl.setSensorType(1, eRainSensor);
    EXPECT_EQ(ctl.ReturnNumberSensors(), 2);
    // Setting the type back to eNoSensor is how a sensor leaves the count.
    ctl.setSensorType(1, eNoSensor);
    EXPECT_EQ(ctl.ReturnNumberSensors(), 1);

    ctl.setSensorResponse(2, eGlobalResp);
    ctl.setSensorTriggerDelay(2, 15);
    ctl.setSensorShutdownTime(2, 90);
    EXPECT_EQ(ctl.SensorResponse(2), eGlobalResp);
    EXPECT_EQ(ctl.SensorTriggerDelay(2), 15);
    EXPECT_EQ(ctl.SensorShutdownTime(2), 90);
    // The writes above went to slot 2, so slot 1 still has its initial 0.
    EXPECT_EQ(ctl.SensorResponse(1), 0);

    // The response is kept in 16 bits: a wider value is refused and the slot keeps its value.
    EXPECT_EQ(errorOf([&] { ctl.setSensorResponse(2, 40000); }), errOverflow);
    EXPECT_EQ(ctl.SensorResponse(2), eGlobalResp);
    // -32768 is the lowest 16-bit value and has to be accepted.
    ctl.setSensorResponse(2, -32768);
    EXPECT_EQ(ctl.SensorResponse(2), -32768);
}

TEST_F(ControllerTest, alarmCounts)
{
    cController ctl;
    // No alarm collection yet: the unread count is 0, the read count reports the missing object.
    EXPECT_EQ(ctl.NumberAlarmsNotRead(), 0);
    EXPECT_EQ(errorOf([&] { ctl.NumberAlarmsRead(); }), errObjectNotSet);

    const bool notRead[] = {true, false, true};
    qint32 id = 0;
    for (bool flag : notRead) {
        ++id;
        // The first call of Alarms() creates the collection, which ends the state in which
        // NumberAlarmsRead fails.
        ctl.Alarms()->Add(id, id, 1, eAlarmSens1, QString(), QString(), 0, false, flag);
    }
    EXPECT_EQ(ctl.NumberAlarmsNotRead(), 2);
    // Two of the three flags are true, leaving 3 - 2 = 1 alarm read.
    EXPECT_EQ(ctl.NumberAlarmsRead(), 1);
    // The counts are taken from the alarms at the time of the call, so changing a flag moves one
    // alarm from one count to the other.
    ctl.Alarms()->Item(1)->setNotReadFlag(false);
    EXPECT_EQ(ctl.NumberAlarmsNotRead(), 1);
    EXPECT_EQ(ctl.NumberAlarmsRead(), 2);
}

TEST_F(ControllerTest, childCollections_createdOnFirstReadAndReplacedBySet)
{
    cController ctl;
    auto stations = ctl.Stations();
    ASSERT_TRUE(stations);
    EXPECT_EQ(stations->count(), 0);
    EXPECT_EQ(ctl.Stations(), stations);
    auto other = std::make_shared<Stations>();
    ctl.setStations(other);
    EXPECT_EQ(ctl.Stations(), other);
    // Setting null drops the held collection, and the next read creates a new one instead of
    // answering null.
    ctl.setStations(nullptr);
    auto fresh = ctl.Stations();
    ASSERT_TRUE(fresh);
    // The variable other still holds the old collection, so its address cannot be reused and the
    // comparison means something.
    EXPECT_NE(fresh, other);

    EXPECT_EQ(ctl.Programs(), ctl.Programs());
    EXPECT_EQ(ctl.Alarms(), ctl.Alarms());
    EXPECT_EQ(ctl.NonWaterBlocks(), ctl.NonWaterBlocks());
}

// A loop straight over what a const controller without collections answers must read a live
// collection (under AddressSanitizer a collection made for the call and freed at its end is caught
// here), and every such read answers the same empty one.
TEST_F(ControllerTest, childCollections_constReadWithoutCollection_answersOneEmptyCollectionThatOutlivesTheCall)
{
    // Being const, this controller cannot store a collection it creates, so these reads take a
    // different route from the non-const ones.
    const cController ctl;
    int items = 0;
    for (const auto& station : *ctl.Stations()) items += station ? 1 : 0;
    for (const auto& program : *ctl.Programs()) items += program ? 1 : 0;
    for (const auto& alarm : *ctl.Alarms()) items += alarm ? 1 : 0;
    for (const auto& window : *ctl.NonWaterBlocks()) items += window ? 1 : 0;
    EXPECT_EQ(items, 0);

    // Kept in variables so that later answers can be compared with them by address.
    const auto stations = ctl.Stations();
    const auto programs = ctl.Programs();
    const auto alarms = ctl.Alarms();
    const auto windows = ctl.NonWaterBlocks();
    EXPECT_EQ(stations->count(), 0);
    EXPECT_EQ(ctl.Stations(), stations);
    EXPECT_EQ(ctl.Programs(), programs);
    EXPECT_EQ(ctl.Alarms(), alarms);
    EXPECT_EQ(ctl.NonWaterBlocks(), windows);
    const cController other;
    // The empty collection is shared between controllers too. Adding to it would make items appear
    // in unrelated controllers.
    EXPECT_EQ(other.Stations(), stations);

    // Once a collection is held, a const read answers it.
    cController holder;
    // This read is non-const, so it creates a collection that belongs to holder; from then on the
    // shared empty one is no longer answered.
    const auto held = holder.Stations();
    EXPECT_EQ(std::as_const(holder).Stations(), held);
    EXPECT_NE(held, stations);
}

TEST_F(ControllerTest, newObject_isBlank)
{
    cController ctl;
    EXPECT_EQ(ctl.ControllerID(), 0);
    EXPECT_EQ(ctl.ControllerName(), QString());
    EXPECT_EQ(ctl.ControllerType(), eNoController);
    EXPECT_EQ(ctl.SeasonAdjust(), 0);
    EXPECT_FALSE(ctl.PowerState());
    EXPECT_FALSE(ctl.ModifiedFlag());
    EXPECT_FALSE(ctl.MarkedForTransmission());
    EXPECT_FALSE(ctl.Exclude());
    EXPECT_EQ(ctl.ViolationCount(), 0);
}

TEST_F(ControllerTest, verificationFlow_roundsHalfToEven)
{
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. These halves are
    // exact in a float, so they are true ties.
    const std::pair<float, qint32> cases[] = {{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {7.4f, 7}, {0.0f, 0}};
    cController ctl;
    for (const auto& [flow, whole] : cases) {
        ctl.setWaterFlow(flow);
        EXPECT_EQ(ctl.WaterFlowSingle(), flow);
        EXPECT_EQ(ctl.WaterFlow(), whole) << flow;
    }
    // The setter keeps the float as it is; the overflow arises when WaterFlow turns it into a
    // 32-bit integer, whose largest value is 2147483647.
    ctl.setWaterFlow(1.0e10f);
    EXPECT_EQ(errorOf([&] { ctl.WaterFlow(); }), errOverflow);
}

TEST_F(ControllerTest, violationRowsNameTheControllerAsItIsNow)
{
    cController ctl;
    ctl.setControllerID(9);
    ctl.setLocalID(2);
    ctl.setControllerName(QStringLiteral("North"));
    QString type = QStringLiteral("Maximum Flow");
    ctl.AddViolation(QStringLiteral("Controller"), 9, QStringLiteral("Controller"), type,
                     DateTime::fromParts(2024, 3, 7, 6), DateTime::fromParts(2024, 3, 7, 7));
    // Renamed after the violation was recorded. The row text is put together from LocalID and name
    // when the rows are read, so it shows the new name.
    ctl.setControllerName(QStringLiteral("South"));
    const auto rows = ctl.ViolationListRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].entityname, QStringLiteral("(2) South"));
    EXPECT_EQ(rows[0].entityid, 9);
}

TEST_F(ControllerTest, returnEvents_selectsProgramsByLetterBits)
{
    cController ctl;
    const DateTime day = DateTime::fromParts(2024, 3, 8);
    // Programs A to D (LocalID 1 to 4), each with one event whose ID is 10 times its number.
    for (qint32 p = 1; p <= 4; ++p) {
        auto events = std::make_shared<Events>();
        // 77 is a start time ID that the copies must not carry over, and 100 + p gives each
        // program's event a station of its own.
        events->Add(10 * p, 1, 77, 100 + p, p, day, day.addSeconds(3600 * p), 600, 5);
        ctl.Programs()->Add(p, p, 1, true, false, false, false, false, false, false, false, false, false, false, false,
                            0, day, true, std::make_shared<StartTimes>(), std::make_shared<RunTimes>(), events);
    }
    struct Case {
        // Program p answers to the bit of value 2 to the power p - 1. So 5 = 1 + 4 selects A and
        // C, and 15 all four; 16 selects the four as well, although none of their bits is set, and
        // 0 selects nothing.
        qint32 lParam;
        std::vector<qint32> eventIDs;
    } cases[] = {
        {16, {10, 20, 30, 40}}, {1, {10}}, {2, {20}}, {5, {10, 30}}, {8, {40}}, {15, {10, 20, 30, 40}}, {0, {}},
    };
    for (const auto& c : cases) {
        auto copy = ctl.ReturnEvents(c.lParam);
        std::vector<qint32> ids;
        for (const auto& e : *copy) ids.push_back(e->EventID());
        EXPECT_EQ(ids, c.eventIDs) << "lParam " << c.lParam;
    }
    // Called without an argument, it selects the four programs, as 16 does.
    auto all = ctl.ReturnEvents();
    ASSERT_EQ(all->count(), 4);
    auto e = all->Item("EVE30");
    // The copy has its start time ID set to 0, while the source event still has 77 below; the
    // other fields come across unchanged.
    EXPECT_EQ(e->StartTimeID(), 0);
    EXPECT_EQ(e->StationID(), 103);
    EXPECT_EQ(e->ProgramLocalID(), 3);
    EXPECT_EQ(e->EventDate(), day);
    EXPECT_EQ(e->StartTime(), day.addSeconds(3 * 3600));
    EXPECT_EQ(e->Duration(), 600);
    EXPECT_EQ(e->WaterFlowFactor(), 5);
    // The programs' own events are copies' sources only.
    EXPECT_NE(e, ctl.Programs()->Item(3)->Events_prg()->Item(1));
    EXPECT_EQ(ctl.Programs()->Item(3)->Events_prg()->Item(1)->StartTimeID(), 77);

    // No program collection was ever read here, so there is none to go through, and this is an
    // error instead of an empty result.
    cController bare;
    EXPECT_EQ(errorOf([&] { bare.ReturnEvents(); }), errObjectNotSet);
}

TEST_F(ControllerTest, numberOfStationsActive)
{
    cController ctl;
    // Has to come before the first Stations() call, which would create the collection and so
    // remove the error.
    EXPECT_EQ(errorOf([&] { ctl.NumberOfStationsActive(); }), errObjectNotSet);
    ctl.Stations()->Add(1, 1, 1, QString(), 0, 0, true, 0, 0, true, false);
    ctl.Stations()->Add(2, 2, 1, QString(), 0, 0, true, 0, 0, false, false);
    ctl.Stations()->Add(3, 3, 1, QString(), 0, 0, true, 0, 0, true, false);
    // Station 2 was added with its active flag false, so two of three remain.
    EXPECT_EQ(ctl.NumberOfStationsActive(), 2);
}
