#include "OverviewScreen.h"

#include "CheckTree.h"
#include "IrrigationSummary.h"
#include "OverviewLayout.h"
#include "OverviewRows.h"
#include "overview/calendar/CalendarRules.h"
#include "overview/calendar/MonthCalendar.h"

#include "core/AppServices.h"
#include "core/DatabaseFile.h"
#include "dialogs/DialogBoxMgr.h"
#include "mainwindow/Icons.h"
#include "mainwindow/MenuMgr.h"
#include "mainwindow/Operations.h"
#include "mainwindow/ToolbarMgr.h"
#include "reports/PrintMgr.h"
#include "reports/frmPrintOverviewOptions.h"
#include "ui/AccessibleNames.h"
#include "ui/DatePicker.h"
#include "ui/DialogParts.h"
#include "ui/Guard.h"
#include "ui/Twips.h"
#include "ui/UniformRowsView.h"
#include "ui/WaitCursor.h"

#include "zamcore/cSystem.h"
#include "zamcore/cVerFunctions.h"
#include "zamplatform/ZamError.h"

#include <QDateEdit>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QIcon>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <map>
#include <tuple>
#include <utility>

namespace zamo {

using overview::OverMgr;
using overview::ShownKinds;

namespace {

// The run's clock as its slot holds it at each use (the slot may be filled after the screen is made);
// the system clock while it is empty.
class RunClock final : public zam::Clock {
public:
    explicit RunClock(const std::shared_ptr<zam::Clock>& slot) : m_slot(slot) {}
    zam::DateTime now() const override { return m_slot ? m_slot->now() : zam::DateTime::now(); }

private:
    const std::shared_ptr<zam::Clock>& m_slot;
};

constexpr ui::BoxShape kShape = ui::BoxShape::SourceDash;
constexpr int kMemoryTitle = 1260; // "Not Enough Memory"
// The splitter bar's colours: the frame's background, grey while dragged.
const QString kBarStyle = QStringLiteral("QFrame#picOverviewSplitter { background: palette(window); }");
const QString kBarDragStyle = QStringLiteral("QFrame#picOverviewSplitter { background: #808080; }");

// The calendar's marking methods as the Overview's rules call them; a window's days come from the
// Overview's own marking rule.
class CalendarMarker : public overview::MonthMarker {
public:
    explicit CalendarMarker(ocxMonthCalendar& calendar) : m_calendar(calendar) {}
    void SetWatering(zam::DateTime eventDate, zam::DateTime start, qint32 duration) override
    {
        m_calendar.SetWatering(eventDate, start, duration);
    }
    void SetAlarm(zam::DateTime alarmDate, zam::DateTime startTime) override
    {
        m_calendar.SetAlarm(alarmDate, startTime);
    }
    void SetNonWW(zam::DateTime start, zam::DateTime end, const QString& key, qint32 repeat) override
    {
        const overview::Month month = overview::Month::of(m_calendar.DValue());
        std::vector<zam::DateTime> days;
        for (const int day : overview::nonWWMarkedDays(start, end, repeat, month))
            days.push_back(month.first().addDays(day - 1));
        m_calendar.SetNonWW(days, key);
    }
    void AddNote(zam::DateTime noteDate) override { m_calendar.AddNote(noteDate); }

private:
    ocxMonthCalendar& m_calendar;
};

// The report's rows with their pictures: the toolbar's pictures of the four kinds.
class ReportIcons : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        QVariant value = QIdentityProxyModel::data(index, role);
        if (role != Qt::DecorationRole || !value.isValid()) return value;
        // Each kind's icon is read once: every row in sight asks for its icon at every paint.
        const QString key = value.toString();
        auto made = m_icons.find(key);
        if (made == m_icons.end())
            made = m_icons
                       .emplace(key, Icons::toolbarIcon(key == QLatin1String("Alarm") ? QStringLiteral("Alarms") : key,
                                                        false))
                       .first;
        return made->second;
    }

private:
    mutable std::map<QString, QIcon> m_icons;
};

// The prediction on the program's engine and the open network (on the long work's thread: they are
// set before the main window shows and not changed afterwards).
class ScreenPrediction : public overview::Prediction {
public:
    explicit ScreenPrediction(const PredictionPorts& ports) : m_ports(ports) {}
    void predict(const zam::PredictedDays::Request& request, zam::PredictedDays::Visitor& visitor) override
    {
        overview::EnginePrediction(m_ports.verFunctions, m_ports.system, m_ports.verifyMgr).predict(request, visitor);
    }

private:
    const PredictionPorts& m_ports;
};

QPushButton* button(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}

} // namespace

OverviewScreen::OverviewScreen(MainContext& context, const OverviewScreenPorts& ports)
    : ScreenBase(context, eOverviewScreen,
                 {QStringLiteral("OverMgr.ShowOverviewScreen"), QStringLiteral("OverMgr.HideOverviewScreen"),
                  ui::BoxShape::SourceDash}),
      m_ports(ports), m_prediction(std::make_unique<ScreenPrediction>(m_ports.network)),
      m_mgr({need(ports.network.system, "OverMgr"), *m_prediction, ports.network.longWork, ports.network.notifier,
             context.ops, ports.network.busy},
            {&ports.texts, &ports.boxes, std::make_shared<RunClock>(ports.clock),
             [] { return DatabaseUpkeep::databasePath(); }},
            *this)
{
    if (ports.clock) {
        overview::OverviewState state = m_mgr.state();
        state.date = zam::DateTime::fromDayAndSeconds(ports.clock->now().dayNumber(), 0);
        m_mgr.setState(state);
    }
}

OverviewScreen::~OverviewScreen()
{
    // The print services outlive the window: Print no longer reaches this screen.
    if (m_ports.printing) m_ports.printing->unregisterScreen(eOverviewScreen, *this);
}

QWidget* OverviewScreen::page()
{
    if (!m_frame) buildPage();
    return m_frame;
}

void OverviewScreen::buildPage()
{
    m_frame = new QFrame;
    m_frame->setObjectName(QStringLiteral("fraOverviewScreen"));
    // Room for the widest tree any network's names may ask (see showTree).
    const QSize least = overview::OverviewLayout::minimumFrame(overview::OverviewLayout::kMostTree);
    m_frame->setMinimumSize(ui::px(m_frame, least.width()), ui::px(m_frame, least.height()));
    m_frame->setFrameShape(QFrame::NoFrame);
    buildTreePane();
    buildMonthPane();
    buildReportPane();
    connectTreePane();
    connectMonthPane();
    ui::nameAs(m_tree, m_ports.texts.text(1633));
    ui::nameAs(m_calendar, m_ports.texts.text(1650));
    ui::nameAs(m_previous, m_ports.texts.text(1643));
    ui::nameAs(m_next, m_ports.texts.text(1644));
    ui::nameAs(m_report, m_ports.texts.text(1649));
}

// The device tree with its three buttons, and the bar that sizes it.
void OverviewScreen::buildTreePane()
{
    const auto& T = [this](int n) { return m_ports.texts.text(n); };
    m_hideAll = button(m_frame, QStringLiteral("cmdOverviewHideAll"), T(570));
    m_showAll = button(m_frame, QStringLiteral("cmdOverviewShowAll"), T(569));
    m_update = button(m_frame, QStringLiteral("cmdUpdateOverview"), T(567));
    m_tree = new CheckTree(m_frame);
    m_tree->setObjectName(QStringLiteral("tvwOverviewTree"));
    m_tree->installEventFilter(this);
    m_splitter = new QFrame(m_frame);
    m_splitter->setObjectName(QStringLiteral("picOverviewSplitter"));
    m_splitter->setCursor(Qt::SizeHorCursor);
    m_splitter->setStyleSheet(kBarStyle);
    m_splitter->installEventFilter(this);
}

// The month calendar, the displayed month between its two buttons.
void OverviewScreen::buildMonthPane()
{
    m_calendar = new ocxMonthCalendar(m_frame, QStringLiteral("axOverviewMonthDisplay"), m_ports.clock);
    m_calendar->setLanguageSetting(m_ports.texts.languageIndex());
    m_calendar->hide();
    m_marker = std::make_unique<CalendarMarker>(*m_calendar);

    m_txtBackground = new QLabel(m_frame);
    m_txtBackground->setObjectName(QStringLiteral("lblTxtBackground"));
    m_txtBackground->setStyleSheet(QStringLiteral("QLabel { background: #E0E0E0; border: 1px solid #808080; }"));
    m_dateBackground = new QLabel(m_frame);
    m_dateBackground->setObjectName(QStringLiteral("lblDateBackground"));
    m_displayedDate = new QLabel(m_frame);
    m_displayedDate->setObjectName(QStringLiteral("lblDisplayedDate"));
    m_displayedDate->setTextFormat(Qt::PlainText);
    m_displayedDate->setAlignment(Qt::AlignCenter);
    QFont big = m_displayedDate->font();
    big.setPointSizeF(13.5);
    big.setBold(true);
    m_displayedDate->setFont(big);
    m_previous = button(m_frame, QStringLiteral("cmdPrevious"), QStringLiteral("<<"));
    m_next = button(m_frame, QStringLiteral("cmdNext"), QStringLiteral(">>"));
}

// The report view with its hidden date pickers.
void OverviewScreen::buildReportPane()
{
    // Rows of one height in a view of our own: a tree view lays out an item of its own for every row
    // after each refresh, and a table view's row header an entry for every row (a third of a second of
    // the user-interface thread for a maximal site's month); this view keeps nothing per row.
    m_report = new ui::UniformRowsView(m_frame);
    m_report->setObjectName(QStringLiteral("lvwOverviewTextDisplay"));
    // A list's line: the text's height with the room a list row keeps around it.
    m_report->setRowHeight(m_report->fontMetrics().height() + 4);
    m_model = new overview::ReportTableModel(overview::reportHeaders(m_ports.texts), m_report);
    auto* icons = new ReportIcons(m_report);
    icons->setSourceModel(m_model);
    m_report->setModel(icons);
    m_report->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter); // a list's headings
    m_report->horizontalHeader()->setSectionsClickable(true);
    m_report->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_report->horizontalHeader()->setStretchLastSection(false);
    connect(m_report->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        guard("lvwOverviewTextDisplay_ColumnClick, frmMain", [&] { m_mgr.sortReport(column); });
    });
    for (QWidget* w : reportControls()) w->hide();
    // The start and end date pickers with their labels stay hidden: a change of either refreshes the
    // report view; their values are not read.
    for (const auto& [picker, label, text] :
         {std::tuple{"dTxtStartTime", "lblStartDate", 324}, std::tuple{"dTxtEndTime", "lblEndDate", 325}}) {
        auto* edit = new QDateEdit(m_frame);
        edit->setObjectName(QString::fromLatin1(picker));
        ui::regionalDatePicker(edit);
        edit->hide();
        auto* caption = new QLabel(m_ports.texts.text(text), m_frame);
        caption->setObjectName(QString::fromLatin1(label));
        caption->hide();
        ui::nameFor(caption, edit);
        connect(edit, &QDateEdit::dateChanged, this, [this, name = picker] {
            ui::guarded(m_ports.boxes, kShape, QString::fromLatin1(name) + QStringLiteral("_Change, frmMain"),
                        [this] { refreshReportView(); });
        });
    }
}

void OverviewScreen::guard(const char* source, const std::function<void()>& fn)
{
    ui::guarded(m_ports.boxes, kShape, QString::fromLatin1(source), [&] {
        try {
            fn();
        } catch (const zam::ZamError& e) {
            if (e.number() != zam::errOutOfMemory) throw;
            // Memory that ran short is told as the Analysis tells it: in plain words, under the memory
            // box's own title, not as a failure of the procedure.
            m_ports.boxes.msgBox(e.description(), MessageBoxes::OkOnly, MessageBoxes::Critical,
                                 m_ports.texts.text(kMemoryTitle));
        }
    });
}

void OverviewScreen::connectTreePane()
{
    connect(m_hideAll, &QPushButton::clicked, this, [this] { m_mgr.setAllChecks(false); });
    connect(m_showAll, &QPushButton::clicked, this, [this] { m_mgr.setAllChecks(true); });
    connect(m_update, &QPushButton::clicked, this, [this] {
        if (m_ports.network.busy.held()) return; // other long work is running
        guard("cmdUpdateOverview_Click, frmMain", [this] { UpdateOverview(); });
    });
    connect(m_tree, &CheckTree::nodeChecked, this, [this](const QString& key, bool checked) {
        guard("tvwOverviewTree_NodeCheck, frmMain", [&] {
            m_tree->selectKey(key);
            if (m_mgr.userCheck(key, checked)) showStatus();
        });
    });
}

void OverviewScreen::connectMonthPane()
{
    connect(m_next, &QPushButton::clicked, this, [this] {
        guard("cmdNext_Click, frmMain", [this] { MonthCalendarChange(overview::monthStep(m_mgr.state().date, 1)); });
    });
    connect(m_previous, &QPushButton::clicked, this, [this] {
        guard("cmdPrevious_Click, frmMain",
              [this] { MonthCalendarChange(overview::monthStep(m_mgr.state().date, -1)); });
    });

    // The calendar's events.
    connect(m_calendar, &ocxMonthCalendar::CalendarChange, this,
            [this](zam::DateTime date) { guard("MonthCalendarChange, OverMgr", [&] { MonthCalendarChange(date); }); });
    connect(m_calendar, &ocxMonthCalendar::DayClick, this, [this](zam::DateTime date) { m_mgr.dayTouched(date); });
    connect(m_calendar, &ocxMonthCalendar::DayDblClick, this,
            [this](zam::DateTime date) { guard("MonthCalendarDayDblClick, OverMgr", [&] { dayDoubleClick(date); }); });
    connect(m_calendar, &ocxMonthCalendar::DayRightClick, this, [this](zam::DateTime date) {
        m_mgr.dayTouched(date);
        if (m_mgr.state().kinds.notes) m_context.menus.ShowNotePopup();
    });
    connect(m_calendar, &ocxMonthCalendar::NoteDblClick, this, [this](zam::DateTime date) {
        m_mgr.dayTouched(date);
        guard("MonthCalendarNoteDblClick, OverMgr", [this] { EditDayNotes(); });
    });
    connect(m_calendar, &ocxMonthCalendar::NonWWDblClick, this, [this](zam::DateTime date, const QString& keys) {
        guard("ShowDayNonWaterWindows, OverMgr", [&] { showWindowList(date, keys); });
    });
    connect(m_calendar, &ocxMonthCalendar::WateringDblClick, this,
            [this](zam::DateTime date) { guard("ShowDayWateringEvents, OverMgr", [&] { showWateringList(date); }); });
    connect(m_calendar, &ocxMonthCalendar::AlarmDblClick, this,
            [this](zam::DateTime date) { guard("ShowDayAlarms, OverMgr", [&] { showAlarmList(date); }); });
}

std::vector<QWidget*> OverviewScreen::reportControls() const
{
    return {m_txtBackground, m_dateBackground, m_displayedDate, m_previous, m_next, m_report};
}

void OverviewScreen::initializeScreen()
{
    page();
}

void OverviewScreen::registerOperations(Operations& ops)
{
    ops.add(op::GoToOverview, [this](DeviceRef device, bool alarmsOnly) { GoToOverview(device, alarmsOnly); });
    ops.add(op::ShowReportView, [this] { switchView(overview::eReportView); });
    ops.add(op::ShowMonthView, [this] { switchView(overview::eMonthView); });
    ops.add(op::ToggleWatering, [this] { toggle(&ShownKinds::watering, QStringLiteral("Watering")); });
    ops.add(op::ToggleAlarms, [this] { toggle(&ShownKinds::alarms, QStringLiteral("Alarms")); });
    ops.add(op::ToggleNotes, [this] { toggle(&ShownKinds::notes, QStringLiteral("Notes")); });
    ops.add(op::ToggleNonWW, [this] { toggle(&ShownKinds::nonWW, QStringLiteral("NonWW")); });
    ops.add(op::RefreshOverviewToolbar, [this] { showToolbar(m_mgr.state()); });
    ops.add(op::AddDayNote, [this] { AddDayNote(); });
    ops.add(op::EditDayNotes, [this] { EditDayNotes(); });
    ops.add(op::ShowUnreadAlarms,
            [this](qint32 siteID, qint32 controllerID) { showUnreadAlarms(siteID, controllerID); });
    // Print while the Overview is active: the printer check, the options with the displayed month
    // (kept as the dialog closed), then the irrigation summary as long work.
    need(m_ports.printing, "PrintMgr").registerScreen(eOverviewScreen, *this);
    ops.add(op::ShowIrrigationSummary, [this] {
        GoToOverview({Level::System, m_ports.network.system ? m_ports.network.system->SystemID() : 0}, false);
        switchView(overview::eReportView);
    });
}

void OverviewScreen::GoToOverview(DeviceRef device, bool alarmsOnly)
{
    ui::guarded(m_ports.boxes, kShape, QStringLiteral("Error: GoToOverview, OverMgr"), [&] {
        m_opening = true;
        const auto opened = qScopeGuard([this] { m_opening = false; });
        if (!openScreen({eOverviewScreen, QStringLiteral("Overview"), false, true, 723})) return;
        m_opening = false;
        m_mgr.open(device, alarmsOnly);
        m_context.toolbar.RefreshSettingsButton();
        showStatus();
    });
}

void OverviewScreen::buildScreen()
{
    page();
    // Opened for a device, the screen's tree is filled by the opening itself (a whole network's ten
    // thousand nodes): the last visit's nodes are shown again only when the screen comes back as it
    // was left, not filled once more just before the new ones.
    if (!m_opening) m_mgr.reshow();
    layoutPage();
}

void OverviewScreen::resizeScreen()
{
    // A resize, a maximise or a move lays out what the screen already shows: only a change of what is
    // shown (the month, the devices, the view) reads the stored watering or predicts again, and a
    // whole network's month takes minutes to read.
    m_splitterLeft =
        overview::OverviewLayout::resizedSplitter(m_splitterLeft, ui::twipsOf(page(), m_frame->width()), m_leastTree);
    layoutPage();
}

void OverviewScreen::layoutPage()
{
    const int width = ui::twipsOf(m_frame, m_frame->width());
    const int height = ui::twipsOf(m_frame, m_frame->height());
    const overview::OverviewGeometry g = overview::OverviewLayout::layout(width, height, m_splitterLeft);
    const auto place = [this](QWidget* w, const QRect& r) {
        w->setGeometry(ui::pxRect(m_frame, r.left(), r.top(), r.width(), r.height()));
    };
    place(m_tree, g.tree);
    place(m_hideAll, g.hideAll);
    place(m_showAll, g.showAll);
    place(m_update, g.update);
    place(m_splitter, g.splitter);
    place(m_calendar, g.calendar);
    place(m_report, g.list);
    place(m_txtBackground, g.txtBackground);
    place(m_dateBackground, g.dateBackground);
    place(m_displayedDate, g.displayedDate);
    place(m_previous, g.previous);
    place(m_next, g.next);
    m_displayedDate->raise();
    m_previous->raise();
    m_next->raise();
}

bool OverviewScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tree && event->type() == QEvent::FocusIn) {
        // Sensor settings changed on the Programming screen are offered for sending first.
        ui::guarded(m_ports.boxes, kShape, QStringLiteral("tvwOverviewTree_GotFocus, frmMain"),
                    [this] { m_mgr.treeFocused(); });
        return false;
    }
    if (watched != m_splitter) return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_dragging = true;
        m_splitter->setStyleSheet(kBarDragStyle);
        return true;
    case QEvent::MouseMove:
        if (m_dragging) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const int x = ui::twipsOf(m_frame, int(mouse->position().x()));
            m_splitterLeft = overview::OverviewLayout::draggedSplitter(
                m_splitterLeft + x, ui::twipsOf(m_frame, m_frame->width()), m_leastTree);
            const QRect g = m_splitter->geometry();
            m_splitter->move(ui::px(m_frame, m_splitterLeft), g.top());
        }
        return true;
    case QEvent::MouseButtonRelease:
        if (m_dragging) {
            m_dragging = false;
            m_splitter->setStyleSheet(kBarStyle);
            // As a resize: the views take their new places with what they show.
            ui::guarded(m_ports.boxes, kShape, QStringLiteral("picOverviewSplitter_MouseUp, frmMain"),
                        [this] { layoutPage(); });
        }
        return true;
    default: return QObject::eventFilter(watched, event);
    }
}

void OverviewScreen::showTree(const std::vector<overview::CheckTreeModel::Node>& nodes, const QString& selectedKey)
{
    std::vector<CheckTree::Node> shown;
    shown.reserve(nodes.size());
    for (const auto& n : nodes) shown.push_back({n.key, n.text, n.checked, n.parent});
    m_tree->setNodes(std::move(shown));
    if (!selectedKey.isEmpty()) m_tree->selectKey(selectedKey);
    // The tree is kept wide enough for its widest name (controllers of one site read alike but for
    // their numbers at the end); a longer one than the layout allows scrolls.
    const int widest = m_tree->widestName() + 2 * m_tree->frameWidth() + ui::px(m_tree, 60);
    // The frame's minimum stays the one it was built with, room for the widest tree any names may
    // ask: one grown to the names shown now would widen the window as the user switches to the screen.
    m_leastTree = overview::OverviewLayout::leastTree(ui::twipsOf(m_tree, widest));
    m_splitterLeft =
        overview::OverviewLayout::resizedSplitter(m_splitterLeft, ui::twipsOf(m_frame, m_frame->width()), m_leastTree);
    layoutPage();
}

void OverviewScreen::showChecks(const std::vector<overview::CheckTreeModel::Node>& nodes)
{
    // The widget's nodes are the model's, in the same order (showTree).
    std::vector<bool> checked;
    checked.reserve(nodes.size());
    for (const auto& n : nodes) checked.push_back(n.checked);
    m_tree->setAllChecked(checked);
}

void OverviewScreen::showToolbar(const overview::OverviewState& state)
{
    auto& tb = m_context.toolbar;
    tb.setButtonPressed(QStringLiteral("Notes"), state.kinds.notes);
    tb.setButtonPressed(QStringLiteral("Alarms"), state.kinds.alarms);
    tb.setButtonPressed(QStringLiteral("Watering"), state.kinds.watering);
    tb.setButtonPressed(QStringLiteral("NonWW"), state.kinds.nonWW);
    tb.setButtonPressed(state.view == overview::eReportView ? QStringLiteral("Report") : QStringLiteral("Month"), true);
}

// The View menu's items: Report (3) and Month (4), then the kinds Watering (6), Alarms (7), Notes (8)
// and NonWW (9).
void OverviewScreen::showMenu(const overview::OverviewState& state)
{
    auto& menus = m_context.menus;
    const bool report = state.view == overview::eReportView;
    menus.setEnabled(mnuView, 3, !report);
    menus.setEnabled(mnuView, 4, report);
    menus.setChecked(mnuView, 6, state.kinds.watering);
    menus.setChecked(mnuView, 7, state.kinds.alarms);
    menus.setChecked(mnuView, 8, state.kinds.notes);
    menus.setChecked(mnuView, 9, state.kinds.nonWW);
}

void OverviewScreen::hideViews()
{
    m_calendar->setVisible(false);
    for (QWidget* w : reportControls()) w->setVisible(false);
}

void OverviewScreen::showDate(zam::DateTime date)
{
    m_calendar->setDValue(date);
    m_displayedDate->setText(calendar::monthCaption(date));
}

overview::MonthMarker& OverviewScreen::showMonth(zam::DateTime date, zam::DateTime lastSync)
{
    m_calendar->setVisible(true);
    m_calendar->setDValue(date);
    m_calendar->setReferenceDate(lastSync);
    m_calendar->ClearMonth();
    return *m_marker;
}

void OverviewScreen::showReport(zam::DateTime date, std::shared_ptr<const overview::ReportList> rows,
                                overview::ReportShown shown)
{
    for (QWidget* w : reportControls()) w->setVisible(true);
    m_displayedDate->setText(calendar::monthCaption(date));
    // The columns are laid out afresh by each refresh: the list's default widths, then the widths the
    // rows give (measured in the main window's font); a header click later sorts without resizing.
    QHeaderView* header = m_report->horizontalHeader();
    for (int c = 0; c < header->count(); ++c) header->resizeSection(c, header->defaultSectionSize());
    if (shown.sizing) {
        const QWidget* mainWindow = m_report->window();
        const QFontMetrics metrics(mainWindow->font());
        const auto widths = overview::reportColumnTwips(*rows, *shown.sizing, [&](const QString& text) {
            return ui::twipsOf(mainWindow, metrics.horizontalAdvance(text));
        });
        for (int c = 0; c < 8; ++c) header->resizeSection(c, ui::px(m_report, widths[size_t(c)]));
    }
    ui::widenSectionsToHeadings(header);
    m_model->setRows(std::move(rows), shown.sortColumn, std::move(shown.order));
}

void OverviewScreen::showReportOrder(int column, std::vector<quint32> order)
{
    m_model->setOrder(column, Qt::AscendingOrder, std::move(order));
    m_report->horizontalHeader()->setSortIndicatorShown(true);
    m_report->horizontalHeader()->setSortIndicator(column, Qt::AscendingOrder);
}

void OverviewScreen::switchView(overview::EnumOverviewView view)
{
    ui::guarded(m_ports.boxes, kShape, QStringLiteral("ShowOverviewView, OverMgr"), [&] {
        if (m_mgr.switchView(view)) showStatus();
    });
}

void OverviewScreen::toggle(bool ShownKinds::*kind, const QString& button)
{
    m_mgr.setKind(kind, m_context.toolbar.buttonPressed(button));
}

void OverviewScreen::showStatus()
{
    // The status window's box shape, as when the refresh was its job.
    ui::guarded(m_ports.boxes, ui::BoxShape::ErrorInProcedure, QStringLiteral("Form_Activate of Form frmStatusWindow"),
                [this] { RefreshOverview(); });
}

void OverviewScreen::RefreshOverview()
{
    ui::WaitCursor wait;
    m_mgr.refresh(false);
}

void OverviewScreen::refreshReportView()
{
    // The rows of every checked controller are predicted and read: a whole network's take a while.
    ui::WaitCursor wait;
    m_mgr.refreshReport();
}

void OverviewScreen::UpdateOverview()
{
    // The prediction of the month and the refresh run as long work under the progress window (a
    // whole network's month takes minutes); Cancel leaves the screen as it was.
    ui::WaitCursor wait;
    m_mgr.update();
}

void OverviewScreen::MonthCalendarChange(zam::DateTime newDate)
{
    if (!m_mgr.monthChange(newDate)) return;
    const bool month = m_mgr.state().view == overview::eMonthView;
    m_calendar->setVisible(false);
    try {
        UpdateOverview();
    } catch (...) {
        // The calendar comes back in the Month view even when the prediction failed.
        m_calendar->setVisible(month);
        throw;
    }
    m_calendar->setVisible(month);
}

void OverviewScreen::dayDoubleClick(zam::DateTime day)
{
    switch (m_mgr.dayNoteAction(day)) {
    case OverMgr::NoteAction::Add: AddDayNote(); break;
    case OverMgr::NoteAction::Edit: EditDayNotes(); break;
    case OverMgr::NoteAction::None: break;
    }
}

DialogSet& OverviewScreen::dialogs() const
{
    return need(m_ports.dialogs, "DialogBoxMgr");
}

void OverviewScreen::AddDayNote()
{
    if (ShowAddNoteDialog(dialogs(), m_mgr.state().date) && m_mgr.state().view == overview::eMonthView)
        MonthCalendarChange(m_mgr.state().date);
}

void OverviewScreen::EditDayNotes()
{
    if (ShowEditNotesDialog(dialogs(), m_mgr.state().date) && m_mgr.state().view == overview::eMonthView)
        MonthCalendarChange(m_mgr.state().date);
}

void OverviewScreen::showWateringList(zam::DateTime day)
{
    // The day's prediction for the checked controllers runs as long work; a cancelled one lists nothing.
    auto rows = m_mgr.dayWateringRows(day);
    if (!rows) return;
    InitEventList(dialogs());
    // Handed over at once, moved: a whole site's day is some hundred thousand rows.
    AddEventLines(dialogs(), std::move(*rows));
    ShowDisplayList(dialogs());
}

void OverviewScreen::showAlarmList(zam::DateTime day)
{
    m_mgr.dayTouched(day);
    const auto lines = overview::dayAlarmLines(*m_ports.network.system, m_mgr.tree(), m_ports.texts, day);
    InitAlarmList(dialogs());
    for (const auto& l : lines)
        AddAlarmLine(dialogs(), l.site, l.controller, l.date, l.time, l.duration, l.response, l.description);
    ShowDisplayList(dialogs());
}

void OverviewScreen::showWindowList(zam::DateTime day, const QString& keys)
{
    m_mgr.dayTouched(day);
    const auto lines = overview::dayWindowLines(*m_ports.network.system, m_mgr.tree(), m_ports.texts, keys);
    InitWaterWindowList(dialogs());
    for (auto l : lines) AddWaterWindowLine(dialogs(), l.type, l.start, l.end, l.repeats, l.notes);
    ShowDisplayList(dialogs());
}

void OverviewScreen::showUnreadAlarms(qint32 siteID, qint32 controllerID)
{
    if (!m_ports.network.system) return;
    const auto lines = overview::unreadAlarmLines(*m_ports.network.system, m_ports.texts, siteID, controllerID);
    if (!lines) return; // a device no longer there ends the list silently
    InitAlarmList(dialogs());
    for (const auto& l : *lines)
        AddAlarmLine(dialogs(), l.site, l.controller, l.date, l.time, l.duration, l.response, l.description);
    ShowDisplayList(dialogs());
}

bool OverviewScreen::askPrintOptions()
{
    const auto o = overview::defaultSummaryOptions(m_mgr.state().view, m_mgr.state().date);
    if (!ShowPrintOverviewOptions(printOptions(), o.startDate, o.endDate)) return false;
    keepPrintChoice();
    return true;
}

void OverviewScreen::printScreen(PrinterSurface& surface)
{
    const zam::DateTime now = m_ports.clock ? m_ports.clock->now() : zam::DateTime::now();
    overview::PrintSystemIrrigationSummary(surface, *m_ports.network.system, m_ports.texts, m_printChoice,
                                           &m_mgr.prediction(), now);
}

void OverviewScreen::keepPrintChoice()
{
    frmPrintOverviewOptions& dialog = printOptions();
    m_printChoice.startDate = dialog.StartDate();
    m_printChoice.endDate = dialog.EndDate();
    m_printChoice.wateringEvents = dialog.WateringEvents();
    m_printChoice.nonWaterWins = dialog.NonWaterWins();
    m_printChoice.alarms = dialog.Alarms();
    m_printChoice.notes = dialog.notes();
}

frmPrintOverviewOptions& OverviewScreen::printOptions()
{
    if (!m_printOptions)
        m_printOptions = new frmPrintOverviewOptions(
            {m_ports.texts, m_ports.boxes, *m_ports.modal, *m_ports.printSetup}, page()->window());
    return *m_printOptions;
}

} // namespace zamo
