// The real synchronization dialog carrying a full synchronization of a site to the simulated site
// interface on a pseudo-terminal, and the user's Cancel clicked half-way while the link waits.

#include "CompileTestSupport.h"
#include "RecordingSyncRecords.h"

#include "core/CommLog.h"
#include "core/CommReport.h"
#include "core/ResourceTexts.h"
#include "core/SettingsMgr.h"
#include "dialogs/DialogBoxMgr.h"
#include "link/LinkControls.h"
#include "link/QtLinkPort.h"
#include "sync/FieldCommands.h"
#include "sync/SyncMgr.h"
#include "sync/SyncServices.h"
#include "syncui/QtSyncWindows.h"
#include "syncui/SyncOperations.h"
#include "syncui/SyncWiring.h"
#include "syncui/frmSyncDialogBox.h"
#include "zamcore/CVerifyMgr.h"
#include "zamcore/cVerFunctions.h"

#include "PtyLink.h"
#include "PtySiteInterface.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace zamtest;

namespace {

// Drives a full site synchronization through the real dialog against a simulated site interface
// and checks both the finished and the cancelled run. SetUp wires the services and replaces
// execDialog, so every dialog the program wants to run modally arrives in one lambda. That lambda
// starts the run, waits until it is over and stores the dialog's last message and visibility in
// the fixture. The tests call SyncSiteFull, which comes back after the run, and then compare those
// stored values with the transfers the simulator counted.
class SyncDialogPtyTest : public ::testing::Test, public CompileFixture {
protected:
    void SetUp() override
    {
        std::string error;
        if (!sim.start(&error)) GTEST_SKIP() << "no pseudo-terminal could be had: " << error;
        zamtest::linkThroughPty(services, settings, sim.slavePath());
        english = zamo::createTextProvider(0);
        // One provider supplies the program's texts, the scripted boxes and the expected strings,
        // so the tests compare by text number and not by wording.
        services.texts = english;
        boxes = std::make_shared<ScriptedBoxes>(english);
        services.boxes = boxes;
        services.commLog = std::make_shared<zamo::MemoryCommLog>();
        services.verifyMgr = std::make_shared<zam::CVerifyMgr>();
        services.verFunctions = std::make_shared<zam::cVerFunctions>();
        services.commReport = std::make_shared<zamo::CommReport>(clock);
        services.dialogs = std::make_shared<zamo::DialogSet>(zamo::dialogPortsOf(services));
        services.hasPrivilege = [](zamo::Privilege, bool) { return true; }; // an administrator
        services.system->setBaseUnitPort(1);
        services.system->setSystemName(QStringLiteral("Valley Farm"));
        services.system->Sites()->setCurrentKey(QStringLiteral("SIT1"));
        // Local numbers 2 to 5 get the ids 12 to 15 and the names Lawn 2 to Lawn 5, with eight
        // stations each.
        for (int local = 2; local <= 5; ++local) {
            auto c = addController(10 + local, local, zam::eVoskController, QStringLiteral("Lawn %1").arg(local));
            addStations(*c, 100 * local, 8);
        }
        // The list window is a modal dialog too: it is recorded, never shown.
        services.execDialog = [this](QDialog& d) {
            if (auto* sync = qobject_cast<zamo::frmSyncDialogBox*>(&d)) {
                dialog = sync;
                sync->show();
                sync->activateRun();
                // Message and visibility are read before the click below, because that click acts
                // on the dialog and would spoil what the run left behind.
                hubAtEnd = sync->hubMessage();
                visibleAtEnd = sync->isVisible();
                if (sync->isVisible()) sync->cancelButton()->click(); // OK
                return 1;
            }
            if (d.objectName() == QLatin1String("frmStatusWindow")) {
                // The marking job runs once the window shows and hides it at its end.
                d.show();
                // The wait is capped at five seconds, so a marking job that never hides its window
                // cannot hang the test.
                QElapsedTimer t;
                t.start();
                while (d.isVisible() && t.elapsed() < 5000) QCoreApplication::processEvents();
                return 1;
            }
            // Any dialog that is neither of the two above counts as a list shown, so an unexpected
            // one also upsets the listsShown checks.
            ++listsShown;
            return 1;
        };
        services.syncMgr = std::make_shared<zamo::SyncMgr>(zamo::syncMgrPortsOf(services));
        module = zamo::syncModuleOf(services);
        module->mgr().setRecords(syncRecords);
    }
    // Runs after a skipped SetUp too, so stop() is also called when the simulator did not start.
    void TearDown() override { sim.stop(); }
    int transfers(int local)
    {
        return sim.with([&](simsi::SiteInterface& s) { return s.transferCount(local); });
    }

    simsi::PtySiteInterface sim;
    std::shared_ptr<MapSettings> settings = std::make_shared<MapSettings>();
    std::shared_ptr<zamo::TextProvider> english;
    zamtest::RecordingSyncRecords syncRecords; // the stamps stay out of the database file
    std::unique_ptr<zamo::SyncModule> module;
    zamo::frmSyncDialogBox* dialog = nullptr;
    QString hubAtEnd;
    // Starts as true so that the cancel test, which expects false, fails if the dialog never came
    // up.
    bool visibleAtEnd = true;
    int listsShown = 0;
};

TEST_F(SyncDialogPtyTest, aSiteSynchronization_runsInTheDialog_andEndsWithItsOk)
{
    if (IsSkipped()) return;
    boxes->expectBox(BoxKind::Standard, 811, zamo::MessageBoxes::Ok);
    module->commands().SyncSiteFull(1);
    for (int local = 2; local <= 5; ++local) EXPECT_EQ(transfers(local), 1) << local;
    EXPECT_EQ(hubAtEnd, english->text(840));
    EXPECT_TRUE(visibleAtEnd); // offered its report and OK
    EXPECT_EQ(listsShown, 0);
}

TEST_F(SyncDialogPtyTest, cancelClickedHalfWay_stopsTheRun_andOpensTheReport)
{
    if (IsSkipped()) return;
    boxes->expectBox(BoxKind::Standard, 811, zamo::MessageBoxes::Ok);
    // Clicked while the link waits for the site interface, once the second controller is on its way.
    QTimer poll;
    bool clicked = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The pointer is null until execDialog has seen the dialog, and the clicked flag limits
        // the test to a single Cancel.
        if (clicked || !dialog || !dialog->isVisible()) return;
        if (dialog->controllerMessage().contains(QStringLiteral("(03) Lawn 3"))) {
            clicked = true;
            dialog->cancelButton()->click();
            // The button has to be disabled as soon as the click returns, while the run is still
            // winding down.
            EXPECT_FALSE(dialog->cancelButton()->isEnabled());
        }
    });
    // Started before the command because SyncSiteFull blocks; the ticks are delivered only while
    // the run processes events.
    poll.start(1);
    module->commands().SyncSiteFull(1);
    EXPECT_TRUE(clicked);
    // Controller 2 was finished before the cancel, and 4 and 5 must never start. Controller 3 is
    // left unchecked because the click lands during its turn.
    EXPECT_EQ(transfers(2), 1);
    EXPECT_EQ(transfers(4), 0);
    EXPECT_EQ(transfers(5), 0);
    EXPECT_FALSE(visibleAtEnd); // a failure (the cancel row) closes the dialog ...
    EXPECT_EQ(listsShown, 1);   // ... and opens the report
    EXPECT_EQ(hubAtEnd, english->text(843));
    const auto& rows = zamo::commReportOf(services).rows();
    ASSERT_FALSE(rows.empty());
    bool cancelRow = false;
    // The whole report is searched, since the cancel row's position is not part of what is tested.
    for (const auto& r : rows) cancelRow = cancelRow || r.message == english->text(843);
    EXPECT_TRUE(cancelRow);
    // A cancelled run must still clean up: the cancel request is cleared and the port is closed.
    EXPECT_FALSE(services.syncFlags->CancelCommFlag);
    EXPECT_FALSE(services.linkControls->port().isOpen());
}

} // namespace
