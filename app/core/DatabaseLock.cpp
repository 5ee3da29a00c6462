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

// Copies what the descriptor from holds into out, read at offsets (the descriptor's own position
// is nobody's business but the lock's); 0 or the errno of the failed read or write.
int copyDescriptor(int from, int out)
{
    std::vector<char> buffer(std::size_t(1) << 20);
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(from, buffer.data(), buffer.size(), at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) return 0;
        for (ssize_t done = 0; done < got;) {
            const ssize_t n = ::write(out, buffer.data() + done, size_t(got - done));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return errno;
            // A write that takes nothing, with no error, is a disk with no room left.
            if (n == 0) return ENOSPC;
            done += n;
        }
        at += got;
    }
}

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

bool DatabaseLock::copyTo(const QString& target, QString* problem, int* error) const
{
    const auto fail = [&](int code, const QString& why) {
        if (problem) *problem = why;
        if (error) *error = code;
        return false;
    };
    if (m_fd < 0) return fail(0, m_problem);
    const QByteArray name = QFile::encodeName(target);
    // A new file only, owner-only while it holds the network (a scratch copy, never a link followed).
    const int out = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) return fail(errno, systemReason(errno));
    const int code = copyDescriptor(m_fd, out);
    if (::close(out) != 0 && code == 0) {
        const int closing = errno;
        ::unlink(name.constData());
        return fail(closing, systemReason(closing));
    }
    if (code != 0) {
        ::unlink(name.constData());
        return fail(code, systemReason(code));
    }
    return true;
}

} // namespace zamo
