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

    // The two values a usable file holds: the administrator password's digest and the bypass state.
    static inline const QString kAdmin = QStringLiteral("AUPD");
    static inline const QString kBypass = QStringLiteral("PUPD");

    const QString& path() const { return m_path; }
    // Whether anything is at the path (as the key of the registry existed).
    bool exists() const;
    // Makes an empty file when none exists; true when it exists afterwards.
    bool create();
    // Every value; no value when the file is missing or unreadable.
    std::optional<QMap<QString, QString>> read() const;
    // Replaces the file's values; false when it cannot be written (the old content then stays).
    bool write(const QMap<QString, QString>& values);

    // The file as start-up finds it. Absent: nothing at the path (a new user's first start).
    // Usable: a plain file of this user holding both values; one that others could read is made
    // private (0600) first. Unusable: anything else (empty or without the values, a link, a
    // folder, a named pipe, another user's file, one whose mode cannot be narrowed, one that cannot
    // be read), with the reason in English.
    struct Found {
        enum State { Absent, Usable, Unusable };
        State state = Absent;
        QMap<QString, QString> values;
        QString reason;
    };
    Found load() const;

private:
    static QMap<QString, QString> parse(const QByteArray& data);

    QString m_path;
};

} // namespace zamo
