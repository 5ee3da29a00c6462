// The synchronization commands reached the way the user reaches them: the controller pop-up menu and
// the toolbar's Synchronize, through the main window's dispatcher and the registry. The commands check
// the administrator level themselves, so the toolbar path (which checks nothing) is refused too.

#include "Components.h"
#include "MainWindowFixture.h"

#include "sync/SyncMgr.h"
#include "syncui/QtSyncWindows.h"
#include "syncui/SyncOperations.h"
#include "syncui/frmSyncDialogBox.h"

#include <QPushButton>
#include <gtest/gtest.h>

using namespace zamtest;

namespace {

TEST(SyncFromMenus, theControllerPopup_reachesTheResetSensorsCommand)
{
    Components c;
    c.ctx.services.syncMgr = std::make_shared<zamo::SyncMgr>(c.ctx.services);
    zamo::SyncModule module(c.ctx.services);
    module.registerOperations(c.ops);
    c.ctx.texts->set(817, QStringLiteral("This will reset the sensors for this controller."));
    c.ctx.texts->set(818, QStringLiteral("Reset Sensor"));
    c.ctx.services.system->Controllers()->setCurrentKey(QStringLiteral("CON71"));
    c.menus.setPopupShower([] { return 17; }); // R&eset Sensors
    // The command's own confirmation (answered Cancel: nothing is prepared or sent).
    c.ctx.boxes->expectBox(BoxKind::Standard, 817, zamo::MessageBoxes::Cancel);
    c.menus.ShowControllerPopup();
    ASSERT_EQ(c.ctx.boxes->shown().size(), 1u);
    EXPECT_EQ(c.ctx.boxes->shown()[0].buttonsOrStyle, zamo::MessageBoxes::OkCancel);
    EXPECT_TRUE(c.ctx.boxes->shown()[0].title.endsWith(QStringLiteral(": Reset Sensor")));
    EXPECT_EQ(module.mgr().HubCount, 0);
}

TEST(SyncFromMenus, theToolbarsSynchronize_isRefusedBelowTheAdministratorLevel)
{
    Components c;
    c.ctx.services.syncMgr = std::make_shared<zamo::SyncMgr>(c.ctx.services);
    zamo::SyncModule module(c.ctx.services);
    module.registerOperations(c.ops);
    c.ctx.userLevel = 0;
    c.ctx.boxes->expectBox(BoxKind::Standard, 734, zamo::MessageBoxes::Ok); // "User does not have privileges..."
    c.dispatcher.ClickToolbar(QStringLiteral("Synchronize"));
    EXPECT_EQ(c.ctx.boxes->shown().size(), 1u);
    EXPECT_EQ(module.mgr().HubCount, 0);
    EXPECT_FALSE(module.windows().dialogLoaded());
}

} // namespace

#include "mainwindow/frmMain.h"

#include <QTimer>

namespace {

TEST(SyncFromMenus, attachedToTheMainWindow_aRunStopsAndRestartsItsMinuteTimer)
{
    TestContext ctx;
    for (const auto& [n, t] : {std::pair{408, "System Synchronization"}, {125, "&Cancel"}, {405, "View Report"},
                               {104, "&OK"}, {839, "Synchronizing database"},
                               {840, "System synchronization was successful"}})
        ctx.texts->set(n, QString::fromLatin1(t));
    auto w = std::make_unique<zamo::frmMain>(ctx.services);
    w->setDatabaseOpener([](zam::cSystem&, const QString&) {});
    zamtest::installPages(*w);
    ASSERT_TRUE(w->load());
    w->screens().InitializeSB();
    w->show();
    {
        ctx.services.syncMgr = std::make_shared<zamo::SyncMgr>(ctx.services);
        zamo::SyncModule module(ctx.services);
        module.attachTo(*w);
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
        module.mgr().StartTransmission(false);
        EXPECT_TRUE(screenHidden);
        EXPECT_TRUE(w->quentaSync()->isActive());
        EXPECT_NE(w->screens().GetSBActiveScreen(), 0);
    }
    EXPECT_FALSE(ctx.services.closeAllHubs); // the module is gone, so is its exit hook
}

} // namespace
