#include "CoreFixture.h"
#include "NotingLongWork.h"
#include "Unwritable.h"
#include "library/DbTestUtil.h"
#include "library/NetworkCompare.h"

#include "core/DatabaseFile.h"
#include "core/ExitParts.h"
#include "core/FileChooser.h"
#include "core/LogFiles.h"
#include "core/LongWork.h"
#include "core/PasswordMgr.h"
#include "core/ProgramVersion.h"
#include "shell/MainModule.h"
#include "shell/SingleInstance.h"
#include "shell/frmBrevikSplash.h"

#include "zamcore/SystemDbOps.h"
#include "zamcore/cSystem.h"
#include "zamplatform/MessageSink.h"
#include "zamplatform/ProgramFolder.h"
#include "zamplatform/ZamError.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLocalSocket>
#include <QMainWindow>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

using zamo::MessageBoxes;
using zamtest::BoxKind;
namespace Upkeep = zamo::DatabaseUpkeep;

namespace {

class MainModuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(zam::ProgramFolder::file(QStringLiteral("Data"))).removeRecursively();
        QDir().mkpath(zam::ProgramFolder::file(QStringLiteral("Data")));
        QFile::remove(zamo::FileCommLog::defaultPath());
        options.textProvider = [this](int language) {
            languageAsked = language;
            return c.texts;
        };
    }
    void TearDown() override { QDir(zam::ProgramFolder::file(QStringLiteral("Data"))).removeRecursively(); }

    // A password file holding the built-in password, with the bypass on or off.
    void writeSecurity(const QString& bypass)
    {
        ASSERT_TRUE(c.services.security->write(
            {{QStringLiteral("AUPD"), *zamo::PasswordMgr::digestOfWord(zamo::PasswordMgr::kDefaultPassword,
                                                                       zamo::PasswordDigest::kMinIterations)},
             {QStringLiteral("PUPD"), bypass}}));
    }

    QString dbValue(const QString& key)
    {
        zam::SystemDbOps ops;
        ops.Initialize(Upkeep::databasePath());
        return ops.GetSystemValue(key, QStringLiteral("<none>"));
    }

    zamtest::CoreServices c;
    zamo::StartOptions options;
    int languageAsked = -1;
};

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(MainModule, testSwitch)
{
    const std::pair<QStringList, bool> cases[] = {
        {{QStringLiteral("/T")}, true},
        {{QStringLiteral("x"), QStringLiteral("-t"), QStringLiteral("y")}, true},
        {{QStringLiteral("a -t b")}, true},
        {{QStringLiteral("-t2")}, false},
        {{QStringLiteral("t")}, false},
        {{QStringLiteral("-test")}, false},
        {{}, false},
        {{QStringLiteral("a  b")}, false},
    };
    for (const auto& [args, on] : cases)
        EXPECT_EQ(zamo::MainModule::testSwitch(args), on) << args.join(u'|').toStdString();
}

TEST_F(MainModuleTest, templateOnly_copiesOpensAndShowsTheMainWindow)
{
    zam::db::Schema::createTemplate(Upkeep::templatePath());
    zamo::MainModule module(c.services);
    ASSERT_TRUE(module.Main(options));
    EXPECT_TRUE(QFile::exists(Upkeep::databasePath()));
    ASSERT_NE(module.mainWindow(), nullptr);
    EXPECT_TRUE(module.mainWindow()->isVisible());
    EXPECT_EQ(module.mainWindow()->windowTitle(),
              QStringLiteral("Brevik's Zamo Central Control v.") + zamo::programVersion().text());
    EXPECT_EQ(module.splash(), nullptr);
    ASSERT_TRUE(c.services.system);
    EXPECT_EQ(c.services.system->SystemName(), QStringLiteral("Zamo Central"));
    EXPECT_EQ(languageAsked, 0);
    // First start: settings written quietly; the bypass is on, so the user is administrator.
    EXPECT_TRUE(c.boxes->shown().empty());
    EXPECT_EQ(c.services.passwords->UserLevel(), zamo::Privilege::Administrator);
    EXPECT_TRUE(
        contentOf(zamo::FileCommLog::defaultPath()).startsWith("Zamo Communication Log: 12/1/2026 9:30:00 AM\r\n"));
    EXPECT_EQ(dbValue(QStringLiteral("APPVERSION")), zamo::programVersion().text());
    EXPECT_FALSE(c.services.testMode);
}

namespace {

// Runs long work on the calling thread and notes, as each run began and as it ended, what the start
// writes to the disk besides the database: the communication log begun anew and the settings' record
// of the network opened.
struct DiskWatchingLongWork : zamtest::NotingLongWork {
    std::shared_ptr<zam::SettingsStore> settings;
    QStringList seen;
    void begun(const zamo::LongWorkSpec&) override { seen << onDisk(); }
    void ended() override { seen << onDisk(); }
    QString onDisk() const
    {
        const bool log = QFile::exists(zamo::FileCommLog::defaultPath());
        const bool record =
            !settings->readWhole(zam::SettingsStore::kSettingsKey, QStringLiteral("LastDatabase")).text.isEmpty();
        return QStringLiteral("log %1, record %2").arg(log ? "yes" : "no", record ? "yes" : "no");
    }
};

} // namespace

// The program's long work runs on a worker thread: what the start writes and syncs to the disk (the
// communication log's new file, the settings' record of the network) is written within it, never
// between two runs on the window's thread.
TEST_F(MainModuleTest, start_writesItsFilesOnlyWithinLongWork)
{
    zam::db::Schema::createTemplate(Upkeep::templatePath());
    auto work = std::make_shared<DiskWatchingLongWork>();
    work->settings = c.services.settings;
    c.services.longWork = work;
    zamo::MainModule module(c.services);
    ASSERT_TRUE(module.Main(options));
    ASSERT_GE(work->seen.size(), 2);
    EXPECT_EQ(work->seen.constFirst(), QStringLiteral("log no, record no"));
    // Each run begins with the disk as the run before left it.
    for (qsizetype i = 1; i + 1 < work->seen.size(); i += 2)
        EXPECT_EQ(work->seen[i], work->seen[i + 1]) << "between runs " << i / 2 << " and " << i / 2 + 1;
    EXPECT_EQ(work->seen.constLast(), QStringLiteral("log yes, record yes"));
    EXPECT_EQ(work->onDisk(), work->seen.constLast());
    EXPECT_TRUE(c.boxes->shown().empty());
}

namespace {

// Long work on the calling thread that counts the runs that read the network (by their count of
// records) and, once the first has ended (the wait for the read begun at the start's first moment),
// does what another program does to the file.
struct ChangingLongWork : zamtest::NotingLongWork {
    std::function<void()> change;
    int openings = 0;
    bool inOpening = false;
    void begun(const zamo::LongWorkSpec& spec) override
    {
        inOpening = spec.stages.value(0) == QStringLiteral("%1 of %2 records read");
        if (inOpening) ++openings;
    }
    void ended() override
    {
        if (inOpening && openings == 1 && change) change();
    }
};

// A copy of the database file with another system name, put in its place as a restore does.
void otherNetworkInPlace(const QString& path)
{
    const QString copy = path + QStringLiteral(".incoming");
    ASSERT_TRUE(QFile::copy(path, copy));
    zamtest::exec(copy, QStringLiteral("UPDATE Systems SET SystemName = 'South field'"));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(copy, path));
}

} // namespace

// The start reads the network from its first moment, while it makes its windows; the network it
// shows is the file as it stands when the start opens it: a change another program made meanwhile
// is read, never what was read before it. Unchanged, the first read is the one taken.
TEST_F(MainModuleTest, theNetworkShown_isTheFileAsTheStartOpensIt)
{
    struct Case {
        const char* name;
        std::function<void(const QString& path)> change;
        QString shown;
        int openings; // the wait for the first read, its take, and a reading anew
    };
    const Case cases[] = {
        {"nothing", {}, QStringLiteral("Zamo Central"), 2},
        {"another program's write",
         [](const QString& path) {
             zamtest::exec(path, QStringLiteral("UPDATE Systems SET SystemName = 'North field'"));
         },
         QStringLiteral("North field"), 3},
        {"another network put in its place", otherNetworkInPlace, QStringLiteral("South field"), 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SetUp();
        zamtest::CoreServices run;
        const QString db = Upkeep::databasePath();
        zam::db::Schema::createTemplate(db);
        auto work = std::make_shared<ChangingLongWork>();
        if (k.change) work->change = [&] { k.change(db); };
        run.services.longWork = work;
        zamo::StartOptions start;
        start.textProvider = [&run](int) { return run.texts; };
        {
            zamo::MainModule module(run.services);
            ASSERT_TRUE(module.Main(start));
            ASSERT_TRUE(run.services.system);
            EXPECT_EQ(run.services.system->SystemName().toStdString(), k.shown.toStdString());
            EXPECT_EQ(work->openings, k.openings);
            EXPECT_TRUE(run.boxes->shown().empty());
            // The network stands for the file: its save goes through.
            run.services.system->setsaveDirty(true);
            EXPECT_TRUE(run.services.system->SaveDB(db));
            module.mainWindow()->hide();
        }
        TearDown();
    }
}

namespace {

// What the start did with a main window of two steps.
struct StepsSeen {
    int makes = 0;
    int loads = 0;
    const zam::cSystem* madeOn = nullptr;
    QString nameWhenMade;
    int openingsWhenMade = -1;
    bool givenOutBeforeLoaded = false;
    const zam::cSystem* loadedOn = nullptr;
    QString nameWhenLoaded;
    std::optional<bool> networkWhenLetGo;
};

class StepsWindow : public QMainWindow {
public:
    StepsWindow(zamo::AppServices& services, StepsSeen& seen) : m_services(services), m_seen(seen) {}
    ~StepsWindow() override { m_seen.networkWhenLetGo = m_services.system != nullptr; }

private:
    zamo::AppServices& m_services;
    StepsSeen& m_seen;
};

zamo::MainWindowSteps watchedSteps(StepsSeen& seen, const ChangingLongWork& work,
                                   const std::unique_ptr<zamo::MainModule>& module, bool makes)
{
    return {[&seen, &work, &module, makes](zamo::AppServices& s) -> std::unique_ptr<QMainWindow> {
                ++seen.makes;
                seen.madeOn = s.system.get();
                seen.nameWhenMade = s.system ? s.system->SystemName() : QStringLiteral("<none>");
                seen.openingsWhenMade = work.openings;
                if (!makes) return nullptr;
                return std::make_unique<StepsWindow>(s, seen);
            },
            [&seen, &module](zamo::AppServices& s, QMainWindow&) {
                ++seen.loads;
                seen.givenOutBeforeLoaded = module->mainWindow() != nullptr;
                seen.loadedOn = s.system.get();
                seen.nameWhenLoaded = s.system->SystemName();
                return true;
            }};
}

// A start of its own run with such a window, its long work counting the readings of the file.
struct StepsStart {
    zamtest::CoreServices run;
    StepsSeen seen;
    std::shared_ptr<ChangingLongWork> work = std::make_shared<ChangingLongWork>();
    std::unique_ptr<zamo::MainModule> module;

    bool main(bool windowMade = true)
    {
        run.services.longWork = work;
        module = std::make_unique<zamo::MainModule>(run.services);
        zamo::StartOptions start;
        start.textProvider = [this](int) { return run.texts; };
        start.mainWindowSteps = watchedSteps(seen, *work, module, windowMade);
        return module->Main(start);
    }
};

} // namespace

// The start makes the main window while it reads the network, on the run's own network object, still
// empty, and loads it once the network is open on that same object: the network as the file stands
// when the start opens it. Nobody is given the window before it loads. Where the start ends before
// that, the window is let go before the network it was made on.
TEST_F(MainModuleTest, aWindowMadeWhileTheNetworkIsRead_loadsOnTheOpenNetwork_orGoesBeforeIt)
{
    const QString db = Upkeep::databasePath();
    {
        SCOPED_TRACE("the file as read");
        zam::db::Schema::createTemplate(db);
        StepsStart start;
        ASSERT_TRUE(start.main());
        const StepsSeen& seen = start.seen;
        EXPECT_EQ(seen.makes, 1);
        EXPECT_EQ(seen.openingsWhenMade, 0) << "made before the wait for the read";
        EXPECT_EQ(seen.nameWhenMade, QString());
        EXPECT_EQ(seen.loads, 1);
        EXPECT_FALSE(seen.givenOutBeforeLoaded);
        EXPECT_EQ(seen.loadedOn, seen.madeOn);
        EXPECT_EQ(seen.loadedOn, start.run.services.system.get());
        EXPECT_EQ(seen.nameWhenLoaded, QStringLiteral("Zamo Central"));
        EXPECT_EQ(start.work->openings, 2) << "the read taken, not read again";
        EXPECT_TRUE(start.module->mainWindow()->isVisible());
        EXPECT_TRUE(start.run.boxes->shown().empty());
        start.module->mainWindow()->hide();
        start.module.reset();
        EXPECT_EQ(seen.networkWhenLetGo, std::optional<bool>(true));
        TearDown();
    }
    {
        SCOPED_TRACE("another program's write while the start read the file");
        SetUp();
        zam::db::Schema::createTemplate(db);
        StepsStart start;
        start.work->change = [&] {
            zamtest::exec(db, QStringLiteral("UPDATE Systems SET SystemName = 'North field'"));
        };
        ASSERT_TRUE(start.main());
        EXPECT_EQ(start.seen.nameWhenMade, QString());
        EXPECT_EQ(start.seen.loadedOn, start.seen.madeOn);
        EXPECT_EQ(start.seen.nameWhenLoaded, QStringLiteral("North field"));
        EXPECT_EQ(start.work->openings, 3) << "read again";
        EXPECT_TRUE(start.run.boxes->shown().empty());
        start.module->mainWindow()->hide();
        start.module.reset();
        TearDown();
    }
    {
        SCOPED_TRACE("a file the start refuses");
        SetUp();
        {
            QFile f(db);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("this is not a database");
        }
        StepsStart start;
        start.run.boxes->expectBox(BoxKind::Standard, 1101, MessageBoxes::Ok);
        EXPECT_FALSE(start.main());
        start.run.boxes->verify();
        EXPECT_EQ(start.seen.makes, 1);
        EXPECT_EQ(start.seen.loads, 0);
        EXPECT_EQ(start.seen.networkWhenLetGo, std::optional<bool>(true)) << "the window went before the network";
        EXPECT_EQ(start.run.services.system, nullptr);
        EXPECT_EQ(start.module->mainWindow(), nullptr);
        EXPECT_EQ(contentOf(db), QByteArray("this is not a database"));
        start.module.reset();
        TearDown();
    }
    {
        SCOPED_TRACE("a window that cannot be made");
        SetUp();
        zam::db::Schema::createTemplate(db);
        const QByteArray before = contentOf(db);
        StepsStart start;
        EXPECT_FALSE(start.main(false));
        EXPECT_EQ(start.seen.makes, 1);
        EXPECT_EQ(start.seen.loads, 0);
        EXPECT_EQ(start.work->openings, 0) << "nothing opened";
        EXPECT_TRUE(start.run.boxes->shown().empty()) << "the factory has said why";
        EXPECT_EQ(start.module->mainWindow(), nullptr);
        start.module.reset();
        EXPECT_EQ(contentOf(db), before) << "nothing written into the file";
    }
}

namespace {

// Notes what the database file holds as the version when the main window first shows, then lets
// another program's write lock go.
class VersionAtShow : public QObject {
public:
    std::function<QString()> version;
    std::function<void()> atShow;
    std::optional<QString> seen;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !seen) {
            seen = version();
            atShow();
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// The version stamp's commit waits on the disk (on a file copied moments before, for every page of
// the copy); the main window shows meanwhile. Here another program holds the file's write lock until
// the window shows: the window shows unstamped, and the stamp follows once the lock is let go.
TEST_F(MainModuleTest, theMainWindowShows_whileTheVersionStampWaitsOnTheFile)
{
    const QString db = Upkeep::databasePath();
    zam::db::Schema::createTemplate(db);
    zamtest::exec(db, QStringLiteral("DELETE FROM SystemValues WHERE ItemKey = 'APPVERSION'"));
    const QString other = QStringLiteral("other-writer");
    {
        QSqlDatabase writer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), other);
        writer.setDatabaseName(db);
        ASSERT_TRUE(writer.open());
        ASSERT_TRUE(QSqlQuery(writer).exec(QStringLiteral("BEGIN IMMEDIATE")));
        VersionAtShow atShow;
        atShow.version = [this] { return dbValue(QStringLiteral("APPVERSION")); };
        atShow.atShow = [&writer] { QSqlQuery(writer).exec(QStringLiteral("ROLLBACK")); };
        options.afterMainWindowLoaded = [&atShow](zamo::AppServices&, QMainWindow& window) {
            window.installEventFilter(&atShow);
        };
        zamo::MainModule module(c.services);
        ASSERT_TRUE(module.Main(options));
        ASSERT_TRUE(atShow.seen.has_value());
        EXPECT_EQ(atShow.seen->toStdString(), "<none>");
        EXPECT_EQ(dbValue(QStringLiteral("APPVERSION")), zamo::programVersion().text());
        EXPECT_TRUE(c.boxes->shown().empty());
        writer.close();
    }
    QSqlDatabase::removeDatabase(other);
}

TEST_F(MainModuleTest, neitherFile_showsTheTemplateBox_andEnds)
{
    c.boxes->expectBox(BoxKind::Standard, 662, MessageBoxes::Ok);
    zamo::MainModule module(c.services);
    EXPECT_FALSE(module.Main(options));
    c.boxes->verify();
    EXPECT_EQ(c.boxes->shown().size(), 1u);
    EXPECT_EQ(module.mainWindow(), nullptr);
    EXPECT_EQ(module.splash(), nullptr);
    EXPECT_FALSE(QFile::exists(Upkeep::databasePath()));
}

TEST_F(MainModuleTest, databaseAt10_isUpgradedTo11)
{
    const QString db = Upkeep::databasePath();
    zam::db::Schema::createTemplate(db);
    zamtest::exec(db, QStringLiteral("ALTER TABLE Alarms DROP COLUMN LocationID"));
    zamtest::exec(db, QStringLiteral("UPDATE SystemValues SET ItemValue = '1.0' WHERE ItemKey = 'DBVERSION'"));
    zamo::MainModule module(c.services);
    ASSERT_TRUE(module.Main(options));
    EXPECT_EQ(dbValue(QStringLiteral("DBVERSION")), QStringLiteral("1.1"));
    zam::SystemDbOps ops;
    ops.Initialize(db);
    EXPECT_TRUE(ops.HasColumn(QStringLiteral("Alarms"), QStringLiteral("LocationID")));
}

// A language outside the five keeps the default, as every other setting out of its range does.
TEST_F(MainModuleTest, languageOutOfRange_keepsTheDefault_andStartsUp)
{
    zam::db::Schema::createTemplate(Upkeep::templatePath());
    writeSecurity(QStringLiteral("ON"));
    c.services.settings->writeString(QStringLiteral("Settings"), QStringLiteral("Language"), QStringLiteral("7"));
    zamo::MainModule module(c.services);
    EXPECT_TRUE(module.Main(options));
    EXPECT_TRUE(c.boxes->shown().empty());
    EXPECT_EQ(languageAsked, 0);
    EXPECT_NE(module.mainWindow(), nullptr);
}

// A text provider that cannot be made ends start-up with the box of its own.
TEST_F(MainModuleTest, textProviderThatCannotBeMade_warnsThenMainsErrorBox_andEnds)
{
    zam::db::Schema::createTemplate(Upkeep::templatePath());
    options.textProvider = [](int) -> std::shared_ptr<zamo::TextProvider> {
        zam::raise(zam::errFileNotFound, QStringLiteral("TextProvider.readTable"), QStringLiteral("missing"));
    };
    c.boxes->expectBoxText(BoxKind::Standard, QStringLiteral("The Language DLL could not be instantiated."),
                           MessageBoxes::Ok);
    c.boxes->expectBoxText(BoxKind::Standard, QStringLiteral("in procedure MainModule.Main"), MessageBoxes::Ok);
    zamo::MainModule module(c.services);
    EXPECT_FALSE(module.Main(options));
    c.boxes->verify();
    ASSERT_EQ(c.boxes->shown().size(), 2u);
    EXPECT_EQ(c.boxes->shown()[0].icon, MessageBoxes::Exclamation);
    EXPECT_EQ(c.boxes->shown()[1].text.left(6), QStringLiteral("Error "));
    EXPECT_EQ(module.mainWindow(), nullptr);
}

TEST_F(MainModuleTest, bypassOff_startsAtTheNormalLevel_andTheTestSwitchIsRead)
{
    zam::db::Schema::createTemplate(Upkeep::templatePath());
    writeSecurity(QStringLiteral("OFF"));
    c.services.settings->writeString(QStringLiteral("Settings"), QStringLiteral("Language"), QStringLiteral("3"));
    options.arguments = {QStringLiteral("/t")};
    zamo::MainModule module(c.services);
    ASSERT_TRUE(module.Main(options));
    EXPECT_EQ(c.services.passwords->UserLevel(), zamo::Privilege::User);
    EXPECT_EQ(languageAsked, 3);
    EXPECT_TRUE(c.services.testMode);
}

TEST_F(MainModuleTest, unreadableDatabase_saysSo_andEnds)
{
    QFile f(Upkeep::databasePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is not a database");
    f.close();
    c.boxes->expectBox(BoxKind::Standard, 1101, MessageBoxes::Ok);
    zamo::MainModule module(c.services);
    EXPECT_FALSE(module.Main(options));
    c.boxes->verify();
    // One box, before anything is written into the file: what is wrong with it, in words, rather than
    // that it was not found or the upgrade's error.
    ASSERT_EQ(c.boxes->shown().size(), 1u);
    EXPECT_EQ(c.boxes->shown()[0].title, QStringLiteral("Database Not Opened"));
    EXPECT_TRUE(c.boxes->shown()[0].text.contains(c.texts->text(1919)));
    EXPECT_FALSE(c.boxes->shown()[0].text.contains(QStringLiteral("Error ")));
    EXPECT_EQ(contentOf(Upkeep::databasePath()), QByteArray("this is not a database"));
    EXPECT_EQ(module.mainWindow(), nullptr);
}

// A program folder this run's user may not write (not only its Data folder): start-up ends with the
// box that says so, naming the folder, before anything is written; never the error of the log, and
// never that the folder is read-only.
TEST_F(MainModuleTest, programFolderTheUserMayNotWrite_endsStartUpSayingSo_namingTheFolder)
{
    const QString db = Upkeep::databasePath();
    zam::db::Schema::createTemplate(db);
    const QStringList before = zamtest::dump(db);
    const QString folder = zam::ProgramFolder::path();
    const zamtest::Unwritable readOnly(folder);
    if (!readOnly.made()) GTEST_SKIP() << "writing cannot be taken away from this process on the program folder";
    c.boxes->expectBox(BoxKind::Standard, 2238, MessageBoxes::Ok);
    zamo::MainModule module(c.services);
    EXPECT_FALSE(module.Main(options));
    c.boxes->verify();
    ASSERT_EQ(c.boxes->shown().size(), 1u);
    const zamtest::ShownBox& box = c.boxes->shown().back();
    EXPECT_EQ(box.title, c.texts->text(1102));
    EXPECT_EQ(box.icon, MessageBoxes::Critical);
    EXPECT_TRUE(box.text.contains(QDir::toNativeSeparators(QDir(folder).absolutePath())));
    EXPECT_FALSE(box.text.contains(QStringLiteral("Error 75")));
    EXPECT_FALSE(box.text.contains(QStringLiteral("MainModule.Main")));
    EXPECT_EQ(module.mainWindow(), nullptr);
    EXPECT_EQ(module.splash(), nullptr);
    EXPECT_FALSE(QFile::exists(zamo::FileCommLog::defaultPath()));
    EXPECT_EQ(zamtest::dump(db), before);
}

TEST_F(MainModuleTest, libraryMessages_reachTheUserAsBoxes_whileTheModuleRuns)
{
    zam::db::Schema::createTemplate(Upkeep::templatePath());
    {
        zamo::MainModule module(c.services);
        ASSERT_TRUE(module.Main(options));
        c.boxes->expectBoxText(BoxKind::Standard, QStringLiteral("from the library"), MessageBoxes::Ok);
        zam::tellUser(zam::MessageSink::Kind::Warning, QStringLiteral("from the library"));
        c.boxes->verify();
        EXPECT_EQ(c.boxes->shown().back().title, QStringLiteral("Zamo Warning"));
    }
    const size_t shown = c.boxes->shown().size();
    zam::tellUser(zam::MessageSink::Kind::Warning, QStringLiteral("after the end"));
    EXPECT_EQ(c.boxes->shown().size(), shown);
}

// The exit, from a started program.
class ExitTest : public MainModuleTest {
protected:
    void SetUp() override
    {
        MainModuleTest::SetUp();
        zam::db::Schema::createTemplate(Upkeep::templatePath());
        module = std::make_unique<zamo::MainModule>(c.services);
        ASSERT_TRUE(module->Main(options));
    }
    void TearDown() override
    {
        module.reset();
        MainModuleTest::TearDown();
    }
    std::unique_ptr<zamo::MainModule> module;
};

TEST_F(ExitTest, no_staysAndChangesNothing)
{
    c.boxes->expectBox(BoxKind::Standard, 690, MessageBoxes::No);
    EXPECT_EQ(zamo::ExitFunction(c.services, module->mainWindow()), zamo::ExitAnswer::Stay);
    EXPECT_FALSE(QFile::exists(Upkeep::backupPath()));
    EXPECT_FALSE(c.services.exiting);
    EXPECT_EQ(c.boxes->shown()[0].title, QStringLiteral("Brevik's Zamo Central Control"));
}

TEST_F(ExitTest, unsavedChanges_notSaved_butBackedUp)
{
    c.services.system->setSystemName(QStringLiteral("Edited"));
    c.services.system->setsaveDirty(true);
    c.boxes->expectBox(BoxKind::Standard, 690, MessageBoxes::Yes);
    c.boxes->expectBox(BoxKind::Standard, 691, MessageBoxes::No);
    EXPECT_EQ(zamo::ExitFunction(c.services, module->mainWindow()), zamo::ExitAnswer::Close);
    EXPECT_TRUE(c.services.exiting);
    EXPECT_EQ(contentOf(Upkeep::backupPath()), contentOf(Upkeep::databasePath()));
    EXPECT_EQ(zamtest::rows(Upkeep::databasePath(), QStringLiteral("SELECT SystemName FROM Systems")),
              QStringList{QStringLiteral("Zamo Central")});
}

TEST_F(ExitTest, unsavedChanges_saved_thenBackedUp)
{
    c.services.system->setSystemName(QStringLiteral("Edited"));
    c.services.system->setsaveDirty(true);
    c.boxes->expectBox(BoxKind::Standard, 690, MessageBoxes::Yes);
    c.boxes->expectBox(BoxKind::Standard, 691, MessageBoxes::Yes);
    EXPECT_EQ(zamo::ExitFunction(c.services, module->mainWindow()), zamo::ExitAnswer::Close);
    EXPECT_EQ(zamtest::rows(Upkeep::databasePath(), QStringLiteral("SELECT SystemName FROM Systems")),
              QStringList{QStringLiteral("Edited")});
    EXPECT_EQ(contentOf(Upkeep::backupPath()), contentOf(Upkeep::databasePath()));
    EXPECT_FALSE(c.services.system->saveDirty());
}

// The database file gone under the program: the exit's save says so in words and offers to keep the
// network in a new file; the program stays open with every edit whatever the answer. Leaving without
// saving then keeps the backup, and its box says the file is gone, never "Error 75" of the backup.
TEST_F(ExitTest, fileGone_theSaveSaysSo_andOffersTheNewFile_thenTheBackupIsKept)
{
    // A backup of the last exit, whole.
    ASSERT_TRUE(QFile::copy(Upkeep::databasePath(), Upkeep::backupPath()));
    const QByteArray backup = contentOf(Upkeep::backupPath());
    c.services.system->setsaveDirty(true);
    QFile::remove(Upkeep::databasePath());
    for (const int answer : {MessageBoxes::No, MessageBoxes::Yes}) {
        c.boxes->expectBox(BoxKind::Standard, 690, MessageBoxes::Yes);
        c.boxes->expectBox(BoxKind::Standard, 691, MessageBoxes::Yes);
        c.boxes->expectBoxText(BoxKind::Standard, c.texts->text(1705).section(QStringLiteral("%1"), 0, 0), answer);
        if (answer == MessageBoxes::Yes)
            c.boxes->expectBoxText(BoxKind::Standard, c.texts->text(1711).section(QStringLiteral("%1"), 0, 0),
                                   MessageBoxes::Ok);
        EXPECT_EQ(zamo::ExitFunction(c.services, module->mainWindow()), zamo::ExitAnswer::Stay);
        c.boxes->verify();
        EXPECT_TRUE(c.services.system->saveDirty());
        EXPECT_FALSE(c.services.exiting);
        EXPECT_FALSE(QFile::exists(Upkeep::databasePath())); // no save made a new file in its place
    }
    // Yes kept the network beside the database's place, whole.
    zam::cSystem keptNetwork;
    ASSERT_TRUE(keptNetwork.OpenDB(QFileInfo(Upkeep::databasePath()).dir().filePath(QStringLiteral("DareV-kept.mdb"))));
    zamfixture::expectSameNetwork(*c.services.system, keptNetwork);
    for (const zamtest::ShownBox& box : c.boxes->shown()) EXPECT_FALSE(box.text.contains(QStringLiteral("Error ")));

    c.boxes->expectBox(BoxKind::Standard, 690, MessageBoxes::Yes);
    c.boxes->expectBox(BoxKind::Standard, 691, MessageBoxes::No);
    c.boxes->expectBoxText(BoxKind::Standard, QDir::toNativeSeparators(Upkeep::databasePath()), MessageBoxes::Ok);
    EXPECT_EQ(zamo::ExitFunction(c.services, module->mainWindow()), zamo::ExitAnswer::Close);
    c.boxes->verify();
    const zamtest::ShownBox& kept = c.boxes->shown().back();
    EXPECT_EQ(kept.title, c.texts->text(1704));
    EXPECT_TRUE(kept.text.startsWith(c.texts->text(1702).section(QStringLiteral("%1"), 0, 0)));
    // It names the new file the network was kept in, which holds the latest work, not the older backup.
    EXPECT_TRUE(kept.text.contains(
        QDir::toNativeSeparators(QFileInfo(Upkeep::databasePath()).dir().filePath(QStringLiteral("DareV-kept.mdb")))));
    EXPECT_FALSE(kept.text.contains(QStringLiteral("DatabaseBackup")));
    EXPECT_EQ(contentOf(Upkeep::backupPath()), backup);
}

// The folder for a new file is asked in a folder dialog run through the modal seam, which a test
// answers: the folder chosen, or none when the dialog is cancelled.
TEST_F(ExitTest, chooseFolder_runsAFolderDialogThroughTheModalSeam)
{
    ASSERT_TRUE(c.services.files);
    const QTemporaryDir chosen;
    QString title;
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    int result = QDialog::Accepted;
    c.services.execDialog = [&](QDialog& dialog) {
        auto* files = qobject_cast<QFileDialog*>(&dialog);
        if (!files) return int(QDialog::Rejected);
        title = files->windowTitle();
        mode = files->fileMode();
        files->setDirectory(chosen.path());
        files->selectFile(chosen.path());
        return result;
    };
    const QString picked = c.services.files->folder(QStringLiteral("Where to"), QDir::homePath());
    EXPECT_EQ(title, QStringLiteral("Where to"));
    EXPECT_EQ(mode, QFileDialog::Directory);
    EXPECT_EQ(QDir(picked).canonicalPath(), QDir(chosen.path()).canonicalPath());
    result = QDialog::Rejected;
    EXPECT_TRUE(c.services.files->folder(QStringLiteral("Where to"), QDir::homePath()).isEmpty());
}

// The exit's steps that other parts of the program set run once each, the dialogs before the ports,
// once the exit is decided; a step that fails does not stop the next nor the exit.
TEST_F(ExitTest, yes_unloadsTheDialogs_thenClosesThePorts_failuresIgnored)
{
    struct Steps final : zamo::DialogUnloader, zamo::HubCloser {
        QStringList order;
        bool fail = false;
        void UnloadAllDialogs() override { step(QStringLiteral("dialogs")); }
        void CloseAllHubs() override { step(QStringLiteral("ports")); }
        void step(const QString& name)
        {
            order << name;
            if (fail) zam::raise(5, QStringLiteral("ExitTest"), name);
        }
    };
    for (const bool fail : {false, true}) {
        SCOPED_TRACE(fail);
        auto steps = std::make_shared<Steps>();
        steps->fail = fail;
        c.services.unloadAllDialogs = steps;
        c.services.closeAllHubs = steps;
        c.services.exiting = false;
        // Each exit a first one, as the run's network was begun from the template: an earlier exit's
        // backup would be kept with a box.
        QFile::remove(Upkeep::backupPath());
        c.boxes->expectBox(BoxKind::Standard, 690, MessageBoxes::Yes);
        EXPECT_EQ(zamo::ExitFunction(c.services, module->mainWindow()), zamo::ExitAnswer::Close);
        EXPECT_EQ(steps->order, (QStringList{QStringLiteral("dialogs"), QStringLiteral("ports")}));
        EXPECT_TRUE(c.services.exiting);
    }
    // A refused exit runs neither.
    auto steps = std::make_shared<Steps>();
    c.services.unloadAllDialogs = steps;
    c.services.closeAllHubs = steps;
    c.services.exiting = false;
    c.boxes->expectBox(BoxKind::Standard, 690, MessageBoxes::No);
    EXPECT_EQ(zamo::ExitFunction(c.services, module->mainWindow()), zamo::ExitAnswer::Stay);
    EXPECT_TRUE(steps->order.isEmpty());
}

TEST_F(ExitTest, placeholderWindow_closeAsksAndStaysOnNo)
{
    c.boxes->expectBox(BoxKind::Standard, 690, MessageBoxes::No);
    module->mainWindow()->close();
    EXPECT_TRUE(module->mainWindow()->isVisible());
    c.boxes->expectBox(BoxKind::Standard, 690, MessageBoxes::Yes);
    module->mainWindow()->close();
    EXPECT_FALSE(module->mainWindow()->isVisible());
}

TEST(SingleInstance, secondCopy_activatesTheFirst_otherMessagesAreDropped)
{
    const QString name = QStringLiteral("zamo-test-") + QUuid::createUuid().toString(QUuid::Id128);
    zamo::SingleInstance first(name);
    zamo::SingleInstance second(name);
    EXPECT_FALSE(first.activatePrevious(200)); // nobody runs yet
    ASSERT_TRUE(first.listen());
    QSignalSpy activated(&first, &zamo::SingleInstance::activateRequested);

    QLocalSocket stranger;
    stranger.connectToServer(name);
    ASSERT_TRUE(stranger.waitForConnected(1000));
    stranger.write("open /etc/passwd\n");
    stranger.flush();
    stranger.waitForBytesWritten(1000);
    EXPECT_FALSE(activated.wait(300));

    EXPECT_TRUE(second.activatePrevious(1000));
    EXPECT_TRUE(activated.wait(2000));
    EXPECT_EQ(activated.count(), 1);
}

TEST(MainModule, passwordDigestCommand_givesADigestOfTheWordAsTheLoginTakesIt)
{
    QString input = QStringLiteral("garden7\n"), output, errors;
    QTextStream in(&input), out(&output), err(&errors);
    EXPECT_EQ(zamo::MainModule::passwordDigestCommand(in, out, err), 0);
    zamo::PasswordMgr p;
    p.setBypassWordDigest(output.trimmed());
    EXPECT_TRUE(p.IsBypassWord(QStringLiteral("GARDEN7")));
    EXPECT_FALSE(p.IsBypassWord(QStringLiteral("KWELDY")));
    EXPECT_FALSE(output.contains(QStringLiteral("GARDEN7"), Qt::CaseInsensitive));

    QString bad = QStringLiteral("two words\n");
    QTextStream badIn(&bad);
    EXPECT_EQ(zamo::MainModule::passwordDigestCommand(badIn, out, err), 2);
    EXPECT_FALSE(errors.isEmpty());
}

// The repair of a password file gone after an earlier run: the command makes it with the word as the
// administrator password and the password question on, and the next start takes it.
TEST(MainModule, newPasswordFileCommand_makesAFileTheStartTakes_neverReplacesOne)
{
    zamtest::CoreServices c;
    ASSERT_TRUE(zamo::RegistryMgr::WriteSettingsValues(c.registry()));
    QFile::remove(c.services.security->path());
    QString input = QStringLiteral("orchard9\n"), output, errors;
    QTextStream in(&input), out(&output), err(&errors);
    EXPECT_EQ(zamo::MainModule::newPasswordFileCommand(*c.services.security, in, out, err), 0);
    EXPECT_TRUE(output.contains(QStringLiteral("Zamo-Security.ini")));
    const QFileDevice::Permissions others =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    EXPECT_FALSE(QFileInfo(c.services.security->path()).permissions() & others);

    c.services.passwords->InitPasswords();
    zamo::RegistryMgr::LoadSettings(c.registry());
    zamo::PasswordMgr& p = *c.services.passwords;
    EXPECT_FALSE(p.administratorRefused());
    EXPECT_FALSE(p.IsPasswordBypassed());
    EXPECT_TRUE(p.IsAdminPassword(QStringLiteral("ORCHARD9")));
    EXPECT_FALSE(p.IsAdminPassword(zamo::PasswordMgr::kDefaultPassword));

    // A file already there is never replaced, nor is a word the login could not take written.
    QString again = QStringLiteral("other1\n");
    QTextStream againIn(&again);
    EXPECT_EQ(zamo::MainModule::newPasswordFileCommand(*c.services.security, againIn, out, err), 3);
    EXPECT_TRUE(zamo::RegistryMgr::LoadSettings(c.registry()));
    EXPECT_TRUE(c.services.passwords->IsAdminPassword(QStringLiteral("ORCHARD9")));
    QFile::remove(c.services.security->path());
    QString bad = QStringLiteral("two words\n");
    QTextStream badIn(&bad);
    EXPECT_EQ(zamo::MainModule::newPasswordFileCommand(*c.services.security, badIn, out, err), 2);
    EXPECT_FALSE(QFileInfo::exists(c.services.security->path()));
}

TEST_F(MainModuleTest, secondStart_bringsTheRunningMainWindowBack)
{
    zam::db::Schema::createTemplate(Upkeep::templatePath());
    options.instanceName = QStringLiteral("zamo-test-") + QUuid::createUuid().toString(QUuid::Id128);
    zamo::MainModule module(c.services);
    ASSERT_TRUE(module.Main(options));
    module.mainWindow()->showMinimized();
    ASSERT_TRUE(module.mainWindow()->isMinimized());

    // The second copy: it finds the first, hands over and ends before making anything of its own.
    zamtest::CoreServices other;
    zamo::MainModule second(other.services);
    zamo::StartOptions secondOptions = options;
    EXPECT_FALSE(second.Main(secondOptions));
    EXPECT_EQ(second.mainWindow(), nullptr);
    EXPECT_TRUE(other.boxes->shown().empty());
    // It says so in one line, in the language of the settings, which it leaves as they were.
    EXPECT_TRUE(second.handedOver());
    EXPECT_FALSE(module.handedOver());
    other.services.settings->writeString(QStringLiteral("Settings"), QStringLiteral("Language"), QStringLiteral("3"));
    const QString line = second.handOverMessage();
    EXPECT_TRUE(line.startsWith(QStringLiteral("zamo: Zamo läuft bereits"))) << line.toStdString();
    EXPECT_FALSE(line.contains(QLatin1Char('\n')));
    other.services.settings->writeString(QStringLiteral("Settings"), QStringLiteral("Language"), QStringLiteral("9"));
    EXPECT_TRUE(second.handOverMessage().startsWith(QStringLiteral("zamo: Zamo is already running")));

    QSignalSpy activated(module.instance(), &zamo::SingleInstance::activateRequested);
    ASSERT_TRUE(activated.wait(2000));
    EXPECT_FALSE(module.mainWindow()->isMinimized());
    EXPECT_TRUE(module.mainWindow()->isVisible());
}

namespace {

// Notes the splash's status line when the watched window is first shown.
class StatusAtShow : public QObject {
public:
    explicit StatusAtShow(const zamo::MainModule& module) : m_module(module) {}
    QString seen;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && seen.isEmpty() && m_module.splash())
            seen = m_module.splash()->lblStatus()->text();
        return QObject::eventFilter(watched, event);
    }

private:
    const zamo::MainModule& m_module;
};

} // namespace

// The splash says what start-up is doing: opening the network while the main window loads it, then
// building the screen while the window first shows.
TEST_F(MainModuleTest, splash_saysWhatStartUpIsDoing)
{
    zam::db::Schema::createTemplate(Upkeep::templatePath());
    zamo::MainModule module(c.services);
    StatusAtShow atShow(module);
    QString whileLoading;
    options.mainWindow = [&](zamo::AppServices& s) -> std::unique_ptr<QMainWindow> {
        if (module.splash()) whileLoading = module.splash()->lblStatus()->text();
        auto window = std::make_unique<zamo::PlaceholderMainWindow>(s);
        window->installEventFilter(&atShow);
        return window;
    };
    ASSERT_TRUE(module.Main(options));
    EXPECT_EQ(whileLoading, QStringLiteral("Opening the network..."));
    EXPECT_EQ(atShow.seen, QStringLiteral("Building the screen..."));
    EXPECT_EQ(module.splash(), nullptr);
}
