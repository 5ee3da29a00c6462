/*
 * Builds sensor records and files them by SensorNumber, refusing to grow past kMaxSensors.
 */
#include "zamcore/cSensor.h"

namespace zam {

Sensors::Sensors() : KeyedCollection<cSensor>({QStringLiteral("Sensors"), ItemMiss::StoreError, false})
{}

Sensors::Ptr Sensors::Add(qint32 SensorNumber, qint16 SensorResponse, qint32 SensorType, qint32 SensorTriggerDelay,
                          qint32 SensorShutdownTime, QString* sKey)
{
    auto sensor = std::make_shared<cSensor>();
    sensor->setSensorNumber(SensorNumber);
    sensor->setSensorResponse(SensorResponse);
    sensor->setSensorType(SensorType);
    sensor->setSensorTriggerDelay(SensorTriggerDelay);
    sensor->setSensorShutdownTime(SensorShutdownTime);
    const QString key = makeKey(QStringLiteral("SEN"), SensorNumber);
    if (sKey) *sKey = key;
    // Checked before filing, so a full collection is left unchanged when the error is raised. sKey
    // has already been written by then, so a returned key does not by itself show that the sensor
    // was added.
    if (count() >= kMaxSensors) {
        raise(errMaxSensors, QStringLiteral("Sensors.Add"), QStringLiteral("Maximum sensors per controller reached."));
    }
    addWithKey(key, sensor);
    return sensor;
}

} // namespace zam
