#include "syncui/frmSyncDialogBox.h"

#include "core/BusyState.h"
#include "core/TextProvider.h"
#include "sync/SyncMgr.h"
#include "ui/DialogParts.h"
#include "ui/SyncProgressPanel.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zamo {

namespace {
// What the dialog's run is called in the busy state.
const QString kDialogRun = QStringLiteral("synchronization dialog run");
} // namespace

frmSyncDialogBox::frmSyncDialogBox(const TextProvider& texts, BusyState& busy, bool testMode, SyncMgr& mgr,
                                   QWidget* parent)
    : QDialog(parent, ui::titleOnlyFlags()), m_texts(texts), m_busy(busy), m_testMode(testMode), m_mgr(mgr)
{
    setObjectName(QStringLiteral("frmSyncDialogBox"));
    setModal(true);
    m_panel = new ui::SyncProgressPanel(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_panel);
    setMinimumWidth(340);

    connect(cancelButton(), &QPushButton::clicked, this, &frmSyncDialogBox::cmdCancel_Click);
    connect(reportButton(), &QPushButton::clicked, this, [this] { AutoClickOkayButton(true); });
    setUpCaptions();
}

void frmSyncDialogBox::setUpCaptions()
{
    setWindowTitle(m_texts.text(408));          // "System Synchronization"
    cancelButton()->setText(m_texts.text(125)); // "&Cancel"
    reportButton()->setText(m_texts.text(405)); // "View Report"
}

QString frmSyncDialogBox::hubMessage() const
{
    return m_panel->hubMessage();
}

QString frmSyncDialogBox::controllerMessage() const
{
    return m_panel->controllerMessage();
}

QPushButton* frmSyncDialogBox::cancelButton() const
{
    return m_panel->cancelButton();
}

QPushButton* frmSyncDialogBox::reportButton() const
{
    return m_panel->reportButton();
}

QProgressBar* frmSyncDialogBox::progressBar() const
{
    return m_panel->bar();
}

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
    cancelButton()->setCursor(Qt::ArrowCursor);
    m_panel->restart();
    reportButton()->setVisible(false);
    setUpCaptions();
    cancelButton()->setEnabled(true);
    m_finished = false;
    {
        const BusyScope run(m_busy, kDialogRun);
        m_mgr.RunDialogTransmission();
    }
    // Whatever ended the run, the dialog can be left: the loop has either unloaded it or given it
    // its OK; a run that ended otherwise gets its OK here.
    if (isVisible() && !m_finished) DisplayReportButton();
}

bool frmSyncDialogBox::running() const
{
    return m_busy.holders().contains(kDialogRun);
}

void frmSyncDialogBox::StartAnimation()
{
    m_panel->startAnimation();
}

void frmSyncDialogBox::StopAnimation()
{
    m_panel->stopAnimation();
    unsetCursor();
}

void frmSyncDialogBox::ChangeHubMessageTo(const QString& text)
{
    m_panel->setHubMessage(text);
}

void frmSyncDialogBox::ChangeControllerMessageTo(const QString& text)
{
    m_panel->setControllerMessage(text);
}

void frmSyncDialogBox::DisplayReportButton()
{
    StopAnimation();
    m_finished = true;
    unsetCursor();
    if (m_testMode) {
        unloadDialog();
        return;
    }
    reportButton()->setVisible(true);
    cancelButton()->setEnabled(true);
    cancelButton()->setText(m_texts.text(104)); // "&OK"
}

void frmSyncDialogBox::cmdCancel_Click()
{
    if (m_finished || !running()) {
        // OK after the run: only closes. The cancel request belongs to a running transmission.
        unloadDialog();
        return;
    }
    cancelButton()->setEnabled(false);
    m_mgr.CancelTransmission();
    unsetCursor();
}

void frmSyncDialogBox::AutoClickOkayButton(bool showCommReport)
{
    unsetCursor();
    unloadDialog();
    QCoreApplication::processEvents();
    if (showCommReport) emit reportAsked();
    QCoreApplication::processEvents();
}

void frmSyncDialogBox::unloadDialog()
{
    m_panel->timer()->stop();
    m_started = false;
    m_finished = false;
    unsetCursor();
    if (isVisible()) done(QDialog::Accepted);
}

void frmSyncDialogBox::closeEvent(QCloseEvent* event)
{
    // The window has no close box; while a run goes on it stays.
    if (running())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void frmSyncDialogBox::reject()
{
    // Escape: Cancel during a run, OK after it.
    cmdCancel_Click();
}

} // namespace zamo
