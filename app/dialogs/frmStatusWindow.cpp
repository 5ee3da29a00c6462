#include "frmStatusWindow.h"

#include "core/TextProvider.h"
#include "ui/DialogParts.h"
#include "ui/Guard.h"
#include "ui/Modal.h"
#include "ui/Twips.h"
#include "ui/WaitCursor.h"

#include "zamcore/Controllers.h"
#include "zamcore/cController.h"
#include "zamcore/cSite.h"
#include "zamcore/cSystem.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace zamo {

namespace {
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

frmStatusWindow::frmStatusWindow(const StatusWindowPorts& ports, QWidget* owner)
    : QDialog(owner, ui::fixedDialogFlags()), m_ports(ports)
{
    setObjectName(QStringLiteral("frmStatusWindow"));
    setWindowTitle(ports.texts.text(1301));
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
    fitTitle();
}

void frmStatusWindow::fitTitle()
{
    // The design's width, wider where the title of the language would be cut in the title bar.
    setFixedWidth(std::max(ui::px(this, 2715), ui::titleBarWidth(this, windowTitle())));
}

frmStatusWindow::~frmStatusWindow() = default;

void frmStatusWindow::setJobBody(StatusJob job, StatusJobBody* body)
{
    if (body)
        m_bodies[job] = body;
    else
        m_bodies.erase(job);
}

QString frmStatusWindow::message() const
{
    return m_lblStatusMsg->text();
}

void frmStatusWindow::prepare(const QString& caption, const QString& message, StatusJob job)
{
    setWindowTitle(caption);
    fitTitle();
    m_lblStatusMsg->setText(message);
    m_cmdCancel->hide();
    m_job = job;
}

void frmStatusWindow::launch(int captionText, int messageText, StatusJob job, bool busyPointer)
{
    prepare(m_ports.texts.text(captionText), m_ports.texts.text(messageText), job);
    runLaunched(busyPointer);
}

void frmStatusWindow::runLaunched(bool busyPointer)
{
    // Centred on the main window each time, whoever owned the window when it was made (it may have
    // been made before the main window, or be shown over the print preview).
    if (QWidget* main = m_ports.owner.owner()) {
        QRect frame = frameGeometry();
        frame.moveCenter(main->window()->frameGeometry().center());
        move(frame.topLeft());
    }
    {
        std::optional<ui::WaitCursor> busy;
        if (busyPointer) busy.emplace();
        m_ports.modal.run(*this);
    }
    m_hasRun = false;
}

void frmStatusWindow::PrintHomeStatusWindow()
{
    launch(336, 337, StatusJob::PrintHome, true);
}

void frmStatusWindow::PrintProgramStatusWindow()
{
    launch(338, 337, StatusJob::PrintProgram, true);
}

void frmStatusWindow::PrintOverviewStatusWindow()
{
    launch(339, 337, StatusJob::PrintOverview, true);
}

void frmStatusWindow::PrintAnalysisStatusWindow()
{
    launch(340, 337, StatusJob::PrintAnalysis, true);
}

void frmStatusWindow::AnalysisStatusWindow()
{
    launch(343, 344, StatusJob::Analysis, true);
}

void frmStatusWindow::OverviewStatusWindow()
{
    launch(345, 346, StatusJob::Overview, true);
}

void frmStatusWindow::printListStatusWindow()
{
    prepare(QStringLiteral("Print"), QStringLiteral("Printing..."), StatusJob::PrintList);
    runLaunched(true);
}

void frmStatusWindow::SetSyncParameters(DeviceRef device)
{
    m_syncDevice = device;
}

void frmStatusWindow::SyncStatusWindow()
{
    ui::guarded(m_ports.boxes, kShape, QStringLiteral("SyncStatusWindow of Form frmStatusWindow"),
                [&] { launch(351, 352, StatusJob::MarkForFullSync, false); });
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
    ui::guarded(m_ports.boxes, kShape, QStringLiteral("Form_Activate of Form frmStatusWindow"), [&] {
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
    if (!m_job) return;
    switch (*m_job) {
    case StatusJob::Verification: ReadExclusionFlags(m_target); return;
    case StatusJob::MarkForFullSync:
        if (m_syncBody) m_syncBody->MarkForFullSync(m_syncDevice);
        return;
    default: break;
    }
    const auto body = m_bodies.find(*m_job);
    if (body != m_bodies.end()) body->second->runStatusJob();
}

void frmStatusWindow::ProgramVerifStatusWindow(const std::shared_ptr<zam::cSystem>& target)
{
    m_target = target;
    launch(341, 342, StatusJob::Verification, false);
}

} // namespace zamo
