#include "CoreFixture.h"
#include "NotingLongWork.h"
#include "Unwritable.h"

#include "library/DbTestUtil.h"
#include "library/NetworkFixture.h"

#include "core/DatabaseFile.h"
#include "core/LongWork.h"
#include "core/ProgramVersion.h"

#include "zamcore/DbSchema.h"
#include "zamcore/LibraryErrors.h"
#include "zamcore/SystemDbOps.h"
#include "zamcore/cController.h"
#include "zamcore/cSystem.h"
#include "zamplatform/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include <cerrno>
#include <sys/stat.h>

using zamtest::BoxKind;
using zamtest::CoreServices;
using zamtest::Unwritable;
namespace Upkeep = zamo::DatabaseUpkeep;

namespace {

class DatabaseUpkeepTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(zam::ProgramFolder::file(QStringLiteral("Data"))).removeRecursively();
        QDir().mkpath(zam::ProgramFolder::file(QStringLiteral("Data")));
    }
    void TearDown() override { QDir(zam::ProgramFolder::file(QStringLiteral("Data"))).removeRecursively(); }

    // The run's network, read whole from the database file: what the exit copies over the backup.
    void openTheNetwork()
    {
        c.services.system = std::make_shared<zam::cSystem>();
        ASSERT_TRUE(c.services.system->OpenDB(Upkeep::databasePath()));
    }

    static QString value(const QString& key)
    {
        zam::SystemDbOps ops;
        ops.Initialize(Upkeep::databasePath());
        return ops.GetSystemValue(key, QStringLiteral("<none>"));
    }
    static bool hasColumn(const QString& table, const QString& column)
    {
        zam::SystemDbOps ops;
        ops.Initialize(Upkeep::databasePath());
        return ops.HasColumn(table, column);
    }
    // A database of an older schema: the template less what the upgrades add.
    static void makeOld(const QString& version)
    {
        const QString db = Upkeep::databasePath();
        zam::db::Schema::createTemplate(db);
        zamtest::exec(db, QStringLiteral("ALTER TABLE Alarms DROP COLUMN LocationID"));
        if (version.isEmpty()) {
            zamtest::exec(db, QStringLiteral("DROP TABLE HistoricalEvents"));
            zamtest::exec(db, QStringLiteral("CREATE TABLE WaterWindows (ID INTEGER)"));
            zamtest::exec(db, QStringLiteral("DELETE FROM SystemValues WHERE ItemKey = 'DBVERSION'"));
        } else {
            zamtest::exec(db, QStringLiteral("UPDATE SystemValues SET ItemValue = ? WHERE ItemKey = 'DBVERSION'"),
                          {version});
        }
    }

    CoreServices c;
};

} // namespace

TEST_F(DatabaseUpkeepTest, templateOnly_isCopied_andUpgraded)
{
    zam::db::Schema::createTemplate(Upkeep::templatePath());
    bool splashHidden = false;
    EXPECT_TRUE(Upkeep::CheckDatabase(c.databaseFile(), [&] { splashHidden = true; }));
    EXPECT_FALSE(splashHidden);
    EXPECT_TRUE(QFile::exists(Upkeep::databasePath()));
    EXPECT_EQ(value(QStringLiteral("DBVERSION")), QStringLiteral("1.1"));
    // The program's version is written once the network has opened (a refused file stays as it was).
    EXPECT_EQ(value(QStringLiteral("APPVERSION")), QStringLiteral("<none>"));
    Upkeep::StampAppVersion(c.databaseFile());
    EXPECT_EQ(value(QStringLiteral("APPVERSION")), zamo::programVersion().text());
    EXPECT_TRUE(c.boxes->shown().empty());
}

TEST_F(DatabaseUpkeepTest, neitherFile_showsTheTemplateBox_andMakesNoDatabase)
{
    bool splashHidden = false;
    c.boxes->expectBoxText(BoxKind::Standard,
                           QStringLiteral("Unable to locate the database template: [") +
                               QDir::toNativeSeparators(Upkeep::templatePath()) +
                               QStringLiteral("] Please contact Brevik Field Service."),
                           zamo::MessageBoxes::Ok);
    EXPECT_FALSE(Upkeep::CheckDatabase(c.databaseFile(), [&] { splashHidden = true; }));
    c.boxes->verify();
    EXPECT_TRUE(splashHidden);
    EXPECT_EQ(c.boxes->shown().size(), 1u); // no upgrade box: nothing is upgraded
    EXPECT_EQ(c.boxes->shown()[0].icon, zamo::MessageBoxes::NoIcon);
    EXPECT_FALSE(QFile::exists(Upkeep::databasePath()));
}

// The template's box sets its colon as the language does: French with a no-break space before it.
TEST_F(DatabaseUpkeepTest, neitherFile_inFrench_setsTheColonAfterANoBreakSpace)
{
    c.services.texts = zamo::createTextProvider(1);
    const QString text = c.services.T(662) + QStringLiteral("\u00A0: [") +
                         QDir::toNativeSeparators(Upkeep::templatePath()) + QStringLiteral("]") + c.services.T(663);
    c.boxes->expectBoxText(BoxKind::Standard, text, zamo::MessageBoxes::Ok);
    EXPECT_FALSE(Upkeep::CheckDatabase(c.databaseFile()));
    c.boxes->verify();
    ASSERT_EQ(c.boxes->shown().size(), 1u);
    EXPECT_EQ(c.boxes->shown()[0].text, text);
}

TEST_F(DatabaseUpkeepTest, upgradeTable)
{
    struct Case {
        const char* stored; // "" : no DBVERSION row and the tables of before 1.0
        const char* after;
        bool locationColumn;
        int words; // the start ends, its box naming the version with this text (0: it goes on)
        bool appVersion;
    } cases[] = {
        {"", "1.1", true, 0, true},
        {"1.0", "1.1", true, 0, true},
        // A newer file, or one whose version is no number, is not touched at all: the start says why.
        {"2.0", "2.0", false, 1905, false},
        {"abc", "abc", false, 1906, false},
    };
    for (const Case& tc : cases) {
        SetUp();
        makeOld(QLatin1String(tc.stored));
        const QString words = tc.words == 1905
                                  ? c.texts->text(1905).arg(QLatin1String(tc.stored), QStringLiteral("1.1"))
                              : tc.words == 1906 ? c.texts->text(1906).arg(QLatin1String(tc.stored))
                                                 : QString();
        if (tc.words) c.boxes->expectBoxText(BoxKind::Standard, words, zamo::MessageBoxes::Ok);
        EXPECT_EQ(Upkeep::CheckDatabase(c.databaseFile()), tc.words == 0) << tc.stored;
        c.services.databaseLock.reset();
        if (tc.words == 0) Upkeep::StampAppVersion(c.databaseFile());
        c.boxes->verify();
        if (tc.words) {
            EXPECT_TRUE(c.boxes->shown().back().text.startsWith(c.texts->text(1101)));
            EXPECT_FALSE(c.boxes->shown().back().text.contains(QStringLiteral("Error 13")));
        }
        EXPECT_EQ(value(QStringLiteral("DBVERSION")), QLatin1String(tc.after)) << tc.stored;
        EXPECT_EQ(hasColumn(QStringLiteral("Alarms"), QStringLiteral("LocationID")), tc.locationColumn) << tc.stored;
        EXPECT_EQ(value(QStringLiteral("APPVERSION")) != QStringLiteral("<none>"), tc.appVersion) << tc.stored;
    }
}

TEST_F(DatabaseUpkeepTest, noVersion_createsANumberedHistoryTable_andDropsWaterWindows)
{
    makeOld(QString());
    EXPECT_TRUE(Upkeep::CheckDatabase(c.databaseFile()));
    const QString db = Upkeep::databasePath();
    EXPECT_EQ(zamtest::rows(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'WaterWindows'")),
              QStringList{QStringLiteral("0")});
    // HistID is numbered by the database.
    zamtest::exec(db, QStringLiteral("INSERT INTO HistoricalEvents (LocalID, StationID) VALUES (1, 2)"));
    zamtest::exec(db, QStringLiteral("INSERT INTO HistoricalEvents (LocalID, StationID) VALUES (1, 3)"));
    EXPECT_EQ(zamtest::rows(db, QStringLiteral("SELECT HistID FROM HistoricalEvents ORDER BY HistID")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
}

TEST_F(DatabaseUpkeepTest, atCurrentVersion_onlyAppVersionChanges)
{
    zam::db::Schema::createTemplate(Upkeep::databasePath());
    EXPECT_TRUE(Upkeep::CheckDatabase(c.databaseFile()));
    Upkeep::StampAppVersion(c.databaseFile());
    EXPECT_EQ(value(QStringLiteral("DBVERSION")), QStringLiteral("1.1"));
    EXPECT_EQ(value(QStringLiteral("APPVERSION")), zamo::programVersion().text());
}

// A database this run may only read (the file, or its folder where the journal of every write is
// made) is not worked on: start-up ends with the box of a file that cannot be used, saying that it is
// read-only and what to do, instead of the upgrade's error box, and nothing is written to the file.
// A file or folder this run's user may not write (by its mode, or for the superuser by the immutable
// attribute) is said as such: the user is not allowed, not that the disk can only be read.
TEST_F(DatabaseUpkeepTest, databaseTheUserMayNotWrite_endsStartUpSayingSo_andWritesNothing)
{
    const QString db = Upkeep::databasePath();
    for (const QString& locked : {db, QFileInfo(db).absolutePath()}) {
        SCOPED_TRACE(locked.toStdString());
        SetUp();
        zam::db::Schema::createTemplate(db);
        const QStringList before = zamtest::dump(db);
        const Unwritable readOnly(locked);
        if (!readOnly.made())
            GTEST_SKIP() << "writing cannot be taken away from this process on " << locked.toStdString();
        bool splashHidden = false;
        const size_t shownBefore = c.boxes->shown().size();
        c.boxes->expectBoxText(BoxKind::Standard, c.texts->text(2235), zamo::MessageBoxes::Ok);
        EXPECT_FALSE(Upkeep::CheckDatabase(c.databaseFile(), [&] { splashHidden = true; }));
        c.boxes->verify();
        ASSERT_EQ(c.boxes->shown().size(), shownBefore + 1); // the one box, no upgrade's after it
        const zamtest::ShownBox& box = c.boxes->shown().back();
        EXPECT_EQ(box.title, c.texts->text(1102));
        EXPECT_EQ(box.icon, zamo::MessageBoxes::Critical);
        EXPECT_TRUE(box.text.contains(QDir::toNativeSeparators(db)));
        EXPECT_FALSE(box.text.contains(QStringLiteral("-2147467259")));
        EXPECT_TRUE(splashHidden);
        EXPECT_EQ(zamtest::dump(db), before);
        EXPECT_EQ(Upkeep::writeProblem(db).isEmpty(), false);
        EXPECT_NE(Upkeep::writeRefusal(db), 0);
        EXPECT_NE(Upkeep::writeRefusal(db), EROFS);
        EXPECT_FALSE(box.text.contains(c.texts->text(1414).section(QLatin1Char(':'), 1, 1)));
        // A folder it may not write is named before why, by the colon of the box's language.
        if (locked != db) {
            const auto french = zamo::createTextProvider(1);
            EXPECT_TRUE(Upkeep::writeProblem(db, french.get())
                            .startsWith(QDir::toNativeSeparators(locked) + QStringLiteral("\u00A0: ")))
                << Upkeep::writeProblem(db, french.get()).toStdString();
        }
    }
    EXPECT_TRUE(Upkeep::writeProblem(db).isEmpty());
}

// The version stamp and the synchronization stamps are the open network's own writes: its save
// after them goes through. Made for no network (as another program's would be), they stop it.
TEST_F(DatabaseUpkeepTest, stamps_ofTheOpenNetwork_doNotStopItsSave)
{
    const QString db = Upkeep::databasePath();
    using Stamp = std::function<void(zam::cSystem * network, const zam::cController& controller)>;
    const Stamp stamps[] = {
        [this](zam::cSystem* network, const zam::cController&) {
            if (network) c.services.system = std::shared_ptr<zam::cSystem>(network, [](zam::cSystem*) {});
            Upkeep::StampAppVersion(c.databaseFile());
            c.services.system.reset();
        },
        [](zam::cSystem* network, const zam::cController&) {
            Upkeep::SaveLastSyncTime(network, zam::DateTime::fromTimeOfDay(19, 0),
                                     zam::DateTime::fromParts(2026, 12, 1));
        },
        [](zam::cSystem* network, const zam::cController& controller) {
            Upkeep::SaveControllerUpdateTime(network, controller.ControllerID(), controller.LocationID(),
                                             zam::DateTime::fromParts(2026, 12, 1, 14, 5));
        },
    };
    for (const Stamp& stamp : stamps) {
        for (const bool own : {true, false}) {
            SCOPED_TRACE(own ? "the network's own" : "no network's");
            SetUp();
            zam::db::Schema::createTemplate(db);
            {
                zam::cSystem built;
                zamfixture::buildNetwork(built, zamfixture::NetworkSize{1, 1, 2, 1, 1, 0, 0});
                ASSERT_TRUE(built.SaveDB(db));
            }
            zam::cSystem network;
            ASSERT_TRUE(network.OpenDB(db));
            stamp(own ? &network : nullptr, *network.Controllers()->Item(1));
            network.setSystemName(QStringLiteral("Saved after the stamp"));
            if (own) {
                EXPECT_TRUE(network.SaveDB(db));
                EXPECT_EQ(zamtest::rows(db, QStringLiteral("SELECT SystemName FROM Systems")),
                          QStringList{QStringLiteral("Saved after the stamp")});
            } else {
                EXPECT_EQ(zamtest::errorOf([&] { network.SaveDB(db); }).number(), zam::errSavedElsewhere);
            }
        }
    }
}

namespace {

// The database library's change count of the file (its header's bytes 24 to 27): every commit moves
// it, also one that writes a value the file holds already.
quint32 changeCountOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    const QByteArray header = file.read(28);
    if (header.size() < 28) return 0;
    quint32 count = 0;
    for (int i = 24; i < 28; ++i) count = (count << 8) | quint8(header[i]);
    return count;
}

// Runs long work on the calling thread and notes each run's title and the file's change count as
// the run began.
struct WatchedLongWork : zamtest::NotingLongWork {
    QStringList titles;
    std::vector<quint32> countsAtStart;
    void begun(const zamo::LongWorkSpec& spec) override
    {
        titles << spec.title;
        countsAtStart.push_back(changeCountOf(Upkeep::databasePath()));
    }
};

} // namespace

// The start writes the program's version only where the file does not hold it (a new file, a start
// after a save, which takes the stamp away, or a program of another version), and then as long work,
// which the program runs on a worker thread under its progress window: the commit's waits on the
// disk never hold the window. A start of the program that stamped the file writes nothing.
TEST_F(DatabaseUpkeepTest, versionStamp_writtenOnlyWhereMissing_andOnlyAsLongWork)
{
    const QString db = Upkeep::databasePath();
    zam::db::Schema::createTemplate(db);
    ASSERT_TRUE(Upkeep::CheckDatabase(c.databaseFile()));
    auto work = std::make_shared<WatchedLongWork>();
    c.services.longWork = work;
    struct Case {
        const char* stored; // the APPVERSION the file holds, or nullptr for none
        bool written;
    } cases[] = {{nullptr, true}, {"0.0.1", true}, {"", true}, {"same", false}};
    for (const Case& tc : cases) {
        const QString stored = tc.stored && QLatin1String(tc.stored) == QLatin1String("same")
                                   ? zamo::programVersion().text()
                                   : QString::fromLatin1(tc.stored);
        SCOPED_TRACE(tc.stored ? tc.stored : "none");
        zamtest::exec(db, QStringLiteral("DELETE FROM SystemValues WHERE ItemKey = 'APPVERSION'"));
        if (tc.stored)
            zamtest::exec(db, QStringLiteral("INSERT INTO SystemValues (ItemKey, ItemValue) VALUES ('APPVERSION', ?)"),
                          {stored});
        work->titles.clear();
        work->countsAtStart.clear();
        const quint32 before = changeCountOf(db);
        Upkeep::StampAppVersion(c.databaseFile());
        EXPECT_EQ(value(QStringLiteral("APPVERSION")), zamo::programVersion().text());
        EXPECT_EQ(changeCountOf(db) != before, tc.written);
        if (tc.written) {
            // Nothing was written before the work began: the write is the work's alone.
            ASSERT_EQ(work->titles, QStringList{c.services.T(1412)});
            EXPECT_EQ(work->countsAtStart, std::vector<quint32>{before});
        } else {
            EXPECT_TRUE(work->titles.isEmpty());
        }
    }
    EXPECT_TRUE(c.boxes->shown().empty());
}

namespace {

// Runs long work on the calling thread and notes the settings' record of the database file last
// opened or saved as each run began and as it ended.
struct RecordWatchingLongWork : zamtest::NotingLongWork {
    std::shared_ptr<zam::SettingsStore> settings;
    QStringList atStart;
    QStringList atEnd;
    void begun(const zamo::LongWorkSpec&) override { atStart << recorded(); }
    void ended() override { atEnd << recorded(); }
    QString recorded() const
    {
        return settings->readWhole(zam::SettingsStore::kSettingsKey, QStringLiteral("LastDatabase")).text;
    }
};

} // namespace

// The opening and the save write the settings' record of the network's file, and that write syncs the
// settings file to the disk: it is done within their long work, which the program runs on a worker
// thread, so that neither waits on the disk on the window's thread.
TEST_F(DatabaseUpkeepTest, recordOfTheNetwork_isWrittenWithinTheOpeningsAndTheSavesLongWork)
{
    const QString db = Upkeep::databasePath();
    zam::db::Schema::createTemplate(db);
    ASSERT_TRUE(Upkeep::CheckDatabase(c.databaseFile()));
    auto work = std::make_shared<RecordWatchingLongWork>();
    work->settings = c.services.settings;
    c.services.longWork = work;
    const QString file = QDir::cleanPath(QFileInfo(db).absoluteFilePath());
    const auto network = std::make_shared<zam::cSystem>();
    Upkeep::openNetwork(c.databaseFile(), *network, db);
    EXPECT_EQ(work->atStart, QStringList{QString()});
    EXPECT_EQ(work->atEnd, QStringList{file});

    c.services.settings->writeString(zam::SettingsStore::kSettingsKey, QStringLiteral("LastDatabase"), QString());
    work->atStart.clear();
    work->atEnd.clear();
    c.services.system = network;
    ASSERT_TRUE(Upkeep::saveNetwork(c.databaseFile()));
    ASSERT_FALSE(work->atEnd.isEmpty());
    EXPECT_EQ(work->atStart.constFirst(), QString());
    EXPECT_EQ(work->atEnd.constLast(), file);
    EXPECT_EQ(work->recorded(), file);
    EXPECT_TRUE(c.boxes->shown().empty());
}

TEST_F(DatabaseUpkeepTest, backup_replacesTheEarlierOne)
{
    zam::db::Schema::createTemplate(Upkeep::databasePath());
    openTheNetwork();
    // An earlier backup this version opens, told from the database file by a byte of its header.
    zam::db::Schema::createTemplate(Upkeep::backupPath());
    zamtest::exec(Upkeep::backupPath(), QStringLiteral("PRAGMA user_version = 7"));
    Upkeep::DatabaseBackup(c.databaseFile());
    QFile a(Upkeep::databasePath()), b(Upkeep::backupPath());
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
    EXPECT_FALSE(QFile::exists(Upkeep::backupPath() + QStringLiteral(".partial")));
}

namespace {
// Runs the work on a thread of its own, as the progress window does, and notes what the window
// would show: the title, the stages' captions, the thread the work ran on and where the count ended.
class ThreadLongWork : public zamo::LongWork {
public:
    zamo::LongWorkEnd run(const zamo::LongWorkSpec& spec, const Work& work) override
    {
        specs.push_back(spec);
        zam::WorkProgress progress;
        std::thread worker([&] {
            workThread = std::this_thread::get_id();
            work(progress);
        });
        worker.join();
        lastStage = progress.stage();
        return zamo::LongWorkEnd::Done;
    }
    std::vector<zamo::LongWorkSpec> specs;
    std::thread::id workThread;
    int lastStage = -1;
};
} // namespace

// The exit's copy of a file of a year's watering and its check take seconds: they run off the
// calling (window's) thread under the progress window, counted in megabytes copied, then checked
// page by page, then row by row.
TEST_F(DatabaseUpkeepTest, backup_copiesAndChecksUnderTheProgressWindow_withItsCount)
{
    const QString db = Upkeep::databasePath();
    zam::db::Schema::createTemplate(db);
    zamtest::exec(db, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000) "
                                     "INSERT INTO HistoricalEvents (LocalID, StationID, ProgramLocalID, StartTime, "
                                     "Duration, WaterFlow, EventDate) SELECT i % 7, i % 48, 1, 46000.25 + i / 68.0, "
                                     "600, 12.5, 46000 + i / 68 FROM n"));
    openTheNetwork();
    auto work = std::make_shared<ThreadLongWork>();
    c.services.longWork = work;
    Upkeep::DatabaseBackup(c.databaseFile());
    ASSERT_EQ(work->specs.size(), 1u);
    const zamo::LongWorkSpec& spec = work->specs.front();
    EXPECT_EQ(spec.title, c.texts->text(1704));
    EXPECT_EQ(spec.stages, (QStringList{c.texts->text(2356), c.texts->text(2357), c.texts->text(2358)}));
    EXPECT_EQ(spec.cancel, zamo::Cancel::NotAllowed);
    EXPECT_NE(work->workThread, std::this_thread::get_id());
    EXPECT_EQ(work->lastStage, 2); // the check went through the pages to the rows
    QFile a(db), b(Upkeep::backupPath());
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
    EXPECT_TRUE(c.boxes->shown().empty());
}

// What may happen to the database file under the program before it ends (a failing disk, a
// synchronizing tool, a bad copy), and whether its backup is then replaced: only by a whole database
// of this program. Otherwise the last good backup is kept byte for byte, and the box says why, where
// the backup is and how to go back to it; with no backup yet, none is made and the box says so.
TEST_F(DatabaseUpkeepTest, backup_isReplacedOnlyByAWholeDatabase)
{
    using Damage = std::function<void(const QString& path)>;
    struct Case {
        const char* name;
        Damage damage;
        int reason; // 0: the backup is replaced
        int words;  // what the box says is wrong with the file
    };
    const auto cutTo = [](qint64 size) {
        return [size](const QString& path) { ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), size), 0); };
    };
    const auto replacedBy = [](const QByteArray& bytes) {
        return [bytes](const QString& path) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        };
    };
    const Case cases[] = {
        {"whole, changed since the last backup",
         [](const QString& path) {
             zamtest::exec(path, QStringLiteral("UPDATE Systems SET SystemName = 'Changed since'"));
         },
         0, 0},
        {"emptied", cutTo(0), 1701, 1717},
        {"cut to 4096 bytes", cutTo(4096), 1701, 1718},
        {"cut to half", [&](const QString& path) { cutTo(QFileInfo(path).size() / 2)(path); }, 1701, 1718},
        {"replaced by a text file", replacedBy("Site notes, not a database\n"), 1701, 1919},
        {"replaced by another program's database",
         [](const QString& path) {
             ASSERT_TRUE(QFile::remove(path));
             zam::db::Schema::createEmpty(path);
             zamtest::exec(path, QStringLiteral("DROP TABLE HistoricalEvents"));
         },
         1701, 1919},
        {"deleted", [](const QString& path) { ASSERT_TRUE(QFile::remove(path)); }, 1702, 0},
    };
    const QString db = Upkeep::databasePath();
    const QString backup = Upkeep::backupPath();
    const auto bytes = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    for (const bool earlierBackup : {true, false}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.name) + (earlierBackup ? ", with a backup" : ", without a backup"));
            SetUp();
            zam::db::Schema::createTemplate(db);
            {
                zam::cSystem built;
                zamfixture::buildNetwork(built, zamfixture::NetworkSize{2, 2, 3, 1, 1, 1, 1});
                ASSERT_TRUE(built.SaveDB(db));
            }
            openTheNetwork();
            if (earlierBackup) {
                Upkeep::DatabaseBackup(c.databaseFile());
                ASSERT_EQ(bytes(backup), bytes(db));
            }
            const QByteArray good = bytes(backup);
            k.damage(db);
            const size_t before = c.boxes->shown().size();
            if (k.reason != 0)
                c.boxes->expectBoxText(BoxKind::Standard, QDir::toNativeSeparators(db), zamo::MessageBoxes::Ok);
            Upkeep::DatabaseBackup(c.databaseFile());
            c.boxes->verify();
            EXPECT_FALSE(QFileInfo::exists(backup + QStringLiteral(".partial")));
            if (k.reason == 0) {
                EXPECT_EQ(c.boxes->shown().size(), before);
                EXPECT_EQ(bytes(backup), bytes(db));
                continue;
            }
            EXPECT_EQ(bytes(backup), good);
            EXPECT_EQ(QFileInfo::exists(backup), earlierBackup);
            ASSERT_EQ(c.boxes->shown().size(), before + 1);
            const zamtest::ShownBox& box = c.boxes->shown().back();
            EXPECT_EQ(box.title, c.texts->text(1704));
            EXPECT_EQ(box.icon, zamo::MessageBoxes::Exclamation);
            EXPECT_TRUE(box.text.startsWith(c.texts->text(k.reason).section(QStringLiteral("%1"), 0, 0)));
            EXPECT_FALSE(box.text.contains(QStringLiteral("Error 75")));
            // Why, in words: an empty file, one that is no whole database, or another program's.
            if (k.words) {
                EXPECT_TRUE(box.text.contains(c.texts->text(k.words)));
            }
            if (earlierBackup) {
                EXPECT_TRUE(box.text.contains(QDir::toNativeSeparators(backup)));
                EXPECT_TRUE(box.text.contains(QFileInfo(db).fileName()));
            } else {
                EXPECT_TRUE(box.text.contains(c.texts->text(1716).arg(QDir::toNativeSeparators(backup))));
            }
        }
    }
}

// A checked write cut short (the process killed while it wrote a copy of the network, the database
// put back or the backup) leaves its unfinished file and the database library's journal, hidden
// beside the database. The next start removes exactly those, and nothing else in the folder.
TEST_F(DatabaseUpkeepTest, start_removesWhatCopiesCutShortLeft_andNothingElse)
{
    const QDir data(zam::ProgramFolder::file(QStringLiteral("Data")));
    zam::db::Schema::createTemplate(Upkeep::databasePath());
    const QStringList leftovers = {
        QStringLiteral(".DareV-kept.mdb.3k9x0q2z7m1.partial"),
        QStringLiteral(".DareV-kept.mdb.3k9x0q2z7m1.partial-journal"),
        QStringLiteral(".DareV-kept-2.mdb.1f.partial"),
        QStringLiteral(".DareV-kept-2.mdb.1f.partial-wal"),
        QStringLiteral(".DareV-kept-12.mdb.zz.partial-shm"),
        QStringLiteral(".DareV.mdb.3k9.partial"),
        QStringLiteral(".VIdA.cdb.q1.partial"),
    };
    const QStringList others = {
        QStringLiteral("DareV-kept.mdb"),
        QStringLiteral("DareV-kept.mdb.3k9x0q2z7m1.partial"),
        QStringLiteral(".DareV-kept.mdb.partial"),
        QStringLiteral(".DareV-kept.mdb.3K9.partial"),
        QStringLiteral(".DareV-kept.mdb.3k9.partial.txt"),
        QStringLiteral(".DareV.mdb.3k9.partial\n"),
        QStringLiteral(".DareV.mdb.3k9.writing"),
        QStringLiteral(".Other-kept.mdb.3k9.partial"),
        QStringLiteral("notes.partial"),
    };
    for (const QString& name : leftovers + others) {
        QFile f(data.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
        f.write("x");
    }
    EXPECT_TRUE(Upkeep::CheckDatabase(c.databaseFile()));
    for (const QString& name : leftovers) EXPECT_FALSE(QFileInfo::exists(data.filePath(name))) << name.toStdString();
    for (const QString& name : others) EXPECT_TRUE(QFileInfo::exists(data.filePath(name))) << name.toStdString();
    EXPECT_TRUE(QFileInfo::exists(Upkeep::databasePath()));
}

// A backup that cannot be written (its name is taken by a folder) is said in words, and the folder
// stays as it is.
TEST_F(DatabaseUpkeepTest, backup_whosePlaceIsAFolder_saysSoInWords)
{
    zam::db::Schema::createTemplate(Upkeep::databasePath());
    openTheNetwork();
    ASSERT_TRUE(QDir().mkpath(Upkeep::backupPath() + QStringLiteral("/inside")));
    c.boxes->expectBoxText(BoxKind::Standard, c.texts->text(1915), zamo::MessageBoxes::Ok);
    Upkeep::DatabaseBackup(c.databaseFile());
    c.boxes->verify();
    EXPECT_FALSE(c.boxes->shown().back().text.contains(QStringLiteral("Error 75")));
    EXPECT_EQ(c.boxes->shown().back().title, c.texts->text(1704));
    EXPECT_TRUE(QFileInfo(Upkeep::backupPath() + QStringLiteral("/inside")).isDir());
}

TEST_F(DatabaseUpkeepTest, stamps_bindTheirValues_onTheOneController)
{
    const QString db = Upkeep::databasePath();
    zam::db::Schema::createTemplate(db);
    zamtest::exec(
        db, QStringLiteral("INSERT INTO Controllers (ControllerID, LocationID, ControllerName) VALUES (12, 3, 'a')"));
    zamtest::exec(
        db, QStringLiteral("INSERT INTO Controllers (ControllerID, LocationID, ControllerName) VALUES (13, 3, 'b')"));
    const zam::DateTime when = zam::DateTime::fromParts(2026, 12, 1, 14, 5);
    Upkeep::SaveControllerUpdateTime(nullptr, 12, 3, when);
    const QStringList got = zamtest::rows(db,
                                          QStringLiteral("SELECT ControllerID, UpdateDate = ?, UpdateTime = ? "
                                                         "FROM Controllers ORDER BY ControllerID"),
                                          {when.value(), when.value()});
    EXPECT_EQ(got, (QStringList{QStringLiteral("12|1|1"), QStringLiteral("13|<null>|<null>")}));

    Upkeep::SaveLastSyncTime(nullptr, zam::DateTime::fromTimeOfDay(19, 0), zam::DateTime::fromParts(2026, 12, 1));
    EXPECT_EQ(
        zamtest::rows(db, QStringLiteral("SELECT LastSyncTime = ?, LastSyncDate = ? FROM Systems"),
                      {zam::DateTime::fromTimeOfDay(19, 0).value(), zam::DateTime::fromParts(2026, 12, 1).value()}),
        QStringList{QStringLiteral("1|1")});
}

TEST_F(DatabaseUpkeepTest, stamps_onAMissingFile_makeNoFile)
{
    Upkeep::SaveLastSyncTime(nullptr, zam::DateTime::fromTimeOfDay(19, 0), zam::DateTime::fromParts(2026, 12, 1));
    Upkeep::SaveControllerUpdateTime(nullptr, 1, 1, zam::DateTime::fromParts(2026, 12, 1));
    EXPECT_FALSE(QFile::exists(Upkeep::databasePath()));
}

TEST_F(DatabaseUpkeepTest, templateBesideTheExecutable_servesAProgramFolderWithoutOne)
{
    const QString besideExe = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Data"));
    const bool hadFolder = QDir(besideExe).exists();
    QDir().mkpath(besideExe);
    const QString tpl = QDir(besideExe).filePath(QStringLiteral("DareVSample.mdb"));
    QFile::remove(tpl);
    zam::db::Schema::createTemplate(tpl);
    QDir(zam::ProgramFolder::file(QStringLiteral("Data"))).removeRecursively();

    EXPECT_EQ(Upkeep::templatePath(), tpl);
    EXPECT_TRUE(Upkeep::CheckDatabase(c.databaseFile()));
    EXPECT_TRUE(QFile::exists(Upkeep::databasePath()));
    EXPECT_EQ(value(QStringLiteral("DBVERSION")), QStringLiteral("1.1"));

    QFile::remove(tpl);
    if (!hadFolder) QDir(besideExe).removeRecursively();
}

namespace {

// The process's file mode mask set to mask for as long as it lives.
class MaskAs {
public:
    explicit MaskAs(mode_t mask) : m_was(::umask(mask)) {}
    ~MaskAs() { ::umask(m_was); }
    MaskAs(const MaskAs&) = delete;
    MaskAs& operator=(const MaskAs&) = delete;

private:
    mode_t m_was;
};

mode_t modeOf(const QString& path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : mode_t(07777);
}

} // namespace

// The files the program makes take the user's mask, as every other program's files do: the database
// made from the template (whatever the template's own mode), the database put back from the backup,
// and a first backup. A backup that replaces an earlier one keeps that one's mode.
TEST_F(DatabaseUpkeepTest, filesMade_takeTheUsersMask_andAReplacedBackupKeepsItsMode)
{
    struct Case {
        mode_t mask;
        mode_t made;
    };
    for (const Case& m : {Case{022, 0644}, Case{027, 0640}, Case{077, 0600}}) {
        SCOPED_TRACE(testing::Message() << "mask " << std::oct << m.mask);
        TearDown();
        SetUp();
        const MaskAs mask(m.mask);
        zam::db::Schema::createTemplate(Upkeep::templatePath());
        ASSERT_EQ(::chmod(QFile::encodeName(Upkeep::templatePath()).constData(), 0666), 0);
        ASSERT_TRUE(Upkeep::CheckDatabase(c.databaseFile()));
        c.services.databaseLock.reset();
        EXPECT_EQ(modeOf(Upkeep::databasePath()), m.made) << "made from the template";

        openTheNetwork();
        Upkeep::DatabaseBackup(c.databaseFile());
        EXPECT_EQ(modeOf(Upkeep::backupPath()), m.made) << "a first backup";
        ASSERT_EQ(::chmod(QFile::encodeName(Upkeep::backupPath()).constData(), 0604), 0);
        // A later run, which opened the network whole: its exit replaces the backup.
        c.services.databaseFromTemplate = false;
        Upkeep::DatabaseBackup(c.databaseFile());
        EXPECT_EQ(modeOf(Upkeep::backupPath()), mode_t(0604)) << "a backup replaced";

        ASSERT_TRUE(QFile::remove(Upkeep::databasePath()));
        c.boxes->expectBoxText(BoxKind::Standard, c.texts->text(1901).section(QStringLiteral("%1"), 0, 0),
                               zamo::MessageBoxes::Yes);
        ASSERT_TRUE(Upkeep::CheckDatabase(c.databaseFile()));
        c.boxes->verify();
        c.services.databaseLock.reset();
        EXPECT_EQ(modeOf(Upkeep::databasePath()), m.made) << "put back from the backup";
    }
}
