/*
 * Hands each synchronization part the run's slots in AppServices, with small port bundles nested
 * into the larger ones. At start-up, startSyncServices goes through startHubClosing, which
 * prepares the manager and fills the exit's slot; at exit, SyncHubCloser passes the call on to the
 * manager.
 */
#include "SyncServices.h"

#include "SyncMgr.h"

#include "core/AppServices.h"
#include "link/LinkControls.h"

namespace zamo {

HistoryPorts historyPortsOf(const AppServices& services)
{
    return HistoryPorts{services.system, services.verFunctions, services.verifyMgr, services.clock, services.texts};
}

namespace {
BasicPorts basicPortsOf(const AppServices& services)
{
    return BasicPorts{services.texts, services.boxes, services.clock};
}

HubPorts hubPortsOf(const AppServices& services)
{
    return HubPorts{basicPortsOf(services), services.settings, services.commLog, services.syncFlags};
}

SyncRunPorts syncRunPortsOf(const AppServices& services)
{
    return SyncRunPorts{services.system, services.busy, services.notifier, services.commReport};
}
} // namespace

SyncCommandPorts syncCommandPortsOf(const AppServices& services)
{
    return SyncCommandPorts{basicPortsOf(services), services.settings, services.system};
}

SyncMgrPorts syncMgrPortsOf(const AppServices& services)
{
    // Aggregate initialization goes by position: the two bases in their declared order, then
    // linkControls.
    return SyncMgrPorts{hubPortsOf(services), syncRunPortsOf(services), services.linkControls};
}

AutoSyncPorts autoSyncPortsOf(const AppServices& services)
{
    return AutoSyncPorts{hubPortsOf(services), services.linkControls, services.system, services.verFunctions,
                         services.verifyMgr};
}

FieldCommandPorts fieldCommandPortsOf(const AppServices& services)
{
    return FieldCommandPorts{basicPortsOf(services), syncRunPortsOf(services), services.syncFlags,
                             services.hasPrivilege, services.testMode};
}

void startSyncServices(AppServices& services)
{
    need(services.linkControls, "SyncServices");
    startHubClosing(hubClosingPortsOf(services));
}

HubClosingPorts hubClosingPortsOf(AppServices& services)
{
    return HubClosingPorts{services.closeAllHubs, services.linkControls, services.syncMgr, services.exiting};
}

bool startHubClosing(const HubClosingPorts& ports)
{
    if (ports.closeAllHubs) return false;
    // Comes before the slot is set, so an error raised here leaves it empty and a later call can
    // try again.
    if (ports.linkControls) need(ports.syncMgr, "SyncServices").InitializeSyncMgr();
    // The closer binds to the run's slots, not to ports, which may be a temporary.
    ports.closeAllHubs = std::make_shared<SyncHubCloser>(ports.syncMgr, ports.exiting);
    return true;
}

void SyncHubCloser::CloseAllHubs()
{
    // Without a manager nothing is closed; the flag's value is taken at this call.
    if (m_syncMgr) m_syncMgr->CloseAllHubs(m_exiting);
}

} // namespace zamo
