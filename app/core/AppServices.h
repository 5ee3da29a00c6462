#pragma once

#include "CommLog.h"
#include "MessageBoxes.h"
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

class PasswordMgr;
class SecurityStore;
class SettingsMgr;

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
    // The program's own settings in memory (language, verification, units, ...), read at start-up.
    std::shared_ptr<SettingsMgr> settingsMgr;
    // The user level and the stored password values.
    std::shared_ptr<PasswordMgr> passwords;
    // Where the password values are kept (a file only its owner can read).
    std::shared_ptr<SecurityStore> security;
    // The open network; empty until start-up has opened the database.
    std::shared_ptr<zam::cSystem> system;
    // The verification manager, made together with the open network.
    std::shared_ptr<zam::CVerifyMgr> verifyMgr;
    // Runs a modal dialog and returns its result. Empty means QDialog::exec(); tests set it so that no
    // test blocks on a modal window (they drive the dialog and return its result).
    std::function<int(QDialog&)> execDialog;
    // Set by the -t / /t switch.
    bool testMode = false;
    // Set by the exit once the program is leaving; the link's shut-down closes its ports only then.
    bool exiting = false;
    // Steps of the exit that belong to other parts of the program, each run once with its failure
    // ignored: unloading every dialog, and closing the ports of every link object.
    std::function<void()> unloadAllDialogs;
    std::function<void()> closeAllHubs;

    // Text N of the provider.
    QString T(int number) const { return texts->text(number); }
};

} // namespace zamo
