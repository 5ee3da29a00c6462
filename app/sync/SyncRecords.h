#pragma once

#include "zamplatform/DateTime.h"

#include <QString>
#include <QtGlobal>

namespace zamo {

// What a synchronization run notes beside the network it changes: a controller's update stamp after
// its alarms were read (the program writes it into the database file at once), and the trace of the
// preparation, lines that describe the buffers it fills (the program keeps none). Tests record both.
class SyncRecords {
public:
    virtual ~SyncRecords() = default;

    virtual void writeUpdateStamp(qint32 controllerID, qint32 siteID, zam::DateTime when) = 0;
    virtual void trace(const QString& line) = 0;
};

} // namespace zamo
