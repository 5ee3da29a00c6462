/*
 * Builds station records from plain values and files them in a collection keyed by station ID. Add
 * returns the same shared object that it stores, so later changes through the returned pointer
 * show in the collection too.
 */
#include "zamcore/cStation.h"

namespace zam {

Stations::Stations()
    : IdKeyedCollection<cStation, 'S', 'T', 'A'>({QStringLiteral("Stations"), ItemMiss::StoreError, false})
{}

Stations::Ptr Stations::Add(qint32 StationID, qint32 LocalID, qint32 ControllerID, const QString& StationName,
                            float WaterFlow, qint32 WaterFlowUnits, bool MasterValve, qint16 CycleTime, qint16 SoakTime,
                            bool ActiveFlag, bool ModifiedFlag, QString* sKey)
{
    auto station = std::make_shared<cStation>();
    station->setStationID(StationID);
    station->setLocalID(LocalID);
    station->setControllerID(ControllerID);
    station->setStationName(StationName);
    station->setWaterFlow(WaterFlow);
    station->setWaterFlowUnits(WaterFlowUnits);
    station->setMasterValve(MasterValve);
    station->setCycleTime(CycleTime);
    station->setSoakTime(SoakTime);
    station->setActiveFlag(ActiveFlag);
    station->setModifiedFlag(ModifiedFlag);
    const QString key = makeKey(QStringLiteral("STA"), StationID);
    // A caller that needs no key passes null. The key is written before the station is added, so
    // it is set even if adding throws.
    if (sKey) *sKey = key;
    addWithKey(key, station);
    return station;
}

} // namespace zam
