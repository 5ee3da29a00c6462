#pragma once

#include "core/MainWindowHooks.h"
#include "core/TextProvider.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <memory>

namespace zam {
class MessageSink;
}

namespace zamo {

struct AppServices;
class EarlyRead;
class frmBrevikSplash;
class SingleInstance;
class SecurityStore;

// Makes the main window once the network is open. The program plugs its real main window in here.
// A null window means it could not be made (the factory has told the user why): start-up ends.
using MainWindowFactory = std::function<std::unique_ptr<QMainWindow>(AppServices&)>;

// A main window made in two steps. make runs while the start still reads the network, on the run's
// network object and verification manager, both still empty: what it makes keeps those objects and
// nothing read from them. load runs once the network is open, on the same objects, and is false when
// the window could not load (it has told the user why): start-up ends. Where the start reads nothing
// ahead, both run after the opening.
struct MainWindowSteps {
    std::function<std::unique_ptr<QMainWindow>(AppServices&)> make;
    std::function<bool(AppServices&, QMainWindow&)> load;
};

struct StartOptions {
    // The command line without the program's own name.
    QStringList arguments;
    // Empty: the minimal main window of the shell.
    MainWindowFactory mainWindow;
    // Where both are given, the main window is made this way instead of by mainWindow.
    MainWindowSteps mainWindowSteps;
    // The single-instance socket; empty: no other copy is looked for (tests).
    QString instanceName;
    // Makes the text provider of a language index (0 to 4); empty: the compiled-in tables.
    std::function<std::shared_ptr<TextProvider>(int)> textProvider;
    // Runs once the main window is made and before it is shown: the synchronization manager's first
    // link object and the screen back stack belong there.
    std::function<void(AppServices&, QMainWindow&)> afterMainWindowLoaded;
};

// The program's start-up: test switch, single instance, settings, text provider, splash,
// communication log, database file, the network opened and the main window shown.
class MainModule : public QObject {
    Q_OBJECT
public:
    explicit MainModule(AppServices& services);
    ~MainModule() override;

    // True when the program runs on with its main window shown; false when it must end (another
    // copy was brought to the front, or start-up stopped after telling the user why).
    bool Main(const StartOptions& options);

    QMainWindow* mainWindow() const { return m_main.get(); }
    frmBrevikSplash* splash() const;
    SingleInstance* instance() const { return m_instance; }
    // Whether Main ended because a running copy of this user's was brought to the front instead.
    bool handedOver() const { return m_handedOver; }
    // The one line the terminal is told then, in the language of the settings (text 1680).
    QString handOverMessage() const;

    // Whether any blank-separated piece of the command line is "-t" or "/t" (in any case).
    static bool testSwitch(const QStringList& arguments);
    // Text 115, " v." and the version: the main window's caption.
    static QString appCaption(const TextProvider& texts);
    // "zamo --password-digest": reads a word from the input and writes the digest to store for it
    // under Security ("BypassWord" or "DefaultPassword"), so that no word is ever stored in the clear.
    // Gives the process's exit code.
    static int passwordDigestCommand(QTextStream& in, QTextStream& out, QTextStream& err);
    // "zamo --new-password-file": the repair of a password file gone after an earlier run. Reads a
    // word from the input and makes the file with it as the administrator password and the password
    // question on; only where nothing stands at the file's name (a damaged file is moved aside first,
    // by whoever may). Writes the file's path; gives the process's exit code.
    static int newPasswordFileCommand(SecurityStore& security, QTextStream& in, QTextStream& out, QTextStream& err);

    // Brings the main window to the front, restored from minimised.
    void activateMainWindow();

private:
    bool start(const StartOptions& options);
    QString loadSettings();
    void loadTexts(const StartOptions& options);
    void warnStartProblems(const QString& settingsProblem);
    // Starts the communication log; false, after the box that ends start-up, for a program folder
    // this run may only read.
    bool startCommLog();
    void fillServices();
    void showSplash();
    void closeSplash();
    void showSplashStatus(const QString& text);
    // Begins reading the database file while the rest of the start goes on, where a regular file
    // stands at its path that this run holds (EarlyRead).
    void beginEarlyRead();
    // The run's network object and verification manager, new and empty.
    void makeNetworkObjects();
    // Makes the main window's first step while the network is read (MainWindowSteps); false where it
    // could not be made (it has said why).
    bool makeMainWindowEarly(const StartOptions& options);
    // The main window loaded on the open network; null where it could not be made or loaded.
    std::unique_ptr<QMainWindow> loadedMainWindow(const StartOptions& options);
    // The network let go, after any window made on it.
    void dropNetwork();
    bool openNetwork();
    // Rows of the file without their owner: the box that lets the user stop (false) or go on.
    bool acceptOrphanRemoval();

    AppServices& m_services;
    std::unique_ptr<QMainWindow> m_main;
    // Made while the network is read; m_main once loaded (a copy started meanwhile cannot show it).
    std::unique_ptr<QMainWindow> m_made;
    std::unique_ptr<EarlyRead> m_earlyRead;
    QPointer<frmBrevikSplash> m_splash;
    SingleInstance* m_instance = nullptr;
    bool m_handedOver = false;
    std::shared_ptr<zam::MessageSink> m_sink;
};

// The exit: asks text 690; No answers Stay. Yes offers to save unsaved changes (text 691, Yes, No or
// Cancel: only No leaves without saving; Cancel, Escape and the close box answer Stay) while the exit
// window shows; a save that fails is reported and answers Stay, so no edit is lost. Then the database
// is copied to its backup, the other windows close and Close is answered: the caller closes the main
// window and the program ends.
ExitAnswer ExitFunction(AppServices& services, QWidget* mainWindow = nullptr);

// The minimal main window used until the program's own is plugged in: the product's name and the
// open network's, and the exit on closing.
class PlaceholderMainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit PlaceholderMainWindow(AppServices& services);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    AppServices& m_services;
};

} // namespace zamo
