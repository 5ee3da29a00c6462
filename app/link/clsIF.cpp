/*
 * Builds the bytes sent to one controller. Image data collects in one buffer until PacketizePG
 * cuts it into packets in a second, while SetCommands writes finished frames straight into a
 * third. Both kinds of frame have a start byte, a number and its complement, the hub address, a
 * length, the data and two check bytes. The address is copied into each frame, so LoadHub must run
 * before framing. Resetting a buffer only moves its length back, and framing appends, so
 * ResetProgramBuf belongs before a new image.
 */
#include "link/clsIF.h"

#include "link/LinkBytes.h"

#include "zamplatform/ZamError.h"

namespace zamo {

namespace lb = linkbytes;

namespace {
const QString kSource = QStringLiteral("clsIF");
}

clsIF::clsIF()
{
    LoadHub(0);
}

void clsIF::setIF_Num(int IF_Number)
{
    // Checked before narrowing to a byte, where 300 would turn into 44.
    if (IF_Number < 0 || IF_Number > lb::kMaxInterfaceNumber) zam::raiseRuntime(zam::errInvalidProcedureCall, kSource);
    m_ifNum = static_cast<std::uint8_t>(IF_Number);
}

void clsIF::LoadHub(qint16 ParentHubID)
{
    m_parentHubId = ParentHubID;
    const auto u = static_cast<std::uint16_t>(ParentHubID);
    // High byte first in the frame: address 258 gives 1 and 2.
    m_hubHigh = static_cast<std::uint8_t>(u >> 8);
    m_hubLow = static_cast<std::uint8_t>(u & 0xFF);
}

void clsIF::WriteData(qint16 dataToWrite)
{
    // Both bytes must fit, or neither is written.
    if (m_dataLength + 2 > kDataBufferSize) zam::raiseRuntime(zam::errSubscriptOutOfRange, kSource);
    const auto u = static_cast<std::uint16_t>(dataToWrite);
    // Low byte first, the reverse of the hub address: 0x1234 is stored as 0x34, 0x12. After the
    // three header bytes there is room for 1249 words.
    m_data[static_cast<std::size_t>(m_dataLength++)] = static_cast<std::uint8_t>(u & 0xFF);
    m_data[static_cast<std::size_t>(m_dataLength++)] = static_cast<std::uint8_t>(u >> 8);
}

void clsIF::WriteByte(std::uint8_t dataToWrite)
{
    if (m_dataLength >= kDataBufferSize) zam::raiseRuntime(zam::errSubscriptOutOfRange, kSource);
    m_data[static_cast<std::size_t>(m_dataLength++)] = dataToWrite;
}

std::uint8_t clsIF::GetBuffer(int BufferIndex) const
{
    // The limit is the buffer's capacity, not its filled length, so an index past dataLength()
    // returns a zero or a byte from before a reset. The two getters below work alike.
    if (BufferIndex < 0 || BufferIndex >= kDataBufferSize) zam::raiseRuntime(zam::errSubscriptOutOfRange, kSource);
    return m_data[static_cast<std::size_t>(BufferIndex)];
}

std::uint8_t clsIF::GetPacketBuffer(int PktBufferIndex) const
{
    if (PktBufferIndex < 0 || PktBufferIndex >= kPacketBufferSize)
        zam::raiseRuntime(zam::errSubscriptOutOfRange, kSource);
    return m_packets[static_cast<std::size_t>(PktBufferIndex)];
}

std::uint8_t clsIF::GetSensBufByte(int dataToRetreive) const
{
    if (dataToRetreive < 0 || dataToRetreive >= kCommandBufferSize)
        zam::raiseRuntime(zam::errSubscriptOutOfRange, kSource);
    return m_commands[static_cast<std::size_t>(dataToRetreive)];
}

void clsIF::ResetProgramBuf()
{
    // Keeps the three header bytes written when the interface was assigned; the next word lands at
    // index 3.
    m_dataLength = 3;
    m_packetLength = 0;
}

void clsIF::appendPacketByte(std::uint8_t b)
{
    if (m_packetLength >= kPacketBufferSize) zam::raiseRuntime(zam::errSubscriptOutOfRange, kSource);
    m_packets[static_cast<std::size_t>(m_packetLength++)] = b;
}

// Each packet adds 8 bytes around its data. A 70-byte image becomes packets of 3, 32, 32 and 3
// bytes, 102 in all. A full data buffer makes 80 packets, 3141 bytes, which fits an emptied packet
// buffer.
void clsIF::PacketizePG(const std::function<void()>& pump)
{
    // Taken once, so data added by an event handled during pump does not extend this run.
    const int dataLength = m_dataLength;
    int i = 0;
    int n = 1;
    while (i < dataLength) {
        const int start = m_packetLength;
        const auto number = static_cast<std::uint8_t>(n & 0xFF);
        appendPacketByte(lb::kSOH);
        appendPacketByte(number);
        // Number and complement add up to 255: packet 1 carries 1 and 254.
        appendPacketByte(static_cast<std::uint8_t>(255 - number));
        appendPacketByte(m_hubHigh);
        appendPacketByte(m_hubLow);
        appendPacketByte(0); // length, written below
        int length = 0;
        if (n == 1) {
            // The interface header travels alone in the first packet. A data buffer shorter than
            // the header (never the case for an interface made by the link) sends what it holds.
            while (length < 3 && i < dataLength) {
                appendPacketByte(m_data[static_cast<std::size_t>(i++)]);
                ++length;
            }
        } else {
            while (i < dataLength && length < lb::kMaxProgramPacketData) {
                appendPacketByte(m_data[static_cast<std::size_t>(i++)]);
                ++length;
            }
        }
        // The length is filled in before the check bytes are computed, because they cover it.
        m_packets[static_cast<std::size_t>(start + lb::kFrameLengthOffset)] = static_cast<std::uint8_t>(length);
        std::uint8_t high = 0;
        std::uint8_t low = 0;
        // The last index is inclusive and is taken before the check bytes are appended, so they do
        // not cover themselves.
        m_crc.compute(m_packets.data(), start, m_packetLength - 1, high, low);
        appendPacketByte(high);
        appendPacketByte(low);
        // Calling an empty std::function would throw, and the default argument is empty.
        if (pump) pump();
        ++n;
    }
}

std::uint8_t clsIF::PackDelay(int DelayType, int DelayVal, int SensorNum)
{
    // Tested before narrowing to a byte. A delay code up to 15 stays below 64 and so clear of the
    // type bits: type 1, code 5, sensor 2 gives 64 + 20 + 2 = 86.
    if (DelayType * 64 > 255 || DelayVal * 4 > 255 || DelayType < 0 || DelayVal < 0)
        zam::raiseRuntime(zam::errOverflow, kSource);
    // The sensor number is not masked: the callers only use 0 to 2.
    return static_cast<std::uint8_t>(((DelayType * 64) | (DelayVal * 4) | SensorNum) & 0xFF);
}

void clsIF::SetCommands(int cmdBits, int SensorNum, int SensorType, int DelayType, int DelayVal)
{
    Q_UNUSED(SensorType);
    if (cmdBits > 9 || cmdBits < 0) zam::raiseRuntime(zam::errSubscriptOutOfRange, kSource);
    if (SensorNum > 100 || SensorNum < 0) zam::raiseRuntime(zam::errSubscriptOutOfRange, kSource);
    // The defaults describe a sensor setting for this interface; the branches below change what
    // differs.
    std::uint8_t destination = m_ifNum;
    std::uint8_t type = lb::kSensorSetting;
    std::uint8_t data = 0;
    if (cmdBits == 9) {
        destination = lb::kHubDestination;
        type = lb::kHubRemoveInterface;
        // Here SensorNum is an interface number and fills the whole byte, which is why the check
        // above lets it go up to 100.
        data = static_cast<std::uint8_t>(SensorNum);
    } else if (cmdBits == 4) {
        if (DelayType > 1) zam::raiseRuntime(zam::errSubscriptOutOfRange, kSource);
        type = lb::kSensorDelay;
        data = PackDelay(DelayType, DelayVal, SensorNum);
    } else {
        // Two bits of command above two bits of sensor: command 3 for sensor 2 gives 12 + 2 = 14.
        data = static_cast<std::uint8_t>(((cmdBits * 4) & 0x0C) | (SensorNum & 3));
    }
    // A frame that does not fit leaves the buffer untouched.
    if (m_commandLength + lb::kCommandFrameLength > kCommandBufferSize)
        zam::raiseRuntime(zam::errSubscriptOutOfRange, kSource);
    const int start = m_commandLength;
    // The length 3 counts destination, type and data. The packet number is not advanced here, so
    // successive frames carry the same one.
    const std::uint8_t frame[9] = {lb::kSOH,
                                   m_commandPacketNumber,
                                   static_cast<std::uint8_t>(255 - m_commandPacketNumber),
                                   m_hubHigh,
                                   m_hubLow,
                                   3,
                                   destination,
                                   type,
                                   data};
    for (std::uint8_t b : frame) m_commands[static_cast<std::size_t>(m_commandLength++)] = b;
    std::uint8_t high = 0;
    std::uint8_t low = 0;
    // Starts at this frame, not at the buffer's beginning, so each frame can be checked by itself;
    // start + 8 is its ninth byte.
    m_crc.compute(m_commands.data(), start, start + 8, high, low);
    m_commands[static_cast<std::size_t>(m_commandLength++)] = high;
    m_commands[static_cast<std::size_t>(m_commandLength++)] = low;
}

} // namespace zamo
