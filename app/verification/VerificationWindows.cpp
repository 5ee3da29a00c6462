#include "VerificationWindows.h"

#include "VerifySetupModel.h"
#include "frmVerResults.h"
#include "frmVerifyReminder.h"

#include "core/AppServices.h"
#include "core/LongWork.h"
#include "dialogs/DialogBoxMgr.h"
#include "dialogs/ProgressWindow.h"
#include "dialogs/frmStatusWindow.h"
#include "reports/PrintMgr.h"
#include "ui/Modal.h"
#include "ui/WaitCursor.h"

#include <utility>

namespace zamo {

namespace {
// Pause after clearing the data, so that the screens repaint before the run starts.
constexpr int kRepaintPauseMs = 250;
constexpr int kResultsTitle = 341;   // the verification's title, as the run's progress window has it
constexpr int kSystemCaption = 1303; // the System report's first row
} // namespace

VerificationWindows::VerificationWindows(const VerificationWindowsPorts& ports) : m_ports(ports)
{}

QString VerificationWindows::T(int number) const
{
    return m_ports.run.texts->text(number);
}

VerificationWindows::~VerificationWindows()
{
    delete m_results.data();
    delete m_reminder.data();
}

frmVerifyReminder& VerificationWindows::reminder()
{
    if (!m_reminder) {
        m_reminder =
            new frmVerifyReminder(need(m_ports.run.texts, "frmVerifyReminder"), m_ports.run.verifyMgr.get(), nullptr);
        if (m_ports.dialogs) m_ports.dialogs->adopt(m_reminder);
    }
    return *m_reminder;
}

void VerificationWindows::askReminder()
{
    frmVerifyReminder& window = reminder();
    if (!window.isVisible()) m_ports.modal->run(window);
}

void VerificationWindows::beginWait()
{
    m_waits.push_back(std::make_unique<ui::WaitCursor>());
}

void VerificationWindows::endWait()
{
    if (!m_waits.empty()) m_waits.pop_back();
}

void VerificationWindows::letScreensRepaint()
{
    pumpMessagesFor(kRepaintPauseMs);
}

void VerificationWindows::showResults(verification::RunResult result, bool show)
{
    // What the last run's window holds goes on a thread of its own, a whole network's results taking
    // a while to let go; the window, holding nothing any more, goes here.
    if (m_results) m_release.release(m_results->takeHeld());
    delete m_results.data();
    auto results = std::make_unique<frmVerResults>(
        VerResultsPorts{m_ports.run.texts, need(m_ports.run.boxes, "frmVerResults"), m_ports.run.verifyMgr.get(),
                        m_ports.run.verification, m_ports.run.busy, *m_ports.printing},
        m_ports.owner ? m_ports.owner->owner() : nullptr);
    results->setVerificationDay(result.start);
    results->setViolationRows(std::move(result.rows));
    results->setDaysToVerify(result.days);
    results->setDrawnSystemReport(std::move(result.systemChart));
    results->setListText(result.listText);
    results->ShowForm(m_ports.run.system);
    m_results = results.release();
    if (show) showAndLetGo();
}

void VerificationWindows::showAndLetGo()
{
    m_ports.modal->run(*m_results);
    if (!m_results) return;
    // Closed: what the run made its results from (the network's events and violations, read by
    // nothing once the rows and the list are made), the chart the window showed and the list's rows
    // go aside with the free room of the heaps, so that the memory only the results held goes back
    // to the system. The choices stay, and the list as its packed text, which the verification
    // manager keeps as its last list anyway.
    struct Closed {
        std::unique_ptr<frmVerResults::Held> window;
        verification::VerifySetupModel::TakenResults network;
    };
    auto closed = std::make_unique<Closed>();
    if (m_ports.run.system) {
        // A whole network's are the events of thousands of programs, taken one program at a time: as
        // long work, as the run made them, so that the close does not hold the window's thread.
        zam::cSystem& system = *m_ports.run.system;
        asLongWork([&] { closed->network = verification::VerifySetupModel::takeResults(system); });
    }
    closed->window = m_results->takeClosed();
    m_release.release(std::move(closed));
}

void VerificationWindows::readRowsBack()
{
    if (!m_results->rowsToReadBack()) return;
    // A whole network's list takes a while to read: as long work, as the run wrote it.
    zam::ViolationRows rows;
    const zam::PackedText text = m_results->listText();
    asLongWork([&] { rows = verification::VerResultsPresenter::readRowsBack(text); });
    m_results->putRowsBack(std::move(rows));
}

void VerificationWindows::asLongWork(const std::function<void()>& work)
{
    if (m_ports.longWork && m_ports.run.texts) {
        m_ports.longWork->run({T(kResultsTitle), {}, Cancel::NotAllowed}, [&](zam::WorkProgress&) { work(); });
    } else {
        work();
    }
}

void VerificationWindows::redrawLetGo()
{
    const std::optional<verification::ReportRequest> request = m_results->chartToRedraw();
    if (!request) return;
    std::shared_ptr<verification::ScheduleChartModel> drawn;
    // The System report covers the whole network: drawn as long work, as the run draws it.
    if (request->kind == verification::kSystemReport && m_ports.run.system && m_ports.longWork) {
        const verification::VerResultsPresenter& shown = m_results->presenter();
        const zam::ViolationRows none;
        const zam::ViolationRows* rows = shown.violationRows() ? shown.violationRows() : &none;
        const QString caption = m_ports.run.texts ? T(kSystemCaption) : QString();
        const zam::cSystem& system = *m_ports.run.system;
        m_ports.longWork->run({T(kResultsTitle), {}, Cancel::NotAllowed}, [&](zam::WorkProgress&) {
            drawn = verification::VerificationRunner::drawSystemReport(
                system, *rows, shown.VerificationDay(), int(shown.lastDay() - shown.firstDay()), caption);
        });
    }
    m_results->redrawChart(std::move(drawn));
}

frmVerResults* VerificationWindows::lastResults() const
{
    return m_results.data();
}

void VerificationWindows::showLastResults()
{
    if (!m_results) return;
    readRowsBack();
    redrawLetGo();
    showAndLetGo();
}

void VerificationWindows::showStatusWindow(const std::shared_ptr<zam::cSystem>& target)
{
    need(m_ports.dialogs, "DialogBoxMgr").statusWindow().ProgramVerifStatusWindow(target);
}

VerificationRuns::VerificationRuns(const VerificationWindowsPorts& ports)
    : windows(ports), longWork(ports.longWork), runner(ports.run, windows, *longWork)
{}

} // namespace zamo
