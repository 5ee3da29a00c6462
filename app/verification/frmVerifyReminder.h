#pragma once

#include <QDialog>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace zamo {

struct AppServices;

// The reminder before an automatic verification: Yes or No, and "do not show this message again";
// the answer is written into the verification manager.
class frmVerifyReminder : public QDialog {
    Q_OBJECT
public:
    frmVerifyReminder(AppServices& services, QWidget* owner);

    QCheckBox* dontShowAgain() const { return m_chkDontShowAgain; }
    // A click on Yes (0) or No (1).
    void choose(int index);

protected:
    void reject() override;

private:
    void buildControls();

    AppServices& m_services;
    QPlainTextEdit* m_txtMessage = nullptr;
    QCheckBox* m_chkDontShowAgain = nullptr;
    QPushButton* m_cmdChoice[2] = {};
};

} // namespace zamo
