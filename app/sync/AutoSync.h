#pragma once

#include "sync/HistoryMgr.h"

#include "zamplatform/DateTime.h"

#include <QString>
#include <functional>

namespace zamo {

struct AppServices;
class FieldCommands;
class SyncMgr;

// The automatic synchronization: once a minute the main window asks whether the minute is due (the
// system's start time and every whole period after it, up to midnight); a due minute gives a
// ten-second notice, then keeps the day's history and synchronizes the whole system, with its
// stamps and its monthly log. Also the modem port test of the hardware settings.
class AutoSync {
public:
    AutoSync(AppServices& services, SyncMgr& mgr, FieldCommands& commands);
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
    // Seams: the two stamps in the database (default the system row), the monthly log (default the
    // file in the program folder).
    void setStampWriter(std::function<void(zam::DateTime time, zam::DateTime date)> w) { m_stamps = std::move(w); }
    void setLog(std::function<void(const QString& stem, const QString& text)> log) { m_log = std::move(log); }

private:
    zam::DateTime now() const;
    void autoLog(const QString& stem, const QString& text) const;

    AppServices& m_services;
    SyncMgr& m_mgr;
    FieldCommands& m_commands;
    HistoryMgr m_history;
    DayHistory* m_saveHistory = &m_history;
    std::function<void(zam::DateTime, zam::DateTime)> m_stamps;
    std::function<void(const QString&, const QString&)> m_log;
};

} // namespace zamo
