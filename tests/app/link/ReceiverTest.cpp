// The alarm receiver fed directly, byte by byte.
#include "MemoryLink.h"

#include "link/AlarmReceiver.h"
#include "link/LinkBytes.h"

#include "SimCrc.h"

#include <gtest/gtest.h>

using namespace linktest;

namespace {

// Lays out start byte, number, complement, length, data and CRC. A lengthByte of 0 or more
// replaces the true count, so a packet can announce data it does not carry. The number must lie in
// 0 to 255 for the complement to fit a byte.
QByteArray packet(int number, const std::vector<int>& data, int lengthByte = -1)
{
    QByteArray p = bytes({1, number, 255 - number, lengthByte < 0 ? static_cast<int>(data.size()) : lengthByte});
    for (int d : data) p.append(static_cast<char>(d));
    // The CRC covers the start byte and header as well as the data, so it is taken before its own
    // two bytes are appended.
    const std::uint16_t crc =
        simsi::crc16(reinterpret_cast<const std::uint8_t*>(p.constData()), static_cast<std::size_t>(p.size()));
    p.append(static_cast<char>(crc >> 8));
    p.append(static_cast<char>(crc & 0xFF));
    return p;
}

// A line that keeps the replies and the log lines; clearing and pausing do nothing here.
struct RecordingLine final : zamo::AlarmLine {
    void sendReply(std::uint8_t byte) override { replies.append(static_cast<char>(byte)); }
    void clearInput() override {}
    void pause(int) override {}
    void log(const QString& line) override { lines << line; }

    QByteArray replies;
    QStringList lines;
};

// Members are initialised in the order they are declared, so buffer and line must stay above the
// references and rx that are bound to them.
struct Receiver {
    std::vector<std::uint8_t> buffer;
    RecordingLine line;
    QByteArray& replies = line.replies;
    QStringList& log = line.lines;
    zamo::AlarmReceiver rx{buffer, line};
    Receiver() { rx.start(); }
    // One byte per pass makes the receiver carry its state from call to call.
    void feedEach(const QByteArray& b)
    {
        for (char c : b) rx.handlePass(QByteArray(1, c));
    }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i) {
            rx.tick();
            rx.checkTimeout();
        }
    }
};

// Four bytes per record, led by its index: records(2) gives 0, 1, 2, 3, 1, 1, 2, 3.
std::vector<int> records(int n)
{
    std::vector<int> d;
    for (int i = 0; i < n; ++i) d.insert(d.end(), {i, 1, 2, 3});
    return d;
}

} // namespace

TEST(AlarmReceiver, eotAlone_endsWell)
{
    Receiver r;
    r.feedEach(bytes({4}));
    EXPECT_TRUE(r.rx.succeeded());
    EXPECT_TRUE(r.buffer.empty());
}

TEST(AlarmReceiver, firstPacketNumberedTwo_isRefusedWithCan)
{
    Receiver r;
    // Cut after the number byte, so the CAN must come from the number alone.
    r.feedEach(packet(2, records(1)).left(2));
    EXPECT_EQ(r.replies, bytes({24}));
}

TEST(AlarmReceiver, lengthByte_thirtyThreeAcceptedThirtyFourRefusedAtOnce)
{
    Receiver ok;
    std::vector<int> data(33, 7);
    ok.feedEach(packet(1, data));
    EXPECT_EQ(ok.replies, bytes({6}));
    EXPECT_EQ(ok.buffer.size(), 33u);

    Receiver bad;
    bad.feedEach(packet(1, {}, 34).left(4));
    EXPECT_EQ(bad.replies, bytes({24}));
    EXPECT_EQ(bad.log.last(), QStringLiteral("Packet length byte > 33 - Send CAN"));
}

TEST(AlarmReceiver, emptyPacket_isCompleteAfterSixBytes)
{
    Receiver r;
    r.feedEach(packet(1, {}));
    EXPECT_EQ(r.replies, bytes({6}));
    EXPECT_TRUE(r.buffer.empty());
    EXPECT_EQ(r.rx.lastPacketNumber(), 1);
}

TEST(AlarmReceiver, badCrc_thenTheSamePacketGood_isAppendedOnce)
{
    Receiver r;
    QByteArray bad = packet(1, records(2));
    // Only the last CRC byte changes; the data stays intact. The 8 bytes expected below show that
    // the refused copy left nothing behind.
    bad[bad.size() - 1] = static_cast<char>(bad[bad.size() - 1] ^ 1);
    r.feedEach(bad);
    r.feedEach(packet(1, records(2)));
    EXPECT_EQ(r.replies, bytes({21, 6}));
    EXPECT_EQ(r.buffer.size(), 8u);
}

TEST(AlarmReceiver, packetStoppingAfterSixBytes_getsTheTimeoutNak)
{
    Receiver r;
    // Four header bytes and two of the eight data bytes.
    r.feedEach(packet(1, records(2)).left(6));
    r.ticks(10);
    EXPECT_EQ(r.replies, bytes({21}));
    EXPECT_FALSE(r.rx.failed());
    EXPECT_EQ(r.log.last(), QStringLiteral("Timeout - Send NAK"));
}

TEST(AlarmReceiver, packetStoppingAfterThreeBytes_fails)
{
    Receiver r;
    r.feedEach(packet(1, records(2)).left(3));
    r.ticks(10);
    EXPECT_TRUE(r.rx.failed());
}

TEST(AlarmReceiver, mergedRead_afterAReplyEveryByteIsAStartByte)
{
    Receiver r;
    // Both arrive in one pass, so the receiver must go on reading after its ACK.
    r.rx.handlePass(packet(1, records(1)) + bytes({4}));
    // The packet is acknowledged; the EOT in the same pass lands at the start of a packet.
    EXPECT_EQ(r.replies, bytes({6}));
    EXPECT_TRUE(r.rx.succeeded());
}

TEST(AlarmReceiver, hubThatKeepsBreakingItsSequence_failsTheUpload)
{
    Receiver r;
    // The bound allows kMaxCans + 1 rounds, and the count below requires a CAN in each, the last
    // one included.
    for (int i = 0; i <= zamo::AlarmReceiver::kMaxCans && !r.rx.failed(); ++i)
        r.feedEach(packet(5, records(1)).left(2));
    EXPECT_TRUE(r.rx.failed());
    EXPECT_EQ(r.replies.count(char(24)), zamo::AlarmReceiver::kMaxCans + 1);
}

TEST(AlarmReceiver, longUpload_growsTheBufferBeyondItsOldSize)
{
    Receiver r;
    // Numbers up to 120 fit the number byte without wrapping; 120 packets of 32 bytes make 3840.
    for (int n = 1; n <= 120; ++n) r.feedEach(packet(n, std::vector<int>(32, n)));
    r.feedEach(bytes({4}));
    EXPECT_TRUE(r.rx.succeeded());
    EXPECT_EQ(r.buffer.size(), 120u * 32u); // beyond 3001 bytes, nothing lost
}
