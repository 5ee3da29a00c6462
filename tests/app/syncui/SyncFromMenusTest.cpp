// The synchronization commands reached the way the user reaches them: the controller pop-up menu and
// the toolbar's Synchronize, through the main window's dispatcher and the registry. The commands check
// the administrator level themselves, so the toolbar path (which checks nothing) is refused too.

#include "Components.h"
#include "MainWindowFixture.h"

#include "sync/SyncMgr.h"
#include "syncui/QtSyncWindows.h"
#include "syncui/SyncOperations.h"

#include <gtest/gtest.h>

using namespace zamtest;

namespace {

TEST(SyncFromMenus, theControllerPopup_reachesTheResetSensorsCommand)
{
    Components c;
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
