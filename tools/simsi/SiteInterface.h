#pragma once

// A simulated site interface (the hub of a site), optionally behind a simulated Hayes modem, for
// trying and testing the program without field hardware. This class is the protocol only: bytes
// from the line go in through receive(), the bytes it answers come out of takeOutput(), and time is
// whatever the caller says it is, so tests can drive it directly or through a pseudo-terminal
// (PtySiteInterface).
//
// What it does: answers the hail (ENQ -> NAK); checks every frame (address, packet-number
// complement, length, CRC) and answers ACK, NAK or CAN; keeps per controller the words of program
// transfers and applies them to that controller's memory image when the transfer ends with EOT;
// records command frames; uploads the alarm records a test chose, keeping them until the program's
// final ACK of an upload confirms them (as a hub does); and, as a modem, understands AT,
// ATDT with a dial table, the +++ escape with its guard times and ATH. A fault script makes it
// misbehave on purpose.

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace simsi {

struct AlarmRecord {
    std::uint8_t interfaceNumber = 0; // a controller's local number, or 0xFE for all of the hub
    std::uint8_t code = 0;
    std::uint16_t value = 0;
};

// A command frame the hub accepted: destination, type and data byte.
struct CommandFrame {
    std::uint8_t destination = 0;
    std::uint8_t type = 0;
    std::uint8_t data = 0;
};

enum class DialResult { Connect, Busy, NoCarrier, NoDialTone, Error, Silent };

// When a fault applies, and what happens then.
enum class Trigger {
    Frame,       // the next complete frame from the program
    Enquiry,     // the next ENQ
    EndOfText,   // the next EOT from the program
    AlarmPacket, // the next alarm packet the hub sends
};
enum class Fault {
    Pass,          // any trigger: behave normally (lets a script reach a later frame)
    Nak,           // Frame/EndOfText: answer NAK whatever came
    Can,           // Frame: answer CAN (the program must start its buffer again)
    Silence,       // any trigger: no answer at all
    Garbage,       // Frame/Enquiry/EndOfText: answer the byte 0x41
    Echo,          // Enquiry: send the ENQ back
    HangUp,        // Frame: the line drops (modem: carrier lost; hardwire: deaf until the next ENQ)
    BadCrc,        // AlarmPacket: send it with a wrong CRC
    WrongSequence, // AlarmPacket: send it with the next number
    LengthTooBig,  // AlarmPacket: send a length byte of 34
    Truncate,      // AlarmPacket: send only its first 6 bytes, then nothing
};

class SiteInterface {
public:
    static constexpr int kImageNibbles = 4096;
    using Image = std::array<std::uint8_t, kImageNibbles>;

    struct Options {
        std::uint16_t hubAddress = 0xAC66;
        bool modem = false;       // behind a Hayes modem (else a hardwire unit)
        int guardMs = 1000;       // the modem's escape guard time
        bool echo = false;        // a line that echoes every byte (no hub on it)
        int recordsPerPacket = 8; // alarm records per packet (8 gives 32 data bytes)
        int frameGapMs = 2000;    // a frame not completed within this is dropped
        int dribbleMs = 0;        // on a pseudo-terminal: write one byte at a time, this far apart
        int readPauseMs = 0;      // on a pseudo-terminal: look at the line only this often (a slow peer)
    };

    explicit SiteInterface(Options options);
    SiteInterface() : SiteInterface(Options{}) {}

    // ---- the line ----
    void receive(const std::uint8_t* bytes, std::size_t count, std::int64_t nowMs);
    // Lets time pass (the modem's guard time after an escape).
    void advance(std::int64_t nowMs);
    // The bytes due on the line by now.
    std::vector<std::uint8_t> takeOutput(std::int64_t nowMs);

    const Options& options() const { return m_options; }

    // ---- set-up by a test or by hand ----
    void setHubAddress(std::uint16_t address) { m_options.hubAddress = address; }
    // What dialling `number` gives; numbers not in the table connect.
    void setDialResult(const std::string& number, DialResult result, int delayMs = 0);
    void setDefaultDialResult(DialResult result) { m_defaultDial.result = result; }
    // The alarms the hub holds; an upload that ends with the program's ACK after the hub's EOT
    // confirms the records it carried and the hub drops them. Unconfirmed records are sent again.
    void setAlarmRecords(std::vector<AlarmRecord> records);
    void addAlarmRecords(const std::vector<AlarmRecord>& records);
    std::size_t alarmsHeld() const { return m_alarms.size(); }
    void addFault(Trigger trigger, Fault fault, int times = 1);
    void clearFaults();
    // Faults of the trigger not yet met.
    std::size_t faultsLeft(Trigger trigger) const;

    // ---- memory images per controller local number ----
    // Applies words (nibble address in bits 15..4, value in bits 3..0) to a controller's image.
    void applyWords(int localId, const std::vector<std::uint16_t>& words);
    bool hasImage(int localId) const;
    Image image(int localId) const;
    int nibble(int localId, int address) const;
    // The words of the last completed program transfer to the controller, control word first.
    std::vector<std::uint16_t> lastTransfer(int localId) const;
    // The interface header's third byte of that transfer (9 or 12), or -1.
    int headerType(int localId) const;
    int transferCount(int localId) const;

    // ---- what happened ----
    const std::vector<CommandFrame>& commands() const { return m_commands; }
    int hubInitCount() const { return m_hubInits; }
    int enquiries() const { return m_enquiries; }
    int framesAccepted() const { return m_framesAccepted; }
    int framesRefused() const { return m_framesRefused; }
    int alarmUploadsCompleted() const { return m_uploadsCompleted; }
    bool carrier() const { return m_carrier; }
    bool inCommandMode() const { return m_options.modem && (!m_carrier || m_escaped); }
    const std::vector<std::string>& modemCommands() const { return m_modemCommands; }
    // A readable trace of events, for the hand-run tool and for failing tests.
    std::vector<std::string> takeTrace();

private:
    enum class HubState { Idle, AlarmRequested, AwaitAlarmStart, Uploading, AwaitFinalAck };

    struct Controller {
        Image image{};
        std::vector<std::uint16_t> lastTransfer;
        int headerType = -1;
        int transfers = 0;
    };
    struct Pending {
        bool active = false;
        int interfaceNumber = -1;
        int headerType = -1;
        int lastPacket = 0;
        std::vector<std::uint8_t> bytes;
    };
    struct DialEntry {
        DialResult result = DialResult::NoCarrier;
        int delayMs = 0;
    };

    void sendOut(const std::vector<std::uint8_t>& bytes, std::int64_t atMs);
    void sendByte(std::uint8_t b, std::int64_t atMs) { sendOut({b}, atMs); }
    void sendText(const std::string& text, std::int64_t atMs);
    void trace(const std::string& line);
    std::optional<Fault> takeFault(Trigger t);

    void modemByte(std::uint8_t b, std::int64_t nowMs);
    void modemCommand(const std::string& line, std::int64_t nowMs);
    void dataByte(std::uint8_t b, std::int64_t nowMs);
    void hubByte(std::uint8_t b, std::int64_t nowMs);
    void frameComplete(std::int64_t nowMs);
    void acceptFrame(const std::vector<std::uint8_t>& f, std::int64_t nowMs);
    void endOfText(std::int64_t nowMs);
    void commitPending();
    void sendAlarmPacket(std::int64_t nowMs);
    void hangUp(std::int64_t nowMs);

    Options m_options;
    std::deque<std::pair<std::int64_t, std::vector<std::uint8_t>>> m_output;
    std::map<Trigger, std::deque<Fault>> m_faults;
    std::map<std::string, DialEntry> m_dialTable;
    std::map<int, Controller> m_controllers;
    std::vector<CommandFrame> m_commands;
    std::vector<AlarmRecord> m_alarms;
    std::vector<std::string> m_trace;
    std::vector<std::string> m_modemCommands;

    // hub
    HubState m_state = HubState::Idle;
    std::vector<std::uint8_t> m_frame;
    std::int64_t m_frameStart = 0;
    Pending m_pending;
    bool m_deaf = false;
    std::vector<std::vector<std::uint8_t>> m_packets;
    std::size_t m_packetIndex = 0;
    std::size_t m_alarmsInUpload = 0; // records of m_alarms the current upload carries
    int m_hubInits = 0;
    int m_enquiries = 0;
    int m_framesAccepted = 0;
    int m_framesRefused = 0;
    int m_uploadsCompleted = 0;

    // modem
    bool m_carrier = false;
    bool m_escaped = false; // after +++: commands while the line stays up
    DialEntry m_defaultDial{DialResult::Connect, 0};
    std::string m_line;
    std::int64_t m_lastRx = -1000000;
    int m_plusCount = 0;
    std::int64_t m_plusAt = 0;
};

} // namespace simsi
