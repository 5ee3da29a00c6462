#pragma once

// The Programming screen of the main window (fraProgramScreen): the device tree (tvwProgramTree), the
// splitter (picProgramSplitter), the tab strip (tabProgramFunctions) and, under it, the three panels
// of the tabs: the non-water windows (fraDeviceConfiguration), the Hardware tab
// (fraHardwareConfiguration) and a controller's Scheduling tab (fraSummaryConfiguration). ProgramPresenter,
// HardwarePresenter and NonWaterPresenter hold the rules; this class shows what they build and forwards the
// mouse, keyboard and focus events to them.

#include "ProgramCommands.h"
#include "ProgramPresenter.h"
#include "device/ControllerPresenter.h"
#include "device/DevicePresenter.h"
#include "device/HardwarePresenter.h"
#include "scheduling/NonWaterPresenter.h"
#include "scheduling/SchedulePresenter.h"

#include "core/Privilege.h"
#include "core/VerifyMode.h"
#include "dialogs/DialogBoxMgr.h"
#include "mainwindow/ScreenBase.h"
#include "reports/PrintMgr.h"
#include "ui/FillScope.h"

#include <QHash>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QFrame;
class QKeyEvent;
class QMouseEvent;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace zam {
class Clock;
class CVerifyMgr;
class cVerFunctions;
class SettingsStore;
} // namespace zam

namespace zamo {

class BusyState;
class HelpDesk;

// One of the widest names of the Programming screen's tree: its text, its indentation and the room
// its row keeps beside the text (icon and margins), in pixels.
struct TreeNameSample {
    QString text;
    int indentation = 0;
    int beside = 0;
};
struct DeviceDialogPorts;
class SettingsMgr;
class VerificationSettings;

// What the Programming screen uses beside its window, read at each use as the run holds it: the
// run's texts, boxes, network, notifier, long work, modal seam and dialog owner (as the dialogs read
// them) with the dialog set its questions open in; the verification engine and manager, the busy
// state and the clock; the settings, the user-level check and the automatic verification's settings
// (read and stored by the Hardware tab); the print services and the manual. The wiring makes them from the
// run's context (programmingScreenPortsOf in ProgrammingWiring.h).
struct ProgrammingScreenPorts {
    DialogPorts run;
    const std::shared_ptr<DialogSet>& dialogs;
    const std::shared_ptr<zam::cVerFunctions>& verFunctions;
    const std::shared_ptr<zam::CVerifyMgr>& verifyMgr;
    BusyState& busy;
    const std::shared_ptr<zam::Clock>& clock;
    const std::shared_ptr<SettingsMgr>& settingsMgr;
    const PrivilegeCheck& hasPrivilege;
    VerificationSettings& verification;
    std::shared_ptr<PrintServices> printing;
    std::shared_ptr<HelpDesk> help;
};

namespace programming {
class ControllerPanel;
class HardwarePanel;
class NonWaterPanel;
class SchedulePanel;
} // namespace programming

// Which summary cell the Scheduling tab's input field edits; None until a grid is clicked.
enum class SummaryEdit : int { StartTime = 0, CycleTime = 2, SoakTime = 3, None = 4 };

class ProgrammingScreen : public QObject,
                          public ScreenBase<ProgramState>,
                          private programming::ProgramView,
                          private programming::DeviceView,
                          private programming::DeviceBoxes,
                          private ScreenPrintout {
    Q_OBJECT
public:
    ProgrammingScreen(MainContext& context, const ProgrammingScreenPorts& ports);
    ~ProgrammingScreen() override;

    QWidget* page() override;
    void registerOperations(Operations& ops) override;
    void initializeScreen() override;
    void resizeScreen() override;
    QString helpTopic() const override;

    // The screen at that device (Level::Programs: a controller on its Scheduling tab).
    void GoToProgram(DeviceRef device);
    // Takes typing not yet committed in a field of the screen (before a command, a tree click or a
    // screen switch).
    void CommitPendingEdits();

    // The device shown (the presenter holds it).
    const ProgramState& state() const { return m_mgr->state(); }
    programming::ProgramPresenter& mgr() { return *m_mgr; }
    programming::HardwarePresenter& hardware() { return *m_hardware; }
    programming::ControllerPresenter& controller() { return *m_controller; }
    programming::DevicePresenter& devices() { return *m_devices; }
    programming::ProgramCommands& commands() { return *m_commands; }
    programming::NonWaterPresenter& nonWater() { return *m_nonWater; }
    QTreeWidget* tree() const { return m_tree; }
    QTabBar* tabs() const { return m_tabs; }
    QWidget* splitter() const { return m_splitter; }
    programming::HardwarePanel* hardwarePanel() const;
    programming::NonWaterPanel* nonWaterPanel() const;
    QFrame* schedulingPanel() const;
    programming::SchedulePanel* schedulePanel() const;
    programming::SchedulePresenter& schedule() { return *m_schedule; }
    QTreeWidgetItem* treeItem(const QString& key) const;
    // The splitter's left edge in twips.
    int splitterLeft() const { return m_splitterLeft; }

    // The Scheduling panel's values, set at the window's load: the time-format setting ("12 Hour",
    // "24 Hour" or "") for its start-time entry, which summary cell its input field edits (4 after
    // the load) and a guard flag of its editor handlers.
    const QString& timeFormatSetting() const { return m_timeFormatSetting; }
    SummaryEdit SummaryEditKind() const { return m_SummaryEditKind; }
    void setSummaryEditKind(SummaryEdit kind) { m_SummaryEditKind = kind; }
    bool UnwantedFocus() const { return m_UnwantedFocus; }
    void setUnwantedFocus(bool v) { m_UnwantedFocus = v; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    ProgramState saveState() const override { return m_mgr->state(); }
    void restoreState(const ProgramState& state) override { m_mgr->setState(state); }
    void buildScreen() override;
    void leaveScreen() override;

private:
    // ScreenPrintout: no options; the sheet of the device shown.
    void printScreen(PrinterSurface& surface) override;
    // The page, built once: the frame and its controls, group by group.
    void buildPage();
    void buildTree();
    void buildSplitter();
    void buildTabStrip();
    // The frame's least size: the tree at its least width, the strip and a panel under its tabs.
    void keepLeastSize();
    void buildPanels();
    void connectTreeAndTabs();
    void makePresenters();
    void followNetwork();
    void namesChanged();
    void fillTree();
    void fitNamesToTree();
    void showNode(QTreeWidgetItem* item, const programming::ProgramNode& node);
    void insertNodeItem(int index);
    void fitTreeColumn(int column);
    void fillTabs();
    void fitTabCaptions();
    // What the presenter asks of the widgets.
    void treeChanged() override { fillTree(); }
    void treeEdited(const programming::ProgramTreeEdit& edit) override;
    void selectNode(const QString& key) override;
    void tabsChanged() override { fillTabs(); }
    void selectTab(int index) override;
    void showPanel(int panel) override;
    void busyPointer(bool busy) override;
    void relayout() override;
    void fillHardware(DeviceRef device) override;
    void fillScheduling(qint32 controllerID) override;
    void fillNonWater(DeviceRef device) override;
    void setButtons(bool add, bool remove, bool settings) override;
    // What the Add and Delete commands ask of the screen.
    void showDevice(DeviceRef device, const QString& tabKey, int stationRow) override;
    // DeviceBoxes: the program's dialogs for the Add and Delete commands.
    DeviceDialogPorts deviceDialogPorts() const;
    DeviceChoice addDeviceBox(DeviceRows rows) override;
    DeviceChoice deleteDeviceBox(DeviceRows rows) override;
    int addStationsBox(zam::EnumControllerType model, int count) override;
    int removeStationsBox(zam::EnumControllerType model, int count) override;
    std::pair<zam::EnumControllerType, int> controllerBox() override;
    void warningBox(const QString& text) override;
    void treeMouse(QMouseEvent* event);
    bool treeKey(QKeyEvent* key);
    bool splitterMouse(QEvent* event);
    void nodeClick(QTreeWidgetItem* item);
    void sensorQuestion();
    void showWaterDays(int tile);
    void showWizard();
    // The wizard's Create: the site made on this screen's network and shown on it.
    class WizardSite;
    void showNonWaterDialog(const programming::NonWaterDialogSetup& setup, programming::NonWaterEntryCheck& check);

    // The run's texts and boxes, and the window the screen's dialogs show over.
    const TextProvider& texts() const { return *m_ports.run.texts; }
    MessageBoxes& boxes() const { return *m_ports.run.boxes; }
    QWidget* dialogOwner() const;

    ProgrammingScreenPorts m_ports;
    std::unique_ptr<programming::ProgramPresenter> m_mgr;
    std::unique_ptr<programming::HardwarePresenter> m_hardware;
    std::unique_ptr<programming::ControllerPresenter> m_controller;
    std::unique_ptr<programming::DevicePresenter> m_devices;
    std::unique_ptr<programming::ProgramCommands> m_commands;
    std::unique_ptr<programming::NonWaterPresenter> m_nonWater;
    std::unique_ptr<programming::SchedulePresenter> m_schedule;
    QPointer<QFrame> m_frame;
    QTreeWidget* m_tree = nullptr;
    // The tree's items in the order of the presenter's nodes, and the nodes' pictures, each made once.
    std::vector<QTreeWidgetItem*> m_items;
    QHash<QString, QIcon> m_icons;
    QWidget* m_splitter = nullptr;
    QTabBar* m_tabs = nullptr;
    // The first tab's caption whole (fitTabCaptions may show it cut).
    QString m_firstTabCaption;
    QFrame* m_stripBody = nullptr;
    QPointer<programming::HardwarePanel> m_hardwarePanel;
    QPointer<programming::ControllerPanel> m_controllerPanel;
    QPointer<programming::NonWaterPanel> m_nonWaterPanel;
    QPointer<programming::SchedulePanel> m_summary;
    int m_splitterLeft = -1;
    // The tree's width the user gave it by moving the splitter, kept as the frame changes size (twips;
    // -1 while the tree follows its widest name), and the width its widest node asks (ProgramLayout
    // keeps the tree's least width within its bounds).
    int m_treeWidth = -1;
    int m_widestNode = programming::ProgramLayout::kLeftmostSplitter - programming::ProgramLayout::kTreeLeft;
    // The width the tree's column needs for its widest name on one line, a row's height on one line
    // (pixels), and the widest names of each depth: where the tree has less room, the one that wraps
    // onto the most lines sets every row's height.
    int m_nameColumn = 0;
    int m_oneLineRow = 0;
    int m_wrappedRow = 0;
    std::vector<TreeNameSample> m_nameSamples;
    int m_tabStripHeight = 0;
    bool m_splitterDragging = false;
    ui::FillState m_fill;
    QTreeWidgetItem* m_pressedChange = nullptr;
    QString m_timeFormatSetting;
    SummaryEdit m_SummaryEditKind = SummaryEdit::StartTime;
    bool m_UnwantedFocus = false;
};

// The Programming screen for frmMain::setScreen.
std::unique_ptr<Screen> makeProgrammingScreen(MainContext& context, const ProgrammingScreenPorts& ports);

} // namespace zamo
