#pragma once

#include <QString>
#include <QStringList>

namespace zam::ProgramFolder {

// The program's folder, where "Data", "Detail", logs and scratch files live: $ZAMO_HOME when set,
// else the executable's folder when a "Data" folder stands beside the executable and the folder is
// writable (a build tree, a portable copy), else the per-user application data folder (an installed
// program, whoever runs it). Decided anew on every call, so a test may change ZAMO_HOME.
QString path();
// The same choice from its three inputs (an empty ZAMO_HOME or executable folder is none).
QString chooseFolder(const QString& zamoHome, const QString& executableFolder, const QString& perUserFolder);

// A file or folder under the program's folder; a leading slash or backslash and backslashes
// inside are taken as the program folder's own separators ("\\Detail" is "<folder>/Detail").
QString file(const QString& relative);

// Creates the folder (and its parents) if needed; false when it cannot.
bool ensure(const QString& folder);

// Where an installed program's read-only files lie (the template database under "Data"): the
// data folder of the installation, <prefix>/share/zamo beside the executable's <prefix>/bin.
QStringList installedDataFolders();

// Gives the program folder a file the installation ships ("Data/DareVSample.mdb") when it lacks it:
// the first of `from` that holds the file is copied there. An installed program's own folder is not
// writable, so its program folder is the per-user one and starts empty. A file already in the
// program folder is never replaced. True when the file is in the program folder afterwards.
bool provideFile(const QString& relative, const QStringList& from = installedDataFolders());

} // namespace zam::ProgramFolder
