// Saving the whole network and opening it back; what a save keeps, trims and leaves alone; a save
// that fails leaves the file as it was.
#include "DbTestUtil.h"
#include "NetworkCompare.h"
#include "NetworkFixture.h"

#include "DbSqliteApi.h"
#include "zamcore/SystemDbOps.h"
#include "zamplatform/Clock.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <unistd.h>

using namespace zam;
using namespace zamfixture;
using zamtest::count;
using zamtest::dump;
using zamtest::errorOf;
using zamtest::rows;

namespace {

class SaveDBTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_path = m_dir.filePath(QStringLiteral("DareV.mdb"));
        db::Schema::createTemplate(m_path);
    }

    QTemporaryDir m_dir;
    QString m_path;
};

TEST_F(SaveDBTest, RoundTrip_EveryStoredFieldComesBack)
{
    const QStringList connections = QSqlDatabase::connectionNames();
    cSystem saved;
    buildNetwork(saved, NetworkSize{3, 3, 6, 4, 5, 3, 2});
    EXPECT_TRUE(saved.SaveDB(m_path));
    EXPECT_FALSE(saved.saveDirty());
    // Each operation closes its own connection before it returns.
    EXPECT_EQ(QSqlDatabase::connectionNames(), connections);

    cSystem opened;
    EXPECT_TRUE(opened.OpenDB(m_path));
    EXPECT_FALSE(opened.LoadedInPart());
    EXPECT_EQ(QSqlDatabase::connectionNames(), connections);
    ASSERT_EQ(opened.Controllers()->count(), 9);
    ASSERT_EQ(opened.Controllers()->Item(9)->Programs()->Item(4)->RunTimes()->count(), 6);
    expectSameNetwork(saved, opened);
    // Predicted events are not kept: every program comes back with an empty collection.
    for (const auto& c : *opened.Controllers())
        for (const auto& p : *c->Programs()) {
            ASSERT_TRUE(p->Events_prg());
            EXPECT_EQ(p->Events_prg()->count(), 0);
        }
}

// The same file whether statements run on the database library's entry points or on Qt's layer
// alone, and either reads what the other wrote.
TEST_F(SaveDBTest, BothStatementPaths_WriteAndReadTheSameFile)
{
    const zamtest::StatementPath nativeWherePossible(true);
    cSystem saved;
    buildNetwork(saved, NetworkSize{2, 2, 3, 2, 3, 1, 1});
    saved.SaveDB(m_path);
    const QStringList nativeDump = dump(m_path);
    {
        const zamtest::StatementPath qtOnly(false);
        {
            db::Connection c(m_path, QStringLiteral("test"));
            db::Statement q(c, QStringLiteral("SELECT 1"));
            EXPECT_FALSE(q.isNative());
        }
        saved.SaveDB(m_path);
        EXPECT_EQ(dump(m_path), nativeDump);
        cSystem opened;
        opened.OpenDB(m_path);
        EXPECT_FALSE(opened.LoadedInPart());
        expectSameNetwork(saved, opened);
    }
    cSystem opened;
    opened.OpenDB(m_path);
    expectSameNetwork(saved, opened);
}

TEST_F(SaveDBTest, SavingTwice_GivesTheSameTables)
{
    cSystem sys;
    buildNetwork(sys, NetworkSize{});
    sys.SaveDB(m_path);
    const QStringList first = dump(m_path);
    sys.SaveDB(m_path);
    EXPECT_EQ(dump(m_path), first);

    cSystem reopened;
    reopened.OpenDB(m_path);
    reopened.SaveDB(m_path);
    EXPECT_EQ(dump(m_path), first);
}

TEST_F(SaveDBTest, Save_KeepsTheVersionAndHistory_EmptiesEvents_ReplacesOtherValues)
{
    zamtest::exec(m_path,
                  QStringLiteral("INSERT INTO SystemValues (ItemKey, ItemValue) VALUES ('APPVERSION', '1.2.3')"));
    zamtest::exec(m_path, QStringLiteral("INSERT INTO SystemValues (ItemKey, ItemValue) VALUES ('Other', 'x')"));
    zamtest::exec(m_path, QStringLiteral("INSERT INTO Events (EventID, ProgramLocalID) VALUES (5, 1)"));
    zamtest::exec(m_path,
                  QStringLiteral("INSERT INTO HistoricalEvents (LocalID, StationID, EventDate) VALUES (1, 2, 45000)"));
    const QStringList history = rows(m_path, QStringLiteral("SELECT * FROM HistoricalEvents"));

    cSystem sys;
    buildNetwork(sys, NetworkSize{1, 1, 2, 1, 2, 0, 0});
    sys.SaveDB(m_path);

    EXPECT_EQ(rows(m_path, QStringLiteral("SELECT ItemKey, ItemValue FROM SystemValues WHERE ItemKey NOT IN "
                                          "('NETWORKID', 'LASTSAVED') ORDER BY ItemKey")),
              (QStringList{QStringLiteral("DBVERSION|1.1"), QStringLiteral("WaterCost|12.75"),
                           QStringLiteral("WaterCostUnitSize|1000")}));
    // Beside them, the file's own marks: the network's identity and the time of the save.
    EXPECT_EQ(count(m_path, QStringLiteral("SystemValues")), 5);
    EXPECT_EQ(count(m_path, QStringLiteral("Events")), 0);
    EXPECT_EQ(rows(m_path, QStringLiteral("SELECT * FROM HistoricalEvents")), history);
    SystemDbOps ops;
    ops.Initialize(m_path);
    EXPECT_EQ(ops.GetSystemValue(QStringLiteral("APPVERSION"), QStringLiteral("none")), QStringLiteral("none"));
}

TEST_F(SaveDBTest, EmptyTextsAreStoredAsText_EmptyControllerDatesAsTheMarker)
{
    cSystem sys;
    buildNetwork(sys, NetworkSize{1, 2, 1, 0, 0, 0, 0});
    sys.Sites()->Item(1)->setPhoneNumber(QString());
    sys.Sites()->Item(1)->setDescription(QString());
    sys.SaveDB(m_path);

    EXPECT_EQ(rows(m_path, QStringLiteral("SELECT typeof(PhoneNumber), typeof(Description) FROM Locations")),
              QStringList{QStringLiteral("text|text")});
    // Controller 1 has its five dates empty, controller 2 has them set.
    EXPECT_EQ(
        rows(m_path, QStringLiteral("SELECT DamagedDate, DamagedTime, OffDate, UpdateDate, UpdateTime FROM Controllers "
                                    "WHERE ControllerID = 1")),
        QStringList{QStringLiteral("1|1|1|1|1")});
    cSystem opened;
    opened.OpenDB(m_path);
    const auto c1 = opened.Controllers()->Item(QStringLiteral("CON1"));
    for (const QString& v : {c1->DamagedDate(), c1->DamagedTime(), c1->OffDate(), c1->UpdateDate(), c1->UpdateTime()})
        EXPECT_EQ(v, QString());
    const auto c2 = opened.Controllers()->Item(QStringLiteral("CON2"));
    EXPECT_EQ(c2->UpdateDate(), QStringLiteral("3/5/2024 6:10:00 AM"));
    EXPECT_EQ(c2->UpdateTime(), QStringLiteral("6:10:00 AM"));
    // Dates are stored as date-time values, not as regional text.
    EXPECT_EQ(
        rows(m_path,
             QStringLiteral("SELECT typeof(UpdateDate), typeof(UpdateTime) FROM Controllers WHERE ControllerID = 2")),
        QStringList{QStringLiteral("real|real")});
    EXPECT_EQ(rows(m_path, QStringLiteral("SELECT typeof(Date) FROM OffDates LIMIT 1")),
              QStringList{QStringLiteral("real")});
}

// A network opened in any locale saves again with the controller's dates unchanged: where the
// locale's own text of a date or time does not read back (a zone in the time, hours with dots or
// words), the loaded text takes the numeric form, which does; elsewhere it is the locale's text.
TEST_F(SaveDBTest, ControllerDates_OpenedInAnyLocale_SaveAgainUnchanged)
{
    cSystem built;
    buildNetwork(built, NetworkSize{1, 2, 1, 0, 0, 0, 0}); // controller 2 has its five dates set
    built.SaveDB(m_path);
    const QString dates =
        QStringLiteral("SELECT DamagedDate, DamagedTime, OffDate, UpdateDate, UpdateTime FROM Controllers "
                       "ORDER BY ControllerID");
    const QStringList before = rows(m_path, dates);
    ASSERT_EQ(before.size(), 2);

    struct LocaleGuard {
        ~LocaleGuard() { Regional::setLocale(QLocale(QLocale::English, QLocale::UnitedStates)); }
    } guard;
    for (const char* name : {"en_US", "de_DE", "es_ES", "fi_FI", "da_DK", "fr_CA", "ja_JP", "ko_KR"}) {
        Regional::setLocale(QLocale(QString::fromLatin1(name)));
        cSystem sys;
        sys.OpenDB(m_path);
        ASSERT_FALSE(sys.LoadedInPart()) << name;
        const ZamError e = errorOf([&] { sys.SaveDB(m_path); });
        EXPECT_EQ(e.number(), 0) << name << ": " << e.what();
        EXPECT_EQ(rows(m_path, dates), before) << name;
        const auto c = sys.Controllers()->Item(QStringLiteral("CON2"));
        const DateTime update = DateTime::fromParts(2024, 3, 5, 6, 10);
        DateTime read;
        if (Regional::tryParse(Regional::toText(update), read) && read == update)
            EXPECT_EQ(c->UpdateDate(), Regional::toText(update)) << name;
        else
            EXPECT_EQ(c->UpdateDate(), QStringLiteral("2024-03-05 06:10:00")) << name;
    }
}

TEST_F(SaveDBTest, Windows_KeepTheirOwnOwner_AlarmsTakeTheControllersSite)
{
    cSystem sys;
    buildNetwork(sys, NetworkSize{1, 1, 1, 0, 0, 1, 1});
    const auto c = sys.Controllers()->Item(1);
    c->NonWaterBlocks()->Item(1)->setDeviceID(777);
    c->NonWaterBlocks()->Item(1)->setDeviceType(eLocationType);
    c->setLocationID(42);
    sys.SaveDB(m_path);
    EXPECT_EQ(rows(m_path, QStringLiteral("SELECT DeviceType, DeviceID FROM NonWaterWindows ORDER BY NonWWID")),
              (QStringList{QStringLiteral("0|1"), QStringLiteral("1|1"), QStringLiteral("1|777")}));
    EXPECT_EQ(rows(m_path, QStringLiteral("SELECT LocationID FROM Alarms")), QStringList{QStringLiteral("42")});
}

TEST_F(SaveDBTest, RunTimesBeyondTheStationCount_AreTrimmedInMemoryAndInTheFile)
{
    struct Case {
        qint32 stations;
        int runTimes;
        int kept;
        bool dirty;
    };
    const Case cases[] = {{8, 10, 8, true}, {12, 10, 10, false}, {0, 10, 0, true}};
    for (const Case& k : cases) {
        cSystem sys;
        buildNetwork(sys, NetworkSize{1, 1, k.runTimes, 1, 2, 0, 0});
        sys.Controllers()->Item(1)->setNumberOfStations(k.stations);
        sys.SaveDB(m_path);
        const auto program = sys.Controllers()->Item(1)->Programs()->Item(1);
        EXPECT_EQ(program->RunTimes()->count(), k.kept) << k.stations;
        EXPECT_EQ(count(m_path, QStringLiteral("RunTimes")), k.kept) << k.stations;
        EXPECT_EQ(sys.saveDirty(), k.dirty) << k.stations;
        if (k.kept > 0) {
            EXPECT_EQ(program->RunTimes()->Item(k.kept)->LocalID(), k.kept);
        }
    }
}

TEST_F(SaveDBTest, EmptyModel_LeavesOneSystemRowAndEmptyTables)
{
    cSystem sys;
    sys.setSystemID(1);
    sys.setSystemName(QStringLiteral("Empty"));
    EXPECT_TRUE(sys.SaveDB(m_path));
    EXPECT_EQ(count(m_path, QStringLiteral("Systems")), 1);
    for (const char* t : {"Locations", "Controllers", "OffDates", "Notes", "NonWaterWindows", "Stations", "Programs"})
        EXPECT_EQ(count(m_path, QString::fromLatin1(t)), 0) << t;
}

// A save that fails at any point leaves every table as it was before it.
TEST_F(SaveDBTest, FailedSave_IsRolledBack)
{
    cSystem original;
    buildNetwork(original, NetworkSize{});
    original.SaveDB(m_path);
    const QStringList before = dump(m_path);

    struct Case {
        const char* what;
        std::function<void(cSystem&)> spoil;
        int number;
    };
    const Case cases[] = {
        {"program of no controller",
         [](cSystem& s) { s.Controllers()->Item(2)->Programs()->Item(1)->setControllerID(999); }, errElementNotFound},
        // The notes are written last: a failure there must undo the Systems row and the windows too.
        {"two notes with one ID",
         [](cSystem& s) {
             s.setSystemName(QStringLiteral("Changed"));
             s.Notes()->Item(2)->setNoteID(s.Notes()->Item(1)->NoteID());
         },
         errDatabase},
        {"one window ID twice", [](cSystem& s) { s.Sites()->Item(1)->NonWaterBlocks()->Item(1)->setNonWWID(1); },
         errDatabase},
        {"a controller date that is no date",
         [](cSystem& s) { s.Controllers()->Item(1)->setUpdateDate(QStringLiteral("yesterday-ish")); }, errValueRefused},
        // Refused before anything is written, run times trimmed or the model changed.
        {"a negative station count", [](cSystem& s) { s.Controllers()->Item(2)->setNumberOfStations(-3); },
         errValueRefused},
        // Run times beyond a station count are taken out of the model only once the save is done.
        {"run times to trim, then a note that fails",
         [](cSystem& s) {
             s.Controllers()->Item(1)->setNumberOfStations(1);
             s.Notes()->Item(2)->setNoteID(s.Notes()->Item(1)->NoteID());
         },
         errDatabase},
    };
    auto runTimesIn = [](const cSystem& s) {
        qint32 n = 0;
        for (const auto& c : *s.Controllers())
            for (const auto& p : *c->Programs()) n += p->RunTimes()->count();
        return n;
    };
    for (const Case& k : cases) {
        cSystem sys;
        buildNetwork(sys, NetworkSize{});
        k.spoil(sys);
        const qint32 runTimes = runTimesIn(sys);
        const ZamError e = errorOf([&] { sys.SaveDB(m_path); });
        EXPECT_EQ(e.number(), k.number) << k.what << ": " << e.what();
        EXPECT_EQ(dump(m_path), before) << k.what;
        EXPECT_FALSE(QFileInfo::exists(m_path + QStringLiteral("-journal"))) << k.what;
        EXPECT_EQ(runTimesIn(sys), runTimes) << k.what;
        EXPECT_FALSE(sys.saveDirty()) << k.what;
    }
}

TEST_F(SaveDBTest, SaveToAMissingFile_RaisesAndCreatesNothing)
{
    cSystem sys;
    buildNetwork(sys, NetworkSize{1, 1, 1, 1, 1, 0, 0});
    const QString missing = m_dir.filePath(QStringLiteral("nowhere.mdb"));
    const ZamError e = errorOf([&] { sys.SaveDB(missing); });
    EXPECT_EQ(e.number(), errDatabase);
    EXPECT_EQ(e.source(), QStringLiteral("cSystem.SaveDB"));
    EXPECT_FALSE(QFileInfo::exists(missing));
}

} // namespace

// A controller added since the load has no alarm collection of its own: the save reads an empty one.
TEST_F(SaveDBTest, AControllerAddedWithoutAlarms_Saves_AndComesBack)
{
    cSystem saved;
    saved.setSystemID(1);
    saved.Sites()->AddDefault(1, 1, 10, QStringLiteral("North"), eHardwireComm);
    qint32 prog = 1, station = 1, runTime = 1, startTime = 1;
    saved.Controllers()->AddDefault(20, 10, 2, eDaxController, 3, 6, 4, prog, station, runTime, startTime);
    EXPECT_TRUE(saved.SaveDB(m_path));
    cSystem opened;
    ASSERT_TRUE(opened.OpenDB(m_path));
    ASSERT_EQ(opened.Controllers()->count(), 1);
    EXPECT_EQ(opened.Controllers()->Item(1)->Stations()->count(), 6);
    EXPECT_EQ(opened.Controllers()->Item(1)->Alarms()->count(), 0);
}

// Two programs on one file, whatever path leads each to it (a link, another folder): the save of
// the second never writes over what the first saved after the second read the file. It is refused,
// the file keeps the first's change and the second model keeps its own; a model's own saves, one
// after the other, and a save into another file, go through.
TEST_F(SaveDBTest, SaveOverAnotherProgramsSave_IsRefused_WhateverPathLeadsToTheFile)
{
    cSystem original;
    buildNetwork(original, NetworkSize{1, 1, 2, 1, 2, 0, 0});
    ASSERT_TRUE(original.SaveDB(m_path));
    const QString linked = m_dir.filePath(QStringLiteral("linked.mdb"));
    ASSERT_TRUE(QFile::link(m_path, linked));
    const QString hardLinked = m_dir.filePath(QStringLiteral("other/DareV.mdb"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(hardLinked).absolutePath()));
    ASSERT_EQ(::link(QFile::encodeName(m_path).constData(), QFile::encodeName(hardLinked).constData()), 0);
    for (const QString& second : {linked, hardLinked, m_path}) {
        SCOPED_TRACE(second.toStdString());
        cSystem first;
        cSystem other;
        ASSERT_TRUE(first.OpenDB(m_path));
        ASSERT_TRUE(other.OpenDB(second));
        first.setSystemName(QStringLiteral("Saved first"));
        ASSERT_TRUE(first.SaveDB(m_path));
        // The first program goes on saving its own changes.
        first.setWaterCost(3.5f);
        ASSERT_TRUE(first.SaveDB(m_path));
        const QStringList saved = dump(m_path);

        other.setSystemName(QStringLiteral("Saved second"));
        other.setsaveDirty(true);
        const ZamError refused = errorOf([&] { other.SaveDB(second); });
        EXPECT_EQ(refused.number(), errSavedElsewhere) << refused.what();
        EXPECT_EQ(refused.source(), QStringLiteral("cSystem.SaveDB"));
        EXPECT_TRUE(refused.description().contains(second)) << refused.what();
        EXPECT_EQ(dump(m_path), saved);
        EXPECT_EQ(other.SystemName(), QStringLiteral("Saved second"));
        EXPECT_TRUE(other.saveDirty());
        // Asked again, the answer is the same.
        EXPECT_EQ(errorOf([&] { other.SaveDB(second); }).number(), errSavedElsewhere);
        EXPECT_EQ(dump(m_path), saved);
        // Into a file of its own, the second program's network is written.
        const QString elsewhere = m_dir.filePath(QStringLiteral("elsewhere.mdb"));
        QFile::remove(elsewhere);
        db::Schema::createTemplate(elsewhere);
        EXPECT_TRUE(other.SaveDB(elsewhere));
        EXPECT_TRUE(other.SaveDB(elsewhere));

        // Read again after the first's save, the file is the second's to save.
        cSystem reread;
        ASSERT_TRUE(reread.OpenDB(second));
        EXPECT_EQ(reread.SystemName(), QStringLiteral("Saved first"));
        reread.setSystemName(QStringLiteral("Saved after reading"));
        EXPECT_TRUE(reread.SaveDB(second));
        // And now the first program is the one that has to read it again.
        first.setSystemName(QStringLiteral("Too late"));
        EXPECT_EQ(errorOf([&] { first.SaveDB(m_path); }).number(), errSavedElsewhere);
        cSystem check;
        ASSERT_TRUE(check.OpenDB(m_path));
        EXPECT_EQ(check.SystemName(), QStringLiteral("Saved after reading"));
    }
}

// ---- the network's identity and the time of its last save, kept in the file -----------------------

namespace {

QString storedValue(const QString& path, const char* key)
{
    SystemDbOps ops;
    ops.Initialize(path);
    return ops.GetSystemValue(QString::fromLatin1(key));
}

} // namespace

// Every template made is a network of its own, and so is every file a network is first saved into.
TEST_F(SaveDBTest, NetworkIdentity_EachTemplateDrawsItsOwn)
{
    const QString other = m_dir.filePath(QStringLiteral("other.mdb"));
    db::Schema::createTemplate(other);
    const QString first = storedValue(m_path, db::kNetworkIdentityKey);
    EXPECT_EQ(first.size(), 36) << first.toStdString();
    EXPECT_NE(storedValue(other, db::kNetworkIdentityKey), first);

    cSystem opened;
    ASSERT_TRUE(opened.OpenDB(m_path));
    EXPECT_EQ(opened.NetworkIdentity(), first);
}

// A file of an earlier version has no identity: the network read from it has none until its first
// save gives it one, which every later save, a reading and a copy keep.
TEST_F(SaveDBTest, NetworkIdentity_AFileWithoutOne_GetsOneAtItsFirstSave_AndKeepsIt)
{
    {
        cSystem built;
        buildNetwork(built, NetworkSize{});
        ASSERT_TRUE(built.SaveDB(m_path));
    }
    zamtest::exec(m_path, QStringLiteral("DELETE FROM SystemValues WHERE ItemKey = 'NETWORKID'"));
    cSystem sys;
    ASSERT_TRUE(sys.OpenDB(m_path));
    EXPECT_TRUE(sys.NetworkIdentity().isEmpty());

    ASSERT_TRUE(sys.SaveDB(m_path));
    const QString given = sys.NetworkIdentity();
    EXPECT_FALSE(given.isEmpty());
    EXPECT_EQ(storedValue(m_path, db::kNetworkIdentityKey), given);
    ASSERT_TRUE(sys.SaveDB(m_path));
    EXPECT_EQ(storedValue(m_path, db::kNetworkIdentityKey), given);

    cSystem reread;
    ASSERT_TRUE(reread.OpenDB(m_path));
    EXPECT_EQ(reread.NetworkIdentity(), given);
    const QString copy = m_dir.filePath(QStringLiteral("DareV-kept.mdb"));
    ASSERT_TRUE(reread.SaveCopyDB(copy));
    EXPECT_EQ(storedValue(copy, db::kNetworkIdentityKey), given);
}

// A save that fails leaves the network without the identity it would have given the file.
TEST_F(SaveDBTest, NetworkIdentity_AFailedFirstSave_GivesNone)
{
    cSystem sys;
    buildNetwork(sys, NetworkSize{});
    sys.Notes()->Item(2)->setNoteID(sys.Notes()->Item(1)->NoteID());
    EXPECT_EQ(errorOf([&] { sys.SaveDB(m_path); }).number(), errDatabase);
    EXPECT_TRUE(sys.NetworkIdentity().isEmpty());
}

// Each save, and each copy, stores when it was made: the time a start shows beside a file it offers.
TEST_F(SaveDBTest, LastSaved_IsTheTimeOfEachSaveAndCopy)
{
    const auto clock = std::make_shared<FixedClock>(DateTime::fromParts(2024, 5, 6, 7, 8, 9));
    setClock(clock);
    const auto unpin = qScopeGuard([] { setClock(nullptr); });
    cSystem sys;
    buildNetwork(sys, NetworkSize{});
    ASSERT_TRUE(sys.SaveDB(m_path));
    EXPECT_EQ(storedValue(m_path, db::kLastSavedKey), QStringLiteral("2024-05-06T07:08:09"));
    clock->advanceSeconds(3600);
    const QString copy = m_dir.filePath(QStringLiteral("DareV-kept.mdb"));
    ASSERT_TRUE(sys.SaveCopyDB(copy));
    EXPECT_EQ(storedValue(copy, db::kLastSavedKey), QStringLiteral("2024-05-06T08:08:09"));
    EXPECT_EQ(storedValue(m_path, db::kLastSavedKey), QStringLiteral("2024-05-06T07:08:09"));
}
