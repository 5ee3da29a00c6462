#include "TestEnvironment.h"

#include "zamplatform/ProgramFolder.h"

#include <QDir>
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
    // Without ZAMO_HOME the test binary's own folder is writable here, so it is the program folder.
    EXPECT_FALSE(zam::ProgramFolder::path().isEmpty());
    EXPECT_NE(zam::ProgramFolder::path(), QDir(zamtest::programFolder()).absolutePath());
    qputenv("ZAMO_HOME", saved);
}
