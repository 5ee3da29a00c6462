/*
 * Checks that long work runs on a thread of its own while the calling thread goes on handling
 * events, and that the caller learns whether it was done, cancelled or failed. The work writes its
 * stage, count and total into a zam::WorkProgress; the runner makes frames of it and hands them to
 * the watch a test sets, which asks for a cancel by returning true. Where timing matters, the
 * watch and the work pace each other through atomics, so that a step is not passed before it was
 * shown. The tests near the end build a frame or a window straight from a progress, or run the
 * work on the caller's thread.
 */
#include "core/ResourceTexts.h"
#include "core/TextProvider.h"
#include "core/ThreadPriority.h"
#include "ui/LongWorkWindow.h"
#include "ui/WorkMeter.h"

#include "zamcore/LibraryErrors.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

using namespace zamo;

namespace {

struct LongWorkTest : ::testing::Test {
    // Declared before runner, which is constructed from it; members are built in the order of
    // declaration.
    MapTextProvider texts{QHash<int, QString>{{125, QStringLiteral("&Cancel")}, {1408, QStringLiteral("Stopping…")}}};
    ui::WindowLongWork runner{texts};
    std::vector<LongWorkFrame> frames;

    LongWorkTest()
    {
        // With no delay even work of a few milliseconds gets a window and frames. The test of
        // short work sets a long delay instead.
        runner.setShowAfter(0);
        runner.setRefreshEvery(5);
    }

    // The stage number picks the caption: stage 0 reads the history, stage 1 counts days as "%1 of
    // %2". It is static so that tests outside the fixture can use it too.
    static LongWorkSpec spec(Cancel cancel = Cancel::Allowed)
    {
        return {QStringLiteral("Update Overview"),
                {QStringLiteral("Reading the history"), QStringLiteral("%1 of %2 days predicted")},
                cancel};
    }

    // Steps of work that wait until the window has shown each count, so that every step is seen.
    static void stepsSeen(zam::WorkProgress& p, int steps, const std::atomic<int>& seenDone)
    {
        p.setStage(1, steps);
        // Needs a watch that keeps seenDone up to date, or the first step waits for ever. A cancel
        // ends that wait as well, and the check at the top of the next round then throws before
        // another step is counted.
        for (int i = 0; i < steps; ++i) {
            p.check("LongWorkTest.steps");
            p.advance();
            while (seenDone.load() < i + 1 && !p.cancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
};

} // namespace

TEST_F(LongWorkTest, workRunsOnAnotherThread_theWindowShowsEachStepsCountAndPercent)
{
    std::atomic<int> seenDone{0};
    runner.setWatch([&](const LongWorkFrame& f) {
        frames.push_back(f);
        // Each of the four steps is 25 %, so a frame at 50 % gives 50 / 25 = 2 steps seen. Frames
        // at 0 or -1 are left out, as they show no finished step.
        if (f.percent > 0) seenDone = f.percent / 25;
        return false;
    });
    std::thread::id workThread;
    EXPECT_EQ(runner.run(spec(),
                         [&](zam::WorkProgress& p) {
                             // A plain variable is enough, because it is read only after run() has
                             // returned.
                             workThread = std::this_thread::get_id();
                             stepsSeen(p, 4, seenDone);
                         }),
              LongWorkEnd::Done);
    EXPECT_NE(workThread, std::this_thread::get_id());
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front().title, QStringLiteral("Update Overview"));
    EXPECT_TRUE(frames.front().canCancel);
    // A step may be shown in several frames, so repeats are folded: 25, 25, 50 becomes 25, 50.
    // What is compared is the order of the percents and that none is skipped.
    std::vector<int> percents;
    for (const auto& f : frames) {
        if (percents.empty() || percents.back() != f.percent) percents.push_back(f.percent);
        if (f.percent == 75) {
            EXPECT_EQ(f.caption, QStringLiteral("3 of 4 days predicted"));
        }
    }
    const std::vector<int> expected{25, 50, 75, 100};
    // The first frames may come before the first step (0 %) or before the total is known (-1).
    while (!percents.empty() && percents.front() < 25) percents.erase(percents.begin());
    EXPECT_EQ(percents, expected);
}

// The work gives way to the screen's thread: it runs below it, and so does every thread it starts
// (the engine's own), while the screen's thread keeps its priority.
TEST_F(LongWorkTest, theWorkAndTheThreadsItStarts_runBelowTheScreensThread)
{
    const int screen = threadNiceness();
    // Both start at the screen's own niceness, so a value the work never wrote would not pass for
    // a lowered one.
    int work = screen, started = screen;
    EXPECT_EQ(runner.run(spec(),
                         [&](zam::WorkProgress&) {
                             work = threadNiceness();
                             // On Linux a new thread inherits the niceness of the thread that
                             // creates it, so the helper has to be started from within the work.
                             std::thread helper([&] { started = threadNiceness(); });
                             helper.join();
                         }),
              LongWorkEnd::Done);
    // A higher niceness means a lower priority, and Linux stops at 19. When the tests themselves
    // are started with a high niceness, the sum is held at that limit.
    const int below = std::min(screen + kLongWorkNiceness, 19);
    EXPECT_EQ(work, below);
    EXPECT_EQ(started, below);
    EXPECT_EQ(threadNiceness(), screen);
}

TEST_F(LongWorkTest, cancelPressed_stopsTheWorkAtItsNextCheck_andTellsTheCaller)
{
    std::atomic<int> seenDone{0};
    // Stays at -1 if the work is never stopped by an error, and then fails the first bound below.
    std::atomic<qint64> doneWhenStopped{-1};
    runner.setWatch([&](const LongWorkFrame& f) {
        frames.push_back(f);
        if (f.percent > 0) seenDone = static_cast<int>(f.percent / 10);
        return f.percent >= 30; // Cancel once three steps of ten are shown
    });
    const LongWorkEnd end = runner.run(spec(), [&](zam::WorkProgress& p) {
        // The error is caught only to note the count at that moment, then thrown on so that the
        // runner still receives it.
        try {
            stepsSeen(p, 10, seenDone);
        } catch (const zam::ZamError&) {
            doneWhenStopped = p.done();
            throw;
        }
    });
    EXPECT_EQ(end, LongWorkEnd::Cancelled);
    // A range and not exactly 3: the watch stores seenDone = 3 before its return value asks for
    // the cancel. The work may wake in between, pass one more check and count a fourth step before
    // it sees the cancel.
    EXPECT_GE(doneWhenStopped.load(), 3);
    EXPECT_LT(doneWhenStopped.load(), 10);
}

TEST_F(LongWorkTest, workThatCannotStop_hasNoCancel_andRunsToItsEnd)
{
    std::atomic<int> seenDone{0};
    runner.setWatch([&](const LongWorkFrame& f) {
        frames.push_back(f);
        if (f.percent > 0) seenDone = f.percent / 50;
        // Were this request heeded, the check in stepsSeen() would throw and the run would not end
        // as Done.
        return true; // a Cancel asked for at every frame
    });
    EXPECT_EQ(runner.run(spec(Cancel::NotAllowed), [&](zam::WorkProgress& p) { stepsSeen(p, 2, seenDone); }),
              LongWorkEnd::Done);
    ASSERT_FALSE(frames.empty());
    EXPECT_FALSE(frames.back().canCancel);
}

TEST_F(LongWorkTest, anErrorOfTheWork_isRaisedAgainOnTheCallersThread_withItsNumber)
{
    try {
        // The error is thrown on the work's thread, where one left uncaught would end the program;
        // it has to be carried across to reach the catch below.
        runner.run(spec(), [](zam::WorkProgress&) { zam::raise(zam::errDatabase, "Test.work", "disk full"); });
        // Reached only if run() returns normally, which would mean the error was lost.
        FAIL() << "no error raised";
    } catch (const zam::ZamError& e) {
        EXPECT_EQ(e.number(), zam::errDatabase);
        EXPECT_EQ(e.source(), QStringLiteral("Test.work"));
    }
}

TEST_F(LongWorkTest, shortWork_showsNoWindow)
{
    // Replaces the fixture's 0, so the work is over long before its window is due; without a
    // window the watch gets no frames.
    runner.setShowAfter(10'000);
    runner.setWatch([&](const LongWorkFrame& f) {
        frames.push_back(f);
        return false;
    });
    EXPECT_EQ(runner.run(spec(), [](zam::WorkProgress& p) { p.setStage(0, 1); }), LongWorkEnd::Done);
    EXPECT_TRUE(frames.empty());
}

TEST_F(LongWorkTest, theWindowsBehindArePaintedWhileTheWorkRuns)
{
    struct Painted : QWidget {
        // Atomic because the work's thread reads it while the caller's thread paints.
        std::atomic<int> paints{0};
        void paintEvent(QPaintEvent*) override { ++paints; }
    } behind;
    behind.resize(200, 100);
    behind.show();
    // Lets the window handle the events of its first showing before the count is taken, to keep
    // those paints out of the result.
    QCoreApplication::processEvents();
    const int before = behind.paints;
    QTimer ask;
    // update() merely requests a paint, and the timer fires only while its own thread handles
    // events. Both therefore depend on the runner keeping the caller's event loop going.
    QObject::connect(&ask, &QTimer::timeout, &behind, [&] { behind.update(); });
    ask.start(10);
    runner.run(spec(), [&](zam::WorkProgress&) {
        // The work goes on until the window behind has been painted several times (at most ten
        // seconds): nothing would paint it if this thread held the event loop.
        for (int i = 0; i < 5000 && behind.paints < before + 5; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    EXPECT_GE(behind.paints, before + 5);
}

// While the total is not known, the window's meter is busy and its block moves at each refresh.
TEST_F(LongWorkTest, anUnknownTotal_movesTheBusyBlockAtEachRefresh)
{
    std::atomic<int> moves{0};
    // Touched by the watch alone, so it needs no atomic. An offset other than -1 counts as a move
    // at first sight: four moves are then that sighting and three changes.
    int last = -1;
    runner.setWatch([&](const LongWorkFrame& f) {
        EXPECT_LT(f.percent, 0);
        // The runner does not hand out its window here, so it is looked up among the visible
        // top-level windows by the name of its meter.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            const auto* meter =
                window->isVisible() ? window->findChild<ui::WorkMeter*>(QStringLiteral("prgWork")) : nullptr;
            if (!meter || meter->maximum() != 0 || meter->busyOffset() == last) continue;
            last = meter->busyOffset();
            ++moves;
        }
        return false;
    });
    runner.run(spec(), [&](zam::WorkProgress& p) {
        // A total of 0 stands for one not yet known, which gives the frames their negative
        // percent.
        p.setStage(0, 0);
        for (int i = 0; i < 5000 && moves < 4; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    EXPECT_GE(moves, 4);
}

// A count that runs before its total is known (the opening's records, counted beside the reading)
// reads without a total until then, never as "of 0", and with it once it is known.
TEST(LongWorkFrame, aCountBeforeItsTotal_readsWithoutOne_thenWithIt)
{
    // The last list holds the wording used while the total is unknown; it has no place for a
    // total.
    const LongWorkSpec spec{QStringLiteral("Opening the Network"),
                            {QStringLiteral("%1 of %2 records read")},
                            Cancel::NotAllowed,
                            {QStringLiteral("%1 records read")}};
    zam::WorkProgress progress;
    progress.setStage(0, 0);
    progress.setDone(123);
    LongWorkFrame frame = longWorkFrame(spec, progress);
    EXPECT_EQ(frame.caption, QStringLiteral("123 records read"));
    EXPECT_LT(frame.percent, 0);
    // Changes the total alone, and the count stays at 123: 123 of 492 is exactly a quarter, hence
    // the 25 % below.
    progress.setTotal(492);
    frame = longWorkFrame(spec, progress);
    EXPECT_EQ(frame.caption, QStringLiteral("123 of 492 records read"));
    EXPECT_EQ(frame.percent, 25);
    EXPECT_EQ(longWorkCaption(spec, progress), frame.caption);
}

// A stage whose caption wraps onto more lines than the first one's: the window grows and shows it
// whole.
TEST_F(LongWorkTest, aLongerCaptionLater_theWindowGrowsToShowItWhole)
{
    const LongWorkSpec wordy{
        QStringLiteral("Update Overview"),
        {QStringLiteral("Reading"),
         QStringLiteral("Predicting the watering of the whole network, day by day and controller by "
                        "controller, for every program and every start: %1 of %2 controller-days")},
        Cancel::Allowed};
    std::atomic<bool> longShown{false};
    int lines = 0;
    runner.setWatch([&](const LongWorkFrame& f) {
        if (!f.caption.startsWith(QStringLiteral("Predicting"))) return false;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            const auto* caption =
                window->isVisible() ? window->findChild<QLabel*>(QStringLiteral("lblProgress")) : nullptr;
            // Skips a label that does not yet show this frame's caption, as its size would belong
            // to the earlier text.
            if (!caption || caption->text() != f.caption) continue;
            // Whole lines by integer division: a text that needs 48 pixels at a line spacing of 16
            // gives 3.
            lines = caption->heightForWidth(caption->width()) / caption->fontMetrics().lineSpacing();
            EXPECT_GE(caption->height(), caption->heightForWidth(caption->width()));
            // A child's geometry is in its parent's coordinates, so it is compared with the
            // window's rect, which starts at 0,0, and not with its place on the screen.
            EXPECT_TRUE(window->rect().contains(caption->geometry()));
            longShown = true;
        }
        return false;
    });
    runner.run(wordy, [&](zam::WorkProgress& p) {
        p.setStage(0, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(30)); // the window shows the first caption
        p.setStage(1, 170000);
        // Keeps the window open until the watch has measured the caption, but for a bounded number
        // of rounds, so a caption that never appears fails the test and does not hang it.
        for (int i = 0; i < 5000 && !longShown; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    EXPECT_TRUE(longShown);
    EXPECT_GE(lines, 2);
}

// The meter writes its percent as the window's language does: "34 %" with a no-break space in French
// and German, "34%" in English and Italian.
TEST(LongWorkWindow, meter_writesThePercentAsTheLanguageDoes)
{
    const struct {
        // The numbers createTextProvider() takes: 0 English, 1 French, 2 Italian, 3 German, 4
        // Spanish, the last written with the no-break space too.
        int language;
        const char16_t* shown;
    } cases[] = {{0, u"34%"}, {1, u"34\u00A0%"}, {2, u"34%"}, {3, u"34\u00A0%"}, {4, u"34\u00A0%"}};
    for (const auto& c : cases) {
        const std::shared_ptr<TextProvider> texts = createTextProvider(c.language);
        zam::WorkProgress progress;
        progress.setStage(1, 100);
        // 34 steps of a total of 100 make the 34 % expected.
        for (int i = 0; i < 34; ++i) progress.advance();
        ui::LongWorkWindow window(*texts, LongWorkTest::spec(), progress, nullptr);
        // No runner drives this window, so the test has to bring the meter up to date itself.
        window.refresh();
        const auto* meter = window.findChild<ui::WorkMeter*>();
        ASSERT_NE(meter, nullptr);
        EXPECT_EQ(meter->text(), QString::fromUtf16(c.shown)) << c.language;
    }
}

TEST(DirectLongWork, runsOnTheCallersThread_andTellsACancelApart)
{
    DirectLongWork direct;
    std::thread::id where;
    EXPECT_EQ(direct.run({}, [&](zam::WorkProgress&) { where = std::this_thread::get_id(); }), LongWorkEnd::Done);
    EXPECT_EQ(where, std::this_thread::get_id());
    EXPECT_EQ(direct.run({},
                         [](zam::WorkProgress& p) {
                             // Cancelling does not interrupt the work; the check after it throws.
                             // run() turns that error into Cancelled and does not let it out to
                             // the caller.
                             p.cancel();
                             p.check("Test.work");
                         }),
              LongWorkEnd::Cancelled);
}
