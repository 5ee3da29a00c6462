#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace zamo::PrivateFile {

// Files only their owner may read or write (mode 0600), never reached through a symbolic link and
// never waited on: a file is opened without blocking and must be a plain file (a named pipe, a
// folder or a device at its name is refused with what it is, rather than opened), and a link at the
// path is refused rather than followed. Every file the program writes in its folders goes through
// here.

enum class Mode { Append, Replace };

// What is at a path, as the program's messages say it. `followLinks`: a link to a plain file counts
// as the file (the database may be one); otherwise a link is "a symbolic link".
struct Place {
    enum Kind { Nothing, File, Other };
    Kind kind = Nothing;
    // For Other: "a folder", "a named pipe", "a socket", "a device", "a symbolic link",
    // "a symbolic link to nothing"; for a place that cannot be looked at, the system's reason.
    QString what;
};
Place examine(const QString& path, bool followLinks = false);

// "It is a folder, not a file." for a place that is no file; empty for a file or nothing.
QString notAFileReason(const Place& place);

// Writes the data (appending or replacing the content), creating the file with mode 0600 when it is
// missing and setting that mode when it was wider. False (with the reason in *error) when the file
// cannot be written or is no plain file.
bool write(const QString& path, const QByteArray& data, Mode mode, QString* error = nullptr);

// The whole content; no value when the file is missing, is no plain file or cannot be read.
std::optional<QByteArray> read(const QString& path, QString* error = nullptr);

// Replaces the whole content through a temporary file renamed over it, so that a failed write leaves
// the old content; the new file has mode 0600. Anything but a plain file at the path (a link
// included) is refused and left as it is.
bool replaceAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);

// Makes a folder (and those above it) when missing; false (with the reason) when what is at the
// path is no folder of its own: a link is not followed.
bool ensureFolder(const QString& path, QString* error = nullptr);

} // namespace zamo::PrivateFile
