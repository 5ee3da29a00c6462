/*
 * Builds and keeps the link objects of a synchronization run and loads controller images, sensor
 * commands and repair commands into them. AddHubToBuffer comes first for a site: it stores a new
 * clsHub in HubList, which owns it, and gives the site a plain pointer to it. Later calls take a
 * controller ID or key and go from the controller to its site and on to that hub, so they fail
 * while the site has none. AddControllerToHub or AddControllerToBuffer assigns the interface that
 * AddDataToControllerBuffer then fills and frames. HubCount and ControllerCount tell how much of
 * the lists belongs to the current run; the lists themselves may be longer.
 */
#include "sync/SyncMgr.h"

#include "core/Labels.h"
#include "core/MessageBoxes.h"
#include "core/SyncFlags.h"
#include "core/TextProvider.h"
#include "link/LinkControls.h"
#include "link/LinkPort.h"
#include "link/clsHub.h"
#include "sync/CompileReport.h"
#include "ui/Guard.h"

#include "zamcore/Controllers.h"
#include "zamcore/cController.h"
#include "zamcore/cSite.h"
#include "zamcore/cSystem.h"
#include "zamplatform/Clock.h"
#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

namespace zamo {

namespace {

// Every site interface answers to the same hub address.
constexpr qint16 kSiteHubAddress = static_cast<qint16>(0xAC66);
// Interface type of a controller's remote-command receiver.
constexpr int kRemoteCommandInterface = 5;

} // namespace

SyncMgr::SyncMgr(const SyncMgrPorts& ports, CompileReport* report) : m_ports(ports), m_report(report)
{}

QString SyncMgr::text(int number) const
{
    return m_ports.texts->text(number);
}

SyncMgr::~SyncMgr() = default;

// Stores at an index and grows the list when needed: index 3 in a list of one gives size 4, with
// slots 1 and 2 default-made (null for hubs, 0 for IDs). Putting a hub into a used slot drops the
// list's hold on the hub that was there.
template <class T>
void SyncMgr::put(std::vector<T>& list, qint32 index, T value)
{
    // Must come before the casts below, where a negative index would turn into a huge size.
    if (index < 0) zam::raiseRuntime(zam::errSubscriptOutOfRange);
    if (static_cast<size_t>(index) >= list.size()) list.resize(static_cast<size_t>(index) + 1);
    list[static_cast<size_t>(index)] = std::move(value);
}

void SyncMgr::trace(const QString& line) const
{
    if (m_records) m_records->trace(line);
}

// Runs one buffer operation so that its failure comes back as an answer. With boxes, ui::guarded
// handles the failure under the operation's name; without them a std::exception silently becomes
// false.
bool SyncMgr::bufferStep(const QString& operation, const std::function<void()>& step) const
{
    if (m_ports.boxes) return ui::guarded(*m_ports.boxes, ui::BoxShape::ErrorIn, operation, step);
    try {
        step();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::shared_ptr<clsHub> SyncMgr::newHub()
{
    if (!m_ports.linkControls) zam::raiseRuntime(zam::errObjectNotSet, QStringLiteral("SyncMgr"));
    return std::make_shared<clsHub>(m_ports, m_ports.linkControls);
}

// The returned shared pointer keeps the hub alive while a caller works with it, even if HubList
// drops it meanwhile. Null means that the site has no link object or one that is not a clsHub.
std::shared_ptr<clsHub> SyncMgr::hubOf(const zam::cSite& site)
{
    // Only this module gives sites their link object, and it always stores a clsHub of its hub list
    // there; the site's reference reads null once the hub list has let it go.
    auto* hub = qobject_cast<clsHub*>(site.HubObject());
    return hub ? hub->shared_from_this() : nullptr;
}

QString SyncMgr::deviceFaultMessage(const LinkPortError& fault) const
{
    // No value at all: where the device is given, and where the port itself is chosen.
    if (fault.deviceFault == LinkPortError::NoDeviceSet) return m_ports.texts->text(textNo(2130)).arg(fault.setting);
    int text = textNo(1080); // the value cannot be read
    // Faults without a case of their own keep text 1080.
    switch (fault.deviceFault) {
    case LinkPortError::NotAbsolute: text = textNo(1081); break;
    case LinkPortError::DeviceMissing: text = textNo(1082); break;
    case LinkPortError::NotATerminal: text = textNo(1083); break;
    default: break;
    }
    // Setting and value go in with one arg call, so a "%1" inside the value is not taken for a
    // placeholder.
    return m_ports.texts->text(text).arg(fault.setting, fault.value);
}

std::shared_ptr<zam::cController> SyncMgr::controllerOf(const QString& controllerKey) const
{
    if (!m_ports.system) zam::raiseRuntime(zam::errObjectNotSet, QStringLiteral("SyncMgr"));
    return m_ports.system->Controllers()->Item(controllerKey);
}

// Does not check the system port itself: callers first get the controller through controllerOf or
// controllerByID, which raise when there is no system.
std::shared_ptr<zam::cSite> SyncMgr::siteOf(const zam::cController& controller) const
{
    return m_ports.system->Sites()->byID(controller.LocationID());
}

// Raises when the site has no hub, so the methods below need no null check; their own catch or
// bufferStep deals with the error.
std::shared_ptr<clsHub> SyncMgr::hubOfController(const zam::cController& controller) const
{
    auto hub = hubOf(*siteOf(controller));
    if (!hub) zam::raiseRuntime(zam::errObjectNotSet, QStringLiteral("SyncMgr"));
    return hub;
}

std::shared_ptr<zam::cController> SyncMgr::controllerByID(qint32 controllerID) const
{
    if (!m_ports.system) zam::raiseRuntime(zam::errObjectNotSet, QStringLiteral("SyncMgr"));
    return m_ports.system->Controllers()->byID(controllerID);
}

void SyncMgr::InitializeSyncMgr()
{
    HubCount = 0;
    ControllerCount = 0;
    HubList.clear();
    // Slot 0 gets a hub that belongs to no site. HubCount stays 0, so the first AddHubToBuffer
    // replaces it.
    HubList.push_back(newHub());
    RefreshModemPort();
}

// Without exiting this does nothing: the port stays open and the hubs stay listed.
void SyncMgr::CloseAllHubs(bool exiting)
{
    if (!exiting) return;
    // A failure to close is swallowed so that the list is still cleared.
    try {
        // Every link object shares the one port: closing it once closes it for all of them.
        if (m_ports.linkControls && m_ports.linkControls->port().isOpen()) m_ports.linkControls->port().close();
    } catch (...) {}
    HubList.clear();
}

void SyncMgr::WaitMilliseconds(int milliseconds)
{
    // The namespace is spelled out because the member of the same name hides the free function
    // here. Without link controls the call returns at once, with no wait.
    if (m_ports.linkControls) zamo::WaitMilliseconds(milliseconds, *m_ports.linkControls);
}

// Takes a copy of the number, 0 when there is no system; openSiteModem asks the system itself and
// does not use this copy.
void SyncMgr::RefreshModemPort()
{
    ModemPortNumber = m_ports.system ? m_ports.system->ModemPort() : 0;
}

// Takes back the site marks that AddHubToBuffer and AddControllerToBuffer set, along with the
// controllers' own marks. The sites keep their link objects.
void SyncMgr::ClearSyncMarks()
{
    try {
        auto& system = *m_ports.system;
        system.setSyncCMDType(zam::CMDStandard);
        system.setShowCommErrorWindow(true);
        for (const auto& c : *system.Controllers()) c->setMarkedForTransmission(false);
        for (const auto& s : *system.Sites()) {
            s->setIsSynched(false);
            s->setMarkedForTransmission(false);
        }
    } catch (...) {}
}

// Only the counts go back to zero; the lists keep their entries until put overwrites them. After a
// run with three sites, the next run's first site replaces slot 0 while the hubs in slots 1 and 2
// live on, so the size of HubList does not tell how many sites a run has.
void SyncMgr::ResetSyncCounters()
{
    HubCount = 0;
    ControllerCount = 0;
    // Rows held for a run that is now abandoned (or over) are not the next run's.
    if (m_report) m_report->discardHeld();
}

// Adds a site as hub number k, using the same index in HubSiteIDs and HubList. A modem that does
// not open or a failed Initialize still leaves the site linked and counted, with the result
// telling why. An exception gives psFailed before HubCount moves, so the next site reuses slot k.
int SyncMgr::AddHubToBuffer(qint32 siteID, bool sendInit)
{
    const qint32 k = HubCount;
    try {
        auto site = m_ports.system->Sites()->byID(siteID);
        put(HubSiteIDs, k, siteID);
        auto hub = newHub();
        put(HubList, k, hub);
        hub->setHubIndex(static_cast<qint16>(k));
        int result = psReady;
        traceHubAdded(k, siteID, site->LocalID());

        hub->setRFidentity(kSiteHubAddress);
        hub->setcomType(site->CommType());
        site->setMarkedForTransmission(true);
        const auto& system = *m_ports.system;
        // Set for modem sites too; openSiteModem replaces it with the modem port when there is
        // one.
        if (system.BaseUnitPort() != 0) hub->setComPortNumber(system.BaseUnitPort());

        // The order of the tests matters: only a modem site has its port opened here, and when
        // that fails Initialize is skipped, so result keeps the modem's status.
        const bool probed = site->CommType() != zam::eModemComm || openSiteModem(*hub, *site, result);
        if (probed && sendInit && !hub->Initialize()) {
            result = psFailed;
            if (m_report)
                m_report->addRow(deviceLabel(site->LocalID(), site->SiteName()), text(820), hub->LastModemResponse(),
                                 false);
        }
        // The site gets a plain pointer, so the hub must already be in HubList, which keeps it
        // alive after this method returns.
        site->setHubObject(hub.get());
        LastHubIndex = k;
        HubCount = k + 1;
        return result;
    } catch (...) {
        return psFailed;
    }
}

void SyncMgr::traceHubAdded(qint32 k, qint32 siteID, qint32 siteLocalID) const
{
    trace(QStringLiteral("\n"));
    // The clock from the ports goes first; the global one is the fallback.
    const zam::DateTime now = m_ports.clock ? m_ports.clock->now() : zam::clock()->now();
    trace(QStringLiteral("Adding Hub To Buffer @ ") + zam::Regional::longTime(now));
    trace(QStringLiteral("  Hub Info: "));
    trace(QStringLiteral("    HubCounter = %1").arg(k));
    trace(QStringLiteral("    SiteID = %1").arg(siteID));
    trace(QStringLiteral("    Site Local ID = %1").arg(siteLocalID));
    trace(QStringLiteral("\n"));
}

// Answers whether the modem port was opened. On false, result holds the reason; on true it is left
// as it was.
bool SyncMgr::openSiteModem(clsHub& hub, zam::cSite& site, int& result)
{
    const auto& system = *m_ports.system;
    hub.PhoneNum = site.PhoneNumber();
    if (system.ModemPort() == 0) {
        // No modem port: the site stays in the run, whose port check fails it with its own
        // row ("A modem was not detected.").
        result = psNoModem;
        return false;
    }
    hub.setComPortNumber(system.ModemPort());
    // The status reported if TryToOpen fails without setting one.
    int status = psFailed;
    if (hub.TryToOpen(system.ModemPort(), status)) return true;
    // A device setting that cannot be used is reported by the run, which meets it again when it
    // connects.
    if (m_report && !hub.deviceFault())
        m_report->addRow(deviceLabel(site.LocalID(), site.SiteName()), text(820),
                         QStringLiteral("Modem - ") + hub.LastModemResponse(), false);
    result = status;
    return false;
}

void SyncMgr::assignInterface(const zam::cController& controller, bool asRemote)
{
    auto hub = hubOfController(controller);
    trace(QStringLiteral("    ControllerID %1").arg(controller.ControllerID()));
    trace(QStringLiteral("    Local ID %1").arg(controller.LocalID()));
    trace(QStringLiteral("\n"));
    // Interfaces are numbered by the controller's LocalID, not its ControllerID; the data, sensor
    // and repair steps use the same number to reach this interface.
    hub->AssignIF(controller.LocalID(), asRemote ? kRemoteCommandInterface : controller.ControllerType());
    // The link ignores an interface number it cannot address; such a controller has no interface.
    if (!hub->interfaceAt(controller.LocalID())) zam::raiseRuntime(zam::errSubscriptOutOfRange);
}

void SyncMgr::traceAdding(const clsHub& hub) const
{
    trace(QStringLiteral("\n"));
    trace(QStringLiteral("Adding Controller To Buffer"));
    trace(QStringLiteral("  Hub Info: "));
    trace(QStringLiteral("    HubIndex = %1").arg(hub.HubIndex()));
    trace(QStringLiteral("  Controller Info: = "));
}

// Unlike AddControllerToBuffer, this neither marks the site for transmission nor touches
// ControllerIDList and its count.
bool SyncMgr::AddControllerToHub(qint32 controllerID, bool asRemote)
{
    try {
        auto controller = controllerOf(zam::Controllers::keyOf(controllerID));
        auto hub = hubOfController(*controller);
        traceAdding(*hub);
        assignInterface(*controller, asRemote);
        return true;
    } catch (...) {
        return false;
    }
}

// The ID goes into the slot at ControllerCount before anything is checked, but the count moves
// only at the end and only with countIt. With a count of 2, ID 17 lands in slot 2; if the add
// fails or is not counted, the next call overwrites that slot. Failures are not reported to the
// caller.
void SyncMgr::AddControllerToBuffer(qint32 controllerID, bool asRemote, bool countIt)
{
    try {
        put(ControllerIDList, ControllerCount, controllerID);
        auto controller = controllerOf(zam::Controllers::keyOf(controllerID));
        auto site = siteOf(*controller);
        site->setMarkedForTransmission(true);
        auto hub = hubOfController(*controller);
        traceAdding(*hub);
        trace(QStringLiteral("    ControllerCounter = %1").arg(ControllerCount));
        assignInterface(*controller, asRemote);
        if (countIt) ++ControllerCount;
    } catch (...) {}
}

bool SyncMgr::AddDataToControllerBuffer(const WordList& words, const QString& controllerKey)
{
    return bufferStep(QStringLiteral("AddDataToControllerBuffer"), [&] {
        auto controller = controllerOf(controllerKey);
        trace(QStringLiteral("\n"));
        trace(QStringLiteral("AddDataToControllerBuffer: (Packeting Buffer Data for Controller IF)"));
        trace(QStringLiteral("Controller ID = %1").arg(controller->ControllerID()));
        trace(QStringLiteral("Controller Local ID = %1").arg(controller->LocalID()));
        trace(QStringLiteral("Controller Hub Index # = %1 , 1-based").arg(HubCount - 1));
        auto hub = hubOfController(*controller);
        const int n = controller->LocalID();
        for (const ROMWord w : words) hub->WriteData(n, w);
        // Framing follows the last word. If a write throws, the step ends before this and the
        // interface stays unframed.
        hub->PacketizePG(n);
    });
}

bool SyncMgr::AddCommandsToControllerBuffer(qint32 controllerID, qint16 sensorNumber, qint16 response,
                                            qint16 sensorType, qint16 triggerDelay, qint16 shutdownTime)
{
    // The sensor number is passed on as it comes: sendSensors counts from 0, so the model's slot 1
    // arrives as sensor 0.
    return bufferStep(QStringLiteral("AddCommandsToControllerBuffer"), [&] {
        auto controller = controllerByID(controllerID);
        hubOfController(*controller)
            ->SensorCmd(controller->LocalID(), sensorNumber, response, sensorType, triggerDelay, shutdownTime);
    });
}

bool SyncMgr::AddRepairCommandToBuffer(qint32 controllerID)
{
    return bufferStep(QStringLiteral("AddRepairCommandToBuffer"), [&] {
        auto controller = controllerByID(controllerID);
        const qint32 n = controller->LocalID();
        // KillIF takes a byte. Without this check the cast would turn 256 into 0 and address
        // another interface.
        if (n < 0 || n > 255) zam::raiseRuntime(zam::errOverflow);
        hubOfController(*controller)->KillIF(static_cast<std::uint8_t>(n));
    });
}

// The value of result on entry picks the way of answering: 0 shows the outcome in a dialog and
// stays 0, while another value shows nothing and is overwritten with the outcome code. Port 0 ends
// the test with result untouched and no dialog. The hub is local and never enters HubList.
void SyncMgr::TestMurnPort(qint32& result, int port)
{
    auto hub = newHub();
    if (port == 0) return;
    hub->setComPortNumber(port);
    hub->setcomType(zam::eHardwireComm);
    int c = hub->ConnectLoopTest();
    // Ends the loop test's connection before the echo case tries the same port for a modem; the
    // Disconnect at the end covers that second attempt.
    hub->Disconnect();

    // The port named in the port messages is the system's base-unit port: the only caller tests it.
    QString message;
    // Built only when a case calls it, so the port number is added just to messages about the port
    // itself.
    const auto portMessage = [&](const QString& reason) {
        return labelled(*m_ports.texts,
                        text(255) + QString::number(m_ports.system ? m_ports.system->BaseUnitPort() : 0), reason);
    };
    switch (c) {
    case clsHub::tcEcho: {
        // An echo: a modem may be on the port rather than the Murn unit.
        int status = clsHub::tcNoAnswer;
        const bool modem = hub->TryToOpen(hub->ComPortNumber(), status);
        // From here the outcome is the modem attempt's status, so a caller that asked for the code
        // gets that instead of tcEcho.
        c = status;
        // 846 "Murn Not found"; 1058: the data came back unchanged and no modem answered.
        message = modem ? text(846) : text(1058);
        break;
    }
    case clsHub::tcNoAnswer: message = text(846); break;
    case clsHub::tcFound:
        message = text(844); // "Murn found"
        break;
    case clsHub::tcInUse: message = portMessage(text(1059)); break;
    case clsHub::tcInvalidPort: message = portMessage(text(1063)); break;
    case clsHub::tcOther: message = portMessage(text(1064)); break;
    default: break;
    }
    // A device setting that cannot be used: the message names it rather than the port number.
    if (const LinkPortError* fault = hub->deviceFault()) message = portMessage(deviceFaultMessage(*fault));
    if (result == 0) {
        // Title text 845 "Com Port Test"; style 3, centred, a 10-second countdown, picture 6.
        if (m_ports.boxes) m_ports.boxes->showDialog(message, text(845), 3, 2, 10, 6);
    } else {
        result = c;
    }
    hub->Disconnect();
}

} // namespace zamo
