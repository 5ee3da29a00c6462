#include "syncui/SyncWiring.h"

#include "core/AppServices.h"
#include "dialogs/DialogBoxMgr.h"
#include "mainwindow/frmMain.h"
#include "syncui/QtSyncWindows.h"
#include "syncui/SyncOperations.h"
#include "ui/Modal.h"

namespace zamo {

namespace {

// The run's modal seam, made before the windows that take it.
struct RunModal {
    explicit RunModal(AppServices& services) : modal(services) {}
    ui::ServicesModal modal;
};

// The run's synchronization windows: the command dialogs, the list window and the status window
// through the run's dialog manager.
class SyncWindowsOfRun final : private RunModal, public QtSyncWindows {
public:
    SyncWindowsOfRun(AppServices& services, SyncMgr& mgr, FieldCommands& commands)
        : RunModal(services), QtSyncWindows(SyncWindowPorts{services.texts, services.busy, services.testMode, modal,
                                                            modal, services.window},
                                            mgr, commands),
          m_services(services)
    {}

    void InitCommReport() override
    {
        quietly([&] { zamo::InitCommReport(m_services); });
    }
    void ShowDisplayList() override
    {
        quietly([&] { zamo::ShowDisplayList(m_services); });
    }
    void HideDisplayList() override
    {
        quietly([&] { zamo::HideDisplayList(m_services); });
    }
    int ShowOnOffDialog(const QString& name) override { return zamo::ShowOnOffDialog(m_services, name); }
    int ShowProgramSelect(qint32 controllerID) override { return zamo::ShowProgramSelect(m_services, controllerID); }
    int ShowStationSelect(qint32 controllerID, const QString& name, int highestStation) override
    {
        return zamo::ShowStationSelect(m_services, controllerID, name, highestStation);
    }
    int InputSeasonAdjust(const QString& name, int value, const SeasonAdjustLimit& limit) override
    {
        return zamo::InputSeasonAdjust(m_services, name, value, limit);
    }
    int InputRainOffDays(const QString& name) override { return zamo::InputRainOffDays(m_services, name); }
    int InputRunTime(zam::EnumControllerType model) override { return zamo::InputRunTime(m_services, model); }

private:
    frmStatusWindow& statusWindow() override { return dialogsOf(m_services).statusWindow(); }
    void showSyncStatus(DeviceRef device) override { zamo::ShowSyncStatus(m_services, device); }

    AppServices& m_services;
};

SyncModulePorts syncModulePortsOf(AppServices& services)
{
    return SyncModulePorts{fieldCommandPortsOf(services), autoSyncPortsOf(services), hubClosingPortsOf(services),
                           services.syncMgr, services.commReport};
}

// Keeps the module as long as the main window lives.
class SyncModuleHolder : public QObject {
public:
    SyncModuleHolder(AppServices& services, QObject* parent) : QObject(parent), module(syncModuleOf(services)) {}
    std::unique_ptr<SyncModule> module;
};

} // namespace

std::unique_ptr<SyncModule> syncModuleOf(AppServices& services)
{
    auto module = std::make_unique<SyncModule>(syncModulePortsOf(services));
    module->setWindows(std::make_unique<SyncWindowsOfRun>(services, module->mgr(), module->commands()));
    return module;
}

void registerSyncOperations(AppServices& services, frmMain& window)
{
    auto* holder = new SyncModuleHolder(services, &window);
    holder->module->attachTo(window);
}

} // namespace zamo
