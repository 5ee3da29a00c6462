#include "link/QtLinkPort.h"

#include "link/LinkControls.h"

#include "core/SettingsMgr.h"
#include "zamplatform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <QStringList>

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zamo {

bool LineSettings::parse(const QString& text, LineSettings& out)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4) return false;
    bool ok1 = false, ok2 = false, ok3 = false;
    LineSettings s;
    s.baud = parts[0].trimmed().toInt(&ok1);
    const QString parity = parts[1].trimmed().toUpper();
    s.dataBits = parts[2].trimmed().toInt(&ok2);
    s.stopBits = parts[3].trimmed().toInt(&ok3);
    if (!ok1 || !ok2 || !ok3 || parity.size() != 1 || s.baud <= 0) return false;
    s.parity = parity[0].toLatin1();
    if (QStringLiteral("NEOMS").indexOf(QLatin1Char(s.parity)) < 0) return false;
    if (s.dataBits < 5 || s.dataBits > 8 || (s.stopBits != 1 && s.stopBits != 2)) return false;
    out = s;
    return true;
}

QtLinkPort::QtLinkPort(std::shared_ptr<zam::SettingsStore> settings)
    : m_settings(std::move(settings)), m_port(std::make_unique<QSerialPort>())
{
    m_line.baud = 1200;
    QObject::connect(m_port.get(), &QSerialPort::readyRead, m_port.get(), [this] {
        if (onReadyRead) onReadyRead();
    });
}

QtLinkPort::~QtLinkPort()
{
    if (m_port->isOpen()) m_port->close();
}

QtLinkPort::Device QtLinkPort::device(int portNumber) const
{
    Device d;
    if (portNumber < 1 || portNumber > 8) return d;
    zam::SettingsStore::WholeValue stored;
    if (m_settings) stored = RegistryMgr::ReadComPortDevice(*m_settings, portNumber);
    d.fromSetting = true;
    if (!stored.present) {
        // No device is guessed: the machine's own first serial port is rarely where the site
        // interface is, and opening it would only wait for an answer that never comes.
        d.fault = LinkPortError::NoDeviceSet;
        return d;
    }
    d.value = stored.text;
    d.path = stored.text.trimmed();
    if (!stored.readable)
        d.fault = LinkPortError::SettingUnreadable;
    else if (!QDir::isAbsolutePath(d.path))
        d.fault = LinkPortError::NotAbsolute;
    else if (!QFileInfo::exists(d.path))
        d.fault = LinkPortError::DeviceMissing;
    return d;
}

QString QtLinkPort::devicePath(int portNumber) const
{
    return device(portNumber).path;
}

void QtLinkPort::refuse(const Device& d, LinkPortError::Kind kind, LinkPortError::DeviceFault fault,
                        const QString& description, int portNumber)
{
    if (d.fromSetting) throw LinkPortError{kind, description, fault, comPortDeviceName(portNumber), d.value};
    throw LinkPortError{kind, description};
}

void QtLinkPort::open(int portNumber)
{
    if (m_port->isOpen()) throw LinkPortError{LinkPortError::AlreadyOpen, QStringLiteral("Port already open")};
    const Device d = device(portNumber);
    if (d.fault != LinkPortError::NoDeviceFault)
        refuse(d, LinkPortError::InvalidPort, d.fault, QStringLiteral("The device set for the port cannot be used"),
               portNumber);
    if (d.path.isEmpty() || !QFileInfo::exists(d.path))
        refuse(d, LinkPortError::InvalidPort, LinkPortError::DeviceMissing, QStringLiteral("Invalid port number"),
               portNumber);
    m_port->setPortName(d.path);
    applyLineSettings();
    if (!m_port->open(QIODevice::ReadWrite)) {
        const auto error = m_port->error();
        const QString text = m_port->errorString();
        m_port->clearError();
        if (error == QSerialPort::DeviceNotFoundError)
            refuse(d, LinkPortError::InvalidPort, LinkPortError::DeviceMissing, text, portNumber);
        if (error == QSerialPort::PermissionError) throw LinkPortError{LinkPortError::AlreadyOpen, text};
        // A plain file or a folder cannot be opened as a serial port at all.
        struct stat info {};
        if (::stat(QFile::encodeName(d.path).constData(), &info) == 0 && !S_ISCHR(info.st_mode))
            refuse(d, LinkPortError::Other, LinkPortError::NotATerminal,
                   QStringLiteral("%1 is not a terminal").arg(d.path), portNumber);
        throw LinkPortError{LinkPortError::Other, text};
    }
    if (::isatty(static_cast<int>(m_port->handle())) != 1) {
        m_port->close();
        refuse(d, LinkPortError::Other, LinkPortError::NotATerminal, QStringLiteral("%1 is not a terminal").arg(d.path),
               portNumber);
    }
    applyLineSettings();
    m_carrier = false;
    m_sinceCarrierCheck.invalidate();
}

void QtLinkPort::close()
{
    if (!m_port->isOpen()) return;
    // What was handed to the port goes on the line before it closes: the last ACK of an alarm upload
    // and the hang-up command are written just before the close.
    drainOutput();
    m_port->close();
}

bool QtLinkPort::isOpen() const
{
    return m_port->isOpen();
}

void QtLinkPort::setLineSettings(const QString& settings)
{
    LineSettings s;
    if (!LineSettings::parse(settings, s))
        throw LinkPortError{LinkPortError::Other, QStringLiteral("Invalid line settings")};
    m_line = s;
    if (m_port->isOpen()) applyLineSettings();
}

void QtLinkPort::applyLineSettings()
{
    // Failures here (a pseudo-terminal ignores the rate, some drivers refuse a setting) leave the
    // port usable; the protocol does not depend on them.
    m_port->setBaudRate(m_line.baud);
    switch (m_line.parity) {
    case 'E': m_port->setParity(QSerialPort::EvenParity); break;
    case 'O': m_port->setParity(QSerialPort::OddParity); break;
    case 'M': m_port->setParity(QSerialPort::MarkParity); break;
    case 'S': m_port->setParity(QSerialPort::SpaceParity); break;
    default: m_port->setParity(QSerialPort::NoParity); break;
    }
    m_port->setDataBits(static_cast<QSerialPort::DataBits>(m_line.dataBits));
    m_port->setStopBits(m_line.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    m_port->setFlowControl(m_handshaking == RtsCts ? QSerialPort::HardwareControl : QSerialPort::NoFlowControl);
    m_port->clearError();
}

void QtLinkPort::setHandshaking(Handshaking h)
{
    m_handshaking = h;
    if (m_port->isOpen()) {
        m_port->setFlowControl(h == RtsCts ? QSerialPort::HardwareControl : QSerialPort::NoFlowControl);
        m_port->clearError();
    }
}

void QtLinkPort::setDtr(bool on)
{
    // Modem-control lines do nothing on a pseudo-terminal; a refusal is not a failure of the link.
    if (m_port->isOpen()) {
        m_port->setDataTerminalReady(on);
        m_port->clearError();
    }
}

void QtLinkPort::setRts(bool on)
{
    if (m_port->isOpen() && m_handshaking != RtsCts) {
        m_port->setRequestToSend(on);
        m_port->clearError();
    }
}

QByteArray QtLinkPort::readAll()
{
    return m_port->isOpen() ? m_port->readAll() : QByteArray();
}

qint64 QtLinkPort::bytesAvailable() const
{
    return m_port->isOpen() ? m_port->bytesAvailable() : 0;
}

void QtLinkPort::write(const QByteArray& bytes)
{
    if (!m_port->isOpen()) throw LinkPortError{LinkPortError::Other, QStringLiteral("Port not open")};
    if (m_port->write(bytes) != bytes.size()) throw LinkPortError{LinkPortError::Other, m_port->errorString()};
    // Hand the bytes to the driver now, as the serial control did, rather than at the next event.
    m_port->flush();
}

qint64 QtLinkPort::bytesToWrite() const
{
    return m_port->isOpen() ? m_port->bytesToWrite() : 0;
}

void QtLinkPort::clearInput()
{
    if (m_port->isOpen()) {
        m_port->clear(QSerialPort::Input);
        m_port->clearError();
    }
}

void QtLinkPort::drainOutput()
{
    if (!m_port->isOpen()) return;
    QElapsedTimer waited;
    waited.start();
    // First Qt's own buffer into the driver, then the driver's queue onto the line. Never a flush of
    // the output queue: on a pseudo-terminal that discards what the peer has not read yet.
    while (m_port->bytesToWrite() > 0 && waited.elapsed() < kDrainBoundMs) {
        if (!m_port->waitForBytesWritten(static_cast<int>(kDrainBoundMs - waited.elapsed()))) break;
    }
    const int fd = static_cast<int>(m_port->handle());
    int queued = 0;
    while (::ioctl(fd, TIOCOUTQ, &queued) == 0 && queued > 0 && waited.elapsed() < kDrainBoundMs) ::usleep(1000);
    m_port->clearError();
}

void QtLinkPort::poll()
{
    if (!m_port->isOpen()) return;
    if (m_sinceCarrierCheck.isValid() && m_sinceCarrierCheck.elapsed() < 250) return;
    m_sinceCarrierCheck.start();
    // A pseudo-terminal has no modem lines: the query fails there and is simply ignored.
    const auto signalsNow = m_port->pinoutSignals();
    const bool failed = m_port->error() != QSerialPort::NoError;
    m_port->clearError();
    if (failed) return;
    const bool carrier = signalsNow.testFlag(QSerialPort::DataCarrierDetectSignal);
    if (carrier != m_carrier) {
        m_carrier = carrier;
        if (onCarrierChanged) onCarrierChanged();
    }
}

std::shared_ptr<LinkControls> createLinkControls(std::shared_ptr<zam::SettingsStore> settings)
{
    return std::make_shared<LinkControls>(std::make_shared<QtLinkPort>(std::move(settings)),
                                          std::make_shared<QtLinkClock>());
}

} // namespace zamo
