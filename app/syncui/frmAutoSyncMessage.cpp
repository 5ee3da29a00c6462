/*
 * Gives the user a countdown in which to stop an automatic synchronization, and hands the answer
 * back as 1 or 0. Showing the dialog resets the count and starts a one-second timer; each tick
 * lowers the count, and the tick that reaches zero acts as OK. OK, Cancel and Escape meet in
 * finish(), which stores the answer before it closes the dialog, so that ShowAutoSyncMessage can
 * read it once the modal run returns.
 */
#include "syncui/frmAutoSyncMessage.h"

#include "core/TextProvider.h"
#include "ui/Modal.h"
#include "ui/WorkMeter.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace zamo {

frmAutoSyncMessage::frmAutoSyncMessage(const TextProvider& texts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_texts(texts)
{
    setObjectName(QStringLiteral("frmAutoSyncMessage"));
    m_lblInstruction = new QLabel(this);
    m_lblInstruction->setObjectName(QStringLiteral("lblInstruction"));
    m_lblTime = new QLabel(this);
    m_lblTime->setObjectName(QStringLiteral("lblTime"));
    m_lblTime->setAlignment(Qt::AlignCenter);
    QFont big = m_lblTime->font();
    big.setPointSizeF(13.5);
    m_lblTime->setFont(big);
    m_pgbTime = new ui::WorkMeter(this);
    m_pgbTime->setObjectName(QStringLiteral("pgbTime"));
    m_pgbTime->setRange(0, 100);
    m_pgbTime->setTextVisible(false);
    m_cmdOK = new QPushButton(this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdCancel = new QPushButton(this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_tmrExpTimer = new QTimer(this);
    m_tmrExpTimer->setInterval(1000);
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    bar->addWidget(m_pgbTime, 2);
    bar->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_cmdOK);
    buttons->addStretch(1);
    buttons->addWidget(m_cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lblInstruction);
    layout->addWidget(m_lblTime);
    layout->addLayout(bar);
    layout->addLayout(buttons);
    connect(m_cmdOK, &QPushButton::clicked, this, &frmAutoSyncMessage::cmdOK_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmAutoSyncMessage::cmdCancel_Click);
    connect(m_tmrExpTimer, &QTimer::timeout, this, &frmAutoSyncMessage::tmrExpTimer_Timer);
    setWindowTitle(m_texts.text(123));            // "Zamo Autosynchronization"
    m_lblInstruction->setText(m_texts.text(122)); // "The autosynchronization process will start in:"
    m_cmdOK->setText(m_texts.text(104));
    m_cmdCancel->setText(m_texts.text(125));
    showCount();
}

void frmAutoSyncMessage::showCount()
{
    m_lblTime->setText(QString::number(m_remaining) + QStringLiteral("  ") + m_texts.text(124)); // "Seconds"
    // The bar fills as the count falls: 10 left gives 0, 3 left gives 70. The factor 10 is the
    // bar's 100 divided by kSeconds, so the two have to change together.
    m_pgbTime->setValue(100 - 10 * m_remaining);
}

void frmAutoSyncMessage::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Every showing counts down from ten again.
    m_remaining = kSeconds;
    // Drops the answer of an earlier showing, so that an old OK cannot pass for a new one.
    m_exitFlag = false;
    showCount();
    m_tmrExpTimer->start();
}

void frmAutoSyncMessage::tmrExpTimer_Timer()
{
    --m_remaining;
    if (m_remaining <= 0) {
        m_tmrExpTimer->stop();
        cmdOK_Click(); // the notice ran out: the synchronization goes ahead
        return;
    }
    showCount();
    QCoreApplication::processEvents();
}

void frmAutoSyncMessage::finish(bool goAhead)
{
    m_exitFlag = goAhead;
    m_tmrExpTimer->stop();
    // The answer is recorded even when the dialog is not on screen; only a visible one has to be
    // closed with done().
    if (isVisible()) done(goAhead ? QDialog::Accepted : QDialog::Rejected);
}

void frmAutoSyncMessage::cmdOK_Click()
{
    finish(true);
}

void frmAutoSyncMessage::cmdCancel_Click()
{
    finish(false);
}

// Goes through finish() so that the timer stops as well; the base version would close the dialog
// and leave it ticking towards an OK.
void frmAutoSyncMessage::reject()
{
    finish(false);
}

int ShowAutoSyncMessage(ui::ModalRunner& modal, frmAutoSyncMessage& notice)
{
    modal.run(notice);
    return notice.ExitFlag() ? 1 : 0;
}

} // namespace zamo
