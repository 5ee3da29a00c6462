/*
 * Lays out a fixed-size question dialog, its wrapped label centred; the constructor places the
 * controls and applyTexts fills their wording by text number.
 */
#include "frmPrintAnalysisMsg.h"

#include "ui/Twips.h"

#include <QLabel>
#include <QPushButton>

namespace zamo {

// The base constructor runs before m_state is constructed, so it may keep a reference to it but
// must not use it yet.
frmPrintAnalysisMsg::frmPrintAnalysisMsg(const PrintOptionsPorts& ports, QWidget* parent)
    : PrintOptionsDialog(ports, m_state, parent)
{
    setObjectName(QStringLiteral("frmPrintAnalysisMsg"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint);
    setFixedSize(ui::px(this, 3990), ui::px(this, 1455));
    lblVerificationMsg = place<QLabel>(this, "lblVerificationMsg", 120, 240, 3735, 495);
    lblVerificationMsg->setAlignment(Qt::AlignCenter);
    lblVerificationMsg->setWordWrap(true);
    placeButtons(960, 2400, 1455);
}

void frmPrintAnalysisMsg::applyTexts()
{
    setWindowTitle(T(249));
    lblVerificationMsg->setText(T(250));
    cmdOK->setText(T(104));
    cmdCancel->setText(T(125));
    cmdSetup->setText(T(247));
    cmdOK->setFocus();
}

} // namespace zamo
