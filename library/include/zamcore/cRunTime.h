#pragma once

#include "zamcore/IXMLPersist.h"
#include "zamcore/KeyedCollection.h"

#include <QtGlobal>
#include <memory>

namespace zam {

// A station's watering time in one program, in minutes at a season adjust of 100 %.
class cRunTime {
public:
    // Send mark: any non-zero value means the run time must be sent (True is stored as -1, the
    // add-station path stores 1).
    qint32 ModifiedFlag() const { return m_ModifiedFlag; }
    void setModifiedFlag(qint32 v) { m_ModifiedFlag = v; }
    qint32 RunTime() const { return m_RunTime; }
    void setRunTime(qint32 v) { m_RunTime = v; }
    qint32 ProgramID() const { return m_ProgramID; }
    void setProgramID(qint32 v) { m_ProgramID = v; }
    // LocalID of the station the run time belongs to.
    qint32 LocalID() const { return m_LocalID; }
    void setLocalID(qint32 v) { m_LocalID = v; }
    qint32 RunTimeID() const { return m_RunTimeID; }
    void setRunTimeID(qint32 v) { m_RunTimeID = v; }

private:
    qint32 m_RunTimeID = 0;
    qint32 m_LocalID = 0;
    qint32 m_ProgramID = 0;
    qint32 m_RunTime = 0;
    qint32 m_ModifiedFlag = 0;
};

// The run times of one program, one per station, filed under "RUN" & RunTimeID; a miss in Item
// raises -1000 "RunTimes.Item [get]".
class RunTimes : public IdKeyedCollection<cRunTime, 'R', 'U', 'N'>, public IXMLPersist {
public:
    RunTimes();

    Ptr Add(qint32 RunTimeID, qint32 LocalID, qint32 ProgramID, qint32 RunTime, qint32 ModifiedFlag,
            QString* sKey = nullptr);
    // Files the given object itself under "RUN" & its RunTimeID. A taken key or a null object
    // leaves the collection as it was, without an error: loaders call it for records they may
    // already have filed.
    void AddByObject(const Ptr& rt);
};

} // namespace zam
