// The link over a Hayes modem: probe, dial, connect, hang-up, result words and time-outs, against the
// simulated modem (or a scripted one where a test needs exact reply timing).
#include "MemoryLink.h"

#include "link/DialString.h"
#include "link/LinkBytes.h"

#include <functional>
#include <gtest/gtest.h>

using namespace linktest;
using simsi::DialResult;

namespace {

simsi::SiteInterface::Options modemOptions()
{
    simsi::SiteInterface::Options o;
    o.modem = true;
    return o;
}

// Type 1 makes the hub dial. PhoneNum is a plain field that takes any text, so a bad number is
// refused when connecting, not here.
void makeModemLink(MemoryRig& rig, const QString& phone = QStringLiteral("5551234"))
{
    rig.hub->setcomType(1);
    rig.hub->PhoneNum = phone;
}

} // namespace

TEST(Modem, dialConnectHailAndHangUp)
{
    MemoryRig rig(modemOptions());
    makeModemLink(rig);
    // Stored after the hub was made and before it connects, so the 9600 below shows that the rate
    // is read no earlier than that.
    rig.link.settings->writeString(QStringLiteral("Settings"), QStringLiteral("BaudRate"), QStringLiteral("9600"));
    EXPECT_TRUE(rig.hub->ConnectPCandHub());
    EXPECT_TRUE(rig.si.carrier());
    EXPECT_EQ(rig.hub->LastModemResponse(), QStringLiteral("Connected"));
    EXPECT_EQ(rig.port->lineSettings(), QStringLiteral("9600,N,8,1"));
    EXPECT_EQ(rig.port->handshaking(), zamo::LinkPort::RtsCts);
    ASSERT_FALSE(rig.si.modemCommands().empty());
    EXPECT_EQ(rig.si.modemCommands().back(), "ATDT5551234");
    // One enquiry means that the first hail after the dial was answered.
    EXPECT_EQ(rig.si.enquiries(), 1);
    EXPECT_EQ(rig.logCount(QStringLiteral("Connecting to modem [ATDT5551234\r]\r")), 1);
    EXPECT_EQ(rig.logCount(QStringLiteral("Time Before Modem Connection Attempt: ")), 1);

    rig.hub->Disconnect();
    EXPECT_FALSE(rig.port->isOpen());
    EXPECT_FALSE(rig.si.carrier()); // "+++" was recognised (guard times kept) and ATH obeyed
    EXPECT_EQ(rig.si.modemCommands().back(), "ATH;");
    EXPECT_EQ(rig.logCount(QStringLiteral("Hanging up modem")), 1);
}

TEST(Modem, programAndAlarmsOverTheModem)
{
    MemoryRig rig(modemOptions());
    makeModemLink(rig);
    rig.hub->AssignIF(2, 3);
    rig.hub->WriteData(2, 0x0030);
    // The word 0xFAC3 puts the value 3 at nibble address 0xFAC, which is read back from the
    // simulator below.
    rig.hub->WriteData(2, static_cast<qint16>(0xFAC3));
    rig.hub->PacketizePG(2);
    rig.si.setAlarmRecords({{2, 4, 500}});
    EXPECT_TRUE(rig.hub->SendProgram(2));
    EXPECT_EQ(rig.si.nibble(2, 0xFAC), 3);
    EXPECT_TRUE(rig.hub->DemandAlarms());
    ASSERT_EQ(rig.hub->RetrieveAlarms(2).size(), 1);
    EXPECT_EQ(rig.hub->RetrieveAlarms(2)[0].value, 500);
}

TEST(Modem, failedDials_closeThePortAndSayWhy)
{
    const std::pair<DialResult, const char*> cases[] = {
        {DialResult::Busy, "Phone line is busy"},
        {DialResult::NoDialTone, "No dial tone detected"},
        {DialResult::NoCarrier, "Carrier was not detected"},
        {DialResult::Error, "Modem error"},
        {DialResult::Silent, "Modem command timed out"},
    };
    for (auto [result, text] : cases) {
        MemoryRig rig(modemOptions());
        makeModemLink(rig);
        rig.si.setDialResult("5551234", result);
        const qint64 start = rig.clock->nowMs();
        EXPECT_FALSE(rig.hub->ConnectPCandHub()) << text;
        EXPECT_FALSE(rig.port->isOpen()) << text;
        EXPECT_EQ(rig.hub->LastModemResponse(), QString::fromLatin1(text));
        if (result == DialResult::Silent) {
            // The time is that of the fake clock, which moves 10 ms a pump, so a time-out of 50
            // seconds takes at least 5000 pumps but no real wait.
            EXPECT_GE(rig.clock->nowMs() - start, 50000);
        }
    }
}

TEST(Modem, failedSendAttempt_hangsUpBeforeTheNextDial)
{
    MemoryRig rig(modemOptions());
    makeModemLink(rig);
    rig.hub->AssignIF(2, 3);
    rig.hub->WriteData(2, 0x0030);
    rig.hub->PacketizePG(2);
    // The first frame gets no answer, which makes the first attempt fail with the line still up.
    rig.si.addFault(simsi::Trigger::Frame, simsi::Fault::Silence);
    EXPECT_TRUE(rig.hub->SendProgram(2));
    std::vector<std::string> dialsAndHangUps;
    for (const auto& c : rig.si.modemCommands()) {
        // rfind with position 0 tests for a prefix. Other commands, such as the probe, are dropped
        // so that the order of dials and hang-ups stands alone.
        if (c.rfind("ATD", 0) == 0 || c.rfind("ATH", 0) == 0) dialsAndHangUps.push_back(c.substr(0, 3));
    }
    // The line must be hung up before the second dial, because a modem still on line would take
    // the dial command as data. No ATH ends the list: after a successful send the connection stays
    // up.
    EXPECT_EQ(dialsAndHangUps, (std::vector<std::string>{"ATD", "ATH", "ATD"}));
}

TEST(Modem, dialStringWithOtherCharacters_neverReachesTheModem)
{
    // A carriage return or line feed could end the dial command and start another, and a semicolon
    // could let further commands follow. The 41 digits fail on length alone.
    for (const QString& phone : {QStringLiteral("555\r1234"), QStringLiteral("555;ATH"), QStringLiteral(""),
                                 QString(41, QLatin1Char('5')), QStringLiteral("5551234\nATZ")}) {
        MemoryRig rig(modemOptions());
        makeModemLink(rig, phone);
        EXPECT_FALSE(rig.hub->ConnectPCandHub());
        EXPECT_TRUE(rig.hub->phoneNumberRejected());
        // The number is checked before anything is written, so not even the probe goes out.
        EXPECT_TRUE(rig.port->written().isEmpty());
        EXPECT_EQ(rig.logCount(QStringLiteral("Invalid telephone number [")), 1);
    }
}

TEST(Modem, aRefusedNumber_endsEveryRetryLoopAtOnce)
{
    const std::vector<std::pair<const char*, std::function<bool(zamo::clsHub&)>>> operations = {
        {"Initialize", [](zamo::clsHub& h) { return h.Initialize(); }},
        {"SendProgram", [](zamo::clsHub& h) { return h.SendProgram(2); }},
        {"SendHubCmds", [](zamo::clsHub& h) { return h.SendHubCmds(2); }},
        {"DemandAlarms", [](zamo::clsHub& h) { return h.DemandAlarms(); }},
    };
    for (const auto& [name, operation] : operations) {
        MemoryRig rig(modemOptions());
        makeModemLink(rig, QStringLiteral("555;ATH"));
        // Gives the operations on interface 2 something to work on, so that the refused number is
        // what ends them.
        rig.hub->AssignIF(2, 2);
        const qint64 before = rig.clock->nowMs();
        EXPECT_FALSE(operation(*rig.hub)) << name;
        // One log line means one attempt. A retry would log the number again, and a pause between
        // attempts would show in the clock.
        EXPECT_EQ(rig.logCount(QStringLiteral("Invalid telephone number [")), 1) << name;
        EXPECT_LT(rig.clock->nowMs() - before, 1000) << name; // no pause between attempts
    }
}

TEST(Modem, dialStrings)
{
    for (const char* ok : {"5551234", "9,(555) 123-4567", "*70 W 555#", "T123P456!@", "w1"})
        EXPECT_TRUE(zamo::isValidDialString(QString::fromLatin1(ok))) << ok;
    // Only certain letters pass: T, P and W are accepted above, but ATDT is refused, so a number
    // cannot bring its own command. The last string has 41 characters.
    for (const char* bad : {"", "555;", "555\t1", "ATDT", "5+5", "1234567890123456789012345678901234567890X"})
        EXPECT_FALSE(zamo::isValidDialString(QString::fromLatin1(bad))) << bad;
}

TEST(Modem, tryToOpen_findsAModemAndLeavesThePortClosed)
{
    MemoryRig rig(modemOptions());
    int status = 0;
    EXPECT_TRUE(rig.hub->TryToOpen(3, status));
    // Here 3 is the status for a modem that answered, not the port number; port 1 gives other
    // codes in the next test.
    EXPECT_EQ(status, 3);
    EXPECT_FALSE(rig.port->isOpen());
    EXPECT_EQ(rig.port->lastPortNumber(), 3);
    // V1 asks for results as words and Q0 turns them on. The dial answer is recognised by its
    // words, so the modem has to be in this mode.
    EXPECT_EQ(rig.si.modemCommands().back(), "ATV1Q0");
}

TEST(Modem, tryToOpen_withoutAModem)
{
    MemoryRig rig; // a hardwire unit does not answer AT
    int status = 0;
    EXPECT_FALSE(rig.hub->TryToOpen(1, status));
    EXPECT_EQ(status, 2);
    EXPECT_EQ(rig.hub->LastModemResponse(), QStringLiteral("No dial tone detected"));
    const std::pair<zamo::LinkPortError::Kind, int> failures[] = {
        {zamo::LinkPortError::InvalidPort, 5}, {zamo::LinkPortError::AlreadyOpen, 4}, {zamo::LinkPortError::Other, 6}};
    for (auto [kind, code] : failures) {
        // The port clears this after throwing once, so it is set again for each kind. TryToOpen
        // turns the exception into a status code and does not let it out.
        rig.port->openFailure = kind;
        EXPECT_FALSE(rig.hub->TryToOpen(1, status));
        EXPECT_EQ(status, code);
    }
}

TEST(Modem, baudRateSetting_choosesTheLineSettings)
{
    // A rate that is not supported, such as 1200 or 14400, and an empty setting both fall back to
    // 19200.
    const std::pair<const char*, const char*> cases[] = {{"2400", "2400,N,8,1"},   {"4800", "4800,N,8,1"},
                                                         {"19200", "19200,N,8,1"}, {"1200", "19200,N,8,1"},
                                                         {"14400", "19200,N,8,1"}, {"", "19200,N,8,1"}};
    for (auto [setting, line] : cases) {
        MemoryRig rig(modemOptions());
        rig.link.settings->writeString(QStringLiteral("Settings"), QStringLiteral("BaudRate"),
                                       QString::fromLatin1(setting));
        int status = 0;
        // The result is ignored because the line settings are what counts here.
        rig.hub->TryToOpen(1, status);
        EXPECT_EQ(rig.port->lineSettings(), QString::fromLatin1(line)) << setting;
    }
}

TEST(Modem, disconnectOnAClosedPort_sendsNothing)
{
    MemoryRig rig(modemOptions());
    makeModemLink(rig);
    rig.hub->Disconnect();
    // No escape sequence and no hang-up command is written when the port is closed.
    EXPECT_TRUE(rig.port->written().isEmpty());
}

// Replies whose timing matters are scripted: each entry is sent `afterMs` after the dial command.
class ScriptedModem : public ::testing::Test {
protected:
    MemoryRig rig{{}, false};
    void SetUp() override { makeModemLink(rig); }
    // The replies are captured by value, because the handler runs long after this call returns.
    // List them in order of rising delay: the port looks at the front of its queue first, so a
    // later entry would hold back an earlier one. An enquiry is answered with NAK at once, which
    // lets the hail succeed after a connect. Other commands get no reply.
    void onDial(std::vector<std::pair<qint64, QByteArray>> replies)
    {
        rig.port->peerReceive = [this, replies](const QByteArray& b) {
            if (b.startsWith("ATDT")) {
                for (const auto& [after, bytes] : replies) rig.port->feed(bytes, after);
            } else if (b.size() == 1 && b[0] == char(zamo::linkbytes::kENQ)) {
                rig.port->feed(bytes({zamo::linkbytes::kNAK}));
            }
        };
    }
};

TEST_F(ScriptedModem, okAndConnectInOnePoll_giveOk)
{
    // When both words arrive together, OK wins over CONNECT. Code 0 does not count as a
    // connection, so the call fails.
    onDial({{100, "OK\r\nCONNECT\r\n"}});
    EXPECT_FALSE(rig.hub->ConnectPCandHub());
    EXPECT_EQ(rig.hub->modemResultCode(), 0);
}

TEST_F(ScriptedModem, connectSeenInAnEarlierPoll_keepsConnect)
{
    // CONNECT is noted at 100 ms, before its line is complete. The OK that arrives at 800 ms with
    // the line break does not replace it, so the code is 4 and not the 0 of the case above.
    onDial({{100, "CONNECT"}, {800, " 9600\r\nOK\r\n"}});
    EXPECT_TRUE(rig.hub->ConnectPCandHub());
    EXPECT_EQ(rig.hub->modemResultCode(), 4);
}

TEST_F(ScriptedModem, noDialToneWord_givesDial)
{
    onDial({{100, "\r\nNO DIALTONE\r\n"}});
    EXPECT_FALSE(rig.hub->ConnectPCandHub());
    EXPECT_EQ(rig.hub->modemResultCode(), 2);
}

TEST_F(ScriptedModem, connectWithoutLineBreak_timesOut)
{
    // The word alone is not enough: without a line break the wait runs out with code 6, and the
    // port is closed.
    onDial({{100, "CONNECT"}});
    EXPECT_FALSE(rig.hub->ConnectPCandHub());
    EXPECT_EQ(rig.hub->modemResultCode(), 6);
    EXPECT_FALSE(rig.port->isOpen());
}

TEST_F(ScriptedModem, cancelDuringTheDial_endsTheWait)
{
    onDial({});
    // The flag is set once the dial command is in the written bytes, so the cancel falls within
    // the wait for the answer and not in the steps before it.
    rig.clock->onPump = [&] {
        if (rig.port->written().contains("ATDT")) rig.flags().CancelCommFlag = true;
    };
    const qint64 start = rig.clock->nowMs();
    EXPECT_FALSE(rig.hub->ConnectPCandHub());
    // Far below the 50 seconds of a silent modem, so the wait ended through the flag. The response
    // text stays OK and does not report a time-out.
    EXPECT_LT(rig.clock->nowMs() - start, 10000);
    EXPECT_FALSE(rig.port->isOpen());
    EXPECT_EQ(rig.hub->LastModemResponse(), QStringLiteral("OK"));
}

TEST_F(ScriptedModem, staleBytesBeforeTheDial_areNotTakenForTheAnswer)
{
    onDial({{100, "\r\nBUSY\r\n"}});
    // Due at once, it arrives ahead of BUSY. If it were taken for the answer, the code would be 4
    // and not 1.
    rig.port->feed("CONNECT\r\n", 0); // left over on the line before the dial
    EXPECT_FALSE(rig.hub->ConnectPCandHub());
    EXPECT_EQ(rig.hub->modemResultCode(), 1);
}

TEST(Modem, lineDroppedDuringASend_isRedialledOnTheNextAttempt)
{
    MemoryRig rig(modemOptions());
    makeModemLink(rig);
    rig.hub->AssignIF(2, 3);
    rig.hub->WriteData(2, 0x0030);
    // With the word above this makes 31 words: a header packet, then packets of 16 and 15 words.
    for (int i = 0; i < 30; ++i) rig.hub->WriteData(2, static_cast<qint16>((300 + i) << 4 | 5));
    rig.hub->PacketizePG(2);
    // Faults are used up in order, one a frame: the header packet passes and the line drops at the
    // first data packet.
    rig.si.addFault(simsi::Trigger::Frame, simsi::Fault::Pass);
    rig.si.addFault(simsi::Trigger::Frame, simsi::Fault::HangUp);
    EXPECT_TRUE(rig.hub->SendProgram(2));
    int dials = 0;
    for (const auto& c : rig.si.modemCommands()) dials += c.rfind("ATDT", 0) == 0 ? 1 : 0;
    EXPECT_EQ(dials, 2);
    // Address 310 is the word for i = 10, which lies in the packet that met the hang-up, so its
    // value shows that the second attempt delivered it.
    EXPECT_EQ(rig.si.nibble(2, 310), 5);
}

TEST(Hardwire, hubThatDropsTheLine_answersAgainAfterTheNextHail)
{
    MemoryRig rig;
    rig.hub->AssignIF(2, 1);
    rig.hub->WriteData(2, 0x0010);
    rig.hub->PacketizePG(2);
    rig.si.addFault(simsi::Trigger::Frame, simsi::Fault::HangUp);
    EXPECT_TRUE(rig.hub->SendProgram(2));
    // One hail for each attempt, but a single completed transfer: the broken attempt does not
    // count as one.
    EXPECT_EQ(rig.si.enquiries(), 2);
    EXPECT_EQ(rig.si.transferCount(2), 1);
}
