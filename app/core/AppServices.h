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

namespace zam {
class cSystem;
class CVerifyMgr;
} // namespace zam

namespace zamo {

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
    // The open network; empty until start-up has opened the database.
    std::shared_ptr<zam::cSystem> system;
    // Runs a modal dialog and returns its result. Empty means QDialog::exec(); tests set it so that no
    // test blocks on a modal window (they drive the dialog and return its result).
    std::function<int(QDialog&)> execDialog;
    // Set by the -t / /t switch.
    bool testMode = false;
    // The verification manager of the run; the main window creates it at its load when empty.
    std::shared_ptr<zam::CVerifyMgr> verifyMgr;
    // The flags shared by the synchronization runs and the minute timer. Never empty.
    std::shared_ptr<SyncFlags> syncFlags = std::make_shared<SyncFlags>();
    // The user-level check of the password module: true when the current user has at least the
    // required level (0 normal, 1 and 2 both mean administrator); when refused and showMessage is
    // set, it shows its "User Not Allowed" box itself. Empty means no password module is installed
    // (tests, tools): every level is granted. Ask through hasPrivilegeOf() rather than directly.
    std::function<bool(int required, bool showMessage)> hasPrivilege;

    // Text N of the provider.
    QString T(int number) const { return texts->text(number); }
};

// The user-level check through the seam above; granted when no check is installed.
inline bool hasPrivilegeOf(const AppServices& services, int required, bool showMessage)
{
    return services.hasPrivilege ? services.hasPrivilege(required, showMessage) : true;
}

} // namespace zamo
