// The verification runs with their windows, through the routines the program registers, on a pinned
// clock: the reminder's answers (and its looks in English and French), the program's progress window
// with its Cancel, the status window that ends a run, and the results window, kept hidden after an
// automatic run and shown after a run by hand.
#include "DialogFixture.h"
#include "FakeMainWindow.h"
#include "NotingLongWork.h"
#include "WateringIntoAWindow.h"

#include "core/ResourceTexts.h"
#include "mainwindow/Operations.h"
#include "ui/LongWorkWindow.h"
#include "ui/Modal.h"
#include "verification/TimeBarChart.h"
#include "verification/VerificationWindows.h"
#include "verification/VerificationWiring.h"
#include "verification/frmVerResults.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/Controllers.h"
#include "zamcore/VerifiableEntity.h"
#include "zamcore/ViolationList.h"
#include "zamcore/cController.h"
#include "zamcore/cEvent.h"
#include "zamcore/cProgram.h"
#include "zamcore/cSystem.h"
#include "zamcore/cVerFunctions.h"
#include "zamplatform/Random.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using dlgtest::DialogFixture;
using zam::DateTime;
namespace op = zamo::op;

namespace {

class AutoVerification : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        withProgramTexts();
        vertest::wateringIntoAWindow(net);
        services.system = net.system;
        services.verifyMgr = manager;
        services.verification = settings;
        window.onStatusText = [this](const QString& t) {
            if (onStatusText) onStatusText(t);
        };
        services.window = &window;
        runs = std::make_shared<zamo::VerificationRuns>(zamo::verificationWindowsPortsOf(services));
        zamo::registerVerificationRoutines(services, ops, runs);
        // Due unless a test says otherwise.
        mgr().setNeedToRunVer(true);
        mgr().setControllerLostFocus(true);
        mgr().setRunVerify(true);
        mgr().setDisplayWarning(false);
    }
    // The results window speaks the program's own texts, where the dialogs' table has none.
    void withProgramTexts()
    {
        const auto program = zamo::createTextProvider(texts->languageIndex());
        for (int number = 1; number <= 9999; ++number)
            if (!texts->has(number) && program->has(number)) texts->set(number, program->text(number));
    }
    zam::CVerifyMgr& mgr() { return *manager; }
    zamo::frmVerResults* results() const { return runs->windows.lastResults(); }

    zamtest::OverviewNetwork net;
    std::shared_ptr<zam::CVerifyMgr> manager = std::make_shared<zam::CVerifyMgr>();
    // Automatic verification on, over three days.
    std::shared_ptr<zamo::MemoryVerificationSettings> settings = [] {
        auto on = std::make_shared<zamo::MemoryVerificationSettings>();
        on->mode = zamo::VerifyMode::On;
        on->days = 3;
        return on;
    }();
    zamo::VerifyMode& verifyMode = settings->mode;
    int& daysToVerify = settings->days;
    zamtest::FakeMainWindow window;
    std::vector<zamo::AppStatus>& appStatus = window.appStatus;
    QStringList& statusTexts = window.statusTexts;
    std::function<void(const QString&)> onStatusText;
    zamo::Operations ops;
    std::shared_ptr<zamo::VerificationRuns> runs;
};

} // namespace

TEST_F(AutoVerification, due_verifiesTheDaysFromTodayAtMidnight_keepsTheResultsHidden_andMarksTheStatusBar)
{
    ops.run(op::RunVerificationIfDue, false);
    ASSERT_NE(results(), nullptr);
    EXPECT_FALSE(results()->isVisible()); // an automatic run keeps its results window hidden
    EXPECT_EQ(results()->presenter().VerificationDay(), DateTime::fromParts(2024, 5, 15)); // today, midnight
    EXPECT_EQ(results()->presenter().DaysToVerify(), 3);
    // One window violation of Lawn a day: the window shows the rows of the published list.
    EXPECT_EQ(results()->presenter().totalViolations(), 3);
    EXPECT_EQ(results()->presenter().allRows(), *zam::ViolationList::fromXml(mgr().LastVerificationXML()));
    EXPECT_TRUE(ops.run(op::HasVerResults));
    EXPECT_EQ(statusTexts,
              (QStringList{QStringLiteral("Verifying Day ... [1]"), QStringLiteral("Verifying Day ... [2]"),
                           QStringLiteral("Verifying Day ... [3]"), QString()}));
    EXPECT_EQ(appStatus, (std::vector<zamo::AppStatus>{zamo::AppStatus::Verifying, zamo::AppStatus::Violations}));
    EXPECT_FALSE(mgr().NeedToRunVer());
    EXPECT_TRUE(mgr().RunningAuto());
    EXPECT_EQ(shownCaptions, (std::vector<QString>{QStringLiteral("Program Verification")}));
}

TEST_F(AutoVerification, reminderNo_noRun_abortResetAndNoMoreReminders)
{
    mgr().setDisplayWarning(true);
    screenshot = QStringLiteral("frmVerifyReminder_en");
    onShow(QStringLiteral("frmVerifyReminder"), [](QDialog& d) {
        EXPECT_EQ(child(d, "cmdChoice0")->text(), QStringLiteral("Yes"));
        EXPECT_EQ(child<QCheckBox>(d, "chkDontShowAgain")->text(), QStringLiteral("Do not show this message again"));
        click(d, "cmdChoice1");
    });
    ops.run(op::RunVerificationIfDue, false);
    EXPECT_EQ(shownCaptions, (std::vector<QString>{QStringLiteral("Automatic Verification")}));
    EXPECT_EQ(results(), nullptr);
    EXPECT_FALSE(mgr().Abort());
    EXPECT_FALSE(mgr().NeedToRunVer());
    EXPECT_TRUE(mgr().ControllerLostFocus());
    EXPECT_TRUE(zamo::dialogsOf(services).loaded("frmVerifyReminder"));
    ops.run(op::RunVerificationIfDue, false); // no change since: no reminder, no run
    EXPECT_EQ(shownCaptions.size(), 1u);
    zamo::UnloadAllDialogs(services); // the reminder goes with the program's dialogs
    EXPECT_FALSE(zamo::dialogsOf(services).loaded("frmVerifyReminder"));
}

TEST_F(AutoVerification, reminderNoTicked_turnsAutomaticRunsOff_yesTicked_stopsAsking)
{
    useLanguage(1);
    withProgramTexts();
    mgr().setDisplayWarning(true);
    screenshot = QStringLiteral("frmVerifyReminder_fr");
    onShow(QStringLiteral("frmVerifyReminder"), [](QDialog& d) {
        EXPECT_EQ(child(d, "cmdChoice1")->text(), QStringLiteral("Non"));
        child<QCheckBox>(d, "chkDontShowAgain")->setChecked(true);
        click(d, "cmdChoice1");
    });
    ops.run(op::RunVerificationIfDue, false);
    EXPECT_EQ(shownCaptions.back(), QStringLiteral("Vérification automatique"));
    EXPECT_FALSE(mgr().RunVerify());
    EXPECT_EQ(results(), nullptr);
    screenshot.clear();

    mgr().setRunVerify(true); // the verify option switched on again
    mgr().setDisplayWarning(true);
    mgr().setNeedToRunVer(true);
    onShow(QStringLiteral("frmVerifyReminder"), [](QDialog& d) {
        EXPECT_FALSE(child<QCheckBox>(d, "chkDontShowAgain")->isChecked()); // cleared after each answer
        child<QCheckBox>(d, "chkDontShowAgain")->setChecked(true);
        click(d, "cmdChoice0");
    });
    ops.run(op::RunVerificationIfDue, false);
    const QPointer<zamo::frmVerResults> first = results();
    ASSERT_FALSE(first.isNull());
    EXPECT_FALSE(mgr().DisplayWarning());
    mgr().setNeedToRunVer(true);
    mgr().setControllerLostFocus(true);
    ops.run(op::RunVerificationIfDue, false); // runs without asking, its results replace the first
    EXPECT_TRUE(first.isNull());
    EXPECT_NE(results(), nullptr);
}

TEST_F(AutoVerification, byHand_resultsShownBeforeTheStatusWindow)
{
    mgr().setRunningAuto(false);
    onShow(QStringLiteral("frmVerResults"), [&](QDialog& d) {
        EXPECT_EQ(shownCaptions.size(), 1u); // the status window comes after the results
        d.hide();
    });
    ops.run(op::RunVerification, DateTime::fromParts(2024, 6, 1), 2);
    ASSERT_NE(results(), nullptr);
    EXPECT_EQ(results()->presenter().VerificationDay(), DateTime::fromParts(2024, 6, 1));
    EXPECT_EQ(results()->presenter().totalViolations(), 2);
    EXPECT_TRUE(statusTexts.isEmpty());
    ASSERT_EQ(shownCaptions.size(), 2u);
    EXPECT_EQ(shownCaptions[1], QStringLiteral("Program Verification"));
}

TEST_F(AutoVerification, runnerError_isShownInItsBox_andEndsTheRun)
{
    mgr().setRunningAuto(true);
    boxes->expectBoxText(zamtest::BoxKind::Standard, QStringLiteral("[91] occured. Verification aborted."),
                         zamo::MessageBoxes::Ok);
    runs->runner.verify(nullptr, DateTime::fromParts(2024, 6, 1), 2);
    EXPECT_EQ(lastBoxTitle(), QStringLiteral("Verification Aborted"));
    EXPECT_EQ(lastBoxIcon(), zamo::MessageBoxes::Critical);
    EXPECT_EQ(results(), nullptr);
    EXPECT_TRUE(shownCaptions.empty());
}

TEST_F(AutoVerification, noStations_saysSoAndDoesNotRun)
{
    for (const auto& c : *net.system->Controllers())
        if (c->Stations()) c->Stations()->clear();
    boxes->expectBox(zamtest::BoxKind::Standard, 614, zamo::MessageBoxes::Ok);
    ops.run(op::RunVerificationIfDue, false);
    EXPECT_EQ(lastBoxTitle(), QStringLiteral("Verification Error"));
    EXPECT_EQ(results(), nullptr);
    EXPECT_FALSE(ops.run(op::HasVerResults));
}

// A run by hand after another: the earlier results window goes, and what it held of its run is let
// go on a thread other than this one, once; the new window shows its own run.
TEST_F(AutoVerification, secondRun_theEarlierWindowsResultsAreLetGoOffThisThread)
{
    std::mutex mutex;
    std::vector<std::thread::id> releasedOn;
    runs->windows.release().setReleased([&] {
        const std::lock_guard<std::mutex> lock(mutex);
        releasedOn.push_back(std::this_thread::get_id());
    });
    ops.run(op::RunVerificationIfDue, false);
    const QPointer<zamo::frmVerResults> first = results();
    ASSERT_FALSE(first.isNull());
    ASSERT_EQ(first->presenter().totalViolations(), 3);
    runs->windows.release().wait();
    EXPECT_TRUE(releasedOn.empty()); // the first run let nothing go

    mgr().setNeedToRunVer(true);
    mgr().setControllerLostFocus(true);
    daysToVerify = 2;
    ops.run(op::RunVerificationIfDue, false);
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(results(), nullptr);
    EXPECT_EQ(results()->presenter().totalViolations(), 2);
    EXPECT_EQ(results()->presenter().allRows(), *zam::ViolationList::fromXml(mgr().LastVerificationXML()));
    EXPECT_FALSE(results()->chart().model().rows().empty());
    runs->windows.release().wait();
    const std::lock_guard<std::mutex> lock(mutex);
    ASSERT_EQ(releasedOn.size(), 1u);
    EXPECT_NE(releasedOn.front(), std::this_thread::get_id());
}

// A run by hand: once its results window closes, the chart it showed is let go on a thread other
// than this one (the list and the choices stay); shown again, the window draws the same report again
// first.
TEST_F(AutoVerification, byHand_closedResultsLetGoOfTheirChart_andDrawItAgainWhenShownAgain)
{
    mgr().setRunningAuto(false);
    std::mutex mutex;
    std::vector<std::thread::id> releasedOn;
    runs->windows.release().setReleased([&] {
        const std::lock_guard<std::mutex> lock(mutex);
        releasedOn.push_back(std::this_thread::get_id());
    });
    const auto shape = [](const std::vector<zamo::verification::ChartRow>& rows) {
        QStringList out;
        for (const auto& r : rows) out << r.caption + QLatin1Char('/') + QString::number(r.bars.size());
        return out;
    };
    std::vector<QStringList> shown;
    const auto noteChart = [&](QDialog& d) {
        shown.push_back(shape(results()->chart().model().rows()));
        d.hide();
    };
    onShow(QStringLiteral("frmVerResults"), noteChart);
    ops.run(op::RunVerification, DateTime::fromParts(2024, 6, 1), 2);
    ASSERT_NE(results(), nullptr);
    runs->windows.release().wait();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(shown[0].isEmpty());
    EXPECT_TRUE(results()->chart().model().rows().empty());
    EXPECT_EQ(results()->presenter().totalViolations(), 2);
    {
        const std::lock_guard<std::mutex> lock(mutex);
        ASSERT_EQ(releasedOn.size(), 1u);
        EXPECT_NE(releasedOn.front(), std::this_thread::get_id());
    }

    onShow(QStringLiteral("frmVerResults"), noteChart);
    ops.run(op::ShowVerResults);
    runs->windows.release().wait();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], shown[0]);
    EXPECT_TRUE(results()->chart().model().rows().empty());
    EXPECT_EQ(releasedOn.size(), 2u);
}

// A run by hand: once its results window closes, the list's rows go aside too, on a thread other
// than this one, as the grid's and the chart's (the window keeps the list as its text, the
// verification manager's last list, and the number of violations); shown again, the window shows the
// same rows in its grid, read back from the text, and closed again lets them go again.
TEST_F(AutoVerification, byHand_closedResultsLetGoOfTheirRows_andShowTheSameRowsWhenShownAgain)
{
    mgr().setRunningAuto(false);
    std::vector<zam::ViolationRows> kept;
    std::vector<int> gridRows;
    const auto noteRows = [&](QDialog& d) {
        const zam::ViolationRows* rows = results()->presenter().violationRows();
        kept.push_back(rows ? *rows : zam::ViolationRows());
        const auto* grid = d.findChild<QAbstractItemView*>(QStringLiteral("dgdViolations"));
        gridRows.push_back(grid && grid->model() ? grid->model()->rowCount() : -1);
        d.hide();
    };
    onShow(QStringLiteral("frmVerResults"), noteRows);
    ops.run(op::RunVerification, DateTime::fromParts(2024, 6, 1), 2);
    ASSERT_NE(results(), nullptr);
    runs->windows.release().wait();
    const zam::ViolationRows list = *zam::ViolationList::fromXml(mgr().LastVerificationXML());
    ASSERT_EQ(list.size(), 2u);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0], list);
    EXPECT_EQ(gridRows[0], 2);
    // Closed: no rows are held, the count stays and the text is the manager's last list.
    EXPECT_EQ(results()->presenter().violationRows(), nullptr);
    EXPECT_EQ(results()->presenter().totalViolations(), 2);
    EXPECT_TRUE(results()->rowsToReadBack());
    EXPECT_TRUE(results()->listText().sharesWith(mgr().lastVerificationList()));
    EXPECT_TRUE(ops.run(op::HasVerResults));

    onShow(QStringLiteral("frmVerResults"), noteRows);
    ops.run(op::ShowVerResults);
    runs->windows.release().wait();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1], list);
    EXPECT_EQ(gridRows[1], 2);
    EXPECT_EQ(results()->presenter().violationRows(), nullptr);
    EXPECT_EQ(results()->presenter().totalViolations(), 2);
}

// Runs by hand, one after the other: each run's predicted events and the sites' and controllers'
// violations stay while its results window shows, and go as it closes, nothing reading them any
// more; the window shows its rows again from its list. The first run's list goes once the second's is written, so that
// the window open holds one run's results, not two.
TEST_F(AutoVerification, byHand_eachRunsEventsAndViolationsGoWhenItsResultsClose_andTheFirstListOnceTheSecondIsWritten)
{
    mgr().setRunningAuto(false);
    const auto heldEvents = [this] {
        qint64 held = 0;
        for (const auto& controller : *net.system->Controllers())
            for (const auto& program : *controller->Programs())
                if (program->Events_prg()) held += program->Events_prg()->count();
        return held;
    };
    const auto heldViolations = [this] {
        return zam::mergedViolationRows(*net.system->Sites(), *net.system->Controllers()).size();
    };
    struct WhileShown {
        qint64 events = -1;
        std::size_t violations = 0;
        bool firstListDetached = false;
    };
    std::vector<WhileShown> shown;
    QString firstList;
    const auto noteShown = [&](QDialog& d) {
        runs->runner.release().wait(); // what the run kept to undo itself is gone
        shown.push_back({heldEvents(), heldViolations(), firstList.isDetached()});
        d.hide();
    };
    for (int run = 0; run < 2; ++run) {
        onShow(QStringLiteral("frmVerResults"), noteShown);
        ops.run(op::RunVerification, DateTime::fromParts(2024, 6, 1), 2);
        runs->windows.release().wait();
        ASSERT_EQ(shown.size(), std::size_t(run + 1));
        EXPECT_GT(shown[run].events, 0) << run;
        EXPECT_GT(shown[run].violations, 0u) << run;
        EXPECT_EQ(heldEvents(), 0) << run;
        EXPECT_EQ(heldViolations(), 0u) << run;
        // The closed window shows its rows again, read back from its list.
        const zam::ViolationRows list = *zam::ViolationList::fromXml(mgr().LastVerificationXML());
        ASSERT_FALSE(list.empty());
        std::vector<zam::ViolationRows> again;
        onShow(QStringLiteral("frmVerResults"), [&](QDialog& d) {
            const zam::ViolationRows* rows = results()->presenter().violationRows();
            again.push_back(rows ? *rows : zam::ViolationRows());
            d.hide();
        });
        ops.run(op::ShowVerResults);
        runs->windows.release().wait();
        ASSERT_EQ(again.size(), 1u);
        EXPECT_EQ(again[0], list) << run;
        if (run == 0) firstList = mgr().LastVerificationXML();
    }
    // Nor does the network keep the first run's list once the second's is written.
    EXPECT_TRUE(shown[1].firstListDetached);
}

// A run by hand: as its results window closes, the run's predicted events (a whole network's are
// thousands of programs' events, taken one program at a time) are taken out of the network as long
// work under the run's title, not on the window's thread between two turns of its loop.
TEST_F(AutoVerification, byHand_closedResults_takeTheRunsEventsOutAsLongWork)
{
    withProgramTexts();
    mgr().setRunningAuto(false);
    struct Noting : zamtest::NotingLongWork {
        std::function<qint64()> heldEvents;
        QStringList titles;
        std::vector<qint64> before, after;
        void begun(const zamo::LongWorkSpec& spec) override
        {
            titles << spec.title;
            before.push_back(heldEvents());
        }
        void ended() override { after.push_back(heldEvents()); }
    };
    auto work = std::make_shared<Noting>();
    work->heldEvents = [this] {
        qint64 held = 0;
        for (const auto& controller : *net.system->Controllers())
            for (const auto& program : *controller->Programs())
                if (program->Events_prg()) held += program->Events_prg()->count();
        return held;
    };
    services.longWork = work;
    qint64 heldWhileShown = -1;
    onShow(QStringLiteral("frmVerResults"), [&](QDialog& d) {
        heldWhileShown = work->heldEvents();
        d.hide();
    });
    ops.run(op::RunVerification, DateTime::fromParts(2024, 6, 1), 2);
    runs->windows.release().wait();
    // The close's (the run's own runs under the long work the runs were made with).
    ASSERT_EQ(work->titles.size(), 1u);
    ASSERT_GT(heldWhileShown, 0);
    EXPECT_EQ(work->titles[0], texts->text(341));
    EXPECT_EQ(work->before[0], heldWhileShown);
    EXPECT_EQ(work->after[0], 0);
}

namespace {

// The library's generator, which holds each draw (each predicted event draws its ID) until the
// progress window has shown a frame since the draw began: the work cannot outrun the window, so
// every day is seen in it.
class FrameGate : public zam::LcgRandom {
public:
    std::atomic<int> frames{0};
    double next() override
    {
        const int seen = frames.load();
        for (int i = 0; i < 5000 && frames.load() == seen; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return LcgRandom::next();
    }
};

// The fixture's texts and main window as the progress window asks for them.
struct RunOfFixture final : zamo::ui::LongWorkHost {
    explicit RunOfFixture(zamo::AppServices& s) : services(s), modal(s) {}
    const zamo::TextProvider& texts() override { return *services.texts; }
    QWidget* owner() override { return modal.owner(); }
    zamo::AppServices& services;
    zamo::ui::ServicesModal modal;
};

// The progress window's runner, with what each run asks it to show (its title and the caption of
// each of its stages) noted: what the window says at each stage, whichever frames the machine's pace
// lets it show.
class SpecsNoted final : public zamo::LongWork {
public:
    SpecsNoted(std::shared_ptr<zamo::LongWork> window, std::vector<zamo::LongWorkSpec>& specs)
        : m_window(std::move(window)), m_specs(specs)
    {}
    zamo::LongWorkEnd run(const zamo::LongWorkSpec& spec, const Work& work) override
    {
        m_specs.push_back(spec);
        return m_window->run(spec, work);
    }

private:
    std::shared_ptr<zamo::LongWork> m_window;
    std::vector<zamo::LongWorkSpec>& m_specs;
};

// What the window says at a stage of a run, with so much done of the total.
QString captionAt(const zamo::LongWorkSpec& spec, int stage, qint64 done, qint64 total)
{
    zam::WorkProgress progress;
    progress.setStage(stage, total);
    progress.setDone(done);
    return zamo::longWorkFrame(spec, progress).caption;
}

// The runs under the program's progress window, which shows at once; the watch sees each frame
// and presses Cancel when cancelOn says so.
class UnderTheProgressWindow : public AutoVerification {
protected:
    void SetUp() override
    {
        zam::setRandomSource(gate);
        // Made before the fixture's texts, which a test's language replaces: asked at each run.
        auto window = std::make_shared<zamo::ui::WindowLongWork>(std::make_shared<RunOfFixture>(services));
        window->setShowAfter(0);
        window->setRefreshEvery(5);
        window->setWatch([this](const zamo::LongWorkFrame& f) {
            frames.push_back(f);
            if (!grabAs.isEmpty() && f.caption.contains(QStringLiteral(" 2 "))) grabWindow();
            ++gate->frames;
            return cancelOn && cancelOn(f);
        });
        services.longWork = std::make_shared<SpecsNoted>(window, specs);
        AutoVerification::SetUp();
    }
    void TearDown() override
    {
        AutoVerification::TearDown();
        zam::setRandomSource(generatorBefore);
    }

    // The progress window as it shows, saved once as grabAs.
    void grabWindow()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("frmLongWork") && w->isVisible()) saveScreenshot(*w, grabAs);
        grabAs.clear();
    }

    // What a run leaves of the network: every row of its sites and controllers and its events.
    std::pair<zam::ViolationRows, qint32> network() const
    {
        return {zam::mergedViolationRows(*net.system->Sites(), *net.system->Controllers()),
                net.system->Controllers()->TotalEventCount()};
    }

    std::shared_ptr<zam::RandomSource> generatorBefore = zam::randomSource();
    std::shared_ptr<FrameGate> gate = std::make_shared<FrameGate>();
    std::vector<zamo::LongWorkFrame> frames;
    std::vector<zamo::LongWorkSpec> specs;
    std::function<bool(const zamo::LongWorkFrame&)> cancelOn;
    QString grabAs;
};

} // namespace

TEST_F(UnderTheProgressWindow, theDaysMoveInTheWindow_andCancelLeavesTheEarlierResultsAndTheNetworkAsTheyWere)
{
    // An earlier automatic run of three days, seen day by day in the window, to its end.
    grabAs = QStringLiteral("frmLongWork_verification_en");
    ops.run(op::RunVerificationIfDue, false);
    const QPointer<zamo::frmVerResults> earlier = results();
    ASSERT_FALSE(earlier.isNull());
    QStringList days;
    for (const auto& f : frames) {
        EXPECT_EQ(f.title, QStringLiteral("Program Verification"));
        EXPECT_TRUE(f.canCancel);
        const QString day = f.caption.section(QLatin1Char('\n'), 0, 0);
        if (days.isEmpty() || days.last() != day) days << day;
    }
    EXPECT_EQ(days.mid(0, 3),
              (QStringList{QStringLiteral("Verifying day 1 of 3"), QStringLiteral("Verifying day 2 of 3"),
                           QStringLiteral("Verifying day 3 of 3")}));
    const QString earlierList = mgr().LastVerificationXML();
    const auto earlierNetwork = network();
    ASSERT_EQ(earlierNetwork.first.size(), 3u);

    // A run of five days, cancelled as the window shows the third.
    mgr().setNeedToRunVer(true);
    mgr().setControllerLostFocus(true);
    daysToVerify = 5;
    frames.clear();
    shownCaptions.clear();
    cancelOn = [](const zamo::LongWorkFrame& f) {
        return f.caption.startsWith(QStringLiteral("Verifying day 3 of 5"));
    };
    ops.run(op::RunVerificationIfDue, false);
    ASSERT_FALSE(frames.empty());
    EXPECT_TRUE(frames.back().caption.startsWith(QStringLiteral("Verifying day 3 of 5")));
    EXPECT_TRUE(frames.front().caption.startsWith(QStringLiteral("Verifying day 1 of 5")));
    EXPECT_EQ(results(), earlier.data()); // the earlier results window stays the last run's
    EXPECT_TRUE(shownCaptions.empty());   // and no status window
    EXPECT_EQ(mgr().LastVerificationXML(), earlierList);
    EXPECT_EQ(mgr().TotalViolations(), 3);
    EXPECT_EQ(network(), earlierNetwork);
    EXPECT_EQ(appStatus.back(), zamo::AppStatus::Violations);
}

TEST_F(UnderTheProgressWindow, inFrench_theWindowSaysTheDayAndTheControllersInFrench)
{
    useLanguage(1);
    withProgramTexts();
    grabAs = QStringLiteral("frmLongWork_verification_fr");
    ops.run(op::RunVerificationIfDue, false);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front().title, services.T(341)); // "Program Verification" in French
    const auto verification = std::find_if(specs.begin(), specs.end(),
                                           [&](const zamo::LongWorkSpec& s) { return s.title == services.T(341); });
    ASSERT_NE(verification, specs.end());
    const zamo::LongWorkSpec& spec = *verification;
    // Every step of the second day, as the window says it at 3 of 4, whichever of them the machine's
    // pace lets a frame catch: its controllers, the filing of its waterings for the replay, the
    // replay, the event trace; French puts a no-break space before a colon, and the filing's and the
    // trace's "sur" keep their numbers on its line.
    const QString day = QStringLiteral("Vérification du jour 2 sur 3\n");
    const QStringList steps{QStringLiteral("Programmateurs\u00A0: 3 sur 4"),
                            QStringLiteral("Classement des arrosages du jour pour le rejeu\u00A0: 3\u00A0sur\u00A04"),
                            QStringLiteral("Rejeu de la journée\u00A0: 3 débuts et fins d'arrosage sur\u00A04"),
                            QStringLiteral("Écriture du journal des événements\u00A0: 3 lignes sur\u00A04")};
    constexpr int kStepsPerDay = 4;
    ASSERT_EQ(spec.stages.size(), 3 * kStepsPerDay + 1);
    for (int step = 0; step < kStepsPerDay; ++step)
        EXPECT_EQ(captionAt(spec, kStepsPerDay + step, 3, 4), day + steps[step]);
    EXPECT_EQ(captionAt(spec, 3 * kStepsPerDay, 0, 0), QStringLiteral("Écriture de la liste des infractions…"));
    // And every frame the window showed is one of the run's stages, as it words them.
    for (const auto& f : frames) {
        bool known = false;
        for (const QString& stage : spec.stages)
            known = known || f.caption.startsWith(stage.section(QStringLiteral("%1"), 0, 0));
        EXPECT_TRUE(known) << f.caption.toStdString();
    }
}
