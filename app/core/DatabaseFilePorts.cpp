/*
 * Ties the database file's ports to the slots of the run's services, and looks texts up through
 * them.
 */
#include "DatabaseFilePorts.h"

#include "AppServices.h"

namespace zamo {

QString DatabaseFilePorts::T(int number) const
{
    // The slot is followed unchecked, so it must be filled before the first call.
    return texts->text(number);
}

DatabaseFilePorts databaseFilePortsOf(AppServices& services)
{
    AppServices& s = services;
    // Each member binds by reference, copying nothing: services must outlive the result and its
    // copies.
    return {.settings = s.settings,
            .texts = s.texts,
            .boxes = s.boxes,
            .commLog = s.commLog,
            .longWork = s.longWork,
            .system = s.system,
            .databaseLock = s.databaseLock,
            .databaseFromTemplate = s.databaseFromTemplate,
            .networkKeptIn = s.networkKeptIn,
            .files = s.files,
            .keptCopyWritten = s.keptCopyWritten};
}

} // namespace zamo
