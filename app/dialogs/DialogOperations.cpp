/*
 * Connects the dialog set to the run's AppServices: it builds the set's ports, gives access to the
 * set, and registers its unloading and the Help operation with the main window.
 */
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
    // One object fills both modal ports, and the ports share its ownership.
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
    // The qualifier is needed, since the method's own name hides the free function.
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
    // The operation keeps a reference, so the services must outlive it.
    ops.add(op::ShowHelp, [&s] {
        HelpOfRun help(s);
        ShowHelp(help, s.window);
    });
}

} // namespace zamo
