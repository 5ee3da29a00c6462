#pragma once

// How long the calling thread's event loop goes without turning while a command runs: the longest
// time between two turns, and how many such times were longer than a window may stay unpainted
// (200 ms). A repeating precise timer ticks every few milliseconds on this thread; each tick, and
// start() and stop() themselves, note the time. Work done on this thread before the command first
// lets the loop turn (set-up before its long work) counts from start() to the first tick, and work
// done after the loop last turned (results applied) from the last tick to stop(), so a command that
// never lets the loop turn at all counts whole. The timer only turns while an event loop runs (the
// long work's own loop, a modal window's): start() and stop() go just before the command is issued
// and just after it returns, on the thread whose loop is watched (the user interface's).
//
//     EventLoopWatch watch;
//     watch.start();
//     mgr.update();
//     watch.stop();
//     state.counters["longest_wait_ms"] = watch.longestWaitMs();

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QtGlobal>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <type_traits>

namespace zambench {

class EventLoopWatch {
public:
    // A wait longer than this leaves a window unpainted for longer than the user should see.
    static constexpr qint64 kStallNs = 200'000'000;

    // tickMs: how often the timer asks to turn; a turn on time shows as a wait of about this long.
    explicit EventLoopWatch(int tickMs = 5)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(tickMs);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { note(); });
    }
    EventLoopWatch(const EventLoopWatch&) = delete;
    EventLoopWatch& operator=(const EventLoopWatch&) = delete;

    // Starts a watch afresh: what an earlier one found is forgotten.
    void start()
    {
        m_longestNs = 0;
        m_longestAtNs = 0;
        m_stalls = 0;
        m_turns = 0;
        m_lastNs = 0;
        m_clock.start();
        m_timer.start();
    }
    // Ends the watch: the time since the last turn counts as a wait too.
    void stop()
    {
        note();
        --m_turns; // stop() is not a turn of the loop
        m_timer.stop();
        m_watchedNs = m_clock.nsecsElapsed();
    }

    // The longest wait between two turns (start() and stop() count as turns), in milliseconds.
    double longestWaitMs() const { return double(m_longestNs) / 1e6; }
    // When the longest wait began, in milliseconds after start(): near 0 for set-up work before the
    // loop first turned, near watchedMs() for work after it last did.
    double longestWaitAtMs() const { return double(m_longestAtNs) / 1e6; }
    // How many waits were longer than 200 ms.
    int waitsOver200ms() const { return m_stalls; }
    // How many times the timer ticked: 0 means the loop never turned during the watch.
    qint64 turns() const { return m_turns; }
    // From start() to stop(), in milliseconds.
    double watchedMs() const { return double(m_watchedNs) / 1e6; }

private:
    void note()
    {
        const qint64 now = m_clock.nsecsElapsed();
        const qint64 wait = now - m_lastNs;
        if (wait > m_longestNs) {
            m_longestNs = wait;
            m_longestAtNs = m_lastNs;
        }
        if (wait > kStallNs) ++m_stalls;
        m_lastNs = now;
        ++m_turns;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
    qint64 m_longestNs = 0;
    qint64 m_longestAtNs = 0;
    qint64 m_watchedNs = 0;
    qint64 m_turns = 0;
    int m_stalls = 0;
};

// The waits of every watch of a benchmark's runs, reported as its counters: the longest wait of
// them all (longest_wait_ms, with when it began in its run, longest_wait_at_ms) and the waits over
// 200 ms a run (waits_over_200ms).
class WaitCounters {
public:
    void add(const EventLoopWatch& watch)
    {
        if (watch.longestWaitMs() >= m_longestMs) {
            m_longestMs = watch.longestWaitMs();
            m_longestAtMs = watch.longestWaitAtMs();
        }
        m_stalls += watch.waitsOver200ms();
        ++m_runs;
    }
    // Runs a command with the watch on from just before it to its return and counts its waits;
    // answers what the command answers.
    template <class Command>
    auto watched(EventLoopWatch& watch, Command&& command)
    {
        watch.start();
        if constexpr (std::is_void_v<std::invoke_result_t<Command>>) {
            command();
            watch.stop();
            add(watch);
        } else {
            auto answer = command();
            watch.stop();
            add(watch);
            return answer;
        }
    }
    void report(benchmark::State& state) const
    {
        state.counters["longest_wait_ms"] = m_longestMs;
        state.counters["longest_wait_at_ms"] = m_longestAtMs;
        state.counters["waits_over_200ms"] = m_runs > 0 ? double(m_stalls) / double(m_runs) : 0.0;
    }

private:
    double m_longestMs = 0;
    double m_longestAtMs = 0;
    qint64 m_stalls = 0;
    int m_runs = 0;
};

} // namespace zambench
