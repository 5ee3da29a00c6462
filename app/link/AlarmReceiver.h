#pragma once

#include "link/AlarmLine.h"
#include "link/LinkCrc.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace zamo {

// The byte-by-byte receiver of an alarm upload: it collects alarm packets, checks their sequence,
// length and CRC, decides each reply (ACK, NAK or CAN) and appends the data of good packets to the
// alarm buffer. It holds no port: its effects go out through the line it is given (AlarmLine.h), so
// it can be fed any bytes directly. HubAlarms drives it pass by pass.
class AlarmReceiver {
public:
    // After this many CANs in one upload the receiver gives up: a hub that keeps breaking its
    // sequence would otherwise keep the upload going for ever.
    static constexpr int kMaxCans = 5;
    // Likewise for time-out NAKs: a hub that keeps sending the start of a packet and stopping.
    static constexpr int kMaxTimeouts = 5;
    static constexpr int kPacketStoreSize = 41;

    AlarmReceiver(std::vector<std::uint8_t>& alarmBuffer, AlarmLine& line);

    void start();
    // One pass: the reply marks are cleared, then every byte read in the pass is handled in order.
    void handlePass(const QByteArray& bytes);
    // One tick of the one-second timer.
    void tick() { ++m_ticks; }
    // End of a pass: at 10 ticks the receiver times out: it fails when no more than the first four
    // bytes of a packet are held, else sends the time-out NAK.
    void checkTimeout();

    bool eotSeen() const { return m_eotSeen; }
    bool failed() const { return m_failed; }
    // True when the upload ended well: EOT seen at the start of a packet and no failure.
    bool succeeded() const { return !m_failed && m_store[0] == 4 && m_eotSeen; }
    int position() const { return m_position; }
    int ticks() const { return m_ticks; }
    int lastPacketNumber() const { return m_lastNumber; }

private:
    void handleByte(std::uint8_t b);
    void reject(const QString& line, std::uint8_t reply, bool breakSequence);
    void resetPacket();

    std::vector<std::uint8_t>& m_alarmBuffer;
    AlarmLine& m_line;
    LinkCrc m_crc;
    std::array<std::uint8_t, kPacketStoreSize> m_store{};
    int m_position = 0;
    int m_expected = 0;
    int m_lastNumber = 0;
    int m_ticks = 0;
    int m_cans = 0;
    int m_timeouts = 0;
    bool m_eotSeen = false;
    bool m_failed = false;
    bool m_replied = false;
};

} // namespace zamo
