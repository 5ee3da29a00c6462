#pragma once

#include "zamcore/Enums.h"
#include "zamcore/VerifiableEntity.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <memory>

namespace zam {

class Stations;
class Programs;
class Alarms;
class NonWaterWindows;
class Events;

// One irrigation controller in the field: its identity on its site, its model and name, the
// stations and programs it runs, the alarms it reported, its non-water windows, the settings sent
// to it (season adjust, valve delay, maximum flow, three sensor inputs) and its state (power,
// rain-off, damage, transmission marks). It carries its own verification state while a
// verification runs.
class cController : public VerifiableEntity {
public:
    // One sensor input of the controller.
    struct SensorSlot {
        qint16 SensorResponse = 0; // 0 report only, 1 shut the controller down, 2 shut the site down
        qint16 SensorType = 0;     // EnumSensorType; eNoSensor means the input is unused
        qint32 SensorTriggerDelay = 0;
        qint32 SensorShutdownTime = 0;
    };
    static constexpr qint16 kSensorSlots = 3;

    cController();
    ~cController() override;

    // True when the controller does not water today: switched off, or inside its rain-off days.
    bool IsOff() const;
    // Alarms the user has (not) seen yet. NumberAlarmsNotRead is 0 while no alarm collection exists;
    // NumberAlarmsRead then raises the object-not-set error.
    qint32 NumberAlarmsRead() const;
    qint32 NumberAlarmsNotRead() const;
    // Number of sensor inputs in use (0 to 3).
    qint16 ReturnNumberSensors() const;
    // A copy of the predicted events of the programs lParam selects: bit 1 program A (LocalID 1),
    // 2 B, 4 C, 8 D; 16 selects every program.
    std::shared_ptr<zam::Events> ReturnEvents(qint32 lParam = 16) const;

    // Child collections: each is created empty on its first read; a set replaces the reference (a
    // later read of a collection set to nothing creates a new empty one). A read through a const
    // controller never changes it and answers a collection it may not change: with no collection
    // held, one empty collection shared by every controller, which outlives the call (a loop may run
    // straight over the answer).
    std::shared_ptr<zam::Alarms> Alarms();
    std::shared_ptr<const zam::Alarms> Alarms() const;
    void setAlarms(std::shared_ptr<zam::Alarms> v) { m_Alarms = std::move(v); }
    std::shared_ptr<zam::NonWaterWindows> NonWaterBlocks();
    std::shared_ptr<const zam::NonWaterWindows> NonWaterBlocks() const;
    void setNonWaterBlocks(std::shared_ptr<zam::NonWaterWindows> v) { m_NonWaterBlocks = std::move(v); }
    std::shared_ptr<zam::Programs> Programs();
    std::shared_ptr<const zam::Programs> Programs() const;
    void setPrograms(std::shared_ptr<zam::Programs> v) { m_Programs = std::move(v); }
    std::shared_ptr<zam::Stations> Stations();
    std::shared_ptr<const zam::Stations> Stations() const;
    void setStations(std::shared_ptr<zam::Stations> v) { m_Stations = std::move(v); }

    bool NewVoskFlag() const { return m_NewVoskFlag; }
    void setNewVoskFlag(bool v) { m_NewVoskFlag = v; }
    // Settings still to be sent to the controller.
    bool ModifiedFlag() const { return m_ModifiedFlag; }
    void setModifiedFlag(bool v) { m_ModifiedFlag = v; }
    bool KillFlag() const { return m_KillFlag; }
    void setKillFlag(bool v) { m_KillFlag = v; }
    const QString& UpdateTime() const { return m_UpdateTime; }
    void setUpdateTime(const QString& v) { m_UpdateTime = v; }
    const QString& UpdateDate() const { return m_UpdateDate; }
    void setUpdateDate(const QString& v) { m_UpdateDate = v; }
    // Date (as regional text) on which rain-off or power-off began.
    const QString& OffDate() const { return m_OffDate; }
    void setOffDate(const QString& v) { m_OffDate = v; }
    // Days of rain-off counted from OffDate; 0 = none.
    qint32 RainOffDays() const { return m_RainOffDays; }
    void setRainOffDays(qint32 v) { m_RainOffDays = v; }
    bool PowerState() const { return m_PowerState; }
    void setPowerState(bool v) { m_PowerState = v; }
    const QString& DamagedTime() const { return m_DamagedTime; }
    void setDamagedTime(const QString& v) { m_DamagedTime = v; }
    const QString& DamagedDate() const { return m_DamagedDate; }
    void setDamagedDate(const QString& v) { m_DamagedDate = v; }
    bool RepairFlag() const { return m_RepairFlag; }
    void setRepairFlag(bool v) { m_RepairFlag = v; }
    qint32 ValveDelay() const { return m_ValveDelay; }
    void setValveDelay(qint32 v) { m_ValveDelay = v; }
    // Percent; 100 waters the run times as entered.
    qint16 SeasonAdjust() const { return m_SeasonAdjust; }
    void setSeasonAdjust(qint16 v) { m_SeasonAdjust = v; }
    qint16 WaterFlowUnits() const { return m_WaterFlowUnits; }
    void setWaterFlowUnits(qint16 v) { m_WaterFlowUnits = v; }
    // Maximum flow of the controller in WaterFlowUnits, as stored (single precision). The
    // verification reads it through WaterFlow(), made whole.
    float WaterFlowSingle() const { return m_WaterFlow; }
    void setWaterFlow(float v) { m_WaterFlow = v; }
    // The flow limit when verifying: WaterFlowSingle rounded half to even; error 6 beyond 32 bits.
    qint32 WaterFlow() const override;
    qint32 NumberOfStations() const { return m_NumberOfStations; }
    void setNumberOfStations(qint32 v) { m_NumberOfStations = v; }
    EnumControllerType ControllerType() const { return m_ControllerType; }
    void setControllerType(EnumControllerType v) { m_ControllerType = v; }
    // The published name keeps its historical spelling.
    const QString& Desciption() const { return m_Desciption; }
    void setDesciption(const QString& v) { m_Desciption = v; }
    const QString& ControllerName() const { return m_ControllerName; }
    void setControllerName(const QString& v) { m_ControllerName = v; }
    // sitEID of the site the controller belongs to.
    qint32 LocationID() const { return m_LocationID; }
    void setLocationID(qint32 v) { m_LocationID = v; }
    // Controller number within its site; number 1 is the one made together with the site.
    qint32 LocalID() const { return m_LocalID; }
    void setLocalID(qint32 v) { m_LocalID = v; }
    qint32 ControllerID() const { return m_ControllerID; }
    void setControllerID(qint32 v) { m_ControllerID = v; }

    // Sensor slots 1 to 3; any other index raises -5000 "Invalid Index". SensorResponse is kept in
    // 16 bits: a value outside them raises the overflow error.
    qint32 SensorResponse(qint16 Index) const;
    void setSensorResponse(qint16 Index, qint32 v);
    qint16 SensorType(qint16 Index) const;
    void setSensorType(qint16 Index, qint16 v);
    qint32 SensorTriggerDelay(qint16 Index) const;
    void setSensorTriggerDelay(qint16 Index, qint32 v);
    qint32 SensorShutdownTime(qint16 Index) const;
    void setSensorShutdownTime(qint16 Index, qint32 v);

    // Stations whose ActiveFlag is set; raises the object-not-set error while no station collection exists.
    qint32 NumberOfStationsActive() const;

    // "(<LocalID>) <ControllerName>" for the controller's rows of a violation list.
    QString ViolationEntityName() const override;

    // Run-time mark: selected for the next transmission; never stored.
    bool MarkedForTransmission() const { return m_MarkedForTransmission; }
    void setMarkedForTransmission(bool v) { m_MarkedForTransmission = v; }

private:
    const SensorSlot& slot(qint16 index) const;
    SensorSlot& slot(qint16 index);

    qint32 m_ControllerID = 0;
    qint32 m_LocalID = 0;
    qint32 m_LocationID = 0;
    QString m_ControllerName;
    QString m_Desciption;
    EnumControllerType m_ControllerType = eNoController;
    qint32 m_NumberOfStations = 0;
    float m_WaterFlow = 0.0f;
    qint16 m_WaterFlowUnits = 0;
    qint16 m_SeasonAdjust = 0;
    qint32 m_ValveDelay = 0;
    bool m_RepairFlag = false;
    QString m_DamagedDate;
    QString m_DamagedTime;
    bool m_PowerState = false;
    qint32 m_RainOffDays = 0;
    QString m_OffDate;
    QString m_UpdateDate;
    QString m_UpdateTime;
    bool m_KillFlag = false;
    bool m_ModifiedFlag = false;
    bool m_NewVoskFlag = false;
    bool m_MarkedForTransmission = false;
    std::array<SensorSlot, kSensorSlots> m_slots{};

    std::shared_ptr<zam::Stations> m_Stations;
    std::shared_ptr<zam::Programs> m_Programs;
    std::shared_ptr<zam::Alarms> m_Alarms;
    std::shared_ptr<zam::NonWaterWindows> m_NonWaterBlocks;
};

} // namespace zam
