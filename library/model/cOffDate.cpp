/*
 * Builds an off-date record from its separate values and files it in the collection under a key
 * made from OffDateID.
 */
#include "zamcore/cOffDate.h"

namespace zam {

OffDates::OffDates() : KeyedCollection<cOffDate>({QStringLiteral("OffDates"), ItemMiss::StoreError, false})
{}

OffDates::Ptr OffDates::Add(qint32 OffDateID, qint32 DeviceID, qint32 DeviceType, DateTime OffDateDate,
                            const QString& Note, qint32 Recurrence, QString* sKey)
{
    auto o = std::make_shared<cOffDate>();
    o->setOffDateID(OffDateID);
    o->setDeviceID(DeviceID);
    o->setDeviceType(DeviceType);
    o->setOffDateDate(OffDateDate);
    o->setNote(Note);
    o->setRecurrence(Recurrence);
    const QString key = makeKey(QStringLiteral("OFF"), OffDateID);
    // sKey is optional; a caller that passes a pointer gets the key back for later lookups.
    if (sKey) *sKey = key;
    addWithKey(key, o);
    return o;
}

} // namespace zam
