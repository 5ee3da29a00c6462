// A database file this user may not read, refused by the system itself: the moments run in a process
// of their own as an unprivileged user (nobody), since the superuser reads every file whatever its
// mode. The start refuses the file in words, the exit keeps the backup and says why, the save writes
// nothing, and no moment changes the file or the backup.
#include "DbFileSequences.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Upkeep = zamo::DatabaseUpkeep;
namespace Life = zamo::DbFileLife;
using zamtest::sequences::backup;
using zamtest::sequences::db;
using zamtest::sequences::lookOf;
using zamtest::sequences::makeNetwork;
using zamtest::sequences::ProgramRun;

namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

// What the helper saw, one line each: "name<TAB>value".
void say(const char* name, const QString& value)
{
    QString line = value;
    line.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    std::printf("observed\t%s\t%s\n", name, line.toUtf8().constData());
    std::fflush(stdout);
}

QMap<QString, QString> observations(const QByteArray& output)
{
    QMap<QString, QString> out;
    for (const QByteArray& line : output.split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        if (parts.size() == 3 && parts[0] == "observed")
            out.insert(QString::fromUtf8(parts[1]), QString::fromUtf8(parts[2]).replace(QStringLiteral("\\n"), "\n"));
    }
    return out;
}

// Gives the folder and everything in it to nobody.
void giveToNobody(const QString& folder)
{
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), kNobody, kNoGroup), 0);
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (entry.isDir())
            giveToNobody(entry.absoluteFilePath());
        else
            ASSERT_EQ(::chown(QFile::encodeName(entry.absoluteFilePath()).constData(), kNobody, kNoGroup), 0);
    }
}

} // namespace

TEST(UnreadableFile, asAnotherUser_eachMomentSaysTheFileCannotBeRead_andKeepsTheFiles)
{
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can run a moment as another user";
    // A folder nobody may enter, in the system's temporary folder (the test's own is the superuser's).
    QTemporaryDir home(QStringLiteral("/tmp/zamo-unreadable-XXXXXX"));
    ASSERT_TRUE(home.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(home.path()).constData(), 0755), 0);
    const QByteArray homeBefore = qgetenv("ZAMO_HOME");
    qputenv("ZAMO_HOME", QFile::encodeName(home.path()));
    QDir().mkpath(QFileInfo(db()).absolutePath());
    zam::db::Schema::createTemplate(Upkeep::templatePath());
    ASSERT_TRUE(makeNetwork(backup(), QStringLiteral("Backed up"), 1));
    ASSERT_TRUE(makeNetwork(db(), QStringLiteral("Worked on")));
    qputenv("ZAMO_HOME", homeBefore);
    giveToNobody(home.path());

    const QByteArray dbBefore = lookOf(QDir(home.path()).filePath(QStringLiteral("Data/DareV.mdb")));
    const QByteArray backupBefore = lookOf(QDir(home.path()).filePath(QStringLiteral("Data/VIdA.cdb")));
    QProcess helper;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZAMO_UNREADABLE_HOME"), home.path());
    helper.setProcessEnvironment(env);
    helper.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"),
                  QStringLiteral("--gtest_filter=UnreadableFile.DISABLED_theMomentsAsNobody")});
    ASSERT_TRUE(helper.waitForFinished(60000));
    const QByteArray output = helper.readAllStandardOutput();
    ASSERT_EQ(helper.exitCode(), 0) << output.constData() << helper.readAllStandardError().constData();
    const QMap<QString, QString> seen = observations(output);

    ProgramRun texts(home.filePath(QStringLiteral("texts.ini")));
    const QString words = texts.c.texts->text(1921);
    EXPECT_EQ(seen.value(QStringLiteral("uid")), QString::number(kNobody));
    EXPECT_EQ(seen.value(QStringLiteral("examined")), QString::number(int(Life::Condition::Unreadable)));
    EXPECT_EQ(seen.value(QStringLiteral("startGoesOn")), QStringLiteral("0"));
    EXPECT_TRUE(seen.value(QStringLiteral("startBox")).startsWith(texts.lead(1101)))
        << seen.value(QStringLiteral("startBox")).toStdString();
    EXPECT_TRUE(seen.value(QStringLiteral("startBox")).contains(words));
    EXPECT_EQ(seen.value(QStringLiteral("saved")), QStringLiteral("0"));
    EXPECT_FALSE(seen.value(QStringLiteral("saveBox")).isEmpty());
    EXPECT_TRUE(seen.value(QStringLiteral("exitBox")).startsWith(texts.lead(1911)))
        << seen.value(QStringLiteral("exitBox")).toStdString();
    EXPECT_TRUE(seen.value(QStringLiteral("exitBox")).contains(words));
    // Nothing was written into the file nor the backup (the file's mode aside, which the helper took).
    ASSERT_EQ(
        ::chmod(QFile::encodeName(QDir(home.path()).filePath(QStringLiteral("Data/DareV.mdb"))).constData(), 0600), 0);
    EXPECT_EQ(lookOf(QDir(home.path()).filePath(QStringLiteral("Data/DareV.mdb"))), dbBefore);
    EXPECT_EQ(lookOf(QDir(home.path()).filePath(QStringLiteral("Data/VIdA.cdb"))), backupBefore);
}

// The moments as nobody, in the folder the test above made; run only by it.
TEST(UnreadableFile, DISABLED_theMomentsAsNobody)
{
    const QByteArray home = qgetenv("ZAMO_UNREADABLE_HOME");
    ASSERT_FALSE(home.isEmpty());
    // The test binary's own temporary folders are removed at its end, as nobody by then.
    for (const char* own : {"ZAMO_HOME", "XDG_CONFIG_HOME"})
        if (!qgetenv(own).isEmpty()) giveToNobody(QString::fromLocal8Bit(qgetenv(own)));
    const QString screen = qEnvironmentVariable("QT_QPA_PLATFORM").section(QStringLiteral("configfile="), 1);
    if (!screen.isEmpty()) giveToNobody(QFileInfo(screen).absolutePath());
    qputenv("ZAMO_HOME", home);
    ASSERT_EQ(::setgroups(0, nullptr), 0);
    ASSERT_EQ(::setgid(kNoGroup), 0);
    ASSERT_EQ(::setuid(kNobody), 0);
    // A process that changed its user may not be traced; the leak check at the sanitizer build's exit
    // traces this process's own threads.
    ::prctl(PR_SET_DUMPABLE, 1);
    say("uid", QString::number(::getuid()));
    const zamtest::sequences::NotedMessages::Installed messages;
    QTemporaryDir config(QStringLiteral("/tmp/zamo-nobody-XXXXXX"));
    ASSERT_TRUE(config.isValid());
    const QString settings = config.filePath(QStringLiteral("Zamo.ini"));

    // A run that opened the network while it could still be read; then the file's read is taken away.
    ProgramRun running(settings);
    running.c.services.system = std::make_shared<zam::cSystem>();
    ASSERT_TRUE(running.c.services.system->OpenDB(db()));
    running.c.services.system->setSystemName(QStringLiteral("Changed"));
    running.c.services.system->setsaveDirty(true);
    ASSERT_EQ(::chmod(QFile::encodeName(db()).constData(), 0200), 0);
    say("examined", QString::number(int(Life::examine(db()))));

    ProgramRun start(settings);
    say("startGoesOn", QString::number(int(Upkeep::CheckDatabase(start.ports()))));
    say("startBox", start.boxes->shown().empty() ? QString() : start.boxes->shown().front());
    start.c.services.databaseLock.reset();

    running.boxes->answerWith({1, 1, 1, 1}); // No: nothing kept elsewhere
    say("saved", QString::number(int(Upkeep::saveNetwork(running.ports()))));
    say("saveBox", running.boxes->shown().empty() ? QString() : running.boxes->shown().front());
    const size_t before = running.boxes->shown().size();
    Upkeep::DatabaseBackup(running.ports());
    say("exitBox", running.boxes->shown().size() > before ? running.boxes->shown()[before] : QString());
}
