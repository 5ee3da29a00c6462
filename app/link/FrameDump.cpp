/*
 * Builds log lines as text from raw link bytes. Whole frames go through frameLines, once for
 * bufferLines and repeatedly for hexLines, which uses the returned length to find the next frame;
 * single control bytes and received groups have their own formatters. Nothing is kept between
 * calls.
 */
#include "link/FrameDump.h"

#include "link/LinkBytes.h"

namespace zamo::framedump {

namespace lb = linkbytes;

QString hex(unsigned value)
{
    return QString::number(value, 16).toUpper();
}

namespace {

// The lines of one frame at b[0..size): header, data lines (words when the data length is even,
// bytes when odd), CRC. `countBase` is added to each "Count: " figure; `first` is the header's
// label. Returns the frame's whole length, or -1 when it was cut short.
int frameLines(const std::uint8_t* b, int size, int countBase, const QString& first, QStringList& out)
{
    // Without a whole header the length byte may be absent, so nothing is decoded.
    if (size < lb::kFrameDataOffset) {
        out << QStringLiteral("Incomplete frame: %1 bytes").arg(size);
        return -1;
    }
    const int length = b[lb::kFrameLengthOffset];
    // The hub ID is high byte first: 1 and 2 give 258, shown as 102.
    out << first + hex(b[0]) + QStringLiteral(" Pkt#: ") + hex(b[1]) + QStringLiteral(" PktCmp#: ") + hex(b[2]) +
               QStringLiteral(" HubID#: ") + hex(static_cast<unsigned>(b[3]) * 256u + b[4]) + QStringLiteral(" Len: ") +
               QString::number(length);
    const int end = lb::kFrameDataOffset + length; // one past the last data byte
    if (length % 2 == 0) {
        // A pair is listed only when both bytes are there; in a cut frame a lone last byte gets no
        // line.
        for (int i = lb::kFrameDataOffset; i + 1 < end && i + 1 < size; i += 2) {
            const unsigned b1 = b[i];
            const unsigned b2 = b[i + 1];
            // The address has byte 2 above the upper half of byte 1. Bytes 53 and 12 (hex) give
            // address 125 and data 3.
            out << QStringLiteral("Count: ") + QString::number(countBase + i) + QStringLiteral(" Byte 1: ") + hex(b1) +
                       QStringLiteral(" Byte 2: ") + hex(b2) + QStringLiteral(" Addr: ") + hex(b2 * 16u + b1 / 16u) +
                       QStringLiteral(" Data: ") + hex(b1 & 0xFu);
        }
    } else {
        for (int i = lb::kFrameDataOffset; i < end && i < size; ++i)
            out << QStringLiteral("Count: ") + QString::number(countBase + i) + QStringLiteral(" Byte : ") + hex(b[i]);
    }
    // Two CRC bytes follow the data, so a frame is whole only when end + 2 fits in size.
    if (end + 2 > size) {
        out << QStringLiteral("Incomplete frame: %1 of %2 bytes").arg(size).arg(end + 2);
        return -1;
    }
    out << QStringLiteral(" CRC: ") + hex(static_cast<unsigned>(b[end]) * 256u + b[end + 1]);
    return end + 2;
}

} // namespace

QStringList bufferLines(const std::uint8_t* bytes, int size)
{
    QStringList out;
    frameLines(bytes, size, 0, QStringLiteral("Buffer SOH: "), out);
    return out;
}

QStringList hexLines(const std::uint8_t* bytes, int size)
{
    QStringList out;
    int start = 0;
    // A whole frame returns a length above zero, so start moves on; a cut frame ends the loop,
    // since the next start is unknown. A single byte left over is ignored.
    while (size - start >= 2) {
        const int length = frameLines(bytes + start, size - start, start, QStringLiteral("SOH: "), out);
        if (length < 0) break;
        start += length;
    }
    return out;
}

QString outputByteLine(std::uint8_t byte)
{
    switch (byte) {
    case lb::kSOH: return QStringLiteral("SENT SOH: ");
    case lb::kEOT: return QStringLiteral("SENT EOT: ");
    case lb::kENQ: return QStringLiteral("SENT ENQ: ");
    case lb::kACK: return QStringLiteral("SENT ACK: ");
    case lb::kNAK: return QStringLiteral("SENT NAK: ");
    case lb::kCAN: return QStringLiteral("SENT CAN: ");
    default: return QStringLiteral("HEX Output: ") + hex(byte);
    }
}

QString inputLine(const QString& from, const QByteArray& bytes)
{
    QString line = QStringLiteral("Received in ") + from + QStringLiteral(" : ");
    // Groups of four or more are shown in hex throughout, since in a packet a data byte can equal
    // a control code. A lone ACK is shown by name.
    const bool allHex = bytes.size() >= 4;
    for (char c : bytes) {
        const auto b = static_cast<std::uint8_t>(c);
        if (!allHex) {
            switch (b) {
            case lb::kSOH: line += QStringLiteral("SOH: "); continue;
            case lb::kEOT: line += QStringLiteral("EOT: "); continue;
            case lb::kENQ: line += QStringLiteral("ENQ: "); continue;
            case lb::kACK: line += QStringLiteral("ACK: "); continue;
            case lb::kNAK: line += QStringLiteral("NAK: "); continue;
            case lb::kCAN: line += QStringLiteral("CAN: "); continue;
            default: break;
            }
        }
        line += QStringLiteral("HEX(") + hex(b) + QStringLiteral("): ");
    }
    return line;
}

} // namespace zamo::framedump
