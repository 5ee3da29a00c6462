// Every value an editor takes goes into a controller's image: for each model, each editor's first and
// last value are compiled by the model's map and must be sent, and the value one past the last is
// refused by the editor itself (a typed entry's parser, a station count the Add command does not
// offer) or never reached (a stepper that wraps round to its first value). The library's defaults for
// a new controller, its programs, stations and start times compile as well.

#include "CompileTestSupport.h"

#include "core/ResourceTexts.h"
#include "core/TypedEntry.h"
#include "dialogs/DialogLogic.h"
#include "programming/scheduling/ScheduleRules.h"

#include "sync/SyncServices.h"
#include "zamcore/ModelShape.h"
#include "zamcore/SeasonAdjust.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using zamo::MapStatus;
using zamo::RomItem;
using zamo::WordList;
namespace prog = zamo::programming;

namespace {

constexpr zam::EnumControllerType kModels[] = {zam::eDaxController, zam::eVoskController, zam::eKelvoController};

// What a stepped editor offers: the lowest and highest value it reaches from its start, and whether a
// step past the highest comes round to the lowest (so nothing past it is ever produced).
struct Stepped {
    qint64 first = 0, last = 0;
    bool wrapsAtTop = false;
};

// Steps up from the start until the editor is back there, one whole round.
Stepped walkRound(const std::function<qint64()>& stepUp, qint64 start)
{
    std::vector<qint64> round{start};
    for (int i = 0; i < 100000; ++i) {
        round.push_back(stepUp());
        if (round.back() == start) break;
    }
    Stepped s{*std::min_element(round.begin(), round.end()), *std::max_element(round.begin(), round.end())};
    s.wrapsAtTop = true;
    for (size_t i = 0; i + 1 < round.size(); ++i)
        if (round[i] == s.last && round[i + 1] != s.first) s.wrapsAtTop = false;
    return s;
}

Stepped walk(const std::function<qint64(qint64, int)>& step, qint64 start)
{
    qint64 v = start;
    return walkRound([&] { return v = step(v, +1); }, start);
}

// The spinner of the immediate commands' one-number window, from the value it opens with.
Stepped walkSettingBox(void (zamo::InputSettingBox::*prepare)(const zamo::TextProvider&), int defaultValue,
                       const zamo::TextProvider& texts)
{
    zamo::InputSettingBox box;
    box.setDefaultValue(defaultValue);
    (box.*prepare)(texts);
    box.activate();
    const qint64 start = box.tag().toInt();
    return walkRound(
        [&] {
            box.step(+1);
            return qint64(box.tag().toInt());
        },
        start);
}

class EditorLimitsCompileTest : public ::testing::Test {
protected:
    // The map of the model sends the item (the Dax leaves the items its image has not: NotServed).
    void expectSent(zam::EnumControllerType model, const RomItem& item, const std::string& what)
    {
        WordList w;
        const auto r = gen.mapFor(model, w, item);
        EXPECT_TRUE(r.status == MapStatus::Done || r.status == MapStatus::NotServed)
            << what << " on model " << model << ": " << r.refusal.toStdString();
    }
    void expectSentRun(zam::EnumControllerType model, qint64 program, qint64 entered, const std::string& what)
    {
        // The entry takes the run as the controller runs it, at the season adjust shown (the Dax has
        // none: its runs are taken as stored).
        const std::vector<int> percents =
            model == zam::eDaxController ? std::vector<int>{100} : std::vector<int>{10, 100, 150};
        for (const int percent : percents) {
            const qint64 stored = zam::StoredRunMinutes(entered, percent);
            expectSent(model, zamo::RunTimeItem{program, 1, stored, percent},
                       what + " at " + std::to_string(percent) + " %");
        }
    }

    std::shared_ptr<zamo::TextProvider> texts = zamo::createTextProvider(0);
    zamtest::ScriptedBoxes boxes{texts};
    zamo::RomGen gen{boxes, *texts};
};

} // namespace

TEST_F(EditorLimitsCompileTest, runTimeEntry_firstAndLastAreSent_onePastIsRefusedByTheEntry)
{
    for (const auto model : kModels) {
        const zam::ModelShape& shape = zam::modelShapeOf(model);
        for (int program = 1; program <= shape.programs; ++program) {
            const qint32 most = prog::runTimeMaximum(model, program);
            const std::string what = "program " + std::to_string(program) + " run ";
            expectSentRun(model, program - 1, 0, what + "0");
            expectSentRun(model, program - 1, most, what + std::to_string(most));
            EXPECT_TRUE(zamo::readDuration(QString::number(most), most).ok()) << model << what;
            EXPECT_FALSE(zamo::readDuration(QString::number(most + 1), most).ok()) << model << what;
        }
    }
}

TEST_F(EditorLimitsCompileTest, steppedBoxes_everyValueTheyReachIsSent_andTheyNeverStepPastTheirLast)
{
    for (const auto model : kModels) {
        if (model == zam::eDaxController) continue; // no season adjust, valve delay or station settings
        const Stepped season = walk([](qint64 v, int d) { return prog::steppedSeasonAdjust(int(v), d); }, 100);
        EXPECT_EQ(season.first, 10);
        EXPECT_EQ(season.last, 150);
        EXPECT_TRUE(season.wrapsAtTop);
        for (const qint64 v : {season.first, season.last})
            expectSent(model, zamo::SeasonAdjustItem{v, 0}, "season adjust " + std::to_string(v));

        for (const bool newVosk : {false, true}) {
            const Stepped delay =
                walk([&](qint64 v, int d) { return qint64(prog::steppedValveDelay(model, newVosk, qint32(v), d)); }, 0);
            EXPECT_EQ(delay.last, zam::valveDelayMax(model, newVosk)) << model;
            EXPECT_TRUE(delay.wrapsAtTop) << model;
            for (const qint64 v : {delay.first, delay.last}) {
                expectSent(model, zamo::SeasonAdjustItem{100, v}, "valve delay " + std::to_string(v));
                // The station settings carry the delay as the compile hands it over.
                expectSent(model,
                           zamo::StationConfigItem{1, true, 0,
                                                   std::min<qint64>(v, zamo::RomGen::kVoskStationValveDelayMax), 0},
                           "station valve delay " + std::to_string(v));
            }
        }

        const Stepped cycle = walk([](qint64 v, int d) { return qint64(prog::steppedCycleSoak(int(v), d)); }, 0);
        EXPECT_TRUE(cycle.wrapsAtTop);
        for (const qint64 v : {cycle.first, cycle.last})
            expectSent(model, zamo::StationConfigItem{1, false, v, 0, v}, "cycle and soak " + std::to_string(v));
    }
}

TEST_F(EditorLimitsCompileTest, waterDayEditor_intervalRemainingAndEveryDayCode_areSent)
{
    const Stepped interval =
        walk([](qint64 v, int d) { return qint64(prog::steppedInterval(int(v), 0, d).interval); }, 0);
    EXPECT_EQ(interval.last, 31);
    EXPECT_TRUE(interval.wrapsAtTop);
    for (const qint64 n : {interval.first, interval.last}) {
        const Stepped remaining =
            walk([n](qint64 v, int d) { return qint64(prog::steppedRemaining(int(v), int(n), d)); }, 0);
        EXPECT_TRUE(remaining.wrapsAtTop);
        for (const qint64 left : {remaining.first, remaining.last}) {
            const std::string what = "interval " + std::to_string(n) + " remaining " + std::to_string(left);
            expectSent(zam::eVoskController, zamo::WaterDaysItem{3, 512, n, left}, what);
            expectSent(zam::eKelvoController, zamo::WaterDaysItem{2, 1023, n, left}, what);
        }
    }
    // Weekdays from none to all seven, the odd and even flags, and the Kelvo's own codes; each with the
    // model's "no interval" a new program holds.
    for (const qint64 mask : {0, 1, 127, 127 | 128, 127 | 256}) {
        for (const auto model : kModels)
            expectSent(model, zamo::WaterDaysItem{0, mask, -1, 0}, "weekday mask " + std::to_string(mask));
    }
    for (const qint64 code : {767, 511})
        expectSent(zam::eKelvoController, zamo::WaterDaysItem{0, code, 1, 0}, "kelvo code " + std::to_string(code));
}

TEST_F(EditorLimitsCompileTest, numbersThatAddressTheImage_stationsSlotsProgramsAndTheMask)
{
    for (const auto model : kModels) {
        const zam::ModelShape& shape = zam::modelShapeOf(model);
        // Stations: the Add command offers no more past the model's most.
        EXPECT_TRUE(zam::stationsToAdd(model, shape.mostStations).empty()) << model;
        for (const qint64 s : {qint64(1), qint64(shape.mostStations)})
            expectSent(model, zamo::RunTimeItem{0, s, 10, 100}, "station " + std::to_string(s));
        // Start slots and programs: those a new controller of the model is made with.
        for (const qint64 p : {qint64(0), qint64(shape.programs - 1)})
            for (const qint64 k : {qint64(1), qint64(shape.startTimes)})
                expectSent(model, zamo::StartTimeItem{p, k, zam::MinuteOfDay::of(23 * 60 + 45)},
                           "program " + std::to_string(p) + " slot " + std::to_string(k));
    }
    // The Kelvo's master-valve mask of every station it may hold.
    const qint64 all = (qint64(1) << zam::modelShapeOf(zam::eKelvoController).mostStations) - 1;
    for (const qint64 m : {qint64(0), all}) expectSent(zam::eKelvoController, zamo::MasterValveMaskItem{m}, "mask");
}

TEST_F(EditorLimitsCompileTest, immediateCommandWindows_rainOffAndRunTime_areSentAndWrap)
{
    const Stepped rain = walkSettingBox(&zamo::InputSettingBox::setRainOffBox, 0, *texts);
    EXPECT_EQ(rain.last, 7);
    EXPECT_TRUE(rain.wrapsAtTop);
    for (const auto model : kModels)
        for (const qint64 d : {rain.first, rain.last})
            expectSent(model, zamo::RainOffItem{d}, "rain off " + std::to_string(d));

    const Stepped run = walkSettingBox(&zamo::InputSettingBox::setRunTimeBox, 0, *texts);
    EXPECT_TRUE(run.wrapsAtTop);
    for (const qint64 m : {run.first, run.last}) {
        WordList w;
        EXPECT_TRUE(gen.JebCommand(w, zamo::RunStationCommand{1, m}).ok()) << m;
    }

    const Stepped season = walkSettingBox(&zamo::InputSettingBox::setSeasonAdjustBox, 100, *texts);
    EXPECT_TRUE(season.wrapsAtTop);
    for (const qint64 v : {season.first, season.last})
        expectSent(zam::eVoskController, zamo::SeasonAdjustItem{v, 0}, "season command " + std::to_string(v));
}

// A controller of each model as the library makes it (every program with "no interval", "OFF" start
// times, zero run times) compiles whole, with nothing refused.
class DefaultsCompileTest : public ::testing::Test, public zamtest::CompileFixture {};

TEST_F(DefaultsCompileTest, aNewControllerOfEachModel_compilesWithNothingRefused)
{
    qint32 prog = 1, station = 1, run = 1, start = 1;
    qint32 id = 20;
    for (const auto model : kModels) {
        const zam::ModelShape& shape = zam::modelShapeOf(model);
        for (const qint16 stations : {qint16(shape.fewestStations), qint16(shape.mostStations)}) {
            auto c = services.system->Controllers()->AddDefault(id, 1, id, model, shape.programs, stations,
                                                                shape.startTimes, prog, station, run, start);
            zamtest::RecordingBuffers buffers;
            zamtest::RecordingReport report;
            zamo::SyncCommands compile(zamo::syncCommandPortsOf(services), buffers, &report);
            const zamo::CompileResult r = compile.CompileController(id);
            EXPECT_TRUE(r.ok) << model << "/" << stations << ": " << r.notSent.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(report.rows.empty()) << model << "/" << stations;
            ++id;
        }
    }
}

// A value no editor gives but an old file may hold still reaches the compile: it is refused with a row
// naming the controller, the program and the value, in the user's language.
TEST_F(DefaultsCompileTest, anOldFilesIntervalPastTheByte_isRefusedWithARowInTheUsersLanguage)
{
    const auto french = zamo::createTextProvider(1);
    services.texts = french;
    const zam::ModelShape& shape = zam::modelShapeOf(zam::eVoskController);
    qint32 prog = 1, station = 1, run = 1, start = 1;
    auto c = services.system->Controllers()->AddDefault(30, 1, 7, zam::eVoskController, shape.programs,
                                                        qint16(shape.fewestStations), shape.startTimes, prog, station,
                                                        run, start);
    c->setControllerName(QStringLiteral("Verger"));
    auto programB = c->Programs()->Item(2);
    programB->setScheduleType(zam::interval_st);
    programB->setIntervalDays(300);
    zamtest::RecordingBuffers buffers;
    zamtest::RecordingReport report;
    zamo::SyncCommands compile(zamo::syncCommandPortsOf(services), buffers, &report);
    const zamo::CompileResult r = compile.CompileController(30);
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(report.rows.size(), 1u);
    EXPECT_EQ(report.rows[0].device, QStringLiteral("(07) Verger"));
    EXPECT_EQ(report.rows[0].message,
              french->text(834) + QStringLiteral(" - ") +
                  french->text(1846).arg(QStringLiteral("B"), QStringLiteral("300"), QStringLiteral("255")));
    EXPECT_TRUE(report.rows[0].message.contains(QStringLiteral("programme B")));
    EXPECT_FALSE(report.rows[0].ok);
}
