// The verification runs without widgets, on a pinned clock, through a recording view and long work:
// when the automatic verification is due, the reminder's answers, the days verified with their
// progress and a cancel, the published list and the rows handed to the results window, the status
// bar, and the run's errors.
#include "FakeMainWindow.h"
#include "ScriptedBoxes.h"
#include "WateringIntoAWindow.h"

#include "core/BusyState.h"
#include "core/MainWindowHooks.h"
#include "core/ResourceTexts.h"
#include "core/VerificationSettings.h"
#include "verification/ChartBuilder.h"
#include "verification/VerificationRunner.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/Controllers.h"
#include "zamcore/ViolationList.h"
#include "zamcore/WorkProgress.h"
#include "zamcore/cController.h"
#include "zamcore/cEvent.h"
#include "zamcore/cProgram.h"
#include "zamcore/cVerFunctions.h"
#include "zamplatform/Clock.h"
#include "zamplatform/Random.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>

using zam::DateTime;
using zamo::verification::RunResult;

namespace {

// The windows of a run, recorded: every call in order, with the wait cursor's depth at the results.
class RecordingView : public zamo::verification::VerificationView {
public:
    QStringList calls;
    std::vector<RunResult> results;
    std::vector<std::shared_ptr<zam::cSystem>> statusTargets;
    int waitDepth = 0;
    std::function<void()> answerReminder;
    std::function<void()> onResults; // told as the results are shown

    void askReminder() override
    {
        calls << QStringLiteral("reminder");
        if (answerReminder) answerReminder();
    }
    void beginWait() override { ++waitDepth; }
    void endWait() override { --waitDepth; }
    void letScreensRepaint() override { calls << QStringLiteral("repaint"); }
    void showResults(RunResult result, bool show) override
    {
        calls << QStringLiteral("results(show %1, wait %2)").arg(show).arg(waitDepth);
        results.push_back(std::move(result));
        if (onResults) onResults();
    }
    void showStatusWindow(const std::shared_ptr<zam::cSystem>& target) override
    {
        calls << QStringLiteral("status(wait %1)").arg(waitDepth);
        statusTargets.push_back(target);
    }
};

// The long work the runs hand their days to, run where it is asked as the direct runner does; it
// records each work's progress window and where its progress stood at the end, and presses Cancel
// when asked to (cancel()).
class RecordingLongWork : public zamo::LongWork {
public:
    std::vector<zamo::LongWorkSpec> specs;
    std::vector<zamo::LongWorkFrame> lastFrames;
    std::vector<zamo::LongWorkEnd> ends;
    // Told as each work is about to begin.
    std::function<void()> onStart;

    zamo::LongWorkEnd run(const zamo::LongWorkSpec& spec, const Work& work) override
    {
        specs.push_back(spec);
        zam::WorkProgress progress;
        m_running = &progress;
        struct Ended {
            RecordingLongWork& work;
            const zamo::LongWorkSpec& spec;
            zam::WorkProgress& progress;
            ~Ended()
            {
                work.lastFrames.push_back(zamo::longWorkFrame(spec, progress));
                work.m_running = nullptr;
            }
        } ended{*this, spec, progress};
        if (onStart) onStart();
        const zamo::LongWorkEnd end = direct.run(spec, [&](zam::WorkProgress&) { work(progress); });
        ends.push_back(end);
        return end;
    }
    void cancel()
    {
        if (m_running) m_running->cancel();
    }
    // The stage of the work that runs (-1 none).
    int stage() const { return m_running ? m_running->stage() : -1; }

private:
    zamo::DirectLongWork direct;
    zam::WorkProgress* m_running = nullptr;
};

class Runs : public ::testing::Test {
protected:
    void SetUp() override
    {
        vertest::wateringIntoAWindow(net);
        system = net.system;
        // Due unless a test says otherwise.
        mgr().setNeedToRunVer(true);
        mgr().setControllerLostFocus(true);
        mgr().setRunVerify(true);
        mgr().setDisplayWarning(false);
    }
    zam::CVerifyMgr& mgr() { return *verifyMgr; }
    QString lastBoxTitle() const { return boxes->shown().empty() ? QString() : boxes->shown().back().title; }

    zamtest::OverviewNetwork net;
    std::shared_ptr<zam::FixedClock> clock =
        std::make_shared<zam::FixedClock>(DateTime::fromParts(2024, 5, 15, 14, 30));
    zamtest::FakeMainWindow window;
    // The slots the runner reads, as the run holds them: the network, the engine and manager, the
    // texts, the boxes, the clock, the busy state, the main window and the two live settings.
    std::shared_ptr<zam::cSystem> system;
    std::shared_ptr<zam::cVerFunctions> verFunctions = std::make_shared<zam::cVerFunctions>();
    std::shared_ptr<zam::CVerifyMgr> verifyMgr = std::make_shared<zam::CVerifyMgr>();
    std::shared_ptr<zamo::TextProvider> texts = zamo::createTextProvider(0);
    std::shared_ptr<zamtest::ScriptedBoxes> boxes = std::make_shared<zamtest::ScriptedBoxes>(texts);
    std::shared_ptr<zamo::MessageBoxes> boxSlot = boxes;
    std::shared_ptr<zam::Clock> clockSlot = clock;
    zamo::BusyState busy;
    zamo::MainWindowHooks* windowSlot = &window;
    // Automatic verification on, over three days.
    zamo::MemoryVerificationSettings settings = [] {
        zamo::MemoryVerificationSettings on;
        on.mode = zamo::VerifyMode::On;
        on.days = 3;
        return on;
    }();
    zamo::VerifyMode& verifyMode = settings.mode;
    int& daysToVerify = settings.days;
    RecordingView view;
    RecordingLongWork work;
    zamo::verification::VerificationRunner runner{
        {system, verFunctions, verifyMgr, texts, boxSlot, clockSlot, busy, windowSlot, settings}, view, work};
};

} // namespace

TEST_F(Runs, due_verifiesTheDaysFromTodayAtMidnight_publishesTheList_andMarksTheStatusBar)
{
    runner.runIfDue(false);
    ASSERT_EQ(view.results.size(), 1u);
    const RunResult& result = view.results[0];
    EXPECT_EQ(result.start, DateTime::fromParts(2024, 5, 15)); // the pinned clock's day, at midnight
    EXPECT_EQ(result.days, 3);
    // Lawn waters into its window on each of the three days; the results window gets the very rows
    // of the published list.
    ASSERT_TRUE(result.rows.has_value());
    EXPECT_EQ(result.rows->size(), 3u);
    EXPECT_EQ(result.rows, zam::ViolationList::fromXml(mgr().LastVerificationXML()));
    EXPECT_EQ(mgr().TotalViolations(), 3);
    // An automatic run keeps its results window hidden; the status window follows it, all of it
    // under the wait cursor.
    EXPECT_EQ(view.calls, (QStringList{QStringLiteral("repaint"), QStringLiteral("results(show 0, wait 2)"),
                                       QStringLiteral("status(wait 2)")}));
    EXPECT_EQ(view.waitDepth, 0);
    ASSERT_EQ(view.statusTargets.size(), 1u);
    EXPECT_EQ(view.statusTargets[0], net.system);
    // One piece of long work: four stages a day, then the list; it ended on the list.
    ASSERT_EQ(work.specs.size(), 1u);
    EXPECT_EQ(work.specs[0].title, QStringLiteral("Program Verification"));
    QStringList stages;
    for (const char* day : {"Verifying day 1 of 3\n", "Verifying day 2 of 3\n", "Verifying day 3 of 3\n"})
        for (const char* step :
             {"Controllers: %1 of %2", "Filing the day's watering for the replay: %1\u00A0of\u00A0%2",
              "Replaying the day: %1\u00A0of\u00A0%2 watering starts and ends",
              "Writing the event trace: %1\u00A0of\u00A0%2 lines"})
            stages << QString::fromUtf8(day) + QString::fromUtf8(step);
    stages << QStringLiteral("Writing the list of violations…");
    EXPECT_EQ(work.specs[0].stages, stages);
    EXPECT_TRUE(work.lastFrames[0].canCancel);
    EXPECT_EQ(work.lastFrames[0].caption, QStringLiteral("Writing the list of violations…"));
    EXPECT_EQ(window.statusTexts,
              (QStringList{QStringLiteral("Verifying Day ... [1]"), QStringLiteral("Verifying Day ... [2]"),
                           QStringLiteral("Verifying Day ... [3]"), QString()}));
    EXPECT_EQ(window.appStatus,
              (std::vector<zamo::AppStatus>{zamo::AppStatus::Verifying, zamo::AppStatus::Violations}));
    EXPECT_FALSE(mgr().NeedToRunVer());
    EXPECT_FALSE(mgr().ControllerLostFocus());
    EXPECT_TRUE(mgr().RunningAuto());
    EXPECT_EQ(mgr().VerStatus().toInt(), 1);
}

// The published list is all the run keeps of its text, packed, one copy for the manager and the
// results: no room beside it for a next list, which only the next run writes, and no text in the
// network (a whole network's list was hundreds of megabytes, with as much again of room).
TEST_F(Runs, publishedList_isOnePackedCopy_sharedWithTheResults)
{
    runner.runIfDue(false);
    ASSERT_EQ(view.results.size(), 1u);
    const zam::PackedText& kept = mgr().lastVerificationList();
    ASSERT_FALSE(kept.isEmpty());
    EXPECT_TRUE(view.results[0].listText.sharesWith(kept));
    const QString list = mgr().LastVerificationXML();
    EXPECT_EQ(list.size(), kept.length());
    EXPECT_EQ(zam::ViolationList::fromXml(list), view.results[0].rows);
    // Written again from the network's violations, the list is the same text.
    EXPECT_EQ(system->Violations(), list);
}

// An automatic run opens no set-up dialog, but starts as one would: everything it would list takes
// part, whatever an earlier prediction left in the exclusion flags; the earlier events are gone.
TEST_F(Runs, due_includesWhatAPredictionLeftOut_andClearsTheEarlierEvents)
{
    net.sit(10)->setExclude(true);
    net.con(101)->setExclude(true);
    runner.runIfDue(false);
    ASSERT_EQ(view.results.size(), 1u);
    EXPECT_FALSE(net.sit(10)->Exclude());
    EXPECT_FALSE(net.con(101)->Exclude());
    EXPECT_EQ(view.results[0].rows->size(), 3u); // Lawn took part
}

TEST_F(Runs, notDue_nothingHappens_unlessForced)
{
    struct Case {
        const char* name;
        zamo::VerifyMode mode;
        bool need, lostFocus, runVerify;
    };
    using zamo::VerifyMode;
    const Case cases[] = {
        {"automatic verification off", VerifyMode::Off, true, true, true},
        {"no programming change", VerifyMode::On, false, true, true},
        {"controller not left", VerifyMode::On, true, false, true},
        {"automatic runs not wanted", VerifyMode::On, true, true, false},
    };
    for (const auto& c : cases) {
        verifyMode = c.mode;
        mgr().setNeedToRunVer(c.need);
        mgr().setControllerLostFocus(c.lostFocus);
        mgr().setRunVerify(c.runVerify);
        mgr().setDisplayWarning(true);
        runner.runIfDue(false);
        EXPECT_TRUE(view.calls.isEmpty()) << c.name; // not even the reminder
        EXPECT_TRUE(window.appStatus.empty()) << c.name;
    }
    runner.runIfDue(true); // forced: runs whatever the flags, without the reminder
    EXPECT_EQ(view.results.size(), 1u);
    EXPECT_FALSE(view.calls.contains(QStringLiteral("reminder")));
}

TEST_F(Runs, reminderNo_noRun_abortReset_thenYes_runs)
{
    mgr().setDisplayWarning(true);
    view.answerReminder = [this] { zamo::verification::applyReminderChoice(mgr(), false, false); };
    runner.runIfDue(false);
    EXPECT_EQ(view.calls, QStringList{QStringLiteral("reminder")});
    EXPECT_TRUE(view.results.empty());
    EXPECT_TRUE(window.appStatus.empty());
    EXPECT_FALSE(mgr().Abort());
    EXPECT_FALSE(mgr().NeedToRunVer());
    runner.runIfDue(false); // no change since: no reminder, no run
    EXPECT_EQ(view.calls.size(), 1);

    mgr().setNeedToRunVer(true);
    view.answerReminder = [this] { zamo::verification::applyReminderChoice(mgr(), true, false); };
    runner.runIfDue(false);
    EXPECT_EQ(view.calls.count(QStringLiteral("reminder")), 2);
    EXPECT_EQ(view.results.size(), 1u);
}

// Cancel pressed during the third day: the run ends there and leaves everything as it was before
// it began: the earlier run's results, published list and number of violations, and the network
// with the earlier run's events and violations (which the automatic run cleared first).
TEST_F(Runs, cancelledOnTheThirdDay_leavesTheEarlierResultsAndTheNetworkAsTheyWere)
{
    runner.runIfDue(true);
    ASSERT_EQ(view.results.size(), 1u);
    const QString earlierList = mgr().LastVerificationXML();
    const auto earlierRows = zam::mergedViolationRows(*net.system->Sites(), *net.system->Controllers());
    const qint32 earlierEvents = net.system->Controllers()->TotalEventCount();
    ASSERT_EQ(earlierRows.size(), 3u);
    ASSERT_GT(earlierEvents, 0);
    view.calls.clear();
    window.statusTexts.clear();
    window.appStatus.clear();

    daysToVerify = 5;
    window.onStatusText = [this](const QString& text) {
        if (text.endsWith(QStringLiteral("[3]"))) work.cancel();
    };
    runner.runIfDue(true);
    ASSERT_EQ(work.ends.size(), 2u);
    EXPECT_EQ(work.ends[1], zamo::LongWorkEnd::Cancelled);
    EXPECT_EQ(work.lastFrames[1].caption.section(QLatin1Char('\n'), 0, 0), QStringLiteral("Verifying day 3 of 5"));
    EXPECT_EQ(view.results.size(), 1u);       // no new results window
    EXPECT_EQ(view.statusTargets.size(), 1u); // and no status window
    EXPECT_EQ(mgr().TotalViolations(), 3);
    EXPECT_EQ(mgr().LastVerificationXML(), earlierList);
    EXPECT_EQ(zam::mergedViolationRows(*net.system->Sites(), *net.system->Controllers()), earlierRows);
    EXPECT_EQ(net.system->Controllers()->TotalEventCount(), earlierEvents);
    EXPECT_EQ(window.statusTexts,
              (QStringList{QStringLiteral("Verifying Day ... [1]"), QStringLiteral("Verifying Day ... [2]"),
                           QStringLiteral("Verifying Day ... [3]"), QString()}));
    EXPECT_EQ(window.appStatus,
              (std::vector<zamo::AppStatus>{zamo::AppStatus::Verifying, zamo::AppStatus::Violations}));
    EXPECT_EQ(view.waitDepth, 0);
}

// An automatic run keeps and clears the earlier results within its work, on the run's thread, not
// before it: when the work begins the network still holds them and the screens have had their
// repaint; the run then replaces them, and a cancelled one puts them back.
TEST_F(Runs, automatic_keepsAndClearsTheEarlierResultsWithinItsWork_afterTheScreensRepaint)
{
    runner.runIfDue(true);
    ASSERT_EQ(view.results.size(), 1u);
    const std::shared_ptr<zam::cProgram> lawn = *net.con(101)->Programs()->begin();
    const std::shared_ptr<zam::Events> earlierEvents = lawn->Events_prg();
    ASSERT_GT(earlierEvents->count(), 0);
    const qint32 earlierViolations = net.con(101)->ViolationCount() + net.con(102)->ViolationCount();
    ASSERT_GT(earlierViolations, 0);
    net.con(102)->setExclude(true);
    view.calls.clear();

    struct AtStart {
        bool eventsHeld = false;
        qint32 violations = 0;
        bool excluded = false;
        QStringList calls;
    } atStart;
    work.onStart = [&] {
        atStart.eventsHeld = lawn->Events_prg() == earlierEvents && earlierEvents->count() > 0;
        atStart.violations = net.con(101)->ViolationCount() + net.con(102)->ViolationCount();
        atStart.excluded = net.con(102)->Exclude();
        atStart.calls = view.calls;
    };
    runner.runIfDue(true);
    EXPECT_TRUE(atStart.eventsHeld);
    EXPECT_EQ(atStart.violations, earlierViolations);
    EXPECT_TRUE(atStart.excluded);
    EXPECT_TRUE(atStart.calls.contains(QStringLiteral("repaint")));
    // The run itself cleared them: new events, everything taking part, the results of this run.
    ASSERT_EQ(view.results.size(), 2u);
    EXPECT_NE(lawn->Events_prg(), earlierEvents);
    EXPECT_FALSE(net.con(102)->Exclude());
    EXPECT_EQ(net.con(101)->ViolationCount() + net.con(102)->ViolationCount(), earlierViolations);
}

namespace {

// The library's generator, which presses the run's Cancel at the first draw of a stage of the run
// (each predicted event draws), and counts the draws.
class CancelInStage : public zam::LcgRandom {
public:
    CancelInStage(RecordingLongWork& work, int stage) : m_work(work), m_stage(stage) {}
    double next() override
    {
        ++draws;
        if (m_stage >= 0 && m_work.stage() == m_stage) m_work.cancel();
        return LcgRandom::next();
    }
    qint64 draws = 0;

private:
    RecordingLongWork& m_work;
    int m_stage;
};

} // namespace

// A run by hand after an earlier one: what it changes is kept within its long work, where it runs
// (nothing of the network is set aside before the work begins), and a Cancel part way through
// leaves the earlier results and the network as they were.
TEST_F(Runs, byHand_cancelledPartWay_leavesTheEarlierResultsAndTheNetworkAsTheyWere_keptWithinTheWork)
{
    const std::shared_ptr<zam::RandomSource> generatorBefore = zam::randomSource();
    auto counting = std::make_shared<CancelInStage>(work, -1);
    zam::setRandomSource(counting);
    mgr().setRunningAuto(false);
    const DateTime first = DateTime::fromParts(2024, 6, 1);
    runner.verify(net.system, first, 2);
    ASSERT_EQ(view.results.size(), 1u);
    ASSERT_GT(counting->draws, 0);
    const QString earlierList = mgr().LastVerificationXML();
    const auto earlierRows = zam::mergedViolationRows(*net.system->Sites(), *net.system->Controllers());
    const qint32 earlierEvents = net.system->Controllers()->TotalEventCount();
    ASSERT_EQ(earlierRows.size(), 2u);
    ASSERT_GT(earlierEvents, 0);
    const std::shared_ptr<zam::cProgram> lawn = *net.con(101)->Programs()->begin();
    const std::shared_ptr<zam::Events> lawnEvents = lawn->Events_prg();
    ASSERT_GT(lawnEvents->count(), 0);

    // Four days, cancelled as the second begins (its controllers' stage: four stages a day).
    auto cancelling = std::make_shared<CancelInStage>(work, 4);
    zam::setRandomSource(cancelling);
    bool eventsHeldAtStart = false;
    work.onStart = [&] { eventsHeldAtStart = lawn->Events_prg() == lawnEvents; };
    runner.verify(net.system, first.addDays(3), 4);
    zam::setRandomSource(generatorBefore);
    EXPECT_TRUE(eventsHeldAtStart);
    ASSERT_EQ(work.ends.size(), 2u);
    EXPECT_EQ(work.ends[1], zamo::LongWorkEnd::Cancelled);
    EXPECT_EQ(work.lastFrames[1].caption.section(QLatin1Char('\n'), 0, 0), QStringLiteral("Verifying day 2 of 4"));
    EXPECT_EQ(view.results.size(), 1u);
    EXPECT_EQ(mgr().TotalViolations(), 2);
    EXPECT_EQ(mgr().LastVerificationXML(), earlierList);
    EXPECT_EQ(zam::mergedViolationRows(*net.system->Sites(), *net.system->Controllers()), earlierRows);
    EXPECT_EQ(net.system->Controllers()->TotalEventCount(), earlierEvents);
    EXPECT_EQ(lawn->Events_prg(), lawnEvents);
    EXPECT_TRUE(boxes->shown().empty());
    EXPECT_EQ(view.waitDepth, 0);
}

TEST_F(Runs, zeroDays_verifiesNothing_resultsWithoutAList)
{
    daysToVerify = 0;
    runner.runIfDue(false);
    ASSERT_EQ(view.results.size(), 1u);
    EXPECT_EQ(view.results[0].days, 0);
    EXPECT_FALSE(view.results[0].rows.has_value());
    EXPECT_TRUE(mgr().LastVerificationXML().isEmpty());
    EXPECT_EQ(window.statusTexts, QStringList{QString()});
    EXPECT_EQ(window.appStatus, (std::vector<zamo::AppStatus>{zamo::AppStatus::Verifying, zamo::AppStatus::Clear}));
}

TEST_F(Runs, noStations_saysSoAndDoesNotRun)
{
    for (const auto& c : *net.system->Controllers())
        if (c->Stations()) c->Stations()->clear();
    boxes->expectBox(zamtest::BoxKind::Standard, 614, zamo::MessageBoxes::Ok);
    runner.startAutomatic();
    EXPECT_EQ(lastBoxTitle(), QStringLiteral("Verification Error"));
    EXPECT_TRUE(view.calls.isEmpty());
    EXPECT_TRUE(work.specs.empty());
}

// A run by hand: its days under the same long work, the results shown, then the status window; the
// list is published once, the same rows reach the results window; the status bar is left alone.
TEST_F(Runs, byHand_resultsShownBeforeTheStatusWindow)
{
    mgr().setRunningAuto(false);
    runner.verify(net.system, DateTime::fromParts(2024, 6, 1), 2);
    ASSERT_EQ(view.results.size(), 1u);
    EXPECT_EQ(view.results[0].start, DateTime::fromParts(2024, 6, 1));
    EXPECT_EQ(view.results[0].days, 2);
    EXPECT_EQ(view.results[0].rows, zam::ViolationList::fromXml(mgr().LastVerificationXML()));
    EXPECT_EQ(view.results[0].totalViolations(), 2);
    EXPECT_EQ(mgr().TotalViolations(), 2);
    EXPECT_EQ(view.calls, (QStringList{QStringLiteral("results(show 1, wait 1)"), QStringLiteral("status(wait 1)")}));
    ASSERT_EQ(work.specs.size(), 1u);
    EXPECT_EQ(work.specs[0].stages.size(), 9); // four a day, then the list
    EXPECT_TRUE(window.statusTexts.isEmpty());
}

// The results window's first report is drawn within the run's long work, while the run holds the
// network: the same chart the window would draw from the rows, handed over with them.
TEST_F(Runs, byHand_theSystemReportIsDrawnWithinTheLongWork_asTheWindowWouldDrawIt)
{
    mgr().setRunningAuto(false);
    const DateTime start = DateTime::fromParts(2024, 6, 1);
    runner.verify(net.system, start, 2);
    ASSERT_EQ(view.results.size(), 1u);
    const RunResult& result = view.results[0];
    ASSERT_TRUE(result.rows.has_value());
    ASSERT_NE(result.systemChart, nullptr);
    zamo::verification::ScheduleChartModel expected;
    zamo::verification::ChartBuilder::setupStyles(expected);
    expected.setFirstDate(start);
    expected.setLastDay(start.dayNumber() + 2);
    struct NoNotice : zamo::verification::ResultsChartView {
        void showNoEvents(bool) override {}
    } notice;
    zamo::verification::ChartBuilder builder(expected, notice, *net.system, &*result.rows, start, {});
    builder.setSystemCaption(QStringLiteral("SYSTEM"));
    builder.BuildReport({zamo::verification::kSystemReport, {}, {}});
    const auto& drawn = *result.systemChart;
    ASSERT_EQ(drawn.rows().size(), expected.rows().size());
    ASSERT_GT(drawn.rows().size(), 1u);
    for (size_t r = 0; r < drawn.rows().size(); ++r) {
        EXPECT_EQ(drawn.rows()[r].bars, expected.rows()[r].bars) << r;
        EXPECT_EQ(drawn.rows()[r].emphasis, expected.rows()[r].emphasis) << r;
    }
    EXPECT_EQ(drawn.rows()[0].caption, zamo::createTextProvider(0)->text(1303));
    EXPECT_EQ(drawn.timePosition(), expected.timePosition());
}

TEST_F(Runs, engineError_isShownInItsBox_andEndsTheRun)
{
    mgr().setRunningAuto(true);
    boxes->expectBoxText(zamtest::BoxKind::Standard, QStringLiteral("[91] occured. Verification aborted."),
                         zamo::MessageBoxes::Ok);
    runner.verify(nullptr, DateTime::fromParts(2024, 6, 1), 2);
    EXPECT_EQ(lastBoxTitle(), QStringLiteral("Verification Aborted"));
    EXPECT_EQ(boxes->shown().back().icon, zamo::MessageBoxes::Critical);
    EXPECT_TRUE(view.results.empty());
    EXPECT_TRUE(view.statusTargets.empty());
    EXPECT_EQ(work.ends.size(), 0u); // the error ended the work: raised again here, no end told
    EXPECT_EQ(view.waitDepth, 0);
}

TEST_F(Runs, clearForAnAutomaticRun_emptiesEvents_includesEverything_andLetsTheScreensRepaint)
{
    QString list;
    verFunctions->Verify(net.system, DateTime::fromParts(2024, 6, 1), list, 24, QStringLiteral("NONE"),
                         zam::cVerFunctions::vfPredictionOnly, verifyMgr);
    qint32 events = 0;
    for (const auto& p : *net.con(101)->Programs()) events += p->Events_prg()->count();
    ASSERT_GT(events, 0);
    net.con(102)->setExclude(true);
    runner.clearForAutomaticRun();
    for (const auto& p : *net.con(101)->Programs()) EXPECT_EQ(p->Events_prg()->count(), 0);
    EXPECT_FALSE(net.con(102)->Exclude());
    EXPECT_EQ(view.calls, QStringList{QStringLiteral("repaint")});
}

// ---- The automatic verification's rules ----------------------------------------------------------

TEST(AutoVerificationRules, dueOnlyWhenEveryConditionHolds)
{
    struct Case {
        bool need, lostFocus, runVerify;
        zamo::VerifyMode mode;
        bool due;
    };
    constexpr auto on = zamo::VerifyMode::On;
    const Case cases[] = {
        {true, true, true, on, true},   {true, true, true, zamo::VerifyMode::Off, false},
        {false, true, true, on, false}, {true, false, true, on, false},
        {true, true, false, on, false},
    };
    for (const auto& c : cases) {
        zam::CVerifyMgr mgr;
        mgr.setNeedToRunVer(c.need);
        mgr.setControllerLostFocus(c.lostFocus);
        mgr.setRunVerify(c.runVerify);
        EXPECT_EQ(zamo::verification::verificationDue(mgr, c.mode), c.due)
            << c.need << c.lostFocus << c.runVerify << zamo::verifyModeNumber(c.mode);
    }
}

TEST(AutoVerificationRules, reminderAnswers)
{
    struct Case {
        bool yes, ticked;
        bool displayWarning, runVerify, abort, needToRunVer;
    };
    const Case cases[] = {
        {true, false, true, true, false, true},
        {true, true, false, true, false, true},
        {false, false, true, true, true, false},
        {false, true, false, false, true, false},
    };
    for (const auto& c : cases) {
        zam::CVerifyMgr mgr;
        mgr.setNeedToRunVer(true);
        mgr.setRunVerify(true);
        mgr.setDisplayWarning(true);
        zamo::verification::applyReminderChoice(mgr, c.yes, c.ticked);
        EXPECT_EQ(mgr.DisplayWarning(), c.displayWarning) << c.yes << c.ticked;
        EXPECT_EQ(mgr.RunVerify(), c.runVerify) << c.yes << c.ticked;
        EXPECT_EQ(mgr.Abort(), c.abort) << c.yes << c.ticked;
        EXPECT_EQ(mgr.NeedToRunVer(), c.needToRunVer) << c.yes << c.ticked;
    }
}

TEST(AutoVerificationRules, makeDateTime_isTheDayAtTheTime)
{
    const DateTime afternoon = DateTime::fromParts(2024, 12, 31, 15, 45, 10);
    EXPECT_EQ(zamo::verification::MakeDateTime(afternoon, 0, 0, 0), DateTime::fromParts(2024, 12, 31));
    EXPECT_EQ(zamo::verification::MakeDateTime(afternoon, 6, 30, 5), DateTime::fromParts(2024, 12, 31, 6, 30, 5));
}

// The engine keeps its trace buffers from day to day of a run (a day verified on its own leaves
// them with it); once the run's days are over it lets go of them, done or cancelled, before the
// results window shows: nothing of them stays beside the results while the user looks at them.
TEST_F(Runs, theEnginesBuffers_areLetGoOfOnceTheDaysAreOver_doneOrCancelled)
{
    zam::cVerFunctions& engine = *verFunctions;
    const auto verifyADayAlone = [&] {
        QString list;
        engine.Verify(net.system,
                      zam::VerifyRequest{DateTime::fromParts(2024, 6, 1), 24, zam::VerifyScope::Full, verifyMgr}, list);
        engine.waitForTrace();
    };
    verifyADayAlone();
    ASSERT_GT(engine.keptBytes(), 0u);
    mgr().setRunningAuto(false);
    std::optional<size_t> keptAtResults;
    view.onResults = [&] {
        engine.waitForTrace(); // the trace's writer lets go of its own once it has written the last lines
        keptAtResults = engine.keptBytes();
    };
    runner.verify(net.system, DateTime::fromParts(2024, 6, 1), 2);
    ASSERT_EQ(view.results.size(), 1u);
    EXPECT_EQ(keptAtResults, 0u);

    // Cancelled as the second day begins (its controllers' stage).
    verifyADayAlone();
    ASSERT_GT(engine.keptBytes(), 0u);
    auto cancelling = std::make_shared<CancelInStage>(work, 4);
    const std::shared_ptr<zam::RandomSource> generatorBefore = zam::randomSource();
    zam::setRandomSource(cancelling);
    runner.verify(net.system, DateTime::fromParts(2024, 6, 1), 3);
    zam::setRandomSource(generatorBefore);
    ASSERT_EQ(work.ends.back(), zamo::LongWorkEnd::Cancelled);
    engine.waitForTrace();
    EXPECT_EQ(engine.keptBytes(), 0u);
}
