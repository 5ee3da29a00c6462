#pragma once

#include "zamcore/IXMLPersist.h"
#include "zamcore/KeyedCollection.h"
#include "zamcore/SharedText.h"

#include <QString>
#include <QtGlobal>

namespace zam {

// One valve output of a controller: a zone watered for the run time each program gives it.
class cStation {
public:
    qint32 StationID() const { return m_StationID; }
    void setStationID(qint32 v) { m_StationID = v; }
    // Station number on its controller, from 1; run times name their station by it.
    qint32 LocalID() const { return m_LocalID; }
    void setLocalID(qint32 v) { m_LocalID = v; }
    qint32 ControllerID() const { return m_ControllerID; }
    void setControllerID(qint32 v) { m_ControllerID = v; }
    const QString& StationName() const { return m_StationName.text(); }
    void setStationName(const QString& v) { m_StationName.set(v); }
    float WaterFlow() const { return m_WaterFlow; }
    void setWaterFlow(float v) { m_WaterFlow = v; }
    qint32 WaterFlowUnits() const { return m_WaterFlowUnits; }
    void setWaterFlowUnits(qint32 v) { m_WaterFlowUnits = v; }
    bool MasterValve() const { return m_MasterValve; }
    void setMasterValve(bool v) { m_MasterValve = v; }
    // Longest cycle in minutes; 0 means the run time is not split into cycles.
    qint16 CycleTime() const { return m_CycleTime; }
    void setCycleTime(qint16 v) { m_CycleTime = v; }
    // Minutes of soak between two cycles.
    qint16 SoakTime() const { return m_SoakTime; }
    void setSoakTime(qint16 v) { m_SoakTime = v; }
    bool ActiveFlag() const { return m_ActiveFlag; }
    void setActiveFlag(bool v) { m_ActiveFlag = v; }
    bool ModifiedFlag() const { return m_ModifiedFlag; }
    void setModifiedFlag(bool v) { m_ModifiedFlag = v; }

private:
    friend class ModelInternals; // an opening hands a station the name it shares with other rows

    // The 32-bit members, then the name, then the small ones: 40 bytes a station.
    qint32 m_StationID = 0;
    qint32 m_LocalID = 0;
    qint32 m_ControllerID = 0;
    float m_WaterFlow = 0.0f;
    qint32 m_WaterFlowUnits = 0;
    SharedText m_StationName;
    qint16 m_CycleTime = 0;
    qint16 m_SoakTime = 0;
    bool m_MasterValve = false;
    bool m_ActiveFlag = false;
    bool m_ModifiedFlag = false;
};
static_assert(sizeof(void*) != 8 || sizeof(cStation) <= 40);

// The stations of one controller, filed under "STA" & StationID. A miss in Item passes the store's
// own error on; "NONE" is probed like any key, so once a station is current the collection keeps
// one.
class Stations : public IdKeyedCollection<cStation, 'S', 'T', 'A'>, public IXMLPersist {
public:
    Stations();

    Ptr Add(qint32 StationID, qint32 LocalID, qint32 ControllerID, const QString& StationName, float WaterFlow,
            qint32 WaterFlowUnits, bool MasterValve, qint16 CycleTime, qint16 SoakTime, bool ActiveFlag,
            bool ModifiedFlag, QString* sKey = nullptr);
};

} // namespace zam
