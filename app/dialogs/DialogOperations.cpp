#include "DialogOperations.h"

#include "DialogBoxMgr.h"

#include "core/AppServices.h"
#include "core/HelpMgr.h"
#include "mainwindow/frmMain.h"
#include "ui/Modal.h"

#include <memory>

namespace zamo {

DialogPorts dialogPortsOf(AppServices& services)
{
    AppServices& s = services;
    auto modal = std::make_shared<ui::ServicesModal>(s);
    return {s.texts, s.boxes, s.commReport, s.longWork, s.system, *s.notifier, modal, modal};
}

DialogSet& dialogsOf(AppServices& services)
{
    return need(services.dialogs, "DialogBoxMgr");
}

void UnloadAllDialogs(AppServices& services)
{
    if (services.dialogs) services.dialogs->unloadAll();
}

namespace {

// The exit's unloading of the run's dialogs, whichever set the run holds then.
class RunDialogUnloader final : public DialogUnloader {
public:
    explicit RunDialogUnloader(AppServices& services) : m_services(services) {}
    void UnloadAllDialogs() override { zamo::UnloadAllDialogs(m_services); }

private:
    AppServices& m_services;
};

} // namespace

void registerDialogOperations(AppServices& services, frmMain& window)
{
    AppServices& s = services;
    s.unloadAllDialogs = std::make_shared<RunDialogUnloader>(s);

    Operations& ops = window.operations();
    ops.add(op::ShowHelp, [&s] {
        HelpOfRun help(s);
        ShowHelp(help, s.window);
    });
}

// ---- The launchers on the run's set ----------------------------------------------------------------

void InitCommReport(AppServices& services)
{
    InitCommReport(dialogsOf(services));
}
void ShowDisplayList(AppServices& services)
{
    ShowDisplayList(dialogsOf(services));
}
void HideDisplayList(AppServices& services)
{
    HideDisplayList(dialogsOf(services));
}
int ShowOnOffDialog(AppServices& services, const QString& name)
{
    return ShowOnOffDialog(dialogsOf(services), name);
}
int ShowProgramSelect(AppServices& services, qint32 controllerID)
{
    return ShowProgramSelect(dialogsOf(services), controllerID);
}
int ShowStationSelect(AppServices& services, qint32 controllerID, const QString& name, int highestStation)
{
    return ShowStationSelect(dialogsOf(services), controllerID, name, highestStation);
}
int InputSeasonAdjust(AppServices& services, const QString& name, int value, const SeasonAdjustLimit& limit)
{
    return InputSeasonAdjust(dialogsOf(services), name, value, limit);
}
int InputRainOffDays(AppServices& services, const QString& name)
{
    return InputRainOffDays(dialogsOf(services), name);
}
int InputRunTime(AppServices& services, zam::EnumControllerType model)
{
    return InputRunTime(dialogsOf(services), model);
}
void ShowSyncStatus(AppServices& services, DeviceRef device)
{
    ShowSyncStatus(dialogsOf(services), device);
}

} // namespace zamo
