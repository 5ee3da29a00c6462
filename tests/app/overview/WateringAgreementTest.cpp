// One network, one month: the water of each day agrees between the Overview's calendar, its Report
// view, the day lists, the printed irrigation summary and the Analysis chart and export, whatever an
// earlier verification set-up left unticked and whatever period each is asked for. Lawn waters every
// evening from 11:30 PM: three stations of 25 minutes at 10 a minute, the third one starting at 00:20
// of the next day, so every day has 750 of water in 75 minutes.
#include "DatabaseFileTest.h"
#include "OverviewNetwork.h"
#include "OverviewTestPorts.h"
#include "RecordingOverviewView.h"
#include "analysis/AnalysisData.h"
#include "analysis/AnalysisExport.h"
#include "overview/IrrigationSummary.h"
#include "overview/OverMgr.h"
#include "overview/OverviewMonth.h"
#include "overview/OverviewRows.h"

#include "ScriptedBoxes.h"
#include "core/NetworkNotifier.h"
#include "core/ResourceTexts.h"
#include "reports/RecordingSurface.h"
#include "zamcore/CVerifyMgr.h"
#include "zamcore/DbSchema.h"
#include "zamcore/cVerFunctions.h"
#include "zamplatform/Clock.h"
#include "zamplatform/Regional.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace zamo::overview;
using zam::DateTime;
namespace R = zam::Regional;

namespace {

DateTime d(int y, int m, int day, int h = 0, int min = 0)
{
    return DateTime::fromParts(y, m, day, h, min);
}

constexpr double kDayWater = 750.0;
constexpr qint64 kDayMinutes = 75;

// Day of June -> value.
using ByDay = std::map<int, double>;

class WateringAgreementTest : public zamtest::DatabaseFileTest {
protected:
    WateringAgreementTest() : DatabaseFileTest(d(2025, 6, 10, 10)) {}
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(zamtest::DatabaseFileTest::SetUp());
        net.eveningRun();
        leftOutByAVerification();
    }

    // What a verification set-up leaves when the user unticks North and Lawn.
    void leftOutByAVerification()
    {
        net.sit(10)->setExclude(true);
        net.con(101)->setExclude(true);
    }

    Prediction* prediction() { return &m_prediction; }
    std::unique_ptr<OverMgr> overview()
    {
        return std::make_unique<OverMgr>(
            OverMgr::Ports{*net.system, m_prediction, ports.direct, ports.notifier, ports.ops, *ports.busy},
            OverMgr::Seams{texts.get(), boxes.get(), clock, [this] { return m_path; }}, view);
    }
    zamo::analysis::AnalysisData analysis()
    {
        return zamo::analysis::AnalysisData({*net.system, analysisPrediction, *verifyMgr, ports.notifier},
                                            {m_path, clock});
    }

    // The water of the Report view's watering rows of June, by the day they start on.
    ByDay reportWater()
    {
        auto mgr = overview();
        mgr->open({zamo::Level::System, 1}, false);
        mgr->switchView(eReportView);
        mgr->setAllChecks(true);
        ByDay out;
        mgr->refreshReport();
        const ReportList& list = *view.report;
        for (qint64 row = 0; row < list.size(); ++row)
            if (list.kind(row) == RowKind::Watering)
                out[DateTime::fromDayAndSeconds(list.sortKey(row, 3).toLongLong(), 0).day()] +=
                    list.sortKey(row, 8).toDouble();
        return out;
    }

    zamtest::OverviewNetwork net;
    std::shared_ptr<zamo::TextProvider> texts = zamo::createTextProvider(0);
    std::shared_ptr<zamtest::ScriptedBoxes> boxes = std::make_shared<zamtest::ScriptedBoxes>(texts);
    // The Overview's window as its presenter shows it.
    zamtest::RecordingOverviewView view;
    zam::cVerFunctions engine;
    std::shared_ptr<zam::CVerifyMgr> verifyMgr = std::make_shared<zam::CVerifyMgr>();
    EnginePrediction m_prediction{engine, net.system, verifyMgr};
    zamtest::OverviewPorts ports;
    zamo::analysis::EnginePrediction analysisPrediction{engine, net.system, verifyMgr};
};

ByDay expectedJune()
{
    ByDay out;
    for (int day = 10; day <= 30; ++day) out[day] = kDayWater; // today is the 10th
    return out;
}

TEST_F(WateringAgreementTest, reportView_andDayLists_haveEachDaysWater_fromTodayOn)
{
    EXPECT_EQ(reportWater(), expectedJune());
    leftOutByAVerification();
    auto mgr = overview();
    mgr->open({zamo::Level::System, 1}, false);
    mgr->setAllChecks(true);
    ByDay lists;
    for (int day = 1; day <= 30; ++day)
        for (const EventLine& line :
             dayWateringLines(*net.system, mgr->tree(), *texts, m_path, d(2025, 6, day), prediction(), clock->now()))
            lists[day] += R::locale().toDouble(line.flow);
    EXPECT_EQ(lists, expectedJune());
    // The 10th's list: the evening before's third station, then the day's own two, each at its times.
    const auto tenth =
        dayWateringLines(*net.system, mgr->tree(), *texts, m_path, d(2025, 6, 10), prediction(), clock->now());
    ASSERT_EQ(tenth.size(), 3u);
    EXPECT_EQ(tenth[0].time, R::longTime(d(2025, 6, 10, 0, 20)) + " - " + R::longTime(d(2025, 6, 10, 0, 45)));
    EXPECT_EQ(tenth[0].date, R::shortDate(d(2025, 6, 10)));
    EXPECT_EQ(tenth[2].time, R::longTime(d(2025, 6, 10, 23, 55)) + " - " + R::longTime(d(2025, 6, 11, 0, 20)));
}

// The Report view reached from the Month view (the view switch unchecks every node; the user checks
// them again) lists the month's predicted rows: they were not kept by the Month view's prediction.
TEST_F(WateringAgreementTest, reportView_reachedFromTheMonthView_listsTheMonthsRows)
{
    auto mgr = overview();
    mgr->open({zamo::Level::System, 1}, false);
    mgr->setAllChecks(true);
    EXPECT_EQ(mgr->predict(), 21);
    EXPECT_FALSE(mgr->predicted().hasRows(101));
    mgr->switchView(eReportView);
    mgr->userCheck(QStringLiteral("S1"), true);
    qint64 rows = 0;
    mgr->refreshReport();
    for (qint64 row = 0; row < view.report->size(); ++row) rows += view.report->kind(row) == RowKind::Watering ? 1 : 0;
    EXPECT_EQ(rows, 21 * 3);
}

// The calendar's watering marks and the day lists come from the same records: a day is marked
// exactly when its list has watering. Lawn's run from 11:30 PM carries its third station past
// midnight, so the prediction also predicts the day before its first day (yesterday, or the day
// before the month's 1st): that day only carries its run into the first day and is not marked.
TEST_F(WateringAgreementTest, calendar_marksTheDaysWhoseListsHaveWatering_notTheDayBeforeThePrediction)
{
    struct Marks : MonthMarker {
        std::set<int> days;
        void SetWatering(DateTime, DateTime start, qint32 duration) override
        {
            const DateTime end = DateTime::fromLinearSeconds(start.linearSeconds() + duration);
            for (DateTime day = start.datePart(); day <= end; day = day.addDays(1))
                if (day.month() == 6) days.insert(day.day());
        }
        void SetAlarm(DateTime, DateTime) override {}
        void SetNonWW(DateTime, DateTime, const QString&, qint32) override {}
        void AddNote(DateTime) override {}
    };
    struct Case {
        const char* what;
        DateTime today;
        int firstMarked; // June's days from this one to the 30th
    };
    const Case cases[] = {
        {"today the 10th: yesterday, the 9th, is predicted to carry its run", d(2025, 6, 10, 10), 10},
        {"today the 1st: the day before the month's first day", d(2025, 6, 1, 10), 1},
        {"a month ahead", d(2025, 5, 20, 10), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clock->set(c.today);
        leftOutByAVerification();
        Marks marks;
        auto mgr = overview();
        mgr->open({zamo::Level::System, 1}, false);
        mgr->setState({eMonthView, {}, d(2025, 6, 15)});
        mgr->setAllChecks(true);
        view.marker = &marks;
        ASSERT_TRUE(mgr->update());
        std::set<int> listed;
        for (int day = 1; day <= 30; ++day)
            if (!dayWateringLines(*net.system, mgr->tree(), *texts, m_path, d(2025, 6, day), prediction(), clock->now())
                     .empty())
                listed.insert(day);
        std::set<int> expected;
        for (int day = c.firstMarked; day <= 30; ++day) expected.insert(day);
        EXPECT_EQ(listed, expected);
        EXPECT_EQ(marks.days, listed);
        view.marker = &view.counted;
    }
}

TEST_F(WateringAgreementTest, printedSummary_hasEachDaysMinutes)
{
    zamo::RecordingSurface surface(15120, 1000000, 240);
    SummaryOptions o;
    o.startDate = d(2025, 6, 1);
    o.endDate = d(2025, 6, 30);
    PrintSystemIrrigationSummary(surface, *net.system, *texts, o, prediction(), clock->now());
    std::map<int, qint64> minutes;
    int day = 0;
    const auto items = surface.texts();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].text.startsWith(QStringLiteral("Date:  "))) day = R::parse(items[i].text.mid(7)).day();
        if (items[i].text == texts->text(730) && i + 2 < items.size()) {
            const QStringList hm = items[i + 2].text.split(QLatin1Char(':'));
            minutes[day] += hm.value(0).toLongLong() * 60 + hm.value(1).toLongLong();
        }
    }
    std::map<int, qint64> expected;
    for (int k = 10; k <= 30; ++k) expected[k] = kDayMinutes;
    EXPECT_EQ(minutes, expected);
}

// A watering's start reads alike on the Report view and on the printed summary, in a region of the
// 24-hour clock and in one of AM and PM. Starts fall on a second: at a season adjust of 85 % each
// station waters 21 min 15 s, so the second and third stations start at 11:51:15 PM and 12:12:30 AM;
// both places keep the seconds so that the stations' starts are told apart as they are.
TEST_F(WateringAgreementTest, printedSummary_writesEachStartAsTheReportViewDoes_inEitherClock)
{
    net.con(101)->setSeasonAdjust(85);
    const QLocale regions[] = {QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QLocale::German, QLocale::Germany)};
    for (const QLocale& region : regions) {
        SCOPED_TRACE(region.name().toStdString());
        R::setLocale(region);
        std::set<QString> screen;
        auto mgr = overview();
        mgr->open({zamo::Level::System, 1}, false);
        mgr->switchView(eReportView);
        mgr->setAllChecks(true);
        mgr->refreshReport();
        const ReportList& list = *view.report;
        for (qint64 row = 0; row < list.size(); ++row)
            if (list.kind(row) == RowKind::Watering) screen.insert(list.text(row, 4));

        zamo::RecordingSurface surface(15120, 1000000, 240);
        SummaryOptions o;
        o.startDate = d(2025, 6, 10);
        o.endDate = d(2025, 6, 30);
        PrintSystemIrrigationSummary(surface, *net.system, *texts, o, prediction(), clock->now());
        std::set<QString> paper;
        const auto items = surface.texts();
        for (size_t i = 0; i + 1 < items.size(); ++i)
            if (items[i].text == texts->text(730)) paper.insert(items[i + 1].text);

        const QString secondStation = R::longTime(d(2025, 6, 10, 23, 51).addSeconds(15));
        EXPECT_TRUE(secondStation.contains(QStringLiteral("51:15"))) << secondStation.toStdString();
        EXPECT_EQ(screen, (std::set<QString>{R::longTime(d(2025, 6, 10, 23, 30)), secondStation,
                                             R::longTime(d(2025, 6, 10, 0, 12).addSeconds(30))}));
        EXPECT_EQ(paper, screen);
    }
    R::setLocale(std::nullopt);
}

TEST_F(WateringAgreementTest, analysis_chartAndExport_haveEachDaysWater_whateverThePeriod)
{
    using namespace zamo::analysis;
    AnalysisData data = analysis();
    const DayValues month = data.BuildArray(eWaterFlow, eHours, d(2025, 6, 1), d(2025, 6, 30), {}).values;
    ByDay chart;
    for (qsizetype i = 0; i < month.days(); ++i)
        if (month.values[size_t(i)] != 0.0) chart[int(i) + 1] = month.values[size_t(i)];
    EXPECT_EQ(chart, expectedJune());
    // Each day alone, and within shorter periods, as the first day of each.
    struct Period {
        int first, last;
    };
    for (const Period p : {Period{10, 10}, Period{12, 12}, Period{12, 14}, Period{30, 30}}) {
        leftOutByAVerification();
        const DayValues v = data.BuildArray(eWaterFlow, eHours, d(2025, 6, p.first), d(2025, 6, p.last), {}).values;
        for (qsizetype i = 0; i < v.days(); ++i)
            EXPECT_DOUBLE_EQ(v.values[size_t(i)], kDayWater) << p.first << " +" << i;
        const DayValues time = data.BuildArray(eTime, eMinutes, d(2025, 6, p.first), d(2025, 6, p.first), {}).values;
        EXPECT_DOUBLE_EQ(time.values[0], double(kDayMinutes)) << p.first;
    }
    // The export writes the chart's values: one line a day, the value first.
    const QStringList lines = buildAnalysisCsv(month, *texts, clock->now()).split(QStringLiteral("\r\n"));
    ByDay exported;
    for (int day = 1; day <= 30; ++day)
        for (const QString& line : lines)
            if (line.endsWith(R::shortDate(d(2025, 6, day)))) {
                const double value =
                    QLocale::c().toDouble(line.section(QLatin1Char(','), 0, 0).remove(QLatin1Char('"')));
                if (value != 0.0) exported[day] = value;
            }
    EXPECT_EQ(exported, expectedJune());
}

} // namespace
