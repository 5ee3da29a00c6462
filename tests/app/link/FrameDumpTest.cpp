// The lines the link writes for the bytes it exchanges.
#include "MemoryLink.h"

#include "link/FrameDump.h"

#include <gtest/gtest.h>

using namespace linktest;
namespace fd = zamo::framedump;

namespace {
// The named array keeps the bytes alive while bufferLines reads them through a raw pointer.
QStringList dump(std::initializer_list<int> frame)
{
    const QByteArray b = bytes(frame);
    return fd::bufferLines(reinterpret_cast<const std::uint8_t*>(b.constData()), static_cast<int>(b.size()));
}
} // namespace

// Count is the zero-based index in the frame: indexes 0 to 5 hold the header, so the payload byte
// FE is at 6.
TEST(FrameDump, hubInitialisation_isDumpedByteByByte)
{
    EXPECT_EQ(dump({1, 1, 0xFE, 0xAC, 0x66, 3, 0xFE, 2, 0, 0x8A, 0x9F}),
              (QStringList{"Buffer SOH: 1 Pkt#: 1 PktCmp#: FE HubID#: AC66 Len: 3", "Count: 6 Byte : FE",
                           "Count: 7 Byte : 2", "Count: 8 Byte : 0", " CRC: 8A9F"}));
}

TEST(FrameDump, programPacket_isDumpedWordByWord)
{
    // Words come low byte first: C3 FA is 0xFAC3, whose upper 12 bits are the address FAC and
    // whose low nibble is the data 3. The CRC bytes 00 9F print as 9F, without leading zeros.
    const QStringList lines = dump({1, 2, 0xFD, 0xAC, 0x66, 4, 0xC3, 0xFA, 0x30, 0x00, 0, 0x9F});
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "Buffer SOH: 1 Pkt#: 2 PktCmp#: FD HubID#: AC66 Len: 4");
    EXPECT_EQ(lines[1], "Count: 6 Byte 1: C3 Byte 2: FA Addr: FAC Data: 3");
    EXPECT_EQ(lines[2], "Count: 8 Byte 1: 30 Byte 2: 0 Addr: 3 Data: 0");
    EXPECT_EQ(lines[3], " CRC: 9F");
}

TEST(FrameDump, controlBytesSent)
{
    const std::pair<int, const char*> cases[] = {{1, "SENT SOH: "},       {4, "SENT EOT: "},  {5, "SENT ENQ: "},
                                                 {6, "SENT ACK: "},       {21, "SENT NAK: "}, {24, "SENT CAN: "},
                                                 {0x41, "HEX Output: 41"}};
    for (auto [b, line] : cases) EXPECT_EQ(fd::outputByteLine(static_cast<std::uint8_t>(b)), QString::fromLatin1(line));
}

TEST(FrameDump, bytesReceived)
{
    EXPECT_EQ(fd::inputLine("HailHub", bytes({21})), "Received in HailHub : NAK: ");
    EXPECT_EQ(fd::inputLine("Sendbuffer", bytes({6, 6, 21})), "Received in Sendbuffer : ACK: ACK: NAK: ");
    // A byte's name depends on the whole input: 6 is ACK in the three-byte reply above but hex
    // here, and 1 is hex here but SOH below.
    EXPECT_EQ(fd::inputLine("Sendbuffer", bytes({6, 1, 2, 3})),
              "Received in Sendbuffer : HEX(6): HEX(1): HEX(2): HEX(3): ");
    EXPECT_EQ(fd::inputLine("ReceiveAlarms", QByteArray()), "Received in ReceiveAlarms : ");
    EXPECT_EQ(fd::inputLine("X", bytes({1, 4, 0x41})), "Received in X : SOH: EOT: HEX(41): ");
}

TEST(FrameDump, shortFrame_isDumpedAsFarAsItGoes)
{
    // The length byte promises 30 payload bytes and one follows. The two-byte frame below ends
    // inside the header, so its first line already reports it.
    const QStringList lines = dump({1, 1, 0xFE, 0xAC, 0x66, 30, 7});
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().startsWith("Incomplete frame"));
    EXPECT_TRUE(dump({1, 2}).first().startsWith("Incomplete frame"));
}

TEST(FrameDump, hexDump_walksEveryPacketWithBufferCounts)
{
    MemoryRig rig({}, false);
    rig.hub->AssignIF(3, 2);
    rig.hub->WriteData(3, static_cast<qint16>(0xFAC3));
    rig.hub->PacketizePG(3);
    rig.log->clear();
    rig.hub->DumpHex(3);
    const QStringList& l = rig.log->lines();
    // The interface header packet gives five lines (header, three bytes, CRC) and the one-word
    // packet three. Counts run on through the buffer: the second packet starts at 11, so its
    // payload starts at 11 + 6 = 17.
    ASSERT_EQ(l.size(), 5 + 3);
    EXPECT_EQ(l[0], "SOH: 1 Pkt#: 1 PktCmp#: FE HubID#: AC66 Len: 3");
    EXPECT_EQ(l[5], "SOH: 1 Pkt#: 2 PktCmp#: FD HubID#: AC66 Len: 2");
    EXPECT_EQ(l[6], "Count: 17 Byte 1: C3 Byte 2: FA Addr: FAC Data: 3");
}
