#pragma once

#include "sync/SyncWindows.h"

#include <QPointer>
#include <functional>

namespace zamo {

struct AppServices;
class FieldCommands;
class SyncMgr;
class frmAutoSyncMessage;
class frmSyncDialogBox;

// The program's synchronization windows: the synchronization dialog (made on first use, owned by the
// main window), the dialog manager's launchers, the list window, the status window's marking job and
// the main window's minute timer.
class QtSyncWindows : public SyncWindows {
public:
    QtSyncWindows(AppServices& services, SyncMgr& mgr, FieldCommands& commands);
    ~QtSyncWindows() override;

    // The minute timer's switch (the main window's quentaSync); empty: nothing to switch.
    void setTimerSwitch(std::function<void(bool)> on) { m_timerSwitch = std::move(on); }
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
    int InputSeasonAdjust(const QString& name, int value) override;
    int InputRainOffDays(const QString& name) override;
    int InputRunTime(zam::EnumControllerType model) override;
    bool ShowSyncStatus(DeviceRef device) override;
    int ShowAutoSyncMessage() override;
    void setSyncTimerEnabled(bool on) override;
    void pumpEvents() override;

private:
    AppServices& m_services;
    SyncMgr& m_mgr;
    FieldCommands& m_commands;
    QPointer<frmSyncDialogBox> m_dialog;
    QPointer<frmAutoSyncMessage> m_autoSyncNotice;
    std::function<void(bool)> m_timerSwitch;
    std::function<int()> m_notice;
    bool m_markFailed = false;
};

} // namespace zamo
