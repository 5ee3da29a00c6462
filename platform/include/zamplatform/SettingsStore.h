#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <utility>

namespace zam {

// The program's settings in place of the registry: one INI file of the organisation
// "Brevik Ruvirevudi" and application "Zamo", one group per key ("Settings", "Security"), value
// names unchanged. Every value is stored as a string and read back with at most 49 characters:
// a longer value reads as "", as a missing key or value does.
class SettingsStore {
public:
    static constexpr int kMaxValueLength = 49;
    static inline const QString kSettingsKey = QStringLiteral("Settings");
    static inline const QString kSecurityKey = QStringLiteral("Security");

    virtual ~SettingsStore() = default;
    virtual QString readString(const QString& key, const QString& valueName) const = 0;
    virtual void writeString(const QString& key, const QString& valueName, const QString& value) = 0;
    virtual bool contains(const QString& key, const QString& valueName) const = 0;

    // A value of this program's own settings (a device path, say) read whole, whatever its length.
    struct WholeValue {
        bool present = false;  // the value is there
        bool readable = false; // ... and holds text
        QString text;          // the text; for a value that is no text, what it holds as near as can be shown
    };
    // By default the value as readString gives it; the INI store reads it whole.
    virtual WholeValue readWhole(const QString& key, const QString& valueName) const;

    // Several values of one key, written together: the INI store writes its file once for all of
    // them, and not at all when each holds its value already. By default one writeString each.
    using Values = QList<std::pair<QString, QString>>; // value name, value
    virtual void writeStrings(const QString& key, const Values& values);
};

// The INI file under the user's configuration folder (XDG_CONFIG_HOME on Linux). Anything at its
// name but a plain file (a named pipe, a folder, a link to nothing) is never opened: it reads as no
// values and takes no writes.
class IniSettingsStore : public SettingsStore {
public:
    IniSettingsStore();
    // A store in a given file, for tools and tests.
    explicit IniSettingsStore(QString fileName);
    QString readString(const QString& key, const QString& valueName) const override;
    void writeString(const QString& key, const QString& valueName, const QString& value) override;
    bool contains(const QString& key, const QString& valueName) const override;
    WholeValue readWhole(const QString& key, const QString& valueName) const override;
    void writeStrings(const QString& key, const Values& values) override;
    QString fileName() const;

private:
    QString m_fileName;
};

// The store in use; setSettingsStore(nullptr) goes back to the INI file.
std::shared_ptr<SettingsStore> settingsStore();
void setSettingsStore(std::shared_ptr<SettingsStore> store);

} // namespace zam
