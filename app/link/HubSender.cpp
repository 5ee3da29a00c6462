/*
 * Sends a buffer of frames to the hub and sees each one acknowledged. sendWithRetries runs the
 * attempts, and sendBuffer makes one of them: it copies the buffer, connects if needed, sends
 * frame by frame and closes program packets with EOT. The steps share m_failure, which holds the
 * reason for the latest failure and is only meaningful once a send has returned false. A failed
 * attempt marks the line as not connected, so the next one connects afresh.
 */
#include "link/HubSender.h"

#include "link/HubLine.h"
#include "link/HubModem.h"
#include "link/LinkBytes.h"
#include "link/clsIF.h"

namespace zamo {

namespace lb = linkbytes;

namespace {

constexpr int kRetryPauseMs = 3000;
// A working copy holds at most this many bytes of a buffer.
constexpr int kWorkingCopyLimit = 6401;
// Ticks of the one-second timer a frame's answer (or the whole EOT handshake) may take.
constexpr int kAnswerTicks = 10;

QByteArray bytesOf(const std::uint8_t* data, int size)
{
    return QByteArray(reinterpret_cast<const char*>(data), size);
}

} // namespace

HubSender::Reply HubSender::classifyReply(const QByteArray& reply)
{
    // Only the first byte decides; bytes after it are ignored.
    if (reply.isEmpty()) return Reply::Empty;
    switch (static_cast<std::uint8_t>(reply.at(0))) {
    case lb::kACK: return Reply::Ack;
    case lb::kNAK: return Reply::Nak;
    case lb::kCAN: return Reply::Can;
    default: return Reply::Other;
    }
}

// Writes nine bytes with the hub address at 3 and 4, then the two check bytes at 9 and 10, 11 in
// all. The check bytes come last because they depend on the address, so a new address needs a new
// call.
void HubSender::buildHubInitCommand(std::uint8_t high, std::uint8_t low)
{
    m_hubCommandLength = 0;
    const std::uint8_t frame[9] = {lb::kSOH, 1, 0xFE, high, low, 3, lb::kHubDestination, lb::kHubInitialise, 0};
    for (std::uint8_t b : frame) m_hubCommands[static_cast<std::size_t>(m_hubCommandLength++)] = b;
    std::uint8_t h = 0;
    std::uint8_t l = 0;
    m_crc.compute(m_hubCommands.data(), 0, 8, h, l);
    m_hubCommands[9] = h;
    m_hubCommands[10] = l;
    m_hubCommandLength = 11;
}

// ---- one attempt ----

std::optional<QByteArray> HubSender::workingCopy(SendKind kind, const clsIF* ifc) const
{
    QByteArray copy;
    switch (kind) {
    case SendKind::ProgramPackets:
    case SendKind::CommandFrames:
        // Both of these kinds live in the interface object; without one, sendBuffer fails before
        // it connects.
        if (!ifc) return std::nullopt;
        copy = kind == SendKind::ProgramPackets ? bytesOf(ifc->packetData(), ifc->GetPktBufSize())
                                                : bytesOf(ifc->commandData(), ifc->GetSensBufSize());
        break;
    case SendKind::HubCommands: copy = bytesOf(m_hubCommands.data(), m_hubCommandLength); break;
    }
    // If the cut falls inside a frame, sendFrames sends the whole frames before it and then fails
    // at the partial one.
    copy.truncate(kWorkingCopyLimit);
    return copy;
}

bool HubSender::sendBuffer(SendKind kind, const clsIF* ifc)
{
    try {
        m_line.clearDataFlag();
        TimerOff off(m_line.controls());
        m_line.controls().setTimerInterval(1000);
        m_line.controls().setTimerEnabled(false);
        // The copy is taken before connecting, because connecting and sending let events through
        // that could change the buffer.
        const std::optional<QByteArray> copy = workingCopy(kind, ifc);
        m_failure = Failure::Other;
        if (!copy) return false;
        if (!m_modem.connectIfNeeded()) {
            m_failure = Failure::NotConnected;
            return false;
        }
        if (!sendFrames(kind, *copy)) return false;
        // Program packets are closed once at the end, and a missing close fails the attempt.
        // Command frames are closed one by one in sendFrames, and hub commands are not closed
        // here.
        if (kind == SendKind::ProgramPackets && !sendEndOfTransmission()) return false;
        m_failure = Failure::None;
        return true;
    } catch (...) {
        m_failure = Failure::Other;
        return false;
    }
}

bool HubSender::sendFrames(SendKind kind, const QByteArray& copy)
{
    // position is the start of the current frame and sent counts the bytes up to its end. With
    // frames of 20 and 30 bytes, the second raises sent from 20 to 50; NAK puts it back to 20 and
    // the frame goes out again, while CAN sets both to 0 and the buffer starts over.
    const int length = static_cast<int>(copy.size());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(copy.constData());
    int position = 0;
    int sent = 0;
    int refusals = 0;
    int restarts = 0;
    while (sent < length) {
        // The length byte must lie inside the copy before it is read.
        if (position + lb::kFrameLengthOffset >= length) return false; // a buffer that is not a run of whole frames
        const int frameLength = bytes[position + lb::kFrameLengthOffset] + lb::kFrameOverhead;
        if (position + frameLength > length) return false;
        sent += frameLength;
        if (!putOnLine(copy.mid(position, frameLength))) return false;
        switch (awaitAnswer()) {
        case Answer::Ack:
            position += frameLength;
            if (kind == SendKind::CommandFrames) sendEndOfTransmission(); // its result does not stop the buffer
            break;
        case Answer::Nak:
            sent -= frameLength;
            m_failure = Failure::Refused;
            // Refusals are counted over the whole buffer; neither an ACK nor a restart sets them
            // back.
            if (++refusals > kMaxRefusals) return false;
            break;
        case Answer::Can:
            position = 0;
            sent = 0;
            m_failure = Failure::Restarted;
            // A hub that keeps asking for a restart fails the buffer after a few.
            if (++restarts > kMaxRestarts) return false;
            break;
        case Answer::Silent: m_failure = Failure::NoAnswer; return false;
        case Answer::Cancelled: m_failure = Failure::Cancelled; return false;
        }
        // Clears a refusal, a restart or what the EOT handshake left, so that a later failure is
        // not reported under an old reason.
        m_failure = Failure::Other;
    }
    return true;
}

bool HubSender::putOnLine(const QByteArray& frame)
{
    m_line.dumpBuffer(frame);
    m_line.port().write(frame);
    // Wait until the frame is on the line, but not for ever.
    const qint64 drainDeadline = m_line.nowMs() + kDrainLimitMs;
    while (m_line.port().bytesToWrite() > 0) {
        if (m_line.cancelRequested()) {
            m_modem.disconnect();
            return false;
        }
        if (m_line.nowMs() > drainDeadline) {
            m_line.logLine(QStringLiteral("Send queue did not drain"));
            return false;
        }
        m_line.pump();
    }
    return true;
}

// Waits up to ten ticks in all for ACK, NAK or CAN. Other bytes are logged and skipped without
// extending the time. The interval is the one sendBuffer has set.
HubSender::Answer HubSender::awaitAnswer()
{
    TimerOff off(m_line.controls());
    m_line.controls().setTimerEnabled(true);
    int ticks = 0;
    while (ticks < kAnswerTicks) {
        m_line.pump();
        if (m_line.cancelRequested()) {
            m_modem.disconnect();
            return Answer::Cancelled;
        }
        if (m_line.takeTick()) ++ticks;
        if (!m_line.dataArrived()) continue;
        const QByteArray reply = m_line.readInput();
        if (reply.isEmpty()) continue;
        m_line.dumpInput(QStringLiteral("Sendbuffer"), reply);
        switch (classifyReply(reply)) {
        case Reply::Ack: return Answer::Ack;
        case Reply::Nak: return Answer::Nak;
        case Reply::Can: return Answer::Can;
        default: break; // not an answer: the wait goes on
        }
    }
    return Answer::Silent;
}

bool HubSender::sendEndOfTransmission()
{
    // The ticks run on across repeated EOTs: if a wrong reply comes after four, the next EOT has
    // six left. The return value alone tells success, because m_failure still reads NotClosed
    // after an ACK until the caller sets it.
    TimerOff off(m_line.controls());
    m_line.controls().setTimerInterval(1000);
    m_line.controls().setTimerEnabled(true);
    int ticks = 0;
    // No reply at all within the ticks is a hub that stopped answering; replies that never
    // acknowledge leave the transmission unclosed.
    m_failure = Failure::NoAnswer;
    for (;;) {
        m_line.sendControlByte(lb::kEOT);
        for (;;) {
            if (ticks >= kAnswerTicks) return false;
            m_line.pump();
            if (m_line.takeTick()) ++ticks;
            if (!m_line.dataArrived()) continue;
            const QByteArray reply = m_line.readInput();
            if (reply.isEmpty()) continue;
            m_line.dumpInput(QStringLiteral("Send_and_HandleEOT"), reply);
            m_failure = Failure::NotClosed;
            if (static_cast<std::uint8_t>(reply.at(0)) == lb::kACK) return true;
            break; // anything else: EOT again, within the same ten ticks
        }
    }
}

// ---- attempts ----

bool HubSender::beforeAttempt(CancelTest cancel)
{
    // A set cancel flag ends the attempts in both other modes; they differ only in whether the
    // link is closed as well.
    if (cancel == CancelTest::None || !m_line.cancelRequested()) return true;
    if (cancel == CancelTest::Disconnect) m_modem.disconnect();
    return false;
}

void HubSender::afterFailedAttempt(bool hangUp)
{
    if (m_modem.isModemLink()) {
        if (hangUp) m_modem.hangUp();
        m_line.port().clearInput();
    }
    // Makes the next attempt connect again. A hardwire port stays open meanwhile.
    m_line.setConnected(false);
    m_line.pause(kRetryPauseMs);
}

// Makes up to the given number of attempts, with a pause after each failure, the last one
// included. m_attempts counts those begun: a cancel seen before the second leaves it at 1. With
// zero attempts the result is false and the failure stays None.
bool HubSender::sendWithRetries(SendKind kind, const clsIF* ifc, int attempts, Retrying retrying)
{
    m_attempts = 0;
    m_failure = Failure::None;
    try {
        for (int attempt = 0; attempt < attempts; ++attempt) {
            m_line.pump();
            if (!beforeAttempt(retrying.cancel)) {
                m_failure = Failure::Cancelled;
                return false;
            }
            ++m_attempts;
            if (sendBuffer(kind, ifc)) return true;
            if (m_modem.cannotConnect()) break; // another attempt would meet the same refusal
            afterFailedAttempt(retrying.hangUpAfterFailure);
        }
        return false;
    } catch (...) {
        return false;
    }
}

} // namespace zamo
