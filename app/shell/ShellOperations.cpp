/*
 * Connects a main window to the shell: closing it asks the shell's exit, its toolbar takes the
 * stored text setting, and four commands get their routines. Each dialog lives on the stack of its
 * routine and is gone once its modal run ends. The routines keep references, so the services and
 * the window must outlive them.
 */
#include "ShellOperations.h"

#include "MainModule.h"
#include "frmAbout.h"
#include "frmLogin.h"
#include "frmSettings.h"

#include "core/AppServices.h"
#include "core/HelpMgr.h"
#include "core/PasswordMgr.h"
#include "core/SettingsMgr.h"
#include "mainwindow/frmMain.h"
#include "ui/Modal.h"

#include <QApplication>

#include <memory>

namespace zamo {

namespace {

// The main window's close asks the shell's exit.
class ShellExit final : public ExitHandler {
public:
    ShellExit(AppServices& services, frmMain& window) : m_services(services), m_window(window) {}
    // The zamo:: prefix reaches the free function; without it the name would find this member,
    // which takes no arguments.
    ExitAnswer ExitFunction() override { return zamo::ExitFunction(m_services, &m_window); }

private:
    AppServices& m_services;
    frmMain& m_window;
};

} // namespace

void registerShellOperations(AppServices& services, frmMain& window)
{
    // The routines below capture references to the caller's own objects, so they stay valid after
    // this function returns.
    AppServices& s = services;

    window.setExitHandler(std::make_unique<ShellExit>(s, window));
    if (s.settingsMgr) window.toolbar().SetToolbarText(s.settingsMgr->GetToolbarText());

    Operations& ops = window.operations();
    ops.add(op::ShowLoginDialog, [&s, &window] {
        frmLogin dialog({need(s.texts, "frmLogin"), need(s.boxes, "frmLogin"), need(s.passwords, "frmLogin")}, &window);
        ui::runModal(s, dialog);
    });
    ops.add(op::ShowAboutDialog, [&s, &window] {
        frmAbout dialog(
            {need(s.texts, "frmAbout"), need(s.boxes, "frmAbout"), s.system.get(), webSiteAddress(s), s.urls.get()},
            &window);
        ui::runModal(s, dialog);
    });
    // Administrators only; the active screen is hidden while the window shows and comes back
    // through the back stack, in the toolbar look the window chose.
    ops.add(op::ShowSettingsDialog, [&s, &window] {
        // Checked before the screen is hidden, so a refusal leaves it as it was.
        if (!mayAdminister(s, true)) return;
        window.runOverScreen([&s, &window] {
            // settings and modal are declared before the dialog that uses them, so they are
            // destroyed after it.
            StoredSettings settings(registryPortsOf(s), s.system.get());
            ui::ServicesModal modal(s);
            frmSettings dialog({need(s.texts, "frmSettings"), need(s.boxes, "frmSettings"),
                                need(s.settingsMgr, "frmSettings"), settings, need(s.passwords, "frmSettings"), modal},
                               &window);
            ui::runModal(s, dialog);
            if (s.settingsMgr) window.toolbar().SetToolbarText(s.settingsMgr->GetToolbarText());
        });
    });
    ops.add(op::SaveSettings, [&s] { RegistryMgr::SaveSettings(registryPortsOf(s)); });
}

} // namespace zamo
