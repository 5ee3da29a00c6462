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

namespace ui {

// Shows the dialog modally and gives its result (QDialog::Accepted, Rejected or what done() was given).
int runModal(AppServices& services, QDialog& dialog);

// Gives a window F1: it opens the window's own page of the manual, its object name being the topic.
// runModal() does it for every modal dialog; a window shown without an owner (the main window's F1
// cannot be reached from it) calls it itself. The key belongs to the window.
QShortcut* addHelpKey(AppServices& services, QWidget& window);

} // namespace ui
} // namespace zamo
