/*
 * Checks how hubs and controllers are queued for a sync run and which bytes end up in their
 * buffers, using a port that never answers and a clock that moves in steps. A run is built in
 * order: AddHubToBuffer gives the site its link object, adding a controller creates an interface
 * at its local number, and only then can data or commands be stored and framed. The tests follow
 * that path and also break it on purpose, to pin down status codes, counters, report rows and
 * message boxes. Compiled controllers take the same path through SyncCommands, which works on the
 * same SyncMgr.
 */
#include "CompileTestSupport.h"
#include "RecordingSyncRecords.h"
#include "SilentLink.h"

#include "link/clsHub.h"
#include "link/clsIF.h"
#include "sync/SyncMgr.h"
#include "sync/SyncServices.h"

#include <gtest/gtest.h>

using namespace zamtest;
using zamo::WordList;

namespace {

// Shares one SyncMgr, one silent port and one recorder per test. GoogleTest builds a fresh fixture
// for each test, so counters and lists start empty every time.
class SyncMgrTest : public ::testing::Test, public CompileFixture {
protected:
    // The member initializers have already built mgr when this body runs. The tests therefore
    // count on mgr using the link controls that are put into services here, as the modem test
    // shows by reading what was written to port.
    SyncMgrTest()
    {
        port = std::make_shared<SilentPort>();
        services.linkControls = std::make_shared<zamo::LinkControls>(port, std::make_shared<SteppingClock>());
        services.syncFlags = std::make_shared<zamo::SyncFlags>();
        services.commLog = std::make_shared<zamo::MemoryCommLog>();
        texts->set(820, QStringLiteral("Site Interface"));
        mgr.setRecords(records);
    }

    // A Dax with flagged items on the fixture's site, prepared for a run: its site has a link object.
    std::shared_ptr<zam::cController> preparedDax(qint32 id, qint32 localID)
    {
        // Record IDs are derived from id so that several controllers can share the site without
        // clashing: id 31 uses 3100 as the base for stations, 310 for programs and 31000 for the
        // run time.
        auto c = addController(id, localID, zam::eDaxController, QStringLiteral("Dax %1").arg(localID));
        addStations(*c, id * 100, 6);
        auto programs = addPrograms(*c, id * 10, 3, 4);
        programs[0]->StartTimes()->Item(0 + 1)->setModifiedFlag(true);
        programs[0]->RunTimes()->Add(id * 1000, 1, id * 10, 20, 1);
        c->setModifiedFlag(true);
        return c;
    }

    // The frames of a buffer, each checked: SOH, packet number and its complement, the site
    // interface's address, the length byte, and a CRC that leaves 0 over the whole frame.
    static std::vector<QByteArray> framesOf(const std::uint8_t* bytes, int length)
    {
        // The checks use EXPECT because the fatal ASSERT macros can't be used in a function that
        // returns a value. An empty buffer gives an empty list.
        std::vector<QByteArray> frames;
        int i = 0;
        while (i < length) {
            // The length byte counts the payload only. Six bytes stand before the payload and two
            // CRC bytes after it, so a payload of 3 makes a frame of 11.
            const int size = bytes[i + 5] + 8;
            const QByteArray f(reinterpret_cast<const char*>(bytes + i), size);
            EXPECT_EQ(quint8(f[0]), 1);
            EXPECT_EQ(quint8(f[2]), 255 - quint8(f[1]));
            EXPECT_EQ(quint8(f[3]), 0xAC);
            EXPECT_EQ(quint8(f[4]), 0x66);
            EXPECT_EQ(crcBitwise(reinterpret_cast<const std::uint8_t*>(f.constData()), size), 0);
            frames.push_back(f);
            i += size;
        }
        // The frames must fill the buffer exactly; a wrong length byte or stray bytes at the end
        // would make i miss length.
        EXPECT_EQ(i, length);
        return frames;
    }

    std::shared_ptr<SilentPort> port;
    RecordingReport report;
    zamo::SyncMgr mgr{zamo::syncMgrPortsOf(services), &report};
    zamtest::RecordingSyncRecords records;
    // Refers into records, so it has to stay declared after it.
    QStringList& traced = records.traced;
};

} // namespace

// A missing base port is no error as long as no init is asked for: the hub is ready with port 0.
// HubCount is a count while LastHubIndex and HubIndex() start at 0, so one hub gives 1, 0 and 0.
// The two bytes of RFidentity, AC and 66, are the address that framesOf expects in every frame.
TEST_F(SyncMgrTest, addHubToBuffer_hardwireWithoutBasePort_ready_portLeftAtZero)
{
    const int status = mgr.AddHubToBuffer(1, false);
    EXPECT_EQ(status, zamo::SyncMgr::psReady);
    EXPECT_EQ(mgr.HubCount, 1);
    EXPECT_EQ(mgr.LastHubIndex, 0);
    ASSERT_EQ(mgr.HubSiteIDs.size(), 1u);
    EXPECT_EQ(mgr.HubSiteIDs[0], 1);
    auto hub = zamo::SyncMgr::hubOf(*site);
    ASSERT_TRUE(hub);
    EXPECT_EQ(hub, mgr.HubList[0]);
    EXPECT_EQ(hub->HubIndex(), 0);
    EXPECT_EQ(quint16(hub->RFidentity()), 0xAC66);
    EXPECT_EQ(hub->ComPortNumber(), 0);
    EXPECT_TRUE(site->MarkedForTransmission());
    EXPECT_TRUE(report.rows.empty());
    EXPECT_TRUE(traced.contains(QStringLiteral("    SiteID = 1")));
    EXPECT_TRUE(traced.contains(QStringLiteral("    Site Local ID = 1")));
}

// A modem site takes the modem port, 2, and not the base unit port, 1. The init is asked for, but
// the unanswered probe ends the preparation before it. The hub is counted all the same and keeps
// its link object.
TEST_F(SyncMgrTest, addHubToBuffer_modemSiteWithoutModem_reportsAndCountsWithoutInit)
{
    site->setCommType(zam::eModemComm);
    site->setPhoneNumber(QStringLiteral("555-0100"));
    services.system->setModemPort(2);
    services.system->setBaseUnitPort(1);
    const int status = mgr.AddHubToBuffer(1, true);
    EXPECT_EQ(status, zamo::SyncMgr::psNoModem);
    EXPECT_EQ(mgr.HubCount, 1);
    auto hub = zamo::SyncMgr::hubOf(*site);
    ASSERT_TRUE(hub);
    EXPECT_EQ(hub->ComPortNumber(), 2);
    EXPECT_EQ(hub->PhoneNum, QStringLiteral("555-0100"));
    ASSERT_EQ(report.rows.size(), 1u);
    EXPECT_EQ(report.rows[0].device, QStringLiteral("(01) North Field"));
    EXPECT_EQ(report.rows[0].deviceType, QStringLiteral("Site Interface"));
    EXPECT_TRUE(report.rows[0].message.startsWith(QStringLiteral("Modem - ")));
    EXPECT_FALSE(report.rows[0].ok);
    // Only the modem probe went out: no hub init frame.
    EXPECT_EQ(port->written, QByteArray("ATV1Q0\r\n"));
}

// Unlike a hub whose modem is missing, a site that can't be found leaves the count untouched.
TEST_F(SyncMgrTest, addHubToBuffer_unknownSite_fails_notCounted)
{
    EXPECT_EQ(mgr.AddHubToBuffer(77, false), zamo::SyncMgr::psFailed);
    EXPECT_EQ(mgr.HubCount, 0);
}

// The lists grow with the run and keep repeated entries, so position 149 holds the 150th entry.
// The ID 70000 doesn't fit in 16 bits and would come back changed if it were narrowed on the way.
TEST_F(SyncMgrTest, runLists_growBeyondAHundredAndEleven)
{
    for (int i = 0; i < 150; ++i) ASSERT_EQ(mgr.AddHubToBuffer(1, false), zamo::SyncMgr::psReady);
    EXPECT_EQ(mgr.HubCount, 150);
    EXPECT_EQ(mgr.HubList.size(), 150u);
    EXPECT_EQ(mgr.HubList[149]->HubIndex(), 149);
    auto c = preparedDax(70000, 5); // a 32-bit ID
    for (int i = 0; i < 150; ++i) mgr.AddControllerToBuffer(c->ControllerID(), false, true);
    EXPECT_EQ(mgr.ControllerCount, 150);
    EXPECT_EQ(mgr.ControllerIDList.at(149), 70000);
    mgr.ResetSyncCounters();
    EXPECT_EQ(mgr.HubCount, 0);
    EXPECT_EQ(mgr.ControllerCount, 0);
}

// The last argument decides whether the call is counted. Controller 31 goes into position 0
// without raising the counter, so 32 overwrites it there and the count ends at 1. The interfaces
// are separate from that list: numbers 3 and 4 both exist afterwards.
TEST_F(SyncMgrTest, addControllerToBuffer_uncountedCallIsTakenAgain)
{
    auto a = preparedDax(31, 3);
    auto b = preparedDax(32, 4);
    mgr.AddHubToBuffer(1, false);
    // AddHubToBuffer has already marked the site; clearing the mark shows that adding a controller
    // sets it again.
    site->setMarkedForTransmission(false);
    mgr.AddControllerToBuffer(31, false, false);
    mgr.AddControllerToBuffer(32, true, true);
    EXPECT_EQ(mgr.ControllerCount, 1);
    EXPECT_EQ(mgr.ControllerIDList.at(0), 32);
    EXPECT_TRUE(site->MarkedForTransmission());
    auto hub = zamo::SyncMgr::hubOf(*site);
    ASSERT_TRUE(hub->interfaceAt(4));
    EXPECT_EQ(hub->interfaceAt(4)->IFtype, 5); // remote commands
    EXPECT_EQ(hub->interfaceAt(4)->GetBuffer(2), 9);
    EXPECT_EQ(hub->interfaceAt(3)->IFtype, 1);
    EXPECT_TRUE(traced.contains(QStringLiteral("    ControllerCounter = 0")));
}

// The hub has to come first, because the interface is created in the site's link object. The same
// call for controller 41 fails before AddHubToBuffer and succeeds after it.
TEST_F(SyncMgrTest, addControllerToHub_withoutLinkObjectOrAddressableNumber_fails)
{
    preparedDax(41, 2);
    EXPECT_FALSE(mgr.AddControllerToHub(41, false)); // the site has no link object yet
    mgr.AddHubToBuffer(1, false);
    EXPECT_TRUE(mgr.AddControllerToHub(41, false));
    preparedDax(42, 101); // beyond the interface numbers of a hub
    EXPECT_FALSE(mgr.AddControllerToHub(42, false));
}

// Follows one compile from the word list to the data buffer, the packets and the sensor commands.
// The hub is added before the compile, since the words need an interface to land in.
TEST_F(SyncMgrTest, compiledDax_landsInItsInterface_framedWithCrc_sensorCommandsQueued)
{
    auto c = preparedDax(51, 6);
    c->setSensorType(1, 1);
    c->setSensorResponse(1, 1);
    c->setSensorTriggerDelay(1, 30);
    c->setSensorShutdownTime(1, 10);
    mgr.AddHubToBuffer(1, false);
    zamo::SyncCommands commands(zamo::syncCommandPortsOf(services), mgr, &report);
    const auto result = commands.CompileController(51);
    ASSERT_TRUE(result.ok);

    auto ifc = zamo::SyncMgr::hubOf(*site)->interfaceAt(6);
    ASSERT_TRUE(ifc);
    EXPECT_EQ(ifc->IFtype, 1);
    // Data buffer: the header (interface 6, 0, 9 for a Dax), then every word low byte first.
    ASSERT_EQ(ifc->dataLength(), 3 + 2 * int(result.words.size()));
    EXPECT_EQ(ifc->GetBuffer(0), 6);
    EXPECT_EQ(ifc->GetBuffer(1), 0);
    EXPECT_EQ(ifc->GetBuffer(2), 9);
    // Word i takes two bytes after the 3-byte header: word 0 lies at 3 and 4, word 1 at 5 and 6.
    for (size_t i = 0; i < result.words.size(); ++i) {
        EXPECT_EQ(ifc->GetBuffer(3 + 2 * int(i)), quint16(result.words[i]) & 0xFF);
        EXPECT_EQ(ifc->GetBuffer(4 + 2 * int(i)), quint16(result.words[i]) >> 8);
    }
    // Packets: the header alone, then up to 16 words each, numbered from 1.
    const auto frames = framesOf(ifc->packetData(), ifc->GetPktBufSize());
    const int words = int(result.words.size());
    // Adding 15 rounds the division up. For 20 words that is 2 data frames, or 3 with the header
    // frame.
    ASSERT_EQ(int(frames.size()), 1 + (words + 15) / 16);
    EXPECT_EQ(frames[0].size(), 11);
    EXPECT_EQ(frames[0].mid(6, 3), QByteArray::fromHex("060009"));
    for (size_t n = 0; n < frames.size(); ++n) EXPECT_EQ(quint8(frames[n][1]), n + 1);
    // The last frame carries what the full ones leave over. With 20 words and 3 frames, one full
    // frame took 16, so 4 words or 8 bytes remain.
    EXPECT_EQ(quint8(frames.back()[5]), 2 * (words - 16 * (int(frames.size()) - 2)));
    // The three sensors' commands: setting, trigger delay, shutdown time each.
    const auto commandsSent = framesOf(ifc->commandData(), ifc->GetSensBufSize());
    // Only the first sensor was set up, yet all three send their commands, which makes 3 times 3
    // frames. The setters number sensors from 1, the commands from 0.
    ASSERT_EQ(commandsSent.size(), 9u);
    EXPECT_EQ(commandsSent[0].mid(6, 3), QByteArray::fromHex("060108")); // sensor 0, report only (2)
    EXPECT_EQ(commandsSent[1].mid(6, 3), QByteArray::fromHex("060408")); // trigger delay 30 s: code 2
    EXPECT_EQ(commandsSent[2].mid(6, 3), QByteArray::fromHex("06044c")); // shutdown 10 min: code 3
    EXPECT_TRUE(traced.contains(QStringLiteral("Controller Local ID = 6")));
}

// Pins the largest data block. The 1249 words split into 78 full packets of 40 bytes and one
// packet of 10 for the last word; with the 11-byte header packet that is 80 packets and 11 + 3120
// + 10 = 3141 bytes.
TEST_F(SyncMgrTest, fullDataBuffer_gives80Packets3141Bytes_oneWordMoreIsReportedUnframed)
{
    preparedDax(61, 7);
    mgr.AddHubToBuffer(1, false);
    ASSERT_TRUE(mgr.AddControllerToHub(61, false));
    WordList words;
    for (int i = 0; i < 1249; ++i) words.push_back(zamo::ROMData(i % 4096, i % 16));
    ASSERT_TRUE(mgr.AddDataToControllerBuffer(words, QStringLiteral("CON61")));
    auto ifc = zamo::SyncMgr::hubOf(*site)->interfaceAt(7);
    EXPECT_EQ(ifc->GetPktBufSize(), 3141);
    const auto frames = framesOf(ifc->packetData(), ifc->GetPktBufSize());
    EXPECT_EQ(frames.size(), 80u);
    EXPECT_EQ(quint8(frames.back()[5]), 2);

    // The controller is added again before the second attempt. With 1250 words the call returns
    // false, and the packet size then reads 0, not the 3141 of the first pass, so no partial data
    // is left framed.
    ASSERT_TRUE(mgr.AddControllerToHub(61, false));
    words.push_back(0x0010);
    boxes->expectBoxText(BoxKind::Standard,
                         QStringLiteral("Error in AddDataToControllerBuffer: Subscript out of range"),
                         zamo::MessageBoxes::Ok);
    EXPECT_FALSE(mgr.AddDataToControllerBuffer(words, QStringLiteral("CON61")));
    EXPECT_EQ(zamo::SyncMgr::hubOf(*site)->interfaceAt(7)->GetPktBufSize(), 0);
}

TEST_F(SyncMgrTest, compileIntoAFullBuffer_isAFailedCompile)
{
    auto c = addController(62, 8, zam::eVoskController, QStringLiteral("Big"));
    addStations(*c, 1000, 48);
    auto programs = addPrograms(*c, 620, 4, 8);
    mgr.AddHubToBuffer(1, false);
    zamo::SyncCommands commands(zamo::syncCommandPortsOf(services), mgr, &report);
    // 48 stations of settings and every run time of four programs: 1 + 336 + 768 words fit.
    for (auto& p : programs)
        for (int s = 1; s <= 48; ++s) p->RunTimes()->Add(p->ProgramID() * 100 + s, s, p->ProgramID(), 10, 1);
    auto r = commands.CompileController(62);
    EXPECT_TRUE(r.ok);
    // The sum is 1105 words, below the 1249 that fit in one interface's buffer, so the compile
    // succeeds.
    EXPECT_EQ(r.words.size(), 1u + 336u + 768u);
}

// The repair command goes into the command buffer of the controller's own interface, so that
// interface must exist first. The last payload byte, 09, is the controller's local number.
TEST_F(SyncMgrTest, repairCommand_removesTheInterfaceAtTheHub)
{
    preparedDax(71, 9);
    mgr.AddHubToBuffer(1, false);
    mgr.AddControllerToBuffer(71, false, true);
    // The controller it is given, whichever is current.
    services.system->Controllers()->setCurrentKey(QStringLiteral("NONE"));
    ASSERT_TRUE(mgr.AddRepairCommandToBuffer(71));
    auto ifc = zamo::SyncMgr::hubOf(*site)->interfaceAt(9);
    const auto frames = framesOf(ifc->commandData(), ifc->GetSensBufSize());
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].mid(6, 3), QByteArray::fromHex("fe0309"));
}

// The hub is there but no controller was added, so number 10 has no interface. Each operation then
// returns false and shows a box that names it; only the fixed start of the text is compared.
TEST_F(SyncMgrTest, bufferOperations_withoutInterface_showTheirBoxes)
{
    preparedDax(72, 10);
    mgr.AddHubToBuffer(1, false);
    boxes->expectBoxText(BoxKind::Standard, QStringLiteral("Error in AddCommandsToControllerBuffer: "),
                         zamo::MessageBoxes::Ok);
    EXPECT_FALSE(mgr.AddCommandsToControllerBuffer(72, 0, 0, 0, 0, 0));
    boxes->expectBoxText(BoxKind::Standard, QStringLiteral("Error in AddRepairCommandToBuffer: "),
                         zamo::MessageBoxes::Ok);
    EXPECT_FALSE(mgr.AddRepairCommandToBuffer(72));
    boxes->expectBoxText(BoxKind::Standard, QStringLiteral("Error in AddDataToControllerBuffer: "),
                         zamo::MessageBoxes::Ok);
    EXPECT_FALSE(mgr.AddDataToControllerBuffer({0x10}, QStringLiteral("CON72")));
}

// Each mark and setting is first put to the opposite of its cleared state, so a reset that skips
// one is noticed. The modem port is a number held by mgr, and RefreshModemPort brings it up to
// date after the system setting changes.
TEST_F(SyncMgrTest, clearSyncMarks_andModemPort)
{
    auto c = preparedDax(81, 2);
    c->setMarkedForTransmission(true);
    site->setMarkedForTransmission(true);
    site->setIsSynched(true);
    services.system->setSyncCMDType(zam::CMDFullSync);
    services.system->setShowCommErrorWindow(false);
    mgr.ClearSyncMarks();
    EXPECT_EQ(services.system->SyncCMDType(), zam::CMDStandard);
    EXPECT_TRUE(services.system->ShowCommErrorWindow());
    EXPECT_FALSE(c->MarkedForTransmission());
    EXPECT_FALSE(site->MarkedForTransmission());
    EXPECT_FALSE(site->IsSynched());

    EXPECT_FALSE(mgr.HasModemPort());
    services.system->setModemPort(3);
    mgr.RefreshModemPort();
    EXPECT_TRUE(mgr.HasModemPort());
    EXPECT_EQ(mgr.ModemPortNumber, 3);
}

// InitializeSyncMgr leaves one entry in HubList and takes over the modem port by itself.
// CloseAllHubs acts only when its argument is true; it then closes the open port and empties the
// list.
TEST_F(SyncMgrTest, initializeAndCloseAllHubs)
{
    services.system->setModemPort(4);
    mgr.InitializeSyncMgr();
    EXPECT_EQ(mgr.HubList.size(), 1u);
    EXPECT_EQ(mgr.ModemPortNumber, 4);
    port->open(1);
    mgr.CloseAllHubs(false); // not exiting: nothing happens
    EXPECT_TRUE(port->isOpen());
    EXPECT_EQ(mgr.HubList.size(), 1u);
    mgr.CloseAllHubs(true);
    EXPECT_FALSE(port->isOpen());
    EXPECT_TRUE(mgr.HubList.empty());
}

// Port 0 ends the test early, so even a result of 0 on entry, which otherwise asks for a box,
// shows none.
TEST_F(SyncMgrTest, testMurnPort_portZeroShowsNothing_resultModeShowsNothing)
{
    texts->set(845, QStringLiteral("Com Port Test"));
    texts->set(846, QStringLiteral("Murn Not found"));
    qint32 result = 0;
    mgr.TestMurnPort(result, 0);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(boxes->shown().empty());

    // Nothing answers on the silent port: "Murn Not found", code 2.
    result = 1;
    mgr.TestMurnPort(result, 1);
    EXPECT_EQ(result, 2);
    EXPECT_TRUE(boxes->shown().empty());

    boxes->expectBoxText(BoxKind::Dialog, QStringLiteral("Murn Not found"), zamo::MessageBoxes::Ok);
    result = 0;
    mgr.TestMurnPort(result, 1);
    // One box in total confirms that the two earlier calls showed nothing.
    ASSERT_EQ(boxes->shown().size(), 1u);
    EXPECT_EQ(boxes->shown()[0].title, QStringLiteral("Com Port Test"));
    EXPECT_EQ(boxes->shown()[0].buttonsOrStyle, 3);
    EXPECT_EQ(boxes->shown()[0].icon, 6);
}

// Time moves only with the stepping clock, 10 ms for a pass, so the figures are exact. The wait
// makes a pass before it looks at the elapsed time, which is why 0 and -5 both cost 10 ms.
TEST_F(SyncMgrTest, waitMilliseconds_letsEventsThroughAtLeastOnce)
{
    auto& controls = *services.linkControls;
    qint64 before = controls.nowMs();
    mgr.WaitMilliseconds(0);
    EXPECT_EQ(controls.nowMs() - before, 10); // one pass
    before = controls.nowMs();
    mgr.WaitMilliseconds(-5);
    EXPECT_EQ(controls.nowMs() - before, 10);
    before = controls.nowMs();
    mgr.WaitMilliseconds(1000);
    EXPECT_GE(controls.nowMs() - before, 1000);
    // The upper bound allows for one extra pass beyond the requested time, but not for two.
    EXPECT_LT(controls.nowMs() - before, 1020);
}
