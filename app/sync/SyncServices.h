#pragma once

namespace zamo {

struct AppServices;

// Start-up of the link and the synchronization for a run, once the composition root has made the
// shared serial port and one-second timer (AppServices::linkControls) and the run's synchronization
// manager (AppServices::syncMgr): the manager's first link object, and the closing of every link
// object's port at exit (AppServices::closeAllHubs). The synchronization commands register their
// routines on top.
void startSyncServices(AppServices& services);

} // namespace zamo
