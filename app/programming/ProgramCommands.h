#pragma once

// The Programming screen's commands beyond editing: starting a verification run of the whole
// system (by hand through the set-up window, or the automatic run of the configured days from
// today) and the print job, which prints the programming sheet of the controller shown or the
// configuration sheet of the system or site shown. The set-up window, the run with its status
// window and the sheets are the verification's and the printouts' routines. No widgets.

#include "ProgramContent.h"

#include "zamplatform/DateTime.h"

namespace zamo {

class PrinterSurface;

namespace programming {

class ProgramCommands {
public:
    // The routines it runs: ShowVerifyForm (the set-up window of a run by hand), ClearVerificationData
    // (before the automatic run), RunVerification, PrintControllerSheet and PrintDeviceSheet.
    ProgramCommands(ScreenPorts ports, PresenterSeams seams);

    // The Verify command and the automatic run (CVerifyMgr.RunningAuto).
    void StartVerification();
    // The print job of the device shown: by its level and, for a controller, its model.
    void PrintProgramSelection(PrinterSurface& surface, DeviceRef device);

    zam::DateTime LastVerifyStart() const { return m_lastVerifyStart; }
    qint16 LastVerifyDays() const { return m_lastVerifyDays; }

private:
    ScreenPorts m_ports;
    PresenterSeams m_seams;
    zam::DateTime m_lastVerifyStart;
    qint16 m_lastVerifyDays = 0;
};

} // namespace programming
} // namespace zamo
