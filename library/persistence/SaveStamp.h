#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// What ties a model to the database file it was last read from or saved to: the path it was
// reached by, the file itself (its device and inode, whatever path or link leads to it), the file's
// save token, which every save of this program draws anew inside its own transaction (SQLite's user
// version of the file, which no table holds, so the file's shape is the same for every reader), and
// the file's change count, which the database library advances at every commit of any program (the
// file's header, bytes 24 to 27). A save into that same file that finds another token or count was
// preceded by another program's write, or another copy of the network was written over the file in
// place (a synchronizing tool, a copy onto it): the token is drawn at random, so that two copies
// saved as many times since their common original do not carry the same one. A save into that
// path that finds another file there would write over a file this model never read.
namespace zam {
class cSystem;
}

namespace zam::db {

class Connection;
class Transaction;

struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The file at path as the system knows it; none when it cannot be examined.
std::optional<FileIdentity> fileIdentity(const QString& path);

// The file's save token (named a count for the files of earlier versions, whose saves counted), and
// a new one for a save to write after `last`: drawn at random, never `last`, never 0.
qint32 saveCount(Connection& cn);
void setSaveCount(Connection& cn, qint32 count);
qint32 newSaveToken(qint32 last);

// The file's change count as the last commit left it: read under a transaction of cn (the file is
// then open and no commit can land), through the connection's own open file. (A descriptor of this
// program's own would do no better and would, once closed, drop the locks the database library
// holds on the file for every connection of the process.) None where the library's file control
// cannot be reached or the header cannot be read.
std::optional<quint32> changeCount(Connection& cn);

// The file at a path as a transaction of cn finds it.
struct FileState {
    QString path; // absolute
    std::optional<FileIdentity> file;
    qint32 saves = 0;
    std::optional<quint32> changes;
};
FileState fileState(Connection& cn, const QString& path);

// The tie of a model to its file (cSystem's SavedFile): taken by the opening and by every save,
// checked by every save, and carried over the program's own changes to the file (OwnChange).
class FileTie {
public:
    // Under the opening's read transaction: the model is tied to the file as it reads it.
    static void take(cSystem& system, Connection& cn, const QString& path);
    // Under the save's write transaction, before anything is written: refuses (errSavedElsewhere,
    // raised from source) a save into the file the model is tied to that another program changed
    // since, and a save into the path the model is tied to where another file stands now. Answers
    // the file as found.
    static FileState check(const cSystem& system, Connection& cn, const QString& path, const QString& source);
    // Once the save is committed: the model is tied to the file as the save left it (the save wrote
    // `saves` and moved the change count by its one commit).
    static void saved(cSystem& system, const FileState& before, qint32 saves);
    // Whether the model is tied to the file as found: no other program changed it since.
    static bool holds(const cSystem& system, const FileState& found);
    // Once a change of the program's own moved the file's change count by its one commit.
    static void changedByOwn(cSystem& system, const FileState& before);
};

// A change of the program's own to the file besides the save (a stamp, a value, the history), made
// in the write transaction of cn for the model read from that file (none: no model is tied to it).
// When the model was still tied to the file as it stood, it is tied to the file as the change
// leaves it, so that its next save does not take the change for another program's; when another
// program had changed the file before, the tie stays as it was, and the next save is refused.
class OwnChange {
public:
    // Made once the transaction has begun.
    OwnChange(Connection& cn, const QString& path, cSystem* owner);
    OwnChange(const OwnChange&) = delete;
    OwnChange& operator=(const OwnChange&) = delete;

    // Commits the transaction. The change moves the file's change count by exactly one commit: it
    // writes the save count again, so that a change whose statements wrote nothing moves it too.
    void commit(Transaction& tx);

private:
    Connection& m_cn;
    cSystem* m_owner;
    FileState m_before;
    bool m_holds = false;
};

} // namespace zam::db
