#pragma once

// The Programming screen's presenter: the device shown (ProgramLevel, ProgramDeviceID), the tree and
// the tab strip built from the model, node clicks, right clicks and tab clicks, the panel switch, the
// leave-controller check, the toolbar buttons by user level and the question whether to send changed
// sensor settings. No widgets: the screen shows what it builds through View and forwards its events.

#include "ProgramContent.h"

#include "dialogs/DialogLogic.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zam {
class Controllers;
class Sites;
} // namespace zam

namespace zamo {

class LongWork;
class MessageBoxes;
class TextProvider;

namespace programming {

// What the presenter asks of the screen's widgets.
class ProgramView {
public:
    virtual ~ProgramView() = default;
    // The tree was rebuilt (nodes()); select no node from it. Not called when a rebuild found the nodes
    // the tree shows already: no node is selected then (selectNode("")).
    virtual void treeChanged() = 0;
    // The tree's nodes changed by that edit (nodes() holds the later build): the items of the nodes
    // that stay are kept. No node is selected after it (the presenter selects one).
    virtual void treeEdited(const ProgramTreeEdit& edit) = 0;
    // Selects a node without a node click ("" for none).
    virtual void selectNode(const QString& key) = 0;
    // The strip was rebuilt (tabs()); its selected tab is selectedTab().
    virtual void tabsChanged() = 0;
    // Selects a tab without a tab click.
    virtual void selectTab(int index) = 0;
    // Hides every panel (kNoPanel), or shows one.
    virtual void showPanel(int panel) = 0;
    // The hourglass while a panel fills.
    virtual void busyPointer(bool busy) = 0;
    // The layout after the frame's size or the splitter changed.
    virtual void relayout() = 0;
    // Fill the panel of a tab for the device shown (Scheduling: a controller's).
    virtual void fillHardware(DeviceRef device) = 0;
    virtual void fillScheduling(qint32 controllerID) = 0;
    virtual void fillNonWater(DeviceRef device) = 0;
    // The toolbar's Add, Delete and Settings buttons.
    virtual void setButtons(bool add, bool remove, bool settings) = 0;
};

class ProgramPresenter {
public:
    // The panels that share the tab strip's place.
    enum Panel { kNoPanel, kNonWaterPanel, kHardwarePanel, kSchedulingPanel };

    struct Seams : PresenterSeams {
        // The sensor question; none: later.
        std::function<SensorAnswer()> showSensorDialog;
        // Where an opening reads the network for the tree (prepareTree); none: on the calling thread.
        LongWork* longWork = nullptr;
    };

    // The routines it runs: ShowPopup (the menu of the node clicked), ActiveScreen,
    // RunVerificationIfDue when a controller loses the focus, and SyncSiteFull when the user sends
    // changed sensor settings now.
    ProgramPresenter(ScreenPorts ports, Seams seams, ProgramView& view);

    // The state the back stack keeps, and the device the screen opens at (GoToProgram's level and ID).
    const ProgramState& state() const { return m_state; }
    void setState(const ProgramState& state) { m_state = state; }
    Level ProgramLevel() const { return m_state.ProgramLevel; }
    DeviceRef shownDevice() const { return {m_state.ProgramLevel, m_state.ProgramDeviceID}; }
    qint32 ProgramDeviceID() const { return m_state.ProgramDeviceID; }

    // Before the screen opens: when the tree does not show the network as it is, its nodes are read
    // as long work (a worker thread under the progress window; a maximal network's ten thousand
    // controllers take the user-interface thread too long), for the RefreshProgramScreen that follows.
    void prepareTree();
    // Layout, tree, tabs and the selected tab's panel for the device shown. The tree is built again
    // only when the network changed since it was built: another file opened, or a change marked
    // (setsaveDirty(true), as every edit of the program marks it).
    void RefreshProgramScreen();
    // The node of the device shown, selected without a click (GoToProgram's last step).
    void selectShownNode();
    void BuildProgramTree();
    void BuildProgramTabs();
    void ClickProgramTab();
    void ShowProgramTab();
    void RefreshProgramButtons();

    // The tree: a node clicked (key and tag as the node holds them), a right click on a node's key or
    // "None". The strip: the user chose the tab at that index.
    void ProgramTreeNodeClick(const QString& key, Level tag);
    // The Hardware tab selected and shown (the "Hardware" command and the pop-ups' Configure Hardware).
    void ShowHardwareTab();
    void ProgramTreeRightClick(const QString& key);
    void tabChosen(int index);

    // The screen at a device after an add or a delete: its tabs with the tab of that key ("" the
    // first) shown, and the tree rebuilt with the device's node selected.
    void showDevice(DeviceRef device, const QString& tabKey);
    // The cover frame's button: the site of the shown controller on its Hardware tab.
    void GoToSensorSetup();
    // A name was stored: the tree and the strip show it; the tab shown stays selected.
    void namesChanged();
    // The user level may have changed (after a login): a panel filled for another level is filled again.
    void userLevelChecked();
    // The network was marked changed or saved (the notifier's saveStateChanged).
    void saveStateChanged() { m_saveStateChanged = true; }

    // Sensor settings changed since they were last offered for sending, and the question.
    bool SensorSettingsChanged() const { return m_sensorSettingsChanged; }
    void sensorSettingsChanged(qint32 siteID);
    void AskSendSensorSettings();

    void LeaveControllerCheck();

    const std::vector<ProgramNode>& nodes() const { return m_nodes; }
    const std::vector<ProgramTab>& tabs() const { return m_tabs; }
    int selectedTab() const { return m_selectedTab; }
    QString selectedTabKey() const;
    int shownPanel() const { return m_panel; }

private:
    void resolveDevice();
    void applyLevelToModel();
    bool treeIsCurrent() const;
    // The nodes shown from now on: the tree told of them as an edit where it shows the same network's.
    void showNodes(std::vector<ProgramNode> nodes, bool sameCollections);
    qint32 siteOf(DeviceRef device) const;
    void refreshTree(qint32 siteID);
    // The network the nodes were built from: its collections and its count of marked changes.
    struct TreeSource {
        std::weak_ptr<const zam::Sites> sites;
        std::weak_ptr<const zam::Controllers> controllers;
        quint64 changes = 0;
    };

    TreeSource sourceNow() const;
    static bool sameSource(const TreeSource& a, const TreeSource& b);
    void selectTabKey(const QString& key);

    // The most nodes an edit of the tree removes and inserts (a site of a hundred controllers, deleted or
    // made, is a hundred and one); beyond that the tree is filled afresh, which makes its items at once.
    static constexpr int kMostEditedNodes = 1000;

    ScreenPorts m_ports;
    Seams m_seams;
    ProgramView& m_view;
    ProgramState m_state;
    std::vector<ProgramNode> m_nodes;
    // The view has been given m_nodes (treeChanged) since the presenter was made.
    bool m_treeShown = false;
    TreeSource m_treeOf;
    // The nodes prepareTree read, and the network they were read from.
    std::optional<std::pair<std::vector<ProgramNode>, TreeSource>> m_prepared;
    std::vector<ProgramTab> m_tabs;
    int m_selectedTab = -1;
    int m_panel = kNoPanel;
    bool m_filledAsAdmin = false;
    bool m_sensorSettingsChanged = false;
    // Set by every change of the save state; a pop-up's command that changed the network set it.
    bool m_saveStateChanged = false;
    qint32 m_sensorSiteID = 0;
};

} // namespace programming
} // namespace zamo
