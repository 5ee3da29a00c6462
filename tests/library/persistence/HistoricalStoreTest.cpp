// The history of watering: today's predicted events kept as detail rows, old days folded into one
// summary row per controller and day, and the read of one controller's rows.
#include "DbTestUtil.h"
#include "NetworkFixture.h"

#include "zamcore/HistoricalEvent.h"
#include "zamplatform/Clock.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>

using namespace zam;
using zamtest::errorOf;
using zamtest::exec;
using zamtest::rows;

namespace {

const DateTime kToday = DateTime::fromParts(2024, 3, 7);

class HistoricalStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_clock = std::make_shared<FixedClock>(kToday.addHours(20));
        setClock(m_clock);
        m_path = m_dir.filePath(QStringLiteral("DareV.mdb"));
        db::Schema::createTemplate(m_path);
        m_sys.setControllers(std::make_shared<Controllers>());
        // Controller 1: stations with flows per minute (unit 1); controller 2: per hour (2 and 0).
        addController(1, {{11, 1}, {12, 1}});
        addController(2, {{21, 2}, {22, 0}});
    }
    void TearDown() override
    {
        setClock(nullptr);
        Regional::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    struct StationDef {
        qint32 id;
        qint32 units;
    };
    void addController(qint32 id, std::initializer_list<StationDef> stations)
    {
        auto c = std::make_shared<cController>();
        c->setControllerID(id);
        auto sts = std::make_shared<Stations>();
        qint32 local = 1;
        for (const StationDef& s : stations)
            sts->Add(s.id, local++, id, QStringLiteral("S"), 10.0f, s.units, false, 0, 0, true, false);
        c->setStations(sts);
        auto programs = std::make_shared<Programs>();
        auto startTimes = std::make_shared<StartTimes>();
        startTimes->Add(id * 100 + 1, 1, id * 10, QStringLiteral("05:00 AM"), false);
        programs->Add(id * 10, 1, id, true, false, false, true, true, true, true, true, true, true, false, false, 0,
                      kToday, false, startTimes, std::make_shared<RunTimes>(), std::make_shared<Events>());
        c->setPrograms(programs);
        m_sys.Controllers()->AddByObject(c);
    }
    void addEvent(qint32 controllerID, qint32 eventID, qint32 stationID, DateTime start, qint32 duration, qint32 flow)
    {
        const auto p = m_sys.Controllers()->Item(QStringLiteral("CON%1").arg(controllerID))->Programs()->Item(1);
        p->Events_prg()->Add(eventID, 1, controllerID * 100 + 1, stationID, 1, kToday, start, duration, flow);
    }
    void addRow(qint32 controllerID, qint32 stationID, DateTime day, DateTime start, qint32 duration, qint32 flow)
    {
        exec(m_path,
             QStringLiteral("INSERT INTO HistoricalEvents (LocalID, StationID, ProgramLocalID, StartTime, Duration, "
                            "WaterFlow, EventDate) VALUES (?, ?, 1, ?, ?, ?, ?)"),
             {controllerID, stationID, start.value(), duration, flow, day.value()});
    }
    // The rows of a controller as "station|duration|water|day offset from today|start time of day".
    QStringList history(qint32 controllerID)
    {
        QString path = m_path;
        qint32 id = controllerID;
        HistoricalEvents h;
        h.CreateHistoricalEvents(id, path);
        QStringList out;
        for (qint32 i = 1; i <= h.count(); ++i) {
            const auto e = h.Item(i);
            out << QStringLiteral("%1|%2|%3|%4|%5")
                       .arg(e->StationID())
                       .arg(e->Duration())
                       .arg(e->WaterFlow())
                       .arg(DateTime::dayDiff(DateTime::today(), e->EventDate()))
                       .arg(Regional::format(e->StartTime().timePart(), QStringLiteral("HH:mm")));
        }
        out.sort();
        return out;
    }

    QTemporaryDir m_dir;
    QString m_path;
    cSystem m_sys;
    std::shared_ptr<FixedClock> m_clock;
};

TEST_F(HistoricalStoreTest, TodaysEvents_BecomeDetailRowsWithTheirOwnStart)
{
    addEvent(1, 1, 11, kToday.addSeconds(5 * 3600), 600, 10);
    addEvent(1, 2, 12, kToday.addSeconds(5 * 3600 + 600), 900, 20);
    addEvent(2, 3, 21, kToday.addSeconds(23 * 3600 + 50 * 60), 1200, 120);
    m_sys.SaveHistoricalEvents(m_path);
    EXPECT_EQ(history(1), (QStringList{QStringLiteral("11|600|10|0|05:00"), QStringLiteral("12|900|20|0|05:10")}));
    EXPECT_EQ(history(2), QStringList{QStringLiteral("21|1200|120|0|23:50")});

    // Saved again on the same day: replaced, not added to.
    m_sys.Controllers()->Item(1)->Programs()->Item(1)->Events_prg()->Remove(2);
    m_sys.SaveHistoricalEvents(m_path);
    EXPECT_EQ(history(1), QStringList{QStringLiteral("11|600|10|0|05:00")});
    EXPECT_EQ(history(2), QStringList{QStringLiteral("21|1200|120|0|23:50")});
}

TEST_F(HistoricalStoreTest, OldDays_AreFoldedIntoOneSummaryPerControllerAndDay)
{
    const DateTime d32 = kToday.addDays(-32);
    const DateTime d40 = kToday.addDays(-40);
    // Controller 1, 32 days back: flows per minute, 10 x 10 min + 20 x 15 min = 400.
    addRow(1, 11, d32, d32.addSeconds(5 * 3600), 600, 10);
    addRow(1, 12, d32, d32.addSeconds(4 * 3600 + 1800), 900, 20);
    // Controller 1, 40 days back: a day with no save since; folded on its own.
    addRow(1, 11, d40, d40.addSeconds(6 * 3600), 60, 5);
    // A station no longer on the controller counts per minute and fails nothing.
    addRow(1, 99, d40, d40.addSeconds(7 * 3600), 120, 3);
    // Controller 2: flows per hour (units 2 and 0): 120/60 x 30 min + 60/60 x 30 min = 90.
    addRow(2, 21, d32, d32.addSeconds(5 * 3600), 1800, 120);
    addRow(2, 22, d32, d32.addSeconds(5 * 3600), 1800, 60);
    // Kept as they are: a detail row 31 days back, an old summary, rows of a controller not in the
    // model.
    addRow(1, 11, kToday.addDays(-31), kToday.addDays(-31).addSeconds(3600), 300, 7);
    exec(m_path,
         QStringLiteral("INSERT INTO HistoricalEvents (LocalID, StationID, ProgramLocalID, StartTime, Duration, "
                        "WaterFlow, EventDate) VALUES (1, 0, 0, ?, 5000, 800, ?)"),
         {kToday.addDays(-100).addSeconds(3600).value(), kToday.addDays(-100).value()});
    addRow(7, 71, d40, d40.addSeconds(3600), 60, 1);
    // A detail row dated more than 31 days ahead goes without a summary.
    addRow(1, 11, kToday.addDays(40), kToday.addDays(40).addSeconds(3600), 60, 1);

    m_sys.SaveHistoricalEvents(m_path);

    EXPECT_EQ(history(1), (QStringList{QStringLiteral("0|1500|400|-32|04:30"), QStringLiteral("0|180|11|-40|06:00"),
                                       QStringLiteral("0|5000|800|-100|01:00"), QStringLiteral("11|300|7|-31|01:00")}));
    EXPECT_EQ(history(2), QStringList{QStringLiteral("0|3600|90|-32|05:00")});
    EXPECT_EQ(history(7), QStringList{QStringLiteral("71|60|1|-40|01:00")});

    // Nothing left to fold: a second call changes nothing.
    const QStringList all = rows(m_path, QStringLiteral("SELECT * FROM HistoricalEvents ORDER BY HistID"));
    m_sys.SaveHistoricalEvents(m_path);
    EXPECT_EQ(rows(m_path, QStringLiteral("SELECT * FROM HistoricalEvents ORDER BY HistID")), all);
}

TEST_F(HistoricalStoreTest, SummaryOfADayWithNoStartBefore1159PM_StartsAt1159PMWithNoDate)
{
    const DateTime d32 = kToday.addDays(-32);
    addRow(1, 11, d32, d32.addSeconds(23 * 3600 + 59 * 60 + 30), 60, 1);
    m_sys.SaveHistoricalEvents(m_path);
    QString path = m_path;
    qint32 id = 1;
    HistoricalEvents h;
    h.CreateHistoricalEvents(id, path);
    ASSERT_EQ(h.count(), 1);
    EXPECT_EQ(h.Item(1)->StationID(), 0);
    EXPECT_EQ(h.Item(1)->StartTime(), DateTime::fromTimeOfDay(23, 59));
    EXPECT_EQ(h.Item(1)->EventDate(), kToday.addDays(-32));
}

// A month and more of daily saves: every day older than 31 days ends as one summary per
// controller, the last 31 days and today keep their detail rows.
TEST_F(HistoricalStoreTest, DailySavesOverSeveralWeeks_KeepTheHistoryCompact)
{
    const int days = 45;
    for (int d = 0; d < days; ++d) {
        const DateTime day = kToday.addDays(d);
        m_clock->set(day.addHours(20));
        for (const auto& c : *m_sys.Controllers()) c->Programs()->Item(1)->Events_prg()->RemoveAll();
        addEvent(1, 1, 11, day.addSeconds(5 * 3600), 600, 10);
        addEvent(1, 2, 12, day.addSeconds(6 * 3600), 600, 20);
        addEvent(2, 3, 21, day.addSeconds(4 * 3600), 3600, 60);
        m_sys.SaveHistoricalEvents(m_path);
    }
    // Days 0..12 of the run are more than 31 days before the last day (44): summaries.
    const int folded = days - 1 - 31;
    EXPECT_EQ(zamtest::count(m_path, QStringLiteral("HistoricalEvents WHERE StationID = 0 AND LocalID = 1")), folded);
    EXPECT_EQ(zamtest::count(m_path, QStringLiteral("HistoricalEvents WHERE StationID = 0 AND LocalID = 2")), folded);
    EXPECT_EQ(zamtest::count(m_path, QStringLiteral("HistoricalEvents WHERE StationID <> 0 AND LocalID = 1")), 2 * 32);
    EXPECT_EQ(zamtest::count(m_path, QStringLiteral("HistoricalEvents WHERE StationID <> 0 AND LocalID = 2")), 32);
    const QStringList summaries =
        rows(m_path, QStringLiteral("SELECT Duration, WaterFlow FROM HistoricalEvents "
                                    "WHERE StationID = 0 AND LocalID = 1 GROUP BY EventDate"));
    EXPECT_EQ(summaries.size(), folded);
    for (const QString& s : summaries) EXPECT_EQ(s, QStringLiteral("1200|300"));
    EXPECT_EQ(rows(m_path, QStringLiteral("SELECT DISTINCT Duration || '|' || WaterFlow FROM HistoricalEvents "
                                          "WHERE StationID = 0 AND LocalID = 2")),
              QStringList{QStringLiteral("3600|60")});
}

// Dates reach the database as values: in a locale that writes day before month the right rows are
// replaced and compacted.
TEST_F(HistoricalStoreTest, TheStoreWorksTheSameInEveryLocale)
{
    for (const QLocale& loc : {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::French, QLocale::France),
                               QLocale(QLocale::Japanese, QLocale::Japan)}) {
        exec(m_path, QStringLiteral("DELETE FROM HistoricalEvents"));
        Regional::setLocale(loc);
        const DateTime d32 = kToday.addDays(-32);
        addRow(1, 11, d32, d32.addSeconds(5 * 3600), 600, 10);
        // 3 July would be read for 7 March in the other order of day and month.
        addRow(1, 11, DateTime::fromParts(2024, 7, 3), DateTime::fromParts(2024, 7, 3, 5), 60, 1);
        for (const auto& c : *m_sys.Controllers()) c->Programs()->Item(1)->Events_prg()->RemoveAll();
        addEvent(1, 1, 11, kToday.addSeconds(5 * 3600), 600, 10);
        m_sys.SaveHistoricalEvents(m_path);
        m_sys.SaveHistoricalEvents(m_path);
        EXPECT_EQ(history(1), (QStringList{QStringLiteral("0|600|100|-32|05:00"), QStringLiteral("11|600|10|0|05:00")}))
            << loc.name().toStdString();
    }
}

TEST_F(HistoricalStoreTest, FailedSave_LeavesTheHistoryAsItWas)
{
    addRow(1, 11, kToday.addDays(-32), kToday.addDays(-32).addSeconds(3600), 60, 1);
    addRow(1, 11, kToday, kToday.addSeconds(3600), 60, 1);
    const QStringList before = rows(m_path, QStringLiteral("SELECT * FROM HistoricalEvents ORDER BY HistID"));
    // A summary that cannot be written: a trigger another program put in the file, which the library
    // neither runs nor writes beside.
    ASSERT_TRUE(zamtest::execAsAnotherProgram(
        m_path, {QStringLiteral("CREATE TRIGGER NoNewRows BEFORE INSERT ON HistoricalEvents BEGIN "
                                "SELECT RAISE(ABORT, 'history is read-only'); END")}));
    const ZamError e = errorOf([&] { m_sys.SaveHistoricalEvents(m_path); });
    EXPECT_EQ(e.number(), errDatabase);
    EXPECT_EQ(e.source(), QStringLiteral("cSystem.SaveHistoricalEvents"));
    ASSERT_TRUE(zamtest::execAsAnotherProgram(m_path, {QStringLiteral("DROP TRIGGER NoNewRows")}));
    EXPECT_EQ(rows(m_path, QStringLiteral("SELECT * FROM HistoricalEvents ORDER BY HistID")), before);
}

TEST_F(HistoricalStoreTest, CreateHistoricalEvents_ReadsOneControllersRows)
{
    addRow(1, 11, kToday, kToday.addSeconds(3600), 60, 1);
    addRow(2, 21, kToday, kToday.addSeconds(7200), 120, 2);
    addRow(1, 12, kToday.addDays(-1), kToday.addDays(-1).addSeconds(3600), 180, 3);

    QString path = m_path;
    qint32 id = 1;
    HistoricalEvents h;
    h.CreateHistoricalEvents(id, path);
    ASSERT_EQ(h.count(), 2);
    const auto first = h.Item(1);
    EXPECT_EQ(first->ControllerID(), 1);
    EXPECT_EQ(first->StationID(), 11);
    EXPECT_EQ(first->ProgramLocalID(), 1);
    EXPECT_EQ(first->Duration(), 60);
    EXPECT_EQ(first->WaterFlow(), 1);
    EXPECT_EQ(first->EventDate(), kToday);
    EXPECT_EQ(first->StartTime(), kToday.addSeconds(3600));
    EXPECT_EQ(first->StartTimeID(), 0);
    EXPECT_EQ(h.Item(QStringLiteral("EVE%1").arg(first->HistID()))->StationID(), 11);

    qint32 none = 5;
    HistoricalEvents empty;
    empty.CreateHistoricalEvents(none, path);
    EXPECT_EQ(empty.count(), 0);

    // Read twice into the same object: the first row is already held.
    const ZamError twice = errorOf([&] { h.CreateHistoricalEvents(id, path); });
    EXPECT_EQ(twice.number(), errDuplicateKey);
    EXPECT_TRUE(twice.description().startsWith(QStringLiteral("Error in CreateHistoricalEvents: ")));
    EXPECT_EQ(h.count(), 2);

    QString missing = m_dir.filePath(QStringLiteral("missing.mdb"));
    HistoricalEvents none2;
    const ZamError e = errorOf([&] { none2.CreateHistoricalEvents(id, missing); });
    EXPECT_EQ(e.number(), errDatabase);
    EXPECT_TRUE(e.description().startsWith(QStringLiteral("Error in CreateHistoricalEvents: ")));
}

// The read of a period: the rows of several controllers whose start lies in [from, to), each
// controller's in the order a whole read gives them, on both statement paths.
TEST_F(HistoricalStoreTest, HistoryRange_ReadsThePeriodOfSeveralControllers)
{
    const DateTime may1 = DateTime::fromParts(2024, 5, 1);
    const DateTime june1 = DateTime::fromParts(2024, 6, 1);
    addRow(1, 12, may1.addDays(9), may1.addDays(9).addSeconds(7200), 120, 4);   // 10 May
    addRow(1, 11, may1.addDays(-1), may1.addSeconds(-60), 600, 1);              // 30 April 23:59: before
    addRow(1, 11, may1, may1, 60, 2);                                           // 1 May 0:00: the first moment
    addRow(2, 21, june1, june1, 60, 3);                                         // 1 June 0:00: after
    addRow(2, 22, may1.addDays(30), may1.addDays(30).addSeconds(86399), 60, 5); // 31 May 23:59:59
    addRow(3, 31, may1.addDays(5), may1.addDays(5), 60, 6);                     // not asked for
    // A summary row counts by its start too.
    exec(m_path,
         QStringLiteral("INSERT INTO HistoricalEvents (LocalID, StationID, ProgramLocalID, StartTime, Duration, "
                        "WaterFlow, EventDate) VALUES (1, 0, 0, ?, 5000, 800, ?)"),
         {may1.addDays(3).addSeconds(3600).value(), may1.addDays(3).value()});
    auto summary = [](const std::vector<HistoricalEvent>& rows) {
        QStringList out;
        for (const auto& r : rows) out << QStringLiteral("%1:%2").arg(r.StationID()).arg(r.WaterFlow());
        return out;
    };
    for (const bool native : {true, false}) {
        zamtest::StatementPath onPath(native);
        const HistoryRange range = HistoryRange::read(m_path, {1, 2, 1, 9}, may1, june1);
        EXPECT_EQ(summary(range.of(1)), (QStringList{"12:4", "11:2", "0:800"})) << native;
        EXPECT_EQ(summary(range.of(2)), QStringList{"22:5"}) << native;
        EXPECT_TRUE(range.of(3).empty());
        EXPECT_TRUE(range.of(9).empty());
        EXPECT_EQ(range.rowCount(), 4);
        // Every field as the whole read fills it.
        const HistoricalEvent& first = range.of(1).front();
        EXPECT_EQ(first.ControllerID(), 1);
        EXPECT_EQ(first.ProgramLocalID(), 1);
        EXPECT_EQ(first.Duration(), 120);
        EXPECT_EQ(first.EventDate(), may1.addDays(9));
        EXPECT_EQ(first.StartTime(), may1.addDays(9).addSeconds(7200));
    }
    // The same rows as a whole read filtered by start, in the same order.
    QString path = m_path;
    qint32 id = 1;
    HistoricalEvents whole;
    whole.CreateHistoricalEvents(id, path);
    QStringList filtered;
    for (qint32 i = 1; i <= whole.count(); ++i) {
        const auto e = whole.Item(i);
        if (e->StartTime() >= may1 && e->StartTime() < june1)
            filtered << QStringLiteral("%1:%2").arg(e->StationID()).arg(e->WaterFlow());
    }
    EXPECT_EQ(summary(HistoryRange::read(m_path, {1}, may1, june1).of(1)), filtered);

    // The controller and the period reach the index: the read seeks, it does not scan the table.
    const QStringList plan =
        rows(m_path,
             QStringLiteral("EXPLAIN QUERY PLAN SELECT HistID, StationID, WaterFlow FROM HistoricalEvents "
                            "WHERE LocalID = ? AND StartTime >= ? AND StartTime < ? "
                            "ORDER BY HistID"),
             {1, may1.value(), june1.value()});
    EXPECT_TRUE(plan.join(QLatin1Char(' '))
                    .contains(QStringLiteral("SEARCH HistoricalEvents USING INDEX HistoricalEventsByController "
                                             "(LocalID=? AND StartTime>? AND StartTime<?)")))
        << plan.join(QLatin1Char('\n')).toStdString();

    const ZamError e =
        errorOf([&] { HistoryRange::read(m_dir.filePath(QStringLiteral("missing.mdb")), {1}, may1, june1); });
    EXPECT_EQ(e.number(), errDatabase);
    EXPECT_TRUE(e.description().startsWith(QStringLiteral("Error in ReadHistoryRange: ")));
}

// The visit of a period hands out the rows read keeps, each controller's in the same order, without
// keeping them: with a few controllers asked (the index per controller) and with many (one pass in
// stored order, the controllers' rows interleaved), on both statement paths. An error of the
// receiver ends the visit as the store's own errors do.
TEST_F(HistoricalStoreTest, HistoryRange_VisitHandsOutTheRowsReadKeeps)
{
    const DateTime may1 = DateTime::fromParts(2024, 5, 1);
    const DateTime june1 = DateTime::fromParts(2024, 6, 1);
    addRow(2, 21, may1.addDays(4), may1.addDays(4).addSeconds(600), 60, 1);
    addRow(1, 11, may1.addDays(9), may1.addDays(9).addSeconds(7200), 120, 2);
    addRow(2, 22, may1.addDays(2), may1.addDays(2), 60, 3);
    addRow(1, 12, may1.addDays(1), may1.addDays(1), 60, 4);
    addRow(1, 13, june1, june1, 60, 5);                             // after the period
    addRow(3, 31, may1.addDays(5), may1.addDays(5), 60, 6);         // not asked for
    addRow(2, 23, may1.addSeconds(-1), may1.addSeconds(-1), 60, 7); // before the period

    auto text = [](const HistoricalEvent& r) {
        return QStringLiteral("%1/%2:%3").arg(r.ControllerID()).arg(r.StationID()).arg(r.WaterFlow());
    };
    std::vector<qint32> few{1, 2, 2};
    std::vector<qint32> many = few;
    for (qint32 id = 100; id < 140; ++id) many.push_back(id); // controllers without rows
    for (const bool native : {true, false}) {
        zamtest::StatementPath onPath(native);
        for (const auto* ids : {&few, &many}) {
            QStringList visited;
            std::map<qint32, QStringList> byController;
            HistoryRange::visit(m_path, *ids, may1, june1, [&](const HistoricalEvent& r) {
                visited << text(r);
                byController[r.ControllerID()] << text(r);
            });
            const HistoryRange range = HistoryRange::read(m_path, *ids, may1, june1);
            ASSERT_EQ(visited.size(), range.rowCount()) << native << ids->size();
            for (const qint32 id : {1, 2}) {
                QStringList kept;
                for (const auto& r : range.of(id)) kept << text(r);
                EXPECT_EQ(byController[id], kept) << native << id;
            }
            EXPECT_EQ(byController.size(), 2u);
            // Many controllers: the rows as they are stored.
            if (ids == &many) {
                EXPECT_EQ(visited, (QStringList{"2/21:1", "1/11:2", "2/22:3", "1/12:4"})) << native;
            }
        }
    }

    int seen = 0;
    const ZamError stopped = errorOf([&] {
        HistoryRange::visit(m_path, many, may1, june1, [&](const HistoricalEvent&) {
            ++seen;
            raise(errInvalidProcedureCall, QStringLiteral("Receiver"), QStringLiteral("full"));
        });
    });
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(stopped.number(), errInvalidProcedureCall);
    EXPECT_EQ(stopped.description(), QStringLiteral("Error in ReadHistoryRange: full"));
    const ZamError missing = errorOf([&] {
        HistoryRange::visit(m_dir.filePath(QStringLiteral("missing.mdb")), few, may1, june1,
                            [](const HistoricalEvent&) {});
    });
    EXPECT_EQ(missing.number(), errDatabase);
    EXPECT_TRUE(missing.description().startsWith(QStringLiteral("Error in ReadHistoryRange: ")));
}

// The cursor over a period hands out what the visit hands out, field by field and in the same
// order, and tells each row's controller by its first place in the IDs asked: with a few
// controllers, with many whose IDs lie close together and with many spread far apart, on both
// statement paths. A failure is raised as the visit raises it, from the opening or from next().
TEST_F(HistoricalStoreTest, HistoryCursor_HandsOutWhatTheVisitHandsOut)
{
    const DateTime may1 = DateTime::fromParts(2024, 5, 1);
    const DateTime june1 = DateTime::fromParts(2024, 6, 1);
    addRow(2, 21, may1.addDays(4), may1.addDays(4).addSeconds(600), 60, 1);
    addRow(1, 11, may1.addDays(9), may1.addDays(9).addSeconds(7200), 120, 2);
    addRow(2000000, 5, may1.addDays(3), may1.addDays(3), 30, 8);
    addRow(2, 22, may1.addDays(2), may1.addDays(2), 60, 3);
    addRow(1, 0, may1.addDays(1), may1.addDays(1).addSeconds(3600), 5000, 800);
    addRow(1, 13, june1, june1, 60, 5);                             // after the period
    addRow(3, 31, may1.addDays(5), may1.addDays(5), 60, 6);         // not asked for
    addRow(2, 23, may1.addSeconds(-1), may1.addSeconds(-1), 60, 7); // before the period

    auto text = [](const HistoricalEvent& r) {
        return QStringLiteral("%1 %2/%3 p%4 %5s %6 @%7 on %8")
            .arg(r.HistID())
            .arg(r.ControllerID())
            .arg(r.StationID())
            .arg(r.ProgramLocalID())
            .arg(r.Duration())
            .arg(r.WaterFlow())
            .arg(r.StartTime().value(), 0, 'g', 17)
            .arg(r.EventDate().value(), 0, 'g', 17);
    };
    std::vector<qint32> few{2, 1, 2};
    std::vector<qint32> close = few;
    for (qint32 id = 100; id < 140; ++id) close.push_back(id); // controllers without rows
    std::vector<qint32> spread = close;
    spread.push_back(2000000);
    for (const bool native : {true, false}) {
        zamtest::StatementPath onPath(native);
        for (const auto* ids : {&few, &close, &spread}) {
            QStringList visited;
            HistoryRange::visit(m_path, *ids, may1, june1, [&](const HistoricalEvent& r) { visited << text(r); });
            QStringList handed;
            HistoryCursor cursor(m_path, *ids, may1, june1);
            HistoricalEvent row;
            while (cursor.next(row)) {
                handed << text(row);
                const auto first = std::find(ids->begin(), ids->end(), row.ControllerID());
                ASSERT_NE(first, ids->end());
                EXPECT_EQ(cursor.slot(), first - ids->begin()) << text(row).toStdString();
            }
            EXPECT_FALSE(cursor.next(row)); // and stays at its end
            EXPECT_EQ(handed, visited) << native << ids->size();
            EXPECT_EQ(handed.size(), ids == &spread ? 5 : 4) << native << ids->size();
        }
    }

    const ZamError missing =
        errorOf([&] { HistoryCursor(m_dir.filePath(QStringLiteral("missing.mdb")), few, may1, june1); });
    EXPECT_EQ(missing.number(), errDatabase);
    EXPECT_TRUE(missing.description().startsWith(QStringLiteral("Error in ReadHistoryRange: ")));
    // A value that is no number fails the row it is in, as the visit fails.
    exec(m_path,
         QStringLiteral("INSERT INTO HistoricalEvents (LocalID, StationID, ProgramLocalID, StartTime, Duration, "
                        "WaterFlow, EventDate) VALUES (2, 21, 1, ?, 60, 'much', ?)"),
         {may1.addDays(20).value(), may1.addDays(20).value()});
    for (const auto* ids : {&few, &close}) {
        int visited = 0;
        const ZamError visitError = errorOf(
            [&] { HistoryRange::visit(m_path, *ids, may1, june1, [&](const HistoricalEvent&) { ++visited; }); });
        int handed = 0;
        const ZamError cursorError = errorOf([&] {
            HistoryCursor cursor(m_path, *ids, may1, june1);
            HistoricalEvent row;
            while (cursor.next(row)) ++handed;
        });
        EXPECT_EQ(cursorError.number(), errTypeMismatch);
        EXPECT_EQ(cursorError.number(), visitError.number());
        EXPECT_EQ(cursorError.description(), visitError.description());
        EXPECT_TRUE(cursorError.description().startsWith(QStringLiteral("Error in ReadHistoryRange: ")));
        // The same rows come before it; in one pass, those stored before it.
        EXPECT_EQ(handed, visited) << ids->size();
        if (ids == &close) {
            EXPECT_EQ(handed, 4);
        }
    }
}

// A read of the rows' timing alone hands out the rows the whole read hands out, in the same order
// and with the same places, each with its HistID, controller, start and duration, and nothing of
// what it leaves out: with a few controllers and with many (both statements), on both statement
// paths. A value it does not read cannot fail it; one it reads fails it as it fails the whole read.
TEST_F(HistoricalStoreTest, HistoryCursor_TimingFields_HandOutTheSameRowsWithTheirTimingAlone)
{
    const DateTime may1 = DateTime::fromParts(2024, 5, 1);
    const DateTime june1 = DateTime::fromParts(2024, 6, 1);
    // Controller, station, day and second of the period, duration, flow: a day's total (station 0), a
    // row after the period and one of a controller not asked for among them.
    struct Row {
        qint32 controller, station;
        qint64 day, second;
        qint32 duration, flow;
    };
    for (const Row& r : {Row{2, 21, 4, 600, 60, 1}, Row{1, 11, 9, 7201, 121, 2}, Row{2000000, 5, 3, 0, 30, 8},
                         Row{2, 22, 2, 86399, 7260, 3}, Row{1, 0, 1, 3600, 5000, 800}, Row{1, 13, 31, 0, 60, 5},
                         Row{3, 31, 5, 0, 60, 6}})
        addRow(r.controller, r.station, may1.addDays(r.day), may1.addDays(r.day).addSeconds(r.second), r.duration,
               r.flow);

    auto timing = [](const HistoricalEvent& r) {
        return QStringLiteral("%1 %2 %3s @%4")
            .arg(r.HistID())
            .arg(r.ControllerID())
            .arg(r.Duration())
            .arg(r.StartTime().value(), 0, 'g', 17);
    };
    auto rest = [](const HistoricalEvent& r) {
        return QStringLiteral("%1/%2/%3/%4")
            .arg(r.StationID())
            .arg(r.ProgramLocalID())
            .arg(r.WaterFlow())
            .arg(r.EventDate().value());
    };
    std::vector<qint32> few{2, 1, 2};
    std::vector<qint32> many = few;
    for (qint32 id = 100; id < 140; ++id) many.push_back(id);
    many.push_back(2000000);
    for (const bool native : {true, false}) {
        zamtest::StatementPath onPath(native);
        for (const auto* ids : {&few, &many}) {
            QStringList whole, timed;
            std::vector<qsizetype> wholeSlots, timedSlots;
            HistoryCursor all(m_path, *ids, may1, june1);
            HistoricalEvent row;
            while (all.next(row)) {
                whole << timing(row);
                wholeSlots.push_back(all.slot());
            }
            HistoryCursor timingOnly(m_path, *ids, may1, june1, HistoryCursor::Fields::Timing);
            while (timingOnly.next(row)) {
                timed << timing(row);
                timedSlots.push_back(timingOnly.slot());
                EXPECT_EQ(rest(row), QStringLiteral("0/0/0/0")) << timing(row).toStdString();
            }
            EXPECT_EQ(timed, whole) << native << ids->size();
            EXPECT_EQ(timedSlots, wholeSlots) << native << ids->size();
            EXPECT_EQ(timed.size(), ids == &many ? 5 : 4) << native << ids->size();
        }
    }

    exec(m_path,
         QStringLiteral("INSERT INTO HistoricalEvents (LocalID, StationID, ProgramLocalID, StartTime, Duration, "
                        "WaterFlow, EventDate) VALUES (2, 21, 1, ?, 60, 'much', ?)"),
         {may1.addDays(20).value(), may1.addDays(20).value()});
    auto count = [&](const std::vector<qint32>& ids, HistoryCursor::Fields fields) {
        HistoryCursor cursor(m_path, ids, may1, june1, fields);
        HistoricalEvent row;
        int n = 0;
        while (cursor.next(row)) ++n;
        return n;
    };
    for (const auto* ids : {&few, &many}) {
        EXPECT_EQ(count(*ids, HistoryCursor::Fields::Timing), ids == &many ? 6 : 5);
        EXPECT_EQ(errorOf([&] { count(*ids, HistoryCursor::Fields::All); }).number(), errTypeMismatch);
    }
    exec(m_path, QStringLiteral("UPDATE HistoricalEvents SET Duration = 'long' WHERE WaterFlow = 'much'"));
    for (const auto* ids : {&few, &many}) {
        const ZamError timingError = errorOf([&] { count(*ids, HistoryCursor::Fields::Timing); });
        EXPECT_EQ(timingError.number(), errTypeMismatch);
        EXPECT_TRUE(timingError.description().startsWith(QStringLiteral("Error in ReadHistoryRange: ")));
    }
}

} // namespace
