/*
 * Decides whether the current minute is due for an automatic synchronization and, if so, carries
 * it out. AutoSyncCheck() asks isDue(), gives the user a chance to cancel, saves the history,
 * stamps the run in the model and through m_records, and ends in SynchronizeSystem(), which leaves
 * the sending to FieldCommands. History and records sit behind replaceable pointers that start at
 * the program's own. TestModemPort() stands apart and uses only the ports.
 */
#include "sync/AutoSync.h"

#include "core/CommLog.h"
#include "core/DatabaseFile.h"
#include "core/GlobalValues.h"
#include "core/Labels.h"
#include "core/LogFiles.h"
#include "core/MessageBoxes.h"
#include "core/SyncFlags.h"
#include "core/TextProvider.h"
#include "link/clsHub.h"
#include "sync/FieldCommands.h"
#include "sync/HistoryMgr.h"
#include "sync/SyncMgr.h"
#include "sync/SyncWindows.h"
#include "ui/Guard.h"

#include "zamcore/cSite.h"
#include "zamcore/cSystem.h"
#include "zamplatform/Clock.h"
#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

namespace zamo {

namespace {

// The program's marks: the stamps in the open network's system row, the log in the program folder.
// Both read the run's slots at each use (a database opened meanwhile replaces the network).
class ProgramSyncRecords final : public AutoSyncRecords {
public:
    ProgramSyncRecords(const std::shared_ptr<zam::cSystem>& system, const std::shared_ptr<MessageBoxes>& boxes)
        : m_system(system), m_boxes(boxes)
    {}
    void writeStamps(zam::DateTime time, zam::DateTime date) override
    {
        DatabaseUpkeep::SaveLastSyncTime(m_system.get(), time, date);
    }
    void log(const QString& stem, const QString& text) override
    {
        if (m_boxes) WriteAutoSynchLog(*m_boxes, stem, text);
    }

private:
    // References to the shared pointers, not copies: a copy would go on pointing at the network
    // that was open when this object was made.
    const std::shared_ptr<zam::cSystem>& m_system;
    const std::shared_ptr<MessageBoxes>& m_boxes;
};

} // namespace

// m_programRecords must be declared before m_records, since members are built in declaration order
// and m_records takes its pointer from it.
AutoSync::AutoSync(const AutoSyncPorts& ports, SyncMgr& mgr, FieldCommands& commands)
    : m_ports(ports), m_mgr(mgr), m_commands(commands),
      m_history(HistoryPorts{ports.system, ports.verFunctions, ports.verifyMgr, ports.clock, ports.texts}),
      m_programRecords(std::make_unique<ProgramSyncRecords>(ports.system, ports.boxes)),
      m_records(m_programRecords.get())
{}

QString AutoSync::T(int number) const
{
    return m_ports.texts->text(number);
}

zam::DateTime AutoSync::now() const
{
    return m_ports.clock ? m_ports.clock->now() : zam::DateTime::now();
}

void AutoSync::autoLog(const QString& stem, const QString& text) const
{
    m_records->log(stem, text);
}

// The names do not follow the program's language, so the log stem stays the same when the language
// changes, for example March_2024. A month outside 1 to 12 gives an empty string.
QString AutoSync::GetEnglishMonthName(zam::DateTime date)
{
    static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    const int m = date.month();
    return m >= 1 && m <= 12 ? QLatin1String(kMonths[m - 1]) : QString();
}

// Nothing here remembers an earlier run, so two calls within the same due minute both answer true;
// the caller must ask once a minute.
bool AutoSync::isDue(zam::DateTime now, zam::DateTime start, int period)
{
    if (period == 0) return false;
    const int nowSeconds = now.hour() * 3600 + now.minute() * 60 + now.second();
    const int startSeconds = start.hour() * 3600 + start.minute() * 60 + start.second();
    // Nothing is due between midnight and the start time.
    if (nowSeconds < startSeconds) return false;
    // Whole minutes since the start. With a start of 06:30 and a period of 60 minutes, 08:30 gives
    // 120, a multiple of 60, and is due; 08:45 gives 135, leaves 15 and is not.
    const int boundaries = (now.hour() * 60 + now.minute()) - (start.hour() * 60 + start.minute());
    if (boundaries == 0) return true;
    const int minutes = GlobalValues::GetSyncPeriodMinutes(period);
    // A period index without a length in minutes is due only in the start minute; the test for
    // more than 0 also prevents a division by zero.
    return minutes > 0 && boundaries % minutes == 0;
}

void AutoSync::AutoSyncCheck(bool& showNotice)
{
    try {
        const zam::DateTime at = now();
        if (m_ports.commLog)
            m_ports.commLog->WriteCommLog(QStringLiteral("Entering AutoSyncCheck: ") + zam::Regional::toText(at));
        auto& system = *m_ports.system;
        // The stem is fixed once, so a check that runs past the end of a month keeps its lines in
        // one log.
        const QString stem = GetEnglishMonthName(at) + QLatin1Char('_') + QString::number(at.year());
        if (!isDue(at, system.SyncStartTime(), system.SyncPeriod())) return;
        if (showNotice) m_ports.boxes->msgBox(T(796), MessageBoxes::OkOnly, MessageBoxes::Information, T(651));
        SyncWindows* windows = m_mgr.windows();
        // Without sync windows there is no countdown to cancel, and the run goes ahead. With them,
        // an answer of 0 ends the check before any history or stamp is written.
        if (windows && windows->ShowAutoSyncMessage() == 0) {
            autoLog(stem, QStringLiteral("AutoSync was cancelled by user @ ") + zam::Regional::longTime(now()));
            return;
        }
        if (windows) {
            windows->UnloadSyncDialog();
            windows->HideDisplayList();
        }
        // A failed history is logged; the synchronization itself still runs.
        try {
            m_saveHistory->SaveHistory();
        } catch (const zam::ZamError& e) {
            autoLog(stem, QStringLiteral("History not saved @ ") + zam::Regional::longTime(now()) +
                              QStringLiteral(": ") + e.description());
        }
        if (system.Sites()->count() == 0) {
            // Nothing ran, so the stamps and the log say nothing ran.
            SynchronizeSystem();
            return;
        }
        // The clock is read again because the notice and the history take time. Both stamps and
        // the log line come from this one reading, so they agree even around midnight.
        const zam::DateTime started = now();
        const zam::DateTime time = zam::DateTime::fromTimeOfDay(started.hour(), started.minute(), started.second());
        const zam::DateTime date = started.datePart();
        system.setLastSyncTime(time);
        system.setLastSyncDate(date);
        autoLog(stem, QStringLiteral(" *** Performing System Sync @ ") + zam::Regional::shortDate(started) +
                          QStringLiteral(", ") + zam::Regional::longTime(started) + QStringLiteral(" ***"));
        // The stamps are written before the transmission: they tell when a run began, not that it
        // succeeded.
        m_records->writeStamps(time, date);
        SynchronizeSystem();
    } catch (const zam::ZamError&) {
        // The check ends silently; the next minute asks again.
    }
}

void AutoSync::SynchronizeSystem()
{
    try {
        // Tested here as well as in AutoSyncCheck(), because this method can also be called
        // directly.
        if (m_ports.system->Sites()->count() == 0) {
            m_ports.boxes->msgBox(T(795), MessageBoxes::OkOnly, MessageBoxes::Information, T(651));
            return;
        }
        // No privilege is checked and no question asked on this path, so it can run unattended.
        // The cancel flag is lowered on success and on failure, or an old cancel could reach the
        // next run.
        m_commands.runSystemFullSync();
        m_ports.syncFlags->CancelCommFlag = false;
    } catch (const zam::ZamError& e) {
        m_ports.syncFlags->CancelCommFlag = false;
        ui::showError(*m_ports.boxes, ui::BoxShape::ErrorInProcedure,
                      QStringLiteral("SynchronizeSystem of Module SyncCommands"), e);
    }
}

void AutoSync::TestModemPort()
{
    // Nothing here catches this error; it goes to the caller. A port number of 0 below ends the
    // test without a box.
    if (!m_ports.linkControls) zam::raiseRuntime(zam::errObjectNotSet, QStringLiteral("TestModemPort"));
    clsHub hub(m_ports, m_ports.linkControls);
    const int port = m_ports.system ? m_ports.system->ModemPort() : 0;
    if (port == 0) return;
    int status = clsHub::tcOther;
    QString message;
    if (hub.TryToOpen(port, status)) {
        message = T(847); // "Modem found"
    } else if (status == clsHub::tcInUse || status == clsHub::tcInvalidPort) {
        // A port that is in use or invalid gets its own message with the port number, so that it
        // is not mistaken for a missing modem.
        message = labelled(*m_ports.texts, T(255) + QString::number(port), T(status == clsHub::tcInUse ? 1059 : 1063));
    } else {
        message = T(849); // "Modem not found"
    }
    // The port is let go before the result box, which can stay up for ten seconds.
    hub.Disconnect();
    // Title "Modem Test"; style 3 (OK), centred, a 10-second time-out, picture 6.
    m_ports.boxes->showDialog(message, T(848), 3, 2, 10, 6);
}

} // namespace zamo
