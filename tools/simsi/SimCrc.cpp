/*
 * Computes the CRC highest bit first from a start of 0, so a message followed by its own CRC, high
 * byte first, gives 0.
 */
#include "SimCrc.h"

#include "link/LinkBytes.h"

namespace simsi {

std::uint16_t crc16(const std::uint8_t* bytes, std::size_t count)
{
    unsigned crc = 0;
    for (std::size_t i = 0; i < count; ++i) {
        crc ^= static_cast<unsigned>(bytes[i]) << 8;
        for (int bit = 0; bit < 8; ++bit) {
            crc <<= 1;
            // The 0x10000 clears the bit just shifted out, keeping crc within 16 bits.
            if (crc & 0x10000u) crc ^= 0x10000u | zamo::linkbytes::kCrcPolynomial;
        }
    }
    return static_cast<std::uint16_t>(crc & 0xFFFFu);
}

} // namespace simsi
