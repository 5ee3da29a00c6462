// Opening the database: the rules that make stored rows fit the model, the ID counters, and what a
// failure does (the opening goes on, the model is marked as loaded in part and cannot be saved).
#include "DbTestUtil.h"
#include "NetworkFixture.h"
#include "TestEnvironment.h"

#include "zamcore/SystemDbOps.h"
#include "zamplatform/Clock.h"
#include "zamplatform/SettingsStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <tuple>

using namespace zam;
using zamtest::dump;
using zamtest::errorOf;
using zamtest::exec;

namespace {

// The one "now" of all these tests: SetUp installs it as the clock, so a value the model takes
// from the current time can be compared exactly. EmptySystemsTable_GivesTheDefaultSystem expects
// its date and its time of day as two separate values.
const DateTime kNow = DateTime::fromParts(2024, 3, 7, 14, 5, 9);

// The test framework builds a new fixture object for each test, so each works on its own empty
// database in its own directory. The helpers write rows straight into the file, past the model, so
// they must run before the OpenDB that is meant to see them.
class OpenDBTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Settings live outside the test's database, and one of them changes what a load gives
        // (WaterFlowSetting decides the stations' flow units). They are cleared before and after a
        // test so that no value leaks in from another one or out to the next.
        zamtest::clearSettings();
        setClock(std::make_shared<FixedClock>(kNow));
        m_path = m_dir.filePath(QStringLiteral("DareV.mdb"));
        // The file has its tables but no rows. Tests that add nothing therefore see the model's
        // own defaults, and those that drop a table or column start from the complete schema.
        db::Schema::createEmpty(m_path);
    }
    void TearDown() override
    {
        // The clock is set through a free function and not held by the fixture, so it must be
        // taken out here or the fixed time would stay in force after the test.
        setClock(nullptr);
        zamtest::clearSettings();
    }

    // A whole row (the columns not given hold 0 or the empty text).
    void row(const QString& table, const QVariantMap& values) { zamtest::insertRow(m_path, table, values); }
    void addSite(qint32 id, qint32 localID = 1)
    {
        row(QStringLiteral("Locations"), {{"LocationID", id}, {"LocalID", localID}});
    }
    // A controller of site 1, made with it when missing.
    void addController(qint32 id, qint32 type = eVoskController)
    {
        // The site is looked up first because tests call this several times: three controllers
        // must still give one site row, which
        // TableThatFailsPartWay_MarksTheModelAndTheSaveIsRefused counts on when it expects exactly
        // one site.
        if (zamtest::rows(m_path, QStringLiteral("SELECT 1 FROM Locations WHERE LocationID = 1")).isEmpty()) addSite(1);
        // Every controller gets LocalID 1 whatever its ID, so tests tell them apart by ID or name.
        // The season adjust of 80 and flow unit of 2 differ from the 100 and 1 that the load puts
        // in for some rows, so a stored value can be told from a replaced one.
        row(QStringLiteral("Controllers"), {{"ControllerID", id},
                                            {"LocalID", 1},
                                            {"LocationID", 1},
                                            {"ControllerName", QStringLiteral("C%1").arg(id)},
                                            {"Type", type},
                                            {"SeasonAdjust", 80},
                                            {"NumberOfStations", 4},
                                            {"WaterFlowUnits", 2}});
    }
    // The default LocalID suits a controller's only program; a second one on the same controller
    // needs its own number, as program 20 gets 2 in the start-time test.
    void addProgram(qint32 id, qint32 controllerID, qint32 localID = 1)
    {
        row(QStringLiteral("Programs"), {{"ProgramID", id}, {"LocalID", localID}, {"ControllerID", controllerID}});
    }
    void addStation(qint32 id, qint32 localID, qint32 controllerID, const QVariantMap& more = {})
    {
        // The extra columns are copied first and the three keys inserted after them. Inserting
        // into the map replaces an entry of the same name, so the arguments win over anything in
        // the extra columns.
        QVariantMap v = more;
        v.insert(QStringLiteral("StationID"), id);
        v.insert(QStringLiteral("LocalID"), localID);
        v.insert(QStringLiteral("ControllerID"), controllerID);
        row(QStringLiteral("Stations"), v);
    }
    // The LocalID is stored just as given, gaps and disorder included, which is how a test can
    // check that the load renumbers the run times.
    void addRunTime(qint32 id, qint32 localID, qint32 programID, qint32 minutes)
    {
        row(QStringLiteral("RunTimes"),
            {{"RunTimeID", id}, {"LocalID", localID}, {"ProgramID", programID}, {"RunTime", minutes}});
    }
    // Needed where a statement updates the system's row, since an UPDATE on the empty table would
    // change nothing, and used where windows belong to system 1.
    void addSystem() { row(QStringLiteral("Systems"), {{"SystemID", 1}, {"SystemName", QStringLiteral("S")}}); }
    std::shared_ptr<cController> controller(const cSystem& sys, qint32 id) const
    {
        // Looks up by the text key, "CON" and the ID (40000 gives "CON40000"), and not by
        // position. The position depends on the order of loading and on how many controllers came
        // through, so it would not name a certain controller.
        return sys.Controllers()->Item(QStringLiteral("CON%1").arg(id));
    }

    // Deletes the directory with all databases in it when the fixture object goes, so tests may
    // create further files here without cleaning up.
    QTemporaryDir m_dir;
    QString m_path;
};

TEST_F(OpenDBTest, MissingOrForeignFile_RaisesAndMarksTheModel)
{
    QFile f(m_dir.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Dear diary, today the pump broke.\n");
    f.close();
    // The two ways of having no database: no file at all, and a file with other content. The save
    // tried at the end goes to m_path, a valid empty database, so its refusal comes from the state
    // of the model and not from the target.
    for (const QString& p : {m_dir.filePath(QStringLiteral("missing.mdb")), f.fileName()}) {
        cSystem sys;
        const ZamError e = errorOf([&] { sys.OpenDB(p); });
        EXPECT_EQ(e.number(), errDatabase) << p.toStdString();
        EXPECT_EQ(e.source(), QStringLiteral("cSystem.OpenDB"));
        EXPECT_TRUE(sys.LoadedInPart());
        EXPECT_EQ(sys.Controllers()->count(), 0);
        // Nothing read, so nothing may be written back over the file.
        EXPECT_EQ(errorOf([&] { sys.SaveDB(m_path); }).number(), errTableLoad);
    }
    // The failed opening must not leave a new file behind: an empty database under a mistyped name
    // would open without complaint the next time.
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("missing.mdb"))));
}

TEST_F(OpenDBTest, EmptySystemsTable_GivesTheDefaultSystem)
{
    cSystem sys;
    EXPECT_TRUE(sys.OpenDB(m_path));
    EXPECT_FALSE(sys.LoadedInPart());
    EXPECT_EQ(sys.SystemID(), 1);
    EXPECT_EQ(sys.SystemName(), QStringLiteral("Zamo Central"));
    EXPECT_EQ(sys.BaseUnitPort(), 0);
    EXPECT_EQ(sys.ModemPort(), 0);
    EXPECT_EQ(sys.SyncPeriod(), 0);
    EXPECT_EQ(sys.SyncStartTime(), DateTime::fromTimeOfDay(19, 0));
    // The clock's 7 March 2024, 14:05:09 is split in two: the date carries no time of day, and the
    // time carries no date.
    EXPECT_EQ(sys.LastSyncDate(), DateTime::fromParts(2024, 3, 7));
    EXPECT_EQ(sys.LastSyncTime(), DateTime::fromTimeOfDay(14, 5, 9));
    EXPECT_EQ(sys.SpecialistEmail(), QString());
    // The counters are walked as consecutive numbers from Systems_tt to StartTimes_tt. With no
    // rows, each starts at 1, the systems' one too: the default system has ID 1 in memory, but the
    // counter follows the stored rows and none is stored.
    for (int t = Systems_tt; t <= StartTimes_tt; ++t) EXPECT_EQ(sys.NextID(t), 1) << t;
}

TEST_F(OpenDBTest, TheTemplate_OpensAsANewSystem)
{
    const QString t = m_dir.filePath(QStringLiteral("DareVSample.mdb"));
    db::Schema::createTemplate(t);
    cSystem sys;
    sys.OpenDB(t);
    EXPECT_FALSE(sys.LoadedInPart());
    EXPECT_EQ(sys.SystemID(), 1);
    EXPECT_EQ(sys.SystemName(), QStringLiteral("Zamo Central"));
    EXPECT_EQ(sys.SyncStartTime(), DateTime::fromTimeOfDay(19, 0));
    EXPECT_EQ(sys.Sites()->count(), 0);
    // 2 here against 1 for the empty file: the template has a stored system row with ID 1, so the
    // next free ID is one higher. It holds no sites, so their counter stays at 1.
    EXPECT_EQ(sys.NextID(Systems_tt), 2);
    EXPECT_EQ(sys.NextID(Sites_tt), 1);
}

TEST_F(OpenDBTest, WaterValues_MissingUnitSizeReadsAsZero)
{
    // Only the cost is stored, as text; the row for the unit size is left out on purpose.
    exec(m_path, QStringLiteral("INSERT INTO SystemValues VALUES ('watercost', '12.5')"));
    cSystem sys;
    // Gives the model a value before the opening. Were the missing row simply skipped, 7 would
    // survive; the expected 0 shows that the opening resets it.
    sys.setWaterCostUnitSize(7);
    sys.OpenDB(m_path);
    EXPECT_FLOAT_EQ(sys.WaterCost(), 12.5f);
    EXPECT_EQ(sys.WaterCostUnitSize(), 0);
}

TEST_F(OpenDBTest, Sites_ComeInNumberOrder_WithFlowUnitZeroReadAsOne)
{
    // The sites are inserted with falling IDs (9, 7, 4), so a load in the order of insertion would
    // give the wrong sequence. Sites 7 and 4 share LocalID 1, so that number alone does not settle
    // their order.
    row(QStringLiteral("Locations"),
        {{"LocationID", 9}, {"LocalID", 2}, {"WaterFlowUnits", 0}, {"PhoneNumber", QStringLiteral("1")}});
    row(QStringLiteral("Locations"),
        {{"LocationID", 7}, {"LocalID", 1}, {"WaterFlowUnits", 3}, {"PhoneNumber", QStringLiteral("2")}});
    row(QStringLiteral("Locations"),
        {{"LocationID", 4}, {"LocalID", 1}, {"WaterFlowUnits", 1}, {"PhoneNumber", QVariant()}});
    // The values go in by column position: window ID 5, owner 7, owner type 1 for a site, start,
    // end, repeat, note. The owner is the site's stored ID and not its place in the collection, so
    // the window is expected at Item(2), which is site 7.
    exec(m_path, QStringLiteral("INSERT INTO NonWaterWindows VALUES (5, 7, 1, ?, ?, 2, 'site')"),
         {DateTime::fromParts(2024, 1, 1, 22).value(), DateTime::fromParts(2024, 1, 2, 5).value()});
    cSystem sys;
    sys.OpenDB(m_path);
    ASSERT_EQ(sys.Sites()->count(), 3);
    EXPECT_EQ(sys.Sites()->Item(1)->sitEID(), 4);
    EXPECT_EQ(sys.Sites()->Item(2)->sitEID(), 7);
    EXPECT_EQ(sys.Sites()->Item(3)->sitEID(), 9);
    EXPECT_EQ(sys.Sites()->Item(3)->WaterFlowUnits(), 1);
    EXPECT_EQ(sys.Sites()->Item(2)->WaterFlowUnits(), 3);
    // A Null text does not stop the table: it reads as the empty text, which the save writes.
    EXPECT_EQ(sys.Sites()->Item(1)->PhoneNumber(), QString());
    EXPECT_FALSE(sys.LoadedInPart());
    ASSERT_EQ(sys.Sites()->Item(2)->NonWaterBlocks()->count(), 1);
    EXPECT_EQ(sys.Sites()->Item(2)->NonWaterBlocks()->Item(1)->StartTime(), DateTime::fromParts(2024, 1, 1, 22));
    EXPECT_EQ(sys.Sites()->Item(1)->NonWaterBlocks()->count(), 0);
}

TEST_F(OpenDBTest, Counters_AreTheHighestStoredIDPlusOne)
{
    const struct {
        const char* table;
        const char* column;
        int counter;
    } tables[] = {{"Systems", "SystemID", Systems_tt},    {"Controllers", "ControllerID", Controllers_tt},
                  {"Locations", "LocationID", Sites_tt},  {"OffDates", "OffDateID", OffDates_tt},
                  {"Notes", "NoteID", Notes_tt},          {"Events", "EventID", Events_tt},
                  {"Alarms", "AlarmID", Alarm_tt},        {"NonWaterWindows", "NonWWID", WaterWindow_tt},
                  {"Programs", "ProgramID", Programs_tt}, {"Stations", "StationID", Stations_tt},
                  {"RunTimes", "RunTimeID", RunTimes_tt}, {"StartTimes", "StartTimeID", StartTimes_tt}};
    for (const auto& t : tables)
        for (int id : {3, 17, 5}) row(QString::fromLatin1(t.table), {{QString::fromLatin1(t.column), id}});
    cSystem sys;
    sys.OpenDB(m_path);
    for (const auto& t : tables) EXPECT_EQ(sys.NextID(t.counter), 18) << t.table;
}

TEST_F(OpenDBTest, Controllers_FitTheModel)
{
    // Two controllers with the same stored values but different types, so the difference in season
    // adjust can come from the type alone.
    addController(1, eDaxController);
    addController(2, eVoskController);
    // Puts the special values on controller 2 only and leaves controller 1 for comparison. A flow
    // unit of 0 reads as 1; a Null time reads as the empty text, and so does a 1 stored as a date,
    // a time or a description.
    exec(m_path,
         QStringLiteral("UPDATE Controllers SET WaterFlowUnits = 0, UpdateDate = ?, UpdateTime = NULL, "
                        "DamagedDate = 1, DamagedTime = 1, OffDate = 1, Description = 1 WHERE ControllerID = 2"),
         {DateTime::fromParts(2024, 3, 5).value()});
    cSystem sys;
    sys.OpenDB(m_path);
    ASSERT_EQ(sys.Controllers()->count(), 2);
    EXPECT_EQ(controller(sys, 1)->SeasonAdjust(), 100); // this model's season adjust is fixed
    EXPECT_EQ(controller(sys, 2)->SeasonAdjust(), 80);
    EXPECT_EQ(controller(sys, 1)->WaterFlowUnits(), 2);
    EXPECT_EQ(controller(sys, 2)->WaterFlowUnits(), 1);
    const auto c = controller(sys, 2);
    // The column holds a typed date but the model keeps text: month first, no leading zeros, and
    // no time part when the stored value is a plain date.
    EXPECT_EQ(c->UpdateDate(), QStringLiteral("3/5/2024"));
    EXPECT_EQ(c->UpdateTime(), QString());
    EXPECT_EQ(c->DamagedDate(), QString());
    EXPECT_EQ(c->DamagedTime(), QString());
    EXPECT_EQ(c->OffDate(), QString());
    EXPECT_EQ(c->Desciption(), QString());
    EXPECT_EQ(controller(sys, 1)->ControllerName(), QStringLiteral("C1"));
    EXPECT_EQ(controller(sys, 1)->ValveDelay(), 0);
    EXPECT_FALSE(sys.LoadedInPart());
}

// The flow unit of a station follows the flow-unit setting; a setting that is missing or not a
// number is taken as 0 (gallons).
TEST_F(OpenDBTest, StationFlowUnits_FollowTheSetting)
{
    addController(1);
    // The same four stations serve all the cases: stored units 0, 1 and 2, and a Null. Their IDs
    // and LocalIDs both run from 1 to 4, so the loaded list lines up with this array.
    const QVariant stored[] = {0, 1, 2, QVariant(QMetaType::fromType<qlonglong>())};
    for (int i = 0; i < 4; ++i) addStation(i + 1, i + 1, 1, {{"WaterFlowUnits", stored[i]}});
    // Each list gives the results for stored 0, 1, 2 and Null. Under setting 0, the 0 and the Null
    // become 1 while 1 and 2 stay; under 1 all become 1; under 2 the stored numbers become 0 but
    // the Null becomes 1; under 7 all become 0. The last two cases must match setting 0.
    const struct {
        const char* setting; // nullptr: no value at all
        QList<qint32> expected;
    } cases[] = {
        {"0", {1, 1, 2, 1}}, {"1", {1, 1, 1, 1}},     {"2", {0, 0, 0, 1}},
        {"7", {0, 0, 0, 0}}, {nullptr, {1, 1, 2, 1}}, {"lots", {1, 1, 2, 1}},
    };
    for (const auto& k : cases) {
        // Cleared for each case because the one without a setting follows the one that writes 7
        // and would otherwise still find it.
        zamtest::clearSettings();
        if (k.setting)
            settingsStore()->writeString(SettingsStore::kSettingsKey, QStringLiteral("WaterFlowSetting"),
                                         QString::fromLatin1(k.setting));
        cSystem sys;
        sys.OpenDB(m_path);
        // Stops the test here if the controller did not load, since the loop below goes straight
        // through the pointer the lookup gives.
        ASSERT_EQ(sys.Controllers()->count(), 1) << (k.setting ? k.setting : "none");
        QList<qint32> got;
        for (const auto& st : *controller(sys, 1)->Stations()) got << st->WaterFlowUnits();
        EXPECT_EQ(got, k.expected) << (k.setting ? k.setting : "none");
    }
}

// The stored numbers 3, 1 and 7 belong to run times 21, 22 and 23. Sorted they give 22, 21, 23,
// which are then numbered 1, 2, 3: the gap before 7 closes, while the RunTimeIDs stay with their
// rows.
TEST_F(OpenDBTest, RunTimes_AreNumberedInTheOrderOfTheirStoredNumbers)
{
    addController(1);
    addProgram(10, 1);
    addRunTime(21, 3, 10, 30);
    addRunTime(22, 1, 10, 10);
    addRunTime(23, 7, 10, 70);
    cSystem sys;
    sys.OpenDB(m_path);
    const auto rts = controller(sys, 1)->Programs()->Item(1)->RunTimes();
    ASSERT_EQ(rts->count(), 3);
    EXPECT_EQ(rts->Item(1)->RunTimeID(), 22);
    EXPECT_EQ(rts->Item(2)->RunTimeID(), 21);
    EXPECT_EQ(rts->Item(3)->RunTimeID(), 23);
    for (qint32 i = 1; i <= 3; ++i) EXPECT_EQ(rts->Item(i)->LocalID(), i);
}

TEST_F(OpenDBTest, StartTimes_AreSortedWithTheEmptySlotsLast)
{
    addController(1);
    addProgram(10, 1);
    addProgram(20, 1, 2);
    // Only the times move in the sort; IDs, LocalIDs and modified flags stay with their slots.
    // Stored as OFF, 6:00 PM, 5:30 AM, OFF, the slots 11 to 14 come out as 5:30 AM, 6:00 PM, OFF,
    // OFF. Slot 11 keeps its flag (-1 reads as true) though its time came from slot 13.
    exec(m_path,
         QStringLiteral("INSERT INTO StartTimes (StartTimeID, LocalID, ProgramID, StartTime, ModifiedFlag) VALUES "
                        "(11, 1, 10, 'OFF', -1), (12, 2, 10, '6:00 PM', 0), (13, 3, 10, '5:30 AM', 0), "
                        "(14, 4, 10, 'OFF', 0), (31, 1, 20, NULL, 0), (32, 2, 20, 'OFF', 0)"));
    cSystem sys;
    sys.OpenDB(m_path);
    const auto sts = controller(sys, 1)->Programs()->Item(1)->StartTimes();
    ASSERT_EQ(sts->count(), 4);
    // Each slot's minute of day comes with its text; the empty slots have none.
    const struct {
        qint32 id;
        QString text;
        bool modified;
        std::optional<MinuteOfDay> minute;
    } expected[] = {{11, zamfixture::startText(5, 30), true, MinuteOfDay::of(330)},
                    {12, zamfixture::startText(18, 0), false, MinuteOfDay::of(1080)},
                    {13, QStringLiteral("OFF"), false, std::nullopt},
                    {14, QStringLiteral("OFF"), false, std::nullopt}};
    // The minute of day must agree with the sorted text: 5:30 AM is 5 * 60 + 30 = 330 and 6:00 PM
    // is 18 * 60 = 1080. A slot is off exactly when it has no minute.
    for (qint32 j = 1; j <= 4; ++j) {
        const auto st = sts->Item(j);
        EXPECT_EQ(st->StartTimeID(), expected[j - 1].id);
        EXPECT_EQ(st->LocalID(), j);
        EXPECT_EQ(st->StartTime(), expected[j - 1].text);
        EXPECT_EQ(st->ModifiedFlag(), expected[j - 1].modified);
        EXPECT_EQ(st->StartMinute(), expected[j - 1].minute);
        EXPECT_EQ(st->isOff(), !expected[j - 1].minute);
    }
    // Program 20 has no time at all: its Null and its "OFF" both load as OFF, so readers of the
    // model meet one form of an empty slot.
    const auto offs = controller(sys, 1)->Programs()->Item(2)->StartTimes();
    ASSERT_EQ(offs->count(), 2);
    for (qint32 j = 1; j <= 2; ++j) {
        EXPECT_EQ(offs->Item(j)->StartTime(), QStringLiteral("OFF"));
        EXPECT_EQ(offs->Item(j)->StartMinute(), std::nullopt);
        EXPECT_TRUE(offs->Item(j)->isOff());
    }
}

TEST_F(OpenDBTest, AlarmsEventsAndHighIDs_Load)
{
    const qint32 bigID = 40000; // beyond 16 bits
    addController(bigID);
    // 70000 does not fit even an unsigned 16-bit number (it would wrap to 4464), so an ID narrowed
    // anywhere on the way would lose the program or its event.
    addProgram(70000, bigID);
    // The alarm's date and start are stored as text and must come back character for character,
    // while the event below has typed dates. The -1 in CompleteFlag reads as true.
    exec(m_path,
         QStringLiteral("INSERT INTO Alarms (AlarmID, LocalID, ControllerID, Type, Date, StartTime, Duration, "
                        "CompleteFlag, NotReadFlag) VALUES (1, 1, ?, 4, '3/4/2005', '3/4/2005 6:10:00 AM', 15, -1, 0)"),
         {bigID});
    // An older file's predicted events belong to the program whose ID their ProgramLocalID holds.
    exec(m_path,
         QStringLiteral("INSERT INTO Events (EventID, LocalID, StartTimeID, StationID, ProgramLocalID, EventDate, "
                        "StartTime, Duration, WaterFlowFactor) VALUES (3, 1, 2, 5, 70000, ?, ?, 600, 12)"),
         {DateTime::fromParts(2005, 3, 4).value(), DateTime::fromParts(2005, 3, 4, 6).value()});
    cSystem sys;
    sys.OpenDB(m_path);
    EXPECT_FALSE(sys.LoadedInPart());
    const auto c = controller(sys, bigID);
    ASSERT_EQ(c->Alarms()->count(), 1);
    EXPECT_EQ(c->Alarms()->Item(1)->AlarmDate(), QStringLiteral("3/4/2005"));
    EXPECT_EQ(c->Alarms()->Item(1)->StartTime(), QStringLiteral("3/4/2005 6:10:00 AM"));
    EXPECT_TRUE(c->Alarms()->Item(1)->CompleteFlag());
    const auto p = c->Programs()->Item(1);
    EXPECT_EQ(p->ProgramID(), 70000);
    // The event was found by ProgramLocalID 70000, the program's ID, though the program's own
    // LocalID is 1. The start time 2 and station 5 it names have no rows in the file, and that
    // does not keep it from loading.
    ASSERT_EQ(p->Events_prg()->count(), 1);
    EXPECT_EQ(p->Events_prg()->Item(1)->StartTime(), DateTime::fromParts(2005, 3, 4, 6));
    EXPECT_EQ(p->Events_prg()->Item(1)->Duration(), 600);
}

// Stamps the program wrote as text (statements of its own) read like typed values.
TEST_F(OpenDBTest, DatesWrittenAsTextByAStatement_AreRead)
{
    addController(1);
    addSystem();
    SystemDbOps ops;
    ops.Initialize(m_path);
    // Both statements name their table and columns in other letter case than the schema. The one
    // for the system needs the row from addSystem, or it would have nothing to change.
    ASSERT_TRUE(ops.SQLAction(QStringLiteral("update Systems set lastsyncdate = '3/6/2024'")));
    ASSERT_TRUE(ops.SQLAction(
        QStringLiteral("update controllers set updatedate = '3/5/2024 6:10:00 AM' where controllerid = 1")));
    cSystem sys;
    sys.OpenDB(m_path);
    EXPECT_FALSE(sys.LoadedInPart());
    EXPECT_EQ(sys.LastSyncDate(), DateTime::fromParts(2024, 3, 6));
    // The time part written with the date is kept in the text. In Controllers_FitTheModel a typed
    // date without a time gives only "3/5/2024".
    EXPECT_EQ(controller(sys, 1)->UpdateDate(), QStringLiteral("3/5/2024 6:10:00 AM"));
}

// A value that cannot be read stops its table at that row; the opening goes on with the other
// tables, and the model, marked as loaded in part, refuses to be saved over the file.
TEST_F(OpenDBTest, TableThatFailsPartWay_MarksTheModelAndTheSaveIsRefused)
{
    for (qint32 id : {1, 2, 3}) addController(id);
    addStation(1, 1, 1, {{"CycleTime", 5}});
    // Text that is not a number in a number column of controller 2's station. Controllers 1 and 3
    // have good stations, one on each side of the failing row, so the test can see where the load
    // stops.
    addStation(2, 1, 2, {{"CycleTime", QStringLiteral("ten")}});
    addStation(3, 1, 3, {{"CycleTime", 5}});
    row(QStringLiteral("Notes"), {{"NoteID", 1}, {"Date", 45000}, {"Message", QStringLiteral("kept")}});
    const QStringList before = dump(m_path);

    cSystem sys;
    // The opening returns true even though a table failed, so the return value does not tell a
    // caller that the model is whole; LoadedInPart does.
    EXPECT_TRUE(sys.OpenDB(m_path));
    EXPECT_TRUE(sys.LoadedInPart());
    ASSERT_EQ(sys.Controllers()->count(), 1); // those before the failing one
    EXPECT_EQ(sys.Controllers()->Item(1)->ControllerID(), 1);
    EXPECT_EQ(sys.Sites()->count(), 1);
    EXPECT_EQ(sys.Notes()->count(), 1);
    // Three controllers are stored but one was loaded. The counter still gives 3 + 1 = 4, because
    // it is taken from the table; counted from the model it would be 2, an ID already in use in
    // the file.
    EXPECT_EQ(sys.NextID(Controllers_tt), 4);

    const ZamError e = errorOf([&] { sys.SaveDB(m_path); });
    EXPECT_EQ(e.number(), errTableLoad);
    EXPECT_EQ(e.source(), QStringLiteral("cSystem.SaveDB"));
    EXPECT_TRUE(e.description().contains(QStringLiteral("only in part")));
    // Compares the whole content of the file with the copy taken before the opening: the refusal
    // must come before anything is written.
    EXPECT_EQ(dump(m_path), before);

    // Mended and opened again, the model is whole and saves.
    exec(m_path, QStringLiteral("UPDATE Stations SET CycleTime = 10 WHERE StationID = 2"));
    // The same model object is opened again, not a new one, so this also shows that a good opening
    // takes the mark away and replaces the one controller of the failed load.
    EXPECT_TRUE(sys.OpenDB(m_path));
    EXPECT_FALSE(sys.LoadedInPart());
    EXPECT_EQ(sys.Controllers()->count(), 3);
    EXPECT_TRUE(sys.SaveDB(m_path));
}

TEST_F(OpenDBTest, MissingTables_EndOrMarkTheOpening)
{
    // A table of a step: that step fails, the others load.
    addSite(1);
    exec(m_path, QStringLiteral("DROP TABLE Notes"));
    {
        cSystem sys;
        const ZamError e = errorOf([&] { sys.OpenDB(m_path); });
        // The notes' counter query needs the table too: the opening ends there, after every load.
        EXPECT_EQ(e.number(), errDatabase);
        EXPECT_TRUE(sys.LoadedInPart());
        EXPECT_EQ(sys.Sites()->count(), 1);
    }
    // The run-time table is needed before the controllers: the opening ends before them.
    db::Schema::createEmpty(m_dir.filePath(QStringLiteral("b.mdb")));
    // A second, fresh file, because m_path has already lost its Notes table and would mix the two
    // failures.
    const QString b = m_dir.filePath(QStringLiteral("b.mdb"));
    exec(b, QStringLiteral("INSERT INTO Controllers (ControllerID, LocalID) VALUES (1, 1)"));
    exec(b, QStringLiteral("DROP TABLE RunTimes"));
    cSystem sys;
    const ZamError e = errorOf([&] { sys.OpenDB(b); });
    EXPECT_EQ(e.number(), errDatabase);
    EXPECT_TRUE(e.description().contains(QStringLiteral("RunTimes")));
    // The file does hold a controller row, so a count of 0 means that the controllers were not
    // loaded, not that there were none.
    EXPECT_EQ(sys.Controllers()->count(), 0);
    EXPECT_TRUE(sys.LoadedInPart());
}

// Windows are filed with their stored values, whatever the locale: in one whose text of a date
// does not read back, the opening once failed on every window and left the model in part.
TEST_F(OpenDBTest, Windows_LoadWithTheirStoredValuesInAnyLocale)
{
    addSystem();
    addController(2); // on site 1
    const DateTime start = DateTime::fromParts(2024, 4, 1, 22, 30);
    // The odd 30 seconds are there to show a loss: a value that went through a text without
    // seconds would not come back equal.
    const DateTime end = DateTime::fromParts(2024, 4, 2, 5, 15, 30);
    // Each tuple is window ID, owner type, owner ID, while the table wants the owner before the
    // type, so the values below are bound in another order. The three windows belong to the system
    // (type 0), to site 1 (type 1) and to controller 2 (type 2).
    for (const auto& [id, type, owner] : {std::tuple{1, 0, 1}, std::tuple{2, 1, 1}, std::tuple{3, 2, 2}})
        exec(m_path, QStringLiteral("INSERT INTO NonWaterWindows VALUES (?, ?, ?, ?, ?, 2, 'n')"),
             {id, owner, type, start.value(), end.value()});
    // The regional locale outlasts the test. A failing ASSERT leaves the function at once, so the
    // locale is put back in a destructor and not in a last line that might be skipped.
    struct LocaleGuard {
        ~LocaleGuard() { Regional::setLocale(QLocale(QLocale::English, QLocale::UnitedStates)); }
    } guard;
    // These locales write dates in different orders and with different separators, month first in
    // en_US, day first in de_DE and year first in ja_JP, so any detour through text would show in
    // at least one of them.
    for (const char* name : {"en_US", "de_DE", "ja_JP", "fr_CA", "es_ES"}) {
        Regional::setLocale(QLocale(QString::fromLatin1(name)));
        cSystem sys;
        sys.OpenDB(m_path);
        EXPECT_FALSE(sys.LoadedInPart()) << name;
        ASSERT_EQ(sys.Sites()->count(), 1) << name;
        ASSERT_EQ(sys.Controllers()->count(), 1) << name;
        for (const auto& w :
             {sys.NonWaterBlocks(), sys.Sites()->Item(1)->NonWaterBlocks(), controller(sys, 2)->NonWaterBlocks()}) {
            ASSERT_EQ(w->count(), 1) << name;
            EXPECT_EQ(w->Item(1)->StartTime(), start) << name;
            EXPECT_EQ(w->Item(1)->EndTime(), end) << name;
            EXPECT_EQ(w->Item(1)->Repeat(), 2) << name;
            EXPECT_EQ(w->Item(1)->Note(), QStringLiteral("n")) << name;
        }
        // A window's key is "WAT" and its stored ID. Window 1 was stored with type 0, which must
        // appear in the model as the system's device type.
        EXPECT_EQ(sys.NonWaterBlocks()->Item(QStringLiteral("WAT1"))->DeviceType(), eSystemType) << name;
    }
}

TEST_F(OpenDBTest, SecondOpening_ReplacesTheSystemsWindows)
{
    addSystem();
    exec(m_path, QStringLiteral("INSERT INTO NonWaterWindows VALUES (5, 1, 0, 45000.5, 45000.75, 0, 'sys')"));
    cSystem sys;
    sys.OpenDB(m_path);
    // Held across the second opening to show that whoever keeps this collection sees the new
    // content in it. The count of 2 also shows that it was emptied first: adding both rows to the
    // window already there would give 3.
    const auto blocks = sys.NonWaterBlocks();
    ASSERT_EQ(blocks->count(), 1);
    exec(m_path, QStringLiteral("INSERT INTO NonWaterWindows VALUES (6, 1, 0, 45001.5, 45001.75, 0, 'sys 2')"));
    sys.OpenDB(m_path);
    EXPECT_FALSE(sys.LoadedInPart());
    EXPECT_EQ(sys.NonWaterBlocks(), blocks); // the same collection, filled afresh
    EXPECT_EQ(blocks->count(), 2);
}

// The items of one collection are loaded into one shared block: each still lives as long as
// anyone holds it, is its own object (a change to one touches no other), and a later opening
// makes new ones.
TEST_F(OpenDBTest, LoadedItems_OutliveTheirCollectionAndModel_AndStayTheirOwn)
{
    addController(1);
    addProgram(10, 1);
    addStation(5, 1, 1, {{"StationName", QStringLiteral("Rose beds")}});
    addStation(6, 2, 1, {{"StationName", QStringLiteral("Rose beds")}});
    addStation(7, 3, 1, {{"StationName", QStringLiteral("Lawn")}});
    addRunTime(21, 1, 10, 30);
    addRunTime(22, 2, 10, 40);
    addRunTime(23, 3, 10, 50);
    exec(m_path, QStringLiteral("INSERT INTO StartTimes (StartTimeID, LocalID, ProgramID, StartTime) VALUES "
                                "(31, 1, 10, '6:00 PM'), (32, 2, 10, 'OFF')"));
    // Declared outside the inner block so that these three pointers are all that still holds the
    // items once the model is destroyed at its end.
    std::shared_ptr<cStation> station;
    std::shared_ptr<cRunTime> runTime;
    std::shared_ptr<cStartTime> startTime;
    {
        // The model is owned by the block, so the checks after it run with no model and no
        // collections left, only the items themselves.
        auto sys = std::make_unique<cSystem>();
        sys->OpenDB(m_path);
        const auto c = controller(*sys, 1);
        station = c->Stations()->Item(2);
        const auto program = c->Programs()->Item(1);
        runTime = program->RunTimes()->Item(QStringLiteral("RUN22"));
        startTime = program->StartTimes()->Item(1);

        // One item changed: its neighbours keep their values.
        c->Stations()->Item(1)->setStationName(QStringLiteral("Roses"));
        // Changes run time 21, the neighbour of the held run time 22, in memory only. As nothing
        // is saved, the second opening must read the stored 30 again and not 99.
        program->RunTimes()->Item(1)->setRunTime(99);
        EXPECT_EQ(station->StationName(), QStringLiteral("Rose beds"));
        EXPECT_EQ(runTime->RunTime(), 40);

        // Taken out of its collection, then the whole model gone.
        program->RunTimes()->Remove(QStringLiteral("RUN22"));
        EXPECT_EQ(program->RunTimes()->count(), 2);
        sys->OpenDB(m_path); // a second opening replaces every collection
        // Compares the pointers, not the contents: the new station has the same ID and name as the
        // held one but must be another object.
        EXPECT_NE(sys->Controllers()->Item(1)->Stations()->Item(2), station);
        EXPECT_EQ(sys->Controllers()->Item(1)->Stations()->Item(1)->StationName(), QStringLiteral("Rose beds"));
        EXPECT_EQ(sys->Controllers()->Item(1)->Programs()->Item(1)->RunTimes()->Item(1)->RunTime(), 30);
    }
    EXPECT_EQ(station->StationID(), 6);
    EXPECT_EQ(station->StationName(), QStringLiteral("Rose beds"));
    EXPECT_EQ(runTime->RunTimeID(), 22);
    // The run time keeps its number 2 although it was removed from its collection before the model
    // went.
    EXPECT_EQ(runTime->LocalID(), 2);
    EXPECT_EQ(runTime->RunTime(), 40);
    EXPECT_EQ(startTime->StartTimeID(), 31);
    EXPECT_EQ(startTime->StartTime(), zamfixture::startText(18, 0));
    runTime->setRunTime(12); // still a whole object of its own
    EXPECT_EQ(runTime->RunTime(), 12);
}

// Texts that repeat from row to row load as one shared text (the same characters), and a text set
// through an item's setter after the opening is that item's alone: the others keep the loaded one.
TEST_F(OpenDBTest, RepeatedTexts_LoadShared_AndAChangeToOneItemIsItsOwn)
{
    // Makes three controllers with one station, program, start time, alarm and window each. The
    // offsets of 10 to 50 keep the IDs distinct, while the texts are the same for all three.
    for (qint32 id = 1; id <= 3; ++id) {
        addController(id);
        addStation(10 + id, 1, id, {{"StationName", QStringLiteral("Zone 1")}});
        addProgram(20 + id, id);
        exec(m_path,
             QStringLiteral(
                 "INSERT INTO StartTimes (StartTimeID, LocalID, ProgramID, StartTime) VALUES (?, 1, ?, '6:00 PM')"),
             {30 + id, 20 + id});
        exec(m_path,
             QStringLiteral("INSERT INTO Alarms (AlarmID, LocalID, ControllerID, Type, Date, StartTime, Duration, "
                            "CompleteFlag, NotReadFlag) VALUES (?, 1, ?, 4, '3/4/2005', '6:10 AM', 15, 0, 0)"),
             {40 + id, id});
        exec(m_path, QStringLiteral("INSERT INTO NonWaterWindows VALUES (?, ?, 2, 45000.5, 45000.75, 0, 'Frost')"),
             {50 + id, id});
    }
    // The helper names the controllers C1, C2 and C3, so their names, and the descriptions it
    // leaves empty, are made alike here.
    exec(m_path, QStringLiteral("UPDATE Controllers SET ControllerName = 'Pump house', Description = 'North'"));

    cSystem sys;
    sys.OpenDB(m_path);
    ASSERT_FALSE(sys.LoadedInPart());
    const auto c = [&](qint32 id) { return controller(sys, id); };
    const struct {
        const char* what;
        std::function<QString(qint32)> get; // the controller's item's text
        // Gives the address of the characters, which is what tells one shared text from two equal
        // ones. The QString returned by the getter is a temporary, but the item still holds the
        // same data, so the address stays good for the comparison.
        std::function<const QChar*(qint32)> chars;
        std::function<void(qint32, const QString&)> set;
    } texts[] = {
        {"controller name", [&](qint32 id) { return c(id)->ControllerName(); },
         [&](qint32 id) { return c(id)->ControllerName().constData(); },
         [&](qint32 id, const QString& v) { c(id)->setControllerName(v); }},
        {"description", [&](qint32 id) { return c(id)->Desciption(); },
         [&](qint32 id) { return c(id)->Desciption().constData(); },
         [&](qint32 id, const QString& v) { c(id)->setDesciption(v); }},
        {"station name", [&](qint32 id) { return c(id)->Stations()->Item(1)->StationName(); },
         [&](qint32 id) { return c(id)->Stations()->Item(1)->StationName().constData(); },
         [&](qint32 id, const QString& v) { c(id)->Stations()->Item(1)->setStationName(v); }},
        {"start time", [&](qint32 id) { return c(id)->Programs()->Item(1)->StartTimes()->Item(1)->StartTime(); },
         [&](qint32 id) { return c(id)->Programs()->Item(1)->StartTimes()->Item(1)->StartTime().constData(); },
         [&](qint32 id, const QString& v) { c(id)->Programs()->Item(1)->StartTimes()->Item(1)->setStartTime(v); }},
        {"alarm date", [&](qint32 id) { return c(id)->Alarms()->Item(1)->AlarmDate(); },
         [&](qint32 id) { return c(id)->Alarms()->Item(1)->AlarmDate().constData(); },
         [&](qint32 id, const QString& v) { c(id)->Alarms()->Item(1)->setAlarmDate(v); }},
        {"alarm start", [&](qint32 id) { return c(id)->Alarms()->Item(1)->StartTime(); },
         [&](qint32 id) { return c(id)->Alarms()->Item(1)->StartTime().constData(); },
         [&](qint32 id, const QString& v) { c(id)->Alarms()->Item(1)->setStartTime(v); }},
        {"window note", [&](qint32 id) { return c(id)->NonWaterBlocks()->Item(1)->Note(); },
         [&](qint32 id) { return c(id)->NonWaterBlocks()->Item(1)->Note().constData(); },
         [&](qint32 id, const QString& v) { c(id)->NonWaterBlocks()->Item(1)->setNote(v); }},
    };
    for (const auto& t : texts) {
        // Besides being the value to compare with, this copy keeps the loaded characters in use
        // during the round, so their memory cannot be freed and taken up by another text. It must
        // not be empty, as empty texts may share an address without being loaded as one.
        const QString loaded = t.get(1);
        ASSERT_FALSE(loaded.isEmpty()) << t.what;
        EXPECT_EQ(t.chars(2), t.chars(1)) << t.what << ": loaded as one text";
        EXPECT_EQ(t.chars(3), t.chars(1)) << t.what << ": loaded as one text";
        // Changes the middle controller only. Controllers 1 and 3 must then keep the old text and
        // still share its characters, so the change neither reached the others nor made them take
        // copies.
        t.set(2, QStringLiteral("Changed"));
        EXPECT_EQ(t.get(2), QStringLiteral("Changed")) << t.what;
        EXPECT_EQ(t.get(1), loaded) << t.what;
        EXPECT_EQ(t.get(3), loaded) << t.what;
        EXPECT_EQ(t.chars(3), t.chars(1)) << t.what;
    }
}

// Station names are read as stored whether they repeat from controller to controller, are long,
// empty, Null or not ASCII.
TEST_F(OpenDBTest, StationNames_LoadAsStored_RepeatedOrNot)
{
    const QString longName = QStringLiteral("A station whose name is rather longer than most names are, ") +
                             QStringLiteral("at well over sixty-four bytes");
    // Repeats occur in two ways: side by side in one controller (the first two pairs) and again in
    // the same place in the next controller. The empty text and the Null are separate cases when
    // stored.
    const QVariant names[] = {QStringLiteral("Zone 1"),
                              QStringLiteral("Zone 1"),
                              longName,
                              longName,
                              QString(""),
                              QVariant(QMetaType::fromType<QString>()),
                              QStringLiteral("Pelouse d'été – Zürich"),
                              QStringLiteral("Zone 2")};
    for (qint32 c = 1; c <= 3; ++c) {
        addController(c);
        // The IDs run from 100 to 107 for controller 1, 200 to 207 for controller 2 and so on, so
        // the check below can tell from the ID that a name sits on the right station. The bound of
        // 8 must match the number of names.
        for (int i = 0; i < 8; ++i) addStation(c * 100 + i, i + 1, c, {{"StationName", names[i]}});
    }
    cSystem sys;
    sys.OpenDB(m_path);
    ASSERT_FALSE(sys.LoadedInPart());
    for (qint32 c = 1; c <= 3; ++c) {
        const auto stations = controller(sys, c)->Stations();
        ASSERT_EQ(stations->count(), 8);
        for (int i = 0; i < 8; ++i) {
            // A Null is expected as QString(). Qt compares a null and an empty string as equal, so
            // this check does not tell the two apart.
            const QString expected = names[i].isNull() ? QString() : names[i].toString();
            EXPECT_EQ(stations->Item(i + 1)->StationName(), expected) << c << " " << i;
            EXPECT_EQ(stations->Item(i + 1)->StationID(), c * 100 + i);
        }
    }
    // A change to one station's name is its own.
    controller(sys, 1)->Stations()->Item(1)->setStationName(QStringLiteral("Front"));
    // The station next to the changed one in the same controller and the one in the same place of
    // the next controller both had the same loaded name, so sharing is tested within a controller
    // and across controllers.
    EXPECT_EQ(controller(sys, 1)->Stations()->Item(2)->StationName(), QStringLiteral("Zone 1"));
    EXPECT_EQ(controller(sys, 2)->Stations()->Item(1)->StationName(), QStringLiteral("Zone 1"));
}

} // namespace

// A file of the schema before alarms carried their site opens in full: the load reads every column
// of the column table but that one.
TEST_F(OpenDBTest, AlarmsWithoutTheirSiteColumn_LoadInFull)
{
    exec(m_path, QStringLiteral("ALTER TABLE Alarms DROP COLUMN LocationID"));
    addController(7);
    // The columns are named because the table is now one short. The empty date and start are valid
    // texts and must not stop the table, and the -1 in NotReadFlag reads as true.
    exec(m_path, QStringLiteral("INSERT INTO Alarms (AlarmID, LocalID, ControllerID, Type, Date, StartTime, Duration, "
                                "CompleteFlag, NotReadFlag) VALUES (3, 1, 7, 2, '', '', 60, 0, -1)"));
    cSystem sys;
    ASSERT_TRUE(sys.OpenDB(m_path));
    EXPECT_FALSE(sys.LoadedInPart());
    const auto c = controller(sys, 7);
    ASSERT_EQ(c->Alarms()->count(), 1);
    // The ID, the duration and the flag come from different places in the row, so a column list
    // out of step with the shorter table would show in at least one of them.
    EXPECT_EQ(c->Alarms()->Item(1)->AlarmID(), 3);
    EXPECT_EQ(c->Alarms()->Item(1)->Duration(), 60);
    EXPECT_TRUE(c->Alarms()->Item(1)->NotReadFlag());
}
