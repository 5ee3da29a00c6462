#pragma once

// The program's own link over the simulated site interface on a pseudo-terminal: the settings name
// the terminal as com port 1, and the services get those settings and the link's Qt serial port and
// clock over them, as the composition root makes them.

#include "MapSettings.h"

#include "core/AppServices.h"
#include "core/SettingsMgr.h"
#include "link/LinkClock.h"
#include "link/LinkControls.h"
#include "link/QtLinkPort.h"
#include "zamplatform/SettingsStore.h"

#include <QString>
#include <memory>
#include <string>

namespace zamtest {

inline void linkThroughPty(zamo::AppServices& services, const std::shared_ptr<MapSettings>& settings,
                           const std::string& ptyPath)
{
    settings->writeString(zam::SettingsStore::kSettingsKey, zamo::comPortDeviceName(1),
                          QString::fromStdString(ptyPath));
    services.settings = settings;
    services.linkControls = std::make_shared<zamo::LinkControls>(std::make_shared<zamo::QtLinkPort>(settings),
                                                                 std::make_shared<zamo::QtLinkClock>(5));
}

// Com port `port` named as a device that does not exist: opening it fails as an unplugged adapter's
// does.
inline void noDeviceOn(MapSettings& settings, int port)
{
    settings.writeString(zam::SettingsStore::kSettingsKey, zamo::comPortDeviceName(port),
                         QStringLiteral("/nonexistent/serial-device"));
}

} // namespace zamtest
