#pragma once

#include "HomeContent.h"
#include "HomeTooltip.h"
#include "core/DeviceRef.h"
#include "mainwindow/ScreenPorts.h"

#include <QString>
#include <array>
#include <memory>
#include <optional>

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

// What the Home presenter asks of the window, one call per region, each with what that region shows.
// The tooltip box has its own view (home::HomeTipView).
class HomeView {
public:
    virtual ~HomeView() = default;
    // The tree: the system node and its sites, and the node to select ("" for none).
    virtual void showTree(const home::HomeTree& tree) = 0;
    // The list: the name above it and its rows in the shown order; nodeKey is the tree node whose
    // content they are (the same node shown again keeps its selected row), sort the column whose
    // header sorted them, if any.
    virtual void showList(const home::HomeListContent& list, const QString& nodeKey,
                          const home::HomeListSort& sort) = 0;
    // How the list shows its rows; followed by showList.
    virtual void showListView(ListView mode) = 0;
    // The row of the list a mouse press selects.
    virtual void showSelectedRow(const QString& key) = 0;
};

// The Home screen's rules without its widgets: which node of the tree is selected and what the list
// shows, the keys the mouse hands over and what they start (pop-up menus and the Programming screen,
// through the routines), the list's sorting, the tooltip, the state kept on the back stack and the view
// and filter flags. Each command ends with the window shown what it changed, through HomeView; the
// window forwards its events here.
class HomeMgr {
public:
    // Mouse buttons as the handlers pass them.
    enum Button { eLeftButton = 1, eRightButton = 2 };

    struct Seams {
        const TextProvider* texts = nullptr;
        MessageBoxes* boxes = nullptr;
    };

    // The routines it runs: ShowPopup (a device's menu), GoToProgram (a site, or a controller's
    // programs) and ActiveScreen.
    HomeMgr(ScreenPorts ports, Seams seams, HomeView& view, home::HomeTipView& tipView);

    // The content as last built.
    const home::HomeTree& tree() const { return m_tree; }
    const home::HomeListContent& list() const { return m_list; }
    const QString& SelectedKey() const { return m_SelectedKey; }

    // Rebuild the tree (selecting SelectedKey, the system node when its site is gone) and the list
    // of the selected node, and show it. A failure shows its box ("HomeMgr.RefreshTreeData", number,
    // text) and then the tree or list left empty.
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
    // height ("None" when there is none). A press on a row selects it.
    void listMousePress(int button, int x, const std::array<int, 6>& columnLefts, const QString& column4Header,
                        const QString& rowKey);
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
    // The view command: shows the list in that view; false when the view was already that one.
    bool setListViewMode(ListView mode);
    enum Filter { eFilterControllers, eFilterSensors, eFilterAlarms, eFilterOff, eFilterRepairs };
    bool filter(Filter which) const { return m_filters.at(which); }
    // The filter command: the flag from the toolbar button's state, then tree and list rebuilt.
    void setFilter(Filter which, bool pressed);

    // The network the screen shows (its printout's).
    const zam::cSystem& network() const { return m_ports.system; }

    // Whether the first opening of the screen has happened.
    bool HomeShownOnce() const { return m_HomeShownOnce; }
    void setHomeShownOnce(bool v) { m_HomeShownOnce = v; }

private:
    home::HomeCellSource cellSource() const;
    void showList();

    ScreenPorts m_ports;
    Seams m_seams;
    HomeView& m_view;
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
