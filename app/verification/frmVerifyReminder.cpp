/*
 * Asks a yes or no question before an automatic verification and hands the answer, with the state
 * of the check box, to the verification manager. Both buttons run through choose, which closes the
 * window by accept, so the dialog's result does not tell Yes from No.
 */
#include "frmVerifyReminder.h"

#include "VerificationRunner.h"

#include "core/TextProvider.h"
#include "ui/AccessibleNames.h"
#include "ui/DialogParts.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace zamo {

frmVerifyReminder::frmVerifyReminder(const TextProvider& texts, zam::CVerifyMgr* verifyMgr, QWidget* owner)
    : QDialog(owner, ui::fixedDialogFlags()), m_verifyMgr(verifyMgr)
{
    setObjectName(QStringLiteral("frmVerifyReminder"));
    setWindowTitle(texts.text(1065));
    // The controls and their layout must exist before the width is fixed, because sizeHint is
    // worked out from them.
    buildControls(texts);
    // The design's width, or wider where a language's check box caption needs it.
    setFixedWidth(std::max(ui::px(this, 5235), sizeHint().width()));
}

void frmVerifyReminder::buildControls(const TextProvider& texts)
{
    auto* imgTypeIcon = new QLabel(this);
    imgTypeIcon->setObjectName(QStringLiteral("imgTypeIcon"));
    imgTypeIcon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    imgTypeIcon->setFixedSize(32, 32);
    m_txtMessage = new QPlainTextEdit(this);
    m_txtMessage->setObjectName(QStringLiteral("txtMessage"));
    m_txtMessage->setReadOnly(true);
    ui::nameAs(m_txtMessage, texts.text(1657));
    m_txtMessage->setEnabled(false);
    m_txtMessage->setPlainText(texts.text(1069));
    // The colours are set outright because a disabled field would otherwise draw its text greyed.
    m_txtMessage->setStyleSheet(QStringLiteral("QPlainTextEdit { background: rgb(215, 215, 193); color: black; }"));
    m_txtMessage->setFixedHeight(57);
    m_chkDontShowAgain = new QCheckBox(texts.text(1068), this);
    m_chkDontShowAgain->setObjectName(QStringLiteral("chkDontShowAgain"));
    // The position in this array is the answer itself: button 0 shows text 430 and calls
    // choose(0), which counts as Yes; button 1 shows 431 and counts as No.
    static constexpr int kCaptions[2] = {430, 431};
    for (int i = 0; i < 2; ++i) {
        m_cmdChoice[i] = new QPushButton(texts.text(kCaptions[i]), this);
        m_cmdChoice[i]->setObjectName(QStringLiteral("cmdChoice%1").arg(i));
        m_cmdChoice[i]->setFixedWidth(63);
        connect(m_cmdChoice[i], &QPushButton::clicked, this, [this, i] { choose(i); });
    }
    auto* top = new QHBoxLayout;
    top->addWidget(imgTypeIcon, 0, Qt::AlignTop);
    top->addWidget(m_txtMessage);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_chkDontShowAgain);
    bottom->addStretch();
    bottom->addWidget(m_cmdChoice[0]);
    bottom->addWidget(m_cmdChoice[1]);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);
}

void frmVerifyReminder::choose(int index)
{
    if (m_verifyMgr) verification::applyReminderChoice(*m_verifyMgr, index == 0, m_chkDontShowAgain->isChecked());
    // Unticked only after its state has been passed on, so a window shown again starts without the
    // tick.
    m_chkDontShowAgain->setChecked(false);
    accept();
}

// QDialog sends both Escape and the close box here, so doing nothing keeps the window open until a
// button calls accept.
void frmVerifyReminder::reject()
{
    // Only Yes and No answer the reminder.
}

} // namespace zamo
