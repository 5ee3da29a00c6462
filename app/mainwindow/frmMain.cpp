#include "frmMain.h"

#include "Icons.h"
#include "MainTexts.h"

#include "core/AppServices.h"
#include "core/DatabaseFile.h"
#include "core/HelpMgr.h"
#include "ui/AccessibleNames.h"
#include "ui/Guard.h"
#include "ui/ScreenFit.h"
#include "ui/Twips.h"
#include "zamcore/CVerifyMgr.h"
#include "zamcore/cSystem.h"
#include "zamcore/modThing.h"
#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#ifndef ZAMO_VERSION_MAJOR
#define ZAMO_VERSION_MAJOR 0
#define ZAMO_VERSION_MINOR 0
#define ZAMO_VERSION_PATCH 0
#endif

// The pictures are compiled into this static library; a static library's resources must be
// registered by hand, or the linker may drop them.
static void initMainWindowResources()
{
    Q_INIT_RESOURCE(icons);
}

namespace zamo {

namespace {
constexpr int kSyncIntervalMs = 60000;

// Ctrl+S, Ctrl+P and Ctrl+Q on the File menu's Save, Print and Exit items; none for the others.
QKeySequence fileMenuShortcut(int index)
{
    switch (index) {
    case 2: return QKeySequence(Qt::CTRL | Qt::Key_S);
    case 3: return QKeySequence(Qt::CTRL | Qt::Key_P);
    case 7: return QKeySequence(Qt::CTRL | Qt::Key_Q);
    default: return {};
    }
}

// The program's opening of the database: under the progress window; a network read only in part is
// never worked on (it could not be saved back), so it fails the load as a refused file does.
class UpkeepNetworkOpener final : public NetworkOpener {
public:
    explicit UpkeepNetworkOpener(const DatabaseFilePorts& databaseFile) : m_databaseFile(databaseFile) {}
    void openNetwork(zam::cSystem& system, const QString& path) override
    {
        DatabaseUpkeep::openNetwork(m_databaseFile, system, path);
        if (system.LoadedInPart()) throw system.LoadProblem();
    }

private:
    DatabaseFilePorts m_databaseFile;
};
} // namespace

namespace {
// The toolbar's buttons a few pixels narrower than the style makes them, so that the captions of the
// longer languages show whole at the window's first size; the caption keeps a margin on each side.
class CompactToolButtonStyle : public QProxyStyle {
public:
    static constexpr int kTrim = 6; // pixels off each button's width
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
        if (type == CT_ToolButton) s.rwidth() -= kTrim;
        return s;
    }
};
} // namespace

// The toolbar widget behind ToolbarMgr. A button click sends its key to the dispatcher; pressing a
// button from code (setChecked) never does, because only a user's click triggers an action.
class QtToolbarView : public ToolbarView {
public:
    QtToolbarView(QToolBar* bar, CommandDispatcher& dispatcher)
        : m_bar(bar), m_dispatcher(dispatcher), m_compact(new CompactToolButtonStyle)
    {
        m_compact->setParent(m_bar);
    }

    bool toolbarVisible() const override { return !m_bar->isHidden(); }
    void setToolbarVisible(bool visible) override { m_bar->setVisible(visible); }
    void setIconOnly(bool iconOnly) override
    {
        m_chosenIconOnly = iconOnly;
        m_bar->setMinimumHeight(0);
        applyLook(iconOnly);
    }
    void fitToWindow() override
    {
        if (m_chosenIconOnly || m_actions.isEmpty()) return;
        // The captions stay as the setting asks: a window narrower than the whole list puts the last
        // buttons behind the bar's own extension button, with their captions in its menu.
        applyLook(false);
        m_bar->setMinimumHeight(m_bar->sizeHint().height());
    }
    void removeAllButtons() override
    {
        m_bar->clear();
        m_actions.clear();
        delete m_group;
        m_group = nullptr;
    }
    void addButton(const QString& key, const QString& caption, int style, const QString& toolTip) override
    {
        if (key.isEmpty()) {
            m_bar->addSeparator();
            return;
        }
        QAction* action = m_bar->addAction(Icons::toolbarIcon(key, m_iconOnly), caption.isEmpty() ? toolTip : caption);
        action->setObjectName(QStringLiteral("tlb") + key);
        action->setData(key);
        action->setToolTip(toolTip);
        if (QWidget* button = m_bar->widgetForAction(action)) button->setStyle(m_compact);
        if (style == tbrCheck || style == tbrButtonGroup) action->setCheckable(true);
        if (style == tbrButtonGroup) {
            if (!m_group) m_group = new QActionGroup(m_bar);
            m_group->addAction(action);
            // One view of several (Month or Report): a reader meets a radio button, not a check box.
            if (auto* button = qobject_cast<QToolButton*>(m_bar->widgetForAction(action))) ui::nameAsChoice(button);
        }
        QObject::connect(action, &QAction::triggered, m_bar, [this, key] { m_dispatcher.toolbarButtonClick(key); });
        m_actions.insert(key, action);
    }
    void setButtonPressed(const QString& key, bool pressed) override
    {
        if (QAction* a = m_actions.value(key)) a->setChecked(pressed);
    }
    bool buttonPressed(const QString& key) const override
    {
        QAction* a = m_actions.value(key);
        return a && a->isChecked();
    }
    void setButtonEnabled(const QString& key, bool enabled) override
    {
        if (QAction* a = m_actions.value(key)) a->setEnabled(enabled);
    }

private:
    // Large icons alone, or small icons with captions under them; the captions in the small type of a
    // toolbar, so that more buttons fit. Every action keeps its caption (shown in the extension's menu
    // when the window is narrower than the bar).
    void applyLook(bool iconOnly)
    {
        const bool changed = iconOnly != m_iconOnly;
        m_iconOnly = iconOnly;
        m_bar->setIconSize(iconOnly ? QSize(32, 32) : QSize(32, 24));
        m_bar->setToolButtonStyle(iconOnly ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
        QFont font = m_bar->parentWidget() ? m_bar->parentWidget()->font() : m_bar->font();
        if (!iconOnly) font.setPointSizeF(font.pointSizeF() * 0.85);
        m_bar->setFont(font);
        if (changed)
            for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
                it.value()->setIcon(Icons::toolbarIcon(it.key(), iconOnly));
    }

    QToolBar* m_bar;
    CommandDispatcher& m_dispatcher;
    QProxyStyle* m_compact; // owned by the bar
    QHash<QString, QAction*> m_actions;
    QActionGroup* m_group = nullptr;
    bool m_iconOnly = true;
    bool m_chosenIconOnly = true;
};

void betweenBuildSteps()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

frmMain::frmMain(AppServices& services, QWidget* parent)
    : QMainWindow(parent), m_services(services),
      m_screens(services, {ZAMO_VERSION_MAJOR, ZAMO_VERSION_MINOR, ZAMO_VERSION_PATCH}),
      m_menus(services, m_ops, m_screens), m_toolbar(services, m_ops, m_screens, m_menus),
      m_dispatcher(services, databaseFilePortsOf(services), m_ops, m_screens, m_toolbar, m_menus), m_context{services,
                                                                                                             m_ops,
                                                                                                             m_screens,
                                                                                                             m_toolbar,
                                                                                                             m_menus}
{
    initMainWindowResources();
    setObjectName(QStringLiteral("frmMain"));
    m_openDatabase = std::make_unique<UpkeepNetworkOpener>(databaseFilePortsOf(m_services));

    m_screens.setView(this);
    m_screens.setDispatcher(&m_dispatcher);

    m_dispatcher.setWindow(this);
    m_ops.add(op::SetMenusForScreen, [this](const QString& screenName) { m_menus.SetMenusForScreen(screenName); });
    m_ops.add(op::RefreshSettingsButton, [this] { m_toolbar.RefreshSettingsButton(); });
    m_ops.add(op::ActiveScreen, [this] { return m_screens.GetSBActiveScreen(); });
    m_ops.add(op::ShowPopup, [this](EnumPopupKind kind, qint32 targetID) { m_menus.ShowPopup(kind, targetID); });

    // The window's client area as laid out, centred by the window system.
    resize(ui::px(this, 12195), ui::px(this, 8655));

    m_tlbMainFormToolbar = new QToolBar(this);
    m_tlbMainFormToolbar->setObjectName(QStringLiteral("tlbMainFormToolbar"));
    m_tlbMainFormToolbar->setMovable(false);
    m_tlbMainFormToolbar->setFloatable(false);
    m_tlbMainFormToolbar->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    addToolBar(Qt::TopToolBarArea, m_tlbMainFormToolbar);
    m_toolbarView = std::make_unique<QtToolbarView>(m_tlbMainFormToolbar, m_dispatcher);
    m_toolbar.setView(m_toolbarView.get());

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("screenStack"));
    // Shown when no screen is: empty at start, and while a dialog has taken over the window it holds
    // the picture of the screen that was left, so the window does not go blank behind the dialog.
    m_noScreen = new QLabel(m_stack);
    m_noScreen->setObjectName(QStringLiteral("noScreen"));
    m_noScreen->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_stack->addWidget(m_noScreen);
    // An empty slot for each screen until its page is plugged in, so that every page stands at its
    // screen's number whichever screens a window has and in whatever order they come.
    for (int n = eHomeScreen; n <= eAnalysisScreen; ++n) {
        m_pages[size_t(n)] = new QWidget(m_stack);
        m_stack->addWidget(m_pages[size_t(n)]);
    }
    setCentralWidget(m_stack);

    buildMenus();
    buildPopup();
    buildStatusBar();
    m_menus.setView(this);

    m_quentaSync = new QTimer(this);
    m_quentaSync->setObjectName(QStringLiteral("quentaSync"));
    connect(m_quentaSync, &QTimer::timeout, this, &frmMain::quentaSync_Timer);
}

frmMain::~frmMain()
{
    // The run's context may outlive the window (a test, the end of the run).
    if (m_services.window == this) m_services.window = nullptr;
    // The screens' pages belong to the stack; the screen objects go first so none outlives its page
    // being used.
    m_toolbar.setView(nullptr);
    for (auto& s : m_screenObjects) s.reset();
}

void frmMain::setScreen(std::unique_ptr<Screen> screen)
{
    const EnumScreenType n = screen->number();
    if (!isScreen(n)) return;
    QWidget* page = screen->page();
    if (m_pages[n]) {
        m_stack->removeWidget(m_pages[n]);
        m_pages[n]->deleteLater();
    }
    m_stack->insertWidget(n, page);
    m_pages[n] = page;
    screen->registerOperations(m_ops);
    m_screenObjects[n] = std::move(screen);
}

Screen* frmMain::screen(EnumScreenType number) const
{
    return isScreen(number) ? m_screenObjects[number].get() : nullptr;
}

void frmMain::hideScreen(EnumScreenType screen)
{
    if (Screen* s = this->screen(screen)) s->hideScreen();
}

void frmMain::setFrameVisible(EnumScreenType screen, bool visible)
{
    if (!isScreen(screen)) return;
    if (visible)
        m_stack->setCurrentIndex(screen);
    else if (m_stack->currentIndex() == screen)
        m_stack->setCurrentIndex(0);
}

// ---- menus ----

void frmMain::buildMenus()
{
    for (int menu : MenuMgr::mainMenus()) {
        QMenu* m = menuBar()->addMenu(m_menus.titleCaption(menu));
        m->setObjectName(QStringLiteral("mnuMain(%1)").arg(menu));
        m_menuWidgets[menu] = m;
        const auto& defs = MenuMgr::menuDefs(menu);
        static const QHash<int, QString> names{{mnuFile, QStringLiteral("mnuFile")},
                                               {mnuView, QStringLiteral("mnuView")},
                                               {mnuReports, QStringLiteral("mnuReports")},
                                               {mnuTools, QStringLiteral("mnuTools")},
                                               {mnuHelp, QStringLiteral("mnuHelp")}};
        for (int i = 0; i < int(defs.size()); ++i) {
            auto* action = new QAction(m);
            action->setObjectName(QStringLiteral("%1(%2)").arg(names.value(menu)).arg(i));
            if (defs[i].separator()) action->setSeparator(true);
            if (menu == mnuView && i >= 6) action->setCheckable(true);
            if (menu == mnuHelp && i == 0) action->setShortcut(QKeySequence(Qt::Key_F1));
            // The desktop's own keys for Save, Print and Exit, beside the items' accelerators.
            if (menu == mnuFile) action->setShortcut(fileMenuShortcut(i));
            connect(action, &QAction::triggered, this, [this, menu, i] { m_dispatcher.menuClick(menu, i); });
            m->addAction(action);
            m_menuActions[menu] << action;
            showMenuItem(menu, i, m_menus.item(menu, i));
        }
    }
}

QAction* frmMain::menuAction(int menu, int index) const
{
    return m_menuActions.at(menu).value(index);
}

void frmMain::buildPopup()
{
    m_mnuPopup = new QMenu(this);
    m_mnuPopup->setObjectName(QStringLiteral("mnuPopup"));
    m_mnuPopup->setTitle(QStringLiteral("Popup Menu"));
    for (int slot = 0; slot < MenuMgr::kPopupSlots; ++slot) {
        auto* action = new QAction(m_mnuPopup);
        action->setObjectName(QStringLiteral("mnuPopupFunc(%1)").arg(slot));
        action->setData(slot);
        m_mnuPopup->addAction(action);
        m_popupActions << action;
        showPopupSlot(slot, m_menus.popupSlot(slot));
    }
    // The menu is modal: the chosen item's action runs before the builder returns.
    m_menus.setPopupShower([this]() -> int {
        // Beside the row a key opened it for, else at the pointer.
        QAction* chosen = m_mnuPopup->exec(m_menus.popupPlace().value_or(QCursor::pos()));
        return chosen ? chosen->data().toInt() : -1;
    });
}

void frmMain::showPopupSlot(int slot, const MenuItemState& s)
{
    if (slot < 0 || slot >= m_popupActions.size()) return;
    QAction* a = m_popupActions[slot];
    // A separator slot carries the caption "-"; the menu draws a line, not the text.
    const bool separator = s.caption == QLatin1String("-");
    a->setSeparator(separator);
    a->setText(separator ? QString() : s.caption);
    a->setVisible(s.visible);
    a->setEnabled(s.enabled);
}

void frmMain::showMenuTitle(int menu, const QString& caption)
{
    if (m_menuWidgets[menu]) m_menuWidgets[menu]->setTitle(caption);
}

void frmMain::showMenuItem(int menu, int index, const MenuItemState& s)
{
    QAction* a = m_menuWidgets[menu] ? m_menuActions[menu].value(index) : nullptr;
    if (!a) return;
    if (!a->isSeparator()) a->setText(s.caption);
    // The web-site item shows only once the settings give a real address.
    const bool noWebSite = menu == mnuHelp && index == 1 && webSiteAddress(m_services).isEmpty();
    a->setVisible(s.visible && !noWebSite);
    a->setEnabled(s.enabled);
    if (a->isCheckable()) a->setChecked(s.checked);
}

// ---- status bar ----

void frmMain::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("staBottomStatus"));
    bar->setSizeGripEnabled(false);

    auto* panel1 = new QWidget(bar);
    panel1->setObjectName(QStringLiteral("AlarmStatus"));
    auto* layout = new QHBoxLayout(panel1);
    layout->setContentsMargins(2, 0, 2, 0);
    m_statusIcon = new QLabel(panel1);
    m_statusIcon->setFixedSize(16, 16);
    m_statusText = new QLabel(panel1);
    layout->addWidget(m_statusIcon);
    layout->addWidget(m_statusText, 1);
    panel1->setMinimumWidth(ui::px(this, 2540));
    bar->addWidget(panel1, 2);

    // Panel 2 stays empty; it takes what width is left rather than its fixed 8819 twips, which
    // would push the date and time out of a window of the laid-out size.
    auto* panel2 = new QLabel(bar);
    bar->addWidget(panel2, 1);

    m_dateLabel = new QLabel(bar);
    m_dateLabel->setObjectName(QStringLiteral("SystemDate"));
    m_dateLabel->setMinimumWidth(ui::px(this, 2540));
    m_dateLabel->setAlignment(Qt::AlignCenter);
    bar->addPermanentWidget(m_dateLabel);
    m_timeLabel = new QLabel(bar);
    m_timeLabel->setObjectName(QStringLiteral("SystemTime"));
    m_timeLabel->setMinimumWidth(ui::px(this, 2540));
    m_timeLabel->setAlignment(Qt::AlignCenter);
    bar->addPermanentWidget(m_timeLabel);
    auto* logo = new QLabel(bar);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setPixmap(Icons::logo().pixmap(QSize(ui::px(this, 2117) - 8, 16)));
    logo->setFixedWidth(ui::px(this, 2117));
    logo->setAlignment(Qt::AlignCenter);
    bar->addPermanentWidget(logo);

    m_panels = {nullptr, panel1, panel2, m_dateLabel, m_timeLabel, logo};
    for (int i = 1; i <= 5; ++i) m_panels[i]->installEventFilter(this);

    // The date and time panels keep themselves current.
    m_clockTimer = new QTimer(this);
    connect(m_clockTimer, &QTimer::timeout, this, &frmMain::refreshClock);
    m_clockTimer->start(1000);
    refreshClock();
}

void frmMain::refreshClock()
{
    if (!m_services.clock) return;
    const zam::DateTime now = m_services.clock->now();
    m_dateLabel->setText(zam::Regional::shortDate(now));
    m_timeLabel->setText(zam::Regional::longTime(now));
}

bool frmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 1; i <= 5; ++i)
            if (watched == m_panels[i]) statusPanelClick(i);
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::setAppStatus(AppStatus state)
{
    switch (state) {
    case AppStatus::Verifying:
        m_appStatusIcon = 1;
        m_statusIcon->setPixmap(Icons::appStatusIcon(1).pixmap(16, 16));
        break;
    case AppStatus::Violations:
        m_appStatusIcon = 2;
        m_statusIcon->setPixmap(Icons::appStatusIcon(2).pixmap(16, 16));
        break;
    case AppStatus::Clear:
        m_appStatusIcon = 0;
        m_statusIcon->clear();
        m_statusText->clear();
        break;
    }
}

void frmMain::ShowAppStatusText(const QString& text)
{
    m_statusText->setText(text);
}

void frmMain::openWebPage(const QString& address)
{
    if (m_services.urls) m_services.urls->openUrl(QUrl(address));
}

void frmMain::beep()
{
    QApplication::beep();
}

QString frmMain::helpTopic() const
{
    // The stack holds each screen's page at its number, the picture of no screen at 0.
    const auto current = static_cast<EnumScreenType>(m_stack->currentIndex());
    if (const Screen* shown = screen(current)) {
        const QString topic = shown->helpTopic();
        if (!topic.isEmpty()) return topic;
    }
    return helpTopicOfScreen(current);
}

QString frmMain::appStatusText() const
{
    return m_statusText->text();
}

void frmMain::statusPanelClick(int panel)
{
    if (panel == 1 && m_ops.run(op::HasVerResults)) m_ops.run(op::ShowVerResults);
    if (m_services.verifyMgr) m_services.verifyMgr->setRunningAuto(false);
}

void frmMain::RunAutoVerification()
{
    const BusyScope busy(*m_services.busy, QStringLiteral("verification"));
    auto& verify = m_services.verifyMgr;
    if (verify) {
        verify->setNeedToRunVer(false);
        verify->setRunningAuto(true);
        verify->setVerStatus(0);
    }
    m_ops.run(op::StartVerification);
    if (verify) verify->setVerStatus(1);
    ShowAppStatusText(QString());
}

// ---- life cycle ----

bool frmMain::load()
{
    // Paints what is pending; no user input is taken while the window loads.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Start-up made the model and its verification manager; the load opens the file into the model.
    zam::cSystem& system = need(m_services.system, "frmMain.Form_Load");
    zam::CVerifyMgr& verify = need(m_services.verifyMgr, "frmMain.Form_Load");
    // The setting as the settings module read it, not the stored text.
    verify.setVerMode(qint16(verifyModeNumber(m_services.verification->verifyMode())));
    try {
        m_openDatabase->openNetwork(system, CommandDispatcher::databasePath());
        m_quentaSync->setInterval(kSyncIntervalMs);
        m_quentaSync->start();
        verify.setRunVerify(verify.VerMode() == verifyModeNumber(VerifyMode::On));
        zam::GetTimeFormatSetting(); // sets the program's short time format
        // Written with a blank after "v." here; the screen switch writes it without.
        setWindowTitle(m_services.T(115) + QStringLiteral(" v. ") + QString::number(ZAMO_VERSION_MAJOR) +
                       QLatin1Char('.') + QString::number(ZAMO_VERSION_MINOR) + QLatin1Char('.') +
                       QString::number(ZAMO_VERSION_PATCH));
        m_toolbar.InitToolbar();
        for (const EnumScreenType n : {eHomeScreen, eProgramScreen, eOverviewScreen, eAnalysisScreen}) {
            if (Screen* s = screen(n)) s->initializeScreen();
            betweenBuildSteps();
        }
    } catch (const zam::ZamError&) {
        m_services.boxes->msgBox(
            QStringLiteral("Error Opening Database, Please verify the database has been installed and try again. "),
            MessageBoxes::OkOnly, MessageBoxes::Critical, QStringLiteral("Database Not Found"));
        return false;
    }
    ApplyLanguageCaptions(*m_services.texts, *m_services.boxes, *this, m_menus);
    return true;
}

void frmMain::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_activated) firstActivation();
}

void frmMain::firstActivation()
{
    m_activated = true;
    m_toolbar.ShowToolbar();
    m_ops.run(op::GoToHome);
    m_resizeMark = true;
    ApplyLanguageCaptions(*m_services.texts, *m_services.boxes, *this, m_menus);
    openWideEnough();
}

void frmMain::openWideEnough()
{
    // The toolbar of every screen with its captions whole (a longer language's words), and the first
    // screen's content as laid out: the window opens as wide as the widest needs, within its screen.
    int wanted = width();
    const EnumScreenType shown = m_screens.GetSBActiveScreen();
    if (!m_tlbMainFormToolbar->isHidden() && isScreen(shown)) {
        if (!m_widestToolbar) {
            m_widestToolbar = widestToolbar();
            m_toolbar.setToolbarForScreen(shown);
        }
        wanted = std::max(wanted, *m_widestToolbar);
    }
    if (const Screen* s = screen(shown); s && s->wantedWidth() > 0)
        wanted = std::max(wanted, s->wantedWidth() + width() - m_stack->width());
    wanted = std::min(wanted, ui::screenRoom(this).width());
    if (wanted > width()) resize(wanted, height());
}

int frmMain::widestToolbar()
{
    int widest = 0;
    for (const EnumScreenType s : {eHomeScreen, eProgramScreen, eOverviewScreen, eAnalysisScreen}) {
        m_toolbar.setToolbarForScreen(s);
        widest = std::max(widest, m_tlbMainFormToolbar->sizeHint().width());
    }
    return widest;
}

void frmMain::measureToolbars()
{
    // Once shown, the first showing has measured them.
    if (m_activated || m_tlbMainFormToolbar->isHidden()) return;
    m_widestToolbar = widestToolbar();
}

void frmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (m_toolbarView) m_toolbarView->fitToWindow();
    if (!m_resizeMark) return;
    if (Screen* s = screen(m_screens.GetSBActiveScreen())) s->resizeScreen();
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // Typing the active screen has not taken yet (a field's, a price typed on the Analysis screen) is
    // taken or asked about first, as before every command: closing never leaves it behind unsaid.
    if (m_exitHandler && m_ops.has(op::CommitPendingEdits))
        ui::guarded(*m_services.boxes, ui::BoxShape::ErrorInProcedure,
                    QStringLiteral("Form_QueryUnload of Form frmMain"), [&] { m_ops.run(op::CommitPendingEdits); });
    if (m_exitHandler && m_exitHandler->ExitFunction() == ExitAnswer::Stay) {
        event->ignore();
        return;
    }
    event->accept();
}

void frmMain::quentaSync_Timer()
{
    // A failure is reported and the timer keeps running: one failed check must not end the automatic
    // synchronization for the rest of the run.
    ui::guarded(*m_services.boxes, ui::BoxShape::ErrorInProcedure, QStringLiteral("quentaSync_Timer of Form frmMain"),
                [&] {
                    // Not while a transmission or any other long work runs.
                    const bool transmitting = m_services.syncFlags && m_services.syncFlags->SyncInProgress;
                    if (!transmitting && !m_services.busy->held()) m_ops.run(op::AutoSyncCheck, false);
                });
}

void frmMain::runOverScreen(const std::function<void()>& dialog)
{
    // The screen is left (its state pushed for the way back) but its picture stays in the window.
    if (m_stack->currentWidget() != m_noScreen && isVisible()) m_noScreen->setPixmap(m_stack->currentWidget()->grab());
    struct ClearStill {
        QLabel* still;
        ~ClearStill() { still->clear(); }
    } clear{m_noScreen};
    m_screens.HideSBActiveScreen();
    m_screens.SetSBActiveScreen(eNoScreen);
    dialog();
    m_screens.GoSBBack();
}

} // namespace zamo
