/*
 * Builds alarms from plain values and files each in a keyed collection, under a text key made from
 * the "ALM" prefix and the alarm's ID.
 */
#include "zamcore/cAlarm.h"

namespace zam {

Alarms::Alarms() : KeyedCollection<cAlarm>({QStringLiteral("Alarms"), ItemMiss::ElementNotFound, false})
{}

Alarms::Ptr Alarms::Add(qint32 AlarmID, qint32 LocalID, qint32 ControllerID, qint32 AlarmType, const QString& AlarmDate,
                        const QString& StartTime, qint32 Duration, bool CompleteFlag, bool NotReadFlag, QString* sKey)
{
    auto a = std::make_shared<cAlarm>();
    a->setAlarmID(AlarmID);
    a->setLocalID(LocalID);
    a->setControllerID(ControllerID);
    a->setAlarmType(AlarmType);
    a->setAlarmDate(AlarmDate);
    a->setStartTime(StartTime);
    a->setDuration(Duration);
    a->setCompleteFlag(CompleteFlag);
    a->setNotReadFlag(NotReadFlag);
    const QString key = makeKey(QStringLiteral("ALM"), AlarmID);
    // A null sKey means the caller does not want the key; otherwise it is written before the alarm
    // is filed.
    if (sKey) *sKey = key;
    addWithKey(key, a);
    return a;
}

} // namespace zam
