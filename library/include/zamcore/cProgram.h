#pragma once

#include "zamcore/Enums.h"
#include "zamcore/IXMLPersist.h"
#include "zamcore/KeyedCollection.h"
#include "zamcore/cEvent.h"
#include "zamcore/cRunTime.h"
#include "zamcore/cStartTime.h"
#include "zamplatform/DateTime.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <memory>
#include <optional>

namespace zam {

class Stations;

// Bits of the lParam of cProgram::ReturnTotalRunTime and SetPredictedStartTimes.
enum RunTimeModeBits : qint32 {
    rtPlainSum = 0x1,    // answer the plain sum of the run seconds; no cycles, soaks or valve delays
    rtBuildEvents = 0x4, // build the predicted events of the given day into Events_prg
    rtKeepEvents = 0x80, // with rtBuildEvents: keep the events already there
};

// One watering program of a controller (A to D): its water-day schedule, its start times, its
// per-station run times and its predicted watering events.
class cProgram {
public:
    // Creating a program touches nothing outside it (the library's generator is not reseeded).
    cProgram();

    // The water-date rules (NextWaterDate, nextWaterDay, watersOn, RemainingDays) are defined in
    // prediction/cProgramSchedule.cpp.
    // The next water date on or after fromDate (noDate() stands for today), as date text in the
    // user's locale, or "NONE" when the schedule has no water date in its search range.
    QString NextWaterDate(DateTime fromDate = DateTime::noDate()) const;
    // The same answer as a date value: the day (with fromDate's time of day for the weekday, odd and
    // even rules), or nothing.
    std::optional<DateTime> nextWaterDay(DateTime fromDate = DateTime::noDate()) const;
    // Whether the program waters on the calendar day of `day`.
    bool watersOn(DateTime day) const;

    // Empties Events_prg; raises 91 when the program holds no Events collection.
    void ClearExistingEvents();

    // How long the program runs once started, in seconds: run times with season adjust, split into
    // cycles of each station's cycle time, soaks between cycles of a station, stationDelay added to
    // every cycle, all stations interleaved. lParam bits (RunTimeModeBits) may ask for the plain sum
    // instead, or for the day fromDate's predicted events to be built into Events_prg. Any failure
    // of the arithmetic answers 0; an event that cannot be filed raises. progDate is not used.
    // Defined in prediction/cProgramRunTime.cpp.
    qint32 ReturnTotalRunTime(const std::shared_ptr<Stations>& ptrStations, qint32 lParam = 2, qint32 stationDelay = 0,
                              DateTime fromDate = DateTime::noDate(), qint16 SeasonalAdjust = 100,
                              DateTime progDate = DateTime::zero());

    // Days from today until the next water day of the interval schedule; raises 6 when the answer
    // does not fit 16 bits. Assigning a different value moves FirstDate to today plus that many
    // days and sets ModifiedFlag.
    qint16 RemainingDays() const;
    void setRemainingDays(qint16 v);

    // Created empty on first read when absent.
    std::shared_ptr<zam::RunTimes> RunTimes();
    void setRunTimes(std::shared_ptr<zam::RunTimes> v) { m_RunTimes = std::move(v); }
    std::shared_ptr<zam::StartTimes> StartTimes();
    void setStartTimes(std::shared_ptr<zam::StartTimes> v) { m_StartTimes = std::move(v); }
    // Whether the collections are held, without creating them.
    bool hasRunTimes() const { return m_RunTimes != nullptr; }
    bool hasStartTimes() const { return m_StartTimes != nullptr; }

    // The schedule kind as seen through the four kind flags (Weekday_p, Odd, Even, Interval, in
    // that order of precedence; none set reads as a weekday schedule).
    ScheduleTypes_ZAM ScheduleType() const;
    void setScheduleType(ScheduleTypes_ZAM v);

    bool ModifiedFlag() const { return m_ModifiedFlag; }
    void setModifiedFlag(bool v) { m_ModifiedFlag = v; }
    // Anchor of the interval schedule: a water day from which the interval counts both ways.
    DateTime FirstDate() const { return m_FirstDate; }
    void setFirstDate(DateTime v) { m_FirstDate = v; }
    qint32 IntervalDays() const { return m_IntervalDays; }
    void setIntervalDays(qint32 v) { m_IntervalDays = v; }
    bool Even() const { return m_Even; }
    void setEven(bool v) { m_Even = v; }
    bool Odd() const { return m_Odd; }
    void setOdd(bool v) { m_Odd = v; }
    bool Saturday() const { return m_Days[6]; }
    void setSaturday(bool v) { m_Days[6] = v; }
    bool Friday() const { return m_Days[5]; }
    void setFriday(bool v) { m_Days[5] = v; }
    bool Thursday() const { return m_Days[4]; }
    void setThursday(bool v) { m_Days[4] = v; }
    bool Wednesday() const { return m_Days[3]; }
    void setWednesday(bool v) { m_Days[3] = v; }
    bool Tuesday() const { return m_Days[2]; }
    void setTuesday(bool v) { m_Days[2] = v; }
    bool Monday() const { return m_Days[1]; }
    void setMonday(bool v) { m_Days[1] = v; }
    bool Sunday() const { return m_Days[0]; }
    void setSunday(bool v) { m_Days[0] = v; }
    bool Interval() const { return m_Interval; }
    void setInterval(bool v) { m_Interval = v; }
    // Stored, loaded and saved only.
    bool EveryOtherDay() const { return m_EveryOtherDay; }
    void setEveryOtherDay(bool v) { m_EveryOtherDay = v; }
    bool Weekday_p() const { return m_Weekday; }
    void setWeekday_p(bool v) { m_Weekday = v; }
    qint32 ControllerID() const { return m_ControllerID; }
    void setControllerID(qint32 v) { m_ControllerID = v; }
    // Program number on its controller: 1 (A) to 4 (D).
    qint32 LocalID() const { return m_LocalID; }
    void setLocalID(qint32 v) { m_LocalID = v; }
    qint32 ProgramID() const { return m_ProgramID; }
    void setProgramID(qint32 v) { m_ProgramID = v; }
    // Handed in by whoever creates the program; never created by the program itself.
    const std::shared_ptr<zam::Events>& Events_prg() const { return m_Events; }
    void setEvents_prg(std::shared_ptr<zam::Events> v) { m_Events = std::move(v); }

    // One day flag: eSunday..eSaturday the weekday flags, eEvenDay Even, eOddDay Odd; any other
    // value reads False and ignores an assignment.
    bool WaterDay(EnumDayNames iDay) const;
    void setWaterDay(EnumDayNames iDay, bool v);

private:
    friend class ModelInternals;

    // The four rules of NextWaterDate, and the odd/even search nothing calls (defined in
    // prediction/cProgramSchedule.cpp).
    std::optional<DateTime> NextWeekdayWaterDate(DateTime fromDate) const;
    std::optional<DateTime> NextOddWaterDate(DateTime fromDate) const;
    std::optional<DateTime> NextEvenWaterDate(DateTime fromDate) const;
    std::optional<DateTime> NextIntervalWaterDate(DateTime fromDate) const;
    QString NextOddEvenWaterDate(DateTime fromDate = DateTime::noDate()) const;

    // Moves every predicted event to its start time's predicted start on the event's own water day
    // (computed afresh from where the event sits in its run, so applying again changes nothing).
    // Raises the start-time lookup error for an event whose start time is not among the program's.
    // Defined in prediction/cProgramRunTime.cpp, called by the predicted-start engine.
    void ApplyPredictedStartTimes();
    // The same for the events of one start time on one water day only.
    void applyPredictedStart(const cStartTime& startTime, DateTime waterDay);

    qint32 m_ProgramID = 0;
    qint32 m_LocalID = 0;
    qint32 m_ControllerID = 0;
    bool m_Weekday = false;
    bool m_EveryOtherDay = false;
    bool m_Interval = false;
    bool m_Days[7] = {false, false, false, false, false, false, false};
    bool m_Odd = false;
    bool m_Even = false;
    qint32 m_IntervalDays = 0;
    DateTime m_FirstDate;
    bool m_ModifiedFlag = false;
    std::shared_ptr<zam::StartTimes> m_StartTimes;
    std::shared_ptr<zam::RunTimes> m_RunTimes;
    std::shared_ptr<zam::Events> m_Events;
};

// The watering programs of one controller, filed under "PRO" & ProgramID; a miss in Item raises
// -1000 "Programs.Item [get]".
class Programs : public IdKeyedCollection<cProgram, 'P', 'R', 'O'>, public IXMLPersist {
public:
    Programs();

    Ptr Add(qint32 ProgramID, qint32 LocalID, qint32 ControllerID, bool Weekday, bool EveryOtherDay, bool Interval,
            bool Sunday, bool Monday, bool Tuesday, bool Wednesday, bool Thursday, bool Friday, bool Saturday, bool Odd,
            bool Even, qint32 IntervalDays, DateTime FirstDate, bool ModifiedFlag,
            std::shared_ptr<zam::StartTimes> STimes, std::shared_ptr<zam::RunTimes> RTimes,
            std::shared_ptr<zam::Events> PEvents, QString* sKey = nullptr);

    // Makes the start time (run time) with that local number current in the program under progKey
    // ("CURR": the current program). False when no program is current or no slot matches; a
    // progKey under which no program is filed raises the store's own error.
    bool StartTimeByLocalID(qint32 LocalID, const QString& progKey = QStringLiteral("CURR"));
    bool RunTimeByLocalID(qint32 LocalID, const QString& progKey = QStringLiteral("CURR"));

    // A letter per run time of every program, the letter of the program's position ("A" for the
    // first): kept for the published interface; nothing calls it. The argument must convert to a
    // 16-bit number (else error 13) and is otherwise unused.
    QString RunTimeUsage(const QVariant& RunTimeLocalID) const;

private:
    // Program IDs come from the root object's counter; this collection keeps none of its own.
    using KeyedCollection<cProgram>::NextID;
    using KeyedCollection<cProgram>::setNextID;
};

} // namespace zam
