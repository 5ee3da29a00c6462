#pragma once

#include "CommandDispatcher.h"
#include "MenuMgr.h"
#include "Operations.h"
#include "Screen.h"
#include "ScreenMgr.h"
#include "ToolbarMgr.h"

#include "core/MainWindowHooks.h"

#include <QMainWindow>
#include <QVariant>
#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QStackedWidget;
class QTimer;
class QToolBar;

namespace zam {
class cSystem;
}

namespace zamo {

struct AppServices;
class QtToolbarView;

// How the main window's load opens the database into the model.
class NetworkOpener {
public:
    virtual ~NetworkOpener() = default;
    virtual void openNetwork(zam::cSystem& system, const QString& path) = 0;
};

// The model is open already (start-up opened it, or a test built it in memory): the load opens nothing.
class NetworkAlreadyOpen final : public NetworkOpener {
public:
    void openNetwork(zam::cSystem&, const QString&) override {}
};

// The shell's exit confirmation, asked when the main window is closed: the close is cancelled when it
// answers Stay.
class ExitHandler {
public:
    virtual ~ExitHandler() = default;
    virtual ExitAnswer ExitFunction() = 0;
};

// One step of the main window's build done (a screen's page made, a screen set up): what waits to be
// painted (the splash, a progress window) is painted before the next step and no user input is taken,
// so that the build holds the screen for a step at a time rather than for the whole of it.
void betweenBuildSteps();

// The program's one main window: the four screens as pages of a stack (with an empty page while no
// screen is active), the toolbar rebuilt per screen, the five menus, the context pop-up menu, the
// status bar with the verification state, date and time, and the minute timer of the automatic
// synchronization. The rules live in ScreenMgr, CommandDispatcher, ToolbarMgr and MenuMgr; the
// window shows their state and forwards its events to them.
//
// Start-up: construct it, plug in the screens of the parts (setScreen; the program's wiring plugs in
// every screen, a placeholder page for those still to come), call load() (false:
// the "Database Not Found" box was shown and the program ends), empty the back stack
// (screens().InitializeSB()), then show() it: its first showing brings up the toolbar and Home.
class frmMain : public QMainWindow, public MainWindowHooks, private ScreenView, private MenuView {
    Q_OBJECT
public:
    explicit frmMain(AppServices& services, QWidget* parent = nullptr);
    ~frmMain() override;

    // Plugs in (or replaces) the screen of its number before load().
    void setScreen(std::unique_ptr<Screen> screen);
    Screen* screen(EnumScreenType number) const;

    // Measures the widest of the four screens' toolbars before the window first shows (a bar needs
    // the texts and the settings only): the first showing widens the window to it without building
    // each bar again.
    void measureToolbars();
    // What measureToolbars() found; none before it, or where the window showed first.
    std::optional<int> measuredToolbarWidth() const { return m_widestToolbar; }
    // Opens the database into the model and prepares the toolbar, the screens and the captions.
    bool load();
    // Opens the database into the model: by default through the database upkeep, under the progress
    // window, refusing a network read only in part.
    void setDatabaseOpener(std::unique_ptr<NetworkOpener> opener) { m_openDatabase = std::move(opener); }
    // The shell's exit confirmation; none: the window closes.
    void setExitHandler(std::unique_ptr<ExitHandler> handler) { m_exitHandler = std::move(handler); }

    void ShowAppStatusText(const QString& text);

    // What the rest of the program asks of the window (MainWindowHooks).
    // None before the window first shows where ownDialogsOnceShown() was asked: a box of the start-up
    // then shows on its own, not over a window that is not there yet.
    QWidget* dialogOwner() override { return m_dialogsOnceShown && !m_activated ? nullptr : this; }
    void ownDialogsOnceShown() { m_dialogsOnceShown = true; }
    bool isOnScreen() const override { return isVisible(); }
    // The verification state of status panel 1; Clear also empties the panel's text.
    void setAppStatus(AppStatus state) override;
    void showAppStatusText(const QString& text) override { ShowAppStatusText(text); }
    void closeWindow() override { close(); }
    void openWebPage(const QString& address) override;
    void beep() override;
    QString helpTopic() const override;
    QString appStatusText() const;
    int appStatusIcon() const { return m_appStatusIcon; }
    void RunAutoVerification();
    // Hides the active screen for a dialog that takes over the window, runs it, and brings the
    // screen back with its state (the Settings and synchronization dialogs).
    void runOverScreen(const std::function<void()>& dialog) override;

    // The minute timer's tick and a click on status panel 1 to 5 (public for the tests).
    void quentaSync_Timer();
    void statusPanelClick(int panel);
    QTimer* quentaSync() const { return m_quentaSync; }

    ScreenMgr& screens() { return m_screens; }
    MenuMgr& menus() { return m_menus; }
    ToolbarMgr& toolbar() { return m_toolbar; }
    CommandDispatcher& dispatcher() { return m_dispatcher; }
    Operations& operations() { return m_ops; }
    MainContext& context() { return m_context; }
    QToolBar* toolbarWidget() const { return m_tlbMainFormToolbar; }
    QStackedWidget* screenStack() const { return m_stack; }
    QMenu* mainMenu(int menu) const { return m_menuWidgets.at(menu); }
    QAction* menuAction(int menu, int index) const;
    QMenu* popupMenu() const { return m_mnuPopup; }
    QAction* popupAction(int slot) const { return m_popupActions.at(slot); }

protected:
    // What the screen switch asks of the window (ScreenView): the screen's hide routine, its frame
    // shown or hidden, the caption.
    void hideScreen(EnumScreenType screen) override;
    void setFrameVisible(EnumScreenType screen, bool visible) override;
    void showCaption(const QString& caption) override { setWindowTitle(caption); }
    // What the menus' rules ask of the window (MenuView): the states mirrored into the actions.
    void showMenuItem(int menu, int index, const MenuItemState& state) override;
    void showMenuTitle(int menu, const QString& caption) override;
    void showPopupSlot(int slot, const MenuItemState& state) override;

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildPopup();
    void buildStatusBar();
    void firstActivation();
    // Widens the window at its first showing to what its toolbars and first screen need.
    void openWideEnough();
    // The width of the widest of the four screens' toolbars, each built in turn.
    int widestToolbar();
    void refreshClock();

    AppServices& m_services;
    Operations m_ops;
    ScreenMgr m_screens;
    MenuMgr m_menus;
    ToolbarMgr m_toolbar;
    CommandDispatcher m_dispatcher;
    MainContext m_context;
    std::array<std::unique_ptr<Screen>, 5> m_screenObjects;

    QToolBar* m_tlbMainFormToolbar = nullptr;
    std::unique_ptr<QtToolbarView> m_toolbarView;
    QStackedWidget* m_stack = nullptr;
    QLabel* m_noScreen = nullptr;
    std::array<QWidget*, 5> m_pages{};
    std::array<QMenu*, 6> m_menuWidgets{};
    std::array<QList<QAction*>, 6> m_menuActions;
    QMenu* m_mnuPopup = nullptr;
    QList<QAction*> m_popupActions;
    QLabel* m_statusIcon = nullptr;
    QLabel* m_statusText = nullptr;
    std::array<QWidget*, 6> m_panels{};
    QLabel* m_dateLabel = nullptr;
    QLabel* m_timeLabel = nullptr;
    QTimer* m_quentaSync = nullptr;
    QTimer* m_clockTimer = nullptr;
    int m_appStatusIcon = 0;
    bool m_activated = false;
    bool m_dialogsOnceShown = false;
    std::optional<int> m_widestToolbar; // measureToolbars()
    bool m_resizeMark = false;
    std::unique_ptr<NetworkOpener> m_openDatabase;
    std::unique_ptr<ExitHandler> m_exitHandler;
};

} // namespace zamo
