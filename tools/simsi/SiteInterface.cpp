/*
 * Plays the far end of a serial link: optionally a modem, and behind it a hub that takes framed
 * commands and program transfers and uploads alarm records. receive() hands each byte to the echo,
 * the modem or the hub; hubByte() gathers frames and steps m_state, frameComplete() checks a frame
 * and acceptFrame() carries it out. Replies are queued with a due time until takeOutput() collects
 * them. Time is known only from the nowMs passed in, so callers must use one clock and call
 * advance() during silence too. Faults queued per trigger replace or spoil single replies.
 */
#include "SiteInterface.h"

#include "SimCrc.h"

#include "link/LinkBytes.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace simsi {

namespace lb = zamo::linkbytes;

namespace {

std::string hexByte(std::uint8_t b)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02X", b);
    return buf;
}

std::string hexBytes(const std::vector<std::uint8_t>& bytes)
{
    std::string s;
    for (std::uint8_t b : bytes) {
        if (!s.empty()) s += ' ';
        s += hexByte(b);
    }
    return s;
}

// High byte first, which makes crc16() over the whole packet come to 0, the test frameComplete()
// uses. Call it once the packet is otherwise finished.
void appendCrc(std::vector<std::uint8_t>& packet)
{
    const std::uint16_t crc = crc16(packet.data(), packet.size());
    packet.push_back(static_cast<std::uint8_t>(crc >> 8));
    packet.push_back(static_cast<std::uint8_t>(crc & 0xFF));
}

} // namespace

SiteInterface::SiteInterface(Options options) : m_options(options)
{}

// ---- set-up ----

void SiteInterface::setDialResult(const std::string& number, DialResult result, int delayMs)
{
    // A later entry for the same number replaces the earlier one. modemCommand() looks numbers up
    // in capitals and without a leading T or P.
    m_dialTable[number] = DialEntry{result, delayMs};
}

void SiteInterface::setAlarmRecords(std::vector<AlarmRecord> records)
{
    m_alarms = std::move(records);
}

// Records may be added during an upload: they go to the end, and the final ACK removes only the
// count taken at its start from the front.
void SiteInterface::addAlarmRecords(const std::vector<AlarmRecord>& records)
{
    m_alarms.insert(m_alarms.end(), records.begin(), records.end());
}

// Faults for one trigger are used up in the order they were added, one per event. Pass lets an
// event through, so Pass twice and then Nak on Frame refuses the third frame.
void SiteInterface::addFault(Trigger trigger, Fault fault, int times)
{
    for (int i = 0; i < times; ++i) m_faults[trigger].push_back(fault);
}

void SiteInterface::clearFaults()
{
    m_faults.clear();
}

std::size_t SiteInterface::faultsLeft(Trigger trigger) const
{
    const auto it = m_faults.find(trigger);
    return it == m_faults.end() ? 0 : it->second.size();
}

// Removes the fault it returns; with nothing queued the event takes its normal course.
std::optional<Fault> SiteInterface::takeFault(Trigger t)
{
    auto it = m_faults.find(t);
    if (it == m_faults.end() || it->second.empty()) return std::nullopt;
    const Fault f = it->second.front();
    it->second.pop_front();
    return f;
}

// ---- images ----

void SiteInterface::applyWords(int localId, const std::vector<std::uint16_t>& words)
{
    // Indexing creates the controller when it is not there yet, after which hasImage() is true.
    Image& image = m_controllers[localId].image;
    // The upper 12 bits of a word are the address and the lower 4 the value: 0x1A37 stores 7 at
    // 0x1A3. Nibbles that no word names keep their old value.
    for (std::uint16_t w : words) image[static_cast<std::size_t>(w >> 4)] = static_cast<std::uint8_t>(w & 0xF);
}

bool SiteInterface::hasImage(int localId) const
{
    return m_controllers.count(localId) != 0;
}

SiteInterface::Image SiteInterface::image(int localId) const
{
    auto it = m_controllers.find(localId);
    return it == m_controllers.end() ? Image{} : it->second.image;
}

// -1 means an address outside the image. An unknown controller gives 0, which a stored nibble can
// also be; hasImage() tells the two apart.
int SiteInterface::nibble(int localId, int address) const
{
    if (address < 0 || address >= kImageNibbles) return -1;
    auto it = m_controllers.find(localId);
    return it == m_controllers.end() ? 0 : it->second.image[static_cast<std::size_t>(address)];
}

std::vector<std::uint16_t> SiteInterface::lastTransfer(int localId) const
{
    auto it = m_controllers.find(localId);
    return it == m_controllers.end() ? std::vector<std::uint16_t>{} : it->second.lastTransfer;
}

int SiteInterface::headerType(int localId) const
{
    auto it = m_controllers.find(localId);
    return it == m_controllers.end() ? -1 : it->second.headerType;
}

int SiteInterface::transferCount(int localId) const
{
    auto it = m_controllers.find(localId);
    return it == m_controllers.end() ? 0 : it->second.transfers;
}

// ---- output ----

void SiteInterface::sendOut(const std::vector<std::uint8_t>& bytes, std::int64_t atMs)
{
    if (!bytes.empty()) m_output.emplace_back(atMs, bytes);
}

void SiteInterface::sendText(const std::string& text, std::int64_t atMs)
{
    sendOut(std::vector<std::uint8_t>(text.begin(), text.end()), atMs);
}

// Looks only at the front of the queue, so replies keep their order and a delayed one holds back
// those behind it: with a CONNECT due at 3000 in front, an OK due at 1000 also waits until 3000.
std::vector<std::uint8_t> SiteInterface::takeOutput(std::int64_t nowMs)
{
    std::vector<std::uint8_t> out;
    while (!m_output.empty() && m_output.front().first <= nowMs) {
        const auto& bytes = m_output.front().second;
        out.insert(out.end(), bytes.begin(), bytes.end());
        m_output.pop_front();
    }
    return out;
}

void SiteInterface::trace(const std::string& line)
{
    // The limit keeps an uncollected trace from growing without end; further lines are dropped
    // until takeTrace() empties it.
    if (m_trace.size() < 10000) m_trace.push_back(line);
}

std::vector<std::string> SiteInterface::takeTrace()
{
    std::vector<std::string> t;
    t.swap(m_trace);
    return t;
}

// ---- the line ----

void SiteInterface::receive(const std::uint8_t* bytes, std::size_t count, std::int64_t nowMs)
{
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t b = bytes[i];
        // Echo takes precedence over the modem setting: each byte comes straight back and reaches
        // neither modem nor hub.
        if (m_options.echo)
            sendByte(b, nowMs);
        else if (m_options.modem)
            modemByte(b, nowMs);
        else
            hubByte(b, nowMs);
    }
}

void SiteInterface::advance(std::int64_t nowMs)
{
    // "+++" followed by a guard time of silence: online command mode.
    if (m_options.modem && m_carrier && !m_escaped && m_plusCount == 3 && nowMs - m_lastRx >= m_options.guardMs) {
        // Clearing the count discards the three held '+', which would otherwise go to the hub as
        // data after ATO.
        m_plusCount = 0;
        m_escaped = true;
        trace("modem: escape to command mode");
        sendText("\r\nOK\r\n", nowMs);
    }
}

// Without a carrier, or after an escape, bytes build a command line; otherwise they are data for
// the hub, apart from a '+' that may begin an escape.
void SiteInterface::modemByte(std::uint8_t b, std::int64_t nowMs)
{
    // Taken before m_lastRx is overwritten, as it measures the pause before this byte.
    const std::int64_t silence = nowMs - m_lastRx;
    m_lastRx = nowMs;
    if (!m_carrier || m_escaped) {
        if (b == '\r' || b == '\n') {
            // The empty line between CR and LF is skipped, so a command ended by both runs once.
            if (!m_line.empty()) modemCommand(m_line, nowMs);
            m_line.clear();
        } else if (m_line.size() < 256) {
            m_line += static_cast<char>(b);
        }
        return;
    }
    // On line: an escape is "+++" with a guard time of silence before it (and after, in advance()).
    if (b == '+') {
        if (m_plusCount == 0 && silence >= m_options.guardMs) {
            m_plusCount = 1;
            m_plusAt = nowMs;
            return;
        }
        // The second and third '+' must come within guardMs of the first. With a guard of 1000,
        // '+' at 0, 200 and 400 are held, and advance() escapes once nothing has come until 1400.
        if (m_plusCount > 0 && m_plusCount < 3 && nowMs - m_plusAt < m_options.guardMs) {
            ++m_plusCount;
            return;
        }
    }
    // Not an escape after all: the held '+' go to the hub as data.
    for (; m_plusCount > 0; --m_plusCount) dataByte('+', nowMs);
    // Sent after the held '+', so the hub sees the bytes in the order they came.
    dataByte(b, nowMs);
}

void SiteInterface::modemCommand(const std::string& rawLine, std::int64_t nowMs)
{
    std::string line;
    for (char c : rawLine) line += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // Recorded in capitals and without trailing spaces, before the command is judged, so refused
    // ones are listed too.
    m_modemCommands.push_back(line);
    trace("modem: " + line);
    if (line.rfind("AT", 0) != 0) {
        sendText("\r\nERROR\r\n", nowMs);
        return;
    }
    if (line.rfind("ATD", 0) == 0) {
        if (m_carrier) {
            sendText("\r\nERROR\r\n", nowMs);
            return;
        }
        std::string number = line.substr(3);
        // The dialling letter is not part of the number: "atdt5551234" looks up 5551234. A number
        // not in the table gets the default result.
        if (!number.empty() && (number[0] == 'T' || number[0] == 'P')) number.erase(0, 1);
        auto it = m_dialTable.find(number);
        const DialEntry entry = it == m_dialTable.end() ? m_defaultDial : it->second;
        const std::int64_t at = nowMs + entry.delayMs;
        switch (entry.result) {
        case DialResult::Connect:
            // The line counts as connected at once, while the CONNECT text waits for the entry's
            // delay. The hub starts idle with no half-read frame from an earlier call.
            m_carrier = true;
            m_escaped = false;
            m_plusCount = 0;
            m_state = HubState::Idle;
            m_frame.clear();
            sendText("\r\nCONNECT 19200\r\n", at);
            break;
        case DialResult::Busy: sendText("\r\nBUSY\r\n", at); break;
        case DialResult::NoCarrier: sendText("\r\nNO CARRIER\r\n", at); break;
        case DialResult::NoDialTone: sendText("\r\nNO DIALTONE\r\n", at); break;
        case DialResult::Error: sendText("\r\nERROR\r\n", at); break;
        case DialResult::Silent: break;
        }
        return;
    }
    // Drops the carrier and any half-read frame. The alarm records and the controllers' images
    // stay, so a later call finds them.
    if (line.rfind("ATH", 0) == 0) {
        m_carrier = false;
        m_escaped = false;
        m_state = HubState::Idle;
        m_frame.clear();
        sendText("\r\nOK\r\n", nowMs);
        return;
    }
    // Back from command mode to the line; the hub's state is untouched, so an exchange can go on
    // where it stopped.
    if (line.rfind("ATO", 0) == 0) {
        if (m_carrier) {
            m_escaped = false;
            sendText("\r\nCONNECT 19200\r\n", nowMs);
        } else {
            sendText("\r\nNO CARRIER\r\n", nowMs);
        }
        return;
    }
    // Any other command that begins with AT is accepted without effect.
    sendText("\r\nOK\r\n", nowMs);
}

void SiteInterface::dataByte(std::uint8_t b, std::int64_t nowMs)
{
    hubByte(b, nowMs);
}

// With a modem the program is told NO CARRIER and has to dial again. On a direct line there is
// nothing to report, so the hub just ignores bytes until it is hailed.
void SiteInterface::hangUp(std::int64_t nowMs)
{
    m_frame.clear();
    m_state = HubState::Idle;
    if (m_options.modem) {
        m_carrier = false;
        m_escaped = false;
        sendText("\r\nNO CARRIER\r\n", nowMs);
        trace("line dropped: NO CARRIER");
    } else {
        m_deaf = true;
        trace("line dropped: deaf until the next ENQ");
    }
}

// A frame being read comes first: its bytes are collected whatever the state, because data may
// hold the same values as ACK or ENQ. Only outside a frame does a byte act as a control character.
void SiteInterface::hubByte(std::uint8_t b, std::int64_t nowMs)
{
    if (m_deaf) {
        if (b != lb::kENQ) return;
        m_deaf = false;
    }
    if (!m_frame.empty()) {
        // The limit counts from the frame's first byte, so the whole frame has to arrive within
        // frameGapMs. A byte that comes later drops the old frame and is then treated as a fresh
        // one.
        if (nowMs - m_frameStart <= m_options.frameGapMs) {
            m_frame.push_back(b);
            // The length byte sits at index 5, so the full size is known only once six bytes are
            // in.
            if (m_frame.size() >= 6 && m_frame.size() == static_cast<std::size_t>(m_frame[5]) + lb::kFrameOverhead)
                frameComplete(nowMs);
            return;
        }
        trace("incomplete frame dropped: " + hexBytes(m_frame));
        m_frame.clear();
    }
    // A byte that the current state does not use leaves the switch and is handled below, which is
    // how an ENQ can break off an upload.
    switch (m_state) {
    case HubState::Uploading:
        // The ACK is for the packet at m_packetIndex. After the last one EOT goes out, and the
        // upload still needs one more ACK to count as done.
        if (b == lb::kACK) {
            ++m_packetIndex;
            if (m_packetIndex < m_packets.size()) {
                sendAlarmPacket(nowMs);
            } else {
                sendByte(lb::kEOT, nowMs);
                m_state = HubState::AwaitFinalAck;
            }
            return;
        }
        if (b == lb::kNAK) {
            trace("alarm packet refused: sent again");
            sendAlarmPacket(nowMs);
            return;
        }
        if (b == lb::kCAN) {
            trace("alarm upload cancelled: from packet 1 again");
            m_packetIndex = 0;
            sendAlarmPacket(nowMs);
            return;
        }
        break;
    case HubState::AwaitFinalAck:
        if (b == lb::kACK) {
            // Records are removed only at this point, so an upload broken off earlier is offered
            // again in full. The min() covers a list that setAlarmRecords() made shorter
            // meanwhile.
            ++m_uploadsCompleted;
            m_state = HubState::Idle;
            // Confirmed: the records this upload carried leave the hub.
            m_alarms.erase(m_alarms.begin(),
                           m_alarms.begin() + static_cast<std::ptrdiff_t>(std::min(m_alarmsInUpload, m_alarms.size())));
            m_alarmsInUpload = 0;
            trace("alarm upload complete");
            return;
        }
        if (b == lb::kNAK) {
            // The EOT was refused, so it is repeated and the state stays.
            sendByte(lb::kEOT, nowMs);
            return;
        }
        break;
    case HubState::AwaitAlarmStart:
        if (b == lb::kNAK) {
            // The program's NAK starts the upload. The packets are built from the records present
            // now, and their count is kept for the removal at the end.
            m_packets.clear();
            m_packetIndex = 0;
            m_alarmsInUpload = m_alarms.size();
            // At least 1, so that the loop below moves on, and at most 8, which makes 32 data
            // bytes.
            const std::size_t per = static_cast<std::size_t>(std::clamp(m_options.recordsPerPacket, 1, 8));
            for (std::size_t i = 0; i < m_alarms.size(); i += per) {
                // Numbers start at 1 and occupy one byte, so they wrap from 255 to 0.
                const auto number = static_cast<std::uint8_t>(m_packets.size() + 1);
                // A packet is SOH, number, complement, data length, four bytes per record and the
                // CRC. Ten records at 8 per packet give 32 and 8 data bytes, so packets of 38 and
                // 14 bytes.
                std::vector<std::uint8_t> p{lb::kSOH, number, static_cast<std::uint8_t>(255 - number), 0};
                for (std::size_t k = i; k < std::min(m_alarms.size(), i + per); ++k) {
                    const AlarmRecord& r = m_alarms[k];
                    p.insert(p.end(), {r.interfaceNumber, r.code, static_cast<std::uint8_t>(r.value >> 8),
                                       static_cast<std::uint8_t>(r.value & 0xFF)});
                }
                // Filled in once the records are there, and before the CRC, which covers it.
                p[3] = static_cast<std::uint8_t>(p.size() - 4);
                appendCrc(p);
                m_packets.push_back(std::move(p));
            }
            if (m_packets.empty()) {
                // With no records the upload is just an EOT; its ACK still counts as a completed
                // upload.
                sendByte(lb::kEOT, nowMs);
                m_state = HubState::AwaitFinalAck;
            } else {
                m_state = HubState::Uploading;
                sendAlarmPacket(nowMs);
            }
            return;
        }
        break;
    default: break;
    }
    if (b == lb::kSOH) {
        m_frame.assign(1, b);
        m_frameStart = nowMs;
        return;
    }
    if (b == lb::kENQ) {
        ++m_enquiries;
        // A hail returns the hub to idle from any state. A program transfer in progress stays in
        // m_pending.
        m_state = HubState::Idle;
        const auto fault = takeFault(Trigger::Enquiry);
        // An empty optional equals none of these values, so no fault, or one not listed here,
        // leads to the normal answer: a NAK.
        if (fault == Fault::Silence)
            trace("ENQ: silent (fault)");
        else if (fault == Fault::Echo)
            sendByte(lb::kENQ, nowMs);
        else if (fault == Fault::Garbage)
            sendByte(0x41, nowMs);
        else {
            trace("hail answered");
            sendByte(lb::kNAK, nowMs);
        }
        return;
    }
    if (b == lb::kEOT) {
        endOfText(nowMs);
        return;
    }
    trace("ignored byte " + hexByte(b));
}

// EOT closes what the frames before it began: an alarm request moves on to waiting for the
// program's NAK, and a program transfer is applied. After a fault neither happens and both stay as
// they were, so the program can send EOT again.
void SiteInterface::endOfText(std::int64_t nowMs)
{
    const auto fault = takeFault(Trigger::EndOfText);
    if (fault == Fault::Silence) return;
    if (fault == Fault::Nak) {
        sendByte(lb::kNAK, nowMs);
        return;
    }
    if (fault == Fault::Garbage) {
        sendByte(0x41, nowMs);
        return;
    }
    sendByte(lb::kACK, nowMs);
    if (m_state == HubState::AlarmRequested) m_state = HubState::AwaitAlarmStart;
    if (m_pending.active) commitPending();
}

// Applies the collected transfer in one go. Until then the controller's image is unchanged, so a
// cancelled transfer leaves no trace in it.
void SiteInterface::commitPending()
{
    Controller& c = m_controllers[m_pending.interfaceNumber];
    std::vector<std::uint16_t> words;
    const auto& b = m_pending.bytes;
    // Words come low byte first: 0x37, 0x1A gives 0x1A37. The i + 1 test leaves out an unpaired
    // last byte.
    for (std::size_t i = 0; i + 1 < b.size(); i += 2)
        words.push_back(static_cast<std::uint16_t>(b[i] | (b[i + 1] << 8)));
    if (b.size() % 2 != 0) trace("odd byte at the end of a program transfer ignored");
    c.lastTransfer = words;
    c.headerType = m_pending.headerType;
    ++c.transfers;
    // The first word of a transfer is its control word; the rest are image words.
    if (words.size() > 1)
        applyWords(m_pending.interfaceNumber, std::vector<std::uint16_t>(words.begin() + 1, words.end()));
    trace("controller " + std::to_string(m_pending.interfaceNumber) + ": " + std::to_string(words.size()) +
          " words applied");
    // Reset so that another EOT does not apply the same transfer twice.
    m_pending = Pending{};
}

void SiteInterface::frameComplete(std::int64_t nowMs)
{
    std::vector<std::uint8_t> f;
    // Emptying m_frame first lets the next byte start afresh, whichever way this method returns.
    f.swap(m_frame);
    // The fault is taken before any check, so a frame for another hub or with a bad CRC uses one
    // up too.
    const auto fault = takeFault(Trigger::Frame);
    if (fault && *fault != Fault::Pass) {
        switch (*fault) {
        case Fault::Silence: trace("frame ignored (fault)"); return;
        case Fault::Nak:
            ++m_framesRefused;
            sendByte(lb::kNAK, nowMs);
            return;
        case Fault::Can:
            // The transfer is thrown away along with the CAN, so the program has to begin again
            // with its header frame.
            m_pending = Pending{};
            sendByte(lb::kCAN, nowMs);
            return;
        case Fault::Garbage: sendByte(0x41, nowMs); return;
        case Fault::HangUp: hangUp(nowMs); return;
        default: break;
        }
    }
    const unsigned address = (static_cast<unsigned>(f[3]) << 8) | f[4];
    // The length test comes first so that f[6] and f[7] are known to be data. An alarm request is
    // the one frame also accepted under the any-hub address.
    const bool alarmRequest = f[5] == 3 && f[6] == lb::kHubDestination && f[7] == lb::kHubAlarmRequest;
    if (address != m_options.hubAddress && !(alarmRequest && address == lb::kAnyHubAddress)) {
        // No reply, as another hub would answer. This is checked before the CRC, so a frame whose
        // address was damaged goes unanswered rather than refused.
        trace("frame for another hub ignored: " + hexBytes(f));
        return;
    }
    // The number and its complement must add up to 255, as 1 and 254 do, and the CRC over the
    // frame including its own two CRC bytes must be 0.
    if (f[1] + f[2] != 255 || crc16(f.data(), f.size()) != 0) {
        ++m_framesRefused;
        trace("bad frame refused: " + hexBytes(f));
        sendByte(lb::kNAK, nowMs);
        return;
    }
    acceptFrame(f, nowMs);
}

// The order of the tests matters: hub commands come first whatever their number, then the two
// kinds of frame numbered 1, then program packets from 2 up. Each accepted frame reaches the ACK
// at the end; the branches that refuse return before it.
void SiteInterface::acceptFrame(const std::vector<std::uint8_t>& f, std::int64_t nowMs)
{
    const int number = f[1];
    const int length = f[5];
    const std::uint8_t* data = f.data() + lb::kFrameDataOffset;
    if (length == 3 && data[0] == lb::kHubDestination) {
        m_commands.push_back({data[0], data[1], data[2]});
        // Only notes the request; the upload waits for EOT and then for a NAK. A hub command that
        // matches none of these tests is acknowledged without effect.
        if (data[1] == lb::kHubAlarmRequest && data[2] == lb::kAlarmRequestData) {
            m_state = HubState::AlarmRequested;
            trace("alarm request");
        } else if (data[1] == lb::kHubInitialise) {
            ++m_hubInits;
            trace("hub initialised");
        } else if (data[1] == lb::kHubRemoveInterface) {
            m_controllers.erase(data[2]);
            trace("controller interface " + std::to_string(data[2]) + " removed");
        }
    } else if (number == 1 && length == 3 && data[1] == 0 && data[0] <= lb::kMaxInterfaceNumber) {
        // The header counts as packet 1, so data must go on with 2. A new header discards a
        // transfer that was not finished.
        m_pending = Pending{true, data[0], data[2], 1, {}};
        trace("program transfer to controller " + std::to_string(data[0]));
    } else if (number == 1 && length == 3 && (data[1] == lb::kSensorSetting || data[1] == lb::kSensorDelay) &&
               data[0] <= lb::kMaxInterfaceNumber) {
        m_commands.push_back({data[0], data[1], data[2]});
        trace("sensor command " + hexBytes({data[0], data[1], data[2]}));
    } else if (number >= 2) {
        if (!m_pending.active) {
            trace("program packet without a header: CAN");
            sendByte(lb::kCAN, nowMs);
            return;
        }
        // A sender that did not get the ACK repeats its packet; it is acknowledged again but its
        // bytes are not added twice.
        if (number == m_pending.lastPacket) {
            trace("program packet repeated: acknowledged again");
        } else if (number == m_pending.lastPacket + 1) {
            m_pending.bytes.insert(m_pending.bytes.end(), data, data + length);
            m_pending.lastPacket = number;
        } else {
            // After packet 3, for example, 5 ends here: with 4 lost the data cannot be completed,
            // so the transfer is dropped.
            trace("program packet out of sequence: CAN");
            m_pending = Pending{};
            sendByte(lb::kCAN, nowMs);
            return;
        }
    } else {
        ++m_framesRefused;
        trace("unknown frame refused: " + hexBytes(f));
        sendByte(lb::kNAK, nowMs);
        return;
    }
    ++m_framesAccepted;
    sendByte(lb::kACK, nowMs);
}

void SiteInterface::sendAlarmPacket(std::int64_t nowMs)
{
    // A copy, so that a fault spoils only this sending and a NAK brings the packet out again as
    // built.
    std::vector<std::uint8_t> p = m_packets[m_packetIndex];
    const auto fault = takeFault(Trigger::AlarmPacket);
    if (fault) {
        switch (*fault) {
        // m_packetIndex stays, so the program can still ask for the packet with a NAK.
        case Fault::Silence: trace("alarm packet held back (fault)"); return;
        case Fault::BadCrc: p.back() ^= 0x5A; break;
        case Fault::WrongSequence:
            // The complement and the CRC are made to match the raised number, so the sequence is
            // the only thing the program can object to.
            p[1] = static_cast<std::uint8_t>(p[1] + 1);
            p[2] = static_cast<std::uint8_t>(255 - p[1]);
            p.resize(p.size() - 2);
            appendCrc(p);
            break;
        // 34 is more than the 32 data bytes of the largest packet; the CRC is left as it was.
        case Fault::LengthTooBig: p[3] = 34; break;
        // Keeps the four header bytes and two more, so the program is left waiting for the rest.
        case Fault::Truncate: p.resize(std::min<std::size_t>(p.size(), 6)); break;
        default: break;
        }
    }
    sendOut(p, nowMs);
}

} // namespace simsi
