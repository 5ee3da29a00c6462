#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zamo {

// The CRC that protects every frame to the hub and every alarm packet from it (CRC-16/XMODEM),
// computed byte by byte through the 256-entry table of its polynomial. A receiver that runs it over
// a whole frame, its two CRC bytes included, gets 0 when the frame is intact.
class LinkCrc {
public:
    LinkCrc();
    // The CRC of bytes[first] .. bytes[last], both included; 0 when first > last.
    std::uint16_t compute(const std::uint8_t* bytes, int first, int last) const;
    // The same, given as its high byte and low byte.
    void compute(const std::uint8_t* bytes, int first, int last, std::uint8_t& high, std::uint8_t& low) const;
    std::uint16_t entry(int i) const { return m_table[static_cast<std::size_t>(i & 0xFF)]; }

private:
    std::array<std::uint16_t, 256> m_table{};
};

} // namespace zamo
