#include "sync/RomGen.h"

#include "core/ControllerModels.h"
#include "core/MessageBoxes.h"
#include "core/TextProvider.h"
#include "ui/Guard.h"

#include "zamcore/SeasonAdjust.h"
#include "zamplatform/Numeric.h"
#include "zamplatform/ZamError.h"

#include <QStringList>
#include <utility>

namespace zamo {

namespace {

// A value the controller's field cannot hold: the item is not sent. The reason is a text of the
// program's tables (numbers 1840 on) with its values, put together in the user's language when the
// map returns.
struct Refusal {
    int text;
    QStringList args;
};

[[noreturn]] void refuse(int text, QStringList args)
{
    throw Refusal{text, std::move(args)};
}

QString number(qint64 v)
{
    return QString::number(v);
}

// Refuses a value outside 0..max; the text takes the subject's values (a station, a program letter),
// then the value and the most the field holds.
qint64 fit(qint64 value, qint64 max, int text, QStringList subject = {})
{
    if (value < 0 || value > max) refuse(text, subject << number(value) << number(max));
    return value;
}

// An address-forming number (start slot, station) outside the model's range would write into another
// field of the image.
qint64 within(qint64 value, qint64 first, qint64 last, int text)
{
    if (value < first || value > last) refuse(text, {number(value), number(first), number(last)});
    return value;
}

// A program index (0 for program A) the model has, refused with the program's number from 1.
qint64 programWithin(qint64 index, int programs)
{
    if (index < 0 || index >= programs) refuse(textNo(1854), {number(index + 1), number(1), number(programs)});
    return index;
}

// The letter of a program the model has (A for index 0).
QString programLetter(qint64 index)
{
    return QString(QChar(char16_t(u'A' + index)));
}

qint64 lo(qint64 v)
{
    return v & 0xF;
}
qint64 mid(qint64 v)
{
    return (v >> 4) & 0xF;
}
qint64 hi(qint64 v)
{
    return (v >> 8) & 0xF;
}

// A program's interval days or days remaining, one byte. A program that waters by interval needs
// them within the byte. Any other program carries them too, but the controller does not read them
// there: they go out as their low eight bits, so the model's "no interval" (-1, what every new
// program holds) is sent as 0xFF and never stops the program's other items.
qint64 dayByte(qint64 value, bool byInterval, int text, qint64 program)
{
    if (byInterval) return fit(value, 255, text, {programLetter(program)});
    return value & 0xFF;
}

// The Vosk's water-day mask marks an interval program with bit 9 alone; the Kelvo's water-day code
// of an interval program (odd and even days have codes of their own).
constexpr qint64 kVoskIntervalBit = 512;
constexpr qint64 kKelvoIntervalCode = 1023;

// Season adjust goes out in tens of percent in one nibble.
qint64 seasonTens(qint64 seasonAdjust)
{
    return fit(seasonAdjust, 159, textNo(1842)) / 10;
}

// Writes the words of (address, value) pairs into a list of exactly that many words.
class Out {
public:
    explicit Out(WordList& words, size_t count) : m_words(words) { m_words.assign(count, 0); }
    void operator()(qint64 address, qint64 value) { m_words.at(m_next++) = ROMData(address, value); }

private:
    WordList& m_words;
    size_t m_next = 0;
};

void clockWords(Out& out, const zam::DateTime& d, int address0)
{
    out(address0, lo(d.minute()));
    out(address0 + 1, mid(d.minute()));
    out(address0 + 2, ClockHour(d.hour()));
}

// A map's served items: an item of another kind is not served.
struct Unserved {
    template <class Item>
    bool operator()(const Item&) const
    {
        return false;
    }
};

// --- Dax -----------------------------------------------------------------------------------------

struct DaxMap : Unserved {
    using Unserved::operator();
    WordList& words;
    explicit DaxMap(WordList& w) : words(w) {}

    bool operator()(const RunTimeItem& item) const
    {
        const qint64 prog = programWithin(item.program, RomGen::kDaxPrograms);
        const qint64 station = within(item.station, 1, RomGen::kDaxStations, textNo(1855));
        const qint64 v = fit(item.minutes, sentRunMinutesMost(zam::eDaxController), textNo(1840),
                             {number(station), programLetter(prog)});
        const qint64 a = 304 + 24 * prog + 2 * (station - 1);
        Out out(words, 2);
        out(a, lo(v));
        out(a + 1, mid(v));
        return true;
    }
    bool operator()(const StartTimeItem& item) const
    {
        const qint64 prog = programWithin(item.program, RomGen::kDaxPrograms);
        const qint64 slot = within(item.slot, 1, RomGen::kDaxSlots, textNo(1856));
        const int b = StartTimeByte(item);
        const qint64 a = 264 + 16 * prog + 2 * (slot - 1);
        Out out(words, 2);
        out(a, lo(b));
        out(a + 1, mid(b));
        return true;
    }
    bool operator()(const WaterDaysItem& item) const
    {
        const qint64 prog = programWithin(item.program, RomGen::kDaxPrograms);
        // The Dax has no interval schedule: bit 9 is dropped, bits 0 to 8 are its days.
        const qint64 m = item.days & 511;
        const qint64 a = 458 + 3 * prog;
        Out out(words, 3);
        out(a, lo(m));
        out(a + 1, mid(m));
        out(a + 2, (m >> 8) & 1);
        return true;
    }
    bool operator()(const ClockItem& item) const
    {
        const zam::DateTime& d = item.at;
        Out out(words, 11);
        clockWords(out, d, 256);
        out(259, d.hour() >= 12 ? 1 : 0);
        out(290, lo(d.year()));
        out(291, mid(d.year()));
        out(292, hi(d.year()));
        out(293, d.month());
        out(294, lo(d.day()));
        out(295, mid(d.day()));
        out(478, item.timeFormat & 1);
        return true;
    }
    bool operator()(const ControllerOffItem&) const
    {
        Out out(words, 1);
        out(445, 0);
        return true;
    }
    bool operator()(const ControllerOnItem&) const
    {
        Out out(words, 1);
        out(445, 1);
        return true;
    }
};

// --- Kelvo ---------------------------------------------------------------------------------------

// One byte: minutes up to 120, then ten-minute steps (cut down), up to 1479 minutes.
qint64 kelvoRunTimeByte(qint64 r, qint64 station, qint64 program)
{
    fit(r, sentRunMinutesMost(zam::eKelvoController), textNo(1841), {number(station), programLetter(program)});
    return r <= 120 ? r : 120 + (r - 120) / 10;
}

struct KelvoMap : Unserved {
    using Unserved::operator();
    WordList& words;
    explicit KelvoMap(WordList& w) : words(w) {}

    bool operator()(const RunTimeItem& item) const
    {
        const qint64 prog = programWithin(item.program, RomGen::kKelvoPrograms);
        const qint64 station = within(item.station, 1, RomGen::kKelvoStations, textNo(1855));
        const qint64 tens = seasonTens(item.seasonAdjust);
        const qint64 b = kelvoRunTimeByte(zam::SentRunMinutes(item.minutes, item.seasonAdjust), station, prog);
        const qint64 a = 16 + 45 * prog + 3 * (station - 1);
        Out out(words, 3);
        out(a, lo(b));
        out(a + 1, mid(b));
        out(a + 2, tens);
        return true;
    }
    bool operator()(const StartTimeItem& item) const
    {
        const qint64 prog = programWithin(item.program, RomGen::kKelvoPrograms);
        const qint64 slot = within(item.slot, 1, RomGen::kKelvoSlots, textNo(1856));
        const int b = StartTimeByte(item);
        const qint64 a = 296 + 16 * prog + 2 * (slot - 1);
        Out out(words, 2);
        out(a, lo(b));
        out(a + 1, mid(b));
        return true;
    }
    bool operator()(const WaterDaysItem& item) const
    {
        const qint64 prog = programWithin(item.program, RomGen::kKelvoPrograms);
        const qint64 c = fit(item.days, 4095, textNo(1844), {programLetter(prog)});
        const qint64 a = 424 + 3 * prog;
        // Odd, even and interval codes have bit 7 set: the interval and remaining days go with them.
        const bool withDays = (c & 0x80) != 0;
        qint64 interval = 0, remaining = 0;
        if (withDays) {
            const bool byInterval = c == kKelvoIntervalCode;
            interval = dayByte(item.intervalDays, byInterval, textNo(1846), prog);
            remaining = dayByte(item.remainingDays, byInterval, textNo(1847), prog);
        }
        Out out(words, withDays ? 7 : 3);
        out(a, lo(c));
        out(a + 1, mid(c));
        out(a + 2, hi(c));
        if (withDays) {
            const qint64 b = 366 + 4 * prog;
            out(b, lo(interval));
            out(b + 1, mid(interval));
            out(b + 2, lo(remaining));
            out(b + 3, mid(remaining));
        }
        return true;
    }
    bool operator()(const ClockItem& item) const
    {
        const zam::DateTime& d = item.at;
        Out out(words, 10);
        clockWords(out, d, 256);
        out(259, d.hour() >= 12 ? 1 : 0);
        // The Kelvo keeps the year in one byte: its low eight bits (2005 goes out as 0xD5).
        out(260, lo(d.year()));
        out(261, mid(d.year()));
        out(263, d.month());
        out(264, lo(d.day()));
        out(265, mid(d.day()));
        out(436, item.timeFormat & 1);
        return true;
    }
    bool operator()(const ControllerOffItem&) const
    {
        Out out(words, 1);
        out(409, 0);
        return true;
    }
    bool operator()(const ControllerOnItem&) const
    {
        Out out(words, 1);
        out(409, 3);
        return true;
    }
    bool operator()(const SeasonAdjustItem& item) const
    {
        const qint64 tens = seasonTens(item.seasonAdjust);
        const qint64 v = fit(item.valveDelay, 255 * 60 + 59, textNo(1843));
        const qint64 m = v / 60, t = v % 60;
        Out out(words, 5);
        out(445, tens);
        out(398, lo(m));
        out(399, mid(m));
        out(400, lo(t));
        out(401, mid(t));
        return true;
    }
    bool operator()(const MasterValveMaskItem& item) const
    {
        const qint64 m = fit(item.mask, 4095, textNo(1848));
        Out out(words, 3);
        out(290, lo(m));
        out(291, mid(m));
        out(292, hi(m));
        return true;
    }
    bool operator()(const RainOffItem& item) const
    {
        const qint64 days = fit(item.days, 15, textNo(1849));
        Out out(words, 2);
        out(422, days);
        out(409, 1);
        return true;
    }
};

// --- Vosk ----------------------------------------------------------------------------------------

// Valve delay of the whole controller: units of 5 s up to 600 s, above that units of 5 minutes with
// bit 7 set (both cut down to the unit below).
qint64 voskValveDelayCode(qint64 v)
{
    fit(v, 127 * 300 + 299, textNo(1843));
    return v <= 600 ? v / 5 : (0x80 | (v / 300));
}

struct VoskMap : Unserved {
    using Unserved::operator();
    WordList& words;
    explicit VoskMap(WordList& w) : words(w) {}

    bool operator()(const RunTimeItem& item) const
    {
        const qint64 prog = programWithin(item.program, RomGen::kVoskPrograms);
        const qint64 station = within(item.station, 1, RomGen::kVoskStations, textNo(1855));
        const qint64 tens = seasonTens(item.seasonAdjust);
        // Minutes and hours, the hours in one nibble: at most 15 h 59 min.
        const qint64 r =
            fit(zam::SentRunMinutes(item.minutes, item.seasonAdjust), sentRunMinutesMost(zam::eVoskController),
                textNo(1841), {number(station), programLetter(prog)});
        const qint64 a = 512 * prog + 64 + 8 * (station - 1);
        Out out(words, 4);
        out(a, lo(r % 60));
        out(a + 1, mid(r % 60));
        out(a + 2, r / 60);
        out(a + 4, tens);
        return true;
    }
    bool operator()(const StartTimeItem& item) const
    {
        const qint64 prog = programWithin(item.program, RomGen::kVoskPrograms);
        const qint64 slot = within(item.slot, 1, RomGen::kVoskSlots, textNo(1856));
        const int b = StartTimeByte(item);
        const qint64 a = 512 * prog + 2 * (slot - 1);
        Out out(words, 2);
        out(a, lo(b));
        out(a + 1, mid(b));
        return true;
    }
    bool operator()(const WaterDaysItem& item) const
    {
        const qint64 prog = programWithin(item.program, RomGen::kVoskPrograms);
        const qint64 m = fit(item.days, 4095, textNo(1845), {programLetter(prog)});
        // The interval bit alone marks a program that waters by interval.
        const bool byInterval = (m & kVoskIntervalBit) != 0;
        const qint64 i = dayByte(item.intervalDays, byInterval, textNo(1846), prog);
        const qint64 d = dayByte(item.remainingDays, byInterval, textNo(1847), prog);
        const qint64 a = 512 * prog + 16;
        Out out(words, 8);
        out(a, lo(m));
        out(a + 1, mid(m));
        out(a + 2, hi(m));
        // The fourth nibble repeats the low nibble of the mask, as the controllers in the field have
        // always been sent.
        out(a + 3, lo(m));
        out(a + 4, lo(i));
        out(a + 5, mid(i));
        out(a + 6, lo(d));
        out(a + 7, mid(d));
        return true;
    }
    bool operator()(const ClockItem& item) const
    {
        const zam::DateTime& t = item.at;
        Out out(words, 10);
        clockWords(out, t, 3872);
        // Bit 0 PM, bit 1 the clock format.
        out(3875, (t.hour() >= 12 ? 1 : 0) + (item.timeFormat != 0 ? 2 : 0));
        out(3876, lo(t.year()));
        out(3877, mid(t.year()));
        out(3878, hi(t.year()));
        out(3879, t.month());
        out(3880, lo(t.day()));
        out(3881, mid(t.day()));
        return true;
    }
    bool operator()(const ControllerOffItem&) const
    {
        Out out(words, 1);
        out(4012, 4);
        return true;
    }
    bool operator()(const ControllerOnItem&) const
    {
        Out out(words, 1);
        out(4012, 3);
        return true;
    }
    bool operator()(const SeasonAdjustItem& item) const
    {
        const qint64 tens = seasonTens(item.seasonAdjust);
        const qint64 code = voskValveDelayCode(item.valveDelay);
        Out out(words, 3);
        out(2560, tens);
        out(2564, lo(code));
        out(2565, mid(code));
        return true;
    }
    bool operator()(const StationConfigItem& item) const
    {
        const qint64 station = within(item.station, 1, RomGen::kVoskStations, textNo(1855));
        const qint64 cycle = fit(item.cycleMinutes, 255, textNo(1850), {number(station)});
        const qint64 v = item.valveDelay;
        // The station's valve delay goes out in units of 5 s in two nibbles: at most 1277 s.
        if (v < 0 || zam::roundHalfEven(static_cast<double>(v) / 5.0) > 255)
            // 1277 s is the longest that still rounds to 255 units.
            refuse(textNo(1852), {number(v), number(station), number(RomGen::kVoskStationValveDelayMax + 2)});
        const qint64 q = zam::roundHalfEven(static_cast<double>(v) / 5.0);
        const qint64 soak = fit(item.soakMinutes, 255, textNo(1851), {number(station)});
        const qint64 a = 2624 + 8 * (station - 1);
        Out out(words, 7);
        out(a, item.masterValve ? 1 : 0);
        out(a + 2, lo(cycle));
        out(a + 3, mid(cycle));
        out(a + 4, lo(q));
        out(a + 5, mid(q));
        out(a + 6, lo(soak));
        out(a + 7, mid(soak));
        return true;
    }
    bool operator()(const RainOffItem& item) const
    {
        const qint64 days = fit(item.days, 15, textNo(1849));
        Out out(words, 2);
        out(2562, days);
        out(4012, 5);
        return true;
    }
};

// --- Remote commands -----------------------------------------------------------------------------

struct JebMap {
    WordList& words;
    explicit JebMap(WordList& w) : words(w) {}

    // The station's run time in the receiver's three run-time tables, then the station (station - 1:
    // the receiver names it in one nibble, stations 1 to 16).
    bool stationWords(qint64 station, qint64 minutes) const
    {
        Out out(words, 7);
        for (const int base : {48, 72, 96}) {
            out(base + 2 * (station - 1), minutes & 15);
            out(base + 2 * (station - 1) + 1, (minutes & 240) / 16);
        }
        out(472, station - 1);
        return true;
    }
    bool operator()(const RunStationCommand& command) const
    {
        const qint64 s = within(command.station, 1, RomGen::kJebStations, textNo(1855));
        return stationWords(s, fit(command.minutes, 255, textNo(1853)));
    }
    bool operator()(const StationOffCommand& command) const
    {
        return stationWords(within(command.station, 1, RomGen::kJebStations, textNo(1855)), 0);
    }
    bool operator()(const RunProgramCommand& command) const
    {
        const qint64 q = programWithin(command.program, 16);
        Out out(words, 2);
        out(423, q);
        out(434, 11);
        return true;
    }
    bool operator()(const StopAllCommand&) const
    {
        Out out(words, 1);
        out(434, 12);
        return true;
    }
};

} // namespace

ROMWord ROMData(qint64 address, qint64 value)
{
    return static_cast<ROMWord>(static_cast<quint16>(((address & 0xFFF) << 4) | (value & 0xF)));
}

ROMWord ControlWordForType(zam::EnumControllerType model, WordListFor list, qint32 station)
{
    if (list == WordListFor::RemoteCommand) return station <= 12 ? kDaxControlWord : kHighStationsControlWord;
    return model == zam::eDaxController ? kDaxControlWord : kImageControlWord;
}

int StartTimeByte(std::optional<zam::MinuteOfDay> time)
{
    if (!time) return 0xB0;
    const int hour = time->hour();
    const int minute = time->minute();
    if (hour < 12) return (hour * 60 + minute) / 15;
    return 128 + ((hour - 12) * 60 + minute) / 15;
}

int StartTimeByte(const StartTimeItem& item)
{
    if (item.noTime) zam::raiseRuntime(zam::errTypeMismatch, QStringLiteral("StartTimeByte"));
    return StartTimeByte(item.time);
}

int ClockHour(int hourOfDay)
{
    return hourOfDay > 12 ? hourOfDay - 12 : hourOfDay;
}

template <class Body>
MapResult RomGen::guarded(const char* tag, WordList& words, Body body) const
{
    WordList result;
    try {
        if (!body(result)) return {MapStatus::NotServed, {}};
    } catch (const Refusal& r) {
        words.clear();
        QString reason = m_texts.text(r.text);
        for (const QString& arg : r.args) reason = reason.arg(arg);
        return {MapStatus::Refused, reason};
    } catch (const zam::ZamError& e) {
        words.clear();
        ui::showError(m_boxes, ui::BoxShape::SourceNumber, QLatin1String(tag), e);
        return {MapStatus::Failed, {}};
    }
    words = std::move(result);
    return {MapStatus::Done, {}};
}

MapResult RomGen::Dax_ROMMap(WordList& words, const RomItem& item) const
{
    return guarded("ROMGen.Dax_ROMMap", words, [&](WordList& out) { return std::visit(DaxMap(out), item); });
}

MapResult RomGen::KELVO_ROMMap(WordList& words, const RomItem& item) const
{
    return guarded("ROMGen.KELVO_ROMMap", words, [&](WordList& out) { return std::visit(KelvoMap(out), item); });
}

MapResult RomGen::Vosk_ROMMap(WordList& words, const RomItem& item) const
{
    return guarded("ROMGen.Vosk_ROMMap", words, [&](WordList& out) { return std::visit(VoskMap(out), item); });
}

MapResult RomGen::JebCommand(WordList& words, const RemoteCommand& command) const
{
    return guarded("ROMGen.JebCommand", words, [&](WordList& out) { return std::visit(JebMap(out), command); });
}

bool RomGen::hasMap(zam::EnumControllerType controllerType)
{
    return controllerType == zam::eDaxController || controllerType == zam::eVoskController ||
           controllerType == zam::eKelvoController;
}

MapResult RomGen::mapFor(zam::EnumControllerType controllerType, WordList& words, const RomItem& item) const
{
    switch (controllerType) {
    case zam::eDaxController: return Dax_ROMMap(words, item);
    case zam::eVoskController: return Vosk_ROMMap(words, item);
    case zam::eKelvoController: return KELVO_ROMMap(words, item);
    default: return {MapStatus::NotServed, {}};
    }
}

} // namespace zamo
