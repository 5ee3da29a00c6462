#include "SyncServices.h"

#include "SyncMgr.h"

#include "core/AppServices.h"
#include "link/LinkControls.h"
#include "link/QtLinkPort.h"

namespace zamo {

void startSyncServices(AppServices& services)
{
    AppServices& s = services;
    if (!s.linkControls)
        s.linkControls = createLinkControls(s.settings);
    if (!s.syncMgr)
        s.syncMgr = std::make_shared<SyncMgr>(s);
    s.syncMgr->InitializeSyncMgr();
    s.closeAllHubs = [&s] {
        if (s.syncMgr)
            s.syncMgr->CloseAllHubs(s.exiting);
    };
}

} // namespace zamo
