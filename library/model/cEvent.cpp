#include "zamcore/cEvent.h"

#include "zamplatform/Numeric.h"
#include "zamplatform/Random.h"

#include <limits>

namespace zam {

void cEvent::setRunPlacement(DateTime waterDay, qint32 plannedStartSeconds, qint32 runOffsetSeconds)
{
    m_hasPlacement = true;
    m_WaterDay = waterDay.datePart();
    m_PlannedStart = plannedStartSeconds;
    m_RunOffset = runOffsetSeconds;
}

Events::Events() : KeyedCollection<cEvent>({QStringLiteral("Events"), ItemMiss::ElementNotFound, false}) {}

Events::Ptr Events::Add(qint32 EventID, qint32 LocalID, qint32 StartTimeID, qint32 StationID, qint32 ProgramLocalID,
                        DateTime EventDate, DateTime StartTime, qint32 Duration, qint32 WaterFlowFactor, QString* sKey)
{
    auto ev = std::make_shared<cEvent>();
    ev->setEventID(EventID);
    ev->setLocalID(LocalID);
    ev->setStationID(StationID);
    ev->setProgramLocalID(ProgramLocalID);
    ev->setEventDate(EventDate);
    ev->setStartTime(StartTime);
    ev->setDuration(Duration);
    ev->setWaterFlowFactor(WaterFlowFactor);
    ev->setStartTimeID(StartTimeID);

    auto tryFile = [&](qint32 id) {
        ev->setEventID(id);
        if (sKey) *sKey = makeKey(QStringLiteral("EVE"), id);
        try {
            addWithKey("EVE", id, ev);
        } catch (const ZamError& e) {
            // Only a taken key is worth another try; anything else is the caller's to see.
            if (e.number() != errDuplicateKey) throw;
            return false;
        }
        return true;
    };

    if (tryFile(EventID)) return ev;
    // A taken ID: up to 15 fresh draws from the running generator (reseeding it here would repeat
    // the same draws within one clock tick).
    for (int attempt = 0; attempt < 15; ++attempt) {
        if (tryFile(static_cast<qint32>(roundHalfEven(rnd() * 100000.0)))) return ev;
    }
    // Last resort: one above the highest ID filed, which no event holds.
    qint64 highest = 0;
    for (const auto& e : *this) highest = std::max<qint64>(highest, e->EventID());
    if (highest < std::numeric_limits<qint32>::max() && tryFile(static_cast<qint32>(highest + 1))) return ev;
    raiseRuntime(errDuplicateKey, QStringLiteral("Events.Add"));
}

void Events::RemoveAll() { clear(); }

} // namespace zam
