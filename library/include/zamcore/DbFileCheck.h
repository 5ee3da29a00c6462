#pragma once

#if defined(ZAMCORE_LAYER) && ZAMCORE_LAYER != 3
#error "Only the persistence layer uses the database file"
#endif

#include <QString>
#include <QtGlobal>

#include <optional>

namespace zam {
class WorkProgress;
}

// A database file looked at as a whole before the program trusts it: before it becomes the backup
// that users go back to, and before its stored watering is carried into a copy of the network.
namespace zam::db {

// Why the file at path is not a whole database of this program, in the database library's words;
// empty when it is: it opens as a database, it holds every table of the schema, and the database
// library's quick check of its pages and indexes finds nothing wrong. Nothing is written to it.
// progress, where given, counts the file's pages as the check reads them (a file of a year's
// watering takes seconds).
QString wholeDatabaseProblem(const QString& path, WorkProgress* progress = nullptr);

// The network a database file holds, as its Systems row names it.
struct StoredSystem {
    qint32 id = 0;
    QString name;
    bool operator==(const StoredSystem&) const = default;
};

// The first row of the file's Systems table; none when the file cannot be read or has no row.
std::optional<StoredSystem> storedSystem(const QString& path);

} // namespace zam::db
