#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zamtest {

// Takes writing away from this process on a file or folder for as long as it lives: by its mode for
// an ordinary user, by the immutable attribute for the superuser, whom no mode stops. made() is false
// where neither can be had (a file system without the attribute, no right to set it).
class Unwritable {
public:
    explicit Unwritable(const QString& path) : m_path(QFile::encodeName(path))
    {
        struct stat st {};
        if (::stat(m_path.constData(), &st) != 0) return;
        m_mode = st.st_mode & 07777;
        if (::geteuid() != 0) {
            m_made = ::chmod(m_path.constData(), m_mode & ~mode_t(0222)) == 0 ? Made::Mode : Made::Nothing;
            return;
        }
        m_made = setImmutable(true) ? Made::Attribute : Made::Nothing;
    }
    ~Unwritable()
    {
        if (m_made == Made::Mode) ::chmod(m_path.constData(), m_mode);
        if (m_made == Made::Attribute) setImmutable(false);
    }
    Unwritable(const Unwritable&) = delete;
    Unwritable& operator=(const Unwritable&) = delete;
    bool made() const { return m_made != Made::Nothing; }

private:
    enum class Made { Nothing, Mode, Attribute };
    // No connection of the test is open on the file: closing this descriptor drops no lock.
    bool setImmutable(bool on) const
    {
        const int fd = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }

    QByteArray m_path;
    mode_t m_mode = 0;
    Made m_made = Made::Nothing;
};

} // namespace zamtest
