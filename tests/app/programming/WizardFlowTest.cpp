// The programming wizard's page machine without widgets: the pages each model walks through, Back
// along the way it came, the answers kept, each page's checks with the panels' and the Add
// command's messages, the numbers and names the controllers and stations will get, and the values
// that step as the panels' boxes step.

#include "ProgramNetwork.h"

#include "programming/device/DeviceEditor.h"
#include "programming/device/HardwareContent.h"
#include "programming/wizard/WizardCreate.h"
#include "programming/wizard/WizardFlow.h"

#include "core/GlobalValues.h"
#include "core/ResourceTexts.h"

#include "zamcore/ModelShape.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace zamo::programming;

namespace {

// The order of the members matters. The flow is built by prepared(), which reads net, texts and
// addCommandNames, so these three must be declared before it. The inputs come after the flow and
// are not yet built when prepared() runs, so it must not touch them.
struct Walk {
    zamtest::ProgramNetwork net;
    std::shared_ptr<zamo::TextProvider> texts = zamo::createTextProvider(0);
    AddCommandNames addCommandNames{*net.system, *texts};
    WizardFlow flow;
    WizardInputs in;

    // North is hardwired unless said otherwise. The names proposed are the Add command's unless
    // others are given (they outlive the walk).
    explicit Walk(bool modemPort = true, bool hardwired = true, const WizardNames* names = nullptr)
        : flow(prepared(modemPort, hardwired, names ? *names : addCommandNames))
    {}
    WizardContext prepared(bool modemPort, bool hardwired, const WizardNames& names)
    {
        // The site's type must change before the context is made from the system on the next line;
        // otherwise the flow would still start from a network that has a hardwired site.
        if (!hardwired) net.sit(10)->setCommType(zam::eModemComm);
        return wizardContextOf(*net.system, *texts, names, zamo::FlowSetting::Gallons, modemPort);
    }
    // The inputs as the window holds them on the page shown: the names it shows, unless the test
    // typed one.
    WizardInputs shown() const
    {
        // Works on a copy, so a name filled in for one page does not stay in the inputs and pass
        // for a typed one on the next page.
        WizardInputs page = in;
        // The site page and the controller page share the one name field. The site's name is tried
        // first and only on its own page; elsewhere the name comes from the current controller, if
        // there is one.
        if (page.name.isEmpty() && flow.page() == WizardFlow::kSiteInfo) page.name = flow.answers().site.name;
        if (page.name.isEmpty() && flow.controller()) page.name = flow.controller()->name;
        if (page.stationName.isEmpty() && flow.station()) page.stationName = flow.station()->name;
        if (page.stationNames.isEmpty() && flow.controller())
            for (const auto& s : flow.controller()->stations) page.stationNames << s.name;
        return page;
    }
    // Next until the page is reached (at most 400 moves); the inputs stay as set.
    void to(int page)
    {
        // Does nothing when the flow already stands on the page. To reach the same page again, for
        // the next sensor say, a test must first move off it. The limit ends the loop if the page
        // is not on the way, and the check after it then fails.
        for (int i = 0; i < 400 && flow.page() != page; ++i) {
            const int before = flow.page();
            // The inputs are gathered anew before each move, since the names to show depend on the
            // page. A refusal here leaves only this helper, not the test that called it, so the
            // lines after the call still run.
            const WizardNotice n = flow.next(shown());
            ASSERT_FALSE(n.stays) << "refused on page " << before << ": text " << n.text;
        }
        ASSERT_EQ(flow.page(), page);
    }
    // Next with the inputs given per page, until the summary; the pages passed, comma-separated.
    QString walk(const std::function<void(WizardInputs&, const WizardFlow&)>& answer)
    {
        // A page is noted after the move that led to it, so the list starts with the page after
        // the intro and ends with the summary.
        QStringList pages;
        for (int i = 0; i < 400 && flow.page() != WizardFlow::kSummary; ++i) {
            WizardInputs page = in;
            // Each page gets a fresh copy of the inputs, so what the callback sets for one page
            // does not reach the next.
            answer(page, flow);
            const WizardNotice n = flow.next(page);
            // EXPECT and a break stand here in place of ASSERT, which cannot be used in a function
            // that returns a value. Without the break a refused page would be tried again up to
            // the limit.
            EXPECT_FALSE(n.stays) << "refused on page " << flow.page() << ": text " << n.text;
            if (n.stays) break;
            pages << QString::number(flow.page());
        }
        return pages.join(',');
    }
};

// The answers of a walk: `controllers` controllers of the model, the site interface the first of them
// or not, their stations individually or all alike.
std::function<void(WizardInputs&, const WizardFlow&)> answers(int controllers, zam::EnumControllerType model,
                                                              bool interface, bool individual)
{
    // Captures by value, because the returned function is called after the arguments of answers()
    // are gone.
    return [=](WizardInputs& in, const WizardFlow& f) {
        // The answer for pages not named below. On the sensor type page 0 means not used, which is
        // why the walks pass page 4 three times without a delay or response page between.
        in.choice = 0;
        switch (f.page()) {
        case WizardFlow::kSiteInfo: in.name = f.answers().site.name; break;
        case WizardFlow::kControllerCount: in.count = QString::number(controllers); break;
        case WizardFlow::kControllerAttached: in.choice = interface ? 1 : 0; break;
        case WizardFlow::kControllerInfo: in.name = f.controller()->name; break;
        // The model is chosen by a call on the flow and not through the inputs, but the callback
        // only gets a const flow. The cast is valid because the flow behind it is the non-const
        // member of Walk.
        case WizardFlow::kControllerType: const_cast<WizardFlow&>(f).chooseModel(model); break;
        case WizardFlow::kVoskProduction: in.choice = 1; break;
        // 0 asks for the stations one by one, 1 takes them all alike.
        case WizardFlow::kStationMode: in.choice = individual ? 0 : 1; break;
        case WizardFlow::kStationName: in.stationName = f.station()->name; break;
        case WizardFlow::kStationNames:
            in.stationNames.clear();
            for (const auto& s : f.controller()->stations) in.stationNames << s.name;
            break;
        case WizardFlow::kMasterValve: in.choice = 1; break;
        default: break;
        }
    };
}

} // namespace

TEST(WizardFlow, thePagesOfEachModel_table)
{
    // The page numbers can be read off the rows. The Dax repeats 15,17 (name, flow) six times,
    // once for each station; the Kelvo repeats 15,17,18 three times, 18 being the master valve.
    // All alike, the name page becomes 16 and the station pages come once for each controller.
    // With two controllers, page 8 is still asked once, while 9 to 18 come twice.
    const struct {
        const char* what;
        int controllers;
        zam::EnumControllerType model;
        bool interface, individual;
        const char* pages;
    } cases[] = {
        {"no controller: the site alone", 0, zam::eVoskController, false, true, "1,2,3,4,4,4,7,20"},
        {"a Dax of 6, station by station: no season, delay, master valve or cycle", 1, zam::eDaxController, false, true,
         "1,2,3,4,4,4,7,8,9,10,13,14,15,17,15,17,15,17,15,17,15,17,15,17,20"},
        {"a Kelvo of 3: season and delay, master valve, no cycle", 1, zam::eKelvoController, true, true,
         "1,2,3,4,4,4,7,8,9,10,12,13,14,15,17,18,15,17,18,15,17,18,20"},
        {"a Vosk of 8 all alike: production, every station page once", 1, zam::eVoskController, false, false,
         "1,2,3,4,4,4,7,8,9,10,11,12,13,14,16,17,18,19,20"},
        {"two Kelvos all alike", 2, zam::eKelvoController, false, false,
         "1,2,3,4,4,4,7,8,9,10,12,13,14,16,17,18,9,10,12,13,14,16,17,18,20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Walk w;
        EXPECT_EQ(w.walk(answers(c.controllers, c.model, c.interface, c.individual)), c.pages);
        EXPECT_FALSE(w.flow.nextEnabled());
        EXPECT_EQ(int(w.flow.answers().controllers.size()), c.controllers);
        for (const auto& ctl : w.flow.answers().controllers) {
            EXPECT_EQ(ctl.model, c.model);
            // The walk never steps the station count, so each controller keeps the count its model
            // starts with, and its list of stations must be as long as that count.
            EXPECT_EQ(ctl.stationCount, zam::modelShapeOf(c.model).fewestStations);
            EXPECT_EQ(int(ctl.stations.size()), ctl.stationCount);
        }
    }
}

TEST(WizardFlow, sensors_branchAsTheirTypesAsk_andBackRetracesTheWay)
{
    Walk w;
    // The default choice of 0 would pass the sensor pages as not used, but to() stops on the first
    // of them, so sensor 1 is still open.
    w.to(WizardFlow::kSensorType);
    EXPECT_EQ(w.flow.title(), "(03) SITE 03 - Sensor 1");
    // Sensor 1 the flow sensor: its delays page, stepped through the sensor panel's values.
    w.in.choice = 5;
    w.flow.next(w.in);
    EXPECT_EQ(w.flow.page(), WizardFlow::kFlowSensor);
    // The delay starts at 0: one step up gives 20, one down returns to 0, and one more wraps round
    // to the top, 300. That last value is what the answers are checked for at the end.
    EXPECT_EQ(w.flow.stepTriggerDelay(+1), "20");
    EXPECT_EQ(w.flow.stepTriggerDelay(-1), "0");
    EXPECT_EQ(w.flow.stepTriggerDelay(-1), "300");
    // Manual is kept as a number like the other times; the answers below hold it as a period of
    // 70.
    EXPECT_EQ(w.flow.stepShutdownTime(-1), "Manual");
    w.flow.next(w.in);
    EXPECT_EQ(w.flow.page(), WizardFlow::kSensorResponse);
    // A new sensor shuts the site down, as the sensor panel starts it.
    EXPECT_EQ(w.flow.sensor()->response, 2);
    // Replaces the proposed response of 2, so the check at the end can tell an answer that was
    // kept from the default.
    w.in.choice = 1;
    w.flow.next(w.in);
    // Sensor 2 rain: straight to its response; sensor 3 not used.
    w.in.choice = 1;
    w.flow.next(w.in);
    EXPECT_EQ(w.flow.page(), WizardFlow::kSensorResponse);
    EXPECT_EQ(w.flow.title(), "(03) SITE 03 - Sensor 2");
    // Serves two moves: as the response of sensor 2, then as the type of sensor 3, which is
    // thereby not used and has no response page.
    w.in.choice = 0;
    w.flow.next(w.in);
    w.flow.next(w.in);
    EXPECT_EQ(w.flow.page(), WizardFlow::kControllerCount);

    // Back: the pages the user came through, in reverse; each page left keeps what it shows.
    QStringList pages;
    while (w.flow.page() != WizardFlow::kSiteFlow) {
        // Back stores the page it leaves, just as Next does. The choice must therefore be set to
        // what the page holds, or the leftover 0 would overwrite the sensor's type or response on
        // the way.
        if (w.flow.page() == WizardFlow::kSensorType) w.in.choice = w.flow.sensor()->type;
        if (w.flow.page() == WizardFlow::kSensorResponse) w.in.choice = w.flow.sensor()->response;
        w.flow.back(w.in);
        // The second number counts the sensors from 0, so 4/2 is the type page of sensor 3 and 5/0
        // the delays page of sensor 1. Sensor 3 has no other entry because it was not used.
        pages << QString::number(w.flow.page()) + "/" + QString::number(w.flow.position().sensor);
    }
    EXPECT_EQ(pages.join(','), "4/2,6/1,4/1,6/0,5/0,4/0,3/0");
    const auto& sensors = w.flow.answers().site.sensors;
    EXPECT_EQ(sensors[0].type, 5);
    EXPECT_EQ(sensors[0].delay, 300);
    EXPECT_EQ(sensors[0].period, 70);
    EXPECT_EQ(sensors[0].response, 1);
    EXPECT_EQ(sensors[1].type, 1);
    EXPECT_EQ(sensors[1].response, 0);
    EXPECT_EQ(sensors[2].type, 0);
    // A type chosen afresh starts again without delays.
    w.to(WizardFlow::kSensorType);
    // Sensor 1 still holds type 5 with a delay of 300 and a response of 1. The change to 3 must
    // clear the delay and bring back the response of 2.
    w.in.choice = 3;
    w.flow.next(w.in);
    EXPECT_EQ(w.flow.answers().site.sensors[0].type, 3);
    EXPECT_EQ(w.flow.answers().site.sensors[0].delay, 0);
    EXPECT_EQ(w.flow.answers().site.sensors[0].response, 2);
    EXPECT_FALSE(w.flow.backEnabled() && w.flow.page() == WizardFlow::kIntro);
}

TEST(WizardFlow, eachPagesChecks_refuseWithThePanelsAndAddCommandsMessages)
{
    // Each row reaches its page with answers that pass and then changes only what it tests, so the
    // notice can come from that change alone. The flag tells whether the flow must remain on the
    // page.
    const struct {
        const char* what;
        int page;
        std::function<void(WizardInputs&)> set;
        WizardNotice::Kind kind;
        int text;
        bool stays;
    } cases[] = {
        {"a site name beyond 50", WizardFlow::kSiteInfo, [](WizardInputs& in) { in.name = QString(51, 'n'); },
         WizardNotice::WrongInput, 791, true},
        {"a description beyond 50", WizardFlow::kSiteInfo,
         [](WizardInputs& in) { in.name = "Hill", in.description = QString(60, 'd'); }, WizardNotice::WrongInput, 791,
         true},
        {"a number no modem dials", WizardFlow::kComm, [](WizardInputs& in) { in.modem = true, in.phone = "555;0100"; },
         WizardNotice::WrongInput, 1084, true},
        {"101 controllers", WizardFlow::kControllerCount, [](WizardInputs& in) { in.count = "101"; },
         WizardNotice::Limit, 785, true},
        {"100 controllers beside the empty site interface", WizardFlow::kControllerAttached,
         [](WizardInputs& in) { in.choice = 0; }, WizardNotice::Limit, 785, true},
        {"100 controllers, the site interface the first", WizardFlow::kControllerAttached,
         [](WizardInputs& in) { in.choice = 1; }, WizardNotice::None, 0, false},
        {"a controller name beyond 50", WizardFlow::kControllerInfo,
         [](WizardInputs& in) { in.name = QString(70, 'c'); }, WizardNotice::WrongInput, 791, true},
        {"a station name beyond 25", WizardFlow::kStationName,
         [](WizardInputs& in) { in.stationName = QString(26, 's'); }, WizardNotice::WrongInput, 1089, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Walk w;
        // The limit is 100 controllers, the site interface included. With 100 asked for, an empty
        // interface beside them makes 101 and is refused, while the interface as the first of them
        // leaves 100 and passes. The count page itself lets 100 through, so the question is
        // reached.
        w.in.count = c.page == WizardFlow::kControllerAttached ? "100" : "1";
        w.to(c.page);
        WizardInputs in = w.in;
        // The inputs go to Next directly and not through shown(), so the names the window would
        // hold are filled in here before the row makes its change.
        if (c.page == WizardFlow::kControllerInfo) in.name = w.flow.controller()->name;
        if (c.page == WizardFlow::kStationName) in.stationName = w.flow.station()->name;
        c.set(in);
        const WizardNotice n = w.flow.next(in);
        EXPECT_EQ(n.kind, c.kind);
        EXPECT_EQ(n.text, c.text);
        EXPECT_EQ(n.stays, c.stays);
        // The notice and the flow must agree: the page is unchanged exactly when the notice says
        // it stays.
        EXPECT_EQ(w.flow.page() == c.page, c.stays);
    }
}

TEST(WizardFlow, refusedAnswers_areKeptAsThePanelKeepsThem_andPassOnTheSecondNext)
{
    Walk w;
    w.to(WizardFlow::kSiteInfo);
    // 55 characters are refused, but the first 50 are kept as the site's name.
    w.in.name = QString(55, 'x');
    EXPECT_TRUE(w.flow.next(w.in).stays);
    EXPECT_EQ(w.flow.answers().site.name, QString(50, 'x'));
    // Stands for the window showing the kept name again. Without it the inputs would still hold 55
    // characters and the second Next would be refused too.
    w.in.name = w.flow.answers().site.name;
    EXPECT_FALSE(w.flow.next(w.in));
    EXPECT_EQ(w.flow.page(), WizardFlow::kComm);
    w.in.modem = true;
    w.in.phone = "555-0100";
    w.flow.next(w.in);
    EXPECT_EQ(w.flow.answers().site.phone, "555-0100");
    // Hardwire, where no other site is: no number is kept.
    Walk h(true, false);
    h.in.modem = true;
    h.in.phone = "555";
    h.to(WizardFlow::kSiteFlow);
    h.flow.back(h.in);
    // Only the kind of connection changes; the inputs still carry 555. The flow itself has to drop
    // the number when the site becomes hardwired.
    h.in.modem = false;
    h.flow.next(h.in);
    EXPECT_FALSE(h.flow.answers().site.modem);
    EXPECT_TRUE(h.flow.answers().site.phone.isEmpty());
}

TEST(WizardFlow, aSecondHardwiredSite_isAModemSite_andSaysSoWithoutAModemPort)
{
    // North is hardwired: the list offers Modem alone, and the Add command's notice comes on the page.
    Walk w(false);
    EXPECT_EQ(w.flow.commTypes(), QStringList{"Modem"});
    EXPECT_TRUE(w.flow.answers().site.modem);
    w.to(WizardFlow::kComm);
    // Asks for a hardwired site although North already is one. The flow keeps the modem and gives
    // its notice, but the notice does not hold the page, so the move goes through.
    w.in.modem = false;
    const WizardNotice n = w.flow.next(w.in);
    EXPECT_EQ(n.kind, WizardNotice::Hardwire);
    EXPECT_EQ(n.text, 1531);
    EXPECT_FALSE(n.stays);
    EXPECT_EQ(w.flow.page(), WizardFlow::kSiteFlow);
    EXPECT_TRUE(w.flow.answers().site.modem);

    // Without a hardwired site: both, hardwire first, and no notice.
    Walk free(false, false);
    EXPECT_EQ(free.flow.commTypes(), (QStringList{"Hardwire", "Modem"}));
    EXPECT_FALSE(free.flow.answers().site.modem);
    free.to(WizardFlow::kComm);
    EXPECT_FALSE(free.flow.next(free.in));
}

TEST(WizardFlow, controllers_takeTheAddCommandsNumbersAndNames)
{
    for (const bool interface : {false, true}) {
        SCOPED_TRACE(interface ? "the site interface the first" : "beside the empty site interface");
        Walk w;
        // Made on the same network and texts as the flow, so the names it would create are the
        // ones the wizard must propose.
        zamo::programming::DeviceEditor editor(*w.net.system, *w.texts);
        w.in.count = "3";
        w.to(WizardFlow::kControllerAttached);
        // Set only on this page, because choice answers the sensor pages too: a 1 set earlier
        // would have been taken as the type of a sensor on the way here.
        w.in.choice = interface ? 1 : 0;
        w.flow.next(w.in);
        const auto& records = w.flow.answers().controllers;
        ASSERT_EQ(records.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            // An interface outside the count has number 1 already, so the three controllers get 2,
            // 3 and 4. If it is the first of them, they get 1, 2 and 3.
            const qint32 number = k + (interface ? 1 : 2);
            EXPECT_EQ(records[size_t(k)].number, number);
            EXPECT_EQ(records[size_t(k)].name, editor.createdControllerName(number));
            // Only the site interface itself, the first controller when it is counted in, has
            // stations named as activations.
            const bool activation = interface && k == 0;
            EXPECT_EQ(records[size_t(k)].stations.at(0).name, editor.createdStationName(activation, 1));
        }
        EXPECT_EQ(w.flow.title(), "(03) SITE 03 - " + zamo::deviceLabel(records[0].number, records[0].name));
        // Back to the question and the other answer: numbers and untouched names follow.
        w.flow.back(w.in);
        w.in.choice = interface ? 0 : 1;
        w.flow.next(w.in);
        EXPECT_EQ(w.flow.answers().controllers[0].number, interface ? 2 : 1);
        EXPECT_EQ(w.flow.answers().controllers[0].name, editor.createdControllerName(interface ? 2 : 1));
        EXPECT_EQ(w.flow.answers().controllers[0].stations.at(0).name, editor.createdStationName(!interface, 1));
    }
}

// Names that tell the numbers, and the site interface's own stations, apart.
struct NumberedNames : WizardNames {
    QString controllerName(qint32 number) const override { return QStringLiteral("C%1").arg(number); }
    QString stationName(bool activation, qint32 number) const override
    {
        return (activation ? QStringLiteral("I%1") : QStringLiteral("S%1")).arg(number);
    }
};

TEST(WizardFlow, renumbering_renamesTheProposedNamesAndKeepsTheTypedOnes)
{
    const NumberedNames names;
    // The flow gets these names by reference, so they are declared before the walk and outlive it.
    Walk w(true, true, &names);
    w.in.count = "2";
    w.to(WizardFlow::kControllerAttached);
    w.in.choice = 0; // beside the site interface: numbers 2 and 3
    w.flow.next(w.in);
    ASSERT_EQ(w.flow.page(), WizardFlow::kControllerInfo);
    // Read again after Back and Next further down, so this must be a reference to the flow's own
    // records; a copy would still show the old numbers and names.
    const auto& records = w.flow.answers().controllers;
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].name, "C2");
    EXPECT_EQ(records[1].name, "C3");
    EXPECT_EQ(records[0].stations.at(0).name, "S1");

    // The first is given a name of the user's, then the site interface becomes the first.
    w.in.name = "Pump house";
    // The typed name is stored by Back, without a Next on that page. From then on it no longer
    // equals the proposed C2 and must survive the renumbering.
    w.flow.back(w.in);
    w.in.choice = 1;
    w.flow.next(w.in);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].number, 1);
    EXPECT_EQ(records[0].name, "Pump house");
    // The second controller moves from number 3 to 2. Its name was never typed over, so it changes
    // from C3 to C2 with the number.
    EXPECT_EQ(records[1].name, "C2");
    EXPECT_EQ(records[0].stations.at(0).name, "I1");
    EXPECT_EQ(records[1].stations.at(7).name, "S8");
}

TEST(WizardFlow, stationCounts_stepThroughTheAddBoxsCountsOfEachModel)
{
    for (const zam::EnumControllerType model : {zam::eDaxController, zam::eVoskController, zam::eKelvoController}) {
        SCOPED_TRACE(model);
        Walk w;
        w.in.count = "1";
        w.to(WizardFlow::kControllerType);
        // Another model is chosen first, so that the choice below is a real change for each model
        // tested, whichever one the controller starts with.
        w.flow.chooseModel(model == zam::eVoskController ? zam::eDaxController : zam::eVoskController);
        w.flow.chooseModel(model);
        const std::vector<qint32> counts = zam::stationCountsOf(model);
        QStringList up, expected;
        up << QString::number(w.flow.controller()->stationCount);
        for (size_t i = 0; i < counts.size(); ++i) up << w.flow.stepStations(+1);
        // Starting from the first count, as many steps up as there are counts must lead through
        // them all and back to the first. Counts a, b, c give a, b, c, a.
        for (size_t i = 0; i <= counts.size(); ++i) expected << QString::number(counts[i % counts.size()]);
        EXPECT_EQ(up, expected);
        // The steps above ended on the first count, so one step down wraps round to the last.
        EXPECT_EQ(w.flow.stepStations(-1), QString::number(counts.back()));
        // Next makes the list of stations as long as the count that was stepped to, which is
        // checked below.
        w.flow.next(w.in);
        EXPECT_EQ(int(w.flow.answers().controllers[0].stations.size()), counts.back());
    }
}

TEST(WizardFlow, seasonDelayCycleAndSoak_stepAsTheSchedulingTab)
{
    Walk w;
    w.in.count = "1";
    // No model is chosen on the way. A new controller starts as a Vosk, the model that has this
    // page.
    w.to(WizardFlow::kVoskProduction);
    // 1 is the newer production, which has the long range of delays stepped through below; 0 is
    // the earlier one.
    w.in.choice = 1;
    w.flow.next(w.in);
    ASSERT_EQ(w.flow.page(), WizardFlow::kSeasonDelay);
    EXPECT_EQ(w.flow.stepSeasonAdjust(+1), "110");
    // These four steps are not checked one by one. At steps of 10, as from 100 to 110, they lead
    // to 150, and the next step wraps round to 10.
    for (int i = 0; i < 4; ++i) w.flow.stepSeasonAdjust(+1);
    EXPECT_EQ(w.flow.stepSeasonAdjust(+1), "10");
    EXPECT_EQ(w.flow.valveDelayText(), "0:00");
    EXPECT_FALSE(w.flow.stepValveDelay(+1));
    EXPECT_EQ(w.flow.valveDelayText(), "0:05");
    EXPECT_EQ(w.flow.valveDelayUnitText(), 940);
    // Past the stations' own 1275 seconds: the Scheduling tab's notice.
    bool told = false;
    // The condition is tested before each step, so the last step is the one that takes the delay
    // beyond 1275, and its notice is still seen. The limit ends the loop if the delay never gets
    // there.
    for (int i = 0; i < 400 && w.flow.controller()->valveDelay <= 1275; ++i) {
        const WizardNotice n = w.flow.stepValveDelay(+1);
        if (n) {
            EXPECT_EQ(n.text, 1113);
            EXPECT_EQ(n.kind, WizardNotice::Schedule);
            told = true;
        }
    }
    EXPECT_TRUE(told);
    // The unit text has changed from 940 to 939 with the longer delay, so the window has to show
    // the unit anew after a step.
    EXPECT_EQ(w.flow.valveDelayUnitText(), 939);
    // An earlier Vosk: the delay starts again from 0, in its shorter range.
    w.flow.back(w.in);
    w.in.choice = 0;
    w.flow.next(w.in);
    EXPECT_EQ(w.flow.controller()->valveDelay, 0);
    EXPECT_FALSE(w.flow.controller()->newVosk);
    // One step down from 0 wraps round to the top of the range, which for the earlier Vosk is 100.
    w.flow.stepValveDelay(-1);
    EXPECT_EQ(w.flow.controller()->valveDelay, 100);

    w.to(WizardFlow::kStationMode);
    w.in.choice = 1; // all alike
    w.to(WizardFlow::kCycleSoak);
    EXPECT_EQ(w.flow.stepCycle(-1), "60");
    EXPECT_EQ(w.flow.stepSoak(+1), "1");
    // With the stations all alike, one step writes its value to every station's record at once,
    // before any Next.
    for (const auto& s : w.flow.answers().controllers[0].stations) {
        EXPECT_EQ(s.cycle, 60);
        EXPECT_EQ(s.soak, 1);
    }
}

// Each move ends with the window shown the page the flow then stands on, a refused Next included
// (the page as it was kept); a model chosen and a stepped delay show the page again with what they
// changed (the model's fewest stations, the delay's unit).
TEST(WizardFlow, eachMove_showsThePageTheFlowThenStandsOn)
{
    // Keeps what it is shown in order, so a test can count the calls as well as look at the last
    // one. It is declared before the walk because the flow holds a pointer to it.
    struct Recorder : WizardView {
        std::vector<WizardPage> shown;
        void showPage(const WizardPage& page) override { shown.push_back(page); }
    } view;
    Walk w;
    w.flow.setView(&view);
    w.flow.next(w.shown());
    // Just one page: setting the view shows nothing by itself, only the move does.
    ASSERT_EQ(view.shown.size(), 1u);
    EXPECT_EQ(view.shown.back().at, w.flow.position());
    EXPECT_EQ(view.shown.back().title, w.flow.title());
    EXPECT_TRUE(view.shown.back().backEnabled);
    // Refused: a site name beyond 50 keeps the page, which is shown as kept (cut to its length).
    w.in.name = QString(51, 'n');
    const WizardFlow::Position before = w.flow.position();
    ASSERT_TRUE(w.flow.next(w.in).stays);
    ASSERT_EQ(view.shown.size(), 2u);
    EXPECT_EQ(view.shown.back().at, before);
    EXPECT_EQ(view.shown.back().answers->site.name, w.flow.answers().site.name);
    // An empty name lets shown() fill in the kept one again. Left at 51 characters, it would also
    // be refused on the controller's page further on.
    w.in.name.clear();
    w.flow.back(w.shown());
    EXPECT_EQ(view.shown.back().at.page, WizardFlow::kIntro);
    EXPECT_FALSE(view.shown.back().backEnabled);

    w.in.count = "1";
    w.to(WizardFlow::kControllerType);
    // Drops the pages shown on the way here, so that the count below is that of the model's choice
    // alone.
    view.shown.clear();
    w.flow.chooseModel(zam::eDaxController);
    ASSERT_EQ(view.shown.size(), 1u);
    EXPECT_EQ(view.shown.back().stationCount, QString::number(zam::modelShapeOf(zam::eDaxController).fewestStations));
    EXPECT_EQ(view.shown.back().controller->model, zam::eDaxController);
}

TEST(WizardFlow, theSummary_listsTheSiteItsSensorsControllersAndStations)
{
    Walk w;
    w.to(WizardFlow::kSiteInfo);
    // The name stays in the inputs, so the controller is called Hill as well when its page is
    // passed. The checks on its line leave the name out.
    w.in.name = "Hill";
    w.to(WizardFlow::kSiteFlow);
    // The site's flow is listed in whole units, so 120.5 appears as 120. Unit 1 is listed as GPH,
    // unit 0 as GPM.
    w.in.flow = 120.5;
    w.in.unit = 1;
    w.to(WizardFlow::kSensorType);
    w.in.choice = 5;
    w.flow.next(w.in);
    w.flow.stepTriggerDelay(+1);
    w.flow.stepShutdownTime(+1);
    w.flow.next(w.in);
    w.in.choice = 2;
    w.flow.next(w.in);
    // The flow now stands on the type page of sensor 2. Without this the 2 just given as a
    // response would be taken as that sensor's type.
    w.in.choice = 0;
    w.in.count = "1";
    w.to(WizardFlow::kControllerType);
    w.flow.chooseModel(zam::eKelvoController);
    w.in.choice = 0;
    w.to(WizardFlow::kControllerFlow);
    // Left in the inputs for the pages that follow, so the stations take 12.5 GPM too, as the
    // station's line shows.
    w.in.flow = 12.5;
    w.in.unit = 0;
    w.to(WizardFlow::kSummary);
    const auto lines = wizardSummary(w.flow.answers(), w.flow.context());
    // One line for the site, one for the only sensor in use, one for the controller and three for
    // its stations. Sensors not used get no line.
    ASSERT_EQ(lines.size(), 1u + 1u + 1u + 3u);
    EXPECT_EQ(lines[0], (WizardSummaryLine{0, "(03) Hill: Modem, Water flow: 120 GPH"}));
    EXPECT_EQ(lines[1].depth, 1);
    EXPECT_EQ(lines[1].text, "Sensor 1: Flow-Tesk Zamo, Shutdown site, Startup delay: 20 SEC, Interrupt period: 2 MIN");
    EXPECT_EQ(lines[2].depth, 1);
    EXPECT_TRUE(lines[2].text.startsWith("(02) ")) << lines[2].text.toStdString();
    // A no-break space stands before the percent sign; a plain space would not match.
    EXPECT_TRUE(lines[2].text.contains("Kelvo, Number of stations: 3, Water flow: 12.5 GPM, Season adjust: 100\u00A0%, "
                                       "Station delay: 0:00 (MM:SS)"))
        << lines[2].text.toStdString();
    EXPECT_EQ(lines[3].depth, 2);
    EXPECT_TRUE(lines[3].text.endsWith(": Water flow: 12.5 GPM, Master Valve: No")) << lines[3].text.toStdString();
}

// The wizard's flow entries read typing by the Hardware tab's rule of the same level, in the region's
// decimal sign: a site's flow in whole units, a controller's or a station's with two decimals.
TEST(WizardFlowEntries, readAsTheHardwareTabReads_inTheRegionsDecimalSign)
{
    const struct {
        int page;
        const zamo::NumberRule& tab;
    } fields[] = {{WizardFlow::kSiteFlow, kSiteFlowRule},
                  {WizardFlow::kControllerFlow, kDecimalFlowRule},
                  {WizardFlow::kStationFlow, kDecimalFlowRule}};
    for (const auto& f : fields) {
        const zamo::NumberRule& rule = wizardFlowRule(f.page);
        EXPECT_EQ(rule.lowest, f.tab.lowest) << f.page;
        EXPECT_EQ(rule.highest, f.tab.highest) << f.page;
        EXPECT_EQ(rule.decimals, f.tab.decimals) << f.page;
    }
    // The regions are named outright, so the results do not depend on the settings of the machine.
    // The rows below hold references to them.
    const QLocale us(QLocale::English, QLocale::UnitedStates), fr(QLocale::French, QLocale::France),
        de(QLocale::German, QLocale::Germany);
    // The site rule has no decimals, so 25.5 typed in the US is refused for a site and read as
    // 25.5 for a controller. The other region's sign is refused by both rules: a dot typed in
    // Germany must not turn 25.5 into 255. 10000 is above the range, -1 below it, and 0,255 has
    // one decimal too many.
    const struct {
        const QLocale& region;
        const char* typed;
        std::optional<double> site, decimal; // none: refused
    } cases[] = {
        {us, "25", 25, 25},
        {us, "25.5", std::nullopt, 25.5},
        {us, "25,5", std::nullopt, std::nullopt},
        {us, "9999", 9999, 9999},
        {us, "10000", std::nullopt, std::nullopt},
        {fr, "25", 25, 25},
        {fr, "25,5", std::nullopt, 25.5},
        {fr, "25.5", std::nullopt, std::nullopt},
        {fr, "0,25", std::nullopt, 0.25},
        {fr, "0,255", std::nullopt, std::nullopt},
        {de, "25", 25, 25},
        {de, "25,5", std::nullopt, 25.5},
        {de, "25.5", std::nullopt, std::nullopt},
        {de, "9998,75", std::nullopt, 9998.75},
        {de, "-1", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.region.name().toStdString() + " " + c.typed);
        const zamo::NumberReading site =
            zamo::readNumber(QString::fromLatin1(c.typed), wizardFlowRule(WizardFlow::kSiteFlow), c.region);
        // Stands for the stations' entry as well, whose limits and decimals were compared with the
        // same tab rule above.
        const zamo::NumberReading decimal =
            zamo::readNumber(QString::fromLatin1(c.typed), wizardFlowRule(WizardFlow::kControllerFlow), c.region);
        EXPECT_EQ(site.value, c.site);
        EXPECT_EQ(decimal.value, c.decimal);
    }
}
