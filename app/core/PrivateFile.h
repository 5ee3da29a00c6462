#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace zamo::PrivateFile {

// Files only their owner may read or write (mode 0600), never reached through a symbolic link: a
// link or anything but a plain file at the path is refused rather than followed.

enum class Mode { Append, Replace };

// Writes the data (appending or replacing the content), creating the file with mode 0600 when it is
// missing and setting that mode when it was wider. False (with the reason in *error) when the file
// cannot be written.
bool write(const QString& path, const QByteArray& data, Mode mode, QString* error = nullptr);

// The whole content; no value when the file is missing, is a link or cannot be read.
std::optional<QByteArray> read(const QString& path, QString* error = nullptr);

// Replaces the content through a temporary file renamed over it, so that a failed write leaves the
// old content; the new file has mode 0600. A link at the path is refused.
bool replaceAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);

} // namespace zamo::PrivateFile
