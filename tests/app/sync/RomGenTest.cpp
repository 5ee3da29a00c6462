/*
 * Checks how RomGen turns typed items, such as run times, start times and clock settings, into
 * 16-bit words that carry a nibble address and a nibble value. The free functions for words,
 * control bytes and start times are tested directly. The map tests go through a fixture whose
 * run() picks the map by Model and hands back a MapResult. Expected lists are written as (address,
 * value) pairs and packed by words(), so a wrong address, value or order fails the comparison. The
 * later tests fix what happens to the caller's list when an item is done, not served, refused or
 * failed.
 */
#include "ScriptedBoxes.h"
#include "TestErrors.h"

#include "core/ResourceTexts.h"
#include "sync/RomGen.h"

#include "zamplatform/DateTime.h"

#include <gtest/gtest.h>

#include <utility>
#include <variant>
#include <vector>

using zamo::MapStatus;
using zamo::RemoteCommand;
using zamo::ROMData;
using zamo::RomItem;
using zamo::WordList;
using zamtest::BoxKind;

namespace {

using Nibbles = std::vector<std::pair<int, int>>;

// The words of (address, value) pairs, as the maps should produce them.
WordList words(const Nibbles& nibbles)
{
    // Packing goes through the same ROMData that the maps are expected to use, so these tables
    // prove addresses, values and order, while the packing itself is proved separately by the
    // RomWords test with literal numbers.
    WordList w;
    for (const auto& [a, v] : nibbles) w.push_back(ROMData(a, v));
    return w;
}

// A start slot's time of day, and the empty slot.
std::optional<zam::MinuteOfDay> at(int hour, int minute)
{
    // Minutes since midnight, so at(18, 0) is minute 1080. The result is an optional, which lets
    // it stand beside kOff in the tables.
    return zam::MinuteOfDay::of(hour * 60 + minute);
}
// An optional without an initialiser is empty. An empty slot still produces a byte, 0xB0, and is
// not the same as the mismatch case, where a slot claims a time but has none.
constexpr std::optional<zam::MinuteOfDay> kOff;

// Chosen so that the clock fields differ: 2005 is 0x7D5 and gives the nibbles 5, D, 7, day 14 is
// 0xE, and 15:07 needs both the PM flag and the dial hour 3.
const zam::DateTime kMarch14At1507 = zam::DateTime::fromParts(2005, 3, 14, 15, 7);

enum class Model { Dax, Kelvo, Vosk, Jeb };

// An image item for a model's map, or a command for the remote-command receiver (Model::Jeb).
using Input = std::variant<RomItem, RemoteCommand>;

// One row of the table test. The order of the expected pairs counts, because the comparison is
// between whole lists and not between sets of words.
struct MapCase {
    const char* name;
    Model model;
    Input input;
    Nibbles expected;
};

// Short names for the tables.
using RunTime = zamo::RunTimeItem;
using StartTime = zamo::StartTimeItem;
using WaterDays = zamo::WaterDaysItem;
using Clock = zamo::ClockItem;
using SeasonAdjust = zamo::SeasonAdjustItem;
using StationConfig = zamo::StationConfigItem;
using MasterValveMask = zamo::MasterValveMaskItem;
using RainOff = zamo::RainOffItem;
using RunStation = zamo::RunStationCommand;
using StationOff = zamo::StationOffCommand;

class RomGenTest : public ::testing::Test {
protected:
    zamo::MapResult run(Model model, WordList& w, const Input& input)
    {
        // The Jeb branch has to come first, because std::get throws when the variant holds the
        // other alternative. A row that pairs Model::Jeb with a RomItem therefore ends in an
        // exception rather than a wrong map.
        if (model == Model::Jeb) return gen.JebCommand(w, std::get<RemoteCommand>(input));
        const RomItem& item = std::get<RomItem>(input);
        switch (model) {
        case Model::Dax: return gen.Dax_ROMMap(w, item);
        case Model::Kelvo: return gen.KELVO_ROMMap(w, item);
        case Model::Vosk: return gen.Vosk_ROMMap(w, item);
        // Listed so that the switch names each Model value. It cannot be reached from here, since
        // the Jeb branch above has already returned.
        case Model::Jeb: break;
        }
        return {};
    }

    // Members are built in the order they are declared, so boxes and texts must stay above gen,
    // whose initialiser uses both.
    zamtest::ScriptedBoxes boxes;
    std::shared_ptr<zamo::TextProvider> texts = zamo::createTextProvider(0);
    zamo::RomGen gen{boxes, *texts};
};

} // namespace

TEST(RomWords, romData_packsAddressAndValue_lowByteFirstOnTheWire)
{
    // The address moves up four bits and the value fills the low nibble: 0x123 and 5 give 0x1235.
    // The low byte, 0x35, thus carries the last address digit together with the value.
    const qint16 w = ROMData(0x123, 5);
    EXPECT_EQ(quint16(w), 0x1235);
    EXPECT_EQ(quint16(w) & 0xFF, 0x35);
    EXPECT_EQ(quint16(w) >> 8, 0x12);

    // Address 4012 is 0xFAC, so the word is 0xFAC3 and its top bit is set. As a qint16 it is
    // negative, which is why the byte checks cast to quint16 first; shifting the signed value
    // would bring in sign bits.
    const qint16 mode = ROMData(4012, 3);
    EXPECT_LT(mode, 0);
    EXPECT_EQ(quint16(mode) & 0xFF, 0xC3);
    EXPECT_EQ(quint16(mode) >> 8, 0xFA);

    // Both parts are cut to their width. Address 4103 is 0x1007 and loses its top digit in 16
    // bits, and value 18 is 0x12 and keeps its low nibble 2. ROMData does no range check, so the
    // maps have to refuse bad values before they pack.
    EXPECT_EQ(ROMData(4103, 18), ROMData(7, 2));
    EXPECT_EQ(ROMData(4103, 18), 0x0072);
}

TEST(RomWords, controlWordForType_byModelAndStation)
{
    using zamo::WordListFor;
    // For an image list the station plays no part and Dax alone gets 0x10. For a remote command
    // the model plays no part in these rows and the station decides: up to 12 gives 0x10, from 13
    // on gives 0x20.
    struct {
        zam::EnumControllerType model;
        WordListFor list;
        int station, word;
    } cases[] = {{zam::eDaxController, WordListFor::Image, 0, 0x10},
                 {zam::eVoskController, WordListFor::Image, 0, 0x30},
                 {zam::eKelvoController, WordListFor::Image, 0, 0x30},
                 {zam::eJebCommand, WordListFor::Image, 0, 0x30},
                 {zam::eNoController, WordListFor::Image, 0, 0x30},
                 {zam::eDaxController, WordListFor::RemoteCommand, 12, 0x10},
                 {zam::eDaxController, WordListFor::RemoteCommand, 13, 0x20},
                 {zam::eJebCommand, WordListFor::RemoteCommand, 0, 0x10},
                 {zam::eVoskController, WordListFor::RemoteCommand, 1, 0x10},
                 {zam::eKelvoController, WordListFor::RemoteCommand, 16, 0x20}};
    for (const auto& c : cases)
        EXPECT_EQ(zamo::ControlWordForType(c.model, c.list, c.station), c.word) << c.model << "/" << c.station;
}

TEST(RomWords, startTimeByte_quarterHoursInTwoHalves)
{
    // The byte counts whole quarter hours within a half day and adds 128 from noon on. 13:30 is 6
    // quarters past noon, so 128 + 6 = 134. Minutes are cut down, not rounded: 11:59 is 11 * 4 + 3
    // = 47, and 6:07 gives the same 24 as 6:00.
    struct {
        int hour, minute;
        int byte;
    } cases[] = {{0, 0, 0},  {11, 59, 47}, {12, 0, 128}, {13, 30, 134}, {23, 45, 175}, {23, 59, 175},
                 {6, 7, 24}, {6, 0, 24},   {18, 0, 152}, {5, 45, 23},   {15, 7, 140}};
    for (const auto& c : cases)
        EXPECT_EQ(zamo::StartTimeByte(at(c.hour, c.minute)), c.byte) << c.hour << ":" << c.minute;
    // 0xB0 is 176, one above the 175 of the last quarter of the day, so an empty slot cannot be
    // mistaken for a time.
    EXPECT_EQ(zamo::StartTimeByte(kOff), 0xB0);
}

TEST(RomWords, startTimeByte_slotWithoutATimeOfDayIsTypeMismatch)
{
    // The last member decides how a missing time is read. With true the slot claims to hold a
    // time, so its absence raises the error; with false the same missing time is an ordinary empty
    // slot and gives 0xB0.
    EXPECT_EQ(zamtest::errorOf([] {
                  zamo::StartTimeByte(zamo::StartTimeItem{0, 1, kOff, true});
              }),
              zam::errTypeMismatch);
    EXPECT_EQ(zamo::StartTimeByte(zamo::StartTimeItem{0, 1, kOff, false}), 0xB0);
}

TEST(RomWords, clockHour_twelveHourDial)
{
    // Midnight stays 0 and noon stays 12; subtracting 12 starts at 13. The PM flag is a separate
    // word, so the hour alone does not tell 1:00 from 13:00.
    EXPECT_EQ(zamo::ClockHour(0), 0);
    EXPECT_EQ(zamo::ClockHour(12), 12);
    EXPECT_EQ(zamo::ClockHour(13), 1);
    EXPECT_EQ(zamo::ClockHour(23), 11);
}

TEST_F(RomGenTest, itemWords_matchTheMaps)
{
    // Programs count from 0 while stations and slots count from 1. A map that mixes up the two
    // bases shifts its addresses, which these rows would show.
    const qint64 A = 0, B = 1, C = 2, D = 3;
    // Bytes go out low nibble first: 45 minutes is 0x2D and becomes D, then 2. Kelvo keeps run
    // times above 120 minutes in steps of ten, so 150 becomes 120 + 3 = 0x7B. Vosk splits 90
    // minutes into 30 (E, 1) and 1 hour. Its controller delay counts 5-second units up to 600 s,
    // then 300-second units plus 0x80, so 601 s becomes 0x82.
    const std::vector<MapCase> cases = {
        // Dax
        {"dax run time st3 B 45", Model::Dax, RunTime{B, 3, 45}, {{332, 0xD}, {333, 0x2}}},
        {"dax start C slot 2 6 PM", Model::Dax, StartTime{C, 2, at(18, 0)}, {{298, 0x8}, {299, 0x9}}},
        {"dax start A slot 1 OFF", Model::Dax, StartTime{A, 1, kOff}, {{264, 0x0}, {265, 0xB}}},
        {"dax water days MWF A", Model::Dax, WaterDays{A, 42}, {{458, 0xA}, {459, 0x2}, {460, 0x0}}},
        {"dax odd days B", Model::Dax, WaterDays{B, 256}, {{461, 0x0}, {462, 0x0}, {463, 0x1}}},
        {"dax interval", Model::Dax, WaterDays{A, 512}, {{458, 0}, {459, 0}, {460, 0}}},
        {"dax clock",
         Model::Dax,
         Clock{kMarch14At1507, 1},
         {{256, 7},
          {257, 0},
          {258, 3},
          {259, 1},
          {290, 5},
          {291, 0xD},
          {292, 7},
          {293, 3},
          {294, 0xE},
          {295, 0},
          {478, 1}}},
        {"dax off", Model::Dax, zamo::ControllerOffItem{}, {{445, 0}}},
        {"dax on", Model::Dax, zamo::ControllerOnItem{}, {{445, 1}}},
        // Kelvo
        {"kelvo run 30 at 100", Model::Kelvo, RunTime{A, 1, 30, 100}, {{16, 0xE}, {17, 0x1}, {18, 0xA}}},
        {"kelvo run 100 at 150", Model::Kelvo, RunTime{A, 1, 100, 150}, {{16, 0xB}, {17, 0x7}, {18, 15}}},
        {"kelvo run 200", Model::Kelvo, RunTime{A, 1, 200, 100}, {{16, 0x0}, {17, 0x8}, {18, 0xA}}},
        {"kelvo run 125", Model::Kelvo, RunTime{A, 1, 125, 100}, {{16, 0x8}, {17, 0x7}, {18, 0xA}}},
        {"kelvo run 120", Model::Kelvo, RunTime{A, 1, 120, 100}, {{16, 0x8}, {17, 0x7}, {18, 0xA}}},
        {"kelvo run 130", Model::Kelvo, RunTime{A, 1, 130, 100}, {{16, 0x9}, {17, 0x7}, {18, 0xA}}},
        {"kelvo run 5 at 10 rounds to even", Model::Kelvo, RunTime{A, 1, 5, 10}, {{16, 0}, {17, 0}, {18, 1}}},
        {"kelvo run 15 at 10", Model::Kelvo, RunTime{A, 1, 15, 10}, {{16, 2}, {17, 0}, {18, 1}}},
        {"kelvo run st12 C 1479", Model::Kelvo, RunTime{C, 12, 1479, 100}, {{139, 0xF}, {140, 0xF}, {141, 0xA}}},
        {"kelvo start B slot 4 OFF", Model::Kelvo, StartTime{B, 4, kOff}, {{318, 0x0}, {319, 0xB}}},
        {"kelvo odd B",
         Model::Kelvo,
         WaterDays{B, 767, 1, 0},
         {{427, 0xF}, {428, 0xF}, {429, 0x2}, {370, 0x1}, {371, 0x0}, {372, 0x0}, {373, 0x0}}},
        {"kelvo interval C",
         Model::Kelvo,
         WaterDays{C, 1023, 3, 1},
         {{430, 0xF}, {431, 0xF}, {432, 0x3}, {374, 0x3}, {375, 0x0}, {376, 0x1}, {377, 0x0}}},
        {"kelvo sunday", Model::Kelvo, WaterDays{A, 1, 0, 0}, {{424, 0x1}, {425, 0x0}, {426, 0x0}}},
        {"kelvo clock",
         Model::Kelvo,
         Clock{kMarch14At1507, 1},
         {{256, 7}, {257, 0}, {258, 3}, {259, 1}, {260, 0x5}, {261, 0xD}, {263, 3}, {264, 0xE}, {265, 0}, {436, 1}}},
        {"kelvo off", Model::Kelvo, zamo::ControllerOffItem{}, {{409, 0}}},
        {"kelvo on", Model::Kelvo, zamo::ControllerOnItem{}, {{409, 3}}},
        {"kelvo valve delay 150",
         Model::Kelvo,
         SeasonAdjust{100, 150},
         {{445, 0xA}, {398, 0x2}, {399, 0x0}, {400, 0xE}, {401, 0x1}}},
        {"kelvo valve delay 14400",
         Model::Kelvo,
         SeasonAdjust{90, 14400},
         {{445, 9}, {398, 0x0}, {399, 0xF}, {400, 0}, {401, 0}}},
        {"kelvo master mask", Model::Kelvo, MasterValveMask{0xABC}, {{290, 0xC}, {291, 0xB}, {292, 0xA}}},
        {"kelvo rain off 7", Model::Kelvo, RainOff{7}, {{422, 0x7}, {409, 0x1}}},
        // Vosk
        {"vosk run 90 st2 A", Model::Vosk, RunTime{A, 2, 90, 100}, {{72, 0xE}, {73, 0x1}, {74, 0x1}, {76, 0xA}}},
        {"vosk run 720 st1 D",
         Model::Vosk,
         RunTime{D, 1, 720, 100},
         {{1600, 0x0}, {1601, 0x0}, {1602, 0xC}, {1604, 0xA}}},
        {"vosk run 959 st48 D",
         Model::Vosk,
         RunTime{D, 48, 959, 100},
         {{1976, 0xB}, {1977, 0x3}, {1978, 0xF}, {1980, 0xA}}},
        {"vosk start D slot 8", Model::Vosk, StartTime{D, 8, at(5, 45)}, {{1550, 0x7}, {1551, 0x1}}},
        {"vosk interval B",
         Model::Vosk,
         WaterDays{B, 512, 5, 2},
         {{528, 0x0}, {529, 0x0}, {530, 0x2}, {531, 0x0}, {532, 0x5}, {533, 0x0}, {534, 0x2}, {535, 0x0}}},
        {"vosk weekdays A",
         Model::Vosk,
         WaterDays{A, 0x7F, 0, 0},
         {{16, 0xF}, {17, 0x7}, {18, 0x0}, {19, 0xF}, {20, 0}, {21, 0}, {22, 0}, {23, 0}}},
        {"vosk clock",
         Model::Vosk,
         Clock{kMarch14At1507, 1},
         {{3872, 7},
          {3873, 0},
          {3874, 3},
          {3875, 3},
          {3876, 5},
          {3877, 0xD},
          {3878, 7},
          {3879, 3},
          {3880, 0xE},
          {3881, 0}}},
        {"vosk clock format 0",
         Model::Vosk,
         Clock{zam::DateTime::fromParts(2024, 1, 31, 0, 30), 0},
         {{3872, 0xE},
          {3873, 1},
          {3874, 0},
          {3875, 0},
          {3876, 8},
          {3877, 0xE},
          {3878, 7},
          {3879, 1},
          {3880, 0xF},
          {3881, 1}}},
        {"vosk off", Model::Vosk, zamo::ControllerOffItem{}, {{4012, 4}}},
        {"vosk on", Model::Vosk, zamo::ControllerOnItem{}, {{4012, 3}}},
        {"vosk valve delay 30", Model::Vosk, SeasonAdjust{100, 30}, {{2560, 0xA}, {2564, 6}, {2565, 0}}},
        {"vosk valve delay 600", Model::Vosk, SeasonAdjust{100, 600}, {{2560, 0xA}, {2564, 8}, {2565, 7}}},
        {"vosk valve delay 601", Model::Vosk, SeasonAdjust{100, 601}, {{2560, 0xA}, {2564, 2}, {2565, 8}}},
        {"vosk valve delay 900", Model::Vosk, SeasonAdjust{100, 900}, {{2560, 0xA}, {2564, 3}, {2565, 8}}},
        {"vosk valve delay 36000", Model::Vosk, SeasonAdjust{100, 36000}, {{2560, 0xA}, {2564, 8}, {2565, 0xF}}},
        {"vosk station 3",
         Model::Vosk,
         StationConfig{3, true, 10, 12, 20},
         {{2640, 0x1}, {2642, 0xA}, {2643, 0x0}, {2644, 0x2}, {2645, 0x0}, {2646, 0x4}, {2647, 0x1}}},
        {"vosk station 3 delay 13",
         Model::Vosk,
         StationConfig{3, false, 10, 13, 20},
         {{2640, 0x0}, {2642, 0xA}, {2643, 0x0}, {2644, 0x3}, {2645, 0x0}, {2646, 0x4}, {2647, 0x1}}},
        {"vosk station 1 delay 1277",
         Model::Vosk,
         StationConfig{1, false, 0, 1277, 0},
         {{2624, 0}, {2626, 0}, {2627, 0}, {2628, 0xF}, {2629, 0xF}, {2630, 0}, {2631, 0}}},
        {"vosk rain off 3", Model::Vosk, RainOff{3}, {{2562, 0x3}, {4012, 0x5}}},
        // Remote commands
        {"run station 1 for 30",
         Model::Jeb,
         RunStation{1, 30},
         {{48, 0xE}, {49, 0x1}, {72, 0xE}, {73, 0x1}, {96, 0xE}, {97, 0x1}, {472, 0x0}}},
        {"run station 5 for 7",
         Model::Jeb,
         RunStation{5, 7},
         {{56, 0x7}, {57, 0x0}, {80, 0x7}, {81, 0x0}, {104, 0x7}, {105, 0x0}, {472, 0x4}}},
        {"run station 14",
         Model::Jeb,
         RunStation{14, 2},
         {{74, 2}, {75, 0}, {98, 2}, {99, 0}, {122, 2}, {123, 0}, {472, 13}}},
        {"station 1 off", Model::Jeb, StationOff{1}, {{48, 0}, {49, 0}, {72, 0}, {73, 0}, {96, 0}, {97, 0}, {472, 0}}},
        {"run program B", Model::Jeb, zamo::RunProgramCommand{1}, {{423, 0x1}, {434, 0xB}}},
        {"stop all", Model::Jeb, zamo::StopAllCommand{}, {{434, 0xC}}},
    };
    for (const auto& c : cases) {
        WordList w{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}; // the previous content is replaced
        // Each row reuses one fixture, so a RomGen that kept state from one item to the next would
        // upset later rows.
        const auto r = run(c.model, w, c.input);
        EXPECT_EQ(r.status, MapStatus::Done) << c.name << ": " << r.refusal.toStdString();
        EXPECT_EQ(w, words(c.expected)) << c.name;
    }
}

TEST_F(RomGenTest, wordCounts_perItemAndModel)
{
    const RomItem runTime = RunTime{0, 1, 10, 100};
    const RomItem start = StartTime{0, 1, kOff};
    const RomItem days = WaterDays{0, 1, 0, 0};
    const RomItem clock = Clock{kMarch14At1507, 0};
    const RomItem season = SeasonAdjust{100, 0};
    const RomItem vStation = StationConfig{1, false, 0, 0, 0};
    const RomItem mask = MasterValveMask{3};
    const RomItem rain = RainOff{3};
    const RomItem off = zamo::ControllerOffItem{};
    const RomItem on = zamo::ControllerOnItem{};
    // The same item has a different length per model. The Dax clock has 11 words; Kelvo drops the
    // third year nibble, and Vosk puts the format into the PM nibble, so both have 10. A Vosk
    // water-day item has 8 because the interval and the remaining days travel with the days.
    struct {
        Model model;
        const RomItem* item;
        size_t count;
    } cases[] = {{Model::Dax, &runTime, 2},  {Model::Kelvo, &runTime, 3}, {Model::Vosk, &runTime, 4},
                 {Model::Dax, &start, 2},    {Model::Kelvo, &start, 2},   {Model::Vosk, &start, 2},
                 {Model::Dax, &days, 3},     {Model::Kelvo, &days, 3},    {Model::Vosk, &days, 8},
                 {Model::Dax, &clock, 11},   {Model::Kelvo, &clock, 10},  {Model::Vosk, &clock, 10},
                 {Model::Kelvo, &season, 5}, {Model::Vosk, &season, 3},   {Model::Vosk, &vStation, 7},
                 {Model::Kelvo, &mask, 3},   {Model::Kelvo, &rain, 2},    {Model::Vosk, &rain, 2},
                 {Model::Dax, &off, 1},      {Model::Kelvo, &on, 1},      {Model::Vosk, &off, 1}};
    for (const auto& c : cases) {
        // The list starts empty, so its size afterwards counts just the words of this item.
        WordList w;
        EXPECT_TRUE(run(c.model, w, *c.item).ok()) << int(c.model) << "/" << c.item->index();
        EXPECT_EQ(w.size(), c.count) << int(c.model) << "/" << c.item->index();
    }
}

TEST_F(RomGenTest, itemTheModelHasNot_leavesTheListAsItWas)
{
    struct {
        Model model;
        RomItem item;
    } cases[] = {{Model::Dax, SeasonAdjust{100, 0}},
                 {Model::Dax, StationConfig{1, false, 0, 0, 0}},
                 {Model::Dax, RainOff{1}},
                 {Model::Dax, MasterValveMask{1}},
                 {Model::Kelvo, StationConfig{1, false, 0, 0, 0}},
                 {Model::Vosk, MasterValveMask{1}}};
    for (const auto& c : cases) {
        // Two recognisable words stand in the list beforehand. NotServed has to leave them alone,
        // unlike Refused and Failed, which empty the list; a caller can thus treat an item the
        // model lacks as nothing to send.
        WordList w{0x1235, 0};
        const auto r = run(c.model, w, c.item);
        EXPECT_EQ(r.status, MapStatus::NotServed) << int(c.model) << "/" << c.item.index();
        EXPECT_EQ(w, (WordList{0x1235, 0})) << int(c.model) << "/" << c.item.index();
    }
}

TEST_F(RomGenTest, startTimeThatIsNoTime_showsTheBox_andYieldsNothing)
{
    // The order of these rows matters below, where the first box shown is compared with the Vosk
    // text.
    struct {
        Model model;
        const char* boxText;
    } cases[] = {
        {Model::Vosk, "ROMGen.Vosk_ROMMap 13 "},
        {Model::Dax, "ROMGen.Dax_ROMMap 13 "},
        {Model::Kelvo, "ROMGen.KELVO_ROMMap 13 "},
    };
    for (const auto& c : cases) {
        // The expectation has to be scripted before the map runs, because the box comes up inside
        // the call. The text given here is just the start of what is shown; 13 is the number that
        // goes with the type mismatch error.
        boxes.expectBoxText(BoxKind::Standard, QString::fromLatin1(c.boxText), zamo::MessageBoxes::Ok);
        WordList w{0x1235};
        // The final true marks the slot as holding a time although none is there. The error raised
        // for the start byte stays inside the map and comes back as Failed, so the caller sees no
        // exception.
        const auto r = run(c.model, w, RomItem(StartTime{0, 1, kOff, true}));
        EXPECT_EQ(r.status, MapStatus::Failed) << c.boxText;
        // Never a half-built list with placeholder zero words.
        EXPECT_TRUE(w.empty()) << c.boxText;
    }
    boxes.verify();
    ASSERT_EQ(boxes.shown().size(), 3u);
    EXPECT_EQ(boxes.shown()[0].buttonsOrStyle, zamo::MessageBoxes::OkOnly);
    EXPECT_EQ(boxes.shown()[0].icon, zamo::MessageBoxes::NoIcon);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("ROMGen.Vosk_ROMMap 13 Type mismatch"));
}

TEST_F(RomGenTest, valueTheFieldCannotHold_isRefused_notWrapped)
{
    // Most rows lie just past a limit. A Dax slot 6 of program B would land on 264 + 16 + 10 =
    // 290, the first year nibble of the clock, and a Vosk slot 9 of program A would land on 16,
    // where its water days start. Without the refusal such an item would overwrite another
    // setting.
    struct {
        const char* name;
        Model model;
        Input input;
    } cases[] = {
        {"dax run 300", Model::Dax, RunTime{0, 1, 300}},
        {"dax negative run", Model::Dax, RunTime{0, 1, -1}},
        {"dax station 13", Model::Dax, RunTime{0, 13, 10}},
        {"dax program D", Model::Dax, StartTime{3, 1, kOff}},
        {"dax slot 6 (the year field)", Model::Dax, StartTime{1, 6, kOff}},
        {"kelvo station 13", Model::Kelvo, RunTime{0, 13, 10, 100}},
        {"kelvo adjusted 1480", Model::Kelvo, RunTime{0, 1, 1480, 100}},
        {"kelvo season 160", Model::Kelvo, SeasonAdjust{160, 0}},
        {"kelvo valve delay 15360", Model::Kelvo, SeasonAdjust{100, 15360}},
        {"kelvo 13-bit mask", Model::Kelvo, MasterValveMask{0x1000}},
        {"kelvo interval 256", Model::Kelvo, WaterDays{0, 1023, 256, 0}},
        {"kelvo rain 16", Model::Kelvo, RainOff{16}},
        {"vosk adjusted 1000", Model::Vosk, RunTime{0, 1, 1000, 100}},
        {"vosk adjusted 960", Model::Vosk, RunTime{0, 1, 800, 120}},
        {"vosk slot 9", Model::Vosk, StartTime{0, 9, kOff}},
        {"vosk station 49", Model::Vosk, StationConfig{49, false, 0, 0, 0}},
        {"vosk station delay 1278", Model::Vosk, StationConfig{3, true, 10, 1278, 20}},
        {"vosk station delay 36000", Model::Vosk, StationConfig{3, true, 10, 36000, 20}},
        {"vosk cycle 256", Model::Vosk, StationConfig{3, true, 256, 0, 20}},
        {"vosk controller delay 38400", Model::Vosk, SeasonAdjust{100, 38400}},
        {"vosk interval 300", Model::Vosk, WaterDays{0, 512, 300, 0}},
        {"jeb station 17", Model::Jeb, RunStation{17, 5}},
        {"jeb station 0", Model::Jeb, StationOff{0}},
        {"jeb run 256", Model::Jeb, RunStation{1, 256}},
    };
    for (const auto& c : cases) {
        // The old word must be gone afterwards. A caller that ignores the status then sends
        // nothing, instead of repeating the words of an earlier item.
        WordList w{0x1235};
        const auto r = run(c.model, w, c.input);
        EXPECT_EQ(r.status, MapStatus::Refused) << c.name;
        EXPECT_FALSE(r.refusal.isEmpty()) << c.name;
        EXPECT_TRUE(w.empty()) << c.name;
    }
    // The refusal says what and why.
    WordList w;
    // Station delays are rounded to the nearest 5 seconds and must fit one byte: 1277 s gives 255
    // units and passes, 1278 s gives 256 and does not. That is where the odd-looking limit of 1277
    // in the text comes from.
    const auto r = gen.Vosk_ROMMap(w, StationConfig{3, true, 10, 1500, 20});
    EXPECT_EQ(r.refusal, QStringLiteral("valve delay 1500 s for station 3 does not fit the controller (0 to 1277 s)"));
    // Edges that still fit are sent.
    EXPECT_TRUE(gen.Vosk_ROMMap(w, SeasonAdjust{159, 38399}).ok());
    EXPECT_EQ(w, words({{2560, 15}, {2564, 0xF}, {2565, 0xF}}));
    EXPECT_TRUE(gen.JebCommand(w, StationOff{16}).ok());
    // The station goes out counted from 0 in address 472, so station 16 is 15 and fills the
    // nibble. This is why station 17 is refused.
    EXPECT_EQ(w.back(), ROMData(472, 15));
}

// Every program the library makes holds -1 interval days ("no interval"). A program that does not
// water by interval carries its interval and remaining days without the controller reading them:
// they go out as their low eight bits and never stop the item. An interval program's must fit.
TEST_F(RomGenTest, daysOfAProgramNotByInterval_goOutAsTheirBits_anIntervalProgramsMustFit)
{
    constexpr qint64 A = 0, C = 2;
    // In two's complement the low eight bits of -1 are 0xFF and those of -2 are 0xFE, sent as E,
    // then F. A left-over interval of 300 is 0x12C and goes out as 0x2C. The Kelvo row with Sunday
    // alone has no interval words, while the one with the even flag has four.
    const struct {
        const char* name;
        Model model;
        RomItem item;
        Nibbles expected; // empty: refused
    } cases[] = {
        {"vosk weekdays A, no interval",
         Model::Vosk,
         WaterDays{A, 0x7F, -1, 0},
         {{16, 0xF}, {17, 0x7}, {18, 0x0}, {19, 0xF}, {20, 0xF}, {21, 0xF}, {22, 0}, {23, 0}}},
        {"vosk no day, no interval, remaining -2",
         Model::Vosk,
         WaterDays{C, 0, -1, -2},
         {{1040, 0}, {1041, 0}, {1042, 0}, {1043, 0}, {1044, 0xF}, {1045, 0xF}, {1046, 0xE}, {1047, 0xF}}},
        {"vosk odd flag, interval 300 left from before",
         Model::Vosk,
         WaterDays{A, 0x100, 300, 0},
         {{16, 0x0}, {17, 0x0}, {18, 0x1}, {19, 0x0}, {20, 0xC}, {21, 0x2}, {22, 0}, {23, 0}}},
        {"kelvo weekday with the even flag, no interval",
         Model::Kelvo,
         WaterDays{A, 0x81, -1, 0},
         {{424, 0x1}, {425, 0x8}, {426, 0x0}, {366, 0xF}, {367, 0xF}, {368, 0x0}, {369, 0x0}}},
        {"kelvo sunday, no interval", Model::Kelvo, WaterDays{A, 1, -1, 0}, {{424, 0x1}, {425, 0x0}, {426, 0x0}}},
        {"vosk interval program, -1", Model::Vosk, WaterDays{A, 512, -1, 0}, {}},
        {"vosk interval program, remaining 256", Model::Vosk, WaterDays{A, 512, 3, 256}, {}},
        {"kelvo interval program, -1", Model::Kelvo, WaterDays{C, 1023, -1, 0}, {}},
        {"kelvo interval program, remaining -1", Model::Kelvo, WaterDays{C, 1023, 3, -1}, {}},
    };
    for (const auto& c : cases) {
        WordList w{0x1235};
        const auto r = run(c.model, w, c.item);
        // Refused rows stop here, since their empty expected list would otherwise be compared as
        // if it were a result with the status Done.
        if (c.expected.empty()) {
            EXPECT_EQ(r.status, MapStatus::Refused) << c.name;
            EXPECT_TRUE(w.empty()) << c.name;
            continue;
        }
        EXPECT_EQ(r.status, MapStatus::Done) << c.name << ": " << r.refusal.toStdString();
        EXPECT_EQ(w, words(c.expected)) << c.name;
    }
}

TEST_F(RomGenTest, clock_twelveHourDialWithPmFlag)
{
    // Half past midnight is dial hour 0 with PM clear, and half past noon is 12 with PM set. A map
    // that showed midnight as 12 would fail the first row.
    struct {
        int hour, minute, dialHour, pm;
    } cases[] = {{0, 30, 0, 0}, {12, 30, 12, 1}, {23, 30, 11, 1}, {11, 59, 11, 0}, {13, 0, 1, 1}};
    for (const auto& c : cases) {
        const zam::DateTime at = zam::DateTime::fromParts(2026, 7, 4, c.hour, c.minute);
        // The two minute nibbles come first in the three maps, so index 2 is the hour and index 3
        // the PM flag, whatever addresses the model uses.
        WordList dax, kelvo, vosk;
        ASSERT_TRUE(gen.Dax_ROMMap(dax, Clock{at, 0}).ok());
        ASSERT_TRUE(gen.KELVO_ROMMap(kelvo, Clock{at, 0}).ok());
        ASSERT_TRUE(gen.Vosk_ROMMap(vosk, Clock{at, 0}).ok());
        EXPECT_EQ(dax[2], ROMData(258, c.dialHour)) << c.hour;
        EXPECT_EQ(dax[3], ROMData(259, c.pm)) << c.hour;
        EXPECT_EQ(kelvo[2], ROMData(258, c.dialHour)) << c.hour;
        EXPECT_EQ(kelvo[3], ROMData(259, c.pm)) << c.hour;
        EXPECT_EQ(vosk[2], ROMData(3874, c.dialHour)) << c.hour;
        EXPECT_EQ(vosk[3], ROMData(3875, c.pm)) << c.hour; // format 0: bit 1 clear
    }
}
