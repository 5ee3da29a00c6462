// Adding and deleting sites, controllers and stations and the model change, over the model alone:
// what each makes or removes, the ID counters before and after, the refusals at every limit and the
// current keys afterwards.

#include "ProgramNetwork.h"
#include "TestEnvironment.h"

#include "programming/device/DeviceEditor.h"

#include "core/ResourceTexts.h"

#include "zamcore/ModelShape.h"
#include "zamcore/cProgram.h"
#include "zamcore/cRunTime.h"
#include "zamcore/cStartTime.h"
#include "zamcore/cStation.h"
#include "zamplatform/SettingsStore.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace zamo::programming;

namespace {

// Tables whose ID counters the tests watch. Editing sets them, Counters reads them and advance()
// must name the same six, because the maps are compared key by key.
constexpr int kTables[] = {zam::Sites_tt,      zam::Controllers_tt, zam::Programs_tt,
                           zam::StartTimes_tt, zam::Stations_tt,    zam::RunTimes_tt};

// A snapshot of the ID counters. Take one just before the step under test and call since() on a
// second one taken afterwards; IDs used up by the set-up stay out of the difference only if the
// first is taken after it.
struct Counters {
    std::map<int, qint32> at;
    // NextID only reads here, as the system is const. The value is the ID the next new record
    // gets, so a test can foretell an ID from the snapshot.
    static Counters of(const zam::cSystem& s)
    {
        Counters c;
        for (int t : kTables) c.at[t] = s.NextID(t);
        return c;
    }
    // The advance of each table since `before`.
    std::map<int, qint32> since(const Counters& before) const
    {
        std::map<int, qint32> d;
        // Both maps were filled from kTables, so at() finds its key on either side. A table that
        // did not move is still entered, as 0.
        for (int t : kTables) d[t] = at.at(t) - before.at.at(t);
        return d;
    }
};

// The expected result of since(). Zeros have to be given too: a map without the Sites entry would
// not equal one that holds it as 0.
std::map<int, qint32> advance(qint32 sites, qint32 controllers, qint32 programs, qint32 startTimes, qint32 stations,
                              qint32 runTimes)
{
    return {{zam::Sites_tt, sites},           {zam::Controllers_tt, controllers}, {zam::Programs_tt, programs},
            {zam::StartTimes_tt, startTimes}, {zam::Stations_tt, stations},       {zam::RunTimes_tt, runTimes}};
}

// A fresh network with an editor over it, built anew for each case so that counters, keys and the
// dirty flag do not carry over from the case before.
struct Editing {
    zamtest::ProgramNetwork net;
    std::shared_ptr<zamo::TextProvider> texts = zamo::createTextProvider(0);
    // Must stay declared after net and texts: members are built in the order of declaration, and
    // the editor is given references into both.
    DeviceEditor editor{*net.system, *texts, net.verify.get()};

    Editing()
    {
        // Counters above every ID the network holds.
        for (int t : kTables) net.system->setNextID(t, 5000 + 100 * t);
        // The tests read this flag as the sign that the editor changed something, so the set-up
        // must leave it false.
        net.system->setsaveDirty(false);
    }
    zam::cSystem& sys() { return *net.system; }
    // Every station numbered 1..n by position, named as made here, with one run time per program.
    void expectProgramming(const zam::cController& c, zam::EnumControllerType model, qint32 stations,
                           const QString& firstName)
    {
        // The programs and start times expected come from the model's shape; only the station
        // count is the caller's, since a model can hold several counts.
        const zam::ModelShape& shape = zam::modelShapeOf(model);
        EXPECT_EQ(c.ControllerType(), model);
        EXPECT_EQ(c.NumberOfStations(), stations);
        // A failed ASSERT leaves this helper only, and the calling test runs on. It stops here
        // because the loops below rely on the counts.
        ASSERT_EQ(c.Programs()->count(), shape.programs);
        qint32 p = 0;
        for (const auto& program : *c.Programs()) {
            ++p;
            EXPECT_EQ(program->LocalID(), p);
            EXPECT_EQ(program->StartTimes()->count(), shape.startTimes);
            for (const auto& st : *program->StartTimes()) EXPECT_EQ(st->StartTime(), "OFF");
            ASSERT_EQ(program->RunTimes()->count(), stations);
            // Run times are checked as a set because their order in a program is free. For 6
            // stations, six different numbers with 6 as the largest mean 1 to 6, while 1,2,3,4,6,6
            // would give a set of five.
            std::set<qint32> numbers;
            for (const auto& rt : *program->RunTimes()) {
                numbers.insert(rt->LocalID());
                EXPECT_EQ(rt->RunTime(), 0);
            }
            EXPECT_EQ(numbers.size(), size_t(stations));
            // Reads the last element of the set, so the helper must be called with at least one
            // station.
            EXPECT_EQ(*numbers.rbegin(), stations);
        }
        ASSERT_EQ(c.Stations()->count(), stations);
        qint32 n = 0;
        for (const auto& s : *c.Stations()) {
            // Unlike the run times, the stations must stand in order: the one at position n has to
            // carry number n.
            ++n;
            EXPECT_EQ(s->LocalID(), n);
            EXPECT_TRUE(s->MasterValve());
            EXPECT_FALSE(s->ModifiedFlag());
        }
        EXPECT_EQ(c.Stations()->Item(1)->StationName(), firstName);
    }
};

} // namespace

TEST(DeviceEditor, addSite_onAnEmptySystem_thenASecond_thenAGapIsFilled_andThe101stIsRefused)
{
    Editing e;
    // Start from a system without sites.
    e.sys().setSites(nullptr);
    // The controllers go as well, so that the single controller counted after the first AddSite
    // can only be the one made with the site.
    e.sys().setControllers(nullptr);
    const Counters before = Counters::of(e.sys());

    const DeviceChange first = e.editor.AddSite();
    ASSERT_TRUE(first.done());
    // The two flags tell the caller how the site was connected: hardwire when it took the free
    // hardwired place, anotherHardwire when that place was already held and the site became a
    // modem site, as the second one does below.
    EXPECT_TRUE(first.hardwire);
    EXPECT_FALSE(first.anotherHardwire);
    const auto site = e.sys().Sites()->byID(first.id);
    // The new site gets the value the counter held before the call, and the counter then moves on
    // by one.
    EXPECT_EQ(first.id, before.at.at(zam::Sites_tt));
    EXPECT_EQ(site->SiteName(), "SITE 01");
    EXPECT_EQ(site->LocalID(), 1);
    EXPECT_EQ(site->CommType(), zam::eHardwireComm);
    // A site does not come alone: a controller number 1 without model or stations is made with it.
    // It holds the place of the site interface until ActivateSiteInterface turns it into a working
    // controller.
    ASSERT_EQ(e.sys().Controllers()->count(), 1);
    const auto hub = e.sys().Controllers()->Item(1);
    EXPECT_EQ(hub->LocalID(), 1);
    EXPECT_EQ(hub->LocationID(), first.id);
    EXPECT_EQ(hub->ControllerType(), zam::eNoController);
    EXPECT_EQ(hub->Stations()->count(), 0);
    // One site and one controller. The empty place has no programs, start times, stations or run
    // times, so those four counters stand still.
    EXPECT_EQ(Counters::of(e.sys()).since(before), advance(1, 1, 0, 0, 0, 0));
    EXPECT_TRUE(e.sys().saveDirty());
    EXPECT_EQ(e.sys().Sites()->CurrentKey(), zam::Sites::keyOf(first.id));
    // The new site becomes current but its empty place does not, as there is no working controller
    // to show.
    EXPECT_EQ(e.sys().Controllers()->CurrentKey(), "NONE");

    const DeviceChange second = e.editor.AddSite();
    EXPECT_FALSE(second.hardwire);
    EXPECT_TRUE(second.anotherHardwire);
    EXPECT_EQ(e.sys().Sites()->byID(second.id)->CommType(), zam::eModemComm);
    EXPECT_EQ(e.sys().Sites()->byID(second.id)->SiteName(), "SITE 02");

    // Numbers 1, 2 and 4: the next is 3, filed between 2 and 4.
    e.sys().Sites()->AddDefault(1, 4, 9999, "Four", zam::eModemComm);
    // The lowest free number is taken, not the highest plus one: with 1, 2 and 4 in use the result
    // is 3.
    const DeviceChange third = e.editor.AddSite();
    EXPECT_EQ(e.sys().Sites()->byID(third.id)->LocalID(), 3);
    QStringList order;
    for (const auto& s : *e.sys().Sites()) order << QString::number(s->LocalID());
    // Number 4 was there before number 3 was made, so a plain append would read 1,2,4,3.
    EXPECT_EQ(order.join(','), "1,2,3,4");

    while (e.sys().Sites()->count() < DeviceEditor::kMostSites) ASSERT_TRUE(e.editor.AddSite().done());
    // Filling the system set the flag and moved the counters. Both are taken afresh here so that
    // what follows shows the refused call alone.
    e.sys().setsaveDirty(false);
    const Counters full = Counters::of(e.sys());
    const int controllers = e.sys().Controllers()->count();
    const DeviceChange refused = e.editor.AddSite();
    EXPECT_TRUE(refused.refused());
    EXPECT_EQ(refused.refusalText, 782);
    EXPECT_EQ(e.sys().Sites()->count(), 100);
    EXPECT_EQ(e.sys().Controllers()->count(), controllers);
    // The limit is checked before anything is made: a refusal uses up no ID, leaves no controller
    // behind and does not mark the system as changed.
    EXPECT_EQ(Counters::of(e.sys()).since(full), advance(0, 0, 0, 0, 0, 0));
    EXPECT_FALSE(e.sys().saveDirty());
}

// What the wizard shows before anything is made must be what the steps then make.
TEST(DeviceEditor, theNamesAndNumbersForetold_areThoseTheStepsGive)
{
    // Run once with North holding the hardwired place and once with that place given up, since the
    // connection foretold for the new site depends on it.
    for (const bool hardwired : {true, false}) {
        Editing e;
        if (!hardwired) e.sys().Sites()->byID(10)->setCommType(zam::eModemComm);
        EXPECT_TRUE(e.editor.canAddSite().done());
        // Number and name have to be asked before AddSite; once the site exists, the next number
        // is a different one.
        const qint32 number = e.editor.nextSiteNumber();
        const QString name = e.editor.siteName(number);
        EXPECT_EQ(e.editor.hardwireTaken(), hardwired);
        const DeviceChange site = e.editor.AddSite();
        ASSERT_TRUE(site.done());
        EXPECT_EQ(e.sys().Sites()->byID(site.id)->LocalID(), number);
        EXPECT_EQ(e.sys().Sites()->byID(site.id)->SiteName(), name);
        EXPECT_EQ(site.anotherHardwire, hardwired);

        for (const zam::EnumControllerType model : {zam::eDaxController, zam::eVoskController, zam::eKelvoController}) {
            SCOPED_TRACE(model);
            // The smallest count the model takes, so that the same loop is valid for all three
            // models.
            const qint32 fewest = zam::modelShapeOf(model).fewestStations;
            const DeviceChange added = e.editor.AddController(site.id, model, fewest);
            ASSERT_TRUE(added.done());
            const auto c = e.net.con(added.id);
            // The number is read back from the controller made. On this new site number 1 is the
            // empty place, so the three models get 2, 3 and 4.
            EXPECT_EQ(c->ControllerName(), e.editor.createdControllerName(c->LocalID()));
            for (const auto& s : *c->Stations())
                EXPECT_EQ(s->StationName(), e.editor.createdStationName(false, s->LocalID()));
        }
    }
    Editing e;
    const DeviceChange site = e.editor.AddSite();
    // Takes the ID of the site, not of the controller, and finds the site's number 1 itself; the
    // ID in the result is the controller's.
    const DeviceChange hub = e.editor.ActivateSiteInterface(site.id, zam::eKelvoController, 6);
    ASSERT_TRUE(hub.done());
    const auto c = e.net.con(hub.id);
    EXPECT_EQ(c->ControllerName(), e.editor.createdControllerName(1));
    // The first argument is true for stations of an activated site interface and false for those
    // of an added controller, as in the loop above. The caller has to pass the one that fits the
    // step to come.
    for (const auto& s : *c->Stations()) EXPECT_EQ(s->StationName(), e.editor.createdStationName(true, s->LocalID()));
    // A full system says so before anything is asked.
    while (e.sys().Sites()->count() < DeviceEditor::kMostSites) ASSERT_TRUE(e.editor.AddSite().done());
    EXPECT_EQ(e.editor.canAddSite().refusalText, 782);
}

TEST(DeviceEditor, addController_perModel_programmingCountersAndCurrentKeys)
{
    // Two counts for each model, a small one and the largest: the AddStations table further down
    // refuses to grow a Dax of 9, a Vosk of 48 or a Kelvo of 12.
    const struct {
        zam::EnumControllerType model;
        qint32 stations;
        bool newVosk;
    } cases[] = {
        {zam::eDaxController, 6, false},  {zam::eDaxController, 9, false},   {zam::eVoskController, 8, true},
        {zam::eVoskController, 48, true}, {zam::eKelvoController, 3, false}, {zam::eKelvoController, 12, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << " stations " << c.stations);
        Editing e;
        const zam::ModelShape& shape = zam::modelShapeOf(c.model);
        const Counters before = Counters::of(e.sys());
        // South holds numbers 1 to 3: the new one is 4.
        const DeviceChange added = e.editor.AddController(20, c.model, c.stations);
        ASSERT_TRUE(added.done());
        EXPECT_EQ(added.id, before.at.at(zam::Controllers_tt));
        const auto made = e.net.con(added.id);
        EXPECT_EQ(made->LocalID(), 4);
        EXPECT_EQ(made->LocationID(), 20);
        EXPECT_EQ(made->NewVoskFlag(), c.newVosk);
        EXPECT_TRUE(made->ModifiedFlag());
        // Created by the library's default: named with its own (language's) station word.
        e.expectProgramming(*made, c.model, c.stations, e.sys().Controllers()->DefaultStationWord() + "01");
        // Each program has its own start times and one run time for each station. A Kelvo of 12
        // with 3 programs of 4 start times uses 3 program, 12 start time, 12 station and 36 run
        // time IDs.
        EXPECT_EQ(Counters::of(e.sys()).since(before), advance(0, 1, shape.programs, shape.programs * shape.startTimes,
                                                               c.stations, shape.programs * c.stations));
        EXPECT_EQ(e.sys().Controllers()->CurrentKey(), zam::Controllers::keyOf(added.id));
        // The site is made current together with its new controller, so the two keys agree.
        EXPECT_EQ(e.sys().Sites()->CurrentKey(), zam::Sites::keyOf(20));
        EXPECT_TRUE(e.sys().saveDirty());
    }
}

TEST(DeviceEditor, activateSiteInterface_perModel_turnsNumberOneIntoAController)
{
    for (const zam::EnumControllerType model : {zam::eDaxController, zam::eVoskController, zam::eKelvoController}) {
        SCOPED_TRACE(model);
        Editing e;
        const zam::ModelShape& shape = zam::modelShapeOf(model);
        // One module above the smallest count, so that the count asked for is seen to be used and
        // not just the model's minimum.
        const qint32 stations = shape.fewestStations + shape.moduleSize;
        // North's number 1 is an empty site interface: the question is asked there only.
        EXPECT_TRUE(e.editor.asksSiteInterface(10));
        EXPECT_FALSE(e.editor.asksSiteInterface(20));     // a Vosk is number 1
        EXPECT_FALSE(e.editor.asksSiteInterface(100000)); // no number 1 at all
        const Counters before = Counters::of(e.sys());
        const int count = e.sys().Controllers()->count();
        const DeviceChange done = e.editor.ActivateSiteInterface(10, model, stations);
        ASSERT_TRUE(done.done());
        // The empty place itself becomes the controller and keeps its ID 100. That is why the
        // number of controllers and the controller counter stay as they were, unlike with
        // AddController.
        EXPECT_EQ(done.id, 100);
        EXPECT_EQ(e.sys().Controllers()->count(), count);
        const auto hub = e.net.con(100);
        EXPECT_EQ(hub->LocalID(), 1);
        EXPECT_EQ(hub->NewVoskFlag(), model == zam::eVoskController);
        e.expectProgramming(*hub, model, stations, e.sys().Controllers()->DefaultStationName(1));
        EXPECT_EQ(Counters::of(e.sys()).since(before), advance(0, 0, shape.programs, shape.programs * shape.startTimes,
                                                               stations, shape.programs * stations));
        EXPECT_EQ(e.sys().Controllers()->CurrentKey(), "CON100");
        // The question depends on number 1 still being without a model, so activation ends it.
        EXPECT_FALSE(e.editor.asksSiteInterface(10));
        // Once active, it is not activated again.
        EXPECT_FALSE(e.editor.ActivateSiteInterface(10, model, stations).done());
    }
}

TEST(DeviceEditor, controllerLimits_100PerSite_andNumbersAbove100_areRefused)
{
    Editing e;
    // North holds numbers 1 (its empty site interface, counted), 2 and 3: 97 more make 100, up to number 100.
    while (e.sys().Controllers()->CountBySite(10) < DeviceEditor::kMostControllers)
        ASSERT_TRUE(e.editor.AddController(10, zam::eDaxController, 6).done());
    // NextID is the ID still to be given, so one less is the controller made last. It has number
    // 100, which means that the count and the numbers reach their limit together here.
    EXPECT_EQ(e.net.con(e.sys().NextID(zam::Controllers_tt) - 1)->LocalID(), 100);
    e.sys().setsaveDirty(false);
    const Counters full = Counters::of(e.sys());
    const DeviceChange refused = e.editor.AddController(10, zam::eVoskController, 8);
    EXPECT_TRUE(refused.refused());
    EXPECT_EQ(refused.refusalText, 785);
    EXPECT_TRUE(e.editor.canAddController(10, false).refused());
    // The second argument asks about activating number 1 instead of adding a controller. A site
    // with 100 controllers refuses that too, although activation would not raise the count.
    EXPECT_TRUE(e.editor.canAddController(10, true).refused());
    EXPECT_EQ(Counters::of(e.sys()).since(full), advance(0, 0, 0, 0, 0, 0));
    EXPECT_FALSE(e.sys().saveDirty());

    // A site of two controllers whose highest number is 100: room, but no number left to give.
    Editing f;
    // South has numbers 1, 2 and 3, and this one is 100. A new controller is numbered after the
    // highest, not into the gap from 4 to 99, so it would need 101 and is refused.
    f.net.controller(7777, 20, 100, zam::eDaxController, "Far", 6);
    EXPECT_EQ(f.editor.canAddController(20, false).refusalText, 785);
    EXPECT_EQ(f.editor.AddController(20, zam::eDaxController, 6).refusalText, 785);
    // The activation of number 1 needs no new number.
    f.net.hubPlace(7778, 100000);
    EXPECT_TRUE(f.editor.canAddController(100000, true).done());
}

TEST(DeviceEditor, addStations_table_offersNumbersAndRefusals)
{
    // A refusal text is given only when the controller is full. A Vosk of 44 still has room, so
    // canAddStations raises nothing, but adding 8 would make 52, above 48: AddStations then does
    // nothing and reports no text, hence done false with refusal 0.
    const struct {
        zam::EnumControllerType model;
        qint32 held, add;
        bool done;
        int refusal;
    } cases[] = {
        {zam::eDaxController, 6, 3, true, 0},
        {zam::eDaxController, 9, 3, false, 1017},
        {zam::eVoskController, 8, 40, true, 0},
        {zam::eVoskController, 44, 4, true, 0},
        {zam::eVoskController, 44, 8, false, 0},
        {zam::eVoskController, 48, 4, false, 1017},
        {zam::eKelvoController, 6, 6, true, 0},
        {zam::eKelvoController, 6, 9, false, 0},
        {zam::eKelvoController, 12, 3, false, 1017},
        // A stored Kelvo of 15 keeps its stations and takes no more.
        {zam::eKelvoController, 15, 3, false, 1017},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << " holding " << c.held << " +" << c.add);
        Editing e;
        const auto target =
            e.net.controller(900, 20, 9, static_cast<zam::EnumControllerType>(c.model), "T", qint16(c.held));
        const zam::ModelShape& shape = zam::modelShapeOf(c.model);
        // The network's helper makes three programs; give a Vosk its fourth as the editor would.
        const qint32 programs = target->Programs()->count();
        // Taken after the helper has built the controller, whose own IDs must not count as the
        // editor's.
        const Counters before = Counters::of(e.sys());
        EXPECT_EQ(e.editor.canAddStations(900).refusalText, c.refusal);
        const DeviceChange added = e.editor.AddStations(900, c.add);
        EXPECT_EQ(added.done(), c.done);
        EXPECT_EQ(added.refusalText, c.refusal);
        // A count that does not fit is turned down whole. It is not cut to the room left: 44 + 8
        // leaves 44, not 48.
        if (!c.done) {
            EXPECT_EQ(target->Stations()->count(), c.held);
            EXPECT_EQ(Counters::of(e.sys()).since(before), advance(0, 0, 0, 0, 0, 0));
            continue;
        }
        const qint32 now = c.held + c.add;
        EXPECT_EQ(target->NumberOfStations(), now);
        ASSERT_EQ(target->Stations()->count(), now);
        // Item counts from 1, so held + 1 is the first new station. For a Dax going from 6 to 9
        // the new ones are 7, 8 and 9.
        EXPECT_EQ(target->Stations()->Item(c.held + 1)->StationName(), e.editor.stationName(c.held + 1));
        EXPECT_EQ(target->Stations()->Item(now)->LocalID(), now);
        EXPECT_EQ(target->Stations()->Item(now)->StationName(), e.sys().Controllers()->DefaultStationName(now));
        // Programs and stations must grow together: each program needs a run time for every
        // station, the new ones included.
        for (const auto& program : *target->Programs()) EXPECT_EQ(program->RunTimes()->count(), now);
        // The run times follow the programs this controller really holds, not the number its model
        // has. With three programs, 40 new stations need 120 run times; no program or start time
        // is added.
        EXPECT_EQ(Counters::of(e.sys()).since(before), advance(0, 0, 0, 0, c.add, programs * c.add));
        EXPECT_LE(now, shape.mostStations);
    }
}

TEST(DeviceEditor, newStations_areNamedAlike_byEveryPath_inEachLanguage)
{
    // Station 1 shows the leading zero and station 10 that two digits stay as they are. The
    // language is the text stored in the settings.
    const struct {
        const char* language;
        const char* first; // station 1
        const char* tenth; // station 10
    } cases[] = {
        {"0", "Station 01", "Station 10"}, {"1", "Station 01", "Station 10"},   {"2", "Stazione 01", "Stazione 10"},
        {"3", "Station 01", "Station 10"}, {"4", "Estación 01", "Estación 10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        zamtest::clearSettings();
        // Written before Editing is built, so that the network and editor start with this
        // language. The editor's texts are created with 0 in every round, so the station names
        // have to follow the setting.
        zam::settingsStore()->writeString(QStringLiteral("Settings"), QStringLiteral("Language"),
                                          QString::fromLatin1(c.language));
        Editing e;
        // The accented letter of the last row is two bytes in the source string; reading it as
        // Latin-1 would give two wrong characters.
        const QString first = QString::fromUtf8(c.first), tenth = QString::fromUtf8(c.tenth);
        // A new controller, made by the library's default.
        const auto added = e.net.con(e.editor.AddController(20, zam::eKelvoController, 12).id);
        EXPECT_EQ(added->Stations()->Item(1)->StationName(), first);
        EXPECT_EQ(added->Stations()->Item(10)->StationName(), tenth);
        // The site interface installed as a controller.
        ASSERT_TRUE(e.editor.ActivateSiteInterface(10, zam::eKelvoController, 12).done());
        EXPECT_EQ(e.net.con(100)->Stations()->Item(1)->StationName(), first);
        EXPECT_EQ(e.net.con(100)->Stations()->Item(10)->StationName(), tenth);
        // Stations added to a controller that has some.
        const auto target = e.net.controller(900, 20, 9, zam::eKelvoController, "T", 6);
        // The controller held 6, so station 10, checked next, is one of the six added here.
        ASSERT_TRUE(e.editor.AddStations(900, 6).done());
        EXPECT_EQ(target->Stations()->Item(10)->StationName(), tenth);
    }
    // The settings outlive this test; without this, later tests would start in the last language
    // of the table.
    zamtest::clearSettings();
}

TEST(DeviceEditor, deleteStations_removesByNumber_notByPosition)
{
    Editing e;
    // A Dax of 9 whose run times in program A were filed in reverse order.
    const auto dax = e.net.controller(901, 20, 9, zam::eDaxController, "Reversed", 9);
    const auto first = dax->Programs()->Item(1);
    // Holds the run times alive while the collection is cleared, so that the same objects can be
    // filed again.
    std::vector<std::shared_ptr<zam::cRunTime>> kept;
    for (const auto& rt : *first->RunTimes()) kept.push_back(rt);
    first->RunTimes()->clear();
    std::reverse(kept.begin(), kept.end());
    // Program 1 now lists its run times from 9 down to 1. Removing the last three by position
    // would take 3, 2 and 1 and leave 7, 8 and 9 for stations that are gone.
    for (const auto& rt : kept) first->RunTimes()->AddByObject(rt);

    EXPECT_TRUE(e.editor.canRemoveStations(901).done());
    const DeviceChange removed = e.editor.DeleteStations(901, 3);
    ASSERT_TRUE(removed.done());
    EXPECT_EQ(dax->NumberOfStations(), 6);
    ASSERT_EQ(dax->Stations()->count(), 6);
    for (const auto& s : *dax->Stations()) EXPECT_LE(s->LocalID(), 6);
    for (const auto& program : *dax->Programs()) {
        ASSERT_EQ(program->RunTimes()->count(), 6);
        for (const auto& rt : *program->RunTimes()) EXPECT_LE(rt->LocalID(), 6);
    }
    EXPECT_TRUE(e.sys().saveDirty());
    // Now at its fewest: nothing more to remove.
    EXPECT_EQ(e.editor.canRemoveStations(901).refusalText, 1021);
    // The step makes the check itself, so it refuses in the same way when the caller has not asked
    // canRemoveStations first.
    EXPECT_EQ(e.editor.DeleteStations(901, 3).refusalText, 1021);

    // What counts is the number left. A Vosk may go from 48 to 8 but not to 4, and a stored Kelvo
    // of 15 may go down to 3 although 15 is more than the editor would build.
    const struct {
        zam::EnumControllerType model;
        qint32 held, remove;
        bool done;
    } cases[] = {
        {zam::eVoskController, 8, 4, false},   {zam::eKelvoController, 3, 3, false},
        {zam::eVoskController, 48, 40, true},  {zam::eVoskController, 48, 44, false},
        {zam::eKelvoController, 15, 12, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.model << " holding " << c.held << " -" << c.remove);
        Editing f;
        const auto target =
            f.net.controller(902, 20, 9, static_cast<zam::EnumControllerType>(c.model), "T", qint16(c.held));
        EXPECT_EQ(f.editor.DeleteStations(902, c.remove).done(), c.done);
        EXPECT_EQ(target->Stations()->count(), c.done ? c.held - c.remove : c.held);
    }
}

TEST(DeviceEditor, deleteController_numberOneLeavesAnEmptyPlace_otherwiseTheOneBelowIsCurrent)
{
    Editing e;
    // South: number 1 Pump house (CON201).
    e.net.verify->setLastControllerKey("CON201");
    e.sys().Controllers()->setCurrentID(201);
    // Needed for the ID of the empty place that will stand in for number 1, as well as for the
    // difference.
    const Counters before = Counters::of(e.sys());
    const DeviceChange one = e.editor.DeleteController(201);
    ASSERT_TRUE(one.done());
    // The result names the site, not the controller that is gone, so the caller has a device left
    // to show.
    EXPECT_EQ(one.id, 20);
    EXPECT_FALSE(e.sys().Controllers()->findByID(201));
    // The place is a new record with a new ID, not the old controller emptied. This is the one
    // controller ID counted below, and it keeps number 1 of the site taken.
    const auto place = e.net.con(before.at.at(zam::Controllers_tt));
    EXPECT_EQ(place->LocalID(), 1);
    EXPECT_EQ(place->LocationID(), 20);
    EXPECT_EQ(place->ControllerType(), zam::eNoController);
    EXPECT_EQ(Counters::of(e.sys()).since(before), advance(0, 1, 0, 0, 0, 0));
    EXPECT_EQ(e.sys().Controllers()->CurrentKey(), "NONE");
    // Cleared because it named the deleted controller. A key that names another one is left alone,
    // as the deletion of 203 shows below.
    EXPECT_EQ(e.net.verify->LastControllerKey(), "");
    // The site interface's place now asks the question again.
    EXPECT_TRUE(e.editor.asksSiteInterface(20));

    // Number 3 (Orchard) goes: number 2 (Vines) is current; the verification's last controller stays.
    e.net.verify->setLastControllerKey("CON202");
    ASSERT_TRUE(e.editor.DeleteController(203).done());
    // Number 1 of South is an empty place by now, but number 2 is still a working controller, so
    // it can become current.
    EXPECT_EQ(e.sys().Controllers()->CurrentKey(), "CON202");
    EXPECT_EQ(e.net.verify->LastControllerKey(), "CON202");
    // Number 2 at East: no number 1 below it, so none is current.
    ASSERT_TRUE(e.editor.DeleteController(2000000).done());
    EXPECT_EQ(e.sys().Controllers()->CurrentKey(), "NONE");
    // Number 2 at North: number 1 is an empty place, never shown, so none is current.
    ASSERT_TRUE(e.editor.DeleteController(102).done());
    EXPECT_EQ(e.sys().Controllers()->CurrentKey(), "NONE");
}

TEST(DeviceEditor, deleteSite_removesEveryControllerOfIt_andClearsTheKeys)
{
    Editing e;
    e.net.verify->setLastControllerKey("CON202");
    e.sys().Sites()->setCurrentID(20);
    e.sys().Controllers()->setCurrentID(202);
    // South has three controllers, 201, 202 and 203; the rest must survive.
    const int others = e.sys().Controllers()->count() - 3;
    const DeviceChange gone = e.editor.DeleteSite(20);
    ASSERT_TRUE(gone.done());
    EXPECT_TRUE(gone.errors.isEmpty());
    // One level up again: after a site the system is the device left to show.
    EXPECT_EQ(gone.id, e.sys().SystemID());
    EXPECT_FALSE(e.sys().Sites()->findByID(20));
    EXPECT_EQ(e.sys().Controllers()->count(), others);
    for (const auto& c : *e.sys().Controllers()) EXPECT_NE(c->LocationID(), 20);
    EXPECT_EQ(e.sys().Sites()->CurrentKey(), "NONE");
    EXPECT_EQ(e.sys().Controllers()->CurrentKey(), "NONE");
    // The key named controller 202, which went with its site.
    EXPECT_EQ(e.net.verify->LastControllerKey(), "");
    EXPECT_TRUE(e.sys().saveDirty());
}

TEST(DeviceEditor, changeModel_voskOf16ToKelvoOf6_keepsTheControllerAndReplacesItsProgramming)
{
    Editing e;
    // The same object is checked to the end: the change of model works on the controller in place,
    // so this pointer, its ID and its number 9 stay valid.
    const auto c = e.net.controller(903, 20, 9, zam::eVoskController, "Sixteen", 16);
    c->setWaterFlow(12.5f);
    c->setDesciption("by the gate");
    c->setValveDelay(600);
    c->setNewVoskFlag(true);
    c->setSeasonAdjust(80);
    const Counters before = Counters::of(e.sys());
    const DeviceChange changed = e.editor.ChangeModel(903, zam::eKelvoController, 6);
    ASSERT_TRUE(changed.done());
    e.expectProgramming(*c, zam::eKelvoController, 6, e.sys().Controllers()->DefaultStationName(1));
    EXPECT_EQ(c->Stations()->Item(6)->StationName(), e.sys().Controllers()->DefaultStationName(6));
    EXPECT_EQ(c->ControllerName(), "Sixteen");
    EXPECT_EQ(c->Desciption(), "by the gate");
    EXPECT_FLOAT_EQ(c->WaterFlowSingle(), 12.5f);
    EXPECT_EQ(c->ValveDelay(), 600);
    EXPECT_EQ(c->SeasonAdjust(), 80);
    EXPECT_EQ(c->LocalID(), 9);
    // The programming is made anew, not converted: 3 programs, 3 x 4 start times, 6 stations and 3
    // x 6 run times. No controller ID is used.
    EXPECT_EQ(Counters::of(e.sys()).since(before), advance(0, 0, 3, 12, 6, 18));

    // To a Dax: season adjust 100, the delay brought to the Dax's range; to an early Vosk, at most 100.
    ASSERT_TRUE(e.editor.ChangeModel(903, zam::eDaxController, 9).done());
    // What the Kelvo kept, the Dax does not: the season adjust goes from 80 to 100 and the valve
    // delay from 600 to 0.
    EXPECT_EQ(c->SeasonAdjust(), 100);
    EXPECT_EQ(c->ValveDelay(), 0);
    c->setValveDelay(0);
    const auto early = e.net.controller(904, 20, 10, zam::eKelvoController, "Early", 6);
    early->setValveDelay(3600);
    // With this flag false the Vosk counts as an early one, whose valve delay ends at 100; the
    // 3600 set above is cut to that.
    early->setNewVoskFlag(false);
    ASSERT_TRUE(e.editor.ChangeModel(904, zam::eVoskController, 8).done());
    EXPECT_EQ(early->ValveDelay(), 100);
    // A Kelvo has three programs and a Vosk four, so the count shows that the programs were
    // rebuilt for the new model.
    EXPECT_EQ(early->Programs()->count(), 4);

    // The same model, a model without stations or no count: nothing.
    EXPECT_FALSE(e.editor.ChangeModel(904, zam::eVoskController, 8).done());
    EXPECT_FALSE(e.editor.ChangeModel(904, zam::eOtherController, 8).done());
    EXPECT_FALSE(e.editor.ChangeModel(904, zam::eDaxController, 0).done());
    // None of the three refused calls got as far as changing the model.
    EXPECT_EQ(early->ControllerType(), zam::eVoskController);
}
