#pragma once

#include <memory>

namespace zamo {

struct AppServices;
class Operations;
class frmMain;
struct VerificationRuns;

// Wires the verification into the program: the set-up dialog behind the Verify command, the runs
// (by hand, automatic, and the automatic verification when it is due) and the results window of the
// last run (made by the run, reopened from the status bar and Home).
void registerVerificationScreens(AppServices& services, frmMain& window);
// The same routines in a registry, over the given runs (which the routines keep alive).
void registerVerificationRoutines(AppServices& services, Operations& ops,
                                  const std::shared_ptr<VerificationRuns>& runs);

} // namespace zamo
