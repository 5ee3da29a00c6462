/*
 * Builds controllers with their default programs, start times, stations and run times, files them
 * under keys made from their ids, and answers lookups and counts over the filed ones. Both
 * factories start from newController for the common settings, add their own, and file the object
 * last. AddEmptySiteInterface files a controller without programs or stations, which
 * ActivateController can later find by key and give programs and a station count. Ids for child
 * records come from counters the caller supplies. Default names depend on the "Language" setting,
 * read from the settings store when a name is built.
 */
#include "zamcore/Controllers.h"

#include "zamcore/NonWaterWindow.h"
#include "zamcore/cAlarm.h"
#include "zamcore/cEvent.h"
#include "zamcore/cProgram.h"
#include "zamcore/cRunTime.h"
#include "zamcore/cStartTime.h"
#include "zamcore/cStation.h"
#include "zamcore/modThing.h"
#include "zamplatform/DateTime.h"
#include "zamplatform/Numeric.h"
#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

#include <cmath>

namespace zam {

namespace {
const QString kTag = QStringLiteral("CON");
// Given as the controller key to ProgramByLocalID or StationByLocalID, this stands for whichever
// controller is current.
const QString kCurr = QStringLiteral("CURR");
// An empty start-time slot.
const QString kOff = QStringLiteral("OFF");
// A run time's send mark as the factories store it (True).
constexpr qint32 kRunTimeModified = -1;

// The words keep their trailing blank because names are made by plain joining: "Station " and "05"
// give "Station 05".
struct DefaultWords {
    const char16_t* language;
    const char16_t* controller;
    const char16_t* station;
};
// By the "Language" setting: 0 English, 1 French, 2 Italian, 3 German, 4 Spanish.
const DefaultWords kWords[] = {
    {u"0", u"CONTROLLER ", u"Station "},     {u"1", u"PROGRAMMATEUR ", u"Station "},
    {u"2", u"PROGRAMMATORE ", u"Stazione "}, {u"3", u"Steuergerät ", u"Station "},
    {u"4", u"CONTROLADOR ", u"Estación "},
};

// The result points into the static table, so nobody has to free it.
const DefaultWords* wordsFor(const QString& language)
{
    // Compared exactly as text: "00" or " 0" name no language.
    for (const auto& w : kWords)
        if (language == QString::fromUtf16(w.language)) return &w;
    // Callers turn this null into an empty word, so with an unset or unknown language station 5 is
    // named just "05".
    return nullptr;
}

// One of the default words in every language, in the order of the "Language" setting.
QStringList wordsOfEveryLanguage(const char16_t* DefaultWords::*word)
{
    QStringList words;
    // Equal words are kept, so a position in the list matches the language number: "Station "
    // appears at 0, 1 and 3.
    for (const auto& w : kWords) words << QString::fromUtf16(w.*word);
    return words;
}

// A variant argument as a whole number: numbers round half to even, texts must hold a number.
qint64 variantToWhole(const QVariant& v, const QString& source)
{
    bool ok = false;
    double d = 0.0;
    if (v.typeId() == QMetaType::QString)
        d = v.toString().trimmed().toDouble(&ok);
    else if (v.typeId() == QMetaType::Bool) {
        // True counts as -1, not 1, the same convention as kRunTimeModified.
        d = v.toBool() ? -1.0 : 0.0;
        ok = true;
    } else
        d = v.toDouble(&ok);
    // Text that is no number fails the conversion; "inf" and "nan" can pass it, so finiteness is
    // tested as well.
    if (!ok || !std::isfinite(d)) raiseRuntime(errTypeMismatch, source);
    // A qint64 ends near 9.22e18, so this bound makes sure the rounded value fits.
    if (std::fabs(d) > 9.0e18) raiseRuntime(errOverflow, source);
    // 2.5 becomes 2 and 3.5 becomes 4.
    return roundHalfEven(d);
}

// An unsigned 8-bit count (0 to 255); anything else raises the overflow error.
qint32 toByteCount(qint64 n, const QString& source)
{
    if (n < 0 || n > 255) raiseRuntime(errOverflow, source);
    return static_cast<qint32>(n);
}
} // namespace

Controllers::Controllers()
    : IdKeyedCollection<cController, 'C', 'O', 'N'>({QStringLiteral("Controllers"), ItemMiss::ElementNotFound, true})
{}

// Pads by text length, not by value: 7 gives "07", 12 stays "12", 123 stays "123", and -5 already
// has two characters.
QString Controllers::TwoDigits(qint64 n)
{
    const QString text = QString::number(n);
    return text.size() == 1 ? QStringLiteral("0") + text : text;
}

QString Controllers::GetRegistryValue(qint32 hKey, const QString& sKeyName, const QString& sValueName) const
{
    // Only the program's own settings are readable here; the security values never are.
    if (hKey != kHKeyLocalMachine) return {};
    // Either slash and any letter case are accepted in the path, but the read below uses
    // kSettingsPath itself. A refused path gives the same empty text as a missing value.
    QString path = sKeyName;
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (path.compare(kSettingsPath, Qt::CaseInsensitive) != 0) return {};
    return ReadRegistryString(kSettingsPath, sValueName);
}

QString Controllers::languageSetting() const
{
    return GetRegistryValue(kHKeyLocalMachine, kSettingsPath, QStringLiteral("Language"));
}

QString Controllers::DefaultControllerWord() const
{
    const DefaultWords* w = wordsFor(languageSetting());
    return w ? QString::fromUtf16(w->controller) : QString();
}

QStringList Controllers::DefaultControllerWords()
{
    return wordsOfEveryLanguage(&DefaultWords::controller);
}

QStringList Controllers::DefaultStationWords()
{
    return wordsOfEveryLanguage(&DefaultWords::station);
}

QString Controllers::DefaultStationWord() const
{
    const DefaultWords* w = wordsFor(languageSetting());
    return w ? QString::fromUtf16(w->station) : QString();
}

QString Controllers::DefaultStationName(qint64 number) const
{
    return stationName(DefaultStationWord(), number);
}

QString Controllers::stationName(const QString& word, qint64 number)
{
    return word + TwoDigits(number);
}

// The object returned is not in the collection yet; the calling factory files it once its own
// fields are set.
Controllers::Ptr Controllers::newController(qint32 ID, qint32 LocationID, qint32 LocalID, EnumControllerType type) const
{
    auto c = std::make_shared<cController>();
    c->setControllerID(ID);
    c->setLocalID(LocalID);
    c->setLocationID(LocationID);
    c->setControllerType(type);
    // The number in the name is the LocalID, not the ID: LocalID 3 in English gives "CONTROLLER
    // 03".
    c->setControllerName(DefaultControllerWord() + TwoDigits(LocalID));
    // Settings common to the empty and the default controller.
    c->setDesciption(QString());
    c->setWaterFlow(0.0f);
    c->setWaterFlowUnits(0);
    c->setSeasonAdjust(100);
    c->setValveDelay(0);
    c->setRepairFlag(false);
    // One clock reading serves both texts, so date and time cannot fall on different sides of
    // midnight.
    const DateTime now = DateTime::now();
    c->setDamagedDate(Regional::shortDate(now.datePart()));
    c->setDamagedTime(Regional::longTime(now.timePart()));
    c->setPowerState(true);
    c->setRainOffDays(0);
    c->setKillFlag(false);
    c->setModifiedFlag(true);
    c->setNewVoskFlag(false);
    return c;
}

Controllers::Ptr Controllers::AddEmptySiteInterface(qint32 ID, qint32 LocationID, qint32 LocalID,
                                                    EnumControllerType& cType)
{
    auto c = newController(ID, LocationID, LocalID, cType);
    const DateTime now = DateTime::now();
    c->setNumberOfStations(0);
    c->setOffDate(Regional::shortDate(now.datePart()));
    c->setUpdateDate(Regional::shortDate(now.datePart()));
    c->setUpdateTime(Regional::longTime(now.timePart()));
    addWithKey(makeKey(kTag, ID), c);
    return c;
}

// Takes ids from the two counters and leaves them at the next free value. With 2 programs of 3
// start times, nextProgID 10 and nextStartTimeID 100, program 10 gets start times 100 to 102,
// program 11 gets 103 to 105, and the counters end at 12 and 106.
void Controllers::addDefaultPrograms(cController& controller, qint32 programs, qint32 startTimes, qint32& nextProgID,
                                     qint32& nextStartTimeID, DateTime firstDate) const
{
    auto progs = controller.Programs();
    for (qint32 p = 1; p <= programs; ++p) {
        // Fresh collections are made inside the loop so that no two programs share start times,
        // run times or events. The run times are handed over empty; AddDefault fills them
        // afterwards, station by station.
        auto sTimes = std::make_shared<StartTimes>();
        auto rTimes = std::make_shared<RunTimes>();
        auto pEvents = std::make_shared<Events>();
        const qint32 programID = nextProgID;
        for (qint32 s = 1; s <= startTimes; ++s) {
            sTimes->Add(nextStartTimeID, s, programID, kOff, true);
            ++nextStartTimeID;
        }
        progs->Add(programID, p, controller.ControllerID(), /*Weekday*/ true, /*EveryOtherDay*/ false,
                   /*Interval*/ false, false, false, false, false, false, false, false, /*Odd*/ false,
                   /*Even*/ false, /*IntervalDays*/ -1, firstDate, /*ModifiedFlag*/ true, sTimes, rTimes, pEvents);
        ++nextProgID;
    }
}

void Controllers::ActivateController(const QString& key, qint16 NumberOfPrograms, qint16 NumberOfStartTimes,
                                     const QVariant& NumberOfStations, const QVariant& nextProgID,
                                     const QVariant& nextStartTimeID)
{
    const QString source = QStringLiteral("Controllers.ActivateController");
    // A key that is not filed is the store's own miss, not the collection's -1000.
    Ptr c = find(key);
    if (!c) raiseRuntime(errInvalidProcedureCall, source);
    // The ids are converted into local copies, so the caller's own values do not move on as they
    // do in AddDefault.
    qint32 progID = toInt32(variantToWhole(nextProgID, source), source);
    qint32 startTimeID = toInt32(variantToWhole(nextStartTimeID, source), source);
    addDefaultPrograms(*c, NumberOfPrograms, NumberOfStartTimes, progID, startTimeID, DateTime::today());
    // This records the count alone; no station objects or run times are made here.
    c->setNumberOfStations(toInt32(variantToWhole(NumberOfStations, source), source));
}

Controllers::Ptr Controllers::AddDefault(qint32 ID, qint32 LocationID, qint32 LocalID, EnumControllerType eType,
                                         const QVariant& numOfPrograms, qint16 numStations, qint16 numStartTimes,
                                         qint32& nextProgID, qint32& nextStationID, qint32& nextRunTimeID,
                                         qint32& nextStartTimeID)
{
    const QString source = QStringLiteral("Controllers.AddDefault");
    auto c = newController(ID, LocationID, LocalID, eType);
    const DateTime now = DateTime::now();
    c->setNumberOfStations(numStations);
    c->setOffDate(Regional::shortDate(now.datePart()) + QLatin1Char(' ') + Regional::longTime(now.timePart()));
    c->setUpdateDate(QStringLiteral("1/1/2001"));
    c->setUpdateTime(QStringLiteral("12:00:00 PM"));

    // Both counts are checked before any id is used: 256 programs or -1 start times raise overflow
    // while the caller's counters are still untouched.
    const qint32 programs = toByteCount(variantToWhole(numOfPrograms, source), source);
    const qint32 startTimes = toByteCount(numStartTimes, source);

    // Kept because addDefaultPrograms advances nextProgID; the programs have consecutive ids, so
    // program p is found at firstProgID + p - 1.
    const qint32 firstProgID = nextProgID;
    addDefaultPrograms(*c, programs, startTimes, nextProgID, nextStartTimeID, now);

    // Fetched once before the loop, which spares a settings read for every station.
    const QString stationWord = DefaultStationWord();
    auto progs = c->Programs();
    auto stations = c->Stations();
    for (qint32 t = 1; t <= numStations; ++t) {
        for (qint32 p = 1; p <= programs; ++p) {
            auto program = progs->Item(makeKey(QStringLiteral("PRO"), static_cast<qint64>(firstProgID) + p - 1));
            // A run time carries the station's number t within the controller, not its
            // nextStationID. Ids run across the programs first: with 2 programs and nextRunTimeID
            // 50, station 1 takes 50 and 51, station 2 takes 52 and 53.
            program->RunTimes()->Add(nextRunTimeID, t, program->ProgramID(), 0, kRunTimeModified);
            ++nextRunTimeID;
        }
        stations->Add(nextStationID, t, c->ControllerID(), stationName(stationWord, t), 0.0f, 0, /*MasterValve*/ true,
                      0, 0, /*ActiveFlag*/ true, /*ModifiedFlag*/ false);
        ++nextStationID;
    }
    // Filed last, so an error raised while building leaves no half-made controller in the
    // collection.
    addWithKey(makeKey(kTag, ID), c);
    return c;
}

// The key comes from the object's ControllerID, which must therefore be set before the call. The
// pointer returned is the one passed in.
Controllers::Ptr Controllers::AddByObject(Ptr CTRL)
{
    if (!CTRL) raiseRuntime(errObjectNotSet, QStringLiteral("Controllers.AddByObject"));
    // Reading each child collection creates the ones the object lacks.
    CTRL->Stations();
    CTRL->Programs();
    CTRL->NonWaterBlocks();
    CTRL->Alarms();
    addWithKey(makeKey(kTag, CTRL->ControllerID()), CTRL);
    return CTRL;
}

// A match also becomes the current program of that controller; without one the current key stays
// as it was. The first match ends the search, unlike in StationByLocalID.
bool Controllers::ProgramByLocalID(qint32 progLocalID, const QString& contKey)
{
    try {
        const Ptr c = find(contKey == kCurr ? CurrentKey() : contKey);
        if (!c) return false;
        const auto progs = c->Programs();
        for (const auto& p : *progs) {
            if (p->LocalID() == progLocalID) {
                progs->setCurrentKey(makeKey(QStringLiteral("PRO"), p->ProgramID()));
                return true;
            }
        }
    } catch (const ZamError&) {}
    // Reached when no program matches, and also when a ZamError was raised on the way, so the
    // caller cannot tell the two apart.
    return false;
}

bool Controllers::StationByLocalID(qint32 statLocalID, const QString& contKey)
{
    try {
        const Ptr c = find(contKey == kCurr ? CurrentKey() : contKey);
        if (!c) return false;
        const auto stations = c->Stations();
        bool found = false;
        // Every match is made current in turn, so the last one wins.
        for (const auto& s : *stations) {
            if (s->LocalID() == statLocalID) {
                stations->setCurrentKey(makeKey(QStringLiteral("STA"), s->StationID()));
                found = true;
            }
        }
        return found;
    } catch (const ZamError&) {}
    return false;
}

qint16 Controllers::CountBySite(qint32 CurrentSiteID) const
{
    // Counted in 64 bits and narrowed once at the end, where the conversion is given this method's
    // name as its source.
    qint64 n = 0;
    for (const auto& c : *this)
        if (c->LocationID() == CurrentSiteID) ++n;
    return toInt16(n, QStringLiteral("Controllers.CountBySite"));
}

qint32 Controllers::TotalEventCount() const
{
    qint64 n = 0;
    for (const auto& c : *this) {
        for (const auto& p : *c->Programs()) {
            const auto events = p->Events_prg();
            // A program is always given its events collection when it is made or loaded.
            if (!events) raiseRuntime(errObjectNotSet, QStringLiteral("Controllers.TotalEventCount"));
            n += events->count();
        }
    }
    return toInt32(n, QStringLiteral("Controllers.TotalEventCount"));
}

// Worked out anew on each call and also kept in m_violations, which is why the method is not
// const.
QString Controllers::Violations()
{
    m_violations = mergedViolations(*this);
    return m_violations;
}

} // namespace zam
