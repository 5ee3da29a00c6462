#pragma once

#include "core/ExitParts.h"

namespace zamo {

struct AppServices;

// The exit's closing of every link object's port, through the run's synchronization manager.
class SyncHubCloser final : public HubCloser {
public:
    explicit SyncHubCloser(AppServices& services) : m_services(services) {}
    void CloseAllHubs() override;

private:
    AppServices& m_services;
};

// Start-up of the link and the synchronization for a run, once the composition root has made the
// shared serial port and one-second timer (AppServices::linkControls) and the run's synchronization
// manager (AppServices::syncMgr): the manager's first link object, and the closing of every link
// object's port at exit (AppServices::closeAllHubs). The synchronization commands register their
// routines on top.
void startSyncServices(AppServices& services);
// The closing of every link object's port at exit (AppServices::closeAllHubs), with the manager's
// first link object where the run has the shared serial port: the one place the exit's step is set.
// A run whose start-up set it already keeps it: false.
bool startHubClosing(AppServices& services);

} // namespace zamo
