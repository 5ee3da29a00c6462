#include "zamplatform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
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

QStringList installedDataFolders()
{
    if (!QCoreApplication::instance()) return {};
    return {QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/zamo"))};
}

bool provideFile(const QString& relative, const QStringList& from)
{
    const QString target = file(relative);
    if (QFileInfo::exists(target)) return true;
    for (const QString& folder : from) {
        const QString source = QDir(folder).filePath(relative);
        if (!QFileInfo(source).isFile()) continue;
        if (!ensure(QFileInfo(target).absolutePath())) return false;
        if (!QFile::copy(source, target)) return false;
        // The installed copy is read-only; the user's copy must not be.
        QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner | QFile::ReadOwner);
        return true;
    }
    return false;
}

} // namespace zam::ProgramFolder
