#pragma once

#include <QString>

#include <cstdint>

namespace zamo {

// What an alarm upload's receiver does to the line it reads from: the hub's line during an upload
// (HubAlarms), a recording in tests. The receiver itself holds no port, so it can be fed any bytes.
class AlarmLine {
public:
    virtual ~AlarmLine() = default;

    // A reply byte (ACK, NAK or CAN).
    virtual void sendReply(std::uint8_t byte) = 0;
    // Empties the receive queue.
    virtual void clearInput() = 0;
    // A pause in milliseconds.
    virtual void pause(int ms) = 0;
    // A time-stamped line of the communication log.
    virtual void log(const QString& line) = 0;
};

} // namespace zamo
