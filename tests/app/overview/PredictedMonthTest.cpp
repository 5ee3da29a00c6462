// What the Overview keeps of its month's prediction: the Month view's marks alone, the Report view's
// rows bounded by the list's room, taken controller by controller in the list's order.
#include "overview/PredictedMonth.h"
#include "OverviewNetwork.h"
#include "OverviewTestPorts.h"
#include "RecordingOverviewView.h"
#include "ScriptedBoxes.h"
#include "core/NetworkNotifier.h"
#include "overview/OverMgr.h"

#include "zamcore/Controllers.h"
#include "zamcore/DbSchema.h"
#include "zamcore/cController.h"
#include "zamcore/cProgram.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <utility>

using namespace zamo::overview;
using zam::DateTime;

namespace {

DateTime d(int y, int m, int day)
{
    return DateTime::fromParts(y, m, day);
}

// June 2025, predicted from the day before: its 30 days.
const Month kJune{2025, 6};
const DateTime kToday = d(2025, 5, 31);
constexpr qint64 kDays = 30;

// A stand-in prediction: each included controller waters `perDay` times a day (10 minutes from
// 06:00, one an hour). After each event handed over it notes the most rows the month held.
struct ScriptedPrediction {
    std::map<qint32, int> perDay;
    const PredictedMonth* watched = nullptr;
    qint64 mostRows = 0;
    std::map<qint32, int> asked; // the controllers predicted, by ID

    zamtest::FunctionPrediction::Fn fn(std::shared_ptr<zam::cSystem> system)
    {
        return [this, system](const zam::PredictedDays::Request& r, zam::PredictedDays::Visitor& v) {
            std::vector<const zam::cController*> included;
            for (const auto& c : *system->Controllers())
                if (!r.included || r.included(*c)) {
                    included.push_back(c.get());
                    ++asked[c->ControllerID()];
                }
            for (DateTime day = r.first; day <= r.last; day = day.addDays(1)) {
                for (const zam::cController* c : included) {
                    const auto n = perDay.find(c->ControllerID());
                    for (int k = 0; n != perDay.end() && k < n->second; ++k) {
                        zam::PredictedEvent e;
                        e.startTime = day.addSeconds((6 + k) * 3600);
                        e.eventDate = day;
                        e.duration = 600;
                        e.stationID = 1;
                        e.programLocalID = 1;
                        v.event(*c, 0, *c->Programs()->Item(1), 0, e);
                        if (watched) mostRows = std::max(mostRows, watched->rowCount());
                    }
                }
                v.dayDone(day);
            }
        };
    }
};

struct Fixture {
    zamtest::OverviewNetwork net;
    ScriptedPrediction prediction;
    zamtest::FunctionPrediction port;
    PredictedMonth month{kJune};
    std::vector<const zam::cController*> order;

    Fixture()
    {
        prediction.perDay = {{101, 3}, {102, 2}, {70001, 1}};
        prediction.watched = &month;
        port.fn = prediction.fn(net.system);
        for (qint32 id : {101, 102, 70001}) order.push_back(net.con(id).get());
    }
    size_t rows(qint64 room) { return month.predictRows(port, order, kToday, room); }
    qint64 rowsOf(qint32 id) const
    {
        const auto* kept = month.find(id);
        return kept ? (kept->rows ? qint64(kept->rows->size()) : 0) : -1;
    }
};

TEST(PredictedMonth, monthView_keepsTheMarksOfEveryDay_andNoRows)
{
    Fixture f;
    EXPECT_EQ(f.month.predict(f.port, {101, 102, 70001}, kToday), kDays);
    EXPECT_EQ(f.month.rowCount(), 0);
    EXPECT_EQ(f.prediction.mostRows, 0);
    for (qint32 id : {101, 102, 70001}) {
        ASSERT_NE(f.month.find(id), nullptr);
        EXPECT_FALSE(f.month.hasRows(id));
        // Lawn's last run of a day starts at 08:00 and marks it; the day before the 1st marks nothing.
        const auto& marks = f.month.find(id)->marks;
        for (size_t day = 1; day <= kDays; ++day) {
            EXPECT_TRUE(marks[day - 1].set) << id << " day " << day;
            EXPECT_EQ(marks[day - 1].start, d(2025, 6, int(day)).addSeconds((6 + f.prediction.perDay[id] - 1) * 3600));
        }
        EXPECT_FALSE(marks[kDays].set); // June has no 31st
    }
}

// A day's mark against the plain rule, event by event: of the events that start on a day of the
// month, the first of those that end latest as the calendar counts them (whole minutes, a half to
// the even one, a negative duration as none); the day before the 1st marks nothing. The events come
// controller by controller and day by day as a prediction hands them over, and in any order too.
struct MarkedEvent {
    qint32 controller;
    DateTime start;
    qint32 duration;
};

// Each event is handed over with its seconds, as the library's prediction hands them, or with its
// start's date alone (secondsHandedOver false).
void expectPlainMarks(const std::vector<MarkedEvent>& events, bool secondsHandedOver)
{
    zamtest::OverviewNetwork net;
    zamtest::FunctionPrediction port([&](const zam::PredictedDays::Request&, zam::PredictedDays::Visitor& v) {
        for (const MarkedEvent& m : events) {
            zam::PredictedEvent e;
            e.startTime = m.start;
            if (secondsHandedOver) e.linearStart = m.start.linearSeconds();
            e.eventDate = m.start.datePart();
            e.duration = m.duration;
            e.stationID = 1;
            e.programLocalID = 1;
            const auto& c = net.con(m.controller);
            v.event(*c, 0, *c->Programs()->Item(1), 0, e);
        }
    });
    PredictedMonth month{kJune};
    month.predict(port, {101, 102, 70001}, kToday);
    std::map<std::pair<qint32, qint64>, PredictedMonth::Mark> plain;
    const qint64 first = kJune.first().dayNumber();
    for (const MarkedEvent& m : events) {
        const qint64 index = m.start.dayNumber() - first;
        if (index < 0 || index >= 31) continue;
        const qint64 end = m.start.linearSeconds() + calendarMinutes(m.duration) * 60;
        auto& mark = plain[{m.controller, index}];
        if (!mark.set || end > mark.end) mark = {m.start, m.duration, true, end};
    }
    for (qint32 id : {101, 102, 70001}) {
        ASSERT_NE(month.find(id), nullptr);
        for (qint64 index = 0; index < 31; ++index) {
            const PredictedMonth::Mark& got = month.find(id)->marks[size_t(index)];
            const auto want = plain.find({id, index});
            ASSERT_EQ(got.set, want != plain.end()) << id << " day " << index + 1;
            if (!got.set) continue;
            EXPECT_EQ(got.start, want->second.start) << id << " day " << index + 1;
            EXPECT_EQ(got.duration, want->second.duration) << id << " day " << index + 1;
            EXPECT_EQ(got.end, want->second.end) << id << " day " << index + 1;
        }
    }
}

void expectPlainMarks(const std::vector<MarkedEvent>& events)
{
    for (const bool secondsHandedOver : {true, false}) {
        SCOPED_TRACE(secondsHandedOver ? "seconds handed over" : "start's date alone");
        expectPlainMarks(events, secondsHandedOver);
    }
}

TEST(PredictedMonth, monthView_marksEachDayWithTheRunThatEndsLatest_asThePlainRuleDoes)
{
    const DateTime june2 = d(2025, 6, 2);
    const auto at = [&](int h, int m, int s) { return june2.addSeconds(h * 3600 + m * 60 + s); };
    expectPlainMarks({
        {101, d(2025, 5, 31).addSeconds(23 * 3600), 7200}, // the day before: not marked
        {101, at(8, 0, 0), 600},                           // ends 08:10
        {101, at(7, 0, 0), 4200},                          // ends 08:10 as well: the first stays
        {101, at(8, 9, 40), 29},                           // no whole minute
        {101, at(8, 9, 31), 30},                           // half a minute to the even none
        {101, at(8, 9, 1), 90},                            // a minute and a half to two: 08:11:01
        {101, at(8, 11, 30), -100},                        // a negative duration ends at its start: 08:11:30
        {102, at(6, 0, 0), 60},                            // another controller between
        {101, at(8, 10, 59), 30},                          // ends before 08:11:30
        {101, d(2025, 6, 4).addSeconds(86399), 0},         // the day's last second
        {101, d(2025, 6, 3), 60},                          // the next day
        {101, at(0, 0, 0), 10},                            // the 2nd again, after the 3rd
        {70001, d(2025, 6, 30).addSeconds(86399), 86400},  // the month's last second
    });
}

TEST(PredictedMonth, monthView_marksRandomEventsInAnyOrder_asThePlainRuleDoes)
{
    std::mt19937 random(20261216);
    const qint32 ids[] = {101, 102, 70001};
    // Spread over whole days with long runs; crowded into ten minutes of each day with short ones,
    // negative ones and half minutes, where the marks are decided by seconds; and with none that
    // lasts a whole minute, where each day's mark is its latest start.
    enum Kind { spread, crowded, short_ };
    for (const Kind kind : {spread, crowded, short_}) {
        for (const bool handedOverInTurn : {true, false}) {
            std::vector<MarkedEvent> events;
            for (int k = 0; k < 4000; ++k) {
                const qint64 day = qint64(random() % 4);
                const qint64 second = kind == spread ? qint64(random() % 86400) : 8 * 3600 + qint64(random() % 600);
                const qint32 duration = qint32(random() % (kind == spread ? 7400 : kind == crowded ? 300 : 150)) - 120;
                events.push_back({ids[random() % 3], d(2025, 5, 31).addDays(day).addSeconds(second), duration});
            }
            if (handedOverInTurn)
                std::stable_sort(events.begin(), events.end(), [](const MarkedEvent& a, const MarkedEvent& b) {
                    return std::pair(a.start.dayNumber(), a.controller) < std::pair(b.start.dayNumber(), b.controller);
                });
            SCOPED_TRACE(std::string(kind == spread    ? "spread, "
                                     : kind == crowded ? "crowded, "
                                                       : "short, ") +
                         (handedOverInTurn ? "in turn" : "in any order"));
            expectPlainMarks(events);
        }
    }
}

// The room against the rows of the controllers in order (90, 60, 30): the controllers taken, and
// the rows each keeps.
struct RoomCase {
    qint64 room;
    size_t taken;
    qint64 lawn, beds, orchard;
};

class PredictedMonthRoom : public ::testing::TestWithParam<RoomCase> {};

TEST_P(PredictedMonthRoom, takesControllersInOrderWhileTheirRowsFit_andNeverHoldsMore)
{
    const RoomCase c = GetParam();
    Fixture f;
    EXPECT_EQ(f.rows(c.room), c.taken);
    EXPECT_EQ(f.rowsOf(101), c.lawn);
    EXPECT_EQ(f.rowsOf(102), c.beds);
    EXPECT_EQ(f.rowsOf(70001), c.orchard);
    for (const auto& [id, rows] : std::map<qint32, qint64>{{101, c.lawn}, {102, c.beds}, {70001, c.orchard}})
        EXPECT_EQ(f.month.hasRows(id), rows > 0) << id;
    EXPECT_LE(f.month.rowCount(), c.room);
    // While the month is predicted, at most one row past the room is held.
    EXPECT_LE(f.prediction.mostRows, c.room + 1);
}

INSTANTIATE_TEST_SUITE_P(Rooms, PredictedMonthRoom,
                         ::testing::Values(RoomCase{1000, 3, 90, 60, 30}, RoomCase{180, 3, 90, 60, 30},
                                           RoomCase{179, 2, 90, 60, 0}, RoomCase{150, 2, 90, 60, 0},
                                           RoomCase{149, 1, 90, 0, 0}, RoomCase{89, 0, 0, 0, 0}));

TEST(PredictedMonth, rowsKeptAlready_areNotPredictedAgain_andTheirMarksStay)
{
    Fixture f;
    f.order.pop_back(); // Orchard not listed first
    ASSERT_EQ(f.rows(1000), 2u);
    const auto lawnMarks = f.month.find(101)->marks;
    f.prediction.asked.clear();
    f.order.push_back(f.net.con(70001).get());
    ASSERT_EQ(f.rows(1000), 3u);
    EXPECT_EQ(f.prediction.asked, (std::map<qint32, int>{{70001, 1}}));
    EXPECT_EQ(f.rowsOf(101), 90);
    EXPECT_EQ(f.rowsOf(70001), 30);
    EXPECT_TRUE(f.month.find(101)->marks[5].set);
    EXPECT_EQ(f.month.find(101)->marks[5].start, lawnMarks[5].start);
    // Rows kept before count against the room: Orchard's 30 do not fit beside 150.
    f.month.keepRowsOf({101, 102});
    EXPECT_FALSE(f.month.hasRows(70001));
    EXPECT_EQ(f.rows(170), 2u);
    EXPECT_FALSE(f.month.hasRows(70001));
}

// The Report view through its presenter: the rows of the listed controllers, the others counted.
TEST(PredictedMonth, reportView_listsTheRowsThatFit_andCountsTheControllersLeftOut)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("DareV.mdb"));
    zam::db::Schema::createTemplate(path);
    zamtest::OverviewNetwork net;
    auto texts = zamtest::overviewTexts();
    ScriptedPrediction prediction;
    prediction.perDay = {{101, 3}, {102, 2}, {70001, 1}};
    zamtest::OverviewPorts ports;
    ports.prediction.fn = prediction.fn(net.system);
    OverMgr::Seams seams{texts.get(), nullptr, std::make_shared<zam::FixedClock>(kToday.addSeconds(9 * 3600)),
                         [&] { return path; }};
    seams.reportRoom = 150;
    // The box that tells of the controllers left out, under the program's information title.
    texts->set(651, QStringLiteral("Zamo Information"));
    texts->set(1262, QStringLiteral("%1 controllers left out"));
    zamtest::ScriptedBoxes boxes(texts);
    boxes.expectBoxText(zamtest::BoxKind::Standard, QStringLiteral("controllers left out"), zamo::MessageBoxes::Ok);
    seams.boxes = &boxes;
    zamtest::RecordingOverviewView view;
    OverMgr mgr(ports.of(*net.system), seams, view);
    mgr.open({zamo::Level::System, 1}, false);
    mgr.switchView(eReportView);
    mgr.setState({eReportView, {true, false, false, false}, d(2025, 6, 12)});
    mgr.setAllChecks(true);

    mgr.refreshReport();
    EXPECT_EQ(view.report->unlistedControllers, 1);
    boxes.verify();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, texts->text(1262).arg(1));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Zamo Information"));
    std::map<qint32, int> rows;
    for (qint64 i = 0; i < view.report->size(); ++i) ++rows[view.report->row(i).controllerID];
    EXPECT_EQ(rows, (std::map<qint32, int>{{101, 90}, {102, 60}}));

    // Update Overview in the Report view keeps the same rows; with Beds unchecked Orchard fits.
    EXPECT_EQ(mgr.predict(), kDays);
    EXPECT_EQ(mgr.predicted().rowCount(), 150);
    mgr.userCheck(zamo::overview::CheckTreeModel::controllerKey(102), false);
    mgr.refreshReport();
    EXPECT_EQ(view.report->unlistedControllers, 0);
    EXPECT_EQ(boxes.shown().size(), 1u); // no box when every controller is listed
    rows.clear();
    for (qint64 i = 0; i < view.report->size(); ++i) ++rows[view.report->row(i).controllerID];
    EXPECT_EQ(rows, (std::map<qint32, int>{{101, 90}, {70001, 30}}));
    // Beds' rows, no longer listed, were let go.
    EXPECT_FALSE(mgr.predicted().hasRows(102));

    // A change of Lawn's schedule lets go of what was predicted of it: the next refresh predicts it
    // again, and it alone.
    prediction.asked.clear();
    emit ports.notifier.scheduleChanged(101);
    EXPECT_FALSE(mgr.predicted().hasRows(101));
    EXPECT_TRUE(mgr.predicted().hasRows(70001));
    mgr.refreshReport();
    EXPECT_EQ(prediction.asked, (std::map<qint32, int>{{101, 1}}));
    EXPECT_TRUE(mgr.predicted().hasRows(101));
}

} // namespace
