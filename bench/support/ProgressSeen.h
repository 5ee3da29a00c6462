#pragma once

// What the progress window showed of a command run through the program's runner of long work: how
// many frames it showed once it was up (one every refresh), the highest percentage its meter
// reached (-1 when it never showed, or showed only a busy meter), and the longest time its caption
// (the stage and its count) stood still between two frames that showed it change. A command whose work is long shows
// many frames; one that ends before the window's delay shows none.

#include "ui/LongWorkWindow.h"

#include <QElapsedTimer>
#include <QString>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>

namespace zambench {

class ProgressSeen {
public:
    explicit ProgressSeen(zamo::ui::WindowLongWork& runner) : m_runner(runner)
    {
        m_runner.setWatch([this](const zamo::LongWorkFrame& frame) {
            if (!m_counting) return false;
            ++m_frames;
            m_percent = std::max(m_percent, frame.percent);
            noteCaption(frame.caption);
            return m_cancelWhen && m_cancelWhen(frame);
        });
    }
    ~ProgressSeen() { m_runner.setWatch({}); }
    ProgressSeen(const ProgressSeen&) = delete;
    ProgressSeen& operator=(const ProgressSeen&) = delete;

    // Off, frames go uncounted: a command run before the one measured.
    void setCounting(bool on) { m_counting = on; }
    // Cancel is pressed at the first frame counted for which this answers true; never without one.
    void setCancelWhen(std::function<bool(const zamo::LongWorkFrame&)> when) { m_cancelWhen = std::move(when); }

    // The frames a run (the benchmark's iterations share them out) and the highest percentage.
    void report(benchmark::State& state) const
    {
        const double runs = std::max<double>(1.0, double(state.iterations()));
        state.counters["progress_frames"] = double(m_frames) / runs;
        state.counters["progress_percent"] = m_percent;
        state.counters["longest_still_ms"] = double(m_longestStillMs);
        // Where it stood still, for the eye: the caption it showed meanwhile.
        if (!m_stillCaption.isEmpty()) state.SetLabel(m_stillCaption.toStdString());
    }

private:
    void noteCaption(const QString& caption)
    {
        if (!m_sinceChange.isValid() || caption != m_caption) {
            m_caption = caption;
            m_sinceChange.start();
            return;
        }
        if (m_sinceChange.elapsed() <= m_longestStillMs) return;
        m_longestStillMs = m_sinceChange.elapsed();
        m_stillCaption = caption;
    }

    zamo::ui::WindowLongWork& m_runner;
    qint64 m_frames = 0;
    int m_percent = -1;
    bool m_counting = true;
    QString m_caption;
    QElapsedTimer m_sinceChange;
    qint64 m_longestStillMs = 0;
    QString m_stillCaption;
    std::function<bool(const zamo::LongWorkFrame&)> m_cancelWhen;
};

} // namespace zambench
