#include "frmPrintAnalysisMsg.h"

#include "core/AppServices.h"
#include "ui/Twips.h"

#include <QLabel>
#include <QPushButton>

namespace zamo {

frmPrintAnalysisMsg::frmPrintAnalysisMsg(AppServices& services, QWidget* parent)
    : PrintOptionsDialog(services, m_state, parent)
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
    setWindowTitle(services().T(249));
    lblVerificationMsg->setText(services().T(250));
    cmdOK->setText(services().T(104));
    cmdCancel->setText(services().T(125));
    cmdSetup->setText(services().T(247));
    cmdOK->setFocus();
}

} // namespace zamo
