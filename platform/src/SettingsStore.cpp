#include "zamplatform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <mutex>

#include <sys/stat.h>

namespace zam {

namespace {
const QString kOrganisation = QStringLiteral("Brevik Ruvirevudi");
const QString kApplication = QStringLiteral("Zamo");

// Made on first use (the settings file's place comes from the environment at that moment) by a
// thread-safe static; reading it never writes, so workers may read it at any time.
std::shared_ptr<SettingsStore>& current()
{
    static std::shared_ptr<SettingsStore> s = std::make_shared<IniSettingsStore>();
    return s;
}

// Every QSettings object of the process shares Qt's cache of parsed files. Qt guards that cache
// with a lock of its own, but one the thread checker cannot see; holding ours for a QSettings
// object's whole life (it writes the cache back when it goes) keeps the settings' reads and writes
// from workers and the main thread in a visible order. Settings are read a few times per open,
// so nothing waits on it.
std::mutex& settingsFileMutex()
{
    static std::mutex m;
    return m;
}

// Whether the file may be opened: absent (a write makes it) or a plain file, also through a link.
// A named pipe would block every read for ever, and a link to nothing would be written through.
bool openable(const QString& fileName)
{
    const QByteArray name = QFile::encodeName(fileName);
    struct stat st {};
    if (::stat(name.constData(), &st) == 0) return S_ISREG(st.st_mode);
    return ::lstat(name.constData(), &st) != 0;
}
} // namespace

// The name is worked out as Qt's user-scope INI file would be ("<config>/<organisation>/<application>.ini")
// rather than asked of a QSettings object: making one reads its files at once, and a named pipe at
// the name (or at the organisation's shared file beside it) would hold the start for ever.
IniSettingsStore::IniSettingsStore()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty()) folder = QDir::homePath() + QStringLiteral("/.config");
    m_fileName = folder + QLatin1Char('/') + kOrganisation + QLatin1Char('/') + kApplication + QStringLiteral(".ini");
}

IniSettingsStore::IniSettingsStore(QString fileName) : m_fileName(std::move(fileName))
{}

QString IniSettingsStore::fileName() const
{
    return m_fileName;
}

QString IniSettingsStore::readString(const QString& key, const QString& valueName) const
{
    const std::lock_guard lock(settingsFileMutex());
    if (!openable(m_fileName)) return {};
    QSettings s(m_fileName, QSettings::IniFormat);
    const QVariant v = s.value(key + QLatin1Char('/') + valueName);
    if (!v.isValid()) return {};
    const QString text = v.toString();
    return text.size() > kMaxValueLength ? QString() : text;
}

void IniSettingsStore::writeString(const QString& key, const QString& valueName, const QString& value)
{
    const std::lock_guard lock(settingsFileMutex());
    if (!openable(m_fileName)) return;
    QSettings s(m_fileName, QSettings::IniFormat);
    s.setValue(key + QLatin1Char('/') + valueName, value);
    s.sync();
}

void SettingsStore::writeStrings(const QString& key, const Values& values)
{
    for (const auto& [name, value] : values) writeString(key, name, value);
}

void IniSettingsStore::writeStrings(const QString& key, const Values& values)
{
    const std::lock_guard lock(settingsFileMutex());
    if (!openable(m_fileName)) return;
    QSettings s(m_fileName, QSettings::IniFormat);
    bool changed = false;
    for (const auto& [valueName, value] : values) {
        const QString name = key + QLatin1Char('/') + valueName;
        // A value stored as this very text is left alone; one that reads as a list or as no text is
        // written again.
        if (const QVariant old = s.value(name); old.typeId() == QMetaType::QString && old.toString() == value) continue;
        s.setValue(name, value);
        changed = true;
    }
    // Each write of the file waits for the disk twice (the new file, then its name): once for all.
    if (changed) s.sync();
}

SettingsStore::WholeValue SettingsStore::readWhole(const QString& key, const QString& valueName) const
{
    if (!contains(key, valueName)) return {};
    return {true, true, readString(key, valueName)};
}

SettingsStore::WholeValue IniSettingsStore::readWhole(const QString& key, const QString& valueName) const
{
    const std::lock_guard lock(settingsFileMutex());
    if (!openable(m_fileName)) return {};
    QSettings s(m_fileName, QSettings::IniFormat);
    const QString name = key + QLatin1Char('/') + valueName;
    if (!s.contains(name)) return {};
    const QVariant v = s.value(name);
    switch (v.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray: return {true, true, v.toString()};
    case QMetaType::QStringList:
        // Text with a comma in it, which the file splits into a list.
        return {true, false, v.toStringList().join(QStringLiteral(", "))};
    default: return {true, false, v.isValid() ? QString::fromLatin1(v.typeName()) : QString()};
    }
}

bool IniSettingsStore::contains(const QString& key, const QString& valueName) const
{
    const std::lock_guard lock(settingsFileMutex());
    if (!openable(m_fileName)) return false;
    QSettings s(m_fileName, QSettings::IniFormat);
    return s.contains(key + QLatin1Char('/') + valueName);
}

std::shared_ptr<SettingsStore> settingsStore()
{
    return current();
}

void setSettingsStore(std::shared_ptr<SettingsStore> store)
{
    current() = store ? std::move(store) : std::make_shared<IniSettingsStore>();
}

} // namespace zam
