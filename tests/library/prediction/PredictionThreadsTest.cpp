// A verification's prediction on several threads files exactly what it files on one: the same
// events under the same IDs (each drawn from the library's generator, controller by controller),
// the same predicted starts, violations and trace, and the generator left where one thread leaves it.
#include "PredictedStartTimes.h"
#include "VerFunctionsInternals.h"
#include "VerificationNetwork.h"

#include "zamcore/BulkAllocator.h"
#include "zamplatform/Random.h"
#include "zamplatform/ZamError.h"

#include <QFile>
#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

using namespace zam;
using namespace vnet;

namespace {

constexpr qint32 kCrowd = 500002;

enum class Oddity {
    None,
    // One controller's program holds events of another day under every ID a draw can give (0 to
    // 500,001): each first draw and each fresh one is taken, so every ID comes from the last resort.
    CrowdedProgram,
    // Two programs of one controller share one collection, each with 96 start times (some 1,500
    // events): the second files beside what the first just filed, which the look-ahead of the draws
    // does not see, so the controllers after it must be predicted again in turn.
    SharedCollection,
    // Two controllers of two sites share one program's events: neither can be predicted on a
    // thread of its own, so the day is predicted in turn.
    SharedBetweenControllers,
};

// sites x controllers, each with 12 stations (every third in cycles) and programs A to D of four
// start times of day on every station: about 200 events a controller a day.
std::shared_ptr<cSystem> makeNetwork(int sites, int controllers, Oddity oddity)
{
    auto system = std::make_shared<cSystem>();
    auto windows = std::make_shared<NonWaterWindows>();
    windows->Add(1, 1, eSystemType, Regional::toText(at(0, 5, 30)), Regional::toText(at(0, 6, 30)), 1, QString());
    system->setNonWaterBlocks(windows);
    qint32 nextID = 1000;
    std::shared_ptr<Events> acrossControllers;
    for (int s = 1; s <= sites; ++s) {
        auto site = system->Sites()->AddDefault(1, s, s, QStringLiteral("Site %1").arg(s), eHardwireComm);
        site->setWaterFlow(150);
        for (int k = 1; k <= controllers; ++k) {
            const qint32 id = s * 1000 + k;
            auto c = std::make_shared<cController>();
            c->setControllerID(id);
            c->setLocationID(s);
            c->setLocalID(k);
            c->setControllerName(QStringLiteral("C %1-%2").arg(s).arg(k));
            c->setControllerType(eVoskController);
            c->setPowerState(true);
            c->setSeasonAdjust(static_cast<qint16>(80 + k % 40));
            c->setWaterFlow(k % 10 == 0 ? 6.0f : 12.0f);
            auto stations = std::make_shared<Stations>();
            for (qint32 st = 1; st <= 12; ++st)
                stations->Add(nextID++, st, id, QStringLiteral("S"), 2.5f + st % 5, 0, false,
                              static_cast<qint16>(st % 3 == 0 ? 2 : 0), static_cast<qint16>(st % 3 == 0 ? 3 : 0), true,
                              false);
            c->setStations(stations);
            auto programs = std::make_shared<Programs>();
            std::shared_ptr<Events> shared;
            for (qint32 p = 1; p <= 4; ++p) {
                const qint32 programID = nextID++;
                auto events = std::make_shared<Events>();
                if (oddity == Oddity::SharedBetweenControllers && p == 1 &&
                    ((s == 1 && k == 2) || (s == 2 && k == 30))) {
                    if (s == 1)
                        acrossControllers = events;
                    else
                        events = acrossControllers;
                }
                if (oddity == Oddity::SharedCollection && s == 1 && k == 2 && p <= 2) {
                    if (!shared) shared = events;
                    events = shared;
                }
                auto program = programs->Add(programID, p, id, true, false, false, true, true, true, true, true, true,
                                             true, false, false, 0, DateTime::zero(), false,
                                             std::make_shared<StartTimes>(), std::make_shared<RunTimes>(), events);
                const bool sharing = events == shared && shared;
                for (qint32 slot = 1; slot <= (sharing ? 96 : 4); ++slot) {
                    const int minutes = sharing ? (slot - 1) * 15 : (slot - 1) * 300 + (p - 1) * 25 + k % 7;
                    program->StartTimes()->Add(
                        nextID++, slot, programID,
                        QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0')), true);
                }
                for (qint32 st = 1; st <= 12; ++st)
                    program->RunTimes()->Add(nextID++, st, programID, 1 + (st + p) % 4, -1);
                if (oddity == Oddity::CrowdedProgram && s == 1 && k == 3 && p == 1) {
                    ModelInternals::prepareToFile(*events, kCrowd);
                    for (qint32 e = 0; e < kCrowd; ++e) {
                        ModelInternals::EventRecord r;
                        r.eventID = e;
                        r.localID = r.stationID = r.programLocalID = 1;
                        r.eventDate = day(-30);
                        r.startTime = day(-30).addSeconds(e % 3600);
                        r.duration = 60;
                        r.waterFlowFactor = 3;
                        ModelInternals::fileEvent(*events, r);
                    }
                }
            }
            c->setPrograms(programs);
            ModelInternals::addWithKey(*system->Controllers(), QStringLiteral("CON") + QString::number(id), c);
        }
    }
    return system;
}

// Everything a run leaves: each program's events and predicted starts, the violation list, the
// event trace and the generator's next draws.
struct Outcome {
    QStringList events;
    QString violations;
    QByteArray trace;
    std::vector<double> nextDraws;
};

Outcome runDays(int sites, int controllers, Oddity oddity, unsigned threads, int days)
{
    auto system = makeNetwork(sites, controllers, oddity);
    // Adding a site reseeds the generator from the clock: the seed is set once the network stands.
    randomSource()->reseed(4242);
    auto manager = std::make_shared<CVerifyMgr>();
    cVerFunctions engine;
    engine.setThreadCount(threads);
    // The replay is split by sites too, however small the network.
    VerFunctionsInternals::setParallelMinimum(engine, 1000);
    Outcome o;
    for (int d = 0; d < days; ++d) engine.Verify(system, day(d), o.violations, 24, QStringLiteral("NONE"), 0, manager);
    for (const auto& c : *system->Controllers())
        for (const auto& p : *c->Programs()) {
            QString line = QString::number(p->ProgramID());
            for (const auto& st : *p->StartTimes()) line += QLatin1Char(' ') + st->PredictedStart();
            o.events << line;
            // Read as stored, the crowded program's events of the other day left out: they are many.
            ModelInternals::readEvents(*p->Events_prg(), [&](const ModelInternals::EventRecord& e) {
                if (e.eventDate == day(-30)) return;
                o.events << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                                .arg(e.eventID)
                                .arg(e.stationID)
                                .arg(e.startTimeID)
                                .arg(e.startTime.value(), 0, 'g', 17)
                                .arg(e.eventDate.value(), 0, 'g', 17)
                                .arg(e.duration)
                                .arg(e.waterFlowFactor);
            });
        }
    QFile trace(ProgramFolder::file(QStringLiteral("Analysis.DAT")));
    if (trace.open(QIODevice::ReadOnly)) o.trace = trace.readAll();
    for (int i = 0; i < 3; ++i) o.nextDraws.push_back(rnd());
    return o;
}

} // namespace

TEST(PredictionThreads, anyThreadCount_filesTheEventsOneThreadFiles)
{
    const struct Case {
        const char* name;
        int sites, controllers, days;
        Oddity oddity;
    } cases[] = {
        {"one day of 4 sites", 4, 40, 1, Oddity::None},
        {"three days, each beside the days before", 2, 40, 3, Oddity::None},
        {"a program crowded with IDs", 2, 40, 1, Oddity::CrowdedProgram},
        {"two programs sharing their events", 3, 40, 2, Oddity::SharedCollection},
        {"two controllers sharing a program's events", 2, 40, 1, Oddity::SharedBetweenControllers},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome one = runDays(c.sites, c.controllers, c.oddity, 1, c.days);
        ASSERT_GT(one.events.size(), c.sites * c.controllers * 150 * c.days);
        ASSERT_FALSE(one.trace.isEmpty());
        for (unsigned threads : {2u, 3u, 8u}) {
            SCOPED_TRACE(threads);
            const Outcome many = runDays(c.sites, c.controllers, c.oddity, threads, c.days);
            ASSERT_EQ(many.events.size(), one.events.size());
            for (qsizetype i = 0; i < one.events.size(); ++i)
                ASSERT_EQ(many.events[i].toStdString(), one.events[i].toStdString()) << "line " << i;
            EXPECT_EQ(many.violations, one.violations);
            EXPECT_TRUE(many.trace == one.trace);
            EXPECT_EQ(many.nextDraws, one.nextDraws);
        }
    }
}

// The crowded program's events really came from the last resort, and the shared collection really
// made the look-ahead wrong: both paths the cases are there for are taken.
TEST(PredictionThreads, theOddCases_takeTheirPaths)
{
    const struct Case {
        Oddity oddity;
        unsigned threads;
        bool predictedAgain;
        int days = 1;
    } cases[] = {
        {Oddity::None, 4, false},
        // Each day's look-ahead sees the IDs the days before hold.
        {Oddity::None, 4, false, 4},
        {Oddity::CrowdedProgram, 4, false},
        {Oddity::SharedCollection, 4, true},
        {Oddity::SharedCollection, 1, false},         // one thread: no look-ahead to be wrong
        {Oddity::SharedBetweenControllers, 4, false}, // predicted in turn: nothing to predict again
    };
    for (const Case& c : cases) {
        auto system = makeNetwork(2, 40, c.oddity);
        randomSource()->reseed(4242);
        auto manager = std::make_shared<CVerifyMgr>();
        cVerFunctions engine;
        engine.setThreadCount(c.threads);
        QString list;
        qint32 again = 0;
        for (int d = 0; d < c.days; ++d) {
            engine.Verify(system, day(d), list, 24, QStringLiteral("NONE"), cVerFunctions::vfPredictionOnly, manager);
            again += VerFunctionsInternals::predictedAgain(engine);
        }
        EXPECT_EQ(again > 0, c.predictedAgain) << int(c.oddity) << " " << c.threads << " " << c.days;
        if (c.oddity == Oddity::CrowdedProgram) {
            const auto crowded =
                system->Controllers()->Item(IndexKey(QStringLiteral("CON1003")))->Programs()->Item(IndexKey(qint64(1)));
            // Every ID a draw can give is taken: the day's events are filed one above another.
            std::vector<qint32> filed;
            for (qint32 i = kCrowd + 1; i <= crowded->Events_prg()->count(); ++i)
                filed.push_back(crowded->Events_prg()->Item(i)->EventID());
            ASSERT_GT(filed.size(), 10u);
            for (size_t i = 0; i < filed.size(); ++i) EXPECT_EQ(filed[i], kCrowd + static_cast<qint32>(i));
        }
    }
}

// A prediction alone replays nothing, but answers what a verification of the same window answers:
// vrAllOutsideWindow when no held event runs in it, and the same failure for a held event whose
// flow the replay could not count; on one thread or several (a crowded program's half a million
// held events are counted on several).
TEST(PredictionThreads, predictionOnly_answersAsAVerificationOfTheWindowWould)
{
    enum class Expect { Done, AllOutside, Overflow };
    // A held event filed beside the day's prediction (at 12:00 unless said): none, one whose flow the
    // replay cannot count (stored, or set afterwards on its cEvent), or one large but still countable.
    enum class Extra { None, UncountableFlow, UncountableFlowSetOnItsEvent, LargeCountableFlow };
    const struct Case {
        const char* name;
        Oddity oddity;
        int startHour;
        qint16 hours;
        Extra extra;
        Expect expect;
        int extraHour = 12;
    } cases[] = {
        {"the whole day", Oddity::None, 0, 24, Extra::None, Expect::Done},
        {"a late hour nothing runs in", Oddity::None, 23, 0, Extra::None, Expect::AllOutside},
        {"a crowded program, the whole day", Oddity::CrowdedProgram, 0, 24, Extra::None, Expect::Done},
        {"a crowded program, a late hour", Oddity::CrowdedProgram, 23, 0, Extra::None, Expect::AllOutside},
        {"a flow beyond 32 bits in the window", Oddity::CrowdedProgram, 0, 24, Extra::UncountableFlow,
         Expect::Overflow},
        {"a flow beyond 32 bits outside it", Oddity::CrowdedProgram, 23, 0, Extra::UncountableFlow, Expect::AllOutside},
        {"a flow beyond 32 bits set on its event", Oddity::None, 0, 24, Extra::UncountableFlowSetOnItsEvent,
         Expect::Overflow},
        {"a large flow that still counts", Oddity::None, 0, 24, Extra::LargeCountableFlow, Expect::Done},
        {"a late hour only the extra event runs in", Oddity::None, 23, 0, Extra::LargeCountableFlow, Expect::Done, 23},
    };
    for (const Case& c : cases) {
        for (const qint32 options : {0, cVerFunctions::vfPredictionOnly}) {
            for (const unsigned threads : {1u, 8u}) {
                SCOPED_TRACE(::testing::Message()
                             << c.name << ", options " << options << ", " << threads << " threads");
                auto system = makeNetwork(2, 40, c.oddity);
                if (c.extra != Extra::None) {
                    // Filed the way a loaded event is: the prediction never makes such a flow.
                    auto events = system->Controllers()
                                      ->Item(IndexKey(QStringLiteral("CON2005")))
                                      ->Programs()
                                      ->Item(IndexKey(qint64(2)))
                                      ->Events_prg();
                    ModelInternals::EventRecord r;
                    r.eventID = 777;
                    r.localID = r.stationID = r.programLocalID = 1;
                    r.eventDate = day(0);
                    r.startTime = at(0, c.extraHour, 0);
                    r.duration = 600;
                    r.waterFlowFactor = c.extra == Extra::UncountableFlow      ? std::numeric_limits<qint32>::max()
                                        : c.extra == Extra::LargeCountableFlow ? (1 << 30) + 3
                                                                               : 5;
                    ModelInternals::fileEvent(*events, r);
                    if (c.extra == Extra::UncountableFlowSetOnItsEvent)
                        events->Item(IndexKey(QStringLiteral("EVE777")))
                            ->setWaterFlowFactor(std::numeric_limits<qint32>::max());
                }
                randomSource()->reseed(4242);
                cVerFunctions engine;
                engine.setThreadCount(threads);
                QString list = QStringLiteral("kept");
                qint32 answer = 0;
                try {
                    answer = engine.Verify(system, day(0).addSeconds(c.startHour * 3600), list, c.hours,
                                           QStringLiteral("NONE"), options, std::make_shared<CVerifyMgr>());
                } catch (const ZamError& e) {
                    EXPECT_EQ(c.expect, Expect::Overflow) << e.description().toStdString();
                    EXPECT_EQ(e.number(), 6);
                    EXPECT_EQ(e.source(), QStringLiteral("cVerFunctions.Verify"));
                    continue;
                }
                EXPECT_NE(c.expect, Expect::Overflow);
                EXPECT_EQ(answer, c.expect == Expect::Done ? cVerFunctions::vrDone : cVerFunctions::vrAllOutsideWindow);
                if (c.expect == Expect::AllOutside) {
                    EXPECT_EQ(list, QStringLiteral("kept"));
                }
                // The day's events are predicted either way.
                EXPECT_GT(system->Controllers()->TotalEventCount(), 2 * 40 * 150);
            }
        }
    }
}

// The events a prediction files on worker threads are carved from large blocks of those threads;
// they outlive the threads, and the blocks go back to the system with the last of their events.
TEST(PredictionThreads, eventsFiledOnThreads_comeFromLargeBlocks_thatGoWithTheEvents)
{
    if (!bulk::carves()) GTEST_SKIP() << "this build gives every block its own (address checker)";
    const size_t before = bulk::chunksHeld();
    {
        auto system = makeNetwork(4, 40, Oddity::None);
        randomSource()->reseed(4242);
        cVerFunctions engine;
        engine.setThreadCount(4);
        QString list;
        engine.Verify(system, day(0), list, 24, QStringLiteral("NONE"), cVerFunctions::vfPredictionOnly,
                      std::make_shared<CVerifyMgr>());
        EXPECT_GT(bulk::chunksHeld(), before);
        // Read after the threads have gone, and changed: the blocks are the events' own.
        const auto program =
            system->Controllers()->Item(IndexKey(QStringLiteral("CON3007")))->Programs()->Item(IndexKey(qint64(3)));
        const qint32 filed = program->Events_prg()->count();
        ASSERT_GT(filed, 20);
        const auto first = program->Events_prg()->Item(1);
        EXPECT_EQ(first->EventDate(), day(0));
        program->ClearExistingEvents();
        EXPECT_EQ(program->Events_prg()->count(), 0);
        EXPECT_GT(system->Controllers()->TotalEventCount(), 4 * 40 * 150);
    }
    EXPECT_EQ(bulk::chunksHeld(), before);
}

// The slots' predicted starts of a prediction on threads are records made together, on the calling
// thread: made on the threads, each among what its thread makes and lets go, they lay in the
// threads' heaps and kept pages of them resident long after the rest of the run went.
TEST(PredictionThreads, predictedStartsOfAThreadedPrediction_lieTogether)
{
    const struct Case {
        const char* name;
        int controllers; // per site, of 4
        bool verify;     // a day's verification, else the next predicted starts of all controllers
    } cases[] = {{"verification", 40, true}, {"all predicted starts", 160, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto system = makeNetwork(4, c.controllers, Oddity::None);
        randomSource()->reseed(4242);
        cVerFunctions engine;
        engine.setThreadCount(4);
        if (c.verify) {
            QString list;
            engine.Verify(system, day(0), list, 24, QStringLiteral("NONE"), cVerFunctions::vfPredictionOnly,
                          std::make_shared<CVerifyMgr>());
        } else {
            engine.SetAllPredictedStartTimes(system->Controllers(), 2, day(0), 100, 4);
        }
        std::uintptr_t lowest = std::numeric_limits<std::uintptr_t>::max();
        std::uintptr_t highest = 0;
        int predicted = 0;
        for (const auto& controller : *system->Controllers())
            for (const auto& p : *controller->Programs())
                for (const auto& slot : *p->StartTimes()) {
                    if (!slot->hasPredictedStart()) continue;
                    ++predicted;
                    const auto at = reinterpret_cast<std::uintptr_t>(ModelInternals::predictedStartRecord(*slot));
                    ASSERT_NE(at, 0u);
                    lowest = std::min(lowest, at);
                    highest = std::max(highest, at);
                }
        ASSERT_GT(predicted, 4 * c.controllers);
        // A thread's heap lies apart from any other's, by 64 MiB at least.
        EXPECT_LT(highest - lowest, std::uintptr_t(64) << 20) << predicted << " records";
    }
}
