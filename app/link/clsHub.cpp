#include "link/clsHub.h"

#include "link/AlarmReceiver.h"
#include "link/DialString.h"
#include "link/FrameDump.h"
#include "link/LinkBytes.h"

#include "core/AppServices.h"
#include "core/SettingsMgr.h"

#include "zamplatform/Clock.h"
#include "zamplatform/Regional.h"
#include "zamplatform/SettingsStore.h"
#include "zamplatform/ZamError.h"

#include <QDebug>

namespace zamo {

namespace lb = linkbytes;

namespace {

const QString kSource = QStringLiteral("clsHub");
const QString kHardwireSettings = QStringLiteral("1200,N,8,1");
constexpr int kHardwireSettleMs = 1500;
constexpr int kModemSettleMs = 2000;
constexpr int kRetryPauseMs = 3000;
constexpr int kNoConnectionPauseMs = 4000;

// Switches the shared timer off when a routine leaves, however it leaves.
class TimerOff {
public:
    explicit TimerOff(LinkControls& c) : m_c(c) {}
    ~TimerOff() { m_c.setTimerEnabled(false); }
    TimerOff(const TimerOff&) = delete;
    TimerOff& operator=(const TimerOff&) = delete;

private:
    LinkControls& m_c;
};

QByteArray oneByte(std::uint8_t b)
{
    return QByteArray(1, static_cast<char>(b));
}

std::uint8_t firstByte(const QByteArray& bytes)
{
    return static_cast<std::uint8_t>(bytes.at(0));
}

int statusOf(const LinkPortError& e)
{
    switch (e.kind) {
    case LinkPortError::InvalidPort: return clsHub::tcInvalidPort;
    case LinkPortError::AlreadyOpen: return clsHub::tcInUse;
    default: return clsHub::tcOther;
    }
}

} // namespace

clsHub::clsHub(const AppServices& services, std::shared_ptr<LinkControls> controls)
    : m_controls(std::move(controls)), m_log(services.commLog), m_texts(services.texts),
      m_settings(services.settings), m_clock(services.clock), m_flags(services.syncFlags)
{
    m_controls->addListener(this);
    try {
        if (port().isOpen())
            port().close();
    } catch (...) {
    }
    // Each setting is guarded on its own: a failure is logged and shown, and the next one is made.
    const auto guarded = [&](const auto& fn) {
        try {
            fn();
        } catch (...) {
            logLine(QStringLiteral("Error initializing ComPort for SI"));
            if (services.boxes)
                services.boxes->msgBox(QStringLiteral("Error initializing ComPort for SI"), MessageBoxes::OkOnly,
                                       MessageBoxes::NoIcon, QString());
        }
    };
    guarded([&] { port().setHandshaking(LinkPort::NoHandshaking); });
    guarded([&] { port().setRts(true); });
    guarded([&] { port().setDtr(true); });
    guarded([&] { m_controls->setInputModeText(false); });
    guarded([&] {
        port().clearInput();
        port().drainOutput();
    });
    guarded([&] { m_controls->setReceiveThreshold(0); });
    guarded([&] { m_controls->setTimerEnabled(false); });
}

clsHub::~clsHub()
{
    try {
        Disconnect();
    } catch (...) {
    }
    m_controls->removeListener(this);
}

// ---- properties ----

void clsHub::setRFidentity(qint16 v)
{
    m_rfIdentity = v;
    const auto u = static_cast<std::uint16_t>(v);
    m_hubHigh = static_cast<std::uint8_t>(u >> 8);
    m_hubLow = static_cast<std::uint8_t>(u & 0xFF);
}

void clsHub::setcomType(int v)
{
    if (v < 0 || v > 3)
        zam::raiseRuntime(zam::errInvalidProcedureCall, kSource);
    m_comType = static_cast<qint16>(v);
}

void clsHub::setComPortNumber(int v)
{
    if (v < 1 || v > 8)
        zam::raiseRuntime(zam::errInvalidProcedureCall, kSource);
    m_comPortNumber = v;
}

QString clsHub::LastModemResponse() const
{
    static constexpr int kTexts[] = {186, 607, 608, 609, 610, 611, 612};
    if (m_modemCode < 0 || m_modemCode > 6 || !m_texts)
        return {};
    const int number = kTexts[m_modemCode];
    return m_texts->has(number) ? m_texts->text(number) : QString();
}

void clsHub::onCarrierChanged()
{
    if (m_connected)
        m_cancelCommunications = true;
}

// ---- helpers ----

bool clsHub::cancelRequested() const
{
    return m_flags && m_flags->CancelCommFlag;
}

void clsHub::pause(int ms)
{
    WaitMilliseconds(ms, *m_controls);
}

void clsHub::logLine(const QString& text, bool noDate, bool leadingCR, bool trailingCR)
{
    // Writing the log never changes what the link does: the writer reports its own failures, and
    // anything it throws is noted once here and otherwise ignored.
    if (!m_log)
        return;
    try {
        m_log->WriteCommLog(text, noDate, leadingCR, trailingCR);
    } catch (...) {
        if (!m_logFailed)
            qWarning("Communication log could not be written; the link goes on without it");
        m_logFailed = true;
    }
}

void clsHub::logLines(const QStringList& lines)
{
    if (!m_log)
        return;
    try {
        m_log->appendLines(lines);
    } catch (...) {
        if (!m_logFailed)
            qWarning("Communication log could not be written; the link goes on without it");
        m_logFailed = true;
    }
}

QString clsHub::modemLineSettings()
{
    int baud = 0;
    if (m_settings)
        baud = RegistryMgr::ReadSetting(*m_settings, Setting::BaudRate).trimmed().toInt();
    if (baud != 2400 && baud != 4800 && baud != 9600 && baud != 19200)
        baud = 19200;
    m_baudInUse = baud;
    return QStringLiteral("%1,N,8,1").arg(baud);
}

void clsHub::openPort()
{
    openPortNumber(m_comPortNumber);
}

void clsHub::openPortNumber(int portNumber)
{
    try {
        port().open(portNumber);
    } catch (const LinkPortError& e) {
        if (e.deviceFault != LinkPortError::NoDeviceFault)
            m_deviceFault = e;
        throw;
    }
}

void clsHub::setUpHardwire(bool clearQueues)
{
    port().setLineSettings(kHardwireSettings);
    port().setHandshaking(LinkPort::NoHandshaking);
    m_controls->setInputModeText(false);
    if (!port().isOpen())
        openPort();
    port().setDtr(true);
    port().setRts(true);
    if (clearQueues) {
        port().clearInput();
        port().drainOutput();
    }
}

QByteArray clsHub::readInput()
{
    QByteArray bytes = port().readAll();
    m_dataFlag = false;
    return bytes;
}

void clsHub::SendControlByte(std::uint8_t b)
{
    if (!port().isOpen())
        return;
    port().drainOutput();
    port().write(oneByte(b));
    DumpOutputByte(b);
}

// ---- serial port and modem ----

int clsHub::WaitModemResponse(const QString& command, int seconds)
{
    const int threshold = m_controls->receiveThreshold();
    m_controls->setInputModeText(true);
    m_controls->setReceiveThreshold(0);
    // A stale reply in the input queue must not be taken for the answer to this command.
    port().clearInput();
    port().write(command.toLatin1());
    const qint64 deadline = m_controls->nowMs() + static_cast<qint64>(seconds) * 1000;
    QString reply;
    bool found = false;
    static const struct {
        const char* word;
        int code;
    } kKeywords[] = {{"OK", mrOK}, {"ERROR", mrError}, {"DIAL", mrNoDialTone},
                     {"CONNECT", mrConnect}, {"NO CARRIER", mrNoCarrier}, {"BUSY", mrBusy}};
    while (m_controls->nowMs() <= deadline) {
        if (cancelRequested()) {
            Disconnect();
            return m_modemCode;
        }
        pause(500);
        reply += QString::fromLatin1(port().readAll());
        if (found) {
            if (reply.contains(QLatin1Char('\r')) || reply.contains(QLatin1Char('\n')))
                break;
        } else {
            for (const auto& k : kKeywords) {
                if (reply.contains(QLatin1String(k.word))) {
                    m_modemCode = k.code;
                    found = true;
                    break;
                }
            }
        }
        pump();
    }
    logLine(QLatin1Char('"') + printableText(reply) + QLatin1Char('"'), true);
    if (m_controls->nowMs() > deadline) {
        Disconnect();
        m_modemCode = mrTimeout;
        return mrTimeout;
    }
    m_controls->setReceiveThreshold(threshold);
    m_controls->setInputModeText(false);
    return m_modemCode;
}

bool clsHub::TryToOpen(int portNumber, int& status)
{
    status = tcNoAnswer;
    m_deviceFault.reset();
    const QString probe = QStringLiteral("ATV1Q0\r\n");
    const QString settings = modemLineSettings();
    logLine(QStringLiteral("CommPort Settings: [") + settings + QStringLiteral("]\r"));
    m_controls->setInputModeText(true);
    QString text;
    try {
        port().setLineSettings(settings);
        openPortNumber(portNumber);
        port().clearInput();
        port().write(probe.toLatin1());
        pause(1000);
        text = QString::fromLatin1(port().readAll());
    } catch (const LinkPortError& e) {
        status = statusOf(e);
        return false;
    } catch (...) {
        status = tcOther;
        return false;
    }
    const bool ok = text.lastIndexOf(QStringLiteral("OK")) >= 0;
    status = ok ? tcFound : tcNoAnswer;
    m_modemCode = ok ? mrOK : mrNoDialTone;
    m_controls->setInputModeText(false);
    try {
        if (port().isOpen())
            port().close();
    } catch (...) {
    }
    return ok;
}

void clsHub::HangUpModem()
{
    if (!port().isOpen())
        return;
    m_controls->setInputModeText(true);
    m_controls->setReceiveThreshold(0);
    // The escape sequence is only recognised after a guard time of silence on both sides.
    pause(kModemGuardMs);
    port().write(QByteArrayLiteral("+++"));
    pause(2000);
    logLine(QStringLiteral("Hanging up modem"));
    port().clearInput();
    port().write(QByteArrayLiteral("ATH;\r"));
    // Wait (briefly) for the modem to answer, so the port is not closed under a modem still busy
    // with the command.
    QByteArray reply;
    const qint64 deadline = m_controls->nowMs() + kHangUpAnswerMs;
    while (m_controls->nowMs() < deadline && !reply.contains("OK") && !reply.contains("NO CARRIER")) {
        pump();
        reply += port().readAll();
    }
}

void clsHub::Disconnect()
{
    if (!port().isOpen())
        return;
    try {
        if (m_comType == 1)
            HangUpModem();
    } catch (...) {
    }
    m_connected = false;
    try {
        port().drainOutput();
    } catch (...) {
    }
    m_controls->setReceiveThreshold(0);
    port().close();
}

int clsHub::NumberOfPorts()
{
    int last = 0;
    for (int p = 1; p <= 8; ++p) {
        try {
            port().open(p);
            port().readAll();
            port().close();
            last = p;
        } catch (...) {
            try {
                port().close();
            } catch (...) {
            }
            return last;
        }
    }
    return 8;
}

// ---- connecting ----

bool clsHub::ConnectToHub()
{
    m_modemCode = mrOK;
    m_phoneRejected = false;
    m_deviceFault.reset();
    try {
        if (m_comType == 1) {
            if (!isValidDialString(PhoneNum)) {
                // Only dial characters reach the modem: anything else fails this site.
                m_phoneRejected = true;
                logLine(QStringLiteral("Invalid telephone number [") + printableText(PhoneNum) + QStringLiteral("]"));
                m_connected = false;
                return false;
            }
            // A line left up by a failed hail is hung up before the next dial.
            if (port().isOpen())
                HangUpModem();
            port().drainOutput();
            const QString dial = QStringLiteral("ATDT") + PhoneNum + QStringLiteral("\r");
            logLine(QStringLiteral("Connecting to modem [") + dial + QStringLiteral("]\r"));
            const QString settings = modemLineSettings();
            port().setLineSettings(settings);
            logLine(QStringLiteral("CommPort Settings: [") + settings + QStringLiteral("]\r"));
            if (!port().isOpen()) {
                m_controls->setInputModeText(false);
                port().setHandshaking(LinkPort::RtsCts);
                openPort();
            }
            pause(kModemSettleMs);
            const qint64 before = m_controls->nowMs();
            logLine(QStringLiteral("Time Before Modem Connection Attempt: "), false, true, true);
            WaitModemResponse(dial, 50);
            logLine(QStringLiteral("Time After Modem Connection Attempt: "), false, true, true);
            logLine(QStringLiteral("Elapsed Time = (%1 sec) ").arg((m_controls->nowMs() - before) / 1000));
            if (m_modemCode != mrConnect) {
                m_connected = false;
                Disconnect();
                return false;
            }
            m_connected = true;
        } else {
            setUpHardwire(true);
            logLine(QStringLiteral("CommPort Settings: [") + kHardwireSettings + QStringLiteral("]"));
            const zam::DateTime now = m_clock ? m_clock->now() : zam::clock()->now();
            logLine(QStringLiteral("Time = ") + zam::Regional::toText(now));
            pause(kHardwireSettleMs);
        }
        m_controls->setReceiveThreshold(1);
        port().clearInput();
        return HailHub();
    } catch (...) {
        return false;
    }
}

bool clsHub::HailHub()
{
    TimerOff off(*m_controls);
    m_controls->setTimerInterval(1000);
    port().clearInput();
    m_dataFlag = false;
    m_controls->setTimerEnabled(true);
    bool answered = false;
    for (int attempt = 0; attempt < 3 && !answered; ++attempt) {
        SendControlByte(lb::kENQ);
        if (cancelRequested()) {
            Disconnect();
            return false;
        }
        int ticks = 0;
        while (ticks < 2) {
            pump();
            if (cancelRequested()) {
                Disconnect();
                return false;
            }
            if (m_tickFlag) {
                m_tickFlag = false;
                ++ticks;
            }
            if (m_dataFlag) {
                const QByteArray bytes = readInput();
                if (bytes.isEmpty())
                    continue;
                DumpInput(QStringLiteral("HailHub"), bytes);
                answered = firstByte(bytes) == lb::kNAK;
                break; // any other first byte ends this attempt
            }
        }
    }
    return answered;
}

bool clsHub::ConnectPCandHub()
{
    if (!port().isOpen())
        m_connected = ConnectToHub();
    return m_connected;
}

bool clsHub::ResetPort()
{
    m_deviceFault.reset();
    try {
        if (m_comType == 1) {
            const QString settings = modemLineSettings();
            if (!port().isOpen()) {
                port().setLineSettings(settings);
                m_controls->setInputModeText(false);
                port().setHandshaking(LinkPort::RtsCts);
                openPort();
            }
            pause(kModemSettleMs);
        } else {
            setUpHardwire(false);
            pause(kHardwireSettleMs);
        }
        m_controls->setReceiveThreshold(1);
        port().clearInput();
        port().drainOutput();
        return HailHub();
    } catch (...) {
        return false;
    }
}

int clsHub::ConnectLoopTest()
{
    if (port().isOpen())
        return tcNotTested;
    return OpenPortAndLoopTest();
}

int clsHub::OpenPortAndLoopTest()
{
    m_deviceFault.reset();
    try {
        setUpHardwire(true);
        pause(kHardwireSettleMs);
        m_controls->setReceiveThreshold(1);
        port().clearInput();
        return HailLoopTest();
    } catch (const LinkPortError& e) {
        return statusOf(e);
    } catch (...) {
        return tcOther;
    }
}

int clsHub::HailLoopTest()
{
    TimerOff off(*m_controls);
    m_controls->setTimerInterval(1000);
    port().clearInput();
    m_dataFlag = false;
    m_controls->setTimerEnabled(true);
    int code = tcNoAnswer;
    for (int attempt = 0; attempt < 5 && code == tcNoAnswer; ++attempt) {
        SendControlByte(lb::kENQ);
        int ticks = 0;
        while (ticks < 2) {
            pump();
            if (m_tickFlag) {
                m_tickFlag = false;
                ++ticks;
            }
            if (m_dataFlag) {
                const QByteArray bytes = readInput();
                if (bytes.isEmpty())
                    continue;
                DumpInput(QStringLiteral("HailLoopTest"), bytes);
                if (firstByte(bytes) == lb::kENQ)
                    code = tcEcho;
                else if (firstByte(bytes) == lb::kNAK)
                    code = tcFound;
                break;
            }
        }
    }
    return code;
}

// ---- controller interfaces ----

void clsHub::AssignIF(int n, int ifType)
{
    try {
        if (n < 0 || n > lb::kMaxInterfaceNumber)
            return;
        auto ifc = std::make_unique<clsIF>();
        ifc->LoadHub(m_rfIdentity);
        ifc->setIF_Num(n);
        ifc->IFtype = ifType;
        ifc->WriteByte(static_cast<std::uint8_t>(n));
        ifc->WriteByte(0);
        ifc->WriteByte((ifType == 2 || ifType == 3) ? lb::kHeaderLongImage : lb::kHeaderShortImage);
        m_interfaces[static_cast<std::size_t>(n)] = std::move(ifc);
    } catch (...) {
    }
}

void clsHub::ensureInterface(int n, const char* source) const
{
    if (n < 0 || n > lb::kMaxInterfaceNumber)
        zam::raiseRuntime(zam::errSubscriptOutOfRange, QString::fromLatin1(source));
    if (!m_interfaces[static_cast<std::size_t>(n)])
        zam::raiseRuntime(zam::errObjectNotSet, QString::fromLatin1(source));
}

clsIF* clsHub::interfaceAt(int n) const
{
    if (n < 0 || n > lb::kMaxInterfaceNumber)
        return nullptr;
    return m_interfaces[static_cast<std::size_t>(n)].get();
}

void clsHub::WriteData(int n, qint16 word)
{
    ensureInterface(n, "clsHub.WriteData");
    interfaceAt(n)->WriteData(word);
}

void clsHub::PacketizePG(int n)
{
    ensureInterface(n, "clsHub.PacketizePG");
    interfaceAt(n)->PacketizePG([this] { pump(); });
}

std::uint8_t clsHub::GetPacketBuffer(int n, int i) const
{
    ensureInterface(n, "clsHub.GetPacketBuffer");
    return interfaceAt(n)->GetPacketBuffer(i);
}

qint16 clsHub::GetPktBufSize(int n) const
{
    ensureInterface(n, "clsHub.GetPktBufSize");
    return interfaceAt(n)->GetPktBufSize();
}

qint16 clsHub::GetSensBufSize(int n) const
{
    ensureInterface(n, "clsHub.GetSensBufSize");
    return interfaceAt(n)->GetSensBufSize();
}

std::uint8_t clsHub::GetSensBufByte(int n, int i) const
{
    ensureInterface(n, "clsHub.GetSensBufByte");
    return interfaceAt(n)->GetSensBufByte(i);
}

void clsHub::ResetProgramBuf(int n)
{
    ensureInterface(n, "clsHub.ResetProgramBuf");
    interfaceAt(n)->ResetProgramBuf();
}

void clsHub::ResetCmdBuf(int n)
{
    ensureInterface(n, "clsHub.ResetCmdBuf");
    interfaceAt(n)->ResetCommandBuf();
}

// ---- sensor and repair commands ----

std::uint8_t clsHub::ConvertTriggerDelay(int triggerDelay)
{
    if (triggerDelay == 0) return 0;
    if (triggerDelay <= 20) return 1;
    if (triggerDelay <= 40) return 2;
    if (triggerDelay <= 60) return 3;
    if (triggerDelay <= 80) return 4;
    if (triggerDelay <= 120) return 5;
    if (triggerDelay <= 140) return 6;
    if (triggerDelay <= 160) return 7;
    if (triggerDelay <= 300) return 8;
    return 0;
}

std::uint8_t clsHub::ConvertActiveDelay(qint16 ActualDelayTime)
{
    const int t = ActualDelayTime;
    if (t == 0) return 0;
    if (t <= 2) return 1;
    if (t <= 5) return 2;
    if (t <= 10) return 3;
    if (t <= 20) return 4;
    if (t <= 30) return 5;
    if (t <= 40) return 6;
    if (t <= 50) return 7;
    if (t <= 60) return 8;
    if (t <= 70) return 9;
    if (t <= 80) return 15;
    return 0;
}

void clsHub::SensorCmd(int n, int sensorNum, int response, int sensorType, int triggerDelay, int shutdownTime)
{
    ensureInterface(n, "clsHub.SensorCmd");
    clsIF* ifc = interfaceAt(n);
    const int command = sensorType == 0 ? 0 : response + 1;
    if (triggerDelay == 15) {
        // The reset marker: one trigger-delay frame carrying code 15.
        ifc->SetCommands(4, sensorNum, sensorType, 0, 15);
        return;
    }
    ifc->SetCommands(command, sensorNum, sensorType, 0, 0);
    ifc->SetCommands(4, sensorNum, sensorType, 0, ConvertTriggerDelay(triggerDelay));
    ifc->SetCommands(4, sensorNum, sensorType, 1, ConvertActiveDelay(static_cast<qint16>(shutdownTime)));
}

void clsHub::KillIF(std::uint8_t IFtoKill)
{
    ensureInterface(IFtoKill, "clsHub.KillIF");
    interfaceAt(IFtoKill)->SetCommands(9, IFtoKill, 1, 0, 0);
}

// ---- sending with acknowledgement ----

clsHub::Reply clsHub::classifyReply(const QByteArray& reply)
{
    if (reply.isEmpty())
        return Reply::Empty;
    switch (firstByte(reply)) {
    case lb::kACK: return Reply::Ack;
    case lb::kNAK: return Reply::Nak;
    case lb::kCAN: return Reply::Can;
    default: return Reply::Other;
    }
}

void clsHub::BuildHubInitCommand(std::uint8_t high, std::uint8_t low)
{
    m_hubCommandLength = 0;
    const std::uint8_t frame[9] = {lb::kSOH, 1, 0xFE, high, low, 3, lb::kHubDestination, lb::kHubInitialise, 0};
    for (std::uint8_t b : frame)
        m_hubCommands[static_cast<std::size_t>(m_hubCommandLength++)] = b;
    std::uint8_t h = 0;
    std::uint8_t l = 0;
    m_crc.compute(m_hubCommands.data(), 0, 8, h, l);
    m_hubCommands[9] = h;
    m_hubCommands[10] = l;
    m_hubCommandLength = 11;
}

bool clsHub::Sendbuffer(int n, int kind)
{
    try {
        m_dataFlag = false;
        TimerOff off(*m_controls);
        m_controls->setTimerInterval(1000);
        m_controls->setTimerEnabled(false);

        QByteArray copy;
        if (kind == 1 || kind == 2) {
            ensureInterface(n, "clsHub.Sendbuffer");
            const clsIF* ifc = interfaceAt(n);
            if (kind == 1)
                copy = QByteArray(reinterpret_cast<const char*>(ifc->packetData()), ifc->GetPktBufSize());
            else
                copy = QByteArray(reinterpret_cast<const char*>(ifc->commandData()), ifc->GetSensBufSize());
        } else if (kind == 3) {
            copy = QByteArray(reinterpret_cast<const char*>(m_hubCommands.data()), m_hubCommandLength);
        }
        copy.truncate(6401);
        const int length = static_cast<int>(copy.size());

        if (!m_connected)
            m_connected = ConnectToHub();
        if (!m_connected)
            return false;

        int position = 0;
        int sent = 0;
        int refusals = 0;
        int restarts = 0;
        bool failed = false;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(copy.constData());
        while (sent < length && !failed) {
            if (position + lb::kFrameLengthOffset >= length)
                return false; // a buffer that is not a run of whole frames
            const int frameLength = bytes[position + lb::kFrameLengthOffset] + lb::kFrameOverhead;
            if (position + frameLength > length)
                return false;
            const QByteArray frame = copy.mid(position, frameLength);
            sent += frameLength;
            const int next = position + frameLength;
            DumpBuffer(frame);
            port().write(frame);
            // Wait until the frame is on the line, but not for ever.
            const qint64 drainDeadline = m_controls->nowMs() + kDrainLimitMs;
            while (port().bytesToWrite() > 0) {
                if (cancelRequested()) {
                    Disconnect();
                    return false;
                }
                if (m_controls->nowMs() > drainDeadline) {
                    logLine(QStringLiteral("Send queue did not drain"));
                    return false;
                }
                pump();
            }
            m_controls->setTimerEnabled(true);
            int ticks = 0;
            bool answered = false;
            while (!answered && ticks < 10) {
                pump();
                if (cancelRequested()) {
                    Disconnect();
                    return false;
                }
                if (m_tickFlag) {
                    m_tickFlag = false;
                    ++ticks;
                }
                if (!m_dataFlag)
                    continue;
                const QByteArray reply = readInput();
                if (reply.isEmpty())
                    continue;
                DumpInput(QStringLiteral("Sendbuffer"), reply);
                switch (classifyReply(reply)) {
                case Reply::Ack:
                    position = next;
                    ticks = 0;
                    answered = true;
                    if (kind == 2)
                        Send_and_HandleEOT(); // its result does not stop the buffer
                    break;
                case Reply::Nak:
                    sent -= frameLength;
                    ++refusals;
                    ticks = 0;
                    answered = true;
                    if (refusals > kMaxRefusals)
                        failed = true;
                    break;
                case Reply::Can:
                    position = 0;
                    sent = 0;
                    ticks = 0;
                    answered = true;
                    // A hub that keeps asking for a restart fails the buffer after a few.
                    if (++restarts > kMaxRestarts)
                        failed = true;
                    break;
                default:
                    break; // not an answer: the wait goes on
                }
            }
            m_controls->setTimerEnabled(false);
            if (!answered)
                failed = true;
        }
        if (kind == 1 && !failed && !Send_and_HandleEOT())
            failed = true;
        return !failed;
    } catch (...) {
        return false;
    }
}

bool clsHub::Send_and_HandleEOT()
{
    TimerOff off(*m_controls);
    m_controls->setTimerInterval(1000);
    m_controls->setTimerEnabled(true);
    int ticks = 0;
    for (;;) {
        SendControlByte(lb::kEOT);
        for (;;) {
            if (ticks >= 10)
                return false;
            pump();
            if (m_tickFlag) {
                m_tickFlag = false;
                ++ticks;
            }
            if (!m_dataFlag)
                continue;
            const QByteArray reply = readInput();
            if (reply.isEmpty())
                continue;
            DumpInput(QStringLiteral("Send_and_HandleEOT"), reply);
            if (firstByte(reply) == lb::kACK)
                return true;
            break; // anything else: EOT again, within the same ten ticks
        }
    }
}

bool clsHub::Initialize()
{
    try {
        BuildHubInitCommand(m_hubHigh, m_hubLow);
        int attempts = 0;
        bool done = false;
        while (!done && attempts <= m_retries - 1) {
            pump();
            if (cancelRequested())
                return false;
            done = Sendbuffer(0, 3);
            ++attempts;
            if (!done && cannotConnect())
                break; // another attempt would meet the same refusal
            if (!done) {
                if (m_comType == 1) {
                    HangUpModem();
                    port().clearInput();
                }
                m_connected = false;
                pause(kRetryPauseMs);
            }
        }
        return done;
    } catch (...) {
        return false;
    }
}

bool clsHub::SendProgram(int n)
{
    try {
        int attempts = 0;
        bool done = false;
        while (!done && attempts <= m_retries - 1) {
            pump();
            if (cancelRequested()) {
                Disconnect();
                return false;
            }
            done = Sendbuffer(n, 1);
            ++attempts;
            if (!done && cannotConnect())
                break; // another attempt would meet the same refusal
            if (!done) {
                // The line is hung up before the next dial (ConnectToHub).
                if (m_comType == 1)
                    port().clearInput();
                m_connected = false;
                pause(kRetryPauseMs);
            }
        }
        return done;
    } catch (...) {
        return false;
    }
}

bool clsHub::SendHubCmds(int n)
{
    try {
        int attempts = 0;
        bool done = false;
        while (!done && attempts <= m_retries - 1) {
            pump();
            done = Sendbuffer(n, 2);
            ++attempts;
            if (!done && cannotConnect())
                break; // another attempt would meet the same refusal
            if (!done) {
                if (m_comType == 1) {
                    HangUpModem();
                    port().clearInput();
                }
                m_connected = false;
                pause(kRetryPauseMs);
            }
        }
        return done;
    } catch (...) {
        return false;
    }
}

// ---- alarm upload ----

QByteArray clsHub::alarmRequestFrame(int mode) const
{
    std::uint8_t high = 0;
    std::uint8_t low = 0;
    if (mode == 1) {
        high = m_hubHigh;
        low = m_hubLow;
    } else if (mode == 2) {
        high = 0xFF;
        low = 0xFF;
    }
    std::uint8_t frame[11] = {lb::kSOH, 1, 0xFE, high, low, 3, lb::kHubDestination, lb::kHubAlarmRequest,
                              lb::kAlarmRequestData, 0, 0};
    m_crc.compute(frame, 0, 8, frame[9], frame[10]);
    return QByteArray(reinterpret_cast<const char*>(frame), 11);
}

bool clsHub::AlarmReturnCommand(int mode)
{
    const QByteArray frame = alarmRequestFrame(mode);
    TimerOff off(*m_controls);
    m_controls->setTimerInterval(1000);
    m_controls->setTimerEnabled(true);
    port().drainOutput();
    // An earlier upload leaves the receive events off; the answer to the request needs them.
    m_controls->setReceiveThreshold(1);
    DumpBuffer(frame);
    int refusals = 0;
    while (refusals <= kMaxRefusals) {
        for (char c : frame)
            port().write(QByteArray(1, c));
        m_controls->setTimerInterval(1000);
        m_controls->setTimerEnabled(true);
        int ticks = 0;
        while (!m_dataFlag && ticks < 10) {
            pump();
            if (m_tickFlag) {
                m_tickFlag = false;
                ++ticks;
            }
        }
        if (!m_dataFlag)
            return false; // time-out
        const QByteArray reply = readInput();
        DumpInput(QStringLiteral("AlarmReturnCommand"), reply);
        if (!reply.isEmpty() && firstByte(reply) == lb::kACK)
            return true;
        // Every other answer counts, so a peer that keeps answering something else cannot keep
        // the request going.
        ++refusals;
    }
    return false;
}

bool clsHub::ReceiveAlarms()
{
    port().clearInput();
    m_controls->setReceiveThreshold(0);
    TimerOff off(*m_controls);
    m_controls->setTimerInterval(1000);
    SendControlByte(lb::kNAK);
    AlarmReceiver receiver(m_alarmBuffer,
                           {[this](std::uint8_t b) { SendControlByte(b); }, [this] { port().clearInput(); },
                            [this](int ms) { pause(ms); }, [this](const QString& s) { logLine(s); }});
    receiver.start();
    m_controls->setTimerEnabled(true);
    logLine(QStringLiteral("Enter receive alarms:"));
    while (!receiver.eotSeen() && !receiver.failed()) {
        if (cancelRequested()) {
            Disconnect();
            return false;
        }
        QByteArray bytes;
        bool read = false;
        if (port().bytesAvailable() > 0) {
            bytes = port().readAll();
            DumpInput(QStringLiteral("ReceiveAlarms"), bytes);
            read = true;
        }
        if (m_tickFlag) {
            receiver.tick();
            m_tickFlag = false;
            m_controls->setTimerEnabled(true);
        }
        pause(50);
        if (read)
            receiver.handlePass(bytes);
        receiver.checkTimeout();
        pump();
    }
    if (receiver.succeeded()) {
        logLine(QStringLiteral("Its good - Send ACK"));
        SendControlByte(lb::kACK);
        return true;
    }
    m_alarmBuffer.clear();
    return false;
}

bool clsHub::uploadAlarms(int mode, bool testCancel)
{
    try {
        int attempts = 0;
        bool received = false;
        while (!received && attempts < m_retries) {
            if (testCancel && cancelRequested()) {
                Disconnect();
                return false;
            }
            if (!m_connected)
                m_connected = ConnectToHub();
            if (m_connected) {
                if (AlarmReturnCommand(mode) && Send_and_HandleEOT())
                    received = ReceiveAlarms();
            } else if (cannotConnect()) {
                break; // another attempt would meet the same refusal
            } else {
                pause(kNoConnectionPauseMs);
            }
            ++attempts;
        }
        return received;
    } catch (...) {
        return false;
    }
}

bool clsHub::DemandAlarms()
{
    return uploadAlarms(1, true);
}

QList<AlarmRecord> clsHub::RetrieveAlarms(int n) const
{
    QList<AlarmRecord> records;
    const std::size_t size = m_alarmBuffer.size();
    // A trailing part of fewer than four bytes is no record.
    for (std::size_t i = 0; i + 3 < size; i += lb::kAlarmRecordSize) {
        const int owner = m_alarmBuffer[i];
        if (owner == lb::kHubDestination || owner == n)
            records.append({m_alarmBuffer[i + 1], m_alarmBuffer[i + 2] * 256 + m_alarmBuffer[i + 3]});
    }
    return records;
}

int clsHub::QueryHubID()
{
    m_alarmBuffer.clear();
    if (!uploadAlarms(2, false))
        return 0;
    if (m_alarmBuffer.size() >= 4 && m_alarmBuffer[0] == lb::kHubDestination)
        return static_cast<qint16>((m_alarmBuffer[2] << 8) | m_alarmBuffer[3]);
    return -1;
}

// ---- frame dumps ----

void clsHub::DumpBuffer(const QByteArray& frame)
{
    logLines(framedump::bufferLines(reinterpret_cast<const std::uint8_t*>(frame.constData()),
                                    static_cast<int>(frame.size())));
}

void clsHub::DumpOutputByte(std::uint8_t bytOut)
{
    logLines({framedump::outputByteLine(bytOut)});
}

void clsHub::DumpInput(const QString& strFromLoc, const QByteArray& bytInput)
{
    logLines({framedump::inputLine(strFromLoc, bytInput)});
}

void clsHub::DumpHex(int n)
{
    const clsIF* ifc = interfaceAt(n);
    if (!ifc)
        return;
    logLines(framedump::hexLines(ifc->packetData(), ifc->GetPktBufSize()));
}

} // namespace zamo
