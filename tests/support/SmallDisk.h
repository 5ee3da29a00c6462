#pragma once

// A real disk that is full, or nearly: a small memory file system mounted on a temporary folder for
// as long as the object lives, filled up to the room a test leaves. Mounting needs the right to
// (a root user, outside a container that forbids it): a test asks mounted() and skips with a clear
// message when it is not, never passing silently.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/mount.h>
#include <sys/statvfs.h>

namespace zamtest {

class SmallDisk {
public:
    // A disk of `bytes` (a multiple of the page size) on a temporary folder of its own.
    explicit SmallDisk(qint64 bytes = 64 * 1024)
    {
        if (m_dir.isValid()) mountOn(m_dir.path(), bytes);
    }
    // The same on a folder that exists (what it holds is hidden while the disk is there).
    SmallDisk(const QString& folder, qint64 bytes) { mountOn(folder, bytes); }
    ~SmallDisk()
    {
        if (m_mounted) ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    static const char* cannotMount() { return "a small disk could not be mounted here (mounting needs root)"; }
    QString path() const { return m_path; }
    QString filePath(const QString& name) const { return QDir(m_path).filePath(name); }

    // Makes the disk one that can only be read (what stands on it stays); false where it cannot be.
    bool makeReadOnly()
    {
        return m_mounted &&
               ::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

    // Room left for the files' data.
    qint64 room() const
    {
        struct statvfs s {};
        if (::statvfs(QFile::encodeName(m_path).constData(), &s) != 0) return -1;
        return qint64(s.f_bavail) * qint64(s.f_frsize);
    }

    // Fills the disk so that about `leave` bytes are left (in whole blocks), with a file in a folder
    // of its own (a test's list of the disk's files does not see it); false when the disk had less.
    bool fillLeaving(qint64 leave)
    {
        if (!QDir(m_path).mkpath(QStringLiteral("filled"))) return false;
        QFile filler(filePath(QStringLiteral("filled/space")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) return false;
        const QByteArray block(4096, '\0');
        while (room() > leave)
            if (filler.write(block) != block.size()) return false;
        return true;
    }

private:
    void mountOn(const QString& folder, qint64 bytes)
    {
        m_path = folder;
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0777";
        m_mounted = ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) == 0;
    }

    QTemporaryDir m_dir;
    QString m_path;
    bool m_mounted = false;
};

} // namespace zamtest
