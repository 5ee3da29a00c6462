#pragma once

namespace zamo {

struct AppServices;
class frmMain;

// Wires the verification screens into the program: the set-up dialog behind the Verify command and
// the results window of the last run (made by the run, reopened from the status bar and Home).
void registerVerificationScreens(AppServices& services, frmMain& window);

} // namespace zamo
