#include "TestEnvironment.h"

#include "zamplatform/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(SettingsStore, iniFileLivesUnderTheConfigFolder)
{
    zamtest::clearSettings();
    zam::IniSettingsStore store;
    EXPECT_TRUE(store.fileName().startsWith(zamtest::configFolder())) << store.fileName().toStdString();
    EXPECT_TRUE(store.fileName().endsWith(QStringLiteral("Brevik Ruvirevudi/Zamo.ini")));
}

TEST(SettingsStore, valuesRoundTripAsTextAndLongOnesReadEmpty)
{
    zamtest::clearSettings();
    auto store = zam::settingsStore();
    EXPECT_EQ(store->readString(QStringLiteral("Settings"), QStringLiteral("Language")), QString());
    EXPECT_FALSE(store->contains(QStringLiteral("Settings"), QStringLiteral("Language")));

    store->writeString(QStringLiteral("Settings"), QStringLiteral("Language"), QStringLiteral("3"));
    const QString v49(49, QLatin1Char('x')), v50(50, QLatin1Char('y'));
    store->writeString(QStringLiteral("Settings"), QStringLiteral("Long49"), v49);
    store->writeString(QStringLiteral("Settings"), QStringLiteral("Long50"), v50);
    store->writeString(QStringLiteral("Security"), QStringLiteral("Language"), QStringLiteral("other"));

    zam::IniSettingsStore fresh; // read back through a new object: the values are in the file
    EXPECT_EQ(fresh.readString(QStringLiteral("Settings"), QStringLiteral("Language")), QStringLiteral("3"));
    EXPECT_EQ(fresh.readString(QStringLiteral("Settings"), QStringLiteral("Long49")), v49);
    EXPECT_EQ(fresh.readString(QStringLiteral("Settings"), QStringLiteral("Long50")), QString());
    EXPECT_EQ(fresh.readString(QStringLiteral("Security"), QStringLiteral("Language")), QStringLiteral("other"));
    zamtest::clearSettings();
}

namespace {

// Makes the program's settings store in a child process, with a named pipe at `pipeName` under the
// configuration folder, and tells whether the child came back. A child still waiting after a
// generous while is released (the pipe given a writer) and counts as hung.
bool storeMadeBesidePipe(const QString& pipeName)
{
    const QString pipe = zamtest::configFolder() + QLatin1Char('/') + pipeName;
    QDir().mkpath(QFileInfo(pipe).absolutePath());
    QFile::remove(pipe);
    if (::mkfifo(QFile::encodeName(pipe).constData(), 0600) != 0) return false;
    const pid_t child = ::fork();
    if (child == 0) {
        zam::IniSettingsStore store;
        const bool nothing = store.readString(QStringLiteral("Settings"), QStringLiteral("Language")).isEmpty() &&
                             !store.readWhole(QStringLiteral("Settings"), QStringLiteral("WebSite")).present;
        ::_exit(nothing ? 0 : 1);
    }
    int status = -1;
    for (int i = 0; i < 600 && ::waitpid(child, &status, WNOHANG) == 0; ++i) QThread::msleep(50);
    bool returned = true;
    if (::waitpid(child, &status, WNOHANG) == 0) {
        returned = false;
        const int writer = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    QFile::remove(pipe);
    return returned && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

// A named pipe where the settings file (or the organisation's shared file beside its folder) would
// be is never opened: the store is made and read without waiting for a writer that never comes.
TEST(SettingsStore, namedPipeAtTheSettingsFile_isNeverWaitedOn)
{
    for (const QString& name :
         {QStringLiteral("Brevik Ruvirevudi/Zamo.ini"), QStringLiteral("Brevik Ruvirevudi.ini")}) {
        zamtest::clearSettings();
        EXPECT_TRUE(storeMadeBesidePipe(name)) << name.toStdString();
    }
}

// The name worked out without Qt's settings object is the one that object uses.
TEST(SettingsStore, fileName_isQtsUserScopeFile)
{
    zamtest::clearSettings();
    const QSettings qt(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Brevik Ruvirevudi"),
                       QStringLiteral("Zamo"));
    EXPECT_EQ(zam::IniSettingsStore().fileName(), qt.fileName());
}

// Several values go into the file together, in one write of it; a group that changes nothing leaves
// the file as it was (a write puts a new file in its place).
TEST(SettingsStore, valuesWrittenTogether_writeTheFileOnce_andNotAtAllWhenNothingChanged)
{
    zamtest::clearSettings();
    zam::IniSettingsStore store;
    const zam::SettingsStore::Values values = {
        {QStringLiteral("Language"), QStringLiteral("3")},
        {QStringLiteral("ToolbarText"), QStringLiteral("True")},
        {QStringLiteral("WebSite"), QStringLiteral("a, b")},
    };
    store.writeStrings(QStringLiteral("Settings"), values);
    zam::IniSettingsStore fresh;
    for (const auto& [name, value] : values)
        EXPECT_EQ(fresh.readWhole(QStringLiteral("Settings"), name).text, value) << name.toStdString();
    // Values the file holds as written already leave it alone.
    const auto inode = [&] {
        struct stat st {};
        return ::stat(QFile::encodeName(store.fileName()).constData(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const ino_t first = inode();
    ASSERT_NE(first, ino_t(0));
    store.writeStrings(QStringLiteral("Settings"), values.mid(0, 2));
    EXPECT_EQ(inode(), first);
    store.writeStrings(QStringLiteral("Settings"), {{QStringLiteral("Language"), QStringLiteral("4")}});
    EXPECT_NE(inode(), first);
    EXPECT_EQ(fresh.readString(QStringLiteral("Settings"), QStringLiteral("Language")), QStringLiteral("4"));
    zamtest::clearSettings();
}
