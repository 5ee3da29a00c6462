// The Analysis screen's day values over a small network with stored history in a temporary database
// and a pinned clock: history before today, predictions from today on, the flow units of each, run
// time, cost with its checks and write-back, the filters and the prediction's marks.
#include "analysis/AnalysisData.h"
#include "AnalysisNetworkTest.h"
#include "DbTestUtil.h"
#include "HeldPrediction.h"
#include "OverviewNetwork.h"
#include "ScriptedBoxes.h"
#include "analysis/AnalysisMgr.h"

#include "core/LongWork.h"
#include "core/NetworkNotifier.h"
#include "core/ResourceTexts.h"
#include "core/SettingsMgr.h"
#include "mainwindow/Operations.h"
#include "zamcore/CVerifyMgr.h"
#include "zamcore/DbSchema.h"
#include "zamcore/WorkProgress.h"
#include "zamcore/cEvent.h"
#include "zamcore/cProgram.h"
#include "zamcore/cStartTime.h"
#include "zamcore/cSystem.h"
#include "zamcore/cVerFunctions.h"
#include "zamplatform/Clock.h"
#include "zamplatform/Regional.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zamo::analysis;
using zam::DateTime;
using zamtest::BoxKind;

namespace {

DateTime d(int y, int m, int day, int h = 0, int min = 0)
{
    return DateTime::fromParts(y, m, day, h, min);
}

// The screen's tools as the presenter sees them: each showing, in order, as a line.
struct RecordedAnalysisView : AnalysisView {
    QStringList shown;
    static QString entries(const std::vector<ListEntry>& list, int chosen)
    {
        QStringList ids;
        for (const ListEntry& e : list) ids << QString::number(e.id);
        return ids.join(QLatin1Char(',')) + QStringLiteral(" @") + QString::number(chosen);
    }
    void showPeriod(DateTime start, DateTime end) override
    {
        shown << QStringLiteral("period %1..%2").arg(start.dayNumber()).arg(end.dayNumber());
    }
    void showEvaluationType(zamo::analysis::EvalTypes type) override
    {
        shown << QStringLiteral("type %1").arg(qToUnderlying(type));
    }
    void showSites(const std::vector<ListEntry>& list, int chosen) override
    {
        shown << "sites " + entries(list, chosen);
    }
    void showControllers(const std::vector<ListEntry>& list, int chosen) override
    {
        shown << "controllers " + entries(list, chosen);
    }
    void showUnits(const UnitGroup& group, int chosen) override
    {
        shown << QStringLiteral("units %1 @%2%3")
                     .arg(group.units.join(QLatin1Char(',')))
                     .arg(chosen)
                     .arg(group.costFields ? " cost" : "");
    }
    void showPlot(const DayValues& values) override
    {
        shown << QStringLiteral("plot %1 days total %2").arg(values.days()).arg(values.total());
    }
};

// The test's own events handed over as the prediction's (zamtest::heldPrediction).
struct HeldPeriodPrediction : PeriodPrediction {
    zamtest::Prediction held;
    void predict(const zam::PredictedDays::Request& request, zam::PredictedDays::Visitor& visitor) override
    {
        held(request, visitor);
    }
};

class AnalysisDataTest : public zamtest::AnalysisNetworkTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AnalysisNetworkTest::SetUp());
        net.con(70001)->Stations()->byID(7)->setWaterFlowUnits(1);
        // The events the tests file into the programs stand for the prediction's.
        held.held = zamtest::heldPrediction(net.system, predictedDays);
        data = std::make_unique<AnalysisData>(network(held), seams());
    }
    AnalysisNetwork network(PeriodPrediction& prediction) { return {*net.system, prediction, *verifyMgr, notifier}; }
    AnalysisData::Seams seams() { return {m_path, clock}; }
    // A presenter on the held prediction, the direct runner of long work and settings of this flow unit.
    std::unique_ptr<AnalysisMgr> presenter(AnalysisView& view)
    {
        return std::make_unique<AnalysisMgr>(AnalysisMgr::Ports{network(held), longWork, ops, settings, *texts},
                                             AnalysisMgr::Seams{boxes.get(), clock, m_path, {}}, view);
    }
    void addRow(qint32 controllerID, qint32 stationID, DateTime start, qint32 duration, qint32 flow,
                std::optional<DateTime> eventDate = {})
    {
        zamtest::exec(m_path,
                      QStringLiteral("INSERT INTO HistoricalEvents (LocalID, StationID, ProgramLocalID, StartTime, "
                                     "Duration, WaterFlow, EventDate) VALUES (?, ?, 1, ?, ?, ?, ?)"),
                      {controllerID, stationID, start.value(), duration, flow,
                       eventDate.value_or(DateTime::fromDayAndSeconds(start.dayNumber(), 0)).value()});
    }
    // A predicted run of a Lawn station in program A.
    void addEvent(qint32 stationID, DateTime start, qint32 seconds, qint32 flow)
    {
        auto program = net.con(101)->Programs()->Item(1);
        const auto slot = program->StartTimes()->Item(1);
        program->Events_prg()->Add(++m_eventID, 1, slot->StartTimeID(), stationID, 1,
                                   DateTime::fromDayAndSeconds(start.dayNumber(), 0), start, seconds, flow);
    }

    zamo::DirectLongWork longWork;
    zamo::Operations ops;
    zamo::SettingsMgr settings;
    HeldPeriodPrediction held;
    std::unique_ptr<AnalysisData> data;
    std::shared_ptr<int> predictedDays = std::make_shared<int>(0);
    qint32 m_eventID = 0;
};

TEST_F(AnalysisDataTest, pastPeriod_countsStoredHistoryByEachRowsOwnUnit_andPredictsNothing)
{
    addRow(101, 1, d(2025, 6, 5, 6), 1800, 10);  // per minute: 300
    addRow(101, 2, d(2025, 6, 5, 7), 600, 60);   // per hour: 10
    addRow(101, 3, d(2025, 6, 6, 6), 600, 10);   // no rule: per minute as the history keeping folds it, 100
    addRow(101, 99, d(2025, 6, 6, 7), 600, 10);  // station since deleted: per minute, 100
    addRow(101, 0, d(2025, 5, 21, 1), 600, 10);  // station 0 but only 20 days old: converted, 100
    addRow(101, 0, d(2025, 4, 1, 1), 5400, 800); // a summary row: its water unchanged
    addRow(70001, 7, d(2025, 6, 5, 6), 60, 5);   // Orchard, another site: 5
    addRow(101, 1, d(2025, 6, 10, 6), 600, 10);  // stored for today: not history
    addEvent(1, d(2025, 6, 12, 5), 600, 10);     // left from an earlier run: emptied

    const PlotOutcome plotted = data->BuildArray(eWaterFlow, eHours, d(2025, 4, 1), d(2025, 6, 9), {});
    EXPECT_EQ(plotted.failure, PlotFailure::None);
    const DayValues& v = plotted.values;
    ASSERT_EQ(v.days(), 70);
    EXPECT_EQ(v.firstPredicted, 70); // every day is history
    EXPECT_DOUBLE_EQ(v.values[0], 800.0);
    EXPECT_DOUBLE_EQ(v.values[50], 100.0);              // 21 May
    EXPECT_DOUBLE_EQ(v.values[65], 300.0 + 10.0 + 5.0); // 5 June
    EXPECT_DOUBLE_EQ(v.values[66], 200.0);              // 6 June
    EXPECT_DOUBLE_EQ(v.total(), 800.0 + 100.0 + 315.0 + 200.0);
    EXPECT_EQ(*predictedDays, 0); // nothing is predicted for days before today
    EXPECT_EQ(data->PredictAnalysisEvents({}, d(2025, 4, 1), d(2025, 6, 9)), 0);

    // Run time: minutes of every row, or hours.
    const DayValues minutes = data->BuildArray(eTime, eMinutes, d(2025, 6, 5), d(2025, 6, 5), {}).values;
    EXPECT_DOUBLE_EQ(minutes.values[0], 30.0 + 10.0 + 1.0);
    const DayValues hours = data->BuildArray(eTime, eHours, d(2025, 4, 1), d(2025, 4, 1), {}).values;
    EXPECT_DOUBLE_EQ(hours.values[0], 1.5);
}

// A plot counted as it goes asks the prediction to count every pass over the controllers, the hand-over
// of each day's events too, so that a whole network's count never stands still through a pass; an
// uncounted prediction asks for nothing of the kind.
TEST_F(AnalysisDataTest, aCountedPlot_countsEveryPassOfThePrediction_theHandOverToo)
{
    struct Asked {
        bool called = false;
        bool handOverCounted = false;
    };
    for (const bool counted : {true, false}) {
        Asked asked;
        HeldPeriodPrediction recording;
        recording.held = [&](const zam::PredictedDays::Request& r, zam::PredictedDays::Visitor& v) {
            asked = {true, r.handOverCounted};
            held.held(r, v);
        };
        AnalysisData plotted(network(recording), seams());
        zam::WorkProgress progress;
        plotted.BuildArray(eWaterFlow, eHours, d(2025, 6, 10), d(2025, 6, 12), {}, counted ? &progress : nullptr);
        ASSERT_TRUE(asked.called) << counted;
        EXPECT_EQ(asked.handOverCounted, counted);
    }
}

// A station ID counts by the station of the row's own controller: Lawn has a per-hour station 2,
// Orchard none (a row of it counts per minute), and each controller's rows keep their own rule
// however the two controllers' rows are stored.
TEST_F(AnalysisDataTest, storedRows_countByTheirOwnControllersStation_whenTwoControllersShareAStationID)
{
    addRow(101, 2, d(2025, 6, 5, 6), 600, 60);   // Lawn, per hour: 10
    addRow(70001, 2, d(2025, 6, 5, 7), 600, 60); // Orchard has no station 2: per minute, 600
    addRow(101, 2, d(2025, 6, 6, 6), 1200, 60);  // 20
    addRow(70001, 2, d(2025, 6, 6, 7), 60, 60);  // 60

    const DayValues v = data->BuildArray(eWaterFlow, eHours, d(2025, 6, 5), d(2025, 6, 6), {}).values;
    EXPECT_DOUBLE_EQ(v.values[0], 10.0 + 600.0);
    EXPECT_DOUBLE_EQ(v.values[1], 20.0 + 60.0);
    AnalysisFilter orchard;
    orchard.site = 20;
    orchard.controller = 70001;
    EXPECT_DOUBLE_EQ(data->BuildArray(eWaterFlow, eHours, d(2025, 6, 5), d(2025, 6, 6), orchard).values.total(), 660.0);
}

TEST_F(AnalysisDataTest, aPerHourStationsStoredRun_countsLikeItsPredictedRun)
{
    addRow(101, 2, d(2025, 6, 9, 5), 600, 60);
    addEvent(2, d(2025, 6, 10, 5), 600, 60);
    addEvent(1, d(2025, 6, 10, 6), 600, 10); // per minute: 100
    addEvent(3, d(2025, 6, 11, 5), 600, 10); // no rule: nothing
    addEvent(1, d(2025, 6, 12, 0, 30), 600, 10);
    const DayValues v = data->BuildArray(eWaterFlow, eHours, d(2025, 6, 9), d(2025, 6, 11), {}).values;
    ASSERT_EQ(v.days(), 3);
    EXPECT_EQ(v.firstPredicted, 1);
    EXPECT_DOUBLE_EQ(v.values[0], 10.0);
    EXPECT_DOUBLE_EQ(v.values[1], 10.0 + 100.0);
    EXPECT_DOUBLE_EQ(v.values[2], 0.0); // the run after midnight belongs to a day outside the period
    EXPECT_DOUBLE_EQ(v.pastValue(0), 10.0);
    EXPECT_DOUBLE_EQ(v.predictedValue(0), 0.0);
    EXPECT_DOUBLE_EQ(v.predictedValue(1), 110.0);

    const DayValues minutes = data->BuildArray(eTime, eMinutes, d(2025, 6, 10), d(2025, 6, 10), {}).values;
    EXPECT_DOUBLE_EQ(minutes.values[0], 20.0);
    const DayValues hours = data->BuildArray(eTime, eHours, d(2025, 6, 10), d(2025, 6, 10), {}).values;
    EXPECT_NEAR(hours.values[0], 1.0 / 3.0, 1e-12);
}

// The two cost fields are read once, each by its rule: a value that does not read is none (nothing
// rounded), and the cost needs both; the texts stay only to be named in a message.
TEST(CostEntry, eachFieldReadByItsRule_theCostNeedsBoth)
{
    zam::Regional::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct {
        const char* price;
        const char* amount;
        float readPrice;   // -1: none
        qint32 readAmount; // -1: none
    } cases[] = {
        {"2.50", "1000", 2.5f, 1000}, {"0", "1", 0.0f, 1},       {"99999.99", "750", 99999.99f, 750},
        {"2.505", "1000", -1, 1000},  {"abc", "1000", -1, 1000}, {"100000", "1", -1, 1},
        {"3", "0", 3.0f, -1},         {"3", "1.5", 3.0f, -1},    {"", "", -1, -1},
    };
    for (const auto& c : cases) {
        const CostEntry e = readCostEntry(QLatin1String(c.price), QLatin1String(c.amount));
        EXPECT_EQ(e.price.value_or(-1.0f), c.readPrice) << c.price;
        EXPECT_EQ(e.unitSize.value_or(-1), c.readAmount) << c.amount;
        EXPECT_EQ(e.cost().has_value(), c.readPrice >= 0 && c.readAmount >= 0) << c.price << " " << c.amount;
        EXPECT_EQ(e.priceTyped, QLatin1String(c.price));
        EXPECT_EQ(e.unitSizeTyped, QLatin1String(c.amount));
    }
}

TEST_F(AnalysisDataTest, cost_convertsAfterCheckingTheFields_andWritesTheRootObjectOnlyOnAChange)
{
    addEvent(1, d(2025, 6, 10, 6), 3600, 100); // 6000
    net.system->setWaterCost(2.5f);
    net.system->setWaterCostUnitSize(1000);
    RecordedAnalysisView costView;
    const auto costMgr = presenter(costView);
    DayValues v = data->BuildArray(eCost, eHours, d(2025, 6, 10), d(2025, 6, 10), {}).values;
    const std::optional<WaterCost> same = readCostEntry(QStringLiteral("2.50"), QStringLiteral("1000")).cost();
    ASSERT_TRUE(same);
    applyWaterCost(v, *same);
    EXPECT_DOUBLE_EQ(v.values[0], 15.0);
    costMgr->SetWaterCost(*same);
    EXPECT_FALSE(net.system->saveDirty());

    // Scaling a plot writes nothing into the network; setting the cost does.
    DayValues w = data->BuildArray(eCost, eHours, d(2025, 6, 10), d(2025, 6, 10), {}).values;
    const std::optional<WaterCost> other = readCostEntry(QStringLiteral("3"), QStringLiteral("1500")).cost();
    ASSERT_TRUE(other);
    applyWaterCost(w, *other);
    EXPECT_DOUBLE_EQ(w.values[0], 6000.0 / 1500.0 * 3.0);
    EXPECT_FALSE(net.system->saveDirty());
    costMgr->SetWaterCost(*other);
    EXPECT_TRUE(net.system->saveDirty());
    EXPECT_FLOAT_EQ(net.system->WaterCost(), 3.0f);
    EXPECT_EQ(net.system->WaterCostUnitSize(), 1500);

    // Fields that are no price and amount: the box, no plot, the root object as it was.
    struct Case {
        const char* price;
        const char* amount;
    };
    RecordedAnalysisView view;
    const auto mgr = presenter(view);
    mgr->initialize(clock->now());
    mgr->ChangeEvaluationType(eCost);
    view.shown.clear();
    const int before = *predictedDays;
    // The amount is kept whole: 2.5 or 1500.5 is refused, never rounded (nor 2.5 read as 25).
    for (const Case c : {Case{"2.5", "0"}, Case{"abc", "1000"}, Case{"2.5", ""}, Case{"2.5", "-5"}, Case{"1e99", "10"},
                         Case{"3", "2.5"}, Case{"3", "1500.5"}, Case{"2.555", "10"}, Case{"100000", "10"},
                         Case{"-1", "10"}, Case{"2,5", "10"}}) {
        SCOPED_TRACE(std::string(c.price) + " / " + c.amount);
        net.system->setsaveDirty(false);
        boxes->expectBox(BoxKind::Standard, 626, zamo::MessageBoxes::Ok);
        EXPECT_FALSE(mgr->AnalysisPlotData(readCostEntry(QString::fromLatin1(c.price), QString::fromLatin1(c.amount)),
                                           PlotCause::Update));
        EXPECT_FALSE(net.system->saveDirty());
        EXPECT_EQ(net.system->WaterCostUnitSize(), 1500);
        EXPECT_EQ(*predictedDays, before); // nothing was predicted either
        boxes->verify();
    }
    EXPECT_EQ(boxes->shown().back().title, texts->text(627));
    EXPECT_TRUE(view.shown.isEmpty()) << "no plot is shown";
    EXPECT_FALSE(mgr->hasPlot());
    // Fields that read: the plot in money, the new price kept and the network marked changed.
    EXPECT_TRUE(mgr->AnalysisPlotData(readCostEntry(QStringLiteral("2"), QStringLiteral("1200")), PlotCause::Update));
    EXPECT_EQ(view.shown, QStringList{"plot 1 days total 10"});
    EXPECT_TRUE(net.system->saveDirty());
    EXPECT_EQ(net.system->WaterCostUnitSize(), 1200);
}

// The price typed on the screen, end to end: plotted as cost, it is in the network, and a save and a
// reopening of the file give it back, typed in the region's decimal sign (English and German).
TEST_F(AnalysisDataTest, typedPrice_plotted_isSaved_andReadBackFromTheFile_inEachRegion)
{
    const struct {
        QLocale locale;
        const char* price;
        float stored;
    } regions[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "12.75", 12.75f},
        {QLocale(QLocale::German, QLocale::Germany), "13,25", 13.25f},
    };
    net.system->setWaterCost(2.5f);
    net.system->setWaterCostUnitSize(1000);
    for (const auto& r : regions) {
        SCOPED_TRACE(r.price);
        zam::Regional::setLocale(r.locale);
        RecordedAnalysisView view;
        const auto mgr = presenter(view);
        mgr->initialize(clock->now());
        mgr->ChangeEvaluationType(eCost);
        net.system->setsaveDirty(false);
        EXPECT_TRUE(mgr->AnalysisPlotData(readCostEntry(QString::fromLatin1(r.price), QStringLiteral("750")),
                                          PlotCause::Update));
        EXPECT_FLOAT_EQ(net.system->WaterCost(), r.stored);
        EXPECT_EQ(net.system->WaterCostUnitSize(), 750);
        EXPECT_TRUE(net.system->saveDirty());
        const QString file = m_dir.filePath(QStringLiteral("price-%1.mdb").arg(r.locale.name()));
        zam::db::Schema::createTemplate(file);
        ASSERT_TRUE(net.system->SaveDB(file));
        zam::cSystem reread;
        ASSERT_TRUE(reread.OpenDB(file));
        EXPECT_FLOAT_EQ(reread.WaterCost(), r.stored);
        EXPECT_EQ(reread.WaterCostUnitSize(), 750);
        net.system->setWaterCost(2.5f);
        net.system->setWaterCostUnitSize(1000);
    }
    zam::Regional::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    boxes->verify();
}

// A price or amount typed and not plotted is never dropped without a word: before the screen is left
// or a command runs, the question; Yes is for the caller to plot with it, No shows the network's price
// again. Nothing is asked for what the network holds already, for a text that is no price, or while
// another evaluation is shown.
TEST_F(AnalysisDataTest, typedPriceNotPlotted_isAskedAbout_yesPlots_noShowsTheNetworksPrice)
{
    net.system->setWaterCost(2.5f);
    net.system->setWaterCostUnitSize(1000);
    RecordedAnalysisView view;
    const auto mgr = presenter(view);
    mgr->initialize(clock->now());
    EXPECT_FALSE(
        mgr->AskToPlotTypedCost(readCostEntry(QStringLiteral("3"), QStringLiteral("1000")))); // water flow shown
    mgr->ChangeEvaluationType(eCost);
    EXPECT_FALSE(mgr->AskToPlotTypedCost(readCostEntry(QStringLiteral("2.50"), QStringLiteral("1000"))));
    EXPECT_FALSE(mgr->AskToPlotTypedCost(readCostEntry(QStringLiteral("abc"), QStringLiteral("1000"))));
    EXPECT_TRUE(boxes->shown().empty());

    const QString asked = texts->text(1722).arg(QStringLiteral("3.10"), QStringLiteral("1000"));
    boxes->expectBoxText(BoxKind::Standard, asked, zamo::MessageBoxes::No);
    view.shown.clear();
    EXPECT_FALSE(mgr->AskToPlotTypedCost(readCostEntry(QStringLiteral("3.10"), QStringLiteral("1000"))));
    boxes->verify();
    EXPECT_EQ(boxes->shown().back().title, texts->text(1723));
    EXPECT_EQ(view.shown.size(), 1);
    EXPECT_TRUE(view.shown.value(0).endsWith(QStringLiteral(" cost"))) << view.shown.value(0).toStdString();
    EXPECT_FLOAT_EQ(net.system->WaterCost(), 2.5f);

    boxes->expectBoxText(BoxKind::Standard, texts->text(1722).arg(QStringLiteral("2.50"), QStringLiteral("500")),
                         zamo::MessageBoxes::Yes);
    EXPECT_TRUE(mgr->AskToPlotTypedCost(readCostEntry(QStringLiteral("2.50"), QStringLiteral("500"))));
    boxes->verify();
    EXPECT_EQ(zamo::createTextProvider(3)->text(1723), QStringLiteral("Wasserpreis"));
}

// A network made from the template has a unit size of 0: a price typed there is refused in words
// before the screen is left or a command runs (Save among them), never dropped without one; the
// fields show the network's values again. The network's price and unit size are unchanged.
TEST_F(AnalysisDataTest, typedPriceOverAUnitSizeOfZero_isRefusedInWords)
{
    net.system->setWaterCost(0.0f);
    net.system->setWaterCostUnitSize(0);
    net.system->setsaveDirty(false);
    RecordedAnalysisView view;
    const auto mgr = presenter(view);
    mgr->initialize(clock->now());
    mgr->ChangeEvaluationType(eCost);
    EXPECT_FALSE(mgr->AskToPlotTypedCost(readCostEntry(QStringLiteral("0"), QStringLiteral("0")))); // nothing typed
    EXPECT_TRUE(boxes->shown().empty());
    for (const char* unitSize : {"0", "", "abc"}) {
        SCOPED_TRACE(unitSize);
        const QString refused = texts->text(1945).arg(QStringLiteral("2.50"), QString::fromLatin1(unitSize));
        boxes->expectBoxText(BoxKind::Standard, refused, zamo::MessageBoxes::Ok);
        view.shown.clear();
        EXPECT_FALSE(mgr->AskToPlotTypedCost(readCostEntry(QStringLiteral("2.50"), QString::fromLatin1(unitSize))));
        boxes->verify();
        EXPECT_EQ(boxes->shown().back().title, texts->text(1723));
        EXPECT_EQ(view.shown.size(), 1);
    }
    EXPECT_FLOAT_EQ(net.system->WaterCost(), 0.0f);
    EXPECT_EQ(net.system->WaterCostUnitSize(), 0);
    EXPECT_FALSE(net.system->saveDirty());
    EXPECT_EQ(zamo::createTextProvider(3)->text(1945).left(27), QStringLiteral("Der eingegebene Wasserpreis"));
}

TEST_F(AnalysisDataTest, filters_excludeOtherControllersFromThePrediction_andTheSums)
{
    net.con(102)->Stations()->byID(5)->setWaterFlowUnits(1);
    addRow(101, 1, d(2025, 6, 5, 6), 60, 1);
    addRow(102, 5, d(2025, 6, 5, 6), 60, 2);
    addRow(70001, 7, d(2025, 6, 5, 6), 60, 4);
    struct Case {
        AnalysisFilter filter;
        double water;
        std::vector<qint32> excluded;
    };
    const Case cases[] = {
        {{0, 0}, 7.0, {}},
        {{10, 0}, 3.0, {200, 70001, 300}},
        {{10, 102}, 2.0, {100, 101, 200, 70001, 300}},
        {{20, 0}, 4.0, {100, 101, 102, 300}},
    };
    // The program's engine sets the flags.
    EnginePrediction engine(verFunctions, net.system, verifyMgr);
    data = std::make_unique<AnalysisData>(network(engine), seams());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter.site * 1000 + c.filter.controller);
        EXPECT_EQ(data->PredictAnalysisEvents(c.filter, d(2025, 6, 5), d(2025, 6, 11)),
                  3); // the 10th and 11th, and the 9th
        std::vector<qint32> excluded;
        for (const auto& con : *net.system->Controllers())
            if (con->Exclude()) excluded.push_back(con->ControllerID());
        EXPECT_EQ(excluded, c.excluded);
        EXPECT_DOUBLE_EQ(data->BuildArray(eWaterFlow, eHours, d(2025, 6, 5), d(2025, 6, 5), c.filter).values.values[0],
                         c.water);
    }
}

// A prediction that fails as the engine can: its memory guard refuses a day (error 7), memory runs
// out all the same, or another error of the engine.
struct FailingPrediction : PeriodPrediction {
    std::function<void()> fail;
    void predict(const zam::PredictedDays::Request&, zam::PredictedDays::Visitor&) override { fail(); }
};

// A plot whose values cannot all be counted shows them empty (0) under the box of its failure: the
// history read or the prediction failing the "BuildArray Error" box; memory the Analysis screen's own
// words on what can be made smaller there (the period, the sites and controllers counted), never the
// engine's, which speak of verifying.
TEST_F(AnalysisDataTest, aPlotThatFails_showsEveryDayEmpty_underTheBoxOfItsFailure)
{
    addEvent(1, d(2025, 6, 10, 6), 600, 10);
    struct Case {
        const char* name;
        bool missingFile;
        std::function<void()> fail;
        PlotFailure failure;
        int text, title;
    };
    const auto guard = [] {
        zam::raise(zam::errOutOfMemory, QStringLiteral("cVerFunctions.Verify"),
                   QStringLiteral("Verifying this day needs about 9.0 GB. Verify fewer controllers at once."));
    };
    const auto failed = [] { zam::raise(zam::errDatabase, QStringLiteral("cVerFunctions.Verify"), "broken"); };
    const Case cases[] = {
        {"history file missing", true, [] {}, PlotFailure::Failed, 975, 628},
        {"prediction failed", false, failed, PlotFailure::Failed, 975, 628},
        {"memory guard", false, guard, PlotFailure::MemoryGuard, 1473, 1260},
        {"memory ran out", false, [] { throw std::bad_alloc(); }, PlotFailure::OutOfMemory, 1473, 1260},
    };
    const QString path = m_path;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_path = c.missingFile ? m_dir.filePath(QStringLiteral("missing/DareV.mdb")) : path;
        FailingPrediction failing;
        failing.fail = c.fail;
        const PlotOutcome outcome =
            AnalysisData(network(failing), seams()).BuildArray(eWaterFlow, eHours, d(2025, 6, 9), d(2025, 6, 10), {});
        EXPECT_EQ(outcome.failure, c.failure);
        EXPECT_EQ(outcome.values.values, (std::vector<double>{0.0, 0.0}));

        RecordedAnalysisView view;
        const auto mgr =
            std::make_unique<AnalysisMgr>(AnalysisMgr::Ports{network(failing), longWork, ops, settings, *texts},
                                          AnalysisMgr::Seams{boxes.get(), clock, m_path, {}}, view);
        mgr->initialize(clock->now());
        ASSERT_TRUE(mgr->TakeStartDate(d(2025, 6, 9), clock->now()));
        boxes->expectBox(BoxKind::Standard, c.text, zamo::MessageBoxes::Ok);
        EXPECT_TRUE(mgr->AnalysisPlotData({}, PlotCause::Update));
        boxes->verify();
        ASSERT_FALSE(boxes->shown().empty());
        EXPECT_EQ(boxes->shown().back().text, texts->text(c.text));
        EXPECT_EQ(boxes->shown().back().title, texts->text(c.title));
        EXPECT_EQ(view.shown, QStringList{"plot 2 days total 0"});
    }
}

TEST_F(AnalysisDataTest, stateAndChoices_idsSurviveAsIDs_andFallBackToAllWhenGone)
{
    RecordedAnalysisView view;
    const auto presented = presenter(view);
    AnalysisMgr& mgr = *presented;
    net.system->setWaterCost(1.25f);
    net.system->setWaterCostUnitSize(750);
    mgr.initialize(clock->now());
    EXPECT_EQ(mgr.state().RangeStart, d(2025, 6, 10));
    EXPECT_EQ(mgr.state().RangeEnd, d(2025, 6, 10));
    EXPECT_FLOAT_EQ(mgr.state().CostValue, 1.25f);
    EXPECT_FLOAT_EQ(mgr.unitSizeValue(), 750.0f);

    const auto sites = siteEntries(*net.system, *texts);
    ASSERT_EQ(sites.size(), 4u);
    EXPECT_EQ(sites[0], (ListEntry{QStringLiteral("(All sites)"), 0}));
    EXPECT_EQ(sites[3], (ListEntry{QStringLiteral("(03) East"), 100000}));
    const auto north = controllerEntries(*net.system, *texts, 10);
    EXPECT_EQ(north, (std::vector<ListEntry>{{QStringLiteral("(All controllers)"), 0},
                                             {QStringLiteral("(02) Lawn"), 101},
                                             {QStringLiteral("(03) Beds"), 102}}));
    EXPECT_EQ(controllerEntries(*net.system, *texts, 0).size(), 1u);

    mgr.TakeSiteChoice(20);
    mgr.TakeControllerChoice(70001);
    mgr.validateChoices();
    EXPECT_EQ(entryPosition(sites, mgr.state().SiteChoice), 2);
    EXPECT_EQ(entryPosition(controllerEntries(*net.system, *texts, 20), mgr.state().ControllerChoice), 1);
    EXPECT_EQ(mgr.plotRequest({}).filter.controller, 70001);
    mgr.TakeSiteChoice(10); // a new site resets the controller
    EXPECT_EQ(mgr.state().ControllerChoice, 0);
    mgr.TakeControllerChoice(70001); // not of North: falls back at showing
    mgr.validateChoices();
    EXPECT_EQ(mgr.state().ControllerChoice, 0);
    mgr.TakeSiteChoice(555);
    mgr.validateChoices();
    EXPECT_EQ(mgr.state().SiteChoice, 0);

    mgr.TakeUnitChoice(eMinutes);
    mgr.ChangeEvaluationType(eTime);
    EXPECT_EQ(mgr.state().UnitChoice, eHours);
    const UnitGroup time = unitGroup(eTime, zamo::FlowSetting::Gallons, *texts);
    EXPECT_EQ(time.units, (QStringList{"Hours", "Min"}));
    EXPECT_EQ(unitGroup(eCost, zamo::FlowSetting::Gallons, *texts).units, QStringList{"G"});
    EXPECT_TRUE(unitGroup(eCost, zamo::FlowSetting::CubicMetres, *texts).costFields);
    EXPECT_EQ(unitGroup(eWaterFlow, zamo::FlowSetting::Litres, *texts).units, QStringList{"L"});

    // The pickers' bounds: a year either way, 29 February running on to 1 March.
    EXPECT_EQ(earliestStart(d(2024, 2, 29)), d(2023, 3, 1));
    EXPECT_EQ(latestEnd(d(2025, 6, 10)), d(2026, 6, 10));
    EXPECT_THROW(EvaluationName(*texts, static_cast<EvalTypes>(3)), zam::ZamError);
    EXPECT_THROW(TimeUnitName(*texts, static_cast<TimeUnits>(2)), zam::ZamError);
}

// The presenter shows what each choice changes: a site its controllers (the controller reset only
// for another site), an evaluation type its units with the first chosen; and at showing every
// control from the state, the choices of devices that are gone fallen back to "all".
TEST_F(AnalysisDataTest, choices_showWhatTheyChange_andShowingShowsTheWholeValidatedState)
{
    RecordedAnalysisView view;
    settings.setWaterFlowUnitSetting(zamo::FlowSetting::Litres);
    const auto presented = presenter(view);
    AnalysisMgr& mgr = *presented;
    mgr.initialize(clock->now());
    EXPECT_TRUE(view.shown.isEmpty()) << "the first set-up shows nothing by itself";

    mgr.TakeSiteChoice(10);
    mgr.TakeControllerChoice(102);
    mgr.TakeSiteChoice(10); // the same site keeps its controller
    mgr.TakeSiteChoice(20);
    EXPECT_EQ(view.shown,
              (QStringList{"controllers 0,101,102 @0", "controllers 0,101,102 @2", "controllers 0,70001 @0"}));

    view.shown.clear();
    mgr.TakeUnitChoice(eMinutes);
    mgr.ChangeEvaluationType(eTime);
    settings.setWaterFlowUnitSetting(zamo::FlowSetting::CubicMetres);
    mgr.ChangeEvaluationType(eCost);
    EXPECT_EQ(view.shown, (QStringList{"units Hours,Min @0", "units m³ @0 cost"}));

    // A restored state: its unit beyond the list is shown as the last one, its controller that is
    // no longer of the chosen site falls back to "all".
    view.shown.clear();
    AnalysisState restored = mgr.state();
    restored.RangeStart = d(2025, 6, 1);
    restored.RangeEnd = d(2025, 6, 12);
    restored.EvalType = eTime;
    restored.UnitChoice = static_cast<TimeUnits>(5);
    restored.SiteChoice = 10;
    restored.ControllerChoice = 70001;
    mgr.setState(restored);
    mgr.showState();
    const qint64 first = d(2025, 6, 1).dayNumber();
    EXPECT_EQ(view.shown, (QStringList{QStringLiteral("period %1..%2").arg(first).arg(first + 11), "type 2",
                                       "units Hours,Min @1", "sites 0,10,20,100000 @1", "controllers 0,101,102 @0"}));
    EXPECT_EQ(mgr.state().ControllerChoice, 0);
}

} // namespace
