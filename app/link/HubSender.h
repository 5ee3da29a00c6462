#pragma once

#include "link/LinkCrc.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <optional>

namespace zamo {

class HubLine;
class HubModem;
class clsIF;

// The buffers a hub link sends.
enum class SendKind {
    ProgramPackets, // an interface's program packets, closed by the end-of-transmission handshake
    CommandFrames,  // an interface's command frames, each followed by the handshake
    HubCommands,    // the hub's own command buffer
};

// Sends a hub's buffers frame by frame: each frame waits for the hub's acknowledgement, a refusal
// sends it again, a restart sends the buffer again from its first frame; program packets end with the
// end-of-transmission handshake, command frames run it after every acknowledged frame. A failed
// attempt is tried again up to the hub's Retries, each time connecting afresh.
class HubSender {
public:
    HubSender(HubLine& line, HubModem& modem) : m_line(line), m_modem(modem) {}

    // How the sender reads the first byte of a reply to a frame.
    enum class Reply { Ack, Nak, Can, Other, Empty };
    static Reply classifyReply(const QByteArray& reply);

    // What a sending operation tests before each attempt, and whether a failed attempt on a modem
    // link hangs the modem up (otherwise the next dial does).
    enum class CancelTest { None, Return, Disconnect };
    struct Retrying {
        CancelTest cancel = CancelTest::None;
        bool hangUpAfterFailure = false;
    };

    // Sends the buffer of `kind` in up to `attempts` attempts; true when one attempt succeeded. A
    // missing interface fails every attempt of the interface's buffers.
    bool sendWithRetries(SendKind kind, const clsIF* ifc, int attempts, Retrying retrying);

    // Why the last attempt of the last send failed (None after a success), and how many attempts
    // that send made: what a report tells the user.
    enum class Failure {
        None,
        NoAnswer,     // the hub answered nothing within the wait (a frame or the closing handshake)
        Refused,      // more refusals (NAK) than the link tolerates
        Restarted,    // more restarts (CAN) than the link tolerates
        NotClosed,    // the closing handshake was answered, but never acknowledged
        NotConnected, // the line could not be made
        Cancelled,    // the user cancelled
        Other,        // a buffer that is no run of whole frames, a send queue that did not drain
    };
    Failure lastFailure() const { return m_failure; }
    int attemptsMade() const { return m_attempts; }

    // The hub initialisation frame for the hub address bytes, into the hub command buffer.
    void buildHubInitCommand(std::uint8_t high, std::uint8_t low);
    const std::array<std::uint8_t, 16>& hubCommandBuffer() const { return m_hubCommands; }
    qint16 hubCommandLength() const { return m_hubCommandLength; }

    // The end-of-transmission handshake: EOT until the hub acknowledges, within 10 ticks in all.
    bool sendEndOfTransmission();

    // Limits the link puts on a peer that keeps it busy.
    static constexpr int kMaxRefusals = 5; // NAKs of one buffer tolerated
    static constexpr int kMaxRestarts = 5; // CANs of one buffer tolerated
    static constexpr int kDrainLimitMs = 10000;

private:
    // What came of the wait for a frame's answer.
    enum class Answer { Ack, Nak, Can, Silent, Cancelled };

    bool sendBuffer(SendKind kind, const clsIF* ifc);
    std::optional<QByteArray> workingCopy(SendKind kind, const clsIF* ifc) const;
    bool sendFrames(SendKind kind, const QByteArray& copy);
    bool putOnLine(const QByteArray& frame);
    Answer awaitAnswer();
    bool beforeAttempt(CancelTest cancel);
    void afterFailedAttempt(bool hangUp);

    HubLine& m_line;
    HubModem& m_modem;
    LinkCrc m_crc;
    Failure m_failure = Failure::None;
    int m_attempts = 0;
    std::array<std::uint8_t, 16> m_hubCommands{};
    qint16 m_hubCommandLength = 0;
};

} // namespace zamo
