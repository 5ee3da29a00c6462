#pragma once

#include "ScreenMgr.h"
#include "ScreenPorts.h"

#include <QString>
#include <functional>

class QWidget;

namespace zam {
class cSystem;
}

namespace zamo {

struct AppServices;
class MenuMgr;
class Operations;
class ToolbarMgr;

// What a screen reaches of the main window: the program's context, the routines of the other
// parts, the screen switch (which shows and hides its frame), the toolbar and the menus.
struct MainContext {
    const AppServices& services;
    Operations& ops;
    ScreenMgr& screens;
    ToolbarMgr& toolbar;
    MenuMgr& menus;
};

// One of the four screens of the main window, as the window sees it. A screen owns its frame (the
// window puts it in its stack and takes ownership), registers its routines (its open routine, its
// commands) with the window's Operations, and follows the screen switch's protocol. Screens derive
// from ScreenBase<State> (ScreenBase.h), which writes that protocol once.
class Screen {
public:
    virtual ~Screen() = default;
    virtual EnumScreenType number() const = 0;
    // The frame; created once by the screen, owned by the window afterwards.
    virtual QWidget* page() = 0;
    virtual void registerOperations(Operations& ops) = 0;
    // The first set-up while the window loads.
    virtual void initializeScreen() {}
    virtual void showScreen() = 0;
    virtual void hideScreen() = 0;
    // Lays the frame out after the window changed size.
    virtual void resizeScreen() {}
    // The width the frame needs to show what it shows now as laid out (a list's columns whole); the
    // window opens at least that wide where its screen has the room. 0: the window's design suffices.
    virtual int wantedWidth() const { return 0; }
    // The manual's topic of what the screen shows now, when it is finer than the screen's own
    // (helpTopicOfScreen); empty for the screen's own.
    virtual QString helpTopic() const { return {}; }
};

// How a screen is opened (the shared open protocol).
struct OpenRule {
    EnumScreenType screen = eNoScreen;
    QString menuName;              // for SetMenusForScreen
    bool reopenWhenActive = false; // Programming re-opens at the new device even when active
    bool menusFirst = true;        // Home sets its menus last, the others first
    int refusalTitle = 0;          // text number of the "no stations" warning's title; 0: never refuses
};

// The open protocol: nothing when the screen is active (unless it re-opens), the menus for the
// screen, the refusal when no controller has stations, the hourglass and the busy state, the active
// screen hidden (its state pushed), pending painting without user input, the screen's show routine,
// the pointer restored. False when nothing was opened.
bool openScreen(MainContext& context, const OpenRule& rule, const std::function<void()>& showRoutine);

// The ports of a screen's presenter (ScreenPorts.h) over the run's open network, its routines and its
// notifier; raises "Object variable not set" when no network is open.
ScreenPorts screenPortsOf(MainContext& context);

// True when some controller of the network has at least one station.
bool anyControllerHasStations(const zam::cSystem* system);

} // namespace zamo
