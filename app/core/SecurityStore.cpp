#include "SecurityStore.h"

#include "PrivateFile.h"

#include "zamplatform/SettingsStore.h"

#include <QDir>
#include <QFileInfo>

namespace zamo {

QString SecurityStore::defaultPath()
{
    const QFileInfo settings(zam::IniSettingsStore().fileName());
    return settings.absoluteDir().filePath(QStringLiteral("Zamo-Security.ini"));
}

bool SecurityStore::exists() const
{
    return QFileInfo(m_path).isFile();
}

bool SecurityStore::create()
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    return PrivateFile::write(m_path, {}, PrivateFile::Mode::Append);
}

std::optional<QMap<QString, QString>> SecurityStore::read() const
{
    const auto data = PrivateFile::read(m_path);
    if (!data) return std::nullopt;
    QMap<QString, QString> values;
    for (const QString& line : QString::fromUtf8(*data).split(QLatin1Char('\n'))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0) continue;
        values.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return values;
}

bool SecurityStore::write(const QMap<QString, QString>& values)
{
    QByteArray data;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        QString value = it.value();
        value.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
        data += (it.key() + QLatin1Char('=') + value + QLatin1Char('\n')).toUtf8();
    }
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    return PrivateFile::replaceAtomically(m_path, data);
}

} // namespace zamo
