#include "CheckedFile.h"

#include "TextProvider.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zamo {

namespace {

// Text numbers of the reasons.
constexpr int kNoSpace = textNo(1475);
constexpr int kNotAllowed = textNo(1476);
constexpr int kReadOnly = textNo(1477);
constexpr int kNoFolder = textNo(1478);
constexpr int kTooLarge = textNo(1479);
constexpr int kOtherReason = textNo(1480);
constexpr int kNameTaken = textNo(2120);     // "A file of that name is there already."
constexpr int kSystemsReason = textNo(1940); // "The system gave this reason: %1"

// What is written is handed to the system in pieces of this size.
constexpr qsizetype kHeldBytes = qsizetype(1) << 16;
// A copy by the system goes in pieces of this size, each told to the caller's count.
constexpr size_t kCopyPiece = size_t(8) << 20;

QString systemText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// The file a link at path leads to (links upon links followed), or path itself: the file is
// replaced where it is, and the link stays a link.
QString placeOf(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink()) return info.absoluteFilePath();
    const QString target = info.canonicalFilePath();
    return target.isEmpty() ? info.absoluteFilePath() : target;
}

// A name beside place that no file has yet: hidden, and ending as only this program's temporary
// files end (temporaryNamePattern).
QString temporaryBeside(const QString& place)
{
    const QFileInfo file(place);
    return file.dir().filePath(
        QStringLiteral(".%1.%2.partial")
            .arg(file.fileName(), QString::number(QRandomGenerator::global()->generate64(), 36)));
}

bool taken(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Gives the file at from the name to only while nothing has that name: a hard link where the file
// system has them, else a rename that refuses to replace. 0 or the errno of the failure.
int giveNewName(const QByteArray& from, const QByteArray& to)
{
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return 0;
    }
    if (errno == EEXIST) return EEXIST;
    return ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0 ? 0 : errno;
}

} // namespace

QString writeFailureReason(const TextProvider& texts, const WriteFailure& failure)
{
    if (failure.code == 0 && !failure.refusal.isEmpty()) return failure.refusal;
    switch (failure.code) {
    case ENOSPC:
    case EDQUOT: return texts.text(kNoSpace);
    case EACCES:
    case EPERM: return texts.text(kNotAllowed);
    case EROFS: return texts.text(kReadOnly);
    case ENOENT:
    case ENOTDIR: return texts.text(kNoFolder);
    case EFBIG: return texts.text(kTooLarge);
    case EEXIST: return texts.text(kNameTaken);
    default: return texts.text(kOtherReason).arg(failure.code).arg(failure.systemText);
    }
}

QString carriedWriteReason(const TextProvider& texts, const std::exception& error)
{
    const auto* carried = dynamic_cast<const CarriesWriteFailure*>(&error);
    if (!carried || carried->writeFailure().code == 0) return {};
    return texts.text(kSystemsReason).arg(writeFailureReason(texts, carried->writeFailure()));
}

CheckedFile::CheckedFile(const QString& path, std::optional<unsigned> mode) : m_path(path)
{
    m_options.mode = mode;
}

CheckedFile::CheckedFile(const QString& path, Options options) : m_path(path), m_options(std::move(options))
{}

CheckedFile::~CheckedFile()
{
    removeTemporary();
}

const WriteFailure& CheckedFile::failure() const
{
    static const WriteFailure kNone;
    return m_failure ? *m_failure : kNone;
}

bool CheckedFile::fail(int code)
{
    if (!m_failure) m_failure = WriteFailure{code, systemText(code), WriteTarget::File, QString()};
    return false;
}

bool CheckedFile::refuse(const QString& why)
{
    if (!m_failure) m_failure = WriteFailure{0, QString(), WriteTarget::File, why};
    return false;
}

bool CheckedFile::open(OpenMode mode)
{
    if (isOpen() || (mode & ReadOnly) || !(mode & WriteOnly)) return false;
    m_failure.reset();
    const WriteTarget target = writeTargetAt(m_path);
    if (!writable(target)) {
        m_failure = WriteFailure{0, QString(), target, QString()};
        return false;
    }
    const bool newName = m_options.place == Place::NewNameOnly;
    // A new name only is never reached through a link, not even one to nothing.
    if (newName && taken(m_path)) return fail(EEXIST);
    m_place = newName ? QFileInfo(m_path).absoluteFilePath() : placeOf(m_path);
    struct stat old {};
    const bool replacing = ::stat(QFile::encodeName(m_place).constData(), &old) == 0;
    // Made anew, never through a link, never a name another file took in the meantime.
    for (int attempt = 0; m_fd < 0; ++attempt) {
        m_temporary = temporaryBeside(m_place);
        m_fd = ::open(QFile::encodeName(m_temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      0666);
        if (m_fd < 0 && (errno != EEXIST || attempt > 8)) {
            m_temporary.clear();
            return fail(errno);
        }
    }
    const std::optional<unsigned>& wanted = m_options.mode;
    const unsigned permissions = wanted ? *wanted : replacing ? unsigned(old.st_mode & 07777) : 0u;
    if ((wanted || replacing) && ::fchmod(m_fd, mode_t(permissions)) != 0) {
        const int code = errno;
        removeTemporary();
        return fail(code);
    }
    m_held.clear();
    m_held.reserve(kHeldBytes);
    return QIODevice::open(mode | Unbuffered);
}

bool CheckedFile::writeAll(const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t n = ::write(m_fd, data, size_t(size));
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errno);
        }
        // A write that takes nothing, with no error, is a disk with no room left.
        if (n == 0) return fail(ENOSPC);
        data += n;
        size -= n;
    }
    return true;
}

bool CheckedFile::flushHeld()
{
    const bool ok = writeAll(m_held.constData(), m_held.size());
    m_held.clear();
    return ok;
}

qint64 CheckedFile::writeData(const char* data, qint64 size)
{
    if (m_failure || m_fd < 0) return -1;
    if (m_held.size() + size > kHeldBytes && !flushHeld()) return -1;
    if (size >= kHeldBytes) return writeAll(data, size) ? size : -1;
    m_held.append(data, qsizetype(size));
    return size;
}

qint64 CheckedFile::readData(char*, qint64)
{
    return -1;
}

bool CheckedFile::seek(qint64 pos)
{
    if (m_failure || m_fd < 0 || !flushHeld()) return false;
    if (::lseek(m_fd, off_t(pos), SEEK_SET) < 0) return fail(errno);
    return QIODevice::seek(pos);
}

bool CheckedFile::commit()
{
    if (m_fd < 0 || !isOpen()) {
        if (!m_failure) fail(EBADF);
        removeTemporary();
        return false;
    }
    bool ok = !m_failure && flushHeld();
    // The file's blocks reach the disk before its new name does: a disk that fills up or fails
    // while taking them says so here. The check reads the file from memory meanwhile, so that a
    // large file's sync takes no time of its own beside its check.
    int syncError = 0;
    std::jthread sync; // joined on every way out
    if (ok) sync = std::jthread([fd = m_fd, &syncError] { syncError = ::fsync(fd) == 0 ? 0 : errno; });
    // The file is looked at whole where it lies, before it takes anything's place.
    QString why;
    if (ok && m_options.check) why = m_options.check(m_temporary);
    if (sync.joinable()) sync.join();
    if (ok && syncError != 0) ok = fail(syncError);
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && ok) ok = fail(errno);
    if (ok && !why.isEmpty()) ok = refuse(why);
    ok = ok && putInPlace();
    QIODevice::close();
    if (!ok) {
        removeTemporary();
        return false;
    }
    m_temporary.clear();
    // The new name itself reaches the disk with its folder (a system that cannot sync a folder is
    // left to keep it as it does).
    const int folder =
        ::open(QFile::encodeName(QFileInfo(m_place).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

int CheckedFile::copyFrom(int source, const std::function<void(qint64)>& copied)
{
    if (m_failure || m_fd < 0 || !flushHeld()) return 0;
    for (;;) {
        const ssize_t n = ::copy_file_range(source, nullptr, m_fd, nullptr, kCopyPiece, 0);
        if (n == 0) return 0;
        if (n > 0) {
            if (copied) copied(n);
            continue;
        }
        if (errno == EINTR) continue;
        // Files the system cannot copy between by itself (another file system, no support) are
        // copied through this process.
        if (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL) break;
        if (errno == EBADF) return EBADF; // the source is not open for reading
        fail(errno);
        return 0;
    }
    std::array<char, kHeldBytes> buffer{};
    for (;;) {
        const ssize_t got = ::read(source, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0 || !writeAll(buffer.data(), got)) return 0;
        if (copied) copied(got);
    }
}

bool CheckedFile::putInPlace()
{
    const QByteArray from = QFile::encodeName(m_temporary);
    const QByteArray to = QFile::encodeName(m_place);
    if (m_options.place == Place::NewNameOnly) {
        const int error = giveNewName(from, to);
        return error == 0 || fail(error);
    }
    return ::rename(from.constData(), to.constData()) == 0 || fail(errno);
}

void CheckedFile::discard()
{
    removeTemporary();
    if (isOpen()) QIODevice::close();
}

void CheckedFile::removeTemporary()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporary.isEmpty()) ::unlink(QFile::encodeName(m_temporary).constData());
    m_temporary.clear();
    m_held.clear();
}

bool CheckedFile::writeWhole(const QString& path, const QByteArray& data, WriteFailure* failure,
                             std::optional<unsigned> mode)
{
    CheckedFile file(path, mode);
    const bool ok = file.open(WriteOnly) && file.write(data) == data.size() && file.commit();
    if (!ok && failure) *failure = file.failure();
    return ok;
}

QString CheckedFile::temporaryNamePattern(const QString& namePattern)
{
    return QStringLiteral("\\.(?:%1)\\.[0-9a-z]+\\.partial").arg(namePattern);
}

QString CheckedFile::scratchTemplate(const QString& kind)
{
    return QStringLiteral(".%1-XXXXXX.spool").arg(kind);
}

QString CheckedFile::scratchNamePattern(const QString& kind)
{
    // QTemporaryFile fills its template's X's with letters only.
    return QStringLiteral("\\.%1-[A-Za-z]{6}\\.spool").arg(QRegularExpression::escape(kind));
}

} // namespace zamo
