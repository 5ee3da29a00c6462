#include "MainModule.h"

#include "QtMessageBoxes.h"
#include "QtTranslations.h"
#include "SingleInstance.h"
#include "frmBrevikSplash.h"
#include "frmExit.h"

#include "core/AppServices.h"
#include "core/BoxMessageSink.h"
#include "core/BusyState.h"
#include "core/DatabaseFile.h"
#include "core/EarlyRead.h"
#include "core/FileChooser.h"
#include "core/Labels.h"
#include "core/LogFiles.h"
#include "core/LongWork.h"
#include "core/PasswordMgr.h"
#include "core/ProgramVersion.h"
#include "core/ResourceTexts.h"
#include "core/SecurityStore.h"
#include "core/SettingsMgr.h"
#include "core/StandardBoxes.h"
#include "ui/LongWorkWindow.h"
#include "ui/Modal.h"
#include "ui/WaitCursor.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/LibraryErrors.h"
#include "zamcore/cSystem.h"
#include "zamplatform/Clock.h"
#include "zamplatform/MessageSink.h"
#include "zamplatform/SettingsStore.h"
#include "zamplatform/ZamError.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QUrl>

#include <cerrno>
#include <optional>

namespace zamo {

namespace {

const QString kLanguageProblem =
    QStringLiteral("The Language DLL could not be instantiated. Please contact Brevik Technical Support.");
const QString kOpenProblem =
    QStringLiteral("Error Opening Database, Please verify the database has been installed and try again. ");
const QString kOpenProblemTitle = QStringLiteral("Database Not Found");
// The progress window of the communication log's start, shown only when its write waits on the disk.
constexpr int kCommLogTitle = 1412; // "Opening the Network"
constexpr int kCommLogStage = 2160; // "Starting the communication log"

void pump()
{
    QCoreApplication::processEvents();
}

// Shows a box of start-up with the ordinary cursor over it, and the wait cursor again afterwards.
template <class Box>
auto withoutWaitCursor(Box box)
{
    const bool waiting = QApplication::overrideCursor() != nullptr;
    if (waiting) QApplication::restoreOverrideCursor();
    const auto answer = box();
    if (waiting) QApplication::setOverrideCursor(Qt::WaitCursor);
    return answer;
}

// The desktop's own handler of addresses.
class DesktopUrls final : public UrlOpener {
public:
    bool openUrl(const QUrl& address) override { return QDesktopServices::openUrl(address); }
};

// The program's file dialogs, run through the modal seam over the main window.
class DialogFiles final : public FileChooser {
public:
    explicit DialogFiles(AppServices& services) : m_services(services) {}

    QString folder(const QString& title, const QString& startFolder) override
    {
        QFileDialog dialog(dialogOwnerOf(m_services), title, startFolder);
        dialog.setObjectName(QStringLiteral("folderDialog"));
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        return chosen(dialog);
    }

    // Database files first, any file on request.
    QString databaseFile(const QString& title, const QString& startFolder) override
    {
        QFileDialog dialog(dialogOwnerOf(m_services), title, startFolder);
        dialog.setObjectName(QStringLiteral("databaseFileDialog"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilters({QStringLiteral("*.mdb *.cdb"), QStringLiteral("*")});
        return chosen(dialog);
    }

private:
    QString chosen(QFileDialog& dialog)
    {
        if (ui::runModal(m_services, dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
        return dialog.selectedFiles().constFirst();
    }

    AppServices& m_services;
};

} // namespace

MainModule::MainModule(AppServices& services) : m_services(services)
{}

frmBrevikSplash* MainModule::splash() const
{
    return m_splash.data();
}

MainModule::~MainModule()
{
    closeSplash();
    // The sink shows its boxes through this run's services, which end with it.
    if (m_sink && zam::messageSink() == m_sink) zam::setMessageSink(nullptr);
}

bool MainModule::testSwitch(const QStringList& arguments)
{
    // The command line is one text split at every single blank; a piece must match whole.
    const QStringList pieces = arguments.join(QLatin1Char(' ')).split(QLatin1Char(' '));
    for (const QString& piece : pieces) {
        const QString p = piece.toLower();
        if (p == QLatin1String("-t") || p == QLatin1String("/t")) return true;
    }
    return false;
}

QString MainModule::appCaption(const TextProvider& texts)
{
    return texts.text(115) + QStringLiteral(" v.") + programVersion().text();
}

int MainModule::passwordDigestCommand(QTextStream& in, QTextStream& out, QTextStream& err)
{
    const QString word = in.readLine().trimmed();
    const auto digest = PasswordMgr::digestOfWord(word);
    if (!digest) {
        err << "A word of 1 to 13 letters and digits is needed." << Qt::endl;
        return 2;
    }
    out << *digest << Qt::endl;
    return 0;
}

int MainModule::newPasswordFileCommand(SecurityStore& security, QTextStream& in, QTextStream& out, QTextStream& err)
{
    const QString path = QDir::toNativeSeparators(security.path());
    if (security.exists()) {
        err << "Something is already at " << path << ": move it aside first." << Qt::endl;
        return 3;
    }
    const auto digest = PasswordMgr::digestOfWord(in.readLine().trimmed());
    if (!digest) {
        err << "A word of 1 to 13 letters and digits is needed." << Qt::endl;
        return 2;
    }
    if (!security.write({{SecurityStore::kAdmin, *digest}, {SecurityStore::kBypass, PasswordMgr::kBypassOff}})) {
        err << "The password file could not be written: " << path << Qt::endl;
        return 1;
    }
    out << path << Qt::endl;
    return 0;
}

QString MainModule::handOverMessage() const
{
    // Nothing of this copy's own was loaded: the language is read from the settings as they are,
    // without writing them.
    const std::shared_ptr<zam::SettingsStore> store = m_services.settings ? m_services.settings : zam::settingsStore();
    const std::shared_ptr<TextProvider> texts = createTextProvider(RegistryMgr::StoredLanguage(*store));
    return QStringLiteral("zamo: ") + texts->text(1680);
}

void MainModule::activateMainWindow()
{
    if (!m_main) return;
    if (m_main->isMinimized()) m_main->showNormal();
    m_main->show();
    m_main->raise();
    m_main->activateWindow();
}

void MainModule::fillServices()
{
    AppServices& s = m_services;
    if (!s.settings) s.settings = zam::settingsStore();
    if (!s.clock) s.clock = zam::clock();
    if (!s.security) s.security = std::make_shared<SecurityStore>(SecurityStore::defaultPath());
    if (!s.settingsMgr) s.settingsMgr = std::make_shared<SettingsMgr>();
    if (!s.passwords) s.passwords = std::make_shared<PasswordMgr>();
    if (!s.boxes) s.boxes = std::make_shared<QtMessageBoxes>(std::make_shared<ui::ServicesModal>(s), s.texts);
    // The manual's pages and web addresses go to the desktop's own handler.
    if (!s.urls) s.urls = std::make_shared<DesktopUrls>();
    // A folder for a file the program makes (the network kept when its database cannot be written),
    // and a database file to open in place of one whose folder was moved away.
    if (!s.files) s.files = std::make_shared<DialogFiles>(s);
    // The user-level check, and the verification settings the shell owns, read live.
    if (!s.hasPrivilege)
        s.hasPrivilege = [&s](Privilege required, bool showMessage) {
            return s.passwords->HasPrivilege(*s.texts, *s.boxes, required, showMessage);
        };
    s.verification = std::make_shared<StoredVerificationSettings>(s.settingsMgr, s.settings);
    // Every message of the library reaches the user as a box.
    m_sink = std::make_shared<BoxMessageSink>(s.boxes, s.texts);
    zam::setMessageSink(m_sink);
}

void MainModule::showSplash()
{
    m_splash = new frmBrevikSplash(need(m_services.texts, "frmBrevikSplash"));
    m_splash->setAttribute(Qt::WA_DeleteOnClose);
    m_splash->show();
    m_splash->repaint();
    pump();
}

void MainModule::showSplashStatus(const QString& text)
{
    if (m_splash) m_splash->showStatus(text);
}

void MainModule::closeSplash()
{
    if (m_splash) m_splash->close();
    m_splash = nullptr;
}

void MainModule::makeNetworkObjects()
{
    AppServices& s = m_services;
    s.system = std::make_shared<zam::cSystem>();
    s.verifyMgr = std::make_shared<zam::CVerifyMgr>();
    s.settingsMgr->setVerifyMgr(s.verifyMgr);
}

void MainModule::dropNetwork()
{
    // The window's screens refer to the network object: they go first.
    m_made.reset();
    m_services.system.reset();
}

bool MainModule::makeMainWindowEarly(const StartOptions& options)
{
    AppServices& s = m_services;
    const MainWindowSteps& steps = options.mainWindowSteps;
    if (!m_earlyRead || !steps.make || !steps.load) return true;
    // The window is made on the run's own network object while the file is read into another; the
    // run's object takes what was read once the opening has it (openNetwork).
    makeNetworkObjects();
    std::optional<BusyScope> making;
    if (s.busy) making.emplace(*s.busy, QStringLiteral("main window"));
    m_made = steps.make(s);
    if (m_made) return true;
    // The factory could not make the window and has said why: the program ends.
    closeSplash();
    return false;
}

std::unique_ptr<QMainWindow> MainModule::loadedMainWindow(const StartOptions& options)
{
    AppServices& s = m_services;
    const MainWindowSteps& steps = options.mainWindowSteps;
    if (!steps.make || !steps.load)
        return options.mainWindow ? options.mainWindow(s) : std::make_unique<PlaceholderMainWindow>(s);
    std::unique_ptr<QMainWindow> window = m_made ? std::move(m_made) : steps.make(s);
    if (window && !steps.load(s, *window)) window.reset();
    return window;
}

bool MainModule::openNetwork()
{
    AppServices& s = m_services;
    const QString path = DatabaseUpkeep::databasePath();
    // A window made while the file was read keeps the objects it was made on.
    if (!m_made) makeNetworkObjects();
    // Only a file is opened: a pipe or a folder put in its place since the start's look is refused
    // without waiting on it.
    if (!withoutWaitCursor(
            [&] { return DbFileLife::mayOpen(databaseFilePortsOf(s), path, [this] { closeSplash(); }); })) {
        dropNetwork();
        return false;
    }
    std::optional<zam::ZamError> refused;
    try {
        // Under the progress window, which has no owner yet: the splash stays. The network read at the
        // start is taken where the file still stands as read; otherwise the file is read now.
        std::shared_ptr<zam::cSystem> read;
        if (m_earlyRead) read = DatabaseUpkeep::takeEarlyRead(databaseFilePortsOf(s), *m_earlyRead, path);
        m_earlyRead.reset();
        if (read)
            *s.system = std::move(*read);
        else
            DatabaseUpkeep::openNetwork(databaseFilePortsOf(s), *s.system, path);
    } catch (const zam::ZamError& e) {
        // Kept by the model as its load problem, told below (a file refused before the model read it
        // is told the same way).
        refused = e;
    }
    const zam::ZamError problem = s.system->LoadProblem().number() == 0 && refused ? *refused : s.system->LoadProblem();
    if (!s.system->LoadedInPart() && problem.number() == 0) return acceptOrphanRemoval();
    // A file that was refused, or read only in part (it could never be saved back), is not worked
    // on; the box says why: a damaged file in words, a value refused by its table, column and value.
    closeSplash();
    withoutWaitCursor([&] {
        if (!QFileInfo::exists(path))
            s.boxes->msgBox(kOpenProblem, MessageBoxes::OkOnly, MessageBoxes::Critical, kOpenProblemTitle);
        else
            DbFileLife::refuseOpening(databaseFilePortsOf(s), path, problem);
        return 0;
    });
    dropNetwork();
    return false;
}

bool MainModule::acceptOrphanRemoval()
{
    AppServices& s = m_services;
    const auto& orphans = s.system->OrphanRows();
    if (orphans.empty()) return true;
    // Rows whose owner is missing are not shown, and the next save drops them: nothing goes
    // without the user's answer, and a copy of the file as it was is kept beside it.
    QString counts;
    for (const auto& o : orphans) counts += labelled(*s.texts, o.table, QString::number(o.rows)) + QLatin1Char('\n');
    const QString text = s.T(1104) + QStringLiteral("\n\n") + counts + QLatin1Char('\n') +
                         s.T(1105).arg(QFileInfo(s.system->OrphanCopyPath()).fileName());
    closeSplash();
    const int answer = withoutWaitCursor(
        [&] { return s.boxes->msgBox(text, MessageBoxes::YesNo, MessageBoxes::Question, s.T(1106)); });
    if (answer != MessageBoxes::Yes) {
        dropNetwork();
        return false;
    }
    s.system->AcceptOrphanRemoval();
    return true;
}

bool MainModule::Main(const StartOptions& options)
{
    m_services.testMode = testSwitch(options.arguments);
    if (!options.instanceName.isEmpty()) {
        m_instance = new SingleInstance(options.instanceName, this);
        if (m_instance->activatePrevious()) {
            m_handedOver = true;
            return false;
        }
        m_instance->listen();
        connect(m_instance, &SingleInstance::activateRequested, this, &MainModule::activateMainWindow);
    }
    fillServices();
    try {
        return start(options);
    } catch (const zam::ZamError& e) {
        closeSplash();
        ShowPlainBox(m_services, procedureErrorText(e, QStringLiteral("MainModule.Main"), m_services.texts.get()));
        return false;
    }
}

// The settings and passwords; the problem of a settings file the run cannot use (empty when none).
QString MainModule::loadSettings()
{
    AppServices& s = m_services;
    s.settingsMgr->SetDefaultSettings();
    s.passwords->InitPasswords();
    // A settings file that is no plain file (a named pipe would block every read for ever) is not
    // used: the run keeps its settings in memory.
    const QString settingsProblem = settingsFileProblem(*s.settings);
    if (settingsProblem.isEmpty()) {
        RegistryMgr::LoadSettings(registryPortsOf(s));
    } else {
        s.settings = std::make_shared<MemorySettingsStore>();
        RegistryMgr::LoadSecurity(registryPortsOf(s));
        RegistryMgr::WriteSettingsValues(registryPortsOf(s));
    }
    return settingsProblem;
}

// The text tables of the language the settings keep, and Qt's own texts in it.
void MainModule::loadTexts(const StartOptions& options)
{
    AppServices& s = m_services;
    // The settings keep the language within the five tables.
    const int language = s.settingsMgr->LanguageSetting();
    try {
        s.texts = options.textProvider ? options.textProvider(language) : createTextProvider(language);
    } catch (const zam::ZamError&) {
        s.texts.reset();
    }
    if (!s.texts) {
        s.boxes->msgBox(kLanguageProblem, MessageBoxes::OkOnly, MessageBoxes::Exclamation, s.boxes->programTitle());
        zam::raiseRuntime(zam::errObjectNotSet, QStringLiteral("MainModule.Main"));
    }
    // Qt's own buttons and dialogs, and the names of months and weekdays, in the same language (Qt's
    // texts stay English when its file is missing).
    applyProgramLanguage(language);
    // Long work runs under the progress window, in these words, over the main window once it is there
    // (a test that made its own runner keeps it).
    if (std::dynamic_pointer_cast<DirectLongWork>(s.longWork))
        s.longWork = std::make_shared<ui::WindowLongWork>(*s.texts, std::make_shared<ui::ServicesModal>(s));
}

// What start-up found wrong with the settings or the administrator's password, said once the texts
// are loaded.
void MainModule::warnStartProblems(const QString& settingsProblem)
{
    AppServices& s = m_services;
    // A password file missing after an earlier run was found before the language was known: its
    // reason is given again in the user's words.
    if (s.passwords->administratorRefused() && !s.security->exists())
        s.passwords->refuseAdministrator(RegistryMgr::MissingPasswordFileReason(s.security->path(), s.texts.get()));
    withoutWaitCursor([&] {
        if (!settingsProblem.isEmpty()) ShowWarningBox(s, s.T(1109) + QStringLiteral("\n\n") + settingsProblem);
        if (s.passwords->administratorRefused())
            ShowWarningBox(s, s.T(1107) + QStringLiteral("\n\n") + s.passwords->refusalReason());
        return 0;
    });
}

namespace {

// The log's file written anew as long work: its temporary file and the folder are synced to the disk
// before the rename, on the worker rather than the window's thread, which a busy disk would hold.
bool startedOnWorker(const AppServices& s, FileCommLog& log, QString* error)
{
    bool started = false;
    const QString header = s.T(994);
    const LongWorkSpec spec{s.T(kCommLogTitle), {s.T(kCommLogStage)}, Cancel::NotAllowed};
    s.longWork->run(spec, [&](zam::WorkProgress&) { started = log.start(header, error); });
    return started;
}

} // namespace

bool MainModule::startCommLog()
{
    AppServices& s = m_services;
    const QString path = FileCommLog::defaultPath();
    auto log = std::make_shared<FileCommLog>(path, s.clock, [&s](const QString& message) {
        if (s.boxes) ShowPlainBox(s, message);
    });
    QString error;
    if (!startedOnWorker(s, *log, &error)) {
        // A program folder this run may only read: said as the read-only database is (on a disk that
        // can only be read, or where the user is not allowed to write), naming the folder, and
        // start-up ends before anything is written.
        const QString problem = DatabaseUpkeep::writeProblem(path, s.texts.get());
        const int text = DatabaseUpkeep::writeRefusal(path) == EROFS ? textNo(1700) : textNo(2238);
        if (problem.isEmpty())
            zam::raise(75, QStringLiteral("MainModule.Main"), QStringLiteral("Path/File access error: ") + error);
        const QString folder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
        closeSplash();
        withoutWaitCursor([&] {
            DatabaseUpkeep::ShowDatabaseRefusal(databaseFilePortsOf(s), text,
                                                problem.startsWith(folder)
                                                    ? problem
                                                    : folder + QLatin1Char('\n') +
                                                          labelled(*s.texts, QDir::toNativeSeparators(path), problem));
            return 0;
        });
        return false;
    }
    s.commLog = log;
    return true;
}

void MainModule::beginEarlyRead()
{
    AppServices& s = m_services;
    const QString path = DatabaseUpkeep::databasePath();
    // Only a regular file is read, and only one this run holds: a file another run works on is
    // refused by the start's check without waiting for a read. The hold is the one that check takes.
    if (DbFileLife::examine(path, DbFileLife::Depth::Kind) != DbFileLife::Condition::Whole) return;
    if (!DatabaseUpkeep::holdDatabase(databaseFilePortsOf(s), path) || !s.databaseLock) return;
    m_earlyRead = std::make_unique<EarlyRead>(path);
}

bool MainModule::start(const StartOptions& options)
{
    AppServices& s = m_services;
    // The wait cursor over the whole screen for as long as start-up runs.
    ui::WaitCursor wait;

    // The network is read while the settings, the texts, the splash and the communication log are made.
    beginEarlyRead();
    const QString settingsProblem = loadSettings();
    loadTexts(options);
    warnStartProblems(settingsProblem);
    showSplash();
    if (!startCommLog()) return false;
    if (!makeMainWindowEarly(options)) return false;

    // The read ends before the check of the file, which may write into it (an upgrade).
    if (m_earlyRead) {
        showSplashStatus(s.T(1304));
        DatabaseUpkeep::awaitEarlyRead(databaseFilePortsOf(s), *m_earlyRead);
    }
    // A box that ends start-up has the splash and the wait cursor out of its way.
    if (!DatabaseUpkeep::CheckDatabase(databaseFilePortsOf(s), [this, &wait] {
            closeSplash();
            wait.restore();
        })) {
        closeSplash();
        dropNetwork();
        return false;
    }
    pump();
    const QString caption = appCaption(*s.texts);

    showSplashStatus(s.T(1304));
    if (!openNetwork()) return false;
    // The version stamp's commit waits on the disk while the window is made and shown; nothing of the
    // run may start work on the file meanwhile.
    std::optional<BusyScope> stamping;
    if (s.busy) stamping.emplace(*s.busy, QStringLiteral("version stamp"));
    std::future<void> stamp = DatabaseUpkeep::beginVersionStamp(databaseFilePortsOf(s));
    m_main = loadedMainWindow(options);
    if (!m_main) {
        DatabaseUpkeep::finishVersionStamp(databaseFilePortsOf(s), stamp);
        // The factory could not make or load the window and has said why: the program ends.
        closeSplash();
        return false;
    }
    pump();
    if (options.afterMainWindowLoaded) options.afterMainWindowLoaded(s, *m_main);
    pump();

    s.passwords->setUserLevel(s.passwords->IsPasswordBypassed() ? Privilege::Administrator : Privilege::User);

    showSplashStatus(s.T(1305));
    m_main->show();
    pump();
    wait.restore();
    closeSplash();
    pump();
    m_main->setWindowTitle(caption);
    DatabaseUpkeep::finishVersionStamp(databaseFilePortsOf(s), stamp);
    return true;
}

namespace {

// The exit's save, asked for when the network has changes: false when the program stays open (Cancel,
// or a save that did not go through, with every edit kept).
bool saveBeforeExit(AppServices& s, QWidget* mainWindow)
{
    // Only the Yes and No buttons leave: Escape and the close box answer Cancel, which returns to the
    // program with every edit, so a key pressed by accident never throws work away.
    const int save = s.system && s.system->saveDirty()
                         ? s.boxes->msgBox(s.T(691), MessageBoxes::YesNoCancel, MessageBoxes::Question, s.T(115))
                         : int(MessageBoxes::No);
    if (save != MessageBoxes::Yes && save != MessageBoxes::No) return false;
    if (save == MessageBoxes::No) return true;
    frmExit exitWindow(*s.texts, 0, mainWindow);
    exitWindow.show();
    exitWindow.repaint();
    pump();
    // The save runs on a worker under the progress window: no timer may start work meanwhile.
    const BusyScope busy(*s.busy, QStringLiteral("save"));
    try {
        // Refused because another program changed the file: said (with the offer to keep the network
        // in a new file) once the exit window is down.
        if (!DatabaseUpkeep::saveNetwork(databaseFilePortsOf(s), [&exitWindow] { exitWindow.close(); })) return false;
    } catch (const zam::ZamError& e) {
        // The program stays open with every edit: the user may try again, or leave without saving by
        // answering No.
        exitWindow.close();
        ShowPlainBox(s, procedureErrorText(e, QStringLiteral("MainModule.ExitFunction"), s.texts.get()));
        return false;
    }
    markSaved(*s.system, s.notifier.get());
    return true;
}

} // namespace

ExitAnswer ExitFunction(AppServices& services, QWidget* mainWindow)
{
    AppServices& s = services;
    try {
        if (s.boxes->msgBox(s.T(690), MessageBoxes::YesNo, MessageBoxes::Question, s.T(115)) != MessageBoxes::Yes)
            return ExitAnswer::Stay;
    } catch (const zam::ZamError& e) {
        // Raised into a window's close event it would end the process: reported like any failure of
        // the exit, which then goes on.
        ShowPlainBox(s, procedureErrorText(e, QStringLiteral("MainModule.ExitFunction"), s.texts.get()));
    }
    try {
        if (!saveBeforeExit(s, mainWindow)) return ExitAnswer::Stay;
        s.exiting = true;
        DatabaseUpkeep::DatabaseBackup(databaseFilePortsOf(s));
    } catch (const zam::ZamError& e) {
        ShowPlainBox(s, procedureErrorText(e, QStringLiteral("MainModule.ExitFunction"), s.texts.get()));
    }
    s.exiting = true;
    auto ignoringFailures = [](const auto& step) {
        try {
            step();
        } catch (...) {}
    };
    ignoringFailures([&s] {
        if (s.unloadAllDialogs) s.unloadAllDialogs->UnloadAllDialogs();
    });
    if (s.verifyMgr) s.verifyMgr->setReminderForm({});
    ignoringFailures([&s] {
        if (s.closeAllHubs) s.closeAllHubs->CloseAllHubs();
    });
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != mainWindow && w->isVisible()) w->close();
    }
    // Whatever window may still be open, the program ends once the main window has closed.
    QCoreApplication::quit();
    return ExitAnswer::Close;
}

PlaceholderMainWindow::PlaceholderMainWindow(AppServices& services) : m_services(services)
{
    setObjectName(QStringLiteral("frmMain"));
    auto* label = new QLabel(this);
    label->setAlignment(Qt::AlignCenter);
    QString text = services.T(115);
    if (services.system) {
        text += QStringLiteral("\n\n") + services.system->SystemName();
    }
    label->setText(text);
    setCentralWidget(label);
    resize(800, 560);
    setWindowTitle(services.T(115) + QStringLiteral(" v. ") + programVersion().text());
}

void PlaceholderMainWindow::closeEvent(QCloseEvent* event)
{
    if (ExitFunction(m_services, this) == ExitAnswer::Stay)
        event->ignore();
    else
        event->accept();
}

} // namespace zamo
