#include "SyncServices.h"

#include "SyncMgr.h"

#include "core/AppServices.h"
#include "link/LinkControls.h"

namespace zamo {

HistoryPorts historyPortsOf(const AppServices& services)
{
    return HistoryPorts{services.system, services.verFunctions, services.verifyMgr, services.clock, services.texts};
}

SyncCommandPorts syncCommandPortsOf(const AppServices& services)
{
    return SyncCommandPorts{services.boxes, services.texts, services.settings, services.clock, services.system};
}

SyncMgrPorts syncMgrPortsOf(const AppServices& services)
{
    return SyncMgrPorts{services.settings,  services.clock,      services.texts,        services.boxes,
                        services.commLog,   services.commReport, services.linkControls, services.system,
                        services.syncFlags, services.busy,       services.notifier};
}

AutoSyncPorts autoSyncPortsOf(const AppServices& services)
{
    return AutoSyncPorts{services.settings,     services.clock,     services.texts,        services.boxes,
                         services.commLog,      services.syncFlags, services.linkControls, services.system,
                         services.verFunctions, services.verifyMgr};
}

FieldCommandPorts fieldCommandPortsOf(const AppServices& services)
{
    return FieldCommandPorts{services.texts,        services.boxes,     services.clock,    services.system,
                             services.busy,         services.syncFlags, services.notifier, services.commReport,
                             services.hasPrivilege, services.testMode};
}

void startSyncServices(AppServices& services)
{
    need(services.linkControls, "SyncServices");
    startHubClosing(services);
}

bool startHubClosing(AppServices& services)
{
    if (services.closeAllHubs) return false;
    if (services.linkControls) need(services.syncMgr, "SyncServices").InitializeSyncMgr();
    services.closeAllHubs = std::make_shared<SyncHubCloser>(services.syncMgr, services.exiting);
    return true;
}

void SyncHubCloser::CloseAllHubs()
{
    if (m_syncMgr) m_syncMgr->CloseAllHubs(m_exiting);
}

} // namespace zamo
