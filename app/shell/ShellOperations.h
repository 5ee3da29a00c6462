#pragma once

namespace zamo {

struct AppServices;
class frmMain;

// The shell's part of the main window: the user-level check, the shell's settings that other parts
// read live (automatic verification), the exit confirmation on closing the window, and the routines
// of the commands Login, Settings, About and Save (the saving notice and the settings write).
void registerShellOperations(AppServices& services, frmMain& window);

} // namespace zamo
