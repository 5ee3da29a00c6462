#pragma once

#include "core/DeviceRef.h"
#include "core/SeasonAdjustLimit.h"
#include "zamcore/Enums.h"

#include <QString>
#include <QtGlobal>

namespace zamo {

// The windows and boxes a synchronization run and the synchronization commands talk to: the
// synchronization dialog, the communication report's list window, the command dialogs, the status
// window's marking job, the automatic-synchronization notice and the main window's minute timer.
// The synchronization code holds no widget; the program plugs its windows in here (app/syncui) and a
// test plugs in a script.
class SyncWindows {
public:
    virtual ~SyncWindows() = default;

    // ---- synchronization dialog ----
    // Shows the dialog (modally unless modeless); its first activation calls back
    // SyncMgr::RunDialogTransmission, and the call returns when the dialog has closed (modal) or when
    // the transmission has finished (modeless).
    virtual void ShowSyncDialog(bool modeless) = 0;
    virtual void UnloadSyncDialog() = 0;
    virtual void StartSyncAnimation() = 0;
    virtual void StopSyncAnimation() = 0;
    virtual void ChangeHubMessage(const QString& text) = 0;
    virtual void ChangeControllerMessage(const QString& text) = 0;
    // The run ended without a failure: the dialog offers its report button and OK.
    virtual void ShowReportButton() = 0;

    // ---- communication report ----
    // The list window set to the communication report, its rows emptied.
    virtual void InitCommReport() = 0;
    virtual void ShowDisplayList() = 0;
    virtual void HideDisplayList() = 0;

    // ---- command dialogs (results as the dialog manager gives them: -1 cancelled) ----
    virtual int ShowOnOffDialog(const QString& name) = 0;
    // Offers the programs of the controller with that ID; the chosen program's number.
    virtual int ShowProgramSelect(qint32 controllerID) = 0;
    // Offers the stations of the controller with that ID numbered 1 to highestStation (those the
    // command can reach); the chosen station's number.
    virtual int ShowStationSelect(qint32 controllerID, const QString& name, int highestStation) = 0;
    // The percentage for the device named; the window refuses one that a controller of the limit
    // cannot hold (a run time past its image), so what it returns fits them all.
    virtual int InputSeasonAdjust(const QString& name, int value, const SeasonAdjustLimit& limit) = 0;
    virtual int InputRainOffDays(const QString& name) = 0;
    virtual int InputRunTime(zam::EnumControllerType model) = 0;
    // Runs the marking job of a full synchronization inside the modal status window. False when the
    // job failed (the window has shown its error box and is closed).
    virtual bool ShowSyncStatus(DeviceRef device) = 0;
    // The ten-second notice before an automatic synchronization: 1 go ahead, 0 cancelled.
    virtual int ShowAutoSyncMessage() = 0;

    // ---- main window ----
    // Stops or restarts the minute timer that runs the automatic-synchronization check.
    virtual void setSyncTimerEnabled(bool on) = 0;
    // Lets pending window events through.
    virtual void pumpEvents() = 0;
};

} // namespace zamo
