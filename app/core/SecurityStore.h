#pragma once

#include <QMap>
#include <QString>
#include <optional>

namespace zamo {

// The "Security" values (the password digests and the bypass state), kept apart from the other
// settings in a file only its owner can read (mode 0600), one "Name=value" line each. Values are
// read whole: the 49-character limit of the settings store does not apply to them.
class SecurityStore {
public:
    explicit SecurityStore(QString path) : m_path(std::move(path)) {}
    // Beside the settings file: "Zamo-Security.ini" in the same folder.
    static QString defaultPath();

    const QString& path() const { return m_path; }
    // Whether the file exists (as the key of the registry did).
    bool exists() const;
    // Makes an empty file when none exists; true when it exists afterwards.
    bool create();
    // Every value; no value when the file is missing or unreadable.
    std::optional<QMap<QString, QString>> read() const;
    // Replaces the file's values; false when it cannot be written (the old content then stays).
    bool write(const QMap<QString, QString>& values);

private:
    QString m_path;
};

} // namespace zamo
