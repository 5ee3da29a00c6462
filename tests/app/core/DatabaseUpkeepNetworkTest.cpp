// The network's save and opening as the program runs them: under the progress window, counting
// records; and a save refused because the database file changed under the program, with the offer
// to keep the network in a new file beside it.
#include "CoreFixture.h"

#include "library/DbTestUtil.h"
#include "library/NetworkCompare.h"
#include "library/NetworkFixture.h"

#include "core/DatabaseUpkeep.h"
#include "ui/LongWorkWindow.h"

#include "zamcore/LibraryErrors.h"
#include "zamcore/cSystem.h"
#include "zamplatform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

using zamo::MessageBoxes;
using zamtest::BoxKind;
using zamtest::CoreServices;
namespace Upkeep = zamo::DatabaseUpkeep;

namespace {

const zamfixture::NetworkSize kNetwork{2, 3, 4, 2, 2, 1, 1};

// A connection of a client that is not this program, on this thread: what it runs holds its locks
// on the file until its transaction ends.
class PlainClient {
public:
    explicit PlainClient(const QString& path, const QString& name) : m_name(name)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.open();
    }
    ~PlainClient() { QSqlDatabase::removeDatabase(m_name); }
    PlainClient(const PlainClient&) = delete;
    PlainClient& operator=(const PlainClient&) = delete;

    bool run(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        const bool ok = q.exec(sql);
        if (!ok) ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return ok;
    }

private:
    QString m_name;
};

class NetworkFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(zam::ProgramFolder::file(QStringLiteral("Data"))).removeRecursively();
        QDir().mkpath(zam::ProgramFolder::file(QStringLiteral("Data")));
        zam::db::Schema::createTemplate(db());
        zam::cSystem first;
        zamfixture::buildNetwork(first, kNetwork);
        ASSERT_TRUE(first.SaveDB(db()));
        c.services.system = std::make_shared<zam::cSystem>();
        ASSERT_TRUE(c.services.system->OpenDB(db()));
        edited().Controllers()->Item(1)->setControllerName(QStringLiteral("Renamed here"));
        edited().setsaveDirty(true);
    }
    void TearDown() override { QDir(zam::ProgramFolder::file(QStringLiteral("Data"))).removeRecursively(); }

    static QString db() { return Upkeep::databasePath(); }
    static QString kept(const QString& name) { return QFileInfo(db()).dir().filePath(name); }
    zam::cSystem& edited() { return *c.services.system; }
    static QString firstControllerName(const QString& path)
    {
        return zamtest::rows(path,
                             QStringLiteral("SELECT ControllerName FROM Controllers ORDER BY ControllerID LIMIT 1"))
            .value(0);
    }

    CoreServices c;
};

struct Attack {
    const char* name;
    std::function<void(const QString& path)> run; // leaves the first controller named "Theirs"
};

// Two attacks a user may not see coming: another program's save into a file renamed into the
// database's place (a backup put back, a synchronizing tool), and a plain SQLite client's write. The
// save is refused with the box, which names the new file; Yes writes the network there (a second
// refusal takes the next free name, never the first file's), the database keeps the other program's
// work, and the edits stay marked unsaved.
TEST_F(NetworkFile, aRefusedSave_keepsTheNetworkInANewFileBesideTheDatabase)
{
    const Attack attacks[] = {
        {"another program's save into a file renamed into the path",
         [](const QString& path) {
             const QString incoming = path + QStringLiteral(".incoming");
             ASSERT_TRUE(QFile::copy(path, incoming));
             ASSERT_EQ(std::rename(QFile::encodeName(incoming).constData(), QFile::encodeName(path).constData()), 0);
             zam::cSystem other;
             ASSERT_TRUE(other.OpenDB(path));
             other.Controllers()->Item(1)->setControllerName(QStringLiteral("Theirs"));
             ASSERT_TRUE(other.SaveDB(path));
         }},
        {"a plain SQLite client's write",
         [](const QString& path) {
             PlainClient client(path, QStringLiteral("attacker"));
             client.run(QStringLiteral("UPDATE Controllers SET ControllerName = 'Theirs'"));
         }},
    };
    for (const Attack& attack : attacks) {
        SCOPED_TRACE(attack.name);
        TearDown();
        SetUp();
        attack.run(db());
        const QStringList theirs = zamtest::dump(db());
        for (const QString& name : {QStringLiteral("DareV-kept.mdb"), QStringLiteral("DareV-kept-2.mdb")}) {
            c.boxes->expectBoxText(BoxKind::Standard, QDir::toNativeSeparators(kept(name)), MessageBoxes::Yes);
            c.boxes->expectBoxText(BoxKind::Standard, QDir::toNativeSeparators(kept(name)), MessageBoxes::Ok);
            EXPECT_FALSE(Upkeep::saveNetwork(c.services));
            c.boxes->verify();
            const auto& shown = c.boxes->shown();
            ASSERT_GE(shown.size(), 2u);
            const zamtest::ShownBox& offer = shown[shown.size() - 2];
            EXPECT_TRUE(offer.text.contains(c.texts->text(1230)));
            EXPECT_TRUE(offer.text.contains(QDir::toNativeSeparators(db())));
            EXPECT_EQ(offer.title, c.texts->text(1231));
            EXPECT_EQ(offer.buttonsOrStyle, MessageBoxes::YesNo);
            EXPECT_EQ(shown.back().title, c.texts->text(1417));

            zam::cSystem keptNetwork;
            ASSERT_TRUE(keptNetwork.OpenDB(kept(name)));
            EXPECT_FALSE(keptNetwork.LoadedInPart());
            zamfixture::expectSameNetwork(edited(), keptNetwork);
            EXPECT_EQ(firstControllerName(kept(name)), QStringLiteral("Renamed here"));
            EXPECT_EQ(zamtest::dump(db()), theirs);
            EXPECT_TRUE(edited().saveDirty());
        }
        // The first kept file is the first save's: the second took a name of its own.
        EXPECT_EQ(firstControllerName(kept(QStringLiteral("DareV-kept.mdb"))), QStringLiteral("Renamed here"));
        EXPECT_EQ(firstControllerName(db()), QStringLiteral("Theirs"));
    }
}

// Save under the progress window: the window shows the save's title and its records, written of the
// total, without Cancel, from none to all; the file then holds the network. The save is held at its
// start (another connection's write lock) and before its commit (another connection reading), so
// that the window is seen at both ends whatever the machine's speed.
TEST_F(NetworkFile, save_underTheProgressWindow_countsItsRecordsFromNoneToAll)
{
    auto runner = std::make_shared<zamo::ui::WindowLongWork>(c.services);
    runner->setShowAfter(0);
    runner->setRefreshEvery(5);
    c.services.longWork = runner;
    PlainClient writer(db(), QStringLiteral("writer"));
    PlainClient reader(db(), QStringLiteral("reader"));
    ASSERT_TRUE(writer.run(QStringLiteral("BEGIN IMMEDIATE")));

    std::vector<zamo::LongWorkFrame> frames;
    int held = 0; // 0: at the start, 1: before the commit, 2: let go
    runner->setWatch([&](const zamo::LongWorkFrame& f) {
        frames.push_back(f);
        if (held == 0 && f.percent == 0) {
            // The reader's lock first: the save then writes, but cannot commit while it is held.
            reader.run(QStringLiteral("BEGIN"));
            reader.run(QStringLiteral("SELECT count(*) FROM Systems"));
            writer.run(QStringLiteral("ROLLBACK"));
            held = 1;
        } else if (held == 1 && f.percent == 100) {
            reader.run(QStringLiteral("COMMIT"));
            held = 2;
        }
        return false;
    });
    EXPECT_TRUE(Upkeep::saveNetwork(c.services));
    EXPECT_EQ(held, 2);
    // Frames before the save had counted its records show no total yet.
    std::erase_if(frames, [](const zamo::LongWorkFrame& f) { return f.percent < 0; });
    ASSERT_FALSE(frames.empty());
    const QString total = frames.back().caption.section(QLatin1Char(' '), 2, 2);
    EXPECT_EQ(frames.front().caption, QStringLiteral("0 of %1 records written").arg(total));
    EXPECT_EQ(frames.back().caption, QStringLiteral("%1 of %1 records written").arg(total));
    EXPECT_GT(total.toInt(), 0);
    int last = 0;
    for (const zamo::LongWorkFrame& f : frames) {
        EXPECT_EQ(f.title, QStringLiteral("Saving the Network"));
        EXPECT_FALSE(f.canCancel);
        EXPECT_GE(f.percent, last);
        last = f.percent;
    }
    EXPECT_TRUE(c.boxes->shown().empty());
    zam::cSystem reread;
    ASSERT_TRUE(reread.OpenDB(db()));
    EXPECT_FALSE(reread.LoadedInPart());
    zamfixture::expectSameNetwork(edited(), reread);
}

// Opening under the progress window: held at its start by another connection's write, the window
// shows the opening's title without Cancel; the network is then read whole.
TEST_F(NetworkFile, open_underTheProgressWindow)
{
    auto runner = std::make_shared<zamo::ui::WindowLongWork>(c.services);
    runner->setShowAfter(0);
    runner->setRefreshEvery(5);
    c.services.longWork = runner;
    PlainClient writer(db(), QStringLiteral("writer"));
    ASSERT_TRUE(writer.run(QStringLiteral("BEGIN EXCLUSIVE")));
    std::vector<zamo::LongWorkFrame> frames;
    runner->setWatch([&](const zamo::LongWorkFrame& f) {
        if (frames.empty()) writer.run(QStringLiteral("ROLLBACK"));
        frames.push_back(f);
        return false;
    });
    zam::cSystem opened;
    Upkeep::openNetwork(c.services, opened, db());
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front().title, QStringLiteral("Opening the Network"));
    EXPECT_FALSE(frames.front().canCancel);
    EXPECT_FALSE(opened.LoadedInPart());
    EXPECT_EQ(opened.Controllers()->count(), 6);
}

} // namespace
