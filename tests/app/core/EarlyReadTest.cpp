// The network read at the start's first moment: taken only as the opening would have read it, from
// the file as it still stands; anything else is let go, so that the opening reads the file anew.
#include "NetworkCompare.h"
#include "NetworkFixture.h"

#include "core/EarlyRead.h"

#include "zamcore/DbSchema.h"
#include "zamcore/WorkProgress.h"
#include "zamcore/cSystem.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using zamfixture::NetworkSize;

namespace {

class EarlyReadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("DareV.mdb"));
        QFile::remove(m_path);
        zam::db::Schema::createTemplate(m_path);
        zam::cSystem network;
        zamfixture::buildNetwork(network, NetworkSize{2, 3, 4, 2, 3, 1, 1});
        ASSERT_TRUE(network.SaveDB(m_path));
    }

    QTemporaryDir m_dir;
    QString m_path;
};

} // namespace

// Read whole from a file nobody changed: the network taken is the one the opening reads, tied to the
// file (its save goes through), and its count was carried to the end.
TEST_F(EarlyReadTest, aFileAsRead_givesTheNetworkTheOpeningReads)
{
    zamo::EarlyRead read(m_path);
    zam::WorkProgress progress;
    read.wait(progress);
    EXPECT_GT(progress.total(), 0);
    EXPECT_EQ(progress.done(), progress.total());
    const std::shared_ptr<zam::cSystem> taken = read.take(m_path);
    ASSERT_TRUE(taken);
    zam::cSystem opened;
    ASSERT_TRUE(opened.OpenDB(m_path));
    zamfixture::expectSameNetwork(*taken, opened);
    EXPECT_FALSE(read.take(m_path)) << "taken once only";
    taken->setsaveDirty(true);
    EXPECT_TRUE(taken->SaveDB(m_path));
}

// What the read cannot stand for: it is let go and the opening reads the file anew.
TEST_F(EarlyReadTest, aFileChangedOrUnread_isLeftToTheOpening)
{
    struct Case {
        const char* name;
        std::function<void(const QString& path)> before; // before the read begins
        std::function<void(const QString& path)> after;  // once it ended, before it is taken
        QString takenAs;                                 // another path to take it for, when not empty
    };
    const auto rename = [](const QString& path) {
        zam::cSystem other;
        ASSERT_TRUE(other.OpenDB(path));
        other.setSystemName(QStringLiteral("Another program's"));
        other.setsaveDirty(true);
        ASSERT_TRUE(other.SaveDB(path));
    };
    const auto copyInPlace = [](const QString& path) {
        ASSERT_TRUE(QFile::copy(path, path + QStringLiteral(".copy")));
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QFile::rename(path + QStringLiteral(".copy"), path));
    };
    const auto notADatabase = [](const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(4096, 'x'));
    };
    const Case cases[] = {
        {"another program's save", {}, rename, {}},
        {"a copy put in its place", {}, copyInPlace, {}},
        {"gone", {}, [](const QString& path) { QFile::remove(path); }, {}},
        {"no database", notADatabase, {}, {}},
        {"no file", [](const QString& path) { QFile::remove(path); }, {}, {}},
        {"taken for another path", {}, {}, QStringLiteral("other.mdb")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.before) c.before(m_path);
        zamo::EarlyRead read(m_path);
        zam::WorkProgress progress;
        read.wait(progress);
        if (c.after) c.after(m_path);
        EXPECT_FALSE(read.take(c.takenAs.isEmpty() ? m_path : m_dir.filePath(c.takenAs)));
    }
}

// A start that ends before the opening leaves the read to end on its own: nothing waits for ever and
// nothing is left running.
TEST_F(EarlyReadTest, notWaitedFor_endsWithItsOwner)
{
    for (int i = 0; i < 3; ++i) zamo::EarlyRead read(m_path);
    zamo::EarlyRead read(m_path);
    zam::WorkProgress progress;
    read.wait(progress);
    read.wait(progress);
    EXPECT_EQ(progress.done(), progress.total());
    EXPECT_TRUE(read.take(m_path));
}
