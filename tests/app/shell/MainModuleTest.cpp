#include "CoreFixture.h"
#include "library/DbTestUtil.h"

#include "core/DatabaseUpkeep.h"
#include "core/LogFiles.h"
#include "core/PasswordMgr.h"
#include "core/ProgramVersion.h"
#include "shell/MainModule.h"
#include "shell/SingleInstance.h"
#include "shell/frmBrevikSplash.h"

#include "zamcore/SystemDbOps.h"
#include "zamcore/cSystem.h"
#include "zamplatform/MessageSink.h"
#include "zamplatform/ProgramFolder.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLocalSocket>
#include <QMainWindow>
#include <QSignalSpy>
#include <QUuid>
#include <gtest/gtest.h>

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
    c.boxes->expectBoxText(BoxKind::Standard, QStringLiteral("in procedure UpdateDatabase"), MessageBoxes::Ok);
    c.boxes->expectBox(BoxKind::Standard, 1101, MessageBoxes::Ok);
    zamo::MainModule module(c.services);
    EXPECT_FALSE(module.Main(options));
    c.boxes->verify();
    ASSERT_EQ(c.boxes->shown().size(), 2u);
    // The box says what is wrong with the file rather than that it was not found.
    EXPECT_EQ(c.boxes->shown()[1].title, QStringLiteral("Database Not Opened"));
    EXPECT_TRUE(c.boxes->shown()[1].text.contains(QStringLiteral("is not a database")));
    EXPECT_EQ(module.mainWindow(), nullptr);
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

TEST_F(ExitTest, failedSave_keepsTheProgramOpenWithItsEdits)
{
    c.services.system->setsaveDirty(true);
    QFile::remove(Upkeep::databasePath());
    c.boxes->expectBox(BoxKind::Standard, 690, MessageBoxes::Yes);
    c.boxes->expectBox(BoxKind::Standard, 691, MessageBoxes::Yes);
    c.boxes->expectBoxText(BoxKind::Standard, QStringLiteral("in procedure MainModule.ExitFunction"), MessageBoxes::Ok);
    EXPECT_EQ(zamo::ExitFunction(c.services, module->mainWindow()), zamo::ExitAnswer::Stay);
    c.boxes->verify();
    EXPECT_TRUE(c.services.system->saveDirty());
    EXPECT_FALSE(c.services.exiting);
    EXPECT_FALSE(QFile::exists(Upkeep::backupPath()));
    EXPECT_FALSE(QFile::exists(Upkeep::databasePath())); // no save made a new file either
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
