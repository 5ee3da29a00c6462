#pragma once

#include "zamcore/IXMLPersist.h"
#include "zamcore/KeyedCollection.h"
#include "zamplatform/DateTime.h"

#include <QString>
#include <QtGlobal>
#include <memory>

namespace zam {

// A predicted watering event: one station of one program waters from StartTime for Duration
// seconds at WaterFlowFactor. The run-time arithmetic also uses the record as its working record
// for one cycle of one station (the fields from StartTimeLocalSeconds on).
class cEvent {
public:
    qint32 WaterFlowFactor() const { return m_WaterFlowFactor; }
    void setWaterFlowFactor(qint32 v) { m_WaterFlowFactor = v; }
    // Seconds, the valve delay included.
    qint32 Duration() const { return m_Duration; }
    void setDuration(qint32 v) { m_Duration = v; }
    DateTime StartTime() const { return m_StartTime; }
    void setStartTime(DateTime v) { m_StartTime = v; }
    DateTime EventDate() const { return m_EventDate; }
    void setEventDate(DateTime v) { m_EventDate = v; }
    qint32 ProgramLocalID() const { return m_ProgramLocalID; }
    void setProgramLocalID(qint32 v) { m_ProgramLocalID = v; }
    qint32 StationID() const { return m_StationID; }
    void setStationID(qint32 v) { m_StationID = v; }
    qint32 LocalID() const { return m_LocalID; }
    void setLocalID(qint32 v) { m_LocalID = v; }
    qint32 EventID() const { return m_EventID; }
    void setEventID(qint32 v) { m_EventID = v; }
    // Never set by the library: an event carries no violation of its own.
    bool FlowViolation() const { return false; }
    bool WindowViolation() const { return false; }
    QString Violations() const { return {}; }
    qint32 StartTimeID() const { return m_StartTimeID; }
    void setStartTimeID(qint32 v) { m_StartTimeID = v; }
    qint32 StartTimeLocalSeconds() const { return m_StartTimeLocalSeconds; }
    void setStartTimeLocalSeconds(qint32 v) { m_StartTimeLocalSeconds = v; }
    qint32 SoakDuration() const { return m_SoakDuration; }
    void setSoakDuration(qint32 v) { m_SoakDuration = v; }
    qint32 NextRuntimeOKTimeToSched() const { return m_NextRuntimeOKTimeToSched; }
    void setNextRuntimeOKTimeToSched(qint32 v) { m_NextRuntimeOKTimeToSched = v; }
    qint32 NextCycleOKTimeToSched() const { return m_NextCycleOKTimeToSched; }
    void setNextCycleOKTimeToSched(qint32 v) { m_NextCycleOKTimeToSched = v; }
    qint32 PreviousEventID() const { return m_PreviousEventID; }
    void setPreviousEventID(qint32 v) { m_PreviousEventID = v; }
    bool Scheduled() const { return m_Scheduled; }
    void setScheduled(bool v) { m_Scheduled = v; }
    qint16 CycleCount() const { return m_CycleCount; }
    void setCycleCount(qint16 v) { m_CycleCount = v; }
    const std::shared_ptr<cEvent>& PreviousCycle() const { return m_PreviousCycle; }
    void setPreviousCycle(std::shared_ptr<cEvent> v) { m_PreviousCycle = std::move(v); }
    qint32 ParentRuntimeArrIndex() const { return m_ParentRuntimeArrIndex; }
    void setParentRuntimeArrIndex(qint32 v) { m_ParentRuntimeArrIndex = v; }

    // Where a predicted event sits in its program's run, so that moving it to its start time's
    // predicted start is computed from scratch each time (applying twice changes nothing). waterDay
    // is the day the run belongs to (midnight), runOffsetSeconds the event's offset from the start
    // of the run, plannedStartSeconds the programmed start time of day. Set by the prediction only.
    bool hasRunPlacement() const { return m_hasPlacement; }
    DateTime waterDay() const { return m_WaterDay; }
    qint32 runOffsetSeconds() const { return m_RunOffset; }
    qint32 plannedStartSeconds() const { return m_PlannedStart; }

private:
    friend class ModelInternals;
    void setRunPlacement(DateTime waterDay, qint32 plannedStartSeconds, qint32 runOffsetSeconds);

    // Wide members first, then the 32-bit ones, then the small ones: no padding between them (a
    // maximal day holds 19 million events; each byte here is 19 MB).
    DateTime m_StartTime;
    DateTime m_EventDate;
    DateTime m_WaterDay;
    std::shared_ptr<cEvent> m_PreviousCycle;
    qint32 m_WaterFlowFactor = 0;
    qint32 m_Duration = 0;
    qint32 m_ProgramLocalID = 0;
    qint32 m_StationID = 0;
    qint32 m_LocalID = 0;
    qint32 m_EventID = 0;
    qint32 m_StartTimeID = 0;
    qint32 m_StartTimeLocalSeconds = 0;
    qint32 m_SoakDuration = 0;
    qint32 m_NextRuntimeOKTimeToSched = 0;
    qint32 m_NextCycleOKTimeToSched = 0;
    qint32 m_PreviousEventID = 0;
    qint32 m_ParentRuntimeArrIndex = 0;
    qint32 m_PlannedStart = 0;
    qint32 m_RunOffset = 0;
    qint16 m_CycleCount = 0;
    bool m_Scheduled = false;
    bool m_hasPlacement = false;
};

// The predicted events of one program, filed under "EVE" & EventID; a miss in Item raises -1000
// "Events.Item [get]".
class Events : public KeyedCollection<cEvent>, public IXMLPersist {
public:
    Events();

    // Files a new event under its own ID; when that ID is taken, under fresh IDs drawn from the
    // library's generator (0 to 100000), and as a last resort under one above the highest ID filed.
    // Returns the event with the ID it was filed under; raises 457 (duplicate key) when no attempt
    // succeeds, so no event is ever dropped unnoticed. sKey receives the key last tried.
    Ptr Add(qint32 EventID, qint32 LocalID, qint32 StartTimeID, qint32 StationID, qint32 ProgramLocalID,
            DateTime EventDate, DateTime StartTime, qint32 Duration, qint32 WaterFlowFactor, QString* sKey = nullptr);
    // Removes every event.
    void RemoveAll();
};

} // namespace zam
