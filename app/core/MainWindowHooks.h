#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace zamo {

// The verification state status panel 1 shows.
enum class AppStatus {
    Verifying = 0,  // a verification runs: icon 1
    Clear = 1,      // none to show: no icon and no text
    Violations = 2, // the last verification found violations: icon 2
};

// What the exit's confirmation answers the main window's close: the program ends, or it stays
// (the close is cancelled).
enum class ExitAnswer { Close = 0, Stay = 1 };

// The worse of the two results a finished verification leaves.
inline AppStatus appStatusAfterVerification(bool violations)
{
    return violations ? AppStatus::Violations : AppStatus::Clear;
}

// What the rest of the program asks of the main window: one interface, which frmMain implements, the
// composition root puts in AppServices::window, and tests fake. Null there means there is no main
// window (start-up before it, a test of one part): dialogs then have no owner and the status bar
// shows nothing.
class MainWindowHooks {
public:
    virtual ~MainWindowHooks() = default;

    // The owner of the program's modal dialogs, the status window and the progress window.
    virtual QWidget* dialogOwner() = 0;
    // Whether the window is on screen (the automatic verification marks its result only then).
    virtual bool isOnScreen() const = 0;
    // The verification state of status panel 1 and its text.
    virtual void setAppStatus(AppStatus state) = 0;
    virtual void showAppStatusText(const QString& text) = 0;
    // The window's close, whose exit question may cancel it.
    virtual void closeWindow() = 0;
    // Hands an address to the system's browser.
    virtual void openWebPage(const QString& address) = 0;
    // The system's warning sound: a command or a pop-up refused while long work runs.
    virtual void beep() = 0;
    // The help topic of the screen in front (HelpMgr.h); empty opens the manual's first page.
    virtual QString helpTopic() const { return {}; }
    // Hides the active screen for a dialog that takes over the window (settings, synchronization),
    // runs it, and brings the screen back with its state.
    virtual void runOverScreen(const std::function<void()>& dialog) = 0;
};

} // namespace zamo
