#pragma once

#include "SiteInterface.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace simsi {

// The simulated site interface on a Linux pseudo-terminal: the program opens slavePath() as its
// serial port; a thread of this object answers on the master side. Everything the simulator knows
// is reached through with(), under its lock.
class PtySiteInterface {
public:
    explicit PtySiteInterface(SiteInterface::Options options = {});
    ~PtySiteInterface();
    PtySiteInterface(const PtySiteInterface&) = delete;
    PtySiteInterface& operator=(const PtySiteInterface&) = delete;

    // Opens the pseudo-terminal and starts answering; false (with the reason) when none can be had.
    bool start(std::string* error = nullptr);
    void stop();
    const std::string& slavePath() const { return m_slavePath; }

    template <class F>
    auto with(F&& f)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return f(m_engine);
    }

    // Called with each trace line as it happens (the hand-run tool prints them).
    void setTraceSink(std::function<void(const std::string&)> sink);

private:
    void run();

    SiteInterface m_engine;
    std::mutex m_mutex;
    std::function<void(const std::string&)> m_traceSink;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
};

} // namespace simsi
