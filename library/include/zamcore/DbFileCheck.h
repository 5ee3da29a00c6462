#pragma once

#if defined(ZAMCORE_LAYER) && ZAMCORE_LAYER != 3
#error "Only the persistence layer uses the database file"
#endif

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace zam {
class WorkProgress;
}

// A database file looked at as a whole before the program trusts it: before it becomes the backup
// that users go back to, and before its stored watering is carried into a copy of the network.
namespace zam::db {

// The kinds of schema objects a file may hold that this program never makes, in this order: code
// that would run against the user's data at a write (a trigger), a read of another's making where a
// table is expected (a view), and a table served by code the file names (a virtual table).
enum class SchemaKind { Trigger, View, VirtualTable };

// Why a file is not a whole database of this program, as found: its kind and the values it names.
// The description is the library's English, for the log; a user reads the kind in words.
struct FileProblem {
    enum class Kind {
        None,           // a whole database of this program
        NotOpened,      // it does not open as a database (errorNumber: what the opening raised)
        LacksTables,    // tables of the schema are missing (values: their names)
        ForeignObjects, // it holds what this program never makes (kinds)
        Damaged,        // the database library's quick check found damage (values: what it found)
    };
    Kind kind = Kind::None;
    QString path;
    QStringList values;
    std::vector<SchemaKind> kinds;
    int errorNumber = 0;
    QString description;
    explicit operator bool() const { return kind != Kind::None; }
};

// Why the file at path is not a whole database of this program; none when it is: it opens as a
// database, its schema holds nothing this program never makes, it holds every table of the schema,
// and the database library's quick check of its pages and indexes finds nothing wrong. Nothing is
// written to it. progress, where given, counts the file's pages as the check reads them (a file of a
// year's watering takes seconds).
FileProblem wholeDatabaseProblem(const QString& path, WorkProgress* progress = nullptr);

// The same without the quick check of the pages: whether the file opens as a database of this
// program, its schema holding every table and nothing the program never makes. Reads the schema
// only, so it takes no longer for a file of gigabytes.
FileProblem schemaProblem(const QString& path);

// The kinds of schema objects the database file at path holds that this program never makes, each
// once; none when it holds none or cannot be read as a database. Nothing of it runs or is written.
std::vector<SchemaKind> foreignSchemaKinds(const QString& path);

// The network a database file holds, as its Systems row names it.
struct StoredSystem {
    qint32 id = 0;
    QString name;
    bool operator==(const StoredSystem&) const = default;
};

// The first row of the file's Systems table; none when the file cannot be read or has no row.
std::optional<StoredSystem> storedSystem(const QString& path);

} // namespace zam::db
