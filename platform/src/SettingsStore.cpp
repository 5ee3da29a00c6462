#include "zamplatform/SettingsStore.h"

#include <QSettings>

namespace zam {

namespace {
const QString kOrganisation = QStringLiteral("Brevik Ruvirevudi");
const QString kApplication = QStringLiteral("Zamo");

std::shared_ptr<SettingsStore>& current()
{
    static std::shared_ptr<SettingsStore> s;
    return s;
}
} // namespace

IniSettingsStore::IniSettingsStore()
{
    QSettings s(QSettings::IniFormat, QSettings::UserScope, kOrganisation, kApplication);
    m_fileName = s.fileName();
}

IniSettingsStore::IniSettingsStore(QString fileName) : m_fileName(std::move(fileName)) {}

QString IniSettingsStore::fileName() const { return m_fileName; }

QString IniSettingsStore::readString(const QString& key, const QString& valueName) const
{
    QSettings s(m_fileName, QSettings::IniFormat);
    const QVariant v = s.value(key + QLatin1Char('/') + valueName);
    if (!v.isValid()) return {};
    const QString text = v.toString();
    return text.size() > kMaxValueLength ? QString() : text;
}

void IniSettingsStore::writeString(const QString& key, const QString& valueName, const QString& value)
{
    QSettings s(m_fileName, QSettings::IniFormat);
    s.setValue(key + QLatin1Char('/') + valueName, value);
    s.sync();
}

bool IniSettingsStore::contains(const QString& key, const QString& valueName) const
{
    QSettings s(m_fileName, QSettings::IniFormat);
    return s.contains(key + QLatin1Char('/') + valueName);
}

std::shared_ptr<SettingsStore> settingsStore()
{
    if (!current()) current() = std::make_shared<IniSettingsStore>();
    return current();
}

void setSettingsStore(std::shared_ptr<SettingsStore> store)
{
    current() = std::move(store);
}

} // namespace zam
