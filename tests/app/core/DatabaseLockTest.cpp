// The database file held for a run: a second holder of the same file, whatever path or link leads
// to it, in this process or in another, finds it in use until the first lets it go; the program's
// own connections to the file neither drop the lock nor stand in its way.
#include "core/DatabaseLock.h"

#include "zamcore/DbSchema.h"
#include "zamcore/cSystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

using zamo::DatabaseLock;
using Outcome = zamo::DatabaseLock::Outcome;

namespace {

class DatabaseLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_path = m_dir.filePath(QStringLiteral("Data/DareV.mdb"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(m_path).absolutePath()));
        zam::db::Schema::createTemplate(m_path);
    }
    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    QTemporaryDir m_dir;
    QString m_path;
};

} // namespace

TEST_F(DatabaseLockTest, sameFileByAnyPath_isInUse_untilTheHolderLetsItGo)
{
    const QString symbolic = path(QStringLiteral("other/linked.mdb"));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("other"))));
    ASSERT_TRUE(QFile::link(m_path, symbolic));
    const QString hard = path(QStringLiteral("other/hard.mdb"));
    ASSERT_EQ(::link(QFile::encodeName(m_path).constData(), QFile::encodeName(hard).constData()), 0);
    const QString dotted = path(QStringLiteral("other/../Data/./DareV.mdb"));
    for (const QString& second : {m_path, symbolic, hard, dotted}) {
        SCOPED_TRACE(second.toStdString());
        auto first = DatabaseLock::acquire(m_path);
        ASSERT_EQ(first->outcome(), Outcome::Held) << first->problem().toStdString();
        EXPECT_TRUE(first->holds(second));
        EXPECT_EQ(DatabaseLock::acquire(second)->outcome(), Outcome::InUse);
        first.reset();
        auto after = DatabaseLock::acquire(second);
        EXPECT_EQ(after->outcome(), Outcome::Held);
        EXPECT_EQ(DatabaseLock::acquire(m_path)->outcome(), Outcome::InUse);
    }
}

TEST_F(DatabaseLockTest, anotherFile_isHeldBesideIt)
{
    const QString copy = path(QStringLiteral("copy.mdb"));
    ASSERT_TRUE(QFile::copy(m_path, copy));
    auto first = DatabaseLock::acquire(m_path);
    auto second = DatabaseLock::acquire(copy);
    EXPECT_EQ(first->outcome(), Outcome::Held);
    EXPECT_EQ(second->outcome(), Outcome::Held);
    EXPECT_FALSE(first->holds(copy));
    EXPECT_FALSE(DatabaseLock::acquire(path(QStringLiteral("missing.mdb")))->holds(m_path));
    EXPECT_EQ(DatabaseLock::acquire(path(QStringLiteral("missing.mdb")))->outcome(), Outcome::Unsupported);
}

// The program reads and saves its file while it holds it: every connection opens and closes the file,
// and the lock stays; the database's own locking is not in its way.
TEST_F(DatabaseLockTest, theProgramsOwnConnections_neitherDropItNorAreStopped)
{
    auto held = DatabaseLock::acquire(m_path);
    ASSERT_EQ(held->outcome(), Outcome::Held);
    for (int round = 0; round < 2; ++round) {
        zam::cSystem sys;
        ASSERT_TRUE(sys.OpenDB(m_path));
        EXPECT_FALSE(sys.LoadedInPart()) << sys.LoadProblem().what();
        sys.setSystemName(QStringLiteral("Round %1").arg(round));
        EXPECT_TRUE(sys.SaveDB(m_path));
        EXPECT_EQ(DatabaseLock::acquire(m_path)->outcome(), Outcome::InUse);
    }
    EXPECT_TRUE(held->holds(m_path));
}

// Run by the test below in a process of its own: holds the file named by the environment, says
// what became of it, and keeps it until its input ends.
TEST(DatabaseLockChild, DISABLED_holdsTheFileUntilItsInputEnds)
{
    const QString file = qEnvironmentVariable("ZAMO_TEST_HELD_DATABASE");
    ASSERT_FALSE(file.isEmpty());
    auto lock = DatabaseLock::acquire(file);
    std::printf("%s\n", lock->outcome() == Outcome::Held    ? "held"
                        : lock->outcome() == Outcome::InUse ? "in use"
                                                            : "none");
    std::fflush(stdout);
    char c = 0;
    while (::read(STDIN_FILENO, &c, 1) > 0) {}
}

TEST_F(DatabaseLockTest, anotherProcess_holdsTheFile_untilItEnds)
{
    const QString link = path(QStringLiteral("elsewhere.mdb"));
    ASSERT_TRUE(QFile::link(m_path, link));
    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZAMO_TEST_HELD_DATABASE"), link);
    other.setProcessEnvironment(env);
    other.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=DatabaseLockChild.DISABLED_holdsTheFileUntilItsInputEnds")});
    ASSERT_TRUE(other.waitForStarted(10000));
    // The child's first lines are the test framework's; what became of the lock is a line of its own.
    QByteArray said;
    const auto told = [&said] {
        return said.contains("held\n") || said.contains("in use\n") || said.contains("none\n");
    };
    while (!told() && other.waitForReadyRead(20000)) said += other.readAllStandardOutput();
    EXPECT_TRUE(said.contains("held\n")) << said.toStdString();
    EXPECT_EQ(DatabaseLock::acquire(m_path)->outcome(), Outcome::InUse);
    other.closeWriteChannel();
    ASSERT_TRUE(other.waitForFinished(20000));
    EXPECT_EQ(other.exitCode(), 0) << other.readAll().toStdString();
    EXPECT_EQ(DatabaseLock::acquire(m_path)->outcome(), Outcome::Held);
}
