#include "PrivateFile.h"

#include <QFileInfo>
#include <QSaveFile>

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

QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

bool isLink(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

} // namespace

bool write(const QString& path, const QByteArray& data, Mode mode, QString* error)
{
    const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (mode == Mode::Append ? O_APPEND : O_TRUNC);
    const int fd = ::open(QFile::encodeName(path).constData(), flags, 0600);
    if (fd < 0) {
        setError(error, systemError());
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok) setError(error, QStringLiteral("Not a plain file"));
    if (ok && (st.st_mode & 0077) != 0 && ::fchmod(fd, 0600) != 0) {
        setError(error, systemError());
        ok = false;
    }
    qsizetype done = 0;
    while (ok && done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, static_cast<size_t>(data.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            setError(error, systemError());
            ok = false;
        } else {
            done += n;
        }
    }
    if (::close(fd) != 0 && ok) {
        setError(error, systemError());
        ok = false;
    }
    return ok;
}

std::optional<QByteArray> read(const QString& path, QString* error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        setError(error, systemError());
        return std::nullopt;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        setError(error, file.errorString());
        return std::nullopt;
    }
    return file.readAll();
}

bool replaceAtomically(const QString& path, const QByteArray& data, QString* error)
{
    if (isLink(path)) {
        setError(error, QStringLiteral("The file is a link"));
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, file.errorString());
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(data) != data.size() || !file.commit()) {
        setError(error, file.errorString());
        return false;
    }
    return true;
}

} // namespace zamo::PrivateFile
