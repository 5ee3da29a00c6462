#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace zamo {

// A failure of the serial port that the link tells apart: the port number is not valid (8002),
// the port is already open or in use (8005), or any other failure. When the device that a settings
// value names for the port cannot be used, or no value names one, the failure also says which value, what it
// holds and why.
struct LinkPortError {
    enum Kind { InvalidPort = 8002, AlreadyOpen = 8005, Other = 8000 };
    enum DeviceFault { NoDeviceFault, NoDeviceSet, SettingUnreadable, NotAbsolute, DeviceMissing, NotATerminal };

    LinkPortError(Kind k, QString text) : kind(k), description(std::move(text)) {}
    LinkPortError(Kind k, QString text, DeviceFault fault, QString settingName, QString settingValue)
        : kind(k), description(std::move(text)), deviceFault(fault), setting(std::move(settingName)),
          value(std::move(settingValue))
    {}

    Kind kind;
    QString description;
    DeviceFault deviceFault = NoDeviceFault;
    QString setting; // "ComPortDevice3"
    QString value;   // what that value holds
};

// The serial port the link drives, in place of the serial communications control. One port is
// shared by every link object (LinkControls). The real one is a QSerialPort on a terminal device;
// tests use an in-memory port whose peer they script.
class LinkPort {
public:
    enum Handshaking { NoHandshaking = 0, RtsCts = 2 };

    virtual ~LinkPort() = default;

    // Opens COM port `portNumber` (1 to 8); throws LinkPortError.
    virtual void open(int portNumber) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Baud rate, parity, data bits and stop bits as "1200,N,8,1"; taken when the port opens and
    // applied at once when it is open. An invalid text throws LinkPortError (Other).
    virtual void setLineSettings(const QString& settings) = 0;
    virtual void setHandshaking(Handshaking h) = 0;
    virtual void setDtr(bool on) = 0;
    virtual void setRts(bool on) = 0;

    virtual QByteArray readAll() = 0;
    virtual qint64 bytesAvailable() const = 0;
    virtual void write(const QByteArray& bytes) = 0;
    // Bytes handed to the port and not yet on the line.
    virtual qint64 bytesToWrite() const = 0;
    // Throws away what has arrived and was not read.
    virtual void clearInput() = 0;
    // Lets what was written reach the line, within a bound; nothing written is ever thrown away
    // (a close does the same before it lets the device go).
    virtual void drainOutput() = 0;

    // Called by the link's event pump on every pass (the real port is served by the event loop and
    // does nothing here; the in-memory port delivers its peer's bytes when they are due).
    virtual void poll() {}

    // Raised when bytes have arrived, and when the carrier-detect line changed.
    std::function<void()> onReadyRead;
    std::function<void()> onCarrierChanged;
};

// Splits "1200,N,8,1" into its parts; false when the text is not of that form.
struct LineSettings {
    int baud = 0;
    char parity = 'N';
    int dataBits = 8;
    int stopBits = 1;
    static bool parse(const QString& text, LineSettings& out);
};

} // namespace zamo
