// The synchronization commands end to end: each prepares its run, the synchronization dialog (played
// by a script) runs the transmission, and the simulated site interface on a pseudo-terminal receives
// the images; the report rows, the log lines, the model's values and marks and the stored alarms are
// checked, and a Cancel is pressed at each stage.

#include "SyncRunSupport.h"

#include "core/SettingsMgr.h"

#include "sync/SyncServices.h"
#include "zamcore/DbSchema.h"
#include "zamplatform/Regional.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

using namespace zamtest;
using BoxAnswer = zamo::MessageBoxes::Answer;

namespace {

// Adds to the shared fixture a small standard network and searches over the report rows and the
// log. The controllers are created by network() in a test's body and not in SetUp, so a test can
// also start with an empty model or with a single controller of its own. A command runs to its end
// inside its call, because the scripted dialog transmits as soon as it is shown; boxes, answers,
// faults and cancels must therefore be set up before the command is called.
class SyncRunTest : public SyncRunFixture {
protected:
    // Front Lawn: Vosk, local 2, four stations, valve delay 30 s; Back Lawn: Kelvo, local 3, valve
    // delay 90 s; Gate: Dax, local 4; and the site interface's own entry (model 0, local 0).
    void network()
    {
        // The arguments are the controller's ID, its local number on the site, its model and its
        // name. ID and local number differ (11 against 2), so a label or a transfer that used one
        // for the other would fail its check: the model is keyed by the ID, while the simulator
        // and the labels go by the local number.
        vosk = addController(11, 2, zam::eVoskController, QStringLiteral("Front Lawn"));
        addStations(*vosk, 100, 4);
        vosk->setValveDelay(30);
        kelvo = addController(12, 3, zam::eKelvoController, QStringLiteral("Back Lawn"));
        addStations(*kelvo, 120, 4);
        kelvo->setValveDelay(90);
        dax = addController(13, 4, zam::eDaxController, QStringLiteral("Gate"));
        addController(10, 0, zam::eNoController, QStringLiteral("Site interface"));
    }
    void makeCurrent(qint32 controllerID)
    {
        // Controllers are keyed by their ID behind "CON", so 12 gives CON12. The tests set a
        // current controller other than the one a command is given, to show which of the two the
        // command acts on.
        services.system->Controllers()->setCurrentKey(QStringLiteral("CON%1").arg(controllerID));
    }
    bool hasRow(const QString& device, int message, const QString& status)
    {
        // The message is given by its text number and compared through T(), that is in the
        // fixture's language, so the same check serves the runs in other languages. All three
        // columns must match exactly; a message with a reason appended to it is not found here and
        // needs hasRowText or a prefix test.
        for (const auto& r : rows())
            if (r.device == device && r.message == T(message) && r.status == status) return true;
        return false;
    }
    bool hasRowText(const QString& device, const QString& message)
    {
        // For messages put together from several texts, such as a failure followed by " - " and
        // its reason. The status column is not compared.
        for (const auto& r : rows())
            if (r.device == device && r.message == message) return true;
        return false;
    }
    bool logHas(const QString& text) const
    {
        // A part of a line is enough, since log lines go on after the fixed words with values of
        // the run.
        for (const auto& l : log->lines())
            if (l.contains(text)) return true;
        return false;
    }

    std::shared_ptr<zam::cController> vosk, kelvo, dax;
    const QString site1 = QStringLiteral("(01) North Field");
};

// ---- full synchronization -------------------------------------------------------------------------

TEST_F(SyncRunTest, controllerFull_sendsTheCompiledImage_reportsEachStep_andClearsTheMarks)
{
    if (IsSkipped()) return;
    network();
    // The confirmation is queued first: the command asks it in the middle of its own call, and the
    // test gets control back only when the run is over.
    boxes->expectBox(BoxKind::Standard, 814, BoxAnswer::Ok);
    commands->SyncControllerFull(11);

    ASSERT_EQ(windows.statusCalls.size(), 1u);
    EXPECT_EQ(windows.statusCalls[0], (zamo::DeviceRef{zamo::Level::Controller, 11}));
    EXPECT_TRUE(hasRow(site1, 827, QStringLiteral("Ok")));
    EXPECT_TRUE(hasRow(QStringLiteral("(02) Front Lawn"), 832, QStringLiteral("Ok")));
    EXPECT_TRUE(hasRow(site1, 836, QStringLiteral("Ok")));
    // Three rows and no more: the link to the site, the controller's download and the site's alarm
    // upload. An extra row would mean that a step was repeated or that another controller was
    // reported.
    EXPECT_EQ(rows().size(), 3u) << rowTexts().join(QLatin1Char('\n')).toStdString();

    // The simulator holds exactly the image the compile builds from the model.
    RecordingBuffers recorded;
    // A second compiler with buffers of its own builds the image again from the model after the
    // run. The two can agree only while the model and the fixture's clock still read as they did
    // during the run, so nothing here may change either of them before the comparison.
    zamo::SyncCommands compile(zamo::syncCommandPortsOf(services), recorded);
    const auto expected = compile.CompileController(11);
    ASSERT_TRUE(expected.ok);
    EXPECT_EQ(lastTransfer(2), unsignedWords(expected.words));
    EXPECT_EQ(transfers(3), 0);

    // A run that succeeds leaves the dialog open with its report button. A failed or cancelled one
    // unloads the dialog instead, so these two counters together tell the endings apart.
    EXPECT_EQ(windows.reportButtons, 1);
    EXPECT_EQ(windows.unloads, 0);
    EXPECT_EQ(windows.hubMessages.last(), T(840));
    EXPECT_TRUE(windows.hubMessages.contains(T(828) + QStringLiteral(" ") + site1));
    EXPECT_TRUE(windows.controllerMessages.contains(T(829) + QStringLiteral(" (02) Front Lawn")));
    // The synchronization timer is stopped and started once each. A missing start would leave it
    // off after the command; the tests of failing runs check the start too.
    EXPECT_EQ(windows.timerStops, 1);
    EXPECT_EQ(windows.timerStarts, 1);
    EXPECT_TRUE(logHas(QStringLiteral("Controller Buffer download successfully @ ")));
    // From here on the run must have put everything back: no marks on the controller or its site,
    // the standard command type, an empty hub list, no run in progress and a closed port. Anything
    // left over would be taken up by the next command.
    EXPECT_FALSE(vosk->MarkedForTransmission());
    EXPECT_FALSE(site->MarkedForTransmission());
    EXPECT_EQ(services.system->SyncCMDType(), zam::CMDStandard);
    EXPECT_TRUE(services.system->saveDirty());
    EXPECT_EQ(mgr->HubCount, 0);
    EXPECT_FALSE(services.syncFlags->SyncInProgress);
    EXPECT_FALSE(services.linkControls->port().isOpen());
}

// The site interface's own entry has no model and gets no transfer, which is why local 0 is
// expected at zero while the four others get one image each. The order is read from the download
// rows alone, as the link and alarm rows carry another message, and local 1 comes after 2, 3 and
// 4.
TEST_F(SyncRunTest, siteFull_sendsEveryControllerWithAModel_localOneLast)
{
    if (IsSkipped()) return;
    network();
    auto first = addController(14, 1, zam::eVoskController, QStringLiteral("Entrance"));
    addStations(*first, 140, 2);
    boxes->expectBox(BoxKind::Standard, 811, BoxAnswer::Ok);
    commands->SyncSiteFull(1);

    for (int local : {1, 2, 3, 4}) EXPECT_EQ(transfers(local), 1) << local;
    EXPECT_EQ(transfers(0), 0);
    QStringList order;
    for (const auto& r : rows())
        if (r.message == T(832)) order << r.device;
    EXPECT_EQ(order, (QStringList{QStringLiteral("(02) Front Lawn"), QStringLiteral("(03) Back Lawn"),
                                  QStringLiteral("(04) Gate"), QStringLiteral("(01) Entrance")}));
    EXPECT_EQ(windows.reportButtons, 1);
}

// With the site list empty the command ends at its warning box. Neither the marking job nor the
// dialog is started, so no counter of the scripted windows moves.
TEST_F(SyncRunTest, systemFull_withoutSites_warnsAndSendsNothing)
{
    if (IsSkipped()) return;
    services.system->Sites()->clear();
    boxes->expectBox(BoxKind::Standard, 795, BoxAnswer::Ok);
    commands->SyncSystemFull();
    EXPECT_EQ(windows.statusJobs, 0);
    EXPECT_EQ(windows.dialogsShown, 0);
}

TEST_F(SyncRunTest, aFailedMarkingJob_startsNoTransmission)
{
    if (IsSkipped()) return;
    auto lost = addController(20, 5, zam::eVoskController, QStringLiteral("Lost"));
    // Marking a controller whose site cannot be found raises a library error. The scripted status
    // window catches it and returns false, as a window whose job failed, and the command must then
    // stop before the dialog and leave no hub list and no special command type behind.
    lost->setLocationID(99); // a site that does not exist
    boxes->expectBox(BoxKind::Standard, 814, BoxAnswer::Ok);
    commands->SyncControllerFull(20);
    EXPECT_EQ(windows.statusJobs, 1);
    EXPECT_EQ(windows.dialogsShown, 0);
    EXPECT_EQ(mgr->HubCount, 0);
    EXPECT_EQ(services.system->SyncCMDType(), zam::CMDStandard);
}

TEST_F(SyncRunTest, aStaleCancelFlag_doesNotStopTheNextCommand)
{
    if (IsSkipped()) return;
    network();
    // The flag is shared through the services and would stop a run at its first check. The command
    // has to clear it before it transmits, and it must still be clear after the run.
    services.syncFlags->CancelCommFlag = true; // left over from elsewhere
    boxes->expectBox(BoxKind::Standard, 814, BoxAnswer::Ok);
    commands->SyncControllerFull(11);
    EXPECT_EQ(transfers(2), 1);
    EXPECT_FALSE(services.syncFlags->CancelCommFlag);
}

// ---- date and time --------------------------------------------------------------------------------

TEST_F(SyncRunTest, siteDateTime_sendsTheClockToEveryControllerWithAModel)
{
    if (IsSkipped()) return;
    network();
    // The site it is given, whichever site is current.
    services.system->Sites()->AddDefault(services.system->SystemID(), 2, 2, QStringLiteral("South Field"),
                                         zam::eHardwireComm);
    // South Field is made current while the command is given site 1. The title and the transfers
    // must follow the argument: all three controllers with a model belong to North Field.
    services.system->Sites()->setCurrentKey(QStringLiteral("SIT2"));
    boxes->expectBox(BoxKind::Standard, 807, BoxAnswer::Ok);
    commands->SyncSiteDateTime(1, false);
    // This title writes the site's number without a leading zero, "(1)", unlike the report rows
    // and the rain-off title, which write "(01)".
    EXPECT_EQ(boxes->shown().at(0).title, QStringLiteral("(1) North Field: ") + T(1024));
    for (int local : {2, 3, 4}) EXPECT_EQ(transfers(local), 1) << local;
    EXPECT_EQ(transfers(0), 0);
    RecordingBuffers recorded;
    zamo::SyncCommands compile(zamo::syncCommandPortsOf(services), recorded);
    // The expected words hold a date and time, so the comparison depends on the fixture's clock
    // giving the same reading now as during the run.
    EXPECT_EQ(lastTransfer(3), unsignedWords(compile.CompileControllerDateTime(12).words));
}

TEST_F(SyncRunTest, controllerDateTime_cancelledConfirmation_changesNothing)
{
    if (IsSkipped()) return;
    network();
    // Cancel at the first question ends the command before it changes anything, so the command
    // type is still the standard one and no hub list has been built.
    boxes->expectBox(BoxKind::Standard, 813, BoxAnswer::Cancel);
    commands->SyncControllerDateTime(11);
    EXPECT_EQ(boxes->shown().at(0).title, QStringLiteral("(02) Front Lawn: ") + T(1024));
    EXPECT_EQ(services.system->SyncCMDType(), zam::CMDStandard);
    EXPECT_EQ(windows.dialogsShown, 0);
    EXPECT_EQ(mgr->HubCount, 0);
}

// ---- season adjust and rain-off -------------------------------------------------------------------

TEST_F(SyncRunTest, systemRainOff_setsDaysAndOffDateOfVoskAndKelvo_andSendsThem)
{
    if (IsSkipped()) return;
    network();
    boxes->expectBox(BoxKind::Standard, 801, BoxAnswer::Ok);
    // Boxes and command dialogs are answered from two separate queues, so their order in the
    // source need not match the order on the screen. The 3 goes to the days window, which comes
    // between box 801 and box 803; 804 is the question that decides whether the days are sent.
    windows.answers = {3};
    boxes->expectBox(BoxKind::Standard, 803, BoxAnswer::Ok);
    boxes->expectBox(BoxKind::Standard, 804, BoxAnswer::Yes);
    commands->SyncSystemRainOff();

    // Each controller gets a short image of three words instead of its whole program. The same
    // three days are packed differently for the two models, so each is checked against its own
    // words; the nibble read back shows the 3 as the simulated Front Lawn stored it.
    EXPECT_EQ(lastTransfer(2), (std::vector<std::uint16_t>{0x0030, 0xA023, 0xFAC5}));
    EXPECT_EQ(lastTransfer(3), (std::vector<std::uint16_t>{0x0030, 0x1A63, 0x1991}));
    EXPECT_EQ(nibble(2, 2562), 3);
    EXPECT_EQ(transfers(4), 0);
    // Taken from the fixture's clock and not from the computer's, so the test does not depend on
    // the day it runs; the text still follows the regional date format that the command uses.
    const QString today = zam::Regional::shortDate(clock->now().datePart());
    for (const auto& c : {vosk, kelvo}) {
        EXPECT_EQ(c->RainOffDays(), 3);
        EXPECT_EQ(c->OffDate(), today);
    }
    // A Dax takes no part in the rain-off. Its days and date must stay untouched even though it
    // belongs to the same system command.
    EXPECT_EQ(dax->RainOffDays(), 0);
    EXPECT_TRUE(dax->OffDate().isEmpty());
    EXPECT_EQ(windows.reportButtons, 1);
}

TEST_F(SyncRunTest, siteRainOff_declined_restoresTheValues_andSendsNothing)
{
    if (IsSkipped()) return;
    network();
    // Front Lawn starts with values of its own, 2 days and a date, so that a leftover 5 and a
    // plain reset to 0 would both be noticed. Back Lawn covers the other start, from 0.
    vosk->setRainOffDays(2);
    vosk->setOffDate(QStringLiteral("12/1/2026"));
    boxes->expectBox(BoxKind::Standard, 801, BoxAnswer::Ok);
    windows.answers = {5};
    boxes->expectBox(BoxKind::Standard, 803, BoxAnswer::Ok);
    boxes->expectBox(BoxKind::Standard, 804, BoxAnswer::No);
    commands->SyncSiteRainOff(1);
    // The question's title joins the site and the command tight in English (text 2252).
    ASSERT_EQ(boxes->shown().size(), 3u);
    EXPECT_EQ(boxes->shown().at(2).title, QStringLiteral("(01) North Field:") + T(802));
    EXPECT_EQ(vosk->RainOffDays(), 2);
    EXPECT_EQ(vosk->OffDate(), QStringLiteral("12/1/2026"));
    EXPECT_EQ(kelvo->RainOffDays(), 0);
    EXPECT_EQ(windows.dialogsShown, 0);
    EXPECT_EQ(mgr->HubCount, 0);
    EXPECT_FALSE(site->MarkedForTransmission());
    EXPECT_EQ(transfers(2), 0);
}

// The command for a single controller opens its percentage window at once and has the one question
// 800 after it. The commands for a site or the whole system put box 810 before the window, and box
// 803 before the question.
TEST_F(SyncRunTest, controllerSeasonAdjust_labelsByTheControllersNumber_andSendsSeasonAndValveDelay)
{
    if (IsSkipped()) return;
    network();
    windows.answers = {120};
    boxes->expectBox(BoxKind::Standard, 800, BoxAnswer::Yes);
    commands->SyncControllerSeasonAdjust(11);
    // The label carries the local number 2 and not the ID 11. The scripted window records the name
    // it is given, which is how the test can see it.
    EXPECT_EQ(windows.dialogLabels.at(0), QStringLiteral("(02) Front Lawn"));
    EXPECT_EQ(vosk->SeasonAdjust(), 120);
    EXPECT_EQ(lastTransfer(2), (std::vector<std::uint16_t>{0x0030, 0xA00C, 0xA046, 0xA050}));
}

// The command's percentage against what each model's image holds: the window's first value and the
// last one the controller holds are stored and sent; the one past it is refused with a box naming the
// controller and its limit, before anything is stored or sent (the window was given the same limit).
TEST_F(SyncRunTest, controllerSeasonAdjust_pastTheImage_isRefusedBeforeAnythingIsStoredOrSent)
{
    if (IsSkipped()) return;
    network();
    struct Case {
        const char* what;
        qint32 controllerID;
        int localID;
        qint32 minutes; // program A's run time of station 1
        int percent;
        qint64 sent; // what the run would be sent; 0 when the percentage is taken
        qint64 most;
    };
    // Rows with sent 0 are the percentages that are taken; most is read for the refused rows
    // alone. For Vosk 685 min at 140% is exactly 959, the limit, and at 150% 1027.5, sent as 1028.
    // For Kelvo 1344 min at 110% is 1478.4 and fits 1479, while 120% gives 1612.8, sent as 1613.
    // The Dax rows are taken at both ends, although 255 min at 150% would pass 255.
    const Case cases[] = {
        {"vosk first", 11, 2, 685, 10, 0, 959},        {"vosk last", 11, 2, 685, 140, 0, 959},
        {"vosk one past", 11, 2, 685, 150, 1028, 959}, {"kelvo first", 12, 3, 1344, 10, 0, 1479},
        {"kelvo last", 12, 3, 1344, 110, 0, 1479},     {"kelvo one past", 12, 3, 1344, 120, 1613, 1479},
        {"dax first", 13, 4, 255, 10, 0, 255},         {"dax last", 13, 4, 255, 150, 0, 255},
    };
    // network() gives the Dax no stations, and the run time added below is for station 1, so it
    // needs one here.
    addStations(*dax, 140, 1);
    for (const auto& c : {vosk, kelvo, dax}) {
        // The IDs are built from the controller's ID so that those of the three controllers
        // differ: programs from 110, 120 and 130, run times 1100, 1200 and 1300. Each controller
        // gets one program with one run time, which makes that station the one a refusal has to
        // name.
        auto program = addPrograms(*c, c->ControllerID() * 10, 1, 1).front();
        program->RunTimes()->Add(c->ControllerID() * 100, 1, program->ProgramID(),
                                 c == vosk    ? 685
                                 : c == kelvo ? 1344
                                              : 255,
                                 -1);
    }
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto c = services.system->Controllers()->byID(k.controllerID);
        // The cases share the controllers, and a percentage that was taken stays stored. Going
        // back to 100 gives each case the same start and lets the check below tell "not stored"
        // from "stored by the case before".
        c->setSeasonAdjust(100);
        // The simulator's count runs on through all cases, so only the difference to this value
        // tells whether the present case sent anything.
        const int before = transfers(k.localID);
        windows.answers = {k.percent};
        if (k.sent != 0) {
            // The whole sentence is compared, including the invisible direction marks (U+2068 and
            // U+2069) that the program sets around names. Without them the text would look the
            // same on the screen and still not match.
            boxes->expectBoxText(zamtest::BoxKind::Standard,
                                 QStringLiteral("Controller \u2068(0%1) %2\u2069 cannot take a season adjust of %3%: "
                                                "the run time of station \u2068(01) Station 1\u2069 in program A would "
                                                "be sent as %4 min, "
                                                "longer than the controller holds (%5 min).")
                                     .arg(k.localID)
                                     .arg(c->ControllerName())
                                     .arg(k.percent)
                                     .arg(k.sent)
                                     .arg(k.most),
                                 BoxAnswer::Ok);
        } else {
            boxes->expectBox(BoxKind::Standard, 800, BoxAnswer::Yes);
        }
        commands->SyncControllerSeasonAdjust(k.controllerID);
        // Checked inside the loop, so that a box left unanswered is reported under the case it
        // belongs to and is not taken by the next one.
        boxes->verify();
        // The limit handed to the window must give the same verdict as the command itself;
        // otherwise a real window would let through a percentage that the command then refuses, or
        // the reverse.
        EXPECT_EQ(windows.seasonLimits.back().refusal(k.percent, *programTexts).has_value(), k.sent != 0);
        EXPECT_EQ(c->SeasonAdjust(), k.sent != 0 ? 100 : k.percent);
        EXPECT_EQ(transfers(k.localID), before + (k.sent != 0 ? 0 : 1));
    }
}

// The site's command gives its window every Vosk and Kelvo of the site and refuses for the first
// that cannot hold the percentage; no controller's value changes and nothing is sent.
TEST_F(SyncRunTest, siteSeasonAdjust_pastOneControllersImage_isRefused_andNothingChanges)
{
    if (IsSkipped()) return;
    network();
    auto program = addPrograms(*kelvo, 120, 1, 1).front();
    // At 120% these 1344 min become 1612.8, more than the 1479 a Kelvo holds, and at 110% they
    // become 1478.4 and fit. Front Lawn has no run time here, so Back Lawn is the one controller
    // that can cause the refusal.
    program->RunTimes()->Add(1201, 1, program->ProgramID(), 1344, -1);
    boxes->expectBox(BoxKind::Standard, 810, BoxAnswer::Ok);
    windows.answers = {120};
    // The refusal takes the place of box 803 and question 800, which follow the window when the
    // percentage is taken. Only the start of the message is given, enough to show which controller
    // is named.
    boxes->expectBoxText(BoxKind::Standard,
                         QStringLiteral("Controller \u2068(03) Back Lawn\u2069 cannot take a season adjust"),
                         BoxAnswer::Ok);
    commands->SyncSiteSeasonAdjust(1);
    boxes->verify();
    ASSERT_EQ(windows.seasonLimits.size(), 1U);
    EXPECT_TRUE(windows.seasonLimits.front().refusal(120, *programTexts).has_value());
    EXPECT_FALSE(windows.seasonLimits.front().refusal(110, *programTexts).has_value());
    EXPECT_EQ(vosk->SeasonAdjust(), 100);
    EXPECT_EQ(kelvo->SeasonAdjust(), 100);
    EXPECT_EQ(mgr->HubCount, 0);
    EXPECT_EQ(transfers(2) + transfers(3), 0);
}

TEST_F(SyncRunTest, systemSeasonAdjust_okWithoutAValue_endsSilently)
{
    if (IsSkipped()) return;
    network();
    boxes->expectBox(BoxKind::Standard, 810, BoxAnswer::Ok);
    // A 0 stands for a window closed with OK but without a value, whereas a cancelled one answers
    // -1. The command must end without another box, as none is queued for it.
    windows.answers = {0};
    commands->SyncSystemSeasonAdjust();
    EXPECT_EQ(vosk->SeasonAdjust(), 100);
    EXPECT_EQ(mgr->HubCount, 0);
    EXPECT_EQ(windows.dialogsShown, 0);
}

// ---- on and off -----------------------------------------------------------------------------------

TEST_F(SyncRunTest, controllerOff_stopsTheStationsFirst_thenSwitchesOff)
{
    if (IsSkipped()) return;
    network();
    // In the on/off window 7 is the answer for Off and 6 the one for On.
    windows.answers = {7};
    commands->SyncControllerOnOff(11);
    // Off is two transmissions, each with its own dialog: first the stations are stopped, then the
    // controller is switched off. One of the two dialogs is modeless. The simulator keeps the last
    // image, so the words checked below are those of the switching off, and the count of 2 stands
    // for the stop before it.
    EXPECT_EQ(windows.dialogsShown, 2);
    EXPECT_EQ(windows.modelessShown, 1);
    EXPECT_EQ(transfers(2), 2);
    EXPECT_EQ(lastTransfer(2), (std::vector<std::uint16_t>{0x0030, std::uint16_t(zamo::ROMData(4012, 4))}));
    EXPECT_FALSE(vosk->PowerState());
    EXPECT_EQ(vosk->OffDate(), zam::Regional::shortDate(clock->now().datePart()));
}

TEST_F(SyncRunTest, systemOn_sendsEveryControllerItsOnImage_inOneTransmission)
{
    if (IsSkipped()) return;
    network();
    // Front Lawn starts switched off with rain-off days set, so that the change to On can be seen
    // and the days can be shown to survive it.
    vosk->setPowerState(false);
    vosk->setRainOffDays(4);
    boxes->expectBox(BoxKind::Standard, 805, BoxAnswer::Ok);
    windows.answers = {6};
    commands->SyncSystemOnOff();
    // Unlike Off, On needs no stop before it, so one dialog serves all controllers of the system.
    EXPECT_EQ(windows.dialogsShown, 1);
    EXPECT_EQ(lastTransfer(2), (std::vector<std::uint16_t>{0x0030, std::uint16_t(zamo::ROMData(4012, 3))}));
    EXPECT_EQ(lastTransfer(4), (std::vector<std::uint16_t>{0x0010, std::uint16_t(zamo::ROMData(445, 1))}));
    // The site interface's own entry gets the control word alone.
    EXPECT_EQ(lastTransfer(0), (std::vector<std::uint16_t>{0x0030}));
    EXPECT_TRUE(vosk->PowerState());
    EXPECT_EQ(vosk->RainOffDays(), 4); // the system Turn on leaves the days
}

TEST_F(SyncRunTest, systemOff_twoTransmissionsPerSite_andOnlyTheLastOpensTheReport)
{
    if (IsSkipped()) return;
    network();
    // The second site gives the command two sites to work through. Off takes two transmissions for
    // each, which makes four dialogs, two of them modeless, and two transfers for each controller
    // with a model.
    auto south = services.system->Sites()->AddDefault(services.system->SystemID(), 2, 2, QStringLiteral("South Field"),
                                                      zam::eHardwireComm);
    auto far = addController(21, 5, zam::eVoskController, QStringLiteral("Far Corner"));
    far->setLocationID(2);
    boxes->expectBox(BoxKind::Standard, 805, BoxAnswer::Ok);
    windows.answers = {7};
    commands->SyncSystemOnOff();
    EXPECT_EQ(windows.dialogsShown, 4);
    EXPECT_EQ(windows.modelessShown, 2);
    for (int local : {2, 3, 4, 5}) EXPECT_EQ(transfers(local), 2) << local;
    EXPECT_EQ(lastTransfer(5), (std::vector<std::uint16_t>{0x0030, std::uint16_t(zamo::ROMData(4012, 4))}));
    for (const auto& c : {vosk, kelvo, dax, far}) EXPECT_FALSE(c->PowerState());
    EXPECT_EQ(windows.listsShown, 0);
    // No run failed, so the list is not opened by itself. The system's setting for the error
    // window must read true when the last transmission is over, since it is a shared value that
    // later commands find as this one leaves it.
    EXPECT_TRUE(services.system->ShowCommErrorWindow());
}

TEST_F(SyncRunTest, systemDateTime_linksEverySite_andSendsEveryClock)
{
    if (IsSkipped()) return;
    network();
    // South Field has no controllers, so its link row is the only trace of the visit. Both sites
    // are served within one dialog.
    auto south = services.system->Sites()->AddDefault(services.system->SystemID(), 2, 2, QStringLiteral("South Field"),
                                                      zam::eHardwireComm);
    boxes->expectBox(BoxKind::Standard, 797, BoxAnswer::Ok);
    commands->SyncSystemDateTime();
    EXPECT_EQ(boxes->shown().at(0).title, QStringLiteral("Valley Farm: ") + T(1024));
    for (int local : {2, 3, 4}) EXPECT_EQ(transfers(local), 1) << local;
    EXPECT_TRUE(hasRow(QStringLiteral("(02) South Field"), 827, QStringLiteral("Ok")));
    // Visiting each site leaves the current one where it was.
    EXPECT_EQ(services.system->Sites()->CurrentKey(), QStringLiteral("SIT1"));
    EXPECT_EQ(windows.dialogsShown, 1);
}

TEST_F(SyncRunTest, cancelDuringTheStopStationsRun_sendsNoSecondTransmission)
{
    if (IsSkipped()) return;
    network();
    windows.answers = {7};
    // The first showing of this message falls in the run that stops the stations. The second
    // transmission must then not start, which the single dialog shows, and the cancel flag must be
    // cleared although the run that would have followed did not take place.
    windows.cancelOnMessage = T(829);
    commands->SyncControllerOnOff(11);
    EXPECT_EQ(windows.dialogsShown, 1);
    EXPECT_TRUE(hasRow(site1, 843, QStringLiteral("Fail")));
    EXPECT_FALSE(services.syncFlags->CancelCommFlag);
}

// ---- remote commands ------------------------------------------------------------------------------

TEST_F(SyncRunTest, runStation_sendsTheRemoteImage)
{
    if (IsSkipped()) return;
    network();
    // The two windows take their answers in order: station 3 first, then a run time of 10 minutes.
    windows.answers = {3, 10};
    commands->SyncControllerRunStations(11);
    // The window is offered stations up to the limit of the remote command and not up to the four
    // stations that Front Lawn has.
    EXPECT_EQ(windows.stationLimits, std::vector<int>{zamo::RomGen::kJebStations});
    const auto expected =
        mgr->compiler().RemoteCommandImage(*vosk, zamo::RunStationCommand{.station = 3, .minutes = 10}, 3);
    // The compiler returns no image when it refuses a command, so this has to be checked before
    // the result is read.
    ASSERT_TRUE(expected);
    EXPECT_EQ(lastTransfer(2), unsignedWords(*expected));
    EXPECT_EQ(lastTransfer(2).front(), 0x0010);
    EXPECT_TRUE(hasRow(QStringLiteral("(02) Front Lawn"), 832, QStringLiteral("Ok")));
}

TEST_F(SyncRunTest, runStation_aRefusedImage_isReportedAtOnce_andInNoLaterRun)
{
    if (IsSkipped()) return;
    network();
    windows.answers = {20, 10}; // a station the remote-command receiver cannot address
    commands->SyncControllerRunStations(11);
    // The refusal is found before any transmission: no dialog opens, and the list is shown at once
    // with the one failed row. No box is queued, so the command may not ask anything either.
    EXPECT_EQ(windows.dialogsShown, 0);
    EXPECT_EQ(transfers(2), 0);
    EXPECT_EQ(windows.listsShown, 1);
    ASSERT_EQ(rows().size(), 1u) << rowTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rows()[0].device, QStringLiteral("(02) Front Lawn"));
    EXPECT_TRUE(rows()[0].message.startsWith(T(834)));
    EXPECT_EQ(rows()[0].status, QStringLiteral("Fail"));
    // The next command's report holds its own rows only.
    boxes->expectBox(BoxKind::Standard, 807, BoxAnswer::Ok);
    // The rows of a report stay until the next run starts its own. This second command shows that
    // the refused row is gone by then, and that its failure does not count against the new run,
    // which ends with the report button and not with the list.
    commands->SyncSiteDateTime(1, false);
    for (const auto& r : rows()) EXPECT_FALSE(r.message.startsWith(T(834))) << r.message.toStdString();
    EXPECT_EQ(windows.reportButtons, 1);
}

TEST_F(SyncRunTest, runProgram_andStationsOff_reachTheController)
{
    if (IsSkipped()) return;
    network();
    // Choosing a program asks for nothing else, so one answer is enough. The command goes out
    // without a question, while turning the stations off asks for confirmation first.
    windows.answers = {1};
    commands->SyncControllerRunProgram(12);
    EXPECT_EQ(lastTransfer(3), (std::vector<std::uint16_t>{0x0010, std::uint16_t(zamo::ROMData(423, 1)),
                                                           std::uint16_t(zamo::ROMData(434, 11))}));
    boxes->expectBox(BoxKind::Standard, 815, BoxAnswer::Ok);
    commands->SyncControllerStationsOff(12);
    EXPECT_EQ(transfers(3), 2);
    EXPECT_EQ(lastTransfer(3).back(), std::uint16_t(zamo::ROMData(472, 0)));
}

TEST_F(SyncRunTest, repair_namesTheControllersOwnSite_andSendsTheRemoveCommand)
{
    if (IsSkipped()) return;
    network();
    auto south = services.system->Sites()->AddDefault(services.system->SystemID(), 2, 2, QStringLiteral("South Field"),
                                                      zam::eHardwireComm);
    // The current site is South Field, but controller 11 belongs to North Field. A title built
    // from the current site would differ from the one expected below.
    services.system->Sites()->setCurrentKey(QStringLiteral("SIT2"));
    boxes->expectBox(BoxKind::Standard, 1039, BoxAnswer::Ok);
    commands->SyncControllerRepair(11);
    EXPECT_EQ(boxes->shown().at(0).title, site1 + QStringLiteral(": ") + T(1040));
    const auto frames = simWith([](simsi::SiteInterface& s) { return s.commands(); });
    // Between the hub init and the alarm request: the command that removes interface 2.
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1].type, 3);
    EXPECT_EQ(frames[1].data, 2); // the interface to remove: the controller's local number
}

TEST_F(SyncRunTest, resetSensors_sendsOneSensorDelayCommand)
{
    if (IsSkipped()) return;
    network();
    boxes->expectBox(BoxKind::Standard, 817, BoxAnswer::Ok);
    // One command serves all the controller's sensors, so exactly one frame may stand between the
    // first and the last. It is addressed to Back Lawn's local number 3, not to its ID 12.
    commands->SyncControllerResetSensors(12);
    const auto frames = simWith([](simsi::SiteInterface& s) { return s.commands(); });
    // Between the hub init and the alarm request: the sensor delay command of sensor 0.
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[1].destination, 3);
    EXPECT_TRUE(hasRow(QStringLiteral("(03) Back Lawn"), 832, QStringLiteral("Ok")));
}

TEST_F(SyncRunTest, testModeRunStation_stopsAtTheFirstFailedTransmission)
{
    if (IsSkipped()) return;
    network();
    services.testMode = true;
    // The failure comes before the port is opened, so the test needs no fault on the simulator. A
    // single dialog shows that test mode stops after the failed transmission and does not go on to
    // another one.
    services.system->setBaseUnitPort(0); // every transmission fails at its port check
    windows.answers = {5, 10};
    commands->SyncControllerRunStations(11);
    EXPECT_EQ(windows.dialogsShown, 1);
    EXPECT_FALSE(zamo::commReportOf(services).RunFailed());
    EXPECT_FALSE(services.syncFlags->CancelCommFlag);
}

// ---- faults and cancel ----------------------------------------------------------------------------

TEST_F(SyncRunTest, hardwireSiteWithoutPort_failsTheSite_andOpensTheReport)
{
    if (IsSkipped()) return;
    network();
    // Without a port number the site fails at its first check: one row for the site, none for its
    // controllers, no alarm upload. The dialog is unloaded and the list opens by itself, where a
    // successful run would show the report button.
    services.system->setBaseUnitPort(0);
    boxes->expectBox(BoxKind::Standard, 814, BoxAnswer::Ok);
    commands->SyncControllerFull(11);
    EXPECT_TRUE(hasRow(site1, 1530, QStringLiteral("Fail")));
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_EQ(windows.unloads, 1);
    EXPECT_EQ(windows.listsShown, 1);
    EXPECT_EQ(windows.reportButtons, 0);
    EXPECT_EQ(transfers(2), 0);
    // The mark is cleared after a failed run as well, so the next command does not send this
    // controller along with its own.
    EXPECT_FALSE(vosk->MarkedForTransmission());
}

TEST_F(SyncRunTest, aDeviceSettingThatCannotServe_failsTheSite_withOneRowNamingIt)
{
    if (IsSkipped()) return;
    network();
    // This replaces the path of the pseudo-terminal that the fixture had set. A bare name is no
    // full path and is refused by the check of the setting, before the port is opened; that the
    // simulator counts no enquiry confirms it.
    settings->writeString(zam::SettingsStore::kSettingsKey, zamo::comPortDeviceName(1), QStringLiteral("ttyUSB0"));
    boxes->expectBox(BoxKind::Standard, 814, BoxAnswer::Ok);
    commands->SyncControllerFull(11);
    ASSERT_EQ(rows().size(), 1u) << rowTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rows()[0].device, site1);
    EXPECT_EQ(rows()[0].message, T(1081).arg(QStringLiteral("ComPortDevice1"), QStringLiteral("ttyUSB0")));
    EXPECT_EQ(rows()[0].status, QStringLiteral("Fail"));
    EXPECT_EQ(windows.listsShown, 1);
    EXPECT_EQ(simWith([](simsi::SiteInterface& s) { return s.enquiries(); }), 0);
    EXPECT_FALSE(services.linkControls->port().isOpen());
}

// No device set for the network's port: one row says so and where to set it; nothing is opened.
TEST_F(SyncRunTest, noDeviceSetForThePort_failsTheSiteAtOnce_sayingWhereToSetIt)
{
    if (IsSkipped()) return;
    network();
    // Here the setting is absent and not merely wrong, which has a message of its own. It names
    // the setting, ComPortDevice1, but has no value to quote.
    settings->remove(zam::SettingsStore::kSettingsKey, zamo::comPortDeviceName(1));
    boxes->expectBox(BoxKind::Standard, 814, BoxAnswer::Ok);
    commands->SyncControllerFull(11);
    ASSERT_EQ(rows().size(), 1u) << rowTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rows()[0].device, site1);
    EXPECT_EQ(rows()[0].message, T(2130).arg(QStringLiteral("ComPortDevice1")));
    EXPECT_EQ(rows()[0].status, QStringLiteral("Fail"));
    EXPECT_EQ(simWith([](simsi::SiteInterface& s) { return s.enquiries(); }), 0);
    EXPECT_FALSE(services.linkControls->port().isOpen());
}

TEST_F(SyncRunTest, aLongDeviceName_isUsedWhole)
{
    if (IsSkipped()) return;
    network();
    QTemporaryDir dir(QStringLiteral("/tmp/zs-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    // The name is filled up to 120 characters in all. A directory such as /tmp/zs-AbCdEf has 14,
    // so with the slash 105 letters are added. The link leads to the simulator's terminal; a name
    // cut short anywhere would lead to nothing and the transfer would fail.
    const QString name = dir.path() + QLatin1Char('/') + QString(120 - int(dir.path().size()) - 1, QLatin1Char('u'));
    ASSERT_TRUE(QFile::link(QString::fromStdString(sim->slavePath()), name));
    settings->writeString(zam::SettingsStore::kSettingsKey, zamo::comPortDeviceName(1), name);
    boxes->expectBox(BoxKind::Standard, 814, BoxAnswer::Ok);
    commands->SyncControllerFull(11);
    EXPECT_EQ(transfers(2), 1);
    EXPECT_EQ(windows.reportButtons, 1) << rowTexts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(SyncRunTest, aSiteInterfaceThatRefusesEveryFrame_givesThreeAttemptsAndOneFailRow)
{
    if (IsSkipped()) return;
    network();
    simWith([](simsi::SiteInterface& s) {
        // Faults are used up in the order they are added, one for each frame. The first frame
        // passes so that the link succeeds and the failure falls on the controller; the 1000
        // refusals are more than the run can use, so no retry gets through by chance.
        s.addFault(simsi::Trigger::Frame, simsi::Fault::Pass, 1); // the hub init goes through
        s.addFault(simsi::Trigger::Frame, simsi::Fault::Nak, 1000);
        return 0;
    });
    boxes->expectBox(BoxKind::Standard, 814, BoxAnswer::Ok);
    commands->SyncControllerFull(11);
    EXPECT_TRUE(hasRow(QStringLiteral("(02) Front Lawn"), 834, QStringLiteral("Fail")));
    EXPECT_FALSE(hasRow(QStringLiteral("(02) Front Lawn"), 832, QStringLiteral("Ok")));
    EXPECT_EQ(log->lines().filter(QStringLiteral("Failed download attempt")).size(), 1);
    qsizetype failed = -1;
    for (qsizetype i = 0; i < log->lines().size() && failed < 0; ++i)
        if (log->lines()[i].startsWith(QStringLiteral("Failed download attempt"))) failed = i;
    ASSERT_GE(failed, 0);
    // The failure and its time are two neighbouring lines. The lookup gives an empty string if
    // nothing follows, so a missing line fails this check and does not read past the end.
    EXPECT_TRUE(log->lines().value(failed + 1).startsWith(QStringLiteral("Time = ")));
    // Three compile-and-send attempts, each refused by the interface.
    EXPECT_GE(simWith([](simsi::SiteInterface& s) { return s.framesRefused(); }), 3);
    EXPECT_EQ(transfers(2), 0);
}

// A site interface that stops answering part-way through the first controller's program: the link's
// three tries are spent on it once, the report says why in words, and the site's other controllers
// and its alarms are reported as not tried rather than each waited on in turn.
TEST_F(SyncRunTest, aSiteThatStopsAnsweringMidTransfer_isTriedOnce_andTheReportSaysWhy)
{
    if (IsSkipped()) return;
    network();
    // Far more silences than the run may use. What is left of them counts the unanswered tries: 3
    // used leaves 97, whereas three tries for each of the three controllers would leave 91.
    constexpr int kSilences = 100;
    simWith([](simsi::SiteInterface& s) {
        s.addFault(simsi::Trigger::Frame, simsi::Fault::Pass, 3); // the hub init and two frames go through
        s.addFault(simsi::Trigger::Frame, simsi::Fault::Silence, kSilences);
        return 0;
    });
    boxes->expectBox(BoxKind::Standard, 811, BoxAnswer::Ok);
    commands->SyncSiteFull(1);

    // The two reasons are nested: the text for "not tried" contains the first failure's own
    // reason. The first controller's row therefore carries the plain reason, and the rows after it
    // the wrapped one.
    const QString unanswered = T(1626).arg(3);
    const QString notTried = T(1627).arg(unanswered);
    QStringList downloads;
    for (const auto& r : rows())
        if (r.message.startsWith(T(834))) downloads << r.device + QStringLiteral(": ") + r.message;
    EXPECT_EQ(downloads, (QStringList{QStringLiteral("(02) Front Lawn: ") + T(834) + QStringLiteral(" - ") + unanswered,
                                      QStringLiteral("(03) Back Lawn: ") + T(834) + QStringLiteral(" - ") + notTried,
                                      QStringLiteral("(04) Gate: ") + T(834) + QStringLiteral(" - ") + notTried}))
        << rowTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(hasRowText(site1, T(837) + QStringLiteral(" - ") + notTried));
    // Three unanswered tries in all: one frame each, the first controller's.
    EXPECT_EQ(simWith([](simsi::SiteInterface& s) { return s.faultsLeft(simsi::Trigger::Frame); }),
              std::size_t(kSilences - 3));
    EXPECT_EQ(simWith([](simsi::SiteInterface& s) { return s.alarmUploadsCompleted(); }), 0);
    for (int local : {2, 3, 4}) EXPECT_EQ(transfers(local), 0) << local;
}

namespace {
// The language has to be chosen before the base SetUp runs, because that is where the text
// provider is created and handed to the boxes and services. A later change would have no effect on
// texts already bound to it.
class SyncRunFrenchTest : public SyncRunTest {
protected:
    void SetUp() override
    {
        language = 1;
        SyncRunTest::SetUp();
    }
};
} // namespace

// The same report in the user's language.
TEST_F(SyncRunFrenchTest, aSiteThatStopsAnswering_isReportedInFrench)
{
    if (IsSkipped()) return;
    vosk = addController(11, 2, zam::eVoskController, QStringLiteral("Front Lawn"));
    addStations(*vosk, 100, 4);
    simWith([](simsi::SiteInterface& s) {
        s.addFault(simsi::Trigger::Frame, simsi::Fault::Pass, 1);
        s.addFault(simsi::Trigger::Frame, simsi::Fault::Silence, 100);
        return 0;
    });
    boxes->expectBox(BoxKind::Standard, 814, BoxAnswer::Ok);
    commands->SyncControllerFull(11);
    // The expected text is written out and not taken from T(), so this checks the French wording
    // itself, with the no-break space before the colon and the number of tries filled in.
    EXPECT_TRUE(hasRowText(QStringLiteral("(02) Front Lawn"),
                           QStringLiteral("Problèmes lors du transfert du programme - l'interface de site ne répond "
                                          "plus (essais\u00a0: 3)")))
        << rowTexts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(SyncRunTest, anErrorInsideARun_endsThroughTheNormalEnd_withAFailRow)
{
    if (IsSkipped()) return;
    // The transmission is started directly, without a command that would set a type of its own.
    // The unknown type raises an error inside the run; it must be caught there and turned into one
    // row, with the dialog unloaded, the timer started again and the type back to standard.
    services.system->setSyncCMDType(7); // no loop serves it
    mgr->StartTransmission(false);
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(rows()[0].status, QStringLiteral("Fail"));
    EXPECT_TRUE(rows()[0].message.startsWith(QStringLiteral("Error: ")));
    EXPECT_EQ(windows.unloads, 1);
    EXPECT_EQ(windows.listsShown, 1);
    EXPECT_EQ(windows.timerStarts, 1);
    EXPECT_FALSE(services.syncFlags->SyncInProgress);
    EXPECT_EQ(services.system->SyncCMDType(), zam::CMDStandard);
}

// A library error in the middle of a run reaches the report after "Error:" in the user's language,
// French and German here, with its value filled in.
class SyncRunInLanguage : public SyncRunTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        language = GetParam();
        SyncRunTest::SetUp();
    }
};

TEST_P(SyncRunInLanguage, aLibraryErrorInARun_isReportedInTheUsersLanguage)
{
    if (IsSkipped()) return;
    network();
    // When this message shows, the scripted window looks up a controller that does not exist and
    // lets the error go up into the run. Message 819 comes before the link, so no transfer is
    // under way at that moment.
    windows.failOnMessage = T(819);
    boxes->expectBox(BoxKind::Standard, 814, BoxAnswer::Ok);
    commands->SyncControllerFull(11);
    // The line is built in two steps: the library's text receives the missing key, and the result
    // goes into the "Error:" text. The loop also looks for the library's English words, which must
    // not show up in any row.
    const QString expected = T(1861).arg(T(2111).arg(QStringLiteral("CON99")));
    bool reported = false;
    for (const auto& r : rows()) {
        EXPECT_FALSE(r.message.contains(QStringLiteral("not found in collection"))) << r.message.toStdString();
        reported = reported || r.message == expected;
    }
    EXPECT_TRUE(reported) << rowTexts().join(QLatin1Char('\n')).toStdString();
}

// A command's box titles join the device and the command by the language's colon, as every label of
// the screens does: "Valley Farm : Réglage de la date et de l'heure" in French (a no-break space
// before the colon), "Valley Farm: ..." in German; a site's rain-off question too.
TEST_P(SyncRunInLanguage, commandTitles_setTheColonAsTheLanguageDoes)
{
    if (IsSkipped()) return;
    network();
    // Of the two languages tested, only French puts a no-break space before the colon.
    const QString colon = language == 1 ? QStringLiteral("\u00A0: ") : QStringLiteral(": ");
    boxes->expectBox(BoxKind::Standard, 797, BoxAnswer::Cancel);
    commands->SyncSystemDateTime();
    boxes->expectBox(BoxKind::Standard, 801, BoxAnswer::Ok);
    windows.answers = {5};
    boxes->expectBox(BoxKind::Standard, 803, BoxAnswer::Ok);
    boxes->expectBox(BoxKind::Standard, 804, BoxAnswer::No);
    commands->SyncSiteRainOff(1);
    // The first command adds one box and the rain-off three, so the second command's boxes are at
    // 1, 2 and 3. The titles checked are those of its first box and of its final question.
    ASSERT_EQ(boxes->shown().size(), 4u);
    EXPECT_EQ(boxes->shown().at(0).title, QStringLiteral("Valley Farm") + colon + T(1024));
    EXPECT_EQ(boxes->shown().at(1).title, QStringLiteral("(01) North Field") + colon + T(802));
    EXPECT_EQ(boxes->shown().at(3).title, QStringLiteral("(01) North Field") + colon + T(802));
    EXPECT_EQ(transfers(2), 0);
}

// The values are the fixture's language numbers, 1 for French and 3 for German.
INSTANTIATE_TEST_SUITE_P(FrenchAndGerman, SyncRunInLanguage, ::testing::Values(1, 3));

// One stage at which the run is cancelled, with what must have reached the simulator by then. The
// stage is given by a message number and by which showing of it counts.
struct CancelCase {
    const char* name;
    int messageText; // the message at whose showing Cancel is pressed
    int occurrence;
    bool firstSent;  // Front Lawn reached the simulator
    bool secondSent; // Back Lawn did
};

// Lets the test library print a case by its name and not as raw bytes. It is found through the
// type's own namespace, so it has to stay beside CancelCase.
void PrintTo(const CancelCase& c, std::ostream* os)
{
    *os << c.name;
}

class SyncCancelTest : public SyncRunTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(SyncCancelTest, cancel_stopsTheRun_reportsIt_andNeverClaimsSuccess)
{
    if (IsSkipped()) return;
    const CancelCase& c = GetParam();
    network();
    windows.cancelOnMessage = T(c.messageText);
    // The script counts this down at each showing of the message and presses Cancel when it
    // reaches 0. With 2, the showing for Front Lawn passes and the one for Back Lawn cancels.
    windows.cancelOnOccurrence = c.occurrence;
    boxes->expectBox(BoxKind::Standard, 811, BoxAnswer::Ok);
    commands->SyncSiteFull(1);

    EXPECT_TRUE(hasRow(site1, 843, QStringLiteral("Fail"))) << rowTexts().join(QLatin1Char('\n')).toStdString();
    // The comparison is with "sent at all". A controller that was complete before the cancel keeps
    // its transfer, and the one being announced at the cancel gets none.
    EXPECT_EQ(transfers(2) > 0, c.firstSent);
    EXPECT_EQ(transfers(3) > 0, c.secondSent);
    // A cancelled run ends with its own message and may not show the one for success, nor an Ok
    // row for the alarms. The marks are cleared even for controllers that were not reached, so
    // they do not wait for the next command.
    EXPECT_FALSE(windows.hubMessages.contains(T(840)));
    EXPECT_EQ(windows.hubMessages.last(), T(843));
    EXPECT_EQ(windows.unloads, 1);
    EXPECT_EQ(windows.reportButtons, 0);
    EXPECT_FALSE(hasRow(site1, 836, QStringLiteral("Ok")));
    EXPECT_FALSE(services.linkControls->port().isOpen());
    EXPECT_FALSE(services.syncFlags->CancelCommFlag);
    EXPECT_FALSE(services.syncFlags->SyncInProgress);
    EXPECT_FALSE(vosk->MarkedForTransmission());
}

// The stages follow the course of a run: before the link, at each of the first two controllers,
// and at the alarm upload, when the controllers have been sent and only the alarms are missing.
// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Stages, SyncCancelTest,
                         ::testing::Values(CancelCase{"beforeTheLink", 819, 1, false, false},
                                           CancelCase{"atTheFirstController", 829, 1, false, false},
                                           CancelCase{"atTheSecondController", 829, 2, true, false},
                                           CancelCase{"atTheAlarmUpload", 835, 1, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SyncRunTest, cancelInARunOfPreparedBuffers_stopsBeforeTheNextController)
{
    if (IsSkipped()) return;
    network();
    boxes->expectBox(BoxKind::Standard, 801, BoxAnswer::Ok);
    windows.answers = {2};
    boxes->expectBox(BoxKind::Standard, 803, BoxAnswer::Ok);
    boxes->expectBox(BoxKind::Standard, 804, BoxAnswer::Yes);
    // The rain-off sends from a hub list prepared beforehand, not from marks as a full
    // synchronization does, so its loop needs its own check for a cancel. The list must be empty
    // afterwards, or Back Lawn's unsent buffer would still be waiting.
    windows.cancelOnMessage = T(829);
    windows.cancelOnOccurrence = 2; // while Back Lawn is about to be sent
    commands->SyncSystemRainOff();
    EXPECT_EQ(transfers(2), 1);
    EXPECT_EQ(transfers(3), 0);
    EXPECT_TRUE(hasRow(site1, 843, QStringLiteral("Fail")));
    EXPECT_FALSE(windows.hubMessages.contains(T(840)));
    EXPECT_FALSE(services.linkControls->port().isOpen());
    EXPECT_FALSE(services.syncFlags->CancelCommFlag);
    EXPECT_EQ(mgr->HubCount, 0);
}

// ---- administrator level --------------------------------------------------------------------------

TEST_F(SyncRunTest, everyFieldCommand_refusesWithoutTheAdministratorLevel)
{
    if (IsSkipped()) return;
    network();
    int asked = 0;
    // The check is replaced after SetUp has built the commands, so this also relies on them asking
    // the services at the time of the call. The request to show a message is passed to the check,
    // and so the commands put up no box of their own.
    services.hasPrivilege = [&](zamo::Privilege required, bool showMessage) {
        ++asked;
        EXPECT_EQ(required, zamo::Privilege::Administrator);
        EXPECT_TRUE(showMessage);
        return false;
    };
    auto& f = *commands;
    // Each entry must ask exactly once, as the count is compared with the length of this list. A
    // field command added later is covered only when it is entered here.
    const std::vector<std::function<void()>> all = {[&] { f.SyncSystemDateTime(); },
                                                    [&] { f.SyncSiteDateTime(1, false); },
                                                    [&] { f.SyncControllerDateTime(11); },
                                                    [&] { f.SyncSystemSeasonAdjust(); },
                                                    [&] { f.SyncSiteSeasonAdjust(1); },
                                                    [&] { f.SyncControllerSeasonAdjust(11); },
                                                    [&] { f.SyncSystemRainOff(); },
                                                    [&] { f.SyncSiteRainOff(1); },
                                                    [&] { f.SyncControllerRainOff(11); },
                                                    [&] { f.SyncSystemFull(); },
                                                    [&] { f.SyncSiteFull(1); },
                                                    [&] { f.SyncControllerFull(11); },
                                                    [&] { f.SyncSystemOnOff(); },
                                                    [&] { f.SyncSiteOnOff(1); },
                                                    [&] { f.SyncControllerOnOff(11); },
                                                    [&] { f.SyncControllerRunProgram(11); },
                                                    [&] { f.SyncControllerRunStations(11); },
                                                    [&] { f.SyncControllerStationsOff(11); },
                                                    [&] { f.SyncControllerRepair(11); },
                                                    [&] { f.SyncControllerResetSensors(11); }};
    for (const auto& command : all) command();
    EXPECT_EQ(asked, int(all.size()));
    EXPECT_TRUE(boxes->shown().empty());
    EXPECT_TRUE(windows.dialogLabels.isEmpty());
    EXPECT_EQ(windows.dialogsShown, 0);
    EXPECT_EQ(mgr->HubCount, 0);
}

// Each controller command acts on the controller whose ID it is given, whichever one was current: the
// controller named in its first question, and the one whose programs or stations it offers, is that
// one; the model's current controller is left where the screens put it.
TEST_F(SyncRunTest, controllerCommands_actOnTheControllerTheyAreGiven_notTheCurrentOne)
{
    if (IsSkipped()) return;
    network();
    const QString frontLawn = QStringLiteral("(02) Front Lawn");
    auto& f = *commands;
    const struct {
        const char* name;
        std::function<void()> run;
        int box;     // the confirmation box answered Cancel, or 0
        bool dialog; // the first dialog answered Cancel (-1)
    } cases[] = {
        {"date and time", [&] { f.SyncControllerDateTime(11); }, 813, false},
        {"season adjust", [&] { f.SyncControllerSeasonAdjust(11); }, 0, true},
        {"rain off", [&] { f.SyncControllerRainOff(11); }, 0, true},
        {"full", [&] { f.SyncControllerFull(11); }, 814, false},
        {"run program", [&] { f.SyncControllerRunProgram(11); }, 0, true},
        {"run station", [&] { f.SyncControllerRunStations(11); }, 0, true},
        {"stations off", [&] { f.SyncControllerStationsOff(11); }, 815, false},
        {"reset sensors", [&] { f.SyncControllerResetSensors(11); }, 817, false},
    };
    for (const auto& c : cases) {
        // Back Lawn is made current again before each case, so that a command which moved the
        // current controller cannot hide the same mistake in the next one.
        makeCurrent(12);
        windows.dialogLabels.clear();
        windows.dialogControllers.clear();
        // The boxes shown add up over the cases. The size is kept so that the title checked below
        // is known to come from this case.
        const size_t shown = boxes->shown().size();
        if (c.box) boxes->expectBox(BoxKind::Standard, c.box, BoxAnswer::Cancel);
        // With -1 the dialog is cancelled, so the command ends after naming its controller and
        // nothing is sent.
        if (c.dialog) windows.answers = {-1};
        c.run();
        EXPECT_EQ(services.system->Controllers()->CurrentKey(), QStringLiteral("CON12")) << c.name;
        // Decided by the case's name: "run program" and "run station" offer programs or stations
        // of a controller and must pass its ID, while "rain off" does not begin with "run ".
        // Renaming a case can change what is expected of it.
        const bool choosesFromTheController = QByteArray(c.name).startsWith("run ");
        EXPECT_EQ(windows.dialogControllers, choosesFromTheController ? std::vector<qint32>{11} : std::vector<qint32>{})
            << c.name;
        if (c.box) {
            ASSERT_GT(boxes->shown().size(), shown) << c.name;
            EXPECT_TRUE(boxes->shown().back().title.startsWith(frontLawn)) << c.name;
        } else if (windows.dialogLabels.first() != QLatin1String("program")) {
            // The program window is left out of this check because it is given no name; the script
            // records the fixed label "program" for it. Its controller is covered by the ID
            // compared above.
            EXPECT_EQ(windows.dialogLabels.first(), frontLawn) << c.name;
        }
        EXPECT_EQ(mgr->HubCount, 0) << c.name;
    }
}

// A run that goes through, by either loop (the marked sites of a full synchronization, the prepared
// hub list of a stop), sends to the controller it was given and leaves the model's current site and
// controller where the screens put them, on another site and another controller.
TEST_F(SyncRunTest, sentCommands_reachTheGivenController_andLeaveTheCurrentSiteAndController)
{
    if (IsSkipped()) return;
    network();
    services.system->Sites()->AddDefault(services.system->SystemID(), 2, 2, QStringLiteral("South Field"),
                                         zam::eHardwireComm);
    auto& f = *commands;
    const struct {
        const char* name;
        std::function<void()> run;
        int box;
    } cases[] = {
        {"full", [&] { f.SyncControllerFull(11); }, 814},
        {"stations off", [&] { f.SyncControllerStationsOff(11); }, 815},
    };
    int sent = 0;
    for (const auto& c : cases) {
        services.system->Sites()->setCurrentKey(QStringLiteral("SIT2"));
        makeCurrent(12);
        boxes->expectBox(BoxKind::Standard, c.box, BoxAnswer::Ok);
        c.run();
        // The count goes up by one with each case, 1 and then 2, so each command has sent to Front
        // Lawn exactly once.
        EXPECT_EQ(transfers(2), ++sent) << c.name;
        EXPECT_EQ(transfers(3), 0) << c.name;
        EXPECT_EQ(services.system->Sites()->CurrentKey(), QStringLiteral("SIT2")) << c.name;
        EXPECT_EQ(services.system->Controllers()->CurrentKey(), QStringLiteral("CON12")) << c.name;
    }
}

// ---- alarms ---------------------------------------------------------------------------------------

TEST_F(SyncRunTest, uploadedAlarms_becomeAlarmsOfTheirControllers)
{
    if (IsSkipped()) return;
    network();
    vosk->setSensorType(1, zam::eRainSensor);
    vosk->setUpdateDate(zam::Regional::toText(zam::DateTime::fromParts(2026, 5, 1, 10, 0)));
    // The alarms of this run must be numbered from 40000 upward, which a signed 16-bit number,
    // ending at 32767, could not hold.
    services.system->setNextID(zam::Alarm_tt, 40000); // above 16 bits' signed range
    simWith([](simsi::SiteInterface& s) {
        // Each record is the interface, the alarm code and the minutes. 0xFE addresses every
        // interface. The last two records give no alarm: code 16 stands for none, and code 1
        // belongs to a sensor input that Back Lawn does not use.
        s.setAlarmRecords({{2, 4, 90}, {0xFE, 0x49, 10}, {2, 16, 5}, {3, 1, 7}});
        return 0;
    });
    boxes->expectBox(BoxKind::Standard, 807, BoxAnswer::Ok);
    commands->SyncSiteDateTime(1, false);

    // Front Lawn: code 4 (90 min after its last update), then 0x49: sensor 1 (rain) and bit 3.
    auto alarms = vosk->Alarms();
    ASSERT_EQ(alarms->count(), 3);
    EXPECT_EQ(alarms->Item(1)->AlarmType(), 4);
    // The minutes count from the controller's last update: 10:00 plus 90 minutes is 11:30. The
    // upload then moves the update date to the present, so the next upload counts from there.
    EXPECT_EQ(alarms->Item(1)->AlarmDate(), zam::Regional::toText(zam::DateTime::fromParts(2026, 5, 1, 11, 30)));
    EXPECT_EQ(alarms->Item(1)->Duration(), 90);
    EXPECT_EQ(alarms->Item(1)->AlarmID(), 40000);
    EXPECT_EQ(alarms->Item(2)->AlarmType(), 200);
    EXPECT_EQ(alarms->Item(3)->AlarmType(), 203);
    EXPECT_EQ(alarms->Item(3)->LocalID(), 3);
    // Back Lawn, never updated and without sensors: its times count from the upload; sensor alarms of
    // unused inputs are left out.
    auto back = kelvo->Alarms();
    ASSERT_EQ(back->count(), 1);
    EXPECT_EQ(back->Item(1)->AlarmType(), 203);
    EXPECT_EQ(back->Item(1)->StartTime(), zam::Regional::toText(clock->now().addMinutes(10)));
    // Gate and the site interface's own entry get the bit-3 alarm addressed to every interface too.
    EXPECT_EQ(services.system->NextID(zam::Alarm_tt), 40000 + 3 + 1 + 1 + 1);
    EXPECT_EQ(vosk->UpdateDate(), zam::Regional::toText(clock->now()));
    EXPECT_TRUE(services.system->saveDirty());
    // Every controller of the uploaded site is stamped, the site interface's entry included.
    EXPECT_EQ(stamps.size(), 4u);
    // The mark for retrieved alarms must be taken off again once they are stored, or the same
    // upload could be worked through a second time.
    for (const auto& s : *services.system->Sites()) EXPECT_FALSE(s->AlarmsRetrieved());
}

// Storing the alarms belongs to the site's upload and not to the sending to a controller. With a
// Dax as the only controller the season adjust has nothing to send, and its alarm must arrive all
// the same.
TEST_F(SyncRunTest, alarmsOfASiteWithoutAnyControllerSent_areStoredToo)
{
    if (IsSkipped()) return;
    dax = addController(13, 4, zam::eDaxController, QStringLiteral("Gate"));
    simWith([](simsi::SiteInterface& s) {
        s.setAlarmRecords({{4, 5, 1}});
        return 0;
    });
    // The season adjust concerns no Dax: the site is linked and uploaded, nothing is sent.
    boxes->expectBox(BoxKind::Standard, 810, BoxAnswer::Ok);
    windows.answers = {110};
    boxes->expectBox(BoxKind::Standard, 803, BoxAnswer::Ok);
    boxes->expectBox(BoxKind::Standard, 800, BoxAnswer::Yes);
    commands->SyncSiteSeasonAdjust(1);
    EXPECT_EQ(transfers(4), 0);
    ASSERT_EQ(dax->Alarms()->count(), 1);
    EXPECT_EQ(dax->Alarms()->Item(1)->AlarmType(), 5);
}

// The site interface keeps its alarms until the program's ACK after its EOT confirms them, and this
// one reads the line only every few milliseconds, so that ACK is still unread when the run closes the
// port. Run after run, each with a new alarm on the hub, every alarm reaches the model, and through a
// save the database, exactly once.
class SlowHubSyncRunTest : public SyncRunTest {
protected:
    void SetUp() override
    {
        simsi::SiteInterface::Options options;
        options.readPauseMs = 5;
        // Starts the simulator with its own options in place of the base SetUp, which would start
        // it with the default ones.
        startSim(options);
    }
};

TEST_F(SlowHubSyncRunTest, repeatedSynchronizations_storeEveryAlarmOnce)
{
    if (IsSkipped()) return;
    vosk = addController(11, 2, zam::eVoskController, QStringLiteral("Front Lawn"));
    // Each run's alarm lasts as many minutes as the run's number, so the duration tells the alarms
    // apart. The list of expected durations further down must be changed together with this
    // number.
    constexpr int kRuns = 5;
    for (int run = 1; run <= kRuns; ++run) {
        simWith([&](simsi::SiteInterface& s) {
            s.addAlarmRecords({{2, 4, static_cast<std::uint16_t>(run)}});
            return 0;
        });
        boxes->expectBox(BoxKind::Standard, 807, BoxAnswer::Ok);
        commands->SyncSiteDateTime(1, false);
        ASSERT_TRUE(hasRow(site1, 836, QStringLiteral("Ok"))) << "run " << run;
        // The hub reads the line on its own time: the confirmation reaches it shortly after the run.
        bool confirmed = false;
        // Waits up to about a second, in steps of 10 ms, for the simulator to let go of its
        // alarms. Without the wait the next alarm could be added while the old one is still held,
        // and the old one would be uploaded again.
        for (int wait = 0; wait < 100 && !confirmed; ++wait) {
            confirmed = simWith([](simsi::SiteInterface& s) { return s.alarmsHeld() == 0; });
            if (!confirmed) QThread::msleep(10);
        }
        EXPECT_TRUE(confirmed) << "the hub still holds the alarm of run " << run;
    }
    const auto durations = [](const zam::cController& c) {
        std::vector<qint32> d;
        for (const auto& a : *c.Alarms()) d.push_back(a->Duration());
        // Sorted, because the order of the alarms is of no interest here. A lost alarm shows as a
        // missing number and a doubled one as a repeated number.
        std::sort(d.begin(), d.end());
        return d;
    };
    const std::vector<qint32> once = {1, 2, 3, 4, 5};
    EXPECT_EQ(durations(*vosk), once);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("alarms.db"));
    // The empty database with its tables is created first, and the model is then saved into it.
    // Reading it into a fresh system shows what was really written, without help from the objects
    // in memory.
    zam::db::Schema::createTemplate(file);
    ASSERT_TRUE(services.system->SaveDB(file));
    zam::cSystem reread;
    ASSERT_TRUE(reread.OpenDB(file));
    EXPECT_EQ(durations(*reread.Controllers()->Item(QStringLiteral("CON11"))), once);
}

struct CodeCase {
    int code;
    int sensor1Type;
    std::vector<qint32> types;
};

TEST(AlarmCodes, decodeByTheirBits)
{
    // 0x49 has bits 0, 3 and 6 set. With sensor 1 in use it gives 200 for bit 0 and 203 for bit 3;
    // without that sensor only 203 is left. 0x4F also sets bits 1 and 2 and gives the same types.
    // Codes without bit 6 give their own number as the type, as 4 and 33 do, but 1 and 129 only
    // when sensor 1 is in use.
    const std::vector<CodeCase> cases = {
        {16, 1, {}}, {0x50, 1, {}}, {0x49, 1, {200, 203}}, {0x49, 0, {203}}, {0x21, 0, {33}},  {1, 0, {}},
        {1, 1, {1}}, {4, 0, {4}},   {129, 0, {}},          {129, 2, {129}},  {0x4F, 0, {203}}, {0x4F, 1, {200, 203}}};
    for (const auto& c : cases) {
        zam::cController controller;
        controller.setSensorType(1, static_cast<qint16>(c.sensor1Type));
        EXPECT_EQ(zamo::SyncMgr::alarmTypesOf(c.code, controller), c.types) << "code " << c.code;
    }
}

} // namespace

namespace {

// The site interface behind a Hayes modem: the run dials, links, sends and hangs up.
class ModemSyncRunTest : public SyncRunTest {
protected:
    void SetUp() override
    {
        startSim(behindAModem());
        // A skip inside startSim leaves only that function, so this SetUp would otherwise go on
        // with a fixture that is only partly set up.
        if (IsSkipped()) return;
        // Port 1, where the simulator listens, becomes the modem's port, and the hardwire port is
        // set to 0. A run that took the hardwire way by mistake would fail at its port check and
        // not reach the simulator.
        site->setCommType(zam::eModemComm);
        site->setPhoneNumber(QStringLiteral("5551234"));
        services.system->setModemPort(1);
        services.system->setBaseUnitPort(0);
    }
    std::vector<std::string> modemCommands()
    {
        return simWith([](simsi::SiteInterface& s) { return s.modemCommands(); });
    }
};

TEST_F(ModemSyncRunTest, controllerFull_dialsSendsAndHangsUp)
{
    if (IsSkipped()) return;
    network();
    boxes->expectBox(BoxKind::Standard, 814, BoxAnswer::Ok);
    commands->SyncControllerFull(11);
    EXPECT_TRUE(hasRow(site1, 827, QStringLiteral("Ok"))) << rowTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(transfers(2), 1);
    const auto cmds = modemCommands();
    // The dial command may be followed and preceded by others, so it is looked for in the whole
    // list. The hang-up must be the last command, and rfind with position 0 tests for it as a
    // beginning, so any ending after ATH is accepted.
    EXPECT_NE(std::find(cmds.begin(), cmds.end(), "ATDT5551234"), cmds.end());
    ASSERT_FALSE(cmds.empty());
    EXPECT_EQ(cmds.back().rfind("ATH", 0), 0u);
    EXPECT_FALSE(simWith([](simsi::SiteInterface& s) { return s.carrier(); }));
    EXPECT_EQ(windows.reportButtons, 1);
}

TEST_F(ModemSyncRunTest, aBusyLine_givesTheModemRow_andSendsNothing)
{
    if (IsSkipped()) return;
    network();
    simWith([](simsi::SiteInterface& s) {
        // The result is set for this one number, the same that SetUp gave the site. The run then
        // gives two rows: the failed link and the modem's answer after "Modem - ".
        s.setDialResult("5551234", simsi::DialResult::Busy);
        return 0;
    });
    boxes->expectBox(BoxKind::Standard, 814, BoxAnswer::Ok);
    commands->SyncControllerFull(11);
    EXPECT_TRUE(hasRow(site1, 824, QStringLiteral("Fail")));
    bool modemRow = false;
    for (const auto& r : rows()) modemRow = modemRow || r.message.startsWith(QStringLiteral("Modem - "));
    EXPECT_TRUE(modemRow) << rowTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(transfers(2), 0);
    EXPECT_EQ(windows.listsShown, 1);
}

TEST_F(ModemSyncRunTest, aNumberThatIsNoDialString_givesARowNamingTheReason)
{
    if (IsSkipped()) return;
    network();
    // In a Hayes dial command a semicolon ends the number and returns the modem to command mode,
    // so the letters after it would be read as something other than digits to dial. The number is
    // refused before dialling, with a row that quotes it.
    site->setPhoneNumber(QStringLiteral("555;ATH"));
    boxes->expectBox(BoxKind::Standard, 814, BoxAnswer::Ok);
    commands->SyncControllerFull(11);
    EXPECT_EQ(rowTexts().join(QLatin1Char('\n')).toStdString(),
              (QStringList{site1 + QStringLiteral(" | ") + T(824) + QStringLiteral(" | Fail"),
                           site1 + QStringLiteral(" | ") + T(1084).arg(QStringLiteral("555;ATH")) +
                               QStringLiteral(" | Fail")})
                  .join(QLatin1Char('\n'))
                  .toStdString());
    const auto cmds = modemCommands();
    // Other modem commands are allowed here; only one that begins with ATD would mean that
    // dialling was tried.
    EXPECT_EQ(std::find_if(cmds.begin(), cmds.end(), [](const std::string& c) { return c.rfind("ATD", 0) == 0; }),
              cmds.end());
}

TEST_F(ModemSyncRunTest, anImmediateCommandOnABusyLine_givesTheModemsResponseAlone)
{
    if (IsSkipped()) return;
    network();
    simWith([](simsi::SiteInterface& s) {
        s.setDialResult("5551234", simsi::DialResult::Busy);
        return 0;
    });
    windows.answers = {1};
    commands->SyncControllerRunProgram(12);
    // For a command sent at once, the second row is the modem's response as it stands, without the
    // "Modem - " that a full synchronization puts before it.
    EXPECT_EQ(rowTexts().join(QLatin1Char('\n')).toStdString(),
              (QStringList{site1 + QStringLiteral(" | ") + T(824) + QStringLiteral(" | Fail"),
                           site1 + QStringLiteral(" | ") + T(607) + QStringLiteral(" | Fail")})
                  .join(QLatin1Char('\n'))
                  .toStdString());
    EXPECT_EQ(transfers(3), 0);
}

TEST_F(ModemSyncRunTest, aMissingModemDevice_failsTheSite_withOneRowNamingTheSetting)
{
    if (IsSkipped()) return;
    network();
    // A full path, so it passes the check that a bare name fails, but no such device exists. This
    // has a message of its own, and as the port cannot be opened the modem receives no command at
    // all.
    const QString missing = QStringLiteral("/dev/serial/by-id/usb-Modem_That_Was_Unplugged-if00-port0");
    settings->writeString(zam::SettingsStore::kSettingsKey, zamo::comPortDeviceName(1), missing);
    boxes->expectBox(BoxKind::Standard, 814, BoxAnswer::Ok);
    commands->SyncControllerFull(11);
    ASSERT_EQ(rows().size(), 1u) << rowTexts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rows()[0].message, T(1082).arg(QStringLiteral("ComPortDevice1"), missing));
    EXPECT_EQ(rows()[0].status, QStringLiteral("Fail"));
    EXPECT_TRUE(modemCommands().empty());
}

TEST_F(ModemSyncRunTest, cancelDuringTheDownload_hangsTheModemUp)
{
    if (IsSkipped()) return;
    network();
    // The message shows when the line is already up and the first controller is about to be sent.
    // The cancel must still end in a hang-up, or the line would stay connected: the carrier is
    // gone and ATH is the last command.
    windows.cancelOnMessage = T(829);
    boxes->expectBox(BoxKind::Standard, 811, BoxAnswer::Ok);
    commands->SyncSiteFull(1);
    EXPECT_TRUE(hasRow(site1, 843, QStringLiteral("Fail")));
    EXPECT_FALSE(simWith([](simsi::SiteInterface& s) { return s.carrier(); }));
    const auto cmds = modemCommands();
    ASSERT_FALSE(cmds.empty());
    EXPECT_EQ(cmds.back().rfind("ATH", 0), 0u);
}

} // namespace
