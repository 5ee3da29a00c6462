#pragma once

#include "dialogs/frmStatusWindow.h"
#include "sync/SyncWindows.h"

#include <QPointer>
#include <functional>
#include <memory>

class QTimer;

namespace zamo {

struct AppServices;
class FieldCommands;
class SyncMgr;
class frmAutoSyncMessage;
class frmSyncDialogBox;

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

// The program's synchronization windows: the synchronization dialog (made on first use, owned by the
// main window), the dialog manager's launchers, the list window, the status window's marking job and
// the main window's minute timer.
class QtSyncWindows : public SyncWindows, private FullSyncMarker {
public:
    QtSyncWindows(AppServices& services, SyncMgr& mgr, FieldCommands& commands);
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
    void InitCommReport() override;
    void ShowDisplayList() override;
    void HideDisplayList() override;
    int ShowOnOffDialog(const QString& name) override;
    int ShowProgramSelect(qint32 controllerID) override;
    int ShowStationSelect(qint32 controllerID, const QString& name, int highestStation) override;
    int InputSeasonAdjust(const QString& name, int value, const SeasonAdjustLimit& limit) override;
    int InputRainOffDays(const QString& name) override;
    int InputRunTime(zam::EnumControllerType model) override;
    bool ShowSyncStatus(DeviceRef device) override;
    int ShowAutoSyncMessage() override;
    void setSyncTimerEnabled(bool on) override;
    void pumpEvents() override;

private:
    // The status window's marking job: the commands' marking, noting a failure for ShowSyncStatus.
    void MarkForFullSync(DeviceRef device) override;

    AppServices& m_services;
    SyncMgr& m_mgr;
    FieldCommands& m_commands;
    QPointer<frmSyncDialogBox> m_dialog;
    QPointer<frmAutoSyncMessage> m_autoSyncNotice;
    std::unique_ptr<SyncTimerSwitch> m_timerSwitch;
    std::function<int()> m_notice;
    bool m_markFailed = false;
};

} // namespace zamo
