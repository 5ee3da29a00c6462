#pragma once

// Lets go of data on a thread of its own, so that freeing a great deal of it (a whole network's
// verification results: millions of rows of texts) does not hold the thread that hands it over, and
// gives the memory back to the system there.
// One release runs at a time: a new one first waits for the last, and so does the destructor, so
// that nothing handed over outlives its owner. What is handed over must be the releaser's alone:
// nothing else reads it any more, and what it shares with others is safe to let go on another
// thread (Qt's implicitly shared texts and containers are).
//
//     m_release.release(window->takeHeld()); // the window then shows nothing of it
//     delete window;                         // the widgets, on this thread as always

#include "core/ProcessMemory.h"
#include "core/ThreadPriority.h"

#include <functional>
#include <memory>
#include <system_error>
#include <thread>

namespace zamo {

class ReleaseAside {
public:
    ReleaseAside() = default;
    ~ReleaseAside() { wait(); }
    ReleaseAside(const ReleaseAside&) = delete;
    ReleaseAside& operator=(const ReleaseAside&) = delete;

    // Lets go of the data on the releasing thread; where no thread can be started, here.
    template <class T>
    void release(std::unique_ptr<T> data)
    {
        if (!data) return;
        wait();
        try {
            m_thread = std::thread([data = std::move(data), released = m_released]() mutable {
                runBelowTheScreen();
                {
                    // What other threads built goes back as it is let go, their heaps' tops too.
                    const GiveBackWhileFreeing givingBack;
                    data.reset();
                }
                // The allocator keeps what was let go mapped for the next allocations: it goes back to
                // the system here, off the screen's thread.
                giveBackFreeMemory();
                if (released) released();
            });
        } catch (const std::system_error&) {
            // The work never started: the data went with it, on this thread.
        }
    }
    // Waits until the release in progress, if any, is done.
    void wait()
    {
        if (m_thread.joinable()) m_thread.join();
    }
    // Told on the releasing thread each time a release has let go of its data.
    void setReleased(std::function<void()> released) { m_released = std::move(released); }

private:
    std::function<void()> m_released;
    std::thread m_thread;
};

} // namespace zamo
