#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace zamo {

// The lines the link writes to the communication log for the bytes it exchanges with a site
// interface: each outgoing frame decoded field by field, each control byte sent, each group of
// bytes received tagged with the routine that read it. These functions only build the lines and
// never read beyond the bytes they are given; HubLine writes them.
namespace framedump {

// Hexadecimal in capitals, no prefix, no leading zeros.
QString hex(unsigned value);

// One outgoing frame starting at bytes[0]. A frame shorter than its own length byte says is
// dumped as far as it goes, with a closing note instead of the CRC line.
QStringList bufferLines(const std::uint8_t* bytes, int size);
// Every packet of a packet buffer, laid end to end.
QStringList hexLines(const std::uint8_t* bytes, int size);
// One control byte sent.
QString outputByteLine(std::uint8_t byte);
// Bytes received by the routine `from`.
QString inputLine(const QString& from, const QByteArray& bytes);

} // namespace framedump

} // namespace zamo
