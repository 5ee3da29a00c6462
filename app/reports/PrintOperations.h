#pragma once

namespace zamo {

struct AppServices;
class frmMain;

// The print services' part of the main window: Print, Print Preview and Print Setup on the active
// screen, the main window as the parent of print dialogs and previews, the status window that runs
// a print job, and the list window's Print and Preview buttons.
void registerPrintOperations(AppServices& services, frmMain& window);

} // namespace zamo
