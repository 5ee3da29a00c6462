// The database file's life over sequences no one wrote by hand: what the world does to the files
// (deletes them, moves their folder, puts an empty, cut, damaged, foreign, other network's or newer
// file, a pipe, a folder, a device or a link in their place, fills the disk or the temporary folder,
// holds the file, kills the program mid-exit, mid-save or mid-way through a kept copy) between the
// program's moments (the start with each answer to each box, an edit, the save and its kept copy, the
// exit with each answer, an export, a printout into a PDF file).
// After every step:
// - the network the user last saved, or was last told was kept, opens whole from the place the box
//   named, unless the world itself has since touched that place;
// - every promise a box made holds: a start or a save that stopped wrote nothing, an exit that kept
//   the backup kept it as it was, an empty network begun at the start never replaces the backup;
// - no file the program did not make is changed or removed (the backup only by a network the run
//   opened or saved whole);
// - nothing waits, and nothing half-written outlives the next start.
// A failing sequence is printed with its seed and shrunk to the shortest one that fails; the long run
// is in README.md.
#include "DbFileSequences.h"
#include "MapSettings.h"
#include "PdfPrintout.h"
#include "Unwritable.h"

#include "library/DbTestUtil.h"

#include "core/CheckedFile.h"
#include "core/DatabaseLock.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <rapidcheck/gtest.h>
#include <rapidcheck/state.h>

#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <thread>

#include <sys/types.h>

namespace Upkeep = zamo::DatabaseUpkeep;
namespace Life = zamo::DbFileLife;
using zamtest::sequences::backup;
using zamtest::sequences::contentsOf;
using zamtest::sequences::dataFolder;
using zamtest::sequences::db;
using zamtest::sequences::lookOf;
using zamtest::sequences::makeNetwork;
using zamtest::sequences::ProgramRun;
using zamtest::sequences::wholeNetworkAt;
using zamtest::sequences::wholePdf;
using zamtest::sequences::withinTime;

namespace {

// What the world can put in a file's place.
enum class Thing {
    Nothing,
    Empty,
    Cut,
    Damaged,
    Foreign,
    SameNamedNetwork,
    OtherNamedNetwork,
    NewerVersion,
    Pipe,
    Folder,
    Device,
    DanglingLink
};
const char* const kThingNames[] = {"nothing (deleted)",
                                   "an empty file",
                                   "a cut database",
                                   "a damaged database",
                                   "another program's file",
                                   "another network, same name",
                                   "another network, other name",
                                   "a newer version's database",
                                   "a named pipe",
                                   "a folder",
                                   "a link to a device",
                                   "a link to nothing"};

enum class Place { Database, Backup, Export, Printout };
const char* const kPlaceNames[] = {"the database file", "the backup", "the export", "the printout"};

// The user's memory and the world's: what the program last told, and the files the world made.
struct Told {
    QString network;
    QString path;
    bool touched = false; // the world has since changed what stands at path
};

// The state of a sequence: its folder, its run of the program (none when the program is not
// running), and what the user and the world remember.
class Sequence {
public:
    Sequence()
    {
        qputenv("ZAMO_HOME", QFile::encodeName(m_disk.path()));
        m_tempBefore = qgetenv("TMPDIR");
        if (m_temp.mounted()) qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
        QDir().mkpath(dataFolder());
        QDir().mkpath(exportPath().section(QLatin1Char('/'), 0, -2));
        zam::db::Schema::createTemplate(Upkeep::templatePath());
        makeNetwork(backup(), QStringLiteral("Net-B"), 1);
        makeNetwork(db(), QStringLiteral("Net-0"));
        // The user last saved Net-0 into the database file; the settings recorded it.
        told = Told{QStringLiteral("Net-0"), db()};
        ProgramRun record(m_settings);
        Life::recordOpened(record.ports(), {db(), QStringLiteral("Net-0"), 4});
    }
    ~Sequence()
    {
        m_run.reset();
        m_otherRun.reset();
        if (m_tempBefore.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_tempBefore);
        qputenv("ZAMO_HOME", m_home);
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;

    static QString exportPath() { return zam::ProgramFolder::file(QStringLiteral("Exports/Network.csv")); }
    static QString printoutPath() { return zam::ProgramFolder::file(QStringLiteral("Exports/Network.pdf")); }
    static QString pathOf(Place place)
    {
        switch (place) {
        case Place::Database: return db();
        case Place::Backup: return backup();
        case Place::Export: return exportPath();
        case Place::Printout: break;
        }
        return printoutPath();
    }
    QStringList pipes() const { return {db(), backup(), exportPath(), printoutPath()}; }
    bool disksMounted() const { return m_disk.mounted(); }
    // What stands in the system's temporary folder, but the room the world filled: each entry's path
    // and look. Empty when the test could not give the sequences a temporary folder of their own.
    std::map<QString, QByteArray> temporaryEntries() const
    {
        std::map<QString, QByteArray> out;
        if (!m_temp.mounted()) return out;
        QDirIterator it(m_temp.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        const QString filled = m_temp.filePath(QStringLiteral("filled"));
        const QString lost = m_temp.filePath(QStringLiteral("lost+found"));
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.startsWith(filled) || path.startsWith(lost)) continue;
            out[path] = lookOf(path);
        }
        return out;
    }

    // ---- the world ----
    void put(Thing thing, Place place)
    {
        const QString path = pathOf(place);
        removeWhatStands(path);
        makeThing(thing, path);
        worldMade.erase(path);
        if (thing != Thing::Nothing) worldMade[path] = lookOf(path);
        touch(path);
    }
    void moveFolder()
    {
        const QString moved = zam::ProgramFolder::file(QStringLiteral("Data-moved-%1").arg(++m_moves));
        if (!QDir().rename(dataFolder(), moved)) return;
        std::map<QString, QByteArray> after;
        for (const auto& [path, look] : worldMade)
            after[path.startsWith(dataFolder() + QLatin1Char('/')) ? moved + path.mid(dataFolder().size()) : path] =
                look;
        // Every file of the folder is the world's now: none may be changed where it went.
        for (const QFileInfo& entry :
             QDir(moved).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            after[entry.absoluteFilePath()] = lookOf(entry.absoluteFilePath());
        worldMade = after;
        if (told.path.startsWith(dataFolder() + QLatin1Char('/'))) told.touched = true;
    }
    // Held by another run of the program (which takes a lock on a regular file only).
    void holdFile(bool hold)
    {
        m_otherRun = hold && lookOf(db()).startsWith("file:") ? zamo::DatabaseLock::acquire(db()) : nullptr;
    }
    void fillDisk(bool full)
    {
        if (full && m_disk.mounted()) m_disk.fillLeaving(0);
        if (!full) QDir(m_disk.filePath(QStringLiteral("filled"))).removeRecursively();
    }
    void fillTemporaryFolder(bool full)
    {
        if (full && m_temp.mounted()) m_temp.fillLeaving(0);
        if (!full) QDir(m_temp.filePath(QStringLiteral("filled"))).removeRecursively();
    }

    // ---- the program ----
    bool running() const { return m_run && m_run->c.services.system; }
    ProgramRun& run() { return *m_run; }
    ProgramRun& newRun()
    {
        m_run = std::make_unique<ProgramRun>(m_settings);
        return *m_run;
    }
    void endRun()
    {
        if (m_run) m_run->c.services.databaseLock.reset();
        m_run.reset();
        m_savedInRun = false;
    }
    const QString& settingsFile() const { return m_settings; }

    Told told;
    std::map<QString, QByteArray> worldMade; // where the world put a file, and how it looks
    int edits = 0;
    bool m_savedInRun = false;

private:
    static void removeWhatStands(const QString& path)
    {
        const QFileInfo info(path);
        if (info.isDir() && !info.isSymLink())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
    void makeThing(Thing thing, const QString& path);
    void touch(const QString& path)
    {
        if (told.path == path) told.touched = true;
    }

    QByteArray m_home = qgetenv("ZAMO_HOME");
    QByteArray m_tempBefore;
    zamtest::SmallDisk m_disk{32 * 1024 * 1024};
    zamtest::SmallDisk m_temp{8 * 1024 * 1024};
    QTemporaryDir m_config;
    QString m_settings = m_config.filePath(QStringLiteral("Zamo.ini"));
    std::unique_ptr<ProgramRun> m_run;
    std::unique_ptr<zamo::DatabaseLock> m_otherRun;
    int m_moves = 0;
};

// The name of the network the database file holds now, else of the one last told.
QString networkNameNear(const Sequence& s)
{
    // Read from a regular file only: the database library would wait on a pipe.
    if (!lookOf(db()).startsWith("file:")) return s.told.network;
    const std::optional<zam::db::StoredSystem> stored = zam::db::storedSystem(db());
    return stored ? stored->name : s.told.network;
}

void Sequence::makeThing(Thing thing, const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray name = QFile::encodeName(path);
    const auto write = [&](const QByteArray& bytes) {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    };
    switch (thing) {
    case Thing::Nothing: break;
    case Thing::Empty: write({}); break;
    case Thing::Cut:
        makeNetwork(path, QStringLiteral("Cut"));
        ::truncate(name.constData(), 4096);
        break;
    case Thing::Damaged:
        makeNetwork(path, QStringLiteral("Damaged"));
        zamtest::overwriteFirstPageOf(path, QStringLiteral("Systems"));
        break;
    case Thing::Foreign: write("Site notes, not a database\n"); break;
    case Thing::SameNamedNetwork: makeNetwork(path, networkNameNear(*this), 3); break;
    case Thing::OtherNamedNetwork: makeNetwork(path, QStringLiteral("Elsewhere"), 3); break;
    case Thing::NewerVersion:
        makeNetwork(path, QStringLiteral("Newer"));
        zamtest::exec(path, QStringLiteral("UPDATE SystemValues SET ItemValue = '77.0' WHERE ItemKey = 'DBVERSION'"));
        break;
    case Thing::Pipe: ::mkfifo(name.constData(), 0600); break;
    case Thing::Folder: QDir().mkpath(path + QStringLiteral("/inside")); break;
    case Thing::Device: QFile::link(QStringLiteral("/dev/zero"), path); break;
    case Thing::DanglingLink: QFile::link(path + QStringLiteral(".gone"), path); break;
    }
}

// ---- what must hold after every step ----

// Fails the sequence, the reason also written at once: a kill at a random point fails by its timing,
// and the shortest sequence, run again to be shown, may pass.
[[noreturn]] void failNoted(const std::string& reason)
{
    std::fprintf(stderr, "sequence failed: %s\n", reason.c_str());
    RC_FAIL(reason);
}

// The network last told opens whole from where the box named it.
void checkTold(const Sequence& s)
{
    if (s.told.touched) return;
    const std::optional<QString> there = wholeNetworkAt(s.told.path);
    RC_ASSERT(there.has_value());
    RC_ASSERT(*there == s.told.network);
}

// No file the world made is changed or removed; except allows one path.
// The name beside the backup that a file the exit set aside now stands under: the first of
// VIdA-aside.cdb, VIdA-aside-2.cdb, ... that holds those bytes and was no file the world made;
// empty when none does.
QString setAsideOf(const Sequence& s, const QByteArray& before)
{
    if (before == QByteArrayLiteral("nothing")) return {};
    const QFileInfo b(backup());
    for (int n = 1; n < 100; ++n) {
        const QString aside =
            b.dir().filePath(b.completeBaseName() + QStringLiteral("-aside") +
                             (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + QStringLiteral(".") + b.suffix());
        if (!QFileInfo::exists(aside) && !QFileInfo(aside).isSymLink()) return {};
        if (s.worldMade.count(aside) == 0 && lookOf(aside) == before) return aside;
    }
    return {};
}

void checkWorldFiles(const Sequence& s, const QString& except = {})
{
    for (const auto& [path, look] : s.worldMade) {
        if (path == except) continue;
        if (lookOf(path) != look)
            RC_FAIL("the program changed or removed a file it did not make: " + path.toStdString());
    }
}

// Nothing half-written beside the database once a start has had its clean-up.
void checkNothingHalfWritten()
{
    const QStringList partial =
        QDir(dataFolder()).entryList({QStringLiteral(".*.partial*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
    if (!partial.isEmpty()) failNoted("left half-written: " + partial.join(QLatin1Char(' ')).toStdString());
}

// The program in a process of its own (the helper test DISABLED_<helper> below), killed (kill -9)
// afterUs microseconds after it says `word`: at a random point of what it does then, or after it; then
// waited for. env is added to the helper's environment. With meanwhile, the helper first says
// "waiting" and waits for a line on its input: the world acts meanwhile, then the helper goes on.
void killedAt(const Sequence& s, const char* helper, const char* word, int afterUs,
              const std::map<QString, QString>& env = {}, const std::function<void()>& meanwhile = {})
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ZAMO_SEQUENCE_HOME"), qEnvironmentVariable("ZAMO_HOME"));
    environment.insert(QStringLiteral("ZAMO_SEQUENCE_SETTINGS"), s.settingsFile());
    for (const auto& [name, value] : env) environment.insert(name, value);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=DbFileLifeSequences.DISABLED_%1").arg(QLatin1String(helper))});
    RC_ASSERT(child.waitForStarted(10000));
    QByteArray said;
    const auto waitFor = [&](const char* words) {
        while (!(said += child.readAllStandardOutput()).contains(words) && child.waitForReadyRead(10000)) {}
    };
    if (meanwhile) {
        waitFor("waiting");
        meanwhile();
        child.write("go\n");
        child.waitForBytesWritten(10000);
    }
    waitFor(word);
    std::this_thread::sleep_for(std::chrono::microseconds(afterUs));
    // Only a helper still running: a process that has ended has no id, and 0 would be this group.
    if (const qint64 pid = child.processId(); child.state() != QProcess::NotRunning && pid > 0)
        ::kill(pid_t(pid), SIGKILL);
    RC_ASSERT(child.state() == QProcess::NotRunning || child.waitForFinished(20000));
}

// Nothing was written into the system's temporary folder since it looked as before: each entry
// made, changed or removed is named.
void checkTemporaryFolder(const Sequence& s, const std::map<QString, QByteArray>& before, const char* moment)
{
    const std::map<QString, QByteArray> now = s.temporaryEntries();
    std::string changed;
    for (const auto& [path, look] : now)
        if (const auto was = before.find(path); was == before.end() || was->second != look)
            changed += " " + path.toStdString();
    for (const auto& [path, look] : before)
        if (now.count(path) == 0) changed += " " + path.toStdString() + " (removed)";
    if (!changed.empty()) failNoted(std::string(moment) + " wrote into the temporary folder:" + changed);
}

// ---- the commands ----

struct Model {};
using Command = rc::state::Command<Model, Sequence>;

std::vector<int> answers()
{
    return *rc::gen::container<std::vector<int>>(4, rc::gen::inRange(0, 3));
}
std::string answersText(const std::vector<int>& a)
{
    std::string out;
    for (const int x : a) out += std::to_string(x);
    return out;
}

struct World : Command {
    // Deleting comes most often, as it does on a desktop; the database file's name is met most.
    Thing thing = *rc::gen::weightedElement<Thing>({{4, Thing::Nothing},
                                                    {1, Thing::Empty},
                                                    {1, Thing::Cut},
                                                    {1, Thing::Damaged},
                                                    {1, Thing::Foreign},
                                                    {1, Thing::SameNamedNetwork},
                                                    {1, Thing::OtherNamedNetwork},
                                                    {1, Thing::NewerVersion},
                                                    {1, Thing::Pipe},
                                                    {1, Thing::Folder},
                                                    {1, Thing::Device},
                                                    {1, Thing::DanglingLink}});
    Place place = *rc::gen::weightedElement<Place>(
        {{3, Place::Database}, {2, Place::Backup}, {1, Place::Export}, {2, Place::Printout}});
    void run(const Model&, Sequence& s) const override { s.put(thing, place); }
    void show(std::ostream& os) const override
    {
        os << "world: " << kPlaceNames[int(place)] << " becomes " << kThingNames[int(thing)];
    }
};

struct WorldElse : Command {
    int what = *rc::gen::inRange(0, 7);
    void run(const Model&, Sequence& s) const override
    {
        switch (what) {
        case 0: s.moveFolder(); break;
        case 1: s.holdFile(true); break;
        case 2: s.holdFile(false); break;
        case 3: s.fillDisk(true); break;
        case 4: s.fillDisk(false); break;
        case 5: s.fillTemporaryFolder(true); break;
        default: s.fillTemporaryFolder(false); break;
        }
    }
    void show(std::ostream& os) const override
    {
        const char* const names[] = {"world: the data folder moved away",
                                     "world: another program holds the file",
                                     "world: the other program lets the file go",
                                     "world: the disk fills up",
                                     "world: the disk has room again",
                                     "world: the temporary folder fills up",
                                     "world: the temporary folder has room again"};
        os << names[what];
    }
};

// The start, each box answered in turn; the network opened when the file is fit.
struct Start : Command {
    std::vector<int> answer = answers();
    void run(const Model&, Sequence& s) const override
    {
        if (s.running()) return;
        ProgramRun& r = s.newRun();
        r.boxes->answerWith(answer);
        const QByteArray dbBefore = lookOf(db());
        const QByteArray backupBefore = lookOf(backup());
        bool started = false;
        std::shared_ptr<zam::cSystem> network;
        const bool inTime = withinTime(
            [&] {
                started = Upkeep::CheckDatabase(r.ports());
                if (started) network = open(r);
            },
            s.pipes());
        RC_ASSERT(inTime);
        checkWorldFiles(s);
        // The start never writes the backup; one that ends wrote nothing at all.
        RC_ASSERT(lookOf(backup()) == backupBefore);
        if (!started) RC_ASSERT(lookOf(db()) == dbBefore);
        if (started) checkNothingHalfWritten();
        if (!network) {
            s.endRun();
            return;
        }
        r.c.services.system = network;
        // Opened whole: the user's network now, whoever made the file.
        s.worldMade.erase(db());
        checkTold(s);
    }
    static std::shared_ptr<zam::cSystem> open(ProgramRun& r)
    {
        if (!Life::mayOpen(r.ports(), db())) return nullptr;
        auto network = std::make_shared<zam::cSystem>();
        try {
            Upkeep::openNetwork(r.ports(), *network, db());
        } catch (const zam::ZamError& e) {
            Life::refuseOpening(r.ports(), db(), e);
            return nullptr;
        }
        if (network->LoadedInPart() || network->LoadProblem().number() != 0) {
            Life::refuseOpening(r.ports(), db(), network->LoadProblem());
            return nullptr;
        }
        return network;
    }
    void show(std::ostream& os) const override { os << "start, answers " << answersText(answer); }
};

struct Edit : Command {
    void run(const Model&, Sequence& s) const override
    {
        if (!s.running()) return;
        s.run().c.services.system->setSystemName(QStringLiteral("Net-%1").arg(++s.edits));
        s.run().c.services.system->setsaveDirty(true);
    }
    void show(std::ostream& os) const override { os << "edit: the network renamed"; }
};

// The kept copy a box named: the file beside the database whose path the box holds.
std::optional<QString> keptCopyNamed(const QString& box)
{
    for (const QFileInfo& entry : QDir(dataFolder()).entryInfoList({QStringLiteral("DareV-kept*.mdb")}, QDir::Files))
        if (box.contains(QDir::toNativeSeparators(entry.absoluteFilePath()))) return entry.absoluteFilePath();
    return std::nullopt;
}

// The save, with its boxes answered; what the user is told afterwards.
void save(Sequence& s, const std::vector<int>& answer)
{
    ProgramRun& r = s.run();
    r.boxes->answerWith(answer);
    const QString network = r.c.services.system->SystemName();
    const QByteArray dbBefore = lookOf(db());
    const QByteArray backupBefore = lookOf(backup());
    const size_t boxesBefore = r.boxes->shown().size();
    bool saved = false;
    bool raised = false;
    const bool inTime = withinTime(
        [&] {
            try {
                saved = Upkeep::saveNetwork(r.ports());
            } catch (const zam::ZamError&) {
                raised = true; // the guard's box says it
            }
        },
        s.pipes());
    RC_ASSERT(inTime);
    checkWorldFiles(s);
    RC_ASSERT(lookOf(backup()) == backupBefore);
    if (saved) {
        s.told = Told{network, db()};
        s.m_savedInRun = true;
        checkTold(s);
        return;
    }
    // Every box of a save that stopped says nothing was written into the file.
    RC_ASSERT(lookOf(db()) == dbBefore);
    for (size_t i = boxesBefore; i < r.boxes->shown().size(); ++i) {
        const QString& box = r.boxes->shown()[i];
        if (!box.contains(r.lead(1711)) && !box.contains(r.lead(1416))) continue;
        const std::optional<QString> kept = keptCopyNamed(box);
        RC_ASSERT(kept.has_value());
        s.told = Told{network, *kept};
    }
    checkTold(s);
}

struct Save : Command {
    std::vector<int> answer = answers();
    void run(const Model&, Sequence& s) const override
    {
        if (s.running()) save(s, answer);
    }
    void show(std::ostream& os) const override { os << "save, answers " << answersText(answer); }
};

// The exit: saved first where the user says so, then the backup; the run ends.
struct Exit : Command {
    bool saveFirst = *rc::gen::arbitrary<bool>();
    std::vector<int> answer = answers();
    void run(const Model&, Sequence& s) const override
    {
        if (!s.running()) return;
        if (saveFirst && s.run().c.services.system->saveDirty()) save(s, answer);
        ProgramRun& r = s.run();
        r.boxes->answerWith(answer);
        const QByteArray backupBefore = lookOf(backup());
        const bool dbWorldMade = s.worldMade.count(db()) > 0;
        const bool beganEmpty = r.c.services.databaseFromTemplate && !s.m_savedInRun;
        const size_t boxesBefore = r.boxes->shown().size();
        const bool inTime = withinTime([&] { Upkeep::DatabaseBackup(r.ports()); }, s.pipes());
        RC_ASSERT(inTime);
        const bool replaced = lookOf(backup()) != backupBefore;
        const bool boxShown = r.boxes->shown().size() > boxesBefore;
        // Every box of the exit's backup says the backup was kept as it was, but those that name the
        // file set aside or the new file the run kept its network in.
        if (boxShown && replaced)
            for (size_t i = boxesBefore; i < r.boxes->shown().size(); ++i)
                RC_ASSERT(r.boxes->shown()[i].contains(r.lead(2355)) || r.boxes->shown()[i].contains(r.lead(2348)));
        s.endRun();
        // A file the world put at the backup's name that the exit could not use is set aside whole,
        // under a name that was free, before the backup is made: it is the world's file still.
        if (const QString aside = setAsideOf(s, backupBefore); !aside.isEmpty()) {
            s.worldMade[aside] = backupBefore;
            s.worldMade.erase(backup());
        }
        checkWorldFiles(s, backup());
        if (replaced) {
            // Only by a whole copy of the database file the run opened or saved.
            const std::optional<QString> copy = wholeNetworkAt(backup());
            RC_ASSERT(copy.has_value());
            RC_ASSERT(copy == wholeNetworkAt(db()));
            const bool overAFile = backupBefore != QByteArrayLiteral("nothing");
            if (beganEmpty && overAFile) RC_FAIL("an empty network begun at the start replaced the backup");
            if (dbWorldMade) RC_FAIL("a file the world put in the database's place replaced the backup");
            s.worldMade.erase(backup());
        }
        if (!replaced) checkWorldFiles(s);
        checkTold(s);
    }
    void show(std::ostream& os) const override
    {
        os << "exit" << (saveFirst ? ", saving first" : "") << ", answers " << answersText(answer);
    }
};

// The program killed (kill -9) at a random point of its exit's backup: the backup is as it was or a
// whole copy; the next start clears what the copy left.
struct Killed : Command {
    int afterUs = *rc::gen::inRange(0, 200000); // a small network's backup takes some milliseconds
    void run(const Model&, Sequence& s) const override
    {
        if (!s.running()) return;
        const QByteArray backupBefore = lookOf(backup());
        s.endRun();
        // Killed once the backup has begun (the helper says so), at a random point of it or after it.
        killedAt(s, "exitBackupToBeKilled", "backing up", afterUs);
        // A file at the backup's name the exit could not use was set aside whole before it was killed.
        const QString aside = setAsideOf(s, backupBefore);
        if (!aside.isEmpty()) {
            s.worldMade[aside] = backupBefore;
            s.worldMade.erase(backup());
        }
        checkWorldFiles(s, backup());
        if (const QByteArray now = lookOf(backup()); now != backupBefore) {
            // Gone only by being set aside (killed before the new backup took its place); else whole.
            if (now == QByteArrayLiteral("nothing"))
                RC_ASSERT(!aside.isEmpty());
            else
                RC_ASSERT(wholeNetworkAt(backup()).has_value());
            s.worldMade.erase(backup());
        }
        checkTold(s);
    }
    void show(std::ostream& os) const override
    {
        os << "the program killed " << afterUs << " us into its exit's backup";
    }
};

// The program killed (kill -9) at a random point of a save into its database file, the file it
// opened or saved itself: the file holds the network it held or the one saved, whole, never a part
// of each; the backup is untouched; the next start clears what the save left.
struct KilledSave : Command {
    int afterUs = *rc::gen::inRange(0, 20000); // a small network's save takes a few milliseconds
    void run(const Model&, Sequence& s) const override
    {
        // A regular file the world has not put there since: a save would write it.
        if (!s.running() || !lookOf(db()).startsWith("file:") || s.worldMade.count(db()) > 0) return;
        const std::optional<QString> held = wholeNetworkAt(db());
        if (!held) return;
        const QString saving = QStringLiteral("Net-%1").arg(++s.edits);
        const QByteArray backupBefore = lookOf(backup());
        s.endRun();
        // Killed once the save has begun (the helper says so), at a random point of it or after it.
        killedAt(s, "saveToBeKilled", "saving", afterUs, {{QStringLiteral("ZAMO_SEQUENCE_NETWORK"), saving}});
        checkWorldFiles(s);
        RC_ASSERT(lookOf(backup()) == backupBefore);
        const std::optional<QString> now = wholeNetworkAt(db());
        RC_ASSERT(now.has_value());
        RC_ASSERT(*now == *held || *now == saving);
        // A save that finished before the kill is the network the user last saved.
        if (*now == saving) s.told = Told{saving, db()};
        Upkeep::removeLeftoverCopies();
        checkNothingHalfWritten();
        checkTold(s);
    }
    void show(std::ostream& os) const override { os << "the program killed " << afterUs << " us into a save"; }
};

// The kept copies beside the database file, and how each looks.
std::map<QString, QByteArray> keptCopies()
{
    std::map<QString, QByteArray> out;
    for (const QFileInfo& entry :
         QDir(dataFolder())
             .entryInfoList({QStringLiteral("DareV-kept*.mdb")}, QDir::AllEntries | QDir::System | QDir::Hidden))
        out[entry.absoluteFilePath()] = lookOf(entry.absoluteFilePath());
    return out;
}

// The program killed (kill -9) at a random point of a kept copy: it opened the database file, the
// world then put something else in the file's place, and the save, which cannot write the file, keeps
// the network in a new file beside it (the user says Yes). The database file and the backup are as
// they were; every kept copy is whole, holding its network, or not there; nothing was written into
// the temporary folder meanwhile; the next start clears what the copy left.
struct KilledKeptCopy : Command {
    Thing thing = *rc::gen::element(Thing::Nothing, Thing::Empty, Thing::Cut, Thing::Damaged, Thing::Foreign,
                                    Thing::SameNamedNetwork, Thing::OtherNamedNetwork, Thing::NewerVersion, Thing::Pipe,
                                    Thing::Folder, Thing::Device, Thing::DanglingLink);
    int afterUs = *rc::gen::inRange(0, 40000); // a small network's kept copy takes some 20 ms
    void run(const Model&, Sequence& s) const override
    {
        // A database file the program opened whole: the world's doing comes after the opening.
        if (!s.running() || !lookOf(db()).startsWith("file:") || s.worldMade.count(db()) > 0) return;
        if (!wholeNetworkAt(db())) return;
        const QString saving = QStringLiteral("Net-%1").arg(++s.edits);
        const QByteArray backupBefore = lookOf(backup());
        const std::map<QString, QByteArray> keptBefore = keptCopies();
        const std::map<QString, QByteArray> temporaryFirst = s.temporaryEntries();
        std::map<QString, QByteArray> temporaryBefore;
        QByteArray dbBefore;
        s.endRun();
        // Killed once the save has begun (the helper says so), at a random point of it or after it.
        killedAt(s, "keptCopyToBeKilled", "saving", afterUs, {{QStringLiteral("ZAMO_SEQUENCE_NETWORK"), saving}}, [&] {
            s.put(thing, Place::Database);
            dbBefore = lookOf(db());
            // The helper's own test set-up has made its folders there by now.
            temporaryBefore = s.temporaryEntries();
        });
        checkWorldFiles(s);
        if (lookOf(db()) != dbBefore) failNoted("the kept copy changed the database file");
        if (lookOf(backup()) != backupBefore) failNoted("the kept copy changed the backup");
        for (const auto& [path, look] : keptCopies()) {
            if (const auto earlier = keptBefore.find(path); earlier != keptBefore.end()) {
                if (look != earlier->second) failNoted("an earlier kept copy was changed: " + path.toStdString());
                continue;
            }
            const std::optional<QString> kept = wholeNetworkAt(path);
            if (!kept) failNoted("a kept copy is not whole: " + path.toStdString());
            if (*kept != saving) failNoted("a kept copy holds another network: " + path.toStdString());
        }
        // The helper's own folders, which its test set-up made, go with it where it ended before the kill.
        const std::map<QString, QByteArray> temporaryNow = s.temporaryEntries();
        for (const auto& [path, look] : std::map(temporaryBefore))
            if (temporaryFirst.count(path) == 0 && temporaryNow.count(path) == 0) temporaryBefore.erase(path);
        checkTemporaryFolder(s, temporaryBefore, "the kept copy");
        Upkeep::removeLeftoverCopies();
        checkNothingHalfWritten();
        checkTold(s);
    }
    void show(std::ostream& os) const override
    {
        os << "the program killed " << afterUs << " us into a kept copy, the database file become "
           << kThingNames[int(thing)];
    }
};

struct Export : Command {
    int kilobytes = *rc::gen::inRange(1, 64);
    void run(const Model&, Sequence& s) const override
    {
        const QString path = Sequence::exportPath();
        const QByteArray before = lookOf(path);
        const QByteArray payload = QByteArray(kilobytes * 1024, 'x');
        bool written = false;
        const bool inTime = withinTime([&] { written = zamo::CheckedFile::writeWhole(path, payload); }, s.pipes());
        RC_ASSERT(inTime);
        if (written) {
            QFile f(path);
            RC_ASSERT(f.open(QIODevice::ReadOnly));
            RC_ASSERT(f.readAll() == payload);
            s.worldMade.erase(path);
        } else {
            RC_ASSERT(lookOf(path) == before);
        }
        checkWorldFiles(s);
        const QStringList partial = QDir(QFileInfo(path).absolutePath())
                                        .entryList({QStringLiteral(".*.partial")}, QDir::AllEntries | QDir::Hidden);
        RC_ASSERT(partial.isEmpty());
        checkTold(s);
    }
    void show(std::ostream& os) const override { os << "export of " << kilobytes << " KB"; }
};

// A small report of the network: its name, then one line per row.
zamo::PrintJob smallReport(const QString& network, int rows)
{
    return [network, rows](zamo::PrinterSurface& surface) {
        surface.Print(network);
        for (int row = 1; row <= rows; ++row) surface.Print(QStringLiteral("Row %1: 12.5 mm").arg(row));
        surface.Line(0, surface.CurrentY(), surface.ScaleWidth(), surface.CurrentY());
    };
}

// The report printed into a PDF file, as the print command writes one, at the printout's place (where
// the world's doings reach it). The file there is a whole PDF, or the one that stood there is as it
// was and a box said why; nothing is left beside it or in the temporary folder.
struct Printout : Command {
    int rows = *rc::gen::inRange(1, 120); // up to some pages
    void run(const Model&, Sequence& s) const override
    {
        if (!s.running()) return;
        ProgramRun& r = s.run();
        const QString path = Sequence::printoutPath();
        const QByteArray before = lookOf(path);
        const std::map<QString, QByteArray> temporaryBefore = s.temporaryEntries();
        const size_t boxesBefore = r.boxes->shown().size();
        const zamo::PrintJob report = smallReport(r.c.services.system->SystemName(), rows);
        bool printed = false;
        const bool inTime = withinTime([&] { printed = zamtest::sequences::printPdf(r, path, report); }, s.pipes());
        RC_ASSERT(inTime);
        if (printed) {
            if (!wholePdf(contentsOf(path))) RC_FAIL("the printout is no whole PDF file");
            s.worldMade.erase(path);
        } else {
            RC_ASSERT(lookOf(path) == before);
            // The box says why, naming the file.
            RC_ASSERT(r.boxes->shown().size() > boxesBefore);
            RC_ASSERT(r.boxes->shown().back().contains(QDir::toNativeSeparators(path)));
        }
        checkWorldFiles(s);
        const QStringList partial = QDir(QFileInfo(path).absolutePath())
                                        .entryList({QStringLiteral(".*.partial*")}, QDir::AllEntries | QDir::Hidden);
        if (!partial.isEmpty()) RC_FAIL("left beside the printout: " + partial.join(QLatin1Char(' ')).toStdString());
        checkTemporaryFolder(s, temporaryBefore, "the printout");
        checkTold(s);
    }
    void show(std::ostream& os) const override { os << "printout of " << rows << " rows into a PDF file"; }
};

} // namespace

// The number of sequences is RapidCheck's (RC_PARAMS="max_success=N", 100 unless told), each of up
// to some 40 steps (0.4 of max_size).
TEST(DbFileLifeSequences, whateverTheWorldDoes_theNetworkLastToldOfOpensWhole_andEveryBoxKeepsItsWord)
{
    {
        const Sequence probe;
        if (!probe.disksMounted()) GTEST_SKIP() << zamtest::SmallDisk::cannotMount();
    }
    const zamtest::sequences::NotedMessages::Installed messages;
    rc::detail::checkGTest([] {
        Sequence s;
        // The start comes most, then the world's doings, the exit and the printout (which meets what the
        // world put at its place only while the program runs).
        const auto commands = *rc::gen::scale(
            0.4,
            rc::state::gen::commands(
                Model{},
                rc::state::gen::execOneOfWithArgs<World, World, WorldElse, Start, Start, Start, Edit, Save, Exit, Exit,
                                                  Killed, KilledSave, KilledKeptCopy, Export, Printout, Printout>()));
        rc::state::runAll(commands, Model{}, s);
    });
}

// The exit's backup alone, in a process of its own, which the test above kills at a random point.
// Not run otherwise.
TEST(DbFileLifeSequences, DISABLED_exitBackupToBeKilled)
{
    const QString settings = qEnvironmentVariable("ZAMO_SEQUENCE_SETTINGS");
    ASSERT_FALSE(settings.isEmpty());
    qputenv("ZAMO_HOME", qgetenv("ZAMO_SEQUENCE_HOME"));
    ProgramRun r(settings);
    r.c.services.system = std::make_shared<zam::cSystem>();
    if (!r.c.services.system->OpenDB(db())) return;
    std::printf("backing up\n");
    std::fflush(stdout);
    Upkeep::DatabaseBackup(r.ports());
}

// A save of the database file's network renamed, in a process of its own, which the sequences kill at
// a random point. Not run otherwise.
TEST(DbFileLifeSequences, DISABLED_saveToBeKilled)
{
    const QString settings = qEnvironmentVariable("ZAMO_SEQUENCE_SETTINGS");
    ASSERT_FALSE(settings.isEmpty());
    qputenv("ZAMO_HOME", qgetenv("ZAMO_SEQUENCE_HOME"));
    ProgramRun r(settings);
    // The settings in memory: a kill while their file is locked would hold the next run's writes.
    r.c.services.settings = std::make_shared<zamtest::MapSettings>();
    r.c.services.system = std::make_shared<zam::cSystem>();
    if (!r.c.services.system->OpenDB(db())) return;
    r.c.services.system->setSystemName(qEnvironmentVariable("ZAMO_SEQUENCE_NETWORK"));
    r.c.services.system->setsaveDirty(true);
    std::printf("saving\n");
    std::fflush(stdout);
    EXPECT_TRUE(Upkeep::saveNetwork(r.ports()));
}

// A kept copy, in a process of its own, which the sequences kill at a random point: the database
// file's network opened and renamed, then (once the world has put something else in the file's place)
// saved, the network kept in a new file beside it. Not run otherwise.
TEST(DbFileLifeSequences, DISABLED_keptCopyToBeKilled)
{
    const QString settings = qEnvironmentVariable("ZAMO_SEQUENCE_SETTINGS");
    ASSERT_FALSE(settings.isEmpty());
    qputenv("ZAMO_HOME", qgetenv("ZAMO_SEQUENCE_HOME"));
    ProgramRun r(settings);
    // The settings in memory: a kill while their file is locked would hold the next run's writes.
    r.c.services.settings = std::make_shared<zamtest::MapSettings>();
    r.c.services.system = std::make_shared<zam::cSystem>();
    if (!r.c.services.system->OpenDB(db())) return;
    // Held as the start holds it: the kept copy carries the stored watering from the file read.
    r.c.services.databaseLock = zamo::DatabaseLock::acquire(db());
    r.c.services.system->setSystemName(qEnvironmentVariable("ZAMO_SEQUENCE_NETWORK"));
    r.c.services.system->setsaveDirty(true);
    // Yes to the offer of a new file (and No to trying a held file again: the new file then too).
    r.boxes->answerWith({0, 1});
    std::printf("waiting\n");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin)) return;
    std::printf("saving\n");
    std::fflush(stdout);
    EXPECT_FALSE(Upkeep::saveNetwork(r.ports()));
}
