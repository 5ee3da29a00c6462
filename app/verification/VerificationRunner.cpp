#include "VerificationRunner.h"

#include "VerifySetupModel.h"

#include "core/AppServices.h"
#include "core/BusyState.h"
#include "core/MessageBoxes.h"
#include "ui/Guard.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/Controllers.h"
#include "zamcore/VerifiableEntity.h"
#include "zamcore/cController.h"
#include "zamcore/cSite.h"
#include "zamcore/cStation.h"
#include "zamcore/cSystem.h"
#include "zamcore/cVerFunctions.h"
#include "zamplatform/ZamError.h"

namespace zamo::verification {

namespace {
// The verification's own code for a run in which no program waters.
constexpr int kErrNoProgramsRunning = -10010;
// Where a missing service of the run is reported from: the window that ran the days.
constexpr const char* kSource = "frmStatusWindow";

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

VerificationRunner::VerificationRunner(AppServices& services, VerificationView& view, VerificationProgress& progress)
    : m_services(services), m_view(view), m_progress(progress)
{}

void VerificationRunner::runIfDue(bool force)
{
    if (!m_services.verifyMgr) return;
    zam::CVerifyMgr& mgr = *m_services.verifyMgr;
    const VerifyMode verifyMode = m_services.verifyMode ? m_services.verifyMode() : VerifyMode::Off;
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
        if (m_services.window) m_services.window->setAppStatus(AppStatus::Verifying);
        runAutomatic();
        mgr.setNeedToRunVer(false);
        mgr.setControllerLostFocus(false);
    }
    if (m_services.window && m_services.window->isOnScreen())
        m_services.window->setAppStatus(appStatusAfterVerification(mgr.TotalViolations() != 0));
}

void VerificationRunner::runAutomatic()
{
    zam::CVerifyMgr& mgr = need(m_services.verifyMgr, "RunAutoVerification");
    mgr.setNeedToRunVer(false);
    mgr.setRunningAuto(true);
    mgr.setVerStatus(0);
    startAutomatic();
    mgr.setVerStatus(1);
    if (m_services.window) m_services.window->showAppStatusText(QString());
}

void VerificationRunner::startAutomatic()
{
    // The progress window lets events through between days: nothing the user can start re-enters.
    const BusyScope busy(*m_services.busy, QStringLiteral("verification"));
    if (!m_services.system || !hasStations(*m_services.system)) {
        m_services.boxes->msgBox(m_services.T(614), MessageBoxes::OkOnly, MessageBoxes::Exclamation,
                                 QStringLiteral("Verification Error"));
        return;
    }
    clearForAutomaticRun();
    // Today at midnight, taken from the clock's date itself (no trip through regional date text).
    const zam::DateTime today = m_services.clock ? m_services.clock->now() : zam::DateTime::now();
    const int days = m_services.daysToVerify ? m_services.daysToVerify() : 0;
    verify(m_services.system, MakeDateTime(today, 0, 0, 0), days);
}

void VerificationRunner::clearForAutomaticRun()
{
    if (!m_services.system) return;
    VerifySetupModel::includeAll(*m_services.system);
    VerifySetupModel::clearResults(*m_services.system);
    m_view.letScreensRepaint();
}

void VerificationRunner::verify(const std::shared_ptr<zam::cSystem>& target, zam::DateTime start, int days)
{
    const WaitScope wait(m_view);
    try {
        const bool automatic = need(m_services.verifyMgr, kSource).RunningAuto();
        bool verified = false; // whether a day had events in it
        if (!verifyDays(target, start, days, automatic, verified)) return;
        // The run's list, written once from every violation the days recorded (none: no day verified).
        finish(target, start, days, automatic, verified ? target->Violations() : QString());
    } catch (const zam::ZamError& e) {
        m_progress.close();
        showError(e);
    }
}

bool VerificationRunner::verifyDays(const std::shared_ptr<zam::cSystem>& target, zam::DateTime start, int days,
                                    bool automatic, bool& verified)
{
    zam::CVerifyMgr& mgr = *m_services.verifyMgr;
    if (automatic) m_progress.open(days);
    mgr.ClearViolationDics();
    zam::cVerFunctions& engine = need(m_services.verFunctions, kSource);
    zam::DateTime day = start;
    for (int n = 1; n <= days; ++n) {
        if (automatic) {
            const QString caption = dayCaption(n);
            m_progress.showDay(n, caption);
            if (m_services.window) m_services.window->showAppStatusText(caption);
            if (m_progress.cancelled()) {
                // Cancelled: the days already verified are dropped, and no results are shown.
                m_progress.close();
                mgr.setTotalViolations(0);
                return false;
            }
        }
        QString untouched; // each day leaves the list to the end of the run
        if (engine.Verify(target, day, untouched, 24, QStringLiteral("NONE"), zam::cVerFunctions::vfNoList,
                          m_services.verifyMgr) == zam::cVerFunctions::vrDone)
            verified = true;
        day = day.addDays(1);
    }
    if (automatic) m_progress.close();
    return true;
}

void VerificationRunner::finish(const std::shared_ptr<zam::cSystem>& target, zam::DateTime start, int days,
                                bool automatic, const QString& xml)
{
    // The list text is the published one; the windows take the same rows straight from the sites and
    // controllers, which that text was written from.
    zam::CVerifyMgr& mgr = *m_services.verifyMgr;
    mgr.setLastVerificationXML(xml);
    RunResult result{start, days, std::nullopt};
    if (!xml.isEmpty()) result.rows = zam::mergedViolationRows(*target->Sites(), *target->Controllers());
    mgr.setTotalViolations(result.totalViolations());
    m_view.showResults(result, !automatic);
    m_view.showStatusWindow(target);
}

void VerificationRunner::showError(const zam::ZamError& error)
{
    if (error.number() == kErrNoProgramsRunning) {
        m_services.boxes->msgBox(QStringLiteral("There are no programs running during the selected time."),
                                 MessageBoxes::OkOnly, MessageBoxes::Information, QStringLiteral("No Programs"));
        return;
    }
    // The memory guard's refusal says what can be made smaller here: the days or the controllers.
    if (error.number() == zam::errOutOfMemory) {
        m_services.boxes->msgBox(m_services.T(1474), MessageBoxes::OkOnly, MessageBoxes::Critical, m_services.T(1260));
        return;
    }
    ui::showError(*m_services.boxes, ui::BoxShape::RunAborted, QStringLiteral("Verification"), error,
                  {MessageBoxes::Critical, QStringLiteral("Verification Aborted")});
}

} // namespace zamo::verification
