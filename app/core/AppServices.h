#pragma once

#include "CommLog.h"
#include "MessageBoxes.h"
#include "SyncFlags.h"
#include "TextProvider.h"

#include "zamplatform/Clock.h"
#include "zamplatform/SettingsStore.h"

#include <functional>
#include <memory>

class QDialog;
class QWidget;

namespace zam {
class cSystem;
class CVerifyMgr;
class cVerFunctions;
} // namespace zam

namespace zamo {

class CommReport;
class DialogSet;
class LinkControls;
class PrintServices;
class PrintTarget;
class PasswordMgr;
class SecurityStore;
class SettingsMgr;
class SyncMgr;

// The one context of a run: what every screen, dialog and command of the program reaches the outside
// world and the open network through. Start-up fills it; a test builds its own. Later parts of the
// program add their seams here (file dialogs, printer target, serial port factory) rather than
// making process-wide globals.
struct AppServices {
    std::shared_ptr<zam::SettingsStore> settings;
    std::shared_ptr<zam::Clock> clock;
    std::shared_ptr<TextProvider> texts;
    std::shared_ptr<MessageBoxes> boxes;
    std::shared_ptr<CommLog> commLog;
    // The serial port and one-second timer that every link object shares (app/link).
    std::shared_ptr<LinkControls> linkControls;
    // The synchronization manager of the run (app/sync): hub list, run lists and buffers. Made at
    // start-up together with linkControls.
    std::shared_ptr<SyncMgr> syncMgr;
    // The open network; empty until start-up has opened the database.
    std::shared_ptr<zam::cSystem> system;
    // The one verification engine (created on its first use, kept to the end).
    std::shared_ptr<zam::cVerFunctions> verFunctions;
    // The communication report's rows and failure marks; made on first use (commReportOf).
    std::shared_ptr<CommReport> commReport;
    // The owner of every modal dialog, the status window and the progress window: the main window
    // once it exists; null before it (and in tests), which leaves the dialogs without an owner.
    QWidget* mainWindow = nullptr;
    // The program's dialog windows, each made once on first use and reused (the dialog manager
    // fills it; destroying it unloads them all).
    std::shared_ptr<DialogSet> dialogs;
    // The program's own settings in memory (language, verification, units, ...), read at start-up.
    std::shared_ptr<SettingsMgr> settingsMgr;
    // The user level and the stored password values.
    std::shared_ptr<PasswordMgr> passwords;
    // Where the password values are kept (a file only its owner can read).
    std::shared_ptr<SecurityStore> security;
    // Runs a modal dialog and returns its result; every modal dialog goes through ui::runModal, which
    // uses it. Empty means QDialog::exec(); tests set it so that no test blocks on a modal window
    // (they drive the dialog and return its result).
    std::function<int(QDialog&)> execDialog;
    // Where printouts go, as Print Setup chose it for this run; empty means the system's default
    // printer. The print services of the run (screens' print entries, set-up and status seams).
    std::shared_ptr<PrintTarget> printTarget;
    std::shared_ptr<PrintServices> printing;
    // Set by the -t / /t switch.
    bool testMode = false;
    // The verification manager of the run, made together with the open network (the main window
    // creates it at its load when still empty).
    std::shared_ptr<zam::CVerifyMgr> verifyMgr;
    // The flags shared by the synchronization runs and the minute timer. Never empty.
    std::shared_ptr<SyncFlags> syncFlags = std::make_shared<SyncFlags>();
    // The user-level check of the password module: true when the current user has at least the
    // required level (0 normal, 1 and 2 both mean administrator); when refused and showMessage is
    // set, it shows its "User Not Allowed" box itself. Empty means no password module is installed
    // (tests, tools): every level is granted. Ask through hasPrivilegeOf() rather than directly.
    std::function<bool(int required, bool showMessage)> hasPrivilege;

    // Settings the shell owns, read live because the settings window changes them during a run:
    // automatic verification on (1) or off (0), and the number of days an automatic run covers
    // (0 to 31). Empty means off and 0 days.
    std::function<int()> verifyMode;
    std::function<int()> daysToVerify;

    // The main window's status bar: the verification state icon of panel 1 (0 verifying, 1 none,
    // 2 violations) and its text. Empty: nothing is shown.
    std::function<void(int)> setAppStatus;
    std::function<void(const QString&)> showAppStatusText;
    // Whether the main window is on screen (the automatic verification marks its result only then).
    std::function<bool()> mainWindowVisible;
    // The verification results window: given the run's violation list, first day and day count, it
    // prepares the window (which sets the manager's TotalViolations) and, when `show` is true, shows
    // it modally until the user closes it. Empty: only the violation count is taken from the list.
    std::function<void(const QString& xml, zam::DateTime startDate, int days, bool show)> showVerificationResults;
    // Set by the exit once the program is leaving; the link's shut-down closes its ports only then.
    bool exiting = false;
    // Steps of the exit that belong to other parts of the program, each run once with its failure
    // ignored: unloading every dialog, and closing the ports of every link object.
    std::function<void()> unloadAllDialogs;
    std::function<void()> closeAllHubs;

    // Text N of the provider.
    QString T(int number) const { return texts->text(number); }
};

// The user-level check through the seam above; granted when no check is installed.
inline bool hasPrivilegeOf(const AppServices& services, int required, bool showMessage)
{
    return services.hasPrivilege ? services.hasPrivilege(required, showMessage) : true;
}

} // namespace zamo
