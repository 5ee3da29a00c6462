// Letting go of data on a thread of its own: where the data's destructor runs, one release at a
// time, and nothing left when the releaser goes.
#include "core/ReleaseAside.h"
#include "core/AppServices.h"
#include "core/ProcessMemory.h"

#include "ResidentMemory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using zamo::ReleaseAside;

namespace {

// Data that notes the thread it was let go on, and can hold its release until told to go on.
struct Noted {
    Noted(std::vector<std::thread::id>* t, std::mutex* m, std::atomic<bool>* h = nullptr)
        : threads(t), mutex(m), hold(h)
    {}
    Noted(const Noted&) = delete;
    Noted& operator=(const Noted&) = delete;
    std::vector<std::thread::id>* threads;
    std::mutex* mutex;
    std::atomic<bool>* hold;
    ~Noted()
    {
        while (hold && hold->load()) std::this_thread::yield();
        const std::lock_guard<std::mutex> lock(*mutex);
        threads->push_back(std::this_thread::get_id());
    }
};

} // namespace

TEST(ReleaseAside, theDataIsLetGoOnAnotherThread_andTheReleaserWaitsForIt)
{
    std::vector<std::thread::id> threads;
    std::mutex mutex;
    int told = 0;
    {
        ReleaseAside release;
        release.setReleased([&] { ++told; });
        release.release(std::make_unique<Noted>(&threads, &mutex));
        release.wait();
        const std::lock_guard<std::mutex> lock(mutex);
        ASSERT_EQ(threads.size(), 1u);
        EXPECT_NE(threads.front(), std::this_thread::get_id());
        EXPECT_EQ(told, 1);
    }
    // Nothing to let go: nothing runs.
    ReleaseAside release;
    release.release(std::unique_ptr<Noted>());
    release.wait();
    EXPECT_EQ(threads.size(), 1u);
}

TEST(ReleaseAside, aReleaseStillRunning_isWaitedForByTheNext_andByTheReleasersEnd)
{
    std::vector<std::thread::id> threads;
    std::mutex mutex;
    std::atomic<bool> hold{true};
    std::atomic<bool> secondHandedOver{false};
    {
        ReleaseAside release;
        release.release(std::make_unique<Noted>(&threads, &mutex, &hold));
        // The second waits for the first, held until this thread lets it go on.
        std::thread second([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            EXPECT_FALSE(secondHandedOver.load());
            hold = false;
        });
        release.release(std::make_unique<Noted>(&threads, &mutex));
        secondHandedOver = true;
        second.join();
        {
            const std::lock_guard<std::mutex> lock(mutex);
            EXPECT_GE(threads.size(), 1u);
        }
    }
    // The releaser's end waited for the second release.
    ASSERT_EQ(threads.size(), 2u);
    EXPECT_NE(threads[0], std::this_thread::get_id());
    EXPECT_NE(threads[1], std::this_thread::get_id());
}

// The run's context holds the releaser of the print previews' pages: a release still running when
// the context ends (before the application object, which is made first) is waited for there.
TEST(ReleaseAside, theRunsContextHoldsAReleaserOfItsOwn_andItsEndWaitsForTheLastRelease)
{
    std::vector<std::thread::id> threads;
    std::mutex mutex;
    std::atomic<bool> hold{true};
    std::thread letGo;
    {
        zamo::AppServices services;
        ASSERT_NE(services.pagesRelease, nullptr);
        EXPECT_NE(services.pagesRelease, zamo::AppServices().pagesRelease);
        services.pagesRelease->release(std::make_unique<Noted>(&threads, &mutex, &hold));
        letGo = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            hold = false;
        });
    }
    // The context's end waited for the release held above.
    const std::vector<std::thread::id> released = threads;
    letGo.join();
    ASSERT_EQ(released.size(), 1u);
    EXPECT_NE(released[0], std::this_thread::get_id());
}

// What another thread built (a verification's results, built by the run's worker) lies at the top of
// that thread's heap; let go aside, it goes back to the system, that top too, under the program's
// allocator settings (a heap keeps 64 MiB of free top, more than a worker thread's heap ever has).
TEST(ReleaseAside, whatAnotherThreadBuiltGoesBackToTheSystem_thatThreadsHeapTopToo)
{
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the C library's own allocator only";
#endif
    zamo::setHeapTopKept(std::size_t(64) << 20);
    // 48 MiB in blocks of a kilobyte, made and filled on a thread of their own.
    constexpr int kBlocks = 48 * 1024;
    auto data = std::make_unique<std::vector<std::unique_ptr<char[]>>>();
    std::thread([&] {
        data->reserve(kBlocks);
        for (int i = 0; i < kBlocks; ++i) {
            data->push_back(std::make_unique<char[]>(1024));
            std::memset(data->back().get(), 1, 1024);
        }
    }).join();
    const double held = zamtest::residentMiB();
    ASSERT_GT(held, 48.0);
    {
        ReleaseAside release;
        release.release(std::move(data));
    }
    EXPECT_LT(zamtest::residentMiB(), held - 40.0);
}
