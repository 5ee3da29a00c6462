// The synchronization dialog offscreen (a run to its end, test mode, a failed run, Cancel after the
// end) and the registration of every synchronization command under its published name.

#include "DrivenModal.h"
#include "FakeMainWindow.h"
#include "Routines.h"
#include "ScriptedBoxes.h"

#include "core/AppServices.h"
#include "core/CommReport.h"
#include "core/ResourceTexts.h"
#include "core/SettingsMgr.h"
#include "dialogs/DialogBoxMgr.h"
#include "dialogs/frmDisplayList.h"
#include "link/LinkControls.h"
#include "link/QtLinkPort.h"
#include "mainwindow/Operations.h"
#include "sync/SyncMgr.h"
#include "sync/SyncServices.h"
#include "syncui/QtSyncWindows.h"
#include "syncui/SyncOperations.h"
#include "syncui/SyncWiring.h"
#include "syncui/frmAutoSyncMessage.h"
#include "syncui/frmCommProgress.h"
#include "syncui/frmSyncDialogBox.h"
#include "ui/Modal.h"
#include "ui/SyncProgressPanel.h"
#include "zamcore/CVerifyMgr.h"
#include "zamcore/cVerFunctions.h"

#include "zamcore/Controllers.h"
#include "zamcore/cSite.h"
#include "zamcore/cSystem.h"
#include "zamplatform/Clock.h"
#include "zamplatform/SettingsStore.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <gtest/gtest.h>
#include <stdexcept>
#include <tuple>
#include <vector>

using namespace zamtest;

namespace {

class SyncUiTest : public ::testing::Test {
protected:
    explicit SyncUiTest(int language = 0)
    {
        texts = zamo::createTextProvider(language);
        boxes = std::make_shared<ScriptedBoxes>(texts);
        services.texts = texts;
        services.boxes = boxes;
        services.clock = std::make_shared<zam::FixedClock>(zam::DateTime::fromParts(2026, 12, 12, 9, 30));
        services.system = std::make_shared<zam::cSystem>();
        services.verifyMgr = std::make_shared<zam::CVerifyMgr>();
        services.verFunctions = std::make_shared<zam::cVerFunctions>();
        services.commReport = std::make_shared<zamo::CommReport>(services.clock);
        services.dialogs = std::make_shared<zamo::DialogSet>(zamo::dialogPortsOf(services));
        services.system->setSystemName(QStringLiteral("Valley Farm"));
        services.execDialog = [this](QDialog& d) {
            if (auto* sync = qobject_cast<zamo::frmSyncDialogBox*>(&d)) {
                sync->show();
                sync->activateRun();
                if (onFinished) onFinished(*sync);
                return 1;
            }
            ++listsShown; // the communication report list window
            return 1;
        };
        services.syncMgr = std::make_shared<zamo::SyncMgr>(zamo::syncMgrPortsOf(services));
        module = zamo::syncModuleOf(services);
    }

    // A hardwire site (1, North Field) in the hub list for a run that fails: the base unit has no port,
    // so the port check refuses it.
    void siteWithoutAPort()
    {
        services.system->Sites()->AddDefault(services.system->SystemID(), 1, 1, QStringLiteral("North Field"),
                                             zam::eHardwireComm);
        services.linkControls = std::make_shared<zamo::LinkControls>(
            std::make_shared<zamo::QtLinkPort>(std::make_shared<zamo::MemorySettingsStore>()),
            std::make_shared<zamo::QtLinkClock>());
        services.system->setBaseUnitPort(0);
        module->mgr().AddHubToBuffer(1, false);
    }

    void shot(QWidget& w, const QString& name)
    {
        const QString dir = QStringLiteral("/tmp/zamo-shots");
        QDir().mkpath(dir);
        w.grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

    zamo::AppServices services;
    std::shared_ptr<zamo::TextProvider> texts;
    std::shared_ptr<ScriptedBoxes> boxes;
    std::unique_ptr<zamo::SyncModule> module;
    std::function<void(zamo::frmSyncDialogBox&)> onFinished;
    int listsShown = 0;
};

TEST_F(SyncUiTest, aRunWithoutFailure_offersTheReportAndOk_andOkOnlyCloses)
{
    bool checked = false;
    onFinished = [&](zamo::frmSyncDialogBox& d) {
        checked = true;
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(d.finished());
        EXPECT_TRUE(d.reportButton()->isVisible());
        EXPECT_EQ(d.cancelButton()->text(), texts->text(104));
        EXPECT_EQ(d.hubMessage(), texts->text(840));
        EXPECT_EQ(d.windowTitle(), texts->text(408));
        EXPECT_EQ(d.progressBar()->value(), 100);
        shot(d, QStringLiteral("frmSyncDialogBox-finished-en"));
        d.cancelButton()->click();
        EXPECT_FALSE(d.isVisible());
    };
    module->mgr().StartTransmission(false);
    EXPECT_TRUE(checked);
    EXPECT_FALSE(services.syncFlags->CancelCommFlag); // OK is no cancel request
    EXPECT_TRUE(services.system->saveDirty());
    EXPECT_EQ(listsShown, 0);
}

// While its run goes on the dialog holds the application's busy state and refuses to close; once the
// run is over it lets the busy state go and closes.
TEST_F(SyncUiTest, duringTheRun_theDialogHoldsTheBusyState_andStaysOpen)
{
    // The run's start switches the minute timer off: the dialog is then up, with its run going on.
    struct CheckingSwitch final : zamo::SyncTimerSwitch {
        CheckingSwitch(zamo::AppServices& services, zamo::frmSyncDialogBox& d) : services(services), d(d) {}
        void switchSyncTimer(bool on) override
        {
            if (on || duringRun) return;
            duringRun = true;
            EXPECT_EQ(services.busy->holders().size(), 2); // the transmission and the dialog's run
            EXPECT_FALSE(d.close());
            EXPECT_TRUE(d.isVisible());
        }
        zamo::AppServices& services;
        zamo::frmSyncDialogBox& d;
        bool duringRun = false;
    };
    zamo::frmSyncDialogBox& d = module->windows().dialog();
    auto timer = std::make_unique<CheckingSwitch>(services, d);
    const bool& duringRun = timer->duringRun;
    module->windows().setTimerSwitch(std::move(timer));
    onFinished = [&](zamo::frmSyncDialogBox& dlg) {
        EXPECT_EQ(services.busy->holders(), QStringList{QStringLiteral("transmission")});
        EXPECT_TRUE(dlg.close());
        EXPECT_FALSE(dlg.isVisible());
    };
    module->mgr().StartTransmission(false);
    EXPECT_TRUE(duringRun);
    EXPECT_FALSE(services.busy->held());
}

TEST_F(SyncUiTest, inTestMode_theDialogClosesByItself)
{
    services.testMode = true;
    onFinished = [](zamo::frmSyncDialogBox& d) { EXPECT_FALSE(d.isVisible()); };
    module->mgr().StartTransmission(false);
}

TEST_F(SyncUiTest, aFailedRun_closesTheDialog_andOpensTheReport)
{
    siteWithoutAPort();
    onFinished = [](zamo::frmSyncDialogBox& d) { EXPECT_FALSE(d.isVisible()); };
    module->mgr().StartTransmission(false);
    EXPECT_EQ(listsShown, 1);
    ASSERT_FALSE(zamo::commReportOf(services).rows().empty());
    EXPECT_EQ(zamo::commReportOf(services).rows().back().status, QStringLiteral("Fail"));
}

// The report the user is shown after a failed site synchronization lists, in its own window, the
// rows its printout prints: the rows written while the window was hidden reach its list.
TEST_F(SyncUiTest, aFailedRun_theReportWindowShowsTheRowsItsPrintoutPrints)
{
    siteWithoutAPort();
    QStringList shown;
    zamo::DisplayListSnapshot printed;
    services.execDialog = [&](QDialog& d) {
        if (auto* sync = qobject_cast<zamo::frmSyncDialogBox*>(&d)) {
            sync->show();
            sync->activateRun();
            return 1;
        }
        auto* report = qobject_cast<zamo::frmDisplayList*>(&d);
        if (!report) return 0;
        report->show();
        printed = report->snapshot();
        auto* view = report->findChild<QTreeView*>(QStringLiteral("lvwInformation"));
        const QAbstractItemModel* list = view ? view->model() : nullptr;
        for (int i = 0; list && i < list->rowCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < list->columnCount(); ++c) cells << list->index(i, c).data().toString();
            shown << cells.join(u'|');
        }
        shot(*report, QStringLiteral("frmDisplayList-failedRun-en"));
        report->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        return 1;
    };
    module->mgr().StartTransmission(false);
    ASSERT_FALSE(printed.rows.empty());
    QStringList expected;
    for (const auto& row : printed.rows) expected << row.join(u'|');
    EXPECT_EQ(shown.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    EXPECT_TRUE(shown.join(u'\n').contains(QStringLiteral("North Field")));
}

TEST_F(SyncUiTest, everySynchronizationCommand_isRegisteredByItsPublishedName)
{
    zamo::Operations ops;
    module->registerOperations(ops);
    zamtest::forEachRoutine(
        std::tie(zamo::op::AutoSyncCheck, zamo::op::SyncSystemDateTime, zamo::op::SyncSystemSeasonAdjust,
                 zamo::op::SyncSystemRainOff, zamo::op::SyncSystemOnOff, zamo::op::SyncSystemFull,
                 zamo::op::SyncSiteDateTime, zamo::op::SyncSiteSeasonAdjust, zamo::op::SyncSiteRainOff,
                 zamo::op::SyncSiteOnOff, zamo::op::SyncSiteFull, zamo::op::SyncControllerDateTime,
                 zamo::op::SyncControllerSeasonAdjust, zamo::op::SyncControllerRainOff, zamo::op::SyncControllerOnOff,
                 zamo::op::SyncControllerFull, zamo::op::SyncControllerRunProgram, zamo::op::SyncControllerRunStations,
                 zamo::op::SyncControllerStationsOff, zamo::op::SyncControllerRepair,
                 zamo::op::SyncControllerResetSensors),
        [&](const auto& routine) { EXPECT_TRUE(ops.has(routine)) << routine.name().toStdString(); });

    // Reached through the registry, a command still checks the user's level itself.
    int asked = 0;
    services.hasPrivilege = [&](zamo::Privilege, bool) {
        ++asked;
        return false;
    };
    ops.run(zamo::op::SyncControllerRepair, 11);
    ops.run(zamo::op::SyncSystemFull);
    EXPECT_EQ(asked, 2);
}

class SyncUiFrenchTest : public SyncUiTest {
protected:
    SyncUiFrenchTest() : SyncUiTest(1) {}
};

TEST_F(SyncUiFrenchTest, theDialogDuringARun_andAtItsEnd)
{
    zamo::frmSyncDialogBox& d = module->windows().dialog();
    d.show();
    d.ChangeHubMessageTo(texts->text(819) + QStringLiteral(" (01) North Field"));
    d.ChangeControllerMessageTo(texts->text(829) + QStringLiteral(" (02) Front Lawn"));
    d.progressBar()->setValue(40);
    shot(d, QStringLiteral("frmSyncDialogBox-running-fr"));
    EXPECT_TRUE(d.cancelButton()->isEnabled());
    d.hide();
    onFinished = [&](zamo::frmSyncDialogBox& dlg) {
        EXPECT_EQ(dlg.cancelButton()->text(), texts->text(104));
        shot(dlg, QStringLiteral("frmSyncDialogBox-finished-fr"));
        dlg.reportButton()->click(); // View Report: closes, then the report list
        EXPECT_FALSE(dlg.isVisible());
    };
    module->mgr().StartTransmission(false);
    EXPECT_EQ(listsShown, 1);
}

} // namespace

namespace {

TEST_F(SyncUiFrenchTest, theProgressWindow_cancelsARun_andClosesAfterTheEnd)
{
    zamo::frmCommProgress w(*texts, services.testMode, module->mgr());
    w.show();
    EXPECT_EQ(w.windowTitle(), texts->text(408));
    EXPECT_EQ(w.cancelButton()->text(), texts->text(125));
    w.ChangeHubMessageTo(texts->text(819) + QStringLiteral(" (01) North Field"));
    w.ChangeControllerMessageTo(texts->text(829) + QStringLiteral(" (02) Front Lawn"));
    shot(w, QStringLiteral("frmCommProgress-fr"));
    w.cancelButton()->click(); // during a transmission: the cancel request, the window stays
    EXPECT_TRUE(services.syncFlags->CancelCommFlag);
    EXPECT_FALSE(w.cancelButton()->isEnabled());
    EXPECT_TRUE(w.isVisible());
    services.syncFlags->CancelCommFlag = false;
    w.DisplayReportButton();
    EXPECT_TRUE(w.cancelButton()->isEnabled());
    EXPECT_EQ(w.progressBar()->value(), 100);
    w.cancelButton()->click(); // after the end: closes only
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(services.syncFlags->CancelCommFlag);
}

// The report is asked for by the report button and by a closing that shows it, never by a plain
// closing; the window is already hidden when it is asked.
TEST_F(SyncUiTest, theProgressWindow_asksForTheReportOnlyWhenItIsToShow)
{
    zamo::frmCommProgress w(*texts, services.testMode, module->mgr());
    std::vector<bool> askedWhileVisible;
    QObject::connect(&w, &zamo::frmCommProgress::reportAsked, [&] { askedWhileVisible.push_back(w.isVisible()); });
    w.show();
    w.AutoClickOkayButton(false);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(askedWhileVisible.empty());
    w.show();
    w.AutoClickOkayButton(true);
    w.show();
    w.findChild<zamo::ui::SyncProgressPanel*>()->reportButton()->click();
    EXPECT_EQ(askedWhileVisible, (std::vector<bool>{false, false}));
}

TEST_F(SyncUiTest, theSelectionWindow_fillsItsCaptions)
{
    zamo::frmSyncConfig w(*texts);
    EXPECT_EQ(w.windowTitle(), texts->text(400));
    EXPECT_EQ(w.Label1->text(), texts->text(403));
    EXPECT_EQ(w.Option1[0]->text(), texts->text(401));
    EXPECT_EQ(w.Option1[1]->text(), texts->text(402));
    EXPECT_EQ(w.OKButton->text(), texts->text(104));
    EXPECT_EQ(w.CancelButton->text(), texts->text(125));
    w.show();
    shot(w, QStringLiteral("frmSyncConfig-en"));
}

} // namespace

namespace {

TEST_F(SyncUiTest, theNotice_countsDownAndGoesAhead_orIsCancelled)
{
    zamo::frmAutoSyncMessage notice(*texts);
    notice.show();
    EXPECT_EQ(notice.windowTitle(), texts->text(123));
    EXPECT_EQ(notice.lblTime()->text(), QStringLiteral("10  ") + texts->text(124));
    EXPECT_EQ(notice.pgbTime()->value(), 0);
    notice.tmrExpTimer_Timer();
    EXPECT_EQ(notice.lblTime()->text(), QStringLiteral("9  ") + texts->text(124));
    EXPECT_EQ(notice.pgbTime()->value(), 10);
    shot(notice, QStringLiteral("frmAutoSyncMessage-en"));
    for (int i = 0; i < 9; ++i) notice.tmrExpTimer_Timer();
    EXPECT_TRUE(notice.ExitFlag());
    EXPECT_FALSE(notice.isVisible());

    notice.show(); // a new showing counts from ten again
    EXPECT_EQ(notice.remaining(), 10);
    EXPECT_FALSE(notice.ExitFlag());
    notice.reject(); // the frame's close button: Cancel
    EXPECT_FALSE(notice.ExitFlag());
}

TEST_F(SyncUiFrenchTest, theNoticeInFrench)
{
    zamo::frmAutoSyncMessage notice(*texts);
    notice.show();
    shot(notice, QStringLiteral("frmAutoSyncMessage-fr"));
    // A modal seam whose user cancels the notice.
    struct Cancelling : zamo::ui::ModalRunner {
        int run(QDialog& d) override
        {
            static_cast<zamo::frmAutoSyncMessage&>(d).cmdCancel_Click();
            return 0;
        }
    } modal;
    EXPECT_EQ(zamo::ShowAutoSyncMessage(modal, notice), 0);
}

// The synchronization's own windows with the test's ports alone: the command dialogs are left to the
// subclass, as the run's windows leave them to the dialog manager.
class OwnPortsWindows final : public zamo::QtSyncWindows {
public:
    using QtSyncWindows::QtSyncWindows;
    void InitCommReport() override {}
    void ShowDisplayList() override {}
    void HideDisplayList() override {}
    int ShowOnOffDialog(const QString&) override { return -1; }
    int ShowProgramSelect(qint32) override { return -1; }
    int ShowStationSelect(qint32, const QString&, int) override { return -1; }
    int InputSeasonAdjust(const QString&, int, const zamo::SeasonAdjustLimit&) override { return -1; }
    int InputRainOffDays(const QString&) override { return -1; }
    int InputRunTime(zam::EnumControllerType) override { return -1; }

private:
    zamo::frmStatusWindow& statusWindow() override { throw std::logic_error("no status window in this test"); }
    void showSyncStatus(zamo::DeviceRef) override {}
};

struct NoOwner final : zamo::ui::WindowOwner {
    QWidget* owner() override { return nullptr; }
};

// A modal run's dialog and the automatic synchronization's notice show through the modal seam the
// windows were given, the run's dialog over the given main window's screen, and never through the
// run's context (whose own seam would count the showings in listsShown).
TEST_F(SyncUiTest, theWindowsOwnPorts_showTheDialogAndTheNoticeThroughTheGivenSeam)
{
    zamtest::DrivenModal modal;
    NoOwner owner;
    zamtest::FakeMainWindow main;
    zamo::MainWindowHooks* window = &main;
    const bool testMode = false;
    QStringList shown;
    modal.drive = [&](QDialog& d) {
        shown << d.objectName();
        if (auto* notice = qobject_cast<zamo::frmAutoSyncMessage*>(&d))
            notice->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        return 1;
    };
    OwnPortsWindows windows(zamo::SyncWindowPorts{texts, services.busy, testMode, modal, owner, window}, module->mgr(),
                            module->commands());
    windows.ShowSyncDialog(false);
    ASSERT_TRUE(windows.dialogLoaded());
    EXPECT_EQ(windows.dialog().windowTitle(), texts->text(408));
    EXPECT_EQ(main.calls, QStringList{QStringLiteral("overScreen")});
    EXPECT_EQ(windows.ShowAutoSyncMessage(), 1);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("frmSyncDialogBox"), QStringLiteral("frmAutoSyncMessage")}));
    EXPECT_EQ(listsShown, 0);
}

} // namespace
