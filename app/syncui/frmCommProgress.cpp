/*
 * Shows the progress of a transmission in a small window and, separately, lays out a dialog for
 * choosing what to synchronize. The progress window passes messages and animation on to its panel
 * and keeps two flags: m_activated marks a showing already set up, m_finished a transmission that
 * has ended. DisplayReportButton sets m_finished, and the Cancel button reads it to choose between
 * asking SyncMgr to stop and closing the window. Closing by that button or by AutoClickOkayButton
 * clears m_activated, so the next showing sets up afresh.
 */
#include "syncui/frmCommProgress.h"

#include "core/TextProvider.h"
#include "sync/SyncMgr.h"
#include "ui/AccessibleNames.h"
#include "ui/DialogParts.h"
#include "ui/SyncProgressPanel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zamo {

frmCommProgress::frmCommProgress(const TextProvider& texts, bool testMode, SyncMgr& mgr, QWidget* parent)
    : QDialog(parent, ui::titleOnlyFlags()), m_texts(texts), m_testMode(testMode), m_mgr(mgr)
{
    setObjectName(QStringLiteral("frmCommProgress"));
    m_panel = new ui::SyncProgressPanel(this, QStringLiteral("Hub Messages:"), QStringLiteral("Controller Message:"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_panel);
    setMinimumWidth(320);
    // The captions are those of the first activation; set here as well so the window is laid out
    // for them before it first shows. The report button stays hidden: nothing makes it visible.
    setWindowTitle(m_texts.text(408));
    cancelButton()->setText(m_texts.text(125));
    connect(cancelButton(), &QPushButton::clicked, this, &frmCommProgress::cmdCancel_Click);
    connect(m_panel->reportButton(), &QPushButton::clicked, this, [this] { AutoClickOkayButton(true); });
}

QPushButton* frmCommProgress::cancelButton() const
{
    return m_panel->cancelButton();
}

QProgressBar* frmCommProgress::progressBar() const
{
    return m_panel->bar();
}

void frmCommProgress::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window merely restored from minimized keeps its state; otherwise m_finished would fall
    // back to false after the end, and the button would ask for a cancel instead of closing.
    if (m_activated) return;
    setCursor(Qt::WaitCursor);
    // The button would inherit the window's wait cursor; its own arrow shows that it can be
    // clicked during the run.
    cancelButton()->setCursor(Qt::ArrowCursor);
    setWindowTitle(m_texts.text(408));
    cancelButton()->setText(m_texts.text(125));
    cancelButton()->setEnabled(true);
    m_finished = false;
    m_activated = true;
    m_panel->restart();
}

void frmCommProgress::ChangeHubMessageTo(const QString& text)
{
    m_panel->setHubMessage(text);
}

void frmCommProgress::ChangeControllerMessageTo(const QString& text)
{
    m_panel->setControllerMessage(text);
}

void frmCommProgress::StartAnimation()
{
    m_panel->startAnimation();
}

void frmCommProgress::StopAnimation()
{
    m_panel->stopAnimation();
}

void frmCommProgress::DisplayReportButton()
{
    StopAnimation();
    // Set before the test-mode call below, since cmdCancel_Click would otherwise send a cancel
    // request and leave the window open.
    m_finished = true;
    unsetCursor();
    if (m_testMode) {
        cmdCancel_Click();
        return;
    }
    // A Cancel during the run has disabled the button, which is now needed to close the window.
    cancelButton()->setEnabled(true);
}

void frmCommProgress::cmdCancel_Click()
{
    if (m_finished) {
        // After the end the button only closes; a cancel request belongs to a running transmission.
        hide();
        m_activated = false;
    } else {
        // Disabled first, so that a second click cannot repeat the request.
        cancelButton()->setEnabled(false);
        m_mgr.CancelTransmission();
    }
    unsetCursor();
}

void frmCommProgress::AutoClickOkayButton(bool showCommReport)
{
    unsetCursor();
    hide();
    m_activated = false;
    QCoreApplication::processEvents();
    if (showCommReport) emit reportAsked();
    QCoreApplication::processEvents();
}

frmSyncConfig::frmSyncConfig(const TextProvider& texts, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSyncConfig"));
    setWindowTitle(texts.text(400)); // "Synchronization Selection"
    Label1 = new QLabel(texts.text(403), this);
    Option1[0] = new QRadioButton(texts.text(401), this);
    Option1[1] = new QRadioButton(texts.text(402), this);
    Combo1 = new QComboBox(this);
    // Comes before setEditText, which has no effect on a list without an entry line.
    Combo1->setEditable(true);
    Combo1->setEditText(QStringLiteral("Location list"));
    Combo1->setMinimumContentsLength(16);
    // The list of sites to synchronize.
    ui::nameAs(Combo1, texts.text(180));
    OKButton = new QPushButton(texts.text(104), this);
    CancelButton = new QPushButton(texts.text(125), this);
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0, 1, 2);
    grid->addWidget(Option1[0], 1, 0);
    grid->addWidget(Option1[1], 2, 0);
    grid->addWidget(Combo1, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    buttons->addStretch(1);
    grid->addLayout(buttons, 3, 0, 1, 2);
}

} // namespace zamo
