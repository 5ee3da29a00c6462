#pragma once

#include "link/HubAlarms.h"
#include "link/HubLine.h"
#include "link/HubModem.h"
#include "link/HubSender.h"
#include "link/clsIF.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace zamo {

class TextProvider;

// The program's connection with one site interface (the hub of a site), over the hardwire unit on a
// COM port or over a Hayes modem. It sets the shared port up for its kind of link, dials, hails the
// hub (HubModem), sends the controller interfaces' buffers frame by frame with acknowledgement and
// retries and the hub's own commands (HubSender) and uploads the hub's alarms (HubAlarms).
// Communication failures are results, never raised errors; every frame and step goes to the
// communication log. All link objects share one port and one one-second timer (LinkControls); only
// one is in use at a time.
// A QObject so that a site can hold it as its link object through a guarded, non-owning reference;
// the hub list owns it.
class clsHub : public QObject, public HubCodes, public std::enable_shared_from_this<clsHub> {
    Q_OBJECT
public:
    clsHub(const HubPorts& ports, std::shared_ptr<LinkControls> controls);
    ~clsHub() override;
    clsHub(const clsHub&) = delete;
    clsHub& operator=(const clsHub&) = delete;

    // Properties.
    qint16 HubIndex() const { return m_hubIndex; }
    void setHubIndex(qint16 v) { m_hubIndex = v; }
    qint16 Retries() const { return m_retries; }
    void setRetries(qint16 v) { m_retries = v; }
    bool KeepConnected() const { return m_keepConnected; }
    void setKeepConnected(bool v) { m_keepConnected = v; }
    bool AlarmsRetrieved() const { return m_alarmsRetrieved; }
    void setAlarmsRetrieved(bool v) { m_alarmsRetrieved = v; }
    qint16 RFidentity() const { return m_rfIdentity; }
    void setRFidentity(qint16 v);
    // 1 modem, any other value hardwire; outside 0 to 3 raises error 5.
    qint16 comType() const { return m_modem.comType(); }
    void setcomType(int v);
    // 1 to 8; anything else raises error 5.
    int ComPortNumber() const { return m_modem.portNumber(); }
    void setComPortNumber(int v);
    QString LastModemResponse() const;
    bool CancelCommunications() const { return m_line.cancelCommunications(); }
    void setCancelCommunications(bool v) { m_line.setCancelCommunications(v); }
    // The telephone number of a modem link; only dial characters reach the modem (DialString.h).
    QString PhoneNum;

    // Serial port and modem.
    bool TryToOpen(int portNumber, int& status) { return m_modem.tryToOpen(portNumber, status); }
    void Disconnect() { m_modem.disconnect(); }
    int NumberOfPorts() { return m_modem.numberOfPorts(); }

    // Connecting.
    bool ConnectPCandHub();
    bool ResetPort() { return m_modem.resetPort(); }
    int ConnectLoopTest() { return m_modem.loopTest(); }

    // Controller interfaces and their buffers.
    void AssignIF(int n, int ifType);
    void WriteData(int n, qint16 word);
    void PacketizePG(int n);
    std::uint8_t GetPacketBuffer(int n, int i) const;
    qint16 GetPktBufSize(int n) const;
    qint16 GetSensBufSize(int n) const;
    std::uint8_t GetSensBufByte(int n, int i) const;
    void ResetProgramBuf(int n);
    void ResetCmdBuf(int n);
    // The interface of local number n, or null.
    clsIF* interfaceAt(int n) const;

    // Sending with acknowledgement.
    bool Initialize();
    bool SendProgram(int n);
    bool SendHubCmds(int n);
    // Why the last of these failed (HubSender::Failure::None after a success) and how many attempts
    // it made.
    HubSender::Failure lastSendFailure() const { return m_sender.lastFailure(); }
    int lastSendAttempts() const { return m_sender.attemptsMade(); }

    // Sensor and repair commands.
    void SensorCmd(int n, int sensorNum, int response, int sensorType, int triggerDelay, int shutdownTime);
    void KillIF(std::uint8_t IFtoKill);
    static std::uint8_t ConvertTriggerDelay(int triggerDelay);
    static std::uint8_t ConvertActiveDelay(qint16 ActualDelayTime);

    // Alarm upload.
    bool DemandAlarms() { return m_alarms.upload(AlarmSource::ThisHub, m_retries, true); }
    QList<AlarmRecord> RetrieveAlarms(int n) const { return m_alarms.recordsFor(n); }
    void ResetAlarmBuf() { m_alarms.clear(); }
    int QueryHubID() { return m_alarms.hubIdentity(m_retries); }
    const std::vector<std::uint8_t>& alarmBuffer() const { return m_alarms.buffer(); }

    // Frame dumps to the communication log.
    void DumpBuffer(const QByteArray& frame) { m_line.dumpBuffer(frame); }
    void DumpOutputByte(std::uint8_t bytOut) { m_line.dumpOutputByte(bytOut); }
    void DumpInput(const QString& strFromLoc, const QByteArray& bytInput) { m_line.dumpInput(strFromLoc, bytInput); }
    void DumpHex(int n);

    // State a caller or a test may look at.
    bool connected() const { return m_line.connected(); }
    int modemResultCode() const { return m_modem.resultCode(); }
    // True when the last connection attempt refused the telephone number (not dial characters).
    bool phoneNumberRejected() const { return m_modem.phoneNumberRejected(); }
    // When the last attempt to open the port (connect, probe, loop test) failed because the device a
    // settings value names cannot be used: which value, what it holds and why. Null otherwise.
    const LinkPortError* deviceFault() const { return m_modem.deviceFault(); }
    const std::array<std::uint8_t, 16>& hubCommandBuffer() const { return m_sender.hubCommandBuffer(); }
    qint16 hubCommandLength() const { return m_sender.hubCommandLength(); }
    // The frames of an alarm request with the address bytes of the source.
    QByteArray alarmRequestFrame(AlarmSource source) const { return m_alarms.requestFrame(source); }

private:
    void setUpPort(const HubPorts& ports);
    void ensureInterface(int n, const char* source) const;

    std::shared_ptr<TextProvider> m_texts;
    HubLine m_line;
    HubModem m_modem;
    HubSender m_sender;
    HubAlarms m_alarms;

    qint16 m_hubIndex = 0;
    qint16 m_retries = 3;
    bool m_keepConnected = false;
    bool m_alarmsRetrieved = false;
    qint16 m_rfIdentity = static_cast<qint16>(0xFF33);
    std::uint8_t m_hubHigh = 0xFF;
    std::uint8_t m_hubLow = 0x33;

    std::array<std::unique_ptr<clsIF>, 101> m_interfaces;
};

} // namespace zamo
