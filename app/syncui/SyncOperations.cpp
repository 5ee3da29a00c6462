#include "syncui/SyncOperations.h"

#include "core/AppServices.h"
#include "mainwindow/Operations.h"
#include "mainwindow/frmMain.h"
#include "sync/AutoSync.h"
#include "sync/CommReportSink.h"
#include "sync/FieldCommands.h"
#include "sync/SyncMgr.h"
#include "syncui/QtSyncWindows.h"

#include <QPointer>
#include <QTimer>

namespace zamo {

SyncModule::SyncModule(AppServices& services) : m_services(services)
{
    m_sink = std::make_unique<CommReportSink>(services);
    m_mgr = services.syncMgr;
    if (!m_mgr) {
        m_mgr = std::make_shared<SyncMgr>(services);
        services.syncMgr = m_mgr;
    }
    m_mgr->setReport(m_sink.get());
    m_commands = std::make_unique<FieldCommands>(services, *m_mgr);
    m_windows = std::make_unique<QtSyncWindows>(services, *m_mgr, *m_commands);
    m_mgr->setWindows(m_windows.get());
    m_autoSync = std::make_unique<AutoSync>(services, *m_mgr, *m_commands);
}

SyncModule::~SyncModule()
{
    // The hub list may outlive the module (start-up keeps it): it forgets the windows and the sink.
    m_mgr->setWindows(nullptr);
    m_mgr->setReport(nullptr);
    if (m_ownsExitHook) m_services.closeAllHubs = nullptr;
}

void SyncModule::setSyncTimer(QTimer* quentaSync)
{
    QPointer<QTimer> timer(quentaSync);
    m_windows->setTimerSwitch([timer](bool on) {
        if (!timer) return;
        if (on) timer->start();
        else timer->stop();
    });
}

void SyncModule::attachTo(frmMain& window)
{
    registerOperations(window.operations());
    setSyncTimer(window.quentaSync());
    QPointer<frmMain> w(&window);
    m_windows->setScreenTakeOver([w](const std::function<void()>& dialog) {
        if (w) w->runOverScreen(dialog);
        else dialog();
    });
    if (!m_services.closeAllHubs) {
        // Start-up has not set the link up (a program without its start-up, a test): do it here.
        if (m_services.linkControls) m_mgr->InitializeSyncMgr();
        SyncMgr* mgr = m_mgr.get();
        m_services.closeAllHubs = [mgr] { mgr->CloseAllHubs(true); };
        m_ownsExitHook = true;
    }
}

void SyncModule::registerOperations(Operations& ops)
{
    FieldCommands& f = *m_commands;
    const auto id = [](const QVariantList& a) { return static_cast<qint32>(a.value(0).toLongLong()); };
    ops.addVoid(op::SyncSystemDateTime, [&f](const QVariantList&) { f.SyncSystemDateTime(); });
    ops.addVoid(op::SyncSystemSeasonAdjust, [&f](const QVariantList&) { f.SyncSystemSeasonAdjust(); });
    ops.addVoid(op::SyncSystemRainOff, [&f](const QVariantList&) { f.SyncSystemRainOff(); });
    ops.addVoid(op::SyncSystemOnOff, [&f](const QVariantList&) { f.SyncSystemOnOff(); });
    ops.addVoid(op::SyncSystemFull, [&f](const QVariantList&) { f.SyncSystemFull(); });
    ops.addVoid(op::SyncSiteDateTime, [&f](const QVariantList& a) { f.SyncSiteDateTime(a.value(0).toBool()); });
    ops.addVoid(op::SyncSiteSeasonAdjust, [&f](const QVariantList&) { f.SyncSiteSeasonAdjust(); });
    ops.addVoid(op::SyncSiteRainOff, [&f](const QVariantList&) { f.SyncSiteRainOff(); });
    ops.addVoid(op::SyncSiteOnOff, [&f](const QVariantList&) { f.SyncSiteOnOff(); });
    ops.addVoid(op::SyncSiteFull, [&f](const QVariantList&) { f.SyncSiteFull(); });
    ops.addVoid(op::SyncControllerDateTime, [&f, id](const QVariantList& a) { f.SyncControllerDateTime(id(a)); });
    ops.addVoid(op::SyncControllerSeasonAdjust,
                [&f, id](const QVariantList& a) { f.SyncControllerSeasonAdjust(id(a)); });
    ops.addVoid(op::SyncControllerRainOff, [&f, id](const QVariantList& a) { f.SyncControllerRainOff(id(a)); });
    ops.addVoid(op::SyncControllerOnOff, [&f, id](const QVariantList& a) { f.SyncControllerOnOff(id(a)); });
    ops.addVoid(op::SyncControllerFull, [&f, id](const QVariantList& a) { f.SyncControllerFull(id(a)); });
    ops.addVoid(op::SyncControllerRunProgram, [&f, id](const QVariantList& a) { f.SyncControllerRunProgram(id(a)); });
    ops.addVoid(op::SyncControllerRunStations,
                [&f, id](const QVariantList& a) { f.SyncControllerRunStations(id(a)); });
    ops.addVoid(op::SyncControllerStationsOff,
                [&f, id](const QVariantList& a) { f.SyncControllerStationsOff(id(a)); });
    ops.addVoid(op::SyncControllerRepair, [&f, id](const QVariantList& a) { f.SyncControllerRepair(id(a)); });
    ops.addVoid(op::SyncControllerResetSensors,
                [&f, id](const QVariantList& a) { f.SyncControllerResetSensors(id(a)); });
    AutoSync& autoSync = *m_autoSync;
    ops.addVoid(op::AutoSyncCheck, [&autoSync](const QVariantList& a) {
        bool showNotice = a.value(0).toBool();
        autoSync.AutoSyncCheck(showNotice);
    });
}

} // namespace zamo

namespace zamo {

namespace {
// Keeps the module as long as the main window lives.
class SyncModuleHolder : public QObject {
public:
    SyncModuleHolder(AppServices& services, QObject* parent)
        : QObject(parent), module(std::make_unique<SyncModule>(services))
    {
    }
    std::unique_ptr<SyncModule> module;
};
} // namespace

void registerSyncOperations(AppServices& services, frmMain& window)
{
    auto* holder = new SyncModuleHolder(services, &window);
    holder->module->attachTo(window);
}

} // namespace zamo
