/*
 * Ties one hub's link together: the constructor builds the line, modem, sender and alarm objects
 * on one another and then sets up the port they share. AssignIF makes a buffer object per
 * interface number; WriteData and PacketizePG fill its program buffers, SensorCmd and KillIF its
 * command buffer, and SendProgram and SendHubCmds hand it to the sender. The hub address must be
 * set before AssignIF, which copies it into the new object. Buffer access raises an error for an
 * unassigned number, while sending and dumping work from a pointer that may be null.
 */
#include "link/clsHub.h"

#include "link/FrameDump.h"
#include "link/LinkBytes.h"

#include "core/Labels.h"
#include "core/MessageBoxes.h"
#include "core/TextProvider.h"

#include "zamplatform/ZamError.h"

namespace zamo {

namespace lb = linkbytes;

namespace {

const QString kSource = QStringLiteral("clsHub");

// A delay's code in a sensor command: the code of the first step whose upper bound holds it; no
// delay, or one beyond the last step, is code 0.
struct DelayStep {
    int upTo;
    std::uint8_t code;
};
// The steps must ascend, because the first bound that holds the delay wins: 100 passes 80, stops
// at 120 and gives code 5.
constexpr std::array<DelayStep, 8> kTriggerDelaySteps{
    {{20, 1}, {40, 2}, {60, 3}, {80, 4}, {120, 5}, {140, 6}, {160, 7}, {300, 8}}};
// The last code jumps from 9 to 15, so 75 gives 15, while 81 lies beyond the table and gives 0.
constexpr std::array<DelayStep, 10> kActiveDelaySteps{
    {{2, 1}, {5, 2}, {10, 3}, {20, 4}, {30, 5}, {40, 6}, {50, 7}, {60, 8}, {70, 9}, {80, 15}}};

template <std::size_t N>
std::uint8_t delayCode(int delay, const std::array<DelayStep, N>& steps)
{
    // Zero is tested first, or it would fall under the first upper bound and get that step's code.
    if (delay == 0) return 0;
    for (const DelayStep& step : steps)
        if (delay <= step.upTo) return step.code;
    return 0;
}

} // namespace

// Members are built in declaration order, which the header keeps as line, modem, sender, alarms,
// since each takes the ones before it. Reordering the declarations would hand out objects not yet
// constructed.
clsHub::clsHub(const HubPorts& ports, std::shared_ptr<LinkControls> controls)
    : m_texts(ports.texts), m_line(ports, std::move(controls)), m_modem(ports, m_line, PhoneNum),
      m_sender(m_line, m_modem), m_alarms(m_line, m_modem, m_sender)
{
    setUpPort(ports);
}

clsHub::~clsHub()
{
    // An exception leaving a destructor would end the program, so a failing hang-up is dropped
    // here.
    try {
        Disconnect();
    } catch (...) {}
}

void clsHub::setUpPort(const HubPorts& ports)
{
    LinkPort& port = m_line.port();
    // A port left open by an earlier user is closed first; a failure to close does not stop the
    // settings below.
    try {
        if (port.isOpen()) port.close();
    } catch (...) {}
    // Each setting is guarded on its own: a failure is logged and shown, and the next one is made.
    const auto guarded = [&](const auto& fn) {
        try {
            fn();
        } catch (...) {
            m_line.logLine(QStringLiteral("Error initializing ComPort for SI"));
            // Without a message box service the failure is only logged.
            if (ports.boxes)
                ports.boxes->msgBox(
                    textOr(ports.texts.get(), textNo(2264), QStringLiteral("Error initializing ComPort for SI")),
                    MessageBoxes::OkOnly, MessageBoxes::NoIcon, ports.boxes->programTitle());
        }
    };
    LinkControls& controls = m_line.controls();
    guarded([&] { port.setHandshaking(LinkPort::NoHandshaking); });
    guarded([&] { port.setRts(true); });
    guarded([&] { port.setDtr(true); });
    guarded([&] { controls.setInputModeText(false); });
    guarded([&] {
        port.clearInput();
        port.drainOutput();
    });
    guarded([&] { controls.setReceiveThreshold(0); });
    guarded([&] { controls.setTimerEnabled(false); });
}

// ---- properties ----

void clsHub::setRFidentity(qint16 v)
{
    m_rfIdentity = v;
    // The unsigned copy keeps the sign out of the shift: 0xFF33 splits into 0xFF and 0x33. The
    // alarm object gets the new bytes at once, but interfaces already assigned keep the address
    // they were made with.
    const auto u = static_cast<std::uint16_t>(v);
    m_hubHigh = static_cast<std::uint8_t>(u >> 8);
    m_hubLow = static_cast<std::uint8_t>(u & 0xFF);
    m_alarms.setHubAddress(m_hubHigh, m_hubLow);
}

void clsHub::setcomType(int v)
{
    if (v < 0 || v > 3) zam::raiseRuntime(zam::errInvalidProcedureCall, kSource);
    m_modem.setComType(static_cast<qint16>(v));
}

void clsHub::setComPortNumber(int v)
{
    if (v < 1 || v > 8) zam::raiseRuntime(zam::errInvalidProcedureCall, kSource);
    m_modem.setPortNumber(v);
}

QString clsHub::LastModemResponse() const
{
    // The modem's result code is the index into this list, so code 2 picks text 608. A code
    // outside 0 to 6, no text provider or an unknown text number gives an empty string.
    static constexpr int kTexts[] = {186, 607, 608, 609, 610, 611, 612};
    const int code = m_modem.resultCode();
    if (code < 0 || code > 6 || !m_texts) return {};
    const int number = kTexts[code];
    return m_texts->has(number) ? m_texts->text(number) : QString();
}

// ---- connecting ----

bool clsHub::ConnectPCandHub()
{
    // An open port is not dialled again; the answer is then the connected state recorded earlier.
    if (!m_line.port().isOpen()) m_line.setConnected(m_modem.connect());
    return m_line.connected();
}

// ---- controller interfaces ----

void clsHub::AssignIF(int n, int ifType)
{
    // Nothing is reported to the caller: a number out of range or an error on the way leaves the
    // slot as it was, because the new object is moved in as the last step. Assigning a number
    // again replaces the old object and its buffers.
    try {
        if (n < 0 || n > lb::kMaxInterfaceNumber) return;
        auto ifc = std::make_unique<clsIF>();
        ifc->LoadHub(m_rfIdentity);
        ifc->setIF_Num(n);
        ifc->IFtype = ifType;
        // These three bytes are the interface header. They must be the first ones written, as
        // PacketizePG sends the first three alone and ResetProgramBuf keeps them.
        ifc->WriteByte(static_cast<std::uint8_t>(n));
        ifc->WriteByte(0);
        ifc->WriteByte((ifType == 2 || ifType == 3) ? lb::kHeaderLongImage : lb::kHeaderShortImage);
        m_interfaces[static_cast<std::size_t>(n)] = std::move(ifc);
    } catch (...) {}
}

void clsHub::ensureInterface(int n, const char* source) const
{
    // The range test comes first because it guards the array access below. After this call
    // interfaceAt(n) cannot be null, so the callers use its result unchecked.
    if (n < 0 || n > lb::kMaxInterfaceNumber)
        zam::raiseRuntime(zam::errSubscriptOutOfRange, QString::fromLatin1(source));
    if (!m_interfaces[static_cast<std::size_t>(n)])
        zam::raiseRuntime(zam::errObjectNotSet, QString::fromLatin1(source));
}

clsIF* clsHub::interfaceAt(int n) const
{
    if (n < 0 || n > lb::kMaxInterfaceNumber) return nullptr;
    return m_interfaces[static_cast<std::size_t>(n)].get();
}

void clsHub::WriteData(int n, qint16 word)
{
    ensureInterface(n, "clsHub.WriteData");
    interfaceAt(n)->WriteData(word);
}

void clsHub::PacketizePG(int n)
{
    ensureInterface(n, "clsHub.PacketizePG");
    // Framing a large image takes many packets; the line is pumped after each one.
    interfaceAt(n)->PacketizePG([this] { m_line.pump(); });
}

std::uint8_t clsHub::GetPacketBuffer(int n, int i) const
{
    ensureInterface(n, "clsHub.GetPacketBuffer");
    return interfaceAt(n)->GetPacketBuffer(i);
}

qint16 clsHub::GetPktBufSize(int n) const
{
    ensureInterface(n, "clsHub.GetPktBufSize");
    return interfaceAt(n)->GetPktBufSize();
}

qint16 clsHub::GetSensBufSize(int n) const
{
    ensureInterface(n, "clsHub.GetSensBufSize");
    return interfaceAt(n)->GetSensBufSize();
}

std::uint8_t clsHub::GetSensBufByte(int n, int i) const
{
    ensureInterface(n, "clsHub.GetSensBufByte");
    return interfaceAt(n)->GetSensBufByte(i);
}

void clsHub::ResetProgramBuf(int n)
{
    ensureInterface(n, "clsHub.ResetProgramBuf");
    interfaceAt(n)->ResetProgramBuf();
}

void clsHub::ResetCmdBuf(int n)
{
    ensureInterface(n, "clsHub.ResetCmdBuf");
    interfaceAt(n)->ResetCommandBuf();
}

// ---- sensor and repair commands ----

std::uint8_t clsHub::ConvertTriggerDelay(int triggerDelay)
{
    return delayCode(triggerDelay, kTriggerDelaySteps);
}

std::uint8_t clsHub::ConvertActiveDelay(qint16 ActualDelayTime)
{
    return delayCode(ActualDelayTime, kActiveDelaySteps);
}

void clsHub::SensorCmd(int n, int sensorNum, int response, int sensorType, int triggerDelay, int shutdownTime)
{
    ensureInterface(n, "clsHub.SensorCmd");
    clsIF* ifc = interfaceAt(n);
    // Sensor type 0 sends command 0 whatever the response is; otherwise response 0 becomes command
    // 1.
    const int command = sensorType == 0 ? 0 : response + 1;
    // This must come before the conversion, which would turn 15 into code 1, as it lies under the
    // bound 20.
    if (triggerDelay == 15) {
        // The reset marker: one trigger-delay frame carrying code 15.
        ifc->SetCommands(4, sensorNum, sensorType, 0, 15);
        return;
    }
    // Three frames go out in this order: setting, trigger delay, shutdown time. A trigger delay of
    // 45 becomes code 3 and a shutdown time of 12 code 4. At 11 bytes a frame, the 101-byte
    // command buffer takes three such calls before ResetCmdBuf is needed.
    ifc->SetCommands(command, sensorNum, sensorType, 0, 0);
    ifc->SetCommands(4, sensorNum, sensorType, 0, ConvertTriggerDelay(triggerDelay));
    ifc->SetCommands(4, sensorNum, sensorType, 1, ConvertActiveDelay(static_cast<qint16>(shutdownTime)));
}

void clsHub::KillIF(std::uint8_t IFtoKill)
{
    ensureInterface(IFtoKill, "clsHub.KillIF");
    // The removal frame is addressed to the hub but waits in the command buffer of the interface
    // being removed, so SendHubCmds must be called with that same number.
    interfaceAt(IFtoKill)->SetCommands(9, IFtoKill, 1, 0, 0);
}

// ---- sending with acknowledgement ----

bool clsHub::Initialize()
{
    // The command is rebuilt on each call, so it carries the address set last. It belongs to the
    // hub itself, hence no interface is passed.
    m_sender.buildHubInitCommand(m_hubHigh, m_hubLow);
    return m_sender.sendWithRetries(SendKind::HubCommands, nullptr, m_retries, {HubSender::CancelTest::Return, true});
}

// Sends what PacketizePG has framed, so words written after it are not included. An unassigned
// number reaches the sender as null instead of raising an error.
bool clsHub::SendProgram(int n)
{
    // The line is hung up before the next dial (HubModem::connect).
    return m_sender.sendWithRetries(SendKind::ProgramPackets, interfaceAt(n), m_retries,
                                    {HubSender::CancelTest::Disconnect, false});
}

bool clsHub::SendHubCmds(int n)
{
    return m_sender.sendWithRetries(SendKind::CommandFrames, interfaceAt(n), m_retries,
                                    {HubSender::CancelTest::None, true});
}

// ---- frame dumps ----

void clsHub::DumpHex(int n)
{
    const clsIF* ifc = interfaceAt(n);
    // An unassigned number dumps nothing; otherwise only the filled part of the packet buffer is
    // logged.
    if (!ifc) return;
    m_line.logLines(framedump::hexLines(ifc->packetData(), ifc->GetPktBufSize()));
}

} // namespace zamo
