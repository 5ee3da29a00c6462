/*
 * Lets the user tick which of two parts of the Home screen are printed. A toggled box writes its
 * value into m_state, and showChoices carries the state back to the boxes. ShowPrintHomeOptions
 * runs the dialog and turns its Cancel answer round into a yes to printing.
 */
#include "frmPrintHomeOptions.h"

#include "ui/Twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QSignalBlocker>

namespace zamo {

// Bases are built before members, so m_state is not yet constructed when it is handed to
// PrintOptionsDialog: that constructor may keep a reference to it but must not read it.
frmPrintHomeOptions::frmPrintHomeOptions(const PrintOptionsPorts& ports, QWidget* parent)
    : PrintOptionsDialog(ports, m_state, parent)
{
    setObjectName(QStringLiteral("frmPrintHomeOptions"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(ui::px(this, 3855), ui::px(this, 2340));
    fraInformation = place<QGroupBox>(this, "fraInformation", 120, 120, 3615, 1455);
    // The boxes take the frame's whole inner width, so longer wordings than the English fit.
    chkSystemTree = place<QCheckBox>(fraInformation, "chkSystemTree", 480, 360, 3015, 255);
    chkSystemInformation = place<QCheckBox>(fraInformation, "chkSystemInformation", 480, 840, 3015, 255);
    placeButtons(1800, 2280, 1455);
    m_state.setView(this);
    connect(chkSystemTree, &QCheckBox::toggled, this, [this](bool on) { m_state.setSystemTree(on); });
    connect(chkSystemInformation, &QCheckBox::toggled, this, [this](bool on) { m_state.setSystemInformation(on); });
}

void frmPrintHomeOptions::applyTexts()
{
    setWindowTitle(T(284));
    fraInformation->setTitle(T(285));
    chkSystemTree->setText(T(286));
    chkSystemInformation->setText(T(252));
}

void frmPrintHomeOptions::showChoices(const PrintHomeOptionsState& choices)
{
    // Blocked until the function returns, so setChecked does not fire toggled and write the same
    // values back into m_state.
    const QSignalBlocker treeBlock(chkSystemTree);
    const QSignalBlocker infoBlock(chkSystemInformation);
    chkSystemTree->setChecked(choices.SystemTree());
    chkSystemInformation->setChecked(choices.SystemInformation());
}

bool ShowPrintHomeOptions(frmPrintHomeOptions& dialog)
{
    dialog.showModal();
    return !dialog.Cancel();
}

} // namespace zamo
