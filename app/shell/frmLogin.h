#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zamo {

class MessageBoxes;
class PasswordMgr;
class TextProvider;

// What the login window uses beyond its controls, each outliving it: its words, its boxes, and the
// passwords it checks the entry against and whose user level it sets.
struct LoginPorts {
    const TextProvider& texts;
    MessageBoxes& boxes;
    PasswordMgr& passwords;
};

// The login window: the administrator password (letters and digits, at most 13) raises the user to
// level 2; any other valid entry lowers the user to level 0.
class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(LoginPorts ports, QWidget* parent = nullptr);

    QLabel* lblPwdMessage() const { return m_prompt; }
    QLineEdit* txtPasswordValue() const { return m_entry; }
    QPushButton* cmdOK() const { return m_ok; }
    QPushButton* cmdCancel() const { return m_cancel; }

    // The set-up of a showing (captions, empty entry); runs once per showing.
    void activate();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void onOK();
    // The prompt's label as high as its lines need, the window with it.
    void fitPrompt();

    LoginPorts m_ports;
    QLabel* m_prompt;
    QLineEdit* m_entry;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    bool m_activated = false;
};

} // namespace zamo
