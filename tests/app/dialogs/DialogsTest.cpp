// The command dialogs through their launchers: captions and texts in two languages, inputs and
// results; the help file; unloading every dialog.
#include "DialogFixture.h"
#include "FakeMainWindow.h"
#include "RecordingUrlOpener.h"
#include "core/HelpMgr.h"
#include "core/ResourceTexts.h"

#include "core/SeasonAdjustLimit.h"
#include "dialogs/CommandDialogs.h"
#include "ui/ocxInputDevice.h"

#include "zamcore/Controllers.h"
#include "zamcore/cController.h"
#include "zamcore/cProgram.h"
#include "zamcore/cRunTime.h"
#include "zamcore/cStartTime.h"
#include "zamcore/cStation.h"
#include "zamplatform/ProgramFolder.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QUrl>

using dlgtest::DialogFixture;

namespace {
// Runs the command dialogs through their launcher functions and checks what the user sees and what
// the caller gets back. A test hands onShow a script for a named dialog, then calls the launcher;
// the script reads and clicks the controls while the dialog is up, and the launcher's result is
// checked after it has closed. Message boxes are announced on boxes before the call that raises
// them. The tests share the fixture's services, texts, screenshot name and list of shown captions,
// so language, system and texts have to be in place before a launcher runs. The closing tests
// cover the help pages and unloading.
class CommandDialogs : public DialogFixture {
protected:
    // A system whose current controller has `stations` stations numbered 1..n.
    void controllerWith(int stations, zam::EnumControllerType model = zam::eVoskController)
    {
        // Each call starts a new system, so a test that calls this once per language finds one
        // controller again, not two.
        services.system = std::make_shared<zam::cSystem>();
        auto c = std::make_shared<zam::cController>();
        // The value is above 65535 on purpose: cut to 16 bits it would become 4464, and the
        // look-ups by 70000 and by "CON70000" would miss.
        c->setControllerID(70000); // IDs are 32-bit
        c->setControllerName(QStringLiteral("Pump"));
        c->setControllerType(model);
        c->setStations(std::make_shared<zam::Stations>());
        // The first argument differs from the station number on purpose: station 7 gets 107. A
        // launcher that returned the wrong one of the two would fail the tests that expect 7 or
        // 16.
        for (int i = 1; i <= stations; ++i)
            c->Stations()->Add(100 + i, i, 70000, QStringLiteral("Bed %1").arg(i), 1.0f, 0, false, 0, 0, true, false);
        services.system->Controllers()->AddByObject(c);
    }
};

// Gives an empty string when no label has that name, so a renamed or missing label shows up as a
// failed text comparison and not as a crash on a null pointer.
QString labelText(QWidget& w, const char* name)
{
    auto* l = w.findChild<QLabel*>(QString::fromLatin1(name));
    return l ? l->text() : QString();
}
} // namespace

// Three runs of one dialog fix its results: 6 for on, 7 for off and -1 for Cancel. Callers
// therefore cannot treat the result as a plain true or false.
TEST_F(CommandDialogs, onOff_okAtOnceTurnsOn_offThenOk_cancelAfterOff)
{
    screenshot = QStringLiteral("frmOnOffDialog_en");
    onShow(QStringLiteral("frmOnOffDialog"), [](QDialog& d) {
        EXPECT_TRUE(child<QRadioButton>(d, "opnOnSelection")->isChecked());
        EXPECT_EQ(child<QRadioButton>(d, "opnOnSelection")->text(), QStringLiteral("Turn on"));
        EXPECT_EQ(labelText(d, "lblOnOffSelection"), QStringLiteral("Select option:"));
        click(d, "cmdOK");
    });
    EXPECT_EQ(zamo::ShowOnOffDialog(zamo::dialogsOf(services), QStringLiteral("(01) North")), 6);
    EXPECT_EQ(shownCaptions.back(), QStringLiteral("(01) North: On/Off setting"));
    // The name is cleared so that the later runs of the same dialog do not carry it too.
    screenshot.clear();

    onShow(QStringLiteral("frmOnOffDialog"), [](QDialog& d) {
        EXPECT_TRUE(child<QRadioButton>(d, "opnOnSelection")->isChecked()); // set up afresh
        click(d, "opnOffSelection");
        click(d, "cmdOK");
    });
    EXPECT_EQ(zamo::ShowOnOffDialog(zamo::dialogsOf(services), QStringLiteral("(01) North")), 7);

    onShow(QStringLiteral("frmOnOffDialog"), [](QDialog& d) {
        // Off is chosen before Cancel so that the -1 below means something: a dialog that returned
        // its selected button regardless would give 7.
        click(d, "opnOffSelection");
        click(d, "cmdCancel");
    });
    EXPECT_EQ(zamo::ShowOnOffDialog(zamo::dialogsOf(services), QStringLiteral("(01) North")), -1);
    EXPECT_FALSE(zamo::dialogsOf(services).loaded("frmOnOffDialog")); // Cancel unloads it
}

TEST_F(CommandDialogs, onOff_french)
{
    // The language is switched before the launcher is called, since the script checks the button
    // texts as soon as the dialog is up.
    useLanguage(1);
    screenshot = QStringLiteral("frmOnOffDialog_fr");
    onShow(QStringLiteral("frmOnOffDialog"), [](QDialog& d) {
        EXPECT_EQ(child<QRadioButton>(d, "opnOffSelection")->text(), QStringLiteral("Arrêter"));
        EXPECT_EQ(child(d, "cmdCancel")->text(), QStringLiteral("&Annuler"));
        click(d, "cmdOK");
    });
    EXPECT_EQ(zamo::ShowOnOffDialog(zamo::dialogsOf(services), QStringLiteral("(01) Nord")), 6);
    EXPECT_EQ(shownCaptions.back(), QStringLiteral("(01) Nord: Marche/Arrêt"));
}

// The last argument is the value the dialog starts from. 0 means there is none to show, and a
// returned 0 means the value was left as it was; neither is a percentage, as the range starts at
// 10.
TEST_F(CommandDialogs, seasonAdjust_blankForASite_firstStep100_keptValueGivesZero)
{
    screenshot = QStringLiteral("frmInputSetting_season_en");
    onShow(QStringLiteral("frmInputSetting"), [](QDialog& d) {
        auto* value = child<zamo::ocxInputDevice>(d, "txtInputValue");
        EXPECT_EQ(value->text(), QStringLiteral("---"));
        EXPECT_EQ(labelText(d, "lblInputMsg"), QStringLiteral("Set the value for the season adjust (10%-150%)"));
        // From the blank state the first step up lands on 100, not on 10, the bottom of the range.
        click(*value, "udsScrollUp");
        EXPECT_EQ(value->text(), QStringLiteral("100"));
        click(d, "cmdOK");
    });
    EXPECT_EQ(zamo::InputSeasonAdjust(zamo::dialogsOf(services), QStringLiteral("(01) North"), 0), 100);
    EXPECT_EQ(shownCaptions.back(), QStringLiteral("(01) North: Season adjust programming"));
    screenshot.clear();

    onShow(QStringLiteral("frmInputSetting"), [](QDialog& d) {
        auto* value = child<zamo::ocxInputDevice>(d, "txtInputValue");
        EXPECT_EQ(value->text(), QStringLiteral("80"));
        // The arrow keys step too, in the value box and on OK, where the focus starts.
        auto* box = child<QLineEdit>(*value, "txtValue");
        QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
        // sendEvent delivers the key before it returns and does not take ownership, so the event
        // can live on the stack and the new value can be read on the next line.
        QCoreApplication::sendEvent(box, &up);
        EXPECT_EQ(value->text(), QStringLiteral("90"));
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        // The key goes to the OK button, not to the value box, and must still step the value. With
        // steps of 10 the run goes 80, 90, 80 and ends where it began.
        QCoreApplication::sendEvent(child(d, "cmdOK"), &down);
        EXPECT_EQ(value->text(), QStringLiteral("80"));
        click(d, "cmdOK");
    });
    // OK was pressed, but the value is again the 80 passed in, so the answer is 0 and not 80.
    EXPECT_EQ(zamo::InputSeasonAdjust(zamo::dialogsOf(services), QStringLiteral("(02) Pump"), 80), 0);
}

// The window refuses a percentage the controller's image cannot hold in its own box, naming the
// controller and the limit in the user's language, and stays open with the value for another choice.
TEST_F(CommandDialogs, seasonAdjust_pastTheControllersImage_isRefusedInItsOwnBox_andTheWindowStaysOpen)
{
    for (const int language : {0, 1}) {
        useLanguage(language);
        // The wording of text 2100 comes from the program's own provider for this language, so the
        // refusal is tested with the real sentence and not a made-up one.
        texts->set(2100, zamo::createTextProvider(language)->text(2100));
        controllerWith(1);
        auto c = services.system->Controllers()->Item(QStringLiteral("CON70000"));
        // The local ID supplies the "(02)" of the "(02) Pump" that the refusal has to name; the
        // controller's long ID does not appear there.
        c->setLocalID(2);
        auto program =
            c->Programs()->Add(71, 1, 70000, true, false, false, false, false, false, false, false, false, false, false,
                               false, 0, zam::DateTime::today(), false, std::make_shared<zam::StartTimes>(),
                               std::make_shared<zam::RunTimes>(), nullptr);
        program->RunTimes()->Add(710, 1, 71, 685, -1); // 959 min at 140 %, 1028 at 150 %
        const zamo::SeasonAdjustLimit limit({c});
        // refusal gives an optional. If 150 % were accepted, value_or would yield an empty text
        // and the assertion below would end the test before a box is expected.
        const QString refusal = limit.refusal(150, *texts).value_or(QString());
        ASSERT_TRUE(refusal.contains(QStringLiteral("(02) Pump")) && refusal.contains(QStringLiteral("959")));
        // The box is announced before the dialog opens because it comes up in the middle of the
        // script, during the first click on OK.
        boxes->expectBoxText(zamtest::BoxKind::Standard, refusal, zamo::MessageBoxes::Ok);
        if (language == 1) screenshot = QStringLiteral("frmInputSetting_season_refused_fr");
        onShow(QStringLiteral("frmInputSetting"), [](QDialog& d) {
            auto* value = child<zamo::ocxInputDevice>(d, "txtInputValue");
            // Starting from 130, two steps up give 140 and then 150, which is refused. One step
            // down returns to 140, which the second OK accepts and the launcher returns.
            click(*value, "udsScrollUp");
            click(*value, "udsScrollUp");
            EXPECT_EQ(value->text(), QStringLiteral("150"));
            click(d, "cmdOK");
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(value->text(), QStringLiteral("150"));
            click(*value, "udsScrollDown");
            click(d, "cmdOK");
        });
        EXPECT_EQ(zamo::InputSeasonAdjust(zamo::dialogsOf(services), QStringLiteral("(02) Pump"), 130, limit), 140);
        screenshot.clear();
        boxes->verify();
        EXPECT_EQ(lastBoxIcon(), zamo::MessageBoxes::Exclamation);
        // The box carries the caption of the dialog it belongs to, so the two are compared with
        // each other and no title has to be spelled out per language.
        EXPECT_EQ(lastBoxTitle(), shownCaptions.back());
    }
}

TEST_F(CommandDialogs, rainOff_downGivesSeven_cancelGivesMinusOne_french)
{
    useLanguage(1);
    screenshot = QStringLiteral("frmInputSetting_rainoff_fr");
    onShow(QStringLiteral("frmInputSetting"), [](QDialog& d) {
        // The dialog starts at 0, and a step down from there goes round to 7 instead of stopping
        // or turning negative.
        click(*child<QWidget>(d, "txtInputValue"), "udsScrollDown");
        EXPECT_EQ(child<zamo::ocxInputDevice>(d, "txtInputValue")->text(), QStringLiteral("7"));
        click(d, "cmdOK");
    });
    EXPECT_EQ(zamo::InputRainOffDays(zamo::dialogsOf(services), QStringLiteral("(01) Nord")), 7);
    EXPECT_EQ(shownCaptions.back(), QStringLiteral("(01) Nord: Programmation arrêt pluie"));
    screenshot.clear();

    onShow(QStringLiteral("frmInputSetting"), [](QDialog& d) {
        EXPECT_EQ(child<zamo::ocxInputDevice>(d, "txtInputValue")->text(), QStringLiteral("0")); // prepared anew
        // The value is changed before Cancel to show that the change is dropped. Cancel answers -1
        // because 0 is a value this dialog can show.
        click(*child<QWidget>(d, "txtInputValue"), "udsScrollUp");
        click(d, "cmdCancel");
    });
    EXPECT_EQ(zamo::InputRainOffDays(zamo::dialogsOf(services), QStringLiteral("(01) Nord")), -1);
}

TEST_F(CommandDialogs, numberOfStationsAndRunTime)
{
    // A row holds the model, the direction of the single step, the message expected and the
    // result. For the second and third models one step down gives the top of the range, 48 and 12;
    // for the first, one step up gives 9, the larger of its two choices.
    const std::tuple<zam::EnumControllerType, int, const char*, int> cases[] = {
        {zam::eDaxController, +1, "Select the number of stations: (6 or 9)", 9},
        {zam::eVoskController, -1, "Select the number of stations: (8-48)", 48},
        {zam::eKelvoController, -1, "Select the number of stations: (3-12)", 12},
    };
    for (const auto& [model, step, message, expected] : cases) {
        // The bindings are copied into named captures because a lambda cannot capture structured
        // bindings directly before C++20.
        onShow(QStringLiteral("frmInputSetting"), [step = step, message = message](QDialog& d) {
            EXPECT_EQ(labelText(d, "lblInputMsg"), QString::fromLatin1(message));
            click(*child<QWidget>(d, "txtInputValue"), step > 0 ? "udsScrollUp" : "udsScrollDown");
            click(d, "cmdOK");
        });
        EXPECT_EQ(zamo::InputNumberOfStations(zamo::dialogsOf(services), model), expected) << model;
        EXPECT_EQ(shownCaptions.back(), QStringLiteral("Number of stations"));
    }
    screenshot = QStringLiteral("frmInputSetting_runtime_en");
    onShow(QStringLiteral("frmInputSetting"), [](QDialog& d) {
        click(*child<QWidget>(d, "txtInputValue"), "udsScrollDown");
        click(d, "cmdOK");
    });
    EXPECT_EQ(zamo::InputRunTime(zamo::dialogsOf(services), zam::eVoskController), 30);
    EXPECT_EQ(shownCaptions.back(), QStringLiteral("Run time value"));
}

TEST_F(CommandDialogs, programSelect_threeProgramsOffered_okAtOnceIsA)
{
    // No script is queued for this call or the one with 999, so the launcher has to answer -1
    // before it opens a dialog.
    EXPECT_EQ(zamo::ShowProgramSelect(zamo::dialogsOf(services), 70000), -1); // no system, no controller
    controllerWith(4);
    EXPECT_EQ(zamo::ShowProgramSelect(zamo::dialogsOf(services), 999), -1); // a controller the network does not hold
    screenshot = QStringLiteral("frmProgramSel_en");
    onShow(QStringLiteral("frmProgramSel"), [](QDialog& d) {
        // The buttons count from 0, so hiding opnProgram3 leaves three programs, A to C. The
        // launcher returns the same index: 0 for A, 2 for C, which keeps A apart from the -1 of a
        // cancelled choice.
        EXPECT_FALSE(child(d, "opnProgram3")->isVisible());
        EXPECT_TRUE(child(d, "opnProgram2")->isVisible());
        EXPECT_EQ(child(d, "opnProgram1")->text(), QStringLiteral("Program B"));
        EXPECT_EQ(labelText(d, "lblProgramMsg"), QStringLiteral("Select program to turn on:"));
        click(d, "cmdOK");
    });
    EXPECT_EQ(zamo::ShowProgramSelect(zamo::dialogsOf(services), 70000), 0);
    EXPECT_EQ(shownCaptions.back(), QStringLiteral("Program Selection"));
    screenshot.clear();

    // This dialog was shown in English just above, so the run also proves that a change of
    // language reaches its next showing.
    useLanguage(1);
    screenshot = QStringLiteral("frmProgramSel_fr");
    onShow(QStringLiteral("frmProgramSel"), [](QDialog& d) {
        EXPECT_EQ(child(d, "opnProgram2")->text(), QStringLiteral("Programme C"));
        click(d, "opnProgram2");
        click(d, "cmdOK");
    });
    EXPECT_EQ(zamo::ShowProgramSelect(zamo::dialogsOf(services), 70000), 2);
    EXPECT_EQ(shownCaptions.back(), QStringLiteral("Sélection du programme"));
    screenshot.clear();

    onShow(QStringLiteral("frmProgramSel"), [](QDialog& d) { click(d, "cmdCancel"); });
    EXPECT_EQ(zamo::ShowProgramSelect(zamo::dialogsOf(services), 70000), -1);

    // The controller is still found under its ID, but its type now stands for no controller, so
    // there are no programs to offer and the answer is -1 without a dialog.
    services.system->Controllers()->Item(QStringLiteral("CON70000"))->setControllerType(zam::eNoController);
    EXPECT_EQ(zamo::ShowProgramSelect(zamo::dialogsOf(services), 70000), -1);
}

TEST_F(CommandDialogs, stationSelect_rowsAsTwoDigitLabels_okTakesTheRowsStation)
{
    controllerWith(12);
    screenshot = QStringLiteral("frmStationSel_en");
    onShow(QStringLiteral("frmStationSel"), [](QDialog& d) {
        auto* list = child<QListWidget>(d, "lstStations");
        EXPECT_EQ(list->count(), 12);
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("(01) Bed 1"));
        // Rows count from 0 and stations from 1, so row 11 holds station 12.
        EXPECT_EQ(list->item(11)->text(), QStringLiteral("(12) Bed 12"));
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_EQ(labelText(d, "lblStationMsg"), QStringLiteral("(02) Pump: Select station to turn on:"));
        click(d, "cmdOK");
    });
    EXPECT_EQ(zamo::ShowStationSelect(zamo::dialogsOf(services), 70000, QStringLiteral("(02) Pump")), 1);
    EXPECT_EQ(shownCaptions.back(), QStringLiteral("Station Selection"));
    screenshot.clear();

    onShow(QStringLiteral("frmStationSel"), [](QDialog& d) {
        // Row 6 is "(07) Bed 7". The expected 7 rules out both the row index and the 107 that the
        // station was added with.
        child<QListWidget>(d, "lstStations")->setCurrentRow(6);
        click(d, "cmdOK");
    });
    EXPECT_EQ(zamo::ShowStationSelect(zamo::dialogsOf(services), 70000, QStringLiteral("(02) Pump")), 7);
    onShow(QStringLiteral("frmStationSel"), [](QDialog& d) { click(d, "cmdCancel"); });
    EXPECT_EQ(zamo::ShowStationSelect(zamo::dialogsOf(services), 70000, QStringLiteral("(02) Pump")), -1);
}

// The extra last argument is the highest station number the command can reach. With 48 stations
// and a reach of 16 the list stops at row 15, and picking that row returns 16.
TEST_F(CommandDialogs, stationSelect_offersOnlyTheStationsTheCommandReaches)
{
    for (const int language : {0, 1}) {
        useLanguage(language);
        controllerWith(48);
        screenshot =
            language == 0 ? QStringLiteral("frmStationSel_reach_en") : QStringLiteral("frmStationSel_reach_fr");
        onShow(QStringLiteral("frmStationSel"), [](QDialog& d) {
            auto* list = child<QListWidget>(d, "lstStations");
            // The count is asserted before row 15 is read, because item() returns a null pointer
            // for a row that does not exist.
            ASSERT_EQ(list->count(), 16);
            EXPECT_EQ(list->item(15)->text(), QStringLiteral("(16) Bed 16"));
            list->setCurrentRow(15);
            click(d, "cmdOK");
        });
        EXPECT_EQ(zamo::ShowStationSelect(zamo::dialogsOf(services), 70000, QStringLiteral("(02) Pump"), 16), 16);
        screenshot.clear();
    }
    // Only stations beyond the command's reach: a box says so and nothing is offered.
    useLanguage(0);
    // The helper numbers stations from 1, which would put some within reach, so it is asked for
    // none and stations 17 to 20 are added by hand.
    controllerWith(0);
    auto c = services.system->Controllers()->Item(QStringLiteral("CON70000"));
    for (int i = 17; i <= 20; ++i)
        c->Stations()->Add(100 + i, i, 70000, QStringLiteral("Bed %1").arg(i), 1.0f, 0, false, 0, 0, true, false);
    // This is a different text from the 641 used for a controller without stations: here there are
    // stations, but none with a number up to 16.
    boxes->expectBox(zamtest::BoxKind::Standard, 1086, zamo::MessageBoxes::Ok);
    EXPECT_EQ(zamo::ShowStationSelect(zamo::dialogsOf(services), 70000, QStringLiteral("(02) Pump"), 16), -1);
    EXPECT_EQ(lastBoxTitle(), QStringLiteral("Station Selection"));
}

TEST_F(CommandDialogs, stationSelect_noStations_saysSoAndCancels)
{
    controllerWith(0);
    // One box is expected, for the controller that exists but has no stations. The later call with
    // 999 must not raise another.
    boxes->expectBox(zamtest::BoxKind::Standard, 641, zamo::MessageBoxes::Ok);
    EXPECT_EQ(zamo::ShowStationSelect(zamo::dialogsOf(services), 70000, QStringLiteral("(02) Pump")), -1);
    EXPECT_EQ(lastBoxTitle(), QStringLiteral("Database Error"));
    EXPECT_EQ(lastBoxIcon(), zamo::MessageBoxes::Critical);
    // A controller the network does not hold: nothing to offer, and no box.
    EXPECT_EQ(zamo::ShowStationSelect(zamo::dialogsOf(services), 999, QStringLiteral("(02) Pump")), -1);
}

TEST_F(CommandDialogs, sensorQuestion_yesNowNoLater_closeBoxLaterAndStaysLoaded)
{
    screenshot = QStringLiteral("frmSensorDialogBox");
    onShow(QStringLiteral("frmSensorDialogBox"), [](QDialog& d) { click(d, "cmdYes"); });
    EXPECT_EQ(zamo::ShowSensorDialog(zamo::dialogsOf(services)), zamo::SensorAnswer::SendNow);
    EXPECT_EQ(shownCaptions.back(), QStringLiteral("Synchronize Site"));
    screenshot.clear();
    onShow(QStringLiteral("frmSensorDialogBox"), [](QDialog& d) { click(d, "cmdNo"); });
    EXPECT_EQ(zamo::ShowSensorDialog(zamo::dialogsOf(services)), zamo::SensorAnswer::Later);

    // This part goes round the launcher: the box is shown directly, which does not block, so the
    // test can close it as a user would and then look at what is left.
    zamo::frmSensorDialogBox& box = zamo::dialogsOf(services).sensorQuestion();
    box.show();
    QCoreApplication::processEvents();
    box.close(); // the user's close box
    // Closing it leaves "2" in Tag as the answer and hides the window without unloading it;
    // unload() is the separate step that does so.
    EXPECT_EQ(box.Tag(), QStringLiteral("2"));
    EXPECT_FALSE(box.isVisible());
    EXPECT_TRUE(zamo::dialogsOf(services).loaded("frmSensorDialogBox"));
    box.unload(); // ordered by the program: goes through
}

// The main window's screen in front names its page.
class ScreenInFront : public zamtest::FakeMainWindow {
public:
    QString helpTopic() const override { return QStringLiteral("Overview"); }
};

TEST_F(CommandDialogs, help_opensThePageOfTheScreenOrModalDialogInFront_andNoManualSaysSo)
{
    useLanguage(1);
    const auto french = zamo::createTextProvider(1); // the help texts as the program has them
    for (int n : {1190, 1191, 1192}) texts->set(n, french->text(n));
    QTemporaryDir manual;
    // The folder is new and empty, so the first request for help finds no page and has to end in a
    // box with no address opened.
    services.helpFolders = {manual.path()};
    const auto urls = std::make_shared<zamtest::RecordingUrlOpener>();
    services.urls = urls;
    // A reference to the recorder's own list, so the checks below see later openings without
    // fetching it again.
    const QList<QUrl>& opened = urls->opened;
    // Text 1190 has a %1 placeholder; section keeps what stands before it, so the expectation does
    // not depend on the value filled in.
    boxes->expectBoxText(zamtest::BoxKind::Standard, texts->text(1190).section(QStringLiteral("%1"), 0, 0),
                         zamo::MessageBoxes::Ok);
    zamo::HelpOfRun help(services);
    zamo::ShowHelp(help, services.window);
    boxes->verify();
    EXPECT_TRUE(opened.isEmpty());

    // The pages are created empty, as it is enough that they exist. mkpath also succeeds when the
    // folder is already there, so the second pass does no harm.
    for (const char* page : {"fr/overview.html", "fr/start.html"}) {
        QDir().mkpath(manual.path() + QStringLiteral("/fr"));
        QFile f(manual.path() + QLatin1Char('/') + QLatin1String(page));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ScreenInFront window;
    services.window = &window;
    zamo::ShowHelp(help, services.window);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].toLocalFile(), manual.path() + QStringLiteral("/fr/overview.html"));
    // The topic "Overview" from the window leads to both a page and a place in it:
    // fr/overview.html at overview-screen.
    EXPECT_EQ(opened[0].fragment(), QStringLiteral("overview-screen"));

    QDialog login;
    login.setObjectName(QStringLiteral("frmLogin"));
    // Modality is set before show() because Qt does not apply a change to a window that is already
    // visible. The modal dialog then takes precedence over the window behind it, and its object
    // name selects start.html at login.
    login.setWindowModality(Qt::ApplicationModal);
    login.show();
    zamo::ShowHelp(help, services.window);
    login.hide();
    // services belongs to the fixture and outlives this local window, so the pointer is taken back
    // before the window is destroyed.
    services.window = nullptr;
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[1].toLocalFile(), manual.path() + QStringLiteral("/fr/start.html"));
    EXPECT_EQ(opened[1].fragment(), QStringLiteral("login"));
}

TEST_F(CommandDialogs, unloadAllDialogs_noneOpened_nothing_openedOnesGo)
{
    // Must be harmless when no dialog has been created yet.
    zamo::UnloadAllDialogs(services); // nothing was ever opened
    onShow(QStringLiteral("frmInputSetting"), [](QDialog& d) { click(d, "cmdOK"); });
    // The result does not matter here; the call is made to get the dialog loaded. It stays loaded
    // after OK, whereas the on/off dialog is gone after Cancel, so there is something left to
    // unload.
    zamo::InputRunTime(zamo::dialogsOf(services), zam::eVoskController);
    EXPECT_TRUE(zamo::dialogsOf(services).loaded("frmInputSetting"));
    zamo::UnloadAllDialogs(services);
    EXPECT_FALSE(zamo::dialogsOf(services).loaded("frmInputSetting"));
}
