// The program put together: start-up on a program folder holding only the template reaches the
// real main window, and every menu item and toolbar button whose routine exists reaches it and does
// its job; the list window prints and previews through the print services.
#include "CoreFixture.h"
#include "Routines.h"

#include "core/CommReport.h"
#include "core/DatabaseFile.h"
#include "core/LogFiles.h"
#include "core/ProgramVersion.h"
#include "core/ResourceTexts.h"
#include "dialogs/DialogBoxMgr.h"
#include "dialogs/frmDisplayList.h"
#include "home/HomeScreen.h"
#include "link/LinkControls.h"
#include "mainwindow/MainTexts.h"
#include "mainwindow/MenuMgr.h"
#include "mainwindow/frmMain.h"
#include "program/ProgramWiring.h"
#include "programming/ProgrammingScreen.h"
#include "programming/device/HardwarePanel.h"
#include "programming/scheduling/NonWaterPanel.h"
#include "programming/wizard/frmWizard.h"
#include "reports/PrintMgr.h"
#include "reports/PrintPreviewWindow.h"
#include "reports/PrintTarget.h"
#include "shell/MainModule.h"
#include "shell/frmLogin.h"
#include "shell/frmSettings.h"
#include "sync/SyncMgr.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/Controllers.h"
#include "zamcore/DbSchema.h"
#include "zamcore/cSite.h"
#include "zamcore/cSystem.h"
#include "zamplatform/ProgramFolder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>

using zamo::MessageBoxes;
using zamtest::BoxKind;
namespace Upkeep = zamo::DatabaseUpkeep;
namespace op = zamo::op;

namespace {

// Every routine the main window's menus and toolbar name (zamo::op), in the dispatcher's order.
const auto kCommandRoutines = std::tie(
    op::GoToHome, op::GoToProgram, op::GoToOverview, op::GoToAnalysis, op::ShowHardwareTab, op::ClickAlarmsHomeToolbar,
    op::ClickIconsHomeToolbar, op::ClickListHomeToolbar, op::ClickControllersHomeToolbar, op::ClickSensorsHomeToolbar,
    op::ClickOffHomeToolbar, op::ClickRepairsHomeToolbar, op::AddDevice, op::DeleteDevice, op::ShowWizard,
    op::ShowConfigReport, op::ShowIrrigationSummary, op::StartVerification, op::ShowReportView, op::ShowMonthView,
    op::ToggleWatering, op::ToggleAlarms, op::ToggleNotes, op::ToggleNonWW, op::ExportAnalysisCSV, op::DoPrint,
    op::DoPrintPreview, op::ShowPrintSetup, op::ShowLoginDialog, op::ShowSettingsDialog, op::ShowHelp,
    op::ShowAboutDialog, op::SaveSettings, op::RunVerificationIfDue, op::SyncSystemFull);

// The routines whose parts are in the program now: each must be registered once it is wired.
const auto kBuiltRoutines =
    std::tie(op::GoToHome, op::GoToProgram, op::GoToOverview, op::GoToAnalysis, op::ShowReportView, op::ShowMonthView,
             op::ToggleWatering, op::ToggleAlarms, op::ToggleNotes, op::ToggleNonWW, op::StartVerification, op::DoPrint,
             op::DoPrintPreview, op::ShowPrintSetup, op::ShowLoginDialog, op::ShowSettingsDialog, op::ShowHelp,
             op::ShowAboutDialog, op::SaveSettings, op::RunVerificationIfDue, op::RunVerification,
             op::ClearVerificationData, op::HomeTreeSelectedKey, op::ClickIconsHomeToolbar, op::ClickListHomeToolbar,
             op::ClickControllersHomeToolbar, op::ClickSensorsHomeToolbar, op::ClickAlarmsHomeToolbar,
             op::ClickOffHomeToolbar, op::ClickRepairsHomeToolbar, op::ShowHardwareTab, op::RefreshProgramButtons,
             op::ProgramTreeSelectedKey, op::SensorSettingsChanged, op::AskSendSensorSettings, op::CommitPendingEdits,
             op::TestMurnPort, op::TestModemPort, op::RefreshModemPort, op::HasModemPort, op::SyncSiteFull);

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(zam::ProgramFolder::file(QStringLiteral("Data"))).removeRecursively();
        QDir().mkpath(zam::ProgramFolder::file(QStringLiteral("Data")));
        QFile::remove(zamo::FileCommLog::defaultPath());
        zam::db::Schema::createTemplate(Upkeep::templatePath());
        // The compiled-in English tables, as the program uses them.
        c.boxes = std::make_shared<zamtest::ScriptedBoxes>(zamo::createTextProvider(0));
        c.services.boxes = c.boxes;
        c.services.texts.reset();
        c.services.execDialog = [this](QDialog& d) { return drive(d); };
        // As the program makes its window: while the network is read, where the start reads it ahead.
        options.mainWindowSteps = zamo::programWindowSteps();
    }
    void TearDown() override
    {
        module.reset();
        QDir(zam::ProgramFolder::file(QStringLiteral("Data"))).removeRecursively();
    }

    // The run ended: the module gone with the network and the dialogs, so that start() begins a new run.
    void endRun()
    {
        module.reset();
        c.services.system.reset();
        c.services.dialogs.reset();
    }

    zamo::frmMain* start()
    {
        module = std::make_unique<zamo::MainModule>(c.services);
        if (!module->Main(options)) return nullptr;
        return qobject_cast<zamo::frmMain*>(module->mainWindow());
    }

    // Every modal window goes through here: its class name is noted, the status window runs its job
    // and hides itself, any other window is closed with its neutral answer.
    int drive(QDialog& d)
    {
        const QString name =
            d.objectName().isEmpty() ? QString::fromLatin1(d.metaObject()->className()) : d.objectName();
        dialogs << name;
        d.show();
        QCoreApplication::processEvents();
        if (onShow) onShow(d);
        QElapsedTimer waited;
        waited.start();
        if (name == QLatin1String("frmStatusWindow")) {
            while (d.isVisible() && waited.elapsed() < 10000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            EXPECT_FALSE(d.isVisible()) << "the status window did not end its job";
        }
        d.hide();
        return d.result();
    }

    zamtest::CoreServices c;
    zamo::StartOptions options;
    std::unique_ptr<zamo::MainModule> module;
    QStringList dialogs;
    std::function<void(QDialog&)> onShow;
};

// Notes the routines a command runs, in order, and runs each as registered.
struct RoutineLog {
    QStringList calls;

    template <typename... Routines>
    void wrap(zamo::Operations& ops, const std::tuple<Routines&...>& routines)
    {
        zamtest::forEachRoutine(routines, [&](const auto& routine) { wrapOne(ops, routine); });
    }

private:
    template <typename R, typename... A>
    void wrapOne(zamo::Operations& ops, const zamo::Op<R(A...)>& routine)
    {
        auto original = ops.function(routine);
        if (!original) return;
        ops.add(routine, [this, name = routine.name(), original](A... args) -> R {
            calls << name;
            return original(std::forward<A>(args)...);
        });
    }
};

// Replaces the routine by one that notes its name and gives an empty result.
template <typename R, typename... A>
void record(zamo::Operations& ops, const zamo::Op<R(A...)>& routine, QStringList& ran)
{
    ops.add(routine, [&ran, name = routine.name()](A...) -> R {
        ran << name;
        if constexpr (!std::is_void_v<R>) return R{};
    });
}

} // namespace

TEST_F(ProgramTest, templateOnly_startsIntoTheRealMainWindowOnHome)
{
    zamo::frmMain* window = start();
    ASSERT_NE(window, nullptr) << "start-up did not reach frmMain";
    EXPECT_EQ(window->objectName(), QStringLiteral("frmMain"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(QFile::exists(Upkeep::databasePath()));
    EXPECT_TRUE(c.boxes->shown().empty());
    // The product's full name and the version, as start-up writes it once the window is up.
    EXPECT_EQ(window->windowTitle(),
              QStringLiteral("Zamo Central Irrigation Control v.") + zamo::programVersion().text());
    EXPECT_EQ(window->screens().GetSBActiveScreen(), zamo::eHomeScreen);
    auto* home = dynamic_cast<zamo::HomeScreen*>(window->screen(zamo::eHomeScreen));
    ASSERT_NE(home, nullptr) << "the Home screen is not plugged in";
    EXPECT_EQ(window->screenStack()->currentWidget(), home->page());
    EXPECT_EQ(window->toolbarWidget()->actions().size(), 13);

    // The seams every part reads are filled from the parts that own them.
    zamo::AppServices& s = c.services;
    EXPECT_EQ(s.window, window);
    ASSERT_TRUE(s.system);
    EXPECT_EQ(s.system->SystemName(), QStringLiteral("Zamo Central"));
    ASSERT_TRUE(s.hasPrivilege && s.unloadAllDialogs && s.closeAllHubs);
    ASSERT_NE(dynamic_cast<zamo::StoredVerificationSettings*>(s.verification.get()), nullptr);
    EXPECT_TRUE(zamo::mayAdminister(s.hasPrivilege, false)); // first start: the bypass is on
    s.passwords->setUserLevel(zamo::Privilege::User);
    EXPECT_FALSE(zamo::mayAdminister(s.hasPrivilege, false));
    EXPECT_TRUE(s.window->isOnScreen());
    s.settingsMgr->SetDaysToVerify(5);
    EXPECT_EQ(s.verification->daysToVerify(), 5);
    s.window->setAppStatus(zamo::AppStatus::Violations);
    EXPECT_EQ(window->appStatusIcon(), 2);
    s.window->showAppStatusText(QStringLiteral("checked"));
    EXPECT_EQ(window->appStatusText(), QStringLiteral("checked"));
    ASSERT_TRUE(s.linkControls);
    ASSERT_TRUE(s.syncMgr);
    EXPECT_EQ(s.syncMgr->HubList.size(), 1u);
    EXPECT_EQ(zamo::PrintMgr::services(s).dialogParent, window);
    EXPECT_TRUE(zamo::PrintMgr::services(s).statusWindow);
    EXPECT_EQ(s.commLog, std::dynamic_pointer_cast<zamo::FileCommLog>(s.commLog));
}

TEST_F(ProgramTest, everyBuiltRoutineIsRegistered)
{
    zamo::frmMain* window = start();
    ASSERT_NE(window, nullptr);
    zamtest::forEachRoutine(kBuiltRoutines, [&](const auto& routine) {
        EXPECT_TRUE(window->operations().has(routine)) << routine.name().toStdString();
    });
}

// Every published routine.
const auto kAllRoutines = std::tie(
    op::GoToHome, op::GoToProgram, op::GoToOverview, op::GoToAnalysis, op::ShowHardwareTab, op::RefreshProgramButtons,
    op::RefreshOverviewToolbar, op::RefreshSettingsButton, op::SetMenusForScreen, op::HomeTreeSelectedKey,
    op::ProgramTreeSelectedKey, op::AnalysisSiteID, op::AnalysisControllerID, op::ClickAlarmsHomeToolbar,
    op::ClickIconsHomeToolbar, op::ClickListHomeToolbar, op::ClickControllersHomeToolbar, op::ClickSensorsHomeToolbar,
    op::ClickOffHomeToolbar, op::ClickRepairsHomeToolbar, op::AddDevice, op::DeleteDevice, op::ShowWizard,
    op::ShowConfigReport, op::ShowIrrigationSummary, op::StartVerification, op::SensorSettingsChanged,
    op::AskSendSensorSettings, op::CommitPendingEdits, op::TestMurnPort, op::TestModemPort, op::RefreshModemPort,
    op::HasModemPort, op::ShowReportView, op::ShowMonthView, op::ToggleWatering, op::ToggleAlarms, op::ToggleNotes,
    op::ToggleNonWW, op::ShowUnreadAlarms, op::AddDayNote, op::EditDayNotes, op::ExportAnalysisCSV, op::DoPrint,
    op::ShowPrintSetup, op::DoPrintPreview, op::ShowLoginDialog, op::ShowSettingsDialog, op::ShowHelp,
    op::ShowAboutDialog, op::SaveSettings, op::RunVerificationIfDue, op::ShowVerResults, op::HasVerResults,
    op::RunVerification, op::ClearVerificationData, op::AutoSyncCheck, op::SyncSystemDateTime,
    op::SyncSystemSeasonAdjust, op::SyncSystemRainOff, op::SyncSystemOnOff, op::SyncSystemFull, op::SyncSiteDateTime,
    op::SyncSiteSeasonAdjust, op::SyncSiteRainOff, op::SyncSiteOnOff, op::SyncSiteFull, op::SyncControllerDateTime,
    op::SyncControllerSeasonAdjust, op::SyncControllerRainOff, op::SyncControllerOnOff, op::SyncControllerFull,
    op::SyncControllerRunProgram, op::SyncControllerRunStations, op::SyncControllerStationsOff,
    op::SyncControllerRepair, op::SyncControllerResetSensors);

// The wired program's registry is strict: every published routine is registered (the parts still to
// come by their placeholders), a routine nobody registered raises, and no toolbar button, menu item,
// pop-up item or status-panel click of any screen reaches a routine that is not there. The routines
// are replaced by ones that only record, so nothing opens meanwhile.
TEST_F(ProgramTest, strictRegistry_everyRoutineIsThere_andEveryCommandReachesOne)
{
    zamo::frmMain* window = start();
    ASSERT_NE(window, nullptr);
    zamo::Operations& ops = window->operations();
    zamtest::forEachRoutine(
        kAllRoutines, [&](const auto& routine) { EXPECT_TRUE(ops.has(routine)) << routine.name().toStdString(); });
    // Unregistered, in the program: a raised error, never silence.
    ops.remove(op::AddDevice);
    EXPECT_THROW(ops.run(op::AddDevice), zam::ZamError);

    QStringList ran;
    zamtest::forEachRoutine(kAllRoutines, [&](const auto& routine) { record(ops, routine, ran); });
    ops.remove(op::AddDevice);
    QStringList missing;
    ops.setMissing([&](const QString& name) { missing << name; });

    // Every toolbar button of every screen (the Add button now reaches nothing).
    for (const zamo::EnumScreenType screen :
         {zamo::eHomeScreen, zamo::eProgramScreen, zamo::eOverviewScreen, zamo::eAnalysisScreen}) {
        window->toolbar().setToolbarForScreen(screen);
        for (QAction* a : window->toolbarWidget()->actions())
            if (!a->isSeparator() && a->data().toString() != QLatin1String("Save")) a->trigger();
    }
    EXPECT_EQ(missing, QStringList{QStringLiteral("AddDevice")});
    missing.clear();
    // Every menu item but Save and Exit.
    for (int menu : zamo::MenuMgr::mainMenus())
        for (int i = 0; i < int(zamo::MenuMgr::menuDefs(menu).size()); ++i)
            if (!(menu == zamo::mnuFile && (i == 2 || i == 7)) && !(menu == zamo::mnuHelp && i == 1))
                window->menuAction(menu, i)->trigger();
    // Every item of every pop-up menu, on the template's system.
    auto& menus = window->menus();
    int slot = 0;
    menus.setPopupShower([&] { return slot; });
    for (slot = 0; slot < zamo::MenuMgr::kPopupSlots; ++slot) {
        menus.ShowSortPopup();
        menus.ShowSystemPopup();
        menus.ShowNotePopup();
        // Clear Alarms of a controller the template does not hold: the item ends with its box.
        if (slot == 19)
            c.boxes->expectBoxText(BoxKind::Standard, QStringLiteral("PopupMenuClick, MenuMgr - Element 'CON1'"),
                                   MessageBoxes::Ok);
        menus.ShowAlarmPopup(1);
        menus.ShowVerifyPopup();
    }
    window->statusPanelClick(1);
    window->quentaSync_Timer();
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(ran.contains(QStringLiteral("SyncSystemFull")));
    EXPECT_TRUE(ran.contains(QStringLiteral("AutoSyncCheck")));
    EXPECT_TRUE(ran.contains(QStringLiteral("HasVerResults")));
}

TEST_F(ProgramTest, menuItems_reachTheirRoutines_andTheDialogsOpen)
{
    zamo::frmMain* window = start();
    ASSERT_NE(window, nullptr);
    RoutineLog log;
    log.wrap(window->operations(), kCommandRoutines);
    // Printouts go to a PDF file (there is no printer here).
    QTemporaryDir out;
    c.services.printTarget =
        std::make_shared<zamo::PrintTarget>(zamo::PrintTarget::pdfFile(out.filePath(QStringLiteral("menu.pdf"))));

    struct Case {
        int menu;
        int index;
        QStringList routines; // the registered routines the item runs, in order
        QStringList dialogs;  // the modal windows it shows
        int box = 0;          // the text number of the box it shows, if any
    };
    // The template has no stations: the Overview and Analysis screens refuse to open (text 614).
    const Case cases[] = {
        {zamo::mnuFile, 0, {"ShowLoginDialog"}, {"frmLogin"}},
        // Home's printout asks for its options first (closed here without OK: nothing printed).
        {zamo::mnuFile, 3, {"DoPrint"}, {"frmPrintHomeOptions"}},
        {zamo::mnuFile, 4, {"DoPrintPreview"}, {"frmPrintHomeOptions"}},
        {zamo::mnuFile, 5, {"ShowPrintSetup"}, {"QPrintDialog"}},
        {zamo::mnuTools, 3, {"ShowSettingsDialog", "GoToHome"}, {"frmSettings"}},
        {zamo::mnuTools, 0, {"GoToProgram"}, {}},
        {zamo::mnuView, 0, {"GoToHome"}, {}}, // Back to Home, through the back stack
        {zamo::mnuTools, 1, {"GoToOverview"}, {}, 614},
        {zamo::mnuTools, 2, {"GoToAnalysis"}, {}, 614},
        {zamo::mnuView, 1, {"GoToHome"}, {}},
        // Verify by hand: no stations, so no set-up window (text 614).
        {zamo::mnuTools, 7, {"StartVerification"}, {}, 614},
        // Synchronize: the template has no site, and the command says there is nothing to synchronize.
        {zamo::mnuTools, 8, {"GoToHome", "SyncSystemFull"}, {}, 795},
        {zamo::mnuHelp, 2, {"ShowAboutDialog"}, {"frmAbout"}},
    };
    for (const Case& k : cases) {
        log.calls.clear();
        dialogs.clear();
        QAction* item = window->menuAction(k.menu, k.index);
        ASSERT_NE(item, nullptr);
        if (k.box) c.boxes->expectBox(BoxKind::Standard, k.box, MessageBoxes::Ok);
        item->trigger();
        c.boxes->verify();
        log.calls.removeAll(QStringLiteral("RefreshOverviewToolbar"));
        EXPECT_EQ(log.calls, k.routines) << k.menu << "/" << k.index << " " << item->text().toStdString();
        EXPECT_EQ(dialogs, k.dialogs) << k.menu << "/" << k.index << " " << item->text().toStdString();
    }
    EXPECT_EQ(window->screens().GetSBActiveScreen(), zamo::eHomeScreen);

    // Help: the manual is not beside the test program, and the user is told so.
    log.calls.clear();
    c.boxes->expectBoxText(BoxKind::Standard, QStringLiteral("The user manual was not found"), MessageBoxes::Ok);
    window->menuAction(zamo::mnuHelp, 0)->trigger();
    EXPECT_EQ(log.calls, QStringList{QStringLiteral("ShowHelp")});
    c.boxes->verify();

    // Exit asks first; No keeps the program open.
    c.boxes->expectBox(BoxKind::Standard, 690, MessageBoxes::No);
    window->menuAction(zamo::mnuFile, 7)->trigger();
    c.boxes->verify();
    EXPECT_TRUE(window->isVisible());
}

TEST_F(ProgramTest, settings_normalUser_isRefused_andTheScreenStays)
{
    zamo::frmMain* window = start();
    ASSERT_NE(window, nullptr);
    c.services.passwords->setUserLevel(zamo::Privilege::User);
    c.boxes->expectBox(BoxKind::Standard, 734, MessageBoxes::Ok);
    window->menuAction(zamo::mnuTools, 3)->trigger();
    c.boxes->verify();
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_EQ(window->screens().GetSBActiveScreen(), zamo::eHomeScreen);
}

TEST_F(ProgramTest, settings_toolbarCaptionsUnticked_rebuildTheToolbarIconOnly)
{
    zamo::frmMain* window = start();
    ASSERT_NE(window, nullptr);
    ASSERT_FALSE(window->toolbar().ToolbarIconOnly());
    onShow = [](QDialog& d) {
        if (d.objectName() != QLatin1String("frmSettings")) return;
        auto* settings = qobject_cast<zamo::frmSettings*>(&d);
        ASSERT_NE(settings, nullptr);
        settings->chkToolbarTextDisplay()->click();
        settings->cmdOK()->click();
    };
    window->menuAction(zamo::mnuTools, 3)->trigger();
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("frmSettings")});
    EXPECT_TRUE(window->toolbar().ToolbarIconOnly());
    EXPECT_FALSE(c.services.settingsMgr->GetToolbarText());
    EXPECT_EQ(window->screens().GetSBActiveScreen(), zamo::eHomeScreen);
    EXPECT_EQ(window->toolbarWidget()->toolButtonStyle(), Qt::ToolButtonIconOnly);
}

TEST_F(ProgramTest, toolbarButtons_onHome_reachTheirRoutines)
{
    zamo::frmMain* window = start();
    ASSERT_NE(window, nullptr);
    RoutineLog log;
    log.wrap(window->operations(), kCommandRoutines);
    // No printer here: Print says so and prints nothing.
    zamo::PrintMgr::services(c.services).systemDefaultPrinter = [] { return QString(); };
    const QHash<QString, QStringList> expected = {
        {"Home", {"GoToHome"}},
        {"Back", {}},
        {"Print", {"DoPrint"}},
        {"Synchronize", {"GoToHome", "SyncSystemFull"}},
        {"Program", {"GoToProgram"}},
        {"Overview", {"GoToOverview"}},
        {"Analysis", {"GoToAnalysis"}},
        {"Login", {"ShowLoginDialog"}},
        {"Settings", {"ShowSettingsDialog", "GoToHome"}},
        {"Help", {"ShowHelp"}},
    };
    int pressed = 0;
    const QList<QAction*> buttons = window->toolbarWidget()->actions();
    for (QAction* a : buttons) {
        const QString key = a->data().toString();
        if (a->isSeparator() || key == QLatin1String("Save")) continue;
        ASSERT_TRUE(expected.contains(key)) << key.toStdString();
        // Each button from Home, as the user meets them.
        window->operations().run(op::GoToHome);
        log.calls.clear();
        if (key == QLatin1String("Help"))
            c.boxes->expectBoxText(BoxKind::Standard, QStringLiteral("The user manual was not found"),
                                   MessageBoxes::Ok);
        // No printer: the box offers a PDF file, declined here.
        if (key == QLatin1String("Print")) c.boxes->expectBox(BoxKind::Standard, 1824, MessageBoxes::No);
        if (key == QLatin1String("Synchronize")) c.boxes->expectBox(BoxKind::Standard, 795, MessageBoxes::Ok);
        // The template has no stations: these screens refuse to open.
        if (key == QLatin1String("Overview") || key == QLatin1String("Analysis"))
            c.boxes->expectBox(BoxKind::Standard, 614, MessageBoxes::Ok);
        a->trigger();
        c.boxes->verify();
        log.calls.removeAll(QStringLiteral("RefreshOverviewToolbar"));
        EXPECT_EQ(log.calls, expected.value(key)) << key.toStdString();
        ++pressed;
    }
    EXPECT_EQ(pressed, 10);
}

TEST_F(ProgramTest, save_writesTheDatabase_underTheProgressWindow)
{
    zamo::frmMain* window = start();
    ASSERT_NE(window, nullptr);
    RoutineLog log;
    log.wrap(window->operations(), kCommandRoutines);
    c.services.system->setSystemName(QStringLiteral("Renamed"));
    c.services.system->setsaveDirty(true);
    window->menuAction(zamo::mnuFile, 2)->trigger();
    EXPECT_EQ(log.calls, (QStringList{"SaveSettings"}));
    EXPECT_FALSE(c.services.system->saveDirty());
    EXPECT_TRUE(c.boxes->shown().empty());
    zam::cSystem reread;
    ASSERT_TRUE(reread.OpenDB(Upkeep::databasePath()));
    EXPECT_EQ(reread.SystemName(), QStringLiteral("Renamed"));
    // The progress window is gone once the save ended.
    QCoreApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && w->objectName() == QLatin1String("frmLongWork"));
}

// The Programming screen in the program: the Program button opens the system's non-water windows,
// Tools > Hardware its settings; a site saved into the database shows its own panel after a restart.
TEST_F(ProgramTest, programmingScreen_systemHardwareAndWindows_andASavedSiteShowsItsPanel)
{
    zamo::frmMain* window = start();
    ASSERT_NE(window, nullptr);
    constexpr qint32 kSiteID = 7;
    c.services.system->Sites()->AddDefault(c.services.system->SystemID(), 3, kSiteID, QStringLiteral("Orchard"),
                                           zam::eModemComm);
    c.services.system->setsaveDirty(true);
    window->menuAction(zamo::mnuFile, 2)->trigger();
    EXPECT_FALSE(c.services.system->saveDirty());
    endRun();

    window = start();
    ASSERT_NE(window, nullptr);
    auto* screen = dynamic_cast<zamo::ProgrammingScreen*>(window->screen(zamo::eProgramScreen));
    ASSERT_NE(screen, nullptr) << "the Programming screen is not plugged in";
    QAction* program = nullptr;
    for (QAction* a : window->toolbarWidget()->actions())
        if (a->data().toString() == QLatin1String("Program")) program = a;
    ASSERT_NE(program, nullptr);
    program->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(window->screens().GetSBActiveScreen(), zamo::eProgramScreen);
    EXPECT_EQ(window->screenStack()->currentWidget(), screen->page());
    EXPECT_TRUE(screen->nonWaterPanel()->isVisible());
    EXPECT_EQ(screen->tabs()->tabText(0), QStringLiteral("Zamo Central - Non Water Windows"));
    // The saved site is in the tree, after the system.
    ASSERT_NE(screen->treeItem(QStringLiteral("L7")), nullptr);
    EXPECT_EQ(screen->treeItem(QStringLiteral("L7"))->text(0), QStringLiteral(" (03) Orchard"));

    window->menuAction(zamo::mnuTools, 4)->trigger();
    EXPECT_TRUE(screen->hardwarePanel()->isVisible());
    EXPECT_TRUE(screen->hardwarePanel()->findChild<QWidget*>(QStringLiteral("fraHardwareSystemComm"))->isVisible());

    window->operations().run(op::GoToProgram, {zamo::Level::Site, kSiteID});
    window->operations().run(op::ShowHardwareTab);
    EXPECT_EQ(screen->state(), (zamo::ProgramState{kSiteID, zamo::Level::Site}));
    EXPECT_TRUE(screen->hardwarePanel()->findChild<QWidget*>(QStringLiteral("fraHardwareLocationComm"))->isVisible());
    EXPECT_EQ(screen->hardwarePanel()->findChild<QLineEdit*>(QStringLiteral("txtDeviceLocName"))->text(),
              QStringLiteral("Orchard"));
    EXPECT_TRUE(c.boxes->shown().empty());
}

TEST_F(ProgramTest, listWindow_printsToThePdfChosen_andPreviews)
{
    zamo::frmMain* window = start();
    ASSERT_NE(window, nullptr);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("report.pdf"));
    c.services.printTarget = std::make_shared<zamo::PrintTarget>(zamo::PrintTarget::pdfFile(file));

    zamo::InitCommReport(zamo::dialogsOf(c.services));
    zamo::AddCommReportLine(zamo::dialogsOf(c.services), QStringLiteral("(01) North"), QStringLiteral("Site Interface"),
                            QStringLiteral("Communications were successful"), QStringLiteral("Ok"));
    zamo::frmDisplayList& list = zamo::dialogsOf(c.services).displayList();
    ASSERT_NE(list.cmdPreview(), nullptr);

    int previewPages = -1;
    QString proposed;
    onShow = [&](QDialog& d) {
        // The PDF file question, through the program's own file dialog.
        if (auto* files = qobject_cast<QFileDialog*>(&d)) {
            proposed = files->selectedFiles().value(0);
            // The user types another name in the proposed folder.
            auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(QFileInfo(file).fileName());
            static_cast<QDialog*>(files)->accept();
        }
        if (auto* preview = qobject_cast<zamo::PrintPreviewWindow*>(&d)) {
            previewPages = preview->view().pageCount();
            preview->reject();
        }
        if (d.objectName() == QLatin1String("frmDisplayList")) {
            EXPECT_TRUE(list.cmdPreview()->isVisible());
            list.cmdPreview()->click();
            EXPECT_FALSE(QFile::exists(file)); // a preview writes nothing
            list.findChild<QPushButton*>(QStringLiteral("cmdPrint"))->click();
        }
    };
    zamo::ShowDisplayList(zamo::dialogsOf(c.services));
    // The printout and the pages of the preview are laid out as long work, not in the status window.
    EXPECT_EQ(dialogs, (QStringList{"frmDisplayList", "printPreview", "pdfFileDialog"}));
    EXPECT_EQ(previewPages, 1);
    EXPECT_EQ(QFileInfo(proposed).absolutePath(), QFileInfo(file).absolutePath());
    EXPECT_TRUE(QFileInfo(proposed).fileName().endsWith(QStringLiteral(".pdf"))) << proposed.toStdString();
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
    EXPECT_TRUE(c.boxes->shown().empty());
}

TEST_F(ProgramTest, login_atBothLevels_fromTheFileMenu)
{
    zamo::frmMain* window = start();
    ASSERT_NE(window, nullptr);
    QString typed;
    onShow = [&](QDialog& d) {
        auto* login = qobject_cast<zamo::frmLogin*>(&d);
        ASSERT_NE(login, nullptr);
        login->txtPasswordValue()->setText(typed);
        login->cmdOK()->click();
    };
    // Tools > Settings and the toolbar's Settings button follow the user level, also on the screen
    // shown after the login (whose toolbar is rebuilt).
    auto settingsEnabled = [&] {
        bool button = false;
        for (QAction* a : window->toolbarWidget()->actions())
            if (a->data().toString() == QLatin1String("Settings")) button = a->isEnabled();
        const bool item = window->menuAction(zamo::mnuTools, 3)->isEnabled();
        EXPECT_EQ(button, item);
        return item;
    };

    // On the Programming screen, a word that is not the administrator's lowers the user and leaves it.
    window->menuAction(zamo::mnuTools, 0)->trigger();
    ASSERT_EQ(window->screens().GetSBActiveScreen(), zamo::eProgramScreen);
    typed = QStringLiteral("guess1");
    c.boxes->expectBox(BoxKind::Standard, 1009, MessageBoxes::Ok);
    window->menuAction(zamo::mnuFile, 0)->trigger();
    c.boxes->verify();
    EXPECT_EQ(c.services.passwords->UserLevel(), zamo::Privilege::User);
    EXPECT_EQ(window->screens().GetSBActiveScreen(), zamo::eHomeScreen);
    EXPECT_FALSE(settingsEnabled());

    // A word with a sign in it is refused in the window; the user stays as he was.
    typed = QStringLiteral("torvy!");
    c.boxes->expectBox(BoxKind::Standard, 1006, MessageBoxes::Ok);
    onShow = [&, inner = onShow](QDialog& d) {
        inner(d);
        d.reject();
    };
    window->menuAction(zamo::mnuFile, 0)->trigger();
    c.boxes->verify();
    EXPECT_EQ(c.services.passwords->UserLevel(), zamo::Privilege::User);

    // The administrator's password (the built-in default) raises the user again.
    onShow = [&](QDialog& d) {
        auto* login = qobject_cast<zamo::frmLogin*>(&d);
        ASSERT_NE(login, nullptr);
        login->txtPasswordValue()->setText(typed);
        login->cmdOK()->click();
    };
    typed = QStringLiteral("torvy");
    c.boxes->expectBox(BoxKind::Standard, 1008, MessageBoxes::Ok);
    window->menuAction(zamo::mnuFile, 0)->trigger();
    c.boxes->verify();
    EXPECT_EQ(c.services.passwords->UserLevel(), zamo::Privilege::Administrator);
    EXPECT_TRUE(settingsEnabled());
}

TEST_F(ProgramTest, exitAnsweredYes_backsUpUnloadsTheDialogsAndClosesTheLinks)
{
    zamo::frmMain* window = start();
    ASSERT_NE(window, nullptr);
    zamo::dialogsOf(c.services).displayList();
    ASSERT_TRUE(zamo::dialogsOf(c.services).loaded("frmDisplayList"));
    c.boxes->expectBox(BoxKind::Standard, 690, MessageBoxes::Yes);
    window->menuAction(zamo::mnuFile, 7)->trigger();
    c.boxes->verify();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(c.services.exiting);
    EXPECT_TRUE(QFile::exists(Upkeep::backupPath()));
    EXPECT_FALSE(zamo::dialogsOf(c.services).loaded("frmDisplayList"));
    EXPECT_TRUE(c.services.syncMgr->HubList.empty());
}

// Pictures of the program as the user meets it, in English and French: the main window, its File
// menu and the list window with its Print and Preview buttons. Written to $ZAMO_SCREENSHOT_DIR when
// that is set; otherwise the windows are only made and checked to be on screen.
TEST_F(ProgramTest, screenshots)
{
    const QString folder = qEnvironmentVariable("ZAMO_SCREENSHOT_DIR");
    auto save = [&](QWidget& w, const QString& name) {
        const QPixmap picture = w.grab();
        EXPECT_FALSE(picture.isNull()) << name.toStdString();
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            picture.save(folder + QStringLiteral("/program-") + name + QStringLiteral(".png"));
        }
    };
    for (const char* language : {"en", "fr"}) {
        const QString lang = QString::fromLatin1(language);
        if (lang == QLatin1String("fr")) {
            module.reset();
            c.services.settingsMgr->setLanguageSetting(1);
            ASSERT_TRUE(zamo::RegistryMgr::SaveSettings(c.registry()));
            c.services.system.reset();
            c.services.dialogs.reset();
        }
        zamo::frmMain* window = start();
        ASSERT_NE(window, nullptr);
        QCoreApplication::processEvents();
        save(*window, QStringLiteral("main-") + lang);

        QMenu* file = window->mainMenu(zamo::mnuFile);
        file->popup(window->mapToGlobal(QPoint(0, 0)));
        QCoreApplication::processEvents();
        EXPECT_EQ(window->menuAction(zamo::mnuFile, 4)->text(), c.services.T(1070));
        save(*file, QStringLiteral("filemenu-") + lang);
        file->hide();

        zamo::InitCommReport(zamo::dialogsOf(c.services));
        zamo::AddCommReportLine(zamo::dialogsOf(c.services), QStringLiteral("(01) North"), c.services.T(820),
                                c.services.T(832), QStringLiteral("Ok"));
        onShow = [&](QDialog& d) {
            if (d.objectName() == QLatin1String("frmDisplayList")) save(d, QStringLiteral("list-") + lang);
        };
        zamo::ShowDisplayList(zamo::dialogsOf(c.services));
        onShow = {};
    }
}

namespace {

// Automatic verification after a restart follows the "VerifyMode" setting as the settings read it:
// any non-zero number is on (the Programming screen stores -1 for on), anything else off.
TEST_F(ProgramTest, verifyModeAfterARestart_followsTheSettingAsRead)
{
    ASSERT_NE(start(), nullptr); // the first start writes the settings
    const std::pair<const char*, qint16> cases[] = {{"-1", 1}, {"", 0}, {"1", 1}, {"x", 0}, {"7", 1}, {"0", 0}};
    for (const auto& [stored, mode] : cases) {
        endRun();
        // A new run reads its settings afresh.
        c.services.settingsMgr = std::make_shared<zamo::SettingsMgr>();
        c.services.settings->writeString(zam::SettingsStore::kSettingsKey, QStringLiteral("VerifyMode"),
                                         QString::fromLatin1(stored));
        ASSERT_NE(start(), nullptr) << stored;
        EXPECT_EQ(c.services.verifyMgr->VerMode(), mode) << "VerifyMode=" << stored;
        EXPECT_EQ(c.services.verifyMgr->RunVerify(), mode == 1) << "VerifyMode=" << stored;
    }
}

} // namespace

namespace {

// An accelerator mark: an "&" that is not half of "&&".
bool hasAcceleratorMark(const QString& text)
{
    return QString(text).remove(QStringLiteral("&&")).contains(u'&');
}

// Titles and tooltips are no menu captions: they show no accelerator marks ("&Login", "&Save").
TEST_F(ProgramTest, titlesAndTooltips_showNoAcceleratorMarks)
{
    zamo::frmMain* window = start();
    ASSERT_NE(window, nullptr);
    c.services.passwords->setUserLevel(zamo::Privilege::Administrator);
    window->dispatcher().ClickToolbar(QStringLiteral("Program"));
    EXPECT_FALSE(hasAcceleratorMark(window->windowTitle())) << window->windowTitle().toStdString();
    // Each screen's buttons (the template has no stations to open the Overview or the Analysis).
    for (const zamo::EnumScreenType screen :
         {zamo::eHomeScreen, zamo::eProgramScreen, zamo::eOverviewScreen, zamo::eAnalysisScreen}) {
        window->toolbar().setToolbarForScreen(screen);
        for (QAction* a : window->toolbarWidget()->actions())
            EXPECT_FALSE(hasAcceleratorMark(a->toolTip())) << screen << ": " << a->toolTip().toStdString();
    }
    window->dispatcher().ClickToolbar(QStringLiteral("Home"));
    QStringList titles;
    onShow = [&](QDialog& d) { titles << d.windowTitle(); };
    window->menuAction(zamo::mnuFile, 0)->trigger(); // File > Login
    onShow = {};
    ASSERT_EQ(titles.size(), 1);
    EXPECT_EQ(titles[0].toStdString(), "Login");
}

} // namespace

namespace {

// The caption table against the program's own window: every row of a screen that is built finds its
// control inside that screen's frame; each screen still listed as not built lacks a control (a screen
// whose rows are all there leaves the list); a control the window does not hold shows the box.
TEST_F(ProgramTest, captionTable_everyRowOfABuiltScreenFindsItsControl)
{
    zamo::frmMain* window = start();
    ASSERT_NE(window, nullptr);
    const auto& notBuilt = zamo::screensNotBuiltYet();
    std::map<int, int> missing;
    for (const auto& section : zamo::mainWindowCaptionSections()) {
        auto* frame = window->findChild<QWidget*>(QString::fromLatin1(section.frame));
        ASSERT_NE(frame, nullptr) << section.frame;
        const bool listed = std::find(notBuilt.begin(), notBuilt.end(), section.screen) != notBuilt.end();
        for (const auto& row : section.rows) {
            const QString name = QString::fromLatin1(row.control);
            const bool found = frame->objectName() == name || frame->findChild<QWidget*>(name);
            if (listed)
                missing[section.screen] += found ? 0 : 1;
            else
                EXPECT_TRUE(found) << section.frame << ": " << row.control;
        }
    }
    for (int screen : notBuilt)
        EXPECT_GT(missing[screen], 0) << "screen " << screen << " holds all its controls: take it off the list";

    // The Home frame renamed away: one "Missing String" box, and the run goes on.
    window->findChild<QWidget*>(QStringLiteral("fraHomeScreen"))->setObjectName(QStringLiteral("renamed"));
    c.boxes->expectBoxText(BoxKind::Standard, zamo::missingStringMessage(), MessageBoxes::Ok);
    zamo::ApplyLanguageCaptions(*c.services.texts, *c.boxes, *window, window->menus());
    c.boxes->verify();
    EXPECT_EQ(c.boxes->shown().back().title, zamo::missingStringTitle());
}

// The wizard in the program, from the template: opened from the Programming screen's Tools menu, its
// pages answered, Create; the new site is on the screen, and Save and a restart keep it.
TEST_F(ProgramTest, wizard_fromTheTemplate_createsASite_thatSaveAndARestartKeep)
{
    zamo::frmMain* window = start();
    ASSERT_NE(window, nullptr);
    window->menuAction(zamo::mnuTools, 0)->trigger();
    ASSERT_EQ(window->screens().GetSBActiveScreen(), zamo::eProgramScreen);
    QAction* item = window->menuAction(zamo::mnuTools, zamo::kToolsWizardItem);
    ASSERT_TRUE(item->isVisible());
    ASSERT_TRUE(item->isEnabled());
    onShow = [](QDialog& d) {
        auto* wizard = qobject_cast<zamo::programming::frmWizard*>(&d);
        ASSERT_NE(wizard, nullptr);
        using zamo::programming::WizardFlow;
        for (int i = 0; i < 100 && wizard->navButton(2)->isEnabled(); ++i) {
            const int page = wizard->pages()->currentIndex();
            if (page == WizardFlow::kSiteInfo)
                wizard->findChild<QLineEdit*>(QStringLiteral("txtLocName"))->setText(QStringLiteral("Hill"));
            if (page == WizardFlow::kControllerCount)
                wizard->findChild<QLineEdit*>(QStringLiteral("txtNumControllers"))->setText(QStringLiteral("2"));
            wizard->navButton(2)->click();
        }
        ASSERT_EQ(wizard->pages()->currentIndex(), WizardFlow::kSummary);
        wizard->createButton()->click();
        ASSERT_TRUE(wizard->created());
        wizard->navButton(3)->click();
    };
    item->trigger();
    onShow = nullptr;
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("frmWizard")});
    EXPECT_TRUE(c.boxes->shown().empty());
    auto* screen = dynamic_cast<zamo::ProgrammingScreen*>(window->screen(zamo::eProgramScreen));
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(c.services.system->Sites()->count(), 1);
    const qint32 siteID = c.services.system->Sites()->Item(1)->sitEID();
    EXPECT_EQ(screen->state(), (zamo::ProgramState{siteID, zamo::Level::Site}));
    QTreeWidgetItem* node = screen->treeItem(QStringLiteral("L%1").arg(siteID));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->text(0), QStringLiteral(" (01) Hill"));
    EXPECT_EQ(screen->tree()->currentItem(), node);
    EXPECT_EQ(node->childCount(), 2);
    EXPECT_TRUE(c.services.system->saveDirty());

    window->menuAction(zamo::mnuFile, 2)->trigger();
    EXPECT_FALSE(c.services.system->saveDirty());
    endRun();

    window = start();
    ASSERT_NE(window, nullptr);
    zam::cSystem& reread = *c.services.system;
    ASSERT_EQ(reread.Sites()->count(), 1);
    EXPECT_EQ(reread.Sites()->Item(1)->SiteName(), QStringLiteral("Hill"));
    EXPECT_EQ(reread.Sites()->Item(1)->CommType(), zam::eHardwireComm);
    EXPECT_EQ(reread.Controllers()->CountBySite(siteID), 3);
    EXPECT_EQ(reread.TotalNumberStations(-1), 16);
    window->operations().run(op::GoToProgram, {zamo::Level::Site, siteID});
    screen = dynamic_cast<zamo::ProgrammingScreen*>(window->screen(zamo::eProgramScreen));
    ASSERT_NE(screen->treeItem(QStringLiteral("L%1").arg(siteID)), nullptr);
    EXPECT_EQ(screen->treeItem(QStringLiteral("L%1").arg(siteID))->childCount(), 2);
}

} // namespace
