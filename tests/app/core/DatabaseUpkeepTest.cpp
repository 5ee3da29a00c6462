#include "CoreFixture.h"

#include "library/DbTestUtil.h"
#include "library/NetworkFixture.h"

#include "core/DatabaseUpkeep.h"
#include "core/ProgramVersion.h"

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

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using zamtest::BoxKind;
using zamtest::CoreServices;
namespace Upkeep = zamo::DatabaseUpkeep;

namespace {

// Takes writing away from this process on a file or folder for as long as it lives: by its mode for
// an ordinary user, by the immutable attribute for the superuser, whom no mode stops. made() is false
// where neither can be had (a file system without the attribute, no right to set it).
class Unwritable {
public:
    explicit Unwritable(const QString& path) : m_path(QFile::encodeName(path))
    {
        struct stat st {};
        if (::stat(m_path.constData(), &st) != 0) return;
        m_mode = st.st_mode & 07777;
        if (::geteuid() != 0) {
            m_made = ::chmod(m_path.constData(), m_mode & ~mode_t(0222)) == 0 ? Made::Mode : Made::Nothing;
            return;
        }
        m_made = setImmutable(true) ? Made::Attribute : Made::Nothing;
    }
    ~Unwritable()
    {
        if (m_made == Made::Mode) ::chmod(m_path.constData(), m_mode);
        if (m_made == Made::Attribute) setImmutable(false);
    }
    Unwritable(const Unwritable&) = delete;
    Unwritable& operator=(const Unwritable&) = delete;
    bool made() const { return m_made != Made::Nothing; }

private:
    enum class Made { Nothing, Mode, Attribute };
    // No connection of the test is open on the file: closing this descriptor drops no lock.
    bool setImmutable(bool on) const
    {
        const int fd = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }

    QByteArray m_path;
    mode_t m_mode = 0;
    Made m_made = Made::Nothing;
};

class DatabaseUpkeepTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(zam::ProgramFolder::file(QStringLiteral("Data"))).removeRecursively();
        QDir().mkpath(zam::ProgramFolder::file(QStringLiteral("Data")));
    }
    void TearDown() override { QDir(zam::ProgramFolder::file(QStringLiteral("Data"))).removeRecursively(); }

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
    EXPECT_TRUE(Upkeep::CheckDatabase(c.services, [&] { splashHidden = true; }));
    EXPECT_FALSE(splashHidden);
    EXPECT_TRUE(QFile::exists(Upkeep::databasePath()));
    EXPECT_EQ(value(QStringLiteral("DBVERSION")), QStringLiteral("1.1"));
    // The program's version is written once the network has opened (a refused file stays as it was).
    EXPECT_EQ(value(QStringLiteral("APPVERSION")), QStringLiteral("<none>"));
    Upkeep::StampAppVersion(c.services);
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
    EXPECT_FALSE(Upkeep::CheckDatabase(c.services, [&] { splashHidden = true; }));
    c.boxes->verify();
    EXPECT_TRUE(splashHidden);
    EXPECT_EQ(c.boxes->shown().size(), 1u); // no upgrade box: nothing is upgraded
    EXPECT_EQ(c.boxes->shown()[0].icon, zamo::MessageBoxes::NoIcon);
    EXPECT_FALSE(QFile::exists(Upkeep::databasePath()));
}

TEST_F(DatabaseUpkeepTest, upgradeTable)
{
    struct Case {
        const char* stored; // "" : no DBVERSION row and the tables of before 1.0
        const char* after;
        bool locationColumn;
        const char* box; // a box expected, or nullptr
        bool appVersion;
    } cases[] = {
        {"", "1.1", true, nullptr, true},
        {"1.0", "1.1", true, nullptr, true},
        // A newer file is not touched at all: the opening refuses it.
        {"2.0", "2.0", false, nullptr, false},
        {"abc", "abc", false, "in procedure UpdateDatabase of Module GlobalValues", false},
    };
    for (const Case& tc : cases) {
        SetUp();
        makeOld(QLatin1String(tc.stored));
        if (tc.box) c.boxes->expectBoxText(BoxKind::Standard, QLatin1String(tc.box), zamo::MessageBoxes::Ok);
        EXPECT_TRUE(Upkeep::CheckDatabase(c.services)) << tc.stored;
        Upkeep::StampAppVersion(c.services);
        c.boxes->verify();
        EXPECT_EQ(value(QStringLiteral("DBVERSION")), QLatin1String(tc.after)) << tc.stored;
        EXPECT_EQ(hasColumn(QStringLiteral("Alarms"), QStringLiteral("LocationID")), tc.locationColumn) << tc.stored;
        EXPECT_EQ(value(QStringLiteral("APPVERSION")) != QStringLiteral("<none>"), tc.appVersion) << tc.stored;
    }
}

TEST_F(DatabaseUpkeepTest, noVersion_createsANumberedHistoryTable_andDropsWaterWindows)
{
    makeOld(QString());
    EXPECT_TRUE(Upkeep::CheckDatabase(c.services));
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
    EXPECT_TRUE(Upkeep::CheckDatabase(c.services));
    Upkeep::StampAppVersion(c.services);
    EXPECT_EQ(value(QStringLiteral("DBVERSION")), QStringLiteral("1.1"));
    EXPECT_EQ(value(QStringLiteral("APPVERSION")), zamo::programVersion().text());
}

// A database this run may only read (the file, or its folder where the journal of every write is
// made) is not worked on: start-up ends with the box of a file that cannot be used, saying that it is
// read-only and what to do, instead of the upgrade's error box, and nothing is written to the file.
TEST_F(DatabaseUpkeepTest, readOnlyDatabase_endsStartUpWithWhatToDo_andWritesNothing)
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
        c.boxes->expectBoxText(BoxKind::Standard, c.texts->text(1414), zamo::MessageBoxes::Ok);
        EXPECT_FALSE(Upkeep::CheckDatabase(c.services, [&] { splashHidden = true; }));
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
            Upkeep::StampAppVersion(c.services);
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

TEST_F(DatabaseUpkeepTest, backup_replacesTheEarlierOne)
{
    zam::db::Schema::createTemplate(Upkeep::databasePath());
    {
        QFile old(Upkeep::backupPath());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old backup");
    }
    Upkeep::DatabaseBackup(c.services);
    QFile a(Upkeep::databasePath()), b(Upkeep::backupPath());
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
    EXPECT_FALSE(QFile::exists(Upkeep::backupPath() + QStringLiteral(".partial")));
}

TEST_F(DatabaseUpkeepTest, backup_withoutDatabase_showsItsBox_andKeepsTheOldBackup)
{
    {
        QFile old(Upkeep::backupPath());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old backup");
    }
    c.boxes->expectBoxText(BoxKind::Standard, QStringLiteral("in procedure DatabaseBackup of Module GlobalValues"),
                           zamo::MessageBoxes::Ok);
    Upkeep::DatabaseBackup(c.services);
    QFile b(Upkeep::backupPath());
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(b.readAll(), QByteArray("old backup"));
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
    EXPECT_TRUE(Upkeep::CheckDatabase(c.services));
    EXPECT_TRUE(QFile::exists(Upkeep::databasePath()));
    EXPECT_EQ(value(QStringLiteral("DBVERSION")), QStringLiteral("1.1"));

    QFile::remove(tpl);
    if (!hadFolder) QDir(besideExe).removeRecursively();
}
