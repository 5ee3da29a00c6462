// The network's save and opening as the program runs them: under the progress window, counting
// records; and a save refused because the database file changed under the program, with the offer
// to keep the network in a new file beside it.
#include "CoreFixture.h"
#include "ScriptedFiles.h"
#include "SmallDisk.h"
#include "Unwritable.h"

#include "library/DbTestUtil.h"
#include "library/NetworkCompare.h"
#include "library/NetworkFixture.h"

#include "core/DatabaseFile.h"
#include "core/ResourceTexts.h"
#include "ui/LongWorkWindow.h"

#include "zamcore/LibraryErrors.h"
#include "zamcore/cSystem.h"
#include "zamplatform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <utility>

#include <unistd.h>

using zamo::MessageBoxes;
using zamtest::BoxKind;
using zamtest::CoreServices;
namespace Upkeep = zamo::DatabaseUpkeep;

namespace {

const zamfixture::NetworkSize kNetwork{2, 3, 4, 2, 2, 1, 1};

// A connection of a client that is not this program, on this thread: what it runs holds its locks
// on the file until its transaction ends.
class PlainClient {
public:
    explicit PlainClient(const QString& path, const QString& name) : m_name(name)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.open();
    }
    ~PlainClient() { QSqlDatabase::removeDatabase(m_name); }
    PlainClient(const PlainClient&) = delete;
    PlainClient& operator=(const PlainClient&) = delete;

    bool run(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        const bool ok = q.exec(sql);
        if (!ok) ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return ok;
    }

private:
    QString m_name;
};

class NetworkFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(zam::ProgramFolder::file(QStringLiteral("Data"))).removeRecursively();
        QDir().mkpath(zam::ProgramFolder::file(QStringLiteral("Data")));
        zam::db::Schema::createTemplate(db());
        zam::cSystem first;
        zamfixture::buildNetwork(first, kNetwork);
        ASSERT_TRUE(first.SaveDB(db()));
        // The stored watering the field reported: the file's, not the network's.
        for (const QVariantList& row : kHistory)
            zamtest::exec(db(),
                          QStringLiteral("INSERT INTO HistoricalEvents (HistID, LocalID, StationID, ProgramLocalID, "
                                         "StartTime, Duration, WaterFlow, EventDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                          {row[0], row[1], row[2], row[3], row[4], row[5], row[6], row[7]});
        c.services.system = std::make_shared<zam::cSystem>();
        ASSERT_TRUE(c.services.system->OpenDB(db()));
        edited().Controllers()->Item(1)->setControllerName(QStringLiteral("Renamed here"));
        edited().setsaveDirty(true);
    }
    void TearDown() override
    {
        c.services.databaseLock.reset();
        QDir(zam::ProgramFolder::file(QStringLiteral("Data"))).removeRecursively();
    }

    static QString db() { return Upkeep::databasePath(); }
    static QString kept(const QString& name) { return QFileInfo(db()).dir().filePath(name); }
    zam::cSystem& edited() { return *c.services.system; }
    static QStringList history(const QString& path)
    {
        return zamtest::rows(path, QStringLiteral("SELECT * FROM HistoricalEvents ORDER BY HistID"));
    }
    static QStringList storedHistory()
    {
        QStringList out;
        for (const QVariantList& row : kHistory) {
            QStringList cells;
            for (const QVariant& v : row) cells << v.toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    static inline const QList<QVariantList> kHistory = {
        {4, 1, 2, 1, 46357.25, 1800, 120, 46357.0},
        {9, 1, 3, 2, 46358.5, 600, 45, 46358.0},
        {17, 2, 1, 1, 46359.75, 2700, 300, 46359.0},
    };
    static QString firstControllerName(const QString& path)
    {
        return zamtest::rows(path,
                             QStringLiteral("SELECT ControllerName FROM Controllers ORDER BY ControllerID LIMIT 1"))
            .value(0);
    }

    CoreServices c;
};

struct Attack {
    const char* name;
    std::function<void(const QString& path)> run; // leaves the first controller named "Theirs"
};

// Two attacks a user may not see coming: another program's save into a file renamed into the
// database's place (a backup put back, a synchronizing tool), and a plain SQLite client's write. The
// save is refused with the box, which names the new file; Yes writes the network there (a second
// refusal takes the next free name, never the first file's), the database keeps the other program's
// work, and the edits stay marked unsaved.
TEST_F(NetworkFile, aRefusedSave_keepsTheNetworkInANewFileBesideTheDatabase)
{
    const Attack attacks[] = {
        {"another program's save into a file renamed into the path",
         [](const QString& path) {
             const QString incoming = path + QStringLiteral(".incoming");
             ASSERT_TRUE(QFile::copy(path, incoming));
             ASSERT_EQ(std::rename(QFile::encodeName(incoming).constData(), QFile::encodeName(path).constData()), 0);
             zam::cSystem other;
             ASSERT_TRUE(other.OpenDB(path));
             other.Controllers()->Item(1)->setControllerName(QStringLiteral("Theirs"));
             ASSERT_TRUE(other.SaveDB(path));
         }},
        {"a plain SQLite client's write",
         [](const QString& path) {
             PlainClient client(path, QStringLiteral("attacker"));
             client.run(QStringLiteral("UPDATE Controllers SET ControllerName = 'Theirs'"));
         }},
    };
    for (const Attack& attack : attacks) {
        SCOPED_TRACE(attack.name);
        TearDown();
        SetUp();
        attack.run(db());
        const QStringList theirs = zamtest::dump(db());
        for (const QString& name : {QStringLiteral("DareV-kept.mdb"), QStringLiteral("DareV-kept-2.mdb")}) {
            c.boxes->expectBoxText(BoxKind::Standard, QDir::toNativeSeparators(kept(name)), MessageBoxes::Yes);
            c.boxes->expectBoxText(BoxKind::Standard, QDir::toNativeSeparators(kept(name)), MessageBoxes::Ok);
            EXPECT_FALSE(Upkeep::saveNetwork(c.databaseFile()));
            c.boxes->verify();
            const auto& shown = c.boxes->shown();
            ASSERT_GE(shown.size(), 2u);
            const zamtest::ShownBox& offer = shown[shown.size() - 2];
            EXPECT_TRUE(offer.text.contains(c.texts->text(1230)));
            EXPECT_TRUE(offer.text.contains(QDir::toNativeSeparators(db())));
            EXPECT_EQ(offer.title, c.texts->text(1231));
            EXPECT_EQ(offer.buttonsOrStyle, MessageBoxes::YesNo);
            EXPECT_EQ(shown.back().title, c.texts->text(1417));
            // The file at the path holds the same network: its stored watering goes with the copy.
            EXPECT_TRUE(shown.back().text.contains(c.texts->text(1712)));
            EXPECT_EQ(history(kept(name)), storedHistory());

            zam::cSystem keptNetwork;
            ASSERT_TRUE(keptNetwork.OpenDB(kept(name)));
            EXPECT_FALSE(keptNetwork.LoadedInPart());
            zamfixture::expectSameNetwork(edited(), keptNetwork);
            EXPECT_EQ(firstControllerName(kept(name)), QStringLiteral("Renamed here"));
            EXPECT_EQ(zamtest::dump(db()), theirs);
            EXPECT_TRUE(edited().saveDirty());
        }
        // The first kept file is the first save's: the second took a name of its own.
        EXPECT_EQ(firstControllerName(kept(QStringLiteral("DareV-kept.mdb"))), QStringLiteral("Renamed here"));
        EXPECT_EQ(firstControllerName(db()), QStringLiteral("Theirs"));
    }
}

// What may happen to the database file under the program while the network in memory is the only
// whole copy: deleted, emptied, cut short, replaced by what is no database, its folder moved away, or
// taken from this user. The save then says in words what became of the file and offers the same way out
// as a save another program's change refused: the network in a new file beside the database when
// its folder can take one, else in a folder the user chooses. The new file opens, holds the network
// with its edits, and the stored watering wherever the file this run read can still be read (through
// the descriptor the run holds it by); where it cannot, the box says the new file has none. The
// edits stay marked unsaved.
TEST_F(NetworkFile, aSaveThatCannotWriteTheFile_keepsTheNetworkAndItsReadableHistoryInANewFile)
{
    struct Loss {
        const char* name;
        std::function<void(const QString& path)> run;
        int said;     // the text saying what became of the file
        bool beside;  // the new file beside the database, else in a folder the user chooses
        bool history; // the stored watering can be carried
    };
    const auto cutTo = [](qint64 size) {
        return [size](const QString& path) { ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), size), 0); };
    };
    const QString moved = zam::ProgramFolder::file(QStringLiteral("Data-moved"));
    std::unique_ptr<zamtest::Unwritable> readOnly;
    const Loss losses[] = {
        {"deleted", [](const QString& path) { ASSERT_TRUE(QFile::remove(path)); }, 1705, true, true},
        {"emptied", cutTo(0), 1707, true, false},
        {"cut to 4096 bytes", cutTo(4096), 1707, true, false},
        {"replaced by a text file",
         [](const QString& path) {
             QFile text(path + QStringLiteral(".txt"));
             ASSERT_TRUE(text.open(QIODevice::WriteOnly));
             text.write("Site notes\n");
             text.close();
             ASSERT_EQ(std::rename(QFile::encodeName(text.fileName()).constData(), QFile::encodeName(path).constData()),
                       0);
         },
         1707, true, true},
        {"its folder moved",
         [&](const QString& path) {
             QDir(moved).removeRecursively();
             ASSERT_TRUE(QDir().rename(QFileInfo(path).absolutePath(), moved));
         },
         1706, false, true},
        {"taken from this user",
         [&](const QString& path) {
             readOnly = std::make_unique<zamtest::Unwritable>(path);
             if (!readOnly->made()) GTEST_SKIP() << "writing cannot be taken away from this process";
         },
         2236, true, true},
    };
    for (const Loss& loss : losses) {
        SCOPED_TRACE(loss.name);
        TearDown();
        SetUp();
        ASSERT_TRUE(Upkeep::holdDatabase(c.databaseFile(), db()));
        const QTemporaryDir chosen;
        QStringList asked;
        c.services.files = zamtest::answeringFolders([&](const QString& title, const QString&) {
            asked << title;
            return chosen.path();
        });
        loss.run(db());
        const QString target = loss.beside ? kept(QStringLiteral("DareV-kept.mdb"))
                                           : QDir(chosen.path()).filePath(QStringLiteral("DareV-kept.mdb"));
        const size_t before = c.boxes->shown().size();
        c.boxes->expectBoxText(BoxKind::Standard, c.texts->text(loss.said).section(QStringLiteral("%1"), 0, 0),
                               MessageBoxes::Yes);
        c.boxes->expectBoxText(BoxKind::Standard, QDir::toNativeSeparators(target), MessageBoxes::Ok);
        EXPECT_FALSE(Upkeep::saveNetwork(c.databaseFile()));
        c.boxes->verify();
        readOnly.reset();
        ASSERT_EQ(c.boxes->shown().size(), before + 2);
        const zamtest::ShownBox& offer = c.boxes->shown()[before];
        const zamtest::ShownBox& done = c.boxes->shown()[before + 1];
        EXPECT_EQ(offer.title, c.texts->text(1231));
        EXPECT_EQ(offer.buttonsOrStyle, MessageBoxes::YesNo);
        EXPECT_TRUE(offer.text.contains(QDir::toNativeSeparators(loss.beside ? db() : QFileInfo(db()).absolutePath())));
        if (loss.beside) {
            EXPECT_TRUE(offer.text.contains(QDir::toNativeSeparators(target)));
            EXPECT_TRUE(asked.isEmpty());
        } else {
            EXPECT_TRUE(offer.text.contains(c.texts->text(1710)));
            EXPECT_EQ(asked, QStringList{c.texts->text(1715)});
        }
        for (const QString& technical :
             {QStringLiteral("Could not find file"), QStringLiteral("ToolbarMgr"), QStringLiteral("Error "),
              QStringLiteral(".partial"), QStringLiteral("not a database")})
            EXPECT_FALSE(offer.text.contains(technical) || done.text.contains(technical)) << technical.toStdString();
        if (loss.said == 1707) {
            const std::string name = loss.name;
            EXPECT_TRUE(offer.text.contains(c.texts->text(name == "emptied"                   ? 1717
                                                          : name == "replaced by a text file" ? 1919
                                                                                              : 1718)));
        }
        EXPECT_EQ(done.title, c.texts->text(1417));
        EXPECT_TRUE(done.text.contains(c.texts->text(loss.history ? 1712 : 1713)));

        zam::cSystem keptNetwork;
        ASSERT_TRUE(keptNetwork.OpenDB(target));
        EXPECT_FALSE(keptNetwork.LoadedInPart());
        zamfixture::expectSameNetwork(edited(), keptNetwork);
        EXPECT_EQ(firstControllerName(target), QStringLiteral("Renamed here"));
        EXPECT_EQ(history(target), loss.history ? storedHistory() : QStringList());
        EXPECT_TRUE(edited().saveDirty());
        QDir(moved).removeRecursively();
    }
}

// A folder that refuses the new file (read-only, or taken from this user) is named with the reason
// in words, never a hidden file's name or the database's statements, and another folder is offered;
// the new file is then made in the one that takes it.
TEST_F(NetworkFile, aFolderThatRefusesTheNewFile_isNamedWithWhy_andAnotherIsOffered)
{
    ASSERT_TRUE(Upkeep::holdDatabase(c.databaseFile(), db()));
    const QTemporaryDir refusing;
    const QTemporaryDir taking;
    const zamtest::Unwritable locked(refusing.path());
    if (!locked.made()) GTEST_SKIP() << "writing cannot be taken away from this process";
    QStringList folders{refusing.path(), taking.path()};
    c.services.files = zamtest::answeringFolders([&](const QString&, const QString&) { return folders.takeFirst(); });
    const QString data = QFileInfo(db()).absolutePath();
    const QString moved = data + QStringLiteral("-moved");
    QDir(moved).removeRecursively();
    ASSERT_TRUE(QDir().rename(data, moved));
    const QString target = QDir(taking.path()).filePath(QStringLiteral("DareV-kept.mdb"));
    c.boxes->expectBox(BoxKind::Standard, 1710, MessageBoxes::Yes);
    c.boxes->expectBoxText(BoxKind::Standard, QDir::toNativeSeparators(refusing.path()), MessageBoxes::Yes);
    c.boxes->expectBoxText(BoxKind::Standard, QDir::toNativeSeparators(target), MessageBoxes::Ok);
    EXPECT_FALSE(Upkeep::saveNetwork(c.databaseFile()));
    c.boxes->verify();
    ASSERT_EQ(c.boxes->shown().size(), 3u);
    const zamtest::ShownBox& refused = c.boxes->shown()[1];
    EXPECT_EQ(refused.buttonsOrStyle, MessageBoxes::YesNo);
    EXPECT_TRUE(refused.text.startsWith(c.texts->text(1714).section(QStringLiteral("%1"), 0, 0)));
    EXPECT_TRUE(refused.text.contains(c.texts->text(1476)) || refused.text.contains(c.texts->text(1477)));
    for (const QString& technical :
         {QStringLiteral(".partial"), QStringLiteral("INSERT"), QStringLiteral("CREATE"), QStringLiteral("SaveCopyDB")})
        EXPECT_FALSE(refused.text.contains(technical)) << technical.toStdString();
    EXPECT_TRUE(QDir(refusing.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    zam::cSystem keptNetwork;
    ASSERT_TRUE(keptNetwork.OpenDB(target));
    zamfixture::expectSameNetwork(edited(), keptNetwork);
    EXPECT_EQ(history(target), storedHistory());
    QDir(moved).removeRecursively();
}

// Another tool's VACUUM rewrites every page of the file: the save is refused as after any other
// program's change, and the box says, in each language, that the file was changed or rewritten by
// another program, not that another program saved it.
TEST_F(NetworkFile, aVacuumByAnotherTool_refusesTheSave_sayingTheFileWasRewritten)
{
    const std::pair<int, const char*> languages[] = {
        {0, "changed or rewrote"},     {1, "modifié ou réécrit"},
        {2, "modificato o riscritto"}, {3, "geändert oder neu geschrieben"},
        {4, "modificó o reescribió"},
    };
    for (const auto& [language, words] : languages) {
        SCOPED_TRACE(language);
        TearDown();
        SetUp();
        {
            PlainClient tool(db(), QStringLiteral("tool"));
            tool.run(QStringLiteral("VACUUM"));
        }
        const std::shared_ptr<zamo::TextProvider> texts = zamo::createTextProvider(language);
        c.services.texts = texts;
        c.boxes->expectBoxText(BoxKind::Standard, texts->text(1230), MessageBoxes::No);
        EXPECT_FALSE(Upkeep::saveNetwork(c.databaseFile()));
        c.boxes->verify();
        EXPECT_TRUE(texts->text(1230).contains(QString::fromUtf8(words)));
        EXPECT_TRUE(edited().saveDirty());
    }
}

// Save under the progress window: the window shows the save's title and its records, written of the
// total, without Cancel, from none to all; the file then holds the network. The save is held at its
// start (another connection's write lock) and before its commit (another connection reading), so
// that the window is seen at both ends whatever the machine's speed.
TEST_F(NetworkFile, save_underTheProgressWindow_countsItsRecordsFromNoneToAll)
{
    auto runner = std::make_shared<zamo::ui::WindowLongWork>(*c.services.texts);
    runner->setShowAfter(0);
    runner->setRefreshEvery(5);
    c.services.longWork = runner;
    PlainClient writer(db(), QStringLiteral("writer"));
    PlainClient reader(db(), QStringLiteral("reader"));
    ASSERT_TRUE(writer.run(QStringLiteral("BEGIN IMMEDIATE")));

    std::vector<zamo::LongWorkFrame> frames;
    int held = 0; // 0: at the start, 1: before the commit, 2: let go
    runner->setWatch([&](const zamo::LongWorkFrame& f) {
        frames.push_back(f);
        if (held == 0 && f.percent == 0) {
            // The reader's lock first: the save then writes, but cannot commit while it is held.
            reader.run(QStringLiteral("BEGIN"));
            reader.run(QStringLiteral("SELECT count(*) FROM Systems"));
            writer.run(QStringLiteral("ROLLBACK"));
            held = 1;
        } else if (held == 1 && f.percent == 100) {
            reader.run(QStringLiteral("COMMIT"));
            held = 2;
        }
        return false;
    });
    EXPECT_TRUE(Upkeep::saveNetwork(c.databaseFile()));
    EXPECT_EQ(held, 2);
    // Frames before the save had counted its records show no total yet.
    std::erase_if(frames, [](const zamo::LongWorkFrame& f) { return f.percent < 0; });
    ASSERT_FALSE(frames.empty());
    const QString total = frames.back().caption.section(QLatin1Char(' '), 2, 2);
    EXPECT_EQ(frames.front().caption, QStringLiteral("0 of %1 records written").arg(total));
    EXPECT_EQ(frames.back().caption, QStringLiteral("%1 of %1 records written").arg(total));
    EXPECT_GT(total.toInt(), 0);
    int last = 0;
    for (const zamo::LongWorkFrame& f : frames) {
        EXPECT_EQ(f.title, QStringLiteral("Saving the Network"));
        EXPECT_FALSE(f.canCancel);
        EXPECT_GE(f.percent, last);
        last = f.percent;
    }
    EXPECT_TRUE(c.boxes->shown().empty());
    zam::cSystem reread;
    ASSERT_TRUE(reread.OpenDB(db()));
    EXPECT_FALSE(reread.LoadedInPart());
    zamfixture::expectSameNetwork(edited(), reread);
}

// Opening under the progress window: held at its start by another connection's write, the window
// shows the opening's title without Cancel; the network is then read whole.
TEST_F(NetworkFile, open_underTheProgressWindow)
{
    auto runner = std::make_shared<zamo::ui::WindowLongWork>(*c.services.texts);
    runner->setShowAfter(0);
    runner->setRefreshEvery(5);
    c.services.longWork = runner;
    PlainClient writer(db(), QStringLiteral("writer"));
    ASSERT_TRUE(writer.run(QStringLiteral("BEGIN EXCLUSIVE")));
    std::vector<zamo::LongWorkFrame> frames;
    runner->setWatch([&](const zamo::LongWorkFrame& f) {
        if (frames.empty()) writer.run(QStringLiteral("ROLLBACK"));
        frames.push_back(f);
        return false;
    });
    zam::cSystem opened;
    Upkeep::openNetwork(c.databaseFile(), opened, db());
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front().title, QStringLiteral("Opening the Network"));
    EXPECT_FALSE(frames.front().canCancel);
    EXPECT_FALSE(opened.LoadedInPart());
    EXPECT_EQ(opened.Controllers()->count(), 6);
}

} // namespace

namespace {

// The scripted boxes, with a step run as the first box is shown (before its answer): what the user
// does meanwhile in another program.
class BoxesWithStep final : public MessageBoxes {
public:
    BoxesWithStep(std::shared_ptr<MessageBoxes> inner, std::function<void()> step)
        : m_inner(std::move(inner)), m_step(std::move(step))
    {}
    int msgBox(const QString& text, Buttons buttons, Icon icon, const QString& title) override
    {
        if (m_step) std::exchange(m_step, {})();
        return m_inner->msgBox(text, buttons, icon, title);
    }
    int showDialog(const QString& text, const QString& title, int style, int alignment, int timeoutSeconds,
                   int picture) override
    {
        return m_inner->showDialog(text, title, style, alignment, timeoutSeconds, picture);
    }

private:
    std::shared_ptr<MessageBoxes> m_inner;
    std::function<void()> m_step;
};

// The texts of a save held by another program or onto a full disk, as the program has them.
void addSaveTexts(zamo::MapTextProvider& texts)
{
    const auto english = zamo::createTextProvider(0);
    for (const int n : {1941, 1942, 1943, 1944}) texts.set(n, english->text(n));
}

const QStringList kTechnical = {QStringLiteral("ToolbarMgr"), QStringLiteral("ClickToolbar"),
                                QStringLiteral("is locked"),  QStringLiteral("disk is full"),
                                QStringLiteral("Unable to"),  QStringLiteral("DELETE FROM"),
                                QStringLiteral("Error "),     QStringLiteral(".partial")};

} // namespace

// A save while another program holds a write lock on the file (its lock outlasts the wait): the box
// says so in words, names the file, and offers to try again (Yes), to keep the network in a new file
// beside the database (No) or to go back (Cancel). Tried again once the other program let go, the
// save goes through; No keeps the network whole in the new file and leaves the database as the
// other program has it.
TEST_F(NetworkFile, aSaveWhileAnotherProgramHoldsTheFile_saysSo_offersToTryAgainOrKeepACopy)
{
    struct Case {
        const char* name;
        int answer;
        bool saved;
    };
    const Case cases[] = {{"tried again once it let go", MessageBoxes::Yes, true},
                          {"kept in a new file", MessageBoxes::No, false}};
    addSaveTexts(*c.texts);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TearDown();
        SetUp();
        const QString before = firstControllerName(db());
        auto other = std::make_unique<PlainClient>(db(), QStringLiteral("other"));
        ASSERT_TRUE(other->run(QStringLiteral("BEGIN IMMEDIATE")));
        // The other program lets go while the user reads the box.
        c.services.boxes = std::make_shared<BoxesWithStep>(c.boxes, [&] {
            other->run(QStringLiteral("ROLLBACK"));
            other.reset();
        });
        const QString heldText = c.texts->text(1941).arg(QDir::toNativeSeparators(db()));
        c.boxes->expectBoxText(BoxKind::Standard, heldText, k.answer);
        if (!k.saved) {
            c.boxes->expectBoxText(BoxKind::Standard, c.texts->text(1711).section(QStringLiteral("%1"), 0, 0),
                                   MessageBoxes::Ok);
        }
        EXPECT_EQ(Upkeep::saveNetwork(c.databaseFile()), k.saved);
        c.boxes->verify();
        const zamtest::ShownBox& held = c.boxes->shown().front();
        EXPECT_EQ(held.buttonsOrStyle, MessageBoxes::YesNoCancel);
        EXPECT_EQ(held.title, c.texts->text(1231));
        EXPECT_TRUE(held.text.contains(
            c.texts->text(1943).arg(QDir::toNativeSeparators(kept(QStringLiteral("DareV-kept.mdb"))))));
        for (const QString& technical : kTechnical)
            EXPECT_FALSE(held.text.contains(technical)) << technical.toStdString();
        if (k.saved) {
            EXPECT_EQ(firstControllerName(db()), QStringLiteral("Renamed here"));
        } else {
            EXPECT_EQ(firstControllerName(db()), before);
            zam::cSystem keptNetwork;
            ASSERT_TRUE(keptNetwork.OpenDB(kept(QStringLiteral("DareV-kept.mdb"))));
            zamfixture::expectSameNetwork(edited(), keptNetwork);
            EXPECT_TRUE(edited().saveDirty());
        }
        c.services.boxes = c.boxes;
    }
}

// A save onto a full disk: the box says in words that the disk is full and names the file, which
// stays as it was; the database's folder cannot take a new file either, so a folder the user chooses
// is offered, and the network is kept whole there. The disk is a small one mounted on the
// database's folder for the test.
TEST_F(NetworkFile, aSaveOntoAFullDisk_saysSo_keepsTheFile_andKeepsTheNetworkElsewhere)
{
    TearDown();
    const QString data = QFileInfo(db()).absolutePath();
    QDir().mkpath(data);
    zamtest::SmallDisk disk(data, 4 * 1024 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << zamtest::SmallDisk::cannotMount();
    SetUp();
    addSaveTexts(*c.texts);
    const QStringList before = zamtest::dump(db());
    ASSERT_TRUE(disk.fillLeaving(0));
    const QTemporaryDir chosen;
    c.services.files = zamtest::answeringFolders([&](const QString&, const QString&) { return chosen.path(); });
    const QString target = QDir(chosen.path()).filePath(QStringLiteral("DareV-kept.mdb"));
    c.boxes->expectBoxText(BoxKind::Standard, c.texts->text(1942).arg(QDir::toNativeSeparators(db())),
                           MessageBoxes::Yes);
    c.boxes->expectBoxText(BoxKind::Standard, QDir::toNativeSeparators(target), MessageBoxes::Ok);
    EXPECT_FALSE(Upkeep::saveNetwork(c.databaseFile()));
    c.boxes->verify();
    ASSERT_EQ(c.boxes->shown().size(), 2u);
    const zamtest::ShownBox& full = c.boxes->shown().front();
    EXPECT_EQ(full.buttonsOrStyle, MessageBoxes::YesNo);
    EXPECT_TRUE(full.text.contains(c.texts->text(1710)));
    for (const QString& technical : kTechnical) EXPECT_FALSE(full.text.contains(technical)) << technical.toStdString();
    EXPECT_EQ(zamtest::dump(db()), before);
    EXPECT_EQ(QDir(data).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("DareV.mdb")});
    zam::cSystem keptNetwork;
    ASSERT_TRUE(keptNetwork.OpenDB(target));
    zamfixture::expectSameNetwork(edited(), keptNetwork);
    EXPECT_EQ(history(target), storedHistory());
    EXPECT_TRUE(edited().saveDirty());
    c.services.databaseLock.reset();
}

namespace {

// The system's temporary folder set to path for as long as it lives.
class TemporaryFolderAt {
public:
    explicit TemporaryFolderAt(const QString& path)
        : m_was(qgetenv("TMPDIR")), m_had(qEnvironmentVariableIsSet("TMPDIR"))
    {
        qputenv("TMPDIR", QFile::encodeName(path));
    }
    ~TemporaryFolderAt()
    {
        if (m_had)
            qputenv("TMPDIR", m_was);
        else
            qunsetenv("TMPDIR");
    }
    TemporaryFolderAt(const TemporaryFolderAt&) = delete;
    TemporaryFolderAt& operator=(const TemporaryFolderAt&) = delete;

private:
    QByteArray m_was;
    bool m_had;
};

QStringList hiddenIn(const QString& folder)
{
    QStringList hidden;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (name.startsWith(QLatin1Char('.'))) hidden << name;
    return hidden;
}

} // namespace

// The file this run read is gone from its place; the stored watering goes with the kept copy from a
// copy of what the run holds, made in the database's own folder: a system's temporary folder that
// cannot take it (full, or not there) loses nothing, and holds nothing of it at any moment. The copy
// is hidden under a name the start's clean-up removes, should the run end before it is let go.
TEST_F(NetworkFile, aKeptCopysHistory_isCopiedInTheDatabasesFolder_neverInTheSystemsTemporaryFolder)
{
    const QTemporaryDir watched;
    const QString gone = watched.path() + QStringLiteral("/not-there");
    for (const QString& temporary : {watched.path(), gone}) {
        SCOPED_TRACE(temporary.toStdString());
        TearDown();
        SetUp();
        ASSERT_TRUE(Upkeep::holdDatabase(c.databaseFile(), db()));
        const TemporaryFolderAt scratchElsewhere(temporary);
        QStringList inTemporary;
        QStringList inDatabaseFolder;
        c.services.keptCopyWritten = [&](const QString&) {
            inTemporary = QDir(watched.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            inDatabaseFolder = hiddenIn(QFileInfo(db()).absolutePath());
        };
        ASSERT_TRUE(QFile::remove(db()));
        const QString target = kept(QStringLiteral("DareV-kept.mdb"));
        c.boxes->expectBoxText(BoxKind::Standard, c.texts->text(1705).section(QStringLiteral("%1"), 0, 0),
                               MessageBoxes::Yes);
        c.boxes->expectBoxText(BoxKind::Standard, QDir::toNativeSeparators(target), MessageBoxes::Ok);
        EXPECT_FALSE(Upkeep::saveNetwork(c.databaseFile()));
        c.boxes->verify();
        ASSERT_FALSE(c.boxes->shown().empty());
        EXPECT_TRUE(c.boxes->shown().back().text.contains(c.texts->text(1712)))
            << c.boxes->shown().back().text.toStdString();
        EXPECT_EQ(history(target), storedHistory());

        EXPECT_TRUE(inTemporary.isEmpty()) << inTemporary.join(QLatin1Char(' ')).toStdString();
        const QRegularExpression scratchName(QStringLiteral("^\\.DareV\\.mdb\\.[0-9a-z]+\\.partial$"));
        const QStringList scratch = inDatabaseFolder.filter(scratchName);
        ASSERT_EQ(scratch.size(), 1) << inDatabaseFolder.join(QLatin1Char(' ')).toStdString();
        const QString left = kept(scratch.front());
        EXPECT_FALSE(QFileInfo::exists(left));
        // What a run ended by force would leave there goes at the next start.
        {
            QFile leftover(left);
            ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
            leftover.write("a copy of the network");
        }
        c.services.databaseLock.reset();
        EXPECT_GE(Upkeep::removeLeftoverCopies(), 1);
        EXPECT_FALSE(QFileInfo::exists(left));
        c.services.keptCopyWritten = nullptr;
    }
}

// Where the database's folder cannot take the copy of the file this run read and the file at its
// place is no longer the network's, the box of the kept copy says the stored watering could not be
// carried, and why: the reason of the disk, not a fault of the database file.
TEST_F(NetworkFile, aKeptCopyWithoutItsHistory_saysTheTrueReason)
{
    TearDown();
    const QString data = QFileInfo(db()).absolutePath();
    QDir().mkpath(data);
    zamtest::SmallDisk disk(data, 4 * 1024 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << zamtest::SmallDisk::cannotMount();
    SetUp();
    ASSERT_TRUE(Upkeep::holdDatabase(c.databaseFile(), db()));
    {
        QFile text(db() + QStringLiteral(".txt"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("Site notes\n");
    }
    ASSERT_EQ(
        std::rename(QFile::encodeName(db() + QStringLiteral(".txt")).constData(), QFile::encodeName(db()).constData()),
        0);
    ASSERT_TRUE(disk.fillLeaving(0));
    const QTemporaryDir chosen;
    c.services.files = zamtest::answeringFolders([&](const QString&, const QString&) { return chosen.path(); });
    const QString target = QDir(chosen.path()).filePath(QStringLiteral("DareV-kept.mdb"));
    c.boxes->expectBoxText(BoxKind::Standard, c.texts->text(1707).section(QStringLiteral("%1"), 0, 0),
                           MessageBoxes::Yes);
    c.boxes->expectBoxText(BoxKind::Standard, QDir::toNativeSeparators(target), MessageBoxes::Ok);
    EXPECT_FALSE(Upkeep::saveNetwork(c.databaseFile()));
    c.boxes->verify();
    ASSERT_FALSE(c.boxes->shown().empty());
    const QString done = c.boxes->shown().back().text;
    EXPECT_TRUE(done.contains(c.texts->text(2237).arg(c.texts->text(1475)))) << done.toStdString();
    EXPECT_FALSE(done.contains(c.texts->text(1713))) << done.toStdString();
    EXPECT_TRUE(history(target).isEmpty());
    EXPECT_TRUE(hiddenIn(data).isEmpty()) << hiddenIn(data).join(QLatin1Char(' ')).toStdString();
    c.services.databaseLock.reset();
}
