#pragma once

#include <QDialog>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace zam {
class CVerifyMgr;
}

namespace zamo {

class TextProvider;

// The reminder before an automatic verification: Yes or No, and "do not show this message again";
// the answer is written into the verification manager.
class frmVerifyReminder : public QDialog {
    Q_OBJECT
public:
    // texts: the window's words; verifyMgr: where the answer is written (none: it is not kept).
    frmVerifyReminder(const TextProvider& texts, zam::CVerifyMgr* verifyMgr, QWidget* owner);

    QCheckBox* dontShowAgain() const { return m_chkDontShowAgain; }
    // A click on Yes (0) or No (1).
    void choose(int index);

protected:
    void reject() override;

private:
    void buildControls(const TextProvider& texts);

    zam::CVerifyMgr* m_verifyMgr;
    QPlainTextEdit* m_txtMessage = nullptr;
    QCheckBox* m_chkDontShowAgain = nullptr;
    QPushButton* m_cmdChoice[2] = {};
};

} // namespace zamo
