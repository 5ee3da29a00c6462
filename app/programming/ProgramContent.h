#pragma once

// What the Programming screen shows of the network, as plain values: the device tree's nodes, the
// tab strip's tabs for the device shown, and the screen's layout in twips. No widgets: the screen
// shows these and the rules' tests read them.

#include "core/DeviceRef.h"
#include "core/FlowSetting.h"
#include "core/Privilege.h"
#include "mainwindow/ScreenPorts.h"
#include "zamplatform/DateTime.h"

#include <QRect>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <vector>

namespace zam {
class cSystem;
} // namespace zam

namespace zamo {

class BusyState;
class MessageBoxes;
class TextProvider;
class VerificationSettings;

// The device the Programming screen shows, as the back stack keeps it: its database ID first, then
// its level (Level::Programs: a controller opened on its Scheduling tab, which the tab build turns
// into Level::Controller).
struct ProgramState {
    qint32 ProgramDeviceID = 1;
    Level ProgramLevel = Level::System;
    bool operator==(const ProgramState&) const = default;
};

namespace programming {

// What every presenter of the screen reaches of the outside world, beside its ports (the network, the
// routines and the notifier, ScreenPorts.h): the texts and boxes, the user-level check (Privilege.h),
// the clock, the settings the panels show values in, and the busy state long work holds.
struct PresenterSeams {
    const TextProvider* texts = nullptr;
    MessageBoxes* boxes = nullptr;
    PrivilegeCheck hasPrivilege;
    // The moment now (the run's clock).
    std::function<zam::DateTime()> now;
    // The program's flow-unit setting; none: gallons.
    std::function<FlowSetting()> flowSetting;
    // The automatic verification's settings: the days a run covers, read here; the Hardware tab also
    // changes them. None: off and 0 days.
    VerificationSettings* verification = nullptr;
    // The program's short time format ("hh:mm AM/PM", "H:mm", "HH:mm").
    std::function<QString()> shortTimeFormat;
    BusyState* busy = nullptr;

    // Whether the user is an administrator; a refusal with showMessage says so in its box.
    bool mayAdminister(bool showMessage) const { return zamo::mayAdminister(hasPrivilege, showMessage); }
    // The flow-unit setting, gallons when none is reached.
    FlowSetting flowUnits() const { return flowSetting ? flowSetting() : FlowSetting::Gallons; }
};

// A presenter changed the network: the save mark is set and told; a change of what waters asks for
// the automatic verification when the user leaves the controller.
void markChanged(const ScreenPorts& ports, bool watering);

// One node of the device tree.
struct ProgramNode {
    QString key;               // "S", "L" or "C" and the device's database ID
    QString text;              // the system's name; " " and the device label for a site or a controller
    QString image;             // "System", "Location" or "Controller"
    Level tag = Level::System; // the node's level
    int parent = -1;           // the index of the parent node, -1 at the top level
    bool operator==(const ProgramNode&) const = default;
};

// The tree's nodes in display order: the system, then each site followed by its controllers.
std::vector<ProgramNode> buildProgramTreeNodes(const zam::cSystem& system);
// The same nodes read again after a change of one site or of the system alone (a rename, a device added
// or deleted): the system's node and that site's nodes (0: none) are read from the network, and every
// other site's are taken from the nodes shown, in the network's order of its sites, so that the sites no
// longer there go and a site not shown is read. On a maximal network this reads a hundred nodes, not ten
// thousand.
std::vector<ProgramNode> rereadProgramTreeNodes(const zam::cSystem& system, const std::vector<ProgramNode>& shown,
                                                qint32 siteID);

// How the tree's nodes changed from one build to the next, so that a tree showing the earlier build
// changes only the items that differ: the nodes [first, first + removed) of the earlier build give way
// to the nodes [first, first + inserted) of the later one; the nodes before them are the same, and the
// nodes after them the same apart from their index. In place: each node given way to is the same
// device as the one that takes its place (a rename), so that its item stays and only its text changes.
struct ProgramTreeEdit {
    int first = 0;
    int removed = 0;
    int inserted = 0;
    bool inPlace = false;
    bool unchanged() const { return removed == 0 && inserted == 0; }
    bool operator==(const ProgramTreeEdit&) const = default;
};

// The edit from one build of the nodes to the next (unchanged() when they are alike); none when the
// nodes that stay would not keep their parents (a controller moved from a site that stays into one that
// comes, say), which only a fill shows.
std::optional<ProgramTreeEdit> programTreeEdit(const std::vector<ProgramNode>& before,
                                               const std::vector<ProgramNode>& after);

// A node key's parts: its first letter and the ID after it (0 when it holds none).
QString nodeKind(const QString& key);
qint32 nodeID(const QString& key);

// One tab of the strip: its key ("S", "L", "C" non-water windows, "H" Hardware, "Y" Scheduling) and
// caption.
struct ProgramTab {
    QString key;
    QString caption;
    bool operator==(const ProgramTab&) const = default;
};

struct ProgramTabs {
    std::vector<ProgramTab> tabs;
    int selected = -1; // the tab the build selects; -1: the strip's first tab
};

// The tabs of a device; none when the network has no such site or controller. Level::Programs selects
// the Scheduling tab and becomes Level::Controller; Level::Controller selects Hardware.
ProgramTabs buildProgramTabs(const zam::cSystem& system, const TextProvider& texts, DeviceRef& device);
// The manual's topic of a tab: "Scheduling", "NonWaterWindows" or "Hardware"; empty for an unknown key.
QString programTabHelpTopic(const QString& tabKey);

// The screen's layout in twips: the tree at the left, the splitter right of it, the tab strip right
// of the splitter and the three panels (8775 wide, at least 6735 high) under the strip's tabs.
struct ProgramGeometry {
    QRect tree;
    QRect splitter;
    QRect tabStrip;
    QRect panel;
};

class ProgramLayout {
public:
    static constexpr int kTreeLeft = 120;
    static constexpr int kTreeTop = 90;
    static constexpr int kSplitterWidth = 60;
    static constexpr int kPanelWidth = 8775;
    static constexpr int kPanelHeight = 6735;
    // The splitter never goes left of this (or of the tree's least width, where that is more) nor right
    // of the frame's width less kRightRoom.
    static constexpr int kLeftmostSplitter = 2400;
    static constexpr int kRightRoom = 9120;
    // The most the tree's least width may ask: a longer name than that scrolls.
    static constexpr int kMostLeastTree = 4800;

    // The tree's least width for the width its widest node needs: not below the leftmost splitter's,
    // not above kMostLeastTree.
    static int leastTree(int widestNode);
    // The smallest frame the screen is laid out in (the main window keeps to it): the tree at its
    // least width left of the splitter, the room of the strip right of it, and a panel under a tab
    // strip of that height.
    static QSize minimumFrame(int tabStripHeight, int leastTreeWidth = kLeftmostSplitter - kTreeLeft);
    // The splitter's place until the user moves it: the tree as wide as its widest name needs, even
    // beyond its least width where the frame has the room, the strip the rest, within the splitter's
    // bounds.
    static int initialSplitterLeft(int frameWidth, int leastTreeWidth = kLeftmostSplitter - kTreeLeft);
    // A layout pass moves a splitter that stands too far right back to its rightmost place, and one
    // left of its leftmost (the frame was narrower, or the tree needs more) back to the leftmost, so
    // that the tree never vanishes.
    static int splitterOnLayout(int splitterLeft, int frameWidth, int leastTreeWidth = kLeftmostSplitter - kTreeLeft);
    // The splitter after a resize once the user has moved it: the tree keeps the width it was given
    // (within the bounds), so that what a wider frame adds goes to the strip.
    static int splitterKeepingTree(int treeWidth, int frameWidth, int leastTreeWidth = kLeftmostSplitter - kTreeLeft);
    // Dragging: x is the pointer relative to the splitter; the new place is kept within bounds.
    static int movedSplitter(int splitterLeft, int x, int frameWidth,
                             int leastTreeWidth = kLeftmostSplitter - kTreeLeft);
    // Everything else follows the splitter; the panels stand right below the tab strip's tabs (of the
    // given height), centred across the strip, as high as the design's panel or down to the strip's
    // foot in a higher frame. Widths and heights never go below zero.
    static ProgramGeometry layout(int frameWidth, int frameHeight, int splitterLeft, int tabStripHeight = 0);
};

} // namespace programming
} // namespace zamo
