/*
 * Checks how a start time slot turns text into a time of day and back, and how the keyed
 * collections of start times and run times file and find their records. The slot tests mostly run
 * a table of texts through a setter and compare what the getters derive, with -1 standing for no
 * time. Predicted starts are set through ModelInternals, as stacked seconds or as a bare text, and
 * read back from the slot. The collection tests add records, look them up by key or position and
 * examine the errors raised.
 */
#include "ModelInternals.h"
#include "ProgramFixture.h"

#include "zamcore/cRunTime.h"
#include "zamcore/cStartTime.h"

#include <gtest/gtest.h>

using namespace zam;
using fx::errorOf;

struct SamCase {
    const char* text;
    qint32 seconds;
};

class StartTimeSAM : public ::testing::TestWithParam<SamCase> {};

// Seconds after midnight of the slot's time, a text's seconds kept.
TEST_P(StartTimeSAM, text_givesSecondsAfterMidnightWithItsSecondsOrMinusOne)
{
    cStartTime st;
    st.setStartTime(QString::fromUtf8(GetParam().text));
    EXPECT_EQ(st.StartTimeSAM(), GetParam().seconds) << GetParam().text;
}

// 18:30 and 6:30 PM both give 18 * 3600 + 30 * 60 = 66600, and a leading date changes nothing, as
// the last row shows. Seconds count here: 07:15:30 is 25200 + 900 + 30 = 26130.
INSTANTIATE_TEST_SUITE_P(Texts, StartTimeSAM,
                         ::testing::Values(SamCase{"OFF", -1}, SamCase{"", -1}, SamCase{"not a time", -1},
                                           SamCase{"12:00 AM", 0}, SamCase{"12:30 PM", 45000},
                                           SamCase{"6:30 PM", 66600}, SamCase{"18:30", 66600},
                                           SamCase{"11:59 PM", 86340}, SamCase{"07:15:30", 26130},
                                           SamCase{"6:30:15 PM", 66615}, SamCase{"23:59:59", 86399},
                                           SamCase{"3/4/2024 6:30 PM", 66600}));

// The slot's minute of day as a text sets it (seconds dropped), none for "OFF" and for a text that
// is no time of day, which isOff tells apart.
struct MinuteCase {
    const char* text;
    int minute; // -1: none
    bool off;
};

class StartMinute : public ::testing::TestWithParam<MinuteCase> {};

TEST_P(StartMinute, text_givesTheMinuteOfDayOrNone)
{
    cStartTime st;
    st.setStartTime(QString::fromUtf8(GetParam().text));
    const std::optional<MinuteOfDay> minute = st.StartMinute();
    EXPECT_EQ(minute ? minute->minutes() : -1, GetParam().minute) << GetParam().text;
    EXPECT_EQ(st.isOff(), GetParam().off) << GetParam().text;
    // The text stays as it was set.
    EXPECT_EQ(st.StartTime(), QString::fromUtf8(GetParam().text));
}

// Case matters for "OFF": the lower-case "off" has no minute and is not off either. Seconds are
// cut, not rounded, so 3:07:59 PM stays at 15 * 60 + 7 = 907.
INSTANTIATE_TEST_SUITE_P(Texts, StartMinute,
                         ::testing::Values(MinuteCase{"OFF", -1, true}, MinuteCase{"off", -1, false},
                                           MinuteCase{"", -1, false}, MinuteCase{"not a time", -1, false},
                                           MinuteCase{"12:00 AM", 0, false}, MinuteCase{"11:59 AM", 719, false},
                                           MinuteCase{"12:00 PM", 720, false}, MinuteCase{"1:30 PM", 810, false},
                                           MinuteCase{"11:59 PM", 1439, false}, MinuteCase{"06:07", 367, false},
                                           MinuteCase{"18:00", 1080, false}, MinuteCase{"3:07:59 PM", 907, false},
                                           MinuteCase{"3/4/2024 6:30 PM", 1110, false}));

struct SetMinuteCase {
    int minute; // -1: none
    const char* format;
    const char* text;
};

class SetStartMinute : public ::testing::TestWithParam<SetMinuteCase> {};

TEST_P(SetStartMinute, minute_writesThePublishedTextInTheFormatGiven)
{
    cStartTime st;
    // The slot starts with a text that is no time, so the row with no minute must replace it with
    // "OFF" rather than leave what was there.
    st.setStartTime(QStringLiteral("lunch"));
    const std::optional<MinuteOfDay> minute = MinuteOfDay::of(GetParam().minute);
    st.setStartMinute(minute, QString::fromUtf8(GetParam().format));
    EXPECT_EQ(st.StartTime(), QString::fromUtf8(GetParam().text));
    // The minute must come back the same whichever format wrote it: 1110 written as "06:30 PM" is
    // still 1110, not the 390 of 6:30 AM.
    EXPECT_EQ(st.StartMinute(), minute);
    EXPECT_EQ(st.isOff(), !minute);
    EXPECT_EQ(st.StartTimeSAM(), minute ? minute->secondsOfDay() : -1);
}

INSTANTIATE_TEST_SUITE_P(Minutes, SetStartMinute,
                         ::testing::Values(SetMinuteCase{-1, "HH:mm", "OFF"}, SetMinuteCase{0, "HH:mm", "00:00"},
                                           SetMinuteCase{390, "HH:mm", "06:30"}, SetMinuteCase{1110, "HH:mm", "18:30"},
                                           SetMinuteCase{1110, "hh:mm AM/PM", "06:30 PM"},
                                           SetMinuteCase{0, "hh:mm AM/PM", "12:00 AM"},
                                           SetMinuteCase{1439, "hh:mm AM/PM", "11:59 PM"}));

// What a slot holds, read from a text and written back in a short time format.
TEST(SlotTime, read_offNoneOrTheMinute_andItsText)
{
    // minute and seconds are listed apart because a slot keeps the seconds that minute() drops:
    // 6:30:15 PM has minute 1110 but second 66615, and its "HH:mm" text is 18:30.
    struct {
        const char* text;
        int minute;  // -1: none
        int seconds; // of the day; -1: none
        bool off;
        const char* written; // in "HH:mm"
    } cases[] = {
        {"OFF", -1, -1, true, "OFF"},
        {"off", -1, -1, false, ""},
        {"", -1, -1, false, ""},
        {"lunch", -1, -1, false, ""},
        {"6:30 PM", 1110, 66600, false, "18:30"},
        {"00:00", 0, 0, false, "00:00"},
        {"07:15:30", 435, 26130, false, "07:15"},
        {"6:30:15 PM", 1110, 66615, false, "18:30"},
        {"11:59 PM", 1439, 86340, false, "23:59"},
        {"23:59:59", 1439, 86399, false, "23:59"},
    };
    for (const auto& c : cases) {
        const SlotTime t = SlotTime::read(QString::fromUtf8(c.text));
        EXPECT_EQ(t.minute() ? t.minute()->minutes() : -1, c.minute) << c.text;
        EXPECT_EQ(t.isOff(), c.off) << c.text;
        EXPECT_EQ(t.isNone(), !c.off && c.minute < 0) << c.text;
        // A slot read from text must equal one built from the same seconds on day 0. Rows without
        // a time have nothing to build from, so there t is compared with itself and the other
        // lines decide.
        EXPECT_EQ(t, c.seconds < 0 ? t : SlotTime::ofTime(DateTime::fromDayAndSeconds(0, c.seconds))) << c.text;
        EXPECT_EQ(t.secondsOfDay(), c.seconds) << c.text;
        EXPECT_EQ(t.text(QStringLiteral("HH:mm")), QString::fromUtf8(c.written)) << c.text;
    }
    EXPECT_EQ(SlotTime(), SlotTime::none());
    // A missing minute means off here, whereas a default-built slot is none; callers that want
    // none must not go through minuteOrOff.
    EXPECT_EQ(SlotTime::minuteOrOff(std::nullopt), SlotTime::off());
    EXPECT_EQ(SlotTime::minuteOrOff(MinuteOfDay::of(90)), SlotTime::at(*MinuteOfDay::of(90)));
    // A null QString equals an empty one in Qt, so the comparison in the table cannot tell them
    // apart and isNull is asked separately.
    EXPECT_TRUE(SlotTime::none().text(QStringLiteral("HH:mm")).isNull());
}

TEST(cStartTime, setSlotTime_none_leavesNoTextAndNoStart)
{
    cStartTime st;
    st.setStartTime(QStringLiteral("6:00 AM"));
    st.setSlotTime(SlotTime::none(), QStringLiteral("HH:mm"));
    EXPECT_TRUE(st.StartTime().isNull());
    EXPECT_EQ(st.slotTime(), SlotTime::none());
    EXPECT_EQ(st.StartTimeSAM(), -1);
    EXPECT_FALSE(st.isOff());
}

// A slot whose predicted start the prediction set as seconds, or, where seconds is -1, as a text alone.
static cStartTime predictedAs(const char* text, qint32 seconds)
{
    cStartTime st;
    // Zero seconds is a real start at midnight, so only a negative value picks the text overload.
    // With seconds given, text is not used and the day is left at zero.
    if (seconds >= 0)
        ModelInternals::setPredictedStart(st, seconds, DateTime::zero());
    else
        ModelInternals::setPredictedStart(st, QString::fromUtf8(text));
    return st;
}

// The predicted start's twin: the minute of its stacked seconds (a start pushed past midnight on
// the next day), or of its text when only a text is known; none before a prediction and for "NONE".
TEST(cStartTime, predictedStartMinute_fromSecondsOrText_noneForNothingAndNone)
{
    // The minute is the stacked seconds taken within one day, then cut to minutes: 86400 + 4500
    // wraps to 4500, which is minute 75, and 25245 / 60 = 420.75 gives 420. On rows with seconds
    // the text only labels a failure.
    struct {
        const char* text;
        qint32 seconds; // -1: the text alone
        int minute;     // -1: none
    } cases[] = {
        {"7:00:00 AM", 25200, 420}, {"7:00:45 AM", 25245, 420}, {"1:15:00 AM", 86400 + 4500, 75},
        {"8:30:00 PM", -1, 1230},   {"NONE", -1, -1},           {"", -1, -1},
        {"not a time", -1, -1},
    };
    EXPECT_EQ(cStartTime().PredictedStartMinute(), std::nullopt);
    for (const auto& c : cases) {
        const cStartTime st = predictedAs(c.text, c.seconds);
        const std::optional<MinuteOfDay> minute = st.PredictedStartMinute();
        EXPECT_EQ(minute ? minute->minutes() : -1, c.minute) << c.text;
    }
}

// The prediction sets a slot's start as seconds: its text is the long time of day made when read
// (a start pushed past midnight shows its time on the next day), and it has a start to move events
// to. A text set alone is given back as set, and has none when it is empty or "NONE".
TEST(cStartTime, predictedStart_textMadeFromSecondsOrKeptAlone_andWhetherItHasAStart)
{
    // Having a start does not promise a minute: "earlier" is no time of day, yet it counts as a
    // start. Code that needs the minute must still check the optional. Seconds of 0 count as a
    // start too and read as "12:00:00 AM".
    struct {
        const char* text; // set alone when seconds is -1
        qint32 seconds;
        const char* reads;
        bool hasStart;
    } cases[] = {
        {"", 25245, "7:00:45 AM", true},
        {"", 86400 + 4500, "1:15:00 AM", true},
        {"", 0, "12:00:00 AM", true},
        {"8:30:00 PM", -1, "8:30:00 PM", true},
        {"earlier", -1, "earlier", true},
        {"NONE", -1, "NONE", false},
        {"", -1, "", false},
    };
    EXPECT_FALSE(cStartTime().hasPredictedStart());
    for (const auto& c : cases) {
        const cStartTime st = predictedAs(c.text, c.seconds);
        EXPECT_EQ(st.PredictedStart(), QString::fromUtf8(c.reads)) << c.seconds << c.text;
        EXPECT_EQ(st.hasPredictedStart(), c.hasStart) << c.seconds << c.text;
    }
}

TEST(MinuteOfDay, ofAndArithmetic)
{
    // of refuses a minute outside 0 to 1439, while plus and ofSeconds wrap at midnight instead:
    // 1430 + 20 = 1450 becomes 10, and two days plus 61 seconds become minute 1.
    EXPECT_EQ(MinuteOfDay::of(-1), std::nullopt);
    EXPECT_EQ(MinuteOfDay::of(1440), std::nullopt);
    ASSERT_TRUE(MinuteOfDay::of(1439));
    EXPECT_EQ(MinuteOfDay::of(1439)->hour(), 23);
    EXPECT_EQ(MinuteOfDay::of(1439)->minute(), 59);
    EXPECT_EQ(MinuteOfDay::of(1430)->plus(20).minutes(), 10);
    EXPECT_EQ(MinuteOfDay::ofSeconds(86400 * 2 + 61).minutes(), 1);
    EXPECT_EQ(MinuteOfDay::ofTime(DateTime::fromParts(2024, 6, 5, 18, 30, 59)).minutes(), 1110);
    EXPECT_EQ(MinuteOfDay::of(390)->time(), DateTime::fromTimeOfDay(6, 30));
}

TEST(cStartTime, newRecord_hasEmptyStartAndPredictedStart)
{
    cStartTime st;
    EXPECT_TRUE(st.StartTime().isEmpty());
    EXPECT_TRUE(st.PredictedStart().isEmpty());
    EXPECT_EQ(st.StartTimeID(), 0);
    EXPECT_FALSE(st.ModifiedFlag());
    // A new slot must say -1 here, because 0 would read as a predicted start at midnight.
    EXPECT_EQ(st.predictedStartSeconds(), -1);
}

TEST(cStartTime, setPredictedStart_textAloneForgetsStackedSecondsAndDay)
{
    cStartTime st;
    ModelInternals::setPredictedStart(st, 25200, DateTime::fromParts(2024, 6, 5, 10));
    EXPECT_EQ(st.PredictedStart(), QStringLiteral("7:00:00 AM"));
    EXPECT_EQ(st.predictedStartSeconds(), 25200);
    EXPECT_EQ(st.predictedRunDate(), DateTime::fromParts(2024, 6, 5));
    // The text overload has to reset the seconds and the run date as well; left behind, they would
    // describe 7:00 while the text says 8:00.
    ModelInternals::setPredictedStart(st, QStringLiteral("8:00:00 AM"));
    EXPECT_EQ(st.PredictedStart(), QStringLiteral("8:00:00 AM"));
    EXPECT_EQ(st.predictedStartSeconds(), -1);
    EXPECT_EQ(st.predictedRunDate(), DateTime::zero());
}

// A copy (made or assigned) carries the slot and its predicted start; predicting either one later
// leaves the other as it was, and a copy of an unpredicted slot has no predicted start.
TEST(cStartTime, copies_keepThePredictedStart_andStandApart)
{
    cStartTime st;
    st.setStartTimeID(9);
    st.setStartTime(QStringLiteral("6:00 AM"));
    cStartTime unpredicted(st);
    ModelInternals::setPredictedStart(st, 25200, DateTime::fromParts(2024, 6, 5, 10));
    cStartTime made(st);
    cStartTime assigned;
    assigned = st;
    for (const cStartTime* copy : {&made, &assigned}) {
        EXPECT_EQ(copy->StartTimeID(), 9);
        EXPECT_EQ(copy->StartTime(), QStringLiteral("6:00 AM"));
        EXPECT_EQ(copy->PredictedStart(), QStringLiteral("7:00:00 AM"));
        EXPECT_EQ(copy->predictedStartSeconds(), 25200);
        EXPECT_EQ(copy->predictedRunDate(), DateTime::fromParts(2024, 6, 5));
    }
    ModelInternals::setPredictedStart(st, QStringLiteral("8:00:00 AM"));
    // The source and one copy are now predicted again with different times, 8:00 and 32400 / 3600
    // = 9:00, while made is left alone. Had any two shared their prediction, one of the three
    // texts below would be wrong.
    ModelInternals::setPredictedStart(assigned, 32400, DateTime::zero());
    EXPECT_EQ(made.PredictedStart(), QStringLiteral("7:00:00 AM"));
    EXPECT_EQ(made.predictedStartSeconds(), 25200);
    EXPECT_EQ(st.PredictedStart(), QStringLiteral("8:00:00 AM"));
    EXPECT_EQ(assigned.PredictedStart(), QStringLiteral("9:00:00 AM"));
    EXPECT_TRUE(unpredicted.PredictedStart().isNull());
    EXPECT_EQ(unpredicted.predictedStartSeconds(), -1);
    EXPECT_EQ(unpredicted.predictedRunDate(), cStartTime().predictedRunDate());
    // assigned holds a 9:00 prediction at this point. Assigning a slot without one must drop it,
    // not merely skip copying.
    assigned = unpredicted;
    EXPECT_TRUE(assigned.PredictedStart().isEmpty());
    EXPECT_EQ(assigned.predictedStartSeconds(), -1);
}

TEST(StartTimes, add_filesUnderSttAndIdAndWritesKey)
{
    StartTimes sts;
    QString key;
    auto st = sts.Add(42, 3, 7, QStringLiteral("6:00 AM"), true, &key);
    EXPECT_EQ(key, QStringLiteral("STT42"));
    EXPECT_EQ(sts.Item(QStringLiteral("stt42")), st);
    EXPECT_EQ(st->LocalID(), 3);
    EXPECT_EQ(st->ProgramID(), 7);
    EXPECT_EQ(st->StartTime(), QStringLiteral("6:00 AM"));
    EXPECT_TRUE(st->ModifiedFlag());
}

TEST(StartTimes, addTakenId_raisesDuplicateKeyAndKeepsCount)
{
    StartTimes sts;
    sts.Add(1, 1, 7, QStringLiteral("OFF"), true);
    QString key;
    // The second Add reuses ID 1 with another local ID. It is refused, but key is written all the
    // same, so a filled key does not mean that the record was filed.
    EXPECT_EQ(errorOf([&] { sts.Add(1, 2, 7, QStringLiteral("OFF"), true, &key); }), errDuplicateKey);
    EXPECT_EQ(key, QStringLiteral("STT1"));
    EXPECT_EQ(sts.count(), 1);
    EXPECT_EQ(sts.Item(1)->LocalID(), 1);
}

TEST(StartTimes, itemMiss_passesTheStoreErrorNotMinus1000)
{
    StartTimes sts;
    sts.Add(1, 1, 7, QStringLiteral("OFF"), true);
    // A non-zero code shows that something was raised, and it must differ from errElementNotFound,
    // which is what RunTimes raises for a miss. A handler written for one collection does not fit
    // the other.
    const int keyMiss = errorOf([&] { sts.Item(QStringLiteral("STT2")); });
    const int posMiss = errorOf([&] { sts.Item(2); });
    EXPECT_NE(keyMiss, 0);
    EXPECT_NE(keyMiss, errElementNotFound);
    EXPECT_NE(posMiss, 0);
    EXPECT_NE(posMiss, errElementNotFound);
}

TEST(StartTimes, currentKey_probesTheStartTimeId)
{
    StartTimes sts;
    sts.Add(5, 1, 7, QStringLiteral("OFF"), true);
    // The text "1" is matched as a key, not as position 1 or local ID 1, so nothing is found and
    // the current key stays "NONE".
    sts.setCurrentKey(QStringLiteral("1"));
    EXPECT_EQ(sts.CurrentKey(), QStringLiteral("NONE"));
    sts.setCurrentKey(QStringLiteral("stt5"));
    EXPECT_EQ(sts.CurrentKey(), QStringLiteral("stt5"));
    // "NONE" cannot be used to clear the current key: it names no record, so the probe fails and
    // stt5 stays current.
    sts.setCurrentKey(QStringLiteral("NONE"));
    EXPECT_EQ(sts.CurrentKey(), QStringLiteral("stt5"));
    EXPECT_TRUE(sts.ObjectsAsXML().isEmpty());
}

TEST(RunTimes, add_filesUnderRunAndIdWithEveryField)
{
    RunTimes rts;
    QString key;
    auto rt = rts.Add(9, 5, 7, 12, 1, &key);
    EXPECT_EQ(key, QStringLiteral("RUN9"));
    EXPECT_EQ(rts.Item(QStringLiteral("RUN9")), rt);
    EXPECT_EQ(rt->LocalID(), 5);
    EXPECT_EQ(rt->ProgramID(), 7);
    EXPECT_EQ(rt->RunTime(), 12);
    EXPECT_EQ(rt->ModifiedFlag(), 1);
}

TEST(RunTimes, sendMark_anyNonZeroValueCounts)
{
    // The add-station path stores 1, the factories -1: both must be sent; 0 is not.
    RunTimes rts;
    // Adding 10 keeps the IDs positive and distinct: flags 1, -1 and 0 become RUN11, RUN9 and
    // RUN10.
    for (qint32 flag : {1, -1, 0}) rts.Add(flag + 10, 1, 7, 5, flag);
    EXPECT_NE(rts.Item(QStringLiteral("RUN11"))->ModifiedFlag(), 0);
    EXPECT_NE(rts.Item(QStringLiteral("RUN9"))->ModifiedFlag(), 0);
    EXPECT_EQ(rts.Item(QStringLiteral("RUN10"))->ModifiedFlag(), 0);
}

TEST(RunTimes, itemMiss_raisesMinus1000WithTheArgument)
{
    RunTimes rts;
    rts.Add(1, 1, 7, 5, 0);
    QString source, description;
    // Positions start at 1, so 0 misses even with one record filed. The message quotes the
    // argument as the caller gave it, number or key.
    EXPECT_EQ(errorOf([&] { rts.Item(0); }, &source, &description), errElementNotFound);
    EXPECT_EQ(source, QStringLiteral("RunTimes.Item [get]"));
    EXPECT_EQ(description, QStringLiteral("Element '0' not found in collection."));
    EXPECT_EQ(errorOf([&] { rts.Item(QStringLiteral("RUN2")); }, &source, &description), errElementNotFound);
    EXPECT_EQ(description, QStringLiteral("Element 'RUN2' not found in collection."));
}

TEST(RunTimes, addByObject_filesTheSameObjectAndSwallowsATakenKey)
{
    RunTimes rts;
    auto first = rts.Add(1, 1, 7, 5, 0);
    auto other = std::make_shared<cRunTime>();
    other->setRunTimeID(1);
    // other claims RUN1, which first already holds. AddByObject raises nothing, so a caller learns
    // of the refusal only from the count or by looking up the key.
    EXPECT_NO_THROW(rts.AddByObject(other));
    EXPECT_EQ(rts.count(), 1);
    EXPECT_EQ(rts.Item(1), first);
    EXPECT_NO_THROW(rts.AddByObject(nullptr));
    EXPECT_EQ(rts.count(), 1);

    auto fresh = std::make_shared<cRunTime>();
    fresh->setRunTimeID(2);
    rts.AddByObject(fresh);
    ASSERT_EQ(rts.count(), 2);
    // Changed after filing, and the lookup sees 33: the collection holds the shared object itself,
    // not a copy.
    fresh->setRunTime(33);
    EXPECT_EQ(rts.Item(QStringLiteral("RUN2"))->RunTime(), 33);
}
