#include "DialogOperations.h"

#include "DialogBoxMgr.h"

#include "core/AppServices.h"
#include "mainwindow/frmMain.h"

#include <memory>

namespace zamo {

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
    ops.add(op::ShowHelp, [&s] { ShowHelp(s); });
}

} // namespace zamo
