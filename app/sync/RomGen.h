#pragma once

#include "zamcore/Enums.h"
#include "zamcore/MinuteOfDay.h"
#include "zamplatform/DateTime.h"

#include <QString>
#include <QtGlobal>
#include <optional>
#include <variant>
#include <vector>

namespace zamo {

class MessageBoxes;
class TextProvider;

// A controller keeps its programming in a memory image addressed in nibbles. The program changes it
// by sending words: bits 15..4 name the nibble address (0 to 4095), bits 3..0 the value stored there.
// A word is held as a signed 16-bit value, so addresses of 2048 and above give negative words.
using ROMWord = qint16;
using WordList = std::vector<ROMWord>;

// The control words that head every word list sent to a controller (nibble 1, 2 or 3 holding 0).
constexpr ROMWord kDaxControlWord = 0x0010;          // Dax image; remote commands for stations 1 to 12
constexpr ROMWord kHighStationsControlWord = 0x0020; // remote commands for stations 13 and above
constexpr ROMWord kImageControlWord = 0x0030;        // Vosk and Kelvo images

// The items of a controller image, one struct each. Program indices count from 0 (program A),
// stations and start slots from 1; minutes, seconds and percentages are as the database holds them.
// A map encodes the items its model has and leaves the others (MapStatus::NotServed).

// A station's run time in a program. The Dax has no season adjust of its own and ignores it; Vosk
// and Kelvo send the adjusted minutes and the adjust.
struct RunTimeItem {
    qint64 program = 0;
    qint64 station = 1;
    qint64 minutes = 0;
    qint64 seasonAdjust = 100;
};

// One start slot of a program: its time of day, none for the empty slot ("OFF"). A slot whose text
// is neither (noTime) cannot be sent: the map refuses it as a value it cannot read (error 13).
struct StartTimeItem {
    qint64 program = 0;
    qint64 slot = 1;
    std::optional<zam::MinuteOfDay> time;
    bool noTime = false;
};

// A program's water days: the day mask (Dax, Vosk; 512 the interval mark) or the Kelvo's day code,
// with the interval and the days remaining of it (Vosk, and the Kelvo's odd, even and interval codes).
// Only an interval program's interval and remaining days must fit their byte; any other program's go
// out as their low eight bits, which the controller does not read (-1, "no interval", as 0xFF).
struct WaterDaysItem {
    qint64 program = 0;
    qint64 days = 0;
    qint64 intervalDays = 0;
    qint64 remainingDays = 0;
};

// The controller's clock, with the time-format setting (0 12-hour, 1 24-hour).
struct ClockItem {
    zam::DateTime at;
    qint64 timeFormat = 0;
};

struct ControllerOffItem {};
struct ControllerOnItem {};

// The controller's season adjust (percent) and valve delay (seconds), sent together.
struct SeasonAdjustItem {
    qint64 seasonAdjust = 100;
    qint64 valveDelay = 0;
};

// A Vosk station's settings: master valve, cycle and soak minutes, and the valve delay in seconds.
struct StationConfigItem {
    qint64 station = 1;
    bool masterValve = false;
    qint64 cycleMinutes = 0;
    qint64 valveDelay = 0;
    qint64 soakMinutes = 0;
};

// The Kelvo's station settings: one bit per station position, set for the stations without master
// valve.
struct MasterValveMaskItem {
    qint64 mask = 0;
};

// Days the controller stays off for rain.
struct RainOffItem {
    qint64 days = 0;
};

using RomItem = std::variant<RunTimeItem, StartTimeItem, WaterDaysItem, ClockItem, ControllerOffItem, ControllerOnItem,
                             SeasonAdjustItem, StationConfigItem, MasterValveMaskItem, RainOffItem>;

// The immediate commands of a controller's remote-command receiver.
struct RunStationCommand {
    qint64 station = 1;
    qint64 minutes = 0;
};
struct StationOffCommand {
    qint64 station = 1;
};
struct RunProgramCommand {
    qint64 program = 0;
};
struct StopAllCommand {};

using RemoteCommand = std::variant<RunStationCommand, StationOffCommand, RunProgramCommand, StopAllCommand>;

// What a map did with one item.
enum class MapStatus {
    Done,      // the list holds exactly the item's words
    NotServed, // the model has no such item: the list passed in is left as it was
    Failed,    // a parameter could not be read: a box was shown and the list is empty
    Refused,   // a value does not fit its field in the controller: the list is empty, nothing is wrapped
};

struct MapResult {
    MapStatus status = MapStatus::Done;
    // For a refusal: what could not be sent and why, for the communication report, in the user's
    // language.
    QString refusal;

    bool ok() const { return status == MapStatus::Done; }
};

// Packs a nibble address and a value into a word; only the low 12 bits of the address and the low 4
// bits of the value count.
ROMWord ROMData(qint64 address, qint64 value);

// Whom a word list is for: a controller's memory image, or its remote-command receiver.
enum class WordListFor { Image, RemoteCommand };
// The control word of a list: an image's by the controller model (the Dax's, or the Vosk and Kelvo
// one for every other model); a remote command's by the station, which picks the receiver's bank
// (stations 1 to 12, and 13 on), whatever the model.
ROMWord ControlWordForType(zam::EnumControllerType model, WordListFor list = WordListFor::Image, qint32 station = 0);

// A start time of day in one byte of 15-minute steps: 0 to 47 before noon, 128 to 175 from noon,
// 0xB0 for the empty slot (none).
int StartTimeByte(std::optional<zam::MinuteOfDay> time);
// The same for an item; a slot that holds no time of day raises error 13.
int StartTimeByte(const StartTimeItem& item);

// The hour a controller's clock is set to: a 12-hour dial where midnight is 0 and noon 12.
int ClockHour(int hourOfDay);

// The memory-image maps of the three controller models and the remote-command receiver. Each replaces
// the word list with exactly the words of one item. A start time that is no time of day shows the
// map's box ("ROMGen.<map> <number> <description>") and leaves the list empty; a value the
// controller's field cannot hold is refused and also leaves the list empty: no placeholder or wrapped
// word is ever produced. A refusal's reason is written in the language of the texts given.
class RomGen {
public:
    RomGen(MessageBoxes& boxes, const TextProvider& texts) : m_boxes(boxes), m_texts(texts) {}

    MapResult Dax_ROMMap(WordList& words, const RomItem& item) const;
    MapResult KELVO_ROMMap(WordList& words, const RomItem& item) const;
    MapResult Vosk_ROMMap(WordList& words, const RomItem& item) const;
    MapResult JebCommand(WordList& words, const RemoteCommand& command) const;

    // The map of a controller model (1 Dax, 2 Vosk, 3 Kelvo); false for a model without a map.
    static bool hasMap(zam::EnumControllerType controllerType);
    MapResult mapFor(zam::EnumControllerType controllerType, WordList& words, const RomItem& item) const;

    // Model limits the maps' addressing is built for: items beyond them would land in another field.
    static constexpr int kDaxPrograms = 3, kDaxSlots = 4, kDaxStations = 12;
    static constexpr int kKelvoPrograms = 3, kKelvoSlots = 4, kKelvoStations = 12;
    static constexpr int kVoskPrograms = 4, kVoskSlots = 8, kVoskStations = 48;
    // The remote-command receiver names the station in one nibble.
    static constexpr int kJebStations = 16;
    // A Vosk's station settings carry the controller's valve delay in units of 5 s in one byte.
    static constexpr int kVoskStationValveDelayMax = 255 * 5;

private:
    template <class Body>
    MapResult guarded(const char* tag, WordList& words, Body body) const;

    MessageBoxes& m_boxes;
    const TextProvider& m_texts;
};

} // namespace zamo
