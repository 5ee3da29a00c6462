// The season adjust's rules on a run time: what a controller is sent (and the screens and sheets
// show), the tab's way back to stored minutes, and the prediction's seconds.
#include "zamcore/SeasonAdjust.h"

#include <gtest/gtest.h>

using namespace zam;

namespace {

// The product as it must not be written: percent × 0.01 × minutes.
qint64 hundredthsFirst(qint64 minutes, qint64 percent)
{
    return roundHalfEven(double(percent) * 0.01 * double(minutes));
}

// The exact product, a half to even, in whole numbers.
qint64 exactHalfEven(qint64 minutes, qint64 percent)
{
    const qint64 n = minutes * percent;
    qint64 q = n / 100;
    const qint64 r = n % 100;
    if (2 * r > 100 || (2 * r == 100 && q % 2 == 1)) ++q;
    return q;
}

} // namespace

// Pairs where one rounding or another would give a different whole minute: the value sent is the
// one in the table, whatever the other spellings give.
TEST(SeasonAdjust, sentMinutes_casesWhereRoundingsDiffer_keepTheControllersValue)
{
    struct Case {
        qint64 minutes;
        qint64 percent;
        qint64 sent;          // what the controller is sent and runs
        qint64 hundredths;    // percent × 0.01 × minutes, rounded
        qint64 exact;         // the exact product, rounded
        qint64 predictedSecs; // the prediction's seconds
    };
    const Case cases[] = {
        {15, 70, 10, 11, 10, 630}, // 10.5: the sent product is exactly a half, to even
        {30, 35, 10, 11, 10, 630},
        {25, 114, 28, 29, 28, 1710},
        {45, 70, 31, 32, 32, 1890}, // 31.5 in exact terms, just below it in double precision
        {50, 57, 28, 29, 28, 1710},
        {75, 138, 103, 104, 104, 6210},
        {110, 115, 126, 127, 126, 7590},
        {3, 50, 2, 2, 2, 90},  // 1.5 to 2
        {5, 50, 2, 2, 2, 150}, // 2.5 to 2
        {7, 30, 2, 2, 2, 126}, // 2.1
        {10, 150, 15, 15, 15, 900},
        {15, 100, 15, 15, 15, 900},
        {0, 70, 0, 0, 0, 0},
        {20, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minutes << " min at " << c.percent << " %");
        EXPECT_EQ(SentRunMinutes(c.minutes, c.percent), c.sent);
        EXPECT_EQ(hundredthsFirst(c.minutes, c.percent), c.hundredths);
        EXPECT_EQ(exactHalfEven(c.minutes, c.percent), c.exact);
        EXPECT_EQ(PredictedRunSeconds(c.minutes, PredictionSeasonFactor(c.percent)), c.predictedSecs);
    }
}

// Over every run time a controller holds (0 to 959 minutes) and every percentage it takes (0 to 159),
// the value sent and the hundredths-first spelling part in exactly 180 pairs, each by one minute.
TEST(SeasonAdjust, sentMinutes_againstHundredthsFirst_differIn180Pairs)
{
    int differing = 0;
    for (qint64 minutes = 0; minutes < 960; ++minutes) {
        for (qint64 percent = 0; percent < 160; ++percent) {
            const qint64 sent = SentRunMinutes(minutes, percent);
            const qint64 other = hundredthsFirst(minutes, percent);
            if (sent == other) continue;
            ++differing;
            EXPECT_EQ(other - sent, 1) << minutes << " min at " << percent << " %";
        }
    }
    EXPECT_EQ(differing, 180);
}

// The prediction works in seconds from a single-precision factor: a predicted run may be up to half a
// minute longer or shorter than the minutes sent, never more.
TEST(SeasonAdjust, predictedSeconds_stayWithinHalfAMinuteOfTheSentMinutes)
{
    EXPECT_EQ(PredictionSeasonFactor(70), 0.7f);
    EXPECT_EQ(PredictionSeasonFactor(100), 1.0f);
    for (qint64 minutes = 0; minutes < 960; ++minutes) {
        for (qint64 percent = 0; percent < 160; ++percent) {
            const qint64 seconds = PredictedRunSeconds(minutes, PredictionSeasonFactor(percent));
            ASSERT_LE(std::abs(seconds - 60 * SentRunMinutes(minutes, percent)), 30) << minutes << " " << percent;
        }
    }
    // Large values show the single-precision factor: 0.7f is a little below 0.7.
    EXPECT_EQ(PredictedRunSeconds(1000000, PredictionSeasonFactor(70)), 41999999);
}

TEST(SeasonAdjust, storedMinutes_turnAnEntryBack_andKeepItWithoutAPercentage)
{
    struct Case {
        qint64 entered;
        qint64 percent;
        qint64 stored;
    };
    const Case cases[] = {
        {10, 70, 14},                              // 14.29
        {15, 100, 15}, {15, 150, 10}, {5, 40, 12}, // 12.5 to even
        {7, 40, 18},                               // 17.5 to even
        {30, 0, 30},   {30, -10, 30},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StoredRunMinutes(c.entered, c.percent), c.stored) << c.entered << " at " << c.percent;
}
