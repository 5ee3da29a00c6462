#include "syncui/frmSyncDialogBox.h"

#include "core/AppServices.h"
#include "sync/SyncMgr.h"
#include "ui/DialogParts.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zamo {

namespace {
constexpr int kBarStepMs = 250; // the bar fills in ten steps of 10 and starts again
constexpr int kBarStep = 10;
} // namespace

frmSyncDialogBox::frmSyncDialogBox(AppServices& services, SyncMgr& mgr, QWidget* parent)
    : QDialog(parent, ui::titleOnlyFlags()), m_services(services), m_mgr(mgr)
{
    setObjectName(QStringLiteral("frmSyncDialogBox"));
    setModal(true);
    // The moving bar stands for the communication animation: a program resource, never a file looked
    // for in the current directory.
    m_pgbAVISub = new QProgressBar(this);
    m_pgbAVISub->setObjectName(QStringLiteral("pgbAVISub"));
    m_pgbAVISub->setRange(0, 100);
    m_pgbAVISub->setValue(0);
    m_pgbAVISub->setTextVisible(false);
    m_lblHubCommMessage = new QLabel(this);
    m_lblHubCommMessage->setObjectName(QStringLiteral("lblHubCommMessage"));
    m_lblControllerCommMessage = new QLabel(this);
    m_lblControllerCommMessage->setObjectName(QStringLiteral("lblControllerCommMessage"));
    for (QLabel* l : {m_lblHubCommMessage, m_lblControllerCommMessage}) {
        l->setWordWrap(true);
        l->setMinimumHeight(2 * l->fontMetrics().height() + 4);
    }
    QFont bold = font();
    bold.setBold(true);
    m_cmdReport = new QPushButton(this);
    m_cmdReport->setObjectName(QStringLiteral("cmdReport"));
    m_cmdReport->setFont(bold);
    m_cmdReport->setVisible(false);
    m_cmdCancel = new QPushButton(this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdCancel->setFont(bold);
    m_cmdCancel->setAutoDefault(false);
    m_cmdReport->setAutoDefault(false);
    m_tmrAVISub = new QTimer(this);
    m_tmrAVISub->setObjectName(QStringLiteral("tmrAVISub"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cmdReport);
    buttons->addWidget(m_cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pgbAVISub);
    layout->addWidget(m_lblHubCommMessage);
    layout->addWidget(m_lblControllerCommMessage);
    layout->addLayout(buttons);
    setMinimumWidth(340);

    connect(m_cmdCancel, &QPushButton::clicked, this, &frmSyncDialogBox::cmdCancel_Click);
    connect(m_cmdReport, &QPushButton::clicked, this, [this] { AutoClickOkayButton(true); });
    connect(m_tmrAVISub, &QTimer::timeout, this, &frmSyncDialogBox::tmrAVISub_Timer);
    setUpCaptions();
}

void frmSyncDialogBox::setUpCaptions()
{
    setWindowTitle(m_services.T(408));        // "System Synchronization"
    m_cmdCancel->setText(m_services.T(125));  // "&Cancel"
    m_cmdReport->setText(m_services.T(405));  // "View Report"
}

QString frmSyncDialogBox::hubMessage() const { return m_lblHubCommMessage->text(); }

QString frmSyncDialogBox::controllerMessage() const { return m_lblControllerCommMessage->text(); }

void frmSyncDialogBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The run starts once the window is on screen, inside the modal loop.
    if (!m_started) QTimer::singleShot(0, this, &frmSyncDialogBox::activateRun);
}

void frmSyncDialogBox::activateRun()
{
    // A start queued by the showing finds the dialog closed again (or already running): nothing.
    if (m_started || !isVisible()) return;
    m_started = true;
    setCursor(Qt::WaitCursor);
    m_cmdCancel->setCursor(Qt::ArrowCursor);
    m_pgbAVISub->setValue(0);
    m_pgbAVISub->setVisible(true);
    m_tmrAVISub->setInterval(kBarStepMs);
    m_tmrAVISub->start();
    m_busy = true;
    m_cmdReport->setVisible(false);
    setUpCaptions();
    m_cmdCancel->setEnabled(true);
    m_lblHubCommMessage->clear();
    m_lblControllerCommMessage->clear();
    m_finished = false;
    m_running = true;
    m_mgr.RunDialogTransmission();
    m_running = false;
    // Whatever ended the run, the dialog can be left: the loop has either unloaded it or given it
    // its OK; a run that ended otherwise gets its OK here.
    if (isVisible() && !m_finished) DisplayReportButton();
}

void frmSyncDialogBox::tmrAVISub_Timer()
{
    const int v = m_pgbAVISub->value();
    m_pgbAVISub->setValue(v >= m_pgbAVISub->maximum() ? m_pgbAVISub->minimum() : v + kBarStep);
}

void frmSyncDialogBox::StartAnimation()
{
    if (!m_tmrAVISub->isActive()) m_tmrAVISub->start(kBarStepMs);
}

void frmSyncDialogBox::StopAnimation()
{
    m_busy = false;
    m_tmrAVISub->stop();
    m_pgbAVISub->setValue(m_pgbAVISub->maximum());
    unsetCursor();
}

void frmSyncDialogBox::ChangeHubMessageTo(const QString& text) { m_lblHubCommMessage->setText(text); }

void frmSyncDialogBox::ChangeControllerMessageTo(const QString& text) { m_lblControllerCommMessage->setText(text); }

void frmSyncDialogBox::DisplayReportButton()
{
    StopAnimation();
    m_finished = true;
    unsetCursor();
    if (m_services.testMode) {
        unloadDialog();
        return;
    }
    m_cmdReport->setVisible(true);
    m_cmdCancel->setEnabled(true);
    m_cmdCancel->setText(m_services.T(104)); // "&OK"
}

void frmSyncDialogBox::cmdCancel_Click()
{
    if (m_finished || !m_running) {
        // OK after the run: only closes. The cancel request belongs to a running transmission.
        unloadDialog();
        return;
    }
    m_cmdCancel->setEnabled(false);
    m_mgr.CancelTransmission();
    unsetCursor();
}

void frmSyncDialogBox::AutoClickOkayButton(bool showCommReport)
{
    unsetCursor();
    unloadDialog();
    QCoreApplication::processEvents();
    if (showCommReport && m_showReport) m_showReport();
    QCoreApplication::processEvents();
}

void frmSyncDialogBox::unloadDialog()
{
    m_tmrAVISub->stop();
    m_started = false;
    m_finished = false;
    unsetCursor();
    if (isVisible()) done(QDialog::Accepted);
}

void frmSyncDialogBox::closeEvent(QCloseEvent* event)
{
    // The window has no close box; while a run goes on it stays.
    if (m_running) event->ignore();
    else QDialog::closeEvent(event);
}

void frmSyncDialogBox::reject()
{
    // Escape: Cancel during a run, OK after it.
    cmdCancel_Click();
}

} // namespace zamo
