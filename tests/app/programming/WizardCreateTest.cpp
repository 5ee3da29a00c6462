// The wizard's Create against the Add commands and the panels, inside the main window, offscreen: for
// each model the wizard is walked through its pages by its controls, and the same answers are given
// to the Add command (with its boxes) and to the site, sensor, controller, station and Scheduling
// panels of the Programming screen in a second window; both networks are saved and the saved
// databases must hold the same rows, table by table.

#include "ProgramWindow.h"
#include "WidgetFinders.h"
#include "core/ControllerModels.h"

#include "mainwindow/MenuMgr.h"
#include "programming/wizard/frmWizard.h"
#include "ui/MultiEntry.h"
#include "ui/ocxInputDevice.h"

#include "zamcore/DbSchema.h"
#include "zamcore/ModelShape.h"
#include "zamcore/cStation.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using zamo::MessageBoxes;
using zamtest::BoxKind;
using zamtest::child;
using zamtest::ProgramWindow;
using namespace zamo::programming;
namespace op = zamo::op;

namespace {

// ---- the answers ------------------------------------------------------------------------------------

struct StationSpec {
    QString name; // empty: the name the station is made with
    // Amount and unit are entered separately. The unit is an index into the unit box, and the
    // panels' presenters take the same number.
    double flow = 0;
    int unit = 0;
    bool masterValve = true;
    // Cycle and soak are counts of stepper clicks starting from 0, not durations; the minutes they
    // come to depend on the stepper.
    int cycle = 0;
    int soak = 0;
};

// One controller's answers, read by both the wizard walk and the panels. The Steps fields are
// signed click counts from whatever value the control starts at: -2 is two clicks down, 0 leaves
// it alone.
struct ControllerSpec {
    QString name; // empty: the name the controller is made with
    QString description;
    int countSteps = 0;
    bool newVosk = true;
    int seasonSteps = 0;
    int delaySteps = 0;
    double flow = 0;
    int unit = 0;
    bool individual = true;
    // Individual: station j (from 1) as station(j). All alike: station(1) gives every station's
    // flow, unit, master valve, cycle and soak, and station(j)'s name names station j.
    std::function<StationSpec(int j)> station;
};

// Type and response are the number that ends the name of the radio button to check. The two Steps
// fields are click counts, entered in the wizard only on its flow sensor page.
struct SensorSpec {
    int type = 0;
    int delaySteps = 0;
    int periodSteps = 0;
    int response = 2;
};

struct SiteSpec {
    QString name = QStringLiteral("Hill");
    QString description = QStringLiteral("North slope");
    QString phone = QStringLiteral("555-0199");
    double flow = 120;
    int unit = 1;
    // Each entry is type, delay steps, period steps, response. The third sensor has type 0, not
    // used, so the panels skip it and its response of 2 is never entered there.
    SensorSpec sensors[3] = {{5, 2, 3, 1}, {1, 0, 0, 0}, {0, 0, 0, 2}};
    bool interfaceIsController = true;
    std::vector<ControllerSpec> controllers;
};

// Gives every model the same answers, one controller programmed station by station and one with
// all stations alike, so that both branches of the station mode page are walked. Answers a model
// has no place for are passed over by the code that enters them.
SiteSpec answersFor(zam::EnumControllerType model)
{
    SiteSpec s;
    ControllerSpec first;
    first.name = QStringLiteral("Front");
    first.description = QStringLiteral("By the gate");
    first.countSteps = 1;
    first.newVosk = false;
    first.seasonSteps = -2;
    first.delaySteps = 3;
    first.flow = 25.5;
    first.unit = 0;
    // The values vary with j so that a mix-up between stations shows in the saved rows. Station 1
    // is "Zone 1", flow 1.5, unit 1, master valve, cycle 1, soak 2; station 4 has no name, flow 6,
    // unit 0, no master valve, cycle 0, soak 1.
    first.station = [](int j) {
        return StationSpec{
            j % 2 ? QStringLiteral("Zone %1").arg(j) : QString(), 1.5 * j, j % 2, j % 2 == 1, j % 4, (2 * j) % 7};
    };
    // The name and description stay empty, which covers a controller that keeps the name it is
    // made with.
    ControllerSpec second;
    second.seasonSteps = 1;
    second.unit = 1;
    second.individual = false;
    // Only station 1 gets a name. The other values do not depend on j, so reading them from any
    // station gives the same shared answer.
    second.station = [](int j) {
        return StationSpec{j == 1 ? QStringLiteral("Hedge") : QString(), 3, 1, false, 5, 10};
    };
    s.controllers = {first, second};
    (void)model;
    return s;
}

// ---- the wizard, walked through its controls --------------------------------------------------------

void step(zamo::ocxInputDevice* box, int steps)
{
    // The click signals are emitted directly, so whatever is connected to them works out the new
    // value, as for a real click. Zero steps emit nothing.
    for (int i = 0; i < std::abs(steps); ++i) steps > 0 ? emit box->UpClick() : emit box->DownClick();
}

// Fills in only the page the wizard now shows and does not move on; createByWizard clicks ahead
// after each call. Pages without an answer fall through to the default case and are left as they
// are.
void answerPage(frmWizard& d, const SiteSpec& spec, zam::EnumControllerType model)
{
    const WizardFlow& f = d.flow();
    const WizardFlow::Position at = f.position();
    // Null once the position is past the last controller of the spec. The controller pages use it
    // unchecked, so they depend on kControllerCount having entered exactly the number of
    // controllers in the spec.
    const ControllerSpec* c =
        at.controller < int(spec.controllers.size()) ? &spec.controllers[size_t(at.controller)] : nullptr;
    const auto radio = [&d](const char* name, int id) {
        child<QRadioButton>(&d, QString::fromLatin1(name) + QString::number(id))->setChecked(true);
    };
    switch (at.page) {
    case WizardFlow::kSiteInfo:
        child<QLineEdit>(&d, "txtLocName")->setText(spec.name);
        child<QPlainTextEdit>(&d, "txtLocDescription")->setPlainText(spec.description);
        break;
    case WizardFlow::kComm: child<QLineEdit>(&d, "txtLocTelephone")->setText(spec.phone); break;
    case WizardFlow::kSiteFlow:
        child<zamo::MultiEntry>(&d, "txtLocWaterFlow")->setValue(spec.flow);
        child<QComboBox>(&d, "cmbLocWaterFlowUnits")->setCurrentIndex(spec.unit);
        break;
    case WizardFlow::kSensorType: radio("opnSensorType", spec.sensors[at.sensor].type); break;
    case WizardFlow::kFlowSensor:
        step(child<zamo::ocxInputDevice>(&d, "txtOverflowStartup"), spec.sensors[at.sensor].delaySteps);
        step(child<zamo::ocxInputDevice>(&d, "txtOverflowInterrupt"), spec.sensors[at.sensor].periodSteps);
        break;
    case WizardFlow::kSensorResponse: radio("opnSensorResp", spec.sensors[at.sensor].response); break;
    // This number decides how often the controller pages come round: with two, the expected page
    // lists hold 9,10 twice.
    case WizardFlow::kControllerCount:
        child<QLineEdit>(&d, "txtNumControllers")->setText(QString::number(spec.controllers.size()));
        break;
    case WizardFlow::kControllerAttached: radio("opnCont1Ans", spec.interfaceIsController ? 1 : 0); break;
    case WizardFlow::kControllerInfo:
        // An empty name must leave the field untouched; writing it would wipe out the name the
        // wizard proposes, which the panels' window keeps too.
        if (!c->name.isEmpty()) child<QLineEdit>(&d, "txtContName")->setText(c->name);
        child<QPlainTextEdit>(&d, "txtContDescription")->setPlainText(c->description);
        break;
    case WizardFlow::kControllerType: {
        auto* models = child<QComboBox>(&d, "cmbContType");
        // QComboBox sends activated only when a user chooses, not on setCurrentIndex, so it is
        // emitted by hand. The station count is stepped afterwards because the clicks count from
        // the value shown once the model is chosen.
        models->setCurrentIndex(zamo::modelListIndex(model));
        emit models->activated(zamo::modelListIndex(model));
        step(child<zamo::ocxInputDevice>(&d, "txtContNumberOfStations"), c->countSteps);
        break;
    }
    case WizardFlow::kVoskProduction: radio("opnVoskAnswer", c->newVosk ? 1 : 0); break;
    case WizardFlow::kSeasonDelay:
        step(child<zamo::ocxInputDevice>(&d, "txtSeasonAdjust"), c->seasonSteps);
        step(child<zamo::ocxInputDevice>(&d, "txtValveDelay"), c->delaySteps);
        break;
    case WizardFlow::kControllerFlow:
        child<zamo::MultiEntry>(&d, "txtContWaterFlow")->setValue(c->flow);
        child<QComboBox>(&d, "cmbContWaterFlowUnits")->setCurrentIndex(c->unit);
        break;
    // The button numbers run opposite to the flag: 0 is station by station, 1 is all alike.
    case WizardFlow::kStationMode: radio("opnStnProgAnswer", c->individual ? 0 : 1); break;
    case WizardFlow::kStationName: {
        // The position counts stations from 0, the spec from 1.
        const QString name = c->station(at.station + 1).name;
        if (!name.isEmpty()) child<QLineEdit>(&d, "txtStnName")->setText(name);
        break;
    }
    case WizardFlow::kStationNames: {
        auto* table = child<QTableWidget>(&d, "mfgStnNameTable");
        for (int r = 0; r < table->rowCount(); ++r)
            if (!c->station(r + 1).name.isEmpty()) table->item(r, 0)->setText(c->station(r + 1).name);
        break;
    }
    default: {
        // A negative station index is raised to 0, so such a page reads station(1), which is where
        // the spec keeps the shared values.
        const StationSpec s = c ? c->station(std::max(at.station, 0) + 1) : StationSpec{};
        if (at.page == WizardFlow::kStationFlow) {
            child<zamo::MultiEntry>(&d, "txtStnWaterflow")->setValue(s.flow);
            child<QComboBox>(&d, "txtStnWaterflowUnits")->setCurrentIndex(s.unit);
        } else if (at.page == WizardFlow::kMasterValve) {
            radio("opnMasterValveAnswer", s.masterValve ? 1 : 0);
        } else if (at.page == WizardFlow::kCycleSoak) {
            step(child<zamo::ocxInputDevice>(&d, "txtCycleTime"), s.cycle);
            step(child<zamo::ocxInputDevice>(&d, "txtSoakTime"), s.soak);
        }
        break;
    }
    }
}

// From the Tools menu of the Programming screen; the wizard's pages answered one by one, then Create.
void createByWizard(ProgramWindow& w, const SiteSpec& spec, zam::EnumControllerType model, QStringList& pages)
{
    // The driver must be in place before the menu action opens the dialog. It refers to this
    // function's parameters, so it is valid only while the function runs.
    w.drivers[QStringLiteral("frmWizard")] = [&](QDialog& dialog) {
        auto& d = static_cast<frmWizard&>(dialog);
        // The walk ends when the forward button is disabled, which must be on the summary page.
        // The limit of 200 keeps a wizard that never gets there from hanging the test.
        for (int i = 0; i < 200 && d.navButton(2)->isEnabled(); ++i) {
            answerPage(d, spec, model);
            pages << QString::number(d.pages()->currentIndex());
            d.navButton(2)->click();
        }
        ASSERT_EQ(d.pages()->currentIndex(), WizardFlow::kSummary);
        EXPECT_TRUE(d.createButton()->isVisible());
        d.createButton()->click();
        // Create works once: afterwards neither it nor navButton(1) may be enabled, so the same
        // site cannot be made twice.
        EXPECT_TRUE(d.created());
        EXPECT_FALSE(d.createButton()->isEnabled());
        EXPECT_FALSE(d.navButton(1)->isEnabled());
        d.navButton(3)->click();
    };
    w.window->menuAction(zamo::mnuTools, zamo::kToolsWizardItem)->trigger();
    QApplication::processEvents();
}

// ---- the same answers through the Add command and the panels -----------------------------------------

void run(ProgramWindow& w, const zamo::Op<void()>& command)
{
    w.window->operations().run(command);
    QApplication::processEvents();
}

// Rows count from 1 and the button names from 0, so chooseDevice(2) checks opnDevice1. The row is
// captured by value because the driver runs after this function has returned.
std::function<void(QDialog&)> chooseDevice(int row)
{
    return [row](QDialog& d) {
        child<QRadioButton>(&d, QStringLiteral("opnDevice%1").arg(row - 1))->setChecked(true);
        child<QPushButton>(&d, "cmdOK")->click();
    };
}

// Picks the model and then steps the station count, in the same order as the wizard's
// kControllerType page, so both windows arrive at the same number of stations.
std::function<void(QDialog&)> newController(zam::EnumControllerType model, int countSteps)
{
    return [=](QDialog& d) {
        auto* models = child<QComboBox>(&d, "cmbControllerType");
        models->setCurrentIndex(zamo::modelListIndex(model));
        emit models->activated(zamo::modelListIndex(model));
        step(child<zamo::ocxInputDevice>(&d, "txtNumberOfStations"), countSteps);
        child<QPushButton>(&d, "cmdOK")->click();
    };
}

// The counterpart of step() for presenters, which take a direction per call: repeat(-2, f) calls
// f(-1) twice, and repeat(0, f) does nothing.
void repeat(int steps, const std::function<void(int)>& f)
{
    for (int i = 0; i < std::abs(steps); ++i) f(steps > 0 ? +1 : -1);
}

// Expects the controller just added to be the selected device, since the hardware calls name no
// controller. It ends on the Scheduling tab for models that have those answers, so the caller must
// navigate back before adding another.
void panelsForController(ProgramWindow& w, const ControllerSpec& c, zam::EnumControllerType model, qint32 id)
{
    HardwarePresenter& hw = w.screen->hardware();
    ControllerPresenter& ct = w.screen->controller();
    if (!c.name.isEmpty()) hw.commitField(TextField::ControllerName, c.name);
    hw.commitField(TextField::ControllerDescription, c.description);
    // Only a "no" is entered. A "yes" relies on a new controller starting with the flag set.
    if (model == zam::eVoskController && !c.newVosk) ct.EditNewVoskFlag(false);
    // The unit goes in before the amount, so that the amount is entered in the unit it is meant
    // in.
    ct.ChangeControllerFlowUnit(c.unit);
    ct.EditControllerFlow(c.flow);
    const auto controller = w.net.con(id);
    // Taken from the network, not the spec, because the number depends on the model as well as on
    // the steps clicked.
    const int stations = controller->Stations()->count();
    for (int row = 0; row < stations; ++row) {
        const StationSpec s = c.station(row + 1);
        const StationSpec all = c.individual ? s : c.station(1);
        // The station edits below take no row; they act on the station selected here.
        ct.SelectStation(row);
        if (!s.name.isEmpty()) ct.EditStationName(s.name);
        ct.ChangeStationFlowUnit(all.unit);
        ct.EditStationFlow(all.flow);
        if (zam::modelShapeOf(model).hasMasterValve) ct.EditStationMasterValve(all.masterValve);
    }
    if (model == zam::eDaxController) return;
    // The Scheduling tab: season adjust, valve delay, and a Vosk's cycle and soak.
    w.go(zamo::Level::Programs, id);
    SchedulePresenter& sc = w.screen->schedule();
    repeat(c.seasonSteps, [&](int d) { sc.StepSeasonAdjust(d); });
    repeat(c.delaySteps, [&](int d) { sc.StepValveDelay(d); });
    if (model != zam::eVoskController) return;
    for (int row = 0; row < stations; ++row) {
        const StationSpec s = c.individual ? c.station(row + 1) : c.station(1);
        // Stepped in the cell's stepper from 0, committed when it closes.
        const auto stepper = [&](int steps, RunColumnKind kind) {
            // With no steps the cell is never committed, just as a stepper nobody clicked changes
            // nothing.
            if (steps == 0) return;
            int shown = 0;
            // Each click goes through steppedCycleSoak, so the result is not assumed to equal the
            // number of clicks. Only the final value is committed.
            repeat(steps, [&](int d) { shown = steppedCycleSoak(shown, d); });
            sc.EditSummaryCycleSoak(row, runColumnIndex(kind), shown);
        };
        stepper(s.cycle, RunColumnKind::Cycle);
        stepper(s.soak, RunColumnKind::Soak);
    }
}

void createByAddAndPanels(ProgramWindow& w, const SiteSpec& spec, zam::EnumControllerType model)
{
    // The site, from the system's Hardware tab.
    w.go(zamo::Level::System, 1);
    w.window->operations().run(op::ShowHardwareTab);
    // The answer to the box is lined up first, because the box comes up while the command runs.
    w.boxes->expectBox(BoxKind::Standard, 780, MessageBoxes::Yes);
    run(w, op::AddDevice);
    // Adding leaves the new site selected; its ID is kept because the controllers move the
    // selection away.
    const qint32 siteID = w.mgr().ProgramDeviceID();
    HardwarePresenter& hw = w.screen->hardware();
    hw.commitField(TextField::SiteName, spec.name);
    hw.commitField(TextField::SiteDescription, spec.description);
    hw.EditSitePhoneNumber(spec.phone);
    hw.ChangeSiteFlowUnit(spec.unit);
    hw.EditSiteFlow(spec.flow);
    for (int input = 0; input < 3; ++input) {
        const SensorSpec& s = spec.sensors[input];
        if (s.type == 0) continue;
        hw.EditSensorType(input, s.type);
        repeat(s.delaySteps, [&](int d) { hw.StepSensorTriggerDelay(d, input); });
        repeat(s.periodSteps, [&](int d) { hw.StepSensorShutdownTime(d, input); });
        hw.EditSensorResponse(input, s.response);
    }
    // The controllers, from the site's Hardware tab: the first installs the site interface.
    for (size_t k = 0; k < spec.controllers.size(); ++k) {
        const ControllerSpec& c = spec.controllers[k];
        // The previous controller left the window on its own level, so each pass returns to the
        // site first.
        w.go(zamo::Level::Site, siteID);
        w.window->operations().run(op::ShowHardwareTab);
        w.drivers[QStringLiteral("frmProgEdit")] = chooseDevice(2);
        if (k == 0)
            w.boxes->expectBox(BoxKind::Standard, 786,
                               spec.interfaceIsController ? MessageBoxes::Yes : MessageBoxes::No);
        w.drivers[QStringLiteral("frmControllerEdit")] = newController(model, c.countSteps);
        run(w, op::AddDevice);
        // Stops here if no controller was made; otherwise the selected ID would belong to another
        // device and the edits would go there.
        ASSERT_EQ(w.mgr().ProgramLevel(), zamo::Level::Controller);
        panelsForController(w, c, model, w.mgr().ProgramDeviceID());
    }
}

// ---- the saved databases ------------------------------------------------------------------------------

// Every table of the saved file, each row as one text, in the order of its columns.
std::map<QString, QStringList> savedRows(zam::cSystem& system, const QString& path)
{
    // The file is created with its tables first, and the save then fills it.
    zam::db::Schema::createTemplate(path);
    EXPECT_TRUE(system.SaveDB(path));
    std::map<QString, QStringList> out;
    const QString name = QStringLiteral("wizard-compare-") + path;
    {
        // The connection is named after the file, so the two saves never share one. The inner
        // scope destroys the database handle and its queries before removeDatabase, which Qt
        // requires.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
        QSqlQuery tables(db);
        tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
        QStringList names;
        while (tables.next()) names << tables.value(0).toString();
        for (const QString& table : names) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(table));
            QStringList rows;
            while (q.next()) {
                QStringList cells;
                for (int i = 0; i < q.record().count(); ++i) cells << q.value(i).toString();
                // Each network draws its own identity, and each save stamps its time: not what was made.
                if (table == QLatin1String("SystemValues") && !cells.isEmpty() &&
                    (cells.first() == QLatin1String(zam::db::kNetworkIdentityKey) ||
                     cells.first() == QLatin1String(zam::db::kLastSavedKey)))
                    continue;
                rows << cells.join(QLatin1Char('|'));
            }
            // SELECT without ORDER BY promises no order, so the rows are sorted as text to make
            // the lists comparable.
            rows.sort();
            out[table] = rows;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}

// Rows hold their IDs, so both windows must hand out the same ones. Call it on a fresh window
// before anything is made. Each table gets its own start, 100 apart per table number.
void sameCounters(ProgramWindow& w)
{
    // Above every ID the network holds, and the same in both windows.
    for (int table :
         {zam::Sites_tt, zam::Controllers_tt, zam::Programs_tt, zam::StartTimes_tt, zam::Stations_tt, zam::RunTimes_tt})
        w.net.system->setNextID(table, 5000 + 100 * table);
}

} // namespace

TEST(WizardCreate, eachModel_makesTheSiteTheAddCommandsAndPanelsMake_savedDatabasesEqual)
{
    const struct {
        zam::EnumControllerType model;
        const char* pages;
    } cases[] = {
        // Sensor 1 the flow sensor (4, 5, 6), sensor 2 rain (4, 6), sensor 3 not used (4); then the
        // two controllers: station by station, then all alike.
        {zam::eDaxController,
         "0,1,2,3,4,5,6,4,6,4,7,8,9,10,13,14,15,17,15,17,15,17,15,17,15,17,15,17,15,17,15,17,15,17,"
         "9,10,13,14,16,17"},
        {zam::eKelvoController, "0,1,2,3,4,5,6,4,6,4,7,8,9,10,12,13,14,15,17,18,15,17,18,15,17,18,15,17,18,15,17,18,15,"
                                "17,18,9,10,12,13,14,16,17,18"},
        {zam::eVoskController, nullptr},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        const SiteSpec spec = answersFor(c.model);
        ProgramWindow wizard;
        sameCounters(wizard);
        wizard.go(zamo::Level::System, 1);
        QStringList pages;
        createByWizard(wizard, spec, c.model, pages);
        // The Vosk's page order is not checked; its saved rows still are.
        if (c.pages) {
            EXPECT_EQ(pages.join(QLatin1Char(',')).toStdString(), c.pages);
        }
        EXPECT_TRUE(wizard.services.system->saveDirty());
        // The new site is shown, on its Hardware tab.
        EXPECT_EQ(wizard.mgr().ProgramLevel(), zamo::Level::Site);
        // The site is the first one made after sameCounters, so it has exactly the starting ID.
        EXPECT_EQ(wizard.mgr().ProgramDeviceID(), 5000 + 100 * zam::Sites_tt);
        EXPECT_EQ(wizard.mgr().selectedTabKey(), "H");

        ProgramWindow panels;
        sameCounters(panels);
        createByAddAndPanels(panels, spec, c.model);

        const auto a = savedRows(*wizard.services.system, dir.filePath(QStringLiteral("wizard%1.mdb").arg(c.model)));
        const auto b = savedRows(*panels.services.system, dir.filePath(QStringLiteral("panels%1.mdb").arg(c.model)));
        // Checked before the loop, as b.at() throws for a table the panels' file does not hold.
        ASSERT_EQ(a.size(), b.size());
        int rows = 0;
        for (const auto& [table, wizardRows] : a) {
            const QStringList& panelRows = b.at(table);
            QStringList onlyWizard, onlyPanels;
            for (const QString& r : wizardRows)
                if (!panelRows.contains(r)) onlyWizard << r;
            for (const QString& r : panelRows)
                if (!wizardRows.contains(r)) onlyPanels << r;
            // The two lists ignore repeats: a row saved twice by one window and once by the other
            // leaves both empty. Comparing the sizes, 2 against 1, catches that.
            EXPECT_TRUE(onlyWizard.isEmpty() && onlyPanels.isEmpty() && wizardRows.size() == panelRows.size())
                << table.toStdString() << "\n  wizard only: " << onlyWizard.join("\n               ").toStdString()
                << "\n  panels only: " << onlyPanels.join("\n               ").toStdString();
            rows += int(wizardRows.size());
        }
        // Two empty saves would also be equal, so a fair number of rows is demanded.
        EXPECT_GT(rows, 100);
        // The site is there, with what the wizard asked.
        const auto site = wizard.net.sit(5000 + 100 * zam::Sites_tt);
        ASSERT_TRUE(site);
        EXPECT_EQ(site->SiteName(), "Hill");
        EXPECT_EQ(site->PhoneNumber(), "555-0199");
        EXPECT_EQ(wizard.services.system->Controllers()->CountBySite(site->sitEID()), 2);
    }
}
