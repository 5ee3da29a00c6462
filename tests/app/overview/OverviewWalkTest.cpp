// The Overview's walk over a small network with stored history in a temporary database, the Report
// view's rows and the day lists built from it.
#include "DbTestUtil.h"
#include "HeldPrediction.h"
#include "OverviewNetwork.h"
#include "OverviewTestPorts.h"
#include "overview/CheckTreeModel.h"
#include "overview/OverviewMonth.h"
#include "overview/OverviewRows.h"
#include "overview/OverviewWalker.h"
#include "overview/ReportTableModel.h"

#include "core/GlobalValues.h"
#include "zamcore/DbSchema.h"
#include "zamcore/HistoricalEvent.h"
#include "zamcore/NonWaterWindow.h"
#include "zamcore/WorkProgress.h"
#include "zamcore/cAlarm.h"
#include "zamcore/cEvent.h"
#include "zamcore/cNote.h"
#include "zamcore/cProgram.h"
#include "zamcore/cStartTime.h"
#include "zamcore/cVerFunctions.h"
#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <numeric>
#include <set>

using namespace zamo::overview;
using zam::DateTime;
namespace R = zam::Regional;

namespace {

DateTime d(int y, int m, int day, int h = 0, int min = 0)
{
    return DateTime::fromParts(y, m, day, h, min);
}

// Records what the walk hands over, one text per item; the stored watering in walk order, or as it
// is read.
struct RecordingSink : OverviewSink {
    QStringList items;
    bool walkOrder = true;
    bool historyInWalkOrder() const override { return walkOrder; }
    void historical(const WateringRecord& e, const WateringOwner& owner) override
    {
        items << QStringLiteral("H %1/%2 st%3 %4")
                     .arg(owner.siteID)
                     .arg(owner.controllerID)
                     .arg(e.stationID)
                     .arg(e.start.day());
    }
    void predicted(const PredictedMonth::Controller& kept, const zam::cSite& s, const zam::cController& c) override
    {
        if (!kept.rows) return;
        for (const WateringRecord& e : *kept.rows)
            items << QStringLiteral("P %1/%2 st%3 %4")
                         .arg(s.sitEID())
                         .arg(c.ControllerID())
                         .arg(e.stationID)
                         .arg(e.start.day());
    }
    void alarm(const zam::cAlarm& a, const zam::cSite& s, const zam::cController& c) override
    {
        items << QStringLiteral("A %1/%2 #%3").arg(s.sitEID()).arg(c.ControllerID()).arg(a.AlarmID());
    }
    void window(const zam::NonWaterWindow& w, WindowLevel level, const zam::cSite* s,
                const zam::cController* c) override
    {
        items << QStringLiteral("W%1 %2/%3 WAT%4")
                     .arg(int(level))
                     .arg(s ? s->sitEID() : 0)
                     .arg(c ? c->ControllerID() : 0)
                     .arg(w.NonWWID());
    }
    void note(const zam::cNote& n) override { items << QStringLiteral("N %1").arg(n.NoteID()); }
};

// The network with June 2025 items: history in the database, predicted events, alarms, windows, notes.
class OverviewWalkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("DareV.mdb"));
        zam::db::Schema::createTemplate(m_path);
        m_texts = zamtest::overviewTexts();
        auto lawn = net.con(101);
        // Station units: Lawn 1 per minute, 2 per hour, 3 no rule; station 4 keeps its default.
        net.lawnFlowUnitsOfEachKind();
        stationOf(net.con(70001), 7)->setWaterFlowUnits(1);
        // Stored history of Lawn: the evening before the month, the 9th and 10th, a total, a station
        // since deleted, and a row of July (outside the period). Beds and Orchard one row each.
        addRow(101, 1, d(2025, 5, 31, 23), 7200, 10);
        addRow(101, 1, d(2025, 6, 10, 6), 1800, 120);
        addRow(101, 2, d(2025, 6, 9, 6), 1800, 120);
        addRow(101, 0, d(2025, 6, 10, 1), 5400, 800);
        addRow(101, 99, d(2025, 6, 10, 7), 600, 10);
        addRow(101, 3, d(2025, 6, 10, 8), 600, 10);
        addRow(101, 1, d(2025, 7, 1, 0), 60, 1);
        addRow(102, 5, d(2025, 6, 10, 6), 60, 1);
        addRow(70001, 7, d(2025, 6, 11, 6), 60, 1);
        // Predicted events of Lawn's program A (start slot of the first start time).
        auto program = lawn->Programs()->Item(1);
        m_slot = program->StartTimes()->Item(1);
        program->Events_prg()->Add(1, 1, m_slot->StartTimeID(), 1, 1, d(2025, 6, 10), d(2025, 6, 10, 5), 900, 60);
        program->Events_prg()->Add(2, 2, m_slot->StartTimeID(), 2, 1, d(2025, 6, 10), d(2025, 6, 10, 5, 15), 900, 60);
        program->Events_prg()->Add(3, 3, m_slot->StartTimeID(), 1, 1, d(2025, 6, 12), d(2025, 6, 12, 5), 900, 60);
        // Alarms: the North site interface's freeze alarm, one of Lawn in May, one of Lawn in June.
        net.con(100)->Alarms()->Add(11, 1, 100, 1, QStringLiteral("6/10/2025"), QStringLiteral("6/10/2025 4:00:00 AM"),
                                    90, false, true);
        lawn->Alarms()->Add(12, 1, 101, 4, QStringLiteral("5/30/2025"), QStringLiteral("5/30/2025 1:00:00 AM"), 5,
                            false, true);
        lawn->Alarms()->Add(13, 2, 101, 4, QStringLiteral("6/10/2025"), QStringLiteral("6/10/2025 2:30:00 PM"), 125,
                            false, false);
        // Windows of Lawn, North and the system; notes.
        lawn->NonWaterBlocks()->Add(7, 101, 2, d(2025, 6, 2, 8), d(2025, 6, 2, 9), 2, QStringLiteral("mowing"));
        auto northWindows = std::make_shared<zam::NonWaterWindows>();
        northWindows->Add(9, 10, 1, d(2025, 6, 10, 22), d(2025, 6, 11, 2), 0, QStringLiteral("event"));
        net.sit(10)->setNonWaterBlocks(northWindows);
        auto systemWindows = std::make_shared<zam::NonWaterWindows>();
        systemWindows->Add(5, 1, 0, d(2024, 12, 25), d(2024, 12, 26), 4, QStringLiteral("holiday"));
        systemWindows->Add(6, 1, 0, d(2025, 1, 1), d(2025, 1, 1, 6), 3, QStringLiteral("first"));
        net.system->setNonWaterBlocks(systemWindows);
        net.system->Notes()->Add(1, d(2025, 6, 3), QStringLiteral("  fertilise  "), 1);
        net.system->Notes()->Add(2, d(2024, 6, 3), QStringLiteral("last year"), 0);
        tree.build(*net.system);
        // The month's prediction as the Report view keeps it, from the first of June on.
        predicted = PredictedMonth(Month{2025, 6});
        std::vector<const zam::cController*> all;
        for (const auto& c : *net.system->Controllers()) all.push_back(c.get());
        zamtest::FunctionPrediction held(zamtest::heldPrediction(net.system));
        predicted.predictRows(held, all, d(2025, 6, 1), qint64(1) << 40);
    }

    static std::shared_ptr<zam::cStation> stationOf(const std::shared_ptr<zam::cController>& c, qint32 id)
    {
        return c->Stations()->byID(id);
    }
    void addRow(qint32 controllerID, qint32 stationID, DateTime start, qint32 duration, qint32 flow)
    {
        zamtest::exec(m_path,
                      QStringLiteral("INSERT INTO HistoricalEvents (LocalID, StationID, ProgramLocalID, StartTime, "
                                     "Duration, WaterFlow, EventDate) VALUES (?, ?, 1, ?, ?, ?, ?)"),
                      {controllerID, stationID, start.value(), duration, flow,
                       DateTime::fromDayAndSeconds(start.dayNumber(), 0).value()});
    }
    WalkRequest request(bool notes = false) const { return {ShownKinds{}, Month{2025, 6}, m_path, notes, &predicted}; }

    QTemporaryDir m_dir;
    QString m_path;
    std::shared_ptr<zamo::MapTextProvider> m_texts;
    zamtest::OverviewNetwork net;
    CheckTreeModel tree;
    std::shared_ptr<zam::cStartTime> m_slot;
    PredictedMonth predicted;
};

TEST_F(OverviewWalkTest, walk_handsOverTheCheckedDevicesItemsInOrder_andLeavesTheCurrentKeys)
{
    tree.userCheck(QStringLiteral("C102"), false);
    net.system->Sites()->setCurrentID(20);
    net.system->Controllers()->setCurrentID(102);
    RecordingSink sink;
    walkOverview(*net.system, tree, request(true), sink);
    EXPECT_EQ(sink.items, (QStringList{
                              "A 10/100 #11",
                              "H 10/101 st1 31",
                              "H 10/101 st1 10",
                              "H 10/101 st2 9",
                              "H 10/101 st0 10",
                              "H 10/101 st99 10",
                              "H 10/101 st3 10",
                              "P 10/101 st1 10",
                              "P 10/101 st2 10",
                              "P 10/101 st1 12",
                              "A 10/101 #12",
                              "A 10/101 #13",
                              "W2 10/101 WAT7",
                              "W1 10/0 WAT9",
                              "H 20/70001 st7 11",
                              "W0 0/0 WAT5",
                              "W0 0/0 WAT6",
                              "N 1",
                              "N 2",
                          }));
    // The walk reads the devices it is given: the model's current site and controller stay.
    EXPECT_EQ(net.system->Sites()->CurrentKey(), QStringLiteral("SIT20"));
    EXPECT_EQ(net.system->Controllers()->CurrentKey(), QStringLiteral("CON102"));

    // Kinds off hand nothing of theirs; notes only when asked; the system node rules all.
    WalkRequest alarmsOnly = request(true);
    alarmsOnly.kinds = {false, true, false, false};
    RecordingSink alarms;
    walkOverview(*net.system, tree, alarmsOnly, alarms);
    EXPECT_EQ(alarms.items, (QStringList{"A 10/100 #11", "A 10/101 #12", "A 10/101 #13"}));
    tree.setAll(false);
    tree.userCheck(QStringLiteral("L10"), true);
    tree.userCheck(QStringLiteral("C101"), false);
    RecordingSink siteOnly;
    walkOverview(*net.system, tree, request(), siteOnly);
    // The site's check carried to Beds, which stays checked.
    EXPECT_EQ(siteOnly.items,
              (QStringList{"A 10/100 #11", "H 10/102 st5 10", "W1 10/0 WAT9", "W0 0/0 WAT5", "W0 0/0 WAT6"}));
    tree.setAll(false);
    RecordingSink none;
    walkOverview(*net.system, tree, request(true), none);
    EXPECT_TRUE(none.items.isEmpty());
    // A sink that needs no order takes the stored watering first, as it is read (each controller's in
    // the order it is stored), then the rest in walk order.
    tree.setAll(true);
    RecordingSink streamed;
    streamed.walkOrder = false;
    WalkRequest watering = request();
    watering.kinds = {true, false, false, false};
    walkOverview(*net.system, tree, watering, streamed);
    ASSERT_EQ(streamed.items.size(), 11);
    const QStringList stored = streamed.items.mid(0, 8);
    EXPECT_EQ(streamed.items.mid(8), (QStringList{"P 10/101 st1 10", "P 10/101 st2 10", "P 10/101 st1 12"}));
    EXPECT_EQ(stored.filter(QStringLiteral("10/101 ")),
              (QStringList{"H 10/101 st1 31", "H 10/101 st1 10", "H 10/101 st2 9", "H 10/101 st0 10",
                           "H 10/101 st99 10", "H 10/101 st3 10"}));
    EXPECT_TRUE(stored.contains(QStringLiteral("H 10/102 st5 10")));
    EXPECT_TRUE(stored.contains(QStringLiteral("H 20/70001 st7 11")));
}

// The stored watering read beside a prediction is planned first (the checked controllers in walk
// order, with their sites' numbers and names): the read itself follows the plan and the file alone,
// so a model changed or gone meanwhile changes nothing of what it hands over.
TEST_F(OverviewWalkTest, storedWatering_isReadFromThePlanMadeBeforehand_withoutTheModel)
{
    tree.userCheck(QStringLiteral("C102"), false);
    const StoredWateringPlan plan = storedWateringPlan(*net.system, tree, ShownKinds{});
    const std::vector<WateringOwner> owners{{101, 10, QStringLiteral("North")}, {70001, 20, QStringLiteral("South")}};
    EXPECT_EQ(plan.owners, owners);
    ShownKinds noWatering;
    noWatering.watering = false;
    EXPECT_TRUE(storedWateringPlan(*net.system, tree, noWatering).owners.empty());

    net.system->Sites()->findByID(10)->setSiteName(QStringLiteral("Renamed"));
    net.system->Controllers()->Remove(QStringLiteral("CON101"));
    struct NamingSink : RecordingSink {
        void historical(const WateringRecord& e, const WateringOwner& owner) override
        {
            items << QStringLiteral("%1 %2 st%3").arg(owner.siteName).arg(owner.controllerID).arg(e.stationID);
        }
    } sink;
    sink.walkOrder = false;
    readStoredWatering(plan, request(), sink);
    EXPECT_EQ(sink.items.filter(QStringLiteral("North 101")).size(), 6);
    EXPECT_EQ(sink.items.filter(QStringLiteral("South 70001")), QStringList{QStringLiteral("South 70001 st7")});
    EXPECT_EQ(sink.items.size(), 7);
}

// The read of the stored watering counts each controller whose rows are all handed over, not only
// each few asked for at once: between two moves of the count the rows of one controller at most go
// by, so that a long read of a year's history shows it moves. The count ends at the plan's size.
TEST_F(OverviewWalkTest, storedWatering_countMovesWithEachControllerRead_notOnlyWithEachFew)
{
    // Twenty controllers (more than are asked for at once), every other one with stored watering of
    // three days of the month, the others without.
    StoredWateringPlan plan;
    for (qint32 id = 5001; id <= 5020; ++id) {
        plan.owners.push_back({id, 10, QStringLiteral("North")});
        if (id % 2 == 1)
            for (int day = 1; day <= 3; ++day) addRow(id, 1, d(2025, 6, day, 6), 600, 10);
    }
    zam::WorkProgress progress;
    WalkRequest walk = request();
    walk.progress = &progress;
    struct CountingSink : RecordingSink {
        const zam::WorkProgress* progress = nullptr;
        std::map<qint64, std::set<qint32>> controllersAtCount;
        qint64 rows = 0;
        void historical(const WateringRecord&, const WateringOwner& owner) override
        {
            controllersAtCount[progress->done()].insert(owner.controllerID);
            ++rows;
        }
    } sink;
    sink.progress = &progress;
    sink.walkOrder = false;
    readStoredWatering(plan, walk, sink);
    EXPECT_EQ(sink.rows, 30);
    // Each of the ten controllers with rows is read at counts of its own (its last row already
    // counts it), never at a count another one's rows were handed over at.
    std::set<qint32> seen;
    for (const auto& [count, controllers] : sink.controllersAtCount) {
        EXPECT_EQ(controllers.size(), 1u) << "rows of several controllers at the count " << count;
        seen.insert(controllers.begin(), controllers.end());
    }
    EXPECT_EQ(seen.size(), 10u);
    EXPECT_GE(sink.controllersAtCount.size(), 10u);
    EXPECT_EQ(progress.total(), 20);
    EXPECT_EQ(progress.done(), 20);
}

TEST_F(OverviewWalkTest, walk_aFailedHistoryReadRaisesBeforeAnythingIsHandedOver)
{
    RecordingSink sink;
    WalkRequest bad = request();
    bad.databasePath = m_dir.filePath(QStringLiteral("missing/DareV.mdb"));
    const zam::ZamError e = zamtest::errorOf([&] { walkOverview(*net.system, tree, bad, sink); });
    EXPECT_TRUE(e.description().startsWith(QStringLiteral("Error in ReadHistoryRange: ")));
    EXPECT_TRUE(sink.items.isEmpty());
}

// Records the calendar calls of the Month view.
struct RecordingMarker : MonthMarker {
    QStringList calls;
    void SetWatering(DateTime, DateTime start, qint32 duration) override
    {
        calls << QStringLiteral("water %1 %2").arg(start.day()).arg(duration);
    }
    void SetAlarm(DateTime date, DateTime start) override
    {
        calls << QStringLiteral("alarm %1 %2").arg(date.day()).arg(start.secondsOfDay());
    }
    void SetNonWW(DateTime start, DateTime, const QString& key, qint32 repeat) override
    {
        calls << QStringLiteral("nonww %1 %2 %3").arg(start.day()).arg(key).arg(repeat);
    }
    void AddNote(DateTime date) override { calls << QStringLiteral("note %1-%2").arg(date.month()).arg(date.day()); }
};

TEST_F(OverviewWalkTest, monthSink_passesEveryItemToTheCalendar_andNotesAreMarkedByDay)
{
    tree.setAll(false);
    tree.userCheck(QStringLiteral("C70001"), true);
    tree.userCheck(QStringLiteral("L100000"), true);
    net.con(70001)->Alarms()->Add(21, 1, 70001, 4, QStringLiteral("7/1/2025"), QStringLiteral("7/1/2025 6:00:00 AM"), 5,
                                  false, true);
    RecordingMarker marker;
    MonthSink sink(marker);
    walkOverview(*net.system, tree, request(), sink);
    markNotes(*net.system->Notes(), Month{2025, 6}, marker);
    EXPECT_EQ(marker.calls, (QStringList{"water 11 60", "alarm 1 21600", "nonww 25 WAT5 4", "nonww 1 WAT6 3",
                                         "note 6-3", "note 6-10", "note 6-17", "note 6-24"}));
    // An alarm whose date is no date raises.
    net.con(70001)->Alarms()->Add(22, 2, 70001, 4, QStringLiteral("someday"), QStringLiteral("6:00:00 AM"), 5, false,
                                  true);
    EXPECT_THROW(walkOverview(*net.system, tree, request(), sink), zam::ZamError);
}

// The calendar reads only the start and duration of the stored watering: it is handed every row of
// the checked controllers' period that the whole rows give, in the same order, with the same start
// and duration, so that it marks the same days.
TEST_F(OverviewWalkTest, monthSink_isHandedTheStartAndDurationOfEveryStoredRow_asTheWholeRowsHaveThem)
{
    struct TimingMarker : MonthMarker {
        QStringList calls;
        void SetWatering(DateTime, DateTime start, qint32 duration) override
        {
            calls << QStringLiteral("%1 %2").arg(start.value(), 0, 'g', 17).arg(duration);
        }
        void SetAlarm(DateTime, DateTime) override {}
        void SetNonWW(DateTime, DateTime, const QString&, qint32) override {}
        void AddNote(DateTime) override {}
    };
    WalkRequest walk = request();
    walk.predicted = nullptr;
    walk.kinds = {true, false, false, false};
    TimingMarker marker;
    MonthSink sink(marker);
    EXPECT_TRUE(sink.timingOnly());
    walkOverview(*net.system, tree, walk, sink);

    std::vector<qint32> ids;
    for (const WateringOwner& owner : storedWateringPlan(*net.system, tree, walk.kinds).owners)
        ids.push_back(owner.controllerID);
    const Period period = historyPeriod(walk.month);
    QStringList whole;
    zam::HistoryRange::visit(m_path, ids, period.from, period.to, [&](const zam::HistoricalEvent& row) {
        whole << QStringLiteral("%1 %2").arg(row.StartTime().value(), 0, 'g', 17).arg(row.Duration());
    });
    EXPECT_EQ(marker.calls, whole);
    EXPECT_EQ(marker.calls.size(), 8);
}

TEST_F(OverviewWalkTest, reportRows_ofTheMonth_withWaterByUnitCode_andMendedCells)
{
    tree.userCheck(QStringLiteral("C102"), false);
    ReportRowBuilder rows(*net.system, *m_texts, Month{2025, 6});
    walkOverview(*net.system, tree, request(true), rows);
    const QString lawn = QStringLiteral("(02) Lawn"), north = QStringLiteral("(01) North");
    auto t = [](DateTime x) { return R::longTime(x); };
    auto sd = [](DateTime x) { return R::shortDate(x); };
    const QString sensor =
        zamo::GlobalValues::GetSensorTypeName(zam::eFreezeSensor) + QStringLiteral(" - Sensor 1 alarm");
    const std::vector<QStringList> expected = {
        // The site interface's alarm: 90 minutes.
        {north, "Global Sensor", "", sd(d(2025, 6, 10)), t(d(2025, 6, 10, 4)), t(d(2025, 6, 10, 5, 30)), "1:30", sensor,
         ""},
        // Stored, in store order. Per minute: 30 min x 120.
        {north, lawn, "(01) Valve 1", sd(d(2025, 6, 10)), t(d(2025, 6, 10, 6)), t(d(2025, 6, 10, 6, 30)), "0:30",
         "Program A", "3600.00"},
        // Per hour (station 2): 30 min x 120 / 60.
        {north, lawn, "(02) Valve 2", sd(d(2025, 6, 9)), t(d(2025, 6, 9, 6)), t(d(2025, 6, 9, 6, 30)), "0:30",
         "Program A", "60.00"},
        // A total of the controller.
        {north, lawn, "Total", sd(d(2025, 6, 10)), "NA", "NA", "1:30", "ALL", "800"},
        // A station since deleted: no name, no water.
        {north, lawn, "", sd(d(2025, 6, 10)), t(d(2025, 6, 10, 7)), t(d(2025, 6, 10, 7, 10)), "0:10", "Program A", ""},
        // A unit code without a rule: no water.
        {north, lawn, "(03) Valve 3", sd(d(2025, 6, 10)), t(d(2025, 6, 10, 8)), t(d(2025, 6, 10, 8, 10)), "0:10",
         "Program A", ""},
        // Predicted: 15 min at 60 per minute, then per hour.
        {north, lawn, "(01) Valve 1", sd(d(2025, 6, 10)), t(d(2025, 6, 10, 5)), t(d(2025, 6, 10, 5, 15)), "0:15",
         "Program A", "900.00"},
        {north, lawn, "(02) Valve 2", sd(d(2025, 6, 10)), t(d(2025, 6, 10, 5, 15)), t(d(2025, 6, 10, 5, 30)), "0:15",
         "Program A", "15.00"},
        {north, lawn, "(01) Valve 1", sd(d(2025, 6, 12)), t(d(2025, 6, 12, 5)), t(d(2025, 6, 12, 5, 15)), "0:15",
         "Program A", "900.00"},
        // Lawn's June alarm: 125 minutes.
        {north, lawn, "", sd(d(2025, 6, 10)), t(d(2025, 6, 10, 14, 30)), t(d(2025, 6, 10, 16, 35)), "2:05",
         "Unknown alarm", ""},
        // The weekly window of Lawn, the once window of North.
        {north, lawn, "", R::format(d(2025, 6, 2), "dddd"), t(d(2025, 6, 2, 8)),
         R::format(d(2025, 6, 2), "dddd") + " " + t(d(2025, 6, 2, 9)), "", "Weekly", ""},
        {north, "", "", sd(d(2025, 6, 10)), t(d(2025, 6, 10, 22)), sd(d(2025, 6, 11)) + " " + t(d(2025, 6, 11, 2)), "",
         "Once", ""},
        {"(02) South", "(02) Orchard", "(01) Valve 1", sd(d(2025, 6, 11)), t(d(2025, 6, 11, 6)),
         t(d(2025, 6, 11, 6, 1)), "0:01", "Program A", "1.00"},
        // The system's monthly window (the yearly one is of December); the weekly note.
        {"Global Non WW", "", "", sd(d(2025, 1, 1)), t(d(2025, 1, 1)), sd(d(2025, 1, 1)) + " " + t(d(2025, 1, 1, 6)),
         "", "Monthly", ""},
        {"Special Event Notes ", "", "", sd(d(2025, 6, 3)), "", "", "", "Weekly-fertilise", ""},
    };
    ASSERT_EQ(rows.list().size(), qint64(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(rows.list().texts(qint64(i)), expected[i]) << i;
    EXPECT_EQ(reportHeaders(*m_texts).size(), 9);
}

TEST_F(OverviewWalkTest, reportRows_sortByValue_datesTimesAndNumbers)
{
    tree.userCheck(QStringLiteral("C102"), false);
    ReportRowBuilder builder(*net.system, *m_texts, Month{2025, 6});
    walkOverview(*net.system, tree, request(), builder);
    const ReportList& list = builder.list();
    std::vector<qint64> rows;
    for (qint64 i = 0; i < list.size(); ++i) rows.push_back(i);
    auto sortedColumn = [&](int column) {
        std::stable_sort(rows.begin(), rows.end(), [&](qint64 a, qint64 b) { return list.less(a, b, column); });
        QStringList out;
        for (const qint64 r : rows) out << list.text(r, column);
        return out;
    };
    // Start dates by value: the weekly window by its weekday first, the system's January window,
    // then the 9th before the 10th whatever their texts say.
    const QStringList dates = sortedColumn(3);
    EXPECT_EQ(dates[0], R::format(d(2025, 6, 2), "dddd"));
    EXPECT_EQ(dates[1], R::shortDate(d(2025, 1, 1)));
    EXPECT_EQ(dates[2], R::shortDate(d(2025, 6, 9)));
    EXPECT_EQ(dates[3], R::shortDate(d(2025, 6, 10)));
    EXPECT_EQ(dates.back(), R::shortDate(d(2025, 6, 12)));
    // Numbers: 15 before 60 before 800 before 3600; empty cells first.
    QStringList flows = sortedColumn(8);
    flows.removeAll(QString());
    EXPECT_EQ(flows, (QStringList{"1.00", "15.00", "60.00", "800", "900.00", "900.00", "3600.00"}));
    // Run times by length: 0:01 ... 2:05.
    const QStringList runs = sortedColumn(6);
    EXPECT_EQ(runs.back(), QStringLiteral("2:05"));
    EXPECT_TRUE(list.less(rows[0], rows[0], 99) == false);
    // The order the list works out for a column, either way, is the order of less (rows alike in
    // walk order), texts and values alike.
    for (int column = 0; column < kReportColumns; ++column) {
        std::vector<qint64> byLess(rows.size());
        std::iota(byLess.begin(), byLess.end(), 0);
        std::stable_sort(byLess.begin(), byLess.end(), [&](qint64 a, qint64 b) { return list.less(a, b, column); });
        const std::vector<quint32> ascending = list.sortedOrder(column, false);
        EXPECT_EQ(std::vector<qint64>(ascending.begin(), ascending.end()), byLess) << "column " << column;
        std::vector<qint64> byMore(rows.size());
        std::iota(byMore.begin(), byMore.end(), 0);
        std::stable_sort(byMore.begin(), byMore.end(), [&](qint64 a, qint64 b) { return list.less(b, a, column); });
        const std::vector<quint32> descending = list.sortedOrder(column, true);
        EXPECT_EQ(std::vector<qint64>(descending.begin(), descending.end()), byMore) << "column " << column;
    }
    // A watering row is its record: the predicted ones are the very records the prediction kept.
    EXPECT_EQ(sizeof(WateringRecord), 24u);
    const WateringRecord& kept = predicted.find(101)->rows->at(0);
    EXPECT_EQ(list.row(6).record.start, kept.start); // the stored rows first, then the predicted
    EXPECT_EQ(list.row(6).record.stationID, kept.stationID);
    EXPECT_EQ(list.row(6).controllerID, 101);
}

// A report row whose texts are runs of x: column c holds base + c of them; it sorts by its start date.
struct WidthRow {
    RowKind kind;
    int base;
    int startDay;
};
ReportList widthList(const std::vector<WidthRow>& rows)
{
    ReportList list;
    for (const WidthRow& w : rows) {
        WholeRow r;
        for (size_t c = 0; c < 9; ++c) r.texts[c] = QString(w.base + int(c), QLatin1Char('x'));
        r.sortKeys[3] = w.startDay;
        list.addWhole(w.kind, r);
    }
    return list;
}
WidthRow widthRow(RowKind kind, int base, int startDay)
{
    return {kind, base, startDay};
}

// The water of a run in the flows' two decimals, never the binary fraction of the flow times the
// minutes: in the Report view's rows and in the day's list alike (both print as they show).
TEST_F(OverviewWalkTest, reportRows_waterOfARun_inTheFlowsTwoDecimals)
{
    const auto lawn = net.con(101);
    const qint32 perMinute = stationOf(lawn, 1)->StationID();
    const qint32 perHour = stationOf(lawn, 2)->StationID();
    struct Case {
        qint32 stationID, seconds, flow;
        const char* shown;
    };
    const Case cases[] = {
        {perHour, 11 * 60, 12, "2.20"},         // 11 minutes at 12 an hour
        {perHour, 13 * 60, 20, "4.33"},         // 13 minutes at 20 an hour
        {perHour, 328 * 60, 20, "109.33"},      // 328 minutes at 20 an hour
        {perHour, 60, 1, "0.02"},               // a minute at 1 an hour, rounded up
        {perHour, 1800, 120, "60.00"},          // whole: still two decimals
        {perMinute, 90, 3, "4.50"},             // a minute and a half at 3 a minute
        {perMinute, 100 * 60, 150, "15000.00"}, // no grouping
        {0, 5400, 800, "800"},                  // a stored total of the day: its whole number
    };
    ReportList list(m_texts.get());
    list.beginController(*net.system, *lawn);
    auto records = std::make_shared<WateringRecords>();
    for (const Case& c : cases) records->push_back({d(2025, 6, 10, 6), c.seconds, c.flow, c.stationID, 1});
    list.addWatering(records);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(list.text(qint64(i), 8), QString::fromLatin1(cases[i].shown)) << i;
        if (cases[i].stationID == 0) continue;
        // The same water in the day's list, and in a region that writes a decimal comma.
        EXPECT_EQ(waterText(*stationWater(*lawn, cases[i].stationID, cases[i].seconds, cases[i].flow)),
                  QString::fromLatin1(cases[i].shown))
            << i;
    }
    zam::Regional::setLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(list.text(2, 8), QStringLiteral("109,33"));
    EXPECT_EQ(list.text(6, 8), QStringLiteral("15000,00"));
    zam::Regional::setLocale(std::nullopt);
}

TEST(ReportColumnWidths, followTheFirstRowAsTheLastSizingRowFoundIt)
{
    // Ten twips a character.
    const auto measure = [](const QString& text) { return int(text.size()) * 10; };
    using K = RowKind;
    struct Case {
        const char* what;
        std::vector<WidthRow> rows; // walk order
        int sortColumn;
        int firstBase;  // the row the widths follow
        int siteBase;   // column 1's text
        int descMargin; // column 8's margin
    };
    const Case cases[] = {
        {"unsorted: the first row, not the widest; a note last",
         {widthRow(K::Watering, 3, 9), widthRow(K::Watering, 40, 1), widthRow(K::Note, 50, 2)},
         -1,
         3,
         3,
         1500},
        {"an alarm last: its own site in column 1",
         {widthRow(K::Watering, 3, 9), widthRow(K::Alarm, 20, 5)},
         -1,
         3,
         20,
         1500},
        {"a watering last", {widthRow(K::Alarm, 7, 9), widthRow(K::Watering, 20, 5)}, -1, 7, 7, 500},
        {"window rows size nothing, also as the first row",
         {widthRow(K::NonWW, 2, 9), widthRow(K::Watering, 20, 5), widthRow(K::NonWW, 30, 1)},
         -1,
         2,
         2,
         500},
        {"sorted: the first by the column among the rows so far",
         {widthRow(K::Watering, 3, 9), widthRow(K::Note, 12, 4), widthRow(K::Watering, 15, 6),
          widthRow(K::NonWW, 30, 1)},
         3,
         12,
         12,
         500},
        {"sorted: a window row that sorts first before the last sizing row",
         {widthRow(K::NonWW, 8, 1), widthRow(K::Watering, 3, 9), widthRow(K::Alarm, 11, 5)},
         3,
         8,
         11,
         1500},
    };
    for (const Case& k : cases) {
        const auto widths = reportColumnTwips(widthList(k.rows), k.sortColumn, measure);
        ASSERT_TRUE(widths.has_value()) << k.what;
        std::array<int, 8> expected{};
        expected[0] = k.siteBase * 10 + 500;
        for (int c = 1; c < 7; ++c) expected[size_t(c)] = (k.firstBase + c) * 10 + 200;
        expected[7] = (k.firstBase + 7) * 10 + k.descMargin;
        EXPECT_EQ(*widths, expected) << k.what;
    }
    // A list of windows alone keeps the default widths.
    EXPECT_FALSE(
        reportColumnTwips(widthList({widthRow(K::NonWW, 5, 1), widthRow(K::NonWW, 6, 2)}), -1, measure).has_value());
    EXPECT_FALSE(reportColumnTwips(ReportList(), 3, measure).has_value());
}

TEST_F(OverviewWalkTest, dayLists_wateringOfTheDay_storedFirst_flowsByUnitCode_eachStationAtItsOwnTimes)
{
    tree.userCheck(QStringLiteral("C102"), false);
    zamtest::FunctionPrediction held(zamtest::heldPrediction(net.system));
    const auto prediction = &held;
    const auto lines =
        dayWateringLines(*net.system, tree, *m_texts, m_path, d(2025, 6, 10, 13), prediction, d(2025, 6, 1));
    const QString lawn = QStringLiteral("(02) Lawn"), north = QStringLiteral("(01) North");
    const QString day = R::shortDate(d(2025, 6, 10));
    const auto span = [](DateTime from, DateTime to) {
        return R::longTime(from) + QStringLiteral(" - ") + R::longTime(to);
    };
    const std::vector<EventLine> expected = {
        {north, lawn, "(01) Valve 1", day, R::longTime(d(2025, 6, 10, 6)), "0:30", "Program A", "3600.00"},
        {north, lawn, "Total", day, "NA", "1:30", "ALL", "800"},
        {north, lawn, "", day, R::longTime(d(2025, 6, 10, 7)), "0:10", "Program A", ""},
        {north, lawn, "(03) Valve 3", day, R::longTime(d(2025, 6, 10, 8)), "0:10", "Program A", ""},
        // Each predicted station at its own start and end.
        {north, lawn, "(01) Valve 1", day, span(d(2025, 6, 10, 5), d(2025, 6, 10, 5, 15)), "0:15", "Program A",
         "900.00"},
        {north, lawn, "(02) Valve 2", day, span(d(2025, 6, 10, 5, 15), d(2025, 6, 10, 5, 30)), "0:15", "Program A",
         "15.00"},
    };
    EXPECT_EQ(lines, expected);
    // A day before today lists what is stored alone.
    EXPECT_EQ(dayWateringLines(*net.system, tree, *m_texts, m_path, d(2025, 6, 10), prediction, d(2025, 6, 11)).size(),
              4u);
    tree.setAll(false);
    EXPECT_TRUE(
        dayWateringLines(*net.system, tree, *m_texts, m_path, d(2025, 6, 10), prediction, d(2025, 6, 1)).empty());
}

TEST_F(OverviewWalkTest, dayLists_alarmsOfTheDay_withSensorTexts)
{
    auto lawn = net.con(101);
    lawn->setSensorType(2, zam::eRainSensor);
    lawn->setSensorResponse(2, 2); // shut down the site
    lawn->Alarms()->Add(14, 3, 101, 130, QStringLiteral("6/10/2025"), QStringLiteral("6/10/2025 9:00:00 PM"), 61, false,
                        true);
    lawn->setSensorType(3, zam::eNoSensor);
    lawn->Alarms()->Add(15, 4, 101, 3, QStringLiteral("6/10/2025"), QStringLiteral("6/10/2025 10:00:00 PM"), 0, false,
                        true);
    const auto lines = dayAlarmLines(*net.system, tree, *m_texts, d(2025, 6, 10));
    const QString day = R::shortDate(d(2025, 6, 10));
    const QString rain = zamo::GlobalValues::GetSensorTypeName(zam::eRainSensor) + QStringLiteral(" - ");
    const QString freeze = zamo::GlobalValues::GetSensorTypeName(zam::eFreezeSensor) + QStringLiteral(" - ");
    const std::vector<AlarmLine> expected = {
        // The site interface's alarm, which the calendar marks on the 10th, under its site's node.
        {"(01) North", "Global Sensor", day, R::longTime(d(2025, 6, 10, 4)), "1:30", "Report only",
         freeze + "Sensor 1 alarm"},
        {"(01) North", "(02) Lawn", day, R::longTime(d(2025, 6, 10, 14, 30)), "2:05", "", "Unknown alarm"},
        {"(01) North", "ALL", day, R::longTime(d(2025, 6, 10, 21)), "1:01", "Shutdown site", rain + "Sensor 2 closed"},
        {"(01) North", "(02) Lawn", day, R::longTime(d(2025, 6, 10, 22)), "0:00", "None", "None - Sensor 3 alarm"},
    };
    EXPECT_EQ(lines, expected);
    // With Lawn unchecked and its site checked (through Beds): the site interface's alarm alone.
    tree.setAll(false);
    tree.userCheck(QStringLiteral("C102"), true);
    const auto siteOnly = dayAlarmLines(*net.system, tree, *m_texts, d(2025, 6, 10));
    ASSERT_EQ(siteOnly.size(), 1u);
    EXPECT_EQ(siteOnly[0], expected[0]);
}

TEST_F(OverviewWalkTest, dayLists_windowsOfTheKeyList_ofCheckedNodes)
{
    net.con(70001)->NonWaterBlocks()->Add(9, 70001, 2, d(2025, 6, 3), d(2025, 6, 4), 1, QStringLiteral("other 9"));
    tree.setAll(false);
    tree.userCheck(QStringLiteral("L10"), true);
    tree.userCheck(QStringLiteral("C101"), false);
    auto lines = dayWindowLines(*net.system, tree, *m_texts, QStringLiteral("WAT7 WAT9 "));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              (WindowLine{"(01) North", R::toText(d(2025, 6, 10, 22)), R::toText(d(2025, 6, 11, 2)), "Once", "event"}));
    tree.userCheck(QStringLiteral("C101"), true);
    lines = dayWindowLines(*net.system, tree, *m_texts, QStringLiteral("WAT7 WAT7  WAT9 "));
    ASSERT_EQ(lines.size(), 3u);
    // In tree order: the site's window, then the controller's, once per time its key is listed.
    EXPECT_EQ(lines[0].type, QStringLiteral("(01) North"));
    EXPECT_EQ(lines[1].type, QStringLiteral("(02) Lawn"));
    EXPECT_EQ(lines[2].type, QStringLiteral("(02) Lawn"));
    EXPECT_EQ(lines[1].repeats, QStringLiteral("Weekly"));
}

TEST_F(OverviewWalkTest, unreadAlarms_listTheControllerGiven_whateverIsCurrent_andEndSilentlyOnUnknownDevices)
{
    // The model's current controller is another one: the list is of the controller given.
    net.system->Controllers()->setCurrentID(102);
    const auto lines = unreadAlarmLines(*net.system, *m_texts, 10, 101);
    ASSERT_TRUE(lines.has_value());
    ASSERT_EQ(lines->size(), 1u); // alarm 12 is read
    EXPECT_EQ((*lines)[0].date, R::shortDate(d(2025, 5, 30)));
    EXPECT_EQ((*lines)[0].site, QStringLiteral("(01) North"));
    // Under the site given.
    const auto south = unreadAlarmLines(*net.system, *m_texts, 20, 101);
    ASSERT_TRUE(south.has_value());
    ASSERT_EQ(south->size(), 1u);
    EXPECT_EQ((*south)[0].site, QStringLiteral("(02) South"));
    EXPECT_FALSE(unreadAlarmLines(*net.system, *m_texts, 999, 101).has_value());
    EXPECT_FALSE(unreadAlarmLines(*net.system, *m_texts, 10, 999).has_value());
    EXPECT_EQ(net.system->Controllers()->CurrentKey(), QStringLiteral("CON102"));
}

TEST_F(OverviewWalkTest, reportTable_keepsItsSortColumnAcrossRefreshes)
{
    tree.userCheck(QStringLiteral("C102"), false);
    ReportTableModel model(reportHeaders(*m_texts));
    ReportRowBuilder first(*net.system, *m_texts, Month{2025, 6});
    walkOverview(*net.system, tree, request(true), first);
    model.setRows(first.take());
    EXPECT_EQ(model.columnCount(), 9);
    EXPECT_EQ(model.headerData(6, Qt::Horizontal).toString(), QStringLiteral("Run Time (HH:MM)"));
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DecorationRole).toString(), QStringLiteral("Alarm"));
    model.sort(6, Qt::DescendingOrder);
    EXPECT_EQ(model.data(model.index(0, 6)).toString(), QStringLiteral("2:05"));
    // A refresh with fewer kinds comes sorted the same way.
    ReportRowBuilder second(*net.system, *m_texts, Month{2025, 6});
    WalkRequest watering = request();
    watering.kinds = {true, false, false, false};
    walkOverview(*net.system, tree, watering, second);
    model.setRows(second.take());
    EXPECT_EQ(model.rowCount(), 9);
    EXPECT_EQ(model.sortColumn(), 6);
    EXPECT_EQ(model.data(model.index(0, 6)).toString(), QStringLiteral("1:30"));
    EXPECT_EQ(model.data(model.index(8, 6)).toString(), QStringLiteral("0:01"));
}

} // namespace
