#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// What ties a model to the database file it was last read from or saved to: the file itself (its
// device and inode, whatever path or link leads to it) and the file's save count, which every save
// advances inside its own transaction (SQLite's user version of the file, which no table holds and
// nothing else writes). A save into that same file that finds another count was preceded by the
// save of another program.
namespace zam::db {

class Connection;

struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The file at path as the system knows it; none when it cannot be examined.
std::optional<FileIdentity> fileIdentity(const QString& path);

// The file's save count, and the count a save writes after it.
qint32 saveCount(Connection& cn);
void setSaveCount(Connection& cn, qint32 count);
qint32 nextSaveCount(qint32 count);

} // namespace zam::db
