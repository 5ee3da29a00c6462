#pragma once

#include "zamcore/Enums.h"
#include "zamplatform/DateTime.h"

#include <QString>
#include <QtGlobal>

namespace zam {

// A weekly window in which watering is allowed or forbidden. Published for completeness: the system
// uses non-water windows instead, and nothing creates or stores this record.
class cWaterWindow {
public:
    // Always answers NonWater_wwt, whatever the time asked and the record's fields.
    EnumWaterWindowType WindowAtTime(const QString& QueryTime) const;
    bool EnableFlag() const { return m_EnableFlag; }
    void setEnableFlag(bool v) { m_EnableFlag = v; }
    qint16 WindowType() const { return m_WindowType; }
    void setWindowType(qint16 v) { m_WindowType = v; }
    DateTime EndTime() const { return m_EndTime; }
    void setEndTime(DateTime v) { m_EndTime = v; }
    DateTime StartTime() const { return m_StartTime; }
    void setStartTime(DateTime v) { m_StartTime = v; }
    qint16 WeekDayNumber() const { return m_WeekDayNumber; }
    void setWeekDayNumber(qint16 v) { m_WeekDayNumber = v; }
    // The owner kind (EnumDeviceType).
    qint32 DeviceType() const { return m_DeviceType; }
    void setDeviceType(qint32 v) { m_DeviceType = v; }
    qint32 DeviceID() const { return m_DeviceID; }
    void setDeviceID(qint32 v) { m_DeviceID = v; }
    qint32 WaterWindowID() const { return m_WaterWindowID; }
    void setWaterWindowID(qint32 v) { m_WaterWindowID = v; }

private:
    qint32 m_WaterWindowID = 0;
    qint32 m_DeviceID = 0;
    qint32 m_DeviceType = 0;
    qint16 m_WeekDayNumber = 0;
    DateTime m_StartTime;
    DateTime m_EndTime;
    qint16 m_WindowType = 0;
    bool m_EnableFlag = false;
};

} // namespace zam
