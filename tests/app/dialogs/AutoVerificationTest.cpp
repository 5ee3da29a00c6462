// The automatic verification on a pinned clock: due and not due, the reminder's answers, a run
// cancelled after the current day, and the verification runner's manual run and errors.
#include "DialogFixture.h"
#include "FakeMainWindow.h"
#include "VerificationNetwork.h"

#include "dialogs/AutoVerification.h"
#include "dialogs/ProgressWindow.h"
#include "dialogs/frmStatusWindow.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include "TestErrors.h"

using dlgtest::DialogFixture;
using zam::DateTime;

namespace {
struct ResultsCall {
    QString xml;
    DateTime start;
    int days = -1;
    bool show = false;
};

class AutoVerification : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        net.site(1, 1, QStringLiteral("North"), 100);
        auto c = net.controller(70001, 1, 2, QStringLiteral("Pump"), 50.0f);
        c->Stations()->Add(9, 1, 70001, QStringLiteral("Bed"), 5.0f, 0, false, 0, 0, true, false);
        services.system = net.system;
        services.verifyMgr = net.manager;
        services.verifyMode = [this] { return verifyMode; };
        services.daysToVerify = [this] { return daysToVerify; };
        window.onStatusText = [this](const QString& t) {
            if (onStatusText) onStatusText(t);
        };
        services.window = &window;
        services.showVerificationResults = [this](const QString& xml, DateTime start, int days, bool show) {
            results.push_back({xml, start, days, show});
            net.manager->setTotalViolations(violationsFound);
        };
        // Due unless a test says otherwise.
        mgr().setNeedToRunVer(true);
        mgr().setControllerLostFocus(true);
        mgr().setRunVerify(true);
        mgr().setDisplayWarning(false);
    }
    zam::CVerifyMgr& mgr() { return *net.manager; }
    zamo::frmStatusWindow& statusWindow() { return zamo::dialogsOf(services).statusWindow(); }

    vnet::Network net;
    int verifyMode = 1;
    int daysToVerify = 3;
    int violationsFound = 0;
    zamtest::FakeMainWindow window;
    std::vector<zamo::AppStatus>& appStatus = window.appStatus;
    QStringList& statusTexts = window.statusTexts;
    std::function<void(const QString&)> onStatusText;
    std::vector<ResultsCall> results;
};
} // namespace

TEST_F(AutoVerification, due_verifiesTheDaysFromTodayAtMidnight_andMarksTheStatusBar)
{
    violationsFound = 2;
    zamo::RunVerificationIfDue(services);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].start, DateTime::fromParts(2024, 5, 15)); // the pinned clock's day, at midnight
    EXPECT_EQ(results[0].days, 3);
    EXPECT_FALSE(results[0].show); // an automatic run keeps its results window hidden
    EXPECT_EQ(results[0].xml, mgr().LastVerificationXML());
    EXPECT_FALSE(results[0].xml.isEmpty());
    EXPECT_EQ(statusTexts, (QStringList{QStringLiteral("Verifying Day ... [1]"), QStringLiteral("Verifying Day ... [2]"),
                                        QStringLiteral("Verifying Day ... [3]"), QString()}));
    EXPECT_EQ(appStatus, (std::vector<zamo::AppStatus>{zamo::AppStatus::Verifying, zamo::AppStatus::Violations}));
    EXPECT_FALSE(mgr().NeedToRunVer());
    EXPECT_FALSE(mgr().ControllerLostFocus());
    EXPECT_TRUE(mgr().RunningAuto());
    EXPECT_EQ(mgr().VerStatus().toInt(), 1);
    EXPECT_EQ(shownCaptions, (std::vector<QString>{QStringLiteral("Program Verification")}));
    EXPECT_EQ(statusWindow().progressWindow(), nullptr); // gone at the end of the run
}

// An automatic run opens no set-up dialog, but starts as one would: everything it would list takes
// part, whatever an earlier prediction left in the exclusion flags.
TEST_F(AutoVerification, due_includesTheSitesAndControllersAPredictionLeftOut)
{
    net.system->Sites()->byID(1)->setExclude(true);
    net.system->Controllers()->byID(70001)->setExclude(true);
    zamo::RunVerificationIfDue(services);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(net.system->Sites()->byID(1)->Exclude());
    EXPECT_FALSE(net.system->Controllers()->byID(70001)->Exclude());
}

TEST_F(AutoVerification, anotherDay_onThePinnedClock_startsThatDay)
{
    clock->set(DateTime::fromParts(2025, 1, 1, 0, 0, 30));
    zamo::RunVerificationIfDue(services);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].start, DateTime::fromParts(2025, 1, 1));
    EXPECT_EQ(appStatus.back(), zamo::AppStatus::Clear); // no violations: no icon
}

TEST_F(AutoVerification, notDue_nothingHappens)
{
    struct Case {
        const char* name;
        int mode;
        bool need, lostFocus, runVerify;
    };
    const Case cases[] = {
        {"automatic verification off", 0, true, true, true},
        {"no programming change", 1, false, true, true},
        {"controller not left", 1, true, false, true},
        {"automatic runs not wanted", 1, true, true, false},
    };
    for (const auto& c : cases) {
        verifyMode = c.mode;
        mgr().setNeedToRunVer(c.need);
        mgr().setControllerLostFocus(c.lostFocus);
        mgr().setRunVerify(c.runVerify);
        mgr().setDisplayWarning(true);
        zamo::RunVerificationIfDue(services);
        EXPECT_TRUE(results.empty()) << c.name;
        EXPECT_TRUE(appStatus.empty()) << c.name;
        EXPECT_TRUE(shownCaptions.empty()) << c.name; // not even the reminder
    }
    zamo::RunVerificationIfDue(services, true); // forced: runs whatever the flags
    EXPECT_EQ(results.size(), 1u);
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
    zamo::RunVerificationIfDue(services);
    EXPECT_EQ(shownCaptions, (std::vector<QString>{QStringLiteral("Automatic Verification")}));
    EXPECT_TRUE(results.empty());
    EXPECT_FALSE(mgr().Abort());
    EXPECT_FALSE(mgr().NeedToRunVer());
    EXPECT_TRUE(mgr().ControllerLostFocus());
    zamo::RunVerificationIfDue(services); // no change since: no reminder, no run
    EXPECT_EQ(shownCaptions.size(), 1u);
}

TEST_F(AutoVerification, reminderNoTicked_turnsAutomaticRunsOff_yesTicked_stopsAsking)
{
    useLanguage(1);
    mgr().setDisplayWarning(true);
    screenshot = QStringLiteral("frmVerifyReminder_fr");
    onShow(QStringLiteral("frmVerifyReminder"), [](QDialog& d) {
        EXPECT_EQ(child(d, "cmdChoice1")->text(), QStringLiteral("Non"));
        child<QCheckBox>(d, "chkDontShowAgain")->setChecked(true);
        click(d, "cmdChoice1");
    });
    zamo::RunVerificationIfDue(services);
    EXPECT_EQ(shownCaptions.back(), QStringLiteral("Vérification automatique"));
    EXPECT_FALSE(mgr().RunVerify());
    EXPECT_TRUE(results.empty());
    screenshot.clear();

    mgr().setRunVerify(true); // the verify option switched on again
    mgr().setDisplayWarning(true);
    mgr().setNeedToRunVer(true);
    onShow(QStringLiteral("frmVerifyReminder"), [](QDialog& d) {
        EXPECT_FALSE(child<QCheckBox>(d, "chkDontShowAgain")->isChecked()); // cleared after each answer
        child<QCheckBox>(d, "chkDontShowAgain")->setChecked(true);
        click(d, "cmdChoice0");
    });
    zamo::RunVerificationIfDue(services);
    EXPECT_EQ(results.size(), 1u);
    EXPECT_FALSE(mgr().DisplayWarning());
    mgr().setNeedToRunVer(true);
    mgr().setControllerLostFocus(true);
    zamo::RunVerificationIfDue(services); // runs without asking
    EXPECT_EQ(results.size(), 2u);
}

TEST_F(AutoVerification, cancelledDuringTheThirdDay_stopsAfterTheCurrentDay)
{
    daysToVerify = 5;
    mgr().setTotalViolations(7);
    violationsFound = 4;
    onStatusText = [this](const QString& text) {
        if (text.isEmpty()) return; // the status text emptied after the run
        zamo::clsProgBar* bar = statusWindow().progressWindow();
        ASSERT_NE(bar, nullptr);
        if (text.endsWith(QStringLiteral("[2]"))) {
            EXPECT_EQ(bar->WinHandle()->windowTitle(), text);
            EXPECT_EQ(bar->meterPosition(), 88); // 2 of 5 days of a 220-pixel meter
            saveScreenshot(*bar->WinHandle(), QStringLiteral("clsProgBar"));
        }
        // The click waits in the queue until the run lets input through.
        if (text.endsWith(QStringLiteral("[3]"))) bar->cancelButton()->click();
    };
    zamo::RunVerificationIfDue(services);
    EXPECT_EQ(statusTexts, (QStringList{QStringLiteral("Verifying Day ... [1]"), QStringLiteral("Verifying Day ... [2]"),
                                        QStringLiteral("Verifying Day ... [3]"), QString()}));
    EXPECT_TRUE(results.empty());      // no results window
    EXPECT_TRUE(shownCaptions.empty()); // and no status window
    EXPECT_EQ(mgr().TotalViolations(), 0);
    EXPECT_EQ(appStatus, (std::vector<zamo::AppStatus>{zamo::AppStatus::Verifying, zamo::AppStatus::Clear}));
    EXPECT_EQ(statusWindow().progressWindow(), nullptr);
}

TEST_F(AutoVerification, zeroDays_verifiesNothing_resultsStillPrepared)
{
    daysToVerify = 0;
    zamo::RunVerificationIfDue(services);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].days, 0);
    EXPECT_TRUE(results[0].xml.isEmpty());
    EXPECT_EQ(statusTexts, QStringList{QString()});
    EXPECT_EQ(appStatus.back(), zamo::AppStatus::Clear);
}

TEST_F(AutoVerification, noStations_saysSoAndDoesNotRun)
{
    net.system->Controllers()->Item(QStringLiteral("CON70001"))->Stations()->clear();
    boxes->expectBox(zamtest::BoxKind::Standard, 614, zamo::MessageBoxes::Ok);
    zamo::RunVerificationIfDue(services);
    EXPECT_EQ(lastBoxTitle(), QStringLiteral("Verification Error"));
    EXPECT_TRUE(results.empty());
}

TEST_F(AutoVerification, manualRun_noProgressWindow_resultsShownBeforeTheStatusWindow)
{
    mgr().setRunningAuto(false);
    bool progressDuringRun = false;
    services.showVerificationResults = [&](const QString& xml, DateTime start, int days, bool show) {
        results.push_back({xml, start, days, show});
        progressDuringRun = statusWindow().progressWindow() != nullptr;
        EXPECT_TRUE(shownCaptions.empty()); // the status window comes after the results
    };
    zamo::ShowVerificationStatus(services, net.system, DateTime::fromParts(2024, 6, 1), 2);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].show);
    EXPECT_EQ(results[0].start, DateTime::fromParts(2024, 6, 1));
    EXPECT_FALSE(progressDuringRun);
    EXPECT_TRUE(statusTexts.isEmpty());
    EXPECT_EQ(shownCaptions, (std::vector<QString>{QStringLiteral("Program Verification")}));
}

TEST_F(AutoVerification, runnerError_isShownInItsBox_andEndsTheRun)
{
    mgr().setRunningAuto(true);
    boxes->expectBoxText(zamtest::BoxKind::Standard, QStringLiteral("[91] occured. Verification aborted."),
                         zamo::MessageBoxes::Ok);
    zamo::ShowVerificationStatus(services, nullptr, DateTime::fromParts(2024, 6, 1), 2);
    EXPECT_EQ(lastBoxTitle(), QStringLiteral("Verification Aborted"));
    EXPECT_EQ(lastBoxIcon(), zamo::MessageBoxes::Critical);
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(shownCaptions.empty());
    EXPECT_EQ(statusWindow().progressWindow(), nullptr);
}

TEST_F(AutoVerification, withoutAResultsWindow_theViolationCountComesFromTheList)
{
    services.showVerificationResults = nullptr;
    mgr().setTotalViolations(9);
    zamo::RunVerificationIfDue(services);
    EXPECT_EQ(mgr().TotalViolations(), 0); // the network breaks no limit
    EXPECT_EQ(appStatus.back(), zamo::AppStatus::Clear);
}

TEST_F(AutoVerification, clearVerificationData_emptiesEventsHidesTheForm)
{
    auto c = net.system->Controllers()->Item(QStringLiteral("CON70001"));
    net.event(c, 1, vnet::at(0, 6, 0), 600, 10);
    ASSERT_EQ(net.eventCount(c), 1);
    QWidget form;
    form.show();
    zamo::ClearVerificationData(net.system, &form);
    EXPECT_EQ(net.eventCount(c), 0);
    EXPECT_FALSE(form.isVisible());
}

// ---- The progress window itself -------------------------------------------------------------------

TEST(ProgressWindow, cancelButtonAndMeterWidth_followEachOther)
{
    zamo::clsProgBar bar;
    EXPECT_TRUE(bar.HasCancelButton()); // as constructed
    EXPECT_EQ(bar.meterWidth(), 220);
    bar.LoadDefaults();
    EXPECT_FALSE(bar.HasCancelButton());
    EXPECT_EQ(bar.meterWidth(), 245);
    bar.setHasCancelButton(true);
    EXPECT_EQ(bar.meterWidth(), 220);
    bar.setHasCancelButton(false);
    EXPECT_EQ(bar.meterWidth(), 245);
}

TEST(ProgressWindow, meter_captionAndCancel)
{
    zamo::clsProgBar bar;
    bar.LoadDefaults();
    bar.setHasCancelButton(true);
    bar.setMax(73);
    bar.setCaption(QStringLiteral("replaced when shown"));
    bar.ShowProgressWindow();
    ASSERT_NE(bar.WinHandle(), nullptr);
    EXPECT_EQ(bar.WinHandle()->windowTitle(), zamo::clsProgBar::kDefaultCaption);
    EXPECT_TRUE(bar.WinHandle()->isVisible());
    bar.ProgressMeterPos(1, 0); // ends at 3 pixels: nothing drawn
    EXPECT_EQ(bar.meterPosition(), 0);
    bar.ProgressMeterPos(73);
    EXPECT_EQ(bar.meterPosition(), 219);
    bar.SetWindowCaptionCustom(QStringLiteral("Verifying"), QStringLiteral("40"));
    EXPECT_EQ(bar.WinHandle()->windowTitle(), QStringLiteral("Verifying 40%"));
    bar.SetWindowCaption(QStringLiteral("North"), true);
    EXPECT_EQ(bar.WinHandle()->windowTitle(), QStringLiteral("Working on Head ... North"));
    EXPECT_FALSE(bar.CancelProgressBar());
    ASSERT_NE(bar.cancelButton(), nullptr);
    bar.cancelButton()->click();
    EXPECT_TRUE(bar.CancelProgressBar());
    bar.DestroyProgressWindow();
    EXPECT_EQ(bar.WinHandle(), nullptr);
    bar.setMax(0);
    EXPECT_EQ(zamtest::errorOf([&] { bar.ProgressMeterPos(1); }), 11);
}

TEST(ProgressWindow, withoutCancelButton_noButton)
{
    zamo::clsProgBar bar;
    bar.LoadDefaults();
    bar.ShowProgressWindow();
    EXPECT_EQ(bar.cancelButton(), nullptr);
}

TEST(MessagePump, pumpFor_letsQueuedWorkRunAndLastsItsTime)
{
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    QElapsedTimer t;
    t.start();
    zamo::pumpMessagesFor(30);
    EXPECT_TRUE(ran);
    EXPECT_GE(t.elapsed(), 30);
    ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    zamo::clsDoEvents pump;
    EXPECT_EQ(pump.QueueUsed(), 165);
    pump.GetInputState();
    EXPECT_TRUE(ran);
}
