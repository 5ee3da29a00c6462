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
    s.closeAllHubs = std::make_shared<SyncHubCloser>(s);
}

void SyncHubCloser::CloseAllHubs()
{
    if (m_services.syncMgr) m_services.syncMgr->CloseAllHubs(m_services.exiting);
}

} // namespace zamo
