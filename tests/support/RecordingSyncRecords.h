#pragma once

#include "sync/SyncRecords.h"

#include <QStringList>

#include <utility>
#include <vector>

namespace zamtest {

// A synchronization's notes kept in memory: the controllers and sites stamped, in order, and the
// trace lines. Nothing reaches a database file.
class RecordingSyncRecords final : public zamo::SyncRecords {
public:
    void writeUpdateStamp(qint32 controllerID, qint32 siteID, zam::DateTime) override
    {
        stamps.emplace_back(controllerID, siteID);
    }
    void trace(const QString& line) override { traced << line; }

    std::vector<std::pair<qint32, qint32>> stamps;
    QStringList traced;
};

} // namespace zamtest
