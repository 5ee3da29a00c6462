#pragma once

#include <QString>

namespace zamo {

// The program's version (major, minor, revision), as the build names it.
struct ProgramVersion {
    int major;
    int minor;
    int revision;
    // "1.4.7": plain decimal numbers joined by ".".
    QString text() const { return QStringLiteral("%1.%2.%3").arg(major).arg(minor).arg(revision); }
};

ProgramVersion programVersion();

// The program's title, its short name.
inline const QString kProgramTitle = QStringLiteral("Zamo");

} // namespace zamo
