#include "zamcore/cStartTime.h"

#include "zamplatform/Regional.h"

namespace zam {

qint32 cStartTime::StartTimeSAM() const
{
    // "OFF", an empty slot or any text that is no time of day has no start.
    DateTime t;
    if (!Regional::tryParse(m_StartTime, t)) return -1;
    return t.secondsOfDay();
}

void cStartTime::SetPredictedStart(const QString& text)
{
    m_PredictedStart = text;
    m_PredictedSeconds = -1;
    m_PredictedRunDate = DateTime::zero();
}

void cStartTime::SetPredictedStart(const QString& text, qint32 seconds, DateTime runDate)
{
    m_PredictedStart = text;
    m_PredictedSeconds = seconds;
    m_PredictedRunDate = runDate.datePart();
}

StartTimes::StartTimes() : IdKeyedCollection<cStartTime, 'S', 'T', 'T'>({QStringLiteral("StartTimes"), ItemMiss::StoreError, false}) {}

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
