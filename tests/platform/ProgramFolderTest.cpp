#include "TestEnvironment.h"

#include "zamplatform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ProgramFolder, followsZamoHomeAndMapsClassicPaths)
{
    EXPECT_EQ(zam::ProgramFolder::path(), QDir(zamtest::programFolder()).absolutePath());
    EXPECT_EQ(zam::ProgramFolder::file(QStringLiteral("Data\\DareV.mdb")),
              QDir(zamtest::programFolder()).absolutePath() + QStringLiteral("/Data/DareV.mdb"));
    EXPECT_EQ(zam::ProgramFolder::file(QStringLiteral("\\Detail")),
              QDir(zamtest::programFolder()).absolutePath() + QStringLiteral("/Detail"));

    const QByteArray saved = qgetenv("ZAMO_HOME");
    qunsetenv("ZAMO_HOME");
    // Without ZAMO_HOME the test binary's folder has no Data folder beside it: the per-user folder.
    EXPECT_FALSE(zam::ProgramFolder::path().isEmpty());
    EXPECT_NE(zam::ProgramFolder::path(), QDir(zamtest::programFolder()).absolutePath());
    qputenv("ZAMO_HOME", saved);
}

// An installed program's folder is not writable: its files start in the per-user program folder as
// copies of what the installation ships, and a copy the user already has is never replaced.
TEST(ProgramFolder, provideFile_copiesWhatTheInstallationShipsOnce)
{
    QTemporaryDir installed;
    QDir(installed.path()).mkpath(QStringLiteral("Data"));
    const QString shipped = installed.filePath(QStringLiteral("Data/Template.mdb"));
    {
        QFile f(shipped);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("template");
    }
    QFile::setPermissions(shipped, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);

    const QString mine = zam::ProgramFolder::file(QStringLiteral("Data/Template.mdb"));
    QFile::remove(mine);
    EXPECT_FALSE(zam::ProgramFolder::provideFile(QStringLiteral("Data/Template.mdb"), {}));
    EXPECT_TRUE(zam::ProgramFolder::provideFile(QStringLiteral("Data/Template.mdb"),
                                                {QStringLiteral("/nonexistent"), installed.path()}));
    QFile copy(mine);
    ASSERT_TRUE(copy.open(QIODevice::ReadWrite)); // writable although the shipped file is not
    EXPECT_EQ(copy.readAll(), QByteArray("template"));
    copy.seek(0);
    copy.write("mine....");
    copy.close();

    EXPECT_TRUE(zam::ProgramFolder::provideFile(QStringLiteral("Data/Template.mdb"), {installed.path()}));
    QFile again(mine);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("mine...."));
    QFile::remove(mine);
}

// The executable's folder serves only where a Data folder stands beside it (a build tree, a portable
// copy); an installed program's bin folder has none, so its files go to the per-user folder even
// where bin could be written (run as root).
TEST(ProgramFolder, theExecutablesFolder_servesOnlyWithADataFolderBesideIt)
{
    QTemporaryDir root;
    const QDir r(root.path());
    r.mkpath(QStringLiteral("prefix/bin"));
    r.mkpath(QStringLiteral("portable/Data"));
    r.mkpath(QStringLiteral("readonly/Data"));
    const QString perUser = r.filePath(QStringLiteral("home/.local/share/Zamo"));
    QFile::setPermissions(r.filePath(QStringLiteral("readonly")), QFile::ReadOwner | QFile::ExeOwner);
    const bool writableAnyway = QFileInfo(r.filePath(QStringLiteral("readonly"))).isWritable();
    const struct {
        QString home, executable, expected;
    } cases[] = {
        {r.filePath(QStringLiteral("home-set")), r.filePath(QStringLiteral("portable")),
         r.filePath(QStringLiteral("home-set"))},
        {QString(), r.filePath(QStringLiteral("prefix/bin")), perUser},
        {QString(), r.filePath(QStringLiteral("portable")), r.filePath(QStringLiteral("portable"))},
        {QString(), r.filePath(QStringLiteral("readonly")),
         writableAnyway ? r.filePath(QStringLiteral("readonly")) : perUser},
        {QString(), r.filePath(QStringLiteral("missing")), perUser},
        {QString(), QString(), perUser},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zam::ProgramFolder::chooseFolder(c.home, c.executable, perUser), QDir(c.expected).absolutePath())
            << c.home.toStdString() << " | " << c.executable.toStdString();
    QFile::setPermissions(r.filePath(QStringLiteral("readonly")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(ProgramFolder, installedDataFolders_areTheShareFolderBesideTheExecutable)
{
    const QStringList folders = zam::ProgramFolder::installedDataFolders();
    ASSERT_EQ(folders.size(), 1);
    EXPECT_TRUE(folders[0].endsWith(QStringLiteral("/share/zamo")));
}
