/*
 * Reads and writes files meant for their owner alone, and refuses paths that lead to something
 * other than a plain file. examine sorts a path into nothing, a file or something else; openPlain
 * asks it first and then checks the opened descriptor again, and both read and write start there.
 * replaceAtomically uses the same check but hands the writing to CheckedFile. Failures come back
 * as the return value, with the reason in the caller's error text if it gave one.
 */
#include "PrivateFile.h"

#include "CheckedFile.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zamo::PrivateFile {

namespace {

void setError(QString* error, const QString& text)
{
    if (error) *error = text;
}

QString systemError()
{
    // Reads errno, so it must be called before another system call can change it.
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode)) return QStringLiteral("a folder");
    if (S_ISFIFO(mode)) return QStringLiteral("a named pipe");
    if (S_ISSOCK(mode)) return QStringLiteral("a socket");
    if (S_ISLNK(mode)) return QStringLiteral("a symbolic link");
    return QStringLiteral("a device");
}

// Opens without waiting (a named pipe with no writer would block a plain open for ever) and keeps
// the descriptor only for a plain file.
int openPlain(const QString& path, int flags, QString* error)
{
    const Place place = examine(path);
    if (place.kind == Place::Other) {
        setError(error, notAFileReason(place));
        return -1;
    }
    // The path may change after examine, so the open itself refuses a link and fstat below looks
    // at what was really opened. The mode 0600 counts only when the file is created.
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        // ELOOP is how O_NOFOLLOW reports a link at the end of the path.
        setError(error,
                 errno == ELOOP ? notAFileReason({Place::Other, QStringLiteral("a symbolic link")}) : systemError());
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        setError(error, notAFileReason({Place::Other, kindOf(st.st_mode)}));
        ::close(fd);
        return -1;
    }
    // A plain file never blocks; the flag is taken off so that writes behave as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

} // namespace

Place examine(const QString& path, bool followLinks)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0) {
        // ENOTDIR means that a part of the path before its end is not a folder, so nothing can lie
        // there either.
        if (errno == ENOENT || errno == ENOTDIR) return {Place::Nothing, {}};
        return {Place::Other, systemError()};
    }
    if (S_ISLNK(st.st_mode)) {
        struct stat target {};
        // stat follows the link, so a failure is reported as a link to nothing even when links may
        // be followed.
        if (::stat(name.constData(), &target) != 0) return {Place::Other, QStringLiteral("a symbolic link to nothing")};
        if (!followLinks) return {Place::Other, QStringLiteral("a symbolic link")};
        st = target;
    }
    if (S_ISREG(st.st_mode)) return {Place::File, {}};
    return {Place::Other, kindOf(st.st_mode)};
}

QString notAFileReason(const Place& place)
{
    if (place.kind != Place::Other) return {};
    return QStringLiteral("It is %1, not a file.").arg(place.what);
}

bool write(const QString& path, const QByteArray& data, Mode mode, QString* error)
{
    const int fd = openPlain(path, O_WRONLY | O_CREAT | (mode == Mode::Append ? O_APPEND : O_TRUNC), error);
    if (fd < 0) return false;
    bool ok = true;
    struct stat st {};
    // An existing file keeps its old mode when opened. For 0644 the test gives 0044, so the mode
    // is narrowed to 0600 before any data is written; if that fails, nothing is written.
    if (::fstat(fd, &st) == 0 && (st.st_mode & 0077) != 0 && ::fchmod(fd, 0600) != 0) {
        setError(error, systemError());
        ok = false;
    }
    qsizetype done = 0;
    while (ok && done < data.size()) {
        // write may take only part of the data, so the loop goes on from what is done. An
        // interrupted call is simply repeated.
        const ssize_t n = ::write(fd, data.constData() + done, static_cast<size_t>(data.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            setError(error, systemError());
            ok = false;
        } else {
            done += n;
        }
    }
    // A write error may show only on closing, so that counts as a failure too; an earlier error
    // keeps its text.
    if (::close(fd) != 0 && ok) {
        setError(error, systemError());
        ok = false;
    }
    return ok;
}

std::optional<QByteArray> read(const QString& path, QString* error)
{
    const int fd = openPlain(path, O_RDONLY, error);
    if (fd < 0) return std::nullopt;
    QFile file;
    // Once open succeeds, the QFile owns the descriptor and closes it; until then closing it is up
    // to this function.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        setError(error, file.errorString());
        return std::nullopt;
    }
    return file.readAll();
}

bool replaceAtomically(const QString& path, const QByteArray& data, QString* error)
{
    const Place place = examine(path);
    if (place.kind == Place::Other) {
        setError(error, notAFileReason(place));
        return false;
    }
    WriteFailure failure;
    if (CheckedFile::writeWhole(path, data, &failure, 0600)) return true;
    setError(error, failure.systemText);
    return false;
}

bool ensureFolder(const QString& path, QString* error)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // lstat does not follow links, so a link to a folder is refused as a symbolic link.
    if (::lstat(name.constData(), &st) != 0) {
        if (!QDir().mkpath(path)) {
            setError(error, QStringLiteral("The folder could not be made."));
            return false;
        }
        // The first look found nothing and left st unfilled, so the new folder is looked at again.
        if (::lstat(name.constData(), &st) != 0) {
            setError(error, systemError());
            return false;
        }
    }
    if (!S_ISDIR(st.st_mode)) {
        setError(error, QStringLiteral("It is %1, not a folder.").arg(kindOf(st.st_mode)));
        return false;
    }
    return true;
}

} // namespace zamo::PrivateFile
