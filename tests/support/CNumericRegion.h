#pragma once

// The C library's numeric region for the time of a test. The application object takes the region
// from the environment, so under a German or French user the C library's own number reading and
// writing uses a decimal comma; a test puts the program there with this. The region is the
// system's when it has it, else it is made from the system's locale sources (localedef) into a
// temporary folder once a run; ok() is false when neither can be had.

#include <QByteArray>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <clocale>
#include <string>

namespace zamtest {

class CNumericRegion {
public:
    // name: "de_DE", "fr_FR"; the UTF-8 form of it is set.
    explicit CNumericRegion(const char* name)
    {
        const char* before = std::setlocale(LC_NUMERIC, nullptr);
        m_before = before ? before : "C";
        const std::string utf8 = std::string(name) + ".UTF-8";
        m_ok = std::setlocale(LC_NUMERIC, utf8.c_str()) != nullptr ||
               std::setlocale(LC_NUMERIC, (std::string(name) + ".utf8").c_str()) != nullptr || made(name, utf8);
    }
    ~CNumericRegion() { std::setlocale(LC_NUMERIC, m_before.c_str()); }
    CNumericRegion(const CNumericRegion&) = delete;
    CNumericRegion& operator=(const CNumericRegion&) = delete;

    bool ok() const { return m_ok; }
    // The decimal sign the C library reads and writes now.
    static char decimalPoint() { return *std::localeconv()->decimal_point; }

private:
    static bool made(const char* name, const std::string& utf8)
    {
        static QTemporaryDir folder;
        const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
        if (!folder.isValid() || localedef.isEmpty()) return false;
        const QString target = folder.filePath(QString::fromStdString(utf8));
        if (!QFileInfo::exists(target)) {
            QProcess process;
            process.start(localedef, {QStringLiteral("-i"), QString::fromLatin1(name), QStringLiteral("-f"),
                                      QStringLiteral("UTF-8"), target});
            process.waitForFinished(120000);
        }
        // The C library looks in LOCPATH as it loads a region; the loaded region stays once it is unset.
        const QByteArray path = qgetenv("LOCPATH");
        const bool hadPath = qEnvironmentVariableIsSet("LOCPATH");
        qputenv("LOCPATH", folder.path().toLocal8Bit());
        const bool set = std::setlocale(LC_NUMERIC, utf8.c_str()) != nullptr;
        if (hadPath)
            qputenv("LOCPATH", path);
        else
            qunsetenv("LOCPATH");
        return set;
    }

    std::string m_before;
    bool m_ok = false;
};

} // namespace zamtest
