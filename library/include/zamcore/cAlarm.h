#pragma once

#include "zamcore/Enums.h"
#include "zamcore/IXMLPersist.h"
#include "zamcore/KeyedCollection.h"

#include <QString>
#include <memory>

namespace zam {

// A fault or event a controller's site interface reported and the synchronization uploaded. The
// library stores the fields as given and never interprets date, time or duration.
class cAlarm {
public:
    // True until the user has seen the alarm.
    bool NotReadFlag() const { return m_notReadFlag; }
    void setNotReadFlag(bool v) { m_notReadFlag = v; }
    bool CompleteFlag() const { return m_completeFlag; }
    void setCompleteFlag(bool v) { m_completeFlag = v; }
    // Minutes.
    qint32 Duration() const { return m_duration; }
    void setDuration(qint32 v) { m_duration = v; }
    // The alarm's time, as a date-time text.
    const QString& StartTime() const { return m_startTime; }
    void setStartTime(const QString& v) { m_startTime = v; }
    // The alarm's date, as a date-time text.
    const QString& AlarmDate() const { return m_alarmDate; }
    void setAlarmDate(const QString& v) { m_alarmDate = v; }
    // The alarm code (EnumAlarmType names 0 to 8; any value is kept).
    qint32 AlarmType() const { return m_alarmType; }
    void setAlarmType(qint32 v) { m_alarmType = v; }
    qint32 ControllerID() const { return m_controllerID; }
    void setControllerID(qint32 v) { m_controllerID = v; }
    // The number of the alarm within its controller.
    qint32 LocalID() const { return m_localID; }
    void setLocalID(qint32 v) { m_localID = v; }
    qint32 AlarmID() const { return m_alarmID; }
    void setAlarmID(qint32 v) { m_alarmID = v; }

private:
    qint32 m_alarmID = 0;
    qint32 m_localID = 0;
    qint32 m_controllerID = 0;
    qint32 m_alarmType = 0;
    QString m_alarmDate;
    QString m_startTime;
    qint32 m_duration = 0;
    bool m_completeFlag = false;
    bool m_notReadFlag = false;
};

// The alarms of one controller, filed under "ALM" & AlarmID. A miss in Item raises -1000.
class Alarms : public KeyedCollection<cAlarm>, public IXMLPersist {
public:
    Alarms();

    Ptr Add(qint32 AlarmID, qint32 LocalID, qint32 ControllerID, qint32 AlarmType, const QString& AlarmDate,
            const QString& StartTime, qint32 Duration, bool CompleteFlag, bool NotReadFlag, QString* sKey = nullptr);
};

} // namespace zam
