#pragma once

#include "link/HubPorts.h"
#include "link/LinkPort.h"

#include <QString>

#include <memory>
#include <optional>

namespace zam {
class SettingsStore;
class Clock;
} // namespace zam

namespace zamo {

class HubLine;

// The codes a hub's connection answers with; clsHub publishes them.
struct HubCodes {
    // Modem result codes behind LastModemResponse.
    enum ModemResult {
        mrOK = 0,
        mrBusy = 1,
        mrNoDialTone = 2,
        mrNoCarrier = 3,
        mrConnect = 4,
        mrError = 5,
        mrTimeout = 6,
    };
    // Test codes of ConnectLoopTest, also the port statuses of TryToOpen (2 to 6).
    enum TestCode {
        tcNotTested = 0,
        tcEcho = 1,
        tcNoAnswer = 2,
        tcFound = 3,
        tcInUse = 4,
        tcInvalidPort = 5,
        tcOther = 6,
    };
};

// The serial port and modem of a hub's link, and the connection made over them: the port set up for
// the link's kind (hardwire unit or Hayes modem), the modem's commands and their answers, dialling,
// hailing the hub, the loop test, hanging up and closing. Failures are results, never raised errors.
class HubModem : public HubCodes {
public:
    // phoneNumber: the hub's published telephone number, read at every dial.
    HubModem(const HubPorts& ports, HubLine& line, const QString& phoneNumber);

    // 1 modem, any other value hardwire.
    qint16 comType() const { return m_comType; }
    void setComType(qint16 v) { m_comType = v; }
    bool isModemLink() const { return m_comType == 1; }
    int portNumber() const { return m_portNumber; }
    void setPortNumber(int v) { m_portNumber = v; }

    // The last modem result (ModemResult).
    int resultCode() const { return m_modemCode; }
    // The last connection attempt refused the telephone number (not dial characters).
    bool phoneNumberRejected() const { return m_phoneRejected; }
    // The device a settings value names could not be used at the last attempt to open the port.
    const LinkPortError* deviceFault() const { return m_deviceFault ? &*m_deviceFault : nullptr; }
    // The last connection attempt failed for a reason no retry changes: a device setting that cannot
    // serve, or a telephone number that is no dial string.
    bool cannotConnect() const { return m_deviceFault.has_value() || m_phoneRejected; }

    // Dials or sets the hardwire unit up, then hails the hub; true when the hub answered.
    bool connect();
    // Connects unless the line is connected already; whether it is connected now.
    bool connectIfNeeded();
    // Sets the port up again on a port that may be open, and hails the hub.
    bool resetPort();
    // The loop test of a closed port (TestCode); tcNotTested when the port is open.
    int loopTest();
    // Probes a modem on the port: true when it answers OK; status a TestCode.
    bool tryToOpen(int portNumber, int& status);
    // The modem's escape and hang-up commands; the port stays open.
    void hangUp();
    // Hangs a modem up and closes the port.
    void disconnect();
    // The highest port number (up to 8) below the first that cannot be opened.
    int numberOfPorts();

    static constexpr int kModemGuardMs = 1100;
    static constexpr int kHangUpAnswerMs = 2000;

private:
    QString lineSettings();
    void openPort(int portNumber);
    void setUpHardwire(bool clearQueues);
    bool dial();
    void openModemPort();
    int waitResponse(const QString& command, int seconds);
    bool hail();
    int openPortAndLoopTest();
    int hailLoopTest();

    HubLine& m_line;
    const QString& m_phoneNumber;
    std::shared_ptr<zam::SettingsStore> m_settings;
    std::shared_ptr<zam::Clock> m_clock;
    qint16 m_comType = 0;
    int m_portNumber = 0;
    int m_modemCode = 0;
    bool m_phoneRejected = false;
    std::optional<LinkPortError> m_deviceFault;
};

} // namespace zamo
