#pragma once

#include "zamplatform/DateTime.h"

#include <QString>

namespace zamo {

// Where the automatic synchronization leaves its marks: the moment of its last run in the database
// (the system's row), and the lines of its monthly log (the file's stem, the text). The program's go
// to the database file and the program folder (AutoSync.cpp); tests record them.
class AutoSyncRecords {
public:
    virtual ~AutoSyncRecords() = default;

    virtual void writeStamps(zam::DateTime time, zam::DateTime date) = 0;
    virtual void log(const QString& stem, const QString& text) = 0;
};

} // namespace zamo
