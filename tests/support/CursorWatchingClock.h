#pragma once

// A clock that notes the pointer the application shows each time it is read during long work (while
// the application's busy state is held): screens read today from their clock inside such work (the
// prediction of the days from today on), so a test sees the pointer at the moment the work runs.
// Answers the time of the clock it wraps.

#include "core/BusyState.h"
#include "zamplatform/Clock.h"

#include <QCursor>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include <functional>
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

    // Runs a user's action and checks that it did long work, under the wait pointer at every reading,
    // and left neither the pointer nor the busy state behind.
    void expectWorkUnderWaitPointer(const char* action, const std::function<void()>& act)
    {
        forget();
        act();
        ASSERT_FALSE(m_waiting.empty()) << action << ": no busy work read today";
        for (size_t i = 0; i < m_waiting.size(); ++i) EXPECT_TRUE(m_waiting[i]) << action << " " << i;
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << action;
        EXPECT_FALSE(m_busy->held()) << action;
    }

private:
    std::shared_ptr<zam::Clock> m_inner;
    std::shared_ptr<zamo::BusyState> m_busy;
    mutable std::vector<bool> m_waiting;
};

} // namespace zamtest
