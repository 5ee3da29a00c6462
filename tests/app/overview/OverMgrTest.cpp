// The Overview's presenter: opening, view switches, the refresh rule of checks, month changes while
// busy, the note action of a day, the busy flag cleared on every path, and what each command shows
// through the view (a recorder), also when it fails part way.
#include "overview/OverMgr.h"
#include "OverviewNetwork.h"
#include "OverviewTestPorts.h"
#include "RecordingOverviewView.h"
#include "ScriptedBoxes.h"

#include "core/BusyState.h"
#include "overview/OverviewMonth.h"
#include "zamcore/CVerifyMgr.h"
#include "zamcore/DbSchema.h"
#include "zamcore/WorkProgress.h"
#include "zamcore/cNote.h"
#include "zamcore/cVerFunctions.h"
#include "zamplatform/Clock.h"
#include "zamplatform/ZamError.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using namespace zamo::overview;
using zam::DateTime;

namespace {

DateTime d(int y, int m, int day)
{
    return DateTime::fromParts(y, m, day);
}

struct Fixture {
    zamtest::OverviewNetwork net;
    std::shared_ptr<zamo::MapTextProvider> texts = zamtest::overviewTexts();
    zamtest::RecordingOverviewView view;
    zamtest::OverviewPorts ports;
    OverMgr mgr{ports.of(*net.system), {texts.get(), nullptr, {}, [] { return QString(); }}, view};
    // The position of a node among the tree's nodes as shown.
    size_t at(const char* key) const { return size_t(view.treeKeys.indexOf(QLatin1String(key))); }
};

TEST(OverMgr, open_showsTheTreeUnchecked_selectsTheDevice_andShowsViewAndKinds)
{
    Fixture f;
    f.mgr.setState({eReportView, {false, false, true, false}, d(2025, 6, 12)});
    f.mgr.open({zamo::Level::Controller, 200}, false);
    EXPECT_EQ(f.view.selected, QStringLiteral("L20")); // a site interface: its site
    const OverviewState month{eMonthView, {}, d(2025, 6, 12)};
    EXPECT_EQ(f.view.toolbar, month);
    EXPECT_EQ(f.view.menu, month);
    EXPECT_EQ(f.view.date, d(2025, 6, 12));
    EXPECT_EQ(f.view.treeKeys, (QStringList{"S1", "L10", "C101", "C102", "L20", "C70001", "L100000"}));
    EXPECT_EQ(f.view.checks, std::vector<bool>(7, false));
    EXPECT_FALSE(f.mgr.busy());
    EXPECT_EQ(f.mgr.open({zamo::Level::Controller, 101}, true), QStringLiteral("C101"));
    EXPECT_EQ(f.view.selected, QStringLiteral("C101"));
    EXPECT_EQ(f.view.menu.view, eReportView);
    EXPECT_EQ(f.view.toolbar.kinds, (ShownKinds{false, true, false, false}));
    EXPECT_FALSE(f.view.calendarShown || f.view.reportShown);
}

TEST(OverMgr, checksRefreshTheReportViewOnly_andViewSwitchesUncheckEverything)
{
    Fixture f;
    f.mgr.open({zamo::Level::System, 1}, false);
    EXPECT_FALSE(f.mgr.userCheck(QStringLiteral("C101"), true)); // Month view: at its next refresh
    EXPECT_TRUE(f.view.checks[f.at("S1")]);
    EXPECT_TRUE(f.mgr.switchView(eReportView));
    EXPECT_FALSE(f.view.checks[f.at("C101")]);
    EXPECT_TRUE(f.mgr.userCheck(QStringLiteral("C101"), true));
    f.view.calls.clear();
    EXPECT_FALSE(f.mgr.userCheck(QStringLiteral("C555"), true));
    EXPECT_TRUE(f.view.calls.isEmpty()); // nothing changed, nothing shown
    f.mgr.setAllChecks(true);
    EXPECT_TRUE(f.view.checks[f.at("L100000")]);
}

// Each command ends with the window showing the presenter's state as it then is: the regions it
// changed are shown, the checks are the tree's, the menu, the date and the view shown follow the state.
TEST(OverMgr, eachCommand_endsWithTheWindowShowingTheStateAsItThenIs)
{
    Fixture f;
    f.net.con(101)->Alarms()->Add(1, 1, 101, 4, QStringLiteral("7/10/2025"), QStringLiteral("7/10/2025 1:00:00 AM"), 5,
                                  false, true);
    f.mgr.setState({eMonthView, {}, d(2025, 6, 12)});
    struct Case {
        const char* name;
        std::function<void(OverMgr&)> command;
        QStringList shown;
    };
    const QStringList opening{"tree", "menu", "hide", "toolbar", "date"};
    const Case cases[] = {
        {"open",
         [](OverMgr& m) {
             m.open({zamo::Level::System, 1}, false);
         },
         opening},
        {"view all", [](OverMgr& m) { m.setAllChecks(true); }, {"checks"}},
        {"uncheck a controller", [](OverMgr& m) { m.userCheck(QStringLiteral("C102"), false); }, {"checks"}},
        {"watering off", [](OverMgr& m) { m.setKind(&ShownKinds::watering, false); }, {"menu"}},
        {"month change", [](OverMgr& m) { m.monthChange(d(2025, 7, 1)); }, {"date"}},
        {"month refresh", [](OverMgr& m) { m.refresh(false); }, {"month", "toolbar"}},
        {"to the report", [](OverMgr& m) { m.switchView(eReportView); }, {"menu", "hide", "checks", "toolbar"}},
        {"check the system", [](OverMgr& m) { m.userCheck(QStringLiteral("S1"), true); }, {"checks"}},
        // The new rows are built aside and shown once: the list shown stays until then.
        {"report refresh", [](OverMgr& m) { m.refresh(false); }, {"report", "toolbar"}},
        {"hide all", [](OverMgr& m) { m.setAllChecks(false); }, {"checks"}},
        {"back to the month", [](OverMgr& m) { m.switchView(eMonthView); }, {"menu", "hide", "checks", "toolbar"}},
        {"at showing", [](OverMgr& m) { m.reshow(); }, {"tree", "toolbar"}},
        {"open on alarms",
         [](OverMgr& m) {
             m.open({zamo::Level::Controller, 101}, true);
         },
         opening},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.view.calls.clear();
        c.command(f.mgr);
        EXPECT_EQ(f.view.calls, c.shown);
        EXPECT_EQ(f.view.checks, zamtest::RecordingOverviewView::checksOf(f.mgr.tree()));
        EXPECT_EQ(f.view.menu.view, f.mgr.state().view);
        EXPECT_EQ(f.view.menu.kinds, f.mgr.state().kinds);
        EXPECT_EQ(f.view.date, f.mgr.state().date);
        if (f.view.calendarShown) {
            EXPECT_EQ(f.view.calendarMonth, f.mgr.state().date);
        }
        if (f.view.reportShown) {
            EXPECT_EQ(f.view.reportDate, f.mgr.state().date);
        }
        EXPECT_FALSE(f.view.calendarShown && f.view.reportShown);
    }
    // What the refreshes showed: July's alarm on the calendar, then in the report.
    EXPECT_EQ(f.view.report->size(), 1);
    EXPECT_EQ(f.view.report->kind(0), RowKind::Alarm);
}

// A prediction that fails: the view in force is redrawn without predicted watering before the failure
// is raised, so the window never shows marks or rows of what the presenter let go.
TEST(OverMgr, refresh_whenThePredictionFails_redrawsTheViewWithoutItAndRaises)
{
    struct Case {
        EnumOverviewView view;
        QStringList shown;
    };
    for (const Case& c : {Case{eMonthView, {"month", "toolbar"}}, Case{eReportView, {"report", "toolbar"}}}) {
        SCOPED_TRACE(int(c.view));
        zamtest::OverviewNetwork net;
        net.eveningRun();
        net.con(101)->Alarms()->Add(1, 1, 101, 4, QStringLiteral("6/20/2025"), QStringLiteral("6/20/2025 1:00:00 AM"),
                                    5, false, true);
        auto texts = zamtest::overviewTexts();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("DareV.mdb"));
        zam::db::Schema::createTemplate(path);
        zamtest::RecordingOverviewView view;
        int predictions = 0;
        zamtest::OverviewPorts ports;
        ports.prediction.fn = [&predictions](const zam::PredictedDays::Request&, zam::PredictedDays::Visitor&) {
            ++predictions;
            zam::raiseRuntime(zam::errTypeMismatch, QStringLiteral("test"));
        };
        OverMgr mgr{ports.of(*net.system),
                    {texts.get(), nullptr, std::make_shared<zam::FixedClock>(DateTime::fromParts(2025, 6, 10, 10)),
                     [&path] { return path; }},
                    view};
        mgr.open({zamo::Level::System, 1}, false);
        mgr.setState({c.view, {}, d(2025, 6, 12)});
        mgr.setAllChecks(true);
        view.calls.clear();
        EXPECT_THROW(mgr.refresh(true), zam::ZamError);
        EXPECT_EQ(predictions, 1); // the redraw does not predict again
        EXPECT_EQ(view.calls, c.shown);
        EXPECT_EQ(view.toolbar, mgr.state());
        EXPECT_FALSE(ports.busy->held());
        if (c.view == eMonthView) {
            EXPECT_TRUE(view.calendarShown);
            EXPECT_EQ(view.counted.alarms, 1);
            EXPECT_EQ(view.counted.watering, 0);
        } else {
            EXPECT_TRUE(view.reportShown);
            ASSERT_EQ(view.report->size(), 1);
            EXPECT_EQ(view.report->kind(0), RowKind::Alarm);
        }
        // The Report view's own refresh predicts the rows it lists: when that fails, its list shows
        // what is not predicted under the month's header.
        if (c.view == eReportView) {
            view.calls.clear();
            EXPECT_THROW(mgr.refreshReport(), zam::ZamError);
            EXPECT_EQ(view.calls, QStringList{"report"});
            ASSERT_EQ(view.report->size(), 1);
            EXPECT_EQ(view.report->kind(0), RowKind::Alarm);
            EXPECT_EQ(view.reportDate, d(2025, 6, 12));
            EXPECT_FALSE(ports.busy->held());
        }
    }
}

// A prediction in which Lawn (controller 101) waters `station` at 06:00 for ten minutes on every day
// predicted, asked once whether it takes part, as the engine asks.
std::function<void(const zam::PredictedDays::Request&, zam::PredictedDays::Visitor&)>
lawnWatersAtSix(zamtest::OverviewNetwork& net, qint32 station)
{
    return [&net, station](const zam::PredictedDays::Request& r, zam::PredictedDays::Visitor& v) {
        zam::cController& lawn = *net.con(101);
        if (r.included && !r.included(lawn)) return;
        for (DateTime day = r.first.addDays(-1); day <= r.last; day = day.addDays(1)) {
            zam::PredictedEvent e;
            e.startTime = day.addSeconds(6 * 3600);
            e.eventDate = day;
            e.duration = 600;
            e.stationID = station;
            e.programLocalID = 1;
            v.event(lawn, 0, *lawn.Programs()->Item(1), 0, e);
            v.dayDone(day);
        }
    };
}

// Stored watering of controller 101 (Lawn) in the history of the database at path.
void storeWatering(const QString& path, const std::vector<DateTime>& starts, qint32 station)
{
    const QString name = QStringLiteral("stored-watering");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const DateTime start : starts) {
            q.prepare(QStringLiteral("INSERT INTO HistoricalEvents (LocalID, StationID, ProgramLocalID, StartTime, "
                                     "Duration, WaterFlow, EventDate) VALUES (101, ?, 1, ?, 600, 5, ?)"));
            q.addBindValue(station);
            q.addBindValue(start.value());
            q.addBindValue(double(start.dayNumber()));
            ASSERT_TRUE(q.exec());
        }
    }
    QSqlDatabase::removeDatabase(name);
}

// A database file whose history holds Lawn's first station watered at each of `starts`.
struct StoredWateringFile {
    StoredWateringFile(zamtest::OverviewNetwork& net, const std::vector<DateTime>& starts)
        : station(net.con(101)->Stations()->Item(1)->StationID())
    {
        zam::db::Schema::createTemplate(path);
        storeWatering(path, starts, station);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DareV.mdb"));
    const qint32 station;
};

// Update Overview reads the month's stored watering on a thread of its own while the days ahead are
// predicted: both are marked; a history that can no longer be read fails the update with the
// store's error, and the month shown and its prediction stay as they were.
TEST(OverMgr, update_marksTheStoredWateringReadBesideThePrediction_andPassesOnItsFailure)
{
    zamtest::OverviewNetwork net;
    auto texts = zamtest::overviewTexts();
    const StoredWateringFile stored(net, {DateTime::fromParts(2025, 6, 3, 5), DateTime::fromParts(2025, 6, 5, 5)});
    const QString& path = stored.path;
    const qint32 station = stored.station;
    zamtest::RecordingOverviewView view;
    zamtest::OverviewPorts ports;
    ports.prediction.fn = lawnWatersAtSix(net, station);
    OverMgr mgr{ports.of(*net.system),
                {texts.get(), nullptr, std::make_shared<zam::FixedClock>(DateTime::fromParts(2025, 6, 10, 9)),
                 [&path] { return path; }},
                view};
    mgr.open({zamo::Level::System, 1}, false);
    mgr.setState({eMonthView, {}, d(2025, 6, 10)});
    mgr.setAllChecks(true);
    ASSERT_TRUE(mgr.update());
    // The two stored days and the prediction's 10th to 30th.
    EXPECT_EQ(view.counted.watering, 2 + 21);

    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(4096, 'x'));
    }
    const auto lawnBefore = mgr.predicted().find(101)->marks;
    view.calls.clear();
    EXPECT_THROW(mgr.update(), zam::ZamError);
    EXPECT_FALSE(view.calls.contains(QStringLiteral("month")));
    EXPECT_EQ(view.counted.watering, 2 + 21);
    ASSERT_NE(mgr.predicted().find(101), nullptr);
    EXPECT_EQ(mgr.predicted().find(101)->marks[20].start, lawnBefore[20].start);
    EXPECT_FALSE(ports.busy->held());
}

// The day's watering list shows so many lines at most: the stored and the predicted lines of the day
// are counted before any is made, and past the most a box says so and no list opens. The stored ones
// alone too many, the day is not even predicted.
TEST(OverMgr, dayWatering_pastTheLinesItsListShows_saysSoInABox_andListsNothing)
{
    zamtest::OverviewNetwork net;
    auto texts = zamtest::overviewTexts();
    texts->set(141, QStringLiteral("Watering Event Information"));
    texts->set(1830, QStringLiteral("more than the %1 lines its list shows"));
    const StoredWateringFile stored(net,
                                    {DateTime::fromParts(2025, 6, 10, 5), DateTime::fromParts(2025, 6, 10, 5, 30)});
    const QString& path = stored.path;
    const qint32 station = stored.station;
    zamtest::OverviewPorts ports;
    int predictions = 0;
    ports.prediction.fn = [&, lawn = lawnWatersAtSix(net, station)](const zam::PredictedDays::Request& r,
                                                                    zam::PredictedDays::Visitor& v) {
        ++predictions;
        lawn(r, v);
    };
    struct Case {
        qint64 room;
        bool listed;
        int predictions;
    } const cases[] = {{3, true, 1}, {2, false, 1}, {1, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        zamtest::ScriptedBoxes boxes(texts);
        if (!c.listed)
            boxes.expectBoxText(zamtest::BoxKind::Standard, texts->text(1830).arg(c.room), zamo::MessageBoxes::Ok);
        zamtest::RecordingOverviewView view;
        OverMgr::Seams seams{texts.get(), &boxes,
                             std::make_shared<zam::FixedClock>(DateTime::fromParts(2025, 6, 10, 9)),
                             [&path] { return path; }};
        seams.dayListRoom = c.room;
        OverMgr mgr{ports.of(*net.system), seams, view};
        mgr.open({zamo::Level::System, 1}, false);
        mgr.setAllChecks(true);
        predictions = 0;
        const auto lines = mgr.dayWatering(d(2025, 6, 10));
        EXPECT_EQ(lines.has_value(), c.listed);
        if (lines) {
            EXPECT_EQ(lines->size(), 3u); // two stored, one predicted
        }
        EXPECT_EQ(predictions, c.predictions);
        if (lines) {
            // The list's rows: each line's eight cells in its order.
            const auto rows = mgr.dayWateringRows(d(2025, 6, 10));
            ASSERT_TRUE(rows.has_value());
            ASSERT_EQ(rows->size(), lines->size());
            for (size_t i = 0; i < rows->size(); ++i) {
                const EventLine& l = (*lines)[i];
                EXPECT_EQ((*rows)[i], (QStringList{l.site, l.controller, l.station, l.date, l.time, l.duration,
                                                   l.program, l.flow}));
            }
        }
        boxes.verify();
        if (!c.listed) {
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Watering Event Information"));
        }
        EXPECT_FALSE(ports.busy->held());
    }
}

namespace {

// The engine's prediction, which first takes the network as its thread's own, as the library's thread
// rule lets it (a model belongs to one thread at a time): it changes and puts back what a read of the
// devices would look at to find whose watering to read (each site's name, each controller's site),
// beside what the prediction itself writes (each site's and controller's exclusion mark, the
// programs' events).
class OwningPrediction : public Prediction {
public:
    OwningPrediction(zam::cVerFunctions& engine, const std::shared_ptr<zam::cSystem>& network)
        : m_engine(engine, network, std::make_shared<zam::CVerifyMgr>()), m_network(*network)
    {}
    void predict(const zam::PredictedDays::Request& request, zam::PredictedDays::Visitor& visitor) override
    {
        // A moment for the read beside to begin, so that these writes fall among its accesses; nothing
        // between the two threads (no lock, no signal) orders the one before the other.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        own();
        m_engine.predict(request, visitor);
    }

private:
    void own()
    {
        // Each value changed and put back: a value written again unchanged is no write the compiler
        // keeps.
        for (const auto& site : *m_network.Sites()) {
            const QString name = site->SiteName();
            site->setSiteName(name + QLatin1Char(' '));
            site->setSiteName(name);
        }
        for (const auto& c : *m_network.Controllers()) {
            const qint32 site = c->LocationID();
            c->setLocationID(-site);
            std::atomic_signal_fence(std::memory_order_seq_cst);
            c->setLocationID(site);
        }
    }

    EnginePrediction m_engine;
    zam::cSystem& m_network;
};

} // namespace

// Update Overview on the program's own engine: the prediction works in the network on the worker
// while the stored watering is read on a thread of its own. What this guards, under ThreadSanitizer
// in CI (a report fails the test): the read thread reads none of what the worker writes meanwhile,
// which is each site's name and each controller's site (written above) and each site's and
// controller's exclusion mark and the programs' events (written by the prediction). A read thread
// that makes its plan from the network itself reads a controller's site as the worker writes it and
// is reported; the read passes by following the plan copied before its thread starts. A read of a
// value nobody writes during the update (an ID) is no race and is not reported, and without
// ThreadSanitizer the test checks only what the update shows.
// Lawn waters every evening from 11:30 PM; June's 3rd and 5th hold stored watering.
TEST(OverMgr, update_onTheEngine_readsTheStoredWateringBesideThePrediction)
{
    zamtest::OverviewNetwork net;
    net.eveningRun();
    auto texts = zamtest::overviewTexts();
    const StoredWateringFile stored(net, {DateTime::fromParts(2025, 6, 3, 5), DateTime::fromParts(2025, 6, 5, 5)});
    const QString& path = stored.path;
    const DateTime now = DateTime::fromParts(2025, 6, 10, 9);
    zam::setClock(std::make_shared<zam::FixedClock>(now));
    zam::cVerFunctions engine;
    OwningPrediction prediction(engine, net.system);
    zamtest::RecordingOverviewView view;
    zamtest::OverviewPorts ports;
    OverMgr mgr{{*net.system, prediction, *ports.longWork, ports.notifier, ports.ops, *ports.busy},
                {texts.get(), nullptr, std::make_shared<zam::FixedClock>(now), [&path] { return path; }},
                view};
    mgr.open({zamo::Level::System, 1}, false);
    mgr.setState({eMonthView, {}, d(2025, 6, 10)});
    mgr.setAllChecks(true);
    const bool done = mgr.update();
    zam::setClock(nullptr);
    ASSERT_TRUE(done);
    // The two stored days and the evenings predicted from today, the 10th, to the 30th.
    EXPECT_EQ(view.counted.watering, 2 + 21);
    ASSERT_NE(mgr.predicted().find(101), nullptr);
    EXPECT_TRUE(mgr.predicted().find(101)->marks[9].set);  // the 10th
    EXPECT_TRUE(mgr.predicted().find(101)->marks[29].set); // the 30th
    EXPECT_FALSE(ports.busy->held());
}

// What the progress window would show, read at every event the prediction hands over.
struct HandOverWatch {
    qint64 events = 0;
    // The most controllers whose events came while the count stood still.
    int mostStill = 0;
    int still = 0;
    qint64 lastDone = -1;
    const zam::cController* lastController = nullptr;
    bool backwards = false;
    QString caption;
    void see(const zam::cController& c, const zam::WorkProgress& progress, const zamo::LongWorkSpec& spec)
    {
        ++events;
        const qint64 done = progress.done();
        backwards = backwards || done < lastDone;
        if (done != lastDone) {
            still = 0;
            lastController = nullptr;
        }
        if (&c != lastController) mostStill = std::max(mostStill, ++still);
        lastController = &c;
        lastDone = done;
        caption = zamo::longWorkCaption(spec, progress);
    }
};
// Runs the work on the caller, as in the program, and keeps what the window would show.
struct SpecKeeping : zamo::LongWork {
    zamo::LongWorkSpec spec;
    zamo::LongWorkEnd run(const zamo::LongWorkSpec& s, const Work& work) override
    {
        spec = s;
        return zamo::DirectLongWork().run(s, work);
    }
};
// Passes each event on to the Overview's keeper, the count seen first.
struct WatchingVisitor : zam::PredictedDays::Visitor {
    zam::PredictedDays::Visitor& inner;
    const zam::WorkProgress& progress;
    const zamo::LongWorkSpec& spec;
    HandOverWatch& watched;
    WatchingVisitor(zam::PredictedDays::Visitor& v, const zam::WorkProgress& p, const zamo::LongWorkSpec& s,
                    HandOverWatch& w)
        : inner(v), progress(p), spec(s), watched(w)
    {}
    void event(const zam::cController& c, int cp, const zam::cProgram& p, int pp, const zam::PredictedEvent& e) override
    {
        watched.see(c, progress, spec);
        inner.event(c, cp, p, pp, e);
    }
    void dayDone(DateTime day) override { inner.dayDone(day); }
};

// Update Overview on the engine counts while each day's predicted watering is handed over, not only
// while the engine predicts: a whole network's day is millions of events, which take seconds, and a
// count that stood still through them would look like work that stopped. Watched at every event
// handed over, the count never stays the same across the events of two controllers, in either view,
// and the caption counts the steps (four per controller-day: the engine's start of the day, its
// prediction, its invalidation pass and the hand-over) up to all of them.
TEST(OverMgr, update_onTheEngine_countsWhileEachDaysWateringIsHandedOver)
{
    for (const EnumOverviewView shownView : {eMonthView, eReportView}) {
        SCOPED_TRACE(int(shownView));
        zamtest::OverviewNetwork net;
        for (const qint32 id : {101, 102, 70001}) net.eveningRun(QStringLiteral("6:00 AM"), id);
        auto texts = zamtest::overviewTexts();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("DareV.mdb"));
        zam::db::Schema::createTemplate(path);
        const DateTime now = DateTime::fromParts(2025, 6, 10, 9);
        zam::setClock(std::make_shared<zam::FixedClock>(now));
        zam::cVerFunctions engine;
        EnginePrediction onEngine{engine, net.system, std::make_shared<zam::CVerifyMgr>()};
        SpecKeeping longWork;
        HandOverWatch watched;
        zamtest::RecordingOverviewView view;
        zamtest::OverviewPorts ports;
        ports.longWork = &longWork;
        ports.prediction.fn = [&](const zam::PredictedDays::Request& r, zam::PredictedDays::Visitor& v) {
            ASSERT_NE(r.progress, nullptr);
            WatchingVisitor watching(v, *r.progress, longWork.spec, watched);
            onEngine.predict(r, watching);
        };
        OverMgr mgr{ports.of(*net.system),
                    {texts.get(), nullptr, std::make_shared<zam::FixedClock>(now), [&path] { return path; }},
                    view};
        mgr.open({zamo::Level::System, 1}, false);
        mgr.setState({shownView, {}, d(2025, 6, 10)});
        mgr.setAllChecks(true);
        const bool done = mgr.update();
        zam::setClock(nullptr);
        ASSERT_TRUE(done);
        // Three controllers from the 10th to the 30th: Lawn and Orchard water three stations a day, Beds two.
        EXPECT_EQ(watched.events, (3 + 2 + 3) * 21);
        EXPECT_EQ(watched.mostStill, 1);
        EXPECT_FALSE(watched.backwards);
        // The count at the last event: the four steps of each controller on the 21 days before the
        // last, the last day's three started, predicted and passed over and two handed over; of four
        // steps for each of three controllers on 22 days (the day before the 10th counted).
        EXPECT_EQ(watched.caption,
                  QStringLiteral("%1 of %2 steps predicted").arg(4 * 3 * 21 + 3 * 3 + 2).arg(4 * 3 * 22));
        EXPECT_FALSE(ports.busy->held());
    }
}

// When the prediction fails and the stored watering cannot be read either, the prediction's error is
// the one raised (the read's would hide what went wrong first); nothing new is shown.
TEST(OverMgr, update_whenThePredictionAndTheReadBesideItFail_raisesThePredictionsError)
{
    zamtest::OverviewNetwork net;
    auto texts = zamtest::overviewTexts();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DareV.mdb"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(4096, 'x'));
    }
    zamtest::RecordingOverviewView view;
    zamtest::OverviewPorts ports;
    ports.prediction.fn = [](const zam::PredictedDays::Request&, zam::PredictedDays::Visitor&) {
        zam::raiseRuntime(zam::errTypeMismatch, QStringLiteral("prediction"));
    };
    OverMgr mgr{ports.of(*net.system),
                {texts.get(), nullptr, std::make_shared<zam::FixedClock>(DateTime::fromParts(2025, 6, 10, 9)),
                 [&path] { return path; }},
                view};
    mgr.open({zamo::Level::System, 1}, false);
    mgr.setState({eMonthView, {}, d(2025, 6, 10)});
    mgr.setAllChecks(true);
    view.calls.clear();
    try {
        mgr.update();
        ADD_FAILURE() << "the update did not fail";
    } catch (const zam::ZamError& e) {
        EXPECT_EQ(e.number(), zam::errTypeMismatch);
        EXPECT_EQ(e.source(), QStringLiteral("prediction"));
    }
    EXPECT_FALSE(view.calls.contains(QStringLiteral("month")));
    EXPECT_FALSE(ports.busy->held());

    // The read alone failing still raises the store's error.
    ports.prediction.fn = {};
    try {
        mgr.update();
        ADD_FAILURE() << "the update did not fail";
    } catch (const zam::ZamError& e) {
        EXPECT_NE(e.number(), zam::errTypeMismatch);
    }
}

// A calendar that reports a month change while it is being marked, as setting its date would.
struct ReenteringMarker : MonthMarker {
    OverMgr* mgr = nullptr;
    int marks = 0;
    bool changeAccepted = true;
    bool fail = false;
    void SetWatering(DateTime, DateTime, qint32) override { ++marks; }
    void SetAlarm(DateTime, DateTime) override
    {
        ++marks;
        changeAccepted = mgr->monthChange(d(2030, 1, 1));
        if (fail) zam::raiseRuntime(zam::errTypeMismatch, QStringLiteral("test"));
    }
    void SetNonWW(DateTime, DateTime, const QString&, qint32) override { ++marks; }
    void AddNote(DateTime) override { ++marks; }
};

TEST(OverMgr, monthRefresh_ignoresMonthChangesWhileBusy_andClearsBusyAfterAFailure)
{
    Fixture f;
    f.net.con(101)->Alarms()->Add(1, 1, 101, 4, QStringLiteral("6/10/2025"), QStringLiteral("6/10/2025 1:00:00 AM"), 5,
                                  false, true);
    f.net.system->Notes()->Add(1, d(2025, 6, 3), QStringLiteral("n"), 1);
    f.mgr.open({zamo::Level::System, 1}, false);
    f.mgr.setState({eMonthView, {false, true, true, false}, d(2025, 6, 12)});
    f.mgr.setAllChecks(true);
    ReenteringMarker marker;
    marker.mgr = &f.mgr;
    f.view.marker = &marker;
    f.mgr.refreshMonth();
    EXPECT_TRUE(f.view.calendarShown);
    EXPECT_EQ(f.view.calendarMonth, d(2025, 6, 12));
    EXPECT_FALSE(marker.changeAccepted);
    EXPECT_EQ(marker.marks, 1 + 4); // the alarm, the weekly note on four Tuesdays
    EXPECT_EQ(f.mgr.state().date, d(2025, 6, 12));
    EXPECT_FALSE(f.mgr.busy());
    // The system node unchecked: no notes either.
    f.mgr.setAllChecks(false);
    marker.marks = 0;
    f.mgr.refreshMonth();
    EXPECT_EQ(marker.marks, 0);
    // A failure ends the refresh and leaves the screen free again.
    f.mgr.setAllChecks(true);
    marker.fail = true;
    EXPECT_THROW(f.mgr.refreshMonth(), zam::ZamError);
    EXPECT_FALSE(f.mgr.busy());
    EXPECT_TRUE(f.mgr.monthChange(d(2025, 7, 1)));
    EXPECT_EQ(f.mgr.state().date, d(2025, 7, 1));
}

// A marker that notes what holds the busy state while it is called.
struct HoldersMarker : MonthMarker {
    const zamo::BusyState* busy = nullptr;
    QStringList seen;
    void SetWatering(DateTime, DateTime, qint32) override {}
    void SetAlarm(DateTime, DateTime) override { seen = busy->holders(); }
    void SetNonWW(DateTime, DateTime, const QString&, qint32) override {}
    void AddNote(DateTime) override {}
};

// The month's redraw holds the application's busy state, so nothing the user can start re-enters it;
// other work holding that state (a screen switch) does not make the Overview itself busy.
TEST(OverMgr, monthRefresh_holdsTheApplicationsBusyState_andOtherWorkLeavesTheOverviewFree)
{
    zamtest::OverviewNetwork net;
    auto texts = zamtest::overviewTexts();
    zamtest::OverviewPorts ports;
    auto busy = ports.busy;
    zamtest::RecordingOverviewView view;
    OverMgr mgr{ports.of(*net.system), {texts.get(), nullptr, {}, [] { return QString(); }}, view};
    net.con(101)->Alarms()->Add(1, 1, 101, 4, QStringLiteral("6/10/2025"), QStringLiteral("6/10/2025 1:00:00 AM"), 5,
                                false, true);
    const zamo::BusyScope screenSwitch(*busy, QStringLiteral("screen switch"));
    mgr.open({zamo::Level::System, 1}, false);
    EXPECT_FALSE(mgr.busy());
    mgr.setState({eMonthView, {false, true, false, false}, d(2025, 6, 12)});
    mgr.setAllChecks(true);
    HoldersMarker marker;
    marker.busy = busy.get();
    view.marker = &marker;
    mgr.refreshMonth();
    ASSERT_EQ(marker.seen.size(), 2);
    EXPECT_EQ(marker.seen[0], QStringLiteral("screen switch"));
    EXPECT_EQ(busy->holders(), QStringList{QStringLiteral("screen switch")});
    EXPECT_TRUE(mgr.switchView(eReportView));
    EXPECT_TRUE(mgr.monthChange(d(2025, 7, 1)));
}

TEST(OverMgr, dayNoteAction_editsANoteDatedOnTheDay_elseAdds_andNothingWhileNotesAreHidden)
{
    Fixture f;
    f.net.system->Notes()->Add(1, d(2025, 6, 3), QStringLiteral("weekly"), 1);
    f.net.system->Notes()->Add(2, d(2025, 6, 20), QStringLiteral("once"), 0);
    f.mgr.open({zamo::Level::System, 1}, false);
    struct Case {
        DateTime day;
        bool notesShown;
        OverMgr::NoteAction action;
    };
    const Case cases[] = {
        {d(2025, 6, 20), true, OverMgr::NoteAction::Edit},
        {d(2025, 6, 3), true, OverMgr::NoteAction::Edit},
        {d(2025, 6, 10), true, OverMgr::NoteAction::Add}, // the weekly note's later Tuesday
        {d(2025, 6, 20), false, OverMgr::NoteAction::None},
    };
    for (const Case& c : cases) {
        f.mgr.setKind(&ShownKinds::notes, c.notesShown);
        EXPECT_EQ(f.mgr.dayNoteAction(c.day), c.action) << c.day.day();
        EXPECT_EQ(f.mgr.state().date, c.day);
    }
    f.mgr.setKind(&ShownKinds::notes, true);
    f.mgr.dayNoteAction(d(2025, 6, 20));
    EXPECT_EQ(f.net.system->Notes()->CurrentKey(), QStringLiteral("NTE2"));
}

} // namespace
