// The Add and Delete commands without widgets: what each tab and level offers, the questions and
// boxes in order with their answers, the refusals, the privilege check, and the device shown after.

#include "PrivilegeCheck.h"
#include "ProgramNetwork.h"
#include "ScriptedBoxes.h"

#include "programming/ProgramContent.h"
#include "programming/device/DevicePresenter.h"

#include "core/ResourceTexts.h"

#include "zamcore/ModelShape.h"
#include "zamcore/cStation.h"

#include <gtest/gtest.h>

using namespace zamo::programming;
using zamo::Level;
using zamo::MessageBoxes;
using zamtest::BoxKind;

namespace {

// The commands' boxes answered from the fields below, and the window they show: each showing is
// recorded as "level/id/tab", with "#row" for a station selected.
struct Commands : DeviceView, zamo::programming::DeviceBoxes {
    zamtest::ProgramNetwork net;
    std::shared_ptr<zamo::TextProvider> texts = zamo::createTextProvider(0);
    zamtest::ScriptedBoxes boxes{texts};
    zamo::Privilege userLevel = zamo::Privilege::Administrator;
    bool modemPort = false;
    // The boxes' next answers, and what they were asked.
    zamo::DeviceChoice deviceChoice = zamo::DeviceChoice::Cancelled;
    int stationCount = 0;
    std::pair<zam::EnumControllerType, int> controller{zam::eNoController, 0};
    QStringList asked;
    QString shown;
    int showings = 0;
    std::unique_ptr<DevicePresenter> mgr;

    Commands()
    {
        DevicePresenter::Seams s;
        s.texts = texts.get();
        s.boxes = &boxes;
        s.hasPrivilege = zamtest::privilegeCheck(userLevel, boxes, *texts);
        net.ops.add(zamo::op::HasModemPort, [this] { return modemPort; });
        mgr = std::make_unique<DevicePresenter>(net.ports(), std::move(s), *this, *this);
        // Counters above every ID the network holds.
        for (int table : {zam::Programs_tt, zam::StartTimes_tt, zam::Stations_tt, zam::RunTimes_tt})
            net.system->setNextID(table, 5000 + 100 * table);
        net.system->Sites()->setCurrentKey(QStringLiteral("SIT100000"));
        net.system->Controllers()->setCurrentKey(QStringLiteral("CON2000000"));
    }
    zamo::DeviceChoice addDeviceBox(zamo::DeviceRows rows) override
    {
        asked << QStringLiteral("add(%1)").arg(int(rows));
        return deviceChoice;
    }
    zamo::DeviceChoice deleteDeviceBox(zamo::DeviceRows rows) override
    {
        asked << QStringLiteral("delete(%1)").arg(int(rows));
        return deviceChoice;
    }
    int addStationsBox(zam::EnumControllerType model, int count) override
    {
        asked << QStringLiteral("addStations(%1,%2)").arg(model).arg(count);
        return stationCount;
    }
    int removeStationsBox(zam::EnumControllerType model, int count) override
    {
        asked << QStringLiteral("removeStations(%1,%2)").arg(model).arg(count);
        return stationCount;
    }
    std::pair<zam::EnumControllerType, int> controllerBox() override
    {
        asked << QStringLiteral("controller");
        return controller;
    }
    void warningBox(const QString& text) override
    {
        boxes.msgBox(text, MessageBoxes::OkOnly, MessageBoxes::Exclamation, "warning");
    }
    void showDevice(zamo::DeviceRef device, const QString& tab, int stationRow) override
    {
        ++showings;
        shown = QStringLiteral("%1/%2/%3").arg(zamo::levelNumber(device.level)).arg(device.id).arg(tab);
        if (stationRow >= 0) shown += QStringLiteral("#%1").arg(stationRow);
    }
    // The device the screen shows; the model's current site and controller are left elsewhere, as
    // another screen may leave them.
    zamo::DeviceRef at{Level::System, 1};
    void atSite(qint32 id) { at = {Level::Site, id}; }
    void atController(qint32 id) { at = {Level::Controller, id}; }
    // A device at each level: the system, North and Lawn.
    static zamo::DeviceRef deviceAt(Level level)
    {
        return {level, level == Level::System ? 1 : level == Level::Site ? 10 : 102};
    }
};

} // namespace

TEST(DeviceCommands, addOffers_byTabAndLevel)
{
    const struct {
        const char* tab;
        Level level;
        const char* offered; // "question" or the add box with its rows
    } cases[] = {
        {"S", Level::System, "question"},   {"H", Level::System, "question"},   {"L", Level::Site, "add(2)"},
        {"H", Level::Site, "add(2)"},       {"C", Level::Controller, "add(2)"}, {"Y", Level::Controller, "add(2)"},
        {"H", Level::Controller, "add(3)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tab << " level " << zamo::levelNumber(c.level));
        Commands t;
        const int sites = t.net.system->Sites()->count();
        if (QString(c.offered) == "question") t.boxes.expectBox(BoxKind::Standard, 780, MessageBoxes::No);
        t.mgr->AddDevice(c.tab, Commands::deviceAt(c.level));
        EXPECT_EQ(t.asked.join(','), QString(c.offered) == "question" ? QString() : QString(c.offered));
        EXPECT_EQ(t.net.system->Sites()->count(), sites);
        EXPECT_TRUE(t.shown.isEmpty());
        EXPECT_FALSE(t.net.system->saveDirty());
    }
}

TEST(DeviceCommands, deleteOffers_byTabAndLevel)
{
    const struct {
        const char* tab;
        Level level;
        const char* offered;
        const char* box; // the first box shown
    } cases[] = {
        {"S", Level::System, "", "Unable to delete System Information"},
        {"H", Level::System, "", "Unable to delete System Information"},
        {"L", Level::Site, "", "delete the site \u2068(01) North\u2069 with its controllers"},
        {"H", Level::Site, "", "delete the site \u2068(01) North\u2069 with its controllers"},
        {"C", Level::Controller, "delete(2)", nullptr},
        {"Y", Level::Controller, "delete(2)", nullptr},
        {"H", Level::Controller, "delete(3)", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tab << " level " << zamo::levelNumber(c.level));
        Commands t;
        t.atSite(10);
        if (c.box)
            t.boxes.expectBoxText(BoxKind::Standard, QString::fromUtf8(c.box),
                                  c.level == Level::System ? MessageBoxes::Ok : MessageBoxes::No);
        t.mgr->DeleteDevice(c.tab, Commands::deviceAt(c.level));
        EXPECT_EQ(t.asked.join(','), c.offered);
        EXPECT_TRUE(t.net.system->Sites()->findByID(10));
        EXPECT_TRUE(t.shown.isEmpty());
    }
}

TEST(DeviceCommands, aNormalUser_isRefusedBeforeAnyQuestion)
{
    Commands t;
    t.userLevel = zamo::Privilege::User;
    t.boxes.expectBox(BoxKind::Standard, 734, MessageBoxes::Ok);
    t.mgr->AddDevice("S", {Level::System, 1});
    t.boxes.expectBox(BoxKind::Standard, 734, MessageBoxes::Ok);
    t.mgr->DeleteDevice("L", {Level::Site, 10});
    EXPECT_TRUE(t.asked.isEmpty());
    EXPECT_FALSE(t.net.system->saveDirty());
}

TEST(DeviceCommands, addSite_showsTheNewSitesHardwareTab_andWarnsOfASecondHardwireWithoutModemPort)
{
    Commands t;
    t.net.system->setNextID(zam::Sites_tt, 300);
    t.net.system->setNextID(zam::Controllers_tt, 3000);
    // North is hardwired: the new site is a modem site and, without a modem port, the notice says so.
    t.boxes.expectBox(BoxKind::Standard, 780, MessageBoxes::Yes);
    t.boxes.expectBox(BoxKind::Standard, 1531, MessageBoxes::Ok);
    t.mgr->AddDevice("S", {Level::System, 1});
    EXPECT_EQ(t.shown, "1/300/H");
    EXPECT_EQ(t.net.sit(300)->CommType(), zam::eModemComm);
    EXPECT_EQ(t.net.sit(300)->SiteName(), "SITE 03");
    // With a modem port, no notice.
    t.modemPort = true;
    t.boxes.expectBox(BoxKind::Standard, 780, MessageBoxes::Yes);
    t.mgr->AddDevice("H", {Level::System, 1});
    EXPECT_EQ(t.shown, "1/301/H");

    // The 101st site: the program's own box with "[100]", and nothing else.
    while (t.net.system->Sites()->count() < 100) {
        t.boxes.expectBox(BoxKind::Standard, 780, MessageBoxes::Yes);
        t.mgr->AddDevice("S", {Level::System, 1});
    }
    t.shown.clear();
    t.boxes.expectBox(BoxKind::Standard, 780, MessageBoxes::Yes);
    t.boxes.expectBoxText(BoxKind::Dialog, t.texts->text(782) + "[100]", MessageBoxes::Ok);
    t.mgr->AddDevice("S", {Level::System, 1});
    EXPECT_TRUE(t.shown.isEmpty());
    EXPECT_EQ(t.net.system->Sites()->count(), 100);
}

TEST(DeviceCommands, addController_newOrTheSiteInterface_andTheWaysOut)
{
    Commands t;
    t.net.system->setNextID(zam::Controllers_tt, 4000);
    // North's number 1 is empty: asked; No adds number 4.
    t.atSite(10);
    t.deviceChoice = zamo::DeviceChoice::Controller;
    t.controller = {zam::eKelvoController, 6};
    t.boxes.expectBox(BoxKind::Standard, 786, MessageBoxes::No);
    t.mgr->AddDevice("H", t.at);
    EXPECT_EQ(t.asked.join(','), "add(2),controller");
    EXPECT_EQ(t.shown, "2/4000/H");
    EXPECT_EQ(t.net.con(4000)->LocalID(), 4);
    EXPECT_EQ(t.net.con(4000)->Stations()->count(), 6);

    // Yes: number 1 becomes the controller.
    t.asked.clear();
    t.atSite(10);
    t.controller = {zam::eVoskController, 12};
    t.boxes.expectBox(BoxKind::Standard, 786, MessageBoxes::Yes);
    t.mgr->AddDevice("L", t.at);
    EXPECT_EQ(t.shown, "2/100/H");
    EXPECT_EQ(t.net.con(100)->ControllerType(), zam::eVoskController);
    EXPECT_EQ(t.net.con(100)->Stations()->count(), 12);

    // South has an active number 1: no question. The box cancelled: nothing.
    t.asked.clear();
    t.shown.clear();
    t.atController(201); // the Scheduling tab of a South controller
    t.controller = {zam::eVoskController, 0};
    const int before = t.net.system->Controllers()->count();
    t.mgr->AddDevice("Y", t.at);
    EXPECT_EQ(t.asked.join(','), "add(2),controller");
    EXPECT_EQ(t.net.system->Controllers()->count(), before);
    EXPECT_TRUE(t.shown.isEmpty());

    // East: no number 1 at all, no question (there is nothing to activate).
    t.atSite(100000);
    t.controller = {zam::eDaxController, 9};
    t.mgr->AddDevice("L", t.at);
    EXPECT_EQ(t.net.con(t.net.system->NextID(zam::Controllers_tt) - 1)->LocalID(), 3);
}

TEST(DeviceCommands, stations_addAndRemove_withTheirRefusals)
{
    Commands t;
    // Lawn, a Vosk of 8: offered, 8 added.
    t.atController(102);
    t.deviceChoice = zamo::DeviceChoice::Stations;
    t.stationCount = 8;
    t.mgr->AddDevice("H", t.at);
    EXPECT_EQ(t.asked.join(','), "add(3),addStations(2,8)");
    EXPECT_EQ(t.net.con(102)->Stations()->count(), 16);
    // One showing: the controller, with the last station it held before selected.
    EXPECT_EQ(t.shown, "2/102/H#7");
    EXPECT_EQ(t.showings, 1);

    // The count is chosen first; the question names the stations it removes. No: nothing goes.
    t.asked.clear();
    t.stationCount = 4;
    t.boxes.expectBoxText(BoxKind::Standard,
                          QStringLiteral("delete the stations 13 to 16 of the controller \u2068(02) Lawn\u2069"),
                          MessageBoxes::No);
    t.mgr->DeleteDevice("H", t.at);
    EXPECT_EQ(t.asked.join(','), "delete(3),removeStations(2,16)");
    EXPECT_EQ(t.net.con(102)->Stations()->count(), 16);
    // Yes: removed. A cancelled count asks nothing.
    t.boxes.expectBoxText(BoxKind::Standard, QStringLiteral("stations 13 to 16"), MessageBoxes::Yes);
    t.mgr->DeleteDevice("H", t.at);
    EXPECT_EQ(t.net.con(102)->Stations()->count(), 12);
    EXPECT_EQ(t.shown, "2/102/H"); // the list as its fill leaves it
    EXPECT_EQ(t.showings, 2);
    t.stationCount = 0;
    t.mgr->DeleteDevice("H", t.at);
    EXPECT_EQ(t.net.con(102)->Stations()->count(), 12);

    // Beds, a Dax of 6: nothing to remove, said before any question.
    t.atController(103);
    t.boxes.expectBox(BoxKind::Standard, 1021, MessageBoxes::Ok);
    t.mgr->DeleteDevice("H", t.at);
    EXPECT_EQ(t.net.con(103)->Stations()->count(), 6);
    // A Dax of 9 takes no more.
    t.stationCount = 3;
    t.mgr->AddDevice("H", t.at);
    EXPECT_EQ(t.net.con(103)->Stations()->count(), 9);
    EXPECT_EQ(t.shown, "2/103/H#5");
    t.boxes.expectBox(BoxKind::Standard, 1017, MessageBoxes::Ok);
    t.mgr->AddDevice("H", t.at);
    EXPECT_EQ(t.net.con(103)->Stations()->count(), 9);
}

// A name written right to left, or holding a right-to-left mark, is set apart in the question (first
// strong isolate ... pop directional isolate): it orders itself, never the words after it.
TEST(DeviceCommands, deleteQuestion_rightToLeftName_isIsolatedFromTheSentence)
{
    const QString names[] = {QStringLiteral("North\u200F"), QStringLiteral("\u05E6\u05E4\u05D5\u05DF"),
                             QStringLiteral("\u202Eevil")};
    for (const QString& name : names) {
        Commands t;
        t.net.system->Sites()->byID(20)->setSiteName(name);
        t.atSite(20);
        t.boxes.expectBoxText(BoxKind::Standard,
                              QStringLiteral("delete the site \u2068(02) ") + name +
                                  QStringLiteral("\u2069 with its controllers and all their information?"),
                              MessageBoxes::No);
        t.mgr->DeleteDevice("L", t.at);
        t.boxes.verify();
    }
}

TEST(DeviceCommands, deleteControllerAndSite_showTheSiteAndTheSystem)
{
    Commands t;
    t.atController(203);
    t.deviceChoice = zamo::DeviceChoice::Controller;
    t.boxes.expectBoxText(
        BoxKind::Standard,
        QStringLiteral("delete the controller \u2068(03) Orchard\u2069 of the site \u2068(02) South\u2069 and all its "
                       "information?"),
        MessageBoxes::Yes);
    t.mgr->DeleteDevice("C", t.at);
    EXPECT_FALSE(t.net.system->Controllers()->findByID(203));
    EXPECT_EQ(t.shown, "1/20/");

    // No to the question: nothing.
    t.shown.clear();
    t.atSite(20);
    t.boxes.expectBoxText(BoxKind::Standard,
                          QStringLiteral("delete the site \u2068(02) South\u2069 with its controllers"),
                          MessageBoxes::No);
    t.mgr->DeleteDevice("L", t.at);
    EXPECT_TRUE(t.net.system->Sites()->findByID(20));

    t.boxes.expectBoxText(BoxKind::Standard, QStringLiteral("the site \u2068(02) South\u2069"), MessageBoxes::Yes);
    t.mgr->DeleteDevice("H", t.at);
    EXPECT_FALSE(t.net.system->Sites()->findByID(20));
    EXPECT_FALSE(t.net.system->Controllers()->findByID(201));
    EXPECT_EQ(t.shown, "0/1/");
}
