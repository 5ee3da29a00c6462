#pragma once

#include "BusyState.h"
#include "CommLog.h"
#include "ExitParts.h"
#include "LongWork.h"
#include "MainWindowHooks.h"
#include "MessageBoxes.h"
#include "NetworkNotifier.h"
#include "PredictionPorts.h" // also names the network and the verification classes the context holds
#include "Privilege.h"
#include "SyncFlags.h"
#include "TextProvider.h"
#include "UrlOpener.h"
#include "VerificationSettings.h"
#include "VerifyMode.h"

#include "zamplatform/Clock.h"
#include "zamplatform/SettingsStore.h"
#include "zamplatform/ZamError.h"

#include <QStringList>
#include <functional>
#include <memory>

class QDialog;
class QUrl;
class QWidget;

namespace zamo {

class CommReport;
class DatabaseLock;
struct DatabaseFilePorts;
class DialogSet;
class FileChooser;
class LinkControls;
class PrintServices;
class PrintTarget;
class PasswordMgr;
struct RegistryPorts;
class ReleaseAside;
class SecurityStore;
class SettingsMgr;
class SyncMgr;

// A releaser of data on a thread of its own (ReleaseAside.h), made where its thread machinery is.
std::shared_ptr<ReleaseAside> newReleaseAside();

// The one context of a run: what every screen, dialog and command of the program reaches the outside
// world and the open network through. It is made whole once, by the composition root (MainModule's
// start-up with the program's wiring, app/program): every service below is created there, and a
// consumer that finds one empty raises (need()) rather than making its own. A test builds its own
// with the services it needs. Later parts of the program add their seams here (file dialogs, serial
// port factory) rather than making process-wide globals.
struct AppServices {
    std::shared_ptr<zam::SettingsStore> settings;
    std::shared_ptr<zam::Clock> clock;
    std::shared_ptr<TextProvider> texts;
    std::shared_ptr<MessageBoxes> boxes;
    std::shared_ptr<CommLog> commLog;
    // The serial port and one-second timer that every link object shares (app/link).
    std::shared_ptr<LinkControls> linkControls;
    // The synchronization manager of the run (app/sync): hub list, run lists and buffers. Made with
    // linkControls.
    std::shared_ptr<SyncMgr> syncMgr;
    // The open network; empty until start-up has opened the database.
    std::shared_ptr<zam::cSystem> system;
    // The database file held for the run, from start-up's check of the file on (DatabaseLock.h).
    std::shared_ptr<DatabaseLock> databaseLock;
    // The run began with an empty network made from the template (DbFileLife::atStart): its exit
    // never copies it over any file at the backup's name.
    bool databaseFromTemplate = false;
    // The new file a save that could not write the database file kept the network in during this run
    // (the last one); empty when none was. The exit's box names it.
    QString networkKeptIn;
    // The one verification engine, kept to the end.
    std::shared_ptr<zam::cVerFunctions> verFunctions;
    // The communication report's rows and failure marks (commReportOf).
    std::shared_ptr<CommReport> commReport;
    // The main window once it exists (MainWindowHooks.h); null before it and in tests of one part.
    MainWindowHooks* window = nullptr;
    // The program's dialog windows, each window made on its first use and reused (dialogsOf;
    // destroying the set unloads them all).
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
    // Where the pages a print preview showed are let go once its window is closed, on a thread of
    // their own (a whole site's day is some thousand pages of texts, which took the screen's thread
    // a fifth of a second to free). The run's context holds it, so that the last release is waited
    // for when the context ends, before the application object does. Never empty.
    std::shared_ptr<ReleaseAside> pagesRelease = newReleaseAside();
    // Hands an address (the manual's page, a web site) to the desktop's handler (UrlOpener.h). The
    // program puts the desktop's own here; empty opens nothing.
    std::shared_ptr<UrlOpener> urls;
    // Asks the user for a folder or a database file (FileChooser.h); empty chooses none (tests answer
    // it).
    std::shared_ptr<FileChooser> files;
    // Called with the hidden file the network's kept copy was written into, after the database library
    // wrote it and before it is checked and named: where a test stands for what may befall the file
    // meanwhile (a failing disk, another program writing into it). Empty: nothing.
    std::function<void(const QString& written)> keptCopyWritten;
    // The folders the manual's language folders are looked for in; empty means beside the program,
    // then the installation's data folder (HelpMgr.h).
    QStringList helpFolders;
    // Set by the -t / /t switch.
    bool testMode = false;
    // The verification manager of the run, made together with the open network.
    std::shared_ptr<zam::CVerifyMgr> verifyMgr;
    // The flags shared by the synchronization runs and the minute timer. Never empty.
    std::shared_ptr<SyncFlags> syncFlags = std::make_shared<SyncFlags>();
    // The application-wide busy state: held while long work runs, so nothing re-enters it from a
    // menu, a pop-up or a timer (BusyState.h). Never empty.
    std::shared_ptr<BusyState> busy = std::make_shared<BusyState>();
    // Runs long work under the program's progress window (LongWork.h); the composition root puts the
    // window's runner here once the main window exists. Never empty: before that, and in tests of one
    // part, the work runs on the calling thread with nothing shown.
    std::shared_ptr<LongWork> longWork = std::make_shared<DirectLongWork>();
    // Where a change of the open network is told to every window that shows it (NetworkNotifier.h).
    // Never empty.
    std::shared_ptr<NetworkNotifier> notifier = std::make_shared<NetworkNotifier>();
    // The user-level check of the password module (Privilege.h). Empty means no password module is
    // installed: every privilege is refused (a test that wants an administrator installs a check
    // that says so). Ask through mayAdminister() rather than directly.
    PrivilegeCheck hasPrivilege;

    // The automatic verification's settings (VerificationSettings.h). The composition root puts the
    // program's, over the settings below, in place; before that, and in tests of one part, they are
    // kept in memory (off and 0 days until stored). Never empty.
    std::shared_ptr<VerificationSettings> verification = std::make_shared<MemoryVerificationSettings>();

    // Set by the exit once the program is leaving; the link's shut-down closes its ports only then.
    bool exiting = false;
    // Steps of the exit that belong to other parts of the program (ExitParts.h), each run once with
    // its failure ignored: unloading every dialog (set by the dialogs' wiring), and closing the ports
    // of every link object (set by the link's start-up, or by the synchronization's module where no
    // start-up ran). None: the step has nothing to do.
    std::shared_ptr<DialogUnloader> unloadAllDialogs;
    std::shared_ptr<HubCloser> closeAllHubs;

    // Text N of the provider.
    QString T(int number) const { return texts->text(number); }
};

// The administrator check through the seam above; refused when no check is installed.
inline bool mayAdminister(const AppServices& services, bool showMessage)
{
    return mayAdminister(services.hasPrivilege, showMessage);
}

// A service of the run that its consumer needs: raises "Object variable not set" (91) from source when
// the composition root did not make it, rather than the consumer making one of its own.
template <typename T>
T& need(const std::shared_ptr<T>& service, const char* source)
{
    if (!service) zam::raiseRuntime(zam::errObjectNotSet, QString::fromLatin1(source));
    return *service;
}

// The run's settings files, settings, passwords and boxes, as reading and writing the settings use
// them (SettingsMgr.h); raises "Object variable not set" for one the run has not made.
RegistryPorts registryPortsOf(AppServices& services);

// The run's network with its engine and verification manager, notifier, long work and busy state, as
// a predicting screen takes them (PredictionPorts.h); raises "Object variable not set" from source
// when the run has no engine.
PredictionPorts predictionPortsOf(AppServices& services, const char* source);

// The run's slots that the database file's upkeep and its life as a file reach (DatabaseFilePorts.h):
// references to them, so that what the start-up fills later is read at each use.
DatabaseFilePorts databaseFilePortsOf(AppServices& services);

// The owner of the program's dialogs: the main window, or none.
inline QWidget* dialogOwnerOf(const AppServices& services)
{
    return services.window ? services.window->dialogOwner() : nullptr;
}

} // namespace zamo
