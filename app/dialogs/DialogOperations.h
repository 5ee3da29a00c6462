#pragma once

namespace zamo {

struct AppServices;
class DialogSet;
struct DialogPorts;
class frmMain;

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

} // namespace zamo
