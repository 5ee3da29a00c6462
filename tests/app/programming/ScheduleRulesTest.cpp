// The Scheduling tab's rules without widgets: layout per model, the display formats and totals, the
// predicted rows, the ordering of start times, which editor each cell gets, the commits and their
// marks, the steppers, the Vosk rule between program D and programs A to C, the tiles and the water
// days; and a normal user who can only look.

#include "ProgramNetwork.h"
#include "ScriptedBoxes.h"

#include "programming/scheduling/SchedulePresenter.h"
#include "programming/scheduling/ScheduleRules.h"

#include "core/NetworkNotifier.h"
#include "core/ResourceTexts.h"

#include "zamcore/ModelShape.h"
#include "zamcore/cProgram.h"
#include "zamcore/cStation.h"
#include "zamcore/cVerFunctions.h"
#include "zamcore/modThing.h"

#include <gtest/gtest.h>

using namespace zamo::programming;
using zamtest::BoxKind;

namespace {

// Stands in for the tab's widgets: it keeps a copy of the last content the presenter handed over,
// so a test reads texts, shades and flags from plain data. Each call overwrites the content before
// it, so there is no history to look back on, just the number of draws.
struct FakeScheduleView : ScheduleView {
    ScheduleContent content;
    int draws = 0;
    void showSchedule(const ScheduleContent& c) override
    {
        content = c;
        ++draws;
    }
};

// One complete tab: a network with three controllers, the presenter and its surroundings. The
// order of the members matters. boxes is built from texts and notifier refers into net, so both
// must come after them; mgr stands last because it is given references to the others, and as the
// last member it is destroyed first.
struct Tab {
    zamtest::ProgramNetwork net;
    std::shared_ptr<zamo::TextProvider> texts = zamo::createTextProvider(0);
    zamtest::ScriptedBoxes boxes{texts};
    // Tests lower this after the tab is built to play a normal user, and expect the presenter to
    // follow without being built again.
    zamo::Privilege userLevel = zamo::Privilege::Administrator;
    zam::cVerFunctions prediction;
    // Like shortFormat below, this is read through a seam at the moment the presenter asks, so a
    // test may change it between two calls.
    QString timeSetting = QStringLiteral("24 Hour");
    QString shortFormat = QStringLiteral("HH:mm");
    FakeScheduleView view;
    zamo::NetworkNotifier& notifier = net.notifier;
    std::unique_ptr<SchedulePresenter> mgr;

    Tab()
    {
        SchedulePresenter::Seams s;
        // Fills the base part of the seams from the network's helper; the cast makes the
        // assignment go to that part alone. The two time format seams belong to the derived type
        // and are set afterwards.
        static_cast<PresenterSeams&>(s) = net.presenterSeams(*texts, boxes, userLevel);
        // Both lambdas hold this, so a Tab must stay where it was built for as long as its
        // presenter is used.
        s.shortTimeFormat = [this] { return shortFormat; };
        s.timeFormatSetting = [this] { return timeSetting; };
        mgr = std::make_unique<SchedulePresenter>(net.ports(), prediction, std::move(s), view);
        // Controllers programmed as a new one of their model is: Vosk A to D with eight start
        // times, Dax and Kelvo A to C with four.
        add(301, zam::eVoskController, QStringLiteral("Lawn"), 8);
        add(302, zam::eDaxController, QStringLiteral("Beds"), 6);
        add(303, zam::eKelvoController, QStringLiteral("Orchard"), 6);
    }

    // Adds a controller whose number of programs and start times comes from the model's shape, so
    // the tests follow the model table here instead of repeating it. The controller's number is
    // derived from the id: 301 - 290 = 11, which is the "(11)" expected before "Lawn" in the name
    // line.
    void add(qint32 id, zam::EnumControllerType type, const QString& name, qint16 stations)
    {
        const zam::ModelShape& shape = zam::modelShapeOf(type);
        auto c = net.system->Controllers()->AddDefault(id, 10, qint32(id - 290), type, shape.programs, stations,
                                                       shape.startTimes, net.progID, net.stationID, net.runTimeID,
                                                       net.startTimeID);
        c->setControllerName(name);
        // At 100 % a run-time cell shows exactly the stored minutes. Tests about the season adjust
        // set their own value.
        c->setSeasonAdjust(100);
    }

    // Looks a program up by its local number, 1 for A to 4 for D, and not by its position in the
    // list. A missing one throws, so a wrong number in a test fails at once with a message instead
    // of going on with a bad reference.
    zam::cProgram& program(qint32 controllerID, int localID)
    {
        for (const auto& p : *net.con(controllerID)->Programs())
            if (p->LocalID() == localID) return *p;
        throw std::runtime_error("no program");
    }
    // Start times are numbered from 1 within their program. In the start grid each takes three
    // rows, so slot n begins at row 3 * (n - 1): slot 2 is row 3 and slot 8 is row 21.
    zam::cStartTime& slot(qint32 controllerID, int programLocal, int slotLocal)
    {
        for (const auto& s : *program(controllerID, programLocal).StartTimes())
            if (s->LocalID() == slotLocal) return *s;
        throw std::runtime_error("no slot");
    }
    // A run time's local number is that of its station, so (kVosk, 2, 3) is what station 3 runs in
    // program B. In the run-time grid that is row 2, since rows count from 0 and stations from 1.
    zam::cRunTime& runTime(qint32 controllerID, int programLocal, int stationLocal)
    {
        for (const auto& r : *program(controllerID, programLocal).RunTimes())
            if (r->LocalID() == stationLocal) return *r;
        throw std::runtime_error("no run time");
    }
    zam::cStation& station(qint32 controllerID, int stationLocal)
    {
        for (const auto& s : *net.con(controllerID)->Stations())
            if (s->LocalID() == stationLocal) return *s;
        throw std::runtime_error("no station");
    }
    // Clears the two marks a commit can leave: network unsaved, and verification needed. Call it
    // after the set-up and just before the action under test, so that a mark found afterwards
    // comes from that action.
    void clearMarks()
    {
        net.system->setsaveDirty(false);
        net.verify->setNeedToRunVer(false);
    }
    // Returns the view's live content and not a snapshot. A reference kept from here shows the new
    // values after the next draw, which some tests below make use of.
    const ScheduleContent& c() const { return view.content; }
};

// The ids given in Tab's constructor; the two places must agree, or net.con finds no such
// controller.
constexpr qint32 kVosk = 301, kDax = 302, kKelvo = 303;

// The run-time grid's columns, looked up in its column table.
const int kStationCol = runColumnIndex(RunColumnKind::Station);
// These are computed by calls into the column table and are not written as numbers, so a column
// that moves in the table takes the tests along with it.
const int kValveCol = runColumnIndex(RunColumnKind::MasterValve);
const int kCycleCol = runColumnIndex(RunColumnKind::Cycle);
const int kSoakCol = runColumnIndex(RunColumnKind::Soak);
// Takes 1 to 4 for programs A to D. For a program without a column runColumnIndex gives -1, which
// must not be used as an index.
int programCol(int program)
{
    return runColumnIndex(RunColumnKind::RunTime, program);
}
// The way back from a column to its program, for tables that name just the column. Columns that
// belong to no program hold 0 there, which is no valid program number for Tab::runTime.
int programOf(int col)
{
    return runGridColumns()[size_t(col)].program;
}
const int kACol = programCol(1), kBCol = programCol(2), kCCol = programCol(3), kDCol = programCol(4);
// The start grid has its row labels in front of the four program columns, so a program's column
// here is not its column in the run-time grid. Always go through this function or programCol,
// matching the grid in question.
int startCol(int program)
{
    return startColumnIndex(program);
}

} // namespace

// ---- layout per model --------------------------------------------------------------------------------

TEST(ScheduleLayout, perModel_gridsGreysTilesAndLabels)
{
    // One model with a number of stations and the whole layout expected of it. The flags cover
    // what differs between models, such as the units and the totals of program D.
    struct Case {
        zam::EnumControllerType model;
        int stations;
        int runHeight, runWidth, startRows;
        // The exact set of grey run-time columns. The loop below checks the other columns too, so
        // a column greyed by mistake fails as well as one left open.
        std::vector<int> grey;
        bool units, totalsD, minutes, tileDOff;
        int mvWidth;
    };
    // A row is 315 high and the grid adds 45: six stations give 6 * 315 + 45 = 1935 and seven give
    // 2250. From eight on the height stays at 8 * 315 = 2520 and the width grows by 255 for the
    // scroll bar, 8280 to 8535. The last two cases hold that boundary between seven and eight.
    // Start rows are three per start time: 8 * 3 = 24 for a Vosk, 4 * 3 = 12 for the others.
    const Case cases[] = {
        {zam::eDaxController,
         6,
         1935,
         8280,
         12,
         {kDCol, kValveCol, kCycleCol, kSoakCol},
         false,
         false,
         false,
         true,
         690},
        {zam::eVoskController, 48, 2520, 8535, 24, {}, true, true, true, false, 690},
        {zam::eKelvoController, 6, 1935, 8280, 12, {kDCol, kCycleCol, kSoakCol}, true, false, false, true, 675},
        {zam::eVoskController, 7, 2250, 8280, 24, {}, true, true, true, false, 690},
        {zam::eVoskController, 8, 2520, 8535, 24, {}, true, true, true, false, 690},
    };
    auto texts = zamo::createTextProvider(0);
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "model " << k.model << " stations " << k.stations);
        const ScheduleLayout l = scheduleLayoutOf(k.model, k.stations);
        EXPECT_EQ(l.runGrid.height(), k.runHeight);
        EXPECT_EQ(l.runGrid.width(), k.runWidth);
        EXPECT_EQ(l.greyRunColumns, k.grey);
        EXPECT_EQ(l.unitsShown, k.units);
        EXPECT_EQ(l.programDTotalsShown, k.totalsD);
        EXPECT_EQ(l.minutesShown, k.minutes);
        EXPECT_EQ(l.tileDDisabled, k.tileDOff);
        EXPECT_EQ(l.masterValveHeading.width(), k.mvWidth);
        const ScheduleGrid run = layoutRunTimeGrid(l, k.stations);
        // An ASSERT and not an EXPECT: the loops below index the grid by these rows, so a wrong
        // count has to end the test here.
        ASSERT_EQ(run.rows, k.stations);
        // Compares in both directions for each cell, so grey must cover a listed column from the
        // first row to the last and touch nothing else.
        for (int r = 0; r < run.rows; ++r)
            for (int col = 0; col < int(runGridColumns().size()); ++col) {
                const bool grey = std::find(k.grey.begin(), k.grey.end(), col) != k.grey.end();
                EXPECT_EQ(run.at(r, col).shade == Shade::Grey, grey) << r << "," << col;
            }
        const ScheduleGrid start = layoutStartTimeGrid(l, *texts);
        ASSERT_EQ(start.rows, k.startRows);
        // Row 3 opens the second start time. Each one has three rows in this order: the programmed
        // time, the predicted start and the predicted end.
        EXPECT_EQ(start.at(3, 0).text, QStringLiteral("Start Time 2:"));
        EXPECT_EQ(start.at(4, 0).text, QStringLiteral("Actual Start:"));
        EXPECT_EQ(start.at(5, 0).text, QStringLiteral("End Time:"));
        EXPECT_EQ(start.at(0, startCol(4)).shade == Shade::Grey, k.model != zam::eVoskController);
        // Tiles stand over the program columns; the indicators between tiles and start grid.
        EXPECT_EQ(l.tiles[0].left(), 1920);
        // Two tiles further is 2070, so one tile follows another at 1035.
        EXPECT_EQ(l.tiles[2].left(), 1920 + 2070);
        // bottom() is the last unit inside the rectangle, so + 1 gives its outer edge. The 15 lets
        // the indicators overlap the separator instead of leaving a gap.
        EXPECT_EQ(l.usedStarts[0].bottom() + 1, l.separator.top() + 15);
        EXPECT_EQ(l.perStartTotals[3].left(), l.tiles[3].left() + 120);
        EXPECT_EQ(l.startGrid.left(), l.runGrid.left());
    }
}

// In a taller panel (a larger window) the run-time grid grows down to the room its two total lines
// leave and shows as many more stations; a scroll bar only for those beyond; the total lines and the
// totals under the tiles follow its foot. In the design's panel it is the controller's own layout.
TEST(ScheduleLayout, inATallerPanel_theRunGridShowsMoreRows_andTheTotalsFollowIt_table)
{
    // Taken from the layout itself, so the panel heights below stay whole rows if the row height
    // changes.
    constexpr int kRow = ScheduleLayout::kRowHeight;
    // 6735 is the height of the design's panel. 6735 + 8 * kRow must give exactly eight rows more.
    // 20000 has room for all 24 stations, so the scroll bar goes and the width falls back to 8280.
    // 3000 is lower than the design and must not shrink the grid.
    const struct {
        int stations, panelHeight, rowsShown, width;
    } cases[] = {
        {24, 6735, 8, 8535},             // the design's panel: eight rows and a scroll bar
        {24, 6735 + 8 * kRow, 16, 8535}, // eight rows more
        {24, 20000, 24, 8280},           // all of them, no scroll bar
        {5, 20000, 5, 8280},             // no more than the stations
        {24, 3000, 8, 8535},             // never less than the design's
    };
    // Goes through the three models because the growth depends on stations and panel height alone;
    // a model's own columns must not change it.
    for (const zam::EnumControllerType model : {zam::eVoskController, zam::eKelvoController, zam::eDaxController})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "model " << model << " stations " << c.stations << " height " << c.panelHeight);
            const ScheduleLayout own = scheduleLayoutOf(model, c.stations);
            // Works from the controller's own layout and gives back a new one; own stays unchanged
            // and serves as the measure in the checks below.
            const ScheduleLayout l = scheduleLayoutIn(own, c.stations, c.panelHeight);
            EXPECT_EQ(l.runGrid.top(), own.runGrid.top());
            EXPECT_EQ(l.runGrid.width(), c.width);
            // The whole-number division drops the extra 45: five stations are 5 * 315 + 45 = 1620
            // high, and 1620 / 315 gives 5.
            EXPECT_EQ(l.runGrid.height() / kRow, c.rowsShown);
            // The exact height is checked for a grid that shows all its stations. One that scrolls
            // is checked by its number of rows.
            if (c.rowsShown == c.stations) {
                EXPECT_EQ(l.runGrid.height(), c.stations * kRow + 45);
            }
            // The lines under the grid follow its foot, and stay inside the panel.
            EXPECT_EQ(l.totalCaption.top(), l.runGrid.bottom() + 1 + 50);
            EXPECT_EQ(l.effectiveCaption.top(), l.runGrid.bottom() + 1 + 400);
            // The totals move down with the grid but not sideways: each keeps its left edge, so it
            // still stands under the tile of its program.
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(l.perStartTotals[size_t(i)].top(), l.totalCaption.top());
                EXPECT_EQ(l.programTotals[size_t(i)].top(), l.effectiveCaption.top());
                EXPECT_EQ(l.perStartTotals[size_t(i)].left(), own.perStartTotals[size_t(i)].left());
            }
            // With a panel of 3000 the design's layout is kept and reaches past the panel, so the
            // limit there is the design's 6735 and not the panel's own height.
            EXPECT_LE(l.effectiveCaption.bottom(), std::max(c.panelHeight, 6735));
            if (c.panelHeight == 6735) {
                EXPECT_EQ(l.runGrid, own.runGrid);
            }
        }
}

// Places the note by its neighbours and not by fixed numbers. The headings may move in the design
// as long as the note moves with them and keeps clear of the station delay.
TEST(ScheduleLayout, minutesNote_headsTheCycleAndSoakColumns_apartFromTheStationDelay)
{
    for (const zam::EnumControllerType model : {zam::eDaxController, zam::eVoskController, zam::eKelvoController}) {
        SCOPED_TRACE(model);
        const ScheduleLayout l = scheduleLayoutOf(model, 12);
        // One cell as wide as the two headings, on them (their borders overlap by one pixel).
        EXPECT_EQ(l.minutesNote.left(), l.cycleHeading.left());
        EXPECT_EQ(l.minutesNote.right(), l.soakHeading.right());
        EXPECT_EQ(l.minutesNote.bottom() + 1, l.cycleHeading.top() + 15);
        // Below the station delay's box and its unit, and beside no other column.
        EXPECT_GT(l.minutesNote.top(), l.delayBox.bottom());
        EXPECT_GT(l.minutesNote.top(), l.delayUnit.bottom());
        EXPECT_GE(l.minutesNote.left(), l.masterValveHeading.right());
    }
}

// The soak heading widened for a long word reaches the grid's right edge as the grid is with its scroll
// bar; a grid without the bar grows to that edge and its soak column takes the bar's room, so that the
// heading stays on its column. Nothing left of the soak heading moves.
TEST(ScheduleLayout, widenedSoakHeading_endsAtTheGridsEdge_andTheColumnGainsOnlyWithoutABar)
{
    for (const zam::EnumControllerType model : {zam::eDaxController, zam::eVoskController, zam::eKelvoController}) {
        // Six stations fit without a scroll bar and 48 need one, so each model is tried in both
        // states.
        for (const int stations : {6, 48}) {
            SCOPED_TRACE(testing::Message() << model << " " << stations);
            const ScheduleLayout before = scheduleLayoutIn(scheduleLayoutOf(model, stations), stations, 6735);
            ScheduleLayout l = before;
            // Changes the layout in place and returns how much the soak column must be widened to
            // stay under its heading. With a scroll bar the grid already ends at the full width
            // and the result is 0; without one it is 8535 - 8280 = 255. A caller that ignored the
            // result would leave heading and column out of line.
            const int gained = widenSoakHeading(l);
            const bool bar = before.runGrid.width() > 8280;
            EXPECT_EQ(gained, bar ? 0 : 255);
            EXPECT_EQ(l.runGrid.width(), 8535);
            EXPECT_EQ(l.soakHeading.right(), l.runGrid.right());
            EXPECT_EQ(l.minutesNote.right(), l.soakHeading.right());
            EXPECT_EQ(l.soakHeading.left(), before.soakHeading.left());
            EXPECT_EQ(l.cycleHeading, before.cycleHeading);
            EXPECT_EQ(l.masterValveHeading, before.masterValveHeading);
            EXPECT_LE(l.runGrid.right(), 8775);
        }
    }
}

// ---- formats ----------------------------------------------------------------------------------------

TEST(ScheduleFormats, durationsRoundingAndValveDelay)
{
    // Hours are not wrapped at a day: 1500 minutes are 25:00 and not 1:00, since this is a
    // duration and not a time of day.
    EXPECT_EQ(hoursMinutes(0), QStringLiteral("0:00"));
    EXPECT_EQ(hoursMinutes(65), QStringLiteral("1:05"));
    EXPECT_EQ(hoursMinutes(1500), QStringLiteral("25:00"));
    // Half a minute goes to the even neighbour: 90 s is 1.5 and gives 2, while 150 s is 2.5 and
    // gives 2 as well. Rounding halves up would turn the second into 3.
    for (auto [seconds, text] :
         std::vector<std::pair<int, const char*>>{{89, "0:01"}, {90, "0:02"}, {150, "0:02"}, {0, "0:00"}})
        EXPECT_EQ(hoursMinutes(minutesOfSeconds(seconds)), QLatin1String(text)) << seconds;
    // A delay to show and the two things expected of it: the text, and the number of the text that
    // names its unit.
    struct D {
        zam::EnumControllerType model;
        int seconds;
        const char* text;
        int unit;
    };
    // Each model changes its unit at its own limit: a Vosk shows minutes and seconds below 600 s,
    // a Kelvo below 60 s. From there on the text is hours and minutes, so 600 s reads 0:10.
    // Seconds are cut off and not rounded: 3599 s on a Kelvo is 59 minutes and 59 seconds and
    // reads 0:59.
    const D delays[] = {{zam::eVoskController, 599, "9:59", 940},   {zam::eVoskController, 600, "0:10", 939},
                        {zam::eKelvoController, 59, "0:59", 940},   {zam::eKelvoController, 60, "0:01", 939},
                        {zam::eKelvoController, 3599, "0:59", 939}, {zam::eVoskController, 36000, "10:00", 939},
                        {zam::eVoskController, 45, "0:45", 940}};
    for (const D& d : delays)
        EXPECT_EQ(valveDelayDisplay(d.model, d.seconds), (DelayDisplay{QLatin1String(d.text), d.unit})) << d.seconds;
}

// ---- the tab's fill -----------------------------------------------------------------------------------

TEST(ScheduleFill, totalsBoxesAndStationColumns)
{
    // Fills program A of the Vosk with values whose totals can be worked out by hand, then shows
    // the Dax and the Kelvo on the same tab, which also proves that nothing of the Vosk is left in
    // the cells checked.
    Tab t;
    auto vosk = t.net.con(kVosk);
    t.runTime(kVosk, 1, 1).setRunTime(50);
    t.slot(kVosk, 1, 1).setStartTime(QStringLiteral("06:00"));
    t.slot(kVosk, 1, 2).setStartTime(QStringLiteral("12:00"));
    t.slot(kVosk, 1, 3).setStartTime(QStringLiteral("18:00"));
    // Station 2 has no run time, so its cycle time colours a cell without changing the totals of
    // program A, which rest on station 1.
    t.station(kVosk, 2).setCycleTime(5);
    t.station(kVosk, 2).setMasterValve(true);
    vosk->setSeasonAdjust(90);
    vosk->setValveDelay(599);
    t.mgr->ShowSchedule(kVosk);
    const ScheduleContent& c = t.c();
    // 50 minutes at 90 % are 45 minutes, or 2700 s. With the 599 s of delay that makes 3299 s,
    // which is 54.98 minutes and rounds to 55.
    EXPECT_EQ(c.perStart[0], QStringLiteral("0:55"));     // 50 min at 90 % and the 599 s delay
    EXPECT_EQ(c.programTotal[0], QStringLiteral("2:45")); // three used starts
    EXPECT_EQ(c.programTotal[1], QStringLiteral("0:00"));
    EXPECT_EQ(c.seasonShade, Shade::Yellow);
    EXPECT_EQ(c.delayText, QStringLiteral("9:59"));
    EXPECT_EQ(c.delayUnit, QStringLiteral("(MM:SS)"));
    // The cell has the season adjust applied but not the valve delay, so it reads 0:45 while the
    // total per start reads 0:55.
    EXPECT_EQ(c.runGrid.at(0, kACol).text, QStringLiteral("0:45"));
    EXPECT_EQ(c.runGrid.at(1, kStationCol).text, QStringLiteral("(02) ") + t.station(kVosk, 2).StationName());
    EXPECT_EQ(c.runGrid.at(1, kValveCol).text, QStringLiteral("On"));
    // A cycle or soak other than 0 is yellow and 0 is white. Cell comparisons take text and shade
    // together.
    EXPECT_EQ(c.runGrid.at(1, kCycleCol), (ScheduleCell{QStringLiteral("5"), Shade::Yellow}));
    EXPECT_EQ(c.runGrid.at(1, kSoakCol), (ScheduleCell{QStringLiteral("0"), Shade::White}));
    // The headings come from the columns.
    EXPECT_EQ(c.stationHeading, t.texts->text(runGridColumns()[size_t(kStationCol)].headerText));
    EXPECT_EQ(c.cycleHeading, t.texts->text(runGridColumns()[size_t(kCycleCol)].headerText));
    EXPECT_TRUE(c.nameLine.endsWith(QStringLiteral("(11) Lawn")));
    // One mark for each of the Vosk's eight start times, in slot order; the three set above are
    // filled.
    EXPECT_EQ(c.used[0].filled, (std::vector<bool>{true, true, true, false, false, false, false, false}));

    // Dax: boxes empty and off, master valve, cycle and soak empty and grey.
    t.mgr->ShowSchedule(kDax);
    EXPECT_FALSE(t.c().boxesEnabled);
    // The Dax has no season adjust, so the box holds no value at all, which is not the same as
    // showing 0 or 100.
    EXPECT_FALSE(t.c().seasonAdjust.has_value());
    EXPECT_EQ(t.c().seasonShade, Shade::White);
    EXPECT_EQ(t.c().runGrid.at(0, kValveCol), (ScheduleCell{QString(), Shade::Grey}));
    EXPECT_EQ(t.c().tiles[3].header, QStringLiteral("D"));
    EXPECT_TRUE(t.c().tiles[3].disabled);
    EXPECT_FALSE(t.c().used[3].startVisible);
    // Kelvo: master valve filled, cycle and soak empty and grey.
    t.mgr->ShowSchedule(kKelvo);
    // Compared with the station's own setting and not with a fixed word, so the test does not
    // depend on how a new station starts out.
    EXPECT_EQ(t.c().runGrid.at(0, kValveCol).text, QLatin1String(t.station(kKelvo, 1).MasterValve() ? "On" : "Off"));
    EXPECT_EQ(t.c().runGrid.at(0, kCycleCol), (ScheduleCell{QString(), Shade::Grey}));
}

// A run-time cell shows the minutes the controller is sent at the season adjust, also where a product
// written with hundredths first would round the other way (15 min at 70 % is 10.5 minutes, sent as 10).
TEST(ScheduleFill, runTimeCellsShowTheMinutesTheControllerIsSent)
{
    struct Case {
        int season;
        qint32 stored;
        const char* cell;
    };
    // Apart from 1500 at 100 % the products are exact halves on paper, yet they do not go one way:
    // 45 at 70 % is 31.5 and gives 31, while 45 at 30 % is 13.5 and gives 14. Neither rounding
    // halves up nor rounding them to even on the written product gives all of these, so the cell
    // has to use the same calculation as the value sent.
    const Case cases[] = {{70, 15, "0:10"}, {70, 45, "0:31"},     {114, 25, "0:28"}, {50, 45, "0:22"},
                          {30, 45, "0:14"}, {100, 1500, "25:00"}, {50, 5, "0:02"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.stored << " min at " << k.season << " %");
        Tab t;
        t.net.con(kVosk)->setSeasonAdjust(qint16(k.season));
        t.runTime(kVosk, 1, 1).setRunTime(k.stored);
        t.mgr->ShowSchedule(kVosk);
        EXPECT_EQ(t.c().runGrid.at(0, kACol).text, QLatin1String(k.cell));
    }
}

// ---- predicted rows -----------------------------------------------------------------------------------

TEST(SchedulePredicted, chainedProgramsOffSlotsShortRunsAndTwelveHourTexts)
{
    // Two programs that would overlap: A runs 95 minutes from 06:00 and B is set for 07:00. B has
    // to wait until A ends, so the prediction moves it to 07:35.
    Tab t;
    auto& a = t.program(kVosk, 1);
    auto& b = t.program(kVosk, 2);
    a.setScheduleType(zam::Weekday_st);
    b.setScheduleType(zam::Weekday_st);
    // Both programs water on all seven days, so the prediction does not depend on which weekday
    // the test takes as today.
    for (int d = 0; d < 7; ++d) {
        a.setWaterDay(zam::EnumDayNames(d), true);
        b.setWaterDay(zam::EnumDayNames(d), true);
    }
    t.runTime(kVosk, 1, 1).setRunTime(95);
    t.runTime(kVosk, 2, 2).setRunTime(20);
    t.slot(kVosk, 1, 1).setStartTime(QStringLiteral("06:00"));
    t.slot(kVosk, 2, 1).setStartTime(QStringLiteral("07:00"));
    t.mgr->ShowSchedule(kVosk);
    // A reference into the view's content. The checks after a later refresh call t.c() again,
    // which gives the same object with its new values.
    const ScheduleGrid& g = t.c().startGrid;
    EXPECT_EQ(g.at(0, 1).text, QStringLiteral("06:00"));
    EXPECT_EQ(g.at(1, 1).text, QStringLiteral("06:00"));
    // 06:00 plus 95 minutes is 07:35. The next two lines follow from it: B starts at that minute
    // and its 20 minutes end at 07:55.
    EXPECT_EQ(g.at(2, 1).text, QStringLiteral("07:35"));
    EXPECT_EQ(g.at(1, 2).text, QStringLiteral("07:35"));
    EXPECT_EQ(g.at(2, 2).text, QStringLiteral("07:55"));
    // A slot that is off shows "OFF" in its first row and leaves the two predicted rows empty.
    EXPECT_EQ(g.at(3, 1).text, QStringLiteral("OFF"));
    EXPECT_TRUE(g.at(4, 1).text.isEmpty());
    EXPECT_EQ(g.at(4, 4).shade, Shade::Blue); // Vosk: light blue across

    // A run of 30 seconds or less (1 minute at 50 %, rounds to 0): empty rows, not stale ones.
    t.runTime(kVosk, 2, 2).setRunTime(1);
    t.net.con(kVosk)->setSeasonAdjust(50);
    // The run time and the season adjust were set on the controller directly, past the presenter,
    // so nothing is recalculated or drawn until this refresh.
    t.mgr->RefreshSummaryData(false);
    EXPECT_TRUE(t.c().startGrid.at(1, 2).text.isEmpty());
    EXPECT_TRUE(t.c().startGrid.at(2, 2).text.isEmpty());

    // The 12-hour format shows a stored 21:30 as 09:30 PM.
    t.slot(kVosk, 1, 1).setStartTime(QStringLiteral("21:30"));
    t.shortFormat = QStringLiteral("hh:mm AM/PM");
    t.mgr->RefreshSummaryData(false);
    EXPECT_EQ(t.c().startGrid.at(0, 1).text, QStringLiteral("09:30 PM"));

    // Other models: column 4 stays grey.
    t.mgr->ShowSchedule(kKelvo);
    EXPECT_EQ(t.c().startGrid.at(1, 4).shade, Shade::Grey);
    // The blue of the predicted rows ends at program C here, where on a Vosk it runs on through D.
    EXPECT_EQ(t.c().startGrid.at(1, 3).shade, Shade::Blue);
}

// ---- ordering -----------------------------------------------------------------------------------------

// A slot's rows as the grid shows them: its minute once in the short format, the predicted start
// (the programmed one while none is predicted) and its end one run later, round the clock.
TEST(ScheduleRows, slotRows_formatTheMinutesOnce_table)
{
    // Works on a slot and a grid of its own, without a presenter, so a failure points at the
    // formatting and not at the prediction.
    struct Case {
        const char* start; // the slot's text
        qint64 runMinutes;
        const char* format;
        std::vector<const char*> rows; // start, predicted start, end
    };
    // The end is the start plus the run: 18:30 and 45 minutes give 19:15. Past midnight it begins
    // again: 23:50 and 25 minutes give 00:15. Seconds are dropped, so 3:07:59 PM counts as 15:07.
    // A run of 0 leaves the predicted rows empty, and a text that is no time is shown as it stands
    // and predicts nothing.
    const Case cases[] = {
        {"06:30", 45, "HH:mm", {"06:30", "06:30", "07:15"}},
        {"06:30 PM", 45, "hh:mm AM/PM", {"06:30 PM", "06:30 PM", "07:15 PM"}},
        {"18:30", 45, "hh:mm AM/PM", {"06:30 PM", "06:30 PM", "07:15 PM"}},
        {"23:50", 25, "HH:mm", {"23:50", "23:50", "00:15"}},
        {"3:07:59 PM", 60, "HH:mm", {"15:07", "15:07", "16:07"}},
        {"06:30", 0, "HH:mm", {"06:30", "", ""}},
        {"lunch", 30, "HH:mm", {"lunch", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        // A fresh slot has no predicted start, so these cases take the way that falls back to the
        // programmed time.
        zam::cStartTime slot;
        slot.setStartTime(QLatin1String(c.start));
        ScheduleGrid grid;
        grid.reset(3, 2);
        // Old text is put into both predicted rows first, so the cases that expect them empty
        // prove that they are cleared and not just skipped.
        grid.at(1, 1).text = QStringLiteral("left over");
        grid.at(2, 1).text = QStringLiteral("left over");
        grid.at(0, 1).text = startTimeText(slot, QLatin1String(c.format));
        fillPredictedRows(grid, 0, 1, slot, c.runMinutes, QLatin1String(c.format));
        for (int r = 0; r < 3; ++r) EXPECT_EQ(grid.at(r, 1).text, QLatin1String(c.rows[size_t(r)])) << r;
    }
}

// An entry written as a minute: the slot's published text in the tab's short format, its minute,
// and the image's "OFF" for none.
TEST(ScheduleRows, commitStartTime_writesTheMinuteAndItsText)
{
    struct Case {
        const char* typed;
        const char* format;
        const char* text;
        int minute; // -1: none
    };
    // Digits without a colon are read as hours and minutes, 1830 as 18 * 60 + 30 = 1110, and a
    // lone 7 as the full hour, 420. Nothing typed means the same as "OFF". The stored text follows
    // the tab's format and not the form that was typed.
    const Case cases[] = {
        {"1830", "HH:mm", "18:30", 1110},
        {"6:30 PM", "hh:mm AM/PM", "06:30 PM", 1110},
        {"7", "hh:mm AM/PM", "07:00 AM", 420},
        {"OFF", "HH:mm", "OFF", -1},
        {"", "HH:mm", "OFF", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Tab t;
        t.shortFormat = QLatin1String(c.format);
        t.mgr->ShowSchedule(kKelvo);
        ASSERT_TRUE(t.mgr->CommitStartTime(0, startColumnIndex(1), QLatin1String(c.typed)));
        const zam::cStartTime& slot = t.slot(kKelvo, 1, 1);
        EXPECT_EQ(slot.StartTime(), QLatin1String(c.text));
        // The slot holds the minute beside its text, and both must be written together; for "OFF"
        // the minute is the one that stands for none.
        EXPECT_EQ(slot.StartMinute(), zam::MinuteOfDay::of(c.minute));
        EXPECT_EQ(t.c().startGrid.at(0, startColumnIndex(1)).text, QLatin1String(c.text));
    }
}

// Each case gives the four start times of program A on a Kelvo, which fill the program completely,
// before and after the ordering.
TEST(ScheduleSort, ordersPacksAndNormalises)
{
    struct Case {
        const char* setting;
        const char* format;
        std::vector<const char*> before, after;
    };
    // The order follows the time of day and not the text: "07:30 PM" comes after "08:00" although
    // it would sort before it as text. "OFF" moves to the end, equal times are both kept, and each
    // time is rewritten in the given format. An hour above 23 is brought down to 23 with its
    // minutes kept, 25:10 to 23:10.
    const Case cases[] = {
        {"24 Hour", "HH:mm", {"18:00", "OFF", "06:30", "12:15"}, {"06:30", "12:15", "18:00", "OFF"}},
        {"12 Hour", "hh:mm AM/PM", {"09:00 PM", "07:15 AM", "OFF", "OFF"}, {"07:15 AM", "09:00 PM", "OFF", "OFF"}},
        {"12 Hour", "hh:mm AM/PM", {"0:45", "01:00 AM", "OFF", "OFF"}, {"12:45 AM", "01:00 AM", "OFF", "OFF"}},
        // Hour 0 that carries its marker gains no second one.
        {"12 Hour", "hh:mm AM/PM", {"05:00 AM", "0:30 AM", "OFF", "OFF"}, {"12:30 AM", "05:00 AM", "OFF", "OFF"}},
        // A 24-hour text in 12-hour mode keeps its time of day.
        {"12 Hour", "hh:mm AM/PM", {"13:30", "09:00 AM", "OFF", "OFF"}, {"09:00 AM", "01:30 PM", "OFF", "OFF"}},
        {"24 Hour", "HH:mm", {"25:10", "OFF", "OFF", "OFF"}, {"23:10", "OFF", "OFF", "OFF"}},
        {"24 Hour", "HH:mm", {"07:30 PM", "08:00", "OFF", "OFF"}, {"08:00", "19:30", "OFF", "OFF"}},
        {"24 Hour", "HH:mm", {"OFF", "OFF", "OFF", "OFF"}, {"OFF", "OFF", "OFF", "OFF"}},
        {"24 Hour", "HH:mm", {"10:00", "09:00", "10:00", "OFF"}, {"09:00", "10:00", "10:00", "OFF"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.before[0]);
        Tab t;
        for (int i = 0; i < 4; ++i) t.slot(kKelvo, 1, i + 1).setStartTime(QLatin1String(k.before[size_t(i)]));
        // Works on the controller alone and returns the programs it could not order, so the caller
        // can report them. The list is empty for these cases.
        const QStringList refused =
            sortStartTimes(*t.net.con(kKelvo), QLatin1String(k.setting), QLatin1String(k.format));
        EXPECT_TRUE(refused.isEmpty());
        for (int i = 0; i < 4; ++i) EXPECT_EQ(t.slot(kKelvo, 1, i + 1).StartTime(), QLatin1String(k.after[size_t(i)]));
    }
}

// One unreadable text makes the ordering leave its whole program as it was, down to "6:00" without
// its leading zero, because a partial order could move a time away from the slot the user knows.
TEST(ScheduleSort, aTextThatIsNoTimeLeavesItsProgramAndIsReported)
{
    Tab t;
    t.mgr->ShowSchedule(kKelvo);
    t.slot(kKelvo, 1, 1).setStartTime(QStringLiteral("18:00"));
    t.slot(kKelvo, 1, 2).setStartTime(QStringLiteral("lunch"));
    t.slot(kKelvo, 1, 3).setStartTime(QStringLiteral("6:00"));
    t.slot(kKelvo, 2, 1).setStartTime(QStringLiteral("20:00"));
    t.slot(kKelvo, 2, 2).setStartTime(QStringLiteral("05:00"));
    // The expected box has to be announced before the call that shows it; a box that nobody
    // announced fails the test.
    t.boxes.expectBoxText(BoxKind::Standard, QStringLiteral("program A hold"), 1);
    // The end of an edit is what starts the ordering. It reads the controller, so the times set
    // above count although the grid was filled before them.
    t.mgr->EndStartTimeEdit();
    EXPECT_EQ(t.slot(kKelvo, 1, 1).StartTime(), QStringLiteral("18:00"));
    EXPECT_EQ(t.slot(kKelvo, 1, 2).StartTime(), QStringLiteral("lunch"));
    EXPECT_EQ(t.slot(kKelvo, 1, 3).StartTime(), QStringLiteral("6:00"));
    // The programs after it are still ordered.
    EXPECT_EQ(t.slot(kKelvo, 2, 1).StartTime(), QStringLiteral("05:00"));
    EXPECT_EQ(t.slot(kKelvo, 2, 2).StartTime(), QStringLiteral("20:00"));
    t.boxes.verify();
}

// ---- editors ------------------------------------------------------------------------------------------

TEST(ScheduleEditors, whichEditorEachCellGetsPerModel)
{
    // One tab serves all the cases: each shows its own controller first, and editorAt answers for
    // the controller shown last.
    Tab t;
    struct Case {
        qint32 id;
        WhichGrid grid;
        int row, col;
        EditorKind kind;
        zam::EnumControllerType model;
    };
    // In the start grid a cell opens on the first of each three rows, so 0, 3 and 21 qualify while
    // the predicted rows 1 and 2 do not. Row 21 is the eighth start time, 7 * 3, which a Vosk has.
    // In the run-time grid no editor opens on a column that is grey for the model.
    const Case cases[] = {
        {kDax, WhichGrid::Run, 0, kDCol, EditorKind::None, zam::eNoController},
        {kDax, WhichGrid::Run, 0, kValveCol, EditorKind::None, zam::eNoController},
        {kDax, WhichGrid::Run, 0, kCycleCol, EditorKind::None, zam::eNoController},
        {kDax, WhichGrid::Run, 0, kACol, EditorKind::RunTime, zam::eDaxController},
        {kDax, WhichGrid::Start, 0, startCol(4), EditorKind::None, zam::eNoController},
        {kDax, WhichGrid::Start, 3, startCol(1), EditorKind::StartTime, zam::eDaxController},
        {kKelvo, WhichGrid::Run, 2, kValveCol, EditorKind::MasterValve, zam::eKelvoController},
        {kKelvo, WhichGrid::Run, 2, kCycleCol, EditorKind::None, zam::eNoController},
        {kKelvo, WhichGrid::Run, 2, kDCol, EditorKind::None, zam::eNoController},
        {kKelvo, WhichGrid::Run, 2, kBCol, EditorKind::RunTime, zam::eKelvoController},
        {kVosk, WhichGrid::Run, 1, kDCol, EditorKind::RunTime, zam::eVoskController},
        {kVosk, WhichGrid::Run, 1, kCCol, EditorKind::RunTime, zam::eVoskController},
        {kVosk, WhichGrid::Run, 1, kStationCol, EditorKind::StationName, zam::eVoskController},
        {kVosk, WhichGrid::Run, 1, kSoakCol, EditorKind::CycleSoak, zam::eVoskController},
        {kVosk, WhichGrid::Start, 1, startCol(1), EditorKind::None, zam::eNoController},
        {kVosk, WhichGrid::Start, 2, startCol(2), EditorKind::None, zam::eNoController},
        {kVosk, WhichGrid::Start, 21, startCol(4), EditorKind::StartTime, zam::eVoskController},
        {kVosk, WhichGrid::Start, 0, startCol(0), EditorKind::None, zam::eNoController},
    };
    for (const Case& k : cases) {
        t.mgr->ShowSchedule(k.id);
        const EditorChoice e = t.mgr->editorAt(k.grid, k.row, k.col);
        EXPECT_EQ(e.kind, k.kind) << k.id << " " << k.row << "," << k.col;
        // The model is compared where an editor opens. For the other cases the one in the table
        // just fills the field.
        if (k.kind != EditorKind::None) {
            EXPECT_EQ(e.model, k.model);
        }
    }
    // A normal user opens nothing.
    t.userLevel = zamo::Privilege::User;
    // Shown again after the change of privilege, since editable is part of the content and keeps
    // its old value until the next fill.
    t.mgr->ShowSchedule(kVosk);
    EXPECT_EQ(t.mgr->editorAt(WhichGrid::Run, 0, kACol).kind, EditorKind::None);
    EXPECT_EQ(t.mgr->editorAt(WhichGrid::Start, 0, startCol(1)).kind, EditorKind::None);
    EXPECT_FALSE(t.c().editable);
}

// Holds the column table that the layout, the editors and this test's own column constants are
// taken from. A column that is added or moved has to be entered here as well.
TEST(ScheduleEditors, theColumnTable_keysKindsAndModels)
{
    const auto& columns = runGridColumns();
    ASSERT_EQ(columns.size(), 8u);
    // The two flags tell whether the column is in use on that model. There is none for the Vosk
    // because it uses them all.
    const struct {
        RunColumnKind kind;
        int program;
        EditorKind editor;
        bool dax, kelvo;
    } expected[] = {
        {RunColumnKind::Station, 0, EditorKind::StationName, true, true},
        {RunColumnKind::RunTime, 1, EditorKind::RunTime, true, true},
        {RunColumnKind::RunTime, 2, EditorKind::RunTime, true, true},
        {RunColumnKind::RunTime, 3, EditorKind::RunTime, true, true},
        {RunColumnKind::RunTime, 4, EditorKind::RunTime, false, false},
        {RunColumnKind::MasterValve, 0, EditorKind::MasterValve, false, true},
        {RunColumnKind::Cycle, 0, EditorKind::CycleSoak, false, false},
        {RunColumnKind::Soak, 0, EditorKind::CycleSoak, false, false},
    };
    for (size_t c = 0; c < columns.size(); ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(columns[c].kind, expected[c].kind);
        EXPECT_EQ(columns[c].program, expected[c].program);
        EXPECT_EQ(columns[c].editor, expected[c].editor);
        EXPECT_EQ(columns[c].onDax, expected[c].dax);
        EXPECT_EQ(columns[c].onKelvo, expected[c].kelvo);
        // Looking a column up by kind and program must lead back to the same place, which also
        // shows that no two columns share the same pair.
        EXPECT_EQ(runColumnIndex(columns[c].kind, columns[c].program), int(c));
    }
    EXPECT_EQ(runColumnIndex(RunColumnKind::RunTime, 5), -1);
    ASSERT_EQ(startGridColumns().size(), 5u);
    for (int p = 1; p <= 4; ++p) EXPECT_EQ(startGridColumns()[size_t(startCol(p))].editor, EditorKind::StartTime);
}

// What is typed is the run as it will be at the present season adjust, while the controller keeps
// the run at 100 %. The commit therefore divides by the adjust before it stores.
TEST(ScheduleEditors, runTimeTyped_storedAsTypedAtTheSeason_andMarked)
{
    struct Case {
        qint32 id;
        int season;
        int col;
        const char* typed;
        qint32 stored;
        const char* cell;
    };
    // At 50 % a typed 0:45 is stored as 90. At 70 % a typed 1:40 is 100 / 0.7 = 142.86 and is
    // stored as 143, which shows as 1:40 again because 143 * 0.7 = 100.1. A number without a colon
    // is in minutes, so 99 reads back as 1:39, and a blank entry stores 0.
    const Case cases[] = {
        {kVosk, 100, kDCol, "12:00", 720, "12:00"},
        {kVosk, 100, kBCol, "2:00", 120, "2:00"},
        {kVosk, 100, kACol, "45", 45, "0:45"},
        {kVosk, 100, kACol, "1:05", 65, "1:05"},
        {kDax, 100, kACol, "99", 99, "1:39"},
        {kDax, 100, kACol, "1:30", 90, "1:30"},
        {kDax, 100, kACol, "0:10", 10, "0:10"},
        {kKelvo, 100, kCCol, "6:00", 360, "6:00"},
        {kVosk, 50, kACol, "0:45", 90, "0:45"},
        {kVosk, 70, kACol, "1:40", 143, "1:40"},
        {kVosk, 100, kACol, " ", 0, "0:00"},
        {kDax, 70, kACol, "0:15", 15, "0:15"}, // a Dax has no season adjust, whatever it holds
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        Tab t;
        t.net.con(k.id)->setSeasonAdjust(qint16(k.season));
        // Starts from a value other than the expected one. Entering what the cell already shows
        // asks for no verification, so with equal values the last check of the loop would fail for
        // the wrong reason.
        t.runTime(k.id, programOf(k.col), 1).setRunTime(k.stored == 0 ? 5 : 0);
        t.mgr->ShowSchedule(k.id);
        t.clearMarks();
        EXPECT_TRUE(t.mgr->CommitRunTime(0, k.col, QLatin1String(k.typed)));
        EXPECT_EQ(t.runTime(k.id, programOf(k.col), 1).RunTime(), k.stored);
        EXPECT_EQ(t.c().runGrid.at(0, k.col).text, QLatin1String(k.cell));
        EXPECT_TRUE(t.net.system->saveDirty());
        EXPECT_TRUE(t.net.verify->NeedToRunVer());
    }
    // The value the cell shows: saved, not re-verified.
    Tab t;
    t.mgr->ShowSchedule(kVosk);
    t.clearMarks();
    // A commit that changes nothing still marks the network unsaved. What it leaves out is the
    // verification, which depends on a changed value.
    t.mgr->CommitRunTime(0, kACol, QStringLiteral("0:00"));
    EXPECT_TRUE(t.net.system->saveDirty());
    EXPECT_FALSE(t.net.verify->NeedToRunVer());
}

TEST(ScheduleEditors, runTimeRefused_aboveTheModelsMaximumOrUnreadable_modelUnchangedAndABoxSaysWhy)
{
    struct Case {
        qint32 id;
        int col;
        const char* typed;
        const char* box;
    };
    // The longest entry depends on model and column: 120 minutes for A to C on a Vosk and 720 for
    // its D, 99 on a Dax and 360 on a Kelvo. 12:01, 121, 1:40 and 6:01 lie one minute past it.
    // Minutes after a colon above 59 and texts that are no run time have messages of their own.
    const Case cases[] = {
        {kVosk, kDCol, "13:20", "at most 12:00 (720 minutes)"},
        {kVosk, kDCol, "12:01", "at most 12:00 (720 minutes)"},
        {kVosk, kBCol, "2:30", "program B of a Vosk controller can run: at most 2:00 (120 minutes)"},
        {kVosk, kACol, "3:00", "at most 2:00 (120 minutes)"},
        {kVosk, kACol, "121", "at most 2:00 (120 minutes)"},
        {kVosk, kACol, "99999:59", "at most 2:00"},
        {kDax, kACol, "150", "program A of a Dax controller can run: at most 1:39 (99 minutes)"},
        {kDax, kACol, "1:40", "at most 1:39"},
        {kKelvo, kACol, "6:01", "at most 6:00 (360 minutes)"},
        {kVosk, kACol, "1:75", "the minutes after the colon run from 00 to 59"},
        {kVosk, kACol, "1:60", "00 to 59"},
        {kVosk, kACol, "abc", "is not a run time"},
        {kVosk, kACol, "1:2:3", "is not a run time"},
        {kDax, kACol, "-5", "is not a run time"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        Tab t;
        // 30 is a valid run that differs from every entry in the table, so a refused value that
        // got through would show in the cell and in the controller.
        t.runTime(k.id, programOf(k.col), 1).setRunTime(30);
        t.mgr->ShowSchedule(k.id);
        t.clearMarks();
        t.boxes.expectBoxText(BoxKind::Standard, QLatin1String(k.box), zamo::MessageBoxes::Ok);
        EXPECT_FALSE(t.mgr->CommitRunTime(0, k.col, QLatin1String(k.typed)));
        t.boxes.verify();
        EXPECT_EQ(t.runTime(k.id, programOf(k.col), 1).RunTime(), 30);
        EXPECT_EQ(t.c().runGrid.at(0, k.col).text, QStringLiteral("0:30"));
        EXPECT_FALSE(t.net.system->saveDirty());
        EXPECT_FALSE(t.net.verify->NeedToRunVer());
    }
}

// Every commit of the tab tells the windows once which controller's schedule changed, and that the
// network is unsaved; an entry refused tells nobody.
TEST(ScheduleEditors, eachCommit_tellsTheNotifierOnceWhichControllersScheduleChanged)
{
    Tab t;
    QList<qint32> schedules;
    int saveStates = 0;
    // The slot runs within the emit, so the list is already filled when the commit returns and the
    // test needs no event loop.
    QObject::connect(&t.notifier, &zamo::NetworkNotifier::scheduleChanged, [&](qint32 id) { schedules << id; });
    QObject::connect(&t.notifier, &zamo::NetworkNotifier::saveStateChanged, [&] { ++saveStates; });
    t.mgr->ShowSchedule(kKelvo);
    EXPECT_EQ(saveStates, 0); // showing changes nothing
    EXPECT_TRUE(schedules.isEmpty());
    EXPECT_TRUE(t.mgr->CommitRunTime(0, kACol, QStringLiteral("0:20")));
    EXPECT_EQ(schedules, QList<qint32>{kKelvo});
    EXPECT_EQ(saveStates, 1);
    EXPECT_TRUE(t.net.system->saveDirty());
    // A refused entry must leave both counters as they are: the count of 1 is checked again after
    // it.
    t.boxes.expectBoxText(BoxKind::Standard, QStringLiteral("is not a run time"), zamo::MessageBoxes::Ok);
    EXPECT_FALSE(t.mgr->CommitRunTime(0, kACol, QStringLiteral("abc")));
    t.boxes.verify();
    EXPECT_EQ(saveStates, 1);
    t.mgr->ShowSchedule(kVosk);
    t.mgr->StepSeasonAdjust(1);
    t.mgr->EditSummaryStationName(0, QStringLiteral("Gate"));
    // One from the Kelvo's run time, then one each from the season step and the station name.
    // Changing over to the Vosk in between adds none.
    EXPECT_EQ(saveStates, 3);
    EXPECT_EQ(schedules, (QList<qint32>{kKelvo, kVosk, kVosk}));
}

// A Vosk station runs either in D or in A to C, and the stored run times of its row decide which.
// A run in one group greys the other and closes its editors; setting that run back to 0 opens it
// again.
TEST(ScheduleEditors, voskStationRunsInProgramDOrInAToC)
{
    Tab t;
    t.mgr->ShowSchedule(kVosk);
    // The first run of this station, in program A. It closes D for this row at once, without a
    // refresh.
    t.mgr->CommitRunTime(0, kACol, QStringLiteral("0:10"));
    EXPECT_EQ(t.c().runGrid.at(0, kDCol).shade, Shade::Grey);
    EXPECT_EQ(t.mgr->editorAt(WhichGrid::Run, 0, kDCol).kind, EditorKind::None);
    // A grey cell takes no value either.
    EXPECT_FALSE(t.mgr->CommitRunTime(0, kDCol, QStringLiteral("0:30")));
    EXPECT_EQ(t.runTime(kVosk, 4, 1).RunTime(), 0);
    // To move a station over to D its run in A must be emptied first, since D takes no value
    // before that.
    t.mgr->CommitRunTime(0, kACol, QStringLiteral("0:00"));
    EXPECT_EQ(t.c().runGrid.at(0, kDCol).shade, Shade::Window);
    t.mgr->CommitRunTime(0, kDCol, QStringLiteral("0:30"));
    for (int c : {kACol, kBCol, kCCol}) EXPECT_EQ(t.c().runGrid.at(0, c).shade, Shade::Grey);
    EXPECT_EQ(t.mgr->editorAt(WhichGrid::Run, 0, kBCol).kind, EditorKind::None);
    // The other rows are untouched.
    EXPECT_EQ(t.c().runGrid.at(1, kDCol).shade, Shade::Window);
    // A refill keeps the rule.
    t.mgr->RefreshSummaryData(false);
    // The refresh fills the grid anew, so the grey has to be worked out from the stored run times
    // and cannot just be left over from the commit.
    EXPECT_EQ(t.c().runGrid.at(0, kACol).shade, Shade::Grey);
}

// Follows one start time through an edit: a commit writes the slot in place, and the ordering
// waits for EndStartTimeEdit. Ordering at each commit would move the time to another row while the
// user is still editing this one.
TEST(ScheduleEditors, startTimeCommitOpeningAndEnd)
{
    Tab t;
    auto& a = t.program(kVosk, 1);
    a.setScheduleType(zam::Weekday_st);
    for (int d = 0; d < 7; ++d) a.setWaterDay(zam::EnumDayNames(d), true);
    t.runTime(kVosk, 1, 1).setRunTime(30);
    t.mgr->ShowSchedule(kVosk);
    t.clearMarks();
    const int colA = startCol(1);
    // Opening an "OFF" cell commits nothing.
    EXPECT_EQ(t.mgr->startTimeOnOpening(0, colA), std::nullopt);
    EXPECT_FALSE(t.net.system->saveDirty());
    EXPECT_FALSE(t.net.verify->NeedToRunVer());

    // Row 3 is the second start time while the first is still off, which leaves a gap for the
    // later ordering to close. 13:30 and the 30 minutes of the run give the end of 14:00 two rows
    // below.
    EXPECT_TRUE(t.mgr->CommitStartTime(3, colA, QStringLiteral("1:30 PM")));
    EXPECT_EQ(t.slot(kVosk, 1, 2).StartTime(), QStringLiteral("13:30"));
    EXPECT_EQ(t.c().startGrid.at(3, colA).text, QStringLiteral("13:30"));
    EXPECT_EQ(t.c().startGrid.at(4, colA).text, QStringLiteral("13:30"));
    EXPECT_EQ(t.c().startGrid.at(5, colA).text, QStringLiteral("14:00"));
    EXPECT_EQ(t.c().perStart[0], QStringLiteral("0:30"));
    EXPECT_EQ(t.c().programTotal[0], QStringLiteral("0:30"));
    EXPECT_TRUE(t.net.verify->NeedToRunVer());
    // The same time again, in another form: saved, not re-verified.
    t.clearMarks();
    // 1330 is the same minute as the stored 13:30. The comparison is made on the time and not on
    // the text, so verification is not asked for.
    t.mgr->CommitStartTime(3, colA, QStringLiteral("1330"));
    EXPECT_TRUE(t.net.system->saveDirty());
    EXPECT_FALSE(t.net.verify->NeedToRunVer());
    // Stays in its slot until the edit ends; then packed to the front.
    EXPECT_EQ(t.slot(kVosk, 1, 1).StartTime(), QStringLiteral("OFF"));
    // Ends the edit: the time moves from slot 2 to slot 1, and the grid and the indicators are
    // drawn again from the new order.
    t.mgr->EndStartTimeEdit();
    EXPECT_EQ(t.slot(kVosk, 1, 1).StartTime(), QStringLiteral("13:30"));
    EXPECT_EQ(t.slot(kVosk, 1, 2).StartTime(), QStringLiteral("OFF"));
    EXPECT_EQ(t.c().startGrid.at(0, colA).text, QStringLiteral("13:30"));
    EXPECT_EQ(t.c().used[0].filled[0], true);
    // In 12-hour mode 13:30 is stored as 01:30 PM; "OFF" (or nothing) clears the predicted rows.
    t.shortFormat = QStringLiteral("hh:mm AM/PM");
    t.mgr->CommitStartTime(0, colA, QStringLiteral("13:30"));
    EXPECT_EQ(t.slot(kVosk, 1, 1).StartTime(), QStringLiteral("01:30 PM"));
    // An empty entry is a way to switch a start time off and is stored as "OFF". The predicted
    // rows have to be emptied with it, or the old run would still stand there.
    t.mgr->CommitStartTime(0, colA, QString());
    EXPECT_EQ(t.slot(kVosk, 1, 1).StartTime(), QStringLiteral("OFF"));
    EXPECT_TRUE(t.c().startGrid.at(1, colA).text.isEmpty());
    EXPECT_TRUE(t.c().startGrid.at(2, colA).text.isEmpty());
}

TEST(ScheduleEditors, startTimeRefused_slotUnchangedAndABoxSaysWhy)
{
    // Typed entries are judged more strictly than stored ones: 25:00 is refused here, while the
    // ordering above brings a stored 25:10 down to 23:10. With AM or PM the hour must be 1 to 12,
    // so 13:00 PM is refused, and minutes after a colon need two digits.
    const struct {
        const char* typed;
        const char* box;
    } cases[] = {
        {"12:60", "the minutes after the colon run from 00 to 59"},
        {"25:00", "the hours of a time of day run from 0 to 23"},
        {"24:00", "run from 0 to 23"},
        {"13:00 PM", "from 1 to 12 with AM or PM"},
        {"six", "is not a start time"},
        {"6:3", "is not a start time"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.typed);
        Tab t;
        t.slot(kVosk, 1, 1).setStartTime(QStringLiteral("06:00"));
        t.mgr->ShowSchedule(kVosk);
        t.clearMarks();
        t.boxes.expectBoxText(BoxKind::Standard, QLatin1String(k.box), zamo::MessageBoxes::Ok);
        EXPECT_FALSE(t.mgr->CommitStartTime(0, startCol(1), QLatin1String(k.typed)));
        t.boxes.verify();
        EXPECT_EQ(t.slot(kVosk, 1, 1).StartTime(), QStringLiteral("06:00"));
        EXPECT_EQ(t.c().startGrid.at(0, startCol(1)).text, QStringLiteral("06:00"));
        EXPECT_FALSE(t.net.system->saveDirty());
        EXPECT_FALSE(t.net.verify->NeedToRunVer());
    }
}

// Commits each kind of station cell and checks which marks it sets. A name or a master valve just
// leaves the network unsaved; cycle and soak change how long the program runs and so ask for
// verification too.
TEST(ScheduleEditors, stationCellsCommitAndCycleSoakFollowUp)
{
    Tab t;
    auto& a = t.program(kVosk, 1);
    for (int d = 0; d < 7; ++d) a.setWaterDay(zam::EnumDayNames(d), true);
    t.runTime(kVosk, 1, 1).setRunTime(20);
    t.slot(kVosk, 1, 1).setStartTime(QStringLiteral("06:00"));
    t.mgr->ShowSchedule(kVosk);
    t.clearMarks();
    // Row 6 is station 7. The "(07)" in front belongs to the cell and not to the name, so the
    // station stores "Roses" alone.
    t.mgr->EditSummaryStationName(6, QStringLiteral("Roses"));
    EXPECT_EQ(t.c().runGrid.at(6, kStationCol).text, QStringLiteral("(07) Roses"));
    EXPECT_EQ(t.station(kVosk, 7).StationName(), QStringLiteral("Roses"));
    t.mgr->EditSummaryMasterValve(6, true);
    EXPECT_TRUE(t.station(kVosk, 7).MasterValve());
    EXPECT_EQ(t.c().runGrid.at(6, kValveCol).text, QStringLiteral("On"));
    EXPECT_FALSE(t.net.verify->NeedToRunVer());
    EXPECT_TRUE(t.net.system->saveDirty());

    // The stepper's values: 60 up gives 0, 0 down gives 60; committed once, with its colour.
    EXPECT_EQ(steppedCycleSoak(60, +1), 0);
    EXPECT_EQ(steppedCycleSoak(0, -1), 60);
    EXPECT_EQ(cycleSoakShade(0), Shade::White);
    EXPECT_EQ(cycleSoakShade(60), Shade::Yellow);
    t.mgr->EditSummaryCycleSoak(0, kCycleCol, 60);
    EXPECT_EQ(t.c().runGrid.at(0, kCycleCol), (ScheduleCell{QStringLiteral("60"), Shade::Yellow}));
    EXPECT_EQ(t.station(kVosk, 1).CycleTime(), 60);
    EXPECT_TRUE(t.net.verify->NeedToRunVer());
    // A soak of 10 between cycles of 5 lengthens the run: the predicted rows follow at once.
    const QString endBefore = QStringLiteral("06:20");
    // With the cycle back at 0 the 20 minutes run in one piece from 06:00 and end at 06:20, the
    // value the next steps are compared with.
    t.mgr->EditSummaryCycleSoak(0, kCycleCol, 0);
    EXPECT_EQ(t.c().startGrid.at(2, startCol(1)).text, endBefore);
    t.mgr->EditSummaryCycleSoak(0, kCycleCol, 5);
    t.mgr->EditSummaryCycleSoak(0, kSoakCol, 10);
    // Checks that the end moves and leaves the exact minute open; how cycle and soak lengthen a
    // run is not this test's subject.
    EXPECT_NE(t.c().startGrid.at(2, startCol(1)).text, endBefore);
    // The same value again recomputes nothing and marks no verification.
    t.clearMarks();
    t.mgr->EditSummaryCycleSoak(0, kSoakCol, 10);
    EXPECT_FALSE(t.net.verify->NeedToRunVer());
    // Past the range: nothing.
    t.mgr->EditSummaryCycleSoak(0, kSoakCol, 61);
    EXPECT_EQ(t.station(kVosk, 1).SoakTime(), 10);
}

// ---- steppers -----------------------------------------------------------------------------------------

TEST(ScheduleSteppers, seasonValveDelayCycleAndSnapping)
{
    // The adjust goes round between 10 and 150 in steps of 10. A step that would leave the range
    // lands on the other end: 145 + 10 is past 150 and gives 10, and 15 - 10 is below 10 and gives
    // 150. Values between the tens keep their distance, so 95 goes to 105.
    EXPECT_EQ(steppedSeasonAdjust(150, +1), 10);
    EXPECT_EQ(steppedSeasonAdjust(10, -1), 150);
    EXPECT_EQ(steppedSeasonAdjust(145, +1), 10);
    EXPECT_EQ(steppedSeasonAdjust(15, -1), 150);
    EXPECT_EQ(steppedSeasonAdjust(95, +1), 105);
    // A single step of the valve delay in seconds: where it starts, its direction and where it
    // must land.
    struct V {
        zam::EnumControllerType model;
        bool newVosk;
        int from, d, to;
    };
    // The step grows with the delay. A new Vosk goes by 5 s below 600 and by 300 s from there, a
    // Kelvo by 1 s below 60 and by 60 s from there. At the limit the way down takes the small
    // step, 600 to 595. The ends join: 36000 on a new Vosk, 14400 on a Kelvo, 100 on a Vosk
    // without the flag, where a delay beyond the range such as 300 goes to 0 in either direction.
    const V steps[] = {
        {zam::eVoskController, true, 595, +1, 600},   {zam::eVoskController, true, 600, +1, 900},
        {zam::eVoskController, true, 600, -1, 595},   {zam::eVoskController, true, 0, -1, 36000},
        {zam::eVoskController, true, 36000, +1, 0},   {zam::eVoskController, true, 36000, -1, 35700},
        {zam::eVoskController, false, 0, -1, 100},    {zam::eVoskController, false, 100, +1, 0},
        {zam::eVoskController, false, 100, -1, 95},   {zam::eVoskController, false, 300, +1, 0},
        {zam::eVoskController, false, 300, -1, 0},    {zam::eKelvoController, false, 59, +1, 60},
        {zam::eKelvoController, false, 60, -1, 59},   {zam::eKelvoController, false, 60, +1, 120},
        {zam::eKelvoController, false, 0, -1, 14400}, {zam::eKelvoController, false, 14400, +1, 0},
    };
    for (const V& v : steps)
        EXPECT_EQ(steppedValveDelay(v.model, v.newVosk, v.from, v.d), v.to) << v.model << " " << v.from << " " << v.d;
    EXPECT_EQ(steppedCycleSoak(60, +1), 0);
    EXPECT_EQ(steppedCycleSoak(0, -1), 60);
    // The start grid comes to rest on the first of a start time's three rows. Going down from 0 to
    // 1 moves on to 3, going up from 6 to 5 moves back to 3, and a row that is already a multiple
    // of 3 stays.
    EXPECT_EQ(snappedStartTopRow(1, 0), 3);
    EXPECT_EQ(snappedStartTopRow(5, 6), 3);
    EXPECT_EQ(snappedStartTopRow(6, 3), 6);
}

TEST(ScheduleSteppers, boxesWriteTheControllerAndWarnOnce)
{
    Tab t;
    auto vosk = t.net.con(kVosk);
    // Set before the tab is shown because it decides the range of the valve delay. Without it the
    // steps from 1200 below could not go on to 1500 and 1800.
    vosk->setNewVoskFlag(true);
    vosk->setSeasonAdjust(100);
    t.mgr->ShowSchedule(kVosk);
    t.clearMarks();
    t.mgr->StepSeasonAdjust(+1);
    EXPECT_EQ(vosk->SeasonAdjust(), 110);
    EXPECT_EQ(t.c().seasonShade, Shade::Yellow);
    EXPECT_TRUE(t.net.verify->NeedToRunVer());
    t.mgr->StepSeasonAdjust(-1);
    EXPECT_EQ(t.c().seasonShade, Shade::White);

    // A run time that the adjusted season takes past its column's maximum: one warning naming it.
    t.runTime(kVosk, 1, 3).setRunTime(115);
    // At 110 % both runs pass the 120 minutes of their columns: 115 becomes 126.5 and 118 becomes
    // 129.8. One box must do for the two, and it names program A, the first of them.
    t.runTime(kVosk, 2, 3).setRunTime(118);
    t.mgr->RefreshSummaryData(false);
    t.boxes.expectBoxText(BoxKind::Standard, QStringLiteral("station (03)"), 1);
    t.mgr->StepSeasonAdjust(+1);
    t.boxes.verify();
    EXPECT_TRUE(t.boxes.shown().back().text.contains(QStringLiteral("program A")));

    // The valve delay past 1275 s on a Vosk: warned once, on the step that crosses it.
    vosk->setValveDelay(1200);
    // The delay was written to the controller directly, so the tab is brought up to date before
    // the step.
    t.mgr->RefreshSummaryData(false);
    t.boxes.expectBox(BoxKind::Standard, 1113, 1);
    // From 1200 the step is 300 s and lands on 1500, past the 1275 at which the warning is due.
    t.mgr->StepValveDelay(+1);
    t.boxes.verify();
    EXPECT_EQ(vosk->ValveDelay(), 1500);
    t.mgr->StepValveDelay(+1); // no second warning (an unexpected box fails)
    EXPECT_EQ(vosk->ValveDelay(), 1800);
    // 1800 s are 30 minutes, shown as hours and minutes because the delay is above the Vosk's
    // limit of 600 s.
    EXPECT_EQ(t.c().delayText, QStringLiteral("0:30"));

    // A normal user changes nothing.
    t.userLevel = zamo::Privilege::User;
    // The tab is not shown again after the privilege was lowered, so each of these calls has to
    // check the right itself and cannot rely on the editors being closed.
    t.mgr->StepSeasonAdjust(+1);
    t.mgr->StepValveDelay(+1);
    t.mgr->CommitRunTime(0, kACol, QStringLiteral("0:10"));
    t.mgr->CommitStartTime(0, startCol(1), QStringLiteral("06:00"));
    EXPECT_EQ(vosk->ValveDelay(), 1800);
    EXPECT_EQ(t.runTime(kVosk, 1, 1).RunTime(), 0);
    EXPECT_EQ(t.slot(kVosk, 1, 1).StartTime(), QStringLiteral("OFF"));
}

// A season adjust at which a run would be longer than the controller's image holds is refused before
// any synchronization, with a box naming the station, the program and the run; the adjust stays.
TEST(ScheduleSteppers, seasonAdjustPastWhatTheImageHolds_isRefusedWithItsBox)
{
    // The cases stand in pairs around each model's limit. For a Vosk 959 minutes is the longest
    // run and for a Kelvo 1479, so 936 and 1479 pass while 1008 and 1500 do not. The step down
    // from 10 is included because it comes round to 150 %, the largest adjust of all.
    const struct {
        qint32 controller;
        int program;
        qint64 stored;
        int from; // the adjust before the step
        int direction;
        bool refused;
    } cases[] = {
        {kVosk, 4, 720, 130, +1, true},   // 720 min at 140 %: 1008 min, past 959
        {kVosk, 4, 720, 120, +1, false},  // at 130 %: 936 min, sent
        {kVosk, 4, 720, 10, -1, true},    // down from 10 comes round to 150 %: 1080 min
        {kKelvo, 1, 1000, 140, +1, true}, // 1000 min at 150 %: 1500 min, past 1479
        {kKelvo, 1, 986, 140, +1, false}, // at 150 %: 1479 min, sent
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.controller << " " << c.stored << " from " << c.from);
        Tab t;
        auto controller = t.net.con(c.controller);
        controller->setSeasonAdjust(qint16(c.from));
        t.runTime(c.controller, c.program, 2).setRunTime(qint32(c.stored));
        t.mgr->ShowSchedule(c.controller);
        // The two texts differ by one word, "holds" against "can hold", and neither contains the
        // other, so each branch accepts its own box and not the other one.
        if (c.refused) {
            t.boxes.expectBoxText(BoxKind::Standard, QStringLiteral("longer than the controller holds"), 1);
        } else {
            // Past the column's longest entry only: warned, and sent.
            t.boxes.expectBoxText(BoxKind::Standard, QStringLiteral("longer than the controller can hold"), 1);
        }
        t.mgr->StepSeasonAdjust(c.direction);
        t.boxes.verify();
        if (c.refused) {
            // A refused step must leave the adjust where it was and not at the nearest value that
            // would fit.
            EXPECT_EQ(controller->SeasonAdjust(), c.from);
            // Program 4 gives 'A' + 3, which is the D that the box must name.
            const QString letter(QLatin1Char(char('A' + c.program - 1)));
            EXPECT_TRUE(t.boxes.shown().back().text.contains(QStringLiteral("station (02)")));
            EXPECT_TRUE(t.boxes.shown().back().text.contains(QStringLiteral("program ") + letter));
        } else {
            // Holds for the cases that are let through because none of them wraps round the end of
            // the range.
            EXPECT_EQ(controller->SeasonAdjust(), c.from + 10 * c.direction);
        }
    }
}

// ---- tiles and water days -----------------------------------------------------------------------------

TEST(ScheduleTiles, contentPerScheduleType)
{
    auto texts = zamo::createTextProvider(0);
    zamtest::ProgramNetwork net;
    zam::cProgram p;
    p.setScheduleType(zam::Weekday_st);
    p.setMonday(true);
    p.setThursday(true);
    TileContent t = tileContentOf(p, QStringLiteral("A"), *texts);
    // The days run from Sunday at index 0, so Monday is index 1 and Thursday index 4.
    EXPECT_EQ(t.days, (std::array<bool, 7>{false, true, false, false, true, false, false}));
    EXPECT_EQ(t.nextDate, QStringLiteral("3/5/2026")); // Thursday after Tuesday 3 March
    p.setMonday(false);
    p.setThursday(false);
    EXPECT_EQ(tileContentOf(p, QStringLiteral("A"), *texts).nextDate, QStringLiteral("None"));
    // None agrees with the caption's noun, the next watering: feminine in German and Italian,
    // masculine in French and Spanish.
    const char* const nones[] = {"None", "Aucun", "Nessuna", "Keine", "Ninguno"};
    // The provider is a temporary that lives to the end of the full expression, and the date is
    // compared within it; keeping a reference to the provider beyond that line would not work.
    for (int language = 0; language < 5; ++language)
        EXPECT_EQ(tileContentOf(p, QStringLiteral("A"), *zamo::createTextProvider(language)).nextDate,
                  QString::fromUtf8(nones[language]))
            << language;
    p.setScheduleType(zam::even_st);
    EXPECT_EQ(tileContentOf(p, QStringLiteral("A"), *texts).scheduleText, QStringLiteral("Even"));
    p.setScheduleType(zam::odd_st);
    EXPECT_EQ(tileContentOf(p, QStringLiteral("A"), *texts).scheduleText, QStringLiteral("Odd"));
    p.setScheduleType(zam::interval_st);
    // An interval of 0 is a state the editor can reach. It is shown as "INT 0" and has no next
    // date, so the calculation must not divide or count by it.
    p.setIntervalDays(0);
    t = tileContentOf(p, QStringLiteral("A"), *texts);
    EXPECT_EQ(t.scheduleText, QStringLiteral("INT 0"));
    EXPECT_EQ(t.nextDate, QStringLiteral("None"));
}

// The start grid's row labels set their colon by the language's rule, as the printouts do: "Départ
// réel :" and "Heure de fin :" in French (a no-break space before the colon), "Actual Start:" in English.
TEST(ScheduleGrids, startGridLabels_setTheirColonAsTheLanguageDoes)
{
    const ScheduleLayout l = scheduleLayoutOf(zam::eVoskController, 8);
    // Given as UTF-8 and read with fromUtf8, since the accents and the no-break space take more
    // than one byte each. A plain space before the French colon would fail the comparison.
    const struct {
        int language;
        const char* actual;
        const char* end;
    } cases[] = {{0, "Actual Start:", "End Time:"}, {1, "Départ réel\u00A0:", "Heure de fin\u00A0:"}};
    for (const auto& k : cases) {
        auto texts = zamo::createTextProvider(k.language);
        const ScheduleGrid start = layoutStartTimeGrid(l, *texts);
        EXPECT_EQ(start.at(1, 0).text, QString::fromUtf8(k.actual));
        EXPECT_EQ(start.at(2, 0).text, QString::fromUtf8(k.end));
    }
}

// The next watering date's weekday, inside its line, in lower case where the language writes it so.
TEST(ScheduleWaterDays, nextDateLabel_writesTheWeekdayAsTheLanguageDoesInsideALine)
{
    zamtest::ProgramNetwork net;
    zam::cProgram p;
    p.setScheduleType(zam::Weekday_st);
    // Monday is the one day set, so the weekday expected in the label is fixed: lower case in
    // French and Spanish, with a capital in German.
    p.setMonday(true);
    EXPECT_TRUE(nextDateLabel(p, *zamo::createTextProvider(1)).endsWith(QStringLiteral("(lundi)")));
    EXPECT_TRUE(nextDateLabel(p, *zamo::createTextProvider(3)).endsWith(QStringLiteral("(Montag)")));
    EXPECT_TRUE(nextDateLabel(p, *zamo::createTextProvider(4)).endsWith(QStringLiteral("(lunes)")));
}

// Without a next date the tile reads "none" in the gender of its caption's noun: "Nächste Bewässerung:
// Keine", "Prossima irrigazione: Nessuna", not a port's or a sensor type's word.
TEST(ScheduleTiles, noNextDate_readsNoneAgreeingWithTheCaption)
{
    zamtest::ProgramNetwork net;
    zam::cProgram p;
    // No day is set after this, so the program is of a valid type but never waters, which is what
    // leaves it without a next date.
    p.setScheduleType(zam::Weekday_st);
    const struct {
        int language;
        const char* none;
    } cases[] = {{0, "None"}, {1, "Aucun"}, {2, "Nessuna"}, {3, "Keine"}, {4, "Ninguno"}};
    for (const auto& k : cases) {
        auto texts = zamo::createTextProvider(k.language);
        EXPECT_EQ(tileContentOf(p, QStringLiteral("A"), *texts).nextDate, QString::fromUtf8(k.none)) << k.language;
    }
}

TEST(ScheduleWaterDays, intervalAndRemainingSteps)
{
    // The interval goes round between 0 and 31. The remaining days must stay below it, so
    // shortening 5 to 4 takes a remaining 4 down to 3 and leaves a remaining 2 alone. At an
    // interval of 0 the remaining days are 0, and not the -1 that n - 1 would give.
    EXPECT_EQ(steppedInterval(31, 0, +1).interval, 0);
    EXPECT_EQ(steppedInterval(0, 0, -1).interval, 31);
    IntervalStep s = steppedInterval(5, 4, -1);
    EXPECT_EQ(s.interval, 4);
    EXPECT_EQ(s.remaining, 3); // 4 would reach the interval: n - 1
    s = steppedInterval(5, 2, -1);
    EXPECT_EQ(s.remaining, 2);
    EXPECT_EQ(steppedInterval(1, 0, -1).remaining, 0);
    // The remaining days go round from 0 to the interval less one: 4 of 5 steps up to 0, and 0
    // steps down to 4. With an interval of 0 there is nowhere to go and the value stays 0.
    EXPECT_EQ(steppedRemaining(4, 5, +1), 0);
    EXPECT_EQ(steppedRemaining(0, 5, -1), 4);
    EXPECT_EQ(steppedRemaining(0, 0, +1), 0);

    Tab t;
    t.mgr->ShowSchedule(kVosk);
    auto& a = t.program(kVosk, 1);
    t.clearMarks();
    // The same steps through the presenter, as the water day editor takes them: open, change the
    // program by its number, close. The program is written at each step, and the marks and the
    // tile are checked once the editor has closed.
    t.mgr->WaterDayEditorOpened();
    t.mgr->SetWaterdayType(1, zam::interval_st);
    EXPECT_EQ(a.ScheduleType(), zam::interval_st);
    EXPECT_EQ(a.IntervalDays(), 0);
    t.mgr->SetIntervalDay(1, +1);
    t.mgr->SetIntervalDay(1, +1);
    t.mgr->SetIntervalDay(1, +1);
    EXPECT_EQ(a.IntervalDays(), 3);
    // Counted against the interval of 3 reached above: two steps give 2, and the third would reach
    // 3 and goes back to 0.
    t.mgr->SetRemainingDay(1, +1);
    t.mgr->SetRemainingDay(1, +1);
    EXPECT_EQ(a.RemainingDays(), 2);
    t.mgr->SetRemainingDay(1, +1);
    EXPECT_EQ(a.RemainingDays(), 0);
    t.mgr->SetWaterdayType(1, zam::Weekday_st);
    // Program 1, day 2, which is Tuesday when Sunday is 0. The tile's days below use the same
    // index.
    t.mgr->SetWaterDay(1, 2);
    EXPECT_TRUE(a.Tuesday());
    t.mgr->WaterDayEditorClosed(true);
    EXPECT_TRUE(t.net.system->saveDirty());
    EXPECT_TRUE(t.net.verify->NeedToRunVer());
    EXPECT_TRUE(t.c().tiles[0].days[2]);
    // 3 March 2026 is itself a Tuesday and is today in this test, so the current day counts as the
    // next watering date. The label goes on with the weekday in brackets.
    EXPECT_TRUE(nextDateLabel(a, *t.texts).startsWith(QStringLiteral("Next watering date: 3/3/2026 (")));
}
