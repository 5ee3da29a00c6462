// The transmission of a synchronization run and the storing of the alarms it brought back: the two
// loops (over the marked sites, over the prepared hub list), their common start and end, the user's
// cancel and the alarm records turned into alarms of their controllers.

#include "sync/SyncMgr.h"

#include "core/AppServices.h"
#include "core/CommReport.h"
#include "core/DatabaseFile.h"
#include "core/ErrorTexts.h"
#include "link/DialString.h"
#include "link/clsHub.h"
#include "sync/CompileReport.h"
#include "sync/SyncWindows.h"

#include "zamcore/Controllers.h"
#include "zamcore/cAlarm.h"
#include "zamcore/cController.h"
#include "zamcore/cSite.h"
#include "zamcore/cSystem.h"
#include "zamplatform/Clock.h"
#include "zamplatform/ProgramFolder.h"
#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

#include <QFile>

#include <algorithm>
#include <set>

namespace zamo {

namespace {

// Attempts of a compile-and-send in the loop over marked sites, and the pause after a failed one.
constexpr int kDownloadAttempts = 3;
constexpr int kRetryPauseMs = 1000;
// "the site interface stopped answering (tries: %1)", and "not tried: %1" of the controllers after.
constexpr int kUnansweredText = 1626;
constexpr int kNotTriedText = 1627;
// A record code that carries no alarm (the hub's own "nothing to report").
constexpr int kNoAlarmCode = 16;
constexpr int kSensorBitsFlag = 0x40;
constexpr int kPlainCodeFlag = 0x20;
constexpr int kSensorAlarmBase = 200;

} // namespace

SyncCommands& SyncMgr::compiler()
{
    if (!m_compiler)
        m_compiler = std::make_unique<SyncCommands>(SyncCommandPorts{m_ports, m_ports.settings, m_ports.system}, *this,
                                                    m_report);
    return *m_compiler;
}

bool SyncMgr::cancelled() const
{
    return m_ports.syncFlags && m_ports.syncFlags->CancelCommFlag;
}

void SyncMgr::row(const QString& device, int deviceType, const QString& message, bool ok)
{
    if (m_report) m_report->addRow(device, text(deviceType), message, ok);
}

void SyncMgr::hubMessage(const QString& text)
{
    if (m_windows) m_windows->ChangeHubMessage(text);
}

void SyncMgr::controllerMessage(const QString& text)
{
    if (m_windows) m_windows->ChangeControllerMessage(text);
}

// ---- start and end ---------------------------------------------------------------------------------

void SyncMgr::StartTransmission(bool modeless)
{
    // Nothing the user can start re-enters the run, also while a modeless run leaves the window live.
    const BusyScope busy(*m_ports.busy, QStringLiteral("transmission"));
    m_lastRunCancelled = false;
    QFile::remove(zam::ProgramFolder::file(QStringLiteral("SynchLog.txt")));
    try {
        if (!m_windows) zam::raiseRuntime(zam::errObjectNotSet, QStringLiteral("StartTransmission"));
        m_windows->ShowSyncDialog(modeless);
        if (m_ports.system) markUnsaved(*m_ports.system, m_ports.notifier.get());
        ResetSyncCounters();
    } catch (const zam::ZamError& e) {
        // The command goes on without a box; the log keeps why nothing was sent.
        if (m_ports.commLog) m_ports.commLog->WriteCommLog(QStringLiteral("StartTransmission: ") + e.description());
    } catch (...) {}
}

void SyncMgr::RunDialogTransmission()
{
    const qint16 type = m_ports.system ? m_ports.system->SyncCMDType() : qint16(zam::CMDStandard);
    if (type == zam::CMDStandard) {
        TransmitCompiledBuffers(true, true, true);
    } else if (type >= 1 && type <= 4) {
        TransmitMarkedSites(true, true, true);
    } else {
        // No loop serves this type; the run still ends properly so the dialog can be closed.
        beginRun();
        runError(QString(), text(1862).arg(type));
        endRun();
    }
}

void SyncMgr::beginRun()
{
    CurrentHubIndex = 0;
    m_lastRunCancelled = false;
    m_servingLabel.clear();
    if (m_windows) m_windows->InitCommReport();
    if (m_report) m_report->runStarted();
    if (m_windows) m_windows->setSyncTimerEnabled(false);
    RefreshModemPort();
    if (m_compiler) m_compiler->newRun();
    SyncedControllers.clear();
    m_ports.syncFlags->SyncInProgress = true;
}

// An unexpected error inside a run: one "Fail" row, then the run ends through its normal end.
void SyncMgr::runError(const QString& where, const QString& description)
{
    const QString device = where.isEmpty() && m_ports.system ? m_ports.system->SystemName() : where;
    if (m_report) m_report->addRow(device, text(820), text(1861).arg(description), false);
}

void SyncMgr::endRun()
{
    m_ports.syncFlags->SyncInProgress = false;
    const bool showReport = m_ports.system ? m_ports.system->ShowCommErrorWindow() : true;
    ClearSyncMarks();
    if (m_windows) m_windows->StopSyncAnimation();
    controllerMessage(QString());
    hubMessage(text(839)); // "Synchronizing database"
    try {
        StoreRetrievedAlarms();
    } catch (const zam::ZamError& e) {
        if (m_ports.commLog) m_ports.commLog->WriteCommLog(QStringLiteral("Alarms not stored: ") + e.description());
    }
    ResetSyncCounters();
    m_lastRunCancelled = cancelled();
    // A cancelled run says so; only a run that went to its end reports success.
    hubMessage(m_lastRunCancelled ? text(843) : text(840));
    if (m_windows) m_windows->setSyncTimerEnabled(true);
    if (m_report) m_report->runEnded();
    if (!m_windows) return;
    if (need(m_ports.commReport, "CommReport").CommError()) {
        m_windows->UnloadSyncDialog();
        m_windows->pumpEvents();
        if (showReport) m_windows->ShowDisplayList();
    } else {
        m_windows->ShowReportButton();
    }
}

// ---- the steps of one site ------------------------------------------------------------------------

bool SyncMgr::checkPort(const zam::cSite& site, clsHub& hub, const QString& label)
{
    if (site.CommType() == zam::eModemComm) {
        if (!HasModemPort()) {
            row(label, 820, text(822), false); // "A modem was not detected."
            return false;
        }
        hub.setComPortNumber(m_ports.system->ModemPort());
        return true;
    }
    if (m_ports.system->BaseUnitPort() < 1) {
        // Says where the port is chosen: the system's Hardware tab, under Murn Port.
        row(label, 820, text(1530), false);
        return false;
    }
    return true;
}

bool SyncMgr::linkSite(const zam::cSite& site, clsHub& hub, qint32 k, bool initialiseHub, bool modemPrefix)
{
    const QString label = deviceLabel(site.LocalID(), site.SiteName());
    put(HubStepCount, k, 1);
    hub.setCancelCommunications(false);
    if (initialiseHub) hub.Initialize(); // its result is not used: the hail below tells
    if (!hub.ConnectPCandHub()) {
        if (const LinkPortError* fault = hub.deviceFault()) {
            // Nothing was opened: the row names the setting at fault.
            row(label, 820, deviceFaultMessage(*fault), false);
            return false;
        }
        row(label, 820, text(824), false); // "Could not communicate with site interface"
        if (hub.comType() == zam::eModemComm) {
            if (hub.phoneNumberRejected())
                row(label, 820, text(1084).arg(printableText(hub.PhoneNum)), false);
            else
                row(label, 820, (modemPrefix ? QStringLiteral("Modem - ") : QString()) + hub.LastModemResponse(),
                    false);
        }
        return false;
    }
    row(label, 820, text(827), true); // "Linked"
    hubMessage(text(828) + QLatin1Char(' ') + label);
    put(HubStepCount, k, 2);
    return true;
}

void SyncMgr::afterDownload(const zam::cController& controller, clsHub& hub, bool ok, bool sendSensors)
{
    const QString label = deviceLabel(controller.LocalID(), controller.ControllerName());
    const QString now = zam::Regional::toText(m_ports.clock ? m_ports.clock->now() : zam::DateTime::now());
    auto& log = *m_ports.commLog;
    if (ok) {
        log.WriteCommLog(QStringLiteral("\n"), true, false, true);
        log.WriteCommLog(QStringLiteral("Controller Buffer download successfully @ ") + now, true);
        log.WriteCommLog(QStringLiteral("\n"), true, false, true);
        if (sendSensors && !cancelled()) {
            controllerMessage(text(830) + QLatin1Char(' ') + label);
            const bool sent = hub.SendHubCmds(controller.LocalID());
            row(label, 831, sent ? text(832) : text(833), sent);
        }
    } else {
        // "Problems with program download", and why when the site stopped answering.
        row(label, 831, m_unansweredTries > 0 ? text(834) + QStringLiteral(" - ") + unansweredText() : text(834),
            false);
        log.WriteCommLog(QStringLiteral("Failed download attempt "));
        log.WriteCommLog(QStringLiteral("Time = ") + now);
    }
}

QString SyncMgr::unansweredText() const
{
    return text(kUnansweredText).arg(m_unansweredTries);
}

void SyncMgr::notTried(const zam::cController& controller)
{
    const QString label = deviceLabel(controller.LocalID(), controller.ControllerName());
    row(label, 831, text(834) + QStringLiteral(" - ") + text(kNotTriedText).arg(unansweredText()), false);
    m_ports.commLog->WriteCommLog(QStringLiteral("Download not tried: the site stopped answering"));
}

bool SyncMgr::downloadMarked(const zam::cController& controller, clsHub& hub)
{
    const qint16 type = m_ports.system->SyncCMDType();
    if (type != zam::CMDFullSync && type != zam::CMDDateAndTime) return true; // nothing to compile
    hub.setRetries(1);
    int unanswered = 0;
    for (int attempt = 0; attempt < kDownloadAttempts; ++attempt) {
        if (attempt > 0 && cancelled()) return false;
        const CompileResult compiled = type == zam::CMDFullSync
                                           ? compiler().CompileController(controller.ControllerID())
                                           : compiler().CompileControllerDateTime(controller.ControllerID());
        // An image that did not reach the buffer cannot be sent; compiling again would not change it.
        if (!compiled.handedOver) return false;
        if (hub.SendProgram(controller.LocalID())) return compiled.ok;
        unanswered = hub.lastSendFailure() == HubSender::Failure::NoAnswer ? unanswered + 1 : 0;
        // Another compile sends the same image: a site that answered none of the tries is not tried
        // again for this controller, nor waited on after the last try.
        if (attempt + 1 < kDownloadAttempts) WaitMilliseconds(kRetryPauseMs);
    }
    if (unanswered == kDownloadAttempts) m_unansweredTries = unanswered;
    return false;
}

void SyncMgr::uploadSiteAlarms(clsHub& hub, qint32 k, const QString& label)
{
    if (m_unansweredTries > 0) {
        row(label, 820, text(837) + QStringLiteral(" - ") + text(kNotTriedText).arg(unansweredText()), false);
        hub.setAlarmsRetrieved(false);
        return;
    }
    hubMessage(text(835) + QLatin1Char(' ') + label);
    if (hub.DemandAlarms()) {
        put(HubStepCount, k, 3);
        row(label, 820, text(836), true); // "Alarms upload was successful"
        hub.setAlarmsRetrieved(true);
    } else {
        row(label, 820, text(837), false); // "Problems while uploading alarms"
        hub.setAlarmsRetrieved(false);
    }
}

std::vector<std::shared_ptr<zam::cController>> SyncMgr::controllersOf(const zam::cSite& site) const
{
    std::vector<std::shared_ptr<zam::cController>> out;
    for (const auto& c : *m_ports.system->Controllers())
        if (c->LocationID() == site.sitEID()) out.push_back(c);
    return out;
}

// One marked site of the loop over marked sites; false when a cancel stopped it half-way.
bool SyncMgr::serveMarkedSite(zam::cSite& site, clsHub& hub, bool initialiseHub, bool sendSensors, bool uploadAlarms)
{
    const qint32 k = hub.HubIndex();
    const QString label = deviceLabel(site.LocalID(), site.SiteName());
    m_servingLabel = label;
    m_unansweredTries = 0;
    CurrentHubIndex = k;
    put(HubSiteIDs, k, site.sitEID());
    put(HubStepCount, k, 0);
    hubMessage(text(819) + QLatin1Char(' ') + label);
    controllerMessage(QString());

    bool linked = !cancelled() && checkPort(site, hub, label) && linkSite(site, hub, k, initialiseHub, true);
    if (linked) {
        // The marked controllers of the site with a model, the one with local number 1 last.
        std::vector<std::shared_ptr<zam::cController>> order;
        std::shared_ptr<zam::cController> first;
        for (const auto& c : controllersOf(site)) {
            if (!c->MarkedForTransmission() || c->ControllerType() == zam::eNoController) continue;
            if (c->LocalID() == 1 && !first)
                first = c;
            else
                order.push_back(c);
        }
        if (first) order.push_back(first);
        for (const auto& c : order) {
            if (cancelled()) {
                // A cancel hangs the line up at once: no alarm upload, the site not done.
                hub.Disconnect();
                return false;
            }
            SyncedControllers.push_back(c);
            if (m_unansweredTries > 0) {
                notTried(*c);
            } else {
                controllerMessage(text(829) + QLatin1Char(' ') + deviceLabel(c->LocalID(), c->ControllerName()));
                const bool ok = downloadMarked(*c, hub);
                afterDownload(*c, hub, ok, sendSensors);
            }
            c->setMarkedForTransmission(false);
        }
        if (!cancelled() && uploadAlarms) uploadSiteAlarms(hub, k, label);
        hubMessage(text(838) + QLatin1Char(' ') + label);
    }
    if (!hub.KeepConnected() || cancelled()) hub.Disconnect();
    if (cancelled()) return false;
    site.setIsSynched(true);
    return true;
}

void SyncMgr::TransmitMarkedSites(bool initialiseHub, bool sendSensors, bool uploadAlarms)
{
    beginRun();
    try {
        auto sites = m_ports.system->Sites();
        for (qint32 i = 1; i <= sites->count(); ++i) {
            if (cancelled()) break;
            auto site = sites->Item(i);
            if (!site->MarkedForTransmission()) continue;
            if (m_windows) m_windows->StartSyncAnimation();
            auto hub = hubOf(*site);
            if (!hub || site->IsSynched()) continue;
            if (!serveMarkedSite(*site, *hub, initialiseHub, sendSensors, uploadAlarms)) break;
        }
    } catch (const zam::ZamError& e) {
        runError(m_servingLabel, userDescription(e, m_ports.texts.get()));
    } catch (const std::exception& e) {
        runError(m_servingLabel, QString::fromLocal8Bit(e.what()));
    }
    endRun();
}

void SyncMgr::serveHubEntry(qint32 k, bool initialiseHub, bool sendSensors, bool uploadAlarms)
{
    auto sites = m_ports.system->Sites();
    const QString siteKey = zam::Sites::keyOf(HubSiteIDs.at(size_t(k)));
    auto site = sites->find(siteKey);
    if (!site) return;
    auto hub = size_t(k) < HubList.size() ? HubList[size_t(k)] : nullptr;
    if (!hub) return; // an entry whose link object could not be made
    if (!site->IsSynched()) {
        const QString label = deviceLabel(site->LocalID(), site->SiteName());
        m_servingLabel = label;
        m_unansweredTries = 0;
        put(HubStepCount, k, 0);
        hubMessage(text(819) + QLatin1Char(' ') + label);
        controllerMessage(QString());
        const bool portOk = checkPort(*site, *hub, label);
        hub->setRetries(3);
        // An immediate command's second modem row carries the modem's response alone.
        if (portOk && !cancelled() && linkSite(*site, *hub, k, initialiseHub, false)) {
            auto controllers = m_ports.system->Controllers();
            for (qint32 j = 0; j < ControllerCount; ++j) {
                if (cancelled()) {
                    hub->Disconnect();
                    return;
                }
                const QString controllerKey = zam::Controllers::keyOf(ControllerIDList.at(size_t(j)));
                auto c = controllers->find(controllerKey);
                if (!c || c->LocationID() != site->sitEID()) continue;
                SyncedControllers.push_back(c);
                if (m_unansweredTries > 0) {
                    notTried(*c);
                    continue;
                }
                controllerMessage(text(829) + QLatin1Char(' ') + deviceLabel(c->LocalID(), c->ControllerName()));
                const bool ok = hub->SendProgram(c->LocalID());
                if (!ok && hub->lastSendFailure() == HubSender::Failure::NoAnswer)
                    m_unansweredTries = hub->lastSendAttempts();
                afterDownload(*c, *hub, ok, sendSensors);
            }
            if (!cancelled() && uploadAlarms) uploadSiteAlarms(*hub, k, label);
            hubMessage(text(838) + QLatin1Char(' ') + label);
        }
        hub->Disconnect();
        if (cancelled()) return;
    }
    site->setIsSynched(true);
}

void SyncMgr::TransmitCompiledBuffers(bool initialiseHub, bool sendSensors, bool uploadAlarms)
{
    beginRun();
    try {
        for (CurrentHubIndex = 0; CurrentHubIndex < HubCount; ++CurrentHubIndex) {
            if (cancelled()) break;
            if (m_windows) m_windows->StartSyncAnimation();
            serveHubEntry(CurrentHubIndex, initialiseHub, sendSensors, uploadAlarms);
        }
    } catch (const zam::ZamError& e) {
        runError(m_servingLabel, userDescription(e, m_ports.texts.get()));
    } catch (const std::exception& e) {
        runError(m_servingLabel, QString::fromLocal8Bit(e.what()));
    }
    if (CurrentHubIndex >= HubCount) CurrentHubIndex = std::max(0, HubCount - 1);
    endRun();
    ResetSyncCounters();
    ClearSyncMarks();
}

// ---- cancel ----------------------------------------------------------------------------------------

void SyncMgr::CancelTransmission()
{
    m_ports.syncFlags->CancelCommFlag = true;
    hubMessage(text(841));        // "Wait while the system disconnects"
    controllerMessage(text(842)); // "This might take a while"
    // The entry being served, which in a run over several sites is not the one prepared last.
    const qint32 k = CurrentHubIndex;
    std::shared_ptr<zam::cSite> site;
    if (k >= 0 && size_t(k) < HubList.size() && k < HubCount) {
        if (HubList[size_t(k)]) HubList[size_t(k)]->setCancelCommunications(true);
        if (m_ports.system && size_t(k) < HubSiteIDs.size())
            site = m_ports.system->Sites()->findByID(HubSiteIDs[size_t(k)]);
    }
    if (m_windows) m_windows->StopSyncAnimation();
    const QString device =
        site ? deviceLabel(site->LocalID(), site->SiteName())
             : (m_servingLabel.isEmpty() && m_ports.system ? m_ports.system->SystemName() : m_servingLabel);
    row(device, 820, text(843), false); // "Communications were cancelled"
}

bool SyncMgr::ShowHeldRows()
{
    if (!m_report || !m_report->hasHeld()) return false;
    if (m_windows) m_windows->InitCommReport();
    m_report->runStarted();
    m_report->runEnded();
    if (m_windows && need(m_ports.commReport, "CommReport").CommError()) m_windows->ShowDisplayList();
    return true;
}

void SyncMgr::DiscardHeldRows()
{
    if (m_report) m_report->discardHeld();
}

// ---- alarms ----------------------------------------------------------------------------------------

std::vector<qint32> SyncMgr::alarmTypesOf(int code, const zam::cController& controller)
{
    // A sensor alarm whose sensor input is unused (type "None") is not stored.
    const auto unused = [&](int slot) { return controller.SensorType(static_cast<qint16>(slot)) == zam::eNoSensor; };
    std::vector<qint32> types;
    if (code == kNoAlarmCode) return types;
    if (code & kSensorBitsFlag) {
        for (int bit = 0; bit <= 3; ++bit) {
            if (!(code & (1 << bit))) continue;
            if (bit < 3 && unused(bit + 1)) continue;
            types.push_back(kSensorAlarmBase + bit);
        }
        return types;
    }
    if (code & kPlainCodeFlag) return {code};
    int slot = 0;
    if (code >= 1 && code <= 3)
        slot = code;
    else if (code >= 129 && code <= 131)
        slot = code - 128;
    if (slot != 0 && unused(slot)) return types;
    return {code};
}

void SyncMgr::storeAlarmsOf(zam::cController& c, const zam::cSite& site, const clsHub& hub, zam::DateTime now)
{
    auto& system = *m_ports.system;
    // The alarm times count from the controller's last update; a controller never updated (or with
    // an unreadable stamp) counts from this upload.
    zam::DateTime base = now;
    if (!c.UpdateDate().trimmed().isEmpty()) {
        zam::DateTime parsed;
        if (zam::Regional::tryParse(c.UpdateDate(), parsed)) base = parsed;
    }
    auto alarms = c.Alarms();
    for (const AlarmRecord& record : hub.RetrieveAlarms(c.LocalID())) {
        for (const qint32 type : alarmTypesOf(record.code, c)) {
            const qint32 id = system.NextID(zam::Alarm_tt);
            const QString when = zam::Regional::toText(base.addMinutes(record.value));
            alarms->Add(id, alarms->count() + 1, c.ControllerID(), type, when, when, record.value, false, true);
            system.setNextID(zam::Alarm_tt, id + 1);
            markUnsaved(system, m_ports.notifier.get());
        }
    }
    const QString stamp = zam::Regional::toText(now);
    c.setUpdateDate(stamp);
    c.setUpdateTime(stamp);
    if (m_records) {
        m_records->writeUpdateStamp(c.ControllerID(), site.sitEID(), now);
    } else {
        DatabaseUpkeep::SaveControllerUpdateTime(m_ports.system.get(), c.ControllerID(), site.sitEID(), now);
    }
}

void SyncMgr::StoreRetrievedAlarms()
{
    if (!m_ports.system) return;
    auto& system = *m_ports.system;
    const zam::DateTime now = m_ports.clock ? m_ports.clock->now() : zam::DateTime::now();
    std::set<qint32> done;
    for (qint32 k = 0; k < HubCount; ++k) {
        if (size_t(k) >= HubStepCount.size() || HubStepCount[size_t(k)] <= 2) continue;
        const auto& hub = HubList.at(size_t(k));
        if (!hub || !hub->AlarmsRetrieved()) continue;
        auto site = system.Sites()->findByID(HubSiteIDs.at(size_t(k)));
        if (!site || !done.insert(site->sitEID()).second) continue;
        // Each controller on its own: one that fails does not keep the others' alarms back.
        for (const auto& c : controllersOf(*site)) {
            try {
                storeAlarmsOf(*c, *site, *hub, now);
            } catch (const zam::ZamError& e) {
                if (m_ports.commLog)
                    m_ports.commLog->WriteCommLog(QStringLiteral("Alarms of controller ") +
                                                  deviceLabel(c->LocalID(), c->ControllerName()) +
                                                  QStringLiteral(" not stored: ") + e.description());
            }
        }
    }
    for (const auto& s : *system.Sites()) s->setAlarmsRetrieved(false);
}

} // namespace zamo
