// What the opening refuses, by the column table and the file's schema, and the rows it leaves out
// because their owner is missing: a file either opens and saves back unchanged, or is refused with
// the table, column, row and value named; rows without an owner go only once their removal was
// accepted, and then with a copy of the file as it was beside it.
#include "DbTestUtil.h"
#include "TestEnvironment.h"

#include "zamcore/Controllers.h"
#include "zamcore/DbSchema.h"
#include "zamcore/LibraryErrors.h"
#include "zamcore/cController.h"
#include "zamcore/cProgram.h"
#include "zamcore/cStation.h"
#include "zamcore/cSystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zam;
using zamtest::dump;
using zamtest::errorOf;
using zamtest::exec;

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class OpenDBRefusalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zamtest::clearSettings();
        m_path = m_dir.filePath(QStringLiteral("DareV.mdb"));
        fresh();
    }
    // The template again, in the file's place.
    void fresh()
    {
        QFile::remove(m_path);
        db::Schema::createTemplate(m_path);
    }
    // The network below in the file's place, made once and copied for each case.
    void freshNetwork()
    {
        const QString base = m_dir.filePath(QStringLiteral("network.mdb"));
        if (!QFile::exists(base)) {
            fresh();
            network();
            QFile::copy(m_path, base);
        }
        QFile::remove(m_path);
        QFile::copy(base, m_path);
    }
    void TearDown() override { zamtest::clearSettings(); }

    void row(const QString& table, const QVariantMap& values) { zamtest::insertRow(m_path, table, values); }
    void controller(qint32 id, qint32 site, qint32 stations)
    {
        row(QStringLiteral("Controllers"), {{"ControllerID", id},
                                            {"LocalID", id},
                                            {"LocationID", site},
                                            {"Type", 2},
                                            {"NumberOfStations", stations},
                                            {"WaterFlowUnits", 1},
                                            {"SeasonAdjust", 100},
                                            {"DamagedDate", 1.0},
                                            {"DamagedTime", 1.0},
                                            {"OffDate", 1.0},
                                            {"UpdateDate", 1.0},
                                            {"UpdateTime", 1.0}});
    }
    void station(qint32 id, qint32 controllerID, qint32 localID)
    {
        row(QStringLiteral("Stations"), {{"StationID", id},
                                         {"LocalID", localID},
                                         {"ControllerID", controllerID},
                                         {"StationName", QStringLiteral("Zone %1").arg(localID)}});
    }
    void runTime(qint32 id, qint32 programID, qint32 localID)
    {
        row(QStringLiteral("RunTimes"),
            {{"RunTimeID", id}, {"LocalID", localID}, {"ProgramID", programID}, {"RunTime", 10}});
    }
    // Site 1; controller 5 with stations 101 to 108, program 50 with run times 501 to 508 and the
    // start times 601 (6:00 AM) and 602 ("OFF"); a note.
    void network()
    {
        row(QStringLiteral("Locations"), {{"LocationID", 1}, {"LocalID", 1}, {"SystemID", 1}, {"WaterFlowUnits", 1}});
        controller(5, 1, 8);
        row(QStringLiteral("Programs"),
            {{"ProgramID", 50}, {"LocalID", 1}, {"ControllerID", 5}, {"FirstDate", 45000.0}});
        for (int i = 1; i <= 8; ++i) {
            station(100 + i, 5, i);
            runTime(500 + i, 50, i);
        }
        row(QStringLiteral("StartTimes"),
            {{"StartTimeID", 601}, {"LocalID", 1}, {"ProgramID", 50}, {"StartTime", QStringLiteral("6:00 AM")}});
        row(QStringLiteral("StartTimes"),
            {{"StartTimeID", 602}, {"LocalID", 2}, {"ProgramID", 50}, {"StartTime", QStringLiteral("OFF")}});
        row(QStringLiteral("Notes"), {{"NoteID", 1}, {"Date", 45000.0}, {"Message", QStringLiteral("n")}});
    }

    QTemporaryDir m_dir;
    QString m_path;
};

} // namespace

TEST_F(OpenDBRefusalTest, aValueItsColumnMayNotHold_refusesTheFile_namingTableColumnRowAndValue)
{
    struct Case {
        const char* spoil;
        QStringList words; // the column, the row and the value, as the description names them
    };
    const Case cases[] = {
        {"UPDATE Controllers SET NumberOfStations = NULL",
         {"Controllers.NumberOfStations", "ControllerID 5", "Null", "0 or more"}},
        {"UPDATE Controllers SET NumberOfStations = -3", {"Controllers.NumberOfStations", "-3"}},
        {"UPDATE Controllers SET ValveDelay = 'slow'", {"Controllers.ValveDelay", "'slow'"}},
        {"UPDATE Controllers SET SeasonAdjust = 40000", {"Controllers.SeasonAdjust", "40000", "-32768 to 32767"}},
        {"UPDATE Controllers SET UpdateDate = 'yesterday-ish'", {"Controllers.UpdateDate", "'yesterday-ish'"}},
        {"UPDATE Stations SET CycleTime = 2.5 WHERE StationID = 103", {"Stations.CycleTime", "StationID 103", "2.5"}},
        {"UPDATE Stations SET StationName = X'00FF' WHERE StationID = 104", {"Stations.StationName", "binary"}},
        {"UPDATE Programs SET FirstDate = NULL", {"Programs.FirstDate", "ProgramID 50", "Null"}},
        {"UPDATE RunTimes SET RunTime = NULL WHERE RunTimeID = 505", {"RunTimes.RunTime", "RunTimeID 505"}},
        {"UPDATE StartTimes SET StartTime = '25:99' WHERE StartTimeID = 601",
         {"StartTimes.StartTime", "StartTimeID 601", "'25:99'"}},
        {"UPDATE Locations SET WaterFlow = NULL", {"Locations.WaterFlow", "LocationID 1"}},
        {"UPDATE Notes SET Date = 'someday'", {"Notes.Date", "NoteID 1", "'someday'"}},
        {"INSERT INTO SystemValues VALUES ('WaterCost', 'dear')", {"SystemValues.ItemValue of WaterCost", "'dear'"}},
    };
    for (const bool native : {true, false}) {
        const zamtest::StatementPath path(native);
        for (const Case& k : cases) {
            freshNetwork();
            exec(m_path, QString::fromLatin1(k.spoil));
            const QStringList before = dump(m_path);
            const QByteArray bytes = bytesOf(m_path);
            cSystem sys;
            EXPECT_TRUE(sys.OpenDB(m_path)) << k.spoil;
            EXPECT_TRUE(sys.LoadedInPart()) << k.spoil;
            const ZamError problem = sys.LoadProblem();
            EXPECT_EQ(problem.number(), errValueRefused) << k.spoil << ": " << problem.what();
            EXPECT_EQ(problem.source(), QStringLiteral("cSystem.OpenDB")) << k.spoil;
            for (const QString& w : k.words)
                EXPECT_TRUE(problem.description().contains(w))
                    << k.spoil << " lacks " << w.toStdString() << ": " << problem.description().toStdString();
            EXPECT_EQ(errorOf([&] { sys.SaveDB(m_path); }).number(), errTableLoad) << k.spoil;
            EXPECT_EQ(dump(m_path), before) << k.spoil;
            EXPECT_EQ(bytesOf(m_path), bytes) << k.spoil;
        }
    }
}

// IDs are 32-bit: an ID past them is refused as any other value its column may not hold, named by
// table, column, row and value, whichever table holds it; the highest ID there is opens nothing
// either (no new row could be numbered), and says so in the same terms.
TEST_F(OpenDBRefusalTest, anIDPastThirtyTwoBits_refusesTheFile_namingTableColumnRowAndValue)
{
    struct Case {
        const char* spoil;
        int number;
        QStringList words;
    };
    const Case cases[] = {
        {"UPDATE RunTimes SET RunTimeID = 2147483648 WHERE RunTimeID = 508",
         errValueRefused,
         {"RunTimes.RunTimeID", "RunTimeID 2147483648", "holds 2147483648", "-2147483648 to 2147483647"}},
        {"UPDATE Stations SET StationID = 2147483648 WHERE StationID = 108",
         errValueRefused,
         {"Stations.StationID", "StationID 2147483648", "holds 2147483648"}},
        {"UPDATE Notes SET NoteID = 4294967296", errValueRefused, {"Notes.NoteID", "NoteID 4294967296"}},
        {"UPDATE Locations SET LocationID = -2147483649",
         errValueRefused,
         {"Locations.LocationID", "LocationID -2147483649"}},
        {"UPDATE StartTimes SET StartTimeID = 2147483647 WHERE StartTimeID = 602",
         errOverflow,
         {"StartTimes.StartTimeID", "StartTimeID 2147483647", "holds 2147483647", "highest ID"}},
    };
    for (const Case& k : cases) {
        freshNetwork();
        exec(m_path, QString::fromLatin1(k.spoil));
        const QStringList before = dump(m_path);
        cSystem sys;
        const ZamError e = errorOf([&] { sys.OpenDB(m_path); });
        EXPECT_EQ(e.number(), k.number) << k.spoil << ": " << e.what();
        EXPECT_TRUE(sys.LoadedInPart()) << k.spoil;
        const ZamError problem = sys.LoadProblem();
        EXPECT_EQ(problem.number(), k.number) << k.spoil << ": " << problem.what();
        EXPECT_EQ(problem.source(), QStringLiteral("cSystem.OpenDB")) << k.spoil;
        for (const QString& w : k.words)
            EXPECT_TRUE(problem.description().contains(w))
                << k.spoil << " lacks " << w.toStdString() << ": " << problem.description().toStdString();
        EXPECT_EQ(errorOf([&] { sys.SaveDB(m_path); }).number(), errTableLoad) << k.spoil;
        EXPECT_EQ(dump(m_path), before) << k.spoil;
    }
}

// Null in a text or a yes/no column means what the empty text and "no" mean: the file opens, and
// the save writes those values.
TEST_F(OpenDBRefusalTest, nullInATextOrAYesNo_opensAsEmptyAndNo)
{
    network();
    exec(m_path, QStringLiteral("UPDATE Stations SET StationName = NULL, ActiveFlag = NULL WHERE StationID = 101"));
    cSystem sys;
    sys.OpenDB(m_path);
    ASSERT_FALSE(sys.LoadedInPart()) << sys.LoadProblem().what();
    EXPECT_EQ(sys.LoadProblem().number(), 0);
    const auto s = sys.Controllers()->Item(QStringLiteral("CON5"))->Stations()->Item(1);
    EXPECT_EQ(s->StationName(), QString());
    EXPECT_FALSE(s->ActiveFlag());
    ASSERT_TRUE(sys.SaveDB(m_path));
    EXPECT_EQ(
        zamtest::rows(m_path, QStringLiteral("SELECT StationName, ActiveFlag FROM Stations WHERE StationID = 101")),
        QStringList{QStringLiteral("|0")});
}

// A file this version could not save back unchanged is refused before anything is read, and no
// save writes into it.
TEST_F(OpenDBRefusalTest, newerVersionOrUnknownColumn_isRefusedBeforeAnythingIsRead)
{
    struct Case {
        const char* spoil;
        int number; // 0: the file opens
        QStringList words;
    };
    const Case cases[] = {
        {"UPDATE SystemValues SET ItemValue = '2.0' WHERE ItemKey = 'DBVERSION'", errNewerSchema, {"2.0", "1.1"}},
        {"UPDATE SystemValues SET ItemValue = '1.10' WHERE ItemKey = 'DBVERSION'", errNewerSchema, {"1.10"}},
        {"ALTER TABLE Controllers ADD COLUMN Shade REAL", errUnknownColumn, {"Controllers", "Shade"}},
        {"ALTER TABLE SystemValues ADD COLUMN Origin TEXT", errUnknownColumn, {"SystemValues", "Origin"}},
        // Tables a save never writes a row into.
        {"ALTER TABLE Events ADD COLUMN Extra INTEGER", 0, {}},
        {"ALTER TABLE HistoricalEvents ADD COLUMN Extra INTEGER", 0, {}},
        // A version text that is no version is the start-up's to report.
        {"UPDATE SystemValues SET ItemValue = 'abc' WHERE ItemKey = 'DBVERSION'", 0, {}},
    };
    for (const Case& k : cases) {
        freshNetwork();
        exec(m_path, QString::fromLatin1(k.spoil));
        const QStringList before = dump(m_path);
        cSystem sys;
        const ZamError e = errorOf([&] { sys.OpenDB(m_path); });
        EXPECT_EQ(e.number(), k.number) << k.spoil << ": " << e.what();
        if (k.number == 0) {
            EXPECT_FALSE(sys.LoadedInPart()) << k.spoil;
            continue;
        }
        EXPECT_EQ(sys.LoadProblem().number(), k.number) << k.spoil;
        EXPECT_TRUE(sys.LoadedInPart()) << k.spoil;
        EXPECT_EQ(sys.Controllers()->count(), 0) << k.spoil;
        for (const QString& w : k.words) EXPECT_TRUE(e.description().contains(w)) << k.spoil << ": " << e.what();
        // A network of its own saved over that file: refused too, before anything is written.
        cSystem fresh;
        fresh.setSystemID(1);
        EXPECT_EQ(errorOf([&] { fresh.SaveDB(m_path); }).number(), k.number) << k.spoil;
        EXPECT_EQ(dump(m_path), before) << k.spoil;
    }
}

TEST(Schema, isNewer_comparesMajorAndMinorAsWholeNumbers)
{
    const std::pair<const char*, bool> cases[] = {
        {"1.1", false}, {"1.0", false}, {"1", false},   {"0", false}, {" 1.1 ", false}, {"1.2", true}, {"1.10", true},
        {"2", true},    {"2.0", true},  {"abc", false}, {"", false},  {"1.1.1", false}, {"-1", false},
    };
    for (const auto& [text, newer] : cases) EXPECT_EQ(db::Schema::isNewer(QString::fromLatin1(text)), newer) << text;
}

// Rows whose owner is missing are left out, counted per table; the save removes them only once
// that was accepted, keeping a copy of the file as it was beside it.
TEST_F(OpenDBRefusalTest, rowsWithoutTheirOwner_areCounted_andRemovedOnlyOnceAccepted)
{
    network();
    controller(7, 42, 2); // of a site the file does not have
    station(201, 7, 1);
    station(202, 7, 2);
    for (int i = 1; i <= 3; ++i) station(300 + i, 99, i);
    row(QStringLiteral("Programs"), {{"ProgramID", 60}, {"LocalID", 1}, {"ControllerID", 99}});
    for (int i = 1; i <= 4; ++i) runTime(600 + i, 60, i);
    runTime(701, 555, 1);
    row(QStringLiteral("StartTimes"),
        {{"StartTimeID", 801}, {"LocalID", 1}, {"ProgramID", 555}, {"StartTime", QStringLiteral("OFF")}});
    row(QStringLiteral("Alarms"), {{"AlarmID", 1}, {"LocalID", 1}, {"ControllerID", 99}, {"Type", 1}});
    row(QStringLiteral("NonWaterWindows"),
        {{"NonWWID", 1}, {"DeviceID", 42}, {"DeviceType", 1}, {"StartTime", 0.25}, {"EndTime", 0.5}});
    row(QStringLiteral("NonWaterWindows"),
        {{"NonWWID", 2}, {"DeviceID", 1}, {"DeviceType", 7}, {"StartTime", 0.25}, {"EndTime", 0.5}});
    // A row whose owner column is Null belongs to no owner either.
    row(QStringLiteral("Stations"), {{"StationID", 401}, {"LocalID", 1}, {"ControllerID", QVariant()}});
    // A copy of an earlier clean-up is kept: the next one takes the next name.
    QFile::copy(m_path, m_dir.filePath(QStringLiteral("DareV-before-cleanup.mdb")));

    cSystem sys;
    ASSERT_TRUE(sys.OpenDB(m_path));
    ASSERT_FALSE(sys.LoadedInPart()) << sys.LoadProblem().what();
    QStringList counts;
    for (const auto& o : sys.OrphanRows()) counts << QStringLiteral("%1 %2").arg(o.table).arg(o.rows);
    EXPECT_EQ(counts,
              (QStringList{QStringLiteral("Controllers 1"), QStringLiteral("Stations 6"), QStringLiteral("Programs 1"),
                           QStringLiteral("RunTimes 5"), QStringLiteral("StartTimes 1"), QStringLiteral("Alarms 1"),
                           QStringLiteral("NonWaterWindows 2")}));
    const QString copy = m_dir.filePath(QStringLiteral("DareV-before-cleanup-2.mdb"));
    EXPECT_EQ(sys.OrphanCopyPath(), copy);
    ASSERT_EQ(sys.Controllers()->count(), 1);
    EXPECT_EQ(sys.Controllers()->Item(1)->Stations()->count(), 8);

    const QStringList before = dump(m_path);
    const QByteArray bytes = bytesOf(m_path);
    const ZamError refused = errorOf([&] { sys.SaveDB(m_path); });
    EXPECT_EQ(refused.number(), errOrphanRows);
    EXPECT_TRUE(refused.description().contains(QStringLiteral("Stations: 6"))) << refused.what();
    EXPECT_EQ(dump(m_path), before);
    EXPECT_FALSE(QFile::exists(copy));

    sys.AcceptOrphanRemoval();
    ASSERT_TRUE(sys.SaveDB(m_path));
    EXPECT_EQ(bytesOf(copy), bytes);
    EXPECT_EQ(QFile::permissions(copy) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    EXPECT_TRUE(sys.OrphanRows().empty());
    for (const auto& [table, left] :
         {std::pair{"Controllers", 1}, std::pair{"Stations", 8}, std::pair{"Programs", 1}, std::pair{"RunTimes", 8},
          std::pair{"StartTimes", 2}, std::pair{"Alarms", 0}, std::pair{"NonWaterWindows", 0}})
        EXPECT_EQ(zamtest::count(m_path, QString::fromLatin1(table)), left) << table;
    // Opened again, the file has none left; a later save keeps no other copy.
    cSystem again;
    again.OpenDB(m_path);
    EXPECT_TRUE(again.OrphanRows().empty());
    ASSERT_TRUE(again.SaveDB(m_path));
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("*before-cleanup*")}, QDir::Files).size(), 2);
}

// Without any controller, every row of the tables below the controllers is without its owner.
TEST_F(OpenDBRefusalTest, tablesNoOwnerReads_areCountedWhole)
{
    station(1, 9, 1);
    station(2, 9, 2);
    runTime(3, 8, 1);
    cSystem sys;
    ASSERT_TRUE(sys.OpenDB(m_path));
    ASSERT_EQ(sys.OrphanRows().size(), 2u);
    EXPECT_EQ(sys.OrphanRows()[0].table, QStringLiteral("Stations"));
    EXPECT_EQ(sys.OrphanRows()[0].rows, 2);
    EXPECT_EQ(sys.OrphanRows()[1].table, QStringLiteral("RunTimes"));
    EXPECT_EQ(sys.OrphanRows()[1].rows, 1);
}
