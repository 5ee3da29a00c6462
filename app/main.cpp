#include "core/AppServices.h"
#include "core/SecurityStore.h"
#include "mainwindow/Icons.h"
#include "program/ProgramMemory.h"
#include "program/ProgramWiring.h"
#include "reports/PrintMgr.h"
#include "shell/LibraryLog.h"
#include "shell/MainModule.h"
#include "shell/SingleInstance.h"
#include "ui/DisplayCheck.h"
#include "ui/EventLoopLog.h"
#include "ui/ZamApplication.h"
#include "zamplatform/ProgramFolder.h"

#include <QMainWindow>
#include <QProcessEnvironment>
#include <QTextStream>
#include <QTimer>
#include <cstdio>
#include <cstring>

namespace {

// "--screenshot FILE": start as usual, save a picture of the main window once it is up, and end
// without the exit question (nothing is saved). For looking at the window without a display.
// Takes the switch out of the arguments: the file, empty when none is named.
QString takeScreenshot(QStringList& arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--screenshot"));
    if (at < 0 || at + 1 >= arguments.size()) return QString();
    const QString file = arguments.at(at + 1);
    arguments.remove(at, 2);
    return file;
}

// The program's names, the icon and the desktop entry the installation puts in the desktop's menu
// (zamo.desktop).
void nameTheProgram()
{
    QApplication::setOrganizationName(QStringLiteral("Brevik Ruvirevudi"));
    QApplication::setApplicationName(QStringLiteral("Zamo"));
    QApplication::setWindowIcon(zamo::Icons::application());
    QGuiApplication::setDesktopFileName(QStringLiteral("zamo"));
}

// Saves the picture of the main window a second after the start, and ends the program.
void saveScreenshotSoon(zamo::MainModule& module, const QString& screenshot)
{
    QTimer::singleShot(1000, &module, [&module, screenshot] {
        QMainWindow* window = module.mainWindow();
        const bool saved = window && window->grab().save(screenshot);
        std::fprintf(stderr, "%s %s\n", saved ? "Saved" : "Could not save", qPrintable(screenshot));
        QCoreApplication::exit(saved ? 0 : 1);
    });
}

} // namespace

int main(int argc, char** argv)
{
    zamo::setAllocatorThresholds();
    if (argc == 2 && std::strcmp(argv[1], "--password-digest") == 0) {
        QTextStream in(stdin), out(stdout), err(stderr);
        return zamo::MainModule::passwordDigestCommand(in, out, err);
    }
    if (argc == 2 && std::strcmp(argv[1], "--new-password-file") == 0) {
        QTextStream in(stdin), out(stdout), err(stderr);
        zamo::SecurityStore security(zamo::SecurityStore::defaultPath());
        return zamo::MainModule::newPasswordFileCommand(security, in, out, err);
    }
    QStringList rawArguments;
    for (int i = 1; i < argc; ++i) rawArguments << QString::fromLocal8Bit(argv[i]);
    QStringList withoutShot = rawArguments;
    const bool screenshotOnly = !takeScreenshot(withoutShot).isEmpty();
    switch (zamo::ui::chooseDisplay(rawArguments, QProcessEnvironment::systemEnvironment(), screenshotOnly)) {
    case zamo::ui::DisplayChoice::AsGiven: break;
    case zamo::ui::DisplayChoice::Offscreen: qputenv("QT_QPA_PLATFORM", "offscreen"); break;
    case zamo::ui::DisplayChoice::NoDisplay:
        std::fprintf(stderr, "%s\n", qPrintable(zamo::ui::noDisplayMessage()));
        return 1;
    }
    // The application object catches what a slot lets escape and shows it (the last-resort handler).
    zamo::ui::ZamApplication app(argc, argv);
    // With ZAMO_EVENT_LOOP_LOG naming a file, the waits of the user-interface thread's event loop are
    // logged there (README: "Measuring the windows").
    const std::unique_ptr<zamo::ui::EventLoopLog> loopLog = zamo::ui::EventLoopLog::fromEnvironment();
    nameTheProgram();
    // An installed program starts on a per-user program folder: give it the template database.
    zam::ProgramFolder::provideFile(QStringLiteral("Data/DareVSample.mdb"));
    QStringList arguments = QApplication::arguments().mid(1);
    const QString screenshot = takeScreenshot(arguments);

    // The run's context ends before the application object, made first: what it holds (the print
    // previews' pages still being let go, among others) is done with while the application is there.
    zamo::AppServices services;
    app.reportTo(services.boxes, services.texts);
    const zamo::LibraryLogRouting libraryLog(services.commLog);
    zamo::MainModule module(services);
    zamo::StartOptions options;
    options.arguments = arguments;
    options.instanceName = zamo::SingleInstance::defaultName();
    options.mainWindowSteps = zamo::programWindowSteps();
    if (!module.Main(options)) {
        if (module.handedOver()) std::fprintf(stderr, "%s\n", qPrintable(module.handOverMessage()));
        return 0;
    }
    if (!screenshot.isEmpty()) saveScreenshotSoon(module, screenshot);
    // The system's printer is looked up once the window shows, before the first print command asks for it.
    zamo::PrintMgr::services(services).printers->start();
    return QApplication::exec();
}
