// The preparation steps of the hub list that talk to the line, against the simulated site interface
// on a pseudo-terminal: the hub init of AddHubToBuffer and the Murn port test.

#include "CompileTestSupport.h"

#include "core/CommLog.h"
#include "link/LinkControls.h"
#include "link/QtLinkPort.h"
#include "link/clsHub.h"
#include "sync/SyncMgr.h"
#include "sync/SyncServices.h"

#include "PtyLink.h"
#include "PtySiteInterface.h"

#include <gtest/gtest.h>

using namespace zamtest;

namespace {

// Fixture for tests that need a line that answers. Port 1 leads to the simulator and port 2 to no
// device, so a test picks success or failure with setBaseUnitPort alone.
class SyncMgrPtyTest : public ::testing::Test, public CompileFixture {
protected:
    // Has to run before a test builds its SyncMgr, because it fills services with the link, log
    // and flags that syncMgrPortsOf works from. GTEST_SKIP leaves only this function, so each
    // caller must check IsSkipped() and return itself.
    void start(simsi::SiteInterface::Options options = {})
    {
        sim = std::make_unique<simsi::PtySiteInterface>(options);
        std::string error;
        if (!sim->start(&error)) GTEST_SKIP() << "no pseudo-terminal could be had: " << error;
        zamtest::linkThroughPty(services, settings, sim->slavePath());
        zamtest::noDeviceOn(*settings, 2);
        services.commLog = std::make_shared<zamo::MemoryCommLog>();
        services.syncFlags = std::make_shared<zamo::SyncFlags>();
        texts->set(255, QStringLiteral("Com port"));
        texts->set(820, QStringLiteral("Site Interface"));
        texts->set(844, QStringLiteral("Murn found"));
        texts->set(845, QStringLiteral("Com Port Test"));
        texts->set(846, QStringLiteral("Murn Not found"));
        texts->set(1058, QStringLiteral("The data sent came back unchanged and no modem answered."));
    }
    void TearDown() override
    {
        if (sim) sim->stop();
    }

    std::shared_ptr<MapSettings> settings = std::make_shared<MapSettings>();
    std::unique_ptr<simsi::PtySiteInterface> sim;
    RecordingReport report;
};

} // namespace

TEST_F(SyncMgrPtyTest, addHubToBuffer_sendsTheHubInit_whenAsked)
{
    start();
    if (IsSkipped()) return;
    services.system->setBaseUnitPort(1);
    zamo::SyncMgr mgr(zamo::syncMgrPortsOf(services), &report);
    EXPECT_EQ(mgr.AddHubToBuffer(1, true), zamo::SyncMgr::psReady);
    zamo::SyncMgr::hubOf(*site)->Disconnect();
    EXPECT_EQ(sim->with([](simsi::SiteInterface& s) { return s.hubInitCount(); }), 1);
    EXPECT_TRUE(report.rows.empty());

    // Without the init flag no further init reaches the simulator, whose count stays at 1.
    // HubCount still goes to 2, since adding the same site again is not merged with the first
    // entry.
    EXPECT_EQ(mgr.AddHubToBuffer(1, false), zamo::SyncMgr::psReady);
    EXPECT_EQ(sim->with([](simsi::SiteInterface& s) { return s.hubInitCount(); }), 1);
    EXPECT_EQ(mgr.HubCount, 2);
}

// A failed init is not rolled back: the hub stays counted and the site keeps its link object. The
// caller learns of the failure from psFailed and from one report row.
TEST_F(SyncMgrPtyTest, addHubToBuffer_failedHubInit_isCountedAndReported)
{
    start();
    if (IsSkipped()) return;
    services.system->setBaseUnitPort(2); // a device that does not exist
    zamo::SyncMgr mgr(zamo::syncMgrPortsOf(services), &report);
    EXPECT_EQ(mgr.AddHubToBuffer(1, true), zamo::SyncMgr::psFailed);
    EXPECT_EQ(mgr.HubCount, 1);
    EXPECT_TRUE(zamo::SyncMgr::hubOf(*site));
    ASSERT_EQ(report.rows.size(), 1u);
    EXPECT_EQ(report.rows[0].device, QStringLiteral("(01) North Field"));
    EXPECT_EQ(report.rows[0].deviceType, QStringLiteral("Site Interface"));
    EXPECT_FALSE(report.rows[0].ok);
}

// The first argument works both ways. Nonzero on entry asks for a status code, here 3 for a unit
// that answered; 0 asks for a message box and comes back as 0.
TEST_F(SyncMgrPtyTest, testMurnPort_findsTheUnit)
{
    start();
    if (IsSkipped()) return;
    services.system->setBaseUnitPort(1);
    zamo::SyncMgr mgr(zamo::syncMgrPortsOf(services), &report);
    qint32 result = 1;
    mgr.TestMurnPort(result, 1);
    EXPECT_EQ(result, 3);
    // The expected box is registered ahead of the call that shows it, so it belongs to the second
    // call.
    boxes->expectBoxText(BoxKind::Dialog, QStringLiteral("Murn found"), zamo::MessageBoxes::Ok);
    result = 0;
    mgr.TestMurnPort(result, 1);
    EXPECT_EQ(result, 0);
}

// With echo on, the bytes sent come back unchanged. The port test must not take them for an
// answer, so the code is 2 instead of 3, and the box carries text 1058, of which a fragment is
// matched.
TEST_F(SyncMgrPtyTest, testMurnPort_anEchoWithoutModem)
{
    simsi::SiteInterface::Options echo;
    echo.echo = true;
    start(echo);
    if (IsSkipped()) return;
    services.system->setBaseUnitPort(1);
    zamo::SyncMgr mgr(zamo::syncMgrPortsOf(services), &report);
    qint32 result = 1;
    mgr.TestMurnPort(result, 1);
    EXPECT_EQ(result, 2); // the modem probe's status: no modem answered
    boxes->expectBoxText(BoxKind::Dialog, QStringLiteral("no modem answered"), zamo::MessageBoxes::Ok);
    result = 0;
    mgr.TestMurnPort(result, 1);
}
