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

TEST_P(StartTimeSAM, text_givesSecondsAfterMidnightOrMinusOne)
{
    cStartTime st;
    st.setStartTime(QString::fromUtf8(GetParam().text));
    EXPECT_EQ(st.StartTimeSAM(), GetParam().seconds) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Texts, StartTimeSAM,
                         ::testing::Values(SamCase{"OFF", -1}, SamCase{"", -1}, SamCase{"not a time", -1},
                                           SamCase{"12:00 AM", 0}, SamCase{"12:30 PM", 45000},
                                           SamCase{"6:30 PM", 66600}, SamCase{"18:30", 66600},
                                           SamCase{"11:59 PM", 86340}, SamCase{"07:15:30", 26130},
                                           SamCase{"3/4/2024 6:30 PM", 66600}));

TEST(cStartTime, newRecord_hasEmptyStartAndPredictedStart)
{
    cStartTime st;
    EXPECT_TRUE(st.StartTime().isEmpty());
    EXPECT_TRUE(st.PredictedStart().isEmpty());
    EXPECT_EQ(st.StartTimeID(), 0);
    EXPECT_FALSE(st.ModifiedFlag());
    EXPECT_EQ(st.predictedStartSeconds(), -1);
}

TEST(cStartTime, setPredictedStart_textAloneForgetsStackedSecondsAndDay)
{
    cStartTime st;
    ModelInternals::setPredictedStart(st, QStringLiteral("7:00:00 AM"), 25200, DateTime::fromParts(2024, 6, 5, 10));
    EXPECT_EQ(st.PredictedStart(), QStringLiteral("7:00:00 AM"));
    EXPECT_EQ(st.predictedStartSeconds(), 25200);
    EXPECT_EQ(st.predictedRunDate(), DateTime::fromParts(2024, 6, 5));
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
    ModelInternals::setPredictedStart(st, QStringLiteral("7:00:00 AM"), 25200, DateTime::fromParts(2024, 6, 5, 10));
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
    ModelInternals::setPredictedStart(assigned, QStringLiteral("9:00:00 AM"), 32400, DateTime::zero());
    EXPECT_EQ(made.PredictedStart(), QStringLiteral("7:00:00 AM"));
    EXPECT_EQ(made.predictedStartSeconds(), 25200);
    EXPECT_EQ(st.PredictedStart(), QStringLiteral("8:00:00 AM"));
    EXPECT_EQ(assigned.PredictedStart(), QStringLiteral("9:00:00 AM"));
    EXPECT_TRUE(unpredicted.PredictedStart().isNull());
    EXPECT_EQ(unpredicted.predictedStartSeconds(), -1);
    EXPECT_EQ(unpredicted.predictedRunDate(), cStartTime().predictedRunDate());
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
    EXPECT_EQ(errorOf([&] { sts.Add(1, 2, 7, QStringLiteral("OFF"), true, &key); }), errDuplicateKey);
    EXPECT_EQ(key, QStringLiteral("STT1"));
    EXPECT_EQ(sts.count(), 1);
    EXPECT_EQ(sts.Item(1)->LocalID(), 1);
}

TEST(StartTimes, itemMiss_passesTheStoreErrorNotMinus1000)
{
    StartTimes sts;
    sts.Add(1, 1, 7, QStringLiteral("OFF"), true);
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
    sts.setCurrentKey(QStringLiteral("1"));
    EXPECT_EQ(sts.CurrentKey(), QStringLiteral("NONE"));
    sts.setCurrentKey(QStringLiteral("stt5"));
    EXPECT_EQ(sts.CurrentKey(), QStringLiteral("stt5"));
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
    EXPECT_NO_THROW(rts.AddByObject(other));
    EXPECT_EQ(rts.count(), 1);
    EXPECT_EQ(rts.Item(1), first);
    EXPECT_NO_THROW(rts.AddByObject(nullptr));
    EXPECT_EQ(rts.count(), 1);

    auto fresh = std::make_shared<cRunTime>();
    fresh->setRunTimeID(2);
    rts.AddByObject(fresh);
    ASSERT_EQ(rts.count(), 2);
    fresh->setRunTime(33);
    EXPECT_EQ(rts.Item(QStringLiteral("RUN2"))->RunTime(), 33);
}
