#pragma once

#include <QtGlobal>
#include <optional>

namespace zam {

// How a station's stored flow-unit code counts its flow when the water of a run is worked out: code 1
// is a flow per minute, codes 0 and 2 a flow per hour. Other codes have no rule. This is the one
// counting of the watering history: the compaction of old days into summaries, the Overview's lists
// and the Analysis screen all use it.
enum class FlowBasis { PerMinute, PerHour };

std::optional<FlowBasis> StationFlowBasis(qint32 stationUnitCode);

// The water of a run of durationSeconds at flow: the flow times the minutes run, a flow per hour
// first divided by 60. Worked out in floating point, not rounded.
double WaterAmount(qint32 durationSeconds, double flow, FlowBasis basis);

// The same by a station's unit code; none for a code that has no rule.
std::optional<double> StationWaterAmount(qint32 durationSeconds, double flow, qint32 stationUnitCode);

} // namespace zam
