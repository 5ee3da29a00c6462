#include "ProgramCommands.h"

#include "ProgramContent.h"

#include "core/BusyState.h"
#include "core/MessageBoxes.h"
#include "core/TextProvider.h"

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
    for (const auto& c : *system.Controllers())
        if (c->Stations() && c->Stations()->count() > 0) return true;
    return false;
}
} // namespace

ProgramCommands::ProgramCommands(Seams seams) : m_seams(std::move(seams))
{}

zam::cSystem& ProgramCommands::system() const
{
    zam::cSystem* open = m_seams.system ? m_seams.system() : nullptr;
    if (!open) zam::raiseRuntime(zam::errObjectNotSet, QStringLiteral("ProgramCommands"));
    return *open;
}

void ProgramCommands::StartVerification()
{
    zam::cSystem& sys = system();
    // Nothing to verify: said at once, and the set-up window is not opened.
    if (!hasStations(sys)) {
        m_seams.boxes->msgBox(m_seams.texts->text(614), MessageBoxes::OkOnly, MessageBoxes::Exclamation,
                              QStringLiteral("Verification Error"));
        return;
    }
    const zam::CVerifyMgr* verify = m_seams.verifyMgr ? m_seams.verifyMgr() : nullptr;
    const bool automatic = verify && verify->RunningAuto();
    // The run lets events through between days: nothing the user can start re-enters.
    std::optional<BusyScope> busy;
    if (m_seams.busy) busy.emplace(*m_seams.busy, QStringLiteral("verification"));
    int days = 0;
    if (automatic) {
        if (m_seams.clearVerificationData) m_seams.clearVerificationData();
        const zam::DateTime now = m_seams.now ? m_seams.now() : zam::DateTime::now();
        m_lastVerifyStart = now.datePart();
        days = m_seams.daysToVerify ? m_seams.daysToVerify() : 0;
    } else {
        zam::DateTime start;
        if (!m_seams.showVerifyForm || !m_seams.showVerifyForm(start, days)) return;
        m_lastVerifyStart = start;
        m_lastVerifyDays = qint16(days);
    }
    if (m_seams.runVerification) m_seams.runVerification(m_lastVerifyStart, days);
}

void ProgramCommands::PrintProgramSelection(PrinterSurface& surface, DeviceRef device)
{
    zam::cSystem& sys = system();
    switch (device.level) {
    case Level::System:
        if (m_seams.printDeviceSheet) m_seams.printDeviceSheet(surface, {Level::System, sys.SystemID()});
        break;
    case Level::Site:
        if (sys.Sites()->findByID(device.id) && m_seams.printDeviceSheet) m_seams.printDeviceSheet(surface, device);
        break;
    case Level::Controller: {
        const auto c = sys.Controllers()->findByID(device.id);
        if (!c) return;
        // Only the three models have a programming sheet; another prints nothing.
        if (zam::modelShapeOf(c->ControllerType()).hasStations() && m_seams.printControllerSheet)
            m_seams.printControllerSheet(surface, c->ControllerType(), c->ControllerID());
        break;
    }
    default: break;
    }
}

} // namespace zamo::programming
