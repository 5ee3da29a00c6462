// The link's protocol state machine against the simulated site interface on an in-memory port
// with a clock that moves only when the link pumps: fast, and the same on every run.
#include "MemoryLink.h"

#include "link/LinkBytes.h"

#include "ScriptedBoxes.h"

#include <gtest/gtest.h>

using namespace linktest;
using simsi::Fault;
using simsi::Trigger;

namespace {

// Fills interface n with `words` image words after the control word and frames it.
std::vector<std::uint16_t> loadProgram(zamo::clsHub& hub, int n, int type, int words)
{
    // Word 0 of the returned list is the control word, and the image words follow it in sending
    // order, so a test can compare the whole list with what the simulator says it received.
    std::vector<std::uint16_t> sent;
    hub.AssignIF(n, type);
    const std::uint16_t control = type == 1 ? 0x0010 : 0x0030;
    hub.WriteData(n, static_cast<qint16>(control));
    sent.push_back(control);
    for (int i = 0; i < words; ++i) {
        // The upper twelve bits are an address and the lower four the value stored there. For i =
        // 0 that gives 100 << 4, or 0x640: value 0 at address 100. For i = 1 it gives 0x6B1: value
        // 1 at address 107. The step of 7 keeps the addresses distinct, so no word overwrites
        // another.
        const auto w = static_cast<std::uint16_t>(((100 + 7 * i) << 4) | (i % 16));
        hub.WriteData(n, static_cast<qint16>(w));
        sent.push_back(w);
    }
    hub.PacketizePG(n);
    return sent;
}

// The packet numbers of the frames sent, in order, from the dump headers.
std::vector<int> sentPacketNumbers(const zamo::MemoryCommLog& log)
{
    std::vector<int> numbers;
    for (const QString& l : log.lines()) {
        // Splitting "Buffer SOH: 1 Pkt#: 4 ..." at the spaces puts the packet number in field 4,
        // counting from 0. The dump writes it in hexadecimal, hence base 16. A frame sent twice is
        // dumped twice, so repeats and restarts show up in the list.
        if (l.startsWith(QLatin1String("Buffer SOH: ")))
            numbers.push_back(l.section(QLatin1Char(' '), 4, 4).toInt(nullptr, 16));
    }
    return numbers;
}

// Both ways of writing to the log throw, so whatever the link tries to record fails. A send or
// upload that still succeeds with this log shows that the link keeps logging errors away from its
// protocol.
class ThrowingLog : public zamo::CommLog {
public:
    void WriteCommLog(const QString&, bool, bool, bool) override { throw std::runtime_error("disk full"); }
    void appendLines(const QStringList&) override { throw std::runtime_error("disk full"); }
};

} // namespace

// ---- connecting ----

TEST(Connect, hardwire_hailsAndIsAnswered)
{
    MemoryRig rig;
    EXPECT_TRUE(rig.hub->ConnectPCandHub());
    EXPECT_TRUE(rig.hub->connected());
    EXPECT_EQ(rig.port->lineSettings(), QStringLiteral("1200,N,8,1"));
    EXPECT_EQ(rig.port->lastPortNumber(), 1);
    EXPECT_EQ(rig.si.enquiries(), 1);
    // The hub answers an enquiry with NAK, so here NAK means that it is present and ready, not
    // that something was refused.
    EXPECT_EQ(rig.logCount(QStringLiteral("Received in HailHub : NAK: ")), 1);
    EXPECT_EQ(rig.logCount(QStringLiteral("SENT ENQ: ")), 1);
    EXPECT_EQ(rig.logCount(QStringLiteral("CommPort Settings: [1200,N,8,1]")), 1);
}

TEST(Connect, hubAnsweringTheThirdEnquiry_isConnected)
{
    MemoryRig rig;
    // The two silences use up the first two enquiries and the third meets no fault, so the count
    // of 3 shows that the hail stopped as soon as it was answered.
    rig.si.addFault(Trigger::Enquiry, Fault::Silence, 2);
    EXPECT_TRUE(rig.hub->ConnectPCandHub());
    EXPECT_EQ(rig.si.enquiries(), 3);
}

TEST(Connect, noAnswer_failsAndLeavesThePortOpen_secondCallDoesNotHail)
{
    MemoryRig rig;
    // Three silences cover the whole hail. The second call below finds the port still open and
    // gives up without an enquiry, which is why the count stays at 3.
    rig.si.addFault(Trigger::Enquiry, Fault::Silence, 3);
    EXPECT_FALSE(rig.hub->ConnectPCandHub());
    EXPECT_TRUE(rig.port->isOpen());
    EXPECT_FALSE(rig.hub->ConnectPCandHub());
    EXPECT_EQ(rig.si.enquiries(), 3);
}

TEST(Connect, otherReplyByte_isNoAnswerAndTheNextEnquiryFollowsAtOnce)
{
    MemoryRig rig;
    rig.si.addFault(Trigger::Enquiry, Fault::Garbage);
    const qint64 start = rig.clock->nowMs();
    EXPECT_TRUE(rig.hub->ConnectPCandHub());
    EXPECT_EQ(rig.si.enquiries(), 2);
    // 1.5 s of settling, then two quick enquiries: well under the two ticks a silent one costs.
    EXPECT_LT(rig.clock->nowMs() - start, 1500 + 1000);
}

TEST(Connect, cancelDuringTheHail_closesThePort)
{
    MemoryRig rig;
    rig.si.addFault(Trigger::Enquiry, Fault::Silence, 3);
    // The hook runs whenever the link pumps the clock. Waiting until an ENQ has been written
    // places the cancel inside the hail; setting the flag earlier would test a refusal to start
    // instead. Unlike an unanswered hail, a cancelled one must close the port.
    rig.clock->onPump = [&] {
        if (rig.port->written().contains(char(zamo::linkbytes::kENQ))) rig.flags().CancelCommFlag = true;
    };
    EXPECT_FALSE(rig.hub->ConnectPCandHub());
    EXPECT_FALSE(rig.port->isOpen());
}

TEST(Connect, resetPort_hailsWithoutTouchingTheConnectedFlag)
{
    MemoryRig rig;
    // ResetPort goes through the same enquiry as a normal connection but leaves connected() false,
    // so a caller can't use that flag to learn whether the reset worked.
    EXPECT_TRUE(rig.hub->ResetPort());
    EXPECT_FALSE(rig.hub->connected());
    EXPECT_EQ(rig.si.enquiries(), 1);
}

TEST(Connect, loopTest_tellsEchoUnitSilenceAndPortFailures)
{
    {
        simsi::SiteInterface::Options echo;
        // With echo on, the link gets its own bytes back. The loop test must tell that apart from
        // a unit that answers with NAK.
        echo.echo = true;
        MemoryRig rig(echo);
        EXPECT_EQ(rig.hub->ConnectLoopTest(), zamo::clsHub::tcEcho);
    }
    {
        MemoryRig rig;
        EXPECT_EQ(rig.hub->ConnectLoopTest(), zamo::clsHub::tcFound);
        EXPECT_EQ(rig.logCount(QStringLiteral("Received in HailLoopTest : NAK: ")), 1);
        EXPECT_EQ(rig.hub->ConnectLoopTest(), zamo::clsHub::tcNotTested); // the port is open now
    }
    {
        MemoryRig rig;
        rig.si.addFault(Trigger::Enquiry, Fault::Silence, 5);
        EXPECT_EQ(rig.hub->ConnectLoopTest(), zamo::clsHub::tcNoAnswer);
    }
    // Each way of failing to open has its own result code. The codes are written as plain numbers
    // here, so renumbering the constants would fail this test.
    const std::pair<zamo::LinkPortError::Kind, int> failures[] = {
        {zamo::LinkPortError::InvalidPort, 5}, {zamo::LinkPortError::AlreadyOpen, 4}, {zamo::LinkPortError::Other, 6}};
    for (auto [kind, code] : failures) {
        MemoryRig rig;
        rig.port->openFailure = kind;
        EXPECT_EQ(rig.hub->ConnectLoopTest(), code);
    }
}

// ---- sending with acknowledgement ----

TEST(Send, program_reachesTheControllersImage)
{
    MemoryRig rig;
    const auto words = loadProgram(*rig.hub, 4, 2, 40);
    EXPECT_TRUE(rig.hub->SendProgram(4));
    EXPECT_EQ(rig.si.transferCount(4), 1);
    EXPECT_EQ(rig.si.lastTransfer(4), words);
    EXPECT_EQ(rig.si.headerType(4), 12);
    // The loop starts at 1 because word 0 is the control word, which holds no address and value
    // pair. Word 2 is 0x6B1, so address 107 must hold 1.
    for (std::size_t i = 1; i < words.size(); ++i) EXPECT_EQ(rig.si.nibble(4, words[i] >> 4), words[i] & 0xF);
    EXPECT_EQ(sentPacketNumbers(*rig.log), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(rig.logCount(QStringLiteral("SENT EOT: ")), 1);
}

TEST(Send, refusedFrame_isSentAgain)
{
    MemoryRig rig;
    const auto words = loadProgram(*rig.hub, 4, 2, 40);
    // Faults are used up in the order they were added, one for each matching event, and Pass lets
    // an event through untouched. Here frame 1 is accepted and frame 2 refused once, so only frame
    // 2 appears twice in the list.
    rig.si.addFault(Trigger::Frame, Fault::Pass);
    rig.si.addFault(Trigger::Frame, Fault::Nak);
    EXPECT_TRUE(rig.hub->SendProgram(4));
    EXPECT_EQ(sentPacketNumbers(*rig.log), (std::vector<int>{1, 2, 2, 3, 4}));
    EXPECT_EQ(rig.si.lastTransfer(4), words);
    EXPECT_EQ(rig.logCount(QStringLiteral("Received in Sendbuffer : NAK: ")), 1);
}

TEST(Send, canAfterTheThirdFrame_restartsTheBuffer)
{
    MemoryRig rig;
    const auto words = loadProgram(*rig.hub, 4, 2, 60);
    // Sixty words make five frames. After two accepted frames the third draws CAN, and numbering
    // starts again at 1: a CAN discards the progress of the whole buffer, where a NAK repeats a
    // single frame. The simulator must then hold the words once, as one transfer, with nothing
    // left from the broken-off pass.
    rig.si.addFault(Trigger::Frame, Fault::Pass, 2);
    rig.si.addFault(Trigger::Frame, Fault::Can);
    EXPECT_TRUE(rig.hub->SendProgram(4));
    EXPECT_EQ(sentPacketNumbers(*rig.log), (std::vector<int>{1, 2, 3, 1, 2, 3, 4, 5}));
    EXPECT_EQ(rig.si.lastTransfer(4), words);
    EXPECT_EQ(rig.si.transferCount(4), 1);
}

TEST(Send, refusals_fiveToleratedSixthFails)
{
    for (int naks : {5, 6}) {
        MemoryRig rig;
        loadProgram(*rig.hub, 4, 2, 20);
        // A single attempt is essential. With more, the sixth refusal would end the first attempt,
        // and the next would find the faults used up and succeed, hiding the limit.
        rig.hub->setRetries(1);
        rig.si.addFault(Trigger::Frame, Fault::Nak, naks);
        EXPECT_EQ(rig.hub->SendProgram(4), naks == 5) << naks << " refusals";
    }
}

TEST(Send, canRestarts_areCountedAndFailTheBufferAfterAFew)
{
    MemoryRig rig;
    loadProgram(*rig.hub, 4, 2, 20);
    rig.hub->setRetries(1);
    // Each CAN meets frame 1, as no Pass comes before it, so every restart sends exactly one
    // frame. The number of frames sent is therefore the first try plus kMaxRestarts more.
    rig.si.addFault(Trigger::Frame, Fault::Can, zamo::HubSender::kMaxRestarts + 1);
    EXPECT_FALSE(rig.hub->SendProgram(4));
    EXPECT_EQ(sentPacketNumbers(*rig.log).size(), static_cast<std::size_t>(zamo::HubSender::kMaxRestarts + 1));
}

TEST(Send, silentHub_failsAfterTenTicksAndTheRetryConnectsAgain)
{
    MemoryRig rig;
    const auto words = loadProgram(*rig.hub, 4, 2, 20);
    rig.hub->setRetries(2);
    rig.si.addFault(Trigger::Frame, Fault::Pass);
    // The first attempt sends frames 1 and 2 and gets no answer to the second. The next attempt
    // hails again, which makes two enquiries, and begins at frame 1 instead of resuming at 2,
    // giving 1, 2, 1, 2, 3.
    rig.si.addFault(Trigger::Frame, Fault::Silence);
    EXPECT_TRUE(rig.hub->SendProgram(4));
    EXPECT_EQ(rig.si.enquiries(), 2);
    EXPECT_EQ(sentPacketNumbers(*rig.log), (std::vector<int>{1, 2, 1, 2, 3}));
    EXPECT_EQ(rig.si.lastTransfer(4), words);
}

TEST(Send, silentHub_withOneRetry_failsAboutTenTicksLaterAndPausesBeforeReturning)
{
    MemoryRig rig;
    loadProgram(*rig.hub, 4, 2, 2);
    rig.hub->setRetries(1);
    // Connecting before the clock is read keeps the settling time and the hail out of the measured
    // interval, which then holds only the wait for a reply and the closing pause.
    ASSERT_TRUE(rig.hub->ConnectPCandHub());
    rig.si.addFault(Trigger::Frame, Fault::Silence);
    const qint64 start = rig.clock->nowMs();
    EXPECT_FALSE(rig.hub->SendProgram(4));
    const qint64 elapsed = rig.clock->nowMs() - start;
    // Nine to ten seconds of silence counted in ticks, then the pause of three seconds.
    EXPECT_GE(elapsed, 9000 + 3000);
    EXPECT_LE(elapsed, 10000 + 3000 + 200);
    // A failed send also drops the connected state, so the next send has to hail before it sends
    // frames.
    EXPECT_FALSE(rig.hub->connected());
}

// Why a send failed, and after how many attempts, as the report tells it: a hub that falls silent
// part-way, one that refuses or restarts past the link's limits, one that never closes the handshake.
TEST(Send, failedSend_saysWhyAndAfterHowManyAttempts)
{
    using F = zamo::HubSender::Failure;
    struct Faults {
        Trigger trigger;
        Fault fault;
        int times;
    };
    // In the first case, attempt 1 gets frame 1 through and loses frame 2, then attempts 2 and 3
    // each lose frame 1: three silences for three attempts. The huge NAK count can't run out, so
    // the hub keeps answering the closing handshake without ever accepting it. That must be
    // reported as NotClosed, while silence at the same point is NoAnswer.
    const struct {
        const char* what;
        std::vector<Faults> faults;
        int retries;
        F failure;
    } cases[] = {
        {"silent after the first frame",
         {{Trigger::Frame, Fault::Pass, 1}, {Trigger::Frame, Fault::Silence, 3}},
         3,
         F::NoAnswer},
        {"silent at the closing handshake", {{Trigger::EndOfText, Fault::Silence, 1}}, 1, F::NoAnswer},
        {"handshake never acknowledged", {{Trigger::EndOfText, Fault::Nak, 100000}}, 1, F::NotClosed},
        {"six refusals", {{Trigger::Frame, Fault::Nak, 6}}, 1, F::Refused},
        {"six restarts", {{Trigger::Frame, Fault::Can, 6}}, 1, F::Restarted},
        {"answered", {}, 2, F::None},
    };
    for (const auto& c : cases) {
        MemoryRig rig;
        loadProgram(*rig.hub, 4, 2, 2);
        rig.hub->setRetries(static_cast<qint16>(c.retries));
        for (const Faults& f : c.faults) rig.si.addFault(f.trigger, f.fault, f.times);
        EXPECT_EQ(rig.hub->SendProgram(4), c.failure == F::None) << c.what;
        EXPECT_EQ(rig.hub->lastSendFailure(), c.failure) << c.what;
        // A failed send has used every attempt it was allowed. The answered case allows two but
        // must report one, so the figure is the attempts made, not the setting.
        EXPECT_EQ(rig.hub->lastSendAttempts(), c.failure == F::None ? 1 : c.retries) << c.what;
    }
}

TEST(Send, otherByteThenSilence_failsTheFrame)
{
    MemoryRig rig;
    loadProgram(*rig.hub, 4, 2, 2);
    rig.hub->setRetries(1);
    // The stray byte 0x41 is neither ACK, NAK nor CAN. It is logged but doesn't settle the frame,
    // and since nothing follows it, the wait runs out and the send fails.
    rig.si.addFault(Trigger::Frame, Fault::Garbage);
    EXPECT_FALSE(rig.hub->SendProgram(4));
    EXPECT_EQ(rig.logCount(QStringLiteral("Received in Sendbuffer : HEX(41): ")), 1);
}

TEST(Send, cancelWhileWaiting_closesTheLinkAndFails)
{
    MemoryRig rig;
    loadProgram(*rig.hub, 4, 2, 20);
    rig.si.addFault(Trigger::Frame, Fault::Pass);
    rig.si.addFault(Trigger::Frame, Fault::Silence);
    int frames = 0;
    // The cancel is set once the dump of the second frame is in the log, when the link is waiting
    // for an answer that won't come. The hook keeps recounting afterwards, so a final count of 2
    // shows that nothing was sent again after the cancel.
    rig.clock->onPump = [&] {
        frames = static_cast<int>(sentPacketNumbers(*rig.log).size());
        if (frames == 2) rig.flags().CancelCommFlag = true;
    };
    const qint64 start = rig.clock->nowMs();
    EXPECT_FALSE(rig.hub->SendProgram(4));
    EXPECT_FALSE(rig.port->isOpen());
    EXPECT_EQ(frames, 2);
    EXPECT_LT(rig.clock->nowMs() - start, 5000); // no ten-tick wait, no retry pause
}

TEST(Send, cancelAlreadySet_sendsNothing)
{
    MemoryRig rig;
    loadProgram(*rig.hub, 4, 2, 2);
    // With the flag set beforehand not even an enquiry may be written. The flag outlives the
    // refused send, so Initialize is refused too.
    rig.flags().CancelCommFlag = true;
    EXPECT_FALSE(rig.hub->SendProgram(4));
    EXPECT_TRUE(rig.port->written().isEmpty());
    EXPECT_FALSE(rig.hub->Initialize());
}

TEST(Send, emptyCommandBuffer_connectsAndSucceedsWithoutSending)
{
    MemoryRig rig;
    rig.hub->AssignIF(6, 3);
    // A command buffer with no frames has nothing to close, so no EOT is sent. SendProgram on an
    // equally empty buffer does send one, and its result depends on the answer.
    EXPECT_TRUE(rig.hub->SendHubCmds(6));
    EXPECT_TRUE(sentPacketNumbers(*rig.log).empty());
    EXPECT_EQ(rig.logCount(QStringLiteral("SENT EOT: ")), 0);
}

TEST(Send, emptyProgramBuffer_stillNeedsTheEndHandshake)
{
    MemoryRig rig;
    rig.hub->AssignIF(6, 3);
    EXPECT_TRUE(rig.hub->SendProgram(6));
    EXPECT_EQ(rig.logCount(QStringLiteral("SENT EOT: ")), 1);
    // Thirty silences outlast the repeated EOTs of one attempt, so the handshake alone makes this
    // send fail although there was no frame to lose.
    rig.si.addFault(Trigger::EndOfText, Fault::Silence, 30);
    rig.hub->setRetries(1);
    EXPECT_FALSE(rig.hub->SendProgram(6));
}

TEST(Send, commandFrames_reachTheHubEachClosedByEot)
{
    MemoryRig rig;
    rig.hub->AssignIF(6, 3);
    rig.hub->SensorCmd(6, 1, 1, 1, 60, 10);
    // One sensor command becomes three frames, each with its own EOT. Only the first EOT is
    // answered, yet the later commands must still arrive and the call must succeed. A program send
    // treats the same silence as a failure.
    rig.si.addFault(Trigger::EndOfText, Fault::Pass);
    rig.si.addFault(Trigger::EndOfText, Fault::Silence, 30); // a failing EOT does not stop the buffer
    EXPECT_TRUE(rig.hub->SendHubCmds(6));
    ASSERT_EQ(rig.si.commands().size(), 3u);
    EXPECT_EQ(rig.si.commands()[0].type, 1);
    EXPECT_EQ(rig.si.commands()[0].data, 0x09);
    EXPECT_EQ(rig.si.commands()[1].data, 0x0D);
    EXPECT_EQ(rig.si.commands()[2].data, 0x4D);
}

TEST(Send, repairCommand_removesTheInterfaceAtTheHub)
{
    MemoryRig rig;
    loadProgram(*rig.hub, 12, 1, 3);
    ASSERT_TRUE(rig.hub->SendProgram(12));
    // The image has to be seen at the hub first; otherwise the final check would also pass for a
    // hub that never had one.
    ASSERT_TRUE(rig.si.hasImage(12));
    rig.hub->AssignIF(12, 1);
    rig.hub->KillIF(12);
    EXPECT_TRUE(rig.hub->SendHubCmds(12));
    EXPECT_FALSE(rig.si.hasImage(12));
}

TEST(Send, initialize_sendsTheHubInitialisation)
{
    MemoryRig rig;
    EXPECT_TRUE(rig.hub->Initialize());
    EXPECT_EQ(rig.si.hubInitCount(), 1);
    // The packet number's complement is 0xFF - 0x01 = 0xFE. Together with the address, length and
    // CRC this fixes the frame's content, so a change to the framing shows up here even if both
    // ends still agree.
    EXPECT_EQ(rig.logCount(QStringLiteral("Buffer SOH: 1 Pkt#: 1 PktCmp#: FE HubID#: AC66 Len: 3")), 1);
    EXPECT_EQ(rig.logCount(QStringLiteral(" CRC: 8A9F")), 1);
}

TEST(Send, sendQueueThatNeverDrains_failsWithinItsLimit)
{
    MemoryRig rig;
    loadProgram(*rig.hub, 4, 2, 2);
    rig.hub->setRetries(1);
    ASSERT_TRUE(rig.hub->ConnectPCandHub());
    // The port stalls only after the connection is made, so the time measured is the send's own:
    // the drain limit, the three-second pause after a failure, and 200 ms of slack.
    rig.port->stalled = true;
    const qint64 start = rig.clock->nowMs();
    EXPECT_FALSE(rig.hub->SendProgram(4));
    EXPECT_LE(rig.clock->nowMs() - start, zamo::HubSender::kDrainLimitMs + 3000 + 200);
}

TEST(Send, logThatCannotBeWritten_changesNoResult)
{
    // The link is put together by hand to give it the throwing log. The two port hooks join it to
    // the simulator, one passing on what the link writes and the other fetching what the simulator
    // has ready at the current clock time. They hold references to si and clock, so both must be
    // declared before hub, whose destructor still closes the port.
    auto clock = std::make_shared<FakeLinkClock>();
    auto port = std::make_shared<MemoryLinkPort>(*clock);
    auto controls = std::make_shared<zamo::LinkControls>(port, clock);
    simsi::SiteInterface si;
    port->peerReceive = [&](const QByteArray& b) {
        si.receive(reinterpret_cast<const std::uint8_t*>(b.constData()), static_cast<std::size_t>(b.size()),
                   clock->nowMs());
    };
    port->peerPoll = [&] {
        const auto out = si.takeOutput(clock->nowMs());
        return QByteArray(reinterpret_cast<const char*>(out.data()), static_cast<qsizetype>(out.size()));
    };
    zamo::clsHub hub(LinkServices(std::make_shared<ThrowingLog>()).ports(), controls);
    hub.setRFidentity(static_cast<qint16>(0xAC66));
    hub.setComPortNumber(1);
    const auto words = loadProgram(hub, 4, 2, 20);
    si.setAlarmRecords({{4, 7, 300}});
    EXPECT_TRUE(hub.SendProgram(4));
    EXPECT_EQ(si.lastTransfer(4), words);
    EXPECT_TRUE(hub.DemandAlarms());
    EXPECT_EQ(hub.RetrieveAlarms(4).size(), 1);
}

// ---- alarm upload ----

TEST(Alarms, severalRecords_areUploadedInOrder)
{
    MemoryRig rig;
    std::vector<simsi::AlarmRecord> records;
    for (int i = 0; i < 20; ++i)
        records.push_back({static_cast<std::uint8_t>(i % 3 == 0 ? 3 : (i % 3 == 1 ? 5 : 0xFE)),
                           static_cast<std::uint8_t>(i + 1), static_cast<std::uint16_t>(1000 * i + 7)});
    // The records go round interfaces 3, 5 and 0xFE. Asking for interface 3 must also return those
    // marked 0xFE: 7 + 6 = 13 of the 20, in upload order.
    rig.si.setAlarmRecords(records);
    EXPECT_TRUE(rig.hub->DemandAlarms());
    // A record takes four bytes in the buffer, so 20 records make 80. They arrive in three
    // packets, each acknowledged after its CRC check.
    EXPECT_EQ(rig.hub->alarmBuffer().size(), 80u);
    EXPECT_EQ(rig.si.alarmUploadsCompleted(), 1);
    QList<zamo::AlarmRecord> expected;
    for (const auto& r : records) {
        if (r.interfaceNumber == 3 || r.interfaceNumber == 0xFE) expected.append({r.code, r.value});
    }
    EXPECT_EQ(rig.hub->RetrieveAlarms(3), expected);
    EXPECT_EQ(rig.logCount(QStringLiteral("Enter receive alarms:")), 1);
    EXPECT_EQ(rig.logCount(QStringLiteral("CRC good - Send ACK")), 3);
    EXPECT_EQ(rig.logCount(QStringLiteral("Its good - Send ACK")), 1);
}

TEST(Alarms, hubWithoutAlarms_answersEotAlone)
{
    MemoryRig rig;
    // Having no alarms is a success, not a failure: the buffer stays empty and the hub still
    // counts the upload as completed.
    EXPECT_TRUE(rig.hub->DemandAlarms());
    EXPECT_TRUE(rig.hub->alarmBuffer().empty());
    EXPECT_EQ(rig.si.alarmUploadsCompleted(), 1);
}

TEST(Alarms, secondUpload_appendsToTheFirst)
{
    MemoryRig rig;
    rig.si.setAlarmRecords({{1, 2, 3}});
    EXPECT_TRUE(rig.hub->DemandAlarms());
    // DemandAlarms doesn't clear what an earlier upload left, so the buffer grows from 4 to 8
    // bytes. A caller who wants only the new alarms has to empty it first.
    rig.hub->Disconnect();
    // The hub dropped the confirmed alarm; a new one has come since.
    rig.si.setAlarmRecords({{4, 5, 6}});
    EXPECT_TRUE(rig.hub->DemandAlarms());
    EXPECT_EQ(rig.hub->alarmBuffer().size(), 8u);
}

TEST(Alarms, faultyPackets_areRefusedAndTheUploadRecovers)
{
    // A damaged or cut-off packet is answered with NAK, while a wrong packet number or an
    // impossible length is answered with CAN.
    const std::pair<Fault, const char*> cases[] = {
        {Fault::BadCrc, "CRC Bad - Send NAK"},
        {Fault::WrongSequence, "Packet sequence error - Send CAN"},
        {Fault::LengthTooBig, "Packet length byte > 33 - Send CAN"},
        {Fault::Truncate, "Timeout - Send NAK"},
    };
    for (auto [fault, line] : cases) {
        MemoryRig rig;
        std::vector<simsi::AlarmRecord> records;
        for (int i = 0; i < 12; ++i)
            records.push_back({7, static_cast<std::uint8_t>(i), static_cast<std::uint16_t>(i * 11)});
        rig.si.setAlarmRecords(records);
        // Letting the first packet through means its records are already received when the fault
        // strikes the second. Twelve records of four bytes must still make exactly 48; a larger
        // buffer would mean that the recovery had stored some of them twice.
        rig.si.addFault(Trigger::AlarmPacket, Fault::Pass);
        rig.si.addFault(Trigger::AlarmPacket, fault);
        EXPECT_TRUE(rig.hub->DemandAlarms()) << line;
        EXPECT_EQ(rig.logCount(QString::fromLatin1(line)), 1) << line;
        EXPECT_EQ(rig.hub->alarmBuffer().size(), 48u) << line; // each record once
        EXPECT_EQ(rig.hub->RetrieveAlarms(7).size(), 12) << line;
    }
}

TEST(Alarms, silentHub_failsTheReceiverAndEmptiesTheBuffer)
{
    MemoryRig rig;
    rig.si.setAlarmRecords({{1, 2, 3}});
    // With one attempt a single silence is final. The failed upload must leave an empty buffer, so
    // a caller can't take part of an upload for the whole.
    rig.hub->setRetries(1);
    rig.si.addFault(Trigger::AlarmPacket, Fault::Silence);
    EXPECT_FALSE(rig.hub->DemandAlarms());
    EXPECT_TRUE(rig.hub->alarmBuffer().empty());
}

TEST(Alarms, failedAttempt_isFollowedByASuccessfulOne)
{
    MemoryRig rig;
    rig.si.setAlarmRecords({{1, 2, 3}});
    rig.si.addFault(Trigger::AlarmPacket, Fault::Silence);
    EXPECT_TRUE(rig.hub->DemandAlarms());
    EXPECT_EQ(rig.hub->RetrieveAlarms(1).size(), 1);
}

TEST(Alarms, cancel_closesTheLinkAndFails)
{
    MemoryRig rig;
    rig.si.setAlarmRecords({{1, 2, 3}});
    rig.si.addFault(Trigger::AlarmPacket, Fault::Silence);
    // The cancel waits for the log line that opens the receiving phase, so it strikes during the
    // upload and not during the hail or the request.
    rig.clock->onPump = [&] {
        if (rig.logCount(QStringLiteral("Enter receive alarms:")) > 0) rig.flags().CancelCommFlag = true;
    };
    EXPECT_FALSE(rig.hub->DemandAlarms());
    EXPECT_FALSE(rig.port->isOpen());
}

TEST(Alarms, requestAnsweredWithGarbageForEver_endsAfterSixAnswers)
{
    MemoryRig rig({}, false);
    // This hand-written peer answers the hail properly and then every request with 0x41. It
    // recognises the request by its last byte. The casts to char matter: where char is signed, a
    // stored 0xFD reads as -3 and would never equal the integer 0xFD.
    rig.port->peerReceive = [&](const QByteArray& b) {
        if (b.size() == 1 && b[0] == char(zamo::linkbytes::kENQ))
            rig.port->feed(bytes({zamo::linkbytes::kNAK}));
        else if (b.size() == 1 && b[0] == char(0xFD)) // the request's last byte (CRC CDFD)
            rig.port->feed(bytes({0x41}));
    };
    // One attempt keeps the count of six to a single run of the request; further attempts would
    // add their own answers to the log.
    rig.hub->setRetries(1);
    EXPECT_FALSE(rig.hub->DemandAlarms());
    EXPECT_EQ(rig.logCount(QStringLiteral("Received in AlarmReturnCommand : HEX(41): ")), 6);
}

TEST(Alarms, queryHubId_readsTheAddressFromTheFirstRecord)
{
    MemoryRig rig;
    rig.si.setAlarmRecords({{0xFE, 9, 0xAC66}});
    // The address travels as the value of a record marked 0xFE and comes back as a signed 16-bit
    // number: 0xAC66 is 44134, and 44134 - 65536 = -21402. A first record for an ordinary
    // interface holds no address and gives -1.
    EXPECT_EQ(rig.hub->QueryHubID(), -21402);
    MemoryRig other;
    other.si.setAlarmRecords({{3, 9, 0xAC66}});
    EXPECT_EQ(other.hub->QueryHubID(), -1);
}

TEST(Alarms, retrieve_ignoresATrailingPartRecord)
{
    MemoryRig rig;
    // Interface 3 gets its own record and the one marked 0xFE, and the record for 5 is left out.
    // The value 0xFFFF must come back as 65535, so alarm values are unsigned, unlike the hub
    // address.
    rig.si.setAlarmRecords({{3, 1, 2}, {5, 1, 2}, {0xFE, 4, 0xFFFF}});
    ASSERT_TRUE(rig.hub->DemandAlarms());
    const auto r = rig.hub->RetrieveAlarms(3);
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[1].code, 4);
    EXPECT_EQ(r[1].value, 65535);
}

// ---- creating a link object ----

namespace {
// Refuses one port setting while the rest of the port works as usual, which makes setting up the
// link object fail part-way.
class RefusingPort : public MemoryLinkPort {
public:
    using MemoryLinkPort::MemoryLinkPort;
    void setHandshaking(Handshaking) override { throw zamo::LinkPortError{zamo::LinkPortError::Other, "refused"}; }
};
} // namespace

TEST(Create, settingThatFails_isLoggedAndShownAndCreationGoesOn)
{
    auto clock = std::make_shared<FakeLinkClock>();
    auto port = std::make_shared<RefusingPort>(*clock);
    auto controls = std::make_shared<zamo::LinkControls>(port, clock);
    auto log = std::make_shared<zamo::MemoryCommLog>();
    LinkServices link(log);
    auto boxes = std::make_shared<zamtest::ScriptedBoxes>();
    boxes->expectBoxText(zamtest::BoxKind::Standard, QStringLiteral("Error initializing ComPort for SI"), 1);
    link.boxes = boxes;
    zamo::clsHub hub(link.ports(), controls);
    // These defaults are still in place after the refused setting, so the constructor caught the
    // error and finished. The address is compared unsigned because RFidentity() is signed and
    // would give -205 for 0xFF33.
    EXPECT_EQ(hub.Retries(), 3);
    EXPECT_EQ(static_cast<std::uint16_t>(hub.RFidentity()), 0xFF33);
    ASSERT_EQ(log->lines().size(), 1);
    EXPECT_TRUE(log->lines()[0].startsWith(QStringLiteral("Error initializing ComPort for SI")));
}

TEST(Create, newLinkObject_closesThePortAnotherLeftOpen)
{
    MemoryRig rig;
    ASSERT_TRUE(rig.hub->ConnectPCandHub());
    // The second object shares the port and clock of the first through the same controls, so
    // creating it cuts off a connection the first still has open.
    zamo::clsHub second(rig.link.ports(), rig.controls);
    EXPECT_FALSE(rig.port->isOpen());
}

TEST(Create, destroyingALinkObject_closesThePort)
{
    MemoryRig rig;
    ASSERT_TRUE(rig.hub->ConnectPCandHub());
    // The rig holds its own shared pointer to the port, so the port outlives the hub and can still
    // be asked whether it was closed.
    rig.hub.reset();
    EXPECT_FALSE(rig.port->isOpen());
}

TEST(Wait, waitMilliseconds_passesAtLeastOnceAndLastsItsTime)
{
    FakeLinkClock clock;
    int passes = 0;
    clock.onPump = [&] { ++passes; };
    // Zero and negative times still pump once, so pending events get a turn even when there is
    // nothing to wait for.
    zamo::WaitMilliseconds(0, clock);
    EXPECT_EQ(passes, 1);
    passes = 0;
    zamo::WaitMilliseconds(-5, clock);
    EXPECT_EQ(passes, 1);
    const qint64 start = clock.nowMs();
    zamo::WaitMilliseconds(1500, clock);
    EXPECT_GE(clock.nowMs() - start, 1500);
    EXPECT_LT(clock.nowMs() - start, 1500 + FakeLinkClock::kStepMs + 1);
    const qint64 start2 = clock.nowMs();
    // The wait is cut to 32,767 ms, the largest signed 16-bit value, so a caller who needs longer
    // has to wait several times. As above, the limit allows an overshoot of one clock step,
    // because time moves only in whole steps.
    zamo::WaitMilliseconds(40000, clock); // at most 32,767 ms
    EXPECT_LT(clock.nowMs() - start2, 32767 + FakeLinkClock::kStepMs + 1);
}
