// The library's thread rule: a model and everything reached from it belongs to one thread at a time.
// Two models on two threads share nothing, so two files open, predict, verify and save at once; and
// a model opened on a worker can be handed to the main thread, as the program's start-up does to
// keep its splash window alive. Run under ThreadSanitizer in CI, where a hidden shared write fails.
#include "DbTestUtil.h"
#include "NetworkCompare.h"
#include "NetworkFixture.h"
#include "TestEnvironment.h"

#include "zamcore/CVerifyMgr.h"
#include "zamcore/Controllers.h"
#include "zamcore/DbSchema.h"
#include "zamcore/cAlarm.h"
#include "zamcore/cController.h"
#include "zamcore/cProgram.h"
#include "zamcore/cStartTime.h"
#include "zamcore/cVerFunctions.h"
#include "zamcore/modThing.h"
#include "zamplatform/Clock.h"
#include "zamplatform/Random.h"

#include <QTemporaryDir>
#include <exception>
#include <future>
#include <gtest/gtest.h>
#include <thread>
#include <tuple>

using namespace zam;

namespace {

const DateTime kNow = DateTime::fromParts(2024, 3, 7, 14, 5, 9);

// What a thread did with its model: the model itself, the verification's list and the file saved.
struct Outcome {
    std::shared_ptr<cSystem> system;
    QString violations;
    std::exception_ptr failure;
};

class ThreadRuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Seams are set before any worker starts and left alone until they have all ended.
        zamtest::clearSettings();
        setClock(std::make_shared<FixedClock>(kNow));
        cSystem built;
        zamfixture::buildNetwork(built, zamfixture::NetworkSize{3, 3, 6, 4, 4, 2, 2});
        for (const QString& name : {QStringLiteral("A.mdb"), QStringLiteral("B.mdb")}) {
            const QString path = m_dir.filePath(name);
            db::Schema::createTemplate(path);
            ASSERT_TRUE(built.SaveDB(path));
            m_paths.push_back(path);
        }
    }
    void TearDown() override
    {
        setClock(nullptr);
        zamtest::clearSettings();
    }

    // Opens a file into a new model, builds the day's predicted events, verifies the day and saves
    // the model into a copy: every kind of work a screen hands to a worker.
    static Outcome work(const QString& path, const QString& copy)
    {
        Outcome out;
        try {
            out.system = std::make_shared<cSystem>();
            out.system->OpenDB(path);
            cVerFunctions engine;
            auto manager = std::make_shared<CVerifyMgr>();
            manager->ClearViolationDics();
            engine.Verify(out.system, kNow.datePart(), out.violations, 24, QStringLiteral("NONE"), 0, manager);
            db::Schema::createTemplate(copy);
            out.system->SaveDB(copy);
        } catch (...) {
            out.failure = std::current_exception();
        }
        return out;
    }

    QTemporaryDir m_dir;
    std::vector<QString> m_paths;
};

TEST_F(ThreadRuleTest, twoFilesOnTwoThreads_giveWhatEachGivesAlone)
{
    // Alone, one after the other, on this thread.
    const Outcome aloneA = work(m_paths[0], m_dir.filePath(QStringLiteral("aloneA.mdb")));
    const Outcome aloneB = work(m_paths[1], m_dir.filePath(QStringLiteral("aloneB.mdb")));
    ASSERT_FALSE(aloneA.failure);
    ASSERT_FALSE(aloneB.failure);

    // Both at once, a few times over so that the two threads really overlap.
    for (int round = 0; round < 3; ++round) {
        Outcome a, b;
        std::thread ta([&] { a = work(m_paths[0], m_dir.filePath(QStringLiteral("A%1.mdb").arg(round))); });
        std::thread tb([&] { b = work(m_paths[1], m_dir.filePath(QStringLiteral("B%1.mdb").arg(round))); });
        ta.join();
        tb.join();
        if (a.failure) std::rethrow_exception(a.failure);
        if (b.failure) std::rethrow_exception(b.failure);

        zamfixture::expectSameNetwork(*aloneA.system, *a.system);
        zamfixture::expectSameNetwork(*aloneB.system, *b.system);
        EXPECT_FALSE(a.system->LoadedInPart());
        EXPECT_FALSE(b.system->LoadedInPart());
        EXPECT_EQ(a.violations, aloneA.violations);
        EXPECT_EQ(b.violations, aloneB.violations);
        EXPECT_EQ(zamtest::dump(m_dir.filePath(QStringLiteral("A%1.mdb").arg(round))),
                  zamtest::dump(m_dir.filePath(QStringLiteral("aloneA.mdb"))));
        EXPECT_EQ(zamtest::dump(m_dir.filePath(QStringLiteral("B%1.mdb").arg(round))),
                  zamtest::dump(m_dir.filePath(QStringLiteral("aloneB.mdb"))));
    }
}

TEST_F(ThreadRuleTest, modelOpenedOnAWorker_isHandedToTheMainThread)
{
    std::promise<std::shared_ptr<cSystem>> handOver;
    auto received = handOver.get_future();
    std::thread worker([&] {
        try {
            auto system = std::make_shared<cSystem>();
            system->OpenDB(m_paths[0]);
            // From here on the worker keeps no reference: the model is the main thread's alone.
            handOver.set_value(std::move(system));
        } catch (...) {
            handOver.set_exception(std::current_exception());
        }
    });
    std::shared_ptr<cSystem> system = received.get();
    worker.join();

    ASSERT_TRUE(system);
    EXPECT_FALSE(system->LoadedInPart());
    cSystem here;
    ASSERT_TRUE(here.OpenDB(m_paths[0]));
    zamfixture::expectSameNetwork(here, *system);

    // The main thread works on it as on any model of its own: changes, verifies and saves it.
    system->setSystemName(QStringLiteral("Handed over"));
    QString list;
    cVerFunctions engine;
    EXPECT_EQ(
        engine.Verify(system, kNow.datePart(), list, 24, QStringLiteral("NONE"), 0, std::make_shared<CVerifyMgr>()),
        cVerFunctions::vrDone);
    ASSERT_TRUE(system->SaveDB(m_paths[0]));
    cSystem reopened;
    ASSERT_TRUE(reopened.OpenDB(m_paths[0]));
    EXPECT_EQ(reopened.SystemName(), QStringLiteral("Handed over"));
}

// A race hidden behind an incidental lock (the database driver's, the locale's) escapes a race
// detector, so what a model must not write is also checked directly: opening, reading and creating
// leave the process-wide state as it was.
TEST_F(ThreadRuleTest, openingAFile_leavesTheProgramsTimeFormatAlone)
{
    GetTimeFormatSetting(QStringLiteral("HH:mm:ss"));
    ASSERT_EQ(gShortTimeFormat(), QStringLiteral("HH:mm"));
    cSystem system;
    ASSERT_TRUE(system.OpenDB(m_paths[0]));
    EXPECT_EQ(gShortTimeFormat(), QStringLiteral("HH:mm"));
    // The start times were still written in the system's own format (12-hour in en_US).
    const auto controller = system.Controllers()->Item(1);
    const auto program = controller->Programs()->Item(1);
    EXPECT_TRUE(program->StartTimes()->Item(1)->StartTime().endsWith(QStringLiteral("M")))
        << program->StartTimes()->Item(1)->StartTime().toStdString();
    GetTimeFormatSetting();
}

TEST_F(ThreadRuleTest, readingAConstModel_createsNothing)
{
    const cController controller;
    EXPECT_NE(controller.Stations(), nullptr);
    EXPECT_EQ(controller.Stations(), controller.Stations()); // one shared empty collection, made once
    EXPECT_EQ(controller.Alarms()->count(), 0);
    // Still no collection of its own: the documented "none yet" answers stand.
    EXPECT_EQ(controller.NumberAlarmsNotRead(), 0);
    EXPECT_THROW(controller.NumberAlarmsRead(), ZamError);

    const cSystem system;
    EXPECT_EQ(system.Sites(), system.Sites());
    EXPECT_EQ(system.Controllers(), system.Controllers());
}

TEST_F(ThreadRuleTest, creatingAndOpening_drawsNothingFromTheGenerator)
{
    randomSource()->reseed(7);
    const double expected = rnd();
    randomSource()->reseed(7);
    cSystem system;
    ASSERT_TRUE(system.OpenDB(m_paths[0]));
    EXPECT_EQ(rnd(), expected);
}

} // namespace

// Every controller's predicted starts on several threads: what each start holds afterwards is what
// predicting one controller after another gives, whatever the thread count.
TEST_F(ThreadRuleTest, allPredictedStartTimes_onSeveralThreads_writeWhatOneControllerAtATimeWrites)
{
    using Starts = std::vector<std::tuple<QString, qint32, double>>;
    // Two sites of 300 controllers: enough for several shares.
    auto run = [](unsigned threads) {
        cSystem sys;
        zamfixture::buildNetwork(sys, zamfixture::NetworkSize{2, 300, 4, 4, 4, 0, 0});
        cVerFunctions engine;
        if (threads == 0) {
            for (const auto& c : *sys.Controllers())
                engine.SetPredictedStartTimes(c->Programs(), c->Stations(), 2, DateTime::noDate(), 100);
        } else {
            engine.SetAllPredictedStartTimes(sys.Controllers(), 2, DateTime::noDate(), 100, threads);
        }
        Starts starts;
        for (const auto& c : *sys.Controllers())
            for (const auto& p : *c->Programs())
                for (const auto& st : *p->StartTimes())
                    starts.emplace_back(st->PredictedStart(), st->predictedStartSeconds(),
                                        st->predictedRunDate().value());
        return starts;
    };
    const Starts reference = run(0);
    size_t predicted = 0;
    for (const auto& s : reference) predicted += std::get<0>(s).isEmpty() ? 0 : 1;
    ASSERT_GT(predicted, size_t(1000));
    for (const unsigned threads : {1u, 2u, 3u, 8u}) {
        SCOPED_TRACE(threads);
        EXPECT_TRUE(run(threads) == reference);
    }
}
