#pragma once

// The program's start as a benchmark runs it: with the settings a previous start left, the program's
// own main window on the compiled-in English tables, and no box answered (a box during a measured
// start fails the run).

#include "support/BenchMain.h"
#include "support/FreshProcess.h"

#include "core/AppServices.h"
#include "core/MessageBoxes.h"
#include "core/PasswordMgr.h"
#include "core/SecurityStore.h"
#include "core/SettingsMgr.h"
#include "program/ProgramWiring.h"
#include "shell/MainModule.h"

#include "zamcore/cSystem.h"
#include "zamplatform/Regional.h"
#include "zamplatform/SettingsStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMainWindow>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace zambench {

// Boxes nobody answers: a box during a measured start fails the run.
class StartBoxes : public zamo::MessageBoxes {
public:
    int msgBox(const QString& text, Buttons, Icon, const QString&) override
    {
        shown = text;
        return Ok;
    }
    int showDialog(const QString& text, const QString&, int, int, int, int) override
    {
        shown = text;
        return Ok;
    }
    QString shown;
};

// Notes the first paint of a widget inside the main window's screen area.
class FirstPaint : public QObject {
public:
    QWidget* area = nullptr;
    bool painted = false;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && area && watched->isWidgetType() &&
            (watched == area || area->isAncestorOf(static_cast<QWidget*>(watched))))
            painted = true;
        return false;
    }
};

// Starts as the program does, with the settings a previous start left; with toFirstPaint, returns
// once the screen area of the main window (Home with its content) has been painted. Answers what
// stopped the start, or nothing.
inline QString startProgram(zamo::AppServices& services, zamo::MainModule& module, bool toFirstPaint)
{
    auto boxes = std::make_shared<StartBoxes>();
    services.boxes = boxes;
    zamo::StartOptions options;
    // The program's own main window on the compiled-in English tables.
    options.mainWindowSteps = zamo::programWindowSteps();
    FirstPaint firstPaint;
    if (toFirstPaint) {
        options.afterMainWindowLoaded = [&firstPaint](zamo::AppServices&, QMainWindow& window) {
            firstPaint.area = window.centralWidget();
            qApp->installEventFilter(&firstPaint);
        };
    }
    QString stopped;
    if (!module.Main(options) || !boxes->shown.isEmpty()) {
        stopped = QStringLiteral("start-up stopped: ") + boxes->shown;
    } else if (toFirstPaint) {
        QElapsedTimer waited;
        waited.start();
        while (!firstPaint.painted && waited.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (!firstPaint.painted) stopped = QStringLiteral("the main window was never painted");
    }
    qApp->removeEventFilter(&firstPaint);
    return stopped;
}

// The settings and the password file a previous start left.
inline void prepareSettings()
{
    const std::shared_ptr<zam::SettingsStore> settings = zam::settingsStore();
    zamo::SecurityStore security(zamo::SecurityStore::defaultPath());
    zamo::SettingsMgr settingsMgr;
    zamo::PasswordMgr passwords;
    StartBoxes boxes;
    settingsMgr.SetDefaultSettings();
    passwords.InitPasswords();
    zamo::RegistryMgr::LoadSettings({*settings, security, settingsMgr, passwords, {boxes, nullptr}});
}

// The children a benchmark starts in processes of their own (stampOfFreshProcess) to time a start
// as a user meets it. Each prints its stamp with its peak resident memory (MiB) when it is there.

// The library's own opening of the file at path, and nothing else.
inline int openOnlyChild(int argc, char** argv, const QString& path)
{
    zam::Regional::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    QCoreApplication app(argc, argv);
    zam::cSystem sys;
    sys.OpenDB(path);
    if (sys.LoadedInPart()) return 1;
    printStamp(QByteArray::number(peakResidentMiB(), 'f', 1));
    std::_Exit(0); // taking the model down is not part of the opening
}

// The program's start up to the first paint of Home's content.
inline int firstPaintChild(int argc, char** argv)
{
    zam::Regional::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Brevik Ruvirevudi"));
    QApplication::setApplicationName(QStringLiteral("Zamo"));
    zamo::AppServices services;
    zamo::MainModule module(services);
    const QString stopped = startProgram(services, module, true);
    if (!stopped.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(stopped));
        return 1;
    }
    printStamp(QByteArray::number(peakResidentMiB(), 'f', 1));
    std::_Exit(0); // the exit question and taking the network down are not start-up
}

// A benchmark program's main: one of the children above when started as one, else its benchmarks.
inline int startChildOrBenchmarks(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--open-only") == 0)
        return openOnlyChild(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc == 2 && std::strcmp(argv[1], "--to-first-paint") == 0) return firstPaintChild(argc, argv);
    return runBenchmarks<QApplication>(argc, argv);
}

} // namespace zambench
