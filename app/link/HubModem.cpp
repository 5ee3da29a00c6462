/*
 * Opens and sets up the port for a hardwire unit or a modem, dials if needed, and then hails the
 * hub with ENQ until it answers NAK. connect runs the whole path, resetPort repeats it without
 * dialling, and the loop test is a hardwire variant that also recognises its own echo. Modem
 * commands are answered in text that is polled from the port, while hailing waits on the data and
 * tick flags of HubLine, so receive events must be on before it starts. Port errors travel as
 * exceptions inside the class and become false or a status code in the public calls that connect
 * or test.
 */
#include "link/HubModem.h"

#include "link/DialString.h"
#include "link/HubLine.h"
#include "link/LinkBytes.h"

#include "core/SettingsMgr.h"

#include "zamplatform/Clock.h"
#include "zamplatform/Regional.h"
#include "zamplatform/SettingsStore.h"

namespace zamo {

namespace lb = linkbytes;

namespace {

const QString kHardwireSettings = QStringLiteral("1200,N,8,1");
constexpr int kHardwireSettleMs = 1500;
constexpr int kModemSettleMs = 2000;
// How long a dial may take before the modem counts as silent.
constexpr int kDialAnswerSeconds = 50;

// Error kinds without a test code of their own end up as tcOther.
int statusOf(const LinkPortError& e)
{
    switch (e.kind) {
    case LinkPortError::InvalidPort: return HubCodes::tcInvalidPort;
    case LinkPortError::AlreadyOpen: return HubCodes::tcInUse;
    default: return HubCodes::tcOther;
    }
}

// The array must not be empty; both hailing loops test that first.
std::uint8_t firstByte(const QByteArray& bytes)
{
    return static_cast<std::uint8_t>(bytes.at(0));
}

// The modem's answer as a result code, when the reply holds one of its keywords.
std::optional<int> modemKeyword(const QString& reply)
{
    // The words are searched anywhere in the reply and the first match in table order wins: "NO
    // DIALTONE" matches through DIAL, and a reply holding both ERROR and BUSY gives mrError.
    static const struct {
        const char* word;
        int code;
    } kKeywords[] = {
        {"OK", HubCodes::mrOK},           {"ERROR", HubCodes::mrError},          {"DIAL", HubCodes::mrNoDialTone},
        {"CONNECT", HubCodes::mrConnect}, {"NO CARRIER", HubCodes::mrNoCarrier}, {"BUSY", HubCodes::mrBusy}};
    for (const auto& k : kKeywords)
        if (reply.contains(QLatin1String(k.word))) return k.code;
    return std::nullopt;
}

} // namespace

HubModem::HubModem(const HubPorts& ports, HubLine& line, const QString& phoneNumber)
    : m_line(line), m_phoneNumber(phoneNumber), m_settings(ports.settings), m_clock(ports.clock)
{}

// ---- the port ----

QString HubModem::lineSettings()
{
    int baud = 0;
    if (m_settings) baud = RegistryMgr::ReadSetting(*m_settings, Setting::BaudRate).trimmed().toInt();
    // A missing or non-numeric setting reads as 0 and, like a rate outside these four such as
    // 1200, becomes 19200.
    if (baud != 2400 && baud != 4800 && baud != 9600 && baud != 19200) baud = 19200;
    return QStringLiteral("%1,N,8,1").arg(baud);
}

void HubModem::openPort(int portNumber)
{
    try {
        m_line.port().open(portNumber);
    } catch (const LinkPortError& e) {
        // The fault is kept for cannotConnect, which stops the sender's retries; the rethrow still
        // lets the caller fail this attempt.
        if (e.deviceFault != LinkPortError::NoDeviceFault) m_deviceFault = e;
        throw;
    }
}

void HubModem::setUpHardwire(bool clearQueues)
{
    LinkPort& port = m_line.port();
    port.setLineSettings(kHardwireSettings);
    port.setHandshaking(LinkPort::NoHandshaking);
    m_line.controls().setInputModeText(false);
    // resetPort comes here with a port that may already be open, so it is opened only when closed.
    if (!port.isOpen()) openPort(m_portNumber);
    port.setDtr(true);
    port.setRts(true);
    if (clearQueues) {
        port.clearInput();
        port.drainOutput();
    }
}

void HubModem::openModemPort()
{
    // An open port keeps its handshaking and input mode; a new line setup needs a disconnect
    // first.
    if (m_line.port().isOpen()) return;
    m_line.controls().setInputModeText(false);
    m_line.port().setHandshaking(LinkPort::RtsCts);
    openPort(m_portNumber);
}

// Tries ports 1 to 8 in turn and stops at the first failure. If 1 to 3 open and 4 does not, the
// result is 3, even when port 5 exists.
int HubModem::numberOfPorts()
{
    LinkPort& port = m_line.port();
    int last = 0;
    for (int p = 1; p <= 8; ++p) {
        try {
            port.open(p);
            port.readAll();
            port.close();
            last = p;
        } catch (...) {
            // The failure may have come after the open succeeded, so the port is closed here too.
            try {
                port.close();
            } catch (...) {}
            return last;
        }
    }
    return 8;
}

void HubModem::disconnect()
{
    LinkPort& port = m_line.port();
    // With a closed port nothing is done, and the connected flag keeps its value.
    if (!port.isOpen()) return;
    try {
        // A modem that cannot be hung up must not keep the port from being closed below.
        if (isModemLink()) hangUp();
    } catch (...) {}
    // From here on a carrier change no longer sets the cancel, since HubLine tests this flag.
    m_line.setConnected(false);
    try {
        port.drainOutput();
    } catch (...) {}
    m_line.controls().setReceiveThreshold(0);
    port.close();
}

// ---- the modem ----

int HubModem::waitResponse(const QString& command, int seconds)
{
    // Sends the command and collects the reply in 500 ms steps until a keyword and a line end are
    // both in it, or the time is up. The threshold and text mode are changed for the polling and
    // put back only after an answer; the cancel and timeout paths close the port instead, and the
    // next connection sets both again.
    LinkControls& controls = m_line.controls();
    const int threshold = controls.receiveThreshold();
    controls.setInputModeText(true);
    controls.setReceiveThreshold(0);
    // A stale reply in the input queue must not be taken for the answer to this command.
    m_line.port().clearInput();
    m_line.port().write(command.toLatin1());
    const qint64 deadline = m_line.nowMs() + static_cast<qint64>(seconds) * 1000;
    QString reply;
    bool found = false;
    while (m_line.nowMs() <= deadline) {
        if (m_line.cancelRequested()) {
            disconnect();
            // A cancel leaves the earlier result code in place. connect has set it to mrOK, so
            // dial does not take it for mrConnect.
            return m_modemCode;
        }
        m_line.pause(500);
        reply += QString::fromLatin1(m_line.port().readAll());
        // A keyword may arrive before the rest of its line. With "CONNECT 9600" the match comes
        // first, and at least one more pass reads on, so that the tail does not stay in the input.
        if (found) {
            if (reply.contains(QLatin1Char('\r')) || reply.contains(QLatin1Char('\n'))) break;
        } else if (const auto code = modemKeyword(reply)) {
            m_modemCode = *code;
            found = true;
        }
        m_line.pump();
    }
    m_line.logLine(QLatin1Char('"') + printableText(reply) + QLatin1Char('"'), true);
    // Time is tested after the loop as well, so a keyword whose line ended too late still counts
    // as a timeout.
    if (m_line.nowMs() > deadline) {
        disconnect();
        m_modemCode = mrTimeout;
        return mrTimeout;
    }
    controls.setReceiveThreshold(threshold);
    controls.setInputModeText(false);
    return m_modemCode;
}

// Opens the port, sends one probe and looks for OK after a second. The status tells why it failed:
// a port error gives the code from statusOf, while a port that opens but stays quiet gives
// tcNoAnswer.
bool HubModem::tryToOpen(int portNumber, int& status)
{
    status = tcNoAnswer;
    m_deviceFault.reset();
    // V1 asks for answers in words and Q0 switches answers on; without them there would be no OK
    // to find.
    const QString probe = QStringLiteral("ATV1Q0\r\n");
    const QString settings = lineSettings();
    m_line.logLine(QStringLiteral("CommPort Settings: [") + settings + QStringLiteral("]\r"));
    m_line.controls().setInputModeText(true);
    LinkPort& port = m_line.port();
    QString text;
    try {
        port.setLineSettings(settings);
        openPort(portNumber);
        port.clearInput();
        port.write(probe.toLatin1());
        m_line.pause(1000);
        text = QString::fromLatin1(port.readAll());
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
    m_line.controls().setInputModeText(false);
    try {
        // The probe gives the port back, and an error while closing does not change its result.
        if (port.isOpen()) port.close();
    } catch (...) {}
    return ok;
}

void HubModem::hangUp()
{
    LinkPort& port = m_line.port();
    if (!port.isOpen()) return;
    m_line.controls().setInputModeText(true);
    m_line.controls().setReceiveThreshold(0);
    // The escape sequence is only recognised after a guard time of silence on both sides.
    m_line.pause(kModemGuardMs);
    port.write(QByteArrayLiteral("+++"));
    m_line.pause(2000);
    m_line.logLine(QStringLiteral("Hanging up modem"));
    // The modem answers the escape with an OK of its own. Dropping it makes the loop below wait
    // for the answer to ATH.
    port.clearInput();
    port.write(QByteArrayLiteral("ATH;\r"));
    // Wait (briefly) for the modem to answer, so the port is not closed under a modem still busy
    // with the command.
    QByteArray reply;
    // The reply is gathered because OK can arrive in pieces. Running out of time is no error, and
    // the caller goes on either way.
    const qint64 deadline = m_line.nowMs() + kHangUpAnswerMs;
    while (m_line.nowMs() < deadline && !reply.contains("OK") && !reply.contains("NO CARRIER")) {
        m_line.pump();
        reply += port.readAll();
    }
}

// ---- connecting ----

bool HubModem::dial()
{
    // The number is tested at each dial, before the port is touched, because m_phoneNumber is a
    // reference to a value that can change between attempts.
    if (!isValidDialString(m_phoneNumber)) {
        // Only dial characters reach the modem: anything else fails this site.
        m_phoneRejected = true;
        m_line.logLine(QStringLiteral("Invalid telephone number [") + printableText(m_phoneNumber) +
                       QStringLiteral("]"));
        m_line.setConnected(false);
        return false;
    }
    LinkPort& port = m_line.port();
    // A line left up by a failed hail is hung up before the next dial.
    if (port.isOpen()) hangUp();
    port.drainOutput();
    const QString command = QStringLiteral("ATDT") + m_phoneNumber + QStringLiteral("\r");
    m_line.logLine(QStringLiteral("Connecting to modem [") + command + QStringLiteral("]\r"));
    const QString settings = lineSettings();
    port.setLineSettings(settings);
    m_line.logLine(QStringLiteral("CommPort Settings: [") + settings + QStringLiteral("]\r"));
    openModemPort();
    m_line.pause(kModemSettleMs);
    const qint64 before = m_line.nowMs();
    m_line.logLine(QStringLiteral("Time Before Modem Connection Attempt: "), false, true, true);
    waitResponse(command, kDialAnswerSeconds);
    m_line.logLine(QStringLiteral("Time After Modem Connection Attempt: "), false, true, true);
    // Whole seconds, rounded down: 12700 ms is logged as 12.
    m_line.logLine(QStringLiteral("Elapsed Time = (%1 sec) ").arg((m_line.nowMs() - before) / 1000));
    // Busy, no carrier, timeout and cancel all end here. After a timeout or cancel the port is
    // already closed, and the second disconnect does nothing.
    if (m_modemCode != mrConnect) {
        m_line.setConnected(false);
        disconnect();
        return false;
    }
    m_line.setConnected(true);
    return true;
}

bool HubModem::connect()
{
    // Results of an earlier attempt are cleared first, since cannotConnect and dial would
    // otherwise judge this attempt by them.
    m_modemCode = mrOK;
    m_phoneRejected = false;
    m_deviceFault.reset();
    try {
        if (isModemLink()) {
            if (!dial()) return false;
        } else {
            setUpHardwire(true);
            m_line.logLine(QStringLiteral("CommPort Settings: [") + kHardwireSettings + QStringLiteral("]"));
            const zam::DateTime now = m_clock ? m_clock->now() : zam::clock()->now();
            m_line.logLine(QStringLiteral("Time = ") + zam::Regional::toText(now));
            m_line.pause(kHardwireSettleMs);
        }
        // hail waits for the data flag, which depends on receive events; waitResponse works with
        // the threshold at 0.
        m_line.controls().setReceiveThreshold(1);
        m_line.port().clearInput();
        return hail();
    } catch (...) {
        return false;
    }
}

bool HubModem::connectIfNeeded()
{
    // For a hardwire link this is where the connected flag is set. For a modem, dial has set it
    // already, and a failed hail takes it back here while the port stays open.
    if (!m_line.connected()) m_line.setConnected(connect());
    return m_line.connected();
}

bool HubModem::hail()
{
    // Sends ENQ up to three times and gives each two ticks, so a silent hub costs about six
    // seconds. Only a reply whose first byte is NAK counts as the hub's answer.
    TimerOff off(m_line.controls());
    m_line.controls().setTimerInterval(1000);
    // Old input would be judged by its first byte as if it answered the ENQ.
    m_line.port().clearInput();
    m_line.clearDataFlag();
    m_line.controls().setTimerEnabled(true);
    bool answered = false;
    for (int attempt = 0; attempt < 3 && !answered; ++attempt) {
        m_line.sendControlByte(lb::kENQ);
        if (m_line.cancelRequested()) {
            disconnect();
            return false;
        }
        int ticks = 0;
        while (ticks < 2) {
            m_line.pump();
            if (m_line.cancelRequested()) {
                disconnect();
                return false;
            }
            if (m_line.takeTick()) ++ticks;
            if (m_line.dataArrived()) {
                const QByteArray bytes = m_line.readInput();
                // A data event with nothing left to read does not use up the attempt; the ticks
                // still limit it.
                if (bytes.isEmpty()) continue;
                m_line.dumpInput(QStringLiteral("HailHub"), bytes);
                answered = firstByte(bytes) == lb::kNAK;
                break; // any other first byte ends this attempt
            }
        }
    }
    return answered;
}

// Unlike connect, this does not dial, so a modem call that is up is kept. The connected flag is
// left to the caller unless a cancel disconnects.
bool HubModem::resetPort()
{
    m_deviceFault.reset();
    try {
        if (isModemLink()) {
            const QString settings = lineSettings();
            // The baud rate is set only on a closed port; an open one may be carrying a call at
            // its present rate.
            if (!m_line.port().isOpen()) m_line.port().setLineSettings(settings);
            openModemPort();
            m_line.pause(kModemSettleMs);
        } else {
            setUpHardwire(false);
            m_line.pause(kHardwireSettleMs);
        }
        m_line.controls().setReceiveThreshold(1);
        m_line.port().clearInput();
        m_line.port().drainOutput();
        return hail();
    } catch (...) {
        return false;
    }
}

// ---- the loop test ----

int HubModem::loopTest()
{
    // The test changes line settings and clears the queues, which would disturb a link in use.
    if (m_line.port().isOpen()) return tcNotTested;
    return openPortAndLoopTest();
}

int HubModem::openPortAndLoopTest()
{
    m_deviceFault.reset();
    try {
        setUpHardwire(true);
        m_line.pause(kHardwireSettleMs);
        m_line.controls().setReceiveThreshold(1);
        m_line.port().clearInput();
        return hailLoopTest();
    } catch (const LinkPortError& e) {
        return statusOf(e);
    } catch (...) {
        return tcOther;
    }
}

int HubModem::hailLoopTest()
{
    // Works like hail with five attempts of two ticks, about ten seconds in silence, but does not
    // test the cancel flag. ENQ coming back means the line returns what is sent, and NAK means a
    // hub is there. Any other first byte leaves tcNoAnswer, so the next attempt follows at once.
    TimerOff off(m_line.controls());
    m_line.controls().setTimerInterval(1000);
    m_line.port().clearInput();
    m_line.clearDataFlag();
    m_line.controls().setTimerEnabled(true);
    int code = tcNoAnswer;
    for (int attempt = 0; attempt < 5 && code == tcNoAnswer; ++attempt) {
        m_line.sendControlByte(lb::kENQ);
        int ticks = 0;
        while (ticks < 2) {
            m_line.pump();
            if (m_line.takeTick()) ++ticks;
            if (m_line.dataArrived()) {
                const QByteArray bytes = m_line.readInput();
                if (bytes.isEmpty()) continue;
                m_line.dumpInput(QStringLiteral("HailLoopTest"), bytes);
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

} // namespace zamo
