#pragma once

// The verification run without widgets: verifying a period day by day, publishing the run's violation
// list, and the automatic verification (when it is due, the reminder's answers, the run of the
// configured days from today). The days run as long work (core/LongWork.h), which the program shows
// in its progress window with Cancel; what else the run shows goes through its windows
// (VerificationView), which the widgets target implements and tests fake.

#include "ScheduleChart.h"

#include "core/LongWork.h"
#include "core/ReleaseAside.h"
#include "core/VerifyMode.h"

#include "zamcore/PackedText.h"
#include "zamcore/ViolationList.h"
#include "zamplatform/DateTime.h"

#include <functional>
#include <memory>
#include <optional>

namespace zam {
class Clock;
class CVerifyMgr;
class VerificationSnapshot;
class ZamError;
class cSystem;
class cVerFunctions;
} // namespace zam

namespace zamo {

class BusyState;
class MainWindowHooks;
class MessageBoxes;
class TextProvider;
class VerificationSettings;

namespace verification {

// A finished run as the results window takes it: the first day, the number of days and the
// violation rows (none when no day was verified: no days, or every day's events fell outside it).
struct RunResult {
    zam::DateTime start;
    int days = 0;
    std::optional<zam::ViolationRows> rows;
    // The System report the results window shows first, drawn on the run's thread from the network
    // and the rows while the run still held them; none where it showed a notice or an error, which
    // the window then draws and shows itself.
    std::shared_ptr<ScheduleChartModel> systemChart;
    // The list as its text, packed: the verification manager's last list (the rows read from it are
    // the same), what the results window reads its rows back from once it let them go.
    zam::PackedText listText;

    qint32 totalViolations() const { return rows ? qint32(rows->size()) : 0; }
};

// The windows of a run.
class VerificationView {
public:
    virtual ~VerificationView() = default;
    // The reminder before an automatic run, modal, unless it is up already; its answer is written
    // into the manager (applyReminderChoice).
    virtual void askReminder() = 0;
    // The wait cursor on, and off again; the two come in pairs and nest.
    virtual void beginWait() = 0;
    virtual void endWait() = 0;
    // Lets the screens repaint after the earlier results were cleared.
    virtual void letScreensRepaint() = 0;
    // The results window of a finished run, filled (its list publishes the number of violations);
    // shown modally when `show`. The window takes the run's rows and chart as they are (a whole
    // network's are not copied).
    virtual void showResults(RunResult result, bool show) = 0;
    // The status window's closing showing (its job reads the target's exclusion marks).
    virtual void showStatusWindow(const std::shared_ptr<zam::cSystem>& target) = 0;
};

// Due when the programming changed, automatic verification is on, the user left the controller and
// automatic runs are wanted.
bool verificationDue(const zam::CVerifyMgr& mgr, VerifyMode verifyMode);
// The reminder's Yes (or No), with or without "do not show again", written into the manager.
void applyReminderChoice(zam::CVerifyMgr& mgr, bool yes, bool dontShowAgain);
// The date at the given time of day.
zam::DateTime MakeDateTime(zam::DateTime date, int hour, int minute, int second);
// The caption of an automatic run's day in the main window's status bar.
QString dayCaption(int day);
// What the progress window of a run of `days` days shows: the title, then three stages a day (the
// day and the controllers of the day predicted so far, its watering filed for the replay, the
// replay) and the writing of the list; Cancel allowed.
LongWorkSpec verificationWork(const TextProvider& texts, int days);

// What the runs read of the run, each slot at its use: the open network, the engine and the
// verification manager, the texts and the boxes, the clock, the busy state, the main window (its
// status bar; none before it is there) and the automatic verification's settings as the shell reads
// them live. The program's are made by verificationRunnerPortsOf (VerificationWiring.h).
struct VerificationRunnerPorts {
    const std::shared_ptr<zam::cSystem>& system;
    const std::shared_ptr<zam::cVerFunctions>& verFunctions;
    const std::shared_ptr<zam::CVerifyMgr>& verifyMgr;
    const std::shared_ptr<TextProvider>& texts;
    const std::shared_ptr<MessageBoxes>& boxes;
    const std::shared_ptr<zam::Clock>& clock;
    BusyState& busy;
    MainWindowHooks* const& window;
    const VerificationSettings& verification;
};

// The runs, over the run's ports and the long work they run under.
class VerificationRunner {
public:
    VerificationRunner(const VerificationRunnerPorts& ports, VerificationView& view, LongWork& longWork);

    // The automatic verification when it is due, or whatever the flags when forced: asks first through
    // the reminder when the manager wants it (not when forced; its No ends here), runs it under the
    // wait cursor and marks status panel 1: verifying, then violations (2) or none (1).
    void runIfDue(bool force);
    // The manager marked as running an automatic verification, the run, the status text emptied.
    void runAutomatic();
    // The verification command's automatic branch: without stations its message; otherwise everything
    // takes part, the earlier results go and the configured days from today at midnight are verified.
    void startAutomatic();
    // The start of an automatic run: every site and controller takes part, whatever an earlier
    // prediction left in the exclusion flags, and the earlier results are cleared.
    void clearForAutomaticRun();
    // Verifies `days` days from `start` on the target under the progress window, publishes the list,
    // shows the results and then the status window. Its errors are shown in their boxes and end it.
    // Cancel ends it too, with everything as it was when the run began: the network, the manager's
    // sets, the published list and number of violations, and the results window of the last run.
    void verify(const std::shared_ptr<zam::cSystem>& target, zam::DateTime start, int days);

    // The results window's System report drawn aside, on the thread of long work: the run's first, and
    // again where a closed window let go of it (none: it showed something).
    static std::shared_ptr<ScheduleChartModel> drawSystemReport(const zam::cSystem& target,
                                                                const zam::ViolationRows& rows, zam::DateTime start,
                                                                int days, const QString& systemCaption);

    // Where what a run kept to undo itself is let go once the run is over: before its results show
    // when it ran to its end.
    ReleaseAside& release() { return m_release; }

private:
    // Every site and controller of the network takes part and the earlier results are cleared.
    static void clearForAutomaticRun(zam::cSystem& system);
    // What the days found, built aside while they run and handed over once they are done.
    struct Found {
        bool verified = false; // a day had events in it
        zam::PackedText list;
        std::optional<zam::ViolationRows> rows;
        std::shared_ptr<ScheduleChartModel> systemChart;
    };
    // The run, with what it changes kept in `before` (restored when it is cancelled; none without
    // a target, whose run fails), or kept by `keep` on the run's thread as its first step. What was
    // kept is let go on a thread of its own once the run is over.
    using Keep = std::function<std::unique_ptr<zam::VerificationSnapshot>()>;
    void verifyKeeping(const std::shared_ptr<zam::cSystem>& target, zam::DateTime start, int days,
                       std::unique_ptr<zam::VerificationSnapshot> before, const Keep& keep = {});
    // The days one by one on the long work's thread, then the list they found.
    void verifyDays(const std::shared_ptr<zam::cSystem>& target, zam::DateTime start, int days, bool automatic,
                    zam::WorkProgress& progress, Found& found);
    // The published list, the number of violations, the results and the status window.
    void finish(const std::shared_ptr<zam::cSystem>& target, zam::DateTime start, int days, bool automatic,
                Found& found);
    // The day's caption in the main window's status bar, from whichever thread the day runs on.
    void showDayInStatusBar(int day);
    void showError(const zam::ZamError& error);

    // Text N of the run's texts.
    QString T(int number) const;

    VerificationRunnerPorts m_ports;
    VerificationView& m_view;
    LongWork& m_longWork;
    ReleaseAside m_release;
};

} // namespace verification
} // namespace zamo
