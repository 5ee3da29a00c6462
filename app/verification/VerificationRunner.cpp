#include "VerificationRunner.h"

#include "ChartBuilder.h"
#include "VerifySetupModel.h"

#include "core/AppServices.h"
#include "core/BusyState.h"
#include "core/MessageBoxes.h"
#include "core/ProcessMemory.h"
#include "ui/Guard.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/Controllers.h"
#include "zamcore/VerifiableEntity.h"
#include "zamcore/VerificationSnapshot.h"
#include "zamcore/WorkProgress.h"
#include "zamcore/cController.h"
#include "zamcore/cSite.h"
#include "zamcore/cStation.h"
#include "zamcore/cSystem.h"
#include "zamcore/cVerFunctions.h"
#include "zamplatform/ZamError.h"

#include <QCoreApplication>
#include <QThread>

#include <utility>

namespace zamo::verification {

namespace {
// The verification's own code for a run in which no program waters.
constexpr int kErrNoProgramsRunning = -10010;
// Where a missing service of the run is reported from: the window that ran the days.
constexpr const char* kSource = "frmStatusWindow";
// The progress window's texts: its title, a day's caption, the controllers of the day, the list.
constexpr int kTitleText = 341;
constexpr int kDayText = 1430;
constexpr int kControllersText = 1431;
constexpr int kListText = 1432;
// The steps of a day after its controllers: the day's events filed for the replay, the replay, and
// the event trace still being written once the replay has ended (a large day's takes seconds more).
constexpr int kFilingText = 2290;
constexpr int kReplayText = 2291;
constexpr int kTraceText = 2320;
// Each day's stages: its controllers, then those three steps.
constexpr int kStagesPerDay = 4;
// The System report's own row.
constexpr int kSystemCaptionText = 1303;

// The wait cursor for as long as it lives.
class WaitScope {
public:
    explicit WaitScope(VerificationView& view) : m_view(view) { m_view.beginWait(); }
    ~WaitScope() { m_view.endWait(); }
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;

private:
    VerificationView& m_view;
};

bool hasStations(const zam::cSystem& system)
{
    for (const auto& controller : *system.Controllers())
        if (controller->Stations() && controller->Stations()->count() > 0) return true;
    return false;
}

// The engine reports to the run's progress for as long as this lives.
class EngineWatched {
public:
    EngineWatched(zam::cVerFunctions& engine, zam::WorkProgress& progress)
        : m_engine(engine), m_before(engine.progress())
    {
        engine.setProgress(&progress);
    }
    ~EngineWatched() { m_engine.setProgress(m_before); }
    EngineWatched(const EngineWatched&) = delete;
    EngineWatched& operator=(const EngineWatched&) = delete;

private:
    zam::cVerFunctions& m_engine;
    zam::WorkProgress* m_before;
};

// The buffers the engine keeps from day to day serve the days of a run, not its results: they go as
// the days end, however they end (the trace's writer lets go of its own once it has written the
// last day's lines), and what the run's threads took of their heaps for them goes back.
class EngineBuffersLetGo {
public:
    explicit EngineBuffersLetGo(zam::cVerFunctions& engine) : m_engine(engine) {}
    ~EngineBuffersLetGo()
    {
        const GiveBackWhileFreeing givingBack;
        m_engine.releaseKept();
    }
    EngineBuffersLetGo(const EngineBuffersLetGo&) = delete;
    EngineBuffersLetGo& operator=(const EngineBuffersLetGo&) = delete;

private:
    zam::cVerFunctions& m_engine;
};
} // namespace

bool verificationDue(const zam::CVerifyMgr& mgr, VerifyMode verifyMode)
{
    return mgr.NeedToRunVer() && verifyMode == VerifyMode::On && mgr.ControllerLostFocus() && mgr.RunVerify();
}

void applyReminderChoice(zam::CVerifyMgr& mgr, bool yes, bool dontShowAgain)
{
    mgr.setDisplayWarning(!dontShowAgain);
    mgr.setRunVerify(yes || !dontShowAgain);
    mgr.setAbort(!yes);
    if (!yes) mgr.setNeedToRunVer(false);
}

zam::DateTime MakeDateTime(zam::DateTime date, int hour, int minute, int second)
{
    return date.datePart().addSeconds(qint64(hour) * 3600 + qint64(minute) * 60 + second);
}

QString dayCaption(int day)
{
    return QStringLiteral("Verifying Day ... [%1]").arg(day);
}

LongWorkSpec verificationWork(const TextProvider& texts, int days)
{
    LongWorkSpec spec{texts.text(kTitleText), {}, Cancel::Allowed};
    const QStringList steps{texts.text(kControllersText), texts.text(kFilingText), texts.text(kReplayText),
                            texts.text(kTraceText)};
    for (int n = 1; n <= days; ++n) {
        const QString day = texts.text(kDayText).arg(n).arg(days) + QLatin1Char('\n');
        for (const QString& step : steps) spec.stages << day + step;
    }
    spec.stages << texts.text(kListText);
    return spec;
}

VerificationRunner::VerificationRunner(const VerificationRunnerPorts& ports, VerificationView& view, LongWork& longWork)
    : m_ports(ports), m_view(view), m_longWork(longWork)
{}

QString VerificationRunner::T(int number) const
{
    return m_ports.texts->text(number);
}

void VerificationRunner::runIfDue(bool force)
{
    if (!m_ports.verifyMgr) return;
    zam::CVerifyMgr& mgr = *m_ports.verifyMgr;
    const VerifyMode verifyMode = m_ports.verification.verifyMode();
    if (!verificationDue(mgr, verifyMode) && !force) return;
    if (!force) {
        if (mgr.DisplayWarning()) m_view.askReminder();
        if (mgr.Abort()) {
            mgr.setAbort(false);
            return;
        }
    }
    {
        const WaitScope wait(m_view);
        if (m_ports.window) m_ports.window->setAppStatus(AppStatus::Verifying);
        runAutomatic();
        mgr.setNeedToRunVer(false);
        mgr.setControllerLostFocus(false);
    }
    if (m_ports.window && m_ports.window->isOnScreen())
        m_ports.window->setAppStatus(appStatusAfterVerification(mgr.TotalViolations() != 0));
}

void VerificationRunner::runAutomatic()
{
    zam::CVerifyMgr& mgr = need(m_ports.verifyMgr, "RunAutoVerification");
    mgr.setNeedToRunVer(false);
    mgr.setRunningAuto(true);
    mgr.setVerStatus(0);
    startAutomatic();
    mgr.setVerStatus(1);
    if (m_ports.window) m_ports.window->showAppStatusText(QString());
}

void VerificationRunner::startAutomatic()
{
    // Nothing the user can start re-enters while the run goes on.
    const BusyScope busy(m_ports.busy, QStringLiteral("verification"));
    if (!m_ports.system || !hasStations(*m_ports.system)) {
        m_ports.boxes->msgBox(T(614), MessageBoxes::OkOnly, MessageBoxes::Exclamation, T(2267));
        return;
    }
    // The clearing is the run's own first step, on the run's thread: what it clears is kept before it
    // (a cancelled run puts that back too), and a whole network's results take a while to keep.
    // Clearing only changes the network, which no screen reads again before the run is over: the
    // screens repaint before the run as they did after the clearing.
    const std::shared_ptr<zam::cSystem> system = m_ports.system;
    zam::CVerifyMgr* manager = m_ports.verifyMgr.get();
    const Keep keepAndClear = [system, manager]() {
        auto before = std::make_unique<zam::VerificationSnapshot>(*system, manager,
                                                                  zam::VerificationSnapshot::HeldEvents::Cleared);
        clearForAutomaticRun(*system);
        return before;
    };
    m_view.letScreensRepaint();
    // Today at midnight, taken from the clock's date itself (no trip through regional date text).
    const zam::DateTime today = m_ports.clock ? m_ports.clock->now() : zam::DateTime::now();
    const int days = m_ports.verification.daysToVerify();
    verifyKeeping(system, MakeDateTime(today, 0, 0, 0), days, nullptr, keepAndClear);
}

void VerificationRunner::clearForAutomaticRun(zam::cSystem& system)
{
    VerifySetupModel::includeAll(system);
    VerifySetupModel::clearResults(system);
}

void VerificationRunner::clearForAutomaticRun()
{
    if (!m_ports.system) return;
    clearForAutomaticRun(*m_ports.system);
    m_view.letScreensRepaint();
}

void VerificationRunner::verify(const std::shared_ptr<zam::cSystem>& target, zam::DateTime start, int days)
{
    // Kept where the run goes on, not here: a whole network's predicted events and violations take
    // seconds to copy.
    zam::CVerifyMgr* manager = m_ports.verifyMgr.get();
    const Keep keep = [target, manager]() -> std::unique_ptr<zam::VerificationSnapshot> {
        if (!target) return nullptr;
        return std::make_unique<zam::VerificationSnapshot>(*target, manager,
                                                           zam::VerificationSnapshot::HeldEvents::Kept);
    };
    verifyKeeping(target, start, days, nullptr, keep);
}

void VerificationRunner::verifyKeeping(const std::shared_ptr<zam::cSystem>& target, zam::DateTime start, int days,
                                       std::unique_ptr<zam::VerificationSnapshot> before, const Keep& keep)
{
    const WaitScope wait(m_view);
    struct LetGo {
        ReleaseAside& release;
        std::unique_ptr<zam::VerificationSnapshot>& kept;
        // What was kept holds the earlier run's events and violations: let go aside, as the run ends.
        ~LetGo() { release.release(std::move(kept)); }
    } letGo{m_release, before};
    try {
        const bool automatic = need(m_ports.verifyMgr, kSource).RunningAuto();
        const QString systemCaption = m_ports.texts ? T(kSystemCaptionText) : QString();
        Found found;
        const LongWorkEnd end =
            m_longWork.run(verificationWork(*m_ports.texts, days), [&](zam::WorkProgress& progress) {
                if (keep) before = keep();
                try {
                    verifyDays(target, start, days, automatic, progress, found);
                    // The results window's first report is drawn here too, not where the window waits on it.
                    if (found.rows && target)
                        found.systemChart = drawSystemReport(*target, *found.rows, start, days, systemCaption);
                } catch (const zam::ZamError& e) {
                    // A stopped run is undone where it ran, before the run ends.
                    if (e.number() == zam::errCancelled && before) before->restore();
                    throw;
                }
            });
        if (end == LongWorkEnd::Cancelled) {
            if (before) before->restore(); // nothing left to do where the run undid itself
            return;
        }
        // Done: the earlier run's events and violations are no longer needed to undo it. They go
        // now, not once the results window the user keeps open closes, so that the window never
        // shares the memory with them.
        m_release.release(std::move(before));
        finish(target, start, days, automatic, found);
    } catch (const zam::ZamError& e) {
        showError(e);
    }
}

void VerificationRunner::verifyDays(const std::shared_ptr<zam::cSystem>& target, zam::DateTime start, int days,
                                    bool automatic, zam::WorkProgress& progress, Found& found)
{
    zam::CVerifyMgr& mgr = *m_ports.verifyMgr;
    mgr.ClearViolationDics();
    zam::cVerFunctions& engine = need(m_ports.verFunctions, kSource);
    const EngineWatched watched(engine, progress);
    {
        // (Let go before the list is written: the list alone is hundreds of megabytes.)
        const EngineBuffersLetGo letGo(engine);
        zam::DateTime day = start;
        for (int n = 1; n <= days; ++n) {
            // A stop is seen between two days as well as between two controllers of a day.
            progress.check(kSource);
            const int first = (n - 1) * kStagesPerDay;
            progress.setStage(first, target ? zam::cVerFunctions::PredictedControllerCount(*target) : 0);
            if (automatic) showDayInStatusBar(n);
            QString untouched; // each day leaves the list to the end of the run
            zam::VerifyRequest request{day, 24, zam::VerifyScope::NoList, m_ports.verifyMgr};
            request.filingStage = first + 1;
            request.replayStage = first + 2;
            request.traceStage = first + 3;
            if (engine.Verify(target, request, untouched) == zam::VerifyOutcome::Done) found.verified = true;
            day = day.addDays(1);
        }
    }
    // The run's list, written once from every violation the days recorded (none: no day verified);
    // the windows take the same rows straight from the sites and controllers it was written from.
    progress.setStage(days * kStagesPerDay, 0);
    if (!found.verified) return;
    // Written as the run's last: the room a next list would be written in goes with it, and so does
    // the text itself once packed (a whole network's is hundreds of megabytes, read again only when
    // the results window shows again, from the packed text).
    const QString xml = target->lastViolations();
    if (xml.isEmpty()) return;
    found.rows = zam::mergedViolationRows(*target->Sites(), *target->Controllers());
    found.list = zam::PackedText::pack(xml);
}

namespace {
// What a report drawn aside would have shown beside the chart: a notice or an error box.
class Noted : public ResultsChartView, public MessageBoxes {
public:
    bool any = false;
    void showNoEvents(bool shown) override { any = any || shown; }
    int msgBox(const QString&, Buttons, Icon, const QString&) override
    {
        any = true;
        return 0;
    }
    int showDialog(const QString&, const QString&, int, int, int, int) override
    {
        any = true;
        return 0;
    }
};
} // namespace

std::shared_ptr<ScheduleChartModel> VerificationRunner::drawSystemReport(const zam::cSystem& target,
                                                                         const zam::ViolationRows& rows,
                                                                         zam::DateTime start, int days,
                                                                         const QString& systemCaption)
{
    auto chart = std::make_shared<ScheduleChartModel>();
    ChartBuilder::setupStyles(*chart);
    chart->setFirstDate(start);
    chart->setLastDay(start.dayNumber() + days);
    Noted noted;
    ChartBuilder::Seams seams;
    seams.boxes = &noted;
    ChartBuilder builder(*chart, noted, target, &rows, start, seams);
    if (!systemCaption.isEmpty()) builder.setSystemCaption(systemCaption);
    builder.BuildReport({kSystemReport, {}, {}});
    // What it would have shown is left to the window, which draws the report again and shows it.
    if (noted.any) return nullptr;
    return chart;
}

void VerificationRunner::showDayInStatusBar(int day)
{
    MainWindowHooks* window = m_ports.window;
    if (!window) return;
    const QString caption = dayCaption(day);
    // The status bar is the user interface thread's: a day run on another thread asks that one to
    // show its caption.
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread())
        window->showAppStatusText(caption);
    else
        QMetaObject::invokeMethod(application, [window, caption] { window->showAppStatusText(caption); });
}

void VerificationRunner::finish(const std::shared_ptr<zam::cSystem>& target, zam::DateTime start, int days,
                                bool automatic, Found& found)
{
    zam::CVerifyMgr& mgr = *m_ports.verifyMgr;
    mgr.setLastVerificationList(found.list);
    RunResult result{start, days, std::move(found.rows), std::move(found.systemChart), found.list};
    mgr.setTotalViolations(result.totalViolations());
    m_view.showResults(std::move(result), !automatic);
    m_view.showStatusWindow(target);
}

void VerificationRunner::showError(const zam::ZamError& error)
{
    if (error.number() == kErrNoProgramsRunning) {
        m_ports.boxes->msgBox(T(2261), MessageBoxes::OkOnly, MessageBoxes::Information, T(2262));
        return;
    }
    // The memory guard's refusal says what can be made smaller here: the days or the controllers.
    if (error.number() == zam::errOutOfMemory) {
        m_ports.boxes->msgBox(T(1474), MessageBoxes::OkOnly, MessageBoxes::Critical, T(1260));
        return;
    }
    ui::showError(*m_ports.boxes, ui::BoxShape::RunAborted, QStringLiteral("Verification"), error,
                  {MessageBoxes::Critical, T(2258)});
}

} // namespace zamo::verification
