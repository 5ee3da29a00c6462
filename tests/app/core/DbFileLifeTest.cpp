// What can happen to the database file, met at each moment of its life the program has: the start,
// the opening and the exit's backup. Each row makes one condition in a fresh program folder (a
// database holding a network, its backup holding an earlier one, and where the row says, a kept
// copy), runs each moment that meets it, and checks what is on disk afterwards, the box's words, and
// that no moment waits on what stands at the file's name.
#include "CoreFixture.h"

#include "library/DbTestUtil.h"
#include "library/NetworkFixture.h"

#include "core/DatabaseLock.h"
#include "core/DatabaseUpkeep.h"
#include "core/DbFileLife.h"

#include "zamcore/DbSchema.h"
#include "zamcore/cSystem.h"
#include "zamplatform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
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

// The files of the folder before a moment: a template, a database of 2 sites, a backup of 1 site
// (what the exit made last time), and with a kept copy where the row asks for one.
void stageFolder(bool withKept)
{
    QDir(zam::ProgramFolder::file(QStringLiteral("Data"))).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(zam::ProgramFolder::file(QStringLiteral("Data"))));
    zam::db::Schema::createTemplate(Upkeep::templatePath());
    saveNetwork(backup(), 1, QStringLiteral("Backed up"));
    saveNetwork(db(), 2, QStringLiteral("Worked on"));
    if (withKept) saveNetwork(kept(), 3, QStringLiteral("Kept"));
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
    rlim_t sizeLimit = 0;       // the exit runs on a disk that takes no more than this (0: no limit)
};

// Another run of the program holding the database for its run (released after each row).
std::unique_ptr<zamo::DatabaseLock> g_otherRun;

const auto kFifo = [] { ASSERT_TRUE(QFile::remove(db()) && ::mkfifo(QFile::encodeName(db()).constData(), 0600) == 0); };

const Row kRows[] = {
    {"whole", [] {}, Condition::Whole, Expect{}, Expect{}, Expect{}},
    {"emptied", [] { cutTo(db(), 0); }, Condition::Empty, Expect{false, 1101, 1717}, std::nullopt,
     Expect{false, 1701, 1717}},
    {"cutShort", [] { cutTo(db(), 4096); }, Condition::Cut, Expect{false, 1101, 1718}, std::nullopt,
     Expect{false, 1701, 1718}},
    {"damagedInTheMiddle",
     [] {
         QFile f(db());
         ASSERT_TRUE(f.open(QIODevice::ReadWrite));
         f.seek(f.size() / 2);
         f.write(QByteArray(8192, '\x5a'));
     },
     std::nullopt, std::nullopt, std::nullopt, Expect{false, 1701, 1718}},
    {"anotherProgramsFile", [] { writeBytes(db(), "Site notes, not a database\n"); }, Condition::Foreign,
     Expect{false, 1101, 1919}, std::nullopt, Expect{false, 1701, 1919}},
    {"anotherProgramsDatabase",
     [] {
         replaceBy(db(), [](const QString& path) {
             zam::db::Schema::createEmpty(path);
             zamtest::exec(path, QStringLiteral("DROP TABLE HistoricalEvents"));
         });
     },
     std::nullopt, std::nullopt, std::nullopt, Expect{false, 1701, 1919}},
    // Another network's whole database put in the file's place is found by the save's own check; the
    // exit copies what the file holds.
    {"anotherNetworksDatabase", [] { saveNetwork(db(), 4, QStringLiteral("Another network")); }, Condition::Whole,
     Expect{}, Expect{}, Expect{}},
    {"newerVersion", [] { setVersion(db(), "77.0"); }, Condition::NewerVersion,
     Expect{false, 1101, 1905, {QStringLiteral("77.0"), QStringLiteral("1.1")}}, std::nullopt,
     Expect{false, 1913, 1905, {QStringLiteral("77.0")}}},
    {"versionThatIsNoNumber", [] { setVersion(db(), "abc"); }, Condition::UnknownVersion,
     Expect{false, 1101, 1906, {QStringLiteral("abc")}}, std::nullopt,
     Expect{false, 1913, 1906, {QStringLiteral("abc")}}},
    {"namedPipe", kFifo, Condition::Pipe, Expect{false, 1101, 1916}, Expect{false, 1101, 1916},
     Expect{false, 1908, 1916}},
    {"folder", [] { ASSERT_TRUE(QFile::remove(db()) && QDir().mkpath(db())); }, Condition::Folder,
     Expect{false, 1101, 1915}, Expect{false, 1101, 1915}, Expect{false, 1908, 1915}},
    {"linkToADevice", [] { ASSERT_TRUE(QFile::remove(db()) && QFile::link(QStringLiteral("/dev/zero"), db())); },
     Condition::Device, Expect{false, 1101, 1917}, Expect{false, 1101, 1917}, Expect{false, 1908, 1917}},
    {"linkToNothing", [] { ASSERT_TRUE(QFile::remove(db()) && QFile::link(db() + QStringLiteral(".gone"), db())); },
     Condition::DanglingLink, Expect{false, 1101, 1918}, Expect{false, 1101, 1918}, Expect{false, 1702}},
    {"linkToTheDatabase",
     [] {
         ASSERT_TRUE(QFile::rename(db(), db() + QStringLiteral(".real")));
         ASSERT_TRUE(QFile::link(db() + QStringLiteral(".real"), db()));
     },
     Condition::Whole, Expect{}, Expect{}, Expect{}},
    // A file of another program far larger than the disk takes: looked at, never copied.
    {"largeFileOfAnotherProgram",
     [] {
         writeBytes(db(), QByteArrayLiteral("PK\x03\x04 an archive, not a database"));
         cutTo(db(), qint64(32) << 20);
     },
     Condition::Foreign, std::nullopt, std::nullopt, Expect{false, 1701, 1919}, rlim_t(1) << 20},
    {"backupsPlaceIsAFolder",
     [] { ASSERT_TRUE(QFile::remove(backup()) && QDir().mkpath(backup() + QStringLiteral("/inside"))); },
     Condition::Whole, std::nullopt, std::nullopt, Expect{false, 1910, 1915}},
    {"diskFullForTheBackup", [] {}, Condition::Whole, std::nullopt, std::nullopt, Expect{false, 1909, 1475},
     rlim_t(8192)},
    {"heldByAnotherRun", [] { g_otherRun = zamo::DatabaseLock::acquire(db()); }, Condition::Whole, Expect{false, 1103},
     std::nullopt, std::nullopt},
    {"missing", [] { ASSERT_TRUE(QFile::remove(db())); }, Condition::Missing, std::nullopt, std::nullopt,
     Expect{false, 1702}},
};

void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.name;
}

class DbFileLifeTable : public ::testing::TestWithParam<Row> {
protected:
    void TearDown() override
    {
        g_otherRun.reset();
        QDir(zam::ProgramFolder::file(QStringLiteral("Data"))).removeRecursively();
    }

    // The box of a moment: none, or one that starts with its text and holds the row's words.
    static void expectBox(CoreServices& c, const Expect& e, size_t before)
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
};

std::string rowName(const ::testing::TestParamInfo<Row>& info)
{
    return info.param.name;
}

} // namespace

TEST_P(DbFileLifeTable, eachMoment_keepsWhatWasThere_andSaysWhy)
{
    const Row& row = GetParam();
    // The start: the database as the row left it, nothing written into a file refused.
    if (row.found || row.start || row.open) {
        stageFolder(false);
        row.make();
        if (row.found) {
            EXPECT_EQ(withinTime<Condition>([] { return Life::examine(db()); }, db()), *row.found);
        }
    }
    if (row.start) {
        SCOPED_TRACE("start");
        CoreServices c;
        const std::optional<QByteArray> before = bytesAt(db());
        const std::optional<QByteArray> earlier = bytesAt(backup());
        if (row.start->text) c.boxes->expectBoxText(BoxKind::Standard, lead(c, row.start->text), MessageBoxes::Ok);
        const bool goesOn = withinTime<bool>([&] { return Upkeep::CheckDatabase(c.services); }, db());
        EXPECT_EQ(goesOn, row.start->goesOn);
        expectBox(c, *row.start, 0);
        if (!goesOn) {
            EXPECT_EQ(bytesAt(db()), before);
        }
        EXPECT_EQ(bytesAt(backup()), earlier);
        c.services.databaseLock.reset();
    }
    if (row.open) {
        SCOPED_TRACE("open");
        CoreServices c;
        if (row.open->text) c.boxes->expectBoxText(BoxKind::Standard, lead(c, row.open->text), MessageBoxes::Ok);
        EXPECT_EQ(withinTime<bool>([&] { return Life::mayOpen(c.services, db()); }, db()), row.open->goesOn);
        expectBox(c, *row.open, 0);
    }
    if (row.exit) {
        SCOPED_TRACE("exit's backup");
        stageFolder(false);
        row.make();
        CoreServices c;
        const std::optional<QByteArray> earlier = bytesAt(backup());
        const std::optional<QByteArray> database = bytesAt(db());
        if (row.exit->text) c.boxes->expectBoxText(BoxKind::Standard, lead(c, row.exit->text), MessageBoxes::Ok);
        withinTime<int>(
            [&] {
                std::optional<FileSizeLimit> limit;
                if (row.sizeLimit) limit.emplace(row.sizeLimit);
                Upkeep::DatabaseBackup(c.services);
                return 0;
            },
            db());
        expectBox(c, *row.exit, 0);
        EXPECT_EQ(bytesAt(backup()), row.exit->goesOn ? database : earlier);
        EXPECT_EQ(bytesAt(db()), database);
        // Nothing half-written is left beside them.
        const QStringList partial = QDir(QFileInfo(db()).absolutePath())
                                        .entryList({QStringLiteral("*.partial*")}, QDir::AllEntries | QDir::Hidden);
        EXPECT_TRUE(partial.isEmpty()) << partial.join(QLatin1Char(' ')).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, DbFileLifeTable, ::testing::ValuesIn(kRows), rowName);

// ---- a start without the database file ------------------------------------------------------------

namespace {

struct MissingCase {
    const char* name;
    bool backup;              // the backup stands beside it
    bool kept;                // a kept copy stands beside it
    std::vector<int> answers; // to the boxes in turn: the backup's offer, the kept copy's, the empty network's
    const char* becomes;      // what stands in the database's place afterwards: "backup", "kept", "template", ""
    bool starts;
};

const MissingCase kMissing[] = {
    {"firstStart_templateWithoutAWord", false, false, {}, "template", true},
    {"backupStands_opensTheBackup", true, false, {MessageBoxes::Yes}, "backup", true},
    {"keptCopyStands_opensTheKeptCopy", false, true, {MessageBoxes::Yes}, "kept", true},
    {"both_noToTheBackup_opensTheKeptCopy", true, true, {MessageBoxes::No, MessageBoxes::Yes}, "kept", true},
    {"backupStands_emptyNetworkChosen", true, false, {MessageBoxes::No, MessageBoxes::Yes}, "template", true},
    {"both_noToEverything_endsWithNothingChanged",
     true,
     true,
     {MessageBoxes::No, MessageBoxes::No, MessageBoxes::No},
     "",
     false},
};

void PrintTo(const MissingCase& tc, std::ostream* os)
{
    *os << tc.name;
}

class DbFileLifeMissing : public ::testing::TestWithParam<MissingCase> {
protected:
    void TearDown() override { QDir(zam::ProgramFolder::file(QStringLiteral("Data"))).removeRecursively(); }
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
    stageFolder(tc.kept);
    if (!tc.backup) {
        ASSERT_TRUE(QFile::remove(backup()));
    }
    ASSERT_TRUE(QFile::remove(db()));
    const std::optional<QByteArray> earlierBackup = bytesAt(backup());
    const std::optional<QByteArray> keptCopy = bytesAt(kept());
    CoreServices c;
    std::vector<int> texts;
    if (tc.backup) texts.push_back(1901);
    if (tc.kept) texts.push_back(1902);
    texts.push_back(1903);
    for (size_t i = 0; i < tc.answers.size(); ++i)
        c.boxes->expectBoxText(BoxKind::Standard, lead(c, texts[i]), tc.answers[i]);
    EXPECT_EQ(Upkeep::CheckDatabase(c.services), tc.starts);
    c.boxes->verify();
    ASSERT_EQ(c.boxes->shown().size(), tc.answers.size());
    for (const zamtest::ShownBox& box : c.boxes->shown()) {
        EXPECT_TRUE(box.text.startsWith(c.texts->text(1900).arg(QDir::toNativeSeparators(db()))));
        EXPECT_EQ(box.title, c.texts->text(1904));
    }
    // The files offered stay as they were.
    EXPECT_EQ(bytesAt(backup()), earlierBackup);
    EXPECT_EQ(bytesAt(kept()), keptCopy);
    const std::string becomes = tc.becomes;
    if (becomes.empty()) {
        EXPECT_FALSE(QFileInfo::exists(db()));
        return;
    }
    const QString from = becomes == "backup" ? backup() : becomes == "kept" ? kept() : Upkeep::templatePath();
    if (becomes != "template")
        EXPECT_EQ(bytesAt(db()), bytesAt(from));
    else
        EXPECT_EQ(zamtest::rows(db(), QStringLiteral("SELECT count(*) FROM Locations")),
                  QStringList{QStringLiteral("0")});
    EXPECT_EQ(c.services.databaseFromTemplate, becomes == "template" && !tc.answers.empty());

    // The exit: an empty network begun in this run never replaces a backup that holds one.
    c.services.databaseLock.reset();
    const bool keepsBackup = becomes == "template" && tc.backup;
    if (keepsBackup) c.boxes->expectBox(BoxKind::Standard, 1907, MessageBoxes::Ok);
    Upkeep::DatabaseBackup(c.services);
    c.boxes->verify();
    EXPECT_EQ(bytesAt(backup()), keepsBackup ? earlierBackup : bytesAt(db()));
}

INSTANTIATE_TEST_SUITE_P(Cases, DbFileLifeMissing, ::testing::ValuesIn(kMissing), missingName);

// ---- the table itself -----------------------------------------------------------------------------

// Every condition a start meets either lets it go on or ends it with a box; every condition the
// exit's backup meets keeps the earlier backup with a box, unless the database is whole.
TEST(DbFileLifeReactions, everyConditionAtTheStartAndTheExit_hasItsAnswer)
{
    for (int i = 0; i < Life::kConditionCount; ++i) {
        const auto c = Condition(i);
        SCOPED_TRACE(i);
        const Life::Reaction start = Life::reaction(c, Life::Moment::Start);
        const Life::Reaction exit = Life::reaction(c, Life::Moment::ExitBackup);
        if (c == Condition::OtherNetwork || c == Condition::ChangedInPlace) continue; // the save's
        // A full disk meets only the moments that write.
        if (c != Condition::DiskFull) {
            EXPECT_NE(start.action, Life::Action::NotMet);
            EXPECT_EQ(start.action == Life::Action::Proceed, start.text == 0);
        }
        if (c == Condition::Whole) {
            EXPECT_EQ(exit.action, Life::Action::Proceed);
        } else if (c != Condition::Locked) {
            EXPECT_EQ(exit.action, Life::Action::KeepBackup);
            EXPECT_NE(exit.text, 0);
        }
    }
}

// The start's clean-up removes the names the program makes, matched whole: a user's file whose name
// is one of them followed by a line break stays.
TEST(DbFileLifeCleanUp, namesFollowedByALineBreak_areTheUsers)
{
    QDir(zam::ProgramFolder::file(QStringLiteral("Data"))).removeRecursively();
    QDir data(zam::ProgramFolder::file(QStringLiteral("Data")));
    ASSERT_TRUE(data.mkpath(QStringLiteral(".")));
    const QStringList ours = {QStringLiteral(".DareV-kept.mdb.3k9.partial"), QStringLiteral(".VIdA.cdb.1f.partial")};
    const QStringList users = {QStringLiteral(".DareV-kept.mdb.3k9.partial\n"),
                               QStringLiteral(".DareV-kept.mdb.3k9.partial-journal\n"),
                               QStringLiteral(".VIdA.cdb.1f.partial\n")};
    for (const QString& name : ours + users) writeBytes(data.filePath(name), "x");
    EXPECT_EQ(Upkeep::removeLeftoverCopies(), int(ours.size()));
    for (const QString& name : ours) EXPECT_FALSE(QFileInfo::exists(data.filePath(name)));
    for (const QString& name : users) EXPECT_TRUE(QFileInfo::exists(data.filePath(name))) << name.toStdString();
    data.removeRecursively();
}
