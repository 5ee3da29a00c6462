// What can happen to the database file, met at each moment of its life the program has: the start,
// the opening, the save, the kept copy, the exit's backup, and the export and printout writes. Each
// row makes one condition in a fresh program folder (a database holding a network, its backup
// holding an earlier one, and where the row says, a kept copy), runs each moment that meets it, and
// checks what is on disk afterwards, the box's words, and that no moment waits on what stands at the
// file's name.
#include "CoreFixture.h"
#include "ScriptedFiles.h"
#include "SmallDisk.h"
#include "Unwritable.h"

#include "library/DbTestUtil.h"
#include "library/NetworkFixture.h"

#include "core/CheckedFile.h"
#include "core/DatabaseFile.h"
#include "core/DatabaseLock.h"
#include "core/WriteTarget.h"

#include "zamcore/Controllers.h"
#include "zamcore/DbFileCheck.h"
#include "zamcore/DbSchema.h"
#include "zamcore/SystemDbOps.h"
#include "zamcore/cSystem.h"
#include "zamplatform/ProgramFolder.h"
#include "zamplatform/Regional.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <future>
#include <optional>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using zamo::MessageBoxes;
using zamtest::BoxKind;
using zamtest::CoreServices;
namespace Upkeep = zamo::DatabaseUpkeep;
namespace Life = zamo::DbFileLife;
using Condition = Life::Condition;

namespace {

QString db()
{
    return Upkeep::databasePath();
}
QString backup()
{
    return Upkeep::backupPath();
}
QString kept()
{
    return zam::ProgramFolder::file(QStringLiteral("Data/DareV-kept.mdb"));
}

// The bytes of the file at path (or the one a link there leads to); nullopt when no regular file is
// there (nothing is opened but a regular file).
std::optional<QByteArray> bytesAt(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return f.readAll();
}

// The network identity the database file at path stores (empty: none).
QString storedIdentity(const QString& path)
{
    zam::SystemDbOps ops;
    ops.Initialize(path);
    return ops.GetSystemValue(QString::fromLatin1(zam::db::kNetworkIdentityKey));
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

void saveNetwork(const QString& path, int sites, const QString& name)
{
    QFile::remove(path);
    zam::db::Schema::createTemplate(path);
    zam::cSystem built;
    zamfixture::buildNetwork(built, zamfixture::NetworkSize{sites, 2, 3, 1, 1, 1, 1});
    built.setSystemName(name);
    ASSERT_TRUE(built.SaveDB(path));
}

// Another program's write holding the database file: a plain SQLite client inside an exclusive
// transaction, for as long as it lives.
class WriterHold {
public:
    explicit WriterHold(const QString& path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kName);
        db.setDatabaseName(path);
        m_held = db.open() && QSqlQuery(db).exec(QStringLiteral("BEGIN EXCLUSIVE"));
    }
    ~WriterHold()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(kName, false);
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
        QSqlDatabase::removeDatabase(kName);
    }
    WriterHold(const WriterHold&) = delete;
    WriterHold& operator=(const WriterHold&) = delete;
    bool held() const { return m_held; }

private:
    static inline const QString kName = QStringLiteral("anotherProgram");
    bool m_held = false;
};

// What a row holds on the folder's files while its moments run (let go before the folder is staged
// again): another run of the program, another program's write, a file taken from writing.
std::unique_ptr<zamo::DatabaseLock> g_otherRun;
std::unique_ptr<WriterHold> g_writer;
std::unique_ptr<zamtest::Unwritable> g_unwritable;
std::vector<std::unique_ptr<zamtest::SmallDisk>> g_disks; // small disks mounted on the data folder or another

QString movedData()
{
    return zam::ProgramFolder::file(QStringLiteral("Data-moved"));
}

void releaseHolds()
{
    g_otherRun.reset();
    g_writer.reset();
    g_unwritable.reset();
    g_disks.clear();
    QDir(movedData()).removeRecursively();
}

// A small disk mounted on folder (made when missing); false when none can be mounted here.
bool mountSmallDisk(const QString& folder)
{
    QDir().mkpath(folder);
    g_disks.push_back(std::make_unique<zamtest::SmallDisk>(folder, 4 * 1024 * 1024));
    return g_disks.back()->mounted();
}

// When the network in each staged file was last saved: the backup first, then the database, then
// the kept copy (the one saved last).
const QDateTime kBackupSaved(QDate(2001, 5, 1), QTime(8, 0));
const QDateTime kDatabaseSaved(QDate(2001, 5, 2), QTime(9, 30));
const QDateTime kKeptSaved(QDate(2001, 5, 3), QTime(17, 45));

void setLastSaved(const QString& path, const QDateTime& when)
{
    zamtest::exec(path, QStringLiteral("UPDATE SystemValues SET ItemValue = ? WHERE ItemKey = 'LASTSAVED'"),
                  {when.toString(Qt::ISODate)});
}

// The files of the folder before a moment: a template, a database of 2 sites, a backup of 1 site
// (what the exit made last time), and with a kept copy where the row asks for one; each network is
// of its own, saved at its time above.
// With onSmallDisk, the folder is a small disk of its own (filled up by the row).
void stageFolder(bool withKept, bool onSmallDisk = false)
{
    releaseHolds();
    QDir(zam::ProgramFolder::file(QStringLiteral("Data"))).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(zam::ProgramFolder::file(QStringLiteral("Data"))));
    if (onSmallDisk && !mountSmallDisk(zam::ProgramFolder::file(QStringLiteral("Data"))))
        GTEST_SKIP() << zamtest::SmallDisk::cannotMount();
    zam::db::Schema::createTemplate(Upkeep::templatePath());
    saveNetwork(backup(), 1, QStringLiteral("Backed up"));
    setLastSaved(backup(), kBackupSaved);
    saveNetwork(db(), 2, QStringLiteral("Worked on"));
    setLastSaved(db(), kDatabaseSaved);
    if (withKept) {
        saveNetwork(kept(), 3, QStringLiteral("Kept"));
        setLastSaved(kept(), kKeptSaved);
    }
}

void cutTo(const QString& path, qint64 size)
{
    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), size), 0);
}

void replaceBy(const QString& path, const std::function<void(const QString&)>& make)
{
    ASSERT_TRUE(QFile::remove(path));
    make(path);
}

void setVersion(const QString& path, const char* version)
{
    zamtest::exec(path, QStringLiteral("UPDATE SystemValues SET ItemValue = ? WHERE ItemKey = 'DBVERSION'"),
                  {QString::fromLatin1(version)});
}

// The file's size may not grow past this for as long as it lives: a disk that is full for every write
// larger than the limit (the failing write answers "file too large").
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_before);
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_before;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_signal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_before{};
    void (*m_signal)(int) = nullptr;
};

// Runs a moment on a thread of its own and fails the test if it has not ended in 20 seconds; a moment
// waiting on a named pipe at path is then let go by a writer that opens and closes the pipe.
template <class Result>
Result withinTime(const std::function<Result()>& moment, const QString& path)
{
    std::future<Result> done = std::async(std::launch::async, moment);
    if (done.wait_for(std::chrono::seconds(20)) == std::future_status::ready) return done.get();
    ADD_FAILURE() << "the moment waited on what stands at " << path.toStdString();
    const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
    return done.get();
}

// A text up to its first placeholder: what a box made from it starts with.
QString lead(const CoreServices& c, int text)
{
    return c.texts->text(text).section(QLatin1Char('%'), 0, 0);
}

// What a moment ends with: whether the program goes on (the start and the opening) and the box.
struct Expect {
    bool goesOn = true;
    int text = 0;  // the box's first text (0: no box)
    int words = 0; // the words of what is wrong that the box holds (0: none)
    QStringList also = {};
};

struct Row {
    const char* name;
    std::function<void()> make;     // turns the staged folder into the row's condition
    std::optional<Condition> found; // what examine() finds at the database's name
    std::optional<Expect> start;
    std::optional<Expect> open;
    std::optional<Expect> exit; // goesOn: the backup is replaced by the database
    rlim_t sizeLimit = 0;       // the exit and the save run on a disk that takes no more than this (0: no limit)
    std::optional<Expect> save; // goesOn: saved; a box is answered No (nothing kept), or Cancel
    bool onSmallDisk = false;   // the folder is a small disk of its own (make fills it)
};

const auto kFifo = [] { ASSERT_TRUE(QFile::remove(db()) && ::mkfifo(QFile::encodeName(db()).constData(), 0600) == 0); };

const Expect kSaved{};
Expect saveStopped(int text, int words = 0)
{
    return Expect{false, text, words};
}

const Row kRows[] = {
    {"whole", [] {}, Condition::Whole, Expect{}, Expect{}, Expect{}, 0, kSaved},
    {"emptied", [] { cutTo(db(), 0); }, Condition::Empty, Expect{false, 1101, 1717}, std::nullopt,
     Expect{false, 1701, 1717}, 0, saveStopped(1707, 1717)},
    {"cutShort", [] { cutTo(db(), 4096); }, Condition::Cut, Expect{false, 1101, 1718}, std::nullopt,
     Expect{false, 1701, 1718}, 0, saveStopped(1707, 1718)},
    {"damagedInTheMiddle",
     [] {
         QFile f(db());
         ASSERT_TRUE(f.open(QIODevice::ReadWrite));
         f.seek(f.size() / 2);
         f.write(QByteArray(8192, '\x5a'));
     },
     std::nullopt, Expect{}, Expect{false, 1101, 1718}, Expect{false, 1701, 1718}, 0, saveStopped(1707, 1718)},
    // The page the start reads the file's version from overwritten: refused in words at once.
    {"damagedWhereTheStartReads", [] { zamtest::overwriteFirstPageOf(db(), QStringLiteral("SystemValues")); },
     Condition::Damaged, Expect{false, 1101, 1718}, Expect{false, 1101, 1718}, Expect{false, 1701, 1718}, 0,
     saveStopped(1707, 1718)},
    {"anotherProgramsFile", [] { writeBytes(db(), "Site notes, not a database\n"); }, Condition::Foreign,
     Expect{false, 1101, 1919}, std::nullopt, Expect{false, 1701, 1919}, 0, saveStopped(1707, 1919)},
    {"anotherProgramsDatabase",
     [] {
         replaceBy(db(), [](const QString& path) {
             zam::db::Schema::createEmpty(path);
             zamtest::exec(path, QStringLiteral("DROP TABLE HistoricalEvents"));
         });
     },
     std::nullopt, std::nullopt, std::nullopt, Expect{false, 1701, 1919}, 0, saveStopped(1230)},
    // Another network's whole database put in the file's place is found by the save's own check; the
    // exit keeps the backup, which may hold the only earlier copy of the run's own network.
    {"anotherNetworksDatabase", [] { saveNetwork(db(), 4, QStringLiteral("Another network")); }, Condition::Whole,
     Expect{}, Expect{}, Expect{false, 2129, 0, {QStringLiteral("Another network")}}, 0, saveStopped(1230)},
    // Another network of the same name (every network begun from the template has one) is told by its
    // own identity.
    {"anotherNetworkOfTheSameName", [] { saveNetwork(db(), 4, QStringLiteral("Worked on")); }, Condition::Whole,
     Expect{}, Expect{}, Expect{false, 2129, 0, {QStringLiteral("Worked on")}}, 0, saveStopped(1230)},
    {"newerVersion", [] { setVersion(db(), "77.0"); }, Condition::NewerVersion,
     Expect{false, 1101, 1905, {QStringLiteral("77.0"), QStringLiteral("1.1")}}, std::nullopt,
     Expect{false, 1913, 1905, {QStringLiteral("77.0")}}, 0, saveStopped(1230)},
    {"versionThatIsNoNumber", [] { setVersion(db(), "abc"); }, Condition::UnknownVersion,
     Expect{false, 1101, 1906, {QStringLiteral("abc")}}, std::nullopt,
     Expect{false, 1913, 1906, {QStringLiteral("abc")}}, 0, saveStopped(1230)},
    {"namedPipe", kFifo, Condition::Pipe, Expect{false, 1101, 1916}, Expect{false, 1101, 1916},
     Expect{false, 1908, 1916}, 0, saveStopped(1707, 1916)},
    {"folder", [] { ASSERT_TRUE(QFile::remove(db()) && QDir().mkpath(db())); }, Condition::Folder,
     Expect{false, 1101, 1915}, Expect{false, 1101, 1915}, Expect{false, 1908, 1915}, 0, saveStopped(1707, 1915)},
    {"linkToADevice", [] { ASSERT_TRUE(QFile::remove(db()) && QFile::link(QStringLiteral("/dev/zero"), db())); },
     Condition::Device, Expect{false, 1101, 1917}, Expect{false, 1101, 1917}, Expect{false, 1908, 1917}, 0,
     saveStopped(1707, 1917)},
    {"linkToNothing", [] { ASSERT_TRUE(QFile::remove(db()) && QFile::link(db() + QStringLiteral(".gone"), db())); },
     Condition::DanglingLink, Expect{false, 1101, 1918}, Expect{false, 1101, 1918}, Expect{false, 1702}, 0,
     saveStopped(1705)},
    {"linkToTheDatabase",
     [] {
         ASSERT_TRUE(QFile::rename(db(), db() + QStringLiteral(".real")));
         ASSERT_TRUE(QFile::link(db() + QStringLiteral(".real"), db()));
     },
     Condition::Whole, Expect{}, Expect{}, Expect{}, 0, kSaved},
    // A file of another program far larger than the disk takes: looked at, never copied.
    {"largeFileOfAnotherProgram",
     [] {
         writeBytes(db(), QByteArrayLiteral("PK\x03\x04 an archive, not a database"));
         cutTo(db(), qint64(32) << 20);
     },
     Condition::Foreign, std::nullopt, std::nullopt, Expect{false, 1701, 1919}, rlim_t(1) << 20,
     saveStopped(1707, 1919)},
    {"backupsPlaceIsAFolder",
     [] { ASSERT_TRUE(QFile::remove(backup()) && QDir().mkpath(backup() + QStringLiteral("/inside"))); },
     Condition::Whole, std::nullopt, std::nullopt, Expect{false, 1910, 1915}, 0, kSaved},
    // The folder's disk full: the backup's copy and the save's write both fail; the old files stay.
    {"diskFull", [] { ASSERT_TRUE(g_disks.back()->fillLeaving(0)); }, Condition::Whole, std::nullopt, std::nullopt,
     Expect{false, 1909, 1475}, 0, saveStopped(1942), true},
    // A disk that takes no more than the database's first pages (a file-size limit): the backup's
    // copy fails, the old backup stays.
    {"fileSizeLimit", [] {}, Condition::Whole, std::nullopt, std::nullopt, Expect{false, 1909, 1479}, rlim_t(8192),
     std::nullopt, false},
    {"heldByAnotherRun", [] { g_otherRun = zamo::DatabaseLock::acquire(db()); }, Condition::Whole, Expect{false, 1103},
     std::nullopt, std::nullopt, 0, std::nullopt},
    // Another program in the middle of a write: its lock outlasts the database library's wait.
    {"lockedByAnotherWriter",
     [] {
         g_writer = std::make_unique<WriterHold>(db());
         ASSERT_TRUE(g_writer->held());
     },
     std::nullopt, Expect{false, 1103}, std::nullopt, Expect{false, 2121}, 0, saveStopped(1941)},
    // Taken from this run's user (by its mode, or for the superuser by the immutable attribute): the
    // start refuses to work on it and the save keeps nothing in it, each saying the user may not
    // write it; the backup is copied from it.
    {"notAllowed",
     [] {
         g_unwritable = std::make_unique<zamtest::Unwritable>(db());
         if (!g_unwritable->made()) GTEST_SKIP() << "writing cannot be taken away from this process";
     },
     Condition::Whole, Expect{false, 2235}, std::nullopt, Expect{}, 0, saveStopped(2236)},
    // On a disk that can only be read: said as such, the earlier backup kept.
    {"readOnlyDisk",
     [] {
         if (!g_disks.back()->makeReadOnly()) GTEST_SKIP() << "the small disk cannot be made read-only here";
     },
     Condition::Whole, Expect{false, 1414}, std::nullopt, Expect{false, 1909, 1477}, 0, saveStopped(1708), true},
    // What the program never makes, put into the file by another program or a person: code that would
    // run against the stored watering at the next save, a view in a table's place. Refused in words
    // at every moment; nothing of it runs, and the earlier backup stays.
    {"triggersPutInTheFile",
     [] {
         ASSERT_TRUE(zamtest::execAsAnotherProgram(
             db(),
             {QStringLiteral("CREATE TRIGGER wipe AFTER UPDATE ON Systems BEGIN DELETE FROM HistoricalEvents; END"),
              QStringLiteral("CREATE TRIGGER wipeToo AFTER INSERT ON SystemValues BEGIN "
                             "DELETE FROM HistoricalEvents; END")}));
     },
     Condition::ForeignObjects, Expect{false, 1101, 2231, {QStringLiteral("(triggers)")}},
     Expect{false, 1101, 2231, {QStringLiteral("(triggers)")}}, Expect{false, 1701, 2231}, 0,
     Expect{false, 1707, 2231, {QStringLiteral("(triggers)")}}},
    {"viewInATablesPlace",
     [] {
         ASSERT_TRUE(
             zamtest::execAsAnotherProgram(db(), {QStringLiteral("DROP TABLE Notes"),
                                                  QStringLiteral("CREATE VIEW Notes AS SELECT * FROM Controllers")}));
     },
     Condition::ForeignObjects, Expect{false, 1101, 2231, {QStringLiteral("(views)")}},
     Expect{false, 1101, 2231, {QStringLiteral("(views)")}}, Expect{false, 1701, 2231}, 0,
     Expect{false, 1707, 2231, {QStringLiteral("(views)")}}},
    // The whole folder moved away: the start tells it from a first start by the settings' record
    // (DbFileLifeMovedAway); under a run, the save says so.
    {"folderMovedAway", [] { ASSERT_TRUE(QDir().rename(QFileInfo(db()).absolutePath(), movedData())); },
     Condition::Missing, std::nullopt, std::nullopt, Expect{false, 1702}, 0, saveStopped(1706)},
    {"missing", [] { ASSERT_TRUE(QFile::remove(db())); }, Condition::Missing, std::nullopt, std::nullopt,
     Expect{false, 1702}, 0, saveStopped(1705)},
};

void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.name;
}

// Nothing half-written is left beside the database, its backup and its kept copy.
void expectNothingHalfWritten()
{
    const QStringList partial =
        QDir(QFileInfo(db()).absolutePath()).entryList({QStringLiteral("*.partial*")}, QDir::AllEntries | QDir::Hidden);
    EXPECT_TRUE(partial.isEmpty()) << partial.join(QLatin1Char(' ')).toStdString();
}

// The box of a moment: none, or one that starts with its text and holds the row's words.
void expectBox(CoreServices& c, const Expect& e, size_t before)
{
    c.boxes->verify();
    if (e.text == 0) {
        EXPECT_EQ(c.boxes->shown().size(), before);
        return;
    }
    ASSERT_EQ(c.boxes->shown().size(), before + 1);
    const QString& text = c.boxes->shown().back().text;
    EXPECT_TRUE(text.startsWith(lead(c, e.text))) << text.toStdString();
    if (e.words) {
        const QString words = c.texts->text(e.words).section(QLatin1Char('%'), 0, 0);
        EXPECT_TRUE(text.contains(words)) << "lacks \"" << words.toStdString() << "\": " << text.toStdString();
    }
    for (const QString& word : e.also) EXPECT_TRUE(text.contains(word)) << word.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Error "))) << text.toStdString();
}

class DbFileLifeTable : public ::testing::TestWithParam<Row> {
protected:
    void TearDown() override
    {
        releaseHolds();
        QDir(zam::ProgramFolder::file(QStringLiteral("Data"))).removeRecursively();
    }
};

std::string rowName(const ::testing::TestParamInfo<Row>& info)
{
    return info.param.name;
}

} // namespace

namespace {

// The start: the database as the row left it; nothing is written into it nor into the backup.
void startMoment(const Row& row)
{
    CoreServices c;
    const std::optional<QByteArray> before = bytesAt(db());
    const std::optional<QByteArray> earlier = bytesAt(backup());
    if (row.start->text) c.boxes->expectBoxText(BoxKind::Standard, lead(c, row.start->text), MessageBoxes::Ok);
    const bool goesOn = withinTime<bool>([&] { return Upkeep::CheckDatabase(c.databaseFile()); }, db());
    EXPECT_EQ(goesOn, row.start->goesOn);
    expectBox(c, *row.start, 0);
    EXPECT_EQ(bytesAt(db()), before);
    EXPECT_EQ(bytesAt(backup()), earlier);
    c.services.databaseLock.reset();
}

// The opening, as the start has it: only a file is handed to the database library, and a file it
// could not read in full is refused with the box that says why; nothing is written into the file nor
// into the backup.
void openMoment(const Row& row)
{
    CoreServices c;
    const std::optional<QByteArray> before = bytesAt(db());
    const std::optional<QByteArray> earlier = bytesAt(backup());
    if (row.open->text) c.boxes->expectBoxText(BoxKind::Standard, lead(c, row.open->text), MessageBoxes::Ok);
    const bool opened = withinTime<bool>(
        [&] {
            if (!Life::mayOpen(c.databaseFile(), db())) return false;
            zam::cSystem network;
            try {
                Upkeep::openNetwork(c.databaseFile(), network, db());
            } catch (const zam::ZamError& e) {
                Life::refuseOpening(c.databaseFile(), db(), e);
                return false;
            }
            if (!network.LoadedInPart() && network.LoadProblem().number() == 0) return true;
            Life::refuseOpening(c.databaseFile(), db(), network.LoadProblem());
            return false;
        },
        db());
    EXPECT_EQ(opened, row.open->goesOn);
    expectBox(c, *row.open, 0);
    EXPECT_EQ(bytesAt(db()), before);
    EXPECT_EQ(bytesAt(backup()), earlier);
}

// The exit's backup at the end of a run that opened the network before the row's condition befell
// the file: replaced by the database, or kept as it was with the box that says why.
void exitMoment(const Row& row)
{
    stageFolder(false, row.onSmallDisk);
    CoreServices c;
    c.services.system = std::make_shared<zam::cSystem>();
    ASSERT_TRUE(c.services.system->OpenDB(db()));
    row.make();
    const std::optional<QByteArray> earlier = bytesAt(backup());
    const std::optional<QByteArray> database = bytesAt(db());
    if (row.exit->text) c.boxes->expectBoxText(BoxKind::Standard, lead(c, row.exit->text), MessageBoxes::Ok);
    withinTime<int>(
        [&] {
            std::optional<FileSizeLimit> limit;
            if (row.sizeLimit) limit.emplace(row.sizeLimit);
            Upkeep::DatabaseBackup(c.databaseFile());
            return 0;
        },
        db());
    expectBox(c, *row.exit, 0);
    EXPECT_EQ(bytesAt(backup()), row.exit->goesOn ? database : earlier);
    EXPECT_EQ(bytesAt(db()), database);
    expectNothingHalfWritten();
}

// The save of a network opened before the row's condition befell the file: saved, or the file left
// as it was with the box (answered No: nothing kept; a held file's answered Cancel).
void saveMoment(const Row& row)
{
    stageFolder(false, row.onSmallDisk);
    CoreServices c;
    c.services.system = std::make_shared<zam::cSystem>();
    ASSERT_TRUE(c.services.system->OpenDB(db()));
    c.services.system->setSystemName(QStringLiteral("Saved here"));
    c.services.system->setsaveDirty(true);
    row.make();
    const std::optional<QByteArray> database = bytesAt(db());
    const std::optional<QByteArray> earlier = bytesAt(backup());
    if (row.save->text)
        c.boxes->expectBoxText(BoxKind::Standard, lead(c, row.save->text),
                               row.save->text == 1941 ? MessageBoxes::Cancel : MessageBoxes::No);
    const bool saved = withinTime<bool>(
        [&] {
            std::optional<FileSizeLimit> limit;
            if (row.sizeLimit) limit.emplace(row.sizeLimit);
            return Upkeep::saveNetwork(c.databaseFile());
        },
        db());
    EXPECT_EQ(saved, row.save->goesOn);
    expectBox(c, *row.save, 0);
    // Saved, or left as it was; the backup and the kept copy's place are not touched.
    if (saved) {
        EXPECT_EQ(zam::db::storedSystem(db())->name, QStringLiteral("Saved here"));
    } else {
        EXPECT_EQ(bytesAt(db()), database);
    }
    EXPECT_EQ(bytesAt(backup()), earlier);
    EXPECT_FALSE(QFileInfo::exists(kept()));
    expectNothingHalfWritten();
}

} // namespace

TEST_P(DbFileLifeTable, eachMoment_keepsWhatWasThere_andSaysWhy)
{
    const Row& row = GetParam();
    // The start and the opening meet the database as the row left it.
    if (row.found || row.start || row.open) {
        stageFolder(false, row.onSmallDisk);
        row.make();
        if (row.found) {
            EXPECT_EQ(withinTime<Condition>([] { return Life::examine(db()); }, db()), *row.found);
        }
    }
    if (row.start) {
        SCOPED_TRACE("start");
        startMoment(row);
    }
    if (row.open) {
        SCOPED_TRACE("open");
        openMoment(row);
    }
    if (row.exit) {
        SCOPED_TRACE("exit's backup");
        exitMoment(row);
    }
    if (row.save) {
        SCOPED_TRACE("save");
        saveMoment(row);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, DbFileLifeTable, ::testing::ValuesIn(kRows), rowName);

// ---- a start without the database file ------------------------------------------------------------

namespace {

struct MissingCase {
    const char* name;
    bool backup;              // the backup stands beside it
    bool kept;                // a kept copy stands beside it
    std::vector<int> answers; // to the boxes in turn: the offers, the network saved last first, then the empty one
    const char* becomes;      // what stands in the database's place afterwards: "backup", "kept", "template", ""
    bool starts;
    bool diskFull = false;        // the folder is a small disk, full: the copy chosen cannot be put in place
    bool backupDamaged = false;   // the backup is damaged deep inside: it must not take the place
    bool backupSavedLast = false; // the backup's network was saved after the kept copy's
};

const MissingCase kMissing[] = {
    {"firstStart_templateWithoutAWord", false, false, {}, "template", true},
    {"backupStands_opensTheBackup", true, false, {MessageBoxes::Yes}, "backup", true},
    {"keptCopyStands_opensTheKeptCopy", false, true, {MessageBoxes::Yes}, "kept", true},
    // Both: the network saved last is offered first, the other after No.
    {"both_keptCopySavedLast_offeredFirst", true, true, {MessageBoxes::Yes}, "kept", true},
    {"both_noToTheKeptCopy_opensTheBackup", true, true, {MessageBoxes::No, MessageBoxes::Yes}, "backup", true},
    {"both_backupSavedLast_offeredFirst", true, true, {MessageBoxes::Yes}, "backup", true, false, false, true},
    {"both_backupSavedLast_noToIt_opensTheKeptCopy",
     true,
     true,
     {MessageBoxes::No, MessageBoxes::Yes},
     "kept",
     true,
     false,
     false,
     true},
    {"backupStands_emptyNetworkChosen", true, false, {MessageBoxes::No, MessageBoxes::Yes}, "template", true},
    {"both_noToEverything_endsWithNothingChanged",
     true,
     true,
     {MessageBoxes::No, MessageBoxes::No, MessageBoxes::No},
     "",
     false},
    // The copy chosen cannot be written on the full disk: said with the reason, nothing changed.
    {"backupStands_diskFull_saysWhy_nothingChanged", true, false, {MessageBoxes::Yes}, "", false, true},
    {"keptCopyStands_diskFull_saysWhy_nothingChanged", false, true, {MessageBoxes::Yes}, "", false, true},
    {"emptyNetworkChosen_diskFull_saysWhy_nothingChanged",
     true,
     false,
     {MessageBoxes::No, MessageBoxes::Yes},
     "",
     false,
     true},
    // A backup damaged past the pages the start reads is looked at whole before it takes the place:
    // said in words, nothing changed, so that the next start offers it, or the kept copy, again.
    {"backupDamaged_saysWhy_nothingChanged", true, true, {MessageBoxes::No, MessageBoxes::Yes}, "", false, false, true},
};

void PrintTo(const MissingCase& tc, std::ostream* os)
{
    *os << tc.name;
}

class DbFileLifeMissing : public ::testing::TestWithParam<MissingCase> {
protected:
    void TearDown() override
    {
        releaseHolds();
        QDir(zam::ProgramFolder::file(QStringLiteral("Data"))).removeRecursively();
    }
};

std::string missingName(const ::testing::TestParamInfo<MissingCase>& info)
{
    return info.param.name;
}

} // namespace

// The start tells a missing database file where a backup or a kept copy could stand for it, and puts
// the one chosen in its place, leaving the file itself as it was; an empty network begun then never
// takes the backup's place at the exit.
TEST_P(DbFileLifeMissing, start_offersWhatStandsBesideIt_andExitKeepsTheBackup)
{
    const MissingCase& tc = GetParam();
    stageFolder(tc.kept, tc.diskFull);
    if (IsSkipped()) return;
    if (!tc.backup) {
        ASSERT_TRUE(QFile::remove(backup()));
    }
    ASSERT_TRUE(QFile::remove(db()));
    if (tc.backupSavedLast) setLastSaved(backup(), kKeptSaved.addDays(1));
    if (tc.diskFull) {
        ASSERT_TRUE(g_disks.back()->fillLeaving(0));
    }
    if (tc.backupDamaged) zamtest::overwriteFirstPageOf(backup(), QStringLiteral("Controllers"));
    const bool restoreFails = tc.diskFull || tc.backupDamaged;
    const std::optional<QByteArray> earlierBackup = bytesAt(backup());
    const std::optional<QByteArray> keptCopy = bytesAt(kept());
    CoreServices c;
    // The offers, the network saved last first, then the empty network.
    std::vector<int> texts;
    if (tc.backup && tc.backupSavedLast) texts.push_back(1901);
    if (tc.kept) texts.push_back(1902);
    if (tc.backup && !tc.backupSavedLast) texts.push_back(1901);
    texts.push_back(1903);
    for (size_t i = 0; i < tc.answers.size(); ++i)
        c.boxes->expectBoxText(BoxKind::Standard, lead(c, texts[i]), tc.answers[i]);
    if (restoreFails) c.boxes->expectBoxText(BoxKind::Standard, lead(c, 1912), MessageBoxes::Ok);
    EXPECT_EQ(Upkeep::CheckDatabase(c.databaseFile()), tc.starts);
    c.boxes->verify();
    ASSERT_EQ(c.boxes->shown().size(), tc.answers.size() + (restoreFails ? 1 : 0));
    for (size_t i = 0; i < tc.answers.size(); ++i) {
        const zamtest::ShownBox& box = c.boxes->shown()[i];
        EXPECT_TRUE(box.text.startsWith(c.texts->text(1900).arg(QDir::toNativeSeparators(db()))));
        EXPECT_EQ(box.title, c.texts->text(1904));
        // Each offer says when its network was last saved.
        if (texts[i] == 1903) continue;
        const QDateTime saved = texts[i] == 1902     ? kKeptSaved
                                : tc.backupSavedLast ? kKeptSaved.addDays(1)
                                                     : kBackupSaved;
        const QString when = c.texts->text(2347).arg(zam::Regional::toText(zam::DateTime::fromQDateTime(saved)));
        EXPECT_TRUE(box.text.contains(when)) << box.text.toStdString();
    }
    // The failed restore's box names the file that could not be put in place and says why.
    if (restoreFails) {
        const QString& text = c.boxes->shown().back().text;
        const int chosen = texts[tc.answers.size() - 1];
        const QString offered = chosen == 1901 ? backup() : chosen == 1902 ? kept() : Upkeep::templatePath();
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(offered))) << text.toStdString();
        EXPECT_TRUE(text.contains(c.texts->text(tc.diskFull ? 1475 : 1718))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Error "))) << text.toStdString();
    }
    // The files offered stay as they were, and nothing half-written is left beside them.
    EXPECT_EQ(bytesAt(backup()), earlierBackup);
    EXPECT_EQ(bytesAt(kept()), keptCopy);
    expectNothingHalfWritten();
    const std::string becomes = tc.becomes;
    if (becomes.empty()) {
        EXPECT_FALSE(QFileInfo::exists(db()));
        return;
    }
    const QString from = becomes == "backup" ? backup() : becomes == "kept" ? kept() : Upkeep::templatePath();
    if (becomes != "template") {
        EXPECT_EQ(bytesAt(db()), bytesAt(from));
    } else {
        EXPECT_EQ(zamtest::rows(db(), QStringLiteral("SELECT count(*) FROM Locations")),
                  QStringList{QStringLiteral("0")});
        // A network of its own, not the template's.
        EXPECT_NE(storedIdentity(db()), storedIdentity(Upkeep::templatePath()));
        EXPECT_FALSE(storedIdentity(db()).isEmpty());
    }
    EXPECT_EQ(c.services.databaseFromTemplate, becomes == "template");

    // The exit of the run that opened it: an empty network begun in this run never replaces a backup.
    c.services.databaseLock.reset();
    c.services.system = std::make_shared<zam::cSystem>();
    ASSERT_TRUE(c.services.system->OpenDB(db()));
    const bool keepsBackup = becomes == "template" && tc.backup;
    if (keepsBackup) c.boxes->expectBox(BoxKind::Standard, 1907, MessageBoxes::Ok);
    Upkeep::DatabaseBackup(c.databaseFile());
    c.boxes->verify();
    EXPECT_EQ(bytesAt(backup()), keepsBackup ? earlierBackup : bytesAt(db()));
}

INSTANTIATE_TEST_SUITE_P(Cases, DbFileLifeMissing, ::testing::ValuesIn(kMissing), missingName);

// ---- a backup the start does not offer -----------------------------------------------------------

namespace {

struct NotOfferedCase {
    const char* name;
    std::function<void()> spoil; // what befell the backup
    int words;                   // the words of what is wrong with it, in the start's box
    QStringList also = {};
    bool savedBeforeExit = false; // the user saved the empty network before the exit
};

const NotOfferedCase kNotOffered[] = {
    {"newerVersion", [] { setVersion(backup(), "77.0"); }, 1905, {QStringLiteral("77.0")}},
    {"cutToHalf", [] { cutTo(backup(), QFileInfo(backup()).size() / 2); }, 1718},
    {"headerPageOverwritten",
     [] {
         QFile f(backup());
         ASSERT_TRUE(f.open(QIODevice::ReadWrite));
         f.write(QByteArray(4096, '\x5a'));
     },
     1919},
    {"valuesPageOverwritten", [] { zamtest::overwriteFirstPageOf(backup(), QStringLiteral("SystemValues")); }, 1718},
    {"versionThatIsNoNumber", [] { setVersion(backup(), "abc"); }, 1906, {QStringLiteral("abc")}},
    {"versionThatIsNoNumber_emptyNetworkSaved", [] { setVersion(backup(), "abc"); }, 1906, {}, true},
};

void PrintTo(const NotOfferedCase& tc, std::ostream* os)
{
    *os << tc.name;
}

std::string notOfferedName(const ::testing::TestParamInfo<NotOfferedCase>& info)
{
    return info.param.name;
}

class DbFileLifeBackupNotOffered : public ::testing::TestWithParam<NotOfferedCase> {
protected:
    void TearDown() override
    {
        releaseHolds();
        QDir(zam::ProgramFolder::file(QStringLiteral("Data"))).removeRecursively();
    }
};

} // namespace

// A backup the start cannot offer is named in its box with the reason; the empty network begun
// instead never takes its place at the exit, whatever the backup holds, saved or not.
TEST_P(DbFileLifeBackupNotOffered, start_saysWhy_andExitLeavesTheBackup)
{
    const NotOfferedCase& tc = GetParam();
    stageFolder(false);
    ASSERT_TRUE(QFile::remove(db()));
    tc.spoil();
    const std::optional<QByteArray> earlierBackup = bytesAt(backup());
    CoreServices c;
    c.boxes->expectBoxText(BoxKind::Standard, lead(c, 1903), MessageBoxes::Yes);
    ASSERT_TRUE(Upkeep::CheckDatabase(c.databaseFile()));
    c.boxes->verify();
    ASSERT_EQ(c.boxes->shown().size(), 1u);
    const QString& text = c.boxes->shown().front().text;
    EXPECT_TRUE(text.contains(c.texts->text(2346).arg(QDir::toNativeSeparators(backup()), QString())))
        << text.toStdString();
    EXPECT_TRUE(text.contains(lead(c, tc.words))) << text.toStdString();
    for (const QString& word : tc.also) EXPECT_TRUE(text.contains(word)) << word.toStdString();
    EXPECT_TRUE(c.services.databaseFromTemplate);

    c.services.databaseLock.reset();
    c.services.system = std::make_shared<zam::cSystem>();
    ASSERT_TRUE(c.services.system->OpenDB(db()));
    if (tc.savedBeforeExit) {
        c.services.system->setSystemName(QStringLiteral("Begun empty"));
        ASSERT_TRUE(Upkeep::saveNetwork(c.databaseFile()));
    }
    c.boxes->expectBox(BoxKind::Standard, 1907, MessageBoxes::Ok);
    Upkeep::DatabaseBackup(c.databaseFile());
    c.boxes->verify();
    EXPECT_EQ(bytesAt(backup()), earlierBackup);
}

INSTANTIATE_TEST_SUITE_P(Cases, DbFileLifeBackupNotOffered, ::testing::ValuesIn(kNotOffered), notOfferedName);

// ---- what stands at the backup's name at the exit ----------------------------------------------------

namespace {

QString aside(int n)
{
    return zam::ProgramFolder::file(n == 1 ? QStringLiteral("Data/VIdA-aside.cdb")
                                           : QStringLiteral("Data/VIdA-aside-%1.cdb").arg(n));
}

struct AsideCase {
    const char* name;
    std::function<void()> spoil; // what befell the backup
    int setAsideAs;              // the name it is set aside under (0: replaced as it stands)
    int taken = 0;               // the names of that row taken already, 1 up to this one
};

const AsideCase kAside[] = {
    {"newerVersion_setAside", [] { setVersion(backup(), "77.0"); }, 1},
    {"newerVersion_asideTaken_nextName", [] { setVersion(backup(), "77.0"); }, 2, 1},
    {"newerVersion_twoTaken_thirdName", [] { setVersion(backup(), "77.0"); }, 3, 2},
    {"versionThatIsNoNumber_setAside", [] { setVersion(backup(), "abc"); }, 1},
    {"cutToHalf_setAside", [] { cutTo(backup(), QFileInfo(backup()).size() / 2); }, 1},
    // Damage deep inside is found only page by page, which the exit spends on the new copy alone.
    {"damagedDeepInside_replaced", [] { zamtest::overwriteFirstPageOf(backup(), QStringLiteral("Controllers")); }, 0},
    {"anotherProgramsFile_setAside", [] { writeBytes(backup(), QByteArray(8192, '\x5a')); }, 1},
    {"databaseWithoutOurTables_setAside",
     [] {
         replaceBy(backup(), [](const QString& path) {
             zam::db::Schema::createEmpty(path);
             zamtest::exec(path, QStringLiteral("DROP TABLE HistoricalEvents"));
         });
     },
     1},
    {"empty_replaced", [] { writeBytes(backup(), QByteArray()); }, 0},
    {"whole_replaced", [] {}, 0},
};

void PrintTo(const AsideCase& tc, std::ostream* os)
{
    *os << tc.name;
}

std::string asideName(const ::testing::TestParamInfo<AsideCase>& info)
{
    return info.param.name;
}

class DbFileLifeBackupSetAside : public ::testing::TestWithParam<AsideCase> {
protected:
    void TearDown() override
    {
        releaseHolds();
        QDir(zam::ProgramFolder::file(QStringLiteral("Data"))).removeRecursively();
    }
};

// A run that opened the database file whole, as the program opens it at its start.
void openWhole(CoreServices& c)
{
    c.services.system = std::make_shared<zam::cSystem>();
    ASSERT_TRUE(c.services.system->OpenDB(db()));
    ASSERT_FALSE(c.services.system->LoadedInPart());
}

} // namespace

// The exit of a run that opened its network whole never writes over a file at the backup's name that
// this version cannot use: the file is set aside under the first free name beside it, bytes and all,
// the backup is then made, and the box names where the old file now is. A backup that is empty or
// whole is replaced without a word, as always.
TEST_P(DbFileLifeBackupSetAside, exit_setsAsideWhatItCannotUse_thenMakesTheBackup)
{
    const AsideCase& tc = GetParam();
    stageFolder(false);
    tc.spoil();
    std::vector<std::optional<QByteArray>> taken;
    for (int n = 1; n <= tc.taken; ++n) {
        saveNetwork(aside(n), 1, QStringLiteral("Taken %1").arg(n));
        taken.push_back(bytesAt(aside(n)));
    }
    const std::optional<QByteArray> earlierBackup = bytesAt(backup());
    ASSERT_TRUE(earlierBackup);
    CoreServices c;
    openWhole(c);
    if (tc.setAsideAs != 0) c.boxes->expectBoxText(BoxKind::Standard, lead(c, 2355), MessageBoxes::Ok);
    Upkeep::DatabaseBackup(c.databaseFile());
    c.boxes->verify();

    EXPECT_EQ(bytesAt(backup()), bytesAt(db()));
    for (int n = 1; n <= tc.taken; ++n) EXPECT_EQ(bytesAt(aside(n)), taken[size_t(n - 1)]) << n;
    if (tc.setAsideAs == 0) {
        EXPECT_TRUE(c.boxes->shown().empty());
        EXPECT_FALSE(QFileInfo::exists(aside(1)));
        return;
    }
    EXPECT_EQ(bytesAt(aside(tc.setAsideAs)), earlierBackup);
    EXPECT_FALSE(QFileInfo::exists(aside(tc.setAsideAs + 1)));
    ASSERT_EQ(c.boxes->shown().size(), 1u);
    const QString& text = c.boxes->shown().front().text;
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(aside(tc.setAsideAs)))) << text.toStdString();
    expectNothingHalfWritten();
}

INSTANTIATE_TEST_SUITE_P(Cases, DbFileLifeBackupSetAside, ::testing::ValuesIn(kAside), asideName);

// A file at the backup's name that cannot be set aside is left as it was, no backup is made, and the
// box says so with the reason.
TEST(DbFileLifeBackupSetAside, renameRefused_noBackup_saysWhy)
{
    stageFolder(false);
    setVersion(backup(), "77.0");
    const std::optional<QByteArray> earlierBackup = bytesAt(backup());
    // The superuser is stopped by the file's immutable attribute, anyone else by the folder's mode.
    g_unwritable = std::make_unique<zamtest::Unwritable>(
        ::geteuid() == 0 ? backup() : zam::ProgramFolder::file(QStringLiteral("Data")));
    if (!g_unwritable->made()) GTEST_SKIP() << "writing cannot be taken away from this process";
    CoreServices c;
    openWhole(c);
    c.boxes->expectBoxText(BoxKind::Standard, lead(c, 2354), MessageBoxes::Ok);
    Upkeep::DatabaseBackup(c.databaseFile());
    c.boxes->verify();
    g_unwritable.reset();
    EXPECT_EQ(bytesAt(backup()), earlierBackup);
    EXPECT_FALSE(QFileInfo::exists(aside(1)));
    const QString& text = c.boxes->shown().back().text;
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(backup()))) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromLocal8Bit(std::strerror(::geteuid() == 0 ? EPERM : EACCES))))
        << text.toStdString();
    releaseHolds();
    QDir(zam::ProgramFolder::file(QStringLiteral("Data"))).removeRecursively();
}

// ---- the way back the exit's box names ---------------------------------------------------------------

namespace {

struct WayBackCase {
    const char* name;
    std::function<void()> spoil; // what befell the file at the backup's name
    int words;                   // the words of what it is; 0: a backup this version goes back to
    QStringList also = {};
};

const WayBackCase kWayBack[] = {
    {"whole_saysHowToGoBack", [] {}, 0},
    {"newerVersion", [] { setVersion(backup(), "77.0"); }, 1905, {QStringLiteral("77.0")}},
    {"versionThatIsNoNumber", [] { setVersion(backup(), "abc"); }, 1906, {QStringLiteral("abc")}},
    {"headerPageOverwritten",
     [] {
         QFile f(backup());
         ASSERT_TRUE(f.open(QIODevice::ReadWrite));
         f.write(QByteArray(4096, '\x5a'));
     },
     1919},
    {"anotherProgramsFile", [] { writeBytes(backup(), QByteArray(8192, '\x5a')); }, 1919},
    {"databaseWithoutOurTables",
     [] {
         replaceBy(backup(), [](const QString& path) {
             zam::db::Schema::createEmpty(path);
             zamtest::exec(path, QStringLiteral("DROP TABLE HistoricalEvents"));
         });
     },
     1919},
    {"cutToHalf", [] { cutTo(backup(), QFileInfo(backup()).size() / 2); }, 1718},
    {"empty", [] { writeBytes(backup(), QByteArray()); }, 1717},
};

void PrintTo(const WayBackCase& tc, std::ostream* os)
{
    *os << tc.name;
}

std::string wayBackName(const ::testing::TestParamInfo<WayBackCase>& info)
{
    return info.param.name;
}

class DbFileLifeWayBack : public ::testing::TestWithParam<WayBackCase> {
protected:
    void TearDown() override
    {
        releaseHolds();
        QDir(zam::ProgramFolder::file(QStringLiteral("Data"))).removeRecursively();
    }
};

} // namespace

// An exit that keeps the backup as it was (the database file gone under the run) tells the user how
// to go back to the backup only where it is a database this version opens. Any other file at the
// backup's name is left as it was, and the box says what it is instead of advising to copy it over
// the database file.
TEST_P(DbFileLifeWayBack, exitKeepsTheBackup_advisesCopyingItOnlyWhereThisVersionOpensIt)
{
    const WayBackCase& tc = GetParam();
    stageFolder(false);
    tc.spoil();
    ASSERT_TRUE(QFile::remove(db()));
    const std::optional<QByteArray> earlierBackup = bytesAt(backup());
    CoreServices c;
    c.boxes->expectBoxText(BoxKind::Standard, lead(c, 1702), MessageBoxes::Ok);
    Upkeep::DatabaseBackup(c.databaseFile());
    c.boxes->verify();
    EXPECT_EQ(bytesAt(backup()), earlierBackup);
    ASSERT_EQ(c.boxes->shown().size(), 1u);
    const QString& text = c.boxes->shown().front().text;
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(backup()))) << text.toStdString();
    if (tc.words == 0) {
        EXPECT_TRUE(text.contains(lead(c, 1703))) << text.toStdString();
        EXPECT_FALSE(text.contains(lead(c, 2350))) << text.toStdString();
        return;
    }
    EXPECT_FALSE(text.contains(lead(c, 1703))) << text.toStdString();
    // The advice itself ("... copy it over the database file under the name ..."), in no box.
    const QString advice = c.texts->text(1703).section(QStringLiteral("%1"), 1).section(QStringLiteral("%2"), 0, 0);
    ASSERT_FALSE(advice.trimmed().isEmpty());
    EXPECT_FALSE(text.contains(advice)) << text.toStdString();
    EXPECT_TRUE(text.contains(lead(c, 2350))) << text.toStdString();
    EXPECT_TRUE(text.contains(lead(c, tc.words))) << text.toStdString();
    for (const QString& word : tc.also) EXPECT_TRUE(text.contains(word)) << word.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, DbFileLifeWayBack, ::testing::ValuesIn(kWayBack), wayBackName);

// ---- the network kept in a new file ----------------------------------------------------------------

// The database file deleted under the run, the network kept in a new file by the save: the exit's
// box names that file (not the older backup), and the next start offers it first, with the time of
// its save.
TEST(DbFileLifeKeptCopy, exitNamesTheKeptCopy_andTheNextStartOffersItFirst)
{
    stageFolder(false);
    const std::optional<QByteArray> earlierBackup = bytesAt(backup());
    {
        CoreServices c;
        c.services.system = std::make_shared<zam::cSystem>();
        ASSERT_TRUE(c.services.system->OpenDB(db()));
        c.services.system->setSystemName(QStringLiteral("Latest work"));
        c.services.system->setsaveDirty(true);
        ASSERT_TRUE(QFile::remove(db()));
        c.boxes->expectBoxText(BoxKind::Standard, lead(c, 1705), MessageBoxes::Yes);
        c.boxes->expectBoxText(BoxKind::Standard, lead(c, 1711), MessageBoxes::Ok);
        EXPECT_FALSE(Upkeep::saveNetwork(c.databaseFile()));
        c.boxes->verify();
        ASSERT_EQ(zam::db::storedSystem(kept())->name, QStringLiteral("Latest work"));
        EXPECT_EQ(c.services.networkKeptIn, kept());

        c.boxes->expectBoxText(BoxKind::Standard, lead(c, 1702), MessageBoxes::Ok);
        Upkeep::DatabaseBackup(c.databaseFile());
        c.boxes->verify();
        const QString& text = c.boxes->shown().back().text;
        EXPECT_TRUE(text.contains(lead(c, 2348))) << text.toStdString();
        EXPECT_TRUE(text.contains(QDir::toNativeSeparators(kept()))) << text.toStdString();
        EXPECT_FALSE(text.contains(lead(c, 1703))) << text.toStdString();
        EXPECT_EQ(bytesAt(backup()), earlierBackup);
    }
    CoreServices next;
    next.boxes->expectBoxText(BoxKind::Standard, lead(next, 1902), MessageBoxes::Yes);
    ASSERT_TRUE(Upkeep::CheckDatabase(next.databaseFile()));
    next.boxes->verify();
    const QString& offer = next.boxes->shown().front().text;
    EXPECT_TRUE(offer.contains(QDir::toNativeSeparators(kept()))) << offer.toStdString();
    EXPECT_TRUE(offer.contains(lead(next, 2347))) << offer.toStdString();
    EXPECT_EQ(bytesAt(db()), bytesAt(kept()));
    next.services.databaseLock.reset();
    releaseHolds();
    QDir(zam::ProgramFolder::file(QStringLiteral("Data"))).removeRecursively();
}

// ---- a start without the database folder -----------------------------------------------------------

namespace {

enum class Record { None, Here, Elsewhere };          // what the settings say was opened before
enum class Folder { TemplateOnly, Gone };             // what is left of the database's folder
enum class Chosen { Nothing, MovedNetwork, Foreign }; // what the search for the file answers

struct MovedAwayCase {
    const char* name;
    Record record;
    Folder folder;
    std::vector<int> answers;   // to the moved-away box in turn (Yes: look for the file)
    std::vector<Chosen> chosen; // what the file dialog answers, for each Yes in turn
    const char* becomes;        // what stands in the database's place afterwards: "template", "moved", ""
};

const MovedAwayCase kMovedAway[] = {
    {"firstStart_templateWithoutAWord", Record::None, Folder::TemplateOnly, {}, {}, "template"},
    {"recordOfAnotherFile_templateWithoutAWord", Record::Elsewhere, Folder::TemplateOnly, {}, {}, "template"},
    {"folderEmptied_emptyNetworkChosen", Record::Here, Folder::TemplateOnly, {MessageBoxes::No}, {}, "template"},
    {"folderEmptied_quit_writesNothing", Record::Here, Folder::TemplateOnly, {MessageBoxes::Cancel}, {}, ""},
    {"folderMovedAway_quit_writesNothing", Record::Here, Folder::Gone, {MessageBoxes::Cancel}, {}, ""},
    {"folderMovedAway_fileFound_putInPlace",
     Record::Here,
     Folder::Gone,
     {MessageBoxes::Yes},
     {Chosen::MovedNetwork},
     "moved"},
    {"folderMovedAway_noFileChosen_thenQuit",
     Record::Here,
     Folder::Gone,
     {MessageBoxes::Yes, MessageBoxes::Cancel},
     {Chosen::Nothing},
     ""},
    {"folderMovedAway_foreignFileRefused_thenQuit",
     Record::Here,
     Folder::Gone,
     {MessageBoxes::Yes, MessageBoxes::Cancel},
     {Chosen::Foreign},
     ""},
};

void PrintTo(const MovedAwayCase& tc, std::ostream* os)
{
    *os << tc.name;
}

class DbFileLifeMovedAway : public ::testing::TestWithParam<MovedAwayCase> {
protected:
    void TearDown() override
    {
        releaseHolds();
        QDir(zam::ProgramFolder::file(QStringLiteral("Data"))).removeRecursively();
    }
};

std::string movedAwayName(const ::testing::TestParamInfo<MovedAwayCase>& info)
{
    return info.param.name;
}

QString recorded(const CoreServices& c, const char* name)
{
    return c.services.settings->readWhole(zam::SettingsStore::kSettingsKey, QString::fromLatin1(name)).text;
}

// Opens the network in the database file as the program does; its number of controllers.
int openAsTheProgram(CoreServices& c)
{
    zam::cSystem network;
    Upkeep::openNetwork(c.databaseFile(), network, db());
    return int(network.Controllers()->count());
}

// The boxes of a row in turn: the moved-away box for each answer, and after a foreign file chosen,
// its refusal.
void expectMovedAwayBoxes(CoreServices& c, const MovedAwayCase& tc)
{
    for (size_t i = 0, search = 0; i < tc.answers.size(); ++i) {
        c.boxes->expectBoxText(BoxKind::Standard, lead(c, 2122), tc.answers[i]);
        if (tc.answers[i] == MessageBoxes::Yes && tc.chosen.at(search++) == Chosen::Foreign)
            c.boxes->expectBoxText(BoxKind::Standard, lead(c, 2126), MessageBoxes::Ok);
    }
}

// The folder as the row leaves it: a network opened from it before (or none, or another file's),
// then its files, or the whole folder, gone.
void stageMovedAway(CoreServices& c, const MovedAwayCase& tc)
{
    stageFolder(false);
    if (tc.record == Record::Here) openAsTheProgram(c);
    if (tc.record == Record::Elsewhere)
        c.services.settings->writeString(zam::SettingsStore::kSettingsKey, QStringLiteral("LastDatabase"),
                                         movedData() + QStringLiteral("/DareV.mdb"));
    if (tc.folder == Folder::Gone) {
        ASSERT_TRUE(QDir().rename(QFileInfo(db()).absolutePath(), movedData()));
        return;
    }
    ASSERT_TRUE(QDir().mkpath(movedData()));
    ASSERT_TRUE(QFile::rename(db(), movedData() + QStringLiteral("/DareV.mdb")));
    ASSERT_TRUE(QFile::remove(backup()));
}

} // namespace

// A start without the database file nor anything beside it: silent where no network was opened from
// the file before (a first start); otherwise the box names the file and the network last opened, and
// nothing is written before the user's answer: the file found is put in place (left where it was),
// an empty network is made from the template, or the start ends with nothing written at all.
TEST_P(DbFileLifeMovedAway, start_tellsAFolderMovedAway_fromAFirstStart)
{
    const MovedAwayCase& tc = GetParam();
    CoreServices c;
    stageMovedAway(c, tc);
    const QString movedDb = movedData() + QStringLiteral("/DareV.mdb");
    const QString foreign = zam::ProgramFolder::file(QStringLiteral("notes.mdb"));
    writeBytes(foreign, "PK\x03\x04 an archive, not a database");
    const std::optional<QByteArray> moved = bytesAt(movedDb);
    const std::optional<QByteArray> settingsBefore = bytesAt(c.dir.filePath(QStringLiteral("Zamo.ini")));
    const QStringList dataBefore = QDir(QFileInfo(db()).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden);
    size_t searched = 0;
    c.services.files = zamtest::answeringDatabaseFiles([&](const QString& title, const QString&) {
        EXPECT_EQ(title, c.texts->text(2125));
        EXPECT_FALSE(QFileInfo::exists(db())) << "written before the user chose";
        const Chosen answer = searched < tc.chosen.size() ? tc.chosen[searched] : Chosen::Nothing;
        ++searched;
        return answer == Chosen::MovedNetwork ? movedDb : answer == Chosen::Foreign ? foreign : QString();
    });
    expectMovedAwayBoxes(c, tc);
    const std::string becomes = tc.becomes;
    EXPECT_EQ(Upkeep::CheckDatabase(c.databaseFile()), !becomes.empty());
    c.boxes->verify();
    EXPECT_EQ(searched, tc.chosen.size());
    for (const zamtest::ShownBox& box : c.boxes->shown()) {
        if (!box.text.startsWith(lead(c, 2122))) continue;
        EXPECT_TRUE(box.text.contains(QDir::toNativeSeparators(db())));
        EXPECT_TRUE(
            box.text.contains(c.texts->text(2123).arg(QStringLiteral("Worked on")).section(QLatin1Char('%'), 0, 0)));
        EXPECT_EQ(box.title, c.texts->text(1904));
    }
    // What was found stays where it was.
    EXPECT_EQ(bytesAt(movedDb), moved);
    c.services.databaseLock.reset();
    if (becomes.empty()) {
        // Ended: nothing was written, not even the settings.
        if (tc.folder == Folder::Gone) {
            EXPECT_FALSE(QFileInfo::exists(QFileInfo(db()).absolutePath()));
        }
        EXPECT_EQ(QDir(QFileInfo(db()).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden), dataBefore);
        EXPECT_EQ(bytesAt(c.dir.filePath(QStringLiteral("Zamo.ini"))), settingsBefore);
        return;
    }
    if (becomes == "moved")
        EXPECT_EQ(bytesAt(db()), moved);
    else
        EXPECT_EQ(zamtest::rows(db(), QStringLiteral("SELECT count(*) FROM Locations")),
                  QStringList{QStringLiteral("0")});
    // Begun empty, at a first start too: the exit never copies it over a file at the backup's name.
    EXPECT_EQ(c.services.databaseFromTemplate, becomes == "template");
    // The opening records what it opened and where: the next start tells this folder moved away.
    const int controllers = openAsTheProgram(c);
    EXPECT_EQ(recorded(c, "LastDatabase"), QDir::cleanPath(db()));
    EXPECT_EQ(recorded(c, "LastControllerCount"), QString::number(controllers));
    if (becomes == "moved") {
        EXPECT_EQ(recorded(c, "LastSystemName"), QStringLiteral("Worked on"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DbFileLifeMovedAway, ::testing::ValuesIn(kMovedAway), movedAwayName);

// ---- the table itself -----------------------------------------------------------------------------

// Every moment has its answer for every condition it can meet: the start, the opening, the save and
// the exit's backup for what stands at the database's name or befalls its write; the kept copy, the
// export and the printout for what stands at the name they write or befalls their write. A moment
// that goes on shows no box; one that stops always shows one.
TEST(DbFileLifeReactions, everyConditionEachMomentMeets_hasItsAnswer)
{
    using C = Condition;
    using M = Life::Moment;
    struct Meets {
        M moment;
        std::vector<C> conditions;
    };
    const std::vector<C> atTheName = {C::Whole, C::Missing, C::Empty,  C::Cut,          C::Foreign,   C::ForeignObjects,
                                      C::Pipe,  C::Device,  C::Folder, C::DanglingLink, C::Unreadable};
    const auto plus = [](std::vector<C> a, const std::vector<C>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<C> written = {C::Missing,  C::Whole,    C::Folder, C::Pipe,     C::Device,     C::DanglingLink,
                                    C::NoFolder, C::ReadOnly, C::Denied, C::DiskFull, C::WriteFailed};
    const Meets meets[] = {
        {M::Start, plus(atTheName, {C::MovedAway, C::Damaged, C::NewerVersion, C::UnknownVersion, C::ReadOnly,
                                    C::Denied, C::Locked, C::DiskFull, C::WriteFailed})},
        {M::Open,
         {C::Whole, C::Damaged, C::Empty, C::Cut, C::Foreign, C::ForeignObjects, C::NewerVersion, C::UnknownVersion,
          C::Pipe, C::Device, C::Folder, C::DanglingLink, C::Locked}},
        {M::Save, plus(atTheName, {C::Damaged, C::NoFolder, C::ReadOnly, C::Denied, C::DiskFull, C::Locked,
                                   C::ChangedInPlace, C::OtherNetwork})},
        {M::KeptCopy, plus(written, {C::Damaged})},
        {M::ExitBackup, plus(atTheName, {C::Damaged, C::NewerVersion, C::UnknownVersion, C::ReadOnly, C::Denied,
                                         C::DiskFull, C::Locked, C::NoFolder, C::WriteFailed, C::OtherNetwork})},
        {M::Export, written},
        {M::Printout, written},
    };
    for (const Meets& m : meets) {
        for (const C c : m.conditions) {
            SCOPED_TRACE(testing::Message() << "moment " << int(m.moment) << ", condition " << int(c));
            const Life::Reaction r = Life::reaction(c, m.moment);
            EXPECT_NE(r.action, Life::Action::NotMet);
            const bool goesOn = r.action == Life::Action::Proceed || r.action == Life::Action::NewName;
            EXPECT_EQ(goesOn, r.text == 0);
        }
    }
    // The exit's backup is replaced only by a whole database.
    for (int i = 0; i < Life::kConditionCount; ++i) {
        const Life::Action a = Life::reaction(Condition(i), M::ExitBackup).action;
        EXPECT_TRUE(a == (Condition(i) == C::Whole ? Life::Action::Proceed : Life::Action::KeepBackup) ||
                    a == Life::Action::NotMet)
            << i;
    }
}

// The start's clean-up removes the names the program makes, matched whole: a user's file whose name
// is one of them followed by a line break stays.
TEST(DbFileLifeCleanUp, namesFollowedByALineBreak_areTheUsers)
{
    QDir(zam::ProgramFolder::file(QStringLiteral("Data"))).removeRecursively();
    QDir data(zam::ProgramFolder::file(QStringLiteral("Data")));
    ASSERT_TRUE(data.mkpath(QStringLiteral(".")));
    const QStringList ours = {QStringLiteral(".DareV-kept.mdb.3k9.partial"), QStringLiteral(".VIdA.cdb.1f.partial"),
                              QStringLiteral(".DareV.mdb.z0.partial"), QStringLiteral(".DareV.mdb.z0.partial-journal")};
    const QStringList users = {
        QStringLiteral(".DareV-kept.mdb.3k9.partial\n"), QStringLiteral(".DareV-kept.mdb.3k9.partial-journal\n"),
        QStringLiteral(".VIdA.cdb.1f.partial\n"),        QStringLiteral(".DareV.mdb.z0.partial\n"),
        QStringLiteral(".DareV.mdb.z0.writing"),         QStringLiteral(".DareVXmdb.z0.partial")};
    for (const QString& name : ours + users) writeBytes(data.filePath(name), "x");
    EXPECT_EQ(Upkeep::removeLeftoverCopies(), int(ours.size()));
    for (const QString& name : ours) EXPECT_FALSE(QFileInfo::exists(data.filePath(name)));
    for (const QString& name : users) EXPECT_TRUE(QFileInfo::exists(data.filePath(name))) << name.toStdString();
    data.removeRecursively();
}

// The start's clean-up removes the Overview printout's day spools that a run cut short left in the
// program's folder, matched whole: a name with anything after it, another ending or another base is
// the user's and stays, and so does a spool's name in another folder.
TEST(DbFileLifeCleanUp, start_removesThePrintoutsLeftoverSpools_byTheirExactNames)
{
    stageFolder(false);
    const QDir home(zam::ProgramFolder::path());
    // QTemporaryFile's template ".summary-XXXXXX.spool": its X's become six letters.
    const QStringList ours = {QStringLiteral(".summary-aBcDeF.spool"), QStringLiteral(".summary-ZZZZZZ.spool"),
                              QStringLiteral(".summary-qwerty.spool")};
    const QStringList users = {
        QStringLiteral(".summary-aBcDeF.spool\n"),       QStringLiteral(".summary-aBcDeF.spool.bak"),
        QStringLiteral(".summary-aBcDe.spool"),          QStringLiteral(".summary-aBcDeFg.spool"),
        QStringLiteral(".summary-000000.spool"),         QStringLiteral(".summary-aB_DeF.spool"),
        QStringLiteral("summary-aBcDeF.spool"),          QStringLiteral(".Summary-aBcDeF.spool"),
        QStringLiteral(".summary-aBcDeF.spool-journal"), QStringLiteral(".report-aBcDeF.spool"),
        QStringLiteral("Data/.summary-aBcDeF.spool")};
    for (const QString& name : ours + users) writeBytes(home.filePath(name), "x");
    ASSERT_TRUE(home.mkpath(QStringLiteral(".summary-folder.spool")));
    CoreServices c;
    EXPECT_TRUE(Upkeep::CheckDatabase(c.databaseFile()));
    c.boxes->verify();
    c.services.databaseLock.reset();
    for (const QString& name : ours) EXPECT_FALSE(QFileInfo::exists(home.filePath(name))) << name.toStdString();
    for (const QString& name : users) EXPECT_TRUE(QFileInfo::exists(home.filePath(name))) << name.toStdString();
    EXPECT_TRUE(QFileInfo(home.filePath(QStringLiteral(".summary-folder.spool"))).isDir());
    for (const QString& name : users + ours) QFile::remove(home.filePath(name));
    home.rmdir(QStringLiteral(".summary-folder.spool"));
}

// ---- the kept copy --------------------------------------------------------------------------------

namespace {

struct KeptCase {
    const char* name;
    std::function<void()> make; // what stands at the kept copy's first name
    rlim_t sizeLimit;           // the save and the copy run on a disk that takes no more than this
    int stop;                   // the save's box (answered Yes: keep the network in a new file)
    int then;                   // the next box: where the copy went (Ok), or the folder refused (No)
    const char* becomes;        // the kept copy's name, or "" when none was made
    int words = 0;              // the words of what is wrong that the refusal holds
    std::function<void(const QString& written)> spoil = {}; // befalls the copy before its check
};

// What a failing disk or another program may do to the copy between its write and its check.
void overwriteTheMiddle(const QString& written)
{
    QFile f(written);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(f.size() / 2));
    ASSERT_EQ(f.write(QByteArray(8192, '\x5a')), 8192);
}
void renameTheNetwork(const QString& written)
{
    zamtest::exec(written, QStringLiteral("UPDATE Systems SET SystemName = 'Another network'"));
}

const KeptCase kKept[] = {
    {"nameFree", [] {}, 0, 1230, 1416, "DareV-kept.mdb"},
    {"nameTakenByAFile", [] { writeBytes(kept(), "someone's"); }, 0, 1230, 1416, "DareV-kept-2.mdb"},
    {"nameTakenByAFolder", [] { ASSERT_TRUE(QDir().mkpath(kept())); }, 0, 1230, 1416, "DareV-kept-2.mdb"},
    {"nameTakenByAPipe", [] { ASSERT_EQ(::mkfifo(QFile::encodeName(kept()).constData(), 0600), 0); }, 0, 1230, 1416,
     "DareV-kept-2.mdb"},
    {"nameTakenByALinkToNothing", [] { ASSERT_TRUE(QFile::link(kept() + QStringLiteral(".gone"), kept())); }, 0, 1230,
     1416, "DareV-kept-2.mdb"},
    // The save stops on the full disk; the copy, in the folder chosen then, meets a full disk too:
    // said, nothing left there.
    {"diskFull", [] { ASSERT_TRUE(g_disks.front()->fillLeaving(0) && g_disks.back()->fillLeaving(0)); }, 0, 1942, 1714,
     "", 1475},
    // The copy fails its check (no whole database, or not the open network): said, nothing named, and
    // nothing left of the hidden file nor of the database library's journal.
    {"copyNotWhole", [] {}, 0, 1230, 1714, "", 1718, overwriteTheMiddle},
    {"copyOfAnotherNetwork", [] {}, 0, 1230, 1714, "", 2128, renameTheNetwork},
};

void PrintTo(const KeptCase& tc, std::ostream* os)
{
    *os << tc.name;
}

class DbFileLifeKeptCopy : public ::testing::TestWithParam<KeptCase> {
protected:
    void TearDown() override
    {
        releaseHolds();
        QDir(zam::ProgramFolder::file(QStringLiteral("Data"))).removeRecursively();
    }
};

std::string keptName(const ::testing::TestParamInfo<KeptCase>& info)
{
    return info.param.name;
}

} // namespace

// The kept copy is written by the checked write: under a hidden name, checked (it opens whole and
// holds the network) and only then given a name no file has; what stands at a name is passed over,
// a folder that cannot take it is said, and nothing half-written stays.
TEST_P(DbFileLifeKeptCopy, keptCopy_takesAFreeName_orSaysWhy_nothingLeft)
{
    const KeptCase& tc = GetParam();
    const bool full = std::string(tc.name) == "diskFull";
    stageFolder(false, full);
    const QTemporaryDir chosen;
    if (full && !mountSmallDisk(chosen.path())) GTEST_SKIP() << zamtest::SmallDisk::cannotMount();
    CoreServices c;
    c.services.files = zamtest::answeringFolders([&](const QString&, const QString&) { return chosen.path(); });
    c.services.keptCopyWritten = tc.spoil;
    c.services.system = std::make_shared<zam::cSystem>();
    ASSERT_TRUE(c.services.system->OpenDB(db()));
    c.services.system->setSystemName(QStringLiteral("Kept here"));
    c.services.system->setsaveDirty(true);
    tc.make();
    // Another program's save into the file stops the save (unless the disk stops it first).
    if (tc.stop == 1230) saveNetwork(db(), 4, QStringLiteral("Another network"));
    const std::optional<QByteArray> database = bytesAt(db());
    const std::optional<QByteArray> taken = bytesAt(kept());
    const QStringList beside =
        QDir(QFileInfo(db()).absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    c.boxes->expectBoxText(BoxKind::Standard, lead(c, tc.stop), MessageBoxes::Yes);
    c.boxes->expectBoxText(BoxKind::Standard, lead(c, tc.then), *tc.becomes ? MessageBoxes::Ok : MessageBoxes::No);
    EXPECT_FALSE(withinTime<bool>(
        [&] {
            std::optional<FileSizeLimit> limit;
            if (tc.sizeLimit) limit.emplace(tc.sizeLimit);
            return Upkeep::saveNetwork(c.databaseFile());
        },
        kept()));
    c.boxes->verify();
    EXPECT_EQ(bytesAt(db()), database);
    if (std::string(tc.becomes) != "DareV-kept.mdb") {
        EXPECT_EQ(bytesAt(kept()), taken) << "what stood at the first name stays";
    }
    if (*tc.becomes) {
        const QString copy = zam::ProgramFolder::file(QStringLiteral("Data/") + QString::fromLatin1(tc.becomes));
        EXPECT_EQ(zam::db::storedSystem(copy)->name, QStringLiteral("Kept here"));
        EXPECT_EQ(Life::examine(copy, Life::Depth::Whole), Condition::Whole);
    } else {
        EXPECT_TRUE(c.boxes->shown().back().text.contains(c.texts->text(tc.words)))
            << c.boxes->shown().back().text.toStdString();
        EXPECT_FALSE(QFileInfo::exists(kept()));
        EXPECT_EQ(QDir(chosen.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
        // Beside the database: only what stood there before.
        EXPECT_EQ(QDir(QFileInfo(db()).absolutePath()).entryList(QDir::Files | QDir::Hidden | QDir::System), beside);
    }
    expectNothingHalfWritten();
}

INSTANTIATE_TEST_SUITE_P(Cases, DbFileLifeKeptCopy, ::testing::ValuesIn(kKept), keptName);

// ---- the export's and the printout's writes --------------------------------------------------------

namespace {

struct WriteCase {
    const char* name;
    std::function<QString(const QString& folder)> make; // sets the scene in folder; the path written
    rlim_t sizeLimit;                                   // the disk takes no more than this (0: no limit)
    Condition met;                                      // what the write meets
    bool written;
};

const QByteArray kOld = "the old file";

QString oldFileIn(const QString& folder)
{
    const QString path = folder + QStringLiteral("/out.pdf");
    writeBytes(path, kOld);
    return path;
}

const WriteCase kWrites[] = {
    {"newName", [](const QString& f) { return f + QStringLiteral("/out.pdf"); }, 0, Condition::Missing, true},
    {"oldFile", oldFileIn, 0, Condition::Whole, true},
    {"folder",
     [](const QString& f) {
         QDir().mkpath(f + QStringLiteral("/out.pdf"));
         return f + QStringLiteral("/out.pdf");
     },
     0, Condition::Folder, false},
    {"pipe",
     [](const QString& f) {
         ::mkfifo(QFile::encodeName(f + QStringLiteral("/out.pdf")).constData(), 0600);
         return f + QStringLiteral("/out.pdf");
     },
     0, Condition::Pipe, false},
    {"linkToADevice",
     [](const QString& f) {
         QFile::link(QStringLiteral("/dev/null"), f + QStringLiteral("/out.pdf"));
         return f + QStringLiteral("/out.pdf");
     },
     0, Condition::Pipe, false},
    {"noFolder", [](const QString& f) { return f + QStringLiteral("/gone/out.pdf"); }, 0, Condition::NoFolder, false},
    {"diskFullOverAnOldFile", oldFileIn, rlim_t(1024), Condition::DiskFull, false},
    {"folderNotAllowed",
     [](const QString& f) {
         const QString path = oldFileIn(f);
         g_unwritable = std::make_unique<zamtest::Unwritable>(f);
         return path;
     },
     0, Condition::Denied, false},
};

void PrintTo(const WriteCase& tc, std::ostream* os)
{
    *os << tc.name;
}

class DbFileLifeWrites : public ::testing::TestWithParam<WriteCase> {
protected:
    void TearDown() override { releaseHolds(); }
};

std::string writeName(const ::testing::TestParamInfo<WriteCase>& info)
{
    return info.param.name;
}

} // namespace

// An export (CSV) and a printout (PDF) are written by the same checked write: a folder, a pipe or a
// device at the name is refused before anything is opened, a failed write leaves the old file (or
// none) and nothing beside it, and the box's first words are the table's at each moment.
TEST_P(DbFileLifeWrites, exportAndPrintout_writeWholeOrKeepTheOldFile_andSayWhy)
{
    const WriteCase& tc = GetParam();
    for (const Life::Moment moment : {Life::Moment::Export, Life::Moment::Printout}) {
        SCOPED_TRACE(moment == Life::Moment::Export ? "export" : "printout");
        releaseHolds();
        const QTemporaryDir dir;
        const QString path = tc.make(dir.path());
        if (g_unwritable && !g_unwritable->made()) GTEST_SKIP() << "writing cannot be taken away from this process";
        QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        const std::optional<QByteArray> old = bytesAt(path);
        const QByteArray data(64 * 1024, 'n');
        zamo::WriteFailure failure;
        const bool written = withinTime<bool>(
            [&] {
                std::optional<FileSizeLimit> limit;
                if (tc.sizeLimit) limit.emplace(tc.sizeLimit);
                return zamo::CheckedFile::writeWhole(path, data, &failure);
            },
            path);
        EXPECT_EQ(written, tc.written);
        EXPECT_EQ(bytesAt(path), written ? std::optional<QByteArray>(data) : old);
        // Nothing beside it: only the file written, where there was none.
        if (written && !before.contains(QStringLiteral("out.pdf"))) before << QStringLiteral("out.pdf");
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        const Life::Reaction r = Life::reaction(tc.met, moment);
        if (written) {
            EXPECT_EQ(r.action, Life::Action::Proceed);
            continue;
        }
        EXPECT_EQ(Life::writeFailureCondition(failure), tc.met);
        // The box: the refusal of what stands there, or the failed write's text and reason.
        CoreServices c;
        if (r.action == Life::Action::RefuseTarget) {
            EXPECT_EQ(zamo::writeTargetRefusal(*c.texts, path, failure.target), c.texts->text(r.text).arg(path));
        } else {
            EXPECT_EQ(r.action, Life::Action::KeepOldFile);
            EXPECT_EQ(Life::failedWriteText(failure, moment), moment == Life::Moment::Export ? 635 : 1581);
            EXPECT_FALSE(zamo::writeFailureReason(*c.texts, failure).isEmpty());
        }
        g_unwritable.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DbFileLifeWrites, ::testing::ValuesIn(kWrites), writeName);
