/*
 * Decides which folder the program keeps its files in and builds paths inside it. path() gathers
 * the environment's folder, the executable's and the per-user one, and chooseFolder() picks among
 * them by rank. file() asks path() again on each call, so no choice is cached here. provideFile()
 * fills in a missing file from the first candidate folder that holds it.
 */
#include "zamplatform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace zam::ProgramFolder {

QString chooseFolder(const QString& zamoHome, const QString& executableFolder, const QString& perUserFolder)
{
    if (!zamoHome.isEmpty()) return QDir(zamoHome).absolutePath();
    if (!executableFolder.isEmpty()) {
        // A build tree or a portable copy: a Data folder stands beside the program. An installed
        // program's folder holds none, also where it could be written (run as root).
        const QFileInfo folder(executableFolder);
        const QFileInfo data(QDir(executableFolder).filePath(QStringLiteral("Data")));
        if (folder.isDir() && folder.isWritable() && data.isDir()) return folder.absoluteFilePath();
    }
    return perUserFolder;
}

QString path()
{
    QString perUser = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (perUser.isEmpty()) perUser = QDir::homePath() + QStringLiteral("/.local/share/Zamo");
    // applicationDirPath() needs an application object; without one the empty text makes
    // chooseFolder() skip the portable case.
    const QString executableFolder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    return chooseFolder(qEnvironmentVariable("ZAMO_HOME"), executableFolder, perUser);
}

QString file(const QString& relative)
{
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (rel.startsWith(QLatin1Char('/'))) rel.remove(0, 1);
    // filePath() returns an absolute argument unchanged, hence the stripped slashes: "\Data\x.mdb"
    // becomes "Data/x.mdb" under the folder.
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
    // Whatever already stands at the target counts as provided and is not overwritten, so the
    // user's changes survive.
    if (QFileInfo::exists(target)) return true;
    for (const QString& folder : from) {
        const QString source = QDir(folder).filePath(relative);
        if (!QFileInfo(source).isFile()) continue;
        // QFile::copy() creates no folders. A failure here or in the copy ends the search without
        // trying later folders.
        if (!ensure(QFileInfo(target).absolutePath())) return false;
        if (!QFile::copy(source, target)) return false;
        // The installed copy is read-only; the user's copy must not be.
        QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner | QFile::ReadOwner);
        return true;
    }
    return false;
}

} // namespace zam::ProgramFolder
