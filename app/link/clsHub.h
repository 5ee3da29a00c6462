#pragma once

#include "link/LinkControls.h"
#include "link/LinkCrc.h"
#include "link/clsIF.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace zam {
class SettingsStore;
class Clock;
}

namespace zamo {

struct AppServices;
class CommLog;
class TextProvider;
class MessageBoxes;
struct SyncFlags;

// One alarm record of the hub for a controller: its code and its value (0 to 65535).
struct AlarmRecord {
    std::uint8_t code = 0;
    qint32 value = 0;
    bool operator==(const AlarmRecord&) const = default;
};

// The program's connection with one site interface (the hub of a site), over the hardwire unit on a
// COM port or over a Hayes modem. It sets the shared port up for its kind of link, dials, hails the
// hub, sends the controller interfaces' buffers frame by frame with acknowledgement and retries,
// sends the hub's own commands and uploads the hub's alarms. Communication failures are results,
// never raised errors; every frame and step goes to the communication log. All link objects share
// one port and one one-second timer (LinkControls); only one is in use at a time.
// A QObject so that a site can hold it as its link object through a guarded, non-owning reference;
// the hub list owns it.
class clsHub : public QObject,
               public std::enable_shared_from_this<clsHub>,
               private LinkControls::Listener {
    Q_OBJECT
public:
    // Modem result codes behind LastModemResponse.
    enum ModemResult { mrOK = 0, mrBusy = 1, mrNoDialTone = 2, mrNoCarrier = 3, mrConnect = 4, mrError = 5, mrTimeout = 6 };
    // Test codes of ConnectLoopTest, also the port statuses of TryToOpen (2 to 6).
    enum TestCode { tcNotTested = 0, tcEcho = 1, tcNoAnswer = 2, tcFound = 3, tcInUse = 4, tcInvalidPort = 5, tcOther = 6 };

    clsHub(const AppServices& services, std::shared_ptr<LinkControls> controls);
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
    qint16 comType() const { return m_comType; }
    void setcomType(int v);
    // 1 to 8; anything else raises error 5.
    int ComPortNumber() const { return m_comPortNumber; }
    void setComPortNumber(int v);
    QString LastModemResponse() const;
    bool CancelCommunications() const { return m_cancelCommunications; }
    void setCancelCommunications(bool v) { m_cancelCommunications = v; }
    // The telephone number of a modem link; only dial characters reach the modem (DialString.h).
    QString PhoneNum;

    // Serial port and modem.
    bool TryToOpen(int portNumber, int& status);
    void Disconnect();
    int NumberOfPorts();

    // Connecting.
    bool ConnectPCandHub();
    bool ResetPort();
    int ConnectLoopTest();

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

    // Sensor and repair commands.
    void SensorCmd(int n, int sensorNum, int response, int sensorType, int triggerDelay, int shutdownTime);
    void KillIF(std::uint8_t IFtoKill);
    static std::uint8_t ConvertTriggerDelay(int triggerDelay);
    static std::uint8_t ConvertActiveDelay(qint16 ActualDelayTime);

    // Alarm upload.
    bool DemandAlarms();
    QList<AlarmRecord> RetrieveAlarms(int n) const;
    void ResetAlarmBuf() { m_alarmBuffer.clear(); }
    int QueryHubID();
    const std::vector<std::uint8_t>& alarmBuffer() const { return m_alarmBuffer; }

    // Frame dumps to the communication log.
    void DumpBuffer(const QByteArray& frame);
    void DumpOutputByte(std::uint8_t bytOut);
    void DumpInput(const QString& strFromLoc, const QByteArray& bytInput);
    void DumpHex(int n);

    // State a caller or a test may look at.
    bool connected() const { return m_connected; }
    int modemResultCode() const { return m_modemCode; }
    // True when the last connection attempt refused the telephone number (not dial characters).
    bool phoneNumberRejected() const { return m_phoneRejected; }
    // When the last attempt to open the port (connect, probe, loop test) failed because the device a
    // settings value names cannot be used: which value, what it holds and why. Null otherwise.
    const LinkPortError* deviceFault() const { return m_deviceFault ? &*m_deviceFault : nullptr; }
    const std::array<std::uint8_t, 16>& hubCommandBuffer() const { return m_hubCommands; }
    qint16 hubCommandLength() const { return m_hubCommandLength; }
    // The frames of an alarm request with the address bytes of `mode` (1 this hub, 2 any hub).
    QByteArray alarmRequestFrame(int mode) const;

    // How the sender reads the first byte of a reply to a frame.
    enum class Reply { Ack, Nak, Can, Other, Empty };
    static Reply classifyReply(const QByteArray& reply);

    // Limits the link puts on a peer that keeps it busy.
    static constexpr int kMaxRefusals = 5;   // NAKs of one buffer tolerated
    static constexpr int kMaxRestarts = 5;   // CANs of one buffer tolerated
    static constexpr int kDrainLimitMs = 10000;
    static constexpr int kModemGuardMs = 1100;
    static constexpr int kHangUpAnswerMs = 2000;

private:
    void onTimerTick() override { m_tickFlag = true; }
    void onDataReceived() override { m_dataFlag = true; }
    void onCarrierChanged() override;

    LinkPort& port() { return m_controls->port(); }
    // The last connection attempt failed for a reason no retry changes: a device setting that cannot
    // serve, or a telephone number that is no dial string.
    bool cannotConnect() const { return m_deviceFault.has_value() || m_phoneRejected; }
    bool cancelRequested() const;
    void pause(int ms);
    void pump() { m_controls->pump(); }
    void logLine(const QString& text, bool noDate = false, bool leadingCR = false, bool trailingCR = false);
    void logLines(const QStringList& lines);
    QString modemLineSettings();
    void openPort();
    void openPortNumber(int portNumber);
    void setUpHardwire(bool clearQueues);
    QByteArray readInput();

    void SendControlByte(std::uint8_t b);
    int WaitModemResponse(const QString& command, int seconds);
    void HangUpModem();
    bool ConnectToHub();
    bool HailHub();
    int OpenPortAndLoopTest();
    int HailLoopTest();
    void BuildHubInitCommand(std::uint8_t high, std::uint8_t low);
    bool Sendbuffer(int n, int kind);
    bool Send_and_HandleEOT();
    bool AlarmReturnCommand(int mode);
    bool ReceiveAlarms();
    bool uploadAlarms(int mode, bool testCancel);
    void ensureInterface(int n, const char* source) const;

    std::shared_ptr<LinkControls> m_controls;
    std::shared_ptr<CommLog> m_log;
    std::shared_ptr<TextProvider> m_texts;
    std::shared_ptr<zam::SettingsStore> m_settings;
    std::shared_ptr<zam::Clock> m_clock;
    std::shared_ptr<SyncFlags> m_flags;
    LinkCrc m_crc;

    qint16 m_hubIndex = 0;
    qint16 m_retries = 3;
    bool m_keepConnected = false;
    bool m_alarmsRetrieved = false;
    qint16 m_rfIdentity = static_cast<qint16>(0xFF33);
    std::uint8_t m_hubHigh = 0xFF;
    std::uint8_t m_hubLow = 0x33;
    qint16 m_comType = 0;
    int m_comPortNumber = 0;
    bool m_cancelCommunications = false;

    bool m_connected = false;
    bool m_tickFlag = false;
    bool m_dataFlag = false;
    int m_modemCode = 0;
    int m_baudInUse = 19200;
    bool m_phoneRejected = false;
    std::optional<LinkPortError> m_deviceFault;
    bool m_logFailed = false;

    std::array<std::unique_ptr<clsIF>, 101> m_interfaces;
    std::array<std::uint8_t, 16> m_hubCommands{};
    qint16 m_hubCommandLength = 0;
    std::vector<std::uint8_t> m_alarmBuffer;
};

} // namespace zamo
