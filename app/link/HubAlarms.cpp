/*
 * Fetches alarms from a hub over the modem line. upload repeats the sequence of connecting,
 * requesting, ending the transmission and receiving until one attempt succeeds. receiveAlarms
 * drives an AlarmReceiver that fills m_buffer, and recordsFor and hubIdentity read the result from
 * there. New data is added behind what m_buffer holds, so it has to be emptied first where an
 * upload must stand alone, as hubIdentity does.
 */
#include "link/HubAlarms.h"

#include "link/AlarmReceiver.h"
#include "link/HubLine.h"
#include "link/HubModem.h"
#include "link/HubSender.h"
#include "link/LinkBytes.h"

namespace zamo {

namespace lb = linkbytes;

namespace {

constexpr int kNoConnectionPauseMs = 4000;
constexpr int kRequestFrameLength = 11;
// Ticks of the one-second timer the request's answer may take.
constexpr int kAnswerTicks = 10;

// The hub's line as an upload's receiver answers on it.
class ReceiverLine final : public AlarmLine {
public:
    explicit ReceiverLine(HubLine& line) : m_line(line) {}
    void sendReply(std::uint8_t byte) override { m_line.sendControlByte(byte); }
    void clearInput() override { m_line.port().clearInput(); }
    void pause(int ms) override { m_line.pause(ms); }
    void log(const QString& line) override { m_line.logLine(line); }

private:
    HubLine& m_line;
};

} // namespace

QByteArray HubAlarms::requestFrame(AlarmSource source) const
{
    const bool any = source == AlarmSource::AnyHub;
    const std::uint8_t high = any ? std::uint8_t(lb::kAnyHubAddress >> 8) : m_hubHigh;
    const std::uint8_t low = any ? std::uint8_t(lb::kAnyHubAddress & 0xFF) : m_hubLow;
    // 0xFE is the complement of packet number 1, and 3 counts the data bytes that follow it. The
    // CRC covers bytes 0 to 8 and fills the last two places.
    std::uint8_t frame[kRequestFrameLength] = {
        lb::kSOH, 1, 0xFE, high, low, 3, lb::kHubDestination, lb::kHubAlarmRequest, lb::kAlarmRequestData, 0, 0};
    m_crc.compute(frame, 0, 8, frame[9], frame[10]);
    return QByteArray(reinterpret_cast<const char*>(frame), kRequestFrameLength);
}

bool HubAlarms::requestAlarms(AlarmSource source)
{
    const QByteArray frame = requestFrame(source);
    LinkControls& controls = m_line.controls();
    TimerOff off(controls);
    controls.setTimerInterval(1000);
    controls.setTimerEnabled(true);
    m_line.port().drainOutput();
    // An earlier upload leaves the receive events off; the answer to the request needs them.
    controls.setReceiveThreshold(1);
    m_line.dumpBuffer(frame);
    // The frame goes out at most kMaxRefusals + 1 times. Silence for ten ticks ends the request at
    // once, while a wrong answer leads to another send.
    for (int refusals = 0; refusals <= HubSender::kMaxRefusals; ++refusals) {
        for (char c : frame) m_line.port().write(QByteArray(1, c));
        controls.setTimerInterval(1000);
        controls.setTimerEnabled(true);
        int ticks = 0;
        while (!m_line.dataArrived() && ticks < kAnswerTicks) {
            m_line.pump();
            if (m_line.takeTick()) ++ticks;
        }
        if (!m_line.dataArrived()) return false; // time-out
        const QByteArray reply = m_line.readInput();
        m_line.dumpInput(QStringLiteral("AlarmReturnCommand"), reply);
        if (!reply.isEmpty() && static_cast<std::uint8_t>(reply.at(0)) == lb::kACK) return true;
        // Every other answer counts, so a peer that keeps answering something else cannot keep
        // the request going.
    }
    return false;
}

bool HubAlarms::receiveAlarms()
{
    // Old bytes are cleared before the NAK is sent, or they would be taken for the start of a
    // packet.
    m_line.port().clearInput();
    m_line.controls().setReceiveThreshold(0);
    TimerOff off(m_line.controls());
    m_line.controls().setTimerInterval(1000);
    m_line.sendControlByte(lb::kNAK);
    ReceiverLine line(m_line);
    AlarmReceiver receiver(m_buffer, line);
    receiver.start();
    m_line.controls().setTimerEnabled(true);
    m_line.logLine(QStringLiteral("Enter receive alarms:"));
    while (!receiver.eotSeen() && !receiver.failed()) {
        if (m_line.cancelRequested()) {
            m_modem.disconnect();
            return false;
        }
        QByteArray bytes;
        bool read = false;
        if (m_line.port().bytesAvailable() > 0) {
            bytes = m_line.port().readAll();
            m_line.dumpInput(QStringLiteral("ReceiveAlarms"), bytes);
            read = true;
        }
        if (m_line.takeTick()) {
            receiver.tick();
            m_line.controls().setTimerEnabled(true);
        }
        m_line.pause(50);
        // The bytes are handled before the time-out check, so a good packet in this pass resets
        // the ticks first.
        if (read) receiver.handlePass(bytes);
        receiver.checkTimeout();
        m_line.pump();
    }
    // The receiver sends no reply to an EOT; the closing ACK comes from here.
    if (receiver.succeeded()) {
        m_line.logLine(QStringLiteral("Its good - Send ACK"));
        m_line.sendControlByte(lb::kACK);
        return true;
    }
    // Packets accepted before the failure are dropped, so another attempt starts empty.
    m_buffer.clear();
    return false;
}

bool HubAlarms::upload(AlarmSource source, int attempts, bool testCancel)
{
    try {
        for (int attempt = 0; attempt < attempts; ++attempt) {
            if (testCancel && m_line.cancelRequested()) {
                m_modem.disconnect();
                return false;
            }
            if (m_modem.connectIfNeeded()) {
                // Each step runs only when the one before succeeded; a failure here goes to the
                // next attempt without a pause.
                if (requestAlarms(source) && m_sender.sendEndOfTransmission() && receiveAlarms()) return true;
            } else if (m_modem.cannotConnect()) {
                break; // another attempt would meet the same refusal
            } else {
                m_line.pause(kNoConnectionPauseMs);
            }
        }
        return false;
    } catch (...) {
        // An exception from any step counts as a failed upload.
        return false;
    }
}

QList<AlarmRecord> HubAlarms::recordsFor(int n) const
{
    QList<AlarmRecord> records;
    const std::size_t size = m_buffer.size();
    // A trailing part of fewer than four bytes is no record.
    for (std::size_t i = 0; i + 3 < size; i += lb::kAlarmRecordSize) {
        // Records marked for the hub are returned for every n. Bytes n, 5, 1, 2 give 5 and 1 * 256
        // + 2 = 258.
        const int owner = m_buffer[i];
        if (owner == lb::kHubDestination || owner == n)
            records.append({m_buffer[i + 1], m_buffer[i + 2] * 256 + m_buffer[i + 3]});
    }
    return records;
}

// Returns 0 when the upload fails and -1 when no first record of the hub's own arrived. The number
// is read as a signed 16-bit value: 1 and 44 give 300, 128 and 0 give -32768. Cancelling is still
// tested while receiving.
int HubAlarms::hubIdentity(int attempts)
{
    m_buffer.clear();
    if (!upload(AlarmSource::AnyHub, attempts, false)) return 0;
    if (m_buffer.size() >= 4 && m_buffer[0] == lb::kHubDestination)
        return static_cast<qint16>((m_buffer[2] << 8) | m_buffer[3]);
    return -1;
}

} // namespace zamo
