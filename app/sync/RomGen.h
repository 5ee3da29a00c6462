#pragma once

#include "zamplatform/DateTime.h"

#include <QString>
#include <QtGlobal>
#include <variant>
#include <vector>

namespace zamo {

class MessageBoxes;

// A controller keeps its programming in a memory image addressed in nibbles. The program changes it
// by sending words: bits 15..4 name the nibble address (0 to 4095), bits 3..0 the value stored there.
// A word is held as a signed 16-bit value, so addresses of 2048 and above give negative words.
using ROMWord = qint16;
using WordList = std::vector<ROMWord>;

// The item a map is asked to encode (first argument of every model map).
enum ROMItemKind : int {
    eRunTimeItem = 0,
    eStartTimeItem = 1,
    eWaterDaysItem = 2,
    eClockItem = 3,
    eControllerOffItem = 4,
    eControllerOnItem = 5,
    eSeasonAdjustItem = 6,
    eStationConfigItem = 7,
    eRainOffItem = 8,
};

// The immediate commands of a controller's remote-command receiver.
enum JebCommandKind : int {
    eRunStationCmd = 0,
    eStationOffCmd = 1,
    eRunProgramCmd = 2,
    eStopAllCmd = 3,
};

// The control words that head every word list sent to a controller (nibble 1, 2 or 3 holding 0).
constexpr ROMWord kDaxControlWord = 0x0010;      // Dax image; remote commands for stations 1 to 12
constexpr ROMWord kHighStationsControlWord = 0x0020; // remote commands for stations 13 and above
constexpr ROMWord kImageControlWord = 0x0030;    // Vosk and Kelvo images

// One value of an item's parameter list: whole numbers, texts (a start time, a format setting), a
// date and time (the clock item) or a truth value (a master-valve flag).
using ROMParam = std::variant<qint64, bool, QString, zam::DateTime>;
using ROMParams = std::vector<ROMParam>;

// What a map did with one item.
enum class MapStatus {
    Done,      // the list holds exactly the item's words
    NotServed, // the model has no such item: the list passed in is left as it was
    Failed,    // a parameter could not be read: a box was shown and the list is empty
    Refused,   // a value does not fit its field in the controller: the list is empty, nothing is wrapped
};

struct MapResult {
    MapStatus status = MapStatus::Done;
    // For a refusal: what could not be sent and why, for the communication report.
    QString refusal;

    bool ok() const { return status == MapStatus::Done; }
};

// Packs a nibble address and a value into a word; only the low 12 bits of the address and the low 4
// bits of the value count.
ROMWord ROMData(qint64 address, qint64 value);

// The control word of a list: type is the controller model (1 Dax, 2 Vosk, 3 Kelvo) for image words,
// or the model plus 8 for remote-command words, where the station number picks the receiver bank.
ROMWord ControlWordForType(qint32 type, qint32 station);

// A start time of day in one byte of 15-minute steps: 0 to 47 before noon, 128 to 175 from noon,
// 0xB0 for the empty slot "OFF" (exactly so written). Any other text that is no time of day raises
// error 13.
int StartTimeByte(const QString& text);

// The hour a controller's clock is set to: a 12-hour dial where midnight is 0 and noon 12.
int ClockHour(int hourOfDay);

// The memory-image maps of the three controller models and the remote-command receiver. Each replaces
// the word list with exactly the words of one item. A parameter that cannot be read shows the map's
// box ("ROMGen.<map> <number> <description>") and leaves the list empty; a value the controller's
// field cannot hold is refused and also leaves the list empty: no placeholder or wrapped word is ever
// produced.
class RomGen {
public:
    explicit RomGen(MessageBoxes& boxes) : m_boxes(boxes) {}

    MapResult Dax_ROMMap(WordList& words, int kind, const ROMParams& parameters) const;
    MapResult KELVO_ROMMap(WordList& words, int kind, const ROMParams& parameters) const;
    MapResult Vosk_ROMMap(WordList& words, int kind, const ROMParams& parameters) const;
    MapResult JebCommand(WordList& words, int kind, const ROMParams& parameters) const;

    // The map of a controller model (1 Dax, 2 Vosk, 3 Kelvo); false for a model without a map.
    static bool hasMap(qint32 controllerType);
    MapResult mapFor(qint32 controllerType, WordList& words, int kind, const ROMParams& parameters) const;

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
};

} // namespace zamo
