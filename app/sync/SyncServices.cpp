#include "SyncServices.h"

#include "SyncMgr.h"

#include "core/AppServices.h"
#include "link/LinkControls.h"

namespace zamo {

void startSyncServices(AppServices& services)
{
    need(services.linkControls, "SyncServices");
    startHubClosing(services);
}

bool startHubClosing(AppServices& services)
{
    if (services.closeAllHubs) return false;
    if (services.linkControls) need(services.syncMgr, "SyncServices").InitializeSyncMgr();
    services.closeAllHubs = std::make_shared<SyncHubCloser>(services);
    return true;
}

void SyncHubCloser::CloseAllHubs()
{
    if (m_services.syncMgr) m_services.syncMgr->CloseAllHubs(m_services.exiting);
}

} // namespace zamo
