/*
 * Runs the simulator on a pseudo-terminal from a thread of its own. start() opens the pair and
 * launches run(), which on each turn reads what has arrived, hands it to m_engine under m_mutex,
 * lets the engine's time advance and writes due replies after releasing the lock. stop() ends the
 * thread and closes both ends, and the destructor calls it.
 */
#include "PtySiteInterface.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace simsi {

namespace {

// A steady clock, so that setting the system time does not upset the engine's delays and guard
// times.
std::int64_t nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

PtySiteInterface::PtySiteInterface(SiteInterface::Options options) : m_engine(options)
{}

PtySiteInterface::~PtySiteInterface()
{
    stop();
}

// The sink runs on the simulator's thread with m_mutex held, so it must not call with() or
// setTraceSink(): the mutex is not recursive and the thread would block itself.
void PtySiteInterface::setTraceSink(std::function<void(const std::string&)> sink)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_traceSink = std::move(sink);
}

bool PtySiteInterface::start(std::string* error)
{
    char name[256] = {};
    termios raw{};
    // Raw mode passes every byte value unchanged; otherwise the terminal would echo input and
    // translate line ends.
    cfmakeraw(&raw);
    if (::openpty(&m_master, &m_slave, name, &raw, nullptr) != 0) {
        if (error) *error = std::string("openpty failed: ") + std::strerror(errno);
        m_master = m_slave = -1;
        return false;
    }
    // The slave stays open here too, so that the master keeps working while the program has the
    // port closed (without it, reads on the master fail once the last slave descriptor closes).
    m_slavePath = name;
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    // Cleared so that the object can be started again after stop(). Calling start() while the
    // thread still runs would terminate the process.
    m_stop = false;
    m_thread = std::thread([this] { run(); });
    return true;
}

// The thread is joined before the descriptors close, because run() still uses them. Repeated calls
// do no harm.
void PtySiteInterface::stop()
{
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_master >= 0) ::close(m_master);
    if (m_slave >= 0) ::close(m_slave);
    m_master = m_slave = -1;
}

void PtySiteInterface::run()
{
    std::vector<std::uint8_t> pending;
    std::uint8_t buf[512];
    while (!m_stop) {
        if (m_engine.options().readPauseMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_engine.options().readPauseMs));
        // Waits at most 2 ms, so that delayed replies and the modem's guard time progress without
        // input.
        pollfd p{m_master, POLLIN, 0};
        ::poll(&p, 1, 2);
        std::vector<std::uint8_t> in;
        for (;;) {
            const ssize_t n = ::read(m_master, buf, sizeof buf);
            if (n <= 0) break;
            in.insert(in.end(), buf, buf + n);
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            const std::int64_t now = nowMs();
            if (!in.empty()) m_engine.receive(in.data(), in.size(), now);
            m_engine.advance(now);
            const auto out = m_engine.takeOutput(now);
            pending.insert(pending.end(), out.begin(), out.end());
            // Without a sink the lines stay in the engine for whoever calls takeTrace().
            if (m_traceSink) {
                for (const auto& line : m_engine.takeTrace()) m_traceSink(line);
            }
        }
        if (m_engine.options().dribbleMs > 0 && !pending.empty()) {
            // One byte a turn, so that the program sees its replies arrive in pieces.
            if (::write(m_master, pending.data(), 1) == 1) pending.erase(pending.begin());
            std::this_thread::sleep_for(std::chrono::milliseconds(m_engine.options().dribbleMs));
            continue;
        }
        while (!pending.empty()) {
            const ssize_t n = ::write(m_master, pending.data(), pending.size());
            // When the terminal's buffer is full the rest stays in pending for the next turn.
            if (n <= 0) break;
            pending.erase(pending.begin(), pending.begin() + n);
        }
    }
}

} // namespace simsi
