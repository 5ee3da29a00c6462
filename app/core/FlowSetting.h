#pragma once

namespace zamo {

// The program's flow-unit setting ("WaterFlowSetting"): which family of units the screens offer and
// the stored unit codes of sites, controllers and stations name. Stored as 0, 1 and 2; the library's
// unit lists take that number (zam::FlowUnitsOffered).
enum class FlowSetting : int { Gallons = 0, Litres = 1, CubicMetres = 2 };

// The setting a stored number stands for. A number outside 0 to 2 (a settings file edited by hand) is
// kept as it is: no unit list offers anything for it, as before it was read.
constexpr FlowSetting flowSettingOf(int stored)
{
    return static_cast<FlowSetting>(stored);
}

// The number the setting is stored under: the settings file's value and the library's unit lists.
constexpr int flowSettingNumber(FlowSetting setting)
{
    return static_cast<int>(setting);
}

} // namespace zamo
