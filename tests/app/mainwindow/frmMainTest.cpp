/*
 * Drives the real main window: loading, first showing, toolbar, menus, Back, closing, the minute
 * timer and the status panel. A click triggers a QAction, the dispatcher turns its key into a
 * routine of the window's operations registry, and that routine opens a screen or does the work.
 * Tests put recorders or lambdas into the registry to see what was reached without running the
 * real routine. A message box has to be announced before the step that raises it. Window wraps the
 * usual start, in the order load, InitializeSB, show. Some tests write to disk, at the database
 * path or in a folder for pictures.
 */
#include "MainWindowFixture.h"
#include "core/SettingsMgr.h"

#include "PageScreen.h"
#include "mainwindow/CommandDispatcher.h"
#include "mainwindow/MainTexts.h"
#include "mainwindow/frmMain.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/DbSchema.h"

#include "TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace zamo;
using zamtest::BoxKind;
using zamtest::TestContext;

namespace {

// An exit that counts its questions and gives the answer it is told (1: the user stays).
class CountingExit final : public zamo::ExitHandler {
public:
    // The window owns the handler, so the count lives with the test and is reached by reference;
    // it must outlive the handler.
    CountingExit(int& asked, zamo::ExitAnswer answer) : m_asked(asked), m_answer(answer) {}
    zamo::ExitAnswer ExitFunction() override
    {
        ++m_asked;
        return m_answer;
    }

private:
    int& m_asked;
    zamo::ExitAnswer m_answer;
};

// Opens the file into the model as it is, without the program's upkeep.
class PlainOpener final : public zamo::NetworkOpener {
public:
    // Nothing is caught here, so a failure to open the file goes up to the window's load.
    void openNetwork(zam::cSystem& system, const QString& path) override { system.OpenDB(path); }
};

// A window over a test's context, loaded over the network the context built (no database file).
struct Window {
    // Held by reference, so the context must be declared before the Window and outlive it.
    TestContext& ctx;
    std::unique_ptr<frmMain> w;
    explicit Window(TestContext& c) : ctx(c), w(std::make_unique<frmMain>(c.services))
    {
        // Set before load(), which then uses the context's network instead of looking for a
        // database file. A test that wants a real file builds frmMain directly.
        w->setDatabaseOpener(std::make_unique<zamo::NetworkAlreadyOpen>());
        zamtest::installPages(*w);
    }
    zamtest::TestProgramPage* program() const
    {
        // Gives null if the page under Program is of another class, so callers check it before
        // use.
        return dynamic_cast<zamtest::TestProgramPage*>(w->screen(eProgramScreen));
    }
    bool loadAndShow()
    {
        if (!w->load()) return false;
        // The first showing opens Home and makes it active, so the history has to be reset before
        // it; a reset afterwards would forget Home.
        w->screens().InitializeSB();
        w->show();
        return true;
    }
    QStringList toolbarKeys() const
    {
        QStringList keys;
        // Reads the real QToolBar: a button's key is stored in its action's data, and a separator
        // is written as "|".
        for (QAction* a : w->toolbarWidget()->actions())
            keys << (a->isSeparator() ? QStringLiteral("|") : a->data().toString());
        return keys;
    }
    QAction* button(const QString& key) const
    {
        for (QAction* a : w->toolbarWidget()->actions())
            if (a->data().toString() == key) return a;
        return nullptr;
    }
    void click(const QString& key)
    {
        QAction* a = button(key);
        // This leaves click() alone, not the test that called it, which goes on after the recorded
        // failure.
        ASSERT_NE(a, nullptr) << key.toStdString();
        a->trigger();
    }
    // The name of the page on top of the stack; "noScreen" is the blank one shown while no screen
    // is open.
    QString visibleFrame() const { return w->screenStack()->currentWidget()->objectName(); }
};

QString shotFolder()
{
    const QString dir = QDir::tempPath() + QStringLiteral("/zamo-mainwin-shots");
    // Succeeds too when the folder is there already, so later runs write over the earlier
    // pictures.
    QDir().mkpath(dir);
    return dir;
}

// The window with an open menu drawn below its menu bar, as a user sees it.
QImage windowWithMenu(frmMain& w, QMenu* menu)
{
    // A menu is a window of its own and is not part of the grab, so it is grabbed separately and
    // painted on.
    QImage image = w.grab().toImage();
    // The menu may not have been shown yet, so it is given its size and style before its picture
    // is taken.
    menu->adjustSize();
    menu->ensurePolished();
    const QPixmap m = menu->grab();
    QAction* title = menu->menuAction();
    const QRect r = w.menuBar()->actionGeometry(title);
    QPainter p(&image);
    // The title's rectangle is in the menu bar's coordinates; it is mapped to the window's to put
    // the menu right below its title.
    p.drawPixmap(w.menuBar()->mapTo(&w, r.bottomLeft()), m);
    return image;
}

} // namespace

TEST(frmMain, databaseThatCannotBeOpened_showsDatabaseNotFound)
{
    TestContext ctx;
    frmMain w(ctx.services);
    w.setDatabaseOpener(std::make_unique<PlainOpener>());
    // A file left by an earlier run would let the opening succeed.
    QFile::remove(CommandDispatcher::databasePath());
    ctx.boxes->expectBoxText(BoxKind::Standard,
                             QStringLiteral("Error Opening Database, Please verify the database has been installed and "
                                            "try again. "),
                             MessageBoxes::Ok);
    EXPECT_FALSE(w.load());
    // Stops before back() is called on an empty list.
    ASSERT_FALSE(ctx.boxes->shown().empty());
    EXPECT_EQ(ctx.boxes->shown().back().title, QStringLiteral("Database Not Found"));
    // A load that fails must not leave the timer running over a model that was not opened.
    EXPECT_FALSE(w.quentaSync()->isActive());
}

TEST(frmMain, load_titleWithVersion_toolbarHidden_noScreenShown)
{
    TestContext ctx;
    Window win(ctx);
    ASSERT_TRUE(win.w->load());
    // Loading writes the title with a blank after "v."; once a screen is active the screen
    // manager's form "Zamo v.0.1.0 - Home" replaces it.
    EXPECT_EQ(win.w->windowTitle(), QStringLiteral("Zamo v. 0.1.0"));
    EXPECT_TRUE(win.w->toolbarWidget()->isHidden());
    EXPECT_EQ(win.w->toolbar().GetToolbarHeight(), 0);
    EXPECT_EQ(win.visibleFrame(), QStringLiteral("noScreen"));
    // In milliseconds, so the check comes once a minute. The timer runs from load on, before the
    // window is shown.
    EXPECT_EQ(win.w->quentaSync()->interval(), 60000);
    EXPECT_TRUE(win.w->quentaSync()->isActive());
    ASSERT_TRUE(ctx.services.verifyMgr);
    ASSERT_NE(win.program(), nullptr);
}

TEST(frmMain, firstShowing_opensHomeWithItsToolbarMenusAndCaption)
{
    TestContext ctx;
    Window win(ctx);
    ASSERT_TRUE(win.loadAndShow());
    EXPECT_EQ(win.w->screens().GetSBActiveScreen(), eHomeScreen);
    EXPECT_EQ(win.w->windowTitle(), QStringLiteral("Zamo v.0.1.0 - Home"));
    EXPECT_EQ(win.visibleFrame(), QStringLiteral("fraHomeScreen"));
    EXPECT_EQ(win.toolbarKeys(), (QStringList{"Home", "Back", "Print", "Synchronize", "Save", "|", "Program",
                                              "Overview", "Analysis", "|", "Login", "Settings", "Help"}));
    // Items are addressed by their position in the menu, counted from 0 with separators included.
    // Those with no use on Home are hidden.
    EXPECT_FALSE(win.w->menuAction(mnuTools, 2)->isVisible());
    EXPECT_FALSE(win.w->menuAction(mnuView, 3)->isVisible());
    EXPECT_TRUE(win.w->menuAction(mnuTools, 8)->isVisible());
    EXPECT_EQ(win.w->mainMenu(mnuFile)->title(), QStringLiteral("&File"));
    EXPECT_EQ(win.w->menuAction(mnuReports, 0)->text(), QStringLiteral("&Irrigation Summary Report"));
    EXPECT_EQ(win.w->menuAction(mnuHelp, 0)->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(win.w->findChild<QWidget*>("fraHomeScreen")->windowTitle(), QStringLiteral("Home Screen"));
}

// The web-site item shows only once the settings hold a real address; the help topic follows the screen.
TEST(frmMain, webSiteItem_hiddenUntilARealAddress_helpTopicFollowsTheScreen)
{
    TestContext ctx;
    auto store = std::make_shared<zamo::MemorySettingsStore>();
    store->writeString(zam::SettingsStore::kSettingsKey, QStringLiteral("WebSite"),
                       QStringLiteral("https://zamo.example.org/"));
    // Put in place before a window is built, so that both windows below read their address from
    // this store.
    ctx.services.settings = store;
    {
        // The block ends the first window before a second one is built over the same context and
        // the changed address.
        Window win(ctx);
        ASSERT_TRUE(win.loadAndShow());
        EXPECT_FALSE(win.w->menuAction(mnuHelp, 1)->isVisible());
        EXPECT_TRUE(win.w->menuAction(mnuHelp, 0)->isVisible());
        EXPECT_EQ(win.w->helpTopic(), QStringLiteral("Home"));
        win.click("Program");
        // The topic has its own name, "Programming", and not the button's key "Program".
        EXPECT_EQ(win.w->helpTopic(), QStringLiteral("Programming"));
        win.click("Overview");
        EXPECT_EQ(win.w->helpTopic(), QStringLiteral("Overview"));
        win.click("Analysis");
        EXPECT_EQ(win.w->helpTopic(), QStringLiteral("Analysis"));
    }
    store->writeString(zam::SettingsStore::kSettingsKey, QStringLiteral("WebSite"),
                       QStringLiteral("https://irrigation.example.net/"));
    Window win(ctx);
    ASSERT_TRUE(win.loadAndShow());
    EXPECT_TRUE(win.w->menuAction(mnuHelp, 1)->isVisible());
}

// Save, Print and Exit answer the desktop's standard shortcuts beside their own accelerators.
TEST(frmMain, savePrintAndExit_haveTheDesktopsShortcuts)
{
    TestContext ctx;
    Window win(ctx);
    ASSERT_TRUE(win.loadAndShow());
    zamtest::OpRecorder rec;
    rec.record(win.w->operations(), op::SaveSettings, op::DoPrint);
    win.w->setDatabaseOpener(std::make_unique<zamo::NetworkAlreadyOpen>());
    int exitQuestions = 0;
    // Answers for the user, as the real question would wait for one; Stay also keeps the window
    // open for the checks that follow.
    win.w->setExitHandler(std::make_unique<CountingExit>(exitQuestions, zamo::ExitAnswer::Stay)); // the user stays
    // Key sequences reach a shortcut only in the active window, so it is activated and the events
    // are handled first.
    win.w->activateWindow();
    QApplication::processEvents();
    for (const auto& [index, sequence] : {std::pair{2, "Ctrl+S"}, {3, "Ctrl+P"}, {7, "Ctrl+Q"}}) {
        QAction* action = win.w->menuAction(mnuFile, index);
        EXPECT_EQ(action->shortcut().toString().toStdString(), sequence);
        EXPECT_TRUE(action->text().contains(u'&')) << sequence; // the accelerator stays
    }
    QTest::keySequence(win.w.get(), QKeySequence(QStringLiteral("Ctrl+P")));
    QTest::keySequence(win.w.get(), QKeySequence(QStringLiteral("Ctrl+Q")));
    // Save is recorded too but its keys are not pressed, so a call to it here would mean that
    // another shortcut had reached it.
    EXPECT_EQ(rec.calls, QStringList{QStringLiteral("DoPrint")});
    EXPECT_EQ(exitQuestions, 1);
    EXPECT_TRUE(win.w->isVisible());
}

TEST(frmMain, toolbarAndBack_switchScreensAndRestoreThem)
{
    TestContext ctx;
    Window win(ctx);
    ASSERT_TRUE(win.loadAndShow());
    win.click("Program");
    EXPECT_EQ(win.w->screens().GetSBActiveScreen(), eProgramScreen);
    EXPECT_EQ(win.visibleFrame(), QStringLiteral("fraProgramScreen"));
    // Skips the five head buttons and their separator, then takes the seven entries of the Program
    // screen.
    EXPECT_EQ(win.toolbarKeys().mid(6, 7), (QStringList{"Add", "Delete", "|", "Verify", "|", "Overview", "Analysis"}));
    // Tools 0 is the command that opens this very screen and goes away on it, while 7, the
    // verification, is offered.
    EXPECT_FALSE(win.w->menuAction(mnuTools, 0)->isVisible());
    EXPECT_TRUE(win.w->menuAction(mnuTools, 7)->isVisible());

    win.click("Overview");
    EXPECT_EQ(win.w->screens().GetSBActiveScreen(), eOverviewScreen);
    EXPECT_EQ(win.w->windowTitle(), QStringLiteral("Zamo v.0.1.0 - Overview"));
    EXPECT_TRUE(win.w->menuAction(mnuView, 9)->isVisible());
    EXPECT_TRUE(win.button("Month")->isChecked()); // month view with all four kinds
    EXPECT_TRUE(win.button("Notes")->isChecked());

    win.click("Analysis");
    EXPECT_EQ(win.visibleFrame(), QStringLiteral("fraAnalysisScreen"));
    EXPECT_EQ(win.button("Report"), nullptr);
    EXPECT_NE(win.button("Export"), nullptr);

    // The stack holds Home, Program and Overview. Three Backs empty it in reverse order, and the
    // fourth finds nothing and stays on Home.
    win.click("Back");
    EXPECT_EQ(win.w->screens().GetSBActiveScreen(), eOverviewScreen);
    win.click("Back");
    EXPECT_EQ(win.w->screens().GetSBActiveScreen(), eProgramScreen);
    win.click("Back");
    EXPECT_EQ(win.w->screens().GetSBActiveScreen(), eHomeScreen);
    win.click("Back");
    EXPECT_EQ(win.w->screens().GetSBActiveScreen(), eHomeScreen);
    EXPECT_EQ(win.w->screens().stackTop(), 0);
}

TEST(frmMain, programmingBack_restoresTheDeviceItShowed)
{
    TestContext ctx;
    Window win(ctx);
    ASSERT_TRUE(win.loadAndShow());
    // The dispatcher asks this routine which device to open the screen on; "TL7" leads to site 7.
    win.w->operations().add(op::HomeTreeSelectedKey, [] { return QStringLiteral("TL7"); });
    win.click("Program");
    zamtest::TestProgramPage* program = win.program();
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->state(), (zamtest::TestProgramState{{zamo::Level::Site, 7}}));
    // The selection changes while Program is still open. If Back took the device from the tree
    // again, it would show the system and not site 7.
    win.w->operations().add(op::HomeTreeSelectedKey, [] { return QStringLiteral("TS1"); });
    win.click("Overview");
    win.click("Back"); // the key's own device choice (the system) is replaced by the saved one
    EXPECT_EQ(win.w->screens().GetSBActiveScreen(), eProgramScreen);
    EXPECT_EQ(program->state(), (zamtest::TestProgramState{{zamo::Level::Site, 7}}));
}

TEST(frmMain, overviewWithoutStations_isRefusedWithItsWarning)
{
    TestContext ctx;
    // The model is exchanged before the window is built; with false the network gets no stations,
    // which both the Overview and Analysis need.
    ctx.services.system = std::make_shared<zam::cSystem>();
    zamtest::buildSmallNetwork(*ctx.services.system, false);
    Window win(ctx);
    ASSERT_TRUE(win.loadAndShow());
    ctx.boxes->expectBox(BoxKind::Standard, 614, MessageBoxes::Ok);
    win.click("Overview");
    EXPECT_EQ(ctx.boxes->shown().back().title, QStringLiteral("Overview Error"));
    // One announcement covers one box, so the second refusal needs its own.
    ctx.boxes->expectBox(BoxKind::Standard, 614, MessageBoxes::Ok);
    win.click("Analysis");
    EXPECT_EQ(ctx.boxes->shown().back().title, QStringLiteral("Analysis Error"));
    EXPECT_EQ(win.w->screens().GetSBActiveScreen(), eHomeScreen);
    EXPECT_EQ(win.visibleFrame(), QStringLiteral("fraHomeScreen"));
    // The menus were already switched for the screen that refused (Analysis: CSV export shown).
    EXPECT_FALSE(win.w->menuAction(mnuTools, 2)->isVisible());
    EXPECT_TRUE(win.w->menuAction(mnuTools, 6)->isVisible());
}

TEST(frmMain, backToAScreenThatNowRefuses_keepsTheCurrentScreenShown)
{
    TestContext ctx;
    Window win(ctx);
    ASSERT_TRUE(win.loadAndShow());
    win.click("Overview");
    // Leaves two entries, Home and the Overview, with the Overview next for Back.
    win.click("Program");
    ASSERT_EQ(win.w->screens().stackTop(), 2);
    // Takes the stations away after the Overview was opened with them, so the refusal comes during
    // Back.
    ctx.services.system->Controllers()->Item(QStringLiteral("CON72"))->setStations(std::make_shared<zam::Stations>());
    ctx.boxes->expectBox(BoxKind::Standard, 614, MessageBoxes::Ok);
    win.click("Back");
    EXPECT_EQ(win.w->screens().GetSBActiveScreen(), eProgramScreen);
    EXPECT_EQ(win.visibleFrame(), QStringLiteral("fraProgramScreen"));
    // The entry for the Overview stays, so Back can be tried again later. The back flag must be
    // down again, or the next ordinary opening would be taken for a Back and its push ignored.
    EXPECT_EQ(win.w->screens().stackTop(), 2);
    EXPECT_FALSE(win.w->screens().GetSBBackFlag());
}

TEST(frmMain, sampleDatabase_opensIntoTheHomeScreen)
{
    const QString path = CommandDispatcher::databasePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Removes what an earlier run left, so the template is written to a fresh file.
    QFile::remove(path);
    zam::db::Schema::createTemplate(path);
    TestContext ctx;
    ctx.services.system = std::make_shared<zam::cSystem>(); // an empty model: the window opens the file into it
    // Built without the Window helper, which would set an opener that reads no file.
    frmMain w(ctx.services);
    zamtest::installPages(w);
    ASSERT_TRUE(w.load());
    ASSERT_TRUE(ctx.services.system);
    // The template has its tables but no sites, so an empty count goes with a successful load.
    EXPECT_EQ(ctx.services.system->Sites()->count(), 0);
    w.screens().InitializeSB();
    w.show();
    EXPECT_EQ(w.screens().GetSBActiveScreen(), eHomeScreen);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Zamo v.0.1.0 - Home"));
    // Leaves no database behind for the tests that count on there being none.
    QFile::remove(path);
}

TEST(frmMain, checkButtonsAndViewMenu_keepInStep_stateSetByCodeSendsNothing)
{
    TestContext ctx;
    Window win(ctx);
    ASSERT_TRUE(win.loadAndShow());
    int toggles = 0;
    win.click("Overview");
    // Replaces the Overview's routine with a counter. The button still flips on a click because a
    // checkable action changes its own state.
    win.w->operations().add(op::ToggleNotes, [&] { ++toggles; });
    // View > Notes flips the check and the button, and does not reach the dispatcher.
    ASSERT_TRUE(win.w->menuAction(mnuView, 8)->isChecked());
    win.w->menuAction(mnuView, 8)->trigger();
    EXPECT_FALSE(win.w->menuAction(mnuView, 8)->isChecked());
    EXPECT_FALSE(win.button("Notes")->isChecked());
    win.w->menuAction(mnuView, 8)->trigger();
    EXPECT_TRUE(win.w->menuAction(mnuView, 8)->isChecked());
    EXPECT_TRUE(win.button("Notes")->isChecked());
    // Two changes made from the menu have moved the button's check by code, and neither counted as
    // a click on it.
    EXPECT_EQ(toggles, 0);
    // A click on the button itself reaches the dispatcher.
    win.click("Notes");
    EXPECT_EQ(toggles, 1);
    EXPECT_FALSE(win.button("Notes")->isChecked());
    // Report and Month are one group.
    win.click("Report");
    EXPECT_TRUE(win.button("Report")->isChecked());
    EXPECT_FALSE(win.button("Month")->isChecked());
}

TEST(frmMain, settingsDialogOverOverview_keepsTheWindowsPictureAndTitle_andComesBack)
{
    TestContext ctx;
    Window win(ctx);
    ASSERT_TRUE(win.loadAndShow());
    win.click("Overview");
    win.click("Report");
    QString captionDuring, frameDuring;
    QImage pictureDuring;
    // Taken after Report was chosen, so it shows the view that must still be seen behind the
    // dialog.
    const QImage before = win.w->screenStack()->currentWidget()->grab().toImage();
    // Takes the place of the settings dialog, which would wait for a user. The inner lambda runs
    // while the screen is left, the one moment at which title, page and picture can be read.
    win.w->operations().add(op::ShowSettingsDialog, [&] {
        win.w->runOverScreen([&] {
            captionDuring = win.w->windowTitle();
            frameDuring = win.visibleFrame();
            pictureDuring = win.w->screenStack()->currentWidget()->grab().toImage();
            win.w->grab().save(shotFolder() + QStringLiteral("/behind-a-dialog.png")); // to look at
        });
    });
    const int stackBefore = win.w->screens().stackTop();
    win.click("Settings");
    // Behind the dialog the window still reads and shows the Overview (not "... v.0.1.0 - " over a
    // blank area), while the screen itself has been left.
    EXPECT_EQ(captionDuring, QStringLiteral("Zamo v.0.1.0 - Overview"));
    EXPECT_EQ(frameDuring, QStringLiteral("noScreen"));
    // Both pictures are brought to one pixel format, so that a difference in format or alpha does
    // not count as a difference in content.
    EXPECT_EQ(pictureDuring.convertToFormat(QImage::Format_RGB32), before.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(win.w->screens().GetSBActiveScreen(), eOverviewScreen);
    EXPECT_EQ(win.w->screens().stackTop(), stackBefore);
    // Report was chosen by hand before the dialog, while the Overview opens with Month; finding it
    // checked shows that the saved state was restored.
    EXPECT_TRUE(win.button("Report")->isChecked()); // the view it had
}

TEST(frmMain, closeAnsweredNo_keepsTheWindow)
{
    TestContext ctx;
    Window win(ctx);
    ASSERT_TRUE(win.loadAndShow());
    int asked = 0;
    win.w->setExitHandler(std::make_unique<CountingExit>(asked, zamo::ExitAnswer::Stay));
    win.w->menuAction(mnuFile, 7)->trigger(); // File > Exit
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(win.w->isVisible());
    EXPECT_EQ(win.w->screens().GetSBActiveScreen(), eHomeScreen);
    // The new handler counts on in the same variable, so the second question makes it 2.
    win.w->setExitHandler(std::make_unique<CountingExit>(asked, zamo::ExitAnswer::Close));
    // close() returns true when the window accepted the close, which here depends on the handler's
    // answer.
    EXPECT_TRUE(win.w->close());
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(win.w->isVisible());
}

TEST(frmMain, syncTimer_skipsWhileTransmitting_failureIsReportedAndTheTimerKeepsRunning)
{
    TestContext ctx;
    Window win(ctx);
    ASSERT_TRUE(win.loadAndShow());
    QList<bool> checks;
    // Keeps the argument of each call, so the list shows both how often the check ran and that the
    // timer asks for no notice.
    win.w->operations().add(op::AutoSyncCheck, [&](bool showNotice) { checks << showNotice; });
    ctx.services.syncFlags->SyncInProgress = true;
    // The timer's routine is called directly, which saves waiting a minute.
    win.w->quentaSync_Timer();
    EXPECT_TRUE(checks.isEmpty());
    ctx.services.syncFlags->SyncInProgress = false;
    win.w->quentaSync_Timer();
    EXPECT_EQ(checks, QList<bool>{false});

    // Takes the place of the first routine and fails. The timer's routine has to catch this
    // itself, as an exception must not reach Qt's event loop.
    win.w->operations().add(op::AutoSyncCheck, [](bool) {
        zam::raise(91, QStringLiteral("SyncMgr.AutoSyncCheck"), QStringLiteral("Object variable not set"));
    });
    ctx.boxes->expectBoxText(
        BoxKind::Standard,
        QStringLiteral("Error 91 (Object variable not set) in procedure quentaSync_Timer of Form frmMain"),
        MessageBoxes::Ok);
    win.w->quentaSync_Timer();
    EXPECT_TRUE(win.w->quentaSync()->isActive());
}

// While long work holds the busy state, the toolbar, the menus, the pop-up menu and the minute timer
// start nothing; once it is released they work again.
TEST(frmMain, whileBusy_buttonsMenusPopupsAndTheTimerStartNothing)
{
    TestContext ctx;
    Window win(ctx);
    ASSERT_TRUE(win.loadAndShow());
    zamtest::OpRecorder rec;
    rec.record(win.w->operations(), op::GoToProgram, op::ShowLoginDialog, op::AutoSyncCheck);
    int popups = 0;
    // Called in place of showing the menu; it counts and returns -1, which chooses no slot.
    win.w->menus().setPopupShower([&] {
        ++popups;
        return -1;
    });
    {
        // Holds the busy state until the end of the block, even if something in it throws.
        const BusyScope busy(*ctx.services.busy, QStringLiteral("printout"));
        win.click("Program");
        win.w->menuAction(mnuFile, 0)->trigger(); // File > Login
        win.w->menus().ShowSystemPopup();
        win.w->quentaSync_Timer();
        EXPECT_TRUE(rec.calls.isEmpty()) << rec.calls.join(' ').toStdString();
        EXPECT_EQ(popups, 0);
    }
    win.click("Program");
    win.w->menuAction(mnuFile, 0)->trigger();
    win.w->menus().ShowSystemPopup();
    win.w->quentaSync_Timer();
    // Exactly one call of each: what was refused while busy was not kept and run later.
    EXPECT_EQ(rec.calls, (QStringList{"GoToProgram(System:1)", "ShowLoginDialog", "AutoSyncCheck(false)"}));
    EXPECT_EQ(popups, 1);
}

TEST(frmMain, appStatus_andPanelClick)
{
    TestContext ctx;
    Window win(ctx);
    ASSERT_TRUE(win.loadAndShow());
    win.w->ShowAppStatusText(QStringLiteral("Verifying"));
    win.w->setAppStatus(AppStatus::Verifying);
    EXPECT_EQ(win.w->appStatusIcon(), 1);
    EXPECT_EQ(win.w->appStatusText(), QStringLiteral("Verifying"));
    // A new status changes the icon and leaves the text alone; Clear, tried below from both other
    // states, resets the icon to 0 and empties the text too.
    win.w->setAppStatus(AppStatus::Violations);
    EXPECT_EQ(win.w->appStatusIcon(), 2);
    EXPECT_EQ(win.w->appStatusText(), QStringLiteral("Verifying"));
    for (const AppStatus before : {AppStatus::Verifying, AppStatus::Violations}) {
        win.w->setAppStatus(before);
        win.w->ShowAppStatusText(QStringLiteral("t"));
        win.w->setAppStatus(AppStatus::Clear);
        EXPECT_EQ(win.w->appStatusIcon(), 0) << int(before);
        EXPECT_TRUE(win.w->appStatusText().isEmpty());
    }

    int shown = 0;
    bool haveResults = false;
    // Read at each click, so changing haveResults is enough to switch the case.
    win.w->operations().add(op::HasVerResults, [&] { return haveResults; });
    win.w->operations().add(op::ShowVerResults, [&] { ++shown; });
    ctx.services.verifyMgr->setRunningAuto(true);
    // With no results the click shows nothing, yet it still ends the automatic mode.
    win.w->statusPanelClick(1);
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(ctx.services.verifyMgr->RunningAuto());
    haveResults = true;
    // Results exist now, but a click on another panel does not open them; panel 1 does.
    win.w->statusPanelClick(3);
    EXPECT_EQ(shown, 0);
    win.w->statusPanelClick(1);
    EXPECT_EQ(shown, 1);
}

TEST(frmMain, runAutoVerification_setsTheManagersFlags)
{
    TestContext ctx;
    Window win(ctx);
    ASSERT_TRUE(win.loadAndShow());
    // Taken after loadAndShow, as the manager is there once the window has loaded.
    auto& v = *ctx.services.verifyMgr;
    v.setNeedToRunVer(true);
    // The checks in the lambda count for nothing if it is not called, so the call itself is
    // recorded.
    bool ran = false;
    win.w->operations().add(op::StartVerification, [&] {
        ran = true;
        // The manager must already be set when the routine starts: automatic mode on and the
        // status at 0. After the run the status is 1 and the request is used up.
        EXPECT_TRUE(v.RunningAuto());
        EXPECT_EQ(v.VerStatus().toInt(), 0);
    });
    win.w->ShowAppStatusText(QStringLiteral("Verifying"));
    win.w->RunAutoVerification();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(v.NeedToRunVer());
    EXPECT_EQ(v.VerStatus().toInt(), 1);
    EXPECT_TRUE(win.w->appStatusText().isEmpty());
}

TEST(frmMain, missingMenuText_showsOneBoxAtLoadAndOneAtFirstShowing)
{
    auto table = zamtest::englishWindowTexts();
    // Text 603 belongs to the Help item checked below; it is taken out before the context is built
    // from the table.
    table.remove(603);
    TestContext ctx(table);
    Window win(ctx);
    ctx.boxes->expectBoxText(BoxKind::Standard, QStringLiteral("Missing language string detected"), MessageBoxes::Ok);
    ASSERT_TRUE(win.w->load());
    // Checks that the box came during load, before the same box is announced for the first
    // showing; without this step two boxes in one place could hide none in the other.
    ctx.boxes->verify();
    EXPECT_EQ(ctx.boxes->shown().back().title, missingStringTitle());
    ctx.boxes->expectBoxText(BoxKind::Standard, QStringLiteral("Missing language string detected"), MessageBoxes::Ok);
    win.w->screens().InitializeSB();
    win.w->show();
    ctx.boxes->verify();
    // The item keeps the caption it was created with; separators read "-".
    EXPECT_EQ(win.w->menuAction(mnuHelp, 1)->text(), QStringLiteral("&Brevik Web Site"));
    EXPECT_EQ(win.w->menus().item(mnuFile, 1).caption, QStringLiteral("-"));
}

TEST(frmMain, popupMenu_itemsFollowTheModelAndReachTheirAction)
{
    TestContext ctx;
    Window win(ctx);
    ASSERT_TRUE(win.loadAndShow());
    QStringList visible;
    // Runs at the moment the menu would open, when its items are set up for the controller, and
    // returns the slot that the user would have chosen.
    win.w->menus().setPopupShower([&] {
        for (int slot = 0; slot < MenuMgr::kPopupSlots; ++slot) {
            QAction* a = win.w->popupAction(slot);
            // Separators count as visible entries, so they are part of the 18 expected below.
            if (a->isVisible()) visible << (a->isSeparator() ? QStringLiteral("-") : a->text());
            EXPECT_TRUE(!a->isSeparator() || a->text().isEmpty());
        }
        // Slot 19 is Configure Hardware; its effect is checked after the call.
        return 19;
    });
    win.w->menus().ShowControllerPopup(71);
    EXPECT_EQ(visible.size(), 18);
    EXPECT_EQ(visible.first(), QStringLiteral("&Program"));
    EXPECT_FALSE(visible.contains(QStringLiteral("Set Season Ad&just")));
    // Configure Hardware opened the Programming screen at the controller.
    EXPECT_EQ(win.w->screens().GetSBActiveScreen(), eProgramScreen);
    // The page got the number given to ShowControllerPopup, so the choice kept hold of its device.
    EXPECT_EQ(win.program()->state(), (zamtest::TestProgramState{{zamo::Level::Controller, 71}}));
}

// Every toolbar button of every screen and every menu item reaches its routine through the one
// dispatcher (the routines are replaced by recorders, so no screen changes meanwhile).
TEST(frmMain, everyButtonAndMenuItem_reachesItsRoutine)
{
    TestContext ctx;
    Window win(ctx);
    ASSERT_TRUE(win.loadAndShow());
    zamtest::OpRecorder rec;
    // A routine left out of this list would really run, and could change the screen or open a
    // dialog in the middle of the loops.
    rec.record(win.w->operations(), op::GoToHome, op::GoToProgram, op::GoToOverview, op::GoToAnalysis,
               op::ShowHardwareTab, op::DoPrint, op::DoPrintPreview, op::ShowPrintSetup, op::SyncSystemFull,
               op::ShowLoginDialog, op::ShowSettingsDialog, op::ShowHelp, op::ShowAboutDialog, op::AddDevice,
               op::DeleteDevice, op::StartVerification, op::ShowReportView, op::ShowMonthView, op::ToggleWatering,
               op::ToggleAlarms, op::ToggleNotes, op::ToggleNonWW, op::ExportAnalysisCSV, op::ShowConfigReport,
               op::ShowIrrigationSummary, op::SaveSettings, op::RefreshOverviewToolbar, op::RefreshProgramButtons);
    // Calls are joined with blanks in the order they came, so Synchronize goes to Home before it
    // synchronizes. Back calls nothing because making a screen active pushes no entry and the
    // stack is empty.
    const QHash<QString, QString> expected = {
        {"Home", "GoToHome"},
        {"Back", ""},
        {"Print", "DoPrint"},
        {"Synchronize", "GoToHome SyncSystemFull"},
        {"Login", "ShowLoginDialog"},
        {"Settings", "ShowSettingsDialog"},
        {"Help", "ShowHelp"},
        {"Program", "GoToProgram(System:1)"},
        {"Overview", "GoToOverview(System:1,false)"},
        {"Analysis", "GoToAnalysis"},
        {"Add", "AddDevice"},
        {"Delete", "DeleteDevice"},
        {"Verify", "StartVerification"},
        {"Report", "ShowReportView"},
        {"Month", "ShowMonthView"},
        {"Watering", "ToggleWatering"},
        {"Alarms", "ToggleAlarms"},
        {"Notes", "ToggleNotes"},
        {"NonWW", "ToggleNonWW"},
        {"Export", "ExportAnalysisCSV"},
    };
    int buttons = 0;
    for (const EnumScreenType screen : {eHomeScreen, eProgramScreen, eOverviewScreen, eAnalysisScreen}) {
        // Set again for each bar, so that all of them are tried with the same active screen.
        win.w->screens().SetSBActiveScreen(eOverviewScreen); // where "Alarms" reaches the Overview
        win.w->toolbar().setToolbarForScreen(screen);
        for (QAction* a : win.w->toolbarWidget()->actions()) {
            const QString key = a->data().toString();
            // Save writes the database and is left out.
            if (a->isSeparator() || key == QLatin1String("Save")) continue;
            // value() gives an empty string for an unknown key, which would look right for a
            // button that does nothing.
            ASSERT_TRUE(expected.contains(key)) << key.toStdString();
            rec.calls.clear();
            a->trigger();
            // Login and Settings refresh the Overview's buttons afterwards.
            rec.calls.removeAll(QStringLiteral("RefreshOverviewToolbar"));
            EXPECT_EQ(rec.calls.join(' '), expected.value(key)) << key.toStdString() << " on screen " << screen;
            ++buttons;
        }
    }
    // Seven common buttons remain without Save. To these come 3 on Home, 5 on Program, 8 on the
    // Overview and 3 on Analysis.
    EXPECT_EQ(buttons, 10 + 12 + 15 + 10); // Save left out on each screen

    // Indexed by menu number and then by position. An empty string means that none of the recorded
    // routines may run, as for the separators and for the View options, which just flip their
    // checks; an empty row triggers nothing.
    const QStringList menuCalls[] = {
        {"ShowLoginDialog", "", "", "DoPrint", "DoPrintPreview", "ShowPrintSetup", "", ""},
        {},
        {"", "GoToHome", "", "ShowReportView", "ShowMonthView", "", "", "", "", ""},
        {"ShowIrrigationSummary", "ShowConfigReport"},
        {"GoToProgram(System:1)", "GoToOverview(System:1,false)", "GoToAnalysis", "ShowSettingsDialog",
         "GoToProgram(System:1) ShowHardwareTab", "", "ExportAnalysisCSV", "StartVerification",
         "GoToHome SyncSystemFull"},
        {"ShowHelp", "", "ShowAboutDialog"},
    };
    for (int menu : MenuMgr::mainMenus()) {
        for (int i = 0; i < menuCalls[menu].size(); ++i) {
            if (menu == mnuFile && (i == 2 || i == 7))
                continue; // Save writes the database, Exit closes the window: tested on their own
            if (menu == mnuHelp && i == 1) continue; // the web page goes to the system's browser
            rec.calls.clear();
            win.w->menuAction(menu, i)->trigger();
            // Refreshing the settings command runs this routine as well while the Overview is
            // active; it is not part of what the item itself calls.
            rec.calls.removeAll(QStringLiteral("RefreshOverviewToolbar"));
            EXPECT_EQ(rec.calls.join(' '), menuCalls[menu][i]) << menu << "/" << i;
        }
    }
}

namespace {

// A screen of a later part, plugged in over the window's own page: counts its layouts.
class CountingHome : public zamtest::PageScreen<zamtest::TestHomeState> {
public:
    explicit CountingHome(MainContext& c)
        : PageScreen(c, eHomeScreen, QStringLiteral("fraHomeScreen"),
                     {QStringLiteral("HomeMgr.ShowHomeScreen"), QStringLiteral("HomeMgr.HideHomeScreen")})
    {}
    int resizes = 0;
    int initialized = 0;
    void initializeScreen() override { ++initialized; }
    void resizeScreen() override { ++resizes; }
    void registerOperations(Operations& ops) override
    {
        // Registered by the page itself, so the Home key opens this page. The lambda keeps a
        // pointer to it and must not be run after the page is gone.
        ops.add(op::GoToHome, [this] { openScreen({eHomeScreen, QStringLiteral("Home"), false, false, 0}); });
    }
};

} // namespace

TEST(frmMain, pluggedInScreen_isInitializedAndLaidOutOnlyAfterTheFirstShowing)
{
    TestContext ctx;
    Window win(ctx);
    auto home = std::make_unique<CountingHome>(win.w->context());
    // Taken before the move, as the window owns the page from then on; the pointer is good as long
    // as the window keeps the page.
    CountingHome* counting = home.get();
    win.w->setScreen(std::move(home));
    ASSERT_TRUE(win.w->load());
    EXPECT_EQ(counting->initialized, 1);
    // The page is initialized but not yet shown, so a change of size must not lay it out.
    win.w->resize(900, 600);
    QApplication::processEvents();
    EXPECT_EQ(counting->resizes, 0);
    win.w->screens().InitializeSB();
    win.w->show();
    EXPECT_EQ(win.visibleFrame(), QStringLiteral("fraHomeScreen"));
    win.w->resize(1000, 700);
    QApplication::processEvents();
    EXPECT_GT(counting->resizes, 0);
    // Read before leaving Home, so neither the hiding nor the later resize may add to it.
    const int before = counting->resizes;
    win.click("Program");
    win.w->resize(950, 650);
    QApplication::processEvents();
    EXPECT_EQ(counting->resizes, before); // only the active screen is laid out
}

TEST(frmMain, verifyModeSetting_turnsTheAutomaticVerificationOn)
{
    const struct {
        zamo::VerifyMode mode;
        qint16 verMode; // the verification manager's number for it
    } cases[] = {{zamo::VerifyMode::On, 1}, {zamo::VerifyMode::Off, 0}};
    for (const auto& c : cases) {
        TestContext ctx;
        // Stored before load, which passes the mode on to the verification manager: On gives mode
        // 1 and RunVerify true, Off gives 0 and false.
        ctx.services.verification->storeVerifyMode(c.mode);
        Window win(ctx);
        ASSERT_TRUE(win.w->load());
        EXPECT_EQ(ctx.services.verifyMgr->VerMode(), c.verMode);
        EXPECT_EQ(ctx.services.verifyMgr->RunVerify(), c.mode == zamo::VerifyMode::On);
    }
}

// Screenshots of each screen page and of the menus, in English and French, for a person to look at.
TEST(frmMain, screenshots)
{
    for (int language : {0, 1}) {
        TestContext ctx(language == 0 ? zamtest::englishWindowTexts() : zamtest::frenchWindowTexts(), language);
        Window win(ctx);
        // Set before the window is loaded, so that the bar appears in this look from the start.
        win.w->toolbar().SetToolbarText(language == 1); // French with captions under the icons
        ASSERT_TRUE(win.loadAndShow());
        const QString lang = language == 0 ? QStringLiteral("en") : QStringLiteral("fr");
        const std::pair<const char*, const char*> screens[] = {
            {"Home", "home"}, {"Program", "program"}, {"Overview", "overview"}, {"Analysis", "analysis"}};
        for (const auto& [key, name] : screens) {
            // Sent straight to the dispatcher, because a bar does not carry a button for its own
            // Program, Overview or Analysis screen.
            win.w->dispatcher().ClickToolbar(QString::fromLatin1(key));
            QApplication::processEvents();
            const QString file = shotFolder() + QStringLiteral("/%1-%2.png").arg(lang, QString::fromLatin1(name));
            EXPECT_TRUE(win.w->grab().save(file)) << file.toStdString();
        }
        // The loop ended on Analysis; the Overview comes back so that the View menu is drawn with
        // its display options.
        win.w->dispatcher().ClickToolbar(QStringLiteral("Overview"));
        QApplication::processEvents();
        for (int menu : MenuMgr::mainMenus()) {
            const QString file = shotFolder() + QStringLiteral("/%1-menu%2.png").arg(lang).arg(menu);
            EXPECT_TRUE(windowWithMenu(*win.w, win.w->mainMenu(menu)).save(file)) << file.toStdString();
        }
        // Saves the picture while the menu is set up for the controller, then returns -1 so that
        // no item is carried out.
        win.w->menus().setPopupShower([&] {
            const QString file = shotFolder() + QStringLiteral("/%1-popup-controller.png").arg(lang);
            win.w->popupMenu()->adjustSize();
            EXPECT_TRUE(win.w->popupMenu()->grab().save(file));
            return -1;
        });
        win.w->menus().ShowControllerPopup(72);
    }
}
