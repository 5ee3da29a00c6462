#pragma once

#include <QString>

namespace zam::ProgramFolder {

// The program's folder, where "Data", "Detail", logs and scratch files live: $ZAMO_HOME when set,
// else the executable's folder when it is writable, else the per-user application data folder.
// Decided anew on every call, so a test may change ZAMO_HOME.
QString path();

// A file or folder under the program's folder; a leading slash or backslash and backslashes
// inside are taken as the program folder's own separators ("\\Detail" is "<folder>/Detail").
QString file(const QString& relative);

// Creates the folder (and its parents) if needed; false when it cannot.
bool ensure(const QString& folder);

} // namespace zam::ProgramFolder
