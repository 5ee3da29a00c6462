/*
 * Stores the network's unsaved mark before signalling, so that a directly called listener already
 * reads the new state.
 */
#include "NetworkNotifier.h"

#include "zamcore/cSystem.h"

namespace zamo {

void markUnsaved(zam::cSystem& system, NetworkNotifier* notifier)
{
    system.setsaveDirty(true);
    if (notifier) emit notifier->saveStateChanged();
}

void markSaved(zam::cSystem& system, NetworkNotifier* notifier)
{
    system.setsaveDirty(false);
    if (notifier) emit notifier->saveStateChanged();
}

} // namespace zamo
