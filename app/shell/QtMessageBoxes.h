#pragma once

#include "core/MessageBoxes.h"

#include <QPointer>
#include <functional>
#include <memory>

class QDialog;
class QMessageBox;

namespace zamo {

class frmDialog;

namespace ui {
class ModalRunner;
}

// The real boxes: the platform's message box (QMessageBox) and the program's own box (frmDialog).
// Both are shown through the modal seam: the program's runs ui::runModal (ui::ServicesModal), a
// test's drives the box and returns its result. texts: where the run keeps its texts
// (AppServices::texts), read at each box: the boxes are made before the language is known. It
// outlives the boxes.
class QtMessageBoxes : public MessageBoxes {
public:
    QtMessageBoxes(std::shared_ptr<ui::ModalRunner> modal, const std::shared_ptr<TextProvider>& texts);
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

    std::shared_ptr<ui::ModalRunner> m_modal;
    const std::shared_ptr<TextProvider>& m_texts;
    QPointer<frmDialog> m_form;
};

// The answer code of the platform box for the button Qt reports.
int answerOfStandardButton(int qtButton);
// What closing the platform box with its frame button answers: Cancel when the box has it, No for
// Yes/No, else OK.
int neutralAnswerOf(MessageBoxes::Buttons buttons);

} // namespace zamo
