#pragma once

#include "zamcore/Enums.h"
#include "zamcore/IXMLPersist.h"
#include "zamcore/KeyedCollection.h"
#include "zamcore/OpaqueRef.h"
#include "zamcore/VerifiableEntity.h"
#include "zamplatform/DateTime.h"

#include <QString>
#include <QtGlobal>
#include <memory>

namespace zam {

class Controllers;
class NonWaterWindows;

// One site interface (the hub) and, through the controllers whose LocationID equals its sitEID,
// the controllers behind it. The controllers themselves live in the system's one Controllers
// collection; the site owns its non-water windows and, during a verification, its violation state.
class cSite : public VerifiableEntity {
public:
    cSite();
    ~cSite() override;

    // Run-time mark: the site's uploaded alarms were stored in the current pass.
    bool AlarmsRetrieved() const { return m_AlarmsRetrieved; }
    void setAlarmsRetrieved(bool v) { m_AlarmsRetrieved = v; }
    // Set for every new site, stored and loaded; nothing else reads it.
    bool StartFlag() const { return m_StartFlag; }
    void setStartFlag(bool v) { m_StartFlag = v; }
    DateTime DamagedTime() const { return m_DamagedTime; }
    void setDamagedTime(DateTime v) { m_DamagedTime = v; }
    DateTime DamagedDate() const { return m_DamagedDate; }
    void setDamagedDate(DateTime v) { m_DamagedDate = v; }
    bool RepairFlag() const { return m_RepairFlag; }
    void setRepairFlag(bool v) { m_RepairFlag = v; }
    // Number dialled to reach a modem site.
    const QString& PhoneNumber() const { return m_PhoneNumber; }
    void setPhoneNumber(const QString& v) { m_PhoneNumber = v; }
    // An EnumCommType value: 0 hardwire, 1 modem.
    qint32 CommType() const { return m_CommType; }
    void setCommType(qint32 v) { m_CommType = v; }
    // An EnumFlowUnits value, the unit of WaterFlow.
    qint32 WaterFlowUnits() const { return m_WaterFlowUnits; }
    void setWaterFlowUnits(qint32 v) { m_WaterFlowUnits = v; }
    // Maximum flow of the site: its flow limit when verifying.
    qint32 WaterFlow() const override { return m_WaterFlow; }
    void setWaterFlow(qint32 v) { m_WaterFlow = v; }
    const QString& Description() const { return m_Description; }
    void setDescription(const QString& v) { m_Description = v; }
    // Radio identity of the site interface.
    qint32 RFID() const { return m_RFID; }
    void setRFID(qint32 v) { m_RFID = v; }
    const QString& SiteName() const { return m_SiteName; }
    void setSiteName(const QString& v) { m_SiteName = v; }
    qint32 SystemID() const { return m_SystemID; }
    void setSystemID(qint32 v) { m_SystemID = v; }
    // Site number within the system, from 1.
    qint32 LocalID() const { return m_LocalID; }
    void setLocalID(qint32 v) { m_LocalID = v; }
    // Database ID; the LocationID of the site's controllers and the DeviceID of its windows.
    qint32 sitEID() const { return m_sitEID; }
    void setsitEID(qint32 v) { m_sitEID = v; }

    // The site's non-water windows; null when none was set (no collection is created on read).
    std::shared_ptr<zam::NonWaterWindows> NonWaterBlocks() const { return m_NonWaterBlocks; }
    void setNonWaterBlocks(std::shared_ptr<zam::NonWaterWindows> v) { m_NonWaterBlocks = std::move(v); }

    // Questions about the site's controllers among those of ptrCons (the system's Controllers).
    bool HasSensor(const zam::Controllers& ptrCons) const;
    bool HasControllersOff(const zam::Controllers& ptrCons) const;
    // Sum of flags: 1 a controller has a sensor, 2 one is off, 4 one needs repair, 8 one has an
    // unread alarm.
    qint32 StatusValue(const zam::Controllers& ptrCons) const;
    // True when a controller of the site has a sensor input that responds globally; foundKey then
    // holds the key of the last such controller in collection order.
    bool HasGlobalSensor(const zam::Controllers& ptrControllers, QString& foundKey) const;

    // "(<LocalID>) <SiteName>" for the site's rows of a violation list.
    QString ViolationEntityName() const override;

    // Run-time state of one synchronization run; never stored.
    bool MarkedForTransmission() const { return m_MarkedForTransmission; }
    void setMarkedForTransmission(bool v) { m_MarkedForTransmission = v; }
    // The program's link object for this site; kept for the program, never looked into and not
    // owned (null once the object is gone).
    QObject* HubObject() const { return m_HubObject.data(); }
    void setHubObject(QObject* v) { m_HubObject = v; }
    bool IsSynched() const { return m_IsSynched; }
    void setIsSynched(bool v) { m_IsSynched = v; }

private:
    qint32 m_sitEID = 0;
    qint32 m_LocalID = 0;
    qint32 m_SystemID = 0;
    QString m_SiteName;
    qint32 m_RFID = 0;
    QString m_Description;
    qint32 m_WaterFlow = 0;
    qint32 m_WaterFlowUnits = 0;
    qint32 m_CommType = 0;
    QString m_PhoneNumber;
    bool m_RepairFlag = false;
    DateTime m_DamagedDate;
    DateTime m_DamagedTime;
    bool m_StartFlag = false;
    std::shared_ptr<zam::NonWaterWindows> m_NonWaterBlocks;
    bool m_AlarmsRetrieved = false;
    bool m_MarkedForTransmission = false;
    bool m_IsSynched = false;
    OpaqueRef m_HubObject;
};

// The system's sites, filed under "SIT" & sitEID.
class Sites : public IdKeyedCollection<cSite, 'S', 'I', 'T'>, public IXMLPersist, public IVerify {
public:
    Sites();

    // A new site with default values, filed at the end; CurrentKey is not changed.
    Ptr AddDefault(qint32 SystemID, qint32 LocalID, qint32 NewID, const QString& sName, EnumCommType CommType);
    // Puts the sites in ascending LocalID order. Site numbers must be distinct and in 1 to 32767;
    // otherwise the overflow error is raised and the order is left as it was.
    void SortByLocalID();
    // The database load's way in. LocationID is not used: a site is filed under its sitEID.
    Ptr Add(qint32 sitEID, qint32 LocationID, qint32 LocalID, qint32 SystemID, const QString& SiteName, qint32 RFID,
            const QString& Description, qint32 WaterFlow, qint32 WaterFlowUnits, qint32 CommType,
            const QString& PhoneNumber, bool RepairFlag, DateTime DamagedDate, DateTime DamagedTime, bool StartFlag,
            std::shared_ptr<zam::NonWaterWindows> NonWWs, QString* sKey = nullptr);
    // Makes the first site numbered LocalID current; False (CurrentKey unchanged) when none is.
    bool SiteByLocalID(qint32 LocalID);
    // True when a site is filed under sKey; never raises.
    bool Exists(const QString& sKey) const;

    // The merged violation lists of the sites, in collection order.
    QString Violations() override;
    bool IVerify_FlowViolation() { return FlowViolation(); }
    bool IVerify_WindowViolation() { return WindowViolation(); }
    QString IVerify_Violations() { return Violations(); }

    // A random radio identity in -32000 to 31999, never 0 or -1, drawn after reseeding the
    // library's generator from the current date and time.
    static qint32 NewRadioID();

private:
    QString m_violations;
};

} // namespace zam
