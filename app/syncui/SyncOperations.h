#pragma once

#include <memory>

class QTimer;

namespace zamo {

struct AppServices;
class AutoSync;
class CommReportSink;
class FieldCommands;
class Operations;
class QtSyncWindows;
class SyncMgr;
class frmMain;

// The synchronization as the program plugs it into its main window: the run's hub list, the
// communication report as its sink, the commands, the windows and the automatic synchronization,
// made once per run of the program.
class SyncModule {
public:
    explicit SyncModule(AppServices& services);
    ~SyncModule();
    SyncModule(const SyncModule&) = delete;
    SyncModule& operator=(const SyncModule&) = delete;

    SyncMgr& mgr() { return *m_mgr; }
    FieldCommands& commands() { return *m_commands; }
    QtSyncWindows& windows() { return *m_windows; }
    AutoSync& autoSync() { return *m_autoSync; }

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
    AppServices& m_services;
    std::unique_ptr<CommReportSink> m_sink;
    // The run's hub list (AppServices::syncMgr, made by the composition root).
    std::shared_ptr<SyncMgr> m_mgr;
    std::unique_ptr<FieldCommands> m_commands;
    std::unique_ptr<QtSyncWindows> m_windows;
    std::unique_ptr<AutoSync> m_autoSync;
    bool m_ownsExitHook = false;
};

// The synchronization plugged into the program's main window for the rest of the run (the module
// lives as long as the window): the one line of the program's wiring.
void registerSyncOperations(AppServices& services, frmMain& window);

} // namespace zamo
