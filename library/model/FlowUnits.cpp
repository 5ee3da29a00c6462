/*
 * Translates stored flow unit codes to units and back, for one flow setting. Both directions rest
 * on the order FlowUnitsOffered lists units in: a code is normally the 1-based position there, so
 * reordering a list changes what stored codes mean.
 */
#include "zamcore/FlowUnits.h"

#include <algorithm>

namespace zam {

std::vector<EnumFlowUnits> FlowUnitsOffered(int flowSetting)
{
    switch (flowSetting) {
    case 0: return {eGalPerMin, eGalPerHour};
    case 1: return {eLTPerMin};
    case 2: return {eM3PerHour};
    default: return {};
    }
}

std::optional<EnumFlowUnits> FlowUnitOf(qint32 storedCode, FlowUnitOwner owner, int flowSetting)
{
    const std::vector<EnumFlowUnits> offered = FlowUnitsOffered(flowSetting);
    if (offered.empty() || storedCode < 0) return std::nullopt;
    if (owner == FlowUnitOwner::Station) {
        // For a station here, 2 is per hour and every other non-negative code per minute.
        if (flowSetting == 0) return storedCode == 2 ? eGalPerHour : eGalPerMin;
        return offered.front();
    }
    // 0 reads as the first unit, just as 1 does.
    const size_t position = storedCode == 0 ? 0 : size_t(storedCode - 1);
    if (position >= offered.size()) return std::nullopt;
    return offered[position];
}

std::optional<qint32> FlowUnitCode(EnumFlowUnits unit, FlowUnitOwner owner, int flowSetting)
{
    const std::vector<EnumFlowUnits> offered = FlowUnitsOffered(flowSetting);
    const auto it = std::find(offered.begin(), offered.end(), unit);
    if (it == offered.end()) return std::nullopt;
    const qint32 position = qint32(it - offered.begin());
    // FlowUnitOf reads this 0 back as the one unit offered.
    if (owner == FlowUnitOwner::Station && flowSetting == 2) return 0;
    return position + 1;
}

bool IsPerHour(EnumFlowUnits unit)
{
    return unit == eGalPerHour || unit == eM3PerHour;
}

} // namespace zam
