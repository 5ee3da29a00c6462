// A split's parts run side by side: parts that wait for one another all end, also when a part
// splits its own work in turn; every part runs whatever fails, and the first error is raised.
#include "RunSplit.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zam;

namespace {

// Holds each part until `parts` parts are in at once (or gives up after a while, saying so).
bool meetAll(std::atomic<int>& arrived, int parts)
{
    ++arrived;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (arrived.load() < parts)
        if (std::chrono::steady_clock::now() > until)
            return false;
        else
            std::this_thread::yield();
    return true;
}

} // namespace

TEST(RunSplit, partsRunSideBySide_alsoWhenAPartSplitsInTurn)
{
    for (const size_t parts : {size_t(2), size_t(8), size_t(24)}) {
        SCOPED_TRACE(parts);
        std::atomic<int> arrived{0}, nestedArrived{0};
        std::atomic<int> met{0};
        // Parts 1 and the last split their work in four in turn, all of it meeting at once.
        const int nested = parts > 2 ? 8 : 4;
        runSplit(parts, [&](size_t part) {
            if (meetAll(arrived, static_cast<int>(parts))) ++met;
            if (part == 1 || part + 1 == parts)
                runSplit(4, [&](size_t) {
                    if (meetAll(nestedArrived, nested)) ++met;
                });
        });
        EXPECT_EQ(met.load(), static_cast<int>(parts) + nested);
    }
}

TEST(RunSplit, everyPartRuns_andTheFirstErrorIsRaised)
{
    std::mutex mutex;
    std::set<size_t> ran;
    try {
        runSplit(6, [&](size_t part) {
            {
                const std::lock_guard lock(mutex);
                ran.insert(part);
            }
            if (part == 0) throw std::runtime_error("part 0");
            if (part == 3) throw std::logic_error("part 3");
        });
        FAIL() << "nothing raised";
    } catch (const std::exception& e) {
        const std::string what = e.what();
        EXPECT_TRUE(what == "part 0" || what == "part 3") << what;
    }
    EXPECT_EQ(ran, (std::set<size_t>{0, 1, 2, 3, 4, 5}));
    // A split after a failed one runs as any other.
    std::atomic<int> count{0};
    runSplit(5, [&](size_t) { ++count; });
    EXPECT_EQ(count.load(), 5);
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Without a thread to be had (the address space limited so that no thread's stack fits), the parts
// run on the calling thread after part 0: a part that waits for what part 0 does first still ends.
TEST(RunSplit, partsWithoutAThread_runAfterPartZero)
{
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        long pages = 0;
        if (FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
            std::fclose(f);
        }
        const rlim_t cap = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(1) << 20);
        const rlimit limit{cap, cap};
        if (pages == 0 || setrlimit(RLIMIT_AS, &limit) != 0) _exit(3);
        // Stacks larger than the limit: no stack a thread of an earlier test left for reuse serves.
        pthread_attr_t large;
        pthread_attr_init(&large);
        pthread_attr_setstacksize(&large, size_t(1) << 30);
        if (pthread_setattr_default_np(&large) != 0) _exit(3);
        const std::thread::id caller = std::this_thread::get_id();
        std::atomic<bool> first{false}, gaveUp{false}, elsewhere{false};
        runSplit(4, [&](size_t part) {
            if (std::this_thread::get_id() != caller) elsewhere = true;
            if (part == 0) {
                first = true;
                return;
            }
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!first.load())
                if (std::chrono::steady_clock::now() > until) {
                    gaveUp = true;
                    return;
                }
        });
        _exit(elsewhere ? 2 : gaveUp ? 1 : 0);
    }
    int status = -1;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: a part waited for part 0 in vain; 2: a thread was had; 3: no limit";
}
#endif
