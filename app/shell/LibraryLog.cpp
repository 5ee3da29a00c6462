/*
 * Diverts the library's debug and info messages to the communication log through a process-wide Qt
 * message handler, and hands the rest to the handler that was there before.
 */
#include "LibraryLog.h"

#include "core/CommLog.h"

#include <QtGlobal>
#include <cstring>

namespace zamo {

namespace {
// Points at the owner's shared_ptr rather than copying it, so a log opened later is found.
const std::shared_ptr<CommLog>* g_log = nullptr;
QtMessageHandler g_previous = nullptr;

void route(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const bool libraryNote = (type == QtInfoMsg || type == QtDebugMsg) && context.category &&
                             std::strncmp(context.category, "zamo.", 5) == 0;
    if (libraryNote && g_log && *g_log) {
        (*g_log)->WriteCommLog(QString::fromLatin1(context.category) + QStringLiteral(": ") + message);
        return;
    }
    if (libraryNote) return; // before the log is open: not for the terminal either
    if (g_previous) g_previous(type, context, message);
}
} // namespace

LibraryLogRouting::LibraryLogRouting(const std::shared_ptr<CommLog>& log)
{
    g_log = &log;
    g_previous = qInstallMessageHandler(route);
}

LibraryLogRouting::~LibraryLogRouting()
{
    // The old handler goes back first, so that new messages no longer reach route when its
    // pointers are cleared.
    qInstallMessageHandler(g_previous);
    g_log = nullptr;
    g_previous = nullptr;
}

} // namespace zamo
