#pragma once

#include "link/LinkPort.h"

#include <QElapsedTimer>

#include <memory>

class QSerialPort;

namespace zam {
class SettingsStore;
}

namespace zamo {

// The real port: a QSerialPort on the terminal device that the program's settings name for the
// COM port number: the settings value "ComPortDevice<n>" of the "Settings" group gives COM n's
// device; a device path never comes from the database. The value is read whole, however long (stable
// names under /dev/serial/by-id/ run to 70 characters). A value that is absent, cannot be read, is
// no absolute path, names nothing that exists or names a device that is no terminal fails the open at
// once, naming the value, and no other device is tried.
// On a pseudo-terminal the modem-control lines and the baud rate do nothing, and data can arrive
// split or merged; the link copes with both.
class QtLinkPort : public LinkPort {
public:
    explicit QtLinkPort(std::shared_ptr<zam::SettingsStore> settings);
    ~QtLinkPort() override;

    // The device path of COM port n under the current settings, as the settings give it (empty when
    // none is set or n is out of 1 to 8).
    QString devicePath(int portNumber) const;

    void open(int portNumber) override;
    void close() override;
    bool isOpen() const override;
    void setLineSettings(const QString& settings) override;
    void setHandshaking(Handshaking h) override;
    void setDtr(bool on) override;
    void setRts(bool on) override;
    QByteArray readAll() override;
    qint64 bytesAvailable() const override;
    void write(const QByteArray& bytes) override;
    qint64 bytesToWrite() const override;
    void clearInput() override;
    void drainOutput() override;
    // Watches the carrier-detect line a few times a second (QSerialPort raises no event for it).
    void poll() override;

    // How long a drain or a close waits for written bytes to leave (1200 baud moves 240 bytes in it).
    static constexpr int kDrainBoundMs = 2000;

private:
    struct Device {
        QString path;
        bool fromSetting = false;
        LinkPortError::DeviceFault fault = LinkPortError::NoDeviceFault;
        QString value; // the settings value as it stands
    };
    Device device(int portNumber) const;
    [[noreturn]] static void refuse(const Device& d, LinkPortError::Kind kind, LinkPortError::DeviceFault fault,
                                    const QString& description, int portNumber);
    void applyLineSettings();

    std::shared_ptr<zam::SettingsStore> m_settings;
    std::unique_ptr<QSerialPort> m_port;
    LineSettings m_line;
    Handshaking m_handshaking = NoHandshaking;
    QElapsedTimer m_sinceCarrierCheck;
    bool m_carrier = false;
};

class LinkControls;
// The program's shared port and timer: a QSerialPort on the devices the settings name, timed by
// the monotonic clock and the Qt event loop.
std::shared_ptr<LinkControls> createLinkControls(std::shared_ptr<zam::SettingsStore> settings);

} // namespace zamo
