#pragma once

#include "zamcore/IXMLPersist.h"
#include "zamcore/KeyedCollection.h"
#include "zamcore/MinuteOfDay.h"
#include "zamcore/SharedText.h"
#include "zamcore/SlotTime.h"
#include "zamplatform/DateTime.h"

#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>

namespace zam {

// One start-time slot of a watering program: a time of day, or "OFF" for an empty slot, with the
// predicted start the stacking of the controller's programs gives it.
class cStartTime {
public:
    cStartTime() = default;
    cStartTime(const cStartTime& other);
    cStartTime& operator=(const cStartTime& other);
    cStartTime(cStartTime&&) noexcept = default;
    cStartTime& operator=(cStartTime&&) noexcept = default;
    ~cStartTime() = default;

    // Send mark: the slot must be sent to the controller.
    bool ModifiedFlag() const { return m_ModifiedFlag; }
    void setModifiedFlag(bool v) { m_ModifiedFlag = v; }
    // Seconds after midnight of the slot's time, hour x 3600 + minute x 60 + second; -1 when it is off
    // or none.
    qint32 StartTimeSAM() const { return m_time.secondsOfDay(); }
    // A time of day in the short time format, or "OFF": the text of the slot's time as the file and
    // callers read it, made when the time was set.
    const QString& StartTime() const { return m_StartTime.text(); }
    // Sets the time a text stands for (SlotTime::read), the text being kept as given.
    void setStartTime(const QString& v);

    // The time of the slot: what the library reads.
    SlotTime slotTime() const { return m_time; }
    // Sets the time, StartTime becoming its text in the short time format given ("OFF" for off; no
    // text for none).
    void setSlotTime(SlotTime time, const QString& shortTimeFormat);
    // The slot's minute (its seconds dropped); none for off and none.
    std::optional<MinuteOfDay> StartMinute() const { return m_time.minute(); }
    // Sets a minute, or off for none (setSlotTime).
    void setStartMinute(std::optional<MinuteOfDay> minute, const QString& shortTimeFormat)
    {
        setSlotTime(SlotTime::minuteOrOff(minute), shortTimeFormat);
    }
    // Whether the slot is empty ("OFF").
    bool isOff() const { return m_time.isOff(); }
    qint32 ProgramID() const { return m_ProgramID; }
    void setProgramID(qint32 v) { m_ProgramID = v; }
    // Slot number within the program, from 1.
    qint32 LocalID() const { return m_LocalID; }
    void setLocalID(qint32 v) { m_LocalID = v; }
    qint32 StartTimeID() const { return m_StartTimeID; }
    void setStartTimeID(qint32 v) { m_StartTimeID = v; }
    // Time-of-day text of the predicted start (long time format, made from the stacked seconds when
    // read); empty until predicted; a text set alone is given back as it was set.
    QString PredictedStart() const;
    // Whether the slot has a start to move its events to: stacked seconds, or a text set alone that is
    // neither empty nor "NONE".
    bool hasPredictedStart() const;
    // The predicted start's minute of day; none while nothing is predicted (an empty text, "NONE",
    // or a text that is no time of day). A start pushed past midnight shows its time on the next day.
    std::optional<MinuteOfDay> PredictedStartMinute() const;

    // The stacked start in seconds after the run date's midnight; -1 when only a text is known.
    qint32 predictedStartSeconds() const { return m_Predicted ? m_Predicted->seconds : -1; }
    // The run date the predicted start belongs to; zero when it belongs to no particular day.
    DateTime predictedRunDate() const { return m_Predicted ? m_Predicted->runDate : DateTime(); }

private:
    friend class ModelInternals;
    // Set by the prediction only. The predicted start as a text alone (no known day or absolute
    // seconds), kept as given.
    void SetPredictedStart(const QString& text);
    // The predicted start as the stacked start in seconds after the midnight of its run date (it may
    // exceed 86400 when the start was pushed past midnight) and that run date; DateTime::zero() as
    // run date when the slot took part in no day's stacking. Its text is made when read.
    void SetPredictedStart(qint32 seconds, DateTime runDate);

    // What the prediction set: kept apart, made when first set (a maximal network holds 320,000
    // start times, and an opening predicts none of them). The text only where a text alone was set.
    struct Predicted {
        qint32 seconds = -1;
        DateTime runDate;
        QString text;
        friend bool operator==(const Predicted&, const Predicted&) = default;
    };
    Predicted& predicted();

    qint32 m_StartTimeID = 0;
    qint32 m_LocalID = 0;
    qint32 m_ProgramID = 0;
    bool m_ModifiedFlag = false;
    SlotTime m_time;
    // The text of m_time (an opening gives the slots of one time the same text).
    SharedText m_StartTime;
    std::unique_ptr<Predicted> m_Predicted;
};
static_assert(sizeof(void*) != 8 || sizeof(cStartTime) <= 32);

// The start-time slots of one program, filed under "STT" & StartTimeID; a miss in Item passes the
// store's own error on.
class StartTimes : public IdKeyedCollection<cStartTime, 'S', 'T', 'T'>, public IXMLPersist {
public:
    StartTimes();

    Ptr Add(qint32 StartTimeID, qint32 LocalID, qint32 ProgramID, const QString& StartTime, bool ModifiedFlag,
            QString* sKey = nullptr);
};

} // namespace zam
