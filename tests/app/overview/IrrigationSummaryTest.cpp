// The printed irrigation summary on the recording printer: bands, tables and rows of each day, the
// page ends, the default ranges and a failure that abandons the document.
#include "overview/IrrigationSummary.h"
#include "HeldPrediction.h"
#include "OverviewNetwork.h"
#include "OverviewTestPorts.h"
#include "overview/OverviewRows.h"
#include "zamcore/WorkProgress.h"

#include "core/GlobalValues.h"
#include "core/ResourceTexts.h"
#include "reports/RecordingSurface.h"
#include "zamcore/Controllers.h"
#include "zamcore/NonWaterWindow.h"
#include "zamcore/cController.h"
#include "zamcore/cEvent.h"
#include "zamcore/cNote.h"
#include "zamcore/cProgram.h"
#include "zamcore/cSystem.h"
#include "zamplatform/Regional.h"
#include "zamplatform/ZamError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

using namespace zamo::overview;
using zam::DateTime;
using zamo::RecordingSurface;
namespace R = zam::Regional;

namespace {

DateTime d(int y, int m, int day, int h = 0, int min = 0)
{
    return DateTime::fromParts(y, m, day, h, min);
}

QStringList textsOf(const std::vector<RecordingSurface::Item>& items)
{
    QStringList out;
    for (const auto& i : items) out << i.text;
    return out;
}

class IrrigationSummaryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        texts = zamo::createTextProvider(0);
        auto lawn = net.con(101);
        lawn->setSensorType(2, zam::eRainSensor);
        auto program = lawn->Programs()->Item(1);
        program->Events_prg()->Add(1, 1, 1, 1, 1, d(2025, 6, 10), d(2025, 6, 10, 5), 3725, 60);
        program->Events_prg()->Add(2, 2, 1, 2, 2, d(2025, 6, 11), d(2025, 6, 11, 5), 59, 60);
        lawn->Alarms()->Add(12, 1, 101, 130, QStringLiteral("6/10/2025"), QStringLiteral("6/10/2025 1:00:00 AM"), 125,
                            false, true);
        lawn->NonWaterBlocks()->Add(7, 101, 2, d(2025, 6, 10, 8), d(2025, 6, 10, 9), 2, QStringLiteral("mowing"));
        auto systemWindows = std::make_shared<zam::NonWaterWindows>();
        systemWindows->Add(5, 1, 0, d(2025, 6, 3), d(2025, 6, 4), 1, QStringLiteral("daily from the 3rd"));
        net.system->setNonWaterBlocks(systemWindows);
        net.system->Notes()->Add(1, d(2025, 6, 17), QStringLiteral("weekly"), 1);
        net.system->Notes()->Add(2, d(2025, 5, 10), QStringLiteral("monthly"), 2);
    }

    SummaryOptions days(DateTime from, DateTime to) const
    {
        SummaryOptions o;
        o.startDate = from;
        o.endDate = to;
        return o;
    }

    zamtest::OverviewNetwork net;
    std::shared_ptr<zamo::TextProvider> texts;
    // The events filed above stand for the prediction.
    zamtest::FunctionPrediction held{zamtest::heldPrediction(net.system)};
};

TEST_F(IrrigationSummaryTest, aDay_printsItsBand_eventsWindowsAndNotes_inColumns)
{
    RecordingSurface surface; // 15120 x 11520 twips, lines of 240: 48 lines a page
    PrintSystemIrrigationSummary(surface, *net.system, *texts, days(d(2025, 6, 10), d(2025, 6, 10)), &held,
                                 d(2025, 6, 1));
    const auto items = surface.texts();
    QStringList printed = textsOf(items);
    printed.removeAll(QString());
    const QString rain = zamo::GlobalValues::GetSensorTypeName(zam::eRainSensor);
    const QString weekday = R::format(d(2025, 6, 10), QStringLiteral("dddd"));
    QStringList expected{
        "System Irrigation Summary",
        "From: " + R::shortDate(d(2025, 6, 10)),
        "To: " + R::shortDate(d(2025, 6, 10)),
        "Date:  " + R::shortDate(d(2025, 6, 10)),
        "Events",
        "Site Name",
        "Controller Name",
        "Station Name",
        "Event Type",
        "Start Time",
        "Runtime",
        "Description",
        "(01) North",
        "(02) Lawn",
        "(01) Valve 1",
        "Watering event",
        R::longTime(d(2025, 6, 10, 5)),
        "1:02",
        "Program A",
        // The alarm's description, wider than the last column, wraps onto three lines of it.
        "North",
        "Lawn",
        " ",
        "Alarm",
        R::longTime(d(2025, 6, 10, 1)),
        "2:05",
        "Rain-Tesk/Zavi-",
        "Tesk - Sensor 2",
        "off",
        "Non Water Windows",
        "Type",
        "Start Time",
        "End Time",
        "Repeats",
        "Note",
        "(Controller) Lawn",
        weekday + " " + R::longTime(d(2025, 6, 10, 8)),
        weekday + " " + R::longTime(d(2025, 6, 10, 9)),
        "Weekly",
        "mowing",
        texts->text(164),
        "Repeats",
        "Message",
        "Date",
        "Monthly",
        "monthly",
        R::shortDate(d(2025, 5, 10)),
    };
    // Blank lines fill the page up to three lines above its foot (title 3, band 3, three headings of
    // 3, four rows, one of three lines: 21 lines used of 48), then the foot.
    ASSERT_EQ(rain + " - " + texts->text(895), QStringLiteral("Rain-Tesk/Zavi-Tesk - Sensor 2 off"));
    for (int i = 0; i < 48 - 3 - 21; ++i) expected << " ";
    expected << "  "
             << "Page 1 of 1";
    EXPECT_EQ(printed, expected);

    // Columns: the events table has seven of 15120 / 7 = 2160 twips, the windows six, the notes five.
    auto xOf = [&](const QString& text) {
        for (const auto& i : items)
            if (i.text == text) return i.x;
        return -1.0;
    };
    EXPECT_EQ(xOf("Description"), 6 * 2160.0);
    EXPECT_EQ(xOf("mowing"), 4 * 2520.0);
    EXPECT_EQ(xOf("Date"), 2 * 3024.0);
    EXPECT_EQ(xOf("System Irrigation Summary"), (15120.0 - 120.0 * 25) / 2);
    // The grey band behind the date, two lines high.
    int bands = 0;
    for (const auto& i : surface.items())
        if (i.kind == RecordingSurface::Kind::FilledBox) {
            ++bands;
            EXPECT_EQ(i.colour, QColor(224, 224, 224));
            EXPECT_EQ(i.y2 - i.y, 480.0);
        }
    EXPECT_EQ(bands, 1);
    EXPECT_EQ(surface.items().back().kind, RecordingSurface::Kind::DocEnd);
    EXPECT_EQ(surface.pageEnds(), 0);
}

TEST_F(IrrigationSummaryTest, kindsAndRecurrences_chooseWhatADayLists)
{
    struct Case {
        const char* what;
        DateTime day;
        bool watering, windows, alarms, notes;
        QStringList has;
        QStringList hasNot;
    };
    const Case cases[] = {
        // "(System) Green Valley" is wider than its column: it wraps after "Green".
        {"a daily window on its stored start only",
         d(2025, 6, 3),
         true,
         true,
         true,
         true,
         {"(System) Green", "Valley"},
         {}},
        {"and not the day after", d(2025, 6, 4), true, true, true, true, {"Non Water Windows"}, {"(System) Green"}},
        {"a weekly note from its date on", d(2025, 6, 24), true, true, true, true, {"weekly"}, {}},
        {"not before it", d(2025, 6, 3), true, true, true, true, {}, {"weekly"}},
        {"a run of 59 seconds", d(2025, 6, 11), true, true, true, true, {"0:00", "Program B"}, {}},
        {"windows only: an empty events heading",
         d(2025, 6, 10),
         false,
         true,
         false,
         false,
         {"Events", "(Controller) Lawn"},
         {"Watering event", "Alarm", "Message"}},
        {"nothing chosen: bands only",
         d(2025, 6, 10),
         false,
         false,
         false,
         false,
         {},
         {"Events", "Non Water Windows", "Message"}},
    };
    for (const Case& c : cases) {
        RecordingSurface surface;
        SummaryOptions o = days(c.day, c.day);
        o.wateringEvents = c.watering;
        o.nonWaterWins = c.windows;
        o.alarms = c.alarms;
        o.notes = c.notes;
        PrintSystemIrrigationSummary(surface, *net.system, *texts, o, &held, d(2025, 6, 1));
        const QStringList printed = textsOf(surface.texts());
        EXPECT_TRUE(printed.contains("Date:  " + R::shortDate(c.day))) << c.what;
        for (const QString& t : c.has) EXPECT_TRUE(printed.contains(t)) << c.what << " " << t.toStdString();
        for (const QString& t : c.hasNot) EXPECT_FALSE(printed.contains(t)) << c.what << " " << t.toStdString();
    }
}

TEST_F(IrrigationSummaryTest, pages_endWithTheirNumber_andBlocksNeverStartNearTheFoot)
{
    RecordingSurface surface(15120, 11520, 240);
    PrintSystemIrrigationSummary(surface, *net.system, *texts, days(d(2025, 6, 1), d(2025, 6, 30)), &held,
                                 d(2025, 6, 1));
    const int pages = surface.pageEnds() + 1;
    EXPECT_GT(pages, 5);
    for (int page = 1; page <= pages; ++page) {
        const auto onPage = surface.textsOnPage(page);
        ASSERT_FALSE(onPage.empty()) << page;
        EXPECT_EQ(onPage.back().text, QStringLiteral("Page %1 of %2").arg(page).arg(pages)) << page;
        // The foot stands on the page (48 lines of 240 twips).
        EXPECT_LE(onPage.back().y, 11520.0 - 240.0) << page;
        // No day band starts within the last six lines: its first line, the blank one two lines
        // above its date, stands before line 48 - 6.
        for (const auto& i : onPage)
            if (i.text.startsWith(QStringLiteral("Date:  "))) {
                EXPECT_LT(i.y - 2 * 240.0, 240.0 * (48 - 6)) << page;
            }
    }
    // Every day is there once, its band named again only at the top of the pages it goes on to.
    QStringList bands;
    for (const auto& i : surface.texts())
        if (i.text.startsWith(QStringLiteral("Date:  ")) && (bands.isEmpty() || bands.last() != i.text))
            bands << i.text;
    EXPECT_EQ(bands.size(), 30);

    // A start after the end: the title, the filler, the foot.
    RecordingSurface empty;
    PrintSystemIrrigationSummary(empty, *net.system, *texts, days(d(2025, 6, 2), d(2025, 6, 1)), &held, d(2025, 6, 1));
    const QStringList printed = textsOf(empty.texts());
    EXPECT_EQ(printed.count(QStringLiteral(" ")), 48 - 3 - 3);
    EXPECT_EQ(printed.last(), QStringLiteral("Page 1 of 1"));
    EXPECT_EQ(empty.pageEnds(), 0);
}

// On any page height a day's band stands on the page of its events' heading and first row, and a
// table's heading on the page of its first row: no heading ends a page whose next opens with its rows.
TEST_F(IrrigationSummaryTest, headings_stayWithTheirFirstRow_onEveryPageHeight)
{
    const QString date = texts->text(634);
    const QStringList headingTexts{texts->text(725), texts->text(726), texts->text(296), texts->text(727),
                                   texts->text(728), texts->text(143), texts->text(729), texts->text(139),
                                   texts->text(320), texts->text(148), texts->text(149), texts->text(150),
                                   texts->text(283), texts->text(164), texts->text(732), texts->text(136)};
    const QStringList newBlock{texts->text(320), texts->text(164)};
    int checked = 0;
    for (int lines = 14; lines <= 40; ++lines) {
        RecordingSurface surface(15120, lines * 240.0, 240);
        PrintSystemIrrigationSummary(surface, *net.system, *texts, days(d(2025, 6, 1), d(2025, 6, 20)), &held,
                                     d(2025, 6, 1));
        const std::vector<RecordingSurface::Item> items = surface.texts();
        for (std::size_t k = 0; k < items.size(); ++k) {
            const bool band = items[k].text.startsWith(date);
            if (!band && !headingTexts.contains(items[k].text)) continue;
            // The next text that is no filler or footer: the block's heading, or its first row; a
            // block that follows one without rows may start a page of its own.
            std::size_t next = k + 1;
            while (next < items.size() &&
                   (items[next].text.trimmed().isEmpty() || items[next].text.startsWith(QStringLiteral("Page "))))
                ++next;
            if (next == items.size() || items[next].text.startsWith(date) || newBlock.contains(items[next].text))
                continue;
            ++checked;
            EXPECT_EQ(items[next].page, items[k].page)
                << lines << " lines: " << items[k].text.toStdString() << " then " << items[next].text.toStdString();
        }
    }
    EXPECT_GT(checked, 100);
}

// A day of many waterings, on pages of several heights: every page after the first begins with a day's
// band, the day it continues or the next one, and then a table's title and column headings, never a
// row that has lost them; every day is there.
TEST_F(IrrigationSummaryTest, everyPage_namesItsDay_andRepeatsTheColumnHeadingsItContinues)
{
    auto program = net.con(101)->Programs()->Item(1);
    for (int k = 0; k < 120; ++k)
        program->Events_prg()->Add(100 + k, 100 + k, 1, 1, 1, d(2025, 6, 11), d(2025, 6, 11, 6 + k / 60, k % 60), 600,
                                   60);
    const QString date = texts->text(634) + QStringLiteral("  ");
    const QStringList titles{texts->text(725), texts->text(320), texts->text(164)};
    for (const int lines : {16, 23, 31, 48}) {
        SCOPED_TRACE(testing::Message() << lines << " lines a page");
        RecordingSurface surface(15120, lines * 240.0, 240);
        PrintSystemIrrigationSummary(surface, *net.system, *texts, days(d(2025, 6, 10), d(2025, 6, 12)), &held,
                                     d(2025, 6, 1));
        const int pages = surface.pageEnds() + 1;
        ASSERT_GT(pages, 2);
        QStringList bands; // each page's days, in order
        for (int page = 1; page <= pages; ++page) {
            QStringList content;
            for (const auto& i : surface.textsOnPage(page))
                if (!i.text.trimmed().isEmpty() && !i.text.startsWith(QStringLiteral("Page "))) content << i.text;
            for (const QString& text : content)
                if (text.startsWith(date) && (bands.isEmpty() || bands.last() != text)) bands << text;
            if (page == 1) continue;
            ASSERT_GE(content.size(), 3) << "page " << page;
            EXPECT_TRUE(content[0].startsWith(date)) << "page " << page << " begins with " << content[0].toStdString();
            EXPECT_TRUE(titles.contains(content[1])) << "page " << page << ": " << content[1].toStdString();
            if (content[1] == texts->text(725)) {
                EXPECT_EQ(content[2], texts->text(726)) << "page " << page;
            }
        }
        // Each day's band, in order, named again (not a day of its own) on the pages it goes on to.
        EXPECT_EQ(bands, (QStringList{date + R::shortDate(d(2025, 6, 10)), date + R::shortDate(d(2025, 6, 11)),
                                      date + R::shortDate(d(2025, 6, 12))}));
    }
}

// A printout with progress to watch asks the prediction to count every pass over the controllers, the
// hand-over of each day's waterings too: a whole network's day hands over millions of them, and its count
// must not stand still meanwhile. Without progress nothing is counted.
TEST_F(IrrigationSummaryTest, aWatchedPrintout_countsEveryPassOfThePrediction_theHandOverToo)
{
    for (const bool watched : {true, false}) {
        std::optional<bool> handOverCounted;
        zamtest::FunctionPrediction recording(
            [&](const zam::PredictedDays::Request& r, zam::PredictedDays::Visitor& v) {
                handOverCounted = r.handOverCounted && r.progress;
                zamtest::heldPrediction(net.system)(r, v);
            });
        zam::WorkProgress progress;
        RecordingSurface surface(15120, 11520, 240);
        if (watched) surface.setProgress(&progress);
        PrintSystemIrrigationSummary(surface, *net.system, *texts, days(d(2025, 6, 10), d(2025, 6, 11)), &recording,
                                     d(2025, 6, 10));
        ASSERT_TRUE(handOverCounted.has_value()) << watched;
        EXPECT_EQ(*handOverCounted, watched);
    }
}

// With progress to watch: while a day is predicted the progress counts the prediction (its stage), while
// the day is laid out the pages laid out so far; at the end every page is counted. A stop asked for
// ends the printout at the next page and abandons the document.
TEST_F(IrrigationSummaryTest, progress_countsThePredictionAndThePages_andAStopAbandonsTheDocument)
{
    zam::WorkProgress progress;
    struct Seen {
        int stage;
        qint64 done, total;
    };
    std::vector<Seen> seen;
    const auto sample = [&] { seen.push_back({progress.stage(), progress.done(), progress.total()}); };
    zamtest::FunctionPrediction counting([&](const zam::PredictedDays::Request& r, zam::PredictedDays::Visitor& v) {
        // The stand-in counts as the engine does: one controller, the days with the day before.
        const qint64 days = r.last.dayNumber() - r.first.dayNumber() + 2;
        if (r.progress) r.progress->setTotal(days);
        struct Sampling : zam::PredictedDays::Visitor {
            zam::PredictedDays::Visitor& inner;
            std::function<void()> sample;
            Sampling(zam::PredictedDays::Visitor& v, std::function<void()> s) : inner(v), sample(std::move(s)) {}
            void event(const zam::cController& c, int cp, const zam::cProgram& p, int pp,
                       const zam::PredictedEvent& e) override
            {
                inner.event(c, cp, p, pp, e);
            }
            void dayDone(DateTime day) override
            {
                sample();
                inner.dayDone(day);
                sample();
            }
        } sampling(v, sample);
        zam::PredictedDays::Request counted = r;
        counted.progress = nullptr;
        zamtest::heldPrediction(net.system)(counted, sampling);
        if (r.progress) r.progress->setDone(days);
    });
    RecordingSurface surface(15120, 11520, 240);
    surface.setProgress(&progress);
    PrintSystemIrrigationSummary(surface, *net.system, *texts, days(d(2025, 6, 1), d(2025, 6, 30)), &counting,
                                 d(2025, 6, 1));
    const int pages = surface.pageEnds() + 1;
    // Before and after each day is laid out the prediction's stage shows, its count as it was.
    // The pages are counted first, the watering predicted for the count, then laid out from what the
    // count kept: the days are predicted once.
    ASSERT_EQ(seen.size(), 2u * 31); // the day before and June's 30 days
    EXPECT_EQ(seen.front().stage, zamo::PrinterSurface::kPredictingStage);
    EXPECT_EQ(seen.front().total, 31);
    EXPECT_EQ(seen.back().stage, zamo::PrinterSurface::kPredictingStage);
    EXPECT_EQ(progress.stage(), zamo::PrinterSurface::kPagesStage);
    EXPECT_EQ(progress.done(), pages);
    EXPECT_EQ(surface.pagesLaidOut(), pages);

    // Asked to stop: the printout ends before its first day is laid out, abandoned.
    zam::WorkProgress stopped;
    stopped.cancel();
    RecordingSurface abandoned(15120, 11520, 240);
    abandoned.setProgress(&stopped);
    try {
        PrintSystemIrrigationSummary(abandoned, *net.system, *texts, days(d(2025, 6, 1), d(2025, 6, 30)), &counting,
                                     d(2025, 6, 1));
        FAIL() << "the printout did not stop";
    } catch (const zam::ZamError& e) {
        EXPECT_EQ(e.number(), zam::errCancelled);
    }
    EXPECT_EQ(abandoned.pageEnds(), 0);
    EXPECT_EQ(abandoned.items().back().kind, RecordingSurface::Kind::Abort);
}

// The pages say how many there are, which takes a first pass over the printout; the watering is
// predicted on that pass only and the pages are printed from what it kept: each day of the range is
// predicted once, its rows printed all the same.
TEST_F(IrrigationSummaryTest, aPrintout_predictsItsDaysOnce_andPrintsTheirRowsOnEveryNumberedPage)
{
    int predictions = 0;
    const auto daysHandedOver = std::make_shared<int>(0);
    zamtest::FunctionPrediction counting([&](const zam::PredictedDays::Request& r, zam::PredictedDays::Visitor& v) {
        ++predictions;
        zamtest::heldPrediction(net.system, daysHandedOver)(r, v);
    });
    RecordingSurface surface(15120, 11520, 240);
    PrintSystemIrrigationSummary(surface, *net.system, *texts, days(d(2025, 6, 1), d(2025, 6, 30)), &counting,
                                 d(2025, 6, 1));
    EXPECT_EQ(predictions, 1);
    EXPECT_EQ(*daysHandedOver, 31); // the day before and June's 30 days
    const int pages = surface.pageEnds() + 1;
    for (int page = 1; page <= pages; ++page)
        EXPECT_EQ(surface.textsOnPage(page).back().text, QStringLiteral("Page %1 of %2").arg(page).arg(pages));
    // The two waterings filed, on their days, as the prediction handed them over.
    const QStringList printed = textsOf(surface.texts());
    EXPECT_EQ(printed.count(R::longTime(d(2025, 6, 10, 5))), 2); // both start at five
    EXPECT_EQ(printed.count(texts->text(730)), 2);               // "Watering event"
}

// A day of more waterings than the kept watering is written and read back in at a time: every one of
// them is printed, once, in the order handed over.
TEST_F(IrrigationSummaryTest, aDayOfManyWaterings_isPrintedWholeFromWhatTheCountKept)
{
    constexpr int kWaterings = 70000;
    int predictions = 0;
    zamtest::FunctionPrediction many([&](const zam::PredictedDays::Request& r, zam::PredictedDays::Visitor& v) {
        ++predictions;
        const auto lawn = net.con(101);
        const auto program = lawn->Programs()->Item(1);
        zam::PredictedEvent e;
        e.eventDate = r.first;
        e.stationID = 1; // "(01) Valve 1"
        e.programLocalID = 1;
        int position = 1;
        for (const auto& c : *net.system->Controllers()) {
            if (c == lawn) break;
            ++position;
        }
        for (int i = 0; i < kWaterings; ++i) {
            e.startTime = r.first.addSeconds(i % 86400);
            e.duration = 60 * (1 + i % 7);
            v.event(*lawn, position, *program, 1, e);
        }
        v.dayDone(r.first);
    });
    RecordingSurface surface(15120, 11520, 240);
    SummaryOptions o = days(d(2025, 6, 10), d(2025, 6, 10));
    o.alarms = o.nonWaterWins = o.notes = false;
    PrintSystemIrrigationSummary(surface, *net.system, *texts, o, &many, d(2025, 6, 10));
    EXPECT_EQ(predictions, 1);
    std::vector<QString> runTimes;
    const auto items = surface.texts();
    for (std::size_t k = 0; k < items.size(); ++k)
        if (items[k].text == texts->text(730) && k + 2 < items.size()) runTimes.push_back(items[k + 2].text);
    ASSERT_EQ(runTimes.size(), std::size_t(kWaterings));
    for (int i : {0, 1, 65535, 65536, 65537, kWaterings - 1})
        EXPECT_EQ(runTimes[std::size_t(i)], QStringLiteral("0:0%1").arg(1 + i % 7)) << i;
}

// A large day handed over in two runs, as a whole network's comes (the day before's runs past its
// midnight, then the day's own): its rows are printed in the controllers' and programs' order, of
// equals the earlier run first, each once, and the count ends on the pages printed.
TEST_F(IrrigationSummaryTest, aLargeDayInTwoRuns_isPrintedInProgramOrder_eachRowOnce)
{
    constexpr int kPastMidnight = 30000;  // program 2, run time 1 minute
    constexpr int kFirstProgram = 40000;  // program 1, 2 minutes
    constexpr int kSecondProgram = 30000; // program 2, 3 minutes
    zamtest::FunctionPrediction twoRuns([&](const zam::PredictedDays::Request& r, zam::PredictedDays::Visitor& v) {
        const auto lawn = net.con(101);
        const auto program = lawn->Programs()->Item(1);
        int position = 1;
        for (const auto& c : *net.system->Controllers()) {
            if (c == lawn) break;
            ++position;
        }
        const auto handOver = [&](int count, int programID, int minutes) {
            zam::PredictedEvent e;
            e.eventDate = r.first;
            e.stationID = 1;
            e.programLocalID = programID;
            e.duration = 60 * minutes;
            for (int i = 0; i < count; ++i) {
                e.startTime = r.first.addSeconds(i % 86400);
                v.event(*lawn, position, *program, programID, e);
            }
        };
        handOver(kPastMidnight, 2, 1);
        handOver(kFirstProgram, 1, 2);
        handOver(kSecondProgram, 2, 3);
        v.dayDone(r.first);
    });
    zam::WorkProgress progress;
    RecordingSurface surface(15120, 11520, 240);
    surface.setProgress(&progress);
    SummaryOptions o = days(d(2025, 6, 10), d(2025, 6, 10));
    o.alarms = o.nonWaterWins = o.notes = false;
    PrintSystemIrrigationSummary(surface, *net.system, *texts, o, &twoRuns, d(2025, 6, 10));
    std::vector<QString> runTimes;
    const auto items = surface.texts();
    for (std::size_t k = 0; k < items.size(); ++k)
        if (items[k].text == texts->text(730) && k + 2 < items.size()) runTimes.push_back(items[k + 2].text);
    ASSERT_EQ(runTimes.size(), std::size_t(kPastMidnight + kFirstProgram + kSecondProgram));
    const auto count = [&](std::size_t from, std::size_t to, const QString& text) {
        return std::count(runTimes.begin() + qsizetype(from), runTimes.begin() + qsizetype(to), text);
    };
    EXPECT_EQ(count(0, kFirstProgram, QStringLiteral("0:02")), kFirstProgram);
    EXPECT_EQ(count(kFirstProgram, kFirstProgram + kPastMidnight, QStringLiteral("0:01")), kPastMidnight);
    EXPECT_EQ(count(kFirstProgram + kPastMidnight, runTimes.size(), QStringLiteral("0:03")), kSecondProgram);
    EXPECT_EQ(progress.stage(), zamo::PrinterSurface::kPagesStage);
    EXPECT_EQ(progress.done(), surface.pageEnds() + 1);
}

// A stop asked for while a large day is handed over, or as its first page begins to be laid out, ends
// the printout there: no watering handed over after it is taken, no line of the day is drawn after
// it, and the document is abandoned.
TEST_F(IrrigationSummaryTest, aStopWhileTheDayIsHandedOverOrLaidOut_endsThePrintoutThere)
{
    enum class StopAt { HandOver, Layout };
    for (const StopAt at : {StopAt::HandOver, StopAt::Layout}) {
        SCOPED_TRACE(at == StopAt::HandOver ? "stop while handed over" : "stop as the layout begins");
        zam::WorkProgress progress;
        RecordingSurface surface(15120, 11520, 240);
        surface.setProgress(&progress);
        int takenAfterStop = 0;
        size_t drawnBeforeStop = 0;
        // One watering of the lawn's day handed over 20,000 times, as a whole network's day comes.
        zamtest::FunctionPrediction manyOnOneDay(
            [&](const zam::PredictedDays::Request& r, zam::PredictedDays::Visitor& v) {
                struct First : zam::PredictedDays::Visitor {
                    const zam::cController* controller = nullptr;
                    const zam::cProgram* program = nullptr;
                    zam::PredictedEvent watering;
                    void event(const zam::cController& c, int, const zam::cProgram& p, int,
                               const zam::PredictedEvent& e) override
                    {
                        if (controller) return;
                        controller = &c;
                        program = &p;
                        watering = e;
                    }
                } first;
                zam::PredictedDays::Request quiet = r;
                quiet.progress = nullptr;
                zamtest::heldPrediction(net.system)(quiet, first);
                ASSERT_NE(first.controller, nullptr);
                const auto stop = [&] {
                    drawnBeforeStop = surface.texts().size();
                    progress.cancel();
                };
                for (int i = 0; i < 20000; ++i) {
                    if (at == StopAt::HandOver && i == 100) stop();
                    v.event(*first.controller, 1, *first.program, 1, first.watering);
                    if (progress.cancelled()) ++takenAfterStop;
                }
                if (at == StopAt::Layout) stop();
                v.dayDone(r.first);
            });
        try {
            PrintSystemIrrigationSummary(surface, *net.system, *texts, days(d(2025, 6, 10), d(2025, 6, 10)),
                                         &manyOnOneDay, d(2025, 6, 10));
            ADD_FAILURE() << "the printout did not stop";
        } catch (const zam::ZamError& e) {
            EXPECT_EQ(e.number(), zam::errCancelled);
        }
        EXPECT_EQ(takenAfterStop, 0);
        EXPECT_EQ(surface.texts().size(), drawnBeforeStop);
        ASSERT_FALSE(surface.items().empty());
        EXPECT_EQ(surface.items().back().kind, RecordingSurface::Kind::Abort);
    }
}

TEST_F(IrrigationSummaryTest, aFailure_abandonsTheDocument)
{
    // An event of a station the controller no longer has.
    net.con(101)->Programs()->Item(1)->Events_prg()->Add(3, 3, 1, 99, 1, d(2025, 6, 12), d(2025, 6, 12, 5), 60, 1);
    RecordingSurface surface;
    EXPECT_THROW(PrintSystemIrrigationSummary(surface, *net.system, *texts, days(d(2025, 6, 12), d(2025, 6, 12)), &held,
                                              d(2025, 6, 1)),
                 zam::ZamError);
    EXPECT_EQ(surface.items().back().kind, RecordingSurface::Kind::Abort);
}

TEST(IrrigationSummaryOptions, defaultRange_byViewMode)
{
    struct Case {
        int mode;
        DateTime date;
        DateTime from, to;
    };
    const Case cases[] = {
        {0, d(2025, 2, 14, 10), d(2025, 2, 1), d(2025, 2, 28)}, {4, d(2024, 12, 31), d(2024, 12, 1), d(2024, 12, 31)},
        {1, d(2025, 6, 12), d(2025, 6, 8), d(2025, 6, 15)}, // Thursday: from Sunday the 8th, eight days
        {1, d(2025, 6, 8), d(2025, 6, 8), d(2025, 6, 15)},      {2, d(2025, 6, 12, 9), d(2025, 6, 12), d(2025, 6, 12)},
    };
    for (const Case& c : cases) {
        const SummaryOptions o = defaultSummaryOptions(c.mode, c.date);
        EXPECT_EQ(o.startDate, c.from) << c.mode;
        EXPECT_EQ(o.endDate, c.to) << c.mode;
        EXPECT_TRUE(o.wateringEvents && o.nonWaterWins && o.alarms && o.notes);
    }
}

} // namespace

namespace {

// Long names, notes and messages stay in their columns: a field is cut or wrapped before the next
// column, the last one before the page's right edge, and a wrapped row's lines follow one another.
TEST_F(IrrigationSummaryTest, longTexts_wrapInTheirColumns_neverPastThePage)
{
    const QString longText =
        QStringLiteral("water the roses along the north fence before the frost comes ").repeated(4);
    net.system->Sites()->byID(10)->setSiteName(QStringLiteral("North field by the river and the old mill"));
    net.con(101)->NonWaterBlocks()->Item(1)->setNote(longText);
    net.system->Notes()->Item(1)->setNoteMessage(longText);
    RecordingSurface surface; // 15120 wide, characters of 120
    PrintSystemIrrigationSummary(surface, *net.system, *texts, days(d(2025, 6, 24), d(2025, 6, 24)), &held,
                                 d(2025, 6, 1));
    PrintSystemIrrigationSummary(surface, *net.system, *texts, days(d(2025, 6, 10), d(2025, 6, 10)), &held,
                                 d(2025, 6, 1));
    std::map<std::pair<int, double>, std::vector<RecordingSurface::Item>> lines;
    for (const auto& i : surface.texts()) lines[{i.page, i.y}].push_back(i);
    for (auto& [at, items] : lines) {
        std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
        for (std::size_t k = 0; k < items.size(); ++k) {
            const double right = items[k].x + RecordingSurface::kCharWidth * items[k].text.size();
            EXPECT_LE(right, k + 1 < items.size() ? items[k + 1].x : 15120.0) << items[k].text.toStdString();
        }
    }
    // Pieces of the long text printed at a column.
    auto piecesAt = [&](double x) {
        std::vector<RecordingSurface::Item> pieces;
        for (const auto& i : surface.texts()) {
            const QString piece = i.text.chopped(i.text.endsWith(QChar(0x2026)) ? 1 : 0).trimmed();
            if (i.x == x && !piece.isEmpty() && longText.contains(piece)) pieces.push_back(i);
        }
        return pieces;
    };
    // The note's message wraps onto three lines of its column (3024 twips, 25 characters), the last cut.
    const auto message = piecesAt(3024.0);
    ASSERT_EQ(message.size(), 3u);
    EXPECT_EQ(message[1].y, message[0].y + 240);
    EXPECT_EQ(message[2].y, message[1].y + 240);
    EXPECT_TRUE(message[2].text.endsWith(QChar(0x2026)));
    // The window's note, the last field, wraps up to the page's edge.
    EXPECT_EQ(piecesAt(4 * 2520.0).size(), 3u);
}

} // namespace

// An alarm of a sensor slot without a sensor says that no response is set in the word that agrees with
// "response" (feminine in French, Italian, German and Spanish), not the model's "None".
TEST(AlarmSensorTexts, noSensor_saysNoneAsAResponse_inEveryLanguage)
{
    zam::cSystem system;
    auto controller = std::make_shared<zam::cController>();
    controller->setControllerID(7);
    system.Controllers()->AddByObject(controller);
    const char* const responses[] = {"None", "Aucune", "Nessuna", "Keine", "Ninguna"};
    for (int language = 0; language < 5; ++language) {
        const auto texts = zamo::createTextProvider(language);
        const SensorTexts sensor = alarmSensorTexts(system, *texts, 1, QStringLiteral("CON7"));
        EXPECT_EQ(sensor.response, QString::fromUtf8(responses[language])) << language;
        EXPECT_EQ(sensor.prefix, zamo::GlobalValues::SensorTypeCaption(*texts, 0) + QStringLiteral(" - ")) << language;
    }
}
