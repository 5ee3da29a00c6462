// A hundred thousand random and mutated buffers through the decoders that read what a peer sends
// or what a buffer holds: the frame dumps, the reply reader, the alarm receiver and the simulated
// site interface. None may crash or read beyond its bytes (the sanitizer build checks that), and
// each must come to a result. The seed is fixed so that a failure can be repeated.
#include "MemoryLink.h"

#include "link/AlarmReceiver.h"
#include "link/FrameDump.h"
#include "link/LinkBytes.h"
#include "link/clsIF.h"

#include "SimCrc.h"

#include <gtest/gtest.h>

#include <random>

using namespace linktest;
namespace lb = zamo::linkbytes;

namespace {

// A line that takes the receiver's replies and does nothing with them.
struct CountingLine final : zamo::AlarmLine {
    void sendReply(std::uint8_t) override {}
    void clearInput() override {}
    void pause(int) override {}
    void log(const QString&) override {}
};

constexpr std::uint32_t kSeed = 20261212;
constexpr int kBuffersPerDecoder = 25000;

class Source {
public:
    explicit Source(std::uint32_t seed) : m_rng(seed) {}
    int below(int n) { return static_cast<int>(m_rng() % static_cast<std::uint32_t>(n)); }
    QByteArray randomBytes(int maxLength)
    {
        QByteArray b(below(maxLength + 1), Qt::Uninitialized);
        for (auto& c : b) c = static_cast<char>(below(4) == 0 ? pickControl() : below(256));
        return b;
    }
    int pickControl()
    {
        static const int kBytes[] = {lb::kSOH, lb::kEOT, lb::kENQ, lb::kACK, lb::kNAK, lb::kCAN, 0xFE, 0, 33, 34};
        return kBytes[below(10)];
    }
    // A valid buffer with a few bytes changed, dropped, repeated or cut off.
    QByteArray mutate(QByteArray b)
    {
        const int edits = 1 + below(4);
        for (int e = 0; e < edits && !b.isEmpty(); ++e) {
            const int at = below(static_cast<int>(b.size()));
            switch (below(5)) {
            case 0: b[at] = static_cast<char>(below(256)); break;
            case 1: b[at] = static_cast<char>(b[at] ^ (1 << below(8))); break;
            case 2: b.remove(at, 1); break;
            case 3: b.insert(at, b.mid(at, 1 + below(8))); break;
            default: b.truncate(at); break;
            }
        }
        return b;
    }

private:
    std::mt19937 m_rng;
};

QByteArray alarmPacket(int number, int records, Source& src)
{
    QByteArray p = bytes({lb::kSOH, number & 0xFF, 255 - (number & 0xFF), records * 4});
    for (int i = 0; i < records * 4; ++i) p.append(static_cast<char>(src.below(256)));
    const std::uint16_t crc =
        simsi::crc16(reinterpret_cast<const std::uint8_t*>(p.constData()), static_cast<std::size_t>(p.size()));
    p.append(static_cast<char>(crc >> 8));
    p.append(static_cast<char>(crc & 0xFF));
    return p;
}

QByteArray programPackets(Source& src)
{
    zamo::clsIF ifc;
    ifc.LoadHub(static_cast<qint16>(0xAC66));
    ifc.setIF_Num(src.below(101));
    ifc.WriteByte(ifc.IF_Num());
    ifc.WriteByte(0);
    ifc.WriteByte(12);
    const int words = src.below(60);
    for (int w = 0; w < words; ++w) ifc.WriteData(static_cast<qint16>(src.below(65536)));
    ifc.PacketizePG();
    return QByteArray(reinterpret_cast<const char*>(ifc.packetData()), ifc.GetPktBufSize());
}

} // namespace

TEST(Randomized, frameDumps_neverReadBeyondTheirBytes)
{
    Source src(kSeed);
    for (int i = 0; i < kBuffersPerDecoder; ++i) {
        const QByteArray b = i % 2 ? src.randomBytes(300) : src.mutate(programPackets(src));
        const auto* p = reinterpret_cast<const std::uint8_t*>(b.constData());
        const int size = static_cast<int>(b.size());
        const QStringList one = zamo::framedump::bufferLines(p, size);
        ASSERT_FALSE(one.isEmpty());
        // The dump ends either with the CRC line or with a plain note that the frame is short.
        ASSERT_TRUE(one.last().startsWith(QLatin1String(" CRC: ")) ||
                    one.last().startsWith(QLatin1String("Incomplete frame")))
            << one.last().toStdString();
        const QStringList all = zamo::framedump::hexLines(p, size);
        ASSERT_TRUE(size < 2 || !all.isEmpty());
    }
}

TEST(Randomized, repliesAndInputLines_alwaysGiveAResult)
{
    Source src(kSeed + 1);
    int counts[5] = {};
    for (int i = 0; i < kBuffersPerDecoder; ++i) {
        const QByteArray b = src.randomBytes(12);
        const auto kind = zamo::HubSender::classifyReply(b);
        ++counts[static_cast<int>(kind)];
        ASSERT_EQ(kind == zamo::HubSender::Reply::Empty, b.isEmpty());
        const QString line = zamo::framedump::inputLine(QStringLiteral("Sendbuffer"), b);
        ASSERT_TRUE(line.startsWith(QLatin1String("Received in Sendbuffer : ")));
        ASSERT_EQ(line.count(QLatin1String(": ")), 1 + b.size());
    }
    for (int c : counts) EXPECT_GT(c, 0); // every kind of reply came up
}

TEST(Randomized, alarmReceiver_alwaysEndsInSuccessOrFailure)
{
    Source src(kSeed + 2);
    int succeeded = 0;
    int failed = 0;
    for (int i = 0; i < kBuffersPerDecoder; ++i) {
        QByteArray stream;
        if (i % 3 == 0) {
            stream = src.randomBytes(200);
        } else {
            const int packets = src.below(6);
            for (int n = 1; n <= packets; ++n) stream += alarmPacket(n, src.below(9), src);
            stream.append(static_cast<char>(lb::kEOT));
            if (i % 3 == 2) stream = src.mutate(stream);
        }
        std::vector<std::uint8_t> buffer;
        CountingLine line;
        zamo::AlarmReceiver rx(buffer, line);
        rx.start();
        // The bytes arrive split at random points, as they do on a real line.
        for (int at = 0; at < stream.size() && !rx.eotSeen() && !rx.failed();) {
            const int n = 1 + src.below(12);
            rx.handlePass(stream.mid(at, n));
            at += n;
            ASSERT_GE(rx.position(), 0);
            ASSERT_LT(rx.position(), zamo::AlarmReceiver::kPacketStoreSize);
            if (src.below(8) == 0) {
                rx.tick();
                rx.checkTimeout();
            }
        }
        // Then silence: the receiver must give up or be done within two time-outs.
        for (int t = 0; t < 20 && !rx.eotSeen() && !rx.failed(); ++t) {
            rx.tick();
            rx.checkTimeout();
        }
        ASSERT_TRUE(rx.eotSeen() || rx.failed()) << "buffer " << i;
        if (i % 3 == 1) {
            ASSERT_EQ(buffer.size() % 4, 0u); // packets of whole records give whole records
        }
        (rx.succeeded() ? succeeded : failed) += 1;
    }
    EXPECT_GT(succeeded, kBuffersPerDecoder / 4);
    EXPECT_GT(failed, kBuffersPerDecoder / 10);
}

TEST(Randomized, simulatedSiteInterface_takesAnyLineNoise)
{
    Source src(kSeed + 3);
    for (int i = 0; i < kBuffersPerDecoder; ++i) {
        simsi::SiteInterface::Options options;
        options.modem = i % 4 == 0;
        simsi::SiteInterface si(options);
        si.setAlarmRecords({{1, 2, 3}, {0xFE, 4, 5}});
        QByteArray line = i % 2 ? src.randomBytes(300) : src.mutate(programPackets(src));
        if (options.modem) line.prepend("ATDT1\r");
        std::int64_t now = 0;
        for (int at = 0; at < line.size();) {
            const int n = 1 + src.below(20);
            const QByteArray part = line.mid(at, n);
            si.receive(reinterpret_cast<const std::uint8_t*>(part.constData()), static_cast<std::size_t>(part.size()),
                       now);
            at += n;
            now += src.below(50);
            si.advance(now);
        }
        const auto out = si.takeOutput(now + 100000);
        ASSERT_LE(out.size(), static_cast<std::size_t>(line.size()) * 40 + 64);
    }
}
