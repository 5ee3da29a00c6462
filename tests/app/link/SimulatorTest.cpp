// The simulated site interface on its own: the tests of the link lean on it, so it is checked too.
#include "MemoryLink.h"

#include "SimCrc.h"

#include <gtest/gtest.h>

using namespace linktest;

namespace {

// Simulated time moves only when send or wait adds to it, so time-dependent behaviour is tested
// without real delays.
struct Line {
    simsi::SiteInterface si;
    std::int64_t now = 0;
    explicit Line(simsi::SiteInterface::Options o = {}) : si(o) {}
    std::string send(const QByteArray& b, std::int64_t afterMs = 10)
    {
        // The clock moves before the bytes are handed over: afterMs is the silence in front of
        // them, and only output due by then is returned.
        now += afterMs;
        si.receive(reinterpret_cast<const std::uint8_t*>(b.constData()), static_cast<std::size_t>(b.size()), now);
        si.advance(now);
        const auto out = si.takeOutput(now);
        // Building from iterators keeps zero bytes, which a conversion from a C string would stop
        // at.
        return std::string(out.begin(), out.end());
    }
    std::string wait(std::int64_t ms)
    {
        now += ms;
        si.advance(now);
        const auto out = si.takeOutput(now);
        return std::string(out.begin(), out.end());
    }
};

// The caller supplies the complement, so a test can send a wrong one under a correct CRC.
QByteArray frame(std::initializer_list<int> head)
{
    QByteArray f = bytes(head);
    const std::uint16_t crc =
        simsi::crc16(reinterpret_cast<const std::uint8_t*>(f.constData()), static_cast<std::size_t>(f.size()));
    f.append(static_cast<char>(crc >> 8));
    f.append(static_cast<char>(crc & 0xFF));
    return f;
}

const std::string kAck(1, '\x06');
const std::string kNak(1, '\x15');
const std::string kCan(1, '\x18');

} // namespace

TEST(Simulator, checksEveryFrame)
{
    Line line;
    EXPECT_EQ(line.send(bytes({5})), kNak); // hail
    EXPECT_EQ(line.send(frame({1, 1, 0xFE, 0xAC, 0x66, 3, 0xFE, 2, 0})), kAck);
    QByteArray bad = frame({1, 1, 0xFE, 0xAC, 0x66, 3, 0xFE, 2, 0});
    // Nine head bytes put the CRC at indexes 9 and 10, so this flips a bit in its last byte.
    bad[10] = static_cast<char>(bad[10] ^ 1);
    EXPECT_EQ(line.send(bad), kNak);
    EXPECT_EQ(line.send(frame({1, 1, 0xFD, 0xAC, 0x66, 3, 0xFE, 2, 0})), kNak); // complement wrong
    EXPECT_EQ(line.send(frame({1, 1, 0xFE, 0xFF, 0x33, 3, 0xFE, 2, 0})), "");   // another hub's frame
    // Only the first frame counts, and it does so without an EOT.
    EXPECT_EQ(line.si.hubInitCount(), 1);
}

TEST(Simulator, programTransfer_isAppliedAtItsEot)
{
    Line line;
    EXPECT_EQ(line.send(frame({1, 1, 0xFE, 0xAC, 0x66, 3, 9, 0, 12})), kAck);
    // Data words travel low byte first: 0xC3, 0xFA is 0xFAC3. The hub number 0xAC66 and the CRC go
    // high byte first.
    EXPECT_EQ(line.send(frame({1, 2, 0xFD, 0xAC, 0x66, 4, 0x30, 0x00, 0xC3, 0xFA})), kAck);
    EXPECT_EQ(line.send(frame({1, 2, 0xFD, 0xAC, 0x66, 4, 0x30, 0x00, 0xC3, 0xFA})), kAck); // repeated
    // Acknowledged packets alone create no image; the EOT does.
    EXPECT_FALSE(line.si.hasImage(9));
    EXPECT_EQ(line.send(bytes({4})), kAck);
    EXPECT_EQ(line.si.lastTransfer(9), (std::vector<std::uint16_t>{0x0030, 0xFAC3}));
    // The upper twelve bits are the address and the low four the value, so 0xFAC3 puts 3 at 0xFAC.
    EXPECT_EQ(line.si.nibble(9, 0xFAC), 3);
    EXPECT_EQ(line.si.nibble(9, 3), 0); // the control word is not written into the image
    EXPECT_EQ(line.si.headerType(9), 12);
    EXPECT_EQ(line.send(frame({1, 4, 0xFB, 0xAC, 0x66, 2, 0x31, 0x00})), kCan); // no header before it
}

TEST(Simulator, imageApi_forOtherTests)
{
    simsi::SiteInterface si;
    si.applyWords(17, {0x0105, 0xFFFF});
    EXPECT_TRUE(si.hasImage(17));
    EXPECT_EQ(si.nibble(17, 0x010), 5);
    EXPECT_EQ(si.nibble(17, 0xFFF), 15);
    EXPECT_EQ(si.image(17)[0x010], 5);
    // Twelve address bits end at 4095, so 4096 is the first address out of range.
    EXPECT_EQ(si.nibble(17, 4096), -1);
    EXPECT_FALSE(si.hasImage(18));
}

TEST(Simulator, modemEscapeNeedsItsGuardTimes)
{
    simsi::SiteInterface::Options o;
    o.modem = true;
    Line line(o);
    EXPECT_NE(line.send("ATDT123\r").find("CONNECT"), std::string::npos);
    // "+++" straight after other data is data, not an escape.
    line.send(bytes({5}), 10);
    line.send("+++", 10);
    EXPECT_EQ(line.wait(1500), "");
    EXPECT_FALSE(line.si.inCommandMode());
    // With a second of silence before and after it is an escape.
    line.wait(1100);
    line.send("+++", 0);
    // After 500 ms the escape is still pending; the next wait brings the silence to 1100 ms and
    // the OK.
    EXPECT_EQ(line.wait(500), "");
    EXPECT_NE(line.wait(600).find("OK"), std::string::npos);
    EXPECT_TRUE(line.si.inCommandMode());
    EXPECT_NE(line.send("ATH\r").find("OK"), std::string::npos);
    EXPECT_FALSE(line.si.carrier());
}

TEST(Simulator, alarmUpload_packetsAndRestarts)
{
    Line line;
    line.si.setAlarmRecords({{1, 2, 0x0304}, {5, 6, 0x0708}});
    EXPECT_EQ(line.send(frame({1, 1, 0xFE, 0xAC, 0x66, 3, 0xFE, 1, 0x10})), kAck);
    EXPECT_EQ(line.send(bytes({4})), kAck);
    // The request and its EOT are only acknowledged; this NAK is what draws the first packet.
    const std::string p1 = line.send(bytes({21}));
    // Four header bytes and two CRC bytes surround two records of four bytes. The size is asserted
    // because the next line indexes the string.
    ASSERT_EQ(p1.size(), 6u + 8u);
    EXPECT_EQ(p1[1], 1);
    // With the CRC appended high byte first, running it over the whole packet gives zero.
    EXPECT_EQ(simsi::crc16(reinterpret_cast<const std::uint8_t*>(p1.data()), p1.size()), 0);
    EXPECT_EQ(line.send(bytes({24})), p1); // CAN: from packet 1 again
    EXPECT_EQ(line.send(bytes({6})), std::string(1, '\x04'));
    // The ACK after the EOT gets no answer, but it completes the upload.
    EXPECT_EQ(line.send(bytes({6})), "");
    EXPECT_EQ(line.si.alarmUploadsCompleted(), 1);
}

TEST(Simulator, alarms_stayOnTheHubUntilTheFinalAckConfirmsThem)
{
    Line line;
    line.si.setAlarmRecords({{1, 2, 0x0304}});
    const QByteArray request = frame({1, 1, 0xFE, 0xAC, 0x66, 3, 0xFE, 1, 0x10});
    // Stops at the EOT and leaves the final ACK to the caller. ASSERT macros return without a
    // value, so a lambda returning a string has to use EXPECT.
    const auto upload = [&] {
        EXPECT_EQ(line.send(request), kAck);
        EXPECT_EQ(line.send(bytes({4})), kAck);
        const std::string packet = line.send(bytes({21}));
        EXPECT_EQ(line.send(bytes({6})), std::string(1, '\x04'));
        return packet;
    };
    const std::string first = upload();
    ASSERT_EQ(first.size(), 6u + 4u);
    // No final ACK (the line went quiet): the hub still holds the alarm and sends it again, with the
    // one that came in since.
    line.si.addAlarmRecords({{5, 6, 0x0708}});
    EXPECT_EQ(line.si.alarmsHeld(), 2u);
    EXPECT_EQ(line.send(bytes({5})), kNak); // the next hail
    const std::string second = upload();
    EXPECT_EQ(second.size(), 6u + 8u);
    // Bytes 4 to 7 follow the header and hold the first record, so the older alarm is sent first
    // and unchanged.
    EXPECT_EQ(second.substr(4, 4), first.substr(4, 4));
    EXPECT_EQ(line.send(bytes({6})), "");
    // The count is 1 after two uploads, because the unconfirmed one does not count.
    EXPECT_EQ(line.si.alarmUploadsCompleted(), 1);
    EXPECT_EQ(line.si.alarmsHeld(), 0u);
}
