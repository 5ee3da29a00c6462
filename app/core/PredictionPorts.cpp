/*
 * Bundles what a prediction needs: two shared pointers, and references valid while their targets
 * live.
 */
#include "PredictionPorts.h"

#include "AppServices.h"

namespace zamo {

PredictionPorts predictionPortsOf(AppServices& services, const char* source)
{
    AppServices& s = services;
    return {s.system, need(s.verFunctions, source), s.verifyMgr, *s.notifier, *s.longWork, *s.busy};
}

} // namespace zamo
