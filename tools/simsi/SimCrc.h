#pragma once

#include <cstddef>
#include <cstdint>

namespace simsi {

// CRC-16/XMODEM worked bit by bit (the link uses a table; the two are written apart on purpose so
// that each checks the other).
std::uint16_t crc16(const std::uint8_t* bytes, std::size_t count);

} // namespace simsi
