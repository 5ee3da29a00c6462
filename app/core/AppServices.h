#pragma once

#include "CommLog.h"
#include "MessageBoxes.h"
#include "TextProvider.h"

#include "zamplatform/Clock.h"
#include "zamplatform/SettingsStore.h"

#include <functional>
#include <memory>

class QDialog;

class cSystem;

namespace zamo {

class PrintServices;
class PrintTarget;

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
    std::shared_ptr<cSystem> system;
    // Runs a modal dialog and returns its result. Empty means QDialog::exec(); tests set it so that no
    // test blocks on a modal window (they drive the dialog and return its result).
    std::function<int(QDialog&)> execDialog;
    // Where printouts go, as Print Setup chose it for this run; empty means the system's default
    // printer. The print services of the run (screens' print entries, set-up and status seams).
    std::shared_ptr<PrintTarget> printTarget;
    std::shared_ptr<PrintServices> printing;
    // Set by the -t / /t switch.
    bool testMode = false;

    // Text N of the provider.
    QString T(int number) const { return texts->text(number); }
};

} // namespace zamo
