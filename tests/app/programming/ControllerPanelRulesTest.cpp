// A controller's Hardware tab without widgets: the controller frame's fill and edits, the model
// change, the station list and one station's edits, for both user levels and every flow setting.

#include "PrivilegeCheck.h"
#include "ProgramNetwork.h"
#include "ScriptedBoxes.h"

#include "programming/ProgramContent.h"
#include "programming/device/ControllerPresenter.h"
#include "programming/device/HardwarePresenter.h"

#include "core/NetworkNotifier.h"
#include "core/ResourceTexts.h"
#include "core/TypedEntry.h"

#include "zamcore/ModelShape.h"
#include "zamcore/cProgram.h"
#include "zamcore/cStation.h"

#include <gtest/gtest.h>

using namespace zamo::programming;
using zamo::Level;
using zamo::MessageBoxes;
using zamtest::BoxKind;

namespace {

constexpr zamo::Privilege kAdmin = zamo::Privilege::Administrator;
constexpr zamo::Privilege kUser = zamo::Privilege::User;

// The Hardware tab's other frames: nothing of them matters here. The controller's frames are filled by
// their presenter, as the tab's panel has them filled.
struct QuietHardwareView : HardwareView {
    // Set by Panel once the ControllerPresenter exists. That presenter takes the HardwarePresenter
    // in its constructor, and the HardwarePresenter takes this view, so the link back can only be
    // made last. It is null until then and used unchecked, so nothing may be shown earlier.
    ControllerPresenter* controller = nullptr;
    void showLayout(const HardwareLayoutContent&) override {}
    void showSystem(const SystemHardwareFill&) override {}
    void showSite(const SiteHardwareFill&) override {}
    void showControllerFrames(qint32 controllerID, bool admin) override
    {
        // Panel::show() calls only the HardwarePresenter; this call is where the fill passes on to
        // the ControllerPresenter, with the ID and level the first one settled.
        controller->FillControllerHardware(controllerID, admin);
    }
    void showSensors(const SensorFill&) override {}
    void showSensorRow(int, const SensorRowFill&) override {}
    void setFieldText(TextField, const QString&) override {}
    void setSiteFlow(double) override {}
    void setSitePhone(bool, bool, const QString&) override {}
    void setSyncStart(const QString&) override {}
    void setSyncPeriod(const QString&) override {}
    void setDaysToVerify(int) override {}
    void setTesting(bool) override {}
};

// The controller's frames as the presenter sees them; the flow entries echo a value set into them
// back as a change, as the real entries do.
struct FakeControllerView : ControllerView {
    // Null until the end of Panel's constructor. Both flow setters call through it unchecked, so
    // the presenter must not set a flow while it is being built.
    ControllerPresenter* mgr = nullptr;
    ControllerFill controller;
    StationListFill list;
    StationDetailsFill details;
    // The start values -1 and -2 in this view match no flow or row that a test expects, so a value
    // the presenter never sent can not pass for a right one.
    double controllerFlow = -1, stationFlow = -1;
    int modelShown = -2;
    // Written only by selectModel(), not by a fill. A test sets it to the model the user picked
    // and then sees whether the presenter turned the choice back.
    zam::EnumControllerType modelSelected = zam::eNoController;
    QString stationName;
    bool masterValve = false;

    void showController(const ControllerFill& f) override
    {
        controller = f;
        modelShown = f.modelIndex;
        // This runs EditControllerFlow() while the presenter is still inside its fill. The
        // presenter has to tell this echo from typing, or merely showing a controller would mark
        // the network for saving.
        setControllerFlow(f.flow);
    }
    void setControllerFlow(double flow) override
    {
        // The value is kept before the echo goes out. If the presenter answers the echo with
        // another setControllerFlow(), the inner value is the later one and must stay; storing
        // after the call would put the older one back.
        controllerFlow = flow;
        mgr->EditControllerFlow(flow);
    }
    void selectModel(zam::EnumControllerType model) override { modelSelected = model; }
    void showStationList(const StationListFill& f) override { list = f; }
    void selectStationRow(int row) override { selectedRow = row; }
    int selectedRow = -2;
    void showStationDetails(const StationDetailsFill& f) override
    {
        details = f;
        // Without a station only details changes: stationName, masterValve and stationFlow keep
        // what the station before left in them, so they mean something only while
        // details.hasStation is true.
        if (!f.hasStation) return;
        stationName = f.name;
        masterValve = f.masterValve;
        setStationFlow(f.flow);
    }
    void setStationFlow(double flow) override
    {
        stationFlow = flow;
        mgr->EditStationFlow(flow);
    }
    // Unlike the flows, a name set here is not echoed as an edit; the same holds for the master
    // valve below.
    void setStationName(const QString& name) override { stationName = name; }
    // The row counts from 0 and is not checked, so it must lie within the list last given to
    // showStationList().
    void setStationRow(int row, const QString& text) override { list.rows[row] = text; }
    void setMasterValve(bool checked) override { masterValve = checked; }
};

// Both presenters of the Hardware tab over a test network, with the two fake views in place of
// widgets. A test prepares devices in net, calls show(), edits through mgr, then reads view for
// what the user sees and net for what was stored. The presenters hold pointers and references to
// the members above them, so they are declared last and destroyed first. The callbacks capture
// this, so a Panel must stay where it was built.
struct Panel {
    zamtest::ProgramNetwork net;
    std::shared_ptr<zamo::TextProvider> texts = zamo::createTextProvider(0);
    zamtest::ScriptedBoxes boxes{texts};
    // A test may change this after construction and the next privilege check follows it: the
    // tables show the tab as an administrator and then edit as a normal user.
    zamo::Privilege userLevel = zamo::Privilege::Administrator;
    // Read anew at each call through the seams. In these tests 0 offers GPM and GPH, 1 offers
    // L/min alone, and 2 stands for cubic metres.
    int flowSetting = 0;
    QList<int> stationCounts; // the station-count box's next answers
    int modelChanges = 0;
    zamo::NetworkNotifier& notifier = net.notifier;
    QuietHardwareView hardwareView;
    FakeControllerView view;
    std::unique_ptr<HardwarePresenter> hardware;
    std::unique_ptr<ControllerPresenter> mgr;

    Panel()
    {
        const auto privilege = zamtest::privilegeCheck(userLevel, boxes, *texts);
        HardwarePresenter::Seams h;
        h.texts = texts.get();
        h.boxes = &boxes;
        h.hasPrivilege = privilege;
        h.flowSetting = [this] { return zamo::flowSettingOf(flowSetting); };
        hardware = std::make_unique<HardwarePresenter>(net.ports(), std::move(h), hardwareView);

        ControllerPresenter::Seams s;
        s.texts = texts.get();
        s.boxes = &boxes;
        s.hasPrivilege = privilege;
        s.flowSetting = [this] { return zamo::flowSettingOf(flowSetting); };
        // Answers are used up from the front. With none left it gives -1, which stands for a
        // cancelled box, so a test that expects a new station count must queue it before the model
        // change.
        s.inputNumberOfStations = [this](int) { return stationCounts.isEmpty() ? -1 : stationCounts.takeFirst(); };
        // The other screens are told of the new model, once the tab shows it.
        QObject::connect(&notifier, &zamo::NetworkNotifier::devicesChanged, [this](zamo::DeviceRef device) {
            // Counts each devicesChanged signal, whatever its cause. The handler uses mgr, which
            // is made only after this connection, so no signal may come during construction. The
            // row check holds the presenter to an order: going from 16 stations to 6, the list
            // must already have 6 rows when the signal arrives.
            ++modelChanges;
            EXPECT_EQ(device, (zamo::DeviceRef{Level::Controller, mgr->controllerID()}));
            EXPECT_EQ(view.list.rows.size(), size_t(net.con(mgr->controllerID())->Stations()->count()));
        });
        mgr = std::make_unique<ControllerPresenter>(net.ports(), std::move(s), *hardware, view);
        hardwareView.controller = mgr.get();
        view.mgr = mgr.get();
    }
    void show(qint32 controllerID) { hardware->FillHardwareTab({Level::Controller, controllerID}); }
    // Where this is called decides what is tested: before show(), the fill itself must leave no
    // mark; after show(), only the edits that follow are judged.
    void clearMarks()
    {
        net.system->setsaveDirty(false);
        net.verify->setNeedToRunVer(false);
    }
    bool saved() const { return net.system->saveDirty(); }
    bool verify() const { return net.verify->NeedToRunVer(); }
};

} // namespace

TEST(ControllerPanel, fill_showsTheControllerAndWritesOnlyTheNeverChosenUnit)
{
    Panel p;
    const auto lawn = p.net.con(102);
    lawn->setWaterFlow(12.5f);
    // Unit codes count from 1 in the order of the list, so 0 means none was chosen. The fill shows
    // index 0 (GPM) and stores code 1, yet leaves the save mark clear.
    lawn->setWaterFlowUnits(0);
    lawn->setNewVoskFlag(true);
    lawn->setDesciption("by the pond");
    p.clearMarks();
    p.show(102);
    EXPECT_TRUE(p.hardware->HardwarePanelReady());
    const ControllerFill& f = p.view.controller;
    EXPECT_TRUE(f.admin);
    EXPECT_EQ(f.name, "Lawn");
    EXPECT_EQ(f.description, "by the pond");
    EXPECT_EQ(f.models, (QStringList{"Dax", "Vosk", "Kelvo"}));
    // The index follows the order of the models above: Dax 0, Vosk 1, Kelvo 2.
    EXPECT_EQ(f.modelIndex, 1);
    EXPECT_EQ(f.flow, 12.5); // as stored, never made whole
    EXPECT_EQ(f.flowTag, "12.5");
    EXPECT_EQ(f.units, (QStringList{"GPM", "GPH"}));
    EXPECT_EQ(f.unitIndex, 0);
    EXPECT_EQ(lawn->WaterFlowUnits(), 1);
    EXPECT_TRUE(f.voskVisible);
    EXPECT_TRUE(f.voskChecked);
    // Neither the fill nor its flow's echo is an edit.
    EXPECT_FALSE(p.saved());
    EXPECT_FALSE(p.verify());
    // The fake view echoed 12.5 into EditControllerFlow() during the fill. Typing an unchanged
    // flow does set the save mark (see "typed the same" in the next test), so the clear mark above
    // shows that the echo was ignored, not merely found equal.
    EXPECT_FLOAT_EQ(lawn->WaterFlowSingle(), 12.5f);

    // A Dax: no later-production box; a normal user: the administrator's controls off.
    p.userLevel = zamo::Privilege::User;
    p.show(103);
    EXPECT_FALSE(p.view.controller.voskVisible);
    EXPECT_FALSE(p.view.controller.voskChecked);
    EXPECT_FALSE(p.view.controller.admin);
    EXPECT_FALSE(p.view.list.nameEnabled);
    EXPECT_FALSE(p.view.list.masterValveEnabled);
    EXPECT_EQ(p.view.controller.modelIndex, 0);
    EXPECT_FALSE(p.saved());

    // Showing a Vosk without the flag after one with it changes neither.
    p.userLevel = zamo::Privilege::Administrator;
    p.net.con(201)->setNewVoskFlag(false);
    p.show(102);
    p.show(201);
    EXPECT_FALSE(p.view.controller.voskChecked);
    EXPECT_TRUE(lawn->NewVoskFlag());
    EXPECT_FALSE(p.net.con(201)->NewVoskFlag());
    EXPECT_FALSE(p.saved());

    // A unit beyond the list becomes the first (litres hold one unit), without the save mark.
    p.flowSetting = 1;
    // Code 2 would be index 1, but the list for litres ends at index 0. The fill falls back to
    // index 0 and rewrites the code as 1.
    lawn->setWaterFlowUnits(2);
    p.show(102);
    EXPECT_EQ(p.view.controller.unitIndex, 0);
    EXPECT_EQ(lawn->WaterFlowUnits(), 1);
    EXPECT_EQ(p.view.controller.units, (QStringList{"L/min"}));
    EXPECT_FALSE(p.saved());
}

TEST(ControllerPanel, flowAndUnitEdits_table)
{
    // Each row starts from a stored flow and unit, makes one edit and lists what is left. GPM to
    // GPH multiplies by 60 (10 becomes 600, code 1 becomes 2) and the way back divides. An
    // accepted edit sets the save mark even when nothing changes, while the verify mark needs a
    // changed value. In the row with a stored second unit, show() has already turned code 2 into
    // 1, so choosing index 0 converts nothing and the flow stays 10.
    const struct {
        const char* what;
        int setting;
        float stored;
        qint16 unit;
        zamo::Privilege userLevel;
        bool isUnit; // a unit choice (value = index), else a typed flow
        double value;
        float flowAfter;
        qint16 unitAfter;
        bool saved, verify;
        // The number of the message box a refusal shows, or 0 when no box may appear.
        int deniedBox;
    } cases[] = {
        {"typed 20", 0, 12.5f, 1, kAdmin, false, 20, 20.f, 1, true, true, 0},
        {"typed the same", 0, 20.f, 1, kAdmin, false, 20, 20.f, 1, true, false, 0},
        {"GPM to GPH", 0, 10.f, 1, kAdmin, true, 1, 600.f, 2, true, true, 0},
        {"GPH to GPM", 0, 600.f, 2, kAdmin, true, 0, 10.f, 1, true, true, 0},
        {"GPM again", 0, 10.f, 1, kAdmin, true, 0, 10.f, 1, true, false, 0},
        {"litres, one unit", 1, 10.f, 1, kAdmin, true, 0, 10.f, 1, true, false, 0},
        {"a stored second unit under litres", 1, 10.f, 2, kAdmin, true, 0, 10.f, 1, true, false, 0},
        {"a normal user types", 0, 10.f, 1, kUser, false, 30, 10.f, 1, false, false, 734},
        {"a normal user types over 2.1", 0, 2.1f, 1, kUser, false, 30, 2.1f, 1, false, false, 734},
        {"a normal user chooses", 0, 10.f, 1, kUser, true, 1, 10.f, 1, false, false, 734},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Panel p;
        p.flowSetting = c.setting;
        const auto lawn = p.net.con(102);
        lawn->setWaterFlow(c.stored);
        lawn->setWaterFlowUnits(c.unit);
        p.show(102);
        // The fill may rewrite a unit, so the marks are cleared after it. The user level drops
        // only after that, so the refusal under test comes from the edit and not from the fill.
        p.clearMarks();
        p.userLevel = c.userLevel;
        if (c.deniedBox) p.boxes.expectBox(BoxKind::Standard, c.deniedBox, MessageBoxes::Ok);
        if (c.isUnit)
            p.mgr->ChangeControllerFlowUnit(int(c.value));
        else
            p.mgr->EditControllerFlow(c.value);
        EXPECT_FLOAT_EQ(lawn->WaterFlowSingle(), c.flowAfter);
        EXPECT_EQ(lawn->WaterFlowUnits(), c.unitAfter);
        EXPECT_EQ(p.saved(), c.saved);
        EXPECT_EQ(p.verify(), c.verify);
        // The entry shows the flow as it was typed, not the single's 2.0999999046.
        EXPECT_EQ(p.view.controllerFlow, zamo::decimalOfSingle(c.flowAfter));
    }
}

TEST(ControllerPanel, laterVoskBox_storesTheFlagAndClearsTheDelay_onlyForAnAdministrator)
{
    Panel p;
    const auto pump = p.net.con(201);
    pump->setNewVoskFlag(false);
    pump->setValveDelay(60);
    p.show(201);
    p.clearMarks();
    p.mgr->EditNewVoskFlag(true);
    EXPECT_TRUE(pump->NewVoskFlag());
    // Setting the flag drops the stored delay of 60 to 0. The change needs saving but no new
    // verification.
    EXPECT_EQ(pump->ValveDelay(), 0);
    EXPECT_TRUE(p.saved());
    EXPECT_FALSE(p.verify());

    p.userLevel = zamo::Privilege::User;
    // The delay is put back to 60 so that a refused edit which still cleared it would show.
    pump->setValveDelay(60);
    p.boxes.expectBox(BoxKind::Standard, 734, MessageBoxes::Ok);
    p.mgr->EditNewVoskFlag(false);
    EXPECT_TRUE(pump->NewVoskFlag());
    EXPECT_EQ(pump->ValveDelay(), 60);
    // This was false when 201 was first shown, and only showController() replaces it, so true here
    // means the frame was filled again from the stored flag.
    EXPECT_TRUE(p.view.controller.voskChecked);
}

TEST(ControllerPanel, modelChange_voskOf16ToKelvoOf6_andEveryWayOut)
{
    Panel p;
    const auto c = p.net.controller(905, 20, 9, zam::eVoskController, "Sixteen", 16);
    c->setWaterFlow(30.f);
    c->setValveDelay(45);
    p.show(905);
    p.clearMarks();

    // The same model: nothing asked.
    p.mgr->ChangeControllerModel(zam::eVoskController);
    EXPECT_EQ(p.modelChanges, 0);

    // No to the question: the list shows Vosk again.
    p.view.modelSelected = zam::eKelvoController;
    p.boxes.expectBox(BoxKind::Standard, 793, MessageBoxes::No);
    p.mgr->ChangeControllerModel(zam::eKelvoController);
    EXPECT_EQ(p.view.modelSelected, zam::eVoskController);
    EXPECT_EQ(c->ControllerType(), zam::eVoskController);
    EXPECT_EQ(c->Stations()->count(), 16);

    // Yes, then the count box cancelled: the same.
    p.view.modelSelected = zam::eKelvoController;
    // stationCounts is still empty, so the count box answers -1. Nothing may be changed before
    // that answer, or the 16 stations would be lost on a cancel.
    p.boxes.expectBox(BoxKind::Standard, 793, MessageBoxes::Yes);
    p.mgr->ChangeControllerModel(zam::eKelvoController);
    EXPECT_EQ(p.view.modelSelected, zam::eVoskController);
    EXPECT_EQ(c->Stations()->count(), 16);
    EXPECT_FALSE(p.saved());

    // A normal user is refused before the question.
    p.userLevel = zamo::Privilege::User;
    p.boxes.expectBox(BoxKind::Standard, 734, MessageBoxes::Ok);
    // Only box 734 is expected: the refusal has to come before question 793, which is not scripted
    // here.
    p.mgr->ChangeControllerModel(zam::eKelvoController);
    EXPECT_EQ(c->ControllerType(), zam::eVoskController);
    p.userLevel = zamo::Privilege::Administrator;

    // Yes and 6 stations.
    p.stationCounts = {6};
    p.boxes.expectBox(BoxKind::Standard, 793, MessageBoxes::Yes);
    p.mgr->ChangeControllerModel(zam::eKelvoController);
    // The count runs over the whole test, so 1 also shows that none of the earlier ways out sent a
    // signal.
    EXPECT_EQ(p.modelChanges, 1);
    EXPECT_EQ(c->ControllerType(), zam::eKelvoController);
    EXPECT_EQ(c->Programs()->count(), 3);
    for (const auto& program : *c->Programs()) {
        EXPECT_EQ(program->StartTimes()->count(), 4);
        // Run times follow the number of stations, one for each of the 6, while the programs (3)
        // and start times (4) do not depend on the answer.
        EXPECT_EQ(program->RunTimes()->count(), 6);
    }
    ASSERT_EQ(c->Stations()->count(), 6);
    // The stations are made anew with default names, whereas the controller's own name, flow and
    // valve delay below survive the change.
    EXPECT_EQ(c->Stations()->Item(1)->StationName(), p.net.system->Controllers()->DefaultStationName(1));
    EXPECT_EQ(c->ControllerName(), "Sixteen");
    EXPECT_FLOAT_EQ(c->WaterFlowSingle(), 30.f);
    EXPECT_EQ(c->ValveDelay(), 45);
    EXPECT_TRUE(p.saved());
    EXPECT_FALSE(p.verify());
    // The panel shows the new model and its stations.
    EXPECT_EQ(p.view.controller.modelIndex, 2);
    EXPECT_EQ(p.view.list.rows.size(), 6);
    EXPECT_FALSE(p.view.controller.voskVisible);
}

TEST(ControllerPanel, stationList_andDetails_showWithoutWriting)
{
    Panel p;
    const auto lawn = p.net.con(102);
    lawn->Stations()->Item(5)->setStationName("Roses");
    lawn->Stations()->Item(5)->setWaterFlow(4.5f);
    lawn->Stations()->Item(5)->setWaterFlowUnits(3); // beyond the gallon list: shown as GPM, code 1
    p.clearMarks();
    p.show(102);
    ASSERT_EQ(p.view.list.rows.size(), 8);
    EXPECT_TRUE(p.view.list.rows[0].startsWith("(01) "));
    EXPECT_EQ(p.view.list.rows[4], "(05) Roses");
    // The list keeps room for a new station's row as any language names it.
    EXPECT_EQ(p.view.list.givenRows, QStringList({"(00) Station 00", "(00) Station 00", "(00) Stazione 00",
                                                  "(00) Station 00", QStringLiteral("(00) Estación 00")}));
    EXPECT_TRUE(p.view.list.masterValveEnabled);
    EXPECT_EQ(p.view.details.countText, "Total number of stations:  8");
    EXPECT_EQ(p.view.details.numberText, "Station number:\u00A001");
    // A fill selects the first row by itself, so the details above belong to station 1 before any
    // SelectStation().
    EXPECT_EQ(p.mgr->stationRow(), 0);

    // Row 4 shows station 5 and makes it current.
    p.mgr->SelectStation(4);
    EXPECT_EQ(p.view.details.name, "Roses");
    EXPECT_EQ(p.view.details.numberText, "Station number:\u00A005");
    EXPECT_DOUBLE_EQ(p.view.stationFlow, 4.5);
    EXPECT_EQ(p.view.details.unitIndex, 0);
    EXPECT_EQ(lawn->Stations()->Item(5)->WaterFlowUnits(), 1);
    // The current station is kept by a key made from its StationID, not by its row or number.
    EXPECT_EQ(lawn->Stations()->CurrentKey(), zam::Stations::keyOf(lawn->Stations()->Item(5)->StationID()));
    // Showing a station is no edit.
    EXPECT_FALSE(p.saved());
    EXPECT_FALSE(p.verify());

    // A Dax: the master valve clear and off for every station, whatever the station holds.
    const auto beds = p.net.con(103);
    for (const auto& s : *beds->Stations()) s->setMasterValve(true);
    p.show(103);
    EXPECT_FALSE(p.view.list.masterValveEnabled);
    EXPECT_FALSE(p.view.details.masterValve);
    // Even an administrator's tick is dropped for a Dax, without a message box: the entry stays
    // clear and nothing is marked for saving.
    p.mgr->EditStationMasterValve(true);
    EXPECT_FALSE(p.view.masterValve);
    EXPECT_FALSE(p.saved());
}

TEST(ControllerPanel, stationEdits_table)
{
    // Each row holds its edit as a function, because flows, units, valves and names go through
    // different methods. The factor is 60 again: 2.5 GPM is 150 GPH. Unlike the controller's unit,
    // choosing the station's present unit again leaves the save mark clear. Under cubic metres the
    // stored unit ends as 0, where the other settings store the index plus one.
    const struct {
        const char* what;
        int setting;
        float flow;
        qint32 unit;
        zamo::Privilege userLevel;
        std::function<void(ControllerPresenter&)> edit;
        float flowAfter;
        qint32 unitAfter;
        bool saved, verify;
        int box;
    } cases[] = {
        {"typed 3", 0, 2.5f, 1, kAdmin, [](ControllerPresenter& m) { m.EditStationFlow(3); }, 3.f, 1, true, true, 0},
        {"typed the same", 0, 2.5f, 1, kAdmin, [](ControllerPresenter& m) { m.EditStationFlow(2.5); }, 2.5f, 1, true,
         false, 0},
        {"GPH", 0, 2.5f, 1, kAdmin, [](ControllerPresenter& m) { m.ChangeStationFlowUnit(1); }, 150.f, 2, true, true,
         0},
        {"GPM", 0, 150.f, 2, kAdmin, [](ControllerPresenter& m) { m.ChangeStationFlowUnit(0); }, 2.5f, 1, true, true,
         0},
        {"GPM chosen again", 0, 2.5f, 1, kAdmin, [](ControllerPresenter& m) { m.ChangeStationFlowUnit(0); }, 2.5f, 1,
         false, false, 0},
        {"cubic metres", 2, 2.5f, 5, kAdmin, [](ControllerPresenter& m) { m.ChangeStationFlowUnit(0); }, 2.5f, 0, false,
         false, 0},
        {"master valve off", 0, 2.5f, 1, kAdmin, [](ControllerPresenter& m) { m.EditStationMasterValve(false); }, 2.5f,
         1, true, false, 0},
        {"a normal user types", 0, 2.5f, 1, kUser, [](ControllerPresenter& m) { m.EditStationFlow(9); }, 2.5f, 1, false,
         false, 734},
        {"a normal user types over 2.1", 0, 2.1f, 1, kUser, [](ControllerPresenter& m) { m.EditStationFlow(9); }, 2.1f,
         1, false, false, 734},
        {"a normal user's master valve", 0, 2.5f, 1, kUser,
         [](ControllerPresenter& m) { m.EditStationMasterValve(false); }, 2.5f, 1, false, false, 734},
        {"a normal user's name", 0, 2.5f, 1, kUser, [](ControllerPresenter& m) { m.EditStationName("Mine"); }, 2.5f, 1,
         false, false, 734},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Panel p;
        p.flowSetting = c.setting;
        // Station 1 is the one a fill selects, so the edits below reach it without a
        // SelectStation() call.
        const auto first = p.net.con(102)->Stations()->Item(1);
        first->setWaterFlow(c.flow);
        first->setWaterFlowUnits(c.unit);
        // Set to true so that a refused attempt to switch it off can be told from one that went
        // through.
        first->setMasterValve(true);
        const QString name = first->StationName();
        p.show(102);
        p.clearMarks();
        p.userLevel = c.userLevel;
        if (c.box) p.boxes.expectBox(BoxKind::Standard, c.box, MessageBoxes::Ok);
        c.edit(*p.mgr);
        EXPECT_FLOAT_EQ(first->WaterFlow(), c.flowAfter);
        EXPECT_EQ(first->WaterFlowUnits(), c.unitAfter);
        EXPECT_EQ(p.saved(), c.saved);
        EXPECT_EQ(p.verify(), c.verify);
        // The entry shows the flow as it was typed, not the single's 2.0999999046.
        EXPECT_EQ(p.view.stationFlow, zamo::decimalOfSingle(c.flowAfter));
        if (c.userLevel == kUser) {
            EXPECT_TRUE(first->MasterValve());
            EXPECT_EQ(first->StationName(), name);
            EXPECT_TRUE(p.view.masterValve);
        }
    }
}

TEST(ControllerPanel, stationName_cutTo25WithAWarning_andTheRowRewritten)
{
    Panel p;
    p.show(102);
    p.mgr->SelectStation(2);
    p.clearMarks();
    const QString thirty = QStringLiteral("A very long station name here!");
    ASSERT_EQ(thirty.size(), 30);
    p.boxes.expectBox(BoxKind::Standard, 1089, MessageBoxes::Ok);
    p.mgr->EditStationName(thirty);
    const auto third = p.net.con(102)->Stations()->Item(3);
    // The cut name must reach three places: the station, the name entry and the list row. The fake
    // entry never held the typed text, so its value can only have come from the presenter. A name
    // that was cut still counts as an edit and sets the save mark.
    EXPECT_EQ(third->StationName(), thirty.left(25));
    EXPECT_EQ(p.view.stationName, thirty.left(25));
    EXPECT_EQ(p.view.list.rows[2], "(03) " + thirty.left(25));
    EXPECT_EQ(p.boxes.shown().back().title, "Wrong input");
    EXPECT_TRUE(p.saved());
    EXPECT_FALSE(p.verify());
    // An empty name is taken as it stands.
    p.mgr->EditStationName(QString());
    EXPECT_EQ(third->StationName(), "");
}
