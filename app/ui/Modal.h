#pragma once

// The modal seam: every modal dialog of the program is run through runModal(), never through
// QDialog::exec() directly. Tests set AppServices::execDialog to drive the dialog and return its
// result, so no test ever blocks on a window; the program leaves it empty and the dialog runs its own
// loop. A window that calls exec() itself is the one a test hangs on.
//
//     frmLogin dialog(services, owner);
//     ui::runModal(services, dialog);

class QDialog;
class QShortcut;
class QWidget;

namespace zamo {

struct AppServices;
class HelpDesk;

namespace ui {

// Shows the dialog modally and gives its result (QDialog::Accepted, Rejected or what done() was given).
int runModal(AppServices& services, QDialog& dialog);

// The modal seam as a port, for a window that runs a dialog (or itself) modally and needs nothing
// else of the run's context for it. The program's is ServicesModal; a test gives one that drives
// the dialog.
class ModalRunner {
public:
    virtual ~ModalRunner() = default;
    // Shows the dialog modally and gives its result, as runModal() does.
    virtual int run(QDialog& dialog) = 0;
};

// The window another window of the program shows over, asked at each showing: the main window comes
// after windows that show over it once it is there (the progress window, the status window). Null:
// none (start-up before the main window, a test of one part).
class WindowOwner {
public:
    virtual ~WindowOwner() = default;
    virtual QWidget* owner() = 0;
};

// The program's modal seam: runModal() on the run's context, F1 on the dialog included; its dialogs
// show over the run's main window (dialogOwnerOf).
class ServicesModal final : public ModalRunner, public WindowOwner {
public:
    explicit ServicesModal(AppServices& services) : m_services(services) {}
    int run(QDialog& dialog) override { return runModal(m_services, dialog); }
    QWidget* owner() override;

private:
    AppServices& m_services;
};

// Gives a window F1: it opens the window's own page of the manual, its object name being the topic.
// runModal() does it for every modal dialog; a window shown without an owner (the main window's F1
// cannot be reached from it) calls it itself. The key belongs to the window.
QShortcut* addHelpKey(AppServices& services, QWidget& window);
// The same for a window given the manual alone; the manual outlives the window.
QShortcut* addHelpKey(HelpDesk& help, QWidget& window);

} // namespace ui
} // namespace zamo
