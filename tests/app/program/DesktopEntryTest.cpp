// The desktop entry and icon an installation puts in the desktop's menu: installed into a fresh
// prefix, the entry passes desktop-file-validate, names the installed program and icon, and says
// the program's name, generic name and comment in the five languages as the text tables word them;
// the icon is there in every size of its theme folder.
#include "core/ResourceTexts.h"
#include "core/TextProvider.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

#include <map>

#ifndef ZAMO_BUILD_DIR
#error "ZAMO_BUILD_DIR must name the build folder, ZAMO_CMAKE the cmake program"
#endif

namespace {

struct ProcessResult {
    int exitCode = -1;
    QString output;
};

ProcessResult run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ProcessResult r;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) return r;
    r.exitCode = process.exitCode();
    r.output = QString::fromUtf8(process.readAll());
    return r;
}

// The installation of the desktop component alone into a fresh prefix.
class DesktopEntry : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_prefix.isValid());
        const ProcessResult install =
            run(QStringLiteral(ZAMO_CMAKE),
                {QStringLiteral("--install"), QStringLiteral(ZAMO_BUILD_DIR), QStringLiteral("--component"),
                 QStringLiteral("desktop"), QStringLiteral("--prefix"), m_prefix.path()});
        ASSERT_EQ(install.exitCode, 0) << install.output.toStdString();
    }
    QString installed(const QString& relative) const { return QDir(m_prefix.path()).filePath(relative); }
    QString entryPath() const { return installed(QStringLiteral("share/applications/zamo.desktop")); }

    // The [Desktop Entry] group's keys and values, as the file has them.
    std::map<QString, QString> entry() const
    {
        std::map<QString, QString> keys;
        QFile file(entryPath());
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return keys;
        QTextStream in(&file);
        in.setEncoding(QStringConverter::Utf8);
        while (!in.atEnd()) {
            const QString line = in.readLine();
            const qsizetype equals = line.indexOf(u'=');
            if (equals > 0 && !line.startsWith(u'#')) keys[line.left(equals)] = line.mid(equals + 1);
        }
        return keys;
    }

private:
    QTemporaryDir m_prefix;
};

} // namespace

TEST_F(DesktopEntry, installed_passesDesktopFileValidate)
{
    ASSERT_TRUE(QFile::exists(entryPath()));
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed (Debian package desktop-file-utils; scripts/setup.sh "
                        "installs it): the entry was installed but not validated";
    const ProcessResult check = run(validator, {entryPath()});
    EXPECT_EQ(check.exitCode, 0) << check.output.toStdString();
    // Not even a hint or a warning.
    EXPECT_EQ(check.output.trimmed().toStdString(), "");
}

TEST_F(DesktopEntry, namesTheProgramAndItsIcon_andSpeaksTheFiveLanguages_asTheTextTables)
{
    const auto keys = entry();
    ASSERT_FALSE(keys.empty()) << entryPath().toStdString();
    EXPECT_EQ(keys.at(QStringLiteral("Type")), QStringLiteral("Application"));
    EXPECT_EQ(keys.at(QStringLiteral("Exec")), QStringLiteral(ZAMO_PROGRAM_NAME));
    EXPECT_EQ(keys.at(QStringLiteral("Icon")), QStringLiteral("zamo"));
    for (int language = 0; language < 5; ++language) {
        const auto texts = zamo::createTextProvider(language);
        const QString code = zamo::languageCode(language);
        SCOPED_TRACE(code.toStdString());
        // English is the entry's default; the others are the localized keys.
        const QString suffix = language == 0 ? QString() : QStringLiteral("[%1]").arg(code);
        ASSERT_EQ(keys.count(QStringLiteral("Name") + suffix), 1u);
        EXPECT_EQ(keys.at(QStringLiteral("Name") + suffix), QStringLiteral("Zamo"));
        ASSERT_EQ(keys.count(QStringLiteral("GenericName") + suffix), 1u);
        EXPECT_EQ(keys.at(QStringLiteral("GenericName") + suffix), texts->text(1370));
        ASSERT_EQ(keys.count(QStringLiteral("Comment") + suffix), 1u);
        EXPECT_EQ(keys.at(QStringLiteral("Comment") + suffix), texts->text(1371));
    }
}

TEST_F(DesktopEntry, icon_isInstalledInEverySizeOfItsThemeFolder)
{
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString file = installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/zamo.png").arg(size));
        const QImage icon(file);
        ASSERT_FALSE(icon.isNull()) << file.toStdString();
        EXPECT_EQ(icon.size(), QSize(size, size)) << file.toStdString();
        // Drawn on a transparent ground: the corners outside the rounded tile show through.
        EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << file.toStdString();
    }
}
