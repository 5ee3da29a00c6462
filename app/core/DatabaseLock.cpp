#include "DatabaseLock.h"

#include <QFile>

#include <vector>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zamo {

namespace {

// The byte the lock takes: past the database engine's own lock bytes (from 1 GiB to 1 GiB + 512),
// which it takes whatever the size of the file.
constexpr off_t kLockByte = off_t(0x50000000);

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

std::unique_ptr<DatabaseLock> DatabaseLock::acquire(const QString& path)
{
    std::unique_ptr<DatabaseLock> lock(new DatabaseLock);
    const QByteArray name = QFile::encodeName(path);
    bool reading = false;
    lock->m_fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (lock->m_fd < 0 && (errno == EACCES || errno == EROFS)) {
        // A file this run may only read is held for reading: no program may write it meanwhile.
        reading = true;
        lock->m_fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    }
    if (lock->m_fd < 0) {
        lock->m_problem = systemReason(errno);
        return lock;
    }
    struct flock range {};
    range.l_type = reading ? F_RDLCK : F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = kLockByte;
    range.l_len = 1;
    // A lock of the open file, not of the process: closing another descriptor of the same file
    // (every database connection does) leaves it in place.
    if (::fcntl(lock->m_fd, F_OFD_SETLK, &range) == 0) {
        lock->m_outcome = Outcome::Held;
    } else if (errno == EAGAIN || errno == EACCES) {
        lock->m_outcome = Outcome::InUse;
    } else {
        lock->m_problem = systemReason(errno);
    }
    return lock;
}

DatabaseLock::~DatabaseLock()
{
    if (m_fd >= 0) ::close(m_fd);
}

bool DatabaseLock::holds(const QString& path) const
{
    if (m_outcome != Outcome::Held) return false;
    struct stat mine {};
    struct stat other {};
    return ::fstat(m_fd, &mine) == 0 && ::stat(QFile::encodeName(path).constData(), &other) == 0 &&
           mine.st_dev == other.st_dev && mine.st_ino == other.st_ino;
}

bool DatabaseLock::copyTo(const QString& target, QString* problem) const
{
    const auto fail = [problem](const QString& why) {
        if (problem) *problem = why;
        return false;
    };
    if (m_fd < 0) return fail(m_problem);
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return fail(out.errorString());
    // Read at offsets: the descriptor's own position is nobody's business but the lock's.
    std::vector<char> buffer(std::size_t(1) << 20);
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(m_fd, buffer.data(), buffer.size(), at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return fail(systemReason(errno));
        if (got == 0) break;
        if (out.write(buffer.data(), got) != got) return fail(out.errorString());
        at += got;
    }
    if (!out.flush()) return fail(out.errorString());
    return true;
}

} // namespace zamo
