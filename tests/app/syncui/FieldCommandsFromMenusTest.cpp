// Field commands as the controller pop-up menu calls them, through the registry, with the program's
// own synchronization windows and command dialogs, sending to the simulated site interface on a
// pseudo-terminal: what the user is offered, what reaches the field and what the report says.

#include "CompileTestSupport.h"
#include "Components.h"
#include "RecordingSyncRecords.h"

#include "core/CommLog.h"
#include "core/CommReport.h"
#include "core/ResourceTexts.h"
#include "core/SettingsMgr.h"
#include "dialogs/DialogBoxMgr.h"
#include "link/LinkControls.h"
#include "link/QtLinkPort.h"
#include "sync/SyncMgr.h"
#include "sync/SyncServices.h"
#include "syncui/SyncOperations.h"
#include "syncui/SyncWiring.h"
#include "syncui/frmSyncDialogBox.h"
#include "zamcore/CVerifyMgr.h"
#include "zamcore/cVerFunctions.h"

#include "PtyLink.h"
#include "PtySiteInterface.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>
#include <map>

using namespace zamtest;

namespace {

// Controller pop-up items (the slots of the menu).
constexpr int kTurnOnOff = 9;
constexpr int kSynchronizeController = 10;
constexpr int kRunStation = 13;

class FieldCommandsFromMenus : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        if (!sim.start(&error)) GTEST_SKIP() << "no pseudo-terminal could be had: " << error;
        // The window texts of the menus, and every other text as the program's English table has it.
        auto english = zamo::createTextProvider(0);
        for (int n = 103; n <= 9999; ++n)
            if (english->has(n) && !c.ctx.texts->has(n)) c.ctx.texts->set(n, english->text(n));
        auto& s = c.ctx.services;
        zamtest::linkThroughPty(s, settings, sim.slavePath());
        s.commLog = std::make_shared<zamo::MemoryCommLog>();
        s.syncFlags = std::make_shared<zamo::SyncFlags>();
        s.verifyMgr = std::make_shared<zam::CVerifyMgr>();
        s.verFunctions = std::make_shared<zam::cVerFunctions>();
        s.commReport = std::make_shared<zamo::CommReport>(s.clock);
        s.dialogs = std::make_shared<zamo::DialogSet>(zamo::dialogPortsOf(s));
        s.hasPrivilege = [](zamo::Privilege, bool) { return true; }; // an administrator
        s.syncMgr = std::make_shared<zamo::SyncMgr>(zamo::syncMgrPortsOf(s));
        s.syncMgr->InitializeSyncMgr();
        s.system->setBaseUnitPort(1);
        s.execDialog = [this](QDialog& d) { return drive(d); };
        module = zamo::syncModuleOf(s);
        module->mgr().setRecords(syncRecords);
        module->registerOperations(c.ops);
        vosk = s.system->Controllers()->Item(QStringLiteral("CON72"));
    }
    void TearDown() override
    {
        module.reset();
        sim.stop();
        for (const auto& [name, driver] : drivers) ADD_FAILURE() << "dialog never shown: " << name.toStdString();
        c.ctx.boxes->verify();
    }

    // The next showing of the dialog with this object name goes to the driver.
    void onShow(const QString& name, std::function<void(QDialog&)> driver) { drivers[name] = std::move(driver); }

    int drive(QDialog& d)
    {
        if (auto* sync = qobject_cast<zamo::frmSyncDialogBox*>(&d)) {
            ++runs;
            sync->show();
            sync->activateRun();
            hubAtEnd = sync->hubMessage();
            dialogOpenAtEnd = sync->isVisible();
            if (sync->isVisible()) sync->cancelButton()->click(); // its OK
            return 1;
        }
        if (d.objectName() == QLatin1String("frmDisplayList")) {
            // The user reads the report and closes it with OK, which empties it.
            ++listsShown;
            shownRows = rows();
            zamo::commReportOf(c.ctx.services).acknowledge();
            return 1;
        }
        d.show();
        QCoreApplication::processEvents();
        const auto it = drivers.find(d.objectName());
        if (it != drivers.end()) {
            auto driver = std::move(it->second);
            drivers.erase(it);
            driver(d);
        } else if (d.objectName() != QLatin1String("frmStatusWindow")) {
            ADD_FAILURE() << "no driver for dialog " << d.objectName().toStdString();
            d.hide();
        }
        // The status window runs its marking job and hides itself.
        QElapsedTimer waited;
        waited.start();
        while (d.isVisible() && waited.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        d.hide();
        return d.result();
    }

    void popup(const QString& controllerKey, int item)
    {
        c.menus.setPopupShower([item] { return item; });
        c.menus.ShowControllerPopup(controllerKey.mid(3).toInt());
    }

    const std::vector<zamo::CommReport::Row>& rows() { return zamo::commReportOf(c.ctx.services).rows(); }
    std::string rowTexts(const std::vector<zamo::CommReport::Row>& list)
    {
        std::string out;
        for (const auto& r : list)
            out +=
                (r.device + QStringLiteral(" | ") + r.message + QStringLiteral(" | ") + r.status).toStdString() + "\n";
        return out;
    }
    std::string rowTexts() { return rowTexts(rows()); }
    static int rowsWith(const std::vector<zamo::CommReport::Row>& list, const QString& message, const QString& status)
    {
        int n = 0;
        for (const auto& r : list) n += r.message == message && r.status == status ? 1 : 0;
        return n;
    }
    int rowsWith(const QString& message, const QString& status) { return rowsWith(rows(), message, status); }
    QString T(int n) { return c.ctx.texts->text(n); }
    void addStations(zam::cController& controller, int count)
    {
        auto stations = std::make_shared<zam::Stations>();
        for (int st = 1; st <= count; ++st)
            stations->Add(1000 + st, st, controller.ControllerID(), QStringLiteral("Zone %1").arg(st), 1.5f, 1, false,
                          0, 0, true, false);
        controller.setStations(stations);
    }
    template <class F>
    auto simWith(F&& f)
    {
        return sim.with(std::forward<F>(f));
    }

    Components c;
    simsi::PtySiteInterface sim;
    std::shared_ptr<MapSettings> settings = std::make_shared<MapSettings>();
    zamtest::RecordingSyncRecords syncRecords; // the stamps stay out of the database file
    std::unique_ptr<zamo::SyncModule> module;
    std::shared_ptr<zam::cController> vosk;
    std::map<QString, std::function<void(QDialog&)>> drivers;
    int runs = 0;
    int listsShown = 0;
    std::vector<zamo::CommReport::Row> shownRows; // what the report list showed last
    bool dialogOpenAtEnd = false;
    QString hubAtEnd;
    const QString site = QStringLiteral("(01) North");
};

// ---- a modem site while the system has no modem port ----------------------------------------------

TEST_F(FieldCommandsFromMenus, modemSiteWithoutAModemPort_failsInTheRun_andNeverClaimsSuccess)
{
    if (IsSkipped()) return;
    auto north = c.ctx.services.system->Sites()->Item(QStringLiteral("SIT7"));
    north->setCommType(zam::eModemComm);
    north->setPhoneNumber(QStringLiteral("5551234"));
    c.ctx.services.system->setModemPort(0);

    // Turn On: the dialog's OK at once turns on.
    onShow(QStringLiteral("frmOnOffDialog"),
           [](QDialog& d) { d.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click(); });
    popup(QStringLiteral("CON72"), kTurnOnOff);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(dialogOpenAtEnd); // a failed run closes the dialog ...
    EXPECT_EQ(listsShown, 1);      // ... and opens the report
    EXPECT_EQ(rowsWith(shownRows, T(822), QStringLiteral("Fail")), 1) << rowTexts(shownRows);
    EXPECT_EQ(rowsWith(shownRows, T(832), QStringLiteral("Ok")), 0) << rowTexts(shownRows);

    // Synchronize Controller: the same site, the same row.
    c.ctx.boxes->expectBox(BoxKind::Standard, 814, zamo::MessageBoxes::Ok);
    popup(QStringLiteral("CON72"), kSynchronizeController);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(listsShown, 2);
    ASSERT_EQ(shownRows.size(), 1u) << rowTexts(shownRows);
    EXPECT_EQ(shownRows[0].device, site);
    EXPECT_EQ(shownRows[0].message, T(822));
    EXPECT_EQ(shownRows[0].status, QStringLiteral("Fail"));
    EXPECT_EQ(simWith([](simsi::SiteInterface& s) { return s.enquiries(); }), 0);
}

// ---- run station -----------------------------------------------------------------------------------

TEST_F(FieldCommandsFromMenus, runStation_offersOnlyTheStationsTheReceiverCanAddress)
{
    if (IsSkipped()) return;
    addStations(*vosk, 48);
    QStringList offered;
    onShow(QStringLiteral("frmStationSel"), [&](QDialog& d) {
        auto* list = d.findChild<QListWidget*>(QStringLiteral("lstStations"));
        for (int i = 0; i < list->count(); ++i) offered << list->item(i)->text();
        list->setCurrentRow(list->count() - 1);
        d.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
    onShow(QStringLiteral("frmInputSetting"), [](QDialog& d) {
        // Five minutes, stepped up on the spinner.
        auto* up = d.findChild<QWidget*>(QStringLiteral("txtInputValue"))
                       ->findChild<QToolButton*>(QStringLiteral("udsScrollUp"));
        for (int i = 0; i < 5; ++i) up->click();
        d.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
    popup(QStringLiteral("CON72"), kRunStation);
    ASSERT_EQ(offered.size(), zamo::RomGen::kJebStations);
    EXPECT_EQ(offered.front(), QStringLiteral("(01) Zone 1"));
    EXPECT_EQ(offered.back(), QStringLiteral("(16) Zone 16"));
    // Station 16 for 5 minutes reached the controller's remote-command receiver.
    const auto sent = simWith([](simsi::SiteInterface& s) { return s.lastTransfer(2); });
    ASSERT_FALSE(sent.empty()) << rowTexts();
    EXPECT_EQ(sent.front(), 0x0020);
    EXPECT_EQ(sent.back(), std::uint16_t(zamo::ROMData(472, 15)));
    EXPECT_EQ(rowsWith(T(832), QStringLiteral("Ok")), 1) << rowTexts();
    EXPECT_TRUE(dialogOpenAtEnd);
}

// ---- a valve delay longer than the station settings hold ------------------------------------------

TEST_F(FieldCommandsFromMenus, synchronizeController_withALongValveDelay_sendsTheLargestDelay_andSucceeds)
{
    if (IsSkipped()) return;
    addStations(*vosk, 3);
    vosk->setValveDelay(1500);
    vosk->setModifiedFlag(true);
    c.ctx.boxes->expectBox(BoxKind::Standard, 814, zamo::MessageBoxes::Ok);
    popup(QStringLiteral("CON72"), kSynchronizeController);
    const QString controller = QStringLiteral("(02) Controller 2");
    // One warning row for the controller, naming both values; no failure anywhere.
    int warnings = 0;
    for (const auto& r : rows())
        if (r.device == controller && r.message == T(1085).arg(QStringLiteral("1500"), QStringLiteral("1275")))
            warnings += r.status == QStringLiteral("Ok") ? 1 : 100;
    EXPECT_EQ(warnings, 1) << rowTexts();
    EXPECT_EQ(rowsWith(T(834), QStringLiteral("Fail")), 0) << rowTexts();
    EXPECT_EQ(rowsWith(T(832), QStringLiteral("Ok")), 1) << rowTexts(); // the sensor commands went out
    EXPECT_EQ(rowsWith(T(836), QStringLiteral("Ok")), 1) << rowTexts();
    EXPECT_TRUE(dialogOpenAtEnd);
    EXPECT_EQ(hubAtEnd, T(840));
    EXPECT_EQ(listsShown, 0);
    // Every station carries 255 units of 5 s in its two valve-delay nibbles.
    for (int station = 1; station <= 3; ++station) {
        const int a = 2624 + 8 * (station - 1);
        EXPECT_EQ(simWith([&](simsi::SiteInterface& s) { return s.nibble(2, a + 4); }), 15) << station;
        EXPECT_EQ(simWith([&](simsi::SiteInterface& s) { return s.nibble(2, a + 5); }), 15) << station;
    }
    const auto commands = simWith([](simsi::SiteInterface& s) { return s.commands(); });
    const bool sensorCommand =
        std::any_of(commands.begin(), commands.end(), [](const simsi::CommandFrame& f) { return f.destination == 2; });
    EXPECT_TRUE(sensorCommand);
}

} // namespace
