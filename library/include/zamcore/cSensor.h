#pragma once

#include "zamcore/IXMLPersist.h"
#include "zamcore/KeyedCollection.h"

#include <QString>
#include <QtGlobal>

namespace zam {

// One sensor of a controller as an object of its own. Controllers keep their sensor settings in
// their three slots; this class and its collection are published for clients that want objects.
class cSensor {
public:
    // Number of the sensor on its controller; the collection files the sensor under it.
    qint32 SensorNumber() const { return m_SensorNumber; }
    void setSensorNumber(qint32 v) { m_SensorNumber = v; }
    // An EnumSensorResp value: ignore, report, local, global.
    qint16 SensorResponse() const { return m_SensorResponse; }
    void setSensorResponse(qint16 v) { m_SensorResponse = v; }
    // An EnumSensorType value.
    qint32 SensorType() const { return m_SensorType; }
    void setSensorType(qint32 v) { m_SensorType = v; }
    // Minutes.
    qint32 SensorTriggerDelay() const { return m_SensorTriggerDelay; }
    void setSensorTriggerDelay(qint32 v) { m_SensorTriggerDelay = v; }
    // Minutes the sensor keeps the controller shut after a flow alarm.
    qint32 SensorShutdownTime() const { return m_SensorShutdownTime; }
    void setSensorShutdownTime(qint32 v) { m_SensorShutdownTime = v; }

private:
    qint32 m_SensorNumber = 0;
    qint16 m_SensorResponse = 0;
    qint32 m_SensorType = 0;
    qint32 m_SensorTriggerDelay = 0;
    qint32 m_SensorShutdownTime = 0;
};

// At most four sensors, filed under "SEN" & SensorNumber (the slot number, not a database ID).
class Sensors : public KeyedCollection<cSensor>, public IXMLPersist {
public:
    static constexpr qint32 kMaxSensors = 4;

    Sensors();

    // sKey receives the key before the limit is checked, so it is written even when -200 is raised.
    Ptr Add(qint32 SensorNumber, qint16 SensorResponse, qint32 SensorType, qint32 SensorTriggerDelay,
            qint32 SensorShutdownTime, QString* sKey = nullptr);
};

} // namespace zam
