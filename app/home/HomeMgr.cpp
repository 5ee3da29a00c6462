#include "HomeMgr.h"

#include "HomeKeys.h"

#include "core/MessageBoxes.h"
#include "core/TextProvider.h"
#include "mainwindow/Operations.h"
#include "ui/Guard.h"

#include "zamcore/Controllers.h"
#include "zamcore/cSite.h"
#include "zamcore/cSystem.h"
#include "zamplatform/ZamError.h"

namespace zamo {

using namespace home;

namespace {
constexpr int kOutside = 300; // the last index when the pointer was over nothing
// How the presenter reports a failure it caught: "<module.procedure> <number> <description>".
constexpr ui::BoxShape kShape = ui::BoxShape::SourceNumber;
} // namespace

HomeMgr::HomeMgr(ScreenPorts ports, Seams seams, HomeView& view, HomeTipView& tipView)
    : m_ports(ports), m_seams(std::move(seams)), m_view(view), m_tip(tipView)
{}

HomeCellSource HomeMgr::cellSource() const
{
    return {m_ports.system, m_ports.verifyMgr, *m_seams.texts};
}

void HomeMgr::RefreshTreeData()
{
    m_tree = {};
    ui::guarded(*m_seams.boxes, kShape, QStringLiteral("HomeMgr.RefreshTreeData"),
                [&] { m_tree = buildHomeTree(m_ports.system, m_SelectedKey); });
    m_view.showTree(m_tree);
}

void HomeMgr::RefreshListData()
{
    m_list = {};
    ui::guarded(*m_seams.boxes, kShape, QStringLiteral("HomeMgr.RefreshListData"), [&] {
        m_list = buildHomeList(cellSource(), m_SelectedKey);
        m_sort.apply(m_list.rows);
    });
    showList();
}

void HomeMgr::showList()
{
    m_view.showList(m_list, m_SelectedKey, m_sort);
}

void HomeMgr::HomeTreeNodeClick(const QString& key)
{
    HomeHideToolTip();
    m_SelectedKey = key;
    RefreshListData();
}

void HomeMgr::HomeTreeRightClick(const QString& key)
{
    HomeHideToolTip();
    if (isNone(key)) {
        m_ports.ops.run(op::ShowPopup, ePopupSort, 0);
        return;
    }
    m_SelectedKey = key;
    if (key == kSystemNodeKey) {
        m_ports.ops.run(op::ShowPopup, ePopupSystem, 0);
        return;
    }
    m_ports.ops.run(op::ShowPopup, ePopupSite, key.startsWith(QLatin1String("TL")) ? keyID(key) : 0);
}

void HomeMgr::HomeListDoubleClick(const QString& key)
{
    HomeHideToolTip();
    if (isNone(key)) return;
    // IDs are 32-bit all the way to the Programming screen.
    const qint32 id = keyID(key);
    m_ports.ops.run(op::GoToProgram,
                    DeviceRef{GetKeyKind(key) == QLatin1String("L") ? Level::Site : Level::Programs, id});
}

void HomeMgr::HomeListRightClick(const QString& key)
{
    HomeHideToolTip();
    if (key == QLatin1String("Verify")) {
        m_ports.ops.run(op::ShowPopup, ePopupVerify, 0);
        return;
    }
    if (key == QLatin1String("Alarm") || key == QLatin1String("Sensors") || key == QLatin1String("Off")) return;
    if (GetKeyKind(key) == QLatin1String("L")) {
        m_ports.ops.run(op::ShowPopup, ePopupSite, keyID(key));
        return;
    }
    m_ports.ops.run(op::ShowPopup, ePopupController, keyID(key));
    // The command may have changed what the Home screen shows, unless it left the screen.
    if (m_ports.ops.run(op::ActiveScreen) == eHomeScreen) {
        RefreshTreeData();
        RefreshListData();
    }
}

QString HomeMgr::listZone(int x, const std::array<int, 6>& L)
{
    // L[i] is the left edge of column i + 1.
    if (L[3] < x && x < L[4]) return QStringLiteral("Alarm");
    if (L[4] < x && x < L[5]) return QStringLiteral("Off");
    if (x > L[5]) return QStringLiteral("Verify");
    if (L[2] < x && x < L[3]) return QStringLiteral("Sensors");
    return {};
}

void HomeMgr::listMousePress(int button, int x, const std::array<int, 6>& columnLefts, const QString& column4Header,
                             const QString& rowKey)
{
    const bool row = !isNone(rowKey);
    if (button == eLeftButton) {
        if (row) m_view.showSelectedRow(rowKey);
        return;
    }
    if (button != eRightButton) return;
    QString key = kNoKey;
    QString zone;
    if (column4Header == m_seams.texts->text(322)) {
        zone = listZone(x, columnLefts);
        if (zone == QLatin1String("Alarm")) {
            if (!row) return;
            // The alarm items act on one controller; a site row has none of its own, so its Alarms
            // cell opens the site's own menu (whose Alarms item covers the site).
            if (GetKeyKind(rowKey) != QLatin1String("C")) zone.clear();
        }
    }
    if (row) {
        if (zone.isEmpty()) key = rowKey;
        m_view.showSelectedRow(rowKey);
    }
    if (zone == QLatin1String("Alarm")) {
        HomeHideToolTip();
        m_ports.ops.run(op::ShowPopup, ePopupAlarm, keyID(rowKey));
        return;
    }
    if (!zone.isEmpty()) key = zone;
    if (!isNone(key)) HomeListRightClick(key);
}

void HomeMgr::columnClick(int column)
{
    m_sort.columnClick(column);
    m_sort.apply(m_list.rows);
    showList();
}

void HomeMgr::hover(bool list, int x, int y, int width, int height, int indexUnder, const QString& keyUnder,
                    int selectedIndex)
{
    int& last = list ? m_lastListIndex : m_lastTreeIndex;
    const bool inside = x > 15 && y > 15 && x < width - 15 && y < height - 15;
    if (!inside || indexUnder < 0) {
        HomeHideToolTip();
        last = kOutside;
        return;
    }
    if (selectedIndex >= 0 && indexUnder == selectedIndex) {
        if (indexUnder != last) HomeShowToolTip(keyUnder);
    } else {
        HomeHideToolTip();
    }
    last = indexUnder;
}

void HomeMgr::HomeShowToolTip(const QString& key)
{
    const auto text = buildTipText(m_ports.system, *m_seams.texts, *m_seams.boxes, key);
    if (text) m_tip.arm(*text, key);
}

HomeState HomeMgr::saveState() const
{
    return {m_ListViewMode, m_filters, m_SelectedKey};
}

void HomeMgr::restoreState(const HomeState& state)
{
    m_ListViewMode = state.listViewMode;
    m_filters = state.filters;
    m_SelectedKey = state.selectedKey;
    // The list may show another mode since: the screen was left in Report, say, after this record was
    // made in Icons.
    m_view.showListView(m_ListViewMode);
}

bool HomeMgr::setListViewMode(ListView mode)
{
    HomeHideToolTip();
    if (m_ListViewMode == mode) return false;
    m_ListViewMode = mode;
    m_view.showListView(mode);
    showList(); // the rows' pictures at the new size
    return true;
}

void HomeMgr::setFilter(Filter which, bool pressed)
{
    HomeHideToolTip();
    m_filters.at(which) = pressed;
    RefreshTreeData();
    RefreshListData();
}

} // namespace zamo
