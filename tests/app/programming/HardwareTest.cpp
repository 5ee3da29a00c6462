// The Hardware tab's rules without widgets: the layout of each level, the fills that write nothing,
// the user's edits that write only their own field and marks, the text fields' commits, the
// stepped values, the site's flow, unit, communication and phone, and the sensors.

#include "ProgramNetwork.h"
#include "ScriptedBoxes.h"

#include "programming/ProgramContent.h"
#include "programming/device/DeviceEditor.h"
#include "programming/device/HardwarePresenter.h"

#include "core/BusyState.h"
#include "core/NetworkNotifier.h"
#include "core/ResourceTexts.h"
#include "core/VerificationSettings.h"
#include "link/DialString.h"

#include "zamcore/FlowUnits.h"
#include "zamplatform/ZamError.h"

#include <QMap>
#include <gtest/gtest.h>

using namespace zamo::programming;
using zamo::Level;
using zamo::MessageBoxes;
using zamtest::BoxKind;

namespace {

// Verification settings that note each value stored as the settings file would hold it, and keep it
// or not as the test says.
class RecordingVerification final : public zamo::VerificationSettings {
public:
    // Reads come from mode and days, which the two store functions leave untouched. A test that
    // fills the tab again after a store therefore still sees the starting values; what was written
    // is found in stored.
    zamo::VerifyMode verifyMode() const override { return mode; }
    int daysToVerify() const override { return days; }
    // The value is noted before the answer is given, so stored holds the attempt even when keeps
    // is false and the presenter is told that the write failed.
    bool storeVerifyMode(zamo::VerifyMode m) override
    {
        stored.insert("VerifyMode", QString::number(zamo::verifyModeNumber(m)));
        return keeps;
    }
    bool storeDaysToVerify(int d) override
    {
        stored.insert("DaysToVerify", QString::number(d));
        return keeps;
    }

    // These starting values are what the first fill of the system panel shows, and
    // verificationSettings_writtenAtOnce_andAFailedWriteIsSaid expects exactly them: verification
    // on and 7 days.
    zamo::VerifyMode mode = zamo::VerifyMode::On;
    int days = 7;
    // False makes both store functions report a failed write, which the presenter has to tell the
    // user about.
    bool keeps = true;
    QMap<QString, QString> stored;
};

// The widgets as the presenter sees them; the flow and days entries echo a value set into them back
// as a change, as the real entries do.
struct FakeView : HardwareView {
    // Null until the Hardware constructor has built the presenter. The echoing functions below use
    // it without a check, so the presenter must not call them from its own constructor.
    HardwarePresenter* mgr = nullptr;
    HardwareLayoutContent layout;
    SystemHardwareFill system;
    SiteHardwareFill site;
    SensorFill sensors;
    std::map<TextField, QString> fields;
    // A flow of -1 marks an entry that has not been set yet; the fills and edits in these tests
    // give values from zero up.
    double siteFlow = -1;
    QString phone;
    bool phoneEnabled = false;
    QString syncStart, syncPeriod;
    // Starts at -1, and tests put it back to -1 to find out whether the presenter wrote to the
    // entry at all.
    int days = -1;
    // Keeps the order of the calls, so a test can see that "on" was followed by "off" and not
    // merely that the last state is off.
    QStringList testing;
    std::array<SensorRowFill, 3> rows;
    // The controller's frames and the sensor frame, in the order asked, with whether the panel took
    // its entries' change events as the user's then.
    QStringList frames;

    void showLayout(const HardwareLayoutContent& l) override { layout = l; }
    // The echo reaches the presenter while it is still filling. It must be ignored then, because
    // DaysToVerifyChanged otherwise writes the setting at once and the table test would find
    // DaysToVerify in stored after a mere fill.
    void showSystem(const SystemHardwareFill& f) override
    {
        system = f;
        days = f.daysToVerify;
        mgr->DaysToVerifyChanged(f.daysToVerify);
    }
    // Goes through setSiteFlow to get the echo. Even an unchanged flow marks the system for saving
    // when it comes from the user, so the presenter must tell this echo from an edit or opening a
    // site would leave it marked.
    void showSite(const SiteHardwareFill& f) override
    {
        site = f;
        setSiteFlow(f.flow);
    }
    // Whether the panel is ready is read at the moment of the call. This is what lets a test prove
    // that the frames are filled while change events still count as the program's own.
    void showControllerFrames(qint32 controllerID, bool admin) override
    {
        frames << QStringLiteral("controller %1 %2 %3")
                      .arg(controllerID)
                      .arg(admin ? "admin" : "user")
                      .arg(mgr->HardwarePanelReady() ? "ready" : "filling");
    }
    // The whole fill is kept in sensors, while rows is a working copy that showSensorRow later
    // updates. After an edit, look in rows; sensors.rows still has the state of the last full
    // fill.
    void showSensors(const SensorFill& f) override
    {
        sensors = f;
        rows = f.rows;
        frames
            << QStringLiteral("sensors %1 %2").arg(f.controllerID).arg(mgr->HardwarePanelReady() ? "ready" : "filling");
    }
    void showSensorRow(int input, const SensorRowFill& row) override { rows[size_t(input)] = row; }
    void setFieldText(TextField field, const QString& text) override { fields[field] = text; }
    // Serves both as the user typing and as the presenter putting a value back. The member is set
    // before the echo because the presenter may call in again from EditSiteFlow: typing 12.5 sets
    // 12.5, the nested call sets 12, and 12 remains. Setting it after the echo would leave 12.5.
    void setSiteFlow(double flow) override
    {
        siteFlow = flow;
        mgr->EditSiteFlow(flow);
    }
    // The first flag is dropped, so no test here can tell what the presenter passed in it.
    void setSitePhone(bool, bool enabled, const QString& text) override
    {
        phoneEnabled = enabled;
        phone = text;
    }
    void setSyncStart(const QString& text) override { syncStart = text; }
    void setSyncPeriod(const QString& text) override { syncPeriod = text; }
    // Assigns first and echoes second for the same reason as setSiteFlow: a day count put back by
    // the presenter during the echo must be the one that stays.
    void setDaysToVerify(int d) override
    {
        days = d;
        mgr->DaysToVerifyChanged(d);
    }
    void setTesting(bool on) override { testing << (on ? "on" : "off"); }
};

// The member order matters. Members are built from top to bottom, so texts must precede boxes, and
// verification must precede the reference stored. They are destroyed in reverse, so mgr, declared
// last, goes first while the view, the busy state and the settings it was given still exist.
struct Hardware {
    zamtest::ProgramNetwork net;
    std::shared_ptr<zamo::TextProvider> texts = zamo::createTextProvider(0);
    zamtest::ScriptedBoxes boxes{texts};
    zamo::BusyState busy;
    // Tests change this after the presenter is built and expect the next fill or action to follow,
    // so the presenter has to read the current value and not one taken at construction.
    zamo::Privilege userLevel = zamo::Privilege::Administrator;
    int flowSetting = 0;
    RecordingVerification verification;
    // A short name for the map inside verification, not a copy; stores made through the presenter
    // show up here directly.
    QMap<QString, QString>& stored = verification.stored;
    // One shared log for port operations and notifier signals, which keeps their relative order.
    // Tests clear it before the action they measure.
    QStringList calls;
    // Empty by default. A test sets it to something that throws, to make the port test fail half
    // way.
    std::function<void()> testFails;
    FakeView view;
    zamo::NetworkNotifier& notifier = net.notifier;
    std::unique_ptr<HardwarePresenter> mgr;

    Hardware()
    {
        HardwarePresenter::Seams s;
        // Assigns only the base part of the seams, the one shared with other presenters. The
        // members particular to this tab are set one by one below and are not touched by it.
        static_cast<zamo::programming::PresenterSeams&>(s) = net.presenterSeams(*texts, boxes, userLevel);
        // Looked up at every call, so a test can switch from gallons to litres by changing
        // flowSetting and showing the tab again.
        s.flowSetting = [this] { return zamo::flowSettingOf(flowSetting); };
        s.verification = &verification;
        // Notes whether the busy state is held while the operation runs. The log entry is written
        // before testFails is called, so a failing test still leaves its trace in calls.
        net.ops.add(zamo::op::TestMurnPort, [this](int port) {
            calls << QStringLiteral("TestMurnPort(%1) busy=%2").arg(port).arg(busy.held());
            if (testFails) testFails();
        });
        net.ops.add(zamo::op::TestModemPort, [this] { calls << "TestModemPort"; });
        net.ops.add(zamo::op::RefreshModemPort, [this] { calls << "RefreshModemPort"; });
        s.busy = &busy;
        // The signals are logged beside the operations, so a test comparing the whole list also
        // catches a notice sent twice or one that should not have been sent.
        QObject::connect(&notifier, &zamo::NetworkNotifier::namesChanged, [this] { calls << "namesChanged"; });
        QObject::connect(&notifier, &zamo::NetworkNotifier::sensorsChanged,
                         [this](qint32 site) { calls << QStringLiteral("sensorsChanged(%1)").arg(site); });
        // The presenter receives the view before the view knows the presenter, hence the separate
        // assignment afterwards. The seams are moved from and must not be used below this line.
        mgr = std::make_unique<HardwarePresenter>(net.ports(), std::move(s), view);
        view.mgr = mgr.get();
    }
    // Layout and fill go together and for the same place, as when the user selects a node. Calling
    // it again on the same presenter moves the tab to another place, which later edits then
    // follow.
    void show(Level level, qint32 id)
    {
        mgr->LayoutHardwareTab({level, id});
        mgr->FillHardwareTab({level, id});
    }
    // Clears what the setup or an earlier step has marked, so that a mark found afterwards can
    // only come from the action under test.
    void clearMarks()
    {
        net.system->setsaveDirty(false);
        net.verify->setNeedToRunVer(false);
    }
    bool saveDirty() const { return net.system->saveDirty(); }
    bool needVerify() const { return net.verify->NeedToRunVer(); }
};

// What the panels can change, as text, so that a test sees exactly what an action changed.
QMap<QString, QString> snapshot(const zamtest::ProgramNetwork& net)
{
    // Only the fields listed here are compared. Descriptions, the fax, the e-mail and the
    // controllers' names are not among them, so an unwanted write to one of those would go
    // unnoticed until it is added here.
    QMap<QString, QString> s;
    const zam::cSystem& sys = *net.system;
    s["SystemName"] = sys.SystemName();
    s["SpecialistName"] = sys.SpecialistName();
    s["SpecialistPhone"] = sys.SpecialistPhone();
    s["BaseUnitPort"] = QString::number(sys.BaseUnitPort());
    s["ModemPort"] = QString::number(sys.ModemPort());
    s["SyncStartTime"] = QString::number(sys.SyncStartTime().value());
    s["SyncPeriod"] = QString::number(sys.SyncPeriod());
    for (const auto& site : *sys.Sites()) {
        // The key carries the site's id, which makes a write to the wrong site show up under
        // another key, for example SIT20.SiteName where SIT10.SiteName is expected.
        const QString k = QStringLiteral("SIT%1.").arg(site->sitEID());
        s[k + "SiteName"] = site->SiteName();
        s[k + "WaterFlow"] = QString::number(site->WaterFlow());
        s[k + "WaterFlowUnits"] = QString::number(site->WaterFlowUnits());
        s[k + "CommType"] = QString::number(site->CommType());
        s[k + "PhoneNumber"] = site->PhoneNumber();
    }
    for (const auto& c : *sys.Controllers()) {
        const QString k = QStringLiteral("CON%1.").arg(c->ControllerID());
        // The model counts sensors from 1 while the presenter and the view count inputs from 0:
        // EditSensorType(0, 3) shows up as Sensor1. Type, response, delay and period share one
        // entry, so choosing a type that also resets the others still counts as one change.
        for (qint16 n = 1; n <= 3; ++n)
            s[k + QStringLiteral("Sensor%1").arg(n)] = QStringLiteral("%1/%2/%3/%4")
                                                           .arg(c->SensorType(n))
                                                           .arg(c->SensorResponse(n))
                                                           .arg(c->SensorTriggerDelay(n))
                                                           .arg(c->SensorShutdownTime(n));
    }
    return s;
}

QStringList changedKeys(const QMap<QString, QString>& before, const QMap<QString, QString>& after)
{
    // Keys come out in the map's sorted order, so expected lists must be sorted as well:
    // SIT10.WaterFlow before SIT10.WaterFlowUnits. Walking over the later snapshot means that a
    // site or controller removed in between is not reported, nor is a new key whose value is
    // empty.
    QStringList keys;
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (before.value(it.key()) != it.value()) keys << it.key();
    return keys;
}

} // namespace

// ---- layout ---------------------------------------------------------------------------------------

TEST(HardwareLayout, framesCaptionsAndLists_byLevel)
{
    // The layout functions are called directly here; the fixture merely supplies the network and
    // the texts, and no presenter takes part.
    Hardware h;
    const struct {
        Level level;
        QStringList frames;
        // The number of sensor responses differs by level: three at a site, two at a controller,
        // and none where no sensors are shown.
        int responses;
    } cases[] = {
        {Level::System,
         {"fraDeviceSysInformation", "fraDeviceProffInformation", "fraHardwareSystemComm", "fraVerification"},
         0},
        {Level::Site, {"fraDeviceLocInformation", "fraHardwareLocationConfiguration", "fraHardwareLocationComm"}, 3},
        {Level::Controller, {"fraHardwareControllerConfiguration", "fraHardwareStationInfo"}, 2},
        {static_cast<Level>(3), {}, 0},
    };
    for (const auto& c : cases) {
        // The same id goes in for each level, so frames and list sizes have to follow from the
        // level alone. The value 3 is not a known level and must give an empty layout and not that
        // of a neighbour.
        const HardwareLayoutContent l =
            layoutHardwareTab({c.level, 10}, zamo::FlowSetting::Gallons, *h.net.system, *h.texts);
        EXPECT_EQ(l.visibleFrames, c.frames) << zamo::levelNumber(c.level);
        EXPECT_EQ(l.sensorResponses.size(), c.responses) << zamo::levelNumber(c.level);
        EXPECT_EQ(l.sensorTypes.size(), c.level == Level::Site || c.level == Level::Controller ? 6 : 0)
            << zamo::levelNumber(c.level);
    }
    const HardwareLayoutContent site =
        layoutHardwareTab({Level::Site, 10}, zamo::FlowSetting::Gallons, *h.net.system, *h.texts);
    EXPECT_EQ(site.captions.value("fraHardwareSensor"), "Site Interface Sensors");
    // Control names count from 0 and captions from 1, so the label ending in 2 belongs to sensor
    // 3.
    EXPECT_EQ(site.captions.value("lblSensorConfig2"), "Site Sensor 3");
    EXPECT_EQ(site.sensorResponses, (QStringList{"Report only", "Shutdown controller", "Shutdown site"}));
    // "None" has to come first because its place in the list is the stored type for no sensor, 0.
    EXPECT_EQ(site.sensorTypes.front(), "None");
    const HardwareLayoutContent controller =
        layoutHardwareTab({Level::Controller, 102}, zamo::FlowSetting::Gallons, *h.net.system, *h.texts);
    EXPECT_EQ(controller.captions.value("lblSensorConfig0"), "Controller Sensor 1");
    EXPECT_EQ(controller.controllerModels, (QStringList{"Dax", "Vosk", "Kelvo"}));
    const HardwareLayoutContent system =
        layoutHardwareTab({Level::System, 1}, zamo::FlowSetting::Gallons, *h.net.system, *h.texts);
    EXPECT_EQ(system.captions.value("optModemPort4"), "Com4:");
    EXPECT_EQ(system.captions.value("cmdVerifyComPort"), "Test");
    EXPECT_EQ(system.captions.value("fraHardwareSystemComm"), "System Synchronization");
}

TEST(HardwareLayout, unitListsBySetting_andOneHardwiredSite)
{
    Hardware h;
    EXPECT_EQ(flowUnitEntries(zamo::FlowSetting::Gallons, *h.texts), (QStringList{"GPM", "GPH"}));
    EXPECT_EQ(flowUnitEntries(zamo::FlowSetting::Litres, *h.texts), QStringList{"L/min"});
    EXPECT_EQ(flowUnitEntries(zamo::FlowSetting::CubicMetres, *h.texts), QStringList{"m³/hr"});
    // A setting number outside 0 to 2 gives an empty unit list and does not fall back to gallons.
    EXPECT_TRUE(flowUnitEntries(zamo::flowSettingOf(7), *h.texts).isEmpty());
    // South uses the modem while North is hardwired: it may only stay on the modem.
    EXPECT_EQ(commTypeEntries(*h.net.system, *h.net.sit(20), *h.texts), QStringList{"Modem"});
    // North is the hardwired site itself, so it may keep that choice; the limit of one applies to
    // the other sites.
    EXPECT_EQ(commTypeEntries(*h.net.system, *h.net.sit(10), *h.texts), (QStringList{"Hardwire", "Modem"}));
    // Once North is on the modem no site is hardwired, and the choice opens up for South as well.
    // The list is worked out from the present state of all sites, not fixed per site.
    h.net.sit(10)->setCommType(zam::eModemComm);
    EXPECT_EQ(commTypeEntries(*h.net.system, *h.net.sit(20), *h.texts), (QStringList{"Hardwire", "Modem"}));
}

TEST(HardwareLayout, siteCommTypes_areThoseOfTheSiteGiven_whicheverSiteIsCurrent)
{
    Hardware h;
    // Makes the other site current on purpose: a list built for site 10 would offer Hardwire too,
    // so the single entry proves that the id in the place was used.
    h.net.system->Sites()->setCurrentID(10);
    EXPECT_EQ(layoutHardwareTab({Level::Site, 20}, zamo::FlowSetting::Gallons, *h.net.system, *h.texts).commTypes,
              QStringList{"Modem"});
    // Now the current key names neither site, and the list for site 10 must still be complete.
    h.net.system->Sites()->setCurrentKey(QStringLiteral("NONE"));
    EXPECT_EQ(layoutHardwareTab({Level::Site, 10}, zamo::FlowSetting::Gallons, *h.net.system, *h.texts).commTypes,
              (QStringList{"Hardwire", "Modem"}));
}

// ---- fills write nothing; each user action writes its field and its marks -------------------------

TEST(HardwarePresenter, fillsWriteNothing_eachActionWritesOnlyItsFieldAndMarks_table)
{
    struct Case {
        const char* name;
        Level level;
        qint32 id;
        std::function<void(Hardware&)> action;
        // Keys as snapshot writes them, in sorted order. An empty list means that the system
        // itself stays as it was; the two verification settings are such cases because they are
        // stored outside it.
        QStringList changed;
        // Not the same as a changed value. Entering the flow 120 that the site already has, or
        // choosing its unit again, marks the system for saving although nothing differs.
        bool saveDirty;
        // Set for changes that alter the site's flow, such as 120 to 130 or a change of unit.
        // Names, ports, phone numbers and sensors leave it clear.
        bool needVerify;
    };
    // Id 10 is the hardwired site with a flow of 120, 20 the one on the modem. Sensor edits at
    // site 10 land on controller 100, its site interface, which is why those cases expect CON100
    // keys.
    const Case cases[] = {
        {"system name",
         Level::System,
         1,
         [](Hardware& h) { h.mgr->commitField(TextField::SystemName, "Hill Farm"); },
         {"SystemName"},
         true,
         false},
        {"professional",
         Level::System,
         1,
         [](Hardware& h) { h.mgr->fieldLeft(TextField::ProffName, "Ann Reyes"); },
         {"SpecialistName"},
         true,
         false},
        {"Murn port", Level::System, 1, [](Hardware& h) { h.mgr->ChangeMurnPort(2); }, {"BaseUnitPort"}, true, false},
        {"modem port", Level::System, 1, [](Hardware& h) { h.mgr->ChangeModemPort(3); }, {"ModemPort"}, true, false},
        {"sync start",
         Level::System,
         1,
         [](Hardware& h) { h.mgr->StepSyncStartTime(+1); },
         {"SyncStartTime"},
         true,
         false},
        {"sync period", Level::System, 1, [](Hardware& h) { h.mgr->StepSyncPeriod(-1); }, {"SyncPeriod"}, true, false},
        {"verification off", Level::System, 1, [](Hardware& h) { h.mgr->ChangeVerify(false); }, {}, false, false},
        {"days to verify", Level::System, 1, [](Hardware& h) { h.view.setDaysToVerify(12); }, {}, false, false},
        {"site name",
         Level::Site,
         10,
         [](Hardware& h) { h.mgr->commitField(TextField::SiteName, "Upper"); },
         {"SIT10.SiteName"},
         true,
         false},
        {"site flow", Level::Site, 10, [](Hardware& h) { h.view.setSiteFlow(130); }, {"SIT10.WaterFlow"}, true, true},
        {"site flow unchanged", Level::Site, 10, [](Hardware& h) { h.view.setSiteFlow(120); }, {}, true, false},
        {"site unit GPH",
         Level::Site,
         10,
         [](Hardware& h) { h.mgr->ChangeSiteFlowUnit(1); },
         {"SIT10.WaterFlow", "SIT10.WaterFlowUnits"},
         true,
         true},
        {"site unit again", Level::Site, 10, [](Hardware& h) { h.mgr->ChangeSiteFlowUnit(0); }, {}, true, false},
        {"comm type",
         Level::Site,
         10,
         [](Hardware& h) { h.mgr->ChangeSiteCommType("Modem"); },
         {"SIT10.CommType"},
         true,
         false},
        {"phone",
         Level::Site,
         20,
         [](Hardware& h) { h.mgr->EditSitePhoneNumber("555-0199"); },
         {"SIT20.PhoneNumber"},
         true,
         false},
        {"sensor type",
         Level::Site,
         10,
         [](Hardware& h) { h.mgr->EditSensorType(0, 3); },
         {"CON100.Sensor1"},
         true,
         false},
        {"sensor response",
         Level::Site,
         10,
         [](Hardware& h) { h.mgr->EditSensorResponse(1, 0); },
         {"CON100.Sensor2"},
         true,
         false},
        {"startup delay",
         Level::Controller,
         102,
         [](Hardware& h) { h.mgr->StepSensorTriggerDelay(+1, 0); },
         {"CON102.Sensor1"},
         true,
         false},
        {"interrupt period",
         Level::Site,
         10,
         [](Hardware& h) { h.mgr->StepSensorShutdownTime(-1, 1); },
         {"CON100.Sensor2"},
         true,
         false},
    };
    for (const Case& c : cases) {
        // A new network for every case, so that neither marks nor values carry over from the one
        // before.
        Hardware h;
        // Taken before the tab is shown, so the same snapshot serves to check first the fill and
        // then the action.
        const auto before = snapshot(h.net);
        h.show(c.level, c.id);
        EXPECT_EQ(changedKeys(before, snapshot(h.net)), QStringList{}) << c.name << ": the fill wrote";
        EXPECT_FALSE(h.saveDirty()) << c.name;
        EXPECT_FALSE(h.needVerify()) << c.name;
        // The view has echoed the day count by now. An empty map shows that the presenter did not
        // take that echo for an edit.
        EXPECT_TRUE(h.stored.isEmpty()) << c.name;
        c.action(h);
        EXPECT_EQ(changedKeys(before, snapshot(h.net)), c.changed) << c.name;
        EXPECT_EQ(h.saveDirty(), c.saveDirty) << c.name;
        EXPECT_EQ(h.needVerify(), c.needVerify) << c.name;
        h.boxes.verify();
    }
}

// ---- text fields ----------------------------------------------------------------------------------

TEST(HardwarePresenter, textFields_fiftyCharacterCut_enterAndLeaving_typedFlags)
{
    Hardware h;
    h.show(Level::System, 1);
    // A professional name of 60 characters is cut to 50, put back, told once and stored.
    const QString sixty(60, QLatin1Char('n'));
    // The box has to be announced before the action, since it is answered while fieldLeft is still
    // running.
    h.boxes.expectBox(BoxKind::Standard, 791, MessageBoxes::Ok);
    h.mgr->fieldLeft(TextField::ProffName, sixty);
    h.boxes.verify();
    EXPECT_EQ(h.net.system->SpecialistName(), sixty.left(50));
    EXPECT_EQ(h.view.fields[TextField::ProffName], sixty.left(50));
    EXPECT_EQ(h.boxes.shown().back().title, "Wrong input");
    // Phone and fax take any length.
    h.mgr->fieldLeft(TextField::ProffPhone, QString(80, QLatin1Char('5')));
    EXPECT_EQ(h.net.system->SpecialistPhone().size(), 80);

    // The system name: Enter commits and rebuilds the tree; leaving afterwards commits again (no
    // second notice); leaving without a key press commits nothing.
    h.calls.clear();
    // The flag says that the key was Enter, which commits immediately without waiting for the
    // field to be left.
    h.mgr->fieldKeyPress(TextField::SystemName, true, "Hill Farm");
    EXPECT_EQ(h.net.system->SystemName(), "Hill Farm");
    EXPECT_EQ(h.calls, QStringList{"namesChanged"});
    h.mgr->fieldLeft(TextField::SystemName, "Hill Farm");
    // The second entry is the notice for the commit on leaving: the name is the same, yet the
    // commit is repeated and names are announced again.
    EXPECT_EQ(h.calls.size(), 2);
    h.net.system->setsaveDirty(false);
    // The previous leaving has used up the key press, so this text is ignored although it differs
    // from the stored name.
    h.mgr->fieldLeft(TextField::SystemName, "Typed but not through the keyboard");
    EXPECT_EQ(h.net.system->SystemName(), "Hill Farm");
    EXPECT_FALSE(h.saveDirty());
    // A key press arms it; leaving commits once.
    h.mgr->fieldKeyPress(TextField::SystemName, false, "Hill Farm 2");
    h.mgr->fieldLeft(TextField::SystemName, "Hill Farm 2");
    EXPECT_EQ(h.net.system->SystemName(), "Hill Farm 2");
    // A professional field commits on every leaving, Enter and leaving both.
    h.net.system->setsaveDirty(false);
    h.mgr->fieldKeyPress(TextField::ProffFax, true, "555-0101");
    // Emptied behind the presenter's back. Without this the value from Enter would still be there,
    // and the check below would pass even if leaving the field had stored nothing.
    h.net.system->setSpecialistFax(QString());
    h.mgr->fieldLeft(TextField::ProffFax, "555-0101");
    EXPECT_EQ(h.net.system->SpecialistFax(), "555-0101");
}

TEST(HardwarePresenter, siteFields_goToTheSiteShown_controllerFieldsToTheController)
{
    Hardware h;
    h.show(Level::Site, 20);
    h.mgr->commitField(TextField::SiteDescription, "Slope");
    EXPECT_EQ(h.net.sit(20)->Description(), "Slope");
    // The same presenter moves from a site to a controller, so the target of commitField must be
    // the place last shown and not the first.
    h.show(Level::Controller, 203);
    h.mgr->commitField(TextField::ControllerName, "Old orchard");
    EXPECT_EQ(h.net.con(203)->ControllerName(), "Old orchard");
    // The site is gone meanwhile: nothing is stored and nothing marked.
    h.show(Level::Site, 20);
    // Removed after the fill, so the presenter still holds an id that leads nowhere and has to
    // look the site up again when it commits.
    h.net.system->Sites()->Remove(QStringLiteral("SIT20"));
    // Clears anything the fill or the removal has marked; a mark found below could then only come
    // from the commit.
    h.clearMarks();
    h.mgr->commitField(TextField::SiteName, "Lost");
    EXPECT_FALSE(h.saveDirty());
}

// ---- system panel ---------------------------------------------------------------------------------

TEST(HardwarePresenter, syncStartTime_stepsByAQuarter_wrapsRoundTheDay)
{
    const struct {
        // Fifteen minutes are added or taken away without rounding to a full quarter: 10:07
        // becomes 10:22 or 9:52. Past midnight the time wraps, 23:45 to 0:00 and 0:00 back to
        // 23:45.
        int h, m, direction, eh, em;
    } steps[] = {{19, 0, +1, 19, 15}, {23, 45, +1, 0, 0}, {0, 0, -1, 23, 45}, {10, 7, +1, 10, 22}, {10, 7, -1, 9, 52}};
    for (const auto& s : steps) {
        const zam::DateTime t = steppedSyncStart(zam::DateTime::fromTimeOfDay(s.h, s.m), s.direction);
        EXPECT_EQ(t.hour(), s.eh) << s.h << ":" << s.m;
        EXPECT_EQ(t.minute(), s.em) << s.h << ":" << s.m;
    }
    Hardware h;
    // The stored value carries a date as well as a time. After the step the model holds a time of
    // day alone, which the comparison with fromTimeOfDay(19, 15) requires.
    h.net.system->setSyncStartTime(zam::DateTime::fromParts(2026, 2, 1, 19, 0));
    h.show(Level::System, 1);
    EXPECT_EQ(h.view.system.syncStartText, "7:00:00 PM");
    h.mgr->StepSyncStartTime(+1);
    EXPECT_EQ(h.view.syncStart, "7:15:00 PM");
    EXPECT_EQ(h.net.system->SyncStartTime(), zam::DateTime::fromTimeOfDay(19, 15));
}

TEST(HardwarePresenter, syncPeriod_stepsAndWraps_aStoredIndexOutsideShowsError)
{
    // There are eight periods, numbered 0 to 7, and stepping past either end goes round to the
    // other.
    EXPECT_EQ(steppedSyncPeriod(0, +1), 1);
    EXPECT_EQ(steppedSyncPeriod(6, +1), 7);
    EXPECT_EQ(steppedSyncPeriod(7, +1), 0);
    EXPECT_EQ(steppedSyncPeriod(0, -1), 7);
    EXPECT_EQ(steppedSyncPeriod(7, -1), 6);
    Hardware h;
    h.net.system->setSyncPeriod(9);
    h.show(Level::System, 1);
    EXPECT_EQ(h.view.system.syncPeriodText, "Error");
    // Stepping up from 9 gives 10, which is beyond 7, so it goes to 0. One click therefore brings
    // an unknown stored index back into the list.
    h.mgr->StepSyncPeriod(+1);
    EXPECT_EQ(h.net.system->SyncPeriod(), 0);
    EXPECT_EQ(h.view.syncPeriod, "No sync");
    h.mgr->StepSyncPeriod(-1);
    EXPECT_EQ(h.view.syncPeriod, "Daily");
}

TEST(HardwarePresenter, ports_storedAboveFourSelectNone_normalUserSeesThemOff_andIsRefused)
{
    // Stored ports 0 to 4 select the option of the same number. Anything else gives -1, no option
    // selected, so a port that has no button is not shown as another one.
    EXPECT_EQ(portOption(0), 0);
    EXPECT_EQ(portOption(4), 4);
    EXPECT_EQ(portOption(5), -1);
    EXPECT_EQ(portOption(-1), -1);
    Hardware h;
    // A port of 5 may be stored but has no option. Filling must leave it as it is; it is replaced
    // once the user picks another port.
    h.net.system->setModemPort(5);
    h.show(Level::System, 1);
    EXPECT_EQ(h.view.system.modemPort, -1);
    EXPECT_TRUE(h.view.system.admin);
    h.mgr->ChangeModemPort(2);
    EXPECT_EQ(h.net.system->ModemPort(), 2);
    // Changing the modem port also has the port refreshed, once, without starting a test.
    EXPECT_EQ(h.calls, QStringList{"RefreshModemPort"});

    h.userLevel = zamo::Privilege::User;
    // The controls' state is decided in the fill, so the tab must be shown again after the change
    // of user.
    h.show(Level::System, 1);
    EXPECT_FALSE(h.view.system.admin);
    // The presenter is called directly, past the switched-off controls, to show that it refuses by
    // itself: each call brings up text 734 and stores nothing.
    for (const auto& action :
         std::vector<std::function<void()>>{[&] { h.mgr->ChangeMurnPort(1); }, [&] { h.mgr->StepSyncPeriod(1); },
                                            [&] { h.mgr->StepSyncStartTime(1); }, [&] { h.mgr->TestModemPort(); }}) {
        h.boxes.expectBox(BoxKind::Standard, 734, MessageBoxes::Ok);
        action();
        h.boxes.verify();
    }
    // ChangeMurnPort(1) would have left 1 here if the refusal had come after the write.
    EXPECT_EQ(h.net.system->BaseUnitPort(), 0);
    // The names, the contact fields and the verification settings stay open.
    h.mgr->commitField(TextField::ProffEmail, "ann@example.org");
    EXPECT_EQ(h.net.system->SpecialistEmail(), "ann@example.org");
    h.mgr->ChangeVerify(false);
    EXPECT_EQ(h.stored.value("VerifyMode"), "0");
}

TEST(HardwarePresenter, testButtons_noneTestsNothing_oneTestAtATime_andBackAfterAnError)
{
    Hardware h;
    h.show(Level::System, 1);
    // The stored port is still 0, none, so the click ends before the busy state, the button or the
    // operation is touched.
    h.mgr->TestMurnPort();
    EXPECT_TRUE(h.calls.isEmpty());
    EXPECT_TRUE(h.view.testing.isEmpty());
    h.net.system->setBaseUnitPort(2);
    h.mgr->TestMurnPort();
    // The busy state is held while the operation runs and given back afterwards, as the check two
    // lines below shows.
    EXPECT_EQ(h.calls, QStringList{"TestMurnPort(2) busy=1"});
    EXPECT_EQ(h.view.testing, (QStringList{"on", "off"}));
    EXPECT_FALSE(h.busy.held());

    // Thrown from inside the operation, after the busy state was taken and the button switched.
    // The presenter catches it, reports number and description, and must still switch the button
    // back, or it would stay in its testing state.
    h.testFails = [] { zam::raise(8005, QStringLiteral("clsHub.Connect"), QStringLiteral("Port already open")); };
    h.boxes.expectBoxText(BoxKind::Standard,
                          "Error 8005 (Port already open) in procedure cmdVerifyComPort_Click of Form frmMain",
                          MessageBoxes::Ok);
    h.mgr->TestMurnPort();
    h.boxes.verify();
    EXPECT_EQ(h.view.testing.last(), "off");
    // While long work holds the busy state, no test starts.
    zamo::BusyScope held(h.busy, "transmission");
    h.calls.clear();
    h.mgr->TestMurnPort();
    EXPECT_TRUE(h.calls.isEmpty());
}

// At a controller the tab asks once for the controller's own frames, for the controller shown and with
// the user's standing, before its sensors and while their entries' echoes are not the user's.
TEST(HardwarePresenter, controllerFill_asksForTheControllersFramesOnce_beforeItsSensors)
{
    Hardware h;
    h.show(Level::Controller, 102);
    // The word filling comes from HardwarePanelReady being false during both calls, which keeps
    // the entries' change events from being stored as edits.
    EXPECT_EQ(h.view.frames, (QStringList{"controller 102 admin filling", "sensors 102 filling"}));
    EXPECT_TRUE(h.mgr->HardwarePanelReady());
    h.view.frames.clear();
    // The user's standing is passed on with each fill, so a change of user takes effect at the
    // next controller shown.
    h.userLevel = zamo::Privilege::User;
    h.show(Level::Controller, 203);
    EXPECT_EQ(h.view.frames, (QStringList{"controller 203 user filling", "sensors 203 filling"}));
    // A site shows no controller's frames; a controller that is gone shows nothing.
    h.view.frames.clear();
    h.show(Level::Site, 10);
    ASSERT_EQ(h.view.frames.size(), 1);
    EXPECT_TRUE(h.view.frames[0].startsWith("sensors ")) << h.view.frames[0].toStdString();
    h.view.frames.clear();
    // No controller has this id. The presenter must find that out before asking the view for
    // anything, since an empty list means neither frames nor sensors were requested.
    h.show(Level::Controller, 999);
    EXPECT_TRUE(h.view.frames.isEmpty());
}

TEST(HardwarePresenter, verificationSettings_writtenAtOnce_andAFailedWriteIsSaid)
{
    Hardware h;
    h.show(Level::System, 1);
    EXPECT_TRUE(h.view.system.verifyOn);
    EXPECT_EQ(h.view.system.daysToVerify, 7);
    // Switched off beforehand, so that finding it on below proves that ChangeVerify set it.
    h.net.verify->setDisplayWarning(false);
    // Verification is on already, and the choice is written all the same. It also updates the
    // running verification state, so the new mode applies without a restart.
    h.mgr->ChangeVerify(true);
    EXPECT_EQ(h.stored.value("VerifyMode"), "1");
    EXPECT_TRUE(h.net.verify->RunVerify());
    EXPECT_EQ(h.net.verify->VerMode(), 1);
    EXPECT_TRUE(h.net.verify->DisplayWarning());
    // Day counts are held within 1 to 31 and kept whole: 0 and -3 become 1, 45 becomes 31, and 2.5
    // is kept as 2.
    const struct {
        double typed;
        int kept;
    } days[] = {{0, 1}, {45, 31}, {12, 12}, {2.5, 2}, {-3, 1}};
    for (const auto& d : days) {
        // The entry's change event with what was typed; a value out of range is put back as kept.
        h.view.days = -1;
        // Calls the presenter directly and not through setDaysToVerify, so the view's entry moves
        // only if the presenter puts a value back. For 12 it must stay at -1: an accepted entry is
        // left alone.
        h.mgr->DaysToVerifyChanged(d.typed);
        EXPECT_EQ(h.view.days, d.typed != d.kept ? d.kept : -1) << d.typed;
        EXPECT_EQ(h.stored.value("DaysToVerify"), QString::number(d.kept)) << d.typed;
    }
    // The settings live outside the system's file, so changing them gives no reason to save it.
    EXPECT_FALSE(h.saveDirty());
    // From here each store reports failure. The message has to name the setting that could not be
    // written.
    h.verification.keeps = false;
    h.boxes.expectBoxText(BoxKind::Standard, "VerifyMode", MessageBoxes::Ok);
    h.mgr->ChangeVerify(false);
    h.boxes.verify();
    EXPECT_EQ(h.boxes.shown().back().title, "Zamo Error");
}

// ---- site panel -----------------------------------------------------------------------------------

TEST(HardwarePresenter, siteFill_siteAddedOnTheScreen_showsTheUnitItStores_inEachSetting)
{
    // One case per flow setting, since each offers its own units. A new site must show the first
    // of them and not an empty choice.
    const struct {
        int flowSetting;
        QStringList units;
    } cases[] = {{0, {"GPM", "GPH"}}, {1, {"L/min"}}, {2, {"m³/hr"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flowSetting);
        Hardware h;
        h.flowSetting = c.flowSetting;
        // Works on the same system as the presenter, so the site it adds can be shown straight
        // away by the id it returns.
        DeviceEditor editor(*h.net.system, *h.texts, h.net.verify.get());
        const DeviceChange added = editor.AddSite();
        ASSERT_TRUE(added.done());
        h.show(Level::Site, added.id);
        EXPECT_EQ(h.view.site.units, c.units);
        ASSERT_EQ(h.view.site.unitIndex, 0);
        // What is shown is what the site holds, and what a save writes.
        const qint32 stored = h.net.sit(added.id)->WaterFlowUnits();
        EXPECT_EQ(zam::FlowUnitOf(stored, zam::FlowUnitOwner::Site, c.flowSetting),
                  zam::FlowUnitsOffered(c.flowSetting).front());
        EXPECT_EQ(stored, 1);
    }
}

TEST(HardwarePresenter, siteFill_unitNeverChosenShowsNone_unitBeyondTheListNone_commListAndPhone)
{
    Hardware h;
    h.show(Level::Site, 20); // unit 0, flow 0, modem with North hardwired
    EXPECT_EQ(h.view.site.unitIndex, -1);
    EXPECT_EQ(h.view.site.flow, 0);
    EXPECT_EQ(h.view.site.commTypes, QStringList{"Modem"});
    // An index into the list offered, not the stored type. South shows 0 for Modem because that is
    // its sole entry, while North further down shows 0 for Hardwire.
    EXPECT_EQ(h.view.site.commIndex, 0);
    EXPECT_TRUE(h.view.site.phoneEnabled);
    EXPECT_EQ(h.view.site.phone, "555-0100");
    h.show(Level::Site, 10);
    EXPECT_EQ(h.view.site.unitIndex, 0);
    EXPECT_EQ(h.view.site.commIndex, 0);
    EXPECT_FALSE(h.view.site.phoneEnabled);
    EXPECT_EQ(h.view.site.phone, "");
    // GPH stored, then the setting went to litres: the list has no such unit.
    h.net.sit(10)->setWaterFlowUnits(2);
    h.flowSetting = 1;
    h.show(Level::Site, 10);
    EXPECT_EQ(h.view.site.units, QStringList{"L/min"});
    EXPECT_EQ(h.view.site.unitIndex, -1);
    // A normal user: flow, unit, communication and phone off; name and description open.
    h.userLevel = zamo::Privilege::User;
    h.show(Level::Site, 20);
    EXPECT_FALSE(h.view.site.admin);
    // The phone needs both the modem and an administrator; South is on the modem, so here it is
    // the user's standing that switches it off.
    EXPECT_FALSE(h.view.site.phoneEnabled);
}

TEST(HardwarePresenter, siteUnitChoice_convertsOnlyOnARealChange_table)
{
    // chosen counts from 0 and the stored unit from 1, so the unit afterwards is chosen plus one.
    // The factor is 60: 10 GPM becomes 600 GPH, and 600 GPH becomes 10 GPM again. With stored unit
    // 0 or a list of one entry the number stays, as there is no pair of units to convert between.
    const struct {
        qint32 stored;
        double flow;
        int chosen, entries;
        qint32 unitAfter;
        std::optional<double> converted;
    } cases[] = {
        {0, 120, 0, 2, 1, std::nullopt}, // a first choice stores the unit alone
        {0, 120, 1, 2, 2, std::nullopt}, {1, 10, 1, 2, 2, 600.0},
        {2, 600, 0, 2, 1, 10.0},         {2, 25, 0, 2, 1, 25.0 / 60.0 * 1e10 / 1e10},
        {1, 10, 0, 2, 1, std::nullopt}, // the same unit again
        {1, 10, 0, 1, 1, std::nullopt}, // a list of one entry
        {2, 10, 0, 1, 1, std::nullopt}, // beyond the list, then its one entry
    };
    for (const auto& c : cases) {
        const UnitChoice u = siteUnitChoice(c.stored, c.flow, c.chosen, c.entries);
        EXPECT_EQ(u.storedUnit, c.unitAfter) << c.stored << " " << c.chosen;
        // Stops the test if just one side has a value, because the next check reads the converted
        // flow and must not do so on an empty optional.
        ASSERT_EQ(u.convertedFlow.has_value(), c.converted.has_value()) << c.stored << " " << c.chosen;
        if (c.converted) {
            EXPECT_NEAR(*u.convertedFlow, *c.converted, 1e-9);
        }
    }
    // Through the panel: GPM to GPH and back gives the flow again.
    Hardware h;
    h.show(Level::Site, 10);
    h.mgr->ChangeSiteFlowUnit(1);
    // 120 times 60. The way back gives exactly 120 because both figures are whole numbers, which
    // is what the site stores.
    EXPECT_EQ(h.net.sit(10)->WaterFlow(), 7200);
    EXPECT_EQ(h.net.sit(10)->WaterFlowUnits(), 2);
    h.mgr->ChangeSiteFlowUnit(0);
    EXPECT_EQ(h.net.sit(10)->WaterFlow(), 120);
    EXPECT_EQ(h.net.sit(10)->WaterFlowUnits(), 1);
}

TEST(HardwarePresenter, siteFlow_roundsHalfToEven_showsWhatIsStored_marksVerificationOnlyWhenChanged)
{
    // The site starts at 120. The halves 12.5 and 13.5 go to the even neighbours 12 and 14, and
    // 0.4 goes to 0. Typing 120 again leaves verification clear but still marks the system for
    // saving.
    const struct {
        double typed;
        qint32 stored;
        bool verify;
    } cases[] = {{12.5, 12, true}, {13.5, 14, true}, {120, 120, false}, {0.4, 0, true}};
    for (const auto& c : cases) {
        Hardware h;
        h.show(Level::Site, 10);
        // Goes in through the view, as typing would. The rounded flow is put back and echoed a
        // second time; that echo carries a whole number, so it ends there, and it must not
        // withdraw the verification mark.
        h.view.setSiteFlow(c.typed);
        EXPECT_EQ(h.net.sit(10)->WaterFlow(), c.stored) << c.typed;
        EXPECT_EQ(h.needVerify(), c.verify) << c.typed;
        EXPECT_TRUE(h.saveDirty());
        EXPECT_EQ(h.view.siteFlow, c.stored); // the entry shows the whole flow the site keeps
    }
}

TEST(HardwarePresenter, commType_phoneEmptiedOnlyOnARealChange)
{
    Hardware h;
    h.show(Level::Site, 10);
    // The site is hardwired already. Unlike the flow and its unit, choosing the same communication
    // again does not even mark the system for saving.
    h.mgr->ChangeSiteCommType("Hardwire");
    EXPECT_FALSE(h.saveDirty());
    h.mgr->ChangeSiteCommType("Modem");
    EXPECT_EQ(h.net.sit(10)->CommType(), zam::eModemComm);
    EXPECT_EQ(h.net.sit(10)->PhoneNumber(), "");
    EXPECT_TRUE(h.view.phoneEnabled);
    // Gives the site a number that the next two choices can either keep or empty; without it the
    // difference would not be visible.
    h.mgr->EditSitePhoneNumber("555 0102");
    // Choosing the modem again keeps the number.
    h.mgr->ChangeSiteCommType("Modem");
    EXPECT_EQ(h.net.sit(10)->PhoneNumber(), "555 0102");
    // A real change, so the number is emptied along with the field being switched off, and no
    // unused number stays in the site.
    h.mgr->ChangeSiteCommType("Hardwire");
    EXPECT_EQ(h.net.sit(10)->PhoneNumber(), "");
    EXPECT_FALSE(h.view.phoneEnabled);
}

TEST(HardwarePresenter, phoneNumber_dialAlphabetOnly_administratorOnly)
{
    Hardware h;
    h.show(Level::Site, 20);
    // The empty number comes last on purpose: it is accepted as a way to clear the field, and it
    // leaves the site empty for the refusals below, which expect to find "" unchanged.
    for (const QString& good : {QStringLiteral("9,555-0100"), QStringLiteral("*70 (555) 0100W#"), QString()}) {
        h.mgr->EditSitePhoneNumber(good);
        EXPECT_EQ(h.net.sit(20)->PhoneNumber(), good);
    }
    // Three grounds for refusal: characters that cannot be dialled, a line break inside the
    // number, and a length of 41 digits even though each digit is allowed by itself.
    for (const QString& bad : {QStringLiteral("555;ATH"), QStringLiteral("555\r0100"), QString(41, QLatin1Char('5'))}) {
        // Text 1084 names what was typed, made printable.
        h.boxes.expectBoxText(BoxKind::Standard, h.texts->text(1084).arg(zamo::printableText(bad)), MessageBoxes::Ok);
        h.mgr->EditSitePhoneNumber(bad);
        h.boxes.verify();
        EXPECT_EQ(h.boxes.shown().back().title, "Wrong input");
        EXPECT_EQ(h.net.sit(20)->PhoneNumber(), "") << bad.toStdString();
    }
    // Changed without showing the tab again, so the refusal must come from a check made at the
    // time of the edit.
    h.userLevel = zamo::Privilege::User;
    h.boxes.expectBox(BoxKind::Standard, 734, MessageBoxes::Ok);
    h.mgr->EditSitePhoneNumber("555");
    h.boxes.verify();
    EXPECT_EQ(h.net.sit(20)->PhoneNumber(), "");
}

// ---- sensors --------------------------------------------------------------------------------------

TEST(Sensors, startupDelayAndInterruptPeriod_stepThroughTheirListsAndWrap)
{
    // Takes ten steps and joins the values seen. The startup delays have nine entries, so the
    // tenth step already repeats the first; the interrupt periods have ten, so it ends where it
    // began.
    const auto walk = [](auto step, qint32 from, int direction) {
        QStringList seen;
        qint32 v = from;
        for (int i = 0; i < 10; ++i) {
            v = step(v, direction);
            seen << QString::number(v);
        }
        return seen.join(' ');
    };
    EXPECT_EQ(walk(steppedTriggerDelay, 0, +1), "20 40 60 80 120 140 160 300 0 20");
    EXPECT_EQ(walk(steppedTriggerDelay, 0, -1), "300 160 140 120 80 60 40 20 0 300");
    EXPECT_EQ(walk(steppedShutdownTime, 0, +1), "2 5 10 20 30 40 50 60 70 0");
    EXPECT_EQ(walk(steppedShutdownTime, 0, -1), "70 60 50 40 30 20 10 5 2 0");
    // A stored value outside the list steps from itself.
    EXPECT_EQ(steppedTriggerDelay(35, +1), 55);
    EXPECT_EQ(steppedShutdownTime(15, -1), 5);
}

TEST(Sensors, fill_siteShowsItsInterfacesInputs_controllerOneHasTheCover_noInterfaceEmptyAndOff)
{
    Hardware h;
    h.show(Level::Site, 10);
    EXPECT_EQ(h.view.sensors.controllerID, 100);
    // The fill carries the site interface it shows; the model's current controller is left alone.
    EXPECT_EQ(h.net.system->Controllers()->CurrentKey(), "NONE");
    // Row 1 is the interface's sensor 2. Its stored values come through unchanged: response 2,
    // delay 40 and period 10.
    const SensorRowFill& wind = h.view.rows[1];
    EXPECT_EQ(wind.typeIndex, zam::eWindSensor);
    EXPECT_EQ(wind.responseIndex, 2);
    EXPECT_TRUE(wind.delaysEnabled);
    EXPECT_EQ(wind.delayText, "40");
    EXPECT_EQ(wind.periodText, "10");
    const SensorRowFill& none = h.view.rows[0];
    EXPECT_EQ(none.typeIndex, 0);
    EXPECT_FALSE(none.responseEnabled);
    EXPECT_EQ(none.responseIndex, 2); // shown only: a new sensor's response at a site
    EXPECT_FALSE(none.delaysEnabled);
    // Without a sensor the delay is shown empty and not as 0, which would read as a value that was
    // set.
    EXPECT_EQ(none.delayText, "");

    // This controller's sensors are set at its site, so the frame is covered by a note naming the
    // site and a button that leads there.
    h.show(Level::Controller, 201);
    EXPECT_TRUE(h.view.sensors.cover);
    EXPECT_EQ(h.view.sensors.coverNote,
              "The sensors for this controller interface are under the sensor setting of South.");
    EXPECT_EQ(h.view.sensors.goCaption, "Go to Sensor Setup");

    // This site has no interface, so the fill carries controller 0. The type index is -1, nothing
    // selected, unlike 0, which is the entry "None" of an input that exists.
    h.show(Level::Site, 100000);
    EXPECT_FALSE(h.view.sensors.cover);
    EXPECT_EQ(h.view.sensors.controllerID, 0);
    for (const auto& row : h.view.rows) {
        EXPECT_FALSE(row.titleEnabled);
        EXPECT_FALSE(row.typeEnabled);
        EXPECT_EQ(row.typeIndex, -1);
    }
    // Nothing to edit there.
    h.clearMarks();
    // The action arrives although the list is off, and must end without a write or a mark because
    // there is no controller to take it.
    h.mgr->EditSensorType(0, 1);
    EXPECT_FALSE(h.saveDirty());

    // A normal user sees the values, every list and box off; the titles stay on.
    h.userLevel = zamo::Privilege::User;
    h.show(Level::Site, 10);
    EXPECT_EQ(h.view.rows[1].typeIndex, zam::eWindSensor);
    EXPECT_FALSE(h.view.rows[1].typeEnabled);
    EXPECT_FALSE(h.view.rows[1].responseEnabled);
    EXPECT_FALSE(h.view.rows[1].delaysEnabled);
    // The titles go off when there is no interface, not for lack of rights, so a normal user can
    // still read which sensor a value belongs to.
    EXPECT_TRUE(h.view.rows[1].titleEnabled);
}

TEST(Sensors, typeChoice_setsTheDefaultResponse_andClearsTheDelays_table)
{
    const struct {
        Level level;
        qint32 id;
        int input;
        int type;
        qint32 controller;
        // The default response is the last one the level offers: 2 of a site's three, "Shutdown
        // site", and 1 of a controller's two. Choosing no sensor gives 0.
        qint32 response;
        // The two flags differ for rain: its response can be chosen, but it has no delays, so they
        // are off and shown empty. Wind and flow have both, starting at "0".
        bool responseEnabled, delaysEnabled;
        QString delayText;
    } cases[] = {
        {Level::Controller, 102, 0, zam::eRainSensor, 102, 1, true, false, ""},
        {Level::Site, 10, 1, zam::eWindSensor, 100, 2, true, true, "0"},
        {Level::Site, 10, 1, zam::eNoSensor, 100, 0, false, false, ""},
        {Level::Controller, 2000000, 2, zam::eFlowSensor, 2000000, 1, true, true, "0"},
    };
    for (const auto& c : cases) {
        Hardware h;
        h.show(c.level, c.id);
        // Clears what the fill may have logged, so the comparison at the end of the loop sees the
        // notices of the edit alone.
        h.calls.clear();
        h.mgr->EditSensorType(c.input, c.type);
        const auto controller = h.net.con(c.controller);
        const qint16 n = qint16(c.input + 1);
        EXPECT_EQ(controller->SensorType(n), c.type) << c.id;
        EXPECT_EQ(controller->SensorResponse(n), c.response) << c.id;
        if (c.type != zam::eNoSensor) {
            EXPECT_EQ(controller->SensorTriggerDelay(n), 0);
            EXPECT_EQ(controller->SensorShutdownTime(n), 0);
        }
        const SensorRowFill& row = h.view.rows[size_t(c.input)];
        EXPECT_EQ(row.responseIndex, c.response) << c.id;
        EXPECT_EQ(row.responseEnabled, c.responseEnabled) << c.id;
        EXPECT_EQ(row.delaysEnabled, c.delaysEnabled) << c.id;
        EXPECT_EQ(row.delayText, c.delayText) << c.id;
        // One notice for the whole choice, although response and delays change with the type. It
        // carries the id of the controller's site, not of the controller.
        EXPECT_EQ(h.calls, QStringList{QStringLiteral("sensorsChanged(%1)").arg(controller->LocationID())});
    }
    // The interrupt period shows Manual at 70.
    Hardware h;
    h.show(Level::Site, 10);
    // Set in the model after the fill, while the row still shows 10. The step must start from the
    // stored 60 to reach 70; starting from the text shown would give 20.
    h.net.con(100)->setSensorShutdownTime(2, 60);
    // The step functions take the direction first and the input second, the other way round from
    // EditSensorType, where the input comes first.
    h.mgr->StepSensorShutdownTime(+1, 1);
    EXPECT_EQ(h.view.rows[1].periodText, "Manual");
    // The tag keeps the number behind the word, so the value 70 is not lost when the text reads
    // Manual.
    EXPECT_EQ(h.view.rows[1].periodTag, "70");
}
