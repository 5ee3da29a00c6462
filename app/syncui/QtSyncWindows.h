#pragma once

#include "dialogs/frmStatusWindow.h"
#include "sync/SyncWindows.h"

#include "zamplatform/ZamError.h"

#include <QPointer>
#include <functional>
#include <memory>

class QTimer;

namespace zamo {

class BusyState;
class FieldCommands;
class MainWindowHooks;
class SyncMgr;
class TextProvider;
class frmAutoSyncMessage;
class frmSyncDialogBox;

namespace ui {
class ModalRunner;
class WindowOwner;
} // namespace ui

// The minute timer of the automatic synchronization, which a run switches off while it goes on.
class SyncTimerSwitch {
public:
    virtual ~SyncTimerSwitch() = default;
    virtual void switchSyncTimer(bool on) = 0;
};

// The main window's timer (quentaSync); nothing once the timer is gone.
class QTimerSwitch final : public SyncTimerSwitch {
public:
    explicit QTimerSwitch(QTimer* timer);
    void switchSyncTimer(bool on) override;

private:
    QPointer<QTimer> m_timer;
};

// What the synchronization's own windows read: the texts (read when a window is made), the busy state
// and the test mode of the synchronization dialog, the modal seam and the window they show over, and
// the main window whose screen a modal run hides (null: none). The run's slots and seams outlive the
// windows.
struct SyncWindowPorts {
    const std::shared_ptr<TextProvider>& texts;
    const std::shared_ptr<BusyState>& busy;
    const bool& testMode;
    ui::ModalRunner& modal;
    ui::WindowOwner& owner;
    MainWindowHooks* const& window;
};

// The program's synchronization windows: the synchronization dialog (made on first use, owned by the
// main window), the automatic synchronization's notice, the status window's marking job and the main
// window's minute timer. The command dialogs, the list window and the status window are the dialog
// manager's: the run's windows (syncModuleOf, SyncWiring.h) open them there.
class QtSyncWindows : public SyncWindows, private FullSyncMarker {
public:
    QtSyncWindows(const SyncWindowPorts& ports, SyncMgr& mgr, FieldCommands& commands);
    ~QtSyncWindows() override;

    // The minute timer's switch (the main window's quentaSync); none: nothing to switch.
    void setTimerSwitch(std::unique_ptr<SyncTimerSwitch> timer) { m_timerSwitch = std::move(timer); }
    // The automatic-synchronization notice; empty: the program's ten-second notice.
    void setAutoSyncNotice(std::function<int()> notice) { m_notice = std::move(notice); }

    frmSyncDialogBox& dialog();
    bool dialogLoaded() const { return !m_dialog.isNull(); }

    void ShowSyncDialog(bool modeless) override;
    void UnloadSyncDialog() override;
    void StartSyncAnimation() override;
    void StopSyncAnimation() override;
    void ChangeHubMessage(const QString& text) override;
    void ChangeControllerMessage(const QString& text) override;
    void ShowReportButton() override;
    bool ShowSyncStatus(DeviceRef device) override;
    int ShowAutoSyncMessage() override;
    void setSyncTimerEnabled(bool on) override;
    void pumpEvents() override;

protected:
    // The dialog's and list window's wrappers: an error of a label, the bar or the list never stops a
    // run.
    template <class F>
    static void quietly(F&& f)
    {
        try {
            f();
        } catch (const zam::ZamError&) {}
    }
    // The status window, and its showing of a full synchronization's marking job for the device.
    virtual frmStatusWindow& statusWindow() = 0;
    virtual void showSyncStatus(DeviceRef device) = 0;

private:
    // The status window's marking job: the commands' marking, noting a failure for ShowSyncStatus.
    void MarkForFullSync(DeviceRef device) override;

    SyncWindowPorts m_ports;
    SyncMgr& m_mgr;
    FieldCommands& m_commands;
    QPointer<frmSyncDialogBox> m_dialog;
    QPointer<frmAutoSyncMessage> m_autoSyncNotice;
    std::unique_ptr<SyncTimerSwitch> m_timerSwitch;
    std::function<int()> m_notice;
    bool m_markFailed = false;
};

} // namespace zamo
