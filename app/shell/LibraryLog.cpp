#include "LibraryLog.h"

#include "core/AppServices.h"
#include "core/CommLog.h"

#include <QtGlobal>
#include <cstring>

namespace zamo {

namespace {
AppServices* g_services = nullptr;
QtMessageHandler g_previous = nullptr;

void route(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const bool libraryNote = (type == QtInfoMsg || type == QtDebugMsg) && context.category &&
                             std::strncmp(context.category, "zamo.", 5) == 0;
    if (libraryNote && g_services && g_services->commLog) {
        g_services->commLog->WriteCommLog(QString::fromLatin1(context.category) + QStringLiteral(": ") + message);
        return;
    }
    if (libraryNote) return; // before the log is open: not for the terminal either
    if (g_previous) g_previous(type, context, message);
}
} // namespace

LibraryLogRouting::LibraryLogRouting(AppServices& services)
{
    g_services = &services;
    g_previous = qInstallMessageHandler(route);
}

LibraryLogRouting::~LibraryLogRouting()
{
    qInstallMessageHandler(g_previous);
    g_services = nullptr;
    g_previous = nullptr;
}

} // namespace zamo
