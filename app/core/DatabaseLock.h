#pragma once

#include <QString>
#include <memory>

namespace zamo {

// The database file held for a run: an advisory lock on the file itself, so that a second program
// that opens the same file, whatever path or link leads it there (the same device and inode), finds
// it taken and opens nothing. The lock lives with the object (it is the open file's own, not the
// process's, so the database's own connections opening and closing the file never drop it) and goes
// with it, or with the process. It takes a byte far beyond the ones the database engine locks, so
// it never stands in the way of the program's own reading and writing.
class DatabaseLock {
public:
    enum class Outcome {
        Held,       // this run holds the file
        InUse,      // another program holds it
        Unsupported // the file or its file system takes no lock: the run goes on without one
    };

    // Locks the file at path (which must exist): for writing, or for reading when the file may only
    // be read.
    static std::unique_ptr<DatabaseLock> acquire(const QString& path);
    ~DatabaseLock();
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

    Outcome outcome() const { return m_outcome; }
    // Why the lock could not be taken, for the log (Unsupported).
    const QString& problem() const { return m_problem; }
    // Whether this lock holds the file at path (the same file, whatever path leads to it).
    bool holds(const QString& path) const;
    // Copies the file this lock holds, as it now is, into a new file at target, read through the
    // lock's own descriptor: the file the run opened, even once deleted, moved or replaced at its
    // path. False with the reason in *problem, and the system's error number in *error (0 when the
    // lock holds nothing), when a step fails; nothing is then left at target.
    bool copyTo(const QString& target, QString* problem = nullptr, int* error = nullptr) const;

private:
    DatabaseLock() = default;

    int m_fd = -1;
    Outcome m_outcome = Outcome::Unsupported;
    QString m_problem;
};

} // namespace zamo
