#pragma once

#include <memory>

namespace zamo {

struct AppServices;
class Operations;
class frmMain;
struct VerificationRuns;
struct VerificationWindowsPorts;
namespace verification {
struct VerificationRunnerPorts;
}

// The runner's and the runs' windows' ports over the run's context (its slots, read at each use).
verification::VerificationRunnerPorts verificationRunnerPortsOf(AppServices& services);
VerificationWindowsPorts verificationWindowsPortsOf(AppServices& services);

// Wires the verification into the program: the set-up dialog behind the Verify command, the runs
// (by hand, automatic, and the automatic verification when it is due) and the results window of the
// last run (made by the run, reopened from the status bar and Home).
void registerVerificationScreens(AppServices& services, frmMain& window);
// The same routines in a registry, over the given runs (which the routines keep alive).
void registerVerificationRoutines(AppServices& services, Operations& ops,
                                  const std::shared_ptr<VerificationRuns>& runs);

} // namespace zamo
