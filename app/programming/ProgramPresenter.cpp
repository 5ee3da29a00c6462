#include "ProgramPresenter.h"

#include "core/LongWork.h"
#include "core/TextProvider.h"
#include "mainwindow/Operations.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/Controllers.h"
#include "zamcore/cController.h"
#include "zamcore/cSite.h"
#include "zamcore/cSystem.h"
#include "zamplatform/ZamError.h"

namespace zamo::programming {

namespace {

// The hourglass for a scope, through the view.
class BusyPointer {
public:
    explicit BusyPointer(ProgramView& view) : m_view(view) { m_view.busyPointer(true); }
    ~BusyPointer() { m_view.busyPointer(false); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    ProgramView& m_view;
};
} // namespace

ProgramPresenter::ProgramPresenter(ScreenPorts ports, Seams seams, ProgramView& view)
    : m_ports(ports), m_seams(std::move(seams)), m_view(view)
{}

QString ProgramPresenter::selectedTabKey() const
{
    return m_selectedTab >= 0 && m_selectedTab < int(m_tabs.size()) ? m_tabs[size_t(m_selectedTab)].key : QString();
}

void ProgramPresenter::RefreshProgramScreen()
{
    m_view.relayout();
    if (treeIsCurrent()) {
        // The tree shows the network as it is: reading every controller again for its node costs a
        // maximal network's opening more than the rest of it (its ten thousand controllers lie apart
        // in memory once a year of history has been read).
        resolveDevice();
        m_view.selectNode(QString());
        applyLevelToModel();
    } else {
        BuildProgramTree();
    }
    BuildProgramTabs();
    ClickProgramTab();
}

// A device that is no longer there (deleted meanwhile, or an ID from elsewhere): the system instead.
void ProgramPresenter::resolveDevice()
{
    zam::cSystem& sys = m_ports.system;
    Level& level = m_state.ProgramLevel;
    const qint32 id = m_state.ProgramDeviceID;
    bool gone = false;
    switch (level) {
    case Level::System: break;
    case Level::Site: gone = !sys.Sites()->findByID(id); break;
    case Level::Controller:
    case Level::Programs: gone = !sys.Controllers()->findByID(id); break;
    default: gone = true; break;
    }
    if (gone) level = Level::System;
    if (level == Level::System) m_state.ProgramDeviceID = sys.SystemID();
}

// The model's current site and controller follow the device shown; a controller without a model (an
// empty site-interface place) is shown as its site.
void ProgramPresenter::applyLevelToModel()
{
    zam::cSystem& sys = m_ports.system;
    switch (m_state.ProgramLevel) {
    case Level::Site: sys.Sites()->setCurrentID(m_state.ProgramDeviceID); break;
    case Level::Controller:
    case Level::Programs: {
        const auto controller = sys.Controllers()->byID(m_state.ProgramDeviceID);
        sys.Controllers()->setCurrentID(controller->ControllerID());
        sys.Sites()->setCurrentID(controller->LocationID());
        if (controller->ControllerType() == zam::eNoController) {
            m_state.ProgramDeviceID = controller->LocationID();
            m_state.ProgramLevel = Level::Site;
            // A site interface's place whose site is gone: the system.
            resolveDevice();
        }
        break;
    }
    default: break;
    }
}

void ProgramPresenter::BuildProgramTree()
{
    resolveDevice();
    const TreeSource now = sourceNow();
    // The nodes prepareTree read, while the network is still the one they were read from.
    std::vector<ProgramNode> nodes = m_prepared && sameSource(m_prepared->second, now)
                                         ? std::move(m_prepared->first)
                                         : buildProgramTreeNodes(m_ports.system);
    m_prepared.reset();
    // The same collections as the tree shows: a rename, an add or a delete changes the items it
    // touches; another file's network is filled afresh.
    const bool sameCollections = m_treeShown && now.sites.lock() == m_treeOf.sites.lock() &&
                                 now.controllers.lock() == m_treeOf.controllers.lock();
    m_treeOf = now;
    showNodes(std::move(nodes), sameCollections);
    applyLevelToModel();
}

void ProgramPresenter::showNodes(std::vector<ProgramNode> nodes, bool sameCollections)
{
    const std::optional<ProgramTreeEdit> edit =
        sameCollections ? programTreeEdit(m_nodes, nodes) : std::optional<ProgramTreeEdit>();
    // The tree already shows these nodes (an opening of the screen on an unchanged network): its items
    // stay; on a maximal network a refill is some ten thousand items made and measured again, well
    // over what a user's rename or delete may hold the window for.
    if (edit && edit->unchanged()) {
        m_view.selectNode(QString());
    } else if (edit && edit->removed + edit->inserted <= kMostEditedNodes) {
        m_nodes = std::move(nodes);
        m_view.treeEdited(*edit);
        m_view.selectNode(QString());
    } else {
        m_nodes = std::move(nodes);
        m_view.treeChanged();
        m_treeShown = true;
    }
}

// The site a device is or stands in; 0 for the system or a device no longer there.
qint32 ProgramPresenter::siteOf(DeviceRef device) const
{
    const zam::cSystem& sys = m_ports.system;
    switch (device.level) {
    case Level::Site: return device.id;
    case Level::Controller:
    case Level::Programs: {
        const auto c = sys.Controllers() ? sys.Controllers()->findByID(device.id) : nullptr;
        return c ? c->LocationID() : 0;
    }
    default: return 0;
    }
}

// After a rename, an add or a delete on the screen: the tree reads again the system's node and the
// nodes of the site the change was in, not the whole network. The source the tree was built from stays
// as it was, so that the next opening reads the whole network again if anything else changed.
void ProgramPresenter::refreshTree(qint32 siteID)
{
    const TreeSource now = sourceNow();
    const bool sameCollections = m_treeShown && now.sites.lock() == m_treeOf.sites.lock() &&
                                 now.controllers.lock() == m_treeOf.controllers.lock() && now.sites.lock() &&
                                 now.controllers.lock();
    if (!sameCollections) {
        BuildProgramTree();
        return;
    }
    resolveDevice();
    showNodes(rereadProgramTreeNodes(m_ports.system, m_nodes, siteID), true);
    applyLevelToModel();
}

void ProgramPresenter::BuildProgramTabs()
{
    DeviceRef device = shownDevice();
    ProgramTabs built = buildProgramTabs(m_ports.system, *m_seams.texts, device);
    m_state.ProgramLevel = device.level;
    m_tabs = std::move(built.tabs);
    m_selectedTab = m_tabs.empty() ? -1 : (built.selected >= 0 ? built.selected : 0);
    m_view.tabsChanged();
}

ProgramPresenter::TreeSource ProgramPresenter::sourceNow() const
{
    const zam::cSystem& sys = m_ports.system;
    return {sys.Sites(), sys.Controllers(), sys.changeCount()};
}

// A collection replaced (another file opened) or a change marked in between tells two apart.
bool ProgramPresenter::sameSource(const TreeSource& a, const TreeSource& b)
{
    return a.changes == b.changes && a.sites.lock() == b.sites.lock() && a.controllers.lock() == b.controllers.lock() &&
           a.sites.lock() != nullptr && a.controllers.lock() != nullptr;
}

bool ProgramPresenter::treeIsCurrent() const
{
    return m_treeShown && sameSource(m_treeOf, sourceNow());
}

void ProgramPresenter::prepareTree()
{
    if (!m_seams.longWork || treeIsCurrent()) return;
    const zam::cSystem& sys = m_ports.system;
    std::vector<ProgramNode> nodes;
    // Reading only: the model is the worker's while the progress window keeps the user off it.
    m_seams.longWork->run(
        {withoutAccelerator(m_seams.texts->text(598)), {m_seams.texts->text(2300)}, Cancel::NotAllowed},
        [&](zam::WorkProgress&) { nodes = buildProgramTreeNodes(sys); });
    m_prepared.emplace(std::move(nodes), sourceNow());
}

void ProgramPresenter::selectTabKey(const QString& key)
{
    for (int i = 0; i < int(m_tabs.size()); ++i) {
        if (m_tabs[size_t(i)].key != key) continue;
        m_selectedTab = i;
        m_view.selectTab(i);
        return;
    }
}

void ProgramPresenter::selectShownNode()
{
    QString key;
    switch (m_state.ProgramLevel) {
    case Level::System: key = m_nodes.empty() ? QString() : m_nodes.front().key; break;
    case Level::Site: key = QStringLiteral("L") + QString::number(m_state.ProgramDeviceID); break;
    case Level::Controller: key = QStringLiteral("C") + QString::number(m_state.ProgramDeviceID); break;
    default: break;
    }
    m_view.selectNode(key);
}

void ProgramPresenter::ClickProgramTab()
{
    ShowProgramTab();
    RefreshProgramButtons();
}

void ProgramPresenter::ShowProgramTab()
{
    m_view.showPanel(kNoPanel);
    m_panel = kNoPanel;
    const BusyPointer pointer(m_view);
    m_filledAsAdmin = m_seams.mayAdminister(false);
    const QString key = selectedTabKey();
    if (key.isEmpty()) return; // no tab: the device is gone, nothing to show
    const DeviceRef device = shownDevice();
    int panel = kNonWaterPanel;
    if (key == QLatin1String("H")) {
        panel = kHardwarePanel;
        m_view.fillHardware(device);
    } else if (key == QLatin1String("Y")) {
        panel = kSchedulingPanel;
        m_view.fillScheduling(device.id);
    } else {
        m_view.fillNonWater(device);
    }
    m_panel = panel;
    m_view.showPanel(panel);
}

void ProgramPresenter::RefreshProgramButtons()
{
    const bool administrator = m_seams.mayAdminister(false);
    const auto sites = m_ports.system.Sites();
    m_view.setButtons(administrator, administrator && sites && sites->count() > 0, administrator);
}

void ProgramPresenter::userLevelChecked()
{
    RefreshProgramButtons();
    if (m_panel != kNoPanel && m_seams.mayAdminister(false) != m_filledAsAdmin) ShowProgramTab();
}

void ProgramPresenter::LeaveControllerCheck()
{
    zam::CVerifyMgr* verify = m_ports.verifyMgr;
    if (!verify || verify->LastControllerKey().isEmpty()) return;
    verify->setControllerLostFocus(true);
    m_ports.ops.run(op::RunVerificationIfDue, false);
}

void ProgramPresenter::ProgramTreeNodeClick(const QString& key, Level tag)
{
    zam::cSystem& sys = m_ports.system;
    zam::CVerifyMgr* verify = m_ports.verifyMgr;
    const qint32 id = nodeID(key);
    switch (tag) {
    case Level::System:
        LeaveControllerCheck();
        if (verify) verify->setLastObjectType(QStringLiteral("System"));
        break;
    case Level::Site:
        sys.Sites()->setCurrentID(id);
        sys.Controllers()->setCurrentKey(QStringLiteral("NONE"));
        LeaveControllerCheck();
        if (verify) verify->setLastObjectType(QStringLiteral("Location"));
        break;
    case Level::Controller: {
        const QString controllerKey = zam::Controllers::keyOf(id);
        // The controller shown clicked again keeps its focus; any other device shown loses it.
        if (shownDevice() == DeviceRef{Level::Controller, id}) {
            if (verify) verify->setControllerLostFocus(false);
        } else {
            LeaveControllerCheck();
        }
        if (verify) {
            verify->setLastObjectType(QStringLiteral("Controller"));
            verify->setLastControllerKey(controllerKey);
        }
        sys.Controllers()->setCurrentID(id);
        if (const auto c = sys.Controllers()->findByID(id)) sys.Sites()->setCurrentID(c->LocationID());
        break;
    }
    default: return;
    }
    m_state = {id, tag};
    BuildProgramTabs();
    // The first tab, whatever the build selected: non-water windows, or a controller's Scheduling.
    if (!m_tabs.empty()) {
        m_selectedTab = 0;
        m_view.selectTab(0);
    }
    ClickProgramTab();
}

void ProgramPresenter::ProgramTreeRightClick(const QString& key)
{
    zam::cSystem& sys = m_ports.system;
    const auto sites = sys.Sites();
    const auto controllers = sys.Controllers();
    const QString siteBefore = sites->CurrentKey();
    const QString controllerBefore = controllers->CurrentKey();
    const ProgramState shown = m_state;
    m_saveStateChanged = false;
    const QString kind = key == QLatin1String("None") ? QString() : nodeKind(key);
    if (key == QLatin1String("None")) {
        m_ports.ops.run(op::ShowPopup, ePopupSort, 0);
    } else if (kind == QLatin1String("S")) {
        LeaveControllerCheck();
        m_ports.ops.run(op::ShowPopup, ePopupSystem, 0);
    } else if (kind == QLatin1String("L")) {
        LeaveControllerCheck();
        m_ports.ops.run(op::ShowPopup, ePopupSite, nodeID(key));
    } else if (kind == QLatin1String("C")) {
        const QString controllerKey = zam::Controllers::keyOf(nodeID(key));
        zam::CVerifyMgr* verify = m_ports.verifyMgr;
        if (verify && !verify->LastControllerKey().isEmpty() &&
            verify->LastControllerKey().compare(controllerKey, Qt::CaseInsensitive) != 0) {
            verify->setControllerLostFocus(true);
            m_ports.ops.run(op::RunVerificationIfDue, false);
        }
        m_ports.ops.run(op::ShowPopup, ePopupController, nodeID(key));
    } else {
        return;
    }
    // Back from the pop-up on the same device: a command of the pop-up may have moved the model's
    // current keys (a transmission walks the sites it serves); they name what the panel shows again.
    const bool stillShown = m_ports.ops.run(op::ActiveScreen) == eProgramScreen && m_state == shown;
    if (!stillShown) return;
    sites->setCurrentKey(siteBefore);
    controllers->setCurrentKey(controllerBefore);
    selectShownNode();
    // A command of the pop-up changed the network (a season adjust or rain-off days sent to the
    // field, say): the panel shows it now, whether or not the command's own window took the screen
    // over and rebuilt it.
    if (m_saveStateChanged && m_panel != kNoPanel) ShowProgramTab();
}

void ProgramPresenter::ShowHardwareTab()
{
    selectTabKey(QStringLiteral("H"));
    ClickProgramTab();
}

void ProgramPresenter::showDevice(DeviceRef device, const QString& tabKey)
{
    m_state = {device.id, device.level};
    resolveDevice();
    BuildProgramTabs();
    m_selectedTab = m_tabs.empty() ? -1 : 0;
    if (m_selectedTab >= 0) m_view.selectTab(0);
    if (!tabKey.isEmpty()) selectTabKey(tabKey);
    ClickProgramTab();
    // The device shown after an add is the one added; after a delete, the site or system it was in.
    refreshTree(siteOf(shownDevice()));
    selectShownNode();
}

void ProgramPresenter::tabChosen(int index)
{
    if (index < 0 || index >= int(m_tabs.size())) return;
    m_selectedTab = index;
    ClickProgramTab();
}

void ProgramPresenter::GoToSensorSetup()
{
    zam::cSystem& sys = m_ports.system;
    const auto controller = sys.Controllers()->findByID(m_state.ProgramDeviceID);
    if (m_state.ProgramLevel != Level::Controller || !controller) return;
    const qint32 siteID = controller->LocationID();
    m_state = {siteID, Level::Site};
    sys.Sites()->setCurrentID(siteID);
    BuildProgramTabs();
    selectTabKey(QStringLiteral("H"));
    m_view.selectNode(QStringLiteral("L") + QString::number(siteID));
    ClickProgramTab();
}

void ProgramPresenter::namesChanged()
{
    const QString tab = selectedTabKey();
    // The names the screen changes are those of the device it shows (its Hardware tab's name fields).
    refreshTree(siteOf(shownDevice()));
    selectShownNode();
    BuildProgramTabs();
    selectTabKey(tab);
}

void ProgramPresenter::sensorSettingsChanged(qint32 siteID)
{
    m_sensorSettingsChanged = true;
    m_sensorSiteID = siteID;
}

void ProgramPresenter::AskSendSensorSettings()
{
    m_sensorSettingsChanged = false;
    const SensorAnswer answer = m_seams.showSensorDialog ? m_seams.showSensorDialog() : SensorAnswer::Later;
    // The synchronization is an administrator's: a user who is no longer one is told so.
    if (answer == SensorAnswer::SendNow && m_seams.mayAdminister(true)) {
        // The site whose sensors were edited, as long as it is still there.
        const auto site = m_ports.system.Sites()->findByID(m_sensorSiteID);
        if (site) m_ports.ops.run(op::SyncSiteFull, site->sitEID());
    }
    m_sensorSettingsChanged = false;
}

} // namespace zamo::programming
