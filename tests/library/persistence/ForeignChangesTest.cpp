// A save never writes over what anyone else put into the database file since the network was read
// from it or last saved into it: another file renamed into its place, another program's save, a
// write of any SQLite client. The program's own writes besides the save (its stamps and values, the
// history) do not count as anyone else's. A refused network can still be written into a new file.
#include "DbTestUtil.h"
#include "NetworkCompare.h"
#include "NetworkFixture.h"

#include "SaveStamp.h"

#include "zamcore/DbFileCheck.h"
#include "zamcore/SystemDbOps.h"
#include "zamcore/WorkProgress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <vector>

using namespace zam;
using namespace zamfixture;
using zamtest::dump;
using zamtest::errorOf;
using zamtest::rows;

namespace {

const NetworkSize kSmall{1, 2, 3, 1, 2, 1, 1};

QString firstControllerName(const QString& path)
{
    return rows(path, QStringLiteral("SELECT ControllerName FROM Controllers ORDER BY ControllerID LIMIT 1")).value(0);
}

// A write by a client of the database that is not this program: a connection of its own, no
// transaction but the statement's.
void plainSqliteWrite(const QString& path, const QString& sql)
{
    const QString name = QStringLiteral("plain-client");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase(name);
}

// Another file put at the path, as a backup's restore or a synchronizing tool does: a copy of the
// file as it is, written beside it and renamed into its place.
void replaceByRename(const QString& path)
{
    const QString copy = path + QStringLiteral(".incoming");
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(path, copy));
    ASSERT_EQ(std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(path).constData()), 0);
}

// Whether the file's change count can be read here: only then is a write that leaves the save
// count alone told from no write at all.
bool changeCountReadable(const QString& path)
{
    db::Connection cn(path, QStringLiteral("test"));
    db::ReadTransaction snapshot(cn);
    db::Statement q(cn, QStringLiteral("SELECT count(*) FROM sqlite_master"));
    q.scalar();
    return db::changeCount(cn).has_value();
}

class ForeignChanges : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_path = m_dir.filePath(QStringLiteral("DareV.mdb"));
        QFile::remove(m_path);
        db::Schema::createTemplate(m_path);
        cSystem first;
        buildNetwork(first, kSmall);
        ASSERT_TRUE(first.SaveDB(m_path));
        ASSERT_TRUE(m_a.OpenDB(m_path));
        m_a.Controllers()->Item(1)->setControllerName(QStringLiteral("Renamed by A"));
        m_a.setsaveDirty(true);
    }

    QTemporaryDir m_dir;
    QString m_path;
    cSystem m_a; // the network this program read, with an edit of its own
};

struct ForeignCase {
    const char* name;
    std::function<void(const QString& path)> change; // leaves the first controller named "Foreign"
    bool leavesTheSaveCount;                         // told by the change count alone
};

// What others do to the file: each leaves its first controller named "Foreign".
std::vector<ForeignCase> foreignCases()
{
    return {
        {"another program's save into a file renamed into the path",
         [](const QString& path) {
             replaceByRename(path);
             cSystem b;
             ASSERT_TRUE(b.OpenDB(path));
             b.Controllers()->Item(1)->setControllerName(QStringLiteral("Foreign"));
             ASSERT_TRUE(b.SaveDB(path));
         },
         false},
        {"a file renamed into the path, with the change in it",
         [](const QString& path) {
             plainSqliteWrite(path, QStringLiteral("UPDATE Controllers SET ControllerName = 'Foreign'"));
             replaceByRename(path);
         },
         false},
        {"a plain SQLite client's write",
         [](const QString& path) {
             plainSqliteWrite(path, QStringLiteral("UPDATE Controllers SET ControllerName = 'Foreign'"));
         },
         true},
        {"another program's save into the same file",
         [](const QString& path) {
             cSystem b;
             ASSERT_TRUE(b.OpenDB(path));
             b.Controllers()->Item(1)->setControllerName(QStringLiteral("Foreign"));
             ASSERT_TRUE(b.SaveDB(path));
         },
         false},
        {"another program's stamp",
         [](const QString& path) {
             plainSqliteWrite(path, QStringLiteral("UPDATE Controllers SET ControllerName = 'Foreign'"));
             cSystem b;
             ASSERT_TRUE(b.OpenDB(path));
             SystemDbOps ops;
             ops.Initialize(path);
             ops.setOwner(&b); // B's own, not A's
             ops.SetSystemValue(QStringLiteral("APPVERSION"), QStringLiteral("9.9.9"));
         },
         true},
    };
}

// Whatever another program did to the file, A's save is refused, the file keeps that change and A
// keeps its edit; asked again, the answer is the same.
TEST_F(ForeignChanges, aSaveAfterAnyForeignChange_isRefused_andTheChangeSurvives)
{
    const std::vector<ForeignCase> cases = foreignCases();
    QStringList skipped;
    for (const ForeignCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.leavesTheSaveCount && !changeCountReadable(m_path)) {
            skipped << QString::fromLatin1(c.name);
            continue;
        }
        c.change(m_path);
        ASSERT_EQ(firstControllerName(m_path), QStringLiteral("Foreign"));
        const QStringList theirs = dump(m_path);
        const ZamError refused = errorOf([&] { m_a.SaveDB(m_path); });
        EXPECT_EQ(refused.number(), errSavedElsewhere) << refused.what();
        EXPECT_EQ(refused.source(), QStringLiteral("cSystem.SaveDB"));
        EXPECT_TRUE(refused.description().contains(m_path)) << refused.what();
        EXPECT_EQ(dump(m_path), theirs);
        EXPECT_EQ(errorOf([&] { m_a.SaveDB(m_path); }).number(), errSavedElsewhere);
        EXPECT_EQ(dump(m_path), theirs);
        EXPECT_EQ(m_a.Controllers()->Item(1)->ControllerName(), QStringLiteral("Renamed by A"));
        EXPECT_TRUE(m_a.saveDirty());
    }
    if (!skipped.isEmpty())
        GTEST_SKIP() << "the file's change count cannot be read through this SQLite library, so these cases "
                        "cannot be told: "
                     << skipped.join(QStringLiteral("; ")).toStdString();
}

// A network read from the file stands for it until anyone but the network itself writes into it:
// whatever another program did, or the same file reached by another path, is not the file as read.
TEST_F(ForeignChanges, fileStandsAsRead_untilAnyoneElseWritesIt)
{
    if (!changeCountReadable(m_path))
        GTEST_SKIP() << "the file's change count cannot be read through this SQLite library: a write that "
                        "leaves the save token alone cannot be told";
    EXPECT_TRUE(m_a.FileStandsAsRead(m_path));
    EXPECT_TRUE(m_a.FileStandsAsRead(m_path)) << "looking does not change it";
    EXPECT_FALSE(cSystem().FileStandsAsRead(m_path)) << "a network never read";
    const QString link = m_dir.filePath(QStringLiteral("link.mdb"));
    ASSERT_TRUE(QFile::link(m_path, link));
    EXPECT_FALSE(m_a.FileStandsAsRead(link)) << "another path";
    EXPECT_FALSE(m_a.FileStandsAsRead(m_dir.filePath(QStringLiteral("none.mdb"))));
    // The network's own writes keep it standing for the file.
    SystemDbOps ops;
    ops.Initialize(m_path);
    ops.setOwner(&m_a);
    ops.SetSystemValue(QStringLiteral("APPVERSION"), QStringLiteral("9.9.9"));
    EXPECT_TRUE(m_a.FileStandsAsRead(m_path)) << "after its own stamp";
    ASSERT_TRUE(m_a.SaveDB(m_path));
    EXPECT_TRUE(m_a.FileStandsAsRead(m_path)) << "after its own save";
    for (const ForeignCase& c : foreignCases()) {
        SCOPED_TRACE(c.name);
        SetUp();
        ASSERT_TRUE(m_a.FileStandsAsRead(m_path));
        c.change(m_path);
        EXPECT_FALSE(m_a.FileStandsAsRead(m_path));
    }
}

// A network handed whole to another object (the start reads the file into one object while the
// program's windows are made on another) is the network read: the same content and edit, standing
// for its file, saved as the one read, and refused as the one read after another program's write.
TEST_F(ForeignChanges, aNetworkTakenWhole_isTheOneRead_forItsFileAndItsSave)
{
    cSystem reread;
    ASSERT_TRUE(reread.OpenDB(m_path));
    reread.Controllers()->Item(1)->setControllerName(QStringLiteral("Renamed by A"));
    const bool countReadable = changeCountReadable(m_path);

    cSystem taken;
    taken = std::move(m_a);
    expectSameNetwork(taken, reread);
    EXPECT_TRUE(taken.saveDirty()) << "the edit is still to be saved";
    EXPECT_EQ(taken.FileStandsAsRead(m_path), countReadable);
    ASSERT_TRUE(taken.SaveDB(m_path));
    EXPECT_EQ(firstControllerName(m_path), QStringLiteral("Renamed by A"));
    EXPECT_EQ(taken.FileStandsAsRead(m_path), countReadable) << "after its own save";

    // Taken again, after another program's save: refused, and that save survives.
    cSystem again;
    again = std::move(taken);
    cSystem b;
    ASSERT_TRUE(b.OpenDB(m_path));
    b.Controllers()->Item(1)->setControllerName(QStringLiteral("Foreign"));
    ASSERT_TRUE(b.SaveDB(m_path));
    EXPECT_FALSE(again.FileStandsAsRead(m_path));
    again.setsaveDirty(true);
    EXPECT_EQ(errorOf([&] { again.SaveDB(m_path); }).number(), errSavedElsewhere);
    EXPECT_EQ(firstControllerName(m_path), QStringLiteral("Foreign"));
}

// Another copy of the network written over the file in place, as a copy onto it or a synchronizing
// tool writing in place does: the same file (device and inode) and the same size, and, both copies
// saved as many times since their common original, the same change count. Each save draws a token
// of its own, so A's save tells the copy from its own file: it is refused, the copy's work
// survives, and A keeps its edit.
TEST_F(ForeignChanges, anotherCopySavedAsOften_copiedOverInPlace_isRefused)
{
    const QString other = m_dir.filePath(QStringLiteral("other.mdb"));
    ASSERT_TRUE(QFile::copy(m_path, other)); // the common original
    ASSERT_TRUE(m_a.SaveDB(m_path));
    cSystem b;
    ASSERT_TRUE(b.OpenDB(other));
    for (const auto& c : *b.Controllers()) c->setControllerName(QStringLiteral("Foreign"));
    ASSERT_TRUE(b.SaveDB(other));
    m_a.Controllers()->Item(1)->setControllerName(QStringLiteral("Again by A"));
    m_a.setsaveDirty(true);

    const auto fileBefore = db::fileIdentity(m_path);
    QFile source(other);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray copy = source.readAll();
    {
        QFile target(m_path); // cp other.mdb DareV.mdb: truncated and written, the same file
        ASSERT_TRUE(target.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(target.write(copy), copy.size());
    }
    ASSERT_EQ(db::fileIdentity(m_path), fileBefore);
    ASSERT_EQ(firstControllerName(m_path), QStringLiteral("Foreign"));
    const QStringList theirs = dump(m_path);

    const ZamError refused = errorOf([&] { m_a.SaveDB(m_path); });
    EXPECT_EQ(refused.number(), errSavedElsewhere) << refused.what();
    EXPECT_EQ(dump(m_path), theirs);
    EXPECT_EQ(m_a.Controllers()->Item(1)->ControllerName(), QStringLiteral("Again by A"));
    EXPECT_TRUE(m_a.saveDirty());
}

// Every save draws a token of its own: never the one before it, never 0.
TEST(SaveToken, isNewAtEverySave)
{
    QSet<qint32> seen;
    qint32 last = 0;
    for (int i = 0; i < 1000; ++i) {
        const qint32 token = db::newSaveToken(last);
        EXPECT_NE(token, last);
        EXPECT_NE(token, 0);
        seen.insert(token);
        last = token;
    }
    // Drawn, not counted: a thousand draws of 32 bits hardly ever meet.
    EXPECT_GT(seen.size(), 990);
}

struct OwnCase {
    const char* name;
    std::function<void(cSystem& own, const QString& path)> change;
};

// The program's own writes besides the save move the file's change count as any write does, but the
// save that follows them goes through; one made after another program's write does not hide it.
TEST_F(ForeignChanges, theProgramsOwnWrites_doNotCount_butDoNotHideAForeignOne)
{
    const OwnCase cases[] = {
        {"the version stamp",
         [](cSystem& own, const QString& path) {
             SystemDbOps ops;
             ops.Initialize(path);
             ops.setOwner(&own);
             ops.SetSystemValue(QStringLiteral("APPVERSION"), QStringLiteral("9.9.9"));
         }},
        {"the synchronization stamps, twice",
         [](cSystem& own, const QString& path) {
             SystemDbOps ops;
             ops.Initialize(path);
             ops.setOwner(&own);
             for (int i = 0; i < 2; ++i) {
                 EXPECT_TRUE(ops.SetLastSyncTime(DateTime::fromTimeOfDay(19, i)));
                 EXPECT_TRUE(ops.SetLastSyncDate(DateTime::fromParts(2026, 12, 1 + i)));
                 EXPECT_TRUE(ops.SetControllerUpdateDate(1, 1, DateTime::fromParts(2026, 12, 1)));
             }
         }},
        {"a stamp of a controller the file does not have (no row written)",
         [](cSystem& own, const QString& path) {
             SystemDbOps ops;
             ops.Initialize(path);
             ops.setOwner(&own);
             EXPECT_TRUE(ops.SetControllerUpdateTime(4711, 4711, DateTime::fromParts(2026, 12, 1)));
         }},
        {"the history", [](cSystem& own, const QString& path) { own.SaveHistoricalEvents(path); }},
    };
    if (!changeCountReadable(m_path))
        GTEST_SKIP() << "the file's change count cannot be read through this SQLite library: no write but a save "
                        "can be told";
    for (const OwnCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.change(m_a, m_path);
        ASSERT_TRUE(m_a.SaveDB(m_path));
        EXPECT_EQ(firstControllerName(m_path), QStringLiteral("Renamed by A"));

        // Another program's write first, the program's own after it: still refused.
        SetUp();
        plainSqliteWrite(m_path, QStringLiteral("UPDATE Controllers SET ControllerName = 'Foreign'"));
        c.change(m_a, m_path);
        EXPECT_EQ(errorOf([&] { m_a.SaveDB(m_path); }).number(), errSavedElsewhere);
        EXPECT_EQ(firstControllerName(m_path), QStringLiteral("Foreign"));
    }
}

// The network refused its own file goes into a new one beside it: the new file opens and holds the
// network; the refused file is left as the other program left it; the network stays tied to its
// own file (a save there is still refused) and keeps its changes marked unsaved.
TEST_F(ForeignChanges, saveCopy_writesANewFileThatHoldsTheNetwork_andLeavesTheRefusedFileAlone)
{
    cSystem b;
    ASSERT_TRUE(b.OpenDB(m_path));
    b.Controllers()->Item(1)->setControllerName(QStringLiteral("Foreign"));
    ASSERT_TRUE(b.SaveDB(m_path));
    const QStringList theirs = dump(m_path);
    ASSERT_EQ(errorOf([&] { m_a.SaveDB(m_path); }).number(), errSavedElsewhere);

    const QString beside = m_dir.filePath(QStringLiteral("DareV-kept.mdb"));
    WorkProgress progress;
    ASSERT_TRUE(m_a.SaveCopyDB(beside, &progress));
    EXPECT_EQ(progress.done(), progress.total());
    EXPECT_GT(progress.total(), 0);
    cSystem reread;
    ASSERT_TRUE(reread.OpenDB(beside));
    EXPECT_FALSE(reread.LoadedInPart());
    expectSameNetwork(m_a, reread);
    EXPECT_EQ(firstControllerName(beside), QStringLiteral("Renamed by A"));
    // A file the program can work on: the schema's version is there, nothing of the build is left.
    EXPECT_EQ(rows(beside, QStringLiteral("SELECT ItemValue FROM SystemValues WHERE ItemKey = 'DBVERSION'")),
              QStringList{db::Schema::version()});
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2)
        << QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden).join(QLatin1Char(' ')).toStdString();

    EXPECT_EQ(dump(m_path), theirs);
    EXPECT_TRUE(m_a.saveDirty());
    EXPECT_EQ(errorOf([&] { m_a.SaveDB(m_path); }).number(), errSavedElsewhere);
    EXPECT_EQ(dump(m_path), theirs);
}

// The copy carries the stored watering of the database file it is given, rows and numbers as they
// are; the history is the field's record, not the model's. A file without a history table gives no
// copy at all, and nothing is left behind.
TEST_F(ForeignChanges, saveCopy_carriesTheHistoryOfTheFileGiven_wholeOrNotAtAll)
{
    const QString insert =
        QStringLiteral("INSERT INTO HistoricalEvents (HistID, LocalID, StationID, ProgramLocalID, "
                       "StartTime, Duration, WaterFlow, EventDate) VALUES (?, 1, 2, 1, ?, 900, 60, ?)");
    for (const int id : {3, 8, 21}) zamtest::exec(m_path, insert, {id, 46400.25 + id, 46400.0 + id});
    const QString history = QStringLiteral("SELECT * FROM HistoricalEvents ORDER BY HistID");
    const QStringList stored = rows(m_path, history);
    ASSERT_EQ(stored.size(), 3);

    const QString withHistory = m_dir.filePath(QStringLiteral("with.mdb"));
    ASSERT_TRUE(m_a.SaveCopyDB(withHistory, nullptr, m_path));
    EXPECT_EQ(rows(withHistory, history), stored);
    EXPECT_FALSE(db::wholeDatabaseProblem(withHistory));
    cSystem reread;
    ASSERT_TRUE(reread.OpenDB(withHistory));
    expectSameNetwork(m_a, reread);
    // New rows are numbered after the carried ones.
    zamtest::exec(
        withHistory,
        QStringLiteral("INSERT INTO HistoricalEvents (LocalID, StationID, ProgramLocalID, StartTime, Duration, "
                       "WaterFlow, EventDate) VALUES (1, 1, 1, 46500.5, 60, 10, 46500.0)"));
    EXPECT_EQ(rows(withHistory, QStringLiteral("SELECT max(HistID) FROM HistoricalEvents")), QStringList{"22"});

    const QString foreign = m_dir.filePath(QStringLiteral("foreign.db"));
    db::Schema::createEmpty(foreign);
    zamtest::exec(foreign, QStringLiteral("DROP TABLE HistoricalEvents"));
    EXPECT_EQ(db::wholeDatabaseProblem(foreign).kind, db::FileProblem::Kind::LacksTables);
    const QString target = m_dir.filePath(QStringLiteral("without.mdb"));
    const QStringList before = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    EXPECT_EQ(errorOf([&] { m_a.SaveCopyDB(target, nullptr, foreign); }).number(), errDatabase);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), before);
}

// Whatever stands at the new file's name, a file or a link to one or to nothing, is never written
// over or through: the copy is refused and nothing is left behind.
TEST_F(ForeignChanges, saveCopy_neverWritesOverWhatHasTheName)
{
    const QString target = m_dir.filePath(QStringLiteral("target.mdb"));
    const QString elsewhere = m_dir.filePath(QStringLiteral("elsewhere.mdb"));
    const std::function<void()> occupants[] = {
        [&] {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("somebody's file");
        },
        [&] { ASSERT_TRUE(QFile::copy(m_path, target)); },
        [&] { ASSERT_TRUE(QFile::link(elsewhere, target)); },
        [&] {
            ASSERT_TRUE(QFile::copy(m_path, elsewhere));
            ASSERT_TRUE(QFile::link(elsewhere, target));
        },
    };
    for (const auto& occupy : occupants) {
        QFile::remove(target);
        QFile::remove(elsewhere);
        occupy();
        const QStringList before = QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        const auto bytesAtTarget = [&] {
            const QString file = QFileInfo(target).canonicalFilePath(); // none for a dangling link
            QFile read(file);
            return !file.isEmpty() && read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
        };
        const QByteArray bytes = bytesAtTarget();
        const ZamError refused = errorOf([&] { m_a.SaveCopyDB(target); });
        EXPECT_EQ(refused.number(), errDatabase) << refused.what();
        EXPECT_EQ(refused.source(), QStringLiteral("cSystem.SaveCopyDB"));
        EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), before);
        EXPECT_EQ(bytesAtTarget(), bytes);
    }
}

// Counted in rows: the save's progress ends with every row it wrote, and the opening's with every
// row of the file it read.
TEST_F(ForeignChanges, saveAndOpen_countTheirRows)
{
    cSystem big;
    buildNetwork(big, NetworkSize{2, 3, 6, 2, 3, 2, 1});
    const QString path = m_dir.filePath(QStringLiteral("counted.mdb"));
    db::Schema::createTemplate(path);
    WorkProgress saved;
    ASSERT_TRUE(big.SaveDB(path, &saved));
    qint64 fileRows = 0;
    for (const QString& table : zamtest::allTables())
        if (table != QLatin1String("SystemValues") && table != QLatin1String("HistoricalEvents"))
            fileRows += zamtest::count(path, table);
    // The save also writes the two water values and empties the seven tables of the controllers
    // (a step each); the opening reads neither value.
    EXPECT_EQ(saved.total(), fileRows + 2 + 7);
    EXPECT_EQ(saved.done(), saved.total());

    for (const unsigned threads : {1u, 4u}) {
        cSystem reread;
        reread.setOpenThreads(threads);
        WorkProgress read;
        ASSERT_TRUE(reread.OpenDB(path, &read));
        EXPECT_EQ(read.total(), fileRows);
        EXPECT_EQ(read.done(), read.total());
    }
}

// Makes the root page of table's rows in the file at path unreadable, as damage on the disk does:
// the file opens and its other tables read, but any walk of that table fails.
void damageTableRoot(const QString& path, const QString& table)
{
    const int page =
        rows(path, QStringLiteral("SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name = ?"), {table})
            .value(0)
            .toInt();
    const int pageSize = rows(path, QStringLiteral("PRAGMA page_size")).value(0).toInt();
    ASSERT_GT(page, 1);
    ASSERT_GT(pageSize, 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(qint64(page - 1) * pageSize));
    ASSERT_EQ(file.write(QByteArray(pageSize, '\xee')), pageSize);
}

// What a save over the file at path counted before it failed, with the root of table's rows damaged.
qint64 countedBeforeDamage(cSystem& network, const QString& path, const QString& table)
{
    damageTableRoot(path, table);
    WorkProgress progress;
    EXPECT_NE(errorOf([&] { network.SaveDB(path, &progress); }).number(), 0) << table.toStdString();
    EXPECT_GT(progress.total(), progress.done());
    return progress.done();
}

// A save over a large file spends a while emptying the controllers' tables before it writes the
// first controller again: the count moves as each table is emptied, not only once rows are written.
// The run times are emptied first and the controllers' own table last: a save that cannot empty
// the last has counted the six before it beyond one that cannot empty the first.
TEST_F(ForeignChanges, save_countsTheTablesItEmpties_beforeItWritesRows)
{
    const QString other = m_dir.filePath(QStringLiteral("other.mdb"));
    ASSERT_TRUE(QFile::copy(m_path, other));
    const qint64 atFirst = countedBeforeDamage(m_a, other, QStringLiteral("RunTimes"));
    const qint64 atLast = countedBeforeDamage(m_a, m_path, QStringLiteral("Controllers"));
    EXPECT_EQ(atLast - atFirst, 6);
}

} // namespace
