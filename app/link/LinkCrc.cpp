/*
 * Builds the table once, then folds each byte into a 16-bit register with one lookup instead of
 * eight shifts.
 */
#include "link/LinkCrc.h"

#include "link/LinkBytes.h"

namespace zamo {

LinkCrc::LinkCrc()
{
    // Entry i is the register after shifting in the single byte i from a zero register.
    for (int i = 0; i < 256; ++i) {
        std::uint16_t crc = static_cast<std::uint16_t>(i << 8);
        // Entry 1 starts as 0x0100, reaches 0x8000 after seven shifts, and the eighth drops the
        // top bit and leaves 0x1021.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ linkbytes::kCrcPolynomial)
                                 : static_cast<std::uint16_t>(crc << 1);
        m_table[static_cast<std::size_t>(i)] = crc;
    }
}

std::uint16_t LinkCrc::compute(const std::uint8_t* bytes, int first, int last) const
{
    std::uint16_t crc = 0;
    for (int i = first; i <= last; ++i) {
        // The register's high byte XOR the data byte picks the entry; the low byte then moves up
        // to take its place.
        const int t = (bytes[i] ^ (crc >> 8)) & 0xFF;
        crc = static_cast<std::uint16_t>(m_table[static_cast<std::size_t>(t)] ^ ((crc << 8) & 0xFFFF));
    }
    return crc;
}

void LinkCrc::compute(const std::uint8_t* bytes, int first, int last, std::uint8_t& high, std::uint8_t& low) const
{
    const std::uint16_t crc = compute(bytes, first, last);
    high = static_cast<std::uint8_t>(crc >> 8);
    low = static_cast<std::uint8_t>(crc & 0xFF);
}

} // namespace zamo
