// The results chart's builders on the chart model (which keeps every row, bar and style handed to
// it): violation bars, window bars, the program walk of the Site and Controller reports, the System
// and Program reports, and the caught errors.
#include "ModelInternals.h"
#include "OverviewNetwork.h"

#include "core/MessageBoxes.h"
#include "core/ResourceTexts.h"
#include "core/TextProvider.h"
#include "verification/ChartBuilder.h"

#include "zamcore/NonWaterWindow.h"
#include "zamcore/cProgram.h"
#include "zamcore/cRunTime.h"
#include "zamcore/cStartTime.h"
#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

#include <gtest/gtest.h>
#include <set>

using namespace zamo::verification;
using zam::DateTime;

namespace {

// The tests count from this day. The fixture's chart runs from L to L + 2, so an expected day of L
// - 1 or L + 3 lies outside it.
const DateTime kDay = DateTime::fromParts(2024, 5, 15); // a Wednesday
const qint64 L = kDay.dayNumber();

// The type text is passed twice, as the row's type and as its last text. Together with the ID it
// picks the chart row, and the kind picks the bar's style: in these tests "Non Water Window" gives
// 2 and "Maximum Flow" gives 3.
zam::ViolationRow violation(const char* type, qint64 id, DateTime start, DateTime end, const char* kind)
{
    return zam::ViolationList::rowOfTexts(QString::fromLatin1(type), id, QStringLiteral("(01) x"),
                                          zam::ViolationList::startText(start), end, QString::fromLatin1(kind),
                                          QString::fromLatin1(type));
}
// The day is an offset from kDay and may be negative: at(-1, 10, 0) is 10:00 on 14 May 2024.
DateTime at(int day, int hour, int minute)
{
    return kDay.addDays(day).addSeconds(hour * 3600 + minute * 60);
}
// Start times are handed to the model as text, so they are written with the same regional format
// the program uses instead of a fixed "06:00".
QString timeText(int hour, int minute)
{
    return zam::Regional::longTime(DateTime::fromTimeOfDay(hour, minute));
}

// A bar as the tests compare it: minutes, days, style and text.
ChartBar bar(qint32 from, qint32 to, qint64 fromDay, qint64 toDay, int style, const char* text = "")
{
    return {from, to, fromDay, toDay, style, QString::fromLatin1(text), 2};
}

// Keeps the text of every box shown, "E:" before an error box's (a critical icon, titled "Error").
struct RecordedBoxes : zamo::MessageBoxes {
    QStringList texts;
    int msgBox(const QString& text, Buttons, Icon icon, const QString& title) override
    {
        texts << (icon == Critical && title == QStringLiteral("Error") ? QStringLiteral("E:") + text : text);
        return Ok;
    }
    int showDialog(const QString& text, const QString&, int, int, int, int) override
    {
        texts << QStringLiteral("D:") + text;
        return Ok;
    }
};

// The results window as the builder sees it: each showing or hiding of the "no events" notice.
struct RecordedNotice : ResultsChartView {
    std::vector<bool> shown;
    void showNoEvents(bool on) override { shown.push_back(on); }
};

// The fields are the inputs and outputs of a build. A test changes rows, withList or
// verificationDay first and then calls build(), because builder() reads them when it makes a new
// ChartBuilder. The chart is shared by all builds of one test, so a second report meets the rows
// of the first.
struct ChartTest : ::testing::Test {
    zamtest::OverviewNetwork net;
    ScheduleChartModel chart;
    zam::ViolationRows rows;
    // When false, the builder gets a null list instead of an empty one.
    bool withList = true;
    DateTime verificationDay = kDay;
    RecordedBoxes recorded;
    // A reference to the recorder's own list, so boxes shown later appear here without another
    // call.
    const QStringList& boxes = recorded.texts;
    RecordedNotice notice;
    const std::vector<bool>& noEvents = notice.shown;

    // Leaves a network that draws no program bars, so each bar a test finds comes from what that
    // test has set. It can be called again in the middle of a test to return to this state.
    void SetUp() override
    {
        chart.setFirstDate(kDay);
        chart.setLastDay(L + 2);
        // Every program quiet: no water day, every start time off, every run time 0.
        for (const auto& c : *net.system->Controllers()) {
            c->setSeasonAdjust(100);
            c->setValveDelay(0);
            for (const auto& p : *c->Programs()) {
                p->setScheduleType(zam::Weekday_st);
                for (int d = 0; d < 7; ++d) setDay(*p, d, false);
                for (const auto& s : *p->StartTimes()) s->setStartTime(QStringLiteral("OFF"));
                for (const auto& r : *p->RunTimes()) r->setRunTime(0);
            }
        }
    }
    // Days count from 0 for Sunday to 6 for Saturday. Saturday is the default branch, so a number
    // outside the range would also set it.
    static void setDay(zam::cProgram& p, int d, bool on)
    {
        switch (d) {
        case 0: p.setSunday(on); break;
        case 1: p.setMonday(on); break;
        case 2: p.setTuesday(on); break;
        case 3: p.setWednesday(on); break;
        case 4: p.setThursday(on); break;
        case 5: p.setFriday(on); break;
        default: p.setSaturday(on); break;
        }
    }
    // Looks the program up by its number within the controller, where 1 is Program A. A missing
    // program throws, which fails the test at once instead of handing back a null to dereference.
    // The controller itself must exist.
    zam::cProgram& program(qint32 controller, qint32 letter)
    {
        for (const auto& p : *net.con(controller)->Programs())
            if (p->LocalID() == letter) return *p;
        throw std::runtime_error("no program");
    }
    // Program A of Lawn waters every day from the given start times, station 1 for `minutes`.
    zam::cProgram& everyDay(std::vector<QString> starts, qint32 minutes, qint16 season = 100)
    {
        zam::cProgram& p = program(101, 1);
        for (int d = 0; d < 7; ++d) setDay(p, d, true);
        size_t i = 0;
        // The given texts fill the slots in order and the slots left over are turned off: two
        // texts set slots 1 and 2. Texts beyond the last slot are ignored.
        for (const auto& s : *p.StartTimes()) s->setStartTime(i < starts.size() ? starts[i++] : QStringLiteral("OFF"));
        for (const auto& r : *p.RunTimes()) r->setRunTime(r->LocalID() == 1 ? minutes : 0);
        // The season is a percentage applied to the run time: 61 minutes at 50 water for 30.5.
        net.con(101)->setSeasonAdjust(season);
        return p;
    }
    // The recorder takes the place of the real message boxes, so an error report ends up in the
    // boxes list. The builder is given the fixture's own chart, notice and rows, so it must not
    // outlive the test.
    ChartBuilder builder()
    {
        ChartBuilder::Seams seams;
        seams.boxes = &recorded;
        return ChartBuilder(chart, notice, *net.system, withList ? &rows : nullptr, verificationDay, seams);
    }
    // By default the report is for site 10, North, and controller 101, Lawn. No program is passed,
    // so the program report tests call BuildReport themselves.
    void build(ReportKind kind, std::optional<qint32> site = 10, std::optional<qint32> controller = 101)
    {
        builder().BuildReport({kind, site, controller});
    }
    // The leading spaces show a row's depth and are part of the caption, so expected texts must
    // carry them: "North", " Lawn", "   Program A".
    QStringList captions() const
    {
        QStringList out;
        for (const auto& r : chart.rows()) out << r.caption;
        return out;
    }
    // Finds the first row with exactly this caption. A missing row throws, which keeps it apart
    // from a row that exists without bars. The result refers to the chart's own row, so read it
    // before the next build replaces the rows.
    const std::vector<ChartBar>& barsOf(const char* caption) const
    {
        for (const auto& r : chart.rows())
            if (r.caption == QString::fromLatin1(caption)) return r.bars;
        throw std::runtime_error(caption);
    }
};

} // namespace

TEST_F(ChartTest, violationBars_styleByType_acrossMidnight_zeroLengthNothing_dayBeforeIsMinusOne)
{
    // Type and ID must both match for a violation to reach a row. Controller 102 and site 20 are
    // other devices, and controller 10 shares its number with site 10 but must not show on North.
    rows = {violation("Site", 10, at(0, 6, 0), at(0, 6, 30), "Non Water Window"),
            violation("Site", 10, at(0, 23, 50), at(1, 0, 20), "Maximum Flow"),
            violation("Site", 10, at(1, 7, 0), at(1, 7, 0), "Maximum Flow"),
            violation("Site", 10, at(-1, 10, 0), at(-1, 10, 15), "Maximum Flow"),
            violation("Controller", 101, at(1, 8, 0), at(1, 8, 45), "Maximum Flow"),
            violation("Controller", 102, at(1, 8, 0), at(1, 8, 45), "Maximum Flow"),
            violation("Site", 20, at(0, 9, 0), at(0, 9, 5), "Maximum Flow"),
            violation("Controller", 10, at(0, 9, 0), at(0, 9, 5), "Maximum Flow")};
    build(kControllerReport);
    EXPECT_EQ(captions(), (QStringList{"North", " Lawn", "   Program A", "   Program B", "   Program C"}));
    // 23:50 to 00:20 stays one bar, 1430 to 20, with its end on L + 1. The 07:00 to 07:00
    // violation leaves no bar, while the one on the day before is kept as L - 1 although the chart
    // starts at L.
    EXPECT_EQ(barsOf("North"), (std::vector<ChartBar>{bar(360, 390, L, L, 2), bar(1430, 20, L, L + 1, 3),
                                                      bar(600, 615, L - 1, L - 1, 3)}));
    EXPECT_EQ(barsOf(" Lawn"), (std::vector<ChartBar>{bar(480, 525, L + 1, L + 1, 3)}));
    EXPECT_TRUE(chart.rows()[0].emphasis);
    EXPECT_FALSE(chart.rows()[1].emphasis);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(ChartTest, systemReport_everyViolationOnTheSystemRow_sitesRepeatTheirOwn_noListDrawsNone)
{
    rows = {violation("Site", 10, at(0, 6, 0), at(0, 6, 30), "Maximum Flow"),
            violation("Controller", 101, at(0, 7, 0), at(0, 7, 30), "Maximum Flow"),
            violation("Site", 20, at(1, 8, 0), at(1, 8, 30), "Non Water Window")};
    build(kSystemReport);
    EXPECT_EQ(captions(), (QStringList{"SYSTEM", "North", " Lawn", " Beds", "South", " Orchard", "East"}));
    EXPECT_EQ(barsOf("SYSTEM"),
              (std::vector<ChartBar>{bar(360, 390, L, L, 3), bar(420, 450, L, L, 3), bar(480, 510, L + 1, L + 1, 2)}));
    EXPECT_FALSE(chart.rows()[0].emphasis);
    EXPECT_EQ(barsOf("North"), (std::vector<ChartBar>{bar(360, 390, L, L, 3)}));
    EXPECT_EQ(barsOf("South"), (std::vector<ChartBar>{bar(480, 510, L + 1, L + 1, 2)}));
    EXPECT_TRUE(barsOf(" Lawn").empty()); // controller violations lie on the SYSTEM row only
    for (size_t r = 1; r < chart.rows().size(); ++r) EXPECT_TRUE(chart.rows()[r].emphasis);

    // With no list the same seven rows are built again without bars. The count also shows that the
    // second report replaces the first instead of adding to it.
    withList = false;
    build(kSystemReport);
    EXPECT_EQ(captions().size(), 7);
    for (const auto& r : chart.rows()) EXPECT_TRUE(r.bars.empty());
}

TEST_F(ChartTest, programWalk_controllerAndSiteReports_asATable)
{
    // Each case gives program A's settings and the bars they lead to. The end is start plus
    // adjusted run time, with halves going to the even minute: 361 + 30.5 = 391.5 becomes 392, but
    // 360 + 30.5 = 390.5 becomes 390. An end past midnight is not folded back: 1410 + 60 stays
    // 1470 on day L. A run time of 0 gives a bar of no length in the Controller report and none in
    // the Site report.
    struct Case {
        const char* name;
        std::vector<QString> starts;
        qint32 minutes;
        qint16 season;
        const char* predicted; // predicted start of slot 1, "" for none
        bool waters;
        std::vector<ChartBar> controllerBars; // on "   Program A", for day L only (the walk repeats it)
        std::vector<ChartBar> siteBars;       // on " Lawn", day L only
    } cases[] = {
        {"06:00 for an hour",
         {timeText(6, 0)},
         60,
         100,
         "",
         true,
         {bar(360, 420, L, L, 1, "A")},
         {bar(360, 420, L, L, 1, "A")}},
        {"23:30 for an hour runs past 1439",
         {timeText(23, 30)},
         60,
         100,
         "",
         true,
         {bar(1410, 1470, L, L, 1, "A")},
         {bar(1410, 1470, L, L, 1, "A")}},
        {"361 + 30.5 min rounds to the even 392",
         {timeText(6, 1)},
         61,
         50,
         "",
         true,
         {bar(361, 392, L, L, 1, "A")},
         {bar(361, 392, L, L, 1, "A")}},
        {"360 + 30.5 min rounds to the even 390",
         {timeText(6, 0)},
         61,
         50,
         "",
         true,
         {bar(360, 390, L, L, 1, "A")},
         {bar(360, 390, L, L, 1, "A")}},
        {"no run time: a tick in the Controller report only",
         {timeText(6, 0)},
         0,
         100,
         "",
         true,
         {bar(360, 360, L, L, 1, "A")},
         {}},
        {"the predicted start wins over the set one",
         {timeText(6, 0)},
         60,
         100,
         "07:15",
         true,
         {bar(435, 495, L, L, 1, "A")},
         {bar(435, 495, L, L, 1, "A")}},
        {"an OFF slot draws nothing",
         {QStringLiteral("OFF"), timeText(5, 0)},
         60,
         100,
         "",
         true,
         {bar(300, 360, L, L, 1, "A")},
         {bar(300, 360, L, L, 1, "A")}},
        {"no water day: an empty row, nothing in the Site report", {timeText(6, 0)}, 60, 100, "", false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework runs this once for the whole table, so it is called here to clear
        // what the previous case set on the shared network.
        SetUp();
        zam::cProgram& p = everyDay(c.starts, c.minutes, c.season);
        if (!c.waters)
            for (int d = 0; d < 7; ++d) setDay(p, d, false);
        // An empty text begins with the terminating zero, so this is false for cases without a
        // predicted start. "07:15" is cut into 7 and 15, which makes the expected start 435.
        if (*c.predicted) {
            auto slot = *p.StartTimes()->begin();
            zam::ModelInternals::setPredictedStart(*slot, zam::Regional::longTime(DateTime::fromTimeOfDay(
                                                              QString::fromLatin1(c.predicted).left(2).toInt(),
                                                              QString::fromLatin1(c.predicted).mid(3).toInt())));
        }
        // The walk draws the same bars on each water day, so comparing day L alone is enough for
        // minutes, style and text. Which days are drawn is checked apart from that.
        auto dayL = [](const std::vector<ChartBar>& bars) {
            std::vector<ChartBar> out;
            for (const auto& b : bars)
                if (b.startDay == L) out.push_back(b);
            return out;
        };
        build(kControllerReport);
        const auto& programBars = barsOf("   Program A");
        EXPECT_EQ(dayL(programBars), c.controllerBars);
        // Water days from L on, one past N + 2 in the Controller report, up to N + 2 in the Site report.
        std::set<qint64> days;
        // A set, so that several bars on one day count once. With the chart ending on L + 2, the
        // days run to L + 5 in this report and to L + 4 in the Site report below.
        for (const auto& b : programBars) days.insert(b.startDay);
        if (!c.controllerBars.empty()) {
            EXPECT_EQ(days, (std::set<qint64>{L, L + 1, L + 2, L + 3, L + 4, L + 5}));
        }
        build(kSiteReport);
        const auto& siteBars = barsOf(" Lawn");
        EXPECT_EQ(dayL(siteBars), c.siteBars);
        days.clear();
        for (const auto& b : siteBars) days.insert(b.startDay);
        // Asks about the site's own bars, not the controller's: with a run time of 0 the
        // Controller report has ticks while this row is empty.
        if (!c.siteBars.empty()) {
            EXPECT_EQ(days, (std::set<qint64>{L, L + 1, L + 2, L + 3, L + 4}));
        }
        // A site interface gets no row.
        EXPECT_EQ(captions(), (QStringList{"North", " Lawn", " Beds"}));
    }
}

TEST_F(ChartTest, windowBars_dailyAcrossMidnight_onceInAndOutOfRange)
{
    auto windows = net.con(101)->NonWaterBlocks();
    ASSERT_TRUE(windows);
    // The daily window began ten days before the chart, yet is drawn on each chart day from 22:00
    // to 06:00 of the next. The single window on day 1 is drawn once, and the one on day 20 falls
    // outside the chart and is not drawn.
    windows->Add(1, 101, 2, at(-10, 22, 0), at(-9, 6, 0), zam::daily, QString());
    windows->Add(2, 101, 2, at(1, 9, 0), at(1, 10, 0), zam::once, QString());
    windows->Add(3, 101, 2, at(20, 9, 0), at(20, 10, 0), zam::once, QString());
    build(kControllerReport);
    std::vector<ChartBar> expected;
    // The bars come day by day, and on day 1 the daily window precedes the single one. No bar
    // starts on L - 1, although the night before the chart would reach 06:00 on its first day.
    for (qint64 k = 0; k <= 2; ++k) {
        expected.push_back(bar(1320, 360, L + k, L + k + 1, 4));
        if (k == 1) expected.push_back(bar(540, 600, L + 1, L + 1, 4));
    }
    EXPECT_EQ(barsOf(" Lawn"), expected);
}

TEST_F(ChartTest, firstDateAfterNoon_keepsItsDay_andTheTimePositionIsTheStartTime)
{
    // 13:00 is past the middle of the day, so a day number that was rounded instead of cut would
    // become L + 1 and shift each bar by a day.
    chart.setFirstDate(at(0, 13, 0));
    verificationDay = at(0, 13, 0);
    everyDay({timeText(6, 0)}, 60);
    build(kControllerReport);
    EXPECT_EQ(barsOf("   Program A").front().startDay, L);
    EXPECT_EQ(chart.timePosition(), 780);

    // Only the verification day changes here and the chart's first date stays at 13:00. The
    // position becomes 6 * 60 + 30 = 390, so it follows the verification day, and it does so even
    // for a kind that builds no rows.
    verificationDay = at(0, 6, 30);
    build(kNoReport);
    EXPECT_TRUE(chart.rows().empty() == false); // an unknown kind builds nothing: the last report stays
    EXPECT_EQ(chart.timePosition(), 390);
    verificationDay = kDay;
    build(kSystemReport);
    EXPECT_EQ(chart.timePosition(), 0);
}

TEST_F(ChartTest, missingDevices_areReportedInTheirReportsBox_andTheReportStops)
{
    build(kControllerReport, 10, 999);
    // Stops the test here if there is no box, since the next lines index the first one.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].endsWith(QStringLiteral(" received in DisplayControllerReport"))) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("CON999")));
    EXPECT_EQ(captions(), (QStringList{"North"})); // what was added stays
    build(kSiteReport, 999);
    EXPECT_TRUE(boxes.last().endsWith(QStringLiteral(" received in DisplaySiteReport")));
    // Neither a site nor a program is given. The recorder keeps each call, so the last entry is
    // the state the window is left in.
    builder().BuildReport({kProgramReport, {}, 101}, std::nullopt);
    EXPECT_EQ(noEvents.back(), true); // no program chosen: the no-events notice
}

TEST_F(ChartTest, programReport_listsTheNextWaterDaysStartTimes_fromTheirPredictedStarts)
{
    // Both slots have a set start, but only slot 1 gets a predicted one, at 06:10. Its bar
    // therefore runs from 370 to 430 and not from 360.
    zam::cProgram& p = everyDay({timeText(6, 0), timeText(8, 0)}, 60);
    auto it = p.StartTimes()->begin();
    zam::ModelInternals::setPredictedStart(**it, timeText(6, 10));
    builder().BuildReport({kProgramReport, {}, 101}, p.ProgramID());
    const QStringList head = captions().mid(0, 4);
    EXPECT_EQ(head, (QStringList{"Lawn", " Program A", "  Start Time: 1", "  Start Time: 2"}));
    // This report goes by the current date, not by kDay. The program waters on all seven days, so
    // its next water day is today on whatever weekday the test runs.
    const qint64 today = zam::DateTime::today().dayNumber();
    EXPECT_EQ(barsOf("  Start Time: 1"), (std::vector<ChartBar>{bar(370, 430, today, today, 1, "A")}));
    EXPECT_TRUE(barsOf("  Start Time: 2").empty()); // no predicted start: no fall-back here
}

// The chart's own rows in the program's language: a program by the Scheduling tab's word for it, a
// start time by the tab's word joined to its number by the language's colon (French's after a no-break
// space).
TEST_F(ChartTest, programAndStartTimeRows_readInTheProgramsLanguage)
{
    const struct {
        int language;
        const char16_t* program;
        const char16_t* startTime;
    } cases[] = {{0, u" Program A", u"  Start Time: 1"},
                 {1, u" Programme A", u"  D\u00E9part\u00A0: 1"},
                 {2, u" Programma A", u"  Ora di avvio: 1"},
                 {3, u" Programm A", u"  Startzeit: 1"},
                 {4, u" Programa A", u"  Hora de inicio: 1"}};
    zam::cProgram& p = everyDay({timeText(6, 0)}, 60);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        const auto texts = zamo::createTextProvider(c.language);
        ChartBuilder program = builder();
        // The captions are set before the report is built, because the rows get their texts while
        // it is being built.
        program.setCaptions(rowCaptions(*texts));
        program.BuildReport({kProgramReport, {}, 101}, p.ProgramID());
        // Skips the first row, which is the controller's own name and not a translated word.
        EXPECT_EQ(captions().mid(1, 2), (QStringList{QString::fromUtf16(c.program), QString::fromUtf16(c.startTime)}));
        ChartBuilder controller = builder();
        controller.setCaptions(rowCaptions(*texts));
        controller.BuildReport({kControllerReport, 10, 101});
        // The same program word stands two spaces deeper here, below the site and the controller.
        // The device names stay as they are in every language.
        EXPECT_EQ(captions().value(2), QStringLiteral("  ") + QString::fromUtf16(c.program));
        EXPECT_EQ(captions().value(0), QStringLiteral("North"));
    }
}

TEST_F(ChartTest, styles_sixInOrder_andTheSpareSetOfFour)
{
    ChartBuilder::setupStyles(chart);
    ASSERT_EQ(chart.styles().size(), 6u);
    const quint32 colours[6] = {0x0000FF00, 0x000000FF, 0x0000FFFF, 0x00FF0000, 0x0000FFFF, 0x00FF0000};
    // Style numbers start at 1 while the array starts at 0, hence s - 1. Styles 3 and 5 share a
    // colour, as do 4 and 6, so a colour alone does not tell which style was used.
    for (int s = 1; s <= 6; ++s) EXPECT_EQ(chart.colourOf(s), colours[s - 1]) << s;
    ScheduleChartModel other;
    ChartBuilder::LoadStyles2(other);
    ASSERT_EQ(other.styles().size(), 4u);
    EXPECT_EQ(other.colourOf(1), 0x00C4FFFFu);
    // The list itself is indexed from 0, so this is the fourth style, which has no colour of its
    // own.
    EXPECT_FALSE(other.styles()[3].hasColour);
}

// The windows of one device on the first day: its type and ID choose the windows, a site draws on
// row 1 and any other type on row 2; start and end are the windows' minutes whatever their dates and
// repetition, and an end before the start is drawn as it stands.
TEST_F(ChartTest, deviceWindowBars_theDevicesOwnWindows_onTheRowOfItsType)
{
    // The IDs overlap on purpose: 10 is used by a location and by a controller, so a match on the
    // ID alone would put the 12:00 window on the site's row as well. Location 101 has no window
    // and must leave both rows empty.
    zam::NonWaterWindows windows;
    windows.Add(1, 10, zam::eLocationType, at(0, 6, 0), at(0, 7, 30), zam::once, QString());
    windows.Add(2, 101, zam::eControllerType, at(3, 22, 0), at(4, 5, 0), zam::daily, QString());
    windows.Add(3, 10, zam::eControllerType, at(-2, 12, 0), at(-2, 12, 45), zam::weekly, QString());
    windows.Add(4, 101, zam::eControllerType, at(0, 9, 15), at(0, 9, 15), zam::once, QString());
    windows.Add(5, 1, zam::eSystemType, at(1, 1, 0), at(1, 2, 0), zam::once, QString());
    struct Case {
        qint32 type;
        qint32 id;
        std::vector<ChartBar> row1, row2;
    };
    // Each bar lies on L whatever the window's date. The one from 22:00 on day 3 to 05:00 on day 4
    // becomes 1320 to 300 with both days L, and the window of no length at 09:15 is kept as 555 to
    // 555.
    const Case cases[] = {
        {zam::eLocationType, 10, {bar(360, 450, L, L, 4)}, {}},
        {zam::eControllerType, 101, {}, {bar(1320, 300, L, L, 4), bar(555, 555, L, L, 4)}},
        {zam::eControllerType, 10, {}, {bar(720, 765, L, L, 4)}},
        {zam::eSystemType, 1, {}, {bar(60, 120, L, L, 4)}},
        {zam::eLocationType, 101, {}, {}},
    };
    for (const Case& c : cases) {
        chart.clear();
        // The bars go to rows by position, so the rows must exist before the call. Row 0 is there
        // to show that nothing lands on it.
        for (const char* caption : {"row 0", "row 1", "row 2"}) chart.addRow(QString::fromLatin1(caption));
        builder().AddDeviceWindowBars(windows, c.type, c.id);
        EXPECT_TRUE(barsOf("row 0").empty()) << c.type << " " << c.id;
        EXPECT_EQ(barsOf("row 1"), c.row1) << c.type << " " << c.id;
        EXPECT_EQ(barsOf("row 2"), c.row2) << c.type << " " << c.id;
    }
}

// The calendar days from 1 January 1900 to a date's text: the time of day does not count, a date
// before it counts back, and a text that is no date is a type mismatch.
TEST(ChartBuilderDays, daysSince1900_countsCalendarDaysToTheDateRead)
{
    // The texts put the month first, so the locale is fixed to read them alike on any machine.
    zam::Regional::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    // 1 March 1900 is 31 + 28 = 59, as 1900 was no leap year. 1 January 2000 is 100 * 365 + 24
    // leap days = 36524.
    const std::pair<const char*, qint64> cases[] = {
        {"1/1/1900", 0},
        {"1/2/1900", 1},
        {"12/31/1899", -1},
        {"3/1/1900", 59},
        {"1/1/2000", 36524},
        {"5/15/2024 11:59:59 PM", 45425},
        {"5/15/2024 12:00:01 AM", 45425},
    };
    for (const auto& [text, days] : cases)
        EXPECT_EQ(ChartBuilder::DaysSince1900(QString::fromLatin1(text)), days) << text;
    // Caught by hand because the error's number is checked as well as its type.
    try {
        ChartBuilder::DaysSince1900(QStringLiteral("no date"));
        ADD_FAILURE() << "a text that is no date was read";
    } catch (const zam::ZamError& e) {
        EXPECT_EQ(e.number(), zam::errTypeMismatch);
    }
    // Drops the fixed locale again, so that tests running later in the same process do not inherit
    // it.
    zam::Regional::setLocale(std::nullopt);
}

// The chart's own geometry: bars past 1439 run on, the range clips, zero length ticks.
TEST_F(ChartTest, chartSegments_runOnClipAndTick)
{
    // The segments are what is left of a bar on each chart day. 1410 to 1470 splits into 1410 to
    // 1440 on L and 0 to 30 on L + 1. A bar from 22:00 on L + 2 loses its part on L + 3, and one
    // from L - 1 keeps only 0 to 20 on L. Equal minutes still give a segment, but an end before
    // the start on the same day gives none.
    struct Case {
        ChartBar bar;
        std::vector<DaySegment> segments;
    } cases[] = {
        {bar(360, 420, L, L, 1), {{L, 360, 420}}},
        {bar(1410, 1470, L, L, 1), {{L, 1410, 1440}, {L + 1, 0, 30}}},
        {bar(1320, 360, L + 2, L + 3, 4), {{L + 2, 1320, 1440}}},
        {bar(600, 615, L - 1, L - 1, 3), {}},
        {bar(1430, 20, L - 1, L, 3), {{L, 0, 20}}},
        {bar(360, 360, L + 1, L + 1, 1), {{L + 1, 360, 360}}},
        {bar(400, 300, L, L, 1), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(chart.segments(c.bar), c.segments) << c.bar.startMinute;
    // Both ends count: L, L + 1 and L + 2.
    EXPECT_EQ(chart.dayCount(), 3);
    chart.setTimeLabels(false, QStringLiteral("am"), QStringLiteral("pm"));
    EXPECT_EQ(chart.hourLabel(0), QStringLiteral("12 am"));
    EXPECT_EQ(chart.hourLabel(13), QStringLiteral("1 pm"));
    chart.setTimeLabels(true, {}, {});
    EXPECT_EQ(chart.hourLabel(6), QStringLiteral("06:00"));
}

TEST_F(ChartTest, paintOrder_longerBarsFirst_soAViolationStaysOnTopOfItsWindow)
{
    // The lengths are 60, 90, 480 and 60 minutes. The third bar ends on the next day, so its
    // length is 1440 - 1320 + 360 and not a negative number.
    ChartRow row{QStringLiteral("r"),
                 false,
                 {bar(360, 420, L, L, 2), bar(330, 420, L, L, 4), bar(1320, 360, L, L + 1, 4), bar(500, 560, L, L, 3)}};
    std::vector<int> styles;
    // Style and start are packed into one number to compare the order: style 4 from 1320 gives
    // 5320. The two bars of 60 minutes come out as they stand in the row, 2360 before 3500.
    for (const ChartBar* b : ScheduleChartModel::paintOrder(row)) styles.push_back(b->style * 1000 + b->startMinute);
    EXPECT_EQ(styles, (std::vector<int>{5320, 4330, 2360, 3500}));
}
