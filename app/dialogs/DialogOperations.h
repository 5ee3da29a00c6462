#pragma once

#include "zamcore/Enums.h"

#include "core/DeviceRef.h"

#include <QString>

namespace zamo {

struct AppServices;
class DialogSet;
struct DialogPorts;
class frmMain;
class SeasonAdjustLimit;

// The dialog set's ports over the run's context (its slots, the modal seam and the main window as
// the dialogs' owner).
DialogPorts dialogPortsOf(AppServices& services);

// The run's dialog set (AppServices::dialogs, made by the composition root).
DialogSet& dialogsOf(AppServices& services);

// Unloads the run's dialogs, if it has a set.
void UnloadAllDialogs(AppServices& services);

// The dialog services' part of the main window: the unloading of every dialog at exit, and the
// Help routine.
void registerDialogOperations(AppServices& services, frmMain& window);

// The launchers of DialogBoxMgr.h on the run's set, for the synchronization's windows, which hold the
// run's context rather than the set.
void InitCommReport(AppServices& services);
void ShowDisplayList(AppServices& services);
void HideDisplayList(AppServices& services);
int ShowOnOffDialog(AppServices& services, const QString& name);
int ShowProgramSelect(AppServices& services, qint32 controllerID);
int ShowStationSelect(AppServices& services, qint32 controllerID, const QString& name, int highestStation);
int InputSeasonAdjust(AppServices& services, const QString& name, int value, const SeasonAdjustLimit& limit);
int InputRainOffDays(AppServices& services, const QString& name);
int InputRunTime(AppServices& services, zam::EnumControllerType model);
void ShowSyncStatus(AppServices& services, DeviceRef device);

} // namespace zamo
