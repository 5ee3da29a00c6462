#pragma once

#include "sync/AutoSync.h"
#include "sync/FieldCommands.h"
#include "sync/SyncServices.h"

#include <memory>

class QTimer;

namespace zamo {

class CommReportSink;
class Operations;
class QtSyncWindows;
class frmMain;

// What the module reads: the ports of the commands and the automatic synchronization it makes, those
// of the exit's closing of the ports, which the module sets where start-up has not, and the run's
// manager (made by the composition root) and communication report.
struct SyncModulePorts {
    FieldCommandPorts commands;
    AutoSyncPorts autoSync;
    HubClosingPorts hubClosing;
    const std::shared_ptr<SyncMgr>& mgr;
    const std::shared_ptr<CommReport>& commReport;
};

// The synchronization as the program plugs it into its main window: the run's hub list, the
// communication report as its sink, the commands, the windows and the automatic synchronization,
// made once per run of the program (syncModuleOf, SyncWiring.h, with the run's windows).
class SyncModule {
public:
    explicit SyncModule(const SyncModulePorts& ports);
    ~SyncModule();
    SyncModule(const SyncModule&) = delete;
    SyncModule& operator=(const SyncModule&) = delete;

    SyncMgr& mgr() { return *m_mgr; }
    FieldCommands& commands() { return *m_commands; }
    QtSyncWindows& windows() { return *m_windows; }
    AutoSync& autoSync() { return *m_autoSync; }

    // The windows a run reports to, made over this module's manager and commands.
    void setWindows(std::unique_ptr<QtSyncWindows> windows);
    // Every synchronization command and the automatic-synchronization check under its published name
    // (the controller commands take the controller's ID, SyncSiteDateTime its quiet flag).
    void registerOperations(Operations& ops);
    // The main window's minute timer, which a transmission stops and starts again.
    void setSyncTimer(QTimer* quentaSync);
    // Everything at once for the program's main window: the commands in its registry, its minute
    // timer, its screen hidden while the synchronization dialog is up and, when start-up has not
    // done it, the hub list initialised and the ports closed at exit.
    void attachTo(frmMain& window);

private:
    HubClosingPorts m_hubClosing;
    std::unique_ptr<CommReportSink> m_sink;
    // The run's hub list (AppServices::syncMgr, made by the composition root).
    std::shared_ptr<SyncMgr> m_mgr;
    std::unique_ptr<FieldCommands> m_commands;
    std::unique_ptr<QtSyncWindows> m_windows;
    std::unique_ptr<AutoSync> m_autoSync;
    bool m_ownsExitHook = false;
};

} // namespace zamo
