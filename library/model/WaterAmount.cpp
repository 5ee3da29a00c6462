/*
 * Turns a run time in seconds and a flow rate into an amount of water, the station's unit code
 * deciding whether the rate counts per minute or per hour.
 */
#include "zamcore/WaterAmount.h"

namespace zam {

std::optional<FlowBasis> StationFlowBasis(qint32 stationUnitCode)
{
    switch (stationUnitCode) {
    case 1: return FlowBasis::PerMinute;
    case 0:
    case 2: return FlowBasis::PerHour;
    default: return std::nullopt;
    }
}

double WaterAmount(qint32 durationSeconds, double flow, FlowBasis basis)
{
    const double minutes = durationSeconds / 60.0;
    // A flow of 3000 per hour becomes 50 per minute, so 120 seconds give 100.
    const double perMinute = basis == FlowBasis::PerHour ? flow / 60.0 : flow;
    return perMinute * minutes;
}

std::optional<double> StationWaterAmount(qint32 durationSeconds, double flow, qint32 stationUnitCode)
{
    const auto basis = StationFlowBasis(stationUnitCode);
    if (!basis) return std::nullopt;
    return WaterAmount(durationSeconds, flow, *basis);
}

} // namespace zam
