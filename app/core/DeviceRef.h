#pragma once

#include <QString>
#include <QtGlobal>

namespace zamo {

// The level of a device in the network, as the device trees tag their nodes and the screens open:
// the system, a site, a controller, or a controller opened at its programs (the Programming screen's
// Scheduling tab, which is shown as the controller itself).
enum class Level : int { System = 0, Site = 1, Controller = 2, Programs = 4 };

// One device of the network: its level and its database ID.
struct DeviceRef {
    Level level = Level::System;
    qint32 id = 0;
    bool operator==(const DeviceRef&) const = default;
};

// The level a node tag or a stored level number stands for; numbers outside the enumeration are
// taken as the system, the level every screen falls back to.
constexpr Level levelOf(int number)
{
    switch (number) {
    case 1: return Level::Site;
    case 2: return Level::Controller;
    case 4: return Level::Programs;
    default: return Level::System;
    }
}

// The number a level is stored under (tree tags, the back stack's state).
constexpr int levelNumber(Level level)
{
    return static_cast<int>(level);
}

// A readable form for logs and test records: "Site:7".
inline QString toText(DeviceRef device)
{
    static constexpr const char* kNames[] = {"System", "Site", "Controller", "?", "Programs"};
    const int n = levelNumber(device.level);
    const char* name = n >= 0 && n < 5 ? kNames[n] : "?";
    return QString::fromLatin1(name) + QLatin1Char(':') + QString::number(device.id);
}

} // namespace zamo
