#pragma once

// The Programming screen's commands beyond editing: starting a verification run of the whole
// system (by hand through the set-up window, or the automatic run of the configured days from
// today) and the print job, which prints the programming sheet of the controller shown or the
// configuration sheet of the system or site shown. The set-up window, the run with its status
// window and the sheets are reached through Seams. No widgets.

#include "ProgramContent.h"
#include "zamcore/Enums.h"

#include "zamplatform/DateTime.h"

#include <functional>

namespace zam {
class cSystem;
class CVerifyMgr;
} // namespace zam

namespace zamo {

class BusyState;
class MessageBoxes;
class PrinterSurface;
class TextProvider;

namespace programming {

class ProgramCommands {
public:
    struct Seams : PresenterSeams {
        // The set-up window of a run by hand: false when cancelled.
        std::function<bool(zam::DateTime& start, int& days)> showVerifyForm;
        // Clears the earlier predictions and violations (the automatic run).
        std::function<void()> clearVerificationData;
        // Verifies day after day from the start and shows the results.
        std::function<void(zam::DateTime start, int days)> runVerification;
        std::function<void(PrinterSurface& surface, zam::EnumControllerType model, qint32 controllerID)>
            printControllerSheet;
        std::function<void(PrinterSurface& surface, DeviceRef device)> printDeviceSheet;
    };

    explicit ProgramCommands(Seams seams);

    // The Verify command and the automatic run (CVerifyMgr.RunningAuto).
    void StartVerification();
    // The print job of the device shown: by its level and, for a controller, its model.
    void PrintProgramSelection(PrinterSurface& surface, DeviceRef device);

    zam::DateTime LastVerifyStart() const { return m_lastVerifyStart; }
    qint16 LastVerifyDays() const { return m_lastVerifyDays; }

private:
    zam::cSystem& system() const;

    Seams m_seams;
    zam::DateTime m_lastVerifyStart;
    qint16 m_lastVerifyDays = 0;
};

} // namespace programming
} // namespace zamo
