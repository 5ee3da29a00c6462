// The Overview's long commands under the program's progress window (a WindowLongWork shown at once,
// its watch recording each frame and pressing Cancel at a chosen point): Update Overview and the
// Report view's fill show how far the prediction is, and a Cancel leaves the presenter and the window
// (the month, its marks, the rows) as they were. The prediction is a stand-in that counts as the
// engine does (two steps per controller-day) and waits after each day until the window has shown it, so that
// every step is seen and a Cancel lands where the test wants it.
#include "OverviewNetwork.h"
#include "OverviewTestPorts.h"
#include "RecordingOverviewView.h"

#include "core/TextProvider.h"
#include "ui/LongWorkWindow.h"
#include "zamcore/DbSchema.h"
#include "zamcore/WorkProgress.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace zamo::overview;
using zam::DateTime;

namespace {

DateTime d(int y, int m, int day, int h = 0)
{
    return DateTime::fromParts(y, m, day, h);
}

// Each included controller waters once a day at 06:00 for 10 minutes. After each day the prediction
// waits (at most ten seconds) until a frame has shown the day's count, or the work was asked to stop.
struct SteppedPrediction {
    std::shared_ptr<zam::cSystem> system;
    std::atomic<int> shownPercent{-1};
    std::atomic<int> days{0};

    void run(const zam::PredictedDays::Request& r, zam::PredictedDays::Visitor& v)
    {
        std::vector<const zam::cController*> taking;
        for (const auto& c : *system->Controllers())
            if (!r.included || r.included(*c)) taking.push_back(c.get());
        zam::WorkProgress* p = r.progress;
        // Two steps per controller-day when the hand-over counts too, as on the engine.
        const qint64 perDay = qint64(taking.size()) * (r.handOverCounted ? 2 : 1);
        const qint64 total = perDay * (r.last.dayNumber() - r.first.dayNumber() + 2);
        if (p) p->setTotal(total);
        for (DateTime day = r.first.addDays(-1); day <= r.last; day = day.addDays(1)) {
            zam::checkCancelled(p, "SteppedPrediction");
            for (const zam::cController* c : taking) {
                zam::PredictedEvent e;
                e.startTime = day.addSeconds(6 * 3600);
                e.eventDate = day;
                e.duration = 600;
                e.stationID = c->Stations()->Item(1)->StationID();
                e.programLocalID = 1;
                v.event(*c, 0, *c->Programs()->Item(1), 0, e);
            }
            v.dayDone(day);
            ++days;
            if (!p) continue;
            p->advance(perDay);
            const int percent = int(p->done() * 100 / total);
            for (int i = 0; i < 10000 && shownPercent.load() < percent && !p->cancelled(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

class OverviewLongWorkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("DareV.mdb"));
        zam::db::Schema::createTemplate(m_path);
        runner.setShowAfter(0);
        runner.setRefreshEvery(5);
        stepped.system = net.system;
        ports.prediction.fn = [this](const zam::PredictedDays::Request& r, zam::PredictedDays::Visitor& v) {
            stepped.run(r, v);
        };
        ports.longWork = &runner;
        mgr = std::make_unique<OverMgr>(ports.of(*net.system),
                                        OverMgr::Seams{texts.get(), nullptr,
                                                       std::make_shared<zam::FixedClock>(d(2025, 6, 10, 9)),
                                                       [this] { return m_path; }},
                                        view);
        mgr->open({zamo::Level::System, 1}, false);
        mgr->setState({eMonthView, {}, d(2025, 6, 10)});
        mgr->setAllChecks(true);
    }

    // Records each frame, tells the prediction what was shown, and presses Cancel once `cancelAt`
    // percent of the prediction is shown (never when negative).
    void watch(int cancelAt)
    {
        frames.clear();
        stepped.shownPercent = -1;
        runner.setWatch([this, cancelAt](const zamo::LongWorkFrame& f) {
            frames.push_back(f);
            if (f.percent >= 0 && f.caption.startsWith(QLatin1String("predicted"))) stepped.shownPercent = f.percent;
            return cancelAt >= 0 && f.percent >= cancelAt && f.caption.startsWith(QLatin1String("predicted"));
        });
    }

    // The percents of the prediction's frames, each once, in the order shown.
    std::vector<int> predictionPercents() const
    {
        std::vector<int> out;
        for (const auto& f : frames)
            if (f.caption.startsWith(QLatin1String("predicted")) && f.percent >= 0 &&
                (out.empty() || out.back() != f.percent))
                out.push_back(f.percent);
        return out;
    }

    QTemporaryDir m_dir;
    QString m_path;
    zamtest::OverviewNetwork net;
    std::shared_ptr<zamo::MapTextProvider> texts = [] {
        auto t = zamtest::overviewTexts();
        t->set(1981, QStringLiteral("predicted %1 of %2"));
        return t;
    }();
    // The progress window's words.
    zamo::MapTextProvider windowTexts{
        QHash<int, QString>{{125, QStringLiteral("&Cancel")}, {1408, QStringLiteral("Stopping…")}}};
    zamo::ui::WindowLongWork runner{windowTexts};
    SteppedPrediction stepped;
    zamtest::OverviewPorts ports;
    zamtest::RecordingOverviewView view;
    std::unique_ptr<OverMgr> mgr;
    std::vector<zamo::LongWorkFrame> frames;
};

TEST_F(OverviewLongWorkTest, updateOverview_showsThePredictionDayByDay_thenTheMarks)
{
    watch(-1);
    ASSERT_TRUE(mgr->update());
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front().title, QStringLiteral("Update Overview"));
    EXPECT_TRUE(frames.front().canCancel);
    const std::vector<int> percents = predictionPercents();
    ASSERT_GE(percents.size(), 10u);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.back(), 100);
    // The marks once the work was done: the 10th to the 30th.
    EXPECT_TRUE(view.calendarShown);
    EXPECT_EQ(view.counted.watering, 21);
    EXPECT_EQ(mgr->predicted().month(), (Month{2025, 6}));
}

TEST_F(OverviewLongWorkTest, updateCancelled_leavesTheMonthItsMarksAndWhatWasPredicted)
{
    watch(-1);
    ASSERT_TRUE(mgr->update());
    const zamtest::CountingMarker juneMarks = view.counted;
    const auto* lawnBefore = mgr->predicted().find(101);
    ASSERT_NE(lawnBefore, nullptr);
    const auto juneLawnMarks = lawnBefore->marks;

    // ">>" to July, then Cancel halfway through July's prediction.
    ASSERT_TRUE(mgr->monthChange(d(2025, 7, 10)));
    view.calls.clear();
    stepped.days = 0;
    watch(50);
    EXPECT_FALSE(mgr->update());
    EXPECT_LT(stepped.days.load(), 32); // it stopped between two days
    // June as it was: its date, its marks shown again, its prediction kept.
    EXPECT_EQ(mgr->state().date, d(2025, 6, 10));
    EXPECT_EQ(view.calls, (QStringList{"date", "month", "toolbar"}));
    EXPECT_EQ(view.calendarMonth, d(2025, 6, 10));
    EXPECT_EQ(view.counted.watering, juneMarks.watering);
    EXPECT_EQ(mgr->predicted().month(), (Month{2025, 6}));
    ASSERT_NE(mgr->predicted().find(101), nullptr);
    EXPECT_EQ(mgr->predicted().find(101)->marks[20].start, juneLawnMarks[20].start);
    EXPECT_FALSE(ports.busy->held());

    // A Cancel of June's own update changes nothing on the screen at all.
    view.calls.clear();
    watch(30);
    EXPECT_FALSE(mgr->update());
    EXPECT_EQ(view.calls, QStringList{"toolbar"});
    EXPECT_EQ(mgr->predicted().month(), (Month{2025, 6}));
}

TEST_F(OverviewLongWorkTest, reportFill_showsItsProgress_andACancelLeavesTheRowsShown)
{
    mgr->switchView(eReportView);
    mgr->userCheck(QStringLiteral("C101"), true);
    watch(-1);
    ASSERT_TRUE(mgr->refreshReport());
    EXPECT_FALSE(predictionPercents().empty());
    const auto shown = view.report;
    ASSERT_EQ(shown->size(), 21); // Lawn from the 10th to the 30th
    EXPECT_EQ(frames.front().title, QStringLiteral("Overview"));

    // Beds checked too: its rows are predicted (Lawn's are kept); Cancel halfway.
    ASSERT_TRUE(mgr->userCheck(QStringLiteral("C102"), true));
    view.calls.clear();
    watch(50);
    EXPECT_FALSE(mgr->refreshReport());
    EXPECT_EQ(view.report, shown); // the very list shown before
    EXPECT_EQ(view.calls, QStringList());
    EXPECT_FALSE(mgr->predicted().hasRows(102));
    EXPECT_TRUE(mgr->predicted().hasRows(101));
}

} // namespace
