#pragma once

#include "HomeContent.h"
#include "HomeTooltip.h"
#include "core/DeviceRef.h"
#include "core/PopupKind.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace zam {
class cSystem;
class CVerifyMgr;
} // namespace zam

namespace zamo {

class MessageBoxes;
class TextProvider;

// How the Home list shows its rows.
enum class ListView : int { LargeIcons = 0, List = 2, Report = 3 };

// What the Home screen keeps on the back stack: the list's view mode, the five filter flags
// (controllers, sensors, alarms, off, repairs) and the selected node's key.
struct HomeState {
    ListView listViewMode = ListView::Report;
    std::array<bool, 5> filters{true, true, true, true, true};
    QString selectedKey = QStringLiteral("TS1");
    bool operator==(const HomeState&) const = default;
};

// The Home screen's rules without its widgets: which node of the tree is selected and what the list
// shows, the keys the mouse hands over and what they start (pop-up menus, the Programming screen),
// the list's sorting, the tooltip, the state kept on the back stack and the view and filter flags.
// The screen's window shows the tree and the list this class builds and forwards its events here.
class HomeMgr {
public:
    // Mouse buttons as the handlers pass them.
    enum Button { eLeftButton = 1, eRightButton = 2 };

    struct Seams {
        // The open network (made by the main window's load, so asked for when needed).
        std::function<zam::cSystem*()> system;
        std::function<const zam::CVerifyMgr*()> verifyMgr;
        const TextProvider* texts = nullptr;
        MessageBoxes* boxes = nullptr;
        // Opens the main window's pop-up menu of that kind for the device clicked (a site's, a
        // controller's or its alarms' menu; 0 for the others); returns when its chosen command has run.
        std::function<void(EnumPopupKind kind, qint32 targetID)> showPopup;
        // The Programming screen at a device: a site, or a controller's programs.
        std::function<void(DeviceRef device)> goToProgram;
        // The main window's active screen (1 Home).
        std::function<int()> activeScreen;
        // Told after the tree or the list was rebuilt.
        std::function<void()> treeChanged;
        std::function<void()> listChanged;
    };

    HomeMgr(Seams seams, home::HomeTip::View tipView);

    // The content as last built.
    const home::HomeTree& tree() const { return m_tree; }
    const home::HomeListContent& list() const { return m_list; }
    const QString& SelectedKey() const { return m_SelectedKey; }

    // Rebuild the tree (selecting SelectedKey, the system node when its site is gone) and the list
    // of the selected node. A failure shows its box ("HomeMgr.RefreshTreeData", number, text).
    void RefreshTreeData();
    void RefreshListData();

    // Mouse on the tree.
    void HomeTreeNodeClick(const QString& key);
    void HomeTreeRightClick(const QString& key);
    // Mouse on the list.
    void HomeListDoubleClick(const QString& key);
    void HomeListRightClick(const QString& key);
    // A mouse press on the list: x in the list's coordinates, the left edges of the six columns in
    // the same unit, the header of the fourth column, and the key of the row at the pointer's
    // height ("None" when there is none). selectRow selects a row by its key.
    void listMousePress(int button, int x, const std::array<int, 6>& columnLefts, const QString& column4Header,
                        const QString& rowKey, const std::function<void(const QString&)>& selectRow);
    // A click on a column header (1 to 6): sorts the list by that column.
    void columnClick(int column);
    const home::HomeListSort& sort() const { return m_sort; }

    // The zone of a right press on a row's cells: "Alarm", "Off", "Verify", "Sensors" or "" for none.
    // Edges belong to no zone.
    static QString listZone(int x, const std::array<int, 6>& columnLefts);

    // Hover over the list (list true) or the tree: the pointer at (x, y) in a control of that size;
    // the index and key of the row or node under it (index -1 for none) and the selected one's index.
    void hover(bool list, int x, int y, int width, int height, int indexUnder, const QString& keyUnder,
               int selectedIndex);

    // The tooltip.
    void HomeShowToolTip(const QString& key);
    void HomeTipTimer() { m_tip.tick(); }
    void HomeHideToolTip() { m_tip.hide(); }
    const home::HomeTip& tip() const { return m_tip; }

    // The state of the back stack, and its restore.
    HomeState saveState() const;
    void restoreState(const HomeState& state);

    // View and filter flags. The filters are kept and carried on the back stack; the tree and the
    // list always show every entry.
    ListView ListViewMode() const { return m_ListViewMode; }
    // False when the view was already that one.
    bool setListViewMode(ListView mode);
    enum Filter { eFilterControllers, eFilterSensors, eFilterAlarms, eFilterOff, eFilterRepairs };
    bool filter(Filter which) const { return m_filters.at(which); }
    // The filter command: the flag from the toolbar button's state, then tree and list rebuilt.
    void setFilter(Filter which, bool pressed);

    // Whether the first opening of the screen has happened.
    bool HomeShownOnce() const { return m_HomeShownOnce; }
    void setHomeShownOnce(bool v) { m_HomeShownOnce = v; }

private:
    home::HomeCellSource cellSource() const;
    zam::cSystem& system() const;

    Seams m_seams;
    home::HomeTip m_tip;
    home::HomeTree m_tree;
    home::HomeListContent m_list;
    home::HomeListSort m_sort;
    QString m_SelectedKey = QStringLiteral("TS1");
    ListView m_ListViewMode = ListView::Report;
    std::array<bool, 5> m_filters{true, true, true, true, true};
    bool m_HomeShownOnce = false;
    int m_lastListIndex = 0;
    int m_lastTreeIndex = 0;
};

} // namespace zamo
