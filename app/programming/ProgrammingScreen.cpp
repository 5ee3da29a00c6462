#include "ProgrammingScreen.h"
#include "ProgrammingScreenCommon.h"

#include "device/ControllerPanel.h"
#include "device/HardwarePanel.h"
#include "scheduling/NonWaterPanel.h"
#include "scheduling/SchedulePanel.h"
#include "scheduling/frmAddNonWW.h"
#include "scheduling/frmWaterdaySchedule.h"

#include "core/AppServices.h"
#include "core/SettingsMgr.h"
#include "core/StandardBoxes.h"
#include "dialogs/DeviceDialogs.h"
#include "dialogs/DialogBoxMgr.h"
#include "mainwindow/MenuMgr.h"
#include "mainwindow/ToolbarMgr.h"
#include "reports/PrintMgr.h"
#include "ui/DialogParts.h"
#include "ui/Guard.h"
#include "ui/Modal.h"
#include "ui/MultiEntry.h"
#include "ui/Twips.h"
#include "ui/WrappedRows.h"
#include "ui/ocxInputDevice.h"

#include "zamcore/cSystem.h"
#include "zamcore/modThing.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QTabBar>
#include <QTreeWidget>

#include <utility>

namespace zamo {

using namespace programming;

namespace {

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
    common.verification = &s.verification;
    common.shortTimeFormat = [] { return zam::gShortTimeFormat(); };
    common.busy = &s.busy;
    return common;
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

    m_devices = std::make_unique<DevicePresenter>(ports, common, static_cast<DeviceView&>(*this),
                                                  static_cast<DeviceBoxes&>(*this));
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

// The boxes of the Add and Delete commands. The texts are read at each showing: a change of language
// gives the run new ones.
DeviceDialogPorts ProgrammingScreen::deviceDialogPorts() const
{
    const DialogPorts& s = m_ports.run;
    return DeviceDialogPorts{*s.texts, *s.modal, *s.owner};
}

DeviceChoice ProgrammingScreen::addDeviceBox(DeviceRows rows)
{
    return ShowAddDeviceDialog(deviceDialogPorts(), rows);
}

DeviceChoice ProgrammingScreen::deleteDeviceBox(DeviceRows rows)
{
    return ShowDeleteDeviceDialog(deviceDialogPorts(), rows);
}

int ProgrammingScreen::addStationsBox(zam::EnumControllerType model, int count)
{
    return ShowAddStationsDialog(deviceDialogPorts(), model, count);
}

int ProgrammingScreen::removeStationsBox(zam::EnumControllerType model, int count)
{
    return ShowRemoveStationsDialog(deviceDialogPorts(), model, count);
}

std::pair<zam::EnumControllerType, int> ProgrammingScreen::controllerBox()
{
    return ShowControllerEditDialog(deviceDialogPorts());
}

void ProgrammingScreen::warningBox(const QString& text)
{
    const DialogPorts& s = m_ports.run;
    ShowWarningBox(StandardBoxPorts{*s.boxes, s.texts.get()}, text);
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

void ProgrammingScreen::showNonWaterDialog(const NonWaterDialogSetup& setup, NonWaterEntryCheck& check)
{
    // Made for each opening: it starts from its design state every time.
    frmAddNonWW dialog(texts(), boxes(), dialogOwner());
    dialog.prepare(setup, check);
    m_ports.run.modal->run(dialog);
}

} // namespace zamo
