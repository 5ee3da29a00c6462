/*
 * Joins the shared buttons of the print option dialogs to a PrintOptionsState, which decides
 * whether a click hides the dialog. showModal() prepares texts and choices, blocks in the modal
 * seam and then marks the state hidden, so that the next call prepares afresh. The outcome is read
 * from the state's Cancel().
 */
#include "PrintOptionsDialog.h"

#include "core/TextProvider.h"
#include "ui/Modal.h"
#include "ui/Twips.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include <cmath>

namespace zamo {

PrintOptionsDialog::PrintOptionsDialog(const PrintOptionsPorts& ports, PrintOptionsState& state, QWidget* parent)
    : QDialog(parent), m_ports(ports), m_state(state)
{
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdSetup = new QPushButton(this);
    cmdSetup->setObjectName(QStringLiteral("cmdSetup"));
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        // Refused typing returns before ok(), so Cancel() stays true and the dialog stays open.
        if (!takeTyped()) return;
        if (m_state.ok() == PrintOptionsState::After::Hide) accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        if (m_state.cancel() == PrintOptionsState::After::Hide) reject();
    });
    connect(cmdSetup, &QPushButton::clicked, this, &PrintOptionsDialog::onSetup);
}

void PrintOptionsDialog::placeButtons(int top, int setupLeft, int setupWidth)
{
    cmdOK->setGeometry(ui::pxRect(this, 120, top, 975, 375));
    cmdCancel->setGeometry(ui::pxRect(this, 1200, top, 975, 375));
    cmdSetup->setGeometry(ui::pxRect(this, setupLeft, top, setupWidth, 375));
}

void PrintOptionsDialog::fitButtons()
{
    // OK and Cancel widen where a language's caption needs it, keeping the gap between them;
    // Setup, the widest, keeps its right edge and gives up the room.
    const int gap = cmdCancel->x() - (cmdOK->x() + cmdOK->width());
    int left = cmdOK->x();
    for (QPushButton* button : {cmdOK, cmdCancel}) {
        // The & marks a shortcut and is not drawn, so it is left out of the measured width; 16
        // pixels are added around the text.
        const int needed = button->fontMetrics().horizontalAdvance(QString(button->text()).remove(u'&')) + 16;
        button->setGeometry(left, button->y(), std::max(button->width(), needed), button->height());
        left = button->x() + button->width() + gap;
    }
    const int right = cmdSetup->x() + cmdSetup->width();
    // After the loop, left is where Setup may begin. With left 190 and Setup spanning 160 to 280,
    // it moves to 190 and shrinks to 90 wide.
    if (cmdSetup->x() < left) cmdSetup->setGeometry(left, cmdSetup->y(), right - left, cmdSetup->height());
}

QString PrintOptionsDialog::T(int number) const
{
    return m_ports.texts.text(number);
}

void PrintOptionsDialog::showModal()
{
    if (m_state.showing()) {
        applyTexts();
        cmdOK->setText(T(104));
        cmdCancel->setText(T(125));
        cmdSetup->setText(T(247));
        // Must follow the setText calls, as it measures the captions.
        fitButtons();
        m_title = windowTitle();
    }
    showChosenPages();
    m_state.show();
    cmdOK->setFocus();
    m_ports.modal.run(*this);
    // Without this, showing() would return false next time, and the old choices and result would
    // remain.
    m_state.hidden();
}

void PrintOptionsDialog::onSetup()
{
    const bool setupOk = m_ports.setup.showPrintSetup();
    // Done even when the dialog is about to close, since the setup may have changed the pages or
    // copies.
    showChosenPages();
    if (m_state.setupReturned(setupOk) == PrintOptionsState::After::Hide) reject();
}

void PrintOptionsDialog::showChosenPages()
{
    if (m_title.isNull()) m_title = windowTitle();
    const QString chosen = m_ports.setup.chosenForPrintout();
    // Built from the saved m_title, not the current title, so repeated setups replace the page
    // note instead of adding another.
    setWindowTitle(chosen.isEmpty() ? m_title : T(1829).arg(m_title, chosen));
}

void PrintOptionsDialog::closeEvent(QCloseEvent* event)
{
    // The close box asks nothing; Cancel keeps the true of the showing.
    m_state.hidden();
    QDialog::closeEvent(event);
}

} // namespace zamo
