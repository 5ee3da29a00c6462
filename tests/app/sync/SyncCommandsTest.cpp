/*
 * Runs SyncCommands on controllers built in memory and checks the words it hands to a recording
 * buffer. A compile walks the controller's stations and programs, picks the flagged items, lets
 * the model's map turn them into words and passes the list on behind a control word, with sensor
 * settings going out as separate calls. The tests compare whole lists and the rows written to a
 * recording report. They also fix the difference between a failed compile and one that still
 * handed over the items that fit. The last tests cover single-item images, remote commands and the
 * set-up of SyncCommands itself.
 */
#include "CompileTestSupport.h"

#include "sync/ImageWords.h"
#include "sync/SyncServices.h"

#include "TestErrors.h"

#include <gtest/gtest.h>

using namespace zamtest;
using zamo::WordList;

namespace {

// Report rows are compared as full strings, so a change to the prefix or the device type in the
// production text shows up in these two constants.
const QString kRowType = QStringLiteral("Controller Interface");
const QString kRowPrefix = QStringLiteral("Problems with program download - ");

// The clock words of the pinned time (14 March 2005, 3:07 PM) with the format setting 1.
const Nibbles kDaxClock = {{256, 7}, {257, 0}, {258, 3},   {259, 1}, {290, 5}, {291, 0xD},
                           {292, 7}, {293, 3}, {294, 0xE}, {295, 0}, {478, 1}};
const Nibbles kKelvoClock = {{256, 7},   {257, 0}, {258, 3},   {259, 1}, {260, 5},
                             {261, 0xD}, {263, 3}, {264, 0xE}, {265, 0}, {436, 1}};
const Nibbles kVoskClock = {{3872, 7},   {3873, 0}, {3874, 3}, {3875, 3},   {3876, 5},
                            {3877, 0xD}, {3878, 7}, {3879, 3}, {3880, 0xE}, {3881, 0}};

// The left operand is a copy that grows and is returned, so shared tables such as mask and
// kDaxClock stay unchanged when a test adds to them several times.
WordList operator+(WordList a, const WordList& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Nibbles operator+(Nibbles a, const Nibbles& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The list a compile hands over for items that produced w1, w2, ..., wn: the control word, then
// w2 ... wn, then w1 (each word goes in front of the list's last word).
WordList handedOver(qint16 control, const Nibbles& added)
{
    // For a control word 0x30 and the words w1, w2, w3 the result is 0x30, w2, w3, w1. The
    // rotation happens once over the whole compile, not once per item, so tests join the pairs of
    // the items first and call this last.
    WordList out{control};
    const WordList w = wordsOf(added);
    // Without items the control word stands alone. The check also has to come before w.begin() + 1
    // and w.front(), which are not valid on an empty vector.
    if (w.empty()) return out;
    out.insert(out.end(), w.begin() + 1, w.end());
    out.push_back(w.front());
    return out;
}

// The fixture's services and its two recorders outlive the SyncCommands objects, so a test can
// compile through a temporary and read the outcome from buffers and report afterwards.
class CompileTest : public ::testing::Test, public CompileFixture {
protected:
    zamo::SyncCommands commands()
    {
        // The ports are taken from services at the moment of the call, so a test has to change
        // services before it calls this. The format is fixed at 1 because the clock tables above
        // carry that setting.
        zamo::SyncCommands c(zamo::syncCommandPortsOf(services), buffers, &report);
        c.setTimeFormatSetting(1);
        return c;
    }
    RecordingBuffers buffers;
    RecordingReport report;
};

} // namespace

TEST(ImageWordsTest, insertWord_keepsTheRotationAndAGenuineZeroWord)
{
    zamo::ImageWords w;
    EXPECT_TRUE(w.empty());
    EXPECT_EQ(w.upperBound(), 0);
    // The first word of an empty list becomes the last word and stays there; what follows is put
    // in front of it. Since 0x0000 is a real word here, emptiness must be judged by the count and
    // not by the value.
    w.appendItem({0x0000, 0x0010}); // nibble 0 holding 0, then nibble 1 holding 0
    EXPECT_EQ(w.words(), (WordList{0x0010, 0x0000}));
    w.appendItem({0x0020});
    EXPECT_EQ(w.words(), (WordList{0x0010, 0x0020, 0x0000}));
    // InsertWord with index 0 puts the word at the very front, which is how a control word gets
    // ahead of the items. Index 9 lies outside the four words and raises an error instead of
    // growing the list.
    w.InsertWord(0, 0x0030);
    EXPECT_EQ(w.words(), (WordList{0x0030, 0x0010, 0x0020, 0x0000}));
    EXPECT_EQ(errorOf([&] { w.InsertWord(9, 1); }), zam::errSubscriptOutOfRange);

    // Inserting into an empty list at index 0 must work too, because a compile without items still
    // has to send its control word.
    zamo::ImageWords one;
    one.InsertWord(0, 0x0030);
    EXPECT_EQ(one.words(), (WordList{0x0030}));
}

TEST_F(CompileTest, wholeDax_wordForWord)
{
    auto c = addController(7, 2, zam::eDaxController, QStringLiteral("Front Lawn"));
    addStations(*c, 100, 6);
    // Program IDs run from 20, and a start-time key is made of the program ID and the slot, so
    // STT201 is slot 1 of program 20 and STT222 is slot 2 of program 22.
    auto programs = addPrograms(*c, 20, 3, 4);
    // Program A: slot 1 at 6:00 AM flagged, slot 2 changed but not flagged; run time of station 3.
    programs[0]->StartTimes()->Item(QStringLiteral("STT201"))->setStartTime(QStringLiteral("6:00 AM"));
    programs[0]->StartTimes()->Item(QStringLiteral("STT201"))->setModifiedFlag(true);
    programs[0]->StartTimes()->Item(QStringLiteral("STT202"))->setStartTime(QStringLiteral("7:00 AM"));
    // The arguments are the ID, station, program ID, minutes and send mark. The second entry has
    // mark 0 and must leave no trace in the list.
    programs[0]->RunTimes()->Add(301, 3, 20, 45, 1);
    programs[0]->RunTimes()->Add(302, 4, 20, 50, 0);
    // Program B: Monday, Wednesday, Friday, flagged.
    programs[1]->setMonday(true);
    programs[1]->setWednesday(true);
    programs[1]->setFriday(true);
    programs[1]->setModifiedFlag(true);
    // Program C: slot 2 at 6:00 PM flagged.
    programs[2]->StartTimes()->Item(QStringLiteral("STT222"))->setStartTime(QStringLiteral("6:00 PM"));
    programs[2]->StartTimes()->Item(QStringLiteral("STT222"))->setModifiedFlag(true);
    c->setModifiedFlag(true);
    // Sensors are numbered from 1 in the model and from 0 in the buffer call. The recorded call
    // also has the response before the type, so type 1 with response 2 appears as 2, 1.
    c->setSensorType(1, 1);
    c->setSensorResponse(1, 2);
    c->setSensorTriggerDelay(1, 30);
    c->setSensorShutdownTime(1, 60);

    const auto r = commands().CompileController(7);

    // Items go program by program, the start time before the run time, with the clock at the end.
    // 6:00 AM is quarter 24 = 0x18, sent as 8, then 1; Monday, Wednesday and Friday are the bits
    // 0x2A, sent as A, 2, 0.
    const Nibbles added = Nibbles{{264, 0x8}, {265, 0x1}, {308, 0xD}, {309, 0x2}, {461, 0xA},
                                  {462, 0x2}, {463, 0x0}, {298, 0x8}, {299, 0x9}} +
                          kDaxClock;
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.handedOver);
    ASSERT_EQ(buffers.data.size(), 1u);
    EXPECT_EQ(buffers.data[0], handedOver(0x0010, added));
    EXPECT_EQ(buffers.data[0].size(), 1u + 9u + 11u);
    EXPECT_EQ(buffers.data[0].back(), zamo::ROMData(264, 0x8)); // the first word stays last
    EXPECT_EQ(buffers.keys, QStringList{QStringLiteral("CON7")});
    EXPECT_EQ(buffers.assigned, std::vector<qint32>{7});
    EXPECT_EQ(buffers.remote, std::vector<bool>{false});
    // The controller's own mark sends the three sensors, including the two that were left at zero.
    EXPECT_EQ(buffers.sensors, (std::vector<SensorCall>{{0, 2, 1, 30, 60}, {1, 0, 0, 0, 0}, {2, 0, 0, 0, 0}}));
    EXPECT_EQ(buffers.sensorControllers, (std::vector<qint32>{7, 7, 7}));
    EXPECT_TRUE(report.rows.empty());
    // The send marks stay set.
    EXPECT_TRUE(programs[1]->ModifiedFlag());
    EXPECT_TRUE(c->ModifiedFlag());
}

// A start time given to the second is sent as the minute it falls in: the image holds the very words
// of that minute.
TEST_F(CompileTest, aStartWithSeconds_sendsTheWordsOfItsMinute)
{
    auto c = addController(7, 2, zam::eDaxController, QStringLiteral("Front Lawn"));
    addStations(*c, 100, 6);
    auto programs = addPrograms(*c, 20, 3, 4);
    const auto slot = programs[0]->StartTimes()->Item(QStringLiteral("STT201"));
    slot->setStartTime(QStringLiteral("6:30 PM"));
    slot->setModifiedFlag(true);
    c->setModifiedFlag(true);
    ASSERT_TRUE(commands().CompileController(7).ok);
    // A copy is needed, because the next compile replaces what the buffer recorded.
    const auto minuteOnly = buffers.data;
    ASSERT_EQ(minuteOnly.size(), 1u);
    slot->setStartTime(QStringLiteral("6:30:15 PM"));
    // 6:30 PM is second 66600 and the model keeps the extra 15. This proves that the seconds are
    // dropped while the words are built and were not lost when the time was set, so the test would
    // notice rounding up.
    EXPECT_EQ(slot->StartTimeSAM(), 66615);
    ASSERT_TRUE(commands().CompileController(7).ok);
    EXPECT_EQ(buffers.data, minuteOnly);
}

TEST_F(CompileTest, wholeKelvo_wordForWord)
{
    auto c = addController(8, 3, zam::eKelvoController, QStringLiteral("Orchard"));
    addStations(*c, 200, 4, {2}); // station 2 uses the master valve
    auto programs = addPrograms(*c, 30, 3, 4);
    c->setValveDelay(150);
    // Program A on odd days, flagged, with a 30-minute run time of station 1.
    programs[0]->setScheduleType(zam::odd_st);
    programs[0]->setOdd(true);
    programs[0]->setModifiedFlag(true);
    programs[0]->RunTimes()->Add(401, 1, 30, 30, 1);
    // Program C every 3 days with 1 day remaining, flagged.
    programs[2]->setScheduleType(zam::interval_st);
    programs[2]->setInterval(true);
    programs[2]->setIntervalDays(3);
    // The remaining days are derived from the first watering date, so one day after today gives 1.
    // The assertion further down guards this, since a wrong count would otherwise look like an
    // error in the words.
    programs[2]->setFirstDate(zam::DateTime::today().addDays(1));
    programs[2]->setModifiedFlag(true);
    ASSERT_EQ(programs[2]->RemainingDays(), 1);
    c->setModifiedFlag(true);

    const auto r = commands().CompileController(8);

    // Stations 1, 3 and 4 have no master valve: mask 0b1101, once per station.
    const Nibbles mask = {{290, 0xD}, {291, 0x0}, {292, 0x0}};
    // Within program A the run time comes before the water days. An odd-day program goes out with
    // an interval of 1 and no remaining days. The valve delay of 150 s is split into 2 minutes and
    // 30 seconds, 0x02 and 0x1E.
    const Nibbles added = mask + mask + mask + mask +
                          Nibbles{{16, 0xE},  {17, 0x1},  {18, 0xA}, // run time
                                  {424, 0xF}, {425, 0xF}, {426, 0x2}, {366, 0x1}, {367, 0x0}, {368, 0x0}, {369, 0x0},
                                  {430, 0xF}, {431, 0xF}, {432, 0x3}, {374, 0x3}, {375, 0x0}, {376, 0x1}, {377, 0x0}} +
                          kKelvoClock + Nibbles{{445, 0xA}, {398, 0x2}, {399, 0x0}, {400, 0xE}, {401, 0x1}};
    EXPECT_TRUE(r.ok);
    ASSERT_EQ(buffers.data.size(), 1u);
    EXPECT_EQ(buffers.data[0], handedOver(0x0030, added));
    EXPECT_EQ(buffers.sensors.size(), 3u);
    EXPECT_TRUE(report.rows.empty());
}

TEST_F(CompileTest, wholeVosk_wordForWord)
{
    auto c = addController(9, 1, zam::eVoskController, QStringLiteral("Sports Ground"));
    addStations(*c, 300, 8, {1, 2}, 10, 20);
    auto programs = addPrograms(*c, 40, 4, 8);
    c->setValveDelay(12);
    c->setSeasonAdjust(120);
    // Program B: interval every 5 days, 2 remaining; it also has Monday set, which the interval hides.
    programs[1]->setScheduleType(zam::interval_st);
    // Monday is set as well to prove that the schedule type decides: the day bits go out as 0x200
    // alone, without the Monday bit that the program also holds.
    programs[1]->setInterval(true);
    programs[1]->setMonday(true);
    programs[1]->setIntervalDays(5);
    programs[1]->setFirstDate(zam::DateTime::today().addDays(2));
    programs[1]->setModifiedFlag(true);
    ASSERT_EQ(programs[1]->RemainingDays(), 2);
    // Program D: slot 8 at 5:45 AM and a 90-minute run time of station 2 (108 minutes at 120 %).
    programs[3]->StartTimes()->Item(QStringLiteral("STT438"))->setStartTime(QStringLiteral("5:45 AM"));
    programs[3]->StartTimes()->Item(QStringLiteral("STT438"))->setModifiedFlag(true);
    programs[3]->RunTimes()->Add(501, 2, 43, 90, 1);
    c->setModifiedFlag(true);

    const auto r = commands().CompileController(9);

    Nibbles stations;
    for (int s = 1; s <= 8; ++s) {
        // A station takes a block of eight addresses starting at 2624, so station 3 begins at
        // 2640. The second address of the block gets no word, which is why there are seven pairs
        // and not eight.
        const int a = 2624 + 8 * (s - 1);
        // master valve on 1 and 2; cycle 10; valve delay 12 s is 2 units of 5 s; soak 20
        stations = stations + Nibbles{{a, s <= 2 ? 1 : 0}, {a + 2, 0xA}, {a + 3, 0}, {a + 4, 2},
                                      {a + 5, 0},          {a + 6, 4},   {a + 7, 1}};
    }
    // The run time is adjusted before it is split: 90 minutes at 120 % are 108, that is 1 hour and
    // 48 minutes. 48 is 0x30, giving 0, 3 and then 1, and the adjust itself follows as 12 tens.
    const Nibbles added = stations + Nibbles{{528, 0x0},  {529, 0x0},  {530, 0x2},  {531, 0x0},
                                             {532, 0x5},  {533, 0x0},  {534, 0x2},  {535, 0x0},    // water days of B
                                             {1550, 0x7}, {1551, 0x1},                             // slot 8 of D
                                             {1608, 0x0}, {1609, 0x3}, {1610, 0x1}, {1612, 0xC}} + // 108 min at 120 %
                          kVoskClock +
                          Nibbles{{2560, 0xC}, {2564, 0x2}, {2565, 0x0}};
    EXPECT_TRUE(r.ok);
    ASSERT_EQ(buffers.data.size(), 1u);
    EXPECT_EQ(buffers.data[0], handedOver(0x0030, added));
    // The control word, 8 stations of 7 words, then 8 + 2 + 4 words for the programs, then 10
    // clock words and 3 for the season adjust and the valve delay.
    EXPECT_EQ(buffers.data[0].size(), 1u + 56u + 14u + 13u);
}

// The station settings hold the valve delay in one byte of 5-s units: a longer delay goes out as the
// longest they hold, with one warning row for the controller; the controller's own valve-delay item
// carries the whole value, and the compile succeeds.
TEST_F(CompileTest, voskValveDelayBeyondTheStationSettings_sendsTheirLongest_andWarnsOnce)
{
    struct Case {
        qint32 delay;
        int units;         // in each station's two nibbles
        Nibbles delayItem; // the controller's valve-delay nibbles
        bool warning;
    };
    // The limit of 255 units of 5 s is 1275 s, and one second more already warns although it would
    // round to the same 255 units. The controller's own field takes whole units of 300 s with 0x80
    // added: 1275 s gives 4 units, so 0x84, and 1500 s gives 5, so 0x85.
    const Case cases[] = {
        {1275, 255, {{2564, 0x4}, {2565, 0x8}}, false}, // 21 units of 5 minutes
        {1276, 255, {{2564, 0x4}, {2565, 0x8}}, true},
        {1500, 255, {{2564, 0x5}, {2565, 0x8}}, true},
        {36000, 255, {{2564, 0x8}, {2565, 0xF}}, true},
    };
    qint32 id = 10;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.delay);
        // The report belongs to the fixture and would carry the row of the previous case into the
        // next count.
        report.rows.clear();
        auto c = addController(++id, 1, zam::eVoskController, QStringLiteral("Sports Ground"));
        addStations(*c, 100 * id, 3);
        c->setValveDelay(k.delay);
        c->setModifiedFlag(true);
        // Kept in a variable, unlike in most tests here, because the second compile below has to
        // go through the same object to count as part of the same run.
        auto cmd = commands();
        const auto r = cmd.CompileController(id);
        EXPECT_TRUE(r.ok);
        EXPECT_TRUE(r.notSent.isEmpty());
        const WordList& sent = r.words;
        for (int station = 1; station <= 3; ++station) {
            const int a = 2624 + 8 * (station - 1);
            // The words are searched for one by one, since this test is about the values and not
            // about their place in the list. 255 units put 15 into both nibbles.
            EXPECT_NE(std::find(sent.begin(), sent.end(), zamo::ROMData(a + 4, k.units & 15)), sent.end());
            EXPECT_NE(std::find(sent.begin(), sent.end(), zamo::ROMData(a + 5, k.units >> 4)), sent.end());
        }
        for (const auto& [address, value] : k.delayItem)
            EXPECT_NE(std::find(sent.begin(), sent.end(), zamo::ROMData(address, value)), sent.end()) << address;
        ASSERT_EQ(report.rows.size(), k.warning ? 1u : 0u);
        if (k.warning) {
            // The row is marked ok because it is a warning: the setting was shortened but the
            // compile did not fail.
            EXPECT_TRUE(report.rows[0].ok);
            EXPECT_EQ(report.rows[0].device, QStringLiteral("(01) Sports Ground"));
            EXPECT_TRUE(report.rows[0].message.contains(QString::number(k.delay)));
            EXPECT_TRUE(report.rows[0].message.contains(QStringLiteral("1275")));
            // Compiled again in the same run (a retried send): no second row.
            cmd.CompileController(id);
            EXPECT_EQ(report.rows.size(), 1u);
        }
    }
}

TEST_F(CompileTest, nothingFlagged_daxSendsItsControlWordAlone_voskItsStations)
{
    auto dax = addController(1, 2, zam::eDaxController, QStringLiteral("Dax"));
    addStations(*dax, 10, 9);
    addPrograms(*dax, 1, 3, 4);
    auto vosk = addController(2, 3, zam::eVoskController, QStringLiteral("Vosk"));
    addStations(*vosk, 20, 8);
    addPrograms(*vosk, 4, 4, 8);
    auto cmd = commands();

    auto r = cmd.CompileController(1);
    EXPECT_TRUE(r.ok);
    // With no mark set, a Dax has nothing that goes out unasked. The sensors stay away too, as
    // they depend on the controller's own mark.
    EXPECT_EQ(buffers.data.at(0), WordList{0x0010});
    EXPECT_TRUE(buffers.sensors.empty());

    r = cmd.CompileController(2);
    EXPECT_TRUE(r.ok);
    // The station settings of a Vosk are sent whether or not something is marked, eight stations
    // of seven words behind the control word.
    EXPECT_EQ(buffers.data.at(0).size(), 1u + 8u * 7u);
    EXPECT_EQ(buffers.data.at(0).front(), 0x0030);
    EXPECT_TRUE(buffers.sensors.empty());

    auto kelvo = addController(25, 4, zam::eKelvoController, QStringLiteral("Kelvo"));
    addStations(*kelvo, 40, 3, {3});
    addPrograms(*kelvo, 7, 3, 4);
    r = cmd.CompileController(25);
    EXPECT_TRUE(r.ok);
    // Station 3 uses the master valve, so bits 0 and 1 remain and the mask is 3. Like the Vosk
    // settings it goes out without a mark.
    const Nibbles mask = {{290, 0x3}, {291, 0}, {292, 0}};
    EXPECT_EQ(buffers.data.at(0), handedOver(0x30, mask + mask + mask));
    EXPECT_TRUE(buffers.sensors.empty());
}

TEST_F(CompileTest, ownMarkOnly_stationsClockSeasonAdjustAndSensors)
{
    auto k = addController(3, 4, zam::eKelvoController, QStringLiteral("K"));
    addStations(*k, 10, 3);
    addPrograms(*k, 1, 3, 4);
    // The mark on the controller does not spread to its programs: no water days, start times or
    // run times are in the list, just the mask, the clock, the season adjust and the delay,
    // followed by the sensors.
    k->setModifiedFlag(true);
    const auto r = commands().CompileController(3);
    EXPECT_TRUE(r.ok);
    const Nibbles mask = {{290, 0x7}, {291, 0}, {292, 0}};
    EXPECT_EQ(buffers.data.at(0), handedOver(0x30, mask + mask + mask + kKelvoClock +
                                                       Nibbles{{445, 0xA}, {398, 0}, {399, 0}, {400, 0}, {401, 0}}));
    EXPECT_EQ(buffers.sensors.size(), 3u);
}

TEST_F(CompileTest, genuineFirstZeroWord_isKept)
{
    auto v = addController(4, 5, zam::eVoskController, QStringLiteral("V"));
    auto programs = addPrograms(*v, 1, 4, 8);
    auto st = programs[0]->StartTimes()->Item(QStringLiteral("STT11"));
    st->setStartTime(QStringLiteral("12:00 AM")); // byte 0: nibble 0 holding 0, then nibble 1 holding 0
    st->setModifiedFlag(true);
    commands().CompileController(4);
    // Midnight is quarter 0, so the first word is address 0 with value 0, which is 0x0000. Code
    // that took a zero word for an unused place would drop it. The rotation moves it to the end,
    // behind 0x0010.
    EXPECT_EQ(buffers.data.at(0), (WordList{0x0030, 0x0010, 0x0000}));
}

TEST_F(CompileTest, modelWithoutMap_getsNoWordsOfAnotherController)
{
    auto v = addController(5, 1, zam::eVoskController, QStringLiteral("V"));
    addStations(*v, 10, 8);
    addPrograms(*v, 1, 4, 8);
    auto other = addController(6, 2, zam::eOtherController, QStringLiteral("Other"));
    addStations(*other, 30, 4);
    auto cmd = commands();
    // The Vosk is compiled first on purpose, so that the same SyncCommands has a full list behind
    // it when it meets the model without a map. A list left over from that compile would show up
    // below.
    ASSERT_TRUE(cmd.CompileController(5).ok);

    const auto r = cmd.CompileController(6);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.handedOver);
    EXPECT_TRUE(r.words.empty());
    EXPECT_EQ(buffers.assigned.back(), 6);
    // The controller was assigned before the compile failed, yet no data followed, not even a
    // control word. The buffer then holds nothing for it.
    EXPECT_TRUE(buffers.data.empty());
    ASSERT_EQ(report.rows.size(), 1u);
    EXPECT_EQ(report.rows[0].device, QStringLiteral("(02) Other"));
    EXPECT_FALSE(report.rows[0].ok);
}

TEST_F(CompileTest, siteInterfaceEntry_sendsItsControlWordAlone)
{
    addController(11, 0, zam::eNoController, QStringLiteral("Site interface"));
    const auto r = commands().CompileController(11);
    // An entry without a controller model counts as a success, unlike the model without a map
    // above. Its list is just the control word for a model other than Dax.
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(buffers.data.at(0), WordList{0x0030});
}

TEST_F(CompileTest, mapError_itemYieldsNothing_compileFails_otherItemsStillGo)
{
    auto d = addController(12, 2, zam::eDaxController, QStringLiteral("Dax"));
    auto programs = addPrograms(*d, 1, 3, 4);
    auto bad = programs[0]->StartTimes()->Item(QStringLiteral("STT11"));
    // The text is stored but does not name a time of day. That differs from an untouched slot,
    // which is empty and gives an ordinary byte; here the map raises the type mismatch and shows
    // the box.
    bad->setStartTime(QStringLiteral("off"));
    bad->setModifiedFlag(true);
    programs[0]->RunTimes()->Add(1, 1, 1, 10, 1);
    boxes->expectBoxText(BoxKind::Standard, QStringLiteral("ROMGen.Dax_ROMMap 13 Type mismatch"),
                         zamo::MessageBoxes::Ok);

    const auto r = commands().CompileController(12);
    EXPECT_FALSE(r.ok);
    // ok and handedOver answer different questions: the item failed, so the compile did too, but
    // the remaining words were still passed on. A caller that reads just one of the two gets half
    // the picture.
    EXPECT_TRUE(r.handedOver);
    // No placeholder zero words: only the run time's two words.
    EXPECT_EQ(buffers.data.at(0), handedOver(0x10, {{304, 0xA}, {305, 0}}));
}

TEST_F(CompileTest, valueThatDoesNotFit_isReportedAndNotSent)
{
    auto v = addController(13, 4, zam::eVoskController, QStringLiteral("Back Nine"));
    // The refusal takes in the whole station item: the soak time of 5 would fit, but no word of
    // these stations may go out, so the eight items are missing altogether.
    addStations(*v, 10, 8, {}, 300, 5); // a cycle time of 300 min: the stations' byte holds 255
    addPrograms(*v, 1, 4, 8);
    v->setValveDelay(1500); // fits the controller's own field (a long one the stations cut: another test)
    v->setModifiedFlag(true);

    const auto r = commands().CompileController(13);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.handedOver);
    EXPECT_EQ(r.notSent.size(), 8);
    ASSERT_EQ(report.rows.size(), 1u + 8u); // the valve-delay warning, then one refusal per station
    EXPECT_TRUE(report.rows[0].ok);
    EXPECT_EQ(report.rows[1].device, QStringLiteral("(04) Back Nine"));
    EXPECT_EQ(report.rows[1].deviceType, kRowType);
    EXPECT_EQ(report.rows[1].message,
              kRowPrefix +
                  QStringLiteral("cycle time of station 1: 300 min does not fit the controller (0 to 255 min)"));
    EXPECT_FALSE(report.rows[1].ok);
    // The clock and the controller's valve delay (1500 s is code 0x85) still go.
    EXPECT_EQ(buffers.data.at(0), handedOver(0x30, kVoskClock + Nibbles{{2560, 0xA}, {2564, 0x5}, {2565, 0x8}}));
}

TEST_F(CompileTest, kelvoBeyondTwelveStations_sendsWhatTheMapCarries_reportsTheRest)
{
    auto k = addController(14, 6, zam::eKelvoController, QStringLiteral("Old Kelvo"));
    // The mask has 12 bits, so the valve of station 13 cannot clear one. The words therefore read
    // 0xFFF, and the same mask still goes out 14 times, once for each station.
    addStations(*k, 10, 14, {13}); // station 13's master valve cannot reach the field
    auto programs = addPrograms(*k, 1, 3, 4);
    programs[0]->RunTimes()->Add(1, 12, 1, 10, 1);
    programs[0]->RunTimes()->Add(2, 13, 1, 10, 1);

    const auto r = commands().CompileController(14);
    EXPECT_FALSE(r.ok);
    // The stations beyond the mask share one row with their range, while the run time of station
    // 13 gets a row of its own from the map's refusal. Station 12 is the last that fits, at 16 + 3
    // * 11 = 49.
    ASSERT_EQ(report.rows.size(), 2u);
    EXPECT_EQ(report.rows[0].message,
              kRowPrefix +
                  QStringLiteral("master-valve settings of stations 13 to 14: the controller holds 12 stations"));
    EXPECT_TRUE(report.rows[1].message.contains(QStringLiteral("station 13")));
    Nibbles added;
    for (int s = 0; s < 14; ++s) added = added + Nibbles{{290, 0xF}, {291, 0xF}, {292, 0xF}};
    added = added + Nibbles{{49, 0xA}, {50, 0}, {51, 0xA}}; // station 12's run time
    EXPECT_EQ(buffers.data.at(0), handedOver(0x30, added));
}

TEST_F(CompileTest, sensorValueBeyondSixteenBits_isRefused_othersSent)
{
    auto d = addController(15, 2, zam::eDaxController, QStringLiteral("Dax"));
    d->setModifiedFlag(true);
    // 70000 does not fit in 16 bits and would become another number if it were cut. The call for
    // this sensor is left out altogether, so index 1 is missing between the other two.
    d->setSensorTriggerDelay(2, 70000);
    d->setSensorShutdownTime(3, 5);
    const auto r = commands().CompileController(15);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(buffers.sensors, (std::vector<SensorCall>{{0, 0, 0, 0, 0}, {2, 0, 0, 0, 5}}));
    ASSERT_EQ(report.rows.size(), 1u);
    EXPECT_EQ(report.rows[0].message, kRowPrefix + QStringLiteral("settings of sensor 2 do not fit the controller"));
}

TEST_F(CompileTest, failures_neverReadAsSuccess)
{
    auto d = addController(16, 2, zam::eDaxController, QStringLiteral("Dax"));
    auto cmd = commands();
    // The three failures come one step later or earlier in the same path: the assignment, the data
    // and the lookup of the controller. In none of them may handedOver be true, since the buffer
    // did not take a list.
    buffers.failAssign = true;
    auto r = cmd.CompileController(16);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.handedOver);
    EXPECT_TRUE(buffers.data.empty());

    buffers.failAssign = false;
    buffers.failData = true;
    r = cmd.CompileController(16);
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.handedOver);

    buffers.failData = false;
    r = cmd.CompileController(999); // no such controller
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.handedOver);
}

TEST_F(CompileTest, clockCompile_onlyTheClock_carriesTheTimeOfEachAttempt)
{
    auto v = addController(17, 2, zam::eVoskController, QStringLiteral("V"));
    addStations(*v, 10, 8);
    auto programs = addPrograms(*v, 1, 4, 8);
    // Both marks are set so that an ordinary compile would have much more to send. Stations, water
    // days and sensors must stay out, or a plain clock update would change the schedule as well.
    programs[0]->setModifiedFlag(true);
    v->setModifiedFlag(true);
    auto cmd = commands();
    auto r = cmd.CompileControllerDateTime(17);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(buffers.data.at(0), handedOver(0x30, kVoskClock));
    EXPECT_TRUE(buffers.sensors.empty());

    // The time is read anew for each compile. A retry that reused the first list would set the
    // controller a minute slow. Minute 8 stands in the first clock word, so it is checked at the
    // end of the list.
    clock->advanceSeconds(60); // a later attempt: 3:08 PM
    cmd.CompileControllerDateTime(17);
    EXPECT_EQ(buffers.data.at(0)[1], zamo::ROMData(3873, 0));
    EXPECT_EQ(buffers.data.at(0).back(), zamo::ROMData(3872, 8));
}

// The compile takes its controller, stations, programs, start times and run times from the ID it is
// given and walks them itself: what the screens made current stays current, and a different current
// controller does not change which one is compiled.
TEST_F(CompileTest, compile_actsOnTheGivenController_andLeavesTheModelsCurrentItemsAsTheyWere)
{
    auto other = addController(19, 3, zam::eDaxController, QStringLiteral("Other"));
    auto d = addController(18, 2, zam::eDaxController, QStringLiteral("Dax"));
    addStations(*d, 50, 6);
    auto programs = addPrograms(*d, 60, 3, 4);
    // This slot is marked but holds no time, which is an ordinary empty slot, so the compile is
    // still expected to succeed.
    programs[0]->StartTimes()->Item(QStringLiteral("STT602"))->setModifiedFlag(true);
    programs[0]->RunTimes()->Add(7, 1, 60, 5, 1);
    programs[0]->RunTimes()->Add(8, 2, 60, 6, 0);
    auto controllers = services.system->Controllers();
    // The current items are set to other objects than the ones to be sent, in five collections. If
    // the compile moved through them by changing the current item, a screen that shows one would
    // jump to another.
    controllers->setCurrentID(other->ControllerID());
    d->Stations()->setCurrentKey(QStringLiteral("STA51"));
    d->Programs()->setCurrentKey(QStringLiteral("PRO60"));
    programs[0]->StartTimes()->setCurrentKey(QStringLiteral("STT601"));
    programs[0]->RunTimes()->setCurrentKey(QStringLiteral("RUN8"));

    const auto r = commands().CompileController(18);

    EXPECT_TRUE(r.ok);
    EXPECT_EQ(buffers.keys, QStringList{QStringLiteral("CON18")});
    EXPECT_EQ(buffers.assigned, std::vector<qint32>{18});
    EXPECT_EQ(controllers->CurrentKey(), QStringLiteral("CON19"));
    EXPECT_EQ(d->Stations()->CurrentKey(), QStringLiteral("STA51"));
    EXPECT_EQ(d->Programs()->CurrentKey(), QStringLiteral("PRO60"));
    EXPECT_EQ(programs[0]->StartTimes()->CurrentKey(), QStringLiteral("STT601"));
    EXPECT_EQ(programs[0]->RunTimes()->CurrentKey(), QStringLiteral("RUN8"));
}

TEST_F(CompileTest, itemCommandImages_onOffSeasonRain)
{
    auto dax = addController(20, 1, zam::eDaxController, QStringLiteral("Dax"));
    auto kelvo = addController(21, 2, zam::eKelvoController, QStringLiteral("Kelvo"));
    auto vosk = addController(22, 3, zam::eVoskController, QStringLiteral("Vosk"));
    auto cmd = commands();
    // A single-item image keeps the map's order behind the control word. It is not rotated as a
    // compiled list is, so handedOver() must not be used for these expectations.
    EXPECT_EQ(cmd.ItemCommandImage(*dax, zamo::ControllerOffItem{}), (WordList{0x10, zamo::ROMData(445, 0)}));
    EXPECT_EQ(cmd.ItemCommandImage(*kelvo, zamo::ControllerOnItem{}), (WordList{0x30, zamo::ROMData(409, 3)}));
    EXPECT_EQ(cmd.ItemCommandImage(*vosk, zamo::RainOffItem{.days = 3}),
              (WordList{0x30, zamo::ROMData(2562, 3), zamo::ROMData(4012, 5)}));
    // The Dax image has no season adjust or rain-off days: its control word alone.
    EXPECT_EQ(cmd.ItemCommandImage(*dax, zamo::SeasonAdjustItem{.seasonAdjust = 100}), WordList{0x10});
    EXPECT_EQ(cmd.ItemCommandImage(*dax, zamo::RainOffItem{.days = 3}), WordList{0x10});
    EXPECT_TRUE(report.rows.empty());
    // A value that does not fit is handled differently from a missing item: no image comes back,
    // not even the control word, and the reason is reported. 200 % would need 20 tens in a nibble
    // that ends at 15.
    EXPECT_EQ(cmd.ItemCommandImage(*kelvo, zamo::SeasonAdjustItem{.seasonAdjust = 200}), std::nullopt);
    ASSERT_EQ(report.rows.size(), 1u);
    EXPECT_EQ(report.rows[0].device, QStringLiteral("(02) Kelvo"));
    EXPECT_EQ(report.rows[0].message,
              kRowPrefix + QStringLiteral("season adjust 200% does not fit the controller (0 to 159%)"));
}

TEST_F(CompileTest, remoteCommandImages_controlWordByStation_unaddressableStationRefused)
{
    auto vosk = addController(23, 7, zam::eVoskController, QStringLiteral("Vosk"));
    auto cmd = commands();
    // The last argument picks the control word and is separate from the station in the command. A
    // Vosk gets 0x10 here and not the 0x30 of its images. The minutes are written to three blocks
    // 24 addresses apart.
    EXPECT_EQ(cmd.RemoteCommandImage(*vosk, zamo::RunStationCommand{.station = 1, .minutes = 30}, 1),
              WordList{0x10} + wordsOf({{48, 0xE}, {49, 0x1}, {72, 0xE}, {73, 0x1}, {96, 0xE}, {97, 0x1}, {472, 0x0}}));
    // Station 14 starts at 48 + 2 * 13 = 74, an address that also lies in the second block of
    // station 2. The two commands differ in their control word, 0x20 against 0x10, so the caller
    // has to pass the right station for it.
    const auto s14 = cmd.RemoteCommandImage(*vosk, zamo::RunStationCommand{.station = 14, .minutes = 1}, 14);
    ASSERT_TRUE(s14.has_value());
    EXPECT_EQ(s14->front(), 0x20);
    EXPECT_EQ((*s14)[1], zamo::ROMData(74, 1)); // the map's order behind the control word
    EXPECT_EQ(s14->back(), zamo::ROMData(472, 13));
    EXPECT_EQ(cmd.RemoteCommandImage(*vosk, zamo::RunProgramCommand{.program = 1}, 0),
              (WordList{0x10, zamo::ROMData(423, 1), zamo::ROMData(434, 0xB)}));
    EXPECT_TRUE(report.rows.empty());

    // The station is counted from 0 in one nibble, so 16 is the highest. The command is given up
    // as a whole and the reason goes to the report under the controller's name.
    EXPECT_EQ(cmd.RemoteCommandImage(*vosk, zamo::StationOffCommand{.station = 17}, 0), std::nullopt);
    ASSERT_EQ(report.rows.size(), 1u);
    EXPECT_EQ(report.rows[0].device, QStringLiteral("(07) Vosk"));
    EXPECT_EQ(report.rows[0].message,
              kRowPrefix + QStringLiteral("station 17 is outside the controller's range (1 to 16)"));
    EXPECT_FALSE(report.rows[0].ok);
}

TEST_F(CompileTest, timeFormatSetting_comesFromTheSettingsUnlessSet)
{
    auto d = addController(24, 1, zam::eDaxController, QStringLiteral("Dax"));
    d->setModifiedFlag(true);
    {
        // Built directly, because commands() would set the format and hide where it comes from.
        // The inner block ends this object before a settings store is added.
        zamo::SyncCommands cmd(zamo::syncCommandPortsOf(services), buffers, &report); // no settings store: 0
        EXPECT_EQ(cmd.TimeFormatSetting(), 0);
        cmd.CompileController(24);
        EXPECT_EQ(buffers.data.at(0).back(), zamo::ROMData(256, 7)); // the first clock word goes last
        // Behind the control word come the second to eleventh clock words at 1 to 10, then the
        // first one. The format word is the eleventh that the Dax map makes, so it lands at index
        // 10.
        EXPECT_EQ(buffers.data.at(0)[10], zamo::ROMData(478, 0));
    }
    auto settings = std::make_shared<MapSettings>();
    settings->writeString(QStringLiteral("Settings"), QStringLiteral("TimeFormat"), QStringLiteral("1"));
    services.settings = settings;
    // A new object is built after the store was put into services, so that its ports include it.
    // The stored text 1 has to arrive as the number 1.
    zamo::SyncCommands cmd(zamo::syncCommandPortsOf(services), buffers, &report);
    EXPECT_EQ(cmd.TimeFormatSetting(), 1);
    cmd.CompileController(24);
    EXPECT_EQ(buffers.data.at(0)[10], zamo::ROMData(478, 1));
}

TEST(SyncCommandsSetUp, withoutMessageBoxes_isRefusedAtOnce)
{
    zamo::AppServices services;
    RecordingBuffers buffers;
    // The error comes from the constructor, so incomplete services show up during set-up and not
    // in the middle of a compile when a box is first needed. The report is left out here, as it is
    // an optional argument.
    EXPECT_EQ(errorOf([&] { zamo::SyncCommands c(zamo::syncCommandPortsOf(services), buffers); }),
              zam::errObjectNotSet);
}
