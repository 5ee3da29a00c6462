#pragma once

#include "zamcore/Enums.h"

#include <QtGlobal>
#include <optional>
#include <vector>

namespace zam {

// Whose stored WaterFlowUnits code is read. Sites and controllers keep the position of their unit in
// the unit list of the flow-unit setting plus one (0 while none was ever chosen); stations keep codes
// of their own.
enum class FlowUnitOwner { Site, Controller, Station };

// The units the program's flow-unit setting ("WaterFlowSetting": 0 gallons, 1 litres per minute,
// 2 cubic metres per hour) offers, in the order of its unit lists: GPM and GPH; L/min; m³/hr. None for
// any other setting.
std::vector<EnumFlowUnits> FlowUnitsOffered(int flowSetting);

// The unit a stored code stands for under a flow-unit setting: the one mapping that screens,
// printouts and the history name units by.
//   site, controller: 1 the list's first unit, 2 its second (GPH under the gallon setting); 0, never
//                     chosen, counts as the first, as the database load takes it.
//   station:          gallons: 2 GPH, any other code GPM; litres: L/min; cubic metres: m³/hr, whatever
//                     the code (the stations panel puts the code right when it shows the station).
// None for a code the setting's list has no unit for (a site's 2 once the setting went from gallons
// to litres, a negative code) and for a setting outside 0 to 2.
std::optional<EnumFlowUnits> FlowUnitOf(qint32 storedCode, FlowUnitOwner owner, int flowSetting);

// The code an owner stores for a unit of the setting's list; none when the setting does not offer it.
// Station codes: gallons GPM 1, GPH 2; litres 1; cubic metres 0.
std::optional<qint32> FlowUnitCode(EnumFlowUnits unit, FlowUnitOwner owner, int flowSetting);

// Whether a flow in that unit is a flow per hour (GPH, m³/hr) rather than per minute.
bool IsPerHour(EnumFlowUnits unit);

} // namespace zam
