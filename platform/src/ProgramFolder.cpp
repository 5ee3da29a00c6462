#include "zamplatform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace zam::ProgramFolder {

QString path()
{
    const QString env = qEnvironmentVariable("ZAMO_HOME");
    if (!env.isEmpty()) return QDir(env).absolutePath();
    if (QCoreApplication::instance()) {
        const QString exe = QCoreApplication::applicationDirPath();
        const QFileInfo info(exe);
        if (info.isDir() && info.isWritable()) return exe;
    }
    QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (data.isEmpty()) data = QDir::homePath() + QStringLiteral("/.local/share/Zamo");
    return data;
}

QString file(const QString& relative)
{
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (rel.startsWith(QLatin1Char('/'))) rel.remove(0, 1);
    return QDir(path()).filePath(rel);
}

bool ensure(const QString& folder)
{
    return QDir().mkpath(folder);
}

} // namespace zam::ProgramFolder
