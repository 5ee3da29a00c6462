// The Analysis plot as long work under the program's progress window (offscreen, shown at once): the
// window names the command, counts the history's days read and the controllers predicted day by day
// with its meter moving to the end; Cancel stops the work between two days and leaves the plot shown
// before, the state, the network, its price, exclusion marks and violation lists as they were.
#include "DbTestUtil.h"
#include "OverviewNetwork.h"
#include "ScriptedBoxes.h"
#include "analysis/AnalysisMgr.h"

#include "core/NetworkNotifier.h"
#include "core/ResourceTexts.h"
#include "core/SettingsMgr.h"
#include "mainwindow/Operations.h"
#include "ui/LongWorkWindow.h"
#include "zamcore/CVerifyMgr.h"
#include "zamcore/DbSchema.h"
#include "zamcore/WorkProgress.h"
#include "zamcore/cSite.h"
#include "zamplatform/Clock.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace zamo::analysis;
using zam::DateTime;

namespace {

DateTime d(int y, int m, int day, int h = 0)
{
    return DateTime::fromParts(y, m, day, h);
}

const DateTime kNow = d(2025, 6, 10, 10);

// The plots the presenter shows, as their day count and total.
struct PlotsShown : AnalysisView {
    QStringList plots;
    void showPeriod(DateTime, DateTime) override {}
    void showEvaluationType(zamo::analysis::EvalTypes) override {}
    void showSites(const std::vector<ListEntry>&, int) override {}
    void showControllers(const std::vector<ListEntry>&, int) override {}
    void showUnits(const UnitGroup&, int) override {}
    void showPlot(const DayValues& values) override
    {
        plots << QStringLiteral("%1 days, %2").arg(values.days()).arg(values.total());
    }
};

// A prediction that counts its days as the engine does (four steps for each controller taking part a day,
// the day before the period first) and stops where the engine does, between two days; each day waits
// until the window has shown it, so that every count is seen. It predicts 25 a day for Lawn.
struct SteppedPrediction : PeriodPrediction {
    std::atomic<qint64> seen{0};
    std::atomic<int> daysPredicted{0};
    qint64 controllers = 0;

    void predict(const zam::PredictedDays::Request& r, zam::PredictedDays::Visitor& visitor) override
    {
        const qint64 days = r.last.dayNumber() - r.first.dayNumber() + 2;
        // Every pass over the controllers counted (the hand-over too) is four steps a controller-day.
        const qint64 steps = r.handOverCounted ? 4 * controllers : controllers;
        zam::WorkProgress& p = *r.progress;
        p.setTotal(steps * days);
        for (qint64 day = 0; day < days; ++day) {
            zam::checkCancelled(&p, "SteppedPrediction");
            zam::PredictedEvent e;
            e.startTime = r.first.addDays(day - 1).addSeconds(6 * 3600);
            e.duration = 150;
            e.waterFlowFactor = 10;
            e.stationID = 1;
            if (day > 0) visitor.event(lawn(), 0, program(), 0, e);
            ++daysPredicted;
            p.advance(steps);
            // Shown, or stopped: at most ten seconds, so a test that fails never hangs.
            for (int i = 0; i < 10000 && seen.load() < p.done() && !p.cancelled(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    std::function<const zam::cController&()> lawn;
    std::function<const zam::cProgram&()> program;
};

struct AnalysisProgressTest : ::testing::Test {
    std::shared_ptr<zam::FixedClock> clock = std::make_shared<zam::FixedClock>(kNow);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("DareV.mdb"));
    zamtest::OverviewNetwork net;
    std::shared_ptr<zamo::TextProvider> texts = zamo::createTextProvider(0);
    std::shared_ptr<zamtest::ScriptedBoxes> boxes = std::make_shared<zamtest::ScriptedBoxes>(texts);
    std::shared_ptr<zam::CVerifyMgr> verifyMgr = std::make_shared<zam::CVerifyMgr>();
    zamo::NetworkNotifier notifier;
    zamo::Operations ops;
    zamo::SettingsMgr settings;
    SteppedPrediction prediction;
    zamo::ui::WindowLongWork runner{*texts};
    std::vector<zamo::LongWorkFrame> frames;
    PlotsShown view;
    std::unique_ptr<AnalysisMgr> mgr;

    AnalysisProgressTest()
    {
        zam::setClock(clock);
        zam::db::Schema::createTemplate(path);
        runner.setShowAfter(0);
        runner.setRefreshEvery(5);
        net.con(101)->Stations()->byID(1)->setWaterFlowUnits(1);
        prediction.controllers = net.system->Controllers()->count();
        prediction.lawn = [this]() -> const zam::cController& { return *net.con(101); };
        prediction.program = [this]() -> const zam::cProgram& { return *net.con(101)->Programs()->Item(1); };
        // Lawn's history: 100 on each of the five days before today.
        for (int back = 1; back <= 5; ++back)
            zamtest::exec(path,
                          QStringLiteral("INSERT INTO HistoricalEvents (LocalID, StationID, ProgramLocalID, StartTime, "
                                         "Duration, WaterFlow, EventDate) VALUES (101, 1, 1, ?, 600, 10, ?)"),
                          {d(2025, 6, 10 - back, 5).value(), d(2025, 6, 10 - back).value()});
        mgr = std::make_unique<AnalysisMgr>(
            AnalysisMgr::Ports{{*net.system, prediction, *verifyMgr, notifier}, runner, ops, settings, *texts},
            AnalysisMgr::Seams{boxes.get(), clock, path, {}}, view);
        mgr->initialize(kNow);
        // Five days before today to three days after it.
        EXPECT_TRUE(mgr->TakeStartDate(d(2025, 6, 5), kNow));
        EXPECT_TRUE(mgr->TakeEndDate(d(2025, 6, 13), kNow));
    }
    ~AnalysisProgressTest() override { zam::setClock(nullptr); }

    // Watches the window: each frame kept and its count told to the prediction; answers Cancel once
    // the prediction's count reached `cancelAt` percent (never with a negative one).
    void watch(int cancelAt = -1)
    {
        runner.setWatch([this, cancelAt](const zamo::LongWorkFrame& f) {
            frames.push_back(f);
            const bool predicting = f.caption.startsWith(QStringLiteral("Predicting"));
            if (predicting) prediction.seen = f.caption.section(u' ', 3, 3).remove(u',').toLongLong();
            return predicting && cancelAt >= 0 && f.percent >= cancelAt;
        });
    }
};

TEST_F(AnalysisProgressTest, thePlot_showsItsCommandAndCountsTheDaysRead_andTheControllersPredicted)
{
    watch();
    ASSERT_TRUE(mgr->AnalysisPlotData({}, PlotCause::Update));
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front().title, QStringLiteral("Update Plot"));
    EXPECT_TRUE(frames.front().canCancel);
    // Five controllers, today to three days after it and the day before: 100 steps in five days.
    QStringList predicting;
    for (const zamo::LongWorkFrame& f : frames)
        if (f.caption.startsWith(QStringLiteral("Predicting")) &&
            (predicting.isEmpty() || predicting.back() != f.caption + QStringLiteral(" %1").arg(f.percent)))
            predicting << f.caption + QStringLiteral(" %1").arg(f.percent);
    while (!predicting.isEmpty() && predicting.front().contains(QStringLiteral(": 0 of"))) predicting.removeFirst();
    const qint64 n = prediction.controllers;
    QStringList expected;
    for (int day = 1; day <= 5; ++day)
        expected << QStringLiteral("Predicting the watering: %1 of %2 steps done (four per controller-day) %3")
                        .arg(4 * n * day)
                        .arg(4 * n * 5)
                        .arg(day * 20);
    EXPECT_EQ(predicting, expected);
    // The history's days, read before, are counted in days of the period before today (a frame the
    // window showed before the work set the total has a busy meter and counts nothing yet).
    for (const zamo::LongWorkFrame& f : frames)
        if (f.caption.startsWith(QStringLiteral("Reading")) && f.percent >= 0) {
            EXPECT_TRUE(f.caption.endsWith(QStringLiteral(" of 5 days"))) << f.caption.toStdString();
        }
    // Five days of history and four predicted (the day before the period only reaches into it).
    EXPECT_EQ(view.plots, QStringList{"9 days, 600"});
}

TEST_F(AnalysisProgressTest, cancel_leavesThePlotShownBefore_theStateAndTheNetworkAsTheyWere)
{
    watch();
    ASSERT_TRUE(mgr->AnalysisPlotData({}, PlotCause::Update));
    ASSERT_EQ(view.plots.size(), 1);
    const DayValues before = mgr->lastPlot();
    // What a plot run to its end would change: the price (a cost plot), the violation lists, the
    // exclusion marks the prediction sets.
    mgr->ChangeEvaluationType(eCost);
    const AnalysisState state = mgr->state();
    net.system->setsaveDirty(false);
    const float price = net.system->WaterCost();
    (*verifyMgr->FlowViolationsByController())[101] = 1;
    net.con(102)->setExclude(true);
    net.system->Sites()->Item(2)->setExclude(true);

    frames.clear();
    prediction.seen = 0;
    prediction.daysPredicted = 0;
    watch(40);
    EXPECT_FALSE(
        mgr->AnalysisPlotData(readCostEntry(QStringLiteral("9.50"), QStringLiteral("333")), PlotCause::Update));
    EXPECT_LT(prediction.daysPredicted.load(), 5) << "the prediction went on to its end";
    ASSERT_FALSE(frames.empty());
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [](const auto& f) { return f.percent >= 40; }));
    EXPECT_EQ(view.plots.size(), 1) << "no plot is shown";
    EXPECT_EQ(mgr->lastPlot().values, before.values);
    EXPECT_EQ(mgr->lastPlot().evalType, eWaterFlow);
    EXPECT_EQ(mgr->state(), state);
    EXPECT_FALSE(net.system->saveDirty());
    EXPECT_FLOAT_EQ(net.system->WaterCost(), price);
    EXPECT_NE(net.system->WaterCostUnitSize(), 333);
    EXPECT_EQ(verifyMgr->FlowViolationsByController()->size(), 1u);
    EXPECT_TRUE(net.con(102)->Exclude());
    EXPECT_FALSE(net.con(101)->Exclude());
    EXPECT_TRUE(net.system->Sites()->Item(2)->Exclude());
}

} // namespace
