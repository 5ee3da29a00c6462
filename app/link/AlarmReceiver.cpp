/*
 * Turns a stream of bytes into checked alarm packets. handlePass feeds handleByte, which stores
 * each byte at m_position and tests it by its place; the data of a good packet goes to the shared
 * alarm buffer, and a reply goes out through the line. start resets the state for another upload,
 * while tick and checkTimeout watch for a hub that stops sending.
 */
#include "link/AlarmReceiver.h"

#include "link/LinkBytes.h"

namespace zamo {

namespace lb = linkbytes;

AlarmReceiver::AlarmReceiver(std::vector<std::uint8_t>& alarmBuffer, AlarmLine& line)
    : m_alarmBuffer(alarmBuffer), m_line(line)
{}

// The alarm buffer is not emptied here, so data already in it stays ahead of the new packets
// unless a sequence break clears it.
void AlarmReceiver::start()
{
    m_store.fill(0);
    m_position = 0;
    m_expected = 0;
    m_lastNumber = 0;
    m_ticks = 0;
    m_cans = 0;
    m_timeouts = 0;
    m_eotSeen = false;
    m_failed = false;
    m_replied = false;
}

void AlarmReceiver::resetPacket()
{
    m_position = 0;
    m_expected = 0;
}

// breakSequence drops all data gathered so far and puts the last number back to 0, so the hub has
// to begin again at packet 1.
void AlarmReceiver::reject(const QString& line, std::uint8_t reply, bool breakSequence)
{
    m_line.clearInput();
    m_line.pause(100);
    resetPacket();
    if (breakSequence) {
        m_alarmBuffer.clear();
        m_lastNumber = 0;
    }
    m_line.log(line);
    m_line.sendReply(reply);
    m_replied = true;
    // NAKs are not counted here; the sixth CAN is sent and then fails the upload.
    if (reply == lb::kCAN && ++m_cans > kMaxCans) {
        m_line.log(QStringLiteral("Too many restarts - alarm upload failed"));
        m_failed = true;
    }
}

void AlarmReceiver::handlePass(const QByteArray& bytes)
{
    m_replied = false;
    for (char c : bytes) {
        if (m_failed) return;
        handleByte(static_cast<std::uint8_t>(c));
    }
}

void AlarmReceiver::handleByte(std::uint8_t b)
{
    // After a reply in this pass every further byte lands at the start of a packet; the position
    // never leaves the store whatever the peer sends.
    if (m_position < 0 || m_position >= kPacketStoreSize) resetPacket();
    m_store[static_cast<std::size_t>(m_position)] = b;
    if (m_position == 0) {
        if (b != lb::kSOH && b != lb::kEOT)
            reject(QStringLiteral("Start byte in not SOH or EOT - Send NAK"), lb::kNAK, false);
        else if (b == lb::kEOT)
            m_eotSeen = true;
    } else if (m_position == 1) {
        if (b != m_lastNumber + 1) reject(QStringLiteral("Packet sequence error - Send CAN"), lb::kCAN, true);
    } else if (m_position == lb::kAlarmPacketLengthOffset) {
        m_expected = b + lb::kAlarmPacketOverhead;
        if (b > lb::kMaxAlarmPacketData) reject(QStringLiteral("Packet length byte > 33 - Send CAN"), lb::kCAN, true);
    }
    // m_expected stays 0 until the length byte arrives, so the bytes before it cannot complete a
    // packet.
    if (!m_replied && m_expected > 5 && m_position == m_expected - 1) {
        // The CRC runs over the packet together with its own CRC bytes, which leaves zero when the
        // packet is intact.
        if (m_crc.compute(m_store.data(), 0, m_position) == 0) {
            const int length = m_store[lb::kAlarmPacketLengthOffset];
            m_alarmBuffer.insert(m_alarmBuffer.end(), m_store.begin() + lb::kAlarmPacketDataOffset,
                                 m_store.begin() + lb::kAlarmPacketDataOffset + length);
            m_lastNumber = m_store[1];
            resetPacket();
            m_ticks = 0;
            m_line.log(QStringLiteral("CRC good - Send ACK"));
            m_line.sendReply(lb::kACK);
            m_replied = true;
        } else {
            m_line.clearInput();
            m_line.pause(100);
            resetPacket();
            m_line.log(QStringLiteral("CRC Bad - Send NAK"));
            m_line.sendReply(lb::kNAK);
            m_replied = true;
        }
    }
    if (!m_replied) ++m_position;
}

void AlarmReceiver::checkTimeout()
{
    // Within an upload the ticks restart only with a good packet or a time-out NAK, so rejected
    // packets do not put the limit off.
    if (m_failed || m_ticks < 10) return;
    if (m_position <= 4) {
        m_failed = true;
        return;
    }
    m_line.clearInput();
    m_line.pause(100);
    m_ticks = 0;
    resetPacket();
    m_line.log(QStringLiteral("Timeout - Send NAK"));
    m_line.sendReply(lb::kNAK);
    if (++m_timeouts > kMaxTimeouts) {
        m_line.log(QStringLiteral("Too many time-outs - alarm upload failed"));
        m_failed = true;
    }
}

} // namespace zamo
