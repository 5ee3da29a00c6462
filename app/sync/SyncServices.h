#pragma once

namespace zamo {

struct AppServices;

// Start-up of the link and the synchronization for a run: the shared serial port and one-second
// timer (AppServices::linkControls), the run's synchronization manager (AppServices::syncMgr) with
// its first link object, and the closing of every link object's port at exit
// (AppServices::closeAllHubs). The synchronization commands register their routines on top.
void startSyncServices(AppServices& services);

} // namespace zamo
