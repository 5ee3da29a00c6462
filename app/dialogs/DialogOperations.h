#pragma once

namespace zamo {

struct AppServices;
class frmMain;

// The dialog services' part of the main window: the unloading of every dialog at exit, and the
// routines of Help, the automatic verification and the verification command's automatic branch.
void registerDialogOperations(AppServices& services, frmMain& window);

} // namespace zamo
