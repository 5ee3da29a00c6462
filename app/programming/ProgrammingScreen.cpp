#include "ProgrammingScreen.h"

#include "device/ControllerPanel.h"
#include "device/HardwarePanel.h"
#include "scheduling/NonWaterPanel.h"
#include "scheduling/SchedulePanel.h"
#include "scheduling/frmAddNonWW.h"
#include "scheduling/frmWaterdaySchedule.h"
#include "wizard/frmWizard.h"

#include "core/AppServices.h"
#include "core/HelpMgr.h"
#include "core/SettingsMgr.h"
#include "core/StandardBoxes.h"
#include "dialogs/DeviceDialogs.h"
#include "dialogs/DialogBoxMgr.h"
#include "mainwindow/MenuMgr.h"
#include "mainwindow/Operations.h"
#include "mainwindow/ToolbarMgr.h"
#include "reports/PrintMgr.h"
#include "ui/DialogParts.h"
#include "ui/Guard.h"
#include "ui/Modal.h"
#include "ui/MultiEntry.h"
#include "ui/NetworkIcons.h"
#include "ui/Twips.h"
#include "ui/WaitCursor.h"
#include "ui/WrappedRows.h"
#include "ui/ocxInputDevice.h"

#include "zamcore/cSystem.h"
#include "zamcore/modThing.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace zamo {

using namespace programming;

namespace {

constexpr int kKeyRole = Qt::UserRole;
constexpr int kTagRole = Qt::UserRole + 1;
// How the screen's handlers report a failure they caught: "<procedure> <number> <description>".
constexpr ui::BoxShape kShape = ui::BoxShape::SourceNumber;
// The splitter's colour while it is dragged.
const QString kDragging = QStringLiteral("background: #808080;");

QString keyOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kKeyRole).toString() : QString();
}

// How far the tree indents a row of that depth (a decorated root indents its top level too).
int nodeIndentation(const QTreeWidget& tree, int depth)
{
    const int rootLevel = tree.rootIsDecorated() ? 1 : 0;
    return tree.indentation() * (depth + rootLevel);
}

// The width an item's name takes in the tree's column as the tree lays it out: its text and icon,
// indented for its depth.
int nodeItemWidth(const QTreeWidget& tree, QTreeWidgetItem* item, int depth)
{
    return tree.sizeHintForIndex(tree.indexFromItem(item)).width() + nodeIndentation(tree, depth);
}

int depthOf(const QTreeWidgetItem* item)
{
    int depth = 0;
    for (const QTreeWidgetItem* p = item->parent(); p; p = p->parent()) ++depth;
    return depth;
}

// The width the tree's column needs for its widest name as the tree shows it (icon, margins,
// indentation), found once when the tree is filled rather than by laying rows out at every resize: each
// name's width is added up from its characters' (each character measured once), and the widest few of
// each depth by that sum are measured whole as the tree lays them out (kerning moves a name by a pixel
// or two, never past names a character wider). Those measured are kept in samples.
int widestNodeWidth(const QTreeWidget& tree, std::vector<TreeNameSample>& samples)
{
    constexpr size_t kMeasuredPerDepth = 48;
    const QFontMetrics metrics(tree.font());
    QHash<char16_t, int> advances;
    const auto roughWidth = [&](const QString& text) {
        int width = 0;
        for (const QChar c : text) {
            auto it = advances.constFind(c.unicode());
            if (it == advances.constEnd()) it = advances.insert(c.unicode(), metrics.horizontalAdvance(c));
            width += *it;
        }
        return width;
    };
    // The items of each depth with their rough widths (the tree has one column, the names).
    constexpr int kNames = 0;
    std::vector<std::vector<std::pair<int, QTreeWidgetItem*>>> depths;
    const std::function<void(QTreeWidgetItem*, size_t)> visit = [&](QTreeWidgetItem* item, size_t depth) {
        if (depths.size() <= depth) depths.resize(depth + 1);
        depths[depth].emplace_back(roughWidth(item->text(kNames)), item);
        for (int c = 0; c < item->childCount(); ++c) visit(item->child(c), depth + 1);
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i) visit(tree.topLevelItem(i), 0);
    int widest = 0;
    samples.clear();
    for (size_t depth = 0; depth < depths.size(); ++depth) {
        auto& items = depths[depth];
        const auto measured = items.begin() + std::ptrdiff_t(std::min(kMeasuredPerDepth, items.size()));
        std::partial_sort(items.begin(), measured, items.end(),
                          [](const auto& a, const auto& b) { return a.first > b.first; });
        const int indentation = nodeIndentation(tree, int(depth));
        for (auto it = items.begin(); it != measured; ++it) {
            const QString text = it->second->text(kNames);
            const int row = tree.sizeHintForIndex(tree.indexFromItem(it->second)).width();
            widest = std::max(widest, row + indentation);
            samples.push_back({text, indentation, row - metrics.horizontalAdvance(text)});
        }
    }
    return widest;
}

// The program's flow-unit setting; gallons before the settings are read.
FlowSetting flowSettingOf(const ProgrammingScreenPorts& s)
{
    return s.settingsMgr ? s.settingsMgr->WaterFlowUnitSetting() : FlowSetting::Gallons;
}

// What every presenter of the screen reaches of the outside world.
PresenterSeams presenterSeamsOf(const ProgrammingScreenPorts& s)
{
    PresenterSeams common;
    common.texts = s.run.texts.get();
    common.boxes = s.run.boxes.get();
    common.hasPrivilege = [&s](Privilege required, bool message) {
        return hasPrivilegeOf(s.hasPrivilege, required, message);
    };
    common.now = [&s] { return s.clock ? s.clock->now() : zam::DateTime::now(); };
    common.flowSetting = [&s] { return flowSettingOf(s); };
    common.daysToVerify = [&s] { return s.daysToVerify ? s.daysToVerify() : 0; };
    common.shortTimeFormat = [] { return zam::gShortTimeFormat(); };
    common.busy = &s.busy;
    return common;
}

// The hourglass of a panel's fill.
std::optional<ui::WaitCursor>& fillCursor()
{
    static std::optional<ui::WaitCursor> cursor;
    return cursor;
}

} // namespace

ProgrammingScreen::ProgrammingScreen(MainContext& context, const ProgrammingScreenPorts& ports)
    : ScreenBase(context, eProgramScreen,
                 {QStringLiteral("ProgMgr.ShowProgramScreen"), QStringLiteral("ProgMgr.HideProgramScreen")}),
      m_ports(ports)
{}

ProgrammingScreen::~ProgrammingScreen()
{
    // The page outlives the screen a moment (the window's stack owns it): focus leaving its fields
    // while it goes must reach no presenter.
    if (m_hardwarePanel) m_hardwarePanel->setMgr(nullptr);
    if (m_controllerPanel) m_controllerPanel->setMgr(nullptr);
    if (m_nonWaterPanel) m_nonWaterPanel->setMgr(nullptr);
    if (m_summary) m_summary->setMgr(nullptr);
    if (m_frame) m_frame->removeEventFilter(this);
    // The print services outlive the window: Print no longer reaches this screen.
    if (m_ports.printing) m_ports.printing->unregisterScreen(eProgramScreen, *this);
}

QWidget* ProgrammingScreen::dialogOwner() const
{
    return m_ports.run.owner ? m_ports.run.owner->owner() : nullptr;
}

HardwarePanel* ProgrammingScreen::hardwarePanel() const
{
    return m_hardwarePanel;
}

NonWaterPanel* ProgrammingScreen::nonWaterPanel() const
{
    return m_nonWaterPanel;
}

QFrame* ProgrammingScreen::schedulingPanel() const
{
    return m_summary;
}

SchedulePanel* ProgrammingScreen::schedulePanel() const
{
    return m_summary;
}

QWidget* ProgrammingScreen::page()
{
    if (!m_frame) {
        buildPage();
        makePresenters();
    }
    return m_frame;
}

// ---- the page -------------------------------------------------------------------------------------

void ProgrammingScreen::buildPage()
{
    m_frame = new QFrame;
    m_frame->setObjectName(QStringLiteral("fraProgramScreen"));
    m_frame->setFrameShape(QFrame::NoFrame);
    m_frame->installEventFilter(this);
    buildTree();
    buildSplitter();
    buildTabStrip();
    buildPanels();
    connectTreeAndTabs();
}

void ProgrammingScreen::buildTree()
{
    m_tree = new QTreeWidget(m_frame);
    m_tree->setObjectName(QStringLiteral("tvwProgramTree"));
    m_tree->setHeaderHidden(true);
    ui::scrollRatherThanElide(m_tree);
    // Its column takes the widest name's width when the tree is filled (fillTree); a resize measures
    // no rows (a maximal network's tree is ten thousand).
    m_tree->header()->setSectionResizeMode(QHeaderView::Fixed);
    m_tree->setColumnCount(1);
    m_tree->setUniformRowHeights(true);
    m_tree->setItemDelegate(new ui::WrappedRows(m_tree));
    m_tree->installEventFilter(this);
    m_tree->viewport()->installEventFilter(this);
}

void ProgrammingScreen::buildSplitter()
{
    m_splitter = new QWidget(m_frame);
    m_splitter->setObjectName(QStringLiteral("picProgramSplitter"));
    m_splitter->setCursor(Qt::SizeHorCursor);
    m_splitter->setAttribute(Qt::WA_StyledBackground);
    m_splitter->installEventFilter(this);
}

void ProgrammingScreen::buildTabStrip()
{
    m_stripBody = new QFrame(m_frame);
    m_stripBody->setObjectName(QStringLiteral("tabProgramFunctionsBody"));
    m_stripBody->setFrameShape(QFrame::StyledPanel);
    m_tabs = new QTabBar(m_frame);
    m_tabs->setObjectName(QStringLiteral("tabProgramFunctions"));
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    // Only the first tab's device name gives way to a narrow strip (fitTabCaptions): the bar never
    // shortens "Hardware" to "H...".
    m_tabs->setElideMode(Qt::ElideNone);
    m_tabs->setFocusPolicy(Qt::StrongFocus);

    // The window keeps the frame large enough for the tree, the strip and a panel under its tabs.
    QTabBar probe;
    probe.setFont(m_tabs->font());
    probe.addTab(QStringLiteral("X"));
    m_tabStripHeight = ui::twipsOf(m_frame, probe.sizeHint().height());
    keepLeastSize();
}

void ProgrammingScreen::keepLeastSize()
{
    // The frame keeps room for the widest tree any network's names may ask, not the one the names
    // shown now ask: a minimum that grew when the screen is first filled would widen the window as the
    // user switches to it. The tree itself takes its names' width where the window gives it.
    const QSize least = ProgramLayout::minimumFrame(m_tabStripHeight, ProgramLayout::kMostLeastTree);
    m_frame->setMinimumSize(ui::px(m_frame, least.width()), ui::px(m_frame, least.height()));
}

void ProgrammingScreen::buildPanels()
{
    m_nonWaterPanel = new NonWaterPanel(boxes(), m_frame);
    m_hardwarePanel = new HardwarePanel(boxes(), m_frame);
    m_controllerPanel = new ControllerPanel(*m_hardwarePanel, boxes());
    m_summary = new SchedulePanel(boxes(), m_frame);
    connect(m_summary, &SchedulePanel::scheduleClicked, this, [this](int tile) { showWaterDays(tile); });
    for (QFrame* panel : {static_cast<QFrame*>(m_nonWaterPanel), static_cast<QFrame*>(m_hardwarePanel),
                          static_cast<QFrame*>(m_summary.data())}) {
        panel->resize(ui::px(m_frame, ProgramLayout::kPanelWidth), ui::px(m_frame, ProgramLayout::kPanelHeight));
        panel->hide();
    }
    ui::explainSteppers(m_frame, texts());
    // A typed number the Hardware tab refuses is said in a box.
    for (MultiEntry* entry : m_frame->findChildren<MultiEntry*>())
        entry->setMessages(m_ports.run.boxes.get(), m_ports.run.texts.get());
}

void ProgrammingScreen::connectTreeAndTabs()
{
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (m_fill.filling() || !item) return;
        m_pressedChange = item;
        nodeClick(item);
    });
    // A click on the node already selected is a node click too.
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (item == m_pressedChange) {
            m_pressedChange = nullptr;
            return;
        }
        nodeClick(item);
    });
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (m_fill.filling()) return;
        ui::guarded(boxes(), kShape, QStringLiteral("frmMain.tabProgramFunctions_Click"),
                    [&] { m_mgr->tabChosen(index); });
    });
    connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int index) {
        // A click on the tab already selected shows its panel again.
        if (m_fill.filling() || index != m_tabs->currentIndex()) return;
        ui::guarded(boxes(), kShape, QStringLiteral("frmMain.tabProgramFunctions_Click"),
                    [&] { m_mgr->tabChosen(index); });
    });
}

void ProgrammingScreen::makePresenters()
{
    const ProgrammingScreenPorts& s = m_ports;
    const ScreenPorts ports = screenPortsOf(m_context);
    const PresenterSeams common = presenterSeamsOf(s);

    ProgramPresenter::Seams seams;
    static_cast<PresenterSeams&>(seams) = common;
    seams.showSensorDialog = [&s] { return ShowSensorDialog(need(s.dialogs, "DialogBoxMgr")); };
    seams.longWork = s.run.longWork.get();
    m_mgr = std::make_unique<ProgramPresenter>(ports, std::move(seams), static_cast<ProgramView&>(*this));

    HardwarePresenter::Seams hw;
    static_cast<PresenterSeams&>(hw) = common;
    hw.verifyMode = [&s] { return s.verifyMode ? s.verifyMode() : VerifyMode::Off; };
    hw.storeVerifyMode = [this](VerifyMode mode) {
        return storeVerifySetting(Setting::VerifyMode, verifyModeNumber(mode));
    };
    hw.storeDaysToVerify = [this](int days) { return storeVerifySetting(Setting::DaysToVerify, days); };
    m_hardware = std::make_unique<HardwarePresenter>(ports, std::move(hw), *m_hardwarePanel);
    m_hardwarePanel->setMgr(m_hardware.get());
    m_hardware->ShowDaysToVerifySetting();
    connect(m_hardwarePanel, &HardwarePanel::sensorSetupAsked, this, [this] {
        ui::guarded(boxes(), ui::BoxShape::ErrorInProcedure, QStringLiteral("cmdGoToSensor_Click of Form frmMain"),
                    [&] { m_mgr->GoToSensorSetup(); });
    });

    ControllerPresenter::Seams ct;
    static_cast<PresenterSeams&>(ct) = common;
    ct.inputNumberOfStations = [&s](zam::EnumControllerType model) {
        return InputNumberOfStations(need(s.dialogs, "DialogBoxMgr"), model);
    };
    m_controller = std::make_unique<ControllerPresenter>(ports, std::move(ct), *m_hardware, *m_controllerPanel);
    m_controllerPanel->setMgr(m_controller.get());

    m_devices = std::make_unique<DevicePresenter>(ports, deviceSeams(common), static_cast<DeviceView&>(*this));
    m_commands = std::make_unique<ProgramCommands>(ports, common);

    NonWaterPresenter::Seams nw;
    static_cast<PresenterSeams&>(nw) = common;
    nw.showDialog = [this](const NonWaterDialogSetup& setup, NonWaterEntryCheck& check) {
        showNonWaterDialog(setup, check);
    };
    m_nonWater = std::make_unique<NonWaterPresenter>(ports, std::move(nw), *m_nonWaterPanel);
    m_nonWaterPanel->setMgr(m_nonWater.get());

    SchedulePresenter::Seams sc;
    static_cast<PresenterSeams&>(sc) = common;
    sc.timeFormatSetting = [this] { return m_timeFormatSetting; };
    m_schedule = std::make_unique<SchedulePresenter>(ports, need(s.verFunctions, "ProgMgr"), std::move(sc), *m_summary);
    m_summary->setMgr(m_schedule.get());
    followNetwork();
}

// The boxes of the Add and Delete commands.
DevicePresenter::Seams ProgrammingScreen::deviceSeams(const PresenterSeams& common)
{
    const DialogPorts& s = m_ports.run;
    DevicePresenter::Seams dv;
    static_cast<PresenterSeams&>(dv) = common;
    // The texts are read at each showing: a change of language gives the run new ones.
    const auto ports = [&s] { return DeviceDialogPorts{*s.texts, *s.modal, *s.owner}; };
    dv.addDeviceBox = [ports](DeviceRows rows) { return ShowAddDeviceDialog(ports(), rows); };
    dv.deleteDeviceBox = [ports](DeviceRows rows) { return ShowDeleteDeviceDialog(ports(), rows); };
    dv.addStationsBox = [ports](zam::EnumControllerType model, int count) {
        return ShowAddStationsDialog(ports(), model, count);
    };
    dv.removeStationsBox = [ports](zam::EnumControllerType model, int count) {
        return ShowRemoveStationsDialog(ports(), model, count);
    };
    dv.controllerBox = [ports] { return ShowControllerEditDialog(ports()); };
    dv.warningBox = [&s](const QString& text) { ShowWarningBox(StandardBoxPorts{*s.boxes, s.texts.get()}, text); };
    return dv;
}

void ProgrammingScreen::showDevice(DeviceRef device, const QString& tabKey, int stationRow)
{
    m_mgr->showDevice(device, tabKey);
    if (stationRow >= 0) m_controller->ShowStation(stationRow);
}

void ProgrammingScreen::setButtons(bool add, bool remove, bool settings)
{
    m_context.toolbar.setButtonEnabled(QStringLiteral("Add"), add);
    m_context.toolbar.setButtonEnabled(QStringLiteral("Delete"), remove);
    m_context.toolbar.setButtonEnabled(QStringLiteral("Settings"), settings);
    // The wizard adds a site as Add does: an administrator's.
    m_context.menus.setEnabled(mnuTools, kToolsWizardItem, add);
}

bool ProgrammingScreen::storeVerifySetting(Setting setting, int value)
{
    if (SettingsMgr* settings = m_ports.settingsMgr.get()) {
        if (setting == Setting::VerifyMode)
            settings->SetVerifyMode(verifyModeOf(value));
        else
            settings->SetDaysToVerify(value);
    }
    return storeSetting(setting, QString::number(value));
}

void ProgrammingScreen::fillHardware(DeviceRef device)
{
    m_hardware->LayoutHardwareTab(device);
    m_hardware->FillHardwareTab(device);
}

void ProgrammingScreen::fillScheduling(qint32 controllerID)
{
    m_summary->closeEditors();
    m_schedule->ShowSchedule(controllerID);
}

void ProgrammingScreen::fillNonWater(DeviceRef device)
{
    m_nonWater->ShowNonWaterWindows(device);
}

// What the screen's panels or another window change in the network reaches the tree, the strip and
// the sensor question.
void ProgrammingScreen::followNetwork()
{
    NetworkNotifier* notifier = &m_ports.run.notifier;
    connect(notifier, &NetworkNotifier::namesChanged, this, [this] { namesChanged(); });
    connect(notifier, &NetworkNotifier::sensorsChanged, this,
            [this](qint32 siteID) { m_mgr->sensorSettingsChanged(siteID); });
    connect(notifier, &NetworkNotifier::saveStateChanged, this, [this] { m_mgr->saveStateChanged(); });
}

void ProgrammingScreen::namesChanged()
{
    // A slot lets no error into the notifier's emit: it ends here, in its box.
    const auto rebuild = [this] {
        ui::guarded(boxes(), kShape, QStringLiteral("ProgMgr.NamesChanged"), [&] { m_mgr->namesChanged(); });
    };
    // A name stored as the focus leaves its field for a click elsewhere (a tab, a node): the tree and
    // the strip show it once that click has landed on them as the user saw them.
    if (QGuiApplication::mouseButtons() == Qt::NoButton) {
        rebuild();
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this, rebuild] {
            if (m_context.screens.GetSBActiveScreen() == eProgramScreen) rebuild();
        },
        Qt::QueuedConnection);
}

void ProgrammingScreen::showWaterDays(int tile)
{
    ui::guarded(boxes(), kShape, QStringLiteral("frmMain.ctlSchedSummary_ScheduleClick"), [&] {
        if (!m_schedule->editable() || !m_schedule->program(tile + 1)) return;
        frmWaterdaySchedule dialog(*m_schedule, texts(), boxes(), dialogOwner());
        dialog.prepare(tile + 1);
        m_ports.run.modal->run(dialog);
        m_schedule->WaterDayEditorClosed(dialog.acceptedByOk());
    });
}

bool ProgrammingScreen::storeSetting(Setting setting, const QString& value)
{
    // Written at once and read back: a store that does not keep it says so.
    return RegistryMgr::WriteSetting(need(m_ports.settings, "ProgMgr.SaveSetting"), setting, value);
}

void ProgrammingScreen::showNonWaterDialog(const NonWaterDialogSetup& setup, NonWaterEntryCheck& check)
{
    // Made for each opening: it starts from its design state every time.
    frmAddNonWW dialog(texts(), boxes(), dialogOwner());
    dialog.prepare(setup, check);
    m_ports.run.modal->run(dialog);
}

// ---- routines -------------------------------------------------------------------------------------

void ProgrammingScreen::registerOperations(Operations& ops)
{
    ops.add(op::GoToProgram, [this](DeviceRef device) { GoToProgram(device); });
    ops.add(op::ShowHardwareTab, [this] {
        if (m_context.screens.GetSBActiveScreen() != eProgramScreen) return;
        ui::guarded(boxes(), kShape, QStringLiteral("ProgMgr.ShowHardwareTab"), [&] {
            m_mgr->ShowHardwareTab();
            m_tabs->setFocus();
        });
    });
    ops.add(op::RefreshProgramButtons, [this] {
        if (!m_frame || m_context.screens.GetSBActiveScreen() != eProgramScreen) return;
        ui::guarded(boxes(), kShape, QStringLiteral("ProgMgr.RefreshProgramButtons"),
                    [&] { m_mgr->userLevelChecked(); });
    });
    ops.add(op::ProgramTreeSelectedKey, [this] { return m_tree ? keyOf(m_tree->currentItem()) : QString(); });
    ops.add(op::SensorSettingsChanged, [this] { return m_mgr && m_mgr->SensorSettingsChanged(); });
    ops.add(op::AskSendSensorSettings, [this] {
        if (m_mgr) m_mgr->AskSendSensorSettings();
    });
    ops.add(op::CommitPendingEdits, [this] { CommitPendingEdits(); });
    // The programming wizard: a new site with its controllers and stations, made on Create.
    ops.add(op::ShowWizard,
            [this] { ui::guarded(boxes(), kShape, QStringLiteral("ProgMgr.ShowWizard"), [&] { showWizard(); }); });
    // Verify: a run by hand through the set-up window, or the automatic run.
    ops.add(op::StartVerification, [this] {
        page();
        m_commands->StartVerification();
    });
    // The Overview on the system in its report view.
    ops.add(op::ShowIrrigationSummary, [this] {
        zam::cSystem& sys = need(m_ports.run.system, "ProgMgr.ShowIrrigationSummary");
        m_context.ops.run(op::GoToOverview, {Level::System, sys.SystemID()}, false);
        m_context.ops.run(op::ShowReportView);
    });
    // Print while the Programming screen is active: the printer check, then the sheet of the device
    // shown in the status window (no options).
    need(m_ports.printing, "PrintMgr").registerScreen(eProgramScreen, *this);
    // The Add and Delete commands act on the device shown.
    ops.add(op::AddDevice, [this] {
        if (!m_frame || m_context.screens.GetSBActiveScreen() != eProgramScreen) return;
        ui::guarded(boxes(), kShape, QStringLiteral("ProgMgr.AddDevice"), [&] {
            CommitPendingEdits();
            m_devices->AddDevice(m_mgr->selectedTabKey(), m_mgr->shownDevice());
        });
    });
    ops.add(op::DeleteDevice, [this] {
        if (!m_frame || m_context.screens.GetSBActiveScreen() != eProgramScreen) return;
        ui::guarded(boxes(), kShape, QStringLiteral("ProgMgr.DeleteDevice"), [&] {
            CommitPendingEdits();
            m_devices->DeleteDevice(m_mgr->selectedTabKey(), m_mgr->shownDevice());
        });
    });
}

class ProgrammingScreen::WizardSite final : public WizardSiteMaker {
public:
    WizardSite(ProgrammingScreen& screen, zam::cSystem& system, FlowSetting flowSetting)
        : m_screen(screen), m_system(system), m_flowSetting(flowSetting)
    {}

    WizardCreated createSite(const WizardAnswers& answers) override
    {
        const ProgrammingScreenPorts& ports = m_screen.m_ports;
        const TextProvider& t = m_screen.texts();
        WizardCreated made;
        ui::guarded(m_screen.boxes(), kShape, QStringLiteral("frmWizard.cmdCreate_Click"), [&] {
            if (!mayAdminister(ports.hasPrivilege, true)) return;
            made = createWizardSite(m_system, t, ports.verifyMgr.get(), answers, m_flowSetting, &ports.run.notifier);
            if (made.refusalText) showLimitBox(m_screen.boxes(), t, made.refusalText);
            if (!made.done()) return;
            // The new site on its Hardware tab, as the Add command shows it.
            if (m_screen.m_context.screens.GetSBActiveScreen() != eProgramScreen)
                m_screen.GoToProgram({Level::Site, made.siteID});
            m_screen.m_mgr->showDevice({Level::Site, made.siteID}, QStringLiteral("H"));
        });
        return made;
    }

private:
    ProgrammingScreen& m_screen;
    zam::cSystem& m_system;
    FlowSetting m_flowSetting;
};

void ProgrammingScreen::printScreen(PrinterSurface& surface)
{
    page();
    m_commands->PrintProgramSelection(surface, m_mgr->shownDevice());
}

void ProgrammingScreen::showWizard()
{
    page();
    CommitPendingEdits();
    zam::cSystem& sys = need(m_ports.run.system, "ProgMgr.ShowWizard");
    const TextProvider& t = texts();
    // An administrator's, as the Add command is; and only while a site may be added.
    if (!mayAdminister(m_ports.hasPrivilege, true)) return;
    if (const DeviceChange room = DeviceEditor(sys, t).canAddSite(); room.refused()) {
        showLimitBox(boxes(), t, room.refusalText);
        return;
    }
    const FlowSetting flowSetting = flowSettingOf(m_ports);
    const bool modemPort = m_context.ops.run(op::HasModemPort);
    WizardSite maker(*this, sys, flowSetting);
    const AddCommandNames names(sys, t);
    frmWizard wizard(wizardContextOf(sys, t, names, flowSetting, modemPort), boxes(), maker, dialogOwner());
    // Its Help button opens the wizard's page of the manual, as F1 does.
    QObject::connect(wizard.navButton(0), &QPushButton::clicked, &wizard,
                     [this] { m_ports.help->openHelp(QStringLiteral("frmWizard")); });
    m_ports.run.modal->run(wizard);
}

void ProgrammingScreen::initializeScreen()
{
    page();
    m_frame->setWindowTitle(texts().text(513));
    m_timeFormatSetting = zam::GetTimeFormatSetting();
    m_summary->setTwelveHour(m_timeFormatSetting != QLatin1String("24 Hour"));
    m_SummaryEditKind = SummaryEdit::None;
}

void ProgrammingScreen::GoToProgram(DeviceRef device)
{
    ui::guarded(boxes(), kShape, QStringLiteral("ProgMgr.GoToProgram"), [&] {
        CommitPendingEdits();
        // The network read for the tree before the screen switches, so that no switch waits on it.
        m_mgr->prepareTree();
        // Opens again at the new device even when active; on Back the saved device replaces it.
        openScreen({eProgramScreen, QStringLiteral("Program"), true, true, 0}, [&] {
            m_mgr->setState({device.id, device.level});
        });
    });
}

void ProgrammingScreen::buildScreen()
{
    m_mgr->RefreshProgramScreen();
    m_mgr->selectShownNode();
}

void ProgrammingScreen::leaveScreen()
{
    CommitPendingEdits();
}

void ProgrammingScreen::CommitPendingEdits()
{
    if (m_hardwarePanel && m_hardwarePanel->isVisible()) m_hardwarePanel->commitPending();
    if (m_summary && m_summary->isVisible()) m_summary->commitPending();
}

// ---- tree and tabs --------------------------------------------------------------------------------

void ProgrammingScreen::showNode(QTreeWidgetItem* item, const ProgramNode& node)
{
    item->setText(0, node.text);
    // Three pictures for ten thousand nodes: each looked up once.
    auto icon = m_icons.constFind(node.image);
    if (icon == m_icons.constEnd()) icon = m_icons.insert(node.image, ui::networkIcon(node.image));
    item->setIcon(0, *icon);
    item->setData(0, kKeyRole, node.key);
    item->setData(0, kTagRole, levelNumber(node.tag));
}

void ProgrammingScreen::fillTree()
{
    const ui::FillScope filling(m_fill);
    const QSignalBlocker blocker(m_tree);
    m_tree->clear();
    const auto& nodes = m_mgr->nodes();
    m_items.clear();
    m_items.reserve(nodes.size());
    QList<QTreeWidgetItem*> top;
    for (const ProgramNode& node : nodes) {
        auto* item = new QTreeWidgetItem;
        showNode(item, node);
        if (node.parent >= 0)
            m_items[size_t(node.parent)]->addChild(item);
        else
            top << item;
        m_items.push_back(item);
    }
    m_tree->addTopLevelItems(top);
    // Every controller node is visible: its site is open.
    for (QTreeWidgetItem* item : top)
        if (item->childCount() > 0) item->setExpanded(true);
    m_tree->setCurrentItem(nullptr);
    // Each name measured on one line.
    m_tree->setWordWrap(false);
    if (auto* rows = dynamic_cast<ui::WrappedRows*>(m_tree->itemDelegate())) rows->setLeastHeight(0);
    m_oneLineRow = top.isEmpty() ? 0 : m_tree->sizeHintForIndex(m_tree->indexFromItem(top.first())).height();
    fitTreeColumn(widestNodeWidth(*m_tree, m_nameSamples));
}

// A rename changes its item's text; an add or a delete makes or removes the items of its nodes, at their
// places, and opens the site a controller was added to. The column follows a name wider than it at once,
// and is measured again only when the name it was as wide as narrowed or went, or when the names wrap and
// one of the edit's is wider than the tree (the rows' height follows the name wrapped onto most lines).
void ProgrammingScreen::treeEdited(const ProgramTreeEdit& edit)
{
    const ui::FillScope filling(m_fill);
    const QSignalBlocker blocker(m_tree);
    const auto& nodes = m_mgr->nodes();
    // Names are measured on one line: a wrapped row's width is the tree's.
    const bool wrapped = m_tree->wordWrap();
    if (wrapped) m_tree->setWordWrap(false);
    bool narrowed = false;
    const auto widthOf = [this](QTreeWidgetItem* item) { return nodeItemWidth(*m_tree, item, depthOf(item)); };
    const auto first = m_items.begin() + edit.first;
    // The widest items of the edit, before and after it.
    for (auto it = first; it != first + edit.removed; ++it) narrowed = narrowed || widthOf(*it) >= m_nameColumn;
    if (edit.inPlace) {
        for (size_t k = size_t(edit.first); k < size_t(edit.first) + size_t(edit.inserted); ++k)
            showNode(m_items[k], nodes[k]);
    } else {
        // Last first: a site's controllers go before it.
        for (auto it = first + edit.removed; it != first; --it) delete *(it - 1);
        const auto made = m_items.erase(first, first + edit.removed);
        m_items.insert(made, size_t(edit.inserted), nullptr);
        for (int k = edit.first; k < edit.first + edit.inserted; ++k) insertNodeItem(k);
    }
    int widest = 0;
    for (int k = edit.first; k < edit.first + edit.inserted; ++k)
        widest = std::max(widest, widthOf(m_items[size_t(k)]));
    // Measured anew, the column decides whether the names wrap (fitNamesToTree); otherwise they wrap
    // again as they did.
    if ((narrowed && widest < m_nameColumn) || widest > m_nameColumn ||
        (wrapped && widest > m_tree->viewport()->width()))
        fitTreeColumn(widestNodeWidth(*m_tree, m_nameSamples));
    else if (wrapped)
        m_tree->setWordWrap(true);
}

// The item of the node at that index, made and placed among its siblings as the nodes order them.
void ProgrammingScreen::insertNodeItem(int index)
{
    const auto& nodes = m_mgr->nodes();
    const ProgramNode& node = nodes[size_t(index)];
    auto* item = new QTreeWidgetItem;
    showNode(item, node);
    m_items[size_t(index)] = item;
    int place = 0;
    for (int k = node.parent + 1; k < index; ++k) place += nodes[size_t(k)].parent == node.parent ? 1 : 0;
    if (node.parent < 0) {
        m_tree->insertTopLevelItem(place, item);
        return;
    }
    QTreeWidgetItem* parent = m_items[size_t(node.parent)];
    parent->insertChild(place, item);
    parent->setExpanded(true);
}

// The tree is kept wide enough for its widest name on one line (a new controller's name in a longer
// language is wider than the design's tree); a longer one than its least width takes the room the strip
// leaves, and wraps only beyond that (fitNamesToTree).
void ProgrammingScreen::fitTreeColumn(int column)
{
    m_nameColumn = column;
    // The tree's width counts its scroll bar down the side: a tree of many rows has one.
    const int bar = m_tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_tree);
    const int widest = column + 2 * m_tree->frameWidth() + bar + ui::px(m_tree, 60);
    m_widestNode = ui::twipsOf(m_tree, widest);
    keepLeastSize();
    relayout();
    fitNamesToTree();
}

// Where the tree has less room than its widest name needs (a name in capitals at its full length on a
// small screen: the strip beside the tree keeps its panel's width), the names wrap at their words onto
// more lines within the tree's width rather than scroll out of sight; otherwise each stands on one line.
// The rows stay of one height, that of the name wrapped onto the most lines, so that a resize measures
// a few names rather than every row of a maximal network's tree.
void ProgrammingScreen::fitNamesToTree()
{
    const int room = m_tree->viewport()->width();
    const bool wrap = m_nameColumn > room;
    const int column = wrap ? room : m_nameColumn;
    int rowHeight = 0;
    if (wrap) {
        const QFont& font = m_tree->font();
        const int oneLine = ui::wrappedTextSize(QStringLiteral("X"), font, room).height();
        int tallest = oneLine;
        for (const TreeNameSample& name : m_nameSamples)
            tallest = std::max(tallest,
                               ui::wrappedTextSize(name.text, font, column - name.indentation - name.beside).height());
        rowHeight = m_oneLineRow + tallest - oneLine;
    }
    // The tree's delegate measures its rows (a test may count what it measures).
    if (auto* rows = dynamic_cast<ui::WrappedRows*>(m_tree->itemDelegate())) rows->setLeastHeight(rowHeight);
    if (wrap == m_tree->wordWrap() && column == m_tree->columnWidth(0) && rowHeight == m_wrappedRow) return;
    m_wrappedRow = rowHeight;
    m_tree->setWordWrap(wrap);
    m_tree->header()->resizeSection(0, column);
    // The tree measures its rows' height when it lays them out, not when its column changes width.
    m_tree->doItemsLayout();
}

void ProgrammingScreen::selectNode(const QString& key)
{
    const ui::FillScope filling(m_fill);
    const QSignalBlocker blocker(m_tree);
    QTreeWidgetItem* item = treeItem(key);
    m_tree->setCurrentItem(item);
    if (item) m_tree->scrollToItem(item);
}

void ProgrammingScreen::selectTab(int index)
{
    const ui::FillScope filling(m_fill);
    m_tabs->setCurrentIndex(index);
}

void ProgrammingScreen::busyPointer(bool busy)
{
    if (busy)
        fillCursor().emplace();
    else
        fillCursor().reset();
}

QTreeWidgetItem* ProgrammingScreen::treeItem(const QString& key) const
{
    if (key.isEmpty()) return nullptr;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* site = m_tree->topLevelItem(i);
        if (keyOf(site) == key) return site;
        for (int c = 0; c < site->childCount(); ++c)
            if (keyOf(site->child(c)) == key) return site->child(c);
    }
    return nullptr;
}

void ProgrammingScreen::fillTabs()
{
    const ui::FillScope filling(m_fill);
    const QSignalBlocker blocker(m_tabs);
    while (m_tabs->count() > 0) m_tabs->removeTab(0);
    m_firstTabCaption.clear();
    for (const ProgramTab& tab : m_mgr->tabs()) {
        if (m_tabs->count() == 0) m_firstTabCaption = tab.caption;
        const int index = m_tabs->addTab(tab.caption);
        m_tabs->setTabData(index, tab.key);
        m_tabs->setTabToolTip(index, tab.caption);
    }
    if (m_mgr->selectedTab() >= 0) m_tabs->setCurrentIndex(m_mgr->selectedTab());
    m_tabs->setVisible(true);
    relayout();
}

void ProgrammingScreen::nodeClick(QTreeWidgetItem* item)
{
    if (!item) return;
    const QString key = keyOf(item);
    const Level tag = levelOf(item->data(0, kTagRole).toInt());
    ui::guarded(boxes(), kShape, QStringLiteral("frmMain.tvwProgramTree_NodeClick"),
                [&] { m_mgr->ProgramTreeNodeClick(key, tag); });
}

void ProgrammingScreen::sensorQuestion()
{
    ui::guarded(boxes(), kShape, QStringLiteral("frmMain.tvwProgramTree_GotFocus"), [&] {
        if (m_mgr->SensorSettingsChanged()) m_mgr->AskSendSensorSettings();
    });
}

void ProgrammingScreen::treeMouse(QMouseEvent* event)
{
    // The right click takes what was typed, and asks the pending sensor question, as focus on the
    // tree would.
    CommitPendingEdits();
    sensorQuestion();
    QTreeWidgetItem* node = m_tree->itemAt(event->position().toPoint());
    if (node) {
        // Selected by the right click without opening its device.
        const ui::FillScope filling(m_fill);
        m_tree->setCurrentItem(node);
    }
    const QString key = node ? keyOf(node) : QStringLiteral("None");
    ui::guarded(boxes(), kShape, QStringLiteral("frmMain.tvwProgramTree_MouseDown"),
                [&] { m_mgr->ProgramTreeRightClick(key); });
}

// Without a mouse: the Menu key and Shift+F10 open the current node's pop-up, as a right click on it
// does, beside the node rather than at the pointer.
bool ProgrammingScreen::treeKey(QKeyEvent* key)
{
    const bool menuKey =
        key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
    if (!menuKey) return false;
    CommitPendingEdits();
    sensorQuestion();
    QTreeWidgetItem* node = m_tree->currentItem();
    const QRect row = node ? m_tree->visualItemRect(node) : QRect();
    m_context.menus.setPopupPlace(m_tree->viewport()->mapToGlobal(node ? row.bottomLeft() : QPoint(0, 0)));
    const QString nodeKey = node ? keyOf(node) : QStringLiteral("None");
    ui::guarded(boxes(), kShape, QStringLiteral("frmMain.tvwProgramTree_MouseDown"),
                [&] { m_mgr->ProgramTreeRightClick(nodeKey); });
    m_context.menus.setPopupPlace(std::nullopt);
    return true;
}

// ---- panels and layout ----------------------------------------------------------------------------

void ProgrammingScreen::showPanel(int panel)
{
    m_nonWaterPanel->setVisible(panel == ProgramPresenter::kNonWaterPanel);
    m_hardwarePanel->setVisible(panel == ProgramPresenter::kHardwarePanel);
    m_summary->setVisible(panel == ProgramPresenter::kSchedulingPanel);
    for (QFrame* f : {static_cast<QFrame*>(m_nonWaterPanel), static_cast<QFrame*>(m_hardwarePanel),
                      static_cast<QFrame*>(m_summary.data())})
        if (f->isVisible()) f->raise();
}

QString ProgrammingScreen::helpTopic() const
{
    // F1 opens the page of the tab in front.
    if (!m_tabs || m_tabs->currentIndex() < 0) return {};
    return programTabHelpTopic(m_tabs->tabData(m_tabs->currentIndex()).toString());
}

void ProgrammingScreen::resizeScreen()
{
    if (m_frame) relayout();
}

void ProgrammingScreen::relayout()
{
    if (!m_frame) return;
    const int width = ui::twipsOf(m_frame, m_frame->width());
    const int height = ui::twipsOf(m_frame, m_frame->height());
    const int tabHeight = m_tabs->sizeHint().height();
    // The tree is as wide as its widest name until the user moves the splitter, and keeps the width
    // the user gave it after; the strip takes what a larger window adds. A pass over the page while it
    // is hidden (a picture taken of the window lays out its hidden pages at whatever size they have)
    // places it for that pass only.
    const int splitterLeft = m_treeWidth >= 0 ? ProgramLayout::splitterKeepingTree(m_treeWidth, width, m_widestNode)
                                              : ProgramLayout::initialSplitterLeft(width, m_widestNode);
    if (m_frame->isVisible()) m_splitterLeft = splitterLeft;
    const ProgramGeometry g = ProgramLayout::layout(width, height, splitterLeft, ui::twipsOf(m_frame, tabHeight));
    const auto px = [this](const QRect& twips) {
        return ui::pxRect(m_frame, twips.x(), twips.y(), twips.width(), twips.height());
    };
    m_tree->setGeometry(px(g.tree));
    m_splitter->setGeometry(px(g.splitter));
    const QRect strip = px(g.tabStrip);
    m_tabs->setGeometry(strip.x(), strip.y(), strip.width(), tabHeight);
    fitTabCaptions();
    m_stripBody->setGeometry(strip.x(), strip.y() + tabHeight - 1, strip.width(),
                             std::max(0, strip.height() - tabHeight));
    for (QFrame* panel : {static_cast<QFrame*>(m_nonWaterPanel), static_cast<QFrame*>(m_hardwarePanel),
                          static_cast<QFrame*>(m_summary.data())})
        panel->setGeometry(px(g.panel));
}

// The first tab names the device ("(01) PROGRAMMATEUR 02 - Scheduling"): when the strip is too
// narrow for every caption, that caption is cut at its end (its whole text is its tooltip) so that
// the other tabs keep theirs; the scroll buttons remain for a strip too narrow even then.
void ProgrammingScreen::fitTabCaptions()
{
    if (m_tabs->count() == 0 || m_firstTabCaption.isEmpty()) return;
    const QString& whole = m_firstTabCaption;
    if (m_tabs->tabText(0) != whole) m_tabs->setTabText(0, whole);
    int needed = 0;
    for (int i = 0; i < m_tabs->count(); ++i) needed += m_tabs->tabRect(i).width();
    const int excess = needed - m_tabs->width();
    if (excess <= 0) return;
    const QFontMetrics metrics = m_tabs->fontMetrics();
    const int room = std::max(0, metrics.horizontalAdvance(whole) - excess);
    m_tabs->setTabText(0, metrics.elidedText(whole, Qt::ElideRight, room));
}

bool ProgrammingScreen::splitterMouse(QEvent* event)
{
    // Every event of the splitter passes here: only a mouse event is read as one.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (type) {
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton) return false;
        m_splitter->setStyleSheet(kDragging);
        m_splitterDragging = true;
        return true;
    case QEvent::MouseMove: {
        if (!m_splitterDragging) return false;
        // Only the splitter moves while it is dragged; the rest follows at the release.
        const int width = ui::twipsOf(m_frame, m_frame->width());
        m_splitterLeft = ProgramLayout::movedSplitter(
            m_splitterLeft, ui::twipsOf(m_frame, mouse->position().toPoint().x()), width, m_widestNode);
        m_splitter->move(ui::px(m_frame, m_splitterLeft), m_splitter->y());
        return true;
    }
    case QEvent::MouseButtonRelease:
        if (!m_splitterDragging) return false;
        m_splitter->setStyleSheet(QString());
        m_splitterDragging = false;
        m_treeWidth = m_splitterLeft - ProgramLayout::kTreeLeft;
        relayout();
        return true;
    default: return false;
    }
}

bool ProgrammingScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_frame || !m_tree) return false;
    if (watched == m_frame && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        relayout();
        return false;
    }
    if (watched == m_splitter) return splitterMouse(event);
    if (watched == m_tree && event->type() == QEvent::FocusIn) {
        sensorQuestion();
        return false;
    }
    if (watched == m_tree && event->type() == QEvent::KeyPress) return treeKey(static_cast<QKeyEvent*>(event));
    if (watched == m_tree->viewport() && event->type() == QEvent::Resize) {
        fitNamesToTree();
        return false;
    }
    if (watched == m_tree->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) {
            treeMouse(mouse);
            return true;
        }
        // This press's own selection change is its node click; a click on the node already
        // selected is one too (itemClicked).
        m_pressedChange = nullptr;
    }
    return false;
}

} // namespace zamo
