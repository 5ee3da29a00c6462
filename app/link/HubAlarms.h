#pragma once

#include "link/LinkCrc.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <vector>

namespace zamo {

class HubLine;
class HubModem;
class HubSender;

// One alarm record of the hub for a controller: its code and its value (0 to 65535).
struct AlarmRecord {
    std::uint8_t code = 0;
    qint32 value = 0;
    bool operator==(const AlarmRecord&) const = default;
};

// The alarm upload of a hub: the request frame, its acknowledgement and end-of-transmission
// handshake, the packets the hub answers with (AlarmReceiver) and the records read from them.
class HubAlarms {
public:
    // The sender lends its end-of-transmission handshake, which follows the request.
    HubAlarms(HubLine& line, HubModem& modem, HubSender& sender) : m_line(line), m_modem(modem), m_sender(sender) {}

    // The hub address bytes of this hub.
    void setHubAddress(std::uint8_t high, std::uint8_t low)
    {
        m_hubHigh = high;
        m_hubLow = low;
    }

    // The frames of an alarm request with the address bytes of `mode` (1 this hub, 2 any hub).
    QByteArray requestFrame(int mode) const;
    // Up to `attempts` attempts to upload the alarms of the hub `mode` names into the alarm buffer;
    // testCancel: a set cancel flag before an attempt disconnects and ends the upload.
    bool upload(int mode, int attempts, bool testCancel);

    // The records of the alarm buffer that belong to interface n or to the hub itself.
    QList<AlarmRecord> recordsFor(int n) const;
    // The hub address an upload from any hub (in up to `attempts` attempts) reported: 0 when the
    // upload failed, -1 when the buffer does not start with the hub's own record.
    int hubIdentity(int attempts);

    const std::vector<std::uint8_t>& buffer() const { return m_buffer; }
    void clear() { m_buffer.clear(); }

private:
    bool requestAlarms(int mode);
    bool receiveAlarms();

    HubLine& m_line;
    HubModem& m_modem;
    HubSender& m_sender;
    LinkCrc m_crc;
    std::uint8_t m_hubHigh = 0xFF;
    std::uint8_t m_hubLow = 0x33;
    std::vector<std::uint8_t> m_buffer;
};

} // namespace zamo
