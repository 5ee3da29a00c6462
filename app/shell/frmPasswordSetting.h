#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zamo {

class MessageBoxes;
class PasswordMgr;
class SettingsKeeper;
class TextProvider;

// What the password-setting window uses beyond its controls, each outliving it: its words, its
// boxes, the passwords it sets, and the settings it writes them to.
struct PasswordSettingPorts {
    const TextProvider& texts;
    MessageBoxes& boxes;
    PasswordMgr& passwords;
    SettingsKeeper& settings;
};

// The password-setting window: a new administrator password typed twice, or the password bypass
// turned on. What it stores is written to the settings at once; when that write fails the window
// stays open and the stored values are as they were.
class frmPasswordSetting : public QDialog {
    Q_OBJECT
public:
    explicit frmPasswordSetting(PasswordSettingPorts ports, QWidget* parent = nullptr);

    QLineEdit* txtPwdInput() const { return m_input; }
    QLineEdit* txtPwdVerification() const { return m_verification; }
    QCheckBox* chkBypassPW() const { return m_bypass; }
    QPushButton* cmdOK() const { return m_ok; }
    QPushButton* cmdCancel() const { return m_cancel; }
    QLabel* lblPwdInstructions() const { return m_instructions; }

    // The set-up of a showing; runs once per showing.
    void activate();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fitPromptColumn();
    void onOK();
    void onBypassToggled(bool ticked);
    bool store();

    PasswordSettingPorts m_ports;
    QLabel* m_instructions;
    QLabel* m_inputLabel;
    QLabel* m_verificationLabel;
    QLineEdit* m_input;
    QLineEdit* m_verification;
    QCheckBox* m_bypass;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    bool m_activated = false;
};

} // namespace zamo
