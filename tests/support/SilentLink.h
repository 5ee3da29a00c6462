#pragma once

// A serial port and clock for preparing link objects in memory: the port opens any number from 1 to
// 8, keeps what is written and answers nothing (so a modem probe finds no modem); the clock moves
// 10 ms at every pump.

#include "core/CommLog.h"
#include "link/LinkControls.h"
#include "link/LinkPort.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zamtest {

class SilentPort : public zamo::LinkPort {
public:
    void open(int portNumber) override
    {
        if (portNumber < 1 || portNumber > 8) throw zamo::LinkPortError{zamo::LinkPortError::InvalidPort, {}};
        if (m_open) throw zamo::LinkPortError{zamo::LinkPortError::AlreadyOpen, {}};
        m_open = true;
        opened.push_back(portNumber);
    }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    void setLineSettings(const QString&) override {}
    void setHandshaking(Handshaking) override {}
    void setDtr(bool) override {}
    void setRts(bool) override {}
    QByteArray readAll() override { return {}; }
    qint64 bytesAvailable() const override { return 0; }
    void write(const QByteArray& bytes) override { written += bytes; }
    qint64 bytesToWrite() const override { return 0; }
    void clearInput() override {}
    void drainOutput() override {}

    QByteArray written;
    std::vector<int> opened;

private:
    bool m_open = false;
};

class SteppingClock : public zamo::LinkClock {
public:
    qint64 nowMs() const override { return m_now; }
    void pump() override { m_now += 10; }

private:
    qint64 m_now = 0;
};

// CRC-16/XMODEM worked bit by bit, apart from the link's table, so each checks the other.
inline std::uint16_t crcBitwise(const std::uint8_t* bytes, size_t count)
{
    std::uint16_t crc = 0;
    for (size_t i = 0; i < count; ++i) {
        crc ^= static_cast<std::uint16_t>(bytes[i] << 8);
        for (int b = 0; b < 8; ++b) crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

} // namespace zamtest
