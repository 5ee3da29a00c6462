// The whole look at a database file, and the count of what it reads while it looks: a file of a
// year's watering takes seconds to check, and the count is what the user watches meanwhile.
#include "zamcore/DbFileCheck.h"
#include "CountedReads.h"
#include "DbConnection.h"
#include "DbTestUtil.h"
#include "zamcore/DbSchema.h"
#include "zamcore/WorkProgress.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>

namespace {

constexpr qint64 kMegabyte = qint64(1) << 20;

class DbFileCheckTest : public ::testing::Test {
protected:
    // A database of the program with some 60,000 stored waterings: a file of a few megabytes.
    QString withHistory()
    {
        const QString path = m_dir.filePath(QStringLiteral("history.mdb"));
        zam::db::Schema::createTemplate(path);
        zamtest::exec(path, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                                           "60000) INSERT INTO HistoricalEvents (LocalID, StationID, ProgramLocalID, "
                                           "StartTime, Duration, WaterFlow, EventDate) SELECT i % 7, i % 48, 1, "
                                           "46000.25 + i / 68.0, 600, 12.5, 46000 + i / 68 FROM n"));
        return path;
    }
    // The file with bytes of a page in its middle overwritten.
    QString damaged(const QString& path)
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(f.size() / 2 - 100);
        f.write(QByteArray(300, '\x5a'));
        return path;
    }
    QTemporaryDir m_dir;
};

// Counted or not, the look finds the same: nothing in a whole file, the damage in a damaged one.
TEST_F(DbFileCheckTest, countedLook_findsWhatTheLookFinds)
{
    const QString path = withHistory();
    ASSERT_GT(QFileInfo(path).size(), 2 * kMegabyte);
    zam::WorkProgress progress;
    EXPECT_FALSE(zam::db::wholeDatabaseProblem(path, &progress));
    EXPECT_FALSE(zam::db::wholeDatabaseProblem(path));
    damaged(path);
    const zam::db::FileProblem problem = zam::db::wholeDatabaseProblem(path);
    EXPECT_EQ(problem.kind, zam::db::FileProblem::Kind::Damaged);
    zam::WorkProgress again;
    const zam::db::FileProblem counted = zam::db::wholeDatabaseProblem(path, &again);
    EXPECT_EQ(counted.kind, problem.kind);
    EXPECT_EQ(counted.values, problem.values);
}

// The look reads every page once, counted against the file's size, then the tables' pages again to
// look at their rows (a file this small is then still in the database library's memory): that
// second pass is the next stage of the count.
TEST_F(DbFileCheckTest, countedLook_endsOnTheRowsPass_havingReadTheTablesAgain)
{
    const QString path = withHistory();
    zam::WorkProgress progress;
    progress.setStage(4, 0);
    ASSERT_FALSE(zam::db::wholeDatabaseProblem(path, &progress));
    EXPECT_EQ(progress.stage(), 5);
    EXPECT_EQ(progress.total(), 0); // the rows' pass has no total
}

// Every page of the file is read through the count while it lives on the reading thread, and only
// that thread's reads.
TEST_F(DbFileCheckTest, countedReads_countEveryPageTheCheckReads)
{
    const QString path = withHistory();
    QString vfs;
    {
        zam::db::Connection plain(path, QStringLiteral("test"));
        vfs = zam::db::CountedReads::vfsName(plain.database());
    }
    if (vfs.isEmpty()) GTEST_SKIP() << "the database library's entry points cannot be reached in this process";
    zam::db::CountedReads reads;
    {
        zam::db::Connection cn(path, QStringLiteral("test"), zam::db::Connection::Mode::Existing, vfs);
        QSqlQuery q(cn.database());
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA quick_check")));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("ok"));
    }
    EXPECT_GE(reads.bytes(), QFileInfo(path).size());
    // Another thread's reads are not this count's.
    const qint64 before = reads.bytes();
    std::thread([&] {
        zam::db::Connection cn(path, QStringLiteral("other"), zam::db::Connection::Mode::Existing, vfs);
        QSqlQuery q(cn.database());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT sum(Duration) FROM HistoricalEvents")));
    }).join();
    EXPECT_EQ(reads.bytes(), before);
}

// A path with characters the library's URI form gives a meaning to is still the file's own path.
TEST_F(DbFileCheckTest, countedLook_ofAPathWithQuestionMarksAndPercents)
{
    const QString odd = m_dir.filePath(QStringLiteral("a?b#c%20d e.mdb"));
    ASSERT_TRUE(QFile::rename(withHistory(), odd));
    zam::WorkProgress progress;
    EXPECT_FALSE(zam::db::wholeDatabaseProblem(odd, &progress));
    EXPECT_EQ(progress.stage(), 1);
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(QStringLiteral("a"))));
}

} // namespace
