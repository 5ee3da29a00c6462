// A controller's Hardware tab inside the main window, through its real widgets, offscreen: the
// controller frame per model, the flow and unit, the model change through the real question and
// station-count box, the station list by keyboard, the station's name, flow and master valve, a
// normal user, and screenshots per model in English and French.

#include "CNumericRegion.h"
#include "ProgramWindow.h"
#include "WidgetFinders.h"

#include "programming/device/HardwarePanel.h"
#include "ui/MultiEntry.h"
#include "ui/ocxInputDevice.h"

#include "zamcore/Controllers.h"
#include "zamcore/cProgram.h"
#include "zamcore/cStation.h"
#include "zamplatform/Regional.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <optional>

using zamtest::BoxKind;
using zamtest::child;
using zamtest::key;
using zamtest::ProgramWindow;
namespace op = zamo::op;

namespace {

void typeInto(QLineEdit* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
    }
    key(box, Qt::Key_Return);
}

void showController(ProgramWindow& w, qint32 id)
{
    w.go(zamo::Level::Controller, id);
    w.window->operations().run(op::ShowHardwareTab);
    QApplication::processEvents();
}

} // namespace

TEST(ControllerPanelScreen, eachModel_showsItsFrames_andScreenshots)
{
    for (int language : {0, 1}) {
        ProgramWindow w(language);
        const QString suffix = language == 0 ? QStringLiteral("_en") : QStringLiteral("_fr");
        QWidget* page = w.screen->page();
        const struct {
            qint32 id;
            const char* shot;
            int modelRow;
            int stations;
            bool voskBox;
            bool masterValve;
        } cases[] = {
            {103, "controller_dax", 0, 6, false, false},
            {102, "controller_vosk", 1, 8, true, true},
            {203, "controller_kelvo", 2, 6, false, true},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.shot);
            showController(w, c.id);
            EXPECT_TRUE(child(page, "fraHardwareControllerConfiguration")->isVisible());
            EXPECT_TRUE(child(page, "fraHardwareStationInfo")->isVisible());
            EXPECT_EQ(child<QLineEdit>(page, "txtDeviceContName")->text(), w.net.con(c.id)->ControllerName());
            EXPECT_EQ(child<QComboBox>(page, "cmbControllerType")->currentIndex(), c.modelRow);
            EXPECT_EQ(child(page, "chkControllerVoskVersion")->isVisible(), c.voskBox);
            EXPECT_EQ(child<QListWidget>(page, "lstStationList")->count(), c.stations);
            EXPECT_EQ(child(page, "chkStationMasterValve")->isEnabled(), c.masterValve);
            EXPECT_FALSE(child(page, "txtStationCycleTime")->isVisible());
            EXPECT_FALSE(child(page, "lblStationSoakTimeMinutes")->isVisible());
            EXPECT_TRUE(
                child<QLabel>(page, "lblStationNumberOfStations")->text().endsWith(QString::number(c.stations)));
            ProgramWindow::shot(*w.window, QStringLiteral("program_") + c.shot + suffix);
        }
        EXPECT_FALSE(w.services.system->saveDirty());
    }
}

// The Hardware tab shows a stored flow as it is stored, in the decimals its entry takes: a controller's
// 25.5 showed as 26 (made whole); a station's flow converted to another unit showed ten decimals of a
// single-precision number; a site's converted flow showed a fraction the site does not keep.
TEST(ControllerPanelScreen, storedFlows_showAsStored_inTheDecimalsTheirEntryTakes)
{
    ProgramWindow w;
    QWidget* page = w.screen->page();
    const struct {
        qint32 id;
        float stored;
        const char* shown;
    } controllers[] = {{102, 25.5f, "25.5"}, {103, 12.25f, "12.25"}, {203, 2.1f, "2.1"}, {201, 9999.f, "9999"}};
    for (const auto& c : controllers) w.net.con(c.id)->setWaterFlow(c.stored);
    for (const auto& c : controllers) {
        SCOPED_TRACE(c.id);
        showController(w, c.id);
        auto* entry = child<zamo::MultiEntry>(page, "meControllerFlow");
        EXPECT_EQ(entry->text(), c.shown);
        EXPECT_EQ(entry->Value(), zamo::decimalOfSingle(c.stored));
        EXPECT_FLOAT_EQ(w.net.con(c.id)->WaterFlowSingle(), c.stored); // showing is no edit
    }

    // A station's 25 GPH chosen as GPM: 0.41666666 stored, in the entry's two decimals.
    const auto first = w.net.con(102)->Stations()->Item(1);
    first->setWaterFlow(25.f);
    first->setWaterFlowUnits(2);
    showController(w, 103);
    showController(w, 102);
    auto* stationUnit = child<QComboBox>(page, "cmbStationWaterFlowUnit");
    ASSERT_EQ(stationUnit->currentIndex(), 1);
    stationUnit->setFocus();
    key(stationUnit, Qt::Key_Up);
    EXPECT_FLOAT_EQ(first->WaterFlow(), 25.f / 60.f);
    EXPECT_EQ(child<zamo::MultiEntry>(page, "meStationFlow")->text(), "0.42");

    // A site's 25 GPH chosen as GPM: the site keeps whole flows, 0 is stored and shown.
    const auto site = w.net.sit(10);
    site->setWaterFlow(25);
    site->setWaterFlowUnits(2);
    w.go(zamo::Level::Site, 10);
    w.window->operations().run(op::ShowHardwareTab);
    QApplication::processEvents();
    auto* siteFlow = child<zamo::MultiEntry>(page, "meLocationFlow");
    EXPECT_EQ(siteFlow->text(), "25");
    auto* siteUnit = child<QComboBox>(page, "cmbLocationWaterFlowUnit");
    ASSERT_EQ(siteUnit->currentIndex(), 1);
    siteUnit->setFocus();
    key(siteUnit, Qt::Key_Up);
    EXPECT_EQ(site->WaterFlowUnits(), 1);
    EXPECT_EQ(site->WaterFlow(), 0);
    EXPECT_EQ(siteFlow->text(), "0");
}

// Where the decimal sign is a comma, the C library reads numbers with a comma too: the flows read
// back from their single-precision values lost their decimals (25.5 showed "25", a typed 7,5 was
// stored as 7.5 and showed "7"). In English, French and German, with the C library in the region as
// the program runs there: what is stored shows in the region's decimal sign, and what is typed is
// stored and shown as typed.
TEST(ControllerPanelScreen, flows_storedAndTyped_showInTheRegionsDecimalSign_inEveryRegion)
{
    const struct {
        QLocale locale;
        const char* cRegion; // the C library's numeric region; none: "C"
        const char* stored;  // 25.5 and 1.5 as shown
        const char* typed;   // 7.5 as typed
    } regions[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), nullptr, "25.5|1.5", "7.5"},
        {QLocale(QLocale::French, QLocale::France), "fr_FR", "25,5|1,5", "7,5"},
        {QLocale(QLocale::German, QLocale::Germany), "de_DE", "25,5|1,5", "7,5"},
    };
    for (const auto& r : regions) {
        SCOPED_TRACE(r.locale.name().toStdString());
        std::optional<zamtest::CNumericRegion> cRegion;
        if (r.cRegion) {
            cRegion.emplace(r.cRegion);
            if (!cRegion->ok()) GTEST_SKIP() << "the C library has no region " << r.cRegion << " here";
            ASSERT_EQ(zamtest::CNumericRegion::decimalPoint(), ',');
        }
        ProgramWindow w;
        zam::Regional::setLocale(r.locale);
        QWidget* page = w.screen->page();
        const auto lawn = w.net.con(102);
        lawn->setWaterFlow(25.5f);
        lawn->setWaterFlowUnits(1);
        const auto first = lawn->Stations()->Item(1);
        first->setWaterFlow(1.5f);
        first->setWaterFlowUnits(1);
        showController(w, 102);
        auto* controllerFlow = child<zamo::MultiEntry>(page, "meControllerFlow");
        auto* stationFlow = child<zamo::MultiEntry>(page, "meStationFlow");
        EXPECT_EQ((controllerFlow->text() + "|" + stationFlow->text()).toStdString(), r.stored);
        EXPECT_EQ(controllerFlow->Value(), 25.5);
        EXPECT_EQ(stationFlow->Value(), 1.5);

        typeInto(controllerFlow, QString::fromLatin1(r.typed));
        EXPECT_FLOAT_EQ(lawn->WaterFlowSingle(), 7.5f);
        EXPECT_EQ(controllerFlow->text().toStdString(), r.typed);
        typeInto(stationFlow, QString::fromLatin1(r.typed));
        EXPECT_FLOAT_EQ(first->WaterFlow(), 7.5f);
        EXPECT_EQ(stationFlow->text().toStdString(), r.typed);
        // Shown again from the model, as after another controller.
        showController(w, 103);
        showController(w, 102);
        EXPECT_EQ(controllerFlow->text().toStdString(), r.typed);
        EXPECT_EQ(stationFlow->text().toStdString(), r.typed);
        w.boxes->verify();
    }
    zam::Regional::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
}

TEST(ControllerPanelScreen, flowUnitStationsAndMasterValve_throughTheControls)
{
    ProgramWindow w;
    QWidget* page = w.screen->page();
    const auto lawn = w.net.con(102);
    lawn->setWaterFlow(10.f);
    lawn->setWaterFlowUnits(1);
    showController(w, 102);
    w.services.system->setsaveDirty(false);

    // The flow typed and taken with Enter.
    typeInto(child<zamo::MultiEntry>(page, "meControllerFlow"), "25");
    EXPECT_FLOAT_EQ(lawn->WaterFlowSingle(), 25.f);
    EXPECT_TRUE(w.net.verify->NeedToRunVer());
    // GPH chosen with the keyboard: the flow follows.
    auto* unit = child<QComboBox>(page, "cmbControllerWaterFlowUnit");
    unit->setFocus();
    key(unit, Qt::Key_Down);
    EXPECT_EQ(lawn->WaterFlowUnits(), 2);
    EXPECT_FLOAT_EQ(lawn->WaterFlowSingle(), 1500.f);
    EXPECT_EQ(child<zamo::MultiEntry>(page, "meControllerFlow")->Value(), 1500.0);

    // The arrow keys in the list show the station as a click does.
    auto* list = child<QListWidget>(page, "lstStationList");
    list->setFocus();
    key(list, Qt::Key_Down);
    key(list, Qt::Key_Down);
    EXPECT_EQ(child<QLabel>(page, "lblStationNumber")->text(), "Station number:\u00A003");
    const auto third = lawn->Stations()->Item(3);
    EXPECT_EQ(lawn->Stations()->CurrentKey(), zam::Stations::keyOf(third->StationID()));

    // The name: typed, then left for the list (no Enter).
    auto* name = child<QLineEdit>(page, "txtStationName");
    name->setFocus();
    name->selectAll();
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("R"));
    QApplication::sendEvent(name, &press);
    w.screen->CommitPendingEdits();
    EXPECT_EQ(third->StationName(), "R");
    EXPECT_EQ(list->item(2)->text(), "(03) R");

    // The master valve toggled with the space bar commits as a click.
    auto* valve = child<QCheckBox>(page, "chkStationMasterValve");
    ASSERT_TRUE(valve->isChecked());
    valve->setFocus();
    key(valve, Qt::Key_Space);
    EXPECT_FALSE(third->MasterValve());
    EXPECT_FALSE(valve->isChecked());

    // The station's flow, shown as typed (a single holds 2.1 as 2.0999999...).
    auto* stationFlow = child<zamo::MultiEntry>(page, "meStationFlow");
    typeInto(stationFlow, "7.5");
    EXPECT_FLOAT_EQ(third->WaterFlow(), 7.5f);
    typeInto(stationFlow, "2.1");
    EXPECT_FLOAT_EQ(third->WaterFlow(), 2.1f);
    EXPECT_EQ(stationFlow->text(), "2.1");
    // No flow from 0 to 9999 with two decimals: refused, the box says so, 2.1 stays.
    for (const char* typed : {"-3.5", "1e39", "inf", "2.125", "12000"}) {
        SCOPED_TRACE(typed);
        w.boxes->expectBoxText(BoxKind::Standard, "type a number from 0 to 9999, with at most 2 decimals",
                               zamo::MessageBoxes::Ok);
        typeInto(stationFlow, typed);
        w.boxes->verify();
        EXPECT_FLOAT_EQ(third->WaterFlow(), 2.1f);
        EXPECT_EQ(stationFlow->text(), "2.1");
    }

    // A stored name of 30 characters shows whole; the keyboard adds nothing to it; left after a key
    // press, it is cut to 25 with the warning and the row rewritten.
    const QString thirty = QStringLiteral("Rose beds along the north wall");
    ASSERT_EQ(thirty.size(), 30);
    lawn->Stations()->Item(1)->setStationName(thirty);
    showController(w, 102);
    EXPECT_EQ(name->text(), thirty);
    name->setFocus();
    name->end(false);
    QKeyEvent more(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(name, &more);
    EXPECT_EQ(name->text(), thirty);
    w.boxes->expectBox(BoxKind::Standard, 1089, zamo::MessageBoxes::Ok);
    w.screen->CommitPendingEdits();
    EXPECT_EQ(lawn->Stations()->Item(1)->StationName(), thirty.left(25));
    EXPECT_EQ(name->text(), thirty.left(25));
    EXPECT_EQ(list->item(0)->text(), "(01) " + thirty.left(25));
}

TEST(ControllerPanelScreen, modelChange_throughTheQuestionAndTheCountBox)
{
    ProgramWindow w;
    QWidget* page = w.screen->page();
    showController(w, 102);
    auto* models = child<QComboBox>(page, "cmbControllerType");

    // No: the list shows Vosk again.
    w.boxes->expectBox(BoxKind::Standard, 793, zamo::MessageBoxes::No);
    models->setFocus();
    key(models, Qt::Key_Down);
    EXPECT_EQ(models->currentIndex(), 1);
    EXPECT_EQ(w.net.con(102)->ControllerType(), zam::eVoskController);

    // Yes, one step up from the Kelvo's fewest: 6 stations.
    w.boxes->expectBox(BoxKind::Standard, 793, zamo::MessageBoxes::Yes);
    w.drivers[QStringLiteral("frmInputSetting")] = [](QDialog& d) {
        ProgramWindow::shot(d, QStringLiteral("frmInputSetting_stations_kelvo_en"));
        emit child<zamo::ocxInputDevice>(&d, "txtInputValue")->UpClick();
        child<QPushButton>(&d, "cmdOK")->click();
    };
    key(models, Qt::Key_Down);
    const auto lawn = w.net.con(102);
    EXPECT_EQ(lawn->ControllerType(), zam::eKelvoController);
    EXPECT_EQ(lawn->Stations()->count(), 6);
    EXPECT_EQ(lawn->Programs()->count(), 3);
    EXPECT_EQ(models->currentIndex(), 2);
    EXPECT_EQ(child<QListWidget>(page, "lstStationList")->count(), 6);
    // Named as every new station is (the words of each language: DeviceEditorTest).
    EXPECT_EQ(child<QListWidget>(page, "lstStationList")->item(5)->text(),
              "(06) " + w.services.system->Controllers()->DefaultStationName(6));
    EXPECT_FALSE(child(page, "chkControllerVoskVersion")->isVisible());
    EXPECT_TRUE(w.services.system->saveDirty());
}

TEST(ControllerPanelScreen, aNormalUser_editsNamesOnly)
{
    ProgramWindow w;
    w.userLevel = zamo::Privilege::User;
    QWidget* page = w.screen->page();
    showController(w, 102);
    for (const char* name :
         {"cmbControllerType", "chkControllerVoskVersion", "meControllerFlow", "cmbControllerWaterFlowUnit",
          "txtStationName", "meStationFlow", "cmbStationWaterFlowUnit", "chkStationMasterValve"})
        EXPECT_FALSE(child(page, name)->isEnabled()) << name;
    EXPECT_TRUE(child(page, "txtDeviceContName")->isEnabled());
    EXPECT_TRUE(child(page, "txtDeviceContDescriptionMulti")->isEnabled());
    typeInto(child<QLineEdit>(page, "txtDeviceContName"), "Back lawn");
    EXPECT_EQ(w.net.con(102)->ControllerName(), "Back lawn");
}

// Tab walks the controller's Hardware tab as it reads, from the tab strip on: the controller's name and
// fields, its stations below, then the sensors at the right (the sensors used to come first).
TEST(ControllerPanelScreen, tabOrder_controllerThenStationsThenSensors)
{
    ProgramWindow w;
    QWidget* page = w.screen->page();
    showController(w, 102);
    QStringList order;
    QWidget* strip = w.screen->tabs();
    for (QWidget* at = strip->nextInFocusChain(); at != strip && order.size() < 400; at = at->nextInFocusChain()) {
        if ((at->focusPolicy() & Qt::TabFocus) && at->isVisibleTo(page) && at->isEnabled())
            order << (at->objectName().isEmpty() && at->parentWidget() ? at->parentWidget()->objectName()
                                                                       : at->objectName());
    }
    const auto at = [&](const char* control) { return order.indexOf(QString::fromLatin1(control)); };
    ASSERT_GE(at("cmbSensorType0"), 0) << order.join(u' ').toStdString();
    EXPECT_LT(at("txtDeviceContName"), at("cmbControllerType")) << order.join(u' ').toStdString();
    EXPECT_LT(at("cmbControllerType"), at("lstStationList")) << order.join(u' ').toStdString();
    EXPECT_LT(at("lstStationList"), at("txtStationName")) << order.join(u' ').toStdString();
    EXPECT_LT(at("chkStationMasterValve"), at("cmbSensorType0")) << order.join(u' ').toStdString();
    EXPECT_LT(at("cmbSensorType0"), at("cmbSensorType1")) << order.join(u' ').toStdString();
    // Nothing of the sensors comes before the last station control.
    for (int i = 0; i < at("chkStationMasterValve"); ++i) EXPECT_FALSE(order[i].contains(QLatin1String("Sensor"))) << i;
}
