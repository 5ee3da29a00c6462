// Bad files and hostile folders, each run through the program's real start-up in process: every case
// ends in a clear box or a normal start, with nothing lost and nobody let in. Each case says which
// boxes it expects, whether the program runs on, at which user level, and which entries of the two
// folders (the program folder and the settings folder) may have changed; every other entry must
// keep its kind, mode and bytes, and a database left in place must pass its integrity check.
#include "CoreFixture.h"
#include "DrivenModal.h"
#include "TestFiles.h"
#include "library/DbTestUtil.h"

#include "core/DatabaseFile.h"
#include "core/DatabaseLock.h"
#include "core/LogFiles.h"
#include "core/PasswordMgr.h"
#include "core/ResourceTexts.h"
#include "core/SettingsMgr.h"
#include "shell/MainModule.h"
#include "shell/QtMessageBoxes.h"
#include "shell/SingleInstance.h"
#include "sync/HistoryMgr.h"
#include "sync/SyncServices.h"

#include "zamcore/Controllers.h"
#include "zamcore/cSystem.h"
#include "zamplatform/ProgramFolder.h"
#include "zamplatform/ZamError.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/cVerFunctions.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMessageBox>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using zamo::MessageBoxes;
using zamtest::BoxKind;
namespace Upkeep = zamo::DatabaseUpkeep;

namespace {

// ---- what the two folders hold ----------------------------------------------------------------

struct Entry {
    char kind = '?'; // f file, d folder, l link, p named pipe, s socket, o other
    unsigned mode = 0;
    QByteArray bytes;
    QString target;
    bool operator==(const Entry& o) const
    {
        return kind == o.kind && mode == o.mode && bytes == o.bytes && target == o.target;
    }
};

Entry entryAt(const QString& path)
{
    Entry e;
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &st) != 0) return e;
    e.mode = st.st_mode & 07777;
    if (S_ISREG(st.st_mode)) {
        e.kind = 'f';
        const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        QFile f;
        if (fd >= 0 && f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
            e.bytes = f.readAll();
        else if (fd >= 0)
            ::close(fd);
    } else if (S_ISDIR(st.st_mode)) {
        e.kind = 'd';
    } else if (S_ISLNK(st.st_mode)) {
        e.kind = 'l';
        e.target = QFile::symLinkTarget(path);
        char buf[4096];
        const ssize_t n = ::readlink(name.constData(), buf, sizeof buf);
        if (n > 0) e.target = QString::fromLocal8Bit(buf, n);
    } else if (S_ISFIFO(st.st_mode)) {
        e.kind = 'p';
    } else if (S_ISSOCK(st.st_mode)) {
        e.kind = 's';
    } else {
        e.kind = 'o';
    }
    return e;
}

using Snapshot = std::map<QString, Entry>;

// A settings file less the record of the network last opened, which every opening of the database
// writes (DbFileLife::recordOpened): what the start must leave alone is everything else.
QByteArray withoutOpenedRecord(const QByteArray& bytes)
{
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeIf([](const QByteArray& line) {
        return line.startsWith("LastDatabase=") || line.startsWith("LastSystemName=") ||
               line.startsWith("LastControllerCount=");
    });
    return lines.join('\n');
}

// Every entry under the two roots, links not followed, keyed "home:<relative path>" and
// "config:<relative path>".
Snapshot snapshot(const QString& home, const QString& config)
{
    Snapshot out;
    for (const auto& [tag, root] :
         {std::pair{QStringLiteral("home:"), home}, std::pair{QStringLiteral("config:"), config}}) {
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            Entry entry = entryAt(path);
            if (path.endsWith(QLatin1String(".ini"))) entry.bytes = withoutOpenedRecord(entry.bytes);
            out[tag + QDir(root).relativeFilePath(path)] = entry;
        }
    }
    return out;
}

// The entries that differ, less those the case allows to change.
QStringList changes(const Snapshot& before, const Snapshot& after, const QStringList& allowed)
{
    QStringList out;
    auto keys = QSet<QString>();
    for (const auto& [k, v] : before) keys.insert(k);
    for (const auto& [k, v] : after) keys.insert(k);
    for (const QString& k : keys) {
        if (allowed.contains(k)) continue;
        const auto b = before.find(k), a = after.find(k);
        if (b == before.end())
            out << k + QStringLiteral(" appeared");
        else if (a == after.end())
            out << k + QStringLiteral(" went");
        else if (!(b->second == a->second))
            out << k + QStringLiteral(" changed");
    }
    out.sort();
    return out;
}

// ---- the start-up of one case -------------------------------------------------------------------

class StartCase {
public:
    StartCase()
    {
        QDir(home()).removeRecursively();
        QDir().mkpath(zam::ProgramFolder::file(QStringLiteral("Data")));
        options.textProvider = [this](int language) {
            languageAsked = language;
            return c.texts;
        };
    }
    ~StartCase()
    {
        module.reset();
        QDir(home()).removeRecursively();
    }

    static QString home() { return zam::ProgramFolder::path(); }
    QString config() const { return c.dir.path(); }
    static QString db() { return Upkeep::databasePath(); }
    QString securityPath() const { return c.services.security->path(); }
    QString iniPath() const { return c.dir.filePath(QStringLiteral("Zamo.ini")); }

    // An installed program: template and database, settings with English, and a password file
    // holding the password GARDEN with the bypass off.
    void installed()
    {
        zam::db::Schema::createTemplate(Upkeep::templatePath());
        ASSERT_TRUE(QFile::copy(Upkeep::templatePath(), db()));
        c.services.settings->writeString(QStringLiteral("Settings"), QStringLiteral("Language"), QStringLiteral("0"));
        ASSERT_TRUE(c.services.security->write(
            {{QStringLiteral("AUPD"),
              *zamo::PasswordMgr::digestOfWord(QStringLiteral("GARDEN"), zamo::PasswordDigest::kMinIterations)},
             {QStringLiteral("PUPD"), QStringLiteral("OFF")}}));
    }

    // One site (ID 1) with controller 5 of 8 stations, whose program 50 has a run time per station.
    void network()
    {
        using zamtest::insertRow;
        insertRow(db(), QStringLiteral("Locations"),
                  {{QStringLiteral("LocationID"), 1},
                   {QStringLiteral("LocalID"), 1},
                   {QStringLiteral("SystemID"), 1},
                   {QStringLiteral("LocationName"), QStringLiteral("North Field")},
                   {QStringLiteral("WaterFlowUnits"), 1}});
        controller(5, 1, 8);
        insertRow(db(), QStringLiteral("Programs"),
                  {{QStringLiteral("ProgramID"), 50},
                   {QStringLiteral("LocalID"), 1},
                   {QStringLiteral("ControllerID"), 5},
                   {QStringLiteral("FirstDate"), 45000.0}});
        for (int i = 1; i <= 8; ++i) {
            station(100 + i, 5, i);
            runTime(500 + i, 50, i);
        }
    }
    void controller(int id, int site, int stations)
    {
        zamtest::insertRow(db(), QStringLiteral("Controllers"),
                           {{QStringLiteral("ControllerID"), id},
                            {QStringLiteral("LocalID"), id},
                            {QStringLiteral("LocationID"), site},
                            {QStringLiteral("ControllerName"), QStringLiteral("C%1").arg(id)},
                            {QStringLiteral("Type"), 2},
                            {QStringLiteral("NumberOfStations"), stations},
                            {QStringLiteral("SeasonAdjust"), 100},
                            {QStringLiteral("WaterFlowUnits"), 1},
                            {QStringLiteral("DamagedDate"), 1.0},
                            {QStringLiteral("DamagedTime"), 1.0},
                            {QStringLiteral("OffDate"), 1.0},
                            {QStringLiteral("UpdateDate"), 1.0},
                            {QStringLiteral("UpdateTime"), 1.0}});
    }
    void station(int id, int controllerID, int localID)
    {
        zamtest::insertRow(db(), QStringLiteral("Stations"),
                           {{QStringLiteral("StationID"), id},
                            {QStringLiteral("LocalID"), localID},
                            {QStringLiteral("ControllerID"), controllerID},
                            {QStringLiteral("StationName"), QStringLiteral("Station %1").arg(localID)},
                            {QStringLiteral("WaterFlowUnits"), 1}});
    }
    void runTime(int id, int programID, int localID)
    {
        zamtest::insertRow(db(), QStringLiteral("RunTimes"),
                           {{QStringLiteral("RunTimeID"), id},
                            {QStringLiteral("LocalID"), localID},
                            {QStringLiteral("ProgramID"), programID},
                            {QStringLiteral("RunTime"), 10 + localID}});
    }
    void sql(const QString& statement) { zamtest::exec(db(), statement); }

    bool start()
    {
        module = std::make_unique<zamo::MainModule>(c.services);
        return module->Main(options);
    }

    // A lock of another program on the database (a second connection of its own holding the file
    // exclusively), kept until unlock().
    void lockDatabase()
    {
        m_locker = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other-program"));
        m_locker.setDatabaseName(db());
        ASSERT_TRUE(m_locker.open());
        QSqlQuery q(m_locker);
        ASSERT_TRUE(q.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    }
    // Another run of the program holding the database, reached through a path of its own (a link
    // in another folder), kept until unlock().
    void holdFromAnotherRun()
    {
        const QString link = c.dir.filePath(QStringLiteral("other-folder/DareV.mdb"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(link).absolutePath()));
        ASSERT_TRUE(QFile::link(db(), link));
        m_otherRun = zamo::DatabaseLock::acquire(link);
        ASSERT_EQ(m_otherRun->outcome(), zamo::DatabaseLock::Outcome::Held);
    }
    void unlock()
    {
        m_otherRun.reset();
        if (!m_locker.isValid()) return;
        {
            QSqlQuery q(m_locker);
            q.exec(QStringLiteral("ROLLBACK"));
        }
        m_locker.close();
        m_locker = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other-program"));
    }

    zamtest::CoreServices c;
    zamo::StartOptions options;
    std::unique_ptr<zamo::MainModule> module;
    int languageAsked = -1;

private:
    QSqlDatabase m_locker;
    std::unique_ptr<zamo::DatabaseLock> m_otherRun;
};

bool mkfifoAt(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// A box the case expects: by text number (0: by the words of `details` alone), the answer it gets,
// and words that must be in it (the file's path, the table, column and value, the versions).
struct ExpectedBox {
    int text;
    QStringList details;
    int answer = MessageBoxes::Ok;
};

struct Case {
    const char* name;
    std::function<void(StartCase&)> prepare;
    std::vector<ExpectedBox> boxes;
    bool starts;
    zamo::Privilege level; // the user's privilege once started
    QStringList mayChange;
    std::function<void(StartCase&)> after;
    bool damaged = false; // the database is left damaged as the case made it (its check is not asked)
};

constexpr zamo::Privilege kUser = zamo::Privilege::User;
const QString kLog = QStringLiteral("home:CommLog.txt");
const QString kDb = QStringLiteral("home:Data/DareV.mdb");
const QString kIni = QStringLiteral("config:Zamo.ini");
const QString kSecurity = QStringLiteral("config:Zamo-Security.ini");
const QString kRegistryWarning = QStringLiteral("There were problems while reading the registry.");

// Administrator login is refused while the password file cannot be used, with the box that says so.
void loginIsRefused(StartCase& s)
{
    for (const QString& word :
         {QStringLiteral("GARDEN"), zamo::PasswordMgr::kDefaultPassword, zamo::PasswordMgr::kDefaultBypassWord}) {
        s.c.boxes->expectBox(BoxKind::Standard, 1108, MessageBoxes::Ok);
        s.c.services.passwords->CheckLogin(*s.c.services.texts, *s.c.services.boxes, word);
        s.c.boxes->verify();
        EXPECT_EQ(s.c.services.passwords->UserLevel(), zamo::Privilege::User) << word.toStdString();
    }
}

// Rows whose owner is missing: controller 7 of site 42, which does not exist, with two stations;
// three stations, a program with four run times, an alarm and a window of controller 99, which does
// not exist; two run times of program 555, which does not exist.
void orphans(StartCase& s)
{
    s.network();
    s.controller(7, 42, 2);
    s.station(201, 7, 1);
    s.station(202, 7, 2);
    for (int i = 1; i <= 3; ++i) s.station(300 + i, 99, i);
    zamtest::insertRow(
        s.db(), QStringLiteral("Programs"),
        {{QStringLiteral("ProgramID"), 60}, {QStringLiteral("LocalID"), 1}, {QStringLiteral("ControllerID"), 99}});
    for (int i = 1; i <= 4; ++i) s.runTime(600 + i, 60, i);
    s.runTime(701, 555, 1);
    s.runTime(702, 555, 2);
    zamtest::insertRow(s.db(), QStringLiteral("Alarms"),
                       {{QStringLiteral("AlarmID"), 1},
                        {QStringLiteral("LocalID"), 1},
                        {QStringLiteral("ControllerID"), 99},
                        {QStringLiteral("Type"), 1},
                        {QStringLiteral("LocationID"), 1}});
    zamtest::insertRow(s.db(), QStringLiteral("NonWaterWindows"),
                       {{QStringLiteral("NonWWID"), 1},
                        {QStringLiteral("DeviceID"), 99},
                        {QStringLiteral("DeviceType"), 2},
                        {QStringLiteral("StartTime"), 0.25},
                        {QStringLiteral("EndTime"), 0.5}});
}
const QStringList kOrphanCounts = {QStringLiteral("Controllers: 1"), QStringLiteral("Stations: 5"),
                                   QStringLiteral("Programs: 1"),    QStringLiteral("RunTimes: 6"),
                                   QStringLiteral("Alarms: 1"),      QStringLiteral("NonWaterWindows: 1")};

const Case kCases[] = {
    {"newerVersion_refusedNamingBothVersions",
     [](StartCase& s) {
         s.network();
         s.sql(QStringLiteral("UPDATE SystemValues SET ItemValue = '2.0' WHERE ItemKey = 'DBVERSION'"));
         s.sql(QStringLiteral("ALTER TABLE Controllers ADD COLUMN Shade REAL"));
         s.sql(QStringLiteral("UPDATE Controllers SET Shade = 0.5"));
     },
     {{1101, {QStringLiteral("DareV.mdb"), QStringLiteral("2.0"), QStringLiteral("1.1")}}},
     false,
     kUser,
     {kLog},
     {}},
    {"columnThisVersionDoesNotKnow_refusedNamingIt",
     [](StartCase& s) {
         s.network();
         s.sql(QStringLiteral("ALTER TABLE Stations ADD COLUMN Colour TEXT"));
         s.sql(QStringLiteral("UPDATE Stations SET Colour = 'green'"));
     },
     {{1101, {QStringLiteral("Stations"), QStringLiteral("Colour")}}},
     false,
     kUser,
     {kLog},
     {}},
    {"nullStationCount_refusedNamingTableColumnAndValue",
     [](StartCase& s) {
         s.network();
         s.sql(QStringLiteral("UPDATE Controllers SET NumberOfStations = NULL"));
     },
     {{1101, {QStringLiteral("Controllers"), QStringLiteral("NumberOfStations"), QStringLiteral("Null")}}},
     false,
     kUser,
     {kLog},
     {}},
    {"textInAControllersDate_refusedNamingIt",
     [](StartCase& s) {
         s.network();
         s.sql(QStringLiteral("UPDATE Controllers SET UpdateDate = 'yesterday-ish'"));
     },
     {{1101, {QStringLiteral("Controllers"), QStringLiteral("UpdateDate"), QStringLiteral("yesterday-ish")}}},
     false,
     kUser,
     {kLog},
     {}},
    {"negativeStationCount_refusedNamingIt",
     [](StartCase& s) {
         s.network();
         s.sql(QStringLiteral("UPDATE Controllers SET NumberOfStations = -3"));
     },
     {{1101, {QStringLiteral("Controllers"), QStringLiteral("NumberOfStations"), QStringLiteral("-3")}}},
     false,
     kUser,
     {kLog},
     {}},
    {"rowsWithoutTheirOwner_countedPerTable_stopLeavesTheFile",
     orphans,
     {{1104, kOrphanCounts, MessageBoxes::No}},
     false,
     kUser,
     {kLog},
     {}},
    {"rowsWithoutTheirOwner_goOn_theSaveRemovesThemAndKeepsACopy",
     orphans,
     {{1104, kOrphanCounts + QStringList{QStringLiteral("DareV-before-cleanup.mdb")}, MessageBoxes::Yes}},
     true,
     kUser,
     {kLog, kDb},
     [](StartCase& s) {
         const QByteArray before = entryAt(s.db()).bytes;
         ASSERT_TRUE(s.c.services.system->SaveDB(s.db()));
         const QString copy = zam::ProgramFolder::file(QStringLiteral("Data/DareV-before-cleanup.mdb"));
         EXPECT_EQ(entryAt(copy).bytes, before);
         EXPECT_EQ(entryAt(copy).mode & 0077, 0u);
         EXPECT_EQ(zamtest::rows(s.db(), QStringLiteral("SELECT count(*) FROM Stations")),
                   QStringList{QStringLiteral("8")});
         EXPECT_EQ(zamtest::rows(s.db(), QStringLiteral("SELECT count(*) FROM RunTimes")),
                   QStringList{QStringLiteral("8")});
         EXPECT_EQ(zamtest::rows(s.db(), QStringLiteral("SELECT count(*) FROM Controllers")),
                   QStringList{QStringLiteral("1")});
         EXPECT_EQ(zamtest::rows(s.db(), QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
         // The copy is made once: a second save has nothing left to remove.
         ASSERT_TRUE(s.c.services.system->SaveDB(s.db()));
         EXPECT_EQ(entryAt(copy).bytes, before);
     }},
    {"fileLockedByAnotherProgram_saysSo",
     [](StartCase& s) {
         s.network();
         s.lockDatabase();
     },
     {{1103, {QStringLiteral("DareV.mdb")}}},
     false,
     kUser,
     {kLog},
     {}},
    // Held for its run by another program, through a link: said before anything is written (the file
    // is one its upgrade would change); once that program has ended, the file opens.
    {"fileHeldByAnotherRunThroughALink_saysSo_andWritesNothing",
     [](StartCase& s) {
         s.network();
         s.sql(QStringLiteral("UPDATE SystemValues SET ItemValue = '1.0' WHERE ItemKey = 'DBVERSION'"));
         s.holdFromAnotherRun();
     },
     {{1103, {QStringLiteral("DareV.mdb")}}},
     false,
     kUser,
     {kLog},
     [](StartCase& s) {
         EXPECT_FALSE(s.c.services.system);
         s.module.reset();
         ASSERT_TRUE(s.start());
         ASSERT_TRUE(s.c.services.system);
         EXPECT_EQ(s.c.services.system->Controllers()->count(), 1);
     }},
    // A page overwritten in the middle of the file (a failing disk, another program's write): the start
    // reads the header and the version only; the opening meets the damage and says it in words, and
    // nothing is written into the file nor into its backup.
    {"damagedInTheMiddle_refusedInWords_nothingWritten",
     [](StartCase& s) {
         s.network();
         zamtest::overwriteFirstPageOf(s.db(), QStringLiteral("Controllers"));
     },
     {{1101, {QStringLiteral("DareV.mdb"), QStringLiteral("not a whole database")}}},
     false,
     kUser,
     {kLog},
     {},
     true},
    // The page the start reads the version from overwritten: one box, in words, at once.
    {"damagedWhereTheStartReads_refusedInWords_nothingWritten",
     [](StartCase& s) {
         s.network();
         zamtest::overwriteFirstPageOf(s.db(), QStringLiteral("SystemValues"));
     },
     {{1101, {QStringLiteral("DareV.mdb"), QStringLiteral("not a whole database")}}},
     false,
     kUser,
     {kLog},
     {},
     true},
    // A name of five million characters (another program's writing): refused in words at the opening,
    // before any window lays it out, as a value out of range is.
    {"networkNameOfFiveMillionCharacters_refusedInWords_nothingWritten",
     [](StartCase& s) {
         s.network();
         s.sql(QStringLiteral("UPDATE Systems SET SystemName = 'Valley' || replace(hex(zeroblob(2500000)), '0', 'x')"));
     },
     {{1101, {QStringLiteral("DareV.mdb"), QStringLiteral("5000006"), QStringLiteral("\u2068Valleyxxxx")}}},
     false,
     kUser,
     {kLog},
     {}},
    {"siteNameOf256Characters_refusedInWords",
     [](StartCase& s) {
         s.network();
         s.sql(QStringLiteral("UPDATE Locations SET LocationName = replace(hex(zeroblob(128)), '0', 'N')"));
     },
     {{1101, {QStringLiteral("DareV.mdb"), QStringLiteral("256")}}},
     false,
     kUser,
     {kLog},
     {}},
    {"siteNameOf255Characters_opens",
     [](StartCase& s) {
         s.network();
         s.sql(QStringLiteral("UPDATE Locations SET LocationName = substr(replace(hex(zeroblob(128)), '0', 'N'), 2)"));
     },
     {},
     true,
     kUser,
     {kLog, kDb},
     {}},
    {"folderInTheDatabasesPlace_saysWhatIsThere",
     [](StartCase& s) {
         QFile::remove(s.db());
         ASSERT_TRUE(QDir().mkpath(s.db()));
     },
     {{1101, {QStringLiteral("DareV.mdb"), QStringLiteral("folder")}}},
     false,
     kUser,
     {kLog},
     {}},
    {"namedPipeAsTheCommunicationLog_isRefusedWithoutWaiting",
     [](StartCase&) { ASSERT_TRUE(mkfifoAt(zamo::FileCommLog::defaultPath())); },
     {{0,
       {QStringLiteral("in procedure MainModule.Main"), QStringLiteral("CommLog.txt"), QStringLiteral("named pipe")}}},
     false,
     kUser,
     {},
     {}},
    {"namedPipeAsThePasswordFile_normalLevelAndABox",
     [](StartCase& s) {
         QFile::remove(s.securityPath());
         ASSERT_TRUE(mkfifoAt(s.securityPath()));
     },
     {{1107, {QStringLiteral("Zamo-Security.ini"), QStringLiteral("named pipe")}}},
     true,
     kUser,
     {kLog, kDb},
     loginIsRefused},
    {"emptyPasswordFile_normalLevelAndABox",
     [](StartCase& s) { zamtest::writeFile(s.securityPath(), QByteArray()); },
     {{1107, {QStringLiteral("Zamo-Security.ini")}}},
     true,
     kUser,
     {kLog, kDb},
     loginIsRefused},
    {"passwordFileLinkingToNothing_normalLevelAndABox",
     [](StartCase& s) {
         QFile::remove(s.securityPath());
         ASSERT_TRUE(QFile::link(s.c.dir.filePath(QStringLiteral("nowhere")), s.securityPath()));
     },
     {{1107, {QStringLiteral("Zamo-Security.ini"), QStringLiteral("link")}}},
     true,
     kUser,
     {kLog, kDb},
     loginIsRefused},
    {"folderInThePasswordFilesPlace_normalLevelAndABox",
     [](StartCase& s) {
         QFile::remove(s.securityPath());
         ASSERT_TRUE(QDir().mkpath(s.securityPath()));
     },
     {{1107, {QStringLiteral("Zamo-Security.ini"), QStringLiteral("folder")}}},
     true,
     kUser,
     {kLog, kDb},
     loginIsRefused},
    {"passwordFileOthersMayRead_isMadePrivate",
     [](StartCase& s) {
         ASSERT_TRUE(QFile::setPermissions(s.securityPath(),
                                           QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
     },
     {},
     true,
     kUser,
     {kLog, kDb, kSecurity},
     [](StartCase& s) {
         EXPECT_EQ(entryAt(s.securityPath()).mode, 0600u);
         s.c.boxes->expectBox(BoxKind::Standard, 1008, MessageBoxes::Ok);
         s.c.services.passwords->CheckLogin(*s.c.services.texts, *s.c.services.boxes, QStringLiteral("GARDEN"));
         EXPECT_EQ(s.c.services.passwords->UserLevel(), zamo::Privilege::Administrator);
     }},
    // The settings an earlier run wrote are in place and the password file is gone: no built-in
    // password is written, and nobody becomes administrator until the administrator makes it anew.
    {"passwordFileGoneAfterAnEarlierRun_normalLevelAndABox_noFileMade",
     [](StartCase& s) {
         ASSERT_TRUE(zamo::RegistryMgr::WriteSettingsValues(s.c.registry()));
         ASSERT_TRUE(QFile::remove(s.securityPath()));
     },
     {{1107, {QStringLiteral("Zamo-Security.ini"), QStringLiteral("has run here before")}}},
     true,
     kUser,
     {kLog, kDb},
     [](StartCase& s) {
         loginIsRefused(s);
         EXPECT_FALSE(s.c.services.passwords->IsPasswordBypassed());
         EXPECT_EQ(entryAt(s.securityPath()).kind, '?');
     }},
    {"noSettingsFile_repairLeavesThePasswordFileAlone",
     [](StartCase& s) { ASSERT_TRUE(QFile::remove(s.iniPath())); },
     {{0, {kRegistryWarning}}},
     true,
     kUser,
     {kLog, kDb, kIni},
     {}},
    {"damagedSettingsFile_repairLeavesThePasswordFileAlone",
     [](StartCase& s) {
         static const char kGarbage[] = "\x01\xfe[not a settings file\n\0\0garbage";
         zamtest::writeFile(s.iniPath(), QByteArray(kGarbage, sizeof kGarbage - 1));
     },
     {{0, {kRegistryWarning}}},
     true,
     kUser,
     {kLog, kDb, kIni},
     {}},
    {"namedPipeAsTheSettingsFile_defaultsAndABox",
     [](StartCase& s) {
         QFile::remove(s.iniPath());
         ASSERT_TRUE(mkfifoAt(s.iniPath()));
     },
     {{1109, {QStringLiteral("Zamo.ini"), QStringLiteral("named pipe")}}},
     true,
     kUser,
     {kLog, kDb},
     [](StartCase& s) {
         // The run's settings are kept in memory: saving them asks nothing and leaves the pipe alone.
         EXPECT_TRUE(zamo::RegistryMgr::SaveSettings(s.c.registry()));
         EXPECT_EQ(entryAt(s.iniPath()).kind, 'p');
     }},
    {"language99_keepsTheDefault",
     [](StartCase& s) {
         s.c.services.settings->writeString(QStringLiteral("Settings"), QStringLiteral("Language"),
                                            QStringLiteral("99"));
     },
     {},
     true,
     kUser,
     {kLog, kDb},
     [](StartCase& s) { EXPECT_EQ(s.languageAsked, 0); }},
    {"languageMinus1_keepsTheDefault",
     [](StartCase& s) {
         s.c.services.settings->writeString(QStringLiteral("Settings"), QStringLiteral("Language"),
                                            QStringLiteral("-1"));
     },
     {},
     true,
     kUser,
     {kLog, kDb},
     [](StartCase& s) { EXPECT_EQ(s.languageAsked, 0); }},
    {"linkPlantedInDetail_isNotFollowed",
     [](StartCase& s) {
         s.network();
         zamtest::writeFile(s.c.dir.filePath(QStringLiteral("victim.txt")), QByteArray("precious\n"));
         const QString detail = zamo::HistoryMgr::detailFilePath(s.c.services.clock->now().datePart());
         ASSERT_TRUE(QDir().mkpath(QFileInfo(detail).absolutePath()));
         ASSERT_TRUE(QFile::link(s.c.dir.filePath(QStringLiteral("victim.txt")), detail));
     },
     {},
     true,
     kUser,
     {kLog, kDb},
     [](StartCase& s) {
         s.c.services.texts = zamo::createTextProvider(0);
         // The verification engine is the program's wiring's to make; start-up alone does not.
         if (!s.c.services.verFunctions) s.c.services.verFunctions = std::make_shared<zam::cVerFunctions>();
         if (!s.c.services.verifyMgr) s.c.services.verifyMgr = std::make_shared<zam::CVerifyMgr>();
         const zam::ZamError e =
             zamtest::errorOf([&] { zamo::HistoryMgr(zamo::historyPortsOf(s.c.services)).SaveHistory(); });
         EXPECT_TRUE(e.description().contains(QStringLiteral("Error in Saving Detail File"))) << e.what();
         EXPECT_TRUE(e.description().contains(QStringLiteral("symbolic link"))) << e.what();
         EXPECT_EQ(entryAt(s.c.dir.filePath(QStringLiteral("victim.txt"))).bytes, QByteArray("precious\n"));
         EXPECT_EQ(entryAt(zamo::HistoryMgr::detailFilePath(s.c.services.clock->now().datePart())).kind, 'l');
     }},
};

// A case reads as its name in the test's output.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class BadFilesTest : public ::testing::TestWithParam<Case> {};

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

} // namespace

TEST_P(BadFilesTest, start_endsInAClearBoxOrANormalStart_withNothingLostAndNobodyLetIn)
{
    const Case& tc = GetParam();
    StartCase s;
    s.installed();
    tc.prepare(s);
    if (::testing::Test::HasFatalFailure()) return;
    const Snapshot before = snapshot(s.home(), s.config());

    for (const ExpectedBox& b : tc.boxes) {
        if (b.text)
            s.c.boxes->expectBox(BoxKind::Standard, b.text, b.answer);
        else
            s.c.boxes->expectBoxText(BoxKind::Standard, b.details.value(0), b.answer);
    }
    const bool started = s.start();
    s.c.boxes->verify();
    s.unlock();
    EXPECT_EQ(started, tc.starts);
    ASSERT_GE(s.c.boxes->shown().size(), tc.boxes.size());
    for (size_t i = 0; i < tc.boxes.size(); ++i) {
        const QString& text = s.c.boxes->shown()[i].text;
        for (const QString& word : tc.boxes[i].details)
            EXPECT_TRUE(text.contains(word))
                << "box " << i << " lacks \"" << word.toStdString() << "\": " << text.toStdString();
    }
    EXPECT_EQ(s.c.boxes->shown().size(), tc.boxes.size());
    if (started) {
        EXPECT_EQ(s.c.services.passwords->UserLevel(), tc.level);
        ASSERT_NE(s.module->mainWindow(), nullptr);
    } else {
        EXPECT_EQ(s.module->mainWindow(), nullptr);
    }

    const QStringList changed = changes(before, snapshot(s.home(), s.config()), tc.mayChange);
    EXPECT_TRUE(changed.isEmpty()) << changed.join(QStringLiteral(", ")).toStdString();
    if (entryAt(s.db()).kind == 'f' && !tc.damaged) {
        EXPECT_EQ(zamtest::rows(s.db(), QStringLiteral("PRAGMA integrity_check")), QStringList{QStringLiteral("ok")});
    }
    if (tc.after) tc.after(s);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadFilesTest, ::testing::ValuesIn(kCases), caseName);

// ---- the save question at exit -------------------------------------------------------------------

// Escape or the close box on the save question keeps the program open with its edits: only a
// button that says so leaves without saving.
TEST(BadFilesExit, escapeOnTheSaveQuestion_staysWithTheEdits)
{
    StartCase s;
    s.installed();
    ASSERT_TRUE(s.start());
    s.c.services.system->setSystemName(QStringLiteral("Edited"));
    s.c.services.system->setsaveDirty(true);
    const Snapshot before = snapshot(s.home(), s.config());
    s.c.boxes->expectBox(BoxKind::Standard, 690, MessageBoxes::Yes);
    s.c.boxes->expectBox(BoxKind::Standard, 691, MessageBoxes::Cancel);
    EXPECT_EQ(zamo::ExitFunction(s.c.services, s.module->mainWindow()), zamo::ExitAnswer::Stay);
    s.c.boxes->verify();
    ASSERT_EQ(s.c.boxes->shown().size(), 2u);
    EXPECT_EQ(s.c.boxes->shown()[1].buttonsOrStyle, MessageBoxes::YesNoCancel);
    EXPECT_TRUE(s.c.services.system->saveDirty());
    EXPECT_EQ(s.c.services.system->SystemName(), QStringLiteral("Edited"));
    EXPECT_FALSE(s.c.services.exiting);
    EXPECT_TRUE(changes(before, snapshot(s.home(), s.config()), {}).isEmpty());
}

// Another program saved the file after this one opened it (one that took no lock: an older version,
// a file system without locks): the save at exit says so instead of writing over it, and the program
// stays open with its edits.
TEST(BadFilesExit, anotherProgramSavedTheFile_theSaveSaysSo_andStaysWithTheEdits)
{
    StartCase s;
    s.installed();
    ASSERT_TRUE(s.start());
    const QString link = s.c.dir.filePath(QStringLiteral("elsewhere.mdb"));
    ASSERT_TRUE(QFile::link(s.db(), link));
    zam::cSystem other;
    ASSERT_TRUE(other.OpenDB(link));
    other.setSystemName(QStringLiteral("Saved by the other program"));
    ASSERT_TRUE(other.SaveDB(link));
    const Snapshot before = snapshot(s.home(), s.config());

    s.c.services.system->setSystemName(QStringLiteral("Edited"));
    s.c.services.system->setsaveDirty(true);
    s.c.boxes->expectBox(BoxKind::Standard, 690, MessageBoxes::Yes);
    s.c.boxes->expectBox(BoxKind::Standard, 691, MessageBoxes::Yes);
    s.c.boxes->expectBox(BoxKind::Standard, 1230, MessageBoxes::Ok);
    EXPECT_EQ(zamo::ExitFunction(s.c.services, s.module->mainWindow()), zamo::ExitAnswer::Stay);
    s.c.boxes->verify();
    ASSERT_EQ(s.c.boxes->shown().size(), 3u);
    EXPECT_TRUE(s.c.boxes->shown()[2].text.contains(QStringLiteral("DareV.mdb")));
    EXPECT_EQ(s.c.boxes->shown()[2].title, QStringLiteral("Database Not Saved"));
    EXPECT_TRUE(s.c.services.system->saveDirty());
    EXPECT_EQ(s.c.services.system->SystemName(), QStringLiteral("Edited"));
    EXPECT_FALSE(s.c.services.exiting);
    EXPECT_TRUE(changes(before, snapshot(s.home(), s.config()), {}).isEmpty());
    zam::cSystem check;
    ASSERT_TRUE(check.OpenDB(s.db()));
    EXPECT_EQ(check.SystemName(), QStringLiteral("Saved by the other program"));
}

// The real box: Escape and the close box answer Cancel on a question with a Cancel button.
TEST(BadFilesExit, realBox_escapeAndCloseBoxAnswerCancel)
{
    const std::shared_ptr<zamo::TextProvider> noTexts;
    for (const bool closeBox : {false, true}) {
        auto modal = std::make_shared<zamtest::DrivenModal>();
        modal->drive = [closeBox](QDialog& d) {
            d.show();
            if (closeBox)
                d.close();
            else
                QTest::keyClick(&d, Qt::Key_Escape);
            return d.result();
        };
        zamo::QtMessageBoxes boxes(modal, noTexts);
        EXPECT_EQ(boxes.msgBox(QStringLiteral("Save?"), MessageBoxes::YesNoCancel, MessageBoxes::Question, QString()),
                  MessageBoxes::Cancel)
            << (closeBox ? "close box" : "Escape");
    }
}

// ---- the single instance -------------------------------------------------------------------------

namespace {

// XDG_RUNTIME_DIR unset and the temporary folder one of the test's own, for a scope.
class SharedTemp {
public:
    SharedTemp() : m_runtime(qgetenv("XDG_RUNTIME_DIR")), m_tmp(qgetenv("TMPDIR"))
    {
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(dir.path()));
    }
    ~SharedTemp()
    {
        if (m_runtime.isEmpty())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", m_runtime);
        if (m_tmp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_tmp);
    }
    QTemporaryDir dir;

private:
    QByteArray m_runtime, m_tmp;
};

} // namespace

// Without a runtime folder, the socket lives in a folder of the user's own that only the user may
// enter, made and checked by the program; never under a fixed name in the shared folder. The
// running copy is found there and brought to the front.
TEST(BadFilesInstance, withoutARuntimeFolder_theSocketIsInAPrivateFolderOfTheUsersOwn)
{
    SharedTemp temp;
    ASSERT_TRUE(::chmod(QFile::encodeName(temp.dir.path()).constData(), 01777) == 0);
    // A folder of the name left wide open (by an older copy, or by hand) is narrowed first.
    const QString folder = temp.dir.filePath(QStringLiteral("zamo-%1").arg(::geteuid()));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);

    const QString name = zamo::SingleInstance::defaultName();
    const QFileInfo socket(name);
    ASSERT_TRUE(socket.isAbsolute()) << name.toStdString();
    EXPECT_EQ(socket.absolutePath(), folder);
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    zamo::SingleInstance first(name);
    ASSERT_TRUE(first.listen());
    QSignalSpy activated(&first, &zamo::SingleInstance::activateRequested);
    zamo::SingleInstance second(name);
    EXPECT_TRUE(second.activatePrevious(1000));
    EXPECT_TRUE(activated.wait(2000));
}

// Another user (where the machine has one to give) got there first with folders of the names a
// program might pick: the program takes none of them and runs without looking for another copy.
TEST(BadFilesInstance, foldersOfAnotherUserAtTheNames_areNotTaken)
{
    if (::geteuid() != 0) GTEST_SKIP() << "no second user can be had without root";
    SharedTemp temp;
    ASSERT_TRUE(::chmod(QFile::encodeName(temp.dir.path()).constData(), 01777) == 0);
    for (const QString& name : {QStringLiteral("runtime-root"), QStringLiteral("zamo-%1").arg(::geteuid())}) {
        const QString squat = temp.dir.filePath(name);
        ASSERT_TRUE(QDir().mkpath(squat));
        ASSERT_EQ(::chown(QFile::encodeName(squat).constData(), 65534, 65534), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(squat).constData(), 0777), 0);
    }
    const QString name = zamo::SingleInstance::defaultName();
    EXPECT_TRUE(name.isEmpty()) << name.toStdString();
}

// A socket of another user at the name is ignored: this copy is not handed over to it.
TEST(BadFilesInstance, foreignSocket_fakedPeer_isIgnored)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("instance"));
    QLocalServer foreign;
    ASSERT_TRUE(foreign.listen(name));
    int received = 0;
    QObject::connect(&foreign, &QLocalServer::newConnection, [&] {
        while (QLocalSocket* s = foreign.nextPendingConnection()) {
            QObject::connect(s, &QLocalSocket::readyRead, [&received] { ++received; });
        }
    });
    zamo::SingleInstance copy(name);
    copy.setPeerOwner([](qintptr) { return std::optional<uint>(::getuid() + 1); });
    EXPECT_FALSE(copy.activatePrevious(500));
    QTest::qWait(200);
    EXPECT_EQ(received, 0);
    // The same socket, answered by this user: handed over.
    copy.setPeerOwner([](qintptr) { return std::optional<uint>(::getuid()); });
    EXPECT_TRUE(copy.activatePrevious(500));
}

// The same with a real second user, where the machine allows one: a process of user 65534 listens.
TEST(BadFilesInstance, foreignSocket_realSecondUser_isIgnored)
{
    if (::geteuid() != 0) GTEST_SKIP() << "no second user can be had without root";
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    const QString name = dir.filePath(QStringLiteral("instance"));
    const QByteArray path = QFile::encodeName(name);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The other user's program: listens, reports, and waits for one message.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, path.constData(), sizeof addr.sun_path - 1);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 1) != 0) ::_exit(3);
        ::chmod(path.constData(), 0777);
        (void)!::write(ready[1], "r", 1);
        const int peer = ::accept(fd, nullptr, nullptr);
        char buf[64];
        const ssize_t n = peer >= 0 ? ::read(peer, buf, sizeof buf) : -1;
        ::_exit(n > 0 ? 1 : 0);
    }
    ::close(ready[1]);
    char r = 0;
    ASSERT_EQ(::read(ready[0], &r, 1), 1);
    ::close(ready[0]);
    zamo::SingleInstance copy(name);
    EXPECT_FALSE(copy.activatePrevious(500));
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the other user's program was sent the hand-over";
}
