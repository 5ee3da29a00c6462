/*
 * Checks the rounding of doubles to 64-bit integers, where ties go to the even neighbour, and the
 * narrowing of numbers to 16 and 32 bits. Rounding is compared with a small table and then with
 * the C library over a wide range; values that do not fit must raise a ZamError and not wrap
 * around.
 */
#include "zamplatform/Numeric.h"
#include "zamplatform/ZamError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

TEST(Numeric, roundHalfEven_table)
{
    const std::pair<double, qint64> cases[] = {{0.5, 0},
                                               {1.5, 2},
                                               {2.5, 2},
                                               {3.5, 4},
                                               {-0.5, 0},
                                               {-1.5, -2},
                                               {-2.5, -2},
                                               {2.4999, 2},
                                               {2.5001, 3},
                                               {7.0, 7},
                                               {1e9 + 0.5, 1000000000}};
    for (const auto& [in, out] : cases) EXPECT_EQ(zam::roundHalfEven(in), out) << in;
}

// The inline rounding gives what the rounding of the C library gives, ties and the ends of its
// range included, and every value a draw of the generator scaled to event IDs can take.
TEST(Numeric, roundHalfEven_matchesNearbyint_overTheWholeInlineRange)
{
    // From 2^52 on, doubles have no fraction. Just below it halves still exist: big - 0.5 is a tie
    // between an odd number and 2^52, and goes up to 2^52.
    const double big = 4503599627370496.0; // 2^52
    // 0.49999999999999994 is the largest double below one half. Adding 0.5 and cutting off the
    // fraction would turn it into 1, so it catches that shortcut.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  0.49999999999999994,
                                  -0.49999999999999994,
                                  1e-300,
                                  -1e-300,
                                  big - 0.5,
                                  big - 1.5,
                                  -(big - 0.5),
                                  -(big - 1.5),
                                  big - 1,
                                  big,
                                  -big,
                                  2 * big + 2,
                                  -(2 * big + 2),
                                  9.2e18,
                                  -9.2e18,
                                  123456.5,
                                  123457.5,
                                  -123456.5,
                                  -123457.5};
    // A quarter is exact in binary, so the sum gathers no error and each second step is a true
    // tie.
    for (double v = 0.25; v < 1e5; v += 0.25) {
        values.push_back(v);
        values.push_back(-v);
    }
    // nearbyint follows the current rounding mode, which by default is to nearest with ties to
    // even.
    for (const double v : values) EXPECT_EQ(zam::roundHalfEven(v), static_cast<qint64>(std::nearbyint(v))) << v;
    // The generator's values (whole multiples of 2^-24) scaled as event IDs are drawn.
    for (std::uint32_t state = 0; state < (1u << 24); ++state) {
        // Dividing by 2^24 is exact, and so is the product below, so real ties occur: state 2^18
        // scaled by 500000 is 7812.5, which must give 7812.
        const double draw = static_cast<double>(state) / 16777216.0;
        for (const double scale : {500000.0, 100000.0}) {
            const double x = draw * scale;
            // Ends at the first mismatch; an expectation for each of some 33 million values could
            // flood the output.
            if (zam::roundHalfEven(x) != static_cast<qint64>(std::nearbyint(x))) {
                ADD_FAILURE() << "state " << state << " scale " << scale;
                return;
            }
        }
    }
}

TEST(Numeric, roundHalfEven_outsideItsRange_raisesOverflow)
{
    // The range of qint64 ends near 9.22e18, so 1e19 does not fit, while the 9.2e18 tried above
    // does.
    for (const double bad : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN(), 1e19, -1e19})
        EXPECT_THROW(zam::roundHalfEven(bad), zam::ZamError) << bad;
}

TEST(Numeric, narrowing_raisesOverflow)
{
    EXPECT_EQ(zam::toInt16(qint64(32767)), 32767);
    EXPECT_EQ(zam::toInt16(qint64(-32768)), -32768);
    // A double is rounded half to even before it is narrowed, so the tie goes down to 32766.
    EXPECT_EQ(zam::toInt16(32766.5), 32766);
    // The low 16 bits of 2^40 are all zero, so a plain cast would quietly give 0.
    for (qint64 bad : {qint64(32768), qint64(-32769), qint64(1) << 40}) {
        try {
            zam::toInt16(bad, QStringLiteral("here"));
            ADD_FAILURE() << bad;
        } catch (const zam::ZamError& e) {
            // The error carries the overflow number and text, and its source is the second
            // argument of the call.
            EXPECT_EQ(e.number(), 6);
            EXPECT_EQ(e.description(), QStringLiteral("Overflow"));
            EXPECT_EQ(e.source(), QStringLiteral("here"));
        }
    }
    // 2^31 is one more than the largest 32-bit value, which the next line accepts.
    EXPECT_THROW(zam::toInt32(qint64(1) << 31), zam::ZamError);
    EXPECT_EQ(zam::toInt32((qint64(1) << 31) - 1), 2147483647);
}
