#pragma once

namespace zamo {

// Whether the automatic verification runs when the user leaves a changed controller (the setting
// "VerifyMode"): off or on, stored as 0 and 1.
enum class VerifyMode : int { Off = 0, On = 1 };

// The mode a stored number stands for: any number but 0 is on (the settings file may hold -1).
constexpr VerifyMode verifyModeOf(int stored)
{
    return stored != 0 ? VerifyMode::On : VerifyMode::Off;
}

// The number the mode is stored under: the settings file's value and the verification manager's
// VerMode.
constexpr int verifyModeNumber(VerifyMode mode)
{
    return static_cast<int>(mode);
}

} // namespace zamo
