/*
 * Holds a watering program's schedule flags and the collection that files programs by ProgramID.
 * The schedule kind is kept as separate flags, which setScheduleType makes exclusive and
 * ScheduleType reads back in a fixed precedence. The lookups by local number pick a program by key
 * or through the collection's current key, then scan its start or run times and move that child
 * collection's current key to the match. They return just a bool, so callers reach the match
 * through the child's current key afterwards.
 */
#include "zamcore/cProgram.h"

#include "zamcore/BulkAllocator.h"

#include "zamplatform/Numeric.h"
#include "zamplatform/Random.h"

namespace zam {

cProgram::cProgram() = default;

std::shared_ptr<zam::RunTimes> cProgram::RunTimes()
{
    // Created on first use, so callers get a collection even when none was assigned, and later
    // calls return the same one.
    if (!m_RunTimes) m_RunTimes = std::make_shared<zam::RunTimes>();
    return m_RunTimes;
}

std::shared_ptr<zam::StartTimes> cProgram::StartTimes()
{
    if (!m_StartTimes) m_StartTimes = std::make_shared<zam::StartTimes>();
    return m_StartTimes;
}

// The flags are tested in order and the first one set wins: with both m_Odd and m_Interval true
// the result is odd_st. With none set it falls back to Weekday_st.
ScheduleTypes_ZAM cProgram::ScheduleType() const
{
    if (m_Weekday) return Weekday_st;
    if (m_Odd) return odd_st;
    if (m_Even) return even_st;
    if (m_Interval) return interval_st;
    return Weekday_st;
}

void cProgram::setScheduleType(ScheduleTypes_ZAM v)
{
    switch (v) {
    case Weekday_st:
        m_Weekday = true;
        m_Odd = m_Even = m_Interval = false;
        break;
    case odd_st:
        m_Odd = true;
        m_Weekday = m_Even = m_Interval = false;
        break;
    case even_st:
        m_Even = true;
        m_Weekday = m_Odd = m_Interval = false;
        break;
    case interval_st:
        // An interval schedule starts from a clean slate: no length and no weekday flags.
        m_Interval = true;
        m_Weekday = m_Odd = m_Even = false;
        m_IntervalDays = 0;
        for (bool& d : m_Days) d = false;
        break;
    // An unrecognized value leaves all the flags as they were.
    default: break;
    }
}

bool cProgram::WaterDay(EnumDayNames iDay) const
{
    if (iDay >= eSunday && iDay <= eSaturday) return m_Days[iDay];
    if (iDay == eEvenDay) return m_Even;
    if (iDay == eOddDay) return m_Odd;
    return false;
}

// Changes one flag without clearing the others, unlike setScheduleType. Setting eEvenDay while
// m_Odd is true leaves both set, and ScheduleType then reports odd_st unless m_Weekday is set as
// well.
void cProgram::setWaterDay(EnumDayNames iDay, bool v)
{
    if (iDay >= eSunday && iDay <= eSaturday)
        m_Days[iDay] = v;
    else if (iDay == eEvenDay)
        m_Even = v;
    else if (iDay == eOddDay)
        m_Odd = v;
}

void cProgram::ClearExistingEvents()
{
    // Events are not created on demand as start and run times are; a program without them raises
    // errObjectNotSet here.
    if (!m_Events) raiseRuntime(errObjectNotSet, QStringLiteral("cProgram.ClearExistingEvents"));
    m_Events->RemoveAll();
}

Programs::Programs()
    : IdKeyedCollection<cProgram, 'P', 'R', 'O'>({QStringLiteral("Programs"), ItemMiss::ElementNotFound, false})
{}

Programs::Ptr Programs::Add(qint32 ProgramID, qint32 LocalID, qint32 ControllerID, bool Weekday, bool EveryOtherDay,
                            bool Interval, bool Sunday, bool Monday, bool Tuesday, bool Wednesday, bool Thursday,
                            bool Friday, bool Saturday, bool Odd, bool Even, qint32 IntervalDays, DateTime FirstDate,
                            bool ModifiedFlag, std::shared_ptr<zam::StartTimes> STimes,
                            std::shared_ptr<zam::RunTimes> RTimes, std::shared_ptr<zam::Events> PEvents, QString* sKey)
{
    auto p = std::allocate_shared<cProgram>(BulkAllocator<cProgram>());
    p->setProgramID(ProgramID);
    p->setLocalID(LocalID);
    p->setControllerID(ControllerID);
    p->setWeekday_p(Weekday);
    p->setEveryOtherDay(EveryOtherDay);
    p->setInterval(Interval);
    p->setSunday(Sunday);
    p->setMonday(Monday);
    p->setTuesday(Tuesday);
    p->setWednesday(Wednesday);
    p->setThursday(Thursday);
    p->setFriday(Friday);
    p->setSaturday(Saturday);
    p->setOdd(Odd);
    p->setEven(Even);
    p->setIntervalDays(IntervalDays);
    p->setFirstDate(FirstDate);
    p->setModifiedFlag(ModifiedFlag);
    p->setStartTimes(std::move(STimes));
    p->setRunTimes(std::move(RTimes));
    p->setEvents_prg(std::move(PEvents));
    const QString key = makeKey(QStringLiteral("PRO"), ProgramID);
    if (sKey) *sKey = key;
    addWithKey(key, p);
    return p;
}

namespace {
// The program a by-local-number lookup works on: the current one for "CURR" (none when nothing is
// current); any other key must name a filed program, else the store's own missing-key error.
Programs::Ptr programForLookup(const Programs& programs, const QString& progKey, const QString& source)
{
    QString key = progKey;
    if (key == QLatin1String("CURR")) {
        key = programs.CurrentKey();
        // Having no current program counts as an ordinary miss: both callers turn this null into
        // false.
        if (key == QLatin1String("NONE")) return nullptr;
    }
    auto p = programs.find(key);
    if (!p) raiseRuntime(errInvalidProcedureCall, source);
    return p;
}
} // namespace

bool Programs::StartTimeByLocalID(qint32 LocalID, const QString& progKey)
{
    auto p = programForLookup(*this, progKey, QStringLiteral("Programs.StartTimeByLocalID"));
    if (!p) return false;
    auto sts = p->StartTimes();
    for (const auto& st : *sts) {
        if (st->LocalID() == LocalID) {
            // The current key moves to the first match and is built from StartTimeID, not from the
            // LocalID searched for. On a miss it stays where it was.
            sts->setCurrentKey(makeKey(QStringLiteral("STT"), st->StartTimeID()));
            return true;
        }
    }
    return false;
}

bool Programs::RunTimeByLocalID(qint32 LocalID, const QString& progKey)
{
    auto p = programForLookup(*this, progKey, QStringLiteral("Programs.RunTimeByLocalID"));
    if (!p) return false;
    auto rts = p->RunTimes();
    for (const auto& rt : *rts) {
        if (rt->LocalID() == LocalID) {
            rts->setCurrentKey(makeKey(QStringLiteral("RUN"), rt->RunTimeID()));
            return true;
        }
    }
    return false;
}

// Returns one letter per run time, chosen by the program's position: programs holding 2, 0 and 3
// run times give "AACCC". A program with no run times still uses up its letter. The argument must
// convert to a number, but its value does not affect the text.
QString Programs::RunTimeUsage(const QVariant& RunTimeLocalID) const
{
    bool ok = false;
    const double n = RunTimeLocalID.toDouble(&ok);
    if (!ok) raiseRuntime(errTypeMismatch, QStringLiteral("Programs.RunTimeUsage"));
    (void)toInt16(n, QStringLiteral("Programs.RunTimeUsage"));

    QString usage;
    int position = 0;
    for (const auto& p : *this) {
        const QChar letter(QLatin1Char('A').unicode() + position);
        usage += QString(p->RunTimes()->count(), letter);
        ++position;
    }
    return usage;
}

} // namespace zam
