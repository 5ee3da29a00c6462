/*
 * Starts verification runs and prints the sheet of a selected device, both through routines run by
 * their op keys. A start checks for stations, takes the busy state, settles the first day and the
 * day count, and hands both to the run. Printing looks a site or controller up in the network
 * first, then picks the sheet by level.
 */
#include "ProgramCommands.h"

#include "ProgramContent.h"

#include "core/BusyState.h"
#include "core/MessageBoxes.h"
#include "core/TextProvider.h"
#include "core/VerificationSettings.h"
#include "mainwindow/Operations.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/Controllers.h"
#include "zamcore/ModelShape.h"
#include "zamcore/cController.h"
#include "zamcore/cSite.h"
#include "zamcore/cStation.h"
#include "zamcore/cSystem.h"
#include "zamplatform/ZamError.h"

#include <optional>

namespace zamo::programming {

namespace {
bool hasStations(const zam::cSystem& system)
{
    // One station anywhere is enough; a controller without a station collection counts as having
    // none.
    for (const auto& c : *system.Controllers())
        if (c->Stations() && c->Stations()->count() > 0) return true;
    return false;
}
} // namespace

ProgramCommands::ProgramCommands(ScreenPorts ports, PresenterSeams seams) : m_ports(ports), m_seams(std::move(seams))
{}

void ProgramCommands::StartVerification()
{
    zam::cSystem& sys = m_ports.system;
    // Nothing to verify: said at once, and the set-up window is not opened.
    if (!hasStations(sys)) {
        m_seams.boxes->msgBox(m_seams.texts->text(614), MessageBoxes::OkOnly, MessageBoxes::Exclamation,
                              QStringLiteral("Verification Error"));
        return;
    }
    const zam::CVerifyMgr* verify = m_ports.verifyMgr;
    const bool automatic = verify && verify->RunningAuto();
    // The run lets events through between days: nothing the user can start re-enters.
    std::optional<BusyScope> busy;
    // Held until the function returns, so it covers the set-up window as well as the run, and a
    // cancelled set-up releases it too.
    if (m_seams.busy) busy.emplace(*m_seams.busy, QStringLiteral("verification"));
    int days = 0;
    if (automatic) {
        m_ports.ops.run(op::ClearVerificationData);
        const zam::DateTime now = m_seams.now ? m_seams.now() : zam::DateTime::now();
        // The time of day is dropped: started at 14:30, the run gets today at 0:00.
        m_lastVerifyStart = now.datePart();
        days = m_seams.verification ? m_seams.verification->daysToVerify() : 0;
    } else {
        zam::DateTime start;
        // The window fills start and days by reference; when it answers false, the last start and
        // day count stay as they were.
        if (!m_ports.ops.run(op::ShowVerifyForm, start, days)) return;
        m_lastVerifyStart = start;
        m_lastVerifyDays = qint16(days);
    }
    m_ports.ops.run(op::RunVerification, m_lastVerifyStart, days);
}

void ProgramCommands::PrintProgramSelection(PrinterSurface& surface, DeviceRef device)
{
    zam::cSystem& sys = m_ports.system;
    switch (device.level) {
    // The system's own ID is used here, not the one in the selection.
    case Level::System: m_ports.ops.run(op::PrintDeviceSheet, surface, {Level::System, sys.SystemID()}); break;
    case Level::Site:
        if (sys.Sites()->findByID(device.id)) m_ports.ops.run(op::PrintDeviceSheet, surface, device);
        break;
    case Level::Controller: {
        const auto c = sys.Controllers()->findByID(device.id);
        // An ID that is no longer in the network prints nothing.
        if (!c) return;
        // Only the three models have a programming sheet; another prints nothing.
        if (zam::modelShapeOf(c->ControllerType()).hasStations())
            m_ports.ops.run(op::PrintControllerSheet, surface, c->ControllerType(), c->ControllerID());
        break;
    }
    default: break;
    }
}

} // namespace zamo::programming
