// Frames, buffers and CRC, byte for byte: the link's own code and the simulator's separately
// written CRC are both checked against the same printed examples.
#include "MemoryLink.h"

#include "link/LinkBytes.h"
#include "link/LinkCrc.h"
#include "link/clsIF.h"

#include "SimCrc.h"
#include "TestErrors.h"

#include <gtest/gtest.h>

using namespace linktest;
using zamo::clsIF;

namespace {

std::vector<std::uint8_t> vec(std::initializer_list<int> v)
{
    std::vector<std::uint8_t> out;
    for (int x : v) out.push_back(static_cast<std::uint8_t>(x));
    return out;
}

std::vector<std::uint8_t> packets(const clsIF& ifc)
{
    return {ifc.packetData(), ifc.packetData() + ifc.GetPktBufSize()};
}

std::vector<std::uint8_t> commands(const clsIF& ifc)
{
    return {ifc.commandData(), ifc.commandData() + ifc.GetSensBufSize()};
}

// Writes by hand the three header bytes that AssignIF writes through the hub: number, 0, then 12
// for types 2 and 3 or 9 for the others. Data words therefore start at offset 3 of the data
// buffer, and the first packet carries this header alone.
clsIF makeInterface(int n, int type, qint16 hub = static_cast<qint16>(0xAC66))
{
    clsIF ifc;
    ifc.LoadHub(hub);
    ifc.setIF_Num(n);
    ifc.IFtype = type;
    ifc.WriteByte(static_cast<std::uint8_t>(n));
    ifc.WriteByte(0);
    ifc.WriteByte(type == 2 || type == 3 ? 12 : 9);
    return ifc;
}

} // namespace

TEST(LinkCrc, tableEntries_matchThePolynomial)
{
    zamo::LinkCrc crc;
    EXPECT_EQ(crc.entry(0), 0x0000);
    // For index 1 the table entry is the CCITT polynomial itself, 0x1021, so a wrong polynomial or
    // bit order shows up here.
    EXPECT_EQ(crc.entry(1), 0x1021);
    EXPECT_EQ(crc.entry(255), 0x1EF0);
}

TEST(LinkCrc, printedExamples_linkAndSimulatorAgree)
{
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::uint16_t crc;
    };
    const Case cases[] = {
        {vec({1, 1, 0xFE, 0xAC, 0x66, 3, 0xFE, 2, 0}), 0x8A9F},       // hub initialisation
        {vec({1, 1, 0xFE, 0xAC, 0x66, 3, 0xFE, 1, 0x10}), 0xCDFD},    // alarm request
        {vec({1, 1, 0xFE, 0xFF, 0xFF, 3, 0xFE, 1, 0x10}), 0xFD7F},    // alarm request to any hub
        {vec({'1', '2', '3', '4', '5', '6', '7', '8', '9'}), 0x31C3}, // the standard check value
        {{}, 0x0000},
    };
    zamo::LinkCrc crc;
    for (const Case& c : cases) {
        // The link's CRC takes first and last index, both inclusive, while the simulator's takes a
        // length. For the empty case the last index is -1, so no byte is read and the start value
        // 0 comes back.
        EXPECT_EQ(crc.compute(c.bytes.data(), 0, static_cast<int>(c.bytes.size()) - 1), c.crc);
        EXPECT_EQ(simsi::crc16(c.bytes.data(), c.bytes.size()), c.crc);
    }
}

// With a start value of 0 and the CRC appended high byte first, the remainder over the whole frame
// is 0. A receiver can thus check a frame without splitting off its CRC. Swapping the two CRC
// bytes would break this.
TEST(LinkCrc, overWholeFrameWithItsCrc_isZero)
{
    auto frame = vec({1, 1, 0xFE, 0xAC, 0x66, 3, 0xFE, 2, 0, 0x8A, 0x9F});
    zamo::LinkCrc crc;
    EXPECT_EQ(crc.compute(frame.data(), 0, 10), 0);
    EXPECT_EQ(simsi::crc16(frame.data(), frame.size()), 0);
    frame[7] = 3;
    EXPECT_NE(crc.compute(frame.data(), 0, 10), 0);
}

TEST(clsIF, headerOnly_givesOneElevenBytePacket)
{
    clsIF ifc = makeInterface(7, 2);
    ifc.PacketizePG();
    // Six header bytes, three payload bytes and two CRC bytes make the eleven. The CRC is computed
    // with the simulator's routine, so the link's own code does not vouch for itself.
    std::vector<std::uint8_t> expected = vec({1, 1, 0xFE, 0xAC, 0x66, 3, 7, 0, 12});
    const std::uint16_t crc = simsi::crc16(expected.data(), expected.size());
    expected.push_back(static_cast<std::uint8_t>(crc >> 8));
    expected.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    EXPECT_EQ(packets(ifc), expected);
}

TEST(clsIF, packetSplit_followsTheWordCount)
{
    struct Case {
        int words;
        std::vector<int> lengths;
    };
    // A data packet holds at most 16 words, or 32 bytes, and follows the 3-byte header packet. For
    // 1249 words that gives 1 + 78 full packets + 1 packet with the last word = 80, and 11 + 78 *
    // 40 + 10 = 3141 bytes. The empty list marks this case, which is checked by totals below.
    const Case cases[] = {{0, {3}}, {16, {3, 32}}, {17, {3, 32, 2}}, {1249, {}}};
    for (const Case& c : cases) {
        clsIF ifc = makeInterface(3, 1);
        // Starting at 0x8000 sets the top bit, so the words are negative as qint16 and sign
        // extension would damage the bytes.
        for (int w = 0; w < c.words; ++w) ifc.WriteData(static_cast<qint16>(0x8000 + w * 16 + (w & 0xF)));
        ifc.PacketizePG();
        std::vector<int> lengths;
        int numbers = 0;
        // Walks the buffer by the length byte of the packet at hand: 6 header bytes and 2 CRC
        // bytes surround the payload, so the next packet starts length + 8 further on. A wrong
        // length would throw off the checks that follow it.
        for (int pos = 0; pos < ifc.GetPktBufSize();) {
            const int n = ifc.GetPacketBuffer(pos + 1);
            EXPECT_EQ(n, ++numbers);
            EXPECT_EQ(ifc.GetPacketBuffer(pos + 2), 255 - n);
            EXPECT_EQ(ifc.GetPacketBuffer(pos + 3), 0xAC);
            EXPECT_EQ(ifc.GetPacketBuffer(pos + 4), 0x66);
            const int length = ifc.GetPacketBuffer(pos + 5);
            lengths.push_back(length);
            EXPECT_EQ(simsi::crc16(ifc.packetData() + pos, static_cast<std::size_t>(length + 8)), 0);
            pos += length + 8;
        }
        if (c.words == 1249) {
            EXPECT_EQ(lengths.size(), 80u);
            EXPECT_EQ(lengths.back(), 2);
            EXPECT_EQ(ifc.GetPktBufSize(), 3141);
        } else {
            EXPECT_EQ(lengths, c.lengths) << c.words << " words";
        }
    }
}

TEST(clsIF, wordsTravelLowByteFirst_negativeWordsIncluded)
{
    clsIF ifc = makeInterface(1, 3);
    ifc.WriteData(static_cast<qint16>(0xFAC3)); // nibble address 4012, value 3
    ifc.WriteData(0x0030);
    EXPECT_EQ(ifc.GetBuffer(3), 0xC3);
    EXPECT_EQ(ifc.GetBuffer(4), 0xFA);
    EXPECT_EQ(ifc.GetBuffer(5), 0x30);
    EXPECT_EQ(ifc.GetBuffer(6), 0x00);
    ifc.PacketizePG();
    // The first 11 bytes are the header packet, and 6 more are the data packet's own header.
    EXPECT_EQ(ifc.GetPacketBuffer(11 + 6), 0xC3);
    EXPECT_EQ(ifc.GetPacketBuffer(11 + 7), 0xFA);
}

TEST(clsIF, dataBufferFull_raisesNineBeforeWriting)
{
    clsIF ifc = makeInterface(1, 1);
    for (int w = 0; w < 1249; ++w) ifc.WriteData(0x0011);
    // 3 header bytes + 1249 * 2 = 2501. The unchanged length after the error shows that the word
    // was refused before either of its bytes was stored.
    EXPECT_EQ(ifc.dataLength(), 2501);
    EXPECT_EQ(zamtest::errorOf([&] { ifc.WriteData(0x0011); }), 9);
    EXPECT_EQ(ifc.dataLength(), 2501);
}

TEST(clsIF, interfaceNumber_acceptsHundredRejectsHundredAndOne)
{
    clsIF ifc;
    ifc.setIF_Num(100);
    EXPECT_EQ(ifc.IF_Num(), 100);
    EXPECT_EQ(zamtest::errorOf([&] { ifc.setIF_Num(101); }), 5);
    EXPECT_EQ(ifc.IF_Num(), 100);
}

TEST(clsIF, setCommands_buildsTheFrames)
{
    struct Case {
        int cmdBits, sensor, delayType, delayVal;
        int destination, type, data;
    };
    // For a setting, the data byte is the command value shifted left by two, plus the sensor: 2
    // and sensor 1 give 8 + 1 = 0x09. Commands 5 and 8 come out with 1 and 0 in those bits.
    // Command 4 sends type 4 with the delay in the same place and 0x40 for delay type 1: 0x40 + (9
    // << 2) + 2 = 0x66. Command 9 goes to 0xFE with type 3 and carries the second argument, 7, as
    // its data.
    const Case cases[] = {
        {2, 1, 0, 0, 12, 1, 0x09}, {4, 2, 1, 9, 12, 4, 0x66}, {9, 7, 0, 0, 0xFE, 3, 7},   {5, 1, 0, 0, 12, 1, 0x05},
        {8, 0, 0, 0, 12, 1, 0x00}, {0, 2, 0, 0, 12, 1, 0x02}, {4, 0, 0, 15, 12, 4, 0x3C},
    };
    for (const Case& c : cases) {
        clsIF ifc = makeInterface(12, 2);
        ifc.SetCommands(c.cmdBits, c.sensor, 1, c.delayType, c.delayVal);
        auto expected = vec({1, 1, 0xFE, 0xAC, 0x66, 3, c.destination, c.type, c.data});
        const std::uint16_t crc = simsi::crc16(expected.data(), expected.size());
        expected.push_back(static_cast<std::uint8_t>(crc >> 8));
        expected.push_back(static_cast<std::uint8_t>(crc & 0xFF));
        EXPECT_EQ(commands(ifc), expected) << "cmdBits " << c.cmdBits;
    }
}

TEST(clsIF, setCommandsOutOfRange_raisesNineAndAppendsNothing)
{
    clsIF ifc = makeInterface(12, 2);
    // One valid frame gives a known size of 11, so that a partly written frame would show after a
    // rejected call.
    ifc.SetCommands(1, 0, 1, 0, 0);
    const std::function<void()> bad[] = {
        [&] { ifc.SetCommands(10, 0, 1, 0, 0); },
        [&] { ifc.SetCommands(1, 101, 1, 0, 0); },
        [&] { ifc.SetCommands(4, 0, 1, 2, 0); },
    };
    for (const auto& fn : bad) {
        EXPECT_EQ(zamtest::errorOf(fn), 9);
        EXPECT_EQ(ifc.GetSensBufSize(), 11);
    }
    // The delay has six bits above the sensor bits: 63 << 2 is 252, but 64 << 2 is 256 and no
    // longer fits the byte. This raises 6, not the 9 of the other range checks.
    EXPECT_EQ(zamtest::errorOf([&] { ifc.SetCommands(4, 0, 1, 0, 64); }), 6);
    EXPECT_EQ(ifc.GetSensBufSize(), 11);
}

// Nine frames of 11 bytes are what three sensors need at three frames apiece. A tenth would reach
// 110 bytes and is refused before any part of it is stored.
TEST(clsIF, commandBuffer_holdsNineFramesAndRefusesTheTenthWhole)
{
    clsIF ifc = makeInterface(4, 3);
    for (int i = 0; i < 9; ++i) ifc.SetCommands(1, i % 3, 1, 0, 0);
    EXPECT_EQ(ifc.GetSensBufSize(), 99);
    EXPECT_EQ(zamtest::errorOf([&] { ifc.SetCommands(1, 0, 1, 0, 0); }), 9);
    EXPECT_EQ(ifc.GetSensBufSize(), 99);
}

TEST(clsHubFrames, hubInitialisation_isTheExactFrame)
{
    MemoryRig rig({}, false);
    rig.port->peerPoll = [] { return QByteArray(); };
    // Initialize builds the frame before it connects; a closed, silent line is enough to see it.
    rig.hub->setRetries(0);
    EXPECT_FALSE(rig.hub->Initialize());
    const auto& b = rig.hub->hubCommandBuffer();
    EXPECT_EQ(rig.hub->hubCommandLength(), 11);
    // The frame stays in the hub's command buffer after the failed call, which is what makes it
    // readable here. Comparing the first 11 bytes leaves the rest of the buffer out.
    EXPECT_EQ(std::vector<std::uint8_t>(b.begin(), b.begin() + 11),
              vec({1, 1, 0xFE, 0xAC, 0x66, 3, 0xFE, 2, 0, 0x8A, 0x9F}));
}

// The two requests differ in the hub address, AC 66 or FF FF, and so in their CRCs.
TEST(clsHubFrames, alarmRequests_endWithThePrintedCrcs)
{
    MemoryRig rig({}, false);
    EXPECT_EQ(rig.hub->alarmRequestFrame(zamo::AlarmSource::ThisHub),
              bytes({1, 1, 0xFE, 0xAC, 0x66, 3, 0xFE, 1, 0x10, 0xCD, 0xFD}));
    EXPECT_EQ(rig.hub->alarmRequestFrame(zamo::AlarmSource::AnyHub),
              bytes({1, 1, 0xFE, 0xFF, 0xFF, 3, 0xFE, 1, 0x10, 0xFD, 0x7F}));
}

TEST(clsHubFrames, defaultAddress_isFF33)
{
    MemoryRig rig({}, false);
    // The rig sets its own hub to AC66 on construction, so the default can be seen only on a newly
    // made one.
    zamo::clsHub fresh(rig.link.ports(), rig.controls);
    EXPECT_EQ(static_cast<std::uint16_t>(fresh.RFidentity()), 0xFF33);
    fresh.AssignIF(0, 1);
    fresh.PacketizePG(0);
    EXPECT_EQ(fresh.GetPacketBuffer(0, 3), 0xFF);
    EXPECT_EQ(fresh.GetPacketBuffer(0, 4), 0x33);
}

TEST(clsHubFrames, assignIF_writesTheHeaderByType)
{
    MemoryRig rig({}, false);
    const std::pair<int, int> cases[] = {{1, 9}, {2, 12}, {3, 12}, {5, 9}};
    for (auto [type, header] : cases) {
        // The same slot is assigned four times in a row. The length stays 3, so AssignIF starts
        // the data buffer again and does not append.
        rig.hub->AssignIF(20, type);
        const clsIF* ifc = rig.hub->interfaceAt(20);
        ASSERT_NE(ifc, nullptr);
        EXPECT_EQ(ifc->dataLength(), 3);
        EXPECT_EQ(ifc->GetBuffer(0), 20);
        EXPECT_EQ(ifc->GetBuffer(1), 0);
        EXPECT_EQ(ifc->GetBuffer(2), header);
    }
}

TEST(SensorCommands, triggerAndShutdownCodes_followTheTables)
{
    // A value between two steps takes the code of the higher one: 100 lies between 80 and 120 and
    // gives 5. Zero alone means no delay at the low end, since -5 gives 1, while 301 is past the
    // last step and falls back to 0.
    const std::pair<int, int> trigger[] = {{0, 0},   {20, 1},  {40, 2}, {60, 3},  {80, 4},  {120, 5}, {140, 6},
                                           {160, 7}, {300, 8}, {10, 1}, {100, 5}, {301, 0}, {-5, 1}};
    for (auto [seconds, code] : trigger) EXPECT_EQ(zamo::clsHub::ConvertTriggerDelay(seconds), code) << seconds;
    // Shutdown minutes round up in the same way as far as 70. Above that, 75 gives 15 and 81 gives
    // 0.
    const std::pair<int, int> shutdown[] = {{0, 0},  {2, 1},  {5, 2},  {10, 3},  {20, 4}, {30, 5}, {40, 6},
                                            {50, 7}, {60, 8}, {70, 9}, {75, 15}, {81, 0}, {-1, 1}};
    for (auto [minutes, code] : shutdown)
        EXPECT_EQ(zamo::clsHub::ConvertActiveDelay(static_cast<qint16>(minutes)), code) << minutes;
}

TEST(SensorCommands, oneSensor_givesSettingTriggerAndShutdownFrames)
{
    MemoryRig rig({}, false);
    rig.hub->AssignIF(5, 2);
    rig.hub->SensorCmd(5, 1, 1, 1, 60, 10);
    ASSERT_EQ(rig.hub->GetSensBufSize(5), 33);
    // 60 seconds convert to code 3, so the trigger byte is (3 << 2) + 1 = 0x0D. 10 minutes also
    // convert to 3, and the shutdown frame adds 0x40 to make 0x4D.
    const int expected[][2] = {{1, 0x09}, {4, 0x0D}, {4, 0x4D}};
    for (int f = 0; f < 3; ++f) {
        EXPECT_EQ(rig.hub->GetSensBufByte(5, f * 11 + 6), 5);
        EXPECT_EQ(rig.hub->GetSensBufByte(5, f * 11 + 7), expected[f][0]);
        EXPECT_EQ(rig.hub->GetSensBufByte(5, f * 11 + 8), expected[f][1]);
    }
}

TEST(SensorCommands, resetMarker_givesOneFrame)
{
    for (int sensor = 0; sensor < 3; ++sensor) {
        MemoryRig rig({}, false);
        rig.hub->AssignIF(9, 3);
        // Trigger value 15 goes out as it stands: 15 << 2 is 0x3C, plus the sensor. The seconds
        // table would turn it into 1, as it does both 10 and 20, and the setting and shutdown
        // frames are left out.
        rig.hub->SensorCmd(9, sensor, 0, 0, 15, 0);
        ASSERT_EQ(rig.hub->GetSensBufSize(9), 11);
        EXPECT_EQ(rig.hub->GetSensBufByte(9, 7), 4);
        EXPECT_EQ(rig.hub->GetSensBufByte(9, 8), 0x3C + sensor);
    }
}

TEST(SensorCommands, threeSensors_fillNinetyNineBytesInOrder)
{
    MemoryRig rig({}, false);
    rig.hub->AssignIF(2, 2);
    for (int s = 0; s < 3; ++s) rig.hub->SensorCmd(2, s, 0, 0, 0, 0); // type 0: still three frames, command value 0
    ASSERT_EQ(rig.hub->GetSensBufSize(2), 99);
    for (int f = 0; f < 9; ++f) {
        const int sensor = f / 3;
        // Within a sensor's three frames the setting comes first with type 1, then the two delay
        // frames with type 4.
        EXPECT_EQ(rig.hub->GetSensBufByte(2, f * 11 + 7), f % 3 == 0 ? 1 : 4);
        EXPECT_EQ(rig.hub->GetSensBufByte(2, f * 11 + 8) & 3, sensor);
    }
    EXPECT_EQ(rig.hub->GetSensBufByte(2, 2 * 11 + 8), 0x40); // shutdown kind bit
}

TEST(SensorCommands, responseThree_becomesADelayFrame)
{
    MemoryRig rig({}, false);
    rig.hub->AssignIF(2, 2);
    rig.hub->SensorCmd(2, 0, 3, 1, 0, 0);
    EXPECT_EQ(rig.hub->GetSensBufByte(2, 7), 4);
    EXPECT_EQ(rig.hub->GetSensBufByte(2, 8), 0);
}

TEST(SensorCommands, killIF_appendsTheRemovalFrame)
{
    MemoryRig rig({}, false);
    rig.hub->AssignIF(12, 1);
    // The removal frame waits in interface 12's own command buffer but is addressed to 0xFE, with
    // the interface number as its data.
    rig.hub->KillIF(12);
    std::vector<std::uint8_t> frame;
    for (int i = 0; i < rig.hub->GetSensBufSize(12); ++i) frame.push_back(rig.hub->GetSensBufByte(12, i));
    auto expected = vec({1, 1, 0xFE, 0xAC, 0x66, 3, 0xFE, 3, 12});
    const std::uint16_t crc = simsi::crc16(expected.data(), expected.size());
    expected.push_back(static_cast<std::uint8_t>(crc >> 8));
    expected.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    EXPECT_EQ(frame, expected);
}

TEST(SensorCommands, interfaceOutOfRange_raisesNine)
{
    MemoryRig rig({}, false);
    EXPECT_EQ(zamtest::errorOf([&] { rig.hub->SensorCmd(101, 0, 0, 1, 0, 0); }), 9);
}

TEST(clsHubProperties, rangeChecks_raiseFiveAndKeepTheValue)
{
    MemoryRig rig({}, false);
    rig.hub->setcomType(1);
    EXPECT_EQ(zamtest::errorOf([&] { rig.hub->setcomType(4); }), 5);
    EXPECT_EQ(rig.hub->comType(), 1);
    rig.hub->setComPortNumber(8);
    EXPECT_EQ(zamtest::errorOf([&] { rig.hub->setComPortNumber(0); }), 5);
    EXPECT_EQ(zamtest::errorOf([&] { rig.hub->setComPortNumber(9); }), 5);
    EXPECT_EQ(rig.hub->ComPortNumber(), 8);
    // This is the text before any modem has been used; rejected property values do not alter it.
    EXPECT_EQ(rig.hub->LastModemResponse(), QStringLiteral("OK"));
}
