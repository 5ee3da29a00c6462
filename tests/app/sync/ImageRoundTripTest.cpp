// A controller's compiled image, sent over a pseudo-terminal to the simulated site interface, is read
// back nibble by nibble from the image the simulator keeps and compared with the programming the
// model holds: start times, run times (after the season adjust), water days, station settings,
// season adjust, valve delay and the clock.

#include "CompileTestSupport.h"

#include "core/CommLog.h"
#include "link/LinkControls.h"
#include "link/QtLinkPort.h"
#include "link/clsHub.h"
#include "sync/SyncMgr.h"
#include "sync/SyncServices.h"

#include "PtyLink.h"
#include "PtySiteInterface.h"

#include "zamcore/SeasonAdjust.h"
#include "zamplatform/Regional.h"
#include "zamplatform/SettingsStore.h"

#include <gtest/gtest.h>

using namespace zamtest;

namespace {

using Image = simsi::SiteInterface::Image;

// A value kept in consecutive nibbles, least significant first.
int valueAt(const Image& image, int address, int nibbles)
{
    int v = 0;
    // Starts at the highest address and shifts each nibble up, so the first nibble ends lowest:
    // nibbles 0xA, 0x1 give 0x1A, 26.
    for (int i = nibbles - 1; i >= 0; --i) v = (v << 4) | image[size_t(address) + size_t(i)];
    return v;
}

// The time of day a start-time byte stands for, in minutes; -1 for the empty slot.
int startMinutes(int byte)
{
    // The empty slot is sorted out first because the formula below would turn 0xB0 (176) into
    // 1440, a minute past the day's end. The byte before it, 175, is the last quarter hour: 720 +
    // 47 * 15 = 1425, or 11:45 PM.
    if (byte == 0xB0) return -1;
    return byte < 128 ? byte * 15 : 720 + (byte - 128) * 15;
}

int modelStartMinutes(const zam::cStartTime& st)
{
    // "OFF" is no time of day, so it is answered before the parse, with the same -1 that
    // startMinutes gives.
    if (st.StartTime() == QLatin1String("OFF")) return -1;
    const zam::DateTime t = zam::Regional::parse(st.StartTime());
    // The integer division drops what is left over past the quarter hour, since the image counts
    // in quarters: 6:20 is 380 minutes and becomes 375.
    return (t.hour() * 60 + t.minute()) / 15 * 15;
}

// The run in minutes as the controller should receive it: the stored run with the controller's
// season adjust applied. The Dax test compares the stored run directly instead.
int adjusted(const zam::cController& c, const zam::cRunTime& rt)
{
    return int(zam::SentRunMinutes(rt.RunTime(), c.SeasonAdjust()));
}

// The clock split the way the image stores it, with a 12-hour hour and a separate pm flag.
struct ClockAt {
    int minute, hour12, pm, year, month, day;
};

ClockAt clockOf(zam::DateTime d)
{
    // Only hours above 12 are reduced: 23 becomes 11 with pm 1, noon stays 12 with pm 1, and
    // midnight stays 0 with pm 0.
    return {d.minute(), d.hour() > 12 ? d.hour() - 12 : d.hour(), d.hour() >= 12 ? 1 : 0, d.year(), d.month(), d.day()};
}

// Each test programs one controller, passes it to sendAndReadBack and checks the returned image
// address by address. The simulator, the settings and the report live as long as the test.
class ImageRoundTripTest : public ::testing::Test, public CompileFixture {
protected:
    void SetUp() override
    {
        std::string error;
        // The skip returns from SetUp at once, so nothing below is linked and the test body does
        // not run. TearDown still does, and then calls stop on a simulator that never started.
        if (!sim.start(&error)) GTEST_SKIP() << "no pseudo-terminal could be had: " << error;
        zamtest::linkThroughPty(services, settings, sim.slavePath());
        services.commLog = std::make_shared<zamo::MemoryCommLog>();
        services.syncFlags = std::make_shared<zamo::SyncFlags>();
        services.system->setBaseUnitPort(1);
        // A fixed evening time, so the clock checks have known values and cover the pm flag and
        // the step from 23 to 11.
        clock->set(zam::DateTime::fromParts(2026, 12, 12, 23, 45));
    }
    void TearDown() override { sim.stop(); }

    // Compiles the controller into a fresh link object of its site and sends it; the image the
    // simulator then keeps for the controller.
    Image sendAndReadBack(const zam::cController& c)
    {
        zamo::SyncMgr mgr(zamo::syncMgrPortsOf(services), &report);
        // The site's link object has to be in the manager before the compile, because the manager
        // is also the buffer that the compile writes into.
        mgr.AddHubToBuffer(1, false);
        zamo::SyncCommands commands(zamo::syncCommandPortsOf(services), mgr, &report);
        commands.setTimeFormatSetting(1);
        const auto r = commands.CompileController(c.ControllerID());
        // The checks here are EXPECT because a gtest ASSERT cannot be used in a function that
        // returns a value. After a failure the remaining steps therefore still run.
        EXPECT_TRUE(r.ok);
        auto hub = zamo::SyncMgr::hubOf(*site);
        EXPECT_TRUE(hub->ConnectPCandHub());
        EXPECT_TRUE(hub->SendProgram(c.LocalID()));
        EXPECT_TRUE(hub->SendHubCmds(c.LocalID()));
        hub->Disconnect();
        EXPECT_TRUE(report.rows.empty());
        // The lambda returns by value, so the caller holds its own copy of the image once access
        // to the simulator ends.
        return sim.with([&](simsi::SiteInterface& s) {
            // Every word arrived, in the order handed over, and the three sensors' commands after them.
            const auto arrived = s.lastTransfer(c.LocalID());
            EXPECT_EQ(arrived.size(), r.words.size());
            // The size check above does not stop the test, so the loop is bounded by the shorter
            // list and cannot index past either end.
            for (size_t i = 0; i < std::min(arrived.size(), r.words.size()); ++i)
                EXPECT_EQ(arrived[i], quint16(r.words[i]));
            EXPECT_EQ(s.headerType(c.LocalID()), c.ControllerType() == zam::eDaxController ? 9 : 12);
            EXPECT_EQ(s.commands().size(), 9u);
            return s.image(c.LocalID());
        });
    }

    std::shared_ptr<MapSettings> settings = std::make_shared<MapSettings>();
    simsi::PtySiteInterface sim;
    RecordingReport report;
};

} // namespace

TEST_F(ImageRoundTripTest, dax_imageReadsBackAsItsProgramming)
{
    auto c = addController(101, 2, zam::eDaxController, QStringLiteral("Front Lawn"));
    addStations(*c, 1000, 9);
    auto programs = addPrograms(*c, 110, 3, 4);
    // One row per program, one column per start slot. Midnight encodes as byte 0 and must not be
    // mistaken for an empty slot; 11:45 PM is the last quarter hour of the day.
    const char* starts[3][4] = {{"6:00 AM", "OFF", "12:15 PM", "11:45 PM"},
                                {"12:00 AM", "5:30 AM", "OFF", "OFF"},
                                {"OFF", "6:00 PM", "1:30 PM", "9:00 PM"}};
    for (int p = 0; p < 3; ++p) {
        int k = 0;
        for (const auto& st : *programs[p]->StartTimes()) {
            st->setStartTime(QString::fromLatin1(starts[p][k++]));
            st->setModifiedFlag(true);
        }
        // The longest run is 20 + 63 = 83 minutes, well within the 255 that two nibbles hold.
        for (int s = 1; s <= 9; ++s) programs[p]->RunTimes()->Add(110000 + p * 100 + s, s, 110 + p, 10 * p + s * 7, 1);
        programs[p]->setModifiedFlag(true);
    }
    programs[0]->setMonday(true);
    programs[0]->setThursday(true);
    programs[1]->setScheduleType(zam::odd_st);
    programs[1]->setOdd(true);
    programs[2]->setSunday(true);
    programs[2]->setSaturday(true);
    c->setModifiedFlag(true);

    const Image image = sendAndReadBack(*c);
    for (int p = 0; p < 3; ++p) {
        for (const auto& st : *programs[p]->StartTimes())
            EXPECT_EQ(startMinutes(valueAt(image, 264 + 16 * p + 2 * (st->LocalID() - 1), 2)), modelStartMinutes(*st))
                << "program " << p << " slot " << st->LocalID();
        // Two nibbles per station and 24 per program: station 3 of program index 1 is at 304 + 24
        // + 4 = 332 and holds 10 + 21 = 31 minutes.
        for (const auto& rt : *programs[p]->RunTimes())
            EXPECT_EQ(valueAt(image, 304 + 24 * p + 2 * (rt->LocalID() - 1), 2), rt->RunTime());
        // Three nibbles could hold twelve bits; the Dax image is compared on the low nine only.
        EXPECT_EQ(valueAt(image, 458 + 3 * p, 3), zamo::SyncCommands::waterDayMask(*programs[p]) & 511);
    }
    const ClockAt t = clockOf(clock->now());
    EXPECT_EQ(valueAt(image, 256, 2), t.minute);
    EXPECT_EQ(valueAt(image, 258, 1), t.hour12);
    EXPECT_EQ(valueAt(image, 259, 1), t.pm);
    // The date sits between start tables: program index 1 uses 280 to 287 for its four slots, and
    // program index 2 begins at 296.
    EXPECT_EQ(valueAt(image, 290, 3), t.year);
    EXPECT_EQ(valueAt(image, 293, 1), t.month);
    EXPECT_EQ(valueAt(image, 294, 2), t.day);
    EXPECT_EQ(valueAt(image, 478, 1), 1);
}

TEST_F(ImageRoundTripTest, kelvo_imageReadsBackAsItsProgramming)
{
    auto c = addController(102, 3, zam::eKelvoController, QStringLiteral("Orchard"));
    addStations(*c, 2000, 12, {2, 7});
    auto programs = addPrograms(*c, 120, 3, 4);
    c->setSeasonAdjust(90);
    c->setValveDelay(150);
    // Wanted runs after the 90 % adjust; the loop stores them scaled up by 10/9, so 1479 is stored
    // as 1643. 1479 is also the longest run a byte can stand for, as 255 covers 1470 to 1479.
    const int runs[] = {30, 200, 1479, 120, 5};
    for (int p = 0; p < 3; ++p) {
        for (int s = 1; s <= 12; ++s)
            // Run times whose adjusted value the one-byte encoding holds exactly.
            programs[p]->RunTimes()->Add(120000 + p * 100 + s, s, 120 + p, s <= 5 ? runs[s - 1] * 10 / 9 : 10 * s, 1);
        programs[p]->StartTimes()->Item(1)->setStartTime(QStringLiteral("%1:15 AM").arg(p + 4));
        programs[p]->StartTimes()->Item(1)->setModifiedFlag(true);
        programs[p]->setModifiedFlag(true);
    }
    programs[0]->setTuesday(true);
    programs[1]->setScheduleType(zam::even_st);
    programs[1]->setEven(true);
    programs[2]->setScheduleType(zam::interval_st);
    programs[2]->setInterval(true);
    programs[2]->setIntervalDays(4);
    programs[2]->setFirstDate(zam::DateTime::today().addDays(3));
    c->setModifiedFlag(true);

    const Image image = sendAndReadBack(*c);
    // Up to 120 the byte counts single minutes, above that steps of ten: 128 means 120 + 8 * 10 =
    // 200 minutes.
    const auto decodeRun = [](int b) { return b <= 120 ? b : 120 + (b - 120) * 10; };
    for (int p = 0; p < 3; ++p) {
        for (const auto& rt : *programs[p]->RunTimes()) {
            // Three nibbles per station, two for the run and one for the season adjust in tens of
            // percent (90 % gives 9). Programs are 45 nibbles apart, so station 2 of program index
            // 1 is at 16 + 45 + 3 = 64.
            const int a = 16 + 45 * p + 3 * (rt->LocalID() - 1);
            const int r = adjusted(*c, *rt);
            // Above 120 minutes the expected run is cut down to a whole step of ten, as the
            // encoding does: 205 is expected back as 200.
            EXPECT_EQ(decodeRun(valueAt(image, a, 2)), r <= 120 ? r : 120 + (r - 120) / 10 * 10) << rt->LocalID();
            EXPECT_EQ(valueAt(image, a + 2, 1), 9);
        }
        const auto st = programs[p]->StartTimes()->Item(1);
        EXPECT_EQ(startMinutes(valueAt(image, 296 + 16 * p, 2)), modelStartMinutes(*st));
    }
    EXPECT_EQ(valueAt(image, 424, 3), 1 << zam::eTuesday);
    EXPECT_EQ(valueAt(image, 427, 3), 511); // even days
    EXPECT_EQ(valueAt(image, 370, 2), 1);
    EXPECT_EQ(valueAt(image, 430, 3), 1023); // interval
    EXPECT_EQ(valueAt(image, 374, 2), 4);
    // The expected count is asked of the program, which derives it from the first date set above.
    EXPECT_EQ(valueAt(image, 376, 2), programs[2]->RemainingDays());
    // Master valve: one bit per station without it.
    EXPECT_EQ(valueAt(image, 290, 3), 0xFFF & ~(1 << 1) & ~(1 << 6));
    EXPECT_EQ(valueAt(image, 445, 1), 9);
    // The delay is split into minutes and seconds, two nibbles each: 150 s is stored as 2 and 30.
    EXPECT_EQ(valueAt(image, 398, 2) * 60 + valueAt(image, 400, 2), c->ValveDelay());
    const ClockAt t = clockOf(clock->now());
    EXPECT_EQ(valueAt(image, 256, 2), t.minute);
    EXPECT_EQ(valueAt(image, 258, 1), t.hour12);
    EXPECT_EQ(valueAt(image, 259, 1), t.pm);
    // Two nibbles keep only the low byte of the year: 2026 is 0x7EA and reads back as 0xEA, 234.
    EXPECT_EQ(valueAt(image, 260, 2), t.year & 0xFF);
    EXPECT_EQ(valueAt(image, 263, 1), t.month);
    EXPECT_EQ(valueAt(image, 264, 2), t.day);
    EXPECT_EQ(valueAt(image, 436, 1), 1);
}

TEST_F(ImageRoundTripTest, vosk_imageReadsBackAsItsProgramming)
{
    auto c = addController(103, 4, zam::eVoskController, QStringLiteral("Sports Ground"));
    addStations(*c, 3000, 48);
    for (const auto& st : *c->Stations()) {
        st->setMasterValve(st->LocalID() % 3 == 0);
        st->setCycleTime(qint16(st->LocalID() * 5 % 256));
        st->setSoakTime(qint16(st->LocalID() % 60));
    }
    auto programs = addPrograms(*c, 130, 4, 8);
    c->setSeasonAdjust(110);
    // A multiple of 5, because the image counts this delay in 5-second units: 95 is stored as 19
    // with nothing lost.
    c->setValveDelay(95);
    for (int p = 0; p < 4; ++p) {
        // Runs stay below 800 minutes, so at 110 % they stay below 15 hours and the hours fit one
        // nibble. Station 40 of program index 2 comes to exactly 800 and wraps to a zero run.
        for (int s = 1; s <= 48; ++s)
            programs[p]->RunTimes()->Add(130000 + p * 100 + s, s, 130 + p, (s * 17 + p * 60) % 800, 1);
        int k = 0;
        for (const auto& st : *programs[p]->StartTimes()) {
            // Slots 3 and 6 are left empty between used ones. The others fall on the hour of their
            // slot number, shifted by a quarter hour per program: slot 1 of program index 3 starts
            // at 1:45 PM.
            st->setStartTime(k % 3 == 2 ? QStringLiteral("OFF")
                                        : QStringLiteral("%1:%2 PM").arg(k + 1).arg(15 * p, 2, 10, QLatin1Char('0')));
            st->setModifiedFlag(true);
            ++k;
        }
        programs[p]->setModifiedFlag(true);
    }
    programs[0]->setMonday(true);
    programs[0]->setFriday(true);
    programs[3]->setScheduleType(zam::interval_st);
    programs[3]->setInterval(true);
    programs[3]->setIntervalDays(6);
    programs[3]->setFirstDate(zam::DateTime::today().addDays(5));
    c->setModifiedFlag(true);

    const Image image = sendAndReadBack(*c);
    for (int p = 0; p < 4; ++p) {
        for (const auto& st : *programs[p]->StartTimes())
            EXPECT_EQ(startMinutes(valueAt(image, 512 * p + 2 * (st->LocalID() - 1), 2)), modelStartMinutes(*st));
        for (const auto& rt : *programs[p]->RunTimes()) {
            // Each program owns a block of 512 nibbles with its runs from offset 64, eight per
            // station; station 48 starts at 64 + 376 = 440, still inside the block.
            const int a = 512 * p + 64 + 8 * (rt->LocalID() - 1);
            // Minutes take the first two nibbles and hours the third: a run of 90 minutes is 30
            // and 1.
            EXPECT_EQ(valueAt(image, a + 2, 1) * 60 + valueAt(image, a, 2), adjusted(*c, *rt))
                << p << "/" << rt->LocalID();
            EXPECT_EQ(valueAt(image, a + 4, 1), 11);
        }
        // An interval program carries the fixed value 512 in place of its weekday mask; here that
        // is the last program.
        const int mask = programs[p]->Interval() ? 512 : zamo::SyncCommands::waterDayMask(*programs[p]);
        EXPECT_EQ(valueAt(image, 512 * p + 16, 3), mask);
        EXPECT_EQ(valueAt(image, 512 * p + 20, 2), programs[p]->IntervalDays());
        EXPECT_EQ(valueAt(image, 512 * p + 22, 2), programs[p]->RemainingDays());
    }
    for (const auto& st : *c->Stations()) {
        const int a = 2624 + 8 * (st->LocalID() - 1);
        EXPECT_EQ(valueAt(image, a, 1), st->MasterValve() ? 1 : 0);
        EXPECT_EQ(valueAt(image, a + 2, 2), st->CycleTime());
        EXPECT_EQ(valueAt(image, a + 4, 2) * 5, 95); // 95 s in units of 5 s
        EXPECT_EQ(valueAt(image, a + 6, 2), st->SoakTime());
    }
    EXPECT_EQ(valueAt(image, 2560, 1), 11);
    EXPECT_EQ(valueAt(image, 2564, 2) * 5, 95);
    const ClockAt t = clockOf(clock->now());
    EXPECT_EQ(valueAt(image, 3872, 2), t.minute);
    EXPECT_EQ(valueAt(image, 3874, 1), t.hour12);
    // This nibble holds 2 on top of the pm flag, so 23:45 reads back as 3.
    EXPECT_EQ(valueAt(image, 3875, 1), t.pm + 2);
    EXPECT_EQ(valueAt(image, 3876, 3), t.year);
    EXPECT_EQ(valueAt(image, 3879, 1), t.month);
    EXPECT_EQ(valueAt(image, 3880, 2), t.day);
}
