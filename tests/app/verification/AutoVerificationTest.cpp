// The verification runs with their windows, through the routines the program registers, on a pinned
// clock: the reminder's answers (and its looks in English and French), the progress window with its
// Cancel, the status window that ends a run, and the results window, kept hidden after an automatic
// run and shown after a run by hand.
#include "DialogFixture.h"
#include "FakeMainWindow.h"
#include "WateringIntoAWindow.h"

#include "core/ResourceTexts.h"
#include "mainwindow/Operations.h"
#include "verification/VerificationWindows.h"
#include "verification/VerificationWiring.h"
#include "verification/frmVerResults.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/ViolationList.h"

#include <QCheckBox>
#include <QPointer>
#include <QPushButton>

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
        services.verifyMode = [this] { return verifyMode; };
        services.daysToVerify = [this] { return daysToVerify; };
        window.onStatusText = [this](const QString& t) {
            if (onStatusText) onStatusText(t);
        };
        services.window = &window;
        runs = std::make_shared<zamo::VerificationRuns>(services);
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
    zamo::clsProgBar* progressWindow() const { return runs->progress.window(); }

    zamtest::OverviewNetwork net;
    std::shared_ptr<zam::CVerifyMgr> manager = std::make_shared<zam::CVerifyMgr>();
    zamo::VerifyMode verifyMode = zamo::VerifyMode::On;
    int daysToVerify = 3;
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
    EXPECT_EQ(progressWindow(), nullptr); // gone at the end of the run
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

TEST_F(AutoVerification, cancelledDuringTheThirdDay_stopsAfterTheCurrentDay)
{
    daysToVerify = 5;
    mgr().setTotalViolations(7);
    onStatusText = [this](const QString& text) {
        if (text.isEmpty()) return; // the status text emptied after the run
        zamo::clsProgBar* bar = progressWindow();
        ASSERT_NE(bar, nullptr);
        if (text.endsWith(QStringLiteral("[2]"))) {
            EXPECT_EQ(bar->WinHandle()->windowTitle(), text);
            EXPECT_EQ(bar->meterPosition(), 88); // 2 of 5 days of a 220-pixel meter
            saveScreenshot(*bar->WinHandle(), QStringLiteral("clsProgBar"));
        }
        // The click waits in the queue until the run lets input through.
        if (text.endsWith(QStringLiteral("[3]"))) bar->cancelButton()->click();
    };
    ops.run(op::RunVerificationIfDue, false);
    EXPECT_EQ(statusTexts,
              (QStringList{QStringLiteral("Verifying Day ... [1]"), QStringLiteral("Verifying Day ... [2]"),
                           QStringLiteral("Verifying Day ... [3]"), QString()}));
    EXPECT_EQ(results(), nullptr);      // no results window
    EXPECT_TRUE(shownCaptions.empty()); // and no status window
    EXPECT_EQ(mgr().TotalViolations(), 0);
    EXPECT_EQ(appStatus, (std::vector<zamo::AppStatus>{zamo::AppStatus::Verifying, zamo::AppStatus::Clear}));
    EXPECT_EQ(progressWindow(), nullptr);
}

TEST_F(AutoVerification, byHand_noProgressWindow_resultsShownBeforeTheStatusWindow)
{
    mgr().setRunningAuto(false);
    bool progressDuringRun = true;
    onShow(QStringLiteral("frmVerResults"), [&](QDialog& d) {
        progressDuringRun = progressWindow() != nullptr;
        EXPECT_EQ(shownCaptions.size(), 1u); // the status window comes after the results
        d.hide();
    });
    ops.run(op::RunVerification, DateTime::fromParts(2024, 6, 1), 2);
    ASSERT_NE(results(), nullptr);
    EXPECT_EQ(results()->presenter().VerificationDay(), DateTime::fromParts(2024, 6, 1));
    EXPECT_EQ(results()->presenter().totalViolations(), 2);
    EXPECT_FALSE(progressDuringRun);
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
    EXPECT_EQ(progressWindow(), nullptr);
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
