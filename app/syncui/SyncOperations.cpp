/*
 * Ties one shared hub-list manager to the objects that work with it and publishes their calls as
 * named operations of the main window. The constructor builds the report sink, the commands and
 * the automatic check around the manager. The windows follow through setWindows, because they need
 * the finished manager and commands, and attachTo comes last, because its timer step uses the
 * windows. The manager is given bare pointers to the sink and the windows, so the destructor
 * withdraws both before the members are destroyed.
 */
#include "syncui/SyncOperations.h"

#include "core/AppServices.h"
#include "mainwindow/Operations.h"
#include "mainwindow/frmMain.h"
#include "sync/AutoSync.h"
#include "sync/CommReportSink.h"
#include "sync/FieldCommands.h"
#include "sync/SyncMgr.h"
#include "sync/SyncServices.h"
#include "syncui/QtSyncWindows.h"

#include <QTimer>

namespace zamo {

SyncModule::SyncModule(const SyncModulePorts& ports) : m_hubClosing(ports.hubClosing)
{
    m_sink = std::make_unique<CommReportSink>(ports.commReport);
    m_mgr = ports.mgr;
    // Must come before the first dereference: the report, the commands and the automatic check
    // below are all set up through *m_mgr.
    need(m_mgr, "SyncModule");
    m_mgr->setReport(m_sink.get());
    m_commands = std::make_unique<FieldCommands>(ports.commands, *m_mgr);
    m_autoSync = std::make_unique<AutoSync>(ports.autoSync, *m_mgr, *m_commands);
}

SyncModule::~SyncModule()
{
    // The hub list may outlive the module (start-up keeps it): it forgets the windows and the sink.
    m_mgr->setWindows(nullptr);
    m_mgr->setReport(nullptr);
    // The flag is set only when startHubClosing returned true in attachTo, so a hook that start-up
    // installed stays in place when the module goes.
    if (m_ownsExitHook) m_hubClosing.closeAllHubs = nullptr;
}

void SyncModule::setWindows(std::unique_ptr<QtSyncWindows> windows)
{
    // The module keeps ownership; the manager gets a bare pointer, which the destructor takes
    // back.
    m_windows = std::move(windows);
    m_mgr->setWindows(m_windows.get());
}

void SyncModule::setSyncTimer(QTimer* quentaSync)
{
    // Needs setWindows first, since m_windows is null until then. The switch follows the timer
    // through a QPointer, so switching after the timer is deleted does nothing.
    m_windows->setTimerSwitch(std::make_unique<QTimerSwitch>(quentaSync));
}

void SyncModule::attachTo(frmMain& window)
{
    registerOperations(window.operations());
    setSyncTimer(window.quentaSync());
    // Where start-up has not set the link up (a program without its start-up, a test), it is done here.
    if (startHubClosing(m_hubClosing)) m_ownsExitHook = true;
}

void SyncModule::registerOperations(Operations& ops)
{
    // The lambdas refer to the FieldCommands object itself, not to this local name, so they work
    // after the function returns, but only while the module lives.
    FieldCommands& f = *m_commands;
    ops.add(op::SyncSystemDateTime, [&f] { f.SyncSystemDateTime(); });
    ops.add(op::SyncSystemSeasonAdjust, [&f] { f.SyncSystemSeasonAdjust(); });
    ops.add(op::SyncSystemRainOff, [&f] { f.SyncSystemRainOff(); });
    ops.add(op::SyncSystemOnOff, [&f] { f.SyncSystemOnOff(); });
    ops.add(op::SyncSystemFull, [&f] { f.SyncSystemFull(); });
    ops.add(op::SyncSiteDateTime, [&f](qint32 siteID, bool quiet) { f.SyncSiteDateTime(siteID, quiet); });
    ops.add(op::SyncSiteSeasonAdjust, [&f](qint32 siteID) { f.SyncSiteSeasonAdjust(siteID); });
    ops.add(op::SyncSiteRainOff, [&f](qint32 siteID) { f.SyncSiteRainOff(siteID); });
    ops.add(op::SyncSiteOnOff, [&f](qint32 siteID) { f.SyncSiteOnOff(siteID); });
    ops.add(op::SyncSiteFull, [&f](qint32 siteID) { f.SyncSiteFull(siteID); });
    ops.add(op::SyncControllerDateTime, [&f](qint32 id) { f.SyncControllerDateTime(id); });
    ops.add(op::SyncControllerSeasonAdjust, [&f](qint32 id) { f.SyncControllerSeasonAdjust(id); });
    ops.add(op::SyncControllerRainOff, [&f](qint32 id) { f.SyncControllerRainOff(id); });
    ops.add(op::SyncControllerOnOff, [&f](qint32 id) { f.SyncControllerOnOff(id); });
    ops.add(op::SyncControllerFull, [&f](qint32 id) { f.SyncControllerFull(id); });
    ops.add(op::SyncControllerRunProgram, [&f](qint32 id) { f.SyncControllerRunProgram(id); });
    ops.add(op::SyncControllerRunStations, [&f](qint32 id) { f.SyncControllerRunStations(id); });
    ops.add(op::SyncControllerStationsOff, [&f](qint32 id) { f.SyncControllerStationsOff(id); });
    ops.add(op::SyncControllerRepair, [&f](qint32 id) { f.SyncControllerRepair(id); });
    ops.add(op::SyncControllerResetSensors, [&f](qint32 id) { f.SyncControllerResetSensors(id); });
    AutoSync& autoSync = *m_autoSync;
    ops.add(op::AutoSyncCheck, [&autoSync](bool showNotice) { autoSync.AutoSyncCheck(showNotice); });
    // The Programming screen's Test buttons and its modem-port choice.
    SyncMgr& mgr = *m_mgr;
    ops.add(op::TestMurnPort, [&mgr](int port) {
        // A throwaway variable starting at 0: whatever the call leaves in it is dropped, and the
        // operation returns nothing.
        qint32 showOutcome = 0;
        mgr.TestMurnPort(showOutcome, port);
    });
    ops.add(op::TestModemPort, [&autoSync] { autoSync.TestModemPort(); });
    ops.add(op::RefreshModemPort, [&mgr] { mgr.RefreshModemPort(); });
    ops.add(op::HasModemPort, [&mgr] { return mgr.HasModemPort(); });
}

} // namespace zamo
