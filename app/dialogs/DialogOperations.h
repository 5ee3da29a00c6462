#pragma once

namespace zamo {

struct AppServices;
class frmMain;

// The dialog services' part of the main window: the unloading of every dialog at exit, and the
// Help routine.
void registerDialogOperations(AppServices& services, frmMain& window);

} // namespace zamo
