#pragma once

#include "LibraryErrors.h"

#include <QString>
#include <QtGlobal>
#include <atomic>

namespace zam {

// How far a long piece of work has come, and whether the user asked it to stop. The work (on any
// thread, the library's helper threads included) sets the total and counts what it has done; the
// window that shows it reads both from the user-interface thread and may ask it to stop. Work that
// can stop cleanly calls check() between its steps: it raises errCancelled once cancel() was asked,
// and the work lets go of what it built on the way out, so that everything stays as it was.
//
// Counts are of whatever the work counts in (controllers, days, rows, pages); the stage says which
// step of a work of several is running, for a caption of its own.
class WorkProgress {
public:
    void setStage(int stage, qint64 total)
    {
        m_done.store(0, std::memory_order_relaxed);
        m_total.store(total, std::memory_order_relaxed);
        m_stage.store(stage, std::memory_order_release);
    }
    void setTotal(qint64 total) { m_total.store(total, std::memory_order_relaxed); }
    void setDone(qint64 done) { m_done.store(done, std::memory_order_relaxed); }
    void advance(qint64 count = 1) { m_done.fetch_add(count, std::memory_order_relaxed); }

    int stage() const { return m_stage.load(std::memory_order_acquire); }
    qint64 total() const { return m_total.load(std::memory_order_relaxed); }
    qint64 done() const { return m_done.load(std::memory_order_relaxed); }

    void cancel() { m_cancelled.store(true, std::memory_order_release); }
    bool cancelled() const { return m_cancelled.load(std::memory_order_acquire); }

    // Raises errCancelled from source when the work was asked to stop.
    void check(const char* source) const
    {
        if (cancelled())
            raise(errCancelled, QString::fromLatin1(source), QStringLiteral("The work was stopped by the user."));
    }

private:
    std::atomic<int> m_stage{0};
    std::atomic<qint64> m_total{0};
    std::atomic<qint64> m_done{0};
    std::atomic<bool> m_cancelled{false};
};

// Raises errCancelled from source when there is progress to watch and it was asked to stop.
inline void checkCancelled(const WorkProgress* progress, const char* source)
{
    if (progress) progress->check(source);
}

} // namespace zam
