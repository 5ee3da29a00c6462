/*
 * Builds the synchronization module from the program's services and ties its life to the main
 * window. The windows class defined here fills in what its base leaves open by forwarding to the
 * run's dialog manager. Construction goes in two steps, the module first and then its windows,
 * because the windows hold references to the module's manager and commands. Registration then
 * parks the module in a child object of the window and attaches it.
 */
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
    // Bases are built in the order they are declared, so modal exists before QtSyncWindows takes
    // references to it, once as runner and once as owner. It is also destroyed after that base,
    // whose destructor deletes the dialogs.
    SyncWindowsOfRun(AppServices& services, SyncMgr& mgr, FieldCommands& commands)
        : RunModal(services), QtSyncWindows(SyncWindowPorts{services.texts, services.busy, services.testMode, modal,
                                                            modal, services.window},
                                            mgr, commands),
          m_services(services)
    {}

    void InitCommReport() override
    {
        quietly([&] { zamo::InitCommReport(dialogs()); });
    }
    void ShowDisplayList() override
    {
        // Also reached from the synchronization dialog's report button signal, which the base
        // class connects. Only a ZamError is swallowed; other exceptions pass through.
        quietly([&] { zamo::ShowDisplayList(dialogs()); });
    }
    void HideDisplayList() override
    {
        quietly([&] { zamo::HideDisplayList(dialogs()); });
    }
    // The dialogs that return a value are not wrapped in quietly, so their errors reach the
    // caller.
    int ShowOnOffDialog(const QString& name) override { return zamo::ShowOnOffDialog(dialogs(), name); }
    int ShowProgramSelect(qint32 controllerID) override { return zamo::ShowProgramSelect(dialogs(), controllerID); }
    int ShowStationSelect(qint32 controllerID, const QString& name, int highestStation) override
    {
        return zamo::ShowStationSelect(dialogs(), controllerID, name, highestStation);
    }
    int InputSeasonAdjust(const QString& name, int value, const SeasonAdjustLimit& limit) override
    {
        return zamo::InputSeasonAdjust(dialogs(), name, value, limit);
    }
    int InputRainOffDays(const QString& name) override { return zamo::InputRainOffDays(dialogs(), name); }
    int InputRunTime(zam::EnumControllerType model) override { return zamo::InputRunTime(dialogs(), model); }

private:
    // The run's dialog set, looked up at each use (the start-up may make it after these windows).
    DialogSet& dialogs() const { return dialogsOf(m_services); }
    frmStatusWindow& statusWindow() override { return dialogs().statusWindow(); }
    // Runs after the base has set itself as the job body on statusWindow(), so both must reach the
    // same dialog set.
    void showSyncStatus(DeviceRef device) override { zamo::ShowSyncStatus(dialogs(), device); }

    AppServices& m_services;
};

SyncModulePorts syncModulePortsOf(AppServices& services)
{
    // The last two fields are references to the services' own pointers, not copies, so the
    // services must outlive the returned ports.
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
    // The references stay valid when the module pointer is moved on, as both objects live on the
    // heap.
    module->setWindows(std::make_unique<SyncWindowsOfRun>(services, module->mgr(), module->commands()));
    return module;
}

void registerSyncOperations(AppServices& services, frmMain& window)
{
    // Not leaked: Qt deletes the holder with its parent window, and the module goes with it.
    auto* holder = new SyncModuleHolder(services, &window);
    holder->module->attachTo(window);
}

} // namespace zamo
