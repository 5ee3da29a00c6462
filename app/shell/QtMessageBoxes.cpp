/*
 * Shows the program's two kinds of modal box and turns what the user did into the answer codes of
 * MessageBoxes. msgBox builds a new platform box for each call, while showDialog keeps one
 * frmDialog and prepares it again each time. Both pass through run, so the modal runner decides
 * how a box is driven, and both fall back to programTitle when the caller gives no title.
 */
#include "QtMessageBoxes.h"

#include "frmDialog.h"

#include "core/AppServices.h"
#include "core/ProgramVersion.h"
#include "core/TextProvider.h"
#include "ui/Modal.h"

#include <QMessageBox>

namespace zamo {

namespace {
constexpr int kProgramTitleText = 115; // the program's title, as its main window shows it
} // namespace

// m_texts binds to the caller's shared_ptr itself, not to a copy, so a temporary passed here would
// leave it dangling.
QtMessageBoxes::QtMessageBoxes(std::shared_ptr<ui::ModalRunner> modal, const std::shared_ptr<TextProvider>& texts)
    : m_modal(std::move(modal)), m_texts(texts)
{}

QtMessageBoxes::~QtMessageBoxes()
{
    // The form has no parent to delete it. If it is already gone, the QPointer is null and the
    // delete does nothing.
    delete m_form.data();
}

frmDialog* QtMessageBoxes::dialogForm() const
{
    return m_form.data();
}

int QtMessageBoxes::run(QDialog& dialog)
{
    return m_modal->run(dialog);
}

// 0 stands for a button without a code here; msgBox then puts the neutral answer in its place.
int answerOfStandardButton(int qtButton)
{
    switch (qtButton) {
    case QMessageBox::Ok: return MessageBoxes::Ok;
    case QMessageBox::Cancel: return MessageBoxes::Cancel;
    case QMessageBox::Abort: return MessageBoxes::Abort;
    case QMessageBox::Retry: return MessageBoxes::Retry;
    case QMessageBox::Ignore: return MessageBoxes::Ignore;
    case QMessageBox::Yes: return MessageBoxes::Yes;
    case QMessageBox::No: return MessageBoxes::No;
    default: return 0;
    }
}

int neutralAnswerOf(MessageBoxes::Buttons buttons)
{
    switch (buttons) {
    case MessageBoxes::OkCancel:
    case MessageBoxes::YesNoCancel:
    case MessageBoxes::RetryCancel: return MessageBoxes::Cancel;
    case MessageBoxes::YesNo: return MessageBoxes::No;
    // This set has no Cancel button, so Abort is its neutral answer.
    case MessageBoxes::AbortRetryIgnore: return MessageBoxes::Abort;
    default: return MessageBoxes::Ok;
    }
}

QString QtMessageBoxes::programTitle() const
{
    const auto& texts = m_texts;
    // A missing provider and a provider without this text both give kProgramTitle.
    return texts && texts->has(kProgramTitleText) ? texts->text(kProgramTitleText) : kProgramTitle;
}

const TextProvider* QtMessageBoxes::texts() const
{
    return m_texts.get();
}

int QtMessageBoxes::msgBox(const QString& text, Buttons buttons, Icon icon, const QString& title)
{
    QMessageBox box;
    box.setWindowTitle(title.isEmpty() ? programTitle() : title);
    box.setText(text);
    switch (icon) {
    case Critical: box.setIcon(QMessageBox::Critical); break;
    case Question: box.setIcon(QMessageBox::Question); break;
    case Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Information: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    QMessageBox::StandardButtons set;
    switch (buttons) {
    case OkCancel: set = QMessageBox::Ok | QMessageBox::Cancel; break;
    case AbortRetryIgnore: set = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore; break;
    case YesNoCancel: set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case YesNo: set = QMessageBox::Yes | QMessageBox::No; break;
    case RetryCancel: set = QMessageBox::Retry | QMessageBox::Cancel; break;
    default: set = QMessageBox::Ok; break;
    }
    box.setStandardButtons(set);
    if (buttons == YesNo) box.setEscapeButton(QMessageBox::No);
    run(box);
    // The answer comes from the clicked button, not from run's result. With YesNoCancel and no
    // clicked button, answer is 0 and the caller gets Cancel.
    const int answer = box.clickedButton() ? answerOfStandardButton(box.standardButton(box.clickedButton())) : 0;
    return answer != 0 ? answer : neutralAnswerOf(buttons);
}

int QtMessageBoxes::showDialog(const QString& text, const QString& title, int style, int alignment, int timeoutSeconds,
                               int picture)
{
    // Made on first use because the form needs the texts, and made again if the earlier one was
    // destroyed.
    if (!m_form) m_form = new frmDialog(need(m_texts, "frmDialog"));
    m_form->setTextAlign(alignment);
    // When prepare refuses, nothing is run and no result code is read.
    if (!m_form->prepare(text, title.isEmpty() ? programTitle() : title, style, timeoutSeconds, picture))
        return kNotShown;
    run(*m_form);
    return m_form->resultCode();
}

} // namespace zamo
