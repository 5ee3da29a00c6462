#pragma once

#include "sync/SyncCommands.h"
#include "sync/SyncRecords.h"

#include "zamplatform/DateTime.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <vector>

namespace zam {
class cController;
class cSite;
class cSystem;
} // namespace zam

namespace zamo {

class BusyState;
class CommReport;
class CompileReport;
class LinkControls;
struct LinkPortError;
class NetworkNotifier;
class SyncWindows;
class clsHub;

// What a synchronization run and the commands that start it read beside the basic ports: the open
// network (a database opened meanwhile replaces it), the busy state a run holds, the notifier told of
// the values a run wrote, and the communication report of the run. Each is the run's slot, read at
// its use.
struct SyncRunPorts {
    const std::shared_ptr<zam::cSystem>& system;
    const std::shared_ptr<BusyState>& busy;
    const std::shared_ptr<NetworkNotifier>& notifier;
    const std::shared_ptr<CommReport>& commReport;
};

// What a synchronization run reads: the ports of the link objects it makes (which the compile it
// makes shares), those of the run, and the shared serial port and timer; the run's slots, each read
// at its use (the boxes and texts come after the manager at start-up).
struct SyncMgrPorts : HubPorts, SyncRunPorts {
    const std::shared_ptr<LinkControls>& linkControls;
};

// The state of one synchronization run and the operations that prepare it: one link object per site
// to be reached (the hub list), the controllers listed for a run of prepared buffers, and the
// controllers' buffers on those link objects, filled with image words, sensor commands or the repair
// command. The transmission walks what is prepared here. The lists grow as a run needs; there is no
// fixed number of entries.
class SyncMgr : public ControllerBuffers {
public:
    // Port statuses of AddHubToBuffer (the codes of the link's port tests).
    enum PortStatus { psNoModem = 2, psReady = 3, psInUse = 4, psInvalidPort = 5, psFailed = 6 };

    explicit SyncMgr(const SyncMgrPorts& ports, CompileReport* report = nullptr);
    ~SyncMgr() override;

    // Where the report rows of the preparation go (the communication report of the run).
    void setReport(CompileReport* report)
    {
        m_report = report;
        m_compiler.reset(); // the next compile writes its rows there too
    }
    // Where the controllers' update stamps and the trace of the preparation go (SyncRecords.h): by
    // default the stamps into the program's database file and the trace nowhere. records outlives
    // its use here.
    void setRecords(SyncRecords& records) { m_records = &records; }

    // Counters at 0, a first link object in entry 0, the modem port copied from the system.
    void InitializeSyncMgr();
    // At exit only (exiting true): closes the shared port where a link object has it open and
    // releases every link object of the list. Errors end it silently.
    void CloseAllHubs(bool exiting);
    // A pause of n milliseconds that lets pending events through (at least once).
    void WaitMilliseconds(int milliseconds);
    void RefreshModemPort();
    bool HasModemPort() const { return ModemPortNumber != 0; }
    // End of a run: no command pending, the report window wanted again, no site or controller marked.
    void ClearSyncMarks();
    void ResetSyncCounters();

    // A fresh link object for the site as the next hub entry; answers a PortStatus.
    int AddHubToBuffer(qint32 siteID, bool sendInit);
    // A fresh interface for the controller on its site's link object (type 5 for remote commands).
    bool AddControllerToHub(qint32 controllerID, bool asRemote) override;
    // Lists the controller for a run of prepared buffers and gives it a fresh interface; with countIt
    // false the next call takes the same list entry again.
    void AddControllerToBuffer(qint32 controllerID, bool asRemote, bool countIt);
    bool AddDataToControllerBuffer(const WordList& words, const QString& controllerKey) override;
    bool AddCommandsToControllerBuffer(qint32 controllerID, qint16 sensorNumber, qint16 response, qint16 sensorType,
                                       qint16 triggerDelay, qint16 shutdownTime) override;
    // The command that removes the controller's interface from its site's link.
    bool AddRepairCommandToBuffer(qint32 controllerID);

    // Tests the port of the hardwire communication unit. With result 0 on entry the outcome is shown
    // in the program's own box; otherwise result takes the test code and nothing is shown.
    void TestMurnPort(qint32& result, int port);

    // The link object of a site's current preparation, or null.
    static std::shared_ptr<clsHub> hubOf(const zam::cSite& site);
    // The report message for a port whose device, as a settings value names it, cannot be used:
    // the value's name, what it holds and why.
    QString deviceFaultMessage(const LinkPortError& fault) const;

    // ---- transmission ----
    // The windows the run reports to (the synchronization dialog and its neighbours).
    void setWindows(SyncWindows* windows) { m_windows = windows; }
    SyncWindows* windows() const { return m_windows; }
    // The compile of one controller into this hub list's buffers.
    SyncCommands& compiler();

    // Shows the synchronization dialog, whose first activation runs the transmission; afterwards the
    // model needs a save and the run lists are empty.
    void StartTransmission(bool modeless);
    // The synchronization dialog's first activation: the loop the pending command type asks for.
    void RunDialogTransmission();
    // The loop over the marked sites (full synchronization, date and time): link, compile and send
    // each marked controller, its sensor commands, the site's alarms, close.
    void TransmitMarkedSites(bool initialiseHub, bool sendSensors, bool uploadAlarms);
    // The loop over the hub list whose buffers the command prepared.
    void TransmitCompiledBuffers(bool initialiseHub, bool sendSensors, bool uploadAlarms);
    // The user's Cancel during a run: the run stops at its next check and the link being served
    // stops its waits; the report says so.
    void CancelTransmission();
    // Rows the preparation held for a run that will not start now (a command whose image was
    // refused): the report shows them at once, as that command's own. False when none was held.
    bool ShowHeldRows();
    // Rows held for a run that never started go (the command that prepared it has ended).
    void DiscardHeldRows();
    // The uploaded alarm records of the run that has just ended become alarms of their controllers.
    void StoreRetrievedAlarms();
    // The last run ended by the user's cancel.
    bool lastRunCancelled() const { return m_lastRunCancelled; }
    // The alarm types a record's code gives for the controller (empty: nothing is stored).
    static std::vector<qint32> alarmTypesOf(int code, const zam::cController& controller);

    // Module state (read by the transmission and the alarm storing).
    std::vector<std::shared_ptr<clsHub>> HubList;
    std::vector<qint32> HubSiteIDs;
    std::vector<qint32> HubStepCount;
    qint32 HubCount = 0;
    qint32 LastHubIndex = 0;
    std::vector<qint32> ControllerIDList;
    qint32 ControllerCount = 0;
    qint32 CurrentHubIndex = 0;
    std::vector<std::shared_ptr<zam::cController>> SyncedControllers;
    qint32 ModemPortNumber = 0;

private:
    std::shared_ptr<clsHub> newHub();
    std::shared_ptr<zam::cController> controllerOf(const QString& key) const;
    std::shared_ptr<zam::cSite> siteOf(const zam::cController& controller) const;
    std::shared_ptr<clsHub> hubOfController(const zam::cController& controller) const;
    std::shared_ptr<zam::cController> controllerByID(qint32 controllerID) const;
    void assignInterface(const zam::cController& controller, bool asRemote);
    void trace(const QString& line) const;
    // The trace's lines that open a controller's addition to a hub's buffer.
    void traceAdding(const clsHub& hub) const;
    // AddHubToBuffer's trace lines, and its opening of a modem site's port (false: the site is not
    // probed further; result then holds the port's status).
    void traceHubAdded(qint32 k, qint32 siteID, qint32 siteLocalID) const;
    bool openSiteModem(clsHub& hub, zam::cSite& site, int& result);
    // Runs one buffer operation: true when it went through; a raised error shows the operation's
    // box and answers false.
    bool bufferStep(const QString& operation, const std::function<void()>& step) const;
    template <class T>
    static void put(std::vector<T>& list, qint32 index, T value);

    // Transmission steps (Transmission.cpp).
    bool cancelled() const;
    void row(const QString& device, int deviceType, const QString& message, bool ok);
    void hubMessage(const QString& text);
    void controllerMessage(const QString& text);
    void beginRun();
    void endRun();
    void runError(const QString& where, const QString& description);
    bool checkPort(const zam::cSite& site, clsHub& hub, const QString& label);
    // modemPrefix: the second row of a failed modem link reads "Modem - " and the response.
    bool linkSite(const zam::cSite& site, clsHub& hub, qint32 k, bool initialiseHub, bool modemPrefix);
    bool serveMarkedSite(zam::cSite& site, clsHub& hub, bool initialiseHub, bool sendSensors, bool uploadAlarms);
    void serveHubEntry(qint32 k, bool initialiseHub, bool sendSensors, bool uploadAlarms);
    bool downloadMarked(const zam::cController& controller, clsHub& hub);
    void afterDownload(const zam::cController& controller, clsHub& hub, bool ok, bool sendSensors);
    // A controller of a site that has stopped answering: reported as not sent, without a try.
    void notTried(const zam::cController& controller);
    QString unansweredText() const;
    void uploadSiteAlarms(clsHub& hub, qint32 k, const QString& label);
    void storeAlarmsOf(zam::cController& controller, const zam::cSite& site, const clsHub& hub, zam::DateTime now);
    std::vector<std::shared_ptr<zam::cController>> controllersOf(const zam::cSite& site) const;

    QString text(int number) const;

    SyncMgrPorts m_ports;
    CompileReport* m_report;
    SyncRecords* m_records = nullptr;
    SyncWindows* m_windows = nullptr;
    std::unique_ptr<SyncCommands> m_compiler;
    bool m_lastRunCancelled = false;
    QString m_servingLabel;
    // The tries after which the site being served gave no answer at all (0 while it answers): its
    // other controllers and its alarms are then not tried, each a wait of the link's for nothing.
    int m_unansweredTries = 0;
};

} // namespace zamo
