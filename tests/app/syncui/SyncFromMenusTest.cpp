// The synchronization commands reached the way the user reaches them: the controller pop-up menu and
// the toolbar's Synchronize, through the main window's dispatcher and the registry. The commands check
// the administrator level themselves, so the toolbar path (which checks nothing) is refused too.

#include "Components.h"
#include "MainWindowFixture.h"
#include "SilentLink.h"

#include "sync/FieldCommands.h"
#include "sync/SyncMgr.h"
#include "sync/SyncServices.h"
#include "syncui/QtSyncWindows.h"
#include "syncui/SyncOperations.h"
#include "syncui/SyncWiring.h"
#include "syncui/frmSyncDialogBox.h"

#include <QPushButton>
#include <gtest/gtest.h>

using namespace zamtest;

namespace {

TEST(SyncFromMenus, theControllerPopup_reachesTheResetSensorsCommand)
{
    Components c;
    c.ctx.services.syncMgr = std::make_shared<zamo::SyncMgr>(zamo::syncMgrPortsOf(c.ctx.services));
    const auto module = zamo::syncModuleOf(c.ctx.services);
    module->registerOperations(c.ops);
    c.ctx.texts->set(817, QStringLiteral("This will reset the sensors for this controller."));
    c.ctx.texts->set(818, QStringLiteral("Reset Sensor"));
    c.menus.setPopupShower([] { return 17; }); // R&eset Sensors
    // The command's own confirmation (answered Cancel: nothing is prepared or sent).
    c.ctx.boxes->expectBox(BoxKind::Standard, 817, zamo::MessageBoxes::Cancel);
    c.menus.ShowControllerPopup(71);
    ASSERT_EQ(c.ctx.boxes->shown().size(), 1u);
    EXPECT_EQ(c.ctx.boxes->shown()[0].buttonsOrStyle, zamo::MessageBoxes::OkCancel);
    EXPECT_TRUE(c.ctx.boxes->shown()[0].title.endsWith(QStringLiteral(": Reset Sensor")));
    EXPECT_EQ(module->mgr().HubCount, 0);
}

TEST(SyncFromMenus, theToolbarsSynchronize_isRefusedBelowTheAdministratorLevel)
{
    Components c;
    c.ctx.services.syncMgr = std::make_shared<zamo::SyncMgr>(zamo::syncMgrPortsOf(c.ctx.services));
    const auto module = zamo::syncModuleOf(c.ctx.services);
    module->registerOperations(c.ops);
    c.ctx.userLevel = zamo::Privilege::User;
    c.ctx.boxes->expectBox(BoxKind::Standard, 734, zamo::MessageBoxes::Ok); // "User does not have privileges..."
    c.dispatcher.ClickToolbar(QStringLiteral("Synchronize"));
    EXPECT_EQ(c.ctx.boxes->shown().size(), 1u);
    EXPECT_EQ(module->mgr().HubCount, 0);
    EXPECT_FALSE(module->windows().dialogLoaded());
}

} // namespace

#include "mainwindow/frmMain.h"

#include <QTimer>

namespace {

// The synchronization's windows as a script: the on/off question answers Off, and while the
// modeless transmission that stops the stations is on (the window stays live), the user reaches for
// the menus and the pop-up.
class LiveWindowScript : public zamo::SyncWindows {
public:
    std::function<void()> duringModelessRun;
    int modelessRuns = 0;
    int modalRuns = 0;

    void ShowSyncDialog(bool modeless) override
    {
        if (!modeless) {
            ++modalRuns;
            return;
        }
        ++modelessRuns;
        if (duringModelessRun) duringModelessRun();
    }
    int ShowOnOffDialog(const QString&) override { return zamo::MessageBoxes::No; } // turn off
    void UnloadSyncDialog() override {}
    void StartSyncAnimation() override {}
    void StopSyncAnimation() override {}
    void ChangeHubMessage(const QString&) override {}
    void ChangeControllerMessage(const QString&) override {}
    void ShowReportButton() override {}
    void InitCommReport() override {}
    void ShowDisplayList() override {}
    void HideDisplayList() override {}
    int ShowProgramSelect(qint32) override { return -1; }
    int ShowStationSelect(qint32, const QString&, int) override { return -1; }
    int InputSeasonAdjust(const QString&, int, const zamo::SeasonAdjustLimit&) override { return -1; }
    int InputRainOffDays(const QString&) override { return -1; }
    int InputRunTime(zam::EnumControllerType) override { return -1; }
    bool ShowSyncStatus(zamo::DeviceRef) override { return false; }
    int ShowAutoSyncMessage() override { return 0; }
    void setSyncTimerEnabled(bool) override {}
    void pumpEvents() override {}
};

// During the modeless transmission of an off command, a second synchronization started from the
// menu (Tools > Synchronize), from the toolbar or from the controller's pop-up menu is refused, and so
// is the minute timer's automatic one: nothing re-enters the run. Afterwards the menu works again.
TEST(SyncFromMenus, duringAModelessTransmission_aSecondSynchronizationIsRefused)
{
    Components c;
    c.ctx.texts->set(806, QStringLiteral("Synchronize the whole system?"));
    c.ctx.texts->set(694, QStringLiteral("System Synchronization"));
    // The link objects are prepared in memory; the script runs no transmission.
    c.ctx.services.linkControls =
        std::make_shared<zamo::LinkControls>(std::make_shared<SilentPort>(), std::make_shared<SteppingClock>());
    c.ctx.services.syncMgr = std::make_shared<zamo::SyncMgr>(zamo::syncMgrPortsOf(c.ctx.services));
    c.ctx.services.syncMgr->InitializeSyncMgr();
    const auto module = zamo::syncModuleOf(c.ctx.services);
    module->registerOperations(c.ops);
    LiveWindowScript script;
    module->mgr().setWindows(&script);
    QStringList during;
    int popupsShown = 0;
    c.menus.setPopupShower([&] {
        ++popupsShown;
        return 17; // Synchronize Controller would be slot 10; any item: the menu must not even show
    });
    c.rec.record(c.ops, zamo::op::GoToHome);
    script.duringModelessRun = [&] {
        during << c.ctx.services.busy->holders();
        c.dispatcher.menuClick(zamo::mnuTools, 8); // Tools > Synchronize
        c.dispatcher.toolbarButtonClick(QStringLiteral("Synchronize"));
        c.menus.ShowControllerPopup(72);
        module->commands().SyncSystemFull(); // reached any other way
        EXPECT_TRUE(c.ctx.boxes->shown().empty()) << "a command ran during the transmission";
    };
    module->commands().SyncControllerOnOff(72);
    EXPECT_EQ(script.modelessRuns, 1);
    EXPECT_EQ(during, QStringList{QStringLiteral("transmission")});
    EXPECT_TRUE(c.rec.calls.isEmpty()); // the menu's Synchronize did not even go Home
    EXPECT_EQ(popupsShown, 0);
    EXPECT_FALSE(c.ctx.services.busy->held());

    // Once the run is over, the same menu item reaches the command (its confirmation, cancelled).
    c.ctx.boxes->expectBox(BoxKind::Standard, 806, zamo::MessageBoxes::Cancel);
    c.dispatcher.menuClick(zamo::mnuTools, 8);
    EXPECT_EQ(c.rec.calls, QStringList{QStringLiteral("GoToHome")});
}

TEST(SyncFromMenus, attachedToTheMainWindow_aRunStopsAndRestartsItsMinuteTimer)
{
    TestContext ctx;
    for (const auto& [n, t] : {std::pair{408, "System Synchronization"},
                               {125, "&Cancel"},
                               {405, "View Report"},
                               {104, "&OK"},
                               {839, "Synchronizing database"},
                               {840, "System synchronization was successful"}})
        ctx.texts->set(n, QString::fromLatin1(t));
    auto w = std::make_unique<zamo::frmMain>(ctx.services);
    ctx.services.window = w.get(); // as the program's start-up makes it the run's main window
    w->setDatabaseOpener(std::make_unique<zamo::NetworkAlreadyOpen>());
    zamtest::installPages(*w);
    ASSERT_TRUE(w->load());
    w->screens().InitializeSB();
    w->show();
    {
        ctx.services.syncMgr = std::make_shared<zamo::SyncMgr>(zamo::syncMgrPortsOf(ctx.services));
        const auto module = zamo::syncModuleOf(ctx.services);
        module->attachTo(*w);
        EXPECT_TRUE(w->operations().has(zamo::op::SyncSystemFull));
        EXPECT_TRUE(ctx.services.closeAllHubs);
        ASSERT_TRUE(w->quentaSync()->isActive());
        bool screenHidden = false;
        ctx.services.execDialog = [&](QDialog& d) {
            if (auto* sync = qobject_cast<zamo::frmSyncDialogBox*>(&d)) {
                screenHidden = w->screens().GetSBActiveScreen() == 0;
                sync->show();
                sync->activateRun();
                sync->cancelButton()->click(); // OK
            }
            return 1;
        };
        // A run of nothing prepared, with the timer off before it: the end of the run switches the main
        // window's timer on again; the active screen is hidden while the dialog is up.
        w->quentaSync()->stop();
        module->mgr().StartTransmission(false);
        EXPECT_TRUE(screenHidden);
        EXPECT_TRUE(w->quentaSync()->isActive());
        EXPECT_NE(w->screens().GetSBActiveScreen(), 0);
    }
    EXPECT_FALSE(ctx.services.closeAllHubs); // the module is gone, so is its exit hook
}

} // namespace
