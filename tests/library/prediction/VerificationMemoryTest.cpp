#include "PredictedStartTimes.h"
#include "VerificationNetwork.h"

#include "TestErrors.h"
#include "zamcore/LibraryErrors.h"

#include <QFile>
#include <gtest/gtest.h>

#include <sys/mman.h>

#include <memory>
#include <vector>

using namespace zam;
using namespace vnet;

namespace {

// A controller whose program A waters every day at the given start times; station k runs k minutes
// at flow 5, station 4 in cycles of one minute.
struct OneProgram {
    OneProgram()
    {
        QFile::remove(ProgramFolder::file(QStringLiteral("Analysis.DAT")));
        net.site(1, 1, QStringLiteral("Site"), 100);
        controller = net.controller(5, 1, 1, QStringLiteral("Front"), 12.0f);
        for (qint32 s = 1; s <= 4; ++s)
            controller->Stations()->Add(500 + s, s, 5, QStringLiteral("S"), 5.0f, 0, false,
                                        static_cast<qint16>(s == 4 ? 1 : 0), 0, true, false);
        auto programs = std::make_shared<Programs>();
        program = programs->Add(51, 1, 5, true, false, false, true, true, true, true, true, true, true, false, false, 0,
                                DateTime::zero(), false, std::make_shared<StartTimes>(), std::make_shared<RunTimes>(),
                                std::make_shared<Events>());
        controller->setPrograms(programs);
    }

    void plan(const QStringList& starts, const std::vector<qint32>& minutes)
    {
        qint32 slot = 0;
        for (const auto& s : starts) {
            ++slot;
            program->StartTimes()->Add(5100 + slot, slot, 51, s, true);
        }
        for (size_t k = 0; k < minutes.size(); ++k)
            program->RunTimes()->Add(51000 + qint32(k), qint32(k) + 1, 51, minutes[k], -1);
    }

    Network net;
    std::shared_ptr<cController> controller;
    std::shared_ptr<cProgram> program;
};

struct Predicting : ::testing::Test, OneProgram {
    void TearDown() override { setAvailableMemoryForTesting(-1); }
};

} // namespace

// The count a run checks its memory against is the number of events the prediction files.
TEST(PredictingCount, dayEventCount_isTheNumberOfEventsThePredictionFiles)
{
    const struct Case {
        QStringList starts;
        std::vector<qint32> minutes;
        qint16 season;
        qint64 events;
    } cases[] = {
        {{"6:00 AM"}, {1, 2, 3, 3}, 100, 6},                     // three plain runs, station 4 in 3 cycles
        {{"6:00 AM", "OFF", "9:00 PM"}, {1, 2, 3, 3}, 100, 12},  // "OFF" skipped
        {{"6:00 AM", "later", "9:00 PM"}, {1, 0, 0, 3}, 100, 4}, // a start that is no time ends the list
        {{"6:00 AM"}, {0, 0, 0, 0}, 100, 0},                     // nothing runs
        {{"6:00 AM", "7:00 AM"}, {0, 0, 0, 4}, 50, 4},           // season 50: two cycles
        {{}, {1, 2}, 100, 0},
    };
    for (const auto& c : cases) {
        OneProgram n;
        n.plan(c.starts, c.minutes);
        const qint64 counted = DayEventCount(*n.program, n.controller->Stations().get(), day(0), c.season);
        EXPECT_EQ(counted, c.events) << c.starts.join(QLatin1Char(',')).toStdString();
        n.program->ReturnTotalRunTime(n.controller->Stations(), cVerFunctions::kPredictionParam, 0, day(0), c.season);
        EXPECT_EQ(n.program->Events_prg()->count(), counted) << c.starts.join(QLatin1Char(',')).toStdString();
    }
}

TEST_F(Predicting, aRunThatCannotFit_isRefusedAtItsStartNamingTheSize_andChangesNothing)
{
    plan({QStringLiteral("6:00 AM"), QStringLiteral("8:00 PM")}, {10, 10, 10, 3});
    setAvailableMemoryForTesting(1000);
    QString list = QStringLiteral("untouched"), description, source;
    EXPECT_EQ(zamtest::errorOf([&] { net.verify(day(0), list); }, &source, &description), errOutOfMemory);
    EXPECT_EQ(source, QStringLiteral("cVerFunctions.Verify"));
    EXPECT_TRUE(description.contains(QStringLiteral("for 12 predicted events (12 in all with those already held)")))
        << description.toStdString();
    EXPECT_TRUE(description.contains(QStringLiteral("only 0.0 GB are available"))) << description.toStdString();
    EXPECT_EQ(list, QStringLiteral("untouched"));
    EXPECT_EQ(program->Events_prg()->count(), 0);
    EXPECT_FALSE(QFile::exists(ProgramFolder::file(QStringLiteral("Analysis.DAT"))));

    // With the memory there, the same run goes ahead; the next day counts the events already held.
    setAvailableMemoryForTesting(qint64(1) << 40);
    ASSERT_EQ(net.verify(day(0), list), cVerFunctions::vrDone);
    EXPECT_EQ(program->Events_prg()->count(), 12);
    setAvailableMemoryForTesting(1000);
    EXPECT_EQ(zamtest::errorOf([&] { net.verify(day(1), list); }, nullptr, &description), errOutOfMemory);
    EXPECT_TRUE(description.contains(QStringLiteral("for 12 predicted events (24 in all with those already held)")))
        << description.toStdString();
    EXPECT_EQ(program->Events_prg()->count(), 12);
}

TEST_F(Predicting, aRunWithNothingToPredict_orAControllerLeftOut_needsNoMemoryForEvents)
{
    plan({QStringLiteral("6:00 AM")}, {10, 10, 10, 3});
    setAvailableMemoryForTesting(1);
    controller->setPowerState(false);
    QString list;
    EXPECT_EQ(net.verify(day(0), list), cVerFunctions::vrDone);
    EXPECT_EQ(program->Events_prg()->count(), 0);
}

// A prediction alone replays nothing: it is weighed by its new records alone (and a copy of those
// held, as their lists grow), far less than the verification of the same day.
TEST_F(Predicting, aPredictionAlone_isWeighedByTheRecordsItFiles)
{
    plan({QStringLiteral("6:00 AM"), QStringLiteral("8:00 PM")}, {10, 10, 10, 3}); // 12 events a day
    QString list;
    const auto predict = [&](int d) { return net.verify(day(d), list, 24, cVerFunctions::vfPredictionOnly); };
    // 12 new events of 20 bytes.
    setAvailableMemoryForTesting(12 * 20 - 1);
    EXPECT_EQ(zamtest::errorOf([&] { predict(0); }), errOutOfMemory);
    EXPECT_EQ(program->Events_prg()->count(), 0);
    setAvailableMemoryForTesting(12 * 20);
    EXPECT_NO_THROW(predict(0));
    EXPECT_EQ(program->Events_prg()->count(), 12);
    // The next day beside the 12 held: their records of 12 bytes come on top.
    setAvailableMemoryForTesting(12 * 20 + 12 * 12 - 1);
    EXPECT_EQ(zamtest::errorOf([&] { predict(1); }), errOutOfMemory);
    setAvailableMemoryForTesting(12 * 20 + 12 * 12);
    EXPECT_NO_THROW(predict(1));
    EXPECT_EQ(program->Events_prg()->count(), 24);
    // A verification of a day replays its events: the same memory is not enough for it.
    program->ClearExistingEvents();
    setAvailableMemoryForTesting(12 * 20);
    EXPECT_EQ(zamtest::errorOf([&] { net.verify(day(0), list); }), errOutOfMemory);
}

// What an address-space limit leaves a prediction: the limit less what the process takes, with what
// it holds unused given back to the count (the room earlier work let go of); never below nothing nor
// above the limit, and the whole limit when the process's own size cannot be told.
TEST(MemoryGuard, addressSpaceLeft_countsWhatTheProcessHoldsUnused)
{
    constexpr qint64 GiB = qint64(1) << 30;
    constexpr qint64 MiB = qint64(1) << 20;
    const struct Case {
        qint64 limit, inUse, reusable, left;
    } cases[] = {
        {4 * GiB, 1 * GiB, 0, 3 * GiB},
        // A plot built and let go: the process is larger by the heaps its threads reserved, all unused.
        {4 * GiB, 1 * GiB + 512 * MiB, 512 * MiB, 3 * GiB},
        {4 * GiB, 3 * GiB + 924 * MiB, 0, 100 * MiB},
        {4 * GiB, 3 * GiB + 924 * MiB, 1 * GiB + 500 * MiB, 1 * GiB + 600 * MiB},
        {4 * GiB, 5 * GiB, 0, 0},
        {4 * GiB, 5 * GiB, 512 * MiB, 0},
        {4 * GiB, 1 * GiB, 2 * GiB, 4 * GiB},
        {4 * GiB, -1, 0, 4 * GiB},
        {4 * GiB, 2 * GiB, -1, 2 * GiB},
    };
    for (const Case& c : cases)
        EXPECT_EQ(addressSpaceLeft(c.limit, c.inUse, c.reusable), c.left)
            << c.limit << " " << c.inUse << " " << c.reusable;
}

// What the process holds unused counts a reservation it never touched and the blocks its allocator
// holds free, as they come and go.
TEST(MemoryGuard, reusableAddressSpace_countsUntouchedReservationsAndFreeBlocks)
{
    constexpr size_t kReserved = size_t(256) << 20;
    const qint64 before = ReusableAddressSpaceBytes();
    void* reserved = mmap(nullptr, kReserved, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(reserved, MAP_FAILED);
    const qint64 withReservation = ReusableAddressSpaceBytes();
    munmap(reserved, kReserved);
    EXPECT_GE(withReservation - before, qint64(kReserved) - (qint64(1) << 20));

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // A sanitizer's allocator, not the C library's, holds the freed blocks (in its quarantine), and
    // the C library's count does not see them.
    GTEST_SKIP() << "freed blocks are held by the sanitizer's allocator in this build";
#else
    // Every other one of many small blocks given back: free blocks between blocks in use.
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < 4000; ++i) blocks.push_back(std::make_unique<char[]>(1000));
    const qint64 allHeld = ReusableAddressSpaceBytes();
    for (size_t i = 0; i < blocks.size(); i += 2) blocks[i].reset();
    EXPECT_GE(ReusableAddressSpaceBytes() - allHeld, qint64(1000) * 2000 * 9 / 10);
#endif
}
