#pragma once

// Settings held in memory, every value read back whole and exactly as written (unlike the program's
// memory store, which refuses an overlong value as its settings file does).

#include "zamplatform/SettingsStore.h"

#include <QMap>
#include <QString>

namespace zamtest {

class MapSettings : public zam::SettingsStore {
public:
    QString readString(const QString& key, const QString& valueName) const override
    {
        return m_values.value(key + QLatin1Char('/') + valueName);
    }
    void writeString(const QString& key, const QString& valueName, const QString& value) override
    {
        m_values.insert(key + QLatin1Char('/') + valueName, value);
    }
    bool contains(const QString& key, const QString& valueName) const override
    {
        return m_values.contains(key + QLatin1Char('/') + valueName);
    }
    // Takes a value away, as a settings file that never had it.
    void remove(const QString& key, const QString& valueName) { m_values.remove(key + QLatin1Char('/') + valueName); }

private:
    QMap<QString, QString> m_values;
};

} // namespace zamtest
