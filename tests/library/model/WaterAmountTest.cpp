// The one counting of watered amounts by a station's stored unit code.
#include "zamcore/WaterAmount.h"

#include <gtest/gtest.h>

using namespace zam;

TEST(WaterAmount, stationCodes_countPerMinuteOrPerHour_andOtherCodesHaveNoRule)
{
    struct Case {
        qint32 code;
        qint32 seconds;
        double flow;
        std::optional<double> water;
    };
    const Case cases[] = {
        {1, 1800, 120, 3600.0}, // per minute: 30 min x 120
        {2, 1800, 120, 60.0},   // per hour: 30 min x 2
        {0, 1800, 120, 60.0},   // per hour too
        {1, 90, 10, 15.0},      // part minutes count
        {1, 0, 10, 0.0},
        {2, 59, 60, 59.0 / 60.0},
        {3, 1800, 120, std::nullopt},
        {-1, 1800, 120, std::nullopt},
        {7, 1800, 120, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StationWaterAmount(c.seconds, c.flow, c.code), c.water) << c.code << " " << c.seconds;
        EXPECT_EQ(StationFlowBasis(c.code).has_value(), c.water.has_value()) << c.code;
    }
    EXPECT_EQ(WaterAmount(3600, 30, FlowBasis::PerHour), 30.0);
    EXPECT_EQ(WaterAmount(3600, 30, FlowBasis::PerMinute), 1800.0);
}
