/*
 * Bundles the run's services for link objects; the bundle holds references, not copies.
 */
#include "link/HubPorts.h"

#include "core/AppServices.h"

namespace zamo {

HubPorts hubPortsOf(const AppServices& services)
{
    return HubPorts{services.settings, services.clock,   services.texts,
                    services.boxes,    services.commLog, services.syncFlags};
}

} // namespace zamo
