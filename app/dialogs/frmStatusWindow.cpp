#include "frmStatusWindow.h"

#include "CommandDialogs.h"
#include "DialogBoxMgr.h"
#include "ProgressWindow.h"
#include "core/AppServices.h"
#include "ui/Modal.h"
#include "ui/DialogParts.h"
#include "ui/Twips.h"
#include "ui/WaitCursor.h"
#include "ui/Guard.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/Controllers.h"
#include "zamcore/ViolationList.h"
#include "zamcore/cController.h"
#include "zamcore/cSite.h"
#include "zamcore/cSystem.h"
#include "zamcore/cVerFunctions.h"
#include "zamplatform/ZamError.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace zamo {

namespace {
// The verification's own code for a run in which no program waters.
constexpr int kErrNoProgramsRunning = -10010;

// How the window reports a failure of its job: "Error <n> (<description>) in procedure <procedure>
// of Form frmStatusWindow".
constexpr ui::BoxShape kShape = ui::BoxShape::ErrorInProcedure;

// How long the job waits for the window system to show the window before running unseen.
constexpr int kExposeWaitMs = 1000;
} // namespace

void ReadExclusionFlags(const std::shared_ptr<zam::cSystem>& system)
{
    if (!system) return;
    for (const auto& site : *system->Sites()) (void)site->Exclude();
    for (const auto& controller : *system->Controllers()) (void)controller->Exclude();
}

frmStatusWindow::frmStatusWindow(AppServices& services, QWidget* owner)
    : QDialog(owner, ui::fixedDialogFlags()), m_services(services)
{
    setObjectName(QStringLiteral("frmStatusWindow"));
    setWindowTitle(services.T(1301));
    m_lblStatusMsg = new QLabel(QStringLiteral("Status..."), this);
    m_lblStatusMsg->setObjectName(QStringLiteral("lblStatusMsg"));
    m_lblStatusMsg->setAlignment(Qt::AlignCenter);
    QFont font = m_lblStatusMsg->font();
    font.setPointSizeF(9.75);
    m_lblStatusMsg->setFont(font);
    m_cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblStatusMsg);
    layout->addWidget(m_cmdCancel, 0, Qt::AlignHCenter);
    setFixedSize(ui::px(this, 2715), ui::px(this, 1020));
}

frmStatusWindow::~frmStatusWindow() = default;

void frmStatusWindow::setJobBody(int job, std::function<void()> body)
{
    m_bodies[job] = std::move(body);
}

void frmStatusWindow::setSyncJobBody(std::function<void(qint32, qint32)> body)
{
    m_syncBody = std::move(body);
}

QString frmStatusWindow::message() const
{
    return m_lblStatusMsg->text();
}

void frmStatusWindow::prepare(const QString& caption, const QString& message, int job)
{
    setWindowTitle(caption);
    m_lblStatusMsg->setText(message);
    m_cmdCancel->hide();
    m_job = job;
}

void frmStatusWindow::runLaunched(bool busyPointer)
{
    // Centred on the main window each time, whoever owned the window when it was made (it may have
    // been made before the main window, or be shown over the print preview).
    if (QWidget* main = dialogOwnerOf(m_services)) {
        QRect frame = frameGeometry();
        frame.moveCenter(main->window()->frameGeometry().center());
        move(frame.topLeft());
    }
    {
        std::optional<ui::WaitCursor> busy;
        if (busyPointer) busy.emplace();
        ui::runModal(m_services, *this);
    }
    m_hasRun = false;
}

void frmStatusWindow::PrintHomeStatusWindow()
{
    prepare(m_services.T(336), m_services.T(337), kPrintHome);
    runLaunched(true);
}

void frmStatusWindow::PrintProgramStatusWindow()
{
    prepare(m_services.T(338), m_services.T(337), kPrintProgram);
    runLaunched(true);
}

void frmStatusWindow::PrintOverviewStatusWindow()
{
    prepare(m_services.T(339), m_services.T(337), kPrintOverview);
    runLaunched(true);
}

void frmStatusWindow::PrintAnalysisStatusWindow()
{
    prepare(m_services.T(340), m_services.T(337), kPrintAnalysis);
    runLaunched(true);
}

void frmStatusWindow::AnalysisStatusWindow()
{
    prepare(m_services.T(343), m_services.T(344), kAnalysis);
    runLaunched(true);
}

void frmStatusWindow::OverviewStatusWindow()
{
    prepare(m_services.T(345), m_services.T(346), kOverview);
    runLaunched(true);
}

void frmStatusWindow::printListStatusWindow()
{
    prepare(QStringLiteral("Print"), QStringLiteral("Printing..."), kPrintList);
    runLaunched(true);
}

void frmStatusWindow::SetSyncParameters(qint32 id, qint32 type)
{
    m_syncID = id;
    m_syncType = type;
}

void frmStatusWindow::SyncStatusWindow()
{
    ui::guarded(*m_services.boxes, kShape, QStringLiteral("SyncStatusWindow of Form frmStatusWindow"), [&] {
        prepare(m_services.T(351), m_services.T(352), kMarkForFullSync);
        runLaunched(false);
    });
}

void frmStatusWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The job starts once the window is on screen, from the modal loop that shows it.
    if (!m_hasRun) QTimer::singleShot(0, this, &frmStatusWindow::activate);
}

void frmStatusWindow::reject()
{
    // Nothing closes the window but the end of its job.
}

void frmStatusWindow::activate()
{
    if (m_hasRun || !isVisible()) return;
    m_hasRun = true;
    ui::guarded(*m_services.boxes, kShape, QStringLiteral("Form_Activate of Form frmStatusWindow"), [&] {
        ui::WaitCursor busy;
        // The job holds the event loop: the window is painted first, once the window system shows it
        // (a window not yet exposed draws nothing, so a printout ran behind an empty frame).
        QDeadlineTimer shown(kExposeWaitMs);
        while (windowHandle() && !windowHandle()->isExposed() && !shown.hasExpired())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        repaint();
        runJob();
    });
    // Hidden after an error too: a modal window without a control of its own must not stay up.
    done(0);
}

void frmStatusWindow::runJob()
{
    switch (m_job) {
    case kVerification: ReadExclusionFlags(m_target); return;
    case kMarkForFullSync:
        if (m_syncBody) m_syncBody(m_syncID, m_syncType);
        return;
    default: break;
    }
    const auto body = m_bodies.find(m_job);
    if (body != m_bodies.end() && body->second) body->second();
}

void frmStatusWindow::ProgramVerifStatusWindow(const std::shared_ptr<zam::cSystem>& target, zam::DateTime startDate,
                                               int days)
{
    m_target = target;
    prepare(m_services.T(341), m_services.T(342), kVerification);
    ui::WaitCursor busy;
    try {
        verificationRun(startDate, days);
    } catch (const zam::ZamError& e) {
        if (m_progBar) m_progBar.reset();
        if (e.number() == kErrNoProgramsRunning) {
            m_services.boxes->msgBox(QStringLiteral("There are no programs running during the selected time."),
                                     MessageBoxes::OkOnly, MessageBoxes::Information, QStringLiteral("No Programs"));
        } else {
            m_services.boxes->msgBox(QStringLiteral("A Verification violation '%1 [%2] occured. Verification aborted.")
                                         .arg(e.description())
                                         .arg(e.number()),
                                     MessageBoxes::OkOnly, MessageBoxes::Critical,
                                     QStringLiteral("Verification Aborted"));
        }
    }
}

void frmStatusWindow::verificationRun(zam::DateTime startDate, int days)
{
    auto& mgr = *m_services.verifyMgr;
    const bool automatic = mgr.RunningAuto();
    if (automatic) {
        m_progBar = std::make_unique<clsProgBar>();
        m_progBar->LoadDefaults();
        m_progBar->setHasCancelButton(true);
        m_progBar->setMax(m_services.daysToVerify ? m_services.daysToVerify() : 0);
        m_progBar->ShowProgressWindow(dialogOwnerOf(m_services));
    }
    mgr.ClearViolationDics();
    zam::cVerFunctions& verFunctions = need(m_services.verFunctions, "frmStatusWindow");
    clsDoEvents pump;
    QString xml; // one list text for the whole run: what the last day leaves is what the run keeps
    zam::DateTime day = startDate;
    for (int n = 1; n <= days; ++n) {
        if (automatic) {
            m_progBar->ProgressMeterPos(n, 0);
            const QString caption = QStringLiteral("Verifying Day ... [%1]").arg(n);
            m_progBar->SetWindowCaptionCustom(caption);
            if (m_services.window) m_services.window->showAppStatusText(caption);
            pump.GetInputState();
            if (m_progBar->CancelProgressBar()) {
                // Cancelled: the days already verified are dropped, and no results are shown.
                m_progBar.reset();
                mgr.setTotalViolations(0);
                return;
            }
        }
        verFunctions.Verify(m_target, day, xml, 24, QStringLiteral("NONE"), 0, m_services.verifyMgr);
        day = day.addDays(1);
    }
    m_progBar.reset();
    mgr.setLastVerificationXML(xml);
    if (m_services.showVerificationResults) {
        m_services.showVerificationResults(mgr.LastVerificationXML(), startDate, days, !automatic);
    } else {
        const auto rows = zam::ViolationList::fromXml(mgr.LastVerificationXML());
        mgr.setTotalViolations(rows ? qint32(rows->size()) : 0);
    }
    runLaunched(false);
}

} // namespace zamo
