#include "zamplatform/Numeric.h"
#include "zamplatform/ZamError.h"

#include <gtest/gtest.h>

TEST(Numeric, roundHalfEven_table)
{
    const std::pair<double, qint64> cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {3.5, 4}, {-0.5, 0}, {-1.5, -2},
                                               {-2.5, -2}, {2.4999, 2}, {2.5001, 3}, {7.0, 7}, {1e9 + 0.5, 1000000000}};
    for (const auto& [in, out] : cases) EXPECT_EQ(zam::roundHalfEven(in), out) << in;
}

TEST(Numeric, narrowing_raisesOverflow)
{
    EXPECT_EQ(zam::toInt16(qint64(32767)), 32767);
    EXPECT_EQ(zam::toInt16(qint64(-32768)), -32768);
    EXPECT_EQ(zam::toInt16(32766.5), 32766);
    for (qint64 bad : {qint64(32768), qint64(-32769), qint64(1) << 40}) {
        try {
            zam::toInt16(bad, QStringLiteral("here"));
            ADD_FAILURE() << bad;
        } catch (const zam::ZamError& e) {
            EXPECT_EQ(e.number(), 6);
            EXPECT_EQ(e.description(), QStringLiteral("Overflow"));
            EXPECT_EQ(e.source(), QStringLiteral("here"));
        }
    }
    EXPECT_THROW(zam::toInt32(qint64(1) << 31), zam::ZamError);
    EXPECT_EQ(zam::toInt32((qint64(1) << 31) - 1), 2147483647);
}
