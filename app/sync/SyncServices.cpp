#include "SyncServices.h"

#include "SyncMgr.h"

#include "core/AppServices.h"
#include "link/LinkControls.h"

namespace zamo {

void startSyncServices(AppServices& services)
{
    AppServices& s = services;
    need(s.linkControls, "SyncServices");
    need(s.syncMgr, "SyncServices").InitializeSyncMgr();
    s.closeAllHubs = [&s] {
        if (s.syncMgr) s.syncMgr->CloseAllHubs(s.exiting);
    };
}

} // namespace zamo
