#pragma once

// A clock that notes the pointer the application shows each time it is read during long work (while
// the application's busy state is held): screens read today from their clock inside such work (the
// prediction of the days from today on), so a test sees the pointer at the moment the work runs.
// Answers the time of the clock it wraps.

#include "core/BusyState.h"
#include "zamplatform/Clock.h"

#include <QCursor>
#include <QGuiApplication>

#include <memory>
#include <vector>

namespace zamtest {

class CursorWatchingClock : public zam::Clock {
public:
    CursorWatchingClock(std::shared_ptr<zam::Clock> inner, std::shared_ptr<zamo::BusyState> busy)
        : m_inner(std::move(inner)), m_busy(std::move(busy))
    {}

    zam::DateTime now() const override
    {
        if (m_busy->held()) {
            const QCursor* cursor = QGuiApplication::overrideCursor();
            m_waiting.push_back(cursor && cursor->shape() == Qt::WaitCursor);
        }
        return m_inner->now();
    }

    // Whether the wait pointer showed at each reading during long work since the last forget().
    const std::vector<bool>& readings() const { return m_waiting; }
    void forget() { m_waiting.clear(); }

private:
    std::shared_ptr<zam::Clock> m_inner;
    std::shared_ptr<zamo::BusyState> m_busy;
    mutable std::vector<bool> m_waiting;
};

} // namespace zamtest
