#pragma once

#include "core/ExitParts.h"
#include "sync/AutoSync.h"
#include "sync/FieldCommands.h"
#include "sync/HistoryMgr.h"
#include "sync/SyncCommands.h"
#include "sync/SyncMgr.h"

namespace zamo {

struct AppServices;

// The ports of the synchronization's parts, made from the run's slots: each reads its slots at every
// use, so the context must outlive the part.
HistoryPorts historyPortsOf(const AppServices& services);
SyncCommandPorts syncCommandPortsOf(const AppServices& services);
SyncMgrPorts syncMgrPortsOf(const AppServices& services);
AutoSyncPorts autoSyncPortsOf(const AppServices& services);
FieldCommandPorts fieldCommandPortsOf(const AppServices& services);

// The exit's closing of every link object's port, through the run's synchronization manager; both
// slots are read when the exit closes (the exit sets the flag just before).
class SyncHubCloser final : public HubCloser {
public:
    SyncHubCloser(const std::shared_ptr<SyncMgr>& syncMgr, const bool& exiting) : m_syncMgr(syncMgr), m_exiting(exiting)
    {}
    void CloseAllHubs() override;

private:
    const std::shared_ptr<SyncMgr>& m_syncMgr;
    const bool& m_exiting;
};

// Start-up of the link and the synchronization for a run, once the composition root has made the
// shared serial port and one-second timer (AppServices::linkControls) and the run's synchronization
// manager (AppServices::syncMgr): the manager's first link object, and the closing of every link
// object's port at exit (AppServices::closeAllHubs). The synchronization commands register their
// routines on top.
void startSyncServices(AppServices& services);
// What the exit's closing of the link objects' ports is set from: the run's slot of the exit's step,
// the shared serial port, the run's manager and the exit flag (read when the exit closes).
struct HubClosingPorts {
    std::shared_ptr<HubCloser>& closeAllHubs;
    const std::shared_ptr<LinkControls>& linkControls;
    const std::shared_ptr<SyncMgr>& syncMgr;
    const bool& exiting;
};
HubClosingPorts hubClosingPortsOf(AppServices& services);

// The closing of every link object's port at exit (AppServices::closeAllHubs), with the manager's
// first link object where the run has the shared serial port: the one place the exit's step is set.
// A run whose start-up set it already keeps it: false.
bool startHubClosing(const HubClosingPorts& ports);

} // namespace zamo
