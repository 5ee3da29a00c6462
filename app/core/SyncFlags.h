#pragma once

namespace zamo {

// The two flags every synchronization run and the main window's minute timer share.
struct SyncFlags {
    // The user's request to stop a transmission (Cancel of the synchronization dialog); the site and
    // controller loops and every reply wait stop while it is set.
    bool CancelCommFlag = false;
    // Set while a transmission loop runs, so that the minute timer never starts a second one.
    bool SyncInProgress = false;
};

} // namespace zamo
