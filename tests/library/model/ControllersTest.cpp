/*
 * Tests the Controllers collection: its factories, which build a controller with its programs,
 * start times, run times and stations, and its lookups by key, ID, local ID and site. AddDefault
 * takes the first free IDs by reference and moves them on as children are made, so consecutive
 * calls with the same variables yield distinct IDs. Default names depend on a language value in
 * the settings store and dates on the clock, and both are replaced for the length of a test. A
 * current key on the collection, and another on the child collections, carries state from one
 * lookup to the next.
 */
#include "MapSettings.h"
#include "TestEnvironment.h"
#include "TestErrors.h"

#include "zamcore/Controllers.h"
#include "zamcore/NonWaterWindow.h"
#include "zamcore/cAlarm.h"
#include "zamcore/cEvent.h"
#include "zamcore/cProgram.h"
#include "zamcore/cSite.h"
#include "zamcore/cStation.h"
#include "zamplatform/Clock.h"
#include "zamplatform/Regional.h"
#include "zamplatform/SettingsStore.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zam;
using zamtest::errorOf;

namespace {

using zamtest::MapSettings;

// One fixed moment with a time of day, so that a test can tell a full date and time from a date
// alone.
const DateTime kNow = DateTime::fromParts(2024, 3, 7, 14, 5, 9);

// The framework builds a new fixture for each test, so cons starts empty every time, whereas the
// clock and the settings store are global and have to be put in and taken out by hand.
class ControllersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setClock(std::make_shared<FixedClock>(kNow));
        settings = std::make_shared<MapSettings>();
        setSettingsStore(settings);
        // Without a language value the default names lack their word, so most tests need one to be
        // set.
        setLanguage("0");
    }
    void TearDown() override
    {
        setClock(nullptr);
        setSettingsStore(nullptr);
    }
    // Writes to the store that settings points to now. A test that swaps in a new store has to
    // install it before calling this.
    void setLanguage(const char* value)
    {
        settings->writeString(QStringLiteral("Settings"), QStringLiteral("Language"), QString::fromUtf8(value));
    }

    std::shared_ptr<MapSettings> settings;
    Controllers cons;
};

// Builds a filed key by hand, so the expected key does not come from the code under test.
QString key(const char* tag, qint64 id)
{
    return QString::fromLatin1(tag) + QString::number(id);
}

} // namespace

// The factories' ID layout: program p has first + p - 1; start time s of program p has
// first + (p - 1) * S + s - 1; the run time of station t in program p has first + (t - 1) * P + p - 1;
// station t has first + t - 1; the arguments come back as the next free IDs.
TEST_F(ControllersTest, addDefault_idLayout_table)
{
    // The first row traced: programs take 10 to 12, leaving 13; stations take 20 and 21, leaving
    // 22; 2 stations * 3 programs use six run time IDs from 30, leaving 36; 3 programs * 4 starts
    // use twelve start time IDs from 40, leaving 52. Where one factor is 0 the product is 0 and
    // that ID stays as it was.
    struct Case {
        const char* what;
        int programs, startTimes, stations;
        qint32 prog, station, runTime, startTime;                 // first IDs passed in
        qint32 nextProg, nextStation, nextRunTime, nextStartTime; // expected afterwards
    } cases[] = {
        {"3 programs, 4 starts, 2 stations", 3, 4, 2, 10, 20, 30, 40, 13, 22, 36, 52},
        {"a Vosk: 4 programs, 8 starts, 6 stations", 4, 8, 6, 1, 1, 1, 1, 5, 7, 25, 33},
        {"no stations", 3, 4, 0, 10, 20, 30, 40, 13, 20, 30, 52},
        {"no programs", 0, 4, 3, 10, 20, 30, 40, 10, 23, 30, 40},
        {"no start times", 2, 0, 1, 7, 8, 9, 11, 9, 9, 11, 11},
    };
    // The rows file their controllers in the same collection, so each needs an ID of its own or
    // the add would be refused as a duplicate.
    qint32 id = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Copies, because AddDefault writes to these four variables, while the row's first IDs are
        // still needed for the expected keys below.
        qint32 prog = c.prog, station = c.station, runTime = c.runTime, startTime = c.startTime;
        auto ctl = cons.AddDefault(id, 5, 2, eKelvoController, c.programs, static_cast<qint16>(c.stations),
                                   static_cast<qint16>(c.startTimes), prog, station, runTime, startTime);
        EXPECT_EQ(prog, c.nextProg);
        EXPECT_EQ(station, c.nextStation);
        EXPECT_EQ(runTime, c.nextRunTime);
        EXPECT_EQ(startTime, c.nextStartTime);
        EXPECT_EQ(cons.Item(key("CON", id)), ctl);

        ASSERT_EQ(ctl->Programs()->count(), c.programs);
        for (int p = 1; p <= c.programs; ++p) {
            auto program = ctl->Programs()->Item(key("PRO", c.prog + p - 1));
            EXPECT_EQ(program->LocalID(), p);
            ASSERT_EQ(program->StartTimes()->count(), c.startTimes);
            for (int s = 1; s <= c.startTimes; ++s) {
                // Start times lie together by program: with first ID 40 and 4 starts, start 3 of
                // program 2 is 40 + 4 + 2 = 46.
                auto st = program->StartTimes()->Item(key("STT", c.startTime + (p - 1) * c.startTimes + s - 1));
                EXPECT_EQ(st->LocalID(), s);
                EXPECT_EQ(st->ProgramID(), program->ProgramID());
            }
            ASSERT_EQ(program->RunTimes()->count(), c.stations);
            for (int t = 1; t <= c.stations; ++t) {
                // Run times lie together by station instead, with the programs side by side: with
                // first ID 30 and 3 programs, station 2 in program 2 is 30 + 3 + 1 = 34. Swapping
                // the two loops in the factory would keep the totals right and still fail here.
                auto rt = program->RunTimes()->Item(key("RUN", c.runTime + (t - 1) * c.programs + p - 1));
                EXPECT_EQ(rt->LocalID(), t);
                EXPECT_EQ(rt->ProgramID(), program->ProgramID());
            }
        }
        ASSERT_EQ(ctl->Stations()->count(), c.stations);
        for (int t = 1; t <= c.stations; ++t)
            EXPECT_EQ(ctl->Stations()->Item(key("STA", c.station + t - 1))->LocalID(), t);
        ++id;
    }
}

TEST_F(ControllersTest, addDefault_spotChecksOfTheExample)
{
    // The same numbers as the first table row, checked against written-out keys, so a mistake in
    // the table's formulas would show.
    qint32 prog = 10, station = 20, runTime = 30, startTime = 40;
    auto ctl = cons.AddDefault(7, 3, 1, eDaxController, 3, 2, 4, prog, station, runTime, startTime);
    auto programs = ctl->Programs();
    // Run time 30 is station 1 of program 10, 31 station 1 of program 11, 33 station 2 of program 10.
    EXPECT_EQ(programs->Item("PRO10")->RunTimes()->Item("RUN30")->LocalID(), 1);
    EXPECT_EQ(programs->Item("PRO11")->RunTimes()->Item("RUN31")->LocalID(), 1);
    EXPECT_EQ(programs->Item("PRO10")->RunTimes()->Item("RUN33")->LocalID(), 2);
    // Start times 40 to 43 belong to program 10.
    for (int id = 40; id <= 43; ++id) EXPECT_TRUE(programs->Item("PRO10")->StartTimes()->containsKey(key("STT", id)));
}

TEST_F(ControllersTest, addDefault_fieldsOfTheNewObjects)
{
    qint32 prog = 10, station = 20, runTime = 30, startTime = 40;
    auto ctl = cons.AddDefault(7, 3, 1, eVoskController, 2, 2, 1, prog, station, runTime, startTime);
    EXPECT_EQ(ctl->ControllerID(), 7);
    EXPECT_EQ(ctl->LocationID(), 3);
    EXPECT_EQ(ctl->LocalID(), 1);
    EXPECT_EQ(ctl->ControllerType(), eVoskController);
    EXPECT_EQ(ctl->NumberOfStations(), 2);
    EXPECT_EQ(ctl->Desciption(), QString());
    EXPECT_EQ(ctl->SeasonAdjust(), 100);
    EXPECT_EQ(ctl->ValveDelay(), 0);
    EXPECT_EQ(ctl->WaterFlowSingle(), 0.0f);
    EXPECT_TRUE(ctl->PowerState());
    EXPECT_EQ(ctl->RainOffDays(), 0);
    EXPECT_TRUE(ctl->ModifiedFlag());
    EXPECT_FALSE(ctl->NewVoskFlag());
    EXPECT_FALSE(ctl->KillFlag());
    EXPECT_FALSE(ctl->RepairFlag());
    // The expected texts use the same regional formatting as the product code, so the test does
    // not depend on one date format.
    EXPECT_EQ(ctl->DamagedDate(), Regional::shortDate(kNow));
    EXPECT_EQ(ctl->DamagedTime(), Regional::longTime(kNow));
    // The off date holds date and time joined by a blank, although RainOffDays is 0 and the
    // controller is therefore not off.
    EXPECT_EQ(ctl->OffDate(), Regional::shortDate(kNow) + QLatin1Char(' ') + Regional::longTime(kNow));
    // The update date and time are fixed texts, not taken from the clock, so a new controller
    // looks as if it was last updated long ago.
    EXPECT_EQ(ctl->UpdateDate(), QStringLiteral("1/1/2001"));
    EXPECT_EQ(ctl->UpdateTime(), QStringLiteral("12:00:00 PM"));
    EXPECT_EQ(ctl->ReturnNumberSensors(), 0);

    auto program = ctl->Programs()->Item("PRO11");
    EXPECT_EQ(program->ControllerID(), 7);
    EXPECT_TRUE(program->Weekday_p());
    // A new program runs on the weekday scheme with no day chosen; the other schemes are off.
    EXPECT_FALSE(program->Interval() || program->Odd() || program->Even() || program->EveryOtherDay());
    EXPECT_FALSE(program->Sunday() || program->Monday() || program->Saturday());
    EXPECT_EQ(program->IntervalDays(), -1);
    // The first date keeps the time of day here, unlike in ActivateController, which stores the
    // date alone.
    EXPECT_EQ(program->FirstDate(), kNow);
    EXPECT_TRUE(program->ModifiedFlag());
    ASSERT_TRUE(program->Events_prg());
    // The events collection exists from the start, though empty, because TotalEventCount raises an
    // error for a program that has none.
    EXPECT_EQ(program->Events_prg()->count(), 0);
    auto st = program->StartTimes()->Item(1);
    // A start time is a text, and "OFF" stands in it for no start.
    EXPECT_EQ(st->StartTime(), QStringLiteral("OFF"));
    EXPECT_TRUE(st->ModifiedFlag());
    auto rt = program->RunTimes()->Item(1);
    EXPECT_EQ(rt->RunTime(), 0);
    // This flag is a number, not a bool, so it is compared with 0.
    EXPECT_NE(rt->ModifiedFlag(), 0);

    // ID 21 is the second station from first ID 20, and its name carries the local number in two
    // digits.
    auto s = ctl->Stations()->Item("STA21");
    EXPECT_EQ(s->ControllerID(), 7);
    EXPECT_EQ(s->StationName(), QStringLiteral("Station 02"));
    EXPECT_EQ(s->WaterFlow(), 0.0f);
    EXPECT_EQ(s->WaterFlowUnits(), 0);
    EXPECT_TRUE(s->MasterValve());
    EXPECT_EQ(s->CycleTime(), 0);
    EXPECT_EQ(s->SoakTime(), 0);
    EXPECT_TRUE(s->ActiveFlag());
    // New stations are not marked as modified, whereas the controller, its programs and their
    // times are.
    EXPECT_FALSE(s->ModifiedFlag());
}

TEST_F(ControllersTest, addDefault_failures)
{
    struct Case {
        const char* what;
        // The program count is a QVariant, so it can also be a text; the start time count is a
        // plain 16-bit number.
        QVariant programs;
        qint16 startTimes;
        int error;
    } cases[] = {
        {"256 programs", QVariant(256), 4, errOverflow},
        {"negative programs", QVariant(-1), 4, errOverflow},
        {"256 start times", QVariant(3), 256, errOverflow},
        {"programs not a number", QVariant(QStringLiteral("abc")), 4, errTypeMismatch},
    };
    for (const auto& c : cases) {
        // Set anew for each row, so that an ID moved by one row cannot hide in the next.
        qint32 prog = 10, station = 20, runTime = 30, startTime = 40;
        EXPECT_EQ(errorOf([&] {
                      cons.AddDefault(1, 1, 1, eDaxController, c.programs, 2, c.startTimes, prog, station, runTime,
                                      startTime);
                  }),
                  c.error)
            << c.what;
        // Refused before any child was made: nothing filed, no ID used.
        EXPECT_EQ(cons.count(), 0) << c.what;
        // Both counts are checked before the first child is made. If the check came later, a
        // refused call would already have used up IDs.
        EXPECT_EQ(prog, 10) << c.what;
        EXPECT_EQ(startTime, 40) << c.what;
    }
    // A text holding a number is taken as that number.
    qint32 prog = 10, station = 20, runTime = 30, startTime = 40;
    cons.AddDefault(1, 1, 1, eDaxController, QStringLiteral("2"), 0, 1, prog, station, runTime, startTime);
    // 10 + 2 = 12. With no stations, the station ID stays at 20.
    EXPECT_EQ(prog, 12);

    // A taken ControllerID fails at the final store; the IDs already used stay used.
    EXPECT_EQ(errorOf([&] { cons.AddDefault(1, 1, 2, eDaxController, 1, 1, 1, prog, station, runTime, startTime); }),
              errDuplicateKey);
    EXPECT_EQ(cons.count(), 1);
    EXPECT_EQ(cons.Item("CON1")->LocalID(), 1);
    // The refused call had made its program and station before it failed: 12 + 1 = 13 and 20 + 1 =
    // 21. Gaps in the IDs are therefore normal after a failure.
    EXPECT_EQ(prog, 13);
    EXPECT_EQ(station, 21);
}

TEST_F(ControllersTest, defaultNames_byLanguage_table)
{
    // The language is compared as an exact text: "00" and " 0" are not "0". For an unknown or
    // missing language the word and the blank after it are left out, and the number stands alone.
    struct Case {
        const char* language; // nullptr: no value at all
        const char* controller;
        const char* station;
    } cases[] = {
        {"0", "CONTROLLER 03", "Station 01"},
        {"1", "PROGRAMMATEUR 03", "Station 01"},
        {"2", "PROGRAMMATORE 03", "Stazione 01"},
        {"3", "Steuergerät 03", "Station 01"},
        {"4", "CONTROLADOR 03", "Estación 01"},
        {"7", "03", "01"},
        {"00", "03", "01"},
        {" 0", "03", "01"},
        {"", "03", "01"},
        {nullptr, "03", "01"},
    };
    qint32 id = 1;
    // Collects the words in table order, to be compared as a list at the end.
    QStringList everyWord;
    for (const auto& c : cases) {
        const QString what = c.language ? QStringLiteral("Language \"%1\"").arg(QString::fromUtf8(c.language))
                                        : QStringLiteral("no Language");
        // A new store for each row, so that the last row has no language value at all instead of
        // the one left by the row before.
        settings = std::make_shared<MapSettings>();
        setSettingsStore(settings);
        if (c.language) setLanguage(c.language);
        qint32 prog = 1, station = 1, runTime = 1, startTime = 1;
        auto ctl = cons.AddDefault(id++, 1, 3, eKelvoController, 1, 2, 1, prog, station, runTime, startTime);
        EXPECT_EQ(ctl->ControllerName(), QString::fromUtf8(c.controller)) << qPrintable(what);
        EXPECT_EQ(ctl->Stations()->Item(1)->StationName(), QString::fromUtf8(c.station)) << qPrintable(what);
        // Passed as a variable because the parameter is taken by reference; the controller type
        // does not affect the name.
        EnumControllerType none = eNoController;
        auto empty = cons.AddEmptySiteInterface(id++, 1, 3, none);
        EXPECT_EQ(empty->ControllerName(), QString::fromUtf8(c.controller)) << qPrintable(what);
        // Unknown languages give an empty word and add nothing, so the five known ones remain, and
        // DefaultControllerWords must list them in the same order.
        if (!cons.DefaultControllerWord().isEmpty()) everyWord << cons.DefaultControllerWord();
    }
    // Every language's word, whatever the setting: the words a network made under any of them keeps.
    EXPECT_EQ(Controllers::DefaultControllerWords(), everyWord);
}

TEST_F(ControllersTest, twoDigits_table)
{
    // Pads to two characters and does not cut: 100 keeps three digits, and -3 already has two
    // characters with its sign.
    const std::pair<qint64, const char*> cases[] = {{7, "07"}, {0, "00"}, {12, "12"}, {100, "100"}, {-3, "-3"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(Controllers::TwoDigits(n), QString::fromLatin1(text)) << n;
}

TEST_F(ControllersTest, getRegistryValue_readsOnlyTheSettingsKey)
{
    setLanguage("2");
    // The value really exists in the store, so the empty answers below come from the path check
    // and not from missing data.
    settings->writeString(QStringLiteral("Security"), QStringLiteral("AUPD"), QStringLiteral("secret"));
    const QString settingsPath = QStringLiteral("Software\\Brevik Ruvirevudi\\Zamo\\Settings");
    const QString securityPath = QStringLiteral("Software\\Brevik Ruvirevudi\\Zamo\\Security");
    const qint32 hklm = Controllers::kHKeyLocalMachine;
    // The predefined Windows handle for the current user's root. Its top bit is set, so it needs
    // the cast to fit a signed 32-bit parameter.
    const qint32 hkcu = static_cast<qint32>(0x80000001u);
    struct Case {
        const char* what;
        qint32 root;
        QString path;
        const char* value;
        const char* expected;
    } cases[] = {
        {"the language", hklm, settingsPath, "Language", "2"},
        {"key in another case", hklm, settingsPath.toLower(), "Language", "2"},
        {"missing value", hklm, settingsPath, "Nothing", ""},
        {"the security key is never read", hklm, securityPath, "AUPD", ""},
        {"security value asked under Settings", hklm, settingsPath, "AUPD", ""},
        {"parent key", hklm, QStringLiteral("Software\\Brevik Ruvirevudi\\Zamo"), "Language", ""},
        {"other root", hkcu, settingsPath, "Language", ""},
    };
    // A refusal looks the same as a missing value, an empty string; a caller cannot tell the two
    // apart.
    for (const auto& c : cases)
        EXPECT_EQ(cons.GetRegistryValue(c.root, c.path, QString::fromLatin1(c.value)), QString::fromLatin1(c.expected))
            << c.what;
}

TEST_F(ControllersTest, addEmptySiteInterface_hasNoProgrammingAndTheEmptyDefaults)
{
    EnumControllerType type = eNoController;
    auto ctl = cons.AddEmptySiteInterface(12, 4, 1, type);
    // The type goes in by reference and has to come back unchanged.
    EXPECT_EQ(type, eNoController);
    EXPECT_EQ(cons.Item("CON12"), ctl);
    EXPECT_EQ(ctl->LocationID(), 4);
    EXPECT_EQ(ctl->LocalID(), 1);
    EXPECT_EQ(ctl->ControllerType(), eNoController);
    EXPECT_EQ(ctl->ControllerName(), QStringLiteral("CONTROLLER 01"));
    EXPECT_EQ(ctl->NumberOfStations(), 0);
    EXPECT_EQ(ctl->SeasonAdjust(), 100);
    EXPECT_TRUE(ctl->PowerState());
    EXPECT_TRUE(ctl->ModifiedFlag());
    // The off date is the date alone here, whereas AddDefault adds the time; the update fields
    // come from the clock instead of the fixed texts.
    EXPECT_EQ(ctl->OffDate(), Regional::shortDate(kNow));
    EXPECT_EQ(ctl->UpdateDate(), Regional::shortDate(kNow));
    EXPECT_EQ(ctl->UpdateTime(), Regional::longTime(kNow));
    EXPECT_EQ(ctl->DamagedDate(), Regional::shortDate(kNow));
    EXPECT_EQ(ctl->DamagedTime(), Regional::longTime(kNow));
    EXPECT_EQ(ctl->Programs()->count(), 0);
    EXPECT_EQ(ctl->Stations()->count(), 0);
    // An off date of today does not by itself switch the controller off.
    EXPECT_FALSE(ctl->IsOff());
}

TEST_F(ControllersTest, activateController_addsProgramsOnlyAndKeepsTheCallersIDs)
{
    EnumControllerType type = eNoController;
    auto ctl = cons.AddEmptySiteInterface(12, 4, 1, type);
    ctl->setControllerType(eKelvoController);
    // Const, so the call has no way to move the IDs on as AddDefault does. The caller has to count
    // on from here itself before using them again.
    const QVariant nextProg(10), nextStart(40);
    // The key is found in lower case, and the station count is given as a text.
    cons.ActivateController(QStringLiteral("con12"), 3, 4, QVariant(QStringLiteral("6")), nextProg, nextStart);
    EXPECT_EQ(nextProg.toInt(), 10);
    EXPECT_EQ(nextStart.toInt(), 40);
    EXPECT_EQ(ctl->NumberOfStations(), 6);
    // The number of stations is only recorded; no station objects are made, and so the programs
    // get no run times either.
    EXPECT_EQ(ctl->Stations()->count(), 0);
    EXPECT_EQ(ctl->ControllerName(), QStringLiteral("CONTROLLER 01"));
    EXPECT_EQ(ctl->ControllerType(), eKelvoController);
    ASSERT_EQ(ctl->Programs()->count(), 3);
    for (int p = 1; p <= 3; ++p) {
        // The programs are filed from 10 on, so number p has ID 9 + p.
        auto program = ctl->Programs()->Item(key("PRO", 9 + p));
        EXPECT_EQ(program->LocalID(), p);
        EXPECT_EQ(program->FirstDate(), kNow.datePart());
        EXPECT_EQ(program->RunTimes()->count(), 0);
        ASSERT_EQ(program->StartTimes()->count(), 4);
        // Four start times per program: the first ones are 40, 44 and 48.
        EXPECT_EQ(program->StartTimes()->Item(1)->StartTimeID(), 40 + (p - 1) * 4);
        EXPECT_EQ(program->StartTimes()->Item(4)->StartTime(), QStringLiteral("OFF"));
    }
    // Programs already present stay; the new ones stand beside them.
    cons.ActivateController(QStringLiteral("CON12"), 1, 1, 6, 20, 60);
    // Three from the first call and one from the second, which needs fresh IDs because 10 to 12
    // are still filed.
    EXPECT_EQ(ctl->Programs()->count(), 4);
    EXPECT_TRUE(ctl->Programs()->containsKey("PRO20"));

    // A key that is not filed is the store's own miss, not -1000.
    const int e = errorOf([&] { cons.ActivateController(QStringLiteral("CON99"), 1, 1, 0, 1, 1); });
    EXPECT_NE(e, 0);
    EXPECT_NE(e, errElementNotFound);
}

TEST_F(ControllersTest, addByObject_filesTheSameObjectWithItsChildren)
{
    auto ctl = std::make_shared<cController>();
    ctl->setControllerID(33);
    auto stations = std::make_shared<Stations>();
    // Set before filing, to show that a collection already present is kept.
    ctl->setStations(stations);
    EXPECT_EQ(cons.AddByObject(ctl), ctl);
    EXPECT_EQ(ctl->Stations(), stations);
    EXPECT_EQ(ctl->Programs()->count(), 0);
    EXPECT_EQ(ctl->Alarms()->count(), 0);
    EXPECT_EQ(ctl->NonWaterBlocks()->count(), 0);
    // With the alarms now in place the read count is 0 instead of the object-not-set error.
    EXPECT_EQ(ctl->NumberAlarmsRead(), 0);
    // Changed after filing and read through the collection, which shows that the object was stored
    // itself and not as a copy.
    ctl->setControllerName(QStringLiteral("North"));
    EXPECT_EQ(cons.Item("CON33")->ControllerName(), QStringLiteral("North"));
    // Filing the same object twice is refused as well, since its key is already taken.
    EXPECT_EQ(errorOf([&] { cons.AddByObject(ctl); }), errDuplicateKey);
    EXPECT_EQ(errorOf([&] { cons.AddByObject(nullptr); }), errObjectNotSet);
}

TEST_F(ControllersTest, itemAndCurrentKey)
{
    qint32 prog = 1, station = 1, runTime = 1, startTime = 1;
    // No programs, start times or stations are needed, because this test looks at the controller's
    // key alone.
    cons.AddDefault(5, 1, 1, eDaxController, 0, 0, 0, prog, station, runTime, startTime);
    QString source, description;
    EXPECT_EQ(errorOf([&] { cons.Item("CON999"); }, &source, &description), errElementNotFound);
    EXPECT_EQ(source, QStringLiteral("Controllers.Item [get]"));
    EXPECT_EQ(description, QStringLiteral("Element 'CON999' not found in collection."));
    // One controller is filed, so position 2 is just past the end; it gives the same error as an
    // unknown key.
    EXPECT_EQ(errorOf([&] { cons.Item(2); }), errElementNotFound);
    cons.setCurrentKey(QStringLiteral("CON5"));
    // An unknown key is ignored without an error, and "CON5" stays current.
    cons.setCurrentKey(QStringLiteral("CON999"));
    EXPECT_EQ(cons.CurrentKey(), QStringLiteral("CON5"));
    // "NONE" is accepted although nothing is filed under it, which makes it the way to clear the
    // current controller.
    cons.setCurrentKey(QStringLiteral("NONE"));
    EXPECT_EQ(cons.CurrentKey(), QStringLiteral("NONE"));
    EXPECT_TRUE(cons.Exists(QStringLiteral("con5")));
    EXPECT_FALSE(cons.Exists(QStringLiteral("CON6")));
    EXPECT_EQ(cons.ObjectsAsXML(), QString());
}

TEST_F(ControllersTest, programAndStationByLocalID_table)
{
    qint32 prog = 10, station = 20, runTime = 30, startTime = 40;
    // Programs 1 to 3 get the IDs 10 to 12 and stations 1 and 2 the IDs 20 and 21, which explains
    // the keys expected in the table.
    auto ctl = cons.AddDefault(1, 1, 1, eDaxController, 3, 2, 1, prog, station, runTime, startTime);
    // Two stations numbered 5: the later one is selected.
    ctl->Stations()->Add(50, 5, 1, QStringLiteral("a"), 0, 0, true, 0, 0, true, false);
    ctl->Stations()->Add(51, 5, 1, QStringLiteral("b"), 0, 0, true, 0, 0, true, false);

    // "CURR" stands for the controller that is current in the collection; another text is taken as
    // a key. A hit makes the child current, for example program 2 gives 10 + 2 - 1, "PRO11", while
    // a miss or an unknown controller returns false and leaves the child's key. The rows therefore
    // depend on their order.
    struct Case {
        const char* what;
        const char* current; // Controllers.CurrentKey before the call
        bool program;        // ProgramByLocalID, else StationByLocalID
        qint32 localID;
        const char* contKey;
        bool result;
        const char* childKey; // the child collection's CurrentKey afterwards
    } cases[] = {
        {"program, no current controller", "NONE", true, 2, "CURR", false, "NONE"},
        {"program 2 of the current controller", "CON1", true, 2, "CURR", true, "PRO11"},
        {"program by explicit key", "NONE", true, 3, "con1", true, "PRO12"},
        {"program number absent", "CON1", true, 9, "CURR", false, "PRO12"},
        {"program of a missing controller", "CON1", true, 1, "CON9", false, "PRO12"},
        {"station, no current controller", "NONE", false, 1, "CURR", false, "NONE"},
        {"station 2", "CON1", false, 2, "CURR", true, "STA21"},
        {"station 5 twice: the later", "CON1", false, 5, "CURR", true, "STA51"},
        {"station number absent", "CON1", false, 7, "CURR", false, "STA51"},
        {"station of a missing controller", "NONE", false, 1, "CON9", false, "STA51"},
    };
    for (const auto& c : cases) {
        // Set anew for each row, "NONE" included, so that no row takes over the current controller
        // of the one before. The child keys are left alone on purpose.
        cons.setCurrentKey(QString::fromLatin1(c.current));
        const QString k = QString::fromLatin1(c.contKey);
        const bool r = c.program ? cons.ProgramByLocalID(c.localID, k) : cons.StationByLocalID(c.localID, k);
        EXPECT_EQ(r, c.result) << c.what;
        const QString child = c.program ? ctl->Programs()->CurrentKey() : ctl->Stations()->CurrentKey();
        EXPECT_EQ(child, QString::fromLatin1(c.childKey)) << c.what;
    }
    // The default argument is "CURR".
    cons.setCurrentKey(QStringLiteral("CON1"));
    EXPECT_TRUE(cons.ProgramByLocalID(1));
    EXPECT_EQ(ctl->Programs()->CurrentKey(), QStringLiteral("PRO10"));
}

TEST_F(ControllersTest, countBySiteAndTotalEventCount)
{
    qint32 prog = 1, station = 1, runTime = 1, startTime = 1;
    // One set of ID variables runs through the three calls, so the second controller's programs
    // start where the first one's ended.
    auto a = cons.AddDefault(1, 7, 1, eDaxController, 2, 1, 1, prog, station, runTime, startTime);
    cons.AddDefault(2, 7, 2, eDaxController, 1, 1, 1, prog, station, runTime, startTime);
    cons.AddDefault(3, 8, 1, eDaxController, 1, 1, 1, prog, station, runTime, startTime);
    // The site is the LocationID, the second argument of AddDefault; a site without controllers
    // counts 0.
    EXPECT_EQ(cons.CountBySite(7), 2);
    EXPECT_EQ(cons.CountBySite(8), 1);
    EXPECT_EQ(cons.CountBySite(9), 0);
    EXPECT_EQ(cons.count(), 3);

    EXPECT_EQ(cons.TotalEventCount(), 0);
    auto events = a->Programs()->Item(2)->Events_prg();
    events->Add(1, 1, 0, 1, 2, kNow, kNow, 60, 0);
    events->Add(2, 1, 0, 1, 2, kNow, kNow, 60, 0);
    cons.Item(3)->Programs()->Item(1)->Events_prg()->Add(3, 1, 0, 1, 1, kNow, kNow, 60, 0);
    // Two events in the second program of controller 1 and one in controller 3 add up across
    // controllers and programs.
    EXPECT_EQ(cons.TotalEventCount(), 3);

    // A program without an events collection is reported, not dereferenced.
    a->Programs()->Item(1)->setEvents_prg(nullptr);
    EXPECT_EQ(errorOf([&] { cons.TotalEventCount(); }), errObjectNotSet);
}

// The lookups by ID give what the hand-made key gave, for every collection filed by tag and ID.
TEST_F(ControllersTest, lookupsByID_matchTheirTagAndIDKeys)
{
    // Hides the fixture's member of the same name; this test works on the local collection alone.
    Controllers cons;
    qint32 prog = 1, station = 1, runTime = 1, startTime = 1;
    auto ctl = cons.AddDefault(72, 3, 1, eVoskController, 2, 2, 1, prog, station, runTime, startTime);
    EXPECT_EQ(Controllers::keyOf(72), QStringLiteral("CON72"));
    // byID raises an error for an ID that is not filed, while findByID answers null, so the choice
    // depends on whether a miss is expected.
    EXPECT_EQ(cons.byID(72), ctl);
    EXPECT_EQ(cons.findByID(72), ctl);
    EXPECT_EQ(cons.findByID(73), nullptr);
    EXPECT_EQ(errorOf([&] { cons.byID(73); }), errElementNotFound);
    cons.setCurrentID(72);
    EXPECT_EQ(cons.CurrentKey(), QStringLiteral("CON72"));
    cons.setCurrentID(73); // none: the current key stays
    EXPECT_EQ(cons.CurrentKey(), QStringLiteral("CON72"));

    const auto firstStation = *ctl->Stations()->begin();
    // begin() and position 1 are the same station, so the key built from its ID has to equal the
    // key it is filed under.
    EXPECT_EQ(Stations::keyOf(firstStation->StationID()), ctl->Stations()->keyAt(1));
    EXPECT_EQ(ctl->Stations()->byID(firstStation->StationID()), firstStation);
    const auto firstProgram = *ctl->Programs()->begin();
    EXPECT_EQ(Programs::keyOf(firstProgram->ProgramID()), ctl->Programs()->keyAt(1));
    EXPECT_EQ(ctl->Programs()->findByID(firstProgram->ProgramID()), firstProgram);

    Sites sites;
    auto site = sites.AddDefault(1, 3, 12, QStringLiteral("Hill"), eModemComm);
    EXPECT_EQ(Sites::keyOf(12), QStringLiteral("SIT12"));
    EXPECT_EQ(sites.byID(12), site);
    // The sign is part of the key, so -12 does not find site 12.
    EXPECT_EQ(sites.findByID(-12), nullptr);
}
