#pragma once

#include <exception>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace zam {

// Runs work(0) ... work(parts - 1) at once, work(0) on this thread; returns when all have ended and
// raises the first error any of them raised. Without a thread to be had a part runs here, after
// work(0): a part may wait for what work(0) does first.
inline void runSplit(size_t parts, const std::function<void(size_t)>& work)
{
    std::mutex failed;
    std::exception_ptr error;
    auto guarded = [&](size_t part) {
        try {
            work(part);
        } catch (...) {
            const std::lock_guard lock(failed);
            if (!error) error = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    std::vector<size_t> here; // the parts that got no thread
    threads.reserve(parts);
    here.reserve(parts);
    for (size_t part = 1; part < parts; ++part) {
        try {
            threads.emplace_back(guarded, part);
        } catch (const std::system_error&) {
            here.push_back(part);
        }
    }
    guarded(0);
    for (const size_t part : here) guarded(part);
    for (auto& t : threads) t.join();
    if (error) std::rethrow_exception(error);
}

} // namespace zam
