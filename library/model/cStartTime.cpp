/*
 * Keeps a start time as text and as a SlotTime, set together, plus an optional predicted start
 * that is allocated on first write. The prediction is held either as seconds or as bare text, and
 * the readers try the seconds first. StartTimes builds filled-in records and files them under a
 * key made from their ID.
 */
#include "zamcore/cStartTime.h"

#include "zamcore/modThing.h"
#include "zamplatform/Regional.h"

namespace zam {

void cStartTime::setStartTime(const QString& v)
{
    m_StartTime.set(v);
    m_time = SlotTime::read(v);
}

void cStartTime::setSlotTime(SlotTime time, const QString& shortTimeFormat)
{
    m_StartTime.set(time.text(shortTimeFormat));
    // Takes the time as given instead of reading it back from the formatted text.
    m_time = time;
}

cStartTime::cStartTime(const cStartTime& other)
    : m_StartTimeID(other.m_StartTimeID), m_LocalID(other.m_LocalID), m_ProgramID(other.m_ProgramID),
      m_ModifiedFlag(other.m_ModifiedFlag), m_time(other.m_time), m_StartTime(other.m_StartTime),
      m_Predicted(other.m_Predicted ? std::make_unique<Predicted>(*other.m_Predicted) : nullptr)
{}

cStartTime& cStartTime::operator=(const cStartTime& other)
{
    // The copy is completed before this object changes, then moved in. Without a move assignment
    // this line would call itself endlessly.
    if (this != &other) *this = cStartTime(other);
    return *this;
}

QString cStartTime::PredictedStart() const
{
    if (!m_Predicted) return {};
    // Negative seconds mean that only text was given. Otherwise 90000 seconds wraps to 3600, one
    // hour past midnight.
    if (m_Predicted->seconds < 0) return m_Predicted->text;
    // A start pushed past midnight shows its time on the next day.
    return Regional::longTime(SecondsToTime(m_Predicted->seconds % 86400));
}

bool cStartTime::hasPredictedStart() const
{
    if (!m_Predicted) return false;
    if (m_Predicted->seconds >= 0) return true;
    // PredictedStart still returns the text "NONE", though it counts as no prediction here.
    return !m_Predicted->text.isEmpty() && m_Predicted->text != QLatin1String("NONE");
}

std::optional<MinuteOfDay> cStartTime::PredictedStartMinute() const
{
    if (!m_Predicted) return std::nullopt;
    if (m_Predicted->seconds >= 0) return MinuteOfDay::ofSeconds(m_Predicted->seconds);
    // Only the text is known.
    DateTime t;
    // Unreadable text gives no minute, even where hasPredictedStart is true.
    if (m_Predicted->text.isEmpty() || !Regional::tryParse(m_Predicted->text, t)) return std::nullopt;
    return MinuteOfDay::ofTime(t);
}

cStartTime::Predicted& cStartTime::predicted()
{
    if (!m_Predicted) m_Predicted = std::make_unique<Predicted>();
    return *m_Predicted;
}

void cStartTime::SetPredictedStart(const QString& text)
{
    Predicted& p = predicted();
    p.text = text;
    // Marks the text as the value to read.
    p.seconds = -1;
    p.runDate = DateTime::zero();
}

void cStartTime::SetPredictedStart(qint32 seconds, DateTime runDate)
{
    Predicted& p = predicted();
    p.text.clear();
    p.seconds = seconds;
    p.runDate = runDate.datePart();
}

StartTimes::StartTimes()
    : IdKeyedCollection<cStartTime, 'S', 'T', 'T'>({QStringLiteral("StartTimes"), ItemMiss::StoreError, false})
{}

StartTimes::Ptr StartTimes::Add(qint32 StartTimeID, qint32 LocalID, qint32 ProgramID, const QString& StartTime,
                                bool ModifiedFlag, QString* sKey)
{
    auto st = std::make_shared<cStartTime>();
    st->setStartTimeID(StartTimeID);
    st->setLocalID(LocalID);
    st->setProgramID(ProgramID);
    st->setStartTime(StartTime);
    st->setModifiedFlag(ModifiedFlag);
    const QString key = makeKey(QStringLiteral("STT"), StartTimeID);
    if (sKey) *sKey = key;
    addWithKey(key, st);
    return st;
}

} // namespace zam
