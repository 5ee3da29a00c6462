// The link end to end through QSerialPort against the simulated site interface on a Linux
// pseudo-terminal. The link's clock runs ten times faster than the wall clock here, so a ten-second
// reply limit takes one second; the simulator answers in real time.
#include "MemoryLink.h"

#include "link/QtLinkPort.h"

#include "PtySiteInterface.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

using namespace linktest;
using simsi::Fault;
using simsi::Trigger;

namespace {

constexpr int kClockScale = 10;

struct PtyRig {
    simsi::PtySiteInterface si;
    std::shared_ptr<MemorySettingsStore> settings = std::make_shared<MemorySettingsStore>();
    std::shared_ptr<zamo::QtLinkClock> clock = std::make_shared<zamo::QtLinkClock>(kClockScale);
    std::shared_ptr<zamo::QtLinkPort> port = std::make_shared<zamo::QtLinkPort>(settings);
    std::shared_ptr<zamo::LinkControls> controls = std::make_shared<zamo::LinkControls>(port, clock);
    std::shared_ptr<zamo::MemoryCommLog> log = std::make_shared<zamo::MemoryCommLog>();
    LinkServices link{log};
    std::unique_ptr<zamo::clsHub> hub;
    std::string error;

    explicit PtyRig(simsi::SiteInterface::Options options = {}) : si(withTestGuard(options))
    {
        link.settings = settings;
    }
    static simsi::SiteInterface::Options withTestGuard(simsi::SiteInterface::Options o)
    {
        o.guardMs = 1000 / kClockScale / 2; // the link keeps 1100 ms of its time, 110 ms here
        return o;
    }
    bool start()
    {
        if (!si.start(&error)) return false;
        settings->writeString(QStringLiteral("Settings"), QStringLiteral("ComPortDevice2"),
                              QString::fromStdString(si.slavePath()));
        hub = std::make_unique<zamo::clsHub>(link.ports(), controls);
        hub->setRFidentity(static_cast<qint16>(0xAC66));
        hub->setComPortNumber(2);
        return true;
    }
    int logCount(const QString& text) const
    {
        int n = 0;
        for (const QString& l : log->lines()) n += l.contains(text) ? 1 : 0;
        return n;
    }
};

#define START_OR_SKIP(rig)                                                                                             \
    if (!(rig).start())                                                                                                \
        GTEST_SKIP() << "No pseudo-terminal can be had here (" << (rig).error                                          \
                     << "); the link's tests over a "                                                                  \
                        "serial line are skipped.";

std::vector<std::uint16_t> loadProgram(zamo::clsHub& hub, int n, int words)
{
    std::vector<std::uint16_t> sent{0x0030};
    hub.AssignIF(n, 2);
    hub.WriteData(n, 0x0030);
    for (int i = 0; i < words; ++i) {
        const auto w = static_cast<std::uint16_t>(((200 + 3 * i) << 4) | (i % 16));
        hub.WriteData(n, static_cast<qint16>(w));
        sent.push_back(w);
    }
    hub.PacketizePG(n);
    return sent;
}

// The simulator answers on its own thread: wait (a real second at most) for what it should reach.
template <class F>
bool eventually(simsi::PtySiteInterface& si, F f)
{
    for (int i = 0; i < 100; ++i) {
        if (si.with(f)) return true;
        QThread::msleep(10);
    }
    return false;
}

} // namespace

TEST(PtyLink, programSentWithAcknowledgement_reachesTheImage)
{
    PtyRig rig;
    START_OR_SKIP(rig);
    const auto words = loadProgram(*rig.hub, 8, 50);
    EXPECT_TRUE(rig.hub->SendProgram(8));
    const auto [transfer, nibble] = rig.si.with(
        [&](simsi::SiteInterface& s) { return std::make_pair(s.lastTransfer(8), s.nibble(8, words[5] >> 4)); });
    EXPECT_EQ(transfer, words);
    EXPECT_EQ(nibble, words[5] & 0xF);
    // The frame dumps: every frame decoded, every answer tagged.
    EXPECT_EQ(rig.logCount(QStringLiteral("Buffer SOH: 1 Pkt#: 1 PktCmp#: FE HubID#: AC66 Len: 3")), 1);
    EXPECT_EQ(rig.logCount(QStringLiteral("Buffer SOH: 1 Pkt#: 4 PktCmp#: FB HubID#: AC66 Len: 32")), 1);
    EXPECT_EQ(rig.logCount(QStringLiteral("Received in Sendbuffer : ACK: ")), 5);
    EXPECT_EQ(rig.logCount(QStringLiteral("Received in HailHub : NAK: ")), 1);
    EXPECT_EQ(rig.logCount(QStringLiteral("Received in Send_and_HandleEOT : ACK: ")), 1);
}

TEST(PtyLink, nakRetryCanTimeout_allRecovered)
{
    PtyRig rig;
    START_OR_SKIP(rig);
    const auto words = loadProgram(*rig.hub, 3, 40);
    rig.hub->setRetries(2);
    rig.si.with([](simsi::SiteInterface& s) {
        s.addFault(Trigger::Frame, Fault::Nak);     // frame 1 refused, sent again
        s.addFault(Trigger::Frame, Fault::Pass, 2); // frames 1 and 2 accepted
        s.addFault(Trigger::Frame, Fault::Can);     // frame 3: start again
        s.addFault(Trigger::Frame, Fault::Pass);
        s.addFault(Trigger::Frame, Fault::Silence); // frame 2 again: no answer, the attempt fails
    });
    EXPECT_TRUE(rig.hub->SendProgram(3));
    const auto [transfer, enquiries] =
        rig.si.with([](simsi::SiteInterface& s) { return std::make_pair(s.lastTransfer(3), s.enquiries()); });
    EXPECT_EQ(transfer, words);
    EXPECT_EQ(enquiries, 2); // the second attempt hailed again
    EXPECT_EQ(rig.logCount(QStringLiteral("Received in Sendbuffer : NAK: ")), 1);
    EXPECT_EQ(rig.logCount(QStringLiteral("Received in Sendbuffer : CAN: ")), 1);
}

TEST(PtyLink, cancel_stopsTheSend)
{
    PtyRig rig;
    START_OR_SKIP(rig);
    loadProgram(*rig.hub, 3, 40);
    rig.si.with([](simsi::SiteInterface& s) { s.addFault(Trigger::Frame, Fault::Silence); });
    // The cancel button's click arrives as an event while the link waits.
    QTimer::singleShot(300, [&] { rig.link.syncFlags->CancelCommFlag = true; });
    EXPECT_FALSE(rig.hub->SendProgram(3));
    EXPECT_FALSE(rig.port->isOpen());
}

TEST(PtyLink, alarmUpload_ofSeveralPackets)
{
    PtyRig rig;
    START_OR_SKIP(rig);
    std::vector<simsi::AlarmRecord> records;
    for (int i = 0; i < 30; ++i)
        records.push_back({static_cast<std::uint8_t>(i % 4), static_cast<std::uint8_t>(10 + i),
                           static_cast<std::uint16_t>(i * 2000)});
    rig.si.with([&](simsi::SiteInterface& s) {
        s.setAlarmRecords(records);
        s.addFault(Trigger::AlarmPacket, Fault::Pass);
        s.addFault(Trigger::AlarmPacket, Fault::BadCrc);
    });
    EXPECT_TRUE(rig.hub->DemandAlarms());
    EXPECT_EQ(rig.hub->alarmBuffer().size(), 120u);
    const auto forTwo = rig.hub->RetrieveAlarms(2);
    ASSERT_EQ(forTwo.size(), 7);
    EXPECT_EQ(forTwo[0].code, 12);
    EXPECT_EQ(forTwo[0].value, 4000);
    EXPECT_EQ(rig.logCount(QStringLiteral("CRC Bad - Send NAK")), 1);
}

TEST(PtyLink, modemDialConnectAndHangUp)
{
    simsi::SiteInterface::Options o;
    o.modem = true;
    PtyRig rig(o);
    START_OR_SKIP(rig);
    rig.hub->setcomType(1);
    rig.hub->PhoneNum = QStringLiteral("0123 456");
    rig.si.with([](simsi::SiteInterface& s) { s.setDialResult("0123 456", simsi::DialResult::Connect, 100); });
    EXPECT_TRUE(rig.hub->ConnectPCandHub());
    EXPECT_EQ(rig.hub->LastModemResponse(), QStringLiteral("Connected"));
    EXPECT_TRUE(rig.si.with([](simsi::SiteInterface& s) { return s.carrier(); }));
    EXPECT_TRUE(rig.hub->Initialize());
    rig.hub->Disconnect();
    EXPECT_TRUE(eventually(rig.si, [](simsi::SiteInterface& s) { return !s.carrier(); })) << [&] {
        std::string t;
        for (const auto& l : rig.si.with([](simsi::SiteInterface& s) { return s.takeTrace(); })) t += l + "\n";
        for (const QString& l : rig.log->lines()) t += l.toStdString() + "\n";
        return t;
    }();
    EXPECT_EQ(rig.si.with([](simsi::SiteInterface& s) { return s.modemCommands().back(); }), "ATH;");
}

TEST(PtyLink, busyLine_isReported)
{
    simsi::SiteInterface::Options o;
    o.modem = true;
    PtyRig rig(o);
    START_OR_SKIP(rig);
    rig.hub->setcomType(1);
    rig.hub->PhoneNum = QStringLiteral("555");
    rig.si.with([](simsi::SiteInterface& s) { s.setDialResult("555", simsi::DialResult::Busy); });
    EXPECT_FALSE(rig.hub->ConnectPCandHub());
    EXPECT_EQ(rig.hub->LastModemResponse(), QStringLiteral("Phone line is busy"));
    EXPECT_FALSE(rig.port->isOpen());
}

TEST(PtyLink, loopTest_findsTheUnit)
{
    PtyRig rig;
    START_OR_SKIP(rig);
    EXPECT_EQ(rig.hub->ConnectLoopTest(), zamo::clsHub::tcFound);
}

TEST(QtLinkPort, devicePaths_comeFromTheSettingsOnly)
{
    auto settings = std::make_shared<MemorySettingsStore>();
    zamo::QtLinkPort port(settings);
    EXPECT_EQ(port.devicePath(1), QString());
    EXPECT_EQ(port.devicePath(4), QString());
    EXPECT_EQ(port.devicePath(0), QString());
    EXPECT_EQ(port.devicePath(9), QString());
    settings->writeString(QStringLiteral("Settings"), QStringLiteral("ComPortDevice3"), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(port.devicePath(3), QStringLiteral("/dev/ttyUSB0"));
}

// A port whose device no setting gives is refused at once, naming the value to set; the machine's own
// serial ports are never tried in its place.
TEST(QtLinkPort, noDeviceSet_isRefusedAtOnce_namingTheValueToSet)
{
    auto settings = std::make_shared<MemorySettingsStore>();
    zamo::QtLinkPort port(settings);
    for (const int n : {1, 2, 8}) {
        try {
            port.open(n);
            ADD_FAILURE() << "COM " << n << " opened without a device";
        } catch (const zamo::LinkPortError& e) {
            EXPECT_EQ(e.kind, zamo::LinkPortError::InvalidPort) << n;
            EXPECT_EQ(e.deviceFault, zamo::LinkPortError::NoDeviceSet) << n;
            EXPECT_EQ(e.setting, QStringLiteral("ComPortDevice%1").arg(n));
            EXPECT_TRUE(e.value.isEmpty());
        }
        EXPECT_FALSE(port.isOpen());
    }
}

TEST(QtLinkPort, missingDeviceOrOneThatIsNoTerminal_isRefused)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("not-a-tty"));
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    auto settings = std::make_shared<MemorySettingsStore>();
    settings->writeString(QStringLiteral("Settings"), QStringLiteral("ComPortDevice1"),
                          dir.filePath(QStringLiteral("missing")));
    settings->writeString(QStringLiteral("Settings"), QStringLiteral("ComPortDevice2"), plain);
    settings->writeString(QStringLiteral("Settings"), QStringLiteral("ComPortDevice3"),
                          QStringLiteral("relative/path"));
    zamo::QtLinkPort port(settings);
    const std::pair<int, zamo::LinkPortError::Kind> cases[] = {
        {1, zamo::LinkPortError::InvalidPort}, {2, zamo::LinkPortError::Other}, {3, zamo::LinkPortError::InvalidPort}};
    for (auto [n, kind] : cases) {
        try {
            port.open(n);
            ADD_FAILURE() << "port " << n << " opened";
            port.close();
        } catch (const zamo::LinkPortError& e) {
            EXPECT_EQ(e.kind, kind) << "port " << n;
        }
        EXPECT_FALSE(port.isOpen());
    }
}

TEST(PtyLink, repliesArrivingInPieces_areStillRead)
{
    simsi::SiteInterface::Options o;
    o.dribbleMs = 3;
    PtyRig rig(o);
    START_OR_SKIP(rig);
    std::vector<simsi::AlarmRecord> records;
    for (int i = 0; i < 12; ++i) records.push_back({1, static_cast<std::uint8_t>(i), static_cast<std::uint16_t>(i)});
    rig.si.with([&](simsi::SiteInterface& s) { s.setAlarmRecords(records); });
    const auto words = loadProgram(*rig.hub, 1, 20);
    EXPECT_TRUE(rig.hub->SendProgram(1));
    EXPECT_TRUE(rig.hub->DemandAlarms());
    EXPECT_EQ(rig.hub->RetrieveAlarms(1).size(), 12);
    // The packets came in more reads than there were packets.
    int reads = 0;
    for (const QString& l : rig.log->lines())
        reads += l.startsWith(QLatin1String("Received in ReceiveAlarms : ")) ? 1 : 0;
    EXPECT_GT(reads, 3);
    EXPECT_EQ(rig.si.with([](simsi::SiteInterface& s) { return s.lastTransfer(1); }), words);
}

// The hub keeps its alarms until the program's ACK after the hub's EOT confirms them. The link closes
// its port right after that ACK; the close must let the byte reach the line, or the hub uploads the
// same alarms again next time. This hub looks at the line only every few milliseconds, so the ACK is
// still unread when the port closes.
TEST(PtyLink, repeatedAlarmUploads_eachFinalAckReachesTheHub)
{
    simsi::SiteInterface::Options o;
    o.readPauseMs = 5;
    PtyRig rig(o);
    START_OR_SKIP(rig);
    constexpr int kUploads = 12;
    for (int i = 1; i <= kUploads; ++i) {
        const simsi::AlarmRecord record{1, static_cast<std::uint8_t>(i), static_cast<std::uint16_t>(100 + i)};
        rig.si.with([&](simsi::SiteInterface& s) { s.addAlarmRecords({record}); });
        rig.hub->ResetAlarmBuf();
        ASSERT_TRUE(rig.hub->DemandAlarms()) << "upload " << i;
        rig.hub->Disconnect();
        // Exactly the new alarm came, and the hub heard that it arrived.
        EXPECT_EQ(rig.hub->RetrieveAlarms(1), (QList<zamo::AlarmRecord>{{record.code, record.value}}))
            << "upload " << i;
        EXPECT_TRUE(eventually(rig.si, [&](simsi::SiteInterface& s) { return s.alarmUploadsCompleted() == i; }))
            << "the final ACK of upload " << i << " never reached the hub";
        EXPECT_EQ(rig.si.with([](simsi::SiteInterface& s) { return s.alarmsHeld(); }), 0u) << "upload " << i;
    }
}

// ---- the device a COM port number stands for -----------------------------------------------------

namespace {

// A path of exactly `length` characters in `dir` that links to `target`.
QString linkOfLength(const QString& dir, int length, const QString& target)
{
    const int nameLength = length - int(dir.size()) - 1;
    if (nameLength < 1) return {};
    const QString path = dir + QLatin1Char('/') + QString(nameLength, QLatin1Char('d'));
    return QFile::link(target, path) ? path : QString();
}

struct DeviceCase {
    const char* name;
    QString value;                          // written raw after "ComPortDevice<n>=" in the settings file
    int expectedCode;                       // of the hardwire loop test
    zamo::LinkPortError::DeviceFault fault; // the fault the link names, if any
};

} // namespace

// The settings value ComPortDevice<n> is read whole, whatever its length; a value that cannot serve
// fails the port with the value named, never falling back to another device.
TEST(QtLinkPort, deviceSetting_isReadWhole_andNeverFallsBackToAnotherDevice)
{
    simsi::PtySiteInterface si;
    std::string error;
    if (!si.start(&error)) GTEST_SKIP() << "No pseudo-terminal can be had here (" << error << ")";
    QTemporaryDir dir(QStringLiteral("/tmp/zd-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    const QString pty = QString::fromStdString(si.slavePath());
    const QString plainFile = dir.filePath(QStringLiteral("plain"));
    {
        QFile f(plainFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString long49 = linkOfLength(dir.path(), 49, pty);
    const QString long50 = linkOfLength(dir.path(), 50, pty);
    const QString long120 = linkOfLength(dir.path(), 120, pty);
    ASSERT_FALSE(long49.isEmpty() || long50.isEmpty() || long120.isEmpty());

    using F = zamo::LinkPortError;
    // COM 1 stays absent; COM 2 to 8 each get one value.
    const std::vector<std::pair<int, DeviceCase>> cases = {
        {2, {"49 characters", long49, zamo::clsHub::tcFound, F::NoDeviceFault}},
        {3, {"50 characters", long50, zamo::clsHub::tcFound, F::NoDeviceFault}},
        {4, {"120 characters", long120, zamo::clsHub::tcFound, F::NoDeviceFault}},
        {5, {"relative", QStringLiteral("ttyUSB0"), zamo::clsHub::tcInvalidPort, F::NotAbsolute}},
        {6, {"missing", dir.filePath(QStringLiteral("gone")), zamo::clsHub::tcInvalidPort, F::DeviceMissing}},
        {7, {"not a terminal", plainFile, zamo::clsHub::tcOther, F::NotATerminal}},
        {8, {"unreadable", QStringLiteral("/dev/one, /dev/two"), zamo::clsHub::tcInvalidPort, F::SettingUnreadable}},
    };
    const QString iniPath = dir.filePath(QStringLiteral("Zamo.ini"));
    {
        QFile ini(iniPath);
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Text));
        QByteArray text = "[Settings]\n";
        for (const auto& [n, c] : cases)
            text += "ComPortDevice" + QByteArray::number(n) + "=" + c.value.toUtf8() + "\n";
        ini.write(text);
    }
    auto settings = std::make_shared<zam::IniSettingsStore>(iniPath);
    auto port = std::make_shared<zamo::QtLinkPort>(settings);
    auto controls = std::make_shared<zamo::LinkControls>(port, std::make_shared<zamo::QtLinkClock>(kClockScale));
    LinkServices link;
    link.settings = settings;

    EXPECT_EQ(port->devicePath(1), QString()); // absent: no device
    for (const auto& [n, c] : cases) {
        SCOPED_TRACE(c.name);
        zamo::clsHub hub(link.ports(), controls);
        hub.setComPortNumber(n);
        EXPECT_EQ(port->devicePath(n), c.value.trimmed());
        EXPECT_EQ(hub.ConnectLoopTest(), c.expectedCode);
        hub.Disconnect();
        const zamo::LinkPortError* fault = hub.deviceFault();
        if (c.fault == F::NoDeviceFault) {
            EXPECT_EQ(fault, nullptr);
        } else {
            ASSERT_NE(fault, nullptr);
            EXPECT_EQ(fault->deviceFault, c.fault);
            EXPECT_EQ(fault->setting, QStringLiteral("ComPortDevice%1").arg(n));
            EXPECT_EQ(fault->value, c.value);
        }
        EXPECT_FALSE(port->isOpen());
    }
    // The long names reached the simulated unit, and nothing else did.
    EXPECT_EQ(si.with([](simsi::SiteInterface& s) { return s.enquiries(); }), 3);
}
