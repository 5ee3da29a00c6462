#pragma once

#include "link/HubPorts.h"
#include "sync/AutoSyncRecords.h"
#include "sync/HistoryMgr.h"

#include "zamplatform/DateTime.h"

#include <QString>
#include <memory>

namespace zamo {

class FieldCommands;
class LinkControls;
class SyncMgr;

// What the automatic synchronization reads: the ports of the modem port test's link object, the
// shared serial port and timer, and the network with the verification engine and manager of the
// day's history; the run's slots, each read at its use (a database opened meanwhile replaces the
// network and its verification manager).
struct AutoSyncPorts : HubPorts {
    const std::shared_ptr<LinkControls>& linkControls;
    const std::shared_ptr<zam::cSystem>& system;
    const std::shared_ptr<zam::cVerFunctions>& verFunctions;
    const std::shared_ptr<zam::CVerifyMgr>& verifyMgr;
};

// The automatic synchronization: once a minute the main window asks whether the minute is due (the
// system's start time and every whole period after it, up to midnight); a due minute gives a
// ten-second notice, then keeps the day's history and synchronizes the whole system, with its
// stamps and its monthly log. Also the modem port test of the hardware settings.
class AutoSync {
public:
    AutoSync(const AutoSyncPorts& ports, SyncMgr& mgr, FieldCommands& commands);
    AutoSync(const AutoSync&) = delete;
    AutoSync& operator=(const AutoSync&) = delete;

    void AutoSyncCheck(bool& showNotice);
    void SynchronizeSystem();
    void TestModemPort();

    // Whether the minute of `now` is due for a period index (0 never, 1 to 7) counted from `start`
    // (times of day; seconds ignored).
    static bool isDue(zam::DateTime now, zam::DateTime start, int period);
    static QString GetEnglishMonthName(zam::DateTime date);

    // The history of the day: by default the run's (HistoryMgr); history outlives its use here.
    void setHistory(DayHistory& history) { m_saveHistory = &history; }
    // The two stamps and the monthly log: by default the system's row and the file in the program
    // folder; records outlives its use here.
    void setRecords(AutoSyncRecords& records) { m_records = &records; }

private:
    zam::DateTime now() const;
    void autoLog(const QString& stem, const QString& text) const;
    QString T(int number) const;

    AutoSyncPorts m_ports;
    SyncMgr& m_mgr;
    FieldCommands& m_commands;
    HistoryMgr m_history;
    DayHistory* m_saveHistory = &m_history;
    std::unique_ptr<AutoSyncRecords> m_programRecords;
    AutoSyncRecords* m_records;
};

} // namespace zamo
