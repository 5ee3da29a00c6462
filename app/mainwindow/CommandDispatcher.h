#pragma once

#include "ScreenMgr.h"
#include "core/DatabaseFilePorts.h"
#include "core/DeviceRef.h"

#include <QHash>
#include <QString>
#include <functional>

namespace zamo {

struct AppServices;
class MainWindowHooks;
class MenuMgr;
class Operations;
class ToolbarMgr;

// The one dispatcher of the main window's commands: every toolbar button, main-menu item and the
// Back mechanism name their command by a key (compared exactly, case included), and ClickToolbar
// runs its steps: which screen to open, which dialog to show, what to save, print, verify or
// synchronize, with the leave-controller check first where the key asks for it. A key that matches
// no entry does nothing and shows nothing; a routine another part has not registered yet does
// nothing either (see Operations).
class CommandDispatcher : public ToolbarCommands {
public:
    // A device for the Programming screen.
    using Device = DeviceRef;

    // databaseFile: the run's database file, which the Save command saves the network into.
    CommandDispatcher(const AppServices& services, const DatabaseFilePorts& databaseFile, Operations& ops,
                      ScreenMgr& screens, ToolbarMgr& toolbar, MenuMgr& menus);
    // What the commands need of the window itself (its close, status bar and the browser); the
    // window gives itself, tests a fake.
    void setWindow(MainWindowHooks* window) { m_window = window; }

    // Runs the command of the key; a failure ends it at that step with an OK box
    // "ClickToolbar, ToolbarMgr - <description>".
    void ClickToolbar(const QString& key) override;
    // A toolbar button: the pending sensor-settings question, then the button's key. Refused (a beep)
    // while long work holds the busy state.
    void toolbarButtonClick(const QString& key);
    // A main-menu item by menu and index: File, View, Reports and Tools ask the pending
    // sensor-settings question first; View 6 to 9 flip their display option; Help 1 opens the web page.
    // Refused (a beep) while long work holds the busy state.
    void menuClick(int menu, int index);

    // The key a main-menu item sends ("" for separators and the items that send none).
    static QString menuKey(int menu, int index);
    // Whether the key is one the dispatcher knows, and whether it starts with the leave-controller check.
    static bool knownKey(const QString& key);
    static bool hasLeaveControllerCheck(const QString& key);
    // A Home tree key ("TS", "TL" or "TC" and the ID) as a device; none selected: the system.
    static Device deviceFromHomeKey(const QString& key, qint32 systemID);
    // A Programming tree key ("S", "L" or "C" and the ID) as a device; none selected: the system.
    static Device deviceFromProgramKey(const QString& key, qint32 systemID);
    // The device "Program" opens (the Home tree's selection, whatever screen is active).
    Device programDevice() const;
    // The device "Hardware" opens, chosen by the active screen.
    Device hardwareDevice() const;
    // The database file: the program's folder, then "Data/DareV.mdb".
    static QString databasePath();

private:
    struct Command;
    // Every key the dispatcher knows, with its steps.
    static const QHash<QString, Command>& commands();

    void run(const QString& key);
    // The steps of the commands that take more than one.
    void synchronize();
    void closeWindow();
    void showSettings();
    void alarms();
    void openHardware();
    void openOverview();
    void login();
    bool refusedWhileBusy() const;
    void leaveControllerCheck();
    void sensorSettingsQuestion();
    void save();
    void verify();
    qint32 systemID() const;

    const AppServices& m_services;
    DatabaseFilePorts m_databaseFile;
    Operations& m_ops;
    ScreenMgr& m_screens;
    ToolbarMgr& m_toolbar;
    MenuMgr& m_menus;
    MainWindowHooks* m_window = nullptr;
};

} // namespace zamo
