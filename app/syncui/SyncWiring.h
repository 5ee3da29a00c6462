#pragma once

#include <memory>

namespace zamo {

struct AppServices;
class SyncModule;
class frmMain;

// The synchronization module of the run: its parts' ports made from the run's context, and the run's
// windows, whose command dialogs, list window and status window are the dialog manager's. The context
// outlives the module.
std::unique_ptr<SyncModule> syncModuleOf(AppServices& services);

// The synchronization plugged into the program's main window for the rest of the run (the module
// lives as long as the window): the one line of the program's wiring.
void registerSyncOperations(AppServices& services, frmMain& window);

} // namespace zamo
