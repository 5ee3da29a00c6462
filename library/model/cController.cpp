/*
 * Answers questions about one controller from its own fields and its child collections: whether it
 * is off, how many alarms, sensors and active stations it has, and which events its programs hold.
 * Child collections are made on the first non-const access, while const access to an absent one
 * hands out a shared empty collection. The counting methods read the members directly, so most of
 * them raise when their collection was never made. Sensor settings are all reached through slot(),
 * which checks the index.
 */
#include "zamcore/cController.h"

#include "ModelInternals.h"
#include "zamcore/NonWaterWindow.h"
#include "zamcore/cAlarm.h"
#include "zamcore/cEvent.h"
#include "zamcore/cProgram.h"
#include "zamcore/cStation.h"
#include "zamplatform/DateTime.h"
#include "zamplatform/Numeric.h"
#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

namespace zam {

namespace {
// Every sensor accessor reports a bad index under the same source.
const QString kSensorSource = QStringLiteral("cController.SensorResponse");
// ReturnEvents: the bit that selects every program.
constexpr qint32 kAllPrograms = 16;

// The empty collection a const controller answers while it holds none: made once and never
// changed, so that it outlives every call that hands it out.
template <class Collection>
const std::shared_ptr<const Collection>& emptyCollection()
{
    static const std::shared_ptr<const Collection> empty = std::make_shared<const Collection>();
    return empty;
}
} // namespace

cController::cController() = default;
cController::~cController() = default;

bool cController::IsOff() const
{
    // A controller without power is off whatever its rain-off fields hold, so those are read only
    // after this test.
    if (!m_PowerState) return true;
    if (m_RainOffDays == 0) return false;
    // The rain-off count is a 16-bit value on the controller.
    const qint16 days = toInt16(static_cast<qint64>(m_RainOffDays), QStringLiteral("cController.IsOff"));
    // An empty or unreadable start date means no rain-off is under way.
    DateTime offDate;
    if (m_OffDate.trimmed().isEmpty() || !Regional::tryParse(m_OffDate, offDate)) return false;
    // The comparison is inclusive: with a count of 2, differences of 0, 1 and 2 days give true and
    // 3 gives false.
    return DateTime::dayDiff(offDate, DateTime::today()) <= days;
}

qint32 cController::NumberAlarmsRead() const
{
    // A missing collection is an error here, whereas NumberAlarmsNotRead answers 0 for it.
    if (!m_Alarms) raiseRuntime(errObjectNotSet, QStringLiteral("cController.NumberAlarmsRead"));
    qint32 n = 0;
    for (const auto& alarm : *m_Alarms)
        if (!alarm->NotReadFlag()) ++n;
    return n;
}

qint32 cController::NumberAlarmsNotRead() const
{
    if (!m_Alarms) return 0;
    qint32 n = 0;
    for (const auto& alarm : *m_Alarms)
        if (alarm->NotReadFlag()) ++n;
    return n;
}

qint16 cController::ReturnNumberSensors() const
{
    qint16 n = 0;
    for (const auto& s : m_slots)
        if (s.SensorType != eNoSensor) ++n;
    return n;
}

// Gathers the events of the selected programs into a new collection, in program order. A mask that
// selects nothing gives an empty collection, not null.
std::shared_ptr<zam::Events> cController::ReturnEvents(qint32 lParam) const
{
    if (!m_Programs) raiseRuntime(errObjectNotSet, QStringLiteral("cController.ReturnEvents"));
    auto result = std::make_shared<zam::Events>();
    for (const auto& program : *m_Programs) {
        const qint32 n = program->LocalID();
        // Bits 0 to 3 stand for local IDs 1 to 4: lParam 5 (binary 0101) takes programs 1 and 3.
        // The range test must come before the shift, as an ID of 0 would shift by -1. Programs
        // with other IDs are reached only through kAllPrograms.
        const bool selected = (lParam & kAllPrograms) != 0 || (n >= 1 && n <= 4 && (lParam & (1 << (n - 1))) != 0);
        if (!selected) continue;
        const auto events = program->Events_prg();
        // Only a selected program must have an event collection; the others were skipped above.
        if (!events) raiseRuntime(errObjectNotSet, QStringLiteral("cController.ReturnEvents"));
        // reserve takes the total to hold, not the number to add, hence the sum.
        result->reserve(result->count() + events->count());
        // Copied without a start time (and so without a place in any run).
        ModelInternals::readEvents(*events, [&](const ModelInternals::EventRecord& e) {
            ModelInternals::EventRecord copy;
            copy.eventID = e.eventID;
            copy.localID = e.localID;
            copy.stationID = e.stationID;
            copy.programLocalID = e.programLocalID;
            copy.eventDate = e.eventDate;
            copy.startTime = e.startTime;
            copy.duration = e.duration;
            copy.waterFlowFactor = e.waterFlowFactor;
            ModelInternals::fileEvent(*result, copy);
        });
    }
    return result;
}

std::shared_ptr<zam::Alarms> cController::Alarms()
{
    // Made once and kept, so later calls and the alarm counts work on this same collection.
    if (!m_Alarms) m_Alarms = std::make_shared<zam::Alarms>();
    return m_Alarms;
}

std::shared_ptr<const zam::Alarms> cController::Alarms() const
{
    if (m_Alarms) return m_Alarms;
    // A caller holding this empty collection will not see alarms added later through the non-const
    // overload, which makes a separate one.
    return emptyCollection<zam::Alarms>();
}

std::shared_ptr<zam::NonWaterWindows> cController::NonWaterBlocks()
{
    if (!m_NonWaterBlocks) m_NonWaterBlocks = std::make_shared<zam::NonWaterWindows>();
    return m_NonWaterBlocks;
}

std::shared_ptr<const zam::NonWaterWindows> cController::NonWaterBlocks() const
{
    if (m_NonWaterBlocks) return m_NonWaterBlocks;
    return emptyCollection<zam::NonWaterWindows>();
}

std::shared_ptr<zam::Programs> cController::Programs()
{
    // After one call here ReturnEvents finds a collection, if an empty one, and no longer raises.
    if (!m_Programs) m_Programs = std::make_shared<zam::Programs>();
    return m_Programs;
}

std::shared_ptr<const zam::Programs> cController::Programs() const
{
    if (m_Programs) return m_Programs;
    return emptyCollection<zam::Programs>();
}

std::shared_ptr<zam::Stations> cController::Stations()
{
    if (!m_Stations) m_Stations = std::make_shared<zam::Stations>();
    return m_Stations;
}

std::shared_ptr<const zam::Stations> cController::Stations() const
{
    if (m_Stations) return m_Stations;
    return emptyCollection<zam::Stations>();
}

const cController::SensorSlot& cController::slot(qint16 index) const
{
    // Sensor indexes start at 1, so index 1 is m_slots[0] and kSensorSlots is the last one
    // accepted.
    if (index < 1 || index > kSensorSlots) raise(errInvalidIndex, kSensorSource, QStringLiteral("Invalid Index"));
    return m_slots[static_cast<size_t>(index - 1)];
}

cController::SensorSlot& cController::slot(qint16 index)
{
    // The cast to const picks the overload that checks the range; without it this method would
    // call itself forever. Taking const away again is allowed because this object is not const
    // here.
    return const_cast<SensorSlot&>(static_cast<const cController*>(this)->slot(index));
}

qint32 cController::SensorResponse(qint16 Index) const
{
    return slot(Index).SensorResponse;
}

void cController::setSensorResponse(qint16 Index, qint32 v)
{
    // The slot is looked up before the value is converted, so a bad index is reported ahead of a
    // bad value.
    SensorSlot& s = slot(Index);
    s.SensorResponse = toInt16(static_cast<qint64>(v), kSensorSource);
}

qint16 cController::SensorType(qint16 Index) const
{
    return slot(Index).SensorType;
}
void cController::setSensorType(qint16 Index, qint16 v)
{
    // Storing eNoSensor takes the slot out of the count in ReturnNumberSensors.
    slot(Index).SensorType = v;
}
qint32 cController::SensorTriggerDelay(qint16 Index) const
{
    return slot(Index).SensorTriggerDelay;
}
void cController::setSensorTriggerDelay(qint16 Index, qint32 v)
{
    slot(Index).SensorTriggerDelay = v;
}
qint32 cController::SensorShutdownTime(qint16 Index) const
{
    return slot(Index).SensorShutdownTime;
}
void cController::setSensorShutdownTime(qint16 Index, qint32 v)
{
    slot(Index).SensorShutdownTime = v;
}

qint32 cController::WaterFlow() const
{
    // Converted at each read; m_WaterFlow itself stays as stored.
    return toInt32(static_cast<double>(m_WaterFlow), QStringLiteral("cController.WaterFlow"));
}

QString cController::ViolationEntityName() const
{
    return entityNameText(m_LocalID, m_ControllerName);
}

qint32 cController::NumberOfStationsActive() const
{
    // Stations never asked for through the non-const accessor may still be absent, which raises
    // instead of counting as 0.
    if (!m_Stations) raiseRuntime(errObjectNotSet, QStringLiteral("cController.NumberOfStationsActive"));
    qint32 n = 0;
    for (const auto& station : *m_Stations)
        if (station->ActiveFlag()) ++n;
    return n;
}

} // namespace zam
