/*
 * Files loaded events under a key built from "EVE" and their HistID, refusing a null event.
 */
#include "zamcore/HistoricalEvent.h"

#include "zamplatform/ZamError.h"

namespace zam {

HistoricalEvents::HistoricalEvents()
    : KeyedCollection<HistoricalEvent>({QStringLiteral("HistoricalEvents"), ItemMiss::StoreError, false})
{}

void HistoricalEvents::addLoaded(Ptr event)
{
    if (!event) raiseRuntime(errObjectNotSet, QStringLiteral("HistoricalEvents"));
    // Built before the move below empties event.
    const QString key = makeKey(QStringLiteral("EVE"), event->HistID());
    addWithKey(key, std::move(event));
}

} // namespace zam
