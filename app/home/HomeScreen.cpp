#include "HomeScreen.h"

#include "HomeKeys.h"
#include "HomePrintJob.h"

#include "mainwindow/MenuMgr.h"
#include "mainwindow/Operations.h"
#include "mainwindow/ToolbarMgr.h"

#include "core/MessageBoxes.h"
#include "core/NetworkNotifier.h"
#include "core/TextProvider.h"
#include "reports/PrintMgr.h"
#include "reports/frmPrintHomeOptions.h"
#include "ui/AccessibleNames.h"
#include "ui/DialogParts.h"
#include "ui/Guard.h"
#include "ui/NetworkIcons.h"
#include "ui/Twips.h"

#include "zamplatform/ZamError.h"

#include <QCursor>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zamo {

namespace {

constexpr int kKeyRole = Qt::UserRole;
// How the screen's handlers report a failure they caught: "<procedure> <number> <description>".
constexpr ui::BoxShape kShape = ui::BoxShape::SourceNumber;
// The splitter keeps both sides at least 2400 twips wide.
constexpr int kMinSideTwips = 2400;
// The tooltip box: 4215 twips wide, 240 twips a line, light yellow.
constexpr int kTipWidthTwips = 4215;
// The tree's room for its names, beside its vertical scroll bar.
constexpr int kTreeTwips = 2700;

// The width a view's vertical scroll bar takes when it shows.
int scrollBarExtent(const QAbstractScrollArea* view)
{
    return view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view->verticalScrollBar());
}

QString keyOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kKeyRole).toString() : home::kNoKey;
}

} // namespace

HomeScreen::HomeScreen(MainContext& context, const HomeScreenPorts& ports)
    : ScreenBase(context, eHomeScreen,
                 {QStringLiteral("HomeMgr.ShowHomeScreen"), QStringLiteral("HomeMgr.HideHomeScreen")}),
      m_ports(ports), m_cursor([] { return QCursor::pos(); })
{
    m_mgr = std::make_unique<HomeMgr>(screenPortsOf(context), HomeMgr::Seams{&ports.texts, &ports.boxes}, *this, *this);
    followNetwork();
}

// What a command changed in the network while the screen is shown reaches its tree and list.
void HomeScreen::followNetwork()
{
    NetworkNotifier* notifier = &m_ports.notifier;
    // The tree shows the system's and the sites' names; the list every device's values.
    connect(notifier, &NetworkNotifier::namesChanged, this, [this] { networkChanged(true); });
    connect(notifier, &NetworkNotifier::devicesChanged, this, [this] { networkChanged(false); });
    connect(notifier, &NetworkNotifier::sensorsChanged, this, [this] { networkChanged(false); });
}

void HomeScreen::networkChanged(bool tree)
{
    // A hidden screen is left alone: every showing builds it from the network again. The network is
    // the screen's from its making on (screenPortsOf).
    if (!m_frame || m_context.screens.GetSBActiveScreen() != eHomeScreen) return;
    if (tree) m_mgr->RefreshTreeData();
    m_mgr->RefreshListData();
}

int HomeScreen::wantedWidth() const
{
    if (!m_frame) return 0;
    // The frame's margins, the tree's room and the bar, and the list's columns beside a vertical bar
    // (a long network's rows), so that it scrolls only down.
    const QMargins margins = m_frame->layout()->contentsMargins();
    const int tree = ui::px(m_frame, kTreeTwips) + scrollBarExtent(m_tree);
    const int list = m_list->header()->length() + 2 * m_list->frameWidth() + scrollBarExtent(m_list);
    return margins.left() + tree + m_splitter->handleWidth() + list + margins.right();
}

HomeScreen::~HomeScreen()
{
    // The print services outlive the window: Print no longer reaches this screen.
    m_ports.printing->unregisterScreen(eHomeScreen, *this);
}

QWidget* HomeScreen::page()
{
    if (!m_frame) buildPage();
    return m_frame;
}

void HomeScreen::buildPage()
{
    m_frame = new QFrame;
    m_frame->setObjectName(QStringLiteral("fraHomeScreen"));
    m_frame->setFrameShape(QFrame::NoFrame);
    auto* layout = new QHBoxLayout(m_frame);
    layout->setContentsMargins(ui::px(m_frame, 90), ui::px(m_frame, 45), ui::px(m_frame, 90), ui::px(m_frame, 15));

    m_splitter = new QSplitter(Qt::Horizontal, m_frame);
    m_splitter->setObjectName(QStringLiteral("picHomeSplitter"));
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(ui::px(m_frame, 135));
    // The bar turns grey while it is dragged.
    m_splitter->setStyleSheet(QStringLiteral("QSplitter::handle:pressed { background: #808080; }"));
    layout->addWidget(m_splitter);
    buildTree();
    m_splitter->addWidget(m_tree);
    m_splitter->addWidget(buildListPane());
    m_splitter->setStretchFactor(1, 1);
    // The tree keeps its room for the names when a long network's rows bring its vertical bar.
    m_splitter->setSizes({ui::px(m_frame, kTreeTwips) + scrollBarExtent(m_tree), ui::px(m_frame, 8000)});
    buildTip();
    connectTreeAndList();
    ui::nameAs(m_tree, m_ports.texts.text(1633));
    ui::nameAs(m_list, m_ports.texts.text(1642));
}

// The device tree, left of the bar.
void HomeScreen::buildTree()
{
    m_tree = new QTreeWidget;
    m_tree->setObjectName(QStringLiteral("tvwHomeTree"));
    m_tree->setHeaderHidden(true);
    ui::scrollRatherThanElide(m_tree);
    m_tree->setColumnCount(1);
    m_tree->setMinimumWidth(ui::px(m_frame, kMinSideTwips));
    m_tree->viewport()->setMouseTracking(true);
    m_tree->viewport()->installEventFilter(this);
    m_tree->installEventFilter(this);
}

// The location's name over the list of what it holds, right of the bar.
QWidget* HomeScreen::buildListPane()
{
    auto* right = new QWidget;
    right->setMinimumWidth(ui::px(m_frame, kMinSideTwips));
    auto* column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(ui::px(m_frame, 30));
    m_label = new QLabel(right);
    m_label->setObjectName(QStringLiteral("lblHomeLocationName"));
    QFont bold = m_label->font();
    bold.setBold(true);
    m_label->setFont(bold);
    column->addWidget(m_label);
    m_list = new QTreeWidget(right);
    m_list->setObjectName(QStringLiteral("lvwHomeList"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->viewport()->setMouseTracking(true);
    m_list->viewport()->installEventFilter(this);
    m_list->installEventFilter(this);
    m_list->header()->setSectionsClickable(true);
    column->addWidget(m_list);
    return right;
}

// The tooltip box and the timer that hides it.
void HomeScreen::buildTip()
{
    m_tip = new QLabel(m_frame);
    m_tip->setObjectName(QStringLiteral("txtTooltipInfo"));
    m_tip->setStyleSheet(QStringLiteral("QLabel { background: #FFFFC0; color: black; border: 1px solid #7f7f7f; "
                                        "padding: 2px; }"));
    m_tip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_tip->setFixedWidth(ui::px(m_frame, kTipWidthTwips));
    m_tip->setTextInteractionFlags(Qt::NoTextInteraction);
    m_tip->move(ui::px(m_frame, 3420), ui::px(m_frame, 1500));
    m_tip->hide();
    m_tipTimer = new QTimer(m_frame);
    m_tipTimer->setObjectName(QStringLiteral("tmrHomeTipTimer"));
    connect(m_tipTimer, &QTimer::timeout, this, [this] {
        // A failure of the tick hides the box.
        try {
            m_mgr->HomeTipTimer();
        } catch (const zam::ZamError&) {
            m_mgr->HomeHideToolTip();
        }
    });
}

void HomeScreen::connectTreeAndList()
{
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (m_fill.filling() || !item) return;
        const QString key = keyOf(item);
        ui::guarded(m_ports.boxes, kShape, QStringLiteral("frmMain.tvwHomeTree_NodeClick"), [&] {
            m_mgr->HomeTreeNodeClick(key);
            m_mgr->HomeShowToolTip(key);
        });
    });
    connect(m_list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        ui::guarded(m_ports.boxes, kShape, QStringLiteral("frmMain.lvwHomeList_ItemClick"),
                    [&] { m_mgr->HomeShowToolTip(keyOf(item)); });
    });
    connect(m_list->header(), &QHeaderView::sectionClicked, this,
            [this](int logical) { m_mgr->columnClick(logical + 1); });
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] { m_mgr->HomeHideToolTip(); });
}

void HomeScreen::initializeScreen()
{
    page();
    ui::guarded(m_ports.boxes, kShape, QStringLiteral("HomeMgr.InitializeHomeScreen"), [&] {
        const QStringList headers = home::homeListHeaders(m_ports.texts);
        m_list->clear();
        m_list->setColumnCount(headers.size());
        m_list->setHeaderLabels(headers);
        const auto& columns = home::homeListColumns();
        for (int i = 0; i < int(columns.size()); ++i)
            m_list->setColumnWidth(i, ui::px(m_frame, columns[size_t(i)].widthTwips));
        applyViewMode(ListView::Report);
    });
}

void HomeScreen::registerOperations(Operations& ops)
{
    ops.add(op::GoToHome, [this] { GoToHome(); });
    ops.add(op::HomeTreeSelectedKey,
            [this] { return m_tree && m_tree->currentItem() ? keyOf(m_tree->currentItem()) : QString(); });
    ops.add(op::ClickIconsHomeToolbar, [this] {
        ui::guarded(m_ports.boxes, kShape, QStringLiteral("HomeMgr.ClickIconsHomeToolbar"),
                    [&] { m_mgr->setListViewMode(ListView::LargeIcons); });
    });
    ops.add(op::ClickListHomeToolbar, [this] {
        ui::guarded(m_ports.boxes, kShape, QStringLiteral("HomeMgr.ClickListHomeToolbar"),
                    [&] { m_mgr->setListViewMode(ListView::List); });
    });
    // Print while the Home screen is active: the printer check, the Home print options, then the
    // chosen printouts in the status window.
    m_ports.printing->registerScreen(eHomeScreen, *this);
    const std::pair<const Op<void()>&, HomeMgr::Filter> filters[] = {
        {op::ClickControllersHomeToolbar, HomeMgr::eFilterControllers},
        {op::ClickSensorsHomeToolbar, HomeMgr::eFilterSensors},
        {op::ClickAlarmsHomeToolbar, HomeMgr::eFilterAlarms},
        {op::ClickOffHomeToolbar, HomeMgr::eFilterOff},
        {op::ClickRepairsHomeToolbar, HomeMgr::eFilterRepairs},
    };
    const QStringList buttons = {QStringLiteral("Controllers"), QStringLiteral("Sensors"), QStringLiteral("Alarms"),
                                 QStringLiteral("Off"), QStringLiteral("Repairs")};
    for (int i = 0; i < 5; ++i) {
        const HomeMgr::Filter filter = filters[i].second;
        const QString button = buttons[i];
        ops.add(filters[i].first,
                [this, filter, button] { m_mgr->setFilter(filter, m_context.toolbar.buttonPressed(button)); });
    }
}

frmPrintHomeOptions& HomeScreen::printOptions()
{
    if (!m_printOptions)
        m_printOptions = new frmPrintHomeOptions({m_ports.texts, m_ports.boxes, *m_ports.modal, *m_ports.printSetup},
                                                 page()->window());
    return *m_printOptions;
}

bool HomeScreen::askPrintOptions()
{
    if (!ShowPrintHomeOptions(printOptions())) return false;
    // Kept as the dialog closed: the printout runs on the long work's thread, off the dialog.
    m_printChoice = home::HomePrintChoice{printOptions().SystemTree(), printOptions().SystemInformation()};
    return true;
}

void HomeScreen::printScreen(PrinterSurface& surface)
{
    home::homePrintJob(m_mgr->network(), m_ports.texts, m_ports.clock,
                       [choice = m_printChoice] { return choice; })(surface);
}

void HomeScreen::GoToHome()
{
    ui::guarded(m_ports.boxes, kShape, QStringLiteral("HomeMgr.GoToHome"), [&] {
        if (!openScreen({eHomeScreen, QStringLiteral("Home"), false, false, 0})) return;
        // The check for an automatic synchronization missed while the program was closed runs at the
        // first opening only, once the screen is up.
        if (!m_mgr->HomeShownOnce()) m_context.ops.run(op::AutoSyncCheck, true);
        m_mgr->setHomeShownOnce(true);
    });
}

void HomeScreen::buildScreen()
{
    m_mgr->RefreshTreeData();
    m_mgr->RefreshListData();
    m_context.toolbar.RefreshSettingsButton();
    m_tree->setFocus();
}

void HomeScreen::leaveScreen()
{
    m_mgr->HomeHideToolTip();
}

void HomeScreen::applyViewMode(ListView mode)
{
    const bool report = mode == ListView::Report;
    m_list->setHeaderHidden(!report);
    for (int c = 1; c < m_list->columnCount(); ++c) m_list->setColumnHidden(c, !report);
    const int icon = mode == ListView::LargeIcons ? 32 : 16;
    m_list->setIconSize(QSize(icon, icon));
}

void HomeScreen::showListView(ListView mode)
{
    page();
    applyViewMode(mode);
}

void HomeScreen::showTree(const home::HomeTree& tree)
{
    page();
    const QSignalBlocker blocker(m_tree);
    const ui::FillScope filling(m_fill);
    m_tree->clear();
    QTreeWidgetItem* root = nullptr;
    for (const auto& node : tree.nodes) {
        auto* item = root ? new QTreeWidgetItem(root) : new QTreeWidgetItem(m_tree);
        if (!root) root = item;
        item->setText(0, node.text);
        item->setIcon(0, ui::networkIcon(node.icon));
        item->setData(0, kKeyRole, node.key);
    }
    if (root) root->setExpanded(true);
    if (QTreeWidgetItem* selected = treeItem(tree.selectedKey)) m_tree->setCurrentItem(selected);
}

void HomeScreen::showList(const home::HomeListContent& list, const QString& nodeKey, const home::HomeListSort& sort)
{
    page();
    const QSignalBlocker blocker(m_list);
    // The same content built again (after a row's pop-up, a filter) keeps its selected row.
    const QString kept = nodeKey == m_listContent ? keyOf(m_list->currentItem()) : home::kNoKey;
    m_listContent = nodeKey;
    m_list->clear();
    m_label->setText(list.label);
    const QStringList& cellIcons = home::smallIconKeys();
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(list.rows.size()));
    for (const auto& row : list.rows) {
        auto* item = new QTreeWidgetItem;
        item->setData(0, kKeyRole, row.key);
        item->setIcon(0, ui::networkIcon(row.icon, m_list->iconSize().width()));
        for (int c = 0; c < int(row.cells.size()); ++c) {
            const auto& cell = row.cells[size_t(c)];
            item->setText(c, cell.text);
            if (c > 0 && cell.icon != home::kNoIcon) item->setIcon(c, ui::networkIcon(cellIcons.at(cell.icon)));
        }
        items << item;
    }
    m_list->addTopLevelItems(items);
    // Each column keeps its layout's width, widened where a cell's icon and text need more (a site's
    // season adjust range beside its off icon), so that no cell is cut.
    const QAbstractItemView& view = *m_list;
    for (int c = 0; c < m_list->columnCount(); ++c)
        m_list->setColumnWidth(c, std::max(m_list->columnWidth(c), view.sizeHintForColumn(c)));
    // The list shows its selected row, or else starts at its top: never where the last content was
    // scrolled to.
    if (QTreeWidgetItem* selected = kept != home::kNoKey ? listItem(kept) : nullptr) {
        m_list->setCurrentItem(selected);
        m_list->scrollToItem(selected);
    } else {
        m_list->scrollToTop();
    }
    // A sorted list marks its column's header with the direction.
    if (sort.sorted()) {
        m_list->header()->setSortIndicatorShown(true);
        m_list->header()->setSortIndicator(sort.sortKey(), sort.ascending() ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
}

void HomeScreen::showSelectedRow(const QString& key)
{
    if (QTreeWidgetItem* item = listItem(key)) m_list->setCurrentItem(item);
}

void HomeScreen::showTipText(const QString& text, int lines)
{
    page();
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_tip->setText(shown);
    const int lineHeight = std::max(ui::px(m_tip, 240), m_tip->fontMetrics().lineSpacing());
    m_tip->setFixedHeight(lines * lineHeight + 6);
}

void HomeScreen::showTipAt(QPoint topLeft)
{
    m_tip->move(topLeft);
    m_tip->setVisible(true);
    m_tip->raise();
}

void HomeScreen::hideTip()
{
    if (m_tip) m_tip->setVisible(false);
}

QSize HomeScreen::tipSize() const
{
    return m_tip->size();
}

void HomeScreen::startTipTimer(int ms)
{
    m_tipTimer->setInterval(ms);
    m_tipTimer->start();
}

void HomeScreen::stopTipTimer()
{
    if (m_tipTimer) m_tipTimer->stop();
}

QTreeWidgetItem* HomeScreen::listItem(const QString& key) const
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (keyOf(m_list->topLevelItem(i)) == key) return m_list->topLevelItem(i);
    return nullptr;
}

QTreeWidgetItem* HomeScreen::treeItem(const QString& key) const
{
    if (key.isEmpty()) return nullptr;
    QTreeWidgetItem* root = m_tree->topLevelItem(0);
    if (!root) return nullptr;
    if (keyOf(root) == key) return root;
    for (int i = 0; i < root->childCount(); ++i)
        if (keyOf(root->child(i)) == key) return root->child(i);
    return nullptr;
}

std::optional<home::TipGeometry> HomeScreen::tipGeometry(const QString& key) const
{
    const bool list = home::isListKey(key);
    QTreeWidget* control = list ? m_list : m_tree;
    QTreeWidgetItem* item = list ? listItem(key) : m_tree->currentItem();
    if (!item) return std::nullopt;
    QRect rect = control->visualItemRect(item);
    if (!list) {
        // The node's whole row across the control.
        rect.setLeft(0);
        rect.setRight(control->viewport()->width() - 1);
    }
    home::TipGeometry g;
    g.left = rect.left();
    g.top = rect.top();
    g.right = rect.left() + rect.width();
    g.bottom = rect.top() + rect.height();
    g.pointer = control->viewport()->mapFromGlobal(m_cursor());
    g.controlOrigin = control->viewport()->mapTo(m_frame, QPoint(0, 0));
    g.window = m_frame->size();
    return g;
}

bool HomeScreen::eventFilter(QObject* watched, QEvent* event)
{
    // Events come while the page is still being built.
    if (!m_frame || !m_list || !m_tree) return false;
    if ((watched == m_list || watched == m_tree) && event->type() == QEvent::KeyPress)
        return keyPress(watched == m_list, static_cast<QKeyEvent*>(event));
    const bool listViewport = watched == m_list->viewport();
    const bool treeViewport = watched == m_tree->viewport();
    if (watched == m_tree && event->type() == QEvent::FocusIn) {
        ui::guarded(m_ports.boxes, kShape, QStringLiteral("frmMain.tvwHomeTree_GotFocus"), [&] {
            if (m_context.ops.run(op::SensorSettingsChanged)) m_context.ops.run(op::AskSendSensorSettings);
        });
        return false;
    }
    if (!listViewport && !treeViewport) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::RightButton) return false;
        if (listViewport)
            listMouse(event);
        else
            treeMouse(event);
        return true;
    }
    case QEvent::MouseButtonDblClick:
        if (listViewport) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            QTreeWidgetItem* item = m_list->itemAt(mouse->position().toPoint());
            if (item) m_list->setCurrentItem(item);
            ui::guarded(m_ports.boxes, kShape, QStringLiteral("frmMain.lvwHomeList_DblClick"),
                        [&] { m_mgr->HomeListDoubleClick(keyOf(item)); });
            return true;
        }
        return false;
    case QEvent::MouseMove: hover(listViewport, static_cast<QMouseEvent*>(event)->position().toPoint()); return false;
    case QEvent::Leave: hover(listViewport, QPoint(-1, -1)); return false;
    default: return false;
    }
}

bool HomeScreen::keyPress(bool list, QKeyEvent* key)
{
    QTreeWidget* control = list ? m_list : m_tree;
    QTreeWidgetItem* item = control->currentItem();
    const bool menuKey =
        key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
    if (menuKey) {
        // The current row's pop-up, as a right click on it opens it, beside the row.
        const QRect row = item ? control->visualItemRect(item) : QRect();
        m_context.menus.setPopupPlace(control->viewport()->mapToGlobal(item ? row.bottomLeft() : QPoint(0, 0)));
        if (list && item) {
            ui::guarded(m_ports.boxes, kShape, QStringLiteral("frmMain.lvwHomeList_MouseDown"),
                        [&] { m_mgr->HomeListRightClick(keyOf(item)); });
        } else if (!list) {
            ui::guarded(m_ports.boxes, kShape, QStringLiteral("frmMain.tvwHomeTree_MouseDown"),
                        [&] { m_mgr->HomeTreeRightClick(keyOf(item)); });
        }
        m_context.menus.setPopupPlace(std::nullopt);
        return true;
    }
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (list && enter && item) {
        // What a double click on the row does.
        ui::guarded(m_ports.boxes, kShape, QStringLiteral("frmMain.lvwHomeList_DblClick"),
                    [&] { m_mgr->HomeListDoubleClick(keyOf(item)); });
        return true;
    }
    return false;
}

void HomeScreen::listMouse(QEvent* event)
{
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint pos = mouse->position().toPoint();
    ui::guarded(m_ports.boxes, kShape, QStringLiteral("frmMain.lvwHomeList_MouseDown"), [&] {
        std::array<int, 6> lefts{};
        for (int i = 0; i < 6; ++i) lefts[size_t(i)] = m_list->header()->sectionViewportPosition(i);
        // The row at the pointer's height, found inside the first column.
        QTreeWidgetItem* row = m_list->itemAt(QPoint(2, pos.y()));
        m_mgr->listMousePress(HomeMgr::eRightButton, pos.x(), lefts,
                              m_list->headerItem()->data(3, Qt::DisplayRole).toString(), keyOf(row));
    });
}

void HomeScreen::treeMouse(QEvent* event)
{
    auto* mouse = static_cast<QMouseEvent*>(event);
    ui::guarded(m_ports.boxes, kShape, QStringLiteral("frmMain.tvwHomeTree_MouseDown"), [&] {
        QTreeWidgetItem* node = m_tree->itemAt(mouse->position().toPoint());
        if (node) {
            // Selected by the right click without opening its content in the list.
            const ui::FillScope filling(m_fill);
            m_tree->setCurrentItem(node);
        }
        m_mgr->HomeTreeRightClick(keyOf(node));
    });
}

void HomeScreen::hover(bool list, const QPoint& pos)
{
    QTreeWidget* control = list ? m_list : m_tree;
    QTreeWidgetItem* item = pos.x() >= 0 ? control->itemAt(pos) : nullptr;
    auto indexOf = [&](QTreeWidgetItem* it) -> int {
        if (!it) return -1;
        if (list) return m_list->indexOfTopLevelItem(it);
        QTreeWidgetItem* root = m_tree->topLevelItem(0);
        return it == root ? 0 : 1 + root->indexOfChild(it);
    };
    QTreeWidgetItem* selected = control->currentItem();
    const int selectedIndex = selected && selected->isSelected() ? indexOf(selected) : -1;
    const QSize size = control->viewport()->size();
    // The border band is measured in twips, as the control's own coordinates were.
    m_mgr->hover(list, ui::twipsOf(control, pos.x()), ui::twipsOf(control, pos.y()), ui::twipsOf(control, size.width()),
                 ui::twipsOf(control, size.height()), indexOf(item), keyOf(item), selectedIndex);
}

} // namespace zamo
