#pragma once

// The automatic verification: after the user changed the programming and left the controller being
// worked on, verify the configured number of days from today (asking first through the reminder when
// wanted) and mark the result in the main window's status bar.

#include "zamplatform/DateTime.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace zam {
class cSystem;
}

namespace zamo {

struct AppServices;

// The reminder before an automatic run: Yes or No, and "do not show this message again".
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
    AppServices& m_services;
    QPlainTextEdit* m_txtMessage;
    QCheckBox* m_chkDontShowAgain;
    QPushButton* m_cmdChoice[2];
};

// Runs the automatic verification when it is due (see verificationDue), after the reminder when
// the manager asks for it; `force` skips the conditions and the reminder.
void RunVerificationIfDue(AppServices& services, bool force = false);

// The main window's automatic run: marks the manager as running an automatic verification and
// starts it (startAutomaticVerification), then resets the status text.
void RunAutoVerification(AppServices& services);

// The verification command's automatic branch: no stations gives its message; otherwise clears the
// earlier results and verifies the configured days from today at midnight through the status
// window.
void startAutomaticVerification(AppServices& services);

// Clears every program's predicted events and every controller's and site's violation data, hides
// the form when one is given, then lets messages through for 250 ms so the screens repaint.
void ClearVerificationData(const std::shared_ptr<zam::cSystem>& system, QWidget* form = nullptr);

// What opening the set-up dialog does to the exclusion flags, for a run that does not show it: every
// site and every controller of a model takes part, whatever an earlier prediction left in the flags.
void IncludeAllInVerification(const std::shared_ptr<zam::cSystem>& system);

} // namespace zamo
