#pragma once

#include "core/MessageBoxes.h"

#include <QPointer>
#include <functional>

class QDialog;
class QMessageBox;

namespace zamo {

struct AppServices;
class frmDialog;

// The real boxes: the platform's message box (QMessageBox) and the program's own box (frmDialog).
// Both are shown through the modal seam (ui::runModal): services.execDialog when it is set (tests
// drive the box there and return its result), else QDialog::exec().
class QtMessageBoxes : public MessageBoxes {
public:
    explicit QtMessageBoxes(AppServices& services);
    ~QtMessageBoxes() override;

    int msgBox(const QString& text, Buttons buttons, Icon icon, const QString& title) override;
    int showDialog(const QString& text, const QString& title, int style, int alignment, int timeoutSeconds,
                   int picture) override;
    // Text 115 in the program's language, the short name before the texts are loaded.
    QString programTitle() const override;
    const TextProvider* texts() const override;

    // The box window, made at the first showDialog.
    frmDialog* dialogForm() const;

private:
    int run(QDialog& dialog);

    AppServices& m_services;
    QPointer<frmDialog> m_form;
};

// The answer code of the platform box for the button Qt reports.
int answerOfStandardButton(int qtButton);
// What closing the platform box with its frame button answers: Cancel when the box has it, No for
// Yes/No, else OK.
int neutralAnswerOf(MessageBoxes::Buttons buttons);

} // namespace zamo
