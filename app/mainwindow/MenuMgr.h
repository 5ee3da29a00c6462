#pragma once

#include "core/DeviceRef.h"
#include "core/PopupKind.h"

#include <QPoint>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace zamo {

struct AppServices;
class Operations;
class ScreenMgr;

// The main menus by their index in the menu bar (index 1 does not exist).
enum EnumMainMenu { mnuFile = 0, mnuView = 2, mnuReports = 3, mnuTools = 4, mnuHelp = 5 };

// The Tools menu's Programming Wizard item (the Programming screen's), and its slot in the system's
// pop-up menu there.
inline constexpr int kToolsWizardItem = 10;
inline constexpr int kPopupWizardSlot = 7;

// One item of a main menu: its caption's text number (0 for a separator), its English caption as
// the window is created with it, and the command key it sends ("" for none).
struct MenuItemDef {
    int textNumber;
    const char* layoutCaption;
    const char* key;
    bool separator() const { return textNumber == 0; }
};

// The state of a menu item or a pop-up slot as the window shows it.
struct MenuItemState {
    QString caption;
    bool visible = true;
    bool enabled = true;
    bool checked = false;
};

// What the menus' rules ask of the window: show an item of a main menu, a main menu's title, or a
// slot of the pop-up menu, each with its state as it now is.
class MenuView {
public:
    virtual ~MenuView() = default;
    virtual void showMenuItem(int menu, int index, const MenuItemState& state) = 0;
    virtual void showMenuTitle(int menu, const QString& caption) = 0;
    virtual void showPopupSlot(int slot, const MenuItemState& state) = 0;
};

// The menu bar's items (captions, visibility per screen, check marks) and the one context pop-up
// menu of the main window: its builders per kind, its target and the actions of its items. The
// window mirrors the states into its actions and shows the pop-up; the rules live here.
class MenuMgr {
public:
    static constexpr int kPopupSlots = 20;
    static const std::vector<int>& mainMenus();
    // The items of a main menu in index order; empty for an index that is no menu.
    static const std::vector<MenuItemDef>& menuDefs(int menu);
    // The caption text number of a main menu's title.
    static int menuTitleText(int menu);
    static QString menuTitleLayoutCaption(int menu);

    MenuMgr(const AppServices& services, Operations& ops, ScreenMgr& screens);

    // The window, shown each item, title and pop-up slot whose state changed.
    void setView(MenuView* view) { m_view = view; }
    // Shows the pop-up at the mouse pointer and waits for the choice, as a box does; returns the chosen
    // slot or -1.
    void setPopupShower(std::function<int()> shower) { m_showPopup = std::move(shower); }
    // Where the pop-up menus open, in screen coordinates, while a key opens them for a row; none: at
    // the pointer.
    void setPopupPlace(std::optional<QPoint> place) { m_popupPlace = place; }
    std::optional<QPoint> popupPlace() const { return m_popupPlace; }

    const MenuItemState& item(int menu, int index) const;
    void setCaption(int menu, int index, const QString& caption);
    void setChecked(int menu, int index, bool checked);
    void setEnabled(int menu, int index, bool enabled);
    void setVisible(int menu, int index, bool visible);
    const QString& titleCaption(int menu) const;
    void setTitleCaption(int menu, const QString& caption);

    // Visible View and Tools items for "Home", "Program", "Overview" or "Analysis"; any other name
    // changes nothing.
    void SetMenusForScreen(const QString& screenName);
    void ShowAllMenus();

    // The pop-up builders: each fills the slots of its kind and shows the menu; a chosen item's
    // action has run when the builder returns. A device's menu acts on the device it is given (the
    // node or row clicked); one that names no device of the network shows nothing.
    void ShowSortPopup();
    void ShowSystemPopup();
    void ShowSitePopup(qint32 siteID);
    void ShowControllerPopup(qint32 controllerID);
    void ShowNotePopup();
    // The alarm items of that controller.
    void ShowAlarmPopup(qint32 controllerID);
    void ShowVerifyPopup();
    // The builder of that kind; the site's, controller's and alarm menus act on targetID.
    void ShowPopup(EnumPopupKind kind, qint32 targetID);
    void HidePopupItems();
    // Runs the action of that slot of the kind shown last.
    void PopupMenuClick(int index);
    // Marks every alarm of the alarm menu's controller read and rebuilds the Home list.
    void ClearControllerAlarms();
    void PopupAddNote();
    void PopupEditNote();

    EnumPopupKind PopupKind() const { return m_PopupKind; }
    qint32 PopupTargetID() const { return m_PopupTargetID; }
    const MenuItemState& popupSlot(int slot) const { return m_popup.at(slot); }

private:
    struct PopupDef {
        int slot;
        int textNumber; // 0: separator
    };
    void runPopupItem(int index);
    // The items of the system's or a site's menu, and of a controller's.
    void runNetworkItem(int index, bool system);
    void runControllerItem(int index);
    template <typename Routine, typename... Args>
    bool runPrivileged(const Routine& routine, Args... args);
    void fillPopup(const std::vector<PopupDef>& defs, bool enable);
    void showPopup(EnumPopupKind kind);
    void setPopupSlot(int slot, const QString& caption, bool visible, bool enabled);
    void setPopupVisible(int slot, bool visible);
    std::vector<MenuItemState>& items(int menu);
    void notify(int menu, int index);
    bool privileged();
    void configureHardware(Level level);
    void showUnreadAlarms();
    // A command changed a device's values: the screens that show it are told.
    void deviceChanged(DeviceRef device);

    const AppServices& m_services;
    Operations& m_ops;
    ScreenMgr& m_screens;
    MenuView* m_view = nullptr;
    std::function<int()> m_showPopup;
    std::optional<QPoint> m_popupPlace;
    std::array<std::vector<MenuItemState>, 6> m_items;
    std::array<QString, 6> m_titles;
    std::array<MenuItemState, kPopupSlots> m_popup;
    EnumPopupKind m_PopupKind = ePopupSort;
    qint32 m_PopupTargetID = 0;
};

} // namespace zamo
