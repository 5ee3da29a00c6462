/*
 * Keeps named values in the password file, one per line. A write replaces the whole file, so a
 * caller changing one value must pass the others too. At start-up, load checks type, owner and
 * mode before it takes the values, while read returns whatever entries it finds.
 */
#include "SecurityStore.h"

#include "PrivateFile.h"

#include "zamplatform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zamo {

QString SecurityStore::defaultPath()
{
    const QFileInfo settings(zam::IniSettingsStore().fileName());
    return settings.absoluteDir().filePath(QStringLiteral("Zamo-Security.ini"));
}

bool SecurityStore::exists() const
{
    return PrivateFile::examine(m_path).kind != PrivateFile::Place::Nothing;
}

bool SecurityStore::create()
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    // Appending nothing makes a missing file and leaves the content of an existing one as it is.
    return PrivateFile::write(m_path, {}, PrivateFile::Mode::Append);
}

QMap<QString, QString> SecurityStore::parse(const QByteArray& data)
{
    QMap<QString, QString> values;
    for (const QString& line : QString::fromUtf8(data).split(QLatin1Char('\n'))) {
        // Only the first "=" divides, so "AUPD=ab=" gives "ab="; a name that comes twice keeps its
        // last value.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0) continue;
        values.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return values;
}

std::optional<QMap<QString, QString>> SecurityStore::read() const
{
    const auto data = PrivateFile::read(m_path);
    if (!data) return std::nullopt;
    return parse(*data);
}

bool SecurityStore::write(const QMap<QString, QString>& values)
{
    QByteArray data;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        QString value = it.value();
        // A line break left in a value would end its line, and the rest would be lost or read back
        // as another entry.
        value.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        data += (it.key() + QLatin1Char('=') + value + QLatin1Char('\n')).toUtf8();
    }
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    return PrivateFile::replaceAtomically(m_path, data);
}

SecurityStore::Found SecurityStore::load() const
{
    Found found;
    const PrivateFile::Place place = PrivateFile::examine(m_path);
    if (place.kind == PrivateFile::Place::Nothing) return found;
    // Each early return below reports Unusable; only passing every check changes it to Usable.
    found.state = Found::Unusable;
    if (place.kind == PrivateFile::Place::Other) {
        found.reason = PrivateFile::notAFileReason(place);
        return found;
    }
    // The path may have changed since it was examined: O_NOFOLLOW refuses a link, O_NONBLOCK keeps
    // a named pipe from holding up the start, and the checks that follow look at the opened file
    // itself.
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        found.reason = QStringLiteral("It cannot be read: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        if (fd >= 0) ::close(fd);
        return found;
    }
    if (st.st_uid != ::geteuid()) {
        found.reason = QStringLiteral("It belongs to another user.");
        ::close(fd);
        return found;
    }
    // Others may have read it; from now on they cannot.
    if ((st.st_mode & 0077) != 0 && ::fchmod(fd, 0600) != 0) {
        found.reason = QStringLiteral("Others may read it, and it could not be made private: %1")
                           .arg(QString::fromLocal8Bit(std::strerror(errno)));
        ::close(fd);
        return found;
    }
    QFile file;
    // Once this succeeds, the QFile owns the descriptor and closes it; until then each failing
    // return must close it.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        found.reason = QStringLiteral("It cannot be read: %1").arg(file.errorString());
        return found;
    }
    found.values = parse(file.readAll());
    // Both names must be there, but an empty value passes.
    if (!found.values.contains(kAdmin) || !found.values.contains(kBypass)) {
        found.reason = QStringLiteral("It does not hold the password values.");
        return found;
    }
    found.state = Found::Usable;
    return found;
}

} // namespace zamo
