#pragma once

#include "link/LinkCrc.h"

#include <QtGlobal>
#include <array>
#include <cstdint>
#include <functional>

namespace zamo {

// One controller interface on a hub: the program's image of it, with the three buffers a
// controller's frames are sent from. The data buffer holds the interface header and the
// controller's memory-image words; PacketizePG frames it into program packets in the packet buffer;
// SetCommands appends sensor and repair command frames to the command buffer. Writing or reading
// beyond a buffer raises error 9 and leaves the buffer as it was.
class clsIF {
public:
    static constexpr int kDataBufferSize = 2501;
    static constexpr int kPacketBufferSize = 3501;
    static constexpr int kCommandBufferSize = 101;

    clsIF();

    // The interface type: the controller's model (1 Dax, 2 Vosk, 3 Kelvo) or 5 for the
    // remote-command receiver. Not checked.
    qint32 IFtype = 0;

    std::uint8_t IF_Num() const { return m_ifNum; }
    // 0 to 100; a larger value raises error 5 and keeps the old number.
    void setIF_Num(int IF_Number);

    // Stores the parent hub's address and splits it into the two bytes every frame carries.
    void LoadHub(qint16 ParentHubID);
    qint16 parentHubId() const { return m_parentHubId; }

    // Appends one memory-image word, low byte first.
    void WriteData(qint16 dataToWrite);
    void WriteByte(std::uint8_t dataToWrite);
    std::uint8_t GetBuffer(int BufferIndex) const;
    qint16 dataLength() const { return m_dataLength; }

    std::uint8_t GetPacketBuffer(int PktBufferIndex) const;
    qint16 GetPktBufSize() const { return m_packetLength; }
    void ResetProgramBuf();
    // Frames the data buffer into program packets appended to the packet buffer: the header in a
    // packet of its own, then up to 32 bytes a packet. `pump` lets pending events through after
    // each packet.
    void PacketizePG(const std::function<void()>& pump = {});

    // Appends one 11-byte command frame: cmdBits 9 removes interface SensorNum from the hub, 4 is a
    // sensor delay (DelayType 0 trigger delay, 1 shutdown time; DelayVal its code), any other value
    // up to 8 a sensor setting. Errors 9 and 6 are raised before anything is appended.
    void SetCommands(int cmdBits, int SensorNum, int SensorType, int DelayType, int DelayVal);
    qint16 GetSensBufSize() const { return m_commandLength; }
    std::uint8_t GetSensBufByte(int dataToRetreive) const;
    void ResetCommandBuf() { m_commandLength = 0; }

    const std::uint8_t* packetData() const { return m_packets.data(); }
    const std::uint8_t* commandData() const { return m_commands.data(); }

private:
    static std::uint8_t PackDelay(int DelayType, int DelayVal, int SensorNum);
    void appendPacketByte(std::uint8_t b);

    LinkCrc m_crc;
    std::uint8_t m_ifNum = 0;
    qint16 m_parentHubId = 0;
    std::uint8_t m_hubHigh = 0;
    std::uint8_t m_hubLow = 0;
    std::array<std::uint8_t, kDataBufferSize> m_data{};
    qint16 m_dataLength = 0;
    std::array<std::uint8_t, kPacketBufferSize> m_packets{};
    qint16 m_packetLength = 0;
    std::array<std::uint8_t, kCommandBufferSize> m_commands{};
    qint16 m_commandLength = 0;
    std::uint8_t m_commandPacketNumber = 1;
};

} // namespace zamo
