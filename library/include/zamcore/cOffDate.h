#pragma once

#include "zamcore/Enums.h"
#include "zamcore/IXMLPersist.h"
#include "zamcore/KeyedCollection.h"
#include "zamplatform/DateTime.h"

#include <QString>
#include <memory>

namespace zam {

// A dated entry with a note and a recurrence belonging to a device; carried from the database and
// back without further use.
class cOffDate {
public:
    qint32 Recurrence() const { return m_recurrence; }
    void setRecurrence(qint32 v) { m_recurrence = v; }
    const QString& Note() const { return m_note; }
    void setNote(const QString& v) { m_note = v; }
    DateTime OffDateDate() const { return m_offDateDate; }
    void setOffDateDate(DateTime v) { m_offDateDate = v; }
    qint32 DeviceType() const { return m_deviceType; }
    void setDeviceType(qint32 v) { m_deviceType = v; }
    qint32 DeviceID() const { return m_deviceID; }
    void setDeviceID(qint32 v) { m_deviceID = v; }
    qint32 OffDateID() const { return m_offDateID; }
    void setOffDateID(qint32 v) { m_offDateID = v; }

private:
    qint32 m_offDateID = 0;
    qint32 m_deviceID = 0;
    qint32 m_deviceType = 0;
    DateTime m_offDateDate;
    QString m_note;
    qint32 m_recurrence = 0;
};

// The system's off dates, filed under "OFF" & OffDateID.
class OffDates : public KeyedCollection<cOffDate>, public IXMLPersist {
public:
    OffDates();

    Ptr Add(qint32 OffDateID, qint32 DeviceID, qint32 DeviceType, DateTime OffDateDate, const QString& Note,
            qint32 Recurrence, QString* sKey = nullptr);
};

} // namespace zam
